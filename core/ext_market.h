// The extended markets: the markets beyond the two exchanges that the extended-market host serves.
// Their stocks live in the stock table as stock indices 10000 + k, described by three files of the
// user folder that the login download fills: the code list "codelist.inf", the trading sessions
// "timerset.inf" and the market table "market.inf". Their last quotes are kept in "savehq.dat" and
// "savehqex.dat" between runs.
//
// The records, quotes and stock map of the extended stocks are the public members of CStockDataMgr;
// the quote extensions, session records, market table and code-list header are kept beside them in the
// table's ExtSideTables, one set per stock table. The operations that belong to the stock table take it
// as their first argument; the others reach the live session's table through LiveExtSide().
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/records.h"
#include "core/sessions.h"
#include "core/stock_table.h"

#pragma pack(push, 1)

// One extended market, a row of "market.inf" and of the host's market answer.
struct EXTMARKETENTRY {
    uint8_t klass;           // +0  class of the market's stocks, copied into each stock record
    char name[32];           // +1  GBK, NUL-terminated
    uint8_t marketId;        // +33 2..63; ids of 11 or less are never taken
    uint8_t hostFields[20];  // +34 of the host's market answer, kept unchanged
    uint8_t decimals;        // +54 price-decimals override, 0 = none
    int16_t timeShift;       // +55 minutes the market's clock runs behind the local clock when positive
    uint8_t kept57[7];       // +57
};
static_assert(sizeof(EXTMARKETENTRY) == 64, "EXTMARKETENTRY is 64 bytes");
static_assert(offsetof(EXTMARKETENTRY, timeShift) == 55, "time shift at +55");

// The trading sessions of one extended market, a row of "timerset.inf".
struct SESSIONRECORD {
    uint8_t marketId;     // +0
    uint8_t kept1[5];     // +1
    int16_t firstOpen;    // +6  minutes since midnight
    int16_t secondOpen;   // +8  0 = none
    int16_t firstClose;   // +10
    int16_t secondClose;  // +12
    uint8_t kept14[2];    // +14
    int16_t endMinute;    // +16 end of the trading day; past 1440 when the day runs over midnight
};
static_assert(sizeof(SESSIONRECORD) == 18, "SESSIONRECORD is 18 bytes");

// One extended-market stock, a row of "codelist.inf".
struct CODELISTRECORD {
    uint8_t kept0;           // +0
    uint8_t marketId;        // +1
    uint8_t decimals;        // +2
    uint8_t kept3[2];        // +3
    char code[9];            // +5  NUL-terminated
    char name[17];           // +14 GBK; empty: the code serves as name
    char shortName[9];       // +31 short name or initials
    float lotSize;           // +40
    float amountMultiplier;  // +44
    uint8_t kept48[6];       // +48
    int16_t session;         // +54 index of the stock's SESSIONRECORD
    uint8_t kept56[8];       // +56
};
static_assert(sizeof(CODELISTRECORD) == 64, "CODELISTRECORD is 64 bytes");
static_assert(offsetof(CODELISTRECORD, session) == 54, "session index at +54");

// The 31-byte header of "codelist.inf", also sent by the extended-market host at login.
struct CODELISTHEADER {
    char text[10];            // +0  identification of the host's data, compared without case
    uint8_t zero;             // +10
    int32_t codeListVersion;  // +11
    int32_t sessionVersion;   // +15
    int32_t stockCount;       // +19 rows of "codelist.inf"
    int32_t sessionCount;     // +23 rows of "timerset.inf"
    uint8_t kept27[4];        // +27
};
static_assert(sizeof(CODELISTHEADER) == 31, "code list header is 31 bytes");

// The further quote fields of an extended-market stock as the extended host's decoder fills them.
// The table stores and hands the block back whole; the named fields are those the views read.
// Size of the extended-market quote extension, zero-filled by CStockDataMgr::GetStockQuote.
constexpr int kDsQuoteExtSize = 140;

struct DSQUOTEEXT {
    float averagePrice;            // +0
    float value4;                  // +4  futures: previous settlement price; others: price-earnings ratio
    float yield;                   // +8  others
    union {                        // +12
        int32_t prevOpenInterest;  // futures
        float marketValue;         // others
    } value12;
    uint8_t raw16[8];               // +16
    float referencePrice;           // +24
    float referenceVolume;          // +28
    union {                         // +32
        int32_t futuresVolumes[4];  // opened long, closed long, opened short, closed short
        float figures[4];           // premium, gearing, strike price, conversion ratio
    } value32;
    char expiry[16];           // +48 maturity-date text
    uint16_t orderCounts[10];  // +64 bid levels 1-5, then ask levels 1-5
    uint8_t raw84;             // +84
    float spreadPrice[2];      // +85 the two prices of the bid-ask spread
    uint8_t raw93[4];          // +93
    int32_t quoteDate;         // +97 yyyymmdd
    uint8_t raw101[39];        // +101
};
static_assert(sizeof(DSQUOTEEXT) == kDsQuoteExtSize, "DSQUOTEEXT is 140 bytes");
static_assert(offsetof(DSQUOTEEXT, quoteDate) == 97, "quote date at +97");

#pragma pack(pop)

constexpr int kExtMarketSlots = 64;
// Extended stock indices are 16-bit: 10000 + k stays below 32768.
constexpr int kMaxExtStocks = 32768 - EXT_STOCK_BASE;

// The extended markets the connection settings list ("dsmarket.dat"), filled by the settings loader.
// They choose and order the slots of the market table; a listed market without a display name takes
// the name of its "market.inf" row.
struct ListedExtMarkets {
    int count = -1;  // -1: no list is configured
    uint8_t ids[kExtMarketSlots] = {};
    char names[kExtMarketSlots][32] = {};
};

// What the extended markets keep beside a stock table's records. The stock table owns it
// (CStockDataMgr::ExtSide), so it goes with the table's session.
struct ExtSideTables {
    // The quote extensions in record order and the session records of the loaded extended stocks. A
    // quote's link to its extension is its record number (see SetLink). FreeExtTables empties them.
    std::vector<DSQUOTEEXT> quoteExt;
    std::vector<SESSIONRECORD> sessions;

    // The market table, filled from "market.inf" or from the host's market answer.
    EXTMARKETENTRY markets[kExtMarketSlots] = {};
    int16_t marketCount = 0;
    // The extended markets of the connection settings, filled by the settings loader.
    ListedExtMarkets listed;
    // The header copy: the file's header after loading, the host's once it has sent it at login; and what
    // CheckCodeListHeader found must be downloaded again.
    CODELISTHEADER codeListHeader = {};
    bool reloadCodeList = false;
    bool reloadSessions = false;
};

// The side tables of the live session's stock table (g_StockData). Reading them while no stock table
// lives is a wiring fault: it stops the program with a message.
ExtSideTables& LiveExtSide();

// --- The market table ---
// Reads "market.inf" and fills the table as the settings list says. 0 when the file is missing (the
// table keeps what it held).
int LoadMarketTable();
// Writes the table to "market.inf"; 1 when written.
int SaveMarketTable();
// Slot of the market in the table, or -1.
int FindExtMarket(int marketId);
// Name of the market entry of the record's market; "" when none.
const char* GetExtMarketEntryName(const STOCKRECORD* stock);
// 1 when the record's class is 3 and its market is none of 28, 29, 30, 47.
int IsExtClass3Stock(const STOCKRECORD* stock);

// --- The code list and the session files at login ---
void CheckCodeListHeader();
int WriteCodeListHeader();
int AppendCodeList(int count, const CODELISTRECORD* rows);
int AppendSessionRecords(int count, const SESSIONRECORD* rows);
// Reads count rows of "timerset.inf" into rows (zero-filled first; a short file leaves zeros); a row
// without a second session gets the first close as its second open and close. 1 when the file opened.
int LoadSessionRecords(int count, SESSIONRECORD* rows);

// Empties the extended records, quotes, map, quote extensions and sessions of the stock table; the
// market table, the listed markets and the header copy stay.
void FreeExtTables(CStockDataMgr& table);

// --- The extended stocks of a stock table ---
// Loads the code list, the market table, the sessions and the saved quotes. 1 loaded, 0 failed.
int LoadExtStocks(CStockDataMgr& table);
// k or 10000 + k -> the k-th extended record, or null.
STOCKRECORD* GetExtStockByIndex(CStockDataMgr& table, int index);
STOCKRECORD* FindExtStock(CStockDataMgr& table, int market, const char* code);
int IsExtStock(const CStockDataMgr& table, const STOCKRECORD* stock);
int IsExtStockCode(CStockDataMgr& table, int market, const char* code);
int IsExtStockIndex(CStockDataMgr& table, int index);
// Stores the 150-byte quote (and the extension when given) of an extended record. 0 for a record
// that is not one of the table's extended stocks.
int SetExtQuote(CStockDataMgr& table, STOCKRECORD* stock, const QUOTERECORD* quote, const DSQUOTEEXT* dsExt = nullptr);
// Copies the stored quote and extension (zero for a record that is not an extended stock). 1 copied.
int GetExtQuote(CStockDataMgr& table, const STOCKRECORD* stock, QUOTERECORD* quote, DSQUOTEEXT* dsExt = nullptr);
// Stock indices of the market in slot `slot` of the market table, in record order, at most maximum.
int GetExtMarketStocks(CStockDataMgr& table, int slot, int16_t* out, int maximum);
// Session record n of the table, or null outside the records.
const SESSIONRECORD* GetMarketSession(const CStockDataMgr& table, int n);
int GetMarketSessionCount(const CStockDataMgr& table);
void SaveDsSnapshot(CStockDataMgr& table);
void LoadDsSnapshot(CStockDataMgr& table);

// --- Sessions of a stock (through the process's stock table, g_StockData) ---
void SessionRecordToTable(const SESSIONRECORD& record, SessionTable* out);
// An extended stock's session table is its session record's; other stocks take the exchange tables.
void GetStockSessionTable(const STOCKRECORD* stock, SessionTable* out);
// Trading minutes elapsed now on the market's own clock, or with wholeDay the length of the day.
int GetStockTradeMinutesNow(const SESSIONRECORD* record, int wholeDay);
