// CGridUnit: the common base of the client's tables. A display unit (units/unit_base.h): a plain object that
// owns a rectangle of its host window and is driven through ProcessMsg: rows (stock indices), the current and first visible row and
// the first scrolled column, the sort state and the fixed sort-key arrays, two scroll bars and a tab
// bar as children of the host, the pixel metrics, the cell-drawing operations, keyboard and scroll
// navigation, the row highlight and the text export of what the table paints. Painting, sorting and
// loading are the derived classes' work.
//
// Unit messages it takes through ProcessMsg, besides the display unit's own (WM_SIZE places the unit: wParam
// x | y << 16, lParam width | height << 16, in host client coordinates):
//   WM_TIMER kScrollFlushTimer: applies a scroll notification the thinning held back.
// Its scroll bars tell the host window their positions (UM_GRID_HSCROLL / UM_GRID_VSCROLL below); the host
// hands them to ScrollTo.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/market_session.h"
#include "tables/cell_facts.h"
#include "tables/logic/grid_sort.h"
#include "ui/scroll_bar.h"
#include "ui/shaped_tab_bar.h"
#include "units/unit_base.h"

// The child windows of a grid, on the host window: the horizontal and vertical scroll bars and the tab bar.
// The bars send the host window their new position with these messages (wParam the position, lParam the
// grid's notification value); the host passes the position to the grid's ScrollTo. A tab is posted to the host as its message; a menu tab (menu resource 455) pops up the
// sub-menu its parameter names, or a list menu for a negative parameter.
constexpr int kHScrollId = 192;
constexpr int kVScrollId = 193;
constexpr int kTabBarId = 194;
constexpr UINT UM_GRID_HSCROLL = 2129;
constexpr UINT UM_GRID_VSCROLL = 2130;
constexpr int kMenuTabCommand = 455;
// The tab style of the grid of the n-th extended market of the market table is this + n (a custom layout's
// grid style 832 + n): one tab with the market's name, and the market's rows.
constexpr int kFirstExtMarketTabStyle = 32;

// Colours a tab bar from nine colours in the order CShapedTabBar::SetColors takes them.
void ColourTabBar(CShapedTabBar& bar, const COLORREF colours[9], int height, const char* face);
// Moves a child bar; nothing when it has no window.
void PlaceChildBar(CWnd& bar, HWND insertAfter, int x, int y, int width, int height);
void PlaceChildBar(CShapedTabBar& bar, HWND insertAfter, int x, int y, int width, int height);

// The host timer that applies a held-back scroll notification (the last one of a drag is never lost).
constexpr UINT_PTR kScrollFlushTimer = 29;
constexpr DWORD kScrollThinningMs = 30;

// A grid's off-screen picture: a memory context of the given size with the background filled, text
// transparent and the grid font selected; CopyTo puts the picture on the screen. Freed with the object.
class GridPicture {
public:
    GridPicture(HDC screen, int width, int height, COLORREF background);
    ~GridPicture();
    GridPicture(const GridPicture&) = delete;
    GridPicture& operator=(const GridPicture&) = delete;
    void CopyTo(HDC screen, int x, int y) const;

    HDC dc;

private:
    int m_width, m_height;
    HBITMAP m_bitmap;
    HGDIOBJ m_oldBitmap, m_oldFont;
};

class GridCanvas;

class CGridUnit : public units::CUnitBase {
public:
    // market: the session whose stock table the rows index; frozen: leading columns that never scroll;
    // hasTabBar: the tab bar takes part in layout; init: the hosting view's record (null for the
    // stand-alone grid view).
    CGridUnit(CMarketSession& market, int frozenColumns, int hasTabBar, const units::UNITINIT* init = nullptr);
    ~CGridUnit() override;

    // --- The eight operations ---
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void BuildTabs(int style);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void PageColumnsLeft();
    virtual int GetColumnPos(int layoutPosition, int* width);
    virtual void SetType(int subIndex, int type);

    // 1 when the bars and the tab bar exist.
    int Create(HWND host, int left, int top, int right, int bottom, int tabStyle, int notifyValue);
    void SetRect(int left, int top, int right, int bottom, int keepOld);
    RECT GetRect() const { return unitRect; }
    RECT GetDrawArea() const;
    void LayoutChildren(HWND insertAfter, const RECT& area);
    void ResetScrollBars();
    void GetType(int* type, int* subIndex) const;
    int IsTypeFixed() const { return typeFixed; }
    void HideTabBar();
    void SetNoVScroll(BOOL on) { noVScroll = on ? 1 : 0; }
    void SelectTabForType(int type, int subIndex);
    int GetCurrentStock() const;
    int GetStockList(short* out) const;
    int SelectStock(const char* code, int market);
    void SetTopRow(int row);
    void SetFirstColumn(int column);
    int StockAtPoint(int x, int y) const;
    RECT GetCornerRect() const;
    std::string GetTitle() const { return title; }
    int ComputeVisible();
    void AutoPage();
    // 1 written; 0 when the file could not be made (the user was told).
    int ExportToFile(const char* path, int mode);
    void OnHScroll(int position);
    void OnVScroll(int position);
    enum class ScrollBar { Horizontal, Vertical };
    // A scroll bar's new position, as the bar told the host window.
    void ScrollTo(ScrollBar bar, int position)
    {
        if (bar == ScrollBar::Horizontal)
            OnHScroll(position);
        else
            OnVScroll(position);
    }

    // --- Cell drawing (into the paint's off-screen context, origin at drawRect's top-left) ---
    void DrawCellText(HDC dc, int row, int layoutPosition, int placement, const char* text, COLORREF colour, int indent,
                      int leftAlign, int markKind);
    // The same text recorded on a canvas (tables/grid_canvas.h).
    void DrawCellText(GridCanvas& canvas, int row, int layoutPosition, int placement, const char* text, COLORREF colour,
                      int indent, int leftAlign, int markKind);
    void DrawCellFormat(HDC dc, int row, int layoutPosition, int placement, COLORREF colour, const char* format, ...)
        __attribute__((format(gnu_printf, 7, 8)));
    void DrawCellNumber(HDC dc, int row, int layoutPosition, int placement, float value, int decimals, COLORREF colour,
                        int percent);
    COLORREF CompareColor(float value, float reference) const;
    void DrawCellNumberCompared(HDC dc, int row, int layoutPosition, int placement, float value, float reference,
                                int decimals, int percent);
    void DrawHighlight(HDC dc);

    // State for the host and the tests.
    int RowCount() const { return rowCount; }
    int CurrentRow() const { return currentRow; }
    int FirstRow() const { return firstRow; }
    int FirstColumn() const { return firstColumn; }
    int LastRow() const { return lastRow; }
    int VisibleRows() const { return visibleRows; }
    int DrawnRows() const { return drawnRows; }
    int RedrawMode() const { return redrawMode; }
    short Item(int row) const { return row >= 0 && row < rowCount ? items[row] : -1; }
    HWND Host() const { return hostWindow; }
    CMarketSession& MarketSession() const { return marketSession; }
    CStockDataMgr& Stocks() const { return marketSession.StockData(); }
    CSkinScrollBar& HBar() { return hScroll; }
    CSkinScrollBar& VBar() { return vScroll; }
    // Null until Create made the children.
    CShapedTabBar* TabBar() { return tabBar.get(); }
    const CShapedTabBar* TabBar() const { return tabBar.get(); }
    int HeaderHeight() const { return headerHeight; }
    int RowHeight() const { return rowHeight; }

protected:
    CMarketSession& marketSession;
    // Where a cell's text starts (the right end for a right-aligned one); false when the cell is not drawn.
    bool CellTextOrigin(int row, int layoutPosition, int placement, int indent, int leftAlign, int* x, int* y);
    // What the column values ask of the loaded market about a stock.
    const CStockTableCellFacts cellFacts;
    // The category tabs: "分类" (the category menu), then one tab per quote tab, the extended-market ones only
    // while that market is on, names without a trailing "板块".
    void InsertCategoryTabs();
    // Destroys the bars' windows (the tab bar object too); the unit then has no children.
    void DestroyChildren();
    // A repaint with this redraw mode (ProcessMsg with WM_PAINT).
    void RepaintWithMode(int mode);
    // Moving the mark: the highlight off, the change, the highlight on.
    void MoveMark(int row);
    // A page moved: redrawMode 1 with a vertical bar; without one the change marking restarts.
    void PageRepaint();
    // PgDn's move (also the automatic page turn) and Ctrl+PgUp's move to the first page.
    void PageDown();
    void FirstPage();
    void FollowVertical();
    int LastRowIndex() const { return rowCount - 1; }
    COLORREF Scheme(int slot) const;
    // Appends a painted cell to the export line.
    void ExportCell(const char* text);
    void ExportEndRow();

    int compareValid = 0;
    int redrawMode = 0;
    int rowCount = 0;
    int columnCount = 0;
    int currentRow = 0;
    int firstRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    int lastRow = -1;
    int visibleColumns = 0;
    int visibleRows = 0;
    int drawnRows = 0;
    int drawnColumns = 0;
    int rowsExact = 0;
    int columnsExact = 0;
    int sortColumn = 0;
    int descending = 0;
    short items[kMaxGridRows];
    int gridType = 6;
    int subIndex = -1;
    int frozenColumns = 0;
    int hasTabBar = 0;
    int exportAllRows = 0;
    int typeFixed = 0;
    int tabBarWidth = 0;
    std::string exportLine;
    FILE* exportFile = nullptr;
    int exportMode = 0;
    CSkinScrollBar hScroll;
    CSkinScrollBar vScroll;
    std::unique_ptr<CShapedTabBar> tabBar;
    int noVScroll = 1;
    std::string title;
    RECT unitRect = {0, 0, 0, 0};
    RECT drawRect = {0, 0, 0, 0};
    NumSortKey numKeys[kMaxGridRows];
    TextSortKey textKeys[kMaxGridRows];
    int captionHeight = 0;
    int headerHeight = 22;
    int rowHeight = 20;
    int captionBase = 22;
    int rowBase = 20;
    int numberWidth = 36;
    int charWidth = 8;
    int charHeight = 16;

    HWND hostWindow = nullptr;
    bool childrenMade = false;
    int pendingScroll[2] = {-1, -1};  // held-back positions: horizontal, vertical
};
