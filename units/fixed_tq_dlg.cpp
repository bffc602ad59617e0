/*
 * Edits a start date and a direction through dialog data exchange. OnInitDialog turns the caller's
 * values into picker and radio state and pushes them out with UpdateData(FALSE); OnOK pulls the
 * controls back with UpdateData(TRUE), checks the date and writes through the references. The
 * caller's two variables must therefore outlive the dialog.
 */
#include "units/fixed_tq_dlg.h"

#include <commctrl.h>

#include "core/message_box.h"
#include "framework/ddx.h"
#include "res/units_res.h"
#include "units/logic/fixed_tq_rules.h"

namespace units {

CFixedTqDlg::CFixedTqDlg(int& startDate, bool& backward, CWnd* parent)
    : CDialog(IDD_FIXED_TQ, parent), m_startDate(startDate), m_backward(backward)
{}

void CFixedTqDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_DateTime(dx, IDC_TQ_START_DATE, m_chosen);
    DDX_Radio(dx, IDC_TQ_FORWARD, m_direction);
}

BOOL CFixedTqDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_chosen = CTime(static_cast<int64_t>(FixedTqStartTime(m_startDate)));
    m_direction = m_backward ? 1 : 0;
    // The picker offers dates past today although OK refuses them: the check tells the user why.
    SYSTEMTIME range[2] = {};
    const std::time_t now = static_cast<std::time_t>(CTime::GetCurrentTime().GetTime());
    // A limit is flagged only when its time converted, so a failed conversion leaves that side of
    // the picker open instead of passing a zeroed date.
    WPARAM which = 0;
    if (CTime(static_cast<int64_t>(FixedTqEarliestStart())).GetAsSystemTime(range[0])) which |= GDTR_MIN;
    if (CTime(static_cast<int64_t>(FixedTqPickerLatest(now))).GetAsSystemTime(range[1])) which |= GDTR_MAX;
    SendDlgItemMessage(IDC_TQ_START_DATE, DTM_SETRANGE, which, reinterpret_cast<LPARAM>(range));
    UpdateData(FALSE);
    return TRUE;
}

void CFixedTqDlg::OnOK()
{
    UpdateData(TRUE);
    const std::time_t chosen = static_cast<std::time_t>(m_chosen.GetTime());
    if (!FixedTqStartAllowed(chosen, static_cast<std::time_t>(CTime::GetCurrentTime().GetTime()))) {
        ShowMessageBox(m_hWnd, "时间设置不合理!请检查!", MBX_OK);
        // Returning before EndDialog keeps the dialog open and leaves both caller variables as
        // they were.
        return;
    }
    m_backward = m_direction == 1;
    m_startDate = FixedTqDateOf(chosen);
    EndDialog(IDOK);
}

}  // namespace units
