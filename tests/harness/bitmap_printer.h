// A print provider for tests: landscape pages of 1100 x 850 device pixels (portrait 850 x 1100), each a
// 32-bit bitmap filled white at StartPage and kept, so a test reads what was printed.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/print.h"

class BitmapPrinter : public FwPrintProvider {
public:
    ~BitmapPrinter() override
    {
        for (HBITMAP b : pages) ::DeleteObject(b);
    }
    HDC CreatePrinterDC(CPrintInfo* info, HWND, BOOL) override
    {
        ++asked;
        landscape = info->m_bLandscape != FALSE;
        return ::CreateCompatibleDC(nullptr);
    }
    void DeletePrinterDC(HDC dc) override { ::DeleteDC(dc); }
    CSize GetPageSize(HDC) override { return landscape ? CSize(1100, 850) : CSize(850, 1100); }
    int StartDoc(HDC, const char*) override { return 1; }
    int StartPage(HDC dc) override
    {
        const CSize size = GetPageSize(dc);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = size.cx;
        bi.bmiHeader.biHeight = -size.cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP page = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = ::SelectObject(dc, page);
        RECT all = {0, 0, size.cx, size.cy};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        pages.push_back(page);
        return 1;
    }
    int EndPage(HDC dc) override
    {
        ::SelectObject(dc, old);
        return 1;
    }
    int EndDoc(HDC) override { return 1; }
    int AbortDoc(HDC) override { return 1; }
    BOOL PrintSetup(HWND) override { return FALSE; }

    std::vector<HBITMAP> pages;
    int asked = 0;
    bool landscape = false;
    HGDIOBJ old = nullptr;
};

inline COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return c;
}

