// The extended-market codec against the stand-in extended-market host through a live loopback
// connection: the login writes market.inf, codelist.inf and timerset.inf that the stock table loads
// as stocks 10000 + k; quotes, quote lists, sorted pages, ticks, minutes, bars, price tables and the
// broker queue come back equal to what the host served; a refused login and the host's clock.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/caches.h"
#include "core/ext_market.h"
#include "core/host_clock.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/host_links.h"
#include "net/proxy_settings.h"
#include "tests/core/bar_test_util.h"
#include "tests/harness/test_shell_host.h"
#include "tests/net/codec_fakes.h"
#include "tests/net/loopback_util.h"
#include "tools/quote_host/ext_host.h"

namespace {

using Bytes = std::vector<uint8_t>;
using quotehost::CExtMarketHost;
using quotehost::ExtHostOptions;
using quotehost::ExtInstrument;

// Upper bound in milliseconds for waiting on a connect or an answer, so a host that stays silent
// fails the test after ten seconds instead of hanging it.
constexpr DWORD kAnswerWaitMs = 10000;

// The window procedure is a plain function and cannot see the fixture, so it reaches the current
// handler through this pointer. Start sets it and TearDown clears it; a message that arrives while
// it is null is dropped.
std::function<void(const HostAnswer&)>* TheAnswerHandler = nullptr;
// Outcome of the connects that reached the window. Start resets both counters and then pumps
// messages until one of them is above zero.
int ConnectFailures = 0;
int ConnectsDone = 0;

// The links of the running test, on which its window completes a connect.
CHostLinks* TheLinks = nullptr;

// Runs inside the message pump of the waiting test, so the handlers and the parsers they call work
// on the test's own thread. For UM_CONNECTED, lParam selects the link and wParam is handed on to
// CompleteConnect.
LRESULT CALLBACK AnswerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_SERVER_ANSWER:
        if (TheAnswerHandler && *TheAnswerHandler) (*TheAnswerHandler)(*AnswerFromParam(lParam));
        return 0;
    case UM_CONNECTED:
        // The order matters: the threads are started only on a connection whose connect has been
        // completed. A failure of either step counts as a failed connect.
        if (TheLinks->CompleteConnect(static_cast<int>(lParam), static_cast<int>(wParam)) &&
            TheLinks->Connection(static_cast<int>(lParam))->StartThreads())
            ++ConnectsDone;
        else
            ++ConnectFailures;
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Compares raw memory, which is stricter than comparing fields: floats must match bit for bit, and
// fields the tests never name are covered too.
bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// Each test begins with a running host and a connected codec, but not logged in. Tests that need
// stocks call LoginAndDownload first; the login tests send their own login. Much of the state lies
// in globals (the live side tables, g_StockData, the clock offset), so Start and TearDown both
// reset it.
class ExtHostLive : public testing::Test {
protected:
    ShellAnswers shellAnswers;
    void SetUp() override
    {
        // Has to be set before Start, because the window procedure completes the connect through
        // this pointer while Start is still waiting.
        TheLinks = &links;
        Start(ExtHostOptions());
    }

    // Can be called again within a test to replace the host by one with other options; the edition
    // and clock tests do so for each case.
    void Start(const ExtHostOptions& options)
    {
        // Drops whatever an earlier Start built. On the call from SetUp there is nothing yet, and
        // the null members pass through unchanged.
        TearDown();
        handler = {};
        TheAnswerHandler = &handler;
        ConnectFailures = ConnectsDone = 0;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = AnswerWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZexExtAnswerWindow";
        // The class is never unregistered, so on later starts in the same process this call fails
        // and CreateWindowExA uses the class registered first. That is why the result is not
        // tested.
        RegisterClassA(&wc);
        window = CreateWindowExA(0, wc.lpszClassName, "ext answers", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        ASSERT_TRUE(window);
        // One window plays both the answer window and the login dialog. It must be in place before
        // Connect, whose result comes back as a message.
        links.answerWindow = window;
        links.loginDialog = window;
        shellAnswers->answerWindow = window;
        shellAnswers->answerMessage = UM_SERVER_ANSWER;
        shellAnswers->hostErrorMessage = UM_DS_ERROR;
        links.proxy = ProxySettings{};
        // The extended market is switched on with an empty market table, so whatever a test finds
        // there came from its own login and not from an earlier test.
        LiveState().extMarketSwitch = true;
        LiveExtSide().listed = ListedExtMarkets();
        LiveExtSide().marketCount = 0;

        host = std::make_unique<CExtMarketHost>(options);
        ASSERT_TRUE(host->Start());
        // Both links are opened, but only the extended one gets an address and is connected.
        quote = &links.Open(kQuoteHost, TheTestShell);
        ext = &links.Open(kExtMarketHost, TheTestShell);
        // The port is asked from the host after its start, so no fixed port number is needed here.
        ext->SetHost("127.0.0.1", host->Port());
        codec = std::make_unique<CHostCodec>(links, shell);
        ASSERT_EQ(codec->Init(), 1);
        ASSERT_EQ(ext->Connect(), 1);
        // A result of 1 from Connect does not yet mean connected. The outcome arrives as
        // UM_CONNECTED, and messages have to be pumped for the window procedure to count it.
        ASSERT_TRUE(PumpUntil([] { return ConnectsDone > 0 || ConnectFailures > 0; }, kAnswerWaitMs));
        ASSERT_EQ(ConnectFailures, 0) << ext->GetStatusText();
    }

    // Called by the test framework and also by Start, so it must work on a fixture that is empty
    // or already torn down.
    void TearDown() override
    {
        // The codec was built on links and goes first. The links are closed next, while the host
        // and the window they deal with still exist.
        codec.reset();
        links.Close();
        ext = quote = nullptr;
        host.reset();
        table.reset();
        // After a login g_StockData points at the table of this test, which has just been
        // destroyed; later tests need the session's table back.
        g_StockData = keepTable;
        links.answerWindow = nullptr;
        links.loginDialog = nullptr;
        if (window) DestroyWindow(window);
        window = nullptr;
        TheAnswerHandler = nullptr;
        LiveState().extMarketSwitch = false;
        LiveExtSide().listed = ListedExtMarkets();
        LiveExtSide().marketCount = 0;
        // The login moves the extended clock, which is global state; without this, the shift of
        // one test would carry over into the next.
        SetExtHostOffset(0);
        LiveState().dayWriteDisk = false;
    }

    // Sends one request with the answer type and waits for its answer, handing it to parse while it
    // is delivered (Answer()).
    void Exchange(uint16_t answerType, const std::function<int(const RequestTag&)>& send,
                  const std::function<void()>& parse)
    {
        bool answered = false;
        // Must be in place before the request is sent. Answers of another host kind or type are
        // ignored and the wait goes on. The answer is published in current only while parse runs,
        // so parse has to copy what it wants to keep.
        handler = [&](const HostAnswer& answer) {
            if (answer.kind != kExtMarketHost || answer.header.answerType != answerType) return;
            current = &answer;
            codec->StoreQuotes(answer);  // as the main frame does before anyone parses
            parse();
            current = nullptr;
            answered = true;
        };
        // The first tag value is derived from the answer type: type 101 gives 6145 + 101 = 6246.
        // The send function must return 1 for success; a builder with another convention needs a
        // wrapper, as the bar request shows.
        ASSERT_EQ(send(RequestTag{static_cast<uint16_t>(6145 + answerType), answerType, 1}), 1) << codec->LastError();
        ASSERT_TRUE(PumpUntil([&] { return answered; }, kAnswerWaitMs)) << "no answer of type " << answerType;
        // The handler refers to locals of this call, so it is removed before they go out of scope.
        handler = {};
    }

    // The login download of the extended host, as the login dialog runs it.
    void LoginAndDownload()
    {
        // The login writes the three files afresh.
        for (const char* name : {"market.inf", "codelist.inf", "timerset.inf"}) DeleteFileA(folder.Path(name).c_str());
        // Starts at -1 so that a parse that never ran can be told from a refused login, which
        // gives 0.
        int loggedIn = -1;
        char text[128];
        Exchange(
            101, [&](const RequestTag& tag) { return codec->LoginExtMarket(tag, "演示", "pw", 1, 2, 3); },
            [&] { loggedIn = codec->ParseExtMarketLogin(Answer(), text, sizeof text); });
        ASSERT_EQ(loggedIn, 1) << text;
        int saved = -1;
        Exchange(
            105, [&](const RequestTag& tag) { return codec->RequestExtMarkets(tag); },
            [&] { saved = codec->SaveExtMarkets(Answer()); });
        ASSERT_EQ(saved, 1) << codec->LastError();
        ExtServerInfo info = {};
        Exchange(
            102, [&](const RequestTag& tag) { return codec->RequestExtServerInfo(tag); },
            [&] { codec->GetExtServerInfo(Answer(), &info); });
        // The check works on the header received from the host. As the local files were deleted
        // above, both the code list and the sessions must be reported as needing a reload.
        LiveExtSide().codeListHeader = ExtServerInfoToHeader(info);
        CheckCodeListHeader();
        ASSERT_TRUE(LiveExtSide().reloadCodeList);
        ASSERT_TRUE(LiveExtSide().reloadSessions);
        // The header has to be written before any rows are appended; it is the 31 bytes at the
        // start of codelist.inf.
        ASSERT_EQ(WriteCodeListHeader(), 1);
        // Pages of 200 until a short one arrives. With 450 rows the pages hold 200, 200 and 50.
        // With exactly 400 a third, empty page ends the loop, and the test for n > 0 keeps it from
        // being appended.
        for (int32_t start = 0;; start += 200) {
            std::vector<CODELISTRECORD> rows(200);
            int n = 0;
            Exchange(
                103, [&](const RequestTag& tag) { return codec->RequestExtTable9205(tag, start, 200); },
                [&] { n = codec->GetExtTable64(Answer(), rows.data(), 200); });
            if (n > 0) {
                ASSERT_EQ(AppendCodeList(n, rows.data()), 1);
            }
            if (n < 200) break;
        }
        // The sessions are fetched with a single request, so this download takes at most 200 of
        // them.
        std::vector<SESSIONRECORD> sessions(200);
        int n = 0;
        Exchange(
            104, [&](const RequestTag& tag) { return codec->RequestExtTable9202(tag, 0, 200); },
            [&] { n = codec->GetExtTable18(Answer(), sessions.data(), 200); });
        ASSERT_GT(n, 0);
        ASSERT_EQ(AppendSessionRecords(n, sessions.data()), 1);

        // Loading comes after the three files are complete. The plain tables are loaded first,
        // then the new table is made the global one, and the extended stocks are added last.
        table = std::make_unique<CStockDataMgr>();
        ASSERT_EQ(table->LoadStockTables(false), 1);
        g_StockData = table.get();
        ASSERT_EQ(LoadExtStocks(*table), 1);
    }

    // Looks in the table of this test, so it needs LoginAndDownload to have run. The market is
    // part of the key along with the code.
    STOCKRECORD* StockOf(const ExtInstrument& in) { return FindExtStock(*table, in.row.marketId, in.row.code); }

    WinsockScope winsock;
    BarFolder folder;
    // TheAnswerHandler points at this member, so assigning a new function here changes what the
    // window procedure calls.
    std::function<void(const HostAnswer&)> handler;
    // The answer being handled, while parse runs.
    const HostAnswer* current = nullptr;
    const HostAnswer& Answer() const { return *current; }
    HWND window = nullptr;
    CHostLinks links;
    FakeCodecShell shell;
    std::unique_ptr<CExtMarketHost> host;
    // Both pointers refer to connections opened through links and are not owned here; TearDown
    // nulls them once the links are closed.
    CHostConnection* quote = nullptr;
    CHostConnection* ext = nullptr;
    std::unique_ptr<CHostCodec> codec;
    std::unique_ptr<CStockDataMgr> table;
    // The test session's stock table, whose side tables the login fills before the test loads its own.
    CStockDataMgr* const keepTable = g_StockData;
};

TEST_F(ExtHostLive, LoginWritesTheTablesThatTheStockTableLoads)
{
    LoginAndDownload();
    // The host deciphered the block the codec enciphered.
    const ExtLoginBlock login = host->LastLogin();
    EXPECT_STREQ(login.user, "演示");
    EXPECT_STREQ(login.password, "pw");
    EXPECT_EQ(login.optionA, 1);
    EXPECT_EQ(login.optionB, 2);
    EXPECT_EQ(login.optionC, 3);
    // The test passes no version to the login call; the value the host sees is put in by the
    // codec.
    EXPECT_FLOAT_EQ(login.version, 1.3f);
    EXPECT_EQ(codec->GetExtHostMessage(), ExtHostOptions().message);

    // The file sizes follow from fixed record lengths: 64 bytes for a market, 18 for a session,
    // and 31 bytes of header plus 64 per instrument for the code list. A row lost or doubled
    // between pages would show here.
    EXPECT_EQ(FileSize(folder.Path("market.inf")), static_cast<long long>(host->Market().markets.size() * 64));
    EXPECT_EQ(FileSize(folder.Path("timerset.inf")), static_cast<long long>(host->Market().sessions.size() * 18));
    const auto& instruments = host->Instruments();
    ASSERT_GE(instruments.size(), 150u);
    EXPECT_EQ(FileSize(folder.Path("codelist.inf")), static_cast<long long>(31 + instruments.size() * 64));

    // Every instrument of the four taken markets is stock 10000 + k, in the host's order.
    ASSERT_EQ(table->GetExtCount(), static_cast<int>(instruments.size()));
    // Indexed directly by market number; the highest one expected below is 47.
    int perMarket[64] = {};
    for (size_t k = 0; k < instruments.size(); ++k) {
        SCOPED_TRACE(k);
        const STOCKRECORD* s = table->GetStockByIndex(EXT_STOCK_BASE + static_cast<int>(k));
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->code, instruments[k].row.code);
        EXPECT_EQ(s->market, instruments[k].row.marketId);
        EXPECT_EQ(FindExtStock(*table, s->market, s->code), s);
        ++perMarket[s->market];
    }
    // The first four markets have 50 instruments each. Later tests rely on these blocks when they
    // pick instruments by index.
    for (int market : {31, 28, 47, 12}) EXPECT_EQ(perMarket[market], 50) << market;
    for (int market : {32, 33, 38, 44}) EXPECT_EQ(perMarket[market], fixture::kMoreInstruments) << market;
    // The markets after the first four: their class as the market table gives it to their stocks.
    const struct {
        int market, klass;
    } classes[] = {{32, 2}, {33, 2}, {38, 6}, {44, 4}};
    for (const auto& c : classes) {
        const ExtInstrument* first = nullptr;
        // The test on first keeps the earliest match, since the loop runs on to the end of the
        // list.
        for (const ExtInstrument& in : instruments)
            if (!first && in.row.marketId == c.market) first = &in;
        ASSERT_NE(first, nullptr) << c.market;
        EXPECT_EQ(StockOf(*first)->klass, c.klass) << c.market;
    }
    // No edition id unless the host is told to send one.
    EXPECT_EQ(codec->GetExtHostEdition(), "");
    EXPECT_EQ(GetMarketSessionCount(*table), static_cast<int>(host->Market().sessions.size()));
}

TEST_F(ExtHostLive, SeriesComeBackAsServed)
{
    LoginAndDownload();
    const auto& instruments = host->Instruments();
    // The index follows from the blocks of 50: market 28 takes 50 to 99 and market 12 takes 150 to
    // 199. The asserts below catch a change in that order.
    const ExtInstrument& future = instruments[60];  // market 28, with the extension
    const ExtInstrument& fund = instruments[160];   // market 12, without
    ASSERT_EQ(future.row.marketId, 28);
    ASSERT_EQ(fund.row.marketId, 12);

    for (const ExtInstrument* in : {&future, &fund}) {
        SCOPED_TRACE(in->row.code);
        STOCKRECORD* stock = StockOf(*in);
        ASSERT_NE(stock, nullptr);
        QUOTERECORD q = {};
        DSQUOTEEXT e = {};
        STOCKKEY key = {};
        Exchange(
            50, [&](const RequestTag& tag) { return codec->RequestExtQuote(tag, stock); },
            [&] { EXPECT_EQ(codec->ParseExtQuote(Answer(), &q, &e, &key), 1); });
        EXPECT_STREQ(key.code, in->row.code);
        // Compares 146 bytes of the quote record, not its sizeof.
        EXPECT_TRUE(SameBytes(&q, &in->quote.quote, 146));
        EXPECT_TRUE(SameBytes(&e, &in->quote.ext, sizeof e));
        QUOTERECORD stored = {};
        DSQUOTEEXT storedExt = {};
        // The table already holds the quote, because Exchange calls StoreQuotes on the answer
        // before the parser runs.
        ASSERT_EQ(GetExtQuote(*table, stock, &stored, &storedExt), 1);
        EXPECT_TRUE(SameBytes(&stored, &in->quote.quote, 146));
        EXPECT_TRUE(SameBytes(&storedExt, &in->quote.ext, sizeof storedExt));
        // Storing a quote also carries the previous close into the stock record itself.
        EXPECT_FLOAT_EQ(stock->prevClose, in->quote.quote.prevClose);
    }

    // A quote list with a key the host does not know: the others are stored all the same.
    std::vector<STOCKKEY> keys(5);
    // Takes instruments 0, 30, 60, 90 and 120; the third key is then replaced by an unknown code.
    // The host therefore answers with 0, 30, 90 and 120, which puts instrument 90 at got[2].
    for (int i = 0; i < 5; ++i) MakeExtKey(instruments[i * 30].row.marketId, instruments[i * 30].row.code, &keys[i]);
    MakeExtKey(28, "NOSUCH", &keys[2]);
    std::vector<STOCKKEY> got(3);
    int copied = -1;
    Exchange(
        51, [&](const RequestTag& tag) { return codec->RequestExtQuoteList(tag, keys.data(), 5); },
        [&] { copied = codec->ParseExtQuoteList(Answer(), got.data(), 3); });
    EXPECT_EQ(copied, 3);  // four came, the caller has room for three keys
    EXPECT_STREQ(got[2].code, instruments[90].row.code);
    QUOTERECORD stored = {};
    // The fourth entry did not fit into the caller's three keys. It is stored all the same, since
    // storing goes through the whole answer and does not depend on that room.
    ASSERT_EQ(GetExtQuote(*table, StockOf(instruments[120]), &stored), 1);
    EXPECT_TRUE(SameBytes(&stored, &instruments[120].quote.quote, 146));  // the fourth entry

    // A page of market 28 in code order.
    std::vector<STOCKKEY> page(40);
    // Asks for 20 rows from position 10 of market 28. That market starts at instrument 50, so the
    // page runs from 60 to 79. The buffer has room for 40, so the count of 20 comes from the
    // request.
    Exchange(
        52, [&](const RequestTag& tag) { return codec->RequestExtSortedPage(tag, 28, 0, 10, 20, 0); },
        [&] { copied = codec->ParseExtQuoteList(Answer(), page.data(), 40); });
    ASSERT_EQ(copied, 20);
    EXPECT_STREQ(page[0].code, instruments[50 + 10].row.code);
    EXPECT_STREQ(page[19].code, instruments[50 + 29].row.code);

    STOCKRECORD* stock = StockOf(future);
    std::vector<TickRecord> ticks(200);
    int n = -1;
    // Start 0 counts from the newest tick: the 50 that come back are the last 50 of the served
    // series, still in its order.
    Exchange(
        53, [&](const RequestTag& tag) { return codec->RequestExtTicks(tag, stock, 0, 50); },
        [&] { n = codec->ParseExtTicks(Answer(), ticks.data(), 200); });
    ASSERT_EQ(n, 50);
    EXPECT_TRUE(SameBytes(ticks.data(), future.ticks.data() + future.ticks.size() - 50, 50 * sizeof(TickRecord)));

    std::vector<MinutePoint> minutes(1500);
    Exchange(
        54, [&](const RequestTag& tag) { return codec->RequestExtMinuteTrend(tag, stock); },
        [&] { n = codec->ParseExtMinuteTrend(Answer(), minutes.data(), 1500); });
    ASSERT_EQ(n, static_cast<int>(future.minutes.size()));
    EXPECT_TRUE(SameBytes(minutes.data(), future.minutes.data(), future.minutes.size() * sizeof(MinutePoint)));

    std::vector<PriceRow> rows(100);
    Exchange(
        55, [&](const RequestTag& tag) { return codec->RequestExtPriceTable(tag, stock); },
        [&] { n = codec->ParseExtPriceTable(Answer(), rows.data(), 100); });
    ASSERT_EQ(n, static_cast<int>(future.priceRows.size()));
    EXPECT_TRUE(SameBytes(rows.data(), future.priceRows.data(), future.priceRows.size() * sizeof(PriceRow)));

    std::vector<ExtBrokerEntry> brokers(4);
    Exchange(
        56, [&](const RequestTag& tag) { return codec->RequestExtBrokerQueue(tag, stock, 1, 4); },
        [&] { n = codec->ParseExtBrokerQueue(Answer(), brokers.data(), 4); });
    ASSERT_EQ(n, 4);
    EXPECT_TRUE(SameBytes(brokers.data(), future.brokers.data(), 4 * sizeof(ExtBrokerEntry)));

    // Day bars: decoded as served, cached, and merged into the local day file (the last bar is of
    // an earlier day than today, so all of them).
    LiveState().dayWriteDisk = true;
    std::vector<BARRECORD> bars(400);
    // RequestExtBars gives 0 for success and -1 for failure, while Exchange expects 1, hence the
    // conversion. As with the ticks, the 280 bars are the latest ones.
    Exchange(
        57, [&](const RequestTag& tag) { return codec->RequestExtBars(tag, stock, 4, 1, 0, 280) == 0 ? 1 : 0; },
        [&] { n = codec->ParseExtBars(Answer(), stock, bars.data(), 400, 4, 0); });
    ASSERT_EQ(n, 280);
    EXPECT_TRUE(SameBytes(bars.data(), future.dayBars.data() + future.dayBars.size() - 280, 280 * sizeof(BARRECORD)));
    EXPECT_EQ(GetBarFileCount(GetDayBarPath(stock)), 280);
    EXPECT_GT(FileSize(GetDayCachePath(*stock, stock->market)), 0);
}

TEST_F(ExtHostLive, RefusedLoginGivesTheHostsText)
{
    int result = -1;
    char text[64];
    Exchange(
        101, [&](const RequestTag& tag) { return codec->LoginExtMarket(tag, "refused", "x", 0, 0, 0); },
        [&] { result = codec->ParseExtMarketLogin(Answer(), text, sizeof text); });
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(text, quotehost::kExtRefusalText);
    // A text longer than the caller's room is cut to it.
    char small[5];
    Exchange(
        101, [&](const RequestTag& tag) { return codec->LoginExtMarket(tag, "refused", "x", 0, 0, 0); },
        [&] { result = codec->ParseExtMarketLogin(Answer(), small, sizeof small); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::strlen(small), 4u);
}

// The warrant figures of the class with broker seats come through the quote and into the stock table.
TEST_F(ExtHostLive, WarrantFiguresComeBackAsServed)
{
    LoginAndDownload();
    const ExtInstrument* warrant = nullptr;
    for (const ExtInstrument& in : host->Instruments())
        if (!warrant && in.row.marketId == 33) warrant = &in;
    ASSERT_NE(warrant, nullptr);
    ASSERT_TRUE(warrant->quote.hasExt);
    STOCKRECORD* stock = StockOf(*warrant);
    ASSERT_NE(stock, nullptr);
    QUOTERECORD q = {};
    DSQUOTEEXT e = {};
    STOCKKEY key = {};
    Exchange(
        50, [&](const RequestTag& tag) { return codec->RequestExtQuote(tag, stock); },
        [&] { EXPECT_EQ(codec->ParseExtQuote(Answer(), &q, &e, &key), 1); });
    EXPECT_STREQ(key.code, warrant->row.code);
    const DSQUOTEEXT& served = warrant->quote.ext;
    EXPECT_TRUE(SameBytes(&e, &served, sizeof e));
    // The two spread prices repeat the best bid and the best ask of the same quote.
    EXPECT_FLOAT_EQ(e.spreadPrice[0], warrant->quote.quote.bidPrice[0]);
    EXPECT_FLOAT_EQ(e.spreadPrice[1], warrant->quote.quote.askPrice[0]);
    EXPECT_GT(e.referencePrice, 0.0f);
    EXPECT_GT(e.referenceVolume, 0.0f);
    EXPECT_GT(e.value12.marketValue, 0.0f);
    EXPECT_GT(e.value32.figures[1], 0.0f);  // gearing
    EXPECT_GT(e.value32.figures[2], 0.0f);  // strike
    EXPECT_GT(e.value32.figures[3], 0.0f);  // conversion ratio
    // Dates are numbers of the form yyyymmdd, so adding 10000 means one year later: 20240607 would
    // become 20250607. The field itself holds the date as text.
    EXPECT_EQ(std::string(e.expiry), std::to_string(ExtHostOptions().lastBarDate + 10000));
}

TEST_F(ExtHostLive, TheLoginAnswerCarriesTheEditionTheHostIsGiven)
{
    for (const char* edition : {"welmora", ""}) {
        SCOPED_TRACE(edition);
        ExtHostOptions options;
        options.edition = edition;
        // Replaces the host that SetUp started with default options. The message is checked as
        // well, because an edition in the answer must not change it.
        Start(options);
        int result = -1;
        char text[64];
        Exchange(
            101, [&](const RequestTag& tag) { return codec->LoginExtMarket(tag, "demo", "pw", 0, 0, 0); },
            [&] { result = codec->ParseExtMarketLogin(Answer(), text, sizeof text); });
        ASSERT_EQ(result, 1) << text;
        EXPECT_EQ(codec->GetExtHostEdition(), edition);
        EXPECT_EQ(codec->GetExtHostMessage(), options.message);
    }
}

// Seconds the extended clock runs ahead of the local clock.
int ExtClockLead()
{
    SYSTEMTIME local, ext;
    GetLocalTime(&local);
    GetExtServerTime(&ext);
    FILETIME a, b;
    SystemTimeToFileTime(&local, &a);
    SystemTimeToFileTime(&ext, &b);
    ULARGE_INTEGER x, y;
    // The halves are copied one by one because a FILETIME need not have the alignment of a 64-bit
    // integer.
    x.LowPart = a.dwLowDateTime;
    x.HighPart = a.dwHighDateTime;
    y.LowPart = b.dwLowDateTime;
    y.HighPart = b.dwHighDateTime;
    // File times count units of 100 nanoseconds, so 10000000 of them make a second. The values are
    // made signed before subtracting, so a clock that runs behind gives a negative lead, such as
    // -900.
    return static_cast<int>((static_cast<long long>(y.QuadPart) - static_cast<long long>(x.QuadPart)) / 10000000);
}

TEST_F(ExtHostLive, TheLoginSetsTheExtendedClockWithinAnHour)
{
    struct Case {
        int shift;
        int expected;
    };
    // Shifts of 10 minutes ahead and 15 minutes behind are taken over; two hours is beyond the
    // limit and leaves the extended clock equal to the local one.
    for (const Case& c : {Case{600, 600}, Case{-900, -900}, Case{7200, 0}}) {
        SCOPED_TRACE(c.shift);
        ExtHostOptions options;
        options.clockShiftSeconds = c.shift;
        Start(options);
        int result = -1;
        char text[64];
        // A nonzero offset put in after Start, which clears it. In the 7200 case the expected 0
        // thus shows that the login resets the offset and does not merely leave it alone.
        SetExtHostOffset(1234);
        Exchange(
            101, [&](const RequestTag& tag) { return codec->LoginExtMarket(tag, "demo", "pw", 0, 0, 0); },
            [&] { result = codec->ParseExtMarketLogin(Answer(), text, sizeof text); });
        ASSERT_EQ(result, 1);
        // The two clocks are read one after the other and time passes after the login, hence the
        // tolerance of two seconds.
        EXPECT_NEAR(ExtClockLead(), c.expected, 2);
    }
}

// The parsers' own rules over answers put in place by hand, on the fixture's extended stocks.
class ExtParsers : public testing::Test {
protected:
    // No host, window or socket is involved. Tests encode an answer, place it in the fake link and
    // call the parser directly. The extended stocks come from the files already in the bar folder.
    void SetUp() override
    {
        LiveState().extMarketSwitch = true;
        LiveExtSide().listed = ListedExtMarkets();
        LiveExtSide().marketCount = 0;
        table = std::make_unique<CStockDataMgr>();
        ASSERT_EQ(table->LoadStockTables(false), 1);
        g_StockData = table.get();
        ASSERT_EQ(LoadExtStocks(*table), 1);
        ASSERT_EQ(codec.Init(), 1);
        // Fixes the local clock at Friday 7 June 2024, 10:00. The day bar tests depend on this
        // date to decide which bar belongs to the unfinished day.
        SetLocalClockHook([](SYSTEMTIME* out) {
            *out = SYSTEMTIME{};
            out->wYear = 2024;
            out->wMonth = 6;
            out->wDay = 7;
            out->wDayOfWeek = 5;
            out->wHour = 10;
        });
    }
    void TearDown() override
    {
        SetLocalClockHook(nullptr);
        table.reset();
        g_StockData = keepTable;
        LiveState().extMarketSwitch = false;
        LiveExtSide().listed = ListedExtMarkets();
        LiveExtSide().marketCount = 0;
        LiveState().dayWriteDisk = false;
    }

    BarFolder folder;
    FakeHostLink link;
    FakeCodecShell shell;
    // Declared after link and shell because members are initialised in order of declaration and
    // the codec is built from both.
    CHostCodec codec{link, shell};
    std::unique_ptr<CStockDataMgr> table;
    // The test session's stock table, whose side tables the login fills before the test loads its own.
    CStockDataMgr* const keepTable = g_StockData;
};

TEST_F(ExtParsers, AMarketAnswerWithoutEntriesLeavesTheTable)
{
    const int before = LiveExtSide().marketCount;
    ASSERT_GT(before, 0);
    // A copy, not a reference, so that it still holds the old entry when it is compared after the
    // call.
    const EXTMARKETENTRY first = LiveExtSide().markets[0];
    const long long fileSize = FileSize(folder.Path("market.inf"));
    link.SetAnswer(EncodeExtMarkets(nullptr, 0, 0), kExtMarketHost);
    EXPECT_EQ(codec.SaveExtMarkets(link.Answer(1)), 0);
    EXPECT_EQ(LiveExtSide().marketCount, before);
    EXPECT_EQ(std::memcmp(&LiveExtSide().markets[0], &first, sizeof first), 0);
    EXPECT_EQ(FileSize(folder.Path("market.inf")), fileSize);

    std::vector<EXTMARKETENTRY> many(70);
    for (size_t i = 0; i < many.size(); ++i) {
        // The ids run from 12 to 61 and then repeat, so entry 50 has id 12 again. The expected
        // count of 64 therefore also shows that entries with a repeated id are kept.
        many[i].marketId = static_cast<uint8_t>(12 + i % 50);
        std::snprintf(many[i].name, sizeof many[i].name, "市场%d", static_cast<int>(i));
    }
    link.SetAnswer(EncodeExtMarkets(many.data(), 70, 70), kExtMarketHost);
    EXPECT_EQ(codec.SaveExtMarkets(link.Answer(1)), 1);
    // The table takes the first 64 of the 70 entries, and the file is cut in the same way: 64
    // records of 64 bytes, 4096 in all.
    EXPECT_EQ(LiveExtSide().marketCount, 64);
    EXPECT_EQ(FileSize(folder.Path("market.inf")), 64 * 64);
}

TEST_F(ExtParsers, DayBarsGoToTheCacheAndTheDayFileUpToTheLastCompleteDay)
{
    STOCKRECORD* stock = FindExtStock(*table, 28, "AL2408");
    ASSERT_NE(stock, nullptr);
    STOCKKEY key;
    MakeExtKey(28, "AL2408", &key);
    std::vector<BARRECORD> bars;
    // Five days ending with the day of the fixed clock. The price follows the day of the month, so
    // 20240603 gets 3003.
    for (int date : {20240603, 20240604, 20240605, 20240606, 20240607}) {
        BARRECORD b = {};
        b.date = date;
        b.open = b.high = b.low = b.close = 3000.0f + static_cast<float>(date % 100);
        b.volume = 10;
        bars.push_back(b);
    }
    bars[3].open = 0;  // no price: never a record of its own, never one dated 0
    LiveState().dayWriteDisk = true;
    std::vector<BARRECORD> out(10);
    link.SetAnswer(EncodeExtBars(key, 4, 1, 0, bars.data(), 5, 5), kExtMarketHost);
    // Four of five: the bar without an opening price is left out and the one after it still comes
    // through. A damaged date, in contrast, ends the batch.
    ASSERT_EQ(codec.ParseExtBars(link.Answer(1), stock, out.data(), 10, 4, 0x8000), 4);
    // The last bar is of today on the market's clock: the three before it are merged.
    std::vector<BARRECORD> file(10);
    ASSERT_EQ(ReadBarFileTail(GetDayBarPath(stock), file.data(), 10), 3);
    EXPECT_EQ(file[0].date, 20240603);
    EXPECT_EQ(file[1].date, 20240604);
    EXPECT_EQ(file[2].date, 20240605);
    // Flag 0x8000 keeps the bars out of the cache.
    EXPECT_EQ(FileSize(GetDayCachePath(*stock, stock->market)), -1);

    // A last bar later than today: nothing is merged; the bars are cached now.
    bars[4].date = 20240610;
    // Gives the fourth bar a valid price again, so all five are returned. Even so, the complete
    // day 20240606 is not merged, because the last bar lies in the future; the file stays at three
    // records.
    bars[3].open = 3006.0f;
    link.SetAnswer(EncodeExtBars(key, 4, 1, 0, bars.data(), 5, 5), kExtMarketHost);
    ASSERT_EQ(codec.ParseExtBars(link.Answer(1), stock, out.data(), 10, 4, 0), 5);
    EXPECT_EQ(GetBarFileCount(GetDayBarPath(stock)), 3);
    EXPECT_GT(FileSize(GetDayCachePath(*stock, stock->market)), 0);

    // Other periods touch no file; the caller's room bounds the copy.
    DeleteFileA(GetDayCachePath(*stock, stock->market).c_str());
    // The period argument decides here: the answer in place still holds the day bars from above,
    // but asking for period 0 leaves the cache unwritten. Two bars fit the caller's room.
    ASSERT_EQ(codec.ParseExtBars(link.Answer(1), stock, out.data(), 2, 0, 0), 2);
    EXPECT_EQ(FileSize(GetDayCachePath(*stock, stock->market)), -1);
}

// Day bars reach the day file only with real dates and prices and in date order: the first bar that
// is not ends the batch (the caller gets the bars before it), and what the file held stays.
TEST_F(ExtParsers, DayBarsWithADamagedDateOrOutOfOrderEndTheBatch)
{
    STOCKRECORD* stock = FindExtStock(*table, 28, "AL2408");
    ASSERT_NE(stock, nullptr);
    STOCKKEY key;
    MakeExtKey(28, "AL2408", &key);
    auto bar = [](int32_t date, float price) {
        BARRECORD b = {};
        b.date = date;
        b.open = b.high = b.low = b.close = price;
        b.volume = 10;
        return b;
    };
    // The cases share one day file and build on each other, so their order matters: file lists
    // what it holds after that case, including the days merged by earlier ones. In the second case
    // 20240605 is merged, 20187440 has month 74 and ends the batch, and 20240606 is not reached.
    const struct {
        const char* name;
        std::vector<BARRECORD> bars;
        int returned;
        std::vector<int32_t> file;
    } cases[] = {
        {"in order", {bar(20240603, 3000), bar(20240604, 3001)}, 2, {20240603, 20240604}},
        {"a month of 74",
         {bar(20240605, 3000), bar(20187440, 3000), bar(20240606, 3000)},
         1,
         {20240603, 20240604, 20240605}},
        {"out of order",
         {bar(20240606, 3000), bar(20240603, 3000), bar(20240605, 3000)},
         1,
         {20240603, 20240604, 20240605, 20240606}},
        {"a date twice",
         {bar(20240604, 3002), bar(20240604, 3003), bar(20240605, 3000)},
         1,
         {20240603, 20240604, 20240605, 20240606}},
        {"a high below the low first",
         {[&] {
              // With the low at 3000, a high of 2900 makes the very first bar invalid, so nothing
              // is returned and the file stays as it was.
              BARRECORD b = bar(20240605, 3000);
              b.high = 2900;
              return b;
          }(),
          bar(20240606, 3000)},
         0,
         {20240603, 20240604, 20240605, 20240606}},
    };
    LiveState().dayWriteDisk = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BARRECORD> out(10);
        link.SetAnswer(EncodeExtBars(key, 4, 1, 0, c.bars.data(), static_cast<int>(c.bars.size()),
                                     static_cast<int>(c.bars.size())),
                       kExtMarketHost);
        // The flag 0x8000 keeps these bars out of the cache; only the day file is examined.
        EXPECT_EQ(codec.ParseExtBars(link.Answer(1), stock, out.data(), 10, 4, 0x8000), c.returned);
        std::vector<BARRECORD> file(10);
        const int n = ReadBarFileTail(GetDayBarPath(stock), file.data(), 10);
        std::vector<int32_t> dates;
        for (int i = 0; i < n; ++i) dates.push_back(file[static_cast<size_t>(i)].date);
        EXPECT_EQ(dates, c.file);
    }
}

TEST_F(ExtParsers, AQuoteListStoresKnownStocksPastAnUnknownOne)
{
    const char* codes[] = {"CU2407AB", "AL2408", "NOSUCH", "ZN2409"};
    std::vector<ExtQuoteItem> items;
    for (int i = 0; i < 4; ++i) {
        ExtQuoteItem item = {};
        MakeExtKey(28, codes[i], &item.key);
        item.quote.last = 100.0f + i;
        item.quote.prevClose = 99.0f + i;
        // Only the first item carries the extension. The date is filled in for all four, but it
        // must not reach a reader of the other three.
        item.hasExt = i == 0;
        item.ext.quoteDate = 20240607;
        items.push_back(item);
    }
    link.SetAnswer(EncodeExtQuoteList(items, 4), kExtMarketHost, EXT_QUOTE_LIST);
    // The result counts the entries of the answer, including the one whose stock is unknown.
    EXPECT_EQ(codec.StoreQuotes(link.Answer(1)), 4);
    STOCKKEY keys[2];
    EXPECT_EQ(codec.ParseExtQuoteList(link.Answer(1), keys, 2), 2);
    QUOTERECORD q = {};
    DSQUOTEEXT e = {};
    ASSERT_EQ(GetExtQuote(*table, FindExtStock(*table, 28, "ZN2409"), &q, &e), 1);
    // ZN2409 is item 3 and so has a last price of 100 + 3. It stands after the unknown code, which
    // shows that storing did not stop there.
    EXPECT_FLOAT_EQ(q.last, 103.0f);
    ASSERT_EQ(GetExtQuote(*table, FindExtStock(*table, 28, "CU2407AB"), &q, &e), 1);
    // The unary plus hands the macro a copy of the value instead of a reference to the field.
    EXPECT_EQ(+e.quoteDate, 20240607);
    // A single quote of a stock the table does not know still reaches the caller.
    Bytes single;
    EncodeExtQuoteItem(&single, items[2]);
    link.SetAnswer(single, kExtMarketHost, EXT_QUOTE);
    codec.StoreQuotes(link.Answer(1));
    STOCKKEY key;
    EXPECT_EQ(codec.ParseExtQuote(link.Answer(1), &q, &e, &key), 1);
    EXPECT_STREQ(key.code, "NOSUCH");
    EXPECT_FLOAT_EQ(q.last, 102.0f);
    // e still held 20240607 from the stock read above, so a zero shows that the parser clears the
    // extension when the quote has none.
    EXPECT_EQ(+e.quoteDate, 0);
}

TEST_F(ExtParsers, BuildersRefuseWhatCannotBeSent)
{
    STOCKRECORD stock = {};
    stock.market = 28;
    // A code of eight characters, built without any stock table: the request needs just the market
    // and the code from the record.
    std::strcpy(stock.code, "12345678");
    EXPECT_EQ(codec.RequestExtQuote(kNoTag, &stock), 1);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].kind, kExtMarketHost);
    EXPECT_EQ(link.sent[0].body.size(), 12u);
    // The builders report failure differently: the quote request returns 0 where the bar request
    // returns -1, so callers cannot share one test.
    EXPECT_EQ(codec.RequestExtQuote(kNoTag, nullptr), 0);
    EXPECT_EQ(codec.RequestExtBars(kNoTag, nullptr, 4, 1, 0, 10), -1);
    EXPECT_EQ(codec.LoginExtMarket(kNoTag, std::string(50, 'u').c_str(), "p", 0, 0, 0), 0);
    // From here the link itself turns down what it is given, and each builder passes that on with
    // its own failure value.
    link.refuse = true;
    EXPECT_EQ(codec.RequestExtBars(kNoTag, &stock, 4, 1, 0, 10), -1);
    EXPECT_EQ(codec.RequestExtMarkets(kNoTag), 0);
    // Still the one request from the start: nothing that was refused, by a builder or by the link,
    // was recorded as sent.
    EXPECT_EQ(link.sent.size(), 1u);
}

}  // namespace
