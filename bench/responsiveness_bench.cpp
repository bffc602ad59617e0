// How the client answers while a person works with it, on the full synthetic market (5,000 stocks a
// market) against the stand-in hosts in this process: the login from the press of 连接主站 to the painted
// main frame, then a drive through page changes, categories, sorts and view switches (quote table <->
// composite view, its K-line chart and the chart's periods by F8) while a probe asks the main frame an empty
// message every 25 ms and notes how long each answer took. The figures are the distribution of those answer
// times and the slowest steps of the drive.
//   responsiveness_bench [--latency MS] [--login-only] [drive rounds] [home folder to keep]
// --latency MS: the hosts answer each request MS ms after it arrived, as over a link of that round trip;
// --login-only: the login's figures alone, no drive. --trace: the client writes its steps and the messages
// that held its thread (ZEXW_STEP_TRACE, base/win/step_trace.h), printed at the end beside the drive's steps
// and the slow probe answers.
// Run it on a virtual display from the build's bin folder (ZexW.exe lies beside it), e.g.
//   . tools/wine-env; . tools/xvfb-env; zexw_start_display; tools/wine-run build-release/bin/responsiveness_bench.exe
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_client.h"
#include "bench/bench_clock.h"
#include "bench/bench_trace.h"
#include "core/market_session.h"
#include "core/console_shell.h"
#include "tools/launcher/client_windows.h"
#include "tools/launcher/demo_home.h"
#include "tools/launcher/stand_in_hosts.h"

namespace {

constexpr const char* kMainFrameClass = "ZexW_MainFrame_Class";
constexpr UINT kFirstCategoryCommand = 32845;  // the quote table's categories, one command each

HWND TopLevel(DWORD pid, const char* className) { return launcher::VisibleTopLevel(pid, className); }

using launcher::Painted;

std::string Text(HWND window) { return launcher::WindowText(window); }

std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// Waits until the condition holds or the client ends or the deadline passes.
template <typename Condition>
bool Until(HANDLE client, double seconds, Condition condition)
{
    const double end = Seconds() + seconds;
    for (;;) {
        if (condition()) return true;
        if (WaitForSingleObject(client, 5) == WAIT_OBJECT_0 || Seconds() > end) return false;
    }
}

// The probe: an empty message to the main frame every 25 ms; each answer time is kept with the step of the
// drive that was going on when the message was sent.
class Probe {
public:
    struct Answer {
        double ms;
        std::string step;
        double sentMs;  // the performance counter's milliseconds when the message was sent
    };

    void Start(HWND frame)
    {
        m_frame = frame;
        m_thread = std::thread([this] { Run(); });
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    void Step(const std::string& step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_step = step;
    }
    std::vector<Answer> Answers()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_answers;
    }

private:
    void Run()
    {
        while (!m_stop) {
            std::string step;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                step = m_step;
            }
            const double began = Seconds();
            DWORD_PTR result = 0;
            if (!SendMessageTimeoutA(m_frame, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result))
                step += " (no answer in 30 s)";
            const double ms = (Seconds() - began) * 1000;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_answers.push_back({ms, step, began * 1000});
            }
            Sleep(25);
        }
    }

    HWND m_frame = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::string m_step = "idle";
    std::vector<Answer> m_answers;
};

// The window that has the keyboard in the client's GUI thread.
HWND FocusOf(HWND frame)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    const DWORD thread = GetWindowThreadProcessId(frame, nullptr);
    return GetGUIThreadInfo(thread, &info) && info.hwndFocus ? info.hwndFocus : frame;
}

HWND ActiveView(HWND frame)
{
    HWND mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    return mdi ? reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

void Key(HWND window, UINT key)
{
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
}

// The view's client window under the active MDI child: where clicks on the table's header go.
HWND InnerView(HWND child)
{
    HWND inner = child ? GetWindow(child, GW_CHILD) : nullptr;
    HWND biggest = nullptr;
    long area = 0;
    for (; inner; inner = GetWindow(inner, GW_HWNDNEXT)) {
        RECT r;
        GetClientRect(inner, &r);
        const long a = static_cast<long>(r.right) * r.bottom;
        if (IsWindowVisible(inner) && a > area) area = a, biggest = inner;
    }
    return biggest ? biggest : child;
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[at];
}

// The processor time the process has used so far (user and kernel), in ms: on a machine shared with other work
// the drive's own cost, which the answer times show only mixed with the waits for a processor.
int Fail(const char* why)
{
    std::fprintf(stderr, "responsiveness_bench: %s\n", why);
    return 1;
}

// The drive through pages, categories, sorts and view switches with the probe on the frame, and its figures.
void Drive(HANDLE client, HWND frame, int rounds, double loginMs, std::vector<benchtrace::Line>* marks)
{
    Probe probe;
    probe.Start(frame);
    struct Slow {
        double ms;
        std::string step;
    };
    std::vector<Slow> steps;
    // One step: the action, then the time until the frame and its views are painted again.
    auto step = [&](const std::string& name, auto action) {
        probe.Step(name);
        const double began = Seconds();
        marks->push_back({began * 1000, "bench: " + name});
        action();
        Sleep(30);
        Until(client, 30, [&] { return Painted(frame); });
        steps.push_back({(Seconds() - began) * 1000, name});
        marks->push_back({Seconds() * 1000, "bench: painted after " + name});
        Sleep(150);
    };
    Sleep(1000);
    for (int round = 0; round < rounds && WaitForSingleObject(client, 0) == WAIT_TIMEOUT; ++round) {
        for (int i = 0; i < 6; ++i) step("page down", [&] { Key(FocusOf(frame), VK_NEXT); });
        for (int i = 0; i < 6; ++i) step("page up", [&] { Key(FocusOf(frame), VK_PRIOR); });
        for (int c = 0; c < 8; ++c)
            step("category " + std::to_string(c),
                 [&] { PostMessageA(frame, WM_COMMAND, kFirstCategoryCommand + c, 0); });
        for (int x : {260, 340, 420, 500, 260}) {
            step("sort by the column at x=" + std::to_string(x), [&] {
                HWND view = InnerView(ActiveView(frame));
                PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 8));
                PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x, 8));
            });
        }
        step("F5: to the composite view", [&] { Key(frame, VK_F5); });
        Until(client, 30, [&] { return Text(ActiveView(frame)).rfind("组合图-", 0) == 0; });
        for (int i = 0; i < 4; ++i)
            step("page down in the composite view (next stock)", [&] { Key(FocusOf(frame), VK_NEXT); });
        step("F5: the composite view's K-line chart", [&] { Key(frame, VK_F5); });
        // F8 to the chart: its next period at each press.
        for (int i = 0; i < 4; ++i)
            step("F8: the K-line chart's next period", [&] { Key(InnerView(ActiveView(frame)), VK_F8); });
        step("Esc", [&] { Key(FocusOf(frame), VK_ESCAPE); });
        std::printf("round %d done\n", round + 1);
        std::fflush(stdout);
    }
    probe.Stop();

    const std::vector<Probe::Answer> answers = probe.Answers();
    std::vector<double> ms;
    for (const auto& a : answers) ms.push_back(a.ms);
    std::printf("responsiveness_bench, full market (5,000 stocks a market), %d drive rounds, %zu probes:\n", rounds,
                ms.size());
    std::printf("  frame answer median                 %8.2f ms\n", Percentile(ms, 0.5));
    std::printf("  frame answer 99th percentile        %8.2f ms\n", Percentile(ms, 0.99));
    std::printf("  frame answer slowest                %8.2f ms  (goal under 100 ms)\n", Percentile(ms, 1.0));
    std::printf("  answers of 100 ms or more           %8d\n",
                static_cast<int>(std::count_if(ms.begin(), ms.end(), [](double v) { return v >= 100; })));
    std::printf("  login to painted frame              %8.0f ms  (goal under 2000 ms)\n", loginMs);
    for (const auto& a : answers)
        if (a.ms >= 50)
            marks->push_back(
                {a.sentMs, "bench: probe sent, answered in " + std::to_string(static_cast<int>(a.ms)) + " ms"});
    std::vector<Probe::Answer> slowest = answers;
    std::sort(slowest.begin(), slowest.end(), [](const auto& a, const auto& b) { return a.ms > b.ms; });
    std::printf("  slowest answers and their steps:\n");
    for (size_t i = 0; i < std::min<size_t>(8, slowest.size()); ++i)
        std::printf("    %8.1f ms  %s\n", slowest[i].ms, slowest[i].step.c_str());
    std::sort(steps.begin(), steps.end(), [](const Slow& a, const Slow& b) { return a.ms > b.ms; });
    std::printf("  slowest steps (action to painted):\n");
    for (size_t i = 0; i < std::min<size_t>(5, steps.size()); ++i)
        std::printf("    %8.1f ms  %s\n", steps[i].ms, steps[i].step.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    // The demonstration home's writers and the in-process hosts read the run's state of the live session.
    ConsoleShell shell("responsiveness_bench");
    CMarketSession session(shell);
    int latency = 0;
    bool loginOnly = false;
    bool tracing = false;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--latency" && i + 1 < argc)
            latency = std::max(std::atoi(argv[++i]), 0);
        else if (arg == "--login-only")
            loginOnly = true;
        else if (arg == "--trace")
            tracing = true;
        else
            positional.push_back(arg);
    }
    const int rounds = !positional.empty() ? std::max(std::atoi(positional[0].c_str()), 1) : 3;
    const bool keep = positional.size() > 1;
    std::string home = keep ? positional[1] : fixture::MakeTempFolder("respbench");
    if (!home.empty() && home.back() != '\\') home += '\\';
    CreateDirectoryA(home.c_str(), nullptr);
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return Fail("no sockets");

    std::string error;
    if (!launcher::CopyPrograms(ProgramFolder(), home, &error)) return Fail(error.c_str());
    const std::string trace = tracing ? home + "steps.trace" : std::string();
    if (tracing) {
        DeleteFileA(trace.c_str());
        SetEnvironmentVariableA("ZEXW_STEP_TRACE", trace.c_str());
    }
    std::vector<benchtrace::Line> marks;
    fixture::Options market;
    market.full = true;
    market.writeBars = true;
    market.dayBars = 600;
    bool written = false;
    std::printf("preparing the home %s\n", home.c_str());
    std::fflush(stdout);
    if (!launcher::PrepareMarket(home, market, &written, &error)) return Fail(error.c_str());
    launcher::StandInHosts hosts;
    hosts.latencyMs = static_cast<DWORD>(latency);
    const std::string served = home + "served\\";
    CreateDirectoryA(served.c_str(), nullptr);
    if (!hosts.Start(market, served, 1, &error)) return Fail(error.c_str());
    const launcher::HostPorts ports = {hosts.quote->Port(), hosts.ext->Port(), hosts.info->Port(),
                                       hosts.station->Port()};
    if (!launcher::WriteConnectConfig(home, ports, &error)) return Fail(error.c_str());
    std::printf("the stand-in hosts are up; starting the client\n");
    std::fflush(stdout);

    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    const std::string exe = home + "ZexW.exe";
    std::string command = "\"" + exe + "\"";
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION client = {};
    if (!CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, home.c_str(),
                        &start, &client))
        return Fail("cannot start the client");
    if (job) AssignProcessToJobObject(job, client.hProcess);
    ResumeThread(client.hThread);
    const DWORD pid = client.dwProcessId;

    // The login: 连接主站 (the dialog's default button) to the painted main frame with a page of quotes asked.
    HWND login = nullptr;
    if (!Until(client.hProcess, 120, [&] { return (login = TopLevel(pid, "#32770")) != nullptr && Painted(login); }))
        return Fail("the login dialog did not come");
    const LRESULT defaultId = SendMessageA(login, DM_GETDEFID, 0, 0);
    const double pressed = Seconds();
    marks.push_back({pressed * 1000, "bench: 连接主站 pressed"});
    PostMessageA(login, WM_COMMAND, LOWORD(defaultId), 0);
    HWND frame = nullptr;
    // The requests of the login as the host saw them: runs of one request code with the times of the first
    // and the last (the time a run of requests sent one after another took shows what each round trip costs).
    struct Run {
        uint16_t code;
        int count;
        double ms;
        double lastMs;
    };
    std::vector<Run> timeline;
    size_t seen = 0;
    auto noteRequests = [&] {
        const std::vector<uint16_t> codes = hosts.quote->SeenCodes();
        for (; seen < codes.size(); ++seen) {
            const double ms = (Seconds() - pressed) * 1000;
            if (!timeline.empty() && timeline.back().code == codes[seen]) {
                ++timeline.back().count;
                timeline.back().lastMs = ms;
            } else {
                timeline.push_back({codes[seen], 1, ms, ms});
            }
        }
    };
    if (!Until(client.hProcess, 180, [&] {
            noteRequests();
            return (frame = TopLevel(pid, kMainFrameClass)) != nullptr && Painted(frame);
        }))
        return Fail("the main frame did not come after the login");
    const double loginMs = (Seconds() - pressed) * 1000;
    marks.push_back({Seconds() * 1000, "bench: main frame painted"});
    std::printf("the login's requests (code x count, ms after the press of the first and the last):\n");
    for (const Run& r : timeline) {
        if (r.count > 1)
            std::printf("  %6.0f ms  %u x %d  (to %.0f ms: %.2f ms a request)\n", r.ms, r.code, r.count, r.lastMs,
                        (r.lastMs - r.ms) / (r.count - 1));
        else
            std::printf("  %6.0f ms  %u x %d\n", r.ms, r.code, r.count);
    }
    auto pageAsked = [&] {
        for (uint16_t code : hosts.quote->SeenCodes())
            if (code == 1314 || code == 1315 || code == 1316 || code == 1341 || code == 1342) return true;
        return false;
    };
    const size_t seenAtPaint = hosts.quote->SeenCodes().size();
    Until(client.hProcess, 60, pageAsked);
    const double quotesMs = (Seconds() - pressed) * 1000;
    {
        // What the client asked after its frame painted, until the page (or the wait's end).
        const std::vector<uint16_t> codes = hosts.quote->SeenCodes();
        std::printf("asked after the frame painted:");
        for (size_t i = seenAtPaint; i < codes.size() && i < seenAtPaint + 24; ++i) std::printf(" %u", codes[i]);
        std::printf("%s\n", codes.size() > seenAtPaint + 24 ? " ..." : "");
    }
    std::printf("login (answers held %d ms): connect pressed -> main frame painted %.0f ms, -> first page of quotes "
                "asked %.0f ms\n",
                latency, loginMs, quotesMs);
    std::fflush(stdout);

    if (!loginOnly) {
        const double processorBefore = benchclient::ProcessorMs(client.hProcess);
        Drive(client.hProcess, frame, rounds, loginMs, &marks);
        std::printf("  the client's processor time in the drive %8.0f ms\n",
                    benchclient::ProcessorMs(client.hProcess) - processorBefore);
        std::fflush(stdout);
    }
    if (tracing) {
        std::printf("the client's steps and slow messages (ms after 连接主站 was pressed):\n");
        benchtrace::Print(benchtrace::Merge(benchtrace::Read(trace), marks), pressed * 1000, 0, 1e12);
    }

    PostMessageA(frame, RegisterWindowMessageA("_CLOSECLIENT"), 0, 0);
    if (WaitForSingleObject(client.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(client.hProcess, 9);
    CloseHandle(client.hThread);
    CloseHandle(client.hProcess);
    if (job) CloseHandle(job);
    hosts.Stop();
    WSACleanup();
    if (!keep) fixture::RemoveFolder(home);
    return 0;
}
