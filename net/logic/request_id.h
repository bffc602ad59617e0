// Request ids and answer types: the two 16-bit tags every request carries and the host echoes back.
// The request id names the asking window (bits 10-15, the shell's window ids of net/window_ids.h)
// and counts its requests (bits 0-9); the answer type tells the asking window what came back and
// chooses how the request is sent.
#pragma once

#include <cstdint>

// Answer types of the quote table's page refresh; they go through the coalescing slot.
constexpr uint16_t kPageRefreshAnswerType = 10;
constexpr uint16_t kExtPageRefreshAnswerType = 11;

// How a request is sent, chosen by its answer type.
enum RequestClass {
    REQUEST_QUEUED = 0,        // one at a time through the request thread
    REQUEST_COALESCED = 1,     // the page refresh: at most one in flight, the newest one parked
    REQUEST_DIRECT_FIXED = 2,  // answer types 40-99, sent at once
    REQUEST_DIRECT = 3,        // answer types 100-255, sent at once
};

// What a caller hands with every request (the builders of the codec pass it on to the connection),
// copied into the request header: the request id (with the asking window's id, MakeRequestId), the
// answer type and the priority (1 normal, 2 a forced refresh issued by a timer).
struct RequestTag {
    uint16_t requestId;
    uint16_t answerType;
    uint8_t priority;
};

// Takes the next request id of a window: the counter holds the window's last id (0 when none yet).
uint16_t MakeRequestId(uint16_t* counter, uint16_t windowId);

// Where the parts of a window (its grids, its units) take the request id of their next requests; the
// window hands it to them when it makes them, and the answers carry it back to the window's sinks.
class IRequestIds {
public:
    virtual uint16_t RequestId() = 0;

protected:
    ~IRequestIds() = default;
};

// The request ids of one window id: every request takes the next one.
class CRequestIdSource : public IRequestIds {
public:
    explicit CRequestIdSource(uint16_t windowId) : m_windowId(windowId) {}
    uint16_t RequestId() override { return MakeRequestId(&m_last, m_windowId); }
    // The id taken last; 0 before the first.
    uint16_t Last() const { return m_last; }

private:
    uint16_t m_windowId;
    uint16_t m_last = 0;
};
uint16_t GetRequestWindowId(uint16_t requestId);

// Answer types of display units: (unit slot + 1) * 256 + request kind.
uint16_t MakeUnitAnswerType(int unitSlot, int requestKind);
void SplitUnitAnswerType(uint16_t answerType, int* unitSlot, int* requestKind);

RequestClass GetRequestClass(uint16_t answerType);
