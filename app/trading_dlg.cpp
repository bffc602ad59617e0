/*
 * Lets the user pick a trading program from a list or type its path, and starts programs. The
 * trade host's methods wrap the two modal dialogs and the start function: each passes the caller's
 * current value in and writes a new one back only when the dialog ends with OK. Starting a program
 * does not wait for it to finish.
 */
#include "app/trading_dlg.h"

#include <commctrl.h>
#include <shellapi.h>

#include "core/message_box.h"
#include "options/logic/outside_tools_rules.h"
#include "res/shell_dialogs_res.h"

FW_BEGIN_MESSAGE_MAP(CSelWtDlg, CDialog)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_SEL_WT_LIST, OnDoubleClick)
FW_END_MESSAGE_MAP()

CSelWtDlg::CSelWtDlg(CWnd* parent, std::vector<std::pair<std::string, std::string>> programs, int choice)
    : CDialog(IDD_SEL_WT, parent), choice(choice), m_programs(std::move(programs))
{}

CSelWtDlg::~CSelWtDlg()
{
    if (m_images) ::ImageList_Destroy(m_images);
}

BOOL CSelWtDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_SEL_WT_LIST);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    m_images = ::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    ListView_SetImageList(list, m_images, LVSIL_SMALL);
    const char* titles[2] = {"执行程序名", "程序描述"};
    for (int c = 0; c < 2; ++c) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 150;
        column.pszText = const_cast<char*>(titles[c]);
        ::SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    }
    // Stands in for programs whose own icon cannot be fetched. It is loaded once, used for any
    // number of rows and destroyed after the loop.
    HICON fallback = static_cast<HICON>(
        ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_TRADE_PROGRAM), IMAGE_ICON, 16, 16, 0));
    for (size_t k = 0; k < m_programs.size(); ++k) {
        SHFILEINFOA info = {};
        HICON icon = nullptr;
        if (::SHGetFileInfoA(m_programs[k].first.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON))
            icon = info.hIcon;
        // The image list keeps its own copy of the picture, so the shell's icon, which belongs to
        // the caller, can be destroyed right after.
        const int image = ::ImageList_AddIcon(m_images, icon ? icon : fallback);
        if (icon) ::DestroyIcon(icon);
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        item.iItem = static_cast<int>(k);
        item.iImage = image;
        // The row carries its index in m_programs, and OnOK reads that back. The choice therefore
        // stays right even if rows stand in another order than the vector.
        item.lParam = static_cast<LPARAM>(k);
        item.pszText = const_cast<char*>(m_programs[k].first.c_str());
        // The row the control really used is returned, and the description and selection below
        // must go to that row.
        const int row = static_cast<int>(::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEMA sub = {};
        sub.iSubItem = 1;
        sub.pszText = const_cast<char*>(m_programs[k].second.c_str());
        ::SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
        if (static_cast<int>(k) == choice)
            ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (fallback) ::DestroyIcon(fallback);
    return TRUE;
}

void CSelWtDlg::OnOK()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_SEL_WT_LIST);
    const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    // With no row selected, choice keeps the value the dialog was opened with.
    if (row >= 0) {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        ListView_GetItem(list, &item);
        choice = static_cast<int>(item.lParam);
    }
    CDialog::OnOK();
}

void CSelWtDlg::OnDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    // A double click takes the same path as the OK button, so the selection is stored before the
    // dialog closes.
    OnOK();
}

CProgramPathDlg::CProgramPathDlg(CWnd* parent, std::string prompt, std::string path)
    : CDialog(IDD_PROGRAM_PATH, parent), prompt(std::move(prompt)), path(std::move(path))
{}

BOOL CProgramPathDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, IDC_PROGRAM_PATH_PROMPT, prompt.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_PROGRAM_PATH, path.c_str());
    return TRUE;
}

void CProgramPathDlg::OnOK()
{
    // Holds at most 259 characters and the terminator; longer input is cut. The member path
    // changes on OK only.
    char text[MAX_PATH] = "";
    ::GetDlgItemTextA(m_hWnd, IDC_PROGRAM_PATH, text, sizeof text);
    path = text;
    CDialog::OnOK();
}

bool RunProgram(const std::string& path, HWND window, const char* arguments, bool tradeFlag)
{
    // An empty path, such as one confirmed without typing, is refused before anything is started.
    if (path.empty()) return false;
    const ProgramStart start =
        ProgramStartFor(path, reinterpret_cast<uintptr_t>(window), arguments ? arguments : "", tradeFlag);
    // CreateProcessA takes a writable command line, so it gets a copy of its own and not the
    // constant result.
    std::string line = start.commandLine;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(start.application.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                          start.folder.c_str(), &startup, &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Closing the two handles does not end the program; it only gives up this process's hold on
    // it. True means that it was started, not that it ran well.
    return true;
}

bool CShellTradeHost::RunChooser(HWND owner, const std::vector<std::pair<std::string, std::string>>& programs,
                                 int* choice)
{
    CSelWtDlg dlg(CWnd::FromHandle(owner), programs, *choice);
    // On cancel *choice is left as it was, so the caller's earlier choice survives.
    if (dlg.DoModal() != IDOK) return false;
    *choice = dlg.choice;
    return true;
}

bool CShellTradeHost::RunProgram(const std::string& path, HWND window, const char* arguments, bool tradeConventions)
{
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    return ::RunProgram(path, window, arguments, tradeConventions);
}

bool CShellTradeHost::AskProgramPath(HWND owner, std::string* path)
{
    // The current path fills the edit box, so the user can correct it; cancelling leaves *path
    // unchanged.
    CProgramPathDlg dlg(CWnd::FromHandle(owner), "请输入交易委托程序的路径:", *path);
    if (dlg.DoModal() != IDOK) return false;
    *path = dlg.path;
    return true;
}

void CShellTradeHost::ShowStop(HWND owner, const char* text) { ShowMessageBox(owner, text, MBX_STOP); }
