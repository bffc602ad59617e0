// The intraday chart's windows-free core: completing a loaded day, index volumes, the live minute, the
// multi-day slot dates, the value ranges, the layout, the time axis and its mappings, and the cursor steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "units/intraday/logic/zst_model.h"

using namespace units::intraday;

namespace {

// Open and close pairs in minutes since midnight: 570 to 690 is 09:30 to 11:30, 780 to 900 is
// 13:00 to 15:00. The last two pairs open and close at 900 and so add no minutes.
SessionTable Day() { return SessionTable{{570, 690, 780, 900, 900, 900, 900, 900}}; }

// Builds a full-size day of kMaxMinutes records and fills the first ones. The average equals the
// price, and the volumes rise as 100, 200, 300, which later tests rely on. A price of 0 stands for
// a minute without a trade.
std::vector<MinutePoint> Minutes(std::initializer_list<float> prices)
{
    std::vector<MinutePoint> points(kMaxMinutes);
    int i = 0;
    for (float p : prices) {
        points[i].price = p;
        points[i].average = p;
        points[i].volume = 100 * (i + 1);
        ++i;
    }
    return points;
}

QUOTERECORD Quote(float prevClose, float open, float high, float low, float last)
{
    // The fields not set below stay zero, so volume, amount and the order book are empty until a
    // test fills them.
    QUOTERECORD q = {};
    q.prevClose = prevClose;
    q.open = open;
    q.high = high;
    q.low = low;
    q.last = last;
    return q;
}

}  // namespace

TEST(ZstSessions, RecordMinutesSkipTheLunchBreak)
{
    // A record carries the minute that ends it, so index 0 is 571 and not 570. Index 118 is 689
    // and index 119 is already 780: 690 belongs to no record. Indexes past the day's 240 records
    // stay at the close, 900.
    const SessionTable t = Day();
    const struct {
        int index, minute;
    } cases[] = {{0, 571}, {59, 630}, {118, 689}, {119, 780}, {120, 781}, {239, 900}, {400, 900}};
    for (const auto& c : cases) EXPECT_EQ(MinuteOfRecord(c.index, t), c.minute) << c.index;
    EXPECT_EQ(SessionLength(t), 240);
    // Six digits are required: 99999 is refused although it shares its leading digits with 999999.
    EXPECT_TRUE(HasHostSeries("999999"));
    EXPECT_TRUE(HasHostSeries("399004"));
    EXPECT_FALSE(HasHostSeries("600000"));
    EXPECT_FALSE(HasHostSeries("99999"));
}

// The loader's completion on fixture minutes, one row a case.
TEST(ZstLoader, CompletionFillsTheDay)
{
    struct Case {
        const char* name;
        QUOTERECORD quote;
        std::vector<MinutePoint> points;
        int count;
        InstrumentFacts facts;
        double base;                          // expected base price
        std::vector<float> prices, averages;  // expected of the first records
        std::vector<float> extras;
    };
    InstrumentFacts plain;
    InstrumentFacts etf;
    etf.lowFund = true;
    etf.etf = true;
    etf.etfValuePrevClose = 1.234f;
    InstrumentFacts fund;
    fund.lowFund = true;
    InstrumentFacts futures;
    futures.classThree = true;

    // Minutes 1 and 2 have no price and minute 3 has a price but no average. The carry therefore
    // has to work for each field on its own: minute 3 keeps its 10.3 but takes over the average
    // 10.1.
    std::vector<MinutePoint> gap = Minutes({10.1f, 0, 0, 10.3f});
    gap[3].average = 0;
    QUOTERECORD futuresQuote = Quote(3000, 3000, 3010, 2990, 3005);
    const float oi = 12345.0f;
    // The open interest is a float at byte 104 of the quote record. Copying its bytes avoids
    // reading or writing through a pointer of the wrong type, and the value comes back below as
    // the integer 12345.
    std::memcpy(reinterpret_cast<uint8_t*>(&futuresQuote) + 104, &oi, 4);
    std::vector<MinutePoint> futuresPoints = Minutes({3001, 3002});
    // With the second minute's open interest at 0, the 12345 expected there can only come from the
    // carry.
    SetExtraInt(futuresPoints[1], 0);
    QUOTERECORD fundQuote = Quote(0.95f, 0.95f, 0.96f, 0.94f, 0.95f);
    const float cumulative = 0;  // no unit value in the quote
    // The unit value is the float at byte 56. At 0, and with no ETF value code either, the line
    // falls back to the previous close, 0.95.
    std::memcpy(reinterpret_cast<uint8_t*>(&fundQuote) + 56, &cumulative, 4);

    const Case cases[] = {
        {"no previous close: the open is base and first price",
         Quote(0, 9.5f, 9.8f, 9.4f, 9.6f),
         Minutes({0, 9.6f}),
         2,
         plain,
         9.5,
         {9.5f, 9.6f},
         {9.5f, 9.6f},
         {}},
        {"a gap carried forward",
         Quote(10, 10, 10.5f, 9.9f, 10.3f),
         gap,
         4,
         plain,
         10.0,
         {10.1f, 10.1f, 10.1f, 10.3f},
         {10.1f, 10.1f, 10.1f, 10.1f},
         {}},
        {"an ETF's unit-value line from its value code",
         Quote(1.2f, 1.2f, 1.25f, 1.19f, 1.22f),
         Minutes({1.21f, 1.22f}),
         2,
         etf,
         1.2,
         {1.21f, 1.22f},
         {1.21f, 1.22f},
         {1.234f, 1.234f}},
        {"a fund without any value starts at the previous close",
         fundQuote,
         Minutes({0.95f, 0.951f}),
         2,
         fund,
         0.95,
         {0.95f, 0.951f},
         {0.95f, 0.951f},
         {0.95f, 0.95f}},
        {"open interest from the quote, then carried",
         futuresQuote,
         futuresPoints,
         2,
         futures,
         3000,
         {3001, 3002},
         {3001, 3002},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CompleteDay writes into both the quote and the points, so each row works on copies and
        // the table stays as written.
        QUOTERECORD q = c.quote;
        std::vector<MinutePoint> points = c.points;
        const double base = CompleteDay(points.data(), c.count, Day(), q, c.facts);
        EXPECT_NEAR(base, c.base, 1e-5);
        // The base is also stored back as the quote's previous close. In the first row the quote
        // arrives with 0 there and leaves with the open, 9.5, so later readers of the quote share
        // the same base.
        EXPECT_NEAR(q.prevClose, c.base, 1e-5);
        for (size_t i = 0; i < c.prices.size(); ++i) {
            EXPECT_NEAR(points[i].price, c.prices[i], 1e-5) << i;
            EXPECT_NEAR(points[i].average, c.averages[i], 1e-5) << i;
            // The unary plus hands the macro a promoted copy of the field instead of the field
            // itself. The minute is filled in by CompleteDay; Minutes does not set it.
            EXPECT_EQ(+points[i].minute, MinuteOfRecord(static_cast<int>(i), Day()));
        }
        for (size_t i = 0; i < c.extras.size(); ++i) EXPECT_NEAR(points[i].cumulative, c.extras[i], 1e-5) << i;
        if (c.facts.classThree) {
            EXPECT_EQ(ExtraInt(points[0]), 12345);
            EXPECT_EQ(ExtraInt(points[1]), 12345);
        }
    }
}

TEST(ZstLoader, IndexVolumesTakeThePreviousOnOverflowAndBecomeHands)
{
    // A volume above 2100000000 is taken as overflowed and replaced by the minute before it, or by
    // 0 in the first minute; exactly 2100000000 is still accepted. The result is divided by 100
    // with the rest dropped, so 70000 becomes 700 and 99 becomes 0.
    const struct {
        std::vector<uint32_t> in, out;
    } cases[] = {
        {{50000, 2100000001u, 70000}, {500, 500, 700}},
        {{2100000001u, 300}, {0, 3}},
        {{2100000000u, 99}, {21000000, 0}},
    };
    for (const auto& c : cases) {
        std::vector<MinutePoint> points(kMaxMinutes);
        for (size_t i = 0; i < c.in.size(); ++i) points[i].volume = static_cast<int32_t>(c.in[i]);
        ScaleIndexVolumes(points.data(), static_cast<int>(c.in.size()));
        for (size_t i = 0; i < c.out.size(); ++i) EXPECT_EQ(static_cast<uint32_t>(points[i].volume), c.out[i]) << i;
    }
}

TEST(ZstLoader, VolumeRatioIsTheAverageSoFarAgainstTheRecords)
{
    std::vector<MinutePoint> points = Minutes({10, 10, 10});  // volumes 100, 200, 300
    float series[kMaxMinutes] = {};
    // The ratio is the volume so far, divided by the minutes so far and by the base of 100: 100 /
    // 1 / 100 = 1, 300 / 2 / 100 = 1.5, 600 / 3 / 100 = 2.
    FillVolumeRatio(points.data(), 3, 100, series);
    EXPECT_FLOAT_EQ(series[0], 1.0f);
    EXPECT_FLOAT_EQ(series[1], 1.5f);
    EXPECT_FLOAT_EQ(series[2], 2.0f);
    float untouched[kMaxMinutes] = {};
    // Without a base there is nothing to divide by, so the series is left as it was.
    FillVolumeRatio(points.data(), 3, 0, untouched);
    EXPECT_EQ(untouched[0], 0.0f);
}

TEST(ZstLoader, MultiDaySlotDates)
{
    // Day bars with a holiday: 2026-10-01..07 closed. Today 2026-10-09 (Friday); the bars before it.
    const int barDates[] = {20260925, 20260928, 20260929, 20260930, 20261008, 20261009};
    std::vector<BARRECORD> bars(6);
    for (int i = 0; i < 6; ++i) {
        std::memset(&bars[i], 0, sizeof bars[i]);
        bars[i].date = barDates[i];
    }
    int dates[kMaxDays] = {};
    // Slots run from the oldest day at 0 to the day before today at 2. The bars include today's
    // own, 20261009, which must not take a slot.
    SlotDates(bars.data(), 6, 20261009, 3, dates);
    EXPECT_EQ(dates[2], 20261008);
    EXPECT_EQ(dates[1], 20260930);  // the holiday week skipped
    EXPECT_EQ(dates[0], 20260929);

    // Without bars only weekends are skipped: Monday 2026-10-12 back over the weekend.
    int plain[kMaxDays] = {};
    // With no bars the holiday is unknown, so 20261007 is accepted here although the bars above
    // show it closed.
    SlotDates(nullptr, 0, 20261012, 3, plain);
    EXPECT_EQ(plain[2], 20261009);
    EXPECT_EQ(plain[1], 20261008);
    EXPECT_EQ(plain[0], 20261007);
    EXPECT_EQ(PrevBarDate(bars.data(), 6, 20260925), 20260924);  // the first bar: the previous weekday
}

TEST(ZstLive, TheQuoteWritesTheCurrentMinute)
{
    std::vector<MinutePoint> points = Minutes({10.0f, 10.1f, 10.2f});  // volumes 100, 200, 300
    // The quote's volume is the total of the day so far, while a minute record holds its own
    // share. UpdateLiveMinute turns one into the other by subtracting a baseline.
    QUOTERECORD q = Quote(10, 10, 10.3f, 9.9f, 10.25f);
    q.volume = 1000;
    for (int i = 0; i < 5; ++i) {
        q.bidVolume[i] = 10 * (i + 1);
        q.askVolume[i] = 1;
    }
    LiveFacts facts;
    facts.stockAverage = 10.12f;
    facts.volumeRatioBase = 100;
    float series[kMaxMinutes] = {};
    // The count is 3, so the live minute is record 2, minute 573. No baseline was given, so the
    // volumes of the earlier records serve: 100 + 200 = 300. The order-book pair is the sum of
    // five levels, 10 + 20 + 30 + 40 + 50 = 150 bid and 5 ask.
    UpdateLiveMinute(points.data(), 3, Day(), q, facts, series);
    EXPECT_EQ(+points[2].minute, 573);
    EXPECT_FLOAT_EQ(points[2].price, 10.25f);
    EXPECT_FLOAT_EQ(points[2].average, 10.12f);
    EXPECT_EQ(+points[2].volume, 1000 - 300);  // the baseline is the volume before the minute
    EXPECT_EQ(+points[2].pairFirst, 150);
    EXPECT_EQ(+points[2].pairSecond, 5);
    // The ratio uses the day's total from the quote over three minutes: 1000 / 3 / 100, about
    // 3.33.
    EXPECT_NEAR(series[2], 1000.0 / 3 / 100, 1e-4);

    // No last price: the previous minute's, in the quote too; a volume going down shows 0.
    facts.baseline = 5000;
    q.last = 0;
    // The series is optional: a null pointer means no volume ratio is written.
    UpdateLiveMinute(points.data(), 3, Day(), q, facts, nullptr);
    EXPECT_FLOAT_EQ(q.last, 10.1f);
    EXPECT_FLOAT_EQ(points[2].price, 10.1f);
    EXPECT_EQ(+points[2].volume, 0);

    // An index takes its amount in 10^4 and the first order-book slots.
    LiveFacts index;
    index.isIndex = true;
    index.stockAverage = 3000;
    index.baseline = 100;
    QUOTERECORD iq = Quote(3000, 3000, 3010, 2990, 3005);
    // 5e6 / 10^4 is 500, and less the baseline of 100 the minute shows 400.
    iq.amount = 5e6f;
    iq.bidVolume[0] = 700;
    iq.askVolume[0] = 300;
    UpdateLiveMinute(points.data(), 3, Day(), iq, index, nullptr);
    EXPECT_EQ(+points[2].volume, 400);
    EXPECT_EQ(+points[2].pairFirst, 700);
    EXPECT_EQ(+points[2].pairSecond, 300);
}

// ----- ranges -----

namespace {

// One row of the half-range table. The two last fields bracket the expected half, the distance
// from the base price to the top or bottom of the price pane.
struct RangeCase {
    const char* name;
    QUOTERECORD quote;
    std::vector<float> prices;
    bool isIndex;
    bool axis10;
    double limitUp;
    double minHalf, maxHalf;
};

// The points are passed as non-const because CalcRanges repairs them while it measures: it may
// replace an average or clear a volume. The quote is passed by address, so the case has to outlive
// the call.
Ranges RangesOf(const RangeCase& c, std::vector<MinutePoint>& points)
{
    RangeInputs in;
    in.quote = &c.quote;
    in.points = points.data();
    // Records past the shown count are left out of the ranges, so the count has to match the
    // prices given.
    in.shown = static_cast<int>(c.prices.size());
    in.isIndex = c.isIndex;
    in.decimals = 2;
    in.base = c.quote.prevClose;
    in.axis10 = c.axis10;
    in.limitUp = c.limitUp;
    return CalcRanges(in);
}

}  // namespace

TEST(ZstRanges, HalfRangeTable)
{
    // With the 10% axis the half is the limit's distance, 11.00 - 10 = 1. Quiet indexes get a
    // floor that depends on their level: 30 is 1% of 3000 but 3.6 is 0.4% of 900. The moving stock
    // takes the larger side, 10.5 - 10 over 10 - 9.8.
    const RangeCase cases[] = {
        {"flat 10.00", Quote(10, 10, 10, 10, 10), {10, 10, 10}, false, false, 0, 0.07, 0.07},
        {"flat 10.00, 10% axis, limit 11.00", Quote(10, 10, 10, 10, 10), {10, 10}, false, true, 11.0, 1.0, 1.0},
        {"index at 3000", Quote(3000, 3000, 3001, 2999, 3000), {3000, 3001}, true, false, 0, 30, 30},
        {"index at 900", Quote(900, 900, 900.5f, 899.5f, 900), {900, 900.5f}, true, false, 0, 3.6, 3.6},
        {"a stock moving 0.5", Quote(10, 10, 10.5f, 9.8f, 10.2f), {10, 10.5f, 10.2f}, false, false, 0, 0.5, 0.5},
    };
    for (const RangeCase& c : cases) {
        std::vector<MinutePoint> points = Minutes({});
        for (size_t i = 0; i < c.prices.size(); ++i) points[i].price = points[i].average = c.prices[i];
        const Ranges r = RangesOf(c, points);
        // The slack of 1e-4 covers prices that were stored as floats.
        EXPECT_GE(r.half, c.minHalf - 1e-4) << c.name;
        EXPECT_LE(r.half, c.maxHalf + 1e-4) << c.name;
    }
}

TEST(ZstRanges, AFarOffAverageIsReplacedWithoutWidening)
{
    std::vector<MinutePoint> points = Minutes({10.0f, 10.05f, 10.1f});
    points[0].average = 10.0f;
    points[1].average = 10.03f;
    // 55 is far from prices around 10. Had it counted, the half would be 45 and the price line
    // would look flat; instead the record takes the average before it, 10.03, and the half stays
    // at the high's distance, 0.1.
    points[2].average = 55.0f;
    const RangeCase c{"", Quote(10, 10, 10.1f, 9.95f, 10.1f), {10.0f, 10.05f, 10.1f}, false, false, 0, 0, 0};
    const Ranges r = RangesOf(c, points);
    EXPECT_TRUE(r.averageReset);
    EXPECT_FLOAT_EQ(points[2].average, 10.03f);
    EXPECT_NEAR(r.half, 0.1, 1e-5);
}

TEST(ZstRanges, VolumesAndFloors)
{
    std::vector<MinutePoint> points = Minutes({10.0f, 10.0f});
    // A volume above 2000000000 is treated as broken and set to 0 in the record. The maximum then
    // comes from the other minute with a tenth of headroom: 1000 * 1.1 = 1100.
    points[0].volume = static_cast<int32_t>(2000000001u);
    points[1].volume = 1000;
    const RangeCase c{"", Quote(10, 10, 10, 10, 10), {10, 10}, false, false, 0, 0, 0};
    const Ranges r = RangesOf(c, points);
    EXPECT_EQ(+points[0].volume, 0);
    EXPECT_EQ(r.maxVolume, 1100);
    // The pair and the series have nothing to show, and their maxima stop at 1 instead of 0, so
    // that scaling by them stays possible.
    EXPECT_EQ(r.pairMax, 1);
    EXPECT_EQ(r.seriesMagnitude, 1.0);

    std::vector<MinutePoint> quiet = Minutes({10.0f});
    quiet[0].volume = 0;
    const RangeCase q{"", Quote(10, 10, 10, 10, 10), {10}, false, false, 0, 0, 0};
    // A minute without volume still gives a maximum above 0, for the same reason.
    EXPECT_EQ(RangesOf(q, quiet).maxVolume, 33);
}

TEST(ZstRanges, OverlaysWidenByTheirRescaledPrices)
{
    std::vector<MinutePoint> points = Minutes({10.0f, 10.1f});
    // Static storage keeps this large table off the stack; it is cleared by hand before use.
    static MinutePoint overlay[kMaxOverlays][kMaxMinutes];
    std::memset(overlay, 0, sizeof overlay);
    overlay[0][0].price = 20.0f;
    overlay[0][1].price = 22.0f;  // +10% of its previous close 20
    const float prev[kMaxOverlays] = {20.0f, 0, 0};
    const QUOTERECORD q = Quote(10, 10, 10.1f, 10, 10.1f);
    RangeInputs in;
    in.quote = &q;
    in.points = points.data();
    in.shown = 2;
    in.base = 10;
    in.overlays = 1;
    in.overlayPoints = overlay;
    in.overlayPrev = prev;
    // The overlay's 22 is rescaled to this chart's base as 22 / 20 * 10 = 11, so it lies 1.0 from
    // the base. The chart's own prices move only 0.1 and would not have needed that range.
    EXPECT_NEAR(CalcRanges(in).half, 1.0, 1e-5);
}

// ----- layout, axis and cursor -----

TEST(ZstLayout, TooSmallUnitsDrawOnlyTheirLeftLine)
{
    // The limits depend on the style: styles 3 and 4 accept 70 x 48, while style 0 is refused at a
    // height of 57 and style 1 at a width of 120. One pixel less in width or height is enough to
    // make style 4 too small.
    const struct {
        int style, width, height;
        bool small;
    } cases[] = {
        {1, 120, 300, true}, {1, 125, 58, false}, {0, 300, 57, true}, {4, 70, 47, true},
        {4, 70, 48, false},  {4, 69, 48, true},   {3, 70, 48, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TooSmall(c.style, c.width, c.height), c.small) << c.style << " " << c.width << "x" << c.height;
}

TEST(ZstLayout, PanesOfTheStyles)
{
    const Layout big = ComputeLayout(0, 800, 518, false, false);
    EXPECT_EQ(big.top, 20);
    EXPECT_EQ(big.left, 55);
    EXPECT_EQ(big.right, 750);
    EXPECT_EQ(big.bottom, 500);
    // The plot is 500 - 20 = 480 high; two thirds, 320, go to prices and the rest to volume.
    EXPECT_EQ(big.priceBottom, 20 + 320);
    EXPECT_EQ(big.volumeBottom, 500);
    EXPECT_EQ(big.middle, 180);
    EXPECT_EQ(big.priceRows, 7);
    const Layout ratio = ComputeLayout(1, 800, 518, true, false);
    EXPECT_EQ(ratio.top, 22);
    EXPECT_TRUE(ratio.thirdPane);
    // With a third pane the height of 478 is split into a half and a quarter, 239 and 119 with the
    // fraction dropped, and the third pane takes what is left.
    EXPECT_EQ(ratio.priceBottom, 22 + 239);
    EXPECT_EQ(ratio.volumeBottom, 22 + 239 + 119);
    EXPECT_FALSE(ComputeLayout(1, 800, 518, false, true).thirdPane);
    const Layout small = ComputeLayout(4, 200, 150, false, false);
    EXPECT_EQ(small.top, 12);
    EXPECT_EQ(small.left, 0);
    // The right margin is 50 as in the large style, but the left margin is gone and the bottom one
    // is 10.
    EXPECT_EQ(small.right, 150);
    EXPECT_EQ(small.bottom, 140);
}

TEST(ZstAxis, MinutesAndXMapBothWays)
{
    Plot plot;
    plot.layout = ComputeLayout(0, 345, 400, false, false);  // 240 pixels for 240 minutes
    plot.axis = WholeDayAxis(Day(), 0);
    ASSERT_EQ(plot.axis.total, 240);
    EXPECT_DOUBLE_EQ(plot.PixelsPerMinute(), 1.0);
    const struct {
        int minute, x;
    } cases[] = {{571, 56}, {630, 115}, {690, 175}, {781, 176}, {900, 295}, {560, 56}, {1000, 295}};
    // The lunch break takes no width: 690 is at 175 and 781 one pixel further. Minutes outside the
    // sessions are held at the ends, so 560 lands on the first minute's 56 and 1000 on 295.
    for (const auto& c : cases) EXPECT_EQ(plot.MinuteToX(c.minute, -1), c.x) << c.minute;
    EXPECT_EQ(plot.XToMinute(55), 570);
    EXPECT_EQ(plot.XToMinute(115), 630);
    EXPECT_EQ(plot.XToMinute(176), 781);
    EXPECT_EQ(plot.XToMinute(400), 900);

    // At a fraction of a pixel a minute the x of a minute reads back as that minute.
    Plot wide = plot;
    // 710 pixels for 240 minutes is about 2.96 a minute. Both mappings round, and they must do so
    // in ways that undo each other, or the cursor would drift off its minute.
    wide.layout = ComputeLayout(0, 815, 400, false, false);
    for (int minute : {571, 600, 630, 690, 781, 850, 900})
        EXPECT_EQ(wide.XToMinute(wide.MinuteToX(minute, -1)), minute) << minute;

    // The half-day view holds one session.
    plot.axis = HalfDayAxis(Day(), 1);
    EXPECT_EQ(plot.axis.total, 120);
    EXPECT_EQ(plot.XToMinute(55), 780);
    // 120 minutes share the 240 pixels, so 840, an hour after the 13:00 open, is 60 * 2 = 120
    // pixels in.
    EXPECT_EQ(plot.MinuteToX(840, -1), 55 + 120);

    // Multi-day: today sits in the last part, slot k in part k.
    plot.axis = WholeDayAxis(Day(), 2);
    EXPECT_EQ(plot.axis.total, 720);
    EXPECT_EQ(plot.MinuteToX(571, -1), 55 + 160 + 0);
    EXPECT_EQ(plot.MinuteToX(571, 0), 55 + 0 + 0 + 1);
    EXPECT_EQ(plot.DayAtX(60), 0);
    EXPECT_EQ(plot.DayAtX(55 + 100), 1);
    // 200 pixels in lies in the third part, so the answer is -1, the same mark for today that
    // MinuteToX takes.
    EXPECT_EQ(plot.DayAtX(55 + 200), -1);

    // No sessions: no axis, no division by zero.
    SessionTable none = {};
    plot.axis = WholeDayAxis(none, 0);
    EXPECT_EQ(plot.axis.total, 0);
    EXPECT_EQ(plot.MinuteToX(600, -1), plot.layout.left);
    EXPECT_EQ(plot.XToMinute(100), 0);
}

TEST(ZstAxis, PriceToYAndThePercentLabel)
{
    Plot plot;
    plot.layout = ComputeLayout(0, 800, 518, false, false);
    plot.base = 10;
    plot.half = 0.5;
    // Base plus half touches the top of the price pane and base minus half its bottom, so the base
    // itself runs through the middle.
    EXPECT_EQ(plot.PriceToY(10.5), plot.layout.top);
    EXPECT_EQ(plot.PriceToY(9.5), plot.layout.priceBottom);
    EXPECT_EQ(plot.PriceToY(10.0), plot.layout.top + (plot.layout.priceBottom - plot.layout.top) / 2);
    char label[16];
    // The first argument is the distance from the base and not a price: 0.1 / 10 is 1 percent. The
    // number is padded to six characters so that labels line up.
    PercentLabel(0.1, 10.0, label, sizeof label);
    EXPECT_STREQ(label, "  1.00%");
}

TEST(ZstCursor, MovesOnTheMinuteGridAndWraps)
{
    Plot plot;
    plot.layout = ComputeLayout(0, 345, 400, false, false);  // one pixel a minute from x 55
    plot.axis = WholeDayAxis(Day(), 0);
    const int data = 60;  // minutes loaded: the last data x is 115
    // Directions are 0 left, 1 right, 2 home and 3 end. An x of 0 means no point yet: left then
    // steps back from the last data x, 115 - 1 = 114. A step past either end wraps and does not
    // stop there, so 112 + 5 goes to 56 and not to 115.
    const struct {
        const char* name;
        int x, direction, step, expected;
    } cases[] = {
        {"left without a point starts at the end", 0, 0, 1, 114},
        {"right without a point starts at the first minute", 0, 1, 1, 56},
        {"left one minute", 100, 0, 1, 99},
        {"ctrl left five minutes", 100, 0, 5, 95},
        {"ctrl right five minutes", 100, 1, 5, 105},
        {"left from the first minute wraps to the last", 56, 0, 1, 115},
        {"right beyond the last minute wraps to the first", 115, 1, 1, 56},
        {"ctrl right beyond the last minute wraps", 112, 1, 5, 56},
        {"home", 100, 2, 1, 56},
        {"end", 70, 3, 1, 115},
    };
    for (const auto& c : cases) EXPECT_EQ(MoveCursorX(plot, c.x, c.direction, c.step, data), c.expected) << c.name;
}

TEST(ZstTitle, ArrowsAgainstThePreviousClose)
{
    // 1, 0 and -1 are up, level and down; 2 means that one of the two prices is missing. A
    // difference of 0.00005 counts as level, so rounding noise in a price does not show an arrow.
    EXPECT_EQ(PriceArrow(10.01, 10), 1);
    EXPECT_EQ(PriceArrow(10.00005, 10), 0);
    EXPECT_EQ(PriceArrow(9.9, 10), -1);
    EXPECT_EQ(PriceArrow(0, 10), 2);
    EXPECT_EQ(PriceArrow(10, 0), 2);
}

TEST(ZstPens, LinePensFollowTheBrokerStyleInSchemeFour)
{
    const struct {
        bool nelkStyle;
        int scheme;
        // The other pen pair, 11 and 5, needs both the style flag and scheme 4; either one alone
        // keeps 12 and 13.
        int price, average;
    } cases[] = {{false, 2, 12, 13}, {false, 4, 12, 13}, {true, 2, 12, 13}, {true, 4, 11, 5}, {true, 5, 12, 13}};
    for (const auto& c : cases) {
        const LinePens pens = ChooseLinePens(c.nelkStyle, c.scheme);
        EXPECT_EQ(pens.price, c.price) << c.nelkStyle << " " << c.scheme;
        EXPECT_EQ(pens.average, c.average) << c.nelkStyle << " " << c.scheme;
    }
}

TEST(ZstPens, VolumeBarsByColourOptionModeAndArrow)
{
    const struct {
        bool twoColours;
        int mode, arrow, pen;
    } cases[] = {
        {false, 0, 1, 11}, {false, 1, -1, 11}, {false, 1, 0, 11},                    // one colour
        {true, 0, 1, 15},  {true, 0, 0, 17},   {true, 0, -1, 16}, {true, 0, 2, 17},  // fixed pens
        {true, 1, 1, 11},  {true, 1, 0, 9},    {true, 1, -1, 6},  {true, 3, 2, 9},   // the scheme's own
    };
    for (const auto& c : cases)
        EXPECT_EQ(VolumePen(c.twoColours, c.mode, c.arrow), c.pen) << c.twoColours << c.mode << " " << c.arrow;
}

TEST(ZstTitle, WarrantAndDelayTexts)
{
    char text[96];
    const struct {
        double last, prev;
        int side;
        double strike;
        const char* expected;
    } cases[] = {
        {12.34, 12.0, 1, 8.5, "[甲金实业:12.34▲  认购价:8.50]"},
        {11.5, 12.0, -1, 13, "[甲金实业:11.50▼  认沽价:13.00]"},
        {12.0, 12.0, 1, 0, "[甲金实业:12.00◆  认购价:0.00]"},
        {0, 12.0, 1, 8.5, "[甲金实业:0.00  认购价:8.50]"},
    };
    for (const auto& c : cases) {
        WarrantTitle("甲金实业", c.last, c.prev, c.side, c.strike, text, sizeof text);
        EXPECT_STREQ(text, c.expected);
    }
    DelayTitle(60, text, sizeof text);
    EXPECT_STREQ(text, "本行情延时60分钟");
    // The buffer still holds the 60-minute text, so the empty result shows that DelayTitle clears
    // it when there is no delay.
    for (int none : {0, -15}) {
        DelayTitle(none, text, sizeof text);
        EXPECT_STREQ(text, "");
    }
}
