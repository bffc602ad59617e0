// The intraday chart's decisions without windows: overlay lists, automatic overlays, markers with their
// minutes placed into the sessions, the title cache and whose answer a unit takes, the replay's steps over
// several days, the style cycle; and the interval statistics: the rows that count by every route, the sums,
// big orders, the recount and the pie.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "units/intraday/logic/zst_interval.h"
#include "units/intraday/logic/zst_rules.h"

using namespace units::intraday;

namespace {

// Session pairs in minutes since midnight, 09:30 to 11:30 and 13:00 to 15:00, padded with two
// empty pairs at 900. The unnamed namespace keeps this helper apart from functions of the same
// name in other test programs' sources.
SessionTable Day() { return SessionTable{{570, 690, 780, 900, 900, 900, 900, 900}}; }

// ----- overlays -----

TEST(ZstOverlays, AUnitHoldsThreeAndTheRememberedListIsItsOwn)
{
    // The remembered list is shared by both units and rewritten by each successful add, while a
    // and b keep their own lists.
    OverlayList a, b, remembered;
    EXPECT_EQ(AddOverlay(a, remembered, 10, true), OverlayAdd::Added);
    EXPECT_EQ(AddOverlay(a, remembered, 10, true), OverlayAdd::AlreadyThere);
    // The last argument says whether the stock trades in the same sessions as the chart. Minutes
    // could not be lined up otherwise, so the stock is refused and does not use up a place.
    EXPECT_EQ(AddOverlay(a, remembered, 11, false), OverlayAdd::DifferentSessions);
    EXPECT_EQ(AddOverlay(a, remembered, 11, true), OverlayAdd::Added);
    EXPECT_EQ(AddOverlay(a, remembered, 12, true), OverlayAdd::Added);
    EXPECT_EQ(AddOverlay(a, remembered, 13, true), OverlayAdd::Full);  // a fourth is refused, the list unchanged
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ((std::vector<int>(a.stocks, a.stocks + 3)), (std::vector<int>{10, 11, 12}));
    // A second unit adding overlays never raises the remembered count past three: it becomes that unit's list.
    EXPECT_EQ(AddOverlay(b, remembered, 20, true), OverlayAdd::Added);
    // The remembered list held three stocks of the first unit. Appending 20 would make four, past
    // the array's use of three, so the second unit's own list replaces it and the count drops to
    // 1.
    EXPECT_EQ(remembered.count, 1);
    EXPECT_EQ(remembered.stocks[0], 20);
    EXPECT_EQ(AddOverlay(b, remembered, 21, true), OverlayAdd::Added);
    EXPECT_EQ(AddOverlay(b, remembered, 22, true), OverlayAdd::Added);
    EXPECT_EQ(remembered.count, 3);
}

TEST(ZstOverlays, AutomaticOverlaysTable)
{
    OverlayList remembered;
    remembered.count = 2;
    remembered.stocks[0] = 7;
    remembered.stocks[1] = 8;
    struct Case {
        const char* what;
        int flags;
        int chart;
        int marketIndex;
        bool warrant;
        std::vector<int> shares;
        std::vector<int> expected;
    } cases[] = {
        {"no flags: the remembered", 0, 5, 1, false, {}, {7, 8}},
        {"index", kAutoOverlayIndex, 5, 1, false, {}, {1}},
        {"the index itself", kAutoOverlayIndex, 1, 1, false, {}, {}},
        {"shares of a non-warrant", kAutoOverlayUnderlying, 5, 1, false, {30}, {}},
        {"a Shanghai warrant with both bits: 999999, then its shares",
         kAutoOverlayIndex | kAutoOverlayUnderlying,
         5,
         1,
         true,
         {30, 31, 32},
         {1, 30, 31}},
        {"shares without the chart itself", kAutoOverlayUnderlying, 5, 1, true, {5, 30}, {30}},
    };
    for (const Case& c : cases) {
        AutoOverlayInputs in;
        in.flags = c.flags;
        in.chartStock = c.chart;
        in.marketIndex = c.marketIndex;
        in.warrant = c.warrant;
        in.shares = c.shares;
        in.remembered = remembered;
        const OverlayList got = AutoOverlays(in);
        // The vector is built from count entries, since the places behind them in the fixed array
        // have no meaning.
        EXPECT_EQ(std::vector<int>(got.stocks, got.stocks + got.count), c.expected) << c.what;
    }
}

// ----- markers -----

TEST(ZstMarkers, TitleMinutesArePlacedIntoTheSessions)
{
    struct Case {
        int minute;
        int expected;
    } cases[] = {
        {12 * 60 + 10, 13 * 60},                                   // lunch break: the next open
        {8 * 60 + 50, 9 * 60 + 30},                                // before the open
        {15 * 60 + 30, 15 * 60},                                   // after the close
        {10 * 60, 10 * 60},         {11 * 60 + 30, 11 * 60 + 30},  // a close is inside
        {13 * 60, 13 * 60},
    };
    for (const Case& c : cases) EXPECT_EQ(ClampIntoSessions(c.minute, Day()), c.expected) << c.minute;
}

TEST(ZstMarkers, TitlesOfOneMinuteShareAMarker)
{
    // Times are packed as HHMMSS, so 85000 is 08:50:00. The flag says whether the title has an
    // icon of its own; without it the kind is ignored, which lets kinds 0 and 3 share one marker.
    const TitleFacts titles[] = {
        {121000, false, 0},  // 13:00 after placing
        {130000, false, 3},  // 13:00 as well: the same marker
        {85000, true, 4},    // 09:30, its own kind
        {153000, true, 9},   // 15:00, a kind beyond 5 draws kind 0
        {100500, false, 0},
    };
    const std::vector<Marker> m = BuildMarkers(titles, 5, Day());
    // The size has to be right before the elements are read, so a mismatch ends the test here.
    ASSERT_EQ(m.size(), 4u);
    // Markers keep the order in which the titles first create them and are not sorted by minute:
    // 780 stands before 570. The merged marker remembers the index of its first title, which leads
    // back into the title list.
    EXPECT_EQ(m[0].minute, 780);
    EXPECT_EQ(m[0].count, 2);
    EXPECT_EQ(m[0].firstTitle, 0);
    EXPECT_EQ(MarkerIcon(m[0]), kGenericManyIcon);
    EXPECT_EQ(m[1].minute, 570);
    EXPECT_EQ(MarkerIcon(m[1]), 4);
    EXPECT_EQ(m[2].minute, 900);
    EXPECT_EQ(MarkerIcon(m[2]), 0);
    EXPECT_EQ(m[3].minute, 605);
    EXPECT_EQ(m[3].count, 1);
    EXPECT_EQ(MarkerIcon(m[3]), kGenericOneIcon);
    // The count decides and not the pointer: with 0 the titles are not read.
    EXPECT_TRUE(BuildMarkers(titles, 0, Day()).empty());
}

TEST(ZstMarkers, MarkerKeysWrap)
{
    struct Case {
        int current, count;
        bool forward;
        int expected;
    } cases[] = {
        {-1, 3, true, 0},  {0, 3, true, 1},    {2, 3, true, 0},   // Shift+Left: the last wraps to the first
        {-1, 3, false, 2}, {0, 3, false, 2},   {2, 3, false, 1},  // Shift+Right: the first wraps to the last
        {-1, 0, true, -1}, {-1, 0, false, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(StepMarker(c.current, c.count, c.forward), c.expected);
}

TEST(ZstMarkers, AnAnswerIsTakenOnlyByTheUnitThatAsked)
{
    // The first argument says whether this unit has a question outstanding and overrules the rest.
    // The second narrows by code: 1 accepts both codes used here, 2 refuses 600001 and 0 accepts
    // it.
    EXPECT_TRUE(TakesTitleAnswer(true, 1, "000001"));
    EXPECT_FALSE(TakesTitleAnswer(false, 1, "000001"));  // no ask of its own outstanding: a chart of 600001
    EXPECT_TRUE(TakesTitleAnswer(true, 1, "600001"));    // the code test alone cannot tell the two apart
    EXPECT_FALSE(TakesTitleAnswer(true, 2, "600001"));
    EXPECT_TRUE(TakesTitleAnswer(true, 0, "600001"));
}

TEST(ZstMarkers, TheTitleCacheKeepsAFetchFor45Seconds)
{
    TitleCache cache;
    // Two title records of 156 bytes; the fill value only makes them non-zero.
    std::vector<uint8_t> titles(2 * TitleCache::kTitleBytes, 7);
    std::vector<uint8_t> got;
    EXPECT_FALSE(cache.Fresh(12, 1000, &got));
    cache.Store(12, 1000, titles.data(), 2);
    cache.Store(13, 1000, nullptr, 0);  // an answer without titles is cached the same way
    struct Case {
        int stock, now;
        bool fresh;
        size_t bytes;
    } cases[] = {
        {12, 1000, true, 2 * 156u}, {12, 1044, true, 2 * 156u}, {12, 1045, false, 0},
        {12, 999, false, 0},        {13, 1010, true, 0},        {14, 1010, false, 0},
    };
    for (const Case& c : cases) {
        // Cleared first, so that bytes from the row before are not mistaken for an answer when
        // Fresh refuses.
        got.clear();
        EXPECT_EQ(cache.Fresh(c.stock, c.now, &got), c.fresh) << c.stock << " " << c.now;
        EXPECT_EQ(got.size(), c.bytes);
    }
    cache.Store(6000, 1000, titles.data(), 2);  // stocks from 6000 on are not cached
    EXPECT_FALSE(cache.Fresh(6000, 1000, &got));
}

// ----- replay and style -----

TEST(ZstReplay, MultiDayReplayStartsOnTheOldestDayAndNamesEachNewDay)
{
    // The shown value is one running number over the days. Today's minutes are 1 to count; past
    // days lie below that in blocks of 240, so with two extra days the oldest covers -479 to -240
    // and the next -239 to 0.
    ReplayDays d;
    d.multiDay = true;
    d.sessionLength = 240;
    d.days = 2;
    d.count = 100;
    int shown = ReplayStart(d);
    // 1 - 2 * 240 = -479 is the first minute of the oldest day; adding 480 back gives its
    // position, 1.
    EXPECT_EQ(shown, 1 - 480);
    EXPECT_EQ(PlaceOfShown(d, shown).day, 0);
    EXPECT_EQ(PlaceOfShown(d, shown).position, 1);
    // The first step from the oldest day's first minute names that day.
    ReplayStepResult r = StepReplay(d, shown, 4);
    EXPECT_EQ(r.dayChanges, std::vector<int>{0});
    EXPECT_EQ(r.notifyDay, 0);
    EXPECT_EQ(r.notifyPosition, 2);
    // From a past day's last minute into the next day, then into today's part.
    r = StepReplay(d, -480 + 240, 4);
    EXPECT_EQ(r.shown, -239);
    EXPECT_EQ(r.dayChanges, std::vector<int>{1});
    EXPECT_EQ(r.notifyPosition, 1);
    r = StepReplay(d, 0, 4);
    EXPECT_EQ(r.dayChanges, std::vector<int>{2});  // today (day index = the extra days)
    EXPECT_EQ(r.notifyDay, 2);
    EXPECT_EQ(r.notifyPosition, 1);
    // Kind 3 jumps to the last minute. From 50 to 100 the replay stays within today, so no day is
    // reported.
    r = StepReplay(d, 50, 3);
    EXPECT_EQ(r.shown, 100);
    EXPECT_TRUE(r.dayChanges.empty());
    // Kind 0 goes back to the start, which here means two days back and so names day 0 again.
    r = StepReplay(d, 50, 0);
    EXPECT_EQ(r.shown, -479);
    EXPECT_EQ(r.dayChanges, std::vector<int>{0});
}

TEST(ZstReplay, StepsOfOneDay)
{
    ReplayDays d;
    d.sessionLength = 240;
    d.count = 200;
    struct Case {
        int shown, kind, expected;
    } cases[] = {
        {50, 0, 1}, {50, 1, 40}, {5, 1, 1}, {50, 2, 60}, {195, 2, 200}, {50, 3, 200}, {50, 4, 51}, {200, 4, 200},
    };
    for (const Case& c : cases) {
        const ReplayStepResult r = StepReplay(d, c.shown, c.kind);
        EXPECT_EQ(r.shown, c.expected) << c.shown << " " << c.kind;
        EXPECT_TRUE(r.dayChanges.empty());
        // With a single day there is no offset, so the position reported equals the shown value.
        EXPECT_EQ(r.notifyPosition, c.expected);
    }
    EXPECT_EQ(ReplayStart(d), 1);
}

TEST(ZstReplay, TheStyleCycle)
{
    EXPECT_EQ(CycleStyle(0, false), 1);
    EXPECT_EQ(CycleStyle(1, false), 2);
    EXPECT_EQ(CycleStyle(2, false), 0);
    // The flag turns the cycle round: 0, 2, 1 instead of 0, 1, 2.
    EXPECT_EQ(CycleStyle(0, true), 2);
    EXPECT_EQ(CycleStyle(2, true), 1);
}

// ----- interval statistics -----

TickRecord Row(int minute, int price, int volume, int side)
{
    TickRecord r = {};
    r.time = static_cast<uint16_t>(minute);
    r.price = price;
    r.volume = volume;
    r.raw14 = static_cast<uint16_t>(side);
    return r;
}

// A day of ticks: two a minute from 09:30 to 11:30 and 13:00 to 15:00, prices walking, every tenth row big.
std::vector<TickRecord> TickDay(int seed)
{
    std::vector<TickRecord> rows;
    // Both session ends are included, which gives 121 + 121 minutes and 484 rows.
    for (int m = 570; m <= 900; ++m) {
        if (m > 690 && m < 780) continue;
        for (int k = 0; k < 2; ++k) {
            const int n = static_cast<int>(rows.size());
            // The row's own index drives its values. Big rows have 600 and the others at most 69,
            // so a threshold of 500 separates them clearly. The seed shifts the prices, so that
            // days differ and a start or end price taken from the wrong day shows up.
            rows.push_back(Row(m, 10000 + (n * 7 + seed) % 300, n % 10 == 0 ? 600 : 20 + n % 50, n % 3));
        }
    }
    return rows;
}

TEST(ZstInterval, RowsThatCountByDay)
{
    IntervalBounds b;
    // Slots count back from the newest day, so the end has the smaller slot and the start the
    // larger one. With slots 0 and 2 the start lies two days before the end.
    b.end = {0, 600};
    b.start = {2, 620};
    struct Case {
        int slot, minute;
        bool counts;
    } cases[] = {
        {0, 570, true},  {0, 600, true}, {0, 601, false},  // the end day up to the end minute
        {1, 570, true},  {1, 900, true},                   // days between whole
        {2, 619, false}, {2, 620, true}, {2, 900, true},   // the start day from the start minute
        {3, 700, false},
    };
    for (const Case& c : cases) EXPECT_EQ(b.Counts(c.slot, c.minute), c.counts) << c.slot << " " << c.minute;
    // When both points fall on one day, both limits apply to it and both end minutes count.
    IntervalBounds one;
    one.end = {0, 700};
    one.start = {0, 600};
    EXPECT_FALSE(one.Counts(0, 599));
    EXPECT_TRUE(one.Counts(0, 600));
    EXPECT_TRUE(one.Counts(0, 700));
    EXPECT_FALSE(one.Counts(0, 701));
    const std::vector<TickRecord> day = TickDay(0);
    // The span holds the first and last index, both included. It relies on the rows being in time
    // order, and the row just before it, at 599, shows that both ticks of minute 600 are in.
    const RowSpan span = CountedRows(day.data(), static_cast<int>(day.size()), 0, one);
    EXPECT_EQ(day[span.first].time, 600);
    EXPECT_EQ(day[span.first - 1].time, 599);
    EXPECT_EQ(day[span.last].time, 690);  // the break has no rows: the last one before 700 is 11:30
    EXPECT_TRUE(CountedRows(day.data(), static_cast<int>(day.size()), 1, one).Empty());
}

TEST(ZstInterval, TheMinutesOfAnInterval)
{
    struct Case {
        int endSlot, endMinute, startSlot, startMinute, expected;
    } cases[] = {
        {0, 931, 0, 539, 240},  // the whole day
        {0, 600, 0, 571, 30},
        {0, 781, 0, 690, 1 + 1 + 1},
        {0, 600, 1, 600, 241},
    };
    for (const Case& c : cases) {
        IntervalBounds b;
        b.end = {c.endSlot, c.endMinute};
        b.start = {c.startSlot, c.startMinute};
        EXPECT_EQ(IntervalMinutes(b, Day()), c.expected) << c.endMinute << " " << c.startMinute;
    }
}

// One route: every row of the span at once; the other: pages of `page` rows from the newest back (each page
// oldest first), as the host answers. The sums agree whatever the page size.
IntervalStats ByPages(const std::vector<std::vector<TickRecord>>& daysNewestFirst, const IntervalBounds& b, int page,
                      bool index, int threshold)
{
    IntervalStats stats(index, threshold);
    for (size_t slot = 0; slot < daysNewestFirst.size(); ++slot) {
        const std::vector<TickRecord>& day = daysNewestFirst[slot];
        const int n = static_cast<int>(day.size());
        for (int end = n; end > 0; end -= page) {
            // The last page of a day reaches its oldest rows and may be shorter: 484 rows in pages
            // of 180 give 180, 180 and 124.
            const int begin = std::max(0, end - page);
            const TickRecord* rows = day.data() + begin;
            // CountedRows sees one page, so the span's indexes are relative to that page's first
            // row, and Add has to get the same pointer. Subtracting the slot from the date stays
            // within the month for the three days used here.
            stats.Add(rows, CountedRows(rows, end - begin, static_cast<int>(slot), b),
                      20240607 - static_cast<int>(slot));
        }
    }
    return stats;
}

TEST(ZstInterval, TheSumsDoNotDependOnTheRoute)
{
    const std::vector<std::vector<TickRecord>> days = {TickDay(0), TickDay(1), TickDay(2)};
    struct Case {
        const char* what;
        IntervalPoint end, start;
    } cases[] = {
        {"one day inside one page", {0, 625}, {0, 610}},
        {"one day across pages", {0, 800}, {0, 600}},
        {"three days", {0, 640}, {2, 820}},
        {"whole day", {0, 931}, {0, 539}},
    };
    for (const Case& c : cases) {
        IntervalBounds b;
        b.end = c.end;
        b.start = c.start;
        const int days_ = b.start.slot + 1;
        // Days older than the start's slot are not loaded; those passed on run from the newest to
        // the start's day.
        const std::vector<std::vector<TickRecord>> used(days.begin(), days.begin() + days_);
        // This page is larger than a day, so each day arrives in one piece and serves as the
        // reference.
        const IntervalStats whole = ByPages(used, b, 100000, false, 500);
        for (int page : {180, 7, 1}) {
            const IntervalStats paged = ByPages(used, b, page, false, 500);
            EXPECT_EQ(paged.Sums().ticks, whole.Sums().ticks) << c.what << " page " << page;
            // Volumes are whole numbers far below the point where a double loses units, so the
            // sums are equal exactly in whatever order the pages come.
            EXPECT_EQ(paged.Sums().volume, whole.Sums().volume) << c.what;
            EXPECT_EQ(paged.Sums().priceVolume, whole.Sums().priceVolume) << c.what;
            // The start and end prices are the ones most at risk from paging: the newest page
            // comes first, so a later call must be able to replace the start price but not the end
            // price.
            EXPECT_EQ(paged.Sums().startPrice, whole.Sums().startPrice) << c.what;
            EXPECT_EQ(paged.Sums().endPrice, whole.Sums().endPrice) << c.what;
            EXPECT_EQ(paged.Sums().bigCount, whole.Sums().bigCount) << c.what;
            EXPECT_EQ(paged.BigOrders().size(), whole.BigOrders().size()) << c.what;
        }
        // Counted by hand.
        int ticks = 0;
        double volume = 0;
        for (int slot = 0; slot < days_; ++slot)
            for (const TickRecord& r : days[slot])
                if (b.Counts(slot, r.time)) {
                    ++ticks;
                    volume += r.volume;
                }
        EXPECT_EQ(whole.Sums().ticks, ticks) << c.what;
        EXPECT_EQ(whole.Sums().volume, volume) << c.what;
        // An interval without rows would make the comparisons above hold trivially.
        EXPECT_GT(ticks, 0) << c.what;
    }
}

TEST(ZstInterval, BigOrdersNewestFirstAfterLoadingOldestFirstAfterARecount)
{
    const std::vector<TickRecord> day1 = {Row(600, 10000, 499, 0), Row(601, 10010, 500, 0), Row(602, 10020, 800, 1),
                                          Row(603, 10030, 10, 2)};
    const std::vector<TickRecord> day0 = {Row(600, 10100, 700, 1), Row(610, 10110, 501, 0)};
    IntervalBounds b;
    b.end = {0, 900};
    b.start = {1, 570};
    IntervalStats stats(false, 500);
    // The newer day is added first, as in loading. The end price therefore comes from this call
    // and the start price from the next one.
    stats.Add(day0.data(), CountedRows(day0.data(), 2, 0, b), 20240607);
    stats.Add(day1.data(), CountedRows(day1.data(), 4, 1, b), 20240606);
    const IntervalSums& s = stats.Sums();
    EXPECT_EQ(s.ticks, 6);
    EXPECT_EQ(s.bigCount, 4);  // exactly the threshold is big, one below is not
    EXPECT_EQ(s.bigVolume, 500 + 800 + 700 + 501);
    EXPECT_EQ(s.bigBuyCount, 2);
    EXPECT_EQ(s.bigSellCount, 2);
    EXPECT_EQ(s.endPrice, 10110);
    EXPECT_EQ(s.startPrice, 10000);
    EXPECT_EQ(s.high, 10110);
    EXPECT_EQ(s.low, 10000);
    // The 10 of side 2 counts in the total volume but in neither buy nor sell.
    EXPECT_EQ(s.buy, 499 + 500 + 501);
    EXPECT_EQ(s.sell, 800 + 700);
    auto order = [&] {
        std::vector<int> v;
        // Packs day and minute into one number: rows of the newer day get 10000 added, so 10610 is
        // minute 610 of 20240607 and 602 is minute 602 of the day before.
        for (const BigOrder& o : stats.BigOrders()) v.push_back(o.row.time + (o.date == 20240607 ? 10000 : 0));
        return v;
    };
    EXPECT_EQ(order(), (std::vector<int>{10610, 10600, 602, 601}));
    // The days are handed over oldest first, and the new list follows that order. Only 800 and 700
    // reach the new threshold of 700, which again includes the value itself.
    stats.Recount({{day1.data(), 4, 1, 20240606}, {day0.data(), 2, 0, 20240607}}, b, 700);
    EXPECT_EQ(order(), (std::vector<int>{602, 10600}));
    EXPECT_EQ(stats.Sums().bigCount, 2);
    EXPECT_EQ(stats.Sums().ticks, 6);  // the rest stays
    // The six rows have six different prices, hence six entries.
    EXPECT_EQ(stats.Distribution().size(), 6u);
    // Price times volume is summed over the rows, neutral side included, scaled from thousandths
    // and divided by the total volume of 3010.
    EXPECT_NEAR(stats.AveragePrice(),
                (10000.0 * 499 + 10010.0 * 500 + 10020.0 * 800 + 10030.0 * 10 + 10100.0 * 700 + 10110.0 * 501) * 0.001 /
                    s.volume,
                1e-9);
}

TEST(ZstInterval, AnIndexHasNoBigOrdersAverageOrPie)
{
    const std::vector<TickRecord> rows = {Row(600, 10000, 5000, 0), Row(601, 10010, 9000, 1)};
    // Both rows are far above the threshold of 500, so the zero counts below come from the index
    // flag alone. The plain volume sum still works: 5000 + 9000.
    IntervalStats stats(true, 500);
    IntervalBounds b;
    b.end = {0, 900};
    b.start = {0, 570};
    stats.Add(rows.data(), CountedRows(rows.data(), 2, 0, b), 20240607);
    EXPECT_EQ(stats.Sums().bigCount, 0);
    EXPECT_TRUE(stats.BigOrders().empty());
    EXPECT_EQ(stats.AveragePrice(), 0);
    EXPECT_EQ(stats.Sums().volume, 14000);
}

TEST(ZstInterval, PieSlicesAddUpTo360)
{
    IntervalSums s;
    s.volume = 1000;
    s.buy = 500;
    s.bigBuy = 200;
    s.sell = 300;
    s.bigSell = 100;
    // Buy and sell include their big orders, so these are taken out for the other slices: big buys
    // 200 give 72 degrees, other buys 500 - 200 give 108, big sells 100 give 36, other sells 300 -
    // 100 give 72. The 200 on neither side give the last 72.
    const PieSlices pie = MakePieSlices(s);
    EXPECT_EQ(pie.degrees[0], 72);
    EXPECT_EQ(pie.degrees[1], 108);
    EXPECT_EQ(pie.degrees[2], 36);
    EXPECT_EQ(pie.degrees[3], 72);
    EXPECT_EQ(pie.degrees[4], 72);
    // As texts, 10.10 would come before 9.50, because 1 sorts before 9.
    EXPECT_TRUE(BigOrderColumnLess(1, "9.50", "10.10"));  // numbers, not texts
    EXPECT_FALSE(BigOrderColumnLess(1, "10.10", "9.50"));
    // Exactly one of the two directions must be less, as a sort needs. Which one is left open.
    EXPECT_TRUE(BigOrderColumnLess(0, "主买", "主卖") != BigOrderColumnLess(0, "主卖", "主买"));
}

}  // namespace
