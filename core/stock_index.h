// CStockIndex: finds the stocks that a piece of text mentions, by code or by name. One ordered map
// from codes and blank-free names to stock indices, plus the set of name lengths that occur, so each
// position of the text costs one lookup per distinct name length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "core/records.h"

class CStockDataMgr;

// Deletes every blank of the text in place.
void RemoveBlanks(char* text);

class CStockIndex {
public:
    enum SearchFlags { SEARCH_CODES = 1, SEARCH_NAMES = 2 };
    static constexpr int kMaxKeyText = 21;

#pragma pack(push, 1)
    struct Key {
        uint8_t kind;  // 1 code, 2 name
        uint16_t length;
        char text[kMaxKeyText];  // zero-terminated
    };
    struct Value {
        int32_t stockIndex;
        uint8_t flag;
    };
#pragma pack(pop)
    static_assert(sizeof(Key) == 24, "index keys are 24 bytes");
    static_assert(sizeof(Value) == 5, "index values are 5 bytes");

    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const;
    };

    // Enters the stock's code and, with the flag, its blank-free name (index stocks are left out).
    // 0 entered; non-zero for an index stock, which is not entered.
    int AddStock(const STOCKRECORD& stock, int stockIndex, bool withName);
    int AddStock(CStockDataMgr& table, int stockIndex, bool withName);
    void ClearResults() { m_results.clear(); }

    // Looks at the text from pos (end: one past its last byte) and returns where the scan goes on.
    // A hit appends its stock to the results unless it is there already.
    const char* Search(int flags, const char* pos, const char* end);
    // Every stock the text mentions, in the order found (the results are cleared first).
    const std::vector<Value>& ScanText(const char* text, size_t length);

    const std::vector<Value>& Results() const { return m_results; }
    const std::vector<uint16_t>& NameLengths() const { return m_nameLengths; }
    size_t KeyCount() const { return m_map.size(); }

private:
    bool Lookup(int kind, const char* text, size_t length, int32_t* stockIndex) const;
    void AddResult(int32_t stockIndex);

    std::vector<Value> m_results;
    std::map<Key, Value, KeyLess> m_map;
    std::vector<uint16_t> m_nameLengths;
};
