// 设置3 (COther3Page): the boss key, the menu style, exchange rates and chart switches.
#include "options/other3_page.h"

#include <commctrl.h>

#include <cstdlib>

#include "framework/ddx.h"
#include "options/logic/option_values.h"
#include "res/option_pages_res.h"
#include "ui/menu_theme.h"

namespace {

// SetWindowSubclass and RemoveWindowSubclass identify a subclass by procedure and id together, so
// both calls must use this value.
constexpr UINT_PTR kHotKeySubclass = 573;

}  // namespace

FW_BEGIN_MESSAGE_MAP(COther3Page, CPropertyPage)
    FW_ON_BN_CLICKED(IDC_OPT3_BOSSKEY, OnBossKey)
    FW_ON_BN_CLICKED(IDC_OPT3_MENU_CLASSIC, OnMenuMode)
    FW_ON_BN_CLICKED(IDC_OPT3_MENU_XP, OnMenuMode)
FW_END_MESSAGE_MAP()

COther3Page::COther3Page(OptionPagesContext& context) : CPropertyPage(IDD_OPT_OTHER3), m_context(context)
{
    const UserIniSettings& u = context.user;
    // The switches are held as 0 or 1 for the check box exchange; OnOK turns them back into bool.
    m_bossKey = u.bossKey ? 1 : 0;
    m_hotInfo = u.hotKeyInfo ? 1 : 0;
    m_virtKey = u.hotVirtKey;
    m_comboKey = u.hotComboKey;
    // Two radio buttons allow only 0 and 1, so any stored mode other than 1 shows as 0 and is
    // stored as 0 after OK.
    m_menuMode = u.menuMode == 1 ? 1 : 0;
    m_extendXp = u.extendXPStyle ? 1 : 0;
    m_classXp = u.classXP ? 1 : 0;
    // The rates are edited as text and start from the values the running client uses, not from the
    // RATE keys of the ini file.
    m_dollarRate = FormatRate(context.state.capital.dollarRate).c_str();
    m_hongKongRate = FormatRate(context.state.capital.hongKongRate).c_str();
    m_autoConnect = u.useAutoConnect ? 1 : 0;
    m_infoDlg = u.fxtShowInfoDlg ? 1 : 0;
    m_showTab = u.fxtShowTab ? 1 : 0;
    m_transparentTab = u.tranparentTab ? 1 : 0;
    m_min2Tray = u.min2Tray ? 1 : 0;
    m_diffVol = u.diffVolColor ? 1 : 0;
    m_actTogether = u.actTogether ? 1 : 0;
    m_f10Segment = u.f10Segment ? 1 : 0;
    m_bigVolTick = u.bigVolTick;
    m_perScale = u.perScale;
    m_perSect = u.perSect;
}

BOOL COther3Page::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The hot-key control takes the virtual key in the low byte and the modifiers in the high
    // byte: 0x58 with 4 (HOTKEYF_ALT) gives 0x0458, Alt+X. The subclass gets this page as its
    // data, so the page has to outlive the control.
    HWND hotKey = ::GetDlgItem(m_hWnd, IDC_OPT3_HOTKEY);
    ::SendMessageA(hotKey, HKM_SETHOTKEY, MAKEWORD(m_virtKey & 0xFF, m_comboKey & 0xFF), 0);
    ::SetWindowSubclass(hotKey, HotKeyProc, kHotKeySubclass, reinterpret_cast<DWORD_PTR>(this));
    // The hidden box still takes part in the exchange, so classXP keeps its opening value through
    // OK.
    if (!m_context.host.EnableClassXP()) GetDlgItem(IDC_OPT3_CLASSXP)->ShowWindow(SW_HIDE);
    EnableControls();
    return TRUE;
}

void COther3Page::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_OPT3_BOSSKEY, m_bossKey);
    DDX_Check(dx, IDC_OPT3_HOTINFO, m_hotInfo);
    DDX_Radio(dx, IDC_OPT3_MENU_CLASSIC, m_menuMode);
    DDX_Check(dx, IDC_OPT3_EXTENDXP, m_extendXp);
    DDX_Check(dx, IDC_OPT3_CLASSXP, m_classXp);
    DDX_Text(dx, IDC_OPT3_DOLLAR, m_dollarRate);
    DDX_Text(dx, IDC_OPT3_HONGKONG, m_hongKongRate);
    DDX_Check(dx, IDC_OPT3_AUTOCONNECT, m_autoConnect);
    DDX_Check(dx, IDC_OPT3_INFODLG, m_infoDlg);
    DDX_Check(dx, IDC_OPT3_SHOWTAB, m_showTab);
    DDX_Check(dx, IDC_OPT3_TRANSTAB, m_transparentTab);
    DDX_Check(dx, IDC_OPT3_MIN2TRAY, m_min2Tray);
    DDX_Check(dx, IDC_OPT3_DIFFVOL, m_diffVol);
    DDX_Check(dx, IDC_OPT3_ACTTOGETHER, m_actTogether);
    DDX_Check(dx, IDC_OPT3_F10SEGMENT, m_f10Segment);
    DDX_Text(dx, IDC_OPT3_BIGVOLTICK, m_bigVolTick);
    // A range check belongs directly after the exchange of its own field, because a failure sends
    // the user back to the control exchanged last.
    DDV_MinMaxInt(dx, m_bigVolTick, 400, 100000);
    // These two fields have no range check here; OnOK passes them through ClampPerScale and
    // ClampPerSect instead.
    DDX_Text(dx, IDC_OPT3_PERSCALE, m_perScale);
    DDX_Text(dx, IDC_OPT3_PERSECT, m_perSect);
    // The hot-key control is read by message, and only when saving, since OnInitDialog has already
    // filled it. The word is split the way it was packed: low byte key, high byte modifiers.
    if (dx->m_bSaveAndValidate && m_hWnd) {
        const LRESULT key = ::SendMessageA(::GetDlgItem(m_hWnd, IDC_OPT3_HOTKEY), HKM_GETHOTKEY, 0, 0);
        dx->Store(m_virtKey, static_cast<int>(LOBYTE(LOWORD(key))));
        dx->Store(m_comboKey, static_cast<int>(HIBYTE(LOWORD(key))));
    }
}

// Works from the boxes on screen, not from the members, which still hold the old values while the
// user is clicking.
void COther3Page::EnableControls()
{
    const bool boss = IsDlgButtonChecked(IDC_OPT3_BOSSKEY) == BST_CHECKED;
    GetDlgItem(IDC_OPT3_HOTKEY)->EnableWindow(boss);
    GetDlgItem(IDC_OPT3_HOTINFO)->EnableWindow(boss);
    GetDlgItem(IDC_OPT3_EXTENDXP)->EnableWindow(IsDlgButtonChecked(IDC_OPT3_MENU_XP) == BST_CHECKED);
}

void COther3Page::OnBossKey() { EnableControls(); }
void COther3Page::OnMenuMode() { EnableControls(); }

// Three outcomes: passOn returns false and leaves the key to the control, ignore swallows it
// without a change, and otherwise the combination replaces the field's content. GetKeyState is
// negative while a key is held down.
bool COther3Page::TypeIntoHotKey(int virtualKey)
{
    const HotKeyTyping typed =
        TypeHotKey(virtualKey, ::GetKeyState(VK_SHIFT) < 0, ::GetKeyState(VK_CONTROL) < 0, ::GetKeyState(VK_MENU) < 0);
    if (typed.passOn) return false;
    if (!typed.ignore)
        ::SendMessageA(::GetDlgItem(m_hWnd, IDC_OPT3_HOTKEY), HKM_SETHOTKEY,
                       MAKEWORD(typed.virtualKey, typed.modifiers), 0);
    return true;
}

LRESULT CALLBACK COther3Page::HotKeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR data)
{
    // Combinations with Alt arrive as WM_SYSKEYDOWN, so both messages are needed. Returning 0
    // keeps a taken key from the control, which would otherwise apply its own typing rules.
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) &&
        reinterpret_cast<COther3Page*>(data)->TypeIntoHotKey(static_cast<int>(wParam)))
        return 0;
    // The subclass has to come off before the window is gone; the message still goes on down the
    // chain afterwards.
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(window, HotKeyProc, kHotKeySubclass);
    return ::DefSubclassProc(window, message, wParam, lParam);
}

// Copies the members into the shared settings; of the ini document it touches only the two rate
// keys.
void COther3Page::OnOK()
{
    UserIniSettings& u = m_context.user;
    u.bossKey = m_bossKey != 0;
    u.hotKeyInfo = m_hotInfo != 0;
    u.hotVirtKey = m_virtKey;
    u.hotComboKey = m_comboKey;
    u.menuMode = m_menuMode;
    u.extendXPStyle = m_extendXp != 0;
    u.classXP = m_classXp != 0;
    u.useAutoConnect = m_autoConnect != 0;
    u.fxtShowInfoDlg = m_infoDlg != 0;
    u.fxtShowTab = m_showTab != 0;
    u.tranparentTab = m_transparentTab != 0;
    u.min2Tray = m_min2Tray != 0;
    u.diffVolColor = m_diffVol != 0;
    u.actTogether = m_actTogether != 0;
    u.f10Segment = m_f10Segment != 0;
    u.bigVolTick = m_bigVolTick;
    u.perScale = ClampPerScale(m_perScale);
    u.perSect = ClampPerSect(m_perSect);
    // The rates are used from the next start; the file takes them now.
    CIniDocument& ini = m_context.host.UserIni();
    // Going through a number and FormatRate again gives the file one uniform format whatever was
    // typed; text that does not start with a number counts as 0.
    ini.SetString("RATE", "DOLLAR_RATE", FormatRate(std::atof(m_dollarRate.GetString())));
    ini.SetString("RATE", "HONKONG_RATE", FormatRate(std::atof(m_hongKongRate.GetString())));
    m_context.host.SaveUserIni();
    // The theme changes at once. Mode 0 gives theme 1 whatever the extended box says; mode 1 gives
    // 3 with the box ticked and 2 without.
    SetMenuTheme(m_menuMode == 0 ? 1 : m_extendXp ? 3 : 2);
    CPropertyPage::OnOK();
}
