// The benchmarks' paint target: a plain visible pop-up window of the given size at the screen's corner.
#pragma once

#include <windows.h>

#include <cstdio>

inline LRESULT CALLBACK BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// null (and a line on stderr) when no window can be made, as without a display.
inline HWND MakeBenchWindow(const char* className, const char* title, int width, int height)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BenchWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, className, title, WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    if (!window) std::fprintf(stderr, "no window (is there a display?)\n");
    return window;
}
