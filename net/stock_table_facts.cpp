#include <cstring>

#include "core/stock_class.h"
#include "core/stock_table.h"
#include "net/logic/stock_facts.h"

// The stock table gives the decimals byte; the index test needs no table.
StockFacts StockTableFacts(uint8_t market, const char* code)
{
    char text[7];
    std::memcpy(text, code, 6);
    text[6] = '\0';
    StockFacts facts{false, 2, IsIndexCode(text, market) != 0};
    if (const STOCKRECORD* stock = g_StockData ? g_StockData->GetStockByCode(text, market) : nullptr) {
        facts.found = true;
        facts.decimals = stock->hostDecimals;
    }
    return facts;
}
