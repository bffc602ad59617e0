// The composite view's own mouse areas: the side columns' inner edges that a drag resizes, the corner
// button that zooms out, and the right-button menus over the side panels and the zoomed pages.
#include <windows.h>

#include "units/com_view.h"
#include "units/unit_messages.h"

namespace units {
namespace {

// Handles the mouse where the view itself, not a unit, must react: dragging a side edge, the
// zoom-out corner and the context menus. A drag runs from button-down through moves to button-up,
// with m_edgeDrag naming the edge and m_edgeX the place of the line on screen. DrawEdgeLine both
// draws and erases that line, so its calls must stay paired. The new width is stored in m_options
// and takes effect through LayoutUnits.
constexpr int kContextMenuResource = 455;
constexpr int kSideTabItems = 10;  // 23277-23286 in the side-panel menus

}  // namespace

// Returns true when the message has been used up here, and false when it is left to the caller.
bool CComView::OnOwnMouse(UINT message, POINT p)
{
    const PageGeometry g = Geometry();
    switch (message) {
    case WM_MOUSEMOVE:
        if (m_edgeDrag != kNoEdge) {
            // Drawing at the old place again erases the line, so this must come before m_edgeX
            // changes.
            DrawEdgeLine(m_edgeX);
            m_edgeX = p.x;
            DrawEdgeLine(m_edgeX);
            return true;
        }
        if (SideEdgeAt(m_parts, g, p.x) != kNoEdge) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
            return true;
        }
        if (InCornerButton(m_parts, g, p.x, p.y)) {
            ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
            return true;
        }
        return false;
    case WM_LBUTTONDOWN: {
        const SideEdge edge = SideEdgeAt(m_parts, g, p.x);
        if (edge != kNoEdge) {
            m_edgeDrag = edge;
            // The capture keeps moves and the button-up coming to this window even when the
            // pointer leaves it.
            m_edgeX = p.x;
            ::SetCapture(m_hWnd);
            DrawEdgeLine(m_edgeX);
            return true;
        }
        if (InCornerButton(m_parts, g, p.x, p.y)) {
            Zoom(0, false);
            return true;
        }
        return false;
    }
    case WM_LBUTTONUP:
        if (m_edgeDrag == kNoEdge) return false;
        // Erases the last line before the layout changes, or it would be left behind on the
        // screen.
        DrawEdgeLine(m_edgeX);
        ::ReleaseCapture();
        if (m_edgeDrag == kSideEdge)
            m_options.fixedWidth = DraggedEdgeWidth(kSideEdge, g, p.x, m_options.edition);
        else
            m_options.fixedWidth2 = DraggedEdgeWidth(kTenLevelEdge, g, p.x, m_options.edition);
        m_edgeDrag = kNoEdge;
        LayoutUnits(1);
        return true;
    case WM_RBUTTONUP: {
        const int slot = UnitAtPoint(m_units, p);
        if (slot < 0) return false;
        // A negative place means this slot has no menu on the current page.
        const int place = ContextMenuPlace(m_parts, slot, m_units.slots[slot].type);
        if (place < 0) return false;
        if ((m_parts.panel == 5 || m_parts.panel == 6) && m_units.slots[slot].type == ZST_UNIT)
            m_units.slots[slot].unit->LeaveView(true);
        HMENU bar = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kContextMenuResource));
        if (bar == nullptr) return true;
        HMENU popup = ::GetSubMenu(bar, place);
        // The view owns the menu and updates no command state of its own: the side tabs' items are set here.
        for (int tab = 0; tab < kSideTabItems; ++tab) {
            const SideMenuItem item = SideMenuItemOf(tab, m_parts, m_options.edition);
            const UINT id = ID_SIDE_TAB_FIRST + static_cast<UINT>(tab);
            ::EnableMenuItem(popup, id, MF_BYCOMMAND | (item.enabled ? MF_ENABLED : MF_GRAYED));
            ::CheckMenuItem(popup, id, MF_BYCOMMAND | (item.checked ? MF_CHECKED : MF_UNCHECKED));
        }
        // TrackPopupMenu expects screen coordinates, while p is in client coordinates. The chosen
        // item arrives at this window as WM_COMMAND and so ends in OnCommand; destroying the bar
        // also frees its submenu.
        POINT screen = p;
        ::ClientToScreen(m_hWnd, &screen);
        ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
        ::DestroyMenu(bar);
        return true;
    }
    default: return false;
    }
}

void CComView::DrawEdgeLine(int x)
{
    HDC dc = ::GetDC(m_hWnd);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // XOR drawing restores the pixels when the same line is drawn a second time with the same
    // colour, so no background has to be saved.
    const int oldRop = ::SetROP2(dc, R2_XORPEN);
    HPEN pen = ::CreatePen(PS_SOLID, 1, FrameColor());
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x, client.top, nullptr);
    ::LineTo(dc, x, client.bottom);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
    ::SetROP2(dc, oldRop);
    ::ReleaseDC(m_hWnd, dc);
}

}  // namespace units
