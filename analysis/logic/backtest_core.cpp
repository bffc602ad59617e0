// The back-tests' arithmetic.
#include "analysis/logic/backtest_core.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/logic/screen_run.h"

namespace {

// Turns signal lines and price bars into trades, statistics, records and scores. SimulateTrades
// feeds ComputeTradeStats, from which TradeTargetValue takes one figure; EvaluateCondition and
// ConditionTargetValue do the same for conditions, and BasketTrades with ScoreBasketTrades form a
// separate model with its own pricing. A search decodes combinations from a ParamGrid, and its
// scores go to BestCombination or StockBest. The functions keep no state between calls; only
// ParamBlocksKeeper writes to a formula record, when it restores it.
constexpr double kBuyAmount = 100000.0;
constexpr double kRecordBuyAmount = 300000.0;
constexpr float kTinyPrice = 0.0001f;
constexpr float kRecordPriceLimit = 10000000.0f;

bool StartsWith(const char* code, const char* prefix) { return std::strncmp(code, prefix, std::strlen(prefix)) == 0; }

// Where the engine's output ends before the bars do, the missing values never signal.
bool TradableClose(float p) { return p > kTinyPrice; }

// Records also need an upper price limit, which SimulateTrades does not apply. NaN fails both
// comparisons.
bool RecordTradable(float p) { return p > kTinyPrice && p < kRecordPriceLimit; }

}  // namespace

const char* const kTradeTargetNames[kBacktestTargets] = {
    "总收益最大化",   "平均收益最大化",     "扣除最大赢利后收益最大化", "平均赢利最大化",
    "平均亏损最小化", "单次最大赢利最大化", "单次最大亏损最小化",       "盈亏系数最大化",
};

const char* const kConditionTargetNames[kBacktestTargets] = {
    "最高涨幅总收益最大化", "最高涨幅平均收益最大化", "最低亏损总收益最大化", "最低亏损平均收益最大化",
    "加权均价总收益最大化", "加权均价平均收益最大化", "固定周期总收益最大化", "固定周期平均收益最大化",
};

// The rate is a fraction charged per side: 0.0065 takes 0.65% on the buy and again on the sell. An
// unlisted market or prefix, like a null code, trades free of charge.
float GetFeeRate(const char* code, int market)
{
    if (!code) return 0;
    if (market == 0) {
        if (StartsWith(code, "0") || StartsWith(code, "30") || StartsWith(code, "37") || StartsWith(code, "38"))
            return 0.0055f;
        if (StartsWith(code, "2")) return 0.00715f;
        return 0;
    }
    if (market == 1) {
        if (StartsWith(code, "5")) return 0.0015f;
        if (StartsWith(code, "6")) return 0.0065f;
        if (StartsWith(code, "9")) return 0.011f;
    }
    return 0;
}

bool TradeSignalAt(const float* line, int i)
{
    if (!line) return false;
    const float v = line[i];
    // The no-value marker is ruled out before the comparison. The tolerance accepts a 1 that
    // picked up float rounding in the formula.
    return !IsCalcNoData(v) && std::fabs(v - 1.0f) < 0.0001f;
}

bool ConditionSignalAt(const float* line, int i) { return line && ScreenValueHolds(line[i]); }

// The decimal packing keeps dates in order when compared as integers: 2024, 3, 5 becomes 20240305.
int BacktestDate(const tag_NTime& t) { return t.year * 10000 + t.month * 100 + t.day; }

float PeriodChange(const CALCBAR* bars, int count)
{
    if (!bars || count <= 0) return 0;
    const float first = bars[0].close, last = bars[count - 1].close;
    if (std::fabs(first) < 1e-12f) return 0;
    return (last - first) / first;
}

// Cost doubles as the position flag: 0 means nothing is held. Repeated buys add to one position,
// which is sold whole and yields a single return. With a fee of 0.0065, a buy at 10 gives 10,000
// shares costing 100,650; a sale at 11 brings 109,285, a return of about 0.0858. Shares may be
// fractional here, unlike in BuildTradeRecords.
std::vector<float> SimulateTrades(const SignalLines& lines, const CALCBAR* bars, int count, float fee)
{
    std::vector<float> returns;
    double cost = 0, shares = 0;
    const double f = fee;
    auto sell = [&](double p) {
        returns.push_back(static_cast<float>(((1 - f) * p * shares - cost) / cost));
        cost = 0;
        shares = 0;
    };
    for (int i = 0; i < count; ++i) {
        const float p = bars[i].close;
        // A buy takes precedence over a sell on the same bar, even when the close is not tradable
        // and nothing is bought.
        if (lines.Buys(i)) {
            if (TradableClose(p)) {
                shares += kBuyAmount / p;
                cost += (1 + f) * kBuyAmount;
            }
        } else if (lines.Sells(i) && cost > 1 && TradableClose(p)) {
            sell(p);
        }
    }
    // Closes what is still held. If the last close is not tradable, the open position adds no
    // return at all.
    if (count > 0 && cost > 1 && TradableClose(bars[count - 1].close)) sell(bars[count - 1].close);
    return returns;
}

TradeStats ComputeTradeStats(const std::vector<float>& returns, float periodChange)
{
    TradeStats s;
    s.periodChange = periodChange;
    float winSum = 0, lossSum = 0;
    for (float r : returns) {
        s.total += r;
        // A return below 0.0001 counts as a loss, so a trade that breaks even exactly is a losing
        // one.
        if (r >= 0.0001f) {
            ++s.wins;
            winSum += r;
            s.largestWin = std::max(s.largestWin, r);
        } else {
            ++s.losses;
            lossSum += r;
            s.largestLoss = std::min(s.largestLoss, r);
        }
    }
    s.trades = static_cast<int32_t>(returns.size());
    const float n = static_cast<float>(s.trades);
    s.average = s.trades ? s.total / n : s.total;
    // Without a win largestWin stays 0 and this equals the total.
    s.lessBest = s.total - s.largestWin;
    // A win's (a loss's) average is over the winning (losing) trades alone: over all trades it would fall
    // with every losing (winning) trade that has nothing to do with it.
    s.averageWin = s.wins ? winSum / static_cast<float>(s.wins) : 0;
    s.averageLoss = s.losses ? lossSum / static_cast<float>(s.losses) : 0;
    const float w = std::fabs(winSum), l = std::fabs(lossSum);
    // Lies between -1 and 1: wins of 0.3 against losses of -0.1 give 0.2 / 0.4 = 0.5. The guard
    // avoids dividing by zero when there is next to nothing on either side.
    s.winLossRatio = w + l < 0.0001f ? 0 : (w - l) / (w + l);
    return s;
}

float TradeTargetValue(const TradeStats& s, int target)
{
    switch (target) {
    case 0: return s.total;
    case 1: return s.average;
    case 2: return s.lessBest;
    case 3: return s.averageWin;
    case 4: return s.averageLoss > 0.0001f ? 0 : s.averageLoss;
    case 5: return s.largestWin;
    case 6: return s.largestLoss > 0.0001f ? 0 : s.largestLoss;
    case 7: return s.winLossRatio;
    default: return 0;
    }
}

// Compares the close of each signal bar with the bars after it. For a close of 10 followed by
// highs of 11 and 12 and lows of 9.8 and 9.5, the highest measure is 0.2 and the lowest -0.05. The
// signal bar's own high and low are not part of the window.
ConditionStats EvaluateCondition(const float* line0, const CALCBAR* bars, int count, int window)
{
    ConditionStats s;
    s.periodChange = PeriodChange(bars, count);
    for (int i = 0; i < count; ++i) {
        const float c = bars[i].close;
        if (!ConditionSignalAt(line0, i) || !(c > kTinyPrice)) continue;
        ++s.signals;
        // The window shrinks near the end of the data: with 10 bars, a signal at bar 7 and a
        // window of 5, only 2 bars are left. The signal is counted before this test, so one
        // without later bars still enlarges the divisor of the averages.
        const int d = std::min(window, count - 1 - i);
        if (d <= 0) continue;
        float highest = bars[i + 1].high, lowest = bars[i + 1].low, weighted = 0;
        // The 64-bit sum keeps 32-bit volumes from wrapping over a long window.
        uint64_t volumes = 0;
        for (int k = i + 1; k <= i + d; ++k) {
            highest = std::max(highest, static_cast<float>(bars[k].high));
            lowest = std::min(lowest, static_cast<float>(bars[k].low));
            const uint32_t v = bars[k].volume;
            volumes += v;
            weighted += static_cast<float>(v) * bars[k].close;
        }
        const float fixed = bars[i + d].close;
        // With no volume in the window there is no weighted price, so the final close stands in
        // and the division by zero is avoided.
        const float average = volumes < 1 ? fixed : weighted / static_cast<float>(volumes);
        const float measures[4] = {highest, lowest, average, fixed};
        for (int m = 0; m < 4; ++m) s.totals[m] += (measures[m] - c) / c;
    }
    for (int m = 0; m < 4; ++m) s.averages[m] = s.signals ? s.totals[m] / static_cast<float>(s.signals) : 0;
    return s;
}

float ConditionTargetValue(const ConditionStats& s, int target)
{
    if (target < 0 || target >= kBacktestTargets) return 0;
    // Even targets are totals and odd ones averages of measure target / 2: target 5 reads
    // averages[2], the weighted price.
    return target % 2 == 0 ? s.totals[target / 2] : s.averages[target / 2];
}

ParamGrid ParamGrid::FromRanges(int count, const float* mins, const float* maxs, const float* steps)
{
    ParamGrid g;
    // Clamped so that a wrong count can't run past the fixed arrays.
    g.paramCount = std::max(0, std::min(count, CALC_MAX_PARAMS));
    g.combinations = 1;
    for (int p = 0; p < g.paramCount; ++p) {
        g.minValue[p] = mins[p];
        g.step[p] = steps[p];
        int64_t n = 1;
        if (steps[p] > 0 && maxs[p] >= mins[p]) {
            // A hair of tolerance so that fractional steps reach their maximum.
            const double values = (static_cast<double>(maxs[p]) - mins[p]) / steps[p] + 1 + 1e-6;
            // The limit is tested while the value is still a double, because casting one too large
            // for int64_t is undefined.
            n = values >= static_cast<double>(kMaxParamCombinations) + 1 ? kMaxParamCombinations + 1
                                                                         : static_cast<int64_t>(values);
        }
        g.valueCount[p] = std::max<int64_t>(n, 1);
        // Capping after every factor keeps the product within 64 bits: neither factor exceeds
        // 1,000,001. The cap is one above the limit, so TooLarge still sees the excess.
        g.combinations = std::min<int64_t>(g.combinations * g.valueCount[p], kMaxParamCombinations + 1);
    }
    return g;
}

ParamGrid ParamGrid::FromRecord(const tag_INDEXINFO& record)
{
    float mins[CALC_MAX_PARAMS], maxs[CALC_MAX_PARAMS], steps[CALC_MAX_PARAMS];
    const int count = std::min<int>(record.paramCount, CALC_MAX_PARAMS);
    for (int p = 0; p < count; ++p) {
        // Works on a local copy of each block, so the record itself is only read.
        INDEXPARAM param;
        std::memcpy(&param, &record.params[p], sizeof param);
        mins[p] = param.minValue;
        maxs[p] = param.maxValue;
        steps[p] = param.step;
    }
    return FromRanges(count, mins, maxs, steps);
}

// Reads the index as a mixed-radix number, last parameter first. With value counts 3 and 4, index
// 6 gives 6 % 4 = 2 for parameter 1, then 6 / 4 = 1 for parameter 0. The index must lie in 0 to
// combinations - 1, and every count is at least 1, so the division can't fail.
void ParamGrid::Decode(int64_t index, float* out) const
{
    int64_t rest = index;
    for (int p = paramCount - 1; p >= 0; --p) {
        const int64_t m = rest % valueCount[p];
        rest /= valueCount[p];
        out[p] = static_cast<float>(m) * step[p] + minValue[p];
    }
}

int64_t BestCombination(const std::vector<float>& sums)
{
    int64_t best = -1;
    for (size_t i = 0; i < sums.size(); ++i)
        if (best < 0 || sums[i] > sums[static_cast<size_t>(best)]) best = static_cast<int64_t>(i);
    return best;
}

// The sums must be in the index order of this same grid, since the position of the best sum is
// decoded as a combination.
int64_t DecodeBestCombination(const ParamGrid& grid, const std::vector<float>& sums, float* out)
{
    const int64_t best = BestCombination(sums);
    if (best >= 0) grid.Decode(best, out);
    return best;
}

namespace {
void TruncatedParams(const float* values, int paramCount, int16_t* out)
{
    // Fractions are cut toward zero, 2.7 becoming 2, so the stored values may differ from those
    // that were scored. Unused slots are set to 0.
    for (int p = 0; p < CALC_MAX_PARAMS; ++p)
        out[p] = p < paramCount ? static_cast<int16_t>(static_cast<int>(values[p])) : 0;
}
}  // namespace

bool StockBest::OfferTrade(float value, const TradeStats& stats, const float* values, int paramCount)
{
    // Written as a negated comparison so that a NaN score is turned away too; once stored, NaN
    // would block every later offer.
    if (!(value > score)) return false;
    score = value;
    trades = stats.trades;
    wins = stats.wins;
    losses = stats.losses;
    totalReturn = stats.total;
    TruncatedParams(values, paramCount, params);
    found = true;
    return true;
}

bool StockBest::OfferCondition(float value, const ConditionStats& stats, const float* values, int paramCount)
{
    if (stats.signals <= 0 || !(value > score)) return false;
    score = value;
    // Conditions have no trades, so this field carries the number of signals, and totalReturn
    // below repeats the score.
    trades = stats.signals;
    wins = 0;
    losses = 0;
    totalReturn = value;
    TruncatedParams(values, paramCount, params);
    found = true;
    return true;
}

namespace {

BacktestRecord MakeRecord(int32_t stock, const CALCBAR& bar, int16_t type, float price, int32_t shares)
{
    BacktestRecord r;
    // Clears the profit fields too, so buy and condition events, which never set them, show 0.
    std::memset(&r, 0, sizeof r);
    r.stock = stock;
    r.time = bar.time;
    r.type = type;
    r.price = price;
    r.shares = shares;
    return r;
}

}  // namespace

void BuildTradeRecords(const SignalLines& lines, const CALCBAR* bars, int count, int16_t stock, float fee,
                       std::vector<BacktestRecord>& out)
{
    const double f = fee;
    double cost = 0;
    int64_t held = 0;
    int latestBuy = -1;
    bool traded = false;
    // Turns the whole position into one record and resets it. With a fee of 0.0065, 30,000 shares
    // bought at 10 cost 301,950; sold at 11 they bring 327,855, a profit of 25,905 or about 8.58%.
    // Callers check that cost is above 1 first, because it is the divisor.
    auto sell = [&](int i, int16_t type) {
        const double p = bars[i].close;
        // The best and worst of the holding: from the latest buy's bar to this one.
        const int from = latestBuy >= 0 ? latestBuy : i;
        double high = bars[from].high, low = bars[from].low;
        // The scan stops at the first bar without a close, so missing values don't enter the high
        // and low.
        for (int k = from; k <= i && !IsCalcNoData(bars[k].close); ++k) {
            high = std::max<double>(high, bars[k].high);
            low = std::min<double>(low, bars[k].low);
        }
        const double sh = static_cast<double>(held);
        BacktestRecord r = MakeRecord(stock, bars[i], type, static_cast<float>(p), static_cast<int32_t>(held));
        const double profit = (1 - f) * sh * p - cost;
        r.profit = static_cast<float>(profit);
        r.profitPercent = static_cast<float>(profit * 100 / cost);
        r.bestPercent = static_cast<float>(((1 - f) * sh * high - cost) * 100 / cost);
        r.worstPercent = static_cast<float>(((1 - f) * sh * low - cost) * 100 / cost);
        out.push_back(r);
        held = 0;
        cost = 0;
        traded = true;
    };
    for (int i = 0; i < count; ++i) {
        const float p = bars[i].close;
        if (!RecordTradable(p)) continue;
        if (lines.Buys(i)) {
            // Rounded down to lots of 100: at 12.34 the amount buys 24,311 shares, which become
            // 24,300. The cost below uses the rounded number.
            const int64_t shares = static_cast<int64_t>(static_cast<int64_t>(kRecordBuyAmount / p) / 100) * 100;
            out.push_back(MakeRecord(stock, bars[i], kRecordBuy, p, static_cast<int32_t>(shares)));
            held += shares;
            cost += static_cast<double>(shares) * p * (1 + f);
            latestBuy = i;
            traded = true;
        } else if (lines.Sells(i) && cost > 1) {
            sell(i, kRecordSell);
        }
    }
    // A sale on the last bar has already set cost to 0, so it is not followed by a closing record.
    // A buy on the last bar is closed on that same bar.
    if (traded && count > 0 && cost > 1 && RecordTradable(bars[count - 1].close)) sell(count - 1, kRecordClose);
}

void BuildConditionRecords(const float* line0, const CALCBAR* bars, int count, std::vector<BacktestRecord>& out)
{
    for (int i = 0; i < count; ++i) {
        const float c = bars[i].close;
        if (ConditionSignalAt(line0, i) && c > kTinyPrice)
            out.push_back(MakeRecord(-1, bars[i], kRecordCondition, c, 0));
    }
}

// Gathers buys and then sells into a basket, each side priced by the amounts of its bars. The
// basket is settled at a buy that comes after a sell and at least one bar without signals. Buy,
// sell, quiet, buy therefore settles the first pair, while buy, sell, buy goes on filling one
// basket. Sells before the first buy are ignored.
std::vector<BasketTrade> BasketTrades(const SignalLines& lines, const CALCBAR* bars, int count, bool wholeAmounts,
                                      bool* anyBuy)
{
    std::vector<BasketTrade> trades;
    float buyAmount = 0, buyWeighted = 0, sellAmount = 0, sellWeighted = 0;
    bool lastWasSell = false, settle = false, started = false;
    auto add = [wholeAmounts](float& sum, float amount) {
        sum += amount;
        // Truncated at each step, not once at the end: 10.6 becomes 10, and adding 0.7 leaves it
        // at 10. The weighted sums keep their fractions.
        if (wholeAmounts) sum = std::trunc(sum);
    };
    for (int i = 0; i < count; ++i) {
        const CALCBAR& bar = bars[i];
        const float amount = bar.amount, close = bar.close;
        if (lines.Buys(i)) {
            if (settle) {
                // A basket whose amounts sum to nothing has no price: no trade.
                if (buyAmount >= 0.0001f && sellAmount >= 0.0001f)
                    trades.push_back({buyWeighted / buyAmount, sellWeighted / sellAmount, false});
                buyAmount = buyWeighted = sellAmount = sellWeighted = 0;
                settle = false;
            }
            started = true;
            add(buyAmount, amount);
            buyWeighted += close * amount;
            lastWasSell = false;
        } else if (!started) {
            continue;
        } else if (lines.Sells(i)) {
            add(sellAmount, amount);
            sellWeighted += close * amount;
            lastWasSell = true;
        } else {
            // Once set, this stays set until the next buy, as lastWasSell is cleared only there.
            // Further sells still join the old basket.
            settle = lastWasSell;
        }
    }
    if (anyBuy) *anyBuy = started;
    // The baskets open at the end always form one more trade. A side without any amount borrows a
    // price from the last bar: the close for the sell, the open for the buy.
    if (started && count > 0) {
        const CALCBAR& last = bars[count - 1];
        BasketTrade t;
        t.sellPrice = sellAmount < 0.0001f ? static_cast<float>(last.close) : sellWeighted / sellAmount;
        t.buyPrice = buyAmount < 0.0001f ? static_cast<float>(last.open) : buyWeighted / buyAmount;
        t.closing = true;
        // The buy price is the divisor in ScoreBasketTrades, so a zero one is dropped here.
        if (std::fabs(t.buyPrice) >= 1e-12f) trades.push_back(t);
    }
    return trades;
}

BasketScore ScoreBasketTrades(const std::vector<BasketTrade>& trades, int target)
{
    BasketScore out;
    out.scored = true;
    float sum = 0, winSum = 0, lossSum = 0, gains = 0, losses = 0;
    float maxGain = 0, maxGainReturn = 0, minGain = 0, minGainReturn = 0;
    for (const BasketTrade& t : trades) {
        const float gainFull = t.sellPrice - t.buyPrice;
        float r = gainFull / t.buyPrice;
        // The closing trade counts half, except under target 2: bought at 10 and valued at 12, it
        // returns 2 / 20 = 0.1 in place of 0.2. Its price gain is halved separately, from target 5
        // on.
        if (t.closing && target != 2) r = gainFull / (2 * t.buyPrice);
        const float gain = t.closing && target >= 5 ? gainFull / 2 : gainFull;
        if (r >= 0) {
            ++out.wins;
            winSum += r;
        } else {
            ++out.losses;
            lossSum += r;
        }
        sum += r;
        // The trade is picked by price gain and its return is kept. A move from 100 to 110 beats
        // one from 10 to 12, though it returns 0.1 against 0.2.
        if (gain > maxGain) {
            maxGain = gain;
            maxGainReturn = r;
        }
        if (gain < minGain) {
            minGain = gain;
            minGainReturn = r;
        }
        if (gain > 0) gains += gain;
        if (gain < 0) losses += gain;
    }
    const float n = static_cast<float>(trades.size());
    switch (target) {
    case 0: out.score = sum; break;
    case 1: out.score = trades.empty() ? sum : sum / n; break;
    case 2: out.score = sum - maxGainReturn; break;
    case 3: out.score = trades.empty() ? winSum : winSum / n; break;
    case 4: out.score = trades.empty() ? lossSum : lossSum / n; break;
    case 5: out.score = maxGainReturn; break;
    case 6: out.score = minGainReturn; break;
    case 7: {
        const float g = std::fabs(gains), l = std::fabs(losses);
        out.score = g + l < 0.0001f ? 0 : (g - l) / (g + l);
        break;
    }
    default: out.score = 0; break;
    }
    return out;
}

BasketScore EvaluateBasketModel(const SignalLines& lines, const CALCBAR* bars, int count, int target)
{
    bool anyBuy = false;
    const std::vector<BasketTrade> trades = BasketTrades(lines, bars, count, target == 3, &anyBuy);
    // Having no buy is reported as unscored, which keeps it apart from a real score of 0.
    if (!anyBuy) return BasketScore();
    return ScoreBasketTrades(trades, target);
}

// Saves all the parameter blocks, whatever the record's paramCount. The record must outlive this
// object, as the destructor writes to it; a null record turns both ends into no-ops.
ParamBlocksKeeper::ParamBlocksKeeper(tag_INDEXINFO* record) : m_record(record)
{
    if (m_record) std::memcpy(m_saved, &m_record->params[0], sizeof m_saved);
}

ParamBlocksKeeper::~ParamBlocksKeeper()
{
    if (m_record) std::memcpy(&m_record->params[0], m_saved, sizeof m_saved);
}
