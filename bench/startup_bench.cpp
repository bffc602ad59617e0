// The client's start on the full synthetic market (5,000 stocks a market), offline: from the moment the
// process is created to the first painted main frame. The login dialog comes first; the benchmark presses
// its "脱机运行" the moment it is shown, so the figure holds no waiting for a person. Each round ends the
// client the way the upgrade program does ("_CLOSECLIENT": no questions).
//   startup_bench [--trace] [rounds] [home folder to keep]
// --trace: the client writes the steps of its start and the messages that held its thread (ZEXW_STEP_TRACE,
// base/win/step_trace.h); each round prints them in milliseconds from the process's creation.
// Run it on a virtual display from the build's bin folder (ZexW.exe lies beside it), e.g.
//   . tools/wine-env; . tools/xvfb-env; zexw_start_display; tools/wine-run build-release/bin/startup_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_client.h"
#include "bench/bench_clock.h"
#include "bench/bench_trace.h"
#include "core/market_session.h"
#include "core/console_shell.h"
#include "tools/launcher/client_windows.h"
#include "tools/fixture/market_fixture.h"

namespace {

HWND VisibleWindow(DWORD pid, const char* className) { return launcher::VisibleTopLevel(pid, className); }

using launcher::Painted;

std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

void WriteFile(const std::string& path, const std::string& text)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

struct Round {
    double login = 0;  // process created to the login dialog shown
    double frame = 0;  // "脱机运行" pressed to the main frame painted
    double total = 0;  // process created to the main frame painted
    double shown = 0;  // process created to the main frame shown (not yet painted)
};

// One start of the client; false when a window did not come within a minute. With a trace file the
// client's steps are printed.
bool RunOnce(const std::string& exe, const std::string& home, Round* round, const std::string& trace = std::string())
{
    if (!trace.empty()) DeleteFileA(trace.c_str());
    benchclient::Client client;
    const bool ok = benchclient::StartOffline(exe, home, 60, &client);
    const double began = client.created;
    if (client.pressed > 0) round->login = client.pressed - began;
    if (client.shown > 0) round->shown = client.shown - began;
    if (ok) {
        round->frame = client.painted - client.pressed;
        round->total = client.painted - began;
    }
    if (!trace.empty()) {
        // The frame paints while the start goes on (the first views, the prompts): its steps are read once the
        // start has ended, or after ten seconds.
        auto ended = [&] {
            for (const benchtrace::Line& line : benchtrace::Read(trace))
                if (line.text.find("start: InitInstance done") != std::string::npos) return true;
            return false;
        };
        for (const double waitFrom = Seconds(); ok && !ended() && Seconds() - waitFrom < 10;) Sleep(20);
        std::vector<benchtrace::Line> marks = {{began * 1000, "bench: process created"},
                                               {client.pressed * 1000, "bench: 脱机运行 pressed"},
                                               {client.shown * 1000, "bench: main frame shown"},
                                               {client.painted * 1000, "bench: main frame painted"}};
        benchtrace::Print(benchtrace::Merge(benchtrace::Read(trace), marks), began * 1000, 0, 1e12);
    }
    benchclient::End(&client);
    return ok;
}

// The empty window program started the same way: process created to its window painted, in seconds; a
// negative time when it did not come within a minute.
double RunEmpty(const std::string& exe)
{
    std::string command = "\"" + exe + "\"";
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    const double began = Seconds();
    if (!CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
        return -1;
    double took = -1;
    HWND window = nullptr;
    while (Seconds() - began < 60) {
        if (!window) window = VisibleWindow(process.dwProcessId, "ZexW_EmptyWindow_Class");
        if (window && Painted(window)) {
            took = Seconds() - began;
            break;
        }
        Sleep(1);
    }
    if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 9);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return took;
}

}  // namespace

int main(int argc, char** argv)
{
    // The fixture's writers read the run's state of the live session.
    ConsoleShell shell("startup_bench");
    CMarketSession session(shell);
    bool tracing = false;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--trace")
            tracing = true;
        else
            positional.push_back(argv[i]);
    }
    const int rounds = !positional.empty() ? std::max(atoi(positional[0].c_str()), 1) : 7;
    const bool keep = positional.size() > 1;
    std::string home = keep ? positional[1] : fixture::MakeTempFolder("startbench");
    if (!home.empty() && home.back() != '\\') home += '\\';
    const std::string trace = tracing ? home + "steps.trace" : std::string();
    if (tracing) SetEnvironmentVariableA("ZEXW_STEP_TRACE", trace.c_str());
    fixture::Options options;
    options.full = true;
    if (GetFileAttributesA((home + "connect.cfg").c_str()) == INVALID_FILE_ATTRIBUTES) {
        CreateDirectoryA(home.c_str(), nullptr);
        std::string error;
        if (!fixture::WriteMarketFixture(home, options, &error)) {
            std::fprintf(stderr, "cannot write the fixture: %s\n", error.c_str());
            return 1;
        }
        // No host is reachable: the user runs offline. No tip of the day and no exit question.
        WriteFile(home + "connect.cfg", "[HQHOST]\r\nHostNum=1\r\nHostName01=none\r\nIPAddress01=127.0.0.1\r\n"
                                        "Port01=1\r\n[Other]\r\nOnlyOne=1\r\n");
        WriteFile(fixture::UserFolderOf(home) + "user.ini", "[Other]\r\nStartTips=0\r\nHasPopTip=0\r\n");
    }
    const std::string exe = ProgramFolder() + "ZexW.exe";
    if (GetFileAttributesA(exe.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "%s is missing\n", exe.c_str());
        return 1;
    }

    // The first start fills the system's file cache and Wine's own; it is not counted.
    Round warm;
    if (!RunOnce(exe, home, &warm)) {
        std::fprintf(stderr, "the client did not come up\n");
        return 1;
    }
    const std::string empty = ProgramFolder() + "empty_window.exe";
    const bool withEmpty = GetFileAttributesA(empty.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (withEmpty) RunEmpty(empty);  // its first start is not counted either
    std::vector<double> login, frame, total, shown, emptyStarts;
    for (int i = 0; i < rounds; ++i) {
        if (withEmpty) {
            const double took = RunEmpty(empty);
            if (took < 0) {
                std::fprintf(stderr, "round %d: the empty window program did not come up\n", i + 1);
                return 1;
            }
            emptyStarts.push_back(took * 1000);
            std::printf("round %d: empty window program %.0f ms (load %s)\n", i + 1, emptyStarts.back(),
                        benchclient::LoadAverage().c_str());
        }
        Round round;
        if (!RunOnce(exe, home, &round, trace)) {
            std::fprintf(stderr, "round %d: the client did not come up\n", i + 1);
            return 1;
        }
        login.push_back(round.login * 1000);
        frame.push_back(round.frame * 1000);
        total.push_back(round.total * 1000);
        shown.push_back(round.shown * 1000);
        std::printf("round %d: login dialog %.0f ms, offline to painted frame %.0f ms, start to painted frame "
                    "%.0f ms (load %s)\n",
                    i + 1, login.back(), frame.back(), total.back(), benchclient::LoadAverage().c_str());
    }
    std::printf("startup_bench, full market (5,000 stocks a market), offline, %d rounds, medians:\n", rounds);
    std::printf("  process created -> login dialog shown      %7.0f ms\n", Median(login));
    std::printf("  offline pressed -> main frame painted      %7.0f ms\n", Median(frame));
    std::printf("  process created -> main frame shown        %7.0f ms\n", Median(shown));
    std::printf("  process created -> main frame painted      %7.0f ms  (goal under 1000 ms)\n", Median(total));
    std::printf("  fastest / slowest start                    %7.0f / %.0f ms\n",
                *std::min_element(total.begin(), total.end()), *std::max_element(total.begin(), total.end()));
    if (withEmpty)
        std::printf("  empty window program, created -> painted   %7.0f ms; the client's start %.2f x it (goal within "
                    "1.5)\n",
                    Median(emptyStarts), Median(total) / Median(emptyStarts));
    if (!keep) fixture::RemoveFolder(home);
    return 0;
}
