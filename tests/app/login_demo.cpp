// Shows the login dialogs against in-process stand-in hosts, for a look at the screen (tools/screenshot);
// not a test. Argument: login (the dialog), download (a slow host: the download in progress), settings
// (the communication settings) or speed (the speed test over four stand-in hosts, one of them silent).
#include <cstring>

#include "app/comm_settings_dlg.h"
#include "app/host_speed_dlg.h"
#include "framework/app.h"
#include "login_test_env.h"
#include "tests/net/loopback_util.h"

namespace {

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("登录") {}
    BOOL InitInstance() override
    {
        const char* which = __argc > 1 ? __argv[1] : "login";
        TheTestShell.message = [](HWND owner, const char* text, const char* caption, unsigned flags) {
            return ::MessageBoxA(owner, text, caption, flags);
        };
        LoginTestEnv env("login_demo", 3);
        s_links = &env.links;
        env.WriteConnectCfgForHosts();
        if (std::strcmp(which, "speed") == 0) {
            env.Switch(1, [](quotehost::Switches& s) {
                s.capacity = 4000;
                s.loadCount = 1500;
            });
            HostTable table{};
            AddHost(&table, "127.0.0.1", env.quoteHosts[0]->Port());
            AddHost(&table, "127.0.0.1", UnusedLoopbackPort());
            AddHost(&table, "127.0.0.1", env.quoteHosts[1]->Port());
            AddHost(&table, "127.0.0.1", env.quoteHosts[2]->Port());
            QuoteHostTable = table;
            CHostTestDlg dialog(env.links.proxy);
            dialog.DoModal();
        } else if (std::strcmp(which, "settings") == 0) {
            LoadConfig(env.links.proxy);
            CConnectCfgDlg dialog(env.userSettings, env.userIni, env.links.proxy);
            dialog.DoModal();
        } else {
            if (std::strcmp(which, "download") == 0) env.Switch(0, [](quotehost::Switches& s) { s.delayMs = 400; });
            CLoginDlg dialog(*env.services);
            TheTestShell.answerWindow = nullptr;
            // The dialog becomes the test shell's answer window as soon as it exists; "download"
            // starts the connect at once.
            s_download = std::strcmp(which, "download") == 0;
            ::SetTimer(nullptr, 0, 50, &StartLogin);
            dialog.DoModal();
        }
        return FALSE;
    }

private:
    static void CALLBACK StartLogin(HWND, UINT, UINT_PTR id, DWORD)
    {
        HWND dialog = s_links ? s_links->loginDialog : nullptr;
        if (!dialog || !::IsWindowVisible(dialog)) return;
        ::KillTimer(nullptr, id);
        TheTestShell.answerWindow = dialog;
        if (s_download) ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
    static inline bool s_download = false;
    static inline const CHostLinks* s_links = nullptr;
};

CDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}
