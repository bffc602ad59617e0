// What the hosts of the views a template makes share: the key wizard opened on a view's first character,
// and the listed view's part of a host (the open-view list, the activation protocol and the view's toolbar
// set). They reach the frame through RunningFrame(): their views are made without arguments.
#pragma once

#include "app/hosts/frame_services.h"
#include "app/logic/view_list.h"
#include "ui/key_wizard_dlg.h"

// The key wizard on the window with the character typed, searching for the frame's commands.
inline void RunShellKeyWizard(CWnd& window, char first)
{
    if (IFrameServices* frame = RunningFrame())
        RunKeyWizardOnChar(&window, static_cast<unsigned char>(first), frame->WizardSources(), frame->WizardShell());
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
            if (IFrameServices* frame = RunningFrame()) frame->ShowToolbarGroup(static_cast<int>(ToolbarGroup));
    }
};
