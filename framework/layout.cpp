#include "framework/layout.h"

void FwRepositionWindow(FwSizeParentParams* layout, HWND child, LPCRECT rect)
{
    if (!layout || !child || !rect || !layout->hDWP) return;
    // Moving a window to where it already is would still repaint it; leave such windows alone.
    HWND parent = ::GetParent(child);
    RECT now;
    ::GetWindowRect(child, &now);
    if (parent) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&now), 2);
    if (::EqualRect(&now, rect)) return;
    layout->hDWP = ::DeferWindowPos(layout->hDWP, child, nullptr, rect->left, rect->top, rect->right - rect->left,
                                    rect->bottom - rect->top, SWP_NOACTIVATE | SWP_NOZORDER);
}

void FwRepositionBars(HWND parent, UINT idFirst, UINT idLast, UINT idLeftOver, UINT flags, LPRECT rectParam,
                      LPCRECT rectClient, BOOL stretch)
{
    if (!parent) return;
    FwSizeParentParams layout = {};
    layout.bStretch = stretch;
    if (rectClient) {
        layout.rect = *rectClient;
    } else {
        ::GetClientRect(parent, &layout.rect);
    }
    const bool query = flags == FW_REPOS_QUERY;
    if (!query) layout.hDWP = ::BeginDeferWindowPos(8);

    HWND leftOver = nullptr;
    for (HWND child = ::GetTopWindow(parent); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (id == idLeftOver) {
            leftOver = child;
        } else if (id >= idFirst && id <= idLast) {
            ::SendMessageA(child, FW_WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
        }
    }

    if (query) {
        if (!rectParam) return;
        if (stretch) {
            *rectParam = layout.rect;
        } else {
            ::SetRect(rectParam, 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        }
        return;
    }

    if (flags == FW_REPOS_EXTRA && rectParam) {
        layout.rect.left += rectParam->left;
        layout.rect.top += rectParam->top;
        layout.rect.right -= rectParam->right;
        layout.rect.bottom -= rectParam->bottom;
    }
    // Bars that took more than there was leave an empty room, never an inverted one.
    if (layout.rect.right < layout.rect.left) layout.rect.right = layout.rect.left;
    if (layout.rect.bottom < layout.rect.top) layout.rect.bottom = layout.rect.top;
    if (leftOver) FwRepositionWindow(&layout, leftOver, &layout.rect);
    // A failed DeferWindowPos frees the handle and returns null; nothing is left to end then.
    if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
}
