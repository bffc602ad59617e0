/*
 * Builds whole transfers out of short select waits on a socket. Reads and sends loop until their
 * byte count is reached, an error comes up or a time limit ends them. The waits for readable data
 * and for a connect look at an optional stop event before each step of about 50 ms. RecvReply
 * passes received bytes through a reassembler to a sink that unpacks the first frame, and fills
 * the caller's buffer only on success. Name lookup exists as a plain blocking call and as one on a
 * detached thread that the waiter can abandon.
 */
#include "net/socket_loops.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace {

const DWORD kRecvAllLimitMs = 14000;
const DWORD kSendAllLimitMs = 14000;
const DWORD kReplyLimitMs = 10000;
const DWORD kReplyWaitMs = 5000;
// Blocking waits are cut into steps this long so that a stop event is seen soon.
const DWORD kStepMs = 50;

// A null event counts as not set, so callers without a way to stop share the same loops. The zero
// timeout samples the event and does not wait.
bool StopRequested(HANDLE stopEvent) { return stopEvent && WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0; }

// 1 readable (or closed), 0 not within waitMs, -1 error or stopped.
int WaitReadable(SOCKET s, DWORD waitMs, HANDLE stopEvent)
{
    // Elapsed time is an unsigned difference, which stays right when the tick count wraps: a start
    // of 0xFFFFFFF0 and a present count of 0x10 give 32 ms.
    const DWORD start = GetTickCount();
    for (;;) {
        if (StopRequested(stopEvent)) return -1;
        const DWORD spent = GetTickCount() - start;
        // The last step shrinks to the time left: a waitMs of 120 gives steps of about 50, 50 and
        // 20 ms. A waitMs of 0 gives a zero step, so select polls once.
        const DWORD step = waitMs - spent < kStepMs ? waitMs - spent : kStepMs;
        // select overwrites the set with its result, so the set is built again for each pass.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        timeval tv = {0, static_cast<long>(step * 1000)};
        const int ready = select(0, &readable, nullptr, nullptr, &tv);
        if (ready == SOCKET_ERROR) return -1;
        if (ready > 0) return 1;
        if (GetTickCount() - start >= waitMs) return 0;
    }
}

// Keeps the first frame only. One read can complete several frames, and a later one must not
// overwrite the answer already unpacked. The outcome means something only once done is true.
class FirstFrame : public IFrameSink {
public:
    explicit FirstFrame(AnswerBuffer* answer) : m_answer(answer) {}
    void OnFrame(const ReplyHeader& header, const uint8_t* body, size_t length) override
    {
        if (done) return;
        done = true;
        outcome = UnpackAnswerFrame(header, body, length, m_answer);
    }

    bool done = false;
    AnswerOutcome outcome = AnswerOutcome::Broken;

private:
    AnswerBuffer* m_answer;
};

}  // namespace

int RecvAll(SOCKET s, void* buffer, size_t n, HANDLE stopEvent)
{
    char* out = static_cast<char*>(buffer);
    size_t have = 0;
    const DWORD start = GetTickCount();
    // An n of 0 returns 1 without touching the socket. On failure the buffer may already hold part
    // of the data, and those bytes are gone from the stream.
    while (have < n) {
        if (GetTickCount() - start > kRecvAllLimitMs) return 0;
        // The pause of each pass doubles as the wait for the bytes still missing.
        const int ready = WaitReadable(s, 10, stopEvent);
        if (ready < 0) return 0;
        if (ready == 0) continue;
        const size_t want = n - have;
        const int got = recv(s, out + have, want > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(want), 0);
        if (got == 0) return 0;
        if (got == SOCKET_ERROR) {
            // A socket reported readable can still have nothing to give; the loop then waits
            // again, under the same overall limit.
            if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
            return 0;
        }
        have += static_cast<size_t>(got);
    }
    return 1;
}

int SocketRecvAll(SOCKET s, void* buffer, size_t n, HANDLE stopEvent) { return RecvAll(s, buffer, n, stopEvent); }

int SendAll(SOCKET s, const void* bytes, size_t n)
{
    const char* p = static_cast<const char*>(bytes);
    const DWORD start = GetTickCount();
    while (n > 0) {
        const int sent = send(s, p, n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n), 0);
        if (sent == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK || GetTickCount() - start > kSendAllLimitMs) return -1;
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(s, &writable);
            timeval tv = {0, static_cast<long>(kStepMs * 1000)};
            if (select(0, nullptr, &writable, nullptr, &tv) == SOCKET_ERROR) return -1;
            // Neither a timeout of this select nor a writable socket proves anything was sent, so
            // send is simply tried again with the same remainder.
            continue;
        }
        // send may take only part of the bytes: of 1,000 with 600 taken, the next pass offers the
        // remaining 400.
        p += sent;
        n -= static_cast<size_t>(sent);
    }
    return 0;
}

int SocketSendAll(SOCKET s, const void* bytes, size_t n) { return SendAll(s, bytes, n); }

int RecvOnce(SOCKET s, void* buffer, size_t room, DWORD waitMs, HANDLE stopEvent)
{
    if (WaitReadable(s, waitMs, stopEvent) != 1) return -1;
    const int got = recv(s, static_cast<char*>(buffer), room > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(room), 0);
    // A closed link gives 0 from recv and is folded into -1, so a positive count is the only
    // success.
    return got > 0 ? got : -1;
}

int RecvReply(SOCKET s, uint8_t* buffer, ReplyHeader* header, HANDLE stopEvent)
{
    // The reassembler lives outside the loop because an answer may arrive spread over several
    // reads. A failed allocation here gives null and ends as an ordinary failure, 0.
    std::unique_ptr<AnswerBuffer> answer(new (std::nothrow) AnswerBuffer);
    std::unique_ptr<CFrameReassembler> reassembler(new (std::nothrow) CFrameReassembler);
    std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kAnswerBodyRoom]);
    if (!answer || !reassembler || !chunk) return 0;
    FirstFrame sink(answer.get());
    const DWORD start = GetTickCount();
    while (!sink.done && GetTickCount() - start < kReplyLimitMs) {
        if (WaitReadable(s, kReplyWaitMs, stopEvent) != 1) break;
        const int got = recv(s, reinterpret_cast<char*>(chunk.get()), static_cast<int>(kAnswerBodyRoom), 0);
        if (got <= 0) break;
        reassembler->ProcessRead(chunk.get(), static_cast<size_t>(got), sink);
    }
    // Past this test the frame is usable; before it, neither *header nor buffer has been written,
    // so a failure leaves both as the caller had them.
    if (!sink.done || sink.outcome == AnswerOutcome::Broken || sink.outcome == AnswerOutcome::NoMemory) return 0;
    if (header) *header = answer->header;
    // One byte beyond the body is copied too, so the buffer needs room for bodyLength + 1, and
    // even an empty body writes one byte.
    std::memcpy(buffer, answer->body, answer->bodyLength + 1);
    return static_cast<int>(answer->bodyLength);
}

bool WaitConnected(SOCKET s, DWORD waitMs, HANDLE stopEvent)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (StopRequested(stopEvent)) return false;
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        timeval tv = {0, static_cast<long>(kStepMs * 1000)};
        const int ready = select(0, nullptr, &writable, &failed, &tv);
        // Winsock reports a failed non-blocking connect in the exception set, not the writable
        // one, so both sets are watched.
        if (ready == SOCKET_ERROR || FD_ISSET(s, &failed)) return false;
        if (ready > 0 && FD_ISSET(s, &writable)) {
            int error = 0;
            int size = sizeof error;
            // Writable alone is not taken as proof: the socket's pending error must also be 0.
            if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0) return false;
            return error == 0;
        }
        if (GetTickCount() - start >= waitMs) return false;
    }
}

bool ParseDottedAddress(const char* text, uint32_t* address)
{
    if (!text || !*text) return false;
    int dots = 0;
    // inet_addr also accepts shorter and hexadecimal forms, such as "10.1". Allowing only digits
    // and exactly three dots sends such texts to the resolver as names.
    for (const char* p = text; *p; ++p) {
        if (*p == '.')
            ++dots;
        else if (*p < '0' || *p > '9')
            return false;
    }
    if (dots != 3) return false;
    const unsigned long value = inet_addr(text);
    if (value == INADDR_NONE && std::strcmp(text, "255.255.255.255") != 0) return false;
    *address = static_cast<uint32_t>(value);
    return true;
}

bool ResolveAddress(const char* text, uint32_t* address)
{
    if (ParseDottedAddress(text, address)) return true;
    if (!text || !*text) return false;
    // The entry belongs to Winsock: it must not be freed, and a later lookup on this thread may
    // overwrite it, so the address is copied out at once.
    const hostent* entry = gethostbyname(text);
    if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list[0]) return false;
    std::memcpy(address, entry->h_addr_list[0], 4);
    return true;
}

bool ResolveAddressUntil(const char* text, uint32_t* address, HANDLE stopEvent)
{
    if (ParseDottedAddress(text, address)) return true;
    if (!text || !*text) return false;
    // What the resolver's thread shares with the waiter; the last of the two frees it.
    struct Lookup {
        std::string name;
        uint32_t address = 0;
        bool found = false;
        HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ~Lookup()
        {
            if (done) CloseHandle(done);
        }
    };
    auto lookup = std::make_shared<Lookup>();
    if (!lookup->done) return false;
    lookup->name = text;
    try {
        // The lambda holds its own shared_ptr, so the record and its event stay alive if the
        // waiter leaves first.
        std::thread([lookup] {
            lookup->found = ResolveAddress(lookup->name.c_str(), &lookup->address);
            // Signalled last: the waiter reads address and found as soon as the event is set.
            SetEvent(lookup->done);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    const HANDLE events[2] = {lookup->done, stopEvent};
    // The lookup's event comes first in the array, so when both are set the finished answer wins
    // over the stop.
    if (WaitForMultipleObjects(stopEvent ? 2 : 1, events, FALSE, INFINITE) != WAIT_OBJECT_0) return false;
    *address = lookup->address;
    return lookup->found;
}
