// Printing the quote table, what the screen shows split into pages of columns and rows, and its text export.
#include "tables/hq_grid_unit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/prices.h"
#include "core/shell_host.h"
#include "ui/draw_tools.h"

// Splits the visible part of the quote table into numbered pages, draws one page at a time on a
// device context, and writes the table as tab-separated text. BeginPrint has to run first: it
// stores the page rectangle, the column groups and the rows per page, and returns the number of
// pages. PrintPage lends the grid's own scroll fields to the page, so the screen's drawing methods
// serve for paper too, and then puts them back. ExportText repaints first, then writes the lines
// TextExportLines builds from the grid's scroll position and paint state.
int CHqGridUnit::BeginPrint(const RECT& page)
{
    printRect = page;
    printColumnFirst.clear();
    printColumnCount.clear();
    const int pageWidth = page.right - page.left;
    const int pageHeight = page.bottom - page.top;
    int frozenRight = numberWidth;
    for (int p = 0; p < frozenColumns && p < layoutColumns; ++p) frozenRight += ColumnWidth(ColumnIdAt(p));
    // The scrolled columns the screen shows, as many to a page as fit beside the frozen ones (one at least).
    const int shownColumns = std::min(visibleColumns, std::max(layoutColumns - frozenColumns - firstColumn, 0));
    int used = 0;
    for (int c = 0; c < shownColumns; ++c) {
        const int w = ColumnWidth(ColumnIdAt(firstColumn + frozenColumns + c));
        // A new page starts when the next column would pass the room beside the frozen ones,
        // unless the current page is still empty, so a column wider than the room gets a page to
        // itself. With 200 pixels of room and widths 80, 70 and 60, the first two make 150 and the
        // third, at 210, opens the next page.
        if (printColumnFirst.empty() || (used + w > pageWidth - frozenRight && printColumnCount.back() > 0)) {
            // Kept in the terms of firstColumn, which leaves the frozen columns out, so PrintPage
            // can assign it unchanged.
            printColumnFirst.push_back(firstColumn + c);
            printColumnCount.push_back(0);
            used = 0;
        }
        ++printColumnCount.back();
        used += w;
    }
    if (printColumnFirst.empty()) {
        printColumnFirst.push_back(firstColumn);
        printColumnCount.push_back(0);
    }
    printFirstRow = firstRow;
    printRows = std::max(std::min(visibleRows, rowCount - firstRow), 0);
    printRowsPerPage = rowHeight > 0 ? std::max((pageHeight - headerHeight) / rowHeight, 1) : 1;
    // Rounded up, and at least 1 so that an empty table still prints its captions: 45 rows at 20
    // to a page give (45 + 19) / 20 = 3.
    const int rowPages = std::max((printRows + printRowsPerPage - 1) / printRowsPerPage, 1);
    return static_cast<int>(printColumnFirst.size()) * rowPages;
}

bool CHqGridUnit::PrintPage(HDC dc, int page)
{
    const int columnPages = static_cast<int>(printColumnFirst.size());
    if (columnPages == 0 || page < 0) return false;
    // Pages go across the columns before they go down the rows: with 2 column pages, page 3 is row
    // page 1 and column page 1.
    const int rowPage = page / columnPages;
    const int columnPage = page % columnPages;
    const int firstPrinted = printFirstRow + rowPage * printRowsPerPage;
    const int rows = std::min(printRowsPerPage, printFirstRow + printRows - firstPrinted);
    // A number past the last page comes out with zero or fewer rows and stops here, before the
    // grid's state is touched. Zero rows pass on the first row page, which then shows the captions
    // alone.
    if (rows < 0 || (rows == 0 && rowPage > 0)) return false;

    // The screen's state stands in for the page while it is drawn, and comes back after.
    const int keptFirstRow = firstRow, keptFirstColumn = firstColumn, keptDrawnRows = drawnRows;
    const int keptDrawnColumns = drawnColumns, keptVisibleColumns = visibleColumns;
    const RECT keptDrawRect = drawRect;
    firstRow = firstPrinted;
    firstColumn = printColumnFirst[static_cast<size_t>(columnPage)];
    drawnRows = rows;
    drawnColumns = printColumnCount[static_cast<size_t>(columnPage)];
    int right = numberWidth;
    for (int p = 0; p < frozenColumns && p < layoutColumns; ++p) right += ColumnWidth(ColumnIdAt(p));
    for (int c = 0; c < drawnColumns; ++c) right += ColumnWidth(ColumnIdAt(firstColumn + frozenColumns + c));
    drawRect = {0, 0, right, headerHeight + rows * rowHeight};

    const int saved = SaveDC(dc);
    // The page is drawn in coordinates that start at 0,0, and the negative origin moves them to
    // the corner of the page rectangle. The replay must come before RestoreDC, which takes this
    // shift back.
    SetWindowOrgEx(dc, -printRect.left, -printRect.top, nullptr);
    SetBkMode(dc, TRANSPARENT);
    HFONT font = static_cast<HFONT>(g_DrawTools.GetFont(0)->GetSafeHandle());
    if (!font) font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    GridCanvas sheet;
    sheet.BeginRecording(dc, font, static_cast<HFONT>(g_DrawTools.GetFont(1)->GetSafeHandle()));
    DrawCaptions(sheet);
    const COLORREF lineColour = Scheme(CS_GRID_LINE);
    auto line = [&](int x1, int y1, int x2, int y2) { sheet.Line(x1, y1, x2, y2, lineColour); };
    line(0, captionHeight - 1, right, captionHeight - 1);
    // One line more than there are rows: the first closes the header, the others lie on the last
    // pixel of their row. A header of 40 and two rows of 20 give y = 39, 59 and 79.
    for (int i = 0; i <= rows; ++i) line(0, headerHeight + i * rowHeight - 1, right, headerHeight + i * rowHeight - 1);
    int x = numberWidth;
    line(x, 0, x, drawRect.bottom);
    for (int p = 0; p < frozenColumns + drawnColumns && p < layoutColumns; ++p) {
        const int position = p < frozenColumns ? p : firstColumn + p;
        x += ColumnWidth(ColumnIdAt(position));
        line(x, 0, x, drawRect.bottom);
    }
    paintContext = Context();
    for (int j = 0; j < rows; ++j) DrawRow(sheet, j, firstRow + j);
    sheet.Group(GridCanvas::kFrameGroup);
    if (numberWidth > 3) {
        for (int j = 0; j < rows; ++j) {
            char number[16];
            std::snprintf(number, sizeof number, "%d", firstRow + j + 1);
            sheet.Text(numberWidth - 6, j * rowHeight + headerHeight + (rowHeight - charHeight) / 2, TA_RIGHT | TA_TOP,
                       Scheme(CS_LEVEL), 0, number, static_cast<int>(std::strlen(number)));
        }
    }
    sheet.Replay(dc);
    RestoreDC(dc, saved);

    // Nothing returns between the swap and this point; an early return added there would leave the
    // screen on the printed page's rows and columns.
    firstRow = keptFirstRow;
    firstColumn = keptFirstColumn;
    drawnRows = keptDrawnRows;
    drawnColumns = keptDrawnColumns;
    visibleColumns = keptVisibleColumns;
    drawRect = keptDrawRect;
    return true;
}

namespace {
bool IsPageType(int type) { return type >= GT_FIRST_PAGE && type <= GT_LAST_PAGE; }
}  // namespace

int CHqGridUnit::ExportText(const char* path, int kind)
{
    // Mode "w" empties an existing file at once, so an export with no lines leaves an empty file
    // and still returns 1.
    FILE* file = path ? std::fopen(path, "w") : nullptr;
    if (!file) {
        const std::string text = std::string("文件创建错误!\n") + std::strerror(errno);
        Shell().ShowMessage(hostWindow, text.c_str(), "", MB_ICONEXCLAMATION);
        return 0;
    }
    // The screen as of now: the export holds what it shows.
    RepaintWithMode(2);
    for (const std::string& line : TextExportLines(kind)) {
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
    }
    std::fclose(file);
    return 1;
}

std::vector<std::string> CHqGridUnit::TextExportLines(int kind)
{
    std::vector<std::string> lines;
    const int width = drawRect.right - drawRect.left;
    const bool page = IsPageType(gridType);
    // Nothing is shown in a window too small to paint in, nor before a custom page has loaded.
    if (!hostWindow || drawRect.bottom - drawRect.top < 40 || width <= 0 || (page && !pageLoaded)) return lines;
    std::string line;
    // A column counts as shown when it lies wholly inside the window; one cut off at the right
    // edge is left out.
    auto fits = [&](int position) {
        int w = 0;
        const int x = GetColumnPos(position, &w);
        return x < width && x + w <= width;
    };
    auto caption = [&](int position) {
        const int id = ColumnIdAt(position);
        line += id < 0 ? "NULL" : id < kFirstCustomColumn ? ColumnTitle(id, layoutKind) : PageColumnTitle(id);
        line += '\t';
    };
    for (int p = 0; p < frozenColumns && p < layoutColumns; ++p)
        if (fits(p)) caption(p);
    for (int p = firstColumn + frozenColumns; p < layoutColumns && fits(p); ++p) caption(p);
    lines.push_back(line);

    // Rows are shown once their quotes were painted.
    if (lastPaintKind != 2 && !page) return lines;
    const CellContext context = Context();
    // Exporting all rows also takes in the scrolled columns to the right of the screen, but still
    // starts at firstColumn.
    const int first = exportAllRows ? 0 : firstRow;
    const int end = exportAllRows ? rowCount : std::min(firstRow + drawnRows, rowCount);
    const int scrolled = exportAllRows ? layoutColumns - frozenColumns - firstColumn : drawnColumns;
    for (int row = first; row < end; ++row) {
        line.clear();
        const STOCKRECORD* s;
        QUOTERECORD q;
        DSQUOTEEXT e;
        LoadStockQuote(items[row], &s, &q, &e);
        auto cell = [&](int position) {
            const int id = ColumnIdAt(position);
            // A custom column gets its text from the page, with or without a stock record; the
            // other columns need the record and stay blank without it.
            if (id >= kFirstCustomColumn && page) {
                float value = 0;
                std::string text;
                PageCell(id, items[row], 2, value, text);
                line += text;
            } else if (s) {
                line += CellExportText(id, *s, &q, &e, context, GetPriceDecimals(s), kind);
            }
            // The tab is written for a blank cell too, which keeps the later cells under their
            // captions.
            line += '\t';
        };
        if (s || page) {
            for (int p = 0; p < frozenColumns && p < layoutColumns; ++p) cell(p);
            for (int c = 0; c < scrolled && firstColumn + frozenColumns + c < layoutColumns; ++c)
                cell(firstColumn + frozenColumns + c);
        }
        lines.push_back(line);
    }
    return lines;
}
