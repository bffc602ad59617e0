/*
 * Keeps the pending-upgrade record on disk, shows the new-version prompt or the reminder when the
 * upgrade rules call for it, and starts the upgrade program. The dialogs do not start anything
 * themselves but call back through IUpgradeActions, while RunUpgradeCommand takes its address from
 * the record file or from a fixed setting. A record with flag 2 makes the new-version dialog
 * forced, which closes every way out but the upgrade button. The mute settings and the last
 * reminder day are changed in place and not saved here, so that is left to the caller.
 */
#include "app/upgrade_prompt.h"

#include <richedit.h>

#include <cstdio>
#include <cstring>

#include "app/logic/startup_rules.h"
#include "base/win/file_helpers.h"
#include "core/message_box.h"
#include "res/shell_dialogs_res.h"

// True says only that the file could be opened; a short or empty file is still passed on to
// PendingUpgradeFromBytes.
bool ReadPendingUpgrade(const std::string& userFolder, PendingUpgradeRecord* out)
{
    std::string bytes;
    FILE* f = std::fopen((userFolder + kPendingUpgradeFile).c_str(), "rb");
    if (!f) {
        *out = PendingUpgradeFromBytes("");
        return false;
    }
    char buffer[sizeof(PendingUpgradeRecord)];
    // Keeps just the bytes really read: a short file gives a shorter string, and a longer one is
    // cut at the record's size.
    bytes.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
    std::fclose(f);
    *out = PendingUpgradeFromBytes(bytes);
    return true;
}

// Writes a temporary file and then moves it over the real one, so a failed write leaves the
// previous record in place.
bool WritePendingUpgrade(const std::string& userFolder, const PendingUpgradeRecord& record)
{
    const std::string path = userFolder + kPendingUpgradeFile;
    const std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(&record, sizeof record, 1, f) == 1;
    // fclose comes first in the test so that the file is closed even after a failed write; it can
    // also report an error in data that was still buffered.
    if (std::fclose(f) != 0 || !written) {
        ::DeleteFileA(temporary.c_str());
        return false;
    }
    return ::MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool RunUpgradeCommand(HWND owner, const UpgradeSettings& settings)
{
    std::string address;
    if (settings.noHoist) {
        address = FixedPackageAddress(settings.hoistZip);
    } else {
        PendingUpgradeRecord record;
        if (!ReadPendingUpgrade(settings.userFolder, &record)) {
            ShowMessageBox(owner, "无相关升级信息.请连接行情主站!", MBX_INFORMATION);
            return false;
        }
        if (record.flag == 0) {
            ShowMessageBox(owner, "当前程序已是最新的,不需要升级!", MBX_INFORMATION);
            return false;
        }
        address = record.address;
    }
    // Applies to both sources, the fixed package and the host's record.
    if (!IsUpgradeAddress(address)) {
        ShowMessageBox(owner, "升级地址错误!", MBX_STOP);
        return false;
    }
    std::string command;
    if (!BuildUpgradeCommand(address.c_str(), settings.clientVersion.c_str(), &command)) {
        ShowMessageBox(owner, "升级包地址太长,不能启动升级程序!", MBX_STOP);
        return false;
    }
    // Given to CreateProcessA as the application name, so the program started does not depend on
    // the first word of the command line.
    const std::string program = settings.homeFolder + "brisklift.exe";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = command;
    // The process and thread handles are closed right after the start; this does not end the
    // program, it only gives up the means to wait for it.
    if (!::CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, settings.homeFolder.c_str(),
                          &startup, &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

bool HandleRichEditLink(HWND richEdit, const ENLINK& link, HCURSOR linkCursor)
{
    switch (link.msg) {
    case WM_SETCURSOR: ::SetCursor(linkCursor ? linkCursor : ::LoadCursorA(nullptr, IDC_HAND)); return true;
    case WM_LBUTTONDOWN: {
        // The link's text can be read only as a selection, so the user's own selection is saved
        // here and put back afterwards.
        CHARRANGE old = {};
        ::SendMessageA(richEdit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&old));
        CHARRANGE range = link.chrg;
        ::SendMessageA(richEdit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        const long length = range.cpMax - range.cpMin;
        // Leaves two bytes per character for double-byte text, plus the terminator: a link of 10
        // characters gets 21 bytes, an empty range gets 1.
        std::string text(length > 0 ? static_cast<size_t>(length) * 2 + 1 : 1, '\0');
        ::SendMessageA(richEdit, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(&text[0]));
        text.resize(std::strlen(text.c_str()));
        ::SendMessageA(richEdit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&old));
        HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
        FwOpenWebAddress(nullptr, text.c_str());  // the text is the host's: a file or program link is not opened
        ::SetCursor(previous);
        return true;
    }
    case WM_LBUTTONUP: return true;
    default: return false;
    }
}

FW_BEGIN_MESSAGE_MAP(CNewVersionDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_NEW_VERSION_UPGRADE, OnUpgrade)
    FW_ON_NOTIFY(EN_LINK, IDC_NEW_VERSION_NOTES, OnLink)
FW_END_MESSAGE_MAP()

CNewVersionDlg::CNewVersionDlg(CWnd* parent, const PendingUpgradeRecord& record, UpgradeMute& mute,
                               IUpgradeActions& actions, int today)
    : CDialog(IDD_NEW_VERSION, parent), m_record(record), m_mute(mute), m_actions(actions), m_today(today)
{}

void CNewVersionDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NEW_VERSION_TITLE, m_title);
}

BOOL CNewVersionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_title.SetTextColor(RGB(255, 0, 0));
    m_title.SetWindowText(NewVersionTitle(m_record).c_str());
    m_forced = m_record.flag == 2;
    if (m_forced) {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_NEW_VERSION_MUTE), FALSE);
        // FALSE returns this window's own menu, so only this dialog's close item is greyed.
        if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    }
    ::CheckDlgButton(m_hWnd, IDC_NEW_VERSION_MUTE, m_mute.aWeekNoHint ? BST_CHECKED : BST_UNCHECKED);
    HWND notes = ::GetDlgItem(m_hWnd, IDC_NEW_VERSION_NOTES);
    // The old mask is kept and ENM_LINK added, without which no EN_LINK reaches OnLink. The notes
    // are set last, because URL detection has to be on when the text arrives.
    const LRESULT mask = ::SendMessageA(notes, EM_GETEVENTMASK, 0, 0);
    ::SendMessageA(notes, EM_SETEVENTMASK, 0, mask | ENM_LINK);
    ::SendMessageA(notes, EM_AUTOURLDETECT, TRUE, 0);
    ::SetWindowTextA(notes, m_record.notes);
    return TRUE;
}

void CNewVersionDlg::OnLink(NMHDR* header, LRESULT* result)
{
    *result = HandleRichEditLink(header->hwndFrom, *reinterpret_cast<ENLINK*>(header), nullptr) ? 1 : 0;
}

// The start date moves only when the box is ticked, so closing with a box still ticked from last
// time starts the period again from today. Clearing the box leaves the old date but switches the
// flag off.
void CNewVersionDlg::SaveMute()
{
    const bool ticked = ::IsDlgButtonChecked(m_hWnd, IDC_NEW_VERSION_MUTE) == BST_CHECKED;
    if (ticked) m_mute.noHintStartDate = m_today;
    m_mute.aWeekNoHint = ticked;
}

// An unforced dialog closes whether or not the upgrade program started, and saves the mute box
// first. A forced one skips the save, since its box is disabled.
void CNewVersionDlg::OnUpgrade()
{
    const bool started = m_actions.StartUpgrade();
    if (m_forced) {
        // A forced upgrade ends the client only once the upgrade program runs; otherwise the client
        // stays and the prompt comes again.
        EndDialog(IDOK);
        if (started) m_actions.CloseClientQuietly();
        return;
    }
    SaveMute();
    EndDialog(IDOK);
}

void CNewVersionDlg::OnCancel()
{
    // Disabling the controls is backed up here: a forced dialog ignores a cancel however it
    // arrives.
    if (m_forced) return;
    SaveMute();
    CDialog::OnCancel();
}

void CheckUpgradePrompt(CWnd* parent, const PendingUpgradeRecord& record, UpgradeMute& mute, IUpgradeActions& actions,
                        int today, std::time_t now)
{
    // The cast gives the flag a sign before the rule sees it: a byte of 0xFF counts as -1, not
    // 255.
    if (!UpgradePromptDue(static_cast<signed char>(record.flag), mute, now)) return;
    CNewVersionDlg dlg(parent, record, mute, actions, today);
    dlg.DoModal();
}

CUpgradeRemindDlg::CUpgradeRemindDlg(CWnd* parent) : CDialog(IDD_UPGRADE_REMIND, parent) {}

void CUpgradeRemindDlg::OnOK()
{
    // Read before the base class closes the dialog, while the check box still exists;
    // RunUpgradeReminder looks at the member after DoModal has returned.
    quiet = ::IsDlgButtonChecked(m_hWnd, IDC_REMIND_QUIET) == BST_CHECKED;
    CDialog::OnOK();
}

void CUpgradeRemindDlg::OnCancel()
{
    quiet = ::IsDlgButtonChecked(m_hWnd, IDC_REMIND_QUIET) == BST_CHECKED;
    CDialog::OnCancel();
}

// OK records today even if the upgrade then fails to start. A plain Cancel leaves *lastTime alone,
// so the reminder is still due at the next check that day.
void RunUpgradeReminder(CWnd* parent, int today, int* lastTime, IUpgradeActions& actions)
{
    if (!UpgradeReminderDue(today, *lastTime)) return;
    CUpgradeRemindDlg dlg(parent);
    if (dlg.DoModal() == IDOK) {
        *lastTime = today;
        actions.StartUpgrade();
    } else if (dlg.quiet) {
        *lastTime = today;
    }
}
