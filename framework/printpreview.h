// The print preview: a window over the view's frame that shows the view's printed pages one at a time,
// with buttons to page up and down, print and close (keys: Page Up, Page Down, Esc).
//
// Pages are rendered on demand through the view's own print code (OnPrepareDC, OnPrint) into bitmaps of
// the page's size at screen resolution, and kept until the preview closes.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/controls.h"
#include "framework/print.h"
#include "framework/wnd.h"

class CView;

class CPreviewWnd : public CWnd {
    FW_DECLARE_DYNAMIC(CPreviewWnd)
    FW_DECLARE_MESSAGE_MAP()
public:
    CPreviewWnd() = default;
    ~CPreviewWnd() override;

    // Prepares the view's printing for the preview and shows the first page; FALSE (and the object deleted)
    // when the view declined or the window could not be made.
    BOOL Open(CView* view);
    void ActivatePreview();

    UINT GetPageCount() const { return m_nPages; }
    UINT GetCurrentPage() const { return m_nCurrent; }
    BOOL SetCurrentPage(UINT page);
    // The rendered page (1-based), null outside the document.
    HBITMAP GetPageBitmap(UINT page);
    CSize GetPageSize() const { return m_sizePage; }

    void OnPreviewPrint();
    void OnPreviewNext();
    void OnPreviewPrev();
    void OnPreviewClose();

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

protected:
    void PostNcDestroy() override;
    void LayoutControls();
    void UpdateControls();
    CRect PageArea() const;

    CView* m_pView = nullptr;
    CPrintInfo m_info;
    HDC m_hdcRender = nullptr;
    std::vector<HBITMAP> m_pages;
    CSize m_sizePage;
    UINT m_nPages = 0;
    UINT m_nCurrent = 1;
    CButton m_btnPrint, m_btnPrev, m_btnNext, m_btnClose;
    CStatic m_status;
    CFont m_font;
};
