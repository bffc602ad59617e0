// The market radar's 22 signals on quote fixtures, its duplicate test, limit states and continuous
// big volume, and the conditional alerts' price breaks, buffer and due test.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "alerts/cond_alert.h"
#include "alerts/radar.h"

namespace {

// Year and month are fixed, so a test varies the clock and, where midnight or whole days matter,
// the day.
HitTime At(int hour, int minute, int second, int day = 12)
{
    HitTime t{};
    t.year = 2026;
    t.month = 12;
    t.day = static_cast<uint16_t>(day);
    t.hour = static_cast<uint16_t>(hour);
    t.minute = static_cast<uint16_t>(minute);
    t.second = static_cast<uint16_t>(second);
    return t;
}

// A quiet A share: previous close 10.00, a small last trade of 10 lots, a balanced book.
QUOTERECORD QuietQuote()
{
    QUOTERECORD q{};
    q.prevClose = 10.00f;
    q.open = 10.00f;
    q.high = 10.30f;
    q.low = 9.90f;
    q.last = 10.05f;
    q.value36 = 10;     // last trade's volume
    q.value52 = 0.01f;  // last trade's change
    q.volume = 5000;
    // Bids run from 10.04 down to 10.00 and asks from 10.05 up to 10.09 with equal volumes, so
    // neither side outweighs the other. The last price also lies strictly between low and high,
    // which keeps the new high and new low signals silent.
    for (int i = 0; i < 5; ++i) {
        q.bidPrice[i] = 10.04f - 0.01f * i;
        q.askPrice[i] = 10.05f + 0.01f * i;
        q.bidVolume[i] = 100;
        q.askVolume[i] = 100;
    }
    return q;
}

// LTAG 10,000 (in 10,000 shares) with the big-volume fraction 0.001 makes T = 1,000 lots.
RadarStock AShare(int index = 7)
{
    RadarStock s;
    s.stockIndex = index;
    s.inScope = true;
    s.tradableShares = 10000;
    return s;
}

// Clears the switches but keeps the default thresholds, multiples and time window, so a test can
// turn on one signal and still work with the usual limits.
RadarSettings AllSwitchesOff()
{
    RadarSettings s = NamedRadarSettings(DefaultRadarOptions());
    s.volumeRatioOn = s.riseOn = s.fallOn = s.giantOn = s.singleTradeOn = s.bigVolumeOn = 0;
    s.lowOpenYangOn = s.highOpenYinOn = s.limitEventsOn = s.newHighOn = s.newLowOn = 0;
    s.bigBuyOn = s.bigSellOn = s.continuousOn = 0;
    return s;
}

// Expects a quote from QuietQuote: 11.00 is its previous close of 10.00 plus ten per cent. The
// sealed state is an empty ask side with the best bid at the limit price; the lower bids keep
// their quiet prices.
void LimitUp(QUOTERECORD& q)
{
    q.last = q.high = 11.00f;
    q.value52 = 0.01f;
    for (int i = 0; i < 5; ++i) {
        q.askPrice[i] = 0;
        q.askVolume[i] = 0;
    }
    q.bidPrice[0] = 11.00f;
}

// Mirror of LimitUp at ten per cent below the previous close, with the bid side emptied and the
// best ask at 9.00.
void LimitDown(QUOTERECORD& q)
{
    q.last = q.low = 9.00f;
    q.value52 = -0.01f;
    for (int i = 0; i < 5; ++i) {
        q.bidPrice[i] = 0;
        q.bidVolume[i] = 0;
    }
    q.askPrice[0] = 9.00f;
}

// enable edits settings that are otherwise all off, while before and quote each edit a fresh
// QuietQuote. The opened and reversal signals need the earlier poll because they depend on the
// limit state the detector remembers for the stock.
struct SignalCase {
    const char* what;
    std::function<void(RadarSettings&)> enable;
    std::function<void(QUOTERECORD&)> before;  // an earlier poll of the same stock, or null
    std::function<void(QUOTERECORD&)> quote;
    int expected;
};

// A new detector per case keeps remembered states from leaking into the next one. Signal 21 is
// tested through ScanRadarStock further down, since it needs a history of several trades.
TEST(RadarSignals, EachSignalFromItsQuote)
{
    const SignalCase cases[] = {
        {"big buy", [](RadarSettings& s) { s.bigBuyOn = 1; }, nullptr,
         [](QUOTERECORD& q) {
             // Bids add up to 9,000 against 1,000 on the ask side, and the largest order is five
             // times its neighbours.
             const int32_t bids[5] = {5000, 1000, 1000, 1000, 1000};
             for (int i = 0; i < 5; ++i) {
                 q.bidVolume[i] = bids[i];
                 q.askVolume[i] = 200;
             }
         },
         0},
        {"big sell", [](RadarSettings& s) { s.bigSellOn = 1; }, nullptr,
         [](QUOTERECORD& q) {
             for (int i = 0; i < 5; ++i) {
                 q.askVolume[i] = i == 2 ? 5000 : 1000;
                 q.bidVolume[i] = 200;
             }
         },
         1},
        {"volume ratio", [](RadarSettings& s) { s.volumeRatioOn = 1; }, nullptr,
         [](QUOTERECORD& q) { q.value36 = 401; }, 2},
        {"rise crossing", [](RadarSettings& s) { s.riseOn = 1; }, nullptr,
         [](QUOTERECORD& q) {
             // The trade before was at 10.55 - 0.10 = 10.45, so this one crosses 10.50, the line
             // five per cent above the previous close.
             q.last = q.high = 10.55f;
             q.value52 = 0.10f;
         },
         3},
        {"fall crossing", [](RadarSettings& s) { s.fallOn = 1; }, nullptr,
         [](QUOTERECORD& q) {
             q.last = q.low = 9.45f;
             q.value52 = -0.10f;
         },
         4},
        {"big volume", [](RadarSettings& s) { s.bigVolumeOn = 1; }, nullptr, [](QUOTERECORD& q) { q.value36 = 1000; },
         5},
        {"giant trade", [](RadarSettings& s) { s.giantOn = 1; }, nullptr, [](QUOTERECORD& q) { q.value36 = 1500; }, 6},
        {"single-trade rise", [](RadarSettings& s) { s.singleTradeOn = 1; }, nullptr,
         [](QUOTERECORD& q) {
             // The change of 0.15 exceeds the single-trade limit of 0.012 x 10.00 = 0.12.
             q.last = 10.15f;
             q.value52 = 0.15f;
         },
         7},
        {"single-trade fall", [](RadarSettings& s) { s.singleTradeOn = 1; }, nullptr,
         [](QUOTERECORD& q) {
             q.last = 9.85f;
             q.value52 = -0.15f;
         },
         8},
        {"low-open long yang", [](RadarSettings& s) { s.lowOpenYangOn = 1; }, nullptr,
         [](QUOTERECORD& q) {
             q.open = 9.70f;
             q.last = q.high = 10.35f;
             q.value52 = 0.20f;
         },
         9},
        {"high-open long yin", [](RadarSettings& s) { s.highOpenYinOn = 1; }, nullptr,
         [](QUOTERECORD& q) {
             q.open = 10.30f;
             q.last = q.low = 9.65f;
             q.value52 = -0.20f;
         },
         10},
        {"new high", [](RadarSettings& s) { s.newHighOn = 1; }, nullptr,
         [](QUOTERECORD& q) {
             // The positive change means the price came up from 10.28 to meet the day's high of
             // 10.30.
             q.last = q.high;
             q.value52 = 0.02f;
         },
         11},
        {"new low", [](RadarSettings& s) { s.newLowOn = 1; }, nullptr,
         [](QUOTERECORD& q) {
             q.last = q.low;
             q.value52 = -0.02f;
         },
         12},
        {"limit up sealed", [](RadarSettings& s) { s.limitEventsOn = 1; }, nullptr, LimitUp, 15},
        {"limit down sealed", [](RadarSettings& s) { s.limitEventsOn = 1; }, nullptr, LimitDown, 16},
        {"limit up opened", [](RadarSettings& s) { s.limitEventsOn = 1; }, LimitUp, [](QUOTERECORD&) {}, 17},
        {"limit down opened", [](RadarSettings& s) { s.limitEventsOn = 1; }, LimitDown, [](QUOTERECORD&) {}, 18},
        {"limit up to limit down", [](RadarSettings& s) { s.limitEventsOn = 1; }, LimitUp, LimitDown, 19},
        {"limit down to limit up", [](RadarSettings& s) { s.limitEventsOn = 1; }, LimitDown, LimitUp, 20},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.what);
        RadarSettings settings = AllSwitchesOff();
        c.enable(settings);
        RadarDetector radar(settings);
        RadarStock stock = AShare();
        stock.volumePerMinute = 10;  // the ratio fires above 400 lots with the multiple 40
        AlertHitRecord hit;
        // The result of this poll is not checked; it is there to leave a limit state in the
        // detector five seconds before the quote under test.
        if (c.before) {
            QUOTERECORD q = QuietQuote();
            c.before(q);
            radar.EvalRadarSignals(stock, q, At(10, 0, 0), hit);
        }
        QUOTERECORD q = QuietQuote();
        c.quote(q);
        EXPECT_EQ(radar.EvalRadarSignals(stock, q, At(10, 0, 5), hit), c.expected);
        // The same switch on the quiet quote fires nothing.
        RadarDetector quiet(settings);
        // This needs its own detector: after a limit-up poll the first one would answer a quiet
        // quote with 17, the limit opened.
        EXPECT_EQ(quiet.EvalRadarSignals(stock, QuietQuote(), At(10, 0, 5), hit), -1);
    }
}

TEST(RadarSignals, TheHitCarriesTheTradeAndTheLastTestThatHoldsWins)
{
    RadarDetector radar(NamedRadarSettings(DefaultRadarOptions()));
    QUOTERECORD q = QuietQuote();
    q.open = 9.70f;
    q.last = q.high = 10.35f;
    q.value52 = 0.20f;
    AlertHitRecord hit;
    // Low-open long yang holds, but the single-trade rise (0.20 > 0.012 x 10) is tested later.
    EXPECT_EQ(radar.EvalRadarSignals(AShare(3), q, At(9, 45, 0), hit), 7);
    EXPECT_EQ(hit.stockIndex, 3);
    // The unary plus hands the macro a temporary copy, so no reference is bound to the record's
    // field. The volume of 10 below is the quiet quote's value36.
    EXPECT_FLOAT_EQ(+hit.price, 10.35f);
    EXPECT_EQ(+hit.volume, 10u);
    EXPECT_EQ(hit.time.minute, 45);
    EXPECT_EQ(hit.subKind, 0);
}

TEST(RadarSignals, NoSignalOutOfScopeWithoutTradeOrForIndexTests)
{
    RadarSettings s = AllSwitchesOff();
    s.bigVolumeOn = 1;
    s.singleTradeOn = 1;
    RadarDetector radar(s);
    QUOTERECORD q = QuietQuote();
    // Five times the threshold of 1,000 lots, so the refusals for scope and index below cannot
    // come from a trade that is too small.
    q.value36 = 5000;
    AlertHitRecord hit;
    RadarStock out = AShare();
    out.inScope = false;
    EXPECT_EQ(radar.EvalRadarSignals(out, q, At(10, 0, 0), hit), -1);
    QUOTERECORD noPrev = q;
    noPrev.prevClose = 0;
    EXPECT_EQ(radar.EvalRadarSignals(AShare(), noPrev, At(10, 0, 0), hit), -1);
    QUOTERECORD noTrade = q;
    noTrade.value36 = 0;
    EXPECT_EQ(radar.EvalRadarSignals(AShare(), noTrade, At(10, 0, 0), hit), -1);
    RadarStock index = AShare();
    index.isIndex = true;
    EXPECT_EQ(radar.EvalRadarSignals(index, q, At(10, 0, 0), hit), -1);  // big volume is no index test
    q.last = 10.15f;
    q.value52 = 0.15f;
    EXPECT_EQ(radar.EvalRadarSignals(index, q, At(10, 0, 0), hit), 7);  // the single-trade rise is
}

// The threshold is inclusive. Without tradable shares it is 500 lots, so 499 stays silent and 500
// fires; with AShare's 10,000 it is 1,000, so 999 stays silent.
TEST(RadarSignals, BigVolumeThresholdFollowsTheTradableShares)
{
    RadarSettings s = AllSwitchesOff();
    s.bigVolumeOn = 1;
    RadarDetector radar(s);
    AlertHitRecord hit;
    QUOTERECORD q = QuietQuote();
    RadarStock noShares = AShare();
    noShares.tradableShares = 0;
    q.value36 = 499;
    EXPECT_EQ(radar.EvalRadarSignals(noShares, q, At(10, 0, 0), hit), -1);
    q.value36 = 500;
    EXPECT_EQ(radar.EvalRadarSignals(noShares, q, At(10, 0, 0), hit), 5);
    q.value36 = 999;
    EXPECT_EQ(radar.EvalRadarSignals(AShare(), q, At(10, 0, 0), hit), -1);
    RadarStock huge = AShare();
    huge.tradableShares = 3.0e30f;  // saturates, no overflow
    // The largest 32-bit signed volume still has to fire, which works only if the computed
    // threshold is capped at or below this value.
    q.value36 = 2147483647;
    EXPECT_EQ(radar.EvalRadarSignals(huge, q, At(10, 0, 0), hit), 5);
}

void BigBuyBook(QUOTERECORD& q)
{
    for (int i = 0; i < 5; ++i) {
        q.bidVolume[i] = i == 0 ? 5000 : 1000;
        q.askVolume[i] = 200;
    }
}

TEST(RadarBigOrders, EachSideFiresOncePerBookEvenWithBothSwitchesOn)
{
    for (int both = 0; both < 2; ++both) {
        SCOPED_TRACE(both ? "both switches" : "buy switch only");
        RadarSettings s = AllSwitchesOff();
        s.bigBuyOn = 1;
        // This book never satisfies the sell test. With both switches on, that failed test must
        // not clear what the buy test remembered, or the unchanged book would fire again on the
        // second poll.
        s.bigSellOn = both;
        RadarDetector radar(s);
        AlertHitRecord hit;
        QUOTERECORD book = QuietQuote();
        BigBuyBook(book);
        EXPECT_EQ(radar.EvalRadarSignals(AShare(), book, At(10, 0, 0), hit), 0);
        EXPECT_EQ(radar.EvalRadarSignals(AShare(), book, At(10, 0, 5), hit), -1);
        EXPECT_EQ(radar.EvalRadarSignals(AShare(), book, At(10, 0, 10), hit), -1);
        // The balanced book ends the remembered big order, which is what allows the same volumes
        // to fire again five seconds later.
        EXPECT_EQ(radar.EvalRadarSignals(AShare(), QuietQuote(), At(10, 0, 15), hit), -1);
        EXPECT_EQ(radar.EvalRadarSignals(AShare(), book, At(10, 0, 20), hit), 0);   // a new book
        EXPECT_EQ(radar.EvalRadarSignals(AShare(8), book, At(10, 0, 20), hit), 0);  // states are per stock
    }
}

TEST(RadarBigOrders, AnEmptyOrderBookIsNoBigOrder)
{
    RadarSettings s = AllSwitchesOff();
    s.bigBuyOn = s.bigSellOn = 1;
    RadarDetector radar(s);
    QUOTERECORD q = QuietQuote();
    // With zero on both sides, a test of one total against a multiple of the other can hold as
    // zero against zero, so an empty book needs its own answer.
    for (int i = 0; i < 5; ++i) q.bidVolume[i] = q.askVolume[i] = 0;
    AlertHitRecord hit;
    EXPECT_EQ(radar.EvalRadarSignals(AShare(), q, At(10, 0, 0), hit), -1);
}

TEST(RadarLimits, LimitUpReportsOnceThenOpenedThenLimitDown)
{
    RadarSettings s = AllSwitchesOff();
    s.limitEventsOn = 1;
    RadarDetector radar(s);
    AlertHitRecord hit;
    QUOTERECORD up = QuietQuote(), down = QuietQuote();
    LimitUp(up);
    LimitDown(down);
    EXPECT_EQ(radar.EvalRadarSignals(AShare(), up, At(10, 0, 0), hit), 15);
    EXPECT_EQ(radar.EvalRadarSignals(AShare(), up, At(10, 0, 5), hit), -1);
    EXPECT_EQ(radar.EvalRadarSignals(AShare(), QuietQuote(), At(10, 0, 10), hit), 17);
    // The quiet poll in between has already ended the limit-up state, so this is a plain 16.
    // Signal 19 needs the limit down to follow the limit up directly.
    EXPECT_EQ(radar.EvalRadarSignals(AShare(), down, At(10, 0, 15), hit), 16);
    radar.ResetStockStates();
    // The same quote would stay silent as a repeat; it reports again because the reset dropped the
    // remembered limit state.
    EXPECT_EQ(radar.EvalRadarSignals(AShare(), down, At(10, 0, 20), hit), 16);
}

TEST(RadarScan, DuplicatesAreDroppedAndTheBufferKeepsTheNewest)
{
    RadarSettings s = AllSwitchesOff();
    s.singleTradeOn = 1;
    RadarDetector radar(s);
    QUOTERECORD q = QuietQuote();
    q.last = 10.15f;
    q.value52 = 0.15f;
    // The result is not the signal number: a reported single-trade rise gives 0 here although its
    // type is 7. The type has to be read from the stored hit.
    EXPECT_EQ(radar.ScanRadarStock(AShare(), q, At(10, 0, 0)), 0);
    EXPECT_EQ(radar.ScanRadarStock(AShare(), q, At(10, 0, 5)), -1);  // same type, same volume
    q.value36 = 11;
    EXPECT_EQ(radar.ScanRadarStock(AShare(), q, At(10, 0, 5)), -1);  // same price
    q.last = 10.20f;
    EXPECT_EQ(radar.ScanRadarStock(AShare(), q, At(10, 0, 10)), 0);   // both differ
    EXPECT_EQ(radar.ScanRadarStock(AShare(9), q, At(10, 0, 10)), 0);  // another stock
    ASSERT_EQ(radar.Hits().size(), 3u);
    // Volume and price both change on every pass, so the duplicate test drops none of these hits.
    // They fill the whole buffer and push out the three earlier ones, which is why the front holds
    // volume 100.
    for (int i = 0; i < kRadarBufferSize; ++i) {
        q.value36 = 100 + i;
        q.last = 10.2f + 0.001f * static_cast<float>(i + 1);
        radar.ScanRadarStock(AShare(), q, At(10, 1, 0));
    }
    EXPECT_EQ(radar.Hits().size(), static_cast<size_t>(kRadarBufferSize));
    EXPECT_EQ(+radar.Hits().front().volume, 100u);
    EXPECT_EQ(+radar.Hits().back().volume, static_cast<uint32_t>(100 + kRadarBufferSize - 1));
}

TEST(RadarScan, ThirdBigTradeInsideTheWindowIsContinuousBigVolume)
{
    for (int reported = 0; reported < 2; ++reported) {
        SCOPED_TRACE(reported ? "big volume reported" : "big volume switched off");
        RadarSettings s = AllSwitchesOff();
        s.bigVolumeOn = reported;
        s.continuousOn = 1;
        RadarDetector radar(s);
        QUOTERECORD q = QuietQuote();
        // With the big-volume switch off the trades are still stored and counted, but the scan
        // returns -1 for them.
        const int expectEach = reported ? 0 : -1;
        q.value36 = 1000;
        EXPECT_EQ(radar.ScanRadarStock(AShare(), q, At(10, 0, 0)), expectEach);
        q.value36 = 1001;
        q.last = 10.06f;
        // If this trade of another stock were counted, the next scan at 10:02 would already be the
        // third and give signal 21 too early.
        EXPECT_EQ(radar.ScanRadarStock(AShare(2), q, At(10, 1, 0)), expectEach);  // another stock
        EXPECT_EQ(radar.ScanRadarStock(AShare(), q, At(10, 2, 0)), expectEach);
        EXPECT_EQ(radar.Hits().back().type, 5);  // stored even when not reported
        q.value36 = 1002;
        q.last = 10.07f;
        // Third trade of stock 7 at 4 minutes 59 seconds after its first, just inside the default
        // window of five minutes and reaching the default count of three.
        EXPECT_EQ(radar.ScanRadarStock(AShare(), q, At(10, 4, 59)), 0);
        EXPECT_EQ(radar.Hits().back().type, 21);
        EXPECT_STREQ(AlertSignalName(21), "连续大量");
        // The three are used: the count starts again from zero.
        q.value36 = 1003;
        q.last = 10.08f;
        // The trades of 10:02:00 and 10:04:59 are still recent enough to make three with this one.
        // They do not count because their history entries were set to type -1 when signal 21 was
        // raised.
        EXPECT_EQ(radar.ScanRadarStock(AShare(), q, At(10, 5, 0)), expectEach);
        for (const AlertHitRecord& e : radar.BigVolumeHistory()) {
            if (e.stockIndex == 7 && HitSeconds(e.time) < HitSeconds(At(10, 5, 0))) {
                EXPECT_EQ(e.type, -1);
            }
        }
    }
}

TEST(RadarScan, BigVolumeAgesCompareTheWholeDateAndTime)
{
    RadarSettings s = AllSwitchesOff();
    s.bigVolumeOn = s.continuousOn = 1;
    RadarDetector radar(s);
    QUOTERECORD q = QuietQuote();
    // The last time falls on the next day, so the test crosses midnight: the trade at 23:59 is two
    // minutes old, the one at 23:50 eleven.
    const HitTime times[3] = {At(23, 50, 0), At(23, 59, 0), At(0, 1, 0, 13)};
    int last = -2;
    for (int i = 0; i < 3; ++i) {
        // Volume and price must both differ from the trade before, or the duplicate test would
        // drop the hit and the count would not advance.
        q.value36 = 1000 + i;
        q.last = 10.05f + 0.01f * static_cast<float>(i);
        last = radar.ScanRadarStock(AShare(), q, times[i]);
    }
    EXPECT_EQ(last, 0);
    EXPECT_EQ(radar.Hits().back().type, 5);  // 23:50 lies 11 minutes before, not within 5
    // Same clock times a day apart are a day apart.
    RadarDetector again(s);
    // By clock time alone these three lie within two minutes and would give signal 21.
    const HitTime spread[3] = {At(10, 0, 0, 10), At(10, 1, 0, 11), At(10, 2, 0, 12)};
    for (int i = 0; i < 3; ++i) {
        q.value36 = 2000 + i;
        q.last = 10.05f + 0.01f * static_cast<float>(i);
        again.ScanRadarStock(AShare(), q, spread[i]);
    }
    EXPECT_EQ(again.Hits().back().type, 5);
    EXPECT_EQ(HitSeconds(At(0, 0, 0, 13)) - HitSeconds(At(23, 59, 59, 12)), 1);
}

TEST(RadarScope, ScopesAndTheMonitoredList)
{
    EXPECT_TRUE(InRadarScope(RADAR_SCOPE_A_SHARES, 0, false, false));
    EXPECT_TRUE(InRadarScope(RADAR_SCOPE_A_SHARES, 8, false, false));
    EXPECT_TRUE(InRadarScope(RADAR_SCOPE_A_SHARES, 10, false, false));
    // Market 7 is refused for A shares even with both flags set: the flags matter only to their
    // own scopes, the third argument for self-selected stocks and the fourth for monitored ones.
    // An unknown scope such as 3 accepts nothing.
    EXPECT_FALSE(InRadarScope(RADAR_SCOPE_A_SHARES, 7, true, true));
    EXPECT_TRUE(InRadarScope(RADAR_SCOPE_SELF_SELECTED, 7, true, false));
    EXPECT_FALSE(InRadarScope(RADAR_SCOPE_SELF_SELECTED, 0, false, true));
    EXPECT_TRUE(InRadarScope(RADAR_SCOPE_MONITORED, 7, false, true));
    EXPECT_FALSE(InRadarScope(3, 0, true, true));
    std::vector<MonitorStockRecord> list(2, MonitorStockRecord{});
    // Copying 7 bytes includes the terminating NUL, so the code fills bytes 0 to 6 and the market
    // follows in byte 7. Both have to match, and the zeroed first entry has to be passed over.
    std::memcpy(list[1].bytes, "600000", 7);
    list[1].bytes[7] = 1;
    EXPECT_TRUE(IsMonitoredStock(list, "600000", 1));
    EXPECT_FALSE(IsMonitoredStock(list, "600000", 0));
    EXPECT_FALSE(IsMonitoredStock(list, "000001", 1));
}

TEST(RadarSettingsRecord, NamedFieldsReadTheStoredDefaults)
{
    const RadarSettings s = NamedRadarSettings(DefaultRadarOptions());
    EXPECT_EQ(s.volumeRatioMultiple, 40);
    EXPECT_FLOAT_EQ(s.riseFraction, 0.05f);
    // At 100 shares a lot, the 1,500 lots of the giant-trade case at 10.05 amount to 1,507,500,
    // just above this limit.
    EXPECT_FLOAT_EQ(s.giantAmount, 1500000.0f);
    EXPECT_FLOAT_EQ(s.singleTradeFraction, 0.012f);
    EXPECT_FLOAT_EQ(s.bigVolumeFraction, 0.001f);
    EXPECT_EQ(s.newHighOn, 0);
    EXPECT_EQ(s.bigBuyOn, 1);
    EXPECT_EQ(s.continuousMinutes, 5);
    EXPECT_EQ(s.continuousCount, 3);
    EXPECT_EQ(s.soundMode, 1);
}

// --- Conditional alerts ---

PriceAlert Alert(float up, float down, uint8_t upHint = 0, uint8_t downHint = 0)
{
    // The alert goes through the stored record so that code and market arrive by the same
    // conversion the program uses; the fields not set here start from zero.
    PriceAlertRecord stored{};
    std::memcpy(stored.code, "600000", 7);
    stored.market = 1;
    PriceAlert a = NamedPriceAlert(stored);
    a.upBreak = up;
    a.downBreak = down;
    a.upHint = upHint;
    a.downHint = downHint;
    return a;
}

TEST(CondAlerts, ABreakFiresOnceUntilItLapses)
{
    CondAlertMonitor m;
    std::vector<int> raised;
    const PriceAlert a = Alert(10.50f, 9.50f, 1, 2);
    QUOTERECORD q = QuietQuote();
    q.last = 10.60f;
    m.CheckPriceAlert(4, q, a, At(10, 0, 0), raised);
    q.last = 10.70f;
    m.CheckPriceAlert(4, q, a, At(10, 0, 5), raised);
    ASSERT_EQ(raised, std::vector<int>({2}));  // up-break with the buy hint
    EXPECT_EQ(m.Hits().back().type, COND_UP_BREAK);
    q.last = 10.40f;
    m.CheckPriceAlert(4, q, a, At(10, 0, 10), raised);
    // The lapse rewrites the type of the stored up-break instead of adding a hit, and nothing is
    // appended to raised, which still holds a single 2 at this point.
    EXPECT_EQ(m.Hits().back().type, COND_UP_LAPSED);
    q.last = 10.55f;
    m.CheckPriceAlert(4, q, a, At(10, 0, 15), raised);
    EXPECT_EQ(raised, std::vector<int>({2, 2}));
    q.last = 9.40f;
    m.CheckPriceAlert(4, q, a, At(10, 0, 20), raised);
    EXPECT_EQ(raised.back(), 5);  // down-break with the sell hint
    // Two up-breaks and one down-break make three hits. The price of 9.40 is also back under
    // 10.50, so the second up-break, at index 1, lapses in the same check.
    EXPECT_EQ(m.Hits().size(), 3u);
    EXPECT_EQ(m.Hits()[1].type, COND_UP_LAPSED);
}

// Sub-kind 1 is the plain alert. Hints 1 and 2 turn it into 2 and 3 for an up-break, 4 and 5 for a
// down-break. Formula types ignore the hints, and hintOff brings a break back to 1.
TEST(CondAlerts, SubKindsFollowTheHintsUnlessTheyAreOff)
{
    struct Case {
        int type;
        uint8_t upHint, downHint, hintOff;
        int subKind;
    } cases[] = {{COND_UP_BREAK, 0, 0, 0, 1},   {COND_UP_BREAK, 1, 0, 0, 2},        {COND_UP_BREAK, 2, 0, 0, 3},
                 {COND_DOWN_BREAK, 0, 1, 0, 4}, {COND_DOWN_BREAK, 0, 2, 0, 5},      {COND_DOWN_BREAK, 0, 2, 1, 1},
                 {COND_UP_BREAK, 2, 0, 1, 1},   {COND_FORMULA_BASE + 3, 1, 1, 0, 1}};
    for (const Case& c : cases) {
        CondAlertMonitor m;
        PriceAlert a = Alert(10, 10, c.upHint, c.downHint);
        a.hintOff = c.hintOff;
        EXPECT_EQ(m.RaiseCondAlert(1, QuietQuote(), c.type, a, At(10, 0, 0)), c.subKind) << c.type;
    }
}

// Unlike the radar's buffer, which drops its oldest hits, this one refuses new hits with -1 until
// ClearHits makes room.
TEST(CondAlerts, AFullBufferStoresNothingMore)
{
    CondAlertMonitor m;
    const PriceAlert a = Alert(0, 0);
    for (int i = 0; i < kCondBufferSize; ++i)
        ASSERT_EQ(m.RaiseCondAlert(i, QuietQuote(), COND_FORMULA_BASE, a, At(10, 0, 0)), 1);
    EXPECT_EQ(m.RaiseCondAlert(5000, QuietQuote(), COND_FORMULA_BASE, a, At(10, 0, 0)), -1);
    EXPECT_EQ(m.Hits().size(), static_cast<size_t>(kCondBufferSize));
    m.ClearHits();
    EXPECT_EQ(m.RaiseCondAlert(5000, QuietQuote(), COND_FORMULA_BASE, a, At(10, 0, 0)), 1);
}

TEST(CondAlerts, ASlotIsDueOnANewBarOrAMovedQuote)
{
    CondAlertMonitor m;
    const QUOTERECORD q = QuietQuote();
    const int extended = 10000 + 250;                           // the extended stocks have memory too
    EXPECT_TRUE(m.IsCondAlertDue(0, extended, q, 600, false));  // nothing remembered yet
    m.StoreQuote(extended, q);
    // StoreQuote is given no minute, so it was the due test itself that recorded 600 for this
    // slot. Calling IsCondAlertDue therefore changes state and is not a pure query.
    EXPECT_EQ(m.LastEvaluatedMinute(0, extended), 600);
    EXPECT_FALSE(m.IsCondAlertDue(0, extended, q, 601, false));
    EXPECT_TRUE(m.IsCondAlertDue(0, extended, q, 605, true));
    EXPECT_EQ(m.LastEvaluatedMinute(0, extended), 605);
    // Evaluated minutes are kept per slot, so slot 1 is untouched by slot 0. The remembered quote
    // belongs to the stock, and slots 1 and 2 below are compared with the one stored above.
    EXPECT_EQ(m.LastEvaluatedMinute(1, extended), 0);
    QUOTERECORD moved = q;
    moved.volume += 1;
    EXPECT_TRUE(m.IsCondAlertDue(1, extended, moved, 606, false));
    QUOTERECORD lead = q;
    lead.lead = 9;
    EXPECT_TRUE(m.IsCondAlertDue(2, extended, lead, 606, false));
    // Valid slots end at kAlertCondSlots - 1. Past that the answer is false even though the quote
    // has moved and a new bar is flagged.
    EXPECT_FALSE(m.IsCondAlertDue(kAlertCondSlots, extended, lead, 606, true));
}

TEST(CondAlerts, PriceAlertListLookupAndSlotNames)
{
    std::vector<PriceAlertRecord> list(3, PriceAlertRecord{});
    std::memcpy(list[2].code, "000002", 7);
    list[2].market = 0;
    EXPECT_EQ(FindPriceAlert(list.data(), 3, "000002", 0), 2);
    // The count limits the search: with 2, the entry at index 2 is out of reach. The code alone is
    // not enough either, as the wrong market below finds nothing.
    EXPECT_EQ(FindPriceAlert(list.data(), 2, "000002", 0), -1);
    EXPECT_EQ(FindPriceAlert(list.data(), 3, "000002", 1), -1);
    AlertCondSlot stored{};
    CondFormulaSlot slot = NamedCondSlot(stored);
    slot.number = 4;
    std::strcpy(slot.name, "KDJ买入");
    slot.periodIndex = 1;
    // Converting to the stored form and back must preserve the number, the name with its
    // multi-byte characters, and the period.
    const CondFormulaSlot back = NamedCondSlot(StoredCondSlot(slot));
    EXPECT_EQ(+back.number, 4);
    EXPECT_STREQ(back.name, "KDJ买入");
    EXPECT_EQ(+back.periodIndex, 1);
}

}  // namespace
