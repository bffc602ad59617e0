// An in-memory layout file for the tests: case-blind sections and keys, kept in writing order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "units/logic/layout_file.h"

// Entries live in one vector that lookups scan from the front. Write replaces a matching entry
// instead of adding a second, so no two entries share a section and key that Same calls equal, and
// the first match is the sole one.
class CMemoryProfile : public units::ILayoutProfile {
public:
    // A miss returns false and leaves *value as the caller set it; a hit writes through value
    // without a null check.
    bool Read(const std::string& section, const std::string& key, std::string* value) const override
    {
        for (const Entry& e : m_entries)
            if (Same(e.section, section) && Same(e.key, key)) {
                *value = e.value;
                return true;
            }
        return false;
    }
    void Write(const std::string& section, const std::string& key, const std::string& value) override
    {
        for (Entry& e : m_entries)
            if (Same(e.section, section) && Same(e.key, key)) {
                // The entry keeps its place and the spelling of its first write; just the value
                // changes.
                e.value = value;
                return;
            }
        m_entries.push_back(Entry{section, key, value});
    }
    void Set(const std::string& section, const std::string& key, const std::string& value)
    {
        Write(section, key, value);
    }

private:
    struct Entry {
        std::string section, key, value;
    };
    static bool Same(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            // Folds a to z alone, as 'a' (97) - 32 = 'A' (65); other bytes must match exactly.
            if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
            if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
            if (x != y) return false;
        }
        return true;
    }
    std::vector<Entry> m_entries;
};
