// The client's quote link against a host that goes away: ended and started again on the same port, the
// client comes back by itself and its quote grid moves again while the frame keeps answering; a host
// that keeps closing the link never sends the client offline; a host that stays down is told to the
// user once, after the last automatic attempt, and is tried again at a slow pace until it is back.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/client_process.h"
#include "tests/app/link_drive.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/answer_probe.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

using namespace linkdrive;

namespace {

// The frame reconnects on its supervision tick: the first attempt comes at once, each later one on the
// next tick (20 seconds, sped up in the client the tests start). Waits for what must come are given the
// unscaled times, on a loaded machine; a wait for what must not come lasts the scaled ticks.
constexpr DWORD kSupervisionMs = 20000 / kClientTimeScale;
constexpr DWORD kFiveAttemptsMs = 5 * 20000;
// Offline after the last attempt, the client tries again every minute.
constexpr DWORD kSlowAttemptMs = 60000 / kClientTimeScale;
constexpr DWORD kSlowAttemptUnscaledMs = 60000;

const char kUserIni[] = "[Other]\r\nLastLoginType=0\r\nStatusRefreshTime=5\r\nUseAutoConnect=1\r\nStartTips=0\r\n"
                        "bStatusBarShow=1\r\n";

class FrameLinks : public testing::Test {
protected:
    void SetUp() override
    {
        quotehost::Switches switches;
        switches.hostTime = 103000;
        switches.marketMinute = 630;  // 10:30: the session is running
        ASSERT_TRUE(online.Make(testing::UnitTest::GetInstance()->current_test_info()->name(), switches))
            << online.error;
        WriteText(online.user + "user.ini", kUserIni);
        ASSERT_TRUE(client.Start(online.home)) << client.error;
        port = online.host.Port();
    }

    void TearDown() override
    {
        EXPECT_TRUE(client.Close()) << ProcessWindowsReport(client.process.Id(), "not-closed");
        online.host.Stop();
        WSACleanup();
        fixture::RemoveFolder(online.home);
    }

    // The host back on its port (the old port may take a moment to be free again).
    bool RestartHost()
    {
        std::string error;
        const bool started = PumpUntil([&] { return online.host.Start(port, &error); }, 30000);
        EXPECT_TRUE(started) << error;
        return started;
    }

    // The first dialog the client shows, with what it says; null when none is shown.
    HWND FirstDialog(std::string* said)
    {
        const std::vector<HWND> dialogs = Dialogs(client.process.Id());
        if (dialogs.empty()) return nullptr;
        *said = Text(dialogs[0]) + ": " + DialogMessage(dialogs[0]);
        return dialogs[0];
    }

    OnlineHome online;
    OnlineClient client;
    int port = 0;
};

}  // namespace

TEST_F(FrameLinks, AHostEndedAndStartedAgainOnTheSamePortHasTheClientBackWithMovingQuotes)
{
    quotehost::CQuoteHost& host = online.host;
    // The frame at its default size: what is measured is the frame's handling of the link, not the
    // repaint of a grid the size of the screen.
    ShowWindow(client.frame, SW_RESTORE);
    SetWindowPos(client.frame, nullptr, 0, 0, 725, 526, SWP_NOZORDER);
    ASSERT_TRUE(PumpUntil([&] { return ShowsQuotes(Grab(client.grid)); }, 30000));
    const Picture at1030 = Grab(client.grid);

    // From the host going down until the grid asks for quotes again, the frame keeps answering.
    AnswerProbe probe(client.frame);
    const int connections = host.ConnectionCount();
    // Page requests counted from here on come on the new link: the old one ends with the host.
    const size_t pages = PageRequests(host);
    host.Stop();
    SetMarketMinute(host, 700);
    ASSERT_TRUE(RestartHost());
    ASSERT_TRUE(PumpUntil([&] { return host.ConnectionCount() > connections; }, kFiveAttemptsMs))
        << "the client did not come back to the host";
    // The grid asks again without anyone touching it, and shows the quotes of 11:40.
    EXPECT_TRUE(PumpUntil([&] { return PageRequests(host) > pages; }, 30000)) << "the grid asked for no page";
    // The link is lost and back: what follows is the frame's usual work, which the probe does not judge.
    probe.RequestStop();
    probe.Join();
    Picture now;
    EXPECT_TRUE(WaitLooking(
        [&] {
            now = Grab(client.grid);
            return ShowsQuotes(now) && now.bgr != at1030.bgr;
        },
        30000, 500))
        << "the grid's quotes did not change after the reconnect";
    EXPECT_TRUE(CaptureWindow(client.frame, "frame_links_back_online"));
    std::string said;
    EXPECT_EQ(FirstDialog(&said), nullptr) << said;

    EXPECT_GT(probe.Asked(), 0);
    EXPECT_EQ(probe.Unanswered(), 0) << probe.Unanswered() << " of " << probe.Asked()
                                     << " questions got no answer within " << AnswerProbe::DeadlineMs() << " ms";
}

TEST_F(FrameLinks, AHostThatClosesEveryLinkTenTimesNeverSendsTheClientOffline)
{
    quotehost::CQuoteHost& host = online.host;
    const int connections = host.ConnectionCount();
    // Each link is closed 4 s after it was opened, ten times over; each close is followed by a plain
    // connect that succeeds, so the attempts never add up.
    constexpr DWORD kLinkLifeMs = 4000;
    quotehost::Switches switches = host.GetSwitches();
    switches.closeEveryMs = kLinkLifeMs;
    switches.closeLinks = 10;
    host.SetSwitches(switches);

    std::string said;
    ASSERT_TRUE(PumpUntil(
        [&] {
            return FirstDialog(&said) != nullptr ||
                   (host.PeriodicCloses() == 10 && host.ConnectionCount() >= connections + 10);
        },
        10 * (kLinkLifeMs + 20000)))
        << host.PeriodicCloses() << " closes, " << host.ConnectionCount() - connections << " connections";
    EXPECT_TRUE(said.empty()) << said;
    // Online after the last close: the new link carries the grid's requests.
    const size_t pages = PageRequests(host);
    EXPECT_TRUE(PumpUntil([&] { return PageRequests(host) > pages; }, 30000));
    EXPECT_GE(host.OpenConnections(), 1);
    EXPECT_EQ(FirstDialog(&said), nullptr) << said;
}

TEST_F(FrameLinks, AHostDownLongerThanTheFiveAttemptsIsToldOnceAndTheClientComesBackByItselfWhenItIsUp)
{
    quotehost::CQuoteHost& host = online.host;
    const DWORD pid = client.process.Id();
    const Picture at1030 = Grab(client.grid);
    const DWORD stopped = GetTickCount();
    host.Stop();

    std::string said;
    HWND box = ExpectWindow(pid, WindowIs::MessageBoxSaying("行情连接被断开,进入脱机运行状态!"),
                            kFiveAttemptsMs + kSupervisionMs);
    ASSERT_NE(box, nullptr) << "the client never told the user";
    EXPECT_EQ(FirstDialog(&said), box) << "another dialog over the message: " << said;
    std::printf("the offline message came %lu ms after the host went down\n",
                static_cast<unsigned long>(GetTickCount() - stopped));
    EXPECT_TRUE(CaptureWindow(box, "frame_links_offline_message"));

    // The host stays down for two attempts of the slow pace: they tell nobody, the message stays the only one.
    EXPECT_FALSE(PumpUntil([&] { return Dialogs(pid).size() > 1 || !IsWindow(box); }, 2 * kSlowAttemptMs + 2000))
        << Dialogs(pid).size() << " dialogs";

    // The host is back: without anyone touching the client, it connects, the message goes and the grid
    // shows the quotes of 11:40.
    SetMarketMinute(host, 700);
    const int connections = host.ConnectionCount();
    const size_t pages = PageRequests(host);
    ASSERT_TRUE(RestartHost());
    ASSERT_TRUE(PumpUntil([&] { return host.ConnectionCount() > connections; }, kSlowAttemptUnscaledMs + 30000))
        << "the client did not come back to the host";
    EXPECT_TRUE(PumpUntil([&] { return PageRequests(host) > pages; }, 30000)) << "the grid asked for no page";
    Picture now;
    EXPECT_TRUE(WaitLooking(
        [&] {
            now = Grab(client.grid);
            return ShowsQuotes(now) && now.bgr != at1030.bgr;
        },
        30000, 500))
        << "the grid's quotes did not change after the reconnect";
    EXPECT_TRUE(PumpUntil([&] { return Dialogs(pid).empty(); }, 10000));
    EXPECT_EQ(FirstDialog(&said), nullptr) << said;
    EXPECT_GE(host.OpenConnections(), 1);
}

// The timed refresh is a forced request, which waits for the last answer: after a lost one it waits only
// until the link has been silent for the answer's deadline.
TEST_F(FrameLinks, APageAnswerTheHostNeverSendsDoesNotStopTheGridsPaging)
{
    quotehost::CQuoteHost& host = online.host;
    // The grid's next page request goes unanswered (it asks pages with either code, as its sort asks).
    const std::vector<uint16_t> codes = host.SeenCodes();
    ASSERT_TRUE(std::any_of(codes.begin(), codes.end(), [](uint16_t code) { return code == 1314 || code == 1315; }))
        << "the grid asked for no page";
    quotehost::Switches switches = host.GetSwitches();
    switches.dropNextOfCode = 1314;
    switches.dropNextOfCodeToo = 1315;
    host.SetSwitches(switches);
    if (!PumpUntil([&] { return host.GetSwitches().dropNextOfCode == 0; }, 60000)) {
        const std::vector<uint16_t> seen = host.SeenCodes();
        std::string tail;
        for (size_t i = seen.size() > 60 ? seen.size() - 60 : 0; i < seen.size(); ++i)
            tail += std::to_string(seen[i]) + " ";
        FAIL() << "the grid asked for no page to drop; requests " << host.RequestCount() << ", last codes: " << tail;
    }
    const Picture at1030 = Grab(client.grid);
    SetMarketMinute(host, 700);

    // The lost answer is given up and the grid goes on asking on the same link: the quotes of 11:40 come.
    const size_t pages = PageRequests(host);
    const int connections = host.ConnectionCount();
    EXPECT_TRUE(PumpUntil([&] { return PageRequests(host) >= pages + 2; }, 60000));
    Picture now;
    EXPECT_TRUE(PumpUntil(
        [&] {
            now = Grab(client.grid);
            return ShowsQuotes(now) && now.bgr != at1030.bgr;
        },
        60000))
        << "the grid's quotes did not change after the lost answer";
    EXPECT_EQ(host.ConnectionCount(), connections);
    std::string said;
    EXPECT_EQ(FirstDialog(&said), nullptr) << said;
}

// The host a client is left trying while it is down is this program's own: a program that starts clients
// has its stand-in servers on a loopback address of its own (the clients it starts are told that address),
// so another test program's client, trying the same port number on its own address, never reaches them.
TEST(OwnLoopback, TheProgramsServersListenOnAnAddressOfItsOwn)
{
    ASSERT_EQ(quotehost::ListenAddress(), kOwnLoopbackAddress);
    ASSERT_NE(kOwnLoopbackAddress, "127.0.0.1");
    ASSERT_EQ(kOwnLoopbackAddress.rfind("127.", 0), 0u);
    quotehost::CQuoteHost host;
    ASSERT_TRUE(host.Start(0));
    auto connects = [&](const std::string& address) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<u_short>(host.Port()));
        to.sin_addr.s_addr = inet_addr(address.c_str());
        const bool connected = connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        closesocket(s);
        return connected;
    };
    EXPECT_TRUE(connects(kOwnLoopbackAddress));
    host.Stop();
}
