// The screening run.
#include "analysis/logic/screen_run.h"

#include <cmath>

// Judges one stock against a list of formula conditions and supplies the thread pool that spreads
// such tests over the cores. ScreenStock walks the conditions in runs of equal period, so bars are
// fetched once a run, and stops at the first condition that settles the verdict. CStockWorkers
// hands out item numbers through one atomic counter.
bool ScreenValueHolds(float value) { return !IsCalcNoData(value) && std::fabs(value) > 0.1; }

int ScreenBarDate(const CALCBAR& bar)
{
    const tag_NTime t = bar.time;
    return t.year * 10000 + t.month * 100 + t.day;
}

bool ScreenStock(const ScreenSpec& spec, int stock, IScreenMarket& market, IScreenCalc& calc,
                 std::vector<CALCBAR>& work)
{
    const bool any = spec.logic != 0;
    // An empty list is refused here, since under AND the closing line would otherwise select the
    // stock.
    if (spec.conditions.empty() || !market.Screenable(stock)) return false;
    size_t k = 0;
    while (k < spec.conditions.size()) {
        const int period = spec.conditions[k].periodCode;
        double capital = 0;
        const int n = market.FetchBars(stock, period, spec.adjust, spec.mergedTrend, work, &capital);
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
    // Reaching the end means every condition held under AND, or none did under OR.
    return !any;
}

CStockWorkers::~CStockWorkers()
{
    Stop();
    Join();
}

int CStockWorkers::WorkersFor(int count, int threads)
{
    if (threads <= 0) threads = DefaultThreads();
    if (threads > count) threads = count < 1 ? 1 : count;
    return threads;
}

void CStockWorkers::Start(int count, int threads, Work work)
{
    // The previous run must have ended before its work and counters are replaced, because its
    // workers use them.
    Join();
    m_work = std::move(work);
    m_count = count < 0 ? 0 : count;
    m_next.store(0);
    m_done.store(0);
    m_stop.store(false);
    threads = WorkersFor(m_count, threads);
    // Set before the first thread exists, so a quick worker cannot count down from zero and
    // Finished() is not true too early.
    m_running.store(threads);
    for (int t = 0; t < threads; ++t) m_workers.emplace_back(&CStockWorkers::Loop, this, t);
}

void CStockWorkers::Loop(int worker)
{
    for (;;) {
        // The stop is tested before an item is claimed, so a claimed item is still run and no gap
        // appears in the prefix.
        if (m_stop.load(std::memory_order_relaxed)) break;
        const int i = m_next.fetch_add(1);
        if (i >= m_count) break;
        m_work(worker, i);
        m_done.fetch_add(1);
    }
    m_running.fetch_sub(1);
}

void CStockWorkers::Join()
{
    for (std::thread& t : m_workers)
        if (t.joinable()) t.join();
    m_workers.clear();
}

int CStockWorkers::DefaultThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores > 64 ? 64 : static_cast<int>(cores);
}

bool ScreenStockTest::operator()(int stock, IScreenCalc& calc, std::vector<CALCBAR>& work) const
{
    return ScreenStock(*spec, stock, *market, calc, work);
}
