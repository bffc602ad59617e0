// CTabBar: a row (or column) of tabs drawn from bitmaps. Every tab is a CSkinButton of kind 2 whose window
// region follows its bitmaps, so neighbours overlap like cards: each tab lies under its left neighbour and the
// selected tab over both of its neighbours. Tabs that do not fit are split into pages with two page buttons,
// Backward and Forward. The bar paints its own background (three bitmaps or a two-colour gradient).
//
// A click on another tab selects it and tells the bar's parent synchronously:
//   UM_TABBAR_SWITCH (WM_USER+1003), sent, wParam 0, lParam = TabSwitchInfo* valid during the call only.
//
// Use: Init, the set-up calls, create the window (child, visible, tab stop: 0x50010000), then AddTab (wrapped
// in EnableUpdate(FALSE) / EnableUpdate(TRUE) for a batch).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "framework/wnd.h"
#include "ui/skin_button.h"

constexpr UINT UM_TABBAR_SWITCH = WM_USER + 1003;

struct TabSwitchInfo {
    int32_t ownerId;
    int32_t oldIndex;
    int32_t oldId;  // -1 when there was no current tab
    int32_t newIndex;
    int32_t newId;
};
static_assert(sizeof(TabSwitchInfo) == 20, "TabSwitchInfo is five 32-bit values");

struct TabItem {
    CSkinButton* button = nullptr;  // owned
    CRect rect;                     // place in the bar's client coordinates
    UINT id = 0;
    BOOL indent = FALSE;  // used by the vertical layouts only
    CRgn shape;           // the button's shape when the tab was made
    int neighbour = 0;    // 1 for the tab just before the selected tab on the current page
    LONG data = 0;
};

struct TabPage {
    int first;
    int last;
    int extent;  // -1 for the last page
};

class CTabBar : public CWnd {
    FW_DECLARE_DYNAMIC(CTabBar)
    FW_DECLARE_MESSAGE_MAP()
public:
    // Layout kinds: 0 and 1 horizontal, 2 vertical with indented flagged tabs, 3 vertical with shortened ones.
    static constexpr int kSkinCount = 12;  // 0-8 the tab states, 9 left end, 10 right end, 11 middle
    static constexpr UINT kBackwardId = 0xFFFE;
    static constexpr UINT kForwardId = 0xFFFF;

    CTabBar();
    ~CTabBar() override;

    void Init(int ownerId, int layoutKind, int marginX, int marginY);
    void SetTabBitmaps(const UINT ids[kSkinCount]);
    void SetPageButtonBitmaps(const UINT backward[3], const UINT forward[3]);
    // Non-zero direction: left to right, else top to bottom.
    void SetGradientBackground(COLORREF color1, COLORREF color2, int direction);
    void SetTabOverlap(int pixels) { m_overlap = pixels; }
    void SetIndent(int pixels) { m_indent = pixels; }
    // Normal, pressed and hot text colours; index < 0: the defaults and every tab; else that tab only.
    void SetTabTextColors(COLORREF color1, COLORREF color2, COLORREF color3, int index);

    // position < 0 or past the end appends. FALSE for a duplicate id or a button that cannot be made.
    BOOL AddTab(int position, UINT id, const char* text, const char* tip, BOOL indent);
    void RemoveAllTabs();
    void EnableUpdate(BOOL enable);
    // index < 0 selects by id. Checks the buttons only: no page turn, no notice.
    BOOL SelectTab(int index, UINT id);
    void GetCurTab(int& index, UINT& id) const;
    BOOL SetTabData(int index, UINT id, LONG value);
    LONG GetTabData(int index, UINT id) const;
    // Turns to a page; one outside the pages does nothing.
    void SetCurPage(int page);

    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    const TabItem* GetTab(int index) const { return m_tabs[static_cast<size_t>(index)]; }
    const std::vector<TabPage>& GetPages() const { return m_pages; }
    int GetCurPage() const { return m_curPage; }
    CSkinButton& BackwardButton() { return m_backward; }
    CSkinButton& ForwardButton() { return m_forward; }
    const CRect& GetPageArea() const { return m_pageArea; }
    bool IsVertical() const { return m_layout == 2 || m_layout == 3; }

protected:
    // Called with the memory device context after the background is painted.
    virtual void OnDrawBackground(CDC* dc);

    int OnCreate(LPCREATESTRUCTA create);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnButtonClicked(WPARAM wParam, LPARAM lParam);

    CSkinButton* CreateTabButton(UINT id, const char* text, const char* tip);
    void InsertTab(int position, TabItem* item);
    void DestroyTab(TabItem* item);
    int FindTab(UINT id) const;
    // The tab of a call that names one by index or (index < 0) by id; -1 when there is none.
    int ResolveTab(int index, UINT id) const;
    void EnableRedraw(bool on);

    // Layout (tab_bar_layout.cpp).
    void BuildPages();
    TabPage FindPageEnd(int first) const;
    void PositionTabs();
    void UpdatePageButtons();
    void UpdateTabRegions();
    bool BuildTabRegion(int index, CRgn& region);
    void ClipTabRegion(int index, CRgn& region);
    int Along(const CRect& rect) const { return IsVertical() ? rect.top : rect.left; }
    int Extent(const CRect& rect) const { return IsVertical() ? rect.Height() : rect.Width(); }
    void MoveTab(TabItem* item, int by, bool repaint);
    // Moves the tab's window to its rectangle.
    void PlaceTabWindow(TabItem* item, bool repaint);
    void GiveSkins(CSkinButton* button);

    std::vector<TabItem*> m_tabs;
    int m_ownerId = 0;
    CBitmap* m_skins[kSkinCount] = {};
    int m_layout = 0;
    CSkinButton m_backward;
    CSkinButton m_forward;
    CRect m_backwardRect;
    CRect m_forwardRect;
    CRect m_pageArea;
    std::vector<TabPage> m_pages;
    int m_curPage = -1;
    SkinButtonDrawHook m_drawHook = nullptr;
    int m_backgroundMode = 0;  // 0 bitmaps, 1 gradient
    COLORREF m_gradient1 = 0;
    COLORREF m_gradient2 = 0;
    int m_gradientDirection = 0;
    COLORREF m_textColors[3] = {};
    int m_fontStyles[3] = {};
    int m_fontHeights[3] = {12, 12, 12};
    int m_textOffsets[6] = {};
    int m_overlap = 1;
    int m_indent = 0;
    int m_marginX = 0;
    int m_marginY = 0;
    int m_redrawNesting = 0;
    bool m_batch = false;
    int m_curTab = -1;
};
