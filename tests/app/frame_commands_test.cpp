// The main frame's commands in the running client (offline, on a small fixture home): F-keys open views
// through the dispatcher, Escape walks back, the composite-ranking and alert-list tool windows open,
// survive a real middle-button press on the frame's edge and close through the frame's message,
// the settings sheet opens on the page its command names, "关闭所有窗口" keeps the home view.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/app/client_process.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

constexpr UINT kCloseToolWindow = 0xA7;  // the frame's UM_CLOSE_TOOLWINDOW, WM_NCMBUTTONDOWN's number

std::vector<HWND> Children(HWND mdiClient)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(mdiClient, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

HWND Active(HWND mdiClient) { return reinterpret_cast<HWND>(SendMessageA(mdiClient, WM_MDIGETACTIVE, 0, 0)); }

void PressKey(HWND main, UINT key) { PostMessageA(main, WM_KEYDOWN, key, 1); }

}  // namespace

TEST(FrameCommands, KeysViewsToolWindowsAndTheMiddleButtonInTheClient)
{
    const std::string home = fixture::MakeTempFolder("frame_commands");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");

    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";
    HWND mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    ASSERT_NE(mdi, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Children(mdi).size() == 1; }, 20000));
    const HWND grid = Active(mdi);
    ASSERT_NE(grid, nullptr);

    // F1 asks the composite view for the tick list: its view opens; Escape leaves the full-page list for its
    // composite page, a second Escape goes back to the list view.
    PressKey(main, VK_F1);
    ASSERT_TRUE(PumpUntil([&] { return Children(mdi).size() == 2; }, 20000)) << "F1 opened no view";
    const HWND chart = Active(mdi);
    EXPECT_NE(chart, grid);
    // The composite page shows its tab bars, which the full-page list hides.
    auto shownChildren = [](HWND parent) {
        int n = 0;
        EnumChildWindows(
            parent,
            [](HWND h, LPARAM count) {
                *reinterpret_cast<int*>(count) += IsWindowVisible(h) ? 1 : 0;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&n));
        return n;
    };
    const int fullPage = shownChildren(chart);
    PressKey(main, VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return shownChildren(chart) > fullPage; }, 10000))
        << "Escape did not leave the full-page list";
    EXPECT_EQ(Active(mdi), chart);
    PressKey(main, VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return Active(mdi) == grid; }, 10000)) << "Escape did not go back";
    // F5 (the intraday page) finds the open composite view again; F6 shows the self-selected stocks in the grid.
    PressKey(main, VK_F5);
    EXPECT_TRUE(PumpUntil([&] { return Active(mdi) == chart; }, 10000));
    EXPECT_EQ(Children(mdi).size(), 2u);
    PressKey(main, VK_F6);
    EXPECT_TRUE(PumpUntil([&] { return Active(mdi) == grid; }, 10000));
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(PumpUntil([&] { return Painted(main); }));
    EXPECT_TRUE(CaptureWindow(main, "frame_commands_views"));

    // The composite ranking window of 上证Ｂ股 is a tool window of the frame.
    PostMessageA(main, WM_COMMAND, 33104, 0);
    HWND ranking = WaitForProcessWindow(client.Id(), "#32770", 10000, "综合排名 - 上证Ｂ股");
    ASSERT_NE(ranking, nullptr);
    // Choosing another type retitles the same window.
    PostMessageA(main, WM_COMMAND, 33112, 0);
    EXPECT_NE(WaitForProcessWindow(client.Id(), "#32770", 10000, "综合排名 - 中小企业"), nullptr);
    EXPECT_TRUE(IsWindow(ranking));
    // A real middle-button press on the frame's edge carries a hit-test code: every tool window stays.
    PostMessageA(main, WM_COMMAND, 33000, 0);  // 市场雷达列表, offline: no question
    HWND radar = WaitForProcessWindow(client.Id(), "#32770", 10000, "市场雷达[已关闭]");
    ASSERT_NE(radar, nullptr);
    for (WPARAM hit : {WPARAM(HTCAPTION), WPARAM(HTBORDER), WPARAM(HTMENU), WPARAM(HTNOWHERE)})
        SendMessageA(main, WM_NCMBUTTONDOWN, hit, MAKELPARAM(200, 10));
    EXPECT_TRUE(IsWindow(ranking));
    EXPECT_TRUE(IsWindow(radar));
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(CaptureWindow(ranking, "frame_commands_ranking"));
    // The tool window's own close goes through the frame; Escape closes the ranking window first.
    PostMessageA(radar, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(radar); }, 10000));
    PressKey(main, VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(ranking); }, 10000));
    EXPECT_EQ(Active(mdi), grid);
    // The message with a window that is none of the frame's is passed on and closes nothing.
    PostMessageA(main, WM_COMMAND, 33103, 0);
    ranking = WaitForProcessWindow(client.Id(), "#32770", 10000, "综合排名 - 上证Ａ股");
    ASSERT_NE(ranking, nullptr);
    SendMessageA(main, kCloseToolWindow, reinterpret_cast<WPARAM>(mdi), 0);
    EXPECT_TRUE(IsWindow(ranking));
    SendMessageA(main, kCloseToolWindow, reinterpret_cast<WPARAM>(ranking), 0);
    EXPECT_FALSE(IsWindow(ranking));

    // The system settings sheet opens on the block page for 设置用户板块 and on the first page for 系统设置.
    for (const auto& sheetCase : {std::make_pair(9102, 1), std::make_pair(32958, 0)}) {
        PostMessageA(main, WM_COMMAND, static_cast<WPARAM>(sheetCase.first), 0);
        HWND sheet = WaitForProcessWindow(client.Id(), "#32770", 10000, "系统设置");
        ASSERT_NE(sheet, nullptr) << sheetCase.first;
        HWND tabs = FindWindowExA(sheet, nullptr, "SysTabControl32", nullptr);
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 8);
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), sheetCase.second);
        HWND apply = GetDlgItem(sheet, 0x3021);
        EXPECT_TRUE(!apply || !IsWindowVisible(apply));  // no Apply button
        if (sheetCase.second == 1) {
            EXPECT_TRUE(CaptureWindow(sheet, "frame_commands_settings"));
        }
        PostMessageA(sheet, WM_COMMAND, sheetCase.second == 1 ? IDCANCEL : IDOK, 0);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(sheet); }, 10000));
    }

    // 关闭所有窗口 keeps the home view.
    PostMessageA(main, WM_COMMAND, 33046, 0);
    EXPECT_TRUE(PumpUntil([&] { return Children(mdi).size() == 1; }, 10000));
    EXPECT_EQ(Active(mdi), grid);

    // Offline, adding the current stock to the price alerts is refused with a message.
    PostMessageA(main, WM_COMMAND, 5400, 0);
    HWND box = ExpectWindow(client.Id(), WindowIs::MessageBoxSaying("没有连接行情,不能使用此功能!").OwnedBy(main));
    ASSERT_NE(box, nullptr);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ExpectClosed(box));

    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code)) << "no exit question, or the client did not end";
    EXPECT_EQ(code, 0u);
    fixture::RemoveFolder(home);
}
