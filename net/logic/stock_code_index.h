// The records of the login's stock tables by code. The base-data answers, "base.dbf" and the version maps
// name stocks by code; looking each of them up by walking the table made the login's work grow with the
// square of the market (5,000 stocks a market: tens of millions of comparisons for "base.dbf" alone).
// Windows-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/records.h"

class CStockCodeIndex {
public:
    // Indexes records[0..count) as the table of market (0 or 1); what the market held before is
    // forgotten. A record whose code is longer than 6 characters is never found, as no code of the
    // two exchanges is.
    void Build(int market, const STOCKRECORD* records, int count);
    void Clear();

    // The positions of market's records whose code is the text (code[0..length), a code ends at its
    // first NUL), in the table's order: [*first, *last). Nothing (first == last) for a code that no
    // record has, one longer than 6 characters, or another market. The empty code finds the records
    // whose code is empty.
    void Find(int market, const char* code, size_t length, const int** first, const int** last) const;
    // The first record of market with the code, or -1.
    int First(int market, const char* code, size_t length) const;

private:
    struct Entry {
        uint64_t key;
        int position;
    };
    // A code of up to 6 characters as a number (its characters from the highest byte down); false for
    // longer codes.
    static bool KeyOf(const char* code, size_t length, uint64_t* key);
    std::vector<Entry> m_entries[2];
    std::vector<int> m_positions[2];
};
