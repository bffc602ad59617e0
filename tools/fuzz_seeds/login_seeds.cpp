// The seeds of the login fuzz targets: the answers of a whole login, as the stand-in quote host sends
// them over a loopback connection to the login download, recorded on their way in.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/logic/app_state.h"
#include "net/host_connection.h"
#include "net/host_links.h"
#include "net/login_download.h"
#include "net/proxy_settings.h"
#include "net/logic/quote_codec.h"
#include "core/console_shell.h"
#include "tools/fixture/market_fixture.h"
#include "tools/fuzz_seeds/login_seeds.h"
#include "tools/quote_host/quote_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The body is an owned copy, so it outlasts the answer it was taken from.
struct Recorded {
    uint16_t answerType;
    Bytes body;
};

// SeedWindowProc is a plain callback with no object of its own, so it reaches the running login
// through these. RecordLogin sets them before it connects, and only one login can be recorded at a
// time.
HWND g_window = nullptr;
CLoginDownload* g_download = nullptr;
std::vector<Recorded>* g_answers = nullptr;

// The answers go to the seed window, as a shell's answer window takes them.
class SeedShell : public ConsoleShell {
public:
    SeedShell() : ConsoleShell("make_fuzz_seeds") {}
    bool TakesAnswers() override { return true; }
    void DeliverAnswer(const HostAnswer& answer) override
    {
        // SendMessageA returns only when SeedWindowProc has finished, so the referenced answer
        // stays valid while it is copied and handled. A send from another thread waits until the
        // window's thread looks for messages, which is why RecordLogin keeps pumping.
        SendMessageA(g_window, UM_SERVER_ANSWER, static_cast<WPARAM>(answer.kind), AnswerParam(answer));
    }
    void DeliverHostError(int, const char*) override {}
};

// Turns the login's outcome into two flags. Stopping, cancelling and finishing all set ended,
// which stops the wait in RecordLogin; only finishing also sets done, which decides whether the
// recorded answers are kept.
class SeedSite : public ILoginDownloadSite {
public:
    void SetStatusText(const char*) override {}
    void StartProgress(int) override {}
    void SetProgress(int) override {}
    // Prints the text and answers 1 at once, so the run never waits for a user.
    int Message(const char* text, unsigned) override
    {
        std::fprintf(stderr, "make_fuzz_seeds: login: %s\n", text);
        return 1;
    }
    void AnswerDue(int) override {}
    void StopLogin() override { ended = true; }
    void CancelLogin() override { ended = true; }
    void QuoteLoginDone() override { ended = done = true; }
    void ExtLoginDone(bool) override {}
    bool ended = false;
    bool done = false;
};

// The links of the running seed download, on which its window completes a connect.
CHostLinks* TheLinks = nullptr;

// Runs on the thread that created the window, inside the message loops of RecordLogin and
// PumpUntil. It dereferences the global pointers unchecked, so they must be set as long as answers
// or connects can arrive.
LRESULT CALLBACK SeedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_SERVER_ANSWER) {
        const HostAnswer& answer = *AnswerFromParam(lParam);
        // Recorded before the download handles it, so the list holds the answer even when OnAnswer
        // ends the login.
        g_answers->push_back({answer.header.answerType, Bytes(answer.body, answer.body + answer.length)});
        g_download->OnAnswer(answer);
        return 0;
    }
    if (message == UM_CONNECTED) {
        // lParam picks the connection and wParam is passed on as the connect's result. The threads
        // start only when CompleteConnect accepts it.
        if (TheLinks->CompleteConnect(static_cast<int>(lParam), static_cast<int>(wParam)))
            TheLinks->Connection(static_cast<int>(lParam))->StartThreads();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The flag is a reference because handlers dispatched from this loop change it; a copy would never
// turn true. Gives up after 60 seconds. The unsigned tick difference stays right when the counter
// wraps.
bool PumpUntil(const bool& flag)
{
    const DWORD start = GetTickCount();
    while (!flag) {
        if (GetTickCount() - start > 60000) return false;
        // Sleeps until a message comes or 10 ms pass, so the loop neither spins nor misses the
        // time limit.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    return true;
}

class QuietCodecShell : public IHostCodecShell {
public:
    // Reports success although nothing is written.
    bool WritePendingUpgrade(const PendingUpgradeRecord&) override { return true; }
    void ShowHostPage(const char*) override {}
    bool InfoLengthSettingOn() override { return false; }
    void SetReportPeriod(int) override {}
};

// The answers of one whole guest login; empty when the login did not go through.
std::vector<Recorded> RecordLogin(const std::string& home, Bytes* entries)
{
    std::vector<Recorded> answers;
    const std::string served = home + "served\\";
    CreateDirectoryA(served.c_str(), nullptr);
    // Both folders of the live state point into the temporary home, which LoginSeeds removes
    // afterwards.
    std::snprintf(LiveState().homeFolder, sizeof LiveState().homeFolder, "%s", home.c_str());
    std::snprintf(LiveState().userFolder, sizeof LiveState().userFolder, "%s", home.c_str());

    quotehost::CQuoteHost host;
    quotehost::Switches switches;
    switches.fileFolder = served;
    switches.baseVersion = 5;
    switches.capitalVersion = 3;
    host.SetSwitches(switches);
    if (!host.Start() || !quotehost::WriteLoginFiles(host, served, "broker.zip", "")) return answers;
    // The first stocks of each market as their code-table entries.
    for (int market = 0; market < 2; ++market)
        for (size_t i = 0; i < 8 && i < host.Market().market[market].stocks.size(); ++i) {
            CodeTableEntry entry;
            MakeCodeTableEntry(host.Market().market[market].stocks[i], &entry);
            // The entry goes in as its raw bytes, so the layout of CodeTableEntry is part of the
            // seed format.
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&entry);
            entries->insert(entries->end(), bytes, bytes + sizeof entry);
        }

    WNDCLASSA wc = {};
    wc.lpfnWndProc = SeedWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZexFuzzSeedWindow";
    RegisterClassA(&wc);
    // A message-only window: never shown, but able to receive the sent and posted messages of the
    // login.
    g_window =
        CreateWindowExA(0, wc.lpszClassName, "seeds", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    CHostLinks links;
    TheLinks = &links;
    // Connect notices and answers both end up at SeedWindowProc, which tells them apart by message
    // number.
    links.answerWindow = g_window;
    links.loginDialog = g_window;
    SeedShell shell;
    CHostConnection& connection = links.Open(kQuoteHost, shell);
    QuietCodecShell codecShell;
    CHostCodec codec(links, codecShell);
    SeedSite site;
    CLoginDownload download(codec, site);
    g_download = &download;
    g_answers = &answers;
    codec.Init();
    download.Reset(LoginDownloadOptions(), "127.0.0.1", host.Port(), "GUEST", "");
    connection.SetHost("127.0.0.1", host.Port());
    bool connected = false;
    if (connection.Connect() == 1) {
        const DWORD start = GetTickCount();
        // The two threads are started by SeedWindowProc on UM_CONNECTED, so this wait must
        // dispatch messages; just sleeping would run into the 20-second limit.
        while (!(connected = connection.IsConnected() && connection.RunningThreads() == 2) &&
               GetTickCount() - start < 20000) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        }
    }
    if (connected) {
        if (codec.LoginGuest(RequestTag{download.NextRequestId(), LAT_GUEST_LOGIN, 1}, "GUEST", "") == 1)
            PumpUntil(site.ended);
    }
    // The connection goes down before the pointers are cleared, since an answer handled after that
    // would go through a null pointer.
    connection.Disconnect();
    links.Close();
    TheLinks = nullptr;
    g_download = nullptr;
    g_answers = nullptr;
    DestroyWindow(g_window);
    host.Stop();
    // Half a login gives no seeds: the caller takes an empty list as failure.
    if (!site.done) answers.clear();
    return answers;
}

// One answer in the login target's input: [step] [length, u16] body.
void AddAnswer(Bytes* input, uint8_t step, const Bytes& body)
{
    // A longer body is cut to 65535 bytes, the most the length field can hold. The low byte goes
    // first: 300 is written as 0x2C, 0x01.
    const size_t n = body.size() < 0xFFFF ? body.size() : 0xFFFF;
    input->push_back(step);
    input->push_back(static_cast<uint8_t>(n & 0xFF));
    input->push_back(static_cast<uint8_t>(n >> 8));
    input->insert(input->end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace

// Records one login, then sorts its answers into seeds: one login_answers input for each part and
// up to three separate capital answers. Returns false, with no seed written, when the login
// failed.
bool LoginSeeds(const SeedWriter& seed)
{
    const std::string home = fixture::MakeTempFolder("fuzzseeds");
    Bytes entries;
    const std::vector<Recorded> answers = RecordLogin(home, &entries);
    // Removed before the result is checked, so a failed login leaves no folder behind either.
    fixture::RemoveFolder(home);
    if (answers.empty()) {
        std::fprintf(stderr, "make_fuzz_seeds: the login against the stand-in host did not go through\n");
        return false;
    }
    const Bytes start = [&] {
        // Each login input starts with these two bytes and the code-table entries. RecordLogin's
        // loop has the same 8 as its limit for each market.
        Bytes b = {8, 8};
        b.insert(b.end(), entries.begin(), entries.end());
        return b;
    }();
    // One seed a part of the login, each kept under the fuzz run's input length.
    struct Part {
        const char* name;
        std::vector<uint16_t> types;
        // The most answers this part takes, counted over all its types together in the order they
        // arrived.
        size_t most;
    };
    const Part parts[] = {
        {"block", {LAT_BLOCK_INFO, LAT_BLOCK_PIECE}, 64},
        {"package", {LAT_PACKAGE_INFO, LAT_PACKAGE_PIECE}, 64},
        {"base", {LAT_BASE_DATA}, 1},
        {"capital", {LAT_CAPITAL}, 2},
        {"data", {LAT_BASE_DATA, LAT_CAPITAL}, 2},
    };
    for (const Part& part : parts) {
        Bytes input = start;
        size_t taken = 0;
        for (const Recorded& r : answers) {
            for (size_t k = 0; k < part.types.size(); ++k) {
                if (r.answerType != part.types[k] || taken >= part.most) continue;
                // The step byte follows from the answer type: 0 for an info answer, 1 for a piece,
                // 2 for base data, 3 for capital.
                const uint8_t step = r.answerType == LAT_BASE_DATA                                          ? 2
                                     : r.answerType == LAT_CAPITAL                                          ? 3
                                     : (r.answerType == LAT_BLOCK_INFO || r.answerType == LAT_PACKAGE_INFO) ? 0
                                                                                                            : 1;
                // The 3 is the step byte and the two length bytes. With 50000 bytes so far a body
                // of 9997 still fits and one of 9998 is passed over; it does not count as taken,
                // so a later, shorter answer can still go in.
                if (input.size() + r.body.size() + 3 > 60000) continue;
                AddAnswer(&input, step, r.body);
                ++taken;
            }
        }
        // A part for which no answer matched is still written, holding just the common start.
        seed("login_answers", part.name, input);
    }
    // Counts only the answers written, so the names run from capital0 without gaps; a body over
    // 60000 bytes is passed over.
    int capital = 0;
    for (const Recorded& r : answers)
        if (r.answerType == LAT_CAPITAL && capital < 3 && r.body.size() <= 60000)
            seed("answer_store", "capital" + std::to_string(capital++), r.body);
    return true;
}
