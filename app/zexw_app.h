// The application object: start-up in its fixed order (folders, single copy, settings and files,
// host objects, login, market data, templates, main frame and first views), the close handling that
// writes the settings, and the exit that frees what start-up made, in reverse.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell_state.h"
#include "app/startup_shell.h"
#include "app/time_scale.h"
#include "app/trading_dlg.h"
#include "app/trading_modules.h"
#include "app/upgrade_prompt.h"
#include "core/key_wizard.h"
#include "framework/framework.h"
#include "net/host_links.h"
#include "net/logic/answer_sinks.h"

class CMarketSession;
class CHostCodec;
class CModuleHost;
class CUserClient;
class CShellViewServices;

class CZexWApp : public CWinApp, public IUpgradeActions {
public:
    CZexWApp();
    ~CZexWApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL PumpMessage() override;
    BOOL OnIdle(LONG count) override;

    void OnAppAbout();
    // Menu commands the frame leaves to the application: the upgrade (33296), trading (33029), the
    // calculator (33252) and the tip of the day (182). The connection status (33299) is the frame's.
    void OnUpgrade();
    void OnTradeCommand();
    void OnCalculator();
    void OnTipOfTheDay();

    // IUpgradeActions
    bool StartUpgrade() override;
    void CloseClientQuietly() override;

    // The main frame's close handling: empties and locks the view list, writes "user.ini" and the
    // column and alert files; a file that could not be written is told to the user once.
    void SaveAtClose();

    ShellState& State() { return m_state; }
    // The periods of the frame's polls and countdowns in this run (app/time_scale.h).
    const TimeScale& Clock() const { return m_clock; }
    // The current scheme's colours and the user's fonts become the drawing objects.
    void ApplyScheme();
    CStartupShell& StartupShell() { return m_shell; }
    // What the keyboard wizard searches (built with the views' services).
    const KeyWizardSources& WizardSources() const { return m_wizardSources; }
    CMarketSession* Session() { return m_session.get(); }
    CHostCodec* Codec() { return m_codec.get(); }
    // The plug-in modules of the home folder, bound once after the market is loaded (null before).
    CModuleHost* Modules() { return m_modules.get(); }
    // Who takes the hosts' answers, by the window id their requests carry (net/logic/answer_sinks.h).
    CAnswerSinks& AnswerSinks() { return m_answerSinks; }
    // The two host connections with their state and answer window (net/host_links.h).
    CHostLinks& Links() { return m_links; }
    // What the quote grid and report views get (built before the first view opens).
    const CShellViewServices& ViewServices() const { return *m_viewServices; }
    CTradeModules& Trading() { return m_trading; }
    CUserClient* UserClient() { return m_userClient.get(); }
    bool RefusedStart() const { return m_refusedStart != 0; }

    // Shows "urgent.dat" when it holds a notice still in force (start-up and the host's notice answer).
    void ShowUrgentNotice();
    // The new-version prompt of the host's last login answer, when it is due (start-up and every login
    // the connect command makes again); nothing with connect.cfg NoHoist.
    void CheckUpgradePromptNow();

    // Registered window messages.
    UINT msgStock = 0, msgQueryTradeCode = 0, msgRefreshAllHq = 0, msgCloseClient = 0;

private:
    bool FindHomeFolder();
    bool CheckSingleCopy();
    int InitGlobals();
    void ImportBackupSettings();
    void ReadStartupSwitches();
    void PrepareUserFolder();
    void StartupFileMaintenance();
    int LoadSettings();
    void CreateHomeFolders();
    bool CreateHostObjects();
    bool LoadMarket(bool offline);
    // The views' services: the request codec, the keyboard wizard's sources and the frame's side of it,
    // the information marks.
    void SetViewServices();
    // The views start from the types and report settings the settings remember (RestoreViewMemories), and
    // give them back at the end (KeepViewMemories).
    void RestoreViewMemories();
    void KeepViewMemories(const std::vector<CView*>& openViews);
    void PrunePriceAlerts();
    // The frame's side (app/frame/app_wiring.cpp): the view templates and the main frame, the first views,
    // the views' services released at exit.
    bool CreateMainFrame();
    void OpenFirstViews();
    // The main frame's non-client paints held while a message is handled (true), then painted once (false).
    void HoldFramePaints(bool hold);
    // Empties and locks the list of open views at shut-down; the views that were open.
    std::vector<CView*> CloseViewList();
    void RunStartPrompts();

    CStartupShell m_shell{m_links};  // keeps a reference only: the links are made below
    IShellHost* m_previousShell = nullptr;
    // With a step trace (base/win/step_trace.h): the message in hand and when it was taken; messages
    // that hold the thread this long are traced.
    static constexpr double kSlowMessageMs = 15;
    static constexpr double kSlowSentMessageMs = 4;
    double m_messageStartMs = 0;
    MSG m_tracedMessage = {};
    ShellState m_state;
    TimeScale m_clock;
    int m_refusedStart = 0;
    HANDLE m_mutex = nullptr;
    CDocTemplate* m_templates[12] = {};
    HMENU m_sharedMenu = nullptr;
    bool m_oleStarted = false;
    CShellTradeHost m_tradeHost;
    CTradeModules m_trading{"", "", m_tradeHost};

    CHostLinks m_links;
    std::unique_ptr<CUserClient> m_userClient;
    std::unique_ptr<CHostCodec> m_codec;
    std::unique_ptr<CModuleHost> m_modules;
    CAnswerSinks m_answerSinks;
    std::unique_ptr<CMarketSession> m_session;
    KeyWizardSources m_wizardSources;
    // Deleted where the type is known (app/frame/app_wiring.cpp).
    struct ViewServicesDeleter {
        void operator()(CShellViewServices* services) const;
    };
    std::unique_ptr<CShellViewServices, ViewServicesDeleter> m_viewServices;

    FW_DECLARE_MESSAGE_MAP()
};

CZexWApp& TheApp();
