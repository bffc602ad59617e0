// Period analysis figures on generated day bars against a plain recomputation of each figure.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tables/logic/period_figures.h"

namespace {

// Builds bars from the index alone, so each run gives the same data: bar 4 opens and closes at 13,
// bar 11 opens at 12 and closes at 12.5.
std::vector<BARRECORD> Bars(int firstDate, int count)
{
    std::vector<BARRECORD> bars(count);
    for (int i = 0; i < count; ++i) {
        BARRECORD& b = bars[i];
        b = BARRECORD();
        b.date = firstDate + i;  // consecutive days of one month are enough here
        // Prices stay on multiples of 0.25, which a float holds exactly, so the tests can compare
        // without a tolerance.
        b.open = 10.0f + static_cast<float>((i * 7) % 5);
        b.close = b.open + static_cast<float>((i % 3) - 1) * 0.5f;
        b.high = std::max(b.open, b.close) + 0.25f;
        b.low = std::min(b.open, b.close) - 0.25f;
        // Each bar has 10 more volume than the one before, so a range that is off by one bar at
        // either end changes the sum.
        b.volume = 1000u + static_cast<uint32_t>(i) * 10u;
        b.amount = static_cast<float>(b.volume) * b.close;
    }
    return bars;
}

TEST(PeriodFigures, RangeInsideTheBarsMatchesAPlainComputation)
{
    const std::vector<BARRECORD> bars = Bars(20240101, 20);
    PeriodStockFacts facts;
    facts.circulating = 50;
    facts.marketAmount = 1e7;
    PeriodEntry e[PC_COUNT];
    // The range covers bars 4 to 11, with bars left over on both sides, so the reference comes
    // from a real previous close.
    CPeriodFigures::Compute(bars.data(), static_cast<int>(bars.size()), 20240105, 20240112, facts, e);

    double high = 0, low = 1e9, volume = 0, amount = 0;
    // Bars are picked by date, both ends included, which keeps the expected sums independent of
    // any index search in Compute.
    for (const BARRECORD& b : bars) {
        if (b.date >= 20240105 && b.date <= 20240112) {
            high = std::max<double>(high, b.high);
            low = std::min<double>(low, b.low);
            volume += b.volume;
            amount += b.amount;
        }
    }
    const double reference = bars[3].close;  // the day before the range
    const double close = bars[11].close;
    EXPECT_DOUBLE_EQ(e[PC_REFERENCE].value1, reference);
    EXPECT_DOUBLE_EQ(e[PC_HIGH].value1, high);
    EXPECT_DOUBLE_EQ(e[PC_LOW].value1, low);
    EXPECT_DOUBLE_EQ(e[PC_CLOSE].value1, close);
    EXPECT_DOUBLE_EQ(e[PC_VOLUME].value1, volume);
    EXPECT_DOUBLE_EQ(e[PC_AMOUNT].value1, amount);
    EXPECT_DOUBLE_EQ(e[PC_RISE].value1, close - reference);
    // The percentage is checked only for a real move; here 12.5 - 10.5 = 2, so it runs. An
    // unchanged close has NoValue there instead.
    if (std::fabs(close - reference) >= 0.0001) {
        EXPECT_DOUBLE_EQ(e[PC_RISE].value2, (close - reference) * 100 / reference);
    }
    EXPECT_DOUBLE_EQ(e[PC_AMPLITUDE].value1, high - low);
    EXPECT_DOUBLE_EQ(e[PC_AMPLITUDE].value2, (high - low) * 100 / reference);
    EXPECT_DOUBLE_EQ(e[PC_SHARE].value1, amount / 1e7 * 100);
    // Eight bars sum to 8600, and 8600 / (50 x 100) = 1.72.
    EXPECT_DOUBLE_EQ(e[PC_TURNOVER].value1, volume / (50 * 100.0));
    // The change runs from the first to the last bar inside the range, not from the reference day:
    // (1110 - 1040) x 100 / 1040, about 6.73.
    const double f = bars[4].volume, l = bars[11].volume;
    EXPECT_DOUBLE_EQ(e[PC_VOLUME_CHANGE].value1, (l - f) * 100 / f);
}

TEST(PeriodFigures, FirstTradingDayNoBarsAndUnchangedClose)
{
    std::vector<BARRECORD> bars = Bars(20240101, 5);
    PeriodStockFacts facts;
    facts.marketAmount = CPeriodFigures::NoValue;
    PeriodEntry e[PC_COUNT];
    // From the stock's first day: that day's open, sums from the second day.
    CPeriodFigures::Compute(bars.data(), 5, 20240101, 20240105, facts, e);
    EXPECT_DOUBLE_EQ(e[PC_REFERENCE].value1, bars[0].open);
    // Bar 0's volume of 1000 is left out, giving 4100.
    EXPECT_DOUBLE_EQ(e[PC_VOLUME].value1, 1010.0 + 1020 + 1030 + 1040);
    EXPECT_EQ(e[PC_SHARE].value1, CPeriodFigures::NoValue);
    EXPECT_EQ(e[PC_TURNOVER].value1, 0);  // no circulating shares

    // The range ends before the first bar. The array still holds the previous call's figures, so
    // Compute must overwrite both values of each entry.
    CPeriodFigures::Compute(bars.data(), 5, 20230101, 20231231, facts, e);
    for (const PeriodEntry& entry : e) {
        EXPECT_EQ(entry.value1, CPeriodFigures::NoValue);
        EXPECT_EQ(entry.value2, CPeriodFigures::NoValue);
    }

    // Bar 2 is the whole range and bar 1 its reference, so equal closes make the rise exactly 0.
    bars[2].close = bars[1].close;
    CPeriodFigures::Compute(bars.data(), 5, 20240103, 20240103, facts, e);
    EXPECT_EQ(e[PC_RISE].value1, 0);
    EXPECT_EQ(e[PC_RISE].value2, CPeriodFigures::NoValue);
}

TEST(PeriodFigures, MarketSumsAndTheTableCoverEveryStockIndex)
{
    const std::vector<BARRECORD> bars = Bars(20240101, 10);
    double sum = 0;
    for (int i = 2; i <= 6; ++i) sum += bars[i].amount;
    EXPECT_DOUBLE_EQ(CPeriodFigures::MarketAmount(bars.data(), 10, 20240103, 20240107), sum);
    // The bars end on 20240110, before the requested end, and the result is NoValue rather than a
    // partial sum.
    EXPECT_EQ(CPeriodFigures::MarketAmount(bars.data(), 10, 20240103, 20240301), CPeriodFigures::NoValue);

    CPeriodFigures table;
    EXPECT_NE(table.Entries(0), nullptr);
    EXPECT_NE(table.Entries(EXT_STOCK_BASE - 1), nullptr);
    EXPECT_EQ(table.Entries(EXT_STOCK_BASE), nullptr);
    EXPECT_EQ(table.Entries(-1), nullptr);
    // Writing the last entry of the last stock shows that the table reaches that far; Clear then
    // resets it to 0, not to NoValue.
    table.Entries(EXT_STOCK_BASE - 1)[PC_COUNT - 1].value1 = 3;
    table.Clear();
    EXPECT_EQ(table.Entries(EXT_STOCK_BASE - 1)[PC_COUNT - 1].value1, 0);
}

}  // namespace
