// The client as a process for the window tests: start it in a home folder, log in, wait for a window of
// its by what makes it that window (tests/harness/process_windows.h), find a control below a window, close
// it answering its questions, and end it if the test did not.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "res/login_dialogs_res.h"
#include "tests/app/window_capture.h"
#include "tests/harness/own_loopback.h"
#include "tests/harness/process_windows.h"
#include "tests/harness/pump_until.h"

// The client started here runs its polls, link supervision and countdowns this many times faster
// (ZEXW_TIME_SCALE, app/time_scale.h).
constexpr unsigned kClientTimeScale = 10;

struct ClientProcess {
    PROCESS_INFORMATION process = {};
    unsigned timeScale = kClientTimeScale;  // 1: the client's own periods (the benchmarks)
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
    ClientProcess() = default;
    // The process handed over (a client kept for the next case of a drive): the one moved from owns none.
    ClientProcess(ClientProcess&& other) noexcept : process(other.process), timeScale(other.timeScale)
    {
        other.process = {};
    }
    ClientProcess& operator=(ClientProcess&& other) noexcept
    {
        if (this != &other) {
            End();
            process = other.process;
            timeScale = other.timeScale;
            other.process = {};
        }
        return *this;
    }
    ~ClientProcess() { End(); }
    // Ends the process if the test did not.
    void End()
    {
        if (process.hProcess) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 9);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        process = {};
    }
    // Whether the process ended within the time (scaled as every deadline), its exit code in *code.
    bool Ended(DWORD milliseconds, DWORD* code)
    {
        if (WaitForSingleObject(process.hProcess, ScaledDeadline(milliseconds)) != WAIT_OBJECT_0) return false;
        GetExitCodeProcess(process.hProcess, code);
        return true;
    }
    DWORD Id() const { return process.dwProcessId; }
};

// A visible top-level window of the process by class and caption (null: any caption); null when none came
// within the time. A class alone names the main frame or a menu; a dialog needs its caption (a wait for "any
// dialog of the process" fails the test: name the dialog, tests/harness/process_windows.h). A null class
// takes any visible captioned top-level window but a dialog.
inline HWND WaitForProcessWindow(DWORD pid, const char* className, DWORD milliseconds, const char* title = nullptr,
                                 const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    WindowIs is = WindowIs::OfClass(className ? className : "");
    if (!className)
        is.Where(
            [](HWND window) {
                return (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION &&
                       ClassNameOf(window) != "#32770";
            },
            "with a caption, not a dialog");
    if (title) is.Caption(title);
    if (!is.NamesOne()) {
        ZEXW_WINDOW_FAILURE(file, line) << "a wait for a dialog names it (caption, words, controls): " << is.Describe();
        return nullptr;
    }
    return WaitForProcessWindow(pid, is, milliseconds);
}

// The names the frame tests use.
using Client = ClientProcess;

inline HWND WaitForWindow(DWORD pid, const char* className, DWORD milliseconds, const char* file = __builtin_FILE(),
                          int line = __builtin_LINE())
{
    return WaitForProcessWindow(pid, className, milliseconds, nullptr, file, line);
}

// The client's login dialog: the one with 脱机运行 and 通讯设置 (its caption is the configured system's name).
inline WindowIs LoginDialog() { return WindowIs::OfClass("#32770").With(IDC_LOGIN_OFFLINE).With(IDC_LOGIN_SETTINGS); }

// The main frame's exit question.
inline WindowIs ExitQuestion() { return WindowIs::MessageBoxSaying("你确定退出本系统吗"); }

// Starts the client in the home and logs in: OK in its login dialog (the login the home's settings name, with
// the password typed into it when one is given), then its main frame. Null when the client did not start or a
// window did not come, the step in *failure.
inline HWND LogIn(ClientProcess& client, const std::string& home, std::string* failure = nullptr,
                  const char* password = nullptr)
{
    auto fail = [&](const char* what) -> HWND {
        if (failure) *failure = what;
        return nullptr;
    };
    if (!client.Start(home)) {
        const DWORD error = GetLastError();
        return fail(("the client did not start in " + home + " (error " + std::to_string(error) + ")").c_str());
    }
    HWND login = WaitForProcessWindow(client.Id(), LoginDialog(), 90000);
    if (!login)
        return fail(("the login dialog did not appear; " + ProcessWindowsReport(client.Id(), "no-login")).c_str());
    DWORD_PTR typed = 0;
    if (password &&
        !SendMessageTimeoutA(GetDlgItem(login, IDC_LOGIN_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password),
                             SMTO_NORMAL, ScaledDeadline(10000), &typed))
        return fail("the login dialog took no password");
    PostMessageA(login, WM_COMMAND, IDOK, 0);
    HWND frame = WaitForWindow(client.Id(), "ZexW_MainFrame_Class", 120000);
    return frame ? frame
                 : fail(("the main window did not appear after the login; " +
                         ProcessWindowsReport(client.Id(), "no-frame"))
                            .c_str());
}

// The text of an information view's rich edit, through the clipboard: its view selects all (32959) and
// copies (32960). Empty when nothing came.
inline std::string CopiedViewText(HWND text)
{
    if (!text) return std::string();
    HWND view = GetParent(text);
    DWORD_PTR result = 0;
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    SendMessageTimeoutA(view, WM_COMMAND, 32959, 0, SMTO_NORMAL, ScaledDeadline(5000), &result);
    SendMessageTimeoutA(view, WM_COMMAND, 32960, 0, SMTO_NORMAL, ScaledDeadline(5000), &result);
    std::string copied;
    if (!OpenClipboard(nullptr)) return copied;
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

// Waits for the client to end; when it does not, the test fails here with the windows it still had.
inline bool ExpectEnded(ClientProcess& client, DWORD milliseconds, DWORD* code, const char* file = __builtin_FILE(),
                        int line = __builtin_LINE())
{
    if (client.Ended(milliseconds, code)) return true;
    ZEXW_WINDOW_FAILURE(file, line) << "the client did not end within " << ScaledDeadline(milliseconds) << " ms; "
                                    << ProcessWindowsReport(client.Id(), "not-ended");
    return false;
}

// Closes the client through its main frame and answers with OK every message box that shows until it has
// ended: its exit question and what its close offers, and a notice the host sent that may be up before them
// (a box, never another dialog). True when the process ended, its exit code in *code.
inline bool CloseAnsweringBoxes(ClientProcess& client, HWND frame, DWORD* code)
{
    PostMessageA(frame, WM_CLOSE, 0, 0);
    std::vector<HWND> answered;
    return PumpUntil(
        [&] {
            if (client.Ended(0, code)) return true;
            WindowIs box = WindowIs::MessageBox();
            for (HWND done : answered) box.Not(done);
            if (HWND next = FindProcessWindow(client.Id(), box)) {
                PostMessageA(next, WM_COMMAND, IDOK, 0);
                answered.push_back(next);
            }
            return false;
        },
        120000);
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
    if (pid == f->pid) EnumChildWindows(window, VisitControl, param);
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
    if (!client.Start(home)) return nullptr;
    HWND login = ExpectWindow(client.Id(), LoginDialog(), 90000);
    if (!login) return nullptr;
    PostMessageA(login, WM_COMMAND, IDC_LOGIN_OFFLINE, 0);
    return ExpectWindow(client.Id(), WindowIs::OfClass("ZexW_MainFrame_Class"), 90000);
}

// Closes the main window, answers the exit question with OK and waits for the process to end; false when
// no question came or the process did not end, else *code holds its exit code.
inline bool CloseClientAnsweringOk(ClientProcess& client, HWND main, DWORD* code)
{
    PostMessageA(main, WM_CLOSE, 0, 0);
    HWND question = ExpectWindow(client.Id(), ExitQuestion(), 30000);
    if (!question) return false;
    PostMessageA(question, WM_COMMAND, IDOK, 0);
    return ExpectEnded(client, 60000, code);
}
