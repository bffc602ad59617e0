// CHqGridUnit: keys, characters, commands, the mouse (caption sort, column resize, row drag and drop,
// context menus) and the export.
#include <winsock2.h>
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/logic/app_state.h"
#include "core/bitmap_file.h"
#include "core/blocks.h"
#include "core/message_box.h"
#include "core/shell_host.h"
#include "core/stock_table.h"
#include "net/host_connection.h"
#include "tables/grid_batch_dlg.h"
#include "tables/grid_dialogs.h"
#include "tables/grid_options.h"
#include "tables/hq_grid_unit.h"
#include "ui/drag_sources.h"
#include "ui/new_menu.h"

namespace {

// The high bit means the key is held down; the low bit is only the toggle state and must be masked
// out.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The grid's menus: its context menu and column menu, and the category lists.
constexpr UINT kGridMenu = 181;
// These are positions within the menu resource, not command ids, so inserting a sub-menu or an
// entry there shifts them.
constexpr int kGridContextSubMenu = 0;
constexpr int kGridColumnSubMenu = 1;
constexpr int kContextBlockPopup = 3;
constexpr UINT kCategoryMenu = 455;
constexpr int kCornerCategorySubMenu = 20;

// Shows sub-menu `sub` of a loaded and prepared menu as the client's owner-drawn pop-up at a screen point over
// `owner`; returns the chosen command (0 none). The menu is destroyed.
int TrackForCommand(HMENU menu, int sub, POINT at, HWND owner)
{
    // A missing sub-menu or one without entries ends here, with the menu destroyed, so callers
    // need no clean-up of their own on any path.
    HMENU raw = menu ? GetSubMenu(menu, sub) : nullptr;
    if (!raw || GetMenuItemCount(raw) <= 0) {
        if (menu) DestroyMenu(menu);
        return 0;
    }
    // The default entry is noted before CNewMenu takes over the menu and is set again afterwards.
    // A result of -1 means that there was none.
    const UINT defaultItem = GetMenuDefaultItem(raw, FALSE, 0);
    CNewMenu themed;
    if (!themed.LoadMenu(menu)) {
        DestroyMenu(menu);
        return 0;
    }
    if (defaultItem != static_cast<UINT>(-1)) SetMenuDefaultItem(raw, defaultItem, FALSE);
    CMenu* popup = themed.GetSubMenu(sub);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command, so the
    // callers pass it to OnCommand themselves; a cancelled menu gives 0.
    const int chosen = popup ? static_cast<int>(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                                                      at.x, at.y, CWnd::FromHandle(owner)))
                             : 0;
    themed.DestroyMenu();
    return chosen;
}

// Appends a pop-up of `items` to `menu`, a new menu column every 18 entries.
void AppendListPopup(HMENU menu, const char* name, const std::vector<ShapedMenuItem>& items)
{
    HMENU popup = CreatePopupMenu();
    // The test i > 0 keeps the first entry from opening a column; the first break falls on index
    // 18, the nineteenth entry.
    for (size_t i = 0; i < items.size(); ++i)
        AppendMenuA(popup,
                    MF_STRING | (i > 0 && i % CShapedTabBar::kMenuColumnItems == 0 ? MF_MENUBARBREAK : 0) |
                        (items[i].checked ? MF_CHECKED : 0),
                    items[i].id, items[i].text.c_str());
    // An empty list is still appended, but greyed. Once attached, the pop-up belongs to the menu
    // and is destroyed with it.
    AppendMenuA(menu, MF_POPUP | (items.empty() ? MF_GRAYED : 0), reinterpret_cast<UINT_PTR>(popup), name);
}

// Block number of a user list for the block files: 0 self-selected, 1 condition stocks, n + 2 user block n.
int ListBlockNumber(int type, int sub)
{
    if (type == GT_SELF) return 0;
    if (type == GT_CONDITION) return 1;
    return sub + 2;
}

}  // namespace

// Shift with the up or down arrow moves the stock itself, so it is handled before the base class
// can move the cursor. Other keys go to the base class first and then may trigger an action of
// this grid.
void CHqGridUnit::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    const bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
    if (shift && key == VK_UP) {
        MoveStockUp();
        return;
    }
    if (shift && key == VK_DOWN) {
        MoveStockDown();
        return;
    }
    CGridUnit::OnKeyDown(key, repeat, flags);
    if (key == VK_RETURN)
        OpenCurrent();
    else if (key == VK_DELETE)
        OnCommand(32797);
    else if (key == 'Z' && ctrl)
        OnCommand(shift ? 32796 : 32795);
}

// Turns characters into the same commands the menus send, so the behaviour stays in OnCommand.
void CHqGridUnit::OnChar(UINT ch)
{
    switch (ch) {
    case '\t': OnCommand(33092); break;
    case '-': OnCommand(115); break;
    case '[': SwitchCategory(false); break;
    case ']': SwitchCategory(true); break;
    case ' ': {
        // The category menu at the corner cell.
        HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kCategoryMenu));
        HMENU popup = menu ? GetSubMenu(menu, kCornerCategorySubMenu) : nullptr;
        if (popup && gridType >= 0)
            CheckMenuItem(popup, static_cast<UINT>(32845 + gridType), MF_BYCOMMAND | MF_CHECKED);
        RECT corner = GetCornerRect();
        POINT at = {corner.left, corner.bottom};
        ClientToScreen(hostWindow, &at);
        // Called even when the sub-menu was not found, since TrackForCommand also destroys the
        // menu.
        const int chosen = TrackForCommand(menu, kCornerCategorySubMenu, at, hostWindow);
        if (chosen) OnCommand(chosen);
        break;
    }
    default: break;
    }
}

// Translates a command id into a grid list or an action. The ranges are tested first, and each
// subtracts its own offset to get the sub-index or type; single commands follow in the switch. A
// new range must not overlap one tested earlier.
void CHqGridUnit::OnCommand(int id)
{
    // Scrolling is reset before the new list is opened, with sort column 0.
    auto show = [&](int sub, int type) {
        ResetScroll();
        SetGridTypeAndSort(sub, type, 0, 0, 0);
    };
    if (id >= 32845 && id <= 32862) {
        show(-1, id - 32845);
    } else if (id >= 9123 && id <= 9154) {
        // Ids 9123 to 9154 become blocks 100 to 131. The next three ranges start at 200, 300 and
        // 400 in the same way, and the one after them counts from 0.
        show(id - 9023, GT_BLOCK);
    } else if (id >= 9201 && id <= 9252) {
        show(id - 9001, GT_BLOCK);
    } else if (id >= 33796 && id <= 33895) {
        show(id - 33496, GT_BLOCK);
    } else if (id >= 33696 && id <= 33795) {
        show(id - 33296, GT_BLOCK);
    } else if (id >= 33896 && id <= 33995) {
        show(id - 33896, GT_BLOCK);
    } else if (id >= 9300 && id <= 9363) {
        show(-1, id - 9250);
    } else if (id >= 12000 && id <= 17999) {
        // Each page has 200 ids for its sub-pages: 12405 is 405 past the start, so it opens page
        // 2, sub-page 5.
        show((id - 12000) % 200, GT_FIRST_PAGE + (id - 12000) / 200);
    } else if (id >= 7201 && id <= 9000) {
        // The same scheme with 100 ids per page: 7305 is 104 past the start, which gives page 1,
        // sub-page 4.
        show((id - 7201) % 100, GT_FIRST_PAGE + (id - 7201) / 100);
    } else if (id >= 7101 && id <= 7200) {
        show(0, GT_FIRST_PAGE + id - 7101);
    } else if (id == 7100) {
        show(-1, -1);
    } else if (id >= 31977 && id <= 32002) {
        Preset(id - 31776);
    } else if (id >= 32100 && id <= 32147) {
        ChangeColumn(id);
    } else if (id >= 33644 && id <= 33648) {
        ToggleStatistics(id - 33644);
    } else if (id == 33649) {
        // 统计设置...: the weighting of the mean rows; a changed one repaints them.
        if (EditStatisticsWeighting(CWnd::FromHandle(hostWindow))) RedrawWith(2);
    } else {
        switch (id) {
        case 33066: SwitchCategory(true); break;
        // The question is asked only when paging is being switched on, and only for a grid outside
        // a layout slot. Any answer but OK leaves the state as it was.
        case 115:
            if (!autoPage && requester.LayoutSlot() < 0 && HasShell() &&
                Shell().ShowMessage(hostWindow, "你确认自动换页吗?", "", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                break;
            autoPage = autoPage ? 0 : 1;
            break;
        case 559: {
            HWND target = mainWindow ? mainWindow : GetAncestor(hostWindow, GA_ROOT);
            if (target && GetCurrentStock() >= 0) PostMessageA(target, 6040, static_cast<WPARAM>(GetCurrentStock()), 0);
            break;
        }
        case 7010: BatchOperatePage(); break;
        case 32792:
        case 32793: OpenCurrent(); break;
        case 32795:
        case 32796: {
            const STOCKRECORD* s = GetCurrentStock() >= 0 ? Stocks().GetStockByIndex(GetCurrentStock()) : nullptr;
            if (s && HasShell()) {
                char code[10] = {};
                // At most 8 bytes are copied into a zeroed buffer of 10, so the code ends with a
                // zero even when it fills its field.
                std::memcpy(code, s->code, strnlen(s->code, 8));
                if (id == 32795)
                    Shell().RunAddToBlockDialog(code, s->market);
                else
                    Shell().RunStockBlocksDialog(code, s->market);
            }
            break;
        }
        case 32797: {
            const int stock = GetCurrentStock();
            // Removing is possible only in a user's own list and with a stock under the cursor.
            if (!IsUserList() || stock < 0) break;
            const BlockError removed = RemoveStockFromBlock(gridType, subIndex, stock);
            TellUser(nullptr, BlockErrorMessage(removed));
            // The rows on screen are changed only after the stored list was, so a failed removal
            // leaves both as they were.
            if (removed != BlockError::None) break;
            const int row = currentRow;
            // Closes the gap in the displayed order directly, without reloading the list.
            std::copy(items + row + 1, items + rowCount, items + row);
            // Under a sort the stock stands at a different place in baseOrder, so it is searched
            // for there instead of using the current row.
            for (int r = 0; r < rowCount; ++r)
                if (baseOrder[r] == stock) {
                    std::copy(baseOrder + r + 1, baseOrder + rowCount, baseOrder + r);
                    break;
                }
            // The count drops only now, since both shifts above need the old end. The freed last
            // place is then cleared in both tables.
            --rowCount;
            items[rowCount] = baseOrder[rowCount] = -1;
            // Keeps the cursor on an existing row, or at 0 when the list became empty.
            if (currentRow >= rowCount) currentRow = std::max(rowCount - 1, 0);
            // If only one row was showing, the view steps back by one so that it does not start
            // past the remaining rows.
            if (visibleRows == 1 && firstRow > 0) --firstRow;
            vScroll.SetRange(0, std::max(rowCount - 1, 0), TRUE);
            RepaintWithMode(1);
            break;
        }
        case 33092:
            if (gridType < GT_FIRST_EXT) {
                // Jumps between the first columns and those from position 50 on. With 2 frozen
                // columns and 60 others, firstColumn goes to 48, and the next press returns it to
                // 0.
                firstColumn =
                    firstColumn < 50 - frozenColumns ? std::min(50 - frozenColumns, std::max(columnCount - 1, 0)) : 0;
                RepaintWithMode(2);
                hScroll.SetPos(firstColumn, TRUE);
            }
            break;
        default: break;
        }
    }
}

void CHqGridUnit::BatchOperatePage()
{
    // The dialog gets only the rows now on screen; lastRow is cut to the row count because the
    // last page may be partly empty.
    const int last = std::min(lastRow, rowCount - 1);
    CBatchOperateDlg dialog(MarketSession(), CWnd::FromHandle(hostWindow));
    if (last >= firstRow) dialog.SetStocks(items + firstRow, last - firstRow + 1);
    dialog.m_removalForbidden = false;
    dialog.m_listCode = gridType;
    dialog.m_categoryCode = subIndex;
    dialog.DoModal();
    // The dialog changes the stored list itself, so the rows have to be loaded again when it
    // removed something.
    if (dialog.m_stocksRemoved) {
        SetGridTypeAndSort(subIndex, gridType, 0, 0, 0);
        RepaintWithMode(1);
    }
}

// Opens the composite view on the current stock and hands over the whole row list in displayed
// order with the cursor's place in it.
void CHqGridUnit::OpenCurrent()
{
    const int stock = GetCurrentStock();
    const STOCKRECORD* s = stock >= 0 ? Stocks().GetStockByIndex(stock) : nullptr;
    if (!s || !HasShell()) return;
    char code[10] = {};
    std::memcpy(code, s->code, strnlen(s->code, 8));
    GetSortRequest();
    ComViewRequest request;
    request.kind = 1;
    // The request carries pointers, not copies: this buffer ends with the method, and the row list
    // changes with the next sort.
    request.code = code;
    request.market = s->market;
    request.stocks = items;
    request.stockCount = rowCount;
    request.position = currentRow;
    request.caption = title.c_str();
    Shell().OpenComView(request);
}

// Exchanges two stocks in the stored block and loads the list again, so the screen shows what was
// stored. Identical or empty places are not swapped, but the reload still takes place.
void CHqGridUnit::SwapRowsAndReload(int from, int to)
{
    if (items[from] >= 0 && items[to] >= 0 && items[from] != items[to])
        SwapStocksInBlock(ListBlockNumber(gridType, subIndex), items[from], items[to]);
    // The callers have already scrolled to where the stock is going, so their firstRow is saved
    // across the reload. The cursor then follows the stock to its new row.
    const int keepFirst = firstRow;
    SetGridTypeAndSort(subIndex, gridType, 0, 0, 0);
    firstRow = keepFirst;
    currentRow = to;
    RepaintWithMode(1);
    FollowVertical();
}

void CHqGridUnit::MoveStockUp()
{
    // Moving makes sense only in a user list shown in its stored order; under a sort, neighbours
    // on screen are not neighbours in the block.
    if (!IsUserList() || sortColumn != 0 || rowCount <= 1) return;
    const int from = std::max(currentRow, firstRow);
    int to = from - 1;
    // From the top the stock changes places with the last one and the view goes to the end: with
    // 30 rows and 12 visible, row 0 swaps with row 29 and firstRow becomes 18.
    if (from == 0) {
        to = rowCount - 1;
        firstRow = std::max(rowCount - std::max(visibleRows, 1), 0);
    } else if (from == firstRow) {
        // When the stock leaves the top of the view, the view scrolls by a whole page without a
        // vertical scroll bar and by one row otherwise.
        firstRow = noVScroll ? std::max(firstRow - std::max(visibleRows, 1), 0) : firstRow - 1;
    }
    SwapRowsAndReload(from, to);
}

void CHqGridUnit::MoveStockDown()
{
    if (!IsUserList() || sortColumn != 0 || rowCount <= 1) return;
    const int from = std::max(currentRow, firstRow);
    int to = from + 1;
    // The last row swaps with the first, and the view returns to the top.
    if (from >= rowCount - 1) {
        to = 0;
        firstRow = 0;
    } else if (from == lastRow) {
        // With rows 0 to 11 of 30 showing, moving row 11 down starts the view at row 12 in
        // page-wise mode and at row 1 otherwise.
        firstRow = noVScroll ? std::min(lastRow + 1, rowCount - 1) : firstRow + 1;
    }
    SwapRowsAndReload(from, to);
}

int CHqGridUnit::ColumnBorderAt(int x, int y) const
{
    // Without visible grid lines there is no border to grab, and only the caption strip counts.
    if (Scheme(CS_GRID_LINE) == Scheme(CS_GRID_BACK) || y - unitRect.top >= captionHeight) return -1;
    const int local = x - unitRect.left;
    auto* self = const_cast<CHqGridUnit*>(this);
    for (int p = 0; p < layoutColumns; ++p) {
        // Skips the columns scrolled out of view: with 2 frozen columns and firstColumn 3,
        // positions 2 to 4. The same test guards the caption click in OnMouse.
        if (p >= frozenColumns && p < firstColumn + frozenColumns) continue;
        int w = 0;
        const int left = self->GetColumnPos(p, &w);
        // A border is the right edge of its column and can be caught 2 pixels to either side.
        if (w > 0 && std::abs(local - (left + w)) <= 2) return p;
        if (left > drawRect.right - drawRect.left) break;
    }
    return -1;
}

void CHqGridUnit::SortClick(int position)
{
    // The first column has no sort of its own: clicking it reloads the list in its own order, or
    // does nothing if that order is already showing.
    if (position == 0) {
        if (sortColumn == 0) return;
        ResetScroll();
        SetGridTypeAndSort(subIndex, gridType, 0, 0, 0);
        return;
    }
    // A second click on the same column reverses the direction; a new column always starts
    // descending.
    if (position == sortColumn)
        descending = descending ? 0 : 1;
    else
        descending = 1, sortColumn = position;
    const bool extended = gridType >= GT_FIRST_EXT && gridType <= GT_LAST_EXT;
    const bool offline = extended ? !ExtLinkOnline() : !MarketSession().State().quoteHostOnline;
    // Without a connection, and for custom pages, the grid sorts the figures it holds. Types that
    // rank locally refresh all rows first; for the remaining types only the sort settings change
    // here before the repaint.
    if (offline || gridType >= GT_FIRST_PAGE) {
        SortRows();
    } else if (RanksLocallyAfterRefresh(gridType)) {
        RefreshAllRows();
        SortRows();
    }
    SetTopRow(0);
    compareValid = 0;
    RepaintWithMode(1);
}

// Handles the mouse as a small state machine: a press arms a resize or a drag, movement carries it
// on, and the release completes it. Row and column hits are worked out from coordinates relative
// to the unit.
void CHqGridUnit::OnMouse(UINT message, int x, int y)
{
    const int localY = y - unitRect.top;
    const int localX = x - unitRect.left;
    switch (message) {
    case WM_LBUTTONDOWN: {
        // The border under the pointer was found by the last mouse move, so a press there starts a
        // resize before any row or caption test. The capture keeps the moves coming when the
        // pointer leaves the window.
        if (resizeHover) {
            resizing = 1;
            SetCapture(hostWindow);
            return;
        }
        if (localY >= headerHeight && rowHeight > 0) {
            // With a header of 40 pixels, rows of 20 and firstRow 10, a press at 95 gives 10 + 55
            // / 20 = row 12.
            const int row = firstRow + (localY - headerHeight) / rowHeight;
            if (row <= lastRow && row < rowCount) {
                MoveMark(row);
                FollowVertical();
                // A press only arms the drag, and only where rows can be reordered; the stock is
                // remembered because the rows may change before the release.
                if (IsUserList() && sortColumn == 0) {
                    dragArmed = 1;
                    dragStock = items[row];
                    dragStartX = x;
                    dragStartY = y;
                }
            }
            return;
        }
        if (localY >= 0 && localY < captionHeight) {
            if (localX < numberWidth) {
                OnChar(' ');
                return;
            }
            for (int p = 0; p < layoutColumns; ++p) {
                if (p >= frozenColumns && p < firstColumn + frozenColumns) continue;
                int w = 0;
                const int left = GetColumnPos(p, &w);
                if (w > 0 && localX >= left && localX < left + w) {
                    SortClick(p);
                    return;
                }
            }
        }
        return;
    }
    case WM_MOUSEMOVE:
        // More than 2 pixels of movement turns the armed press into a drag, so a slightly shaky
        // click stays a click.
        if (dragArmed && !dragging && (std::abs(x - dragStartX) > 2 || std::abs(y - dragStartY) > 2)) {
            dragging = 1;
            SetCapture(hostWindow);
        }
        if (resizing) {
            const int id = ColumnIdAt(resizeColumn);
            int w = 0;
            const int left = GetColumnPos(resizeColumn, &w);
            // The width is kept in whole characters, at least 4: with charWidth 8, a pointer 83
            // pixels from the left edge gives 88 / 8 = 11.
            const float factor = static_cast<float>(std::max(4, (localX - left + 5) / std::max(charWidth, 1)));
            if (id >= 0 && id < kColumnIds) {
                widthFactors[id] = factor;
                ColumnWidthFactors[id] = factor;
            }
            RepaintWithMode(2);
            return;
        }
        if (dragging) {
            POINT screen = {x, y};
            ClientToScreen(hostWindow, &screen);
            HWND under = FindDropWindow(screen, hostWindow);
            // The arrow shows over windows that take a stock: this grid, a rich edit or a
            // composite view.
            const bool takes = under == hostWindow || IsRichEditWindow(under) || AsComViewTarget(under) != nullptr;
            SetCursor(LoadCursorA(nullptr, takes ? IDC_ARROW : IDC_NO));
        } else {
            const int border = ColumnBorderAt(x, y);
            resizeHover = border >= 0 ? 1 : 0;
            if (border >= 0) resizeColumn = border;
        }
        return;
    case WM_LBUTTONUP:
        if (resizing) {
            resizing = 0;
            ReleaseCapture();
            return;
        }
        // Another window under the pointer is tried first; only when the drop stays in the grid
        // does it become a reordering.
        if (dragging && DropOutside(x, y)) {
            // Given to another window.
        } else if (dragging && std::abs(y - dragStartY) > 3 && rowHeight > 0 && localY >= headerHeight) {
            const int row = firstRow + (localY - headerHeight) / rowHeight;
            // A drop below the last row, on an empty place or on the dragged stock itself changes
            // nothing.
            if (row < rowCount && items[row] >= 0 && items[row] != dragStock) {
                MoveStockInBlock(ListBlockNumber(gridType, subIndex), dragStock, items[row]);
                SetGridTypeAndSort(subIndex, gridType, 0, 0, 0);
                currentRow = std::min(row, rowCount - 1);
                RepaintWithMode(1);
            }
        }
        // Runs for plain clicks too, which clears an armed drag that never started.
        if (dragging) ReleaseCapture();
        dragArmed = dragging = 0;
        return;
    case WM_LBUTTONDBLCLK:
        if (localY >= headerHeight) OpenCurrent();
        return;
    case WM_RBUTTONUP: {
        HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kGridMenu));
        HMENU popup = nullptr;
        int sub = kGridContextSubMenu;
        // Below the caption strip the context menu opens, after a click on a row has moved the
        // mark there. On the caption the column menu opens, but only for scrollable columns below
        // position 50.
        if (menu && localY >= captionHeight) {
            if (rowHeight > 0 && localY >= headerHeight) {
                const int row = firstRow + (localY - headerHeight) / rowHeight;
                if (row <= lastRow && row < rowCount) MoveMark(row);
            }
            popup = GetSubMenu(menu, kGridContextSubMenu);
            PrepareContextMenu(popup);
        } else if (menu && gridType < GT_FIRST_EXT) {
            for (int p = firstColumn + frozenColumns; p < layoutColumns; ++p) {
                int w = 0;
                const int left = GetColumnPos(p, &w);
                if (localX >= left && localX < left + w && p < 50) {
                    clickedColumn = p - frozenColumns - firstColumn;
                    sub = kGridColumnSubMenu;
                    popup = GetSubMenu(menu, kGridColumnSubMenu);
                    if (popup)
                        EnableMenuItem(popup, static_cast<UINT>(32098 + ColumnIdAt(p)), MF_BYCOMMAND | MF_GRAYED);
                    break;
                }
            }
        }
        POINT at = {x, y};
        ClientToScreen(hostWindow, &at);
        // When no menu fits the clicked spot, the resource is released here; TrackForCommand then
        // gets null and returns 0.
        if (!popup && menu) {
            DestroyMenu(menu);
            menu = nullptr;
        }
        const int chosen = TrackForCommand(menu, sub, at, hostWindow);
        if (chosen) OnCommand(chosen);
        return;
    }
    default: return;
    }
}

bool CHqGridUnit::DropOutside(int x, int y)
{
    POINT screen = {x, y};
    ClientToScreen(hostWindow, &screen);
    HWND target = FindDropWindow(screen, hostWindow);
    // False lets the caller treat the drop as a move within the grid. With any other window as
    // target the drop counts as dealt with, and the order of the rows stays unchanged.
    if (!target || target == hostWindow) return false;
    // The composite view shows the stock and pages on through the grid's rows from the first shown.
    if (IComViewDropTarget* view = DropStockOn(target, dragStock))
        if (firstRow < rowCount) view->SetStockList(items + firstRow, rowCount - firstRow, dragStock);
    return true;
}

void CHqGridUnit::PrepareContextMenu(HMENU popup) const
{
    if (!popup) return;
    SetMenuDefaultItem(popup, 32792, FALSE);
    if (typeFixed) {
        // "分类股票", "板块股票" and the separator after them.
        for (int n = 0; n < 3; ++n) RemoveMenu(popup, 2, MF_BYPOSITION);
    } else if (HMENU blocks = GetSubMenu(popup, kContextBlockPopup)) {
        // The block lists are taken from the tab bar; without one they come out empty and are
        // greyed by AppendListPopup.
        AppendListPopup(blocks, "概念板块", tabBar ? tabBar->CollectMenuItems(-1) : std::vector<ShapedMenuItem>());
        AppendListPopup(blocks, "组合板块", tabBar ? tabBar->CollectMenuItems(-2) : std::vector<ShapedMenuItem>());
        AppendListPopup(blocks, "用户板块", tabBar ? tabBar->CollectMenuItems(-3) : std::vector<ShapedMenuItem>());
    }
    const UINT withRows = MF_BYCOMMAND | (rowCount > 0 ? MF_ENABLED : MF_GRAYED);
    // Commands that act on the current stock are greyed in an empty grid.
    for (UINT id : {32792u, 32795u, 32796u}) EnableMenuItem(popup, id, withRows);
    EnableMenuItem(popup, 32797, MF_BYCOMMAND | (IsUserList() && rowCount > 0 ? MF_ENABLED : MF_GRAYED));
    if (autoPage) CheckMenuItem(popup, 115, MF_BYCOMMAND | MF_CHECKED);
    // The five kinds match the commands 33644 to 33648 in OnCommand.
    for (int kind = 0; kind < 5; ++kind)
        if (StatisticsShown(kind)) CheckMenuItem(popup, static_cast<UINT>(33644 + kind), MF_BYCOMMAND | MF_CHECKED);
}

bool CHqGridUnit::RefuseExport()
{
    // Custom pages cannot be exported. The message is shown here, so a caller only has to stop.
    if (gridType < GT_FIRST_PAGE || gridType > GT_LAST_PAGE) return false;
    Shell().ShowMessage(hostWindow, "当前画面不支持导出!", "", MB_ICONINFORMATION);
    return true;
}

int CHqGridUnit::ExportGrid(const char* path, int kind, bool allRows)
{
    if (RefuseExport()) return 0;
    int written = 0;
    if (kind == 3) {
        // The picture is copied from the window, so the window is repainted first.
        RepaintWithMode(2);
        RECT client;
        GetClientRect(hostWindow, &client);
        HDC screen = GetDC(hostWindow);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ old = SelectObject(dc, bitmap);
        BitBlt(dc, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
        HBRUSH frame = CreateSolidBrush(Scheme(CS_FRAME));
        FrameRect(dc, &client, frame);
        DeleteObject(frame);
        // The bitmap has to be taken out of the device context before it is saved, because GDI
        // does not read out the bits of a bitmap that is still selected.
        SelectObject(dc, old);
        written = SaveBitmapFile(bitmap, path) ? 1 : 0;
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(hostWindow, screen);
    } else {
        if (allRows && MarketSession().State().quoteHostOnline) AskAutoRefresh(10);
        // The flag holds only while ExportText runs and is cleared straight after, so that later
        // exports and painting do not inherit it.
        exportAllRows = allRows ? 1 : 0;
        if (allRows && sortColumn != 0) SortRows();
        written = ExportText(path, kind);
        exportAllRows = 0;
    }
    if (written &&
        Shell().ShowMessage(hostWindow, "导出成功,是否打开此文件?", "", MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
        char quoted[MAX_PATH + 4];
        // The quotation marks keep a path with spaces together as one name; the buffer leaves room
        // for them.
        std::snprintf(quoted, sizeof quoted, "\"%s\"", path);
        ShellExecuteA(hostWindow, "open", quoted, nullptr, nullptr, SW_SHOWNORMAL);
    }
    return written;
}
