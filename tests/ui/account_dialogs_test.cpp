// The account dialogs on the display, driven as a user would (texts typed, buttons pressed, message
// boxes answered) against the stand-in user station over loopback.
#include <windows.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "account_dialog_host.h"
#include "core/message_box.h"
#include "framework/app.h"
#include "net/proxy_connect.h"
#include "res/account_dialogs_res.h"
#include "responsiveness_probe.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_shell_host.h"
#include "tools/quote_host/test_proxy.h"
#include "tools/user_station/user_station.h"

namespace {

// Drives modal dialogs from the inside. DoModal blocks its caller, so a test queues its scripts
// first; a hook on the thread sees each dialog initialise and starts a timer, and that timer runs
// the next script within the dialog's own message loop. Message boxes are not shown but answered
// from a second queue, with their texts kept for checking. Scripts are taken in the order in which
// dialogs open, nested ones included, so the order of pushing matters. The fixture empties the
// queues before a test, and fails it afterwards if scripts and dialogs did not match up.
CWinApp theApp("帐号测试");

// Each dialog that opens runs the next script once its initialisation is over; a dialog without a
// script is cancelled so that a test never hangs.
std::deque<std::function<void(HWND)>> g_scripts;
std::vector<std::string> g_openedCaptions;
int g_missingScripts = 0;

// The timer is killed first because a script may open a nested dialog, whose message loop would
// deliver this timer again and take a second script for the same dialog.
void CALLBACK RunScript(HWND dialog, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(dialog, id);
    char caption[100] = "";
    ::GetWindowTextA(dialog, caption, sizeof caption);
    // Recorded before the script runs, so a script finds its own dialog's caption at back() as
    // long as it has opened no other.
    g_openedCaptions.push_back(caption);
    if (g_scripts.empty()) {
        // Only counted here; TearDown turns the count into a failure, after the dialog has been
        // cancelled and the test has gone on.
        ++g_missingScripts;
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // Moved out and popped before it runs: pressing OK in the script can open another dialog, and
    // that one must find the next script at the front.
    auto script = std::move(g_scripts.front());
    g_scripts.pop_front();
    script(dialog);
}

// A dialog still open long after its script ran is a failed test: it is cancelled, never left hanging.
int g_stuckDialogs = 0;
// A dialog that closes in time never gets here, because its timers are destroyed with its window.
void CALLBACK CancelStuckDialog(HWND dialog, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(dialog, id);
    ++g_stuckDialogs;
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// This hook type is called after the window procedure has handled the message, so a script finds
// the controls already filled. The two timer ids live in the dialog's own id space: a dialog that
// used the same ids would replace these timers, or have its own replaced.
LRESULT CALLBACK WatchDialogs(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    // The code is tested before the message is read, and whatever the message was, it is passed on
    // to the next hook.
    if (code == HC_ACTION && call->message == WM_INITDIALOG) {
        ::SetTimer(call->hwnd, 0x5C, 10, RunScript);
        ::SetTimer(call->hwnd, 0x5D, ScaledDeadline(20000), CancelStuckDialog);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Message boxes answered from a queue (OK when empty), their texts kept.
std::vector<std::string> g_boxes;
std::deque<int> g_answers;
// The answers are used up in order, one a box. With the queue empty a Yes/No question gets IDOK,
// which is neither, so a test that meets such a question has to queue its answer.
int AnswerBox(HWND, const char* text, const char*, unsigned)
{
    g_boxes.push_back(text);
    if (g_answers.empty()) return IDOK;
    const int answer = g_answers.front();
    g_answers.pop_front();
    return answer;
}

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_scripts.clear();
        g_openedCaptions.clear();
        g_boxes.clear();
        g_answers.clear();
        g_missingScripts = 0;
        g_stuckDialogs = 0;
        // Bound to the current thread: a dialog opened on another thread would get no script and
        // no watchdog.
        m_hook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, WatchDialogs, nullptr, ::GetCurrentThreadId());
        m_shell->message = AnswerBox;
        station.LoadSampleAccounts();
        // The station has to run before the host is made, as the host takes its port. If the start
        // fails, the assertion keeps the test's body from running.
        ASSERT_TRUE(station.Start());
        host = std::make_unique<TestAccountHost>(station.Port());
    }
    void TearDown() override
    {
        // The host goes before the station stops, so its client is gone by the time its peer
        // closes.
        host.reset();
        station.Stop();
        ::UnhookWindowsHookEx(m_hook);
        // A script left over means that a dialog the test counted on never opened.
        EXPECT_TRUE(g_scripts.empty()) << "a script was left unused";
        EXPECT_EQ(0, g_missingScripts);
        EXPECT_EQ(0, g_stuckDialogs) << "a dialog stayed open";
    }

    userstation::CUserStation station;
    std::unique_ptr<TestAccountHost> host;

private:
    HHOOK m_hook = nullptr;
    ShellAnswers m_shell;
};

// The buffer holds 299 characters and a terminator; a longer text comes back cut.
std::string Text(HWND dialog, int id)
{
    char text[300] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void Type(HWND dialog, int id, const char* text) { ::SetDlgItemTextA(dialog, id, text); }

// Sends the button's notification straight to the dialog, so it works even on a disabled button
// and does not change a radio button's or check box's state. The call returns when the handler
// does; a dialog opened by that handler runs its own script before then.
void Press(HWND dialog, int id)
{
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// Goes through the button itself, which sets its check state and then notifies its parent. The
// radio buttons need this; Press would leave them as they were.
void Click(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Also false while the dialog itself is hidden, because IsWindowVisible takes the parents into
// account.
bool Visible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

// Gives CB_ERR (-1) when nothing is selected.
int Selection(HWND dialog, int id) { return static_cast<int>(::SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0)); }

// The station exchange a press started has ended once OK is back.
bool ExchangeEnded(HWND dialog)
{
    // Press can return while the exchange is still under way, so a script waits here before it
    // reads the status line. Messages are pumped meanwhile, as the dialog needs them to finish.
    return PumpUntil([dialog] { return Enabled(dialog, IDOK); });
}

// Chooses the branch, fills the trading-account dialog and presses OK.
std::function<void(HWND)> EnterAccount(int branch, const char* account, const char* password)
{
    // The texts are captured as pointers, not copied, so they must outlive the dialog; the callers
    // pass literals. The branch is a list position: 1 selects the entry with id 0102. CB_SETCURSEL
    // sends no selection change to the dialog.
    return [branch, account, password](HWND d) {
        ::SendDlgItemMessageA(d, IDC_BRANCH_LIST, CB_SETCURSEL, static_cast<WPARAM>(branch), 0);
        Type(d, IDC_ACCOUNT, account);
        Type(d, IDC_PASSWORD, password);
        Press(d, IDOK);
    };
}

std::function<void(HWND)> EnterDetails(const char* name, const char* password)
{
    return [name, password](HWND d) {
        Type(d, IDC_USER_NAME, name);
        Type(d, IDC_PASSWORD, password);
        Type(d, IDC_PASSWORD_CONFIRM, password);
        Press(d, IDOK);
    };
}

TEST_F(DialogsTest, TradeVerifyForRegistrationUsesFundsAccounts)
{
    // The remembered type is 1, a shareholder code in the login test below. Registration must
    // override it with the funds account and lock the list.
    host->remembered = {1, 1, "10000001"};
    host->branches.primary = 1;
    CTradeVerifyDlg dlg(*host);
    g_scripts.push_back([](HWND d) {
        EXPECT_EQ("第一步：首先要进行交易用户的身份验证，才能注册", Text(d, IDC_STEP_LINE));
        EXPECT_EQ(1, Selection(d, IDC_BRANCH_LIST));
        EXPECT_EQ(kFundsAccountIndex, Selection(d, IDC_ACCOUNT_TYPE));
        EXPECT_FALSE(Enabled(d, IDC_ACCOUNT_TYPE));
        EXPECT_EQ("资金帐号:", Text(d, IDC_ACCOUNT_LABEL));
        EXPECT_EQ("10000001", Text(d, IDC_ACCOUNT));
        EXPECT_EQ(::GetDlgItem(d, IDC_PASSWORD), ::GetFocus()) << "a remembered account leaves the password to type";
        Press(d, IDOK);
        ASSERT_EQ(1u, g_boxes.size());
        EXPECT_EQ("请输入交易密码!", g_boxes[0]);
        EXPECT_TRUE(::IsWindowVisible(d));
        // The blanks around both entries must be gone from the result: "  10000002 " comes back as
        // "10000002".
        Type(d, IDC_ACCOUNT, "  10000002 ");
        Type(d, IDC_PASSWORD, " 222222");
        Press(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("0102", dlg.m_branchId);
    // What the caller gets is 8, the value the linked-user test passes to VerifyTradeAccount; what
    // is remembered is the position in the list.
    EXPECT_EQ(8, dlg.m_accountType);
    EXPECT_EQ("10000002", dlg.m_account);
    EXPECT_EQ("222222", dlg.m_tradePassword);
    EXPECT_EQ(1, host->savedPrimary);
    EXPECT_EQ("10000002", host->remembered.account);
    EXPECT_EQ(kFundsAccountIndex, host->remembered.typeIndex);
    EXPECT_EQ(1, host->rememberedSaves);
}

TEST_F(DialogsTest, TradeVerifyInLoginModeOffersEveryType)
{
    // With remembering off, the stored account is not offered, yet the stored type 1 is still
    // preselected.
    host->remembered = {0, 1, "999"};
    host->branches.primary = 7;  // outside the list: nothing selected, OK does nothing
    CTradeVerifyDlg dlg(*host);
    dlg.m_loginMode = 1;
    g_scripts.push_back([](HWND d) {
        EXPECT_EQ("请输入交易帐号信息:", Text(d, IDC_STEP_LINE));
        EXPECT_EQ("", Text(d, IDC_ACCOUNT));
        EXPECT_EQ(::GetDlgItem(d, IDC_ACCOUNT), ::GetFocus());
        EXPECT_TRUE(Enabled(d, IDC_ACCOUNT_TYPE));
        EXPECT_EQ(1, Selection(d, IDC_ACCOUNT_TYPE));
        EXPECT_EQ("上海Ａ股股东代码:", Text(d, IDC_ACCOUNT_LABEL));
        ::SendDlgItemMessageA(d, IDC_ACCOUNT_TYPE, CB_SETCURSEL, 2, 0);
        ::SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_ACCOUNT_TYPE, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(d, IDC_ACCOUNT_TYPE)));
        EXPECT_EQ("深圳Ｂ股股东代码:", Text(d, IDC_ACCOUNT_LABEL));
        Press(d, IDOK);
        EXPECT_TRUE(g_boxes.empty());
        EXPECT_TRUE(::IsWindowVisible(d)) << "no branch chosen";
        ::SendDlgItemMessageA(d, IDC_BRANCH_LIST, CB_SETCURSEL, 2, 0);
        Press(d, IDOK);
        // Account and password are both empty here, but a single message appears: the account is
        // checked first and ends the attempt.
        ASSERT_EQ(1u, g_boxes.size());
        EXPECT_EQ("请输入资金帐号!", g_boxes[0]);
        Type(d, IDC_ACCOUNT, "A123456789");
        Type(d, IDC_PASSWORD, "1");
        ::CheckDlgButton(d, IDC_REMEMBER_ACCOUNT, BST_UNCHECKED);
        Press(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("0103", dlg.m_branchId);
    EXPECT_EQ(2, dlg.m_accountType);
    // The type is stored whatever the check box says; the box decides only about the account.
    EXPECT_EQ(2, host->remembered.typeIndex);
    EXPECT_EQ(0, host->remembered.remember);
    EXPECT_EQ("999", host->remembered.account) << "not remembering keeps the stored account";
}

TEST_F(DialogsTest, RegInfoChecksItsFields)
{
    // The first case shows that emptiness is checked before equality, as two empty passwords do
    // match. In the last, "abc" and "abc " count as equal, so blanks are trimmed before comparing,
    // and a name of one blank counts as empty.
    struct Case {
        const char* name;
        const char* password;
        const char* confirm;
        const char* message;
        int focus;
    } cases[] = {
        {"newone", "", "", "请输入密码!", IDC_PASSWORD},
        {"newone", "abc", "abd", "两次密码输入不一致!", IDC_PASSWORD},
        {" ", "abc", "abc ", "请输入用户名!", IDC_USER_NAME},
    };
    CRegInfoDlg dlg(*host);
    g_scripts.push_back([&cases](HWND d) {
        EXPECT_FALSE(Visible(d, IDC_WAY_AUTO));
        EXPECT_FALSE(Visible(d, IDC_WAY_WEB));
        EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(d, IDC_WAY_NEW));
        for (const Case& c : cases) {
            g_boxes.clear();
            Type(d, IDC_USER_NAME, c.name);
            Type(d, IDC_PASSWORD, c.password);
            Type(d, IDC_PASSWORD_CONFIRM, c.confirm);
            Press(d, IDOK);
            ASSERT_EQ(1u, g_boxes.size());
            EXPECT_EQ(c.message, g_boxes[0]);
            EXPECT_EQ(::GetDlgItem(d, c.focus), ::GetFocus()) << c.message;
        }
        // EnterDetails returns a function, which is called at once on this dialog instead of being
        // queued for the next one.
        EnterDetails(" newone ", "abc")(d);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(1, dlg.m_way);
    EXPECT_EQ("newone", dlg.m_userName);
    EXPECT_EQ("abc", dlg.m_password);

    g_boxes.clear();
    host->config.hasAutoRelation = 1;
    host->config.hasWebRelation = 1;
    CRegInfoDlg automatic(*host);
    g_scripts.push_back([](HWND d) {
        EXPECT_TRUE(Visible(d, IDC_WAY_AUTO));
        EXPECT_TRUE(Visible(d, IDC_WAY_WEB));
        // Choosing the automatic way switches the name and password fields off, and the web way
        // brings them back. The last click returns to automatic, so OK passes with empty fields.
        Click(d, IDC_WAY_AUTO);
        EXPECT_FALSE(Enabled(d, IDC_USER_NAME));
        EXPECT_FALSE(Enabled(d, IDC_PASSWORD));
        Click(d, IDC_WAY_WEB);
        EXPECT_TRUE(Enabled(d, IDC_USER_NAME));
        Click(d, IDC_WAY_AUTO);
        Press(d, IDOK);  // nothing to check for the automatic way
    });
    ASSERT_EQ(IDOK, automatic.DoModal());
    EXPECT_EQ(0, automatic.m_way);
    EXPECT_TRUE(g_boxes.empty());
}

// The login path of a trading account: verification lists the linked users, the user picks one and
// logs in with the station's password for it.
TEST_F(DialogsTest, VerifyThenChooseALinkedUser)
{
    CUserClient& client = host->client;
    client.SetHosts("127.0.0.1", station.Port(), "", 0);
    int status = 0;
    ASSERT_EQ(1, client.VerifyTradeAccount("0101", 8, "10000002", "222222", &status)) << client.GetLastErrorText();
    // The list of linked users stays readable after the connection is closed; the loop below
    // relies on that.
    client.Close();
    CSelectUserDlg dlg;
    for (int i = 0; i < client.LinkedUserCount(); ++i) dlg.m_users.push_back(client.LinkedUser(i));
    g_scripts.push_back([](HWND d) {
        EXPECT_EQ("选择你使用的登录用户", std::string(g_openedCaptions.back()));
        ASSERT_EQ(3, ::SendDlgItemMessageA(d, IDC_USER_LIST, LB_GETCOUNT, 0, 0));
        EXPECT_EQ(0, ::SendDlgItemMessageA(d, IDC_USER_LIST, LB_GETCURSEL, 0, 0));
        EXPECT_EQ(16, ::SendDlgItemMessageA(d, IDC_USER_LIST, LB_GETITEMHEIGHT, 0, 0));
        ::SendDlgItemMessageA(d, IDC_USER_LIST, LB_SETCURSEL, 1, 0);
        Press(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("teamB", dlg.m_chosen);
    // The user never types this password: the station sends back the one stored for the chosen
    // user, and the client copies it into the buffer.
    char password[20];
    ASSERT_EQ(1, client.LoginLinkedUser(dlg.m_chosen.c_str(), password, sizeof password, &status));
    EXPECT_EQ(1, status);
    EXPECT_STREQ("bravo2", password);
    client.Close();
}

TEST_F(DialogsTest, RegisterANewUser)
{
    CRegisterDlg dlg(*host);
    // OK here opens the account dialog and then the details dialog, so the two scripts that follow
    // belong to those, in that order.
    g_scripts.push_back([](HWND d) { Press(d, IDOK); });
    // This account has no user yet, so no question about replacing one comes up and the box list
    // stays empty to the end.
    g_scripts.push_back(EnterAccount(1, "10000004", "444444"));
    g_scripts.push_back([](HWND d) {
        // The parent is the registration dialog, whose status line already reports the account's
        // check while the details are being typed.
        EXPECT_EQ("校验成功.", Text(::GetParent(d), IDC_STATUS_LINE));
        EnterDetails("fresh01", "pw01")(d);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("fresh01", dlg.m_userName);
    EXPECT_EQ("pw01", dlg.m_password);
    EXPECT_EQ("fresh01", host->userName);
    EXPECT_EQ("pw01", station.UserPassword("fresh01"));
    EXPECT_EQ(std::vector<std::string>{"fresh01"}, station.LinkedUsers("10000004"));
    EXPECT_FALSE(host->client.IsConnected());
    EXPECT_TRUE(g_boxes.empty());
}

// A registered account: No shows the station's text and the details again; Yes replaces the user.
TEST_F(DialogsTest, ReRegistrationAsksFirst)
{
    CRegisterDlg dlg(*host);
    // In order: No to the replacement question, OK to the station's text, then Yes to the question
    // when it is asked again.
    g_answers = {IDNO, IDOK, IDYES};
    g_scripts.push_back([](HWND d) { Press(d, IDOK); });
    g_scripts.push_back(EnterAccount(1, "10000003", "333333"));
    g_scripts.push_back(EnterDetails("second", "pw2"));
    // After No only the details are asked for again, not the account, so the fourth script is
    // another details script.
    g_scripts.push_back([](HWND d) {
        ASSERT_EQ(2u, g_boxes.size());
        // Position 0 means that the text begins with this line; the rest of the question is not
        // compared.
        EXPECT_EQ(0u, g_boxes[0].find("该交易帐号已经注册了一个用户,\n"));
        EXPECT_EQ("该交易帐号已经注册了用户!", g_boxes[1]);
        EnterDetails("second", "pw2")(d);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(3u, g_boxes.size());
    EXPECT_EQ("second", host->userName);
    EXPECT_FALSE(station.HasUser("olduser"));
    EXPECT_EQ(std::vector<std::string>{"second"}, station.LinkedUsers("10000003"));
}

TEST_F(DialogsTest, RegistrationFailuresStayInTheDialog)
{
    CRegisterDlg dlg(*host);
    // One script makes three attempts, and the dialogs they open take the four scripts queued
    // below: account cancelled, wrong password, right password, details cancelled. Each attempt
    // starts again at the account dialog.
    g_scripts.push_back([](HWND d) {
        Press(d, IDOK);  // step 1 cancelled
        EXPECT_EQ("注册被取消.", Text(d, IDC_STATUS_LINE));
        Press(d, IDOK);  // wrong trading password
        ASSERT_TRUE(ExchangeEnded(d));
        EXPECT_EQ("交易帐号或交易密码错误!", Text(d, IDC_STATUS_LINE));
        EXPECT_TRUE(Enabled(d, IDOK));
        Press(d, IDOK);  // details cancelled
        // The account is accepted this time, so OK comes back only after the details dialog has
        // been cancelled.
        ASSERT_TRUE(ExchangeEnded(d));
        EXPECT_EQ("注册被取消.", Text(d, IDC_STATUS_LINE));
        Press(d, IDCANCEL);
    });
    g_scripts.push_back([](HWND d) { Press(d, IDCANCEL); });
    g_scripts.push_back(EnterAccount(1, "10000004", "wrong"));
    g_scripts.push_back(EnterAccount(1, "10000004", "444444"));
    g_scripts.push_back([](HWND d) { Press(d, IDCANCEL); });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ("GUEST", host->userName);
}

TEST_F(DialogsTest, ChangePasswordThenLogIn)
{
    host->userName = "demo01";
    CModifyPwdDlg dlg(*host);
    g_scripts.push_back([](HWND d) {
        EXPECT_TRUE(Visible(d, IDC_PASSWORD));
        Type(d, IDC_OLD_PASSWORD, "pass01");
        Type(d, IDC_PASSWORD, "newpw");
        Type(d, IDC_PASSWORD_CONFIRM, "newpx");
        Press(d, IDOK);
        ASSERT_EQ(1u, g_boxes.size());
        EXPECT_EQ("两次密码输入不一致!", g_boxes[0]);
        // Only the confirmation is typed again: the failed check must have left the other two
        // fields filled.
        Type(d, IDC_PASSWORD_CONFIRM, "newpw");
        Press(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    ASSERT_EQ(2u, g_boxes.size());
    EXPECT_EQ("修改密码成功,请记住新密码!", g_boxes[1]);
    CUserClient& client = host->client;
    int status = 0;
    // Logging in proves that the station took the new password, beyond what the success message
    // claims.
    ASSERT_EQ(1, client.Login("demo01", "newpw", &status));
    EXPECT_EQ(1, status);
    client.Close();
}

TEST_F(DialogsTest, DeleteUserAsksAndGuestIsRefused)
{
    // The host's user is GUEST unless a test changes it. No password is typed, and still the one
    // message is the refusal, so the user is checked before the password.
    CModifyPwdDlg guest(*host);
    guest.m_deleteMode = 1;
    g_scripts.push_back([](HWND d) { Press(d, IDOK); });
    EXPECT_EQ(IDCANCEL, guest.DoModal());
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ("GUEST用户不支持此功能!", g_boxes[0]);

    g_boxes.clear();
    host->userName = "teamC";
    // Cancel answers the first question, OK the second, and the last OK closes the success
    // message. That makes three boxes, with the question at 0 and the result at 2.
    g_answers = {IDCANCEL, IDOK, IDOK};
    CModifyPwdDlg dlg(*host);
    dlg.m_deleteMode = 1;
    g_scripts.push_back([](HWND d) {
        char caption[64];
        ::GetWindowTextA(d, caption, sizeof caption);
        EXPECT_STREQ("删除用户", caption);
        EXPECT_EQ("删除用户", Text(d, IDOK));
        EXPECT_EQ("将从后端系统中删除当前用户,请输入密码.", Text(d, IDC_STEP_LINE));
        EXPECT_FALSE(Visible(d, IDC_PASSWORD));
        EXPECT_FALSE(Visible(d, IDC_CONFIRM_LABEL));
        Type(d, IDC_OLD_PASSWORD, "charlie3");
        Press(d, IDOK);  // the question answered Cancel: still open
        EXPECT_TRUE(::IsWindowVisible(d));
        Press(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    ASSERT_EQ(3u, g_boxes.size());
    EXPECT_EQ("你确定删除当前用户'teamC'吗？", g_boxes[0]);
    EXPECT_EQ("当前用户已从后端系统中成功删除.", g_boxes[2]);
    EXPECT_FALSE(station.HasUser("teamC"));
}

// A station that does not answer: the dialog reports the client's text and stays usable.
TEST_F(DialogsTest, SilentStationGivesAnErrorNotAHang)
{
    host->userName = "demo01";
    // Replaces the host's 5000 ms, so that the test waits little more than half a second for the
    // silence to be noticed.
    host->client.SetReceiveTimeout(600);
    station.SetFault(kCodeChangePassword, userstation::Fault::Silent);
    CModifyPwdDlg dlg(*host);
    g_scripts.push_back([](HWND d) {
        Type(d, IDC_OLD_PASSWORD, "pass01");
        Type(d, IDC_PASSWORD, "x1");
        Type(d, IDC_PASSWORD_CONFIRM, "x1");
        Press(d, IDOK);
    });
    // The receive timeout ends it, long before the watchdog would have (a stuck dialog is cancelled).
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0, g_stuckDialogs);
    // The dialog ends with IDOK after this failure too, so the result says nothing about success;
    // the message and the unchanged password do.
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ("接收用户验证数据失败!", g_boxes[0]);
    EXPECT_EQ("pass01", station.UserPassword("demo01"));
}

// A message-only window of the test's thread: the probes go to it, so that they outlive the dialog
// and cover its Cancel too.
struct ProbeTarget {
    HWND hwnd = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ~ProbeTarget() { ::DestroyWindow(hwnd); }
};

// A station that answers only after 20 s, or a proxy that never answers the handshake: while the
// dialog waits it shows the step, keeps OK off and answers posted messages; Cancel ends the wait (the
// station never answers) and the dialog.
TEST_F(DialogsTest, AWaitForTheStationKeepsTheDialogAnsweringAndCancelEndsIt)
{
    enum Dialog { REGISTER, MODIFY, REMOVE };
    struct Case {
        const char* name;
        Dialog dialog;
        uint16_t delayed;   // 0: a silent proxy instead
        bool registration;  // the wait is the registration's, after the account's check
        const char* progress;
    };
    // A nonzero code makes the station hold back its answer to that request; 0 puts the silent
    // proxy in between. A late key offer stalls the account's check, while a late register request
    // lets the check pass and stalls the step after it.
    const Case cases[] = {
        {"account check, station late", REGISTER, kCodeKeyOffer, false, "正在初始化安全代理..."},
        {"account check, proxy silent", REGISTER, 0, false, "正在初始化安全代理..."},
        {"registration, station late", REGISTER, kCodeRegisterUser, true, "正在注册用户..."},
        {"password change, station late", MODIFY, kCodeChangePassword, false, "正在修改密码..."},
        {"password change, proxy silent", MODIFY, 0, false, "正在修改密码..."},
        {"user deletion, station late", REMOVE, kCodeChangePassword, false, "正在删除用户..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_boxes.clear();
        // Each case gets a fresh host, so no proxy setting or cancelled connection carries over
        // from the case before.
        host = std::make_unique<TestAccountHost>(station.Port());
        host->userName = "demo01";
        // Longer than the station's delay: only Cancel can end the wait early. Both are scaled with the
        // deadlines: Cancel's must end well before the station answers.
        host->client.SetReceiveTimeout(ScaledDeadline(60000));
        // Made in every case but started only for the silent ones; the client is pointed at it
        // there too.
        quotehost::CTestProxy proxy(quotehost::ProxyKind::Socks5);
        if (c.delayed) {
            station.SetDelay(c.delayed, ScaledDeadline(20000));
        } else {
            proxy.SetSilent(true);
            ASSERT_TRUE(proxy.Start());
            ProxySettings settings = {};
            settings.HasProxy = 1;
            settings.SockType = PROXY_SOCKS5;
            std::strcpy(settings.ProxyIP, "127.0.0.1");
            settings.ProxyPort = static_cast<uint16_t>(proxy.Port());
            host->client.SetProxy(settings);
        }
        // Behind a silent proxy nothing reaches the station, so the connection held by the proxy
        // is the sign that the wait has begun.
        auto waiting = [&] { return c.delayed ? station.Received(c.delayed) > 0 : proxy.Held() > 0; };

        // Declared before the probe, and so destroyed after it: the probe never outlives the
        // window it posts to.
        ProbeTarget target;
        std::unique_ptr<ResponsivenessProbe> probe;
        std::unique_ptr<DeadlineWatch> cancelled;
        bool reached = false, probed = false, okOff = false;
        std::string progress;
        // Captures by reference, which is sound because DoModal runs the script before these
        // locals go out of scope. The results are stored in them and checked once the dialog has
        // closed.
        g_scripts.push_back([&](HWND d) {
            if (c.dialog != REGISTER) {
                Type(d, IDC_OLD_PASSWORD, "pass01");
                Type(d, IDC_PASSWORD, "slow01");
                Type(d, IDC_PASSWORD_CONFIRM, "slow01");
            }
            Press(d, IDOK);
            reached = PumpUntil(waiting);
            // From here on the dialog waits on the station (or the proxy, or the hosts).
            probe = std::make_unique<ResponsivenessProbe>(target.hwnd);
            // Asking for 20 answers keeps the later check for late probes from passing merely
            // because none were sent.
            probed = PumpUntil([&] { return probe->Answered() >= 20; });
            // The status line and the button have to be read now, since Cancel will destroy them
            // with the dialog.
            progress = Text(d, IDC_STATUS_LINE);
            okOff = !Enabled(d, IDOK);
            // Cancel ends the wait and the dialog well before the station, the proxy or the hosts
            // would have ended it.
            probe->Stop();
            // The watch starts before Cancel is posted and is read after DoModal returns, so it
            // covers the whole way out. Posting lets the script return first, and Cancel then
            // arrives through the message loop like a user's.
            cancelled = std::make_unique<DeadlineWatch>(5000);
            ::PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
        });
        if (c.dialog == REGISTER) g_scripts.push_back(EnterAccount(1, "10000004", "444444"));
        // Only the registration's wait gets as far as the details dialog. Queued for the other
        // cases, this script would be left over and fail TearDown.
        if (c.registration) g_scripts.push_back(EnterDetails("slow01", "pw01"));
        INT_PTR result;
        if (c.dialog == REGISTER) {
            CRegisterDlg dlg(*host);
            result = dlg.DoModal();
        } else {
            CModifyPwdDlg dlg(*host);
            // Deletion uses the same dialog and waits on the same request code as the password
            // change; the mode alone tells them apart.
            dlg.m_deleteMode = c.dialog == REMOVE ? 1 : 0;
            result = dlg.DoModal();
        }
        // Both are created inside the script; if it never got that far, the lines below would
        // dereference null.
        ASSERT_TRUE(probe);
        ASSERT_TRUE(cancelled);
        EXPECT_TRUE(cancelled->Met()) << "Cancel did not end the wait";
        EXPECT_EQ(IDCANCEL, result);
        EXPECT_TRUE(reached);
        EXPECT_TRUE(probed);
        EXPECT_EQ(0, probe->Late()) << "of " << probe->Answered() << " probes:" << probe->LateProbes();
        EXPECT_EQ(c.progress, progress);
        EXPECT_TRUE(okOff);
        if (c.delayed) {
            EXPECT_EQ(0, station.Answered(c.delayed)) << "Cancel did not wait for the answer";
            // The station serves all the cases, so the delay must be lifted: the first case's late
            // key offer would otherwise stop the third before it reached its registration request.
            station.SetDelay(c.delayed, 0);
        }
        EXPECT_FALSE(host->client.IsConnected());
        // The one box allowed for a deletion is its confirmation question, which gets OK because
        // the answer queue is empty.
        EXPECT_TRUE(g_boxes.size() == (c.dialog == REMOVE ? 1u : 0u)) << "no message after Cancel";
        EXPECT_EQ("pass01", station.UserPassword("demo01"));
        EXPECT_TRUE(station.LinkedUsers("10000004").empty());
    }
}

}  // namespace
