/*
 * Shows a notice either as rich text with clickable links or in an embedded browser. OnInitDialog
 * sets the title and end date, then posts a message to itself, and OnShowNotice fills in the
 * content when that message arrives. Its choice is kept in webMode, which decides what the
 * maximize command does later.
 */
#include "app/notice_dlg.h"

#include <richedit.h>

#include <cstdio>

#include "app/upgrade_prompt.h"
#include "base/text_helpers.h"
#include "framework/logic/web_link.h"
#include "res/shell_dialogs_res.h"

namespace {

constexpr UINT UM_SHOW_NOTICE = WM_USER + 1212;

}  // namespace

bool NoticeIsWebAddress(const std::string& trimmed)
{
    // A text shorter than four characters simply fails the comparison.
    const bool spelled = trimmed.compare(0, 4, "http") == 0 || trimmed.compare(0, 4, "HTTP") == 0;
    return spelled && IsWebLink(trimmed.c_str());
}

FW_BEGIN_MESSAGE_MAP(CNoticeDlg, CDialog)
    FW_ON_MESSAGE(UM_SHOW_NOTICE, OnShowNotice)
    FW_ON_NOTIFY(EN_LINK, IDC_NOTICE_TEXT, OnLink)
    FW_ON_WM_SYSCOMMAND()
FW_END_MESSAGE_MAP()

CNoticeDlg::CNoticeDlg(CWnd* parent) : CDialog(IDD_NOTICE, parent) {}

BOOL CNoticeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetWindowTextA(m_hWnd, (title + "通告").c_str());
    char line[96];
    // 20240315 splits into 2024, 03 and 15.
    std::snprintf(line, sizeof line, "此通告在%04d年%02d月%02d日以后不再提示", endDate / 10000, endDate / 100 % 100,
                  endDate % 100);
    ::SetDlgItemTextA(m_hWnd, IDC_NOTICE_END, line);
    // Posted, not called, so the dialog finishes initialising before the browser is created.
    PostMessage(UM_SHOW_NOTICE);
    return TRUE;
}

LRESULT CNoticeDlg::OnShowNotice(WPARAM, LPARAM)
{
    TrimText(text);
    HWND edit = ::GetDlgItem(m_hWnd, IDC_NOTICE_TEXT);
    // If the browser cannot be created, the address is shown as text instead. The edit control is
    // filled in both cases and is merely hidden behind the page.
    if (NoticeIsWebAddress(text) && m_browser.CreateInPlaceOf(this, IDC_NOTICE_BROWSER)) {
        webMode = 1;
        ::ShowWindow(edit, SW_HIDE);
        m_browser.ShowWindow(SW_SHOW);
        m_browser.SetSilent(TRUE);
        m_browser.Navigate(text.c_str());
    }
    const LRESULT mask = ::SendMessageA(edit, EM_GETEVENTMASK, 0, 0);
    ::SendMessageA(edit, EM_SETEVENTMASK, 0, mask | ENM_LINK);
    ::SendMessageA(edit, EM_AUTOURLDETECT, TRUE, 0);
    ::SetWindowTextA(edit, text.c_str());
    return 0;
}

void CNoticeDlg::OnLink(NMHDR* header, LRESULT* result)
{
    *result = HandleRichEditLink(header->hwndFrom, *reinterpret_cast<ENLINK*>(header), nullptr) ? 1 : 0;
}

void CNoticeDlg::OnSysCommand(UINT id, LPARAM)
{
    // Windows uses the low four bits of the command itself, so they are masked off. Maximize never
    // enlarges the dialog: in web mode it opens the address outside and closes the dialog if that
    // worked, and in text mode it does nothing.
    if ((id & 0xFFF0) == SC_MAXIMIZE) {
        if (webMode && FwOpenWebAddress(nullptr, text.c_str())) EndDialog(IDCANCEL);
        return;
    }
    Default();
}
