// The extended-market host's request bodies and answer decoders, and the information host's bodies
// and answers: every decoder against its encoder, hand-built bodies that lie about their counts,
// and the edges of the login block, the quote list's two entry sizes and the bars without a price.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/blowfish.h"
#include "net/logic/ext_codec.h"
#include "net/logic/framing.h"
#include "net/logic/info_request.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes because many fields sit at odd offsets, where a cast pointer would be
// misaligned. There is no bounds check: offset plus sizeof(T) must lie within body.
template <typename T>
T At(const Bytes& body, size_t offset)
{
    T value;
    std::memcpy(&value, body.data() + offset, sizeof value);
    return value;
}

// Uses EXPECT and not ASSERT because a fatal assertion returns without a value, which a function
// with a result cannot do. A bad code is therefore reported and the test goes on with the key as
// it is.
STOCKKEY Key(uint8_t market, const char* code)
{
    STOCKKEY key;
    EXPECT_TRUE(MakeExtKey(market, code, &key));
    return key;
}

// The whole item is zeroed first, so ext is all zero bytes when withExt is false. The quote list
// test compares ext with memcmp and depends on that. The other prices follow from last: 70000
// gives a prevClose of 69999 and an averagePrice of 69999.5.
ExtQuoteItem Item(uint8_t market, const char* code, bool withExt, float last)
{
    ExtQuoteItem item = {};
    item.key = Key(market, code);
    item.quote.last = last;
    item.quote.prevClose = last - 1;
    item.quote.volume = 1234;
    item.hasExt = withExt;
    if (withExt) {
        item.ext.averagePrice = last - 0.5f;
        item.ext.quoteDate = 20240607;
    }
    return item;
}

TEST(ExtRequests, BodiesHaveTheirLayouts)
{
    uint8_t body[2048];
    // The builders run while the table is being filled and they share one body, each overwriting
    // the one before. The table can therefore check returned lengths; contents are checked further
    // down on fresh builds.
    struct Case {
        const char* name;
        size_t length;
        size_t expected;
        uint16_t code;
    };
    STOCKKEY one = Key(31, "00700");
    // The lengths are sums of packed fields. Ticks take 2 for the request code, 1 for the market,
    // 9 for the stock code, 4 for the start and 2 for the count, 18 in all. A quote list takes 4
    // plus 10 for a key, and the empty list is expected to have the same 14 bytes as a list of
    // one.
    const Case cases[] = {
        {"server info", BuildExtPlainRequest(body, sizeof body, EXT_SERVER_INFO), 2, EXT_SERVER_INFO},
        {"code list", BuildExtTableRequest(body, sizeof body, EXT_CODE_LIST, 400, 200), 8, EXT_CODE_LIST},
        {"quote", BuildExtKeyRequest(body, sizeof body, EXT_QUOTE, 31, "00700"), 12, EXT_QUOTE},
        {"one-key list", BuildExtQuoteListRequest(body, sizeof body, &one, 1), 14, EXT_QUOTE_LIST},
        {"empty list", BuildExtQuoteListRequest(body, sizeof body, nullptr, 0), 14, EXT_QUOTE_LIST},
        {"sorted page", BuildExtSortedPageRequest(body, sizeof body, 28, 1, 20, 40, 1), 11, EXT_SORTED_PAGE},
        {"ticks", BuildExtTicksRequest(body, sizeof body, 28, "CU2407AB", 5, 180), 18, EXT_TICKS},
        {"bars", BuildExtBarsRequest(body, sizeof body, 28, "AL2408", 4, 1, 0, 280), 22, EXT_BARS},
        {"broker queue", BuildExtBrokerQueueRequest(body, sizeof body, 1, 9, 31, "00700"), 14, EXT_BROKER_QUEUE},
        {"login", BuildExtLoginRequest(body, sizeof body, "user", "pass", 1, 2, 3), 82, EXT_LOGIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.length, c.expected);
    }
    // Fields of the last few, rebuilt one by one.
    ASSERT_EQ(BuildExtTicksRequest(body, sizeof body, 28, "CU2407AB", 5, 180), 18u);
    Bytes b(body, body + 18);
    EXPECT_EQ(At<uint16_t>(b, 0), EXT_TICKS);
    EXPECT_EQ(b[2], 28);
    // Eight characters are the longest code that fits: with the NUL they fill bytes 3 to 11, and
    // the next field starts at 12.
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[3]), "CU2407AB");
    EXPECT_EQ(At<int32_t>(b, 12), 5);
    EXPECT_EQ(At<uint16_t>(b, 16), 180);
    // Built again with 3 and 70 in place of the table's 1 and 0, so that the four numbers differ
    // and two swapped fields would show.
    ASSERT_EQ(BuildExtBarsRequest(body, sizeof body, 28, "AL2408", 4, 3, 70, 280), 22u);
    b.assign(body, body + 22);
    EXPECT_EQ(At<uint16_t>(b, 12), 4);
    EXPECT_EQ(At<uint16_t>(b, 14), 3);
    EXPECT_EQ(At<int32_t>(b, 16), 70);
    EXPECT_EQ(At<uint16_t>(b, 20), 280);
    ASSERT_EQ(BuildExtBrokerQueueRequest(body, sizeof body, 1, 9, 31, "00700"), 14u);
    // Here two single bytes stand before the market, so the stock code starts at 5 and not at 3,
    // and its nine bytes end the body at 14.
    EXPECT_EQ(body[2], 1);
    EXPECT_EQ(body[3], 9);
    EXPECT_EQ(body[4], 31);
    EXPECT_STREQ(reinterpret_cast<const char*>(body + 5), "00700");
    ASSERT_EQ(BuildExtSortedPageRequest(body, sizeof body, 28, 1, 20, 40, 1), 11u);
    b.assign(body, body + 11);
    EXPECT_EQ(b[2], 28);
    // This request has no stock code, so its four 16-bit numbers follow the market byte directly,
    // at the odd offsets 3, 5, 7 and 9.
    EXPECT_EQ(At<uint16_t>(b, 3), 1);
    EXPECT_EQ(At<uint16_t>(b, 5), 20);
    EXPECT_EQ(At<uint16_t>(b, 7), 40);
    EXPECT_EQ(At<uint16_t>(b, 9), 1);
}

TEST(ExtRequests, WhatCannotBeSentIsRefused)
{
    uint8_t body[2048];
    EXPECT_EQ(BuildExtKeyRequest(body, sizeof body, EXT_QUOTE, 31, "123456789"), 0u);  // 9 characters
    // The builders answer 0 for a request they refuse. Eight characters and a NUL fill the
    // nine-byte field exactly; a ninth would leave no place for the NUL, and the code is refused
    // rather than shortened.
    EXPECT_EQ(BuildExtKeyRequest(body, sizeof body, EXT_QUOTE, 31, "12345678"), 12u);
    EXPECT_EQ(BuildExtKeyRequest(body, 11, EXT_QUOTE, 31, "00700"), 0u);  // no room
    // The user name has 50 bytes in the block and the password 20, the NUL included. So 49
    // characters pass while 50 are refused, and a password of 20 is refused as well.
    EXPECT_EQ(BuildExtLoginRequest(body, sizeof body, std::string(50, 'u').c_str(), "p", 0, 0, 0), 0u);
    EXPECT_EQ(BuildExtLoginRequest(body, sizeof body, std::string(49, 'u').c_str(), "p", 0, 0, 0), 82u);
    EXPECT_EQ(BuildExtLoginRequest(body, sizeof body, "u", std::string(20, 'p').c_str(), 0, 0, 0), 0u);
    // One key more than the limit is really there, so the refusal below concerns the limit and not
    // missing keys. The largest list must also fit into body: at 4 + 10 per key, 2048 bytes hold
    // up to 204 keys, and a higher limit needs a larger buffer.
    std::vector<STOCKKEY> keys(kMaxExtQuoteListKeys + 1, Key(31, "00700"));
    EXPECT_EQ(BuildExtQuoteListRequest(body, sizeof body, keys.data(), kMaxExtQuoteListKeys),
              4 + 10u * kMaxExtQuoteListKeys);
    EXPECT_EQ(BuildExtQuoteListRequest(body, sizeof body, keys.data(), kMaxExtQuoteListKeys + 1), 0u);
}

TEST(ExtRequests, LoginBlockIsEncipheredWithTheFixedKey)
{
    // Exactly the size of the request: 2 bytes of request code in clear and an enciphered block of
    // 80, which is ten of Blowfish's 8-byte blocks.
    uint8_t body[82];
    ASSERT_EQ(BuildExtLoginRequest(body, sizeof body, "示例用户", "secret", 7, 8, 9), 82u);
    EXPECT_EQ(At<uint16_t>(Bytes(body, body + 2), 0), EXT_LOGIN);
    // Nothing of the user name or password stands in clear.
    const std::string wire(reinterpret_cast<const char*>(body), sizeof body);
    EXPECT_EQ(wire.find("secret"), std::string::npos);

    // The block is opened here with a cipher of the test's own, so a change of key or cipher mode
    // in the builder shows up even if the decoder were changed along with it.
    CBlowfish cipher(reinterpret_cast<const uint8_t*>("GUARDS19980611_KPLMN"), 20);
    uint8_t block[80];
    // Decrypt works in place, so it gets a copy. The copy starts behind the request code, which is
    // not enciphered.
    std::memcpy(block, body + 2, 80);
    ASSERT_EQ(cipher.Decrypt(block, 80), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(block), "示例用户");
    EXPECT_STREQ(reinterpret_cast<const char*>(block + 50), "secret");
    EXPECT_EQ(block[70], 0);
    float version;
    // The float starts at byte 71, after the 50 bytes of user name, the 20 of password and a zero
    // byte, so it is misaligned and has to be copied out.
    std::memcpy(&version, block + 71, 4);
    EXPECT_FLOAT_EQ(version, 1.3f);
    // The last three arguments, 7, 8 and 9, do not go out in the order they are passed: the third
    // comes first, then the first and the second. Different values make a mix-up visible.
    EXPECT_EQ(block[75], 9);  // c
    EXPECT_EQ(block[76], 7);  // a
    EXPECT_EQ(block[77], 8);  // b
    EXPECT_EQ(block[78], 0);
    EXPECT_EQ(block[79], 0);

    ExtLoginBlock seen;
    // DecipherExtLoginBlock takes the whole body with its request code, unlike the Decrypt call
    // above, and refuses one that is a byte short.
    ASSERT_TRUE(DecipherExtLoginBlock(body, sizeof body, &seen));
    EXPECT_STREQ(seen.user, "示例用户");
    EXPECT_STREQ(seen.password, "secret");
    EXPECT_FALSE(DecipherExtLoginBlock(body, 81, &seen));
}

TEST(ExtAnswers, LoginAnswers)
{
    // One answer object serves the whole test, so the decoder has to reset what an earlier answer
    // left. The last edition check relies on this: it expects an empty edition after a decode that
    // filled it.
    ExtLoginAnswer answer;
    Bytes refused = EncodeExtLoginRefused("用户名或密码错误");
    ASSERT_TRUE(DecodeExtLoginAnswer(refused.data(), refused.size(), &answer));
    EXPECT_FALSE(answer.accepted);
    EXPECT_EQ(answer.text, "用户名或密码错误");
    // A refusal text without its NUL ends at the body's end.
    Bytes cut = {0, 0, 0, 'n', 'o'};
    // The text starts at offset 3 and the body has 5 bytes, so the decoder has to stop after two
    // characters without finding a NUL.
    ASSERT_TRUE(DecodeExtLoginAnswer(cut.data(), cut.size(), &answer));
    EXPECT_EQ(answer.text, "no");

    Bytes accepted = EncodeExtLoginAccepted(14, 35, 27, "演示主站");
    ASSERT_TRUE(DecodeExtLoginAnswer(accepted.data(), accepted.size(), &answer));
    EXPECT_TRUE(answer.accepted);
    // The host's clock is turned into seconds since midnight: 14:35:27 is 50400 + 2100 + 27 =
    // 52527.
    EXPECT_EQ(answer.hostSecondOfDay, 14 * 3600 + 35 * 60 + 27);
    EXPECT_EQ(answer.message, "演示主站");
    EXPECT_EQ(answer.edition, "");
    // Sixty bytes are too few for an accepted answer, and the decode fails as a whole. A body that
    // merely ends inside the edition field is still accepted, as shown further down.
    EXPECT_FALSE(DecodeExtLoginAnswer(accepted.data(), 60, &answer));

    // The edition id beside the clock; one longer than its field is cut to it, one of a body too short
    // for the field is none.
    struct EditionCase {
        const char* sent;
        const char* decoded;
    };
    for (const EditionCase& c :
         {EditionCase{"welmora", "welmora"}, EditionCase{"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"}}) {
        // The second id has 26 letters and comes back as its first 20. Message and clock are
        // checked along with it, because a name running over its field would damage its
        // neighbours.
        Bytes withEdition = EncodeExtLoginAccepted(9, 30, 0, "演示主站", c.sent);
        ASSERT_TRUE(DecodeExtLoginAnswer(withEdition.data(), withEdition.size(), &answer)) << c.sent;
        EXPECT_EQ(answer.edition, c.decoded);
        EXPECT_EQ(answer.message, "演示主站");
        EXPECT_EQ(answer.hostSecondOfDay, 9 * 3600 + 30 * 60);
    }
    Bytes welmora = EncodeExtLoginAccepted(9, 30, 0, "", "welmora");
    // One byte short of the field's end: the edition is dropped entirely instead of being returned
    // in part, and the login still counts as decoded.
    ASSERT_TRUE(DecodeExtLoginAnswer(welmora.data(), kExtEditionOffset + kExtEditionBytes - 1, &answer));
    EXPECT_EQ(answer.edition, "");

    // The offset is the first clock minus the second, in seconds. A difference of exactly an hour
    // either way is kept; one second more gives 0, which means that no correction is applied.
    EXPECT_EQ(ExtClockOffset(36000 + 120, 36000), 120);
    EXPECT_EQ(ExtClockOffset(36000, 36000 + 3600), -3600);
    EXPECT_EQ(ExtClockOffset(36000 + 3601, 36000), 0);
    EXPECT_EQ(ExtClockOffset(36000, 36000 + 3601), 0);
    // Across midnight: 00:03 against 23:53 is ten minutes ahead, 23:55 against 00:05 ten minutes behind.
    EXPECT_EQ(ExtClockOffset(180, 86400 - 420), 600);
    // The plain difference is 86100 - 300 = 85800; taking off a day of 86400 gives -600.
    EXPECT_EQ(ExtClockOffset(86400 - 300, 300), -600);
    // Wrapping the day comes before the limit: 7200 - 84600 is -77400, which becomes 9000 after
    // adding a day, and that is over an hour, so the offset is 0.
    EXPECT_EQ(ExtClockOffset(7200, 86400 - 1800), 0);
}

TEST(ExtAnswers, ServerInformationCarriesTheCodeListHeader)
{
    // Zeroed so that bytes not set below, padding included, are known. The final memcmp looks at
    // the whole struct.
    CODELISTHEADER header = {};
    std::memcpy(header.text, "ZEXDSDATA1", 10);
    header.codeListVersion = 20240607;
    header.sessionVersion = 3;
    header.stockCount = 200;
    header.sessionCount = 4;
    // The header goes through the whole chain: to the information struct, to 32 bytes, back to the
    // struct and back to a header. The 4 and 1 are not part of the header and come back as value28
    // and value30.
    const Bytes body = EncodeExtServerInfo(ExtServerInfoFromHeader(header, 4, 1));
    ASSERT_EQ(body.size(), 32u);
    ExtServerInfo info;
    ASSERT_EQ(DecodeExtServerInfo(body.data(), body.size(), &info), 1);
    EXPECT_EQ(info.value28, 4);
    EXPECT_EQ(info.value30, 1);
    const CODELISTHEADER back = ExtServerInfoToHeader(info);
    EXPECT_EQ(std::memcmp(&back, &header, sizeof header), 0);
    EXPECT_EQ(DecodeExtServerInfo(body.data(), 31, &info), 0);
}

TEST(ExtAnswers, TableCountsAreClampedToBodyAndRoom)
{
    std::vector<EXTMARKETENTRY> markets(70);
    // Ids that rise with the index let a single look at out[63] prove that the records kept are
    // the first 64, in order: 12 + 63 = 75.
    for (size_t i = 0; i < markets.size(); ++i) markets[i].marketId = static_cast<uint8_t>(12 + i);
    std::vector<EXTMARKETENTRY> out(80);
    // The second argument is how many records are written and the third is how many are announced,
    // which lets the cases below lie about the count.
    Bytes body = EncodeExtMarkets(markets.data(), 70, 70);
    EXPECT_EQ(DecodeExtMarkets(body.data(), body.size(), out.data(), 80), 64);  // at most 64
    EXPECT_EQ(out[63].marketId, 12 + 63);
    EXPECT_EQ(DecodeExtMarkets(body.data(), body.size(), out.data(), 5), 5);  // the caller's room
    body = EncodeExtMarkets(markets.data(), 3, 40);                           // announces 40, holds 3
    EXPECT_EQ(DecodeExtMarkets(body.data(), body.size(), out.data(), 80), 3);
    body = EncodeExtMarkets(markets.data(), 0, 0);
    EXPECT_EQ(DecodeExtMarkets(body.data(), body.size(), out.data(), 80), 0);
    // A negative count yields no records, although three of them are in the body.
    body = EncodeExtMarkets(markets.data(), 3, -2);
    EXPECT_EQ(DecodeExtMarkets(body.data(), body.size(), out.data(), 80), 0);

    std::vector<CODELISTRECORD> rows(10);
    std::vector<CODELISTRECORD> rowsOut(200);
    // The announced 0xFFFF exceeds both the ten rows present and the room of 200, so the body's
    // length decides.
    body = EncodeExtCodeList(400, rows.data(), 10, 0xFFFF);
    EXPECT_EQ(DecodeExtCodeList(body.data(), body.size(), rowsOut.data(), 200), 10);
    EXPECT_EQ(DecodeExtCodeList(body.data(), body.size() - 1, rowsOut.data(), 200), 9);  // whole records only
    // The output has two places for four sessions: the decoder must stop at the room it is told,
    // or it writes past the vector.
    std::vector<SESSIONRECORD> sessions(4), sessionsOut(2);
    body = EncodeExtSessions(0, sessions.data(), 4, 4);
    EXPECT_EQ(DecodeExtSessions(body.data(), body.size(), sessionsOut.data(), 2), 2);
    EXPECT_EQ(DecodeExtSessions(body.data(), 5, sessionsOut.data(), 2), 0);
}

TEST(ExtAnswers, QuoteListEntriesHaveTheirOwnSizes)
{
    // Long and short entries alternate in part, so one wrong entry size puts the entries behind it
    // out of step.
    const std::vector<ExtQuoteItem> items = {Item(28, "CU2407", true, 70000), Item(12, "519001", false, 1.234f),
                                             Item(99, "NOSUCH", false, 3), Item(31, "00700", true, 321.5f)};
    const Bytes body = EncodeExtQuoteList(items, 4);
    // A 2-byte count, then 300 bytes for an entry with the extension and 160 for one without. The
    // entries therefore start at 2, 302, 462 and 622, and the body ends at 922.
    ASSERT_EQ(body.size(), 2u + 300 + 160 + 160 + 300);
    std::vector<ExtQuoteItem> seen;
    EXPECT_EQ(DecodeExtQuoteList(body.data(), body.size(), [&](const ExtQuoteItem& i) { seen.push_back(i); }), 4);
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].key.market, items[i].key.market);
        EXPECT_STREQ(seen[i].key.code, items[i].key.code);
        EXPECT_EQ(seen[i].hasExt, items[i].hasExt);
        EXPECT_FLOAT_EQ(seen[i].quote.last, items[i].quote.last);
        // Compared for the short entries too: where there is no extension, the decoder must hand
        // over a zeroed one and not the remains of the entry before.
        EXPECT_EQ(std::memcmp(&seen[i].ext, &items[i].ext, sizeof(DSQUOTEEXT)), 0);
    }
    // A count above the entries, and a body cut inside the last entry's extension.
    Bytes lying = EncodeExtQuoteList(items, 9);
    int n = DecodeExtQuoteList(lying.data(), lying.size(), [](const ExtQuoteItem&) {});
    EXPECT_EQ(n, 4);
    n = DecodeExtQuoteList(lying.data(), lying.size() - 1, [](const ExtQuoteItem&) {});
    // The last entry has 299 bytes left. That would be enough for a 160-byte entry, yet it is
    // dropped whole instead of being passed on without its extension.
    EXPECT_EQ(n, 3);

    ExtQuoteItem one;
    Bytes single;
    // A single quote is an entry on its own, with no count in front, so its length is exactly the
    // 300 bytes of an entry with the extension.
    EncodeExtQuoteItem(&single, items[0]);
    ASSERT_TRUE(DecodeExtQuote(single.data(), single.size(), &one));
    EXPECT_TRUE(one.hasExt);
    // With the extension 300 bytes are needed, so 299 fail although the plain quote would be
    // complete; 159 would not even hold that.
    EXPECT_FALSE(DecodeExtQuote(single.data(), 299, &one));
    EXPECT_FALSE(DecodeExtQuote(single.data(), 159, &one));
}

TEST(ExtAnswers, SeriesCountsAreClamped)
{
    const STOCKKEY key = Key(47, "FX01");
    std::vector<TickRecord> ticks(30);
    std::vector<MinutePoint> minutes(30);
    std::vector<PriceRow> rows(30);
    std::vector<ExtBrokerEntry> brokers(30);
    // The values rise with the index, so the checks on element 29 at the end tell the last record
    // from its neighbours.
    for (int i = 0; i < 30; ++i) {
        ticks[i].time = static_cast<uint16_t>(570 + i);
        ticks[i].price = 7000 + i;
        minutes[i].minute = static_cast<uint16_t>(480 + i);
        minutes[i].price = 7.1f + i * 0.0001f;
        rows[i].price = 7100 + i;
        brokers[i].bytes[0] = static_cast<uint8_t>(i);
    }
    std::vector<TickRecord> tickOut(40);
    std::vector<MinutePoint> minuteOut(40);
    std::vector<PriceRow> rowOut(40);
    std::vector<ExtBrokerEntry> brokerOut(40);
    STOCKKEY seen;

    // The four decoders write different record types. Wrapping them in one function signature lets
    // the same counts be tried on each, and the length is passed apart from the body so that a
    // case can pretend the body is shorter.
    struct Case {
        const char* name;
        Bytes body;
        std::function<int(const Bytes&, size_t, int)> decode;  // body, length, room
    };
    // The lambdas hold references to seen and to the output vectors. Those have 40 places, and no
    // room passed below may exceed that.
    const Case cases[] = {
        {"ticks", EncodeExtTicks(key, 0, ticks.data(), 30, 30),
         [&](const Bytes& b, size_t n, int room) { return DecodeExtTicks(b.data(), n, &seen, tickOut.data(), room); }},
        {"minutes", EncodeExtMinuteTrend(key, minutes.data(), 30, 30),
         [&](const Bytes& b, size_t n, int room) {
             return DecodeExtMinuteTrend(b.data(), n, &seen, minuteOut.data(), room);
         }},
        {"price table", EncodeExtPriceTable(key, rows.data(), 30, 30),
         [&](const Bytes& b, size_t n, int room) {
             return DecodeExtPriceTable(b.data(), n, &seen, rowOut.data(), room);
         }},
        {"broker queue", EncodeExtBrokerQueue(key, 1, brokers.data(), 30, 30),
         [&](const Bytes& b, size_t n, int room) {
             return DecodeExtBrokerQueue(b.data(), n, &seen, brokerOut.data(), room);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so a decoder that fails to fill in the key cannot pass on the key
        // of the one before.
        seen = STOCKKEY{};
        EXPECT_EQ(c.decode(c.body, c.body.size(), 40), 30);
        EXPECT_EQ(seen.market, 47);
        EXPECT_STREQ(seen.code, "FX01");
        EXPECT_EQ(c.decode(c.body, c.body.size(), 7), 7);        // the caller's room
        EXPECT_EQ(c.decode(c.body, c.body.size() - 1, 40), 29);  // whole records in the body
        // Eleven bytes do not reach a first whole record, and an empty body has none either: both
        // give 0.
        EXPECT_EQ(c.decode(c.body, 11, 40), 0);
        EXPECT_EQ(c.decode(c.body, 0, 40), 0);
    }
    // These places were filled by the first decode, of 30 records, and later decodes stopped at 7,
    // 29 and 0. Finding them intact shows that the decoders leave the places behind their last
    // record alone. The unary plus passes a copy, so the macro binds no reference to the record's
    // field.
    EXPECT_EQ(+tickOut[29].price, 7029);
    EXPECT_EQ(+minuteOut[29].minute, 509);
    EXPECT_EQ(+rowOut[29].price, 7129);
    EXPECT_EQ(brokerOut[29].bytes[0], 29);
    // The broker queue's count is a byte: the most it can say is 255.
    Bytes lying = EncodeExtBrokerQueue(key, 1, brokers.data(), 30, 255);
    // The announced 255 is above both the 30 entries in the body and the room of 40, and the
    // smaller limit, the body, wins.
    EXPECT_EQ(DecodeExtBrokerQueue(lying.data(), lying.size(), &seen, brokerOut.data(), 40), 30);
}

TEST(ExtAnswers, BarsWithoutAPriceAreDroppedWhole)
{
    std::vector<BARRECORD> bars(6);
    for (int i = 0; i < 6; ++i) {
        bars[i].date = 20240603 + i;
        // Prices run from 10 to 15, well clear of zero, so the bars changed below are the only
        // ones without a price.
        bars[i].open = bars[i].high = bars[i].low = bars[i].close = 10.0f + i;
        bars[i].volume = 100u + i;
    }
    // One bad price out of four is enough to drop the bar, whichever of them it is: here the low,
    // below the close.
    bars[1].low = 0;           // an early bar
    // Not zero, but too small to count as a price, so a comparison with exactly 0 would wrongly
    // keep this bar.
    bars[4].close = 0.00005f;  // a later one
    const Bytes body = EncodeExtBars(Key(28, "AL2408"), 4, 1, 0, bars.data(), 6, 6);
    std::vector<BARRECORD> out(10);
    // The mark of -1 tells a place the decoder never wrote from one it cleared to 0.
    for (BARRECORD& b : out) b.date = -1;
    STOCKKEY key;
    // Six bars are read and two dropped, and the rest move up without gaps: the bars at 0, 2, 3
    // and 5 end up in places 0 to 3.
    ASSERT_EQ(DecodeExtBars(body.data(), body.size(), &key, out.data(), 10), 4);
    const int32_t dates[] = {20240603, 20240605, 20240606, 20240608};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].date, dates[i]);
        EXPECT_GT(out[i].close, 1.0f);
    }
    // The freed places are cleared, nothing beyond the decoded records is touched.
    EXPECT_EQ(out[4].date, 0);
    // Places 4 and 5 belonged to the six bars read and must not keep stale copies of bars that
    // moved up. Place 6 was outside the answer and keeps its mark.
    EXPECT_EQ(out[5].date, 0);
    EXPECT_EQ(out[6].date, -1);
}

TEST(InfoRequests, BodiesOfTitlesAndText)
{
    InfoTitlesQuery query;
    query.userLevel = 3;
    // Forty markets are more than the request has places for, which forces the builder to cut the
    // list.
    query.markets = std::vector<uint16_t>(40, 7);
    query.market = 1;
    query.code = "600123";
    query.dataDate = 20240607;
    uint8_t body[kInfoTitlesBodyBytes];
    ASSERT_EQ(BuildInfoTitlesRequest(body, sizeof body, query), 225u);
    Bytes b(body, body + 225);
    EXPECT_EQ(At<uint16_t>(b, 0), 8003);
    EXPECT_EQ(At<uint16_t>(b, 2), 3);
    EXPECT_EQ(At<uint16_t>(b, 4), 30);  // the list ends before the mode
    // The list starts at 6 with two bytes for a market, so the 30th stands at 6 + 2 * 29 = 64. A
    // 31st would land on 66, which is why the zero there matters.
    EXPECT_EQ(At<uint16_t>(b, 64), 7);
    EXPECT_EQ(At<uint16_t>(b, 66), 0);
    EXPECT_EQ(b[68], 1);
    EXPECT_EQ(b[69], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[70]), 6), "600123");
    // The 7th of June is day 159 of 2024, so 159 days back is 31 December 2023, and 41 more lead
    // to 20 November.
    EXPECT_EQ(At<int32_t>(b, 77), 20231120);  // 200 days back
    EXPECT_EQ(At<int32_t>(b, 81), 20240607);
    EXPECT_EQ(At<uint16_t>(b, 223), 15);
    // In this mode byte 68 changes from 1 to 0 and the range starts on the data date itself
    // instead of 200 days before it.
    query.mode = INFO_TITLES_DATA_DATE;
    ASSERT_EQ(BuildInfoTitlesRequest(body, sizeof body, query), 225u);
    b.assign(body, body + 225);
    EXPECT_EQ(b[68], 0);
    EXPECT_EQ(At<int32_t>(b, 77), 20240607);
    EXPECT_EQ(BuildInfoTitlesRequest(body, 224, query), 0u);

    // The four ids have different values, so a swap of two fields in the body would be noticed.
    InfoTitleRecord title = {};
    title.id1 = 11;
    title.id2 = 22;
    title.id3 = 333;
    title.id4 = 4444;
    uint8_t text[30];
    ASSERT_EQ(BuildInfoTextRequest(text, sizeof text, title, 5, "000001"), 30u);
    b.assign(text, text + 30);
    EXPECT_EQ(At<uint16_t>(b, 0), 8004);
    EXPECT_EQ(At<uint16_t>(b, 2), 11);
    EXPECT_EQ(At<uint16_t>(b, 4), 22);
    EXPECT_EQ(At<int32_t>(b, 6), 333);
    EXPECT_EQ(b[10], 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[11]), 6), "000001");
    // The code has seven bytes here, not the nine of the extended-market requests: six characters
    // at 11 to 16 and a NUL at 17, with the next number at 18.
    EXPECT_EQ(b[17], 0);
    EXPECT_EQ(At<int32_t>(b, 18), 4444);
    EXPECT_EQ(At<int32_t>(b, 22), 0);
    EXPECT_EQ(At<int32_t>(b, 26), 50000);
}

TEST(InfoAnswers, HeadersBodiesTitlesAndText)
{
    ReplyHeader header = {};
    header.marker = kReplyMarker;
    // Both values are at their limits: 2 is the smallest packed length accepted and 61000 the
    // largest unpacked one. The function returns the packed length, or 0 for a header it refuses.
    header.packedLength = 2;
    header.unpackedLength = 61000;
    EXPECT_EQ(CheckInfoAnswerHeader(header), 2u);
    header.unpackedLength = 61001;
    EXPECT_EQ(CheckInfoAnswerHeader(header), 0u);
    header.unpackedLength = 100;
    header.packedLength = 1;
    EXPECT_EQ(CheckInfoAnswerHeader(header), 0u);
    header.packedLength = 100;
    // The lengths are good again, so the refusal can come from the wrong marker alone.
    header.marker = 7654320;
    EXPECT_EQ(CheckInfoAnswerHeader(header), 0u);

    // Escaped markers in a compressed and in a plain body come back once.
    const std::string text = std::string("行情") + std::string("\xB1\xCB\x74\x00", 4) + "尾";
    // The marker was built with an explicit length of 4 because its last byte is a NUL, at which a
    // plain C string would end. The encoded text therefore goes on past the NUL.
    const Bytes plain = EncodeInfoText(text);
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        ReplyHeader tags = {};
        tags.kindFlags = kExtHostKindNibble;
        tags.requestCode = kInfoTextCode;
        Bytes frame;
        ASSERT_TRUE(EncodeAnswerFrame(tags, plain.data(), plain.size(), compress, &frame));
        ReplyHeader got;
        std::memcpy(&got, frame.data(), sizeof got);
        ASSERT_GT(CheckInfoAnswerHeader(got), 0u);
        Bytes body;
        size_t length;
        // The header is 16 bytes and is passed on its own; the vector holds what follows it, still
        // packed and with its markers escaped.
        ASSERT_TRUE(UnpackInfoAnswer(got, Bytes(frame.begin() + 16, frame.end()), &body, &length));
        ASSERT_EQ(length, plain.size());
        EXPECT_EQ(std::memcmp(body.data(), plain.data(), length), 0);
        // The buffer is larger than the answer by at least 1024 bytes, so the answer's size is
        // length and not body.size().
        EXPECT_GE(body.size(), length + 1024);
        std::string decoded;
        ASSERT_TRUE(DecodeInfoText(body.data(), length, &decoded));
        EXPECT_EQ(decoded, std::string("行情\xB1\xCB\x74"));  // the text ends at the marker's NUL
    }
    // A compressed body that does not inflate, or inflates to another length.
    ReplyHeader bad = {};
    bad.marker = kReplyMarker;
    bad.kindFlags = kReplyCompressed;
    bad.unpackedLength = 50;
    Bytes body;
    size_t length;
    // A zlib stream names method 8 in the low half of its first byte. 0x55 names 5, so inflating
    // fails at once.
    EXPECT_FALSE(UnpackInfoAnswer(bad, Bytes(40, 0x55), &body, &length));

    // Titles: whole records only, at most the count.
    std::vector<InfoTitleRecord> titles(3);
    for (int i = 0; i < 3; ++i) {
        titles[i].id2 = static_cast<uint16_t>(i);
        std::snprintf(titles[i].title, sizeof titles[i].title, "标题%d", i);
    }
    Bytes encoded = EncodeInfoTitles(titles);
    // One record is already there, so the 4 below shows that decoding adds to the list; a caller
    // who wants a fresh list has to clear it, as is done further down.
    std::vector<InfoTitleRecord> out(1);
    ASSERT_TRUE(DecodeInfoTitles(encoded.data(), encoded.size(), &out));
    ASSERT_EQ(out.size(), 4u);  // appended
    EXPECT_STREQ(out[3].title, "标题2");
    out.clear();
    const uint16_t lie = 500;
    // The count in the first two bytes now says 500. With the last byte cut off too, two whole
    // records remain, and the decode still succeeds.
    std::memcpy(encoded.data(), &lie, 2);
    ASSERT_TRUE(DecodeInfoTitles(encoded.data(), encoded.size() - 1, &out));
    EXPECT_EQ(out.size(), 2u);
    // Missing records are tolerated, but a body too short for the two-byte count is an error.
    EXPECT_FALSE(DecodeInfoTitles(encoded.data(), 1, &out));

    // Text: the length must be 1 or more and below the body length.
    Bytes textBody = EncodeInfoText("资讯");
    std::string got;
    ASSERT_TRUE(DecodeInfoText(textBody.data(), textBody.size(), &got));
    EXPECT_EQ(got, "资讯");
    const int32_t lengths[] = {0, -1, static_cast<int32_t>(textBody.size())};
    for (int32_t n : lengths) {
        // The text length is a 32-bit number at offset 32. Overwriting it tries the values just
        // outside the allowed range: 0 and -1 below it, and the body's own length above it.
        std::memcpy(textBody.data() + 32, &n, 4);
        EXPECT_FALSE(DecodeInfoText(textBody.data(), textBody.size(), &got)) << n;
    }
}

}  // namespace
