// The download, popularity and traffic tools in the running client, online against the stand-in quote
// host: 盘后数据下载 (command 9281) with day bars over the whole market; 在线人气 (command 32160) showing
// the host's rankings; a tiny monthly traffic allowance that closes the client with its message and
// without the exit questions.
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "res/options_tools_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace {

std::string ControlText(HWND control)
{
    char text[512] = "";
    GetWindowTextA(control, text, sizeof text);
    return text;
}

std::string BoxText(HWND box)
{
    HWND text = GetDlgItem(box, 0xFFFF);
    return text ? ControlText(text) : std::string();
}

// Logs in as a guest; the main frame or null.
HWND LogIn(Client& client, const std::string& home)
{
    if (!client.Start(home))
        return nullptr;
    HWND login = WaitForWindow(client.Id(), "#32770", 90000);
    if (!login)
        return nullptr;
    PostMessageA(login, WM_COMMAND, IDOK, 0);
    return WaitForWindow(client.Id(), "ZexW_MainFrame_Class", 120000);
}

size_t Seen(quotehost::CQuoteHost& host, uint16_t code)
{
    size_t n = 0;
    for (uint16_t c : host.SeenCodes())
        n += c == code;
    return n;
}

}  // namespace

TEST(ToolsInTheClient, ThePopularityShowsTheHostsRankingsAndTheDownloadFetchesTheDayBars)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.capabilities = 0x01;   // the host keeps the popularity rankings: 在线人气 is enabled
    ASSERT_TRUE(online.Make("tools_client", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    Client client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr);
    const DWORD pid = client.Id();

    // 在线人气: the host's four rankings. The command does nothing until the link is up: it is given
    // again until the dialog shows.
    HWND popularity = nullptr;
    EXPECT_TRUE(PumpUntil(
        [&] {
            PostMessageA(frame, WM_COMMAND, 32160, 0);
            popularity = WaitForProcessWindow(pid, "#32770", 2000, "在线人气");
            return popularity != nullptr;
        },
        60000));
    ASSERT_NE(popularity, nullptr);
    HWND status = GetDlgItem(popularity, IDC_POP_STATUS);
    EXPECT_TRUE(PumpUntil([&] { return ControlText(status).rfind("就绪.统计时间:", 0) == 0; }, 30000))
        << ControlText(status);
    EXPECT_EQ(ControlText(status), "就绪.统计时间:15:00:00");
    // A guest: the host's name is shown.
    EXPECT_EQ(ControlText(GetDlgItem(popularity, IDC_POP_USERS)), "主站名:人气排名 当前在线人数:128 今日总在线数:2288");
    EXPECT_EQ(SendMessageA(GetDlgItem(popularity, IDC_POP_LIST), LVM_GETITEMCOUNT, 0, 0), 10);
    RedrawWindow(popularity, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_EQ(Seen(online.host, 4051), 1u);
    CaptureWindow(popularity, "popularity_client");
    // Closing goes through the frame, which destroys it.
    PostMessageA(popularity, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(popularity); }, 20000));

    // 盘后数据下载 with the day bars of every stock.
    PostMessageA(frame, WM_COMMAND, 9281, 0);
    HWND download = WaitForProcessWindow(pid, "#32770", 30000, "盘后数据下载");
    ASSERT_NE(download, nullptr);
    SendMessageA(GetDlgItem(download, IDC_DL_DAY), BM_CLICK, 0, 0);
    const size_t barsBefore = Seen(online.host, 4040);
    PostMessageA(download, WM_COMMAND, IDOK, 0);
    HWND dlStatus = GetDlgItem(download, IDC_DL_STATUS);
    bool pictured = false;
    EXPECT_TRUE(PumpUntil(
        [&] {
            const std::string text = ControlText(dlStatus);
            if (!pictured && text.rfind("正在下载日线数据", 0) == 0) {
                pictured = true;
                CaptureWindow(download, "download_client");
            }
            return text == "下载完毕." || text == "下载失败." || text.find("日期") != std::string::npos;
        },
        240000))
        << ControlText(dlStatus);
    const std::string finalStatus = ControlText(dlStatus);
    EXPECT_TRUE(finalStatus == "下载完毕.") << finalStatus;
    EXPECT_GT(Seen(online.host, 4040), barsBefore);
    EXPECT_GE(Seen(online.host, 4029), 1u);
    PostMessageA(download, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(download); }, 20000));

    DWORD code = 0;
    CloseAnsweringBoxes(client, frame, &code);
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

TEST(ToolsInTheClient, ATinyMonthlyAllowanceClosesTheClientWithoutTheExitQuestions)
{
    OnlineHome online;
    quotehost::Switches switches;
    ASSERT_TRUE(online.Make("tools_flux", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nHasPopTip=1\r\n");
    // The allowance is one byte: the first tick after the login passes it.
    const std::string cfg = ReadText(online.home + "connect.cfg");
    WriteText(online.home + "connect.cfg", cfg + "LittleFluxVersion=1\r\nMaxFluxCount=1\r\n");
    Client client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr);
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            box = WaitForProcessWindow(client.Id(), "#32770", 200);
            return box && BoxText(box).find("已经达到本月的网络流量限制") != std::string::npos;
        },
        60000));
    EXPECT_EQ(BoxText(box), "已经达到本月的网络流量限制:0KB\n该月将不能继续使用!");
    CaptureWindow(box, "flux_limit_client");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    // No exit question follows: the process ends by itself.
    DWORD code = 0;
    const bool ended = client.Ended(60000, &code);
    if (!ended) {
        HWND question = WaitForProcessWindow(client.Id(), "#32770", 1000);
        ADD_FAILURE() << "the client did not close; a box says: " << (question ? BoxText(question) : "");
        CloseAnsweringBoxes(client, frame, &code);
    }
    // The state file holds this month's counts.
    EXPECT_EQ(ReadText(online.user + "FluxInfo.dat").size(), 24u);
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}
