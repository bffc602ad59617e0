// CGridUnit: the cell-drawing operations and the highlight of the current row.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/categories.h"
#include "tables/grid_canvas.h"
#include "tables/grid_options.h"
#include "tables/grid_unit.h"
#include "ui/draw_tools.h"

// Turns a visible row index (0 is the first row drawn, -1 the caption) into a text position
// relative to drawRect's top-left. x and y may already be written when it returns false, so use
// them only on true.
bool CGridUnit::CellTextOrigin(int row, int layoutPosition, int placement, int indent, int leftAlign, int* x, int* y)
{
    int w = 0;
    *x = GetColumnPos(layoutPosition, &w);
    if (w <= 0) return false;
    if (row == -1) {
        *y = std::max(captionBase - charHeight - 2, 1);
    } else {
        // With rowHeight 40 and charHeight 16, the offset is 12 for a centred line, 4 for
        // placement 1 and 16 for placement 2. With rowHeight 20 and headerHeight 22, centred text
        // in row 3 starts at y = 60 + 22 + 2 = 84.
        int offset = (rowHeight - charHeight) / 2;
        if (placement == 1)
            offset = (rowHeight - 2 * charHeight) / 2;
        else if (placement == 2)
            offset = rowHeight / 2 - 4;
        *y = row * rowHeight + headerHeight + offset;
    }
    // A column may run at most 2 pixels past the drawing width: at width 400, a right edge of 402
    // is drawn and 403 is not.
    if (*x + w >= (drawRect.right - drawRect.left) + 3) return false;
    if (indent) *x += 5;
    if (leftAlign)
        *x += row == -1 ? 2 : 0;
    else
        *x += w - 5;  // with the indent: the original right edge
    return true;
}

namespace {
// Indexed by markKind - 1. The draw calls pass a length of 2, the bytes a circled digit takes in
// GBK, so a mark of another byte length needs that count changed too.
const char* const kStockMarks[6] = {"①", "②", "③", "④", "⑤", "⑥"};
}

void CGridUnit::DrawCellText(HDC dc, int row, int layoutPosition, int placement, const char* text, COLORREF colour,
                             int indent, int leftAlign, int markKind)
{
    int x = 0, y = 0;
    if (!text || !CellTextOrigin(row, layoutPosition, placement, indent, leftAlign, &x, &y)) return;
    const int length = static_cast<int>(std::strlen(text));
    SetTextColor(dc, colour);
    if (leftAlign) {
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        g_DrawTools.PlainTextOut(dc, x, y, text, length);
    } else {
        SetTextAlign(dc, TA_RIGHT | TA_TOP);
        g_DrawTools.PlainTextOut(dc, x, y, text, length);
        // Alignment is state of the DC, so it goes back to left for whatever is drawn next.
        SetTextAlign(dc, TA_LEFT | TA_TOP);
    }
    if (markKind >= 1 && markKind <= 6 && leftAlign) {
        // Measured before the font changes, because the mark must start where the text in the grid
        // font ends.
        SIZE size = {};
        GetTextExtentPoint32A(dc, text, length, &size);
        HGDIOBJ old = SelectObject(dc, g_DrawTools.GetFont(1)->GetSafeHandle());
        SetTextColor(dc, GetMarkColor(markKind));
        // Takes back the 2 pixels CellTextOrigin added in the caption row. For an unindented
        // column at 100 and text 48 wide, the mark lands at 148 in caption and rows alike.
        g_DrawTools.PlainTextOut(dc, x - (row == -1 ? 2 : 0) + size.cx, y - 2, kStockMarks[markKind - 1], 2);
        SelectObject(dc, old);
    }
}

// Must keep the same positions as the DC version above. Alignment travels with each text here, so
// there is nothing to restore afterwards.
void CGridUnit::DrawCellText(GridCanvas& canvas, int row, int layoutPosition, int placement, const char* text,
                             COLORREF colour, int indent, int leftAlign, int markKind)
{
    int x = 0, y = 0;
    if (!text || !CellTextOrigin(row, layoutPosition, placement, indent, leftAlign, &x, &y)) return;
    const int length = static_cast<int>(std::strlen(text));
    canvas.Text(x, y, leftAlign ? TA_LEFT | TA_TOP : TA_RIGHT | TA_TOP, colour, 0, text, length);
    if (markKind >= 1 && markKind <= 6 && leftAlign) {
        SIZE size = {};
        GetTextExtentPoint32A(canvas.Dc(), text, length, &size);
        canvas.Text(x - (row == -1 ? 2 : 0) + size.cx, y - 2, TA_LEFT | TA_TOP, GetMarkColor(markKind), 1,
                    kStockMarks[markKind - 1], 2);
    }
}

void CGridUnit::DrawCellFormat(HDC dc, int row, int layoutPosition, int placement, COLORREF colour, const char* format,
                               ...)
{
    // Holds 80 characters and the terminator; vsnprintf cuts longer output.
    char buffer[81];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Padding is trimmed because the text is right-aligned: a trailing blank would push the digits
    // left. "  12.5 " becomes "12.5", and an all-blank result becomes an empty string.
    char* start = buffer;
    while (*start == ' ') ++start;
    size_t end = std::strlen(start);
    while (end > 0 && start[end - 1] == ' ') start[--end] = 0;
    DrawCellText(dc, row, layoutPosition, placement, start, colour, 0, 0, 0);
}

void CGridUnit::DrawCellNumber(HDC dc, int row, int layoutPosition, int placement, float value, int decimals,
                               COLORREF colour, int percent)
{
    char text[32];
    FormatNumberText(value, decimals, text, sizeof text);
    // The bound keeps room for the terminator, so a full buffer loses the percent sign instead of
    // overflowing.
    if (percent == 1) std::strncat(text, "%", sizeof text - std::strlen(text) - 1);
    DrawCellText(dc, row, layoutPosition, placement, text, colour, 0, 0, 0);
}

COLORREF CGridUnit::CompareColor(float value, float reference) const
{
    return Scheme(CompareColourSlot(value, reference));
}

void CGridUnit::DrawCellNumberCompared(HDC dc, int row, int layoutPosition, int placement, float value, float reference,
                                       int decimals, int percent)
{
    DrawCellNumber(dc, row, layoutPosition, placement, value, decimals, CompareColor(value, reference), percent);
}

// Draws by XOR, so a second call with the same row, geometry and colours removes the mark. Change
// currentRow or firstRow between the two calls only as MoveMark does, or a stale band stays on
// screen.
void CGridUnit::DrawHighlight(HDC dc)
{
    if (rowCount <= 0 || !dc) return;
    const int areaWidth = drawRect.right - drawRect.left;
    int w = areaWidth;
    // When the final column is showing, the mark ends at its right edge instead of crossing the
    // empty space beyond. lastColumn leaves out the frozen columns, so they are added to get the
    // layout position.
    if (columnCount == lastColumn + 1) {
        int width = 0;
        const int x = GetColumnPos(lastColumn + frozenColumns, &width);
        w = std::min(x + width, areaWidth);
    }
    // The bottom pixel line of the current row: with rowHeight 20, headerHeight 22, firstRow 3 and
    // currentRow 5, y = 60 + 22 - 1 = 81.
    const int y = rowHeight * (currentRow - firstRow + 1) + headerHeight - 1;
    if (currentRow < firstRow || y >= drawRect.bottom - drawRect.top) return;
    const int left = drawRect.left;
    const int top = drawRect.top;
    if (TheGridOptions.longHighLine) {
        // XOR of the two colours turns a pixel of Scheme(0) into the select-line colour, and turns
        // it back on the next call.
        HPEN pen = CreatePen(PS_SOLID, 1, Scheme(0) ^ Scheme(CS_SELECT_LINE));
        HGDIOBJ old = SelectObject(dc, pen);
        const int oldRop = SetROP2(dc, R2_XORPEN);
        MoveToEx(dc, left + numberWidth + 1, top + y, nullptr);
        LineTo(dc, left + w - 1, top + y);
        SetROP2(dc, oldRop);
        SelectObject(dc, old);
        DeleteObject(pen);
        return;
    }
    const int bandWidth = std::max(w - 2, 0);
    const int bandHeight = std::max(rowHeight - 2, 0);
    if (bandWidth == 0 || bandHeight == 0) return;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, bandWidth, bandHeight);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(Scheme(CS_HIGHLIGHT) ^ Scheme(CS_GRID_BACK));
    RECT r = {0, 0, bandWidth, bandHeight};
    FillRect(memory, &r, brush);
    DeleteObject(brush);
    // For y = 81 and rowHeight 20 the band covers 63 to 80, leaving the row's first and last pixel
    // lines untouched.
    BitBlt(dc, left + 1, top + y - rowHeight + 2, bandWidth, bandHeight, memory, 0, 0, SRCINVERT);
    // The bitmap must be out of the memory DC before it can be deleted.
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}
