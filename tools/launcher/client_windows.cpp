/*
 * Finds the visible windows of a given process, reads their texts and copies their image from the
 * screen. Both lookups hand a small search record to EnumWindows, whose callback stores the first
 * match and stops; no match leaves a null handle. Painted and Grab belong together: Grab copies
 * what the screen shows at that moment, so a window still waiting to repaint gives an outdated
 * picture.
 */
#include "tools/launcher/client_windows.h"

#include <algorithm>

namespace launcher {

namespace {

struct Search {
    DWORD pid;
    const char* className;
    HWND except;
    HWND found;
};

BOOL CALLBACK VisitTopLevel(HWND window, LPARAM param)
{
    auto* s = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (pid == s->pid && window != s->except && IsWindowVisible(window) && lstrcmpA(cls, s->className) == 0) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

struct Saying {
    DWORD pid;
    const std::string* text;
    HWND found;
};

BOOL CALLBACK VisitSaying(HWND window, LPARAM param)
{
    auto* s = reinterpret_cast<Saying*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[16] = "";
    GetClassNameA(window, cls, sizeof cls);
    // #32770 is the class Windows gives its standard dialogs. The whole joined message has to be
    // equal, not just a part of it.
    if (pid == s->pid && IsWindowVisible(window) && lstrcmpA(cls, "#32770") == 0 && DialogMessage(window) == *s->text) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK VisitChild(HWND child, LPARAM param)
{
    auto* pending = reinterpret_cast<bool*>(param);
    if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
        *pending = true;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::string WindowText(HWND window)
{
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Joins the non-empty Static children in sibling order with single spaces: "Cannot open" and
// "file" become "Cannot open file".
std::string DialogMessage(HWND dialog)
{
    std::string all;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[32] = "";
        GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") == 0 && !WindowText(child).empty())
            all += (all.empty() ? "" : " ") + WindowText(child);
    }
    return all;
}

HWND VisibleTopLevel(DWORD pid, const char* className, HWND except)
{
    Search s = {pid, className, except, nullptr};
    EnumWindows(VisitTopLevel, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND VisibleDialogSaying(DWORD pid, const std::string& text)
{
    Saying s = {pid, &text, nullptr};
    EnumWindows(VisitSaying, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Children have update regions of their own, so one visible child waiting to paint is enough for
// false.
bool Painted(HWND window)
{
    if (!IsWindowVisible(window) || GetUpdateRect(window, nullptr, FALSE)) return false;
    bool pending = false;
    EnumChildWindows(window, VisitChild, reinterpret_cast<LPARAM>(&pending));
    return !pending;
}

Picture Grab(HWND window)
{
    Picture p;
    RECT r;
    if (!GetWindowRect(window, &r)) return p;
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Clips to the primary screen: a window from x = -10 to 200 gives a width of 200. One entirely
    // outside gives the default picture.
    if (!IntersectRect(&r, &r, &screen)) return p;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    HDC dc = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.width;
    // A negative height stores the rows from the top down, so the pixels start at the upper left
    // corner.
    info.bmiHeader.biHeight = -p.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, p.width, p.height, dc, r.left, r.top, SRCCOPY);
        SelectObject(memory, old);
        // GDI may still hold the copy in its batch. It has to be done before the bits are read
        // directly.
        GdiFlush();
        const uint8_t* px = static_cast<const uint8_t*>(bits);
        p.bgr.resize(static_cast<size_t>(p.width) * p.height * 3);
        // Drops the fourth byte of each pixel: pixel 2 moves from bytes 8 to 10 to bytes 6 to 8.
        for (size_t i = 0; i < static_cast<size_t>(p.width) * p.height; ++i)
            std::copy(px + 4 * i, px + 4 * i + 3, p.bgr.begin() + static_cast<std::ptrdiff_t>(3 * i));
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, dc);
    return p;
}

}  // namespace launcher
