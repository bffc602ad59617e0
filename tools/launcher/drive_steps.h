// What every drive of the launcher shares: saying a step on the terminal, waiting for a condition with a
// deadline while a process lives, and keeping a picture of a window.
#pragma once

#include <windows.h>

#include <string>

#include "tools/launcher/client_windows.h"

namespace launcher {

// The terminal reads UTF-8; the programs' texts are GBK.
std::string Utf8(const std::string& gbk);
// "smoke: [seconds] text" on stdout, the seconds counted from the first step said.
void Say(const std::string& text);
// Says the step that failed; false.
bool Fail(const std::string& why);
// The picture as "<folder>\<name>.bmp" (nothing when folder is empty).
void SavePicture(const Picture& picture, const std::string& folder, const char* name);

// Waits until the condition holds, asking every pollMs; false when the deadline passed or the process (when
// one is given) ended first.
template <typename Condition>
bool Until(HANDLE process, DWORD milliseconds, Condition condition, DWORD pollMs = 100)
{
    const DWORD end = GetTickCount() + milliseconds;
    for (;;) {
        if (condition()) return true;
        if (process ? WaitForSingleObject(process, pollMs) == WAIT_OBJECT_0 : (Sleep(pollMs), false)) return false;
        if (static_cast<int>(end - GetTickCount()) <= 0) return false;
    }
}

}  // namespace launcher
