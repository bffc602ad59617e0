// CUnInstallDlg: the uninstaller's one dialog. It reads "uninstall.cfg" from the installation folder named
// by the command line, asks once, then removes the listed controls, files and folders and the product's
// registry keys on the GUI thread in slices on its work timer, so that Cancel, repainting and the cancel
// question are handled between them; while a control's regsvr32 runs the work waits for its end's message.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/framework.h"
#include "uninstall/logic/uninstall_config.h"
#include "uninstall/uninstall_system.h"

// The final message when the configuration is missing, broken or lists nothing.
constexpr char kUninstallBrokenConfigText[] = "卸载配置文件被破坏或已经卸载，请检查!";

class CUnInstallDlg : public CDialog {
public:
    explicit CUnInstallDlg(const std::string& commandLine, CWnd* parent = nullptr);

    enum class WorkState { NotStarted, Running, CancelRequested, Stopped };
    // Started when the user said yes; each tick removes a slice of the items.
    static constexpr UINT_PTR kWorkTimer = 16;
    // Posted when the control's regsvr32 ended (wParam 1: it ran past kUnregisterWaitMs); the work goes on.
    static constexpr UINT kControlUnregisteredMessage = WM_APP + 16;

    BOOL OnInitDialog() override;
    void OnOK() override;      // Enter does nothing
    void OnCancel() override;  // also Esc and the close box

    // Deletes the key and every key below it under root. A sub-key that cannot be deleted is left
    // (with its parent) instead of being tried again.
    static void DeleteRegTree(HKEY root, const char* path);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnTimer(UINT_PTR id);
    void OnSysCommand(UINT id, LPARAM lParam);
    LRESULT OnControlUnregistered(WPARAM wParam, LPARAM lParam);
    FW_DECLARE_MESSAGE_MAP()

private:
    // uninstall_work.cpp
    enum class WorkStep { Controls, Files, Configuration, Folders, Done };
    // The registry keys go and the work is gathered.
    void BeginUninstall();
    enum class SliceEnd { More, WaitingForControl, Finished };
    // Removes items for a slice of time: Finished when the work is done or stopped by a cancel,
    // WaitingForControl while a control's regsvr32 runs (its end posts kControlUnregisteredMessage).
    SliceEnd RemoveSlice();
    // Removes the next item (or moves on to the next kind); false when nothing is left.
    bool RemoveNext();
    // Starts unregistering the control; false when it is done with at once (regsvr32 did not start).
    bool StartControlRemoval(const UninstallItem& item);
    // The control's unregistering ended: the file goes and the item is counted.
    void FinishControlRemoval(const UninstallItem& item);
    // Whether the item may be removed: accepted by the configuration's rules, no link on its way from the
    // folder, and its final path (where the system's links lead) inside the folder's own.
    bool StaysInside(const UninstallItem& item) const;
    // After an item's removal was tried (or refused for a link): an entry still there is named at the end.
    void NoteIfLeft(const UninstallItem& item);
    // Before a control's or a file's removal: an entry the system does not show (missing, or a link whose
    // target is gone, which the system hides) is kept aside; NoteUnseenIn names those of a folder that could
    // not be removed although it showed nothing.
    void NoteIfUnseen(const UninstallItem& item);
    void NoteUnseenIn(const UninstallItem& folder);
    void ShowStatus(const std::string& text);
    void CountDone();

    int ZexUnInstallMessageBox(const std::string& text, UINT flags);
    // The program's title: its executable's name without the extension.
    static std::string ProgramTitle();

    std::string m_commandLine;
    std::string m_folder;       // the installation folder, ending in "\"; empty when refused
    std::string m_configPath;   // m_folder + "uninstall.cfg"
    std::string m_folderFinal;  // the folder as the system resolves it; empty: nothing lies inside it
    UninstallConfig m_config;
    UninstallWork m_work;
    std::vector<std::string> m_left;      // entries that could not be removed, as written
    std::vector<UninstallItem> m_unseen;  // controls and files the system did not show when their turn came
    CString m_statusText;
    CProgressCtrl m_progress;
    HICON m_icon = nullptr;
    unsigned m_done = 0;
    unsigned m_total = 0;
    WorkState m_state = WorkState::NotStarted;
    WorkStep m_step = WorkStep::Controls;
    size_t m_next = 0;
    bool m_asking = false;             // the cancel question is open
    CProcessEndWatch m_unregistering;  // the control's regsvr32 (the item m_next - 1 of the controls)
};
