// A print provider for tests: it prints into bitmaps, one 32-bit bitmap a page filled white at StartPage
// (landscape pages 1100 x 850, portrait 850 x 1100), and records what the print loop asked of it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/print.h"

class BitmapPrinter : public FwPrintProvider {
public:
    ~BitmapPrinter() override { Clear(); }
    void Clear()
    {
        for (HBITMAP b : pages) ::DeleteObject(b);
        pages.clear();
        pageBits.clear();
        docs.clear();
    }
    HDC CreatePrinterDC(CPrintInfo* info, HWND, BOOL ask) override
    {
        asked.push_back(ask != FALSE);
        if (cancel) return nullptr;
        landscape = info->m_bLandscape != FALSE;
        return ::CreateCompatibleDC(nullptr);
    }
    void DeletePrinterDC(HDC dc) override
    {
        ++deleted;
        ::DeleteDC(dc);
    }
    CSize GetPageSize(HDC) override { return landscape ? CSize(1100, 850) : CSize(850, 1100); }
    int StartDoc(HDC, const char* name) override
    {
        docs.push_back(name ? name : "");
        return 1;
    }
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
        pageBits.push_back(static_cast<const uint32_t*>(bits));
        return 1;
    }
    int EndPage(HDC dc) override
    {
        ::SelectObject(dc, old);
        return 1;
    }
    int EndDoc(HDC) override
    {
        ++ended;
        return 1;
    }
    int AbortDoc(HDC) override { return 1; }
    // Print setup: the user picks portrait.
    BOOL PrintSetup(HWND) override
    {
        ++setups;
        FwGetPrintDefaults().landscape = FALSE;
        return TRUE;
    }

    std::vector<HBITMAP> pages;
    std::vector<const uint32_t*> pageBits;  // each page's pixels, top row first
    std::vector<std::string> docs;          // the document names of the jobs
    std::vector<bool> asked;                // a printer asked for, each with or without the print dialog
    bool cancel = false;                    // the print dialog is cancelled
    bool landscape = true;
    int ended = 0, deleted = 0, setups = 0;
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
