/*
 * Draws chart segments cut to a rectangle, optionally erasable by a second drawing, and framed
 * boxes with formatted text.
 */
#include "ui/chart_draw.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

bool DrawClippedLine(CDrawTools& tools, CDC* dc, PointF a, PointF b, const RECT& clip, COLORREF color, int width,
                     int mode)
{
    if (!ClipSegment(a, b, clip.left, clip.top, clip.right, clip.bottom)) return false;
    int oldRop = 0;
    if (mode == kXorDrawMode) {
        oldRop = ::SetROP2(dc->m_hDC, R2_XORPEN);
        // On background 0x0000FF a colour of 0x00FF00 becomes pen 0x00FFFF: the first drawing
        // shows 0x00FF00, the second brings 0x0000FF back.
        color ^= tools.SchemeColor(0);
    }
    tools.DrawLineEx(dc, static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                     static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y)), color, PS_SOLID, width);
    if (mode == kXorDrawMode) ::SetROP2(dc->m_hDC, oldRop);
    return true;
}

void DrawTextBox(CDrawTools& tools, CDC* dc, const RECT& rect, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 511 characters and the closing zero.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    tools.FillBarRect(dc, rect, 5);
    tools.DrawFrameRectEx(dc, rect, tools.SchemeColor(1), PS_SOLID, 1);
    const int oldMode = ::SetBkMode(dc->m_hDC, TRANSPARENT);
    // Passed through "%s" so that a percent sign in the finished text is not formatted again.
    tools.TextOutFmt(dc, rect.left + 2, rect.top + 2, tools.SchemeColor(9), "%s", text);
    ::SetBkMode(dc->m_hDC, oldMode);
}
