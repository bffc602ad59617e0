// Printing a copy of what a view shows: when printing begins the view's client area is copied, framed, and
// every page stretches that copy over the paper. The report view and the unit host views print this way; the
// view keeps one CCaptureCopy and calls it from its printing operations.
#pragma once

#include <windows.h>

class CDC;
class CPrintInfo;
class CView;

// A background too dark to print without asking: each of red, green and blue below 100.
bool BackgroundTooDark(COLORREF background);

// The view's OnPreparePrinting: on a too dark scheme background asks "背景太暗,建议将系统背景色调节白底再打印,
// 要强制打印吗?" (OK or Cancel; Cancel stops printing), switches the printer defaults to landscape, then runs
// the framework's print dialog (DoPreparePrinting).
BOOL PrepareCapturePrinting(CView& view, CPrintInfo* info);

class CCaptureCopy {
public:
    CCaptureCopy() = default;
    ~CCaptureCopy();
    CCaptureCopy(const CCaptureCopy&) = delete;
    CCaptureCopy& operator=(const CCaptureCopy&) = delete;

    // Copies the client area of `view` as it is on the screen now (a previous copy goes), and draws a frame
    // one pixel inside the copy's edges with `framePen` (the caller keeps the pen).
    void Capture(HWND view, HPEN framePen);
    // Stretches the copy over the page of `dc`: the logical page is the screen's height high and as wide as
    // the paper's shape makes it, mapped onto the page's device pixels (info->m_sizePage; the device's own
    // size when the job has none). Nothing without a copy.
    void PrintTo(CDC* dc, CPrintInfo* info) const;
    // Deletes the copy.
    void Release();

    // The copy (null before Capture and after Release) and the part of it that prints, in its logical units.
    HBITMAP Bitmap() const { return m_bitmap; }
    const RECT& Area() const { return m_area; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    RECT m_area = {0, 0, 0, 0};
};
