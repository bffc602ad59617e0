/*
 * Registers the document templates, maps views to their counters and runs the child frame they
 * share. Opening a view makes a child frame, which takes its menus from a shared cache, is placed
 * at its maximised size and then creates the view. ChildFrames() holds the settings these steps
 * read, so they must be filled in before the first frame is made. During a view switch a file-wide
 * pointer names the child being activated, which lets the other children put off their layout
 * until an idle pass or their next real size change.
 */
#include "app/frame/view_templates.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/app_res.h"
#include "settings/config_sources.h"
#include "app/hosts/big_menu_host.h"
#include "app/hosts/extern_gn_view.h"
#include "app/hosts/info_views.h"
#include "app/hosts/quote_module_host.h"
#include "app/frame/shell_views.h"
#include "base/win/step_trace.h"
#include "ui/views_by_name.h"

FW_IMPLEMENT_DYNCREATE(CComDoc, CDocument)

BOOL CComDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

// Read at the time of use: a new fullScreenRect counts at the next size query, while changed links
// or simple mode reach only the menus of child frames made later.
ChildFrameSettings& ChildFrames()
{
    static ChildFrameSettings settings;
    return settings;
}

namespace {

struct TemplateRow {
    UINT resourceId;
    const char* viewName;
    const CRuntimeClass* viewClass;  // null: the view has not landed, CPendingView stands in
};
// A row's index is also its template's index in the array RegisterViewTemplates fills, so moving a
// row changes what callers find there.
const TemplateRow kTemplates[12] = {
    {IDR_BIGMENUTYPE, "BigMenu", FW_RUNTIME_CLASS(CShellBigMenuView)},
    {IDR_GRIDTYPE, "Grid", FW_RUNTIME_CLASS(CShellGridView)},
    {IDR_NEWSTYPE, "News", FW_RUNTIME_CLASS(CShellNewsView)},
    {IDR_TXTTYPE, "Txt", FW_RUNTIME_CLASS(CShellTxtView)},
    {IDR_HISTYPE, "His", FW_RUNTIME_CLASS(CShellHisView)},
    {IDR_COMTYPE, "Com", FW_RUNTIME_CLASS(CShellComView)},
    {IDR_COM2TYPE, "Com2", FW_RUNTIME_CLASS(CShellComView2)},
    {IDR_WEBINFOTYPE, "WebInfo", FW_RUNTIME_CLASS(CShellWebInfoView)},
    {IDR_CJZXTYPE, "Cjzx", FW_RUNTIME_CLASS(CShellCjzxView)},
    {IDR_JBFXTYPE, "Jbfx", FW_RUNTIME_CLASS(CShellJbfxView)},
    {IDR_DUDERTYPE, "DudEr", FW_RUNTIME_CLASS(CShellDudErView)},
    {IDR_EXTERNGNTYPE, "ExternGn", FW_RUNTIME_CLASS(CExternGNView)},
};

// The view names in the order the view list tests the classes, with their counter.
struct ClassRow {
    const char* viewName;
    int counter;
};
// The first matching row wins in ClassifyView, and a base class matches too, so the order matters
// wherever one listed class derives from another.
const ClassRow kClassOrder[12] = {
    {"Grid", VIEW_GRID}, {"Txt", VIEW_TXT},   {"News", VIEW_NEWS},       {"Com", VIEW_COM},
    {"Com2", VIEW_COM2}, {"His", VIEW_HIS},   {"BigMenu", VIEW_BIGMENU}, {"WebInfo", VIEW_IEBROWSER},
    {"Cjzx", VIEW_CJZX}, {"Jbfx", VIEW_JBFX}, {"DudEr", VIEW_DUDER},     {"ExternGn", VIEW_EXTERNGN},
};

// Walks up the runtime class chain, so a view derived from the named class counts as well.
bool IsOfClassNamed(const CView* view, const char* className)
{
    for (const CRuntimeClass* c = view->GetRuntimeClass(); c; c = c->m_pBaseClass)
        if (std::strcmp(c->m_lpszClassName, className) == 0) return true;
    return false;
}

void FillWebMenu(CNewMenu& menu, const WebLinkList* list, UINT firstId)
{
    menu.CreatePopupMenu();
    UINT id = firstId;
    for (const WebLink& link : list->links) {
        if (link.address.empty())
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, id, link.name.c_str());
        // Separators use up an id too, which keeps the command equal to firstId plus the link's
        // index: with a separator at index 1, the links at 0 and 2 get 33341 and 33343.
        ++id;
    }
}

// The child frames' menu: the main menu with the web-link popups and the owner-drawn items' pictures. Its
// making takes longer than the rest of a view's opening, so the open child frames share one while the
// settings it is made of stay the same; it goes with the last child frame that holds it.
std::string ChildMenuKey(const ChildFrameSettings& settings)
{
    std::string key = settings.simpleMode ? "simple" : "full";
    for (const WebLinkList* list : settings.webLinks) {
        // The line break is added even for a null list, so a single list in the first place and
        // the same list in the second give different keys.
        key += '\n';
        if (!list) continue;
        key += list->title;
        for (const WebLink& link : list->links) key += '\t' + link.name + '\v' + link.address;
    }
    return key;
}

std::shared_ptr<ChildFrameMenus> MakeChildMenus(const ChildFrameSettings& settings)
{
    auto menus = std::make_shared<ChildFrameMenus>();
    const WebLinkList* first = settings.webLinks[0];
    const WebLinkList* second = settings.webLinks[1];
    // If the menu can't be loaded the set comes back without a bar handle, and OnCreateClient then
    // leaves the frame's own menu setting alone.
    if (!menus->bar.LoadMenu(settings.simpleMode ? IDR_SIMPLE_MENU : IDR_MAINFRAME)) return menus;
    // Positions count from zero: in full mode the first popup goes in at 5 and the second at 6,
    // pushing later entries to the right.
    UINT firstPos = settings.simpleMode ? 7 : 5;
    if (first && !first->links.empty()) {
        FillWebMenu(menus->web1, first, 33341);
        menus->bar.InsertMenu(firstPos, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(menus->web1.m_hMenu),
                              first->title.c_str());
        menus->web1.Detach();  // the bar owns the popup now
    }
    if (second && !second->links.empty()) {
        FillWebMenu(menus->web2, second, 33441);
        menus->bar.InsertMenu(firstPos + 1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(menus->web2.m_hMenu),
                              second->title.c_str());
        // Destroying a menu destroys its popups, so web2 must let go of the handle or it would be
        // destroyed twice.
        menus->web2.Detach();
    }
    menus->bar.LoadToolBar(IDR_MAINFRAME, nullptr);
    return menus;
}

std::shared_ptr<ChildFrameMenus> SharedChildMenus(const ChildFrameSettings& settings)
{
    // The weak pointer finds the latest set without keeping it alive. When the key changes a new
    // set replaces it here, while open frames keep the older one through their own m_menus.
    static std::string sharedKey;
    static std::weak_ptr<ChildFrameMenus> shared;
    const std::string key = ChildMenuKey(settings);
    std::shared_ptr<ChildFrameMenus> menus = shared.lock();
    if (!menus || key != sharedKey) {
        menus = MakeChildMenus(settings);
        shared = menus;
        sharedKey = key;
    }
    return menus;
}

}  // namespace

CViewList& ViewList()
{
    static CViewList list(ClassifyView);
    return list;
}

// Tries the real view classes first, then a pending view's template name, so a placeholder opened
// for "Com2" counts as VIEW_COM2. Null and unknown views give -1.
int ClassifyView(const CView* view)
{
    if (!view) return -1;
    for (const ClassRow& row : kClassOrder) {
        const char* className = GetViewClassName(row.viewName);
        // A name with no class registered for it is skipped, not treated as a mismatch that ends
        // the search.
        if (className && IsOfClassNamed(view, className)) return row.counter;
    }
    if (const CPendingView* pending = dynamic_cast<const CPendingView*>(view))
        for (const ClassRow& row : kClassOrder)
            if (std::strcmp(pending->ViewName(), row.viewName) == 0) return row.counter;
    return -1;
}

void RegisterViewTemplates(CWinApp& app, CDocTemplate* templates[12])
{
    for (int i = 0; i < 12; ++i) {
        // A row without a class still gets a template, so the array has no gaps; the caller must
        // provide room for all twelve.
        const CRuntimeClass* view = kTemplates[i].viewClass ? kTemplates[i].viewClass : FW_RUNTIME_CLASS(CPendingView);
        templates[i] = new CNewMultiDocTemplate(kTemplates[i].resourceId, FW_RUNTIME_CLASS(CComDoc),
                                                FW_RUNTIME_CLASS(CChildFrame), view);
        app.AddDocTemplate(templates[i]);
    }
}

// ----- CChildFrame -----

const UINT UM_CHILD_TITLE = ::RegisterWindowMessageA("ZexW_ChildTitle");
// The number is assigned at run time, so this message can't be a case label and must be compared
// as a value.
const UINT UM_CHILD_RETITLES_FRAME = ::RegisterWindowMessageA("ZexW_ChildRetitlesFrame");

FW_IMPLEMENT_DYNCREATE(CChildFrame, CNewMDIChildWnd)

FW_BEGIN_MESSAGE_MAP(CChildFrame, CNewMDIChildWnd)
    FW_ON_WM_CREATE()
    FW_ON_WM_SYSCOMMAND()
    FW_ON_WM_GETMINMAXINFO()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_SIZE()
    FW_ON_MESSAGE(WM_SETTEXT, OnSetTextMsg)
    FW_ON_MESSAGE(WM_CHILDACTIVATE, OnChildActivateMsg)
    FW_ON_MESSAGE(FW_WM_IDLEUPDATECMDUI, OnIdleUpdateMsg)
FW_END_MESSAGE_MAP()

namespace {

// The child frame whose activation the MDI client is carrying out, null outside one.
CChildFrame* g_activatingChild = nullptr;

}  // namespace

bool ChildFrameActivating() { return g_activatingChild != nullptr; }

BOOL CChildFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    // Without this style the framework does not write the document title into the caption, which
    // leaves it to the text the views set.
    cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
    return CNewMDIChildWnd::PreCreateWindow(cs);
}

BOOL CChildFrame::Create(const char* className, const char* title, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                         CCreateContext* context)
{
    // Each emplace ends the previous span before it starts the next, so the steps are traced one
    // after another and the last ends on return.
    std::optional<steptrace::Span> step(std::in_place, "child frame: made");
    if (!CNewMDIChildWnd::Create(className, title, style, rect, parent, context)) return FALSE;
    step.emplace("child frame: shown maximised");
    ShowWindow(SW_SHOWMAXIMIZED);
    return TRUE;
}

// The requested show command is ignored, so a caller asking for a normal window still gets a
// maximised one.
void CChildFrame::ActivateFrame(int)
{
    const steptrace::Span span("child frame: activated");
    CNewMDIChildWnd::ActivateFrame(SW_SHOWMAXIMIZED);
}

int CChildFrame::OnCreate(LPCREATESTRUCTA cs)
{
    // Made hidden and shown maximised by ActivateFrame once it is made. Put where the maximising puts it
    // (the MDI child procedure's answer to WM_GETMINMAXINFO, with this frame's own) before its view is made,
    // the view is laid out once, at the size it shows at, instead of at the normal size and again maximised.
    if (!(cs->style & WS_VISIBLE)) {
        MINMAXINFO info = {};
        SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        // An answer without a usable size leaves the frame where it was created, and the later
        // maximising places it.
        if (info.ptMaxSize.x > 0 && info.ptMaxSize.y > 0)
            ::SetWindowPos(m_hWnd, nullptr, info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxSize.x,
                           info.ptMaxSize.y, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    return CNewMDIChildWnd::OnCreate(cs);
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context)
{
    std::optional<steptrace::Span> step(std::in_place, "child frame: menus");
    m_menus = SharedChildMenus(ChildFrames());
    // The frame only borrows this handle; its share in m_menus keeps the menu alive for as long as
    // the frame may show it.
    if (m_menus->bar.m_hMenu) m_hMenuShared = m_menus->bar.m_hMenu;
    step.emplace("child frame: its view");
    return CNewMDIChildWnd::OnCreateClient(cs, context);
}

void CChildFrame::OnSysCommand(UINT id, LPARAM lParam)
{
    // The system uses the low four bits of the command itself: a caption drag arrives as 0xF012
    // and must compare as SC_MOVE, 0xF010.
    UINT command = id & 0xFFF0;
    if (command == SC_MINIMIZE || command == SC_RESTORE) return;
    const ChildFrameSettings& settings = ChildFrames();
    // Stops only the close that comes as a system command; a WM_CLOSE sent to the frame directly
    // does not pass here. Testing m_hWnd first keeps an unset, null setting from matching.
    if (command == SC_CLOSE && m_hWnd && (m_hWnd == settings.firstViewFrame || m_hWnd == settings.bigMenuFrame)) return;
    Default();
    (void)lParam;
}

void CChildFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // The default fills the structure first, and its values stand unless a full-screen rectangle
    // with a real area replaces them.
    Default();
    const RECT* full = ChildFrames().fullScreenRect;
    if (full && full->right > full->left && full->bottom > full->top) {
        int width = full->right - full->left;
        int height = full->bottom - full->top - (ChildFrames().simpleMode ? 20 : 0);
        // The track size is raised along with the maximum, since it would otherwise cap the
        // window. A 1920 by 1080 rectangle gives 1920 by 1060 in simple mode.
        info->ptMaxSize.x = info->ptMaxTrackSize.x = width;
        info->ptMaxSize.y = info->ptMaxTrackSize.y = height;
    }
}

// Claims the background as erased without painting, which avoids a flash before the contents are
// drawn.
BOOL CChildFrame::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CChildFrame::OnSetTextMsg(WPARAM wParam, LPARAM lParam)
{
    const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    // A view sets its caption on every stock and page change: an unchanged one costs nothing, and a
    // changed one of the maximised child goes to the frame, which repaints only what shows it.
    if (GetWindowText() == text) return TRUE;
    LRESULT result = 0;
    CMDIFrameWnd* frame = GetMDIFrame();
    if (IsZoomed() && frame && frame->m_hWnd) {
        // DefWindowProc stores the text without the MDI child procedure, so the frame isn't
        // retitled by the system. If the frame answers 0, Default runs the full handling after
        // all.
        result = ::DefWindowProcA(m_hWnd, WM_SETTEXT, wParam, lParam);
        if (!::SendMessageA(frame->m_hWnd, UM_CHILD_TITLE, 0, lParam)) result = Default();
    } else {
        result = Default();
    }
    if (lParam)
        if (CView* view = GetActiveView()) {
            const int c = ClassifyView(view);
            // Views of other classes keep the title they were listed under; a null text never gets
            // this far.
            if (c == VIEW_COM || c == VIEW_COM2) ViewList().SetViewTitle(reinterpret_cast<const char*>(lParam), view);
        }
    return result;
}

namespace {

// The MDI child procedure's handling of a size change that retitles the MDI frame, with the frame's edge paints
// kept back (UM_CHILD_RETITLES_FRAME).
void DefaultRetitlingFrame(CChildFrame& child)
{
    CMDIFrameWnd* frame = child.GetMDIFrame();
    const HWND frameWindow = frame ? frame->m_hWnd : nullptr;
    const bool held = frameWindow && ::SendMessageA(frameWindow, UM_CHILD_RETITLES_FRAME, 1, 0) != 0;
    child.Default();
    // Sent only if the frame agreed to hold its paints, so each 1 is paired with a 0. The window
    // is checked again because Default runs other handlers in between.
    if (held && ::IsWindow(frameWindow)) ::SendMessageA(frameWindow, UM_CHILD_RETITLES_FRAME, 0, 0);
}

}  // namespace

void CChildFrame::OnSize(UINT type, int cx, int cy)
{
    // When the view switches from A to B, B is the activating child while A receives
    // SIZE_RESTORED. A then lets the system do its part but returns before CFrameWnd::OnSize,
    // which would lay its view out at a size nobody sees.
    if (type == SIZE_RESTORED && g_activatingChild && g_activatingChild != this) {
        DefaultRetitlingFrame(*this);  // the MDI child procedure sees every size change
        m_layoutPending = true;
        return;
    }
    // The layout below makes any postponed one unnecessary.
    m_layoutPending = false;
    std::optional<steptrace::Span> step(std::in_place, "child frame: sized, the MDI child procedure", 0, type);
    // As CMDIChildWnd::OnSize: the MDI child procedure sees every size change.
    if (type == SIZE_MAXIMIZED)
        DefaultRetitlingFrame(*this);
    else
        Default();
    step.emplace("child frame: sized, its layout", 0, type);
    // Calls CFrameWnd directly: the MDI child procedure has already handled this message above,
    // and going through the MDI child class would run it a second time.
    CFrameWnd::OnSize(type, cx, cy);
}

LRESULT CChildFrame::OnChildActivateMsg(WPARAM, LPARAM)
{
    // The previous value is restored afterwards, so an activation nested inside another does not
    // clear the outer one's mark.
    CChildFrame* outer = g_activatingChild;
    g_activatingChild = this;
    const LRESULT result = Default();
    g_activatingChild = outer;
    return result;
}

// True only if a different child is active and maximised; without an MDI frame or an active child
// it answers false, so a pending layout goes ahead.
bool CChildFrame::CoveredByMaximisedChild()
{
    CMDIFrameWnd* frame = GetMDIFrame();
    BOOL maximized = FALSE;
    const CMDIChildWnd* active = frame ? frame->MDIGetActive(&maximized) : nullptr;
    return active && active != this && maximized;
}

LRESULT CChildFrame::OnIdleUpdateMsg(WPARAM wParam, LPARAM lParam)
{
    // While covered the flag stays set. Maximising this child again clears it through OnSize, so
    // the idle pass lays out only a child that was left restored and visible.
    if (m_layoutPending && !CoveredByMaximisedChild()) {
        m_layoutPending = false;
        RecalcLayout();
    }
    return CNewMDIChildWnd::OnIdleUpdateCmdUI(wParam, lParam);
}

// ----- CPendingView -----

FW_IMPLEMENT_DYNCREATE(CPendingView, CView)

CPendingView::~CPendingView() { ViewList().RemoveView(this); }

// The pointer refers to a per-thread string that the next call on that thread overwrites, so
// callers that keep the name must copy it. Without a document or template the name is empty.
const char* CPendingView::ViewName() const
{
    static const char kUnknown[] = "";
    CDocument* doc = GetDocument();
    if (!doc || !doc->GetDocTemplate()) return kUnknown;
    static thread_local std::string name;
    CString text;
    doc->GetDocTemplate()->GetDocString(text, CDocTemplate::docName);
    name = static_cast<const char*>(text);
    return name.c_str();
}

void CPendingView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // Listed here and not in the constructor because ViewName needs the document, which is
    // attached only later; the destructor takes the view off the list again.
    ViewList().AddView(ViewName(), this);
}

void CPendingView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    ReportViewActivation(this, activate, false);
    CView::OnActivateView(activate, activateView, deactiveView);
}

void CPendingView::OnDraw(CDC* dc)
{
    CRect rect;
    GetClientRect(&rect);
    dc->FillSolidRect(&rect, RGB(0, 0, 0));
    CFont font;
    // A negative height asks for 14 units of character height without the internal leading, where
    // a positive one would set the whole cell.
    font.CreateFont(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    CFont* old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(192, 192, 192));
    std::string text = std::string(ViewName()) + " (此功能尚未接入)";
    dc->DrawText(text.c_str(), -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The old font goes back before the local one is destroyed, since GDI can't delete a font
    // while it is selected.
    dc->SelectObject(old);
}
