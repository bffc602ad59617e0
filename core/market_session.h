// The market data of one run of the client, owned in one place: the state of the run (folders, dates,
// grants, the user.ini settings the core reads and the user blocks), the shell it reports to, the
// capital table and the stock table with everything that hangs on it. Built in one order and torn down in
// the reverse order; while it lives, g_StockData names its stock table, LiveState() its state and Shell()
// its shell. Building it is cheap and reads no file: the application builds it first, fills its state
// from the settings and loads the market data later (Load).
//
// Load order (Load): the stock tables of both markets, the base data of "base.dbf", the system blocks
// of "block.dat" and the emptied second block table, the capital changes with the relation groups,
// the host's information list of "RXXM.CFG" (offline only), the stock marks of "mark.dat".
#pragma once

#include <memory>
#include <vector>

#include "core/logic/app_state.h"
#include "core/capital_table.h"
#include "core/shell_host.h"
#include "core/stock_table.h"
#include "core/user_message.h"

// The outcome of CMarketSession::Load. It compares with 1 (loaded) and 0 (refused).
struct MarketLoad {
    bool loaded = false;
    // What the shell tells the user, in the order the steps met it: the refusal of the stock files or
    // the count of corrected market bytes, then a base table that did not open.
    std::vector<UserMessage> messages;

    explicit operator bool() const { return loaded; }
    friend bool operator==(const MarketLoad& r, int loaded) { return (r.loaded ? 1 : 0) == loaded; }
    friend bool operator==(int loaded, const MarketLoad& r) { return r == loaded; }
    friend bool operator!=(const MarketLoad& r, int loaded) { return !(r == loaded); }
    friend bool operator!=(int loaded, const MarketLoad& r) { return !(r == loaded); }
};

class CMarketSession {
public:
    explicit CMarketSession(IShellHost& shell);
    ~CMarketSession();
    CMarketSession(const CMarketSession&) = delete;
    CMarketSession& operator=(const CMarketSession&) = delete;

    // Loads in the order above and says why it stopped; it shows nothing, its caller tells the user.
    // Refused when the stock tables could not be read.
    MarketLoad Load(bool offline);

    IShellHost& Shell() const { return m_shell; }
    // The state of the run, filled by the application from the settings before Load.
    AppState& State() { return m_state; }
    const AppState& State() const { return m_state; }
    CStockDataMgr& StockData() { return *m_stocks; }
    CCapitalTable& Capital() { return *m_capital; }

private:
    // First member: the tables below read it while they are built and torn down.
    AppState m_state;
    AppState* m_previousState;
    IShellHost& m_shell;
    IShellHost* m_previousShell;
    std::unique_ptr<CCapitalTable> m_capital;
    std::unique_ptr<CStockDataMgr> m_stocks;
    CStockDataMgr* m_previousStockData;
};
