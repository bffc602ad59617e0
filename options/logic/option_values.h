// The values the option pages 设置1 and 设置4 edit, taken from the shell's settings when the sheet is
// built and stored back by the frame after OK; the rules the pages apply to typed values; the boss
// key's typing rule and the status-bar stock texts. Windows-free.
#pragma once

#include <cstdint>
#include <string>

#include "settings/user_settings.h"
#include "core/logic/app_state.h"

// 设置1 (COtherPage).
struct OtherOptions {
    int autoPageTime = 8, hqRefreshTime = 4, statusRefreshTime = 5;
    int highlightAmount = 100;  // 万元
    int highlightVolume = 500;  // 手
    int zfPeriod = 5, minNNum = 10, dayNNum = 45;
    int mulNumChoice = 1;  // 0: 4, 1: 9, 2: 16
    int toolBarPos = 0;    // 0 左, 1 右, 2 上, 3 下
    int autoHideBar = 0;
    int treePosition = 0;
    int yHidden = 1, xHidden = 0, volTq = 0, hisViewTq = 1, showHqMine = 1;
    int solidHighLine = 0;  // ticked: LongHighLine 0
    int drawBlue = 1, hasZbFlag = 0, noVScroll = 1, noHScroll = 0, noXhCol = 0;
    int notifyDownLoad = 1, notifyDataIntegrity = 1;
};
OtherOptions TakeOtherOptions(const UserIniSettings& user, const AppState& state);
// The frame's copy after OK. The three periods, the toolbar and the tree side are stored too: the
// frame compares them with what it held before to restart timers and dock bars.
void StoreOtherOptions(const OtherOptions& values, UserIniSettings& user, AppState& state);

// The typed periods when their edit is left: page turn 1-600, quote refresh 4-60, status bar 1-60.
int ClampOnLeave(int value, int lowest, int highest);
// At OK a period below its floor is raised to it; returns true when that happened (the page tells why).
bool RaiseToFloor(int& value, int floor);

// 设置4 (COther4Page).
struct Other4Options {
    int pillarBsChart = 0, bigHq = 0, boldZstLine = 0, showJunj = 0, leftHqInfo = 0, bigStatusBar = 0;
    int initKOn = 0;  // the box: InitKNum of at least 5
    int initKNum = 120;
    int lockHqSort = 0, showBs = 1;
    int noPopTip = 0;  // ticked: HasPopTip 0
    int addBlockPrompt = 0;
};
Other4Options TakeOther4Options(const UserIniSettings& user, const AppState& state);
// BigStatusBar is not stored: it is written to user.ini and used from the next start.
void StoreOther4Options(const Other4Options& values, UserIniSettings& user, AppState& state);

// The display text of a status-bar stock: the input cut to 19 bytes, then to 4 bytes for an index
// (previous close above 100) or 8 bytes otherwise. A cut never splits a double-byte character.
std::string StatusStockText(const std::string& input, float previousClose);
// The first bytes of a GBK text, at most maxBytes, ending on a character boundary.
std::string CutGbk(const std::string& text, size_t maxBytes);
// The four default status-bar stocks.
void DefaultStatusStocks(StatusIndexSetting (&out)[kStatusIndexCount]);

// 设置3: what a key typed into the boss-key field becomes.
struct HotKeyTyping {
    bool passOn = false;  // the control handles the key as usual
    bool ignore = false;  // nothing happens
    int virtualKey = 0;
    int modifiers = 0;  // HOTKEYF_ bits: 1 Shift, 2 Ctrl, 4 Alt
};
HotKeyTyping TypeHotKey(int virtualKey, bool shift, bool ctrl, bool alt);

// 设置3: 等比坐标间隔 and 等分坐标份数 at OK (cut to an integer first).
int ClampPerScale(double value);
int ClampPerSect(double value);
// "%.3f"
std::string FormatRate(double rate);
