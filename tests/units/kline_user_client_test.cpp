// The K-line chart as a user drives it in the running client, online against the in-process stand-in hosts:
// F8 through every period (the quarter and year bars from the local day files, the keys still working
// after them), the drawing palette from the chart's menu item 画线工具, from Alt+F12 and from the toolbar's
// pencil with a segment then drawn with the mouse, Alt+1 .. Alt+0 for the number of panes, the data window
// that the Left key opens on the newest bar, the side tabs under the quote panel, the multi-stock page
// whose value labels stay in their own cells, and Ctrl+G on the intraday chart. What a unit shows is read as
// the texts it draws (tests/app/shown_texts.h); the pictures go to screens\kline_user_*.bmp.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "res/analysis_tools_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/shown_texts.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pointer_input.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

constexpr UINT kCompositeKLinePage = 4330;  // the composite view on its K-line page
constexpr UINT kMultiStocks = 33235;        // 多股同列 (Ctrl+M)
constexpr UINT kDrawTools = 4104;           // 画线工具: the drawing palette's bar id and command
constexpr UINT kToolSegment = 4106;
constexpr int kFrameToolbarId = 0xE800;  // the main frame's toolbar (AFX_IDW_TOOLBAR)
constexpr COLORREF kLineColours[] = {RGB(255, 255, 255), RGB(255, 255, 0)};

HWND ActiveChild(HWND mdi)
{
    DWORD_PTR active = 0;
    SendMessageTimeoutA(mdi, WM_MDIGETACTIVE, 0, 0, SMTO_NORMAL, 5000, &active);
    return reinterpret_cast<HWND>(active);
}

std::string Caption(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool Send(HWND window, UINT message, WPARAM w, LPARAM l)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, message, w, l, SMTO_NORMAL, 10000, &result) != 0;
}

LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }

POINT Place(HWND view, int xPerMille, int yPerMille)
{
    RECT r = {};
    GetClientRect(view, &r);
    return POINT{r.right * xPerMille / 1000, r.bottom * yPerMille / 1000};
}

// A key as the view's message loop gets it (posted, so the view's own key translation sees it).
void PostKey(HWND view, UINT key)
{
    PostMessageA(view, WM_KEYDOWN, key, 1);
    PostMessageA(view, WM_KEYUP, key, 1 | 0xC0000000);
}

// Real keyboard input to the foreground window: the keys held, then the key pressed.
void TypeKeys(std::initializer_list<BYTE> held, BYTE key)
{
    for (BYTE k : held) keybd_event(k, 0, 0, 0);
    keybd_event(key, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    for (auto k = held.end(); k != held.begin();) keybd_event(*--k, 0, KEYEVENTF_KEYUP, 0);
}

// A click of the real mouse on a window's point, once that window is the one on the screen there.
bool ClickScreen(HWND target, POINT screen) { return pointer::Click(target, screen); }

bool Foreground(HWND frame)
{
    return PumpUntil(
        [&] {
            SetForegroundWindow(frame);
            return GetForegroundWindow() == frame;
        },
        20000);
}

// Pixels of the view left of the value strip in the falling bars' colour: bars are on the screen.
int BarPixels(HWND view)
{
    const ScreenPicture p = TakeScreenPicture(view);
    int count = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width * 7 / 10; ++x) {
            const COLORREF c = p.At(x, y);
            count += c == RGB(84, 255, 255) || c == RGB(0, 255, 255);
        }
    return count;
}

using pointer::ButtonCentre;
using pointer::ButtonRect;

// The drawing palette's toolbar when it is on the screen (its floating frame shown too), else null.
HWND ShownPalette(DWORD pid)
{
    HWND bar = FindControl(nullptr, static_cast<int>(kDrawTools), pid);
    return bar && IsWindowVisible(bar) && IsWindowVisible(GetAncestor(bar, GA_ROOT)) ? bar : nullptr;
}

// The process's top-level windows, for a failure's message.
std::string WindowsOf(DWORD pid)
{
    struct Search {
        DWORD pid;
        std::string list;
    } search{pid, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != s->pid) return TRUE;
            char cls[64] = "";
            GetClassNameA(window, cls, sizeof cls);
            s->list +=
                std::string(cls) + " \"" + Caption(window) + "\"" + (IsWindowVisible(window) ? " shown" : "") + "\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.list;
}

// The chart's data window (数据窗口) of the process, null while there is none.
HWND DataWindowOf(DWORD pid) { return FindProcessWindow(pid, WindowIs::OfClass("").With(IDC_DW_CAPITAL)); }

std::string FieldText(HWND window, int id)
{
    wchar_t wide[64] = L"";
    GetWindowTextW(GetDlgItem(window, id), wide, 64);
    char text[128] = "";
    WideCharToMultiByte(936, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return Trimmed(text);
}

// A popup menu of the process on the screen, null while there is none.
HWND PopupMenuOf(DWORD pid)
{
    struct Search {
        DWORD pid;
        HWND found;
    } search{pid, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char cls[16] = "";
            GetClassNameA(window, cls, sizeof cls);
            if (owner != s->pid || !IsWindowVisible(window) || std::string(cls) != "#32768") return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The client logged in on the online home, its composite view on the K-line page with bars shown.
struct KLineClient {
    OnlineHome online;
    ClientProcess client;
    HWND frame = nullptr;
    HWND mdi = nullptr;
    HWND view = nullptr;
    ShownTextsReceiver shown;
    std::string failure;

    // With the deep-quote grant the host serves the tick-by-tick trades (the side panel's 细).
    bool Start(const char* name, bool deepQuotes = false)
    {
        quotehost::Switches switches;
        switches.marketMinute = 900;  // after the close: the figures stand still
        switches.deepQuoteRights = deepQuotes ? 1 : 0;
        if (!online.Make(name, switches)) return Fail(online.error);
        fixture::Options withBars;
        withBars.writeBars = true;
        if (!fixture::WriteMarketFixture(online.home, withBars, &failure)) return false;
        WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
        frame = LogIn(client, online.home, &failure);
        if (!frame) return false;
        if (!PumpUntil([&] { return (mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr)) != nullptr; }, 30000) ||
            !PumpUntil([&] { return ActiveChild(mdi) != nullptr; }, 60000))
            return Fail("no first view");
        ShowWindow(frame, SW_MAXIMIZE);
        PostMessageA(frame, WM_COMMAND, kCompositeKLinePage, 0);
        const bool shown = PumpUntil(
            [&] {
                HWND child = ActiveChild(mdi);
                if (!child || Caption(child).rfind("组合图-", 0) != 0) return false;
                view = GetDlgItem(child, 0xE900);
                return view && BarPixels(view) > 200;
            },
            90000);
        return shown || Fail("the K-line page did not show bars: " + Caption(ActiveChild(mdi)));
    }
    bool Fail(const std::string& why)
    {
        failure = why;
        return false;
    }
    std::vector<ShownText> Chart() { return shown.Of(view, 0); }
    ~KLineClient()
    {
        DWORD code = 1;
        if (frame) CloseAnsweringBoxes(client, frame, &code);
        online.host.Stop();
        WSACleanup();
        fixture::RemoveFolder(online.home);
    }
};

// The chart's period box names the period (bottom right), the legend names it in brackets, and its bars are
// loaded: the legend's first average has a value (a period change while bars are awaited is not taken).
bool ShowsPeriod(const std::vector<ShownText>& texts, const std::string& period)
{
    bool averaged = false;
    for (const ShownText& t : texts)
        averaged = averaged || (t.text.rfind("MA5:", 0) == 0 && t.text.size() > 4 &&
                                std::isdigit(static_cast<unsigned char>(t.text[4])));
    return averaged && FindShown(texts, period) != nullptr && Shows(texts, "(" + period);
}

}  // namespace

// F8 walks 周线, 月线, 45日线, 季线, 年线, 1分钟, 5分钟 from 日线: each with bars (the quarter and year bars from
// the local day files: the stand-in host announces none); "[" and "]" then step back and forth.
TEST(KLineAsAUserDrivesIt, F8WalksEveryPeriodWithBars)
{
    KLineClient k;
    ASSERT_TRUE(k.Start("kline_user_periods")) << k.failure;
    ASSERT_TRUE(ShowsPeriod(k.Chart(), "日线")) << AllShown(k.Chart());
    for (const char* period : {"周线", "月线", "45日线", "季线", "年线", "1分钟", "5分钟"}) {
        PostKey(k.view, VK_F8);
        const bool changed = PumpUntil([&] { return ShowsPeriod(k.Chart(), period) && BarPixels(k.view) > 50; }, 60000);
        const std::string name = period;
        if (name == "季线" || name == "年线" || name == "45日线")
            CaptureWindow(k.frame, std::string("kline_user_") + (name == "季线"   ? "season"
                                                                 : name == "年线" ? "year"
                                                                                  : "45days"));
        EXPECT_TRUE(changed) << period << ":\n" << AllShown(k.Chart());
        // The highest high's label lies below the legend strip (14 pixels from the pane's top), where it does
        // not run into the legend's averages.
        for (const ShownText& t : k.Chart()) {
            const std::string text = Trimmed(t.text);
            const bool number =
                text.find('.') != std::string::npos && text.find_first_not_of("0123456789.") == std::string::npos;
            if (number && t.x > 45 && t.y < 60) {
                EXPECT_GE(t.y, 16) << period << ": the label " << text << " at " << t.x;
            }
        }
    }
    PostMessageA(k.view, WM_CHAR, '[', 0);
    EXPECT_TRUE(PumpUntil([&] { return ShowsPeriod(k.Chart(), "1分钟"); }, 60000)) << AllShown(k.Chart());
    PostMessageA(k.view, WM_CHAR, ']', 0);
    EXPECT_TRUE(PumpUntil([&] { return ShowsPeriod(k.Chart(), "5分钟"); }, 60000)) << AllShown(k.Chart());
}

// 画线工具: enabled in the chart's right-button menu, the item and Alt+F12 and the toolbar's pencil show and
// hide the drawing palette; its segment tool then draws a line with the mouse.
TEST(KLineAsAUserDrivesIt, TheDrawingPaletteComesFromTheMenuAltF12AndThePencilAndDrawsALine)
{
    KLineClient k;
    ASSERT_TRUE(k.Start("kline_user_draw")) << k.failure;
    const DWORD pid = k.client.Id();
    const POINT inChart = Place(k.view, 400, 300);

    // The chart's right-button menu: its item 画线工具 (the third from the end) chosen with the keys.
    ASSERT_TRUE(Foreground(k.frame));
    PostMessageA(k.view, WM_RBUTTONDOWN, MK_RBUTTON, At(inChart));
    PostMessageA(k.view, WM_RBUTTONUP, 0, At(inChart));
    ASSERT_TRUE(PumpUntil([&] { return PopupMenuOf(pid) != nullptr; }, 20000)) << "no right-button menu";
    for (int i = 0; i < 3; ++i) TypeKeys({}, VK_UP);
    TypeKeys({}, VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return ShownPalette(pid) != nullptr; }, 20000))
        << "画线工具 of the menu showed no palette:\n"
        << WindowsOf(pid);
    if (PopupMenuOf(pid) != nullptr) PostMessageA(k.frame, WM_CANCELMODE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return PopupMenuOf(pid) == nullptr; }, 20000));
    // The item's command as the menu sends it to the main window hides it again, and shows it.
    PostMessageA(k.frame, WM_COMMAND, kDrawTools, 0);
    EXPECT_TRUE(PumpUntil([&] { return ShownPalette(pid) == nullptr; }, 20000)) << "the command left the palette";
    PostMessageA(k.frame, WM_COMMAND, kDrawTools, 0);
    EXPECT_TRUE(PumpUntil([&] { return ShownPalette(pid) != nullptr; }, 20000)) << "the item showed no palette:\n"
                                                                                << WindowsOf(pid);
    // Alt+F12 typed into the chart hides it and shows it again.
    ASSERT_TRUE(Foreground(k.frame));
    Send(k.view, WM_LBUTTONDOWN, MK_LBUTTON, At(inChart));
    Send(k.view, WM_LBUTTONUP, 0, At(inChart));
    SetFocus(k.view);
    TypeKeys({VK_MENU}, VK_F12);
    EXPECT_TRUE(PumpUntil([&] { return ShownPalette(pid) == nullptr; }, 20000)) << "Alt+F12 left the palette";
    TypeKeys({VK_MENU}, VK_F12);
    EXPECT_TRUE(PumpUntil([&] { return ShownPalette(pid) != nullptr; }, 20000)) << "Alt+F12 showed no palette";
    // The pencil of the main toolbar, enabled on the K-line page, hides it.
    HWND toolbar = FindControl(k.frame, kFrameToolbarId);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(PumpUntil(
        [&] {
            DWORD_PTR s = 0;
            SendMessageTimeoutA(toolbar, TB_GETSTATE, kDrawTools, 0, SMTO_NORMAL, 5000, &s);
            return (s & TBSTATE_ENABLED) != 0 && s != static_cast<DWORD_PTR>(-1);
        },
        20000))
        << "the pencil is grey";
    const RECT pencil = ButtonRect(k.client.process.hProcess, toolbar, kDrawTools);
    ASSERT_GT(pencil.right, pencil.left) << "no pencil on the toolbar";
    const POINT centre = ButtonCentre(k.client.process.hProcess, toolbar, kDrawTools);
    EXPECT_TRUE(ClickScreen(toolbar, centre)) << "the pencil is covered";
    EXPECT_TRUE(PumpUntil([&] { return ShownPalette(pid) == nullptr; }, 20000)) << "the pencil left the palette";
    EXPECT_TRUE(ClickScreen(toolbar, centre)) << "the pencil is covered";
    HWND palette = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (palette = ShownPalette(pid)) != nullptr; }, 20000))
        << "the pencil showed no palette";

    // The palette's segment tool, then a segment dragged in the chart.
    EXPECT_TRUE(ClickScreen(palette, ButtonCentre(k.client.process.hProcess, palette, kToolSegment)))
        << "the palette is covered:\n"
        << WindowsOf(pid);
    EXPECT_TRUE(PumpUntil(
        [&] {
            DWORD_PTR s = 0;
            SendMessageTimeoutA(palette, TB_GETSTATE, kToolSegment, 0, SMTO_NORMAL, 5000, &s);
            return s != static_cast<DWORD_PTR>(-1) && (s & TBSTATE_CHECKED) != 0;
        },
        20000))
        << "the segment tool is not chosen: " << [&] {
               RECT r = {}, root = {};
               GetWindowRect(palette, &r);
               GetWindowRect(GetAncestor(palette, GA_ROOT), &root);
               const POINT c = ButtonCentre(k.client.process.hProcess, palette, kToolSegment);
               char cls[64] = "";
               GetClassNameA(GetAncestor(palette, GA_ROOT), cls, sizeof cls);
               return "bar " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
                      "," + std::to_string(r.bottom) + " root " + cls + " " + std::to_string(root.left) + "," +
                      std::to_string(root.top) + "-" + std::to_string(root.right) + "," + std::to_string(root.bottom) +
                      " button at " + std::to_string(c.x) + "," + std::to_string(c.y) + "\n" + WindowsOf(pid);
           }();
    CaptureWindow(GetDesktopWindow(), "kline_user_palette");
    const POINT a = Place(k.view, 250, 250), b = Place(k.view, 550, 350);
    // The screen's pointer rests on the segment's end: while the segment is placed the chart takes every move of
    // the pointer as its far end, and the move the pointer's place gives the view (Wine queues it when the pointer is
    // set, and the view takes it after the messages sent to it: late on a loaded machine) then says b wherever it
    // comes between the sent moves. Parked in the
    // middle, a late one between the last move and the release ended the segment halfway (seen in CI).
    POINT parked = b;
    ClientToScreen(k.view, &parked);
    SetCursorPos(parked.x, parked.y);
    Send(k.view, WM_MOUSEMOVE, 0, At(a));
    Send(k.view, WM_LBUTTONDOWN, MK_LBUTTON, At(a));
    for (int step = 1; step <= 4; ++step)
        Send(k.view, WM_MOUSEMOVE, MK_LBUTTON, At(POINT{a.x + (b.x - a.x) * step / 4, a.y + (b.y - a.y) * step / 4}));
    Send(k.view, WM_LBUTTONUP, 0, At(b));
    const bool drawn = PumpUntil(
        [&] {
            const ScreenPicture p = TakeScreenPicture(k.view);
            int hit = 0;
            for (int s = 20; s <= 80; ++s) {
                const int x = a.x + (b.x - a.x) * s / 100, y = a.y + (b.y - a.y) * s / 100;
                bool found = false;
                for (int dy = -2; dy <= 2 && !found; ++dy)
                    found = p.At(x, y + dy) == kLineColours[0] || p.At(x, y + dy) == kLineColours[1];
                hit += found;
            }
            return hit > 50;
        },
        30000);
    CaptureWindow(k.frame, "kline_user_line");
    EXPECT_TRUE(drawn) << "no segment on the chart";
}

// Alt+1 .. Alt+0, typed into the chart, set its number of panes (as its menu's 窗口个数 names them).
TEST(KLineAsAUserDrivesIt, AltDigitsSetTheNumberOfPanes)
{
    KLineClient k;
    ASSERT_TRUE(k.Start("kline_user_panes")) << k.failure;
    ASSERT_TRUE(Shows(k.Chart(), "MACD(")) << AllShown(k.Chart());
    ASSERT_TRUE(Foreground(k.frame));
    const POINT inChart = Place(k.view, 400, 300);
    Send(k.view, WM_LBUTTONDOWN, MK_LBUTTON, At(inChart));
    Send(k.view, WM_LBUTTONUP, 0, At(inChart));
    SetFocus(k.view);
    TypeKeys({VK_MENU}, '1');
    EXPECT_TRUE(PumpUntil([&] { return !Shows(k.Chart(), "MACD("); }, 20000)) << "Alt+1:\n" << AllShown(k.Chart());
    TypeKeys({VK_MENU}, '4');
    EXPECT_TRUE(PumpUntil([&] { return Shows(k.Chart(), "MACD(") && Shows(k.Chart(), "DMI("); }, 20000))
        << "Alt+4:\n"
        << AllShown(k.Chart());
    CaptureWindow(k.frame, "kline_user_four_panes");
    TypeKeys({VK_MENU}, '3');
    EXPECT_TRUE(PumpUntil([&] { return Shows(k.Chart(), "MACD(") && !Shows(k.Chart(), "DMI("); }, 20000))
        << "Alt+3:\n"
        << AllShown(k.Chart());
}

// Left from the newest bar opens the data window on the newest bar, wherever the pointer rests over the view;
// 数值 is the value at the cursor's height (the newest close).
TEST(KLineAsAUserDrivesIt, LeftOpensTheDataWindowOnTheNewestBar)
{
    KLineClient k;
    ASSERT_TRUE(k.Start("kline_user_data_window")) << k.failure;
    const DWORD pid = k.client.Id();
    const int date = k.online.host.Options().dataDate;
    char day[16];
    std::snprintf(day, sizeof day, "%04d/%02d/%02d", date / 10000, date / 100 % 100, date % 100);
    for (int x : {60, 500}) {
        POINT rest = Place(k.view, x, 500);
        ClientToScreen(k.view, &rest);
        SetCursorPos(rest.x, rest.y);
        PostKey(k.view, VK_LEFT);
        HWND window = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (window = DataWindowOf(pid)) != nullptr; }, 20000)) << "no data window";
        std::string time, value, close;
        EXPECT_TRUE(PumpUntil(
            [&] {
                time = FieldText(window, IDC_DW_TIME);
                value = FieldText(window, IDC_DW_VALUE);
                close = FieldText(window, IDC_DW_CLOSE);
                return time.rfind(day, 0) == 0 && !value.empty() &&
                       std::fabs(std::atof(value.c_str()) - std::atof(close.c_str())) <
                           std::max(0.02, std::atof(close.c_str()) * 0.01);
            },
            20000))
            << "pointer at " << x << "/1000: " << time << " 数值 " << value << " 收盘 " << close;
        // The move the system reports where the pointer now rests (the chart moved it aside; the data window
        // opened under it) leaves the keys' cursor on the newest bar.
        POINT pointer = {};
        GetCursorPos(&pointer);
        ScreenToClient(k.view, &pointer);
        Send(k.view, WM_MOUSEMOVE, 0, At(pointer));
        time = FieldText(window, IDC_DW_TIME);
        EXPECT_EQ(time.substr(0, 10), day) << "after the pointer's move, pointer at " << x << "/1000";
        CaptureWindow(k.frame, "kline_user_data_window");
        PostKey(k.view, VK_ESCAPE);
        ASSERT_TRUE(PumpUntil([&] { return DataWindowOf(pid) == nullptr; }, 20000));
    }
}

// The side tabs under the quote panel, clicked where their names are drawn: each shows its panel below.
TEST(KLineAsAUserDrivesIt, TheSideTabsShowTheirPanels)
{
    KLineClient k;
    ASSERT_TRUE(k.Start("kline_user_tabs", true)) << k.failure;
    HWND bar = FindControl(k.view, 196);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 20000));
    // The tabs' names are the bar's light pixels; each run of columns holding some is one tab. They are read
    // once the bar has painted and holds still: a picture taken while the view was still laying out its units
    // showed the bar at another stage (one tab's name missing), and the click meant for 价 chose 细.
    auto tabCentres = [](const ScreenPicture& p) {
        std::vector<int> found;
        int runStart = -1, lastLit = -10;
        for (int x = 0; x < p.width; ++x) {
            bool lit = false;
            for (int y = 0; y < p.height && !lit; ++y) {
                const COLORREF c = p.At(x, y);
                lit = GetRValue(c) >= 190 && GetGValue(c) >= 190;
            }
            if (!lit) continue;
            if (x - lastLit > 4) {
                if (runStart >= 0) found.push_back((runStart + lastLit) / 2);
                runStart = x;
            }
            lastLit = x;
        }
        if (runStart >= 0) found.push_back((runStart + lastLit) / 2);
        return found;
    };
    std::vector<int> centres, sampled;
    ScreenPicture p;
    DWORD sampledAt = GetTickCount();
    EXPECT_TRUE(PumpUntil(
        [&] {
            if (GetTickCount() - sampledAt < 500 || !Painted(bar)) return false;
            p = TakeScreenPicture(bar);
            centres = tabCentres(p);
            const bool still = centres == sampled && centres.size() >= 5;
            sampled = centres;
            sampledAt = GetTickCount();
            return still;
        },
        30000))
        << "the tab bar did not hold still";
    ASSERT_GE(centres.size(), 5u) << "tabs found: " << centres.size();
    // Every tab's panel has something to show on this closed day: 价's price rows, 细's single trades (the host
    // grants the deep quotes), 盘's book, 势's chart and 笔's last trades. A panel with content is waited for until it has come, so the
    // next tab is compared with what its predecessor showed, never with a picture between the two (the old
    // panel gone, the new one's answer still on its way, which looks like an empty list).
    const struct {
        int tab;
        const char* name;
        bool content;
    } clicks[] = {{1, "price", true}, {2, "ticks", true}, {3, "book", true}, {4, "trend", true}, {0, "trades", true}};
    // The panel's part of the view: below the quote panel's figures, above the tabs.
    RECT barRect = {};
    GetWindowRect(bar, &barRect);
    MapWindowPoints(nullptr, k.view, reinterpret_cast<POINT*>(&barRect), 2);
    auto panel = [&] {
        const ScreenPicture view = TakeScreenPicture(k.view);
        std::vector<COLORREF> part;
        for (int y = barRect.top - 200; y < barRect.top; ++y)
            for (int x = barRect.left; x < barRect.right; ++x) part.push_back(view.At(x, y));
        return part;
    };
    // A panel has come when it draws something other than its background and frame: the panel's border runs
    // down one column of this part through its whole height, and an empty panel (a list whose answer is still
    // on its way) shows nothing else. Counting the border's 200 pixels as drawn, the price tab's wait took its
    // empty list for the price rows on a loaded machine, and the ticks tab's empty list then looked the same.
    const int partWidth = static_cast<int>(barRect.right - barRect.left);
    auto drawn = [&](const std::vector<COLORREF>& part) {
        int marks = 0;
        for (int x = 0; x < partWidth; ++x) {
            const COLORREF top = part[static_cast<size_t>(x)];
            int differing = 0;
            bool column = true;
            for (size_t i = static_cast<size_t>(x); i < part.size(); i += static_cast<size_t>(partWidth)) {
                differing += part[i] != part.front();
                column = column && part[i] == top;
            }
            if (!column) marks += differing;
        }
        return marks > 50;
    };
    std::vector<COLORREF> before = panel();
    for (const auto& click : clicks) {
        const LPARAM at = MAKELPARAM(centres[static_cast<size_t>(click.tab)], p.height / 2);
        Send(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
        Send(bar, WM_LBUTTONUP, 0, at);
        std::vector<COLORREF> now;
        EXPECT_TRUE(PumpUntil(
            [&] {
                now = panel();
                return now != before && (!click.content || drawn(now));
            },
            20000))
            << click.name << ": the panel stayed";
        CaptureWindow(k.frame, std::string("kline_user_tab_") + click.name);
        before = now;
    }
}

// 多股同列: every cell is boxed, its value strip inside the box beside its own bars, so the next cell's chart
// does not begin with this cell's price labels.
TEST(KLineAsAUserDrivesIt, TheMultiStockCellsKeepTheirLabels)
{
    KLineClient k;
    ASSERT_TRUE(k.Start("kline_user_multi")) << k.failure;
    PostMessageA(k.frame, WM_COMMAND, kMultiStocks, 0);
    ASSERT_TRUE(PumpUntil([&] { return k.shown.Of(k.view, 8).size() > 3; }, 60000)) << "no ninth cell";
    RECT client = {};
    GetClientRect(k.view, &client);
    const int cellWidth = client.right / 3, cellHeight = client.bottom / 3;
    const COLORREF frameColour = RGB(176, 0, 0);
    auto boxed = [&](int column, int row) {
        const ScreenPicture p = TakeScreenPicture(k.view);
        const int x = (column + 1) * cellWidth - 1;
        int lined = 0, seen = 0;
        for (int y = row * cellHeight + 20; y < (row + 1) * cellHeight - 20; ++y, ++seen)
            lined += p.At(x, y) == frameColour;
        return lined * 10 >= seen * 9;
    };
    const bool allBoxed = PumpUntil(
        [&] {
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 2; ++column)
                    if (!boxed(column, row)) return false;
            return true;
        },
        30000);
    CaptureWindow(k.frame, "kline_user_multi");
    EXPECT_TRUE(allBoxed) << "a cell's right edge is not closed: its labels run into the next cell";
}

namespace {

constexpr UINT kAutoOverlayIndex = 34041;  // 自动叠加对应大盘

}  // namespace

// Ctrl+G typed into the intraday chart takes off the market's index that 自动叠加对应大盘 laid over it (its
// name in brackets in the title), as it does on the K-line.
TEST(KLineAsAUserDrivesIt, CtrlGTakesTheAutomaticOverlayOffTheIntradayChart)
{
    KLineClient k;
    ASSERT_TRUE(k.Start("kline_user_overlay_off")) << k.failure;
    PostKey(k.view, VK_F5);
    ASSERT_TRUE(PumpUntil(
        [&] {
            const auto t = k.Chart();
            return Shows(t, "分时") && !Shows(t, "MA5:");
        },
        60000))
        << AllShown(k.Chart());
    auto overlaid = [&] {
        for (const ShownText& t : k.Chart())
            if (Trimmed(t.text).rfind("[", 0) == 0) return true;
        return false;
    };
    ASSERT_FALSE(overlaid()) << AllShown(k.Chart());
    PostMessageA(k.frame, WM_COMMAND, kAutoOverlayIndex, 0);
    ASSERT_TRUE(PumpUntil(overlaid, 30000)) << "自动叠加对应大盘 laid nothing over the chart:\n" << AllShown(k.Chart());
    ASSERT_TRUE(Foreground(k.frame));
    const POINT inChart = Place(k.view, 300, 300);
    Send(k.view, WM_LBUTTONDOWN, MK_LBUTTON, At(inChart));
    Send(k.view, WM_LBUTTONUP, 0, At(inChart));
    SetFocus(k.view);
    TypeKeys({VK_CONTROL}, 'G');
    EXPECT_TRUE(PumpUntil([&] { return !overlaid(); }, 30000)) << "Ctrl+G left the overlay:\n" << AllShown(k.Chart());
    CaptureWindow(k.frame, "kline_user_intraday_overlay_off");
    // The switch went off with it: the next stock (PgDn) is shown without an overlay.
    const std::string first = Caption(ActiveChild(k.mdi));
    PostKey(k.view, VK_NEXT);
    ASSERT_TRUE(PumpUntil([&] { return Caption(ActiveChild(k.mdi)) != first && Shows(k.Chart(), "分时"); }, 30000))
        << first;
    PumpUntil([&] { return overlaid(); }, 3000);
    EXPECT_FALSE(overlaid()) << "the next stock has the overlay again:\n" << AllShown(k.Chart());
}
