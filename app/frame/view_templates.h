// The twelve document templates of the client's views, the one document class and the child frame
// they share, and the view list's classifier. Until the views of each name land, every template
// opens a CPendingView (an empty view that registers itself under its template's name).
#pragma once

#include <windows.h>

#include <memory>

#include "app/hosts/frame_services.h"
#include "app/logic/view_list.h"
#include "framework/framework.h"
#include "ui/new_doctemplate.h"
#include "ui/new_frame.h"

struct WebLinkList;

class CComDoc : public CDocument {
    FW_DECLARE_DYNCREATE(CComDoc)
public:
    BOOL OnNewDocument() override;
};

// What the child frames need of the application: the web links for their menus, whether the
// client runs in simple mode, and the two frames that may not be closed.
struct ChildFrameSettings {
    const WebLinkList* webLinks[2] = {nullptr, nullptr};
    bool simpleMode = false;
    HWND firstViewFrame = nullptr;
    HWND bigMenuFrame = nullptr;
    const RECT* fullScreenRect = nullptr;  // the main frame's full-screen rectangle, null when not full-screen
};
ChildFrameSettings& ChildFrames();

// Sent by a maximised child frame to the MDI frame when the child's title changes; lParam is the new title
// (const char*). A frame that shows the title itself (its caption and whatever else carries it) answers 1;
// 0 leaves it to the system's MDI default, which repaints the frame's whole non-client area twice.
extern const UINT UM_CHILD_TITLE;

// Sent by a child frame to the MDI frame around the MDI child procedure's handling of its maximising, or of its
// restoring while it was the maximised child (wParam 1 before, 0 after): there the system changes the frame's
// menu row (the child's buttons) and title, and paints the frame's whole edge at each title change, outside
// WM_NCPAINT. A frame that answers 1 keeps those paints back and paints its edge once afterwards.
extern const UINT UM_CHILD_RETITLES_FRAME;

// The menu a child frame shows in the MDI frame while it is active, with the web-link popups inserted in it
// (their objects keep the owner-drawn items' data as long as the menu lives).
struct ChildFrameMenus {
    CNewMenu bar;
    CNewMenu web1;
    CNewMenu web2;
};

// Whether a child frame's activation is being carried out (the MDI client's WM_CHILDACTIVATE is in hand).
bool ChildFrameActivating();

class CChildFrame : public CNewMDIChildWnd {
    FW_DECLARE_DYNCREATE(CChildFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL Create(const char* className, const char* title, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                CCreateContext* context);
    BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context) override;
    // Every child frame is shown maximised.
    void ActivateFrame(int cmdShow = -1) override;

    // Shared by the child frames made with the same settings (view_templates.cpp).
    std::shared_ptr<ChildFrameMenus> m_menus;

protected:
    // A composite or custom-layout view is listed under the caption its frame shows.
    LRESULT OnSetTextMsg(WPARAM wParam, LPARAM lParam);
    int OnCreate(LPCREATESTRUCTA cs);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    BOOL OnEraseBkgnd(CDC* dc);
    // While another child is activated, the MDI client restores this one behind it: its view keeps the
    // maximised layout it has and gets it back when this child is maximised again, so a view switch lays out
    // only the view that shows. A child left restored and uncovered lays itself out in the next idle pass.
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnChildActivateMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateMsg(WPARAM wParam, LPARAM lParam);
    bool CoveredByMaximisedChild();
    FW_DECLARE_MESSAGE_MAP()

private:
    bool m_layoutPending = false;
};

// The empty view of a name whose own view class has not landed yet (placeholder).
class CPendingView : public CView {
    FW_DECLARE_DYNCREATE(CPendingView)
public:
    ~CPendingView() override;
    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    // The view name of its template ("Grid", "Com2", ...).
    const char* ViewName() const;
};

// The counter index of a view: its class, tested in the view list's order; a pending view counts
// under its template's name.
int ClassifyView(const CView* view);

// Creates and registers the twelve templates in their order. templates receives them.
void RegisterViewTemplates(CWinApp& app, CDocTemplate* templates[12]);
