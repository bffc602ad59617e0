/*
 * Sorts stock codes into types and decides which class list a stock belongs to. ClassListHolds
 * joins the parts: it checks list and market, separates index codes with IsIndexCode, takes the
 * list's mask, and tests the type from StockTypeWith against it. The same capabilities must be
 * used throughout, since they change the mask, the type and how the type is matched. Nothing is
 * kept between calls.
 */
#include "core/logic/stock_kinds.h"

#include <climits>
#include <cstring>

#include "core/logic/app_state.h"

namespace {

bool HasCodePrefix(const char* code, const char* prefix) { return code && strncmp(code, prefix, strlen(prefix)) == 0; }

}  // namespace

// The first number chooses the market: 0 or 1 for that one alone, 3 for both. The others are type
// masks, such as 0x285 = 0x200 + 0x80 + 0x4 + 0x1, except 0 and 153, which ClassListHolds treats
// as special cases.
const ClassList kClassLists[kClassListCount] = {
    {1, 0x205, 0x1},  {1, 0x2, 0x2},    {0, 0x285, 0x81}, {0, 0x2, 0x2},    {1, 0x178, 0x58},
    {0, 0x178, 0x58}, {3, 0x285, 0x81}, {3, 0x2, 0x2},    {3, 0x178, 0x58}, {3, 0x4, 0x4},
    {3, 0, 0},        {3, 153, 153},    {0, 0x80, 0x80},  {3, 0x20, 0x20},
};

long CodeValue(const char* code)
{
    if (!code) return 0;
    const char* p = code;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Stops while value * 10 + 9 still fits in a long; a longer number is held at LONG_MAX.
        if (value > (LONG_MAX - 9) / 10) {
            value = LONG_MAX;
            break;
        }
        value = value * 10 + (*p - '0');
    }
    return negative ? -value : value;
}

int IsIndexCode(const char* code, int market)
{
    if (!code) return 0;
    if (HasCodePrefix(code, "88") || HasCodePrefix(code, "83")) return 1;
    if (market == 0) return HasCodePrefix(code, "39") ? 1 : 0;
    if (market == 1) {
        long v = CodeValue(code);
        // Compares the number, so leading zeros do not matter: 000001 and 000300 are indexes,
        // 600000 is not. An empty code counts as 0 and is an index here.
        return (v < 30 || v > 999000 || v == 300 || (v >= 900 && v <= 999)) ? 1 : 0;
    }
    return 0;
}

int16_t StockTypeWith(int market, const char* code, unsigned capabilities)
{
    // Other markets have no types by code; the market number itself is the type.
    if (market >= 2) return static_cast<int16_t>(market);
    if (!code) code = "";
    const char c0 = code[0];
    // Avoids reading past the terminator of an empty code.
    const char c1 = c0 ? code[1] : 0;
    if (market == 0) {
        switch (c0) {
        case '0':
            if (c1 == '0') return (code[2] == '2' && (capabilities & HOSTCAP_SME_BOARD)) ? ST_SZ_SME : ST_SZ_A;
            if (c1 == '3' || c1 == '8') return ST_SZ_WARRANT;
            return ST_SZ_OTHER;
        case '1':
            switch (c1) {
            case '0': return ST_SZ_BOND_10;
            case '1': return ST_SZ_BOND_11;
            case '2': return ST_SZ_BOND_12;
            case '3': return ST_SZ_REPO;
            case '5':
            case '6': return ST_SZ_ETF;
            case '7':
            case '8': return ST_SZ_FUND;
            default: return ST_SZ_OTHER;
            }
        case '2': return ST_SZ_B;
        case '4': return ST_SZ_THIRD_BOARD;
        default: return ST_SZ_OTHER;
        }
    }
    switch (c0) {
    // 000030 is ST_SH_OTHER, while 010107 has the value 10107 and is ST_SH_BOND_0.
    case '0': return CodeValue(code) <= 30 ? ST_SH_OTHER : ST_SH_BOND_0;
    case '1': return c1 == '2' ? ST_SH_BOND_12 : ST_SH_BOND_1;
    case '2': return ST_SH_REPO;
    case '5': return c1 == '8' ? ST_SH_WARRANT : ST_SH_FUND;
    case '6': return ST_SH_A;
    case '7': return (c1 == '5' || c1 == '7') ? ST_SH_BOND_0 : ST_SH_OTHER;
    case '9': return HasCodePrefix(code, "900") ? ST_SH_B : ST_SH_OTHER;
    default: return ST_SH_OTHER;
    }
}

// Type bits of the stock lists, market by market; 0x40 takes every type not named here.
bool MaskSelectsType(int mask, int market, int type, unsigned capabilities)
{
    struct Bit {
        int mask;
        int type;
    };
    static const Bit kMarket0[] = {{0x1, 0},  {0x2, 7},  {0x4, 6},  {0x4, 19},   {0x8, 2},
                                   {0x10, 3}, {0x20, 1}, {0x80, 8}, {0x100, 20}, {0x200, 22}};
    static const Bit kMarket1[] = {{0x1, 10}, {0x2, 17}, {0x4, 16}, {0x8, 12}, {0x10, 13}, {0x20, 11}, {0x200, 23}};
    // Without the fund lists the type is replaced before the lookup, so the ETF bit no longer
    // selects it.
    if (market == 0 && type == ST_SZ_ETF && !(capabilities & HOSTCAP_FUND_LISTS)) type = ST_SZ_OTHER;
    const Bit* bits = market == 0 ? kMarket0 : kMarket1;
    size_t count = market == 0 ? sizeof(kMarket0) / sizeof(Bit) : sizeof(kMarket1) / sizeof(Bit);
    for (size_t i = 0; i < count; ++i) {
        // A type named in the table is decided by its own bit alone and never falls through to
        // 0x40.
        if (bits[i].type == type) return (mask & bits[i].mask) != 0;
    }
    return (mask & 0x40) != 0;
}

int ClassListMask(int list, unsigned capabilities)
{
    if (list < 0 || list >= kClassListCount) return -1;
    return (capabilities & HOSTCAP_FUND_LISTS) ? kClassLists[list].maskWithFundLists : kClassLists[list].mask;
}

bool ClassListHolds(int list, int market, const char* code, unsigned capabilities)
{
    if (list < 0 || list >= kClassListCount || (market != 0 && market != 1)) return false;
    const int kind = kClassLists[list].kind;
    if ((kind == 0 && market != 0) || (kind == 1 && market != 1)) return false;
    const bool index = IsIndexCode(code, market) != 0;
    const int mask = ClassListMask(list, capabilities);
    if (mask == 0) return !index;
    // Must come before the bit test, where 153 (0x99) would select the types of 0x80, 0x10, 0x8
    // and 0x1.
    if (mask == 153) return index;
    return !index && MaskSelectsType(mask, market, StockTypeWith(market, code, capabilities), capabilities);
}
