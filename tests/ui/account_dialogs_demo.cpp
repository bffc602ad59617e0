// Shows one account dialog against an in-process stand-in station, for a look at the screen
// (tools/screenshot); not a test. Argument: verify, login, reginfo, select, register, modify or delete;
// "modify --waiting" or "delete --waiting" presses OK against a station that answers only after a
// minute, to show the dialog waiting.
#include <cstring>

#include "account_dialog_host.h"
#include "framework/app.h"
#include "res/account_dialogs_res.h"
#include "tests/harness/test_shell_host.h"
#include "tools/user_station/user_station.h"

namespace {

// Fills the password dialog and presses OK once it is up.
void CALLBACK PressOk(HWND, UINT, UINT_PTR timer, DWORD)
{
    struct Finder {
        static BOOL CALLBACK Visit(HWND h, LPARAM found)
        {
            if (::IsWindowVisible(h) && ::GetDlgItem(h, IDC_OLD_PASSWORD)) {
                *reinterpret_cast<HWND*>(found) = h;
                return FALSE;
            }
            return TRUE;
        }
    };
    HWND dialog = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &Finder::Visit, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) return;
    ::KillTimer(nullptr, timer);
    ::SetDlgItemTextA(dialog, IDC_OLD_PASSWORD, "pass01");
    ::SetDlgItemTextA(dialog, IDC_PASSWORD, "new001");
    ::SetDlgItemTextA(dialog, IDC_PASSWORD_CONFIRM, "new001");
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("帐号对话框") {}
    BOOL InitInstance() override
    {
        const char* which = __argc > 1 ? __argv[1] : "register";
        // The demo's shell shows its message boxes for real.
        TheTestShell.message = [](HWND owner, const char* text, const char* caption, unsigned flags) {
            return ::MessageBoxA(owner, text, caption, flags);
        };
        userstation::CUserStation station;
        station.LoadSampleAccounts();
        station.Start();
        TestAccountHost host(station.Port());
        host.remembered = {1, 4, "10000002"};
        host.config.hasAutoRelation = 1;
        host.config.hasWebRelation = 1;
        host.userName = "demo01";
        if (std::strcmp(which, "verify") == 0 || std::strcmp(which, "login") == 0) {
            CTradeVerifyDlg dlg(host);
            dlg.m_loginMode = which[0] == 'l';
            dlg.DoModal();
        } else if (std::strcmp(which, "reginfo") == 0) {
            CRegInfoDlg dlg(host);
            dlg.DoModal();
        } else if (std::strcmp(which, "select") == 0) {
            CUserClient& client = host.client;
            client.SetHosts("127.0.0.1", station.Port(), "", 0);
            int status = 0;
            client.VerifyTradeAccount("0101", 8, "10000002", "222222", &status);
            client.Close();
            CSelectUserDlg dlg;
            for (int i = 0; i < client.LinkedUserCount(); ++i) dlg.m_users.push_back(client.LinkedUser(i));
            dlg.DoModal();
        } else if (std::strcmp(which, "modify") == 0 || std::strcmp(which, "delete") == 0) {
            if (__argc > 2 && std::strcmp(__argv[2], "--waiting") == 0) {
                station.SetDelay(kCodeChangePassword, 60000);
                host.client.SetReceiveTimeout(90000);
                ::SetTimer(nullptr, 0, 200, PressOk);
            }
            CModifyPwdDlg dlg(host);
            dlg.m_deleteMode = which[0] == 'd';
            dlg.DoModal();
        } else {
            CRegisterDlg dlg(host);
            dlg.DoModal();
        }
        station.Stop();
        return FALSE;
    }
};

CDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}
