// Bytes received and sent by the host connections, shown by the traffic dialog. The receive threads,
// the request threads and the GUI thread all add to them.
#pragma once

#include <atomic>
#include <cstdint>

struct TrafficCounters {
    std::atomic<uint32_t> received{0};
    std::atomic<uint32_t> sent{0};

    // A count stops at 4 GiB - 1 instead of wrapping round to small numbers (which would hide a
    // month's traffic from the limit).
    void AddReceived(uint32_t n) { AddSaturating(received, n); }
    void AddSent(uint32_t n) { AddSaturating(sent, n); }

    static void AddSaturating(std::atomic<uint32_t>& counter, uint32_t n)
    {
        uint32_t old = counter.load();
        uint32_t next;
        do {
            next = old > UINT32_MAX - n ? UINT32_MAX : old + n;
        } while (!counter.compare_exchange_weak(old, next));
    }
};

// The process-wide counters.
TrafficCounters& TheTrafficCounters();
