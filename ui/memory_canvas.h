// MemoryCanvas: a memory device context with a compatible bitmap of a given size, for painters that build a
// whole picture off screen and copy it to the window in one transfer. The previous bitmap of the context is
// selected back and both objects are freed when the canvas goes.
#pragma once

#include <windows.h>

#include "framework/gdi.h"

class MemoryCanvas {
public:
    MemoryCanvas(CDC* target, int width, int height) : m_width(width), m_height(height)
    {
        dc.CreateCompatibleDC(target);
        m_bitmap.CreateCompatibleBitmap(target, width > 0 ? width : 1, height > 0 ? height : 1);
        m_old = dc.SelectObject(m_bitmap.m_hObject);
    }
    ~MemoryCanvas()
    {
        dc.SelectObject(m_old);
        m_bitmap.DeleteObject();
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    // Copies the picture to (x, y) of the target.
    void CopyTo(CDC* target, int x = 0, int y = 0) { target->BitBlt(x, y, m_width, m_height, &dc, 0, 0, SRCCOPY); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    CDC dc;

private:
    int m_width;
    int m_height;
    CBitmap m_bitmap;
    HGDIOBJ m_old = nullptr;
};
