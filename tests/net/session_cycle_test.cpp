// Damaged host answers through the step that stores them, the close that writes the market back and
// the next start. Answers made from real ones by a fixed seed of mutations (bytes changed, fields set
// to the ends of their range) are parsed and stored into a session built from the fixture; the session
// is closed, and the next one must load, keep sessions that make a trading day and read the touched
// stock's bars in date order with real dates.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codec_fakes.h"
#include "core/bar_files.h"
#include "core/logic/host_checks.h"
#include "core/market_session.h"
#include "core/sessions.h"
#include "core/stock_table.h"
#include "net/logic/quote_codec.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_shell_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& b, size_t at, const void* data, size_t n)
{
    if (b.size() < at + n) b.resize(at + n, 0);
    std::memcpy(b.data() + at, data, n);
}

template <typename T>
void Put(Bytes& b, size_t at, T value)
{
    Put(b, at, &value, sizeof value);
}

Bytes ServerInfo(int date)
{
    Bytes a(189, 0);
    Put<uint16_t>(a, 1, static_cast<uint16_t>(date / 10000));
    Put<uint8_t>(a, 3, static_cast<uint8_t>(date % 100));
    Put<uint8_t>(a, 4, static_cast<uint8_t>(date / 100 % 100));
    Put<uint8_t>(a, 6, 10);
    const uint16_t sessions[6] = {570, 690, 780, 900, 900, 900};
    for (int k = 0; k < 6; ++k) {
        Put(a, 9 + 2 * static_cast<size_t>(k), sessions[k]);
        Put(a, 25 + 2 * static_cast<size_t>(k), sessions[k]);
    }
    Put<int32_t>(a, 42, date);
    Put<int32_t>(a, 50, date);
    Put<uint8_t>(a, 64, 1);
    return a;
}

Bytes BarHistory(int firstDate, int count)
{
    Bytes a;
    Put<uint16_t>(a, 0, PERIOD_DAY);
    Put<uint32_t>(a, 2, static_cast<uint32_t>(count * 32));
    for (int i = 0; i < count; ++i) {
        BARRECORD bar = {};
        bar.date = firstDate + i;
        const uint32_t prices[4] = {1000, 1010, 990, 1005};
        std::memcpy(&bar.open, prices, sizeof prices);
        bar.amount = 1.0e6f;
        bar.volume = 1000;
        Put(a, a.size(), &bar, sizeof bar);
    }
    return a;
}

Bytes Quote(const STOCKRECORD& stock)
{
    QUOTERECORD q = {};
    q.prevClose = 10;
    q.open = 10.1f;
    q.high = 10.5f;
    q.low = 9.9f;
    q.last = 10.2f;
    q.volume = 1234;
    q.amount = 1.2e6f;
    Bytes a(512, 0);
    CWireWriter out(a.data(), a.size());
    PackQuote(out, stock.market, stock.code, q, true, false);
    a.resize(out.Length());
    return a;
}

// One damage to a real answer: bytes changed, or a 16- or 32-bit field set to an end of its range
// or to a value of the kind that broke the client before.
Bytes Mutate(Bytes b, std::mt19937& random)
{
    if (b.empty()) return b;
    static const int32_t kValues[] = {
        0, -1, 1, 0x7FFFFFFF, -0x7FFFFFFF - 1, 50000000, 20214751, 20187440, 65085, -648, 0x40000000, 1440, 1441};
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
        const size_t at = random() % b.size();
        switch (random() % 3) {
        case 0: b[at] = static_cast<uint8_t>(random()); break;
        case 1: {
            const int32_t v = kValues[random() % (sizeof kValues / sizeof kValues[0])];
            std::memcpy(b.data() + at, &v, std::min<size_t>(4, b.size() - at));
            break;
        }
        default: {
            const uint16_t v = static_cast<uint16_t>(kValues[random() % (sizeof kValues / sizeof kValues[0])]);
            std::memcpy(b.data() + at, &v, std::min<size_t>(2, b.size() - at));
            break;
        }
        }
    }
    return b;
}

TEST(SessionCycle, DamagedAnswersStoredIntoASessionLeaveANextStartThatLoads)
{
    CodecStateGuard state{"cycle"};
    ASSERT_FALSE(state.folder.empty());
    ASSERT_TRUE(fixture::WriteMarketFixture(state.folder, fixture::Options()));
    std::snprintf(LiveState().userFolder, sizeof LiveState().userFolder, "%s",
                  fixture::UserFolderOf(state.folder).c_str());
    const auto keepStockData = KeepValue(g_StockData);
    MessageRecorder messages;
    FakeHostLink link;
    FakeCodecShell shell;
    std::mt19937 random(20240607);

    constexpr int kRounds = 24;
    constexpr int kAnswersPerRound = 12;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        LiveState().todayDate = 20240607;
        // What the damaged answers leave in the run's state goes on to the next start.
        AppState carried = LiveState();
        {
            CMarketSession session(TheTestShell);
            session.State() = carried;
            ASSERT_EQ(session.Load(false), 1);
            CHostCodec codec{link, shell};
            ASSERT_EQ(codec.Init(), 1);
            STOCKRECORD* stock = session.StockData().GetStockByIndex(6);
            ASSERT_NE(stock, nullptr);
            for (int k = 0; k < kAnswersPerRound; ++k) {
                QUOTERECORD quote = {};
                switch (random() % 3) {
                case 0:
                    link.SetAnswer(Mutate(ServerInfo(20240607), random));
                    codec.ParseServerInfo(link.Answer(), nullptr, nullptr, nullptr, nullptr, nullptr);
                    break;
                case 1:
                    link.SetAnswer(Mutate(BarHistory(20240501 + static_cast<int>(random() % 20), 6), random));
                    codec.SaveBarHistory(link.Answer(), stock);
                    break;
                default:
                    link.SetAnswer(Mutate(Quote(*stock), random));
                    codec.ParseQuote(link.Answer(), stock, &quote, nullptr);
                    break;
                }
            }
            carried = session.State();
        }
        // The next start.
        CMarketSession next(TheTestShell);
        next.State() = carried;
        ASSERT_EQ(next.Load(false), 1) << messages.Last();
        for (int market = 0; market < 2; ++market) {
            SessionTable table;
            GetSessionTable(market, &table);
            EXPECT_TRUE(ValidSessionTable(table)) << market;
        }
        EXPECT_TRUE(ValidDataDate(LiveState().todayDate)) << LiveState().todayDate;
        STOCKRECORD* stock = next.StockData().GetStockByIndex(6);
        ASSERT_NE(stock, nullptr);
        std::vector<BARRECORD> bars(400);
        const int n = next.StockData().ReadBars(stock, bars.data(), 400, PERIOD_DAY, nullptr, nullptr, 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(ValidDataDate(bars[static_cast<size_t>(i)].date)) << i;
            if (i > 0) {
                EXPECT_GT(bars[static_cast<size_t>(i)].date, bars[static_cast<size_t>(i) - 1].date) << i;
            }
        }
        BARRECORD weeks[60];
        EXPECT_GE(next.StockData().ReadBars(stock, weeks, 60, PERIOD_WEEK, nullptr, nullptr, 0), 0);
    }
}

}  // namespace
