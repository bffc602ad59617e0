// The client as a process for the window tests: start it in a home folder, wait for a window of its
// by class (or for any captioned top-level window that is not a dialog), find a control below a
// window, and end it if the test did not.
#pragma once

#include <windows.h>

#include <string>

#include "tests/app/window_capture.h"

struct ClientProcess {
    PROCESS_INFORMATION process = {};
    bool Start(const std::string& home)
    {
        std::string exe = ProgramFolder() + "ZexW.exe";
        std::string command = "\"" + exe + "\"";
        STARTUPINFOA start = {};
        start.cb = sizeof start;
        return CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, home.c_str(), &start,
                              &process) != 0;
    }
    ~ClientProcess()
    {
        if (process.hProcess) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process.hProcess, 9);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }
    bool Ended(DWORD milliseconds, DWORD* code)
    {
        if (WaitForSingleObject(process.hProcess, milliseconds) != WAIT_OBJECT_0)
            return false;
        GetExitCodeProcess(process.hProcess, code);
        return true;
    }
    DWORD Id() const { return process.dwProcessId; }
};

struct FindWindowOfProcess {
    DWORD pid;
    const char* className;  // null: any visible top-level window with a caption but a dialog
    const char* title;      // null: any title
    HWND found = nullptr;
};

inline BOOL CALLBACK VisitProcessWindow(HWND window, LPARAM param)
{
    auto* f = reinterpret_cast<FindWindowOfProcess*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != f->pid || !IsWindowVisible(window))
        return TRUE;
    char cls[64] = "", title[256] = "";
    GetClassNameA(window, cls, sizeof cls);
    GetWindowTextA(window, title, sizeof title);
    const bool classMatches = f->className ? std::string(cls) == f->className
                                           : (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION &&
                                                 std::string(cls) != "#32770";
    if (classMatches && (!f->title || std::string(title) == f->title)) {
        f->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of the process; null when none came within the time.
inline HWND WaitForProcessWindow(DWORD pid, const char* className, DWORD milliseconds, const char* title = nullptr)
{
    DWORD end = GetTickCount() + milliseconds;
    do {
        FindWindowOfProcess f{pid, className, title};
        EnumWindows(VisitProcessWindow, reinterpret_cast<LPARAM>(&f));
        if (f.found)
            return f.found;
        Sleep(100);
    } while (static_cast<int>(end - GetTickCount()) > 0);
    return nullptr;
}

// Waits until the condition holds; false when it did not within the time.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD milliseconds)
{
    DWORD end = GetTickCount() + milliseconds;
    do {
        if (condition())
            return true;
        Sleep(50);
    } while (static_cast<int>(end - GetTickCount()) > 0);
    return condition();
}
