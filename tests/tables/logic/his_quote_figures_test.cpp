// The history quote report's figures on generated day bars against plain computations, the trading-day
// steps over a calendar with weekends, the output columns of the sort indicators (capped) with the title line's indicator text, and the per-stock table's reach.
#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "tables/logic/his_quote_figures.h"
#include "tests/tables/logic/weekday_bars.h"

namespace {

// Day bars on weekdays from 2024-01-01 (a Monday), prices wandering.
std::vector<BARRECORD> Bars(int count, unsigned seed) { return report_test::WeekdayBars(count, seed, 2024, 1, 1); }

TEST(HisDayFigures, AreTheDaysBarAgainstThePreviousClose)
{
    const std::vector<BARRECORD> bars = Bars(60, 7);
    PeriodStockFacts facts;
    facts.circulating = 5000;  // ten-thousand shares
    facts.lotSize = 100;
    for (int at : {1, 17, 59}) {
        const BARRECORD& bar = bars[static_cast<size_t>(at)];
        ASSERT_EQ(FindDayBar(bars.data(), 60, bar.date), at);
        float f[kHisDayFigures];
        HisDayFigures(bars.data(), 60, at, facts, f);
        const double previous = bars[static_cast<size_t>(at) - 1].close;
        EXPECT_FLOAT_EQ(f[HF_CHANGE], static_cast<float>((bar.close - previous) * 100 / previous)) << at;
        EXPECT_EQ(f[HF_OPEN], bar.open);
        EXPECT_EQ(f[HF_HIGH], bar.high);
        EXPECT_EQ(f[HF_LOW], bar.low);
        EXPECT_EQ(f[HF_CLOSE], bar.close);
        EXPECT_EQ(f[HF_VOLUME], static_cast<float>(bar.volume));
        EXPECT_EQ(f[HF_AMOUNT], bar.amount);
        EXPECT_FLOAT_EQ(f[HF_TURNOVER], static_cast<float>(bar.volume / (5000.0 * 100)));
        // Counted in lots: the lot size multiplies the volume.
        PeriodStockFacts warrant = facts;
        warrant.warrant = true;
        warrant.lotSize = 10;
        HisDayFigures(bars.data(), 60, at, warrant, f);
        EXPECT_FLOAT_EQ(f[HF_TURNOVER], static_cast<float>(10.0 * bar.volume / (5000.0 * 100)));
    }
}

TEST(HisDayFigures, MissingDaysFirstBarsAndNoSharesHaveNoValue)
{
    std::vector<BARRECORD> bars = Bars(10, 3);
    // 2024-01-06 is a Saturday; before the first bar; after the last.
    for (int date : {20240106, 20231229, 20240301}) EXPECT_EQ(FindDayBar(bars.data(), 10, date), -1) << date;
    EXPECT_EQ(FindDayBar(nullptr, 0, 20240102), -1);

    float f[kHisDayFigures];
    PeriodStockFacts noShares;
    HisDayFigures(bars.data(), 10, -1, noShares, f);
    for (float v : f) EXPECT_EQ(v, kReportNoValue);
    // The stock's first bar (listed that day): no change, the prices are there; no tradable shares: no
    // turnover.
    HisDayFigures(bars.data(), 10, 0, noShares, f);
    EXPECT_EQ(f[HF_CHANGE], kReportNoValue);
    EXPECT_EQ(f[HF_CLOSE], bars[0].close);
    EXPECT_EQ(f[HF_TURNOVER], kReportNoValue);
    // A previous close of 0.0001 or less gives no change.
    bars[3].close = 0.0001f;
    HisDayFigures(bars.data(), 10, 4, noShares, f);
    EXPECT_EQ(f[HF_CHANGE], kReportNoValue);
    EXPECT_EQ(f[HF_OPEN], bars[4].open);
}

TEST(HisOutputValue, ReadsTheLineAtTheDayAndMapsTheEnginesNoValue)
{
    const float line[4] = {1.5f, CALC_NODATA, -2.0f, 0.0f};
    EXPECT_EQ(HisOutputValue(line, 4, 0), 1.5f);
    EXPECT_EQ(HisOutputValue(line, 4, 1), kReportNoValue);
    EXPECT_EQ(HisOutputValue(line, 4, 2), -2.0f);
    EXPECT_EQ(HisOutputValue(line, 4, 3), 0.0f);
    EXPECT_EQ(HisOutputValue(line, 4, 4), kReportNoValue);
    EXPECT_EQ(HisOutputValue(line, 4, -1), kReportNoValue);
    EXPECT_EQ(HisOutputValue(nullptr, 4, 0), kReportNoValue);
}

TEST(StepTradingDay, WalksTheCalendarAndStopsAtItsEnds)
{
    const std::vector<BARRECORD> calendar = Bars(10, 1);  // 2024-01-01 .. 2024-01-12, weekdays
    struct Case {
        int date, direction, want;
    };
    const Case cases[] = {
        {20240103, 1, 20240104}, {20240103, 2, 20240102}, {20240105, 1, 20240108},  // Friday to Monday
        {20240108, 2, 20240105}, {20240101, 2, 20240101},                           // the first day: no previous one
        {20240112, 1, 20240112},                                                    // the last day: no next one
        {20240106, 1, 20240109},                           // a Saturday: from the next trading day (Monday) on
        {20240106, 2, 20240105}, {20231201, 1, 20240102},  // before the calendar: from its first day
        {20231201, 2, 20240101}, {20240301, 2, 20240111},  // after the calendar: from its last day
        {20240301, 1, 20240112},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepTradingDay(calendar.data(), 10, c.date, c.direction), c.want) << c.date << " " << c.direction;
    EXPECT_EQ(StepTradingDay(nullptr, 0, 20240103, 1), 20240103);
}

// A formula record with `lines` output lines named by `prefix` and a number, and parameters.
tag_INDEXINFO Record(const char* name, const char* description, int lines, const char* prefix,
                     std::vector<float> dayParams)
{
    tag_INDEXINFO r;
    std::memset(&r, 0, sizeof r);
    std::strncpy(r.name, name, sizeof r.name - 1);
    std::strncpy(r.description, description, sizeof r.description - 1);
    r.lineCount = static_cast<uint8_t>(lines);
    for (int j = 0; j < lines && j < CALC_MAX_LINES; ++j)
        std::snprintf(r.lines[j].name, sizeof r.lines[j].name, "%s%d", prefix, j + 1);
    r.paramCount = static_cast<uint8_t>(dayParams.size());
    for (size_t k = 0; k < dayParams.size(); ++k) {
        r.params[k].value[4] = dayParams[k];
        r.params[k].value[5] = 99;  // another period's value, never shown
    }
    return r;
}

TEST(SortIndicators, GiveOutputColumnsUpToTheCapAndTheTitleText)
{
    const tag_INDEXINFO ma = Record("MA", "均线", 4, "MA", {5, 10, 20, 60});
    const tag_INDEXINFO mtm = Record("MTM", "动量线", 2, "MTM", {12, 6});
    const tag_INDEXINFO many = Record("WIDE", "宽", 16, "L", {});
    const tag_INDEXINFO* records[4] = {&ma, &mtm, nullptr, &many};

    // A null record ends the walk: nothing of the fourth.
    std::vector<HisOutputColumn> columns = LayOutOutputColumns(records, 4);
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns[0].title, "  MA1");
    EXPECT_EQ(columns[4].slot, 1);
    EXPECT_EQ(columns[4].line, 0);
    EXPECT_EQ(columns[5].title, "  MTM2");

    // Two sixteen-line formulas: 24 columns, the excess lines have none.
    const tag_INDEXINFO* wide[2] = {&many, &many};
    columns = LayOutOutputColumns(wide, 2);
    ASSERT_EQ(columns.size(), static_cast<size_t>(kHisOutputColumns));
    EXPECT_EQ(columns.back().slot, 1);
    EXPECT_EQ(columns.back().line, 7);

    // An output name that fills its 16 bytes without an ending NUL is read within its field.
    tag_INDEXINFO chinese = Record("CN", "中", 1, "", {});
    std::memcpy(chinese.lines[0].name, "\xd6\xd0\xd6\xd0\xd6\xd0\xd6\xd0\xd6\xd0\xd6\xd0\xd6\xd0\xd6\xd0", 16);
    const tag_INDEXINFO* one[1] = {&chinese};
    columns = LayOutOutputColumns(one, 1);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].title, "  " + std::string(chinese.lines[0].name, 16));

    SortIndicator slots[2];
    DayBarParams(ma, slots[0].params);
    DayBarParams(mtm, slots[1].params);
    EXPECT_EQ(slots[0].params[3], 60);
    EXPECT_EQ(SortIndicatorText(records, slots, 2), "均线_MA(5,10,20,60)   动量线_MTM(12,6)   ");
    const tag_INDEXINFO plain = Record("P", "无参", 1, "P", {});
    const tag_INDEXINFO* plainOnly[1] = {&plain};
    EXPECT_EQ(SortIndicatorText(plainOnly, slots, 1), "无参_P ");

    // Parameter values outside an int's room show 0 instead of trapping.
    tag_INDEXINFO odd = Record("X", "x", 1, "X", {3.9f, 1e20f, -7.5f});
    int params[6];
    DayBarParams(odd, params);
    EXPECT_EQ(params[0], 3);
    EXPECT_EQ(params[1], 0);
    EXPECT_EQ(params[2], -7);
}

TEST(HisQuoteTable, CoversEveryStockIndexOfTheTableAndClearsToBlank)
{
    CHisQuoteTable table;
    for (int stock : {0, 5999, 6000, 9999}) {
        float* f = table.Figures(stock);
        ASSERT_NE(f, nullptr) << stock;
        EXPECT_EQ(f[0], kHisBlank);
        f[kHisFigureCount - 1] = 1.0f;
    }
    EXPECT_EQ(table.Figures(-1), nullptr);
    EXPECT_EQ(table.Figures(EXT_STOCK_BASE), nullptr);
    EXPECT_EQ(table.Figures(9999)[kHisFigureCount - 1], 1.0f);
    EXPECT_EQ(table.Figures(9998)[0], kHisBlank);  // the rows do not overlap
    table.Clear();
    EXPECT_EQ(table.Figures(9999)[kHisFigureCount - 1], kHisBlank);
}

}  // namespace
