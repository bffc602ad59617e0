// A 32-bit top-down DIB section selected into a memory device context, for pixel tests of painters.
#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/gdi.h"

// Gives painters a device context that draws into plain memory, so tests can compare exact pixels.
// The constructor selects a new bitmap into dc and fills it; after painting through dc, the
// counting methods read each pixel through At. Rectangles leave out their right and lower bounds
// and are not clipped, so callers must stay within the width and height given at the start. The
// bitmap stays selected for the life of the canvas.
class DibCanvas {
public:
    DibCanvas(int width, int height, COLORREF background = RGB(0, 0, 0)) : m_width(width), m_height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // The negative height puts the top row first in memory, which lets At find a pixel at y *
        // width + x.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        // At four bytes a pixel the rows need no padding, so a row is exactly m_width values long.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<uint32_t*>(bits);
        dc.CreateCompatibleDC(nullptr);
        m_old = dc.SelectObject(m_bitmap);
        Fill(background);
    }
    ~DibCanvas()
    {
        // GDI does not delete a bitmap that is still selected, so the old one goes back first.
        dc.SelectObject(m_old);
        ::DeleteObject(m_bitmap);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    void Fill(COLORREF colour)
    {
        RECT r = {0, 0, m_width, m_height};
        dc.FillSolidRect(&r, colour);
    }
    // GDI may hold drawing back in a batch, so it is flushed before the memory is read directly.
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        const uint32_t p = m_bits[y * m_width + x];
        // The memory has red in the high byte and COLORREF has it in the low one: stored
        // 0x00FF0000 comes back as 0x000000FF, pure red.
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Number of pixels of exactly this colour inside [x0, x1) x [y0, y1).
    int Count(COLORREF colour, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(x, y) == colour) ++n;
        return n;
    }
    int Count(COLORREF colour) const { return Count(colour, 0, 0, m_width, m_height); }
    // Pixels within `tolerance` of the colour on every channel (for text drawn with smoothing).
    int CountNear(COLORREF colour, int tolerance, int x0, int y0, int x1, int y1) const
    {
        // Compares both ways, so the bound itself still counts: with a tolerance of 60, a channel
        // of 255 accepts 195 and above.
        auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const COLORREF c = At(x, y);
                if (close(GetRValue(c), GetRValue(colour)) && close(GetGValue(c), GetGValue(colour)) &&
                    close(GetBValue(c), GetBValue(colour)))
                    ++n;
            }
        return n;
    }
    int CountNear(COLORREF colour, int tolerance) const
    {
        return CountNear(colour, tolerance, 0, 0, m_width, m_height);
    }
    // Pixels differing from `background` inside the rectangle.
    int Ink(COLORREF background, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(x, y) != background) ++n;
        return n;
    }
    // The canvas still owns the bitmap; callers must not delete it.
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    CDC dc;

private:
    int m_width, m_height;
    HBITMAP m_bitmap = nullptr;
    // Points into the bitmap's own memory and ends with it.
    uint32_t* m_bits = nullptr;
    HGDIOBJ m_old = nullptr;
};
