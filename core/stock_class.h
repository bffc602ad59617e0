// What kind of instrument a stock is, from its market and the leading characters of its code, with
// the tests built on that: indices, funds, big orders, composite index, price limits, sibling A share.
// The code-only tests need no loaded stock table.
#pragma once

#include <cstdint>

#include "core/records.h"

struct AppState;

// Stock types of markets 0 and 1 (an extended-market stock's type is its market number).
enum StockType : int16_t {
    ST_SZ_A = 0,
    ST_SZ_WARRANT = 1,
    ST_SZ_BOND_10 = 2,
    ST_SZ_BOND_11 = 3,
    ST_SZ_BOND_12 = 4,
    ST_SZ_REPO = 5,
    ST_SZ_FUND = 6,
    ST_SZ_B = 7,
    ST_SZ_SME = 8,
    ST_SZ_OTHER = 9,
    ST_SH_A = 10,
    ST_SH_WARRANT = 11,
    ST_SH_BOND_0 = 12,
    ST_SH_BOND_12 = 13,
    ST_SH_BOND_1 = 14,
    ST_SH_REPO = 15,
    ST_SH_FUND = 16,
    ST_SH_B = 17,
    ST_SH_OTHER = 18,
    ST_SZ_ETF = 19,
    ST_SZ_THIRD_BOARD = 20,
};

int16_t GetStockType(int market, const char* code);
int IsIndexCode(const char* code, int market);
int IsIndexStock(const STOCKRECORD* stock);
int IsNonBondStock(int market, const char* code);
int MatchStockKey(const STOCKKEY* key, const char* code, int market);
int FindStockInKeyList(int stockIndex);

// One row of the fixed ETF table (43 bytes).
#pragma pack(push, 1)
struct EtfTableEntry {
    int16_t market;
    char code[7];
    char name[20];
    char valueCode[7];
    char indexCode[7];
};
#pragma pack(pop)
static_assert(sizeof(EtfTableEntry) == 43, "ETF table rows are 43 bytes");
const EtfTableEntry* GetEtfTable(int* count);

int IsEtfStock(const STOCKRECORD* stock);
int IsLowPricedFund(const STOCKRECORD* stock);
int IsFundStock(const STOCKRECORD* stock);
int IsBigOrderVolume(double volume, const STOCKRECORD* stock);
int IsBigOrderAmount(double amount, const STOCKRECORD* stock);

int GetMarketIndexStock(int stockIndex);
float GetLimitPrice(const STOCKRECORD* stock, float basePrice, int up);
int FindSiblingAShare(char* code, int* market, const char* bShareCode, int bMarket);
int GetDaysListed(int stockIndex);
// The deep-quote rights: the server information's grant (byte 59, AppState::extQuoteGrant) sets both
// markets' rights (AppState::marketRightFlags) when it is read; without the grant the deep-quote requests
// (1318, 1360-1362, 1370-1373) are not sent.
int HasAnyMarketFlag();
int HasAnyMarketFlag(const AppState& state);
int HasMarketFlag(const STOCKRECORD* stock);

// Leading decimal digits of a code as the C library's conversion reads them (large values saturate).
long CodeValue(const char* code);
