// The frame's assist area as the command drives read it from outside: the page it shows (the shown page's
// title) and what the information library drew into that page (the stand-in library's test switch draws
// "资讯区<page> <code>": which of its pages and for which stock).
#pragma once

#include <windows.h>

#include <string>

#include "libs/Infodesk/infodesk.h"
#include "tests/app/client_process.h"
#include "tests/harness/process_windows.h"

namespace drive {

constexpr int kAssistBar = 245;  // the frame's assist area; the frame's command of the same id shows and hides it

// An installation's assist areas (connect.cfg [Integrity]): the information mine (area type 4), the classified
// information (5) and the investment diary (6), the three pages a chart fills for its stock. Written into the
// home before the client starts (CommandDrive::beforeLogIn).
inline void AddAssistAreas(const std::string& home)
{
    const std::string cfg = home + "connect.cfg";
    const char* const keys[][2] = {{"ChatAreaNum", "3"},      {"ChatAreaStr01", "地雷"}, {"AreaType01", "4"},
                                   {"ChatAreaStr02", "资料"}, {"AreaType02", "5"},       {"ChatAreaStr03", "日记"},
                                   {"AreaType03", "6"}};
    for (const auto& key : keys) WritePrivateProfileStringA("Integrity", key[0], key[1], cfg.c_str());
}

// A bar's shown page (the function tree's, the assist area's): its visible child with a title (each page is a
// child of its bar named after its tab), null when none is; its title in `title`.
inline HWND ShownPageOf(HWND bar, std::string* title)
{
    title->clear();
    for (HWND child = GetWindow(bar, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && !(*title = GbkText(child)).empty()) return child;
    title->clear();
    return nullptr;
}

// The title of the bar's shown page, "" when it shows none.
inline std::string ShownPage(HWND bar)
{
    std::string title;
    ShownPageOf(bar, &title);
    return title;
}

// The page the assist area shows (its shown page with a title), null when the area is hidden or shows none.
inline HWND ShownAssistPage(HWND frame, std::string* title)
{
    title->clear();
    HWND assist = FindControl(frame, kAssistBar);
    if (!assist || !IsWindowVisible(assist)) return nullptr;
    return ShownPageOf(assist, title);
}

// Whether the assist area shows the page titled `page` with `text` drawn into it by the information library;
// *found: what it shows instead.
inline bool AssistShows(HWND frame, const std::string& page, const std::string& text, std::string* found)
{
    std::string title;
    HWND shown = ShownAssistPage(frame, &title);
    if (!shown) {
        *found = "the assist area shows no page";
        return false;
    }
    HWND drawn = GetDlgItem(shown, kStandInPageId);
    const std::string there = drawn ? GbkText(drawn) : std::string();
    *found = "the assist area shows " + title + " with \"" + there + "\", not " + page + " with \"" + text + "\"";
    return title == page && there == text;
}

// The assist area hidden again, and what the library drew into the page of `page` taken away: the next
// drive of a command that shows it must draw it anew. *found: what is still shown.
inline bool AssistHiddenAndCleared(HWND frame, const std::string& page, std::string* found)
{
    HWND assist = FindControl(frame, kAssistBar);
    if (assist && IsWindowVisible(assist)) {
        *found = "the assist area is still shown";
        return false;
    }
    for (HWND child = assist ? GetWindow(assist, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT))
        if (GbkText(child) == page)
            if (HWND drawn = GetDlgItem(child, kStandInPageId)) SetWindowTextA(drawn, "");
    return true;
}

}  // namespace drive
