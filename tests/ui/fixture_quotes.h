// Quotes of the tests' and demos' own choosing put into a loaded stock table.
#pragma once

#include "core/stock_table.h"

// Replaces the quote of the stock `code` of `market` (0 or 1); false when the table has no such stock.
inline bool SetQuoteByCode(CStockDataMgr& table, const char* code, int market, const QUOTERECORD& quote)
{
    uint16_t index = table.GetStockIndex(code, market);
    if (index == 0xFFFF) return false;
    table.SetStockQuote(market, market == 1 ? index - table.GetStockCount(0) : index, &quote);
    return true;
}
