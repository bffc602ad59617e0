/*
 * Answers the lookups of custom pages from the loaded stock table, turning its null records and
 * NO_STOCK into the -1 that page code tests for.
 */
#include "tables/stock_page_context.h"

#include "core/stock_table.h"
#include "tables/logic/grid_columns.h"

int CStockTablePageContext::LookupColumnName(const std::string& name, std::string& title) const
{
    return ::LookupColumnName(name.c_str(), &title);
}

int CStockTablePageContext::FindStock(const std::string& code, int& market) const
{
    STOCKRECORD* record = m_stocks.FindStockRecord(code.c_str());
    if (!record) return -1;
    // The caller's market is written only when the code was found.
    market = record->market;
    return StockIndex(market, record->code);
}

int CStockTablePageContext::StockIndex(int market, const std::string& code) const
{
    if (market != 0 && market != 1) return -1;
    const uint16_t index = m_stocks.GetStockIndex(code.c_str(), market);
    return index == NO_STOCK ? -1 : index;
}

bool CStockTablePageContext::RawValue(int, int, double&) const { return false; }
