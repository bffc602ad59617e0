/*
 * Runs the modal dialogs through which a user proves a trading account, registers, picks a linked
 * user name, and changes or deletes a login. A dialog that talks to the station hands
 * StartExchange two functions: the first runs off the dialog's thread and leaves its answer in
 * members, and the second is called by OnWorkDone once the end message has come back through the
 * message loop. Registration chains several such rounds, with nested dialogs opened between them,
 * while the password dialog needs one. Passwords are copied from step to step as strings, and a
 * copy is wiped when its step is done with it.
 */
#include "ui/account_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/message_box.h"
#include "base/text_helpers.h"
#include "libs/Secure/secure.h"
#include "net/user_client.h"
#include "res/account_dialogs_res.h"

const AccountTypeEntry kAccountTypes[5] = {
    {"深圳Ａ股", 0}, {"上海Ａ股", 1}, {"深圳Ｂ股", 2}, {"上海Ｂ股", 3}, {"资金帐号", 8},
};

namespace {

// A COLORREF holds red in its lowest byte, so 200 is a dark red with no green or blue.
const COLORREF kStepLineColor = 200;
const COLORREF kStatusLineColor = RGB(0, 0, 255);

// Overwrites the characters before clearing, because clear() alone leaves them in the string's
// buffer. An empty string is skipped, as it has nothing to overwrite. Copies made elsewhere are
// untouched, so each holder of a password has to wipe its own.
void WipeString(std::string& s)
{
    if (!s.empty()) SecureWipe(&s[0], static_cast<unsigned>(s.size()));
    s.clear();
}

// The limit applies to what the user types or pastes; text put in by SetDlgItemText is not cut by
// it, so code that fills a field shortens the text itself.
void LimitText(HWND dialog, int id, int chars)
{
    ::SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0);
}

}  // namespace

// ---- CAccountDialog ----

FW_BEGIN_MESSAGE_MAP(CAccountDialog, CDialog)
    FW_ON_WM_CTLCOLOR()
    FW_ON_MESSAGE(UM_ACCOUNT_WORK_DONE, OnWorkDone)
FW_END_MESSAGE_MAP()

CAccountDialog::~CAccountDialog() { m_work.Stop(); }

// Starts one exchange and returns at once; the rest of the caller's work belongs in then. Whatever
// exchange captures by reference, this included, must outlive the run, and members it writes
// should not be read before then is called.
void CAccountDialog::StartExchange(CUserClient& client, const char* progress, Exchange exchange, AfterExchange then)
{
    // A run still in progress is stopped first, so that two exchanges do not use the client and
    // the result members together.
    m_work.Stop();
    m_exchangeClient = &client;
    m_then = std::move(then);
    Status(progress);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    // The worker captures this pointer, not the reference parameter, so the client object has to
    // stay alive until the work ends or is stopped.
    CUserClient* station = &client;
    const LPARAM ticket =
        m_work.Start(m_hWnd, UM_ACCOUNT_WORK_DONE, [station, exchange = std::move(exchange)](HANDLE stop) {
            // Lives for the whole of exchange(), so the stop event is lent to the client for just
            // as long as the exchange runs.
            StopEventScope<CUserClient> watch(*station, stop);
            return exchange();
        });
    // Without a thread the exchange fails as a network failure would.
    if (!ticket) PostMessage(UM_ACCOUNT_WORK_DONE, 0, 0);
}

// Receives the end of an exchange on the dialog's thread and passes the result to the stored
// continuation. Both checks come before anything is changed, so a message that is turned away
// leaves OK and m_then as they were.
LRESULT CAccountDialog::OnWorkDone(WPARAM result, LPARAM ticket)
{
    if (ticket != 0 && !m_work.Finish(ticket)) return 0;
    // Ticket 0 is the message StartExchange posts when no thread could be started. It counts only
    // while that failed start is still the latest one: a newer run, or a continuation already
    // cleared, makes it stale.
    if (ticket == 0 && (m_work.Running() || !m_then)) return 0;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);
    // Moved to a local before the call because the continuation may start the next exchange, as
    // Registered does through SendRegistration. That assigns m_then, which would otherwise destroy
    // the function while it is running.
    AfterExchange then = std::move(m_then);
    m_then = nullptr;
    then(result);
    return 0;
}

// Does nothing when no exchange runs. Otherwise the work is stopped before the continuation is
// dropped and the client closed, so the connection is not closed under a working exchange.
void CAccountDialog::StopExchange()
{
    if (!m_work.Running()) return;
    m_work.Stop();
    m_then = nullptr;
    if (m_exchangeClient) m_exchangeClient->Close();
}

// The exchange is ended before the base class closes the dialog, so its worker does not go on
// writing into a dialog that is going away.
void CAccountDialog::OnCancel()
{
    StopExchange();
    CDialog::OnCancel();
}

void CAccountDialog::Status(const char* text)
{
    // UpdateWindow paints the line immediately instead of waiting for the message queue to run
    // empty, so the text shows even if a modal box or more work follows.
    SetDlgItemText(IDC_STATUS_LINE, text);
    ::UpdateWindow(::GetDlgItem(m_hWnd, IDC_STATUS_LINE));
}

// Colours the two text lines and leaves other controls alone. The transparent mode keeps the text
// from painting its own background over the returned brush; that brush belongs to the system and
// must not be deleted.
HBRUSH CAccountDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT type)
{
    if (type != CTLCOLOR_STATIC || !wnd) return nullptr;
    const int id = wnd->GetDlgCtrlID();
    if (id != IDC_STEP_LINE && id != IDC_STATUS_LINE) return nullptr;
    dc->SetTextColor(id == IDC_STEP_LINE ? kStepLineColor : kStatusLineColor);
    dc->SetBkMode(TRANSPARENT);
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

// Reads at most 255 characters plus the terminator. The stack buffer is wiped after the copy
// because this also reads password fields.
std::string CAccountDialog::ItemText(int id) const
{
    char text[256];
    const UINT n = ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    std::string s(text, std::min<size_t>(n, sizeof text - 1));
    SecureWipe(text, sizeof text);
    return s;
}

// Wipes the untrimmed copy, so the returned string is the one left for the caller to wipe if it
// holds a password. The control keeps the text as it was typed.
std::string CAccountDialog::TrimItem(int id)
{
    std::string s = ItemText(id);
    std::string trimmed = TrimmedText(s, kBlanksAndTabs);
    WipeString(s);
    return trimmed;
}

void CAccountDialog::Message(const char* text, unsigned flags) { ShowMessageBox(m_hWnd, text, flags); }

void CAccountDialog::FocusItem(int id) { GotoDlgCtrl(GetDlgItem(id)); }

// ---- CTradeVerifyDlg ----

FW_BEGIN_MESSAGE_MAP(CTradeVerifyDlg, CAccountDialog)
    FW_ON_CBN_SELCHANGE(IDC_ACCOUNT_TYPE, OnTypeChange)
FW_END_MESSAGE_MAP()

CTradeVerifyDlg::CTradeVerifyDlg(IAccountHost& host, CWnd* parent)
    : CAccountDialog(IDD_TRADE_VERIFY, parent), m_host(host)
{}

CTradeVerifyDlg::~CTradeVerifyDlg() { WipeString(m_tradePassword); }

// Fills the lists in table order, since OnOK uses the selected positions as indexes into the same
// tables. The account type must be selected before UpdateAccountLabel, which reads it back from
// the combo box.
BOOL CTradeVerifyDlg::OnInitDialog()
{
    CAccountDialog::OnInitDialog();
    LimitText(m_hWnd, IDC_ACCOUNT, 18);
    LimitText(m_hWnd, IDC_PASSWORD, 18);
    if (m_loginMode) SetDlgItemText(IDC_STEP_LINE, "请输入交易帐号信息:");

    const RememberedAccount& remembered = m_host.Remembered();
    CheckDlgButton(IDC_REMEMBER_ACCOUNT, remembered.remember ? BST_CHECKED : BST_UNCHECKED);

    const BranchTable& branches = m_host.Branches();
    for (const BranchEntry& b : branches.entries)
        SendDlgItemMessage(IDC_BRANCH_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(b.name.c_str()));
    // An out-of-range primary branch leaves the list without a selection made here, and OnOK does
    // nothing until a branch is chosen.
    if (branches.primary >= 0 && branches.primary < static_cast<int>(branches.entries.size()))
        SendDlgItemMessage(IDC_BRANCH_LIST, CB_SETCURSEL, static_cast<WPARAM>(branches.primary));

    for (const AccountTypeEntry& t : kAccountTypes)
        SendDlgItemMessage(IDC_ACCOUNT_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.caption));
    if (m_loginMode || m_host.Config().miscJyStyle) {
        // A remembered index outside 0 to 4 falls back to the funds account: 7 becomes 4, while 1
        // stays 1.
        const int index = remembered.typeIndex >= 0 && remembered.typeIndex <= kFundsAccountIndex ? remembered.typeIndex
                                                                                                  : kFundsAccountIndex;
        SendDlgItemMessage(IDC_ACCOUNT_TYPE, CB_SETCURSEL, static_cast<WPARAM>(index));
    } else {
        // Registration without the miscJyStyle switch takes funds accounts only, so the type is
        // fixed and its list turned off.
        SendDlgItemMessage(IDC_ACCOUNT_TYPE, CB_SETCURSEL, kFundsAccountIndex);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ACCOUNT_TYPE), FALSE);
    }
    UpdateAccountLabel();

    if (remembered.remember) {
        SetDlgItemText(IDC_ACCOUNT, remembered.account.substr(0, kAccountTextChars).c_str());
        FocusItem(IDC_PASSWORD);
    } else {
        FocusItem(IDC_ACCOUNT);
    }
    // FALSE tells Windows that the focus has been set here; TRUE would move it to the first
    // control.
    return FALSE;
}

void CTradeVerifyDlg::OnTypeChange() { UpdateAccountLabel(); }

// Index 1 gives the caption of the second type followed by the shareholder code wording. Index 4,
// or no selection (-1), keeps the funds account label.
void CTradeVerifyDlg::UpdateAccountLabel()
{
    const int index = static_cast<int>(SendDlgItemMessage(IDC_ACCOUNT_TYPE, CB_GETCURSEL));
    std::string label = "资金帐号:";
    if (index >= 0 && index < kFundsAccountIndex) label = std::string(kAccountTypes[index].caption) + "股东代码:";
    SetDlgItemText(IDC_ACCOUNT_LABEL, label.c_str());
}

// Reads the fields into the public members and closes with IDOK when both texts are filled in. On
// an early return the dialog stays open, though members read so far already hold the new input.
void CTradeVerifyDlg::OnOK()
{
    const int branch = static_cast<int>(SendDlgItemMessage(IDC_BRANCH_LIST, CB_GETCURSEL));
    const BranchTable& branches = m_host.Branches();
    if (branch < 0 || branch >= static_cast<int>(branches.entries.size())) return;
    // Stored before the texts are checked, so the chosen branch is kept even if the account or
    // password then turns out empty.
    m_host.SavePrimaryBranch(branch);
    m_branchId = branches.entries[static_cast<size_t>(branch)].id;

    m_account = TrimItem(IDC_ACCOUNT);
    // The password of an earlier attempt is overwritten before the new one is assigned, since
    // assignment need not clear the old buffer.
    WipeString(m_tradePassword);
    m_tradePassword = TrimItem(IDC_PASSWORD);
    if (m_account.empty()) {
        Message("请输入资金帐号!", MBX_INFORMATION);
        FocusItem(IDC_ACCOUNT);
        return;
    }
    if (m_tradePassword.empty()) {
        Message("请输入交易密码!", MBX_INFORMATION);
        FocusItem(IDC_PASSWORD);
        return;
    }
    int index = static_cast<int>(SendDlgItemMessage(IDC_ACCOUNT_TYPE, CB_GETCURSEL));
    if (index < 0 || index > kFundsAccountIndex) index = kFundsAccountIndex;
    m_accountType = kAccountTypes[index].code;

    RememberedAccount& remembered = m_host.Remembered();
    remembered.typeIndex = index;
    remembered.remember = IsDlgButtonChecked(IDC_REMEMBER_ACCOUNT) == BST_CHECKED ? 1 : 0;
    // With the box unticked the old account text stays in the settings, but the flag 0 keeps
    // OnInitDialog from showing it.
    if (remembered.remember) remembered.account = m_account.substr(0, kAccountTextChars);
    m_host.SaveRemembered();
    EndDialog(IDOK);
}

// ---- CRegInfoDlg ----

FW_BEGIN_MESSAGE_MAP(CRegInfoDlg, CAccountDialog)
    FW_ON_BN_CLICKED(IDC_WAY_AUTO, OnWayChange)
    FW_ON_BN_CLICKED(IDC_WAY_NEW, OnWayChange)
    FW_ON_BN_CLICKED(IDC_WAY_WEB, OnWayChange)
FW_END_MESSAGE_MAP()

CRegInfoDlg::CRegInfoDlg(IAccountHost& host, CWnd* parent) : CAccountDialog(IDD_REG_INFO, parent), m_host(host) {}

CRegInfoDlg::~CRegInfoDlg() { WipeString(m_password); }

// The radio buttons are addressed as IDC_WAY_AUTO + way, so the three ids must stay consecutive in
// the order automatic, new, web. Way 1 therefore checks IDC_WAY_NEW.
BOOL CRegInfoDlg::OnInitDialog()
{
    CAccountDialog::OnInitDialog();
    LimitText(m_hWnd, IDC_USER_NAME, 18);
    LimitText(m_hWnd, IDC_PASSWORD, 19);
    LimitText(m_hWnd, IDC_PASSWORD_CONFIRM, 19);
    const ConnectConfig& config = m_host.Config();
    ShowItem(m_hWnd, IDC_WAY_AUTO, config.hasAutoRelation != 0);
    ShowItem(m_hWnd, IDC_WAY_WEB, config.hasWebRelation != 0);
    if (m_way < 0 || m_way > 2) m_way = 1;
    CheckRadioButton(IDC_WAY_AUTO, IDC_WAY_WEB, IDC_WAY_AUTO + m_way);
    // Setting a radio button from code sends no click notification, so the fields are switched on
    // or off by hand here.
    OnWayChange();
    return TRUE;
}

int CRegInfoDlg::CheckedWay() const
{
    for (int way = 0; way < 3; ++way)
        if (IsDlgButtonChecked(IDC_WAY_AUTO + way) == BST_CHECKED) return way;
    return 1;
}

void CRegInfoDlg::OnWayChange()
{
    const BOOL enable = CheckedWay() != 0;
    for (int id : {IDC_USER_NAME, IDC_PASSWORD, IDC_PASSWORD_CONFIRM}) ::EnableWindow(::GetDlgItem(m_hWnd, id), enable);
}

// The automatic way closes at once without reading the fields, so m_userName and m_password keep
// what they held. The other ways need a name and two equal passwords.
void CRegInfoDlg::OnOK()
{
    m_way = CheckedWay();
    if (m_way == 0) {
        EndDialog(IDOK);
        return;
    }
    std::string name = TrimItem(IDC_USER_NAME);
    std::string password = TrimItem(IDC_PASSWORD);
    std::string confirm = TrimItem(IDC_PASSWORD_CONFIRM);
    const char* problem = nullptr;
    int focus = IDC_PASSWORD;
    // The first failing test decides the message, with the password before the name. For "ab" and
    // "abc" with no name, the mismatch is reported and the focus goes to the password.
    if (password.empty()) {
        problem = "请输入密码!";
    } else if (password != confirm) {
        problem = "两次密码输入不一致!";
    } else if (name.empty()) {
        problem = "请输入用户名!";
        focus = IDC_USER_NAME;
    }
    WipeString(confirm);
    if (problem) {
        WipeString(password);
        Message(problem, MBX_INFORMATION);
        FocusItem(focus);
        return;
    }
    m_userName = name;
    WipeString(m_password);
    m_password = password;
    WipeString(password);
    EndDialog(IDOK);
}

// ---- CSelectUserDlg ----

FW_BEGIN_MESSAGE_MAP(CSelectUserDlg, CAccountDialog)
FW_END_MESSAGE_MAP()

CSelectUserDlg::CSelectUserDlg(CWnd* parent) : CAccountDialog(IDD_SELECT_USER, parent) {}

// Shows the first users up to the limit in the caller's order, so a list position is also an index
// into m_users.
BOOL CSelectUserDlg::OnInitDialog()
{
    CAccountDialog::OnInitDialog();
    const size_t count = std::min<size_t>(m_users.size(), kMaxLinkedUsers);
    for (size_t i = 0; i < count; ++i) {
        const std::string name = m_users[i].substr(0, kLinkedUserChars);
        SendDlgItemMessage(IDC_USER_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    SendDlgItemMessage(IDC_USER_LIST, LB_SETITEMHEIGHT, 0, MAKELPARAM(16, 0));
    // Selecting row 0 of an empty list fails. OnOK then gets -1 and returns, which leaves Cancel
    // as the way out.
    SendDlgItemMessage(IDC_USER_LIST, LB_SETCURSEL, 0);
    return TRUE;
}

void CSelectUserDlg::OnOK()
{
    const int index = static_cast<int>(SendDlgItemMessage(IDC_USER_LIST, LB_GETCURSEL));
    if (index < 0 || index >= static_cast<int>(std::min<size_t>(m_users.size(), kMaxLinkedUsers))) return;
    // Cut to the same length as the row shown, so the result matches what the user saw.
    m_chosen = m_users[static_cast<size_t>(index)].substr(0, kLinkedUserChars);
    EndDialog(IDOK);
}

// ---- CRegisterDlg ----

CRegisterDlg::CRegisterDlg(IAccountHost& host, CWnd* parent) : CAccountDialog(IDD_REGISTER, parent), m_host(host) {}

// The worker writes m_status and m_registeredName and reads other members, so it has to end before
// they are destroyed; the base destructor would stop it too late.
CRegisterDlg::~CRegisterDlg()
{
    StopExchange();
    WipeString(m_password);
    WipeString(m_detailsPassword);
}

BOOL CRegisterDlg::OnInitDialog()
{
    CAccountDialog::OnInitDialog();
    return TRUE;
}

// First step: asks for the trading account, then has the station check it. The branch, account and
// result members are used by the worker directly and stay unchanged until AccountChecked runs.
void CRegisterDlg::OnOK()
{
    if (Exchanging()) return;
    HWND button = ::GetDlgItem(m_hWnd, IDOK);
    ::EnableWindow(button, FALSE);
    const ConnectConfig& config = m_host.Config();
    CUserClient& client = m_host.UserClient();
    client.SetHosts(config.userHostAddress.c_str(), config.userHostPort, config.userHostBackupAddress.c_str(),
                    config.userHostBackupPort);
    CTradeVerifyDlg verify(m_host, this);
    // Mode 0 keeps the registration wording and lets the configuration decide whether the account
    // type can be changed.
    verify.m_loginMode = 0;
    if (verify.DoModal() != IDOK) {
        Status("注册被取消.");
        Finish(false);
        return;
    }
    m_branchId = verify.m_branchId;
    m_account = verify.m_account;
    // Cleared before the start, so an exchange that brings no answer cannot leave the result of an
    // earlier one to be read.
    m_status = 0;
    m_registeredName.clear();
    StartExchange(
        client, "正在初始化安全代理...",
        [this, &client, type = verify.m_accountType, password = verify.m_tradePassword]() mutable {
            const int ok = client.CheckRegistrationAccount(m_branchId.c_str(), type, m_account.c_str(),
                                                           password.c_str(), &m_status, &m_registeredName);
            WipeString(password);
            return static_cast<WPARAM>(ok);
        },
        [this](WPARAM answered) { AccountChecked(answered); });
    // The worker owns a separate copy of the password, which it wipes after the call; this one is
    // no longer needed once the work has been started.
    WipeString(verify.m_tradePassword);
}

// Goes on only if the exchange returned 1 and the station's status is 1. Otherwise the client's
// error text is shown and OK comes back for another attempt.
void CRegisterDlg::AccountChecked(WPARAM answered)
{
    if (answered != 1 || m_status != 1) {
        Status(m_host.UserClient().GetLastErrorText().c_str());
        Finish(false);
        return;
    }
    Status("校验成功.");
    // A name returned by the check takes the place of the typed account in the registration;
    // without one the typed account is sent.
    m_accountText = m_registeredName.empty() ? m_account : m_registeredName;
    AskDetails();
}

// Opens a new details dialog each time, so after a refusal the user starts from empty fields. New
// details are sent with reRegister 0, even if the previous attempt had 1.
void CRegisterDlg::AskDetails()
{
    CRegInfoDlg info(m_host, this);
    if (info.DoModal() != IDOK) {
        Status("注册被取消.");
        Finish(false);
        return;
    }
    m_way = info.m_way;
    m_detailsName = info.m_userName;
    WipeString(m_detailsPassword);
    m_detailsPassword = info.m_password;
    SendRegistration(0);
}

// Returns as soon as the work has started, so repeated refusals do not nest calls. The details
// members are not copied and must stay unchanged until Registered runs.
void CRegisterDlg::SendRegistration(int reRegister)
{
    CUserClient& client = m_host.UserClient();
    m_status = 0;
    StartExchange(
        client, "正在注册用户...",
        [this, &client, reRegister] {
            return static_cast<WPARAM>(client.RegisterUser(m_way, m_branchId.c_str(), m_accountText.c_str(),
                                                           m_detailsName.c_str(), m_detailsPassword.c_str(), reRegister,
                                                           &m_status));
        },
        [this, reRegister](WPARAM answered) { Registered(answered, reRegister); });
}

// Status -4 on a first attempt asks whether to replace the existing user, with No as the default
// button. Yes repeats the same details with reRegister 1; a second -4 skips the question and is
// handled as an error, as is the answer No.
void CRegisterDlg::Registered(WPARAM answered, int reRegister)
{
    if (answered == 1 && m_status == -4 && !reRegister &&
        ShowMessageBox(m_hWnd,
                       "该交易帐号已经注册了一个用户,\n若注册新用户名,您已注册的用户将不能登录该系统.\n是否重新注册?",
                       MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2) == IDYES) {
        SendRegistration(1);
        return;
    }
    if (answered == 1 && m_status == 1) {
        Status("注册用户成功.你现在可以连接主站了.");
        m_userName = m_detailsName;
        WipeString(m_password);
        m_password = m_detailsPassword;
        WipeString(m_detailsPassword);
        m_host.SetCurrentUser(m_userName, m_password);
        Finish(true);
        return;
    }
    // Other outcomes show the error and ask for the details again. The user leaves this cycle by
    // cancelling the details dialog or the registration itself.
    const std::string error = m_host.UserClient().GetLastErrorText();
    Status(error.c_str());
    Message(error.c_str(), MBX_STOP);
    AskDetails();
}

// Common end of success and of the failures that stop the sequence. OK is turned on here too
// because OnOK disables it before the account dialog, and cancelling that dialog starts no
// exchange that would restore it.
void CRegisterDlg::Finish(bool registered)
{
    WipeString(m_detailsPassword);
    m_host.UserClient().Close();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);
    if (registered) EndDialog(IDOK);
}

// ---- CModifyPwdDlg ----

CModifyPwdDlg::CModifyPwdDlg(IAccountHost& host, CWnd* parent)
    : CAccountDialog(IDD_MODIFY_PASSWORD, parent), m_host(host)
{}

CModifyPwdDlg::~CModifyPwdDlg() { StopExchange(); }

// Delete mode reuses the same template: the new password fields are hidden and the texts changed,
// leaving the old password as the one input.
BOOL CModifyPwdDlg::OnInitDialog()
{
    CAccountDialog::OnInitDialog();
    for (int id : {IDC_OLD_PASSWORD, IDC_PASSWORD, IDC_PASSWORD_CONFIRM}) LimitText(m_hWnd, id, 19);
    if (m_deleteMode) {
        SetDlgItemText(IDC_STEP_LINE, "将从后端系统中删除当前用户,请输入密码.");
        for (int id : {IDC_PASSWORD, IDC_PASSWORD_CONFIRM, IDC_NEW_PASSWORD_LABEL, IDC_CONFIRM_LABEL})
            ShowItem(m_hWnd, id, false);
        SetDlgItemText(IDOK, "删除用户");
        SetWindowText("删除用户");
    }
    return TRUE;
}

// Checks the user and the input, then sends a change or a deletion in one exchange. The texts are
// captured by value, so the worker does not depend on this function's locals.
void CModifyPwdDlg::OnOK()
{
    if (Exchanging()) return;
    const std::string user = m_host.CurrentUserName();
    if (user == "GUEST") {
        Message("GUEST用户不支持此功能!", MBX_INFORMATION);
        EndDialog(IDCANCEL);
        return;
    }
    if (m_deleteMode) {
        char question[160];
        // snprintf limits the question to 159 characters and a terminator, so a long user name
        // shortens the text instead of overrunning the buffer.
        std::snprintf(question, sizeof question, "你确定删除当前用户'%s'吗？", user.c_str());
        if (ShowMessageBox(m_hWnd, question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    }
    std::string oldPassword = TrimItem(IDC_OLD_PASSWORD);
    std::string newPassword = TrimItem(IDC_PASSWORD);
    std::string confirm = TrimItem(IDC_PASSWORD_CONFIRM);
    if (!m_deleteMode && (newPassword.empty() || newPassword != confirm)) {
        Message(newPassword.empty() ? "请输入密码!" : "两次密码输入不一致!", MBX_INFORMATION);
        WipeString(oldPassword);
        WipeString(newPassword);
        WipeString(confirm);
        FocusItem(IDC_PASSWORD);
        return;
    }
    WipeString(confirm);
    // The hidden field plays no part in a deletion, so the station call gets an empty new
    // password.
    if (m_deleteMode) WipeString(newPassword);

    const ConnectConfig& config = m_host.Config();
    CUserClient& client = m_host.UserClient();
    client.SetHosts(config.userHostAddress.c_str(), config.userHostPort, config.userHostBackupAddress.c_str(),
                    config.userHostBackupPort);
    m_status = 0;
    StartExchange(
        client, m_deleteMode ? "正在删除用户..." : "正在修改密码...",
        [this, &client, deleteUser = m_deleteMode, user, oldPassword, newPassword]() mutable {
            const int ok =
                client.ChangePassword(deleteUser, user.c_str(), oldPassword.c_str(), newPassword.c_str(), &m_status);
            WipeString(oldPassword);
            WipeString(newPassword);
            return static_cast<WPARAM>(ok);
        },
        [this](WPARAM answered) { Changed(answered); });
    WipeString(oldPassword);
    WipeString(newPassword);
}

// The error text is taken before the client is closed. The dialog ends with IDOK on failure as
// well, so for the caller that value means the exchange has finished, not that it succeeded.
void CModifyPwdDlg::Changed(WPARAM answered)
{
    CUserClient& client = m_host.UserClient();
    std::string text;
    if (answered == 1 && m_status == 1)
        text = m_deleteMode ? "当前用户已从后端系统中成功删除." : "修改密码成功,请记住新密码!";
    else
        text = client.GetLastErrorText();
    Status("");
    Message(text.c_str(), MBX_INFORMATION);
    client.Close();
    EndDialog(IDOK);
}
