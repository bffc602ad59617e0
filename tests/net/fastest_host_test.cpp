// The speed probe against stand-in hosts on the loopback and the choice of the fastest host.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "net/fastest_host.h"
#include "tests/net/loopback_util.h"
#include "tools/quote_host/quote_host.h"

namespace {

using quotehost::CQuoteHost;

ProxySettings NoProxy()
{
    ProxySettings proxy;
    std::memset(&proxy, 0, sizeof proxy);
    return proxy;
}

TEST(ChooseFastestHost, TimeFirstThenLoad)
{
    struct Case {
        const char* name;
        std::vector<ProbeResult> results;
        std::vector<bool> finished;
        int chosen;
    } cases[] = {
        {"none finished", {{10, 100, 50}}, {false}, -1},
        {"a faster host later in the list", {{10, 100, 100}, {90, 100, 50}}, {true, true}, 1},
        {"slower by 30 ms is not close enough", {{90, 100, 100}, {10, 100, 130}}, {true, true}, 0},
        {"within 20 ms and lighter", {{90, 100, 100}, {10, 100, 115}}, {true, true}, 1},
        {"within 20 ms but heavier", {{10, 100, 100}, {90, 100, 115}}, {true, true}, 0},
        {"load 8,001 is not believed", {{8001, 10000, 10}, {5, 100, 300}}, {true, true}, 1},
        {"the preset -1 marks an unfinished probe", {{-1, 100, 10}, {5, 100, 300}}, {true, true}, 1},
        {"no capacity: chosen by time, never by load", {{10, 0, 100}, {10, 100, 110}}, {true, true}, 1},
        {"no capacity alone is still a host", {{10, 0, 100}}, {true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool finished[kMaxHosts] = {};
        for (size_t i = 0; i < c.finished.size(); ++i) finished[i] = c.finished[i];
        EXPECT_EQ(ChooseFastestHost(c.results.data(), finished, static_cast<int>(c.results.size())), c.chosen);
    }
    EXPECT_EQ(ProbeLoad(ProbeResult{5, 0, 0}), 99999999);
    EXPECT_EQ(ProbeLoad(ProbeResult{8000, 1, 0}), 8000000);
}

class Probe : public testing::Test {
protected:
    void SetUp() override { std::memset(&hosts, 0, sizeof hosts); }

    // A host given `after` holds each probe answer until the probe of that round has been answered by `after`
    // and has closed its link (so the search has measured it), and only then waits its own delay. A stall of
    // the machine can make every answer late at once; it cannot bring this one within the delay of the other.
    std::unique_ptr<CQuoteHost> StartHost(DWORD delayMs, int32_t load = 100, int32_t capacity = 1000,
                                          const CQuoteHost* after = nullptr)
    {
        auto host = StartUnlisted(delayMs, load, capacity, after);
        AddHost(&hosts, "127.0.0.1", host->Port());
        return host;
    }
    std::unique_ptr<CQuoteHost> StartUnlisted(DWORD delayMs, int32_t load, int32_t capacity, const CQuoteHost* after)
    {
        auto host = std::make_unique<CQuoteHost>();
        quotehost::Switches switches;
        switches.delayMs = delayMs;
        switches.loadCount = load;
        switches.capacity = capacity;
        host->SetSwitches(switches);
        if (after)
            host->SetHandler(kProbeRequestCode, [after](CQuoteHost& self, const quotehost::Request& request,
                                                        std::vector<uint8_t>* body) {
                const DWORD start = GetTickCount();
                while (!(after->ConnectionCount() >= request.number && after->OpenConnections() == 0) &&
                       GetTickCount() - start < ScaledDeadline(30000))
                    Sleep(5);
                const quotehost::Switches own = self.GetSwitches();
                body->assign(kProbeAnswerBytes, 0);
                std::memcpy(body->data(), &own.loadCount, 4);
                std::memcpy(body->data() + 4, &own.capacity, 4);
                return true;
            });
        EXPECT_TRUE(host->Start());
        return host;
    }

    WinsockScope winsock;
    HostTable hosts;
    const ProxySettings proxy = NoProxy();
};

TEST_F(Probe, ReadsLoadCapacityAndTime)
{
    auto host = StartHost(80, 321, 4000);
    ProbeResult result = {-1, 0, 0};
    ASSERT_EQ(ProbeHost("127.0.0.1", host->Port(), proxy, &result, 0), 1);
    EXPECT_EQ(result.loadCount, 321);
    EXPECT_EQ(result.capacity, 4000);
    EXPECT_GE(result.elapsedMs, 70);
    EXPECT_EQ(ProbeStatusText(), "处理成功!");
    EXPECT_EQ(host->SeenCodes(), std::vector<uint16_t>{kProbeRequestCode});

    EXPECT_EQ(ProbeHost("127.0.0.1", host->Port(), proxy, &result, 50), 0);

    // An answer one byte short is not a probe answer.
    host->SetHandler(kProbeRequestCode, [](CQuoteHost&, const quotehost::Request&, std::vector<uint8_t>* body) {
        body->assign(426, 0);
        return true;
    });
    EXPECT_EQ(ProbeHost("127.0.0.1", host->Port(), proxy, &result, 0), 0);
    EXPECT_EQ(ProbeStatusText(), "接收数据失败!");
}

TEST_F(Probe, TheFastestOfFourDelayedHostsIsChosen)
{
    // Host 1 is the fast one; the others answer only after it, by their delays.
    auto fast = StartUnlisted(40, 100, 1000, nullptr);
    auto first = StartHost(1200, 100, 1000, fast.get());
    AddHost(&hosts, "127.0.0.1", fast->Port());
    std::vector<std::unique_ptr<CQuoteHost>> running;
    for (DWORD delay : {800u, 8000u}) running.push_back(StartHost(delay, 100, 1000, fast.get()));
    EXPECT_EQ(FindFastestHost(hosts, NoProxy()), 1);
    // Two of four probes ending are enough: the slowest host is not waited for (its result is still unread).
    EXPECT_EQ(ProbeResults[1].loadCount, 100);
    EXPECT_EQ(ProbeResults[3].loadCount, -1);

    // The process-wide list and settings give the same answer.
    const HostTable savedHosts = QuoteHostTable;
    QuoteHostTable = hosts;
    EXPECT_EQ(FindFastestHost(QuoteHostTable, proxy), 1);
    QuoteHostTable = savedHosts;
}

TEST_F(Probe, UnbelievableLoadsAndDeadHostsAreSkipped)
{
    auto overloaded = StartHost(10, 8001);
    auto empty = StartHost(10, 5, 0);                     // reports no capacity
    auto fine = StartHost(1000, 400, 1000, empty.get());  // answers after the others, by its delay
    // Host 1 is fastest among the valid ones (the overloaded one is invalid) despite its missing
    // capacity; nothing divides by it.
    EXPECT_EQ(FindFastestHost(hosts, NoProxy()), 1);
    EXPECT_EQ(FindFastestHost(HostTable{}, NoProxy()), -1);
}

}  // namespace
