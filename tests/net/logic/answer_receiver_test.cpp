// Answers from bytes to the answer window: bookkeeping of the sending side, host errors, bodies that
// cannot be inflated, and answers with no window to take them.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/logic/answer_receiver.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Feeds encoded answer frames straight into the receiver and checks what reaches a recording
// target and how the send queue's state changes. The queue's sender discards its output, so no
// socket is involved and a test plays the host by building frames itself. Queue and receiver share
// one set of traffic counters, and the receiver updates the queue as answers come in, so requests
// must be made before the frames that answer them.
class NullSender : public IFrameSender {
public:
    int SendRaw(const uint8_t*, size_t) override { return 0; }
    void WakeForQueued() override {}
};

// Logs calls of different kinds in one list, so a test can check their order as well as their
// number.
class FakeTarget : public IAnswerTarget {
public:
    bool HasAnswerWindow() override { return window; }
    void DeliverAnswer(const HostAnswer& answer) override
    {
        events.push_back("answer " + std::to_string(answer.kind));
        // Copies by length, so an empty body or one holding zero bytes is kept exactly and can be
        // inspected after ProcessRead returns.
        body.assign(reinterpret_cast<const char*>(answer.body), answer.length);
    }
    void DeliverHostError(int, const char* text) override { events.push_back(std::string("error ") + text); }
    void WakeRequestThread() override { events.push_back("wake"); }

    bool window = true;
    std::vector<std::string> events;
    std::string body;  // of the last answer delivered
};

Bytes Frame(uint16_t answerType, const std::string& body, bool compress = false)
{
    ReplyHeader tags = {};
    tags.kindFlags = kExtHostKindNibble;
    tags.answerType = answerType;
    Bytes frame;
    EncodeAnswerFrame(tags, body.data(), body.size(), compress, &frame);
    return frame;
}

class AnswerReceiver : public testing::Test {
protected:
    AnswerReceiver()
        : queue(new CSendQueue(kExtMarketHost, sender, counters)),
          receiver(new CAnswerReceiver(kExtMarketHost, *queue, target, counters))
    {
        queue->SetConnected(true);
    }

    void Receive(const Bytes& bytes) { receiver->ProcessRead(bytes.data(), bytes.size()); }

    NullSender sender;
    TrafficCounters counters;
    FakeTarget target;
    // Declared after the objects they refer to, and the receiver after the queue: members are
    // destroyed in reverse order, so neither outlives what it uses.
    std::unique_ptr<CSendQueue> queue;
    std::unique_ptr<CAnswerReceiver> receiver;
};

}  // namespace

TEST_F(AnswerReceiver, AnswersReachTheWindowWithTheirBookkeeping)
{
    const uint8_t body[] = {1, 2};
    RequestTag tag = {1, 300, 1};
    ASSERT_EQ(queue->SendRequest(tag, body, sizeof body), 0);
    ASSERT_EQ(queue->SendNext(), 0);
    EXPECT_FALSE(queue->IsIdle());
    tag.answerType = 150;
    ASSERT_EQ(queue->SendRequest(tag, body, sizeof body), 0);
    // Only the type 150 request is counted here; the type 300 one shows in IsIdle instead.
    EXPECT_EQ(queue->GetOutstanding(), 1);

    const Bytes queued = Frame(300, "quote list", true);
    Receive(queued);
    EXPECT_TRUE(queue->IsIdle());
    EXPECT_EQ(target.body, "quote list");

    const Bytes direct = Frame(150, "");
    Receive(direct);
    EXPECT_EQ(queue->GetOutstanding(), 0);
    EXPECT_TRUE(queue->IsAnswered());
    EXPECT_EQ(target.body.size(), 0u);

    Receive(Frame(160, "\xF8\xF8\xF8\xF8too busy"));
    // The single wake comes from the type 300 answer, ahead of its delivery. The error text
    // arrives without its four leading F8 bytes.
    const std::vector<std::string> expected = {"wake", "answer 1", "answer 1", "error too busy"};
    EXPECT_EQ(target.events, expected);
    // The error frame's body is 4 + 8 = 12 bytes, which leaves 16 of the 28 for the header. The
    // compressed frame counts at its encoded size.
    EXPECT_EQ(counters.received.load(), queued.size() + direct.size() + 28u);
}

TEST_F(AnswerReceiver, BrokenBodyFreesTheQueueButIsNotDelivered)
{
    Bytes broken = Frame(400, std::string(100, 'z'), true);
    // With a 16-byte header, index 20 falls inside the body, so the header stays intact and the
    // answer type can still be read.
    broken[20] ^= 0xFF;  // the deflate stream no longer checks out
    Receive(broken);
    EXPECT_EQ(target.events, std::vector<std::string>{"wake"});
    EXPECT_TRUE(queue->IsIdle());
}

TEST_F(AnswerReceiver, NoWindowNoBookkeeping)
{
    const uint8_t body[] = {1, 2};
    RequestTag tag = {1, 120, 1};
    ASSERT_EQ(queue->SendRequest(tag, body, sizeof body), 0);
    // Closed only after the request was counted, so the count of 1 below shows that the late
    // answer did not reduce it.
    target.window = false;
    Receive(Frame(120, "late"));
    EXPECT_TRUE(target.events.empty());
    EXPECT_EQ(queue->GetOutstanding(), 1);
    EXPECT_FALSE(queue->IsAnswered());
}
