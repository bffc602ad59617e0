// The codec against the stand-in quote host over a live loopback connection: every login and
// reference request goes out through the connection, its answer comes back to a window and the
// parser reads it there. Prints the table of request, echoed tags and parsed result, then turns
// on the host's hostile switches and checks that each gives a clean error with the files unchanged.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codec_fakes.h"
#include "core/app_state.h"
#include "core/capital_file.h"
#include "core/host_clock.h"
#include "core/sessions.h"
#include "net/host_connection.h"
#include "net/host_link.h"
#include "net/profile_io.h"
#include "net/proxy_connect.h"
#include "tests/net/loopback_util.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Delivery {
    std::function<void()> parse;   // runs while the answer is handled
    int answers = 0;
    ReplyHeader header = {};
};
Delivery* TheDelivery = nullptr;

LRESULT CALLBACK AnswerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_SERVER_ANSWER:
        TheDelivery->header = HostAnswerBuffer(static_cast<int>(wParam)).header;
        ++TheDelivery->answers;
        if (TheDelivery->parse)
            TheDelivery->parse();
        return 0;
    case UM_CONNECTED:
        if (CompleteHostConnect(static_cast<int>(lParam), static_cast<int>(wParam)))
            HostConnections[lParam]->StartThreads();
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class CodecLoopback : public testing::Test {
protected:
    void SetUp() override
    {
        TheDelivery = &delivery;
        ASSERT_FALSE(folder.empty());

        served = folder + "served\\";
        ASSERT_TRUE(CreateDirectoryA(served.c_str(), nullptr));
        blockFile.resize(5000);
        for (size_t i = 0; i < blockFile.size(); ++i)
            blockFile[i] = static_cast<uint8_t>(i * 7 + 3);
        std::ofstream(served + "block.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(blockFile.data()), static_cast<std::streamsize>(blockFile.size()));

        WNDCLASSA wc = {};
        wc.lpfnWndProc = AnswerWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZexCodecLoopbackWindow";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, wc.lpszClassName, "codec", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 wc.hInstance, nullptr);
        ASSERT_TRUE(window);
        AnswerWindow = window;
        LoginDialogWindow = window;
        std::memset(&CurrentProxySettings, 0, sizeof CurrentProxySettings);

        host = std::make_unique<quotehost::CQuoteHost>();
        quotehost::Switches switches;
        switches.fileFolder = served;
        switches.noticeText = "今日系统维护";
        switches.noticeNumber = 3;
        switches.upgradeVersion = 5.6f;
        switches.capabilities = 0x20;
        host->SetSwitches(switches);
        ASSERT_TRUE(host->Start());
        connection = std::make_unique<CHostConnection>(kQuoteHost);
        HostConnections[0] = connection.get();
        connection->SetHost("127.0.0.1", host->Port());
        ASSERT_EQ(codec.Init(), 1);
        ASSERT_EQ(connection->Connect(), 1);
        ASSERT_TRUE(PumpUntil([&] { return connection->IsConnected() && connection->RunningThreads() == 2; }));
    }

    void TearDown() override
    {
        connection.reset();
        HostConnections[0] = nullptr;
        host.reset();
        AnswerWindow = nullptr;
        LoginDialogWindow = nullptr;
        DestroyWindow(window);
        TheDelivery = nullptr;
    }

    // One request and its answer: the builder sends with a login-dialog request id and the answer
    // type, the parser runs in the window's handling of the answer. Returns the parser's text for
    // the table; fails the test when the tags do not come back.
    std::string Exchange(uint16_t answerType, const std::function<int()>& build,
                         const std::function<std::string()>& parse)
    {
        const uint16_t id = MakeRequestId(&idCounter, WID_LOGIN_DIALOG);
        CurrentRequestTag() = RequestTag{id, answerType, 1};
        std::string result;
        delivery.parse = [&] { result = parse(); };
        const int before = delivery.answers;
        EXPECT_EQ(build(), 1) << codec.LastError();
        EXPECT_TRUE(PumpUntil([&] { return delivery.answers > before; }));
        delivery.parse = nullptr;
        // Copies: the header is packed.
        const uint16_t echoedId = delivery.header.requestId, echoedType = delivery.header.answerType,
                       echoedCode = delivery.header.requestCode;
        EXPECT_EQ(echoedId, id);
        EXPECT_EQ(echoedType, answerType);
        uint16_t sentCode;
        std::memcpy(&sentCode, codec.RequestBuffer(), 2);
        if (sentCode) {   // the password login clears its buffer once the request is away
            EXPECT_EQ(echoedCode, sentCode);
        }
        table.push_back(std::to_string(echoedCode) + " | " + std::to_string(echoedId) + " | " +
                        std::to_string(echoedType) + " | " + result);
        return result;
    }

    void Switch(const std::function<void(quotehost::Switches&)>& change)
    {
        quotehost::Switches switches = host->GetSwitches();
        change(switches);
        host->SetSwitches(switches);
    }

    // Downloads a served file piece by piece into a buffer of the announced length, as the login
    // does; -1 when a piece does not fit what is left, else the bytes received.
    int Download(const char* name, int32_t announced, Bytes* out)
    {
        out->assign(static_cast<size_t>(announced) + 1, 0);
        int received = 0;
        for (;;) {
            int piece = -1;
            Exchange(120, [&] { return codec.RequestFileChunk(name, received); }, [&] {
                piece = codec.GetAnswerText2(out->data() + received, out->size() - static_cast<size_t>(received));
                return "piece " + std::to_string(piece) + (piece < 0 ? " (" + codec.LastError() + ")" : "");
            });
            if (piece < 0)
                return -1;
            received += piece;
            if (piece < 2048)
                break;
        }
        out->resize(static_cast<size_t>(received));
        return received;
    }

    CodecStateGuard state{"codecloop"};
    const std::string& folder = state.folder;
    WinsockScope winsock;
    Delivery delivery;
    std::string served;
    Bytes blockFile;
    HWND window = nullptr;
    std::unique_ptr<quotehost::CQuoteHost> host;
    std::unique_ptr<CHostConnection> connection;
    CHostConnectionLink link;
    FakeCodecShell shell;
    CHostCodec codec{link, shell};
    uint16_t idCounter = 0;
    std::vector<std::string> table;
};

TEST_F(CodecLoopback, EveryRequestAnswerAndParsedResult)
{
    const fixture::MarketData& market = host->Market();
    std::string r;
    r = Exchange(123, [&] { return codec.LoginUser("demo", "pass1234", 0); }, [&] {
        int status = -1;
        char text[49];
        int32_t value = 0;
        codec.ParseLoginAnswer(&status, text, &value);
        return "status " + std::to_string(status) + ", value " + std::to_string(value);
    });
    EXPECT_EQ(r, "status 0, value 1");
    r = Exchange(116, [&] { return codec.LoginGuest("demo", ""); },
                 [&] { return "accepted " + std::to_string(codec.IsLoginAccepted()); });
    EXPECT_EQ(r, "accepted 1");

    int32_t dates[4] = {};
    r = Exchange(145, [&] { return codec.RequestServerInfo(0); }, [&] {
        int status = -1;
        const int ok = codec.ParseServerInfo(&dates[0], &dates[1], &dates[2], &dates[3], &status);
        return "ok " + std::to_string(ok) + ", today " + std::to_string(TodayDate) + ", caps " +
               std::to_string(codec.Capabilities()) + ", host clock " +
               std::to_string(codec.GetServerInfo().hostSecondOfDay);
    });
    EXPECT_EQ(r, "ok 1, today 20240607, caps 32, host clock 54000");
    const int32_t szDate = market.market[0].header.dataDate, shValue = market.market[1].header.hostValue;
    EXPECT_EQ(dates[0], szDate);
    EXPECT_EQ(dates[3], shValue);
    EXPECT_EQ(shell.reportPeriod, 5);
    EXPECT_STREQ(codec.GetServerInfo().extraEntryNames[1], "公告栏");
    const std::string ini = folder + "ZexW.Ini";
    EXPECT_EQ(ReadProfileInt(ini, "TIME", "SZQSK", -1), 570);
    EXPECT_EQ(ReadProfileInt(ini, "TIME", "SHHSS", -1), 900);
    table.back() += ", ZexW.Ini [TIME] SZQSK=570 .. SHYSS=900";

    r = Exchange(153, [&] { return codec.RequestLoginRecord("info", 0); }, [&] {
        char text[64] = {};
        const int ok = codec.ParseLoginRecord(text, sizeof text);
        char version[16];
        std::snprintf(version, sizeof version, "%.2f", shell.upgrade.version);
        return "accepted " + std::to_string(ok) + ", upgrade flag " + std::to_string(shell.upgrade.flag) +
               " version " + version;
    });
    EXPECT_EQ(r, "accepted 1, upgrade flag 1 version 5.60");

    r = Exchange(111, [&] { return codec.RequestPassInfo(); }, [&] {
        codec.ParsePassInfo();
        return "valid to " + std::to_string(codec.GetPassInfo().endDate);
    });
    EXPECT_EQ(r, "valid to 20250607");

    for (int m = 0; m < 2; ++m) {
        int count = 0;
        Exchange(static_cast<uint16_t>(107 + m), [&] { return codec.RequestStockCount(m, dates[2 * m]); }, [&] {
            count = codec.GetAnswerCount();
            return "stocks " + std::to_string(count);
        });
        ASSERT_EQ(static_cast<size_t>(count), market.market[m].stocks.size());
        std::vector<CodeTableEntry> entries(static_cast<size_t>(count));
        int received = 0;
        while (received < count) {
            int n = -1;
            Exchange(static_cast<uint16_t>(109 + m), [&] { return codec.RequestCodeTable(m, received); }, [&] {
                n = codec.GetCodeTableChunk(entries.data() + received, count - received);
                return "entries " + std::to_string(n);
            });
            ASSERT_GT(n, 0);
            received += n;
        }
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(std::memcmp(entries[static_cast<size_t>(i)].code, market.market[m].stocks[static_cast<size_t>(i)].code, 6), 0);
    }

    TodayDate = 20240607;
    r = Exchange(147, [&] { return codec.RequestRxxmList(); }, [&] {
        const int ok = codec.SaveRxxmList();
        return "ok " + std::to_string(ok) + ", list " + std::to_string(codec.GetRxxmCount()) + ", kinds " +
               std::to_string(codec.GetRxxmList()[0].kind) + "/" + std::to_string(codec.GetRxxmList()[1].kind);
    });
    EXPECT_EQ(r, "ok 1, list 2, kinds 124/117");
    EXPECT_EQ(ReadFile(folder + "RXXM.CFG").size(), 2u + 64 * 2);
    table.back() += ", RXXM.CFG 130 bytes";

    r = Exchange(40, [&] { return codec.RequestNoticeVersion(); }, [&] {
        int32_t value = 0;
        return "newer " + std::to_string(codec.ParseNoticeVersion(&value));
    });
    EXPECT_EQ(r, "newer 0");   // the server information announced number 3 already
    r = Exchange(144, [&] { return codec.RequestNotice("demo"); }, [&] {
        return "ok " + std::to_string(codec.ParseNotice()) + ", title " + codec.GetNoticeTitle();
    });
    EXPECT_EQ(r, "ok 1, title 系统公告");
    const Bytes urgent = ReadFile(folder + "urgent.dat");
    ASSERT_EQ(urgent.size(), sizeof(UrgentNoticeRecord));
    EXPECT_STREQ(reinterpret_cast<const UrgentNoticeRecord*>(urgent.data())->text, "今日系统维护");
    table.back() += ", urgent.dat 2175 bytes";

    int32_t announced = 0;
    char digest[33];
    r = Exchange(119, [&] { return codec.RequestFileInfo("block.dat"); }, [&] {
        int flag = 0;
        announced = codec.ParseFileInfo(&flag, digest);
        return "length " + std::to_string(announced) + ", digest " + digest;
    });
    EXPECT_EQ(announced, 5000);
    EXPECT_EQ(std::strlen(digest), 32u);
    Bytes downloaded;
    EXPECT_EQ(Download("block.dat", announced, &downloaded), 5000);
    EXPECT_EQ(downloaded, blockFile);
    r = Exchange(119, [&] { return codec.RequestFileInfo("..\\gbbq"); }, [&] {
        int flag = 0;
        return "length " + std::to_string(codec.ParseFileInfo(&flag, digest));
    });
    EXPECT_EQ(r, "length 0");

    // Base data of two stocks into copies of the markets' records.
    std::vector<STOCKRECORD> sz = market.market[0].stocks, sh = market.market[1].stocks;
    for (STOCKRECORD& s : sz)
        s.LTAG = 0;
    QuoteKey keys[2] = {{0, ""}, {1, ""}};
    std::memcpy(keys[0].code, sz[5].code, 7);
    std::memcpy(keys[1].code, sh[6].code, 7);
    r = Exchange(117, [&] { return codec.RequestBaseData(2, keys); }, [&] {
        return "entries " + std::to_string(codec.ParseBaseData(static_cast<int>(sz.size()), static_cast<int>(sh.size()),
                                                               sz.data(), sh.data()));
    });
    EXPECT_EQ(r, "entries 2");
    const float tradable = sz[5].LTAG, expected = market.market[0].stocks[5].LTAG;
    EXPECT_EQ(tradable, expected);

    // Capital changes of one stock merged into a gbbq that holds another stock's too.
    const std::string gbbq = folder + "gbbq";
    const std::vector<int> days = fixture::TradingDays(host->Options());
    std::vector<CAPITALEVENT> other, mine;
    size_t pick = 0;
    for (size_t i = 0; i < sz.size() && (other.empty() || mine.empty()); ++i) {
        std::vector<CAPITALEVENT> e = fixture::StockEvents(sz[i], days, host->Options());
        if (e.empty())
            continue;
        if (other.empty())
            other = e;
        else {
            mine = e;
            pick = i;
        }
    }
    ASSERT_FALSE(mine.empty());
    ASSERT_TRUE(WriteGbbqFile(gbbq.c_str(), other));
    const Bytes otherBytes = ReadFile(gbbq);
    QuoteKey key = {0, ""};
    std::memcpy(key.code, sz[pick].code, 7);
    r = Exchange(118, [&] { return codec.RequestCapitalChanges(1, &key); }, [&] {
        int stocks = 0;
        const int ok = codec.MergeCapitalChanges(&stocks);
        return "ok " + std::to_string(ok) + ", stocks " + std::to_string(stocks);
    });
    EXPECT_EQ(r, "ok 1, stocks 1");
    std::vector<CAPITALEVENT> merged;
    ASSERT_EQ(ReadGbbqFile(gbbq.c_str(), &merged), GbbqRead::Ok);
    EXPECT_EQ(merged.size(), other.size() + mine.size());
    const Bytes mergedBytes = ReadFile(gbbq);
    EXPECT_TRUE(std::equal(otherBytes.begin() + 4, otherBytes.end(), mergedBytes.begin() + 4));
    table.back() += ", gbbq " + std::to_string(merged.size()) + " events";

    ServerAlertFormula formulas[kMaxServerAlertFormulas];
    r = Exchange(112, [&] { return codec.RequestServerAlertFormulas(); }, [&] {
        return "formulas " + std::to_string(codec.ParseServerAlertFormulas(formulas, kMaxServerAlertFormulas));
    });
    EXPECT_EQ(r, "formulas 3");
    ServerAlertRecord alerts[50];
    r = Exchange(44, [&] { return codec.RequestNewServerAlerts(10); },
                 [&] { return "alerts " + std::to_string(codec.ParseServerAlerts(alerts, 50)); });
    EXPECT_EQ(r, "alerts 5");
    const int32_t firstId = alerts[0].sequenceId;
    EXPECT_EQ(firstId, 11);
    r = Exchange(160, [&] { return codec.RequestServerAlerts(20240601, 20240607, 0); },
                 [&] { return "alerts " + std::to_string(codec.ParseServerAlerts(alerts, 3)); });
    EXPECT_EQ(r, "alerts 3");

    std::printf("request | id | answer type | parsed result and files\n");
    for (const std::string& row : table)
        std::printf("%s\n", row.c_str());
}

TEST_F(CodecLoopback, HostileAnswersGiveCleanErrorsAndLeaveTheFiles)
{
    // Files as an earlier login left them.
    TodayDate = 20240607;
    Exchange(147, [&] { return codec.RequestRxxmList(); }, [&] { return std::to_string(codec.SaveRxxmList()); });
    Exchange(144, [&] { return codec.RequestNotice("demo"); }, [&] { return std::to_string(codec.ParseNotice()); });
    const std::string gbbq = folder + "gbbq";
    const std::vector<STOCKRECORD>& sz = host->Market().market[0].stocks;
    const std::vector<int> days = fixture::TradingDays(host->Options());
    std::vector<CAPITALEVENT> events;
    for (size_t i = 0; i < sz.size() && events.size() < 10; ++i) {
        const std::vector<CAPITALEVENT> e = fixture::StockEvents(sz[i], days, host->Options());
        events.insert(events.end(), e.begin(), e.end());
    }
    ASSERT_TRUE(WriteGbbqFile(gbbq.c_str(), events));
    const std::vector<std::string> files = {"RXXM.CFG", "urgent.dat", "gbbq"};
    std::vector<Bytes> before;
    for (const std::string& f : files)
        before.push_back(ReadFile(folder + f));
    ASSERT_FALSE(before[0].empty());
    ASSERT_FALSE(before[1].empty());

    Switch([](quotehost::Switches& s) { s.hostileCounts = true; });
    CodeTableEntry entries[200];
    int n = 0;
    Exchange(109, [&] { return codec.RequestCodeTable(0, 0); }, [&] {
        n = codec.GetCodeTableChunk(entries, 200);
        return std::to_string(n);
    });
    EXPECT_EQ(n, -1);
    Exchange(147, [&] { return codec.RequestRxxmList(); }, [&] {
        n = codec.SaveRxxmList();
        return std::to_string(n);
    });
    EXPECT_EQ(n, 0);
    Exchange(144, [&] { return codec.RequestNotice("demo"); }, [&] {
        n = codec.ParseNotice();
        return std::to_string(n);
    });
    EXPECT_EQ(n, 0);
    QuoteKey key = {0, ""};
    std::memcpy(key.code, events[0].code, 6);
    STOCKRECORD records[1] = {};
    Exchange(117, [&] { return codec.RequestBaseData(1, &key); }, [&] {
        n = codec.ParseBaseData(1, 0, records, nullptr);
        return std::to_string(n);
    });
    EXPECT_EQ(n, -1);
    Exchange(118, [&] { return codec.RequestCapitalChanges(1, &key); }, [&] {
        n = codec.MergeCapitalChanges(nullptr);
        return std::to_string(n);
    });
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(codec.LastError().empty());
    ServerAlertFormula formulas[kMaxServerAlertFormulas];
    Exchange(112, [&] { return codec.RequestServerAlertFormulas(); }, [&] {
        n = codec.ParseServerAlertFormulas(formulas, kMaxServerAlertFormulas);
        return std::to_string(n);
    });
    EXPECT_EQ(n, 3);   // clamped to what the body holds
    ServerAlertRecord alerts[50];
    Exchange(44, [&] { return codec.RequestNewServerAlerts(0); }, [&] {
        n = codec.ParseServerAlerts(alerts, 50);
        return std::to_string(n);
    });
    EXPECT_EQ(n, 5);
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(ReadFile(folder + files[i]), before[i]) << files[i];

    // Pieces longer than the file information announced.
    Switch([](quotehost::Switches& s) {
        s.hostileCounts = false;
        s.longPieces = true;
    });
    int32_t announced = 0;
    Exchange(119, [&] { return codec.RequestFileInfo("block.dat"); }, [&] {
        int flag;
        char digest[33];
        announced = codec.ParseFileInfo(&flag, digest);
        return std::to_string(announced);
    });
    EXPECT_EQ(announced, 2500);
    Bytes downloaded;
    EXPECT_EQ(Download("block.dat", announced, &downloaded), -1);

    // A page to "open": handed to the shell as text, nothing started.
    Switch([](quotehost::Switches& s) {
        s.longPieces = false;
        s.hostPage = "C:\\windows\\system32\\calc.exe";
    });
    Exchange(145, [&] { return codec.RequestServerInfo(0); },
             [&] { return std::to_string(codec.ParseServerInfo(nullptr, nullptr, nullptr, nullptr, nullptr)); });
    ASSERT_EQ(shell.pages.size(), 1u);
    EXPECT_EQ(shell.pages[0], "C:\\windows\\system32\\calc.exe");
}

}  // namespace
