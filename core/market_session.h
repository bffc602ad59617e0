// The market data of one run of the client, owned in one place: the shell it reports to, the capital
// table and the stock table with everything that hangs on it. Built in one order and torn down in
// the reverse order; while it lives, g_StockData names its stock table and Shell() its shell.
//
// Load order (Load): the stock tables of both markets, the base data of "base.dbf", the system blocks
// of "block.dat" and the emptied second block table, the capital changes with the relation groups,
// the host's information list of "RXXM.CFG" (offline only), the stock marks of "mark.dat".
#pragma once

#include <memory>

#include "core/capital_table.h"
#include "core/shell_host.h"
#include "core/stock_table.h"

class CMarketSession {
public:
    explicit CMarketSession(IShellHost& shell);
    ~CMarketSession();
    CMarketSession(const CMarketSession&) = delete;
    CMarketSession& operator=(const CMarketSession&) = delete;

    // 1 loaded; 0 when the stock tables could not be read (the user was told through the shell).
    int Load(bool offline);

    IShellHost& Shell() const { return m_shell; }
    CStockDataMgr& StockData() { return *m_stocks; }
    CCapitalTable& Capital() { return *m_capital; }

private:
    IShellHost& m_shell;
    IShellHost* m_previousShell;
    std::unique_ptr<CCapitalTable> m_capital;
    std::unique_ptr<CStockDataMgr> m_stocks;
    CStockDataMgr* m_previousStockData;
};
