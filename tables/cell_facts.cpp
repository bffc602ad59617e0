/*
 * Answers questions about one stock by passing them to the core functions, turning integer answers
 * into bool where needed. Only the trading minutes need a choice here, and only they use the
 * session object, which is held by reference and must outlive this one.
 */
#include "tables/cell_facts.h"

#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/ext_market.h"
#include "core/market_session.h"
#include "core/prices.h"
#include "core/sessions.h"
#include "core/stock_class.h"
#include "core/stock_table.h"

bool CStockTableCellFacts::IsIndex(const STOCKRECORD& stock) const { return IsIndexStock(&stock) != 0; }

bool CStockTableCellFacts::IsSelfSelected(const STOCKRECORD& stock) const { return IsSelfSelectStock(&stock); }

bool CStockTableCellFacts::IsBigOrder(double volume, const STOCKRECORD& stock) const
{
    return IsBigOrderVolume(volume, &stock) != 0;
}

float CStockTableCellFacts::AveragePrice(const STOCKRECORD& stock, const QUOTERECORD& quote) const
{
    return GetStockAvgPrice(&stock, &quote);
}

int CStockTableCellFacts::TradeMinutesNow(const STOCKRECORD& stock, const DSQUOTEEXT* ext) const
{
    // Markets up to 1 take their hours from a session table; the others look up a record by the
    // stock's own session number.
    if (stock.market <= 1) {
        SessionTable table;
        GetSessionTable(stock.market, &table);
        return GetTradeMinutesNow(table);
    }
    const SESSIONRECORD* record = GetMarketSession(m_session.StockData(), stock.session);
    if (!record) return 0;
    // Without `ext` there is no date to compare, so the flag stays 0.
    const bool otherDay = ext && ext->quoteDate != m_session.State().todayDate;
    return GetStockTradeMinutesNow(record, otherDay ? 1 : 0);
}
