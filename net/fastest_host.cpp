/*
 * Measures how quickly and how heavily loaded the quote hosts answer, and picks one. Each host
 * gets a thread that connects through the proxy settings, sends a small request and times the
 * reply. ProbeEveryHost gathers a result per host and waits until its threads have ended, while
 * FindFastestHost stops once enough probes have ended and chooses among those that succeeded. The
 * threads share one reference-counted Search, which lets a slow probe outlast the call that
 * started it. Progress texts go through one locked string.
 */
#include "net/fastest_host.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "net/logic/framing.h"
#include "net/proxy_connect.h"
#include "net/socket_loops.h"

// Filled by FindFastestHost for display or later use; ProbeEveryHost does not touch it. A
// loadCount of -1 marks a host without a result.
ProbeResult ProbeResults[kMaxHosts];

namespace {

const DWORD kFailurePauseMs = 1000;
// The limit for a single wait, started afresh whenever a probe ends. FindFastestHost waits for at
// most five probes, so this phase lasts 30 seconds at worst.
const DWORD kWaitStepMs = 6000;
const DWORD kGraceMs = 300;
// Serves both as the load of a host that reports no capacity and as the starting best that a real
// result has to beat.
const int kBusiest = 99999999;

std::mutex& StatusLock()
{
    static std::mutex lock;
    return lock;
}

// One text for all the probes: the last writer wins. Access it under StatusLock.
std::string& StatusText()
{
    static std::string text;
    return text;
}

void SetStatus(const std::string& text)
{
    std::lock_guard<std::mutex> lock(StatusLock());
    StatusText() = text;
}

// Waiting on the stop event instead of sleeping lets a cancelled search end the pause at once.
void Pause(HANDLE stopEvent)
{
    if (stopEvent)
        WaitForSingleObject(stopEvent, kFailurePauseMs);
    else
        Sleep(kFailurePauseMs);
}

// What one search shares with its probe threads. A probe that outlives the search keeps it alive
// and writes only here, never into the caller's results.
struct Search {
    HANDLE stopEvent = nullptr;
    ProbeResult results[kMaxHosts];
    std::string addresses[kMaxHosts];
    int ports[kMaxHosts] = {};
    ProxySettings proxy;

    // Runs when the last holder lets go, so the event handle stays valid for a probe that is still
    // waiting on it.
    ~Search()
    {
        if (stopEvent) CloseHandle(stopEvent);
    }
};

// Holds its own share of the search. The thread frees the job; if no thread starts, the creator
// must.
struct ProbeJob {
    std::shared_ptr<Search> search;
    int index;
};

// Returns 1 only after a reply of exactly kProbeAnswerBytes, and writes the result only then. The
// searches read this value back as the thread's exit code. The index is merely checked for range;
// result already points at the right entry.
int ProbeWithProxy(const char* address, int port, ProbeResult* result, int index, HANDLE stopEvent,
                   const ProxySettings& proxy)
{
    if (index < 0 || index >= kMaxHosts) return 0;
    // Taken before connecting, so the measured time includes the proxy handshake. The unsigned
    // subtraction below stays right when the tick counter wraps.
    const DWORD start = GetTickCount();
    SOCKET s;
    std::string status;
    if (!ProxyConnect(&s, proxy, address, port, nullptr, &status, stopEvent)) {
        SetStatus(status);
        return 0;
    }
    RequestTag tag = {0, 0, 0};
    const uint16_t code = kProbeRequestCode;
    uint8_t frame[kRequestHeaderBytes + 2];
    BuildRequestFrame(kQuoteHost, tag, &code, sizeof code, frame);
    if (SendAll(s, frame, sizeof frame) != 0) {
        SetStatus("发送数据失败!");
    } else {
        std::unique_ptr<uint8_t[]> body(new (std::nothrow) uint8_t[kAnswerBodyRoom + 1]);
        // A failed allocation takes the same path as a bad reply: status text, closed socket,
        // pause.
        if (body && RecvReply(s, body.get(), nullptr, stopEvent) == kProbeAnswerBytes) {
            std::memcpy(&result->loadCount, body.get(), 4);
            std::memcpy(&result->capacity, body.get() + 4, 4);
            result->elapsedMs = static_cast<int32_t>(GetTickCount() - start);
            SetStatus("处理成功!");
            closesocket(s);
            return 1;
        }
        SetStatus("接收数据失败!");
    }
    closesocket(s);
    Pause(stopEvent);
    return 0;
}

// The probes of a search read the settings copied at its start, not the process-wide ones.
DWORD WINAPI ProbeThread(void* parameter)
{
    std::unique_ptr<ProbeJob> job(static_cast<ProbeJob*>(parameter));
    Search& search = *job->search;
    const int i = job->index;
    return static_cast<DWORD>(ProbeWithProxy(search.addresses[i].c_str(), search.ports[i], &search.results[i], i,
                                             search.stopEvent, search.proxy));
}

}  // namespace

// Blocks the calling thread for the whole probe. On 0 the result keeps what it held before.
int ProbeHost(const char* address, int port, const ProxySettings& proxy, ProbeResult* result, int index,
              HANDLE stopEvent)
{
    return ProbeWithProxy(address, port, result, index, stopEvent, proxy);
}

std::string ProbeStatusText()
{
    std::lock_guard<std::mutex> lock(StatusLock());
    return StatusText();
}

// Load in thousandths of the capacity: 250 of 2000 gives 125. The product is formed in 64 bits
// because it can pass the range of an int.
int ProbeLoad(const ProbeResult& result)
{
    if (result.capacity <= 0) return kBusiest;
    return static_cast<int>(static_cast<int64_t>(result.loadCount) * 1000 / result.capacity);
}

// The lower bound also rejects the -1 that marks a host without an answer.
bool IsValidProbe(const ProbeResult& result) { return result.loadCount >= 0 && result.loadCount <= 8000; }

int ChooseFastestHost(const ProbeResult* results, const bool* finished, int count)
{
    int chosen = -1;
    int64_t bestTime = kBusiest;
    int64_t bestLoad = kBusiest;
    for (int i = 0; i < count; ++i) {
        if (!finished[i] || !IsValidProbe(results[i])) continue;
        const int64_t time = results[i].elapsedMs;
        const int64_t load = ProbeLoad(results[i]);
        const int64_t gap = time > bestTime ? time - bestTime : bestTime - time;
        // A host at least 40 ms faster than the best so far wins whatever its load; from 39 ms
        // faster to 19 ms slower, the lower load decides. After 100 ms at load 300, a host with
        // 115 ms at 200 takes over, one with 80 ms at 250 does not, and one with 70 ms at 900
        // does. Equal hosts keep the earlier one.
        if (time < bestTime + 20 && (gap >= 40 || load < bestLoad)) {
            bestTime = time;
            bestLoad = load;
            chosen = i;
        }
    }
    return chosen;
}

std::vector<ProbeResult> ProbeEveryHost(const HostTable& hosts, const ProxySettings& proxy, HANDLE stopEvent)
{
    const int count = std::max(0, std::min(hosts.HostNum, kMaxHosts));
    // Each host has an entry from the start, so early returns and threads that fail to start still
    // report it as unanswered, with the longest time.
    std::vector<ProbeResult> results(static_cast<size_t>(count), ProbeResult{-1, 0, 2147483647});
    if (count == 0) return results;
    auto search = std::make_shared<Search>();
    // A manual-reset event: one SetEvent releases every probe and stays set for waits they begin
    // later.
    search->stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!search->stopEvent) return results;
    search->proxy = proxy;
    std::vector<HANDLE> threads;
    for (int i = 0; i < count; ++i) {
        search->results[i] = ProbeResult{-1, 0, 2147483647};
        // The length is bounded by the field, so an address that fills it without a terminator is
        // still read correctly.
        search->addresses[i].assign(hosts.IPAddress[i], strnlen(hosts.IPAddress[i], sizeof hosts.IPAddress[i]));
        search->ports[i] = hosts.Port[i];
        auto* job = new ProbeJob{search, i};
        HANDLE thread = CreateThread(nullptr, 0, ProbeThread, job, 0, nullptr);
        if (!thread) {
            delete job;
            continue;
        }
        threads.push_back(thread);
        Sleep(1);
    }
    // Any probe at a time, at most as many waits as hosts; the caller's stop event is watched last.
    std::vector<HANDLE> waiting = threads;
    for (int round = 0; round < count && !waiting.empty(); ++round) {
        const DWORD n = static_cast<DWORD>(waiting.size());
        if (stopEvent) waiting.push_back(stopEvent);
        const DWORD woke =
            WaitForMultipleObjects(static_cast<DWORD>(waiting.size()), waiting.data(), FALSE, kWaitStepMs);
        if (stopEvent) waiting.pop_back();
        // Covers the caller's stop event, a timeout and a failed wait alike; each ends the
        // waiting.
        if (woke >= WAIT_OBJECT_0 + n) break;
        // An ended thread's handle stays signalled, so leaving it in would satisfy the next wait
        // at once. The stop event was popped first, which keeps the index valid.
        waiting.erase(waiting.begin() + (woke - WAIT_OBJECT_0));
    }
    // A late probe is told to stop (it closes its socket) rather than killed, and is waited for: it
    // watches the stop event in every wait.
    SetEvent(search->stopEvent);
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    for (int i = 0; i < count; ++i) {
        results[static_cast<size_t>(i)] = search->results[i];
        // A host can itself answer with a negative load; it gets the longest time too, like one
        // that never answered.
        if (results[static_cast<size_t>(i)].loadCount < 0) results[static_cast<size_t>(i)].elapsedMs = 2147483647;
    }
    return results;
}

int FindFastestHost(const HostTable& hosts, const ProxySettings& proxy, HANDLE stopEvent)
{
    int count = hosts.HostNum;
    if (count > kMaxHosts) count = kMaxHosts;
    if (count <= 0) return -1;
    auto search = std::make_shared<Search>();
    search->stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!search->stopEvent) return -1;
    search->proxy = proxy;

    HANDLE threads[kMaxHosts] = {};
    int indexOf[kMaxHosts];
    int started = 0;
    for (int i = 0; i < count; ++i) {
        search->results[i].loadCount = -1;
        search->results[i].capacity = 0;
        search->results[i].elapsedMs = 0;
        search->addresses[i].assign(hosts.IPAddress[i], strnlen(hosts.IPAddress[i], sizeof hosts.IPAddress[i]));
        search->ports[i] = hosts.Port[i];
        // Clears the former search's mark before the new one runs. Entries from count upwards are
        // left as they were.
        ProbeResults[i].loadCount = -1;
        auto* job = new ProbeJob{search, i};
        HANDLE thread = CreateThread(nullptr, 0, ProbeThread, job, 0, nullptr);
        if (!thread) {
            delete job;
            continue;
        }
        threads[started] = thread;
        // A thread that could not start leaves a gap, so thread numbers and host numbers can
        // differ: if host 1 fails, thread 1 belongs to host 2.
        indexOf[started] = i;
        ++started;
        Sleep(1);
    }

    bool finished[kMaxHosts] = {};
    bool ended[kMaxHosts] = {};
    // Half the hosts, rounded up, but no more than five: 3 hosts need 2, 7 need 4 and 20 need 5.
    // Probes that failed count as ended too.
    const int enough = std::min(5, (count + 1) / 2);
    int endedCount = 0;
    bool stopped = false;
    while (endedCount < enough && endedCount < started) {
        // The caller's stop event is watched last, so that a probe ending at the same moment counts.
        HANDLE waiting[kMaxHosts + 1];
        int slotOf[kMaxHosts];
        int n = 0;
        for (int k = 0; k < started; ++k)
            if (!ended[k]) {
                waiting[n] = threads[k];
                slotOf[n++] = k;
            }
        const DWORD handles = static_cast<DWORD>(n) + (stopEvent ? 1 : 0);
        if (stopEvent) waiting[n] = stopEvent;
        const DWORD woke = WaitForMultipleObjects(handles, waiting, FALSE, kWaitStepMs);
        if (woke >= WAIT_OBJECT_0 + static_cast<DWORD>(n)) {
            // A timeout also leaves the loop but is not a stop, so the results gathered by then
            // are still judged.
            stopped = stopEvent && woke == WAIT_OBJECT_0 + static_cast<DWORD>(n);
            break;
        }
        ended[slotOf[woke - WAIT_OBJECT_0]] = true;
        ++endedCount;
    }

    // Stop the probes still running; each closes its own socket. One that does not end within the
    // grace time is left to end by itself (it only touches the shared search) rather than being
    // terminated in the middle of a call that may hold a lock. A stopped search gives no grace.
    SetEvent(search->stopEvent);
    const DWORD graceStart = GetTickCount();
    for (int k = 0; k < started; ++k) {
        const DWORD spent = GetTickCount() - graceStart;
        // The grace is one budget for all the probes: if the first uses 200 ms, 100 ms remain.
        // With nothing left, the wait still polls, so a probe that has just ended is counted.
        const DWORD left = !stopped && spent < kGraceMs ? kGraceMs - spent : 0;
        if (!ended[k] && WaitForSingleObject(threads[k], left) != WAIT_OBJECT_0) continue;
        DWORD code = 0;
        // The thread has ended and reported success, so its entry is complete and no longer being
        // written.
        if (GetExitCodeThread(threads[k], &code) && code == 1) finished[indexOf[k]] = true;
    }
    // Only probes judged finished report their results.
    ProbeResult results[kMaxHosts] = {};
    for (int i = 0; i < count; ++i) {
        results[i] = finished[i] ? search->results[i] : ProbeResult{-1, 0, 0};
        ProbeResults[i] = results[i];
    }
    // Closing a handle does not end its thread; a probe still running keeps the search alive
    // through its job.
    for (int k = 0; k < started; ++k) CloseHandle(threads[k]);
    if (stopped) return -1;
    return ChooseFastestHost(results, finished, count);
}
