// The report grids' shared frame: metrics, painting, header clicks and sorting.
#include "tables/report_grid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "core/message_box.h"
#include "core/stock_table.h"
#include "tables/logic/grid_columns.h"
#include "tables/grid_options.h"
#include "ui/draw_tools.h"
#include "ui/progress_wnd.h"

// Paints a report grid and handles its header clicks, sorting and row computation, leaving
// columns, cells and figures to derived classes. Computing goes through ComputeRows to
// RowsComputed, which sorts, resets the scroll bars and invalidates the host. Draw calls Measure
// before anything else is placed, because column positions, header height and row height come from
// it, and LButtonDown relies on the same numbers. An export uses the same Draw, with column titles
// and row ends passed to the file as they are painted.
CReportGridUnit::CReportGridUnit(CMarketSession& market, int frozen, int hasTabs) : CGridUnit(market, frozen, hasTabs)
{
    SetNoVScroll(FALSE);
}

// Clearing the flag tells the finish step of a computation, which holds its own copy of the
// pointer, not to touch the unit any more.
CReportGridUnit::~CReportGridUnit() { *alive = false; }

int CReportGridUnit::ProcessMsg(UINT message, WPARAM, LPARAM)
{
    if (message != WM_PAINT || !hostWindow) return 0;
    if (exportFile) {
        // An export paints at once: the file takes what the paint draws.
        HDC dc = GetDC(hostWindow);
        Draw(dc);
        ReleaseDC(hostWindow, dc);
    } else {
        InvalidateRect(hostWindow, nullptr, FALSE);
    }
    return 0;
}

// A factor counts half characters: charWidth 16 and factor 9 give 16 * 9 * 0.5 = 72 pixels. Frozen
// columns ignore the scroll position; the others follow them from firstColumn + frozenColumns on.
// A position scrolled out to the left gets width 0, by which callers can skip it. `width` may be
// null.
int CReportGridUnit::GetColumnPos(int position, int* width)
{
    auto columnWidth = [&](int p) { return static_cast<int>(charWidth * ColumnFactor(ColumnAt(p)) * 0.5); };
    int x = numberWidth;
    int w = 0;
    if (position < frozenColumns) {
        for (int p = 0; p < position; ++p) x += columnWidth(p);
        w = columnWidth(position);
    } else {
        for (int p = 0; p < frozenColumns; ++p) x += columnWidth(p);
        for (int p = firstColumn + frozenColumns; p < position; ++p) x += columnWidth(p);
        w = position < firstColumn + frozenColumns ? 0 : columnWidth(position);
    }
    if (width) *width = w;
    return x;
}

// Scrolls left by as many whole columns as fit beside the row numbers and the frozen columns. With
// 300 pixels free and columns 100 wide, firstColumn 5 becomes 2. If not even one column fits,
// firstColumn stays.
void CReportGridUnit::PageColumnsLeft()
{
    const int area = drawRect.right - drawRect.left;
    int sum = numberWidth;
    for (int p = 0; p < frozenColumns; ++p) sum += static_cast<int>(charWidth * ColumnFactor(ColumnAt(p)) * 0.5);
    int column = firstColumn;
    while (column > 0) {
        const int w = static_cast<int>(charWidth * ColumnFactor(ColumnAt(column - 1 + frozenColumns)) * 0.5);
        if (sum + w > area) break;
        sum += w;
        --column;
    }
    firstColumn = column;
    redrawMode = 1;
    if (hostWindow) InvalidateRect(hostWindow, nullptr, FALSE);
}

// The other metrics derive from the size of one character. With a 16 by 16 character, no padding
// and two header lines, captionBase is 22, rowHeight 23, headerHeight 2 * 22 + 4 = 48 and
// numberWidth 16 * 2.2, cut to 35.
void CReportGridUnit::Measure(HDC dc)
{
    SIZE size = {}, digits = {};
    GetTextExtentPoint32A(dc, "试", 2, &size);
    // A font without the glyph draws a narrow box: never narrower than two digits.
    GetTextExtentPoint32A(dc, "88", 2, &digits);
    charWidth = std::max<int>(std::max(size.cx, digits.cx), 1) + charPadding;
    charHeight = std::max<int>(size.cy, 1);
    captionBase = charHeight + 6;
    rowBase = rowHeight = charHeight + 7;
    headerHeight = HeaderLines() * captionBase + 4;
    numberWidth = TheGridOptions.noRowNumbers ? 0 : static_cast<int>(charWidth * 2.2);
}

int CReportGridUnit::TitleText(HDC dc, int x, const char* text, COLORREF colour)
{
    SetTextColor(dc, colour);
    g_DrawTools.PlainTextOut(dc, x, 3, text, static_cast<int>(std::strlen(text)));
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    return x + size.cx;
}

int CReportGridUnit::SettingsIcon(HDC dc, int x)
{
    x = TitleText(dc, x + 8, "点击右键进行设置", Scheme(CS_LEVEL)) + 4;
    settingsIconX = x;
    // A small gear: a ring with a dot, 12 pixels wide, at y 5..16.
    HPEN pen = CreatePen(PS_SOLID, 2, Scheme(CS_ARROW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, x + 1, 5, x + 12, 16);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    return x + 13;
}

void CReportGridUnit::Draw(HDC screen)
{
    if (!hostWindow || !screen) return;
    drawRect = GetDrawArea();
    const int width = drawRect.right - drawRect.left;
    const int height = drawRect.bottom - drawRect.top;
    if (height < 40 || width <= 0) return;
    const GridPicture picture(screen, width, height, Scheme(CS_GRID_BACK));
    HDC dc = picture.dc;
    Measure(dc);

    // The title band: a quarter of the frame colour over the background.
    const COLORREF frame = Scheme(CS_FRAME), base = Scheme(CS_BACKGROUND);
    const COLORREF blend =
        RGB((GetRValue(frame) + 3 * GetRValue(base)) / 4, (GetGValue(frame) + 3 * GetGValue(base)) / 4,
            (GetBValue(frame) + 3 * GetBValue(base)) / 4);
    RECT band = {0, 0, width, headerHeight - captionBase - 3};
    HBRUSH bandBrush = CreateSolidBrush(blend);
    FillRect(dc, &band, bandBrush);
    DeleteObject(bandBrush);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    DrawTitleLine(dc);
    if (exportFile) ExportEndRow();

    // Column titles with the sort arrow.
    const int titleY = headerHeight - captionBase + 2;
    // Frozen titles are aligned left and the others right, each 4 pixels from the edge; the sort
    // arrow starts where the text ends. A column without width or beyond the right edge is neither
    // drawn nor exported.
    auto columnTitle = [&](int p) -> bool {
        int w = 0;
        const int x = GetColumnPos(p, &w);
        if (x >= width || w <= 0) return x < width;
        const std::string text = ShownCaption(ColumnTitle(ColumnAt(p)));
        ExportCell(text.c_str());
        const bool left = p < frozenColumns;
        SetTextColor(dc, Scheme(CS_CAPTION));
        SetTextAlign(dc, left ? TA_LEFT | TA_TOP : TA_RIGHT | TA_TOP);
        g_DrawTools.PlainTextOut(dc, left ? x + 4 : x + w - 4, titleY, text.c_str(), static_cast<int>(text.size()));
        if (p == sortColumn) {
            SIZE size = {};
            GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
            SetTextColor(dc, Scheme(CS_ARROW));
            SetTextAlign(dc, TA_LEFT | TA_TOP);
            g_DrawTools.PlainTextOut(dc, left ? x + 4 + size.cx : x + w - 4, titleY, descending ? "↓" : "↑", 2);
        }
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        return true;
    };
    // visibleColumns counts only the scrolled columns that fit whole; the first one to cross the
    // right edge ends the loop.
    visibleColumns = 0;
    for (int p = 0; p < frozenColumns; ++p) columnTitle(p);
    for (int p = firstColumn + frozenColumns; p < Columns(); ++p) {
        int w = 0;
        if (GetColumnPos(p, &w) + w > width) break;
        columnTitle(p);
        ++visibleColumns;
    }
    if (exportFile) ExportEndRow();
    columnCount = std::max(Columns() - frozenColumns, 0);
    ComputeVisible();

    // Grid lines as far as the last column.
    int right = width;
    {
        int w = 0;
        const int x = GetColumnPos(std::min(firstColumn + frozenColumns + drawnColumns, Columns()) - 1, &w);
        right = std::min(width, x + w);
    }
    HPEN pen = CreatePen(PS_SOLID, 1, Scheme(CS_GRID_LINE));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, 0, band.bottom, nullptr);
    LineTo(dc, width, band.bottom);
    for (int i = 0; i <= visibleRows; ++i) {
        const int y = i * rowHeight + headerHeight - 1;
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, right, y);
    }
    const int bottom = std::min(height, visibleRows * rowHeight + headerHeight);
    auto vertical = [&](int x) {
        MoveToEx(dc, x, band.bottom, nullptr);
        LineTo(dc, x, bottom);
    };
    vertical(numberWidth);
    for (int p = 0; p < frozenColumns + drawnColumns && p < Columns(); ++p) {
        int w = 0;
        const int position = p < frozenColumns ? p : firstColumn + p;
        const int x = GetColumnPos(position, &w) + w;
        if (x > width) break;
        vertical(x);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);

    // An export of all rows also passes screen rows outside the window: with firstRow 5, row 0
    // becomes screen row -5. Shown rows keep their usual place.
    if (exportAllRows) {
        for (int r = 0; r < rowCount; ++r) {
            DrawRowCells(dc, r - firstRow, r);
            ExportEndRow();
        }
    } else {
        for (int j = 0; j < drawnRows && firstRow + j < rowCount; ++j) {
            DrawRowCells(dc, j, firstRow + j);
            ExportEndRow();
        }
    }
    if (numberWidth > 3) {
        SetTextColor(dc, Scheme(CS_LEVEL));
        SetTextAlign(dc, TA_RIGHT | TA_TOP);
        for (int j = 0; j < drawnRows && firstRow + j < rowCount; ++j) {
            char number[16];
            std::snprintf(number, sizeof number, "%4d", firstRow + j + 1);
            g_DrawTools.PlainTextOut(dc, numberWidth - 3, j * rowHeight + headerHeight + (rowHeight - charHeight) / 2,
                                     number, static_cast<int>(std::strlen(number)));
        }
        SetTextAlign(dc, TA_LEFT | TA_TOP);
    }
    picture.CopyTo(screen, drawRect.left, drawRect.top);
    // The highlight goes straight to the screen, after the copy that would otherwise cover it.
    DrawHighlight(screen);
    redrawMode = 2;
}

// Sets the sort state only; the caller has to run Sort. With stock rows, position 0 stays
// ascending on repeated clicks.
void CReportGridUnit::HeaderClick(int position)
{
    if (position == 0 && stockRows) {
        sortColumn = 0;
        descending = 0;
    } else if (position == sortColumn) {
        descending = descending ? 0 : 1;
    } else {
        sortColumn = position;
        descending = 1;
    }
}

void CReportGridUnit::LButtonDown(int x, int y)
{
    x -= unitRect.left;
    y -= unitRect.top;
    if (y >= headerHeight) {
        const int row = firstRow + (y - headerHeight) / std::max(rowHeight, 1);
        if (row < rowCount) currentRow = row;
        redrawMode = 1;
        return;
    }
    if (y < headerHeight - captionBase) return;
    for (int p = 0; p < Columns(); ++p) {
        if (p >= frozenColumns && p < firstColumn + frozenColumns) continue;
        int w = 0;
        const int left = GetColumnPos(p, &w);
        if (w > 0 && x >= left && x < left + w) {
            HeaderClick(p);
            Sort();
            SetTopRow(0);
            redrawMode = 1;
            if (hostWindow) InvalidateRect(hostWindow, nullptr, FALSE);
            return;
        }
    }
}

// Sorts row numbers first, then rewrites `items` from a copy, since the old entries are still
// needed while new ones are written. Rows without a value compare equal, so the stable sort keeps
// their order. Items {7, 3, 9} with values {1.5, none, 2.0}, descending, give the order {2, 0, 1}
// and the items {9, 7, 3}. `values` keeps the old order and no longer matches the rows afterwards.
void CReportGridUnit::SortByValues(const std::vector<float>& values)
{
    const int n = std::min<int>(rowCount, static_cast<int>(values.size()));
    std::vector<int> order(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) order[static_cast<size_t>(r)] = r;
    const std::vector<short> before(items, items + n);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const float va = values[static_cast<size_t>(a)], vb = values[static_cast<size_t>(b)];
        const bool ma = va == kReportNoValue, mb = vb == kReportNoValue;
        if (ma != mb) return mb;
        if (ma) return false;
        if (va != vb) return descending ? va > vb : va < vb;
        return descending ? before[static_cast<size_t>(a)] > before[static_cast<size_t>(b)]
                          : before[static_cast<size_t>(a)] < before[static_cast<size_t>(b)];
    });
    for (int r = 0; r < n; ++r) items[r] = before[static_cast<size_t>(order[static_cast<size_t>(r)])];
}

void CReportGridUnit::SortByNames()
{
    int keys = 0;
    for (int r = 0; r < rowCount; ++r) {
        const STOCKRECORD* s = Stocks().GetStockByIndex(items[r]);
        if (!s) continue;
        char text[21] = {};
        // At most 20 bytes are copied, so the zeroed 21st byte ends the text even when the name
        // has no terminator in that span.
        std::memcpy(text, s->name, strnlen(s->name, 20));
        MakeTextKey(text, items[r], &textKeys[keys++]);
    }
    OrderTextKeys(textKeys, keys, rowCount, descending != 0, items);
}

std::string ReportDateText(int date)
{
    char text[40];
    // 20240305 splits into 2024, 202403 % 100 = 3 and 20240305 % 100 = 5, giving 2024年03月05日.
    std::snprintf(text, sizeof text, "%04d年%02d月%02d日", date / 10000, date / 100 % 100, date % 100);
    return text;
}

void CReportGridUnit::ShowCaption()
{
    if (hostWindow) {
        if (HWND frame = GetParent(hostWindow)) SetWindowTextA(frame, ("报表分析-" + CaptionText()).c_str());
    }
}

// RowsComputed is not called here, because ComputeRows ends in it. With the progress box, this can
// return while rows are still being computed.
void CReportGridUnit::Refill()
{
    redrawMode = 1;
    Compute();
}

void CReportGridUnit::RowsComputed()
{
    Sort();
    ResetScrollBars();
    if (hostWindow) InvalidateRect(hostWindow, nullptr, FALSE);
}

// The flag holds only during ExportToFile, so the painting has to happen inside that call;
// ProcessMsg paints at once for this while exportFile is set.
int CReportGridUnit::ExportRows(const char* path, int mode, bool allRows)
{
    exportAllRows = allRows ? 1 : 0;
    const int written = ExportToFile(path, mode);
    exportAllRows = 0;
    return written;
}

void CReportGridUnit::Reshow()
{
    ShowCaption();
    redrawMode = 1;
    if (hostWindow) InvalidateRect(hostWindow, nullptr, FALSE);
    ResetScrollBars();
}

// With the box, the job goes on after this function has returned, so the three callbacks are
// copied and must not refer to locals of the caller. `step` must not be 0, as it divides the row
// number; with 10, rows 0, 10 and 20 update the text and the bar. After a cancel `then` gets
// false, and RowsComputed still sorts and shows the rows.
void CReportGridUnit::ComputeRows(int step, std::function<std::string(int)> label, std::function<void(int)> compute,
                                  std::function<void(bool complete)> then)
{
    // The box of the computation before is not destroyed here: this may run inside its last message.
    if (rowsBox && rowsBox->JobRunning()) rowsBox.reset();
    // The copied pointer outlives the unit, so the flag can still be read if the unit was
    // destroyed while the message showed.
    auto finish = [this, then, alive = alive](bool complete) {
        if (!complete) {
            ShowMessageBox(hostWindow, "计算被取消,报表数据不完整！", MBX_INFORMATION);
            if (!*alive) return;  // closed while the message showed: nothing of the report is left to finish
        }
        if (then) then(complete);
        RowsComputed();
    };
    if (showProgress && hostWindow) {
        auto box = std::make_unique<CProgressWnd>();
        // If the box cannot be shown, control falls through to the silent loop below.
        if (box->GoModal("正在计算，请稍等...")) {
            box->SetRange(0, rowCount, step);
            CProgressWnd* shown = box.get();
            // The counter is on the heap because the job outlasts this function's locals, and
            // copies of the lambda must share one count.
            auto next = std::make_shared<int>(0);
            auto row = [this, shown, next, step, label, compute]() {
                const int i = (*next)++;
                if (i >= rowCount) return false;
                if (i % step == 0) {
                    shown->SetText("%s", label(i).c_str());
                    shown->StepIt();
                }
                compute(i);
                return i + 1 < rowCount;
            };
            // The member takes the box before the job starts, so that it lives past this function
            // and Computing can see it.
            rowsBox = std::move(box);
            rowsBox->RunJob(row, [finish](bool cancelled) { finish(!cancelled); });
            return;
        }
    }
    for (int i = 0; i < rowCount; ++i) compute(i);
    finish(true);
}

bool CReportGridUnit::Computing() const { return rowsBox && rowsBox->JobRunning(); }

// With 13 columns, 3 frozen and firstColumn 2, an export of all rows takes 13 - 3 - 2 = 8 scrolled
// columns, positions 5 to 12; otherwise drawnColumns sets the limit.
void CReportGridUnit::ForEachShownColumn(const std::function<void(int)>& cell)
{
    for (int p = 0; p < frozenColumns; ++p) cell(p);
    const int last = exportAllRows && exportFile ? Columns() - frozenColumns - firstColumn : drawnColumns;
    for (int c = 0; c < last; ++c) {
        const int p = firstColumn + frozenColumns + c;
        if (p >= Columns()) break;
        cell(p);
    }
}
