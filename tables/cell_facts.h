// The facts CellValue asks about a stock, answered from the loaded market data: index stocks, the
// self-selected list, big orders, the average price and the trading minutes elapsed.
#pragma once

#include "tables/logic/grid_columns.h"

class CMarketSession;

class CStockTableCellFacts final : public ICellFacts {
public:
    explicit CStockTableCellFacts(CMarketSession& session) : m_session(session) {}
    bool IsIndex(const STOCKRECORD& stock) const override;
    bool IsSelfSelected(const STOCKRECORD& stock) const override;
    bool IsBigOrder(double volume, const STOCKRECORD& stock) const override;
    float AveragePrice(const STOCKRECORD& stock, const QUOTERECORD& quote) const override;
    int TradeMinutesNow(const STOCKRECORD& stock, const DSQUOTEEXT* ext) const override;

private:
    CMarketSession& m_session;
};
