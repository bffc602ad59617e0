/*
 * Connects the news view to the application through one shared host object, which the view's
 * constructor passes to its base class. The host keeps the open-view list up to date, switches the
 * frame's toolbar set and passes requests on to the frame. It stores nothing and looks the frame
 * up at each call, so those requests simply lapse without a frame.
 */
#include "app/frame/info_views.h"

#include "app/frame/frame_commands.h"
#include "app/frame/main_frame.h"
#include "app/frame/shell_views.h"
#include "app/frame/view_dispatch.h"
#include "app/frame/view_templates.h"
#include "app/zexw_app.h"
#include "ui/key_wizard_dlg.h"

namespace {

using info::CCjzxView;

// The financial-news view's toolbar set.
constexpr WPARAM kCjzxToolbarGroup = 13;

class CShellCjzxHost final : public info::ICjzxViewHost {
public:
    void ViewOpened(CView& view, const char* title) override { ViewList().AddView(title, &view); }
    void ViewClosing(CView& view) override { ViewList().RemoveView(&view); }
    void ViewActivated(CView& view, BOOL activate, bool destroying) override
    {
        ReportViewActivation(&view, activate, false);
        // A view being destroyed must not bring its toolbar set back, and losing activation leaves
        // the set as it is.
        if (activate && !destroying)
            if (CMainFrame* frame = Frame())
                frame->SendMessage(UM_SET_TOOLBAR_GROUP, kCjzxToolbarGroup, 0);
    }
    void ShowNewsView(int functionCode) override
    {
        // Posted, so the call returns before the frame acts. MAKELPARAM keeps only the low 16 bits
        // of the function code.
        if (CMainFrame* frame = Frame())
            frame->PostMessage(UM_SHELL_REQUEST, 0, MAKELPARAM(functionCode, DK_NEWS));
    }
    void RunKeyWizard(CWnd& view, char first) override
    {
        if (CMainFrame* frame = Frame())
            RunKeyWizardOnChar(&view, static_cast<unsigned char>(first), TheApp().WizardSources(),
                               frame->Commands().WizardShell());
    }
    int InfoStockIndex() override
    {
        CMainFrame* frame = Frame();
        return frame ? frame->Commands().infoStock : -1;
    }

private:
    // Null when there is no main window or it is of another class, hence the check in each caller.
    static CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(TheApp().m_pMainWnd); }
};

CShellCjzxHost& CjzxHost()
{
    static CShellCjzxHost host;
    return host;
}

}  // namespace

FW_IMPLEMENT_DYNCREATE(CShellCjzxView, CCjzxView)

CShellCjzxView::CShellCjzxView() : CCjzxView(CjzxHost()) {}
