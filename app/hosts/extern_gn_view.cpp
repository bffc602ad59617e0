/*
 * Hosts plug-in module windows inside a listed view and passes the view's commands, size changes
 * and destruction on to the module host of the running frame. That host is looked up at each call
 * instead of being stored, so without a frame nothing is forwarded. The view joins the open-view
 * list at its initial update and leaves it in its destructor.
 */
#include "app/hosts/extern_gn_view.h"

#include <string>

#include "app/hosts/logic/view_dispatch.h"
#include "app/hosts/frame_services.h"
#include "app/logic/view_list.h"
#include "core/message_box.h"
#include "options/module_host.h"

namespace {

constexpr char kExternGnTitle[] = "外部高级功能";

// The plug-in modules of the running frame; null while no frame runs.
CModuleHost* FrameModules()
{
    IFrameServices* frame = RunningFrame();
    return frame ? &frame->Modules() : nullptr;
}

}  // namespace

FW_IMPLEMENT_DYNCREATE(CExternGNView, CView)

FW_BEGIN_MESSAGE_MAP(CExternGNView, CView)
    FW_ON_MESSAGE(kUmViewCommand, OnViewCommand)
    FW_ON_WM_SIZE()
    FW_ON_WM_DESTROY()
FW_END_MESSAGE_MAP()

CExternGNView::~CExternGNView() { ViewList().RemoveView(this); }

void CExternGNView::OnDraw(CDC*) {}

void CExternGNView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    ViewList().AddView(kExternGnTitle, this);
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowText(kExternGnTitle);
}

void CExternGNView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    ReportViewActivation(this, activate, false);
    CView::OnActivateView(activate, activateView, deactiveView);
}

LRESULT CExternGNView::OnViewCommand(WPARAM wParam, LPARAM lParam)
{
    CModuleHost* modules = FrameModules();
    if (!modules) return 0;
    std::string message;
    if (!modules->ShowModule(reinterpret_cast<HWND>(wParam), static_cast<int>(lParam), &message) && !message.empty())
        ShowMessageBox(m_hWnd, message.c_str(), MBX_EXCLAMATION);
    // Whether or not the module was shown, the windows are laid out to the present client size
    // here, because the command need not be followed by a resize.
    CRect client;
    GetClientRect(&client);
    modules->ArrangeWnd(m_hWnd, client.Width(), client.Height());
    return 1;
}

void CExternGNView::OnSize(UINT, int cx, int cy)
{
    Default();
    if (CModuleHost* modules = FrameModules()) modules->ArrangeWnd(m_hWnd, cx, cy);
}

void CExternGNView::OnDestroy()
{
    // WM_DESTROY reaches a parent before its children, so the modules are told to exit while their
    // windows still exist.
    if (CModuleHost* modules = FrameModules()) modules->ExitModule(m_hWnd);
    CView::OnDestroy();
}
