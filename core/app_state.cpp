#include "core/app_state.h"

#include "core/blocks.h"
#include "core/caches.h"
#include "core/capital_table.h"
#include "core/market_session.h"

// Every name binds to a member of the session's state at constant initialisation, before any
// dynamic initialiser of another file could read it.

// The run's state lives here, beside the names that refer into it, so every unit that uses the
// names (the native build's too) finds it.
AppState CMarketSession::s_state;

AppState& LiveState() { return CMarketSession::s_state; }

bool& OfflineMode = CMarketSession::s_state.offlineMode;
bool& ExtMarketSwitch = CMarketSession::s_state.extMarketSwitch;
bool& QuoteHostOnline = CMarketSession::s_state.quoteHostOnline;
bool& MainFrameAlive = CMarketSession::s_state.mainFrameAlive;

int& TodayDate = CMarketSession::s_state.todayDate;
int& DataDate = CMarketSession::s_state.dataDate;
bool& ClosedDayFlag = CMarketSession::s_state.closedDayFlag;
bool& DownloadedTodayFlag = CMarketSession::s_state.downloadedTodayFlag;

char (&HomeFolder)[260] = CMarketSession::s_state.homeFolder;
char (&UserFolder)[260] = CMarketSession::s_state.userFolder;
char (&DataFolder)[260] = CMarketSession::s_state.dataFolder;

uint32_t& HostCapabilities = CMarketSession::s_state.hostCapabilities;
bool& ExtQuoteGrant = CMarketSession::s_state.extQuoteGrant;
bool (&MarketRightFlags)[2] = CMarketSession::s_state.marketRightFlags;

int& BigOrderVolume = CMarketSession::s_state.bigOrderVolume;
float& BigOrderAmount = CMarketSession::s_state.bigOrderAmount;

const PriceAlertRecord*& PriceAlertList = CMarketSession::s_state.priceAlertList;
int& PriceAlertCount = CMarketSession::s_state.priceAlertCount;

bool& DownloadRanThisSession = CMarketSession::s_state.downloadRanThisSession;

int& NetCondition = CMarketSession::s_state.netCondition;
bool& DayWriteDisk = CMarketSession::s_state.dayWriteDisk;
int& MultiDayUnits = CMarketSession::s_state.multiDayUnits;
int& MultiMinuteUnits = CMarketSession::s_state.multiMinuteUnits;

CapitalSettings& g_CapitalSettings = CMarketSession::s_state.capital;

std::vector<BlockCfgRecord>& BlockCfg = CMarketSession::s_state.blockCfg;
bool& AddBlockPrompt = CMarketSession::s_state.addBlockPrompt;
bool& BlocksChangedFlag = CMarketSession::s_state.blocksChangedFlag;
std::vector<std::string>& SelfSelectKeys = CMarketSession::s_state.selfSelectKeys;
