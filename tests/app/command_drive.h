// The command drive: the running client, logged in as a guest (or as a registered user of the stand-in user
// station) against the stand-in hosts of the test's process, driven by the items of its menus and by the keys
// they name, each row of a table in the view where the menu offers it, and what follows checked: a view, a
// dialog, a tool window, a box, a state, or the item grey.
//
// A row is driven twice, through the window's own messages (WM_COMMAND to the frame) and through real
// keyboard input: the menu opened with Alt and its letter, the item reached with the arrow keys and chosen
// with Enter; a row whose item names a key (Ctrl+T, F10) is driven a third time by that key. Between two
// drives every window the row opened is closed and the row's view is active again. A failure names the row,
// the way it was driven and the process's windows.
//
// The frame tells where an item sits in its menu and how the menu shows it (UM_MENU_ITEM_STATE,
// app/frame/frame_commands.h): the arrow presses come from there, and a grey item is checked grey there,
// in the menu bar after its popup's opening updates and in the popup the keyboard opened.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "libs/Infodesk/infodesk.h"
#include "tests/app/client_process.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/market_fixture.h"
#include "tools/launcher/demo_home.h"
#include "tools/launcher/stand_in_hosts.h"

namespace drive {

// A key as the menus name it beside an item.
struct Key {
    BYTE vk = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};
inline Key Ctrl(BYTE vk) { return Key{vk, true, false, false}; }
inline Key Shift(BYTE vk) { return Key{vk, false, true, false}; }
inline Key Alt(BYTE vk) { return Key{vk, false, false, true}; }
inline Key Plain(BYTE vk) { return Key{vk, false, false, false}; }

enum class Follows {
    Dialog,         // a dialog of exactly this caption (what)
    DialogHolding,  // a dialog whose caption holds the words (what)
    Box,            // a message box saying the words (what): answered with OK
    Window,         // a top-level window, not a dialog, whose caption holds the words (what)
    View,           // the active view's caption starts with the words (what)
    Shown,          // the frame's control (control) flips between shown and hidden; driven again it flips back
    Checked,        // the item's check mark flips; driven again it flips back
    Grey,           // the item is grey, and given anyway it opens nothing
    Popup,          // a menu of its own opens
    ViewsClosed,    // the views opened before (Row::before) close and the row's view is active again
    Nothing,        // no window, box or view opens and the view stays (what it did is the row's effect, if any)
};

// What a command did, read from the running client (the stocks a view lists, a chart's period and bars, the
// figures drawn): true when it holds, else *found says what the client shows instead.
using Effect = std::function<bool(std::string* found)>;

struct Row {
    const char* item;  // the menu's text, for the failure's message
    UINT command;      // the item's command id
    Follows follows;
    const char* what = "";  // the caption, words or view title the row expects
    Key key = {};           // the key the item names, if any
    int control = 0;        // Follows::Shown: the control id below the frame
    UINT before = 0;        // given first through the frame's messages: a chart to close, a radio to move
    UINT after = 0;         // a right-button row: given after it to its view, to put back what it changed
    // The effect the command names, read from the client after the outcome of `follows` came. It must not hold
    // before the row is driven (a state that held already proves nothing): a row on a view that shows it
    // already starts from the state Row::before gives.
    Effect effect = nullptr;
};

// The row with its effect.
inline Row WithEffect(Row row, Effect effect)
{
    row.effect = std::move(effect);
    return row;
}

// The record of a drive's table, in one form for every menu: a line naming the menu, its rows, how many of them
// check an effect of their own and how many of its items are left out; then a line an item left out, with its id
// and its reason. A row checks an effect of its own when the drive reads what its command did from the client,
// not only that a dialog, box, window or view of the expected caption came or that the menu's mark flipped: its
// Row::effect (read absent before the command and holding after), or a state of the view its drive reads after
// the command and again, gone, after Row::after or before the command (StateDrive's StateRow::holds with
// StateRow::back or StateRow::ready, or a case of its own). Each table counts its rows so, as its drives build
// them.
// A popup left out (one with no command of its own) is named instead: popupsLeftOut, its name and its reason.
inline void PrintTable(const std::string& menu, size_t rows, size_t effects, const std::map<UINT, const char*>& leftOut,
                       const std::map<std::string, const char*>& popupsLeftOut = {})
{
    std::printf("%s: %zu rows, %zu check an effect of their own, %zu left out\n", menu.c_str(), rows, effects,
                leftOut.size() + popupsLeftOut.size());
    for (const auto& [command, why] : leftOut) std::printf("    left out %u: %s\n", command, why);
    for (const auto& [popup, why] : popupsLeftOut) std::printf("    left out the popup %s: %s\n", popup.c_str(), why);
}

// The rows with an effect of their own (Row::effect).
template <typename Rows>
size_t EffectsOf(const Rows& rows)
{
    size_t n = 0;
    for (const Row& row : rows) n += row.effect != nullptr;
    return n;
}

// Waits until the effect no longer holds (the state the row starts from); false with what was found.
inline bool EffectAbsent(const Effect& effect, std::string* found)
{
    if (!effect) return true;
    std::string seen;
    const bool absent = PumpUntil([&] { return !effect(&seen); }, kWindowWaitMs);
    if (!absent && found) *found = "the effect holds before the command";
    return absent;
}

// Waits until the effect holds; false with what the client shows instead.
inline bool EffectHolds(const Effect& effect, std::string* found)
{
    if (!effect) return true;
    std::string seen;
    const bool holds = PumpUntil([&] { return effect(&seen); }, kWindowWaitMs);
    if (!holds && found) *found = seen;
    return holds;
}

// How a row is driven.
enum class Way { Message, Menu, Key };

inline const char* WayName(Way way)
{
    return way == Way::Message ? "WM_COMMAND" : way == Way::Menu ? "the menu by keyboard" : "its key";
}

inline void Press(BYTE vk, DWORD flags = 0)
{
    keybd_event(vk, 0, flags, 0);
    keybd_event(vk, 0, flags | KEYEVENTF_KEYUP, 0);
}

inline void PressKey(const Key& key)
{
    if (key.ctrl) keybd_event(VK_CONTROL, 0, 0, 0);
    if (key.shift) keybd_event(VK_SHIFT, 0, 0, 0);
    if (key.alt) keybd_event(VK_MENU, 0, 0, 0);
    const bool extended = key.vk >= VK_PRIOR && key.vk <= VK_DELETE;
    Press(key.vk, extended ? KEYEVENTF_EXTENDEDKEY : 0);
    if (key.alt) keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    if (key.shift) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    if (key.ctrl) keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

inline std::string KeyName(const Key& key)
{
    std::string name = std::string(key.ctrl ? "Ctrl+" : "") + (key.shift ? "Shift+" : "") + (key.alt ? "Alt+" : "");
    if (key.vk >= VK_F1 && key.vk <= VK_F24) return name + "F" + std::to_string(key.vk - VK_F1 + 1);
    if (key.vk == VK_DELETE) return name + "Del";
    if (key.vk == VK_TAB) return name + "Tab";
    if (key.vk == VK_OEM_MINUS) return name + "-";
    if (key.vk == VK_APPS) return name + "the menu key";
    return name + static_cast<char>(key.vk);
}

// The item's place and state as the frame's menu shows it (UM_MENU_ITEM_STATE).
struct ItemState {
    bool found = false;
    bool grey = false;
    bool checked = false;
    int top = 0;
    int steps = 0;         // Down presses in the menu bar's popup
    int subSteps = -1;     // Down presses in the second-level popup, -1 when the item is not in one
    int subSubSteps = -1;  // in the third-level popup (a right-button menu's), -1 when the item is not in one
};

inline ItemState DecodeItemState(LRESULT bits)
{
    ItemState s;
    const auto v = static_cast<unsigned>(bits);
    s.found = (v & 1) != 0;
    s.grey = (v & 2) != 0;
    s.checked = (v & 4) != 0;
    s.top = static_cast<int>((v >> 4) & 0xF);
    s.steps = static_cast<int>((v >> 8) & 0xFF);
    s.subSteps = static_cast<int>((v >> 16) & 0xFF) - 1;
    s.subSubSteps = static_cast<int>((v >> 24) & 0xFF) - 1;
    return s;
}

// The running client and the rows' driver.
class CommandDrive {
public:
    // Prepares a home with the market and the stand-in hosts and logs in; the quote table is then the
    // active view. False with the reason in *error.
    bool Start(const char* name, std::string* error)
    {
        StopKept();  // never two clients at once: a client kept for a case that did not come ends here
        WSADATA wsa;
        if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return Fail(error, "no sockets");
        m_home = fixture::MakeTempFolder(name);
        if (m_home.empty()) return Fail(error, "no scratch folder");
        fixture::Options market;
        market.writeBars = true;
        market.dayBars = 200;
        bool written = false;
        if (!launcher::PrepareMarket(m_home, market, &written, error)) return false;
        const std::string served = m_home + "served\\";
        CreateDirectoryA(served.c_str(), nullptr);
        m_hosts.deepQuoteRights = deepQuoteRights;
        m_hosts.serverAlerts = serverAlerts;
        m_hosts.extEdition = extEdition;
        if (!m_hosts.Start(market, served, 0, error)) return false;
        const launcher::HostPorts ports = {m_hosts.quote->Port(), m_hosts.ext->Port(), m_hosts.info->Port(),
                                           m_hosts.station->Port()};
        if (!launcher::WriteConnectConfig(m_home, ports, error)) return false;
        std::string password;
        if (stationUserLevel > 0) {
            // The station's registered user (login mode 1), named in connect.cfg; its password is typed at login.
            password = kStationPassword;
            m_hosts.station->SetUser(kStationUser, {password, "DRIVE", stationUserLevel, 0});
            WritePrivateProfileStringA("USER", "UserName", kStationUser, (m_home + "connect.cfg").c_str());
        }
        WriteText(fixture::UserFolderOf(m_home) + "user.ini",
                  std::string("[Other]\r\nStartTips=0\r\n") + (stationUserLevel > 0 ? "LastLoginType=1\r\n" : ""));
        if (beforeLogIn) beforeLogIn(m_home);
        m_password = password;
        return LogInToHome(error);
    }

    // Closes the client as a user does (answering its question) and starts it again in the same home, logged in
    // as before; the quote table is then the active view. False with the reason in *error.
    bool Restart(std::string* error)
    {
        DWORD code = 1;
        if (!frame || !CloseAnsweringBoxes(client, frame, &code)) return Fail(error, "the client did not end");
        frame = nullptr;
        CloseHandle(client.process.hProcess);
        CloseHandle(client.process.hThread);
        client.process = {};
        return LogInToHome(error);
    }

    // The drive's stand-in quote host (its market trades the data date after the stored days).
    const quotehost::CQuoteHost& QuoteHost() const { return *m_hosts.quote; }

    void Stop()
    {
        if (frame) {
            DWORD code = 1;
            CloseAnsweringBoxes(client, frame, &code);
            frame = nullptr;
        }
        m_hosts.Stop();
        if (!m_home.empty()) fixture::RemoveFolder(m_home);
        m_home.clear();
    }

    HWND Active() const { return reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)); }

    static std::string TitleOf(HWND window)
    {
        char text[256] = "";
        DWORD_PTR copied = 0;
        if (window)
            SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000,
                                &copied);
        return text;
    }

    // The item's state in the menu bar, after its popup's opening updates.
    ItemState BarState(UINT command)
    {
        DWORD_PTR bits = 0;
        SendMessageTimeoutA(frame, m_stateMessage, command, 0, SMTO_NORMAL, ScaledDeadline(10000), &bits);
        return DecodeItemState(static_cast<LRESULT>(bits));
    }
    // The item's state in a menu open now.
    ItemState ShownState(UINT command, HMENU shown)
    {
        DWORD_PTR bits = 0;
        SendMessageTimeoutA(frame, m_stateMessage, command, reinterpret_cast<LPARAM>(shown), SMTO_NORMAL,
                            ScaledDeadline(10000), &bits);
        return DecodeItemState(static_cast<LRESULT>(bits));
    }

    // What the process shows now, to be put back after a row: its top-level windows and views.
    void Settle()
    {
        m_windows.clear();
        for (HWND w : TopLevelWindowsOf(client.Id()))
            if (IsWindowVisible(w)) m_windows.insert(w);
        m_views = Views();
    }

    std::vector<HWND> Views() const
    {
        std::vector<HWND> views;
        for (HWND child = GetWindow(mdi, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            views.push_back(child);
        return views;
    }

    // The visible top-level windows the process has now and had not when it settled (a menu aside).
    std::vector<HWND> NewWindows() const
    {
        std::vector<HWND> found;
        for (HWND w : TopLevelWindowsOf(client.Id()))
            if (IsWindowVisible(w) && !m_windows.count(w) && ClassNameOf(w) != "#32768") found.push_back(w);
        return found;
    }

    // Closes what the row opened: menus, boxes and dialogs, tool windows and views; the row's view active again.
    bool PutBack(std::string* left)
    {
        if (!EndMenu()) {
            if (left)
                *left =
                    "the menu did not end; " + FrontReport() + "; " + ProcessWindowsReport(client.Id(), "menu-left");
            return false;
        }
        const bool closed = PumpUntil(
            [&] {
                std::vector<HWND> extra = NewWindows();
                for (HWND w : extra) {
                    if (ClassNameOf(w) == "#32770") {
                        // Cancel: the exit question stays unanswered, a box of OK alone takes it as OK.
                        PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
                        PostMessageA(w, WM_CLOSE, 0, 0);
                    } else {
                        PostMessageA(w, WM_CLOSE, 0, 0);
                    }
                }
                bool views = true;
                const std::vector<HWND> now = Views();
                for (HWND v : now)
                    if (std::find(m_views.begin(), m_views.end(), v) == m_views.end()) {
                        PostMessageA(v, WM_CLOSE, 0, 0);
                        views = false;
                    }
                if (!extra.empty() || !views) return false;
                if (IsWindow(home) && Active() != home)
                    SendMessageA(mdi, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(home), 0);
                if (Active() != home) return false;
                // A view that took the home frame's place (a report) gives it back to the quote table.
                if (TitleOf(home).rfind(homeTitle, 0) != 0) {
                    if (GetTickCount() - m_homeAsked > 2000) {
                        PostMessageA(frame, WM_COMMAND, homeCommand, 0);
                        m_homeAsked = GetTickCount();
                    }
                    return false;
                }
                return true;
            },
            30000);
        if (!closed && left) *left = ProcessWindowsReport(client.Id(), "not-put-back");
        return closed;
    }

    // The frame's thread as the system keeps it: its active window, the window with the keyboard, whether it
    // tracks a menu.
    GUITHREADINFO FrameThread() const
    {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &info);
        return info;
    }

    // How many times the frame has been told to cancel its modes (WM_CANCELMODE ends a menu it tracks).
    // The Down presses from the shown menu's first item to the item it shows selected; -1 when none is,
    // kNoAnswer when the frame's thread did not answer.
    static constexpr int kNoAnswer = -2;
    int SelectedSteps(HMENU shown) const
    {
        DWORD_PTR n = 0;
        if (!SendMessageTimeoutA(frame, m_stateMessage, kMenuItemStateSelectedAsked, reinterpret_cast<LPARAM>(shown),
                                 SMTO_NORMAL, ScaledDeadline(5000), &n))
            return kNoAnswer;
        return static_cast<int>(n) - 1;
    }

    unsigned CancelModes() const
    {
        DWORD_PTR n = 0;
        SendMessageTimeoutA(frame, m_stateMessage, kMenuItemStateCancelModesAsked, 0, SMTO_NORMAL, ScaledDeadline(5000),
                            &n);
        return static_cast<unsigned>(n);
    }

    // Waits until the frame's thread has taken the messages posted to the frame so far: a cancel of its modes
    // posted behind them has been counted. A menu's choice is posted to the frame, and a question sent to a view
    // meanwhile is answered before the choice is taken (a chart then said it had its data, and took the right
    // click that followed while it loaded the period just chosen: the click opened no menu). Give it with no
    // menu open.
    bool FramePostsTaken()
    {
        const unsigned before = CancelModes();
        PostMessageA(frame, WM_CANCELMODE, 0, 0);
        return PumpUntil([&] { return CancelModes() != before; }, kWindowWaitMs);
    }

    // A code typed into the active view as a user types it: the first key opens the keyboard wizard, the rest is
    // typed once the client's thread has held the wizard active, its edit focused, for half a second (the wizard
    // closes when it loses the activation). Returns the wizard once its edit shows the code and its list has a row
    // selected (Enter then takes it), or null after saying why.
    HWND TypeInWizard(const std::string& code)
    {
        constexpr int kWizardEdit = 1024;  // the keyboard wizard's edit and list (res/ui_dialogs_res.h)
        constexpr int kWizardList = 1026;
        if (code.empty() || !SettledInFront()) {
            ADD_FAILURE() << "no code typed: " << FrontReport();
            return nullptr;
        }
        Press(static_cast<BYTE>(code[0]));
        HWND wizard = ExpectWindow(client.Id(), WindowIs::OfClass("#32770").With(kWizardEdit).With(kWizardList));
        if (wizard == nullptr) {
            ADD_FAILURE() << "a key typed in the view opened no keyboard wizard";
            return nullptr;
        }
        HWND edit = GetDlgItem(wizard, kWizardEdit);
        HWND list = GetDlgItem(wizard, kWizardList);
        DWORD since = 0;
        const bool held = PumpUntil(
            [&] {
                const GUITHREADINFO t = FrameThread();
                if (t.hwndActive != wizard || t.hwndFocus != edit || GetForegroundWindow() != wizard) {
                    since = 0;
                    return false;
                }
                if (since == 0) since = GetTickCount() | 1;
                return GetTickCount() - since >= 500;
            },
            kWindowWaitMs);
        if (!held) {
            ADD_FAILURE() << "the keyboard wizard did not hold the activation; " << FrontReport();
            return nullptr;
        }
        for (size_t k = 1; k < code.size(); ++k) Press(static_cast<BYTE>(code[k]));
        // An edit of another process tells its text only when asked with WM_GETTEXT.
        auto typed = [edit] {
            char text[32] = "";
            SendMessageTimeoutA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000,
                                nullptr);
            return std::string(text);
        };
        if (!PumpUntil([&] { return typed() == code && SendMessageA(list, LB_GETCURSEL, 0, 0) != LB_ERR; },
                       kWindowWaitMs)) {
            ADD_FAILURE() << "the wizard shows \"" << typed() << "\" with " << SendMessageA(list, LB_GETCOUNT, 0, 0)
                          << " rows";
            return nullptr;
        }
        return wizard;
    }

    // The frame in front with the keyboard in it, and still so, not told to cancel its modes, half a second
    // later. The frame is in front for the system as soon as it is asked to be, but its thread takes the
    // activation in steps: a dialog a row closed gives the frame back its activation, and the display's focus
    // events of the dialog's coming and going reach the client after, late when the machine is loaded. Wine
    // tells the window in front to cancel its modes when a focus-out event comes for it, and a menu the keys
    // had opened meanwhile closed under them.
    bool SettledInFront()
    {
        auto inFront = [&] {
            const GUITHREADINFO t = FrameThread();
            return GetForegroundWindow() == frame && t.hwndActive == frame && (t.flags & GUI_INMENUMODE) == 0 &&
                   t.hwndFocus != nullptr && (t.hwndFocus == frame || IsChild(frame, t.hwndFocus));
        };
        DWORD since = 0;
        unsigned cancels = 0;
        return PumpUntil(
            [&] {
                if (!inFront()) {
                    // A menu a row opened late, after it was put back, is ended as putting back ends one.
                    if (!CancelTrackedMenu()) SetForegroundWindow(frame);
                    since = 0;
                    return false;
                }
                const unsigned now = CancelModes();
                if (since == 0 || now != cancels) {
                    since = GetTickCount() | 1;
                    cancels = now;
                    return false;
                }
                return GetTickCount() - since >= 500;
            },
            30000);
    }

    // Ends a menu the frame's thread still tracks, as the system does when the owner is told to cancel its modes,
    // and waits until the thread is out of it. Escape keys, one for each menu window shown, left keys astray: a
    // menu window can still be shown for a while after its menu ended (seen on a loaded machine), and the
    // Escapes pressed for it waited in the input queue for the next window with the keyboard (the next row's
    // dialog closed as soon as it came, or its menu before the arrows reached the item).
    bool EndMenu()
    {
        return PumpUntil([&] { return !CancelTrackedMenu(); }, 20000);
    }

    // Tells the owner of a menu the frame's thread tracks to cancel its modes, which ends the menu; false when
    // the thread tracks none.
    bool CancelTrackedMenu()
    {
        const GUITHREADINFO t = FrameThread();
        if ((t.flags & GUI_INMENUMODE) == 0) return false;
        PostMessageA(t.hwndMenuOwner ? t.hwndMenuOwner : frame, WM_CANCELMODE, 0, 0);
        return true;
    }

    // What the frame's thread and the system's front said when keys went astray.
    std::string FrontReport() const
    {
        const GUITHREADINFO t = FrameThread();
        auto named = [](HWND w) { return w ? WindowIs::Handle(w) + " " + ClassNameOf(w) : std::string("none"); };
        DWORD_PTR ignored = 0;
        const DWORD asked = GetTickCount();
        const bool answers = SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored) != 0;
        const std::string answer = answers ? ", it answers (" + std::to_string(GetTickCount() - asked) + " ms)"
                                           : ", it did not answer within 5 s";
        return "in front " + named(GetForegroundWindow()) + ", the frame's thread: active " + named(t.hwndActive) +
               ", keyboard " + named(t.hwndFocus) + ((t.flags & GUI_INMENUMODE) ? ", in a menu" : ", no menu") +
               answer + ", told to cancel its modes " + std::to_string(CancelModes()) + " times in all";
    }

    // Chooses the item with the keyboard: Alt and the popup's letter, Down to the item (Right into a
    // second-level popup), Enter. A grey item is checked grey in the popup shown and left with Escape.
    // False with the reason when the menu did not open or the item was not where the frame said.
    bool ChooseByMenu(const Row& row, char letter, std::string* why)
    {
        const ItemState place = BarState(row.command);
        if (!place.found) return Fail(why, "the frame's menu has no such item");
        if (!SettledInFront()) return Fail(why, "the frame did not come to the foreground: " + FrontReport());
        keybd_event(VK_MENU, 0, 0, 0);
        Press(static_cast<BYTE>(letter));
        keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
        // The arrows go once the menu is open, known by the item it holds: a menu window of an earlier row
        // can still be shown a while after its menu ended on a loaded machine (see EndMenu).
        if (!PumpUntil([&] { return ShownMenuHolding(row.command) != nullptr; }, 20000))
            return Fail(why, std::string("Alt+") + letter + " opened no menu holding the item; " + FrontReport());
        // The keys wait in the input queue in their order: the menu takes them one after the other.
        for (int i = 0; i < place.steps; ++i) Press(VK_DOWN);
        if (place.subSteps >= 0) {
            Press(VK_RIGHT);
            for (int i = 0; i < place.subSteps; ++i) Press(VK_DOWN);
        }
        // The arrows have been taken when a popup shown holds the item selected (a menu window of an
        // earlier row may still be on its way out: each shown one is asked).
        HMENU shown = nullptr;
        if (!PumpUntil([&] { return (shown = ShownMenuSelecting(row.command)) != nullptr; }, 20000))
            return Fail(why, "the arrows did not reach the item (" + std::to_string(place.steps) + " Down" +
                                 (place.subSteps >= 0 ? ", Right, " + std::to_string(place.subSteps) + " Down" : "") +
                                 "): " + SelectedReport() + "; " + FrontReport());
        const ItemState state = ShownState(row.command, shown);
        if (row.follows == Follows::Grey) {
            if (!EndMenu()) return Fail(why, "the menu did not end; " + FrontReport());
            if (!state.grey) return Fail(why, "the popup shows the item enabled");
            return true;
        }
        if (state.grey) return Fail(why, "the popup shows the item grey");
        Press(VK_RETURN);
        return true;
    }

    // Which item of the shown popups is selected, by its place and command, for a failure's message.
    std::string SelectedReport()
    {
        std::string found;
        for (HMENU shown : ShownMenus())
            for (int i = 0; i < GetMenuItemCount(shown); ++i) {
                const UINT id = GetMenuItemID(shown, i);
                if (id != 0 && id != static_cast<UINT>(-1) && ItemHighlighted(shown, id))
                    found += (found.empty() ? "" : ", ") + std::string("item ") + std::to_string(i) + " (" +
                             std::to_string(id) + ") of a popup of " + std::to_string(GetMenuItemCount(shown));
            }
        return found.empty() ? "no command item of the popups shown is selected" : "selected " + found;
    }

    // The menu of a shown popup window of the process whose selected item is the command's; null when none.
    HMENU ShownMenuSelecting(UINT command) { return ShownMenu(command, true); }
    // The menu of a shown popup window that holds the command (in a popup of its own too); null when none.
    HMENU ShownMenuHolding(UINT command) { return ShownMenu(command, false); }

    HMENU ShownMenu(UINT command, bool selected)
    {
        for (HMENU shown : ShownMenus())
            if (selected ? ItemHighlighted(shown, command) : ShownState(command, shown).found) return shown;
        return nullptr;
    }

    // The menus of the menu windows the client shows, top first (a popup opened inside a menu adds one).
    std::vector<HMENU> ShownMenus()
    {
        std::vector<HMENU> menus;
        for (HWND w : TopLevelWindowsOf(client.Id())) {
            DWORD_PTR menu = 0;
            if (IsWindowVisible(w) && ClassNameOf(w) == "#32768" &&
                SendMessageTimeoutA(w, MN_GETHMENU, 0, 0, SMTO_NORMAL, ScaledDeadline(5000), &menu) && menu)
                menus.push_back(reinterpret_cast<HMENU>(menu));
        }
        return menus;
    }

    // Whether the menu item is the selected one (its highlight, read in the client's process by the frame
    // through the shown menu's state).
    bool ItemHighlighted(HMENU shown, UINT command)
    {
        DWORD_PTR bits = 0;
        SendMessageTimeoutA(frame, m_stateMessage, command, reinterpret_cast<LPARAM>(shown), SMTO_NORMAL,
                            ScaledDeadline(5000), &bits);
        return (bits & 8) != 0;
    }

    // Drives the row the one way and checks what followed; then closes what it opened and puts back a
    // state it changed. letter: the letter of the menu bar's popup that holds the item.
    void DriveRow(const Row& row, Way way, char letter)
    {
        const std::string name = std::string(row.item) + " (" + std::to_string(row.command) + ") by " + WayName(way) +
                                 (way == Way::Key ? " " + KeyName(row.key) : std::string());
        SCOPED_TRACE(name);
        const ItemState bar = BarState(row.command);
        if (!bar.found) {
            ADD_FAILURE() << name << ": the frame's menu has no such item";
            return;
        }
        if (row.follows == Follows::Grey) {
            EXPECT_TRUE(bar.grey) << name << ": the item is enabled";
            if (way == Way::Menu) {
                std::string why;
                EXPECT_TRUE(ChooseByMenu(row, letter, &why)) << name << ": " << why;
            } else {
                Give(row, way);
                ExpectNothingOpened(name);
            }
            Restore(name);
            return;
        }
        EXPECT_FALSE(bar.grey) << name << ": the item is grey";
        HWND control = row.control ? FindControl(frame, row.control) : nullptr;
        const bool shownBefore = control && IsWindowVisible(control);
        bool checkedBefore = bar.checked;
        if (row.follows == Follows::Shown && !control) {
            ADD_FAILURE() << name << ": the frame has no control " << row.control;
            return;
        }
        if (row.before) {
            PostMessageA(frame, WM_COMMAND, row.before, 0);
            const bool ready = PumpUntil(
                [&] { return row.follows == Follows::ViewsClosed ? Active() != home : !BarState(row.command).checked; },
                kWindowWaitMs);
            EXPECT_TRUE(ready) << name << ": command " << row.before << " given first did not take";
            // The mark the row flips is the one the command given first left: read before it, a radio item's
            // mark taken off by it counted as the row's own flip while the row's command was still queued, and
            // a choice the menu lost went unseen until the next row.
            checkedBefore = BarState(row.command).checked;
        }
        std::string absent;
        EXPECT_TRUE(EffectAbsent(row.effect, &absent)) << name << ": " << absent;
        if (way == Way::Menu) {
            std::string why;
            if (!ChooseByMenu(row, letter, &why)) {
                ADD_FAILURE() << name << ": " << why << "; " << ProcessWindowsReport(client.Id(), "menu");
                Restore(name);
                return;
            }
        } else {
            Give(row, way);
        }
        switch (row.follows) {
        case Follows::Shown:
            EXPECT_TRUE(PumpUntil([&] { return (IsWindowVisible(control) != FALSE) != shownBefore; }, kWindowWaitMs))
                << name << ": the control stayed " << (shownBefore ? "shown" : "hidden");
            break;
        case Follows::Checked:
            EXPECT_TRUE(PumpUntil([&] { return BarState(row.command).checked != checkedBefore; }, kWindowWaitMs))
                << name << ": the check mark stayed " << (checkedBefore ? "on" : "off") << "; " << FrontReport();
            break;
        default: ExpectOutcome(row, name); break;
        }
        std::string effect;
        EXPECT_TRUE(EffectHolds(row.effect, &effect)) << name << ": " << effect;
        // A flipped state is flipped back through the frame's messages (a tool window shown by a check
        // item closes with it), then what the row opened is closed.
        if (row.follows == Follows::Shown && (IsWindowVisible(control) != FALSE) != shownBefore) {
            PostMessageA(frame, WM_COMMAND, row.command, 0);
            EXPECT_TRUE(PumpUntil([&] { return (IsWindowVisible(control) != FALSE) == shownBefore; }, kWindowWaitMs))
                << name << ": given again, the control did not come back";
        }
        if (row.follows == Follows::Checked && !row.before && BarState(row.command).checked != checkedBefore) {
            PostMessageA(frame, WM_COMMAND, row.command, 0);
            EXPECT_TRUE(PumpUntil([&] { return BarState(row.command).checked == checkedBefore; }, kWindowWaitMs))
                << name << ": given again, the check mark did not come back";
        }
        Restore(name);
        // A state the item checks (full screen) is put back as it was.
        if (row.follows != Follows::Checked && BarState(row.command).checked != checkedBefore) {
            PostMessageA(frame, WM_COMMAND, row.command, 0);
            EXPECT_TRUE(PumpUntil([&] { return BarState(row.command).checked == checkedBefore; }, kWindowWaitMs))
                << name << ": given again, the check mark did not come back";
            Restore(name);
        }
    }

    // What the row's drive must have brought, for the outcomes seen from outside the menus: a dialog, a box,
    // a window, the active view, a menu, views closed (a menu of the right button's drive too).
    void ExpectOutcome(const Row& row, const std::string& name)
    {
        switch (row.follows) {
        case Follows::Dialog:
            EXPECT_NE(ExpectWindow(client.Id(), WindowIs::Dialog(row.what)), nullptr) << name << "; " << FrontReport();
            break;
        case Follows::DialogHolding:
            EXPECT_NE(ExpectWindow(client.Id(), WindowIs::OfClass("#32770").CaptionHolding(row.what)), nullptr) << name;
            break;
        case Follows::Box:
            EXPECT_NE(ExpectWindow(client.Id(), WindowIs::MessageBoxSaying(row.what)), nullptr) << name;
            break;
        case Follows::Window: {
            WindowIs is = WindowIs::OfClass("");
            is.CaptionHolding(row.what).Where([](HWND w) { return ClassNameOf(w) != "#32770"; }, "not a dialog");
            EXPECT_NE(ExpectWindow(client.Id(), is), nullptr) << name;
            break;
        }
        case Follows::View:
            // A view of the downloaded day data may first say so ("提示", OK alone).
            EXPECT_TRUE(PumpUntil(
                [&] {
                    if (HWND hint = FindProcessWindow(client.Id(), WindowIs::Dialog("提示")))
                        PostMessageA(hint, WM_COMMAND, IDOK, 0);
                    return TitleOf(Active()).rfind(row.what, 0) == 0;
                },
                kWindowWaitMs))
                << name << ": the active view is \"" << TitleOf(Active()) << "\", not \"" << row.what << "...\"; "
                << ProcessWindowsReport(client.Id(), "no-view");
            break;
        case Follows::Popup:
            // The menu the command tracks, not a menu window of an earlier menu still shown a while after it ended.
            EXPECT_TRUE(PumpUntil([&] { return (FrameThread().flags & GUI_INMENUMODE) != 0; }, kWindowWaitMs))
                << name << ": no menu; " << FrontReport();
            EXPECT_NE(ExpectWindow(client.Id(), WindowIs::OfClass("#32768")), nullptr) << name;
            break;
        case Follows::ViewsClosed:
            EXPECT_TRUE(PumpUntil([&] { return Views().size() == 1 && Active() == home; }, kWindowWaitMs))
                << name << ": " << Views().size() << " views are open, the active one \"" << TitleOf(Active()) << "\"; "
                << ProcessWindowsReport(client.Id(), "views-left");
            break;
        case Follows::Nothing:
            // The menu's choice is posted as the menu ends: the marker of ExpectNothingOpened comes after it.
            EXPECT_TRUE(PumpUntil([&] { return (FrameThread().flags & GUI_INMENUMODE) == 0; }, kWindowWaitMs))
                << name << ": the menu stayed; " << FrontReport();
            ExpectNothingOpened(name);
            break;
        case Follows::Grey:
        case Follows::Shown:
        case Follows::Checked: break;  // told by the state the caller read before
        }
    }

    // The commands of the frame that say a grey item was refused: 在线人气's dialog, asked after it, came
    // and nothing else did.
    void ExpectNothingOpened(const std::string& name)
    {
        const HWND view = Active();
        PostMessageA(frame, WM_COMMAND, kMarkerCommand, 0);
        HWND marker = ExpectWindow(client.Id(), WindowIs::Dialog(kMarkerCaption));
        for (HWND w : NewWindows())
            if (w != marker)
                ADD_FAILURE() << name << ": the item opened " << ClassNameOf(w) << " \"" << GbkText(w) << "\"";
        EXPECT_EQ(Active(), view) << name << ": the item changed the view to \"" << TitleOf(Active()) << "\"";
    }

    void Give(const Row& row, Way way)
    {
        if (way == Way::Message) {
            PostMessageA(frame, WM_COMMAND, row.command, 0);
            return;
        }
        EXPECT_TRUE(SettledInFront()) << FrontReport();
        PressKey(row.key);
    }

    void Restore(const std::string& name)
    {
        std::string left;
        EXPECT_TRUE(PutBack(&left)) << name << ": what it opened did not close; " << left;
        Settle();
    }

    // Drives every row each way: by message, by the menu, and by its key where it names one.
    void DriveRows(const std::vector<Row>& rows, char letter)
    {
        for (const Row& row : rows) {
            DriveRow(row, Way::Message, letter);
            DriveRow(row, Way::Menu, letter);
            if (row.key.vk) DriveRow(row, Way::Key, letter);
        }
    }

    static constexpr WPARAM kMenuItemStateCancelModesAsked = 0x10000;  // no command's id: the frame's count instead
    static constexpr WPARAM kMenuItemStateSelectedAsked = 0x10001;     // the shown menu's selected item instead
    static constexpr UINT kMarkerCommand = 32160;
    static constexpr UINT kHomeCommand = 33039;  // 报价分析: the quote table
    static constexpr const char* kHomeTitle = "行情图-";
    static constexpr const char* kMarkerCaption = "在线人气";

    // From now on the stand-in quote host answers each request this long after it arrived (a slow link).
    void SetQuoteLatency(DWORD ms)
    {
        quotehost::Switches switches = m_hosts.quote->GetSwitches();
        switches.latencyMs = ms;
        m_hosts.quote->SetSwitches(switches);
        m_hostsChanged = true;
    }

    // The cases of a fixture that drive rows of tables, each row putting back what it opened and changed, share
    // one client in a test program (a shard): such a case takes up the client the case before it kept
    // (TakeUp), and keeps it for the next when it passed (KeepOrStop). What may differ between two cases of the
    // fixture is not kept: a case that failed, a client not back home (PutBack: the home view active, nothing
    // else open), hosts whose answers a case changed, a fixture of another kind (another home or login). A case
    // that starts afresh ends a kept client first (Start). The key names the fixture's kind.
    bool TakeUp(const std::string& key)
    {
        std::unique_ptr<CommandDrive>& kept = Kept();
        if (!kept) return false;
        if (kept->m_key != key || !kept->frame || !IsWindow(kept->frame)) {
            StopKept();
            return false;
        }
        *this = std::move(*kept);
        kept.reset();
        return true;
    }

    // Ends the case: keeps the client for the next case of the fixture when this one may share it, passed and
    // put everything back; else stops it.
    void KeepOrStop(const std::string& key, bool share)
    {
        if (share && frame && !testing::Test::HasFailure() && !m_hostsChanged && PutBack(nullptr)) {
            m_key = key;
            Settle();
            Kept() = std::make_unique<CommandDrive>(std::move(*this));
            frame = nullptr;
            return;
        }
        Stop();
    }

    // Ends the client kept for a next case that did not come (the program's end, another fixture).
    static void StopKept()
    {
        std::unique_ptr<CommandDrive>& kept = Kept();
        if (!kept) return;
        kept->Stop();
        kept.reset();
    }

    // Called with the home's folder once it is prepared, before the client starts: a shard adds files of its own.
    std::function<void(const std::string& home)> beforeLogIn;
    // The stand-in quote host's grant of the deep quote data, set before Start.
    uint8_t deepQuoteRights = 0;
    // The stand-in quote host offers the server alerts at login, set before Start.
    bool serverAlerts = false;
    // The edition id the stand-in extended-market host's login answer carries, set before Start.
    std::string extEdition;
    // 1-9: the login is that of a registered user of the stand-in user station with this level instead of the
    // guest's (the extended markets need level 2 or more when the home names a user station), set before Start.
    int stationUserLevel = 0;
    static constexpr const char* kStationUser = "drive01";

    // Set before Start: a login that goes on to the extended-market host with the edition that has the broker
    // seats ("welmora"). The home has the host (connect.cfg HasDS), the user chose the extended markets
    // (user.ini UseDS, 连接三方行情 in the communication settings) and is a registered user of the user station
    // with level 2 (a guest's level, 1, gets no extended markets when the home names a user station).
    void LogInToExtendedMarketsWithSeats()
    {
        extEdition = "welmora";
        stationUserLevel = 2;
        beforeLogIn = [](const std::string& home) {
            WritePrivateProfileStringA("Other", "HasDS", "1", (home + "connect.cfg").c_str());
            WritePrivateProfileStringA("Other", "UseDS", "1", (fixture::UserFolderOf(home) + "user.ini").c_str());
        };
    }
    static constexpr const char* kStationPassword = "drive1";
    // The home the client runs in (its folder, with the trailing separator), once started.
    const std::string& Home() const { return m_home; }
    // The stand-in hosts, once started: what they serve and saw.
    quotehost::CQuoteHost& QuoteHost() { return *m_hosts.quote; }
    quotehost::CExtMarketHost& ExtHost() { return *m_hosts.ext; }
    userstation::CUserStation& Station() { return *m_hosts.station; }
    ClientProcess client;
    HWND frame = nullptr;
    HWND mdi = nullptr;
    HWND home = nullptr;  // the view the rows start from
    // What the home view shows, and the frame's command that brings it back when a view took its place: a
    // shard of another view that shows in the home's place (a report) sets both.
    std::string homeTitle = kHomeTitle;
    UINT homeCommand = kHomeCommand;

private:
    bool LogInToHome(std::string* error)
    {
        SetEnvironmentVariableA(kInfoTestSwitchVariable, "1");  // as the launcher starts the client
        std::string failure;
        frame = LogIn(client, m_home, &failure, m_password.empty() ? nullptr : m_password.c_str());
        SetEnvironmentVariableA(kInfoTestSwitchVariable, nullptr);
        if (!frame) return Fail(error, failure);
        mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
        if (!mdi) return Fail(error, "the frame has no MDI client");
        if (!PumpUntil([&] { return TitleOf(home = Active()).rfind("行情图-", 0) == 0; }, 60000))
            return Fail(error, "no quote table after the login: " + ProcessWindowsReport(client.Id(), "no-grid"));
        m_stateMessage = RegisterWindowMessageA("ZexW.MenuItemState");
        Settle();
        return true;
    }

    static bool Fail(std::string* error, const std::string& why)
    {
        if (error) *error = why;
        return false;
    }

    static std::unique_ptr<CommandDrive>& Kept()
    {
        static std::unique_ptr<CommandDrive> kept;
        return kept;
    }

    std::string m_home;
    std::string m_password;  // typed into the login dialog when not empty
    launcher::StandInHosts m_hosts;
    bool m_hostsChanged = false;
    std::string m_key;  // the kind of fixture a kept client was started for
    UINT m_stateMessage = 0;
    DWORD m_homeAsked = 0;
    std::set<HWND> m_windows;
    std::vector<HWND> m_views;
};

// A client kept after the program's last case ends with the program's tests, before its end.
class KeptDriveEnd : public testing::Environment {
public:
    void TearDown() override { CommandDrive::StopKept(); }
};
inline testing::Environment* const kKeptDriveEnd = testing::AddGlobalTestEnvironment(new KeptDriveEnd);

// Whether the case running now is one of the named cases of its fixture.
inline bool CaseIsOneOf(std::initializer_list<const char*> names)
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return false;
    for (const char* name : names)
        if (std::strcmp(info->name(), name) == 0) return true;
    return false;
}

}  // namespace drive
