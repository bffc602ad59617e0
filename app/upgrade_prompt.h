// The upgrade prompt: the pending-upgrade record in "needhoist.dat", the new-version dialog that the
// host's announcement raises after login, the reminder of the editions that upgrade on their own
// schedule, and the upgrade command that starts the upgrade program "brisklift.exe" of the home
// folder.
#pragma once

#include <windows.h>

#include <ctime>
#include <string>

#include "app/logic/upgrade_rules.h"
#include "framework/framework.h"
#include "ui/lists.h"

// The per-user "needhoist.dat" (folder ends with "\"): false for a missing file (out zeroed).
bool ReadPendingUpgrade(const std::string& userFolder, PendingUpgradeRecord* out);
bool WritePendingUpgrade(const std::string& userFolder, const PendingUpgradeRecord& record);

// What the upgrade command needs.
struct UpgradeSettings {
    std::string homeFolder;     // ends with "\"; brisklift.exe lies there
    std::string userFolder;     // ends with "\"; needhoist.dat lies there
    std::string clientVersion;  // "mainver.cfg"
    bool noHoist = false;       // connect.cfg [Other] NoHoist
    std::string hoistZip;       // connect.cfg [Other] HoistZip
};

// The upgrade command: builds the command line and starts the upgrade program without waiting. True
// only when the program started; a missing record or a current client is told (information icon), a
// missing program is not.
bool RunUpgradeCommand(HWND owner, const UpgradeSettings& settings);

// What the new-version dialog asks of the client.
class IUpgradeActions {
public:
    // The upgrade command; true when the upgrade program started.
    virtual bool StartUpgrade() = 0;
    // Ends the client without the exit question.
    virtual void CloseClientQuietly() = 0;

protected:
    ~IUpgradeActions() = default;
};

class CNewVersionDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CNewVersionDlg(CWnd* parent, const PendingUpgradeRecord& record, UpgradeMute& mute, IUpgradeActions& actions,
                   int today);

    BOOL OnInitDialog() override;
    void OnCancel() override;
    bool Forced() const { return m_forced; }
    // The title line, drawn in red.
    const CColorLabel& TitleLabel() const { return m_title; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnUpgrade();
    void OnLink(NMHDR* header, LRESULT* result);
    void SaveMute();

private:
    const PendingUpgradeRecord& m_record;
    UpgradeMute& m_mute;
    IUpgradeActions& m_actions;
    int m_today;
    bool m_forced = false;
    CColorLabel m_title;
};

// The prompt decision at start-up and after a reconnect: shows the dialog when due.
void CheckUpgradePrompt(CWnd* parent, const PendingUpgradeRecord& record, UpgradeMute& mute, IUpgradeActions& actions,
                        int today, std::time_t now);

class CUpgradeRemindDlg : public CDialog {
public:
    explicit CUpgradeRemindDlg(CWnd* parent);
    void OnOK() override;
    void OnCancel() override;
    bool quiet = false;  // "最近都不要来烦我"
};

// The reminder of the editions without the host's prompt: shown when due; OK and a quiet Cancel set
// *lastTime to today; OK also starts the upgrade. The caller writes LastTime afterwards.
void RunUpgradeReminder(CWnd* parent, int today, int* lastTime, IUpgradeActions& actions);

// A rich edit's link notification: the hand over a link, the link's text opened with the shell's
// "open" verb on a left-button press, the release swallowed. True when the notification was handled.
bool HandleRichEditLink(HWND richEdit, const ENLINK& link, HCURSOR linkCursor);
