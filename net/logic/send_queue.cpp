#include "net/logic/send_queue.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

uint16_t AnswerTypeOf(const uint8_t* frame)
{
    RequestHeader header;
    std::memcpy(&header, frame, sizeof header);
    return header.answerType;
}

size_t FrameLengthOf(const uint8_t* frame)
{
    RequestHeader header;
    std::memcpy(&header, frame, sizeof header);
    return sizeof header + header.bodyLength;
}

}  // namespace

uint64_t CSendQueue::SteadyMilliseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

CSendQueue::CSendQueue(int connectionKind, IFrameSender& sender, TrafficCounters& counters, Clock clock)
    : m_kind(connectionKind), m_sender(sender), m_counters(counters), m_clock(clock ? clock : SteadyMilliseconds),
      m_connected(false), m_outstanding(0), m_answered(true), m_slotState(SLOT_FREE), m_slotSentAt(0), m_lastSentAt(0),
      m_lastAnswerAt(0), m_slotLength(0), m_slot(), m_head(0), m_length(0), m_queue(), m_idle(true)
{}

void CSendQueue::ResetForConnect()
{
    {
        std::lock_guard<std::mutex> queue(m_queueLock);
        m_answered = true;
        m_outstanding = 0;
        m_slotState = SLOT_FREE;
    }
    std::lock_guard<std::mutex> send(m_sendLock);
    m_idle = true;
}

int CSendQueue::SendRequest(const RequestTag& tag, const void* body, size_t length)
{
    if (!m_connected || length > kMaxRequestBody) return -1;
    uint8_t frame[kRequestFrameRoom];
    const size_t frameLength = BuildRequestFrame(m_kind, tag, body, length, frame);
    const bool forced = tag.priority == 2;

    const RequestClass requestClass = GetRequestClass(tag.answerType);
    if (requestClass == REQUEST_QUEUED) {
        bool wake;
        {
            std::lock_guard<std::mutex> queue(m_queueLock);
            if (m_length >= kQueueFrames) return -1;
            std::memcpy(m_queue[(m_head + m_length) % kQueueFrames], frame, frameLength);
            ++m_length;
            std::lock_guard<std::mutex> send(m_sendLock);
            wake = IdleLocked();
        }
        m_counters.AddSent(static_cast<uint32_t>(length));
        // Nothing of the queue is on the wire: the request goes now, not at the frame's next timer tick.
        if (wake) m_sender.WakeForQueued();
        return 0;
    }

    std::lock_guard<std::mutex> queue(m_queueLock);
    ForgetAnswersOfASilentLink();
    switch (requestClass) {
    case REQUEST_COALESCED: {
        // The slot always takes the newest page request, even one refused below: the parked
        // request that goes out later is then the newest page.
        std::memcpy(m_slot, frame, frameLength);
        m_slotLength = frameLength;
        if (forced) {
            if (!m_answered || m_sender.SendRaw(m_slot, m_slotLength) != 0) return -1;
            m_lastSentAt = m_clock();
            ++m_outstanding;
        } else {
            if (m_slotState != SLOT_FREE && m_clock() - m_slotSentAt >= kPageAnswerDeadlineMs) {
                // The answer in flight is lost (and with it the parked request's turn): give both up.
                const int given = m_slotState == SLOT_PARKED ? 2 : 1;
                m_outstanding = m_outstanding > given ? m_outstanding - given : 0;
                m_slotState = SLOT_FREE;
            }
            if (m_outstanding >= kMaxOutstanding) return -1;
            if (m_slotState == SLOT_FREE) {
                if (m_sender.SendRaw(m_slot, m_slotLength) != 0) return -1;
                m_slotState = SLOT_IN_FLIGHT;
                m_slotSentAt = m_clock();
                m_lastSentAt = m_slotSentAt;
                ++m_outstanding;
            } else if (m_slotState == SLOT_IN_FLIGHT) {
                m_slotState = SLOT_PARKED;
                ++m_outstanding;
            }
            // Already parked: the new request replaces the parked one and counts as it did.
        }
        m_answered = false;
        break;
    }
    default:
        if ((forced && !m_answered) || m_outstanding >= kMaxOutstanding) return -1;
        if (m_sender.SendRaw(frame, frameLength) != 0) return -1;
        m_answered = false;
        m_lastSentAt = m_clock();
        ++m_outstanding;
        break;
    }
    m_counters.AddSent(static_cast<uint32_t>(length));
    return 0;
}

void CSendQueue::ForgetAnswersOfASilentLink()
{
    if (m_answered && m_outstanding == 0 && m_slotState == SLOT_FREE) return;
    if (m_clock() - std::max(m_lastSentAt, m_lastAnswerAt) < kSilentLinkMs) return;
    // Nothing went out and nothing came for that long: what is still counted in flight is lost.
    // Without this a forced request (the timed page refresh, the status polls) waited for a lost
    // answer for good, and lost direct answers filled the limit for good.
    m_answered = true;
    m_outstanding = 0;
    m_slotState = SLOT_FREE;
}

int CSendQueue::SendNext()
{
    if (!m_connected) return -1;
    std::lock_guard<std::mutex> queue(m_queueLock);
    if (m_length == 0) return 0;
    const uint8_t* frame = m_queue[m_head];
    {
        std::lock_guard<std::mutex> send(m_sendLock);
        // The one queued request in flight waits for its answer; its answer wakes the thread again.
        if (!IdleLocked()) return 0;
        if (m_sender.SendRaw(frame, FrameLengthOf(frame)) != 0) return -1;
        if (GetRequestClass(AnswerTypeOf(frame)) == REQUEST_QUEUED) {
            m_idle = false;
            m_queuedSentAt = m_clock();
        }
    }
    m_head = (m_head + 1) % kQueueFrames;
    --m_length;
    return 0;
}

bool CSendQueue::OnAnswer(uint16_t answerType)
{
    if (GetRequestClass(answerType) == REQUEST_QUEUED) {
        std::lock_guard<std::mutex> send(m_sendLock);
        m_idle = true;
        return true;
    }
    // An unsolicited or repeated answer must not leave the count below zero, or the limit of
    // requests in flight would stop holding.
    std::lock_guard<std::mutex> queue(m_queueLock);
    m_answered = true;
    m_lastAnswerAt = m_clock();
    if (m_outstanding > 0) --m_outstanding;
    return false;
}

void CSendQueue::OnPageAnswer(uint8_t priority)
{
    if (priority == 2) return;
    std::lock_guard<std::mutex> queue(m_queueLock);
    if (m_slotState != SLOT_PARKED) {
        m_slotState = SLOT_FREE;
        return;
    }
    if (m_sender.SendRaw(m_slot, m_slotLength) == 0) {
        m_slotState = SLOT_IN_FLIGHT;
        m_slotSentAt = m_clock();
        return;
    }
    // The parked request is lost with the link; nothing is in flight for it any more.
    m_slotState = SLOT_FREE;
    if (m_outstanding > 0) --m_outstanding;
}

bool CSendQueue::IsIdle()
{
    std::lock_guard<std::mutex> send(m_sendLock);
    return IdleLocked();
}

bool CSendQueue::IdleLocked()
{
    if (!m_idle && m_clock() - m_queuedSentAt >= kSilentLinkMs) m_idle = true;  // its answer is lost: the queue goes on
    return m_idle;
}

void CSendQueue::TruncateQueue(int length)
{
    std::lock_guard<std::mutex> queue(m_queueLock);
    if (length < 0) length = 0;
    if (length < m_length) m_length = length;
}

int CSendQueue::GetQueueLength()
{
    std::lock_guard<std::mutex> queue(m_queueLock);
    return m_length;
}

void CSendQueue::SetIdleAndAnswered()
{
    {
        std::lock_guard<std::mutex> queue(m_queueLock);
        m_answered = true;
    }
    std::lock_guard<std::mutex> send(m_sendLock);
    m_idle = true;
}

void CSendQueue::ResetSlotState()
{
    std::lock_guard<std::mutex> queue(m_queueLock);
    m_slotState = SLOT_FREE;
}

int CSendQueue::GetOutstanding()
{
    std::lock_guard<std::mutex> queue(m_queueLock);
    return m_outstanding;
}

int CSendQueue::RoomForRequests()
{
    std::lock_guard<std::mutex> queue(m_queueLock);
    ForgetAnswersOfASilentLink();
    return m_outstanding < kMaxOutstanding ? kMaxOutstanding - m_outstanding : 0;
}

bool CSendQueue::IsAnswered()
{
    std::lock_guard<std::mutex> queue(m_queueLock);
    return m_answered;
}

CSendQueue::SlotState CSendQueue::GetSlotState()
{
    std::lock_guard<std::mutex> queue(m_queueLock);
    return m_slotState;
}
