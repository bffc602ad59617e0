// The MDI frame (client, default frame procedure, menu swap, window commands) and its child frames.
#include "framework/mdi.h"

#include "framework/app.h"
#include "framework/doctemplate.h"
#include "framework/document.h"
#include "framework/seams.h"
#include "framework/threadstate.h"
#include "framework/view.h"

FW_IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
FW_IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

FW_BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    FW_ON_COMMAND_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnWindowCommand)
    FW_ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
    FW_ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    FW_ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
FW_END_MESSAGE_MAP()

FW_BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    FW_ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivate)
    FW_ON_WM_SIZE()
    FW_ON_WM_SETFOCUS()
    FW_ON_WM_DESTROY()
FW_END_MESSAGE_MAP()

// ----- CMDIFrameWnd -----

HMENU CMDIFrameWnd::FindWindowMenuPopup(HMENU menuBar)
{
    if (!menuBar) return nullptr;
    // The window pop-up is usually the last one, so the search runs from the end.
    for (int i = ::GetMenuItemCount(menuBar) - 1; i >= 0; --i) {
        HMENU popup = ::GetSubMenu(menuBar, i);
        if (!popup) continue;
        int count = ::GetMenuItemCount(popup);
        for (int j = 0; j < count; ++j) {
            UINT id = ::GetMenuItemID(popup, j);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_NEW + 0x0F) return popup;
        }
    }
    return nullptr;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCTA cs, CCreateContext*)
{
    return CreateClient(cs, FindWindowMenuPopup(cs->hMenu));
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCTA, HMENU windowMenu)
{
    CLIENTCREATESTRUCT ccs = {};
    ccs.hWindowMenu = windowMenu;
    ccs.idFirstChild = FW_IDM_FIRST_MDICHILD;
    DWORD style =
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL | MDIS_ALLCHILDSTYLES;
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr, style, 0, 0, 0, 0, m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(FW_IDW_PANE_FIRST)),
                                        ::GetModuleHandleA(nullptr), &ccs);
    return m_hWndMDIClient != nullptr;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    BOOL max = FALSE;
    HWND h = nullptr;
    FwThreadState& state = FwGetThreadState();
    const FwThreadState::ActiveChild* kept = nullptr;
    if (state.keepActiveChildren)
        for (const FwThreadState::ActiveChild& c : state.activeChildren)
            if (c.client == m_hWndMDIClient) kept = &c;
    if (kept) {
        h = kept->child;
        max = kept->maximized;
    } else if (m_hWndMDIClient) {
        h = reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max)));
        if (state.keepActiveChildren) state.activeChildren.push_back({m_hWndMDIClient, h, max});
    }
    if (maximized) *maximized = h ? max : FALSE;
    return h ? dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(h)) : nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CCmdTarget* CMDIFrameWnd::GetCommandRouteFirst() const { return MDIGetActive(); }

HACCEL CMDIFrameWnd::GetDefaultAccelerator() { return m_hAccelTable; }

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    // Keys pressed outside the active child (on the frame or a bar) still get the child's accelerators first.
    CMDIChildWnd* child = MDIGetActive();
    if (child && !child->IsSelfOrDescendant(msg->hwnd) && child->PreTranslateMessage(msg)) return TRUE;
    if (m_hAccelTable && ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, msg)) return TRUE;
    // The MDI keys last: Ctrl+F4, Ctrl+F6 and the child's system menu.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && m_hWndMDIClient)
        return ::TranslateMDISysAccel(m_hWndMDIClient, msg);
    return FALSE;
}

HMENU CMDIFrameWnd::MDISetMenu(HMENU frameMenu, HMENU windowMenu)
{
    HMENU old = reinterpret_cast<HMENU>(::SendMessageA(
        m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(frameMenu), reinterpret_cast<LPARAM>(windowMenu)));
    ::DrawMenuBar(m_hWnd);
    return old;
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU menuAlt)
{
    CMDIChildWnd* child = MDIGetActive();
    if (child) {
        child->OnUpdateFrameMenu(TRUE, child, menuAlt);
        return;
    }
    HMENU menu = menuAlt ? menuAlt : m_hMenuDefault;
    if (menu && ::GetMenu(m_hWnd) != menu) MDISetMenu(menu, FindWindowMenuPopup(menu));
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    BOOL maximized = FALSE;
    CMDIChildWnd* child = MDIGetActive(&maximized);
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    // A maximised child's caption is shown by the system inside the frame's own.
    if (addToTitle && doc && !maximized) {
        UpdateFrameTitleForDocument(doc->GetTitle());
    } else {
        UpdateFrameTitleForDocument(nullptr);
    }
}

void CMDIFrameWnd::OnWindowCommand(UINT id)
{
    switch (id) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); break;
    case ID_WINDOW_CASCADE: MDICascade(); break;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); break;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); break;
    default: break;
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* child = MDIGetActive();
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    CDocTemplate* templ = doc ? doc->GetDocTemplate() : nullptr;
    if (!templ) return;
    CFrameWnd* frame = templ->CreateNewFrame(doc, child);
    if (!frame) {
        FwMessageBox(m_hWnd, "无法建立窗口。", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    templ->InitialUpdateFrame(frame, doc);
}

// ----- CMDIChildWnd -----

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    HWND client = ::GetParent(m_hWnd);
    return client ? dynamic_cast<CMDIFrameWnd*>(FromHandlePermanent(::GetParent(client))) : nullptr;
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style |= WS_CHILD;
    cs.dwExStyle |= WS_EX_MDICHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                          CCreateContext* context)
{
    if (!parent) parent = dynamic_cast<CMDIFrameWnd*>(FwGetMainWnd());
    if (!parent || !parent->m_hWndMDIClient) {
        PostNcDestroy();
        return FALSE;
    }
    m_strTitle = title ? title : "";
    // A child that is to appear maximised, or beside a maximised one, is made hidden and shown by the
    // activation, so that it does not flash at its normal size first.
    return CreateEx(WS_EX_MDICHILD, className, title, style | WS_CHILD, rect.left, rect.top, RectWidth(rect),
                    RectHeight(rect), parent->m_hWndMDIClient, nullptr, context);
}

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = resourceId;
    CString title;
    if (title.LoadString(resourceId)) {
        int nl = title.Find('\n');
        m_strTitle = nl >= 0 ? title.Left(nl) : title;
    }
    if (context && context->m_pNewDocTemplate) {
        m_hMenuShared = context->m_pNewDocTemplate->m_hMenuShared;
        m_hAccelTable = context->m_pNewDocTemplate->m_hAccelTable;
    }
    auto* frame = dynamic_cast<CMDIFrameWnd*>(parent);
    CString caption = m_strTitle;
    return Create(GetIconWndClass(style, resourceId), caption, style, rectDefault, frame, context);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    MDIDestroy();
    return TRUE;
}

void CMDIChildWnd::MDIActivate()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIDestroy()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    // A child has no menu of its own: its accelerators send their commands to the MDI frame.
    CMDIFrameWnd* frame = GetMDIFrame();
    HACCEL accel = GetDefaultAccelerator();
    return frame && accel && ::TranslateAcceleratorA(frame->m_hWnd, accel, msg);
}

void CMDIChildWnd::ActivateFrame(int cmdShow)
{
    CMDIFrameWnd* frame = GetMDIFrame();
    if (cmdShow == -1 && !IsWindowVisible() && frame) {
        // Beside a maximised child a new one opens maximised too.
        BOOL maximized = FALSE;
        CMDIChildWnd* active = frame->MDIGetActive(&maximized);
        cmdShow = active && active != this && maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }
    CFrameWnd::ActivateFrame(cmdShow);
    if (frame && frame->MDIGetActive() != this) MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    if (GetStyle() & FWS_ADDTOTITLE) {
        CDocument* doc = GetActiveDocument();
        CString text = addToTitle && doc ? doc->GetTitle() : m_strTitle;
        if (addToTitle && doc && m_nWindow > 0) text.AppendFormat(":%d", m_nWindow);
        if (GetWindowText() != text) SetWindowText(text);
    }
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(addToTitle);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL activate, CWnd* activateWnd, HMENU menuAlt)
{
    CMDIFrameWnd* frame = GetMDIFrame();
    if (!frame) return;
    if (activate) {
        HMENU menu = menuAlt ? menuAlt : (m_hMenuShared ? m_hMenuShared : frame->m_hMenuDefault);
        if (menu && ::GetMenu(frame->m_hWnd) != menu) frame->MDISetMenu(menu, CMDIFrameWnd::FindWindowMenuPopup(menu));
    } else if (!activateWnd && frame->m_hMenuDefault && ::GetMenu(frame->m_hWnd) != frame->m_hMenuDefault) {
        frame->MDISetMenu(frame->m_hMenuDefault, CMDIFrameWnd::FindWindowMenuPopup(frame->m_hMenuDefault));
    }
}

LRESULT CMDIChildWnd::OnMDIActivate(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = Default();
    HWND activated = reinterpret_cast<HWND>(lParam);
    HWND deactivated = reinterpret_cast<HWND>(wParam);
    const bool activate = activated == m_hWnd;
    if (!activate && deactivated != m_hWnd) return result;
    CView* view = GetActiveView();
    if (!activate && view) view->OnActivateView(FALSE, view, view);
    OnUpdateFrameMenu(activate, FromHandle(activated), nullptr);
    if (activate) {
        if (view) view->OnActivateView(TRUE, view, view);
        if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(TRUE);
    }
    return result;
}

void CMDIChildWnd::OnSize(UINT type, int cx, int cy)
{
    // The MDI child procedure must see every size change (maximising depends on it).
    Default();
    CFrameWnd::OnSize(type, cx, cy);
}

void CMDIChildWnd::OnSetFocus(CWnd* old)
{
    // The MDI child procedure activates a child that gets the focus.
    Default();
    CFrameWnd::OnSetFocus(old);
}

void CMDIChildWnd::OnDestroy()
{
    CMDIFrameWnd* frame = GetMDIFrame();
    bool lastChild = true;
    if (frame) {
        for (HWND h = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            if (h != m_hWnd && ::GetWindow(h, GW_OWNER) == nullptr &&
                dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(h)))
                lastChild = false;
        }
    }
    // The frame's own menu returns with the last child, whatever the MDI client tells on the way.
    if (frame && lastChild) OnUpdateFrameMenu(FALSE, nullptr, nullptr);
    CFrameWnd::OnDestroy();
    if (frame && lastChild) frame->OnUpdateFrameTitle(TRUE);
}
