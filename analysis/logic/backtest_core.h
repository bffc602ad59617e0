// The back-tests' arithmetic, windows-free: trading systems turned into trades and scored under the eight
// targets, conditions measured over the window after each bar on which they hold, the parameter grid and
// its best combination, the trade records of the details window and the performance chart, and the
// optimiser's basket model. Bars come oldest first; the signal lines are the engine's outputs over them.
#pragma once

#include <cstdint>
#include <vector>

#include "libs/ZCalc/calc_records.h"

// A score that any real one replaces.
constexpr float kBacktestNoScore = -10000000.0f;
constexpr int kBacktestTargets = 8;
// Grids above this many combinations are refused.
constexpr int64_t kMaxParamCombinations = 1000000;

// The commission rate charged on each side of a trade, by market byte and code.
float GetFeeRate(const char* code, int market);

// A trading-system line signals where its value lies within 0.0001 of 1; the no-value marker never does.
bool TradeSignalAt(const float* line, int i);
// A condition holds where it holds in a screen (screen_run.h).
bool ConditionSignalAt(const float* line, int i);

// The four lines of a trading system: 0 and 2 buy, 1 and 3 sell. A null line never signals.
struct SignalLines {
    const float* line[4] = {nullptr, nullptr, nullptr, nullptr};
    bool Buys(int i) const { return TradeSignalAt(line[0], i) || TradeSignalAt(line[2], i); }
    bool Sells(int i) const { return TradeSignalAt(line[1], i) || TradeSignalAt(line[3], i); }
};

// (last close − first close) / first close; 0 without bars or a first close of 0.
float PeriodChange(const CALCBAR* bars, int count);

// The returns of the trades of one run: 100,000 yuan a buy-signal bar, the whole position sold on a sell
// signal, an open position closed at the last close.
std::vector<float> SimulateTrades(const SignalLines& lines, const CALCBAR* bars, int count, float fee);

struct TradeStats {
    float current = 0;  // the score under the target evaluated
    float periodChange = 0;
    float total = 0;
    float average = 0;
    float lessBest = 0;  // total − largest win
    float averageWin = 0;
    float averageLoss = 0;
    float largestWin = 0;
    float largestLoss = 0;
    float winLossRatio = 0;
    int32_t trades = 0;
    int32_t wins = 0;
    int32_t losses = 0;
};
TradeStats ComputeTradeStats(const std::vector<float>& returns, float periodChange);
// Target 0-7 of the trading-system target box (the dialog's texts: kTradeTargetNames).
float TradeTargetValue(const TradeStats& stats, int target);
extern const char* const kTradeTargetNames[kBacktestTargets];

// The four window measures, in this order.
enum ConditionMeasure { kMeasureHighest = 0, kMeasureLowest = 1, kMeasureWeighted = 2, kMeasureFixed = 3 };
struct ConditionStats {
    float periodChange = 0;
    int32_t signals = 0;
    float totals[4] = {0, 0, 0, 0};
    float averages[4] = {0, 0, 0, 0};
};
// window: the statistics period N. A signal on the last bar counts, with every measure 0.
ConditionStats EvaluateCondition(const float* line0, const CALCBAR* bars, int count, int window);
// Target 0-7: highest total, highest average, lowest total, lowest average, weighted ..., fixed ...
float ConditionTargetValue(const ConditionStats& stats, int target);
extern const char* const kConditionTargetNames[kBacktestTargets];

// The parameter grid of a formula: parameter 0 outermost, the last one fastest.
struct ParamGrid {
    int paramCount = 0;
    float minValue[CALC_MAX_PARAMS] = {};
    float step[CALC_MAX_PARAMS] = {};
    int64_t valueCount[CALC_MAX_PARAMS] = {};
    int64_t combinations = 1;  // capped just above kMaxParamCombinations

    // A parameter with step ≤ 0 or max < min takes one value, its minimum.
    static ParamGrid FromRanges(int count, const float* mins, const float* maxs, const float* steps);
    static ParamGrid FromRecord(const tag_INDEXINFO& record);
    bool TooLarge() const { return combinations > kMaxParamCombinations; }
    // The values of combination `index` into out[0..paramCount).
    void Decode(int64_t index, float* out) const;
};

// The combination with the highest sum, the first of equal sums; -1 when there is none.
int64_t BestCombination(const std::vector<float>& sums);
// Its values into out (six floats); the index, or -1 with out untouched.
int64_t DecodeBestCombination(const ParamGrid& grid, const std::vector<float>& sums, float* out);

// The best combination of one stock in a search: replaced only by a strictly greater score (a condition's
// also needs a signal), so the first of equal scores stays.
struct StockBest {
    float score = kBacktestNoScore;
    int32_t trades = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    float totalReturn = 0;
    int16_t params[CALC_MAX_PARAMS] = {};
    bool found = false;
    // Returns whether the combination became the best.
    bool OfferTrade(float score, const TradeStats& stats, const float* values, int paramCount);
    bool OfferCondition(float score, const ConditionStats& stats, const float* values, int paramCount);
};

// One trade event of the details window and the performance chart.
enum BacktestRecordType : int16_t { kRecordSell = 0, kRecordBuy = 1, kRecordClose = -1, kRecordCondition = 3 };
#pragma pack(push, 1)
struct BacktestRecord {
    int32_t stock;  // -1 in condition events
    tag_NTime time;
    int16_t type;
    float price;
    int32_t shares;
    float profit;         // yuan
    float profitPercent;  // of the cost
    float bestPercent;
    float worstPercent;
};
#pragma pack(pop)
static_assert(sizeof(BacktestRecord) == 37, "a trade record is 37 bytes");

// The records of one stock: 300,000 yuan a buy in whole lots, the position sold whole, closed ("清仓")
// at the end of the data. Appended to out.
void BuildTradeRecords(const SignalLines& lines, const CALCBAR* bars, int count, int16_t stock, float fee,
                       std::vector<BacktestRecord>& out);
// One "满足条件" event a bar on which the condition holds.
void BuildConditionRecords(const float* line0, const CALCBAR* bars, int count, std::vector<BacktestRecord>& out);

// The optimiser's trade model: buys and sells grouped into baskets valued at amount-weighted prices.
struct BasketTrade {
    float buyPrice = 0;
    float sellPrice = 0;
    bool closing = false;  // the open baskets settled after the last bar
};
struct BasketScore {
    bool scored = false;  // a formula that never signals a buy has no score
    float score = 0;
    int32_t wins = 0;
    int32_t losses = 0;
};
// wholeAmounts: each running amount sum truncated after adding a bar (target 3).
std::vector<BasketTrade> BasketTrades(const SignalLines& lines, const CALCBAR* bars, int count, bool wholeAmounts,
                                      bool* anyBuy);
BasketScore ScoreBasketTrades(const std::vector<BasketTrade>& trades, int target);
BasketScore EvaluateBasketModel(const SignalLines& lines, const CALCBAR* bars, int count, int target);

// The six parameter blocks of a formula record, put back when the holder goes, on every path.
class ParamBlocksKeeper {
public:
    explicit ParamBlocksKeeper(tag_INDEXINFO* record);
    ~ParamBlocksKeeper();
    ParamBlocksKeeper(const ParamBlocksKeeper&) = delete;
    ParamBlocksKeeper& operator=(const ParamBlocksKeeper&) = delete;

private:
    tag_INDEXINFO* m_record;
    unsigned char m_saved[sizeof(INDEXPARAM) * CALC_MAX_PARAMS];
};

// yyyymmdd of a bar or record time.
int BacktestDate(const tag_NTime& t);
