// The kind of a stock from its market and the leading characters of its code, under the capability bits
// a quote host announced at login, and the class lists (0-13) of the category codes built on it. No stock
// table is needed: the client's lists and the stand-in host's category pages take the same rules.
#pragma once

#include <cstdint>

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

// Leading decimal digits of a code as the C library's conversion reads them (large values saturate).
long CodeValue(const char* code);
int IsIndexCode(const char* code, int market);

// The type of a code; `capabilities` are the host's bits (AppState::hostCapabilities): with 0x2 the
// Shenzhen "002" codes are a type of their own.
int16_t StockTypeWith(int market, const char* code, unsigned capabilities);

// The warrant, bond and repo types of either market (1-5, 11-15): their volume counts in the quote's own unit,
// where the other stocks' day files count shares for the quote's lots.
inline bool IsBondClassType(int type) { return (type >= 1 && type <= 5) || (type >= 11 && type <= 15); }

// Whether a type mask of the type-filtered stock lists selects a type of the market; without capability
// 0x4 a Shenzhen ETF (type 19) counts as the "other" type 9.
bool MaskSelectsType(int mask, int market, int type, unsigned capabilities);

// Class list n of the category codes: the market(s) it takes (0 market 0, 1 market 1, 3 both) and its type
// mask without and with host capability 0x4 (0: every stock that is not an index, 153: the indices).
struct ClassList {
    int kind;
    int mask;
    int maskWithFundLists;
};
constexpr int kClassListCount = 14;
extern const ClassList kClassLists[kClassListCount];
int ClassListMask(int list, unsigned capabilities);

// Whether class list `list` (0-13) holds the stock of that market and code.
bool ClassListHolds(int list, int market, const char* code, unsigned capabilities);
