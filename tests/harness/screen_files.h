// Where the window tests leave their pictures, and a picture of what a window shows on the screen:
// "<test program's folder>\screens\<name>.bmp" (build-test/bin/screens/), looked at after the test.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

// The folder of the test program (where the client and its data files are built), ending with "\".
inline std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

inline std::string ScreensFolder()
{
    std::string folder = ProgramFolder() + "screens\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Writes what the window shows on the screen (the whole screen for the desktop window) to a 24-bit BMP
// file, screens\<name>.bmp.
inline bool CaptureWindow(HWND window, const std::string& name)
{
    RECT r;
    if (!GetWindowRect(window, &r)) return false;
    // A maximised window reaches past the screen's edges by its borders: only the screen is copied.
    RECT screenRect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!IntersectRect(&r, &r, &screenRect)) return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    const int row = (w * 3 + 3) & ~3;
    std::vector<char> pixels(static_cast<size_t>(row) * static_cast<size_t>(h));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* f = std::fopen((ScreensFolder() + name + ".bmp").c_str(), "wb");
    if (!f) return false;
    std::fwrite(&file, sizeof file, 1, f);
    std::fwrite(&info, sizeof info, 1, f);
    std::fwrite(pixels.data(), 1, pixels.size(), f);
    std::fclose(f);
    return true;
}
