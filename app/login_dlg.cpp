// The login dialog: its controls, modes, links, settings, offline run and painting.
#include "app/login_dlg.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>

#include "app/comm_settings_dlg.h"
#include "app/host_speed_dlg.h"
#include "app/login_settings.h"
#include "app/splash_wnd.h"
#include "app/logic/startup_rules.h"
#include "core/logic/app_state.h"
#include "core/message_box.h"
#include "core/outside_libraries.h"
#include "base/text_helpers.h"
#include "base/win/step_trace.h"
#include "net/config_folders.h"
#include "net/connect_cfg.h"
#include "net/host_connection.h"
#include "res/login_dialogs_res.h"
#include "ui/account_dialogs.h"

// Filled by ReadControls from the dialog and then adjusted by the verification, so the name the
// connect sequence uses may differ from the one typed.
LoginState CurrentLogin;

namespace {

// Limits for typing only. The login request's fields are shorter, and OnOK tests the length
// against them.
const int kUserNameChars = 49;
const int kPasswordChars = 19;
const COLORREF kStatusColor = RGB(0, 0, 255);

// Same order as m_buttons; SetUpControls pairs the two by index.
const int kButtonIds[4] = {IDOK, IDC_LOGIN_OFFLINE, IDC_LOGIN_SETTINGS, IDCANCEL};

const char* ModeCaption(int mode)
{
    const ConnectConfig& c = ConnectCfg;
    switch (mode) {
    case 0: return c.guestLoginStr.empty() ? "浏览用户" : c.guestLoginStr.c_str();
    case 1: return c.registerLoginStr.empty() ? "注册用户" : c.registerLoginStr.c_str();
    case 2: return c.jyLoginStr.empty() ? "交易用户" : c.jyLoginStr.c_str();
    default: return c.specIpLoginStr.empty() ? "总部用户" : c.specIpLoginStr.c_str();
    }
}

bool ModeOffered(int mode)
{
    const ConnectConfig& c = ConnectCfg;
    const int flags[4] = {c.guestLogin, c.registerLogin, c.jyLogin, c.specIpLogin};
    return flags[mode] != 0;
}

}  // namespace

// The base class paints first and the caption goes over it. The caption is cut at 63 bytes and
// moves one pixel right and down while the button is pressed. The old font goes back because the
// device context belongs to the caller.
void CLoginButton::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    CFlatButton::DrawItem(drawItem);
    char text[64] = "";
    ::GetWindowTextA(m_hWnd, text, sizeof text);
    HDC dc = drawItem->hDC;
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
    ::SetBkMode(dc, TRANSPARENT);
    const bool disabled = (drawItem->itemState & ODS_DISABLED) != 0;
    ::SetTextColor(dc, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    RECT r = drawItem->rcItem;
    if (drawItem->itemState & ODS_SELECTED) ::OffsetRect(&r, 1, 1);
    ::DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc, oldFont);
}

// Connect results, work results and server answers arrive as window messages, so their handlers
// run on the dialog's own thread.
FW_BEGIN_MESSAGE_MAP(CLoginDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_LOGIN_OFFLINE, OnRunOffline)
    FW_ON_BN_CLICKED(IDC_LOGIN_SETTINGS, OnSettings)
    FW_ON_BN_CLICKED(IDC_LOGIN_FASTEST, OnFastestCheck)
    FW_ON_CBN_SELCHANGE(IDC_LOGIN_HOSTS, OnHostChange)
    FW_ON_CBN_SELCHANGE(IDC_LOGIN_MODES, OnModeChange)
    FW_ON_MESSAGE(UM_LOGIN_CONNECT, OnConnectHost)
    FW_ON_MESSAGE(UM_LOGIN_WORK_DONE, OnWorkDone)
    FW_ON_MESSAGE(UM_CONNECTED, OnHostConnected)
    FW_ON_MESSAGE(UM_SERVER_ANSWER, OnServerAnswer)
    FW_ON_MESSAGE(UM_CONNECT_FAILED, OnConnectFailed)
    FW_ON_MESSAGE(UM_LOGIN_ENABLE, OnLoginEnable)
    FW_ON_MESSAGE(UM_LOGIN_AFTER_ANSWER, OnAfterAnswer)
    FW_ON_MESSAGE(UM_LINK_REGISTER, OnRegisterLink)
    FW_ON_MESSAGE(UM_LINK_SPEEDTEST, OnSpeedTestLink)
    FW_ON_MESSAGE(UM_BROKER_PAGE_FIRST, OnBrokerPage0)
    FW_ON_MESSAGE(UM_BROKER_PAGE_FIRST + 1, OnBrokerPage1)
    FW_ON_MESSAGE(UM_BROKER_PAGE_FIRST + 2, OnBrokerPage2)
    FW_ON_MESSAGE(UM_BROKER_PAGE_FIRST + 3, OnBrokerPage3)
    FW_ON_WM_TIMER()
    FW_ON_WM_PAINT()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_CTLCOLOR()
    FW_ON_WM_SHOWWINDOW()
    FW_ON_WM_DESTROY()
FW_END_MESSAGE_MAP()

CLoginDlg::CLoginDlg(LoginServices& services, CWnd* parent)
    : CDialog(IDD_LOGIN, parent), m_services(services), m_download(services.codec, *this)
{}

CLoginDlg::~CLoginDlg()
{
    // The work writes into the dialog: it ends before any member goes.
    m_work.Stop();
    ::SecureZeroMemory(m_linkedPassword, sizeof m_linkedPassword);
    if (m_background && m_ownBackground) ::DeleteObject(m_background);
}

std::string CLoginDlg::ItemText(int id) const
{
    char text[256] = {};
    ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    return text;
}

// The order matters: the configuration is read before the steps that use ConnectCfg, and the
// controls are subclassed before they are filled.
BOOL CLoginDlg::OnInitDialog()
{
    steptrace::Step("login: dialog's window and controls made");
    CDialog::OnInitDialog();
    m_statusKnown = false;  // a new window: its status line holds the template's text
    CHostLinks& links = m_services.links;
    // The windows registered before are remembered so that OnDestroy can hand the links back to
    // them.
    m_previousAnswerWindow = links.answerWindow.exchange(m_hWnd);
    m_previousLoginWindow = links.loginDialog;
    links.loginDialog = m_hWnd;

    // 1. The hosts as they were, then the configuration read again.
    m_savedHosts = QuoteHostTable;
    // Read after the hosts were saved to m_savedHosts, which OnCancel puts back when a live
    // connection stays in use.
    LoadConfig(m_services.links.proxy);
    LoadBranchList();
    LoadLoginSettings(m_services.user);
    m_mode = CurrentLogin.mode;

    // 2. The maintenance entry.
    if (ConnectCfg.debugMode) {
        if (ShowMessageBox(m_hWnd, "你是否是调试版方式进入客户端?\r\n调试版用于调试新功能和校对数据等",
                           MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
            ConnectCfg.debugMode = 0;
        else
            ConnectCfg.preName = "岚峪晟[调试模式]";
    }
    SetUpControls();

    // 4. The background: "oem.bmp" of the home folder, else the built-in banner.
    m_background = static_cast<HBITMAP>(
        ::LoadImageA(nullptr, ConfigPaths.HomeFile("oem.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    m_ownBackground = m_background != nullptr;
    if (!m_background) m_background = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_LOGIN_BANNER));

    // 5. Caption and welcome.
    std::string caption = ConnectCfg.titleName.empty() ? "岚峪晟证券分析交易系统 " : ConnectCfg.titleName;
    if (ConnectCfg.showVersoin) caption += "V" + m_clientVersion;
    SetWindowText(caption.c_str());
    SetStatusText(!ConnectCfg.logoAdvert.empty() ? ConnectCfg.logoAdvert.c_str() : ("欢迎使用" + caption).c_str());

    // 6. The fastest-host search is pending while it is enabled.
    m_fastestPending = ConnectCfg.enableNlb;
    if (m_startup && ConnectCfg.everyFirstHost && QuoteHostTable.HostNum > 0) QuoteHostTable.PrimaryHost = 0;

    // 7. Style, host list and offline button.
    ::CheckRadioButton(m_hWnd, IDC_LOGIN_STYLE_SIMPLE, IDC_LOGIN_STYLE_FULL,
                       UserSettings.simpleMode ? IDC_LOGIN_STYLE_SIMPLE : IDC_LOGIN_STYLE_FULL);
    EnableItem(m_hWnd, IDC_LOGIN_HOSTS, !UserSettings.fastestHost);
    if (!m_startup) EnableItem(m_hWnd, IDC_LOGIN_OFFLINE, false);

    // 8. User and saved password.
    ::SetDlgItemTextA(m_hWnd, IDC_LOGIN_USER, ConnectCfg.userName.c_str());
    ::CheckDlgButton(m_hWnd, IDC_LOGIN_SAVE_PASSWORD, ConnectCfg.savePass ? BST_CHECKED : BST_UNCHECKED);
    // Mode 2 shows no saved password, matching OnOK, which neither stores nor deletes one there.
    // The local copy is wiped once it is in the box.
    if (ConnectCfg.savePass && m_mode != 2) {
        std::string saved = ReadSavedPassword(ConnectCfg.preName);
        ::SetDlgItemTextA(m_hWnd, IDC_LOGIN_PASSWORD, saved.c_str());
        if (!saved.empty()) ::SecureZeroMemory(&saved[0], saved.size());
    }

    // 9. The broker's web site may have left the user in the cookie store.
    if (ConnectCfg.vardVersion) {
        std::string user, password;
        // A login found in the cookies replaces the name and password just filled in above.
        if (ReadCookieLogin(ConnectCfg.corpWeb, &user, &password)) {
            ::SetDlgItemTextA(m_hWnd, IDC_LOGIN_USER, user.c_str());
            ::SetDlgItemTextA(m_hWnd, IDC_LOGIN_PASSWORD, password.c_str());
            ::SecureZeroMemory(&password[0], password.size());
        }
    }

    // 10-12. Hosts, modes and the reconnect's restrictions.
    FillHostList();
    ShowItem(m_hWnd, IDC_LOGIN_HIDDEN_LIST, false);
    FillModeList();
    if (!m_startup) {
        ShowItem(m_hWnd, IDC_LOGIN_STYLE_SIMPLE, false);
        ShowItem(m_hWnd, IDC_LOGIN_STYLE_FULL, false);
        EnableItem(m_hWnd, IDC_LOGIN_MODES, false);
        EnableItem(m_hWnd, IDC_LOGIN_HIDDEN_LIST, false);
    }
    // Comes after SetUpControls, which may have shown the register link; without a user host, or
    // on a reconnect, it is hidden again.
    if (!ConnectCfg.hasUserHost || !m_startup) ShowItem(m_hWnd, IDC_LOGIN_REGISTER, false);
    if (!ConnectCfg.enableUserName) {
        EnableItem(m_hWnd, IDC_LOGIN_USER, false);
        EnableItem(m_hWnd, IDC_LOGIN_PASSWORD, false);
        ShowItem(m_hWnd, IDC_LOGIN_SAVE_PASSWORD, false);
    }
    steptrace::Step("login: dialog set up");
    return TRUE;
}

// Attaches the control objects to the template's controls; the text limits and the fill functions
// need those objects. The two links report clicks as messages to the dialog.
void CLoginDlg::SetUpControls()
{
    for (int i = 0; i < 4; ++i) m_buttons[i].SubclassDlgItem(static_cast<UINT>(kButtonIds[i]), this);
    m_registerLink.SubclassDlgItem(IDC_LOGIN_REGISTER, this);
    m_registerLink.SetClickMessage(this, UM_LINK_REGISTER);
    m_speedLink.SubclassDlgItem(IDC_LOGIN_SPEEDTEST, this);
    m_speedLink.SetClickMessage(this, UM_LINK_SPEEDTEST);
    if (!m_startup) m_speedLink.ShowWindow(SW_HIDE);
    m_progress.SubclassDlgItem(IDC_LOGIN_PROGRESS, this);
    m_progress.ShowPercent(true);
    m_hosts.SubclassDlgItem(IDC_LOGIN_HOSTS, this);
    m_modes.SubclassDlgItem(IDC_LOGIN_MODES, this);
    m_user.SubclassDlgItem(IDC_LOGIN_USER, this);
    m_password.SubclassDlgItem(IDC_LOGIN_PASSWORD, this);

    m_user.LimitText(kUserNameChars);
    m_password.LimitText(kPasswordChars);

    ShowItem(m_hWnd, IDC_LOGIN_FASTEST, ConnectCfg.enableNlb && ConnectCfg.nlbOnLogo);
    ::CheckDlgButton(m_hWnd, IDC_LOGIN_FASTEST, UserSettings.fastestHost ? BST_CHECKED : BST_UNCHECKED);
    ShowItem(m_hWnd, IDC_LOGIN_REGISTER, ConnectCfg.onlyWebUser || ConnectCfg.dialogRegister);
    ShowItem(m_hWnd, IDC_LOGIN_HIDDEN_1896, false);
    ShowItem(m_hWnd, IDC_LOGIN_HIDDEN_1894, false);
}

// An item's position equals its index in QuoteHostTable, which OnHostChange and the SetCurSel
// calls rely on. Resetting first lets OnSettings fill the list again.
void CLoginDlg::FillHostList()
{
    m_hosts.ResetContent();
    for (int i = 0; i < QuoteHostTable.HostNum && i < kMaxHosts; ++i) m_hosts.AddString(QuoteHostTable.HostName[i]);
    m_hosts.SetCurSel(QuoteHostTable.PrimaryHost);
}

// Modes that are not offered leave no gap in the list, so the mode is stored as item data. With
// mode 1 switched off, items 0, 1 and 2 hold modes 0, 2 and 3. If the remembered mode is not
// offered, the first item is selected, and ApplyMode brings m_mode into line.
void CLoginDlg::FillModeList()
{
    m_modes.ResetContent();
    int selected = -1;
    for (int mode = 0; mode < 4; ++mode) {
        if (!ModeOffered(mode)) continue;
        const int item = m_modes.AddString(ModeCaption(mode));
        m_modes.SetItemData(item, static_cast<DWORD_PTR>(mode));
        if (mode == m_mode) selected = item;
    }
    m_modes.SetCurSel(selected < 0 ? 0 : selected);
    ApplyMode();
}

int CLoginDlg::SelectedMode() const
{
    const int item = m_modes.GetCurSel();
    return item < 0 ? 0 : static_cast<int>(m_modes.GetItemData(item));
}

// Name and password can be typed in mode 1 alone, and there only if the configuration allows it.
void CLoginDlg::ApplyMode()
{
    m_mode = SelectedMode();
    const bool named = m_mode == 1 && ConnectCfg.enableUserName;
    EnableItem(m_hWnd, IDC_LOGIN_USER, named);
    EnableItem(m_hWnd, IDC_LOGIN_PASSWORD, named);
    ShowItem(m_hWnd, IDC_LOGIN_SAVE_PASSWORD, m_mode == 1 && ConnectCfg.enableUserName);
}

void CLoginDlg::OnModeChange() { ApplyMode(); }

void CLoginDlg::OnHostChange()
{
    const int item = m_hosts.GetCurSel();
    if (item >= 0 && item < QuoteHostTable.HostNum) QuoteHostTable.PrimaryHost = static_cast<int32_t>(item);
}

void CLoginDlg::OnFastestCheck()
{
    UserSettings.fastestHost = ::IsDlgButtonChecked(m_hWnd, IDC_LOGIN_FASTEST) == BST_CHECKED;
    EnableItem(m_hWnd, IDC_LOGIN_HOSTS, !UserSettings.fastestHost);
}

// Takes the dialog's state into CurrentLogin, UserSettings and ConnectCfg, which the connect
// sequence reads afterwards. Blanks and tabs are trimmed from the password as well as from the
// name.
void CLoginDlg::ReadControls()
{
    CurrentLogin.userName = TrimmedText(ItemText(IDC_LOGIN_USER), kBlanksAndTabs);
    CurrentLogin.password = TrimmedText(ItemText(IDC_LOGIN_PASSWORD), kBlanksAndTabs);
    CurrentLogin.savePassword = ::IsDlgButtonChecked(m_hWnd, IDC_LOGIN_SAVE_PASSWORD) == BST_CHECKED;
    ConnectCfg.savePass = CurrentLogin.savePassword ? 1 : 0;
    m_styleIndex = ::IsDlgButtonChecked(m_hWnd, IDC_LOGIN_STYLE_SIMPLE) == BST_CHECKED ? 0 : 1;
    UserSettings.simpleMode = m_styleIndex == 0;
    m_mode = SelectedMode();
    CurrentLogin.mode = m_mode;
}

void CLoginDlg::SetStatusText(const char* text)
{
    // The download sets its percentage for every answer; the line is drawn again only when it changes.
    const char* shown = text ? text : "";
    // m_statusKnown is false for a new window, so its first text is set even if it equals the
    // remembered one; the template's text would otherwise stay.
    if (m_statusShown == shown && m_statusKnown) return;
    m_statusShown = shown;
    m_statusKnown = true;
    ::SetDlgItemTextA(m_hWnd, IDC_LOGIN_STATUS, shown);
}

// On a reconnect only the OK button changes, because enabling the others would bring back the
// offline button that OnInitDialog disabled. Enabling also takes the splash away, as the user must
// now act.
void CLoginDlg::EnableControls(bool on)
{
    EnableItem(m_hWnd, IDOK, on);
    if (!m_startup) return;
    EnableItem(m_hWnd, IDC_LOGIN_OFFLINE, on);
    EnableItem(m_hWnd, IDC_LOGIN_REGISTER, on);
    EnableItem(m_hWnd, IDC_LOGIN_SPEEDTEST, on);
    EnableItem(m_hWnd, IDC_LOGIN_FASTEST, on);
    if (on && SplashWithAutoConnect()) HideSplashScreen();
}

// Tells whether the splash covers the login; OnOK shows it, and EnableControls and FinishLogin
// hide it by the same test.
bool CLoginDlg::SplashWithAutoConnect() const { return m_startup && ConnectCfg.autoLogo && ConnectCfg.autoConnectIn; }

// Starts an attempt, whether by button, automatic timer, speed test or TryNextHost. ReadControls
// runs for each of them, so a retry takes name and mode from the controls again, not the values an
// earlier verification left in CurrentLogin.
void CLoginDlg::OnOK()
{
    // 1. The splash covers an automatic start-up login.
    if (SplashWithAutoConnect()) ShowSplashScreen(nullptr);
    // 2. A live connection is dropped first where the configuration allows connecting again.
    if (ConnectCfg.canUsedConnectEver && !LiveState().offlineMode) {
        DisconnectQuote();
        if (CHostConnection* ext = m_services.links.Ext()) ext->Disconnect();
        m_services.links.quoteState = m_services.links.extState = 0;
    }
    ReadControls();
    // Names and passwords longer than the login request's fields are refused here, never cut.
    if (m_mode != 0 && (!CHostCodec::FitsLoginField(CurrentLogin.userName.c_str()) ||
                        !CHostCodec::FitsLoginField(CurrentLogin.password.c_str()))) {
        // Not reached in guest mode, where VerifyUser replaces the name and clears the password.
        SetStatusText("用户名或密码太长!");
        ShowMessageBox(m_hWnd, "用户名和密码都不能超过12个字符!", MBX_INFORMATION);
        return;
    }
    // Disabled before the send, because an attempt that fails at once enables the controls again
    // inside it.
    EnableControls(false);
    // Returns when the attempt has been started or has failed at once, not when the login is
    // accepted, so the password below is stored without waiting for the host's verdict.
    SendMessage(UM_LOGIN_CONNECT, 0, 0);
    // 5. The password is kept only while asked for; clearing the box deletes it.
    if (m_mode != 2) {
        if (CurrentLogin.savePassword)
            StoreSavedPassword(ConnectCfg.preName, CurrentLogin.password);
        else
            DeleteSavedPassword(ConnectCfg.preName);
    }
}

// The offline run ends any station work first, so no late result starts a connect. It closes with
// IDOK like a real login; offlineMode tells the two apart.
void CLoginDlg::OnRunOffline()
{
    if (m_passThrough) return OnCancel();
    StopWork();
    ReadControls();
    LiveState().offlineMode = true;
    SaveConfig();
    SaveLoginSettings(m_services.user);
    SetStatusText("初始化商业智能平台...");
    if (const char* calcText = CalcStatusText(CreateCalcInterface())) ShowMessageBox(m_hWnd, calcText, MBX_INFORMATION);
    EndDialog(IDOK);
}

void CLoginDlg::OnCancel()
{
    // A search or a station exchange in progress ends first; its result never comes.
    StopWork();
    if (m_passThrough) return CDialog::OnCancel();
    // The connect and reply timers; a time-out after this point would begin another attempt.
    StopTimer(256);
    StopTimer(257);
    // With quoteState still 1 a live connection is kept, so the host table goes back to its state
    // before the dialog. OnOK zeroes quoteState when it drops that connection, and a cancel after
    // that disconnects and saves instead.
    if (ConnectCfg.canUsedConnectEver && !LiveState().offlineMode && m_services.links.quoteState == 1) {
        QuoteHostTable = m_savedHosts;
    } else {
        DisconnectQuote();
        SaveConfig();
    }
    EndDialog(IDCANCEL);
}

void CLoginDlg::OnSettings()
{
    // An attempt in progress is given up before the settings open, as they may change its hosts or
    // proxy.
    if (!m_passThrough) {
        StopWork();
        DisconnectQuote();
        EnableControls(true);
        SetStatusText("通讯设置,就绪.");
        m_progress.SetPos(0);
    }
    SaveHostTable(&QuoteHostTable, nullptr, nullptr, nullptr, true, ConfigPaths.HomeFile("connect.cfg"));
    CConnectCfgDlg dialog(m_services.user, m_services.userIni, m_services.links.proxy, this);
    if (dialog.DoModal() != IDOK) return;
    FillHostList();
    EnableItem(m_hWnd, IDC_LOGIN_HOSTS, !UserSettings.fastestHost);
    ::CheckDlgButton(m_hWnd, IDC_LOGIN_FASTEST, UserSettings.fastestHost ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT CLoginDlg::OnRegisterLink(WPARAM, LPARAM)
{
    if (ConnectCfg.onlyWebUser) {
        FwOpenWebAddress(nullptr, ConnectCfg.webRegisterUrl.c_str());
        return 0;
    }
    CRegisterDlg dialog(m_services.accountHost, this);
    if (dialog.DoModal() != IDOK) return 0;
    if (m_mode == 1) {
        ::SetDlgItemTextA(m_hWnd, IDC_LOGIN_USER, dialog.m_userName.c_str());
        ::SetDlgItemTextA(m_hWnd, IDC_LOGIN_PASSWORD, dialog.m_password.c_str());
    }
    SetStatusText("新用户注册成功.");
    std::string text = ConnectCfg.hasWebRelation
                           ? "新用户注册成功.你现在可以连接主站了.\n该用户可以同时登录本系统和网站."
                           : "新用户注册成功.你现在可以连接主站了.";
    text += "\n进入行情系统后,请点击系统菜单下的用户信息项,填写您的其他相关信息.\n(如忘记用户名和密码可重新进行注册!)";
    ShowMessageBox(m_hWnd, text.c_str(), MBX_INFORMATION);
    return 0;
}

LRESULT CLoginDlg::OnSpeedTestLink(WPARAM, LPARAM)
{
    m_speedTest = std::make_unique<CHostTestDlg>(m_services.links.proxy, this);
    if (m_speedTest->DoModal() != IDOK || m_speedTest->m_chosenHost < 0) return 0;
    QuoteHostTable.PrimaryHost = m_speedTest->m_chosenHost;
    m_hosts.SetCurSel(QuoteHostTable.PrimaryHost);

    // Keeps OnConnectHost from running the search, which could replace the host just chosen.
    m_fastestPending = 0;
    OnOK();
    return 0;
}

void CLoginDlg::OnShowWindow(BOOL show, UINT)
{
    // Only the first showing may start a login; later ones find m_firstShow at 0.
    if (!show || !m_firstShow) return;
    // The automatic login starts once the dialog has shown: a timer comes after its first paint.
    if (ConnectCfg.autoLogo || m_autoConnect || m_services.links.autoConnectRequest)
        SetTimer(kAutoConnectTimer, 0, nullptr);
    // The request is used up here, so the next login dialog does not start by itself because of
    // it.
    m_services.links.autoConnectRequest = false;
    m_firstShow = 0;
}

void CLoginDlg::OpenBrokerPage(int index)
{
    if (const char* page = BrokerPage(index)) ::ShellExecuteA(m_hWnd, "open", page, nullptr, nullptr, SW_SHOWNORMAL);
}

LRESULT CLoginDlg::OnBrokerPage0(WPARAM, LPARAM)
{
    OpenBrokerPage(0);
    return 0;
}

LRESULT CLoginDlg::OnBrokerPage1(WPARAM, LPARAM)
{
    OpenBrokerPage(1);
    return 0;
}

LRESULT CLoginDlg::OnBrokerPage2(WPARAM, LPARAM)
{
    OpenBrokerPage(2);
    return 0;
}

LRESULT CLoginDlg::OnBrokerPage3(WPARAM, LPARAM)
{
    OpenBrokerPage(3);
    return 0;
}

// F1 is caught before the dialog's own key handling, so it works whichever of its controls has the
// focus.
BOOL CLoginDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        const std::string help = ConfigPaths.HomeFile("zexw.chm");
        ::ShellExecuteA(m_hWnd, "open", help.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

// Reporting the background as erased stops Windows from painting it first, which would flicker;
// OnPaint covers the whole client area itself.
BOOL CLoginDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CLoginDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Painted off screen and copied once.
    HDC memory = ::CreateCompatibleDC(dc);
    // Made from the window's context: a new memory context holds a one-pixel monochrome bitmap,
    // and a canvas compatible with that would lose its colours.
    HBITMAP canvas = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ oldCanvas = ::SelectObject(memory, canvas);
    ::FillRect(memory, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    if (m_background) {
        // The banner keeps its height and only its width is stretched: a bitmap of 400 by 60 on a
        // client area 500 wide is drawn 500 by 60.
        BITMAP info;
        ::GetObjectA(m_background, sizeof info, &info);
        HDC source = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(source, m_background);
        // The banner spans the dialog's width.
        ::SetStretchBltMode(memory, HALFTONE);
        ::StretchBlt(memory, 0, 0, client.right, info.bmHeight, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
    }
    ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldCanvas);
    ::DeleteObject(canvas);
    ::DeleteDC(memory);
    ::EndPaint(m_hWnd, &ps);
}

// Colours the status line alone. The system brush returned belongs to Windows and must not be
// deleted.
HBRUSH CLoginDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT type)
{
    if (type != CTLCOLOR_STATIC || !wnd || wnd->GetDlgCtrlID() != IDC_LOGIN_STATUS) return nullptr;
    dc->SetTextColor(kStatusColor);
    dc->SetBkMode(TRANSPARENT);
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

void CLoginDlg::OnDestroy()
{
    StopWork();
    // These are the connect and reply timers of both links by number, then the automatic login's.
    for (UINT_PTR id : {UINT_PTR{256}, UINT_PTR{257}, UINT_PTR{512}, UINT_PTR{513}, kAutoConnectTimer}) StopTimer(id);
    CHostLinks& links = m_services.links;
    // Given back only if still this window's, so a window that took over later is not pushed out.
    if (links.answerWindow.load() == m_hWnd) links.answerWindow = m_previousAnswerWindow;
    if (links.loginDialog == m_hWnd) links.loginDialog = m_previousLoginWindow;
}

// An upper end below 1 becomes 1, so the range is never empty and the bar can still reach its end.
void CLoginDlg::StartProgress(int upper)
{
    m_progressUpper = upper > 0 ? upper : 1;
    m_progressShown = 0;
    m_progress.SetRange32(0, upper > 0 ? upper : 1);
    m_progress.SetPos(0);
    m_progress.ShowWindow(SW_SHOW);
}

void CLoginDlg::SetProgress(int position)
{
    // The download reports every answer and the bar paints at once: it moves in steps of a fiftieth of
    // its range (and to its end), which the eye cannot tell from every answer.
    const int step = std::max(m_progressUpper / 50, 1);
    // With a range of 1,000 the step is 20: after 100, position 119 is skipped and 120 is drawn.
    // The upper end and any move backwards are drawn at once. Ranges under 100 give a step of 1.
    if (position != m_progressUpper && position >= m_progressShown && position - m_progressShown < step) return;
    m_progressShown = position;
    m_progress.SetPos(position);
}

int CLoginDlg::Message(const char* text, unsigned flags) { return ShowMessageBox(m_hWnd, text, flags); }
