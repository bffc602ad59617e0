/*
 * Holds two replaceable callbacks, one for stock facts and one for name initials, in atomic
 * pointers. Both start with harmless defaults and return to them when null is installed, so
 * callers need no null test.
 */
#include "net/stock_facts.h"

#include <atomic>

namespace {

StockFacts UnknownStock(uint8_t, const char*)
{
    return StockFacts{false, 2, false};
}

void NoInitials(const char*, char* out, size_t room)
{
    if (room)
        out[0] = '\0';
}

// Installed at start-up; read wherever answers are decoded.
std::atomic<StockFactsLookup> g_lookup{UnknownStock};
std::atomic<InitialsMaker> g_initials{NoInitials};

}  // namespace

void SetStockFactsLookup(StockFactsLookup lookup)
{
    g_lookup = lookup ? lookup : UnknownStock;
}

void SetInitialsMaker(InitialsMaker maker)
{
    g_initials = maker ? maker : NoInitials;
}

StockFacts LookupStockFacts(uint8_t market, const char* code)
{
    StockFacts facts = g_lookup.load()(market, code);
    // Overrides whatever decimals the lookup left for an unknown stock.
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
    // Keeps the text terminated even if the maker filled the whole room.
    out[room - 1] = '\0';
}

int GetStockDecimals(const char* code, uint8_t market)
{
    return LookupStockFacts(market, code).decimals;
}
