// The after-hours download over the full synthetic market (5,000 stocks) against the stand-in quote host
// running in this process, over a real loopback link: the download dialog with day bars ticked for all
// stocks and one year ends on the data date, so it fetches today's quotes and then a year of day bars one
// stock at a time, each answer storing its bars and sending the next request from its handler. Prints the
// time and the stocks per second of each phase and checks the bar files against the host's bars.
// download_bench [rounds] [shown]
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/file_replace.h"
#include "bench/bench_clock.h"
#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "framework/app.h"
#include "net/host_connection.h"
#include "net/host_links.h"
#include "options/download_dlg.h"
#include "res/options_tools_res.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace {

class DownloadBenchApp : public CWinApp {
public:
    DownloadBenchApp() : CWinApp("download_bench") {}
};
DownloadBenchApp theApp;

CDownloadDlg* g_benchDialog = nullptr;

// Where the time of a round goes: the host building its answers (its own thread), the dialog handling
// them (this thread; the bar files' writes among it). What is left of the round is the link and the
// waits between the two.
struct TimeSpent {
    std::atomic<int64_t> hostMicros{0};
    std::atomic<int> hostAnswers{0};
    double dialogSeconds = 0;
    double writeSeconds = 0;
    int writes = 0;
    void Clear()
    {
        hostMicros = 0;
        hostAnswers = 0;
        dialogSeconds = writeSeconds = 0;
        writes = 0;
    }
};
TimeSpent g_spent;

bool TimedBarFileWrite(const char* path, const void* data, size_t size)
{
    const double start = Seconds();
    const bool ok = WriteFileReplacing(path, data, size);
    g_spent.writeSeconds += Seconds() - start;
    ++g_spent.writes;
    return ok;
}

// The links of the run, on which its window completes a connect.
CHostLinks* TheLinks = nullptr;

// Answers go to the dialog as the frame hands them on (window id 14), on this thread.
LRESULT CALLBACK BenchAnswerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_SERVER_ANSWER:
        if (g_benchDialog) {
            const double start = Seconds();
            g_benchDialog->TakeAnswer(*AnswerFromParam(lParam));
            g_spent.dialogSeconds += Seconds() - start;
        }
        return 0;
    case UM_CONNECTED:
        if (TheLinks->CompleteConnect(static_cast<int>(lParam), static_cast<int>(wParam)))
            TheLinks->Connection(static_cast<int>(lParam))->StartThreads();
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The console shell with the answer window of the bench; the codec's shell as well.
class BenchShell : public ConsoleShell, public IHostCodecShell {
public:
    BenchShell() : ConsoleShell("download_bench") {}
    bool WritePendingUpgrade(const PendingUpgradeRecord&) override { return false; }
    void ShowHostPage(const char*) override {}
    bool InfoLengthSettingOn() override { return false; }
    void SetReportPeriod(int) override {}
    bool TakesAnswers() override { return answerWindow != nullptr; }
    void DeliverAnswer(const HostAnswer& answer) override
    {
        SendMessageA(answerWindow, UM_SERVER_ANSWER, static_cast<WPARAM>(answer.kind), AnswerParam(answer));
    }
    void DeliverHostError(int, const char* text) override { std::fprintf(stderr, "host error: %s\n", text); }
    bool DownloadRunning() override { return running; }
    void ClearDownloadRunning() override { running = false; }

    HWND answerWindow = nullptr;
    bool running = false;
};

class BenchDownloadHost : public IDownloadHost {
public:
    explicit BenchDownloadHost(BenchShell& shell) : m_shell(shell) {}
    bool Online() override { return true; }
    void SetDownloadRunning(bool on) override { m_shell.running = on; }
    bool DownloadRunning() override { return m_shell.running; }
    int ServerHhmm() override { return 1600; }  // the host's day is closed: the range ends on the data date
    int LastLocalDayDate() override { return 0; }
    int FiveMinuteIncompleteFrom() override { return 0; }
    bool FiveMinuteAllowed() override { return true; }
    bool HasExDay() override { return false; }
    std::vector<std::string> InfoSources() override { return {}; }
    int ChooseInfoSource(CWnd*, const std::vector<std::string>&) override { return -1; }
    bool CategoryMode() override { return false; }
    int InfoLengthCode() override { return 0; }
    std::vector<int> PickStocks(CWnd*) override { return {}; }
    void DownloadFinished(bool) override { ++finished; }

    int finished = 0;

private:
    BenchShell& m_shell;
};

// Waits for messages and handles them (answers are sent to this thread) until the dialog stops, noting
// when each phase began.
void RunUntilStopped(CDownloadDlg& dialog, std::vector<std::pair<DownloadPhase, double>>* phases)
{
    DownloadPhase seen = dialog.Phase();
    phases->push_back({seen, Seconds()});
    MSG msg;
    while (dialog.Running()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (dialog.Phase() != seen && dialog.Running()) {
            seen = dialog.Phase();
            phases->push_back({seen, Seconds()});
        }
    }
    phases->push_back({PHASE_END, Seconds()});
}

const char* PhaseName(DownloadPhase phase)
{
    switch (phase) {
    case PHASE_DAY_QUOTES: return "today's quotes";
    case PHASE_DAY_BARS: return "day bars";
    default: return "other";
    }
}

// The bar file holds exactly the host's bars of the window (dates and closes).
bool SameBars(const std::string& path, const std::vector<BARRECORD>& expected)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return expected.empty();
    std::vector<BARRECORD> bars(expected.size() + 1);
    const size_t got = std::fread(bars.data(), sizeof(BARRECORD), bars.size(), f);
    std::fclose(f);
    if (got != expected.size()) return false;
    return got == 0 || std::memcmp(bars.data(), expected.data(), got * sizeof(BARRECORD)) == 0;
}

const STOCKRECORD* HostStock(const quotehost::CQuoteHost& host, int market, const char* code)
{
    if (market != 0 && market != 1) return nullptr;
    for (const STOCKRECORD& stock : host.Market().market[market].stocks)
        if (std::strncmp(stock.code, code, 6) == 0) return &stock;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 1;
    // "shown": the dialog on the screen, painting its status and progress as the client's does.
    const bool shown = argc > 2 && std::strcmp(argv[2], "shown") == 0;
    INITCOMMONCONTROLSEX icc{sizeof icc,
                             ICC_DATE_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);

    fixture::Options options;
    options.full = true;
    std::string home = fixture::MakeTempFolder("downloadbench");
    if (!home.empty() && home.back() != '\\') home += '\\';
    std::string error;
    double t0 = Seconds();
    if (home.empty() || !fixture::WriteMarketFixture(home, options, &error)) {
        fprintf(stderr, "cannot write the fixture: %s\n", error.c_str());
        return 1;
    }
    BenchShell shell;
    CMarketSession session(shell);
    const std::string data = fixture::DataFolderOf(home);
    strncpy(LiveState().homeFolder, home.c_str(), sizeof(LiveState().homeFolder) - 1);
    strncpy(LiveState().userFolder, fixture::UserFolderOf(home).c_str(), sizeof(LiveState().userFolder) - 1);
    strncpy(LiveState().dataFolder, data.c_str(), sizeof(LiveState().dataFolder) - 1);
    LiveState().todayDate = options.dataDate;
    LiveState().dataDate = options.dataDate;
    CStockDataMgr& table = session.StockData();
    if (!table.LoadStockTables(false)) {
        fprintf(stderr, "cannot load the stock tables\n");
        return 1;
    }
    g_StockData = &table;

    quotehost::CQuoteHost host(options);
    quotehost::Switches switches;
    switches.hostTime = 160000;
    host.SetSwitches(switches);
    // Every answer of the download's requests is timed where the host builds it.
    for (uint16_t code : {4029, 4040}) {
        quotehost::RequestHandler inner = host.HandlerOf(code);
        host.SetHandler(
            code, [inner](quotehost::CQuoteHost& h, const quotehost::Request& request, std::vector<uint8_t>* body) {
                const double start = Seconds();
                const bool answered = inner && inner(h, request, body);
                g_spent.hostMicros += static_cast<int64_t>((Seconds() - start) * 1e6);
                ++g_spent.hostAnswers;
                return answered;
            });
    }
    SetBarFileWriter(&TimedBarFileWrite);
    if (!host.Start(0, &error)) {
        fprintf(stderr, "the stand-in host does not start: %s\n", error.c_str());
        return 1;
    }
    printf("fixture and host: %.1f s; %d stocks\n", Seconds() - t0, table.GetStockCount(10));

    WNDCLASSA wc = {};
    wc.lpfnWndProc = BenchAnswerWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZexDownloadBenchAnswers";
    RegisterClassA(&wc);
    HWND answers =
        CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    shell.answerWindow = answers;
    CHostLinks links;
    TheLinks = &links;
    links.answerWindow = answers;
    links.loginDialog = answers;
    CHostConnection* connection = &links.Open(kQuoteHost, shell);
    connection->SetHost("127.0.0.1", host.Port());
    CHostCodec codec(links, shell);
    if (codec.Init() != 1 || connection->Connect() != 1) {
        fprintf(stderr, "no link to the host\n");
        return 1;
    }
    const double connectBy = Seconds() + 30;
    MSG msg;
    while (!(connection->IsConnected() && connection->RunningThreads() == 2) && Seconds() < connectBy) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    if (!connection->IsConnected()) {
        fprintf(stderr, "the link did not come up\n");
        return 1;
    }

    const int from = options.dataDate - 10000;
    bool allSame = true;
    for (int round = 0; round < rounds; ++round) {
        for (const char* folder : {"", "sz", "sz\\lday", "sh", "sh\\lday"})
            CreateDirectoryA((data + folder).c_str(), nullptr);
        BenchDownloadHost downloadHost(shell);
        CAnswerSinks sinks;
        CDownloadDlg dialog(nullptr, session, codec, downloadHost, sinks);
        if (!dialog.Create(IDD_DOWNLOAD, nullptr)) {
            fprintf(stderr, "the dialog does not open\n");
            return 1;
        }
        g_benchDialog = &dialog;
        if (shown) dialog.ShowWindow(SW_SHOW);
        CheckDlgButton(dialog.m_hWnd, IDC_DL_DAY, BST_CHECKED);
        CheckDlgButton(dialog.m_hWnd, IDC_DL_ALL_STOCKS, BST_CHECKED);
        dialog.SendMessage(WM_COMMAND, IDC_DL_ALL_STOCKS, 0);
        dialog.SetDates(from, options.dataDate);
        const int stocks = static_cast<int>(dialog.List(0).size());
        const int requestsBefore = host.RequestCount();
        g_spent.Clear();
        const double start = Seconds();
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        std::vector<std::pair<DownloadPhase, double>> phases;
        RunUntilStopped(dialog, &phases);
        const double total = Seconds() - start;
        g_benchDialog = nullptr;
        const int requests = host.RequestCount() - requestsBefore;
        printf("round %d: %d stocks, [%d-%d], %s, %d requests, %.1f s in all (dialog %s)\n", round, stocks, from,
               options.dataDate, dialog.Outcome() == DL_DONE ? "done" : "NOT DONE", requests, total,
               shown ? "shown" : "hidden");
        for (size_t i = 0; i + 1 < phases.size(); ++i) {
            const double took = phases[i + 1].second - phases[i].second;
            printf("  %-15s %8.1f ms  %8.0f stocks/s\n", PhaseName(phases[i].first), took * 1000,
                   took > 0 ? stocks / took : 0.0);
        }
        const double hostSeconds = static_cast<double>(g_spent.hostMicros.load()) / 1e6;
        const int answers = std::max(1, g_spent.hostAnswers.load());
        printf("  where it went: host answers %.1f ms (%d, %.2f ms each); dialog %.1f ms (%.2f ms an answer), of "
               "it bar-file writes %.1f ms (%d, %.2f ms each); link and waits %.1f ms\n",
               hostSeconds * 1000, g_spent.hostAnswers.load(), hostSeconds * 1000 / answers,
               g_spent.dialogSeconds * 1000, g_spent.dialogSeconds * 1000 / answers, g_spent.writeSeconds * 1000,
               g_spent.writes, g_spent.writes ? g_spent.writeSeconds * 1000 / g_spent.writes : 0.0,
               (total - hostSeconds - g_spent.dialogSeconds) * 1000);
        // Every listed stock's day file holds the host's bars of the year, byte for byte.
        const std::vector<int> days = fixture::TradingDays(options);
        int checked = 0, differing = 0;
        for (int index : dialog.List(0)) {
            const STOCKRECORD* local = table.GetStockByIndex(index);
            const STOCKRECORD* served = local ? HostStock(host, local->market, local->code) : nullptr;
            if (!served) continue;
            std::vector<BARRECORD> expected;
            for (const BARRECORD& bar :
                 fixture::StockDayBars(*served, days, fixture::StockEvents(*served, days, options), options))
                if (static_cast<int>(bar.date) >= from && static_cast<int>(bar.date) <= options.dataDate)
                    expected.push_back(bar);
            ++checked;
            if (!SameBars(GetDayBarPath(local), expected)) ++differing;
        }
        printf("  bar files equal to the host's bars: %d of %d\n", checked - differing, checked);
        allSame = allSame && differing == 0 && dialog.Outcome() == DL_DONE;
        dialog.DestroyWindow();
        fixture::RemoveFolder(data);
    }

    SetBarFileWriter(nullptr);
    links.Close();
    TheLinks = nullptr;
    host.Stop();
    DestroyWindow(answers);
    g_StockData = nullptr;
    fixture::RemoveFolder(home);
    WSACleanup();
    return allSame ? 0 : 2;
}
