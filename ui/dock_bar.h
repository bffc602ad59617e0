// CMyDockBar: the main frame's dock bar while the toolbar auto-hide switch is on. It lays itself out as any
// dock bar does; the one that holds the main toolbar then gives its room back, so that the toolbar lies over
// the top of the views and showing or hiding it never resizes them.
#pragma once

#include "framework/dockbar.h"

// What the overlay reads of the main frame, which owns it: the auto-hide switch ("user.ini" [Other]
// AutoHideBar) and the main toolbar, recorded once its window exists (null: no overlay).
struct ToolBarOverlay {
    bool autoHide = false;
    CControlBar* mainToolBar = nullptr;
};

class CMyDockBar : public CDockBar {
    FW_DECLARE_DYNAMIC(CMyDockBar)
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CMyDockBar(const ToolBarOverlay& overlay);
    ~CMyDockBar() override;

    // FW_WM_SIZEPARENT: the ordinary layout of a bar aligned to an edge; then, with the switch on and the main
    // toolbar in this dock bar, the free room is put back as it came (the total size keeps the growth).
    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);

private:
    const ToolBarOverlay& m_overlay;
};

// Makes the frame's dock bars on the edges of `dockStyle` as overlay dock bars (deleted with their windows),
// then lets the frame enable docking on those edges. Called instead of CFrameWnd::EnableDocking.
void EnableOverlayDocking(CFrameWnd* frame, DWORD dockStyle, const ToolBarOverlay& overlay);
