/*
 * Runs the dialogs around a keyword search, and a modeless window that shows one text. The modal
 * ones exchange data through public fields: the caller fills them first, OnInitDialog reads them,
 * and OnOK writes the answer back before it ends the dialog with IDOK. An OK without a usable
 * entry or selection simply returns, so the dialog stays open. The text window is driven by calls
 * instead: SetText works before and after its window exists, and closing is handed to the owner.
 */
#include "info/search_dialogs.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "base/text_helpers.h"
#include "info/logic/info_rules.h"
#include "res/info_views_res.h"

namespace info {

namespace {

// Reads the whole file as raw bytes; binary mode keeps Windows from altering line ends inside the
// records. A file that cannot be opened gives the same empty result as an empty one.
std::string SearchFileBytes(const std::string& path)
{
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char chunk[16384];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

}  // namespace

CTxtFindDlg::CTxtFindDlg(CWnd* parent) : CDialog(IDD_TXT_FIND, parent) {}

BOOL CTxtFindDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Item -1 in CB_SETITEMHEIGHT means the combo's selection field, item 0 the entries of its
    // list.
    HWND combo = ::GetDlgItem(m_hWnd, IDC_TXTFIND_TEXT);
    ::SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 16);
    ::SendMessageA(combo, CB_SETITEMHEIGHT, 0, 16);
    for (int i = 0; i < 2; ++i) {
        ::SetDlgItemTextA(m_hWnd, IDC_TXTFIND_SCOPE1 + i, captions[i].c_str());
        EnableItem(m_hWnd, IDC_TXTFIND_SCOPE1 + i, enabled[i]);
    }
    // A disabled scope gives way to the other one. If both are disabled, the second test wins and
    // scope ends as 0.
    if (!enabled[0]) scope = 1;
    if (!enabled[1]) scope = 0;
    ::CheckRadioButton(m_hWnd, IDC_TXTFIND_SCOPE1, IDC_TXTFIND_SCOPE2, IDC_TXTFIND_SCOPE1 + (scope == 1 ? 1 : 0));
    for (const std::string& entry : history)
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    if (!history.empty()) ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    return TRUE;
}

void CTxtFindDlg::OnOK()
{
    // Holds at most 255 bytes and the terminating null; a longer entry is cut by GetDlgItemTextA.
    char typed[256] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_TXTFIND_TEXT, typed, sizeof typed);
    const std::string trimmed = TrimmedText(typed, " ");
    // An entry of spaces alone counts as empty and leaves the dialog open.
    if (trimmed.empty()) return;
    text = trimmed;
    keywords = SplitKeywords(trimmed);
    scope = ::IsDlgButtonChecked(m_hWnd, IDC_TXTFIND_SCOPE2) == BST_CHECKED ? 1 : 0;
    history = UpdateSearchHistory(history, trimmed);
    EndDialog(IDOK);
}

FW_BEGIN_MESSAGE_MAP(CSearchResultDlg, CDialog)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_RESULT_LIST, OnDoubleClick)
FW_END_MESSAGE_MAP()

CSearchResultDlg::CSearchResultDlg(CWnd* parent) : CDialog(IDD_SEARCH_RESULT, parent) {}

BOOL CSearchResultDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassWindow(::GetDlgItem(m_hWnd, IDC_RESULT_LIST));
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, "来源", LVCFMT_LEFT, 120);
    m_list.InsertColumn(1, "文件名称", LVCFMT_LEFT, 200);
    const std::string bytes = SearchFileBytes(fileName);
    // The two kinds of result file have records of different size, so mode must be set before the
    // dialog opens.
    file = ReadFindFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                        mode == 1 ? kNewsFindRecordBytes : kTxtFindRecordBytes);
    if (file.hasHeader) ::SetDlgItemTextA(m_hWnd, IDC_RESULT_TITLE, ("\"" + file.searchText + "\" 检索结果").c_str());
    for (int row = 0; row < Rows(); ++row) {
        FindRecord& record = file.records[static_cast<size_t>(row)];
        std::string source = "本地缓存";
        // Only mode 1 names a source per record. With three source names, a record with source 5
        // keeps the default caption and its source is set to 0, so the stored index does not point
        // past the names.
        if (mode == 1 && record.source >= 0 && record.source < static_cast<int>(sourceNames.size()))
            source = sourceNames[static_cast<size_t>(record.source)];
        else if (mode == 1)
            record.source = 0;
        m_list.InsertItem(row, source.c_str());
        m_list.SetItemText(row, 1, record.path.c_str());
    }
    if (Rows() > 0) {
        // chosen is also an input: the caller can pass the row picked last time, and one that no
        // longer fits becomes the first row.
        if (chosen < 0 || chosen >= Rows()) chosen = 0;
        m_list.SetItemState(chosen, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(chosen, FALSE);
    }
    return TRUE;
}

void CSearchResultDlg::OnOK()
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    // No row is selected, for instance after a double click on the empty part of the list, since
    // OnDoubleClick ends up here too.
    if (row < 0) return;
    chosen = row;
    EndDialog(IDOK);
}

void CSearchResultDlg::OnDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    OnOK();
}

CRecentSearchDlg::CRecentSearchDlg(CWnd* parent) : CDialog(IDD_RECENT_SEARCH, parent) {}

BOOL CRecentSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_RECENT_LIST);
    const std::string bytes = SearchFileBytes(fileName);
    int row = 0;
    for (const std::string& caption :
         ReadRecentSearches(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
        // LB_ADDSTRING returns where the entry landed, which in a sorted box need not be the order
        // read. The code is therefore tied to the entry itself: the first search read gets 989,
        // the third 991.
        const LRESULT at = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption.c_str()));
        ::SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), 989 + row++);
    }
    ::SendMessageA(list, LB_SETCURSEL, 0, 0);
    return TRUE;
}

void CRecentSearchDlg::OnOK()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_RECENT_LIST);
    const LRESULT row = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR) return;
    // Taken from the entry's data and not computed from its row, for the same reason.
    resultCode = static_cast<int>(::SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    EndDialog(IDOK);
}

}  // namespace info

namespace info {

FW_BEGIN_MESSAGE_MAP(CInfoTextDlg, CDialog)
    FW_ON_WM_SIZE()
    FW_ON_WM_CLOSE()
FW_END_MESSAGE_MAP()

CInfoTextDlg::CInfoTextDlg(IInfoTextOwner* owner, CWnd* parent) : CDialog(IDD_INFO_TEXT, parent), m_owner(owner) {}

BOOL CInfoTextDlg::CreateModeless() { return Create(IDD_INFO_TEXT, m_pParentWnd); }

BOOL CInfoTextDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (HICON icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_INFO_TEXT))) {
        ::SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        ::SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    // Creates the edit control only once, with the font and with any text that SetText stored
    // before the window existed.
    if (!m_edit.m_hWnd) {
        CRect client;
        GetClientRect(&client);
        // Read-only, multi-line, scrolling: as the company-information view's text.
        m_edit.Create(0x50210844, client, this, IDC_INFO_TEXT_EDIT);
        m_edit.SetMenuIndex(-1);
        m_edit.m_colorVariant = 1;
        if (look) m_edit.ResetFont(*look);
        if (!text.empty()) m_edit.SetWindowText(text.c_str());
    }
    return TRUE;
}

void CInfoTextDlg::FitText()
{
    // WM_SIZE can arrive while the dialog is still being created, before there is an edit control.
    if (!m_edit.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    m_edit.MoveWindow(client.left, client.top, client.Width(), client.Height());
}

void CInfoTextDlg::OnSize(UINT, int, int)
{
    Default();
    FitText();
}

void CInfoTextDlg::SetText(const char* newText)
{
    // A null pointer clears the text. The copy is kept even without a control, and OnInitDialog
    // shows it later.
    text = newText ? newText : "";
    if (!m_edit.m_hWnd) return;
    m_edit.SetRedraw(FALSE);
    m_edit.SetWindowText(text.c_str());
    m_edit.SetRedraw(TRUE);
    m_edit.Invalidate();
}

void CInfoTextDlg::OnClose()
{
    Default();
    // The owner destroys and deletes the window: nothing of it is touched afterwards.
    if (IInfoTextOwner* owner = m_owner) owner->CloseTextDlg();
}

}  // namespace info
