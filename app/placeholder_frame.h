// The main frame until the client's own main frame lands (placeholder): an MDI frame with the
// application's title and menu whose close handling writes the settings, so that the start-up and
// shut-down order runs whole.
#pragma once

#include <windows.h>

#include "framework/framework.h"
#include "ui/new_frame.h"

class CShellMainFrame : public CNewMDIFrameWnd {
public:
    CShellMainFrame() = default;

protected:
    void OnClose();
    void OnDestroy();
    FW_DECLARE_MESSAGE_MAP()
};
