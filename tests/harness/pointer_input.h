// Real pointer input for the window tests: clicks and drags given as the display's input (SendInput), as a
// user's mouse gives them, once the point on the screen is the window's that is to take them (a window still
// being laid out, or a box or menu over it, would take them instead). Each press, move and release carries
// its point itself, so it lands there whatever moved the pointer between them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "tests/harness/pump_until.h"

namespace pointer {

enum class Button { Left, Right };

// Whether the window on the screen at the point is the target or one of its children; waits until it is,
// false when it was not by the deadline.
inline bool PointIsOf(HWND target, POINT screen, DWORD deadlineMs = 20000)
{
    return PumpUntil(
        [&] {
            HWND under = WindowFromPoint(screen);
            return under == target || IsChild(target, under);
        },
        deadlineMs);
}

// A mouse input at the screen point with the flags (a move to the point, and the buttons' presses or releases).
inline INPUT MouseInput(POINT screen, DWORD flags)
{
    const double width = GetSystemMetrics(SM_CXSCREEN) - 1, height = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>(screen.x * 65535.0 / width + 0.5);
    in.mi.dy = static_cast<LONG>(screen.y * 65535.0 / height + 0.5);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
}

inline DWORD DownFlag(Button button) { return button == Button::Left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN; }
inline DWORD UpFlag(Button button) { return button == Button::Left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP; }

// A real click at the screen point once it is the target's: the pointer moved there, the button pressed and
// released there. False when the point was not the target's by the deadline (the click is given all the same).
inline bool Click(HWND target, POINT screen, Button button = Button::Left)
{
    const bool there = PointIsOf(target, screen);
    INPUT inputs[3] = {MouseInput(screen, 0), MouseInput(screen, DownFlag(button)), MouseInput(screen, UpFlag(button))};
    SendInput(3, inputs, sizeof(INPUT));
    return there;
}

// A real drag once the first point is the target's: the pointer moved to the first point, the button pressed
// there, the pointer moved on in `steps` even steps to the second point with the button held, and the button
// released there. False as Click's.
inline bool Drag(HWND target, POINT from, POINT to, Button button, int steps = 4)
{
    const bool there = PointIsOf(target, from);
    std::vector<INPUT> inputs;
    for (int i = 0; i < steps + 3; ++i) {
        const int step = std::min(std::max(i - 1, 0), steps);
        const POINT at = {from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps};
        const DWORD flags = i == 1 ? DownFlag(button) : i == steps + 2 ? UpFlag(button) : 0;
        inputs.push_back(MouseInput(at, flags));
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    return there;
}

// A toolbar button's rectangle in its toolbar, read across the process boundary (TB_GETRECT writes into the
// toolbar's own process).
inline RECT ButtonRect(HANDLE process, HWND toolbar, UINT id)
{
    RECT rect = {};
    void* remote = VirtualAllocEx(process, nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return rect;
    DWORD_PTR found = 0;
    if (SendMessageTimeoutA(toolbar, TB_GETRECT, id, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 5000, &found) &&
        found)
        ReadProcessMemory(process, remote, &rect, sizeof rect, nullptr);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return rect;
}

// The screen point at the middle of a toolbar button, for a click on it.
inline POINT ButtonCentre(HANDLE process, HWND toolbar, UINT id)
{
    const RECT r = ButtonRect(process, toolbar, id);
    POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(toolbar, &centre);
    return centre;
}

}  // namespace pointer
