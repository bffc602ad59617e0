#include "app/startup_login.h"

#include <algorithm>
#include <cstdio>

#include "app/login_dlg.h"
#include "app/startup_shell.h"
#include "app/trading_modules.h"
#include "app/zexw_app.h"
#include "settings/user_settings.h"
#include "net/connect_cfg.h"
#include "net/host_connection.h"
#include "ui/account_dialogs.h"

namespace {

// The account dialogs' view of the application: the configuration and branch list of connect.cfg
// and userhost.cfg, the remembered trading account of the user's settings and the current user.
class CShellAccountHost : public IAccountHost {
public:
    CShellAccountHost(CUserClient& client, UserIniSettings& user) : m_client(client), m_user(user)
    {
        m_remembered.remember = user.saveZH ? 1 : 0;
        m_remembered.typeIndex = std::clamp(user.whichZHType, 0, 4);
        m_remembered.account = user.saveZHStr;
    }

    CUserClient& UserClient() override { return m_client; }
    const ConnectConfig& Config() override { return ConnectCfg; }
    const BranchTable& Branches() override { return BranchList; }
    void SavePrimaryBranch(int index) override { ::SavePrimaryBranch(index); }
    RememberedAccount& Remembered() override { return m_remembered; }
    // Written to the file with the rest of the user's settings at close.
    void SaveRemembered() override
    {
        m_user.saveZH = m_remembered.remember != 0;
        m_user.whichZHType = m_remembered.typeIndex;
        std::snprintf(m_user.saveZHStr, sizeof m_user.saveZHStr, "%s",
                      m_remembered.remember ? m_remembered.account.c_str() : "");
    }
    std::string CurrentUserName() override { return CurrentLogin.userName; }
    void SetCurrentUser(const std::string& name, const std::string& password) override
    {
        CurrentLogin.userName = name;
        CurrentLogin.password = password;
    }

private:
    CUserClient& m_client;
    UserIniSettings& m_user;
    RememberedAccount m_remembered;
};

}  // namespace

std::unique_ptr<IAccountHost> MakeShellAccountHost(CUserClient& client, UserIniSettings& user)
{
    return std::make_unique<CShellAccountHost>(client, user);
}

namespace {

// The application's trading components as the login's verifiers (loaded from the home folder only).
class CTradeModulesVerifier : public ITradeVerifier {
public:
    explicit CTradeModulesVerifier(CTradeModules& modules) : m_modules(modules) {}
    int VerifyTradingUser(HWND window, int style) override
    {
        switch (style) {
        case 2: return m_modules.LoadTradeModule(window, 1);
        case 3: return m_modules.LaunchExternTrader(window);
        case 5: return m_modules.CallTradeUserModule(window, 1, 1);
        default: return 0;
        }
    }

private:
    CTradeModules& m_modules;
};

// The login dialog on the shell's services; startup 0 is the main frame's reconnect.
bool RunLoginDialog(StartupLoginContext& context, int startup, bool autoConnect)
{
    CShellAccountHost accountHost(context.userClient, context.user);
    CTradeModulesVerifier verifier(TheApp().Trading());
    LoginServices services{context.codec, context.links,   context.userClient,      accountHost,
                           context.user,  context.userIni, context.taskbarAtBottom, &verifier};
    CLoginDlg dialog(services);
    if (!startup) dialog.m_startup = 0;
    dialog.m_autoConnect = autoConnect ? 1 : 0;
    dialog.m_clientVersion = TheApp().State().clientVersion;
    return dialog.DoModal() == IDOK;
}

}  // namespace

bool RunStartupLogin(StartupLoginContext& context, bool restart, bool* offline)
{
    // Started again after an upgrade: connect at once.
    if (!RunLoginDialog(context, 1, restart)) return false;
    *offline = LiveState().offlineMode;
    return true;
}

bool RunReconnectLogin(StartupLoginContext& context, bool autoConnect)
{
    return RunLoginDialog(context, 0, autoConnect);
}
