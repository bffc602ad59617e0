// The removal itself: the first tick of timer 16 gathers the work, every tick removes items for a slice
// of time and leaves the dialog's messages their turn before the next (Cancel, repainting, the cancel
// question); a control's regsvr32 is waited for by the system's pool, whose message starts the ticks again;
// the last deletes the product's uninstall key and says how it went.
#include <algorithm>
#include <cstdio>

#include "base/ini_document.h"
#include "res/uninstall_res.h"
#include "uninstall/uninstall_dlg.h"
#include "uninstall/uninstall_system.h"

namespace {

constexpr ULONGLONG kWorkSliceMs = 30;

}  // namespace

void CUnInstallDlg::OnTimer(UINT_PTR id)
{
    if (id != kWorkTimer) {
        Default();
        return;
    }
    // While the cancel question is open the work waits for its answer.
    if (m_asking) return;
    KillTimer(kWorkTimer);
    if (m_state == WorkState::NotStarted) {
        m_progress.SetRange(0, 100);
        BeginUninstall();
    }
    const SliceEnd end = RemoveSlice();
    if (end == SliceEnd::More) SetTimer(kWorkTimer, 0, nullptr);
    if (end != SliceEnd::Finished) return;
    if (m_state == WorkState::Stopped) {
        EndDialog(IDCANCEL);
        return;
    }
    ShowStatus("正在更新注册表...");
    const std::string listKey = UninstallListKeyOf(m_config.title);
    if (!listKey.empty()) ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, listKey.c_str());
    ShowStatus("");
    m_progress.SetPos(100);
    if (m_left.empty())
        ZexUnInstallMessageBox("卸载成功!", MB_OK | MB_ICONINFORMATION);
    else
        ZexUnInstallMessageBox(UninstallLeftMessage(m_left), MB_OK | MB_ICONEXCLAMATION);
    EndDialog(IDOK);
}

void CUnInstallDlg::BeginUninstall()
{
    m_state = WorkState::Running;
    if (m_config.toolFlag && IsToolKeyDeletable(m_config.toolKey))
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, m_config.toolKey.c_str());
    DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallVendorKey);

    m_work = BuildUninstallWork(m_folder, m_config);
    m_total = m_work.total;
    if (!UninstallFinalPath(m_folder.substr(0, m_folder.size() - 1), &m_folderFinal)) m_folderFinal.clear();
    m_progress.SetPos(UninstallProgress(m_done, m_total));
    m_step = WorkStep::Controls;
    m_next = 0;
}

CUnInstallDlg::SliceEnd CUnInstallDlg::RemoveSlice()
{
    const ULONGLONG sliceEnd = ::GetTickCount64() + kWorkSliceMs;
    do {
        // A cancel asked (during a control's unregistering, or between slices) stops before the next item.
        if (m_state == WorkState::CancelRequested) {
            m_state = WorkState::Stopped;
            return SliceEnd::Finished;
        }
        if (!RemoveNext()) return SliceEnd::Finished;
        if (m_unregistering.Watching()) return SliceEnd::WaitingForControl;
    } while (::GetTickCount64() < sliceEnd);
    return SliceEnd::More;
}

bool CUnInstallDlg::RemoveNext()
{
    switch (m_step) {
    case WorkStep::Controls:
        if (m_next < m_work.controls.size()) {
            const UninstallItem& item = m_work.controls[m_next++];
            NoteIfUnseen(item);
            if (!StaysInside(item)) {
                NoteIfLeft(item);
                CountDone();
                return true;
            }
            ShowStatus(item.entry);
            if (!StartControlRemoval(item)) FinishControlRemoval(item);
        } else {
            m_step = WorkStep::Files;
            m_next = 0;
        }
        return true;
    case WorkStep::Files:
        if (m_next < m_work.files.size()) {
            const UninstallItem& item = m_work.files[m_next++];
            NoteIfUnseen(item);
            if (StaysInside(item)) {
                ShowStatus(item.entry);
                ::DeleteFileA(item.path.c_str());
            }
            NoteIfLeft(item);
            CountDone();
        } else {
            m_step = WorkStep::Configuration;
        }
        return true;
    case WorkStep::Configuration:
        ::DeleteFileA(m_configPath.c_str());
        m_step = WorkStep::Folders;
        m_next = 0;
        return true;
    case WorkStep::Folders:
        if (m_next < m_work.folders.size()) {
            const UninstallItem& item = m_work.folders[m_next++];
            if (!StaysInside(item)) {
                NoteIfLeft(item);
                CountDone();
                return true;
            }
            // A folder that still holds something (the user's own files, or what could not be deleted) stays,
            // and the final message names it.
            if (!UninstallFolderIsEmpty(item.path)) {
                NoteIfLeft(item);
                return true;
            }
            ShowStatus(item.entry);
            // A folder that showed nothing and still cannot go holds what the system does not show: a link of
            // the file system whose target is gone. The listed entries in it that were not shown are named.
            if (!::RemoveDirectoryA(item.path.c_str()) && UninstallPathPresent(item.path)) NoteUnseenIn(item);
            NoteIfLeft(item);
            CountDone();
            return true;
        }
        m_step = WorkStep::Done;
        return false;
    case WorkStep::Done: return false;
    }
    return false;
}

bool CUnInstallDlg::StaysInside(const UninstallItem& item) const
{
    if (item.refused || m_folderFinal.empty() || UninstallPathCrossesLink(m_folder, item.path)) return false;
    std::string finalPath;
    return UninstallFinalPath(item.path, &finalPath) &&
           UninstallFinalPathWithin(m_folderFinal, finalPath, item.kind == UninstallItemKind::Folder);
}

void CUnInstallDlg::NoteIfLeft(const UninstallItem& item)
{
    // An entry the configuration's rules refused names nothing of the installation.
    if (!item.refused && UninstallPathPresent(item.path)) m_left.push_back(item.entry);
}

void CUnInstallDlg::NoteIfUnseen(const UninstallItem& item)
{
    if (!item.refused && !UninstallPathPresent(item.path)) m_unseen.push_back(item);
}

void CUnInstallDlg::NoteUnseenIn(const UninstallItem& folder)
{
    for (const UninstallItem& item : m_unseen) {
        std::string parent, name;
        if (SplitUninstallLeaf(item.path, &parent, &name) && SameUninstallPath(parent, folder.path) &&
            std::find(m_left.begin(), m_left.end(), item.entry) == m_left.end())
            m_left.push_back(item.entry);
    }
}

bool CUnInstallDlg::StartControlRemoval(const UninstallItem& item)
{
    HANDLE process = nullptr;
    const DWORD error = StartUnregisterServer(item.path, &process);
    if (error != 0) {
        char text[400];
        std::snprintf(text, sizeof text, "更新文件%s信息失败,错误号为%lu", item.path.c_str(),
                      static_cast<unsigned long>(error));
        ZexUnInstallMessageBox(text, MB_OK | MB_ICONSTOP);
        return false;
    }
    // Without the pool's wait the control is deleted at once, as after a regsvr32 that ran too long.
    return m_unregistering.Start(process, kUnregisterWaitMs, m_hWnd, kControlUnregisteredMessage);
}

void CUnInstallDlg::FinishControlRemoval(const UninstallItem& item)
{
    // The control file is deleted only now: regsvr32 holds it while it runs.
    ::DeleteFileA(item.path.c_str());
    NoteIfLeft(item);
    CountDone();
}

LRESULT CUnInstallDlg::OnControlUnregistered(WPARAM, LPARAM)
{
    if (!m_unregistering.Watching()) return 0;
    m_unregistering.Stop();
    if (m_step == WorkStep::Controls && m_next > 0 && m_next <= m_work.controls.size())
        FinishControlRemoval(m_work.controls[m_next - 1]);
    SetTimer(kWorkTimer, 0, nullptr);
    return 0;
}

void CUnInstallDlg::ShowStatus(const std::string& text)
{
    m_statusText = text;
    UpdateData(FALSE);
}

void CUnInstallDlg::CountDone()
{
    ++m_done;
    m_progress.SetPos(UninstallProgress(m_done, m_total));
}

void CUnInstallDlg::DeleteRegTree(HKEY root, const char* path) { DeleteUninstallKeyTree(root, path); }
