// The native build has no stock table and no profile functions. The units that would reach them get
// these in their place: native programs install their own stock lookup and use the in-memory INI
// map, so reaching one of these is a fault of the program, reported at once.
#include <cstdio>
#include <cstdlib>

#include "net/stock_facts.h"
#include "ui/ini_file.h"

namespace {

[[noreturn]] void WindowsOnly(const char* what)
{
    std::fprintf(stderr, "%s needs the Windows build; install a replacement first\n", what);
    std::abort();
}

}  // namespace

StockFacts StockTableFacts(uint8_t, const char*)
{
    WindowsOnly("the stock-table lookup (SetStockFactsLookup)");
}

int IniProfileInt(const std::string&, const std::string&, int, const std::string&)
{
    WindowsOnly("the profile functions (CIniMap mode 0)");
}
