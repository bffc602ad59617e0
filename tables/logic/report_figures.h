// The figures of the hot-block and strength reports, from quotes and day bars the caller has read
// (and adjusted). Windows-free; the report grids read the bars and paint the figures. 7654321.0 is the
// reports' mark for "no value" (kReportNoValue).
#pragma once

#include <cstdint>
#include <vector>

#include "core/records.h"
#include "core/stock_table.h"

constexpr float kReportNoValue = 7654321.0f;

// --- Hot-block report: one block's ten figures from its member stocks. ---
enum HotBlockFigure {
    HB_RISE = 0,
    HB_WEIGHTED_RISE,
    HB_VOLUME,
    HB_AMOUNT,
    HB_SHARE,
    HB_TURNOVER,
    HB_PE,
    HB_LEADER,
    HB_MEMBERS,
    HB_RISING,
    HB_COUNT
};

// What one member contributes. In today mode volume, amount and rise come from the live quote (a member
// without a usable quote is left out: `usable` false); in range mode from HotRangeFigures.
struct HotMember {
    int stockIndex = -1;
    bool usable = true;
    double volume = 0;
    double amount = 0;
    double rise = 0;          // a fraction: 0.05 is 5 %
    double circulating = 0;   // the record's "LTAG"
    double totalShares = 0;   // "ZGB"
    double netProfit = 0;     // "JLY"
    double reportMonths = 0;  // "ZBNB"
    double lastPrice = 0;     // the live last price (for the price-earnings ratio)
};

// Today's volume, amount and rise of a live quote; false when the quote is not usable (no last price or
// no previous close). A rise above 10.1 % is cut to it.
bool HotTodayFigures(const QUOTERECORD& quote, double& volume, double& amount, double& rise);

// A member's volume (in hundreds, whole), amount and rise over a range from the bars dated up to the range's
// end, the bar before the range first when there is one (StockBars with PeriodBarsQuery gives exactly
// these).
void HotRangeFigures(const BARRECORD* bars, int count, int start, int end, double& volume, double& amount,
                     double& rise);

// The block's ten figures; an empty member list gives "no value" in all of them. The amount share
// (HB_SHARE) is left to HotAmountShares, over all rows.
void HotBlockFigures(const std::vector<HotMember>& members, bool todayMode, float out[HB_COUNT]);
void HotAmountShares(std::vector<float>& figures, int rows);  // rows x HB_COUNT floats

// --- Strength report: twelve figures per stock, relative to a benchmark. ---
enum StrengthFigure { SF_TODAY = 0, SF_YEAR = 6, SF_OPEN = 7, SF_HIGH, SF_LOW, SF_CLOSE, SF_AMOUNT, SF_COUNT };
constexpr int kStrengthRelative = 7;  // figures 0-6 are shown relative to the benchmark

// The twelve figures of one stock from all its day bars, oldest first; intervals: the five day counts.
void StrengthFigures(const BARRECORD* bars, int count, const int intervals[5], float out[SF_COUNT]);

// The five interval lengths as read from the settings: each clamped to 1 .. 299.
int ClampStrengthInterval(int days);

// The figures of every stock index the stock table can hold, and the benchmark taken off figures 0-6.
class CStrengthTable {
public:
    CStrengthTable();
    void Clear();
    float* Figures(int stockIndex);  // nullptr outside the stock table
    const float* Figures(int stockIndex) const;

    // The figures are kept absolute; the benchmark's figures 0-6 are taken off where both have a value when
    // they are shown, so a second benchmark replaces the first exactly. -1: none. `outside`: the benchmark's
    // figures when it is not one of the rows (else its row's are used).
    void ApplyBenchmark(const std::vector<int>& rows, int benchmark, const float* outside);
    // Figure `figure` of a stock as the report shows it (relative to the benchmark for 0-6).
    float Shown(int stockIndex, int figure) const;
    int Benchmark() const { return m_benchmark; }
    const float* BenchFigures() const { return m_bench; }

private:
    std::vector<float> m_figures;
    float m_bench[SF_COUNT] = {};
    int m_benchmark = -1;
    bool m_applied = false;  // m_bench holds the benchmark's figures
};
