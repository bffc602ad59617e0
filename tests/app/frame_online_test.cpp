// The client online on the display: a guest login to the stand-in quote host brings up the main frame;
// its status bar shows the fixture's index quotes and follows them when the host's market moves on; the
// host closing the link sends the frame down its reconnect path and back online, and the frame answers
// its messages at once all the while.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "res/shell_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/answer_probe.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace {

constexpr int kStatusBarId = 0xE801;

// The status bar's quote pane as another program reads it: its window text.
std::string StatusText(HWND bar)
{
    char text[512] = "";
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(bar, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                             ScaledDeadline(2000), &copied))
        return std::string();
    return std::string(text, std::min<size_t>(copied, sizeof text - 1));
}

// The price the pane shows after a slot's name ("上证 3012.45 ..."); -1 when the slot is not there.
double SlotPrice(const std::string& text, const char* name)
{
    const std::string key = std::string(name) + " ";
    const size_t at = text.find(key);
    double price = -1;
    if (at == std::string::npos || std::sscanf(text.c_str() + at + key.size(), "%lf", &price) != 1) return -1;
    return price;
}

// The last price of a stock of the fixture at the host's clock.
double HostPrice(quotehost::CQuoteHost& host, int market, const char* code)
{
    quotehost::StockDay day;
    if (!quotehost::BuildStockDay(host, market, code, &day)) return -2;
    const QUOTERECORD quote = quotehost::QuoteAfter(day, quotehost::ElapsedMinutes(host.GetSwitches()));
    return quote.last;
}

void SetMarketMinute(quotehost::CQuoteHost& host, int minute)
{
    quotehost::Switches switches = host.GetSwitches();
    switches.marketMinute = minute;
    host.SetSwitches(switches);
}

}  // namespace

TEST(MainFrameOnline, StatusBarFollowsTheHostsQuotesAndTheFrameReconnectsWithoutFreezing)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.hostTime = 103000;
    switches.marketMinute = 630;  // 10:30: the session is running
    ASSERT_TRUE(online.Make("frame_online", switches)) << online.error;
    const std::string& home = online.home;
    const std::string& user = online.user;
    quotehost::CQuoteHost& host = online.host;
    // The status bar asks every 5 seconds; a lost link is reconnected without a question.
    WriteText(user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStatusRefreshTime=5\r\nUseAutoConnect=1\r\n"
                                 "StartTips=0\r\nbStatusBarShow=1\r\n");

    Client client;
    std::string failure;
    HWND frame = LogIn(client, home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();
    HWND bar = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (bar = FindControl(frame, kStatusBarId)) != nullptr; }, 30000));

    // The index quotes of the fixture at 10:30.
    const double at1030 = HostPrice(host, 1, "999999");
    ASSERT_GT(at1030, 0);
    std::string text;
    EXPECT_TRUE(PumpUntil(
        [&] {
            text = StatusText(bar);
            return std::fabs(SlotPrice(text, "上证") - at1030) < 0.006;
        },
        60000))
        << "pane text \"" << text << "\", the host's 999999 at " << at1030;
    EXPECT_GT(SlotPrice(text, "深证"), 0) << text;
    RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }));
    EXPECT_TRUE(CaptureWindow(frame, "main_frame_online_1030"));

    // From here on the frame keeps answering, through the market moving and the reconnect.
    AnswerProbe probe(frame);

    // The market moves on to 11:10: the bar follows.
    SetMarketMinute(host, 670);
    const double at1110 = HostPrice(host, 1, "999999");
    ASSERT_GT(std::fabs(at1110 - at1030), 0.006) << "the fixture's index did not move between 10:30 and 11:10";
    EXPECT_TRUE(PumpUntil(
        [&] {
            text = StatusText(bar);
            return std::fabs(SlotPrice(text, "上证") - at1110) < 0.006;
        },
        60000))
        << "pane text \"" << text << "\", the host's 999999 at " << at1110;
    EXPECT_TRUE(CaptureWindow(frame, "main_frame_online_1110"));

    // The host closes the link: the frame connects again on its own and asks for quotes again.
    const int connectionsBefore = host.ConnectionCount();
    host.CloseConnections();
    SetMarketMinute(host, 720);
    const double at1200 = HostPrice(host, 1, "999999");
    EXPECT_TRUE(PumpUntil([&] { return host.ConnectionCount() > connectionsBefore; }, 60000))
        << "the client did not connect again";
    EXPECT_TRUE(PumpUntil(
        [&] {
            text = StatusText(bar);
            return std::fabs(SlotPrice(text, "上证") - at1200) < 0.006;
        },
        90000))
        << "after the reconnect: pane text \"" << text << "\", the host's 999999 at " << at1200;
    // The client's clock runs faster than the probe's: it goes on until it has asked enough.
    PumpUntil([&] { return probe.Asked() > 50; }, 30000);
    probe.RequestStop();
    probe.Join();
    EXPECT_TRUE(CaptureWindow(frame, "main_frame_online_reconnected"));

    EXPECT_GT(probe.Asked(), 50);
    EXPECT_EQ(probe.Unanswered(), 0) << probe.Unanswered() << " of " << probe.Asked()
                                     << " questions got no answer within " << AnswerProbe::DeadlineMs() << " ms";

    // An outside program asks for every quote ("Zex_Refresh_AllHQ"): the refresh dialog fetches both
    // markets, 80 stocks a request, and closes by itself; asked again within ten minutes, nothing happens.
    {
        const fixture::MarketData market = fixture::BuildMarketData(fixture::Options());
        const size_t stocks = market.market[0].stocks.size() + market.market[1].stocks.size();
        auto pageRequests = [&] {
            const std::vector<uint16_t> codes = host.SeenCodes();
            return static_cast<size_t>(std::count(codes.begin(), codes.end(), 1315));
        };
        const size_t before = pageRequests();
        const UINT refreshAll = RegisterWindowMessageA("Zex_Refresh_AllHQ");
        PostMessageA(frame, refreshAll, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return pageRequests() - before == (stocks + 79) / 80; }, 60000))
            << pageRequests() - before << " page requests for " << stocks << " stocks";
        // The dialog (it may come and go between two looks) closes once the last answer is in.
        EXPECT_TRUE(PumpUntil([&] { return WaitForProcessWindow(pid, "#32770", 100, "刷新数据") == nullptr; }, 60000))
            << "the refresh dialog stays";
        // Sent, so the test knows when the frame has handled it; a refresh it started would come through a
        // command it posts, which is given its time.
        SentCommand again(frame, 0, 0, refreshAll);
        EXPECT_TRUE(PumpUntil([&] { return again.Returned(); }, 60000)) << ProcessWindowsReport(pid, "not-returned");
        PumpFor(1500);
        EXPECT_EQ(WaitForProcessWindow(pid, "#32770", 100, "刷新数据"), nullptr);
        EXPECT_EQ(pageRequests() - before, (stocks + 79) / 80);
    }

    // The close asks first (every box is answered OK).
    DWORD code = 1;
    const bool ended = CloseAnsweringBoxes(client, frame, &code);
    EXPECT_TRUE(ended);
    host.Stop();
    WSACleanup();
    fixture::RemoveFolder(home);
}

// A host that announces a new version prompts at the login of the start and again at every login the connect
// command makes (断开行情主站, then 连接行情主站): the prompt, closed at start, comes back after the new login.
TEST(MainFrameOnline, TheConnectCommandsLoginPromptsTheNewVersionAgain)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.upgradeVersion = 9.5f;
    switches.upgradeAddress = "http://127.0.0.1:9/up/zexw.zip";
    ASSERT_TRUE(online.Make("frame_online_prompt", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nUseAutoConnect=0\r\n");

    Client client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();
    const WindowIs prompt = WindowIs::Dialog("发现了新版本").With(IDC_NEW_VERSION_UPGRADE);
    auto closePrompt = [&](const char* when) {
        HWND shown = ExpectWindow(pid, prompt, 120000);
        if (!shown) {
            ADD_FAILURE() << "no new-version prompt " << when << "; " << ProcessWindowsReport(pid, "no-prompt");
            return false;
        }
        char title[128] = "";
        GetDlgItemTextA(shown, IDC_NEW_VERSION_TITLE, title, sizeof title);
        EXPECT_EQ(std::string(title), "客户端新版本V9.5000") << when;
        PostMessageA(shown, WM_COMMAND, IDCANCEL, 0);
        return ExpectClosed(shown);
    };
    ASSERT_TRUE(closePrompt("at start"));

    PostMessageA(frame, WM_COMMAND, 33298, 0);  // 断开行情主站
    HWND box = ExpectWindow(pid, WindowIs::MessageBoxSaying("行情连接被断开!"));
    ASSERT_NE(box, nullptr) << ProcessWindowsReport(pid, "no-box");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ExpectClosed(box));
    EXPECT_TRUE(PumpUntil([&] { return online.host.OpenConnections() == 0; }, 60000));
    PostMessageA(frame, WM_COMMAND, 33297, 0);  // 连接行情主站
    HWND login = ExpectWindow(pid, LoginDialog());
    ASSERT_NE(login, nullptr) << ProcessWindowsReport(pid, "no-login");
    PostMessageA(login, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ExpectClosed(login));
    EXPECT_TRUE(closePrompt("after the connect command's login"));

    DWORD code = 1;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}
