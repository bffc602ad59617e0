// The effects of the main menu's dialogs that show the client's own state (tests/app/command_drive.h,
// Row::effect), read from the running client and checked against what the drive's home holds: the about box's
// version line and risk notice (the home's mainver.cfg and risk.txt), the tip of the day (the home's Tips.dat at
// the position user.ini keeps), the full screen and the views closed, the communication settings (the hosts and the proxy of the home's connect.cfg)
// and the stock chooser's list of a category (the home's stock table).
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_res.h"
#include "res/login_dialogs_res.h"
#include "res/shell_dialogs_res.h"
#include "res/ui_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/command_drive.h"
#include "tests/app/command_drive_effects.h"
#include "tests/app/command_drive_effects_menu.h"
#include "tests/app/command_drive_views.h"

namespace drive {

// ---- the client's controls -----------------------------------------------------------------------------

// The dialog of the caption the client shows now; null, with *found saying so, when none.
inline HWND ShownDialog(CommandDrive& d, const std::string& caption, std::string* found)
{
    HWND dialog = FindProcessWindow(d.client.Id(), WindowIs::Dialog(caption));
    if (!dialog) *found = "no dialog \"" + caption + "\"";
    return dialog;
}

// The text of a control of a dialog of the client's, as the control tells it (an edit keeps its own text).
inline std::string DialogItemText(HWND dialog, int id) { return Trimmed(SentText(GetDlgItem(dialog, id))); }

inline bool ItemChecked(HWND dialog, int id)
{
    return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// ---- the about box and the tip of the day ----------------------------------------------------------------

// 关于本系统 names the client's version as the home's mainver.cfg gives it, after the program's title ("...V6.31"),
// and shows the home's risk notice (risk.txt) in its box.
inline Effect AboutShowsHome(CommandDrive& d, std::string version, std::string risk)
{
    return [&d, version, risk](std::string* found) {
        HWND about = ShownDialog(d, "关于本系统", found);
        if (!about) return false;
        const std::string title = DialogItemText(about, IDC_ABOUT_TITLE),
                          notice = DialogItemText(about, IDC_ABOUT_RISK);
        *found = "关于本系统 shows the title line \"" + title + "\" and the notice \"" + notice + "\"";
        const std::string named = "V" + version;
        return title.size() > named.size() && title.compare(title.size() - named.size(), named.size(), named) == 0 &&
               notice.find(risk) != std::string::npos;
    };
}

// 每日一帖 shows the tip of the home's Tips.dat at the position user.ini keeps, with its box 系统启动时显示 as
// user.ini's StartTips has it.
inline Effect TipShown(CommandDrive& d, std::string tip, bool atStart)
{
    return [&d, tip, atStart](std::string* found) {
        HWND dialog = ShownDialog(d, "每日一帖", found);
        if (!dialog) return false;
        std::string shown = SentText(GetDlgItem(dialog, IDC_TIP_TEXT));
        shown.erase(0, shown.find_first_not_of(" \r\n"));  // the tip stands a line and three blanks down
        const bool checked = ItemChecked(dialog, IDC_TIP_SHOW_AT_START);
        *found = "每日一帖 shows \"" + shown + "\", 系统启动时显示 " + (checked ? "ticked" : "not ticked");
        return shown == tip && checked == atStart;
    };
}

// ---- the frame's views -----------------------------------------------------------------------------------

// 全屏显示, its notice taken (OK, 总是进行提示 left ticked): the caption, the menu and the toolbar leave the screen,
// the views' area (the MDI client) spans the screen's width from its top, and the active view fills what the
// area shows within its edge (the status bar stays below it).
inline Effect ViewFillsScreen(CommandDrive& d)
{
    return [&d](std::string* found) {
        if (HWND notice = FindProcessWindow(d.client.Id(), WindowIs::Dialog("提示")))
            PostMessageA(notice, WM_COMMAND, IDOK, 0);
        RECT work = {}, views = {}, inside = {}, shown = {}, view = {}, covered = {};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        GetWindowRect(d.mdi, &views);
        GetClientRect(d.mdi, &inside);  // within the area's sunken edge
        MapWindowPoints(d.mdi, nullptr, reinterpret_cast<POINT*>(&inside), 2);
        IntersectRect(&shown, &inside, &work);
        HWND active = d.Active();
        GetClientRect(active, &view);
        MapWindowPoints(active, nullptr, reinterpret_cast<POINT*>(&view), 2);
        IntersectRect(&covered, &view, &shown);
        *found = "the views' area is at " + RectText(views) + ", the active view \"" + CommandDrive::TitleOf(active) +
                 "\" shows its client area at " + RectText(view) + ", the screen's work area is " + RectText(work);
        return active && views.left <= work.left && views.top <= work.top && views.right >= work.right &&
               !IsRectEmpty(&shown) && EqualRect(&covered, &shown);
    };
}

// 关闭所有窗口: the views opened before it are gone; the quote table is the one view left, active.
inline Effect OnlyHomeViewLeft(CommandDrive& d)
{
    return [&d](std::string* found) {
        std::string titles;
        for (HWND view : d.Views()) titles += (titles.empty() ? "\"" : ", \"") + CommandDrive::TitleOf(view) + "\"";
        *found = "the views open: " + titles + "; the active one \"" + CommandDrive::TitleOf(d.Active()) + "\"";
        return d.Views().size() == 1 && d.Active() == d.home && CommandDrive::TitleOf(d.home).rfind("行情图-", 0) == 0;
    };
}

// ---- the communication settings --------------------------------------------------------------------------

// What the home's connect.cfg names: the quote hosts' rows as the dialog writes them (" name(address)") with the
// one the client uses selected, the proxy's address and port (the proxy not in use), the information host
// connected at the start.
struct CommSettings {
    std::vector<std::string> quoteHosts;
    int primary = 0;
    std::string proxyAddress;
    int proxyPort = 0;
};

// 通讯设置 shows the home's settings: the quote hosts listed, the one in use selected, the proxy's fields, 使用代理
// off and 自动连接资讯主站 on.
inline Effect CommSettingsShown(CommandDrive& d, CommSettings expected)
{
    return [&d, expected](std::string* found) {
        HWND dialog = ShownDialog(d, "通讯设置", found);
        if (!dialog) return false;
        HWND list = GetDlgItem(dialog, IDC_CFG_QUOTE_LIST);
        std::vector<std::string> hosts = ComboEntries(list);
        for (std::string& h : hosts) h = Trimmed(h);
        const int selected = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
        const std::string address = DialogItemText(dialog, IDC_CFG_PROXY_IP),
                          port = DialogItemText(dialog, IDC_CFG_PROXY_PORT);
        const bool proxy = ItemChecked(dialog, IDC_CFG_USE_PROXY), info = ItemChecked(dialog, IDC_CFG_AUTO_INFO);
        *found = "通讯设置 lists the quote hosts " + JoinedTexts(hosts) + " with " + std::to_string(selected) +
                 " selected, the proxy \"" + address + "\" port \"" + port + "\" " + (proxy ? "in use" : "not in use") +
                 ", 自动连接资讯主站 " + (info ? "on" : "off");
        return hosts == expected.quoteHosts && selected == expected.primary && address == expected.proxyAddress &&
               port == std::to_string(expected.proxyPort) && !proxy && info;
    };
}

// ---- the stock chooser -------------------------------------------------------------------------------------

// 选择股票 lists the stocks of the category its first tab lists first (上证Ａ股) once it is chosen: the names of
// the category's stocks in the home's stock table, in its order. The effect chooses it when the stock list is
// empty.
inline Effect StockChooserLists(CommandDrive& d)
{
    return [&d](std::string* found) {
        HWND dialog = ShownDialog(d, "选择股票", found);
        if (!dialog) return false;
        HWND categories = GetDlgItem(dialog, IDC_SELECT_CATEGORIES), stocks = GetDlgItem(dialog, IDC_SELECT_STOCKS);
        const std::string first = ClientListCell(d.client.Id(), categories, 0, 0);
        const int count = static_cast<int>(SendMessageA(stocks, LVM_GETITEMCOUNT, 0, 0));
        if (count == 0) {
            SelectClientListRow(d.client.Id(), categories, 0);
            *found = "选择股票 lists no stock; its first category is \"" + first + "\"";
            return false;
        }
        std::vector<std::string> names, expected;
        for (int i = 0; i < count; ++i) names.push_back(Trimmed(ClientListCell(d.client.Id(), stocks, i, 0)));
        for (const FixtureStock* s : CategoryList(0).members) expected.push_back(s->name);
        *found =
            "选择股票 lists under \"" + first + "\" " + std::to_string(count) + " stocks: " +
            JoinedTexts(std::vector<std::string>(names.begin(), names.begin() + std::min<size_t>(names.size(), 8))) +
            "; the home's " + CategoryName(0) + " are " + std::to_string(expected.size()) + ", first " +
            JoinedTexts(
                std::vector<std::string>(expected.begin(), expected.begin() + std::min<size_t>(expected.size(), 8)));
        return first == CategoryName(0) && !expected.empty() && names == expected;
    };
}

}  // namespace drive
