// The login of start-up: shows the login dialog modally with what it needs of the application. True
// when the user logged in or chose to run offline (*offline tells which); false when the program is
// to end.
#pragma once

#include <memory>

class CHostCodec;
class CUserClient;
class CHostLinks;
class CIniDocument;
class IAccountHost;
struct UserIniSettings;

struct StartupLoginContext {
    CHostCodec& codec;
    CHostLinks& links;
    CUserClient& userClient;
    UserIniSettings& user;  // the remembered trading account and the login keys of "user.ini"
    CIniDocument& userIni;  // the document they are written back into at close
    bool& taskbarAtBottom;
};

bool RunStartupLogin(StartupLoginContext& context, bool restart, bool* offline);

// The account dialogs' view of the application (configuration, branches, remembered account, current user).
std::unique_ptr<IAccountHost> MakeShellAccountHost(CUserClient& client, UserIniSettings& user);
// The main frame's reconnect: the login dialog in reconnect mode (autoConnect: it connects at once). True
// after a login.
bool RunReconnectLogin(StartupLoginContext& context, bool autoConnect);
