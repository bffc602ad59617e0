// The login dialog's connect sequence: the user's verification, the connect with its time-outs, the
// rotation to the next host, the login request, the answers of the download and the finishing step.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/ini_document.h"
#include "app/login_dlg.h"
#include "app/login_settings.h"
#include "app/splash_wnd.h"
#include "core/logic/app_state.h"
#include "core/market_helpers.h"
#include "core/message_box.h"
#include "core/outside_libraries.h"
#include "net/config_folders.h"
#include "net/connect_cfg.h"
#include "net/fastest_host.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/proxy_connect.h"
#include "net/user_client.h"
#include "res/login_dialogs_res.h"
#include "ui/ui_helpers.h"
#include "ui/account_dialogs.h"

namespace {

// OnCancel and OnDestroy stop these timers by plain number, so a changed id has to be changed
// there as well.
const UINT_PTR kConnectTimer = 256;
const UINT_PTR kReplyTimer = 257;
const UINT_PTR kExtConnectTimer = 512;
const UINT_PTR kExtReplyTimer = 513;
const char* const kTextNoExtHost = "不能连接到第三方市场主站!";

// What the dialog posts to itself while an answer is handled.
enum AfterAnswer : WPARAM { AFTER_STOP = 1, AFTER_CANCEL = 2, AFTER_EXT_REFUSED = 3 };

// The hosts the random rotation tried, kept for the life of the process.
std::vector<int> TriedHosts;

// One flag for the process: raised just before the quote host's Connect, and lowered when that
// connect fails, the link is dropped or the login ends.
bool ConnectRunning = false;

// A zero or negative logoTimeOut counts as 8 seconds, which gives 8,000 ms. The connect and reply
// timers of both links share this value.
UINT TimeOutMs()
{
    const int seconds = ConnectCfg.logoTimeOut > 0 ? ConnectCfg.logoTimeOut : 8;
    return static_cast<UINT>(seconds) * 1000;
}

bool IsGuestName(const std::string& name) { return _stricmp(name.c_str(), "GUEST") == 0; }

// The bytes are overwritten before clear, which by itself resets the length and can leave the
// password in the buffer.
void WipeText(std::string& text)
{
    if (!text.empty()) ::SecureZeroMemory(&text[0], text.size());
    text.clear();
}

}  // namespace

bool CLoginDlg::ConnectSequenceRunning() { return ConnectRunning; }

// Clears the armed flag together with its timer, so OnServerAnswer does not kill the timer again
// for each later answer.
void CLoginDlg::StopTimer(UINT_PTR id)
{
    if (m_hWnd) KillTimer(id);
    if (id == kReplyTimer) m_quoteReplyArmed = false;
    if (id == kExtReplyTimer) m_extReplyArmed = false;
}

void CLoginDlg::DisconnectQuote()
{
    ConnectRunning = false;
    if (CHostConnection* c = m_services.links.Quote()) c->Disconnect();
}

// ConnectQuoteHost must have put the chosen address and port into CurrentLogin first, because the
// download is reset with them.
void CLoginDlg::ResetDownloadState()
{
    LoginDownloadOptions options;
    options.otherFileName = ConnectCfg.otherFileName;
    options.debugMode = ConnectCfg.debugMode != 0;
    options.noHoist = ConnectCfg.noHoist != 0;
    options.littleFlux = ConnectCfg.littleFluxVersion != 0;
    if (const char* ahead = std::getenv("ZEXW_MEASURE_AHEAD")) options.requestsAhead = std::atoi(ahead);
    m_download.Reset(options, CurrentLogin.hostAddress, CurrentLogin.hostPort, CurrentLogin.userName,
                     m_services.userClient.User().info);
    m_progress.ShowWindow(SW_HIDE);
}

LRESULT CLoginDlg::OnConnectHost(WPARAM, LPARAM)
{
    StopWork();
    SetStatusText("正在连接服务器...");
    // 2. The fastest host, once per run of the dialog.
    if (m_retries == 0 && m_fastestPending && UserSettings.fastestHost && QuoteHostTable.HostNum > 1) {
        SetStatusText("正在查找最快的主站...");
        m_fastestPending = 0;
        // The search works on copies: the dialog may change the list while it runs.
        const HostTable hosts = QuoteHostTable;
        const ProxySettings proxy = m_services.links.proxy;
        StartWork(WORK_FASTEST_HOST, [hosts, proxy](HANDLE stop) {
            // Going through INT_PTR keeps -1 negative inside the unsigned WPARAM; WorkEnded casts
            // back the same way.
            return static_cast<WPARAM>(static_cast<INT_PTR>(FindFastestHost(hosts, proxy, stop)));
        });
        return 0;
    }
    StartVerification();
    return 0;
}

// The step is noted first because the finish message carries a result and a ticket but not the
// step. If the work cannot start, WorkEnded runs inside this call with a failure value: -1 for the
// host search, where 0 would mean the first host, and 0 for the station steps.
void CLoginDlg::StartWork(LoginWork step, CSocketWork::Work work)
{
    m_workStep = step;
    if (!m_work.Start(m_hWnd, UM_LOGIN_WORK_DONE, std::move(work)))
        WorkEnded(step, static_cast<WPARAM>(static_cast<INT_PTR>(step == WORK_FASTEST_HOST ? -1 : 0)));
}

void CLoginDlg::StopWork()
{
    if (!m_work.Running()) return;
    m_work.Stop();
    // The exchange broke off: its connection goes.
    m_services.userClient.Close();
}

LRESULT CLoginDlg::OnWorkDone(WPARAM result, LPARAM ticket)
{
    if (m_work.Finish(ticket)) WorkEnded(m_workStep, result);
    return 0;
}

void CLoginDlg::WorkEnded(LoginWork step, WPARAM result)
{
    switch (step) {
    case WORK_FASTEST_HOST: FastestHostFound(static_cast<int>(static_cast<INT_PTR>(result))); break;
    case WORK_STATION_LOGIN:
        if (result == 1) {
            m_stationUser = true;
        } else {
            SetStatusText(m_services.userClient.GetLastErrorText().c_str());
        }
        VerificationEnded(result == 1);
        break;
    case WORK_VERIFY_ACCOUNT: TradeAccountVerified(static_cast<int>(result)); break;
    case WORK_LINKED_LOGIN:
        // The station's password is copied out of the fixed buffer before the buffer is wiped.
        // LogInLinkedUser zeroed it beforehand, so a work that could not start yields an empty
        // password.
        CurrentLogin.password = m_linkedPassword;
        ::SecureZeroMemory(m_linkedPassword, sizeof m_linkedPassword);
        if (result != 1) SetStatusText(m_services.userClient.GetLastErrorText().c_str());
        VerificationEnded(result == 1);
        break;
    }
}

// The search ran on a copy of the table, so its index is checked against the live one before use.
void CLoginDlg::FastestHostFound(int fastest)
{
    if (fastest < 0 || fastest >= QuoteHostTable.HostNum) {
        SetStatusText("查找最快的主站失败,请检查通讯设置!");
        EnableControls(true);
        return;
    }
    QuoteHostTable.PrimaryHost = fastest;
    m_hosts.SetCurSel(fastest);
    StartVerification();
}

void CLoginDlg::StartVerification()
{
    // 3. The station of this installation.
    CUserClient& station = m_services.userClient;
    station.Close();
    station.SetHosts(ConnectCfg.userHostAddress.c_str(), ConnectCfg.userHostPort,
                     ConnectCfg.userHostBackupAddress.c_str(), ConnectCfg.userHostBackupPort);
    // 4. The user's verification, at start-up only.
    if (!m_startup) {
        ConnectQuoteHost();
        return;
    }
    // Reset so that a station login from an earlier attempt does not make OnHostConnected send the
    // guest form of the request.
    m_stationUser = false;
    const int verified = VerifyUser();
    // A negative answer means that work was started, or already ended inside StartWork, and
    // WorkEnded reports the outcome; reporting here too would run the ending twice.
    if (verified >= 0) VerificationEnded(verified != 0);
}

void CLoginDlg::VerificationEnded(bool verified)
{
    CUserClient& station = m_services.userClient;
    if (verified) {
        ConnectQuoteHost();
        return;
    }
    SetStatusText("");
    station.Close();
    EnableControls(true);
    GetDlgItem(IDOK)->SetFocus();
    if (m_mode == 1 && ConnectCfg.guestLogin) {
        char question[256];
        std::snprintf(question, sizeof question, "%s方式检验失败,\n你是否想以%s方式进入系统?",
                      ConnectCfg.registerLoginStr.empty() ? "注册用户" : ConnectCfg.registerLoginStr.c_str(),
                      ConnectCfg.guestLoginStr.empty() ? "浏览用户" : ConnectCfg.guestLoginStr.c_str());
        if (ShowMessageBox(m_hWnd, question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Guest mode is item 0 whenever it is offered, because FillModeList adds the modes in
            // ascending order. Selecting by code sends no change notification, so ApplyMode is
            // called by hand. The user still has to start the login again.
            m_modes.SetCurSel(0);
            ApplyMode();
        }
    }
}

// Picks the address, resets the download and starts the connect. After a started connect, control
// comes back through OnHostConnected or the connect timer; a refusal at once goes to
// ConnectFailedAtOnce.
void CLoginDlg::ConnectQuoteHost()
{
    m_services.userClient.Close();
    if (QuoteHostTable.HostNum <= 0 || QuoteHostTable.PrimaryHost < 0) {
        SetStatusText("不能连接到行情主站!");
        EnableControls(true);
        return;
    }

    // 5-6. The host, or the entry of its backup list the rotation reached.
    const int primary = QuoteHostTable.PrimaryHost;
    CurrentLogin.hostAddress = QuoteHostTable.IPAddress[primary];
    CurrentLogin.hostPort = QuoteHostTable.Port[primary];
    // m_backupOwner is the host whose backup list is loaded. A different primary host loads its
    // own list and starts with the host itself, marked by index -1; the same host with index 0 or
    // more uses that backup entry.
    if (primary != m_backupOwner) {
        m_backupHosts = HostTable{};
        LoadHostTable(&m_backupHosts, nullptr, nullptr, nullptr, false,
                      ConfigPaths.UserFile((CurrentLogin.hostAddress + ".ini").c_str()));
        m_backupIndex = -1;
        m_backupOwner = primary;
        SetStatusText("正在连接到主站,请稍等...");
    } else if (m_backupHosts.HostNum > 0 && m_backupIndex >= 0 && m_backupIndex < m_backupHosts.HostNum) {
        CurrentLogin.hostAddress = m_backupHosts.IPAddress[m_backupIndex];
        CurrentLogin.hostPort = m_backupHosts.Port[m_backupIndex];
        SetStatusText("正在连接到备份主站,请稍等...");
    }
    ResetDownloadState();

    CHostConnection* quote = m_services.links.Quote();
    if (!quote) {
        SetStatusText("不能连接到行情主站!");
        EnableControls(true);
        return;
    }
    // 7. Connect; the answer comes as UM_CONNECTED.
    quote->SetHost(CurrentLogin.hostAddress.c_str(), CurrentLogin.hostPort);
    SetTimer(kConnectTimer, TimeOutMs());
    ConnectRunning = true;
    if (quote->Connect()) return;
    StopTimer(kConnectTimer);
    ConnectRunning = false;
    ConnectFailedAtOnce();
}

// In the pre-open time no other host is tried. A nonzero TryNextHost means OnOK has already run
// the next attempt within this call, so the controls must not be enabled over it.
void CLoginDlg::ConnectFailedAtOnce()
{
    if (IsPreOpenTime()) {
        SetStatusText("行情正在初始化,请稍候再连接!");
    } else {
        SetStatusText("不能连接到行情主站!");
        if (TryNextHost()) return;
    }
    EnableControls(true);
    GetDlgItem(IDOK)->SetFocus();
}

// Returns 1 for verified, 0 for refused and -1 when work was started whose outcome comes through
// WorkEnded.
int CLoginDlg::VerifyUser()
{
    if (m_mode == 0) {
        CurrentLogin.userName = "GUEST";
        CurrentLogin.password.clear();
    }
    if (m_mode > 3) return 0;
    CUserClient& station = m_services.userClient;
    if (m_mode == 1 && ConnectCfg.hasUserHost && !IsGuestName(CurrentLogin.userName)) {
        if (CurrentLogin.userName.empty()) {
            ShowMessageBox(m_hWnd, "请输入用户名!", MBX_INFORMATION);
            GetDlgItem(IDC_LOGIN_USER)->SetFocus();
            return 0;
        }
        SetStatusText("开始进行用户验证...");
        // The name and password are captured by value, since CurrentLogin can change while the
        // work runs. The lambda is mutable so that it can wipe its own password copy.
        StartWork(WORK_STATION_LOGIN,
                  [&station, user = CurrentLogin.userName, password = CurrentLogin.password](HANDLE stop) mutable {
                      StopEventScope<CUserClient> watch(station, stop);
                      int status = 0;
                      const int answered = station.Login(user.c_str(), password.c_str(), &status);
                      WipeText(password);
                      return static_cast<WPARAM>(answered == 1 && status == 1 ? 1 : 0);
                  });
        return -1;
    }
    if (m_mode == 2) {
        // A trading component of the broker's may verify the customer instead of the user station.
        const int style = CIniDocument::FromFile(std::string(LiveState().homeFolder) + "connect.cfg")
                              .GetInt("UserHost", "WtUserVerifyStyle", 1);
        if (IsComponentVerifyStyle(style)) {
            // Without a verifier the login is refused. Any nonzero result becomes 1, so it cannot
            // be mistaken for the -1 that announces pending work.
            return m_services.tradeVerifier && m_services.tradeVerifier->VerifyTradingUser(m_hWnd, style) != 0 ? 1 : 0;
        }
    }
    if (m_mode == 2 && ConnectCfg.hasUserHost) {
        CTradeVerifyDlg verify(m_services.accountHost, this);
        verify.m_loginMode = 2;
        if (verify.DoModal() != IDOK) return 0;
        SetStatusText("正在初始化安全代理...");
        // Zero means refusal, so a work that fails before the station sets a status is not taken
        // for an accepted account.
        m_workStatus = 0;
        StartWork(WORK_VERIFY_ACCOUNT, [this, &station, branch = verify.m_branchId, type = verify.m_accountType,
                                        account = verify.m_account,
                                        password = verify.m_tradePassword](HANDLE stop) mutable {
            StopEventScope<CUserClient> watch(station, stop);
            const int answered =
                station.VerifyTradeAccount(branch.c_str(), type, account.c_str(), password.c_str(), &m_workStatus);
            WipeText(password);
            return static_cast<WPARAM>(answered);
        });
        return -1;
    }
    // Reached without a station exchange: guest mode, mode 3, mode 1 with the name GUEST or
    // without a user host, and mode 2 with neither a component nor a user host.
    return 1;
}

// Turns an accepted trade account into a login user. The station is not closed in between, because
// LogInLinkedUser still talks to it; both outcomes of VerificationEnded close it.
void CLoginDlg::TradeAccountVerified(int answered)
{
    CUserClient& station = m_services.userClient;
    // Status 0 is the station's refusal (its text is the error): a refused account is no user.
    if (answered != 1 || m_workStatus == 0) {
        SetStatusText(station.GetLastErrorText().c_str());
        VerificationEnded(false);
        return;
    }
    if (m_workStatus == 2) {
        CurrentLogin.userName = "GUEST";
        CurrentLogin.password.clear();
        VerificationEnded(true);
        return;
    }
    SetStatusText("校验完毕.");
    if (station.LinkedUserCount() == 1) {
        CurrentLogin.userName = station.LinkedUser(0);
    } else {
        CSelectUserDlg select(this);
        for (int i = 0; i < station.LinkedUserCount(); ++i) select.m_users.push_back(station.LinkedUser(i));
        if (select.DoModal() != IDOK) {
            VerificationEnded(false);
            return;
        }
        SetStatusText("选择登录用户...");
        CurrentLogin.userName = select.m_chosen;
    }
    LogInLinkedUser();
}

// The work writes the password into m_linkedPassword and WorkEnded moves it to CurrentLogin.
// Because the lambda holds the dialog's address, the work has to end before the dialog does;
// OnDestroy and the destructor see to that.
void CLoginDlg::LogInLinkedUser()
{
    CUserClient& station = m_services.userClient;
    ::SecureZeroMemory(m_linkedPassword, sizeof m_linkedPassword);
    StartWork(WORK_LINKED_LOGIN, [this, &station, user = CurrentLogin.userName](HANDLE stop) {
        StopEventScope<CUserClient> watch(station, stop);
        int status = 0;
        const int answered = station.LoginLinkedUser(user.c_str(), m_linkedPassword, sizeof m_linkedPassword, &status);
        return static_cast<WPARAM>(answered == 1 && status == 1 ? 1 : 0);
    });
}

// Both links report here, and kind tells them apart. For the quote link, success sends the login
// request; for the extended link, failure advances to the next host.
LRESULT CLoginDlg::OnHostConnected(WPARAM result, LPARAM kind)
{
    StopTimer(kConnectTimer);
    StopTimer(kExtConnectTimer);
    const bool ext = kind == kExtMarketHost;
    const int ready = m_services.links.CompleteConnect(ext ? kExtMarketHost : kQuoteHost, static_cast<int>(result));
    if (!ext) {
        CHostConnection* quote = m_services.links.Quote();
        if (!ready || !quote || !quote->StartThreads()) {
            QuoteConnectFailed();
            return 0;
        }
        // The login request; its answer starts the download.
        const bool guestRequest = m_stationUser || m_mode == 2;
        CHostCodec& codec = m_services.codec;
        const RequestTag tag{m_download.NextRequestId(),
                             static_cast<uint16_t>(guestRequest ? LAT_GUEST_LOGIN : LAT_PASSWORD_LOGIN), 1};
        // A user the station has verified, or a trading customer, logs in by name with an empty
        // password; others send the password, with a 1 added for mode 3.
        const int sent = guestRequest ? codec.LoginGuest(tag, CurrentLogin.userName.c_str(), "")
                                      : codec.LoginUser(tag, CurrentLogin.userName.c_str(),
                                                        CurrentLogin.password.c_str(), m_mode == 3 ? 1 : 0);
        if (!sent) {
            SetStatusText("请求发送失败!");
            DisconnectQuote();
            EnableControls(true);
            return 0;
        }
        AnswerDue(kQuoteHost);
        return 0;
    }
    CHostConnection* extLink = m_services.links.Ext();
    if (ready && extLink && extLink->StartThreads()) {
        SaveConfig();
        SetStatusText("请求第三方市场服务...");
        if (m_download.SendExtLogin(CurrentLogin.userName.c_str(), CurrentLogin.password.c_str())) return 0;
    }
    // The extended host failed: the next one, or the login ends without extended markets. The link's
    // words name the extended-market host (a host that took the connect and then never answered, or
    // answered noise, ends here on its reply timer with the connection's plain "no host").
    if (extLink) {
        const std::string status = extLink->GetStatusText();
        SetStatusText(status.empty() || status == kTextNoHost ? kTextNoExtHost : status.c_str());
        extLink->Disconnect();
    }
    // Counting here as well as in ConnectExtHosts bounds the two together to HostNum attempts. The
    // index wraps, so with 3 hosts 2 is followed by 0.
    ++m_extAttempts;
    if (ExtHostTable.HostNum > 0) ExtHostTable.PrimaryHost = (ExtHostTable.PrimaryHost + 1) % ExtHostTable.HostNum;
    ConnectExtHosts();
    return 0;
}

void CLoginDlg::QuoteConnectFailed()
{
    CHostConnection* quote = m_services.links.Quote();
    const std::string status = quote ? quote->GetStatusText() : std::string();
    DisconnectQuote();
    if (IsPreOpenTime()) {
        SetStatusText("行情正在初始化,请稍候再连接!");
    } else {
        SetStatusText(status.empty() ? "不能连接到行情主站!" : status.c_str());
        if (TryNextHost()) return;
    }
    EnableControls(true);
    GetDlgItem(IDOK)->SetFocus();
}

// Chooses what to try after a failure: the same host, its backups, then another host. Returns 1
// when OnOK has run a new attempt and 0 when the caller must give the controls back. OnOK sends
// its message synchronously, so attempts that fail at once nest inside each other.
int CLoginDlg::TryNextHost()
{
    // 1. The same host again, a bounded number of times per run of the dialog.
    if (m_retries < ConnectCfg.reConnectNum) {
        ++m_retries;
        OnOK();
        return 1;
    }
    // 2. The backup list of the host.
    if (m_backupOwner == QuoteHostTable.PrimaryHost && m_backupHosts.HostNum > 0) {
        // With two backups the index goes -1, 0, 1 over the failures. The next failure sets the
        // owner to 255, which stands for no owner, so a later return to this host reads its list
        // again.
        if (m_backupIndex < m_backupHosts.HostNum - 1) {
            ++m_backupIndex;
            OnOK();
            return 1;
        }
        m_backupOwner = 255;
    }
    // 3-4. Another host.
    const int count = QuoteHostTable.HostNum;
    if (count < 2) return 0;
    const int current = QuoteHostTable.PrimaryHost;
    int next;
    if (ConnectCfg.randSwitch == 1) {
        if (std::find(TriedHosts.begin(), TriedHosts.end(), current) == TriedHosts.end()) TriedHosts.push_back(current);
        std::vector<bool> tried(static_cast<size_t>(count), false);
        for (int h : TriedHosts)
            if (h >= 0 && h < count) tried[static_cast<size_t>(h)] = true;
        // This test also guarantees that the draw below can end. With 3 hosts and 0 and 2 tried,
        // the loop draws until it gets 1; when 1 fails as well, all three are marked and the
        // rotation stops.
        if (std::count(tried.begin(), tried.end(), true) >= count) return 0;
        std::srand(static_cast<unsigned>(::GetTickCount()));
        do next = std::rand() % count;
        while (tried[static_cast<size_t>(next)]);
        TriedHosts.push_back(next);
    } else {
        // The ring stops before it comes back to its start: from host 1 of 3 it goes to 2, then 0,
        // and the next step, 1, equals m_firstTriedHost.
        next = (current + 1) % count;
        if (next == m_firstTriedHost) return 0;
    }
    // 5. The user may decline.
    if (ConnectCfg.hintSwitch && !UserSettings.fastestHost) {
        std::string question = std::string("是否尝试连接另一行情主站:\n") + QuoteHostTable.HostName[next];
        if (ShowMessageBox(m_hWnd, question.c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) return 0;
    }
    // 6.
    if (m_firstTriedHost == -1) m_firstTriedHost = current;
    m_hosts.SetCurSel(next);

    // Set directly, because selecting in the list by code does not trigger OnHostChange.
    QuoteHostTable.PrimaryHost = next;
    OnOK();
    return 1;
}

void CLoginDlg::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kConnectTimer:
    case kReplyTimer:
        StopTimer(id);
        DisconnectQuote();
        SetStatusText("连接超时!");
        if (!TryNextHost()) {
            EnableControls(true);
            GetDlgItem(IDOK)->SetFocus();
        }
        break;
    case kExtConnectTimer:
    case kExtReplyTimer:
        StopTimer(id);
        // An extended time-out is handled as a failed connect, so OnHostConnected takes the step
        // to the next host.
        SendMessage(UM_CONNECTED, CONNECT_FAILED, kExtMarketHost);
        break;
    case kAutoConnectTimer:
        StopTimer(id);
        PostMessage(WM_COMMAND, IDOK, 0);
        break;
    default: break;
    }
}

LRESULT CLoginDlg::OnConnectFailed(WPARAM, LPARAM)
{
    StopTimer(kConnectTimer);
    StopTimer(kReplyTimer);
    SetStatusText("连接失败!");
    DisconnectQuote();
    EnableControls(true);
    return 0;
}

LRESULT CLoginDlg::OnLoginEnable(WPARAM, LPARAM)
{
    if (!TryNextHost()) {
        EnableControls(true);
    }
    return 0;
}

// Stops the reply timer before the answer is handled, because the handling may send another
// request and start the timer anew. An answer from the extended host also marks that link online,
// which ends the loop in ConnectExtHosts.
LRESULT CLoginDlg::OnServerAnswer(WPARAM kind, LPARAM lParam)
{
    if (static_cast<int>(kind) == kExtMarketHost) {
        if (m_extReplyArmed) StopTimer(kExtReplyTimer);
        m_services.links.extOnline = true;
    } else if (m_quoteReplyArmed) {
        StopTimer(kReplyTimer);
    }
    if (const HostAnswer* answer = AnswerFromParam(lParam)) m_download.OnAnswer(*answer);
    return 0;
}

// Disconnecting waits for the receive thread, which waits for the answer being handled: what follows
// a failed answer runs once that answer is done.
LRESULT CLoginDlg::OnAfterAnswer(WPARAM what, LPARAM)
{
    switch (what) {
    case AFTER_STOP:
        DisconnectQuote();
        EnableControls(true);
        GetDlgItem(IDOK)->SetFocus();
        break;
    case AFTER_CANCEL:
        DisconnectQuote();
        EndDialog(IDCANCEL);
        break;
    case AFTER_EXT_REFUSED:
        if (CHostConnection* ext = m_services.links.Ext()) ext->Disconnect();
        m_services.links.extOnline = false;
        // Still IDOK: the quote login succeeded before the extended hosts were tried.
        EndDialog(IDOK);
        break;
    default: break;
    }
    return 0;
}

// Setting a timer with an id already in use restarts it, so the time-out counts from the latest
// request.
void CLoginDlg::AnswerDue(int kind)
{
    if (kind == kExtMarketHost) {
        SetTimer(kExtReplyTimer, TimeOutMs());
        m_extReplyArmed = true;
    } else {
        SetTimer(kReplyTimer, TimeOutMs());
        m_quoteReplyArmed = true;
    }
}

void CLoginDlg::StopLogin()
{
    StopTimer(kReplyTimer);
    ConnectRunning = false;
    PostMessage(UM_LOGIN_AFTER_ANSWER, AFTER_STOP, 0);
}

void CLoginDlg::CancelLogin()
{
    StopTimer(kReplyTimer);
    ConnectRunning = false;
    PostMessage(UM_LOGIN_AFTER_ANSWER, AFTER_CANCEL, 0);
}

void CLoginDlg::QuoteLoginDone()
{
    StopTimer(kReplyTimer);
    FinishLogin();
}

void CLoginDlg::ExtLoginDone(bool accepted)
{
    StopTimer(kExtReplyTimer);
    if (!accepted) {
        PostMessage(UM_LOGIN_AFTER_ANSWER, AFTER_EXT_REFUSED, 0);
        return;
    }
    m_services.links.extState = 1;
    EndDialog(IDOK);
}

void CLoginDlg::FinishLogin()
{
    ConnectRunning = false;
    SaveConfig();
    if (m_startup) {
        // At start-up, guest mode or the name GUEST in any letter case ends up as plain GUEST; any
        // other name clears the guest flag.
        if (m_mode != 0 && !IsGuestName(CurrentLogin.userName))
            CurrentLogin.guest = false;
        else
            CurrentLogin.userName = "GUEST";
        m_services.taskbarAtBottom = IsTaskbarVisibleAtBottom();
    }
    ConnectCfg.userName = CurrentLogin.userName;
    SaveLoginSettings(m_services.user);
    LiveState().offlineMode = false;
    m_services.links.quoteState = 1;
    SetStatusText("初始化商业智能平台...");
    if (const char* calcText = CalcStatusText(CreateCalcInterface())) ShowMessageBox(m_hWnd, calcText, MBX_INFORMATION);
    if (SplashWithAutoConnect()) HideSplashScreen();
    // Extended markets go off when not asked for, or when a user host exists, local data is not
    // used and the level is below 2. Level 1 without a user host leaves the switch alone.
    if (!CurrentLogin.useExtMarkets ||
        (m_services.userClient.User().level < 2 && !ConnectCfg.useLocalData && ConnectCfg.hasUserHost))
        LiveState().extMarketSwitch = false;
    m_extAttempts = 0;
    ConnectExtHosts();
}

// Hosts that fail at once are passed over inside the loop. A started connect returns, and
// OnHostConnected calls here again if it fails, with the attempt count kept. Leaving the loop for
// whatever reason closes the dialog with IDOK.
void CLoginDlg::ConnectExtHosts()
{
    CHostConnection* ext = m_services.links.Ext();
    while (LiveState().extMarketSwitch && ext && !m_services.links.extOnline && ExtHostTable.HostNum > 0 &&
           m_extAttempts < ExtHostTable.HostNum) {
        const int primary = ExtHostTable.PrimaryHost < 0 ? 0 : ExtHostTable.PrimaryHost;
        ext->SetHost(ExtHostTable.IPAddress[primary], ExtHostTable.Port[primary]);
        SetStatusText("正在连接到第三方市场行情主站,请稍等...");
        SetTimer(kExtConnectTimer, TimeOutMs());
        if (ext->Connect()) return;
        StopTimer(kExtConnectTimer);
        SetStatusText(kTextNoExtHost);
        ++m_extAttempts;
        ExtHostTable.PrimaryHost = (primary + 1) % ExtHostTable.HostNum;
    }
    EndDialog(IDOK);
}
