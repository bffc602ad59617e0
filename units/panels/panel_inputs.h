// What the panels ask of the market-data core for their figures: the core's rules of a stock (limit
// prices, average price, ETF and warrant figures), the six market index quotes and the market totals
// over the stock table.
#pragma once

#include "core/records.h"
#include "units/panels/logic/panel_figures.h"

class CStockDataMgr;

namespace units::panels {

// The capital and value sums of the stocks of a market selector (0 Shenzhen, 1 Shanghai, other both)
// over the stock table, B shares at the given rates (user.ini [RATE]).
MarketTotals CalcMarketTotals(CStockDataMgr& stocks, int selector, float hongKongRate, float dollarRate);

// The Shanghai ETF rule: when the code equals a market-1 row of the ETF table, that row's value code.
const char* ShanghaiEtfValueCode(const STOCKRECORD& stock);

// Fills the inputs of ComputeStockFigures that the core decides for the stock and its quote.
void FillCoreInputs(CStockDataMgr& stocks, const STOCKRECORD& stock, const QUOTERECORD& quote, FigureInputs* in);

// Reads the six market index quotes by code into out[MI_COUNT].
void ReadMarketQuotes(CStockDataMgr& stocks, QUOTERECORD* out);

}  // namespace units::panels
