// The account dialogs of the user-management station: the trading-account check (CTradeVerifyDlg),
// the registration details (CRegInfoDlg), the choice among an account's linked users (CSelectUserDlg),
// the registration that runs the first two against the station (CRegisterDlg) and the password change
// or deletion of the current user (CModifyPwdDlg). The caller sets the public fields, runs DoModal and
// reads the results after IDOK. Exchanges with the station run as socket work (net/socket_work.h):
// the dialog shows the step in its status line, keeps its OK button off and stays responsive meanwhile;
// Cancel stops the exchange and closes the dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "net/connect_cfg.h"
#include "net/socket_work.h"

class CUserClient;

// The trading account remembered in the user settings.
struct RememberedAccount {
    int remember = 0;
    int typeIndex = 0;
    std::string account;  // at most 19 characters
};

// What the account dialogs need of the application.
class IAccountHost {
public:
    virtual ~IAccountHost() = default;
    // The station client, set up with the current proxy.
    virtual CUserClient& UserClient() = 0;
    // [USERHOST] and the [UserHost] switches (MiscJyStyle, HasAutoRelation, HasWebRelation).
    virtual const ConnectConfig& Config() = 0;
    virtual const BranchTable& Branches() = 0;
    // Keeps the chosen branch as the primary one ("userhost.cfg" [YYBInfo] PrimaryYYB).
    virtual void SavePrimaryBranch(int index) = 0;
    virtual RememberedAccount& Remembered() = 0;
    // Writes the remembered account back to the user settings.
    virtual void SaveRemembered() = 0;
    virtual std::string CurrentUserName() = 0;
    // The registered user becomes the current user.
    virtual void SetCurrentUser(const std::string& name, const std::string& password) = 0;
};

// Account types in list order, with the codes sent to the station.
struct AccountTypeEntry {
    const char* caption;
    int code;
};
extern const AccountTypeEntry kAccountTypes[5];
const int kFundsAccountIndex = 4;

// UM_ACCOUNT_WORK_DONE: posted by an account dialog's exchange with the station when it ends:
//   wParam = the exchange's result, lParam = its ticket.
constexpr UINT UM_ACCOUNT_WORK_DONE = WM_USER + 3042;

// The shared look: the step line in its colour at the top, the status line in blue. The shared
// running of one station exchange at a time.
class CAccountDialog : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CAccountDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
    ~CAccountDialog() override;

    // Stops an exchange in progress (its result never comes) and closes the dialog.
    void OnCancel() override;

protected:
    using Exchange = std::function<WPARAM()>;
    using AfterExchange = std::function<void(WPARAM result)>;
    // Runs the exchange on the client off the dialog's thread with the client's stop event lent to it;
    // meanwhile the status line shows progress and OK is off. then runs on the dialog's thread with the
    // exchange's result, OK on again.
    void StartExchange(CUserClient& client, const char* progress, Exchange exchange, AfterExchange then);
    bool Exchanging() const { return m_work.Running(); }
    // Ends an exchange in progress without its result; the derived dialogs' destructors call it
    // first, since the exchange writes into their members.
    void StopExchange();
    // The status line (the dialogs that have one).
    void Status(const char* text);

    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);
    std::string ItemText(int id) const;
    // The text with spaces and tabs trimmed from both ends, written back to the control.
    std::string TrimItem(int id);
    void Message(const char* text, unsigned flags);
    void FocusItem(int id);

private:
    LRESULT OnWorkDone(WPARAM result, LPARAM ticket);
    CSocketWork m_work;
    CUserClient* m_exchangeClient = nullptr;
    AfterExchange m_then;
};

class CTradeVerifyDlg : public CAccountDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CTradeVerifyDlg(IAccountHost& host, CWnd* parent = nullptr);
    ~CTradeVerifyDlg() override;

    int m_loginMode = 0;  // set by the login dialog; 0 for registration
    std::string m_branchId;
    int m_accountType = 8;
    std::string m_account;
    std::string m_tradePassword;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnTypeChange();
    void UpdateAccountLabel();
    IAccountHost& m_host;
};

class CRegInfoDlg : public CAccountDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CRegInfoDlg(IAccountHost& host, CWnd* parent = nullptr);
    ~CRegInfoDlg() override;

    int m_way = 1;  // 0 automatic, 1 new user name, 2 linked to a web user
    std::string m_userName;
    std::string m_password;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnWayChange();
    int CheckedWay() const;
    IAccountHost& m_host;
};

class CSelectUserDlg : public CAccountDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CSelectUserDlg(CWnd* parent = nullptr);

    std::vector<std::string> m_users;  // filled by the caller, at most 5 are shown
    std::string m_chosen;

    BOOL OnInitDialog() override;
    void OnOK() override;
};

// Registration runs in steps, each started when the one before has ended: the trading account
// (CTradeVerifyDlg), its check at the station, the details (CRegInfoDlg) and the registration, asked
// again while the station refuses.
class CRegisterDlg : public CAccountDialog {
public:
    CRegisterDlg(IAccountHost& host, CWnd* parent = nullptr);
    ~CRegisterDlg() override;

    std::string m_userName;
    std::string m_password;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void AccountChecked(WPARAM answered);
    void AskDetails();
    void SendRegistration(int reRegister);
    void Registered(WPARAM answered, int reRegister);
    void Finish(bool registered);
    IAccountHost& m_host;
    // What the steps pass on: the checked account and the details asked last.
    std::string m_branchId;
    std::string m_accountText;
    std::string m_account;
    int m_way = 1;
    std::string m_detailsName;
    std::string m_detailsPassword;
    int m_status = 0;  // the station's status of the last exchange
    std::string m_registeredName;
};

class CModifyPwdDlg : public CAccountDialog {
public:
    CModifyPwdDlg(IAccountHost& host, CWnd* parent = nullptr);
    ~CModifyPwdDlg() override;

    int m_deleteMode = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void Changed(WPARAM answered);
    IAccountHost& m_host;
    int m_status = 0;
};
