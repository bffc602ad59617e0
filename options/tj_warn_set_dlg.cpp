// The condition dialog of the conditional alerts (see tj_warn_set_dlg.h).
#include <windows.h>

#include "options/tj_warn_set_dlg.h"

#include <cstdio>
#include <cstring>

#include "alerts/cond_alert.h"
#include "analysis/index_param_dlg.h"
#include "base/text_helpers.h"
#include "libs/ZCalc/calc_interface.h"
#include "options/alert_pages_host.h"
#include "res/alert_pages_res.h"

// The order is fixed: a name's position is the period index kept in a condition's slot and the row
// in the period combo box.
const char* const kAlertPeriodNames[kAlertPeriodCount] = {"1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "日线",
                                                          "周线",  "月线",  "多分钟", "多日线", "季线",   "年线"};

namespace {

// The position of "日线" in kAlertPeriodNames, and also the entry of each parameter's value array
// that this dialog fills.
constexpr int kDailySlot = 5;

}  // namespace

FW_BEGIN_MESSAGE_MAP(CTjWarnSetDlg, CDialog)
    FW_ON_WM_CTLCOLOR()
    FW_ON_CBN_SELCHANGE(IDC_APAGE_COND, OnConditionChange)
    FW_ON_BN_CLICKED(IDC_APAGE_USAGE, OnUsage)
FW_END_MESSAGE_MAP()

CTjWarnSetDlg::CTjWarnSetDlg(IAlertPagesHost& host, CWnd* parent)
    : CDialog(IDD_APAGE_TJSET, parent), m_host(host), m_calc(host.Calc())
{}

void CTjWarnSetDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_APAGE_COND, m_chooser);
    DDX_Control(dx, IDC_APAGE_PERIOD, m_periods);
}

BOOL CTjWarnSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (CComboBox* box : {&m_chooser, &m_periods}) {
        // Index 0 sets the height of the rows in the drop-down list, and -1 on the next line that
        // of the closed box.
        box->SetItemHeight(0, 16);
        box->SetItemHeight(-1, 16);
    }
    if (m_modify) m_chooser.EnableWindow(FALSE);

    // GetWindowRect gives screen coordinates. They are mapped to the dialog's client area before
    // the panel is created as its child.
    RECT frame;
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_APAGE_PANEL_FRAME), &frame);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&frame), 2);
    ::InflateRect(&frame, -4, -4);
    frame.top += 10;
    m_panel.SetEngine(m_calc);
    m_panel.Create(this, frame);
    m_panel.SetPosition(0, 0, frame.right - frame.left, frame.bottom - frame.top, nullptr);
    m_panel.HideParams();

    CondFormulaSlot slot = NamedCondSlot(m_slot);
    // Without a calculation engine the count is 0. The chooser then stays empty, the formula
    // number ends up negative, and OnOK does not close the dialog.
    const int count = m_calc ? m_calc->GetIndexNum(1) : 0;
    for (int i = 0; i < count; ++i) {
        const tag_INDEXINFO* record = m_calc->GetIndexInfo(1, i);
        char entry[96] = {};
        if (record)
            std::snprintf(entry, sizeof entry, "%-8s - %-16s", FieldText(record->name, sizeof record->name).c_str(),
                          FieldText(record->description, sizeof record->description).c_str());
        // An entry is added even when the record is missing, so the entries keep step with the
        // formula numbers.
        m_chooser.AddString(entry);
    }
    // A slot with no formula yet starts on the first one. A number past the end, such as 7 when
    // there are 5 formulas, becomes -1 and selects nothing.
    if (count > 0 && slot.number < 0) slot.number = 0;
    if (slot.number >= count) slot.number = -1;
    if (slot.number >= 0) m_chooser.SetCurSel(slot.number);
    // SetCurSel sends no change notification, so m_formula is set by hand here and the panel is
    // filled at the end of this method.
    m_formula = slot.number;

    for (const char* name : kAlertPeriodNames) m_periods.AddString(name);
    const int period = slot.periodIndex;
    m_periods.SetCurSel(period >= 0 && period < kAlertPeriodCount ? period : kDailySlot);
    // OnConditionChange reads this value back from m_slot, so the panel stays on the day entry
    // when another formula is chosen.
    slot.periodIndex = kDailySlot;

    // A condition being modified shows its own stored values, not whatever the engine's record holds
    // for the day slot (OK would otherwise replace the condition's parameters with those).
    if (m_modify && m_calc && slot.number >= 0)
        if (tag_INDEXINFO* record = m_calc->GetIndexInfo(1, slot.number)) {
            // The values are written through the engine's own record, not a copy, and before
            // SetIndicator shows the formula. The count is capped at CALC_MAX_PARAMS.
            const int n = record->paramCount < CALC_MAX_PARAMS ? record->paramCount : CALC_MAX_PARAMS;
            for (int p = 0; p < n; ++p) record->params[p].value[kDailySlot] = slot.params[p];
        }
    m_slot = StoredCondSlot(slot);
    m_panel.SetIndicator(1, m_formula, kDailySlot, false);
    return TRUE;
}

// The note in red; every other control keeps the dialog's colours.
HBRUSH CTjWarnSetDlg::OnCtlColor(CDC* dc, CWnd* control, UINT ctlType)
{
    if (ctlType != CTLCOLOR_STATIC || !control || ::GetDlgCtrlID(control->m_hWnd) != IDC_APAGE_NOTE) return nullptr;
    ::SetTextColor(dc->m_hDC, RGB(255, 0, 0));
    ::SetBkMode(dc->m_hDC, TRANSPARENT);
    // A system colour brush belongs to Windows, so it can be returned each time without being
    // deleted.
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

void CTjWarnSetDlg::ChooseFormula(int index)
{
    m_chooser.SetCurSel(index);
    // Selecting by code does not raise CBN_SELCHANGE, so the handler is called directly.
    OnConditionChange();
}

void CTjWarnSetDlg::OnConditionChange()
{
    const int index = m_chooser.GetCurSel();

    // Picking the current formula again changes nothing, so parameters already edited in the panel
    // are not loaded over.
    if (index < 0 || index == m_formula) return;
    m_formula = index;
    m_panel.HideParams();
    m_panel.SetIndicator(1, m_formula, NamedCondSlot(m_slot).periodIndex, false);
}

void CTjWarnSetDlg::OnUsage()
{
    if (!m_calc || m_formula < 0) return;
    const tag_INDEXINFO* record = m_calc->GetIndexInfo(1, m_formula);
    if (!record) return;
    CIndexUsageDlg usage(this);
    usage.SetEngine(m_calc);
    usage.SetIndex(1, FieldText(record->name, sizeof record->name).c_str());
    m_host.RunDialog(usage);
}

void CTjWarnSetDlg::OnOK()
{
    const tag_INDEXINFO* record = m_calc && m_formula >= 0 ? m_calc->GetIndexInfo(1, m_formula) : nullptr;
    // Without an engine, a chosen formula or its record, OK does nothing and the dialog stays
    // open.
    if (!record) return;
    CondFormulaSlot slot = NamedCondSlot(m_slot);
    slot.number = m_formula;
    // Clears the whole array, so no bytes of a longer earlier name stay behind the new one. The
    // snprintf below cuts a name that is too long and still ends it with a zero.
    std::memset(slot.name, 0, sizeof slot.name);
    std::snprintf(slot.name, sizeof slot.name, "%s", FieldText(record->name, sizeof record->name).c_str());
    // Starts at zero, so an entry that ApplyParams does not fill is stored as 0.
    float params[6] = {};
    if (m_formula >= 0) m_panel.ApplyParams(params);
    std::memcpy(slot.params, params, sizeof params);
    m_slot = StoredCondSlot(slot);
    CDialog::OnOK();
}
