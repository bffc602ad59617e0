// The composite view in the client online against the stand-in quote host: every host timer of the
// unit host view fires again and again (the view counts them by id), and each tick of the push timer
// sends the push list of the stocks it shows to the host.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"
#include "ui/observation_messages.h"
#include "tools/quote_host/quote_host.h"

namespace {

constexpr UINT kHostTimerCount = ui::UM_HOSTTIMERCOUNT;

HWND ActiveChild(HWND mdi) { return reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)); }

std::string Caption(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

int TimerCount(HWND view, UINT id)
{
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutA(view, kHostTimerCount, id, 0, SMTO_NORMAL, ScaledDeadline(5000), &count)) return -1;
    return static_cast<int>(count);
}

// The quote-list requests the host has seen (the push list goes out as one).
size_t PushListRequests(quotehost::CQuoteHost& host)
{
    const std::vector<uint16_t> codes = host.SeenCodes();
    return static_cast<size_t>(
        std::count_if(codes.begin(), codes.end(), [](uint16_t c) { return c == 1313 || c == 1329 || c == 1318; }));
}

}  // namespace

TEST(UnitViewOnline, EveryHostTimerFiresAndThePushListGoesOutAtEachPushTick)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.hostTime = 103000;
    switches.marketMinute = 630;  // 10:30: the session is running
    ASSERT_TRUE(online.Make("unit_view_online", switches)) << online.error;
    quotehost::CQuoteHost& host = online.host;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nAutoPageTime=8\r\n"
                                        "HQRefreshTime=4\r\n");

    Client client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    HWND mdi = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr)) != nullptr; }, 30000));

    // F5: the composite view on the current stock.
    ASSERT_TRUE(PumpUntil([&] { return ActiveChild(mdi) != nullptr; }, 60000)) << "no first view";
    PostMessageA(frame, WM_KEYDOWN, VK_F5, 1);
    HWND child = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            child = ActiveChild(mdi);
            return child && Caption(child).rfind("组合图-", 0) == 0;
        },
        60000))
        << Caption(ActiveChild(mdi));
    HWND view = GetWindow(child, GW_CHILD);
    ASSERT_NE(view, nullptr);

    // Each timer of the unit host view fires on the view, again and again.
    const UINT ids[] = {1, 2, 0x1111, 0x1112, 0x1113, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666};
    for (UINT id : ids)
        EXPECT_TRUE(PumpUntil([&] { return TimerCount(view, id) >= 2; }, 120000))
            << "timer " << std::hex << id << " fired " << std::dec << TimerCount(view, id) << " times";

    // The push list goes out at each tick of the push timer: the host sees at least as many lists as the
    // ticks seen so far (less the one that may still be on its way).
    const size_t before = PushListRequests(host);
    const int ticksBefore = TimerCount(view, 0x3333);
    ASSERT_TRUE(PumpUntil([&] { return TimerCount(view, 0x3333) >= ticksBefore + 5; }, 60000));
    const int ticks = TimerCount(view, 0x3333) - ticksBefore;
    EXPECT_TRUE(PumpUntil([&] { return PushListRequests(host) - before + 1 >= static_cast<size_t>(ticks); }, 60000))
        << PushListRequests(host) - before << " push lists for " << ticks << " ticks";

    DWORD code = 1;
    const bool ended = CloseAnsweringBoxes(client, frame, &code);
    EXPECT_TRUE(ended);
    host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}
