// The state of one run that the application shell fills and the market-data core reads: today and
// the data date, the folders, the host's grants, the user.ini settings the core uses and the user
// blocks. It is one object, AppState, owned by the market session (CMarketSession::State()); code that
// holds no session reads the live session's through LiveState(). The shell fills it at start-up and
// login; the core only reads it, except where noted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The price-alert list kept by the main frame: 24-byte records, code at +0, market byte at +7.
#pragma pack(push, 1)
struct PriceAlertRecord {
    char code[7];
    uint8_t market;
    uint8_t rest[16];
};

// One user block of "Block.cfg".
struct BlockCfgRecord {
    int32_t reserved;   // 0 for every block
    char name[10];      // +4 display name, NUL-terminated
    char shortName[5];  // +14 file name of the block, NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(PriceAlertRecord) == 24, "PriceAlertRecord is 24 bytes");
static_assert(sizeof(BlockCfgRecord) == 19, "BlockCfgRecord is 19 bytes");

// Settings of "user.ini" that the capital changes read; the application fills them at start-up.
struct CapitalSettings {
    int adjustType = 0;         // 3: adjust relative to the fixed date
    int fixedDate = 0;          // yyyymmdd
    bool adjustVolume = false;  // also adjust volumes and amounts
    float hongKongRate = 1.0f;  // [RATE] HONKONG_RATE: Shenzhen B shares' cash into yuan
    float dollarRate = 7.8f;    // [RATE] DOLLAR_RATE: Shanghai B shares' cash into yuan
    bool gpGrade = false;       // connect.cfg GPGrade: the stock grades are read
};

// Capability flags of the server-information answer at login.
enum HostCapability : uint32_t {
    HOSTCAP_SME_BOARD = 0x2,   // the "002" codes of Shenzhen form their own type
    HOSTCAP_FUND_LISTS = 0x4,  // type 19 keeps its own slot in the type-filtered lists
    HOSTCAP_FUND_TESTS = 0x8,  // the fund and ETF tests are on
};

struct AppState {
    bool offlineMode = false;      // the client runs without a host
    bool extMarketSwitch = false;  // the extended markets are on
    bool quoteHostOnline = false;  // the quote connection is logged in
    bool mainFrameAlive = false;   // set while the main frame exists
    // A long calculation (screening, a report page) runs; the main frame does not close meanwhile. The
    // calculation stops at its next step when a stop was asked for.
    bool calcBusy = false;
    bool calcStopAsked = false;

    int todayDate = 0;                 // yyyymmdd, from the clock at start and the host's clock at login
    int dataDate = -1;                 // yyyymmdd from the stock file header; -1 before any load (stock table)
    bool closedDayFlag = false;        // today differs from the data date (set by the stock table at load)
    bool downloadedTodayFlag = false;  // the after-hours download fetched today's data
    bool downloadRanThisSession = false;

    // Folders, each ending with a backslash.
    char homeFolder[260] = "";
    char userFolder[260] = "";
    char dataFolder[260] = "";

    uint32_t hostCapabilities = 0;
    bool extQuoteGrant = false;                 // the extended-quote grant of the server-information answer
    bool marketRightFlags[2] = {false, false};  // [0] the right of market 1, [1] the right of market 0

    // Big-order thresholds of "user.ini": a volume in lots and an amount in units of 10,000.
    int bigOrderVolume = 500;
    float bigOrderAmount = 100.0f;

    const PriceAlertRecord* priceAlertList = nullptr;
    int priceAlertCount = 0;

    // user.ini settings of the local caches.
    int netCondition = 1;       // 0-3; any other value counts as 1
    bool dayWriteDisk = false;  // Day_WriteDisk: merge downloaded daily bars into the local day files
    int multiDayUnits = 1;      // N of the multi-day period
    int multiMinuteUnits = 1;   // N of the multi-minute period

    CapitalSettings capital;

    // The user blocks of "Block.cfg" and the self-selected list (core/blocks.h).
    std::vector<BlockCfgRecord> blockCfg;
    bool addBlockPrompt = false;     // user.ini AddBlockPrompt
    bool blocksChangedFlag = false;  // a block dialog changed the blocks
    std::vector<std::string> selfSelectKeys;
};

// The path of a file (or a relative path) in the state's user folder, which ends with a backslash.
std::string UserFile(const AppState& state, const std::string& name);
// The same into a buffer of size bytes; false when it does not fit.
bool UserFilePath(const AppState& state, char* out, size_t size, const char* name);

// The state of the live market session. Reading it while no session lives is a wiring fault, so it
// stops the program with a message instead of handing out a state nobody owns.
AppState& LiveState();

// Makes state the live one and returns the one it replaces. CMarketSession calls it when it is built and,
// with what it was given back, when it goes; a native program without the session attaches its own.
AppState* AttachLiveState(AppState* state);
