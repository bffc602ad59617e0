#include "net/logic/answer_receiver.h"

CAnswerReceiver::CAnswerReceiver(int kind, CSendQueue& sendQueue, IAnswerTarget& target, TrafficCounters& counters)
    : m_kind(kind), m_sendQueue(sendQueue), m_target(target), m_counters(counters)
{}

void CAnswerReceiver::ProcessRead(const uint8_t* data, size_t length)
{
    m_counters.AddReceived(static_cast<uint32_t>(length));
    m_reassembler.ProcessRead(data, length, *this);
}

void CAnswerReceiver::OnFrame(const ReplyHeader& header, const uint8_t* body, size_t length)
{
    const AnswerOutcome outcome = UnpackAnswerFrame(header, body, length, &m_answer);
    if (!m_target.HasAnswerWindow()) return;
    // Every answer the host sent ends its request's time in flight, also one that cannot be
    // unpacked or has an empty body: otherwise a queued request would wait for it forever.
    if (m_sendQueue.OnAnswer(header.answerType)) m_target.WakeRequestThread();
    switch (outcome) {
    case AnswerOutcome::Answer: m_target.DeliverAnswer(AnswerOf(m_kind, m_answer)); break;
    case AnswerOutcome::HostError: m_target.DeliverHostError(m_kind, HostErrorText(m_answer)); break;
    case AnswerOutcome::Broken: break;
    case AnswerOutcome::NoMemory: m_target.LinkBroken(); break;
    }
}
