// The newest bar of a K-line chart following the live quote: intraday appends and updates, day and
// longer periods, and the adjustments under which nothing moves.
#include <gtest/gtest.h>

#include <vector>

#include "units/kline/logic/fxt_live_bar.h"

using namespace units;

namespace {

// Feeds made-up quotes to ApplyLiveQuote and checks how the newest bar changes or whether a new
// one is appended. The helpers build flat bars, a quote with fixed day prices and the facts that
// say which period is shown and how far the day has run. A call works in place: it may write the
// bar array, the count, the elapsedToday field of the facts and the LiveTrack. Several tests
// therefore repeat the call on the same variables, and the order of those calls is part of what is
// tested. The returned LiveBarChange tells an append from a volume change, a price change or
// nothing.
BARRECORD LiveMinuteBar(int minute, float close, uint32_t volume, float amount)
{
    BARRECORD b = {};
    b.time.monthDay = 1213;
    b.time.minute = static_cast<int16_t>(minute);
    b.open = b.high = b.low = b.close = close;
    b.volume = volume;
    b.amount = amount;
    return b;
}

// A flat bar, all four prices equal, so a wider range afterwards can only come from the quote.
BARRECORD LiveDayBar(int date, float close, uint32_t volume)
{
    BARRECORD b = {};
    b.date = date;
    b.open = b.high = b.low = b.close = close;
    b.volume = volume;
    b.amount = static_cast<float>(volume) * close;
    return b;
}

LiveQuote Quote(float last, uint32_t volume, float amount)
{
    LiveQuote q;
    // Only last, volume and amount vary between tests. The day's open 10.1, high 10.9 and low 9.8
    // are expected back in day bars, while an intraday bar must ignore them: with last 10.8 its
    // high becomes 10.8, not 10.9.
    q.prevClose = 10.0f;
    q.open = 10.1f;
    q.high = 10.9f;
    q.low = 9.8f;
    q.last = last;
    q.volume = volume;
    q.amount = amount;
    return q;
}

// Three 5-minute bars of today (the day's first two bars with 100 and 200 shares, the current one).
std::vector<BARRECORD> ThreeIntradayBars()
{
    // The first two bars add up to volume 300 and amount 3000, the part taken off the day's totals
    // to get the current bar. The third starts at zero volume.
    return {LiveMinuteBar(575, 10.0f, 100, 1000.0f), LiveMinuteBar(580, 10.2f, 200, 2000.0f),
            LiveMinuteBar(585, 10.3f, 0, 0.0f)};
}

LiveBarFacts IntradayFacts(int elapsedToday, int elapsedNow)
{
    LiveBarFacts f;
    f.period = 0;
    f.stock = 7;
    // An append is due while elapsedNow is ahead of elapsedToday; when they are equal the newest
    // bar is updated instead. The call raises elapsedToday itself when it appends.
    f.elapsedNow = elapsedNow;
    f.barsPerDay = 48;
    f.elapsedToday = elapsedToday;
    f.appendMinute = 590;
    f.appendMonthDay = 1213;
    f.unitSize = 100;
    return f;
}

}  // namespace

TEST(FxtLiveBar, NothingMovesWithoutAPreviousCloseOrBars)
{
    std::vector<BARRECORD> bars = ThreeIntradayBars();
    // Room for 8 bars, so a full buffer cannot be the reason that nothing happens.
    bars.resize(8);
    int count = 3;
    LiveTrack track;
    LiveQuote q = Quote(11.0f, 50, 5000.0f);
    // A last price of 11.0 is present, but without a previous close the quote is ignored as a
    // whole and the close stays 10.3.
    q.prevClose = 0;
    LiveBarFacts f = IntradayFacts(3, 3);
    EXPECT_EQ(LIVE_NOTHING, ApplyLiveQuote(bars.data(), &count, 8, q, f, track));
    EXPECT_EQ(3, count);
    EXPECT_FLOAT_EQ(10.3f, bars[2].close);
    q.prevClose = 10.0f;
    int none = 0;
    EXPECT_EQ(LIVE_NOTHING, ApplyLiveQuote(bars.data(), &none, 8, q, f, track));
}

TEST(FxtLiveBar, FrozenUnderBackwardAdjustments)
{
    struct Row {
        int type;
        bool fixedBackward;
        bool frozen;
    };
    // Type 2 is frozen whatever the flag says, type 3 only when the flag is set, and type 4 is not
    // frozen even with it.
    const Row rows[] = {{0, false, false}, {1, false, false}, {2, false, true}, {2, true, true},
                        {3, false, false}, {3, true, true},   {4, true, false}};
    for (const Row& r : rows) EXPECT_EQ(r.frozen, LiveBarFrozen(r.type, r.fixedBackward)) << r.type << r.fixedBackward;
}

TEST(FxtLiveBar, BarMinutesOfTheIntradayPeriods)
{
    struct Row {
        int period;
        int n;
        int minutes;
        bool intraday;
    };
    // The count n matters only for period 8, where 9 gives 9 minutes; period 7 stays at 1 minute
    // with the same n. For the last three rows the minutes are not compared, as those periods are
    // not intraday.
    const Row rows[] = {{0, 1, 5, true}, {1, 1, 15, true}, {2, 1, 30, true}, {3, 1, 60, true}, {7, 9, 1, true},
                        {8, 9, 9, true}, {4, 9, 5, false}, {5, 1, 5, false}, {9, 1, 5, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(r.intraday, IsIntradayPeriod(r.period)) << r.period;
        if (r.intraday) {
            EXPECT_EQ(r.minutes, LiveBarMinutes(r.period, r.n)) << r.period;
        }
    }
}

// Two periods have begun since the last bar: each call appends one bar, never two.
TEST(FxtLiveBar, OneBarAppendedACall)
{
    std::vector<BARRECORD> bars = ThreeIntradayBars();
    bars.resize(8);
    int count = 3;
    LiveTrack track;
    // Three bars counted and five due: the first call takes elapsedToday to 4, the second to 5,
    // and the third finds nothing left to append.
    LiveBarFacts f = IntradayFacts(3, 5);
    const LiveQuote q = Quote(10.6f, 40, 4000.0f);
    EXPECT_EQ(LIVE_APPENDED, ApplyLiveQuote(bars.data(), &count, 8, q, f, track));
    EXPECT_EQ(4, count);
    EXPECT_EQ(4, f.elapsedToday);
    EXPECT_EQ(590, bars[3].time.minute);
    EXPECT_EQ(1213, bars[3].time.monthDay);
    EXPECT_FLOAT_EQ(10.6f, bars[3].open);
    EXPECT_FLOAT_EQ(10.6f, bars[3].close);
    // The new bar opens flat at the last price and with no volume; the quote's 40 is not booked by
    // the call that appends.
    EXPECT_EQ(0u, bars[3].volume);
    // The label of the next bar is the caller's job: the call stamps whatever appendMinute holds,
    // so it is moved on before the second append.
    f.appendMinute = 595;
    EXPECT_EQ(LIVE_APPENDED, ApplyLiveQuote(bars.data(), &count, 8, q, f, track));
    EXPECT_EQ(5, count);
    EXPECT_EQ(595, bars[4].time.minute);
    // Now e = t: the bar goes on.
    EXPECT_NE(LIVE_APPENDED, ApplyLiveQuote(bars.data(), &count, 8, q, f, track));
    EXPECT_EQ(5, count);
    // A full buffer takes no bar.
    f.elapsedNow = 6;
    // A bar is due here, but count equals the capacity of 5, so the call must refuse rather than
    // write past the end.
    int full = 5;
    EXPECT_EQ(LIVE_NOTHING, ApplyLiveQuote(bars.data(), &full, 5, q, f, track));
    EXPECT_EQ(5, full);
    // After the day's last bar nothing is appended.
    f.barsPerDay = 5;
    // The buffer has room again (5 of 8) and elapsedNow is 6, so it is the day length of 5 that
    // stops the append.
    EXPECT_EQ(LIVE_NOTHING, ApplyLiveQuote(bars.data(), &count, 8, q, f, track));
}

// The current bar: prices follow the last price, the volume is the day's less the earlier bars of the
// day (three bars elapsed: the two before the last one count), never below 0.
TEST(FxtLiveBar, CurrentIntradayBarFollowsTheQuote)
{
    struct Row {
        const char* what;
        bool index;
        bool nonBond;
        float last;
        uint32_t volume;
        float amount;
        LiveBarChange change;
        uint32_t barVolume;
        float barAmount;
        float high;
        float low;
        float close;
    };
    // Volumes worked out: shares, 5 x 100 - 300 = 200; lots, 350 - 300 = 50; negative, 1 x 100 -
    // 300 gives 0, and as the bar already had 0 only prices are reported; index, 45000 x 0.01 -
    // 300 = 150, with the quote's own volume of 9 unused. Without a last price the high falls from
    // 10.3 to 10.0, so the range is replaced by the previous close, not widened.
    const Row rows[] = {
        {"shares", false, true, 10.8f, 5, 4000.0f, LIVE_VOLUME, 200, 1000.0f, 10.8f, 10.3f, 10.8f},
        {"lots stay lots", false, false, 10.1f, 350, 3500.0f, LIVE_VOLUME, 50, 500.0f, 10.3f, 10.1f, 10.1f},
        {"negative is 0", false, true, 10.4f, 1, 100.0f, LIVE_PRICES, 0, 0.0f, 10.4f, 10.3f, 10.4f},
        {"index: amount x 0.01", true, false, 10.4f, 9, 45000.0f, LIVE_VOLUME, 150, 42000.0f, 10.4f, 10.3f, 10.4f},
        {"no last: previous close", false, true, 0.0f, 4, 3000.0f, LIVE_VOLUME, 100, 0.0f, 10.0f, 10.0f, 10.0f},
    };
    for (const Row& r : rows) {
        std::vector<BARRECORD> bars = ThreeIntradayBars();
        int count = 3;
        LiveTrack track;
        LiveBarFacts f = IntradayFacts(3, 3);
        f.index = r.index;
        f.nonBond = r.nonBond;
        // Capacity equals the count, which shows that a full buffer blocks appends but not updates
        // of the current bar.
        const LiveBarChange change =
            ApplyLiveQuote(bars.data(), &count, 3, Quote(r.last, r.volume, r.amount), f, track);
        EXPECT_EQ(r.change, change) << r.what;
        EXPECT_EQ(3, count) << r.what;
        EXPECT_EQ(r.barVolume, bars[2].volume) << r.what;
        EXPECT_FLOAT_EQ(r.barAmount, bars[2].amount) << r.what;
        EXPECT_FLOAT_EQ(r.high, bars[2].high) << r.what;
        EXPECT_FLOAT_EQ(r.low, bars[2].low) << r.what;
        EXPECT_FLOAT_EQ(r.close, bars[2].close) << r.what;
    }
}

TEST(FxtLiveBar, DayBarAppendedWhenTheDataDateMovesOn)
{
    std::vector<BARRECORD> bars = {LiveDayBar(20261210, 10.0f, 1000), LiveDayBar(20261211, 10.2f, 2000)};
    bars.resize(4);
    int count = 2;
    LiveTrack track;
    LiveBarFacts f;
    f.period = 4;
    f.stock = 3;
    // Later than the last held date 20261211, which is what makes the first call append.
    f.dayDate = 20261214;
    f.nonBond = true;
    f.unitSize = 100;
    f.amountUnit = 1;
    const LiveQuote q = Quote(10.5f, 30, 31500.0f);
    EXPECT_EQ(LIVE_APPENDED, ApplyLiveQuote(bars.data(), &count, 4, q, f, track));
    EXPECT_EQ(3, count);
    EXPECT_EQ(20261214, bars[2].date);
    // Unlike a new intraday bar, a new day bar takes the quote's own open, high and low, and its
    // volume at once: 30 x 100 = 3000.
    EXPECT_FLOAT_EQ(10.1f, bars[2].open);
    EXPECT_FLOAT_EQ(10.9f, bars[2].high);
    EXPECT_FLOAT_EQ(9.8f, bars[2].low);
    EXPECT_FLOAT_EQ(10.5f, bars[2].close);
    EXPECT_EQ(3000u, bars[2].volume);
    EXPECT_FLOAT_EQ(31500.0f, bars[2].amount);
    // The track now belongs to this stock.
    EXPECT_EQ(3, track.stock);
    // The same date again: the bar is updated, not appended.
    EXPECT_EQ(LIVE_VOLUME, ApplyLiveQuote(bars.data(), &count, 4, Quote(10.6f, 31, 32000.0f), f, track));
    EXPECT_EQ(3, count);
    EXPECT_EQ(3100u, bars[2].volume);
    // The volume is still 31, so only the price moved and the weaker result is returned.
    EXPECT_EQ(LIVE_PRICES, ApplyLiveQuote(bars.data(), &count, 4, Quote(10.7f, 31, 32000.0f), f, track));
    EXPECT_FLOAT_EQ(10.7f, bars[2].close);
}

// A day bar from a quote with missing prices: the open stands in, or the previous close without one.
TEST(FxtLiveBar, DayBarWithMissingPrices)
{
    struct Row {
        float open;
        float high;
        float low;
        float last;
        float o;
        float h;
        float l;
        float c;
    };
    // With open 10.2, last 10.5 and no high or low, the range spans those two: high 10.5, low
    // 10.2. In the last row only the open is missing, so the previous close 10.0 replaces it while
    // the given high and low stay.
    const Row rows[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f, 10.0f},
        {10.2f, 0.0f, 0.0f, 0.0f, 10.2f, 10.2f, 10.2f, 10.2f},
        {10.2f, 0.0f, 0.0f, 10.5f, 10.2f, 10.5f, 10.2f, 10.5f},
        {0.0f, 10.9f, 9.5f, 10.5f, 10.0f, 10.9f, 9.5f, 10.5f},
    };
    for (const Row& r : rows) {
        // The bar starts at 9.0, below the expected lows, so a result of 10.0 proves that the
        // day's prices overwrite the old ones instead of being merged with them.
        std::vector<BARRECORD> bars = {LiveDayBar(20261211, 9.0f, 100)};
        int count = 1;
        LiveTrack track;
        LiveBarFacts f;
        f.period = 4;
        // The same date as the held bar, so the update path runs and no room for an append is
        // needed.
        f.dayDate = 20261211;
        LiveQuote q = Quote(r.last, 10, 100.0f);
        q.open = r.open;
        q.high = r.high;
        q.low = r.low;
        ApplyLiveQuote(bars.data(), &count, 1, q, f, track);
        EXPECT_FLOAT_EQ(r.o, bars[0].open) << r.open << ' ' << r.last;
        EXPECT_FLOAT_EQ(r.h, bars[0].high) << r.open << ' ' << r.last;
        EXPECT_FLOAT_EQ(r.l, bars[0].low) << r.open << ' ' << r.last;
        EXPECT_FLOAT_EQ(r.c, bars[0].close) << r.open << ' ' << r.last;
    }
}

// Week bars add only the growth seen while the chart is open; a warrant's growth counts in hundreds and
// keeps the remainder for later.
TEST(FxtLiveBar, LongerBarsAccumulateTheGrowth)
{
    struct Row {
        const char* what;
        bool nonBond;
        bool warrant;
        uint32_t second;
        uint32_t barVolume;
        uint32_t trackVolume;
    };
    // Growth is the second volume less the first sight's 10. Lots: 5 x 100 = 500. Warrant: 250
    // gives 2 hundreds, and the track moves only to 210, so the 50 left over count next time.
    // Plain: 5 is added as it is, although unitSize is 100 there too.
    const Row rows[] = {
        {"lots x unit", true, false, 15, 1500 + 500, 15},
        {"warrant hundreds", false, true, 260, 1500 + 2, 210},
        {"plain", false, false, 15, 1500 + 5, 15},
        {"no growth", true, false, 10, 1500, 10},
    };
    for (const Row& r : rows) {
        std::vector<BARRECORD> bars = {LiveDayBar(20261211, 10.0f, 1500)};
        bars[0].high = 10.5f;
        bars[0].low = 9.9f;
        int count = 1;
        LiveTrack track;
        LiveBarFacts f;
        f.period = 5;
        f.stock = 4;
        f.nonBond = r.nonBond;
        f.warrant = r.warrant;
        f.unitSize = 100;
        ApplyLiveQuote(bars.data(), &count, 1, Quote(10.2f, 10, 1000.0f), f, track);
        EXPECT_EQ(1500u, bars[0].volume) << r.what;  // the first sight only starts the count
        // The week's range is widened by the day's, 10.5 to 10.9 and 9.9 to 9.8, even on the first
        // sight, when volume is not yet added.
        EXPECT_FLOAT_EQ(10.9f, bars[0].high) << r.what;
        EXPECT_FLOAT_EQ(9.8f, bars[0].low) << r.what;
        EXPECT_FLOAT_EQ(10.2f, bars[0].close) << r.what;
        const float amountBefore = bars[0].amount;
        ApplyLiveQuote(bars.data(), &count, 1, Quote(10.3f, r.second, 1800.0f), f, track);
        EXPECT_EQ(r.barVolume, bars[0].volume) << r.what;
        EXPECT_EQ(r.trackVolume, track.volume) << r.what;
        // The amount grows by 1800 - 1000 = 800 in every row, including the one without volume
        // growth and the warrant that holds back 50.
        EXPECT_FLOAT_EQ(amountBefore + 800.0f, bars[0].amount) << r.what;
        EXPECT_EQ(1, count) << r.what;
    }
}

// Right after a bar answer nothing is appended, and a newest bar of another day is left alone.
TEST(FxtLiveBar, WithoutAppendingOnlyTheCurrentBarMoves)
{
    std::vector<BARRECORD> bars = {LiveDayBar(20261211, 10.0f, 100)};
    bars.resize(2);
    int count = 1;
    LiveTrack track;
    LiveBarFacts f;
    f.period = 4;
    f.dayDate = 20261214;
    f.mayAppend = false;
    EXPECT_EQ(LIVE_NOTHING, ApplyLiveQuote(bars.data(), &count, 2, Quote(10.5f, 30, 300.0f), f, track));
    EXPECT_EQ(1, count);
    EXPECT_FLOAT_EQ(10.0f, bars[0].close);
    // With the dates equal again the same quote is accepted: the flag stops appends, not updates.
    f.dayDate = 20261211;
    EXPECT_EQ(LIVE_VOLUME, ApplyLiveQuote(bars.data(), &count, 2, Quote(10.5f, 30, 300.0f), f, track));
    EXPECT_FLOAT_EQ(10.5f, bars[0].close);

    std::vector<BARRECORD> minutes = ThreeIntradayBars();
    // Room for a fourth bar, so the refusal below comes from mayAppend and not from the buffer.
    minutes.resize(4);
    int n = 3;
    LiveBarFacts g = IntradayFacts(3, 4);
    g.mayAppend = false;
    EXPECT_EQ(LIVE_NOTHING, ApplyLiveQuote(minutes.data(), &n, 4, Quote(10.5f, 30, 300.0f), g, track));
    EXPECT_EQ(3, n);
    // The counter must not advance without an append, or the bar that is still due would be lost.
    EXPECT_EQ(3, g.elapsedToday);
}
