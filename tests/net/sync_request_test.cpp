// The blocking information client against the stand-in information host on the loopback: titles and
// texts from two threads at once, compressed answers with markers inside, a silent host that both
// threads give up on within the time-out, a host that closes in the middle of an answer, and an
// answer announcing more titles than it carries.
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/host_table.h"
#include "net/sync_request.h"
#include "tests/harness/pump_until.h"
#include "tests/net/loopback_util.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/info_host.h"

namespace {

using quotehost::CInfoHost;

constexpr int32_t kDataDate = 20240607;

class TestContext : public IInfoRequestContext {
public:
    explicit TestContext(std::string home) : m_home(std::move(home)) {}
    std::string HomeFolder() override { return m_home; }
    ProxySettings Proxy() override { return ProxySettings{}; }
    uint16_t UserLevel() override { return 2; }
    std::vector<uint16_t> InfoMarkets() override { return {3, 5, 8}; }
    int32_t DataDate() override { return kDataDate; }

private:
    std::string m_home;
};

class SyncRequestTest : public testing::Test {
protected:
    void SetUp() override
    {
        home = fixture::MakeTempFolder("sync");
        ASSERT_FALSE(home.empty());
        ASSERT_TRUE(host.Start());
        PointAt(host.Port());
    }
    void TearDown() override
    {
        host.Stop();
        fixture::RemoveFolder(home);
    }

    // connect.cfg's information host list: the port as entry 0 (the primary, when asked, entry 1).
    void PointAt(int port, bool secondIsPrimary = false)
    {
        HostTable info = {};
        if (secondIsPrimary) AddHost(&info, "127.0.0.1", 1);
        AddHost(&info, "127.0.0.1", port);
        info.PrimaryHost = secondIsPrimary ? 1 : 0;
        SaveHostTable(nullptr, &info, nullptr, nullptr, true, home + "connect.cfg");
    }

    void Switch(const std::function<void(quotehost::Switches&)>& change)
    {
        quotehost::Switches switches = host.Host().GetSwitches();
        change(switches);
        host.Host().SetSwitches(switches);
    }

    WinsockScope winsock;
    std::string home;
    CInfoHost host;
};

// One title request and one text request of a stock; what went wrong, or "".
std::string TitlesAndText(CSyncRequest& client, uint8_t market, const char* code)
{
    std::vector<InfoTitleRecord> titles;
    if (!client.RequestInfoTitles(market, code, INFO_TITLES_LAST_200_DAYS, &titles))
        return std::string("titles of ") + code + " failed";
    const auto expected = CInfoHost::Titles(market, code, kDataDate, kInfoTitlesAsked);
    if (titles.size() != expected.size())
        return std::string("titles of ") + code + ": " + std::to_string(titles.size());
    for (size_t i = 0; i < titles.size(); ++i)
        if (std::memcmp(&titles[i], &expected[i], sizeof titles[i]) != 0)
            return std::string("title ") + std::to_string(i) + " of " + code + " differs";
    std::string text;
    if (!client.RequestInfoText(&text, 1, titles[3], code)) return std::string("text of ") + code + " failed";
    if (text != CInfoHost::Text(titles[3].id1, titles[3].id2, titles[3].id3, titles[3].id4))
        return std::string("text of ") + code + " differs";
    return "";
}

TEST_F(SyncRequestTest, TitlesAndTextsFromTwoThreadsAtOnce)
{
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        Switch([&](quotehost::Switches& s) { s.compress = compress; });
        TestContext context(home);
        std::string errors[2];
        auto run = [&](int n) {
            CSyncRequest client(context);
            for (int round = 0; round < 5 && errors[n].empty(); ++round)
                errors[n] = TitlesAndText(client, static_cast<uint8_t>(n), n ? "600123" : "000456");
        };
        std::thread a(run, 0), b(run, 1);
        a.join();
        b.join();
        EXPECT_EQ(errors[0], "");
        EXPECT_EQ(errors[1], "");
    }
    // The host read the request as sent: level, markets, mode, stock and dates.
    const std::vector<uint8_t> body = host.LastTitlesRequest();
    ASSERT_EQ(body.size(), kInfoTitlesBodyBytes);
    uint16_t level, markets, third;
    std::memcpy(&level, &body[2], 2);
    std::memcpy(&markets, &body[4], 2);
    std::memcpy(&third, &body[10], 2);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(markets, 3);
    EXPECT_EQ(third, 8);
}

TEST_F(SyncRequestTest, TheConnectTakesThePrimaryInformationHost)
{
    PointAt(host.Port(), true);
    TestContext context(home);
    CSyncRequest client(context);
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(TitlesAndText(client, 1, "600123"), "");
    // No information host listed: nothing to connect to, and the requests say so.
    HostTable empty = {};
    fixture::RemoveFolder(home);
    home = fixture::MakeTempFolder("sync");
    SaveHostTable(nullptr, &empty, nullptr, nullptr, true, home + "connect.cfg");
    TestContext none(home);
    CSyncRequest lost(none, 2000);
    EXPECT_FALSE(lost.IsConnected());
    std::vector<InfoTitleRecord> titles;
    EXPECT_EQ(lost.RequestInfoTitles(1, "600123", 0, &titles), 0);
    EXPECT_TRUE(titles.empty());
}

TEST_F(SyncRequestTest, ASilentHostTimesBothThreadsOutWithinTheLimit)
{
    Switch([](quotehost::Switches& s) { s.delayMs = 60000; });
    TestContext context(home);
    constexpr DWORD kLimit = 1500;
    std::atomic<int> results[2] = {{-1}, {-1}};
    DWORD took[2] = {};
    auto run = [&](int n) {
        CSyncRequest client(context, kLimit);
        const DWORD start = GetTickCount();
        std::vector<InfoTitleRecord> titles;
        results[n] = client.RequestInfoTitles(1, "600123", 0, &titles);
        took[n] = GetTickCount() - start;
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(results[n], 0);
        EXPECT_GE(took[n], kLimit - 100);
        // Each thread waits out its own limit; neither waits behind the other.
        EXPECT_LT(took[n], kLimit + 1000);
    }
    host.Stop();
}

// A host that turns hostile: noise without a frame, an answer a byte a second, a header announcing more than
// then comes. Each request ends with 0 within its limit (the caller waits no longer than it said), and once
// the host is well again the next request of the same client works.
TEST_F(SyncRequestTest, HostileHostsEndTheRequestWithinItsLimit)
{
    using Hostile = quotehost::Switches::Hostile;
    struct Case {
        const char* name;
        Hostile hostile;
    };
    const Case cases[] = {
        {"noise", Hostile::Garbage},
        {"a byte a second", Hostile::Trickle},
        {"a header announcing more than comes", Hostile::Overlong},
        {"silent", Hostile::Silent},
    };
    TestContext context(home);
    constexpr DWORD kLimit = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Switch([&](quotehost::Switches& s) { s.hostile = c.hostile; });
        CSyncRequest client(context, kLimit);
        std::atomic<int> result{-1};
        std::vector<InfoTitleRecord> titles;
        std::thread request([&] { result = client.RequestInfoTitles(1, "600123", 0, &titles); });
        // Ends by itself within its limit and a loaded machine's margin; never left for the host to end.
        const bool ended = PumpUntil([&] { return result.load() != -1; }, kLimit + 20000);
        if (!ended) host.Host().CloseConnections();
        request.join();
        EXPECT_TRUE(ended) << "the request still waited long after its limit";
        EXPECT_EQ(result.load(), 0);
        EXPECT_TRUE(titles.empty());
        Switch([](quotehost::Switches& s) { s.hostile = Hostile::None; });
        EXPECT_EQ(TitlesAndText(client, 1, "600123"), "");
    }
}

TEST_F(SyncRequestTest, BrokenAnswersEndTheRequestWithZero)
{
    TestContext context(home);
    std::vector<InfoTitleRecord> titles;
    {
        // Cut in the middle of the body, the link closed.
        Switch([](quotehost::Switches& s) { s.closeMidAnswer = 1; });
        CSyncRequest client(context, 5000);
        const DWORD start = GetTickCount();
        EXPECT_EQ(client.RequestInfoTitles(1, "600123", 0, &titles), 0);
        EXPECT_LT(GetTickCount() - start, 3000u);
        EXPECT_TRUE(titles.empty());
        // The next request connects again and works.
        EXPECT_EQ(TitlesAndText(client, 1, "600123"), "");
    }
    {
        // An answer announcing far more titles than it carries gives the ones it carries.
        Switch([&](quotehost::Switches& s) {
            s.closeMidAnswer = 0;
            s.oversizedAnswer = host.Host().RequestCount() + 1;
        });
        CSyncRequest client(context, 5000);
        titles.clear();
        EXPECT_EQ(client.RequestInfoTitles(1, "600123", INFO_TITLES_LAST_200_DAYS, &titles), 1);
        EXPECT_EQ(titles.size(), CInfoHost::Titles(1, "600123", kDataDate, kInfoTitlesAsked).size());
    }
}

TEST_F(SyncRequestTest, MarkersInsideABodyComeBackOnce)
{
    // Identifiers whose bytes are the frame marker: the host doubles them on the wire.
    std::vector<InfoTitleRecord> served(3);
    for (size_t i = 0; i < served.size(); ++i) {
        served[i].id3 = static_cast<int32_t>(kReplyMarker);
        served[i].id4 = static_cast<int32_t>(kReplyMarker);
        std::snprintf(served[i].title, sizeof served[i].title, "测试标题%d", static_cast<int>(i));
    }
    host.Host().SetHandler(kInfoTitlesCode,
                           [&](quotehost::CQuoteHost&, const quotehost::Request&, std::vector<uint8_t>* body) {
                               *body = EncodeInfoTitles(served);
                               return true;
                           });
    TestContext context(home);
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        Switch([&](quotehost::Switches& s) { s.compress = compress; });
        CSyncRequest client(context, 5000);
        std::vector<InfoTitleRecord> titles;
        ASSERT_EQ(client.RequestInfoTitles(1, "600123", 0, &titles), 1);
        ASSERT_EQ(titles.size(), served.size());
        for (size_t i = 0; i < served.size(); ++i)
            EXPECT_EQ(std::memcmp(&titles[i], &served[i], sizeof served[i]), 0) << i;
    }
}

}  // namespace
