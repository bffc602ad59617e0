// Process-wide state that the application shell owns and the market-data core reads or sets.
// The shell fills these at start-up and login; the core only reads them, except where noted.
#pragma once

#include <cstdint>

extern bool OfflineMode;        // the client runs without a host
extern bool ExtMarketSwitch;    // the extended markets are on
extern bool QuoteHostOnline;    // the quote connection is logged in
extern bool MainFrameAlive;     // set while the main frame exists

extern int TodayDate;           // yyyymmdd, from the host's clock at login
extern int DataDate;            // yyyymmdd from the stock file header; -1 before any load (set by the stock table)
extern bool ClosedDayFlag;      // today differs from the data date (set by the stock table at load)
extern bool DownloadedTodayFlag;  // the after-hours download fetched today's data

// Folders, each ending with a backslash.
extern char HomeFolder[260];
extern char UserFolder[260];
extern char DataFolder[260];

// Capability flags of the server-information answer at login.
enum HostCapability : uint32_t {
    HOSTCAP_SME_BOARD = 0x2,    // the "002" codes of Shenzhen form their own type
    HOSTCAP_FUND_LISTS = 0x4,   // type 19 keeps its own slot in the type-filtered lists
    HOSTCAP_FUND_TESTS = 0x8,   // the fund and ETF tests are on
};
extern uint32_t HostCapabilities;
extern bool ExtQuoteGrant;          // the extended-quote grant of the server-information answer
extern bool MarketRightFlags[2];    // [0] the right of market 1, [1] the right of market 0

// Big-order thresholds of "user.ini": a volume in lots and an amount in units of 10,000.
extern int BigOrderVolume;
extern float BigOrderAmount;

// The price-alert list kept by the main frame: 24-byte records, code at +0, market byte at +7.
#pragma pack(push, 1)
struct PriceAlertRecord {
    char code[7];
    uint8_t market;
    uint8_t rest[16];
};
#pragma pack(pop)
static_assert(sizeof(PriceAlertRecord) == 24, "PriceAlertRecord is 24 bytes");
extern const PriceAlertRecord* PriceAlertList;
extern int PriceAlertCount;

// Session of the after-hours download: it has run at least once since start-up.
extern bool DownloadRanThisSession;
