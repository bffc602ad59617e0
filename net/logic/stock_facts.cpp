#include "net/logic/stock_facts.h"

#include <atomic>
#include <cstring>

#include "base/pinyin.h"

namespace {

void PinyinInitials(const char* name, char* out, size_t room)
{
    const char* initials = GetPinyinInitials(name, 8);
    std::strncpy(out, initials ? initials : "", room);
}

// Installed at start-up; read wherever answers are decoded.
std::atomic<StockFactsLookup> g_lookup{StockTableFacts};
std::atomic<InitialsMaker> g_initials{PinyinInitials};

}  // namespace

void SetStockFactsLookup(StockFactsLookup lookup)
{
    g_lookup = lookup ? lookup : StockTableFacts;
}

void SetInitialsMaker(InitialsMaker maker)
{
    g_initials = maker ? maker : PinyinInitials;
}

StockFacts LookupStockFacts(uint8_t market, const char* code)
{
    StockFacts facts = g_lookup.load()(market, code);
    if (!facts.found)
        facts.decimals = 2;
    return facts;
}

void MakeNameInitials(const char* name, char* out, size_t room)
{
    if (room == 0)
        return;
    out[0] = '\0';
    g_initials.load()(name, out, room);
    out[room - 1] = '\0';
}

int GetStockDecimals(const char* code, uint8_t market)
{
    return LookupStockFacts(market, code).decimals;
}
