// Scripted answers to the dialogs a login test's thread opens: every dialog runs the next script of the
// queue once it is initialised (its caption recorded); a dialog without a script is cancelled, so a test
// never hangs on an unexpected dialog. Install WatchDialogs as a WH_CALLWNDPROCRET hook of the thread.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

inline std::deque<std::function<void(HWND)>> g_scripts;
inline std::vector<std::string> g_captions;
inline int g_unscripted = 0;

inline void CALLBACK RunScript(HWND dialog, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(dialog, id);
    char caption[128] = "";
    ::GetWindowTextA(dialog, caption, sizeof caption);
    g_captions.push_back(caption);
    if (g_scripts.empty()) {
        ++g_unscripted;
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    auto script = std::move(g_scripts.front());
    g_scripts.pop_front();
    script(dialog);
}

inline LRESULT CALLBACK WatchDialogs(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_INITDIALOG) ::SetTimer(call->hwnd, 0x5C, 20, RunScript);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
