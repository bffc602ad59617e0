// The codec against the stand-in quote host over a live loopback connection: every login and
// reference request goes out through the connection, its answer comes back to a window and the
// parser reads it there. Prints the table of request, echoed tags and parsed result, then turns
// on the host's hostile switches and checks that each gives a clean error with the files unchanged.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/window_ids.h"
#include "codec_fakes.h"
#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/caches.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "core/logic/capital_file.h"
#include "core/host_clock.h"
#include "core/sessions.h"
#include "net/window_ids.h"
#include "net/host_connection.h"
#include "net/host_links.h"
#include "net/profile_io.h"
#include "net/proxy_connect.h"
#include "tests/harness/test_shell_host.h"
#include "tests/net/loopback_util.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/info_texts.h"
#include "tools/quote_host/quote_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Sends codec requests to a host started by the test and checks what each parser makes of the
// answer. Exchange installs a parse callback in the delivery, sends the request and pumps messages
// until AnswerWindowProc has stored the answer's quotes and run the callback. The answer can be
// reached only during that handling, so parsers run inside it. CodecLoopback sets up window, host
// and connection; MarketLoopback adds the stock tables and data folders. The window procedure
// finds the running test through two globals, so one test runs at a time.
struct Delivery {
    std::function<void()> parse;         // runs while the answer is handled
    const HostAnswer* answer = nullptr;  // the answer being handled, while parse runs
    CHostCodec* store = nullptr;         // whose quote store an answer passes first, as in the frame
    int answers = 0;
    ReplyHeader header = {};
};
// Set before the window exists and cleared after it is destroyed, because the window procedure
// uses it for each answer without a null check.
Delivery* TheDelivery = nullptr;

// The links of the running test, on which its window completes a connect.
CHostLinks* TheLinks = nullptr;

// Windows calls this on the thread that created the window, which is the test's own, so the
// delivery is filled and read without a lock.
LRESULT CALLBACK AnswerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_SERVER_ANSWER:
        TheDelivery->answer = AnswerFromParam(lParam);
        // The header is copied because the answer pointer is dropped before this returns, while
        // Exchange compares the echoed tags afterwards.
        TheDelivery->header = TheDelivery->answer->header;
        // Storing comes before parsing, so that a callback can ask StoredPage for the rows of the
        // very answer it is handling.
        if (TheDelivery->store) TheDelivery->store->StoreQuotes(*TheDelivery->answer);
        // Counted even when no parser is installed: this number is what ends the wait in Exchange.
        ++TheDelivery->answers;
        if (TheDelivery->parse) TheDelivery->parse();
        TheDelivery->answer = nullptr;
        return 0;
    case UM_CONNECTED:
        // lParam selects the connection. Its threads are started only when CompleteConnect accepts
        // the result, and SetUp waits until two of them are running.
        if (TheLinks->CompleteConnect(static_cast<int>(lParam), static_cast<int>(wParam)))
            TheLinks->Connection(static_cast<int>(lParam))->StartThreads();
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

// A file that cannot be opened reads as an empty vector, so a comparison of two reads proves
// something only if the first is known to hold bytes.
Bytes ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class CodecLoopback : public testing::Test {
protected:
    ShellAnswers shellAnswers;
    // The order matters. The globals are set before the window can receive a message, the window
    // is made before the connect whose completion arrives there, and the host is started before
    // its port is asked for.
    void SetUp() override
    {
        TheLinks = &links;
        TheDelivery = &delivery;
        delivery.store = &codec;
        // Without the temporary folder the paths below would be relative to the current one, so
        // the set-up stops here.
        ASSERT_FALSE(folder.empty());

        served = folder + "served\\";
        ASSERT_TRUE(CreateDirectoryA(served.c_str(), nullptr));
        // 5000 bytes make Download go round three times at 2048 bytes a piece: 2048, 2048 and 904,
        // where the short piece ends the loop.
        blockFile.resize(5000);
        for (size_t i = 0; i < blockFile.size(); ++i) blockFile[i] = static_cast<uint8_t>(i * 7 + 3);
        std::ofstream(served + "block.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(blockFile.data()), static_cast<std::streamsize>(blockFile.size()));

        WNDCLASSA wc = {};
        wc.lpfnWndProc = AnswerWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZexCodecLoopbackWindow";
        // The result is not checked because a second test in the same process finds the class
        // already registered, and the window can be created from that registration.
        RegisterClassA(&wc);
        // A child of HWND_MESSAGE is a message-only window: it takes messages like any other but
        // is never shown and gets no broadcasts.
        window =
            CreateWindowExA(0, wc.lpszClassName, "codec", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(window);
        // One window plays both the answer window and the login dialog, so an answer reaches
        // AnswerWindowProc whichever of the two it is meant for.
        links.answerWindow = window;
        links.loginDialog = window;
        shellAnswers->answerWindow = window;
        shellAnswers->answerMessage = UM_SERVER_ANSWER;
        shellAnswers->hostErrorMessage = UM_DS_ERROR;
        links.proxy = ProxySettings{};

        host = std::make_unique<quotehost::CQuoteHost>();
        // These values come back in the expected results: notice number 3 makes the later version
        // request report nothing newer, 5.6f is read as version 5.60, and capabilities 0x20 are
        // printed as caps 32.
        quotehost::Switches switches;
        switches.fileFolder = served;
        switches.noticeText = "今日系统维护";
        switches.noticeNumber = 3;
        switches.upgradeVersion = 5.6f;
        switches.capabilities = 0x20;
        host->SetSwitches(switches);
        ASSERT_TRUE(host->Start());
        connection = &links.Open(kQuoteHost, TheTestShell);
        connection->SetHost("127.0.0.1", host->Port());
        ASSERT_EQ(codec.Init(), 1);
        ASSERT_EQ(connection->Connect(), 1);
        // Connect returning 1 means only that the connect is under way. It is completed by
        // UM_CONNECTED, which is handled while messages are pumped here, and a request needs the
        // connection's threads.
        ASSERT_TRUE(PumpUntil([&] { return connection->IsConnected() && connection->RunningThreads() == 2; }));
    }

    // Valid only inside a parse callback; before and after it the pointer is null.
    const HostAnswer& Answer() const { return *delivery.answer; }

    void TearDown() override
    {
        // The connection is closed while the host and the window still exist, since it talks to
        // the one and delivers to the other. The globals the window procedure needs go with the
        // things they point to.
        links.Close();
        TheLinks = nullptr;
        connection = nullptr;
        host.reset();
        links.answerWindow = nullptr;
        links.loginDialog = nullptr;
        DestroyWindow(window);
        TheDelivery = nullptr;
    }

    // One request and its answer: the builder sends with a login-dialog request id and the answer
    // type, the parser runs in the window's handling of the answer. Returns the parser's text for
    // the table; fails the test when the tags do not come back.
    std::string Exchange(uint16_t answerType, const std::function<int(const RequestTag&)>& build,
                         const std::function<std::string()>& parse)
    {
        const uint16_t id = MakeRequestId(&idCounter, WID_LOGIN_DIALOG);
        std::string result;
        delivery.parse = [&] { result = parse(); };
        // Noted before the request is sent, so that the wait looks for an answer newer than this
        // and not for one counted earlier.
        const int before = delivery.answers;
        // A builder returns 1 when its request is on its way; otherwise the codec's error text
        // explains the failure.
        EXPECT_EQ(build(RequestTag{id, answerType, 1}), 1) << codec.LastError();
        EXPECT_TRUE(PumpUntil([&] { return delivery.answers > before; }));
        // The callback refers to result and parse, which end with this call, so a late answer must
        // not find it still installed.
        delivery.parse = nullptr;
        // Copies: the header is packed.
        const uint16_t echoedId = delivery.header.requestId, echoedType = delivery.header.answerType,
                       echoedCode = delivery.header.requestCode;
        EXPECT_EQ(echoedId, id);
        EXPECT_EQ(echoedType, answerType);
        uint16_t sentCode;
        // The request code leads the buffer the codec built the request in. Reading it back from
        // there lets the echo be checked without a list of codes for the requests.
        std::memcpy(&sentCode, codec.RequestBuffer(), 2);
        if (sentCode) {  // the password login clears its buffer once the request is away
            EXPECT_EQ(echoedCode, sentCode);
        }
        // The rows are kept for printing at the end of the test; callers add what they found in
        // the files to the last one.
        table.push_back(std::to_string(echoedCode) + " | " + std::to_string(echoedId) + " | " +
                        std::to_string(echoedType) + " | " + result);
        return result;
    }

    void Switch(const std::function<void(quotehost::Switches&)>& change)
    {
        // The change is made on a copy of the current switches, so the others keep their values:
        // moving the clock, for example, leaves the served folder from SetUp in place.
        quotehost::Switches switches = host->GetSwitches();
        change(switches);
        host->SetSwitches(switches);
    }

    // Downloads a served file piece by piece into a buffer of the announced length, as the login
    // does; -1 when a piece does not fit what is left, else the bytes received.
    int Download(const char* name, int32_t announced, Bytes* out)
    {
        // One byte more than announced, so that a file of exactly that length does not use up the
        // buffer and a length of 0 still gives a valid one. The surplus is cut off at the end.
        out->assign(static_cast<size_t>(announced) + 1, 0);
        int received = 0;
        for (;;) {
            int piece = -1;
            Exchange(
                120, [&](const RequestTag& tag) { return codec.RequestFileChunk(tag, name, received); },
                [&] {
                    // The room shrinks as pieces arrive: after 2048 of 5000 bytes, 5001 - 2048 =
                    // 2953 are left. A piece that does not fit gives -1 and ends the download.
                    piece = codec.GetAnswerText2(Answer(), out->data() + received,
                                                 out->size() - static_cast<size_t>(received));
                    return "piece " + std::to_string(piece) + (piece < 0 ? " (" + codec.LastError() + ")" : "");
                });
            if (piece < 0) return -1;
            received += piece;
            // A piece shorter than 2048 is the last. A file whose length is an exact multiple of
            // 2048 therefore needs one more request to see the end.
            if (piece < 2048) break;
        }
        out->resize(static_cast<size_t>(received));
        return received;
    }

    // Declared ahead of the host, the links and the codec and so destroyed after them: the
    // process-wide state comes back, and the folder goes, when nothing here uses them any more.
    CodecStateGuard state{"codecloop"};
    const std::string& folder = state.folder;
    WinsockScope winsock;
    Delivery delivery;
    std::string served;
    Bytes blockFile;
    HWND window = nullptr;
    std::unique_ptr<quotehost::CQuoteHost> host;
    CHostConnection* connection = nullptr;
    // The codec is built from the links and the shell, so both are declared before it and outlive
    // it.
    CHostLinks links;
    FakeCodecShell shell;
    CHostCodec codec{links, shell};
    uint16_t idCounter = 0;
    std::vector<std::string> table;
};

// Follows one login from password to alerts, with later steps using earlier results: the server
// information gives the dates for the stock counts, the counts size the code tables, and the file
// information gives the length for the download.
TEST_F(CodecLoopback, EveryRequestAnswerAndParsedResult)
{
    const fixture::MarketData& market = host->Market();
    std::string r;
    r = Exchange(
        123, [&](const RequestTag& tag) { return codec.LoginUser(tag, "demo", "pass1234", 0); },
        [&] {
            int status = -1;
            char text[49];
            int32_t value = 0;
            codec.ParseLoginAnswer(Answer(), &status, text, &value);
            return "status " + std::to_string(status) + ", value " + std::to_string(value);
        });
    EXPECT_EQ(r, "status 0, value 1");
    r = Exchange(
        116, [&](const RequestTag& tag) { return codec.LoginGuest(tag, "demo", ""); },
        [&] { return "accepted " + std::to_string(codec.IsLoginAccepted(Answer())); });
    EXPECT_EQ(r, "accepted 1");

    // Two values for each market: dates[2 * m] goes out with market m's stock count below.
    // Comparing the first and the last shows that the parser fills them in that order.
    int32_t dates[4] = {};
    r = Exchange(
        145, [&](const RequestTag& tag) { return codec.RequestServerInfo(tag, 0); },
        [&] {
            int status = -1;
            const int ok = codec.ParseServerInfo(Answer(), &dates[0], &dates[1], &dates[2], &dates[3], &status);
            return "ok " + std::to_string(ok) + ", today " + std::to_string(LiveState().todayDate) + ", caps " +
                   std::to_string(codec.Capabilities()) + ", host clock " +
                   std::to_string(codec.GetServerInfo().hostSecondOfDay);
        });
    // 54000 seconds after midnight are 15:00, and 32 is the 0x20 set as capabilities in SetUp.
    EXPECT_EQ(r, "ok 1, today 20240607, caps 32, host clock 54000");
    const int32_t szDate = market.market[0].header.dataDate, shValue = market.market[1].header.hostValue;
    EXPECT_EQ(dates[0], szDate);
    EXPECT_EQ(dates[3], shValue);
    EXPECT_EQ(shell.reportPeriod, 5);
    EXPECT_STREQ(codec.GetServerInfo().extraEntryNames[1], "公告栏");
    const std::string ini = folder + "ZexW.Ini";
    // The session times in the file are minutes of the day: 570 is 9:30 and 900 is 15:00. The -1
    // would show that the entry is missing.
    EXPECT_EQ(ReadProfileInt(ini, "TIME", "SZQSK", -1), 570);
    EXPECT_EQ(ReadProfileInt(ini, "TIME", "SHHSS", -1), 900);
    table.back() += ", ZexW.Ini [TIME] SZQSK=570 .. SHYSS=900";

    r = Exchange(
        153, [&](const RequestTag& tag) { return codec.RequestLoginRecord(tag, "info", 0); },
        [&] {
            char text[64] = {};
            const int ok = codec.ParseLoginRecord(Answer(), text, sizeof text);
            char version[16];
            // Two decimals hide that the float 5.6f is not exactly 5.6, so the text can be
            // compared.
            std::snprintf(version, sizeof version, "%.2f", shell.upgrade.version);
            return "accepted " + std::to_string(ok) + ", upgrade flag " + std::to_string(shell.upgrade.flag) +
                   " version " + version;
        });
    EXPECT_EQ(r, "accepted 1, upgrade flag 1 version 5.60");

    r = Exchange(
        111, [&](const RequestTag& tag) { return codec.RequestPassInfo(tag); },
        [&] {
            codec.ParsePassInfo(Answer());
            return "valid to " + std::to_string(codec.GetPassInfo().endDate);
        });
    EXPECT_EQ(r, "valid to 20250607");

    // For each market the count is asked first and the code table then fetched from the entry
    // reached so far. The answer types differ by market: 107 and 109 for market 0, 108 and 110 for
    // market 1.
    for (int m = 0; m < 2; ++m) {
        int count = 0;
        Exchange(
            static_cast<uint16_t>(107 + m),
            [&](const RequestTag& tag) { return codec.RequestStockCount(tag, m, dates[2 * m]); },
            [&] {
                count = codec.GetAnswerCount(Answer());
                return "stocks " + std::to_string(count);
            });
        ASSERT_EQ(static_cast<size_t>(count), market.market[m].stocks.size());
        std::vector<CodeTableEntry> entries(static_cast<size_t>(count));
        int received = 0;
        while (received < count) {
            int n = -1;
            Exchange(
                static_cast<uint16_t>(109 + m),
                [&](const RequestTag& tag) { return codec.RequestCodeTable(tag, m, received); },
                [&] {
                    // The parser is given the free rest of the vector, so a chunk can be taken up
                    // to the announced count and no further.
                    n = codec.GetCodeTableChunk(Answer(), entries.data() + received, count - received);
                    return "entries " + std::to_string(n);
                });
            // An empty chunk would leave received where it is and repeat the same request without
            // end, so it stops the test.
            ASSERT_GT(n, 0);
            received += n;
        }
        // Equal codes at equal places show that the chunks were joined in order, with no entry
        // left out or taken twice.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(std::memcmp(entries[static_cast<size_t>(i)].code,
                                  market.market[m].stocks[static_cast<size_t>(i)].code, 6),
                      0);
    }

    LiveState().todayDate = 20240607;
    r = Exchange(
        147, [&](const RequestTag& tag) { return codec.RequestRxxmList(tag); },
        [&] {
            const int ok = codec.SaveRxxmList(Answer());
            return "ok " + std::to_string(ok) + ", list " + std::to_string(codec.GetRxxmCount()) + ", kinds " +
                   std::to_string(codec.GetRxxmList()[0].kind) + "/" + std::to_string(codec.GetRxxmList()[1].kind);
        });
    EXPECT_EQ(r, "ok 1, list 2, kinds 124/117");
    // Two bytes ahead of two entries of 64 bytes make 130.
    EXPECT_EQ(ReadFile(folder + "RXXM.CFG").size(), 2u + 64 * 2);
    table.back() += ", RXXM.CFG 130 bytes";

    r = Exchange(
        40, [&](const RequestTag& tag) { return codec.RequestNoticeVersion(tag); },
        [&] {
            int32_t value = 0;
            return "newer " + std::to_string(codec.ParseNoticeVersion(Answer(), &value));
        });
    EXPECT_EQ(r, "newer 0");  // the server information announced number 3 already
    r = Exchange(
        144, [&](const RequestTag& tag) { return codec.RequestNotice(tag, "demo"); },
        [&] { return "ok " + std::to_string(codec.ParseNotice(Answer())) + ", title " + codec.GetNoticeTitle(); });
    EXPECT_EQ(r, "ok 1, title 系统公告");
    const Bytes urgent = ReadFile(folder + "urgent.dat");
    // The size is asserted first because the next line reads the bytes as a whole record.
    ASSERT_EQ(urgent.size(), sizeof(UrgentNoticeRecord));
    EXPECT_STREQ(reinterpret_cast<const UrgentNoticeRecord*>(urgent.data())->text, "今日系统维护");
    table.back() += ", urgent.dat 2175 bytes";

    int32_t announced = 0;
    char digest[33];
    r = Exchange(
        119, [&](const RequestTag& tag) { return codec.RequestFileInfo(tag, "block.dat"); },
        [&] {
            int flag = 0;
            announced = codec.ParseFileInfo(Answer(), &flag, digest);
            return "length " + std::to_string(announced) + ", digest " + digest;
        });
    EXPECT_EQ(announced, 5000);
    EXPECT_EQ(std::strlen(digest), 32u);
    Bytes downloaded;
    EXPECT_EQ(Download("block.dat", announced, &downloaded), 5000);
    EXPECT_EQ(downloaded, blockFile);
    // The name leads out of the served folder. The host's answer is still well formed, and
    // announces a length of 0.
    r = Exchange(
        119, [&](const RequestTag& tag) { return codec.RequestFileInfo(tag, "..\\gbbq"); },
        [&] {
            int flag = 0;
            return "length " + std::to_string(codec.ParseFileInfo(Answer(), &flag, digest));
        });
    EXPECT_EQ(r, "length 0");

    // Base data of two stocks into copies of the markets' records.
    std::vector<STOCKRECORD> sz = market.market[0].stocks, sh = market.market[1].stocks;
    // The copies lose their LTAG, so a value equal to the fixture's can only have come through the
    // answer.
    for (STOCKRECORD& s : sz) s.LTAG = 0;
    QuoteKey keys[2] = {{0, ""}, {1, ""}};
    std::memcpy(keys[0].code, sz[5].code, 7);
    std::memcpy(keys[1].code, sh[6].code, 7);
    r = Exchange(
        117, [&](const RequestTag& tag) { return codec.RequestBaseData(tag, 2, keys); },
        [&] {
            return "entries " + std::to_string(codec.ParseBaseData(Answer(), static_cast<int>(sz.size()),
                                                                   static_cast<int>(sh.size()), sz.data(), sh.data()));
        });
    EXPECT_EQ(r, "entries 2");
    const float tradable = sz[5].LTAG, expected = market.market[0].stocks[5].LTAG;
    EXPECT_EQ(tradable, expected);

    // Capital changes of one stock merged into a gbbq that holds another stock's too.
    const std::string gbbq = folder + "gbbq";
    const std::vector<int> days = fixture::TradingDays(host->Options());
    std::vector<CAPITALEVENT> other, mine;
    size_t pick = 0;
    // Looks for two stocks that have capital events. The first found is written to the file as the
    // other stock; the second is the one asked for, and the search ends there.
    for (size_t i = 0; i < sz.size() && (other.empty() || mine.empty()); ++i) {
        std::vector<CAPITALEVENT> e = fixture::StockEvents(sz[i], days, host->Options());
        if (e.empty()) continue;
        if (other.empty())
            other = e;
        else {
            mine = e;
            pick = i;
        }
    }
    // mine is filled only after other, so this covers both.
    ASSERT_FALSE(mine.empty());
    ASSERT_TRUE(WriteGbbqFile(gbbq.c_str(), other));
    const Bytes otherBytes = ReadFile(gbbq);
    QuoteKey key = {0, ""};
    std::memcpy(key.code, sz[pick].code, 7);
    r = Exchange(
        118, [&](const RequestTag& tag) { return codec.RequestCapitalChanges(tag, 1, &key); },
        [&] {
            int stocks = 0;
            const int ok = codec.MergeCapitalChanges(Answer(), &stocks);
            return "ok " + std::to_string(ok) + ", stocks " + std::to_string(stocks);
        });
    EXPECT_EQ(r, "ok 1, stocks 1");
    std::vector<CAPITALEVENT> merged;
    ASSERT_EQ(ReadGbbqFile(gbbq.c_str(), &merged), GbbqRead::Ok);
    EXPECT_EQ(merged.size(), other.size() + mine.size());
    const Bytes mergedBytes = ReadFile(gbbq);
    // From the fifth byte on, the merged file has to begin with the other stock's events exactly
    // as they were, so the new ones were added without rewriting them. The first four bytes are
    // left out of the comparison.
    EXPECT_TRUE(std::equal(otherBytes.begin() + 4, otherBytes.end(), mergedBytes.begin() + 4));
    table.back() += ", gbbq " + std::to_string(merged.size()) + " events";

    ServerAlertFormula formulas[kMaxServerAlertFormulas];
    r = Exchange(
        112, [&](const RequestTag& tag) { return codec.RequestServerAlertFormulas(tag); },
        [&] {
            return "formulas " +
                   std::to_string(codec.ParseServerAlertFormulas(Answer(), formulas, kMaxServerAlertFormulas));
        });
    EXPECT_EQ(r, "formulas 3");
    ServerAlertRecord alerts[50];
    // The request names 10 as the last id known, so the first alert returned has to be number 11.
    r = Exchange(
        44, [&](const RequestTag& tag) { return codec.RequestNewServerAlerts(tag, 10); },
        [&] { return "alerts " + std::to_string(codec.ParseServerAlerts(Answer(), alerts, 50)); });
    EXPECT_EQ(r, "alerts 5");
    const int32_t firstId = alerts[0].sequenceId;
    EXPECT_EQ(firstId, 11);
    // The array has room for 50, but the parser is told 3 and has to stop there.
    r = Exchange(
        160, [&](const RequestTag& tag) { return codec.RequestServerAlerts(tag, 20240601, 20240607, 0); },
        [&] { return "alerts " + std::to_string(codec.ParseServerAlerts(Answer(), alerts, 3)); });
    EXPECT_EQ(r, "alerts 3");

    std::printf("request | id | answer type | parsed result and files\n");
    for (const std::string& row : table) std::printf("%s\n", row.c_str());
}

// Lets good answers write the files first, then asks again with the host's switches on. Each
// parser has to refuse the answer or cut it to size, and the files are compared byte for byte with
// their earlier contents.
TEST_F(CodecLoopback, HostileAnswersGiveCleanErrorsAndLeaveTheFiles)
{
    // Files as an earlier login left them.
    LiveState().todayDate = 20240607;
    Exchange(
        147, [&](const RequestTag& tag) { return codec.RequestRxxmList(tag); },
        [&] { return std::to_string(codec.SaveRxxmList(Answer())); });
    Exchange(
        144, [&](const RequestTag& tag) { return codec.RequestNotice(tag, "demo"); },
        [&] { return std::to_string(codec.ParseNotice(Answer())); });
    const std::string gbbq = folder + "gbbq";
    const std::vector<STOCKRECORD>& sz = host->Market().market[0].stocks;
    const std::vector<int> days = fixture::TradingDays(host->Options());
    std::vector<CAPITALEVENT> events;
    // Whole stocks are added until at least ten events are gathered. The first event's stock is
    // the one asked for below, so the merge concerns a stock the file already holds.
    for (size_t i = 0; i < sz.size() && events.size() < 10; ++i) {
        const std::vector<CAPITALEVENT> e = fixture::StockEvents(sz[i], days, host->Options());
        events.insert(events.end(), e.begin(), e.end());
    }
    ASSERT_TRUE(WriteGbbqFile(gbbq.c_str(), events));
    const std::vector<std::string> files = {"RXXM.CFG", "urgent.dat", "gbbq"};
    std::vector<Bytes> before;
    for (const std::string& f : files) before.push_back(ReadFile(folder + f));
    // Files that were never written would read as empty both times and pass the comparison, so the
    // first two must hold something.
    ASSERT_FALSE(before[0].empty());
    ASSERT_FALSE(before[1].empty());

    // From here on the counts in the answers no longer agree with the bodies that follow them.
    Switch([](quotehost::Switches& s) { s.hostileCounts = true; });
    CodeTableEntry entries[200];
    int n = 0;
    Exchange(
        109, [&](const RequestTag& tag) { return codec.RequestCodeTable(tag, 0, 0); },
        [&] {
            n = codec.GetCodeTableChunk(Answer(), entries, 200);
            return std::to_string(n);
        });
    // The parsers report a refusal in two ways: -1 from those that return a number of entries,
    // here and for the base data, and 0 from those that save a file.
    EXPECT_EQ(n, -1);
    Exchange(
        147, [&](const RequestTag& tag) { return codec.RequestRxxmList(tag); },
        [&] {
            n = codec.SaveRxxmList(Answer());
            return std::to_string(n);
        });
    EXPECT_EQ(n, 0);
    Exchange(
        144, [&](const RequestTag& tag) { return codec.RequestNotice(tag, "demo"); },
        [&] {
            n = codec.ParseNotice(Answer());
            return std::to_string(n);
        });
    EXPECT_EQ(n, 0);
    QuoteKey key = {0, ""};
    // Six bytes are enough, as the key starts zeroed and so already has its end.
    std::memcpy(key.code, events[0].code, 6);
    STOCKRECORD records[1] = {};
    Exchange(
        117, [&](const RequestTag& tag) { return codec.RequestBaseData(tag, 1, &key); },
        [&] {
            // There is room for one stock of market 0 and none of market 1, which is why the
            // second array may be null.
            n = codec.ParseBaseData(Answer(), 1, 0, records, nullptr);
            return std::to_string(n);
        });
    EXPECT_EQ(n, -1);
    Exchange(
        118, [&](const RequestTag& tag) { return codec.RequestCapitalChanges(tag, 1, &key); },
        [&] {
            n = codec.MergeCapitalChanges(Answer(), nullptr);
            return std::to_string(n);
        });
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(codec.LastError().empty());
    ServerAlertFormula formulas[kMaxServerAlertFormulas];
    Exchange(
        112, [&](const RequestTag& tag) { return codec.RequestServerAlertFormulas(tag); },
        [&] {
            n = codec.ParseServerAlertFormulas(Answer(), formulas, kMaxServerAlertFormulas);
            return std::to_string(n);
        });
    EXPECT_EQ(n, 3);  // clamped to what the body holds
    ServerAlertRecord alerts[50];
    Exchange(
        44, [&](const RequestTag& tag) { return codec.RequestNewServerAlerts(tag, 0); },
        [&] {
            n = codec.ParseServerAlerts(Answer(), alerts, 50);
            return std::to_string(n);
        });
    // Like the formulas above, the alerts are cut and not refused: the five that the body holds
    // are taken.
    EXPECT_EQ(n, 5);
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadFile(folder + files[i]), before[i]) << files[i];

    // Pieces longer than the file information announced.
    Switch([](quotehost::Switches& s) {
        // Switch keeps what is not changed, so the false counts are turned off here; otherwise a
        // failure could not be laid to the long pieces.
        s.hostileCounts = false;
        s.longPieces = true;
    });
    int32_t announced = 0;
    Exchange(
        119, [&](const RequestTag& tag) { return codec.RequestFileInfo(tag, "block.dat"); },
        [&] {
            int flag;
            char digest[33];
            announced = codec.ParseFileInfo(Answer(), &flag, digest);
            return std::to_string(announced);
        });
    // The host announces 2500 bytes for the 5000-byte file. Download then has 2501 bytes of room,
    // and a piece longer than what is left of it gives -1.
    EXPECT_EQ(announced, 2500);
    Bytes downloaded;
    EXPECT_EQ(Download("block.dat", announced, &downloaded), -1);

    // A page to "open": handed to the shell as text, nothing started.
    Switch([](quotehost::Switches& s) {
        s.longPieces = false;
        s.hostPage = "C:\\windows\\system32\\calc.exe";
    });
    // All five outputs are left out with null pointers, since only the call to the shell matters
    // here.
    Exchange(
        145, [&](const RequestTag& tag) { return codec.RequestServerInfo(tag, 0); },
        [&] { return std::to_string(codec.ParseServerInfo(Answer(), nullptr, nullptr, nullptr, nullptr, nullptr)); });
    ASSERT_EQ(shell.pages.size(), 1u);
    EXPECT_EQ(shell.pages[0], "C:\\windows\\system32\\calc.exe");
}

// The market requests against the stand-in host, with the synthetic market loaded as the client's
// stock table (the parsers store quotes there and key the cache files by its stock indices).
class MarketLoopback : public CodecLoopback {
protected:
    // The base set-up comes first because the folder and the host's options are needed for writing
    // the fixture files.
    void SetUp() override
    {
        CodecLoopback::SetUp();
        // The state guard of the base class restores the user folder changed below, but not the
        // data folder or the stock table pointer, so these two are saved here and put back in
        // TearDown.
        std::memcpy(savedData, LiveState().dataFolder, sizeof savedData);
        savedStockData = g_StockData;
        ASSERT_TRUE(fixture::WriteMarketFixture(folder, host->Options()));
        const std::string user = fixture::UserFolderOf(folder);
        std::snprintf(LiveState().userFolder, sizeof LiveState().userFolder, "%s", user.c_str());
        std::snprintf(LiveState().dataFolder, sizeof LiveState().dataFolder, "%s",
                      fixture::DataFolderOf(folder).c_str());
        // CreateDirectoryA makes one level at a time, so each parent stands before its subfolder.
        // The empty name is the data folder itself.
        for (const char* sub : {"", "SZ", "SZ\\lday", "SH", "SH\\lday"})
            CreateDirectoryA((std::string(LiveState().dataFolder) + sub).c_str(), nullptr);
        stocks = std::make_unique<CStockDataMgr>();
        // The load takes no path, so the folders are pointed at the fixture before it.
        ASSERT_EQ(stocks->LoadStockTables(true), 1);
        g_StockData = stocks.get();
        LiveState().todayDate = host->Options().dataDate;
    }

    void TearDown() override
    {
        // The global pointer is put back before the table is destroyed, so that it never points at
        // a freed one. The base tear-down runs last because it ends the host and the connection.
        g_StockData = savedStockData;
        std::memcpy(LiveState().dataFolder, savedData, sizeof savedData);
        stocks.reset();
        CodecLoopback::TearDown();
    }

    STOCKRECORD* Stock(int market, const char* code)
    {
        // A stock that is not found is recorded as a failure, but the null is still returned, so
        // callers have to check it before use.
        STOCKRECORD* stock = stocks->GetStockByCode(code, market);
        EXPECT_NE(stock, nullptr) << code;
        return stock;
    }

    // The synthetic market draws its share codes: the first stock of a code family stands in for
    // the well-known first codes (600000, 000001).
    STOCKRECORD* FirstOf(int market, const char* prefix)
    {
        for (int i = 0; i < stocks->GetMarketStockCount(market); ++i) {
            // Indices run through both markets, with all of market 0 first: if that market had 500
            // stocks, entry 2 of market 1 would have index 502.
            STOCKRECORD* s = stocks->GetStockByIndex(market == 0 ? i : stocks->GetMarketStockCount(0) + i);
            // Three characters are compared whatever the length of the prefix, so callers pass
            // exactly three.
            if (s && std::strncmp(s->code, prefix, 3) == 0) return s;
        }
        ADD_FAILURE() << "no stock of " << prefix;
        return nullptr;
    }

    void Clock(int minute, bool holiday = false)
    {
        // The minute counts from midnight, so 630 is 10:30 and 900 is 15:00. The holiday switch is
        // set on each call too, which makes a call without it a trading day.
        Switch([&](quotehost::Switches& s) {
            s.marketMinute = minute;
            s.holiday = holiday;
        });
    }

    // The stock table's quote of a stock.
    QUOTERECORD TableQuote(STOCKRECORD* stock)
    {
        QUOTERECORD q;
        stocks->GetStockQuote(stock, &q);
        return q;
    }

    // The host's quote of a stock at its clock.
    QUOTERECORD HostQuote(const STOCKRECORD* stock)
    {
        // The expected quote is worked out by the host's own functions at its present clock. A
        // value to be compared with an earlier answer has to be taken before the clock is moved.
        quotehost::StockDay day;
        EXPECT_TRUE(quotehost::BuildStockDay(*host, stock->market, stock->code, &day));
        return quotehost::QuoteAfter(day, quotehost::ElapsedMinutes(host->GetSwitches()));
    }

    // Cuts the text two digits behind the point and does not round: 12.345678 gives 12.34.
    static std::string Num(double v) { return std::to_string(v).substr(0, std::to_string(v).find('.') + 3); }

    char savedData[260];
    CStockDataMgr* savedStockData = nullptr;
    std::unique_ptr<CStockDataMgr> stocks;
};

QuoteKey KeyOf(const STOCKRECORD* s)
{
    QuoteKey key = {s->market, ""};
    // Seven bytes take the six characters of the code and its ending zero.
    std::memcpy(key.code, s->code, 7);
    return key;
}

// The clock decides many of the numbers below. At 10:30 the market has traded 60 minutes since
// 9:30, so today's trend has 60 points, while a past day has its full 240.
TEST_F(MarketLoopback, EveryMarketRequestAnswerAndParsedResult)
{
    Clock(630);  // a trading day at 10:30
    STOCKRECORD* sh = FirstOf(1, "600");
    STOCKRECORD* sz = FirstOf(0, "000");
    STOCKRECORD* index = Stock(1, "999999");
    ASSERT_TRUE(sh && sz && index);
    std::string r;

    // Quotes, report pages and rankings.
    QUOTERECORD quote;
    r = Exchange(
        130, [&](const RequestTag& tag) { return codec.RequestQuote(tag, sh); },
        [&] {
            const int ok = codec.ParseQuote(Answer(), sh, &quote, nullptr);
            return "ok " + std::to_string(ok) + ", last " + Num(quote.last) + ", volume " +
                   std::to_string(quote.volume);
        });
    const QUOTERECORD expected = HostQuote(sh);
    // The unary plus makes a plain value of the field, so that EXPECT_EQ does not bind a reference
    // to a member inside the record.
    EXPECT_EQ(+quote.last, +expected.last);
    EXPECT_EQ(+quote.volume, +expected.volume);
    // The quote has to reach the stock table as well as the record handed to the parser.
    EXPECT_EQ(+TableQuote(sh).last, +expected.last);

    QuoteKey keys[3] = {KeyOf(sh), KeyOf(sz), KeyOf(index)};
    QuoteListEntry list[10];
    r = Exchange(
        42, [&](const RequestTag& tag) { return codec.RequestQuoteList(tag, keys, 3); },
        [&] { return "entries " + std::to_string(codec.ParseQuoteList(Answer(), list, 10)); });
    EXPECT_EQ(r, "entries 3");
    // Entries come back in the order of the keys, so number 1 is the Shenzhen stock.
    EXPECT_EQ(+list[1].quote.last, +HostQuote(sz).last);

    FullQuoteEntry full[3];
    r = Exchange(
        131, [&](const RequestTag& tag) { return codec.RequestStampedQuotes(tag, keys, 2); },
        [&] { return "entries " + std::to_string(codec.ParseStampedQuotes(Answer(), full, 3)) + " (XOR 0x39)"; });
    EXPECT_EQ(r, "entries 2 (XOR 0x39)");
    EXPECT_EQ(+full[1].quote.last, +HostQuote(sz).last);

    std::vector<PageQuoteEntry> page(80);
    // The quote store keeps the page's rows in the host's order with the answer they came from; its reader
    // takes them from there instead of decoding the page again.
    auto keptRows = [&](int n) -> std::string {
        // The rows are looked up by the answer they came with, so this works only while that
        // answer is being handled.
        const QuotePageRows* kept = codec.StoredPage(Answer());
        if (!kept) return "none kept";
        std::string rows = std::to_string(kept->count) + " kept";
        // Compares as many rows as both sides have. A difference lengthens the text, so the
        // comparison with the expected string fails and names the row.
        for (int i = 0; i < std::min(n, kept->count); ++i)
            if (kept->keys[i].market != page[i].key.market || std::strncmp(kept->keys[i].code, page[i].key.code, 6))
                rows += ", row " + std::to_string(i) + " differs";
        return rows;
    };
    r = Exchange(
        138, [&](const RequestTag& tag) { return codec.RequestSortedPage(tag, 0, 0, 0, 20, 0); },
        [&] {
            const int n = codec.ParsePageQuotes(Answer(), page.data(), 80);
            return "rows " + std::to_string(n) + ", " + keptRows(n);
        });
    EXPECT_EQ(r, "rows 20, 20 kept");
    r = Exchange(
        139, [&](const RequestTag& tag) { return codec.RequestPageQuotes(tag, keys, 3); },
        [&] {
            const int n = codec.ParsePageQuotes(Answer(), page.data(), 80);
            return "rows " + std::to_string(n) + ", " + keptRows(n);
        });
    EXPECT_EQ(r, "rows 3, 3 kept");
    // The page answers also fill the stock's own report fields, which the statistics below
    // overwrite with known values.
    EXPECT_NE(+sh->reportFields[0], 0.0f);

    DayQuoteEntry days[3];
    r = Exchange(
        132, [&](const RequestTag& tag) { return codec.RequestDayQuotes(tag, keys, 3); },
        [&] { return "entries " + std::to_string(codec.ParseDayQuotes(Answer(), days, 3)) + ", " + keptRows(0); });
    // Day quotes are not a page, so the store has no rows to offer for this answer.
    EXPECT_EQ(r, "entries 3, none kept");
    EXPECT_EQ(+days[0].day.high, +expected.high);

    r = Exchange(
        133, [&](const RequestTag& tag) { return codec.RequestStockStats(tag, sh); },
        [&] {
            const int ok = codec.ParseStockStats(Answer(), sh);
            return "ok " + std::to_string(ok) + ", stats[0] " + Num(sh->stats[0]);
        });
    // The host answers the CDP block of the previous day (the newest bar of the fixture's day file,
    // prices in hundredths): CDP, NH, NL, AH, AL; the side; the balance, stop and target prices.
    {
        const std::vector<int> days = fixture::TradingDays(host->Options());
        const std::vector<BARRECORD> shBars =
            fixture::StockDayBars(*sh, days, fixture::StockEvents(*sh, days, host->Options()), host->Options());
        ASSERT_FALSE(shBars.empty());
        uint32_t p[4];
        // The day file keeps its prices as whole numbers in the place of the record's price
        // fields, so the four are copied out raw: open, high, low and close.
        std::memcpy(p, &shBars.back().open, sizeof p);
        const double h = p[1] / 100.0, l = p[2] / 100.0, c = p[3] / 100.0;
        // With a high of 11, a low of 9 and a close of 10.4, CDP is (11 + 9 + 20.8) / 4 = 10.2.
        // The others follow as NH 11.4, NL 9.4, AH 12.2 and AL 8.2.
        const double cdp = (h + l + 2 * c) / 4;
        const double cdpBlock[5] = {cdp, 2 * cdp - l, 2 * cdp - h, cdp + (h - l), cdp - (h - l)};
        // A value rounded to hundredths is off by at most 0.005; the tolerance is a little wider
        // for the floating-point remainder.
        for (int k = 0; k < 5; ++k) EXPECT_NEAR(sh->stats[k], cdpBlock[k], 0.0051) << k;
        // A close at or above CDP puts the day on the long side, with NL as the stop and AH as the
        // target; below it they are NH and AL. A close of 10.4 over a CDP of 10.2 gives a stop of
        // 9.4 and a target of 12.2.
        const bool longSide = c >= cdp;
        EXPECT_EQ(+sh->reportByte, longSide ? 1 : 0);
        EXPECT_NEAR(sh->reportFields[0], cdp, 0.0051);
        EXPECT_NEAR(sh->reportFields[1], longSide ? cdpBlock[2] : cdpBlock[1], 0.0051);  // the stop
        EXPECT_NEAR(sh->reportFields[2], longSide ? cdpBlock[3] : cdpBlock[4], 0.0051);  // the target
        // The block belongs to the previous day, so the close it is built from must also be the
        // stock's previous close.
        EXPECT_NEAR(c, sh->prevClose, 0.0051);
    }

    RankingBoard boards[9];
    r = Exchange(
        134, [&](const RequestTag& tag) { return codec.RequestRanking(tag, 1, 5); },
        [&] {
            codec.ParseRanking(Answer(), boards);
            return "boards 9, first board " + std::to_string(boards[0].count) + " entries";
        });
    EXPECT_EQ(+boards[0].count, 5);

    PopularityAnswer popularity;
    // The parser hands over a text that belongs to the caller, who frees it with delete[] once it
    // has been compared.
    char* popularityText = nullptr;
    r = Exchange(
        135, [&](const RequestTag& tag) { return codec.RequestPopularity(tag); },
        [&] {
            const int ok = codec.ParsePopularity(Answer(), &popularity, &popularityText);
            return "ok " + std::to_string(ok) + ", lists " + std::to_string(popularity.count[0]) + "/" +
                   std::to_string(popularity.count[3]);
        });
    EXPECT_EQ(r, "ok 1, lists 10/10");
    ASSERT_NE(popularityText, nullptr);
    EXPECT_STREQ(popularityText, "今日人气集中在大盘蓝筹。");
    delete[] popularityText;

    BigOrderRecord big[50];
    int32_t nextBig = 0;
    r = Exchange(
        136, [&](const RequestTag& tag) { return codec.RequestBigOrders(tag, -1); },
        [&] { return "records " + std::to_string(codec.ParseBigOrders(Answer(), big, 50, &nextBig)); });
    // The day's trades at the threshold by 10:30 are more than the 50 this room takes: the first 50 of them.
    EXPECT_EQ(r, "records 50");
    EXPECT_GT(nextBig, 50);

    // The deep-data rankings are built only with the per-market rights.
    EXPECT_EQ(codec.RequestOrderRank(kNoTag, 0, 0), 0);
    {
        // The guard would restore the rights only at the end of the test. Putting them back after
        // this block lets the remaining requests run without them.
        const bool saved[2] = {LiveState().marketRightFlags[0], LiveState().marketRightFlags[1]};
        const bool grant = LiveState().extQuoteGrant;
        LiveState().marketRightFlags[0] = LiveState().marketRightFlags[1] = true;
        LiveState().extQuoteGrant = true;
        // If the flags do not open the rights, the else branch fails the test, so these requests
        // cannot drop out unnoticed.
        if (HasAnyMarketFlag()) {
            uint8_t bytes[624];
            int32_t value;
            r = Exchange(
                137, [&](const RequestTag& tag) { return codec.RequestOrderRank(tag, 1, 2); },
                [&] { return "ok " + std::to_string(codec.ParseOrderRank(Answer(), bytes)); });
            EXPECT_EQ(r, "ok 1");
            r = Exchange(
                137, [&](const RequestTag& tag) { return codec.RequestCancelRank(tag, 1, 2); },
                [&] { return "ok " + std::to_string(codec.ParseCancelRank(Answer(), bytes)); });
            EXPECT_EQ(r, "ok 1");
            r = Exchange(
                137, [&](const RequestTag& tag) { return codec.RequestTotalCancelRank(tag, 1, 2); },
                [&] { return "ok " + std::to_string(codec.ParseTotalCancelRank(Answer(), bytes)); });
            EXPECT_EQ(r, "ok 1");
            r = Exchange(
                137, [&](const RequestTag& tag) { return codec.RequestIndustryTurnover(tag, 1); },
                [&] {
                    // One array takes both parts of the turnover answer, the second from byte 120
                    // on.
                    return "ok " + std::to_string(codec.ParseIndustryTurnover(Answer(), &value, bytes, bytes + 120));
                });
            EXPECT_EQ(r, "ok 1");
            r = Exchange(
                137, [&](const RequestTag& tag) { return codec.RequestTickDetailCheck(tag, sh, 0); },
                [&] {
                    const int same = codec.ParseTickDetailCheck(Answer(), sh, &value);
                    return "same stock " + std::to_string(same) + ", trades " + std::to_string(value);
                });
            quotehost::StockDay shDay;
            ASSERT_TRUE(quotehost::BuildStockDay(*host, sh->market, sh->code, &shDay));
            // The expected number of trades is taken from the host's own day up to its present
            // clock, the same moment the answer was made for.
            const size_t dayTrades =
                quotehost::TradesAfter(shDay, quotehost::ElapsedMinutes(host->GetSwitches())).size();
            // With more than 180 trades in the day, the 50 asked for below are only a part of
            // them, so the total and the page size cannot be confused.
            EXPECT_GT(dayTrades, 180u);
            EXPECT_EQ(r, "same stock 1, trades " + std::to_string(dayTrades));
            TradeRecord trades[50];
            r = Exchange(
                137, [&](const RequestTag& tag) { return codec.RequestTickDetail(tag, sh, 0, 50, true); },
                [&] {
                    return "trades " + std::to_string(codec.ParseTickDetail(Answer(), sh, trades, 50, &value)) +
                           " (XOR 0x49)";
                });
            EXPECT_EQ(r, "trades 50 (XOR 0x49)");
        } else {
            ADD_FAILURE() << "the per-market rights did not open the deep data";
        }
        LiveState().marketRightFlags[0] = saved[0];
        LiveState().marketRightFlags[1] = saved[1];
        LiveState().extQuoteGrant = grant;
    }

    // Minute trends, ticks, order books and bars.
    std::vector<MinutePoint> minutes(240);
    // Goes in as the minutes traded so far and is expected back as -1 when the trend has to come
    // from the host. A trend served from the cache leaves the number of minutes here instead, as
    // the later 240-minute check shows.
    int elapsed = 60;
    SessionTable sessions = DefaultSessionTable();
    r = Exchange(
        140,
        [&](const RequestTag& tag) {
            return codec.RequestMinuteTrend(tag, sh, &elapsed, minutes.data(), &sessions, false);
        },
        [&] { return "minutes " + std::to_string(codec.ParseMinuteTrend(Answer(), sh, minutes.data(), 240, &quote)); });
    EXPECT_EQ(r, "minutes 60");
    EXPECT_EQ(elapsed, -1);
    EXPECT_EQ(+minutes[59].price, +expected.last);
    // A point carries the minute at which it starts, so the sixtieth after 9:30 is 570 + 59 = 629
    // and not 630.
    EXPECT_EQ(+minutes[59].minute, 629);
    const std::string zst = GetZstCachePath(*sh);
    // Taken before the request because parsing a past day appends one record to this file, and the
    // growth is what gets checked.
    const size_t zstBefore = ReadFile(zst).size();
    r = Exchange(
        141, [&](const RequestTag& tag) { return codec.RequestHistoryTrend(tag, sh, 20230605); },
        [&] {
            int32_t prev = 0;
            const int n = codec.ParseHistoryTrend(Answer(), sh, minutes.data(), 240, &prev, 20230605);
            return "minutes " + std::to_string(n) + ", previous close " + std::to_string(prev);
        });
    // The previous close is printed but not predicted, so only the first 11 characters, up to the
    // number of minutes, are compared.
    EXPECT_EQ(r.substr(0, 11), "minutes 240");
    EXPECT_EQ(ReadFile(zst).size(), zstBefore + kZstRecordSize);
    // The same day again is not appended.
    Exchange(
        141, [&](const RequestTag& tag) { return codec.RequestHistoryTrend(tag, sh, 20230605); },
        [&] {
            int32_t prev = 0;
            return std::to_string(codec.ParseHistoryTrend(Answer(), sh, minutes.data(), 240, &prev, 20230605));
        });
    EXPECT_EQ(ReadFile(zst).size(), zstBefore + kZstRecordSize);
    table.back() += ", the day is in zst_cache once";

    r = Exchange(
        142, [&](const RequestTag& tag) { return codec.RequestTrendPairs(tag, sh); },
        [&] { return "minutes " + std::to_string(codec.ParseTrendPairs(Answer(), minutes.data(), 240)); });
    EXPECT_EQ(r, "minutes 60");
    float series[240];
    r = Exchange(
        142, [&](const RequestTag& tag) { return codec.RequestTrendSeries(tag, index); },
        [&] { return "values " + std::to_string(codec.ParseTrendSeries(Answer(), index, series, 240)); });
    EXPECT_EQ(r, "values 60");
    PriceRow rows[300];
    r = Exchange(
        143, [&](const RequestTag& tag) { return codec.RequestPriceTable(tag, sh); },
        [&] { return "rows " + std::to_string(codec.ParsePriceTable(Answer(), sh, rows, 300)); });
    EXPECT_NE(r, "rows 0");
    r = Exchange(
        143, [&](const RequestTag& tag) { return codec.RequestHistoryPriceTable(tag, sh, 20240606); },
        [&] {
            int32_t v;
            return "rows " + std::to_string(codec.ParseHistoryPriceTable(Answer(), sh, rows, 300, &v));
        });
    EXPECT_NE(r, "rows 0");

    std::vector<TickRecord> ticks(200);
    r = Exchange(
        150, [&](const RequestTag& tag) { return codec.RequestTicks(tag, sh, 0, 50, true); },
        [&] { return "ticks " + std::to_string(codec.ParseTicks(Answer(), sh, ticks.data(), 200, true)); });
    EXPECT_EQ(r, "ticks 50");
    // The newest tick stands last and carries the quote's last price. Ticks hold whole
    // thousandths, so 12.34 becomes 12340; rounding is needed because the float product may fall
    // just short of it.
    EXPECT_EQ(+ticks[49].price, static_cast<int32_t>(std::lround(+expected.last * 1000)));
    r = Exchange(
        150, [&](const RequestTag& tag) { return codec.RequestHistoryTicks(tag, sh, 20240606, 0, 100); },
        [&] {
            int32_t prev;
            return "ticks " + std::to_string(codec.ParseHistoryTicks(Answer(), sh, ticks.data(), 200, &prev));
        });
    EXPECT_EQ(r, "ticks 100");
    OrderBookSnapshot books[30];
    r = Exchange(
        151, [&](const RequestTag& tag) { return codec.RequestOrderBookLog(tag, sh, 0, 30); },
        [&] { return "snapshots " + std::to_string(codec.ParseOrderBookLog(Answer(), sh, books, 30, true)); });
    // This works out at one snapshot for each five minutes traded: 60 / 5 = 12 by 10:30.
    EXPECT_EQ(r, "snapshots 12");
    r = Exchange(
        151, [&](const RequestTag& tag) { return codec.RequestHistoryOrderBookLog(tag, sh, 20240606, 0, 30); },
        [&] {
            int v = -1;
            const int n = codec.ParseHistoryOrderBookLog(Answer(), sh, books, 30, &v);
            return "snapshots " + std::to_string(n) + ", of " + std::to_string(v);
        });
    // A whole past day has 240 / 5 = 48 snapshots. The page takes the 30 asked for, and the total
    // is reported apart from it.
    EXPECT_EQ(r, "snapshots 30, of 48");

    std::vector<BARRECORD> bars(100);
    r = Exchange(
        152, [&](const RequestTag& tag) { return codec.RequestBars(tag, sz, 0, 100, PERIOD_DAY, 1, nullptr, nullptr); },
        [&] { return "bars " + std::to_string(codec.ParseBars(Answer(), sz, bars.data(), 100, PERIOD_DAY, 0)); });
    EXPECT_EQ(r, "bars 100");
    // The page went to the day-bar cache: the same bars come from there now, without a request.
    int served = 0;
    std::vector<BARRECORD> cachedBars(100);
    // The builder returns 1 both for a request sent and for bars found in the cache, so the host's
    // own count is what shows that nothing went out.
    const int requests = host->RequestCount();
    EXPECT_EQ(codec.RequestBars(kNoTag, sz, 0, 100, PERIOD_DAY, 1, cachedBars.data(), &served), 1);
    EXPECT_GT(served, 0);
    EXPECT_EQ(host->RequestCount(), requests);
    // Offline, bars never produce a request.
    LiveState().offlineMode = true;
    EXPECT_EQ(codec.RequestBars(kNoTag, sz, 0, 100, PERIOD_DAY, 1, cachedBars.data(), &served), 1);
    // Reset at once, because offlineMode is not among the values the state guard restores.
    LiveState().offlineMode = false;
    EXPECT_EQ(host->RequestCount(), requests);
    r = Exchange(
        153, [&](const RequestTag& tag) { return codec.RequestBarHistory(tag, sz, 20240601, 20240607, PERIOD_DAY); },
        [&] { return "ok " + std::to_string(codec.SaveBarHistory(Answer(), sz)); });
    EXPECT_EQ(r, "ok 1");
    table.back() += ", day file " + std::to_string(GetBarFileCount(GetDayBarPath(sz))) + " bars";

    // Information texts and bulletins.
    uint8_t text[12000];
    r = Exchange(
        160, [&](const RequestTag& tag) { return codec.RequestBulletinList(tag, 0, 0); },
        [&] { return "titles " + std::to_string(codec.GetAnswerCount(Answer())); });
    EXPECT_EQ(r, "titles 5");
    r = Exchange(
        160, [&](const RequestTag& tag) { return codec.RequestBulletinList(tag, 1, 36); },
        [&] { return "titles " + std::to_string(codec.GetAnswerCount(Answer())); });
    EXPECT_EQ(r, "titles 37");
    r = Exchange(
        160, [&](const RequestTag& tag) { return codec.RequestBulletinPage(tag, 1, 0); },
        [&] {
            int flag;
            char digest[33];
            return "length " + std::to_string(codec.ParseFileInfo(Answer(), &flag, digest));
        });
    EXPECT_NE(r, "length 0");
    r = Exchange(
        160, [&](const RequestTag& tag) { return codec.RequestBulletinText(tag, 1, 0, 0); },
        [&] { return "piece " + std::to_string(codec.GetAnswerText2(Answer(), text, sizeof text)); });
    // The length is compared with the text the host's own function builds for the same title, so
    // it need not be written out here.
    EXPECT_EQ(r, "piece " + std::to_string(standin_info::BulletinText(1, 0).size()));
    r = Exchange(
        161, [&](const RequestTag& tag) { return codec.RequestStockInfoIndex(tag, "600000", 1); },
        [&] {
            int flag;
            char digest[33];
            return "length " + std::to_string(codec.ParseFileInfo(Answer(), &flag, digest));
        });
    EXPECT_EQ(r, "length 4096");
    r = Exchange(
        161, [&](const RequestTag& tag) { return codec.RequestStockInfoText(tag, "600000", 0, 0, true); },
        [&] { return "piece " + std::to_string(codec.GetAnswerText2(Answer(), text, sizeof text)); });
    EXPECT_NE(r, "piece -1");
    r = Exchange(
        161, [&](const RequestTag& tag) { return codec.RequestStockInfoText(tag, "600000", 0, 0, false); },
        [&] { return "piece " + std::to_string(codec.GetAnswerText2(Answer(), text, sizeof text)); });
    EXPECT_EQ(r, "piece 2048");
    r = Exchange(
        162, [&](const RequestTag& tag) { return codec.RequestStockInfoTitles(tag, "600000", 1); },
        [&] { return "titles " + std::to_string(codec.ParseStockInfoTitles(Answer())); });
    EXPECT_EQ(r, "titles 5");
    // The titles go into the global table InfoTitleTable, which is why the parser is given no
    // output array.
    EXPECT_STREQ(reinterpret_cast<const char*>(InfoTitleTable[1].bytes), "财务分析");
    r = Exchange(
        162, [&](const RequestTag& tag) { return codec.RequestInfoCategories(tag, "600000", 1, 0); },
        [&] { return "categories " + std::to_string(codec.ParseInfoCategories(Answer())); });
    EXPECT_EQ(r, "categories 5");
    char found[4000];
    r = Exchange(
        163,
        [&](const RequestTag& tag) { return codec.RequestInfoSearch(tag, "600000", 1, 1, "KEY1-600000", 2, 200, 0); },
        [&] { return "length " + std::to_string(codec.ParseInfoText(Answer(), found, sizeof found)); });
    EXPECT_EQ(std::string(found), standin_info::CategoryText("600000", "KEY1-600000"));
    // Two empty texts would also be equal, so this makes sure that something was found.
    EXPECT_FALSE(std::string(found).empty());
    r = Exchange(
        164, [&](const RequestTag& tag) { return codec.RequestInfoHarbourList(tag, "infoharbor.lst", 0); },
        [&] { return "text " + std::to_string(codec.GetAnswerText4(Answer(), text, sizeof text)); });
    EXPECT_NE(r, "text -1");

    std::printf("request | id | answer type | parsed result and files\n");
    for (const std::string& row : table) std::printf("%s\n", row.c_str());
}

// Checks that the answers agree with one another and not just one by one: page with stock table,
// minutes with the day's quote, ticks with minutes, and bars with the fixture's files. The clock
// moves from 10:30 to 15:00 on the way.
TEST_F(MarketLoopback, ScreensGridMinutesBarsAndTicks)
{
    // Page 1 of the Shanghai A-share grid at 10:30, in code order and sorted by change.
    Clock(630);
    std::vector<PageQuoteEntry> page(80);
    int rows = 0;
    // The assignment inside the call keeps the count for the checks and gives the table its text
    // in one step.
    Exchange(
        138, [&](const RequestTag& tag) { return codec.RequestSortedPage(tag, 0, 0, 0, 30, 0); },
        [&] { return std::to_string(rows = codec.ParsePageQuotes(Answer(), page.data(), 80)); });
    ASSERT_EQ(rows, 30);
    // Starts below the first possible index, so that a stock with index 0 can lead the page.
    int lastIndex = -1;
    for (int i = 0; i < rows; ++i) {
        EXPECT_EQ(+page[static_cast<size_t>(i)].key.market, 1);
        EXPECT_EQ(+page[static_cast<size_t>(i)].key.code[0], '6');
        STOCKRECORD* s = stocks->GetStockByCode(page[static_cast<size_t>(i)].key.code, 1);
        ASSERT_NE(s, nullptr);
        // Code order is the order of the class list: ascending stock indices.
        EXPECT_GT(+s->index, lastIndex);
        lastIndex = s->index;
        EXPECT_EQ(+TableQuote(s).last, +HostQuote(s).last);
    }
    Exchange(
        138, [&](const RequestTag& tag) { return codec.RequestSortedPage(tag, 0, 14, 0, 30, 1); },
        [&] { return std::to_string(rows = codec.ParsePageQuotes(Answer(), page.data(), 80)); });
    ASSERT_EQ(rows, 30);
    // Higher than any real change, so the first row passes. The 1e-9 below lets rows with equal
    // changes follow each other in spite of rounding.
    double previous = 1e9;
    for (int i = 0; i < rows; ++i) {
        const QUOTERECORD& q = page[static_cast<size_t>(i)].quote;
        // The change is relative to the previous close: 10.5 after 10 gives 0.05. One operand is
        // made double first, so that the subtraction is not done in single precision.
        const double change = (static_cast<double>(q.last) - q.prevClose) / q.prevClose;
        EXPECT_LE(change, previous + 1e-9);
        previous = change;
    }

    // Quotes move during the session: later in the day the same stock has traded more.
    STOCKRECORD* sh = FirstOf(1, "600");
    // Taken before the clock moves, as HostQuote follows the clock at the time of the call.
    const QUOTERECORD morning = HostQuote(sh);
    Clock(900);
    EXPECT_GT(+HostQuote(sh).volume, +morning.volume);

    // 240 minutes of 600000 at 15:00, written to today's minute cache.
    std::vector<MinutePoint> minutes(240);
    QUOTERECORD quote;
    int n = 0;
    int elapsed = 240;
    SessionTable sessions = DefaultSessionTable();
    Exchange(
        140,
        [&](const RequestTag& tag) {
            return codec.RequestMinuteTrend(tag, sh, &elapsed, minutes.data(), &sessions, false);
        },
        [&] { return std::to_string(n = codec.ParseMinuteTrend(Answer(), sh, minutes.data(), 240, &quote)); });
    ASSERT_EQ(n, 240);
    // Two sessions of 120 minutes, each point stamped with its start: 570 to 689 is 9:30 to 11:29
    // and 780 to 899 is 13:00 to 14:59. The midday break lies between entries 119 and 120 and
    // takes no entries.
    EXPECT_EQ(+minutes[0].minute, 570);
    EXPECT_EQ(+minutes[119].minute, 689);
    EXPECT_EQ(+minutes[120].minute, 780);
    EXPECT_EQ(+minutes[239].minute, 899);
    EXPECT_EQ(+minutes[239].price, +quote.last);
    // The minute volumes have to add up to the day's volume exactly. The sum is kept in 64 bits so
    // that a heavily traded stock cannot overflow it.
    uint64_t volume = 0;
    for (const MinutePoint& m : minutes) volume += static_cast<uint64_t>(m.volume);
    EXPECT_EQ(volume, +quote.volume);
    // The cache now answers the same request without the host.
    std::vector<MinutePoint> cached(240);
    // Set again, because the request that went to the host is expected to have overwritten it with
    // -1.
    elapsed = 240;
    const int before = host->RequestCount();
    EXPECT_EQ(codec.RequestMinuteTrend(kNoTag, sh, &elapsed, cached.data(), &sessions, false), 1);
    EXPECT_EQ(elapsed, 240);
    EXPECT_EQ(host->RequestCount(), before);
    // The cached trend has to match the parsed one byte for byte over all 240 points, not only in
    // its count.
    EXPECT_EQ(std::memcmp(cached.data(), minutes.data(), sizeof(MinutePoint) * 240), 0);

    // A tick page of 180, the newest last, consistent with the minutes.
    std::vector<TickRecord> ticks(180);
    Exchange(
        150, [&](const RequestTag& tag) { return codec.RequestTicks(tag, sh, 0, 180, true); },
        [&] { return std::to_string(n = codec.ParseTicks(Answer(), sh, ticks.data(), 180, true)); });
    ASSERT_EQ(n, 180);
    EXPECT_EQ(+ticks[179].time, 899);
    EXPECT_EQ(+ticks[179].price, static_cast<int32_t>(std::lround(+minutes[239].price * 1000)));
    // The page reaches from minute 840 to 899. These are 60 minutes for 180 ticks, or three a
    // minute, so the page covers just the last hour.
    EXPECT_EQ(+ticks[0].time, 840);
    std::vector<uint8_t> tik(kTickBlockSize);
    // Parsing the page also put it into the day's tick cache, which gives the same 180 ticks back.
    EXPECT_EQ(ReadTickCache(sh, tik.data()), 180);
    EXPECT_EQ(std::memcmp(tik.data(), ticks.data(), kTickBlockSize), 0);

    // 500 day bars of 000001: the bar page ends as the fixture's bar file does, then today, and the bars downloaded
    // for the after-hours merge complete a local file that lacked them.
    STOCKRECORD* sz = FirstOf(0, "000");
    const std::vector<int> days = fixture::TradingDays(host->Options());
    const std::vector<BARRECORD> fileBars =
        fixture::StockDayBars(*sz, days, fixture::StockEvents(*sz, days, host->Options()), host->Options());
    // The page is compared with the newest 499 bars and the file is later cut by 500. With 600 or
    // more, at least 100 bars remain for the merge to build on.
    ASSERT_GE(fileBars.size(), 600u);
    std::vector<BARRECORD> bars(500);
    Exchange(
        152, [&](const RequestTag& tag) { return codec.RequestBars(tag, sz, 0, 500, PERIOD_DAY, 1, nullptr, nullptr); },
        [&] { return std::to_string(n = codec.ParseBars(Answer(), sz, bars.data(), 500, PERIOD_DAY, 0)); });
    ASSERT_EQ(n, 500);
    // The host's day bars run up to the day it trades: the file's newest 499, then the live day's bar.
    EXPECT_EQ(+bars[499].date, host->Options().dataDate);
    EXPECT_GT(+bars[499].date, +fileBars.back().date);
    for (size_t i = 0; i < 499; ++i) {
        // Lines the newest 499 bars of the file up with the first 499 of the page: with 600 bars
        // in the file, i runs over bars 101 to 599.
        const BARRECORD& file = fileBars[fileBars.size() - 499 + i];
        uint32_t close;
        // The file holds the close as a whole number of hundredths in the bytes of the record's
        // close field, 1234 for 12.34, while the parsed bar holds the price itself.
        std::memcpy(&close, &file.close, 4);
        ASSERT_EQ(+bars[i].date, +file.date);
        ASSERT_NEAR(+bars[i].close, close / 100.0, 0.0005);
        ASSERT_EQ(+bars[i].volume, +file.volume);
    }
    const std::string dayFile = GetDayBarPath(sz);
    {
        // Opening the file empties it, and all but the newest 500 bars are written back. The
        // braces close the stream, so the bars are on disk before the merge opens the file.
        std::ofstream f(dayFile, std::ios::binary);
        f.write(reinterpret_cast<const char*>(fileBars.data()),
                static_cast<std::streamsize>(sizeof(BARRECORD) * (fileBars.size() - 500)));
    }
    Exchange(
        153,
        [&](const RequestTag& tag) {
            // The range starts at the first bar cut off and ends at the file's newest, so the
            // download covers exactly the gap. The live day lies outside it and does not get into
            // the file.
            return codec.RequestBarHistory(tag, sz, fileBars[fileBars.size() - 500].date, fileBars.back().date,
                                           PERIOD_DAY);
        },
        [&] { return std::to_string(n = codec.SaveBarHistory(Answer(), sz)); });
    EXPECT_EQ(n, 1);
    const Bytes merged = ReadFile(dayFile);
    // The size is asserted first because the comparison reads that many bytes from both sides.
    ASSERT_EQ(merged.size(), sizeof(BARRECORD) * fileBars.size());
    EXPECT_EQ(std::memcmp(merged.data(), fileBars.data(), merged.size()), 0);
}

// Fills the caches from good answers, then sends the same requests in three modes of bad ones. The
// parsers must stay within the room they are given and say what was wrong, and the cache files
// must end up as they began.
TEST_F(MarketLoopback, HostileAnswersStayInTheirRoomAndLeaveTheCaches)
{
    STOCKRECORD* sh = FirstOf(1, "600");
    ASSERT_NE(sh, nullptr);
    SessionTable sessions = DefaultSessionTable();
    std::vector<MinutePoint> minutes(240);
    QUOTERECORD quote;
    std::vector<TickRecord> ticks(200);
    OrderBookSnapshot books[20];
    // Caches as an earlier full day left them.
    Exchange(
        140,
        [&](const RequestTag& tag) {
            int e = 240;
            return codec.RequestMinuteTrend(tag, sh, &e, nullptr, &sessions, false);
        },
        [&] { return std::to_string(codec.ParseMinuteTrend(Answer(), sh, minutes.data(), 240, &quote)); });
    Exchange(
        150, [&](const RequestTag& tag) { return codec.RequestTicks(tag, sh, 0, 180, true); },
        [&] { return std::to_string(codec.ParseTicks(Answer(), sh, ticks.data(), 180, true)); });
    Exchange(
        151, [&](const RequestTag& tag) { return codec.RequestOrderBookLog(tag, sh, 0, 20); },
        [&] { return std::to_string(codec.ParseOrderBookLog(Answer(), sh, books, 20, true)); });
    // The files that parsing these answers could write to. One that does not exist reads as empty
    // and has to read as empty at the end too.
    const std::vector<std::string> files = {GetDayFilePath(DayFile::Minutes, 1), GetDayFilePath(DayFile::Ticks, 1),
                                            GetDayFilePath(DayFile::OrderBookLog, 1), GetZstCachePath(*sh),
                                            GetDayBarPath(sh)};
    std::vector<Bytes> before;
    for (const std::string& f : files) before.push_back(ReadFile(f));
    ASSERT_FALSE(before[0].empty());

    // A room smaller than any answer, with a guard zone behind it that must stay untouched.
    constexpr int kRoom = 7;
    constexpr uint8_t kGuard = 0xEE;
    // Pairs a request with a parser that is handed plain bytes. The cast to the record type sits
    // inside each case, so parsers of different records go through one loop.
    struct Case {
        const char* name;
        std::function<int(const RequestTag&)> build;
        std::function<int(uint8_t* room)> parse;  // the number taken, at most kRoom
        // The size of one parsed record. Times kRoom it gives the parser's room and the place
        // where the guard begins.
        size_t recordBytes;
    };
    QuoteKey keys[2] = {KeyOf(sh), KeyOf(FirstOf(0, "000"))};
    const std::vector<Case> cases = {
        {"quote list", [&](const RequestTag& tag) { return codec.RequestQuoteList(tag, keys, 2); },
         [&](uint8_t* p) { return codec.ParseQuoteList(Answer(), reinterpret_cast<QuoteListEntry*>(p), kRoom); },
         sizeof(QuoteListEntry)},
        {"page", [&](const RequestTag& tag) { return codec.RequestSortedPage(tag, 0, 0, 0, 40, 0); },
         [&](uint8_t* p) { return codec.ParsePageQuotes(Answer(), reinterpret_cast<PageQuoteEntry*>(p), kRoom); },
         sizeof(PageQuoteEntry)},
        {"day quotes", [&](const RequestTag& tag) { return codec.RequestDayQuotes(tag, keys, 2); },
         [&](uint8_t* p) { return codec.ParseDayQuotes(Answer(), reinterpret_cast<DayQuoteEntry*>(p), kRoom); },
         sizeof(DayQuoteEntry)},
        {"minutes",
         [&](const RequestTag& tag) {
             int e = 240;
             return codec.RequestMinuteTrend(tag, sh, &e, nullptr, &sessions, false);
         },
         [&](uint8_t* p) {
             return codec.ParseMinuteTrend(Answer(), sh, reinterpret_cast<MinutePoint*>(p), kRoom, &quote);
         },
         sizeof(MinutePoint)},
        {"past minutes", [&](const RequestTag& tag) { return codec.RequestHistoryTrend(tag, sh, 20240605); },
         [&](uint8_t* p) {
             int32_t v;
             return codec.ParseHistoryTrend(Answer(), sh, reinterpret_cast<MinutePoint*>(p), kRoom, &v, 20240605);
         },
         sizeof(MinutePoint)},
        {"ticks", [&](const RequestTag& tag) { return codec.RequestTicks(tag, sh, 0, 180, true); },
         [&](uint8_t* p) { return codec.ParseTicks(Answer(), sh, reinterpret_cast<TickRecord*>(p), kRoom, true); },
         sizeof(TickRecord)},
        {"order book", [&](const RequestTag& tag) { return codec.RequestOrderBookLog(tag, sh, 0, 20); },
         [&](uint8_t* p) {
             return codec.ParseOrderBookLog(Answer(), sh, reinterpret_cast<OrderBookSnapshot*>(p), kRoom, true);
         },
         sizeof(OrderBookSnapshot)},
        {"bars",
         [&](const RequestTag& tag) { return codec.RequestBars(tag, sh, 0, 300, PERIOD_DAY, 1, nullptr, nullptr); },
         [&](uint8_t* p) {
             return codec.ParseBars(Answer(), sh, reinterpret_cast<BARRECORD*>(p), kRoom, PERIOD_DAY, -1);
         },
         sizeof(BARRECORD)},
        {"big orders", [&](const RequestTag& tag) { return codec.RequestBigOrders(tag, -1); },
         [&](uint8_t* p) {
             int32_t v;
             return codec.ParseBigOrders(Answer(), reinterpret_cast<BigOrderRecord*>(p), kRoom, &v);
         },
         sizeof(BigOrderRecord)},
        {"price table", [&](const RequestTag& tag) { return codec.RequestPriceTable(tag, sh); },
         [&](uint8_t* p) { return codec.ParsePriceTable(Answer(), sh, reinterpret_cast<PriceRow*>(p), kRoom); },
         sizeof(PriceRow)},
    };
    for (int mode = 0; mode < 3; ++mode) {
        Switch([&](quotehost::Switches& s) {
            // Each pass sets all three switches, so exactly one is on: false counts, then short
            // bodies, then an empty past-day trend. The clock stays at 15:00 so that a full day is
            // served.
            s.hostileCounts = mode == 0;
            s.shortBodies = mode == 1;
            s.emptyHistoryTrend = mode == 2;
            s.marketMinute = 900;
        });
        for (const Case& c : cases) {
            // The third switch concerns only the past-day trend. The other cases would get
            // ordinary answers, with no error to look for.
            if (mode == 2 && std::strcmp(c.name, "past minutes") != 0) continue;
            // Room and guard are filled alike. For a record of 20 bytes the room is 140 bytes long
            // and the 256 guard bytes begin at offset 140.
            std::vector<uint8_t> room(c.recordBytes * kRoom + 256, kGuard);
            // Stays -1 if the parser is never run, which fails the lower bound below.
            int taken = -1;
            Exchange(170, c.build, [&] {
                taken = c.parse(room.data());
                return std::string(c.name) + " hostile " + std::to_string(taken);
            });
            // Refusing the answer with 0 and taking up to seven good records both count as
            // correct; a negative number or a larger one does not.
            EXPECT_GE(taken, 0) << c.name;
            EXPECT_LE(taken, kRoom) << c.name;
            for (size_t i = c.recordBytes * kRoom; i < room.size(); ++i)
                ASSERT_EQ(room[i], kGuard) << c.name << " wrote past its room";
            // An error text is wanted even where some records were taken, so that a cut answer can
            // be told from a good one.
            EXPECT_FALSE(codec.LastError().empty()) << c.name << " mode " << mode;
        }
        // The ranking, the titles, the information text and the bar download.
        RankingBoard boards[9];
        Exchange(
            171, [&](const RequestTag& tag) { return codec.RequestRanking(tag, 0, 20); },
            [&] {
                codec.ParseRanking(Answer(), boards);
                return std::string("ranking");
            });
        // 20 entries were asked for, so none of the boards may claim more, whatever count the
        // answer carries.
        for (const RankingBoard& b : boards) EXPECT_LE(+b.count, 20);
        int titles = -1;
        Exchange(
            172, [&](const RequestTag& tag) { return codec.RequestStockInfoTitles(tag, "600000", 1); },
            [&] { return std::to_string(titles = codec.ParseStockInfoTitles(Answer())); });
        EXPECT_LE(titles, kMaxInfoTitles);
        char text[64];
        int length = -1;
        Exchange(
            173, [&](const RequestTag& tag) { return codec.RequestInfoSearch(tag, "600000", 1, 0, "x", 0, 0, 0); },
            [&] { return std::to_string(length = codec.ParseInfoText(Answer(), text, sizeof text)); });
        // In the third mode this answer is an ordinary one and may hold a text, so the length is
        // checked only in the first two.
        if (mode != 2) {
            EXPECT_EQ(length, 0);
        }
        // The download is left out of the third mode: an ordinary answer would be merged into the
        // stock's day file, which is among those compared at the end.
        if (mode != 2) {
            int saved = -1;
            Exchange(
                174,
                [&](const RequestTag& tag) { return codec.RequestBarHistory(tag, sh, 20240101, 20240607, PERIOD_DAY); },
                [&] { return std::to_string(saved = codec.SaveBarHistory(Answer(), sh)); });
            EXPECT_EQ(saved, 0);
        }
    }
    // One comparison after all three modes is enough, since nothing in between puts the files
    // back: a change made in any mode would still show here.
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadFile(files[i]), before[i]) << files[i];
}

}  // namespace
