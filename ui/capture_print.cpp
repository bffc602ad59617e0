/*
 * Prints a view as a picture of its client area. PrepareCapturePrinting runs first and may stop
 * the job; Capture then copies the pixels into a memory device context, and PrintTo stretches that
 * copy over a page. The copy lasts until the next Capture, Release or the destructor, so several
 * pages can use it.
 */
#include "ui/capture_print.h"

#include <algorithm>

#include "core/message_box.h"
#include "framework/gdi.h"
#include "framework/print.h"
#include "framework/view.h"
#include "ui/draw_tools.h"

namespace {

// The scheme colour the views paint their background with.
constexpr int kSchemeBackground = 0;

}  // namespace

bool BackgroundTooDark(COLORREF background)
{
    // RGB(99, 99, 99) is too dark; RGB(0, 0, 100) is not, as one channel at 100 is enough.
    return GetRValue(background) < 100 && GetGValue(background) < 100 && GetBValue(background) < 100;
}

BOOL PrepareCapturePrinting(CView& view, CPrintInfo* info)
{
    if (BackgroundTooDark(g_DrawTools.SchemeColor(kSchemeBackground)) &&
        ShowMessageBox(view.m_hWnd, "背景太暗,建议将系统背景色调节白底再打印,要强制打印吗?",
                       MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return FALSE;
    // Set before the print dialog runs, so that it starts from landscape.
    FwGetPrintDefaults().landscape = TRUE;
    return view.DoPreparePrinting(info);
}

CCaptureCopy::~CCaptureCopy() { Release(); }

void CCaptureCopy::Release()
{
    if (m_dc) {
        // GDI does not delete a bitmap that is still selected, so the old one goes back first.
        if (m_oldBitmap) ::SelectObject(m_dc, m_oldBitmap);
        ::DeleteDC(m_dc);
    }
    if (m_bitmap) ::DeleteObject(m_bitmap);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_oldBitmap = nullptr;
    m_area = RECT{0, 0, 0, 0};
}

void CCaptureCopy::Capture(HWND view, HPEN framePen)
{
    Release();
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(view, &client);
    // An empty client area still gives a bitmap of one pixel.
    const int width = std::max<int>(client.right, 1), height = std::max<int>(client.bottom, 1);
    HDC screen = ::GetDC(view);
    m_dc = ::CreateCompatibleDC(screen);
    // The copy's logical units are the screen's: the mapping is the identity unless the two devices differ.
    ::SetMapMode(m_dc, MM_ANISOTROPIC);
    ::SetWindowExtEx(m_dc, ::GetDeviceCaps(screen, HORZRES), ::GetDeviceCaps(screen, VERTRES), nullptr);
    ::SetViewportExtEx(m_dc, ::GetDeviceCaps(m_dc, HORZRES), ::GetDeviceCaps(m_dc, VERTRES), nullptr);
    // Made from the screen's context: a new memory context holds a monochrome bitmap, and one
    // compatible with it would lose the colours.
    m_bitmap = ::CreateCompatibleBitmap(screen, width, height);
    m_oldBitmap = ::SelectObject(m_dc, m_bitmap);
    ::BitBlt(m_dc, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ::ReleaseDC(view, screen);
    // PrintTo passes this as the source of StretchBlt, which expects logical units of m_dc.
    m_area = RECT{0, 0, width, height};
    ::DPtoLP(m_dc, reinterpret_cast<POINT*>(&m_area), 2);
    HGDIOBJ oldPen = ::SelectObject(m_dc, framePen ? static_cast<HGDIOBJ>(framePen) : ::GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = ::SelectObject(m_dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(m_dc, 1, 1, width - 1, height - 1);
    ::SelectObject(m_dc, oldBrush);
    ::SelectObject(m_dc, oldPen);
}

void CCaptureCopy::PrintTo(CDC* dc, CPrintInfo* info) const
{
    if (!dc || !dc->m_hDC || !m_dc) return;
    int pageWidth = info ? info->m_sizePage.cx : 0, pageHeight = info ? info->m_sizePage.cy : 0;
    if (pageWidth <= 0 || pageHeight <= 0) {
        pageWidth = ::GetDeviceCaps(dc->m_hDC, HORZRES);
        pageHeight = ::GetDeviceCaps(dc->m_hDC, VERTRES);
    }
    pageWidth = std::max(pageWidth, 1);
    pageHeight = std::max(pageHeight, 1);
    HDC screen = ::GetDC(nullptr);
    const int screenHeight = std::max(::GetDeviceCaps(screen, VERTRES), 1);
    ::ReleaseDC(nullptr, screen);
    // A screen 1080 high and a page of 7000 by 4950 give 1080 * 7000 / 4950 = 1527 logical units.
    // The 64-bit product cannot overflow.
    const int logicalWidth =
        std::max(static_cast<int>(static_cast<long long>(screenHeight) * pageWidth / pageHeight), 1);
    ::SetMapMode(dc->m_hDC, MM_ANISOTROPIC);
    ::SetWindowExtEx(dc->m_hDC, logicalWidth, screenHeight, nullptr);
    ::SetViewportExtEx(dc->m_hDC, pageWidth, pageHeight, nullptr);
    ::StretchBlt(dc->m_hDC, 0, 0, logicalWidth, screenHeight, m_dc, m_area.left, m_area.top,
                 std::max<int>(m_area.right - m_area.left, 1), std::max<int>(m_area.bottom - m_area.top, 1), SRCCOPY);
}
