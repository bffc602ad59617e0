// Drawing helpers of the chart tools: a segment clipped to a rectangle, and a framed text box.
#pragma once

#include <windows.h>

#include "core/market_helpers.h"
#include "ui/draw_tools.h"

constexpr int kXorDrawMode = 7;

// Clips the segment to the rectangle and draws it in the colour and width; mode 7 draws with R2_XORPEN
// and the colour XOR the scheme's background colour, so drawing it twice erases it. False when nothing
// of it lies inside.
bool DrawClippedLine(CDrawTools& tools, CDC* dc, PointF a, PointF b, const RECT& clip, COLORREF color, int width,
                     int mode);
// Fills the rectangle with brush 5, frames it and prints the formatted text at its top-left in the
// scheme's chart-text colour.
void DrawTextBox(CDrawTools& tools, CDC* dc, const RECT& rect, const char* format, ...)
    __attribute__((format(gnu_printf, 4, 5)));
