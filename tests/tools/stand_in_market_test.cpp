// The stand-in host's market as a user sees it in the quote table: a clock that moves on by itself,
// columns that each mean their own thing (rise speed, order book, volume ratio, last trade's change)
// and differ from stock to stock, minute bars made of the minute's trades, and companies with figures of
// their own.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <set>
#include <vector>

#include "alerts/radar.h"
#include "base/wire_reader.h"
#include "core/stock_class.h"
#include "net/logic/series_codec.h"
#include "tools/quote_host/quote_host.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_shell_host.h"

namespace {

TEST(StandInClock, LiveMinuteFollowsTheClockOrReplaysTheDay)
{
    struct Case {
        bool followsLocal;
        int localMinute, startElapsed, pace;
        uint64_t runMs;
        int minute;
    } const cases[] = {
        {true, 645, 1, 1, 999999, 645},  // during the session: the local clock, lunch included
        {true, 700, 1, 1, 0, 700},
        {false, 1000, 1, 1, 0, 571},  // after the close: the replay's first minute
        {false, 1000, 1, 1, 59999, 571},
        {false, 1000, 1, 1, 60000, 572},
        {false, 1000, 1, 20, 3000, 572},  // a faster pace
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
    switches.livePace = 6000;  // a hundred trading minutes a second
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
            if (IsIndexCode(s.code, m)) continue;
            quotehost::StockDay day;
            if (!quotehost::BuildStockDay(host, m, s.code, &day)) continue;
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
    for (size_t i = 0; i < rows.size(); ++i) sameBook += rows[i].bidShare == later[i].bidShare;
    EXPECT_LT(sameBook, n / 10);
}

// The indexes that carry the market figures carry them in the host's quotes at every minute, summed over
// the host's own quotes of the same minute; the indexes added to the small market come after each
// exchange's list.
TEST(StandInMarket, IndexQuotesCarryTheMarketFiguresOfTheirMinute)
{
    quotehost::CQuoteHost host;
    const std::vector<std::string> tails[2] = {{"399002", "399003", "399300", "399100", "399107", "399108", "399901",
                                                "399902", "399310", "399311", "399312", "399313", "399314", "399315",
                                                "399316", "399317", "399318"},
                                               {"999997", "000011", "000012", "000017"}};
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
                if (IsIndexCode(s.code, m) || !quotehost::BuildStockDay(host, m, s.code, &day)) continue;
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

// The host's bars of a minute period for today's first minutes, as the client decodes them.
std::vector<BARRECORD> MinuteBars(quotehost::CQuoteHost& host, const STOCKRECORD& s, int minutes, int count)
{
    quotehost::Request request = {};
    request.code = 1324;
    request.body.assign(18, 0);
    const uint16_t fields[] = {1324, s.market};
    std::memcpy(request.body.data(), fields, sizeof fields);
    std::memcpy(request.body.data() + 4, s.code, 6);
    const uint16_t period[] = {static_cast<uint16_t>(minutes == 1 ? 7 : 8), static_cast<uint16_t>(minutes), 0,
                               static_cast<uint16_t>(count)};
    std::memcpy(request.body.data() + 10, period, sizeof period);
    std::vector<uint8_t> body;
    std::vector<BARRECORD> bars;
    if (!quotehost::AnswerBars(host, request, &body)) return bars;
    CWireReader in(body.data(), body.size());
    bars.resize(in.U16());
    bars.resize(static_cast<size_t>(UnpackBars(in, s.market, s.code, bars.data(), static_cast<int>(bars.size()))));
    return bars;
}

// Every minute bar is its minute's trades: open, highest, lowest and last tick, and their volume; the
// minutes move within themselves as the tick list shows. The quote agrees with the same trades.
TEST(StandInMarket, MinuteBarsAndTheQuoteAreTheMinutesTrades)
{
    quotehost::Switches switches;
    switches.marketMinute = quotehost::MinuteOfElapsed(60);
    quotehost::CQuoteHost host;
    host.SetSwitches(switches);
    int bars = 0, flat = 0;
    for (int m = 0; m < 2; ++m) {
        for (const STOCKRECORD& s : host.Market().market[m].stocks) {
            quotehost::StockDay day;
            ASSERT_TRUE(quotehost::BuildStockDay(host, m, s.code, &day));
            SCOPED_TRACE(s.code);
            const std::vector<TickRecord> ticks = quotehost::TicksAfter(day, 60);
            const std::vector<BARRECORD> minute = MinuteBars(host, s, 1, 60);
            ASSERT_EQ(minute.size(), 60u);
            ASSERT_EQ(ticks.size() % 60, 0u);
            const size_t perMinute = ticks.size() / 60;
            const double unit = IsIndexCode(s.code, m) ? 1 : (s.unit > 0 ? s.unit : 100);
            double high = 0, low = 1e9, volume = 0;
            for (size_t i = 0; i < minute.size(); ++i) {
                double h = 0, l = 1e9, v = 0;
                for (size_t k = 0; k < perMinute; ++k) {
                    const TickRecord& t = ticks[i * perMinute + k];
                    h = std::max(h, t.price / 1000.0);
                    l = std::min(l, t.price / 1000.0);
                    v += t.volume;
                }
                const BARRECORD& b = minute[i];
                EXPECT_NEAR(b.open, ticks[i * perMinute].price / 1000.0, 0.0006) << i;
                EXPECT_NEAR(b.close, ticks[i * perMinute + perMinute - 1].price / 1000.0, 0.0006) << i;
                EXPECT_NEAR(b.high, h, 0.0006) << i;
                EXPECT_NEAR(b.low, l, 0.0006) << i;
                EXPECT_NEAR(static_cast<double>(b.volume), v * unit, 1) << i;
                ++bars;
                flat += b.high - b.low < 0.0005f;
                high = std::max(high, h);
                low = std::min(low, l);
                volume += v;
            }
            // Five-minute bars group the same minutes.
            const std::vector<BARRECORD> five = MinuteBars(host, s, 5, 12);
            ASSERT_EQ(five.size(), 12u);
            EXPECT_NEAR(five[0].open, minute[0].open, 0.0006);
            EXPECT_NEAR(five[11].close, minute[59].close, 0.0006);

            const QUOTERECORD q = quotehost::QuoteAfter(day, 60);
            const TickRecord& last = ticks.back();
            const TickRecord& before = ticks[ticks.size() - 2];
            EXPECT_NEAR(q.open, ticks.front().price / 1000.0, 0.0006);
            EXPECT_NEAR(q.high, high, 0.0006);
            EXPECT_NEAR(q.low, low, 0.0006);
            EXPECT_NEAR(q.last, last.price / 1000.0, 0.0006);
            EXPECT_NEAR(static_cast<double>(q.volume), volume, 1);
            EXPECT_EQ(+q.value36, +last.volume) << "the current volume is the last trade's";
            EXPECT_NEAR(q.value52, (last.price - before.price) / 1000.0, 0.0006) << "the last trade's change";
        }
    }
    ASSERT_GT(bars, 1000);
    EXPECT_LT(flat, bars / 10) << "the minute bars are flat";
}

// Companies differ in their per-share figures: net assets, earnings (some make a loss) and the balance
// sheet behind them.
TEST(StandInMarket, CompaniesHaveFiguresOfTheirOwn)
{
    quotehost::CQuoteHost host;
    std::set<long> netAssetsAShare, earnings;
    int shares = 0, losses = 0;
    for (int m = 0; m < 2; ++m) {
        for (const STOCKRECORD& s : host.Market().market[m].stocks) {
            if (IsIndexCode(s.code, m) || s.base[BF_ZGB] <= 0) continue;
            ++shares;
            // (Copies: the record is packed.)
            const double capital = s.base[BF_ZGB], assets = s.base[BF_ZZC], netAssets = s.base[BF_JZC];
            const double debts = static_cast<double>(s.base[BF_LDFZ]) + s.base[BF_CQFZ], adjusted = s.base[BF_TZMGJZ];
            const double perShareAssets = netAssets / capital, perShareEarnings = s.base[BF_JLY] / capital;
            netAssetsAShare.insert(std::lround(perShareAssets * 100));
            earnings.insert(std::lround(perShareEarnings * 100));
            losses += perShareEarnings < 0;
            EXPECT_GT(perShareAssets, 1.0) << s.code;
            EXPECT_LT(perShareAssets, 10.0) << s.code;
            EXPECT_GT(assets, netAssets) << s.code;
            EXPECT_NEAR(debts, assets - netAssets, 2) << s.code;
            EXPECT_NEAR(adjusted, perShareAssets, perShareAssets * 0.06) << s.code;
        }
    }
    ASSERT_GT(shares, 100);
    EXPECT_GT(static_cast<int>(netAssetsAShare.size()), shares / 2) << "every company has the same net assets a share";
    EXPECT_GT(static_cast<int>(earnings.size()), shares / 3) << "every company earns the same a share";
    EXPECT_GT(losses, 0);
    EXPECT_LT(losses, shares / 2);
}

// The market radar stamps a hit with the host's clock when it sees the trade in a polled quote. Over a
// day on the local clock, a client that logs in at any minute and one that has run since the open poll
// every stock of the market with every signal on and every trade a giant one: their hits come from the
// sessions' trades, and none is stamped inside the lunch break, when nothing trades.
TEST(StandInMarket, RadarHitsComeFromTradesAndNoneFromTheLunchBreak)
{
    quotehost::CQuoteHost host;
    std::vector<quotehost::StockDay> days;
    std::vector<RadarStock> stocks;
    for (int m = 0; m < 2; ++m) {
        for (const STOCKRECORD& s : host.Market().market[m].stocks) {
            quotehost::StockDay day;
            if (!quotehost::BuildStockDay(host, m, s.code, &day)) continue;
            RadarStock r;
            r.stockIndex = static_cast<int>(stocks.size());
            r.inScope = true;
            r.isIndex = IsIndexCode(s.code, m) != 0;
            r.tradableShares = s.LTAG;
            r.volumePerMinute = quotehost::ReferenceVolume(s);
            days.push_back(day);
            stocks.push_back(r);
        }
    }
    ASSERT_GT(stocks.size(), 100u);
    RadarSettings settings = {};
    settings.volumeRatioMultiple = 1;
    settings.volumeRatioOn = settings.riseOn = settings.fallOn = settings.giantOn = settings.singleTradeOn = 1;
    settings.bigVolumeOn = settings.lowOpenYangOn = settings.highOpenYinOn = settings.limitEventsOn = 1;
    settings.newHighOn = settings.newLowOn = settings.bigBuyOn = settings.bigSellOn = 1;
    settings.riseFraction = settings.fallFraction = 0.001f;
    settings.giantAmount = 1;  // every trade is a giant one
    settings.singleTradeFraction = 0.0001f;
    settings.bigVolumeFraction = 0.0001f;

    auto poll = [&](RadarDetector& radar, int minute) {
        quotehost::Switches clock;
        clock.marketMinute = minute;
        clock.hostTime = minute / 60 * 10000 + minute % 60 * 100 + 30;
        const HitTime now = {2026, 12, 3, 16, static_cast<uint16_t>(minute / 60), static_cast<uint16_t>(minute % 60),
                             30,   0};
        for (size_t i = 0; i < stocks.size(); ++i)
            radar.ScanRadarStock(stocks[i], quotehost::QuoteAt(days[i], clock), now);
    };
    auto inBreak = [](const AlertHitRecord& hit) {
        const int minute = hit.time.hour * 60 + hit.time.minute;
        return minute > 690 && minute < 780;
    };
    RadarDetector running(settings);
    int morning = 0, afternoon = 0;
    for (int minute = 570; minute <= 900; ++minute) {
        RadarDetector loggedIn(settings);
        poll(loggedIn, minute);
        const bool tradedYet = minute > 570;
        if (minute > 690 && minute <= 780) {
            EXPECT_TRUE(loggedIn.Hits().empty())
                << "a client logged in at " << minute / 60 << ":" << minute % 60 << " sees " << loggedIn.Hits().size()
                << " hits, the first a " << AlertSignalName(loggedIn.Hits().front().type);
        } else if (tradedYet) {
            EXPECT_FALSE(loggedIn.Hits().empty()) << "no hit for a client logged in at " << minute;
        }
        poll(running, minute);
        for (const AlertHitRecord& hit : running.Hits()) {
            EXPECT_FALSE(inBreak(hit)) << "a " << AlertSignalName(hit.type) << " stamped " << hit.time.hour << ":"
                                       << hit.time.minute;
            if (inBreak(hit)) return;
        }
        if (minute == 690) morning = static_cast<int>(running.Hits().size());
    }
    for (const AlertHitRecord& hit : running.Hits()) afternoon += hit.time.hour * 60 + hit.time.minute > 780;
    EXPECT_GT(morning, 0);
    EXPECT_GT(afternoon, 0);
}

}  // namespace
