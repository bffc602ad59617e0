/*
 * Drains the calling thread's message queue without waiting, and draws an outline that moves from
 * one rectangle to another. The two are independent: the animation handles no messages and blocks
 * its caller for at least about 60 ms.
 */
#include "ui/message_pump.h"

#include <windows.h>

#include "core/logic/app_state.h"

bool AnimateZoomEnabled = true;
ZoomDrawStyle g_ZoomDrawStyle;

// Returns 1 once the queue is empty, and 0 when the caller should stop because of a quit request
// or because the main frame is gone.
int PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit request belongs to the main loop: put it back for it and stop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return 0;
        }
        // Checked for each message, since dispatching the previous one may have closed the frame.
        if (!LiveState().mainFrameAlive) return 0;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 1;
}

namespace {

void DrawFrame(HDC dc, const RECT& r)
{
    MoveToEx(dc, r.left, r.top, nullptr);
    LineTo(dc, r.right, r.top);
    LineTo(dc, r.right, r.bottom);
    LineTo(dc, r.left, r.bottom);
    LineTo(dc, r.left, r.top);
}

}  // namespace

void AnimateRectZoom(HWND window, const RECT& from, const RECT& to)
{
    if (!AnimateZoomEnabled) return;
    HDC dc = GetDC(window);
    if (!dc) return;
    HPEN pen = g_ZoomDrawStyle.framePen;
    if (!pen) pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    int oldRop = SetROP2(dc, R2_NOTXORPEN);
    RECT frame = from;
    bool drawn = false;
    for (int step = 1; step <= 6; ++step) {
        if (drawn) DrawFrame(dc, frame);  // XOR again: erases the previous frame
        // Multiplying before dividing makes step 6 land exactly on the target: from 10 to 31, step
        // 3 gives 20 and step 6 gives 31.
        frame.left = from.left + (to.left - from.left) * step / 6;
        frame.top = from.top + (to.top - from.top) * step / 6;
        frame.right = from.right + (to.right - from.right) * step / 6;
        frame.bottom = from.bottom + (to.bottom - from.bottom) * step / 6;
        DrawFrame(dc, frame);
        drawn = true;
        Sleep(10);
    }
    if (drawn) DrawFrame(dc, frame);
    SetROP2(dc, oldRop);
    COLORREF background = g_ZoomDrawStyle.background;
    COLORREF grid = g_ZoomDrawStyle.gridLine;
    HPEN solid = CreatePen(PS_SOLID, 1, background ^ grid);
    SelectObject(dc, solid);
    DrawFrame(dc, to);
    // The pen must be deselected before it can be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(solid);
    ReleaseDC(window, dc);
}
