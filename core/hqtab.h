// The tabs of the quote grid ("hqtab.dat" in the user folder, a plain array of 38-byte records) and
// the operations that keep block tabs in step with the user blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/user_message.h"

#pragma pack(push, 1)
struct QUOTETABRECORD {
    uint8_t kind;           // 0 normal tab, 1 extended-market tab
    char name[13];          // at most 12 bytes, zero-terminated
    int32_t message;        // +14 273 (WM_COMMAND)
    int32_t commandId;      // +18 wParam of the message
    int32_t popupSelector;  // +22 16 regions, 17 industries, -1 concepts, -3 custom, -4 - n group n; 0 none
    int32_t popupFlag;      // +26 1: the tab opens a popup menu
    int32_t category;       // +30 grid category, or the extended-market group; -1 for popup tabs
    int32_t reserved;       // +34 0
};
#pragma pack(pop)
static_assert(sizeof(QUOTETABRECORD) == 38, "QUOTETABRECORD is 38 bytes");

constexpr int kTabMessage = 273;
constexpr int kFirstBlockTabCommand = 33896;     // + k: user block k
constexpr int kMissingBlockTabCommand = 33995;   // a block that no longer exists
constexpr int kFirstExtMarketTabCommand = 9300;  // + slot of the market table
constexpr int kPopupTabCommand = 455;
constexpr int kMessageTabsChanged = 6041;

// A group of the extended-market menu ("dsmarket.dat" [GUISet]): its name and market ids (0 where a
// listed id is not among the markets).
struct QuoteTabMarketGroup {
    std::string name;
    std::vector<int> marketIds;
};

extern std::vector<QUOTETABRECORD> QuoteTabs;
// The groups of the extended-market menu, filled where "dsmarket.dat" is read; empty: no groups.
extern std::vector<QuoteTabMarketGroup> ExtMarketMenuGroups;

// The built-in tabs, then (with connect.cfg [Other] HasDS set) one tab per extended-market group.
std::vector<QUOTETABRECORD> BuildDefaultQuoteTabs();
// Reads "hqtab.dat"; a missing file or one whose length is no positive multiple of 38 gives the
// default tabs.
void LoadQuoteTabs();
// Writes the tabs and tells the views (through the shell). It shows nothing: after a failed write the
// views are not told and the result is what the caller tells the user ("行情标签文件hqtab.dat存盘错误!...");
// empty once the file is written.
UserMessage SaveQuoteTabs();
// Re-points every block tab (commands 33896..33995) at the first user block whose short name equals
// the tab's name (case-blind), or 33995; then saves (its result).
UserMessage SyncQuoteTabsWithBlocks();
// Renames every tab of user block k (cut to 12 bytes), then synchronises and saves (its result;
// nothing without a name).
UserMessage RenameQuoteTab(int block, const char* newName);
