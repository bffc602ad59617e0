#include "core/market_session.h"

#include "core/base_data.h"
#include "core/caches.h"
#include "core/categories.h"

CMarketSession::CMarketSession(IShellHost& shell)
    : m_previousState(AttachLiveState(&m_state)), m_shell(shell), m_previousShell(AttachShellHost(&shell)),
      m_capital(std::make_unique<CCapitalTable>()), m_stocks(std::make_unique<CStockDataMgr>()),
      m_previousStockData(g_StockData)
{
    m_stocks->SetCapitalTable(m_capital.get());
    g_StockData = m_stocks.get();
}

CMarketSession::~CMarketSession()
{
    // The stock table writes its files back and frees the extended tables while the shell can still
    // hear about a failure; the capital table it forwarded to goes after it.
    g_StockData = m_previousStockData;
    m_stocks.reset();
    m_capital.reset();
    AttachShellHost(m_previousShell);
    AttachLiveState(m_previousState);
}

MarketLoad CMarketSession::Load(bool offline)
{
    MarketLoad load;
    CStockDataMgr& stocks = *m_stocks;
    const StockLoadResult tables = stocks.LoadStockTables(offline);
    UserMessage said = tables.Message();
    if (!said.Empty()) load.messages.push_back(said);
    if (!tables) return load;
    said = LoadBaseDbf(stocks).Message();
    if (!said.Empty()) load.messages.push_back(said);
    LoadSystemBlocks(stocks);
    ClearExtraBlocks();
    m_capital->LoadGbbq();
    if (offline) LoadRxxmConfig();
    LoadStockMarks(stocks);
    load.loaded = true;
    return load;
}
