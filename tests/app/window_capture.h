// Helpers of the window tests: the program's folder and CaptureWindow (tests/harness/screen_files.h),
// the pixels of a window's client area on the screen, and 32-bit pictures saved beside the others.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/harness/pump_until.h"
#include "tests/harness/screen_files.h"

// Saves 32-bit pixels, top row first, as screens\<name>.bmp.
inline bool SavePixels(const std::vector<uint32_t>& pixels, int width, int height, const std::string& name)
{
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = -height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size() * 4);
    FILE* f = std::fopen((ScreensFolder() + name + ".bmp").c_str(), "wb");
    if (!f) return false;
    std::fwrite(&file, sizeof file, 1, f);
    std::fwrite(&info, sizeof info, 1, f);
    std::fwrite(pixels.data(), 4, pixels.size(), f);
    return std::fclose(f) == 0;
}

// Dispatches the thread's messages for the given time.
inline void PumpFor(DWORD milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

// The screen's pixels of the window's client area, row by row from the top.
struct ScreenPicture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// The screen's pixels of a rectangle given in screen coordinates.
inline ScreenPicture TakeScreenRect(const RECT& area)
{
    ScreenPicture p;
    const POINT origin = {area.left, area.top};
    p.width = area.right - area.left;
    p.height = area.bottom - area.top;
    if (p.width <= 0 || p.height <= 0) return p;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, p.width, p.height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, p.width, p.height, screen, origin.x, origin.y, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = p.width;
    info.biHeight = -p.height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    std::vector<uint32_t> raw(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(p.height), raw.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    p.pixels.resize(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        p.pixels[i] = RGB((raw[i] >> 16) & 0xFF, (raw[i] >> 8) & 0xFF, raw[i] & 0xFF);
    return p;
}

inline ScreenPicture TakeScreenPicture(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    return TakeScreenRect(RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom});
}
