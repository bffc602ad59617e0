/*
 * Sends a request to the host and reads its answer within the same call, blocking the caller. Send
 * connects when needed, then RecvHeader and RecvBody must follow in that order, since the header
 * tells how many packed bytes come next. A failed read closes the socket, because the rest of a
 * half-read answer would be taken for the next header. One lock shared by all clients covers each
 * single send or recv, while the waiting is done outside it so that a slow host does not hold up
 * the others.
 */
#include "net/sync_request.h"

#include <algorithm>
#include <cstring>

#include "net/host_table.h"
#include "net/proxy_connect.h"

namespace {

// The one lock of every blocking client's socket work, made before main runs and deleted at exit.
class ProcessLock {
public:
    ProcessLock() { InitializeCriticalSection(&m_section); }
    ~ProcessLock() { DeleteCriticalSection(&m_section); }
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;
    void Enter() { EnterCriticalSection(&m_section); }
    void Leave() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

ProcessLock g_SyncLock;

class LockScope {
public:
    LockScope() { g_SyncLock.Enter(); }
    ~LockScope() { g_SyncLock.Leave(); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;
};

constexpr int kMaxEmptyReceives = 4;

// Milliseconds left before the deadline; 0 once it has passed.
DWORD Remaining(DWORD deadline)
{
    // The signed difference copes with a wrapped tick count: a deadline of 0x10 at tick 0xFFFFFFF0
    // leaves 32 ms, and a passed deadline turns negative. This holds for spans below 2^31 ms,
    // about 24 days.
    const long left = static_cast<long>(deadline - GetTickCount());
    return left > 0 ? static_cast<DWORD>(left) : 0;
}

// Waits until the socket is ready for the direction or the deadline passes: > 0 ready, 0 time is
// up, < 0 failed.
int WaitReady(SOCKET s, bool forWriting, DWORD deadline)
{
    const DWORD left = Remaining(deadline);
    // Once the deadline has passed the socket is not even polled, so data already waiting is left
    // unread.
    if (left == 0) return 0;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // Split into seconds and microseconds: 2,500 ms becomes 2 and 500,000.
    timeval tv = {static_cast<long>(left / 1000), static_cast<long>(left % 1000) * 1000};
    return select(0, forWriting ? nullptr : &set, forWriting ? &set : nullptr, nullptr, &tv);
}

}  // namespace

CSyncRequest::CSyncRequest(IInfoRequestContext& context, DWORD timeoutMs)
    : m_context(context), m_timeoutMs(timeoutMs), m_request(kInfoRequestRoom, 0)
{
    // The result is not needed here: after a failure the object stays unconnected and Send tries
    // again.
    Connect();
}

CSyncRequest::~CSyncRequest() { Close(); }

int CSyncRequest::Connect()
{
    // Releases the old socket first, so reconnecting never leaks one.
    Close();
    HostTable info = {};
    LoadHostTable(nullptr, &info, nullptr, nullptr, true, m_context.HomeFolder() + "connect.cfg");
    if (info.HostNum <= 0 || info.HostNum > kMaxHosts) return 0;
    // A primary host outside the list falls back to the first entry: with 3 hosts, an index of 5
    // or -1 becomes 0.
    const int index = info.PrimaryHost >= 0 && info.PrimaryHost < info.HostNum ? info.PrimaryHost : 0;
    // Forces an end on the address, which is passed on as a C string.
    info.IPAddress[index][sizeof info.IPAddress[index] - 1] = 0;
    SOCKET s = INVALID_SOCKET;
    DWORD started = 0;
    std::string status;
    // No stop event is given, so the caller sits through the connect, its handshakes and the pause
    // after a failure.
    if (!ProxyConnect(&s, m_context.Proxy(), info.IPAddress[index], info.Port[index], &started, &status)) return 0;
    m_socket = s;
    m_connected.exchange(1);
    return 1;
}

void CSyncRequest::Close()
{
    if (m_socket != INVALID_SOCKET) {
        closesocket(m_socket);
        // Marking the socket invalid makes a second Close harmless, which matters as failed reads,
        // Connect and the destructor all call it.
        m_socket = INVALID_SOCKET;
    }
    m_connected.exchange(0);
}

int CSyncRequest::SyncSend(SOCKET s, const void* bytes, size_t n, DWORD deadline)
{
    const char* p = static_cast<const char*>(bytes);
    while (n > 0) {
        if (WaitReady(s, true, deadline) <= 0) return 0;
        int sent;
        int error = 0;
        {
            LockScope lock;
            sent = send(s, p, static_cast<int>(std::min<size_t>(n, 0x7FFFFFFF)), 0);
            // Read before the lock is released, so that no call in between can replace the
            // thread's last error.
            if (sent < 0) error = WSAGetLastError();
        }
        if (sent < 0) {
            if (error == WSAEWOULDBLOCK) continue;
            return 0;
        }
        p += sent;
        n -= static_cast<size_t>(sent);
    }
    return 1;
}

int CSyncRequest::SyncRecv(SOCKET s, void* buffer, size_t n, DWORD deadline)
{
    char* p = static_cast<char*>(buffer);
    size_t got = 0;
    int empty = 0;
    while (got < n) {
        if (WaitReady(s, false, deadline) <= 0) return 0;
        int received;
        int error = 0;
        {
            LockScope lock;
            received = recv(s, p + got, static_cast<int>(std::min<size_t>(n - got, 0x7FFFFFFF)), 0);
            if (received < 0) error = WSAGetLastError();
        }
        if (received < 0) {
            if (error == WSAEWOULDBLOCK) continue;
            return 0;
        }
        if (received == 0) {
            // Only receives of zero bytes in a row count: the fourth gives up, and any data starts
            // the count again.
            if (++empty >= kMaxEmptyReceives) return 0;
            continue;
        }
        empty = 0;
        got += static_cast<size_t>(received);
    }
    return 1;
}

int CSyncRequest::SendFrame(const uint8_t* frame, size_t length)
{
    return m_socket != INVALID_SOCKET && SyncSend(m_socket, frame, length, Deadline());
}

int CSyncRequest::Send(const void* body, size_t length)
{
    // Checked before the frame is built, so an oversized body fails without touching the
    // connection.
    if (length > m_request.size()) return 0;
    std::vector<uint8_t> frame(kRequestHeaderBytes + length);
    RequestHeader header = {};
    header.kind = kExtHostKindNibble;
    header.bodyLength = static_cast<uint16_t>(length);
    header.bodyLength2 = header.bodyLength;
    std::memcpy(frame.data(), &header, sizeof header);
    std::memcpy(frame.data() + sizeof header, body, length);

    m_deadline = GetTickCount() + m_timeoutMs;
    if (!IsConnected() && !Connect()) return 0;
    int ok = SendFrame(frame.data(), frame.size());
    // One retry. A link that died since the last request may show only when sending; Connect then
    // replaces the socket, and the whole frame goes out again from its first byte with a fresh
    // deadline.
    if (!ok && Connect()) {
        m_deadline = GetTickCount() + m_timeoutMs;
        ok = SendFrame(frame.data(), frame.size());
    }
    // After a failure the cleared flag makes the next Send connect anew, even if the old socket is
    // still open; Connect closes it.
    m_connected.exchange(ok ? 1 : 0);
    return ok;
}

size_t CSyncRequest::RecvHeader(ReplyHeader* header)
{
    std::memset(header, 0, sizeof *header);
    // A link that failed in the middle of an answer is out of step: the next request connects anew.
    if (m_socket == INVALID_SOCKET || !SyncRecv(m_socket, header, sizeof *header, Deadline())) {
        Close();
        return 0;
    }
    const size_t packed = CheckInfoAnswerHeader(*header);
    // With no usable size the bytes that follow cannot be skipped, so the link is given up.
    if (packed == 0) Close();
    return packed;
}

bool CSyncRequest::RecvBody(const ReplyHeader& header, std::vector<uint8_t>* body, size_t* length)
{
    // The size is worked out again from the caller's header, so a refused header never leads to a
    // read.
    const size_t packed = CheckInfoAnswerHeader(header);
    if (packed == 0 || m_socket == INVALID_SOCKET) return false;
    std::vector<uint8_t> wire(packed);
    if (!SyncRecv(m_socket, wire.data(), packed, Deadline())) {
        Close();
        return false;
    }
    // A failed unpack leaves the link open: all packed bytes were read, so the stream is still in
    // step.
    return UnpackInfoAnswer(header, std::move(wire), body, length);
}

int CSyncRequest::RecvTitles(const ReplyHeader& header, std::vector<InfoTitleRecord>* out)
{
    std::vector<uint8_t> body;
    size_t length;
    if (!RecvBody(header, &body, &length)) return 0;
    // An answer of another kind has been read off the link and counts as success, with *out
    // untouched. A return of 1 therefore does not promise titles.
    if (header.requestCode != kInfoTitlesCode) return 1;
    return DecodeInfoTitles(body.data(), length, out) ? 1 : 0;
}

int CSyncRequest::RecvText(const ReplyHeader& header, std::string* out)
{
    std::vector<uint8_t> body;
    size_t length;
    if (!RecvBody(header, &body, &length)) return 0;
    // As with the titles, another kind of answer returns 1 and leaves *out as it was.
    if (header.requestCode != kInfoTextCode) return 1;
    return DecodeInfoText(body.data(), length, out) ? 1 : 0;
}

int CSyncRequest::RequestInfoTitles(uint8_t market, const char* code, uint16_t mode, std::vector<InfoTitleRecord>* out)
{
    InfoTitlesQuery query;
    query.userLevel = m_context.UserLevel();
    query.markets = m_context.InfoMarkets();
    query.mode = mode;
    query.market = market;
    query.code = code ? code : "";
    query.dataDate = m_context.DataDate();
    const size_t length = BuildInfoTitlesRequest(m_request.data(), m_request.size(), query);
    ReplyHeader header;
    // The chain stops at the first failure: a request that could not be built has length 0 and is
    // not sent, and nothing is read unless the send succeeded. Send copies the body into its own
    // frame, so m_request can be reused for the next request.
    return length && Send(m_request.data(), length) && RecvHeader(&header) && RecvTitles(header, out);
}

int CSyncRequest::RequestInfoText(std::string* out, uint8_t value, const InfoTitleRecord& title, const char* code)
{
    const size_t length = BuildInfoTextRequest(m_request.data(), m_request.size(), title, value, code);
    ReplyHeader header;
    return length && Send(m_request.data(), length) && RecvHeader(&header) && RecvText(header, out);
}
