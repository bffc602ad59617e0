// The command drive of the views' right-button menus, on the running client of tests/app/command_drive.h
// (its rows, its outcomes, its putting back).
//
// A row is driven through the view's own messages (WM_COMMAND to the view's pane, as the view's menu gives
// its choice), through the menu a real right click opens at the view's place, the item reached with Home and
// the arrow keys and chosen with Enter; through the same menu opened by the keyboard's context key where the
// view takes it; and by the key the item names, if any. A grey item is checked grey in the menu shown, and
// given anyway through the messages it opens nothing. The client's frame tells where an item sits in the menu
// shown and how it shows it (UM_MENU_ITEM_STATE with the shown menu, app/frame/frame_commands.h).
// A row that sets a mark the view keeps (Follows::Checked: a period, a number of panes, a switch) is checked in
// the menu opened again at the same place, the item reached as for a choice (a popup's marks are updated as it
// opens); Row::after puts the view's state back. A row that shows a tool window of the frame (Follows::Shown,
// Row::control) is checked shown, then hidden again by the frame's command. A row that turns the view to another
// page (Follows::Popup with Row::control) is checked by the menu the same place then opens: it holds the command
// Row::control.
//
// How a shard of another view uses it: one login a shard (CommandDrive::Start), the view opened and made the
// active one (a command to the frame, then CommandDrive::Settle so that putting back keeps it), then
//     drive::PopupDrive popup(d);
//     const drive::PopupPlace chart = {"the chart", {300, 200}};   // the pane's client point a user clicks
//     popup.DriveRows(kChartRows, chart);
// with the rows' table of that view's menu (Row of command_drive.h; Row::after puts back a state the row
// changed, given to the view's pane after the row). Putting back closes what a row opened and makes
// CommandDrive::home the active view again: a shard of another view sets home to its view after it opened it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/app/command_drive.h"
#include "tests/harness/pointer_input.h"
#include "tests/harness/screen_files.h"
#include "ui/observation_messages.h"

namespace drive {

// Where a user opens the view's right-button menu.
struct PopupPlace {
    const char* name;  // for the failures' messages
    POINT at;          // in the view pane's client area; a negative coordinate counts from the right or bottom
    bool contextKey =
        false;  // the view opens the same menu at the keyboard's menu key (VK_APPS; Shift+F10 is 权息资料)
    bool toFrame = false;     // the menu gives its choice to the frame (a chart's menu), not to the view's pane: the
                              // rows' messages and Row::after go there too
    bool leftButton = false;  // the menu opens at a left click (a unit's own menu on its title's icon)
};

enum class PopupWay { Message, Click, ContextKey, Key };

inline const char* PopupWayName(PopupWay way)
{
    switch (way) {
    case PopupWay::Message: return "WM_COMMAND to the view";
    case PopupWay::Click: return "the right click's menu by keyboard";
    case PopupWay::ContextKey: return "the context key's menu by keyboard";
    case PopupWay::Key: return "its key";
    }
    return "";
}

// The items of a popup of a menu as the client's program holds it (its command id and text; the items of a
// popup inside it too), for a table that must hold every item of a view's menu.
inline std::vector<std::pair<UINT, std::string>> ProgramMenuItems(UINT menuId, int popupIndex)
{
    std::vector<std::pair<UINT, std::string>> items;
    HMODULE program = LoadLibraryExA((ProgramFolder() + "ZexW.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HMENU menu = program ? LoadMenuA(program, MAKEINTRESOURCEA(menuId)) : nullptr;
    std::function<void(HMENU, const std::string&)> collect = [&](HMENU popup, const std::string& path) {
        for (int i = 0; popup && i < GetMenuItemCount(popup); ++i) {
            char text[256] = "";
            GetMenuStringA(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            if (HMENU sub = GetSubMenu(popup, i))
                collect(sub, path + text + "→");
            else if (UINT id = GetMenuItemID(popup, i); id != 0 && id != static_cast<UINT>(-1))
                items.push_back({id, path + text});
        }
    };
    collect(menu ? GetSubMenu(menu, popupIndex) : nullptr, "");
    if (menu) DestroyMenu(menu);
    if (program) FreeLibrary(program);
    return items;
}

// A menu's table against the menu as the program holds it (items): every item is a row or left out with its
// reason, not both; every row's command is an item, and a row once (times: the commands driven as more rows
// than one, with their number); every item left out is an item. Failures start with the menu's name, if any.
inline void ExpectEveryItemOnce(const std::string& menu, const std::vector<std::pair<UINT, std::string>>& items,
                                const std::vector<UINT>& rowCommands, const std::map<UINT, const char*>& leftOut,
                                const std::map<UINT, int>& times = {})
{
    std::map<UINT, int> rows;
    for (UINT command : rowCommands) ++rows[command];
    const std::string at = menu.empty() ? "" : menu + ": ";
    std::set<UINT> seen;
    for (const auto& [command, text] : items) {
        seen.insert(command);
        EXPECT_TRUE(rows.count(command) || leftOut.count(command))
            << at << text << " (" << command << ") is neither a row nor left out";
        EXPECT_FALSE(rows.count(command) && leftOut.count(command)) << at << text << " is both";
    }
    for (const auto& [command, n] : rows) {
        const auto allowed = times.find(command);
        EXPECT_EQ(n, allowed == times.end() ? 1 : allowed->second) << at << command << " is " << n << " rows";
        EXPECT_TRUE(seen.count(command)) << at << command << " is no item of the menu";
    }
    for (const auto& [command, why] : leftOut)
        EXPECT_TRUE(seen.count(command)) << at << command << " left out (" << why << ") is no item";
}

// The commands of a table's rows, for ExpectEveryItemOnce.
inline std::vector<UINT> CommandsOf(const std::vector<Row>& rows)
{
    std::vector<UINT> commands;
    for (const Row& row : rows) commands.push_back(row.command);
    return commands;
}

constexpr UINT kUnitWaitsMessage = ui::UM_UNITWAITS;

class PopupDrive {
public:
    explicit PopupDrive(CommandDrive& drive) : d(drive) {}

    // The active view's pane: the window that takes the view's mouse, keys and commands.
    HWND Pane() const
    {
        HWND child = d.Active();
        return child ? GetDlgItem(child, 0xE900) : nullptr;
    }

    POINT ScreenPoint(const PopupPlace& place) const
    {
        HWND pane = Pane();
        RECT r = {};
        GetClientRect(pane, &r);
        POINT p = {place.at.x < 0 ? r.right + place.at.x : place.at.x,
                   place.at.y < 0 ? r.bottom + place.at.y : place.at.y};
        ClientToScreen(pane, &p);
        return p;
    }

    // A real right click at the screen point, once the point is the pane's (a view still being laid out or a
    // window over it would take the click). Press and release carry the point, and the display's pointer goes
    // there with them; then it goes to the screen's top left corner, away from the menu the click opens (the
    // menu shows with a corner at the point, and a pointer resting there gives the menu a move on its edge, on
    // no item). The display's reports of that way may reach the client after the menu shows: the menu's keys
    // wait for them (PressInMenu). Views open their menus at the click's own point, not at the pointer.
    // With leftButton the same with the left button.
    bool Click(POINT screen, bool leftButton)
    {
        const bool there = pointer::Click(Pane(), screen, leftButton ? pointer::Button::Left : pointer::Button::Right);
        SetCursorPos(0, 0);
        return there;
    }

    // A real drag with the right button from one screen point to another, once the first is the pane's: the
    // pointer goes to the first point, the button is pressed there, the pointer moves on in steps to the second
    // with the button held and the button is released there; then the pointer goes to the screen's corner as
    // after Click.
    bool RightDrag(POINT from, POINT to)
    {
        const bool there = pointer::Drag(Pane(), from, to, pointer::Button::Right);
        SetCursorPos(0, 0);
        return there;
    }

    // Whether the active view's unit at the place waits for its data (ui::UM_UNITWAITS): a K-line chart takes
    // no pointer input and no menu key until its bars came. 0 it does not (or the view has no units), 1 it
    // waits, -1 the view did not answer.
    // With `shown`: whether what the unit shows has not come yet (an intraday chart without its day's minutes
    // takes clicks, but cannot replay the day).
    int UnitWaits(const PopupPlace& place, bool shown = false) const
    {
        POINT p = ScreenPoint(place);
        ScreenToClient(Pane(), &p);
        DWORD_PTR waits = 0;
        if (!SendMessageTimeoutA(Pane(), kUnitWaitsMessage, shown ? 1 : 0, MAKELPARAM(p.x, p.y), SMTO_NORMAL, 20000,
                                 &waits))
            return -1;
        return static_cast<int>(waits);
    }

    // Opens the view's menu as a user does and returns it once it is shown holding the command; null with the
    // reason in *why. The click or key waits until the unit at the place has its data: a chart that loads (a
    // period just chosen, or put back) drops them, and the menu would never come.
    HMENU Open(const PopupPlace& place, UINT command, bool byContextKey, std::string* why)
    {
        return Open(place, command, byContextKey ? Opening::ContextKey : Opening::Click, {}, why);
    }

    // Opens the menu a right drag from the place to the client point `to` shows, as Open does a click's.
    HMENU OpenByRightDrag(const PopupPlace& place, POINT to, UINT command, std::string* why)
    {
        return Open(place, command, Opening::RightDrag, to, why);
    }

    // Opens the view's menu with the context key, a click or a right drag to the client point `to`.
    enum class Opening { Click, ContextKey, RightDrag };
    HMENU Open(const PopupPlace& place, UINT command, Opening opening, POINT to, std::string* why)
    {
        const bool byContextKey = opening == Opening::ContextKey;
        int waits = -1;
        if (!PumpUntil([&] { return (waits = UnitWaits(place)) == 0; }, kWindowWaitMs)) {
            *why = waits < 0 ? "the view did not say whether its unit at the place has its data; " + d.FrontReport()
                             : "the view's unit at the place still waits for its data";
            return nullptr;
        }
        if (!d.SettledInFront()) {
            *why = "the frame did not come to the foreground: " + d.FrontReport();
            return nullptr;
        }
        if (byContextKey) {
            PressKey(Plain(VK_APPS));
        } else if (opening == Opening::RightDrag) {
            POINT end = to;
            ClientToScreen(Pane(), &end);
            if (!RightDrag(ScreenPoint(place), end)) {
                *why = "the place is not the view's: " + ProcessWindowsReport(d.client.Id(), "covered");
                return nullptr;
            }
        } else if (!Click(ScreenPoint(place), place.leftButton)) {
            *why = "the place is not the view's: " + ProcessWindowsReport(d.client.Id(), "covered");
            return nullptr;
        }
        HMENU shown = nullptr;
        if (!PumpUntil([&] { return (shown = d.ShownMenuHolding(command)) != nullptr; }, 20000))
            *why = std::string(byContextKey                    ? "the menu key"
                               : opening == Opening::RightDrag ? "the right drag"
                               : place.leftButton              ? "the left click"
                                                               : "the right click") +
                   " opened no menu holding the item; " + d.FrontReport();
        return shown;
    }

    // A key of the menu's keyboard (Home, Down, Right, Enter) typed as input. The menu's loop takes posted
    // messages before input, so a key posted to its thread overtook pointer moves still queued from the right
    // click: the display reports the pointer's way to the click's point (and the menu's window mapped under
    // it) to the client, which turns each report into a move only when its thread next looks at its queue; a
    // move on the menu's edge, taken after Home, took Home's selection off again (a trace of the menus: Home
    // selected the first item, a pointer move over no item took it off; one shard a whole run under load).
    // Typed keys queue behind those moves. Before the first key SettleMenuInput makes the client turn what the
    // display has sent into its moves.
    void PressInMenu(WORD vk)
    {
        const bool extended = vk >= VK_PRIOR && vk <= VK_DELETE;
        Press(static_cast<BYTE>(vk), extended ? KEYEVENTF_EXTENDEDKEY : 0);
    }

    // Once the menu shows: the pointer put at the screen's corner again (the move is answered by the display,
    // so every report of the pointer's earlier way is sent to the client by then; with the menu holding the
    // pointer the display refuses the move, and nothing else changes), then two questions the menu's thread
    // answers a few milliseconds apart (a thread that looks at its queue reads the display's reports first,
    // at most once a millisecond).
    void SettleMenuInput(HMENU menu)
    {
        SetCursorPos(0, 0);
        for (int i = 0; i < 2; ++i) {
            Sleep(3);
            d.SelectedSteps(menu);
        }
    }

    static const char* MenuKeyName(WORD vk)
    {
        switch (vk) {
        case VK_HOME: return "Home";
        case VK_DOWN: return "Down";
        case VK_RIGHT: return "Right";
        default: return "Enter";
        }
    }

    // Gives the key and waits until the menu shows the item `steps` Down presses from its first one selected.
    // One key at a time, each once the menu took the one before: a key the menu did not take is named.
    bool Step(HMENU menu, WORD vk, int steps, std::string* why)
    {
        PressInMenu(vk);
        int now = -1;
        if (PumpUntil([&] { return (now = d.SelectedSteps(menu)) == steps; }, 20000)) return true;
        const std::string shows = now == CommandDrive::kNoAnswer ? "the frame did not answer which item is selected"
                                  : now < 0                      ? "it shows none selected"
                                            : "it shows the one at " + std::to_string(now) + " selected";
        *why = std::string(MenuKeyName(vk)) + " did not take the menu's selection to the item " +
               std::to_string(steps) + " Down presses from its first: " + shows + "; " + d.FrontReport();
        return false;
    }

    // Reaches the item in the open menu with the keyboard: Home to the first item, Down to the item, Right
    // into each popup on the way (its first item selected as it opens); returns the item's state as the menu
    // shows it selected (a popup's items are updated as it opens). found is false, with the reason, when the
    // menu lacks it or the keys did not get there.
    ItemState Reach(const Row& row, HMENU menu, std::string* why)
    {
        const ItemState place = d.ShownState(row.command, menu);
        if (!place.found) {
            *why = "the menu shown lacks the item";
            return place;
        }
        SettleMenuInput(menu);
        if (!Step(menu, VK_HOME, 0, why)) return ItemState{};
        for (int i = 1; i <= place.steps; ++i)
            if (!Step(menu, VK_DOWN, i, why)) return ItemState{};
        HMENU inside = menu;
        for (int inner : {place.subSteps, place.subSubSteps}) {
            if (inner < 0) break;
            const std::vector<HMENU> before = d.ShownMenus();
            PressInMenu(VK_RIGHT);
            HMENU opened = nullptr;
            const bool came = PumpUntil(
                [&] {
                    for (HMENU m : d.ShownMenus())
                        if (std::find(before.begin(), before.end(), m) == before.end() && d.SelectedSteps(m) == 0)
                            return (opened = m) != nullptr;
                    return false;
                },
                20000);
            if (!came) {
                *why = "Right opened no popup with its first item selected on the way to the item; " + d.FrontReport();
                return ItemState{};
            }
            inside = opened;
            for (int i = 1; i <= inner; ++i)
                if (!Step(inside, VK_DOWN, i, why)) return ItemState{};
        }
        if (!d.ItemHighlighted(inside, row.command)) {
            *why = "the arrows reached another item than the frame said; " + d.FrontReport();
            return ItemState{};
        }
        return d.ShownState(row.command, inside);
    }

    // Chooses the item in the open menu with the keyboard (Reach, then Enter). A grey item is checked grey and
    // the menu ended. False with the reason.
    bool Choose(const Row& row, HMENU menu, std::string* why)
    {
        const ItemState state = Reach(row, menu, why);
        if (!state.found) return false;
        if (row.follows == Follows::Grey) {
            if (!d.EndMenu()) return Fail(why, "the menu did not end; " + d.FrontReport());
            return state.grey || Fail(why, "the menu shows the item enabled");
        }
        if (state.grey) {
            d.EndMenu();
            return Fail(why, "the menu shows the item grey");
        }
        if ((d.FrameThread().flags & GUI_INMENUMODE) == 0 || d.ShownMenus().empty())
            return Fail(why, "the menu ended before Enter; " + d.FrontReport());
        // Enter is taken once the menu has ended: what the drive does next may post a cancel to the menu's
        // owner (SettledInFront ends a menu it finds open), and a cancel queued ahead of the character Enter
        // makes (the menu's loop translates the key into it, behind what is queued already) ends the menu
        // without its choice: after 进入分析图 the intraday page then stayed (one shard in about five).
        PressInMenu(VK_RETURN);
        if (!PumpUntil([&] { return (d.FrameThread().flags & GUI_INMENUMODE) == 0; }, 20000))
            return Fail(why, "the menu did not end after Enter; " + d.FrontReport());
        return true;
    }

    // The item's state in the view's menu opened again at the place (its popup opened on the way, so that its
    // marks are the view's now); found false with the reason when the menu or the item did not show.
    ItemState StateInMenu(const Row& row, const PopupPlace& place, std::string* why)
    {
        // The choice before is taken once its menu has ended and the frame took what the menu posted.
        PumpUntil([&] { return (d.FrameThread().flags & GUI_INMENUMODE) == 0; }, kWindowWaitMs);
        d.FramePostsTaken();
        HMENU menu = Open(place, row.command, false, why);
        if (!menu) return ItemState{};
        const ItemState state = Reach(row, menu, why);
        if (!d.EndMenu() && state.found) {
            *why = "the menu did not end; " + d.FrontReport();
            return ItemState{};
        }
        return state;
    }

    // Drives the row the one way and checks what followed; then puts back what it changed and closes what it
    // opened.
    void DriveRow(const Row& row, const PopupPlace& place, PopupWay way)
    {
        const std::string name = std::string(place.name) + ": " + row.item + " (" + std::to_string(row.command) +
                                 ") by " + PopupWayName(way) + (way == PopupWay::Key ? " " + KeyName(row.key) : "");
        SCOPED_TRACE(name);
        HWND pane = Pane();
        if (!pane) {
            ADD_FAILURE() << name << ": the active view has no pane";
            return;
        }
        const std::string titleBefore = CommandDrive::TitleOf(d.Active());
        HWND control = row.control ? FindControl(d.frame, row.control) : nullptr;
        if (row.follows == Follows::Shown && !control) {
            ADD_FAILURE() << name << ": the frame has no control " << row.control;
            return;
        }
        const bool shownBefore = control && IsWindowVisible(control);
        if (row.before) {
            PostMessageA(place.toFrame ? d.frame : pane, WM_COMMAND, row.before, 0);
            d.FramePostsTaken();
        }
        std::string absent;
        EXPECT_TRUE(EffectAbsent(row.effect, &absent)) << name << ": " << absent;
        if (way == PopupWay::Click || way == PopupWay::ContextKey) {
            std::string why;
            HMENU menu = Open(place, row.command, way == PopupWay::ContextKey, &why);
            if (!menu || !Choose(row, menu, &why)) {
                ADD_FAILURE() << name << ": " << why << "; " << ProcessWindowsReport(d.client.Id(), "popup");
                d.Restore(name);
                return;
            }
        } else if (way == PopupWay::Key) {
            EXPECT_TRUE(d.SettledInFront()) << d.FrontReport();
            PressKey(row.key);
        } else {
            PostMessageA(place.toFrame ? d.frame : pane, WM_COMMAND, row.command, 0);
        }
        if (row.follows == Follows::Grey) {
            if (way != PopupWay::Click && way != PopupWay::ContextKey) d.ExpectNothingOpened(name);
        } else if (row.follows == Follows::Checked) {
            // A mark the view keeps (a period, a number of panes, a switch): the menu opened again shows the
            // item checked.
            // The view takes some marks once their data came (a period's bars): the menu is opened again until
            // it shows the mark.
            std::string why;
            ItemState state;
            PumpUntil(
                [&] {
                    state = StateInMenu(row, place, &why);
                    return !state.found || state.checked;
                },
                kWindowWaitMs);
            EXPECT_TRUE(state.found && state.checked)
                << name << ": " << (state.found ? "the menu opened again shows the item unchecked" : why);
            d.Restore(name);
        } else if (row.follows == Follows::Shown) {
            // A tool window of the frame: shown, then hidden again by the frame's command.
            EXPECT_TRUE(PumpUntil([&] { return (IsWindowVisible(control) != FALSE) != shownBefore; }, kWindowWaitMs))
                << name << ": the control stayed " << (shownBefore ? "shown" : "hidden");
            if ((IsWindowVisible(control) != FALSE) != shownBefore) {
                PostMessageA(d.frame, WM_COMMAND, row.command, 0);
                EXPECT_TRUE(
                    PumpUntil([&] { return (IsWindowVisible(control) != FALSE) == shownBefore; }, kWindowWaitMs))
                    << name << ": given again, the control did not come back";
            }
        } else if (row.follows == Follows::Popup && row.control) {
            // The view shows another page: its menu at the place is the one holding the command Row::control.
            // The page takes its place once its data came (before that a right click there opened no menu, in
            // one quiet whole run): the menu is opened again until it holds the command.
            std::string why;
            HMENU menu = nullptr;
            PumpUntil(
                [&] {
                    if ((menu = Open(place, static_cast<UINT>(row.control), false, &why)) != nullptr) return true;
                    d.EndMenu();
                    return false;
                },
                kWindowWaitMs * 2);
            EXPECT_NE(menu, nullptr) << name << ": " << why << "; " << ProcessWindowsReport(d.client.Id(), "page");
            EXPECT_TRUE(d.EndMenu()) << name << ": " << d.FrontReport();
        } else {
            d.ExpectOutcome(row, name);
        }
        std::string effect;
        EXPECT_TRUE(EffectHolds(row.effect, &effect)) << name << ": " << effect;
        if (row.after) {
            // What the row changed in its view is put back by the view's own command.
            d.Restore(name);
            PostMessageA(place.toFrame ? d.frame : Pane(), WM_COMMAND, row.after, 0);
            EXPECT_TRUE(PumpUntil([&] { return CommandDrive::TitleOf(d.Active()) == titleBefore; }, kWindowWaitMs))
                << name << ": put back, the view is \"" << CommandDrive::TitleOf(d.Active()) << "\", not \""
                << titleBefore << "\"";
        }
        d.Restore(name);
    }

    // Drives every row each way: by its message, by the right click's menu, by the context key's menu where the
    // view takes the key, and by its key where it names one.
    void DriveRows(const std::vector<Row>& rows, const PopupPlace& place)
    {
        for (const Row& row : rows) {
            DriveRow(row, place, PopupWay::Message);
            DriveRow(row, place, PopupWay::Click);
            if (place.contextKey) DriveRow(row, place, PopupWay::ContextKey);
            if (row.key.vk) DriveRow(row, place, PopupWay::Key);
        }
    }

private:
    static bool Fail(std::string* why, const std::string& reason)
    {
        *why = reason;
        return false;
    }

    CommandDrive& d;
};

}  // namespace drive
