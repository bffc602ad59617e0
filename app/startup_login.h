// The login of start-up: shows the login dialog modally with what it needs of the application. True
// when the user logged in or chose to run offline (*offline tells which); false when the program is
// to end.
#pragma once

class CHostCodec;
class CUserClient;
struct UserIniSettings;

struct StartupLoginContext {
    CHostCodec& codec;
    CUserClient& userClient;
    UserIniSettings& user;   // the remembered trading account and the login keys of "user.ini"
    bool& taskbarAtBottom;
};

bool RunStartupLogin(StartupLoginContext& context, bool restart, bool* offline);
// The main frame's reconnect: the login dialog in reconnect mode (autoConnect: it connects at once). True
// after a login.
bool RunReconnectLogin(StartupLoginContext& context, bool autoConnect);
