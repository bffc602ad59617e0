#include "core/app_state.h"

bool OfflineMode = false;
bool ExtMarketSwitch = false;
bool QuoteHostOnline = false;
bool MainFrameAlive = false;

int TodayDate = 0;
int DataDate = -1;
bool ClosedDayFlag = false;
bool DownloadedTodayFlag = false;

char HomeFolder[260] = "";
char UserFolder[260] = "";
char DataFolder[260] = "";

uint32_t HostCapabilities = 0;
bool ExtQuoteGrant = false;
bool MarketRightFlags[2] = {false, false};

int BigOrderVolume = 500;
float BigOrderAmount = 100.0f;

const PriceAlertRecord* PriceAlertList = nullptr;
int PriceAlertCount = 0;

bool DownloadRanThisSession = false;
