// The back-tests' arithmetic worked by hand: trades and their eight targets, the condition windows, the
// parameter grid and its best combination, the trade records and the optimiser's basket model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/logic/backtest_core.h"
#include "analysis/logic/perf_chart_model.h"

namespace {

// Builds small bar series and signal patterns in memory, runs the back-test arithmetic over them
// and compares the results with literals worked out beforehand. Bar and Closes supply the prices,
// Signals turns a letter pattern into the buy and sell lines, and PlainOf copies packed records so
// that their fields can be compared. The later tests feed records made by Closed into the chart
// functions and then drive one chart view by keys, where a step depends on the steps before it.
// The tests share no mutable state, so their order does not matter.
constexpr float kNo = 0;
constexpr float kYes = 1;

// A zero for high, low or open means "use the close", and a zero amount means close × volume.
// Bar(2, 12) therefore has open, high and low 12, volume 100 and amount 1200. The arguments are
// positional, so a test that needs only an amount or an open has to pass zeros for high and low
// first.
CALCBAR Bar(int day, float close, float high = 0, float low = 0, uint32_t volume = 100, float amount = 0,
            float open = 0)
{
    CALCBAR b{};
    b.time.year = 2024;
    b.time.month = 3;
    b.time.day = static_cast<uint8_t>(day);
    b.open = open > 0 ? open : close;
    b.close = close;
    b.high = high > 0 ? high : close;
    b.low = low > 0 ? low : close;
    b.volume = volume;
    b.amount = amount > 0 ? amount : close * static_cast<float>(volume);
    return b;
}

std::vector<CALCBAR> Closes(const std::vector<float>& closes)
{
    std::vector<CALCBAR> bars;
    // Days count from 1 while indices count from 0, so the bar at index i carries day i + 1.
    for (size_t i = 0; i < closes.size(); ++i) bars.push_back(Bar(static_cast<int>(i + 1), closes[i]));
    return bars;
}

// "B" buy, "S" sell, "X" both, "." none.
// A record's fields as aligned values (the record is packed).
struct Plain {
    // EXPECT_EQ takes its arguments by reference, and a reference to a member of a packed struct
    // may be misaligned. Copying the fields here first avoids that.
    int stock, type, shares, day;
    float price, profit, profitPercent, bestPercent, worstPercent;
};
// The initialiser is positional: its order has to follow the declaration order in Plain, integers
// first and then floats.
Plain PlainOf(const BacktestRecord& r)
{
    return {r.stock, r.type, r.shares, r.time.day, r.price, r.profit, r.profitPercent, r.bestPercent, r.worstPercent};
}

// Holds the letter pattern described above Plain as two lines of equal length, one value per bar.
// The object owns the values that Lines() points to, so it must outlive every use of the returned
// SignalLines; that is why the tests keep it in a named local.
struct Signals {
    std::vector<float> buy, sell;
    explicit Signals(const char* pattern)
    {
        for (const char* c = pattern; *c; ++c) {
            // "X" passes both this test and the next one, which is how one bar gets a buy and a
            // sell together. A letter that is not B, S or X, such as ".", gives zero in both
            // lines.
            buy.push_back(*c == 'B' || *c == 'X' ? kYes : kNo);
            sell.push_back(*c == 'S' || *c == 'X' ? kYes : kNo);
        }
    }
    SignalLines Lines() const
    {
        SignalLines l;
        l.line[0] = buy.data();
        l.line[1] = sell.data();
        return l;
    }
};

TEST(BacktestSignals, FeeTableSignalRuleAndConditionRule)
{
    // The rate depends on market and code together: "000001" costs 0.0055 in market 0 and nothing
    // in market 1, and "600001" costs 0.0065 in market 1 and nothing in market 2. Neighbouring
    // prefixes matter too, since 38 is charged and 39 is not.
    struct Case {
        const char* code;
        int market;
        float rate;
    };
    const Case cases[] = {{"000001", 0, 0.0055f}, {"300001", 0, 0.0055f},  {"370001", 0, 0.0055f},
                          {"380001", 0, 0.0055f}, {"200001", 0, 0.00715f}, {"390001", 0, 0},
                          {"500001", 1, 0.0015f}, {"600001", 1, 0.0065f},  {"900001", 1, 0.011f},
                          {"700001", 1, 0},       {"000001", 1, 0},        {"600001", 2, 0}};
    for (const Case& c : cases) EXPECT_EQ(GetFeeRate(c.code, c.market), c.rate) << c.code << " " << c.market;

    // The two rules read the same values differently. A trade signal has to be very close to 1:
    // 1.00009 passes, while 0.9998 and 2 do not. A condition accepts 2 and even -1, but rejects
    // 0.05. CALC_NODATA is no signal under either rule.
    const float line[] = {1.0f, 1.00009f, 0.9998f, CALC_NODATA, 2.0f, -1.0f, 0.05f};
    const bool trade[] = {true, true, false, false, false, false, false};
    const bool condition[] = {true, true, true, false, true, true, false};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(TradeSignalAt(line, i), trade[i]) << i;
        EXPECT_EQ(ConditionSignalAt(line, i), condition[i]) << i;
    }
    // An absent line counts as no signal, so a formula without that line can be passed on as a
    // null pointer.
    EXPECT_FALSE(TradeSignalAt(nullptr, 0));
}

TEST(BacktestTrades, HandWorkedRuns)
{
    const float f = 0.0055f;
    struct Case {
        const char* what;
        const char* signals;
        std::vector<float> closes;
        float fee;
        std::vector<float> returns;
    };
    // The first case fixes how several buys are combined: each buy has its own return to the sale,
    // 1, 1 and 0, and the trade is their mean, 2/3. A return on the average cost of 13.33 would
    // give 0.5 instead. In the fee case the buy costs 1 + f and the sale yields 1 - f per unit, so
    // (1 - f)/(1 + f) - 1 = -2f/(1 + f), about -0.0109 for f = 0.0055.
    const std::vector<Case> cases = {
        {"three buys at 10, 10, 20 and a sale at 20", "BBBS", {10, 10, 20, 20}, 0, {2.0f / 3.0f}},
        {"a round trip at one price loses 2f/(1+f)", "BS", {10, 10}, f, {-2 * f / (1 + f)}},
        {"a sell before any buy does nothing; buy and sell on one bar buys", "SXS", {10, 10, 12}, 0, {0.2f}},
        {"an open position is closed at the last close", "B..", {10, 11, 15}, 0, {0.5f}},
        {"a close at or below 0.0001 neither buys nor sells", "BBS.", {10, 0, 0, 20}, 0, {1.0f}},
        {"no signal: no trades", "....", {10, 11, 12, 13}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Signals s(c.signals);
        const std::vector<CALCBAR> bars = Closes(c.closes);
        const std::vector<float> r = SimulateTrades(s.Lines(), bars.data(), static_cast<int>(bars.size()), c.fee);
        // The sizes have to match before the loop indexes both vectors, hence ASSERT and not
        // EXPECT.
        ASSERT_EQ(r.size(), c.returns.size());
        for (size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i], c.returns[i], 1e-6) << i;
    }
    const Signals fee("BS");
    const std::vector<CALCBAR> bars = Closes({10, 10});
    // At an unchanged price the fees alone make the return negative, so the round trip has to be
    // counted as a loss.
    const TradeStats lossy = ComputeTradeStats(SimulateTrades(fee.Lines(), bars.data(), 2, f), 0);
    EXPECT_EQ(lossy.losses, 1);
    EXPECT_EQ(lossy.wins, 0);
    // Zero is a loss, 0.0001 a win.
    const TradeStats edge = ComputeTradeStats({0.0f, 0.0001f}, 0);
    EXPECT_EQ(edge.wins, 1);
    EXPECT_EQ(edge.losses, 1);
}

TEST(BacktestTrades, TheEightTargetsOfAFourTradeSeries)
{
    // +0.2, −0.1, +0.5, −0.3: W 0.7 over two wins, L 0.4 over two losses.
    const TradeStats s = ComputeTradeStats({0.2f, -0.1f, 0.5f, -0.3f}, 0.25f);
    EXPECT_EQ(s.trades, 4);
    EXPECT_EQ(s.wins, 2);
    EXPECT_EQ(s.losses, 2);
    EXPECT_FLOAT_EQ(s.periodChange, 0.25f);
    const float expected[kBacktestTargets] = {0.3f, 0.075f, -0.2f, 0.35f, -0.2f, 0.5f, -0.3f, 0.3f / 1.1f};
    for (int t = 0; t < kBacktestTargets; ++t) EXPECT_NEAR(TradeTargetValue(s, t), expected[t], 1e-6) << t;

    // The average win (loss) is over the winning (losing) trades: one win of 0.6 among three losses of
    // -0.1 averages 0.6 (not 0.15), and the losses average -0.1 (not -0.075).
    const TradeStats lopsided = ComputeTradeStats({-0.1f, 0.6f, -0.1f, -0.1f}, 0);
    EXPECT_NEAR(lopsided.averageWin, 0.6f, 1e-6);
    EXPECT_NEAR(lopsided.averageLoss, -0.1f, 1e-6);
    EXPECT_NEAR(TradeTargetValue(lopsided, 3), 0.6f, 1e-6);
    EXPECT_NEAR(TradeTargetValue(lopsided, 4), -0.1f, 1e-6);

    // Only winning trades: targets 4 and 6 score 0; no trades: everything 0.
    const TradeStats wins = ComputeTradeStats({0.1f, 0.3f}, 0);
    EXPECT_EQ(TradeTargetValue(wins, 4), 0);
    EXPECT_EQ(TradeTargetValue(wins, 6), 0);
    // Total 0.4 without the best trade of 0.3 leaves 0.1.
    EXPECT_NEAR(TradeTargetValue(wins, 2), 0.1f, 1e-6);
    const TradeStats none = ComputeTradeStats({}, 0);
    for (int t = 0; t < kBacktestTargets; ++t) EXPECT_EQ(TradeTargetValue(none, t), 0) << t;
}

TEST(BacktestCondition, WindowsOfTheLastBarsAndTheFourMeasures)
{
    // Bar 0 holds: window of N = 2 bars (1, 2). Bar 3 (second to last) a window of one bar; bar 4 (last) none.
    std::vector<CALCBAR> bars = {Bar(1, 10, 10, 10, 100), Bar(2, 12, 13, 9, 100), Bar(3, 11, 14, 10, 300),
                                 Bar(4, 20, 20, 20, 100), Bar(5, 22, 25, 18, 0)};
    const float line[] = {1, 0, 0, 1, 1};
    const ConditionStats s = EvaluateCondition(line, bars.data(), 5, 2);
    // The signal on the last bar is counted although no bar follows it. It adds nothing to the
    // totals but raises the divisor of the averages to 3.
    EXPECT_EQ(s.signals, 3);
    // Bar 0: highest 14, lowest 9, weighted (12×100 + 11×300)/400 = 11.25, fixed 11.
    // Bar 3: highest 25, lowest 18, no volume → the fixed close 22. Bar 4: every measure 0.
    const float totals[4] = {0.4f + 0.25f, -0.1f - 0.1f, 0.125f + 0.1f, 0.1f + 0.1f};
    // First the bar 0 share, measured against its close of 10, then the bar 3 share, against 20.
    // For the highest price that is 14/10 - 1 = 0.4 and 25/20 - 1 = 0.25.
    for (int m = 0; m < 4; ++m) {
        EXPECT_NEAR(s.totals[m], totals[m], 1e-6) << m;
        EXPECT_NEAR(s.averages[m], totals[m] / 3, 1e-6) << m;
        // Targets come in pairs: for measure m, target 2m is the total and 2m + 1 the average per
        // signal.
        EXPECT_NEAR(ConditionTargetValue(s, 2 * m), totals[m], 1e-6) << m;
        EXPECT_NEAR(ConditionTargetValue(s, 2 * m + 1), totals[m] / 3, 1e-6) << m;
    }
    // From the first close, 10, to the last, 22, whatever the signals are.
    EXPECT_NEAR(s.periodChange, 1.2f, 1e-6);

    // The volume sum does not wrap: two bars of 3·10^9 each.
    std::vector<CALCBAR> big = {Bar(1, 10), Bar(2, 12, 0, 0, 3000000000u), Bar(3, 14, 0, 0, 3000000000u)};
    const float first[] = {1, 0, 0};
    EXPECT_NEAR(EvaluateCondition(first, big.data(), 3, 5).totals[kMeasureWeighted], 0.3f, 1e-5);

    // No signal: averages 0.
    const float none[] = {0, 0, 0};
    const ConditionStats empty = EvaluateCondition(none, big.data(), 3, 5);
    EXPECT_EQ(empty.signals, 0);
    EXPECT_EQ(empty.averages[0], 0);
}

TEST(BacktestGrid, CountOrderDecodeAndFirstOfEqualSums)
{
    // Both parameters take 5, 10, 15 and 20, so there are 4 × 4 combinations.
    const float mins[] = {5, 5}, maxs[] = {20, 20}, steps[] = {5, 5};
    const ParamGrid g = ParamGrid::FromRanges(2, mins, maxs, steps);
    ASSERT_EQ(g.combinations, 16);
    std::vector<std::pair<float, float>> order;
    for (int64_t i = 0; i < g.combinations; ++i) {
        float v[CALC_MAX_PARAMS] = {};
        g.Decode(i, v);
        order.emplace_back(v[0], v[1]);
    }
    EXPECT_EQ(order.front(), std::make_pair(5.0f, 5.0f));
    // The last parameter changes fastest: index 1 moves only the second value, and the first one
    // moves at index 4. The index is thus 4 × (first position) + (second position).
    EXPECT_EQ(order[1], std::make_pair(5.0f, 10.0f));
    EXPECT_EQ(order[4], std::make_pair(10.0f, 5.0f));
    EXPECT_EQ(order.back(), std::make_pair(20.0f, 20.0f));

    // Indices 6 and 9 tie. The lower one wins, and 6 = 1 × 4 + 2 decodes to (10, 15), while 9
    // would give (15, 10).
    std::vector<float> sums(16, 0);
    sums[6] = 3;
    sums[9] = 3;
    float best[CALC_MAX_PARAMS] = {};
    EXPECT_EQ(DecodeBestCombination(g, sums, best), 6);
    EXPECT_EQ(best[0], 10);
    EXPECT_EQ(best[1], 15);
    // An empty list has no best combination, which is reported as -1 and not as index 0.
    EXPECT_EQ(BestCombination({}), -1);

    struct Case {
        float min, max, step;
        int64_t count;
    };
    // A zero or negative step, or a maximum below the minimum, leaves a single combination holding
    // the minimum. The range 0.1 to 1.0 by 0.1 must give 10 values although 0.1 has no exact
    // binary form; a plain truncated division could lose the last one.
    const Case cases[] = {{5, 20, 0, 1}, {5, 20, -1, 1}, {20, 5, 5, 1}, {0.1f, 1.0f, 0.1f, 10}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        const ParamGrid one = ParamGrid::FromRanges(1, &c.min, &c.max, &c.step);
        EXPECT_EQ(one.combinations, c.count) << c.min << " " << c.max << " " << c.step;
        // Starts at a value that none of the cases has as its minimum, so the check shows that
        // Decode really wrote to it.
        float v = -1;
        one.Decode(0, &v);
        EXPECT_EQ(v, c.min);
    }
    // 1000 values for each of three parameters make 1,000,000,000 combinations, which TooLarge has
    // to report.
    const float bigMin[] = {0, 0, 0}, bigMax[] = {999, 999, 999}, bigStep[] = {1, 1, 1};
    EXPECT_TRUE(ParamGrid::FromRanges(3, bigMin, bigMax, bigStep).TooLarge());
    // A formula without parameters still has one combination, the empty one, and with a count of 0
    // the null arrays are accepted.
    EXPECT_EQ(ParamGrid::FromRanges(0, nullptr, nullptr, nullptr).combinations, 1);
}

TEST(BacktestGrid, StockBestKeepsTheFirstOfEqualScores)
{
    StockBest best;
    // The first values differ so that the stored one tells which offer was kept. It is stored cut
    // to a whole number: 5.9 becomes 5, whereas rounding would give 6 and look like the refused
    // offer.
    const float a[] = {5.9f, 10}, b[] = {6, 10};
    TradeStats s = ComputeTradeStats({0.1f}, 0);
    EXPECT_TRUE(best.OfferTrade(0.1f, s, a, 2));
    EXPECT_FALSE(best.OfferTrade(0.1f, s, b, 2));
    EXPECT_EQ(best.params[0], 5);
    EXPECT_EQ(best.params[1], 10);
    ConditionStats none;
    StockBest cond;
    // A score of 1 is not enough by itself: with default-constructed statistics the offer is
    // refused and nothing is marked as found.
    EXPECT_FALSE(cond.OfferCondition(1.0f, none, a, 2));
    EXPECT_FALSE(cond.found);
}

TEST(BacktestRecords, WholeLotsSellsClosingAndConditionEvents)
{
    // Buy at 10 (30,000 shares), buy at 3,500 (0 shares), sell at 12 with a high of 13 and a low of 9.
    std::vector<CALCBAR> bars = {Bar(1, 10, 10.5f, 9.5f), Bar(2, 3500), Bar(3, 11, 11, 9),
                                 Bar(4, 12, 13, 11),      Bar(5, 12),   Bar(6, 8, 9, 7.5f)};
    const Signals s("BB.SB.");
    std::vector<BacktestRecord> out;
    BuildTradeRecords(s.Lines(), bars.data(), 6, 7, 0, out);
    ASSERT_EQ(out.size(), 5u);
    // The second buy is recorded although it holds no shares, and the position still open at the
    // end gets kRecordClose, not kRecordSell.
    const int16_t types[] = {kRecordBuy, kRecordBuy, kRecordSell, kRecordBuy, kRecordClose};
    const int32_t shares[] = {30000, 0, 30000, 25000, 25000};
    for (size_t i = 0; i < out.size(); ++i) {
        const Plain r = PlainOf(out[i]);
        EXPECT_EQ(r.type, types[i]) << i;
        EXPECT_EQ(r.shares, shares[i]) << i;
        EXPECT_EQ(r.stock, 7);
    }
    const Plain sell = PlainOf(out[2]);
    // 30,000 shares × (12 - 10) = 60,000 on a cost of 300,000. The record holds percent, so 20
    // here, unlike the fractions that SimulateTrades returns.
    EXPECT_FLOAT_EQ(sell.profit, 60000);
    EXPECT_FLOAT_EQ(sell.profitPercent, 20);
    // From the latest buy (bar 2, close 3,500, high 3,500) to the sell: best 3,500, worst 9.
    EXPECT_FLOAT_EQ(sell.bestPercent, (30000.0f * 3500 - 300000) * 100 / 300000);
    EXPECT_FLOAT_EQ(sell.worstPercent, -10);
    const Plain close = PlainOf(out[4]);
    // 25,000 shares × (8 - 12), dated on the last bar, day 6.
    EXPECT_FLOAT_EQ(close.profit, -100000);
    EXPECT_EQ(close.day, 6);

    std::vector<BacktestRecord> events;
    // The value 5 counts as an event here, as the condition rule accepts it. It sits at index 2,
    // so events[1] takes that bar's close of 11; condition records carry stock -1 and no shares.
    const float line[] = {1, 0, 5, 0, 0, 1};
    BuildConditionRecords(line, bars.data(), 6, events);
    ASSERT_EQ(events.size(), 3u);
    const Plain e = PlainOf(events[1]);
    EXPECT_EQ(e.stock, -1);
    EXPECT_EQ(e.type, kRecordCondition);
    EXPECT_FLOAT_EQ(e.price, 11);
    EXPECT_EQ(e.shares, 0);
}

TEST(BacktestBasket, SettlementAndTargets)
{
    // Buy, buy, sell, none, buy: the first two bars are one basket settled at the fifth.
    {
        // Bars 1 and 5 open at 9 and 19, away from their closes, so a buy price mistakenly based
        // on the open would show: the first basket would average 9.5 instead of 10.
        std::vector<CALCBAR> bars = {Bar(1, 10, 0, 0, 100, 1000, 9), Bar(2, 10, 0, 0, 100, 1000), Bar(3, 15),
                                     Bar(4, 14), Bar(5, 20, 0, 0, 100, 0, 19)};
        const Signals s("BBS.B");
        // Starts false, so that true can only have come from the call.
        bool anyBuy = false;
        const std::vector<BasketTrade> t = BasketTrades(s.Lines(), bars.data(), 5, false, &anyBuy);
        ASSERT_TRUE(anyBuy);
        ASSERT_EQ(t.size(), 2u);
        EXPECT_FLOAT_EQ(t[0].buyPrice, 10);
        EXPECT_FLOAT_EQ(t[0].sellPrice, 15);
        EXPECT_FALSE(t[0].closing);
        EXPECT_FLOAT_EQ(t[1].buyPrice, 20);
        EXPECT_FLOAT_EQ(t[1].sellPrice, 20);  // no sells: the last close
        EXPECT_TRUE(t[1].closing);
        const BasketScore sum = ScoreBasketTrades(t, 0);
        EXPECT_FLOAT_EQ(sum.score, 0.5f);
        // The closing trade bought and sold at 20 gains nothing and still counts as a win, whereas
        // ComputeTradeStats counts a zero return as a loss.
        EXPECT_EQ(sum.wins, 2);
    }
    // Buy, sell, buy without a bar between: one open basket pair until the end.
    {
        std::vector<CALCBAR> bars = {Bar(1, 10), Bar(2, 12), Bar(3, 14), Bar(4, 13)};
        // The second buy comes before the basket is settled and therefore joins it. The buy price
        // weights 10 and 14 by their amounts of 1000 and 1400, giving 12.33; equal weights would
        // give 12. As there was a sell, the sell price is its 12 and not the last close of 13.
        const Signals s("BSB.");
        bool anyBuy = false;
        const std::vector<BasketTrade> t = BasketTrades(s.Lines(), bars.data(), 4, false, &anyBuy);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_TRUE(t[0].closing);
        EXPECT_FLOAT_EQ(t[0].buyPrice, 29600.0f / 2400);  // (10×1000 + 14×1400) / 2400
        EXPECT_FLOAT_EQ(t[0].sellPrice, 12);
    }
    // No buy: no score.
    {
        std::vector<CALCBAR> bars = Closes({10, 11});
        const Signals s("S.");
        // A sell alone opens no basket, and the result is marked as not scored, which is different
        // from a score of 0.
        EXPECT_FALSE(EvaluateBasketModel(s.Lines(), bars.data(), 2, 0).scored);
    }
    // Targets over a crafted series: +2 (10→12), −1 (10→9), closing 10→14 (return 0.4, halved 0.2).
    const std::vector<BasketTrade> t = {{10, 12, false}, {10, 9, false}, {10, 14, true}};
    const float expected[kBacktestTargets] = {
        0.2f - 0.1f + 0.2f,             // 0
        (0.2f - 0.1f + 0.2f) / 3,       // 1
        0.2f - 0.1f + 0.4f - 0.4f,      // 2: the closing trade in full, its gain of 4 the largest
        (0.2f + 0.2f) / 3,              // 3
        -0.1f / 3,                      // 4
        0.2f,                           // 5: the closing gain halved (2) ties the first: the first stays
        -0.1f,                          // 6
        (4.0f - 1.0f) / (4.0f + 1.0f),  // 7: G = 2 + 2, L = −1
    };
    for (int target = 0; target < kBacktestTargets; ++target)
        EXPECT_NEAR(ScoreBasketTrades(t, target).score, expected[target], 1e-6) << target;
    // Target 7 without trades would divide zero by zero; it has to give 0.
    EXPECT_EQ(ScoreBasketTrades({}, 7).score, 0);
}

TEST(BacktestRecords, ParamBlocksComeBack)
{
    tag_INDEXINFO record{};
    record.paramCount = 2;
    record.params[0].value[4] = 5;
    {
        // The keeper copies the parameter blocks when it is created and writes them back when this
        // inner scope ends, so the checks have to stand after the brace. Block 5 lies beyond
        // paramCount = 2 and is restored as well.
        ParamBlocksKeeper keep(&record);
        record.params[0].value[4] = 99;
        record.params[5].minValue = 3;
    }
    const float value = record.params[0].value[4], min = record.params[5].minValue;
    EXPECT_EQ(value, 5);
    EXPECT_EQ(min, 0);
}

}  // namespace

namespace {

// Makes a record of whatever type is passed, not just closed trades. Best and worst are set 1
// above and 2 below the percentage, unequal distances, so that a candle with high and low
// exchanged would be noticed.
BacktestRecord Closed(int stock, int day, int16_t type, float percent, int32_t shares = 100, float price = 10)
{
    BacktestRecord r;
    // Clears the fields that are not set below, profit among them, so that no record holds
    // indeterminate values.
    std::memset(&r, 0, sizeof r);
    r.stock = stock;
    r.time.year = 2024;
    r.time.month = 5;
    r.time.day = static_cast<uint8_t>(day);
    r.type = type;
    r.price = price;
    r.shares = shares;
    r.profitPercent = percent;
    r.bestPercent = percent + 1;
    r.worstPercent = percent - 2;
    return r;
}

TEST(PerfChartModel, TradesInDateOrderAndTheirCandles)
{
    // Two stocks' lists joined in list order; one day holds trades of both stocks: both stay.
    const std::vector<BacktestRecord> list = {Closed(1, 3, kRecordBuy, 0), Closed(1, 9, kRecordSell, 10),
                                              Closed(1, 12, kRecordClose, 3), Closed(2, 2, kRecordBuy, 0),
                                              Closed(2, 9, kRecordSell, -5, 300, 2.5f)};
    const std::vector<BacktestRecord> trades = PerfChartTrades(list);
    ASSERT_EQ(trades.size(), 3u);
    // The buys are dropped and the rest is sorted by date. Day 9 occurs for both stocks and keeps
    // the list order, stock 1 before stock 2; day 12 comes last.
    const int32_t stocks[] = {1, 2, 1};
    for (size_t i = 0; i < 3; ++i) {
        const int32_t s = trades[i].stock;
        EXPECT_EQ(s, stocks[i]) << i;
    }
    const std::vector<PerfCandle> candles = PerfChartCandles(trades);
    // The candles run cumulatively: each opens where the previous one closed and adds its own
    // percentage, so 10, then 10 - 5 = 5, then 5 + 3 = 8. High and low are measured from the open:
    // the second candle reaches 10 - 4 = 6 and 10 - 7 = 3.
    const float opens[] = {0, 10, 5}, closes[] = {10, 5, 8};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(candles[i].open, opens[i]) << i;
        EXPECT_FLOAT_EQ(candles[i].close, closes[i]) << i;
        EXPECT_FLOAT_EQ(candles[i].high, closes[i] + 1) << i;
        EXPECT_FLOAT_EQ(candles[i].low, closes[i] - 2) << i;
    }
    // 300 shares at 2.5.
    EXPECT_EQ(candles[1].amount, 750);
    const std::vector<PerfCandle> one = PerfChartCandles({Closed(1, 9, kRecordSell, 4)});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].open, 0);

    const std::vector<float> values = {2, 4, 0, 6};
    // The zero in the list is not averaged as a zero: a second 6 stands in its place. The sum is
    // 18 over four values, 4.5, and the divisor is the four values at hand, not the 5 passed last.
    EXPECT_FLOAT_EQ(PerfChartAverage(values, 3, 3, 0, 5), (6 + 6 + 4 + 2) / 4.0f);
    EXPECT_FLOAT_EQ(PerfChartAverage(values, 1, 0, 0, 5), 4);
}

TEST(PerfChartModel, ZoomScrollAndCursorKeys)
{
    PerfChartView few;
    // With only 30 trades zooming out has nothing more to show, so the view stays at the start and
    // shows all of them.
    few.total = 30;
    few.ZoomOut();
    EXPECT_EQ(few.first, 0);
    EXPECT_EQ(few.ShownCount(), 30);

    PerfChartView v;
    v.total = 100;
    // Ten steps are more than needed to reach the smallest window, 6 trades; further steps change
    // nothing. The first trade shown can then be at most 100 - 6 = 94.
    for (int i = 0; i < 10; ++i) v.ZoomIn();
    EXPECT_EQ(v.shown, 6);
    EXPECT_EQ(v.ShownCount(), 6);
    EXPECT_LE(v.first, 94);
    v.End();
    EXPECT_EQ(v.first, 94);
    // The cursor counts from the first trade shown, so 94 + 5 is trade 99, the last one.
    EXPECT_EQ(v.cursor, 5);
    v.Right(false, {}, 0);  // no more trades to the right
    EXPECT_EQ(v.first, 94);
    v.Home();
    EXPECT_EQ(v.first, 0);
    EXPECT_EQ(v.cursor, 0);
    v.Left(false, {}, 0);
    EXPECT_EQ(v.first, 0);
    // With true the cursor jumps from the first trade shown to the last one, without scrolling.
    v.Right(true, {}, 0);
    EXPECT_EQ(v.cursor, 5);
    v.Right(true, {}, 0);  // at the last shown: scroll four
    EXPECT_EQ(v.first, 4);
    v.Escape();
    // After Escape the next key starts from the position passed in. 35 lies between 30 (index 2)
    // and 40 (index 3): Left takes the nearest candle before it, Right the nearest after it.
    v.Left(false, {10, 20, 30, 40, 50, 60}, 35);
    EXPECT_EQ(v.cursor, 2);
    v.Escape();
    v.Right(false, {10, 20, 30, 40, 50, 60}, 35);
    EXPECT_EQ(v.cursor, 3);
}

TEST(PerfChartModel, DetailsOfATradeListTheBuysBeforeTheSell)
{
    const BacktestRecord sell = Closed(4, 20, kRecordSell, 3);
    // The sell on day 2 ends the earlier trade, so the buy of day 1 does not belong to the one
    // asked for. What remains is the buys of days 5 and 6 and the sell itself; the record of stock
    // 5 is left out.
    const std::vector<BacktestRecord> list = {Closed(4, 1, kRecordBuy, 0),
                                              Closed(4, 2, kRecordSell, 1),
                                              Closed(4, 5, kRecordBuy, 0),
                                              Closed(4, 6, kRecordBuy, 0),
                                              sell,
                                              Closed(5, 7, kRecordBuy, 0)};
    const std::vector<BacktestRecord> details = PerfTradeDetails(list, sell);
    ASSERT_EQ(details.size(), 3u);
    // Copied into locals first, for the same reason as in Plain.
    const int16_t last = details[2].type, firstType = details[0].type;
    const uint8_t day = details[0].time.day;
    EXPECT_EQ(last, kRecordSell);
    EXPECT_EQ(firstType, kRecordBuy);
    EXPECT_EQ(day, 5);
    // A trade that is not in the list has no details, not even itself.
    EXPECT_TRUE(PerfTradeDetails(list, Closed(9, 1, kRecordSell, 0)).empty());
}

}  // namespace
