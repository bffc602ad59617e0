// CDockBar: the strip along one edge of a frame that holds docked bars in rows, and CMiniDockFrameWnd: the
// small tool-window frame of a floating bar.
//
// A frame that allows docking has up to four dock bars (ids FW_IDW_DOCKBAR_TOP .. _BOTTOM), made by
// CFrameWnd::EnableDocking. They are control bars themselves: the frame's layout message FW_WM_SIZEPARENT
// gives each its room like any bar aligned to an edge, and a dock bar's depth is the sum of its rows' depths.
// The bars inside are placed whenever the dock bar is sized, so a derived dock bar that answers
// FW_WM_SIZEPARENT itself (through CalcDynamicLayout) still gets its bars arranged.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/barlayout.h"
#include "framework/controlbar.h"
#include "framework/frame.h"

// The four dock bars of a frame with their edges, in the order they are made, so that the top and bottom
// dock bars span the whole width and the left and right ones fill the height between them.
struct DockSide {
    UINT id;
    DWORD align;
};
inline constexpr DockSide kFrameDockSides[] = {
    {FW_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
    {FW_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
    {FW_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
    {FW_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT},
};

class CDockBar : public CControlBar {
    FW_DECLARE_DYNAMIC(CDockBar)
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CDockBar(BOOL floating = FALSE);
    ~CDockBar() override;

    // `style`: window style plus the edge's alignment bits (CBRS_ALIGN_*).
    BOOL Create(CWnd* parent, DWORD style, UINT id);

    BOOL IsDockBar() const override { return TRUE; }
    BOOL IsHorizontal() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || m_bFloating; }

    // Takes `bar` into this dock bar. With `rect` (screen coordinates) the bar goes into the row under the
    // rect's leading edge at its position along the row (a new row when none is there); otherwise it starts a
    // new row after the last one.
    void DockControlBar(CControlBar* bar, LPCRECT rect = nullptr);
    // Forgets `bar`; with `recalc` the frame lays itself out again.
    void RemoveControlBar(CControlBar* bar, BOOL recalc = TRUE);
    BOOL HasBar(const CControlBar* bar) const;
    int GetDockedCount() const;
    int GetDockedVisibleCount() const;
    // The bars in their rows, as they are held.
    std::vector<std::vector<CControlBar*>> GetRows() const;

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    // Places the bars in the dock bar's current client area (done whenever the dock bar is sized).
    void PlaceBars();

    void OnWindowPosChanged(WINDOWPOS* pos);

    BOOL m_bFloating;

protected:
    struct Slot {
        CControlBar* bar;
        int offset;  // wanted position along the row, FwDockItem::kNoOffset when none
    };
    // The layout of the visible bars for a dock bar `room` pixels long, and the bars it places, in order.
    FwDockRows Arrange(int room, std::vector<CControlBar*>* placed);
    DWORD BarLayoutMode() const;
    std::vector<std::vector<Slot>> m_rows;
};

// The tool-window frame of a floating bar: a caption that moves it, a close box that hides the bar, and (for
// bars with CBRS_SIZE_DYNAMIC) a sizing frame. It holds a floating dock bar with the one bar, is owned by the
// docking frame and, as every frame, deletes itself when destroyed. The docking frame's idle pass reaches it
// as one of its floating frames, so its bar's command states follow the docking frame's routing.
class CMiniDockFrameWnd : public CFrameWnd {
    FW_DECLARE_DYNAMIC(CMiniDockFrameWnd)
    FW_DECLARE_MESSAGE_MAP()
public:
    CMiniDockFrameWnd();
    BOOL Create(CFrameWnd* dockSite, DWORD barStyle);

    // Fits the frame around its bar and shows it when the bar is visible, hides it otherwise.
    void RecalcLayout(BOOL notify = TRUE) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    CControlBar* GetBar() const;

    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnNcLButtonDblClk(WPARAM hit, LPARAM point);

    CDockBar m_wndDockBar;
    CFrameWnd* m_pDockSite = nullptr;

protected:
    bool m_bFitting = false;
};
