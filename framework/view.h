// CView: the window that shows a document inside a frame. It paints through OnDraw (on the screen and, through
// the print loop, on paper), gets its first update through FW_WM_INITIALUPDATE, becomes its frame's active
// view when clicked, and routes commands it does not handle to its document.
#pragma once

#include <windows.h>

#include "framework/frame.h"
#include "framework/wnd.h"

class CDocument;
class CPrintInfo;
class CPreviewWnd;

class CView : public CWnd {
    FW_DECLARE_DYNAMIC(CView)
    FW_DECLARE_MESSAGE_MAP()
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    // Paints the view on `dc`: the screen, a print page or a preview page.
    virtual void OnDraw(CDC* dc) = 0;
    // Sets up `dc` before OnDraw; `info` is null on the screen.
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
    // The first update, once the frame is complete (default: OnUpdate).
    virtual void OnInitialUpdate();
    // The document changed (default: the whole view is repainted).
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    // The view became (or stopped being) its frame's active view.
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);
    // The view's frame is being activated or deactivated.
    virtual void OnActivateFrame(UINT state, CFrameWnd* frame);

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    CCmdTarget* GetCommandRouteLast() const override;

    // ----- handlers that derived views call as their base -----
    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnPaint();
    int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
    LRESULT OnInitialUpdateMsg(WPARAM wParam, LPARAM lParam);

    CDocument* m_pDocument = nullptr;

protected:
    void PostNcDestroy() override;
};
