/*
 * Converts settings between the shell's form in UserIniSettings and AppState and the plain ints
 * that two option pages edit, and holds the rules for typed values. Each Take function has a Store
 * function as its counterpart, and a field must be translated to match in both or it changes on a
 * round trip. The text helpers cut GBK strings on character boundaries, and TypeHotKey sorts a key
 * press into pass on, ignore or take. No function keeps state between calls.
 */
#include "options/logic/option_values.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

int Flag(bool on) { return on ? 1 : 0; }

// A stored number other than 4 or 16 selects choice 1, so 7 comes back from StoreOtherOptions as
// 9.
int MulNumChoice(int mulNum) { return mulNum == 4 ? 0 : mulNum == 16 ? 2 : 1; }

}  // namespace

OtherOptions TakeOtherOptions(const UserIniSettings& user, const AppState& state)
{
    OtherOptions v;
    v.autoPageTime = user.autoPageTime;
    v.hqRefreshTime = user.hqRefreshTime;
    v.statusRefreshTime = user.statusRefreshTime;
    // The fraction is dropped here, so 100.5 becomes 100 and is stored back as 100.0.
    v.highlightAmount = static_cast<int>(state.bigOrderAmount);
    v.highlightVolume = state.bigOrderVolume;
    v.zfPeriod = user.zfPeriod;
    v.minNNum = state.multiMinuteUnits;
    v.dayNNum = state.multiDayUnits;
    v.mulNumChoice = MulNumChoice(user.mulNum);
    v.toolBarPos = user.toolBarPos >= 0 && user.toolBarPos <= 3 ? user.toolBarPos : 0;
    v.autoHideBar = Flag(user.autoHideBar);
    v.treePosition = user.treePosition ? 1 : 0;
    v.yHidden = Flag(user.yHidden);
    v.xHidden = Flag(user.xHidden);
    v.volTq = Flag(state.capital.adjustVolume);
    v.hisViewTq = Flag(user.hisViewTQ);
    v.showHqMine = Flag(user.showHqMine);
    v.solidHighLine = Flag(!user.longHighLine);
    v.drawBlue = Flag(user.drawBlue);
    v.hasZbFlag = Flag(user.hasZBFlag);
    v.noVScroll = Flag(user.noVScroll);
    v.noHScroll = Flag(user.noHScroll);
    v.noXhCol = Flag(user.noXHCol);
    v.notifyDownLoad = Flag(user.notifyDownLoad);
    v.notifyDataIntegrity = Flag(user.notifyDataIntegrity);
    return v;
}

void StoreOtherOptions(const OtherOptions& v, UserIniSettings& user, AppState& state)
{
    user.autoPageTime = v.autoPageTime;
    user.hqRefreshTime = v.hqRefreshTime;
    user.statusRefreshTime = v.statusRefreshTime;
    state.bigOrderAmount = static_cast<float>(v.highlightAmount);
    state.bigOrderVolume = v.highlightVolume;
    user.zfPeriod = v.zfPeriod;
    state.multiMinuteUnits = v.minNNum;
    state.multiDayUnits = v.dayNNum;
    user.mulNum = v.mulNumChoice == 0 ? 4 : v.mulNumChoice == 2 ? 16 : 9;
    user.toolBarPos = v.toolBarPos;
    user.autoHideBar = v.autoHideBar != 0;
    user.treePosition = v.treePosition ? 1 : 0;
    user.yHidden = v.yHidden != 0;
    user.xHidden = v.xHidden != 0;
    state.capital.adjustVolume = v.volTq != 0;
    user.hisViewTQ = v.hisViewTq != 0;
    user.showHqMine = v.showHqMine != 0;
    user.longHighLine = v.solidHighLine == 0;
    user.drawBlue = v.drawBlue != 0;
    user.hasZBFlag = v.hasZbFlag != 0;
    user.noVScroll = v.noVScroll != 0;
    user.noHScroll = v.noHScroll != 0;
    user.noXHCol = v.noXhCol != 0;
    user.notifyDownLoad = v.notifyDownLoad != 0;
    user.notifyDataIntegrity = v.notifyDataIntegrity != 0;
}

int ClampOnLeave(int value, int lowest, int highest)
{
    // A quote refresh of 2 with bounds 4 and 60 gives 4, and 75 gives 60.
    return value < lowest ? lowest : value > highest ? highest : value;
}

bool RaiseToFloor(int& value, int floor)
{
    if (value >= floor) return false;
    value = floor;
    return true;
}

Other4Options TakeOther4Options(const UserIniSettings& user, const AppState& state)
{
    Other4Options v;
    v.pillarBsChart = Flag(user.pillarBSChart);
    v.bigHq = Flag(user.bigHQ);
    v.boldZstLine = Flag(user.boldZSTLine);
    v.showJunj = Flag(user.showJUNJ);
    v.leftHqInfo = Flag(user.leftHQInfo);
    v.bigStatusBar = Flag(user.bigStatusBar);
    v.initKOn = Flag(user.initKNum >= 5);
    // A stored -1 gives an unticked box with 120 beside it.
    v.initKNum = user.initKNum >= 5 ? user.initKNum : 120;
    v.lockHqSort = Flag(user.lockHQSort);
    v.showBs = Flag(user.showBS);
    v.noPopTip = Flag(!user.hasPopTip);
    v.addBlockPrompt = Flag(state.addBlockPrompt);
    return v;
}

void StoreOther4Options(const Other4Options& v, UserIniSettings& user, AppState& state)
{
    user.pillarBSChart = v.pillarBsChart != 0;
    user.bigHQ = v.bigHq != 0;
    user.boldZSTLine = v.boldZstLine != 0;
    user.showJUNJ = v.showJunj != 0;
    user.leftHQInfo = v.leftHqInfo != 0;
    // -1 marks the box as off; TakeOther4Options reads back as on only a number of 5 or more.
    user.initKNum = v.initKOn ? v.initKNum : -1;
    user.lockHQSort = v.lockHqSort != 0;
    user.showBS = v.showBs != 0;
    user.hasPopTip = v.noPopTip == 0;
    state.addBlockPrompt = v.addBlockPrompt != 0;
}

std::string CutGbk(const std::string& text, size_t maxBytes)
{
    size_t end = 0;
    while (end < text.size() && text[end] != '\0') {
        const unsigned char c = static_cast<unsigned char>(text[end]);
        // A second byte can have the value of an ASCII character, so boundaries are found only by
        // walking from the start. A lead byte that ends the text counts as one byte.
        const size_t width = c >= 0x81 && c <= 0xFE && end + 1 < text.size() ? 2 : 1;
        // With 4 bytes allowed, a letter and two double-byte characters end at 3, since the next
        // step would reach 5.
        if (end + width > maxBytes) break;
        end += width;
    }
    return text.substr(0, end);
}

std::string StatusStockText(const std::string& input, float previousClose)
{
    // A close of exactly 100.0 still gets 8 bytes.
    return CutGbk(CutGbk(input, 19), previousClose > 100.0f ? 4 : 8);
}

void DefaultStatusStocks(StatusIndexSetting (&out)[kStatusIndexCount])
{
    const UserIniSettings defaults;
    for (int i = 0; i < kStatusIndexCount; ++i) out[i] = defaults.statusIndex[i];
}

HotKeyTyping TypeHotKey(int virtualKey, bool shift, bool ctrl, bool alt)
{
    enum : int {
        kBack = 0x08,
        kTab = 0x09,
        kReturn = 0x0D,
        kEscape = 0x1B,
        kSpace = 0x20,
        kLeftWin = 0x5B,
        kRightWin = 0x5C,
        kApps = 0x5D,
        kF1 = 0x70,
        kF24 = 0x87,
        kShift = 0x10,
        kControl = 0x11,
        kMenu = 0x12
    };
    HotKeyTyping t;
    // Checked first, so a held Shift, Ctrl or Alt passes on even the Windows keys and function
    // keys; the last three codes are the modifier keys pressed by themselves.
    if (virtualKey == kBack || virtualKey == kTab || virtualKey == kEscape || virtualKey == kSpace || shift || ctrl ||
        alt || virtualKey == kShift || virtualKey == kControl || virtualKey == kMenu) {
        t.passOn = true;
        return t;
    }
    if (virtualKey == kLeftWin || virtualKey == kRightWin || virtualKey == kApps) {
        t.ignore = true;
        return t;
    }
    t.virtualKey = virtualKey;
    // Return and F1 to F24 may stand alone; any other key that gets here is given Ctrl and Alt, so
    // A (0x41) yields modifiers 6.
    t.modifiers = virtualKey == kReturn || (virtualKey >= kF1 && virtualKey <= kF24) ? 0 : 2 | 4;
    return t;
}

namespace {

int CutToInt(double value, int highest)
{
    if (!(value > 0.0))  // also a value that is not a number
        return 1;
    // The limit is tested on the double, because converting a value outside the range of int is
    // undefined.
    if (value > highest) return highest;
    const int n = static_cast<int>(value);
    // 0.4 passes the first test but cuts to 0, and is raised to 1 here; 12.9 gives 12.
    return n < 1 ? 1 : n;
}

}  // namespace

int ClampPerScale(double value) { return CutToInt(value, 10000); }
int ClampPerSect(double value) { return CutToInt(value, 100); }

std::string FormatRate(double rate)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", rate);
    return text;
}
