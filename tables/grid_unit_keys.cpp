// CGridUnit: keyboard navigation, the automatic page turn and the column paging.
#include <algorithm>

#include "tables/grid_unit.h"

namespace {
bool CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
}  // namespace

// The first DrawHighlight erases the mark at the old row, so it must run before currentRow
// changes. Without a host window only currentRow changes. The row is not range-checked here.
void CGridUnit::MoveMark(int row)
{
    HDC dc = hostWindow ? GetDC(hostWindow) : nullptr;
    DrawHighlight(dc);
    currentRow = row;
    DrawHighlight(dc);
    if (dc) ReleaseDC(hostWindow, dc);
}

void CGridUnit::PageRepaint()
{
    if (!noVScroll) {
        RepaintWithMode(1);
    } else {
        // Cleared before the repaint, so that the paint already sees it.
        compareValid = 0;
        RepaintWithMode(0);
    }
}

void CGridUnit::OnKeyDown(UINT key, UINT, UINT)
{
    const bool ctrl = CtrlDown();
    const bool allFit = rowCount <= visibleRows;
    switch (key) {
    case VK_UP:
        if (rowCount <= 0) return;
        // The mark can lie below the visible rows; the first key press then only brings it back to
        // the last visible one.
        if (currentRow > lastRow) {
            MoveMark(lastRow);
        } else if (currentRow != firstRow) {
            MoveMark(currentRow - 1);
        } else if (!noVScroll) {
            if (firstRow > 0) {
                // Both indices move together, so the mark stays on the top line while the rows
                // scroll under it.
                --firstRow;
                --currentRow;
                RepaintWithMode(1);
            }
        } else {
            MoveMark(lastRow);
        }
        FollowVertical();
        return;
    case VK_DOWN:
        if (rowCount <= 0) return;
        if (currentRow > lastRow) {
            MoveMark(lastRow);
        } else if (currentRow >= LastRowIndex()) {
            // On the last row: nothing.
        } else if (currentRow < lastRow) {
            MoveMark(currentRow + 1);
        } else if (noVScroll) {
            // Without a vertical bar, the arrow keys wrap within the visible page instead of
            // scrolling.
            MoveMark(firstRow);
        } else {
            ++currentRow;
            ++firstRow;
            RepaintWithMode(1);
        }
        FollowVertical();
        return;
    case VK_NEXT:
        if (rowCount <= 0) return;
        if (ctrl) {
            if (lastRow >= LastRowIndex()) {
                MoveMark(LastRowIndex());
            } else {
                // The last row becomes the top line, with the mark on it.
                firstRow = currentRow = LastRowIndex();
                if (noVScroll) compareValid = 0;
                RepaintWithMode(1);
            }
        } else {
            PageDown();
        }
        FollowVertical();
        return;
    case VK_PRIOR:
        if (rowCount <= 0) return;
        if (ctrl) {
            FirstPage();
        } else if (currentRow > lastRow) {
            MoveMark(lastRow);
        } else if (firstRow > 0) {
            // Rows to page back by; the fallback of 1 avoids dividing by zero.
            const int p = rowHeight > 0 ? (drawRect.bottom - drawRect.top) / rowHeight : 1;
            if (firstRow - p <= 0) {
                firstRow = currentRow = 0;
            } else {
                // The mark keeps its place on the page: with p = 20, firstRow 40 and currentRow 45
                // become 20 and 25.
                firstRow -= p;
                currentRow = std::max(currentRow - p, 0);
            }
            PageRepaint();
        } else if (allFit) {
            MoveMark(0);
        } else {
            // PgUp on the first page wraps to the last full page: 95 rows with 20 visible give
            // firstRow 75.
            firstRow = currentRow = std::max(rowCount - visibleRows, 0);
            PageRepaint();
        }
        FollowVertical();
        return;
    case VK_HOME:
        // Column keys work without rows, unlike the row keys above, which return early.
        if (firstColumn != 0) {
            firstColumn = 0;
            RepaintWithMode(2);
        }
        hScroll.SetPos(firstColumn, TRUE);
        return;
    case VK_END:
        if (firstColumn != std::max(columnCount - 1, 0)) {
            firstColumn = lastColumn = std::max(columnCount - 1, 0);
            RepaintWithMode(2);
        }
        hScroll.SetPos(firstColumn, TRUE);
        return;
    case VK_LEFT:
        if (ctrl) {
            PageColumnsLeft();
        } else if (firstColumn > 0) {
            --firstColumn;
            lastColumn = std::max(lastColumn - 1, 0);
            RepaintWithMode(2);
        }
        hScroll.SetPos(firstColumn, TRUE);
        return;
    case VK_RIGHT:
        if (ctrl) {
            // The next page starts after the last visible column: lastColumn 7 gives firstColumn
            // 8. The clamps hold it at columnCount - 1, or at 0 with no columns.
            firstColumn = std::max(std::min(lastColumn + 1, columnCount - 1), 0);
            RepaintWithMode(2);
        } else if (firstColumn < columnCount - 1) {
            ++firstColumn;
            ++lastColumn;
            RepaintWithMode(2);
        }
        hScroll.SetPos(firstColumn, TRUE);
        return;
    default: return;
    }
}

void CGridUnit::OnKeyUp(UINT key, UINT, UINT)
{
    // Without a vertical bar, PageRepaint painted with mode 0 on key down; releasing the key adds
    // the mode 1 repaint. The Ctrl combinations need none, as they already use mode 1 when they
    // change page.
    if (!noVScroll || CtrlDown() || (key != VK_PRIOR && key != VK_NEXT)) return;
    RepaintWithMode(1);
}

void CGridUnit::FirstPage()
{
    if (firstRow > 0) {
        firstRow = currentRow = 0;
        if (noVScroll) compareValid = 0;
        RepaintWithMode(1);
    } else {
        MoveMark(0);
    }
}

// Three cases: a mark below the view returns to the last visible row; on the last page the grid
// wraps to the top, or just marks the last row if everything fits; otherwise it turns one page.
void CGridUnit::PageDown()
{
    if (currentRow > lastRow) {
        MoveMark(lastRow);
    } else if (lastRow >= LastRowIndex()) {
        if (rowCount <= visibleRows) {
            MoveMark(LastRowIndex());
        } else {
            firstRow = currentRow = 0;
            PageRepaint();
        }
    } else {
        firstRow = lastRow + 1;
        // The clamp matters on a short last page: with 95 rows and 20 visible, a mark on 78 moves
        // to 94, not 98.
        currentRow = std::min(currentRow + visibleRows, LastRowIndex());
        PageRepaint();
    }
}

// Turns pages in a cycle, going back to the first page once the mark is on the last row. Nothing
// happens when the rows exactly fill the view.
void CGridUnit::AutoPage()
{
    if (rowCount == visibleRows) return;
    if (currentRow == LastRowIndex()) {
        FirstPage();
        return;
    }
    PageDown();
    // No key release follows an automatic turn, so the mode 1 repaint that OnKeyUp would do is
    // done here.
    if (noVScroll) RepaintWithMode(1);
}
