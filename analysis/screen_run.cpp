// The screening run.
#include "analysis/screen_run.h"

#include <cmath>

// Screens a list of stocks on worker threads, a value holding when it has data and its magnitude
// exceeds 0.1. CScreenRun::Start gives each worker its own calculator and bar buffer, and
// CStockWorkers hands out item numbers from a shared atomic counter. Work runs ScreenStock and
// puts the verdict in that item's slot, so Selected returns the hits in scope order whichever
// worker ended first. The spec and the market are kept as pointers and must outlive the run; Join
// comes before Selected is read.
bool ScreenValueHolds(float value) { return !IsCalcNoData(value) && std::fabs(value) > 0.1; }

int ScreenBarDate(const CALCBAR& bar) {
    const tag_NTime t = bar.time;
    return t.year * 10000 + t.month * 100 + t.day;
}

bool ScreenStock(const ScreenSpec& spec, int stock, IScreenMarket& market, IScreenCalc& calc,
                 std::vector<CALCBAR>& work) {
    // A logic of 0 asks for all conditions; other values accept the first one that holds.
    const bool any = spec.logic != 0;
    if (spec.conditions.empty() || !market.Screenable(stock)) return false;
    size_t k = 0;
    // Bars are fetched once per stretch of neighbouring conditions with the same period: day, day,
    // week costs two fetches, day, week, day three.
    while (k < spec.conditions.size()) {
        const int period = spec.conditions[k].periodCode;
        double capital = 0;
        const int n = market.FetchBars(stock, period, spec.adjust, spec.mergedTrend, work, &capital);
        // A count beyond the buffer would make Input read past its end. A failed fetch drops the
        // stock under either logic.
        if (n < 1 || static_cast<size_t>(n) > work.size()) return false;
        calc.Input(work.data(), n, capital);
        for (; k < spec.conditions.size() && spec.conditions[k].periodCode == period; ++k) {
            const ScreenCondition& c = spec.conditions[k];
            const float* line = c.formula >= 0 ? calc.Calc(c.formula, c.params, c.paramCount) : nullptr;
            bool holds = false;
            if (line && !spec.history) {
                holds = ScreenValueHolds(line[n - 1]);
            } else if (line) {
                // Each value is paired with the bar it was calculated on.
                for (int i = 0; i < n && !holds; ++i) {
                    const int date = ScreenBarDate(work[static_cast<size_t>(i)]);
                    holds = date >= spec.startDate && date <= spec.endDate && ScreenValueHolds(line[i]);
                }
            }
            if (any && holds) return true;
            if (!any && !holds) return false;
        }
    }
    return !any;
}

CStockWorkers::~CStockWorkers() {
    // Stop comes first so Join waits only for the items in hand.
    Stop();
    Join();
}

int CStockWorkers::WorkersFor(int count, int threads) {
    if (threads <= 0) threads = CScreenRun::DefaultThreads();
    // Eight threads for three stocks become three; an empty list still gets one.
    if (threads > count) threads = count < 1 ? 1 : count;
    return threads;
}

void CStockWorkers::Start(int count, int threads, Work work) {
    // An earlier run must end before its work and counters are replaced.
    Join();
    m_work = std::move(work);
    m_count = count < 0 ? 0 : count;
    m_next.store(0);
    m_done.store(0);
    m_stop.store(false);
    threads = WorkersFor(m_count, threads);
    // Set before the threads exist, so a worker that ends at once cannot count down first.
    m_running.store(threads);
    for (int t = 0; t < threads; ++t) m_workers.emplace_back(&CStockWorkers::Loop, this, t);
}

void CStockWorkers::Loop(int worker) {
    for (;;) {
        if (m_stop.load(std::memory_order_relaxed)) break;
        const int i = m_next.fetch_add(1);
        if (i >= m_count) break;
        m_work(worker, i);
        m_done.fetch_add(1);
    }
    m_running.fetch_sub(1);
}

void CStockWorkers::Join() {
    for (std::thread& t : m_workers)
        if (t.joinable()) t.join();
    m_workers.clear();
}

CScreenRun::~CScreenRun() {
    Stop();
    Join();
}

int CScreenRun::DefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores > 64 ? 64 : static_cast<int>(cores);
}

void CScreenRun::Start(const ScreenSpec& spec, std::vector<int> scope, IScreenMarket& market,
                       const CalcFactory& makeCalc, int threads) {
    Join();
    m_spec = &spec;
    m_market = &market;
    m_scope = std::move(scope);
    m_verdicts.assign(m_scope.size(), 0);
    m_selected.store(0);
    // Fixed here because calculators and buffers are indexed by worker number; the pool's own
    // clamp leaves this value unchanged.
    const int workers = CStockWorkers::WorkersFor(static_cast<int>(m_scope.size()), threads);
    m_calcs.clear();
    for (int t = 0; t < workers; ++t) m_calcs.push_back(makeCalc());
    m_work.assign(static_cast<size_t>(workers), std::vector<CALCBAR>());
    m_pool.Start(static_cast<int>(m_scope.size()), workers, [this](int worker, int item) { Work(worker, item); });
}

void CScreenRun::Work(int worker, int item) {
    IScreenCalc* calc = m_calcs[static_cast<size_t>(worker)].get();
    bool selected = false;
    // An exception leaving a thread's function would end the program.
    try {
        selected = calc && ScreenStock(*m_spec, m_scope[static_cast<size_t>(item)], *m_market, *calc,
                                       m_work[static_cast<size_t>(worker)]);
    } catch (...) {
        selected = false;   // out of memory for one stock: it is not selected
    }
    m_verdicts[static_cast<size_t>(item)] = selected ? 1 : 0;
    if (selected) m_selected.fetch_add(1);
}

void CScreenRun::Join() {
    // Workers use the calculators, so these go only after the join.
    m_pool.Join();
    m_calcs.clear();
}

std::vector<int> CScreenRun::Selected() const {
    std::vector<int> out;
    for (size_t i = 0; i < m_verdicts.size(); ++i)
        if (m_verdicts[i]) out.push_back(m_scope[i]);
    return out;
}

std::vector<int> CScreenRun::RunAll(const ScreenSpec& spec, const std::vector<int>& scope, IScreenMarket& market,
                                    const CalcFactory& makeCalc, int threads) {
    CScreenRun run;
    run.Start(spec, scope, market, makeCalc, threads);
    run.Join();
    return run.Selected();
}
