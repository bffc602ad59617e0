// CMyControlBar: the non-client frame with its sizing edge, the caption strip, and the dragging of the edge.
#include <algorithm>

#include "framework/dockbar.h"
#include "framework/frame.h"
#include "ui/control_bar.h"
#include "ui/draw_helper.h"

namespace {

constexpr int kCaptionStrip = 14;
constexpr int kMinDepth = 32;

// The halftone brush of the tracker.
HBRUSH HalftoneBrush()
{
    static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, pattern);
    HBRUSH brush = ::CreatePatternBrush(bitmap);
    ::DeleteObject(bitmap);
    return brush;
}

}  // namespace

// ----- non-client area -----

LRESULT CMyControlBar::OnNcCalcSize(WPARAM, LPARAM lParam)
{
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (!rect) return 0;
    CRect window(*rect);
    int w = window.Width(), h = window.Height();
    if (HWND parent = ::GetParent(m_hWnd)) m_nDockBarID = static_cast<UINT>(::GetDlgCtrlID(parent));
    int band = m_cxEdge + 1;
    CRect client(1, 1, w - 1, h - 1);
    DWORD borders = CBRS_BORDER_ANY;
    m_rectBorder.SetRectEmpty();
    switch (m_nDockBarID) {
    case FW_IDW_DOCKBAR_TOP:
        client.bottom = h - band;
        m_rectBorder = CRect(0, h - band, w, h - 1);
        borders = CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT;
        break;
    case FW_IDW_DOCKBAR_LEFT:
        client.right = w - band;
        m_rectBorder = CRect(w - band, 0, w - 1, h);
        borders = CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM;
        break;
    case FW_IDW_DOCKBAR_RIGHT:
        client.left = band;
        m_rectBorder = CRect(1, 0, band, h);
        borders = CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM;
        break;
    case FW_IDW_DOCKBAR_BOTTOM:
        client.top = band;
        m_rectBorder = CRect(0, 1, w, band);
        borders = CBRS_BORDER_LEFT | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM;
        break;
    default: break;
    }
    m_dwStyle = (m_dwStyle & ~CBRS_BORDER_ANY) | borders;
    client.right = std::max(client.left, client.right);
    client.bottom = std::max(client.top, client.bottom);
    *rect = client + window.TopLeft();
    return 0;
}

void CMyControlBar::OnNcPaint()
{
    CControlBar::OnNcPaint();
    if (m_rectBorder.IsRectEmpty()) return;
    CWindowDC dc(this);
    dc.Draw3dRect(&m_rectBorder, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

// ----- client area -----

void CMyControlBar::OnPaint()
{
    CPaintDC dc(this);
    DrawCaptionStrip(&dc);
    // Not while the edge is dragged: the frame's updates are locked and the bar must stay where it is.
    if (!IsFloating() && !m_bTracking)
        if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout(TRUE);
}

void CMyControlBar::DrawCaptionStrip(CDC* dc)
{
    if (IsFloating()) return;
    CRect client;
    GetClientRect(&client);
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    if (IsHorizontal()) {
        int left = m_restRightBtn ? client.right - kCaptionStrip : client.left;
        dc->FillSolidRect(left, client.top, kCaptionStrip, client.Height(), face);
        return;
    }
    CRect strip(client.left, client.top, client.right, client.top + kCaptionStrip);
    g_DrawHelper.GradientFillRect(dc, strip, RGB(0xDC, 0xDC, 0xDC), RGB(0xA8, 0xA8, 0xA8), false);
    dc->FillSolidRect(client.left, client.top, 2, client.Height(), face);
}

LRESULT CMyControlBar::OnNcHitTest(CPoint point)
{
    if (IsFloating()) return CControlBar::OnNcHitTest(point);
    CRect window;
    GetWindowRect(&window);
    CPoint local(point.x - window.left, point.y - window.top);
    return m_rectBorder.PtInRect(local) ? HTSIZE : HTCLIENT;
}

BOOL CMyControlBar::OnSetCursor(CWnd*, UINT hit, UINT)
{
    if (hit == HTSIZE && !m_bTracking && !IsFloating()) {
        ::SetCursor(::LoadCursorA(nullptr, IsHorizontal() ? IDC_SIZENS : IDC_SIZEWE));
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

LRESULT CMyControlBar::OnNcLButtonDown(WPARAM hit, LPARAM)
{
    if (hit == HTSIZE && !IsFloating()) {
        if (!m_bTracking) StartTracking();
        return 0;
    }
    return Default();
}

void CMyControlBar::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_bTracking) return;
    if (IsFloating()) {
        Default();
        return;
    }
    (void)flags;
    (void)point;
}

void CMyControlBar::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (IsFloating()) {
        CControlBar::OnLButtonDblClk(flags, point);
        return;
    }
    if (m_pDockContext && m_pDockSite) m_pDockContext->ToggleDocking();
}

// ----- tracking the sizing edge -----

void CMyControlBar::StartTracking()
{
    m_bTracking = true;
    SetCapture();
    RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (CFrameWnd* frame = GetDockingFrame()) ::LockWindowUpdate(frame->m_hWnd);
    m_rectTracker = m_rectBorder;
    if (IsVertical()) m_rectTracker.bottom -= 4;
    m_ptOld = m_rectBorder.CenterPoint();
    DrawTracker();
}

void CMyControlBar::StopTracking(BOOL apply)
{
    if (!m_bTracking) return;
    DrawTracker();
    ::LockWindowUpdate(nullptr);
    m_bTracking = false;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (!apply) return;
    // The new depth follows the edge's displacement, at least 32 and at most the frame's client extent: a bar
    // deeper than its frame would put its own sizing edge out of the user's reach.
    CRect client = FrameClient();
    CFrameWnd* frame = GetDockingFrame();
    bool horizontal = IsHorizontal() != FALSE;
    if (horizontal || IsVertical()) {
        int moved = horizontal ? m_rectTracker.top - m_rectBorder.top : m_rectTracker.left - m_rectBorder.left;
        // Docked top or left the edge lies on the far side: moving it away from the edge deepens the bar.
        bool farSide = m_nDockBarID == FW_IDW_DOCKBAR_TOP || m_nDockBarID == FW_IDW_DOCKBAR_LEFT;
        LONG& depth = horizontal ? m_szHorz.cy : m_szVert.cx;
        int wanted = static_cast<int>(depth) + (farSide ? moved : -moved);
        depth = std::max(kMinDepth, std::min(wanted, horizontal ? client.Height() : client.Width()));
    }
    if (frame) frame->DelayRecalcLayout();
}

void CMyControlBar::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_bTracking) {
        Default();
        return;
    }
    (void)flags;
    // Client to window coordinates: past the frame line, and past the band where it lies before the client.
    CRect window;
    GetWindowRect(&window);
    CPoint p = point;
    ClientToScreen(&p);
    MoveTracker(CPoint(p.x - window.left, p.y - window.top));
}

void CMyControlBar::MoveTracker(CPoint windowPoint)
{
    // The tracker follows the point along the sizing axis only; its displacement is that of the edge's centre.
    CPoint offset = IsHorizontal() ? CPoint(0, windowPoint.y - m_ptOld.y) : CPoint(windowPoint.x - m_ptOld.x, 0);
    CPoint now(m_rectTracker.left - m_rectBorder.left, m_rectTracker.top - m_rectBorder.top);
    if (offset == now) return;
    DrawTracker();
    m_rectTracker += CPoint(offset.x - now.x, offset.y - now.y);
    DrawTracker();
}

void CMyControlBar::OnLButtonUp(UINT, CPoint)
{
    if (m_bTracking) {
        StopTracking(TRUE);
        return;
    }
    Default();
}

LRESULT CMyControlBar::OnCaptureChanged(WPARAM, LPARAM lParam)
{
    if (m_bTracking && reinterpret_cast<HWND>(lParam) != m_hWnd) StopTracking(FALSE);
    return Default();
}

void CMyControlBar::DrawTracker()
{
    CFrameWnd* frame = GetDockingFrame();
    if (!frame || !frame->m_hWnd) return;
    // The tracker in the frame's window coordinates.
    CRect bar, outer;
    GetWindowRect(&bar);
    frame->GetWindowRect(&outer);
    CRect r = m_rectTracker + CPoint(bar.left - outer.left, bar.top - outer.top);
    r.DeflateRect(1, 1);
    HDC dc = ::GetDCEx(frame->m_hWnd, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (!dc) return;
    HBRUSH brush = HalftoneBrush();
    HGDIOBJ old = ::SelectObject(dc, brush);
    ::PatBlt(dc, r.left, r.top, r.Width(), r.Height(), PATINVERT);
    ::SelectObject(dc, old);
    ::DeleteObject(brush);
    ::ReleaseDC(frame->m_hWnd, dc);
}
