// Bytes received and sent by the host connections, shown by the traffic dialog. The receive threads,
// the request threads and the GUI thread all add to them.
#pragma once

#include <atomic>
#include <cstdint>

struct TrafficCounters {
    std::atomic<uint32_t> received{0};
    std::atomic<uint32_t> sent{0};

    void AddReceived(uint32_t n) { received.fetch_add(n); }
    void AddSent(uint32_t n) { sent.fetch_add(n); }
};

// The process-wide counters.
TrafficCounters& TheTrafficCounters();
