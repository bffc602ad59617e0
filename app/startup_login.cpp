#include "app/startup_login.h"

#include "app/splash_wnd.h"
#include "net/connect_cfg.h"

bool RunStartupLogin(bool restart, bool* offline)
{
    // The login dialog replaces this body: it reads connect.cfg, shows and hides the splash, runs
    // modally (IDOK logged in or offline chosen, IDCANCEL end the program) and sets the offline
    // flag. Until then the splash is shown (it goes by its timer or the first key or click) and the
    // start runs as if the user had chosen "脱机运行".
    (void)restart;
    LoadConfig();
    ShowSplashScreen(nullptr);
    *offline = true;
    return true;
}
