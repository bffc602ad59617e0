// The report tests' host: a plain top-level window "报表分析" that paints the one report grid shown in it.
#pragma once

#include <windows.h>

#include "tables/report_grid.h"
#include "tests/harness/pump_until.h"

namespace report_test {

// The grid the host paints (none: the window stays blank).
inline CReportGridUnit* Shown = nullptr;

inline LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (Shown) Shown->Draw(dc);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A visible host of 1000 x 560 at the screen's corner, of a window class registered under `className`.
inline HWND MakeHostWindow(const char* className)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    return CreateWindowA(className, "报表分析", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 560, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

// Paints the host and runs what is queued.
inline void PumpHost(HWND host)
{
    UpdateWindow(host);
    DispatchPending();
}

}  // namespace report_test
