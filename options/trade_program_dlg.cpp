// The edit dialog of an outside trading program (CTradeProgramDlg).
#include "options/trade_program_dlg.h"

#include "framework/ddx.h"
#include "options/extern_fields.h"
#include "res/option_pages_res.h"

FW_BEGIN_MESSAGE_MAP(CTradeProgramDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_EXT_FIELD_BROWSE, OnBrowse)
FW_END_MESSAGE_MAP()

CTradeProgramDlg::CTradeProgramDlg(CWnd* parent) : CDialog(IDD_OPT_TRADE_PROGRAM, parent) {}

BOOL CTradeProgramDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // An empty caption keeps the title of the dialog template.
    if (!m_caption.IsEmpty()) SetWindowText(m_caption);
    return TRUE;
}

void CTradeProgramDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_EXT_FIELD_NAME, m_name);
    DDV_MaxChars(dx, m_name, 60);
    DDX_Text(dx, IDC_EXT_FIELD_PATH, m_path);
    DDV_MaxChars(dx, m_path, 255);
}

void CTradeProgramDlg::OnBrowse()
{
    // Takes what was typed before the chooser runs; otherwise the UpdateData(FALSE) after it would
    // overwrite a freshly typed name with the old member value.
    UpdateData(TRUE);
    if (ChooseProgram(m_hWnd, kTradeFilter, m_path)) UpdateData(FALSE);
}

void CTradeProgramDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // When the fields are not accepted the dialog stays open, and EndDialog is reached only with
    // both taken.
    if (!TakeFields(*this, m_name, m_path, "描述和路径不能为空!")) return;
    EndDialog(IDOK);
}
