// The communication settings, the host editor and the host speed test on the display, and the saved
// password's protected store.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/comm_settings_dlg.h"
#include "app/host_speed_dlg.h"
#include "app/login_settings.h"
#include "framework/app.h"
#include "login_test_env.h"
#include "net/proxy_connect.h"
#include "res/login_dialogs_res.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_files.h"
#include "tests/net/loopback_util.h"
#include "tests/ui/modal_script.h"

namespace {

// Checks the login's host and proxy dialogs by running them modally inside the test's own process.
// A ModalScript is set up before each DoModal, because that call returns only when the dialog
// closes; the script plays the user, copies what the controls show into locals and then ends the
// dialog, and the assertions follow. LoginTestEnv supplies the hosts, files and settings, while
// ScopedValue swaps process-wide state such as the host table for one test. The ranking,
// registered-user and saved-password tests call their functions directly, without a dialog.
CWinApp theApp("通讯设置测试");

// The item carries a pointer to a local buffer, which works only because the list belongs to this
// process. Text past 127 characters is cut; column 0 is the row's own text.
std::string ListText(HWND list, int row, int column)
{
    char text[128] = "";
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// Feeds fixed probe results to the ranking, so the order and the arithmetic are checked without a
// network or a dialog.
TEST(HostSpeedTest, RanksByCompositeWithFailuresLastAndNoDivisionByZeroCapacity)
{
    // The largest int: a host that failed carries it as load and composite, so an ascending order
    // puts it behind hosts that answered.
    const int none = 2147483647;
    // Expected entries are in ranked order, and their first number is the host's index in the
    // results, not its rank.
    struct Case {
        const char* name;
        std::vector<ProbeResult> results;
        std::vector<HostTestEntry> expected;
    };
    // The first two numbers of a result give the load in percent, and the expected composites
    // equal that load plus nine tenths of the third number, the delay. So {400, 1000, 100} has
    // load 40 and composite 90 + 40 = 130, and {900, 1000, 200} has load 90 and composite 180 + 90
    // = 270. Capacity 0 cannot be divided by, so that host gets the full-load constant for both
    // values and ranks behind the 270 despite its delay of 10.
    const std::vector<Case> cases = {
        {"100 ms at 40 % is 130", {{400, 1000, 100}}, {{0, 40, 130}}},
        {"a silent host goes last", {{-1, 0, none}, {100, 1000, 50}}, {{1, 10, 55}, {0, none, none}}},
        {"equal composites keep list order", {{0, 1000, 100}, {0, 1000, 100}}, {{0, 0, 90}, {1, 0, 90}}},
        {"capacity 0 is the fullest load",
         {{50, 0, 10}, {900, 1000, 200}},
         {{1, 90, 270}, {0, kHostTestFullLoad, kHostTestFullLoad}}},
        {"every host failing", {{-1, 0, none}, {-1, 0, none}}, {{0, none, none}, {1, none, none}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<HostTestEntry> ranked = RankHostResults(c.results.data(), static_cast<int>(c.results.size()));
        ASSERT_EQ(ranked.size(), c.expected.size());
        for (size_t i = 0; i < ranked.size(); ++i) {
            EXPECT_EQ(ranked[i].host, c.expected[i].host);
            EXPECT_EQ(ranked[i].load, c.expected[i].load);
            EXPECT_EQ(ranked[i].composite, c.expected[i].composite);
        }
    }
}

TEST(HostSpeedTest, ListsFourHostsWithTheSilentOneLastAndLogsInToTheChosenOne)
{
    LoginTestEnv env("speedtest", 3);
    // Switches are indexed by env's quote hosts, not by the table below: this one becomes table
    // entry 2, shown as "host 3", since the unused port is put in between.
    env.Switch(1, [](quotehost::Switches& s) { s.capacity = 0; });
    HostTable table{};
    AddHost(&table, "127.0.0.1", env.quoteHosts[0]->Port());
    // No host listens here, so table index 1, named "host 2", is the one that must fail.
    AddHost(&table, "127.0.0.1", UnusedLoopbackPort());
    AddHost(&table, "127.0.0.1", env.quoteHosts[1]->Port());
    AddHost(&table, "127.0.0.1", env.quoteHosts[2]->Port());
    // Swapped in before the dialog is built; the old table returns when the test ends.
    ScopedValue<HostTable> hosts(QuoteHostTable, table);

    CHostTestDlg dialog(env.links.proxy);
    std::vector<std::string> names, delays, loads;
    ModalScript run(ModalScript::DialogWithControl(IDC_TEST_LIST), [&](HWND h) {
        // The test has run once the rows show results instead of "....".
        PumpUntil([&] { return dialog.m_results.size() == 4 && ItemText(h, IDC_TEST_AGAIN) == "重新测试"; }, 20000);
        HWND list = ::GetDlgItem(h, IDC_TEST_LIST);
        for (int row = 0; row < ListView_GetItemCount(list); ++row) {
            names.push_back(ListText(list, row, 0));
            delays.push_back(ListText(list, row, 1));
            loads.push_back(ListText(list, row, 2));
        }
        ::SendMessageA(h, WM_COMMAND, IDC_TEST_LOGIN, 0);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(names.size(), 4u);
    // Only the last two rows have a fixed place: the failed host, and above it the one without
    // capacity. The two healthy hosts may come in either order, which is why the chosen host is
    // compared with the first result rather than with a fixed index.
    EXPECT_EQ(names[3], "host 2");
    EXPECT_EQ(delays[3], "连接失败");
    EXPECT_EQ(loads[2], "满载");
    EXPECT_EQ(names[2], "host 3");
    // The first row is selected; the login takes its host.
    EXPECT_EQ(dialog.m_chosenHost, dialog.m_results[0].host);
    EXPECT_NE(dialog.m_chosenHost, 1);
}

// A probe answer the test holds back: the host has been asked, and answers once the test lets it.
class HeldProbe {
public:
    // The event is manual-reset and starts unsignalled, so the first probe is held, and one
    // Release lets every later probe through until Hold is called.
    explicit HeldProbe(quotehost::CQuoteHost& host) : m_release(::CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        // The host's own handler is fetched before it is replaced, so a released probe still gets
        // the normal answer.
        const quotehost::RequestHandler answer = host.HandlerOf(kProbeRequestCode);
        host.SetHandler(kProbeRequestCode, [this, answer](quotehost::CQuoteHost& h, const quotehost::Request& r,
                                                          std::vector<uint8_t>* body) {
            // Counted before the wait, so Asked() shows that a request has arrived while its
            // answer is still held back.
            ++m_asked;
            ::WaitForSingleObject(m_release, INFINITE);
            return answer(h, r, body);
        });
    }
    ~HeldProbe()
    {
        // Frees a handler that is still waiting before its event is closed.
        Release();
        ::CloseHandle(m_release);
    }
    int Asked() const { return m_asked; }
    void Hold() { ::ResetEvent(m_release); }
    void Release() { ::SetEvent(m_release); }

private:
    HANDLE m_release;
    // Atomic because the handler can count on a host's thread while the test polls.
    std::atomic<int> m_asked{0};
};

TEST(HostSpeedTest, StaysResponsiveWhileAHostIsSlowAndGoesBackInTheMiddleOfATest)
{
    LoginTestEnv env("speedslow", 2);
    // Declared after env and so destroyed before it: the probe left waiting by the second run is
    // released before the hosts are torn down.
    HeldProbe held(*env.quoteHosts[1]);
    HostTable table{};
    AddHost(&table, "127.0.0.1", env.quoteHosts[0]->Port());
    AddHost(&table, "127.0.0.1", env.quoteHosts[1]->Port());
    ScopedValue<HostTable> hosts(QuoteHostTable, table);

    CHostTestDlg dialog(env.links.proxy);
    bool runningSeen = false, resultsCame = false, secondRunSeen = false;
    ModalScript run(ModalScript::DialogWithControl(IDC_TEST_LIST), [&](HWND h) {
        HWND again = ::GetDlgItem(h, IDC_TEST_AGAIN);
        // While the held host has not answered, the dialog's own messages flow: the test shows as running.
        const auto runningWithTheHostHeld = [&](int asked) {
            // The count runs over the whole test and is not reset between runs, so the first run
            // is asked 1 and the second 2. Matching it exactly keeps one run from being taken for
            // the other.
            return held.Asked() == asked && ItemText(h, IDC_TEST_AGAIN) == "正在测试" && !::IsWindowEnabled(again);
        };
        runningSeen = PumpUntil([&] { return runningWithTheHostHeld(1); }, 20000);
        held.Release();
        resultsCame =
            PumpUntil([&] { return dialog.m_results.size() == 2 && ItemText(h, IDC_TEST_AGAIN) == "重新测试"; }, 20000);
        // Again with the host held; 返回 ends the dialog while the test runs.
        held.Hold();
        ::SendMessageA(h, WM_COMMAND, IDC_TEST_AGAIN, 0);
        secondRunSeen = PumpUntil([&] { return runningWithTheHostHeld(2); }, 20000);
        ::SendMessageA(h, WM_COMMAND, IDC_TEST_BACK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(runningSeen);
    EXPECT_TRUE(resultsCame);
    EXPECT_TRUE(secondRunSeen);
    // Going back chooses no host, even though the first run had produced results.
    EXPECT_EQ(dialog.m_chosenHost, -1);
}

TEST(CommSettings, RowsEntriesAndTheProxyPortFollowTheChoices)
{
    LoginTestEnv env("commcfg");
    HostTable table{};
    for (int i = 0; i < 7; ++i) AddHost(&table, "10.0.0.1", 7709);
    {
        // With other hosts forbidden, the same row hides its address at 5 hosts and shows it at 7.
        // The block limits the setting to these two checks.
        ScopedValue<int> forbid(ConnectCfg.forbidOtherHost, 1);
        table.HostNum = 5;
        EXPECT_EQ(CConnectCfgDlg::RowText(table, 0), " host 1");
        table.HostNum = 7;
        EXPECT_EQ(CConnectCfgDlg::RowText(table, 0), " host 1(10.0.0.1)");
    }
    // An entry is cleaned as it is stored: 60 letters are cut to 48, and the blanks around the
    // address go.
    CConnectCfgDlg::StoreEntry(table, 0, std::string(60, 'n'), "  192.168.1.9  ", 7721);
    EXPECT_EQ(std::string(table.HostName[0]), std::string(48, 'n'));
    EXPECT_EQ(std::string(table.IPAddress[0]), "192.168.1.9");
    EXPECT_EQ(table.Port[0], 7721);

    // The extended-market check is offered (HasDS) and shows the shell's setting, not the file.
    env.WriteConnectCfgForHosts({{"HasDS", "1"}});
    WriteText(env.user + "user.ini", "[Other]\r\nUseDS=1\r\n");
    // The file says 1 while the settings and the document in memory say 0, so a dialog that read
    // the file would show the box checked.
    env.userSettings.useDS = false;
    env.userIni.SetInt("Other", "UseDS", 0);
    ScopedValue<bool> wish(CurrentLogin.useExtMarkets, false);
    CConnectCfgDlg dialog(env.userSettings, env.userIni, env.links.proxy);
    std::string httpPort, socksPort;
    // Both start at the opposite of what is expected, so a script that never ran cannot pass.
    bool useDsShown = false, useDsChecked = true;
    ModalScript run(ModalScript::DialogWithControl(IDC_CFG_PROXY_PORT), [&](HWND h) {
        ::CheckDlgButton(h, IDC_CFG_USE_PROXY, BST_CHECKED);
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_CFG_USE_PROXY, BN_CLICKED), 0);
        ::CheckRadioButton(h, IDC_CFG_SOCKS4, IDC_CFG_HTTP, IDC_CFG_HTTP);
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_CFG_HTTP, BN_CLICKED), 0);
        // Setting a button's check from code sends no BN_CLICKED, so the script sends each one
        // itself; without it the dialog would not update the port. SOCKS5 is picked last and is
        // therefore what OK saves, with port 1080.
        httpPort = ItemText(h, IDC_CFG_PROXY_PORT);
        ::CheckRadioButton(h, IDC_CFG_SOCKS4, IDC_CFG_HTTP, IDC_CFG_SOCKS5);
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_CFG_SOCKS5, BN_CLICKED), 0);
        socksPort = ItemText(h, IDC_CFG_PROXY_PORT);
        ::SetDlgItemTextA(h, IDC_CFG_PROXY_IP, "127.0.0.1");
        useDsShown = ::IsWindowVisible(::GetDlgItem(h, IDC_CFG_USE_DS)) != FALSE;
        useDsChecked = ::IsDlgButtonChecked(h, IDC_CFG_USE_DS) == BST_CHECKED;
        ::CheckDlgButton(h, IDC_CFG_USE_DS, BST_CHECKED);
        ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(httpPort, "80");
    EXPECT_EQ(socksPort, "1080");
    EXPECT_EQ(env.links.proxy.HasProxy, 1);
    EXPECT_EQ(env.links.proxy.SockType, PROXY_SOCKS5);
    EXPECT_EQ(ReadProfileInt(env.home + "connect.cfg", "PROXY", "ProxyPort", 0), 1080);
    EXPECT_EQ(ReadProfileText(env.home + "connect.cfg", "PROXY", "ProxyIP", "", 100), "127.0.0.1");
    // The choice went to the shell's settings and their document; the file is written at close only.
    EXPECT_TRUE(useDsShown);
    EXPECT_FALSE(useDsChecked);
    EXPECT_TRUE(env.userSettings.useDS);
    EXPECT_TRUE(CurrentLogin.useExtMarkets);
    EXPECT_EQ(env.userIni.GetInt("Other", "UseDS", 0), 1);
    EXPECT_EQ(ReadText(env.user + "user.ini"), "[Other]\r\nUseDS=1\r\n");
    EXPECT_EQ(QuoteHostTable.HostNum, 1);
}

TEST(CommSettings, TheHostEditorRefusesEmptyFieldsAndDefaultsThePortByKind)
{
    struct Case {
        int kind;
        const char* port;
        const char* nameLabel;
    };
    for (const Case& c : {Case{HOSTLIST_QUOTE, "7709", "行情主站名称:"}, Case{HOSTLIST_TRADE, "7708", "交易中心名称:"},
                          Case{HOSTLIST_INFO, "7711", "资讯主站名称:"}}) {
        CHostEditDlg editor;
        editor.m_kind = c.kind;
        std::string port, label, caption;
        std::vector<std::string> shown;
        // Takes the place of the message box, so a refusal is recorded and answered at once
        // instead of waiting for a user.
        TheTestShell.message = [&](HWND, const char* text, const char*, unsigned) {
            shown.push_back(text);
            return IDOK;
        };
        ModalScript run(ModalScript::DialogWithControl(IDC_HOST_ADDRESS), [&](HWND h) {
            port = ItemText(h, IDC_HOST_PORT);
            label = ItemText(h, IDC_HOST_NAME_LABEL);
            char text[64] = "";
            ::GetWindowTextA(h, text, sizeof text);
            caption = text;
            ::SendMessageA(h, WM_COMMAND, IDOK, 0);  // empty address
            ::SetDlgItemTextA(h, IDC_HOST_ADDRESS, " 10.1.1.1 ");
            ::SendMessageA(h, WM_COMMAND, IDOK, 0);  // empty name
            ::SetDlgItemTextA(h, IDC_HOST_NAME, " 主站A ");
            ::SendMessageA(h, WM_COMMAND, IDOK, 0);
        });
        ASSERT_EQ(editor.DoModal(), IDOK);
        // The handler refers to this round's locals, so it is removed before they go out of scope.
        TheTestShell.message = nullptr;
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(label, c.nameLabel);
        EXPECT_EQ(caption, "添加主站");
        // Of the three OKs, the first finds both fields empty but reports only the address, the
        // second reports the name, and the third is accepted. A refused OK must leave the dialog
        // open for the next step.
        EXPECT_EQ(shown, (std::vector<std::string>{"主站地址不能为空!", "主站名称不能为空!"}));
        EXPECT_EQ(editor.m_name, "主站A");
        EXPECT_EQ(editor.m_address, "10.1.1.1");
    }
}

TEST(LoginSettings, AUserRegisteredWhileRunningIsTheNextLoginsRegisteredUser)
{
    LoginTestEnv env("register_ok");
    env.WriteConnectCfgForHosts();
    ScopedValue<std::string> name(ConnectCfg.userName, "GUEST");
    ScopedValue<int> mode(CurrentLogin.mode, 0);
    // Both the mode and the last login type start at 0, so the 1 found later can only come from
    // the registration and the reload.
    env.userSettings.lastLoginType = 0;
    RecordRegisteredUser(env.userSettings, "newuser7");
    EXPECT_EQ(ReadProfileText(env.home + "connect.cfg", "USER", "UserName", "", 50), "newuser7");
    EXPECT_EQ(ConnectCfg.userName, "newuser7");
    EXPECT_EQ(env.userSettings.lastLoginType, 1);
    LoadLoginSettings(env.userSettings);
    EXPECT_EQ(CurrentLogin.mode, 1);
}

TEST(SavedPassword, IsStoredProtectedReadBackAndDeleted)
{
    const std::string product = "登录测试产品";
    ASSERT_TRUE(StoreSavedPassword(product, "pass1234"));
    EXPECT_EQ(ReadSavedPassword(product), "pass1234");
    // What lies in the registry is not the password's text.
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\ZexW Login", 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<char> blob(1024);
    // Goes in as the buffer's room and comes back as the number of bytes stored; a value over 1024
    // bytes would fail the query.
    DWORD size = static_cast<DWORD>(blob.size());
    ASSERT_EQ(RegQueryValueExA(key, ("SavedPass " + product).c_str(), nullptr, nullptr,
                               reinterpret_cast<BYTE*>(blob.data()), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The string is built with the stored length, so zero bytes inside the blob do not end the
    // search early.
    EXPECT_EQ(std::string(blob.data(), size).find("pass1234"), std::string::npos);
    // Deleting also clears the value from the current user's registry, and reading a missing
    // password gives an empty string.
    DeleteSavedPassword(product);
    EXPECT_EQ(ReadSavedPassword(product), "");
}

}  // namespace
