// zexw_launch: the client against the stand-in hosts, in one command (tools/launch runs it; see README).
//   zexw_launch --bin FOLDER --home FOLDER [--full] [--pace N] [--offline] [--smoke] [--screens FOLDER]
//               [--no-host] [-- client arguments]
// Makes the demonstration home (programs, synthetic market, login files, connect.cfg), starts the stand-in
// quote host with its extended-market and information hosts and the user station on free loopback ports,
// and runs ZexW.exe in the home until it ends. The hosts live in this process and the client in a job
// that ends with it, so ending the launcher ends everything it started.
// --offline starts no host and leaves the login with 脱机运行. --smoke drives the client by its window
// messages instead of a person: the login's default button, a quote table with rows of quotes, the
// close; every step has a deadline and the first one missed is the exit code's reason (exit 1).
// --no-host leaves the hosts out while connect.cfg still names them (for trying the smoke check's failure).
// --latency MS: every host answers MS milliseconds after each request arrived, as over a link of that
// round trip.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/market_session.h"
#include "core/console_shell.h"
#include "libs/Infodesk/infodesk.h"
#include "tools/launcher/demo_home.h"
#include "tools/launcher/smoke_drive.h"
#include "tools/launcher/stand_in_hosts.h"

namespace {

struct Arguments {
    std::string bin, home, screens;
    bool full = false, offline = false, smoke = false, noHost = false;
    int pace = 1;
    int latency = 0;
    std::string clientArgs;
};

int Usage()
{
    std::fprintf(stderr, "usage: zexw_launch --bin FOLDER --home FOLDER [--full] [--pace N] [--offline] [--smoke]\n"
                         "                   [--screens FOLDER] [--no-host] [-- client arguments]\n");
    std::fprintf(stderr, "       --latency MS: every host answers MS ms after each request arrived\n");
    return 2;
}

bool Parse(int argc, char** argv, Arguments* a)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--bin" && hasValue)
            a->bin = argv[++i];
        else if (arg == "--home" && hasValue)
            a->home = argv[++i];
        else if (arg == "--screens" && hasValue)
            a->screens = argv[++i];
        else if (arg == "--pace" && hasValue)
            a->pace = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--latency" && hasValue)
            a->latency = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--full")
            a->full = true;
        else if (arg == "--offline")
            a->offline = true;
        else if (arg == "--smoke")
            a->smoke = true;
        else if (arg == "--no-host")
            a->noHost = true;
        else if (arg == "--") {
            for (++i; i < argc; ++i)
                a->clientArgs += std::string(" \"") + argv[i] + "\"";
        } else {
            std::fprintf(stderr, "zexw_launch: unknown argument %s\n", arg.c_str());
            return false;
        }
    }
    return !a->bin.empty() && !a->home.empty();
}

void Say(const char* format, const std::string& text = std::string())
{
    std::printf(format, text.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    // The demonstration home and the in-process stand-in hosts run on the core's and the net code's
    // writers and encoders, which read the live session's state.
    ConsoleShell shell("zexw_launch");
    CMarketSession session(shell);
    Arguments args;
    if (!Parse(argc, argv, &args))
        return Usage();
    std::string home = args.home;
    if (home.back() != '\\')
        home += '\\';
    CreateDirectoryA(home.c_str(), nullptr);
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return 1;

    std::string error;
    if (!launcher::CopyPrograms(args.bin, home, &error)) {
        Say("zexw_launch: %s", error);
        return 1;
    }
    fixture::Options market;
    market.full = args.full;
    market.writeBars = true;
    market.dayBars = args.full ? 600 : 2500;
    if (args.offline) {
        if (!launcher::HasMarket(home)) {
            Say("zexw_launch: the home %s has no market yet: run once online first", home);
            return 1;
        }
    } else {
        bool written = false;
        if (!args.smoke || !launcher::HasMarket(home))
            Say("preparing the demonstration home %s", home);
        if (!launcher::PrepareMarket(home, market, &written, &error)) {
            Say("zexw_launch: %s", error);
            return 1;
        }
    }

    launcher::StandInHosts hosts;
    hosts.latencyMs = static_cast<DWORD>(args.latency);
    launcher::HostPorts ports;
    SOCKET unusedPort = INVALID_SOCKET;   // held until the launcher ends (closed with the process)
    if (!args.offline) {
        const std::string served = home + "served\\";
        CreateDirectoryA(served.c_str(), nullptr);
        if (args.noHost) {
            ports.quote = launcher::UnusedPort(&unusedPort);
        } else if (!hosts.Start(market, served, args.pace, &error)) {
            Say("zexw_launch: the stand-in hosts did not start: %s", error);
            hosts.Stop();
            return 1;
        } else {
            ports = {hosts.quote->Port(), hosts.ext->Port(), hosts.info->Port(), hosts.station->Port()};
            std::printf("stand-in hosts on 127.0.0.1: quote %d, extended markets %d, information %d, user station %d\n",
                        ports.quote, ports.ext, ports.info, ports.station);
            std::printf("the market's clock moves %d trading minute(s) a minute\n", args.pace);
            if (args.latency)
                std::printf("every answer is held %d ms (a link of that round trip)\n", args.latency);
            std::fflush(stdout);
        }
        if (!launcher::WriteConnectConfig(home, ports, &error)) {
            Say("zexw_launch: %s", error);
            hosts.Stop();
            return 1;
        }
        // The information library has no host of its own here: its test switch stands in for one (the
        // client inherits the variable), so the charts show information-mine titles and diary entries.
        SetEnvironmentVariableA(kInfoTestSwitchVariable, "1");
    }

    // The client runs in a job that is closed with this process: however the launcher ends, the client
    // ends with it.
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job)
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    const std::string exe = home + "ZexW.exe";
    std::string command = "\"" + exe + "\"" + args.clientArgs;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION client = {};
    if (!CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, home.c_str(),
                        &start, &client)) {
        Say("zexw_launch: cannot start %s", exe);
        hosts.Stop();
        return 1;
    }
    if (job)
        AssignProcessToJobObject(job, client.hProcess);
    ResumeThread(client.hThread);
    Say("started %s", exe);

    int result = 0;
    if (args.smoke) {
        launcher::SmokeSteps steps;
        steps.client = client.hProcess;
        steps.clientId = client.dwProcessId;
        steps.screens = args.screens;
        steps.quoteHost = hosts.quote.get();
        result = launcher::DriveSmoke(steps) ? 0 : 1;
    } else {
        if (args.offline)
            launcher::LeaveLoginOffline(client.hProcess, client.dwProcessId);
        WaitForSingleObject(client.hProcess, INFINITE);
    }
    if (WaitForSingleObject(client.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(client.hProcess, 9);
        WaitForSingleObject(client.hProcess, 10000);
    }
    DWORD code = 0;
    GetExitCodeProcess(client.hProcess, &code);
    CloseHandle(client.hThread);
    CloseHandle(client.hProcess);
    if (job)
        CloseHandle(job);
    hosts.Stop();
    WSACleanup();
    std::printf("the client ended (exit code %lu); the stand-in hosts are stopped\n", static_cast<unsigned long>(code));
    std::fflush(stdout);
    return result;
}
