// The opening of the client's dialogs and tool windows on the full synthetic market (5,000 stocks a market,
// 2,500 day bars each), offline: each command given to the main frame as its menu gives it, timed from the
// command posted to the first new window of the client painted, then the window closed; each dialog opened
// several times (the first opening apart: it may compute what later ones keep). 智能选股 also times its
// dialog filled: from no cache, its first opening computes over the market.
//   dialog_bench [--trace] [--only ID,ID...] [rounds] [home folder to keep]
// --trace: the client writes its steps and the messages that held its window thread (ZEXW_STEP_TRACE,
// base/win/step_trace.h); each dialog's first opening prints them. --only: those commands alone.
// Run it on a virtual display from the build's bin folder (ZexW.exe lies beside it), e.g.
//   . tools/wine-env; . tools/xvfb-env; zexw_start_display; tools/wine-run build-release/bin/dialog_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_client.h"
#include "bench/bench_clock.h"
#include "bench/bench_trace.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "tools/fixture/market_fixture.h"
#include "tools/launcher/client_windows.h"

namespace {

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

struct Windows {
    DWORD pid = 0;
    std::vector<HWND> found;
};

BOOL CALLBACK VisitShown(HWND window, LPARAM param)
{
    auto* w = reinterpret_cast<Windows*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == w->pid && IsWindowVisible(window)) w->found.push_back(window);
    return TRUE;
}

// The process's shown top-level windows.
std::vector<HWND> ShownWindows(DWORD pid)
{
    Windows w;
    w.pid = pid;
    EnumWindows(VisitShown, reinterpret_cast<LPARAM>(&w));
    return w.found;
}

// A shown top-level window of the process that is not among `before` (and, when given, has this caption).
HWND NewWindow(DWORD pid, const std::vector<HWND>& before, const char* caption = nullptr)
{
    for (HWND window : ShownWindows(pid)) {
        if (std::find(before.begin(), before.end(), window) != before.end()) continue;
        if (caption && launcher::WindowText(window) != caption) continue;
        return window;
    }
    return nullptr;
}

struct Command {
    int id;
    const char* name;
    const char* filled;  // the caption of the window that comes once its computation is done (or null)
};

// One opening: the command posted, the first new window painted (a message box is answered with its default
// button and named), then the window that says the dialog is filled, then the windows closed until the
// process shows what it showed before. Times in ms; false when a window did not come within a minute.
bool OpenOnce(HANDLE process, DWORD pid, HWND frame, const Command& command, double* first, double* filled,
              double* processorMs, std::string* what, double* beganMs = nullptr)
{
    const std::vector<HWND> before = ShownWindows(pid);
    const double processorBefore = benchclient::ProcessorMs(process);
    const double began = Seconds();
    if (beganMs) *beganMs = began * 1000;
    PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(command.id), 0);
    HWND window = nullptr;
    *first = *filled = -1;
    while (Seconds() - began < 60) {
        HWND shown = NewWindow(pid, before);
        if (shown && launcher::Painted(shown)) {
            char cls[64] = "";
            GetClassNameA(shown, cls, sizeof cls);
            // The system's message box holds its text in the static 0xFFFF.
            if (std::string(cls) == "#32770" && GetDlgItem(shown, 0xFFFF)) {
                // A message box before the window: said and answered.
                *what += "[" + launcher::DialogMessage(shown) + "] ";
                PostMessageA(shown, WM_COMMAND, IDOK, 0);
                Sleep(1);
                continue;
            }
            window = shown;
            if (*first < 0) {
                *first = (Seconds() - began) * 1000;
                *processorMs = benchclient::ProcessorMs(process) - processorBefore;
                *what += launcher::WindowText(shown);
            }
            if (!command.filled) break;
            if (HWND done = NewWindow(pid, before, command.filled); done && launcher::Painted(done)) {
                *filled = (Seconds() - began) * 1000;
                window = done;
                break;
            }
        }
        // Every 5 ms, not faster: the look (the client's windows, then each child's update region) is not free
        // for the client, and a look every millisecond added 10 to 30 ms of the client's processor time to an
        // opening and tens of ms to the time measured.
        Sleep(5);
    }
    if (!window) return false;
    // Closed the way a user does (the window's close box), until the process shows what it showed before.
    for (const double closing = Seconds(); Seconds() - closing < 60;) {
        HWND open = NewWindow(pid, before);
        if (!open) {
            // The next opening starts from a quiet client: what the close posted (the frame's release of the
            // tool window, its destruction) is not counted in it.
            benchclient::WaitQuiet(frame, 3);
            return *first >= 0;
        }
        PostMessageA(open, WM_CLOSE, 0, 0);
        for (const double wait = Seconds(); IsWindow(open) && IsWindowVisible(open) && Seconds() - wait < 5;) Sleep(5);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    ConsoleShell shell("dialog_bench");
    CMarketSession session(shell);
    bool tracing = false;
    std::vector<int> only;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--trace")
            tracing = true;
        else if (std::string(argv[i]) == "--only" && i + 1 < argc) {
            std::string ids = argv[++i];
            for (size_t at = 0; at < ids.size();
                 at = ids.find(',', at) == std::string::npos ? ids.size() : ids.find(',', at) + 1)
                only.push_back(atoi(ids.c_str() + at));
        } else
            positional.push_back(argv[i]);
    }
    const int rounds = !positional.empty() ? std::max(atoi(positional[0].c_str()), 2) : 5;
    const bool keep = positional.size() > 1;
    std::string home = keep ? positional[1] : fixture::MakeTempFolder("dialogbench");
    if (!home.empty() && home.back() != '\\') home += '\\';
    const std::string trace = tracing ? home + "dialogs.trace" : std::string();
    if (tracing) {
        DeleteFileA(trace.c_str());
        SetEnvironmentVariableA("ZEXW_STEP_TRACE", trace.c_str());
    }
    fixture::Options options;
    options.full = true;
    options.writeBars = true;
    if (GetFileAttributesA((home + "connect.cfg").c_str()) == INVALID_FILE_ATTRIBUTES) {
        CreateDirectoryA(home.c_str(), nullptr);
        std::string error;
        const double t0 = Seconds();
        if (!fixture::WriteMarketFixture(home, options, &error)) {
            std::fprintf(stderr, "cannot write the fixture: %s\n", error.c_str());
            return 1;
        }
        std::printf("full market written in %.0f s\n", Seconds() - t0);
        WriteFile(home + "connect.cfg", "[HQHOST]\r\nHostNum=1\r\nHostName01=none\r\nIPAddress01=127.0.0.1\r\n"
                                        "Port01=1\r\n[Other]\r\nOnlyOne=1\r\n");
        WriteFile(fixture::UserFolderOf(home) + "user.ini", "[Other]\r\nStartTips=0\r\nHasPopTip=0\r\n");
    }
    // 智能选股's first opening is one from no cache.
    DeleteFileA((fixture::UserFolderOf(home) + "CleCache.Tmp").c_str());
    const std::string exe = ProgramFolder() + "ZexW.exe";
    benchclient::Client client;
    if (!benchclient::StartOffline(exe, home, 120, &client) && !client.process.hProcess) {
        std::fprintf(stderr, "cannot start %s\n", exe.c_str());
        return 1;
    }
    const DWORD pid = client.process.dwProcessId;
    const HWND frame = client.painted > 0 ? client.frame : nullptr;
    int failed = 0;
    if (!frame) {
        std::fprintf(stderr, "the main frame did not come\n");
        failed = 1;
    }
    // The frame paints while the start goes on (the first views, the prompts): the commands wait until the
    // start has ended.
    benchclient::WaitQuiet(frame);
    const Command commands[] = {
        {33175, "智能选股", "智能选股"},  {33030, "条件选股", nullptr},     {33114, "定制选股", nullptr},
        {9100, "插件选股", nullptr},      {9002, "综合选股", nullptr},      {33032, "条件选股测试", nullptr},
        {33033, "交易系统测试", nullptr}, {33034, "探索最佳指标", nullptr}, {33031, "公式管理器", nullptr},
        {32958, "系统设置", nullptr},     {1775, "江恩正方", nullptr},
    };
    std::printf(
        "dialog_bench, full market (5,000 stocks a market), offline, %d openings each (ms from the command "
        "to the window painted; later: the openings after the first; cpu: the client's processor time in it, over all "
        "openings; a minimum is the figure a busy machine disturbs least):\n",
        rounds);
    std::printf("%-14s %9s %9s %9s %9s %9s %9s %9s  %-16s %s\n", "command", "first", "filled", "later min", "later med",
                "later max", "cpu min", "cpu med", "load", "window");
    double worst = 0;
    for (const Command& command : commands) {
        if (!frame) break;
        if (!only.empty() && std::find(only.begin(), only.end(), command.id) == only.end()) continue;
        double first = 0, filled = -1;
        std::vector<double> later, processorTimes;
        std::string what;
        bool ok = true;
        for (int round = 0; round < rounds && ok; ++round) {
            double opened = 0, done = 0, beganMs = 0, processor = 0;
            std::string said;
            ok = OpenOnce(client.process.hProcess, pid, frame, command, &opened, &done, &processor, &said, &beganMs);
            processorTimes.push_back(processor);
            if (round == 0) {
                first = opened;
                filled = done;
                what = said;
                if (tracing) {
                    std::printf("%s, first opening:\n", command.name);
                    benchtrace::Print(benchtrace::Read(trace), beganMs, beganMs, beganMs + std::max(opened, done) + 50);
                }
            } else {
                later.push_back(opened);
            }
        }
        if (!ok) {
            std::printf("%-14s did not open (or close) within a minute; the client shows:", command.name);
            for (HWND shown : ShownWindows(pid)) {
                char cls[64] = "";
                GetClassNameA(shown, cls, sizeof cls);
                std::printf(" [%s \"%s\" %s]", cls, launcher::WindowText(shown).c_str(),
                            launcher::DialogMessage(shown).c_str());
            }
            std::printf("\n");
            ++failed;
            continue;
        }
        const double slowest = *std::max_element(later.begin(), later.end());
        worst = std::max({worst, first, slowest});
        char filledText[32] = "-";
        if (filled >= 0) std::snprintf(filledText, sizeof filledText, "%.0f", filled);
        std::printf("%-14s %9.0f %9s %9.0f %9.0f %9.0f %9.0f %9.0f  %-16s %s\n", command.name, first, filledText,
                    *std::min_element(later.begin(), later.end()), Median(later), slowest,
                    *std::min_element(processorTimes.begin(), processorTimes.end()), Median(processorTimes),
                    benchclient::LoadAverage().c_str(), what.c_str());
        std::fflush(stdout);
    }
    std::printf("slowest opening: %.0f ms (goal: every one under 100 ms)\n", worst);
    benchclient::End(&client);
    if (!keep) fixture::RemoveFolder(home);
    return failed ? 2 : 0;
}
