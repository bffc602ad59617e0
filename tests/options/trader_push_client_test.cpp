// The quote push end to end: the running client, online against the stand-in quote host, and a stand-in
// trading program of its own process (tests/fixtures/trading/trader.cpp) that arms the link and logs what
// it is copied. The records arrive byte-exact as the host's minute advances, in the price layout for the
// "Stock" message and in the raw layout for outside command 22 of the advanced-quotes library; an
// unchanged quote sends nothing (also to a program that arms again); a program that stops answering costs
// the client no more than the send limit and loses its link, as does a quote of another stock. Offline the
// program gets the local quote at once.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "options/logic/outside_tools_rules.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/harness/answer_probe.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace {

// The stand-in trading program as a process: it arms the link as it starts ("stock": the registered
// "Stock" message, layout 0; "command": outside command 22 through the advanced-quotes library, layout 1).
class StandinTrader {
public:
    StandinTrader(HWND frame, const char* mode, int market, const std::string& code, const std::string& log)
        : m_log(log)
    {
        char frameText[32];
        std::snprintf(frameText, sizeof frameText, "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(frame)));
        const std::string exe = ProgramFolder() + "standins\\trader.exe";
        std::string command = "\"" + exe + "\" " + frameText + " " + mode + " " + std::to_string(market) + " " + code +
                              " \"" + log + "\"";
        STARTUPINFOA start = {};
        start.cb = sizeof start;
        m_started = CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                                   &m_process) != 0;
    }
    ~StandinTrader() { Stop(); }
    // Wakes the program if it hangs and ends it.
    void Stop()
    {
        if (!m_started) return;
        m_started = false;
        HANDLE wake = CreateFileA((m_log + ".wake").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (wake != INVALID_HANDLE_VALUE) CloseHandle(wake);
        if (HWND w = Window()) PostMessageA(w, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(m_process.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(m_process.hProcess, 9);
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
    }
    // The program's exit code, STILL_ACTIVE while it runs.
    DWORD ExitCode() const
    {
        DWORD code = 0;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }
    bool Started() const { return m_started; }
    bool Armed() const { return !ReadText(m_log + ".ready").empty(); }
    HWND Window() const
    {
        const std::string caption = "standin trader " + std::to_string(m_process.dwProcessId);
        return FindWindowA("StandinTraderWindow", caption.c_str());
    }
    // The lines "<dwData> <hex bytes>" of the records it was copied.
    std::vector<std::string> Records() const
    {
        std::vector<std::string> lines;
        const std::string text = ReadText(m_log);
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            if (end == std::string::npos) break;
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }
    // Its window stops answering until the program ends.
    bool Hang()
    {
        HWND w = Window();
        return w && PostMessageA(w, WM_APP, 0, 0) &&
               PumpUntil([&] { return !ReadText(m_log + ".hung").empty(); }, 30000);
    }

private:
    std::string m_log;
    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
};

// A record as the stand-in logs it (dwData 0).
std::string RecordLine(const TraderRecord& record)
{
    std::string line = "0 ";
    char hex[3];
    for (uint8_t b : record) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        line += hex;
    }
    return line;
}

// The record the client copies for the stock at the host's clock, as the stand-in logs it.
std::string ExpectedLine(quotehost::CQuoteHost& host, int layout, int market, const std::string& code)
{
    quotehost::StockDay day;
    if (!quotehost::BuildStockDay(host, market, code.c_str(), &day)) return "no such stock";
    const QUOTERECORD quote = quotehost::QuoteAfter(day, quotehost::ElapsedMinutes(host.GetSwitches()));
    TraderKey key;
    key.market = static_cast<uint8_t>(market);
    std::memcpy(key.code, code.data(), 6);
    return RecordLine(layout == 0 ? BuildTraderPriceRecord(quote, key) : BuildTraderRawRecord(quote, key));
}

// The first ordinary stock of a market whose code starts with prefix.
std::string FirstStock(quotehost::CQuoteHost& host, int market, const char* prefix)
{
    for (const STOCKRECORD& stock : host.Market().market[market].stocks) {
        const std::string code(stock.code, strnlen(stock.code, 6));
        if (code.size() == 6 && code.compare(0, 3, prefix) == 0) return code;
    }
    return "";
}

void MoveHostTo(quotehost::CQuoteHost& host, int minute)
{
    quotehost::Switches switches = host.GetSwitches();
    switches.marketMinute = minute;
    host.SetSwitches(switches);
}

// The client keeps asking the host (its views' refreshes): enough requests for the linked stock's quote
// to have come again more than once.
bool ClientAskedAgain(quotehost::CQuoteHost& host)
{
    const int from = host.RequestCount();
    return PumpUntil([&] { return host.RequestCount() >= from + 12; }, 60000);
}

// Counts the host's answers to single quote requests (1311, 1328) for one stock; the answers are the host's own.
class SingleQuoteWatch {
public:
    SingleQuoteWatch(quotehost::CQuoteHost& host, int market, const std::string& code)
    {
        auto count = m_answered;
        const quotehost::RequestHandler handler = [count, market, code](quotehost::CQuoteHost& h,
                                                                        const quotehost::Request& request,
                                                                        std::vector<uint8_t>* body) {
            const bool answered = quotehost::AnswerQuote(h, request, body);
            if (quotehost::RequestU16(request, 2) == market && request.body.size() >= 10 &&
                std::memcmp(request.body.data() + 4, code.data(), 6) == 0)
                ++*count;
            return answered;
        };
        host.SetHandler(1311, handler);
        host.SetHandler(1328, handler);
    }
    int Answered() const { return *m_answered; }

private:
    std::shared_ptr<std::atomic<int>> m_answered = std::make_shared<std::atomic<int>>(0);
};

// Another program asks the client to show a stock (WM_COPYDATA "Command=ChangeCode").
void ShowStockFromOutside(HWND frame, int market, const std::string& code)
{
    std::string text = "ZEXWTST"
                       "Command=ChangeCode&CodeList=" +
                       std::to_string(market) + code + "&from=test";
    COPYDATASTRUCT data = {};
    data.cbData = static_cast<DWORD>(text.size() + 1);
    data.lpData = &text[0];
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, ScaledDeadline(30000),
                        &answer);
}

struct OnlineClient {
    OnlineHome online;
    Client client;
    HWND frame = nullptr;

    bool Start(const char* name, bool advancedQuotes)
    {
        quotehost::Switches switches;
        switches.hostTime = 103000;
        switches.marketMinute = 630;
        if (!online.Make(name, switches)) return false;
        WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
        if (advancedQuotes &&
            !CopyFileA((ProgramFolder() + "standins\\Duder.dll").c_str(), (online.home + "Duder.dll").c_str(), FALSE))
            return false;
        // The libraries' stand-ins note their calls.
        SetEnvironmentVariableA("ZEXW_STANDIN_LOG", (online.home + "standin.log").c_str());
        frame = LogIn(client, online.home);
        SetEnvironmentVariableA("ZEXW_STANDIN_LOG", nullptr);
        HWND mdi = frame ? FindWindowExA(frame, nullptr, "MDIClient", nullptr) : nullptr;
        return mdi && PumpUntil([&] { return GetWindow(mdi, GW_CHILD) != nullptr; }, 30000);
    }
    void End()
    {
        DWORD code = 1;
        EXPECT_TRUE(CloseClientAnsweringOk(client, frame, &code));
        online.host.Stop();
        WSACleanup();
        fixture::RemoveFolder(online.home);
    }
};

}  // namespace

TEST(TraderPushClient, StockMessageLinkFollowsTheHostAndAHungProgramLosesIt)
{
    OnlineClient run;
    ASSERT_TRUE(run.Start("trader_push_stock", false)) << run.online.error;
    quotehost::CQuoteHost& host = run.online.host;
    const std::string code = FirstStock(host, 0, "000");
    ASSERT_FALSE(code.empty());

    StandinTrader trader(run.frame, "stock", 0, code, run.online.home + "trader_stock.log");
    ASSERT_TRUE(trader.Started());
    ASSERT_TRUE(PumpUntil([&] { return trader.Records().size() >= 1; }, 60000)) << "nothing pushed";
    EXPECT_EQ(trader.Records()[0], ExpectedLine(host, 0, 0, code));

    // An unchanged quote sends nothing while the client keeps asking.
    ASSERT_TRUE(ClientAskedAgain(host));
    EXPECT_EQ(trader.Records().size(), 1u);

    // The host's minute advances: the new quote follows, byte-exact.
    MoveHostTo(host, 631);
    ASSERT_TRUE(PumpUntil([&] { return trader.Records().size() >= 2; }, 60000)) << "the new minute was not pushed";
    EXPECT_EQ(trader.Records()[1], ExpectedLine(host, 0, 0, code));
    EXPECT_EQ(trader.Records().size(), 2u);

    // The program stops answering: the push of the next minute gives up after its limit and the client
    // answers all along.
    {
        AnswerProbe probe(run.frame);
        ASSERT_TRUE(trader.Hang());
        MoveHostTo(host, 632);
        ASSERT_TRUE(ClientAskedAgain(host));
        ASSERT_TRUE(ClientAskedAgain(host));
        probe.RequestStop();
        PumpUntil([&] { return probe.Done(); }, 30000);
        probe.Join();
        EXPECT_GT(probe.Asked(), 0);
        EXPECT_EQ(probe.Unanswered(), 0) << "the slowest answer took " << probe.Slowest() << " ms";
    }
    // The link has ended: after the program answers again, a new minute sends it nothing.
    WriteText(run.online.home + "trader_stock.log.wake", "");
    MoveHostTo(host, 633);
    ASSERT_TRUE(ClientAskedAgain(host));
    const std::string minute633 = ExpectedLine(host, 0, 0, code);
    for (const std::string& line : trader.Records()) EXPECT_NE(line, minute633);
    trader.Stop();
    run.End();
}

TEST(TraderPushClient, OutsideCommandLinkSendsTheRawLayoutAsTheHostAdvances)
{
    OnlineClient run;
    ASSERT_TRUE(run.Start("trader_push_command", true)) << run.online.error;
    quotehost::CQuoteHost& host = run.online.host;
    const std::string code = FirstStock(host, 0, "000");
    ASSERT_FALSE(code.empty());
    // The advanced-quotes library keeps its window once the frame has started it.
    ASSERT_TRUE(
        PumpUntil([] { return FindWindowExA(HWND_MESSAGE, nullptr, "DuderStandinHook", nullptr) != nullptr; }, 60000));

    StandinTrader trader(run.frame, "command", 0, code, run.online.home + "trader_command.log");
    ASSERT_TRUE(trader.Started());
    ASSERT_TRUE(PumpUntil([&] { return trader.Records().size() >= 1 || trader.ExitCode() != STILL_ACTIVE; }, 60000))
        << "nothing pushed";
    ASSERT_EQ(trader.ExitCode(), static_cast<DWORD>(STILL_ACTIVE)) << "the program could not arm the link";
    EXPECT_EQ(trader.Records()[0], ExpectedLine(host, 1, 0, code));
    EXPECT_NE(ReadText(run.online.home + "standin.log").find("|OutsideCommand|22,0," + code), std::string::npos);

    ASSERT_TRUE(ClientAskedAgain(host));
    EXPECT_EQ(trader.Records().size(), 1u);
    MoveHostTo(host, 631);
    ASSERT_TRUE(PumpUntil([&] { return trader.Records().size() >= 2; }, 60000)) << "the new minute was not pushed";
    EXPECT_EQ(trader.Records()[1], ExpectedLine(host, 1, 0, code));
    ASSERT_TRUE(ClientAskedAgain(host));
    EXPECT_EQ(trader.Records().size(), 2u);
    trader.Stop();
    run.End();
}

// A second program arms the link for the same stock and gets nothing while the quote stays; the client
// then shows another stock, whose single quote ends the link, so the linked stock's next minute goes to
// nobody. Whichever window takes that quote's answer, and whatever stock it shows by then, the quote store
// hands the answer to the link under the stock the answer names.
TEST(TraderPushClient, ArmedAgainNothingForAnUnchangedQuoteAndAQuoteOfAnotherStockEndsTheLink)
{
    OnlineClient run;
    ASSERT_TRUE(run.Start("trader_push_other", false)) << run.online.error;
    quotehost::CQuoteHost& host = run.online.host;
    const std::string code = FirstStock(host, 0, "000");
    const std::string other = FirstStock(host, 1, "600");
    ASSERT_FALSE(code.empty());
    ASSERT_FALSE(other.empty());
    SingleQuoteWatch otherQuotes(host, 1, other);

    StandinTrader trader(run.frame, "stock", 0, code, run.online.home + "trader_other.log");
    ASSERT_TRUE(trader.Started());
    ASSERT_TRUE(PumpUntil([&] { return trader.Records().size() >= 1; }, 60000)) << "nothing pushed";
    EXPECT_EQ(trader.Records()[0], ExpectedLine(host, 0, 0, code));

    // A second program arms the link for the same stock: the unchanged quote is not sent again.
    StandinTrader second(run.frame, "stock", 0, code, run.online.home + "trader_second.log");
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(PumpUntil([&] { return second.Armed(); }, 30000));
    ASSERT_TRUE(ClientAskedAgain(host));
    EXPECT_TRUE(second.Records().empty());

    // The client shows another stock, its quote comes, then the linked stock again at a new minute:
    // the link has ended, so nothing follows. The host answers in order on the quote link, so every
    // answer of the new minute reaches the client after the other stock's quote.
    ShowStockFromOutside(run.frame, 1, other);
    ASSERT_TRUE(PumpUntil([&] { return otherQuotes.Answered() > 0; }, 60000))
        << "the other stock's quote was not asked";
    // The client takes that answer before it shows the linked stock again: a quote unit parses a late answer
    // against the stock it shows at that moment.
    ASSERT_TRUE(ClientAskedAgain(host));
    MoveHostTo(host, 631);
    ShowStockFromOutside(run.frame, 0, code);
    ASSERT_TRUE(ClientAskedAgain(host));
    ASSERT_TRUE(ClientAskedAgain(host));
    std::string got;
    for (const std::string& line : second.Records()) got += "\n" + line;
    EXPECT_TRUE(second.Records().empty())
        << "the second program got:" << got << "\nthe stock at 631: " << ExpectedLine(host, 0, 0, code)
        << "\nthe other stock: " << ExpectedLine(host, 0, 1, other)
        << "\nits quotes answered: " << otherQuotes.Answered();
    EXPECT_EQ(trader.Records().size(), 1u);
    second.Stop();
    trader.Stop();
    run.End();
}

TEST(TraderPushClient, OfflineTheLocalQuoteGoesOutAtOnce)
{
    const std::string home = fixture::MakeTempFolder("trader_push_offline");
    ASSERT_FALSE(home.empty());
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options(), &error)) << error;
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
    const fixture::MarketData market = fixture::BuildMarketData(fixture::Options());
    size_t at = 0;
    const std::vector<STOCKRECORD>& stocks = market.market[0].stocks;
    while (at < stocks.size() && std::string(stocks[at].code, 3) != "000") ++at;
    ASSERT_LT(at, stocks.size());
    const std::string code(stocks[at].code, 6);
    Client client;
    HWND frame = StartClientOffline(client, home);
    ASSERT_NE(frame, nullptr);

    StandinTrader trader(frame, "stock", 0, code, home + "trader_offline.log");
    ASSERT_TRUE(trader.Started());
    ASSERT_TRUE(PumpUntil([&] { return trader.Records().size() >= 1; }, 60000)) << "nothing pushed offline";
    // Offline no host resolves the stock: the record carries the local quote with an empty key.
    EXPECT_EQ(trader.Records()[0], RecordLine(BuildTraderPriceRecord(market.market[0].quotes[at], TraderKey())));
    trader.Stop();
    DWORD exitCode = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(client, frame, &exitCode));
    fixture::RemoveFolder(home);
}
