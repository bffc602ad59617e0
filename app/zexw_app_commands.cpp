// The application object's prompts at the end of start-up (tip of the day, urgent notice, upgrade
// prompt or reminder) and the menu commands the main frame leaves to it: upgrade, trading, the
// calculator, the tip of the day and the connection status.
#include <windows.h>

#include <ctime>

#include "app/command_ids.h"
#include "settings/win/shell_files.h"
#include "app/logic/startup_rules.h"
#include "app/tip_dlg.h"
#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "base/text_helpers.h"
#include "net/connect_cfg.h"

namespace {

// Built from the process's current directory at the time of each call, not from the session's home
// folder, so a changed current directory changes which file is opened.
std::string TipsFile()
{
    char folder[MAX_PATH] = "";
    ::GetCurrentDirectoryA(sizeof folder, folder);
    return WithBackslash(folder) + "Tips.dat";
}

}  // namespace

void CZexWApp::RunStartPrompts()
{
    if (m_state.user.startTips) {
        CTipDlg tip(m_pMainWnd, TipsFile(), m_state.user.startTips, m_state.user.tipFilePos);
        tip.DoModal();
    }
    // The tip needs no host and is shown offline too; the notice and the upgrade prompts below are
    // only for a connected run.
    if (m_session->State().offlineMode) return;
    ShowUrgentNotice();
    if (!ConnectCfg.noHoist) {
        CheckUpgradePromptNow();
        return;
    }
    // Reached only with NoHoist set: the user then gets a dated reminder in place of the version
    // prompt.
    if (!UpgradeReminderDue(m_session->State().todayDate, m_state.user.levelUpLastTime)) return;
    RunUpgradeReminder(m_pMainWnd, m_session->State().todayDate, &m_state.user.levelUpLastTime, *this);
    // Written at once rather than at close, so the reminder's date survives a run that ends badly.
    // Only LastTime is put into the ini object here; other changes in m_state.user wait for
    // SaveAtClose.
    m_state.userIni.SetInt("LevelUp", "LastTime", m_state.user.levelUpLastTime);
    CFileWriteReport report;
    report.Write(UserFile(m_session->State(), "user.ini"), m_state.userIni.Text());
    report.Report(m_shell);
}

void CZexWApp::CheckUpgradePromptNow()
{
    // Tested again although RunStartPrompts has done so, because repeated logins call this method
    // directly.
    if (ConnectCfg.noHoist) return;
    // The prompt works on a copy of the two mute settings. They are copied back afterwards and
    // reach user.ini when SaveAtClose runs.
    UpgradeMute mute{m_state.user.aWeekNoHint, m_state.user.noHintStartDate};
    CheckUpgradePrompt(m_pMainWnd, m_shell.pendingUpgrade, mute, *this, m_session->State().todayDate,
                       std::time(nullptr));
    m_state.user.aWeekNoHint = mute.aWeekNoHint;
    m_state.user.noHintStartDate = mute.noHintStartDate;
}

bool CZexWApp::StartUpgrade()
{
    UpgradeSettings settings;
    settings.homeFolder = m_session->State().homeFolder;
    settings.userFolder = m_session->State().userFolder;
    settings.clientVersion = m_state.clientVersion;
    settings.noHoist = ConnectCfg.noHoist != 0;
    settings.hoistZip = ConnectCfg.hoistZip;
    // A null window handle is passed when there is no main window yet; the trade command and the
    // calculator do the same.
    return RunUpgradeCommand(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, settings);
}

void CZexWApp::OnUpgrade() { StartUpgrade(); }

void CZexWApp::OnTradeCommand()
{
    TradeSwitches switches;
    switches.externWt = ConnectCfg.externWt != 0;
    switches.kavioDllWt = ConnectCfg.kavioDllWt != 0;
    switches.shareMode = m_state.switches.shareMode != 0;
    m_trading.OnTradeCommand(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, switches);
}

void CZexWApp::OnCalculator() { m_trading.ShowCalculator(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr); }

void CZexWApp::OnTipOfTheDay()
{
    CTipDlg tip(m_pMainWnd, TipsFile(), m_state.user.startTips, m_state.user.tipFilePos);
    tip.DoModal();
}
