/*
 * Answers what is known of a stock by asking the calling thread's source first, then the lookup
 * installed for the process. Name initials go through an installable maker in the same way.
 */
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
thread_local const IStockFactsSource* t_source = nullptr;

}  // namespace

void SetStockFactsLookup(StockFactsLookup lookup) { g_lookup = lookup ? lookup : StockTableFacts; }

void SetInitialsMaker(InitialsMaker maker) { g_initials = maker ? maker : PinyinInitials; }

// Sources nest: each object remembers the one before it, so they have to be destroyed in reverse
// order, on the thread that made them.
ThreadStockFacts::ThreadStockFacts(const IStockFactsSource& source) : m_previous(t_source) { t_source = &source; }

ThreadStockFacts::~ThreadStockFacts() { t_source = m_previous; }

StockFacts LookupStockFacts(uint8_t market, const char* code)
{
    StockFacts facts{false, 2, false};
    if (t_source) facts = t_source->Facts(market, code);
    if (!facts.found) facts = g_lookup.load()(market, code);
    if (!facts.found) facts.decimals = 2;
    return facts;
}

void MakeNameInitials(const char* name, char* out, size_t room)
{
    if (room == 0) return;
    out[0] = '\0';
    g_initials.load()(name, out, room);
    // strncpy leaves no terminator when the initials fill the room, so the last byte is cut here.
    out[room - 1] = '\0';
}

int GetStockDecimals(const char* code, uint8_t market) { return LookupStockFacts(market, code).decimals; }
