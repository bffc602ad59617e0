// The codec object: its start-up, its request buffer, the answer count and the capability bits.
#include <gtest/gtest.h>

#include "codec_fakes.h"
#include "core/logic/app_state.h"
#include "tests/harness/test_shell_host.h"

namespace {

// A failed start-up leaves no request buffer behind, and the same codec object can be initialised
// again once the link is up.
TEST(HostCodec, InitNeedsTheQuoteConnection)
{
    FakeHostLink link;
    FakeCodecShell shell;
    MessageRecorder messages;
    CHostCodec codec(link, shell);
    link.connected[0] = false;
    EXPECT_EQ(codec.Init(), 0);
    EXPECT_EQ(codec.RequestBuffer(), nullptr);
    link.connected[0] = true;
    ASSERT_EQ(codec.Init(), 1);
    ASSERT_NE(codec.RequestBuffer(), nullptr);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST(HostCodec, AnswerCountIsTheFirstU16AndZeroForAShortBody)
{
    FakeHostLink link;
    FakeCodecShell shell;
    CHostCodec codec(link, shell);
    // Low byte first: 0x34, 0x12 reads as 0x1234, and the trailing 9 plays no part.
    link.SetAnswer({0x34, 0x12, 9});
    EXPECT_EQ(codec.GetAnswerCount(link.Answer()), 0x1234);
    // One byte cannot hold the u16, so the count is 0 rather than 0x34.
    link.SetAnswer({0x34});
    EXPECT_EQ(codec.GetAnswerCount(link.Answer()), 0);
    link.SetAnswer({7, 0}, 1);
    EXPECT_EQ(codec.GetAnswerCount(link.Answer(1)), 7);
}

TEST(HostCodec, CapabilitiesArePublishedToTheCore)
{
    // The capability bits outlive the test in the live state. Declared before the codec, this
    // guard is destroyed after it and puts the old value back last.
    struct Restore {
        uint32_t saved = LiveState().hostCapabilities;
        ~Restore() { LiveState().hostCapabilities = saved; }
    } restore;
    FakeHostLink link;
    FakeCodecShell shell;
    CHostCodec codec(link, shell);
    codec.SetCapabilities(HOSTCAP_QUOTE_TRAILER | HOSTCAP_PERIOD_REPORTS);
    EXPECT_TRUE(codec.HasCapability(HOSTCAP_QUOTE_TRAILER));
    EXPECT_FALSE(codec.HasCapability(HOSTCAP_SERVER_ALERTS));
    // The literal pins the two flags' combined value, 0x40 | 0x08.
    EXPECT_EQ(LiveState().hostCapabilities, 0x48u);
}

TEST(HostCodec, OnlyAWebAddressInAHostTextBecomesALink)
{
    // The scheme matches in either case and the link keeps its spelling; a space or a quote ends
    // it.
    const std::pair<const char*, const char*> cases[] = {
        {"请访问 http://127.0.0.1/notice.htm 查看", "http://127.0.0.1/notice.htm"},
        {"HTTPS://example.invalid/a?b=1\"more", "HTTPS://example.invalid/a?b=1"},
        {"C:\\windows\\system32\\calc.exe", ""},
        {"file:///C:/boot.ini", ""},
        {"http:// nothing", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FindWebLink(c.first), c.second) << c.first;
    EXPECT_EQ(FindWebLink(nullptr), "");
}

}  // namespace
