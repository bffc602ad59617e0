// The texts of the back-test windows, windows-free: the profit-details cells, the result columns of the
// parameter test dialog and their values, the parameter texts of a best row and of the best combination.
#pragma once

#include <string>
#include <vector>

#include "analysis/logic/backtest_core.h"

// The five cells of a profit-details row: date, type, price, shares (empty for 0), profit (empty below 0.0001).
std::vector<std::string> ProfitDetailCells(const BacktestRecord& record);

struct ResultColumn {
    const char* name;
    int width;
};
// The search columns of a kind (CALC_TRADING or CALC_CONDITION).
std::vector<ResultColumn> SearchColumns(int kind);
// The 13 return-test columns of a kind by switch (a condition has 11).
std::vector<ResultColumn> ReturnColumns(int kind);
// The switches of the "更多收益测试^" menu: trading systems 5-12, conditions 3-10.
int FirstMenuSwitch(int kind);
// Column `sw`'s value of a return-test row (sw ≥ 1) and whether it is a count.
float ReturnColumnValue(int kind, int sw, const TradeStats& trade, const ConditionStats& condition, bool* count);
// "%5.1f" of a percentage × 100, "  %d" of a count.
std::string ReturnCellText(float value, bool count);
// "5,10,20" of a best row; "5 ,10 ,20" of the best combination.
std::string BestRowParams(const int16_t* params, int count);
std::string BestCombinationText(const float* values, int count);
