// The indicator parameter and usage dialogs (see index_param_dlg.h).
#include "analysis/index_param_dlg.h"

#include <cstdio>

#include "analysis/formula_bridge.h"
#include "base/text_helpers.h"
#include "core/outside_libraries.h"
#include "res/analysis_dialogs_res.h"

FW_BEGIN_MESSAGE_MAP(CIndexParamDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_ANL_RESTORE_DEFAULTS, RestoreDefaults)
    FW_ON_BN_CLICKED(IDC_ANL_REMOVE_INDICATOR, RemoveIndicator)
FW_END_MESSAGE_MAP()

CIndexParamDlg::CIndexParamDlg(CWnd* parent) : CDialog(IDD_ANL_INDEX_PARAM, parent) {}

CalcInterface* CIndexParamDlg::Engine() const { return m_calc ? m_calc : GetCalcInterface(); }

// Just stores the choice; the record is looked up in OnInitDialog, so a later call does not change
// an open dialog.
void CIndexParamDlg::SetIndex(int kind, int number, int periodSlot, CWnd* owner)
{
    m_kind = kind;
    m_number = number;
    m_slot = periodSlot;
    m_owner = owner;
}

BOOL CIndexParamDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CalcInterface* calc = Engine();
    // The default number -1 gives no record. The panel is then not created, which is why
    // RestoreDefaults and OnOK test m_record first.
    m_record = calc && m_number >= 0 ? calc->GetIndexInfo(static_cast<uint8_t>(m_kind), m_number) : nullptr;
    if (!m_record) return TRUE;
    m_panel.CreateInFrame(this, IDC_ANL_PARAM_FRAME, m_owner);
    // Must follow CreateInFrame, which leaves the parameters hidden until this call.
    m_panel.SetIndicator(m_kind, m_number, m_slot, false);
    const std::string name = FieldText(m_record->name, sizeof m_record->name);
    const char* format = m_kind == 2   ? "[%s]交易系统指示参数调整"
                         : m_kind == 3 ? "[%s]五彩K线指示参数调整"
                                       : "[%s]指标参数调整";
    char caption[128];
    std::snprintf(caption, sizeof caption, format, name.c_str());
    ::SetWindowTextA(m_hWnd, caption);
    if (m_kind == 0) ShowItem(m_hWnd, IDC_ANL_REMOVE_INDICATOR, false);
    return TRUE;
}

void CIndexParamDlg::RestoreDefaults()
{
    if (!m_record) return;
    // Resets the shown period slot alone; values for other periods stay.
    for (int p = 0; p < m_record->paramCount && p < CALC_MAX_PARAMS; ++p)
        SetParamValue(m_record, p, m_slot, m_record->params[p].defValue);
    // The panel keeps its own copy of the values, so it is hidden and set again to read the
    // defaults.
    m_panel.HideParams();
    m_panel.SetIndicator(m_kind, m_number, m_slot, false);
    // The record was written here without the panel, so the owner has to be told here as well.
    if (m_owner && m_owner->m_hWnd) ::PostMessageA(m_owner->m_hWnd, UM_PARAMSCHANGED, 0, 0);
}

// Acts as if Delete were pressed in the owner, which does the removal. The message is posted, and
// this dialog stays open.
void CIndexParamDlg::RemoveIndicator()
{
    if (m_owner && m_owner->m_hWnd) ::PostMessageA(m_owner->m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
}

void CIndexParamDlg::OnOK()
{
    // Runs before the base class closes the dialog, while the edits still exist.
    if (m_record) m_panel.ApplyParams(nullptr);
    CDialog::OnOK();
}

CIndexUsageDlg::CIndexUsageDlg(CWnd* parent) : CDialog(IDD_ANL_USAGE, parent) {}

// A null record leaves the earlier caption and text in place.
void CIndexUsageDlg::Take(const tag_INDEXINFO* record)
{
    if (!record) return;
    const std::string name = FieldText(record->name, sizeof record->name);
    m_caption = "[" + name + "]指标用法";
    // A null and an empty usage text both give the placeholder.
    m_text = record->usageText && *record->usageText ? record->usageText : "无用法注释";
}

void CIndexUsageDlg::SetIndex(int kind, const char* name)
{
    CalcInterface* calc = m_calc ? m_calc : GetCalcInterface();
    Take(calc && name ? FindIndexRecord(*calc, static_cast<uint8_t>(kind), name) : nullptr);
}

void CIndexUsageDlg::SetIndex(int kind, int number, bool special)
{
    if (special) {
        // Here number is a table row from 0 to 7, and kind is ignored.
        if (number >= 0 && number < kSpecialLineCount) Take(&SpecialLineTable()[number]);
        return;
    }
    CalcInterface* calc = m_calc ? m_calc : GetCalcInterface();
    Take(calc && number >= 0 ? calc->GetIndexInfo(static_cast<uint8_t>(kind), number) : nullptr);
}

// The texts reach the window here alone, so SetIndex must come before the dialog runs.
BOOL CIndexUsageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetWindowTextA(m_hWnd, m_caption.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_ANL_USAGE_TEXT, m_text.c_str());
    return TRUE;
}
