// The texts of the back-test windows.
#include "analysis/logic/backtest_texts.h"

#include <cmath>
#include <cstdio>

std::vector<std::string> ProfitDetailCells(const BacktestRecord& record)
{
    const tag_NTime t = record.time;
    const int16_t type = record.type;
    const float price = record.price, profit = record.profit;
    const int32_t shares = record.shares;
    char buf[64];
    std::vector<std::string> cells;
    std::snprintf(buf, sizeof buf, "%d年%d月%d日", t.year, t.month, t.day);
    cells.push_back(buf);
    cells.push_back(type == kRecordCondition ? "满足条件" : type > 0 ? "买入" : type < 0 ? "清仓" : "卖出");
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(price));
    cells.push_back(buf);
    if (shares != 0) std::snprintf(buf, sizeof buf, "%d", shares);
    cells.push_back(shares != 0 ? buf : "");
    if (std::fabs(profit) >= 0.0001f) std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(profit));
    cells.push_back(std::fabs(profit) >= 0.0001f ? buf : "");
    return cells;
}

std::vector<ResultColumn> SearchColumns(int kind)
{
    if (kind == CALC_TRADING)
        return {{"股票名称", 80}, {"总收益(%)", 80}, {"盈利次数", 65}, {"亏损次数", 65}, {"指标参数", 90}};
    return {{"股票名称", 80}, {"目标收益(%)", 80}, {"交易次数", 65}, {"指标参数", 90}};
}

std::vector<ResultColumn> ReturnColumns(int kind)
{
    if (kind == CALC_TRADING)
        return {{"股票名称", 90},    {"同期涨幅", 80},    {"总收益(%)", 80},   {"盈利次数", 65},    {"亏损次数", 65},
                {"平均收益(%)", 80}, {"去顶收益(%)", 80}, {"盈利平均(%)", 80}, {"亏损平均(%)", 80}, {"最大收益(%)", 80},
                {"最大亏损(%)", 80}, {"交易次数", 65},    {"盈亏系数(%)", 80}};
    return {{"股票名称", 90},
            {"同期涨幅", 80},
            {"交易次数", 65},
            {"总计最大涨幅(%)", 120},
            {"平均最大涨幅(%)", 120},
            {"总计最小亏损(%)", 120},
            {"平均最小亏损(%)", 120},
            {"加权均价总盈亏(%)", 140},
            {"加权均价平均盈亏(%)", 140},
            {"统计周期总盈亏(%)", 140},
            {"统计周期平均盈亏(%)", 140}};
}

int FirstMenuSwitch(int kind) { return kind == CALC_TRADING ? 5 : 3; }

float ReturnColumnValue(int kind, int sw, const TradeStats& t, const ConditionStats& c, bool* count)
{
    *count = false;
    if (sw == 1) return kind == CALC_TRADING ? t.periodChange : c.periodChange;
    if (kind != CALC_TRADING) {
        if (sw == 2) {
            *count = true;
            return static_cast<float>(c.signals);
        }
        const int k = sw - 3;  // totals and averages of the four measures in turn
        return k % 2 == 0 ? c.totals[k / 2] : c.averages[k / 2];
    }
    switch (sw) {
    case 2: return t.total;
    case 3: *count = true; return static_cast<float>(t.wins);
    case 4: *count = true; return static_cast<float>(t.losses);
    case 5: return t.average;
    case 6: return t.lessBest;
    case 7: return t.averageWin;
    case 8: return t.averageLoss;
    case 9: return t.largestWin;
    case 10: return t.largestLoss;
    case 11: *count = true; return static_cast<float>(t.trades);
    case 12: return t.winLossRatio;
    default: return 0;
    }
}

std::string ReturnCellText(float value, bool count)
{
    char buf[48];
    if (count)
        std::snprintf(buf, sizeof buf, "  %d", static_cast<int>(value));
    else
        std::snprintf(buf, sizeof buf, "%5.1f", static_cast<double>(value) * 100);
    return buf;
}

std::string BestRowParams(const int16_t* params, int count)
{
    std::string out;
    for (int p = 0; p < count; ++p) {
        if (p) out += ",";
        out += std::to_string(params[p]);
    }
    return out;
}

std::string BestCombinationText(const float* values, int count)
{
    std::string out;
    for (int p = 0; p < count; ++p) {
        if (p) out += " ,";
        out += std::to_string(static_cast<int>(values[p]));
    }
    return out;
}
