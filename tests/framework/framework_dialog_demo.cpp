// Shows the test dialog with one of every wrapped control until it is closed.
#include "all_controls_dialog.h"

namespace {

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("控件一览") {}
    BOOL InitInstance() override
    {
        CAllControlsDlg dlg;
        dlg.DoModal();
        return FALSE;  // no main window: the program ends with the dialog
    }
};

CDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}
