// Shows the formula windows for a look at the screen: analysis_dialog_demo [condition|param|select]
// "condition" is the condition screening dialog with two conditions in its list, "param" the indicator
// parameter dialog of MACD, "select" the indicator chooser in tree mode with KDJ chosen.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>

#include "analysis/condition_select_dlg.h"
#include "analysis/index_param_dlg.h"
#include "analysis/index_select_dlg.h"
#include "core/logic/app_state.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "res/analysis_dialogs_res.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

// Stands in for the client around the condition dialog: the local data always counts as ready, and
// changing the range is refused.
class DemoConditionHost : public IConditionSelectHost {
public:
    bool ChangeRange(CWnd*, std::vector<ScreenRange>&) override { return false; }
    int ChooseBlock(CWnd*) override { return -3; }
    bool LocalDataReady(CWnd*, int) override { return true; }
    // Ends the message loop in WinMain; without it the program would go on running after its
    // window has closed.
    void Closed(CWnd*) override { ::PostQuitMessage(0); }
    void RefreshQuotesIfDue() override {}  // the demo has no quote host
};

}  // namespace

// Builds a temporary fixture market, shows one window over it and removes the folder afterwards.
// "param" is looked for before "select", and a command line with neither opens the condition
// dialog.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int)
{
    // The control classes have to be registered before the first dialog is created, since a dialog
    // template naming an unknown class fails to open.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&icc);
    const std::string home = fixture::MakeTempFolder("anldemo");
    fixture::WriteMarketFixture(home, fixture::Options());
    ConsoleShell shell("analysis_dialog_demo");
    CMarketSession session(shell);
    std::strncpy(session.State().userFolder, fixture::UserFolderOf(home).c_str(),
                 sizeof session.State().userFolder - 1);
    session.Load(false);
    CalcInterface calc;
    calc.Init(home.c_str(), fixture::UserFolderOf(home).c_str(), "", "");
    if (std::strstr(cmdLine, "param")) {
        CIndexParamDlg dialog(nullptr);
        dialog.SetEngine(&calc);
        // The formula is looked up by name, so the demo does not depend on MACD's place in the
        // engine's list.
        dialog.SetIndex(0, calc.GetIndexNo(0, "MACD"), 4, nullptr);
        dialog.DoModal();
    } else if (std::strstr(cmdLine, "select")) {
        CIndexSelectDlg dialog(nullptr);
        dialog.SetEngine(&calc);
        dialog.SetInitial(0, 4, "", 0);
        dialog.DoModal();
    } else {
        // Declared before the dialog that refers to it, so it is destroyed after it.
        DemoConditionHost host;
        CConditionSelectDlg dialog(host, session);
        dialog.SetEngine(&calc);
        // This dialog is modeless, unlike the two above, whose DoModal runs its own loop; hence
        // the loop below.
        dialog.Open(nullptr);
        dialog.AddCondition();
        ::SendDlgItemMessageA(dialog.m_hWnd, IDC_ANL_COND_PERIOD, CB_SETCURSEL, 6, 0);
        // The period list was moved to another entry in between, so the second condition is added
        // under a different choice.
        dialog.AddCondition();
        MSG msg;
        // GetMessage gives 0 for WM_QUIT and -1 for an error; "> 0" leaves the loop on both.
        while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
            // IsDialogMessage handles Tab, Enter and Esc for the dialog. A message it has taken
            // must not be dispatched a second time.
            if (!::IsDialogMessageA(dialog.m_hWnd, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
    }
    fixture::RemoveFolder(home);
    return 0;
}
