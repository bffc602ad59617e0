// Waiting in window tests. A test waits for a state that another window, thread or process brings about
// while its own thread's messages keep flowing (its windows paint, its timers and posted answers arrive).
// Every wait has a deadline and says whether the state came; the deadline only ends a wait that failed.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>

// The factor of every deadline of the run: ZEXW_TEST_DEADLINE_SCALE, a number from 1 to 20 (./test sets it
// when the machine is loaded: a step the client takes in 2 s alone can take it 20 s beside thirty busy
// programs). Read once; unset, or not such a number, it is 1. A deadline only ends a wait that failed, so a
// larger one costs nothing while the tests pass.
inline double DeadlineScaleOf(const char* text)
{
    char* end = nullptr;
    const double n = text ? std::strtod(text, &end) : 1.0;
    return text && end != text && *end == '\0' && n >= 1.0 && n <= 20.0 ? n : 1.0;
}

// The factor the machine's load asks for now: 1 plus the load a core beyond the run's own (its tests keep
// about two programs a core busy), at most 8. The run's factor is set from the load at its start; programs
// started after (another build, another run) can load the machine several times over while the tests run,
// and a wait that begins then gets the longer deadline. The load is Linux's one-minute average (the tests run
// under Wine, which shows the host's files on drive Z:); 1 when it cannot be read. The cores are the run's
// (ZEXW_TEST_CORES, which ./test sets: a run held to two cores by taskset has two, while Wine shows the machine's).
inline double LoadDeadlineScale()
{
    static const double cores = [] {
        const char* given = std::getenv("ZEXW_TEST_CORES");
        const int n = given ? std::atoi(given) : 0;
        if (n > 0) return static_cast<double>(n);
        SYSTEM_INFO system;
        ::GetSystemInfo(&system);
        return system.dwNumberOfProcessors > 0 ? static_cast<double>(system.dwNumberOfProcessors) : 1.0;
    }();
    double load = 0;
    if (std::FILE* f = std::fopen("Z:\\proc\\loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    const double beyond = load - 2 * cores;
    const double scale = 1.0 + (beyond > 0 ? beyond / cores : 0.0);
    return scale < 8.0 ? scale : 8.0;
}

inline double DeadlineScale()
{
    static const double scale = DeadlineScaleOf(std::getenv("ZEXW_TEST_DEADLINE_SCALE"));
    const double now = LoadDeadlineScale();
    return now > scale ? now : scale;
}

// A deadline in milliseconds as this run takes it.
inline DWORD ScaledDeadline(DWORD milliseconds)
{
    const double scaled = static_cast<double>(milliseconds) * DeadlineScale();
    return scaled >= 4e9 ? 4000000000u : static_cast<DWORD>(scaled);
}

// Dispatches what waits in the thread's queue. preTranslate sees each message first and takes it by
// returning true, as the program's own pump does with its windows' accelerators and dialog keys.
template <typename PreTranslate>
void DispatchPending(PreTranslate preTranslate)
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (preTranslate(msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

inline void DispatchPending()
{
    DispatchPending([](MSG&) { return false; });
}

// How long a wait sleeps between two looks at its condition when no message comes: 10 ms at first, then a
// twentieth of the time it has waited, at most 100 ms. A look at another process's windows is a round trip
// through Wine's server for every window it reads, and sixteen tests looking a hundred times a second through
// waits of many seconds kept the servers busy for a third of the machine's time (more than the clients
// themselves) on a loaded machine. A state that comes late is seen at most a tenth of a second after it came.
inline DWORD PollInterval(DWORD waitedMs)
{
    const DWORD grown = waitedMs / 20;
    return grown < 10 ? 10 : grown > 100 ? 100 : grown;
}

// Dispatches messages until condition() holds; false when deadlineMs (scaled by DeadlineScale) pass
// first. The condition is looked at after every batch of messages and at least every PollInterval, so a
// state set by another thread or process is seen without a message.
template <typename Condition, typename PreTranslate>
bool PumpUntil(Condition condition, DWORD deadlineMs, PreTranslate preTranslate)
{
    deadlineMs = ScaledDeadline(deadlineMs);
    const DWORD start = ::GetTickCount();
    for (;;) {
        DispatchPending(preTranslate);
        if (condition()) return true;
        const DWORD waited = ::GetTickCount() - start;
        if (waited > deadlineMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, PollInterval(waited), QS_ALLINPUT);
    }
}

template <typename Condition>
bool PumpUntil(Condition condition, DWORD deadlineMs = 10000)
{
    return PumpUntil(condition, deadlineMs, [](MSG&) { return false; });
}

// Whether the window and the visible windows below it have painted all that was invalidated (no update
// region is left). Works on the windows of other threads and processes: the state to wait for before a
// picture is taken.
inline bool Painted(HWND window)
{
    if (!::IsWindow(window) || ::GetUpdateRect(window, nullptr, FALSE)) return false;
    bool painted = true;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            if (!::IsWindowVisible(child) || !::GetUpdateRect(child, nullptr, FALSE)) return TRUE;
            *reinterpret_cast<bool*>(param) = false;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&painted));
    return painted;
}
