// The modal login dialog: the quote host, the login mode and the user; the user's verification at the
// user-management station; the connect with its time-outs and host rotation; the login-time download
// (net/login_download.h) with its progress; running offline; the communication settings, the
// registration and the host speed test.
//
// The fastest-host search and the exchanges with the user station run as socket work
// (net/socket_work.h) while the dialog shows the step in its status line; Cancel stops them.
//
// The application runs it at start-up (IDOK: logged in, or offline chosen; IDCANCEL: end the program)
// and the main frame runs it again to reconnect (m_startup = 0). While it runs it is the answer window
// of both host connections and their login dialog (LoginServices::links).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "net/host_table.h"
#include "net/login_download.h"
#include "net/socket_work.h"
#include "ui/buttons.h"
#include "ui/tip_link_progress.h"

class CHostCodec;
class CHostLinks;
class CUserClient;
class IAccountHost;
class CIniDocument;
struct UserIniSettings;

// Messages of the dialog.
// UM_LOGIN_CONNECT: sent to itself by OnOK; runs the connect (0, 0).
// UM_LINK_REGISTER, UM_LINK_SPEEDTEST: posted by the two hyperlinks (0, 0).
// UM_LOGIN_AFTER_ANSWER: posted by the download while an answer is handled, for what must wait until
//   the receive thread is released (wParam: 1 stop the login, 2 cancel, 3 drop the extended link).
constexpr UINT UM_LOGIN_CONNECT = WM_USER + 3023;
constexpr UINT UM_LINK_REGISTER = WM_USER + 5443;
constexpr UINT UM_LINK_SPEEDTEST = WM_USER + 5444;
constexpr UINT UM_LOGIN_AFTER_ANSWER = WM_USER + 3033;
// UM_LOGIN_WORK_DONE: posted by the dialog's socket work (the fastest-host search, the exchanges with
//   the user station) when it ends: wParam = the work's result, lParam = its ticket.
constexpr UINT UM_LOGIN_WORK_DONE = WM_USER + 3041;
// UM_BROKER_PAGE_FIRST .. + 3: open one of the broker's four web pages in the browser (0, 0).
constexpr UINT UM_BROKER_PAGE_FIRST = WM_USER + 5457;

// What the login sets for the rest of the client.
struct LoginState {
    int mode = 0;  // 0 guest, 1 registered, 2 trading customer, 3 headquarters
    std::string userName = "GUEST";
    std::string password;
    bool savePassword = false;
    bool guest = true;           // until a registered non-guest user has logged in
    bool useExtMarkets = false;  // user.ini [Other] UseDS
    std::string hostAddress;     // the quote host logged in to
    int hostPort = 0;
};
extern LoginState CurrentLogin;

// The outside trading components that verify a trading customer when connect.cfg [UserHost]
// WtUserVerifyStyle names one: 2 the trading module, 3 the external trading program, 5 the trading-user
// module (the other styles verify through the user station).
class ITradeVerifier {
public:
    // The component's answer for the login window; nonzero: the customer is verified.
    virtual int VerifyTradingUser(HWND window, int style) = 0;

protected:
    ~ITradeVerifier() = default;
};

// Whether a verification style is one of the outside components'.
inline bool IsComponentVerifyStyle(int style) { return style == 2 || style == 3 || style == 5; }

// What the dialog works with; the application owns all of it.
struct LoginServices {
    CHostCodec& codec;
    CHostLinks& links;  // the dialog is their answer window and login dialog while it runs
    CUserClient& userClient;
    IAccountHost& accountHost;
    UserIniSettings& user;                    // "user.ini": the login mode and the extended-market wish
    CIniDocument& userIni;                    // "user.ini" as read, written back at close with the settings
    bool& taskbarAtBottom;                    // set by a start-up login, for the main frame
    ITradeVerifier* tradeVerifier = nullptr;  // none: the component styles cannot verify anybody
};

class CHostTestDlg;

// The dialog's flat push buttons with their captions.
class CLoginButton : public CFlatButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
};

class CLoginDlg : public CDialog, private ILoginDownloadSite {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CLoginDlg(LoginServices& services, CWnd* parent = nullptr);
    ~CLoginDlg() override;

    int m_passThrough = 0;  // the trading integration's run: Cancel and offline only close
    int m_startup = 1;      // 0 for the main frame's reconnect
    int m_autoConnect = 0;  // started again after an upgrade
    // The client's version ("mainver.cfg"), shown in the caption and the welcome line with ShowVersoin.
    std::string m_clientVersion = "5.57";

    // The connect sequence runs (the shell's LoginConnecting answers with this).
    static bool ConnectSequenceRunning();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Operations the download and the tests use.
    void SetStatusText(const char* text) override;
    void EnableControls(bool on);
    int TryNextHost();
    CLoginDownload& Download() { return m_download; }

private:
    // login_dlg.cpp: the dialog and its controls.
    void SetUpControls();
    void FillHostList();
    void FillModeList();
    void ApplyMode();
    int SelectedMode() const;
    void ReadControls();
    void OnRunOffline();
    void OnSettings();
    void OnHostChange();
    void OnModeChange();
    void OnFastestCheck();
    LRESULT OnRegisterLink(WPARAM, LPARAM);
    LRESULT OnSpeedTestLink(WPARAM, LPARAM);
    void OpenBrokerPage(int index);
    LRESULT OnBrokerPage0(WPARAM, LPARAM);
    LRESULT OnBrokerPage1(WPARAM, LPARAM);
    LRESULT OnBrokerPage2(WPARAM, LPARAM);
    LRESULT OnBrokerPage3(WPARAM, LPARAM);
    // At start-up with AutoLogo and AutoConnectIn: the splash shows while the login connects.
    bool SplashWithAutoConnect() const;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);
    void OnShowWindow(BOOL show, UINT status);
    void OnDestroy();
    BOOL PreTranslateMessage(MSG* msg) override;
    std::string ItemText(int id) const;

    // login_connect.cpp: connecting, verifying, rotating, timing and finishing.
    LRESULT OnConnectHost(WPARAM, LPARAM);
    LRESULT OnWorkDone(WPARAM result, LPARAM ticket);
    LRESULT OnHostConnected(WPARAM result, LPARAM kind);
    LRESULT OnServerAnswer(WPARAM kind, LPARAM answer);
    LRESULT OnConnectFailed(WPARAM, LPARAM);
    LRESULT OnLoginEnable(WPARAM, LPARAM);
    LRESULT OnAfterAnswer(WPARAM what, LPARAM);
    void OnTimer(UINT_PTR id);
    // Fires once after the dialog showed when it logs in by itself (the settings, a restart after an
    // upgrade, or a request of the command line).
    static constexpr UINT_PTR kAutoConnectTimer = 258;
    // The steps of a connect, each started when the one before has ended: the fastest host, the
    // user's verification at the station (start-up only), the quote host.
    enum LoginWork { WORK_FASTEST_HOST, WORK_STATION_LOGIN, WORK_VERIFY_ACCOUNT, WORK_LINKED_LOGIN };
    void StartWork(LoginWork step, CSocketWork::Work work);
    void WorkEnded(LoginWork step, WPARAM result);
    void FastestHostFound(int fastest);
    void StartVerification();
    // 1 verified, 0 not; -1 while the station is asked (VerificationEnded follows).
    int VerifyUser();
    void TradeAccountVerified(int answered);
    void LogInLinkedUser();
    void VerificationEnded(bool verified);
    void ConnectQuoteHost();
    void StopWork();
    void ConnectFailedAtOnce();
    void QuoteConnectFailed();
    void ConnectExtHosts();
    void FinishLogin();
    void ResetDownloadState();
    void DisconnectQuote();
    void StopTimer(UINT_PTR id);

    // ILoginDownloadSite.
    void StartProgress(int upper) override;
    void SetProgress(int position) override;
    int Message(const char* text, unsigned flags) override;
    void AnswerDue(int kind) override;
    void StopLogin() override;
    void CancelLogin() override;
    void QuoteLoginDone() override;
    void ExtLoginDone(bool accepted) override;

    LoginServices& m_services;
    CSocketWork m_work;
    LoginWork m_workStep = WORK_FASTEST_HOST;
    int m_workStatus = 0;            // the station's status of the last exchange
    char m_linkedPassword[64] = {};  // the linked user's password, until the quote login takes it
    CLoginDownload m_download;
    CLoginButton m_buttons[4];
    CHyperLink m_registerLink;
    CHyperLink m_speedLink;
    CGradientProgress m_progress;
    CComboBox m_hosts;
    CComboBox m_modes;
    CEdit m_user;
    CEdit m_password;
    int m_progressUpper = 1;  // the bar's range and the position it shows
    int m_progressShown = 0;
    std::string m_statusShown;  // the status line's text as last set
    bool m_statusKnown = false;
    HBITMAP m_background = nullptr;
    bool m_ownBackground = false;

    int m_mode = 0;
    int m_styleIndex = 1;
    int m_firstShow = 1;
    int m_firstTriedHost = -1;
    int m_retries = 0;
    HostTable m_backupHosts{};
    int m_backupOwner = 255;
    int m_backupIndex = -1;
    int m_fastestPending = 0;
    bool m_quoteReplyArmed = false;
    bool m_extReplyArmed = false;
    int m_extAttempts = 0;
    bool m_stationUser = false;  // the station returned the user's information
    HostTable m_savedHosts{};
    std::unique_ptr<CHostTestDlg> m_speedTest;
    HWND m_previousAnswerWindow = nullptr;
    HWND m_previousLoginWindow = nullptr;
};
