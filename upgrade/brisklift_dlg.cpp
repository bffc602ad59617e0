/*
 * Runs the upgrade wizard as one modal dialog whose controls are shown, hidden and moved to form
 * its successive pages. DialogProc ties the window to its object, and OnMessage sends the buttons
 * to OnNext, OnRetry and OnCancel and the UM_UPGRADE_ messages to the handlers that change the
 * page. The worker thread is given the same UpgradeState as the dialog, so texts, flags and the
 * file list pass through its fields, while its events release whatever waits on a decision by the
 * user. OnCancel calls StopWorker before it removes the work folder, whether the upgrade has
 * finished or not.
 */
#include "upgrade/brisklift_dlg.h"

#include <cstdio>
#include <string>

#include "base/ini_document.h"
#include "res/brisklift_res.h"
#include "upgrade/logic/host_settings.h"
#include "upgrade/upgrade_files.h"

namespace {

void SetItemText(HWND dialog, int id, const std::string& text) { ::SetDlgItemTextA(dialog, id, text.c_str()); }

void ShowDlgItem(HWND dialog, int id, bool show) { ::ShowWindow(::GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE); }

void EnableDlgItem(HWND dialog, int id, bool on) { ::EnableWindow(::GetDlgItem(dialog, id), on ? TRUE : FALSE); }

void MoveItem(HWND dialog, int id, int x, int y, int width, int height)
{
    ::MoveWindow(::GetDlgItem(dialog, id), x, y, width, height, FALSE);
}

// Kilobytes to one decimal; a file that has bytes never reads "0.0" (it shows the smallest step, "0.1").
std::string SizeText(uint32_t bytes)
{
    char text[32];
    const double kilobytes = bytes / 1024.0;
    // Below 0.05 the format would round down to 0.0, so 20 bytes (0.0195 KB) print as 0.1, while
    // 1536 bytes print as 1.5 and an empty file keeps 0.0.
    std::snprintf(text, sizeof text, "%.1f", bytes > 0 && kilobytes < 0.05 ? 0.1 : kilobytes);
    return text;
}

INT_PTR CALLBACK AboutProc(HWND h, UINT message, WPARAM w, LPARAM)
{
    if (message == WM_INITDIALOG) return TRUE;
    // Esc and the close box arrive as IDCANCEL, so both ids have to end the box.
    if (message == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
        ::EndDialog(h, LOWORD(w));
        return TRUE;
    }
    return FALSE;
}

}  // namespace

CBriskliftDlg::~CBriskliftDlg()
{
    if (m_images) ImageList_Destroy(m_images);
    if (m_boldFont) ::DeleteObject(m_boldFont);
    if (m_worker) ::CloseHandle(m_worker);
}

INT_PTR CBriskliftDlg::DoModal(HINSTANCE instance)
{
    // Stored before the call because WM_INITDIALOG runs inside DialogBoxParamA and already loads
    // the icon and the image list from it.
    m_instance = instance;
    return ::DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_BRISKLIFT), nullptr, DialogProc,
                             reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CBriskliftDlg::DialogProc(HWND h, UINT message, WPARAM w, LPARAM l)
{
    // The window's user slot holds the object. Messages that come before WM_INITDIALOG find it
    // empty and get the default handling; WM_NCDESTROY empties it again after its own dispatch.
    CBriskliftDlg* self = reinterpret_cast<CBriskliftDlg*>(::GetWindowLongPtrA(h, DWLP_USER));
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CBriskliftDlg*>(l);
        ::SetWindowLongPtrA(h, DWLP_USER, l);
        self->m_hwnd = h;
    }
    if (!self) return FALSE;
    try {
        const INT_PTR result = self->OnMessage(message, w, l);
        if (message == WM_NCDESTROY) {
            ::SetWindowLongPtrA(h, DWLP_USER, 0);
            self->m_hwnd = nullptr;
        }
        return result;
    } catch (...) {
        // No exception crosses the dialog manager: the worker is told to stop and the dialog ends.
        ::EndDialog(h, IDABORT);
        return TRUE;
    }
}

INT_PTR CBriskliftDlg::OnMessage(UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_INITDIALOG: OnInitDialog(); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(w)) {
        case IDC_UPGRADE_NEXT: OnNext(); return TRUE;
        case IDC_UPGRADE_RETRY: OnRetry(); return TRUE;
        case IDCANCEL: OnCancel(); return TRUE;
        default: return FALSE;
        }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a system command itself, so they are masked off; the
        // menu id can only match if its own low four bits are zero.
        if ((w & 0xFFF0) == IDM_BRISKLIFT_ABOUT) {
            ::DialogBoxParamA(m_instance, MAKEINTRESOURCEA(IDD_BRISKLIFT_ABOUT), m_hwnd, AboutProc, 0);
            return TRUE;
        }
        return FALSE;
    case WM_PAINT:
        // Without a state picture the dialog manager paints the window as usual; OnPaint takes
        // over only from the first state message for target -1 until OnFinished sets the picture
        // back to -1.
        if (m_stateImage < 0 || ::IsIconic(m_hwnd)) return FALSE;
        OnPaint();
        return TRUE;
    case UM_UPGRADE_PHASE: OnPhase(w); return TRUE;
    case UM_UPGRADE_PROGRESS: OnProgress(w, l); return TRUE;
    // The gate stays closed while the box is open, which holds whatever waits on pauseGate until
    // the user has answered. The box has its own message loop, so this dialog still receives other
    // messages meanwhile.
    case UM_UPGRADE_MESSAGE:
        ::ResetEvent(m_s.pauseGate);
        ::MessageBoxA(m_hwnd, m_s.messageText.c_str(), m_s.messageCaption.c_str(), MB_OK | MB_ICONINFORMATION);
        ::SetEvent(m_s.pauseGate);
        return TRUE;
    case UM_UPGRADE_STATE: OnState(w, l); return TRUE;
    case UM_UPGRADE_FINISHED: OnFinished(); return TRUE;
    default: return FALSE;
    }
}

void CBriskliftDlg::OnInitDialog()
{
    m_s.dialog = m_hwnd;
    HMENU system = ::GetSystemMenu(m_hwnd, FALSE);
    if (system) {
        ::AppendMenuA(system, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(system, MF_STRING, IDM_BRISKLIFT_ABOUT, "关于 岚峪晟自动升级程序...");
    }
    HICON icon = ::LoadIconA(m_instance, MAKEINTRESOURCEA(IDI_BRISKLIFT));
    ::SendMessageA(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessageA(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    PlaceControls();
    ::SendDlgItemMessageA(m_hwnd, IDC_UPGRADE_FILE_BAR, PBM_SETRANGE32, 0, 100);
    ::SendDlgItemMessageA(m_hwnd, IDC_UPGRADE_TOTAL_BAR, PBM_SETRANGE32, 0, 100);
    // Has to come before FillIntroduction, which words the page from the host mode and host table
    // read here.
    ReadFoldersAndSettings();

    m_images = ImageList_LoadImageA(m_instance, MAKEINTRESOURCEA(IDB_BRISKLIFT_STATES), 16, 0, RGB(255, 0, 255),
                                    IMAGE_BITMAP, LR_CREATEDIBSECTION);
    HWND list = ::GetDlgItem(m_hwnd, IDC_UPGRADE_LIST);
    ListView_SetImageList(list, m_images, LVSIL_SMALL);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    const struct {
        const char* title;
        int format;
        int width;
    } columns[] = {{"下载文件", LVCFMT_LEFT, 130}, {"大小(KB)", LVCFMT_RIGHT, 65}, {"文件说明", LVCFMT_LEFT, 140}};
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        column.fmt = columns[i].format;
        column.cx = columns[i].width;
        column.pszText = const_cast<char*>(columns[i].title);
        ::SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }

    LOGFONTA font = {};
    font.lfHeight = -12;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = GB2312_CHARSET;
    lstrcpynA(font.lfFaceName, "宋体", LF_FACESIZE);
    // The two controls only borrow this font, so it has to live as long as they do; the destructor
    // deletes it.
    m_boldFont = ::CreateFontIndirectA(&font);
    ::SendDlgItemMessageA(m_hwnd, IDC_UPGRADE_HEADER, WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont), FALSE);
    ::SendDlgItemMessageA(m_hwnd, IDC_UPGRADE_DONE_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont), FALSE);
    FillIntroduction();
    ::InvalidateRect(m_hwnd, nullptr, TRUE);  // the controls were moved without repainting
    ::ResetEvent(m_s.listConfirmed);
    ::SetEvent(m_s.workerEnded);
    ::SetWindowPos(m_hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Sizes the window so that the client area is 271 pixels high whatever the caption and border
// measure, then lays out the controls without repainting them. The total bar is not placed here;
// OnPhase does that when it first shows it.
void CBriskliftDlg::PlaceControls()
{
    RECT window, client;
    ::GetWindowRect(m_hwnd, &window);
    ::GetClientRect(m_hwnd, &client);
    // The client rectangle starts at 0, so its bottom is its height: a window 300 high with a
    // client area of 271 gives a frame of 29.
    const int frameHeight = (window.bottom - window.top) - client.bottom;
    ::SetWindowPos(m_hwnd, nullptr, 0, 0, 402, 271 + frameHeight, SWP_NOMOVE | SWP_NOZORDER);
    ::GetClientRect(m_hwnd, &client);
    MoveItem(m_hwnd, IDC_UPGRADE_INTRO, 0, 0, client.right, 236);
    MoveItem(m_hwnd, IDC_UPGRADE_HEADER, 0, 0, client.right, 40);
    MoveItem(m_hwnd, IDC_UPGRADE_PHASE, 19, 46, 200, 14);
    MoveItem(m_hwnd, IDC_UPGRADE_STATUS, 19, 218, 356, 14);
    MoveItem(m_hwnd, IDC_UPGRADE_FILE_BAR, 19, 66, 356, 10);
    // The list covers the place of the file bar above (63 to 186 against 66 to 76), so the two
    // cannot be shown together until OnPhase has moved the bar below the list.
    MoveItem(m_hwnd, IDC_UPGRADE_LIST, 19, 63, 356, 123);
    MoveItem(m_hwnd, IDC_UPGRADE_DONE_TITLE, 120, 20, 260, 18);
    MoveItem(m_hwnd, IDC_UPGRADE_DONE_TEXT, 120, 46, 260, 180);
    MoveItem(m_hwnd, IDC_UPGRADE_LINE, 9, 241, client.right - 18, 2);
    MoveItem(m_hwnd, IDC_UPGRADE_RETRY, 126, 247, 75, 21);
    MoveItem(m_hwnd, IDC_UPGRADE_NEXT, 210, 247, 75, 21);
    MoveItem(m_hwnd, IDCANCEL, 297, 247, 75, 21);
}

void CBriskliftDlg::ReadFoldersAndSettings()
{
    char folder[MAX_PATH] = "";
    ::GetCurrentDirectoryA(sizeof folder, folder);
    m_s.programFolder = folder;
    SetTrailingBackslash(m_s.programFolder, true);
    char temp[MAX_PATH] = "", longTemp[MAX_PATH] = "";
    ::GetTempPathA(sizeof temp, temp);
    // A result of 0 means the long form could not be had; the path is then used as GetTempPathA
    // gave it.
    if (::GetLongPathNameA(temp, longTemp, sizeof longTemp) == 0) lstrcpynA(longTemp, temp, sizeof longTemp);
    m_s.tempFolder = longTemp;
    SetTrailingBackslash(m_s.tempFolder, true);
    m_s.workFolder = m_s.tempFolder + "zexupdate\\";
    // Clears what an earlier run may have left there. No worker exists yet, since only OnNext
    // starts one.
    RemoveTree(m_s.workFolder);
    const CIniDocument cfg = CIniDocument::FromFile(m_s.programFolder + "connect.cfg");
    m_s.hostMode = cfg.GetInt("Other", "HoistFromHQHost", 0);
    ReadHostTable(&m_s.proxy, &m_s.hosts, cfg);
}

void CBriskliftDlg::FillIntroduction()
{
    std::string text = "\r\n   这个向导将指引你完成程序的升级。\r\n\r\n\r\n"
                       "   单击[下一步]将退出主程序,请手动关闭\r\n\r\n"
                       " 同目录下其它正在运行的程序,这将使升级程\r\n\r\n"
                       " 序能够对相关文件进行升级操作。\r\n\r\n\r\n";
    if (m_s.hostMode) {
        text += "   从行情主站上进行升级。\r\n\r\n";
        std::string address;
        int port = 0;
        // When the table yields no primary host, the page just goes without the address line.
        if (PrimaryQuoteHost(m_s.hosts, &address, &port)) {
            char line[160];
            std::snprintf(line, sizeof line, "   [%s:%d]\r\n\r\n", address.c_str(), port);
            text += line;
        }
    } else {
        text += "   从Web服务器上进行升级。\r\n\r\n\r\n\r\n";
    }
    SetItemText(m_hwnd, IDC_UPGRADE_INTRO, text);
}

// One button serves three stages, told apart by m_nextStep: 0 starts the worker, 1 confirms the
// list, and from 2 on it answers a question with "do not retry". The first two disable the button,
// so a second click cannot start another worker or confirm twice; OnPhase and OnState enable it
// again.
void CBriskliftDlg::OnNext()
{
    switch (m_nextStep) {
    case 0: {
        ::PostMessageA(HWND_BROADCAST, m_s.closeClientMessage, 0, 0);
        ::PostMessageA(HWND_BROADCAST, m_s.closeTradingMessage, 0, 0);
        ShowDlgItem(m_hwnd, IDC_UPGRADE_INTRO, false);
        for (int id :
             {IDC_UPGRADE_HEADER, IDC_UPGRADE_PHASE, IDC_UPGRADE_STATUS, IDC_UPGRADE_FILE_BAR, IDC_UPGRADE_LINE})
            ShowDlgItem(m_hwnd, id, true);
        DWORD id = 0;
        m_worker = ::CreateThread(nullptr, 0, UpgradeThreadProc, &m_s, 0, &id);
        EnableDlgItem(m_hwnd, IDC_UPGRADE_NEXT, false);
        m_nextStep = 1;
        break;
    }
    case 1:
        ShowDlgItem(m_hwnd, IDC_UPGRADE_STATUS, true);
        EnableDlgItem(m_hwnd, IDC_UPGRADE_NEXT, false);
        ::SetEvent(m_s.listConfirmed);
        m_nextStep = 2;
        break;
    default:
        // The flag is written before the event is set, so a thread woken by the event finds the
        // answer in place; OnRetry keeps the same order.
        m_s.retryFlag = 0;
        ::SetEvent(m_s.answerEvent);
        break;
    }
}

void CBriskliftDlg::OnRetry()
{
    EnableDlgItem(m_hwnd, IDC_UPGRADE_RETRY, false);
    m_s.retryFlag = 1;
    ::SetEvent(m_s.answerEvent);
}

// Also serves the finished page, where the same button reads "确定": with finishedFlag set there is
// no question, only the clean-up and, if restartFlag is set, the client's start. Otherwise the
// gate is closed during the question, and a "no" opens it again and leaves everything running.
void CBriskliftDlg::OnCancel()
{
    if (m_s.finishedFlag) {
        StopWorker(124);
        RemoveTree(m_s.workFolder);
    } else {
        ::ResetEvent(m_s.pauseGate);
        if (::MessageBoxA(m_hwnd, "升级尚未完成,确认退出吗?", "中止", MB_YESNO | MB_ICONQUESTION) != IDYES) {
            ::SetEvent(m_s.pauseGate);
            return;
        }
        // Both flags are set before any event, so a thread that wakes sees the cancellation. All
        // four events are then set because the worker may be waiting on any one of them.
        m_s.cancelFlag = 1;
        m_s.retryFlag = 0;
        ::SetEvent(m_s.stopEvent);
        ::SetEvent(m_s.pauseGate);
        ::SetEvent(m_s.answerEvent);
        ::SetEvent(m_s.listConfirmed);
        StopWorker(123);
        RemoveTree(m_s.workFolder);
    }
    if (m_s.restartFlag) RestartClient();
    ::EndDialog(m_hwnd, IDCANCEL);
}

// Gives the worker up to 4 seconds to signal its end and another second for the thread itself to
// exit, so an ordinary stop takes at most about 5 seconds before force is considered. Without a
// worker it returns at once; afterwards m_worker is null, so a second call does nothing.
void CBriskliftDlg::StopWorker(DWORD exitCode)
{
    if (!m_worker) return;
    // Messages the worker sends meanwhile are answered, so it never waits on this thread.
    auto waitFor = [](HANDLE handle, DWORD ms) {
        const DWORD start = ::GetTickCount();
        for (;;) {
            // Unsigned subtraction stays right when the tick count wraps. With a limit of 1000 and
            // 300 ms spent, the next wait gets 700, so a stream of messages cannot stretch the
            // limit.
            const DWORD spent = ::GetTickCount() - start;
            if (ms != INFINITE && spent >= ms) return false;
            const DWORD r =
                ::MsgWaitForMultipleObjects(1, &handle, FALSE, ms == INFINITE ? INFINITE : ms - spent, QS_SENDMESSAGE);
            if (r == WAIT_OBJECT_0) return true;
            // PeekMessageA is called for its side effect: it delivers pending sent messages to
            // their window procedures. Posted messages are left in the queue, so no button click
            // is handled during the wait.
            MSG msg;
            ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    };
    // The result is not looked at; whether the thread has really ended is decided by its handle
    // below.
    waitFor(m_s.workerEnded, 4000);
    if (!waitFor(m_worker, 1000)) {
        if (m_s.replacing)
            waitFor(m_worker, INFINITE);  // files are being replaced: the worker always runs to its end
        else
            ::TerminateThread(m_worker, exitCode);
    }
    ::CloseHandle(m_worker);
    m_worker = nullptr;
}

void CBriskliftDlg::RestartClient()
{
    // The full path selects the program, while the command line carries just the client's name and
    // the word "connect".
    const std::string program = m_s.programFolder + m_s.launch.clientName + ".exe";
    std::string line = m_s.launch.clientName + " connect";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (::CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, m_s.programFolder.c_str(), &si,
                         &pi)) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
}

// Phase 1 only sets the texts of the information page. Any other value builds the list page: it
// fills the rows from the records, moves the bars under the list and enables Next, whose click
// then confirms the list. The status line gets its text now but stays hidden until that click.
void CBriskliftDlg::OnPhase(WPARAM phase)
{
    if (phase == 1) {
        SetItemText(m_hwnd, IDC_UPGRADE_PHASE, "下载并分析升级信息:");
        SetItemText(m_hwnd, IDC_UPGRADE_STATUS, "正在下载升级信息文件,请稍候...");
        return;
    }
    SetItemText(m_hwnd, IDC_UPGRADE_PHASE, "需要更新的文件列表:");
    SetItemText(m_hwnd, IDC_UPGRADE_STATUS, "正在下载升级文件，请稍侯...");
    ShowDlgItem(m_hwnd, IDC_UPGRADE_STATUS, false);
    HWND list = ::GetDlgItem(m_hwnd, IDC_UPGRADE_LIST);
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list);
    const auto& records = m_s.list.records;
    for (size_t i = 0; i < records.size(); ++i) {
        const UpdateFileRecord& r = records[i];
        const bool package = m_s.list.listMode == 0;
        // Cuts the program folder off the front: with "C:\App\" (7 characters),
        // "C:\App\data\a.dat" shows as "data\a.dat". The path must begin with that folder, and
        // substr throws if it is shorter.
        std::string name = package ? r.name : r.localPath.substr(m_s.programFolder.size());
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        // The row number equals the record's index, and OnState uses the same number to address a
        // row.
        item.iItem = static_cast<int>(i);
        item.iImage = 0;
        item.pszText = &name[0];
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // In list mode 0 the size column starts empty; OnProgress fills it for the first row once
        // that record has a size.
        std::string size = package ? std::string() : SizeText(r.size);
        ListView_SetItemText(list, static_cast<int>(i), 1, &size[0]);
        std::string description = r.description;
        ListView_SetItemText(list, static_cast<int>(i), 2, &description[0]);
    }
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ShowDlgItem(m_hwnd, IDC_UPGRADE_LIST, true);
    ShowDlgItem(m_hwnd, IDC_UPGRADE_RETRY, true);
    EnableDlgItem(m_hwnd, IDC_UPGRADE_RETRY, false);
    // The list ends at 186, so the file bar lies at 190 and the total bar at 203, both above the
    // status line at 218.
    MoveItem(m_hwnd, IDC_UPGRADE_FILE_BAR, 19, 63 + 123 + 4, 356, 10);
    MoveItem(m_hwnd, IDC_UPGRADE_TOTAL_BAR, 19, 63 + 123 + 17, 356, 10);
    ::SendDlgItemMessageA(m_hwnd, IDC_UPGRADE_FILE_BAR, PBM_SETPOS, 0, 0);
    ::SendDlgItemMessageA(m_hwnd, IDC_UPGRADE_TOTAL_BAR, PBM_SETPOS, 0, 0);
    ShowDlgItem(m_hwnd, IDC_UPGRADE_FILE_BAR, true);
    ShowDlgItem(m_hwnd, IDC_UPGRADE_TOTAL_BAR, true);
    EnableDlgItem(m_hwnd, IDC_UPGRADE_NEXT, true);
    ::InvalidateRect(m_hwnd, nullptr, TRUE);
}

// Either value may be -1, which leaves its bar as it is, so one message can move one bar or both.
// Hidden bars are skipped.
void CBriskliftDlg::OnProgress(WPARAM overall, LPARAM current)
{
    if (static_cast<int>(overall) != -1 && ::IsWindowVisible(::GetDlgItem(m_hwnd, IDC_UPGRADE_TOTAL_BAR)))
        ::SendDlgItemMessageA(m_hwnd, IDC_UPGRADE_TOTAL_BAR, PBM_SETPOS, overall, 0);
    if (static_cast<int>(current) != -1 && ::IsWindowVisible(::GetDlgItem(m_hwnd, IDC_UPGRADE_FILE_BAR)))
        ::SendDlgItemMessageA(m_hwnd, IDC_UPGRADE_FILE_BAR, PBM_SETPOS, current, 0);
    if (m_s.list.listMode == 0 && !m_s.list.records.empty() && m_s.list.records[0].size > 0) {
        std::string size = SizeText(m_s.list.records[0].size);
        ListView_SetItemText(::GetDlgItem(m_hwnd, IDC_UPGRADE_LIST), 0, 1, &size[0]);
    }
}

// A negative target addresses a part of the dialog: -3 the buttons, -2 the status text (taken from
// messageText, not from the value), -1 the picture beside the phase label. Any other target is a
// row of the list, whose image becomes the value.
void CBriskliftDlg::OnState(WPARAM value, LPARAM target)
{
    const int v = static_cast<int>(value);
    switch (static_cast<int>(target)) {
    case -3:
        // Value 0 offers Retry and Cancel and blocks Next; any other value hides Retry, blocks
        // Cancel and leaves Next as the only choice.
        ShowDlgItem(m_hwnd, IDC_UPGRADE_RETRY, v == 0);
        EnableDlgItem(m_hwnd, IDC_UPGRADE_RETRY, v == 0);
        EnableDlgItem(m_hwnd, IDC_UPGRADE_NEXT, v != 0);
        EnableDlgItem(m_hwnd, IDCANCEL, v == 0);
        break;
    case -2: SetItemText(m_hwnd, IDC_UPGRADE_STATUS, m_s.messageText); break;
    case -1:
        m_stateImage = v;
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        ::UpdateWindow(m_hwnd);
        break;
    default: SetRowImage(static_cast<int>(target), v); break;
    }
}

void CBriskliftDlg::SetRowImage(int row, int image)
{
    LVITEMA item = {};
    // Only the image is marked as valid, so the row keeps its text.
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = image;
    ::SendDlgItemMessageA(m_hwnd, IDC_UPGRADE_LIST, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void CBriskliftDlg::OnFinished()
{
    for (int id : {IDC_UPGRADE_INTRO, IDC_UPGRADE_HEADER, IDC_UPGRADE_PHASE, IDC_UPGRADE_STATUS, IDC_UPGRADE_RETRY,
                   IDC_UPGRADE_LINE, IDC_UPGRADE_LIST, IDC_UPGRADE_FILE_BAR, IDC_UPGRADE_TOTAL_BAR, IDC_UPGRADE_NEXT})
        ShowDlgItem(m_hwnd, id, false);
    // Stops the custom painting, so the picture does not show through on the finished page.
    m_stateImage = -1;
    SetItemText(m_hwnd, IDCANCEL, "确定");
    EnableDlgItem(m_hwnd, IDCANCEL, true);
    SetItemText(m_hwnd, IDC_UPGRADE_DONE_TITLE, m_s.messageText);
    SetItemText(m_hwnd, IDC_UPGRADE_DONE_TEXT,
                m_s.detailText.empty() ? "升级成功!\r\n\r\n请点击[确定]重新启动客户端\r\n\r\n谢谢使用\r\n"
                                       : m_s.detailText);
    ShowDlgItem(m_hwnd, IDC_UPGRADE_DONE_TITLE, true);
    ShowDlgItem(m_hwnd, IDC_UPGRADE_DONE_TEXT, true);
    ::SetFocus(::GetDlgItem(m_hwnd, IDCANCEL));
    ::InvalidateRect(m_hwnd, nullptr, TRUE);
}

// Handles WM_PAINT completely, so it must fill the background itself; BeginPaint and EndPaint
// validate the area, without which Windows would keep sending the message.
void CBriskliftDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hwnd, &ps);
    RECT client;
    ::GetClientRect(m_hwnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    RECT label;
    ::GetWindowRect(::GetDlgItem(m_hwnd, IDC_UPGRADE_PHASE), &label);
    ::MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&label), 2);
    // The position follows the phase label: placed at 19, 46 and 200 wide, it ends at 219, so the
    // picture is drawn at 259, 43.
    ImageList_Draw(m_images, m_stateImage, dc, label.right + 40, label.top - 3, ILD_TRANSPARENT);
    ::EndPaint(m_hwnd, &ps);
}
