// The reference screens in the running client against the stand-in quote host: 股改收益分析 with nothing
// loaded runs the data update and opens on the host's package, a chosen row shows its scheme text and the
// list's open event shows the row's stock; the rating window of WM_USER+5018; and the big-font menu as the
// first view of simple mode, its quote-table item and the block picker.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"

namespace {

constexpr WPARAM kReformCommand = 33088;
constexpr UINT kRatingWindow = WM_USER + 5018;
constexpr UINT kReformOpen = WM_USER + 1353;
constexpr int kReformTitleId = 1809;
constexpr int kReformListId = 1808;
constexpr int kReformDetailId = 9033;
constexpr int kRatingListId = 1398;

std::string TextOf(HWND window)
{
    char text[4096] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied);
    return text;
}

LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 10000, &result);
    return static_cast<LRESULT>(result);
}

HWND ActiveChild(HWND frame)
{
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    return client ? reinterpret_cast<HWND>(Ask(client, WM_MDIGETACTIVE)) : nullptr;
}

// Logs in as a guest; the main window, or null.
HWND LogIn(ClientProcess& client, const std::string& home)
{
    if (!client.Start(home))
        return nullptr;
    HWND login = WaitForWindow(client.Id(), "#32770", 90000);
    if (!login)
        return nullptr;
    PostMessageA(login, WM_COMMAND, IDOK, 0);
    return WaitForWindow(client.Id(), "ZexW_MainFrame_Class", 120000);
}

void Key(HWND window, WPARAM key)
{
    PostMessageA(window, WM_KEYDOWN, key, 0);
    PostMessageA(window, WM_KEYUP, key, 0xC0000000);
}

}  // namespace

TEST(ReferenceScreensInTheClient, ReformAnalysisRunsTheUpdateAndShowsTheHostsRows)
{
    OnlineHome online;
    ASSERT_TRUE(online.Make("reference_client", quotehost::Switches())) << online.error;
    ASSERT_TRUE(quotehost::WriteUpdatePackages(online.host, online.served));
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    ASSERT_EQ(GetFileAttributesA((online.user + "gqgg.dat").c_str()), INVALID_FILE_ATTRIBUTES);

    ClientProcess client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr) << "the main window did not appear after the login";
    const DWORD pid = client.Id();

    PostMessageA(frame, WM_COMMAND, kReformCommand, 0);
    HWND dialog = WaitForProcessWindow(pid, "#32770", 90000, "股改收益分析");
    if (!dialog)
        CaptureWindow(GetDesktopWindow(), "reform_client_missing");
    ASSERT_NE(dialog, nullptr) << "the analysis did not open after the data update";
    EXPECT_NE(GetFileAttributesA((online.user + "gqgg.dat").c_str()), INVALID_FILE_ATTRIBUTES);
    HWND title = FindControl(dialog, kReformTitleId);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(title) == "股权改革方案一览表 (全部:60)"; }, 30000)) << TextOf(title);
    HWND frameOfList = FindControl(dialog, kReformListId);
    ASSERT_NE(frameOfList, nullptr);
    HWND list = FindWindowExA(frameOfList, nullptr, WC_LISTVIEWA, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Ask(list, LVM_GETITEMCOUNT), 60);

    // Down moves to the second row: its scheme text shows (the stand-in's second stock of Shenzhen, 3.1 shares).
    HWND detail = FindControl(dialog, kReformDetailId);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(detail).find("模拟方案") != std::string::npos; }, 30000));
    Key(list, VK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(detail).find("每10股送3.1股") != std::string::npos; }, 30000))
        << TextOf(detail);
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_TRUE(PumpUntil([&] { return Painted(dialog); }, 30000));
    PumpFor(500);
    EXPECT_TRUE(CaptureWindow(dialog, "reform_analyse_in_client"));

    // The list's open event shows the row's stock in a chart view.
    HWND before = ActiveChild(frame);
    PostMessageA(dialog, kReformOpen, 1, 0);
    EXPECT_TRUE(PumpUntil([&] {
        HWND now = ActiveChild(frame);
        return now != nullptr && now != before;
    }, 30000)) << "no chart view came for the row's stock";

    // A second 33088 restores the open analysis and makes no other.
    PostMessageA(dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(dialog) != FALSE; }, 30000));
    PostMessageA(frame, WM_COMMAND, kReformCommand, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(dialog) == FALSE; }, 30000));

    // 机构评测: the rating window of the frame's message, with the fixture's ratings.
    PostMessageA(frame, kRatingWindow, 0, 0);
    HWND rating = WaitForProcessWindow(pid, "#32770", 60000, "机构评测");
    ASSERT_NE(rating, nullptr) << "the rating window did not open";
    HWND ratingList = FindControl(rating, kRatingListId);
    ASSERT_NE(ratingList, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Painted(rating); }, 30000));
    EXPECT_TRUE(CaptureWindow(rating, "inst_rating_in_client"));
    PostMessageA(rating, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(rating); }, 30000)) << "关闭 did not close the rating window";

    DWORD code = 0;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
}

TEST(ReferenceScreensInTheClient, SimpleModeStartsOnTheBigMenu)
{
    OnlineHome online;
    ASSERT_TRUE(online.Make("reference_client_menu", quotehost::Switches())) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nSimpleMode=1\r\n");

    ClientProcess client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr) << "the main window did not appear after the login";
    MoveWindow(frame, 0, 0, 1024, 768, TRUE);
    HWND menuChild = nullptr;
    const bool menuFirst = PumpUntil(
        [&] { return (menuChild = ActiveChild(frame)) != nullptr && TextOf(menuChild).find("大字菜单") != std::string::npos; },
        60000);
    if (!menuFirst)
        CaptureWindow(GetDesktopWindow(), "big_menu_client_missing");
    ASSERT_TRUE(menuFirst)
        << "the first view is not the big-font menu: " << (menuChild ? TextOf(menuChild) : "none");
    HWND menu = GetWindow(menuChild, GW_CHILD);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
    PumpFor(500);
    EXPECT_TRUE(CaptureWindow(frame, "big_menu_root_in_client"));

    // 2、报价分析 → 1、自选股: the quote table opens.
    Key(menu, VK_DOWN);
    Key(menu, VK_RETURN);
    Key(menu, VK_RETURN);
    HWND grid = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (grid = ActiveChild(frame)) != nullptr && grid != menuChild; }, 60000))
        << "the quote table did not open";

    // Back in the menu: 6、板块股 opens the picker; a chosen block shows in the quote table.
    PostMessageA(menuChild, WM_MDIACTIVATE, 0, 0);
    Ask(GetParent(menuChild), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(menuChild));
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild(frame) == menuChild; }, 30000));
    Key(menu, VK_UP);                    // from 1、自选股 to the last, 6、板块股
    Key(menu, VK_RETURN);
    PumpFor(1000);
    EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
    EXPECT_TRUE(CaptureWindow(frame, "big_menu_picker_in_client"));
    const std::string gridTitle = grid ? TextOf(grid) : "";
    Key(menu, VK_DOWN);
    Key(menu, VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return grid && TextOf(grid) != gridTitle; }, 30000))
        << "the quote table did not change for the block: " << gridTitle;

    DWORD code = 0;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
}
