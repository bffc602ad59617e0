// CControlBar: the base of the bars around a frame's view (toolbars, status bars, dock bars and the
// application's own resizable bars).
//
// A bar lays itself out on request: CalcFixedLayout gives its size for a fixed orientation, CalcDynamicLayout
// answers the questions of the layout-mode flags (LM_*). Docked bars live in one of the frame's four dock bars
// (framework/dockbar.h), which stack them in rows along the frame's edges; a bar aligned to an edge but not
// docked (the status bar) takes its room straight from the frame's layout message FW_WM_SIZEPARENT. Floating
// bars live in a small tool-window frame owned by the frame.
//
// Commands and notifications that a bar does not handle itself go on to its owner: the frame it docks in (its
// dock site), else its parent window.
#pragma once

#include <windows.h>

#include <memory>

#include "framework/fwres.h"
#include "framework/layout.h"
#include "framework/wnd.h"

class CDockBar;
class CFrameWnd;

// ----- bar style bits (the bar's own style, kept apart from the window style) -----
constexpr DWORD CBRS_FLOATING = 0x0001;      // the bar floats in its own tool window
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;    // the bar keeps its size and layout when floating
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;  // a floating bar may be resized; it re-lays itself out
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;  // buttons show tooltips
constexpr DWORD CBRS_FLYBY = 0x0020;     // the status bar shows a button's prompt while the mouse is over it
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_BORDER_3D = 0x0080;  // border lines are two pixels (light and shadow)
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_GRIPPER = 0x00400000;  // a grip strip on the bar's leading edge
constexpr DWORD CBRS_ALL = 0x0040FFFF;

constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_ORIENT_ANY = CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT;
constexpr DWORD CBRS_NOALIGN = 0;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

// ----- layout-mode flags of CalcDynamicLayout -----
constexpr DWORD LM_STRETCH = 0x01;   // stretch across the whole room (docked bars filling their edge)
constexpr DWORD LM_HORZ = 0x02;      // horizontal orientation
constexpr DWORD LM_MRUWIDTH = 0x04;  // the floating size the bar last committed
constexpr DWORD LM_HORZDOCK = 0x08;  // docked along a horizontal edge
constexpr DWORD LM_VERTDOCK = 0x10;  // docked along a vertical edge
constexpr DWORD LM_LENGTHY = 0x20;   // the length given is a height, not a width
constexpr DWORD LM_COMMIT = 0x40;    // remember the length given as the floating width

// ----- window ids of the dock bars (the frame's edges and the dock bar of a floating frame) -----
#define FW_IDW_DOCKBAR_TOP 0xE81B     // 59419
#define FW_IDW_DOCKBAR_LEFT 0xE81C    // 59420
#define FW_IDW_DOCKBAR_RIGHT 0xE81D   // 59421
#define FW_IDW_DOCKBAR_BOTTOM 0xE81E  // 59422
#define FW_IDW_DOCKBAR_FLOAT 0xE81F   // 59423

// Where a docking bar goes back to when docking is toggled, and where it floats.
class CDockContext {
public:
    explicit CDockContext(class CControlBar* bar) : m_pBar(bar) {}
    // A docked bar floats where it floated last (at first beside its docked place); a floating bar docks
    // where it was docked last (at first on the first edge it may dock on).
    void ToggleDocking();

    CControlBar* m_pBar;
    UINT m_uMRUDockID = 0;                    // dock bar of the last docked place, 0 when never docked
    CRect m_rectMRUDockPos;                   // the bar's last docked rectangle, screen coordinates
    CPoint m_ptMRUFloatPos = CPoint(-1, -1);  // top-left of the last floating frame, screen coordinates
    DWORD m_dwMRUFloatStyle = CBRS_ALIGN_TOP;
};

class CControlBar : public CWnd {
    FW_DECLARE_DYNAMIC(CControlBar)
    FW_DECLARE_MESSAGE_MAP()
public:
    CControlBar();
    ~CControlBar() override;

    // ----- style -----
    DWORD GetBarStyle() const { return m_dwStyle; }
    // Takes the bar-style bits of `style` (CBRS_ALL); the window's frame is recalculated for new borders.
    void SetBarStyle(DWORD style);
    void SetBorders(int left = 0, int top = 0, int right = 0, int bottom = 0);
    void SetBorders(LPCRECT rect) { SetBorders(rect->left, rect->top, rect->right, rect->bottom); }
    CRect GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }

    // ----- layout -----
    // The size of the bar in one orientation; with `stretch` it spans the whole length (32767).
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
    // The size for a layout request: `length` is a width (or a height with LM_LENGTHY) to fit, -1 for none;
    // `mode` is a combination of the LM_* flags. The base answers with CalcFixedLayout.
    virtual CSize CalcDynamicLayout(int length, DWORD mode);
    // Shrinks `rect` (the bar's window rectangle) to the room inside its borders, gaps and grip strip.
    virtual void CalcInsideRect(CRect& rect, BOOL horz) const;

    // ----- state -----
    BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
    virtual BOOL IsDockBar() const { return FALSE; }
    // Visible now, or to be shown by the next layout, and not to be hidden by it.
    BOOL IsVisible() const;
    // Shows or hides the bar at the next layout of its frame (or the next idle time).
    void DelayShow(BOOL show);
    // The window style with WS_VISIBLE as it stands after a pending show or hide, plus the bar-style bits.
    // When `layout` is a real layout pass (its hDWP is set), the pending show or hide is carried out.
    DWORD RecalcDelayShow(FwSizeParentParams* layout);
    // The frame that the bar docks in (its dock site), else the frame among its parents, else null.
    CFrameWnd* GetDockingFrame() const;
    // Where the bar's commands and notifications go: the dock site, else the parent.
    CWnd* GetBarOwner() const;
    virtual int GetCount() const { return 0; }

    // ----- docking -----
    // Lets the bar dock on the edges in `dockStyle` (CBRS_ALIGN_* bits); 0 forbids docking.
    void EnableDocking(DWORD dockStyle);

    // ----- command states -----
    // Updates the bar's items from `target`'s routing; with `disableIfNoHandler` commands nobody handles are
    // disabled. Run at idle time for visible bars.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);

    // ----- drawing -----
    // Draws the border lines named by the CBRS_BORDER_* bits on `rect` and shrinks it past them.
    void DrawBorders(CDC* dc, CRect& rect);
    void DrawGripper(CDC* dc, const CRect& rect);

    // ----- handlers that derived bars call as their base -----
    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcCalcSizeMsg(WPARAM wParam, LPARAM lParam);
    void OnNcPaint();
    // The borders and the grip strip belong to the bar's mouse handling: a double click there toggles docking.
    LRESULT OnNcHitTest(CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDblClk(UINT flags, CPoint point);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    DWORD m_dwStyle = 0;      // CBRS_* bits
    DWORD m_dwDockStyle = 0;  // edges the bar may dock on (CBRS_ALIGN_*)
    int m_cxLeftBorder = 6, m_cxRightBorder = 6;
    int m_cyTopBorder = 1, m_cyBottomBorder = 1;
    int m_cxDefaultGap = 2;
    BOOL m_bAutoDelete = FALSE;
    CFrameWnd* m_pDockSite = nullptr;  // the frame the bar belongs to
    CDockBar* m_pDockBar = nullptr;    // the dock bar holding the bar, or null
    std::unique_ptr<CDockContext> m_pDockContext;

protected:
    void PostNcDestroy() override;
    // Called after the bar moved to another parent window (docked, floated).
    virtual void OnParentChanged() {}
    friend class CDockBar;

    enum : UINT { delayHide = 1, delayShow = 2 };
    UINT m_nStateFlags = 0;
};

// The command state of one item of a bar; derived bars map Enable, SetCheck and SetText to their items.
class FwBarCmdUI : public CCmdUI {
public:
    void Enable(BOOL) override { m_bEnableChanged = true; }
    void SetCheck(int) override {}
    void SetText(const char*) override {}
};

// The command part of a tooltip or prompt string resource "prompt\ntip": the tip when there is one, else the
// whole text. Empty when the resource does not exist.
CString FwLoadTipText(UINT id);
