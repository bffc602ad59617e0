// The figures of the history quote report ("历史行情报表"), windows-free: for one trading day, a stock's
// change, open, high, low, close, volume, amount and turnover from its day bars, the values of the sort
// indicators' output lines at that day, the output columns the indicators give, the trading-day steps over
// a market calendar and the per-stock table. The report reads the bars, runs the formula engine and paints.
//
// A figure is a number, kReportNoValue (the stock has no bar on the day, the change has no previous close,
// no tradable shares, an output line without a value there; painted "--- ") or kHisBlank (nothing was
// computed: a formula that failed for the stock, or a row a cancelled computation did not reach; painted
// empty). Both sort behind every number.
#pragma once

#include <string>
#include <vector>

#include "core/records.h"
#include "core/stock_table.h"
#include "libs/ZCalc/calc_records.h"
#include "tables/logic/period_figures.h"
#include "tables/logic/report_figures.h"
#include "tables/sort_indicators.h"

constexpr float kHisBlank = 7654322.0f;
constexpr int kHisDayFigures = 8;      // change, open, high, low, close, volume, amount, turnover
constexpr int kHisOutputColumns = 24;  // at most this many indicator output columns
constexpr int kHisFigureCount = kHisDayFigures + kHisOutputColumns;
constexpr int kHisTitleBytes = 19;  // a column title is cut to this many bytes at a whole character
constexpr int kMaxSortIndicators = static_cast<int>(sizeof(SortIndicatorSet::slots) / sizeof(SortIndicator));

enum HisFigure { HF_CHANGE = 0, HF_OPEN, HF_HIGH, HF_LOW, HF_CLOSE, HF_VOLUME, HF_AMOUNT, HF_TURNOVER };

// The index of the bar dated `date` in bars sorted by date; -1 when there is none.
int FindDayBar(const BARRECORD* bars, int count, int date);

// Figures 0-7 of bar `at` (FindDayBar's result; -1 gives kReportNoValue in all eight). `facts`: lot size,
// tradable shares ("LTAG", ten-thousand shares) and whether the stock counts volume in lots (warrant).
void HisDayFigures(const BARRECORD* bars, int count, int at, const PeriodStockFacts& facts, float out[kHisDayFigures]);

// The value of an output line at bar `at`: kReportNoValue for the engine's no-value mark or a position
// outside the line.
float HisOutputValue(const float* line, int length, int at);

// The steps over a trading calendar (a market index's day bars, oldest first). `direction` 1 is the next
// trading day, 2 the previous one. The result is the new day; `date` itself when the calendar is empty or
// the step would leave it (first day and previous, last day and next).
int StepTradingDay(const BARRECORD* calendar, int count, int date, int direction);

// The day-bar parameter values of a formula record (period code 4), truncated.
void DayBarParams(const tag_INDEXINFO& record, int out[6]);

// One output column: output line `line` of sort indicator `slot`, with its title.
struct HisOutputColumn {
    int slot = 0;
    int line = 0;
    std::string title;
};
// The output columns of the indicators in order; `records[i]` is the engine's record of slot i, a null one
// ends the walk. At most kHisOutputColumns: lines beyond them get no column (and no figure).
std::vector<HisOutputColumn> LayOutOutputColumns(const tag_INDEXINFO* const* records, int count);

// The title line's indicator text: "description_name(p1,p2,...)  " per indicator, each followed by " ",
// until a null record.
std::string SortIndicatorText(const tag_INDEXINFO* const* records, const SortIndicator* slots, int count);

// The figures of every stock index the stock table can hold (extended-market indices have none).
class CHisQuoteTable {
public:
    CHisQuoteTable();
    // Every figure becomes kHisBlank: nothing of an earlier run is left.
    void Clear();
    float* Figures(int stockIndex);  // kHisFigureCount floats; null outside 0 .. EXT_STOCK_BASE - 1
    const float* Figures(int stockIndex) const;

private:
    std::vector<float> m_figures;
};
