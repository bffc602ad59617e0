/*
 * Maintains the row of quote-grid tabs held in QuoteTabs. Loading takes the tabs from the file or,
 * failing that, builds the default row, which reads ExtMarketMenuGroups, so the groups have to be
 * filled first for market tabs to appear. Renaming a block tab leads into the synchronisation with
 * the user blocks, which ends in a save, and a successful save notifies the shell.
 */
#include "core/hqtab.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "base/ini_document.h"
#include "base/file_reader.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/ext_market.h"
#include "base/file_replace.h"
#include "core/message_box.h"
#include "core/shell_host.h"

std::vector<QuoteTabMarketGroup> ExtMarketMenuGroups;
std::vector<QUOTETABRECORD> QuoteTabs;

namespace {

const char* const kMsgTabsNotSaved = "行情标签文件hqtab.dat存盘错误!可能无写权限或磁盘已满!";

struct BuiltInTab {
    const char* name;
    int command;
    int selector;
    int popup;
    int category;
};
const BuiltInTab kBuiltInTabs[] = {
    {"Ａ股", 32851, 0, 0, 6}, {"中小", 32857, 0, 0, 12}, {"Ｂ股", 32852, 0, 0, 7},  {"权证", 32858, 0, 0, 13},
    {"债券", 32853, 0, 0, 8}, {"基金", 32854, 0, 0, 9},  {"三板", 32861, 0, 0, 16}, {"自选", 32859, 0, 0, 14},
    {"地区", 455, 16, 1, -1}, {"行业", 455, 17, 1, -1},  {"概念", 455, -1, 1, -1},  {"自定", 455, -3, 1, -1},
};

std::string TabFilePath() { return UserFile(LiveState(), "hqtab.dat"); }

// Copies at most 12 bytes without splitting a double-byte character.
void SetTabName(QUOTETABRECORD& tab, const char* name)
{
    memset(tab.name, 0, sizeof(tab.name));
    size_t len = 0;
    const size_t room = sizeof(tab.name) - 1;
    while (name[len]) {
        // A lead byte counts together with the byte after it. Eleven single bytes followed by a
        // double-byte character therefore stop at 11, since 13 would exceed the room of 12.
        size_t step = (static_cast<unsigned char>(name[len]) >= 0x81 && name[len + 1]) ? 2 : 1;
        if (len + step > room) break;
        len += step;
    }
    memcpy(tab.name, name, len);
}

QUOTETABRECORD MakeTab(int kind, const char* name, int command, int selector, int popup, int category)
{
    QUOTETABRECORD tab{};
    tab.kind = static_cast<uint8_t>(kind);
    SetTabName(tab, name);
    tab.message = kTabMessage;
    tab.commandId = command;
    tab.popupSelector = selector;
    tab.popupFlag = popup;
    tab.category = category;
    return tab;
}

bool SameNameIgnoringCase(const char* a, const std::string& b)
{
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // The second byte of a double-byte character can lie in the range of ASCII letters, so
        // folding its case would make different characters equal. Such pairs are compared exactly
        // and skipped as a unit.
        if (x >= 0x81 && a[i + 1]) {
            if (x != y || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return !a[i] && i == b.size();
}

bool IsBlockTab(const QUOTETABRECORD& tab)
{
    // The range includes the command for a missing block, so a lost tab is found again once a
    // block with its name exists.
    return tab.commandId >= kFirstBlockTabCommand && tab.commandId <= kMissingBlockTabCommand;
}

}  // namespace

std::vector<QUOTETABRECORD> BuildDefaultQuoteTabs()
{
    std::vector<QUOTETABRECORD> tabs;
    for (const BuiltInTab& t : kBuiltInTabs)
        tabs.push_back(MakeTab(0, t.name, t.command, t.selector, t.popup, t.category));
    std::string connect = std::string(LiveState().homeFolder) + "connect.cfg";
    if (CIniDocument::FromFile(connect).GetInt("Other", "HasDS", 0) == 0) return tabs;
    const std::vector<QuoteTabMarketGroup>& groups = ExtMarketMenuGroups;
    for (size_t n = 0; n < groups.size(); ++n) {
        const QuoteTabMarketGroup& group = groups[n];
        if (group.name.empty() || group.marketIds.empty() || group.marketIds[0] == 0) continue;
        // The position counts skipped groups too, because the popup selector must index the full
        // group list: group 2 gives -6 even if group 0 produced no tab.
        const int position = static_cast<int>(n);
        if (group.marketIds.size() == 1) {
            int slot = FindExtMarket(group.marketIds[0]);
            if (slot < 0) continue;
            tabs.push_back(MakeTab(1, group.name.c_str(), kFirstExtMarketTabCommand + slot, 0, 0, position));
        } else {
            tabs.push_back(MakeTab(1, group.name.c_str(), kPopupTabCommand, -4 - position, 1, position));
        }
    }
    return tabs;
}

void LoadQuoteTabs()
{
    QuoteTabs.clear();
    CFileReader file;
    if (file.Open(TabFilePath()) == FileReadResult::Ok && !file.Empty() && file.Size() % sizeof(QUOTETABRECORD) == 0) {
        std::vector<QUOTETABRECORD> tabs = file.Records<QUOTETABRECORD>();
        // A name from disk may lack its terminator, and SameNameIgnoringCase reads up to one.
        for (QUOTETABRECORD& tab : tabs) tab.name[sizeof(tab.name) - 1] = 0;
        QuoteTabs.swap(tabs);
        if (!QuoteTabs.empty()) return;
    }
    // A damaged file would leave the grid without any tab; the built-in row is what the user expects.
    QuoteTabs = BuildDefaultQuoteTabs();
}

UserMessage SaveQuoteTabs()
{
    // After a failed write the changed tabs stay in memory; only the file and the views keep the
    // earlier state.
    if (!WriteFileReplacing(TabFilePath().c_str(), QuoteTabs.data(), QuoteTabs.size() * sizeof(QUOTETABRECORD)))
        return {kMsgTabsNotSaved, MBX_EXCLAMATION};
    Shell().NotifyTabsChanged();
    return {};
}

UserMessage SyncQuoteTabsWithBlocks()
{
    const int blocks = static_cast<int>(LiveState().blockCfg.size());
    for (QUOTETABRECORD& tab : QuoteTabs) {
        if (!IsBlockTab(tab)) continue;
        // Set first, so a tab that matches no block keeps it. The loop stops at k = 98, command
        // 33994, so no real block can take the value 33995.
        tab.commandId = kMissingBlockTabCommand;
        for (int k = 0; k < blocks && k < kMissingBlockTabCommand - kFirstBlockTabCommand; ++k) {
            if (SameNameIgnoringCase(tab.name, GetBlockShortName(k + 2))) {
                tab.commandId = kFirstBlockTabCommand + k;
                break;
            }
        }
    }
    return SaveQuoteTabs();
}

// The block itself has to carry the new name already, since the synchronisation compares tab names
// with block names and would otherwise mark the tab as missing. The block index must stay below
// 99, where the command for missing blocks begins.
UserMessage RenameQuoteTab(int block, const char* newName)
{
    if (!newName) return {};
    for (QUOTETABRECORD& tab : QuoteTabs) {
        if (tab.commandId == kFirstBlockTabCommand + block) SetTabName(tab, newName);
    }
    return SyncQuoteTabsWithBlocks();
}
