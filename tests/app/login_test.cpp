// The login dialog on the display against the stand-in quote hosts over live loopback connections:
// a whole guest login into an empty home folder and the stock table loading what it wrote, a second
// login that downloads nothing, the faults of a host mid-download, and the rotation over hosts.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/login_dlg.h"
#include "app/splash_wnd.h"
#include "settings/user_settings.h"
#include "core/capital_table.h"
#include "core/host_clock.h"
#include "core/market_helpers.h"
#include "core/categories.h"
#include "core/market_session.h"
#include "core/outside_libraries.h"
#include "core/stock_class.h"
#include "framework/app.h"
#include "login_test_env.h"
#include "res/login_dialogs_res.h"
#include "tests/harness/test_files.h"
#include "tests/net/loopback_util.h"
#include "tests/ui/modal_script.h"
#include "ui/ui_helpers.h"

namespace {

CWinApp theApp("登录测试");

bool FileThere(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs the login dialog; the script runs once the dialog is up (the dialog is then the answer window).
INT_PTR RunLogin(LoginTestEnv& env, const std::function<void(HWND)>& script)
{
    CLoginDlg dialog(*env.services);
    ModalScript run(ModalScript::DialogWithControl(IDC_LOGIN_STATUS), [&](HWND h) {
        TheTestShell.answerWindow = h;
        script(h);
    });
    const INT_PTR result = dialog.DoModal();
    TheTestShell.answerWindow = nullptr;
    return result;
}

// Ends a dialog that is still up when the deadline passes (a login that stopped gives the controls back
// and waits for a person) and keeps the status it stood at. The dialog's modal loop has to run for the
// dialog to end, so the deadline is a thread timer, not a wait inside a script.
class DialogDeadline {
public:
    explicit DialogDeadline(DWORD deadlineMs)
    {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, ScaledDeadline(deadlineMs), &Fire);
    }
    ~DialogDeadline()
    {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    void Watch(HWND dialog) { m_dialog = dialog; }
    bool Fired() const { return m_fired; }
    const std::string& Status() const { return m_status; }

private:
    static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogDeadline* self = s_current;
        if (!self || self->m_fired || !self->m_dialog || !::IsWindowVisible(self->m_dialog)) return;
        self->m_fired = true;
        self->m_status = ItemText(self->m_dialog, IDC_LOGIN_STATUS);
        // A box over the dialog (the timer runs in its loop too) is closed first and its words kept.
        ::EnumThreadWindows(::GetCurrentThreadId(), &CloseBox, reinterpret_cast<LPARAM>(self));
        ::PostMessageA(self->m_dialog, WM_COMMAND, IDCANCEL, 0);
    }
    static BOOL CALLBACK CloseBox(HWND h, LPARAM param)
    {
        auto* self = reinterpret_cast<DialogDeadline*>(param);
        char cls[32] = "";
        ::GetClassNameA(h, cls, sizeof cls);
        if (h != self->m_dialog && ::IsWindowVisible(h) && std::string(cls) == "#32770") {
            self->m_status += " | a box: " + WindowTextOf(h) + " " + ItemText(h, 0xFFFF);
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        }
        return TRUE;
    }

    HWND m_dialog = nullptr;
    UINT_PTR m_timer = 0;
    bool m_fired = false;
    std::string m_status;
    static inline DialogDeadline* s_current = nullptr;
};

// The request codes with repeats of one code folded into one.
std::vector<uint16_t> Folded(const std::vector<uint16_t>& codes)
{
    std::vector<uint16_t> out;
    for (uint16_t c : codes)
        if (out.empty() || out.back() != c) out.push_back(c);
    return out;
}

void Connect(HWND dialog) { ::PostMessageA(dialog, WM_COMMAND, IDOK, 0); }

// Waits until the login has given the controls back (a failure) with the status the test expects.
bool WaitForIdle(HWND dialog, const std::string& status, DWORD limitMs = 20000)
{
    return PumpUntil(
        [&] {
            return ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) &&
                   ItemText(dialog, IDC_LOGIN_STATUS).find(status) != std::string::npos;
        },
        limitMs);
}

TEST(LoginDialog, GuestLoginFillsAnEmptyHomeAndTheSecondLoginDownloadsNothing)
{
    LoginTestEnv env("login_whole");
    env.WriteConnectCfgForHosts();
    quotehost::CQuoteHost& host = *env.quoteHosts[0];
    // The broker package brings a new quote host list: the stand-in first, a second host behind it.
    const std::string newHosts = "[HQHOST]\r\nHostNum=2\r\nHostName01=模拟主站1\r\nIPAddress01=127.0.0.1\r\nPort01=" +
                                 std::to_string(host.Port()) +
                                 "\r\nHostName02=新主站\r\nIPAddress02=10.0.0.9\r\nPort02=7709\r\n";
    ASSERT_TRUE(quotehost::WriteLoginFiles(host, env.served, LoginTestEnv::kBrokerFile, newHosts));

    // The start-up login records where the taskbar is, for the main frame.
    env.taskbarAtBottom = !IsTaskbarVisibleAtBottom();
    ASSERT_EQ(RunLogin(env, Connect), IDOK);
    EXPECT_EQ(env.taskbarAtBottom, IsTaskbarVisibleAtBottom());
    EXPECT_EQ(env.userSettings.lastLoginType, 0);
    const std::vector<uint16_t> expected = {30,   13,   4059, 709, 704, 2,   5,   4062, 1102,
                                            1104, 1102, 1104, 709, 704, 709, 704, 16,   15};
    EXPECT_EQ(Folded(host.SeenCodes()), expected);
    EXPECT_FALSE(LiveState().offlineMode);
    EXPECT_EQ(CurrentLogin.userName, "GUEST");
    EXPECT_TRUE(GetCalcInterface() != nullptr);
    for (const char* file : {"SZex.TNF", "SHex.TNF", "SZ.TFZ", "SH.TIK", "block.dat", "zhb.zip", "zhb\\readme.txt",
                             "base.dbf", "gbbq", "Base.map", "Gbbq.map", "broker.zip"})
        EXPECT_TRUE(FileThere(env.user + file)) << file;
    // The broker package moved "embwt.cfg" to the home folder and left no "cloud.cfg".
    EXPECT_TRUE(FileThere(env.home + "embwt.cfg"));
    EXPECT_FALSE(FileThere(env.user + "embwt.cfg"));
    EXPECT_EQ(ReadProfileInt(env.home + "connect.cfg", "HQHOST", "HostNum", 0), 2);
    EXPECT_EQ(ReadProfileText(env.home + "connect.cfg", "HQHOST", "IPAddress02", "", 50), "10.0.0.9");

    // The stock table reads what the login wrote: every stock with its name, base data, blocks and
    // capital changes.
    {
        // The session starts with the settings the test made for the run, as the application fills its
        // session from the settings before the load.
        const AppState settings = LiveState();
        CMarketSession session(TheTestShell);
        session.State() = settings;
        ASSERT_EQ(session.Load(false), 1);
        int withEvents = 0, checked = 0;
        for (int market = 0; market < 2; ++market)
            for (const STOCKRECORD& s : host.Market().market[market].stocks) {
                const STOCKRECORD* loaded = session.StockData().GetStockByCode(s.code, market);
                ASSERT_TRUE(loaded) << s.code;
                // The code table carries 8 bytes of the name.
                EXPECT_EQ(std::string(loaded->name).substr(0, 8), std::string(s.name).substr(0, 8));
                if (IsIndexCode(s.code, market)) continue;
                EXPECT_NEAR(loaded->LTAG, s.LTAG, std::fabs(s.LTAG) * 1e-4 + 0.01) << s.code;
                // Bonds and repos carry no company figures: the loader clears them.
                if (loaded->base[BF_ZGB] == 0.0f && loaded->DY == 0 && loaded->HY == 0) continue;
                ++checked;
                EXPECT_NEAR(loaded->base[BF_ZGB], s.base[BF_ZGB], std::fabs(s.base[BF_ZGB]) * 1e-4 + 0.01) << s.code;
                EXPECT_NEAR(loaded->base[BF_ZZC], s.base[BF_ZZC], std::fabs(s.base[BF_ZZC]) * 1e-3 + 0.01) << s.code;
                CAPITALEVENT events[64];
                withEvents += session.Capital().GetCapitalEvents(loaded, events, 64) > 0;
            }
        EXPECT_GT(checked, 150);
        EXPECT_GT(withEvents, 0);
        EXPECT_GT(SystemBlockCount, 0);
    }

    // The second login (the link dropped, as the main frame's reconnect finds it) finds both stock files
    // current: nothing more is asked for after the pass.
    env.links.Quote()->Disconnect();
    const size_t before = host.SeenCodes().size();
    ASSERT_EQ(RunLogin(env, Connect), IDOK);
    const std::vector<uint16_t> all = host.SeenCodes();
    const std::vector<uint16_t> second(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    const std::vector<uint16_t> expectedSecond = {30, 13, 4059, 709, 2, 5, 4062};
    EXPECT_EQ(second, expectedSecond);
}

struct FaultCase {
    const char* name;
    std::function<void(LoginTestEnv&)> arrange;
    const char* status;
    bool tablesWritten;
};

TEST(LoginDialog, AHostFailingMidDownloadEndsTheLoginWithAMessageAndChangesNoFile)
{
    // Requests of a whole login: 1 login, 2 server information, 3 login record, 4-5 broker file,
    // 6 message list, 7 notice, 8 pass information, 9-10 Shenzhen count and codes, 11-12 Shanghai.
    const std::vector<FaultCase> cases = {
        {"host silent", [](LoginTestEnv& e) { e.Switch(0, [](quotehost::Switches& s) { s.dropRequest = 12; }); },
         "连接超时!", false},
        {"host closes", [](LoginTestEnv& e) { e.Switch(0, [](quotehost::Switches& s) { s.closeMidAnswer = 12; }); },
         "连接失败!", false},
        {"more code entries than announced",
         [](LoginTestEnv& e) { e.Switch(0, [](quotehost::Switches& s) { s.stockCountShortfall = 5; }); },
         "代码表数据有问题!", false},
        {"piece longer than announced",
         [](LoginTestEnv& e) { e.Switch(0, [](quotehost::Switches& s) { s.longPieces = true; }); }, "下载文件出错",
         false},
        {"package entry with ..",
         [](LoginTestEnv& e) {
             quotehost::WriteLoginFiles(*e.quoteHosts[0], e.served, LoginTestEnv::kBrokerFile, "", true);
         },
         "券商信息文件不能解开", false},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoginTestEnv env("login_fault");
        env.WriteConnectCfgForHosts({{"LogoTimeOut", "1"}});
        c.arrange(env);
        bool idle = false;
        bool enabled = false;
        std::string status;
        const INT_PTR result = RunLogin(env, [&](HWND h) {
            Connect(h);
            idle = WaitForIdle(h, c.status);
            status = ItemText(h, IDC_LOGIN_STATUS);
            enabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_LOGIN_OFFLINE)) != FALSE;
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(idle) << status;
        EXPECT_TRUE(enabled);
        EXPECT_EQ(FileThere(env.user + "SZex.TNF"), c.tablesWritten);
        EXPECT_FALSE(FileThere(env.user + "SHex.TNF"));
        EXPECT_FALSE(FileThere(env.user + "base.dbf"));
        EXPECT_FALSE(FileThere(env.home + "escape.txt"));
        EXPECT_FALSE(FileThere(env.user + "escape.txt"));
    }
}

// The login keeps several base-data or capital-change batches asked at once, and the dialog stops its reply
// timer at every answer: a batch the host leaves unanswered while the others of its window come must still
// end the login on the timer, as one unanswered request does, instead of leaving it waiting for ever.
TEST(LoginDialog, ABatchLeftUnansweredWhileTheOthersComeEndsTheLoginOnTheReplyTimer)
{
    for (uint16_t code : {uint16_t{16}, uint16_t{15}}) {
        SCOPED_TRACE(code);
        LoginTestEnv env("login_batch");
        env.WriteConnectCfgForHosts({{"LogoTimeOut", "1"}});
        env.Switch(0, [&](quotehost::Switches& s) { s.dropNextOfCode = code; });
        bool idle = false;
        std::string status;
        const INT_PTR result = RunLogin(env, [&](HWND h) {
            Connect(h);
            idle = WaitForIdle(h, "连接超时!");
            status = ItemText(h, IDC_LOGIN_STATUS);
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(idle) << status;
        const std::vector<uint16_t> seen = env.quoteHosts[0]->SeenCodes();
        EXPECT_GT(std::count(seen.begin(), seen.end(), code), 1);
        EXPECT_FALSE(FileThere(env.user + (code == 16 ? "Base.map" : "Gbbq.map")));
    }
}

// In the minutes before the market opens a host that cannot be reached is not left for the next one: the login
// says "行情正在初始化,请稍候再连接!" and waits. The rotation is tried on a clock outside those minutes.
struct ClockOutsidePreOpen {
    ClockOutsidePreOpen()
    {
        SetLocalClockHook([](SYSTEMTIME* t) {
            GetLocalTime(t);
            if (IsPreOpenMinute(t->wHour * 60 + t->wMinute)) t->wHour = 12;
        });
    }
    ~ClockOutsidePreOpen() { SetLocalClockHook(nullptr); }
};

TEST(LoginDialog, RotationReachesTheThirdHostAndOfflineWorksWhenAllAreDown)
{
    ClockOutsidePreOpen clock;
    {
        LoginTestEnv env("login_rotate");
        env.WriteConnectCfg({{"127.0.0.1", UnusedLoopbackPort()},
                             {"127.0.0.1", UnusedLoopbackPort()},
                             {"127.0.0.1", env.quoteHosts[0]->Port()}});
        ASSERT_EQ(RunLogin(env, Connect), IDOK);
        EXPECT_EQ(QuoteHostTable.PrimaryHost, 2);
        const std::vector<uint16_t> codes = env.quoteHosts[0]->SeenCodes();
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), 30);
    }
    {
        LoginTestEnv env("login_alldown", 0);
        env.WriteConnectCfg({{"127.0.0.1", UnusedLoopbackPort()}, {"127.0.0.1", UnusedLoopbackPort()}});
        bool idle = false;
        const INT_PTR result = RunLogin(env, [&](HWND h) {
            Connect(h);
            idle = PumpUntil([&] {
                return ::IsWindowEnabled(::GetDlgItem(h, IDOK)) != FALSE && !ItemText(h, IDC_LOGIN_STATUS).empty() &&
                       ItemText(h, IDC_LOGIN_STATUS).find("请稍等") == std::string::npos;
            });
            ::PostMessageA(h, WM_COMMAND, IDC_LOGIN_OFFLINE, 0);
        });
        EXPECT_TRUE(idle);
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(LiveState().offlineMode);
        LiveState().offlineMode = false;
    }
}

// A 4x2 24-bit bitmap for the splash.
void WriteSmallBitmap(const std::string& path)
{
    const int width = 4, height = 2, stride = 12;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + stride * height;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    bytes.append(static_cast<size_t>(stride * height), '\x40');
    WriteText(path, bytes);
}

// With AutoLogo and AutoConnectIn the login connects on the first show under the splash; the splash
// goes when the login is through, and when it fails and the controls come back.
TEST(LoginDialog, TheSplashCoversAnAutomaticLoginUntilItEndsOrTheControlsComeBack)
{
    struct SplashCase {
        const char* name;
        int dropRequest;  // 0: the whole login goes through
        INT_PTR result;
    };
    for (const SplashCase& c : {SplashCase{"logged in", 0, IDOK}, SplashCase{"login unanswered", 1, IDOK}}) {
        SCOPED_TRACE(c.name);
        LoginTestEnv env("login_splash");
        WriteSmallBitmap(env.home + "zex.bmp");
        // Slow answers keep the login running long enough to be seen under the splash.
        env.Switch(0, [&](quotehost::Switches& s) {
            s.delayMs = 150;
            s.dropRequest = c.dropRequest;
        });
        // The reply timeout is the login's own clock, not the test's: 4 s lets the unanswered case end soon,
        // and the whole login gets a minute, or a loaded machine's slow answer ends it with "连接超时!" and
        // the dialog waits for a person.
        const char* timeout = c.dropRequest != 0 ? "4" : "60";
        env.WriteConnectCfgForHosts({{"AutoLogo", "1"}, {"AutoConnectIn", "1"}, {"LogoTimeOut", timeout}});
        EnableSplashScreen(1);
        bool shown = false, idle = false;
        CSplashWnd* afterIdle = nullptr;
        DialogDeadline deadline(120000);
        const INT_PTR result = RunLogin(env, [&](HWND h) {
            shown = PumpUntil([] { return ShownSplash() != nullptr; }, 10000);
            if (c.dropRequest == 0) {
                deadline.Watch(h);
                return;  // the login closes the dialog when it is through
            }
            idle = WaitForIdle(h, "连接超时!");
            afterIdle = ShownSplash();
            ::PostMessageA(h, WM_COMMAND, IDC_LOGIN_OFFLINE, 0);
        });
        EnableSplashScreen(0);
        EXPECT_FALSE(deadline.Fired()) << "the login stood at: " << deadline.Status();
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(shown);
        EXPECT_EQ(ShownSplash(), nullptr);
        if (c.dropRequest != 0) {
            EXPECT_TRUE(idle);
            EXPECT_EQ(afterIdle, nullptr);
            EXPECT_TRUE(LiveState().offlineMode);
        } else {
            EXPECT_FALSE(LiveState().offlineMode);
            EXPECT_FALSE(env.quoteHosts[0]->SeenCodes().empty());
        }
        HideSplashScreen();
        LiveState().offlineMode = false;
    }
}

TEST(LoginDialog, NamesLongerThanTheLoginFieldsAreRefusedAtTheDialog)
{
    LoginTestEnv env("login_fields");
    env.WriteConnectCfgForHosts({{"HasUserHost", "0"}});
    WriteProfileInt(env.home + "connect.cfg", "UserHost", "RegisterLogin", 1);
    bool refused = false;
    std::string saved;
    RunLogin(env, [&](HWND h) {
        // Registered mode, a name longer than the login request's field.
        HWND modes = ::GetDlgItem(h, IDC_LOGIN_MODES);
        ::SendMessageA(modes, CB_SETCURSEL, 1, 0);
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_LOGIN_MODES, CBN_SELCHANGE), reinterpret_cast<LPARAM>(modes));
        ::SetDlgItemTextA(h, IDC_LOGIN_USER, "averyveryverylongname");
        ::SetDlgItemTextA(h, IDC_LOGIN_PASSWORD, "secret1");
        ::SendMessageA(h, WM_COMMAND, IDOK, 0);
        refused = ItemText(h, IDC_LOGIN_STATUS) == "用户名或密码太长!" && ::IsWindowEnabled(::GetDlgItem(h, IDOK));
        ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(env.quoteHosts[0]->RequestCount(), 0);
}

}  // namespace
