// The stand-in quote host itself: tags echoed, the "nothing" answer, and its switches for tests
// (drop, oversized count, compression, close in the middle of an answer).
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/socket_loops.h"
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
    switches.dropRequest = 1;       // the first request gets no answer
    switches.oversizedAnswer = 1;   // the first answer (to the second request) announces too much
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

}  // namespace
