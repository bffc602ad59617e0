// The sending side of one host connection, without its socket: the send classes chosen by the
// answer type, the queue of 128 requests drained one at a time by the request thread (woken when a
// request is queued while none is in flight, and by each queued request's answer), the
// coalescing slot of the quote table's page refresh, and the limit of 8 requests of the direct
// classes in flight. The connection supplies the raw send; the receiving side reports answers.
//
// Locks: the queue lock guards the queue, the slot and its state, the outstanding count and the
// answered flag; the send lock guards the idle flag and the sending of a queued request. SendNext and
// the queuing of a request take the queue lock and then the send lock; nobody takes the queue lock while
// holding the send lock.
//
// An object holds its 128 frames inline (about 260 KB): it lives with its connection, never on a stack.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "net/logic/framing.h"
#include "net/logic/request_id.h"
#include "net/logic/traffic_counters.h"

// Sends one whole frame, blocking: 0 sent, -1 failed.
class IFrameSender {
public:
    virtual int SendRaw(const uint8_t* frame, size_t length) = 0;
    // A request was queued while no queued request is in flight: the request thread is to call SendNext
    // now rather than at the next tick of the frame's timer. Called without any of the queue's locks.
    virtual void WakeForQueued() = 0;

protected:
    ~IFrameSender() = default;
};

class CSendQueue {
public:
    static constexpr int kQueueFrames = 128;
    static constexpr int kMaxOutstanding = 8;
    // A page request whose answer has not come for this long is given up: the next page request goes
    // out in its place, so one lost answer never stops the page refresh.
    static constexpr uint64_t kPageAnswerDeadlineMs = 15000;
    // A link that has sent nothing and answered nothing for this long has lost every answer still in
    // flight: a forced request (which waits for the last answer) goes out again, and the limit of
    // requests in flight starts from zero.
    static constexpr uint64_t kSilentLinkMs = kPageAnswerDeadlineMs;
    // Milliseconds of a steady clock.
    using Clock = uint64_t (*)();
    static uint64_t SteadyMilliseconds();

    // States of the coalescing slot.
    enum SlotState : uint16_t { SLOT_FREE = 0, SLOT_IN_FLIGHT = 1, SLOT_PARKED = 2 };

    CSendQueue(int connectionKind, IFrameSender& sender, TrafficCounters& counters = TheTrafficCounters(),
               Clock clock = SteadyMilliseconds);
    CSendQueue(const CSendQueue&) = delete;
    CSendQueue& operator=(const CSendQueue&) = delete;

    void SetConnected(bool connected) { m_connected = connected; }
    bool IsConnected() const { return m_connected; }
    // A new connect: nothing is in flight any more, the page slot included.
    void ResetForConnect();

    // Sends, parks or queues a request by its answer type's class: 0 accepted, -1 refused (not
    // connected, a body over kMaxRequestBody, a full queue, too many in flight, or the send failed).
    // A request queued while none is in flight wakes the sender's request thread (WakeForQueued).
    int SendRequest(const RequestTag& tag, const void* body, size_t length);

    // On the request thread: sends the head of the queue while no queued request is in flight (at most
    // one is on the wire, however often the thread is woken). 0, or -1 when not connected or the send
    // failed (the request then stays at the head).
    int SendNext();

    // The receiving side got an answer of this type. Returns true when the request thread should be
    // woken to send the next queued request.
    bool OnAnswer(uint16_t answerType);
    // The window that handles a page answer lets the parked page request go out.
    void OnPageAnswer(uint8_t priority);
    // The main frame's timer: wake the request thread only while no queued request is in flight. A queued
    // request unanswered for kSilentLinkMs is given up, so that a lost answer does not hold every later one.
    bool IsIdle();

    // Keeps the first length queued requests (callers pass 0 to drop them all).
    void TruncateQueue(int length);
    int GetQueueLength();
    // Views that restart their refresh cycle clear the in-flight bookkeeping.
    void SetIdleAndAnswered();
    void ResetSlotState();

    int GetOutstanding();
    // Direct or page requests SendRequest still takes before the limit of kMaxOutstanding refuses one.
    int RoomForRequests();
    bool IsAnswered();
    SlotState GetSlotState();

private:
    // Under the queue lock: gives up what is still in flight on a link gone silent.
    void ForgetAnswersOfASilentLink();
    // Under the send lock: whether no queued request is in flight (one whose answer is lost for
    // kSilentLinkMs no longer counts).
    bool IdleLocked();

    const int m_kind;
    IFrameSender& m_sender;
    TrafficCounters& m_counters;
    const Clock m_clock;
    std::atomic<bool> m_connected;

    // Taken before m_sendLock, and both before the connection's own locks (the lock order is written in
    // net/host_connection.h, where the connection's are declared).
    std::mutex m_queueLock;
    int m_outstanding;
    bool m_answered;
    SlotState m_slotState;
    uint64_t m_slotSentAt;    // when the slot's request in flight went out
    uint64_t m_lastSentAt;    // when the last direct or page request went out
    uint64_t m_lastAnswerAt;  // when the last answer to one came
    size_t m_slotLength;
    uint8_t m_slot[kRequestFrameRoom];
    int m_head;
    int m_length;
    uint8_t m_queue[kQueueFrames][kRequestFrameRoom];

    std::mutex m_sendLock;
    bool m_idle;
    uint64_t m_queuedSentAt = 0;  // when the queued request in flight went out
};
