// The receiving side of one host connection, without its socket or thread: every read goes through
// the reassembly, each complete frame is unpacked into the receiver's own answer buffer, the sending
// side's bookkeeping is updated and the answer is handed, as a value over that buffer, to the window
// that takes answers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/logic/framing.h"
#include "net/host_answer.h"
#include "net/logic/send_queue.h"
#include "net/logic/traffic_counters.h"

// Where answers go. The connection implements it with the answer window's messages.
class IAnswerTarget {
public:
    // False while no window takes answers; the answer is then dropped without bookkeeping.
    virtual bool HasAnswerWindow() = 0;
    // A complete answer (UM_SERVER_ANSWER, sent, not posted); its body is valid during the call.
    virtual void DeliverAnswer(const HostAnswer& answer) = 0;
    // The host refused; text follows the first 4 body bytes (UM_DS_ERROR, sent, not posted).
    virtual void DeliverHostError(int kind, const char* text) = 0;
    // A queued request's answer came: the request thread may send the next one.
    virtual void WakeRequestThread() = 0;
    // An answer could not be unpacked for want of memory: the link must be closed and reported
    // rather than left looking connected while it drops answers.
    virtual void LinkBroken() {}

protected:
    ~IAnswerTarget() = default;
};

class CAnswerReceiver final : private IFrameSink {
public:
    CAnswerReceiver(int kind, CSendQueue& sendQueue, IAnswerTarget& target,
                    TrafficCounters& counters = TheTrafficCounters());
    CAnswerReceiver(const CAnswerReceiver&) = delete;
    CAnswerReceiver& operator=(const CAnswerReceiver&) = delete;

    // One read of the socket.
    void ProcessRead(const uint8_t* data, size_t length);
    // A new link starts with an empty frame buffer.
    void Reset() { m_reassembler.Reset(); }

private:
    void OnFrame(const ReplyHeader& header, const uint8_t* body, size_t length) override;

    const int m_kind;
    CSendQueue& m_sendQueue;
    IAnswerTarget& m_target;
    TrafficCounters& m_counters;
    CFrameReassembler m_reassembler;
    // The answer being delivered; it is overwritten only by the next frame, after the delivery of
    // this one has returned.
    AnswerBuffer m_answer;
};
