// CView: the window that shows a document inside a frame. It paints through OnDraw (on the screen and, through
// the print loop, on paper), gets its first update through FW_WM_INITIALUPDATE, becomes its frame's active
// view when clicked, and routes commands it does not handle to its document.
#pragma once

#include <windows.h>

#include "framework/frame.h"
#include "framework/print.h"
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

    // ----- printing (view_print.cpp) -----
    // Sets up the page count and asks for the printer (default: DoPreparePrinting).
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    // Prints one page (default: OnDraw).
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    // The preview window closed (default: OnEndPrinting).
    virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewWnd* preview);
    // The print dialog (or, for direct printing, the default printer) through the print provider; in the
    // preview nothing is asked. FALSE when the user cancelled.
    BOOL DoPreparePrinting(CPrintInfo* info);
    // ID_FILE_PRINT and ID_FILE_PRINT_DIRECT: prepare, begin, then per page OnPrepareDC and OnPrint, end.
    void OnFilePrint();
    // ID_FILE_PRINT_PREVIEW: the pages in the preview window.
    void OnFilePrintPreview();
    // Runs the print loop for `info` (its DC already made); FALSE when the job failed or was cut short.
    BOOL PrintPages(CPrintInfo* info);
    CPreviewWnd* GetPreview() const { return m_pPreview; }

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
    friend class CPreviewWnd;
    CPreviewWnd* m_pPreview = nullptr;
    void PostNcDestroy() override;
};
