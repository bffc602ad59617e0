// Hot-block and strength figures: members' quotes and generated day bars against plain computations, the
// leader and rising rules, empty blocks and averages, amount shares, and benchmarks.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tables/logic/report_figures.h"
#include "tests/tables/logic/weekday_bars.h"

namespace {

// Day bars over real calendar days (weekends left out) from 2022-01-03, prices wandering.
std::vector<BARRECORD> Bars(int count, unsigned seed) { return report_test::WeekdayBars(count, seed, 2022, 1, 3); }

float Percent(double last, double reference) { return static_cast<float>((last - reference) * 100 / reference); }

TEST(StrengthFigures, MatchPlainRisesOverTheIntervalsAndTheYear)
{
    const int intervals[5] = {3, 5, 10, 20, 60};
    for (int count : {1, 2, 40, 400}) {
        const std::vector<BARRECORD> bars = Bars(count, static_cast<unsigned>(count));
        float f[SF_COUNT];
        StrengthFigures(bars.data(), count, intervals, f);
        SCOPED_TRACE(count);
        const BARRECORD& last = bars.back();
        EXPECT_EQ(f[SF_CLOSE], last.close);
        EXPECT_EQ(f[SF_OPEN], last.open);
        EXPECT_EQ(f[SF_AMOUNT], last.amount);
        EXPECT_EQ(f[SF_TODAY], count < 2 ? kReportNoValue : Percent(last.close, bars[count - 2].close));
        for (int k = 0; k < 5; ++k) {
            const int n = intervals[k];
            EXPECT_EQ(f[1 + k], n >= count ? kReportNoValue : Percent(last.close, bars[count - 1 - n].close)) << n;
        }
        // The year: the last close before the same calendar day a year earlier.
        float year = kReportNoValue;
        for (int i = count - 1; i >= 0; --i) {
            if (bars[i].date < last.date - 10000) {
                year = Percent(last.close, bars[i].close);
                break;
            }
        }
        EXPECT_EQ(f[SF_YEAR], year);
    }
    EXPECT_EQ(ClampStrengthInterval(0), 1);
    EXPECT_EQ(ClampStrengthInterval(300), 299);
    EXPECT_EQ(ClampStrengthInterval(20), 20);
}

TEST(StrengthTable, ASecondBenchmarkReplacesTheFirstAndMissingFiguresStayAbsolute)
{
    CStrengthTable table;
    ASSERT_EQ(table.Figures(EXT_STOCK_BASE), nullptr);
    ASSERT_NE(table.Figures(EXT_STOCK_BASE - 1), nullptr);  // every index the stock table can hold
    const std::vector<int> rows = {4, 7, 7000};
    for (int stock : rows) {
        float* f = table.Figures(stock);
        for (int k = 0; k < SF_COUNT; ++k) f[k] = static_cast<float>(stock % 100 + k);
    }
    table.Figures(7000)[SF_YEAR] = kReportNoValue;
    table.ApplyBenchmark(rows, 7, nullptr);
    for (int k = 0; k < kStrengthRelative; ++k) EXPECT_EQ(table.Shown(7, k), 0.0f);
    EXPECT_EQ(table.Shown(4, SF_TODAY), -3.0f);
    EXPECT_EQ(table.Shown(4, SF_CLOSE), 4.0f + SF_CLOSE);  // prices stay absolute
    EXPECT_EQ(table.Shown(7000, SF_YEAR), kReportNoValue);

    float outside[SF_COUNT];
    std::fill(outside, outside + SF_COUNT, 1.0f);
    outside[SF_TODAY] = kReportNoValue;
    table.ApplyBenchmark(rows, 9999, outside);  // not listed: its own figures
    EXPECT_EQ(table.Shown(4, 1), 4.0f);         // 4 + 1 - 1: the first benchmark is gone
    EXPECT_EQ(table.Shown(4, SF_TODAY), 4.0f);  // the benchmark has no figure: absolute
    table.ApplyBenchmark(rows, -1, nullptr);
    EXPECT_EQ(table.Shown(7, 1), 8.0f);
}

HotMember Member(int stock, double rise, double circulating = 100)
{
    HotMember m;
    m.stockIndex = stock;
    m.rise = rise;
    m.volume = 1000;
    m.amount = 5000;
    m.circulating = circulating;
    return m;
}

TEST(HotBlockFigures, LeaderAveragesAndEmptyBlocks)
{
    float f[HB_COUNT];
    HotBlockFigures({}, true, f);
    for (float v : f) EXPECT_EQ(v, kReportNoValue);

    // Two members with the same highest rise: the later one leads; the first stock (index 0) leads like any.
    HotBlockFigures({Member(3, 0.05), Member(0, 0.05), Member(5, -0.01)}, false, f);
    EXPECT_EQ(f[HB_LEADER], 0.0f);
    EXPECT_EQ(f[HB_MEMBERS], 3.0f);
    EXPECT_EQ(f[HB_RISING], 2.0f);
    EXPECT_FLOAT_EQ(f[HB_RISE], static_cast<float>((0.05 + 0.05 - 0.01) / 3 * 100));
    EXPECT_FLOAT_EQ(f[HB_WEIGHTED_RISE], static_cast<float>((0.05 + 0.05 - 0.01) * 100 / 300 * 100));
    EXPECT_FLOAT_EQ(f[HB_TURNOVER], static_cast<float>(3000 * 0.0001 / 300 * 10000));

    // All members fall: no leader.
    HotBlockFigures({Member(3, -0.05), Member(4, -0.02)}, false, f);
    EXPECT_EQ(f[HB_LEADER], -1.0f);
    EXPECT_EQ(f[HB_RISING], 0.0f);

    // Today mode: a member without a usable quote is left out; none usable: no average, not 0/0.
    HotMember dead = Member(8, 0);
    dead.usable = false;
    HotBlockFigures({dead}, true, f);
    EXPECT_EQ(f[HB_RISE], kReportNoValue);
    EXPECT_EQ(f[HB_MEMBERS], 1.0f);

    // Earnings: annualised net profit per share; report months of 0 give none instead of a division by 0.
    HotMember earning = Member(1, 0.01);
    earning.totalShares = 1000;
    earning.netProfit = 50;
    earning.reportMonths = 6;
    earning.lastPrice = 20;
    HotMember noMonths = earning;
    noMonths.reportMonths = 0;
    HotBlockFigures({earning, noMonths}, false, f);
    EXPECT_FLOAT_EQ(f[HB_PE], static_cast<float>(20 / (50.0 * 12 / 6 / 1000)));
}

TEST(HotBlockFigures, TodaysQuoteIsCutAtTheLimitAndRangesMatchPlainSums)
{
    QUOTERECORD q = QUOTERECORD();
    double volume = 0, amount = 0, rise = 0;
    EXPECT_FALSE(HotTodayFigures(q, volume, amount, rise));
    q.prevClose = 10;
    q.last = 11.2f;
    q.volume = 300;
    q.amount = 3000;
    ASSERT_TRUE(HotTodayFigures(q, volume, amount, rise));
    EXPECT_DOUBLE_EQ(rise, 0.101);  // a rise of 12 % counts as 10.1 %
    EXPECT_EQ(volume, 300);

    const std::vector<BARRECORD> bars = Bars(120, 7);
    const int count = static_cast<int>(bars.size());
    const struct {
        int start, end;
    } ranges[] = {{bars[10].date, bars[30].date}, {bars[0].date, bars[5].date}, {bars[50].date - 1, bars[50].date}};
    for (const auto& r : ranges) {
        HotRangeFigures(bars.data(), count, r.start, r.end, volume, amount, rise);
        int before = -1, last = -1;
        for (int i = 0; i < count; ++i) {
            if (bars[i].date < r.start) before = i;
            if (bars[i].date <= r.end) last = i;
        }
        const int s = std::max(before, 0);  // without a bar before, the first day is the base
        unsigned long long lots = 0;
        double sum = 0;
        for (int i = s + 1; i <= last; ++i) {
            lots += bars[i].volume;
            sum += bars[i].amount;
        }
        EXPECT_EQ(volume, static_cast<double>(lots / 100));
        EXPECT_DOUBLE_EQ(amount, sum);
        EXPECT_DOUBLE_EQ(rise, (static_cast<double>(bars[last].close) - bars[s].close) / bars[s].close);
    }
    HotRangeFigures(nullptr, 0, 0, 0, volume, amount, rise);  // a stock without bars adds nothing
    EXPECT_EQ(volume + amount + rise, 0);

    std::vector<float> rows(3 * HB_COUNT, 0.0f);
    rows[HB_AMOUNT] = 100;
    rows[HB_COUNT + HB_AMOUNT] = kReportNoValue;
    rows[HB_COUNT + HB_SHARE] = kReportNoValue;
    rows[2 * HB_COUNT + HB_AMOUNT] = 300;
    HotAmountShares(rows, 3);
    EXPECT_FLOAT_EQ(rows[HB_SHARE], 25);
    EXPECT_EQ(rows[HB_COUNT + HB_SHARE], kReportNoValue);
    EXPECT_FLOAT_EQ(rows[2 * HB_COUNT + HB_SHARE], 75);
}

}  // namespace
