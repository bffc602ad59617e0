#include "app/startup_login.h"

#include "net/connect_cfg.h"

bool RunStartupLogin(bool restart, bool* offline)
{
    // The login dialog replaces this body: it reads connect.cfg, runs modally (IDOK logged in or
    // offline chosen, IDCANCEL end the program) and sets the offline flag. Until then the start
    // runs as if the user had chosen "脱机运行".
    (void)restart;
    LoadConfig();
    *offline = true;
    return true;
}
