// Host answers reach the sinks registered under the window id their request id carries: only those that
// take the answer's host, in the order they registered, and never a sink whose window went meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/logic/answer_sinks.h"
#include "net/logic/request_id.h"

namespace {

HostAnswer AnswerFor(int windowId, int kind = kQuoteHost)
{
    uint16_t counter = 0;
    HostAnswer answer;
    answer.kind = kind;
    answer.header.requestId = MakeRequestId(&counter, static_cast<uint16_t>(windowId));
    answer.header.answerType = 42;
    return answer;
}

}  // namespace

TEST(AnswerSinks, AnAnswerGoesToTheSinksOfItsOwnerThatTakeItsHost)
{
    CAnswerSinks sinks;
    std::vector<std::string> got;
    auto record = [&got](const char* name) {
        return [&got, name](const HostAnswer& answer) {
            got.push_back(std::string(name) + "/" + std::to_string(answer.kind));
        };
    };
    auto frame = sinks.Add(0, CAnswerSinks::kAllHosts, record("frame"));
    auto library = sinks.Add(7, CAnswerSinks::kQuoteHostOnly, record("library"));
    auto first = sinks.Add(2, CAnswerSinks::kAllHosts, record("first"));
    auto second = sinks.Add(2, CAnswerSinks::kAllHosts, record("second"));

    struct Case {
        int owner;
        int kind;
        int called;
        std::vector<std::string> got;
    } cases[] = {
        {0, kQuoteHost, 1, {"frame/0"}},
        {0, kExtMarketHost, 1, {"frame/1"}},
        {7, kQuoteHost, 1, {"library/0"}},
        {7, kExtMarketHost, 0, {}},
        {2, kExtMarketHost, 2, {"first/1", "second/1"}},
        {9, kQuoteHost, 0, {}},  // nobody registered: dropped
    };
    for (const Case& c : cases) {
        got.clear();
        EXPECT_EQ(sinks.Deliver(AnswerFor(c.owner, c.kind)), c.called) << c.owner << "/" << c.kind;
        EXPECT_EQ(got, c.got) << c.owner << "/" << c.kind;
    }
    HostAnswer odd = AnswerFor(0);
    odd.kind = 2;
    EXPECT_EQ(sinks.Deliver(odd), 0);
}

TEST(AnswerSinks, AWindowThatGoesTakesNoMoreAnswers)
{
    CAnswerSinks sinks;
    int firstCalls = 0;
    int secondCalls = 0;
    int lateCalls = 0;
    CAnswerSinks::Registration second;
    CAnswerSinks::Registration late;
    // The first view closes the second while it handles its answer, and opens another.
    auto first = sinks.Add(2, CAnswerSinks::kAllHosts, [&](const HostAnswer&) {
        ++firstCalls;
        second.Remove();
        if (!late.Active()) late = sinks.Add(2, CAnswerSinks::kAllHosts, [&](const HostAnswer&) { ++lateCalls; });
    });
    second = sinks.Add(2, CAnswerSinks::kAllHosts, [&](const HostAnswer&) { ++secondCalls; });
    EXPECT_EQ(sinks.Deliver(AnswerFor(2)), 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(lateCalls, 0);  // registered during the delivery: from the next answer on
    EXPECT_EQ(sinks.Deliver(AnswerFor(2)), 2);
    EXPECT_EQ(lateCalls, 1);
    EXPECT_EQ(firstCalls, 2);

    // A registration ends with its owner, moves with it, and ends once.
    EXPECT_EQ(sinks.Count(2), 2);
    {
        CAnswerSinks::Registration moved = std::move(late);
        EXPECT_FALSE(late.Active());
        EXPECT_TRUE(moved.Active());
    }
    EXPECT_EQ(sinks.Count(2), 1);
    first = CAnswerSinks::Registration();
    EXPECT_EQ(sinks.Count(2), 0);
    EXPECT_EQ(sinks.Deliver(AnswerFor(2)), 0);
}

TEST(AnswerSinks, ARegistrationMayOutliveTheSinks)
{
    CAnswerSinks::Registration kept;
    {
        auto sinks = std::make_unique<CAnswerSinks>();
        kept = sinks->Add(0, CAnswerSinks::kAllHosts, [](const HostAnswer&) {});
        EXPECT_TRUE(kept.Active());
    }
    EXPECT_FALSE(kept.Active());
    kept.Remove();
}
