// More of the right-button drive (tests/app/command_drive_popup.h) for menus whose outcome is no window but
// a state of the view read from outside: a control shown or hidden, an item the menu shows checked when it
// opens again. A row may also go to the frame rather than to the view's
// pane, as a menu the view tracks for the frame sends its choice there.
//
//     drive::PopupDrive popup(d);
//     drive::StateDrive more(d, popup);
//     more.DriveRows(kSideRows, kSidePlace);
// with rows of StateRow: the row of command_drive.h, the check that says its outcome holds (null for the
// row's Follows), the check that says the view is back after Row::after (null for the view's title). The row's
// effect (Row::effect) must not hold before it is driven, and hold after, as in the popup drive.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/app/assist_pages.h"
#include "tests/app/command_drive_popup.h"

namespace drive {

// Whether a state holds; when it does not, what was found instead.
using StateCheck = std::function<bool(std::string* found)>;

struct StateRow {
    StateRow(Row r, StateCheck h = nullptr, StateCheck b = nullptr, bool frame = false, StateCheck r0 = nullptr)
        : row(r), holds(std::move(h)), back(std::move(b)), toFrame(frame), ready(std::move(r0))
    {}
    Row row;
    StateCheck holds;      // the row's outcome; null: the row's Follows, as the popup drive checks it
    StateCheck back;       // after Row::after: the view as it was; null: the view's title as before
    bool toFrame = false;  // the menu sends the choice to the frame: the message way goes there too
    StateCheck ready;      // after Row::before, given first: the state the row starts from
};

// Whether the row checks an effect of its own (drive::PrintTable): its Row::effect, or a state of the view read
// after it (holds) and gone again after Row::after (back) or before it (ready).
inline bool ChecksAnEffect(const StateRow& row)
{
    return row.row.effect != nullptr || (row.holds != nullptr && (row.back != nullptr || row.ready != nullptr));
}

// A row given to the frame, as a menu the view tracks for the frame (a chart's) gives its choice there.
inline StateRow FrameStateRow(const Row& row, StateCheck holds, StateCheck back = nullptr)
{
    return StateRow(row, std::move(holds), std::move(back), true);
}

// A chart's row of the assist area's pages (tests/app/assist_pages.h): the row shows the page titled `page`, and
// the information library draws the chart's stock (its code `stock`) into it as its page `library`; the frame's
// assist command hides it again.
inline StateRow AssistRow(HWND frame, const Row& row, const char* page, int library, const std::string& stock)
{
    const std::string text = "资讯区" + std::to_string(library) + " " + stock;
    return FrameStateRow(
        row, [frame, page, text](std::string* found) { return AssistShows(frame, page, text, found); },
        [frame, page](std::string* found) { return AssistHiddenAndCleared(frame, page, found); });
}

class StateDrive {
public:
    StateDrive(CommandDrive& drive, PopupDrive& popup) : d(drive), p(popup) {}

    // The item's state as the menu opened at the place shows it, read with the item selected: a popup on the
    // way is opened by the keys, and only its opening updates its items. The menu is then ended.
    bool ShownItem(const PopupPlace& place, UINT command, ItemState* state, std::string* why)
    {
        HMENU menu = p.Open(place, command, false, why);
        if (!menu) {
            d.EndMenu();  // a menu of another place may have opened
            return false;
        }
        const Row row{"", command, Follows::View, ""};
        const ItemState at = p.Reach(row, menu, why);
        const bool reached = at.found;
        if (reached) *state = at;
        if (!d.EndMenu()) {
            *why = "the menu did not end; " + d.FrontReport();
            return false;
        }
        return reached;
    }

    // Drives the row the one way and checks what followed; then gives Row::after and waits for the view to be
    // back, and closes what the row opened.
    void DriveRow(const StateRow& s, const PopupPlace& place, PopupWay way)
    {
        const Row& row = s.row;
        const std::string name = std::string(place.name) + ": " + row.item + " (" + std::to_string(row.command) +
                                 ") by " + PopupWayName(way) + (way == PopupWay::Key ? " " + KeyName(row.key) : "");
        SCOPED_TRACE(name);
        HWND pane = p.Pane();
        if (!pane) {
            ADD_FAILURE() << name << ": the active view has no pane";
            return;
        }
        const std::string titleBefore = CommandDrive::TitleOf(d.Active());
        if (row.before) {
            PostMessageA(s.toFrame ? d.frame : pane, WM_COMMAND, row.before, 0);
            std::string found;
            EXPECT_TRUE(PumpUntil([&] { return !s.ready || s.ready(&found); }, kWindowWaitMs))
                << name << ": " << row.before << " given first did not take: " << found;
        }
        std::string absent;
        EXPECT_TRUE(EffectAbsent(row.effect, &absent)) << name << ": " << absent;
        if (way == PopupWay::Click || way == PopupWay::ContextKey) {
            std::string why;
            HMENU menu = p.Open(place, row.command, way == PopupWay::ContextKey, &why);
            if (!menu || !p.Choose(row, menu, &why)) {
                ADD_FAILURE() << name << ": " << why << "; " << ProcessWindowsReport(d.client.Id(), "popup");
                d.Restore(name);
                return;
            }
        } else {
            // As a user sees the chart drawn before choosing: one still without its data answers some commands
            // otherwise (分时重播 says the day's data are not complete).
            EXPECT_TRUE(PumpUntil([&] { return p.UnitWaits(place, true) == 0; }, kWindowWaitMs))
                << name << ": the view's unit at the place still waits for its data";
            if (way == PopupWay::Key) {
                EXPECT_TRUE(d.SettledInFront()) << d.FrontReport();
                PressKey(row.key);
            } else {
                PostMessageA(s.toFrame ? d.frame : pane, WM_COMMAND, row.command, 0);
            }
        }
        if (row.follows == Follows::Grey) {
            if (way != PopupWay::Click && way != PopupWay::ContextKey) d.ExpectNothingOpened(name);
        } else if (s.holds) {
            // The choice is taken once the menu has ended (a state read before may be the one before it).
            EXPECT_TRUE(PumpUntil([&] { return (d.FrameThread().flags & GUI_INMENUMODE) == 0; }, kWindowWaitMs))
                << name << ": the menu stayed; " << d.FrontReport();
            std::string found;
            EXPECT_TRUE(PumpUntil([&] { return s.holds(&found); }, kWindowWaitMs)) << name << ": " << found;
        } else {
            d.ExpectOutcome(row, name);
        }
        std::string effect;
        EXPECT_TRUE(EffectHolds(row.effect, &effect)) << name << ": " << effect;
        if (row.after) {
            d.Restore(name);
            PostMessageA(s.toFrame ? d.frame : p.Pane(), WM_COMMAND, row.after, 0);
            std::string found;
            EXPECT_TRUE(PumpUntil(
                [&] {
                    if (s.back) return s.back(&found);
                    found = "the view is \"" + CommandDrive::TitleOf(d.Active()) + "\", not \"" + titleBefore + "\"";
                    return CommandDrive::TitleOf(d.Active()) == titleBefore;
                },
                kWindowWaitMs))
                << name << ": put back, " << found;
        }
        d.Restore(name);
    }

    // Drives the row by the code the menu names beside its item (a code of the keyboard wizard, as 信息地雷's
    // 16), typed into the view and taken with Enter, and checks its outcome (StateRow::holds); then gives
    // Row::after and waits for StateRow::back, and closes what the row opened.
    void DriveByCode(const StateRow& s, const std::string& code)
    {
        const std::string name = std::string(s.row.item) + " by the code " + code + " in the keyboard wizard";
        SCOPED_TRACE(name);
        if (!d.TypeInWizard(code)) {
            ADD_FAILURE() << name << ": no wizard took the code";
            d.Restore(name);
            return;
        }
        Press(VK_RETURN);
        std::string found;
        EXPECT_TRUE(PumpUntil([&] { return s.holds(&found); }, kWindowWaitMs)) << name << ": " << found;
        if (s.row.after) {
            d.Restore(name);
            PostMessageA(d.frame, WM_COMMAND, s.row.after, 0);
            EXPECT_TRUE(PumpUntil([&] { return !s.back || s.back(&found); }, kWindowWaitMs))
                << name << ": put back, " << found;
        }
        d.Restore(name);
    }

    // Drives every row each way: by its message, by the right click's menu, by its key where it names one.
    void DriveRows(const std::vector<StateRow>& rows, const PopupPlace& place)
    {
        for (const StateRow& row : rows) {
            DriveRow(row, place, PopupWay::Message);
            DriveRow(row, place, PopupWay::Click);
            if (row.row.key.vk) DriveRow(row, place, PopupWay::Key);
        }
    }

private:
    CommandDrive& d;
    PopupDrive& p;
};

}  // namespace drive
