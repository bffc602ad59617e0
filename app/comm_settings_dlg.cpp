/*
 * Runs two dialogs: one edits a single host entry, the other edits the host tables, the proxy and
 * the connection switches. OnInitDialog loads the tables from "connect.cfg" into m_hosts and sets
 * the controls from the shared settings. Adding or modifying runs the host editor, changes m_hosts
 * and refills the list concerned. The proxy and the switches live in the controls until they are
 * read. OnOK gathers it all, updates the shared settings and the caller's proxy object, then
 * writes the files. The proxy test works on the values now in the dialog, saved or not.
 */
#include "app/comm_settings_dlg.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "app/login_dlg.h"
#include "settings/user_settings.h"
#include "core/message_box.h"
#include "base/text_helpers.h"
#include "net/config_folders.h"
#include "net/connect_cfg.h"
#include "net/profile_io.h"
#include "net/proxy_connect.h"
#include "res/login_dialogs_res.h"

namespace {

// These arrays run in parallel with m_hosts and m_lists: one index picks the list, its buttons and
// its table.
const int kListIds[3] = {IDC_CFG_QUOTE_LIST, IDC_CFG_INFO_LIST, IDC_CFG_TRADE_LIST};
const int kAddIds[3] = {IDC_CFG_QUOTE_ADD, IDC_CFG_INFO_ADD, IDC_CFG_TRADE_ADD};
const int kModifyIds[3] = {IDC_CFG_QUOTE_MODIFY, IDC_CFG_INFO_MODIFY, IDC_CFG_TRADE_MODIFY};
// The kinds do not follow the index order: index 1 is HOSTLIST_INFO (3) and index 2 is
// HOSTLIST_TRADE (2), so the kind has to be looked up here and cannot be computed from the index.
const int kEditorKinds[3] = {HOSTLIST_QUOTE, HOSTLIST_INFO, HOSTLIST_TRADE};
const size_t kHostTextChars = 48;

const char kRelayQuestion[] =
    "绿色代理通道适用于办公网内由于上网端口限制不能使用本软件的情况,\r\n如果通过代理上网的话,在打开绿色通道时,"
    "也需要设置代理服务器地址,\r\n绿色代理方式会造成网络延时,如不是万不得己,请不要选用.\r\n如果使用后不能连接主站,"
    "请关闭此选项.\r\n确定使用吗?";

// Returns at most 255 bytes; longer text is cut. The buffer starts zeroed, so a failed read gives
// an empty string.
std::string ItemText(HWND dialog, int id)
{
    char text[256] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Moves a control vertically, relative to where it stands now. Its screen rectangle is mapped to
// the dialog's client coordinates first, because SetWindowPos places a child relative to its
// parent; the zero sizes are ignored through SWP_NOSIZE.
void MoveItemBy(HWND dialog, int id, int dy)
{
    HWND item = ::GetDlgItem(dialog, id);
    RECT r;
    ::GetWindowRect(item, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(item, nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace

// ---- CHostEditDlg ----

CHostEditDlg::CHostEditDlg(CWnd* parent) : CDialog(IDD_HOST_EDIT, parent) {}

// The caller sets m_add, m_kind and, for a change, the name, address and port before running the
// dialog; they are read here to fill the controls.
BOOL CHostEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nameEdit.SubclassDlgItem(IDC_HOST_NAME, this);
    m_nameEdit.LimitText(100);
    SetWindowText(m_add ? "添加主站" : "修改主站");
    // An added entry starts with the port of its kind, whatever m_port held: 7711 for information,
    // 7708 for trading, 7709 otherwise. A changed entry keeps the port it came with.
    if (m_add) m_port = m_kind == HOSTLIST_INFO ? 7711 : m_kind == HOSTLIST_TRADE ? 7708 : 7709;
    ::SetDlgItemTextA(m_hWnd, IDC_HOST_NAME, m_name.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_HOST_ADDRESS, m_address.c_str());
    ::SetDlgItemInt(m_hWnd, IDC_HOST_PORT, static_cast<UINT>(m_port), FALSE);
    // With HOSTLIST_NONE the port is hidden; OnOK then skips the port check and leaves m_port
    // alone.
    const bool hasKind = m_kind != HOSTLIST_NONE;
    ShowItem(m_hWnd, IDC_HOST_PORT, hasKind);
    ShowItem(m_hWnd, IDC_HOST_PORT_LABEL, hasKind);
    const char* what = m_kind == HOSTLIST_TRADE ? "交易中心" : m_kind == HOSTLIST_INFO ? "资讯主站" : "行情主站";
    ::SetDlgItemTextA(m_hWnd, IDC_HOST_NAME_LABEL, (std::string(what) + "名称:").c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_HOST_ADDRESS_LABEL, (std::string(what) + "地址:").c_str());
    return TRUE;
}

// Checks the address, then the name, then the port, and stops at the first failure. Returning
// without CDialog::OnOK keeps the dialog open, and since the members are assigned after the last
// check, a refused input never changes them.
void CHostEditDlg::OnOK()
{
    const std::string address = TrimmedText(ItemText(m_hWnd, IDC_HOST_ADDRESS), kBlanksAndTabs);
    if (address.empty()) {
        ShowMessageBox(m_hWnd, "主站地址不能为空!", MBX_EXCLAMATION);
        return;
    }
    const std::string name = TrimmedText(ItemText(m_hWnd, IDC_HOST_NAME), kBlanksAndTabs);
    if (name.empty()) {
        ShowMessageBox(m_hWnd, "主站名称不能为空!", MBX_EXCLAMATION);
        return;
    }
    BOOL ok = FALSE;
    const UINT port = ::GetDlgItemInt(m_hWnd, IDC_HOST_PORT, &ok, FALSE);
    // ok is false for text that is not a number, such as an empty field; the range test catches
    // what does parse, such as 0 or 65536.
    if (m_kind != HOSTLIST_NONE && (!ok || port < 1 || port > 65535)) {
        ShowMessageBox(m_hWnd, "端口应在1到65535之间!", MBX_EXCLAMATION);
        return;
    }
    m_name = name;
    m_address = address;
    if (m_kind != HOSTLIST_NONE) m_port = static_cast<int>(port);
    CDialog::OnOK();
}

// ---- CConnectCfgDlg ----

FW_BEGIN_MESSAGE_MAP(CConnectCfgDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_CFG_SOCKS4, OnProxyType)
    FW_ON_BN_CLICKED(IDC_CFG_SOCKS5, OnProxyType)
    FW_ON_BN_CLICKED(IDC_CFG_HTTP, OnProxyType)
    FW_ON_BN_CLICKED(IDC_CFG_USE_PROXY, OnUseProxy)
    FW_ON_BN_CLICKED(IDC_CFG_RELAY, OnRelay)
    FW_ON_BN_CLICKED(IDC_CFG_QUOTE_ADD, OnAddQuote)
    FW_ON_BN_CLICKED(IDC_CFG_INFO_ADD, OnAddInfo)
    FW_ON_BN_CLICKED(IDC_CFG_TRADE_ADD, OnAddTrade)
    FW_ON_BN_CLICKED(IDC_CFG_QUOTE_MODIFY, OnModifyQuote)
    FW_ON_BN_CLICKED(IDC_CFG_INFO_MODIFY, OnModifyInfo)
    FW_ON_BN_CLICKED(IDC_CFG_TRADE_MODIFY, OnModifyTrade)
    FW_ON_BN_CLICKED(IDC_CFG_TEST_PROXY, OnTestProxy)
FW_END_MESSAGE_MAP()

CConnectCfgDlg::CConnectCfgDlg(UserIniSettings& user, CIniDocument& userIni, ProxySettings& proxy, CWnd* parent)
    : CDialog(IDD_CONNECT_CFG, parent), m_user(user), m_userIni(userIni), m_proxy(proxy)
{}

// Overwrites one row and leaves HostNum and PrimaryHost to the caller, which must pass an index
// inside the table. The address is trimmed before it is cut, so leading blanks do not use up the
// 48 characters.
void CConnectCfgDlg::StoreEntry(HostTable& table, int index, const std::string& name, const std::string& address,
                                int port)
{
    std::snprintf(table.HostName[index], sizeof table.HostName[index], "%s", name.substr(0, kHostTextChars).c_str());
    std::snprintf(table.IPAddress[index], sizeof table.IPAddress[index], "%s",
                  TrimmedText(address, kBlanksAndTabs).substr(0, kHostTextChars).c_str());
    table.Port[index] = static_cast<uint16_t>(port);
}

std::string CConnectCfgDlg::RowText(const HostTable& table, int index)
{
    char row[160];
    // With other hosts forbidden, a table of 6 hosts shows names alone, while one of 7 shows the
    // addresses too.
    if (ConnectCfg.forbidOtherHost && table.HostNum <= 6)
        std::snprintf(row, sizeof row, " %s", table.HostName[index]);
    else
        std::snprintf(row, sizeof row, " %s(%s)", table.HostName[index], table.IPAddress[index]);
    return row;
}

bool CConnectCfgDlg::Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

BOOL CConnectCfgDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int which = 0; which < 3; ++which) m_lists[which].SubclassDlgItem(static_cast<UINT>(kListIds[which]), this);
    const int proxyEdits[3] = {IDC_CFG_PROXY_IP, IDC_CFG_PROXY_USER, IDC_CFG_PROXY_PASS};
    for (int e = 0; e < 3; ++e) m_proxyEdits[e].SubclassDlgItem(static_cast<UINT>(proxyEdits[e]), this);
    const ConnectConfig& c = ConnectCfg;
    // 1. The optional checks.
    ShowItem(m_hWnd, IDC_CFG_FASTEST, c.enableNlb != 0);
    // This switch is read straight from the file, not from ConnectCfg; without the key it counts
    // as 0 and the check box is hidden.
    const bool hasDs = ReadProfileInt(ConfigPaths.HomeFile("connect.cfg"), "Other", "HasDS", 0) != 0;
    // A hidden check box is still set below and still read by OnOK, so its setting is carried
    // through and not reset.
    ShowItem(m_hWnd, IDC_CFG_USE_DS, hasDs && !c.forbidOtherHost);
    ShowItem(m_hWnd, IDC_CFG_AUTO_PWMC, c.hasPwmc != 0);
    ShowItem(m_hWnd, IDC_CFG_RELAY, c.hasVuvIvedu != 0);
    ::CheckDlgButton(m_hWnd, IDC_CFG_AUTO_QUOTE, c.autoLogo ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_CFG_AUTO_INFO, c.autoConnectIn ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_CFG_FASTEST, UserSettings.fastestHost ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_CFG_AUTO_PWMC, c.autoConnectPwmc ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_CFG_USE_DS, m_user.useDS ? BST_CHECKED : BST_UNCHECKED);

    // 2-3. The three lists.
    LoadHostTable(&m_hosts[0], &m_hosts[1], &m_hosts[2], nullptr, true, ConfigPaths.HomeFile("connect.cfg"));
    // Forbidding other hosts disables adding and modifying, but the lists stay usable, so the user
    // can still choose among the given hosts.
    for (int which = 0; which < 3; ++which) {
        EnableItem(m_hWnd, kAddIds[which], !c.forbidOtherHost);
        EnableItem(m_hWnd, kModifyIds[which], !c.forbidOtherHost);
        FillList(which);
    }

    // 4. The proxy.
    const ProxySettings& p = m_proxy;
    ::CheckDlgButton(m_hWnd, IDC_CFG_USE_PROXY, p.HasProxy ? BST_CHECKED : BST_UNCHECKED);
    ::CheckRadioButton(m_hWnd, IDC_CFG_SOCKS4, IDC_CFG_HTTP,
                       p.SockType == PROXY_SOCKS4   ? IDC_CFG_SOCKS4
                       : p.SockType == PROXY_SOCKS5 ? IDC_CFG_SOCKS5
                                                    : IDC_CFG_HTTP);
    // The limit of 99 matches the cut in DialogProxy, so what the user can type is kept whole
    // there.
    for (CEdit& edit : m_proxyEdits) edit.LimitText(99);
    ::SetDlgItemTextA(m_hWnd, IDC_CFG_PROXY_IP, p.ProxyIP);
    ::SetDlgItemInt(m_hWnd, IDC_CFG_PROXY_PORT, static_cast<UINT>(p.ProxyPort), FALSE);
    ::SetDlgItemTextA(m_hWnd, IDC_CFG_PROXY_USER, p.ProxyUser);
    ::SetDlgItemTextA(m_hWnd, IDC_CFG_PROXY_PASS, p.ProxyPass);
    ::CheckDlgButton(m_hWnd, IDC_CFG_RELAY, p.RelayMode ? BST_CHECKED : BST_UNCHECKED);
    // This reads the check boxes and radio buttons, so it has to follow the lines that set them.
    UpdateProxyControls();

    // 5-6. Without information hosts that row goes; the trading row always; the rest moves down.
    if (!c.info) {
        for (int id : {IDC_CFG_INFO_LIST, IDC_CFG_INFO_ADD, IDC_CFG_INFO_MODIFY, IDC_CFG_INFO_LABEL, IDC_CFG_AUTO_INFO})
            ShowItem(m_hWnd, id, false);
    }
    Arrange();
    return TRUE;
}

// Must run once per dialog: the moves are relative, so a second call would shift the rows again.
void CConnectCfgDlg::Arrange()
{
    // Only the controls go; the trading table stays in m_hosts[2], and OnOK saves it with the
    // others.
    for (int id : {IDC_CFG_TRADE_LIST, IDC_CFG_TRADE_ADD, IDC_CFG_TRADE_MODIFY, IDC_CFG_TRADE_LABEL})
        ShowItem(m_hWnd, id, false);
    // The two rows spread over the height of three: the quote row a little lower, the information row
    // into the middle of the space the trading row left.
    RECT step = {0, 0, 0, 6};
    ::MapDialogRect(m_hWnd, &step);
    // MapDialogRect has turned the 6 vertical dialog units into pixels: with a dialog font 16
    // pixels high, 6 * 16 / 8 = 12.
    for (int id : {IDC_CFG_QUOTE_LIST, IDC_CFG_QUOTE_ADD, IDC_CFG_QUOTE_MODIFY, IDC_CFG_QUOTE_LABEL})
        MoveItemBy(m_hWnd, id, step.bottom);
    for (int id : {IDC_CFG_INFO_LIST, IDC_CFG_INFO_ADD, IDC_CFG_INFO_MODIFY, IDC_CFG_INFO_LABEL})
        MoveItemBy(m_hWnd, id, -step.bottom);
}

// Rows are added in table order because the selected row number is used directly as a table index;
// a sorted list would pick the wrong host. A PrimaryHost outside the table leaves nothing
// selected.
void CConnectCfgDlg::FillList(int which)
{
    CComboBox& list = m_lists[which];
    const HostTable& t = m_hosts[which];
    list.ResetContent();
    for (int i = 0; i < t.HostNum && i < kMaxHosts; ++i) list.AddString(RowText(t, i).c_str());
    if (t.HostNum > 0 && t.PrimaryHost >= 0 && t.PrimaryHost < t.HostNum) list.SetCurSel(t.PrimaryHost);
}

// Gives -1 when nothing is selected, so callers check the range before they index a table.
int CConnectCfgDlg::Selected(int which) const { return m_lists[which].GetCurSel(); }

void CConnectCfgDlg::UpdateProxyControls()
{
    const bool proxy = Checked(IDC_CFG_USE_PROXY);
    // SOCKS4 takes no password, so both credential fields are enabled for SOCKS5 and HTTP alone,
    // and only while the proxy is on.
    const bool credentials = proxy && !Checked(IDC_CFG_SOCKS4);
    for (int id : {IDC_CFG_SOCKS4, IDC_CFG_SOCKS5, IDC_CFG_HTTP, IDC_CFG_PROXY_IP, IDC_CFG_PROXY_PORT,
                   IDC_CFG_PROXY_IP_LABEL, IDC_CFG_PROXY_PORT_LABEL})
        EnableItem(m_hWnd, id, proxy);
    for (int id : {IDC_CFG_PROXY_USER, IDC_CFG_PROXY_PASS, IDC_CFG_PROXY_USER_LABEL, IDC_CFG_PROXY_PASS_LABEL})
        EnableItem(m_hWnd, id, credentials);
    ShowItem(m_hWnd, IDC_CFG_TEST_PROXY, proxy || Checked(IDC_CFG_RELAY));
}

// A click on a type replaces the port, even one typed by hand, with 80 for HTTP or 1080 for SOCKS.
// Opening the dialog does not pass through here, so a saved port survives.
void CConnectCfgDlg::OnProxyType()
{
    ::SetDlgItemInt(m_hWnd, IDC_CFG_PROXY_PORT, Checked(IDC_CFG_HTTP) ? 80 : 1080, FALSE);
    UpdateProxyControls();
}

void CConnectCfgDlg::OnRelay()
{
    // The box already shows its new state when this runs, so a refusal has to clear it again.
    // Switching the relay off asks nothing.
    if (Checked(IDC_CFG_RELAY) && ShowMessageBox(m_hWnd, kRelayQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        ::CheckDlgButton(m_hWnd, IDC_CFG_RELAY, BST_UNCHECKED);
    UpdateProxyControls();
}

void CConnectCfgDlg::OnAdd(int which)
{
    HostTable& t = m_hosts[which];
    // Checked before the editor opens, so the user does not fill in an entry that has no room.
    if (t.HostNum >= kMaxHosts) {
        ShowMessageBox(m_hWnd, "主站太多，不能再增加!", MBX_INFORMATION);
        return;
    }
    CHostEditDlg editor(this);
    editor.m_add = true;
    editor.m_kind = kEditorKinds[which];
    if (RunHostEditor(editor) != IDOK) return;
    StoreEntry(t, t.HostNum, editor.m_name, editor.m_address, editor.m_port);
    // The new entry becomes the primary one: with 3 hosts it is stored at index 3, PrimaryHost
    // becomes 3 and HostNum 4. FillList then selects it.
    t.PrimaryHost = t.HostNum++;
    FillList(which);
}

void CConnectCfgDlg::OnModify(int which)
{
    HostTable& t = m_hosts[which];
    const int selected = Selected(which);
    // With no row selected the button does nothing.
    if (selected < 0 || selected >= t.HostNum) return;
    CHostEditDlg editor(this);
    editor.m_add = false;
    editor.m_kind = kEditorKinds[which];
    editor.m_name = t.HostName[selected];
    editor.m_address = t.IPAddress[selected];
    editor.m_port = t.Port[selected];
    if (RunHostEditor(editor) != IDOK) return;
    StoreEntry(t, selected, editor.m_name, editor.m_address, editor.m_port);
    // A changed entry also becomes the primary host, which keeps it selected after the refill.
    t.PrimaryHost = selected;
    FillList(which);
}

ProxySettings CConnectCfgDlg::DialogProxy() const
{
    // Starting from the current settings keeps the value of any field that has no control in this
    // dialog.
    ProxySettings p = m_proxy;
    p.HasProxy = Checked(IDC_CFG_USE_PROXY) ? 1 : 0;
    // With neither SOCKS button set the type is HTTP, the same fallback that OnInitDialog uses for
    // an unknown type.
    p.SockType = Checked(IDC_CFG_SOCKS4) ? PROXY_SOCKS4 : Checked(IDC_CFG_SOCKS5) ? PROXY_SOCKS5 : PROXY_HTTP;
    p.ProxyPort = static_cast<int32_t>(::GetDlgItemInt(m_hWnd, IDC_CFG_PROXY_PORT, nullptr, FALSE));
    std::snprintf(p.ProxyIP, sizeof p.ProxyIP, "%s", ItemText(m_hWnd, IDC_CFG_PROXY_IP).substr(0, 99).c_str());
    std::snprintf(p.ProxyUser, sizeof p.ProxyUser, "%s", ItemText(m_hWnd, IDC_CFG_PROXY_USER).substr(0, 99).c_str());
    std::snprintf(p.ProxyPass, sizeof p.ProxyPass, "%s", ItemText(m_hWnd, IDC_CFG_PROXY_PASS).substr(0, 99).c_str());
    p.RelayMode = Checked(IDC_CFG_RELAY) ? 1 : 0;
    return p;
}

void CConnectCfgDlg::OnTestProxy()
{
    const HostTable& quote = m_hosts[0];
    int host = Selected(0);
    // Without a selection the table's primary host is tested; if that is out of range too, as with
    // an empty table, there is nothing to connect to.
    if (host < 0 || host >= quote.HostNum) host = quote.PrimaryHost;
    if (host < 0 || host >= quote.HostNum) {
        ShowMessageBox(m_hWnd, "没有选中的行情主站", MBX_STOP);
        return;
    }
    ProxySettings proxy = DialogProxy();
    // The button also appears when just the relay is checked, so the proxy is switched on for the
    // test. This is a local copy; the check box and m_proxy stay as they are.
    proxy.HasProxy = 1;
    SOCKET socket = INVALID_SOCKET;
    DWORD start = 0;
    std::string status;
    HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    const int ok = ProxyConnect(&socket, proxy, quote.IPAddress[host], quote.Port[host], &start, &status);
    ::SetCursor(previous);
    if (ok) {
        // Reaching the host is all the test needs, so the connection is dropped at once.
        closesocket(socket);
        ShowMessageBox(m_hWnd, "测试结果:通过代理连接成功.", MBX_INFORMATION);
    } else {
        ShowMessageBox(m_hWnd, "测试结果:通过代理不能连接到当前行情主站.", MBX_EXCLAMATION);
    }
}

void CConnectCfgDlg::OnOK()
{
    for (int which = 0; which < 3; ++which) {
        const int selected = Selected(which);
        // A list without a selection keeps the PrimaryHost it had.
        if (selected >= 0 && selected < m_hosts[which].HostNum) m_hosts[which].PrimaryHost = selected;
    }
    // m_proxy refers to the caller's object, so the caller sees the new settings from here on.
    m_proxy = DialogProxy();
    ConnectConfig& c = ConnectCfg;
    c.autoConnectIn = Checked(IDC_CFG_AUTO_INFO);
    c.autoLogo = Checked(IDC_CFG_AUTO_QUOTE);
    c.autoConnectPwmc = Checked(IDC_CFG_AUTO_PWMC);
    UserSettings.fastestHost = Checked(IDC_CFG_FASTEST);
    CurrentLogin.useExtMarkets = Checked(IDC_CFG_USE_DS);
    SetCommSettings(m_userIni, m_user, CurrentLogin.useExtMarkets, UserSettings.fastestHost != 0);

    const std::string cfg = ConfigPaths.HomeFile("connect.cfg");
    const ProxySettings& p = m_proxy;
    WriteProfileInt(cfg, "PROXY", "HasProxy", p.HasProxy ? 1 : 0);
    WriteProfileInt(cfg, "PROXY", "SockType", p.SockType);
    WriteProfileInt(cfg, "PROXY", "ProxyPort", p.ProxyPort);
    WriteProfileText(cfg, "PROXY", "ProxyIP", p.ProxyIP);
    WriteProfileText(cfg, "PROXY", "ProxyUser", p.ProxyUser);
    WriteProfileText(cfg, "PROXY", "ProxyPass", p.ProxyPass);
    WriteProfileInt(cfg, "VUVIVEDU", "buse", p.RelayMode ? 1 : 0);
    WriteProfileInt(cfg, "Other", "AutoConnectIn", c.autoConnectIn ? 1 : 0);
    WriteProfileInt(cfg, "Other", "AutoLogo", c.autoLogo ? 1 : 0);
    WriteProfileInt(cfg, "Other", "AutoConnectPWMC", c.autoConnectPwmc ? 1 : 0);
    SaveHostTable(&m_hosts[0], &m_hosts[1], &m_hosts[2], nullptr, true, cfg);
    // The shared quote table is replaced with the edited one; the other two tables are just saved
    // to the file here.
    QuoteHostTable = m_hosts[0];
    CDialog::OnOK();
}
