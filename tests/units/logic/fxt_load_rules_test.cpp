// The K-line unit's loading decisions, without a window: batches, periods, the merge of an answer into
// the held bars, trailing empty bars, the rise-fall merge, the marker series and the overlay alignment.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "units/kline/logic/fxt_load_rules.h"

using namespace units;

namespace {

BARRECORD DayBar(int date, float close)
{
    BARRECORD b = {};
    b.date = date;
    b.open = b.high = b.low = b.close = close;
    b.high += 0.5f;
    b.low -= 0.5f;
    b.volume = 100;
    b.amount = 1000.0f;
    return b;
}

BARRECORD MinuteBar(int monthDay, int minute, float close)
{
    BARRECORD b = DayBar(0, close);
    b.time.monthDay = static_cast<int16_t>(monthDay);
    b.time.minute = static_cast<int16_t>(minute);
    return b;
}

struct Markers {
    explicit Markers(int n) : flags(static_cast<size_t>(n), -1.0f), records(static_cast<size_t>(n), -1.0f) {}
    MarkerOutputs Out() { return MarkerOutputs{flags.data(), records.data()}; }
    std::vector<int> Marked() const
    {
        std::vector<int> bars;
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i] == 1.0f) bars.push_back(static_cast<int>(i));
        return bars;
    }
    std::vector<float> flags, records;
};

}  // namespace

TEST(FxtLoadRules, InitialPeriodAndTheKeyCycle)
{
    EXPECT_EQ(InitialPeriod(12), 4);
    EXPECT_EQ(InitialPeriod(-1), 4);
    EXPECT_EQ(InitialPeriod(7), 7);
    // "]" seven times from the day: week, month, multi-day, quarter, year, 1 minute, 5 minutes.
    const int forward[] = {5, 6, 9, 10, 11, 7, 0};
    int p = 4;
    for (int expected : forward) EXPECT_EQ(p = StepPeriodCycle(p, 1), expected);
    // "[" from the day: multi-minute.
    EXPECT_EQ(StepPeriodCycle(4, -1), 8);
}

TEST(FxtLoadRules, RiseFallMergeFoldsRunsOfOneDirection)
{
    const float closes[] = {10, 11, 11, 12, 9, 8, 9};
    std::vector<BARRECORD> bars;
    for (int i = 0; i < 7; ++i) bars.push_back(DayBar(20240101 + i, closes[i]));
    bars[0].open = 9.5f;
    const int n = MergeRiseFall(bars.data(), 7);
    ASSERT_EQ(n, 3);
    // Up over the first four, down over the next two, up on the last.
    EXPECT_EQ(bars[0].date, 20240104);
    EXPECT_FLOAT_EQ(bars[0].open, 9.5f);
    EXPECT_FLOAT_EQ(bars[0].close, 12.0f);
    EXPECT_FLOAT_EQ(bars[0].high, 12.5f);
    EXPECT_FLOAT_EQ(bars[0].low, 9.5f);
    EXPECT_EQ(bars[0].volume, 400u);
    EXPECT_FLOAT_EQ(bars[0].amount, 4000.0f);
    EXPECT_EQ(bars[1].date, 20240106);
    EXPECT_FLOAT_EQ(bars[1].open, 9.0f);
    EXPECT_FLOAT_EQ(bars[1].close, 8.0f);
    EXPECT_EQ(bars[1].volume, 200u);
    EXPECT_EQ(bars[2].date, 20240107);
    EXPECT_FLOAT_EQ(bars[2].close, 9.0f);
    EXPECT_EQ(MergeRiseFall(bars.data(), 0), 0);
    EXPECT_EQ(MergeRiseFall(nullptr, 3), 0);
}

TEST(FxtLoadRules, TrailingEmptyBarsAreDroppedAndCounted)
{
    std::vector<BARRECORD> bars = {DayBar(1, 10), DayBar(2, 11), DayBar(3, 0), DayBar(4, 0), DayBar(5, 0)};
    for (int i = 2; i < 5; ++i) bars[static_cast<size_t>(i)].high = bars[static_cast<size_t>(i)].low = 0;
    int dropped = -1;
    EXPECT_EQ(DropTrailingEmptyBars(bars.data(), 5, &dropped), 2);
    EXPECT_EQ(dropped, 3);
    EXPECT_EQ(DropTrailingEmptyBars(bars.data(), 2, &dropped), 2);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(DropTrailingEmptyBars(bars.data(), 0, &dropped), 0);
}

// An answer is decoded with room for exactly one batch: a longer one is cut and the held bars survive.
TEST(FxtLoadRules, AnAnswerMergesInFrontWithRoomForOneBatch)
{
    const int batch = 4, capacity = 16;
    struct Case {
        const char* name;
        int held, answered;
        int expectHeld, expectAdded;
        bool exhausted;
    };
    const Case cases[] = {
        {"first whole batch", 0, 4, 4, 4, false},
        {"older whole batch", 3, 4, 7, 4, false},
        {"short answer ends the history", 3, 2, 5, 2, true},
        {"empty answer", 3, 0, 3, 0, true},
        {"a decoder that claims more than its room is cut to the batch", 3, 9, 7, 4, false},
    };
    for (const Case& c : cases) {
        std::vector<BARRECORD> bars(capacity), copy(capacity);
        for (int i = 0; i < c.held; ++i)
            bars[static_cast<size_t>(i)] = copy[static_cast<size_t>(i)] = DayBar(500 + i, 50.0f + i);
        int room = -1;
        const BarMerge m =
            MergeOlderBars(HeldBars{bars.data(), copy.data(), capacity}, c.held, batch, [&](BARRECORD* out, int r) {
                room = r;
                for (int i = 0; i < std::min(c.answered, r); ++i) out[i] = DayBar(100 + i, 1.0f + i);
                return c.answered;
            });
        EXPECT_EQ(room, batch) << c.name;
        EXPECT_EQ(m.held, c.expectHeld) << c.name;
        EXPECT_EQ(m.added, c.expectAdded) << c.name;
        EXPECT_EQ(m.exhausted, c.exhausted) << c.name;
        for (int i = 0; i < m.added; ++i) {
            EXPECT_EQ(bars[static_cast<size_t>(i)].date, 100 + i) << c.name;
            EXPECT_EQ(copy[static_cast<size_t>(i)].date, 100 + i) << c.name;
        }
        for (int i = 0; i < c.held; ++i) {
            EXPECT_EQ(bars[static_cast<size_t>(m.added + i)].date, 500 + i) << c.name;
            EXPECT_EQ(copy[static_cast<size_t>(m.added + i)].date, 500 + i) << c.name;
        }
    }
    // Buffers without room for the batch take nothing.
    std::vector<BARRECORD> small(5), smallCopy(5);
    const BarMerge m =
        MergeOlderBars(HeldBars{small.data(), smallCopy.data(), 5}, 3, batch, [](BARRECORD*, int) { return 4; });
    EXPECT_EQ(m.held, 3);
    EXPECT_TRUE(m.exhausted);
}

TEST(FxtLoadRules, DayMarkersTakeTheOldestRecordOfEachInterval)
{
    const std::vector<BARRECORD> bars = {DayBar(20240102, 1), DayBar(20240105, 1), DayBar(20240110, 1),
                                         DayBar(20240111, 1)};
    // 20240102 on bar 0 (equal date); 20240103 and 20240104 both in bar 1's interval: the older wins;
    // 20240108 in bar 2's; 20240120 after every bar.
    const std::vector<int> dates = {20240101, 20240102, 20240103, 20240104, 20240108, 20240120};
    Markers m(4);
    MarkDayRecords(bars.data(), 4, dates, m.Out());
    EXPECT_EQ(m.Marked(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(m.records[0], 1.0f);
    EXPECT_FLOAT_EQ(m.records[1], 2.0f);
    EXPECT_FLOAT_EQ(m.records[2], 4.0f);
    EXPECT_FLOAT_EQ(m.flags[3], 0.0f);
}

TEST(FxtLoadRules, ADiaryEntryAfterTheDataDateLandsOnTheNewestBar)
{
    const std::vector<BARRECORD> bars = {DayBar(20240102, 1), DayBar(20240105, 1), DayBar(20240110, 1)};
    const std::vector<int> dates = {20240104, 20240301};
    Markers m(3);
    MarkDiaryRecords(bars.data(), 3, dates, 20240110, m.Out());
    EXPECT_EQ(m.Marked(), (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(m.records[1], 0.0f);
    EXPECT_FLOAT_EQ(m.records[2], 1.0f);
}

TEST(FxtLoadRules, IntradayCapitalEventsOfThisYearAndTheYearBefore)
{
    // 5-minute bars: two days of the last year (1230, 1231), then 0102 and 0103 of this year.
    std::vector<BARRECORD> bars;
    for (int md : {1230, 1231, 102, 103})
        for (int m = 575; m <= 585; m += 5) bars.push_back(MinuteBar(md, m, 1));
    const int n = static_cast<int>(bars.size());
    // An event dated today (20250103) goes on the first bar of 0103.
    {
        Markers m(n);
        MarkIntradayCapital(bars.data(), n, {20240615, 20250103}, 20250103, m.Out());
        EXPECT_EQ(m.Marked(), (std::vector<int>{9}));
        EXPECT_FLOAT_EQ(m.records[9], 1.0f);
    }
    // The newest event (20241231) lies more than 1130 before today: last year's bars are searched.
    {
        Markers m(n);
        MarkIntradayCapital(bars.data(), n, {20241231}, 20250103, m.Out());
        EXPECT_EQ(m.Marked(), (std::vector<int>{3}));
    }
    // A newest event within this year's window keeps last year's bars out of the search.
    {
        Markers m(n);
        MarkIntradayCapital(bars.data(), n, {20241231, 20250102}, 20250103, m.Out());
        EXPECT_EQ(m.Marked(), (std::vector<int>{6}));
    }
    {
        Markers m(n);
        MarkIntradayFormerNames(bars.data(), n, {20241230, 20250102}, 20250103, m.Out());
        EXPECT_EQ(m.Marked(), (std::vector<int>{6}));
    }
}

TEST(FxtLoadRules, OverlayBarsAlignByDateAndLeaveGapsEmpty)
{
    const std::vector<BARRECORD> main = {DayBar(1, 10), DayBar(2, 11), DayBar(3, 12), DayBar(4, 13)};
    const std::vector<BARRECORD> other = {DayBar(0, 5), DayBar(2, 6), DayBar(4, 7)};
    BARRECORD empty;
    std::memset(&empty, 0x7A, sizeof empty);
    std::vector<BARRECORD> out(4);
    EXPECT_EQ(AlignOverlayBars(main.data(), 4, other.data(), 3, empty, out.data()), 3);
    EXPECT_EQ(std::memcmp(&out[0], &empty, sizeof empty), 0);
    EXPECT_FLOAT_EQ(out[1].close, 6.0f);
    EXPECT_EQ(std::memcmp(&out[2], &empty, sizeof empty), 0);
    EXPECT_FLOAT_EQ(out[3].close, 7.0f);
    EXPECT_EQ(AlignOverlayBars(main.data(), 2, other.data(), 3, empty, out.data()), 2);
}
