// What the main frame's hosts of the views share: the running frame, the key wizard opened on a view's
// first character, and the listed view's part (the open-view list, the activation protocol and the
// view's toolbar set).
#pragma once

#include "app/frame/frame_commands.h"
#include "app/frame/main_frame.h"
#include "app/frame/shell_views.h"
#include "app/frame/view_templates.h"
#include "app/zexw_app.h"
#include "ui/key_wizard_dlg.h"

// The running main frame; none while it is created or after it is closed.
inline CMainFrame* ShellFrame() { return dynamic_cast<CMainFrame*>(TheApp().m_pMainWnd); }

// The key wizard on the window with the character typed, searching for the frame's commands.
inline void RunShellKeyWizard(CWnd& window, char first)
{
    if (CMainFrame* frame = ShellFrame())
        RunKeyWizardOnChar(&window, static_cast<unsigned char>(first), TheApp().WizardSources(),
                           frame->Commands().WizardShell());
}

// A view host's listed-view part: the view joins the open-view list when it opens and leaves it when it
// closes; an activation follows the list's protocol and shows the view's toolbar set.
template <class Host, WPARAM ToolbarGroup>
class CListedViewHost : public Host {
public:
    void ViewOpened(CView& view, const char* title) override { ViewList().AddView(title, &view); }
    void ViewClosing(CView& view) override { ViewList().RemoveView(&view); }
    void ViewActivated(CView& view, BOOL activate, bool destroying) override
    {
        ReportViewActivation(&view, activate, false);
        if (activate && !destroying)
            if (CMainFrame* frame = ShellFrame()) frame->SendMessage(UM_SET_TOOLBAR_GROUP, ToolbarGroup, 0);
    }
};
