/*
 * Lets the main toolbar lie over the views: EnableOverlayDocking makes the frame's dock bars, and
 * the one holding the toolbar hands its room back in OnSizeParent.
 */
#include "ui/dock_bar.h"

FW_IMPLEMENT_DYNAMIC(CMyDockBar, CDockBar)

FW_BEGIN_MESSAGE_MAP(CMyDockBar, CDockBar)
    FW_ON_MESSAGE(FW_WM_SIZEPARENT, OnSizeParent)
FW_END_MESSAGE_MAP()

CMyDockBar::CMyDockBar(const ToolBarOverlay& overlay) : CDockBar(FALSE), m_overlay(overlay) {}

CMyDockBar::~CMyDockBar() = default;

LRESULT CMyDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    auto* layout = reinterpret_cast<FwSizeParentParams*>(lParam);
    if (!layout) return 0;
    // Copied first because the base layout takes the bar's room out of this rectangle.
    RECT cameIn = layout->rect;
    CControlBar::OnSizeParent(wParam, lParam);
    if (m_overlay.autoHide && m_overlay.mainToolBar && m_overlay.mainToolBar->m_pDockBar == this) layout->rect = cameIn;
    return 0;
}

void EnableOverlayDocking(CFrameWnd* frame, DWORD dockStyle, const ToolBarOverlay& overlay)
{
    if (!frame || !frame->m_hWnd) return;
    for (const auto& side : kFrameDockSides) {
        if (!(dockStyle & side.align) || frame->GetDockBar(side.id)) continue;
        auto* dock = new CMyDockBar(overlay);
        dock->m_pDockSite = frame;
        if (!dock->Create(frame, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | side.align, side.id)) {
            delete dock;
            continue;
        }
        // Set only once Create has succeeded: before that a failed dock bar is deleted by hand,
        // afterwards its window's end deletes it.
        dock->m_bAutoDelete = TRUE;
        ::SetWindowPos(dock->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    frame->EnableDocking(dockStyle);
}
