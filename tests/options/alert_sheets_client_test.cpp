// The three alert settings sheets in the running client (offline, on a small fixture home): each opens
// from its command with its pages, the conditional sheet's OK without stocks says so, and the server
// sheet's second page writes "srvwarn.dat" at OK.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "res/alert_pages_res.h"
#include "tests/app/client_process.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

HWND OpenSheet(ClientProcess& client, HWND main, UINT command, const char* title, int pages)
{
    PostMessageA(main, WM_COMMAND, command, 0);
    HWND sheet = WaitForProcessWindow(client.Id(), "#32770", 10000, title);
    if (!sheet) return nullptr;
    HWND tabs = FindWindowExA(sheet, nullptr, "SysTabControl32", nullptr);
    EXPECT_NE(tabs, nullptr);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), pages) << title;
    return sheet;
}

// The picture only: the sheet paints in the client's own process, so wait until it has.
bool CaptureSettled(HWND window, const char* name)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return PumpUntil([&] { return Painted(window); }) && CaptureWindow(window, name);
}

void CloseWith(HWND sheet, int button)
{
    PostMessageA(sheet, WM_COMMAND, static_cast<WPARAM>(button), 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(sheet); }, 10000));
}

}  // namespace

TEST(AlertSheets, OpenFromTheirCommandsInTheClient)
{
    const std::string home = fixture::MakeTempFolder("alert_sheets");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
    ClientProcess client;
    HWND main = StartClientOffline(client, home);
    ASSERT_NE(main, nullptr) << "the login dialog or the main window did not appear";

    HWND radar = OpenSheet(client, main, 33093, "市场雷达设置", 2);
    ASSERT_NE(radar, nullptr);
    EXPECT_NE(FindControl(radar, IDC_APAGE_VOLRATIO), nullptr);
    EXPECT_TRUE(CaptureSettled(radar, "alert_sheet_radar"));
    CloseWith(radar, IDCANCEL);

    // OK with an empty price-alert list: the conditional alerts will not work, and the user is told.
    HWND conditional = OpenSheet(client, main, 33619, "条件预警设置", 3);
    ASSERT_NE(conditional, nullptr);
    EXPECT_NE(FindControl(conditional, IDC_APAGE_LIST), nullptr);
    EXPECT_TRUE(CaptureSettled(conditional, "alert_sheet_conditional"));
    CloseWith(conditional, IDOK);
    HWND box = ExpectWindow(client.Id(), WindowIs::MessageBoxSaying("条件预警将不会生效"));
    ASSERT_NE(box, nullptr);
    char text[200] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    EXPECT_STREQ(text, "你没有指定股票,条件预警将不会生效!");
    CloseWith(box, IDOK);

    // The server sheet: its second page turns the pop-up off and saves itself at OK.
    HWND server = OpenSheet(client, main, 33621, "服务器预警设置", 2);
    ASSERT_NE(server, nullptr);
    SendMessageA(server, PSM_SETCURSEL, 1, 0);
    HWND popup = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (popup = FindControl(server, IDC_APAGE_POPUP)) != nullptr; }, 10000));
    EXPECT_EQ(SendMessageA(popup, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageA(popup, BM_CLICK, 0, 0);
    EXPECT_TRUE(CaptureSettled(server, "alert_sheet_server"));
    CloseWith(server, IDOK);
    const std::string options = fixture::UserFolderOf(home) + "srvwarn.dat";
    EXPECT_EQ(GetPrivateProfileIntA("WARNOPT", "Popup", 7, options.c_str()), 0u) << options;
    EXPECT_EQ(GetPrivateProfileIntA("WARNOPT", "BeepFlag", 7, options.c_str()), 0u);

    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(client, main, &code)) << "no exit question, or the client did not end";
    EXPECT_EQ(code, 0u);
    fixture::RemoveFolder(home);
}
