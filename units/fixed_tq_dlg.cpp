#include "units/fixed_tq_dlg.h"

namespace units {

// The dialog's template and controls come with its resource script; until then it ends as with Cancel.
CFixedTqDlg::CFixedTqDlg(int& startDate, bool& backward, CWnd* parent)
    : CDialog(0u, parent), m_startDate(startDate), m_backward(backward) {}

BOOL CFixedTqDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    EndDialog(IDCANCEL);
    return TRUE;
}

void CFixedTqDlg::OnOK() { CDialog::OnOK(); }

}  // namespace units
