// The scheme run's market over the stock table.
#include "analysis/scheme_market.h"

#include <algorithm>
#include <cstring>

#include "analysis/logic/screen_run.h"
#include "core/capital_table.h"
#include "core/outside_data.h"
#include "core/stock_class.h"
#include "core/stock_table.h"

// Supplies a scheme run with stock records, quotes, bars and formula lines. Prepare has to run
// first: it builds a sorted key list and a parallel array of prepared stocks, which StockOf,
// RangeBars and DailyBars then only read through Find. CalendarBars goes to the stock table
// directly and needs no prepared stock. CWorkerSchemeCalc evaluates formulas on the bars last
// given to Input and keeps a second engine worker for TurnLine.
CLocalSchemeMarket::CLocalSchemeMarket(CStockDataMgr& table, COutsideData& data, bool quoteHostOnline)
    : m_table(table), m_data(data), m_online(quoteHostOnline)
{}

void CLocalSchemeMarket::Prepare(const std::vector<int>& scope)
{
    if (CCapitalTable* capital = m_table.GetCapitalTable()) capital->LoadGbbq();
    m_keys = scope;
    std::sort(m_keys.begin(), m_keys.end());
    // Find's binary search needs sorted keys, and duplicates would only prepare a stock twice: a
    // scope of {7, 3, 7} becomes {3, 7}, with stock 7 at position 1 in both arrays.
    m_keys.erase(std::unique(m_keys.begin(), m_keys.end()), m_keys.end());
    m_stocks.assign(m_keys.size(), PreparedSchemeStock());
    for (size_t i = 0; i < m_keys.size(); ++i) {
        PreparedSchemeStock& p = m_stocks[i];
        p.record = m_table.GetStockByIndex(m_keys[i]);
        // An index without a record keeps its empty slot, so that keys and stocks stay aligned;
        // the readers check for the null record.
        if (!p.record) continue;
        m_table.GetStockQuote(p.record, &p.quote);
        p.isIndex = IsIndexStock(p.record) != 0;
    }
}

const CLocalSchemeMarket::PreparedSchemeStock* CLocalSchemeMarket::Find(int stock) const
{
    const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), stock);
    // lower_bound gives the first key not below the stock: with keys {3, 7}, a search for 5 lands
    // on 7 and is turned down here.
    if (it == m_keys.end() || *it != stock) return nullptr;
    return &m_stocks[static_cast<size_t>(it - m_keys.begin())];
}

bool CLocalSchemeMarket::StockOf(int stock, SelFigureInput& figures, STOCKRECORD& record, QUOTERECORD& quote)
{
    const PreparedSchemeStock* p = Find(stock);
    if (!p || !p->record) return false;
    record = *p->record;
    quote = p->quote;
    figures.isIndex = p->isIndex;
    return true;
}

int CLocalSchemeMarket::RangeBars(int stock, int periodCode, int startDate, int endDate, std::vector<CALCBAR>& bars)
{
    // One scratch buffer per thread, so concurrent workers don't share it and its memory is reused
    // from stock to stock.
    thread_local std::vector<BARRECORD> work;
    bars.clear();
    const PreparedSchemeStock* p = Find(stock);
    if (!p || !p->record) return 0;
    std::vector<CALCBAR> all;
    const int n = m_data.FetchCalcBars(p->record, periodCode, true, 0, m_online, work, all);
    for (int i = 0; i < n && i < static_cast<int>(all.size()); ++i) {
        const int date = ScreenBarDate(all[static_cast<size_t>(i)]);
        // Both ends of the window count: for 20240102 to 20240105, a bar dated on either day is
        // kept.
        if (date >= startDate && date <= endDate) bars.push_back(all[static_cast<size_t>(i)]);
    }
    return static_cast<int>(bars.size());
}

int CLocalSchemeMarket::DailyBars(int stock, int count, std::vector<BARRECORD>& bars)
{
    bars.clear();
    const PreparedSchemeStock* p = Find(stock);
    if (!p || !p->record || count <= 0) return 0;
    // Only the newest bars are read from the file's tail: adjusted forward they are the whole series' newest.
    m_table.StockBars(p->record, BarQuery().Adjusted(BarAdjust::Forward, m_online).Last(count), bars);
    // Rebuilds each bar from a zeroed record with only these seven fields, so whatever else
    // BARRECORD holds reaches the caller as zero.
    for (BARRECORD& b : bars) {
        BARRECORD day{};
        day.date = b.date;
        day.open = b.open;
        day.high = b.high;
        day.low = b.low;
        day.close = b.close;
        day.amount = b.amount;
        day.volume = b.volume;
        b = day;
    }
    return static_cast<int>(bars.size());
}

int CLocalSchemeMarket::CalendarBars(int periodCode, std::vector<CALCBAR>& bars)
{
    std::vector<BARRECORD> work;
    bars.clear();
    STOCKRECORD* index = m_table.GetStockByCode("999999", 1);
    // Without this index record there is no calendar, and the caller gets 0 with bars left empty.
    if (!index) return 0;
    return m_data.FetchCalcBars(index, periodCode, true, 0, m_online, work, bars);
}

CWorkerSchemeCalc::CWorkerSchemeCalc(CalcInterface& calc)
    : m_calc(calc), m_worker(calc), m_turnWorker(calc), m_turnFormula(calc.GetIndexNo(0, "ZXNH"))
{}

// Calculates on the bars of the last Input call, so Input must come first for each stock. An
// unknown formula gives nullptr.
const float* CWorkerSchemeCalc::Line(int kind, int index, int line, int periodCode)
{
    const tag_INDEXINFO* r = m_calc.GetIndexInfo(static_cast<uint8_t>(kind), index);
    if (!r) return nullptr;
    float params[CALC_MAX_PARAMS] = {};
    const int count = std::min<int>(r->paramCount, CALC_MAX_PARAMS);
    for (int p = 0; p < count; ++p) {
        float v;
        // Each parameter has one value per period; a code outside 0 to CALC_PERIOD_COUNT - 1, such
        // as -1, takes slot 4.
        std::memcpy(&v, &r->params[p].value[periodCode >= 0 && periodCode < CALC_PERIOD_COUNT ? periodCode : 4], 4);
        params[p] = v;
    }
    return m_worker.Calc(static_cast<uint8_t>(kind), index, params, count, line);
}

const float* CWorkerSchemeCalc::TurnLine(const CALCBAR* bars, int count)
{
    // A negative index means the formula was not found; an input the engine did not take in full
    // also ends in nullptr, not in a line over fewer bars.
    if (m_turnFormula < 0 || m_turnWorker.InputData(bars, count, 0) != count) return nullptr;
    return m_turnWorker.Calc(0, m_turnFormula, nullptr, 0, 0);
}
