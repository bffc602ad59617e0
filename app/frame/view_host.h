// What the frame's own hosts of its views reach: the running main frame, and the hosts' shared parts
// (app/hosts/listed_view_host.h: the key wizard on a view's first character, the listed view's part).
#pragma once

#include "app/frame/frame_commands.h"
#include "app/frame/main_frame.h"
#include "app/frame/shell_views.h"
#include "app/frame/view_templates.h"
#include "app/hosts/listed_view_host.h"
#include "app/zexw_app.h"

// The running main frame; none while it is created or after it is closed.
inline CMainFrame* ShellFrame() { return dynamic_cast<CMainFrame*>(TheApp().m_pMainWnd); }
