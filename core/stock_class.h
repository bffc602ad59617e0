// What kind of instrument a stock is, from its market and the leading characters of its code, with
// the tests built on that: indices, funds, big orders, composite index, price limits, sibling A share.
// The code-only tests need no loaded stock table.
#pragma once

#include <cstdint>

#include "core/logic/stock_kinds.h"
#include "core/records.h"

struct AppState;

int16_t GetStockType(int market, const char* code);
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
