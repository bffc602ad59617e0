// The stand-in host's market as a user sees it in the quote table: a clock that moves on by itself, and
// columns that each mean their own thing (rise speed, order book, volume ratio, last trade's change)
// and differ from stock to stock.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <set>
#include <vector>

#include "core/stock_class.h"
#include "tools/quote_host/quote_host.h"
#include "tests/harness/pump_until.h"

namespace {

TEST(StandInClock, LiveMinuteFollowsTheClockOrReplaysTheDay)
{
    struct Case {
        bool followsLocal;
        int localMinute, startElapsed, pace;
        uint64_t runMs;
        int minute;
    } const cases[] = {
        {true, 645, 1, 1, 999999, 645},          // during the session: the local clock, lunch included
        {true, 700, 1, 1, 0, 700},
        {false, 1000, 1, 1, 0, 571},             // after the close: the replay's first minute
        {false, 1000, 1, 1, 59999, 571},
        {false, 1000, 1, 1, 60000, 572},
        {false, 1000, 1, 20, 3000, 572},         // a faster pace
        {false, 1000, 1, 20, 2999, 571},
        {false, 1000, 1, 1, 119 * 60000ull, 690},  // the morning's last minute, then the afternoon's first
        {false, 1000, 1, 1, 120 * 60000ull, 781},
        {false, 1000, 1, 1, 400 * 60000ull, 900},  // through the day: it stands at the close
        {false, 1000, 1, 0, 400 * 60000ull, 571},  // pace 0 stands still
    };
    for (const Case& c : cases)
        EXPECT_EQ(quotehost::LiveMarketMinute(c.followsLocal, c.localMinute, c.startElapsed, c.pace, c.runMs), c.minute)
            << c.localMinute << " " << c.pace << " " << c.runMs;
    for (int elapsed : {0, 1, 60, 119, 120, 121, 200, 239, 240})
        EXPECT_EQ(quotehost::ElapsedMinutes([&] {
                      quotehost::Switches s;
                      s.marketMinute = quotehost::MinuteOfElapsed(elapsed);
                      return s;
                  }()),
                  elapsed);
}

TEST(StandInClock, TheHostsClockMovesOnByItself)
{
    quotehost::CQuoteHost host;
    quotehost::Switches switches;
    switches.livePace = 6000;   // a hundred trading minutes a second
    host.SetSwitches(switches);
    const int first = host.GetSwitches().marketMinute;
    EXPECT_LT(first, 900);
    PumpUntil([&] { return host.GetSwitches().marketMinute != first; }, 20000);
    const quotehost::Switches later = host.GetSwitches();
    EXPECT_GT(later.marketMinute, first);
    EXPECT_EQ(later.hostTime / 100, later.marketMinute / 60 * 100 + later.marketMinute % 60);
}

// Every stock of the fixture at 10:30: what its row in the quote table is made of.
struct Row {
    double change, riseSpeed, bidShare, volumeRatio, lastTradeChange;
};

std::vector<Row> RowsAt(quotehost::CQuoteHost& host, int elapsed)
{
    std::vector<Row> rows;
    for (int m = 0; m < 2; ++m) {
        for (const STOCKRECORD& s : host.Market().market[m].stocks) {
            if (IsIndexCode(s.code, m))
                continue;
            quotehost::StockDay day;
            if (!quotehost::BuildStockDay(host, m, s.code, &day))
                continue;
            const PageQuoteEntry page = quotehost::PageEntryAfter(day, elapsed);
            const QUOTERECORD& q = page.quote;
            double bids = 0, asks = 0;
            for (int k = 0; k < 5; ++k) {
                bids += q.bidVolume[k];
                asks += q.askVolume[k];
            }
            const int32_t reference = quotehost::ReferenceVolume(s);
            rows.push_back({(q.last - q.prevClose) / q.prevClose * 100, page.hundredths, bids / (bids + asks),
                            reference > 0 ? q.volume / static_cast<double>(elapsed) / reference : -1, q.value52});
        }
    }
    return rows;
}

TEST(StandInMarket, EveryColumnHasAMeaningOfItsOwn)
{
    quotehost::CQuoteHost host;
    const std::vector<Row> rows = RowsAt(host, 60);
    ASSERT_GT(rows.size(), 100u);
    int speedIsChange = 0, lastTradeMoves = 0, plausibleRatio = 0;
    std::set<long> bookShapes;
    for (const Row& r : rows) {
        speedIsChange += std::fabs(r.riseSpeed - std::round(r.change * 100) / 100) < 0.005;
        lastTradeMoves += std::fabs(r.lastTradeChange) > 0.0005;
        plausibleRatio += r.volumeRatio > 0.2 && r.volumeRatio < 5;
        bookShapes.insert(std::lround(r.bidShare * 1000));
        EXPECT_GT(r.bidShare, 0.0);
        EXPECT_LT(r.bidShare, 1.0);
    }
    const int n = static_cast<int>(rows.size());
    EXPECT_LT(speedIsChange, n / 10) << "the rise speed is the day's change";
    EXPECT_GT(lastTradeMoves, n / 2) << "the last trade's change is mostly 0";
    EXPECT_GT(plausibleRatio, n * 9 / 10) << "the volume ratio is far from its reference";
    EXPECT_GT(static_cast<int>(bookShapes.size()), n / 3) << "every stock has the same order book";

    // The same stock's book changes over the day.
    const std::vector<Row> later = RowsAt(host, 61);
    int sameBook = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        sameBook += rows[i].bidShare == later[i].bidShare;
    EXPECT_LT(sameBook, n / 10);
}

// The indexes that carry the market figures carry them in the host's quotes at every minute, summed over
// the host's own quotes of the same minute; the indexes added to the small market come after each
// exchange's list.
TEST(StandInMarket, IndexQuotesCarryTheMarketFiguresOfTheirMinute)
{
    quotehost::CQuoteHost host;
    const std::vector<std::string> tails[2] = {{"399002", "399003", "399300"}, {"999997"}};
    for (int m = 0; m < 2; ++m) {
        const std::vector<STOCKRECORD>& stocks = host.Market().market[m].stocks;
        ASSERT_GT(stocks.size(), 5u);
        for (size_t i = 0; i < tails[m].size(); ++i)
            EXPECT_EQ(stocks[stocks.size() - tails[m].size() + i].code, tails[m][i]) << m;
    }
    const char* const indexes[2][3] = {{"399001", "399002", "399003"}, {"999999", "999998", "999997"}};
    for (int elapsed : {0, 1, 60, 239, 240}) {
        for (int m = 0; m < 2; ++m) {
            SCOPED_TRACE(std::to_string(elapsed) + " minutes, market " + std::to_string(m));
            int rising = 0, falling = 0;
            double total = 0, aShares = 0;
            for (const STOCKRECORD& s : host.Market().market[m].stocks) {
                quotehost::StockDay day;
                if (IsIndexCode(s.code, m) || !quotehost::BuildStockDay(host, m, s.code, &day))
                    continue;
                const QUOTERECORD q = quotehost::QuoteAfter(day, elapsed);
                rising += q.last > q.prevClose + 0.0001f;
                falling += q.last < q.prevClose - 0.0001f;
                total += q.amount;
                const bool a = std::strncmp(s.code, m == 0 ? "00" : "60", 2) == 0;
                aShares += a ? q.amount : 0;
            }
            QUOTERECORD quotes[3];
            for (int k = 0; k < 3; ++k) {
                quotehost::StockDay day;
                ASSERT_TRUE(quotehost::BuildStockDay(host, m, indexes[m][k], &day)) << indexes[m][k];
                quotes[k] = quotehost::QuoteAfter(day, elapsed);
            }
            const QUOTERECORD& c = quotes[0];
            EXPECT_EQ(+c.bidVolume[0], rising);
            EXPECT_EQ(+c.askVolume[0], falling);
            const double classes = static_cast<double>(c.bidPrice[0]) + c.bidPrice[1] + c.bidPrice[2] + c.askPrice[0] +
                                   c.askPrice[1] + quotes[1].amount + quotes[2].amount;
            EXPECT_NEAR(classes, total, total * 1e-6 + 1);
            EXPECT_NEAR(+quotes[1].amount, aShares, aShares * 1e-6 + 1);
            if (elapsed > 0) {
                EXPECT_GT(rising + falling, 0);
                EXPECT_GT(+quotes[1].amount, 0.0f);
            }
            // The index's own price walk is kept: its last price is not a figure.
            EXPECT_GT(+c.last, 100.0f);
        }
    }
}

// The volumes of a whole day, a quote's lots times its shares a lot, stay within the quote file's 32 bits.
TEST(StandInMarket, ADaysVolumeFitsTheQuoteRecord)
{
    fixture::Options options;
    options.full = true;
    quotehost::CQuoteHost host(options);
    for (int m = 0; m < 2; ++m) {
        for (const STOCKRECORD& s : host.Market().market[m].stocks) {
            quotehost::StockDay day;
            ASSERT_TRUE(quotehost::BuildStockDay(host, m, s.code, &day));
            const QUOTERECORD q = quotehost::QuoteAfter(day, 240);
            EXPECT_LT(static_cast<double>(q.volume) * (s.unit > 0 ? s.unit : 100), 4294967295.0) << s.code;
        }
    }
}

}  // namespace
