// The back-tests on all cores.
#include "analysis/logic/backtest_run.h"

#include <algorithm>

namespace {

constexpr int kBacktestLines = 4;
constexpr int64_t kOptimiserSlice = 16;

int WorkerCount(int threads, size_t items)
{
    if (threads <= 0) threads = CScreenRun::DefaultThreads();
    if (items == 0) return 1;
    return static_cast<int>(std::min<size_t>(static_cast<size_t>(threads), items));
}

SignalLines LinesOf(const float* const* lines)
{
    SignalLines s;
    for (int k = 0; k < kBacktestLines; ++k) s.line[k] = lines[k];
    return s;
}

}  // namespace

void BacktestPeriod(const std::vector<CALCBAR>& bars, int fromDate, int toDate, int* first, int* count)
{
    int begin = 0;
    const int n = static_cast<int>(bars.size());
    while (begin < n && BacktestDate(bars[static_cast<size_t>(begin)].time) < fromDate) ++begin;
    int end = begin;
    while (end < n && BacktestDate(bars[static_cast<size_t>(end)].time) <= toDate) ++end;
    *first = begin;
    *count = end - begin;
}

CBacktestRun::~CBacktestRun()
{
    Stop();
    Join();
}

int64_t CBacktestRun::Total() const
{
    const int64_t stocks = static_cast<int64_t>(m_stocks.size());
    return m_mode == BacktestMode::Search && m_spec ? stocks * m_spec->grid.combinations : stocks;
}

void CBacktestRun::Start(const BacktestSpec& spec, BacktestMode mode, std::vector<int> stocks, IScreenMarket& market,
                         const CalcFactory& makeCalc, int threads)
{
    Join();
    m_spec = &spec;
    m_mode = mode;
    m_market = &market;
    m_stocks = std::move(stocks);
    m_results.assign(m_stocks.size(), BacktestStockResult());
    m_slots.assign(m_stocks.size(), Slot());
    m_sums.assign(mode == BacktestMode::Search ? static_cast<size_t>(spec.grid.combinations) : 0, 0.0f);
    m_next.store(0);
    m_merged.store(0);
    m_done.store(0);
    m_stop.store(false);
    const int count = WorkerCount(threads, m_stocks.size());
    m_calcs.clear();
    for (int t = 0; t < count; ++t) m_calcs.push_back(makeCalc());
    m_running.store(count);
    for (int t = 0; t < count; ++t)
        m_workers.emplace_back(&CBacktestRun::Work, this, m_calcs[static_cast<size_t>(t)].get());
}

void CBacktestRun::Join()
{
    for (std::thread& t : m_workers)
        if (t.joinable()) t.join();
    m_workers.clear();
    m_calcs.clear();
}

void CBacktestRun::Work(IBacktestCalc* calc)
{
    std::vector<CALCBAR> bars;
    const int count = static_cast<int>(m_stocks.size());
    for (;;) {
        if (m_stop.load(std::memory_order_relaxed)) break;
        const int i = m_next.fetch_add(1);
        if (i >= count) break;
        Slot& slot = m_slots[static_cast<size_t>(i)];
        try {
            if (calc) RunStock(*calc, i, bars, slot);
        } catch (...) {
            // Out of memory on one stock: it keeps no score.
            slot.scores.clear();
            slot.has.clear();
            slot.records.clear();
        }
        if (m_stop.load() && m_mode == BacktestMode::Search && m_results[static_cast<size_t>(i)].hasData &&
            slot.has.size() < static_cast<size_t>(m_spec->grid.combinations))
            break;  // stopped within the stock: it is left out
        Finish(i);
        if (m_mode != BacktestMode::Search) m_done.fetch_add(1);
    }
    m_running.fetch_sub(1);
}

void CBacktestRun::RunStock(IBacktestCalc& calc, int position, std::vector<CALCBAR>& bars, Slot& slot)
{
    const BacktestSpec& spec = *m_spec;
    BacktestStockResult& result = m_results[static_cast<size_t>(position)];
    const int stock = m_stocks[static_cast<size_t>(position)];
    const float fee = static_cast<size_t>(position) < spec.fees.size() ? spec.fees[static_cast<size_t>(position)] : 0;
    double capital = 0;
    m_market->FetchBars(stock, spec.periodCode, true, false, bars, &capital);
    int first = 0, count = 0;
    BacktestPeriod(bars, spec.fromDate, spec.toDate, &first, &count);
    if (count < 1) {
        if (m_mode == BacktestMode::Search) m_done.fetch_add(spec.grid.combinations);
        return;
    }
    const CALCBAR* data = bars.data() + first;
    if (calc.Input(data, count, capital) < 1) {
        if (m_mode == BacktestMode::Search) m_done.fetch_add(spec.grid.combinations);
        return;
    }
    result.hasData = true;
    const float periodChange = PeriodChange(data, count);
    const bool trading = spec.kind == CALC_TRADING;
    const int lineCount = trading ? kBacktestLines : 1;
    const float* lines[kBacktestLines] = {};

    if (m_mode == BacktestMode::Search) {
        const int64_t total = spec.grid.combinations;
        slot.scores.reserve(static_cast<size_t>(total));
        slot.has.reserve(static_cast<size_t>(total));
        float values[CALC_MAX_PARAMS] = {};
        for (int64_t c = 0; c < total; ++c) {
            if (m_stop.load(std::memory_order_relaxed)) return;
            spec.grid.Decode(c, values);
            float score = 0;
            bool ok = calc.Calc(spec.kind, spec.formula, values, spec.grid.paramCount, lineCount, lines);
            if (ok && trading) {
                TradeStats stats = ComputeTradeStats(SimulateTrades(LinesOf(lines), data, count, fee), periodChange);
                score = TradeTargetValue(stats, spec.target);
                stats.current = score;
                result.best.OfferTrade(score, stats, values, spec.grid.paramCount);
            } else if (ok) {
                const ConditionStats stats = EvaluateCondition(lines[0], data, count, spec.window);
                score = ConditionTargetValue(stats, spec.target);
                result.best.OfferCondition(score, stats, values, spec.grid.paramCount);
            }
            slot.scores.push_back(score);
            slot.has.push_back(ok ? 1 : 0);
            m_done.fetch_add(1);
        }
        return;
    }

    if (!calc.Calc(spec.kind, spec.formula, spec.params, spec.paramCount, lineCount, lines)) return;
    if (m_mode == BacktestMode::ChartBuild) {
        if (trading) BuildTradeRecords(LinesOf(lines), data, count, static_cast<int16_t>(stock), fee, slot.records);
        return;
    }
    result.scored = true;
    if (trading) {
        result.trade = ComputeTradeStats(SimulateTrades(LinesOf(lines), data, count, fee), periodChange);
        result.trade.current = TradeTargetValue(result.trade, spec.target);
    } else {
        result.condition = EvaluateCondition(lines[0], data, count, spec.window);
    }
}

void CBacktestRun::Finish(int position)
{
    std::lock_guard<std::mutex> lock(m_mergeLock);
    m_slots[static_cast<size_t>(position)].ready = true;
    int merged = m_merged.load();
    while (merged < static_cast<int>(m_slots.size()) && m_slots[static_cast<size_t>(merged)].ready) {
        Slot& slot = m_slots[static_cast<size_t>(merged)];
        for (size_t c = 0; c < slot.has.size() && c < m_sums.size(); ++c)
            if (slot.has[c]) m_sums[c] += slot.scores[c];
        std::vector<float>().swap(slot.scores);
        std::vector<uint8_t>().swap(slot.has);
        ++merged;
    }
    m_merged.store(merged);
}

std::vector<BacktestRecord> CBacktestRun::Records() const
{
    std::vector<BacktestRecord> out;
    const int merged = m_merged.load();
    for (int i = 0; i < merged; ++i) {
        const std::vector<BacktestRecord>& r = m_slots[static_cast<size_t>(i)].records;
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// ----- The optimiser -----

COptimiserRun::~COptimiserRun()
{
    Stop();
    Join();
}

void COptimiserRun::Start(std::vector<CALCBAR> bars, double capital, std::vector<OptimiserFormula> formulas, int target,
                          const CalcFactory& makeCalc, int threads)
{
    Join();
    m_bars = std::move(bars);
    m_capital = capital;
    m_formulas = std::move(formulas);
    m_target = target;
    m_firstIndex.clear();
    m_total = 0;
    for (const OptimiserFormula& f : m_formulas) {
        m_firstIndex.push_back(m_total);
        m_total += f.grid.combinations;
    }
    m_scores.assign(static_cast<size_t>(m_total), BasketScore());
    m_evaluated.assign(static_cast<size_t>(m_total), 0);
    m_next.store(0);
    m_done.store(0);
    m_stop.store(false);
    const int count = WorkerCount(threads, static_cast<size_t>((m_total + kOptimiserSlice - 1) / kOptimiserSlice));
    m_calcs.clear();
    for (int t = 0; t < count; ++t) m_calcs.push_back(makeCalc());
    m_running.store(count);
    for (int t = 0; t < count; ++t)
        m_workers.emplace_back(&COptimiserRun::Work, this, m_calcs[static_cast<size_t>(t)].get());
}

void COptimiserRun::Join()
{
    for (std::thread& t : m_workers)
        if (t.joinable()) t.join();
    m_workers.clear();
    m_calcs.clear();
}

void COptimiserRun::Work(IBacktestCalc* calc)
{
    const int n = static_cast<int>(m_bars.size());
    if (calc && n > 0 && calc->Input(m_bars.data(), n, m_capital) >= 1) {
        const float* lines[kBacktestLines] = {};
        float values[CALC_MAX_PARAMS] = {};
        size_t formula = 0;
        for (;;) {
            if (m_stop.load(std::memory_order_relaxed)) break;
            const int64_t begin = m_next.fetch_add(kOptimiserSlice);
            if (begin >= m_total) break;
            const int64_t end = std::min(m_total, begin + kOptimiserSlice);
            for (int64_t i = begin; i < end && !m_stop.load(std::memory_order_relaxed); ++i) {
                while (formula + 1 < m_formulas.size() && m_firstIndex[formula + 1] <= i) ++formula;
                while (m_firstIndex[formula] > i) --formula;
                const OptimiserFormula& f = m_formulas[formula];
                f.grid.Decode(i - m_firstIndex[formula], values);
                if (calc->Calc(CALC_TRADING, f.formula, values, f.grid.paramCount, kBacktestLines, lines))
                    m_scores[static_cast<size_t>(i)] = EvaluateBasketModel(LinesOf(lines), m_bars.data(), n, m_target);
                m_evaluated[static_cast<size_t>(i)] = 1;
                m_done.fetch_add(1);
            }
        }
    } else {
        m_done.store(m_total);
    }
    m_running.fetch_sub(1);
}

OptimiserBest COptimiserRun::Best(int position) const
{
    OptimiserBest best;
    if (position < 0 || position >= static_cast<int>(m_formulas.size())) return best;
    const OptimiserFormula& f = m_formulas[static_cast<size_t>(position)];
    best.paramCount = f.grid.paramCount;
    const int64_t first = m_firstIndex[static_cast<size_t>(position)];
    float values[CALC_MAX_PARAMS] = {};
    for (int64_t c = 0; c < f.grid.combinations; ++c) {
        const size_t i = static_cast<size_t>(first + c);
        const BasketScore& s = m_scores[i];
        if (!m_evaluated[i] || !s.scored || !(s.score > best.score)) continue;
        best.scored = true;
        best.score = s.score;
        best.wins = s.wins;
        best.losses = s.losses;
        f.grid.Decode(c, values);
        for (int p = 0; p < f.grid.paramCount; ++p) best.params[p] = static_cast<int16_t>(static_cast<int>(values[p]));
    }
    return best;
}

bool COptimiserRun::Complete(int position) const
{
    if (position < 0 || position >= static_cast<int>(m_formulas.size())) return false;
    const int64_t first = m_firstIndex[static_cast<size_t>(position)];
    const int64_t count = m_formulas[static_cast<size_t>(position)].grid.combinations;
    for (int64_t c = 0; c < count; ++c)
        if (!m_evaluated[static_cast<size_t>(first + c)]) return false;
    return true;
}
