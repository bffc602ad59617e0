// The screening run's market over the stock table.
#include "analysis/screen_market.h"

#include <algorithm>
#include <cstring>

#include "core/capital_table.h"
#include "core/outside_data.h"
#include "core/stock_table.h"

// Supplies a screening run with bars, tradable capital and a test of whether a stock can be
// screened. Prepare must finish before the workers start, since it fills the sorted keys and the
// matching stock entries that Screenable and FetchBars look up through Find without a lock. Bars
// are fetched anew on each call, while capital and the screenable flag stay as Prepare found them.
CLocalScreenMarket::CLocalScreenMarket(CStockDataMgr& table, COutsideData& data, bool quoteHostOnline)
    : m_table(table), m_data(data), m_online(quoteHostOnline)
{}

void CLocalScreenMarket::Prepare(const std::vector<int>& scope)
{
    if (CCapitalTable* capital = m_table.GetCapitalTable()) capital->LoadGbbq();
    m_keys = scope;
    std::sort(m_keys.begin(), m_keys.end());
    m_keys.erase(std::unique(m_keys.begin(), m_keys.end()), m_keys.end());
    m_stocks.assign(m_keys.size(), PreparedStock());
    for (size_t i = 0; i < m_keys.size(); ++i) {
        STOCKRECORD* s = m_table.GetStockByIndex(m_keys[i]);
        PreparedStock& p = m_stocks[i];
        p.record = s;
        if (!s) continue;
        // A stock whose previous close is zero, or too small to be a price, is left out of the
        // screening.
        p.screenable = m_table.GetPrevClose(s) > 0.0001f;
        // The engine's capital: the base record's tradable shares (float at 49) in lots.
        unsigned char base[kOutsideBaseSize] = {};
        if (ConvertToOutsideRecords(s->code, s->market, 105, s, base, 1, tag_NTime{}, 0) == 1) {
            float shares;
            std::memcpy(&shares, base + 49, 4);
            // For example, 250000 shares give a capital of 2500 lots; a zero or negative figure
            // gives 0, as does a failed conversion.
            p.capital = shares > 0 ? shares / 100.0 : 0;
        }
    }
}

const CLocalScreenMarket::PreparedStock* CLocalScreenMarket::Find(int stock) const
{
    const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), stock);
    if (it == m_keys.end() || *it != stock) return nullptr;
    return &m_stocks[static_cast<size_t>(it - m_keys.begin())];
}

bool CLocalScreenMarket::Screenable(int stock)
{
    const PreparedStock* p = Find(stock);
    return p && p->record && p->screenable;
}

int CLocalScreenMarket::FetchBars(int stock, int periodCode, bool adjust, bool mergedTrend, std::vector<CALCBAR>& bars,
                                  double* capital)
{
    thread_local std::vector<BARRECORD> work;
    const PreparedStock* p = Find(stock);
    // Set before the record check, so a caller that asks for the capital gets a defined value, 0
    // for a stock outside the scope, even when no bars follow.
    if (capital) *capital = p ? p->capital : 0;
    if (!p || !p->record) {
        bars.clear();
        return 0;
    }
    return m_data.FetchCalcBars(static_cast<STOCKRECORD*>(p->record), periodCode, adjust, mergedTrend ? 100u : 0u,
                                m_online, work, bars);
}
