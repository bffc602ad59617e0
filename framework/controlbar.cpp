/*
 * Gives the bars around a frame their shared behaviour: measuring, taking room in the frame's
 * layout, delayed showing and hiding, drawing of borders and grip, forwarding of commands, and
 * toggling between docked and floating. A layout pass enters at OnSizeParent, which settles
 * visibility through RecalcDelayShow, asks CalcDynamicLayout for a size, cuts a strip off the
 * shared rectangle and places the window there. CalcInsideRect supplies the space around the
 * content both for measuring and for WM_NCCALCSIZE, and the painting code has to follow the same
 * offsets. A pending show or hide waits in m_nStateFlags until a real layout or an idle message
 * carries it out.
 */
#include "framework/controlbar.h"

#include <algorithm>

#include "framework/dockbar.h"
#include "framework/frame.h"
#include "framework/wndmsgs.h"

FW_IMPLEMENT_DYNAMIC(CControlBar, CWnd)

FW_BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    FW_ON_WM_CREATE()
    FW_ON_WM_DESTROY()
    FW_ON_MESSAGE(FW_WM_SIZEPARENT, OnSizeParent)
    FW_ON_MESSAGE(FW_WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    FW_ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSizeMsg)
    FW_ON_WM_NCPAINT()
    FW_ON_WM_NCHITTEST()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_LBUTTONDBLCLK()
FW_END_MESSAGE_MAP()

namespace {

constexpr int kGripperWidth = 7;

// Climbs from the parent of `h`, so a bar that is itself a frame would not find itself. Windows
// without a permanent object give null, which dynamic_cast passes through, and the climb goes on.
CFrameWnd* FrameAmongParents(HWND h)
{
    for (HWND p = h ? ::GetParent(h) : nullptr; p; p = ::GetParent(p)) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(p))) return frame;
    }
    return nullptr;
}

}  // namespace

CString FwLoadTipText(UINT id)
{
    CString text;
    if (id == 0 || !text.LoadString(id)) return CString();
    // For "Save the file\nSave" the newline is at 13 and Mid(14) gives "Save". Only the first
    // newline splits the text.
    int newline = text.Find('\n');
    return newline >= 0 ? text.Mid(newline + 1) : text;
}

CControlBar::CControlBar() = default;

CControlBar::~CControlBar()
{
    // Bars usually die with their frame's object: the dock bar must not keep a dangling pointer.
    if (m_pDockBar) m_pDockBar->RemoveControlBar(this, FALSE);
}

void CControlBar::PostNcDestroy()
{
    // Must stay the last statement, since the object is gone after it. A bar with m_bAutoDelete
    // set therefore has to come from `new`.
    if (m_bAutoDelete) delete this;
}

void CControlBar::SetBarStyle(DWORD style)
{
    DWORD next = style & CBRS_ALL;
    if (next == m_dwStyle) return;
    m_dwStyle = next;
    // Size and position stay as they are; SWP_FRAMECHANGED is what makes Windows send
    // WM_NCCALCSIZE, so that OnNcCalcSizeMsg applies the new borders.
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CControlBar::SetBorders(int left, int top, int right, int bottom)
{
    // The values are only stored. CalcInsideRect picks them up at the next measurement or
    // WM_NCCALCSIZE.
    m_cxLeftBorder = left;
    m_cyTopBorder = top;
    m_cxRightBorder = right;
    m_cyBottomBorder = bottom;
}

// ----- layout -----

void CControlBar::CalcInsideRect(CRect& rect, BOOL horz) const
{
    // Lines come off first, then gaps, then the grip. With the default gaps, CBRS_TOP and a grip,
    // a horizontal (0,0,200,30) loses one pixel at the bottom for the line and ends as
    // (13,1,194,28).
    int line = (m_dwStyle & CBRS_BORDER_3D) ? 2 : 1;
    if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += line;
    if (m_dwStyle & CBRS_BORDER_TOP) rect.top += line;
    if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= line;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= line;
    // The gaps run along the bar: a vertical bar turns them round.
    if (horz) {
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
        if ((m_dwStyle & CBRS_GRIPPER) && !IsFloating()) rect.left += kGripperWidth;
    } else {
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
        if ((m_dwStyle & CBRS_GRIPPER) && !IsFloating()) rect.top += kGripperWidth;
    }
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    // Shrinking an empty rectangle turns it inside out, and the negated width and height are the
    // space the edges need. A horizontal CBRS_TOP bar with a grip and default gaps gives 6+6+7 =
    // 19 by 1+1+1 = 3.
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, horz);
    CSize size(-inside.Width(), -inside.Height());
    if (stretch) {
        if (horz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD mode)
{
    // A docking flag decides the orientation before LM_HORZ is looked at, and LM_HORZDOCK wins if
    // both docking flags are set.
    if (mode & (LM_HORZDOCK | LM_VERTDOCK)) return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZDOCK) != 0);
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

BOOL CControlBar::IsVisible() const
{
    if (m_nStateFlags & delayHide) return FALSE;
    if (m_nStateFlags & delayShow) return TRUE;
    return m_hWnd && (GetStyle() & WS_VISIBLE) != 0;
}

void CControlBar::DelayShow(BOOL show)
{
    // Both flags are cleared first, so at most one is ever pending, and asking for the state the
    // window already has simply cancels an earlier request.
    m_nStateFlags &= ~(delayHide | delayShow);
    bool visible = m_hWnd && (GetStyle() & WS_VISIBLE) != 0;
    if (show && !visible) m_nStateFlags |= delayShow;
    if (!show && visible) m_nStateFlags |= delayHide;
}

DWORD CControlBar::RecalcDelayShow(FwSizeParentParams* layout)
{
    bool visible = m_hWnd && (GetStyle() & WS_VISIBLE) != 0;
    if (m_nStateFlags & delayShow) visible = true;
    if (m_nStateFlags & delayHide) visible = false;
    // A measuring pass has no hDWP: it reports the visibility to come but leaves the request
    // pending for the pass that really moves windows.
    if (layout && layout->hDWP && (m_nStateFlags & (delayShow | delayHide))) {
        m_nStateFlags &= ~(delayShow | delayHide);
        ::ShowWindow(m_hWnd, visible ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
    return (m_dwStyle & CBRS_ALL) | (visible ? WS_VISIBLE : 0);
}

CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite ? m_pDockSite : FrameAmongParents(m_hWnd); }

CWnd* CControlBar::GetBarOwner() const
{
    if (m_pDockSite) return m_pDockSite;
    return m_hWnd ? CWnd::FromHandle(::GetParent(m_hWnd)) : nullptr;
}

void CControlBar::EnableDocking(DWORD dockStyle)
{
    m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY;
    // The context is made once and kept, so changing the permitted edges later does not lose the
    // remembered positions.
    if (m_dwDockStyle && !m_pDockContext) m_pDockContext = std::make_unique<CDockContext>(this);
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// ----- messages -----

int CControlBar::OnCreate(LPCREATESTRUCTA)
{
    if (Default() == -1) return -1;
    // A bar made straight in a frame belongs to it; bars made elsewhere join a frame when they dock.
    if (!m_pDockSite) m_pDockSite = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    return 0;
}

void CControlBar::OnDestroy()
{
    // Leaves the dock bar while the window still exists, before the default handling of
    // WM_DESTROY.
    if (m_pDockBar) m_pDockBar->RemoveControlBar(this, FALSE);
    Default();
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<FwSizeParentParams*>(lParam);
    if (!layout) return 0;
    // Has to run before the visibility test, because a bar waiting to be shown must already claim
    // its room in this pass.
    DWORD style = RecalcDelayShow(layout);
    if (!(style & WS_VISIBLE) || !(style & CBRS_ALIGN_ANY)) return 0;

    CRect room(layout->rect);
    DWORD mode = layout->bStretch ? LM_STRETCH : 0;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING))
        mode |= LM_HORZ | LM_MRUWIDTH;
    else if (style & CBRS_ORIENT_HORZ)
        mode |= LM_HORZ | LM_HORZDOCK;
    else
        mode |= LM_VERTDOCK;
    CSize size = CalcDynamicLayout(-1, mode);
    // Cuts the stretched length of 32767 down to the room that is left, for example 800 in an 800
    // pixel wide frame.
    size.cx = std::min(static_cast<int>(size.cx), room.Width());
    size.cy = std::min(static_cast<int>(size.cy), room.Height());

    // `room` keeps the rectangle as it was on entry, while layout->rect shrinks for the bars that
    // follow. For a 20 pixel bottom bar in (0,0,800,600), place.top and layout->rect.bottom both
    // become 580, and the bar gets (0,580,800,600). Top and left bars start at the corner of
    // `room`, so only layout->rect changes for them.
    CRect place = room;
    if (style & CBRS_ORIENT_HORZ) {
        // Thicknesses of bars on parallel edges add up, whereas along the edge only the longest
        // bar counts.
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
        if (style & CBRS_ALIGN_TOP) {
            layout->rect.top += size.cy;
        } else if (style & CBRS_ALIGN_BOTTOM) {
            place.top = room.bottom - size.cy;
            layout->rect.bottom -= size.cy;
        }
    } else {
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
        if (style & CBRS_ALIGN_LEFT) {
            layout->rect.left += size.cx;
        } else if (style & CBRS_ALIGN_RIGHT) {
            place.left = room.right - size.cx;
            layout->rect.right -= size.cx;
        }
    }
    place.right = place.left + size.cx;
    place.bottom = place.top + size.cy;
    if (layout->hDWP) FwRepositionWindow(layout, m_hWnd, &place);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // A show or hide that no layout has carried out yet happens now.
    if (m_nStateFlags & (delayShow | delayHide)) {
        bool show = (m_nStateFlags & delayShow) != 0;
        m_nStateFlags &= ~(delayShow | delayHide);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                           (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    // Updating command states is skipped for a bar that cannot be seen, either by its own style or
    // because its dock bar is hidden.
    if (!(GetStyle() & WS_VISIBLE)) return 0;
    if (m_pDockBar && !(m_pDockBar->GetStyle() & WS_VISIBLE)) return 0;
    if (CFrameWnd* target = GetDockingFrame()) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

LRESULT CControlBar::OnNcCalcSizeMsg(WPARAM, LPARAM lParam)
{
    // WM_NCCALCSIZE passes either a RECT or an NCCALCSIZE_PARAMS; the latter begins with the
    // window rectangle, so the same cast serves both.
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (!rect) return 0;
    CRect window(*rect);
    CRect inside(0, 0, window.Width(), window.Height());
    // A bar without any alignment bit is treated as horizontal.
    CalcInsideRect(inside, (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || !(m_dwStyle & CBRS_ORIENT_ANY));
    rect->left = window.left + inside.left;
    rect->top = window.top + inside.top;
    // Keeps the client area from turning inside out in a tiny window: at width 10 with a left
    // inset of 13 and a right gap of 6, the right edge would be 4 and is raised to 13.
    rect->right = std::max(static_cast<LONG>(rect->left), window.left + inside.right);
    rect->bottom = std::max(static_cast<LONG>(rect->top), window.top + inside.bottom);
    return 0;
}

void CControlBar::DrawBorders(CDC* dc, CRect& rect)
{
    // The thickness must match CalcInsideRect, or lines would run into the client area. `rect`
    // shrinks after each side, so later lines start inside the earlier ones.
    int line = (m_dwStyle & CBRS_BORDER_3D) ? 2 : 1;
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), shadow);
        if (line == 2) dc->FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), light);
        rect.left += line;
    }
    if (m_dwStyle & CBRS_BORDER_TOP) {
        dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
        if (line == 2) dc->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, light);
        rect.top += line;
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
        dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), shadow);
        if (line == 2) dc->FillSolidRect(rect.right - 2, rect.top, 1, rect.Height(), light);
        rect.right -= line;
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, shadow);
        if (line == 2) dc->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, light);
        rect.bottom -= line;
    }
}

void CControlBar::DrawGripper(CDC* dc, const CRect& rect)
{
    if (!(m_dwStyle & CBRS_GRIPPER) || IsFloating()) return;
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (m_dwStyle & CBRS_ORIENT_HORZ) {
        // The grip is 3 pixels wide within the strip of kGripperWidth that CalcInsideRect reserves
        // after the gap; the rest separates it from the content.
        CRect grip(rect.left + m_cxLeftBorder, rect.top + m_cyTopBorder, rect.left + m_cxLeftBorder + 3,
                   rect.bottom - m_cyBottomBorder);
        dc->Draw3dRect(&grip, light, shadow);
    } else {
        CRect grip(rect.left + m_cyTopBorder, rect.top + m_cxLeftBorder, rect.right - m_cyBottomBorder,
                   rect.top + m_cxLeftBorder + 3);
        dc->Draw3dRect(&grip, light, shadow);
    }
}

void CControlBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // A window DC has its origin at the window's corner, so the screen rectangles are shifted
    // there. The client area is then clipped out, which keeps the background fill off the bar's
    // content.
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
    ::ExcludeClipRect(dc.m_hDC, client.left, client.top, client.right, client.bottom);
    dc.FillSolidRect(&window, ::GetSysColor(COLOR_BTNFACE));
    CRect inner = window;
    DrawBorders(&dc, inner);
    DrawGripper(&dc, inner);
}

LRESULT CControlBar::OnNcHitTest(CPoint point)
{
    CRect window;
    GetWindowRect(&window);
    // Answering HTCLIENT for borders too makes Windows send ordinary client mouse messages there,
    // which is how OnLButtonDblClk sees them.
    return window.PtInRect(point) ? HTCLIENT : HTNOWHERE;
}

BOOL CControlBar::OnEraseBkgnd(CDC* dc)
{
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CControlBar::OnLButtonDblClk(UINT, CPoint)
{
    if (m_pDockContext && m_pDockSite) {
        m_pDockContext->ToggleDocking();
        return;
    }
    Default();
}

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The bar's own handlers come first. Once the owner has been sent the command the answer is
    // TRUE, whatever the owner did with it.
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    CWnd* owner = GetBarOwner();
    if (!owner || !owner->m_hWnd) return FALSE;
    owner->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

BOOL CControlBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (CWnd::OnNotify(wParam, lParam, result)) return TRUE;
    CWnd* owner = GetBarOwner();
    if (!owner || !owner->m_hWnd) return FALSE;
    *result = owner->SendMessage(WM_NOTIFY, wParam, lParam);
    return TRUE;
}

// ----- CDockContext -----

void CDockContext::ToggleDocking()
{
    CFrameWnd* site = m_pBar->m_pDockSite;
    if (!site || !m_pBar->m_hWnd) return;
    CRect now;
    m_pBar->GetWindowRect(&now);
    if (m_pBar->IsFloating()) {
        UINT id = 0;
        for (const auto& side : kFrameDockSides) {
            if (!(m_pBar->m_dwDockStyle & side.align) || !site->GetDockBar(side.id)) continue;
            // Takes the first permitted edge that has a dock bar, and lets the last used one
            // replace it if it is also permitted.
            if (!id || side.id == m_uMRUDockID) id = side.id;
        }
        if (!id) return;
        // The floating position has to be read before DockControlBar takes the bar out of that
        // frame.
        if (CWnd* frame = m_pBar->GetTopLevelParent()) {
            CRect r;
            frame->GetWindowRect(&r);
            m_ptMRUFloatPos = r.TopLeft();
        }
        // The old rectangle is passed only for the dock bar it was recorded on; for another edge,
        // null leaves the place to the frame.
        site->DockControlBar(m_pBar, id,
                             id == m_uMRUDockID && !m_rectMRUDockPos.IsRectEmpty() ? &m_rectMRUDockPos : nullptr);
    } else {
        if (m_pBar->m_pDockBar) m_uMRUDockID = static_cast<UINT>(m_pBar->m_pDockBar->GetDlgCtrlID());
        m_rectMRUDockPos = now;
        // (-1,-1) stands for "never floated": a bar docked at (100,50) then floats at (116,66).
        CPoint at =
            m_ptMRUFloatPos.x == -1 && m_ptMRUFloatPos.y == -1 ? CPoint(now.left + 16, now.top + 16) : m_ptMRUFloatPos;
        site->FloatControlBar(m_pBar, at, m_dwMRUFloatStyle);
    }
}
