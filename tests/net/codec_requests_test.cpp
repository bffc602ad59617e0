// The login and reference requests of the codec: the bodies every builder writes, the texts that do
// not fit their fields, and each parser on hand-built answers, its edge cases and the files it
// writes (also when they cannot be written).
#include <windows.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codec_fakes.h"
#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/caches.h"
#include "core/logic/capital_file.h"
#include "core/host_clock.h"
#include "core/sessions.h"
#include "net/connect_cfg.h"
#include "net/profile_io.h"
#include "net/logic/quote_codec.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/market_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds answer and request bytes: values at offsets, growing as needed.
struct Build {
    // The bytes built so far. Tests also read and change it directly, for example to cut an answer
    // short or to take its size for a second, damaged one.
    Bytes b;
    explicit Build(size_t n = 0) : b(n, 0) {}
    // Grows the buffer with zeros when a value ends past it and never shrinks it, so the size
    // given to Build is a minimum. Writing 3 bytes at offset 5 of a 2-byte buffer gives 8 bytes,
    // with 2 to 4 zero. Values are copied as they lie in memory, and a later write covers an
    // earlier one, so the order of chained calls matters where ranges overlap.
    Build& At(size_t at, const void* data, size_t n)
    {
        if (b.size() < at + n) b.resize(at + n, 0);
        std::memcpy(b.data() + at, data, n);
        return *this;
    }
    Build& U8(size_t at, uint8_t v) { return At(at, &v, 1); }
    Build& U16(size_t at, uint16_t v) { return At(at, &v, 2); }
    Build& I32(size_t at, int32_t v) { return At(at, &v, 4); }
    Build& F32(size_t at, float v) { return At(at, &v, 4); }
    // Copies the characters without their NUL. In a body of preset size the zero fill ends the
    // text; in one that grows, the body ends at the last character, which the tests on cut-off
    // texts depend on.
    Build& Text(size_t at, const char* text) { return At(at, text, std::strlen(text)); }
    // Writes at the current end, so it belongs after the fixed offsets in front of it are filled.
    // The data must not point into b, because growing the vector can move the bytes it is copied
    // from.
    Build& Append(const void* data, size_t n) { return At(b.size(), data, n); }
};

// Reads the file whole and unconverted. A file that cannot be opened gives an empty vector just
// like an empty file, so a test that cares about the difference asks Exists as well.
Bytes ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// True for a folder too, since only the existence of attributes is checked.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A fresh home and user folder and the process-wide state the parsers set, restored afterwards.
class CodecRequests : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with an empty
    // folder, which would put its files in the current directory, or with a codec whose Init
    // failed.
    void SetUp() override
    {
        ASSERT_FALSE(folder.empty());
        ASSERT_EQ(codec.Init(), 1);
    }

    // Joins without adding a separator, so folder has to end with one.
    std::string File(const char* name) const { return folder + name; }
    // Sets the body that link.Answer() hands to the parsers. It stays until it is replaced, so a
    // test can parse one answer several times, with different room or to show what a repeat does.
    void Answer(const Bytes& body) { link.SetAnswer(body); }
    // Makes the next replace-write of name fail: its temporary file's place is taken by a folder.
    void BlockWrite(const char* name) { ASSERT_TRUE(CreateDirectoryA((File(name) + ".tmp").c_str(), nullptr)); }
    // The last request went out with the tag its builder was given, untouched.
    void ExpectSentWithTag()
    {
        // Guards the back() below against an empty list. The assertion leaves only this helper,
        // and the calling test goes on.
        ASSERT_FALSE(link.sent.empty());
        const RequestTag& sentTag = link.sent.back().tag;
        EXPECT_EQ(sentTag.requestId, kTag.requestId);
        EXPECT_EQ(sentTag.answerType, kTag.answerType);
        EXPECT_EQ(sentTag.priority, kTag.priority);
    }

    // Three different values, so a builder that mixed up or dropped a field of the tag would be
    // noticed.
    static constexpr RequestTag kTag{0x1A2B, 77, 2};

    // The order of these members matters: folder refers into state, and codec is built on link and
    // shell, so each has to be declared after what it uses. Destruction runs the other way round,
    // which takes the codec down before the fakes and the state it works on.
    CodecStateGuard state{"codec"};
    const std::string& folder = state.folder;
    FakeHostLink link;
    FakeCodecShell shell;
    CHostCodec codec{link, shell};
};

// Runs one call per builder and compares the whole body with one put together by hand. The size
// given to Build is part of the check, and so are the bytes left zero: a body that is too long,
// too short or has leftovers in its gaps fails.
TEST_F(CodecRequests, EveryBuilderWritesItsBody)
{
    // Two markets and two codes, so that a swapped or repeated key shows. On the wire a key takes
    // 7 bytes here, one for the market and six for the code: two keys after a 4-byte head make the
    // 18 bytes of request 16.
    QuoteKey keys[2] = {{0, "000001"}, {1, "600010"}};
    struct Case {
        const char* name;
        std::function<int()> build;
        Bytes body;
    };
    const int savedWhich = ConnectCfg.whichHoistInfo;
    ConnectCfg.whichHoistInfo = 3;
    // Each expected body begins with the 16-bit request number. The offsets show the field widths:
    // in request 30 the name starts at 2, the password at 15 and the number at 28, so each text
    // has 13 bytes, 12 characters and a NUL, and the body ends at 28 + 4 = 32. Request 709 gives a
    // file name the 40 bytes from 2 to 41, and request 704 puts a 4-byte offset in front of the
    // same field, which makes 46.
    const std::vector<Case> cases = {
        {"12 guest", [&] { return codec.LoginGuest(kTag, "guest", ""); },
         Build(38).U16(0, 12).U8(2, 2).U8(3, 2).Text(4, "guest").b},
        {"30 user", [&] { return codec.LoginUser(kTag, "user12", "pw", 1); },
         Build(32).U16(0, 30).Text(2, "user12").Text(15, "pw").I32(28, 1).b},
        {"13 server info", [&] { return codec.RequestServerInfo(kTag, 7); }, Build(3).U16(0, 13).U8(2, 7).b},
        {"4059 login record", [&] { return codec.RequestLoginRecord(kTag, "info", 0x40B23D71); },
         Build(32).U16(0, 4059).Text(2, "info").I32(13, 0x40B23D71).U8(17, 2).b},
        {"4062 pass info", [&] { return codec.RequestPassInfo(kTag); }, Build(2).U16(0, 4062).b},
        {"1102 stock count", [&] { return codec.RequestStockCount(kTag, 1, 20240607); },
         Build(8).U16(0, 1102).U16(2, 1).I32(4, 20240607).b},
        {"1104 code table", [&] { return codec.RequestCodeTable(kTag, 0, 1000); },
         Build(6).U16(0, 1104).U16(2, 0).U16(4, 1000).b},
        {"2 rxxm", [&] { return codec.RequestRxxmList(kTag); }, Build(2).U16(0, 2).b},
        {"4 notice version", [&] { return codec.RequestNoticeVersion(kTag); }, Build(2).U16(0, 4).b},
        {"5 notice", [&] { return codec.RequestNotice(kTag, "user12"); }, Build(2).U16(0, 5).b},
        {"709 file info", [&] { return codec.RequestFileInfo(kTag, "block.dat"); },
         Build(42).U16(0, 709).Text(2, "block.dat").b},
        {"704 file chunk", [&] { return codec.RequestFileChunk(kTag, "block.dat", 4096); },
         Build(46).U16(0, 704).I32(2, 4096).Text(6, "block.dat").b},
        {"16 base data", [&] { return codec.RequestBaseData(kTag, 2, keys); },
         Build(18).U16(0, 16).U16(2, 2).U8(4, 0).Text(5, "000001").U8(11, 1).Text(12, "600010").b},
        {"15 capital changes", [&] { return codec.RequestCapitalChanges(kTag, 1, keys + 1); },
         Build(11).U16(0, 15).U16(2, 1).U8(4, 1).Text(5, "600010").b},
        {"4101 alert formulas", [&] { return codec.RequestServerAlertFormulas(kTag); },
         Build(8).U16(0, 4101).U16(2, 200).b},
        {"4102 new alerts", [&] { return codec.RequestNewServerAlerts(kTag, 77); },
         Build(12).U16(0, 4102).U16(2, 50).I32(4, 77).b},
        {"4103 alerts", [&] { return codec.RequestServerAlerts(kTag, 20240601, 20240607, 5); },
         Build(20).U16(0, 4103).U16(2, 50).I32(4, 20240601).I32(8, 20240607).I32(12, 5).b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stale bytes in the request buffer never reach the wire.
        std::memset(codec.RequestBuffer(), 0xCC, kRequestBufferBytes);
        // Stops at a builder that sends nothing, because LastBody would otherwise still show the
        // request of the case before.
        ASSERT_EQ(c.build(), 1);
        EXPECT_EQ(link.LastBody(), c.body);
        EXPECT_EQ(link.sent.back().kind, kQuoteHost);
        ExpectSentWithTag();
    }
    ConnectCfg.whichHoistInfo = savedWhich;
}

// Each call breaks one limit and has to return 0 with an error text, without anything reaching the
// link. Texts are refused rather than cut, so a login cannot go out with a shortened name or
// password.
TEST_F(CodecRequests, RefusedRequestsSendNothing)
{
    // A single key stands behind the call that announces too many, so the codec has to check the
    // count before it reads the keys.
    QuoteKey key = {0, "000001"};
    // The refused lengths are one past what fits beside a NUL: 13 characters in a 13-byte login
    // field, 11 in the login record's 11 bytes (offsets 2 to 12), 40 in the 40-byte file name. The
    // start of 70000 does not fit its 16-bit field; cut to 16 bits it would ask for entry 4464
    // instead.
    const std::vector<std::pair<const char*, std::function<int()>>> cases = {
        {"user name of 13", [&] { return codec.LoginUser(kTag, "abcdefghijklm", "pw", 0); }},
        {"password of 13", [&] { return codec.LoginUser(kTag, "user", "1234567890123", 0); }},
        {"guest name of 13", [&] { return codec.LoginGuest(kTag, "abcdefghijklm", ""); }},
        {"guest text of 21", [&] { return codec.LoginGuest(kTag, "guest", "123456789012345678901"); }},
        {"login record name of 11", [&] { return codec.RequestLoginRecord(kTag, "12345678901", 0); }},
        {"file name of 40", [&] { return codec.RequestFileInfo(kTag, std::string(40, 'f').c_str()); }},
        {"empty file name", [&] { return codec.RequestFileChunk(kTag, "", 0); }},
        {"negative offset", [&] { return codec.RequestFileChunk(kTag, "a.dat", -1); }},
        {"no keys", [&] { return codec.RequestBaseData(kTag, 0, &key); }},
        {"too many keys", [&] { return codec.RequestCapitalChanges(kTag, CHostCodec::kMaxRequestKeys + 1, &key); }},
        {"start past 65535", [&] { return codec.RequestCodeTable(kTag, 0, 70000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(c.second(), 0);
        EXPECT_FALSE(codec.LastError().empty());
    }
    EXPECT_TRUE(link.sent.empty());
    // The public check agrees with the limit of the login builders above: 12 characters pass and
    // 13 do not.
    EXPECT_TRUE(CHostCodec::FitsLoginField("123456789012"));
    EXPECT_FALSE(CHostCodec::FitsLoginField("1234567890123"));

    // A valid request still gives 0 when the link does not take it. The refusal is switched off
    // again before the connection is dropped, so the second check rests on the missing connection
    // alone.
    link.refuse = true;
    EXPECT_EQ(codec.RequestPassInfo(kTag), 0);
    link.refuse = false;
    link.connected[0] = false;
    EXPECT_EQ(codec.RequestPassInfo(kTag), 0);
}

// Shows first that the password did go out, at offset 15 of the body, since its absence from the
// buffer would prove nothing otherwise. The bytes are compared in the link's own copy, which the
// codec's clearing of its request buffer does not reach.
TEST_F(CodecRequests, ThePasswordStaysInNoBuffer)
{
    ASSERT_EQ(codec.LoginUser(kTag, "user", "secret77", 0), 1);
    const Bytes sent = link.LastBody();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.data()) + 15), "secret77");
    const uint8_t* buffer = codec.RequestBuffer();
    // std::search returns the end of the range when it finds nothing. The whole buffer is
    // searched, not just the 32 bytes of the request, so a copy left further back would be found
    // too.
    EXPECT_EQ(std::search(buffer, buffer + kRequestBufferBytes, "secret77", "secret77" + 8),
              buffer + kRequestBufferBytes);
}

// Builds a complete 189-byte answer to request 13. The parameters go to byte 58 (capabilities),
// byte 64 (number of extra entries) and byte 67 (whether a page is given); the page text is in the
// body either way. Tests that need a damaged answer change or cut the result.
Bytes ServerInfoAnswer(uint8_t caps, uint8_t extraCount, bool page)
{
    Build a(189);
    // The host's date and time: year at 1, day at 3 and month at 4, then minute at 5, hour at 6
    // and second at 8. This is 2024-06-07 14:30:15, the same day as market 0's date below.
    a.U8(0, 0).U16(1, 2024).U8(3, 7).U8(4, 6).U8(5, 30).U8(6, 14).U8(8, 15);
    // Session limits in minutes of the day: 570 is 9:30, 690 is 11:30, 780 is 13:00 and 900 is
    // 15:00. Market 1 opens at 555 and ends in 901, 902 and 903, so a value taken from the wrong
    // market or the wrong place is seen.
    const uint16_t sz[6] = {570, 690, 780, 900, 900, 900}, sh[6] = {555, 690, 780, 901, 902, 903};
    // Market 0 has its six values in bytes 9 to 20 and market 1 in bytes 25 to 36; the four bytes
    // between them stay 0.
    for (int k = 0; k < 6; ++k) a.U16(9 + 2 * k, sz[k]).U16(25 + 2 * k, sh[k]);
    // A date and a number for each market, at 42 and 46 for market 0 and at 50 and 54 for market
    // 1. The two dates differ by a day to show which one becomes today's date.
    a.U8(41, 1).I32(42, 20240607).I32(46, 111).I32(50, 20240606).I32(54, 222);
    a.U8(58, caps).U8(59, 1).U8(60, 3).U8(61, 9).U8(63, 44).U8(64, extraCount).U8(65, 1).U8(66, 0);
    a.U8(67, page ? 1 : 0).Text(68, "host text").Text(89, "calc.exe http://127.0.0.1/page");
    // Three names of 10 bytes each, from 159 to the end of the body at 189. The middle one lacks
    // the leading # on purpose.
    a.Text(159, "#First").Text(169, "NoHash").Text(179, "#Third");
    return a.b;
}

// Follows one answer to all the places it reaches: the caller's variables, the live state, the
// codec's own copy, the shell, the ini file and the session tables.
TEST_F(CodecRequests, ServerInformationSetsTheDayTheClockAndTheSessions)
{
    Answer(ServerInfoAnswer(0x08, 3, true));
    int32_t szDate = 0, shDate = 0, szValue = 0, shValue = 0;
    // Starts at -1 because the expected status is 0, so a parser that never set it would be
    // caught.
    int status = -1;
    ASSERT_EQ(codec.ParseServerInfo(link.Answer(), &szDate, &shDate, &szValue, &shValue, &status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(szDate, 20240607);
    EXPECT_EQ(szValue, 111);
    EXPECT_EQ(shDate, 20240606);
    EXPECT_EQ(shValue, 222);
    // Today's date follows market 0, not market 1, which is a day behind in this answer.
    EXPECT_EQ(LiveState().todayDate, 20240607);
    EXPECT_TRUE(LiveState().closedDayFlag);
    EXPECT_EQ(LiveState().hostCapabilities, 0x08u);
    EXPECT_TRUE(LiveState().extQuoteGrant);
    EXPECT_TRUE(LiveState().marketRightFlags[0] && LiveState().marketRightFlags[1]);  // both follow the grant
    EXPECT_EQ(shell.reportPeriod, 5);                                                 // no 0x40
    const CHostCodec::ServerInfo& info = codec.GetServerInfo();
    // From the bytes for 14:30:15, which makes second 52215 of the day.
    EXPECT_EQ(info.hostSecondOfDay, 14 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(info.infoFlag, 3);
    EXPECT_EQ(info.infoLength, 0);  // the user setting is off
    EXPECT_EQ(codec.GetLastNoticeNumber(), 9);
    EXPECT_TRUE(info.perUserNotices);
    EXPECT_STREQ(info.statusText, "host text");
    EXPECT_EQ(info.extraEntryCount, 3);
    // The leading # marks a usable name and is taken off. A name without it becomes empty but
    // keeps its place, so the third name is still found at index 2.
    EXPECT_STREQ(info.extraEntryNames[0], "First");
    EXPECT_STREQ(info.extraEntryNames[1], "");
    EXPECT_STREQ(info.extraEntryNames[2], "Third");
    // The host's page is handed to the shell as text; nothing is opened.
    ASSERT_EQ(shell.pages.size(), 1u);
    EXPECT_EQ(shell.pages[0], "calc.exe http://127.0.0.1/page");

    const std::string ini = File("ZexW.Ini");
    // The default of -1 stands for a missing key, so each check also proves that the key was
    // written. The keys checked hold the first and the last of a market's six values.
    EXPECT_EQ(ReadProfileInt(ini, "TIME", "SZQSK", -1), 570);
    EXPECT_EQ(ReadProfileInt(ini, "TIME", "SZYSS", -1), 900);
    EXPECT_EQ(ReadProfileInt(ini, "TIME", "SHQSK", -1), 555);
    EXPECT_EQ(ReadProfileInt(ini, "TIME", "SHYSS", -1), 903);
    SessionTable sh;
    GetSessionTable(1, &sh);
    // The table in memory has to match the ini file: the first value is the first opening, and the
    // sixth, 903, is the close of the fourth session.
    EXPECT_EQ(sh.Open(0), 555);
    EXPECT_EQ(sh.Close(3), 903);

    // With 0x40 the period stays; extra-entry counts of 0 and 4 count as 1; the setting lets byte 63 in.
    for (uint8_t count : {0, 4}) {
        // The first answer left 5 here. Starting from 0 shows that an answer with capability 0x40
        // does not set it to 5 again.
        shell.reportPeriod = 0;
        shell.infoLengthSetting = true;
        Answer(ServerInfoAnswer(0x40, count, false));
        // A caller may pass null for the results it does not want, and the rest of the answer
        // still takes effect.
        ASSERT_EQ(codec.ParseServerInfo(link.Answer(), nullptr, nullptr, nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(shell.reportPeriod, 0);
        EXPECT_EQ(codec.GetServerInfo().extraEntryCount, 1);
        EXPECT_EQ(codec.GetServerInfo().infoLength, 44);
    }
    // Still the one page of the first answer: with byte 67 at 0 the page text in the body is
    // ignored.
    EXPECT_EQ(shell.pages.size(), 1u);
}

// The body is cut to 120 of its 189 bytes. The dates, sessions and capabilities are all still in
// it, so the parser has to check the length before it applies the first of them, or the day would
// change on an answer it then refuses.
TEST_F(CodecRequests, AShortServerInformationChangesNothing)
{
    LiveState().todayDate = 20200101;
    Bytes body = ServerInfoAnswer(0x08, 1, true);
    body.resize(120);
    Answer(body);
    EXPECT_EQ(codec.ParseServerInfo(link.Answer(), nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_FALSE(codec.LastError().empty());
    EXPECT_EQ(LiveState().todayDate, 20200101);
    EXPECT_FALSE(Exists(File("ZexW.Ini")));
    EXPECT_TRUE(shell.pages.empty());
}

// Takes the three login parsers in turn. In the plain login answers a first byte of 0 means
// accepted; in the login record it is the other way round, with 1 for accepted and 0 for a
// refusal.
TEST_F(CodecRequests, LoginAnswersAndTheLoginRecord)
{
    Answer(Build(16).b);
    EXPECT_EQ(codec.IsLoginAccepted(link.Answer()), 1);
    Answer(Build(16).U8(0, 3).b);
    EXPECT_EQ(codec.IsLoginAccepted(link.Answer()), 0);
    Answer(Bytes());
    EXPECT_EQ(codec.IsLoginAccepted(link.Answer()), 0);

    // The text is written first and runs from byte 1 to 60; the number then covers its bytes 51 to
    // 54. That leaves letters in bytes 49 and 50, where a parser reading past its 48 characters
    // would pick them up.
    Answer(Build(64).U8(0, 0).Text(1, std::string(60, 'w').c_str()).I32(51, 42).b);
    int status = -1;
    // Room for the 48 characters kept and their NUL. The login records below reuse it and pass its
    // size along.
    char text[49];
    int32_t value = 0;
    ASSERT_EQ(codec.ParseLoginAnswer(link.Answer(), &status, text, &value), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(text), std::string(48, 'w'));
    // Bytes 49-50 sit behind the 48 characters; the value is at 51 whatever they hold.
    EXPECT_EQ(value, 42);

    // An upgrade whose version is below 0.001 leaves the flag 0.
    Answer(Build(256).U8(0, 1).U8(53, 2).F32(54, 0.0005f).Text(58, "http://127.0.0.1/u").Text(178, "notes").b);
    EXPECT_EQ(codec.ParseLoginRecord(link.Answer(), text, sizeof text), 1);
    // The unary plus hands gtest a promoted copy of the field instead of a reference to it. Byte
    // 53 asked for flag 2 here, and the tiny version number alone turned it into 0; address and
    // notes are kept all the same.
    EXPECT_EQ(+shell.upgrade.flag, 0);
    EXPECT_STREQ(shell.upgrade.address, "http://127.0.0.1/u");
    EXPECT_STREQ(shell.upgrade.notes, "notes");
    Answer(Build(2200).U8(0, 1).U8(53, 2).F32(54, 5.6f).Text(178, std::string(2100, 'n').c_str()).b);
    EXPECT_EQ(codec.ParseLoginRecord(link.Answer(), text, sizeof text), 1);
    EXPECT_EQ(+shell.upgrade.flag, 2);
    // The 2100 characters are cut to what the record holds, and the upgrade itself stays valid
    // with its flag of 2.
    EXPECT_EQ(std::strlen(shell.upgrade.notes), 2046u);

    // A refusal writes the record empty and hands on the host's text.
    Answer(Build(64).U8(0, 0).Text(3, "refused here").b);
    // Seven characters and a NUL, so the host's text is cut after its first word and the parser is
    // shown to respect the size it is given.
    char refusal[8];
    EXPECT_EQ(codec.ParseLoginRecord(link.Answer(), refusal, sizeof refusal), 0);
    EXPECT_STREQ(refusal, "refused");
    EXPECT_EQ(+shell.upgrade.flag, 0);
    // One write for each of the three records so far, the refused one included: an upgrade left
    // over from an earlier login has to be cleared.
    EXPECT_EQ(shell.upgradeWrites, 3);
    EXPECT_FALSE(codec.UpgradeWriteFailed());

    shell.upgradeWriteWorks = false;
    Answer(Build(256).U8(0, 1).b);
    // The login still counts as accepted when the upgrade record cannot be written. The failure is
    // reported separately, through UpgradeWriteFailed and the error text.
    EXPECT_EQ(codec.ParseLoginRecord(link.Answer(), text, sizeof text), 1);
    EXPECT_TRUE(codec.UpgradeWriteFailed());
    EXPECT_FALSE(codec.LastError().empty());
}

// The end date is kept only if it is today or later and the message is long enough; otherwise it
// becomes 0. A date equal to today still counts, yesterday's does not, and the two-character
// message fails even with a date in 2025. Both texts are kept in all three cases, so a caller has
// to look at endDate to know whether the message is valid.
TEST_F(CodecRequests, PassInformationKeepsOnlyAValidMessage)
{
    LiveState().todayDate = 20240607;
    struct Case {
        int32_t endDate;
        const char* message;
        int32_t kept;
    } cases[] = {{20240607, "valid message", 20240607}, {20240606, "yesterday", 0}, {20250101, "ab", 0}};
    for (const Case& c : cases) {
        Answer(Build(176).I32(0, c.endDate).Text(4, c.message).Text(85, "second").b);
        ASSERT_EQ(codec.ParsePassInfo(link.Answer()), 1);
        EXPECT_EQ(codec.GetPassInfo().endDate, c.kept) << c.message;
        EXPECT_STREQ(codec.GetPassInfo().message, c.message);
        EXPECT_STREQ(codec.GetPassInfo().secondText, "second");
    }
}

// The second text is also the company-information page's address, kept to 80 characters; the message is
// its text, kept whether or not it is valid.
TEST_F(CodecRequests, PassInformationKeepsTheInformationPageAddress)
{
    LiveState().todayDate = 20240607;
    // 33 characters and 50 more make 83, three over the limit. The address loses them while
    // secondText keeps the full length, and from offset 85 the text still ends inside the 176
    // bytes.
    const std::string longAddress = "http://127.0.0.1/f10/xxxxxx.html?" + std::string(50, 'a');
    struct Case {
        const char* message;
        std::string second;
        std::string address;
    } cases[] = {{"", "http://127.0.0.1/f10/xxxxxx.html", "http://127.0.0.1/f10/xxxxxx.html"},
                 {"ab", longAddress, longAddress.substr(0, 80)},
                 {"valid message", "", ""}};
    // The case without a second text comes after the longest one, so it also shows that an address
    // from an earlier answer is cleared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        Answer(Build(176).I32(0, 20240607).Text(4, c.message).Text(85, c.second.c_str()).b);
        ASSERT_EQ(codec.ParsePassInfo(link.Answer()), 1);
        EXPECT_EQ(std::string(codec.GetPassInfo().infoPageAddress), c.address);
        EXPECT_EQ(std::string(codec.GetPassInfo().secondText), c.second);
        EXPECT_STREQ(codec.GetPassInfo().message, c.message);
    }
}

// A chunk is a 16-bit count followed by the entries. The result is the number copied, or -1 for an
// answer that cannot be used, so a caller has to tell -1 from a real count before adding it up.
TEST_F(CodecRequests, CodeTableChunksAreCheckedAgainstTheirRoomAndBody)
{
    Build a;
    a.U16(0, 3);
    for (int i = 0; i < 3; ++i) {
        CodeTableEntry e = {};
        // The codes become 000001 to 000003, so the check of the last entry also proves that the
        // entries are read at the right distance.
        std::memcpy(e.code, "00000", 5);
        e.code[5] = static_cast<char>('1' + i);
        a.Append(&e, sizeof e);
    }
    Answer(a.b);
    CodeTableEntry out[3] = {};
    EXPECT_EQ(codec.GetCodeTableChunk(link.Answer(), out, 3), 3);
    // Takes exactly six characters instead of relying on a NUL after the code.
    EXPECT_EQ(std::string(out[2].code, 6), "000003");
    EXPECT_EQ(codec.GetCodeTableChunk(link.Answer(), out, 2), 2);  // more than announced: the room wins
    Answer(Build(a.b.size()).U16(0, 4).b);                         // announces more than it carries
    EXPECT_EQ(codec.GetCodeTableChunk(link.Answer(), out, 3), -1);
    Answer(Build(2).U16(0, 0).b);  // nothing while entries are missing
    EXPECT_EQ(codec.GetCodeTableChunk(link.Answer(), out, 3), -1);
    // The same empty answer is fine when no entries are wanted: 0 instead of -1.
    EXPECT_EQ(codec.GetCodeTableChunk(link.Answer(), out, 0), 0);
}

TEST_F(CodecRequests, NoticeVersionAndNotice)
{
    Answer(Build(16).U16(0, 4).I32(2, 99).b);
    int32_t value = 0;
    // Gives 1 for a number that differs from the one the codec remembers and 0 when it comes
    // again, so the second call with the same answer depends on the first.
    EXPECT_EQ(codec.ParseNoticeVersion(link.Answer(), &value), 1);
    EXPECT_EQ(value, 99);
    EXPECT_EQ(codec.ParseNoticeVersion(link.Answer(), &value), 0);  // the same number again

    // Three lengths at 5, 7 and 9 announce 95, 3 and 5 bytes, and the texts follow from 11 without
    // gaps: the title to 105, abc at 106 and TEXT! at 109. The title is cut to 90 characters when
    // stored, but the next text is still found by the announced 95. The last exclamation mark lies
    // past the announced length and is dropped.
    const std::string title(95, 't');
    Answer(
        Build().U8(0, 1).I32(1, 777).U16(5, 95).U16(7, 3).U16(9, 5).Text(11, title.c_str()).Text(106, "abcTEXT!!").b);
    ASSERT_EQ(codec.ParseNotice(link.Answer()), 1);
    Bytes file = ReadFile(File("urgent.dat"));
    // Has to hold before the bytes are read as a record below.
    ASSERT_EQ(file.size(), sizeof(UrgentNoticeRecord));
    const UrgentNoticeRecord* record = reinterpret_cast<const UrgentNoticeRecord*>(file.data());
    EXPECT_EQ(std::string(record->title), std::string(90, 't'));
    EXPECT_EQ(std::string(record->secondText), "abc");
    const int32_t noticeValue = record->value;
    EXPECT_EQ(noticeValue, 777);
    EXPECT_EQ(std::string(record->text), "TEXT!");
    EXPECT_EQ(std::string(codec.GetNoticeTitle()), std::string(90, 't'));

    // Texts longer than their fields, or than the body, leave the file as it was.
    const Bytes before = ReadFile(File("urgent.dat"));
    // The first two bodies carry all they announce, 35 of 40 bytes and 2053 of 2100, so it is the
    // width of the field that refuses them: 32 for the second text and 2050 for the main one. The
    // third announces a title of 20 and carries 5. Unlike the title, which is cut, these two texts
    // are never shortened.
    for (const Bytes& bad :
         {Build().U8(0, 1).U16(5, 2).U16(7, 32).U16(9, 1).Append(std::string(40, 's').data(), 40).b,
          Build().U8(0, 1).U16(5, 2).U16(7, 1).U16(9, 2050).Append(std::string(2100, 's').data(), 2100).b,
          Build().U8(0, 1).U16(5, 20).U16(7, 1).U16(9, 1).Text(11, "short").b}) {
        Answer(bad);
        EXPECT_EQ(codec.ParseNotice(link.Answer()), 0);
        EXPECT_FALSE(codec.LastError().empty());
        EXPECT_EQ(ReadFile(File("urgent.dat")), before);
    }
    // No notice: the file is emptied.
    Answer(Build(16).b);
    // A first byte of 0 means that there is no notice. That is a success, and the old notice must
    // not stay on disk.
    ASSERT_EQ(codec.ParseNotice(link.Answer()), 1);
    EXPECT_TRUE(ReadFile(File("urgent.dat")).empty());
    // A failed write is a failure.
    BlockWrite("urgent.dat");
    Answer(Build(16).b);
    EXPECT_EQ(codec.ParseNotice(link.Answer()), 0);
    EXPECT_FALSE(codec.LastError().empty());
}

// The answer is stored by field, not by entry: three names of 22 bytes from 2, three 16-bit kinds
// from 68 and three blocks of 40 bytes from 74, which makes 2 + 64 * 3 = 194 bytes.
TEST_F(CodecRequests, TheInformationList)
{
    LiveState().todayDate = 20240607;
    Build a(2 + 64 * 3);
    // The first name has trailing spaces, which are removed. The second has 21 characters, of
    // which the first 17 come out.
    a.U16(0, 3).Text(2, "Market news   ").Text(24, "A long name of 21 chr").Text(46, "Third");
    // One kind that is kept, 117, between two that are both turned into 124, so the change is seen
    // to be made entry by entry.
    a.U16(68, 5).U16(70, 117).U16(72, 9);
    Answer(a.b);
    ASSERT_EQ(codec.SaveRxxmList(link.Answer()), 1);
    ASSERT_EQ(codec.GetRxxmCount(), 3);
    const CHostCodec::RxxmEntry* list = codec.GetRxxmList();
    EXPECT_STREQ(list[0].name, "Market news");
    EXPECT_STREQ(list[1].name, "A long name of 21");
    EXPECT_EQ(+list[0].kind, 124);  // kind 5
    EXPECT_EQ(+list[1].kind, 117);
    EXPECT_EQ(+list[2].kind, 124);
    // The month and day of today's date, which is why the live state is set before the answer is
    // saved.
    EXPECT_STREQ(list[2].date, "0607");
    const Bytes file = ReadFile(File("RXXM.CFG"));
    ASSERT_EQ(file.size(), 2u + 64 * 3);
    uint16_t kind;
    // The kind is replaced in the file as well, at the offset it had in the answer. The file keeps
    // the answer's layout and length, so the third date is at 74 + 40 * 2 = 154.
    std::memcpy(&kind, file.data() + 68, 2);
    EXPECT_EQ(kind, 124);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 74 + 40 * 2), "0607");

    // The list ends at 12 entries in all.
    for (int round = 0; round < 4; ++round) ASSERT_EQ(codec.SaveRxxmList(link.Answer()), 1);
    EXPECT_EQ(codec.GetRxxmCount(), CHostCodec::kMaxRxxmEntries);

    // A count the body does not hold, and a failed write, leave the file and the list as they were.
    Answer(Build(200).U16(0, 4).b);
    // Four entries would need 2 + 64 * 4 = 258 bytes, and the body has 200.
    EXPECT_EQ(codec.SaveRxxmList(link.Answer()), 0);
    BlockWrite("RXXM.CFG");
    Answer(a.b);
    EXPECT_EQ(codec.SaveRxxmList(link.Answer()), 0);
    EXPECT_EQ(ReadFile(File("RXXM.CFG")).size(), file.size());
}

// Covers the answers about a file and the pieces of its contents. A piece comes with a NUL after
// it, so the caller's buffer has to be one byte larger than the data.
TEST_F(CodecRequests, FileInformationAndPieces)
{
    // The digest is sent with 34 characters and kept to 32, which is what the 33-byte buffer below
    // holds with its NUL.
    Answer(Build(40).I32(0, 5000).U8(4, 1).Text(5, "0123456789abcdef0123456789abcdefXX").b);
    int flag = -1;
    char digest[33];
    EXPECT_EQ(codec.ParseFileInfo(link.Answer(), &flag, digest), 5000);
    EXPECT_EQ(flag, 1);
    EXPECT_STREQ(digest, "0123456789abcdef0123456789abcdef");
    Answer(Build(40).I32(0, 12).U8(4, 0).Text(5, "ffff").b);
    EXPECT_EQ(codec.ParseFileInfo(link.Answer(), &flag, digest), 12);
    EXPECT_EQ(flag, 0);
    // A digest that is too short is returned as empty, while the size and the flag of the same
    // answer stay usable.
    EXPECT_STREQ(digest, "");

    Answer(Build().U16(0, 5).Text(2, "hello").b);
    uint8_t piece[8];
    EXPECT_EQ(codec.GetAnswerText2(link.Answer(), piece, sizeof piece), 5);
    EXPECT_STREQ(reinterpret_cast<char*>(piece), "hello");
    EXPECT_EQ(codec.GetAnswerText2(link.Answer(), piece, 5), -1);  // no room for the piece and its NUL
    Answer(Build().U16(0, 9).Text(2, "hello").b);                  // announces more than it carries
    EXPECT_EQ(codec.GetAnswerText2(link.Answer(), piece, sizeof piece), -1);
    // The same layout with the text at byte 4 instead of 2.
    Answer(Build().U16(0, 3).U16(2, 0).Text(4, "abc").b);
    EXPECT_EQ(codec.GetAnswerText4(link.Answer(), piece, sizeof piece), 3);
    EXPECT_STREQ(reinterpret_cast<char*>(piece), "abc");
}

// A record takes 143 bytes: market, six characters of code, a 4-byte float and a block of 132
// bytes. The second one therefore starts at 2 + 143 = 145. The parser looks a stock up by market
// and code together and writes into the table of that market.
TEST_F(CodecRequests, BaseDataLandsInTheRecordsOfItsStocks)
{
    STOCKRECORD sz[2] = {}, sh[1] = {};
    std::strcpy(sz[0].code, "000001");
    std::strcpy(sz[1].code, "000002");
    std::strcpy(sh[0].code, "000001");  // the same code in the other market
    uint8_t base[132];
    // The values 1 to 132 are all different from 0, so a byte that was not copied or landed in the
    // wrong place cannot pass for the zeros of an empty record.
    for (int i = 0; i < 132; ++i) base[i] = static_cast<uint8_t>(i + 1);
    Build a;
    a.U16(0, 2);
    a.U8(2, 1).Text(3, "000001").F32(9, 123.5f).At(13, base, 132);
    a.U8(145, 0).Text(146, "000009").F32(152, 9.0f).At(156, base, 132);  // not in the table
    Answer(a.b);
    // The result counts the records of the answer, not the stocks found: 000009 is in neither
    // table and is still counted.
    EXPECT_EQ(codec.ParseBaseData(link.Answer(), 2, 1, sz, sh), 2);
    const float tradable = sh[0].LTAG, untouched = sz[0].LTAG, prevClose = sh[0].prevClose;
    EXPECT_EQ(tradable, 123.5f);
    // The block goes to bytes 80 to 211 of the stock record as it is, so the layout of STOCKRECORD
    // in that range must not change.
    EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(&sh[0]) + 80, base, 132), 0);
    EXPECT_EQ(untouched, 0.0f);
    EXPECT_EQ(prevClose, 0.0f);  // offsets past 211 untouched

    // The answer below announces two records and carries one, which is complete and fits this
    // stock. The stock must stay as it is, so the length has to be checked for all records before
    // the first is written.
    STOCKRECORD copy = sz[0];
    Answer(Build(2 + 143).U16(0, 2).U8(2, 0).Text(3, "000001").F32(9, 1.0f).b);
    EXPECT_EQ(codec.ParseBaseData(link.Answer(), 2, 1, sz, sh), -1);
    EXPECT_EQ(std::memcmp(&copy, &sz[0], sizeof copy), 0);
}

// Makes an event that is zero apart from the fields given. The code needs at least six characters,
// since six are copied whatever its length, and its NUL comes from the zeroed record.
CAPITALEVENT Event(uint8_t market, const char* code, int32_t date, float value)
{
    CAPITALEVENT e = {};
    e.market = market;
    std::memcpy(e.code, code, 6);
    e.date = date;
    e.type = 1;
    e.value[0] = value;
    return e;
}

// Builds the answer to request 15: a count of stocks, then for each one its market, its code, a
// 16-bit number of events and the events. The head is taken from the first event, so an inner list
// must not be empty. For the first stock the number is at 9 and the events start at 11; tests that
// damage an answer use these offsets.
Bytes CapitalAnswer(const std::vector<std::vector<CAPITALEVENT>>& stocks)
{
    Build a;
    a.U16(0, static_cast<uint16_t>(stocks.size()));
    for (const auto& events : stocks) {
        a.Append(&events[0].market, 1).Append(events[0].code, 6);
        const uint16_t m = static_cast<uint16_t>(events.size());
        a.Append(&m, 2).Append(events.data(), events.size() * sizeof(CAPITALEVENT));
    }
    return a.b;
}

// The events of a stock in the answer replace all events the file has for it. A stock the answer
// does not name keeps its own, and a stock that is new to the file goes to the end.
TEST_F(CodecRequests, CapitalChangesMergeIntoGbbq)
{
    const std::string gbbq = File("gbbq");
    ASSERT_TRUE(WriteGbbqFile(gbbq.c_str(), {Event(0, "000001", 20200101, 1), Event(0, "000001", 20210101, 2),
                                             Event(1, "600010", 20200505, 3)}));
    const Bytes before = ReadFile(gbbq);
    // The file holds two events of 000001 and one of 600010. The answer brings one for 000001 and
    // two for 000005, so 1 + 1 + 2 = 4 are left.
    Answer(CapitalAnswer(
        {{Event(0, "000001", 20220101, 7)}, {Event(0, "000005", 20230101, 8), Event(0, "000005", 20230202, 9)}}));
    int stocks = 0;
    ASSERT_EQ(codec.MergeCapitalChanges(link.Answer(), &stocks), 1);
    EXPECT_EQ(stocks, 2);
    std::vector<CAPITALEVENT> events;
    ASSERT_EQ(ReadGbbqFile(gbbq.c_str(), &events), GbbqRead::Ok);
    ASSERT_EQ(events.size(), 4u);
    const int32_t dates[4] = {events[0].date, events[1].date, events[2].date, events[3].date};
    EXPECT_EQ(dates[0], 20220101);  // replaced in place
    EXPECT_STREQ(events[1].code, "600010");
    EXPECT_EQ(dates[2], 20230101);  // a new stock at the end
    EXPECT_EQ(dates[3], 20230202);
    // The other stock's record is the same, byte for byte.
    const Bytes after = ReadFile(gbbq);
    // The file has 4 bytes in front and 29 per record. The record of 600010 was behind two others
    // and is now behind one, so it is compared from 4 + 58 in the old file with 4 + 29 in the new
    // one.
    EXPECT_TRUE(std::equal(before.begin() + 4 + 2 * 29, before.end(), after.begin() + 4 + 29));

    // A record that names another stock is kept under the stock it came with.
    Bytes stray = CapitalAnswer({{Event(0, "000007", 20240101, 1)}});
    // Changes the code inside the first event, one byte behind its market, and leaves the code in
    // the stock's head at 000007.
    std::memcpy(stray.data() + 11 + 1, "999999", 6);
    Answer(stray);
    ASSERT_EQ(codec.MergeCapitalChanges(link.Answer(), &stocks), 1);
    ASSERT_EQ(ReadGbbqFile(gbbq.c_str(), &events), GbbqRead::Ok);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_STREQ(events[4].code, "000007");

    // Malformed answers and a failed write leave the file as it was.
    const Bytes merged = ReadFile(gbbq);
    // The event count at offset 9 becomes 65520, far more than the single record that follows. The
    // other bad answer announces three stocks and ends right there.
    Bytes overlong = CapitalAnswer({{Event(0, "000001", 20220101, 7)}});
    const uint16_t many = 0xFFF0;
    std::memcpy(overlong.data() + 9, &many, 2);
    for (const Bytes& bad : {overlong, Build(2).U16(0, 3).b}) {
        Answer(bad);
        EXPECT_EQ(codec.MergeCapitalChanges(link.Answer(), &stocks), 0);
        // A refused answer also sets the count of stocks to 0, so a caller does not go on with the
        // number of an earlier merge.
        EXPECT_EQ(stocks, 0);
        EXPECT_EQ(ReadFile(gbbq), merged);
    }
    BlockWrite("gbbq");
    Answer(CapitalAnswer({{Event(0, "000001", 20240101, 1)}}));
    EXPECT_EQ(codec.MergeCapitalChanges(link.Answer(), &stocks), 0);
    EXPECT_FALSE(codec.LastError().empty());
    EXPECT_EQ(ReadFile(gbbq), merged);
}

// Two records make 4 + 2 * 29 = 62 bytes, and cutting 10 leaves 19 of the second one's 29. The
// merge keeps the whole record, drops the cut one and adds the new stock, so the file ends up with
// two again and can be read normally.
TEST_F(CodecRequests, AGbbqOfTheWrongLengthKeepsItsWholeRecords)
{
    const std::string gbbq = File("gbbq");
    ASSERT_TRUE(WriteGbbqFile(gbbq.c_str(), {Event(1, "600010", 20200505, 3), Event(1, "600011", 20200606, 4)}));
    Bytes file = ReadFile(gbbq);
    file.resize(file.size() - 10);  // the second record is cut
    // The stream is a temporary, so it is closed at the end of this statement and the merge below
    // reads the finished file.
    std::ofstream(gbbq, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    Answer(CapitalAnswer({{Event(0, "000001", 20220101, 7)}}));
    // The count of stocks is optional; null is accepted.
    ASSERT_EQ(codec.MergeCapitalChanges(link.Answer(), nullptr), 1);
    std::vector<CAPITALEVENT> events;
    ASSERT_EQ(ReadGbbqFile(gbbq.c_str(), &events), GbbqRead::Ok);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_STREQ(events[0].code, "600010");
    EXPECT_STREQ(events[1].code, "000001");
}

// Here a count that is too large is no error, unlike in the code table: the parser returns as many
// whole records as both the caller's room and the body allow.
TEST_F(CodecRequests, AlertCountsAreClampedToTheRoomAndTheBody)
{
    Build a;
    a.U16(0, 3);
    for (int i = 0; i < 3; ++i) {
        ServerAlertRecord r = {};
        r.sequenceId = i + 1;
        a.Append(&r, sizeof r);
    }
    Answer(a.b);
    ServerAlertRecord alerts[3];
    EXPECT_EQ(codec.ParseServerAlerts(link.Answer(), alerts, 2), 2);
    EXPECT_EQ(codec.ParseServerAlerts(link.Answer(), alerts, 3), 3);
    const int32_t third = alerts[2].sequenceId;
    EXPECT_EQ(third, 3);
    // Only the count changes, to 65520; the three records behind it stay. The next answer has just
    // 150 bytes after its count, enough for one whole formula.
    a.U16(0, 0xFFF0);
    Answer(a.b);
    EXPECT_EQ(codec.ParseServerAlerts(link.Answer(), alerts, 3), 3);
    Answer(Build(2 + 150).U16(0, 0xFFF0).b);
    ServerAlertFormula formulas[kMaxServerAlertFormulas];
    EXPECT_EQ(codec.ParseServerAlertFormulas(link.Answer(), formulas, kMaxServerAlertFormulas), 1);
    EXPECT_EQ(codec.ParseServerAlertFormulas(link.Answer(), formulas, 0), 0);
}

// The quote, series and information builders: the layouts with the period setting, the stamped
// keys, the fixed-size bodies, and the builders that refuse.
TEST_F(CodecRequests, MarketBuildersWriteTheirBodies)
{
    STOCKRECORD stock = {};
    std::strcpy(stock.code, "600010");
    stock.market = 1;
    QuoteKey keys[2] = {{0, "000001"}, {1, "600010"}};
    struct Case {
        const char* name;
        uint8_t capabilities;
        std::function<int()> build;
        Bytes body;
    };
    // This 7 has to turn up in the bodies sent with capability 0x40, and only there.
    codec.SetReportPeriodSetting(7);
    // The capabilities decide which request goes out for the same call. A quote is 1311, or 1328
    // with 0x08; a sorted page is 1314, 1316 with 0x04 or 1341 with 0x40; a ranking is 1205, or
    // 1343 with 0x40. Where a key of market 0 is sent, its market byte is one of the zeros, so the
    // code starts one byte later. The name in request 1721 is cut from 120 to 99 characters, not
    // refused, and its field ends with the body at 110.
    const std::vector<Case> cases = {
        {"1311 quote", 0, [&] { return codec.RequestQuote(kTag, &stock); },
         Build(10).U16(0, 1311).U16(2, 1).Text(4, "600010").b},
        {"1328 quote", 0x08, [&] { return codec.RequestQuote(kTag, &stock); },
         Build(10).U16(0, 1328).U16(2, 1).Text(4, "600010").b},
        {"1329 list", 0x08, [&] { return codec.RequestQuoteList(kTag, keys, 2); },
         Build(18).U16(0, 1329).U16(2, 2).Text(5, "000001").U8(11, 1).Text(12, "600010").b},
        {"1314 page", 0, [&] { return codec.RequestSortedPage(kTag, 0, 14, 20, 40, 1); },
         Build(12).U16(0, 1314).U16(2, 0).U16(4, 14).U16(6, 20).U16(8, 40).U16(10, 1).b},
        {"1316 page", 0x04, [&] { return codec.RequestSortedPage(kTag, 0, 14, 20, 40, 1); },
         Build(12).U16(0, 1316).U16(4, 14).U16(6, 20).U16(8, 40).U16(10, 1).b},
        {"1341 page", 0x40, [&] { return codec.RequestSortedPage(kTag, 0, 14, 20, 40, 1); },
         Build(20).U16(0, 1341).U16(4, 14).U16(6, 20).U16(8, 40).U16(10, 1).U16(12, 7).b},
        {"1342 page keys", 0x40, [&] { return codec.RequestPageQuotes(kTag, keys, 2); },
         Build(26).U16(0, 1342).U16(2, 7).U16(10, 2).Text(13, "000001").U8(19, 1).Text(20, "600010").b},
        {"1343 ranking", 0x40, [&] { return codec.RequestRanking(kTag, 3, 20); },
         Build(12).U16(0, 1343).U8(2, 3).U16(3, 7).U8(11, 20).b},
        {"1205 ranking", 0, [&] { return codec.RequestRanking(kTag, 3, 20); },
         Build(4).U16(0, 1205).U8(2, 3).U8(3, 20).b},
        {"4055 big orders", 0, [&] { return codec.RequestBigOrders(kTag, -1); },
         Build(14).U16(0, 4055).I32(2, -1).I32(6, LiveState().bigOrderVolume).b},
        {"1309 minutes", 0, [&] { return codec.RequestMinuteTrend(kTag, &stock, nullptr, nullptr, nullptr, true); },
         Build(14).U16(0, 1309).U16(2, 1).Text(4, "600010").U16(10, 1).b},
        {"4020 past minutes", 0, [&] { return codec.RequestHistoryTrend(kTag, &stock, 20240605); },
         Build(13).U16(0, 4020).I32(2, 20240605).U8(6, 1).Text(7, "600010").b},
        {"4037 ticks", 0, [&] { return codec.RequestTicks(kTag, &stock, 180, 60, true); },
         Build(14).U16(0, 4037).U16(2, 1).Text(4, "600010").U16(10, 180).U16(12, 60).b},
        {"4021 past ticks", 0, [&] { return codec.RequestHistoryTicks(kTag, &stock, 20240605, 0, 60); },
         Build(18).U16(0, 4021).I32(2, 20240605).U16(6, 1).Text(8, "600010").U16(16, 60).b},
        {"1324 bars", 0, [&] { return codec.RequestBars(kTag, &stock, 0, 500, 4, 1, nullptr, nullptr); },
         Build(18).U16(0, 1324).U16(2, 1).Text(4, "600010").U16(10, 4).U16(12, 1).U16(16, 500).b},
        {"4040 bar history", 0, [&] { return codec.RequestBarHistory(kTag, &stock, 20240101, 20240607, 4); },
         Build(20).U16(0, 4040).U16(2, 1).Text(4, "600010").I32(10, 20240101).I32(14, 20240607).U16(18, 4).b},
        {"707 info text", 0, [&] { return codec.RequestStockInfoText(kTag, "600010", 2048, 100, false); },
         Build(14).U16(0, 707).I32(2, 2048).U16(6, 100).Text(8, "600010").b},
        {"720 info search", 0, [&] { return codec.RequestInfoSearch(kTag, "600010", 1, 2, "abc", 3, 4, 5); },
         Build(104)
             .U16(0, 720)
             .U16(2, 1)
             .Text(4, "600010")
             .U16(10, 2)
             .Text(12, "abc")
             .I32(90, 3)
             .I32(94, 4)
             .U16(98, 5)
             .b},
        {"1721 harbour", 0, [&] { return codec.RequestInfoHarbourList(kTag, std::string(120, 'n').c_str(), 9); },
         Build(110).U16(0, 1721).I32(2, 9).I32(6, 30000).Text(10, std::string(99, 'n').c_str()).b},
    };
    for (const Case& c : cases) {
        // Has to come before the call, because the builder picks its request by the capabilities
        // in force at that moment.
        codec.SetCapabilities(c.capabilities);
        EXPECT_EQ(c.build(), 1) << c.name;
        EXPECT_EQ(link.LastBody(), c.body) << c.name;
        ExpectSentWithTag();
    }
    // The refusals below rely on this: without it the capabilities of the last case would still
    // hold.
    codec.SetCapabilities(0);

    // With the deep quote rights the snapshot goes out as one stamped key; without them the deep
    // requests are refused, as are quarter bars without capability 0x08 and bars in maintenance.
    const size_t sent = link.sent.size();
    EXPECT_EQ(codec.RequestOrderRank(kTag, 1, 2), 0);
    EXPECT_EQ(codec.RequestTickDetail(kTag, &stock, 0, 10, true), 0);
    EXPECT_EQ(codec.RequestBars(kTag, &stock, 0, 10, 10, 1, nullptr, nullptr), 0);
    codec.SetBarRequestsBlocked(true);
    // Period 4 was accepted in the table above, so the block is the only reason for this refusal.
    // It is lifted right after, or it would hide the reason for later ones.
    EXPECT_EQ(codec.RequestBars(kTag, &stock, 0, 10, 4, 1, nullptr, nullptr), 0);
    codec.SetBarRequestsBlocked(false);
    EXPECT_EQ(codec.RequestQuote(kTag, nullptr), 0);
    EXPECT_EQ(link.sent.size(), sent);
    const bool saved[2] = {LiveState().marketRightFlags[0], LiveState().marketRightFlags[1]};
    const bool grant = LiveState().extQuoteGrant;
    LiveState().marketRightFlags[0] = true;
    LiveState().extQuoteGrant = true;
    EXPECT_EQ(codec.RequestQuote(kTag, &stock), 1);
    // The head is followed by one key of 11 bytes: market, six characters and a 4-byte stamp,
    // which is 0 here. That makes 4 + 11 = 15.
    EXPECT_EQ(link.LastBody(), Build(15).U16(0, 1318).U16(2, 1).U8(4, 1).Text(5, "600010").b);
    LiveState().marketRightFlags[0] = saved[0];
    LiveState().marketRightFlags[1] = saved[1];
    LiveState().extQuoteGrant = grant;
}

// The edge cases of the market parsers on hand-built answers.
TEST_F(CodecRequests, MarketParserEdgeCases)
{
    STOCKRECORD stock = {};
    std::strcpy(stock.code, "600010");
    stock.market = 1;

    // A tick count of 0x8000 or more is no ticks.
    TickRecord ticks[4];
    Answer(Build(40).U16(0, 0x8001).b);
    EXPECT_EQ(codec.ParseTicks(link.Answer(), &stock, ticks, 4, false), 0);

    // A tick-by-tick answer is XORed with 0x49 before its count is read.
    Bytes detail = Build(6).U16(0, 0).I32(2, 77).b;
    // XOR with the same value undoes itself, so this loop gives the bytes as the host sends them.
    // The number 77 behind the count shows that the whole body is turned back, not just the count.
    for (uint8_t& b : detail) b ^= 0x49;
    TradeRecord trades[2];
    int32_t value = 0;
    Answer(detail);
    EXPECT_EQ(codec.ParseTickDetail(link.Answer(), &stock, trades, 2, &value), 0);
    EXPECT_EQ(value, 77);

    // Titles: a count byte of 0x80 or more is none; 41 is 40.
    Answer(Build(2).U8(0, 0x80).b);
    EXPECT_EQ(codec.ParseStockInfoTitles(link.Answer()), 0);
    // Titles take 24 bytes each, and the body really holds 41, so it is the limit of 40 that cuts
    // the list and not the end of the answer.
    Answer(Build(2 + 24 * 41).U8(0, 41).b);
    EXPECT_EQ(codec.ParseStockInfoTitles(link.Answer()), 40);
    EXPECT_EQ(InfoTitleCount, 40);

    // An information text of 30,721 bytes is refused; one that fits is copied with its NUL.
    std::vector<char> text(40000);
    Answer(Build(12 + 30721).U16(10, 30721).b);
    EXPECT_EQ(codec.ParseInfoText(link.Answer(), text.data(), text.size()), 0);
    Answer(Build(12).U16(10, 3).Text(12, "abc").b);
    EXPECT_EQ(codec.ParseInfoText(link.Answer(), text.data(), text.size()), 3);
    EXPECT_STREQ(text.data(), "abc");

    // A ranking of unknown stocks takes none of them (no stock table here).
    Build ranking(1);
    ranking.U8(0, 1);
    // Nine boards with one entry of 15 bytes: market, code and eight zero bytes. The literal is
    // split after \x01 because a hex escape takes in all hex digits that follow and would swallow
    // the code.
    for (int board = 0; board < 9; ++board)
        ranking.Append("\x01"
                       "582001"
                       "\0\0\0\0\0\0\0\0",
                       15);
    Answer(ranking.b);
    RankingBoard boards[9];
    // The result is the number of boards, even when no entry of a board could be used.
    EXPECT_EQ(codec.ParseRanking(link.Answer(), boards), 9);
    EXPECT_EQ(+boards[0].count, 0);
    // A ranking whose boards pass the body is bad.
    Answer(Build(1).U8(0, 0x7F).b);
    EXPECT_EQ(codec.ParseRanking(link.Answer(), boards), 0);

    // The bar download: a length past the body merges nothing; a period of no file does nothing.
    Answer(Build(6).U16(0, 4).I32(2, 3200).b);
    // The head gives the period at 0 and the length in bytes at 2. This one announces 3200 bytes
    // and ends after the head.
    EXPECT_EQ(codec.SaveBarHistory(link.Answer(), &stock), 0);
    Answer(Build(6 + 32).U16(0, 5).I32(2, 32).b);
    // A period that is not stored counts as done, so the result is 1 although no file is written.
    EXPECT_EQ(codec.SaveBarHistory(link.Answer(), &stock), 1);

    // A short past-day minute trend writes nothing to the past-day file.
    std::vector<MinutePoint> minutes(240);
    Answer(Build(6).U16(0, 240).b);
    // The answer announces 240 points and carries none. It is refused before the file is touched,
    // since a day saved with missing points would later be read back as complete.
    EXPECT_EQ(codec.ParseHistoryTrend(link.Answer(), &stock, minutes.data(), 240, &value, 20240605), 0);
    EXPECT_FALSE(codec.LastError().empty());
    EXPECT_FALSE(Exists(GetZstCachePath(stock)));
}

// The quote of the stock linked to the trading window is pushed to it; a single quote of another stock
// drops the link, a quote list leaves it. The quote store does it for every single quote's answer under the
// stock the answer names, before (and whether or not) a window parses it; a window that parses the answer
// of another stock than it asked about gets nothing, and nothing goes to the link under its stock.
TEST_F(CodecRequests, LinkedStockQuoteIsPushed)
{
    // Stands in for the trading window: it is linked to 600010 in market 1 and records what the
    // codec tells it.
    struct Push : IQuotePush {
        bool IsLinkedStock(int market, const char* code) override
        {
            return market == 1 && std::strcmp(code, "600010") == 0;
        }
        void PushQuoteToTrader(const QUOTERECORD& quote) override { pushed.push_back(quote.last); }
        void DropLink() override { ++dropped; }
        std::vector<float> pushed;
        int dropped = 0;
    } push;
    // The codec keeps this pointer and lives longer than push, so the link is taken away again at
    // the end of the test.
    codec.SetQuotePush(&push);
    QUOTERECORD quote = {};
    quote.prevClose = 10.f, quote.open = quote.high = quote.low = quote.last = 10.5f;
    std::vector<uint8_t> room(4096);
    // Packs the quote as it is at the time of the call, since it is captured by reference, and
    // sends it under the given request number. Only the bytes the writer used go into the answer.
    auto answer = [&](const char* code, uint8_t market, uint16_t requestCode) {
        CWireWriter w(room.data(), room.size());
        PackQuote(w, market, code, quote, true, false);
        link.SetAnswer(Bytes(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(w.Length())), 0, requestCode);
    };
    STOCKRECORD linked = {}, other = {};
    std::strcpy(linked.code, "600010");
    linked.market = 1;
    std::strcpy(other.code, "000001");
    QUOTERECORD out;
    for (uint16_t requestCode : {1311, 1328}) {
        SCOPED_TRACE(requestCode);
        push.pushed.clear();
        push.dropped = 0;
        // A new price for each round, so a value left over from the round before would not pass.
        quote.last += 0.1f;
        answer("600010", 1, requestCode);
        EXPECT_EQ(codec.StoreQuotes(link.Answer()), 1);
        ASSERT_EQ(push.pushed.size(), 1u);
        EXPECT_FLOAT_EQ(push.pushed[0], quote.last);
        EXPECT_EQ(codec.ParseQuote(link.Answer(), &linked, &out, nullptr), 1);
        EXPECT_FLOAT_EQ(out.last, quote.last);
        EXPECT_EQ(push.pushed.size(), 1u) << "parsing pushed the quote a second time";

        // Another stock's quote ends the link though no window takes the answer.
        answer("000001", 0, requestCode);
        EXPECT_EQ(codec.StoreQuotes(link.Answer()), 1);
        EXPECT_EQ(push.dropped, 1);
        EXPECT_EQ(push.pushed.size(), 1u);

        // A window that shows the linked stock again parses that late answer: it is not the linked stock's
        // quote, and the window's quote stays as it was.
        QUOTERECORD shown = {};
        shown.last = 3.25f;
        // The answer names 000001 and the window asked for 600010. The parser compares the two and
        // returns 0 without writing to the caller's record.
        EXPECT_EQ(codec.ParseQuote(link.Answer(), &linked, &shown, nullptr), 0);
        EXPECT_FLOAT_EQ(shown.last, 3.25f);
        // For the stock it does belong to, the same answer parses normally, and again without a
        // push or another dropped link.
        EXPECT_EQ(codec.ParseQuote(link.Answer(), &other, &out, nullptr), 1);
        EXPECT_EQ(push.pushed.size(), 1u);
        EXPECT_EQ(push.dropped, 1);
    }

    // A quote list of another stock leaves the link.
    push.dropped = 0;
    Build list;
    // The list has its count at 2, and the items follow from byte 4.
    list.U16(0, 0).U16(2, 1);
    QuoteListEntry entry = {};
    entry.key.market = 0;
    std::strcpy(entry.key.code, "000001");
    entry.quote = quote;
    CWireWriter w(room.data(), room.size());
    PackQuoteListItem(w, entry, true, false);
    list.Append(room.data(), w.Length());
    link.SetAnswer(list.b, 0, 1313);
    EXPECT_EQ(codec.StoreQuotes(link.Answer()), 1);
    EXPECT_EQ(push.dropped, 0);
    codec.SetQuotePush(nullptr);
}

}  // namespace

// A date in the server information that is no calendar day would stamp the stock files, which the
// next start refuses: the answer is refused whole and nothing is written.
TEST_F(CodecRequests, ServerInformationWithADamagedDateChangesNothing)
{
    // The offsets point into the body of ServerInfoAnswer. 20214751 has month 47 and day 51,
    // 20187440 has month 74 and day 40; a date of 0 is no day either. wide tells a 4-byte date
    // from the single byte of the host's month.
    const struct {
        const char* name;
        size_t offset;
        int32_t value;
        bool wide;
    } cases[] = {
        {"market 0 date", 42, 20214751, true},
        {"market 1 date", 50, 20187440, true},
        {"market 0 date of 0", 42, 0, true},
        {"host month 13", 4, 13, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LiveState().todayDate = 20200101;
        Build answer;
        answer.b = ServerInfoAnswer(0x08, 1, false);
        if (c.wide)
            answer.I32(c.offset, c.value);
        else
            answer.U8(c.offset, static_cast<uint8_t>(c.value));
        Answer(answer.b);
        // Starting from 7 shows that the caller's variables are left alone when the answer is
        // refused.
        int32_t szDate = 7, shDate = 7;
        EXPECT_EQ(codec.ParseServerInfo(link.Answer(), &szDate, &shDate, nullptr, nullptr, nullptr), 0);
        EXPECT_FALSE(codec.LastError().empty());
        EXPECT_EQ(LiveState().todayDate, 20200101);
        EXPECT_EQ(szDate, 7);
        EXPECT_EQ(shDate, 7);
        EXPECT_FALSE(Exists(File("ZexW.Ini")));
    }
}

// Sessions that make no trading day (a close before its open, minutes past the day) are neither
// used nor saved: the market keeps the sessions it has; the other market takes its new ones.
TEST_F(CodecRequests, ServerInformationSessionsThatMakeNoTradingDayAreLeftOut)
{
    // Each case breaks one rule for market 1: 1218 lies after the close at 570, 65085 is far past
    // the 1440 minutes of a day, the afternoon starts at 600 before the morning ends at 690, and
    // the last has no minute between opening and close.
    const struct {
        const char* name;
        uint16_t sh[6];
    } cases[] = {
        {"close before open", {1218, 570, 780, 900, 900, 900}},
        {"minutes past the day", {570, 690, 780, 65085, 65085, 65085}},
        {"afternoon before morning", {570, 690, 600, 900, 900, 900}},
        {"no minute open", {570, 570, 570, 570, 570, 570}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The accepted market writes to this file in each round, so it is removed first; together
        // with the default tables this keeps one case from passing on what another left.
        DeleteFileA(File("ZexW.Ini").c_str());
        SetSessionTable(0, DefaultSessionTable());
        SetSessionTable(1, DefaultSessionTable());
        Build answer;
        answer.b = ServerInfoAnswer(0x08, 1, false);
        const uint16_t sz[6] = {555, 690, 780, 901, 902, 903};
        for (int k = 0; k < 6; ++k) answer.U16(9 + 2 * k, sz[k]).U16(25 + 2 * k, c.sh[k]);
        Answer(answer.b);
        // Bad sessions of one market do not refuse the answer, unlike a bad date: the call
        // succeeds and only that market's sessions are left out.
        ASSERT_EQ(codec.ParseServerInfo(link.Answer(), nullptr, nullptr, nullptr, nullptr, nullptr), 1);
        SessionTable table;
        GetSessionTable(1, &table);
        EXPECT_EQ(std::memcmp(table.minutes, DefaultSessionTable().minutes, sizeof table.minutes), 0);
        EXPECT_EQ(GetSessionLength(table), 240);
        GetSessionTable(0, &table);
        EXPECT_EQ(table.Open(0), 555);
        const std::string ini = File("ZexW.Ini");
        EXPECT_EQ(ReadProfileInt(ini, "TIME", "SZQSK", -1), 555);
        // The default of -1 shows that the key is missing, not that it was written with the old
        // value.
        EXPECT_EQ(ReadProfileInt(ini, "TIME", "SHQSK", -1), -1);
        EXPECT_EQ(ReadProfileInt(ini, "TIME", "SHYSS", -1), -1);
    }
}

// Downloaded bars reach the day file only with real dates and prices and in date order: the first
// bar that is not ends the batch, and what the file held stays.
TEST_F(CodecRequests, BarHistoryIsMergedOnlyInDateOrder)
{
    STOCKRECORD stock = {};
    std::strcpy(stock.code, "600010");
    stock.market = 1;
    // Points the data folder into the test's own folder before the path of the day file is asked
    // for, so the bars are written there.
    const ScopedText<sizeof(LiveState().dataFolder)> keepDataFolder(LiveState().dataFolder,
                                                                    (folder + "vipdoc\\").c_str());
    const std::string dayFile = GetDayBarPath(&stock);
    // CreateDirectoryA makes one level at a time, so each folder of the path below the home folder
    // is created in turn, from the outside in.
    for (size_t at = folder.size(); (at = dayFile.find('\\', at)) != std::string::npos; ++at)
        CreateDirectoryA(dayFile.substr(0, at).c_str(), nullptr);
    auto dayBar = [](int32_t date, uint32_t price) {
        BARRECORD bar = {};
        bar.date = date;
        const uint32_t prices[4] = {price, price + 10, price - 10, price};
        // Fills four neighbouring 32-bit fields starting at open: 1000 gives 1000, 1010, 990 and
        // 1000. This relies on the fields lying next to each other in BARRECORD.
        std::memcpy(&bar.open, prices, sizeof prices);
        bar.amount = 1000.0f;
        bar.volume = 100;
        return bar;
    };
    // A 6-byte head with period 4 and the length in bytes, not in bars, followed by the bars
    // themselves.
    auto answer = [](const std::vector<BARRECORD>& bars) {
        const size_t bytes = bars.size() * sizeof(BARRECORD);
        Build a(6);
        a.U16(0, 4).I32(2, static_cast<int32_t>(bytes));
        a.Append(bars.data(), bytes);
        return a.b;
    };
    // Reads back up to 16 dates in the order of the file, more than the largest case leaves in it.
    auto fileDates = [&] {
        std::vector<BARRECORD> bars(16);
        const int n = ReadBarFileTail(dayFile, bars.data(), 16);
        std::vector<int32_t> dates;
        for (int i = 0; i < n; ++i) dates.push_back(bars[static_cast<size_t>(i)].date);
        return dates;
    };
    Answer(answer({dayBar(20240603, 1000), dayBar(20240604, 1010)}));
    ASSERT_EQ(codec.SaveBarHistory(link.Answer(), &stock), 1);
    ASSERT_EQ(fileDates(), (std::vector<int32_t>{20240603, 20240604}));

    // The cases build on each other: each expected list starts with what the earlier ones left, so
    // their order must stay. In the first, 0605 and 0607 are taken, 0606 ends the batch, and 0610
    // is not taken although it would be in order. In the last, the first bar already ends the
    // batch, so the file stays as it is.
    const struct {
        const char* name;
        std::vector<BARRECORD> bars;
        std::vector<int32_t> file;
    } cases[] = {
        {"one bar out of order",
         {dayBar(20240605, 1000), dayBar(20240607, 1000), dayBar(20240606, 1000), dayBar(20240610, 1000)},
         {20240603, 20240604, 20240605, 20240607}},
        {"the first bar later than the second",
         {dayBar(20240612, 1000), dayBar(20240611, 1000)},
         {20240603, 20240604, 20240605, 20240607, 20240612}},
        {"a month of 74",
         {dayBar(20240613, 1000), dayBar(20187440, 1000), dayBar(20240614, 1000)},
         {20240603, 20240604, 20240605, 20240607, 20240612, 20240613}},
        {"a high below the low first",
         {dayBar(20240617, 0xFFFFFFF0u), dayBar(20240618, 1000)},
         {20240603, 20240604, 20240605, 20240607, 20240612, 20240613}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(answer(c.bars));
        // A batch that is cut short, even before its first bar, still counts as handled and gives
        // 1; the dates in the file are what shows how much was taken.
        EXPECT_EQ(codec.SaveBarHistory(link.Answer(), &stock), 1);
        EXPECT_EQ(fileDates(), c.file);
    }
}
