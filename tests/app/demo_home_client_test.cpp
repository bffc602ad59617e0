// The client in the demonstration home as ./run prepares it (the launcher's market, connect.cfg and
// information files, its stand-in hosts in this process): the function tree's 网站, 资讯 and 财经 panes
// hold their items, and 公告消息 lists the titles of the host's company bulletins.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "libs/Infodesk/infodesk.h"
#include "tests/app/client_process.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/market_fixture.h"
#include "tools/launcher/demo_home.h"
#include "tools/launcher/stand_in_hosts.h"
#include "tools/quote_host/info_texts.h"

namespace {

constexpr int kTreeBarId = 246;
constexpr UINT kOpenNewsCommand = 32998;
constexpr UINT kNewsViewCommand = WM_USER + 1205;
constexpr int kNewsSourcesId = 166;
constexpr int kNewsTitlesId = 140;

std::string TextOf(HWND window)
{
    char text[300] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied);
    return text;
}

// The tree control of the tree bar's page named after its tab.
HWND PaneTree(HWND bar, const std::string& title)
{
    for (HWND page = GetWindow(bar, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
        if (TextOf(page) == title) return FindWindowExA(page, nullptr, "SysTreeView32", nullptr);
    return nullptr;
}

int Count(HWND window, UINT message)
{
    DWORD_PTR count = 0;
    if (!window || !SendMessageTimeoutA(window, message, 0, 0, SMTO_NORMAL, 5000, &count)) return -1;
    return static_cast<int>(count);
}

BOOL CALLBACK FindNewsSources(HWND window, LPARAM data)
{
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    // The news view's source list has its title list beside it.
    if (GetDlgCtrlID(window) == kNewsSourcesId && std::string(className) == WC_LISTVIEWA &&
        GetDlgItem(GetParent(window), kNewsTitlesId)) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

HWND NewsSources(HWND frame)
{
    HWND found = nullptr;
    EnumChildWindows(frame, FindNewsSources, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

TEST(DemoHomeClient, InformationPanesAndCompanyBulletinsHoldTheirItems)
{
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    const std::string home = fixture::MakeTempFolder("demo_home_client");
    ASSERT_FALSE(home.empty());
    fixture::Options market;
    bool written = false;
    std::string error;
    ASSERT_TRUE(launcher::PrepareMarket(home, market, &written, &error)) << error;
    ASSERT_TRUE(launcher::WriteInformationFiles(home, &error)) << error;
    const std::string served = home + "served\\";
    CreateDirectoryA(served.c_str(), nullptr);
    launcher::StandInHosts hosts;
    ASSERT_TRUE(hosts.Start(market, served, 0, &error)) << error;
    const launcher::HostPorts ports = {hosts.quote->Port(), hosts.ext->Port(), hosts.info->Port(),
                                       hosts.station->Port()};
    ASSERT_TRUE(launcher::WriteConnectConfig(home, ports, &error)) << error;
    WriteText(fixture::UserFolderOf(home) + "user.ini", "[Other]\r\nStartTips=0\r\n");
    SetEnvironmentVariableA(kInfoTestSwitchVariable, "1");  // as the launcher starts the client

    {
        ClientProcess client;
        std::string failure;
        HWND frame = LogIn(client, home, &failure);
        ASSERT_NE(frame, nullptr) << failure;
        SetEnvironmentVariableA(kInfoTestSwitchVariable, nullptr);
        HWND bar = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (bar = FindControl(frame, kTreeBarId)) != nullptr; }, 30000));
        for (const char* pane : {"网站", "资讯", "财经"}) {
            // The pages not shown are made once the frame has painted.
            HWND tree = nullptr;
            ASSERT_TRUE(PumpUntil([&] { return (tree = PaneTree(bar, pane)) != nullptr; }, 30000))
                << "no " << pane << " pane";
            EXPECT_TRUE(PumpUntil([&] { return Count(tree, TVM_GETCOUNT) > 2; }, 60000))
                << "the " << pane << " pane holds " << Count(tree, TVM_GETCOUNT) << " items";
        }

        // 公告消息: the sources end with the host's categories, the file service and the search results.
        PostMessageA(frame, WM_COMMAND, kOpenNewsCommand, 0);
        HWND sources = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (sources = NewsSources(frame)) != nullptr; }, 60000)) << "no 公告消息 view";
        HWND titles = GetDlgItem(GetParent(sources), kNewsTitlesId);
        ASSERT_NE(titles, nullptr);
        const int rows = Count(sources, LVM_GETITEMCOUNT);
        const int firstHostRow = rows - 2 - standin_info::kBulletinCategories;
        ASSERT_GE(firstHostRow, 1);
        for (int category = 0; category < standin_info::kBulletinCategories; ++category) {
            if (standin_info::BulletinCategoryKind(category) == 117) continue;  // one text, no titles
            PostMessageA(GetParent(sources), kNewsViewCommand, static_cast<WPARAM>(701 + firstHostRow + category), 0);
            const int expected = standin_info::BulletinTitleCount(category);
            EXPECT_TRUE(PumpUntil([&] { return Count(titles, LVM_GETITEMCOUNT) == expected; }, 60000))
                << standin_info::BulletinCategoryName(category) << ": " << Count(titles, LVM_GETITEMCOUNT) << " titles";
        }
        EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
        EXPECT_TRUE(CaptureWindow(frame, "demo_home_bulletins"));
        DWORD code = 1;
        EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    }
    hosts.Stop();
    fixture::RemoveFolder(home);
    WSACleanup();
}
