/*
 * Packs each code into a 64-bit key, sorts a market's keys together with their table positions,
 * and finds a code by binary search. Build has to run before a lookup and again when the table
 * changes, since positions are kept and not the records. The pointers Find hands out lead into the
 * position array, so the next Build or Clear of that market ends their use.
 */
#include "net/logic/stock_code_index.h"

#include <algorithm>
#include <cstring>

bool CStockCodeIndex::KeyOf(const char* code, size_t length, uint64_t* key)
{
    size_t n = 0;
    while (n < length && code[n] != 0) ++n;
    if (n > 6) return false;
    uint64_t k = 0;
    // The first character takes the top byte, so "600" becomes 0x3630300000000000 and keys sort as
    // the text does. Unused low bytes stay 0, which keeps "60" apart from "600".
    for (size_t i = 0; i < n; ++i) k |= static_cast<uint64_t>(static_cast<uint8_t>(code[i])) << (8 * (7 - i));
    *key = k;
    return true;
}

void CStockCodeIndex::Build(int market, const STOCKRECORD* records, int count)
{
    if (market != 0 && market != 1) return;
    std::vector<Entry>& entries = m_entries[market];
    entries.clear();
    for (int i = 0; records && i < count; ++i) {
        uint64_t key;
        if (KeyOf(records[i].code, sizeof records[i].code, &key)) entries.push_back({key, i});
    }
    // Records of one code stay in the table's order: "the first record with the code" is the first found.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    std::vector<int>& positions = m_positions[market];
    positions.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) positions[i] = entries[i].position;
}

void CStockCodeIndex::Clear()
{
    for (int market = 0; market < 2; ++market) {
        m_entries[market].clear();
        m_positions[market].clear();
    }
}

void CStockCodeIndex::Find(int market, const char* code, size_t length, const int** first, const int** last) const
{
    *first = *last = nullptr;
    uint64_t key;
    if ((market != 0 && market != 1) || !code || !KeyOf(code, length, &key)) return;
    const std::vector<Entry>& entries = m_entries[market];
    // Only keys are compared, so the 0 in the probe has no effect.
    const auto range = std::equal_range(entries.begin(), entries.end(), Entry{key, 0},
                                        [](const Entry& a, const Entry& b) { return a.key < b.key; });
    if (range.first == range.second) return;
    const int* positions = m_positions[market].data();
    *first = positions + (range.first - entries.begin());
    *last = positions + (range.second - entries.begin());
}

int CStockCodeIndex::First(int market, const char* code, size_t length) const
{
    const int* first;
    const int* last;
    Find(market, code, length, &first, &last);
    return first != last ? *first : -1;
}
