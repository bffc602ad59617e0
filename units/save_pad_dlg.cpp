/*
 * Fills the three fields from the layout being saved, checks them on OK and hands the result back
 * through the public members. OpenSavePad supplies the starting shortcut and the editing index,
 * which is kept for CheckSavePad. Until OK succeeds, m_name and m_title hold the caller's values.
 */
#include "units/save_pad_dlg.h"

#include "base/pinyin.h"
#include "framework/gdi.h"
#include "res/units_res.h"

namespace units {

FW_BEGIN_MESSAGE_MAP(CSavePadDlg, CDialog)
    FW_ON_EN_CHANGE(IDC_PAD_NAME, OnNameChanged)
    FW_ON_WM_CTLCOLOR()
FW_END_MESSAGE_MAP()

CSavePadDlg::CSavePadDlg(const std::vector<PadRecord>& list, CWnd* parent) : CDialog(IDD_SAVE_PAD, parent), m_list(list)
{}

std::string CSavePadDlg::ItemText(int id) const
{
    char text[128];
    const UINT n = ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    return std::string(text, n < sizeof text ? n : sizeof text - 1);
}

BOOL CSavePadDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // These limits bind what the user types, not text set by the program.
    SendDlgItemMessage(IDC_PAD_NAME, EM_LIMITTEXT, 38);
    SendDlgItemMessage(IDC_PAD_TITLE, EM_LIMITTEXT, 14);
    SendDlgItemMessage(IDC_PAD_SHORTCUT, EM_LIMITTEXT, 4);
    const SavePadFields fields = OpenSavePad(m_list, m_name, m_title);
    m_editing = fields.editing;
    SetDlgItemText(IDC_PAD_NAME, m_name.c_str());
    SetDlgItemText(IDC_PAD_TITLE, m_title.c_str());
    SetDlgItemText(IDC_PAD_SHORTCUT, fields.shortcut.c_str());
    m_ready = true;
    return TRUE;
}

void CSavePadDlg::OnNameChanged()
{
    // Filling the name field in OnInitDialog also raises this notification, and without the flag
    // it would overwrite the caller's title.
    if (!m_ready) return;
    SetDlgItemText(IDC_PAD_TITLE, GetPinyinInitials(ItemText(IDC_PAD_NAME).c_str(), 5));
}

HBRUSH CSavePadDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT type)
{
    if (type != CTLCOLOR_STATIC || wnd == nullptr || wnd->GetDlgCtrlID() != IDC_PAD_MESSAGE) return nullptr;
    dc->SetTextColor(RGB(255, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    // A system brush is shared, so nobody has to delete it.
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

void CSavePadDlg::OnOK()
{
    SavePadFields fields;
    fields.name = ItemText(IDC_PAD_NAME);
    fields.title = ItemText(IDC_PAD_TITLE);
    fields.shortcut = ItemText(IDC_PAD_SHORTCUT);
    fields.editing = m_editing;
    const SavePadCheck check = CheckSavePad(fields, m_list);
    if (!check.ok) {
        SetDlgItemText(IDC_PAD_MESSAGE, check.message.c_str());
        if (check.clearShortcut) SetDlgItemText(IDC_PAD_SHORTCUT, "");
        // A refused entry keeps the dialog open with the other fields as typed.
        return;
    }
    m_name = fields.name.empty() ? fields.title : fields.name;
    m_title = fields.title;
    m_number = check.number;
    EndDialog(IDOK);
}

}  // namespace units
