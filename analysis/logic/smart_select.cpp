// Smart selection's engine (see smart_select.h).
#include "analysis/logic/smart_select.h"

#include <algorithm>
#include <cstring>

#include "analysis/logic/kline_pattern.h"
#include "base/date_time.h"

namespace {

// Computes a candlestick pattern, trait bits and buy-signal bits for the listed stocks on worker
// threads and turns them into cache bytes. Calls go in order: SetStocks sizes the slots,
// ApplyCache fills the leading ones, Start hands the rest to the pool, Join copies the results
// into the slots, CacheBytes reads them. During a run a worker writes its item of m_results and
// not the slot vectors; slot = m_known + item links the two numberings. A listing date that is
// missing, invalid or not before the data date counts as 0 days.
int SmartDaysListed(const STOCKRECORD& stock, int dataDate)
{
    if (stock.SSDATE <= 0) return 0;
    const int days = GetDayDiff(stock.SSDATE, dataDate);
    return days == INVALID_DAY_DIFF || days <= 0 ? 0 : days;
}

}  // namespace

SmartCacheRecord ComputeSmartStock(const SmartSelectPlan& plan, int stock, ISchemeMarket& market, ISchemeCalc& calc,
                                   std::vector<BARRECORD>& bars, std::vector<CALCBAR>& calcBars)
{
    SmartCacheRecord out;
    out.flags = kSmartSkipped;
    SelFigureInput figures;
    STOCKRECORD record{};
    QUOTERECORD quote{};
    if (!market.StockOf(stock, figures, record, quote)) return out;
    const double previous =
        quote.prevClose > 0 ? static_cast<double>(quote.prevClose) : static_cast<double>(record.prevClose);
    // Written as a negated test so that a NaN close is refused too; out still holds the skipped
    // values here.
    if (!(previous >= 0.0001)) return out;

    const int read = market.DailyBars(stock, kSmartBars, bars);  // before the size: it fills the vector
    const int n = std::min(read, static_cast<int>(bars.size()));
    if (n >= kSmartPatternBars) {
        int found = 0;
        if (MatchAllKLinePatterns(bars.data(), n, n - 1, &found, 1, calc, kSmartKLineEngine) > 0)
            out.pattern = static_cast<int16_t>(found);
    }
    uint32_t flags = SmartTraitFlags(record, SmartDaysListed(record, plan.dataDate), plan.tuning);
    if (n >= kSmartSignalBars) {
        calcBars.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) calcBars[static_cast<size_t>(i)] = DayCalcBar(bars[static_cast<size_t>(i)]);
        // Signals are read only if the calculator took all n bars, as line[n - 1] must belong to
        // the newest one.
        if (calc.Input(calcBars.data(), n) == n) {
            for (int k = 0; k < kSmartBuyFormulas; ++k) {
                if (plan.buyFormulas[k] < 0) continue;
                const float* line = calc.Line(1, plan.buyFormulas[k], 0, 4);
                // Bit k follows the order of plan.buyFormulas: k = 4 sets 0x100 << 4 = 0x1000.
                if (line && SmartBuySignal(line[n - 1])) flags |= kSmartFirstBuySignal << k;
            }
        }
    }
    // The highest bit is 0x2000, so a computed word can't equal kSmartSkipped (-1).
    out.flags = static_cast<int32_t>(flags);
    const size_t codeLength = strnlen(record.code, sizeof record.code);
    std::memcpy(out.code, record.code, std::min<size_t>(codeLength, 6));
    return out;
}

CSmartSelect::~CSmartSelect()
{
    // Workers use this object's members, so they must have ended before the members are destroyed.
    Stop();
    m_pool.Join();
}

void CSmartSelect::SetStocks(std::vector<int> stocks)
{
    if (stocks.size() > static_cast<size_t>(kSmartMaxStocks)) stocks.resize(kSmartMaxStocks);
    m_stocks = std::move(stocks);
    // Slots start as skipped, so one that is not computed satisfies no trait.
    m_flags.assign(m_stocks.size(), kSmartSkipped);
    m_patterns.assign(m_stocks.size(), 0);
    m_codes.assign(m_stocks.size(), std::string());
    m_known = 0;
    m_computeCount = 0;
    m_cachedCodes.clear();
}

int CSmartSelect::ApplyCache(const std::vector<SmartCacheRecord>& records)
{
    const size_t n = std::min(records.size(), m_stocks.size());
    m_cachedCodes.clear();
    for (size_t i = 0; i < n; ++i) {
        m_flags[i] = records[i].flags;
        m_patterns[i] = records[i].pattern;
        m_codes[i] = std::string(records[i].code, strnlen(records[i].code, 6));
        if (!m_codes[i].empty()) m_cachedCodes.push_back(m_codes[i]);
    }
    // Work looks codes up with binary_search, which needs them sorted.
    std::sort(m_cachedCodes.begin(), m_cachedCodes.end());
    m_known = static_cast<int>(n);
    return m_known;
}

void CSmartSelect::Start(const SmartSelectPlan& plan, ISchemeMarket& market, const CalcFactory& makeCalc, int threads)
{
    // A former run must end before the buffers its workers use are replaced.
    m_pool.Join();
    m_plan = plan;
    // Only the address is kept, so market must outlive the run.
    m_market = &market;
    // With 5,000 stocks and 4,800 known, 200 items remain and item 0 is slot 4,800.
    m_computeCount = Count() - m_known;
    // Sized before the pool starts: workers fill separate elements without a lock, and a resize
    // during the run would move them.
    m_results.assign(static_cast<size_t>(m_computeCount), SmartCacheRecord());
    const int workers = CStockWorkers::WorkersFor(m_computeCount, threads);
    m_calcs.clear();
    for (int t = 0; t < workers; ++t) m_calcs.push_back(makeCalc());
    m_bars.assign(static_cast<size_t>(workers), std::vector<BARRECORD>());
    m_calcBars.assign(static_cast<size_t>(workers), std::vector<CALCBAR>());
    m_pool.Start(m_computeCount, workers, [this](int worker, int item) { Work(worker, item); });
}

void CSmartSelect::Work(int worker, int item)
{
    SmartCacheRecord& out = m_results[static_cast<size_t>(item)];
    // The early exits below leave this skipped record in place, so a code already cached gives a
    // slot with no traits, pattern 0 and an empty code.
    out = SmartCacheRecord();
    out.flags = kSmartSkipped;
    ISchemeCalc* calc = m_calcs[static_cast<size_t>(worker)].get();
    if (!calc) return;
    try {
        SmartCacheRecord r =
            ComputeSmartStock(m_plan, m_stocks[static_cast<size_t>(m_known + item)], *m_market, *calc,
                              m_bars[static_cast<size_t>(worker)], m_calcBars[static_cast<size_t>(worker)]);
        // A stock already in the cache under another slot is not computed twice.
        if (r.code[0] && std::binary_search(m_cachedCodes.begin(), m_cachedCodes.end(), std::string(r.code))) return;
        out = r;
    } catch (...) {
        out.flags = kSmartSkipped;  // out of memory for one stock: it is skipped
    }
}

void CSmartSelect::Join()
{
    m_pool.Join();
    m_calcs.clear();
    const int done = m_pool.Stopped() ? m_pool.Taken() : m_computeCount;
    // A second Join finds m_results empty and copies nothing.
    for (int i = 0; i < done && i < static_cast<int>(m_results.size()); ++i) {
        const SmartCacheRecord& r = m_results[static_cast<size_t>(i)];
        const size_t slot = static_cast<size_t>(m_known + i);
        m_flags[slot] = r.flags;
        m_patterns[slot] = r.pattern;
        m_codes[slot] = std::string(r.code, strnlen(r.code, 6));
    }
    // The four vectors are cut together to stay parallel, and CacheBytes then writes no slot
    // beyond the stocks done.
    if (m_pool.Stopped()) {
        const size_t count = static_cast<size_t>(m_known + done);
        m_stocks.resize(count);
        m_flags.resize(count);
        m_patterns.resize(count);
        m_codes.resize(count);
    }
    m_results.clear();
}

std::vector<uint8_t> CSmartSelect::CacheBytes(int64_t now, int dataDate) const
{
    std::vector<uint8_t> out;
    // Join leaves m_known as it was before the run: 4,800 known of 5,000 give 200 records of 12
    // bytes, 2,400 bytes without a header.
    if (m_known == 0) out = SmartCacheHeader(now, dataDate);
    for (int slot = m_known; slot < Count(); ++slot) {
        SmartCacheRecord r;
        const std::string& code = m_codes[static_cast<size_t>(slot)];
        std::memcpy(r.code, code.data(), std::min<size_t>(code.size(), 6));
        r.flags = m_flags[static_cast<size_t>(slot)];
        r.pattern = m_patterns[static_cast<size_t>(slot)];
        AppendSmartCacheRecord(out, r);
    }
    return out;
}
