// Items of the main menu in the running client, logged in as a guest against the stand-in hosts of this
// process: each does what it names. 状态栏 and Ctrl+4 show and hide the status bar, 在线人气 opens its dialog,
// and 连接行情主站 is refused while online whatever view is active.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libs/Infodesk/infodesk.h"
#include "tests/app/client_process.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_shell_host.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"
#include "tools/launcher/demo_home.h"
#include "tools/launcher/stand_in_hosts.h"

namespace {

constexpr int kStatusBarId = 0xE801;
constexpr UINT kStatusBarCommand = 59393;
constexpr UINT kKLineCommand = 4330;
constexpr UINT kConnectCommand = 33297;  // 连接行情主站

void Key(BYTE key, DWORD flags = 0)
{
    keybd_event(key, 0, flags, 0);
    keybd_event(key, 0, flags | KEYEVENTF_KEYUP, 0);
}

void CtrlKey(BYTE key)
{
    keybd_event(VK_CONTROL, 0, 0, 0);
    Key(key);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

std::string TextOf(HWND window)
{
    char text[256] = "";
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied);
    return text;
}

bool StartsWith(const std::string& text, const char* start) { return text.compare(0, std::strlen(start), start) == 0; }

class FrameMenuItems : public testing::Test {
protected:
    void SetUp() override
    {
        WSADATA wsa;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
        home = fixture::MakeTempFolder("frame_menu_items");
        ASSERT_FALSE(home.empty());
        fixture::Options market;
        market.writeBars = true;
        market.dayBars = 200;
        bool written = false;
        std::string error;
        ASSERT_TRUE(launcher::PrepareMarket(home, market, &written, &error)) << error;
        const std::string served = home + "served\\";
        CreateDirectoryA(served.c_str(), nullptr);
        ASSERT_TRUE(hosts.Start(market, served, 0, &error)) << error;
        const launcher::HostPorts ports = {hosts.quote->Port(), hosts.ext->Port(), hosts.info->Port(),
                                           hosts.station->Port()};
        ASSERT_TRUE(launcher::WriteConnectConfig(home, ports, &error)) << error;
        WriteText(fixture::UserFolderOf(home) + "user.ini", "[Other]\r\nStartTips=0\r\n");
        SetEnvironmentVariableA(kInfoTestSwitchVariable, "1");  // as the launcher starts the client
        std::string failure;
        frame = LogIn(client, home, &failure);
        SetEnvironmentVariableA(kInfoTestSwitchVariable, nullptr);
        ASSERT_NE(frame, nullptr) << failure;
        mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
        ASSERT_NE(mdi, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return StartsWith(TextOf(grid = Active()), "行情图-"); }, 60000))
            << "no quote table after the login: " << ProcessWindowsReport(client.Id(), "no-grid");
    }
    void TearDown() override
    {
        if (frame) {
            DWORD code = 1;
            CloseAnsweringBoxes(client, frame, &code);
        }
        hosts.Stop();
        fixture::RemoveFolder(home);
    }

    HWND Active() { return reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)); }

    // Opens a chart of the quote table's stock through the frame's command; its child frame.
    HWND OpenChart(UINT command)
    {
        PostMessageA(frame, WM_COMMAND, command, 0);
        HWND chart = nullptr;
        EXPECT_TRUE(
            PumpUntil([&] { return (chart = Active()) != grid && StartsWith(TextOf(chart), "组合图-"); }, 60000))
            << "command " << command << " opened no chart: " << ProcessWindowsReport(client.Id(), "no-chart");
        return chart == grid ? nullptr : chart;
    }

    bool Foreground()
    {
        SetForegroundWindow(frame);
        return PumpUntil([&] { return GetForegroundWindow() == frame; }, 20000);
    }

    std::string home;
    launcher::StandInHosts hosts;
    ClientProcess client;
    HWND frame = nullptr;
    HWND mdi = nullptr;
    HWND grid = nullptr;
};

}  // namespace

// 查看 → 状态栏 hides the status bar and Ctrl+4, the key the item names, shows it again.
TEST_F(FrameMenuItems, StatusBarItemAndCtrl4ShowAndHideTheStatusBar)
{
    HWND bar = FindControl(frame, kStatusBarId);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(IsWindowVisible(bar));
    PostMessageA(frame, WM_COMMAND, kStatusBarCommand, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(bar); }, 20000)) << "状态栏 left the status bar shown";
    ASSERT_TRUE(Foreground());
    CtrlKey('4');
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 20000)) << "Ctrl+4 left the status bar hidden";
}

// 查看 → 在线人气, online against a host that offers the counts, opens the dialog.
TEST_F(FrameMenuItems, OnlinePopularityOpensItsDialog)
{
    PostMessageA(frame, WM_COMMAND, 32160, 0);
    HWND dialog = ExpectWindow(client.Id(), WindowIs::Dialog("在线人气"));
    ASSERT_NE(dialog, nullptr);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}

// Online, 连接行情主站 is refused, in the quote table and with a chart active: given, it opens no login dialog
// (在线人气 given after it shows that the frame has taken it).
TEST_F(FrameMenuItems, ConnectIsRefusedWhileOnlineWhateverViewIsActive)
{
    for (UINT command : {0u, kKLineCommand}) {
        SCOPED_TRACE(command ? "K-line" : "quote table");
        if (command) {
            ASSERT_NE(OpenChart(command), nullptr);
        }
        PostMessageA(frame, WM_COMMAND, kConnectCommand, 0);
        PostMessageA(frame, WM_COMMAND, 32160, 0);
        HWND popularity = ExpectWindow(client.Id(), WindowIs::Dialog("在线人气"));
        EXPECT_EQ(FindProcessWindow(client.Id(), LoginDialog()), nullptr)
            << "连接行情主站 logged in again while online";
        if (HWND login = FindProcessWindow(client.Id(), LoginDialog())) PostMessageA(login, WM_COMMAND, IDCANCEL, 0);
        ASSERT_NE(popularity, nullptr);
        PostMessageA(popularity, WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(popularity); }, 30000));
    }
}
