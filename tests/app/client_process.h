// The client as a process for the window tests: start it in a home folder, wait for a window of its
// by class (or for any captioned top-level window that is not a dialog), find a control below a
// window, and end it if the test did not.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"

// The client started here runs its polls, link supervision and countdowns this many times faster
// (ZEXW_TIME_SCALE, app/time_scale.h).
constexpr unsigned kClientTimeScale = 10;

struct ClientProcess {
    PROCESS_INFORMATION process = {};
    unsigned timeScale = kClientTimeScale;   // 1: the client's own periods (the benchmarks)
    bool Start(const std::string& home)
    {
        SetEnvironmentVariableA("ZEXW_TIME_SCALE", timeScale > 1 ? std::to_string(timeScale).c_str() : nullptr);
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
    FindWindowOfProcess f{pid, className, title};
    PumpUntil(
        [&] {
            EnumWindows(VisitProcessWindow, reinterpret_cast<LPARAM>(&f));
            return f.found != nullptr;
        },
        milliseconds);
    return f.found;
}

// The names the frame tests use.
using Client = ClientProcess;

inline HWND WaitForWindow(DWORD pid, const char* className, DWORD milliseconds)
{
    return WaitForProcessWindow(pid, className, milliseconds);
}

// Starts the client in the home and logs in: OK in its login dialog (the login the home's settings name),
// then its main frame. Null when the client did not start or a window did not come, the step in *failure.
inline HWND LogIn(ClientProcess& client, const std::string& home, std::string* failure = nullptr)
{
    auto fail = [&](const char* what) -> HWND {
        if (failure)
            *failure = what;
        return nullptr;
    };
    if (!client.Start(home))
        return fail("the client did not start");
    HWND login = WaitForWindow(client.Id(), "#32770", 90000);
    if (!login)
        return fail("the login dialog did not appear");
    PostMessageA(login, WM_COMMAND, IDOK, 0);
    HWND frame = WaitForWindow(client.Id(), "ZexW_MainFrame_Class", 120000);
    return frame ? frame : fail("the main window did not appear after the login");
}

// The text of an information view's rich edit, through the clipboard: its view selects all (32959) and
// copies (32960). Empty when nothing came.
inline std::string CopiedViewText(HWND text)
{
    if (!text)
        return std::string();
    HWND view = GetParent(text);
    DWORD_PTR result = 0;
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    SendMessageTimeoutA(view, WM_COMMAND, 32959, 0, SMTO_NORMAL, 5000, &result);
    SendMessageTimeoutA(view, WM_COMMAND, 32960, 0, SMTO_NORMAL, 5000, &result);
    std::string copied;
    if (!OpenClipboard(nullptr))
        return copied;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
            copied.assign(bytes, strnlen(bytes, GlobalSize(data)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return copied;
}

inline std::string NoLineEnds(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    return text;
}

// Closes the client through its main frame and answers every box its close shows (a notice the host sent
// may be up before it) with OK; true when the process ended, its exit code in *code.
inline bool CloseAnsweringBoxes(ClientProcess& client, HWND frame, DWORD* code)
{
    PostMessageA(frame, WM_CLOSE, 0, 0);
    bool ended = false;
    for (int boxes = 0; boxes < 4 && !ended; ++boxes) {
        if (HWND box = WaitForWindow(client.Id(), "#32770", 30000))
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        ended = client.Ended(15000, code);
    }
    return ended;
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

// Starts the client in the home folder and leaves its login with "脱机运行"; the main window, or null when
// the login dialog or the main window did not come.
inline HWND StartClientOffline(ClientProcess& client, const std::string& home)
{
    if (!client.Start(home))
        return nullptr;
    HWND login = WaitForProcessWindow(client.Id(), "#32770", 90000);
    if (!login)
        return nullptr;
    PostMessageA(login, WM_COMMAND, 7001, 0);      // 脱机运行
    return WaitForProcessWindow(client.Id(), "ZexW_MainFrame_Class", 90000);
}

// Closes the main window, answers the exit question with OK and waits for the process to end; false when
// no question came or the process did not end, else *code holds its exit code.
inline bool CloseClientAnsweringOk(ClientProcess& client, HWND main, DWORD* code)
{
    PostMessageA(main, WM_CLOSE, 0, 0);
    HWND question = WaitForProcessWindow(client.Id(), "#32770", 30000);
    if (!question)
        return false;
    PostMessageA(question, WM_COMMAND, IDOK, 0);
    return client.Ended(60000, code);
}
