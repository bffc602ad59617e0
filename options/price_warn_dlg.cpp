// The price-alert dialog (see price_warn_dlg.h).
#include <windows.h>

#include <commctrl.h>

#include "options/price_warn_dlg.h"

#include "core/shell_host.h"
#include "options/alert_page_controls.h"
#include "options/alert_pages_host.h"
#include "res/alert_pages_res.h"

namespace {

constexpr int kSpinMiddle = 500;  // the spins never reach an end: each step is read from its delta

// The texts are added in the order of the hint values, so the selected index is the hint itself. A
// value outside 0 to 2 selects the first entry: 5 is shown as 无 and comes back from OnOK as 0. The
// box is disabled, so the user sees the hint but cannot change it here.
void FillHints(CComboBox& combo, int hint)
{
    for (const char* text : {"无", "买入", "卖出"}) combo.AddString(text);
    combo.SetCurSel(hint >= 0 && hint <= 2 ? hint : 0);
    combo.EnableWindow(FALSE);
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CPriceWarnDlg, CDialog)
    FW_ON_WM_CTLCOLOR()
    FW_ON_NOTIFY(UDN_DELTAPOS, IDC_APAGE_UP_SPIN, OnUpSpin)
    FW_ON_NOTIFY(UDN_DELTAPOS, IDC_APAGE_DOWN_SPIN, OnDownSpin)
FW_END_MESSAGE_MAP()

CPriceWarnDlg::CPriceWarnDlg(CWnd* parent, IAlertPagesHost* host) : CDialog(IDD_APAGE_PRICE, parent), m_host(host) {}

void CPriceWarnDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_APAGE_UP_SPIN, m_upSpin);
    DDX_Control(dx, IDC_APAGE_DOWN_SPIN, m_downSpin);
    DDX_Control(dx, IDC_APAGE_UP_HINT, m_upHintBox);
    DDX_Control(dx, IDC_APAGE_DOWN_HINT, m_downHintBox);
}

// The public fields must be set before the dialog runs, because they are copied into the controls
// only here.
BOOL CPriceWarnDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (HICON icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_APAGE_PRICE_DLG)))
        ::SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SetDlgItemTextA(m_hWnd, IDC_APAGE_UP, AlertPriceEditText(m_up).c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_APAGE_DOWN, AlertPriceEditText(m_down).c_str());
    // Both spins get a range of 0 to 1000 and start at 500, which leaves room for a step in either
    // direction. The buddy is the price edit that the spin belongs to.
    for (CSpinButtonCtrl* spin : {&m_upSpin, &m_downSpin}) {
        spin->SetBuddy(GetDlgItem(spin == &m_upSpin ? IDC_APAGE_UP : IDC_APAGE_DOWN));
        spin->SetRange32(0, 2 * kSpinMiddle);
        spin->SetPos(kSpinMiddle);
    }
    FillHints(m_upHintBox, m_upHint);
    FillHints(m_downHintBox, m_downHint);
    const std::string label = "[" + m_code + "] " + m_name;
    ::SetDlgItemTextA(m_hWnd, IDC_APAGE_STOCK_LABEL, label.c_str());
    return TRUE;
}

// The stock's label in blue; every other control keeps the dialog's colours.
HBRUSH CPriceWarnDlg::OnCtlColor(CDC* dc, CWnd* control, UINT ctlType)
{
    // Returning null for other controls leaves their colours to the default handling.
    if (ctlType != CTLCOLOR_STATIC || !control || ::GetDlgCtrlID(control->m_hWnd) != IDC_APAGE_STOCK_LABEL)
        return nullptr;
    ::SetTextColor(dc->m_hDC, RGB(0, 0, 255));
    ::SetBkMode(dc->m_hDC, TRANSPARENT);
    // A system brush belongs to Windows and must not be deleted. It matches the dialog's face, on
    // which the text is drawn transparently.
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

// Starts from the number now in the edit, so a price just typed is stepped even though m_up and
// m_down do not hold it yet. The spin supplies only iDelta, whose sign gives the direction;
// StepAlertPrice determines the new price.
void CPriceWarnDlg::Step(int editId, NMHDR* header, LRESULT* result)
{
    const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(header);
    const float price = static_cast<float>(EditNumber(m_hWnd, editId));
    ::SetDlgItemTextA(m_hWnd, editId, AlertPriceEditText(StepAlertPrice(price, change->iDelta)).c_str());
    *result = 1;  // the spin's own position stays in the middle
}

void CPriceWarnDlg::OnUpSpin(NMHDR* header, LRESULT* result) { Step(IDC_APAGE_UP, header, result); }

void CPriceWarnDlg::OnDownSpin(NMHDR* header, LRESULT* result) { Step(IDC_APAGE_DOWN, header, result); }

void CPriceWarnDlg::OnOK()
{
    // The input is read into locals and reaches the public fields only after the check, so a
    // refusal leaves the caller's values unchanged.
    const float up = static_cast<float>(EditNumber(m_hWnd, IDC_APAGE_UP));
    const float down = static_cast<float>(EditNumber(m_hWnd, IDC_APAGE_DOWN));
    const int upHint = m_upHintBox.GetCurSel();
    const int downHint = m_downHintBox.GetCurSel();

    // A combo box without a selection reports -1, which counts as hint 0 both in the check and in
    // the values stored below.
    const PriceInputCheck check = CheckPriceAlertInput(up, down, upHint < 0 ? 0 : upHint, downHint < 0 ? 0 : downHint);
    if (check != PriceInputCheck::Ok) {
        // Kept in a member so that LastRefusal can return it after the message box has closed.
        m_refusal = PriceInputMessage(check);
        if (m_host)
            m_host->Message(this, m_refusal.c_str(), MB_OK | MB_ICONEXCLAMATION);
        else
            Shell().ShowMessage(m_hWnd, m_refusal.c_str(), "ZexW", MB_OK | MB_ICONEXCLAMATION);
        // Leaves without the base call, which would end the dialog, so the user can correct the
        // prices.
        return;
    }
    // An accepted input clears the message of an earlier refusal, so LastRefusal is empty after
    // OK.
    m_refusal.clear();
    m_up = up;
    m_down = down;
    m_upHint = upHint < 0 ? 0 : upHint;
    m_downHint = downHint < 0 ? 0 : downHint;
    CDialog::OnOK();
}
