// The uninstaller's entry: the flat look for every window of the GUI thread, then the one dialog with the
// command line (the installation folder).
#include <windows.h>

#include "framework/framework.h"
#include "ui/flat_look.h"
#include "uninstall/uninstall_dlg.h"

namespace {

class CUnInstallApp : public CWinApp {
public:
    CUnInstallApp() : CWinApp("ZexUnInstall") {}

    BOOL InitInstance() override
    {
        FwInitControls();
        EnableFlatLook(nullptr, 1, FlatVariant::Uninstaller);
        CUnInstallDlg dialog(m_lpCmdLine ? m_lpCmdLine : "");
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
        EnableFlatLook(nullptr, 0, FlatVariant::Uninstaller);
        return FALSE;  // the program ends when the dialog closes
    }
};

CUnInstallApp theUnInstallApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    return FwWinMain(instance, commandLine, show);
}
