// Helpers of the tests that run the client itself: start it in a home folder, wait for its windows,
// find its controls.
#pragma once

#include <windows.h>

#include <string>

#include "tests/app/window_capture.h"

struct Client {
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
    ~Client()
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
};

struct FindWindowOf {
    DWORD pid;
    const char* className;  // null: any visible top-level window with a caption but a dialog
    HWND found = nullptr;
};

inline BOOL CALLBACK Visit(HWND window, LPARAM param)
{
    auto* f = reinterpret_cast<FindWindowOf*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != f->pid || !IsWindowVisible(window))
        return TRUE;
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (f->className ? std::string(cls) == f->className
                     : (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION && std::string(cls) != "#32770") {
        f->found = window;
        return FALSE;
    }
    return TRUE;
}

inline HWND WaitForWindow(DWORD pid, const char* className, DWORD milliseconds)
{
    DWORD end = GetTickCount() + milliseconds;
    do {
        FindWindowOf f{pid, className};
        EnumWindows(Visit, reinterpret_cast<LPARAM>(&f));
        if (f.found)
            return f.found;
        Sleep(100);
    } while (static_cast<int>(end - GetTickCount()) > 0);
    return nullptr;
}

struct FindControlOf {
    int id;
    DWORD pid;
    HWND found = nullptr;
};

inline BOOL CALLBACK VisitControl(HWND window, LPARAM param)
{
    auto* f = reinterpret_cast<FindControlOf*>(param);
    if (GetDlgCtrlID(window) == f->id) {
        f->found = window;
        return FALSE;
    }
    EnumChildWindows(window, VisitControl, param);
    return f->found ? FALSE : TRUE;
}

inline BOOL CALLBACK VisitTopLevel(HWND window, LPARAM param)
{
    auto* f = reinterpret_cast<FindControlOf*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == f->pid)
        EnumChildWindows(window, VisitControl, param);
    return f->found ? FALSE : TRUE;
}

// A child window with the control id anywhere below parent (or below any top-level window of pid).
inline HWND FindControl(HWND parent, int id, DWORD pid = 0)
{
    FindControlOf f{id, pid};
    if (parent)
        EnumChildWindows(parent, VisitControl, reinterpret_cast<LPARAM>(&f));
    else
        EnumWindows(VisitTopLevel, reinterpret_cast<LPARAM>(&f));
    return f.found;
}
