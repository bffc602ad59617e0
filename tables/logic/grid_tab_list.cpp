/*
 * Edits a caller-owned vector of quote-tab records in place and builds the record for a leaf tab.
 * Positions are checked before anything changes, so a refused call leaves the list as it was.
 */
#include "tables/logic/grid_tab_list.h"

#include <cstring>
#include <utility>

int AddQuoteTab(std::vector<QUOTETABRECORD>& tabs, const QUOTETABRECORD& record, int at)
{
    // The byte compare also covers what follows the name's terminator, which is why MakeChildTab
    // zeroes the whole name field before copying.
    for (const QUOTETABRECORD& tab : tabs)
        if (std::memcmp(&tab, &record, sizeof record) == 0) return -1;
    if (at < 0 || at > static_cast<int>(tabs.size())) at = static_cast<int>(tabs.size());
    tabs.insert(tabs.begin() + at, record);
    return at;
}

bool RemoveQuoteTab(std::vector<QUOTETABRECORD>& tabs, int at)
{
    if (at < 0 || at >= static_cast<int>(tabs.size())) return false;
    tabs.erase(tabs.begin() + at);
    return true;
}

bool MoveQuoteTab(std::vector<QUOTETABRECORD>& tabs, int at, bool up, int* moved)
{
    const int to = up ? at - 1 : at + 1;
    if (at < 0 || at >= static_cast<int>(tabs.size()) || to < 0 || to >= static_cast<int>(tabs.size())) return false;
    std::swap(tabs[static_cast<size_t>(at)], tabs[static_cast<size_t>(to)]);
    if (moved) *moved = to;
    return true;
}

QUOTETABRECORD MakeChildTab(const QUOTETABRECORD& folder, const char* name, int command)
{
    QUOTETABRECORD record = folder;
    std::memset(record.name, 0, sizeof record.name);
    // At most size - 1 bytes are copied, so the zeroed last byte still ends the text; a null name
    // gives an empty one.
    if (name) std::memcpy(record.name, name, strnlen(name, sizeof record.name - 1));
    record.commandId = command;
    record.popupSelector = 0;
    record.popupFlag = 0;
    return record;
}
