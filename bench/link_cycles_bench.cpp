// The long run of lost quote links: the client logged in as a guest against the in-process stand-in
// host, then the host is ended and started again on the same port, cycle after cycle. Every cycle must
// bring the client back (a new link that carries the quote grid's page requests again); the client's
// handles, windows, GDI and USER objects and memory are taken after the first and after the last cycle.
// Exit 0 when every cycle came back and the last figures stay within a few of the first.
//   link_cycles_bench [cycles (100)]
// Run it on a virtual display from the build's bin folder (ZexW.exe lies beside it), e.g.
//   . tools/wine-env; . tools/xvfb-env; zexw_start_display; tools/wine-run build-test/bin/link_cycles_bench.exe
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/market_session.h"
#include "tests/app/link_drive.h"
#include "core/console_shell.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

using namespace linkdrive;

namespace {

// A cycle waits this long for the client: five attempts on the frame's 20-second supervision tick.
constexpr DWORD kCycleMs = 5 * 20000 + 10000;

struct Figures {
    unsigned long handles = 0;
    unsigned long gdi = 0;
    unsigned long user = 0;
    int windows = 0;
    double privateMiB = 0;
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

Figures Measure(HANDLE process, DWORD pid)
{
    Figures f;
    DWORD handles = 0;
    if (GetProcessHandleCount(process, &handles))
        f.handles = handles;
    f.gdi = GetGuiResources(process, GR_GDIOBJECTS);
    f.user = GetGuiResources(process, GR_USEROBJECTS);
    WindowCount windows{pid, 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    f.windows = windows.count;
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
        // Wine leaves PrivateUsage empty; the committed memory is in PagefileUsage on both.
        f.privateMiB = std::max(memory.PrivateUsage, memory.PagefileUsage) / 1048576.0;
        f.workingMiB = memory.WorkingSetSize / 1048576.0;
    }
    return f;
}

void Print(const char* when, const Figures& f)
{
    std::printf("%-14s handles %5lu  GDI %5lu  USER %5lu  windows %4d  committed %7.1f MiB  working set %7.1f MiB\n",
                when, f.handles, f.gdi, f.user, f.windows, f.privateMiB, f.workingMiB);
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

}  // namespace

int main(int argc, char** argv)
{
    // The fixture's writers and the in-process host read the run's state of the live session.
    ConsoleShell shell("link_cycles_bench");
    CMarketSession session(shell);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 100;
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return Fail("no sockets");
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
    WriteFile(home + "connect.cfg", "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=" +
                                        std::to_string(port) + "\r\nPrimaryHost=0\r\n[Other]\r\nOnlyOne=1\r\n"
                                        "LogoTimeOut=30\r\n");
    WriteFile(fixture::UserFolderOf(home) + "user.ini",
              "[Other]\r\nLastLoginType=0\r\nStatusRefreshTime=5\r\nUseAutoConnect=1\r\nStartTips=0\r\n"
              "bStatusBarShow=1\r\n");

    OnlineClient client;
    client.process.timeScale = 1;
    if (!client.Start(home))
        return Fail(client.error);
    const HANDLE process = client.process.process.hProcess;
    const DWORD pid = client.process.Id();

    Figures first;
    int failed = 0;
    DWORD slowest = 0, total = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const int connections = host.ConnectionCount();
        // The market moves on a minute each cycle, so every cycle's quotes are new ones.
        SetMarketMinute(host, 630 + cycle % 200);
        const DWORD start = GetTickCount();
        host.Stop();
        if (!PumpUntil([&] { return host.Start(port, &error); }, 30000))
            return Fail("the host could not listen on its port again: " + error);
        const size_t pages = PageRequests(host);
        const bool back = PumpUntil(
            [&] { return host.ConnectionCount() > connections && PageRequests(host) > pages; }, kCycleMs);
        const DWORD spent = GetTickCount() - start;
        if (!back) {
            ++failed;
            std::printf("cycle %d: the client did not come back within %lu ms (%d new links, %d open, %d page "
                        "requests, %d requests in all)\n",
                        cycle, static_cast<unsigned long>(kCycleMs), host.ConnectionCount() - connections,
                        host.OpenConnections(), static_cast<int>(PageRequests(host) - pages), host.RequestCount());
            std::fflush(stdout);
        }
        if (!Dialogs(pid).empty()) {
            ++failed;
            std::printf("cycle %d: the client shows \"%s\"\n", cycle, DialogMessage(Dialogs(pid)[0]).c_str());
        }
        if (cycle % 10 == 0) {
            std::printf("cycle %d: back in %.1f s\n", cycle, spent / 1000.0);
            std::fflush(stdout);
        }
        slowest = std::max(slowest, spent);
        total += spent;
        if (cycle == 1) {
            Sleep(2000);   // the views settle after the first reconnect
            first = Measure(process, pid);
            Print("after cycle 1", first);
        }
    }
    Sleep(2000);
    const Figures last = Measure(process, pid);
    Print("after the last", last);
    std::printf("%d cycles, %d failed; back online in %.1f s on average, %.1f s at the slowest\n", cycles, failed,
                total / 1000.0 / cycles, slowest / 1000.0);

    const bool flat = last.handles <= first.handles + 10 && last.gdi <= first.gdi + 10 &&
                      last.user <= first.user + 10 && last.windows <= first.windows + 3 &&
                      last.privateMiB <= first.privateMiB + 8;
    if (!flat)
        std::printf("the client's resources grew between the first and the last cycle\n");
    client.Close();
    host.Stop();
    fixture::RemoveFolder(home);
    WSACleanup();
    return failed == 0 && flat ? 0 : 1;
}
