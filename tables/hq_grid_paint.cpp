// CHqGridUnit: painting (frame, captions, row numbers, cells, changed values) and the statistics rows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/logic/app_state.h"
#include "base/number_format.h"
#include "core/prices.h"
#include "core/stock_table.h"
#include "net/host_connection.h"
#include "tables/cell_facts.h"
#include "tables/grid_options.h"
#include "tables/hq_grid_unit.h"
#include "ui/draw_tools.h"

namespace {

// Draws the stock grid into a retained canvas and copies it to the window. PaintDispatch turns the
// pending redraw mode into one Paint call, with or without quote data. Paint measures the font
// first, since later coordinates come from those sizes, then draws captions, settles the visible
// range, computes statistics and draws lines, statistics rows and cells. Drawing calls are filed
// under canvas groups, one per cell plus a frame group. Values remembered by one data paint let
// the next one box the cells that changed.
bool IsPage(int type) { return type >= GT_FIRST_PAGE && type <= GT_LAST_PAGE; }

// The canvas groups of the cells: one per screen row and layout position, the statistics rows apart.
int CellGroup(int screenRow, int position) { return 1 + (((screenRow + 0x8000) & 0xFFFF) << 10) + (position & 1023); }

// The highest ordinary cell group is 1 + (0xFFFF << 10) + 1023 = 0x4000000, so starting at
// 0x40000000 keeps statistics cells from sharing a group with grid cells. Shown row 1, position 5
// gives 0x40000405.
int StatCellGroup(int shownRow, int position) { return 0x40000000 + ((shownRow & 0xFF) << 10) + (position & 1023); }

// Returns a fraction, not a percentage: a previous close of 10 and a last price of 10.5 give 0.05.
// An unknown stock, a missing quote or a price near zero gives 0, which callers can't tell from an
// unchanged price.
float ChangeOf(CStockDataMgr& stocks, const char* code, int market)
{
    STOCKRECORD* s = stocks.GetStockByCode(code, market);
    QUOTERECORD q;
    // The order of the tests matters: q is filled by GetStockQuote and must not be read before
    // that call has succeeded. The close test also keeps the division below from dividing by zero.
    if (!s || !stocks.GetStockQuote(s, &q) || q.prevClose <= 0.0001f || q.last <= 0.0001f) return 0;
    return (q.last - q.prevClose) / q.prevClose;
}

// The extended markets whose bid, ask and volume cells are boxed when they change.
bool MarksBookChanges(const STOCKRECORD& s)
{
    return s.klass == 3 && (s.market == 28 || s.market == 29 || s.market == 30 || s.market == 47);
}

}  // namespace

// Counts the kinds switched on. MeasureFont turns this count into headerHeight, so a change of
// statKinds moves the data rows at the next paint.
int CHqGridUnit::StatisticsRows() const
{
    int n = 0;
    for (int k = 0; k < kStatKinds; ++k) n += statKinds[k] != 0;
    return n;
}

void CHqGridUnit::ToggleStatistics(int kind)
{
    // The kind indexes statKinds directly, so a value out of range is dropped here.
    if (kind < 0 || kind >= kStatKinds) return;
    statKinds[kind] = statKinds[kind] ? 0 : 1;
    // Asked for only when a kind is switched on and the quote host is online; switching one off
    // needs no new data.
    if (statKinds[kind] && MarketSession().State().quoteHostOnline) AskAutoRefresh(10);
    RepaintWithMode(2);
}

// Mode 1 starts a new page, mode 0 paints without data, and other modes repeat the kind of the
// last paint. A finished Paint sets the mode back to 2, so modes 0 and 1 each act once.
void CHqGridUnit::PaintDispatch()
{
    // Extended grid types depend on their own link; the others follow the quote host's state.
    const bool online = (gridType >= GT_FIRST_EXT && gridType <= GT_LAST_EXT) ? ExtLinkOnline()
                                                                              : MarketSession().State().quoteHostOnline;
    switch (redrawMode) {
    case 1:
        if (online && hostActive && requester.Codec()) {
            // The grid is painted without data before the request goes out, so the user sees the
            // new layout while the answer is awaited. Offline, the branch below paints with the
            // data already held.
            Paint(false);
            RequestPageData(1);
        } else {
            Paint(true);
        }
        break;
    case 0: Paint(false); break;
    default: Paint(lastPaintKind == 2); break;
    }
}

// Needs a DC with the grid font selected, which is why Paint calls it after canvas.Begin. With a
// character height of 16, no big status bar and two statistics rows, the caption is 19 high, a row
// 22, and the data starts at 19 + 2 * 22 = 63.
void CHqGridUnit::MeasureFont(HDC dc)
{
    SIZE size = {};
    GetTextExtentPoint32A(dc, "8", 1, &size);
    // If the measuring call fails, size stays zero; the minimum of 1 keeps the sizes derived from
    // it positive.
    charWidth = std::max<int>(size.cx, 1);
    charHeight = std::max<int>(size.cy, 1);
    captionBase = charHeight + 3 + (TheGridOptions.bigStatusBar ? 4 : 0);
    rowBase = charHeight + 6;
    captionHeight = captionBase;
    rowHeight = rowBase;
    // A width of 0 also switches off the numbers and the corner arrow in Paint, which tests for
    // more than 3 pixels.
    numberWidth = TheGridOptions.noRowNumbers ? 0 : 5 * charWidth;
    headerHeight = captionBase + rowHeight * StatisticsRows();
}

void CHqGridUnit::ComputeIndexChanges()
{
    indexChangeSZ = ChangeOf(Stocks(), "399001", 0);
    indexChangeSH = ChangeOf(Stocks(), "999999", 1);
}

// The grid paints at once through the host window's DC, also outside WM_PAINT (an answer's page, a scroll, a
// key): the canvas keeps the last picture and an answer redraws only the cells that changed. Through
// invalidation and the host's WM_PAINT the same refresh costs twice as much or more: grid_bench (release,
// 1920 x 1080, five shown stocks changed, three runs) measured medians of 1.4-1.6 ms painted at once against
// 3.1-3.6 ms through invalidation.
void CHqGridUnit::Paint(bool withData)
{
    if (!hostWindow) return;
    drawRect = GetDrawArea();
    const int width = drawRect.right - drawRect.left;
    const int height = drawRect.bottom - drawRect.top;
    // Leaving here keeps redrawMode as it was, so a pending mode 1 or 0 is still served once the
    // area is large enough.
    if (height < 40 || width <= 0) return;
    // Released at the end of Paint. A new early return between the two would leak the DC.
    HDC screen = GetDC(hostWindow);
    canvas.Begin(screen, width, height, Scheme(CS_GRID_BACK),
                 static_cast<HFONT>(g_DrawTools.GetFont(0)->GetSafeHandle()),
                 static_cast<HFONT>(g_DrawTools.GetFont(1)->GetSafeHandle()));
    GridCanvas& dc = canvas;
    MeasureFont(dc.Dc());
    paintContext = Context();
    // A page whose rows have not arrived shows only the cleared background, without captions,
    // lines or highlight.
    const bool pageMissing = IsPage(gridType) && !pageLoaded;
    if (!pageMissing) {
        // DrawCaptions recounts visibleColumns from the current width, so it runs ahead of the
        // steps that settle and use the visible range.
        DrawCaptions(dc);
        ComputeVisible();
        // Reads firstColumn and drawnColumns and may sort the rows again, so it belongs after
        // ComputeVisible and before any row is drawn.
        ComputeStatistics();

        // Grid lines.
        int columnsRight = width;
        // With exact columns the horizontal lines stop at the last column's right edge, cut to the
        // window width; otherwise they span the whole width.
        if (columnsExact) {
            int w = 0;
            const int x = GetColumnPos(lastColumn + frozenColumns, &w);
            columnsRight = std::min(x + w, width);
        }
        const COLORREF lineColour = Scheme(CS_GRID_LINE);
        const int statRows = StatisticsRows();
        // One line under the caption and one under each statistics row. With a caption of 19, rows
        // of 22 and two statistics rows they lie at 18, 40 and 62, and the data rows' first line
        // falls on 62 too.
        for (int k = 0; k <= statRows; ++k) {
            const int y = k * rowHeight + captionHeight - 1;
            dc.Line(0, y, columnsRight, y, lineColour);
        }
        for (int i = 0; i <= visibleRows; ++i) {
            const int y = i * rowHeight + headerHeight - 1;
            dc.Line(0, y, columnsRight, y, lineColour);
        }
        const int bottom = rowsExact ? visibleRows * rowHeight + headerHeight : height;
        int x = numberWidth;
        auto vertical = [&](int at) { dc.Line(at, 0, at, bottom, lineColour); };
        vertical(x);
        for (int p = 0; p < frozenColumns; ++p) {
            int w = 0;
            x = GetColumnPos(p, &w) + w;
            vertical(x);
        }
        for (int c = 0; c < drawnColumns; ++c) {
            int w = 0;
            x = GetColumnPos(firstColumn + frozenColumns + c, &w) + w;
            if (x > width) break;
            vertical(x);
        }

        // The shown counter advances only for kinds switched on, so the rows close up: with kinds
        // 1 and 4 on, they take rows 0 and 1.
        for (int k = 0, shown = 0; k < kStatKinds; ++k)
            if (statKinds[k]) DrawStatRow(dc, k, shown++);

        // Counted up by DrawCell for each boxed cell, so it must be cleared before the rows are
        // drawn.
        changedCells = 0;
        // A loaded page is drawn in full even when withData is false.
        if (withData || IsPage(gridType)) {
            ComputeIndexChanges();
            // Taken again because ComputeIndexChanges has just set the two index changes, which a
            // context made earlier could not reflect.
            paintContext = Context();
            for (int j = 0; j < drawnRows && firstRow + j < rowCount; ++j) DrawRow(dc, j, firstRow + j);
            const int id = ColumnIdAt(sortColumn);
            // Runs after the rows are drawn, so they were compared under the old state. A data
            // paint that finds 0 sets 1 and remembers values; the next compares and sets 0; the
            // one after draws no boxes and sets 1 again. The remembered values are kept by row
            // number, so other sort columns, where a stock may change rows, turn the comparison
            // off.
            compareValid = (compareValid == 0 && (sortColumn == 0 || id == 1)) ? 1 : 0;
            // Only the next paint compares, and only when this one leaves the comparison on.
            if (compareValid) RememberRowValues();
        } else if (sortColumn == 0 && !IsPage(gridType)) {
            // The rows' codes and names, before their quotes arrive.
            for (int j = 0; j < drawnRows && firstRow + j < rowCount; ++j) {
                const STOCKRECORD* s;
                QUOTERECORD q;
                DSQUOTEEXT e;
                LoadStockQuote(items[firstRow + j], &s, &q, &e);
                // Only the frozen columns are filled here. A row without a stock needs no test, as
                // DrawCell leaves such cells empty.
                for (int p = 0; p < frozenColumns; ++p) DrawCell(dc, j, p, ColumnIdAt(p), s, &q, &e, firstRow + j);
            }
        }
        // The cell loops leave the group of the last cell selected. Without this step the row
        // numbers and the corner arrow would be filed under that cell.
        dc.Group(GridCanvas::kFrameGroup);
        if (numberWidth > 3) {
            for (int j = 0; j < drawnRows && firstRow + j < rowCount; ++j) {
                char number[16];
                std::snprintf(number, sizeof number, "%d", firstRow + j + 1);
                // Centred in the row: a row height of 22 and a character height of 16 leave 3
                // pixels above the number.
                dc.Text(numberWidth - 6, j * rowHeight + headerHeight + (rowHeight - charHeight) / 2, TA_RIGHT | TA_TOP,
                        Scheme(CS_LEVEL), 0, number, static_cast<int>(std::strlen(number)));
            }
            if (requester.LayoutSlot() < 0) {
                // The corner opens the category menu.
                const POINT corner[3] = {{numberWidth / 2 - 4, captionHeight / 2 - 2},
                                         {numberWidth / 2 + 4, captionHeight / 2 - 2},
                                         {numberWidth / 2, captionHeight / 2 + 3}};
                // With a number column 40 wide and a caption 19 high the points are (16,7), (24,7)
                // and (20,12), a small triangle pointing down.
                dc.Polygon(corner, 3, Scheme(CS_ARROW), GridCanvas::kNoRim);
            }
        }
    }
    // The highlight goes straight to the screen, so it must follow this copy, which would
    // otherwise cover it. The canvas picture itself stays free of it.
    canvas.Show(screen, drawRect.left, drawRect.top);
    if (!pageMissing) DrawHighlight(screen);
    ReleaseDC(hostWindow, screen);
    // PaintDispatch reads this to repeat the same kind of paint: 2 with data, 1 without.
    lastPaintKind = withData ? 2 : 1;
    redrawMode = 2;
}

// Draws only captions whose column fits whole, and counts the scrolled ones in visibleColumns. In
// a width of 400, a column at 360 that is 60 wide gets no caption and ends the loop.
void CHqGridUnit::DrawCaptions(GridCanvas& dc)
{
    const int width = drawRect.right - drawRect.left;
    const int sortId = sortColumn != 0 ? ColumnIdAt(sortColumn) : -2;
    const int y = TheGridOptions.bigStatusBar ? 2 : 1;
    visibleColumns = 0;
    auto caption = [&](int position) -> bool {
        int w = 0;
        const int x = GetColumnPos(position, &w);
        if (x >= width) return false;
        const int id = ColumnIdAt(position);
        if (x + w > width) return false;
        std::string text = id < 0                     ? "NULL"
                           : id >= kFirstCustomColumn ? PageColumnTitle(id)
                                                      : ColumnTitle(id, layoutKind);
        const bool left = id == 0 || id == 1;
        const bool arrowShown = sortColumn != 0 && id == sortId;
        SIZE size = {};
        // The text width is needed only to place the arrow, so captions without one skip the
        // measuring.
        if (arrowShown) GetTextExtentPoint32A(dc.Dc(), text.c_str(), static_cast<int>(text.size()), &size);
        const char* arrow = descending ? "↓" : "↑";
        const int length = static_cast<int>(text.size());
        if (left) {
            dc.Text(x + 4, y, TA_LEFT | TA_TOP, Scheme(CS_CAPTION), 0, text.c_str(), length);
            if (arrowShown) dc.Text(x + 4 + size.cx, y, TA_LEFT | TA_TOP, Scheme(CS_ARROW), 0, arrow, 2);
        } else {
            dc.Text(x + w - 4, y, TA_RIGHT | TA_TOP, Scheme(CS_CAPTION), 0, text.c_str(), length);
            // The arrow goes to the left of a right-aligned caption, so the text keeps its place
            // when sorting is switched on or off.
            if (arrowShown) dc.Text(x + w - 4 - size.cx, y, TA_RIGHT | TA_TOP, Scheme(CS_ARROW), 0, arrow, 2);
        }
        return true;
    };
    // The result is ignored for frozen columns: one that doesn't fit is skipped and does not count
    // towards visibleColumns.
    for (int p = 0; p < frozenColumns && p < layoutColumns; ++p) caption(p);
    for (int p = firstColumn + frozenColumns; p < layoutColumns; ++p) {
        if (!caption(p)) break;
        ++visibleColumns;
    }
}

void CHqGridUnit::DrawRow(GridCanvas& dc, int screenRow, int row)
{
    const STOCKRECORD* s;
    QUOTERECORD q;
    DSQUOTEEXT e;
    LoadStockQuote(items[row], &s, &q, &e);
    // A page row is drawn even without a stock, because DrawCell hands page columns to
    // DrawPageCell before it tests the stock.
    if (s || IsPage(gridType)) {
        for (int p = 0; p < frozenColumns && p < layoutColumns; ++p)
            DrawCell(dc, screenRow, p, ColumnIdAt(p), s, &q, &e, row);
        for (int c = 0; c < drawnColumns; ++c) {
            // Scrolled columns follow the frozen ones in the layout: with 2 frozen columns and
            // firstColumn 3, the first drawn here is position 5.
            const int p = firstColumn + frozenColumns + c;
            if (p >= layoutColumns) break;
            DrawCell(dc, screenRow, p, ColumnIdAt(p), s, &q, &e, row);
        }
    }
}

// Reduces the mark to its sign: 1 for positive, -1 for negative, and 0 when there is nothing to
// draw, including switched-off marks, page grids and a lost connection.
int CHqGridUnit::InfoMarkKind(int stockIndex) const
{
    if (!infoMarks || !TheGridOptions.infoMarks || IsPage(gridType) || stockIndex < 0 || !infoMarks->InfoConnected())
        return 0;
    const int mark = infoMarks->InfoMark(stockIndex);
    return mark > 0 ? 1 : mark < 0 ? -1 : 0;
}

void CHqGridUnit::DrawInfoMark(GridCanvas& dc, int screenRow, int position, int kind)
{
    int w = 0;
    const int x = GetColumnPos(position, &w);
    // The diamond is 8 pixels across and needs a column wider than 10. A column may run past the
    // right edge by up to 2 pixels before its mark is dropped.
    if (w <= 10 || x + w >= drawRect.right - drawRect.left + 3) return;
    // A small diamond: yellow with a red rim for new notes, grey for notes already read.
    constexpr int kHalf = 4;
    // Leaves 3 pixels between the right tip and the column edge: for x = 100 and w = 60 the centre
    // is 153 and the tip 157.
    const int cx = x + w - kHalf - 3;
    const int cy = screenRow * rowHeight + headerHeight + rowHeight / 2 - 1;
    const POINT diamond[4] = {{cx, cy - kHalf}, {cx + kHalf, cy}, {cx, cy + kHalf}, {cx - kHalf, cy}};
    dc.Polygon(diamond, 4, kind > 0 ? kInfoMarkNew : kInfoMarkRead, kind > 0 ? kInfoMarkNewRim : kInfoMarkRead);
}

void CHqGridUnit::DrawCell(GridCanvas& dc, int screenRow, int position, int id, const STOCKRECORD* stock,
                           const QUOTERECORD* quote, const DSQUOTEEXT* ext, int rowIndex)
{
    // Set before anything is drawn, so text, box and info mark all belong to this cell's group, as
    // does whatever DrawPageCell draws.
    dc.Group(CellGroup(screenRow, position));
    if (id >= kFirstCustomColumn && IsPage(gridType) && rowIndex >= 0 && rowIndex < rowCount) {
        DrawPageCell(dc, screenRow, position, id, items[rowIndex]);
        return;
    }
    // A page column outside a page grid, or a row without a stock, stays empty.
    if (id >= kFirstCustomColumn || !stock) return;
    CellFormat format;
    // Starting values; CellValue gets the format by pointer and can replace them.
    format.colour = Scheme(CS_LEVEL);
    format.decimals = GetPriceDecimals(stock);
    float value = 0;
    char text[kCellTextRoom];
    CellValue(id, stock, quote, ext, paintContext, &format, &value, text);
    if (IndexLeavesEmpty(id) && cellFacts.IsIndex(*stock)) return;
    if (id == 0 || id == 1) {
        DrawCellText(dc, screenRow, position, 0, text, format.colour, 1, 1, id == 1 ? stock->mark : 0);
        if (id == 1 && rowIndex >= 0 && rowIndex < rowCount)
            if (const int kind = InfoMarkKind(items[rowIndex])) DrawInfoMark(dc, screenRow, position, kind);
        return;
    }
    // A value that changed since the last data paint is boxed.
    bool changed = false;
    // The remembered values are indexed by row, so the row number is checked against the room for
    // them before any is read.
    if (TheGridOptions.drawBlue && compareValid && !IsPage(gridType) && rowIndex >= 0 && rowIndex < kMaxGridRows) {
        // A remembered last price of zero means there was none, so the first price to arrive is
        // not boxed. The tolerance absorbs float noise: 10.00 to 10.01 counts as a change.
        if (id == 6 && prevLast[rowIndex] > 0.0001f)
            changed = std::fabs(quote->last - prevLast[rowIndex]) > 0.0001f;
        else if (MarksBookChanges(*stock) && (id == 7 || id == 25))
            changed = std::fabs(quote->bidPrice[0] - prevBid[rowIndex]) > 0.0001f;
        else if (MarksBookChanges(*stock) && (id == 8 || id == 26))
            changed = std::fabs(quote->askPrice[0] - prevAsk[rowIndex]) > 0.0001f;
        else if (MarksBookChanges(*stock) && id == 9)
            changed = static_cast<int>(quote->volume) != prevVolume[rowIndex];
    }
    if (changed) {
        int w = 0;
        const int x = GetColumnPos(position, &w);
        // Inset from the cell's edges to stay clear of the grid lines: in a row 22 high the box
        // runs from 2 to 19 pixels below the row's top.
        RECT box = {x + 2, screenRow * rowHeight + headerHeight + 2, x + w - 2,
                    (screenRow + 1) * rowHeight + headerHeight - 3};
        dc.Box(box, Scheme(CS_HIGHLIGHT));
        ++changedCells;
        DrawCellText(dc, screenRow, position, 0, text, Scheme(CS_CODE), 0, 0, 0);
        return;
    }
    DrawCellText(dc, screenRow, position, 0, text, format.colour, 0, format.align == 0, 0);
}

// Stores values for all rows, not just the drawn ones, so rows scrolled into view before the next
// data paint can be compared too.
void CHqGridUnit::RememberRowValues()
{
    QUOTERECORD q;
    for (int r = 0; r < rowCount; ++r) {
        STOCKRECORD* s = items[r] >= 0 ? Stocks().GetStockByIndex(items[r]) : nullptr;
        if (!s || !Stocks().GetStockQuote(s, &q)) {
            // Zero stands for no value; DrawCell relies on it to leave a newly arrived last price
            // unboxed.
            prevLast[r] = prevBid[r] = prevAsk[r] = 0.0f;
            prevVolume[r] = 0;
            continue;
        }
        prevLast[r] = q.last;
        prevBid[r] = q.bidPrice[0];
        prevAsk[r] = q.askPrice[0];
        prevVolume[r] = static_cast<int>(std::min<uint32_t>(q.volume, 0x7FFFFFFF));
    }
}

// Works in up to two passes over all rows but only the columns on screen. The first gathers
// weights and values and finishes the means; the second adds squares, and only when kind 4 is on,
// since it formats every cell again.
void CHqGridUnit::ComputeStatistics()
{
    if (StatisticsRows() == 0) return;
    stats.Reset();
    if (sortColumn != 0) SortRows();
    const CellContext context = Context();
    // Maps a running number to a layout position, matching DrawRow: with 2 frozen columns and
    // firstColumn 3, numbers 0, 1, 2 give positions 0, 1, 5.
    auto shownColumn = [&](int c) { return c < frozenColumns ? c : firstColumn + c; };
    const int columns = frozenColumns + drawnColumns;
    const bool page = IsPage(gridType) && pageLoaded;
    // Calls visit once with rowStart true for each row that has a stock, then once for each of its
    // cells that counts. Visitors rely on this order to set up per-row state before the values
    // come.
    auto forEachCell = [&](auto&& visit) {
        for (int r = 0; r < rowCount; ++r) {
            const STOCKRECORD* s;
            QUOTERECORD q;
            DSQUOTEEXT e;
            // On a page, items holds page rows, which must be turned into stocks before a quote
            // can be loaded.
            LoadStockQuote(page ? PageRowStock(items[r]) : items[r], &s, &q, &e);
            if (!s) continue;
            visit(*s, q, e, true);
            for (int c = 0; c < columns; ++c) {
                const int id = ColumnIdAt(shownColumn(c));
                float pageValue = 0;
                if (page && id >= kFirstCustomColumn) {
                    if (PageStatValue(id, items[r], pageValue)) visit(*s, q, e, false, id, pageValue);
                    continue;
                }
                if (id < 0 || id >= kColumnIds) continue;
                CellFormat format;
                float v = 0;
                char text[kCellTextRoom];
                CellValue(id, s, &q, &e, context, &format, &v, text);
                // The formatted text takes part in the decision, so CellValue has to run in full
                // even though only v is added up.
                if (CGridStatistics::Accumulates(id, v, text)) visit(*s, q, e, false, id, v);
            }
        }
    };
    // Lives outside the visitor because it is set at a row's start and used by that row's later
    // cells.
    float rowWeight = 1;
    forEachCell(
        [&](const STOCKRECORD& s, const QUOTERECORD& q, const DSQUOTEEXT&, bool rowStart, int id = 0, float v = 0) {
            if (rowStart) {
                // Every row weighs the same unless a weighting is chosen. The factor 0.001 is
                // common to both weightings and leaves the proportions alone: 50000 and 20000
                // become 50 and 20.
                rowWeight = 1;
                if (TheGridOptions.statWeighting == STATW_TRADABLE)
                    rowWeight = s.LTAG * 0.001f;
                else if (TheGridOptions.statWeighting == STATW_TOTAL)
                    rowWeight = s.base[BF_ZGB] * 0.001f;
                stats.AddRow(rowWeight, q.last > 0.0001f);
                return;
            }
            stats.AddValue(id, v, rowWeight);
        });
    // Stays between the passes, so the means are finished before the first AddSquare.
    stats.FinishMeans();
    if (statKinds[4]) {
        bool traded = false;
        forEachCell(
            [&](const STOCKRECORD&, const QUOTERECORD& q, const DSQUOTEEXT&, bool rowStart, int id = 0, float v = 0) {
                if (rowStart) {
                    traded = q.last > 0.0001f;
                    return;
                }
                // Rows without a last price are left out for the columns that count traded stocks
                // only.
                if (!traded && CGridStatistics::CountsTradedOnly(id)) return;
                stats.AddSquare(id, v);
            });
    }
}

void CHqGridUnit::DrawStatRow(GridCanvas& dc, int kind, int shownRow)
{
    // DrawCellText places rows from headerHeight, so the member is changed for the length of this
    // method and put back at its end. A return added in between would leave the data rows shifted.
    const int keepHeader = headerHeight;
    headerHeight = captionHeight;  // statistics rows count from the caption
    dc.Group(StatCellGroup(shownRow, 1));
    DrawCellText(dc, shownRow, 1, 0, StatKindName(kind), Scheme(CS_CODE), 1, 1, 0);
    const int d = kind == 1 ? 2 : 3;
    // Figures are drawn only for the scrolled columns; the frozen part carries just the row's
    // label, at position 1.
    for (int c = 0; c < drawnColumns; ++c) {
        const int p = firstColumn + frozenColumns + c;
        const int id = ColumnIdAt(p);
        if (id < 0) continue;
        dc.Group(StatCellGroup(shownRow, p));
        const float v = stats.Value(kind, id);
        if (id >= kFirstCustomColumn) {
            const std::string cell = PageStatText(id, v);
            // Leading blanks are cut, as the cell is aligned by DrawCellText; a text of blanks
            // alone draws nothing.
            const size_t start = cell.find_first_not_of(' ');
            if (start != std::string::npos)
                DrawCellText(dc, shownRow, p, 0, cell.c_str() + start, Scheme(CS_LEVEL), 0, 0, 0);
            continue;
        }
        // Price columns are coloured against the same statistic of column 6, so a mean is compared
        // with a mean and not with a single stock's price.
        const float last = stats.Value(kind, 6);
        char text[64] = "";
        COLORREF colour = Scheme(CS_TEXT);
        auto number = [&](float x, int decimals) { FormatNumberText(x, decimals, text, sizeof text); };
        auto fmt = [&](const char* f, double x) { std::snprintf(text, sizeof text, f, x); };
        auto whole = [&](const char* f, float x) {
            // Limited before the cast because long has 32 bits on Windows: 5e9 is shown as
            // 2000000000 instead of overflowing.
            std::snprintf(text, sizeof text, f, static_cast<long>(std::fmax(-2e9, std::fmin(2e9, x))));
        };
        // Sets the colour as well as the text, unlike the other helpers, which leave it to the
        // branch.
        auto volume = [&](float x, int slot) {
            std::snprintf(text, sizeof text, "%s", FormatVolume(static_cast<int>(std::fmax(-2e9, std::fmin(2e9, x)))));
            colour = Scheme(slot);
        };
        if (id >= 2 && id <= 6) {
            number(v, d);
            colour = Scheme(CS_LEVEL);
        } else if (id == 7 || id == 8) {
            // Zero and negative results show the blank mark in place of a number.
            if (v > 0.0001f)
                number(v, d);
            else
                std::snprintf(text, sizeof text, "%s", kBlankCell);
            colour = Scheme(CS_LEVEL);
        } else if (id == 9) {
            volume(v, CS_VOLUME);
        } else if (id == 10 || id == 100) {
            std::snprintf(text, sizeof text, "%s", FormatValueUnitsOrDash(v));
        } else if (id == 11) {
            volume(v, CS_LEVEL);
        } else if (id == 12 || id == 13) {
            number(v, d);
            colour = CompareColor(v, 0);
        } else if (id == 14 || id == 18) {
            number(v, 2);
            colour = CompareColor(v, 0);
        } else if (id == 15) {
            fmt("%5.2f", v);
        } else if (id == 16 || id == 25 || id == 26 || id == 27 || id == 29 || id == 31 || id == 33 ||
                   (id >= 40 && id <= 44) || id == 89 || id == 90 || id == 94 || (id >= 96 && id <= 98) || id == 104 ||
                   id == 107) {
            number(v, d);
            colour = CompareColor(v, last);
        } else if (id == 17) {
            fmt("%9.2f", v);
        } else if (id == 19 || id == 20) {
            volume(v, CS_DOWN);
        } else if (id == 21 || id == 35 || id == 45) {
            fmt("%6.2f", v);
        } else if (id == 22) {
            volume(v, CS_TEXT);
        } else if (id == 23 || id == 24 || id == 28 || id == 30 || id == 32 || id == 34) {
            volume(v, CS_VOLUME);
        } else if (id == 36 || id == 37) {
            fmt("%14.2f", v);
        } else if (id == 38 || id == 39) {
            fmt("%14.2f亿", v);
        } else if (id == 46) {
            // kNoValue is a marker and not a figure, so it is caught before formatting and
            // colouring.
            if (std::fabs(v - kNoValue) < 0.0001f) {
                std::snprintf(text, sizeof text, "%s", kBlankCell);
                colour = Scheme(CS_LEVEL);
            } else {
                number(v, d);
                colour = CompareColor(v, 0);
            }
        } else if (id == 47) {
            whole("%7ld", v);
        } else if (id == 48) {
            fmt("%9.2f", v);
            colour = Scheme(CS_VOLUME);
        } else if (id == 49) {
            fmt("%14.4f", v);
        } else if (id == 50) {
            whole("%ld", v);
            colour = Scheme(CS_LEVEL);
        } else if (id >= 52 && id <= 80) {
            fmt("%14.3f", v);
            colour = Scheme(CS_LEVEL);
        } else if (id >= 81 && id <= 86) {
            fmt("%14.2f", v);
            colour = Scheme(CS_LEVEL);
        } else if (id == 91 || id == 101 || id == 102 || id == 103 || id == 105) {
            fmt("%.3f", v);
        } else if (id == 92) {
            whole("%ld", v);
        } else if (id == 95) {
            number(v, d);
            colour = CompareColor(v, 0.0001f);
        } else if (id == 99) {
            fmt("%.0f", v);
            colour = Scheme(CS_VOLUME);
        } else if (id == 108 || id == 109) {
            whole("%7ld", v);
            colour = Scheme(CS_DOWN);
        }
        // The padded formats bring leading blanks, which are skipped here. A column id that no
        // branch handles leaves the text empty and draws nothing.
        char* start = text;
        while (*start == ' ') ++start;
        if (*start) DrawCellText(dc, shownRow, p, 0, start, colour, 0, 0, 0);
    }
    headerHeight = keepHeader;
    // Returns to the frame group so that what Paint draws next is not filed under the last
    // statistics cell.
    dc.Group(GridCanvas::kFrameGroup);
}
