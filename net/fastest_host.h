// The speed probe of a quote host and the search for the fastest one: every quote host is probed
// on its own thread at once, and the quickest host, with its load as the tie-breaker, is chosen.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/host_table.h"
#include "net/proxy_settings.h"

#pragma pack(push, 1)
struct ProbeResult {
    int32_t loadCount;  // -1 until a probe has finished
    int32_t capacity;
    int32_t elapsedMs;
};
#pragma pack(pop)
static_assert(sizeof(ProbeResult) == 12, "ProbeResult is 12 bytes");

// One result per quote host, filled by the probes of FindFastestHost.
extern ProbeResult ProbeResults[kMaxHosts];

// The request code of the probe and the length its answer must have.
constexpr uint16_t kProbeRequestCode = 21;
constexpr int kProbeAnswerBytes = 427;

// Probes one host through the proxy settings on the calling thread (index 0-49 names its result slot
// for the caller). 1 with the result filled, 0 after a failure (and a pause of 1,000 ms). A set stop
// event ends every wait early; the probe then closes its socket and returns 0.
int ProbeHost(const char* address, int port, const ProxySettings& proxy, ProbeResult* result, int index,
              HANDLE stopEvent = nullptr);
// The text of the last probe's outcome, shown by the speed test ("处理成功!", "发送数据失败!", ...).
std::string ProbeStatusText();

// The load of a probed host in thousandths of its capacity. A host that reports no capacity counts
// as the fullest possible: its load is never divided by 0.
int ProbeLoad(const ProbeResult& result);
// True when a finished probe's load count is believable (0-8,000).
bool IsValidProbe(const ProbeResult& result);
// Chooses among the valid results in list order: a host clearly faster than the best so far (by 40 ms
// or more), or one at most 20 ms slower with a lower load, becomes the best. -1 when none is valid.
int ChooseFastestHost(const ProbeResult* results, const bool* finished, int count);

// The speed test's probes: every host of the list at once, each on a thread of its own, waiting up to
// 6 s at a time for the next probe to end and no longer once such a wait ran out. The probes still
// running then are stopped; every probe has ended when this returns. One result per host in list
// order; a host without an answer has loadCount -1, capacity 0 and elapsedMs 2147483647. A set stop
// event ends the waits at once (the probes are stopped the same way); socket work, never on a window's
// thread.
std::vector<ProbeResult> ProbeEveryHost(const HostTable& hosts, const ProxySettings& proxy, HANDLE stopEvent);

// Probes every host of the list at once and returns the index of the fastest, or -1. Waits up to
// 6 s a step for the first probes to end, so windows run it as socket work: a set stop event ends
// the search at once with -1 (its probes then end by themselves).
int FindFastestHost(const HostTable& hosts, const ProxySettings& proxy, HANDLE stopEvent = nullptr);
