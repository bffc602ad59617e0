// The performance chart's model, windows-free: the closed trades of a chart build in date order, their
// candles of cumulative profit and amounts, the shown window with its zoom, scroll and cursor keys, and the
// records that make up one trade.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/logic/backtest_core.h"

// Every sell and closing record is a trade, ordered by date, then by list order.
std::vector<BacktestRecord> PerfChartTrades(const std::vector<BacktestRecord>& list);

struct PerfCandle {
    float open = 0;  // cumulative percent before the trade
    float close = 0;
    float high = 0;
    float low = 0;
    int64_t amount = 0;  // shares × price in whole yuan
};
std::vector<PerfCandle> PerfChartCandles(const std::vector<BacktestRecord>& trades);

// The average of the trade's value and of the min(period − 1, max(j, first)) values before it, j the trade's
// place among the shown ones.
float PerfChartAverage(const std::vector<float>& values, int trade, int shownPlace, int first, int period);

// The shown window: `shown` trades from `first`; the keyboard cursor is a place among them (−1 off).
struct PerfChartView {
    int total = 0;
    int shown = 60;
    int first = 0;
    int cursor = -1;

    int ShownCount() const;  // min(shown, total − first), at least 0
    void Home();
    void End();
    // shownX: the x of each shown trade; mouseX for a cursor that is off.
    void Left(bool ctrl, const std::vector<int>& shownX, int mouseX);
    void Right(bool ctrl, const std::vector<int>& shownX, int mouseX);
    void ZoomIn();
    void ZoomOut();
    void Escape() { cursor = -1; }
};

// The records of the trade that ends with `trade` (a sell or closing record): the buys of the same stock
// just before it in the list, in time order, then the trade itself. Empty when the list lacks it.
std::vector<BacktestRecord> PerfTradeDetails(const std::vector<BacktestRecord>& list, const BacktestRecord& trade);
