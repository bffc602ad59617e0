// The decisions of the main frame's commands that need no window: the toolbar's button groups, the
// composite-ranking type of a command, web addresses with the account placeholders, adding a stock to
// the price alerts, and the after-effects of the system settings.
// Windows-free: also in the native build.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/logic/app_state.h"

// ----- toolbar -----

struct ToolbarButton {
    unsigned id = 0;  // 0: a separator
    int image = -1;   // picture of the toolbar bitmap; -1 for a separator
    bool dropDown = false;
};
constexpr int kToolbarGroupCount = 14;
constexpr int kFixedToolbarButtons = 13;
// The fixed part followed by the group's entries; an empty list for a group outside 0-13.
// f10Sources: the number of F10 information sources (31700 gets a drop-down only with more than one).
std::vector<ToolbarButton> ToolbarButtons(int group, int f10Sources);
// The popup of menu 455 that a drop-down button opens; -1 for a button without one.
int ToolbarDropDownPopup(unsigned id);

// ----- composite ranking -----

// The ranking type of commands 33103-33113 (33112 is 12, 33113 is 13); -1 for other ids.
int RankingTypeOfCommand(unsigned id);
// The title of a ranking type.
const char* RankingTypeName(int type);

// ----- web addresses -----

// Every occurrence of what replaced by with.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with);
// "zex_username" becomes the user name; "zex_md5password" and "zex_password" both become the digest of
// the password: the clear password never goes into an address handed to the shell.
std::string FillAccountPlaceholders(const std::string& address, const std::string& userName,
                                    const std::string& password,
                                    const std::function<std::string(const std::string&)>& digest);

// ----- price alerts -----

struct PriceAlertValues {
    float up = 0, down = 0;
    uint8_t upHint = 0, downHint = 0;
};
PriceAlertValues ReadPriceAlert(const PriceAlertRecord& record);
void WritePriceAlert(PriceAlertRecord& record, const PriceAlertValues& values);

enum class AddAlertResult { Full, Cancelled, Saved };
// Adds the stock to the price-alert list (or edits its record): edit runs the alert dialog on the
// values and returns true on OK. A record appended for the dialog is removed again after Cancel, so a
// stock the user cancelled never reaches the conditional alerts. list holds the slots, count the used ones.
AddAlertResult AddStockToPriceAlerts(std::vector<PriceAlertRecord>& list, int& count, const char* code, int market,
                                     const std::function<bool(PriceAlertValues&)>& edit);

// ----- system settings -----

// What the settings sheet changes that has after-effects.
struct SettingsSnapshot {
    bool colorChanged = false;  // the colour page reports a change
    int scheme = 0;             // the chosen colour scheme
    bool boldZstLine = false;
    bool blockDirChanged = false;  // blocks created, renamed or deleted on the block page
    bool blockStocksChanged = false;
    int autoPageTime = 0, hqRefreshTime = 0, statusRefreshTime = 5;
    int toolBarPos = 0;
    bool autoHideBar = false;
    int treePosition = 0;
    bool bossKey = false;
    bool leftHqInfo = false;
    bool oftenIndicatorsChanged = false;
    bool fxtShowTab = false;
};
enum SettingsEffect : unsigned {
    SE_SAVE_BLOCK_CFG = 1u << 0,  // also after Cancel
    SE_REPAINT_SCHEME = 1u << 1,
    SE_WRITE_BLOCK_FILE = 1u << 2,
    SE_REFRESH_TIMERS = 1u << 3,  // views' paging and refresh timers
    SE_STATUS_TIMER = 1u << 4,    // the frame's timer 1
    SE_TOOLBAR = 1u << 5,
    SE_AUTO_HIDE_HINT = 1u << 6,  // "工具栏自动隐藏需要重新进入系统才能生效!"
    SE_TREE_BAR = 1u << 7,
    SE_BOSS_KEY = 1u << 8,
    SE_CLOSE_CHARTS = 1u << 9,  // the views "Com" and "Com2" close
};
// The after-effects of a sheet closed with OK (ok) or Cancel, in the bits above.
unsigned SettingsEffects(const SettingsSnapshot& before, const SettingsSnapshot& after, int currentScheme, bool ok);
