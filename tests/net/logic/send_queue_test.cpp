// The send classes: the queue drained one request at a time, the coalescing slot of the page
// refresh, the limit of requests in flight, and the counters of bytes sent.
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/logic/send_queue.h"

namespace {

using Bytes = std::vector<uint8_t>;

class FakeSender : public IFrameSender {
public:
    int SendRaw(const uint8_t* frame, size_t length) override
    {
        if (fail) return -1;
        sent.emplace_back(frame, frame + length);
        return 0;
    }
    void WakeForQueued() override { ++wakes; }

    RequestHeader HeaderOf(size_t i) const
    {
        RequestHeader h;
        std::memcpy(&h, sent.at(i).data(), sizeof h);
        return h;
    }

    uint8_t BodyByte(size_t i) const { return sent.at(i).at(kRequestHeaderBytes); }

    bool fail = false;
    std::vector<Bytes> sent;
    int wakes = 0;  // the request thread woken for a queued request
};

class SendQueue : public testing::Test {
protected:
    SendQueue() : queue(new CSendQueue(kQuoteHost, sender, counters)) { queue->SetConnected(true); }

    int Send(uint16_t answerType, uint8_t marker, uint8_t priority = 1, size_t length = 4)
    {
        RequestTag tag = {0x1801, answerType, priority};
        Bytes body(length, marker);
        return queue->SendRequest(tag, body.data(), body.size());
    }

    FakeSender sender;
    TrafficCounters counters;
    std::unique_ptr<CSendQueue> queue;
};

}  // namespace

TEST_F(SendQueue, RefusalsLeaveNothingBehind)
{
    EXPECT_EQ(Send(300, 1, 1, kMaxRequestBody + 1), -1);
    EXPECT_EQ(Send(300, 1, 1, kMaxRequestBody), 0);
    EXPECT_EQ(counters.sent.load(), kMaxRequestBody);
    queue->SetConnected(false);
    EXPECT_EQ(Send(300, 2), -1);
    EXPECT_EQ(Send(120, 2), -1);
    EXPECT_EQ(queue->SendNext(), -1);
    EXPECT_EQ(queue->GetQueueLength(), 1);
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(SendQueue, QueuedRequestsGoOneAtATime)
{
    for (int i = 0; i < CSendQueue::kQueueFrames; ++i) ASSERT_EQ(Send(256 + i, static_cast<uint8_t>(i)), 0);
    // Each request queued while none is in flight wakes the request thread at once.
    EXPECT_EQ(sender.wakes, CSendQueue::kQueueFrames);
    // A full queue is a refusal, not a success, and the request is not counted as sent.
    EXPECT_EQ(Send(256, 0xEE), -1);
    EXPECT_EQ(queue->GetQueueLength(), 128);
    EXPECT_EQ(counters.sent.load(), 128u * 4);
    EXPECT_TRUE(sender.sent.empty());

    EXPECT_TRUE(queue->IsIdle());
    ASSERT_EQ(queue->SendNext(), 0);
    EXPECT_FALSE(queue->IsIdle());
    EXPECT_EQ(sender.BodyByte(0), 0);
    EXPECT_EQ(sender.HeaderOf(0).kind, 0x0C);
    EXPECT_EQ(+sender.HeaderOf(0).answerType, 256);
    EXPECT_EQ(+sender.HeaderOf(0).bodyLength2, 4);
    // While it waits for its answer, the next one stays queued however often the thread is woken.
    EXPECT_EQ(queue->SendNext(), 0);
    EXPECT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(queue->GetQueueLength(), 127);

    // The answer of a queued request frees the way for the next one.
    EXPECT_TRUE(queue->OnAnswer(256));
    EXPECT_TRUE(queue->IsIdle());

    // A failed send keeps the request at the head.
    sender.fail = true;
    EXPECT_EQ(queue->SendNext(), -1);
    sender.fail = false;
    ASSERT_EQ(queue->SendNext(), 0);
    EXPECT_EQ(sender.BodyByte(1), 1);
    EXPECT_EQ(queue->GetQueueLength(), 126);

    // Room again, and the ring keeps arrival order across its end. Queued while one is in flight, they
    // wake nobody: the answer in flight does.
    const int wakes = sender.wakes;
    EXPECT_EQ(Send(400, 0xAA), 0);
    EXPECT_EQ(Send(400, 0xBB), 0);
    EXPECT_EQ(Send(400, 0xCC), -1);
    EXPECT_EQ(sender.wakes, wakes);
    queue->TruncateQueue(500);
    EXPECT_EQ(queue->GetQueueLength(), 128);
    queue->TruncateQueue(1);
    EXPECT_EQ(queue->GetQueueLength(), 1);
    EXPECT_TRUE(queue->OnAnswer(257));
    ASSERT_EQ(queue->SendNext(), 0);
    EXPECT_EQ(sender.BodyByte(2), 2);
    EXPECT_TRUE(queue->OnAnswer(258));
    EXPECT_EQ(queue->SendNext(), 0);  // empty: nothing to do
    EXPECT_EQ(sender.sent.size(), 3u);
    EXPECT_EQ(Send(400, 0xDD), 0);
    EXPECT_EQ(sender.wakes, wakes + 1);
    ASSERT_EQ(queue->SendNext(), 0);
    EXPECT_EQ(sender.BodyByte(3), 0xDD);
}

TEST_F(SendQueue, DirectRequestsAreLimitedToEightInFlight)
{
    // The room the queue tells is what it takes before it refuses.
    for (int i = 0; i < CSendQueue::kMaxOutstanding; ++i) {
        EXPECT_EQ(queue->RoomForRequests(), CSendQueue::kMaxOutstanding - i);
        ASSERT_EQ(Send(i % 2 ? 120 : 45, static_cast<uint8_t>(i)), 0);
    }
    EXPECT_EQ(queue->RoomForRequests(), 0);
    EXPECT_EQ(Send(120, 9), -1);
    EXPECT_EQ(Send(kPageRefreshAnswerType, 9), -1);
    EXPECT_EQ(queue->GetOutstanding(), 8);
    EXPECT_FALSE(queue->IsAnswered());

    // A forced page refresh goes out past the limit once an answer has come; a forced direct one
    // does not.
    EXPECT_EQ(Send(kPageRefreshAnswerType, 10, 2), -1);
    queue->SetIdleAndAnswered();
    EXPECT_EQ(Send(120, 11, 2), -1);
    EXPECT_EQ(Send(kPageRefreshAnswerType, 12, 2), 0);
    EXPECT_EQ(queue->GetOutstanding(), 9);
    EXPECT_EQ(sender.sent.size(), 9u);
    EXPECT_EQ(queue->GetSlotState(), CSendQueue::SLOT_FREE);
    EXPECT_FALSE(queue->OnAnswer(120));
    EXPECT_TRUE(queue->IsAnswered());

    // Unsolicited and repeated answers never drive the count below zero.
    for (int i = 0; i < 20; ++i) queue->OnAnswer(130);
    EXPECT_EQ(queue->GetOutstanding(), 0);
    EXPECT_EQ(Send(130, 13), 0);
    EXPECT_EQ(queue->GetOutstanding(), 1);
    EXPECT_EQ(queue->RoomForRequests(), CSendQueue::kMaxOutstanding - 1);

    // A failed send is refused and counts nothing.
    sender.fail = true;
    const uint32_t sentBytes = counters.sent.load();
    EXPECT_EQ(Send(130, 14), -1);
    EXPECT_EQ(queue->GetOutstanding(), 1);
    EXPECT_EQ(counters.sent.load(), sentBytes);
}

TEST_F(SendQueue, PageRefreshesCoalesce)
{
    EXPECT_EQ(Send(kPageRefreshAnswerType, 1), 0);
    EXPECT_EQ(Send(kPageRefreshAnswerType, 2), 0);
    EXPECT_EQ(Send(kPageRefreshAnswerType, 3), 0);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.BodyByte(0), 1);
    EXPECT_EQ(queue->GetOutstanding(), 2);
    EXPECT_EQ(queue->GetSlotState(), CSendQueue::SLOT_PARKED);

    // The answer to a forced request changes nothing; the answer to the first sends the third.
    queue->OnPageAnswer(2);
    EXPECT_EQ(sender.sent.size(), 1u);
    queue->OnAnswer(kPageRefreshAnswerType);
    queue->OnPageAnswer(1);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.BodyByte(1), 3);
    EXPECT_EQ(queue->GetSlotState(), CSendQueue::SLOT_IN_FLIGHT);
    EXPECT_EQ(queue->GetOutstanding(), 1);
    queue->OnAnswer(kPageRefreshAnswerType);
    queue->OnPageAnswer(1);
    EXPECT_EQ(queue->GetSlotState(), CSendQueue::SLOT_FREE);
    EXPECT_EQ(queue->GetOutstanding(), 0);

    // A parked request that cannot be sent any more leaves nothing in flight.
    EXPECT_EQ(Send(kPageRefreshAnswerType, 4), 0);
    EXPECT_EQ(Send(kPageRefreshAnswerType, 5), 0);
    queue->OnAnswer(kPageRefreshAnswerType);
    sender.fail = true;
    queue->OnPageAnswer(1);
    EXPECT_EQ(queue->GetSlotState(), CSendQueue::SLOT_FREE);
    EXPECT_EQ(queue->GetOutstanding(), 0);

    // The extended-market refresh is the same class; a new connect forgets what was in flight.
    sender.fail = false;
    EXPECT_EQ(Send(kExtPageRefreshAnswerType, 6), 0);
    EXPECT_EQ(queue->GetOutstanding(), 1);
    queue->ResetForConnect();
    EXPECT_EQ(queue->GetOutstanding(), 0);
    EXPECT_TRUE(queue->IsAnswered());
    queue->ResetSlotState();
    EXPECT_EQ(queue->GetSlotState(), CSendQueue::SLOT_FREE);
}

uint64_t g_now = 0;
uint64_t TestClock() { return g_now; }

// A page answer that never comes (dropped by the host, or cut with the link) does not stop the page
// refresh: a new connect frees the slot, and so does the answer's deadline.
TEST_F(SendQueue, ALostPageAnswerNeverStopsThePageRefresh)
{
    g_now = 1000;
    queue.reset(new CSendQueue(kQuoteHost, sender, counters, TestClock));
    queue->SetConnected(true);

    EXPECT_EQ(Send(kPageRefreshAnswerType, 1), 0);
    EXPECT_EQ(Send(kPageRefreshAnswerType, 2), 0);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(queue->GetSlotState(), CSendQueue::SLOT_PARKED);
    queue->ResetForConnect();
    EXPECT_EQ(queue->GetSlotState(), CSendQueue::SLOT_FREE);
    EXPECT_EQ(Send(kPageRefreshAnswerType, 3), 0);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.BodyByte(1), 3);
    EXPECT_EQ(queue->GetOutstanding(), 1);

    // No answer comes for the third: before its deadline the next ones park, after it the newest goes out.
    g_now += CSendQueue::kPageAnswerDeadlineMs - 1;
    EXPECT_EQ(Send(kPageRefreshAnswerType, 4), 0);
    EXPECT_EQ(Send(kPageRefreshAnswerType, 5), 0);
    EXPECT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(queue->GetOutstanding(), 2);
    g_now += 1;
    EXPECT_EQ(Send(kPageRefreshAnswerType, 6), 0);
    ASSERT_EQ(sender.sent.size(), 3u);
    EXPECT_EQ(sender.BodyByte(2), 6);
    EXPECT_EQ(queue->GetSlotState(), CSendQueue::SLOT_IN_FLIGHT);
    EXPECT_EQ(queue->GetOutstanding(), 1);

    // Its answer frees the slot as before; a hundred lost answers in a row never fill the limit.
    queue->OnAnswer(kPageRefreshAnswerType);
    queue->OnPageAnswer(1);
    EXPECT_EQ(queue->GetSlotState(), CSendQueue::SLOT_FREE);
    for (int i = 0; i < 100; ++i) {
        g_now += CSendQueue::kPageAnswerDeadlineMs;
        ASSERT_EQ(Send(kPageRefreshAnswerType, static_cast<uint8_t>(i)), 0) << i;
        ASSERT_LE(queue->GetOutstanding(), 1) << i;
    }
    EXPECT_EQ(sender.sent.size(), 103u);
}

// The timed page refresh and the status polls are forced requests, which wait for the last answer: a
// lost answer holds them only until the link has been silent for the deadline, and lost direct answers
// never fill the limit for good.
// A queued request whose answer never comes holds the queue only until the answer's deadline: the next
// queued request (a chart's bars) goes out then.
TEST_F(SendQueue, AQueuedRequestsLostAnswerHoldsTheQueueOnlyUntilTheDeadline)
{
    g_now = 5000;
    queue.reset(new CSendQueue(kQuoteHost, sender, counters, TestClock));
    queue->SetConnected(true);
    ASSERT_EQ(Send(256, 1), 0);
    ASSERT_EQ(Send(257, 2), 0);
    ASSERT_EQ(queue->SendNext(), 0);  // its answer never comes
    g_now += CSendQueue::kSilentLinkMs - 1;
    EXPECT_FALSE(queue->IsIdle());
    g_now += 1;
    EXPECT_TRUE(queue->IsIdle());
    ASSERT_EQ(queue->SendNext(), 0);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.BodyByte(1), 2);
    EXPECT_FALSE(queue->IsIdle());
    // An answer in time frees the way at once, as before.
    EXPECT_TRUE(queue->OnAnswer(257));
    EXPECT_TRUE(queue->IsIdle());
}

TEST_F(SendQueue, ForcedRequestsWaitForALostAnswerOnlyUntilTheDeadline)
{
    g_now = 5000;
    queue.reset(new CSendQueue(kQuoteHost, sender, counters, TestClock));
    queue->SetConnected(true);

    ASSERT_EQ(Send(kPageRefreshAnswerType, 1), 0);  // its answer never comes
    g_now += CSendQueue::kSilentLinkMs - 1;
    EXPECT_EQ(Send(kPageRefreshAnswerType, 2, 2), -1);
    EXPECT_EQ(Send(40, 3, 2), -1);
    g_now += 1;
    EXPECT_EQ(Send(kPageRefreshAnswerType, 4, 2), 0);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.BodyByte(1), 4);
    EXPECT_EQ(queue->GetSlotState(), CSendQueue::SLOT_FREE);
    EXPECT_EQ(queue->GetOutstanding(), 1);
    // Its answer comes: the next forced poll goes out at once.
    queue->OnAnswer(kPageRefreshAnswerType);
    EXPECT_EQ(Send(40, 5, 2), 0);
    queue->OnAnswer(40);

    // Eight direct requests of which only the last is answered: the seven lost ones are counted until
    // nothing has gone out or come in for the deadline, then the count starts again.
    for (int i = 0; i < CSendQueue::kMaxOutstanding; ++i) ASSERT_EQ(Send(120, static_cast<uint8_t>(10 + i)), 0);
    EXPECT_EQ(Send(120, 20), -1);
    g_now += 1000;
    queue->OnAnswer(120);
    EXPECT_EQ(queue->GetOutstanding(), 7);
    ASSERT_EQ(Send(120, 21), 0);
    EXPECT_EQ(Send(120, 22), -1);
    g_now += CSendQueue::kSilentLinkMs - 1;
    EXPECT_EQ(queue->RoomForRequests(), 0);
    EXPECT_EQ(Send(120, 23), -1);
    g_now += 1;
    EXPECT_EQ(queue->RoomForRequests(), CSendQueue::kMaxOutstanding);
    EXPECT_EQ(Send(120, 24), 0);
    EXPECT_EQ(queue->GetOutstanding(), 1);
    EXPECT_EQ(sender.BodyByte(sender.sent.size() - 1), 24);
}

// The GUI thread sends while the receive thread reports answers and the request thread drains the
// queue: the count of requests in flight stays within its bounds and nothing deadlocks.
TEST_F(SendQueue, ThreadsShareTheBookkeeping)
{
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        while (!stop) queue->OnAnswer(150);
    });
    std::thread requester([&] {
        while (!stop) {
            queue->SendNext();
            queue->OnAnswer(300);
        }
    });
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        accepted += Send(i % 3 ? 150 : 300, 1) == 0;
        const int outstanding = queue->GetOutstanding();
        ASSERT_GE(outstanding, 0);
        ASSERT_LE(outstanding, CSendQueue::kMaxOutstanding);
    }
    stop = true;
    receiver.join();
    requester.join();
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(counters.sent.load(), static_cast<uint32_t>(accepted) * 4);
}
