// The long run of lost quote links: the client logged in as a guest against the in-process stand-in
// host, then the host is ended, left down for a while and started again on the same port, cycle after
// cycle. The down times run through a few seconds (the client's first attempt fails at once and the
// 20-second supervision tick makes the next), some cycles end the host again while the client comes back
// (the new link cut half-way, at its first request), and some leave it down past the five attempts
// (the full login and the offline message), after which the client comes back by itself at its slow pace.
// Every cycle must bring the client back (a new link that carries the quote grid's page requests again)
// with no dialog left; the client's windows and committed memory are taken after the first cycle, every
// tenth and the last.
// Exit 0 when every cycle came back and the last figures stay within a few of the first.
//   link_cycles_bench [cycles (30)] [time scale (1: the client's own periods)]
// Run it on a virtual display from the build's bin folder (ZexW.exe lies beside it), e.g.
//   . tools/wine-env; . tools/xvfb-env; zexw_start_display; tools/wine-run build-release/bin/link_cycles_bench.exe
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/market_session.h"
#include "tests/app/link_drive.h"
#include "core/console_shell.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

using namespace linkdrive;

namespace {

// The client's periods, as it runs them (ZEXW_TIME_SCALE divides them).
constexpr DWORD kSupervisionMs = 20000;
constexpr DWORD kSlowAttemptMs = 60000;
// The five attempts of a host that stays down: four supervision ticks after the first, the full login of
// the fourth with its own connect time, and the message.
constexpr DWORD kGiveUpMs = 5 * kSupervisionMs + 30000;

enum class CycleKind { Down, Cut, PastGiveUp };

struct Cycle {
    CycleKind kind;
    DWORD downMs;  // Cut: the first down time; the second is as long
};

// The run's cycles: down times of 2 to 12 seconds, every fourth cycle cut half-way, every tenth past the
// give-up.
Cycle CycleOf(int cycle)
{
    static const DWORD kDownMs[] = {2000, 5000, 8000, 12000, 3000, 10000};
    const DWORD down = kDownMs[cycle % 6];
    if (cycle % 10 == 0) return {CycleKind::PastGiveUp, kGiveUpMs + 5000};
    if (cycle % 4 == 0) return {CycleKind::Cut, down};
    return {CycleKind::Down, down};
}

const char* KindName(CycleKind kind)
{
    return kind == CycleKind::Down ? "down" : kind == CycleKind::Cut ? "cut" : "past the give-up";
}

struct Figures {
    int windows = 0;
    double committedMiB = 0;
    double workingMiB = 0;
};

BOOL CALLBACK CountChildren(HWND, LPARAM param)
{
    ++*reinterpret_cast<int*>(param);
    return TRUE;
}

struct WindowCount {
    DWORD pid;
    int count;
};

BOOL CALLBACK CountTopLevel(HWND window, LPARAM param)
{
    auto* c = reinterpret_cast<WindowCount*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == c->pid) {
        ++c->count;
        EnumChildWindows(window, CountChildren, reinterpret_cast<LPARAM>(&c->count));
    }
    return TRUE;
}

// Windows and memory: Wine reports no handle, GDI or USER counts of another process.
Figures Measure(HANDLE process, DWORD pid)
{
    Figures f;
    WindowCount windows{pid, 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    f.windows = windows.count;
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
        // Wine leaves PrivateUsage empty; the committed memory is in PagefileUsage on both.
        f.committedMiB = std::max(memory.PrivateUsage, memory.PagefileUsage) / 1048576.0;
        f.workingMiB = memory.WorkingSetSize / 1048576.0;
    }
    return f;
}

void Print(const char* when, const Figures& f)
{
    std::printf("%-16s windows %4d  committed %7.1f MiB  working set %7.1f MiB\n", when, f.windows, f.committedMiB,
                f.workingMiB);
    std::fflush(stdout);
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

int Fail(const std::string& why)
{
    std::printf("FAILED: %s\n", why.c_str());
    return 1;
}

// Time of one kind of cycle: from the host's last start to the client's page requests on the new link.
struct BackTimes {
    int count = 0;
    DWORD total = 0;
    DWORD slowest = 0;
    void Add(DWORD ms)
    {
        ++count;
        total += ms;
        slowest = std::max(slowest, ms);
    }
};

// Waits, pumping, for the time given (the client's requests reach the host on its own threads).
void Wait(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

}  // namespace

int main(int argc, char** argv)
{
    // The fixture's writers and the in-process host read the run's state of the live session.
    ConsoleShell shell("link_cycles_bench");
    CMarketSession session(shell);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 30;
    const unsigned scale = argc > 2 ? static_cast<unsigned>(std::max(1, std::atoi(argv[2]))) : 1;
    auto scaled = [scale](DWORD ms) { return ms / scale; };
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return Fail("no sockets");
    const std::string home = fixture::MakeTempFolder("link_cycles");
    std::string error;
    if (home.empty() || !fixture::WriteMarketFixture(home, fixture::Options(), &error))
        return Fail("the market was not written: " + error);
    const std::string served = home + "served\\";
    CreateDirectoryA(served.c_str(), nullptr);
    quotehost::Switches switches;
    switches.hostTime = 103000;
    switches.marketMinute = 630;
    switches.fileFolder = served;
    quotehost::CQuoteHost host;
    host.SetSwitches(switches);
    if (!host.Start(0, &error) || !quotehost::WriteLoginFiles(host, served, "", ""))
        return Fail("the host did not start: " + error);
    const int port = host.Port();
    WriteFile(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=" + std::to_string(port) +
                  "\r\nPrimaryHost=0\r\n[Other]\r\nOnlyOne=1\r\n"
                  "LogoTimeOut=30\r\n");
    WriteFile(fixture::UserFolderOf(home) + "user.ini",
              "[Other]\r\nLastLoginType=0\r\nStatusRefreshTime=5\r\nUseAutoConnect=1\r\nStartTips=0\r\n"
              "bStatusBarShow=1\r\n");

    OnlineClient client;
    client.process.timeScale = scale;
    if (!client.Start(home)) return Fail(client.error);
    const HANDLE process = client.process.process.hProcess;
    const DWORD pid = client.process.Id();
    auto startHost = [&] { return PumpUntil([&] { return host.Start(port, &error); }, 30000); };

    Figures first;
    int failed = 0, told = 0;
    BackTimes times[3];
    const DWORD run = GetTickCount();
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const Cycle plan = CycleOf(cycle);
        const int connections = host.ConnectionCount();
        // The market moves on a minute each cycle, so every cycle's quotes are new ones.
        SetMarketMinute(host, 630 + cycle % 200);
        host.Stop();
        Wait(scaled(plan.downMs));
        if (plan.kind == CycleKind::PastGiveUp) {
            // Down past the five attempts: the client tells the user once.
            const std::vector<HWND> shown = Dialogs(pid);
            if (shown.size() == 1 && DialogMessage(shown[0]).find("进入脱机运行状态") != std::string::npos) {
                ++told;
            } else {
                ++failed;
                std::printf("cycle %d: %d dialogs after the give-up, the first \"%s\"\n", cycle,
                            static_cast<int>(shown.size()), shown.empty() ? "" : DialogMessage(shown[0]).c_str());
            }
        }
        if (!startHost()) return Fail("the host could not listen on its port again: " + error);
        if (plan.kind == CycleKind::Cut) {
            // The client's new link is ended as soon as it carries a request.
            const int requests = host.RequestCount();
            if (PumpUntil([&] { return host.ConnectionCount() > connections && host.RequestCount() > requests; },
                          scaled(2 * kSupervisionMs) + 30000)) {
                host.Stop();
                Wait(scaled(plan.downMs));
                if (!startHost()) return Fail("the host could not listen on its port again: " + error);
            } else {
                std::printf("cycle %d: the client did not come back before the cut\n", cycle);
            }
        }
        const DWORD up = GetTickCount();
        const int linksBefore = host.ConnectionCount();
        const size_t pages = PageRequests(host);
        const DWORD deadline = (plan.kind == CycleKind::PastGiveUp ? scaled(kSlowAttemptMs) : scaled(kGiveUpMs)) +
                               scaled(2 * kSupervisionMs) + 30000;
        const bool back = PumpUntil(
            [&] {
                return (host.ConnectionCount() > linksBefore || host.OpenConnections() > 0) &&
                       PageRequests(host) > pages;
            },
            deadline);
        const DWORD spent = GetTickCount() - up;
        if (!back) {
            ++failed;
            std::printf("cycle %d (%s, %.1f s down): the client did not come back within %.0f s (%d new links, %d "
                        "open, %d page requests, %d requests in all)\n",
                        cycle, KindName(plan.kind), scaled(plan.downMs) / 1000.0, deadline / 1000.0,
                        host.ConnectionCount() - linksBefore, host.OpenConnections(),
                        static_cast<int>(PageRequests(host) - pages), host.RequestCount());
            std::fflush(stdout);
        } else {
            times[static_cast<int>(plan.kind)].Add(spent);
        }
        // The offline message of a give-up goes with the link's return.
        if (!PumpUntil([&] { return Dialogs(pid).empty(); }, 10000)) {
            ++failed;
            std::printf("cycle %d: the client shows \"%s\"\n", cycle, DialogMessage(Dialogs(pid)[0]).c_str());
        }
        std::printf("cycle %d (%s, %.1f s down): back %.1f s after the host was up\n", cycle, KindName(plan.kind),
                    scaled(plan.downMs) / 1000.0, spent / 1000.0);
        std::fflush(stdout);
        if (cycle == 1) {
            Wait(2000);  // the views settle after the first reconnect
            first = Measure(process, pid);
            Print("after cycle 1", first);
        } else if (cycle % 10 == 0 && cycle < cycles) {
            char when[32];
            std::snprintf(when, sizeof when, "after cycle %d", cycle);
            Print(when, Measure(process, pid));
        }
    }
    Wait(2000);
    const Figures last = Measure(process, pid);
    Print("after the last", last);
    std::printf("%d cycles in %.1f min, %d failed; the offline message shown %d times\n", cycles,
                (GetTickCount() - run) / 60000.0, failed, told);
    for (CycleKind kind : {CycleKind::Down, CycleKind::Cut, CycleKind::PastGiveUp}) {
        const BackTimes& t = times[static_cast<int>(kind)];
        if (t.count > 0)
            std::printf("  %-17s %3d cycles: back %.1f s after the host was up on average, %.1f s at the slowest\n",
                        KindName(kind), t.count, t.total / 1000.0 / t.count, t.slowest / 1000.0);
    }

    const bool flat = last.windows <= first.windows + 3 && last.committedMiB <= first.committedMiB + 8;
    if (!flat) std::printf("the client's windows or memory grew between the first and the last cycle\n");
    client.Close();
    host.Stop();
    fixture::RemoveFolder(home);
    WSACleanup();
    return failed == 0 && flat ? 0 : 1;
}
