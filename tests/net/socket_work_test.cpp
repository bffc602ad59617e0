// Socket work off the GUI thread: the result comes to the window with its ticket, a stopped work's
// never does, and the stop event ends every wait of the station client and of the fastest-host search
// (a station that answers only after 20 s, a proxy that never answers the handshake, quote hosts that
// never answer the probe).
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "loopback_util.h"
#include "net/fastest_host.h"
#include "net/proxy_connect.h"
#include "net/socket_work.h"
#include "net/user_client.h"
#include "tools/quote_host/loopback_server.h"
#include "tools/quote_host/test_proxy.h"
#include "tools/user_station/user_station.h"

namespace {

using quotehost::CTestProxy;
using quotehost::ProxyKind;
using userstation::CUserStation;

constexpr UINT kDone = WM_APP + 7;

// The work results the test window received, in order.
struct Delivery {
    WPARAM result;
    LPARAM ticket;
};
std::vector<Delivery> g_deliveries;

LRESULT CALLBACK ResultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDone) {
        g_deliveries.push_back({wParam, lParam});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A message-only window on the test's thread that keeps what the work posts.
struct ResultWindow {
    HWND hwnd = nullptr;
    ResultWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ResultWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "SocketWorkResults";
        RegisterClassA(&wc);
        hwnd = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        g_deliveries.clear();
    }
    ~ResultWindow() { DestroyWindow(hwnd); }
};

// Runs call on a thread of its own; true when it has returned within limitMs.
bool ReturnsWithin(DWORD limitMs, const std::function<void()>& call)
{
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread caller([&] {
        call();
        SetEvent(done);
    });
    const bool returned = WaitForSingleObject(done, limitMs) == WAIT_OBJECT_0;
    caller.join();
    CloseHandle(done);
    return returned;
}

TEST(SocketWork, TheResultComesWithItsTicketAndAStoppedWorkNeverDelivers)
{
    ResultWindow window;
    CSocketWork work;
    const LPARAM first = work.Start(window.hwnd, kDone, [](HANDLE) { return WPARAM(41); });
    ASSERT_NE(first, 0);
    EXPECT_TRUE(work.Running());
    ASSERT_TRUE(PumpUntil([] { return !g_deliveries.empty(); }));
    EXPECT_EQ(g_deliveries[0].result, 41u);
    EXPECT_EQ(g_deliveries[0].ticket, first);
    EXPECT_FALSE(work.Finish(first + 1)) << "another work's ticket";
    EXPECT_TRUE(work.Finish(first));
    EXPECT_FALSE(work.Running());
    EXPECT_FALSE(work.Finish(first)) << "taken once";

    // A work that waits for its stop event: stopped, it ends and its result is never posted; the
    // ticket of the stopped work is refused even if its message were on the way.
    std::atomic<bool> sawStop{false};
    const LPARAM second = work.Start(window.hwnd, kDone, [&](HANDLE stop) {
        sawStop = WaitForSingleObject(stop, 60000) == WAIT_OBJECT_0;
        return WPARAM(7);
    });
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    work.Stop();
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(work.Running());
    EXPECT_FALSE(work.Finish(second));

    // The next work runs with the event cleared again.
    const LPARAM third = work.Start(
        window.hwnd, kDone, [](HANDLE stop) { return WPARAM(WaitForSingleObject(stop, 0) == WAIT_TIMEOUT ? 3 : 4); });
    ASSERT_TRUE(PumpUntil([] { return g_deliveries.size() >= 2; }));
    EXPECT_EQ(g_deliveries.size(), 2u);
    EXPECT_EQ(g_deliveries[1].result, 3u);
    EXPECT_EQ(g_deliveries[1].ticket, third);
    EXPECT_TRUE(work.Finish(third));
}

// Each exchange waits where the station or the proxy is silent; stopping the work ends the wait
// before any answer came, the exchange fails and the client is closed.
TEST(SocketWork, TheStopEventEndsEveryWaitOfAStationExchange)
{
    WinsockScope winsock;
    struct Case {
        const char* name;
        uint16_t delayedCode;  // 0: the proxy is silent instead
        ProxyKind proxyKind;
        std::function<int(CUserClient&)> exchange;
    };
    auto login = [](CUserClient& c) {
        int status = 0;
        return c.Login("demo01", "pass01", &status);
    };
    auto verify = [](CUserClient& c) {
        int status = 0;
        return c.VerifyTradeAccount("0101", 8, "10000002", "222222", &status);
    };
    auto linked = [](CUserClient& c) {
        int status = 0;
        char password[20];
        return c.LoginLinkedUser("teamB", password, sizeof password, &status);
    };
    auto change = [](CUserClient& c) {
        int status = 0;
        return c.ChangePassword(0, "demo01", "pass01", "other1", &status);
    };
    const std::vector<Case> cases = {
        {"login answered late", kCodeLogin, ProxyKind::Socks5, login},
        {"key exchange answered late", kCodeKeyOffer, ProxyKind::Socks5, verify},
        {"account verification answered late", kCodeVerifyTradeAccount, ProxyKind::Socks5, verify},
        {"linked login answered late", kCodeLoginLinkedUser, ProxyKind::Socks5, linked},
        {"password change answered late", kCodeChangePassword, ProxyKind::Socks5, change},
        {"SOCKS4 proxy silent", 0, ProxyKind::Socks4, login},
        {"SOCKS5 proxy silent", 0, ProxyKind::Socks5, change},
        {"HTTP proxy silent", 0, ProxyKind::Http, verify},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultWindow window;
        CUserStation station;
        station.LoadSampleAccounts();
        ASSERT_TRUE(station.Start());
        CTestProxy proxy(c.proxyKind);
        CUserClient client;
        client.SetHosts("127.0.0.1", station.Port(), "", 0);
        // Longer than the station's delay: only the stop event can end the wait early.
        client.SetReceiveTimeout(60000);
        if (c.delayedCode) {
            station.SetDelay(c.delayedCode, 20000);
        } else {
            proxy.SetSilent(true);
            ASSERT_TRUE(proxy.Start());
            ProxySettings settings;
            std::memset(&settings, 0, sizeof settings);
            settings.HasProxy = 1;
            settings.SockType = c.proxyKind == ProxyKind::Socks4   ? PROXY_SOCKS4
                                : c.proxyKind == ProxyKind::Socks5 ? PROXY_SOCKS5
                                                                   : PROXY_HTTP;
            std::strcpy(settings.ProxyIP, "127.0.0.1");
            settings.ProxyPort = static_cast<uint16_t>(proxy.Port());
            client.SetProxy(settings);
        }
        CSocketWork work;
        const LPARAM ticket = work.Start(window.hwnd, kDone, [&](HANDLE stop) {
            StopEventScope<CUserClient> watch(client, stop);
            return static_cast<WPARAM>(c.exchange(client));
        });
        ASSERT_NE(ticket, 0);
        ASSERT_TRUE(PumpUntil([&] { return c.delayedCode ? station.Received(c.delayedCode) > 0 : proxy.Held() > 0; }))
            << "the exchange reached the station or the proxy";
        EXPECT_TRUE(ReturnsWithin(5000, [&] { work.Stop(); })) << "the stop ends the wait";
        EXPECT_FALSE(client.IsConnected());
        if (c.delayedCode) {
            EXPECT_EQ(station.Answered(c.delayedCode), 0) << "stopped before the station answered";
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        EXPECT_TRUE(g_deliveries.empty()) << "a stopped work delivers nothing";
        proxy.Stop();
        station.Stop();
    }
}

// The same exchanges without a stop: the station's delay is only a delay.
TEST(SocketWork, ADelayedStationStillAnswers)
{
    WinsockScope winsock;
    CUserStation station;
    station.LoadSampleAccounts();
    ASSERT_TRUE(station.Start());
    station.SetDelay(kCodeLogin, 300);
    CUserClient client;
    client.SetHosts("127.0.0.1", station.Port(), "", 0);
    int status = 0;
    ASSERT_EQ(client.Login("demo01", "pass01", &status), 1) << client.GetLastErrorText();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(station.Received(kCodeLogin), 1);
    // The station counts an answer once it is sent, which may be after the client has read it.
    EXPECT_TRUE(PumpUntil([&] { return station.Answered(kCodeLogin) == 1; })) << station.Answered(kCodeLogin);
    client.Close();
    station.Stop();
}

// Quote hosts that take the probe and never answer: the search waits for them until stopped, then
// gives no host.
TEST(SocketWork, TheStopEventEndsTheFastestHostSearch)
{
    WinsockScope winsock;
    std::atomic<int> probed{0};
    std::vector<std::unique_ptr<quotehost::CLoopbackServer>> hosts;
    HostTable table{};
    for (int i = 0; i < 3; ++i) {
        auto host = std::make_unique<quotehost::CLoopbackServer>();
        quotehost::CLoopbackServer* self = host.get();
        ASSERT_TRUE(host->Start(0, 4, 20000, [self, &probed](quotehost::Connection& c) {
            ++probed;
            while (!self->Stopping() && !c.closing) {
                char sink[64];
                const int ready = quotehost::WaitReadable(c.socket, 20000);
                if (ready < 0 || (ready > 0 && recv(c.socket, sink, sizeof sink, 0) <= 0)) return;
            }
        }));
        AddHost(&table, "127.0.0.1", host->Port());
        hosts.push_back(std::move(host));
    }
    ProxySettings noProxy;
    std::memset(&noProxy, 0, sizeof noProxy);
    ResultWindow window;
    CSocketWork work;
    ASSERT_NE(work.Start(window.hwnd, kDone,
                         [&](HANDLE stop) {
                             return static_cast<WPARAM>(static_cast<INT_PTR>(FindFastestHost(table, noProxy, stop)));
                         }),
              0);
    ASSERT_TRUE(PumpUntil([&] { return probed.load() == 3; }));
    EXPECT_TRUE(ReturnsWithin(5000, [&] { work.Stop(); }));

    // A search stopped before it starts finds no host.
    HANDLE stop = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(FindFastestHost(table, noProxy, stop), -1) << "a stop set from the start";
    CloseHandle(stop);
    for (auto& h : hosts) h->Stop();
}

}  // namespace
