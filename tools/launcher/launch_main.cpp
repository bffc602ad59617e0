// zexw_launch: the client against the stand-in hosts, in one command (tools/launch runs it; see README).
//   zexw_launch --bin FOLDER --home FOLDER [--full] [--pace N] [--offline | --upgrade | --uninstall] [--smoke]
//               [--screens FOLDER] [--no-host] [-- client arguments]
// Makes the demonstration home (programs, synthetic market, login files, connect.cfg), starts the stand-in
// quote host with its extended-market and information hosts and the user station on free loopback ports,
// and runs ZexW.exe in the home until it and every program it started have ended. The hosts live in this
// process and the client in a job that ends with it, so ending the launcher ends everything it started.
// --offline starts no host and shows the login until it has painted, then leaves it with 脱机运行.
// --upgrade also serves a new release of the client on the stand-in update server, which the quote host
// announces: the client prompts, Brisklift upgrades the home and starts the client again.
// --uninstall runs no client: ZexUnInstall removes a scratch copy of the home installed beside it.
// --smoke drives the programs by their window messages instead of a person: the login's default button
// (or 脱机运行), a quote table with rows of quotes, the close, and the steps of the upgrade or the uninstall;
// every step has a deadline and the first one missed is the exit code's reason (exit 1).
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
#include "tools/launcher/drive_steps.h"
#include "tools/launcher/smoke_drive.h"
#include "tools/launcher/stand_in_hosts.h"
#include "tools/launcher/uninstall_demo.h"
#include "tools/launcher/upgrade_demo.h"
#include "tools/update_server/update_server.h"

namespace {

struct Arguments {
    std::string bin, home, screens;
    bool full = false, offline = false, upgrade = false, uninstall = false, smoke = false, noHost = false;
    int pace = 1;
    int latency = 0;
    std::string clientArgs;
};

int Usage()
{
    std::fprintf(
        stderr,
        "usage: zexw_launch --bin FOLDER --home FOLDER [--full] [--pace N] [--offline | --upgrade | --uninstall]\n"
        "                   [--smoke] [--screens FOLDER] [--no-host] [-- client arguments]\n");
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
        else if (arg == "--upgrade")
            a->upgrade = true;
        else if (arg == "--uninstall")
            a->uninstall = true;
        else if (arg == "--smoke")
            a->smoke = true;
        else if (arg == "--no-host")
            a->noHost = true;
        else if (arg == "--") {
            for (++i; i < argc; ++i) a->clientArgs += std::string(" \"") + argv[i] + "\"";
        } else {
            std::fprintf(stderr, "zexw_launch: unknown argument %s\n", arg.c_str());
            return false;
        }
    }
    return !a->bin.empty() && !a->home.empty() && a->offline + a->upgrade + a->uninstall <= 1;
}

// A line on the terminal, which reads UTF-8 (the texts here are GBK).
void Say(const char* format, const std::string& text = std::string())
{
    char line[1024];
    std::snprintf(line, sizeof line, format, text.c_str());
    std::printf("%s\n", launcher::Utf8(line).c_str());
    std::fflush(stdout);
}

// --upgrade: the release on the stand-in update server and the quote host's announcement of it. Once
// Brisklift has fetched the update list the host announces the release no more, as a host does to a client
// of the new version: the client Brisklift starts again logs in without a prompt.
bool AnnounceRelease(const std::string& home, quotehost::CQuoteHost& quote,
                     std::unique_ptr<updateserver::CUpdateServer>* release, std::string* error)
{
    updateserver::Switches web;
    auto server = std::make_unique<updateserver::CUpdateServer>(web);
    if (!server->Start(0, error)) return false;
    web.folder = launcher::WriteUpgradeRelease(home, server->BaseAddress(), error);
    if (web.folder.empty()) return false;
    server->SetSwitches(web);
    quotehost::Switches switches = quote.GetSwitches();
    switches.upgradeVersion = launcher::kDemoReleaseNumber;
    switches.upgradeAddress = server->BaseAddress() + launcher::kDemoReleasePath;
    quote.SetSwitches(switches);
    const quotehost::RequestHandler loginRecord = quote.HandlerOf(4059);
    const updateserver::CUpdateServer* served = server.get();
    quote.SetHandler(4059, [loginRecord, served](quotehost::CQuoteHost& host, const quotehost::Request& request,
                                                 std::vector<uint8_t>* body) {
        quotehost::Switches now = host.GetSwitches();
        if (now.upgradeVersion > 0 && launcher::ReleaseFetched(*served)) {
            now.upgradeVersion = 0;
            host.SetSwitches(now);
        }
        return loginRecord(host, request, body);
    });
    std::printf("the stand-in update server %s serves the release V%s, which the quote host announces\n",
                server->BaseAddress().c_str(), launcher::kDemoReleaseVersion);
    std::fflush(stdout);
    *release = std::move(server);
    return true;
}

// A program of the run in the job that ends with the launcher; null when it could not be started.
PROCESS_INFORMATION StartInJob(HANDLE job, const std::string& exe, const std::string& arguments,
                               const std::string& folder)
{
    std::string command = "\"" + exe + "\"" + arguments;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, folder.c_str(),
                        &start, &process))
        return PROCESS_INFORMATION{};
    if (job) AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    return process;
}

// Waits until every process of the job has ended: the first program and what it started (Brisklift, and
// the client Brisklift starts again). Where the job cannot be asked, until the first program ends.
void WaitForJob(HANDLE job, HANDLE first)
{
    for (;;) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info = {};
        if (!job || !QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr)) {
            WaitForSingleObject(first, INFINITE);
            return;
        }
        if (info.ActiveProcesses == 0) return;
        WaitForSingleObject(first, 500);
    }
}

HANDLE MakeJob()
{
    // However the launcher ends, the programs in its job end with it.
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

// Ends what is left of the job after a drive (a drive that failed half-way), then closes it.
void EndJob(HANDLE job, HANDLE first)
{
    if (WaitForSingleObject(first, 0) == WAIT_TIMEOUT) {
        TerminateProcess(first, 9);
        WaitForSingleObject(first, 10000);
    }
    if (job) {
        TerminateJobObject(job, 9);
        CloseHandle(job);
    }
}

// --uninstall: the scratch copy installed beside the home, and ZexUnInstall run on it until it ends. The
// home is only read.
int RunUninstall(const Arguments& args, const std::string& home, const fixture::Options& market)
{
    std::string error;
    const std::string scratch = launcher::ScratchInstallFolder(home);
    std::string bin = args.bin;
    if (bin.back() != '\\') bin += '\\';
    if (!launcher::InstallScratchCopy(home, scratch, bin, market, &error)) {
        Say("zexw_launch: %s", error);
        return 1;
    }
    Say("installed a copy of the home in %s (its uninstall.cfg lists every file and folder)", scratch);
    HANDLE job = MakeJob();
    const std::string exe = bin + "ZexUnInstall.exe";
    PROCESS_INFORMATION uninstaller = StartInJob(job, exe, " \"" + scratch + "\"", bin);
    if (!uninstaller.hProcess) {
        Say("zexw_launch: cannot start %s", exe);
        return 1;
    }
    Say("started %s on the copy", exe);
    int result = 0;
    if (args.smoke)
        result =
            launcher::DriveUninstallSmoke(uninstaller.hProcess, uninstaller.dwProcessId, scratch, args.screens) ? 0 : 1;
    else
        WaitForJob(job, uninstaller.hProcess);
    EndJob(job, uninstaller.hProcess);
    CloseHandle(uninstaller.hThread);
    CloseHandle(uninstaller.hProcess);
    const int left = launcher::CountLeft(scratch);
    Say("the uninstaller ended; %s",
        left ? std::to_string(left) + " files and folders of the copy are left in " + scratch
             : "the copy " + scratch + " is gone");
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    // The demonstration home and the in-process stand-in hosts run on the core's and the net code's
    // writers and encoders, which read the live session's state.
    ConsoleShell shell("zexw_launch");
    CMarketSession session(shell);
    Arguments args;
    if (!Parse(argc, argv, &args)) return Usage();
    std::string home = args.home;
    if (home.back() != '\\') home += '\\';
    fixture::Options market;
    market.full = args.full;
    market.writeBars = true;
    market.dayBars = args.full ? 600 : 2500;
    if (args.uninstall) return RunUninstall(args, home, market);

    CreateDirectoryA(home.c_str(), nullptr);
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;
    std::string error;
    if (!launcher::CopyPrograms(args.bin, home, &error)) {
        Say("zexw_launch: %s", error);
        return 1;
    }
    if (args.offline && !args.smoke) {
        if (!launcher::HasMarket(home)) {
            Say("zexw_launch: the home %s has no market yet: run once online first", home);
            return 1;
        }
    } else {
        // (The offline check writes the market itself: the fixture's files are what a login leaves.)
        bool written = false;
        if (!args.smoke || !launcher::HasMarket(home)) Say("preparing the demonstration home %s", home);
        if (!launcher::PrepareMarket(home, market, &written, &error)) {
            Say("zexw_launch: %s", error);
            return 1;
        }
    }

    if (!launcher::WriteInformationFiles(home, &error)) {
        Say("zexw_launch: %s", error);
        return 1;
    }

    launcher::StandInHosts hosts;
    std::unique_ptr<updateserver::CUpdateServer> release;
    hosts.latencyMs = static_cast<DWORD>(args.latency);
    hosts.deepQuoteRights = 1;  // the demonstration user sees the trades one by one (the quote panel's 细)
    launcher::HostPorts ports;
    SOCKET unusedPort = INVALID_SOCKET;  // held until the launcher ends (closed with the process)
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
            if (args.upgrade && !AnnounceRelease(home, *hosts.quote, &release, &error)) {
                Say("zexw_launch: the release did not start: %s", error);
                hosts.Stop();
                return 1;
            }
            std::printf("stand-in hosts on %s: quote %d, extended markets %d, information %d, user station %d\n",
                        quotehost::ListenAddress().c_str(), ports.quote, ports.ext, ports.info, ports.station);
            std::printf("the market's clock moves %d trading minute(s) a minute\n", args.pace);
            if (args.latency) std::printf("every answer is held %d ms (a link of that round trip)\n", args.latency);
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

    if (args.offline && GetFileAttributesA((home + "connect.cfg").c_str()) == INVALID_FILE_ATTRIBUTES) {
        // A home whose market the check wrote has no connection settings yet: they name a host that is not
        // there, as an online run's do once it has ended.
        ports.quote = launcher::UnusedPort(&unusedPort);
        if (!launcher::WriteConnectConfig(home, ports, &error)) {
            Say("zexw_launch: %s", error);
            return 1;
        }
    }

    // The client runs in a job that is closed with this process: however the launcher ends, the client and
    // what it started end with it.
    HANDLE job = MakeJob();
    const std::string exe = home + "ZexW.exe";
    PROCESS_INFORMATION client = StartInJob(job, exe, args.clientArgs, home);
    if (!client.hProcess) {
        Say("zexw_launch: cannot start %s", exe);
        hosts.Stop();
        return 1;
    }
    Say("started %s", exe);

    int result = 0;
    if (args.smoke) {
        launcher::SmokeSteps steps;
        steps.client = client.hProcess;
        steps.clientId = client.dwProcessId;
        steps.screens = args.screens;
        steps.quoteHost = hosts.quote.get();
        const bool passed = args.offline   ? launcher::DriveOfflineSmoke(steps)
                            : args.upgrade ? launcher::DriveUpgradeSmoke(steps, home)
                                           : launcher::DriveSmoke(steps);
        result = passed ? 0 : 1;
    } else {
        if (args.offline && launcher::LeaveLoginOffline(client.hProcess, client.dwProcessId))
            Say("left the login with 脱机运行");
        WaitForJob(job, client.hProcess);
    }
    EndJob(job, client.hProcess);
    DWORD code = 0;
    GetExitCodeProcess(client.hProcess, &code);
    CloseHandle(client.hThread);
    CloseHandle(client.hProcess);
    hosts.Stop();
    if (release) release->Stop();
    WSACleanup();
    std::printf("the client ended (exit code %lu); the stand-in hosts are stopped\n", static_cast<unsigned long>(code));
    std::fflush(stdout);
    return result;
}
