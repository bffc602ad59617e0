// The docking members of CFrameWnd: the four dock bars, docking, floating and showing bars.
#include "framework/dockbar.h"
#include "framework/frame.h"

namespace {

// The mini frame is reached through the parent window of the bar's dock bar, so a bar that is
// undocked or docked at a frame side gives null, and so does a parent of another class.
CMiniDockFrameWnd* FloatingFrameOf(const CControlBar* bar)
{
    if (!bar->m_pDockBar || !bar->m_pDockBar->m_bFloating || !bar->m_pDockBar->m_hWnd) return nullptr;
    return dynamic_cast<CMiniDockFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(bar->m_pDockBar->m_hWnd)));
}

}  // namespace

// Dock bars are found by child window id, not through stored pointers; null means that this side
// has none.
CDockBar* CFrameWnd::GetDockBar(UINT id) const
{
    if (!m_hWnd) return nullptr;
    return dynamic_cast<CDockBar*>(FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(id))));
}

void CFrameWnd::EnableDocking(DWORD dockStyle)
{
    for (const auto& side : kFrameDockSides) {
        // Sides that already have a dock bar are skipped, so a later call with more styles adds
        // just the ones still lacking.
        if (!(dockStyle & side.align) || GetDockBar(side.id)) continue;
        auto* dock = new CDockBar(FALSE);
        dock->m_bAutoDelete = TRUE;
        dock->m_pDockSite = this;
        if (!dock->Create(this, WS_CHILD | WS_VISIBLE | side.align, side.id)) {
            delete dock;
            continue;
        }
        // Behind the bars made before (the status bar), so that those keep the frame's outer edge.
        ::SetWindowPos(dock->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, LPCRECT rect)
{
    if (!bar) return;
    // Id 0 leaves the choice to the bar: the first side in table order that its style allows and
    // that has a dock bar. If there is none, dock ends up null and the overload below does
    // nothing.
    CDockBar* dock = dockBarId ? GetDockBar(dockBarId) : nullptr;
    if (!dockBarId) {
        for (const auto& side : kFrameDockSides) {
            if ((bar->m_dwDockStyle & side.align) && (dock = GetDockBar(side.id)) != nullptr) break;
        }
    }
    DockControlBar(bar, dock, rect);
}

void CFrameWnd::DockControlBar(CControlBar* bar, CDockBar* dockBar, LPCRECT rect)
{
    if (!bar || !bar->m_hWnd || !dockBar) return;
    // Looked up before docking, because the search goes through the dock bar the bar is about to
    // leave.
    CMiniDockFrameWnd* floating = FloatingFrameOf(bar);
    bar->m_pDockSite = this;
    dockBar->DockControlBar(bar, rect);
    // The floating frame is empty now; the bar has left it before it goes.
    if (floating) floating->DestroyWindow();
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, DWORD style)
{
    if (!bar || !bar->m_hWnd) return;
    CMiniDockFrameWnd* floating = FloatingFrameOf(bar);
    // A bar that already floats keeps its mini frame and m_dwStyle; it is just moved, and the new
    // style is only remembered in its dock context.
    if (!floating) {
        floating = new CMiniDockFrameWnd;
        if (!floating->Create(this, bar->m_dwStyle)) {
            if (floating->m_hWnd) floating->DestroyWindow();
            return;
        }
        // This and the place saved below must be read while the bar is still in its old dock bar.
        bool wasDocked = bar->m_pDockBar != nullptr;
        if (bar->m_pDockContext && bar->m_pDockBar) {
            bar->m_pDockContext->m_uMRUDockID = static_cast<UINT>(bar->m_pDockBar->GetDlgCtrlID());
            bar->GetWindowRect(&bar->m_pDockContext->m_rectMRUDockPos);
        }
        bar->m_pDockSite = this;
        DWORD align = (style ? style : CBRS_ALIGN_TOP) & CBRS_ALIGN_ANY;
        // Swaps only the alignment bits. A style of 0, or one without alignment bits, ends as
        // CBRS_ALIGN_TOP.
        bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | (align ? align : CBRS_ALIGN_TOP);
        floating->m_wndDockBar.DockControlBar(bar);
        if (wasDocked) RecalcLayout();
    }
    if (bar->m_pDockContext) {
        bar->m_pDockContext->m_ptMRUFloatPos = point;
        bar->m_pDockContext->m_dwMRUFloatStyle = style ? style : CBRS_ALIGN_TOP;
    }
    // SWP_NOSIZE makes the two zero sizes count for nothing, so only the position changes.
    floating->SetWindowPos(static_cast<HWND>(nullptr), point.x, point.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    floating->RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay)
{
    if (!bar || !bar->m_hWnd) return;
    bar->DelayShow(show);
    // A floating bar takes no room in the main frame, so only its mini frame is laid out, at once
    // and whatever delay says.
    if (CMiniDockFrameWnd* floating = FloatingFrameOf(bar)) {
        floating->RecalcLayout();
        return;
    }
    if (delay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}
