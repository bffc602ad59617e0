// Looking at the client's windows from another process: its top-level windows by class, their texts,
// whether a frame has painted everything it shows, and a picture of what the screen shows of a window.
// The launcher's smoke drive, the benchmarks and the whole-client tests share them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

std::string WindowText(HWND window);
// The texts of a dialog's static controls: what a message box says.
std::string DialogMessage(HWND dialog);
// A visible top-level window of the process with this class (other than except), or null.
HWND VisibleTopLevel(DWORD pid, const char* className, HWND except = nullptr);
// A visible top-level dialog of the process whose static texts say exactly this (a message box), or null.
HWND VisibleDialogSaying(DWORD pid, const std::string& text);
// The window is shown and neither it nor any shown window inside it waits for a paint.
bool Painted(HWND window);

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bgr;  // 24-bit rows, top row first, no padding
};
// What the screen shows of the window.
Picture Grab(HWND window);

}  // namespace launcher
