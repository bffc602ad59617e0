// A condition-screening run: every stock of the scope tested against a combination of condition
// formulas, on all cores. Windows-free: the market's bars and the formula engine come in through two
// interfaces, so the same run serves the condition dialog, the later screening and test windows, the
// benchmark and the native tests.
//
// Threads: Start makes the workers; each takes the next stock of the scope, fetches its bars through
// IScreenMarket (called from several workers at once) and calculates with its own IScreenCalc (one per
// worker, made on the starting thread). A stock's verdict is kept at its position in the scope, so the
// selected list is in scope order whatever the number of threads. The starting thread stays free: it
// polls Finished(), shows Done() and pumps its messages; Stop() asks the workers to end after their
// current stock.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "libs/ZCalc/calc_records.h"

// The run on all cores, whatever is done for a stock: items 0 to count - 1 are taken in order by the
// workers, each calls work(worker, item). Stop() lets every worker end its current item, so the items done
// always form a prefix 0 to Taken() - 1 of the list (a cancelled smart selection keeps such a prefix).
class CStockWorkers {
public:
    using Work = std::function<void(int worker, int item)>;

    CStockWorkers() = default;
    ~CStockWorkers();
    CStockWorkers(const CStockWorkers&) = delete;
    CStockWorkers& operator=(const CStockWorkers&) = delete;

    // threads 0: one per core; never more than the items.
    void Start(int count, int threads, Work work);
    bool Finished() const { return m_running.load() == 0; }
    void Join();
    void Stop() { m_stop.store(true); }
    bool Stopped() const { return m_stop.load(); }
    int Done() const { return m_done.load(); }
    // After Join: the items done, 0 to Taken() - 1.
    int Taken() const { return std::min(m_next.load(), m_count); }
    int Threads() const { return static_cast<int>(m_workers.size()); }
    // The number of workers Start makes for count items.
    static int WorkersFor(int count, int threads);
    // One a core, 1 to 64.
    static int DefaultThreads();

private:
    void Loop(int worker);

    Work m_work;
    int m_count = 0;
    std::vector<std::thread> m_workers;
    std::atomic<int> m_next{0};
    std::atomic<int> m_done{0};
    std::atomic<int> m_running{0};
    std::atomic<bool> m_stop{false};
};

// A yes/no test of every stock of a scope on all cores (CStockWorkers). Test is the per-stock test, a value
// the run keeps while it lasts:
//   using Calc = ...;      the calculator a worker owns, made on the starting thread by the factory
//   using Scratch = ...;   a worker's buffers, kept between its stocks
//   bool operator()(int stock, Calc& calc, Scratch& scratch) const;   called from several workers at once
// A stock's verdict is kept at its position in the scope, so the selected list is in scope order whatever
// the number of threads. A worker without a calculator, or a test that throws (out of memory for one
// stock), leaves the stock unselected.
template <class Test>
class CStockTestRun {
public:
    using Calc = typename Test::Calc;
    using Scratch = typename Test::Scratch;
    using CalcFactory = std::function<std::unique_ptr<Calc>()>;

    CStockTestRun() = default;
    ~CStockTestRun()
    {
        Stop();
        Join();
    }
    CStockTestRun(const CStockTestRun&) = delete;
    CStockTestRun& operator=(const CStockTestRun&) = delete;

    // Starts `threads` workers (0: one per core) over the scope.
    void Start(Test test, std::vector<int> scope, const CalcFactory& makeCalc, int threads)
    {
        Join();
        m_test = std::move(test);
        m_scope = std::move(scope);
        m_verdicts.assign(m_scope.size(), 0);
        m_selected.store(0);
        const int workers = CStockWorkers::WorkersFor(static_cast<int>(m_scope.size()), threads);
        m_calcs.clear();
        for (int t = 0; t < workers; ++t) m_calcs.push_back(makeCalc());
        m_scratch.assign(static_cast<size_t>(workers), Scratch());
        m_pool.Start(static_cast<int>(m_scope.size()), workers, [this](int worker, int item) { Work(worker, item); });
    }
    bool Finished() const { return m_pool.Finished(); }
    // Waits for the workers.
    void Join()
    {
        m_pool.Join();
        m_calcs.clear();
    }
    void Stop() { m_pool.Stop(); }
    bool Stopped() const { return m_pool.Stopped(); }
    int Done() const { return m_pool.Done(); }
    int SelectedCount() const { return m_selected.load(); }
    int ScopeSize() const { return static_cast<int>(m_scope.size()); }
    int Threads() const { return m_pool.Threads(); }
    // After Join: the selected stocks in scope order (those reached before a stop).
    std::vector<int> Selected() const
    {
        std::vector<int> out;
        for (size_t i = 0; i < m_verdicts.size(); ++i)
            if (m_verdicts[i]) out.push_back(m_scope[i]);
        return out;
    }

    // Runs to the end on the calling thread's workers and returns the selected stocks.
    static std::vector<int> RunAll(Test test, const std::vector<int>& scope, const CalcFactory& makeCalc, int threads)
    {
        CStockTestRun run;
        run.Start(std::move(test), scope, makeCalc, threads);
        run.Join();
        return run.Selected();
    }
    static int DefaultThreads() { return CStockWorkers::DefaultThreads(); }

private:
    void Work(int worker, int item)
    {
        Calc* calc = m_calcs[static_cast<size_t>(worker)].get();
        bool selected = false;
        try {
            selected =
                calc && m_test(m_scope[static_cast<size_t>(item)], *calc, m_scratch[static_cast<size_t>(worker)]);
        } catch (...) {
            selected = false;  // out of memory for one stock: it is not selected
        }
        m_verdicts[static_cast<size_t>(item)] = selected ? 1 : 0;
        if (selected) m_selected.fetch_add(1);
    }

    Test m_test{};
    std::vector<int> m_scope;
    std::vector<uint8_t> m_verdicts;
    std::vector<std::unique_ptr<Calc>> m_calcs;
    std::vector<Scratch> m_scratch;
    std::atomic<int> m_selected{0};
    CStockWorkers m_pool;
};

struct ScreenCondition {
    int formula = -1;  // the condition formula's number (kind 1); -1 when it is missing
    int paramCount = 0;
    float params[CALC_MAX_PARAMS] = {};
    int periodCode = 4;
};

struct ScreenSpec {
    // In table order: consecutive conditions of one period share one fetch of the bars.
    std::vector<ScreenCondition> conditions;
    int logic = 0;         // 0 every condition holds, 1 any condition holds
    bool history = false;  // hold on some bar dated within [startDate, endDate] instead of the last bar
    int startDate = 0;     // yyyymmdd
    int endDate = 0;
    bool adjust = true;        // exact ex-rights adjustment
    bool mergedTrend = false;  // bars merged by close direction (the provider's variant 100)
};

class IScreenMarket {
public:
    // Whether the stock is there and its previous close is above 0.0001 (a stock that fails is never
    // selected). Called from the workers.
    virtual bool Screenable(int stock) = 0;
    // The stock's bars of the period code, oldest first, adjusted as asked, merged when mergedTrend,
    // into `bars` (the worker's own, kept between stocks); *capital the tradable capital in lots (0
    // unknown). The number of bars. Called from several workers at once.
    virtual int FetchBars(int stock, int periodCode, bool adjust, bool mergedTrend, std::vector<CALCBAR>& bars,
                          double* capital) = 0;

protected:
    ~IScreenMarket() = default;
};

class IScreenCalc {
public:
    virtual ~IScreenCalc() = default;
    virtual int Input(const CALCBAR* bars, int count, double capital) = 0;
    // The condition formula's output over the input (a value per bar), null when it failed.
    virtual const float* Calc(int formula, const float* params, int paramCount) = 0;
};

// A condition's value holds: there is one and its magnitude exceeds 0.1.
bool ScreenValueHolds(float value);
// The date of a bar as yyyymmdd.
int ScreenBarDate(const CALCBAR& bar);

// One stock's verdict. A missing formula, a failed calculation or a period without bars never holds,
// under AND as under OR.
bool ScreenStock(const ScreenSpec& spec, int stock, IScreenMarket& market, IScreenCalc& calc,
                 std::vector<CALCBAR>& work);

// The screening run: ScreenStock over a scope, one IScreenCalc and one bar buffer a worker.
struct ScreenStockTest {
    using Calc = IScreenCalc;
    using Scratch = std::vector<CALCBAR>;  // a worker's bars, kept between stocks
    const ScreenSpec* spec = nullptr;
    IScreenMarket* market = nullptr;
    bool operator()(int stock, IScreenCalc& calc, std::vector<CALCBAR>& work) const;
};

class CScreenRun : public CStockTestRun<ScreenStockTest> {
public:
    // Starts `threads` workers (0: one per core) over the scope. spec and market must outlive the run.
    void Start(const ScreenSpec& spec, std::vector<int> scope, IScreenMarket& market, const CalcFactory& makeCalc,
               int threads)
    {
        CStockTestRun::Start(ScreenStockTest{&spec, &market}, std::move(scope), makeCalc, threads);
    }
    // Runs to the end on the calling thread's workers and returns the selected stocks.
    static std::vector<int> RunAll(const ScreenSpec& spec, const std::vector<int>& scope, IScreenMarket& market,
                                   const CalcFactory& makeCalc, int threads)
    {
        return CStockTestRun::RunAll(ScreenStockTest{&spec, &market}, scope, makeCalc, threads);
    }
};
