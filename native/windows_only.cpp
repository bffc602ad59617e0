// The native build has no stock table. The units that would reach it get this in its place: native
// programs install their own stock lookup, so reaching this is a fault of the program, reported at once.
#include <cstdio>
#include <cstdlib>

#include "net/logic/stock_facts.h"

namespace {

[[noreturn]] void WindowsOnly(const char* what)
{
    std::fprintf(stderr, "%s needs the Windows build; install a replacement first\n", what);
    std::abort();
}

}  // namespace

StockFacts StockTableFacts(uint8_t, const char*) { WindowsOnly("the stock-table lookup (SetStockFactsLookup)"); }
