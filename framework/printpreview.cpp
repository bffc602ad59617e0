// The print preview window.
#include "framework/printpreview.h"

#include "framework/app.h"
#include "framework/document.h"
#include "framework/fwres.h"
#include "framework/view.h"

FW_IMPLEMENT_DYNAMIC(CPreviewWnd, CWnd)

FW_BEGIN_MESSAGE_MAP(CPreviewWnd, CWnd)
    FW_ON_WM_PAINT()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_SIZE()
    FW_ON_WM_DESTROY()
    FW_ON_WM_MOUSEWHEEL()
    FW_ON_COMMAND(FW_ID_PREVIEW_PRINT, OnPreviewPrint)
    FW_ON_COMMAND(FW_ID_PREVIEW_NEXT, OnPreviewNext)
    FW_ON_COMMAND(FW_ID_PREVIEW_PREV, OnPreviewPrev)
    FW_ON_COMMAND(FW_ID_PREVIEW_CLOSE, OnPreviewClose)
FW_END_MESSAGE_MAP()

namespace {
// Height of the strip above the page. LayoutControls places controls 26 high at y 5, so they end
// at 31, inside it.
constexpr int kBarHeight = 36;
constexpr int kMargin = 16;
constexpr UINT kMostPages = 999;  // a view that never says its last page stops here
}  // namespace

CPreviewWnd::~CPreviewWnd()
{
    // A null slot is a page that was never shown. The bitmaps can be deleted here because
    // GetPageBitmap takes each one out of the render context again after drawing.
    for (HBITMAP page : m_pages) {
        if (page) ::DeleteObject(page);
    }
    if (m_hdcRender) ::DeleteDC(m_hdcRender);
}

// The window owns its object, so a CPreviewWnd must come from new, and no pointer to it may be
// used once the window is destroyed.
void CPreviewWnd::PostNcDestroy() { delete this; }

BOOL CPreviewWnd::Open(CView* view)
{
    m_pView = view;
    // Set before the view is first asked, so that OnPreparePrinting can already tell a preview
    // from a print job.
    m_info.m_bPreview = TRUE;
    if (!view || !view->OnPreparePrinting(&m_info)) {
        delete this;
        return FALSE;
    }

    // The page at screen resolution: A4, landscape unless the printer defaults say portrait.
    HDC screen = ::GetDC(nullptr);
    int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX), dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
    // This one memory context serves both for counting the pages and for drawing them, and lives
    // until the destructor.
    m_hdcRender = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    int longSide = 297, shortSide = 210;
    // Millimetres times 10, divided by the 254 tenths of a millimetre in an inch, give inches. At
    // 96 dpi a landscape page is 297 * 96 * 10 / 254 = 1122 by 793 pixels.
    m_sizePage = m_info.m_bLandscape ? CSize(longSide * dpiX * 10 / 254, shortSide * dpiY * 10 / 254)
                                     : CSize(shortSide * dpiX * 10 / 254, longSide * dpiY * 10 / 254);
    m_info.m_sizePage = m_sizePage;

    CDC dc;
    dc.Attach(m_hdcRender);
    // Must come before the counting: a page range the view sets in here is then seen by the test
    // below.
    view->OnBeginPrinting(&dc, &m_info);
    // The number of pages: the view's count, or as many as its OnPrepareDC lets through.
    if (m_info.GetMaxPage() != 0xFFFF && m_info.GetMaxPage() >= m_info.GetMinPage()) {
        // Both ends count: pages 2 to 6 make 5.
        m_nPages = m_info.GetMaxPage() - m_info.GetMinPage() + 1;
    } else {
        for (UINT page = m_info.GetMinPage(); m_nPages < kMostPages; ++page) {
            m_info.m_nCurPage = page;
            // Set afresh for each page, as the view is only expected to clear it. If it does so on
            // page 4 of a document starting at 1, the count is 3.
            m_info.m_bContinuePrinting = TRUE;
            // Saving and restoring keeps the mapping and other settings made for one page from
            // piling up on the next.
            int saved = ::SaveDC(m_hdcRender);
            view->OnPrepareDC(&dc, &m_info);
            ::RestoreDC(m_hdcRender, saved);
            if (!m_info.m_bContinuePrinting) break;
            ++m_nPages;
        }
    }
    // The context belongs to this object, not to the local wrapper, so it is taken out before the
    // wrapper goes out of scope.
    dc.Detach();
    // One empty slot per page. Nothing is drawn yet; GetPageBitmap fills a slot when its page is
    // first asked for.
    m_pages.assign(m_nPages, nullptr);

    CWnd* top = view->GetTopLevelParent();
    CRect rect;
    if (top) {
        top->GetWindowRect(&rect);
    } else {
        rect.SetRect(0, 0, 800, 600);
    }
    CString title = "打印预览";
    if (view->GetDocument() && !view->GetDocument()->GetTitle().IsEmpty())
        title += " - " + view->GetDocument()->GetTitle();
    const char* cls = FwRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), nullptr);
    if (!CreateEx(0, cls, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, rect.left, rect.top, rect.Width(),
                  rect.Height(), top ? top->m_hWnd : nullptr, nullptr)) {
        // Never attached: the object is still ours to delete.
        if (!m_hWnd) delete this;
        return FALSE;
    }
    // Done only once the window exists, so a failed opening leaves no pointer in the view.
    // OnDestroy clears it again.
    view->m_pPreview = this;

    m_font.CreatePointFont(90, "宋体");
    struct {
        CButton* button;
        const char* text;
        UINT id;
    } buttons[] = {{&m_btnPrint, "打印(&P)...", FW_ID_PREVIEW_PRINT},
                   {&m_btnPrev, "上一页(&V)", FW_ID_PREVIEW_PREV},
                   {&m_btnNext, "下一页(&N)", FW_ID_PREVIEW_NEXT},
                   {&m_btnClose, "关闭(&C)", FW_ID_PREVIEW_CLOSE}};
    for (auto& b : buttons) {
        // The one-pixel rectangles are placeholders; LayoutControls gives the real positions after
        // all the controls exist.
        b.button->Create(b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(0, 0, 1, 1), this, b.id);
        b.button->SetFont(&m_font);
    }
    m_status.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, CRect(0, 0, 1, 1), this);
    m_status.SetFont(&m_font);
    LayoutControls();
    UpdateControls();
    ShowWindow(top && top->IsZoomed() ? SW_SHOWMAXIMIZED : SW_SHOW);
    m_btnClose.SetFocus();
    return TRUE;
}

void CPreviewWnd::ActivatePreview()
{
    if (IsIconic()) ShowWindow(SW_RESTORE);
    ::SetForegroundWindow(m_hWnd);
}

HBITMAP CPreviewWnd::GetPageBitmap(UINT page)
{
    // OnDestroy clears m_pView, so from then on no page can be drawn.
    if (page < 1 || page > m_nPages || !m_pView || !m_hdcRender) return nullptr;
    // A reference into the vector: assigning to it below is what keeps the bitmap for later calls.
    HBITMAP& slot = m_pages[page - 1];
    if (slot) return slot;

    HDC screen = ::GetDC(nullptr);
    // Made from the screen and not from m_hdcRender: a fresh memory context holds a monochrome
    // bitmap, and one compatible with it would have no colours.
    slot = ::CreateCompatibleBitmap(screen, m_sizePage.cx, m_sizePage.cy);
    ::ReleaseDC(nullptr, screen);
    if (!slot) return nullptr;
    HGDIOBJ old = ::SelectObject(m_hdcRender, slot);
    RECT all = {0, 0, m_sizePage.cx, m_sizePage.cy};
    ::FillRect(m_hdcRender, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));

    CDC dc;
    dc.Attach(m_hdcRender);
    int saved = ::SaveDC(m_hdcRender);
    // The preview counts from 1, the view from its first page. With a first page of 3, preview
    // page 2 is the view's page 4.
    m_info.m_nCurPage = m_info.GetMinPage() + page - 1;
    m_info.m_bContinuePrinting = TRUE;
    m_pView->OnPrepareDC(&dc, &m_info);
    // Starts in device pixels and is turned into logical units. This has to follow OnPrepareDC,
    // which may set the mapping mode the conversion depends on.
    m_info.m_rectDraw.SetRect(0, 0, m_sizePage.cx, m_sizePage.cy);
    ::DPtoLP(m_hdcRender, reinterpret_cast<POINT*>(&m_info.m_rectDraw), 2);
    m_pView->OnPrint(&dc, &m_info);
    ::RestoreDC(m_hdcRender, saved);
    dc.Detach();
    ::SelectObject(m_hdcRender, old);
    return slot;
}

BOOL CPreviewWnd::SetCurrentPage(UINT page)
{
    // An out-of-range page leaves the current one in place. OnPreviewNext relies on this when it
    // steps past the last page.
    if (page < 1 || page > m_nPages) return FALSE;
    m_nCurrent = page;
    UpdateControls();
    InvalidateRect(PageArea(), TRUE);
    return TRUE;
}

void CPreviewWnd::UpdateControls()
{
    if (!m_hWnd) return;
    m_btnPrev.EnableWindow(m_nCurrent > 1);
    m_btnNext.EnableWindow(m_nCurrent < m_nPages);
    CString text;
    // A document without pages reads 0 of 0, although m_nCurrent stays at 1.
    text.Format("第 %u 页 / 共 %u 页", m_nPages ? m_nCurrent : 0, m_nPages);
    m_status.SetWindowText(text);
}

void CPreviewWnd::LayoutControls()
{
    int x = 8;
    for (CButton* b : {&m_btnPrint, &m_btnPrev, &m_btnNext, &m_btnClose}) {
        // The window can receive its first WM_SIZE while it is being created, before the buttons
        // exist.
        if (b->m_hWnd) b->MoveWindow(x, 5, 84, 26);
        x += 90;
    }
    CRect client;
    GetClientRect(&client);
    // The four buttons leave x at 8 + 4 * 90 = 368, so the text starts at 378. In a client area
    // 800 wide it gets 412 and ends 10 short of the edge; at 568 or less it keeps a width of 180.
    if (m_status.m_hWnd) m_status.MoveWindow(x + 10, 5, client.right > x + 200 ? client.right - x - 20 : 180, 26);
}

CRect CPreviewWnd::PageArea() const
{
    CRect client;
    GetClientRect(&client);
    // In a very low window the bottom can end up above the top. OnPaint therefore checks the
    // remaining room before it draws a page.
    client.top += kBarHeight;
    return client;
}

void CPreviewWnd::OnSize(UINT, int, int)
{
    LayoutControls();
    // The page's scale depends on the window size, so everything has to be painted again, not just
    // the newly exposed strip.
    Invalidate(TRUE);
}

BOOL CPreviewWnd::OnEraseBkgnd(CDC*)
{
    // OnPaint fills everything.
    return TRUE;
}

void CPreviewWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect client;
    GetClientRect(&client);
    CRect bar(client.left, client.top, client.right, client.top + kBarHeight);
    ::FillRect(dc, &bar, ::GetSysColorBrush(COLOR_BTNFACE));
    CRect area = PageArea();
    ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_APPWORKSPACE));

    // The first paint of a page also renders it, through the view's print code; later paints only
    // stretch the kept bitmap.
    HBITMAP page = GetPageBitmap(m_nCurrent);
    int roomW = area.Width() - 2 * kMargin, roomH = area.Height() - 2 * kMargin;
    if (page && roomW > 0 && roomH > 0 && m_sizePage.cx > 0 && m_sizePage.cy > 0) {
        // The whole page, as large as fits, its shape kept.
        int w = roomW, h = static_cast<int>(static_cast<long long>(roomW) * m_sizePage.cy / m_sizePage.cx);
        // Width is tried first, then height. A 1122 by 793 page in a room of 900 by 500 would be
        // 636 high, so it becomes 500 high and 707 wide.
        if (h > roomH) {
            h = roomH;
            w = static_cast<int>(static_cast<long long>(roomH) * m_sizePage.cx / m_sizePage.cy);
        }
        int x = area.left + (area.Width() - w) / 2, y = area.top + (area.Height() - h) / 2;
        CRect shadow(x + 4, y + 4, x + w + 4, y + h + 4);
        ::FillRect(dc, &shadow, static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH)));
        HDC mem = ::CreateCompatibleDC(dc);
        // A bitmap can be selected into only one context at a time, so it must be taken out again
        // below for the kept page to stay usable.
        HGDIOBJ old = ::SelectObject(mem, page);
        ::SetStretchBltMode(dc, HALFTONE);
        ::SetBrushOrgEx(dc, 0, 0, nullptr);
        ::StretchBlt(dc, x, y, w, h, mem, 0, 0, m_sizePage.cx, m_sizePage.cy, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        CRect frame(x, y, x + w, y + h);
        ::FrameRect(dc, &frame, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    ::EndPaint(m_hWnd, &ps);
}

BOOL CPreviewWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN) return FALSE;
    switch (msg->wParam) {
    case VK_PRIOR: OnPreviewPrev(); return TRUE;
    case VK_NEXT: OnPreviewNext(); return TRUE;
    // This destroys the window and with it the object, so nothing after the call may touch a
    // member.
    case VK_ESCAPE: OnPreviewClose(); return TRUE;
    default: return FALSE;
    }
}

BOOL CPreviewWnd::OnMouseWheel(UINT, short delta, CPoint)
{
    // Turning the wheel towards the user goes forward. Each message moves one page, whatever the
    // size of delta.
    if (delta < 0) {
        OnPreviewNext();
    } else if (delta > 0) {
        OnPreviewPrev();
    }
    return TRUE;
}

void CPreviewWnd::OnPreviewNext() { SetCurrentPage(m_nCurrent + 1); }

void CPreviewWnd::OnPreviewPrev()
{
    if (m_nCurrent > 1) SetCurrentPage(m_nCurrent - 1);
}

void CPreviewWnd::OnPreviewClose() { DestroyWindow(); }

void CPreviewWnd::OnPreviewPrint()
{
    // The preview goes first (and with it this object); then the view prints as from its menu.
    CView* view = m_pView;
    // OnDestroy clears m_pView and PostNcDestroy deletes this object during the call. From here on
    // only the local copy of the view may be used.
    DestroyWindow();
    if (view) view->OnFilePrint();
}

void CPreviewWnd::OnDestroy()
{
    // The view ends its printing while the render context and the page state still exist, as the
    // destructor runs later. Only then are the links cut in both directions.
    if (m_pView) {
        CDC dc;
        dc.Attach(m_hdcRender);
        m_pView->OnEndPrintPreview(&dc, &m_info, CPoint(0, 0), this);
        dc.Detach();
        m_pView->m_pPreview = nullptr;
        m_pView = nullptr;
    }
    Default();
}
