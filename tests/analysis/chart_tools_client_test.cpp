// 江恩正方 in the client online against the stand-in quote host: command 1775 opens the Gann square from
// the current stock's price, a right click switches it to the spiral and back, and Cancel closes it.
// Pictures: screens\chart_tools_client_gann_plain.bmp and chart_tools_client_gann_spiral.bmp.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "res/analysis_tools_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"

namespace {

constexpr UINT kGannSquareCommand = 1775;

std::string ItemText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Redraws the window and copies it once it answered.
void Picture(HWND window, const char* name)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
    PumpFor(300);
    CaptureWindow(window, name);
}

}  // namespace

TEST(ChartToolsClient, CommandOneSevenSevenFiveOpensTheGannSquareInBothLayouts)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.hostTime = 103000;
    switches.marketMinute = 630;
    ASSERT_TRUE(online.Make("chart_tools_client", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nJiangEnStep=0.1\r\nJiangEnMode=0\r\n");

    Client client;
    ASSERT_TRUE(client.Start(online.home));
    const DWORD pid = client.Id();
    HWND login = WaitForWindow(pid, "#32770", 90000);
    ASSERT_NE(login, nullptr) << "the login dialog did not appear";
    PostMessageA(login, WM_COMMAND, IDOK, 0);   // the guest login
    HWND frame = WaitForWindow(pid, "ZexW_MainFrame_Class", 120000);
    ASSERT_NE(frame, nullptr) << "the main window did not appear after the login";
    HWND mdi = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr)) != nullptr; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0) != 0; }, 60000)) << "no first view";

    PostMessageA(frame, WM_COMMAND, kGannSquareCommand, 0);
    HWND gann = WaitForProcessWindow(pid, "#32770", 30000, "江恩正方(右键切换类型,改变参数后请按回车键)");
    ASSERT_NE(gann, nullptr) << "1775 opened no Gann square";
    EXPECT_EQ(ItemText(gann, IDC_GANN_UNIT).substr(0, 3), "0.1");
    const std::string start = ItemText(gann, IDC_GANN_START);
    EXPECT_FALSE(start.empty());
    // The centre cell is selected: the current value is the start value.
    EXPECT_NEAR(std::atof(ItemText(gann, IDC_GANN_CURRENT).c_str()), std::atof(start.c_str()), 0.001);
    Picture(gann, "chart_tools_client_gann_plain");

    RECT area;
    GetClientRect(gann, &area);
    const LPARAM inSquare = MAKELPARAM(area.right / 2, (area.bottom + 22) / 2);
    SendMessageA(gann, WM_RBUTTONDOWN, 0, inSquare);
    Picture(gann, "chart_tools_client_gann_spiral");
    // A click on the top-right cell of the spiral (57): the level 56 units above the start.
    const int cellWidth = area.right / 9, cellHeight = (area.bottom - 22) / 9;
    SendMessageA(gann, WM_LBUTTONDOWN, 0, MAKELPARAM(8 * cellWidth + cellWidth / 2, 22 + cellHeight / 2));
    EXPECT_TRUE(PumpUntil(
        [&] { return std::abs(std::atof(ItemText(gann, IDC_GANN_CURRENT).c_str()) - (std::atof(start.c_str()) + 5.6)) < 0.01; },
        10000))
        << ItemText(gann, IDC_GANN_CURRENT) << " from " << start;

    PostMessageA(gann, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(gann); }, 20000));

    DWORD code = 1;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}
