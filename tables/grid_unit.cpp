/*
 * Carries what the quote grids have in common: the child bars, the row list of the current
 * category, scrolling, hit testing, text export and the off-screen picture. Create makes the two
 * scroll bars and the tab bar, SetType loads the stock indices into items, and SetRect places the
 * bars and derives the drawing area. ComputeVisible then works out which rows and columns fit.
 * Scrolling and selection change firstRow, firstColumn and currentRow and repaint by calling
 * ProcessMsg with WM_PAINT directly. Export runs through the same paint call, with exportFile set.
 */
#include "tables/grid_unit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/logic/app_state.h"
#include "core/categories.h"
#include "core/ext_market.h"
#include "core/hqtab.h"
#include "core/shell_host.h"
#include "core/stock_table.h"
#include "tables/grid_options.h"
#include "ui/draw_tools.h"

namespace {

// One time stamp for both bars, from the program's start.
DWORD LastScrollTaken = GetTickCount();

// Answers true when less than kScrollThinningMs has passed since the last scroll taken. Otherwise
// it stamps the current time, so asking has a side effect. The unsigned subtraction stays right
// when the tick count wraps round to 0.
bool ThinnedAway()
{
    const DWORD now = GetTickCount();
    if (now - LastScrollTaken < kScrollThinningMs) return true;
    LastScrollTaken = now;
    return false;
}

// Entries 0, 4, 5 and 7 are placeholders: ResetScrollBars overwrites them with the scheme's colour
// 0 before use.
const COLORREF kFixedTabColours[9] = {0, RGB(110, 0, 0), RGB(150, 150, 150), RGB(45, 45, 45), 0, 0, RGB(128, 255, 255),
                                      0, RGB(110, 0, 0)};

// The quote tab that stands for a block of the grid's numbering: the tab the user pinned for a user block,
// else the menu tab that lists the block's kind (user blocks, regions, industries, concepts); -1 none. A
// block shown without its tab would leave the last category's tab current, and clicking that tab again
// does nothing.
int BlockTabIndex(int sub)
{
    // Numbers below 100 are user blocks, 100 to 199 regions, 200 to 299 industries and the rest
    // concepts. Block 105 thus looks for the menu tab with selector 16, the same selector the tab
    // page uses for its region folder.
    const int selector = sub < 100 ? -3 : sub < 200 ? 16 : sub < 300 ? 17 : -1;
    for (size_t i = 0; sub >= 0 && sub < 100 && i < QuoteTabs.size(); ++i)
        if (QuoteTabs[i].kind == 0 && QuoteTabs[i].popupFlag == 0 &&
            QuoteTabs[i].commandId == kFirstBlockTabCommand + sub)
            return static_cast<int>(i);
    for (size_t i = 0; i < QuoteTabs.size(); ++i)
        if (QuoteTabs[i].kind == 0 && QuoteTabs[i].popupFlag != 0 && QuoteTabs[i].popupSelector == selector)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

// May be called before the bar has a window: the colours are stored and the repaint is skipped.
void ColourTabBar(CShapedTabBar& bar, const COLORREF c[9], int height, const char* face)
{
    bar.SetColors(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], height, face);
    if (bar.m_hWnd) bar.Invalidate(FALSE);
}

// For the plain bars. Negative sizes become 0, and without insertAfter the z-order is left alone.
void PlaceChildBar(CWnd& bar, HWND insertAfter, int x, int y, int width, int height)
{
    if (bar.m_hWnd)
        ::SetWindowPos(bar.m_hWnd, insertAfter, x, y, std::max(width, 0), std::max(height, 0),
                       insertAfter ? SWP_NOACTIVATE : SWP_NOACTIVATE | SWP_NOZORDER);
}

// Overload resolution picks this one for the tab bar. Passing it as a CWnd& would choose the other
// overload and skip the bar's own SetWindowPos.
void PlaceChildBar(CShapedTabBar& bar, HWND insertAfter, int x, int y, int width, int height)
{
    // The bar lays its tabs out for the new size before it moves.
    if (bar.m_hWnd)
        bar.SetWindowPos(insertAfter ? CWnd::FromHandle(insertAfter) : nullptr, x, y, std::max(width, 0),
                         std::max(height, 0), insertAfter ? SWP_NOACTIVATE : SWP_NOACTIVATE | SWP_NOZORDER);
}

CGridUnit::CGridUnit(CMarketSession& market, int frozen, int withTabBar, const units::UNITINIT* init)
    : CUnitBase(init), marketSession(market), cellFacts(market), frozenColumns(frozen), hasTabBar(withTabBar)
{
    // -1 marks a row without a stock; readers of items test for it.
    std::fill(items, items + kMaxGridRows, static_cast<short>(-1));
    std::memset(numKeys, 0, sizeof numKeys);
    std::memset(textKeys, 0, sizeof textKeys);
}

CGridUnit::~CGridUnit()
{
    // The host may already be destroyed when the unit goes, so the handle is checked before the
    // timer is killed.
    if (hostWindow && IsWindow(hostWindow)) KillTimer(hostWindow, kScrollFlushTimer);
    DestroyChildren();
    if (exportFile) std::fclose(exportFile);
}

COLORREF CGridUnit::Scheme(int slot) const { return g_DrawTools.SchemeColor(slot); }

int CGridUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        // The base class handles the message first, because SetRect is then given the rectangle in
        // area.
        CUnitBase::ProcessMsg(message, wParam, lParam);
        SetRect(area.left, area.top, area.right, area.bottom, 0);
        return 1;
    case WM_TIMER:
        if (wParam == kScrollFlushTimer) {
            // Windows timers repeat, so this one is stopped before the held-back scroll is carried
            // out.
            KillTimer(hostWindow, kScrollFlushTimer);
            const int h = pendingScroll[0], v = pendingScroll[1];
            // Both positions are copied and cleared first, since the handlers write to
            // pendingScroll themselves. -1 means nothing is waiting.
            pendingScroll[0] = pendingScroll[1] = -1;
            // Setting the stamp back by a full interval makes ThinnedAway let the held position
            // through.
            LastScrollTaken = GetTickCount() - kScrollThinningMs;
            if (h >= 0) OnHScroll(h);
            // Needed a second time: OnHScroll stamps the current time when it finishes, and the
            // vertical position would be held back again.
            LastScrollTaken = GetTickCount() - kScrollThinningMs;
            if (v >= 0) OnVScroll(v);
        }
        return 0;
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

// The base adds no tabs. Create calls this last, when the tab bar's window exists.
void CGridUnit::BuildTabs(int) {}

void CGridUnit::PageColumnsLeft() {}

int CGridUnit::GetColumnPos(int, int* width)
{
    if (width) *width = 0;
    return 0;
}

// Makes the three child bars, replacing those of an earlier call. If one of them fails, the ones
// already made are destroyed and 0 is returned, so the unit has either all three or none.
int CGridUnit::Create(HWND host, int left, int top, int right, int bottom, int tabStyle, int notifyValue)
{
    hostWindow = host;
    unitRect = {left, top, right, bottom};
    redrawMode = 1;
    DestroyChildren();
    CWnd* parent = CWnd::FromHandle(host);
    const CRect none(0, 0, 0, 0);
    tabBar = std::make_unique<CShapedTabBar>(host);
    childrenMade = hScroll.Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, none, parent, kHScrollId) &&
                   vScroll.Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, none, parent, kVScrollId) &&
                   tabBar->Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, none, parent, kTabBarId);
    if (!childrenMade) {
        DestroyChildren();
        return 0;
    }
    // The owner and message are set after creation; the bars report to the host window, with
    // notifyValue passed along to tell units apart.
    hScroll.SetOwner(CSkinScrollBar::kHorizontal, host, UM_GRID_HSCROLL, notifyValue);
    vScroll.SetOwner(CSkinScrollBar::kVertical, host, UM_GRID_VSCROLL, notifyValue);
    if (TheGridOptions.transparentTab) {
        const COLORREF c[9] = {Scheme(0), Scheme(0), Scheme(0), Scheme(0), Scheme(1),
                               Scheme(9), Scheme(3), Scheme(9), Scheme(1)};
        ColourTabBar(*tabBar, c, 15, "Arial");
    }
    BuildTabs(tabStyle);
    return 1;
}

// Clearing childrenMade makes LayoutChildren and ResetScrollBars return early, so they never reach
// the null tabBar.
void CGridUnit::DestroyChildren()
{
    if (hScroll.m_hWnd) hScroll.DestroyWindow();
    if (vScroll.m_hWnd) vScroll.DestroyWindow();
    if (tabBar && tabBar->m_hWnd) tabBar->DestroyWindow();
    tabBar.reset();
    childrenMade = 0;
}

// With keepOld set, the four coordinates are ignored and the bars are laid out again in the old
// rectangle.
void CGridUnit::SetRect(int left, int top, int right, int bottom, int keepOld)
{
    if (!keepOld) unitRect = {left, top, right, bottom};
    area = unitRect;
    local = {0, 0, unitRect.right - unitRect.left, unitRect.bottom - unitRect.top};
    LayoutChildren(nullptr, unitRect);
    drawRect = GetDrawArea();
}

// Takes the bars' strips off the unit: a unit of 800 by 600 at the origin leaves 784 by 583 when
// both bars are present. Turning off a bar gives its strip back to the cells.
RECT CGridUnit::GetDrawArea() const
{
    RECT r = unitRect;
    if (!TheGridOptions.noHScroll) r.bottom -= 17;
    if (!noVScroll) r.right -= 16;
    r.right = std::max<LONG>(r.right, 0);
    r.bottom = std::max<LONG>(r.bottom, 0);
    return r;
}

// Places the tab bar and the horizontal bar side by side along the bottom and the vertical bar at
// the right. A bar that is switched off gets size 0 but keeps its window, so later calls can
// address it without a test.
void CGridUnit::LayoutChildren(HWND insertAfter, const RECT& area)
{
    if (!childrenMade) return;
    tabBarWidth = std::min(tabBar->RecalcLayout(), 960);
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (TheGridOptions.noHScroll) {
        PlaceChildBar(hScroll, insertAfter, area.left, area.bottom, 0, 0);
        PlaceChildBar(*tabBar, insertAfter, area.left, area.bottom, 0, 0);
    } else {
        int tabWidth = 0;
        // A fixed-type grid gives its whole bottom strip to the tab bar. Otherwise the tabs take
        // what they need, up to 960, and the scroll bar gets the rest: with width 800 and tabs of
        // 500 it is 300 wide.
        if (!hasTabBar)
            tabWidth = 0;
        else if (typeFixed)
            tabWidth = width;
        else
            tabWidth = std::min(width, tabBarWidth);
        PlaceChildBar(*tabBar, insertAfter, area.left, area.bottom - 17, tabWidth, hasTabBar ? 17 : 0);
        PlaceChildBar(hScroll, insertAfter, area.left + tabWidth, area.bottom - 17, width - tabWidth, 17);
    }
    if (!noVScroll)
        PlaceChildBar(vScroll, insertAfter, area.right - 16, area.top, 16,
                      TheGridOptions.noHScroll ? height : height - 16);
    else
        PlaceChildBar(vScroll, insertAfter, area.right, area.top, 0, 0);
    hScroll.SetPos(firstColumn, TRUE);
    vScroll.SetPos(firstRow, TRUE);
}

// Call this after columnCount or rowCount changed, as the ranges come from them. The positions set
// to 0 here do not last: LayoutChildren at the end moves both thumbs to firstColumn and firstRow.
void CGridUnit::ResetScrollBars()
{
    if (!childrenMade) return;
    hScroll.SetColors(Scheme(1), 1, Scheme(0), Scheme(1));
    vScroll.SetColors(Scheme(1), 1, Scheme(0), Scheme(1));
    // Ranges are inclusive, so 20 columns give 0 to 19; the clamp keeps an empty grid at 0 to 0.
    hScroll.SetRange(0, std::max(columnCount - 1, 0), TRUE);
    hScroll.SetPos(0, TRUE);
    if (!noVScroll) {
        vScroll.SetRange(0, std::max(rowCount - 1, 0), TRUE);
        vScroll.SetPos(0, TRUE);
    }
    if (TheGridOptions.transparentTab) {
        const COLORREF c[9] = {Scheme(0), Scheme(0), Scheme(0), Scheme(0), Scheme(1),
                               Scheme(9), Scheme(3), Scheme(9), Scheme(1)};
        ColourTabBar(*tabBar, c, 15, "Arial");
    } else {
        COLORREF c[9];
        std::copy(kFixedTabColours, kFixedTabColours + 9, c);
        c[0] = c[4] = c[5] = c[7] = Scheme(0);
        ColourTabBar(*tabBar, c, 15, "Arial");
    }
    LayoutChildren(nullptr, unitRect);
}

void CGridUnit::GetType(int* type, int* sub) const
{
    if (type) *type = gridType;
    if (sub) *sub = subIndex;
}

void CGridUnit::HideTabBar()
{
    if (tabBar && tabBar->m_hWnd) tabBar->ShowWindow(SW_HIDE);
}

// Changes the category and loads its rows. The sub index comes first here, whereas GetType takes
// the type first. The pair (-1, -1) leaves the type as it is and loads the rows again. A grid with
// a fixed type accepts only a block with a sub index or a type from GT_FIRST_EXT up.
void CGridUnit::SetType(int requestedSub, int requestedType)
{
    if (requestedType >= GT_FIRST_EXT && requestedType <= GT_LAST_EXT && !marketSession.State().extMarketSwitch) {
        // The type stays; its rows are loaded again.
    } else if (!typeFixed && !(requestedSub == -1 && requestedType == -1)) {
        gridType = requestedType;
        subIndex = requestedSub;
    } else if (typeFixed && ((requestedType == GT_BLOCK && requestedSub != -1) || requestedType >= GT_FIRST_EXT)) {
        gridType = requestedType;
        subIndex = requestedSub;
    }
    rowCount = 0;
    // Page types have no stock list: every entry of items is set to -1 and rowCount stays 0.
    if (gridType >= GT_FIRST_PAGE && gridType <= GT_LAST_PAGE) {
        gridType = requestedType;
        subIndex = requestedSub;
        std::fill(items, items + kMaxGridRows, static_cast<short>(-1));
    } else {
        // The clamp keeps rowCount within items and turns a negative answer into an empty list.
        rowCount = std::clamp(GetCategoryStocks(subIndex, gridType, items, kMaxGridRows), 0, kMaxGridRows);
    }
    if (hasTabBar) SelectTabForType(requestedType, requestedSub);
}

void CGridUnit::SelectTabForType(int type, int sub)
{
    if (!hasTabBar || !tabBar || !tabBar->m_hWnd) return;
    if (typeFixed) {
        tabBar->SetCurTab(0);
        return;
    }
    // InsertCategoryTabs puts a menu tab in front of the quote tabs. When it is there, positions
    // move by one, so entry 3 of QuoteTabs is selected as tab 4.
    const bool leadingMenu = tabBar->GetTabCount() > 0 && tabBar->GetTab(0).menu &&
                             tabBar->GetTab(0).wParam == static_cast<WPARAM>(kMenuTabCommand);
    const int shift = leadingMenu ? 1 : 0;
    int found = -1;
    if (marketSession.State().extMarketSwitch && type >= GT_FIRST_EXT && type <= GT_LAST_EXT) {
        for (int i = 0; i < static_cast<int>(QuoteTabs.size()) && found < 0; ++i)
            if (QuoteTabs[static_cast<size_t>(i)].kind == 1 &&
                QuoteTabs[static_cast<size_t>(i)].commandId == type + 9250)
                found = i;
    } else if (type >= GT_FIRST_PAGE) {
        // For page types the sub index is itself the tab's position, so no search is needed.
        tabBar->SetCurTab(sub + shift);
        return;
    } else if (type >= 0) {
        // Menu tabs are passed over because they stand for a list of choices, not for one
        // category. The first match wins.
        for (int i = 0; i < static_cast<int>(QuoteTabs.size()) && found < 0; ++i)
            if (QuoteTabs[static_cast<size_t>(i)].kind == 0 && QuoteTabs[static_cast<size_t>(i)].popupFlag == 0 &&
                QuoteTabs[static_cast<size_t>(i)].category == type)
                found = i;
    } else if (type == GT_BLOCK) {
        found = BlockTabIndex(sub);
    } else {
        return;
    }
    // Nothing found selects -1 plus the shift: the leading menu tab, so that the tab of the category shown
    // before is no longer current and a click on it acts.
    tabBar->SetCurTab(found + shift);
}

// Answers -1 both for an empty list and for a current row outside it, which can happen after a
// shorter category was loaded.
int CGridUnit::GetCurrentStock() const
{
    if (rowCount <= 0 || currentRow < 0 || currentRow >= rowCount) return -1;
    return items[currentRow];
}

// The caller's buffer needs room for rowCount entries, at most kMaxGridRows. With a null buffer
// only the count is answered.
int CGridUnit::GetStockList(short* out) const
{
    if (out) std::copy(items, items + rowCount, out);
    return rowCount;
}

// Makes the stock the current row and repaints. It answers 0, with nothing changed, when the stock
// is unknown or not in this category.
int CGridUnit::SelectStock(const char* code, int market)
{
    if (!code) return 0;
    const uint16_t index = Stocks().GetStockIndex(code, market);
    if (index == NO_STOCK) return 0;
    for (int row = 0; row < rowCount; ++row) {
        // items holds signed shorts while GetStockIndex answers an unsigned value, so the cast
        // puts both in the same range.
        if (static_cast<uint16_t>(items[row]) != index) continue;
        // The view moves only if the row lies outside it, and the row then becomes the top one.
        if (row <= firstRow || row > lastRow) firstRow = row;
        currentRow = row;
        RepaintWithMode(1);
        vScroll.SetPos(currentRow, TRUE);
        return 1;
    }
    return 0;
}

// Moves the view and the current row together without repainting; the caller has to do that.
void CGridUnit::SetTopRow(int row)
{
    firstRow = currentRow = row;
    vScroll.SetPos(row, TRUE);
}

void CGridUnit::SetFirstColumn(int column)
{
    if (column < 0) return;
    firstColumn = column;
    hScroll.SetPos(column, TRUE);
}

// Maps a y position to a stock index, ignoring x. With the unit at 0, a header of 40 and rows of
// 20, y = 95 is 55 below the header, hence row firstRow + 2. The partly drawn row after lastRow
// does not count as hit.
int CGridUnit::StockAtPoint(int, int y) const
{
    const int local = y - unitRect.top - headerHeight;
    // Also guards the division while the row height has not been set.
    if (local < 0 || rowHeight <= 0) return -1;
    const int row = firstRow + local / rowHeight;
    if (row > lastRow || row >= rowCount) return -1;
    return items[row];
}

// The corner above the row numbers: captionBase high and ending at the lower edge of the caption,
// or of the header when there is no caption. With a header of 40 and a captionBase of 20 it spans
// 20 to 40 below the top.
RECT CGridUnit::GetCornerRect() const
{
    RECT r;
    r.left = unitRect.left;
    r.right = r.left + numberWidth;
    r.top = unitRect.top + (captionHeight > 0 ? captionHeight : headerHeight) - captionBase;
    r.bottom = r.top + captionBase;
    return r;
}

// Works out the visible range from drawRect, the row height and the scroll position.
// visibleColumns must be set beforehand; it is only trimmed here. An empty list gives lastRow -1,
// but lastColumn never goes below 0.
int CGridUnit::ComputeVisible()
{
    rowsExact = columnsExact = 0;
    const int h = (drawRect.bottom - drawRect.top) - headerHeight;
    visibleRows = rowHeight > 0 ? std::max(h, 0) / rowHeight : 0;
    // An extra, cut-off row is drawn only if at most 2 pixels of it are missing. With 543 pixels
    // for rows of 20, 27 fit and 3 are left over, so 27 are drawn; with 558 left 18 would remain
    // and 28 are drawn.
    if (rowHeight > 0 && std::max(h, 0) % rowHeight < rowHeight - 2) rowsExact = 1;
    // The list ends inside the view: with firstRow 90, 100 rows and space for 27, visibleRows
    // becomes 10 and lastRow 99.
    if (firstRow + visibleRows >= rowCount) {
        rowsExact = 1;
        visibleRows = std::max(rowCount - firstRow, 0);
    }
    lastRow = std::max(firstRow + visibleRows - 1, -1);
    if (firstColumn + visibleColumns >= columnCount) {
        columnsExact = 1;
        visibleColumns = std::max(columnCount - firstColumn, 0);
    }
    lastColumn = std::max(firstColumn + visibleColumns - 1, 0);
    drawnRows = visibleRows + (rowsExact ? 0 : 1);
    drawnColumns = visibleColumns + (columnsExact ? 0 : 1);
    return drawnRows;
}

// Paints before it returns, as the message goes straight to ProcessMsg and not through the
// window's queue.
void CGridUnit::RepaintWithMode(int mode)
{
    redrawMode = mode;
    ProcessMsg(WM_PAINT, 0, 0);
}

void CGridUnit::FollowVertical() { vScroll.SetPos(currentRow, TRUE); }

// Positions that come too quickly are not drawn; the newest one is kept and the timer delivers it.
// Setting the timer again under the same id restarts it, so the last position of a drag is still
// reached.
void CGridUnit::OnHScroll(int position)
{
    if (ThinnedAway()) {
        pendingScroll[0] = position;
        SetTimer(hostWindow, kScrollFlushTimer, kScrollThinningMs, nullptr);
        return;
    }
    pendingScroll[0] = -1;
    if (position != firstColumn) {
        firstColumn = position;
        RepaintWithMode(2);
    }
    hScroll.SetPos(position, TRUE);
    LastScrollTaken = GetTickCount();  // the interval counts from the end of the repaint
}

void CGridUnit::OnVScroll(int position)
{
    if (ThinnedAway()) {
        pendingScroll[1] = position;
        SetTimer(hostWindow, kScrollFlushTimer, kScrollThinningMs, nullptr);
        return;
    }
    pendingScroll[1] = -1;
    if (position != firstRow) {
        // The current row keeps its place on the screen: with firstRow 10 and currentRow 12,
        // scrolling to 30 makes it 32, limited to the last row. This has to come before firstRow
        // is overwritten.
        currentRow = std::min(currentRow + position - firstRow, rowCount - 1);
        firstRow = position;
        RepaintWithMode(1);
    }
    vScroll.SetPos(position, TRUE);
    LastScrollTaken = GetTickCount();
}

// Exports by running one paint while exportFile is open: ExportCell collects a line and
// ExportEndRow writes it. An existing file is overwritten. If the file cannot be opened, the user
// is told and 0 is returned.
int CGridUnit::ExportToFile(const char* path, int mode)
{
    FILE* file = path ? std::fopen(path, "w") : nullptr;
    if (!file) {
        const std::string text = std::string("文件创建错误!\n") + std::strerror(errno);
        Shell().ShowMessage(hostWindow, text.c_str(), "", MB_ICONEXCLAMATION);
        return 0;
    }
    exportFile = file;
    exportMode = mode;
    exportLine.clear();
    redrawMode = 2;
    ProcessMsg(WM_PAINT, 0, 0);
    std::fclose(exportFile);
    // Cleared so that later paints export nothing and the destructor does not close the file a
    // second time.
    exportFile = nullptr;
    exportLine.clear();
    return 1;
}

void CGridUnit::ExportCell(const char* text)
{
    if (!exportFile) return;
    exportLine += text;
    exportLine += '\t';
}

// Every cell was followed by a tab, so a line ends with a tab before its newline.
void CGridUnit::ExportEndRow()
{
    if (!exportFile) return;
    std::fputs(exportLine.c_str(), exportFile);
    std::fputc('\n', exportFile);
    exportLine.clear();
}

// Fills the tab bar from QuoteTabs, after a leading menu tab that SelectTabForType recognises by
// its command. The tab bar must exist already.
void CGridUnit::InsertCategoryTabs()
{
    tabBar->InsertTab(-1, "分类", WM_COMMAND, kMenuTabCommand, 3, TRUE, FALSE);
    for (const QUOTETABRECORD& record : QuoteTabs) {
        if (record.kind == 1 && !marketSession.State().extMarketSwitch) continue;
        std::string name(record.name, strnlen(record.name, sizeof record.name));
        // Drops the suffix to save width. The strict comparison keeps a name that consists of the
        // suffix alone from becoming empty.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, "板块") == 0) name.erase(name.size() - 4);
        const bool menu = record.popupFlag != 0;
        // Menu tabs share one command and are told apart by popupSelector, while plain tabs send
        // their own command. A record without a message uses WM_COMMAND.
        tabBar->InsertTab(-1, name.c_str(), static_cast<UINT>(record.message ? record.message : WM_COMMAND),
                          menu ? static_cast<WPARAM>(kMenuTabCommand) : static_cast<WPARAM>(record.commandId),
                          menu ? record.popupSelector : 0, menu, FALSE);
    }
}

// Prepares an off-screen picture filled with the background. The bitmap is made compatible with
// the screen and not with the new memory DC, which starts with a monochrome bitmap and would yield
// a monochrome one.
GridPicture::GridPicture(HDC screen, int width, int height, COLORREF background)
    : dc(CreateCompatibleDC(screen)), m_width(width), m_height(height),
      m_bitmap(CreateCompatibleBitmap(screen, width, height)), m_oldBitmap(SelectObject(dc, m_bitmap))
{
    RECT all = {0, 0, width, height};
    HBRUSH back = CreateSolidBrush(background);
    FillRect(dc, &all, back);
    DeleteObject(back);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ font = g_DrawTools.GetFont(0)->GetSafeHandle();
    // The previous font is kept for the destructor. A stock font stands in if the drawing tools
    // have none.
    m_oldFont = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
}

// The old objects go back first, because GDI does not delete a bitmap that is still selected into
// a DC. The font belongs to the drawing tools and is not deleted here.
GridPicture::~GridPicture()
{
    SelectObject(dc, m_oldFont);
    SelectObject(dc, m_oldBitmap);
    DeleteObject(m_bitmap);
    DeleteDC(dc);
}

void GridPicture::CopyTo(HDC screen, int x, int y) const { BitBlt(screen, x, y, m_width, m_height, dc, 0, 0, SRCCOPY); }
