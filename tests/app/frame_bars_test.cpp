// The function-tree bar and the assist-area bar of the running client (offline), driven by the frame's
// commands and messages: the two bar toggles, the information and web pages of the tree (shown, then
// hidden again by the same command), the assist pages that commands and account actions ask for, and
// full screen, which hides both bars and gives them back as they were.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/app/assist_pages.h"
#include "tests/app/client_process.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

using drive::ShownPage;

constexpr UINT kShellRequest = WM_USER + 5376;
constexpr UINT kSetToolbarGroup = WM_USER + 4113;

template <typename Condition>
bool Within(Condition condition, DWORD milliseconds = 10000)
{
    return PumpUntil(condition, milliseconds);
}

int MdiChildren(HWND mdi)
{
    int n = 0;
    for (HWND child = GetWindow(mdi, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++n;
    return n;
}

// Types Ctrl and a key into the foreground window.
void CtrlKey(BYTE key)
{
    keybd_event(VK_CONTROL, 0, 0, 0);
    keybd_event(key, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

// Answers the message box with the text that a command shows with OK; false when none came.
bool AnswerBox(DWORD pid, const char* text)
{
    HWND box = ExpectWindow(pid, WindowIs::MessageBoxSaying(text));
    if (!box) return false;
    const bool exactly = GbkText(GetDlgItem(box, 0xFFFF)) == text;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return ExpectClosed(box) && exactly;
}

}  // namespace

TEST(FrameBars, TogglesTreePagesAssistPagesAndFullScreen)
{
    const std::string home = fixture::MakeTempFolder("frame_bars");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    const std::string user = fixture::UserFolderOf(home);
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n"
              "[Other]\r\nHasWebInfo=1\r\n"
              "[Integrity]\r\nChatAreaNum=3\r\nChatAreaStr01=论坛\r\nAreaType01=3\r\nChatAreaStr02=地雷\r\n"
              "AreaType02=4\r\nChatAreaStr03=日记\r\nAreaType03=6\r\n");
    // The tree starts shown on 股票, the assist area hidden (its pages are told to load when it is first shown).
    WriteText(user + "user.ini", "[Other]\r\nbTreeShow=1\r\nbRestShow=0\r\nLastTreeSel=3\r\nFullScreenNotify="
                                 "0\r\nActTogether=1\r\nToolBarPos=2\r\n");

    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    HWND mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    ASSERT_NE(mdi, nullptr);
    ASSERT_TRUE(Within([&] { return MdiChildren(mdi) == 1; }, 20000));
    HWND tree = FindControl(main, 246);
    HWND assist = FindControl(main, 245);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(assist, nullptr);
    EXPECT_TRUE(IsWindowVisible(tree));
    EXPECT_FALSE(IsWindowVisible(assist));
    EXPECT_EQ(ShownPage(tree), "股票");

    // The keys the menu names beside the two items: Ctrl+2 and Ctrl+1.
    SetForegroundWindow(main);
    ASSERT_TRUE(Within([&] { return GetForegroundWindow() == main; }));
    CtrlKey('2');
    EXPECT_TRUE(Within([&] { return !IsWindowVisible(tree); }));
    CtrlKey('2');
    EXPECT_TRUE(Within([&] { return IsWindowVisible(tree); }));
    CtrlKey('1');
    EXPECT_TRUE(Within([&] { return IsWindowVisible(assist); }));
    CtrlKey('1');
    EXPECT_TRUE(Within([&] { return !IsWindowVisible(assist); }));

    // 功能树 and 辅助区 toggle their bars.
    SendMessageA(main, WM_COMMAND, 246, 0);
    EXPECT_TRUE(Within([&] { return !IsWindowVisible(tree); }));
    SendMessageA(main, WM_COMMAND, 246, 0);
    EXPECT_TRUE(Within([&] { return IsWindowVisible(tree); }));
    SendMessageA(main, WM_COMMAND, 245, 0);
    EXPECT_TRUE(Within([&] { return IsWindowVisible(assist); }));
    SendMessageA(main, WM_COMMAND, 245, 0);
    EXPECT_TRUE(Within([&] { return !IsWindowVisible(assist); }));

    // 财经资讯树 shows the tree on 资讯 and, pressed again while that page shows, hides the tree.
    SendMessageA(main, WM_COMMAND, 246, 0);
    ASSERT_TRUE(Within([&] { return !IsWindowVisible(tree); }));
    SendMessageA(main, WM_COMMAND, 605, 0);
    EXPECT_TRUE(Within([&] { return IsWindowVisible(tree); }));
    EXPECT_EQ(ShownPage(tree), "资讯");
    SendMessageA(main, WM_COMMAND, 605, 0);
    EXPECT_TRUE(Within([&] { return !IsWindowVisible(tree); }));
    // 网站资讯 does the same with 网站.
    SendMessageA(main, WM_COMMAND, 33308, 0);
    EXPECT_TRUE(Within([&] { return IsWindowVisible(tree); }));
    EXPECT_EQ(ShownPage(tree), "网站");
    // 财经资讯树 from another page shows 资讯 and leaves the bar shown.
    SendMessageA(main, WM_COMMAND, 605, 0);
    EXPECT_EQ(ShownPage(tree), "资讯");
    EXPECT_TRUE(IsWindowVisible(tree));
    SendMessageA(main, WM_COMMAND, 33308, 0);
    EXPECT_EQ(ShownPage(tree), "网站");
    SendMessageA(main, WM_COMMAND, 33308, 0);
    EXPECT_TRUE(Within([&] { return !IsWindowVisible(tree); }));
    // 资讯系统 shows 资讯 and opens the financial-news view.
    SendMessageA(main, WM_COMMAND, 620, 0);
    EXPECT_TRUE(Within([&] { return IsWindowVisible(tree) && MdiChildren(mdi) == 2; }));
    EXPECT_EQ(ShownPage(tree), "资讯");

    // A window asks for the financial news (kind 4) or the web information (kind 5): the view opens and the
    // tree shows the page of the same index; kind 5 without a page index leaves the tree as it is.
    SendMessageA(main, WM_COMMAND, 246, 0);
    ASSERT_TRUE(Within([&] { return !IsWindowVisible(tree); }));
    SendMessageA(main, kShellRequest, 4, 0);
    EXPECT_TRUE(Within([&] { return IsWindowVisible(tree); }));
    EXPECT_EQ(ShownPage(tree), "资讯");
    SendMessageA(main, kShellRequest, 5, -1);
    EXPECT_EQ(ShownPage(tree), "资讯");
    SendMessageA(main, kShellRequest, 5, 0);
    EXPECT_EQ(ShownPage(tree), "网站");

    // 投资日记 shows the assist area on its diary page; an account action asks for the forum page.
    SendMessageA(main, WM_COMMAND, 32977, 0);
    EXPECT_TRUE(Within([&] { return IsWindowVisible(assist); }));
    EXPECT_EQ(ShownPage(assist), "日记");
    SendMessageA(main, kShellRequest, 5, 1003);
    EXPECT_EQ(ShownPage(assist), "论坛");
    // 信息地雷 offline: the information host is asked for first, then the page shows all the same.
    PostMessageA(main, WM_COMMAND, 33173, 0);
    EXPECT_TRUE(AnswerBox(client.Id(), "请先连接资讯主站!"));
    EXPECT_TRUE(Within([&] { return ShownPage(assist) == "地雷"; }));
    RedrawWindow(main, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(PumpUntil([&] { return Painted(main); }));
    EXPECT_TRUE(CaptureWindow(main, "frame_bars_pages"));

    // The toolbar's button groups: the twelve fixed buttons and a separator, then the group's buttons with
    // their pictures behind the fixed ones in the frame's picture order.
    HWND toolbar = FindControl(main, 0xE800);
    ASSERT_NE(toolbar, nullptr);
    // The web view opened above asked for its own group when it became active: group 13 has no buttons.
    SendMessageA(main, kSetToolbarGroup, 13, 0);
    EXPECT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 13);
    EXPECT_EQ(SendMessageA(toolbar, TB_GETBITMAP, 641, 0), 0);
    EXPECT_EQ(SendMessageA(toolbar, TB_GETBITMAP, 33563, 0), 11);
    SendMessageA(main, kSetToolbarGroup, 2, 0);
    EXPECT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 24);
    const struct {
        UINT id;
        int picture;
    } pictures[] = {{33235, 12}, {33274, 39}, {33292, 41}, {4104, 13}, {6002, 18}, {33263, 40}};
    for (const auto& p : pictures) EXPECT_EQ(SendMessageA(toolbar, TB_GETBITMAP, p.id, 0), p.picture) << p.id;
    EXPECT_TRUE(PumpUntil([&] { return Painted(main); }));
    EXPECT_TRUE(CaptureWindow(main, "frame_bars_group2"));
    SendMessageA(main, kSetToolbarGroup, 6, 0);
    EXPECT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 23);
    EXPECT_EQ(SendMessageA(toolbar, TB_GETBITMAP, 33078, 0), 30);
    EXPECT_TRUE(PumpUntil([&] { return Painted(main); }));
    EXPECT_TRUE(CaptureWindow(main, "frame_bars_group6"));
    SendMessageA(main, kSetToolbarGroup, 11, 0);
    EXPECT_EQ(SendMessageA(toolbar, TB_GETBITMAP, 33332, 0), 48);
    EXPECT_TRUE(PumpUntil([&] { return Painted(main); }));
    SendMessageA(main, kSetToolbarGroup, 13, 0);
    EXPECT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 13);

    // The screening button is enabled; pressed, it opens the screening windows' menu, as its arrow does.
    EXPECT_TRUE(Within([&] { return SendMessageA(toolbar, TB_ISBUTTONENABLED, 33188, 0) != 0; }));
    PostMessageA(main, WM_COMMAND, 33188, 0);
    HWND popup = WaitForProcessWindow(client.Id(), "#32768", 10000);
    ASSERT_NE(popup, nullptr) << "no screening menu";
    EXPECT_TRUE(PumpUntil([&] { return Painted(popup) && Painted(main); }));
    EXPECT_TRUE(CaptureWindow(main, "frame_bars_screening"));
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_TRUE(Within([&] { return !IsWindowVisible(popup); }));

    // Full screen hides the tree, the assist area and the toolbar; leaving gives back what was shown.
    const bool toolbarShown = IsWindowVisible(toolbar) != FALSE;
    SendMessageA(main, WM_COMMAND, 4000, 0);
    EXPECT_FALSE(IsWindowVisible(tree));
    EXPECT_FALSE(IsWindowVisible(assist));
    EXPECT_FALSE(IsWindowVisible(toolbar));
    SendMessageA(main, WM_COMMAND, 4000, 0);
    EXPECT_TRUE(Within([&] { return IsWindowVisible(tree) && IsWindowVisible(assist); }));
    EXPECT_EQ(IsWindowVisible(toolbar) != FALSE, toolbarShown);

    // The quotes button hides the tree and, offline, connects: the login comes back, Cancel leaves it.
    PostMessageA(main, WM_COMMAND, 372, 0);
    HWND again = ExpectWindow(client.Id(), LoginDialog());
    ASSERT_NE(again, nullptr) << "no login for the quotes button";
    EXPECT_FALSE(IsWindowVisible(tree));
    PostMessageA(again, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(Within([&] { return !IsWindow(again); }, 10000));

    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code)) << "no exit question, or the client did not end";
    EXPECT_EQ(code, 0u);
    // The bars' states at close: the tree hidden, the assist area shown on its 地雷 page (tab 1).
    const std::string ini = ReadText(user + "user.ini");
    EXPECT_NE(ini.find("bTreeShow=0"), std::string::npos);
    EXPECT_NE(ini.find("bRestShow=1"), std::string::npos);
    EXPECT_NE(ini.find("LastRestSel=1"), std::string::npos);
    fixture::RemoveFolder(home);
}
