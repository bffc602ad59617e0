// The back-tests on all cores, windows-free: the best-parameter search, the return test and the chart build
// of the parameter test dialog over a list of stocks, and the optimiser's combinations over one stock.
//
// Threads: as in the screening run (screen_run.h), workers take the next stock (or, in the optimiser, the
// next slice of combinations), fetch bars through IScreenMarket and calculate with their own IBacktestCalc
// (made on the starting thread). Results are kept by their position and joined in list order: a search adds
// each stock's scores into the sums in stock order, the chart's trade lists are joined in stock order, so
// sums, ties and charts equal a one-thread run bit for bit. The formula records are never written: the
// parameter values go to the calculation with each call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "analysis/logic/backtest_core.h"
#include "analysis/logic/screen_run.h"

class IBacktestCalc {
public:
    virtual ~IBacktestCalc() = default;
    virtual int Input(const CALCBAR* bars, int count, double capital) = 0;
    // The first lineCount output lines of the formula over the input (null where it has none), valid until
    // the next Calc; false when the calculation failed.
    virtual bool Calc(int kind, int formula, const float* params, int paramCount, int lineCount,
                      const float** lines) = 0;
};

enum class BacktestMode { Search, ReturnTest, ChartBuild };

struct BacktestSpec {
    int kind = CALC_TRADING;  // CALC_TRADING or CALC_CONDITION
    int formula = -1;
    int target = 0;
    int periodCode = 4;
    int fromDate = 0;  // yyyymmdd, both included
    int toDate = 99991231;
    int window = 20;     // a condition's statistics period
    ParamGrid grid;      // search
    int paramCount = 0;  // return test and chart build: the typed values
    float params[CALC_MAX_PARAMS] = {};
    std::vector<float> fees;  // by list position; missing ones 0
};

struct BacktestStockResult {
    bool hasData = false;  // bars in the period
    bool scored = false;   // return test: the calculation went through
    TradeStats trade;
    ConditionStats condition;
    StockBest best;  // search
};

// The bars of the test period within a stock's bars: [first, first + count).
void BacktestPeriod(const std::vector<CALCBAR>& bars, int fromDate, int toDate, int* first, int* count);

class CBacktestRun {
public:
    using CalcFactory = std::function<std::unique_ptr<IBacktestCalc>()>;

    CBacktestRun() = default;
    ~CBacktestRun();
    CBacktestRun(const CBacktestRun&) = delete;
    CBacktestRun& operator=(const CBacktestRun&) = delete;

    // stocks: stock indices in list order. spec and market must outlive the run. threads 0: one per core.
    void Start(const BacktestSpec& spec, BacktestMode mode, std::vector<int> stocks, IScreenMarket& market,
               const CalcFactory& makeCalc, int threads);
    bool Finished() const { return m_running.load() == 0; }
    void Join();
    void Stop() { m_stop.store(true); }
    bool Stopped() const { return m_stop.load(); }
    int Threads() const { return static_cast<int>(m_workers.size()); }
    // Steps done: combinations in a search, stocks otherwise.
    int64_t Done() const { return m_done.load(); }
    int64_t Total() const;
    // Stocks finished in list order from the first (their rows can be filled).
    int Merged() const { return m_merged.load(); }
    const BacktestStockResult& Result(int position) const { return m_results[static_cast<size_t>(position)]; }
    // Search: the sums by combination over the merged stocks.
    const std::vector<float>& Sums() const { return m_sums; }
    // Chart build, after Join: the records of the merged stocks in list order.
    std::vector<BacktestRecord> Records() const;

    static int DefaultThreads() { return CScreenRun::DefaultThreads(); }

private:
    struct Slot {
        bool ready = false;
        std::vector<float> scores;
        std::vector<uint8_t> has;
        std::vector<BacktestRecord> records;
    };
    void Work(IBacktestCalc* calc);
    void RunStock(IBacktestCalc& calc, int position, std::vector<CALCBAR>& bars, Slot& slot);
    void Finish(int position);

    const BacktestSpec* m_spec = nullptr;
    BacktestMode m_mode = BacktestMode::ReturnTest;
    IScreenMarket* m_market = nullptr;
    std::vector<int> m_stocks;
    std::vector<BacktestStockResult> m_results;
    std::vector<Slot> m_slots;
    std::vector<float> m_sums;
    std::vector<std::unique_ptr<IBacktestCalc>> m_calcs;
    std::vector<std::thread> m_workers;
    std::mutex m_mergeLock;
    std::atomic<int> m_next{0};
    std::atomic<int> m_merged{0};
    std::atomic<int64_t> m_done{0};
    std::atomic<int> m_running{0};
    std::atomic<bool> m_stop{false};
};

// The optimiser: every combination of each chosen trading system over one stock's bars, scored by the basket
// model; the best of each formula is the first of the highest scores in visiting order.
struct OptimiserFormula {
    int formula = -1;
    ParamGrid grid;  // a formula without parameters: one combination
};
struct OptimiserBest {
    bool scored = false;
    float score = kBacktestNoScore;
    int32_t wins = 0;
    int32_t losses = 0;
    int16_t params[CALC_MAX_PARAMS] = {};
    int paramCount = 0;
};

class COptimiserRun {
public:
    using CalcFactory = CBacktestRun::CalcFactory;

    COptimiserRun() = default;
    ~COptimiserRun();
    COptimiserRun(const COptimiserRun&) = delete;
    COptimiserRun& operator=(const COptimiserRun&) = delete;

    // bars: the stock's bars (kept by the run); formulas in list order.
    void Start(std::vector<CALCBAR> bars, double capital, std::vector<OptimiserFormula> formulas, int target,
               const CalcFactory& makeCalc, int threads);
    bool Finished() const { return m_running.load() == 0; }
    void Join();
    void Stop() { m_stop.store(true); }
    bool Stopped() const { return m_stop.load(); }
    int64_t Done() const { return m_done.load(); }
    int64_t Total() const { return m_total; }
    int Threads() const { return static_cast<int>(m_workers.size()); }
    // After Join: the formula's best over the combinations evaluated.
    OptimiserBest Best(int formulaPosition) const;
    // After Join: whether every combination of the formula was evaluated (a stop leaves the later ones out).
    bool Complete(int formulaPosition) const;

private:
    void Work(IBacktestCalc* calc);

    std::vector<CALCBAR> m_bars;
    double m_capital = 0;
    std::vector<OptimiserFormula> m_formulas;
    std::vector<int64_t> m_firstIndex;  // of each formula in the flat order
    int m_target = 0;
    int64_t m_total = 0;
    std::vector<BasketScore> m_scores;
    std::vector<uint8_t> m_evaluated;
    std::vector<std::unique_ptr<IBacktestCalc>> m_calcs;
    std::vector<std::thread> m_workers;
    std::atomic<int64_t> m_next{0};
    std::atomic<int64_t> m_done{0};
    std::atomic<int> m_running{0};
    std::atomic<bool> m_stop{false};
};
