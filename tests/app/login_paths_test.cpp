// The login dialog's paths beside the guest login, on the display against the stand-in hosts over
// loopback: the extended-market login after the quote login, the trading-account verification at the
// stand-in user station, and the registration link (the client's own dialog, or the broker's page).
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/login_dlg.h"
#include "framework/app.h"
#include "login_test_env.h"
#include "tests/harness/pump_until.h"
#include "tests/app/dialog_scripts.h"
#include "res/account_dialogs_res.h"
#include "res/login_dialogs_res.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_files.h"
#include "tests/net/loopback_util.h"
#include "tools/user_station/user_station.h"
#include "ui/account_dialogs.h"
#include "ui/ui_helpers.h"

namespace {

CWinApp theApp("登录路径测试");

class LoginPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_scripts.clear();
        g_captions.clear();
        g_unscripted = 0;
        m_hook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, WatchDialogs, nullptr, ::GetCurrentThreadId());
    }
    void TearDown() override
    {
        ::UnhookWindowsHookEx(m_hook);
        EXPECT_TRUE(g_scripts.empty()) << "a script was left unused";
        EXPECT_EQ(g_unscripted, 0) << "an unexpected dialog opened";
    }

    // Runs the login dialog; scripts for the dialogs it opens follow in the queue.
    static INT_PTR RunLogin(LoginTestEnv& env, const std::function<void(HWND)>& script)
    {
        CLoginDlg dialog(*env.services);
        g_scripts.push_front([&](HWND h) {
            TheTestShell.answerWindow = h;
            script(h);
        });
        const INT_PTR result = dialog.DoModal();
        TheTestShell.answerWindow = nullptr;
        return result;
    }

private:
    HHOOK m_hook = nullptr;
};

// A login still running after a minute is a failed test: it is cancelled, never left hanging.
void CALLBACK CancelStuckLogin(HWND dialog, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(dialog, id);
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// A login stopped before the connect, with the status line it left.
struct Stopped {
    bool stopped = false;
    std::string status;
};

// Connects. A failure before the connect (the user's verification, which may still be asking the
// station when the press returns) gives the controls back: the dialog is then cancelled; otherwise the
// login runs on to its end.
std::function<void(HWND)> Connect(Stopped* stop, quotehost::CQuoteHost& host)
{
    return [stop, &host](HWND h) {
        ::SendMessageA(h, WM_COMMAND, IDOK, 0);
        PumpUntil(
            [&] {
                return ::IsWindowEnabled(::GetDlgItem(h, IDOK)) || CLoginDlg::ConnectSequenceRunning() ||
                       host.RequestCount() > 0;
            },
            30000);
        if (::IsWindowEnabled(::GetDlgItem(h, IDOK))) {
            stop->stopped = true;
            stop->status = ItemText(h, IDC_LOGIN_STATUS);
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        ::SetTimer(h, 0x5E, ScaledDeadline(60000), CancelStuckLogin);
    };
}

bool FileThere(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Every text the login dialog's status line was given, in order, while it lives.
class StatusLineTexts {
public:
    StatusLineTexts()
    {
        Texts().clear();
        m_hook = ::SetWindowsHookExA(WH_CALLWNDPROC, Watch, nullptr, ::GetCurrentThreadId());
    }
    ~StatusLineTexts() { ::UnhookWindowsHookEx(m_hook); }
    StatusLineTexts(const StatusLineTexts&) = delete;
    StatusLineTexts& operator=(const StatusLineTexts&) = delete;
    std::string Last() const { return Texts().empty() ? std::string() : Texts().back(); }
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }

private:
    static LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && call->message == WM_SETTEXT && ::GetDlgCtrlID(call->hwnd) == IDC_LOGIN_STATUS &&
            call->lParam)
            Texts().push_back(reinterpret_cast<const char*>(call->lParam));
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook = nullptr;
};

// The quote login goes on to the extended-market host with the same user; the code list and the
// session records are fetched. A user the extended-market host refuses still ends the login with
// IDOK, without the extended markets.
TEST_F(LoginPaths, TheExtendedMarketLoginFollowsTheQuoteLogin)
{
    struct ExtCase {
        const char* name;
        const char* user;
        int mode;
        bool accepted;
    };
    for (const ExtCase& c : {ExtCase{"guest", "GUEST", 0, true}, ExtCase{"refused user", "refused", 3, false}}) {
        SCOPED_TRACE(c.name);
        LoginTestEnv env("login_ext");
        env.WriteConnectCfgForHosts({{"HasUserHost", "0"}});
        const std::string cfg = env.home + "connect.cfg";
        WriteProfileInt(cfg, "UserHost", "SpecIPLogin", 1);
        WriteProfileText(cfg, "USER", "UserName", c.user);
        env.StartExtHost();
        env.userSettings.lastLoginType = c.mode;
        env.userSettings.useDS = true;
        Stopped stop;
        EXPECT_EQ(RunLogin(env, Connect(&stop, *env.quoteHosts[0])), IDOK) << stop.status;
        EXPECT_FALSE(stop.stopped);
        EXPECT_FALSE(LiveState().offlineMode);
        EXPECT_EQ(CurrentLogin.userName, c.user);
        ASSERT_EQ(env.extHost->Logins(), 1);
        EXPECT_STREQ(env.extHost->LastLogin().user, c.user);
        const std::vector<uint16_t> codes = env.extHost->Host().SeenCodes();
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), 9300);
        EXPECT_EQ(env.links.extOnline, c.accepted);
        EXPECT_EQ(env.links.extState, c.accepted ? 1 : 0);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 9205) > 0, c.accepted);
        EXPECT_EQ(FileThere(env.user + "codelist.inf"), c.accepted);
        EXPECT_EQ(FileThere(env.user + "timerset.inf"), c.accepted);
    }
}

// The login's extended-market host turned hostile: silent, noise without a frame, its answers a byte a
// second, or a header announcing more than then comes. The login ends on the extended link's reply timer
// with IDOK and without the extended markets, its status line giving the link's own words; the dialog
// answers its messages all the while (a thread beside it asks it); and the quote link is left working: a
// request after the login is answered by the quote host.
TEST_F(LoginPaths, AHostileExtendedMarketHostEndsItsLinkAndTheQuoteLinkGoesOn)
{
    using Hostile = quotehost::Switches::Hostile;
    struct HostileCase {
        const char* name;
        Hostile hostile;
    };
    const HostileCase cases[] = {
        {"silent", Hostile::Silent},
        {"noise", Hostile::Garbage},
        {"a byte a second", Hostile::Trickle},
        {"a header announcing more than comes", Hostile::Overlong},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoginTestEnv env("login_ext_hostile");
        env.WriteConnectCfgForHosts({{"HasUserHost", "0"}, {"LogoTimeOut", "5"}});
        const std::string cfg = env.home + "connect.cfg";
        WriteProfileInt(cfg, "UserHost", "SpecIPLogin", 1);
        WriteProfileText(cfg, "USER", "UserName", "GUEST");
        env.StartExtHost();
        quotehost::Switches hostile = env.extHost->Host().GetSwitches();
        hostile.hostile = c.hostile;
        env.extHost->Host().SetSwitches(hostile);
        env.userSettings.lastLoginType = 0;
        env.userSettings.useDS = true;

        // Beside the dialog, a thread asks it to answer now and then; the longest it went unanswered.
        std::atomic<HWND> dialog{nullptr};
        std::atomic<bool> done{false};
        std::atomic<bool> frozen{false};
        std::thread watch([&] {
            while (!done) {
                ::Sleep(100);
                HWND h = dialog.load();
                DWORD_PTR result = 0;
                if (h && ::IsWindow(h) &&
                    !::SendMessageTimeoutA(h, WM_NULL, 0, 0, SMTO_NORMAL, ScaledDeadline(5000), &result) &&
                    ::IsWindow(h))
                    frozen = true;
            }
        });
        StatusLineTexts statusLine;
        Stopped stop;
        const auto connect = Connect(&stop, *env.quoteHosts[0]);
        const INT_PTR result = RunLogin(env, [&](HWND h) {
            dialog = h;
            connect(h);
        });
        done = true;
        watch.join();
        const std::string status = statusLine.Last();
        EXPECT_EQ(result, IDOK) << stop.status;
        EXPECT_FALSE(stop.stopped);
        EXPECT_FALSE(frozen) << "the login dialog did not answer for 5 s";
        EXPECT_FALSE(env.links.extOnline);
        EXPECT_EQ(env.links.extState, 0);
        EXPECT_FALSE(FileThere(env.user + "codelist.inf"));
        EXPECT_EQ(status, "不能连接到第三方市场主站!");
        ASSERT_GE(env.extHost->Host().SeenCodes().size(), 1u) << "the extended host was never asked";

        // The quote link answers on.
        HWND answers =
            ::CreateWindowExA(0, "STATIC", "answers", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(answers, nullptr);
        TheTestShell.answerWindow = answers;
        env.links.answerWindow = answers;
        static std::atomic<int> quoteAnswers;
        quoteAnswers = 0;
        const WNDPROC previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
            answers, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM k, LPARAM l) -> LRESULT {
                if (m == UM_SERVER_ANSWER && k == kQuoteHost) ++quoteAnswers;
                return ::DefWindowProcA(w, m, k, l);
            })));
        (void)previous;
        const int before = env.quoteHosts[0]->RequestCount();
        ASSERT_EQ(env.codec->RequestNoticeVersion(RequestTag{7001, 7001, 1}), 1);
        EXPECT_TRUE(PumpUntil([&] { return quoteAnswers > 0; }, 30000))
            << "the quote host did not answer after the login";
        EXPECT_GT(env.quoteHosts[0]->RequestCount(), before);
        TheTestShell.answerWindow = nullptr;
        env.links.answerWindow = nullptr;
        ::DestroyWindow(answers);
    }
}

// Login mode 2: the trading account is verified at the user station; one linked user logs in, of
// several the chosen one, none gives the guest; a wrong trading password stops at the dialog.
TEST_F(LoginPaths, ATradingCustomerIsVerifiedAtTheUserStationAndLogsInAsItsUser)
{
    struct TradeCase {
        const char* name;
        int branch;
        const char* account;
        const char* password;
        int chosen;        // the row chosen among several linked users; -1 none offered
        const char* user;  // logged in as; null: the login stops
        const char* userPassword;
    };
    const std::vector<TradeCase> cases = {
        {"one linked user", 0, "10000001", "111111", -1, "demo01", "pass01"},
        {"three linked users, the second chosen", 0, "10000002", "222222", 1, "teamB", "bravo2"},
        {"nobody linked", 1, "10000004", "444444", -1, "GUEST", ""},
        {"wrong trading password", 0, "10000001", "999999", -1, nullptr, nullptr},
    };
    for (const TradeCase& c : cases) {
        SCOPED_TRACE(c.name);
        userstation::CUserStation station;
        station.LoadSampleAccounts();
        ASSERT_TRUE(station.Start());
        LoginTestEnv env("login_trade");
        env.WriteConnectCfgForHosts();
        const std::string cfg = env.home + "connect.cfg";
        WriteProfileInt(cfg, "UserHost", "JyLogin", 1);
        WriteProfileText(cfg, "USERHOST", "IPAddress", "127.0.0.1");
        WriteProfileInt(cfg, "USERHOST", "Port", station.Port());
        env.userSettings.lastLoginType = 2;
        std::vector<std::string> boxes;
        TheTestShell.message = [&](HWND, const char* text, const char*, unsigned) {
            boxes.push_back(text);
            return IDOK;
        };
        Stopped stop;
        std::function<void(HWND)> login = Connect(&stop, *env.quoteHosts[0]);
        g_scripts.push_back([&](HWND d) {
            ::SendDlgItemMessageA(d, IDC_BRANCH_LIST, CB_SETCURSEL, static_cast<WPARAM>(c.branch), 0);
            ::SendDlgItemMessageA(d, IDC_ACCOUNT_TYPE, CB_SETCURSEL, kFundsAccountIndex, 0);
            ::SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_ACCOUNT_TYPE, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(::GetDlgItem(d, IDC_ACCOUNT_TYPE)));
            ::SetDlgItemTextA(d, IDC_ACCOUNT, c.account);
            ::SetDlgItemTextA(d, IDC_PASSWORD, c.password);
            ::SendMessageA(d, WM_COMMAND, IDOK, 0);
        });
        int listed = 0;
        if (c.chosen >= 0) {
            g_scripts.push_back([&](HWND d) {
                listed = static_cast<int>(::SendDlgItemMessageA(d, IDC_USER_LIST, LB_GETCOUNT, 0, 0));
                ::SendDlgItemMessageA(d, IDC_USER_LIST, LB_SETCURSEL, static_cast<WPARAM>(c.chosen), 0);
                ::SendMessageA(d, WM_COMMAND, IDOK, 0);
            });
        }
        const INT_PTR result = RunLogin(env, login);
        EXPECT_EQ(listed, c.chosen >= 0 ? 3 : 0);
        if (!c.user) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(stop.stopped);
            EXPECT_EQ(env.quoteHosts[0]->RequestCount(), 0);
        } else {
            EXPECT_EQ(result, IDOK) << stop.status;
            EXPECT_EQ(CurrentLogin.userName, c.user);
            EXPECT_EQ(CurrentLogin.password, c.userPassword);
            // A verified trading customer logs in to the quote host as a guest of that name.
            const std::vector<uint16_t> codes = env.quoteHosts[0]->SeenCodes();
            ASSERT_FALSE(codes.empty());
            EXPECT_EQ(codes.front(), 12);
            EXPECT_EQ(env.userSettings.lastLoginType, 2);
        }
        station.Stop();
    }
}

// Login mode 2 with a broker's trading component as the verifier (connect.cfg [UserHost]
// WtUserVerifyStyle 2, 3 or 5): the component's answer decides, for the login's own window; without a
// component nobody is verified. No user station is asked.
TEST_F(LoginPaths, ATradingComponentVerifiesTheCustomerWhenTheStyleNamesOne)
{
    struct FakeVerifier : ITradeVerifier {
        int VerifyTradingUser(HWND window, int style) override
        {
            calls.push_back(style);
            windowWasTheLogin = window == links->loginDialog || ::GetDlgItem(window, IDC_LOGIN_STATUS) != nullptr;
            return answer;
        }
        const CHostLinks* links = nullptr;
        int answer = 0;
        std::vector<int> calls;
        bool windowWasTheLogin = false;
    };
    struct StyleCase {
        const char* name;
        int style;
        bool component;  // a verifier is there
        int answer;
        bool loggedIn;
    };
    const std::vector<StyleCase> cases = {
        {"trading-user module says yes", 5, true, 23, true},
        {"trading module loaded", 2, true, 1, true},
        {"external program did not start", 3, true, 0, false},
        {"no component", 2, false, 1, false},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoginTestEnv env("login_component");
        env.WriteConnectCfgForHosts();
        const std::string cfg = env.home + "connect.cfg";
        WriteProfileInt(cfg, "UserHost", "JyLogin", 1);
        WriteProfileInt(cfg, "UserHost", "WtUserVerifyStyle", c.style);
        env.userSettings.lastLoginType = 2;
        FakeVerifier verifier;
        verifier.links = &env.links;
        verifier.answer = c.answer;
        env.services->tradeVerifier = c.component ? &verifier : nullptr;
        TheTestShell.message = [](HWND, const char*, const char*, unsigned) { return IDOK; };
        Stopped stop;
        const INT_PTR result = RunLogin(env, Connect(&stop, *env.quoteHosts[0]));
        EXPECT_EQ(verifier.calls, c.component ? std::vector<int>{c.style} : std::vector<int>{});
        if (c.component) {
            EXPECT_TRUE(verifier.windowWasTheLogin);
        }
        if (c.loggedIn) {
            EXPECT_EQ(result, IDOK) << stop.status;
            const std::vector<uint16_t> codes = env.quoteHosts[0]->SeenCodes();
            ASSERT_FALSE(codes.empty());
            EXPECT_EQ(codes.front(), 12);  // a trading customer logs in as a guest of the quote host
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(stop.stopped);
            EXPECT_EQ(env.quoteHosts[0]->RequestCount(), 0);
        }
    }
}

// The registration link with the client's own dialog: the registered user fills the login fields of
// mode 1 and the message names the next steps.
TEST_F(LoginPaths, TheRegistrationLinkRegistersANewUserInTheClientsOwnDialog)
{
    userstation::CUserStation station;
    station.LoadSampleAccounts();
    ASSERT_TRUE(station.Start());
    LoginTestEnv env("login_register");
    env.WriteConnectCfgForHosts();
    const std::string cfg = env.home + "connect.cfg";
    WriteProfileInt(cfg, "UserHost", "OnlyWebUser", 0);
    WriteProfileInt(cfg, "UserHost", "DialogRegister", 1);
    env.account.config.userHostPort = station.Port();
    env.userSettings.lastLoginType = 1;
    std::vector<std::string> boxes;
    TheTestShell.message = [&](HWND, const char* text, const char*, unsigned) {
        boxes.push_back(text);
        return IDOK;
    };
    // The registration dialog: its first page, the trading account, then the new user's details.
    g_scripts.push_back([](HWND d) { ::SendMessageA(d, WM_COMMAND, IDOK, 0); });
    g_scripts.push_back([](HWND d) {
        ::SendDlgItemMessageA(d, IDC_BRANCH_LIST, CB_SETCURSEL, 1, 0);
        ::SetDlgItemTextA(d, IDC_ACCOUNT, "10000004");
        ::SetDlgItemTextA(d, IDC_PASSWORD, "444444");
        ::SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    g_scripts.push_back([](HWND d) {
        ::SetDlgItemTextA(d, IDC_USER_NAME, "fresh02");
        ::SetDlgItemTextA(d, IDC_PASSWORD, "pw02");
        ::SetDlgItemTextA(d, IDC_PASSWORD_CONFIRM, "pw02");
        ::SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    bool linkShown = false;
    std::string user, password, status;
    RunLogin(env, [&](HWND h) {
        linkShown = ::IsWindowVisible(::GetDlgItem(h, IDC_LOGIN_REGISTER)) != FALSE;
        ::PostMessageA(h, UM_LINK_REGISTER, 0, 0);
        PumpUntil([&] { return ItemText(h, IDC_LOGIN_STATUS) == "新用户注册成功."; }, 30000);
        user = ItemText(h, IDC_LOGIN_USER);
        password = ItemText(h, IDC_LOGIN_PASSWORD);
        status = ItemText(h, IDC_LOGIN_STATUS);
        ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(linkShown);
    EXPECT_EQ(status, "新用户注册成功.");
    EXPECT_EQ(user, "fresh02");
    EXPECT_EQ(password, "pw02");
    EXPECT_EQ(station.UserPassword("fresh02"), "pw02");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "新用户注册成功.你现在可以连接主站了.\n进入行情系统后,请点击系统菜单下的用户信息项,"
                            "填写您的其他相关信息.\n(如忘记用户名和密码可重新进行注册!)");
    station.Stop();
}

}  // namespace
