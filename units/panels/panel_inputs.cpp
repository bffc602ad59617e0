/*
 * Collects the figures the panels need from the stock table, the ETF table and the quotes.
 * CalcMarketTotals sums over the stocks its selector admits, FillCoreInputs derives one stock's
 * limits, average, ETF and warrant inputs, and ReadMarketQuotes reads the index quotes. The ETF,
 * warrant and index outputs are preset before their lookups, so nothing from an earlier call
 * lingers in them.
 */
#include "units/panels/panel_inputs.h"

#include <cstring>

#include "core/prices.h"
#include "core/stock_class.h"
#include "core/stock_table.h"

namespace units::panels {

MarketTotals CalcMarketTotals(CStockDataMgr& stocks, int selector, float hongKongRate, float dollarRate)
{
    TotalsSums sums;
    const int count = stocks.GetStockCount(10);
    for (int i = 0; i < count; ++i) {
        STOCKRECORD* s = stocks.GetStockByIndex(i);
        if (s == nullptr) continue;
        const int type = GetStockType(s->market, s->code);
        if (!CountsInMarketTotals(selector, s->market, type)) continue;
        // Zeroed anew for each stock, so the previous stock's figures cannot be added again under
        // this one.
        QUOTERECORD q = {};
        stocks.GetStockQuote(s, &q);
        AddToMarketTotals(sums, type, *s, q, hongKongRate, dollarRate);
    }
    return sums.Totals();
}

const char* ShanghaiEtfValueCode(const STOCKRECORD& stock)
{
    if (stock.market != 1) return nullptr;
    int count = 0;
    const EtfTableEntry* table = GetEtfTable(&count);
    for (int k = 0; table != nullptr && k < count; ++k)
        if (table[k].market == 1 && std::strcmp(table[k].code, stock.code) == 0) return table[k].valueCode;
    return nullptr;
}

void FillCoreInputs(CStockDataMgr& stocks, const STOCKRECORD& stock, const QUOTERECORD& quote, FigureInputs* in)
{
    in->average = GetStockAvgPrice(&stock, &quote);
    in->limitUp = GetLimitPrice(&stock, quote.prevClose, 1);
    in->limitDown = GetLimitPrice(&stock, quote.prevClose, 0);
    // -1 stands for neither kind of ETF; the branches below set 0 or 1, and only the second fills
    // the previous IOPV, which otherwise stays 0.
    in->etfMarket = -1;
    in->shanghaiEtfPrevIopv = 0;
    if (stock.market == 0 && IsEtfStock(&stock)) {
        in->etfMarket = 0;
    } else if (const char* valueCode = ShanghaiEtfValueCode(stock)) {
        in->etfMarket = 1;
        QUOTERECORD value = {};
        if (stocks.GetStockQuoteByCode(&value, valueCode, -1)) in->shanghaiEtfPrevIopv = value.prevClose;
    }
    const int type = GetStockType(stock.market, stock.code);
    in->warrant = type == ST_SZ_WARRANT || type == ST_SH_WARRANT;
    in->warrantFigures[0] = in->warrantFigures[1] = in->warrantFigures[2] = 0;
    if (in->warrant)
        CalcWarrantIndicators(&stock, &quote, &in->warrantFigures[0], &in->warrantFigures[1], &in->warrantFigures[2]);
}

void ReadMarketQuotes(CStockDataMgr& stocks, QUOTERECORD* out)
{
    for (int k = 0; k < MI_COUNT; ++k) {
        out[k] = QUOTERECORD{};
        stocks.GetStockQuoteByCode(&out[k], kMarketIndexCodes[k], -1);
    }
}

}  // namespace units::panels
