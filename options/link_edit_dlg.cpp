// The edit dialog of a stock web link (CLinkEditDlg).
#include "options/link_edit_dlg.h"

#include "framework/ddx.h"
#include "options/extern_fields.h"
#include "options/logic/extern_settings.h"
#include "res/option_pages_res.h"

CLinkEditDlg::CLinkEditDlg(CWnd* parent) : CDialog(IDD_OPT_LINK_EDIT, parent) {}

BOOL CLinkEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_caption.IsEmpty()) SetWindowText(m_caption);
    return TRUE;
}

void CLinkEditDlg::DoDataExchange(CDataExchange* dx)
{
    // The link table holds names of 63 and addresses of 259 characters.
    DDX_Text(dx, IDC_EXT_FIELD_NAME, m_name);
    DDV_MaxChars(dx, m_name, static_cast<int>(kLinkNameMax));
    DDX_Text(dx, IDC_EXT_FIELD_PATH, m_address);
    DDV_MaxChars(dx, m_address, static_cast<int>(kLinkAddressMax));
}

void CLinkEditDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (!TakeFields(*this, m_name, m_address, "请填写完整!")) return;
    EndDialog(IDOK);
}
