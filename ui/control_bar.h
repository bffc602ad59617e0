// CMyControlBar: a dockable, resizable control bar of the main frame. Docked along an edge it has a sizing
// edge on its inner side, which the user drags to change its depth, and a strip of small caption buttons:
// hide (1000), float (1001), one third (1002), two thirds (1003), full size (1004), back (1010), forward
// (1011) and home (1012); it can also float in a small frame. Each orientation keeps a depth of its own: a
// bar docked at the top or bottom is horizontal and uses the horizontal depth (a height), one docked at the
// left or right is vertical and uses the vertical depth (a width).
//
// Painting and sizing live in control_bar_sizing.cpp; the tab pages of the derived CTabControlBar in
// tab_control_bar.cpp.
#pragma once

#include <windows.h>

#include "framework/controlbar.h"
#include "framework/controls.h"
#include "framework/imagelist.h"
#include "ui/buttons.h"

// Caption-button commands, from the buttons or sent by the frame.
constexpr UINT ID_BAR_HIDE = 1000;        // "隐藏"
constexpr UINT ID_BAR_FLOAT = 1001;       // "浮动"
constexpr UINT ID_BAR_ONE_THIRD = 1002;   // "1/3整屏"
constexpr UINT ID_BAR_TWO_THIRDS = 1003;  // "2/3整屏"
constexpr UINT ID_BAR_FULL = 1004;        // "整屏"
constexpr UINT ID_BAR_BACK = 1010;        // "后退"
constexpr UINT ID_BAR_FORWARD = 1011;     // "前进"
constexpr UINT ID_BAR_HOME = 1012;        // "回到主页"

// Icons of the caption-button image list (nine of 13 x 13).
enum CaptionIcon {
    CAPTION_ICON_HIDE = 0,
    CAPTION_ICON_FLOAT_VERT = 1,
    CAPTION_ICON_FLOAT_HORZ = 2,
    CAPTION_ICON_ONE_THIRD = 3,
    CAPTION_ICON_COUNT = 9,
};

// A caption button: the toolbar icon button, with its hover frame switchable.
class CCaptionBarButton : public CMyButton {
public:
    void SetHoverStyle(bool on) { m_hoverStyle = on; }
    bool HasHoverStyle() const { return m_hoverStyle; }
};

class CMyControlBar : public CControlBar {
    FW_DECLARE_DYNAMIC(CMyControlBar)
    FW_DECLARE_MESSAGE_MAP()
public:
    static constexpr int kButtonCount = 8;
    static const UINT kButtonIds[kButtonCount];

    CMyControlBar();
    ~CMyControlBar() override;

    // ----- before creation -----
    // The icons (not owned); returns the previous list.
    CImageList* SetImageList(CImageList* images);
    // `floatButton`: the hide and float buttons keep their hover frame; `navigation`: the depth and
    // navigation buttons are made too.
    virtual void SetButtonFlags(BOOL floatButton, BOOL navigation);
    // 1: a horizontal bar's caption buttons at its right end; 0: at its left end.
    void SetRestRightBtn(BOOL right) { m_restRightBtn = right != FALSE; }
    // The bar style becomes the low 16 bits of `style` plus its grip bit; both docked sizes become (cx, cy).
    // The window takes only WS_CHILD and WS_VISIBLE of `style`.
    virtual BOOL Create(CFrameWnd* parent, UINT id, const char* title, int cx, int cy, DWORD style);
    // Keeps only the left and right (1) or the top and bottom (0) alignment bits, with the border bits; the
    // edges the bar may dock on follow.
    void RestrictAlignment(BOOL leftRight);
    // The screen width the two-thirds command measures (the screen's at construction).
    void SetScreenWidth(int width) { m_screenWidth = width; }

    // ----- state -----
    // Neither docked on a frame edge: in a floating frame, or not docked yet.
    virtual BOOL IsFloating() const;
    BOOL IsHorizontal() const;
    BOOL IsVertical() const;
    BOOL IsMaximized() const { return m_fullSize; }
    // 1 runs the full-size command, 0 the one-third command.
    void SetMaximized(BOOL full);
    // In full-size mode, runs the full-size command again (after the frame was resized).
    void RefreshMaximized();
    // Posts the one-third command to the bar.
    void PostRestoreSize();
    int GetDockHeight() const { return m_szHorz.cy; }
    int GetDockWidth() const { return m_szVert.cx; }
    CSize GetFloatSize() const { return m_szFloat; }
    UINT GetDockBarId() const { return m_nDockBarID; }
    BOOL IsTracking() const { return m_bTracking; }
    // The sizing edge in window coordinates (empty while floating).
    const CRect& GetSizingEdge() const { return m_rectBorder; }
    CCaptionBarButton& Button(int index) { return m_buttons[index]; }
    CToolTipCtrl& ToolTip() { return m_toolTip; }

    // ----- layout -----
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // ----- messages -----
    int OnCreate(LPCREATESTRUCTA cs);
    void OnWindowPosChanged(WINDOWPOS* pos);
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    void OnNcPaint();
    void OnPaint();
    LRESULT OnNcHitTest(CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);
    LRESULT OnNcLButtonDown(WPARAM hit, LPARAM point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);

protected:
    // The depth commands 1002-1004; each asks the frame for a delayed layout.
    void OnDepthCommand(UINT id);
    void OnHide();
    void OnFloat();
    // The docking frame's client rectangle (empty without one).
    CRect FrameClient() const;
    // The caption buttons' places after a move or size (docked) or their hiding (floating).
    void PlaceCaptionButtons();
    void DrawCaptionStrip(CDC* dc);

    // ----- sizing-edge tracking -----
    void StartTracking();
    void StopTracking(BOOL apply);
    void MoveTracker(CPoint windowPoint);
    void DrawTracker();

    bool m_bTracking = false;
    bool m_bInRecalc = false;
    int m_cxEdge = 3;
    UINT m_nDockBarID = 0;
    CSize m_szMin = CSize(32, 32);
    CSize m_szHorz = CSize(200, 200);
    CSize m_szVert = CSize(200, 200);
    CSize m_szFloat = CSize(760, 230);
    CRect m_rectBorder;
    CRect m_rectTracker;
    CPoint m_ptOld;
    CCaptionBarButton m_buttons[kButtonCount];
    CImageList* m_images = nullptr;
    HICON m_icons[CAPTION_ICON_COUNT] = {};
    CToolTipCtrl m_toolTip;
    bool m_floatButton = false;
    bool m_navigation = false;
    bool m_fullSize = false;
    bool m_restRightBtn = true;
    int m_screenWidth;

private:
    HICON Icon(int index);
};
