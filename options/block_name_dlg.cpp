/*
 * Runs the dialog that takes a block's name and short name. The start-up code puts the caller's
 * texts into the edits, each later change of the name replaces the short name by a proposal, and
 * OK trims, cuts and checks both texts. The members the caller reads change only when the check
 * finds no fault.
 */
#include "options/block_name_dlg.h"

#include <windows.h>

#include "core/message_box.h"
#include "base/pinyin.h"
#include "options/logic/block_lists.h"
#include "res/block_dialogs_res.h"

FW_BEGIN_MESSAGE_MAP(CBlockNameDlg, CDialog)
    FW_ON_EN_CHANGE(IDC_BLK_NAME_EDIT, OnNameChanged)
FW_END_MESSAGE_MAP()

std::string CutGbkText(const std::string& text, size_t limit)
{
    // A byte from 0x81 up takes the next byte with it; as the last byte of the text it counts
    // alone. With limit 4, one letter and two double-byte characters go 1, 3, then 5 > 4, so 3
    // bytes are kept.
    size_t kept = 0;
    while (kept < text.size()) {
        const size_t width = static_cast<unsigned char>(text[kept]) >= 0x81 && kept + 1 < text.size() ? 2 : 1;
        if (kept + width > limit) break;
        kept += width;
    }
    return text.substr(0, kept);
}

CBlockNameDlg::CBlockNameDlg(CWnd* parent) : CDialog(IDD_BLK_NAME, parent) {}

std::string CBlockNameDlg::ItemText(int id) const
{
    char text[256] = "";
    ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    return text;
}

BOOL CBlockNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetWindowTextA(m_hWnd, m_mode == kCreate ? "新建板块" : "板块改名");
    m_nameEdit.SubclassDlgItem(IDC_BLK_NAME_EDIT, this);
    m_shortEdit.SubclassDlgItem(IDC_BLK_SHORT_EDIT, this);
    m_shortEdit.SetFilterKind(4);
    m_nameEdit.LimitText(kBlockNameBytes);
    m_shortEdit.LimitText(kBlockShortNameBytes);

    ::SetDlgItemTextA(m_hWnd, IDC_BLK_NAME_EDIT, m_name.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_BLK_SHORT_EDIT, m_shortName.c_str());
    // Setting the edits above already sends change notices. Were the flag set earlier, a rename
    // would open with its stored short name replaced by the proposed initials.
    m_ready = true;
    return TRUE;
}

void CBlockNameDlg::OnNameChanged()
{
    if (!m_ready) return;
    const std::string name = ItemText(IDC_BLK_NAME_EDIT);
    // The proposal replaces whatever the short name edit holds, a text typed by hand included;
    // without initials the edit is emptied.
    const char* initials = GetPinyinInitials(name.c_str(), static_cast<int>(kBlockShortNameBytes));
    ::SetDlgItemTextA(m_hWnd, IDC_BLK_SHORT_EDIT, initials ? initials : "");
}

void CBlockNameDlg::OnOK()
{
    // Text set from outside the edits' limits (a pasted name) is cut to the directory's widths.
    const std::string name = CutGbkText(TrimBlockText(ItemText(IDC_BLK_NAME_EDIT)), kBlockNameBytes);
    const std::string shortName = CutGbkText(TrimBlockText(ItemText(IDC_BLK_SHORT_EDIT)), kBlockShortNameBytes);
    // Every fault returns without EndDialog, so the dialog stays open with the focus on the edit
    // to correct.
    switch (CheckBlockNameInput(name, shortName)) {
    case BlockNameFault::EmptyName:
        ShowMessageBox(m_hWnd, "请输入板块名称!", MBX_EXCLAMATION);
        ::SetFocus(::GetDlgItem(m_hWnd, IDC_BLK_NAME_EDIT));
        return;
    case BlockNameFault::EmptyShortName:
        ShowMessageBox(m_hWnd, "请输入板块简称!建议用英文字母", MBX_EXCLAMATION);
        ::SetFocus(::GetDlgItem(m_hWnd, IDC_BLK_SHORT_EDIT));
        return;
    case BlockNameFault::ReservedShortName:
        ShowMessageBox(m_hWnd, "存在相同的板块简称,请重新输入!", MBX_EXCLAMATION);
        ::SetFocus(::GetDlgItem(m_hWnd, IDC_BLK_SHORT_EDIT));
        return;
    case BlockNameFault::None: break;
    }
    m_name = name;
    m_shortName = shortName;
    EndDialog(IDOK);
}
