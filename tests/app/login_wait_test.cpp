// The login dialog while it waits on sockets, on the display against the stand-in hosts: a user
// station that answers only after 20 s, a proxy that never answers the handshake and quote hosts that
// never answer the speed probe. The dialog shows the step, answers posted messages throughout, and
// Cancel ends the wait and the dialog.
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/login_dlg.h"
#include "framework/app.h"
#include "login_test_env.h"
#include "tests/harness/pump_until.h"
#include "tests/app/dialog_scripts.h"
#include "net/proxy_connect.h"
#include "res/account_dialogs_res.h"
#include "res/login_dialogs_res.h"
#include "tests/net/loopback_util.h"
#include "tests/ui/responsiveness_probe.h"
#include "tools/quote_host/loopback_server.h"
#include "tools/quote_host/test_proxy.h"
#include "tools/user_station/user_station.h"
#include "ui/account_dialogs.h"

namespace {

CWinApp theApp("登录等待测试");

// A login still open long after the test cancelled it is a failed test, never a hang.
int g_stuck = 0;
void CALLBACK CancelStuckLogin(HWND dialog, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(dialog, id);
    ++g_stuck;
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Probes go to a message-only window of the test's thread, so that they cover the Cancel too.
struct ProbeTarget {
    HWND hwnd = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ~ProbeTarget() { ::DestroyWindow(hwnd); }
};

// Quote hosts that take a connection and what comes, and never answer.
struct SilentHost {
    quotehost::CLoopbackServer server;
    std::atomic<int> taken{0};
    SilentHost()
    {
        server.Start(0, 4, 20000, [this](quotehost::Connection& c) {
            ++taken;
            while (!server.Stopping() && !c.closing) {
                char sink[64];
                const int ready = quotehost::WaitReadable(c.socket, 20000);
                if (ready < 0 || (ready > 0 && recv(c.socket, sink, sizeof sink, 0) <= 0)) return;
            }
        });
    }
};

TEST(LoginWait, EveryWaitKeepsTheDialogAnsweringAndCancelEndsIt)
{
    enum Wait { STATION_LOGIN, ACCOUNT_CHECK, LINKED_LOGIN, PROXY, FASTEST_HOST };
    struct Case {
        const char* name;
        Wait wait;
        const char* progress;
    };
    const Case cases[] = {
        {"registered user, station late", STATION_LOGIN, "开始进行用户验证..."},
        {"trading account, station late", ACCOUNT_CHECK, "正在初始化安全代理..."},
        {"linked user, station late", LINKED_LOGIN, "校验完毕."},
        {"registered user, proxy silent", PROXY, "开始进行用户验证..."},
        {"fastest host, hosts silent", FASTEST_HOST, "正在查找最快的主站..."},
    };
    HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, WatchDialogs, nullptr, ::GetCurrentThreadId());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_scripts.clear();
        g_unscripted = 0;
        g_stuck = 0;
        userstation::CUserStation station;
        station.LoadSampleAccounts();
        ASSERT_TRUE(station.Start());
        quotehost::CTestProxy proxy(quotehost::ProxyKind::Http);
        SilentHost silent[2];
        LoginTestEnv env("login_wait");
        const std::string cfg = env.home + "connect.cfg";
        if (c.wait == FASTEST_HOST)
            env.WriteConnectCfg({{"127.0.0.1", silent[0].server.Port()}, {"127.0.0.1", silent[1].server.Port()}},
                                {{"EnableNLB", "1"}, {"NLBOnLogo", "1"}});
        else
            env.WriteConnectCfgForHosts();
        WriteProfileInt(cfg, "UserHost", "JyLogin", 1);
        WriteProfileText(cfg, "USERHOST", "IPAddress", "127.0.0.1");
        WriteProfileInt(cfg, "USERHOST", "Port", station.Port());
        // Longer than the station's delay: only Cancel can end the wait early. Both are scaled with the
        // deadlines: Cancel's must end well before the station answers.
        env.account.client.SetReceiveTimeout(ScaledDeadline(60000));
        const bool trading = c.wait == ACCOUNT_CHECK || c.wait == LINKED_LOGIN;
        env.userSettings.lastLoginType = trading ? 2 : c.wait == FASTEST_HOST ? 0 : 1;
        UserSettings.fastestHost = c.wait == FASTEST_HOST ? 1 : 0;
        const uint16_t delayed = c.wait == STATION_LOGIN   ? kCodeLogin
                                 : c.wait == ACCOUNT_CHECK ? kCodeVerifyTradeAccount
                                 : c.wait == LINKED_LOGIN  ? kCodeLoginLinkedUser
                                                           : 0;
        if (delayed) station.SetDelay(delayed, ScaledDeadline(20000));
        if (c.wait == PROXY) {
            proxy.SetSilent(true);
            ASSERT_TRUE(proxy.Start());
            ProxySettings settings = {};
            settings.HasProxy = 1;
            settings.SockType = PROXY_HTTP;
            std::strcpy(settings.ProxyIP, "127.0.0.1");
            settings.ProxyPort = static_cast<uint16_t>(proxy.Port());
            env.account.client.SetProxy(settings);
        }
        auto waiting = [&] {
            switch (c.wait) {
            case PROXY: return proxy.Held() > 0;
            case FASTEST_HOST: return silent[0].taken > 0 && silent[1].taken > 0;
            default: return station.Received(delayed) > 0;
            }
        };

        ProbeTarget target;
        std::unique_ptr<ResponsivenessProbe> probe;
        std::unique_ptr<DeadlineWatch> cancelled;
        bool reached = false, probed = false, okOff = false;
        std::string progress;
        g_scripts.push_back([&](HWND h) {
            TheTestShell.answerWindow = h;
            ::SetTimer(h, 0x5E, ScaledDeadline(60000), CancelStuckLogin);
            if (!trading && c.wait != FASTEST_HOST) {
                ::SetDlgItemTextA(h, IDC_LOGIN_USER, "demo01");
                ::SetDlgItemTextA(h, IDC_LOGIN_PASSWORD, "pass01");
            }
            ::SendMessageA(h, WM_COMMAND, IDOK, 0);
            reached = PumpUntil(waiting);
            // From here on the dialog waits on the station (or the proxy, or the hosts).
            probe = std::make_unique<ResponsivenessProbe>(target.hwnd);
            probed = PumpUntil([&] { return probe->Answered() >= 20; });
            progress = ItemText(h, IDC_LOGIN_STATUS);
            okOff = !::IsWindowEnabled(::GetDlgItem(h, IDOK));
            // Cancel ends the wait and the dialog well before the station, the proxy or the hosts
            // would have ended it.
            probe->Stop();
            cancelled = std::make_unique<DeadlineWatch>(5000);
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        if (trading)
            g_scripts.push_back([](HWND d) {
                ::SendDlgItemMessageA(d, IDC_BRANCH_LIST, CB_SETCURSEL, 0, 0);
                ::SendDlgItemMessageA(d, IDC_ACCOUNT_TYPE, CB_SETCURSEL, kFundsAccountIndex, 0);
                ::SetDlgItemTextA(d, IDC_ACCOUNT, "10000001");
                ::SetDlgItemTextA(d, IDC_PASSWORD, "111111");
                ::SendMessageA(d, WM_COMMAND, IDOK, 0);
            });
        INT_PTR result;
        {
            CLoginDlg dialog(*env.services);
            result = dialog.DoModal();
        }
        TheTestShell.answerWindow = nullptr;
        ASSERT_TRUE(probe);
        ASSERT_TRUE(cancelled);
        EXPECT_TRUE(cancelled->Met()) << "Cancel did not end the wait";
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(reached);
        EXPECT_TRUE(probed);
        EXPECT_EQ(probe->Late(), 0) << "of " << probe->Answered() << " probes:" << probe->LateProbes();
        EXPECT_EQ(progress, c.progress);
        EXPECT_TRUE(okOff);
        EXPECT_EQ(g_stuck, 0);
        EXPECT_EQ(g_unscripted, 0);
        EXPECT_TRUE(g_scripts.empty());
        if (delayed) {
            EXPECT_EQ(station.Answered(delayed), 0) << "Cancel did not wait for the answer";
        }
        EXPECT_FALSE(env.account.client.IsConnected());
        if (c.wait != FASTEST_HOST) {
            EXPECT_EQ(env.quoteHosts[0]->RequestCount(), 0) << "the login stopped before the quote host";
        }
        UserSettings.fastestHost = 0;
        proxy.Stop();
        for (SilentHost& s : silent) s.server.Stop();
        station.Stop();
    }
    ::UnhookWindowsHookEx(hook);
}

}  // namespace
