// Interval statistics of a range of bars, the range of two picked dates, the date check and the period
// ranking's block numbers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/logic/interval_stats.h"

namespace {

std::vector<BARRECORD> DayBars(int count)
{
    std::vector<BARRECORD> bars(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        BARRECORD& b = bars[static_cast<size_t>(i)];
        b = BARRECORD();
        b.date = 20240100 + (i / 28) * 100 + i % 28 + 1;  // 28 days a month, enough here
        b.open = 10 + i * 0.1f;
        b.close = b.open + 0.05f;
        b.high = b.close + 0.2f;
        b.low = b.open - 0.2f;
        b.volume = 1500;
        b.amount = 150000;
    }
    return bars;
}

std::string Units(double v) { return std::to_string(static_cast<long long>(v / 10000)) + "万"; }

TEST(IntervalStats, FiguresOfARangeAndItsEdges)
{
    const std::vector<BARRECORD> bars = DayBars(60);
    IntervalStockFacts stock;
    stock.circulating = 30;
    // From the very first bar: the reference is its open.
    IntervalStatTexts t = ComputeIntervalStats(stock, bars.data(), 60, 0, 4, 4, Units);
    EXPECT_EQ(t.startTime, "2024/01/01");
    EXPECT_EQ(t.endTime, "2024/01/05");
    EXPECT_EQ(t.open, "    10.00");
    EXPECT_EQ(t.close, "    10.45");
    EXPECT_EQ(t.high, "    10.65");
    EXPECT_EQ(t.low, "     9.80");
    EXPECT_EQ(t.rise, "  0.45(  4.50%)");
    EXPECT_EQ(t.amplitude, "  8.67%");
    EXPECT_EQ(t.amount, "75万");
    EXPECT_EQ(t.volume, "75");          // 7,500 shares in lots of 100
    EXPECT_EQ(t.average, "   100.00");  // amount / volume
    EXPECT_EQ(t.turnover, "  2.50%");   // 7,500 / (30 x 100)
    EXPECT_EQ(t.bars, "5个");
    // After the first bar: the close before the range.
    t = ComputeIntervalStats(stock, bars.data(), 60, 1, 4, 4, Units);
    EXPECT_EQ(t.rise, "  0.40(  3.98%)");

    // 41 day bars are summed in thousands and multiplied back; 40 are not: the same volume either way.
    const std::string forty = ComputeIntervalStats(stock, bars.data(), 60, 0, 39, 4, Units).volume;
    const std::string fortyOne = ComputeIntervalStats(stock, bars.data(), 60, 0, 40, 4, Units).volume;
    EXPECT_EQ(forty, "600");
    EXPECT_EQ(fortyOne, "615");

    // An index: volume in ten-thousand lots, no average, no turnover.
    IntervalStockFacts index = stock;
    index.index = true;
    t = ComputeIntervalStats(index, bars.data(), 60, 0, 4, 4, Units);
    EXPECT_EQ(t.volume, "1万手");  // 7,500 x 0.0001, rounded
    EXPECT_TRUE(t.average.empty());
    EXPECT_TRUE(t.turnover.empty());
    // A three-decimal warrant: only the day period has an average and a turnover.
    IntervalStockFacts warrant = stock;
    warrant.warrant = true;
    warrant.decimals = 3;
    warrant.countedInUnits = true;
    EXPECT_FALSE(ComputeIntervalStats(warrant, bars.data(), 60, 0, 4, 4, Units).average.empty());
    EXPECT_TRUE(ComputeIntervalStats(warrant, bars.data(), 60, 0, 4, 5, Units).average.empty());
    EXPECT_TRUE(ComputeIntervalStats(warrant, bars.data(), 60, 0, 4, 5, Units).turnover.empty());
    EXPECT_EQ(ComputeIntervalStats(warrant, bars.data(), 60, 0, 4, 4, Units).open, "   10.000");

    // Intraday bars: month/day and the minute of the day.
    std::vector<BARRECORD> minutes(2);
    minutes[0].time.monthDay = 607;
    minutes[0].time.minute = 575;
    minutes[1] = minutes[0];
    minutes[1].time.minute = 600;
    t = ComputeIntervalStats(stock, minutes.data(), 2, 0, 1, 0, Units);
    EXPECT_EQ(t.startTime, " 6/07/09:35");
    EXPECT_EQ(t.endTime, " 6/07/10:00");
}

TEST(IntervalStats, PickedDatesFindTheirBars)
{
    const std::vector<BARRECORD> bars = DayBars(10);  // 2024-01-01 .. 2024-01-10
    struct Case {
        int start, end, first, last, shownStart, shownEnd;
    } cases[] = {
        {20240103, 20240106, 2, 5, 20240103, 20240106}, {20231201, 20240105, 0, 4, 20231201, 20240105},
        {20240103, 20240130, 2, 9, 20240103, 20240110},  // an end after all bars: the last bar
        {20240201, 20240202, 0, 9, 20240101, 20240110},  // a start after all bars: the first bar
        {20240106, 20240103, 2, 2, 20240103, 20240103},  // the end before the start
    };
    for (const Case& c : cases) {
        int start = c.start, end = c.end, first = -1, last = -1;
        FindIntervalRange(bars.data(), 10, start, end, first, last);
        EXPECT_EQ(first, c.first) << c.start << "-" << c.end;
        EXPECT_EQ(last, c.last) << c.start << "-" << c.end;
        EXPECT_EQ(start, c.shownStart) << c.start << "-" << c.end;
        EXPECT_EQ(end, c.shownEnd) << c.start << "-" << c.end;
    }
}

TEST(IntervalStats, DateRulesAndRankingBlocks)
{
    EXPECT_TRUE(ValidReportDates(20240101, 20240607, 20240607));
    EXPECT_FALSE(ValidReportDates(19891231, 20240101, 20240607));
    EXPECT_FALSE(ValidReportDates(20240101, 20240608, 20240607));
    EXPECT_FALSE(ValidReportDates(20240301, 20240201, 20240607));
    EXPECT_EQ(PeriodRankBlock(0, 10, 0), 100);
    EXPECT_EQ(PeriodRankBlock(39, 10, 0), 207);  // the eighth industry
    EXPECT_EQ(PeriodRankBlock(84, 10, 0), 300);
    EXPECT_EQ(PeriodRankBlock(95, 10, 2), 401);
    EXPECT_EQ(PeriodRankBlock(96, 10, 2), 0);  // the first user block
}

}  // namespace
