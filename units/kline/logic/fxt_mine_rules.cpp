/*
 * Checks that a title answer belongs to a chart's stock, places the titles on the bars by date and
 * keeps a copy per stock for the process. Placement walks bars and titles together, from newest to
 * oldest. The cache is an array indexed by stock number, allocated by the first Store and released
 * by Clear.
 */
#include "units/kline/logic/fxt_mine_rules.h"

#include <algorithm>
#include <cstring>

namespace units {

int MineStockNumber(const char* code)
{
    // Both leading characters must exist before the scan may start at the third.
    if (code == nullptr || code[0] == 0 || code[1] == 0) return 0;
    int value = 0;
    for (const char* c = code + 2; *c >= '0' && *c <= '9'; ++c) value = value * 10 + (*c - '0');
    return value;
}

bool MineAnswerNamesStock(uintptr_t number, const char* code)
{
    return number == 0 || number == static_cast<uintptr_t>(MineStockNumber(code));
}

bool MineListTaken(const ext_info_title* titles, int count)
{
    if (titles == nullptr || count <= 0) return false;
    const int16_t kind = titles[0].listKind;
    return kind == kInfoListHistory;
}

int PlaceMineTitles(const BARRECORD* bars, int count, const ext_info_title* titles, int titleCount, bool dayType,
                    MineMarkerOutputs out)
{
    for (int j = 0; j < count; ++j) {
        if (out.flags) out.flags[j] = 0.0f;
        if (out.first) out.first[j] = 0.0f;
        if (out.counts) out.counts[j] = 0.0f;
    }
    if (!dayType || bars == nullptr || titles == nullptr) return 0;
    int k = 0;
    for (int j = count - 1; j >= 0 && k < titleCount; --j) {
        const int barDate = bars[j].date;
        bool firstOfBar = true;
        for (; k < titleCount; ++k) {
            const int date = titles[k].date;
            // k is kept for the next older bar. Bars of the 5th and 8th with titles of the 9th,
            // 6th and 4th put title 0 on the second bar, title 1 on the first, and return 2.
            if (date < barDate) break;
            if (firstOfBar) {
                if (out.flags) out.flags[j] = 1.0f;
                if (out.first) out.first[j] = static_cast<float>(k);
                firstOfBar = false;
            }
            if (out.counts) out.counts[j] += 1.0f;
        }
    }
    return k;
}

const MineTitleCache::Entry* MineTitleCache::Find(int stock) const
{
    if (stock < 0 || stock >= static_cast<int>(m_slots.size())) return nullptr;
    const Entry& e = m_slots[static_cast<size_t>(stock)];
    // The flag tells a stock stored with no titles from one not stored yet.
    return e.filled ? &e : nullptr;
}

void MineTitleCache::Store(int stock, int secondOfDay, const ext_info_title* titles, int count)
{
    if (stock < 0 || stock >= kSlots) return;
    // The array is sized once, so a pointer from Find outlives later stores until Clear.
    if (m_slots.empty()) m_slots.resize(kSlots);
    Entry& e = m_slots[static_cast<size_t>(stock)];
    e.filled = true;
    e.second = secondOfDay;
    // Null titles give an empty range, and a negative count is taken as 0.
    e.titles.assign(titles, titles + (titles != nullptr ? std::max(count, 0) : 0));
}

// Swapping with a temporary releases the memory, which clear() alone need not do.
void MineTitleCache::Clear() { std::vector<Entry>().swap(m_slots); }

int MineTitleCache::Filled() const
{
    return static_cast<int>(std::count_if(m_slots.begin(), m_slots.end(), [](const Entry& e) { return e.filled; }));
}

MineTitleCache& SharedMineTitleCache()
{
    static MineTitleCache cache;
    return cache;
}

}  // namespace units
