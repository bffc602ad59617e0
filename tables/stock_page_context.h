// The market as custom pages see it through the loaded stock table: the "$" names, the stocks of the two
// exchanges by code, and no raw values (the quote grid adds the values of its standard columns).
#pragma once

#include <string>

#include "tables/logic/custom_page.h"

class CStockDataMgr;

class CStockTablePageContext : public ICustomPageContext {
public:
    explicit CStockTablePageContext(CStockDataMgr& stocks) : m_stocks(stocks) {}
    int LookupColumnName(const std::string& name, std::string& title) const override;
    int FindStock(const std::string& code, int& market) const override;
    int StockIndex(int market, const std::string& code) const override;
    bool RawValue(int columnId, int stockIndex, double& value) const override;

protected:
    CStockDataMgr& m_stocks;
};
