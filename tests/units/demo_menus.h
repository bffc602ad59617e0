// What the demonstration programs share for their pictures: a repaint of every window of the thread, and the
// open pop-up menu written as it paints itself (a screen grab of a menu on a bare virtual display stays black).
#pragma once

#include <windows.h>

#include "core/bitmap_file.h"

// A bare virtual display does not always get a popup's pixels from Wine until the popup paints again: the
// windows of the thread repaint themselves once more after a while (a timer callback).
inline BOOL CALLBACK DemoRedrawWindowOf(HWND h, LPARAM)
{
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return TRUE;
}
inline void CALLBACK RedrawAll(HWND, UINT, UINT_PTR, DWORD)
{
    ::EnumThreadWindows(::GetCurrentThreadId(), &DemoRedrawWindowOf, 0);
}

// Where SaveMenuBitmap writes the menu ("--menu-bmp FILE").
inline const char* g_menuBitmap = nullptr;

// A timer callback: once a pop-up menu is open, writes it to g_menuBitmap and stops its timer.
inline void CALLBACK SaveMenuBitmap(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND menu = ::FindWindowA("#32768", nullptr);
    if (menu == nullptr || g_menuBitmap == nullptr) return;
    ::KillTimer(nullptr, id);
    RECT r;
    ::GetWindowRect(menu, &r);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::PrintWindow(menu, memory, 0);
    ::SelectObject(memory, old);
    SaveBitmapFile(bitmap, g_menuBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}
