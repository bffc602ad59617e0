// The back-tests on all cores against a plain loop: "MA交易系统" on a crafted stock trades on known bars,
// and over a synthetic market the search sums, best rows, return-test rows, chart records and the
// optimiser's bests are the same on 1 and 4 threads, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "analysis/logic/backtest_run.h"
#include "libs/ZCalc/logic/formula_context.h"
#include "libs/ZCalc/logic/formula_library.h"

namespace {

// Runs the threaded back-test and the optimiser over an in-memory market and checks them against
// known trades, against single-threaded loops written out in the tests, and against themselves
// with another thread count. DayBar and BacktestMarket supply repeatable prices,
// ContextBacktestCalc connects the formula context to the interface the runs expect, and the
// fixture hands out a factory that makes a new calculator on each call. A test starts a run, joins
// it and only then compares its results. The last test calls Stop between the two to see what an
// interrupted run keeps.
CALCBAR DayBar(int d, float close)
{
    CALCBAR b{};
    // An artificial calendar of 20 days a month and 12 months a year keeps the dates rising
    // without repeats: d = 239 is day 20 of month 12 in 2021, and d = 240 is day 1 of month 1 in
    // 2022.
    b.time.year = static_cast<uint16_t>(2021 + d / 240);
    b.time.month = static_cast<uint8_t>(1 + (d / 20) % 12);
    b.time.day = static_cast<uint8_t>(1 + d % 20);
    b.open = close;
    b.close = close;
    b.high = close * 1.02f;
    b.low = close * 0.98f;
    b.volume = 1000;
    b.amount = close * 1000;
    return b;
}

// Stock 0 is crafted: with SHORT 1 and LONG 2 it buys at bar 3 (12), sells at bar 5 (11), buys at bar 7
// (14) and is closed at the last bar (15). The others follow a fixed generator; stock 5 has no bars.
class BacktestMarket : public IScreenMarket {
public:
    explicit BacktestMarket(int stocks)
    {
        // The close crosses its own two-bar average at the trading bars: at bar 3 it is 12 against
        // 11, at bar 5 11 against 12, and at bar 7 14 against 12.5.
        const float crafted[] = {10, 10, 10, 12, 13, 11, 11, 14, 15};
        std::vector<CALCBAR> first;
        for (int d = 0; d < 9; ++d) first.push_back(DayBar(d, crafted[d]));
        m_bars.push_back(first);
        for (int s = 1; s < stocks; ++s) {
            // The seed depends only on the stock number, so the prices are the same in each run
            // and do not depend on which thread asks for them.
            uint32_t seed = 777u + 104729u * static_cast<uint32_t>(s);
            auto next = [&seed] {
                // The unsigned arithmetic wraps, which is well defined. Dropping the low 8 bits
                // leaves 24, and dividing by 2^24 gives a value from 0 up to but not including 1.
                seed = seed * 1664525u + 1013904223u;
                return static_cast<double>(seed >> 8) / 16777216.0;
            };
            std::vector<CALCBAR> bars;
            double price = 8 + 30 * next();
            // The lengths differ between stocks, 260, 230, 200 or 170 bars, so the workers get
            // uneven loads. For stock 5 the loop never runs, but its empty list is still added,
            // which keeps the index equal to the stock number.
            for (int d = 0; s != 5 && d < 260 - (s % 4) * 30; ++d) {
                // A day's change stays within 3.5% either way, so the price remains positive.
                price *= 1 + (next() - 0.5) * 0.07;
                bars.push_back(DayBar(d, static_cast<float>(price)));
            }
            m_bars.push_back(bars);
        }
    }
    bool Screenable(int) override { return true; }
    // The unnamed arguments are ignored: a caller always gets the whole series, and 0 for the
    // stock without bars.
    int FetchBars(int stock, int, bool, bool, std::vector<CALCBAR>& bars, double* capital) override
    {
        *capital = 0;
        bars = m_bars[static_cast<size_t>(stock)];
        return static_cast<int>(bars.size());
    }
    int Stocks() const { return static_cast<int>(m_bars.size()); }
    const std::vector<CALCBAR>& Bars(int s) const { return m_bars[static_cast<size_t>(s)]; }

private:
    std::vector<std::vector<CALCBAR>> m_bars;
};

// Wraps one formula context per object. Input has to come before Calc, since Calc works on the
// bars set last. As the context keeps that input, two threads must not share an object.
class ContextBacktestCalc : public IBacktestCalc {
public:
    explicit ContextBacktestCalc(const zcalc::FormulaSet& set) : m_context(set) {}
    int Input(const CALCBAR* bars, int count, double capital) override
    {
        return m_context.SetInput(bars, count, capital);
    }
    bool Calc(int kind, int formula, const float* params, int paramCount, int lineCount, const float** lines) override
    {
        return m_context.CalcLines(kind, formula, params, paramCount, lineCount, lines);
    }

private:
    zcalc::CalcContext m_context;
};

// Serves the same purpose as its namesake in the other test: aligned copies of packed record
// fields, here without the percentages.
struct Plain {
    int stock, type, shares, day;
    float price, profit;
};
Plain PlainOf(const BacktestRecord& r) { return {r.stock, r.type, r.shares, r.time.day, r.price, r.profit}; }

class BacktestRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The formulas have to be loaded before they can be looked up. A negative index means not
        // found, and the ASSERTs then keep the test body from running with it.
        set.Load("");
        ma = set.Find(CALC_TRADING, "MA交易系统");
        cross = set.Find(CALC_CONDITION, "均线金叉");
        ASSERT_GE(ma, 0);
        ASSERT_GE(cross, 0);
        for (int s = 0; s < market.Stocks(); ++s) stocks.push_back(s);
    }
    // The lambda captures the fixture, and the calculators are made from its formula set. The runs
    // are locals of the test bodies, so they are gone before the fixture is.
    CBacktestRun::CalcFactory Factory()
    {
        return [this] { return std::unique_ptr<IBacktestCalc>(new ContextBacktestCalc(set)); };
    }
    // Sets one fee per stock in the fixture, all at the same rate. Target and grid keep the
    // defaults of BacktestSpec until a test changes them.
    BacktestSpec Spec(int kind, int formula, std::vector<float> params) const
    {
        BacktestSpec spec;
        spec.kind = kind;
        spec.formula = formula;
        spec.paramCount = static_cast<int>(params.size());
        for (size_t p = 0; p < params.size(); ++p) spec.params[p] = params[p];
        spec.fees.assign(stocks.size(), 0.0055f);
        return spec;
    }

    zcalc::FormulaSet set;
    int ma = -1, cross = -1;
    BacktestMarket market{24};
    std::vector<int> stocks;
};

TEST_F(BacktestRunTest, TheCraftedStockTradesOnKnownBars)
{
    BacktestSpec spec = Spec(CALC_TRADING, ma, {1, 2});
    // Without fees the expected returns are plain price ratios.
    spec.fees.assign(stocks.size(), 0.0f);
    CBacktestRun run;
    run.Start(spec, BacktestMode::ReturnTest, {0}, market, Factory(), 1);
    run.Join();
    const BacktestStockResult& r = run.Result(0);
    ASSERT_TRUE(r.scored);
    EXPECT_EQ(r.trade.trades, 2);
    EXPECT_EQ(r.trade.wins, 1);
    EXPECT_EQ(r.trade.losses, 1);
    // The first trade goes from 12 to 11 and the second from 14 to 15, so the total is -0.0833 +
    // 0.0714 = -0.0119. The period runs from 10 to 15, whatever was traded.
    EXPECT_NEAR(r.trade.total, -1.0f / 12 + 1.0f / 14, 1e-6);
    EXPECT_NEAR(r.trade.periodChange, 0.5f, 1e-6);

    CBacktestRun chart;
    chart.Start(spec, BacktestMode::ChartBuild, {0}, market, Factory(), 1);
    chart.Join();
    const std::vector<BacktestRecord> records = chart.Records();
    // 300,000 buys 25,000 shares at 12. At 14 it would buy 21,428, cut to whole lots of 100, so
    // 21,400. The loss of 1 and the gain of 1 per share give the profits. Days are one higher than
    // the bar indices.
    const Plain expected[] = {{0, kRecordBuy, 25000, 4, 12, 0},
                              {0, kRecordSell, 25000, 6, 11, -25000},
                              {0, kRecordBuy, 21400, 8, 14, 0},
                              {0, kRecordClose, 21400, 9, 15, 21400}};
    ASSERT_EQ(records.size(), 4u);
    for (size_t i = 0; i < records.size(); ++i) {
        const Plain p = PlainOf(records[i]);
        EXPECT_EQ(p.stock, expected[i].stock) << i;
        EXPECT_EQ(p.type, expected[i].type) << i;
        EXPECT_EQ(p.shares, expected[i].shares) << i;
        EXPECT_EQ(p.day, expected[i].day) << i;
        EXPECT_FLOAT_EQ(p.price, expected[i].price) << i;
        EXPECT_NEAR(p.profit, expected[i].profit, 0.01) << i;
    }
}

TEST_F(BacktestRunTest, OneAndFourThreadsGiveTheSameResultsAsAPlainLoop)
{
    struct Case {
        const char* what;
        int kind;
        int target;
    };
    const Case cases[] = {{"trading system, total return", CALC_TRADING, 0},
                          {"trading system, win-loss ratio", CALC_TRADING, 7},
                          {"condition, highest-rise average", CALC_CONDITION, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int formula = c.kind == CALC_TRADING ? ma : cross;
        BacktestSpec spec = Spec(c.kind, formula, {5, 20});
        spec.target = c.target;
        // 3, 5, 7, 9 and 10, 15, 20, 25, 30: 4 × 5 = 20 combinations.
        const float mins[] = {3, 10}, maxs[] = {9, 30}, steps[] = {2, 5};
        spec.grid = ParamGrid::FromRanges(2, mins, maxs, steps);
        ASSERT_EQ(spec.grid.combinations, 20);

        // The plain loop: stock by stock, combination by combination, on one context.
        std::vector<float> sums(20, 0.0f);
        std::vector<StockBest> bests(stocks.size());
        ContextBacktestCalc calc(set);
        for (size_t s = 0; s < stocks.size(); ++s) {
            const std::vector<CALCBAR>& bars = market.Bars(stocks[s]);
            // A stock without usable bars adds nothing to the sums and leaves its entry in bests
            // untouched; the run has to report the same for it.
            if (bars.empty() || calc.Input(bars.data(), static_cast<int>(bars.size()), 0) < 1) continue;
            const int n = static_cast<int>(bars.size());
            for (int64_t k = 0; k < 20; ++k) {
                float values[CALC_MAX_PARAMS] = {};
                spec.grid.Decode(k, values);
                const float* lines[4] = {};
                // A trading system delivers four lines, a condition one. A combination that cannot
                // be calculated is skipped for the sum as well as for the best.
                if (!calc.Calc(c.kind, formula, values, 2, c.kind == CALC_TRADING ? 4 : 1, lines)) continue;
                float score;
                if (c.kind == CALC_TRADING) {
                    SignalLines l;
                    for (int j = 0; j < 4; ++j) l.line[j] = lines[j];
                    // The fee has to equal the one that Spec stores. The period change is passed
                    // as 0 because the comparisons below do not read it.
                    const TradeStats st = ComputeTradeStats(SimulateTrades(l, bars.data(), n, 0.0055f), 0);
                    score = TradeTargetValue(st, c.target);
                    bests[s].OfferTrade(score, st, values, 2);
                } else {
                    // Spec sets no window length, so the 20 here has to agree with what
                    // BacktestSpec starts with.
                    const ConditionStats st = EvaluateCondition(lines[0], bars.data(), n, 20);
                    score = ConditionTargetValue(st, c.target);
                    bests[s].OfferCondition(score, st, values, 2);
                }
                // Float addition depends on its order. Here each sum grows in stock order, and the
                // threaded run has to add in that same order, whichever worker finishes first, to
                // reach identical bits.
                sums[static_cast<size_t>(k)] += score;
            }
        }
        for (int threads : {1, 4}) {
            CBacktestRun run;
            run.Start(spec, BacktestMode::Search, stocks, market, Factory(), threads);
            run.Join();
            // Stocks without data count as merged too, so the number reaches the full list.
            EXPECT_EQ(run.Merged(), static_cast<int>(stocks.size()));
            EXPECT_EQ(run.Done(), run.Total());
            ASSERT_EQ(run.Sums().size(), sums.size());
            // Compares the raw bytes, which is stricter than a tolerance and would even tell 0
            // from -0.
            EXPECT_EQ(std::memcmp(run.Sums().data(), sums.data(), sums.size() * sizeof(float)), 0) << threads;
            for (size_t s = 0; s < stocks.size(); ++s) {
                const StockBest& b = run.Result(static_cast<int>(s)).best;
                EXPECT_EQ(b.found, bests[s].found) << s;
                EXPECT_EQ(b.score, bests[s].score) << s;
                EXPECT_EQ(b.trades, bests[s].trades) << s;
                EXPECT_EQ(b.params[0], bests[s].params[0]) << s;
                EXPECT_EQ(b.params[1], bests[s].params[1]) << s;
            }
        }
    }
}

TEST_F(BacktestRunTest, ReturnTestChartBuildAndOptimiserOnOneAndFourThreads)
{
    const BacktestSpec spec = Spec(CALC_TRADING, ma, {5, 20});
    CBacktestRun one, four;
    one.Start(spec, BacktestMode::ReturnTest, stocks, market, Factory(), 1);
    // Both runs are started before either is joined, so they can overlap while reading the same
    // market and formula set.
    four.Start(spec, BacktestMode::ReturnTest, stocks, market, Factory(), 4);
    one.Join();
    four.Join();
    int traded = 0;
    for (size_t s = 0; s < stocks.size(); ++s) {
        const BacktestStockResult &a = one.Result(static_cast<int>(s)), &b = four.Result(static_cast<int>(s));
        EXPECT_EQ(a.scored, b.scored);
        EXPECT_EQ(std::memcmp(&a.trade, &b.trade, sizeof a.trade), 0) << s;
        traded += a.trade.trades > 0;
    }
    // Guards against an empty success: two runs without any trades would be equal as well.
    EXPECT_GT(traded, 10);
    EXPECT_FALSE(one.Result(5).hasData);

    CBacktestRun chartOne, chartFour;
    chartOne.Start(spec, BacktestMode::ChartBuild, stocks, market, Factory(), 1);
    chartFour.Start(spec, BacktestMode::ChartBuild, stocks, market, Factory(), 4);
    chartOne.Join();
    chartFour.Join();
    const std::vector<BacktestRecord> a = chartOne.Records(), b = chartFour.Records();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 20u);
    // The records are packed, so there are no padding bytes that could differ between equal
    // records.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(BacktestRecord)), 0);

    std::vector<OptimiserFormula> formulas(2);
    formulas[0].formula = ma;
    // 2 to 12 by 1 and 10 to 40 by 3 give 11 values each, 121 combinations.
    const float mins[] = {2, 10}, maxs[] = {12, 40}, steps[] = {1, 3};
    formulas[0].grid = ParamGrid::FromRanges(2, mins, maxs, steps);
    formulas[1].formula = ma;
    // A grid of no parameters still counts as one combination, which is the + 1 in the check of
    // Done below.
    formulas[1].grid = ParamGrid::FromRanges(0, nullptr, nullptr, nullptr);
    for (int target = 0; target < kBacktestTargets; ++target) {
        COptimiserRun x, y;
        x.Start(market.Bars(1), 0, formulas, target, Factory(), 1);
        y.Start(market.Bars(1), 0, formulas, target, Factory(), 4);
        x.Join();
        y.Join();
        EXPECT_EQ(x.Done(), 11 * 11 + 1);
        // Without a stop both formulas have to be complete, whatever the number of threads.
        EXPECT_TRUE(x.Complete(0) && x.Complete(1) && y.Complete(0) && y.Complete(1));
        for (int f = 0; f < 2; ++f) {
            const OptimiserBest p = x.Best(f), q = y.Best(f);
            EXPECT_EQ(p.scored, q.scored);
            EXPECT_EQ(p.score, q.score) << target;
            EXPECT_EQ(p.params[0], q.params[0]) << target;
            EXPECT_EQ(p.params[1], q.params[1]) << target;
        }
        // The plain loop over the first formula's grid.
        ContextBacktestCalc calc(set);
        const std::vector<CALCBAR>& bars = market.Bars(1);
        calc.Input(bars.data(), static_cast<int>(bars.size()), 0);
        // Starting from the no-score value makes the comparison hold even if no combination is
        // scored. Only the score is checked against this loop; the parameters are compared between
        // the two thread counts above.
        float best = kBacktestNoScore;
        for (int64_t k = 0; k < formulas[0].grid.combinations; ++k) {
            float values[CALC_MAX_PARAMS] = {};
            formulas[0].grid.Decode(k, values);
            const float* lines[4] = {};
            if (!calc.Calc(CALC_TRADING, ma, values, 2, 4, lines)) continue;
            SignalLines l;
            for (int j = 0; j < 4; ++j) l.line[j] = lines[j];
            const BasketScore s = EvaluateBasketModel(l, bars.data(), static_cast<int>(bars.size()), target);
            if (s.scored && s.score > best) best = s.score;
        }
        EXPECT_EQ(x.Best(0).score, best) << target;
    }
}

TEST_F(BacktestRunTest, AStopKeepsTheStocksFinishedInOrder)
{
    BacktestSpec spec = Spec(CALC_TRADING, ma, {5, 20});
    // 40 × 79 = 3,160 combinations for a stock make the search long enough for the stop to arrive
    // while stocks are still open.
    const float mins[] = {1, 2}, maxs[] = {40, 80}, steps[] = {1, 1};
    spec.grid = ParamGrid::FromRanges(2, mins, maxs, steps);
    CBacktestRun run;
    run.Start(spec, BacktestMode::Search, stocks, market, Factory(), 4);
    while (run.Merged() < 1 && !run.Finished()) std::this_thread::yield();
    // The loop above waits for one merged stock, so the stop is sure to leave something to keep;
    // its test of Finished ends the wait if the run is over early. Stop has to precede Join, which
    // would otherwise wait for the whole search.
    run.Stop();
    run.Join();
    EXPECT_LT(run.Merged(), static_cast<int>(stocks.size()));
    EXPECT_GE(run.Merged(), 1);
    EXPECT_TRUE(run.Stopped());

    // The optimiser stopped after its first combinations: the last formula in the visiting order is not
    // complete (its row keeps its text), and a complete one had all its combinations evaluated.
    std::vector<OptimiserFormula> formulas(2);
    // Two equal formulas of 3,160 combinations each, so a stop after the first few leaves much of
    // the 6,320 undone.
    for (OptimiserFormula& f : formulas) {
        f.formula = ma;
        f.grid = ParamGrid::FromRanges(2, mins, maxs, steps);
    }
    COptimiserRun optimiser;
    optimiser.Start(market.Bars(1), 0, formulas, 0, Factory(), 2);
    while (optimiser.Done() < 1 && !optimiser.Finished()) std::this_thread::yield();
    optimiser.Stop();
    optimiser.Join();
    ASSERT_LT(optimiser.Done(), optimiser.Total());
    EXPECT_FALSE(optimiser.Complete(1));
    // Whether the first formula got finished before the stop depends on timing, so both outcomes
    // are accepted. If it claims to be complete, at least its 3,160 combinations must have been
    // counted.
    if (optimiser.Complete(0)) {
        EXPECT_GE(optimiser.Done(), formulas[0].grid.combinations);
    }
    // There are only formulas 0 and 1; an index past the end is reported as not complete.
    EXPECT_FALSE(optimiser.Complete(2));
}

}  // namespace
