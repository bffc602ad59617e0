// What the quote decoders need to know of a stock from the stock table and the stock classification:
// its price decimals and whether its code is an index. The default lookup asks the loaded stock table
// (a stock it does not hold has 2 decimals) and the index-code test; tests install their own with
// SetStockFactsLookup. A thread can put a source of its own ahead of that lookup (ThreadStockFacts).
#pragma once

#include <cstddef>
#include <cstdint>

struct StockFacts {
    bool found;        // the stock is in the stock table
    uint8_t decimals;  // price decimals (byte 9 of its STOCKRECORD); 2 when not found
    bool isIndex;      // the index-code test of the stock classification
};

// code points at 6 characters, not necessarily NUL-terminated.
using StockFactsLookup = StockFacts (*)(uint8_t market, const char* code);
// Writes the pinyin initials of a GBK name into out (room bytes, NUL-terminated).
using InitialsMaker = void (*)(const char* name, char* out, size_t room);

// nullptr restores the default.
void SetStockFactsLookup(StockFactsLookup lookup);
void SetInitialsMaker(InitialsMaker maker);

StockFacts LookupStockFacts(uint8_t market, const char* code);

// Stock facts from a table other than the process's: a stand-in host encodes its answers with the
// decimals its own stock table announces in the login download, whatever table the program around it
// (a test program, the launcher) has loaded.
class IStockFactsSource {
public:
    // found false: the source does not hold the stock, and the process's lookup answers.
    virtual StockFacts Facts(uint8_t market, const char* code) const = 0;

protected:
    ~IStockFactsSource() = default;
};

// While it lives, LookupStockFacts on the thread that made it asks source first.
class ThreadStockFacts {
public:
    explicit ThreadStockFacts(const IStockFactsSource& source);
    ~ThreadStockFacts();
    ThreadStockFacts(const ThreadStockFacts&) = delete;
    ThreadStockFacts& operator=(const ThreadStockFacts&) = delete;

private:
    const IStockFactsSource* m_previous;
};

void MakeNameInitials(const char* name, char* out, size_t room);

// The default lookup: the loaded stock table and the index-code test (net/stock_table_facts.cpp).
StockFacts StockTableFacts(uint8_t market, const char* code);

// Price decimals of a stock, 2 when the stock is unknown.
int GetStockDecimals(const char* code, uint8_t market);
