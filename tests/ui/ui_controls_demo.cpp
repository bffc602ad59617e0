// Shows the dialog with one of each control of the UI toolkit until it is closed, for a look at the screen.
#include "ui_controls_dialog.h"

namespace {

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("界面控件") {}
    BOOL InitInstance() override
    {
        FwInitControls();
        CUiControlsDlg dlg;
        dlg.DoModal();
        return FALSE;
    }
};

CDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}
