// A few stocks with known price decimals and index flags for the decoder tests, installed in place of
// the stock table's lookup.
#pragma once

#include <cstring>

#include "net/logic/stock_facts.h"

namespace fixture {

struct FixtureStock {
    uint8_t market;
    const char* code;
    uint8_t decimals;
    bool isIndex;
};

// Market 1 "999999" and market 0 "399001" are indices; "600000" quotes in thousandths.
const FixtureStock kStocks[] = {
    {1, "999999", 2, true},  {0, "399001", 2, true},  {1, "600000", 3, false},
    {0, "000001", 2, false}, {1, "A00001", 2, false}, {1, "580001", 4, false},
};

inline StockFacts LookupFixture(uint8_t market, const char* code)
{
    for (const FixtureStock& s : kStocks)
        if (s.market == market && std::memcmp(s.code, code, 6) == 0) return StockFacts{true, s.decimals, s.isIndex};
    return StockFacts{false, 2, false};
}

// Initials of the fixture's names: the upper-case ASCII letters of the name, in order.
inline void FixtureInitials(const char* name, char* out, size_t room)
{
    size_t n = 0;
    for (const char* p = name; *p && n + 1 < room; ++p)
        if (*p >= 'A' && *p <= 'Z') out[n++] = *p;
    out[n] = '\0';
}

inline void InstallStockFixture()
{
    SetStockFactsLookup(LookupFixture);
    SetInitialsMaker(FixtureInitials);
}

}  // namespace fixture
