// CFrameWnd: a top-level (or MDI child) window that lays out its bars around one view, routes commands to
// that view first, updates its menus' command states, translates its accelerators and loads itself, menu,
// title and accelerators from one resource id.
//
// Layout: RecalcLayout sends FW_WM_SIZEPARENT (framework/layout.h) to every child window; each bar takes its
// room from an edge and the window with id FW_IDW_PANE_FIRST (the view, or the MDI client) gets the rest.
// DelayRecalcLayout defers this to the next idle time, when the frame answers FW_WM_IDLEUPDATECMDUI.
//
// Command route of a frame: the active view (which passes on to its document), the frame's own table, then
// (for the main window) the application.
#pragma once

#include <windows.h>

#include "framework/fwres.h"
#include "framework/layout.h"
#include "framework/wnd.h"

class CDocument;
class CDocTemplate;

// Posted by a frame to itself (registered "Fw.RaiseOwnedWindows"): the windows it owns go back above it.
extern const UINT FW_WM_RAISEOWNED;
class CFrameWnd;
class CView;

// Frame styles, kept in the class-specific low word of the frame's window style.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;   // the caption shows the active document's title with the frame's
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;  // the document's title comes first ("文档 - 程序")
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;

// What a new frame needs to make its view: passed as the creation parameter through LoadFrame/Create to
// OnCreateClient.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;  // the view to make in the new frame
    // A view the caller made, for a class whose constructor takes what CreateObject cannot give; the
    // frame makes its window (it then deletes itself with it). Taken before m_pNewViewClass.
    CWnd* m_pNewView = nullptr;
    CDocument* m_pCurrentDoc = nullptr;         // the document the view shows
    CDocTemplate* m_pNewDocTemplate = nullptr;  // the template that made the frame
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    FW_DECLARE_DYNCREATE(CFrameWnd)
    FW_DECLARE_MESSAGE_MAP()
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // The system's default position and size.
    static const RECT rectDefault;
    // Width and height of `rect` for CreateWindowEx; rectDefault gives the system's default size.
    static int RectWidth(const RECT& rect);
    static int RectHeight(const RECT& rect);

    // ----- creation -----
    // `menuName`: a menu resource; a menu that cannot be loaded fails the creation before any window exists.
    virtual BOOL Create(const char* className, const char* title, DWORD style = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* parent = nullptr, const char* menuName = nullptr,
                        DWORD exStyle = 0, CCreateContext* context = nullptr);
    // Loads the frame from resource `resourceId`: the title is the string resource's part before the first
    // newline, the menu and accelerators have the same id, the icon too when there is one. Without a context
    // the frame's descendants get FW_WM_INITIALUPDATE.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    // The menu LoadFrame gives the frame; null fails the load. Frames with owner-drawn menus load theirs here.
    virtual HMENU LoadFrameMenu(UINT resourceId);
    // Registers (once) a frame class with the icon of `resourceId` when the resource module has one.
    static const char* GetIconWndClass(DWORD style, UINT resourceId);
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // Makes the view of the context, with id FW_IDW_PANE_FIRST; TRUE when there was none to make.
    virtual BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = FW_IDW_PANE_FIRST);

    // ----- layout -----
    virtual void RecalcLayout(BOOL notify = TRUE);
    // Asks for RecalcLayout at the next idle time.
    void DelayRecalcLayout(BOOL notify = TRUE);
    BOOL IsLayoutPending() const { return (m_nIdleFlags & idleLayout) != 0; }
    void RepositionBars(UINT idFirst, UINT idLast, UINT idLeftOver, UINT flags = FW_REPOS_DEFAULT,
                        LPRECT rectParam = nullptr, LPCRECT rectClient = nullptr, BOOL stretch = TRUE)
    {
        FwRepositionBars(m_hWnd, idFirst, idLast, idLeftOver, flags, rectParam, rectClient, stretch);
    }

    // ----- views, documents, activation -----
    CView* GetActiveView() const { return m_pViewActive; }
    // Makes `view` the frame's active view; with `notify` the old and new view hear it through OnActivateView.
    void SetActiveView(CView* view, BOOL notify = TRUE);
    // The frame whose view is active: the frame itself, or the MDI frame's active child.
    virtual CFrameWnd* GetActiveFrame();
    virtual CDocument* GetActiveDocument();
    // The frame that owns this one's view hierarchy (the MDI frame of a child; the frame itself otherwise).
    CFrameWnd* GetParentFrame() const;
    // Shows and activates the frame; -1 shows it the way it is (or normally when hidden).
    virtual void ActivateFrame(int cmdShow = -1);
    // The first update of a newly made frame: picks the first view as active, sends FW_WM_INITIALUPDATE to the
    // descendants, shows the frame and activates the view.
    void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void SetTitle(const char* title) { m_strTitle = title ? title : ""; }
    CString GetTitle() const { return m_strTitle; }
    // The caption shown with a document title: "文档 - 程序" (or "程序 - 文档" without FWS_PREFIXTITLE).
    void UpdateFrameTitleForDocument(const char* docName);

    // ----- menus and accelerators -----
    HMENU m_hMenuDefault = nullptr;  // the menu of the frame itself (LoadFrame's)
    HACCEL m_hAccelTable = nullptr;  // the accelerators of LoadFrame's id
    // The accelerators for keys pressed in this frame: the active document's template's, else the frame's.
    virtual HACCEL GetDefaultAccelerator();
    BOOL LoadAccelTable(const char* name);
    // Commands of menu items without any handler are disabled while their pop-up is open.
    BOOL m_bAutoMenuEnable = TRUE;

    // ----- bars by id -----
    // The bar (or any window) with this id among the frame's descendants and the floating windows it owns.
    CWnd* GetControlBar(UINT id) const;
    // Shows or hides a bar window; a floating bar's own frame goes with it. The frame's layout follows at once
    // (delay FALSE) or at idle time.
    virtual void ShowBarWindow(CWnd* bar, BOOL show, BOOL delay = FALSE);
    // Raises the windows this frame owns above it once the messages posted before are done (see
    // RaiseOwnedWindows); one raise is pending at a time.
    void PostRaiseOwnedWindows();
    // Menu commands named after a bar's id toggle that bar (ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ...).
    BOOL OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI* ui);

    // Docking: see frame_docking.cpp
    // Makes the dock bars (ids FW_IDW_DOCKBAR_TOP .. _BOTTOM, framework/controlbar.h) of the edges in
    // `dockStyle` (CBRS_ALIGN_* bits) that the frame does not have yet.
    void EnableDocking(DWORD dockStyle);
    // Docks `bar` in the dock bar `dockBarId` (0: the first edge the bar may dock on, in the order top,
    // bottom, left, right); with `rect` (screen coordinates) into the row and place under it, else in a new
    // row. A floating bar leaves its floating frame, which goes.
    void DockControlBar(class CControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
    void DockControlBar(class CControlBar* bar, class CDockBar* dockBar, LPCRECT rect = nullptr);
    // Floats `bar` in its own tool window with its top-left corner at `point` (screen coordinates): laid out
    // horizontally for CBRS_ALIGN_TOP (0x2000, the default) or CBRS_ALIGN_BOTTOM, vertically for the left and
    // right bits.
    void FloatControlBar(class CControlBar* bar, CPoint point, DWORD style = 0x2000);
    // Shows or hides `bar`: with `delay` at the next layout (idle time), otherwise at once.
    void ShowControlBar(class CControlBar* bar, BOOL show, BOOL delay);
    // The dock bar with this id among the frame's children, or null.
    class CDockBar* GetDockBar(UINT id) const;

    // ----- routing and translation -----
    CCmdTarget* GetCommandRouteFirst() const override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // ----- handlers that derived frames call as their base -----
    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    // A top-level frame that came up in the windows' order takes the windows it owns along (below).
    void OnWindowPosChanged(WINDOWPOS* pos);
    // An owned window (a dialog, a floating bar's frame) stays above its owner. The system keeps that order where
    // it moves the owner itself; Wine without a window manager does not: a focus change into the frame's windows
    // (the click that activates it, a click into another pane) brings the frame up over them on the display, and
    // the order of the windows follows when the display's report of it comes in, with no message to the frame.
    // So the frame raises them again after every change of its place in the order (WM_WINDOWPOSCHANGED: frames
    // that handle it themselves call KeepOwnedWindowsAbove, which looks at pos's SWP_NOZORDER) and, posted
    // (FW_WM_RAISEOWNED), after every focus change into its windows (a thread's focus watch, frame.cpp) and
    // activation: the display restacks them after the frame, and its reports come in in that order.
    void KeepOwnedWindowsAbove(const WINDOWPOS* pos);
    LRESULT OnRaiseOwned(WPARAM, LPARAM);
    // The shown windows it owns go above the frame in their order: all of them to the top when no window of
    // another owner is above the frame (also those still above it in the order, which the display may show
    // under it), else those below it to right above it. Raising them activates nothing and moves no frame, so
    // it sets off no further raise.
    void RaiseOwnedWindows();
    void OnSetFocus(CWnd* old);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    void OnNcDestroy();
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnMenuSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnExitMenuLoopMsg(WPARAM wParam, LPARAM lParam);

    UINT m_nIDHelp = 0;
    CString m_strTitle;
    // This frame's number among several frames of one document ("标题:2"), -1 when it is the only one.
    int m_nWindow = -1;

protected:
    void PostNcDestroy() override;
    enum : UINT { idleLayout = 1, idleNotify = 2, idleTitle = 4, idleMenu = 8 };
    UINT m_nIdleFlags = 0;
    CView* m_pViewActive = nullptr;
    bool m_bInRecalcLayout = false;
    // A FW_WM_RAISEOWNED is on its way.
    bool m_raiseOwnedPosted = false;
    // Creation parameter of the window being made, passed on to OnCreateClient.
    CCreateContext* m_pCreatingContext = nullptr;
    friend class CView;
};
