/*
 * Saves the settings when the frame is closed and clears MainFrameAlive when it is destroyed, each
 * before the base class handler.
 */
#include "app/placeholder_frame.h"

#include "app/zexw_app.h"
#include "core/app_state.h"

FW_BEGIN_MESSAGE_MAP(CShellMainFrame, CNewMDIFrameWnd)
    FW_ON_WM_CLOSE()
    FW_ON_WM_DESTROY()
FW_END_MESSAGE_MAP()

void CShellMainFrame::OnClose()
{
    TheApp().SaveAtClose();
    CNewMDIFrameWnd::OnClose();
}

void CShellMainFrame::OnDestroy()
{
    MainFrameAlive = false;
    CNewMDIFrameWnd::OnDestroy();
}
