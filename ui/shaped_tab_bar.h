// CShapedTabBar: a one-row strip of owner-painted tabs in four looks: 0 trapezoids hanging from the top edge,
// 1 flat tabs sized by their text, 2 flat tabs of equal width, 3 folder tabs with one slanted side. A tab either
// posts its message to the owner window when clicked, or pops up a menu: a sub-menu of a menu resource, or a
// list of the program's (system blocks, user blocks, extended markets, custom quote pages). The bar shows a tip
// per tab, highlights the tab under the mouse and scrolls with two arrows when the tabs do not fit.
//
// Users create it on the system header class "SysHeader32" (child and visible), insert tabs, call
// RecalcLayout and size it with SetWindowPos.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/controls.h"
#include "framework/wnd.h"

// What the custom quote pages list for the bar's menus; the quote tables provide it.
class ICustomPageLists {
public:
    virtual int CustomPageCount() const = 0;
    // The names custom page `page` lists (menu codes -100 to -199).
    virtual std::vector<std::string> PageItems(int page) const = 0;
    // The page numbers grouped under custom page `page`, with their names (menu codes -200 and below).
    virtual std::vector<std::pair<int, std::string>> GroupedPages(int page) const = 0;
    virtual bool IsCurrentCustomPage(int page) const = 0;

protected:
    ~ICustomPageLists() = default;
};

struct ShapedTabItem {
    CRect inner;  // the text rectangle (and the narrow side of the shape)
    CRect outer;  // the whole tab, for clicks
    std::string text;
    std::string tip;
    bool menu = false;
    UINT message = 0;   // posted on a click; 0 none
    WPARAM wParam = 0;  // menu tabs with a code >= 0: the menu resource id
    LPARAM lParam = 0;  // menu tabs: the menu code
    bool alwaysAct = false;
};

// One item of a menu the bar builds.
struct ShapedMenuItem {
    std::string text;
    UINT id;
    bool checked;
};

class CShapedTabBar : public CWnd {
    FW_DECLARE_DYNAMIC(CShapedTabBar)
    FW_DECLARE_MESSAGE_MAP()
public:
    static constexpr int kArrowRoom = 26;
    static constexpr int kMenuColumnItems = 18;

    // owner: the window a tab's message goes to; null for the window the bar lives in (its parent).
    explicit CShapedTabBar(HWND owner);
    ~CShapedTabBar() override;

    void SetStyle(int style) { m_style = style; }
    int GetStyle() const { return m_style; }
    // Background, selected face, tab face, selected-and-hovered face, frame, default text, selected text, hover
    // text, arrow; then the font.
    void SetColors(COLORREF background, COLORREF selectedFace, COLORREF tabFace, COLORREF selectedHotFace,
                   COLORREF frame, COLORREF text, COLORREF selectedText, COLORREF hotText, COLORREF arrow,
                   int fontHeight, const char* fontFace);
    void InsertTab(int position, const char* text, UINT message, WPARAM wParam, LPARAM lParamOrCode, BOOL menu,
                   BOOL alwaysAct);
    void InsertTabWithTip(int position, const char* text, const char* tip, UINT message, WPARAM wParam,
                          LPARAM lParamOrCode, BOOL menu, BOOL alwaysAct);
    void SetTabText(int index, const char* text, const char* tip);
    void SetTabColor(int index, COLORREF color);
    void DeleteAllTabs();
    void SetCurTab(int index);
    int GetCurTab() const { return m_curTab; }
    // Lays the tabs out with the bar's font; the width they need (0 without tabs).
    int RecalcLayout();
    // Lays out in (0, 0, cx, cy) first, then moves the window.
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    void Layout(int left, int top, int right, int bottom);
    void SetCustomPageLists(const ICustomPageLists* lists) { m_customPages = lists; }

    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    const ShapedTabItem& GetTab(int index) const { return m_tabs[static_cast<size_t>(index)]; }
    bool IsScrolling() const { return m_scrolling; }
    int GetFirstVisible() const { return m_firstVisible; }
    int GetHovered() const { return m_hovered; }
    const CRect& GetLeftArrow() const { return m_leftArrow; }
    const CRect& GetRightArrow() const { return m_rightArrow; }
    // The tip window; made when the mouse first comes over the bar.
    CToolTipCtrl& ToolTip() { return m_tooltip; }

    // The items of a built menu (codes below 0); empty when its list is empty or does not exist.
    std::vector<ShapedMenuItem> CollectMenuItems(int code) const;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // Shows a pop-up menu at a screen point, owned by `owner`; the program's menus run the system's loop.
    virtual void TrackMenu(CMenu* menu, UINT flags, CPoint screen, CWnd* owner);

    int OnCreate(LPCREATESTRUCTA create);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnTimer(UINT_PTR id);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    // The size and the mouse never reach the header class's own processing.
    LRESULT OnSizeMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMoveMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDownMsg(WPARAM wParam, LPARAM lParam);
    // ui::UM_SHOWN_TEXTS: the shown tabs' texts, each at its tab's middle.
    LRESULT OnShownTexts(WPARAM wParam, LPARAM lParam);
    void OnMouseMoveAt(CPoint point);
    void MakeToolTip();
    void OnButtonDownAt(CPoint point);
    void DoTabAction();

    int ComputeTabRects(CDC* dc);
    void ShiftTabs(int by, bool saved);
    int ScrollOffset() const;
    void RestoreAndScroll();
    void MakeGdiObjects();
    void DeleteGdiObjects();
    void Draw(CDC* target);
    void DrawTrapezoid(CDC* dc);
    void DrawFolder(CDC* dc);
    void DrawFlat(CDC* dc);
    void DrawArrows(CDC* dc);
    COLORREF TextColor(int index) const;
    // Shape of a tab in style 0 or 3, in the area's coordinates.
    void TabPolygon(int index, POINT points[5], int& count) const;
    // Fills a tab's shape (styles 0 and 3) and frames it.
    void FillTabShape(CDC* dc, int index, CBrush* face);

    int m_style = 0;
    int m_curTab = 0;
    bool m_mouseOutside = true;
    std::vector<ShapedTabItem> m_tabs;
    std::vector<std::pair<COLORREF, bool>> m_tabColors;
    CToolTipCtrl m_tooltip;
    COLORREF m_background = 0x000000;
    COLORREF m_selectedFace = 0x000080;
    COLORREF m_tabFace = 0x808080;
    COLORREF m_selectedHotFace = 0x808080;
    COLORREF m_frame = 0x000000;
    COLORREF m_text = 0x000000;
    COLORREF m_selectedText = 0xC0C0C0;
    COLORREF m_hotText = 0x000000;
    COLORREF m_arrow = 0x000080;
    HWND m_owner;
    CRect m_area;
    CRect m_leftArrow;
    CRect m_rightArrow;
    CRgn m_leftTriangle;
    CRgn m_rightTriangle;
    CFont m_font;
    CBrush m_faceBrush;
    CBrush m_frameBrush;
    CBrush m_selectedBrush;
    CBrush m_selectedHotBrush;
    CBrush m_backgroundBrush;
    CBrush m_arrowBrush;
    int m_firstVisible = 0;
    int m_halfHeight = 0;
    int m_scrollOffset = 0;
    bool m_scrolling = false;
    int m_hovered = -1;
    std::vector<CRect> m_savedInner;
    std::vector<CRect> m_savedOuter;
    const ICustomPageLists* m_customPages = nullptr;
};
