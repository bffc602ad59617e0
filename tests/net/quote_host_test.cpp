// The stand-in quote host itself: tags echoed, the "nothing" answer, and its switches for tests
// (drop, oversized count, compression, close in the middle of an answer); the prices of its quotes in the
// decimals its code tables announce.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/stock_class.h"
#include "core/stock_table.h"
#include "net/logic/quote_codec.h"
#include "net/logic/series_codec.h"
#include "net/socket_loops.h"
#include "tests/harness/scoped_value.h"
#include "tests/net/loopback_util.h"
#include "tools/quote_host/quote_host.h"

namespace {

using quotehost::CQuoteHost;

class QuoteHost : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Start());
        s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<u_short>(host.Port()));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    }
    void TearDown() override { closesocket(s); }

    void Ask(uint16_t code, uint16_t requestId, uint16_t answerType = 300)
    {
        uint8_t frame[kRequestFrameRoom];
        const size_t n = BuildRequestFrame(kQuoteHost, RequestTag{requestId, answerType, 2}, &code, 2, frame);
        ASSERT_EQ(SendAll(s, frame, n), 0);
    }

    // A request of the code about one stock, then the fields that follow it.
    void AskAbout(uint16_t code, const STOCKRECORD& stock, const std::vector<uint16_t>& fields, uint16_t requestId)
    {
        uint8_t request[64];
        CWireWriter out(request, sizeof request);
        out.U16(code);
        out.U16(stock.market);
        out.Bytes(stock.code, 6);
        for (uint16_t field : fields) out.U16(field);
        uint8_t frame[kRequestFrameRoom];
        const size_t n = BuildRequestFrame(kQuoteHost, RequestTag{requestId, 300, 2}, request, out.Length(), frame);
        ASSERT_EQ(SendAll(s, frame, n), 0);
    }

    int Read(ReplyHeader* header)
    {
        body.assign(kAnswerBodyRoom + 1, 0xEE);
        return RecvReply(s, body.data(), header);
    }

    WinsockScope winsock;
    CQuoteHost host;
    SOCKET s = INVALID_SOCKET;
    std::vector<uint8_t> body;
};

TEST_F(QuoteHost, EchoesTagsAndAnswersUnknownCodesWithZeros)
{
    Ask(0x7777, 0x1801, 400);
    ReplyHeader header;
    ASSERT_EQ(Read(&header), static_cast<int>(quotehost::kNothingAnswerBytes));
    EXPECT_EQ(static_cast<uint32_t>(header.marker), kReplyMarker);
    EXPECT_EQ(header.kindFlags & 0x0F, static_cast<int>(kQuoteHostKindNibble));
    EXPECT_EQ(static_cast<int>(header.requestId), 0x1801);
    EXPECT_EQ(static_cast<int>(header.answerType), 400);
    EXPECT_EQ(static_cast<int>(header.priority), 2);
    EXPECT_EQ(static_cast<int>(header.requestCode), 0x7777);
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 64), std::vector<uint8_t>(64, 0));
}

TEST_F(QuoteHost, SwitchesDropOversizeCompressAndCut)
{
    quotehost::Switches switches;
    switches.dropRequest = 1;      // the first request gets no answer
    switches.oversizedAnswer = 1;  // the first answer (to the second request) announces too much
    switches.compress = true;
    host.SetSwitches(switches);
    // The blocking reader takes one answer per read: ask, then read.
    Ask(0x7777, 1);
    Ask(0x7777, 2);
    ReplyHeader header;
    ASSERT_EQ(Read(&header), static_cast<int>(quotehost::kNothingAnswerBytes));
    EXPECT_EQ(static_cast<int>(header.requestId), 2);
    EXPECT_TRUE(header.kindFlags & kReplyCompressed);
    uint16_t count;
    std::memcpy(&count, body.data(), 2);
    EXPECT_EQ(count, quotehost::kOversizedCount);
    Ask(quotehost::kProbeRequestCode, 3);
    ASSERT_EQ(Read(&header), static_cast<int>(quotehost::kProbeAnswerBytes));
    EXPECT_EQ(static_cast<int>(header.requestId), 3);
    EXPECT_EQ(host.SeenCodes(), (std::vector<uint16_t>{0x7777, 0x7777, quotehost::kProbeRequestCode}));

    // Cut in the middle: half a frame, then the end of the link.
    switches = quotehost::Switches();
    switches.closeMidAnswer = 3;
    host.SetSwitches(switches);
    Ask(0x7777, 4);
    EXPECT_EQ(Read(&header), 0);
    char rest[64];
    EXPECT_EQ(recv(s, rest, sizeof rest, 0), 0);
    PumpUntil([&] { return host.OpenConnections() == 0; }, 5000);
    EXPECT_EQ(host.OpenConnections(), 0);
}

// What the client knows of the host's stocks after the login: the price decimals the host's code tables
// announced (the client's stock table holds them).
class AnnouncedFacts : public IStockFactsSource {
public:
    explicit AnnouncedFacts(const CQuoteHost& host) : m_host(host) {}
    StockFacts Facts(uint8_t market, const char* code) const override
    {
        const STOCKRECORD* stock = m_host.FindStock(market, code, 6);
        return stock ? StockFacts{true, stock->hostDecimals, IsIndexCode(stock->code, market) != 0}
                     : StockFacts{false, 2, false};
    }

private:
    const CQuoteHost& m_host;
};

// A quote's prices are sent in the decimals the host's code tables announced for the stock, whatever stock
// table the process around the host holds, and agree with its day bars. In a program without the table (a
// test program, the launcher) the three-decimal warrants and funds went out in hundredths: the client read
// them at a tenth of their price and of their day bars, and its charts' newest bar fell to that tenth.
TEST_F(QuoteHost, QuotesGoOutInTheDecimalsTheCodeTablesAnnounce)
{
    const ScopedValue<CStockDataMgr*> noTable(g_StockData, nullptr);
    const struct {
        int market;
        const char* prefix;
        int decimals;
    } cases[] = {
        {0, "000", 2},  // an A share
        {0, "08", 3},   // a warrant
        {1, "580", 3},  // a warrant
        {1, "500", 3},  // a fund
    };
    const int elapsed = quotehost::ElapsedMinutes(host.GetSwitches());
    uint16_t requestId = 1;
    for (const auto& c : cases) {
        const STOCKRECORD* stock = nullptr;
        for (const STOCKRECORD& s : host.Market().market[c.market].stocks)
            if (std::strncmp(s.code, c.prefix, std::strlen(c.prefix)) == 0 && !IsIndexCode(s.code, c.market)) {
                stock = &s;
                break;
            }
        ASSERT_NE(stock, nullptr) << c.prefix;
        SCOPED_TRACE(std::string(stock->code, 6));
        ASSERT_EQ(c.decimals, stock->hostDecimals);
        quotehost::StockDay day;
        ASSERT_TRUE(quotehost::BuildStockDay(host, c.market, stock->code, &day));
        const QUOTERECORD expected = quotehost::QuoteAfter(day, elapsed);

        const AnnouncedFacts announced(host);
        const ThreadStockFacts facts(announced);
        AskAbout(1328, *stock, {}, requestId++);
        ReplyHeader header;
        const int length = Read(&header);
        ASSERT_GT(length, 0);
        CWireReader in(body.data(), static_cast<size_t>(length));
        QUOTERECORD quote = {};
        ASSERT_TRUE(UnpackQuote(in, &quote, true, true));
        const double tick = c.decimals == 3 ? 0.001 : 0.01;
        EXPECT_NEAR(+quote.last, +expected.last, tick / 2);
        EXPECT_NEAR(+quote.prevClose, +expected.prevClose, tick / 2);
        EXPECT_NEAR(+quote.high, +expected.high, tick / 2);
        EXPECT_NEAR(+quote.bidPrice[0], +expected.bidPrice[0], tick / 2);

        // The two newest day bars (period 4): the day before closes at the quote's previous close, the newest
        // is today's, closing at the quote's price; a day moves the price by less than a tenth.
        AskAbout(1324, *stock, {4, 1, 0, 2}, requestId++);
        const int barLength = Read(&header);
        ASSERT_GT(barLength, 2);
        CWireReader bars(body.data(), static_cast<size_t>(barLength));
        ASSERT_EQ(2, bars.U16());
        BARRECORD newest[2] = {};
        ASSERT_EQ(2, UnpackBars(bars, stock->market, stock->code, newest, 2));
        EXPECT_NEAR(+newest[0].close, +quote.prevClose, tick / 2);
        EXPECT_NEAR(+newest[1].close, +quote.last, tick / 2);
        EXPECT_EQ(+newest[1].date, host.Options().dataDate);
        EXPECT_LT(std::fabs(quote.last / newest[0].close - 1), 0.1) << quote.last << " against " << newest[0].close;
    }
}

}  // namespace
