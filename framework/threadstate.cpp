// FwThreadState, what the framework keeps per thread (framework/threadstate.h): its construction and
// destruction, and the calling thread's state made on first use and freed as the thread ends. Its members
// are fields that the window procedure (wnd.cpp), the MDI frames (mdi.cpp) and the handle maps fill.
#include "framework/threadstate.h"

#include "framework/gdi.h"
#include "framework/imagelist.h"
#include "framework/menu.h"
#include "framework/wnd.h"

namespace {
thread_local FwThreadState* t_state = nullptr;
}

FwThreadState::FwThreadState() = default;

FwThreadState::~FwThreadState()
{
    if (focusHook) ::UnhookWindowsHookEx(focusHook);
    if (socketWindow) {
        socketWindow->DestroyWindow();
        delete socketWindow;
    }
    // Temporary wrappers let go of their handles; permanent ones belong to their owners.
    windows.DeleteTemporary([](CWnd* w) { w->m_hWnd = nullptr; });
    menus.DeleteTemporary([](CMenu* m) { m->m_hMenu = nullptr; });
    imageLists.DeleteTemporary([](CImageList* l) { l->m_hImageList = nullptr; });
    FwDeleteTempGdiMaps();
}

FwThreadState& FwGetThreadState()
{
    if (!t_state) t_state = new FwThreadState;
    return *t_state;
}

void FwReleaseThreadState()
{
    // The destructor still reaches the state through the pointer (destroying the socket window dispatches
    // messages), so the pointer is cleared only afterwards.
    delete t_state;
    t_state = nullptr;
}
