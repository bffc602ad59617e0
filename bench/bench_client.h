// The client as the benchmarks start it: ZexW.exe in a home folder, offline ("脱机运行" pressed the moment the
// login dialog shows, so no figure holds a person's wait), until its main frame has painted; and its end the
// way the upgrade program ends it ("_CLOSECLIENT": no questions).
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/bench_clock.h"
#include "tools/launcher/client_windows.h"

namespace benchclient {

struct Client {
    PROCESS_INFORMATION process = {};
    HWND login = nullptr;
    HWND frame = nullptr;
    // Seconds() of each moment; 0 for one that did not come.
    double created = 0;
    double pressed = 0;  // 脱机运行 pressed
    double shown = 0;    // the main frame shown (not yet painted)
    double painted = 0;  // the main frame painted
};

// Starts the client and waits up to `seconds` for its main frame painted; false when the process could not be
// started or the frame did not paint in time (the process is then left to End).
inline bool StartOffline(const std::string& exe, const std::string& home, double seconds, Client* client)
{
    std::string command = "\"" + exe + "\"";
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    client->created = Seconds();
    if (!CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, home.c_str(), &start,
                        &client->process))
        return false;
    const DWORD pid = client->process.dwProcessId;
    while (Seconds() - client->created < seconds) {
        if (!client->login && (client->login = launcher::VisibleTopLevel(pid, "#32770")) != nullptr) {
            client->pressed = Seconds();
            PostMessageA(client->login, WM_COMMAND, 7001, 0);  // 脱机运行
        }
        if (client->login && !client->frame &&
            (client->frame = launcher::VisibleTopLevel(pid, "ZexW_MainFrame_Class")) != nullptr)
            client->shown = Seconds();
        if (client->frame && launcher::Painted(client->frame)) {
            client->painted = Seconds();
            return true;
        }
        Sleep(1);
    }
    return false;
}

// Waits until the frame's thread answers at once (within 30 ms) `times` times in a row, 100 ms apart: the start
// or the last command has ended, and what it posted to itself has been handled.
inline void WaitQuiet(HWND frame, int times = 5)
{
    for (int quick = 0; frame && quick < times;) {
        const double asked = Seconds();
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) return;
        quick = Seconds() - asked < 0.03 ? quick + 1 : 0;
        Sleep(100);
    }
}

// Ends the client: "_CLOSECLIENT" to its frame, ended by force when it is still there after a minute.
inline void End(Client* client)
{
    if (!client->process.hProcess) return;
    if (client->frame) PostMessageA(client->frame, RegisterWindowMessageA("_CLOSECLIENT"), 0, 0);
    if (WaitForSingleObject(client->process.hProcess, 60000) != WAIT_OBJECT_0)
        TerminateProcess(client->process.hProcess, 9);
    CloseHandle(client->process.hProcess);
    CloseHandle(client->process.hThread);
    client->process = {};
}

// The processor time the process has spent, user and kernel, in milliseconds (0 when it cannot be read): on a
// loaded machine a steadier figure of the client's own work than the time on the clock.
inline double ProcessorMs(HANDLE process)
{
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
    auto ms = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
               10000.0;
    };
    return ms(kernel) + ms(user);
}

// The load average of the machine (Wine reads Linux's /proc): "1.23 2.34 3.45", or "?" when it cannot be read.
inline std::string LoadAverage()
{
    std::string text = "?";
    if (FILE* f = std::fopen("Z:\\proc\\loadavg", "rb")) {
        char line[128] = "";
        if (std::fgets(line, sizeof line, f)) {
            text = line;
            size_t at = 0;
            for (int field = 0; field < 3 && at != std::string::npos; ++field) at = text.find(' ', at + 1);
            if (at != std::string::npos) text.resize(at);
        }
        std::fclose(f);
    }
    return text;
}

}  // namespace benchclient
