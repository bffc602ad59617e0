#include "uninstall/uninstall_dlg.h"

#include "base/ini_document.h"
#include "res/uninstall_res.h"

namespace {

constexpr UINT kWorkTimerDelayMs = 100;

}  // namespace

FW_BEGIN_MESSAGE_MAP(CUnInstallDlg, CDialog)
    FW_ON_WM_TIMER()
    FW_ON_WM_SYSCOMMAND()
    FW_ON_MESSAGE(CUnInstallDlg::kControlUnregisteredMessage, OnControlUnregistered)
FW_END_MESSAGE_MAP()

CUnInstallDlg::CUnInstallDlg(const std::string& commandLine, CWnd* parent)
    : CDialog(IDD_UNINSTALL, parent), m_commandLine(commandLine)
{}

void CUnInstallDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_UNINSTALL_PROGRESS, m_progress);
    DDX_Text(dx, IDC_UNINSTALL_STATUS, m_statusText);
}

BOOL CUnInstallDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
        ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(menu, MF_STRING, IDM_UNINSTALL_ABOUT, "关于 ZexUnInstall(&A)...");
    }
    m_icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_UNINSTALL));
    SetIcon(m_icon, TRUE);
    SetIcon(m_icon, FALSE);

    // A folder that is relative or a drive root is never worked in: every entry would be "inside" it.
    m_folder = InstallFolderFromCommandLine(m_commandLine);
    if (!m_folder.empty()) {
        m_configPath = m_folder + kUninstallConfigName;
        m_config = ReadUninstallConfig(CIniDocument::FromFile(m_configPath));
    }
    // Judged before anything is asked or changed: a configuration that lists nothing is damaged (or was
    // used already), and the registry keys stay as they are.
    if (m_config.title.empty() || UninstallListsNothing(m_config)) {
        ZexUnInstallMessageBox(kUninstallBrokenConfigText, MB_OK | MB_ICONSTOP);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    const std::string caption = "卸载" + m_config.title;
    if (HWND first = ::FindWindowA(nullptr, caption.c_str())) {
        // The first's window is disabled while it asks a question (whether to cancel): the question is what
        // comes forward then, so that the keys answer it; a disabled window in front takes no key.
        if (::IsIconic(first))
            ::ShowWindow(first, SW_RESTORE);
        else
            ::SetForegroundWindow(::GetLastActivePopup(first));
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (ZexUnInstallMessageBox("确定要卸载" + m_config.title + "吗?", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    SetWindowText(caption.c_str());
    SetTimer(kWorkTimer, kWorkTimerDelayMs);
    return TRUE;
}

void CUnInstallDlg::OnOK() {}

void CUnInstallDlg::OnCancel()
{
    if (m_state != WorkState::Running) {
        KillTimer(kWorkTimer);
        EndDialog(IDCANCEL);
        return;
    }
    // The work sees the request before its next item; while this question is open it waits.
    m_asking = true;
    const bool stop = ZexUnInstallMessageBox("确定要取消卸载吗?", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    m_asking = false;
    if (stop && m_state == WorkState::Running) m_state = WorkState::CancelRequested;
}

void CUnInstallDlg::OnSysCommand(UINT id, LPARAM)
{
    if ((id & 0xFFF0) == IDM_UNINSTALL_ABOUT) {
        CDialog about(IDD_UNINSTALL_ABOUT, this);
        about.DoModal();
        return;
    }
    Default();
}

int CUnInstallDlg::ZexUnInstallMessageBox(const std::string& text, UINT flags)
{
    return ::MessageBoxA(m_hWnd, text.c_str(), ProgramTitle().c_str(), flags);
}

std::string CUnInstallDlg::ProgramTitle()
{
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string name(path);
    name = name.substr(name.find_last_of("\\/") + 1);
    return name.substr(0, name.rfind('.'));
}
