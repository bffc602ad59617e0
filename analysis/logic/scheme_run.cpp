// The scheme run.
#include "analysis/logic/scheme_run.h"

#include <algorithm>
#include <cmath>

#include "analysis/logic/screen_run.h"
#include "base/date_time.h"

namespace {

// Screens a list of stocks against a scheme's conditions and then lets its ranking conditions
// decide among them. PlanSchemeRun fixes the dates, the capacity and the needed kinds once;
// EvaluateSchemeStock turns each condition into a row of four results, one a bar, and combines the
// rows. CSchemeRun's workers draw scope places from one atomic counter and write only to their own
// places in the result arrays, so these need no lock. The order of calls is Start, Join, Result,
// since Result reads those arrays unguarded.
constexpr int kSchemeRunDays = 1098;  // the run's dates: the latest condition date and three years before

// A series of n values, CALC_NODATA where there is none.
using SchemeSeries = std::vector<float>;

void SchemePriceSeries(const std::vector<CALCBAR>& bars, int n, int sub, SchemeSeries& out)
{
    out.assign(static_cast<size_t>(n), CALC_NODATA);
    for (int i = 0; i < n; ++i) {
        const CALCBAR b = bars[static_cast<size_t>(i)];
        // Any sub other than 0, 1 or 2 reads the close.
        const float v = sub == 0 ? b.high : sub == 1 ? b.open : sub == 2 ? b.low : b.close;
        if (v >= 0.0001f) out[static_cast<size_t>(i)] = v;
    }
}

bool SchemeLineSeries(ISchemeCalc& calc, const CSelCondition& c, int line, int periodCode, int n, SchemeSeries& out)
{
    out.assign(static_cast<size_t>(n), CALC_NODATA);
    const float* values = calc.Line(c.kind, c.index, line, periodCode);
    if (!values) return false;
    // Copied because the engine keeps its values only until the next call, and the right operand
    // may ask for another line. The engine's input must hold n bars.
    out.assign(values, values + n);
    return true;
}

// The operand's values over the engine bars: false when there are none.
bool SchemeOperandSeries(const SelOperand& o, const CSelCondition& c, const std::vector<CALCBAR>& bars, int n,
                         int periodCode, ISchemeCalc& calc, SchemeSeries& out)
{
    switch (o.type) {
    case 0: SchemePriceSeries(bars, n, o.sub, out); return true;
    case 1: return SchemeLineSeries(calc, c, o.sub, periodCode, n, out);
    case 4: out.assign(static_cast<size_t>(n), SelOperandConstant(o)); return true;
    default: out.assign(static_cast<size_t>(n), CALC_NODATA); return false;
    }
}

}  // namespace

SchemePlan PlanSchemeRun(const CSelScheme& scheme, int periodCode, ISchemeMarket& market)
{
    SchemePlan plan;
    plan.conditions = scheme.Conditions();
    plan.rankingNumbers = scheme.RankingNumbers();
    plan.any = scheme.Or();
    plan.periodCode = periodCode;
    for (const CSelCondition& c : plan.conditions) {
        plan.endDate = std::max(plan.endDate, static_cast<int>(c.date));
        // The range test protects the needs array; an unknown kind stays in the plan but asks for
        // nothing.
        if (c.kind >= 0 && c.kind < kSelKinds) plan.needs[c.kind] = true;
    }
    plan.startDate = GetDateDaysBefore(plan.endDate, kSchemeRunDays);
    std::vector<CALCBAR> calendar;
    const int read = market.CalendarBars(periodCode, calendar);  // before the size: it fills the vector
    // Trusts the smaller of the reported count and the vector's real size, so the loop cannot read
    // past the end.
    const int count = std::min(read, static_cast<int>(calendar.size()));
    int within = 0, newer = 0;
    for (int i = count - 1; i >= 0; --i) {
        const int date = ScreenBarDate(calendar[static_cast<size_t>(i)]);
        if (date > plan.endDate)
            ++newer;
        else if (date >= plan.startDate)
            ++within;
    }
    // With an end date on the 10th and bars from the 8th to the 12th, newer is 2 and within 3, so
    // the capacity is 503. If every bar is newer, or the calendar is empty, none counts as newer.
    plan.newerBars = newer == count ? 0 : newer;
    plan.capacity = within + 500;
    return plan;
}

bool EvaluateSchemeStock(const SchemePlan& plan, int stock, ISchemeMarket& market, ISchemeCalc& calc,
                         std::vector<float>& rankValues)
{
    // Done before the first return, so the caller gets one slot for each ranking condition even
    // when the stock is rejected.
    rankValues.assign(plan.rankingNumbers.size(), CALC_NODATA);
    if (plan.conditions.empty()) return false;
    STOCKRECORD record{};
    QUOTERECORD quote{};
    SelFigureInput figures;
    if (!market.StockOf(stock, figures, record, quote)) return false;
    // Both point to locals of this call, so figures must not outlive it.
    figures.stock = &record;
    figures.quote = &quote;
    std::vector<CALCBAR> bars;
    const int fetched = market.RangeBars(stock, plan.periodCode, plan.startDate, plan.endDate, bars);
    const int n = std::min({fetched, plan.capacity, static_cast<int>(bars.size())});
    // The rows look at up to four bars; with fewer the stock is not a hit.
    if (n < 4) return false;
    const bool formulas = plan.needs[kSelIndicator] || plan.needs[kSelConditionFormula] || plan.needs[kSelColourKLine];
    // Lines are later copied n values at a time, so the engine has to take all the bars.
    if (formulas && calc.Input(bars.data(), n) != n) return false;

    std::vector<BARRECORD> daily;
    int dailyCount = 0;
    KLinePosition position;
    if (plan.needs[kSelPattern]) {
        // DailyBars counts back from the newest bar, so the bars after the end date are added to
        // still reach n bars up to it.
        const int read = market.DailyBars(stock, n + plan.newerBars, daily);  // before the size: it fills the vector
        dailyCount = std::min(read, static_cast<int>(daily.size()));
        // Measured once for the stock and shared by all its pattern conditions.
        position = MeasureKLinePosition(daily.data(), dailyCount, calc);
        if (formulas) calc.Input(bars.data(), n);  // the position test took the engine's input
    }
    const bool newestData = plan.newerBars == 0;

    std::vector<SelRow> rows;
    SchemeSeries left, right;
    for (size_t i = 0; i < plan.conditions.size(); ++i) {
        const CSelCondition& c = plan.conditions[i];
        SelRow row = {0, 0, 0, 0};
        // Counts the bars newer than the condition's date: with 100 bars, two of them newer,
        // offset is 2 and t0 is 97.
        int offset = 0;
        while (offset < n && ScreenBarDate(bars[static_cast<size_t>(n - 1 - offset)]) > c.date) ++offset;
        const bool ranking = (c.kind == kSelIndicator || c.kind == kSelFigure) && SelIsRanking(c.op);
        // A ranking condition's row keeps these marks whether or not it finds a value; the value
        // itself goes to rankValues.
        if (ranking) row = {kSelRankMark, kSelRankMark, kSelRankMark, kSelRankMark};
        if (offset >= n) {  // dated before every bar of the stock
            rows.push_back(row);
            continue;
        }
        const int t0 = n - 1 - offset;  // the bar of the condition's date
        bool haveLeft = false;
        switch (c.kind) {
        case kSelIndicator:
        case kSelConditionFormula:
        case kSelColourKLine: haveLeft = SchemeOperandSeries(c.left, c, bars, n, plan.periodCode, calc, left); break;
        case kSelFigure: {
            figures.bars = bars.data();
            figures.barCount = n;
            figures.dateBar = t0;
            // Live only when the condition falls on the stock's last bar and the calendar has none
            // after the end date.
            figures.live = t0 == n - 1 && newestData;
            float v = 0;
            haveLeft = SelFigureValue(c.index, figures, &v);
            // A figure is a single number, repeated for every bar so that it can be compared like
            // a line.
            left.assign(static_cast<size_t>(n), haveLeft ? v : CALC_NODATA);
            break;
        }
        case kSelPattern: {
            // The daily bar of the condition bar's date (the engine's bars may be of another period).
            const int date = ScreenBarDate(bars[static_cast<size_t>(t0)]);
            // Ends at the last daily bar not after the date, or at -1; the pattern then needs
            // fifteen bars up to and including it.
            int y = dailyCount - 1;
            while (y >= 0 && daily[static_cast<size_t>(y)].date > date) --y;
            const bool found = y >= 14 && dailyCount >= 15 &&
                               MatchKLinePatternAt(daily.data(), dailyCount, y, c.index, position, kSchemeKLineEngine);
            left.assign(static_cast<size_t>(n), found ? 1.0f : 0.0f);
            haveLeft = true;
            break;
        }
        default: break;
        }
        if (c.kind == kSelIndicator || c.kind == kSelFigure) {
            if (ranking) {
                if (haveLeft && !IsCalcNoData(left[static_cast<size_t>(t0)])) {
                    // Finds this condition's slot among the ranking ones, since rankValues skips
                    // the others.
                    const auto k =
                        std::find(plan.rankingNumbers.begin(), plan.rankingNumbers.end(), static_cast<int>(i));
                    if (k != plan.rankingNumbers.end())
                        rankValues[static_cast<size_t>(k - plan.rankingNumbers.begin())] =
                            left[static_cast<size_t>(t0)];
                }
                rows.push_back(row);
                continue;
            }
            const SelOperand* r = c.right.empty() ? nullptr : &c.right[0];
            // The right side is calculated only when the left side succeeded.
            bool haveRight = r && haveLeft;
            if (haveRight) haveRight = SchemeOperandSeries(*r, c, bars, n, plan.periodCode, calc, right);
            // Place q is the bar q before the condition's date, limited to the stock's four newest
            // bars: offset 2 fills places 0 and 1 and leaves 0 in the rest. As n is at least 4, t0
            // - q stays at 0 or above.
            if (haveLeft && haveRight)
                for (int q = 0; q + offset <= 3 && q < 4; ++q)
                    row[static_cast<size_t>(q)] = SelCompare(c.op, left.data(), right.data(), n, t0 - q);
        } else if (haveLeft) {
            // 1 where the value holds as a condition, else 0: a missing value or a failed formula included.
            for (int q = 0; q + offset <= 3 && q < 4; ++q) {
                const int t = t0 - q;
                row[static_cast<size_t>(q)] = t >= 0 && ScreenValueHolds(left[static_cast<size_t>(t)]) ? 1 : 0;
            }
        }
        rows.push_back(row);
    }
    return CombineResults(rows, plan.any)[0] == 1;
}

// ----- The run -----

CSchemeRun::~CSchemeRun()
{
    // Stopping first means the wait covers only the stocks in hand; destroying a thread still
    // joinable would end the program.
    Stop();
    Join();
}

void CSchemeRun::Start(const CSelScheme& scheme, int periodCode, std::vector<int> scope, ISchemeMarket& market,
                       const CalcFactory& makeCalc, int threads)
{
    // Waits for an earlier run to end, without stopping it, because its workers still read the
    // members replaced below.
    Join();
    m_plan = PlanSchemeRun(scheme, periodCode, market);
    // Only the address is kept, so the market must live until the workers are joined.
    m_market = &market;
    m_scope = std::move(scope);
    // Both arrays get their full size before any worker starts; growing them later would move them
    // under the workers.
    m_verdicts.assign(m_scope.size(), 0);
    m_rankValues.assign(m_scope.size() * m_plan.rankingNumbers.size(), CALC_NODATA);
    m_next.store(0);
    m_done.store(0);
    m_hits.store(0);
    m_stop.store(false);
    if (threads <= 0) threads = CScreenRun::DefaultThreads();
    // No more workers than stocks; an empty scope still gets one, which leaves at once.
    if (static_cast<size_t>(threads) > m_scope.size()) threads = m_scope.empty() ? 1 : static_cast<int>(m_scope.size());
    m_calcs.clear();
    for (int t = 0; t < threads; ++t) m_calcs.push_back(makeCalc());
    // Set before the first thread starts, or a quick worker would count down from 0 and Finished
    // would answer wrongly.
    m_running.store(threads);
    for (int t = 0; t < threads; ++t)
        m_workers.emplace_back(&CSchemeRun::Work, this, m_calcs[static_cast<size_t>(t)].get());
}

void CSchemeRun::Work(ISchemeCalc* calc)
{
    std::vector<float> values;
    const size_t ranks = m_plan.rankingNumbers.size();
    const int count = static_cast<int>(m_scope.size());
    for (;;) {
        // Looked at between stocks, so a stock already begun is completed. Relaxed order is
        // enough, as the flag carries no other data.
        if (m_stop.load(std::memory_order_relaxed)) break;
        // Gives each place to exactly one worker; the last draws run past count and end the loops.
        const int i = m_next.fetch_add(1);
        if (i >= count) break;
        bool hit = false;
        // An exception leaving a thread's function would terminate the program.
        try {
            hit = calc && EvaluateSchemeStock(m_plan, m_scope[static_cast<size_t>(i)], *m_market, *calc, values);
        } catch (...) {
            hit = false;  // out of memory for one stock: it is not selected and has no ranking values
            values.assign(ranks, CALC_NODATA);
        }
        m_verdicts[static_cast<size_t>(i)] = hit ? 1 : 0;
        for (size_t k = 0; k < ranks && k < values.size(); ++k)
            m_rankValues[static_cast<size_t>(i) * ranks + k] = values[k];
        if (hit) m_hits.fetch_add(1);
        m_done.fetch_add(1);
    }
    // Counted down after the worker's last write, so Finished is true only once all the results
    // are stored.
    m_running.fetch_sub(1);
}

void CSchemeRun::Join()
{
    for (std::thread& t : m_workers)
        if (t.joinable()) t.join();
    m_workers.clear();
    // Freed after the joins, because the workers use these engines through raw pointers.
    m_calcs.clear();
}

std::vector<int> CSchemeRun::Result() const
{
    // A stop leaves places never evaluated, so no partial list is given, even if the stop came
    // after the last stock.
    if (m_stop.load()) return {};
    std::vector<int> hits;
    for (size_t i = 0; i < m_verdicts.size(); ++i)
        if (m_verdicts[i]) hits.push_back(m_scope[i]);
    const size_t ranks = m_plan.rankingNumbers.size();
    if (ranks == 0) return hits;
    std::vector<std::vector<SelRankEntry>> lists(ranks);
    std::vector<int> ops, counts;
    for (int number : m_plan.rankingNumbers) {
        const CSelCondition& c = m_plan.conditions[static_cast<size_t>(number)];
        ops.push_back(c.op);
        // The first right operand says how many to take, its fraction cut off; without one the
        // count is 0.
        counts.push_back(c.right.empty() ? 0 : static_cast<int>(SelOperandConstant(c.right[0])));
    }
    for (size_t i = 0; i < m_scope.size(); ++i)
        for (size_t k = 0; k < ranks; ++k) {
            // One row of ranks values for each stock: with 2 ranking conditions, stock 3 and
            // condition 1 lie at 7.
            const float v = m_rankValues[i * ranks + k];
            // Every stock with a value enters the list, not only the hits.
            if (!IsCalcNoData(v)) SelRankInsert(lists[k], v, m_scope[i]);
        }
    // True when at least one condition is not a ranking one.
    const bool nonRanking = m_plan.conditions.size() > ranks;
    return ResolveSelRanking(hits, m_scope, m_plan.any, nonRanking, ops, counts, lists);
}

std::vector<int> CSchemeRun::RunAll(const CSelScheme& scheme, int periodCode, const std::vector<int>& scope,
                                    ISchemeMarket& market, const CalcFactory& makeCalc, int threads)
{
    CSchemeRun run;
    run.Start(scheme, periodCode, scope, market, makeCalc, threads);
    // Blocks until the whole scope is done; Result may not be read earlier.
    run.Join();
    return run.Result();
}
