// CHqGridUnit: grid types, column layouts, tab bar styles and the typed calls that change them (lists,
// rankings, presets, jumps, column widths).
#include <algorithm>
#include <cstring>
#include <string>

#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/ext_market.h"
#include "core/hqtab.h"
#include "core/shell_host.h"
#include "core/stock_table.h"
#include "net/host_connection.h"
#include "tables/hq_grid_custom.h"
#include "tables/grid_options.h"
#include "tables/hq_grid_unit.h"
#include "units/unit_messages.h"

// Decides what a grid shows: its type and sub-index, its column layout, its tab bar and its title.
// Menu commands, tabs, presets and jumps end in SetGridType, which loads the rows, picks the
// layout and saves the loaded order, usually followed by ApplySort, which needs both. The globals
// here are shared by the grids: the last ordinary type lets a grid return from a custom page, and
// the last layout kind tells whether a page is being left. ProcessMsg passes window messages on to
// painting, input and the timers.
GridOptions TheGridOptions;
LastGridType TheLastGridType;
int TheLastLayoutKind = 1;

// Values from 4 to 600 seconds are taken as they are, and others become 8 seconds: 4 gives 4000,
// while 3 and 601 both give 8000.
int AutoPageMilliseconds(int seconds) { return (seconds < 4 || seconds > 600 ? 8 : seconds) * 1000; }

namespace {

// A tab bound to one category: BuildTabs finds it by style, gives the tab the command, and sets
// the grid to the type.
struct FixedTab {
    int style;
    const char* name;
    int command;
    int type;
};
// Styles must not occur in kMenuTabs as well, because BuildTabs searches both tables and would
// insert two tabs.
const FixedTab kFixedTabs[] = {
    {1, "Ａ股", 32851, 6},  {2, "Ｂ股", 32852, 7},  {3, "权证", 32858, 13},  {4, "债券", 32853, 8},
    {5, "基金", 32854, 9},  {6, "三板", 32861, 16}, {7, "组合", 32862, 17},  {8, "自选", 32859, 14},
    {17, "沪Ａ", 32845, 0}, {18, "深Ａ", 32847, 2}, {19, "中小", 32857, 12},
};
// A tab that opens a menu. The parameter travels with the shared menu command, and blockBase is
// the sub-index of the first block of its group.
struct MenuTabStyle {
    int style;
    const char* name;
    int parameter;
    int blockBase;  // -1: the type stays
};
const MenuTabStyle kMenuTabs[] = {
    {9, "地区", 16, 100}, {10, "行业", 17, 200}, {11, "概念", -1, 300}, {12, "组合", -2, 400}, {13, "自定", -3, -1},
};

// A ranking command: its number, the column to sort by and the direction.
struct Preset {
    int n;
    int columnId;
    bool descending;
};
// Column 14 is listed twice, as 203 downwards and 204 upwards. IsPresetChecked compares the
// direction for that column alone, so another column listed both ways would need the same test
// there.
const Preset kPresets[] = {
    {202, 15, true}, {203, 14, true}, {204, 14, false}, {205, 9, true},  {206, 10, true},
    {207, 35, true}, {208, 18, true}, {209, 6, true},   {210, 11, true}, {211, 17, false},
    {212, 36, true}, {213, 67, true}, {214, 59, true},  {215, 83, true}, {216, 81, true},
    {217, 38, true}, {218, 37, true}, {219, 39, true},  {220, 52, true}, {221, 84, true},
    {222, 47, true}, {223, 48, true}, {224, 49, true},  {225, 85, true}, {226, 70, true},
};

}  // namespace

// Positions count the frozen columns first and then the scrolled ones; a position outside the
// layout gives -1, which callers must expect.
int CHqGridUnit::ColumnIdAt(int position) const
{
    return position >= 0 && position < layoutColumns ? columnIds[position] : -1;
}

int CHqGridUnit::ColumnWidth(int id) const
{
    if (id >= kFirstCustomColumn) return PageColumnWidth(id);
    return ColumnPixelWidth(id, widthFactors, charWidth);
}

// Frozen columns keep their place, and a scrolled one follows the frozen ones from firstColumn on.
// A column scrolled off to the left gets width 0 at the right edge of the frozen ones: with 2
// frozen and firstColumn 3, position 4 is hidden and position 5 comes first. The width pointer may
// be null.
int CHqGridUnit::GetColumnPos(int position, int* width)
{
    int x = numberWidth;
    int w = 0;
    if (position < frozenColumns) {
        for (int p = 0; p < position; ++p) x += ColumnWidth(ColumnIdAt(p));
        w = ColumnWidth(ColumnIdAt(position));
    } else {
        for (int p = 0; p < frozenColumns; ++p) x += ColumnWidth(ColumnIdAt(p));
        const int first = firstColumn + frozenColumns;
        if (position < first) {
            w = 0;
        } else {
            for (int p = first; p < position; ++p) x += ColumnWidth(ColumnIdAt(p));
            w = ColumnWidth(ColumnIdAt(position));
        }
    }
    if (width) *width = w;
    return x;
}

// Walks left from the present first column, adding widths until the window is full, so the columns
// just before the old first one fill the new page. With an area of 400, 160 taken by the fixed
// part, firstColumn 10 and widths 100, 90 and 80 going left, the sums are 260, 350 and 430, and
// the new first column is 8.
void CHqGridUnit::PageColumnsLeft()
{
    const int area = drawRect.right - drawRect.left;
    // Positions 0 and 1 are the two frozen columns SetGridType sets; a different frozen count
    // would need a different sum here.
    int sum = numberWidth + ColumnWidth(ColumnIdAt(0)) + ColumnWidth(ColumnIdAt(1));
    int column = firstColumn;
    int result = 0;
    while (column > 0) {
        --column;
        sum += ColumnWidth(ColumnIdAt(column + frozenColumns));
        if (sum > area) {
            result = column + 1;
            break;
        }
        if (sum == area) {
            result = column;
            break;
        }
    }
    firstColumn = result;
    RepaintWithMode(2);
    hScroll.SetPos(firstColumn, TRUE);
}

void CHqGridUnit::SetGridType(int requestedSub, int requestedType)
{
    // The pair -1, -1 means the last ordinary grid. Custom pages are not recorded there, so this
    // is the way back from one.
    if (requestedSub == -1 && requestedType == -1) {
        requestedSub = TheLastGridType.subIndex;
        requestedType = TheLastGridType.type;
    }
    SetType(requestedSub, requestedType);
    frozenColumns = 2;
    if (gridType >= GT_FIRST_PAGE && gridType <= GT_LAST_PAGE) {
        layoutKind = 8;
        if (subIndex < 0) subIndex = 0;
        pageLoaded = LoadCustomPage(gridType - GT_FIRST_PAGE, subIndex);
        BuildTabs(-1);
        if (hasTabBar) SelectTabForType(gridType, subIndex);
        requester.DropOutstanding();
        TheLastLayoutKind = 8;
        std::string pageName, subPageTitle;
        const bool named = pageHost && pageHost->PageTitles(gridType - GT_FIRST_PAGE, subIndex, pageName, subPageTitle);
        // Without a page host, or with an empty page name, a general title is used.
        title = named && !pageName.empty() ? pageName : "自定义页面";
        // The host view shows the sub-page's title and offers its information text.
        if (hostWindow && named)
            SendMessageA(hostWindow, UM_GRID_ENTERED_PAGE, 0, reinterpret_cast<LPARAM>(subPageTitle.c_str()));
    } else {
        // Kind 1 is the ordinary layout. With extended markets switched on, a market brings its
        // own class, while the self-selected list, the condition list and the blocks start as 0,
        // for lists that can mix both sides.
        int kind = 1;
        if (MarketSession().State().extMarketSwitch) {
            if (subIndex == -1) {
                if (gridType >= GT_FIRST_EXT && gridType <= GT_LAST_EXT) {
                    const int slot = gridType - GT_FIRST_EXT;
                    kind = slot < LiveExtSide().marketCount ? LiveExtSide().markets[slot].klass : 0;
                } else {
                    kind = (gridType == GT_SELF || gridType == GT_CONDITION) ? 0 : 1;
                }
            } else {
                kind = 0;
            }
            if (kind == 0) {
                bool anyExt = false;
                // Kind 0 is kept if at least one loaded row is an extended stock, so this scan
                // relies on SetType having filled the rows.
                for (int r = 0; r < rowCount && !anyExt; ++r) anyExt = items[r] >= EXT_STOCK_BASE;
                if (!anyExt) kind = 1;
            }
        }
        TheLastGridType.type = gridType;
        TheLastGridType.subIndex = subIndex;
        if (TheLastLayoutKind == 8) {
            BuildTabs(0);
            SelectTabForType(gridType, subIndex);
            if (hostWindow) SendMessageA(hostWindow, UM_GRID_LEFT_PAGE, 0, 0);
        }
        layoutKind = kind;
        TheLastLayoutKind = kind;
        // Kinds without a layout of their own, 0 among them, borrow the columns of layout 1, while
        // layoutKind keeps the real kind for the titles.
        const ColumnLayout& layout = ColumnLayouts[kind >= 2 && kind <= 6 ? kind : 1];
        layoutColumns = layout.count;
        std::copy(layout.ids, layout.ids + layout.count, columnIds);
        // The first two factors are set again at each change to an ordinary grid, so they replace
        // whatever ColumnWidthsChanged copied for those two columns.
        widthFactors[0] = 7;
        widthFactors[1] = static_cast<float>(LayoutNameWidth(kind, TheGridOptions.wideNameEdition));
        ShowTitle();
    }
    columnCount = std::max(layoutColumns - frozenColumns, 0);
    // This is the order SortRows starts from. It has to be taken while items still holds the
    // loaded order, before ApplySort runs.
    std::copy(items, items + kMaxGridRows, baseOrder);
    // The previous values belonged to the old rows and are cleared, so that they are not held
    // against the stocks now in the same places.
    std::fill(prevLast, prevLast + kMaxGridRows, 0.0f);
    std::fill(prevBid, prevBid + kMaxGridRows, 0.0f);
    std::fill(prevAsk, prevAsk + kMaxGridRows, 0.0f);
    std::fill(prevVolume, prevVolume + kMaxGridRows, 0);
    if (hostWindow) SendMessageA(hostWindow, UM_GRID_TITLE_CHANGED, 0, 0);
}

// A type of 0 or more names a category or market; for a negative type the sub-index picks the
// table, so 203 is kIndustries[3]. Numbers beyond a table's count give an empty title.
std::string GridTypeTitle(int gridType, int subIndex)
{
    std::string title;
    if (gridType >= GT_FIRST_EXT && gridType <= GT_LAST_EXT) {
        const int slot = gridType - GT_FIRST_EXT;
        title = slot < LiveExtSide().marketCount ? LiveExtSide().markets[slot].name : "";
    } else if (gridType >= 0) {
        title = CategoryName(gridType);
    } else if (subIndex >= 0 && subIndex <= 99) {
        title = GetBlockName(subIndex + 2);
    } else if (subIndex >= 100 && subIndex < 100 + kRegionCount) {
        title = kRegions[subIndex - 100].name;
    } else if (subIndex >= 200 && subIndex < 200 + kIndustryCount) {
        title = kIndustries[subIndex - 200].name;
    } else if (subIndex >= 300 && subIndex < 300 + SystemBlockCount) {
        // The length is limited to 9 because the name may fill its field without a closing zero.
        title.assign(SystemBlocks[subIndex - 300].name, strnlen(SystemBlocks[subIndex - 300].name, 9));
    } else {
        title.clear();
    }
    return title;
}

void CHqGridUnit::ShowTitle() { title = GridTypeTitle(gridType, subIndex); }

// The type goes first: ApplySort looks the column up in the new layout and may sort from the new
// base order.
void CHqGridUnit::SetGridTypeAndSort(int sub, int type, int applySort, int columnId, int desc)
{
    SetGridType(sub, type);
    ApplySort(applySort, columnId, desc);
}

// Style -1 leaves the bar empty, 0 gives the category tabs, and another style ties the grid to one
// tab. For a tied grid just the type and sub-index are set here; its rows and columns come with
// the next SetGridType.
void CHqGridUnit::BuildTabs(int style)
{
    if (!tabBar || !tabBar->m_hWnd) return;
    tabBar->DeleteAllTabs();
    typeFixed = 0;
    if (style == -1 || layoutKind == 8) {
        // Custom pages bring their own sub-page tabs with the page files.
    } else if (style == 0) {
        InsertCategoryTabs();
    } else {
        // A fixed grid shows its tab's category (a menu tab's first block until one of its blocks is chosen):
        // set here, as the type changes a fixed grid refuses would leave it on the category it had.
        typeFixed = 1;
        for (const FixedTab& tab : kFixedTabs)
            if (tab.style == style) {
                tabBar->InsertTab(-1, tab.name, WM_COMMAND, static_cast<WPARAM>(tab.command), 0, FALSE, FALSE);
                gridType = tab.type;
                subIndex = -1;
            }
        for (const MenuTabStyle& tab : kMenuTabs)
            if (tab.style == style) {
                tabBar->InsertTab(-1, tab.name, WM_COMMAND, kMenuTabCommand, tab.parameter, TRUE, FALSE);
                if (tab.blockBase >= 0) {
                    gridType = GT_BLOCK;
                    subIndex = tab.blockBase;
                }
            }
        // The grid of one extended market (a custom layout's 832 + n): its tab names the market and shows it.
        const int slot = style - kFirstExtMarketTabStyle;
        // Smaller styles give a negative slot and stop at the first test, before the market table
        // is read.
        if (slot >= 0 && slot <= GT_LAST_EXT - GT_FIRST_EXT && slot < LiveExtSide().marketCount &&
            MarketSession().State().extMarketSwitch) {
            const EXTMARKETENTRY& market = LiveExtSide().markets[slot];
            const std::string name(market.name, strnlen(market.name, sizeof market.name));
            tabBar->InsertTab(-1, name.c_str(), WM_COMMAND, static_cast<WPARAM>(kFirstExtMarketTabCommand + slot), 0,
                              FALSE, FALSE);
            gridType = GT_FIRST_EXT + slot;
            subIndex = -1;
        }
    }
    SetRect(unitRect.left, unitRect.top, unitRect.right, unitRect.bottom, 1);
}

// Puts the chosen column where the user clicked by swapping the two, so no column is lost or
// doubled. A column missing from this layout, or a click past the last column, changes nothing.
void CHqGridUnit::ChangeColumn(int command)
{
    if (gridType >= GT_FIRST_EXT || layoutColumns <= 0) return;
    const int id = command - 32098;
    int p = -1;
    for (int i = 0; i < layoutColumns && p < 0; ++i)
        if (columnIds[i] == id) p = i;
    // The clicked column is counted from the first scrolled one on screen: firstColumn 3, click 2
    // and 2 frozen columns give position 7.
    const int target = firstColumn + clickedColumn + frozenColumns;
    if (p < 0 || target >= layoutColumns) return;
    std::swap(columnIds[p], columnIds[target]);
    // The shared layout follows, so every grid of this kind shows the change.
    ColumnLayout& shared = ColumnLayouts[layoutKind >= 2 && layoutKind <= 6 ? layoutKind : 1];
    if (shared.count == layoutColumns) std::copy(columnIds, columnIds + layoutColumns, shared.ids);
    // sortColumn is a position, so after the swap it can stand for another column, and the rows
    // may need a new order.
    SortAfterTypeChange();
    compareValid = 0;
    RepaintWithMode(1);
}

// Offline the rows are sorted here. Online, a locally ranked grid asks for the quotes of all its
// rows and sorts by those already held, and ParseAnswer sorts again as answers arrive; other grids
// leave the ranking to the host.
void CHqGridUnit::SortAfterTypeChange()
{
    if (sortColumn == 0) return;
    const bool local = RanksLocallyAfterRefresh(gridType);
    if (MarketSession().State().quoteHostOnline) {
        if (local) {
            RefreshAllRows();
            SortRows();
        }
    } else {
        SortRows();
    }
}

// Steps through the categories in a ring: the last leads forward to 0, and 0 leads back to the
// last. From a block both directions go to category 0, and larger types are first brought into
// range by the remainder.
void CHqGridUnit::SwitchCategory(bool forward)
{
    if (typeFixed) return;
    int type = gridType;
    if (type == GT_BLOCK) {
        type = 0;
    } else {
        if (type >= GT_FIRST_EXT) type = type % kCategoryCount;
        type = forward ? (type + 1) % kCategoryCount : (type == 0 ? kCategoryCount - 1 : type - 1);
    }
    ResetScroll();
    SetGridTypeAndSort(-1, type, 0, 0, 0);
}

// Numbers 1 to 18 open categories 0 to 17 unsorted, the 60s and 600s open a category ranked by
// column 14 downwards, and the 200s sort the grid already shown. An unknown number does nothing.
void CHqGridUnit::Preset(int n)
{
    if (n >= 1 && n <= 18) {
        ResetScroll();
        SetGridTypeAndSort(-1, n - 1, 0, 0, 0);
        return;
    }
    int category = -2;
    if (n >= 61 && n <= 68)
        category = n - 61;
    else if (n == 69)
        category = 12;
    else if (n == 611)
        category = 13;
    else if (n == 613)
        category = gridType == 0 ? 2 : 0;
    if (category >= 0) {
        ResetScroll();
        SetGridType(-1, category);
        ApplySort(1, 14, 1);
        SetTopRow(0);
        return;
    }
    if (gridType >= GT_FIRST_EXT) return;
    if (n == 201) {
        if (sortColumn != 0) {
            ResetScroll();
            SetGridTypeAndSort(subIndex, gridType, 0, 0, 0);
        }
        return;
    }
    for (const ::Preset& preset : kPresets) {
        if (preset.n != n) continue;
        int position = -1;
        for (int i = 0; i < layoutColumns && position < 0; ++i)
            if (columnIds[i] == preset.columnId) position = i;
        // A ranking whose column is not in this layout leaves the present sort as it was.
        if (position < 0) return;
        descending = preset.descending ? 1 : 0;
        sortColumn = position;
        SortAfterTypeChange();
        SetTopRow(0);
        // The shown range counts scrolled columns, hence the subtraction: position 12 with 2
        // frozen is column 10, and if columns 0 to 8 are on screen the grid scrolls to it.
        if (position - frozenColumns < firstColumn || position - frozenColumns > lastColumn)
            SetFirstColumn(position - frozenColumns);
        compareValid = 0;
        RepaintWithMode(1);
        return;
    }
}

// 201 is checked while nothing is sorted, the other numbers when their column is the sorted one.
bool CHqGridUnit::IsPresetChecked(int n) const
{
    if (n == 201) return sortColumn == 0;
    if (sortColumn == 0) return false;
    const int id = ColumnIdAt(sortColumn);
    for (const ::Preset& preset : kPresets)
        if (preset.n == n) return id == preset.columnId && (id != 14 || preset.descending == (descending != 0));
    return false;
}

// The ordinary and extended sides keep separate request ids; the latest one for this side lets the
// other overload recognise stale answers.
void CHqGridUnit::OnAnswer(int kind, const HostAnswer& answer)
{
    OnAnswer(answer, requester.LastRequestId(kind == kUnitAnswerExtended ? 1 : 0));
}

void CHqGridUnit::ReloadGrid()
{
    autoPage = 0;
    dragArmed = dragging = 0;
    // A custom page is given up for an ordinary category, so the reload below always builds a
    // standard layout.
    if (gridType >= GT_FIRST_PAGE) gridType = GT_SZAH_A, subIndex = -1;
    SetGridTypeAndSort(subIndex, gridType, 0, 0, 0);
}

void CHqGridUnit::UserListsChanged()
{
    // A sorted list is left alone, since the reload asks for no sort and could lose the chosen
    // order.
    if (IsUserList() && sortColumn == 0) SetGridTypeAndSort(subIndex, gridType, 0, 0, 0);
}

int CHqGridUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        const int oldHeight = unitRect.bottom - unitRect.top;
        CGridUnit::ProcessMsg(message, wParam, lParam);
        // The base class handles the size first, so unitRect already holds the new height here.
        // Growth uncovers rows, which calls for a full repaint.
        if (unitRect.bottom - unitRect.top > oldHeight) {
            compareValid = 0;
            RepaintWithMode(1);
        }
        return 1;
    }
    case WM_PAINT: PaintDispatch(); return 0;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam)); return 0;
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return 0;
    case WM_TIMER:
        if (wParam == kRefreshTimer) {
            OnRefreshTimer();
        } else if (wParam == kRefreshRetryTimer) {
            // A window timer repeats until it is stopped, so the retry is ended here and started
            // again by TimedRefresh if that is refused too.
            KillTimer(hostWindow, kRefreshRetryTimer);
            if (!(HasShell() && Shell().DownloadRunning())) TimedRefresh();
        } else if (wParam == kAutoPageTimer) {
            if (autoPage && !(HasShell() && Shell().DownloadRunning())) AutoPage();
        } else {
            return CGridUnit::ProcessMsg(message, wParam, lParam);
        }
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
        // The casts to short keep negative coordinates, which occur when a captured mouse leaves
        // the window at the left or top: 65531 becomes -5.
        OnMouse(message, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    default: return CGridUnit::ProcessMsg(message, wParam, lParam);
    }
}

void CHqGridUnit::ColumnWidthsChanged()
{
    std::copy(ColumnWidthFactors, ColumnWidthFactors + kColumnIds, widthFactors);
    ReloadGrid();
}

// The sub-index carries the group: kind 2 adds 100 for regions, kind 3 adds 200 for industries,
// and higher kinds add 300. Kind 3 with number 5 opens block 205.
void CHqGridUnit::ShowList(int kind, int number)
{
    ResetScroll();
    if (kind == 0)
        SetGridTypeAndSort(-1, number, 0, 0, 0);
    else if (kind == 1)
        SetGridTypeAndSort(number, GT_BLOCK, 0, 0, 0);
    else
        SetGridTypeAndSort(number + (kind == 2 ? 100 : kind == 3 ? 200 : 300), GT_BLOCK, 0, 0, 0);
}

void CHqGridUnit::ShowRanking(int type, int preset)
{
    SetGridType(-1, type);
    // The preset runs second because it looks for its column in the layout SetGridType has just
    // chosen.
    if (preset >= 201 && preset <= 226) Preset(preset);
}

void CHqGridUnit::JumpTo(const WizardTarget& target)
{
    // Cleared before the list changes, since ApplySort keeps a row that is still in range; a
    // target that is not found then leaves the grid at the top.
    firstColumn = firstRow = currentRow = 0;
    const int perPageRows =
        rowHeight > 0 ? std::max<int>((drawRect.bottom - drawRect.top - headerHeight) / rowHeight, 1) : 1;
    if (target.list == WizardTarget::kPageRow) {
        const int64_t key = target.pageKey;
        // The key packs the page from bit 27 up, the sub-page in the 6 bits from 21, and the row,
        // counted from 1, in the low 21 bits. The key 138412037 is page 1, sub-page 2 and row 5,
        // which is index 4.
        const int64_t page = key >> 27;
        if (key < 0 || page > GT_LAST_PAGE - GT_FIRST_PAGE) return;
        SetGridTypeAndSort(static_cast<int>((key >> 21) & 63), GT_FIRST_PAGE + static_cast<int>(page), 0, 0, 0);
        const int row = static_cast<int>(key & 0x1FFFFF) - 1;
        if (row >= 0 && row < rowCount) {
            currentRow = row;
            firstRow = row / perPageRows * perPageRows;
        }
        RepaintWithMode(1);
        vScroll.SetPos(currentRow, TRUE);
        return;
    }
    if (target.list == WizardTarget::kConditionStocks)
        SetGridTypeAndSort(-1, GT_CONDITION, 0, 0, 0);
    else if (target.list == WizardTarget::kSelfSelected)
        SetGridTypeAndSort(-1, GT_SELF, 0, 0, 0);
    else
        SetGridTypeAndSort(target.list, GT_BLOCK, 0, 0, 0);
    for (int r = 0; r < rowCount; ++r)
        if (items[r] == target.stock) {
            currentRow = r;
            // Rounded down to a whole screen, so that the target appears where paging from the top
            // would show it: row 47 at 20 to a screen gives 40.
            firstRow = r / perPageRows * perPageRows;
            break;
        }
    RepaintWithMode(1);
    vScroll.SetPos(currentRow, TRUE);
}
