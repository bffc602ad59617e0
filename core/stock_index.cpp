/*
 * Builds a map of codes and names one stock at a time, then scans text against it. AddStock files
 * each entry under a key whose kind keeps codes and names apart, and notes the byte length of each
 * name in m_nameLengths. ScanText drives Search along the text, and Search tries a run of digits
 * as a code and windows of the noted lengths as names. Hits gather in m_results, which the next
 * scan clears, so a caller copies what must outlast it.
 */
#include "core/stock_index.h"

#include <cstring>

#include "core/stock_class.h"
#include "core/stock_table.h"

void RemoveBlanks(char* text)
{
    if (!text) return;
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (*in != ' ') *out++ = *in;
    *out = 0;
}

bool CStockIndex::KeyLess::operator()(const Key& a, const Key& b) const
{
    // Length takes no part in the order, so keys of the same kind and text are one map entry.
    if (a.kind != b.kind) return a.kind < b.kind;
    return strcmp(a.text, b.text) < 0;  // strcmp compares bytes as unsigned
}

namespace {

CStockIndex::Key MakeKey(int kind, const char* text, size_t length)
{
    CStockIndex::Key key{};
    key.kind = static_cast<uint8_t>(kind);
    key.length = static_cast<uint16_t>(length);
    memcpy(key.text, text, length);
    // Callers keep length below kMaxKeyText, so the ending zero has room in the field.
    key.text[length] = 0;
    return key;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int CStockIndex::AddStock(const STOCKRECORD& stock, int stockIndex, bool withName)
{
    if (IsIndexStock(&stock)) return 1;
    const Value value{stockIndex, 0};
    const size_t codeLength = strnlen(stock.code, sizeof stock.code);
    // The assignment lets a later stock replace an earlier one with the same code, so the order of
    // adding decides which stock a shared code names.
    if (codeLength > 0 && codeLength < static_cast<size_t>(kMaxKeyText))
        m_map[MakeKey(1, stock.code, codeLength)] = value;
    if (withName) {
        char name[sizeof stock.name + 1];
        memcpy(name, stock.name, sizeof stock.name);
        name[sizeof stock.name] = 0;
        RemoveBlanks(name);
        const size_t nameLength = strlen(name);
        if (nameLength > 0 && nameLength < static_cast<size_t>(kMaxKeyText)) {
            m_map[MakeKey(2, name, nameLength)] = value;
            bool known = false;
            for (uint16_t l : m_nameLengths) known = known || l == nameLength;
            if (!known) m_nameLengths.push_back(static_cast<uint16_t>(nameLength));
        }
    }
    return 0;
}

int CStockIndex::AddStock(CStockDataMgr& table, int stockIndex, bool withName)
{
    const STOCKRECORD* stock = table.GetStockByIndex(stockIndex);
    return stock ? AddStock(*stock, stockIndex, withName) : 1;
}

bool CStockIndex::Lookup(int kind, const char* text, size_t length, int32_t* stockIndex) const
{
    if (length == 0 || length >= static_cast<size_t>(kMaxKeyText)) return false;
    auto it = m_map.find(MakeKey(kind, text, length));
    if (it == m_map.end()) return false;
    *stockIndex = it->second.stockIndex;
    return true;
}

void CStockIndex::AddResult(int32_t stockIndex)
{
    for (const Value& v : m_results)
        if (v.stockIndex == stockIndex) return;
    m_results.push_back({stockIndex, 0});
}

const char* CStockIndex::Search(int flags, const char* pos, const char* end)
{
    if (!pos || !end || pos >= end) return end;
    if ((flags & SEARCH_CODES) && IsDigit(*pos)) {
        const char* run = pos;
        while (run < end && IsDigit(*run)) ++run;
        // A run longer than any code is a number, not a code: nothing inside it is looked up.
        int32_t stockIndex;
        const size_t length = static_cast<size_t>(run - pos);
        if (length <= static_cast<size_t>(kMaxKeyText) && Lookup(1, pos, length, &stockIndex)) AddResult(stockIndex);
        // The scan resumes behind the whole run, so no name is tried at these digits either.
        return run;
    }
    if (flags & SEARCH_NAMES) {
        const size_t remaining = static_cast<size_t>(end - pos);
        for (uint16_t l : m_nameLengths) {
            if (remaining < l) continue;
            // Up to 2L bytes, never past the end, with the blanks taken out.
            char window[2 * kMaxKeyText + 1];
            size_t take = 2u * l < remaining ? 2u * l : remaining;
            size_t n = 0;
            for (size_t k = 0; k < take; ++k)
                if (pos[k] != ' ') window[n++] = pos[k];
            int32_t stockIndex;
            // For a 6-byte name the window takes up to 12 bytes: "AB CDEF" loses its blank and its
            // first 6 bytes, "ABCDEF", are looked up. Fewer than l bytes left after the blanks are
            // gone cannot hold the name.
            if (n >= l && Lookup(2, window, l, &stockIndex)) AddResult(stockIndex);
        }
    }
    return pos + 1;
}

const std::vector<CStockIndex::Value>& CStockIndex::ScanText(const char* text, size_t length)
{
    ClearResults();
    const char* end = text + length;
    for (const char* p = text; p && p < end;) p = Search(SEARCH_CODES | SEARCH_NAMES, p, end);
    return m_results;
}
