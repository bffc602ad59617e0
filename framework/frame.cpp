// CFrameWnd: creation and loading, layout, the active view, command states of menus, accelerators, bars by id.
#include "framework/frame.h"

#include <vector>

#include "framework/app.h"
#include "framework/document.h"
#include "framework/doctemplate.h"
#include "framework/dockbar.h"
#include "framework/resources.h"
#include "framework/threadstate.h"
#include "framework/view.h"

const UINT FW_WM_RAISEOWNED = ::RegisterWindowMessageA("Fw.RaiseOwnedWindows");

FW_IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

FW_BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    FW_ON_WM_CREATE()
    FW_ON_WM_DESTROY()
    FW_ON_WM_CLOSE()
    FW_ON_WM_SIZE()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_ACTIVATE()
    FW_ON_WM_WINDOWPOSCHANGED()
    FW_ON_REGISTERED_MESSAGE(&FW_WM_RAISEOWNED, OnRaiseOwned)
    FW_ON_WM_SETFOCUS()
    FW_ON_WM_INITMENUPOPUP()
    FW_ON_WM_NCDESTROY()
    FW_ON_MESSAGE(FW_WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    FW_ON_MESSAGE(FW_WM_SETMESSAGESTRING, OnSetMessageString)
    FW_ON_MESSAGE(WM_MENUSELECT, OnMenuSelect)
    FW_ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    FW_ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    FW_ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    FW_ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
FW_END_MESSAGE_MAP()

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

int CFrameWnd::RectWidth(const RECT& rect)
{
    // CW_USEDEFAULT is the smallest int: subtracting it would overflow.
    return rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
}

int CFrameWnd::RectHeight(const RECT& rect)
{
    return rect.top == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
}

namespace {

bool IsMdiClient(HWND h)
{
    char name[16] = {};
    ::GetClassNameA(h, name, sizeof name);
    return lstrcmpiA(name, "MDIClient") == 0;
}

// Depth first below `parent`, leaving out the MDI client's subtree (child frames are not the frame's bars).
HWND FindDescendantById(HWND parent, UINT id)
{
    for (HWND child = ::GetTopWindow(parent); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        if (static_cast<UINT>(::GetDlgCtrlID(child)) == id && !IsMdiClient(child)) return child;
    }
    for (HWND child = ::GetTopWindow(parent); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        if (IsMdiClient(child)) continue;
        if (HWND found = FindDescendantById(child, id)) return found;
    }
    return nullptr;
}

// The top-level windows of this thread that `owner` owns (floating bars' frames, for instance).
std::vector<HWND> OwnedWindows(HWND owner)
{
    struct Search {
        HWND owner;
        std::vector<HWND> found;
    } search{owner, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (::GetWindow(h, GW_OWNER) == s->owner) s->found.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

CString FirstLine(const CString& text)
{
    int nl = text.Find('\n');
    return nl >= 0 ? text.Left(nl) : text;
}

}  // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

void CFrameWnd::PostNcDestroy()
{
    // Frames are made on the heap and go with their window.
    delete this;
}

// ----- creation -----

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = FwRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // The shell of today puts the document's name first in a caption.
    if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
    return cs.lpszClass != nullptr;
}

const char* CFrameWnd::GetIconWndClass(DWORD, UINT resourceId)
{
    HINSTANCE module = nullptr;
    HICON icon = nullptr;
    if (FwFindResource(MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, &module))
        icon = ::LoadIconA(module, MAKEINTRESOURCEA(resourceId));
    if (!icon) return nullptr;
    return FwRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                              icon);
}

HMENU CFrameWnd::LoadFrameMenu(UINT resourceId)
{
    HINSTANCE module = nullptr;
    if (!FwFindResource(MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(4) /* RT_MENU */, &module)) return nullptr;
    return ::LoadMenuA(module, MAKEINTRESOURCEA(resourceId));
}

BOOL CFrameWnd::LoadAccelTable(const char* name)
{
    if (m_hAccelTable) return FALSE;
    HINSTANCE module = nullptr;
    if (!FwFindResource(name, MAKEINTRESOURCEA(9) /* RT_ACCELERATOR */, &module)) return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(module, name);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect, CWnd* parent,
                       const char* menuName, DWORD exStyle, CCreateContext* context)
{
    HMENU menu = nullptr;
    if (menuName) {
        HINSTANCE module = nullptr;
        if (FwFindResource(menuName, MAKEINTRESOURCEA(4) /* RT_MENU */, &module)) menu = ::LoadMenuA(module, menuName);
        if (!menu) {
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = title ? title : "";
    BOOL made = CreateEx(exStyle, className, title, style, rect.left, rect.top, RectWidth(rect), RectHeight(rect),
                         parent ? parent->m_hWnd : nullptr, menu, context);
    if (!made && menu) ::DestroyMenu(menu);
    return made;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = resourceId;
    CString title;
    if (title.LoadString(resourceId)) m_strTitle = FirstLine(title);
    const char* className = GetIconWndClass(style, resourceId);

    HMENU menu = LoadFrameMenu(resourceId);
    if (!menu) {
        PostNcDestroy();
        return FALSE;
    }
    CString caption = m_strTitle;
    // A failed creation has deleted the frame already (its last message ran PostNcDestroy): no member is
    // touched after a failure.
    if (!CreateEx(0, className, caption, style, rectDefault.left, rectDefault.top, RectWidth(rectDefault),
                  RectHeight(rectDefault), parent ? parent->m_hWnd : nullptr, menu, context)) {
        ::DestroyMenu(menu);
        return FALSE;
    }
    m_hMenuDefault = ::GetMenu(m_hWnd);
    LoadAccelTable(MAKEINTRESOURCEA(resourceId));
    if (!context) SendMessageToDescendants(FW_WM_INITIALUPDATE, 0, 0, TRUE);
    return TRUE;
}

namespace {

// A focus change brings the top-level window that takes the focus up over every other on a display without a
// window manager (Wine restacks it there itself), also over the windows it owns, and tells the window nothing:
// the frame puts them back up once the change is done. One watch a thread, kept until the thread ends.
LRESULT CALLBACK FocusWatch(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_SETFOCUS && wParam) {
        HWND root = ::GetAncestor(reinterpret_cast<HWND>(wParam), GA_ROOT);
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(root))) frame->PostRaiseOwnedWindows();
    }
    return ::CallNextHookEx(FwGetThreadState().focusHook, code, wParam, lParam);
}

void WatchFocus()
{
    FwThreadState& state = FwGetThreadState();
    if (!state.focusHook) state.focusHook = ::SetWindowsHookExA(WH_CBT, FocusWatch, nullptr, ::GetCurrentThreadId());
}

}  // namespace

int CFrameWnd::OnCreate(LPCREATESTRUCTA cs)
{
    if (Default() == -1) return -1;
    if (!(cs->style & WS_CHILD)) WatchFocus();
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    if (cs->dwExStyle & WS_EX_MDICHILD) {
        // An MDI child gets its parameter inside the MDI creation record.
        auto* mdi = static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams);
        context = mdi ? reinterpret_cast<CCreateContext*>(mdi->lParam) : nullptr;
    }
    if (!OnCreateClient(cs, context)) return -1;
    PostMessage(FW_WM_SETMESSAGESTRING, 0, 0);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTA, CCreateContext* context)
{
    if (context && (context->m_pNewView || context->m_pNewViewClass))
        return CreateView(context, FW_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    if (!context) return nullptr;
    CWnd* view = context->m_pNewView;
    if (!view) {
        if (!context->m_pNewViewClass) return nullptr;
        CObject* made = context->m_pNewViewClass->CreateObject();
        view = dynamic_cast<CWnd*>(made);
        if (!view) {
            delete made;
            return nullptr;
        }
    }
    // The view deletes itself with its window, also when its creation fails on the way.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, id, context))
        return nullptr;
    return view;
}

// ----- layout -----

void CFrameWnd::RecalcLayout(BOOL)
{
    if (m_bInRecalcLayout || !m_hWnd) return;
    m_bInRecalcLayout = true;
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    RepositionBars(0, 0xFFFF, FW_IDW_PANE_FIRST);
    m_bInRecalcLayout = false;
}

void CFrameWnd::DelayRecalcLayout(BOOL notify)
{
    m_nIdleFlags |= idleLayout | (notify ? static_cast<UINT>(idleNotify) : 0u);
}

void CFrameWnd::OnSize(UINT type, int, int)
{
    // The MDI frame's default answer would give the whole client area to the MDI client: not called.
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* dc)
{
    // The view covers the room left by the bars and paints itself.
    if (m_pViewActive) return TRUE;
    return static_cast<BOOL>(DefWindowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc ? dc->m_hDC : nullptr), 0));
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    UINT flags = m_nIdleFlags;
    if (flags & idleTitle) {
        m_nIdleFlags &= ~idleTitle;
        OnUpdateFrameTitle(TRUE);
    }
    if (flags & idleLayout) RecalcLayout((flags & idleNotify) != 0);
    if (GetStyle() & WS_CHILD) return 0;
    // Floating windows of this frame are not its descendants; the idle update reaches them from here.
    for (HWND owned : OwnedWindows(m_hWnd)) {
        if (!::IsWindowVisible(owned)) continue;
        if (!dynamic_cast<CFrameWnd*>(FromHandlePermanent(owned))) continue;
        FwWindowProc(owned, FW_WM_IDLEUPDATECMDUI, wParam, 0);
        FwIdleUpdateDescendants(owned, wParam);
    }
    return 0;
}

// ----- views and activation -----

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* old = m_pViewActive;
    if (view == old) return;
    // Cleared first, so that the old view's handler does not see itself still active.
    m_pViewActive = nullptr;
    if (notify && old) old->OnActivateView(FALSE, view, old);
    m_pViewActive = view;
    if (notify && view) view->OnActivateView(TRUE, view, old);
    m_nIdleFlags |= idleTitle;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

CDocument* CFrameWnd::GetActiveDocument()
{
    CFrameWnd* frame = GetActiveFrame();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    return view ? view->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetParentFrame() const
{
    if (!m_hWnd || !(GetStyle() & WS_CHILD)) return nullptr;
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(h))) return frame;
    }
    return nullptr;
}

void CFrameWnd::ActivateFrame(int cmdShow)
{
    if (cmdShow == -1) {
        if (!IsWindowVisible()) {
            cmdShow = SW_SHOWNORMAL;
        } else if (IsIconic()) {
            cmdShow = SW_RESTORE;
        }
    }
    if (cmdShow != -1) ShowWindow(cmdShow);
    if (!(GetStyle() & WS_CHILD)) {
        ::BringWindowToTop(m_hWnd);
        // A pop-up that was open over the frame stays in front of it.
        HWND last = ::GetLastActivePopup(m_hWnd);
        if (last && last != m_hWnd) ::BringWindowToTop(last);
    }
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible)
{
    CView* first = nullptr;
    if (!m_pViewActive) {
        first = dynamic_cast<CView*>(FromHandlePermanent(::GetDlgItem(m_hWnd, FW_IDW_PANE_FIRST)));
        if (first) SetActiveView(first, FALSE);
    }
    if (makeVisible) {
        SendMessageToDescendants(FW_WM_INITIALUPDATE, 0, 0, TRUE);
        if (first) first->OnActivateFrame(WA_INACTIVE, this);
        int cmdShow = -1;
        CWinApp* app = FwGetApp();
        if (app && !app->m_pMainWnd) {
            // The first frame of the program shows itself the way the program was started.
            cmdShow = app->m_nCmdShow;
            app->m_nCmdShow = -1;
        }
        ActivateFrame(cmdShow);
        if (first) first->OnActivateView(TRUE, first, first);
    }
    if (doc) doc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* doc = GetActiveDocument();
    UpdateFrameTitleForDocument(addToTitle && doc ? doc->GetTitle().GetString() : nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(const char* docName)
{
    CString text;
    if (docName && *docName && !m_strTitle.IsEmpty()) {
        text = (GetStyle() & FWS_PREFIXTITLE) ? CString(docName) + " - " + m_strTitle : m_strTitle + " - " + docName;
    } else if (docName && *docName) {
        text = docName;
    } else {
        text = m_strTitle;
    }
    // Setting the same caption again would still repaint it.
    if (GetWindowText() != text) SetWindowText(text);
}

void CFrameWnd::OnActivate(UINT state, CWnd*, BOOL minimized)
{
    Default();
    // The activation gave the frame the focus, which brought it up over the windows it owns on the display.
    if (state != WA_INACTIVE && !minimized) PostRaiseOwnedWindows();
    CFrameWnd* frame = GetActiveFrame();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    if (!view) return;
    if (state != WA_INACTIVE && !minimized) view->OnActivateView(TRUE, view, view);
    view->OnActivateFrame(state, this);
}

void CFrameWnd::OnWindowPosChanged(WINDOWPOS* pos)
{
    Default();
    KeepOwnedWindowsAbove(pos);
}

void CFrameWnd::KeepOwnedWindowsAbove(const WINDOWPOS* pos)
{
    if (pos && !(pos->flags & SWP_NOZORDER)) RaiseOwnedWindows();
}

void CFrameWnd::PostRaiseOwnedWindows()
{
    if (m_hWnd && !m_raiseOwnedPosted && ::PostMessageA(m_hWnd, FW_WM_RAISEOWNED, 0, 0)) m_raiseOwnedPosted = true;
}

LRESULT CFrameWnd::OnRaiseOwned(WPARAM, LPARAM)
{
    m_raiseOwnedPosted = false;
    RaiseOwnedWindows();
    return 0;
}

namespace {

// Puts `window` right below `anchor` (HWND_TOP: at the top) in the order of the windows, without activating it.
// A window already at the top is moved all the same: the system skips a move to the place a window holds, and
// with it the restack on the display, where the owner may have come up over it meanwhile.
void RaiseOwnedWindow(HWND window, HWND anchor)
{
    constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    if (anchor == HWND_TOP && !::GetWindow(window, GW_HWNDPREV)) {
        if (HWND below = ::GetWindow(window, GW_HWNDNEXT))
            ::SetWindowPos(window, below, 0, 0, 0, 0, kFlags | SWP_NOREDRAW);
    }
    ::SetWindowPos(window, anchor, 0, 0, 0, 0, kFlags);
}

}  // namespace

void CFrameWnd::RaiseOwnedWindows()
{
    if (!m_hWnd || (GetStyle() & WS_CHILD) || !IsWindowVisible() || IsIconic()) return;
    // The shown windows of this thread that the frame owns, top first: those above it and those below it.
    struct Search {
        HWND frame;
        bool passed = false;
        std::vector<HWND> above, below;
    } search{m_hWnd, false, {}, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (h == s->frame) {
                s->passed = true;
            } else if (::GetWindow(h, GW_OWNER) == s->frame && ::IsWindowVisible(h)) {
                (s->passed ? s->below : s->above).push_back(h);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.above.empty() && search.below.empty()) return;
    // Is a shown window of another owner above the frame?
    HWND other = nullptr;
    for (HWND w = ::GetWindow(m_hWnd, GW_HWNDPREV); w && !other; w = ::GetWindow(w, GW_HWNDPREV))
        if (::IsWindowVisible(w) && ::GetWindow(w, GW_OWNER) != m_hWnd) other = w;
    std::vector<HWND> raise = search.below;
    HWND anchor = ::GetWindow(m_hWnd, GW_HWNDPREV);
    if (!other) {
        // The frame is at the top (an activation or a focus change brought it there): all of them go to the top,
        // also those still above it in the windows' order, for the display may show the frame over them already.
        raise.insert(raise.begin(), search.above.begin(), search.above.end());
        anchor = HWND_TOP;
    }
    // The lowest first, so that each goes over the ones before and they keep their order.
    for (auto it = raise.rbegin(); it != raise.rend(); ++it) RaiseOwnedWindow(*it, anchor);
}

void CFrameWnd::OnSetFocus(CWnd*)
{
    if (m_pViewActive && m_pViewActive->m_hWnd) {
        m_pViewActive->SetFocus();
    } else {
        Default();
    }
}

void CFrameWnd::OnClose()
{
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    CWinApp* app = FwGetApp();
    if (app && app->m_pMainWnd == this) {
        // The main window closes every document before it goes.
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
        if (!m_hWnd) return;
        doc = nullptr;
    }
    if (doc && doc->m_bAutoDelete) {
        // Is this the last frame showing the document? Then closing the document closes the frame.
        bool otherFrame = false;
        for (CView* v : doc->GetViews()) {
            if (v->GetParentFrame() != this) otherFrame = true;
        }
        if (!otherFrame) {
            doc->PreCloseFrame(this);
            doc->OnCloseDocument();
            return;
        }
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // A frame must not take a menu it only borrowed (a template's shared menu) with it.
    if (!(GetStyle() & WS_CHILD) && m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    Default();
}

void CFrameWnd::OnNcDestroy()
{
    CWinThread* thread = FwGetThread();
    if (thread && thread->m_pMainWnd == this) {
        thread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    Default();
}

// ----- menus, accelerators, prompts -----

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu)
{
    if (sysMenu || !popup) return;
    FwUpdateMenuCmdUI(this, popup, m_bAutoMenuEnable);
}

HACCEL CFrameWnd::GetDefaultAccelerator()
{
    // The frame's own view's document, not the active frame's: an MDI frame keeps to its own table.
    CDocument* doc = m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
    CDocTemplate* templ = doc ? doc->GetDocTemplate() : nullptr;
    if (templ && templ->m_hAccelTable) return templ->m_hAccelTable;
    return m_hAccelTable;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    HACCEL accel = GetDefaultAccelerator();
    return accel && ::TranslateAcceleratorA(m_hWnd, accel, msg);
}

CCmdTarget* CFrameWnd::GetCommandRouteFirst() const { return m_pViewActive; }

LRESULT CFrameWnd::OnMenuSelect(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    UINT flags = HIWORD(wParam);
    CWnd* top = GetTopLevelParent();
    if (flags == 0xFFFF && lParam == 0) {
        top->SendMessage(FW_WM_SETMESSAGESTRING, 0, 0);  // the menu closed
    } else if (!(flags & (MF_POPUP | MF_SEPARATOR | MF_SYSMENU)) && id != 0) {
        top->SendMessage(FW_WM_SETMESSAGESTRING, id, 0);
    }
    return Default();
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    CWnd* bar = GetControlBar(FW_IDW_STATUS_BAR);
    if (!bar) return 0;
    CString text;
    if (wParam) {
        if (text.LoadString(static_cast<unsigned>(wParam))) text = FirstLine(text);
    } else if (lParam) {
        text = reinterpret_cast<const char*>(lParam);
    } else if (!text.LoadString(FW_IDS_IDLEMESSAGE)) {
        text = "就绪";
    }
    ::SetWindowTextA(bar->m_hWnd, text);
    return 0;
}

// ----- bars by id -----

CWnd* CFrameWnd::GetControlBar(UINT id) const
{
    if (HWND h = FindDescendantById(m_hWnd, id)) return FromHandle(h);
    for (HWND owned : OwnedWindows(m_hWnd)) {
        if (HWND h = FindDescendantById(owned, id)) return FromHandle(h);
    }
    return nullptr;
}

void CFrameWnd::ShowBarWindow(CWnd* bar, BOOL show, BOOL delay)
{
    if (!bar || !bar->m_hWnd) return;
    ::ShowWindow(bar->m_hWnd, show ? SW_SHOWNOACTIVATE : SW_HIDE);
    HWND root = ::GetAncestor(bar->m_hWnd, GA_ROOT);
    if (root && root != ::GetAncestor(m_hWnd, GA_ROOT)) ::ShowWindow(root, show ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (delay) {
        DelayRecalcLayout();
    } else {
        RecalcLayout();
    }
}

BOOL CFrameWnd::OnBarCheck(UINT id)
{
    CWnd* bar = GetControlBar(id);
    if (!bar) return FALSE;
    const BOOL show = (bar->GetStyle() & WS_VISIBLE) == 0;
    // A floating bar's frame is sized for the bar as it shows it: a bar floated while hidden has no size yet.
    auto* control = dynamic_cast<CControlBar*>(bar);
    if (control && control->m_pDockBar && control->m_pDockBar->m_bFloating) {
        ShowControlBar(control, show, FALSE);
        return TRUE;
    }
    ShowBarWindow(bar, show, FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui)
{
    CWnd* bar = GetControlBar(ui->m_nID);
    // A child frame's bars are its parent frame's: without one of its own it leaves the answer to the
    // parent, which the command reaches next.
    if (!bar && GetParentFrame()) {
        ui->ContinueRouting();
        return;
    }
    ui->Enable(bar != nullptr);
    if (bar) ui->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}
