// Packed numbers and the quote and series records: every encoder against its decoder, hand-built
// answer bytes, and bodies that end early.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/logic/packed.h"
#include "net/logic/quote_codec.h"
#include "net/logic/series_codec.h"
#include "net/logic/stock_facts.h"
#include "base/wire_reader.h"
#include "tests/net/stock_fixture.h"

namespace {

// Installs the stock fixture before each test and clears both process-wide hooks after it, so that
// no lookup carries over into another test. The codecs take a stock's decimals from its market and
// code, so a quote packed or unpacked without the fixture could come out at a different scale.
class Codec : public testing::Test {
protected:
    void SetUp() override { fixture::InstallStockFixture(); }
    void TearDown() override
    {
        SetStockFactsLookup(nullptr);
        SetInitialsMaker(nullptr);
    }
};

// Compares raw memory rather than fields, so padding counts and 0.0f differs from -0.0f although
// == calls them equal. Records given to it must start zeroed for that reason. The failure message
// names the first differing offset, which leads straight to the field; a length of zero succeeds.
testing::AssertionResult SameBytes(const void* a, const void* b, size_t n)
{
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return testing::AssertionFailure() << "records differ from byte " << i << " of " << n;
    return testing::AssertionSuccess();
}

// Copies exactly six characters and no terminator, so code must be at least six long. The bytes
// not written stay zero, which the bytewise comparison of whole entries relies on.
QuoteKey Key(uint8_t market, const char* code)
{
    QuoteKey key = {};
    key.market = market;
    std::memcpy(key.code, code, 6);
    return key;
}

// A quote whose prices are whole units of its stock's decimals, so the round trip is exact.
QUOTERECORD StockQuote(double unit)
{
    QUOTERECORD q = {};
    q.lead = 0x1234;
    // The product is formed in double and narrowed once, which gives the float nearest to the
    // decimal price: 10000 * 0.001 is 10.0 and 9870 * 0.001 is 9.87. Doing the sums in float could
    // miss the decoder's result by the last bit.
    q.last = static_cast<float>(10000 * unit);
    q.prevClose = static_cast<float>(9870 * unit);
    q.open = static_cast<float>(9900 * unit);
    q.high = static_cast<float>(10120 * unit);
    q.low = static_cast<float>(9850 * unit);
    q.value28 = static_cast<float>(10010 * unit);
    // Above the largest signed 32-bit value, 2147483647, so a volume passed through a signed int
    // on the way would come back wrong. The negative number in the next field checks the opposite
    // case.
    q.volume = 4000000000u;
    q.value36 = -77;
    q.amount = 123456789.0f;
    q.value44 = 5;
    q.value48 = 1 << 30;
    q.value52 = static_cast<float>(-25 * unit);
    q.value56.f = 1.25f;
    // Bids fall and asks rise away from last, so the levels differ from it in both directions. At
    // unit 0.01 the bids run from 99.99 down to 99.95 and the asks from 100.01 up to 100.05.
    for (int i = 0; i < 5; ++i) {
        q.bidPrice[i] = static_cast<float>((9999 - i) * unit);
        q.askPrice[i] = static_cast<float>((10001 + i) * unit);
        q.bidVolume[i] = 100 * (i + 1);
        q.askVolume[i] = 3 + i;
    }
    q.raw140 = 0xBEEF;
    std::memcpy(q.raw142, "\x01\x02\x03\x04", 4);
    std::memcpy(q.raw146, "\x05\x06\x07\x08", 4);
    return q;
}

// Starts from a two-decimal stock quote and replaces the fields that an index scales differently.
// Fields not touched here keep their stock meaning, so a change to StockQuote reaches the index
// cases too.
QUOTERECORD IndexQuote()
{
    QUOTERECORD q = StockQuote(0.01);
    q.value28 = 512.34f;   // hundredths
    q.value56.f = 99.87f;  // a price
    // Whole multiples of 10,000, because an index's book figures travel as n and are read back as
    // n * 10,000. Bids become 300000 to 340000 and asks 70000 down to 30000, before the third ask
    // is replaced below.
    for (int i = 0; i < 5; ++i) {
        q.bidPrice[i] = 10000.0f * (30 + i);
        q.askPrice[i] = 10000.0f * (7 - i);
    }
    q.askPrice[2] = 100.05f;  // the one price among the book figures
    return q;
}

// Letter codes carry only part of the quote.
QUOTERECORD LetterQuote()
{
    // Fields left at zero here matter as much as those set: decoding starts from a zeroed record
    // and the comparison covers all of it, so a value put in a field that letter codes do not
    // carry would fail the round trip.
    QUOTERECORD q = {};
    q.lead = 7;
    q.last = 5.5f;
    q.prevClose = 5.25f;
    q.open = 5.3f;
    q.high = 5.6f;
    q.low = 5.2f;
    q.value28 = 5.45f;
    q.volume = 12;
    q.amount = 66.0f;
    // The integer member of value56, where the stock and index quotes use the float member. The
    // number must come back exactly, not as a scaled price.
    q.value56.i = -123456;
    q.bidPrice[0] = 5.49f;
    q.askPrice[0] = 5.51f;
    q.askPrice[1] = 4711.0f;
    q.askPrice[2] = 5.77f;
    for (int i = 0; i < 3; ++i) {
        q.bidVolume[i] = 10 + i;
        q.askVolume[i] = 20 + i;
    }
    q.raw140 = 2;
    return q;
}

// One codec pair with its test data hidden behind two closures, so that numbers, single records
// and series of different types run through the same loop. Both closures own copies of their data
// and may be called repeatedly; the name labels failures.
struct RoundTrip {
    std::string name;
    std::function<void(CWireWriter&)> encode;
    // Decodes into fresh records; with check set compares them with what was encoded.
    std::function<bool(CWireReader&, bool check)> decode;
};

// Builds a case from a pack function that takes a count and an unpack function that returns how
// many records it read. The records are captured by value, so the caller may change or drop its
// vector afterwards.
template <typename Record>
RoundTrip SeriesCase(std::string name, std::vector<Record> records,
                     std::function<void(CWireWriter&, const Record*, int)> pack,
                     std::function<int(CWireReader&, Record*, int)> unpack)
{
    RoundTrip t;
    t.name = std::move(name);
    t.encode = [records, pack](CWireWriter& out) { pack(out, records.data(), static_cast<int>(records.size())); };
    t.decode = [records, unpack](CWireReader& in, bool check) {
        std::vector<Record> got(records.size());
        // Gives all bytes, padding included, a known start. A field the decoder leaves alone then
        // compares as zero instead of as chance memory.
        std::memset(static_cast<void*>(got.data()), 0, got.size() * sizeof(Record));
        const int n = unpack(in, got.data(), static_cast<int>(got.size()));
        // Skipped for shortened bodies, where the records are only partly filled and a mismatch is
        // expected. Those runs depend on the return value alone.
        if (check) {
            EXPECT_EQ(n, static_cast<int>(records.size()));
            EXPECT_TRUE(SameBytes(got.data(), records.data(), records.size() * sizeof(Record)));
        }
        // Both conditions are needed: a decoder that claims the full count after its reader ran
        // out is still counted as a failure, and so is one that stops early without a reader
        // error.
        return n == static_cast<int>(records.size()) && !in.Failed();
    };
    return t;
}

// Treats a single record as a series of one, turning the decoder's bool into a count of 1 or 0, so
// false misses the expected count of 1. Callers name Record explicitly because a lambda cannot be
// matched against std::function during template deduction.
template <typename Record>
RoundTrip RecordCase(std::string name, Record record, std::function<void(CWireWriter&, const Record&)> pack,
                     std::function<bool(CWireReader&, Record*)> unpack)
{
    return SeriesCase<Record>(
        std::move(name), {record}, [pack](CWireWriter& out, const Record* r, int) { pack(out, *r); },
        [unpack](CWireReader& in, Record* r, int) { return unpack(in, r) ? 1 : 0; });
}

// Works on its own copy of the quote and blanks whatever the two flags keep off the wire, since
// the decoded record has zeros there. The closures keep the code pointer, not the text, so code
// must outlive the case; string literals do.
RoundTrip QuoteCase(std::string name, uint8_t market, const char* code, QUOTERECORD q, bool five, bool trailer)
{
    // Without the five-level flag only levels 1 to 3 are sent, so indexes 3 and 4 must be zero in
    // the expected record.
    if (!five)
        for (int i = 3; i < 5; ++i) {
            q.bidPrice[i] = q.askPrice[i] = 0;
            q.bidVolume[i] = q.askVolume[i] = 0;
        }
    if (!trailer) {
        std::memset(q.raw142, 0, 4);
        std::memset(q.raw146, 0, 4);
    }
    return RecordCase<QUOTERECORD>(
        std::move(name), q,
        [=](CWireWriter& out, const QUOTERECORD& r) { PackQuote(out, market, code, r, five, trailer); },
        [=](CWireReader& in, QUOTERECORD* r) { return UnpackQuote(in, r, five, trailer); });
}

// Only prepares the cases; nothing is encoded until the test calls encode. Codes are passed as
// string literals because several closures hold on to the bare pointer.
std::vector<RoundTrip> RoundTrips()
{
    std::vector<RoundTrip> all;

    // Packed numbers at every width from 1 to 8 bytes, both signs.
    std::vector<int64_t> numbers = {0, 1, -1, 63, -63, 100, -100};
    // The exponents 6, 13, 20 up to 48 are where a number needs one more byte: 63 fits in one and
    // 64 takes two, 8191 fits in two and 8192 takes three. Each edge is tried from both sides and
    // with both signs, and all these values are exact in a double.
    for (int bits = 6; bits <= 48; bits += 7) {
        const int64_t top = (int64_t(1) << bits);
        for (int64_t v : {top - 1, top, -(top - 1), -top}) numbers.push_back(v);
    }
    for (int64_t v : numbers) {
        RoundTrip t;
        t.name = "number " + std::to_string(v);
        t.encode = [v](CWireWriter& out) { out.Packed(v); };
        t.decode = [v](CWireReader& in, bool check) {
            const double got = in.Packed();
            if (check) {
                EXPECT_EQ(got, static_cast<double>(v));
                // 6 value bits in the first byte, 7 in each further one.
                size_t width = 1;
                // For 8192 the shift by 6 leaves 128, which the loop shortens to 1 and then 0, so
                // width ends at 3. For 63 nothing is left and width stays 1. The number starts the
                // body, so the reader's position equals its width.
                for (uint64_t m = static_cast<uint64_t>(v < 0 ? -v : v) >> 6; m; m >>= 7) ++width;
                EXPECT_EQ(in.Position(), width);
            }
            return !in.Failed();
        };
        all.push_back(t);
    }

    all.push_back(QuoteCase("quote, 2 decimals, five levels, trailer", 0, "000001", StockQuote(0.01), true, true));
    all.push_back(QuoteCase("quote, 3 decimals, three levels", 1, "600000", StockQuote(0.001), false, false));
    all.push_back(QuoteCase("quote, 4 decimals", 1, "580001", StockQuote(0.0001), true, false));
    // A stock the lookup does not know is handled with two decimals, hence the unit 0.01; a finer
    // unit would be rounded away and the comparison would fail.
    all.push_back(QuoteCase("quote, unknown stock", 0, "300999", StockQuote(0.01), true, false));
    all.push_back(QuoteCase("quote of an index, five levels", 1, "999999", IndexQuote(), true, false));
    all.push_back(QuoteCase("quote of an index, three levels", 0, "399001", IndexQuote(), false, true));
    all.push_back(QuoteCase("quote of a letter code", 1, "A00001", LetterQuote(), false, true));

    // The key is part of the entry, so these callbacks pass no market or code and the decoder has
    // to restore the key as well as the quote.
    QuoteListEntry listEntry = {Key(1, "600000"), StockQuote(0.001)};
    all.push_back(RecordCase<QuoteListEntry>(
        "quote-list entry", listEntry,
        [](CWireWriter& out, const QuoteListEntry& e) { PackQuoteListItem(out, e, true, true); },
        [](CWireReader& in, QuoteListEntry* e) { return UnpackQuoteListItem(in, e, true, true); }));

    // One two-decimal stock and one index, since the quote inside the entry is scaled by the kind
    // of its code. The first digit tells the two apart in this loop only.
    for (const char* code : {"000001", "399001"}) {
        PageQuoteEntry page = {};
        page.key = Key(0, code);
        page.quote = code[0] == '3' ? IndexQuote() : StockQuote(0.01);
        std::memset(page.quote.raw142, 0, 8);
        page.reportByte = 0xA5;
        page.reportPrice[0] = 101.5f;
        page.reportPrice[1] = 99.01f;
        page.reportPrice[2] = 0.0f;
        page.hundredths = -3.27f;
        page.reportValue = 65535;
        all.push_back(RecordCase<PageQuoteEntry>(
            std::string("page entry ") + code, page,
            [](CWireWriter& out, const PageQuoteEntry& e) { PackPageQuote(out, e, true); },
            [](CWireReader& in, PageQuoteEntry* e) { return UnpackPageQuote(in, e, true); }));
    }

    for (const char* code : {"600000", "999999"}) {
        FullQuoteEntry full = {};
        full.key = Key(1, code);
        const bool index = code[0] == '9';
        full.quote = index ? IndexQuote() : StockQuote(0.001);
        const double unit = index ? 0.01 : 0.001;
        // Replaces the value of both kinds. An index quote carries this field in hundredths
        // elsewhere, which would lose the last digit of 12.345; here it must come back bit for
        // bit, so a full quote has to carry it more precisely.
        full.quote.value28 = 12.345f;
        full.quote.value56.f = -0.5f;
        std::memcpy(full.quote.raw24, "\x09\x08\x07\x06", 4);
        for (int i = 0; i < 5; ++i) {
            full.ext.bidPrice[i] = static_cast<float>((9990 - i) * unit);
            full.ext.askPrice[i] = static_cast<float>((10010 + i) * unit);
            full.ext.bidVolume[i] = 1000 + i;
            full.ext.askVolume[i] = 2000 + i;
        }
        full.ext.price2[0] = static_cast<float>(11000 * unit);
        full.ext.price2[1] = static_cast<float>(9000 * unit);
        full.ext.value2[0] = -1;
        full.ext.value2[1] = 77777;
        // Fifty is the most the decoder reads for one side, so the bid queue is tried at its limit
        // and the ask queue well below it. The unequal lengths also expose a decoder that mixes
        // the two up.
        full.ext.bidQueueLength = 50;
        full.ext.askQueueLength = 3;
        // Reaches 49 * 1311 = 64239, close to the 16-bit limit without wrapping, so steps between
        // neighbours are large and the values pass the signed range.
        for (int i = 0; i < 50; ++i) full.ext.bidQueue[i] = static_cast<uint16_t>(i * 1311);
        for (int i = 0; i < 3; ++i) full.ext.askQueue[i] = static_cast<uint16_t>(60000 + i);
        all.push_back(
            RecordCase<FullQuoteEntry>(std::string("full quote ") + code, full, PackFullQuote, UnpackFullQuote));
    }

    DayQuoteEntry day = {Key(1, "600000"), {10.123f, 10.5f, 9.999f, 10.2f, 123456789u, 5.5e9f}};
    all.push_back(RecordCase<DayQuoteEntry>("day quote", day, PackDayQuote, UnpackDayQuote));

    // The fractions are all sums of powers of two, such as 2.25 and 1000.75, so float holds them
    // exactly and the bytewise comparison does not depend on rounding.
    StockStats stats = {{1.5f, -2.25f, 0.0f, 1000.75f, 3.0f}, 0x7F, {8.5f, 9.25f, -0.5f}};
    all.push_back(RecordCase<StockStats>(
        "stock statistics", stats, [](CWireWriter& out, const StockStats& s) { PackStockStats(out, 0, "000001", s); },
        [](CWireReader& in, StockStats* s) { return UnpackStockStats(in, 0, "000001", s); }));

    for (bool index : {false, true}) {
        const char* code = index ? "999999" : "600000";
        const double unit = index ? 0.01 : 0.001;
        std::vector<MinutePoint> minutes(5);
        for (int i = 0; i < 5; ++i) {
            // The steps alternate: in units the prices are 10000, 10004, 10014, 10018 and 10028.
            // Averages are set in hundredths of a unit, finer than the price, so a decoder using
            // the price scale for both would fail.
            minutes[i].price = static_cast<float>((10000 + 7 * i - 3 * (i % 2)) * unit);
            minutes[i].average = static_cast<float>((1000000 + 31 * i) * unit * 0.01);
            minutes[i].volume = index ? 100 * (i + 5) : 1 + i * i;
            // Left at zero for the index because the last argument of the pack and unpack calls,
            // !index, is false there and the decoder's records start zeroed.
            minutes[i].cumulative = index ? 0.0f : static_cast<float>((250 + 40 * i) * unit * 0.01);
        }
        all.push_back(SeriesCase<MinutePoint>(
            std::string("minute trend ") + code, minutes,
            [code, index](CWireWriter& out, const MinutePoint* p, int n) {
                PackMinuteTrend(out, 1, code, p, n, !index);
            },
            [code, index](CWireReader& in, MinutePoint* p, int n) {
                return UnpackMinuteTrend(in, 1, code, p, n, !index);
            }));

        // Only the index series is asked to keep fractions; the stock series holds whole numbers.
        // Both contain a negative value and go down as well as up.
        std::vector<float> series = {1.5f, -0.25f, 3.0f};
        if (!index) series = {100.0f, -3.0f, 0.0f, 123456.0f};
        all.push_back(SeriesCase<float>(
            std::string("series ") + code, series,
            [code](CWireWriter& out, const float* v, int n) { PackSeries(out, 1, code, v, n); },
            [code](CWireReader& in, float* v, int n) { return UnpackSeries(in, 1, code, v, n); }));
    }

    std::vector<MinutePoint> pairs(3);
    // The pair members of MinutePoint are the only ones set; the rest stay zero from the vector's
    // initialisation, as the comparison needs. The first values fall to -2000 while the second
    // double from 1024 to 4096.
    for (int i = 0; i < 3; ++i) {
        pairs[i].pairFirst = -1000 * i;
        pairs[i].pairSecond = 1 << (10 + i);
    }
    all.push_back(SeriesCase<MinutePoint>("value pairs", pairs, PackValuePairs, UnpackValuePairs));

    for (const char* code : {"000001", "600000"}) {
        const int step = code[0] == '6' ? 1 : 10;  // thousandths of a 2-decimal stock end in 0
        const bool withCount = code[0] == '0';
        std::vector<TickRecord> ticks(4);
        for (int i = 0; i < 4; ++i) {
            ticks[i].time = static_cast<uint16_t>(570 + i);
            // Before scaling the prices are 10000, 10003, 9996 and 10009, so the differences
            // between neighbours change sign each time. The step of 10 turns them into 100000,
            // 100030 and so on for the two-decimal stock.
            ticks[i].price = (10000 + (i % 2 ? 3 : -2) * i) * step;
            ticks[i].volume = 100 + i;
            // Stays zero when withCount is false, since a count that is not sent could not come
            // back.
            ticks[i].count = withCount ? i : 0;
            ticks[i].raw14 = static_cast<uint16_t>(0xA000 + i);
        }
        all.push_back(SeriesCase<TickRecord>(
            std::string("ticks ") + code, ticks,
            [code, withCount](CWireWriter& out, const TickRecord* t, int n) {
                PackTicks(out, code[0] == '6', code, t, n, withCount);
            },
            [code, withCount](CWireReader& in, TickRecord* t, int n) {
                return UnpackTicks(in, code[0] == '6', code, t, n, withCount);
            }));

        std::vector<PriceRow> rows(3);
        // The price falls by 5 units a row, while the three values cover zero, both signs and a
        // number that needs several bytes.
        for (int i = 0; i < 3; ++i) rows[i] = PriceRow{(20000 - 5 * i) * step, {i, -i, 1 << 20}};
        all.push_back(SeriesCase<PriceRow>(
            std::string("price table ") + code, rows,
            [code](CWireWriter& out, const PriceRow* r, int n) { PackPriceTable(out, code[0] == '6', code, r, n); },
            [code](CWireReader& in, PriceRow* r, int n) { return UnpackPriceTable(in, code[0] == '6', code, r, n); }));
    }

    // The fall from 10240 to 9 forces a large negative difference, and 65535 tries the top of the
    // 16-bit range. No code is passed, so these prices do not depend on a stock's decimals.
    std::vector<TradeRecord> trades = {{930, 10250, 5, 1}, {931, 10240, 50000, 65535}, {932, 9, 0, 0}};
    all.push_back(SeriesCase<TradeRecord>("tick detail", trades, PackTickDetail, UnpackTickDetail));

    std::vector<OrderBookSnapshot> books(2);
    for (int i = 0; i < 2; ++i) {
        OrderBookSnapshot& b = books[i];
        b.time = static_cast<uint16_t>(600 + i);
        b.price = 12.345f + i;
        b.value6 = -i;
        for (int level = 0; level < 5; ++level) {
            b.bidPrice[level] = 12.340f - 0.001f * level;
            b.askPrice[level] = 12.350f + 0.001f * level;
            b.bidVolume[level] = level * 7;
            b.askVolume[level] = level * 9 + i;
        }
        b.raw98 = 0x5A5A;
    }
    // Stored as computed in float; the encoder rounds to the stock's units.
    for (OrderBookSnapshot& b : books)
        for (int level = 0; level < 5; ++level) {
            // A float sum such as 12.340f - 0.001f * 3 can miss the float nearest to 12.337 by its
            // last bit. Rounding to thousandths in double and narrowing once removes that, so the
            // expected bytes match a price decoded from whole units.
            b.bidPrice[level] = static_cast<float>(std::round(b.bidPrice[level] * 1000.0) / 1000.0);
            b.askPrice[level] = static_cast<float>(std::round(b.askPrice[level] * 1000.0) / 1000.0);
        }
    all.push_back(SeriesCase<OrderBookSnapshot>(
        "order-book snapshots", books,
        [](CWireWriter& out, const OrderBookSnapshot* b, int n) { PackOrderBookLog(out, 1, "600000", b, n); },
        [](CWireReader& in, OrderBookSnapshot* b, int n) { return UnpackOrderBookLog(in, 1, "600000", b, n); }));

    for (const char* code : {"600000", "999999"}) {
        const bool index = code[0] == '9';
        std::vector<BARRECORD> bars(3);
        for (int i = 0; i < 3; ++i) {
            BARRECORD& b = bars[i];
            b.date = 20240102 + i;
            b.open = 10.5f + 0.25f * i;
            b.close = 10.75f - 0.125f * i;
            b.high = 11.0f + i;
            b.low = 10.0f - 0.001f * i;
            // Subtracting 0.001f leaves float error, so the low is brought to the nearest
            // thousandth. The other prices move in steps of an eighth, a quarter or one, which are
            // exact.
            b.low = static_cast<float>(std::round(b.low * 1000.0) / 1000.0);
            b.amount = 1.0e8f * (i + 1);
            b.volume = 300000u * (i + 1);
            // With the plain bar codec only an index bar has advancing and declining counts to
            // bring back; a stock's extra must be zero. The -1 checks that a negative 16-bit count
            // keeps its sign.
            if (index) {
                b.breadth.advancing = static_cast<int16_t>(500 + i);
                b.breadth.declining = static_cast<int16_t>(-1);
            } else {
                b.extra = 0;
            }
        }
        all.push_back(SeriesCase<BARRECORD>(
            std::string("bars ") + code, bars,
            [code](CWireWriter& out, const BARRECORD* b, int n) { PackBars(out, 1, code, b, n); },
            [code](CWireReader& in, BARRECORD* b, int n) { return UnpackBars(in, 1, code, b, n); }));
        // Changing bars here is harmless to the case just added, which holds its own copy. The
        // fund codec must return extra unchanged for stock and index alike.
        for (BARRECORD& b : bars) b.extra = 0x12345678;
        all.push_back(SeriesCase<BARRECORD>(
            std::string("fund bars ") + code, bars,
            [code](CWireWriter& out, const BARRECORD* b, int n) { PackBarsEx(out, 1, code, b, n); },
            [code](CWireReader& in, BARRECORD* b, int n) { return UnpackBarsEx(in, 1, code, b, n); }));
    }

    STOCKRECORD stock = {};
    std::memcpy(stock.code, "600000", 6);
    std::memcpy(stock.name, "LANY KJ", 7);
    stock.unit = 100.0f;
    stock.hostDecimals = 3;
    stock.hostValue = -5;
    stock.prevClose = 7.89f;
    stock.codeTable25 = 25;
    stock.codeTable27 = -27;
    std::memcpy(stock.initials, "LANYKJ", 6);
    RoundTrip code;
    code.name = "code-table entry";
    // The entry has no packed fields: its struct is written as raw bytes, so what is tested is the
    // conversion from STOCKRECORD to the entry and back.
    code.encode = [stock](CWireWriter& out) {
        CodeTableEntry entry;
        MakeCodeTableEntry(stock, &entry);
        out.Bytes(&entry, sizeof entry);
    };
    code.decode = [stock](CWireReader& in, bool check) {
        CodeTableEntry entry;
        const bool whole = in.Bytes(&entry, sizeof entry);
        STOCKRECORD got;
        ConvertCodeTableEntry(entry, &got);
        if (check) {
            // The record was not cleared before the conversion, so this passes only if
            // ConvertCodeTableEntry sets all of it, unused bytes included.
            EXPECT_TRUE(SameBytes(&got, &stock, sizeof got));
        }
        return whole;
    };
    all.push_back(code);
    return all;
}

}  // namespace

// Runs each case twice over: once whole, where decoding must restore the records, and then at
// every shorter length from 0 to one byte less than the full body.
TEST_F(Codec, EncoderDecoderRoundTrips)
{
    for (const RoundTrip& t : RoundTrips()) {
        SCOPED_TRACE(t.name);
        uint8_t body[4096];
        CWireWriter out(body, sizeof body);
        t.encode(out);
        ASSERT_FALSE(out.Failed());
        CWireReader in(body, out.Length());
        EXPECT_TRUE(t.decode(in, true));
        // Catches a decoder that gets the right values but leaves bytes behind; in a longer body
        // the next record would then be read from the wrong place.
        EXPECT_EQ(in.Position(), out.Length());

        // The same body ending early at every byte: the decoder must notice and stop there.
        for (size_t cut = 0; cut < out.Length(); ++cut) {
            // The reader covers the same buffer but is told a smaller size, so the bytes behind
            // the cut still hold plausible data. A decoder that read past its limit would succeed
            // here instead of failing.
            CWireReader shortIn(body, cut);
            EXPECT_FALSE(t.decode(shortIn, false)) << "cut at " << cut;
            EXPECT_LE(shortIn.Position(), cut);
        }
    }
}

TEST_F(Codec, PackedNumberExamplesAndBrokenNumbers)
{
    // In the first byte 0x80 means more follows, 0x40 is the sign and the low six bits are the
    // value; later bytes add seven bits each. So 0xA4 0x01 is 36 + 1 * 64 = 100, and 0xC0 0x80
    // 0x01 is -(1 * 8192).
    const struct {
        std::vector<uint8_t> bytes;
        double value;
        size_t used;
    } cases[] = {
        {{0x00}, 0, 1},
        {{0x41}, -1, 1},
        {{0xA4, 0x01}, 100, 2},
        {{0x3F}, 63, 1},
        {{0x80, 0x01}, 64, 2},
        {{0xC0, 0x80, 0x01}, -8192, 3},
        {{0x85, 0x00, 0x7F}, 5, 2},  // a clear continuation bit ends the number
        {{0x80}, 0, 0},              // continuation past the end
        {{0xFF, 0xFF}, 0, 0},
        {{}, 0, 0},
    };
    for (const auto& c : cases) {
        // A start value found in none of the cases shows that the result is written even when the
        // number is broken: it then becomes 0 and the count of bytes used is 0.
        double v = -42;
        EXPECT_EQ(UnpackNumber(c.bytes.data(), c.bytes.size(), &v), c.used);
        EXPECT_EQ(v, c.value);
    }

    // A number that never ends within a large body yields a finite value, then the reader fails.
    std::vector<uint8_t> endless(2000, 0xFF);
    // The clear top bit ends the number after 2001 bytes, so all of them are used. The first 0xFF
    // carries the sign bit, which makes the result hugely negative and sends the signed clamp to
    // its minimum and the negated value to the unsigned maximum.
    endless.push_back(0x7F);
    double v = 0;
    EXPECT_EQ(UnpackNumber(endless.data(), endless.size(), &v), endless.size());
    EXPECT_FALSE(std::isnan(v));
    EXPECT_EQ(SaturateInt32(v), -2147483647 - 1);
    EXPECT_EQ(SaturateUInt32(-v), 4294967295u);
    EXPECT_EQ(SaturateInt32(std::nan("")), 0);
    EXPECT_EQ(SaturateUInt16(-5), 0);
    EXPECT_EQ(SaturateUInt16(70000), 65535);
    EXPECT_EQ(SaturateInt16(-40000), -32768);
}

TEST_F(Codec, ReaderFailsOnceAndStaysFailed)
{
    const uint8_t body[] = {1, 2, 3, 4, 5};
    CWireReader in(body, sizeof body);
    // The lowest byte comes first: 1, 2, 3, 4 read as 0x04030201. The failed two-byte read that
    // follows does not consume the single byte left, so the position stays at 4.
    EXPECT_EQ(in.U32(), 0x04030201u);
    EXPECT_EQ(in.U16(), 0);  // one byte left: fails, reads 0
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Byte(), 0);  // stays failed although a byte is left
    EXPECT_EQ(in.Position(), 4u);

    // The third argument is the starting offset. Six lies beyond the five bytes, so the reader is
    // failed from the start, before anything is read.
    CWireReader beyond(body, sizeof body, 6);
    EXPECT_TRUE(beyond.Failed());

    uint8_t room[3];
    // Three bytes hold one 16-bit value but not two. The second write is dropped whole rather than
    // split, so the length remains 2.
    CWireWriter out(room, sizeof room);
    out.U16(0x0102);
    out.U16(0x0304);
    EXPECT_TRUE(out.Failed());
    EXPECT_EQ(out.Length(), 2u);
}

// A quote built byte by byte from the field table: a three-decimal stock and an index.
TEST_F(Codec, QuoteFromHandBuiltBytes)
{
    // Written without the encoder, so an error made alike in packing and unpacking, which a round
    // trip cannot see, shows up here. L comes from 0xB9 0xC0 0x01: 57 + 64 * 64 + 1 * 8192 =
    // 12345. The other prices are offsets from L in the same units.
    const std::vector<uint8_t> stockBody = {
        1,    '6',  '0',  '0',  '0',  '0',  '0',                     // key
        0x34, 0x12,                                                  // copied to offset 0
        0xB9, 0xC0, 0x01,                                            // L = 12345 -> 12.345
        0x45,                                                        // previous close L - 5
        0x03, 0x0A, 0x41,                                            // open L + 3, high L + 10, low L - 1
        0x55,                                                        // read, not stored
        0x02,                                                        // offset 28: L + 2
        0xA4, 0x01,                                                  // volume 100
        0x47,                                                        // offset 36: -7
        0x00, 0x00, 0x80, 0x3F,                                      // amount 1.0f as bytes
        0x01, 0x02,                                                  // offsets 44, 48
        0x0A,                                                        // offset 52: 10 / 1000
        0x19,                                                        // offset 56: 25 * 0.01
        0x41, 0x01, 0x05, 0x06,                                      // level 1: bid L-1, ask L+1, volumes 5 and 6
        0x42, 0x02, 0x07, 0x08, 0x43, 0x03, 0x09, 0x0A, 0xEF, 0xBE,  // offset 140
    };
    QUOTERECORD q;
    // Fills the record with junk first, so a field that the decoder should set or clear but leaves
    // alone is noticed.
    std::memset(&q, 0xCD, sizeof q);
    CWireReader in(stockBody.data(), stockBody.size());
    ASSERT_TRUE(UnpackQuote(in, &q, false, false));
    EXPECT_EQ(in.Position(), stockBody.size());
    // The unary plus makes a temporary copy of the field, so the macro binds its reference to that
    // and not to a member of the record.
    EXPECT_EQ(+q.lead, 0x1234);
    EXPECT_FLOAT_EQ(q.last, 12.345f);
    EXPECT_FLOAT_EQ(q.prevClose, 12.340f);
    EXPECT_FLOAT_EQ(q.open, 12.348f);
    EXPECT_FLOAT_EQ(q.high, 12.355f);
    EXPECT_FLOAT_EQ(q.low, 12.344f);
    EXPECT_FLOAT_EQ(q.value28, 12.347f);
    EXPECT_EQ(+q.volume, 100u);
    EXPECT_EQ(+q.value36, -7);
    EXPECT_EQ(+q.amount, 1.0f);
    EXPECT_FLOAT_EQ(q.value52, 0.010f);
    EXPECT_FLOAT_EQ(q.value56.f, 0.25f);
    // The third level holds 0x43 and 0x03, that is -3 and +3 from 12345, giving 12.342 and 12.348.
    EXPECT_FLOAT_EQ(q.bidPrice[2], 12.342f);
    EXPECT_FLOAT_EQ(q.askPrice[2], 12.348f);
    EXPECT_EQ(+q.askVolume[2], 10);
    // No five-level flag: levels 4 and 5 are cleared, whatever the record held.
    EXPECT_EQ(+q.bidPrice[3], 0.0f);
    EXPECT_EQ(+q.askVolume[4], 0);
    EXPECT_EQ(+q.raw140, 0xBEEF);

    // The same bytes for an unknown stock are read with 2 decimals.
    std::vector<uint8_t> unknown = stockBody;
    // Changes the first digit of the code, making it 700000 and leaving the rest alone. The same
    // 12345 now means 123.45, so only the lookup decides the scale.
    unknown[1] = '7';
    CWireReader in2(unknown.data(), unknown.size());
    ASSERT_TRUE(UnpackQuote(in2, &q, false, false));
    EXPECT_FLOAT_EQ(q.last, 123.45f);

    // An index: offset 28 in hundredths, offset 56 a price, book prices n * 10,000 except the
    // third ask slot, which is a price.
    const std::vector<uint8_t> indexBody = {
        1,    '9',  '9', '9', '9',  '9',  '9',  0, 0,    0xA4, 0x01,  // L = 100 -> 1.00
        0,    0,    0,   0,   0,    0xA4, 0x01,                       // offset 28: 100 * 0.01
        0,    0,    0,   0,   0,    0,    0,    0, 0,
        0x02,                                                            // offset 56: L + 0.02
        0x01, 0x02, 0,   0,   0x03, 0x04, 0,    0, 0x05, 0x06, 0,    0,  // third ask: 6 / 100
        0x07, 0x08, 0,   0,   0x09, 0x0A, 0,    0, 0,    0,
    };
    QUOTERECORD iq = {};
    CWireReader in3(indexBody.data(), indexBody.size());
    ASSERT_TRUE(UnpackQuote(in3, &iq, true, false));
    EXPECT_EQ(in3.Position(), indexBody.size());
    EXPECT_FLOAT_EQ(iq.value28, 1.0f);
    EXPECT_FLOAT_EQ(iq.value56.f, 1.02f);
    EXPECT_EQ(+iq.bidPrice[0], 10000.0f);
    EXPECT_EQ(+iq.askPrice[1], 40000.0f);
    EXPECT_FLOAT_EQ(iq.askPrice[2], 0.06f);
    EXPECT_EQ(+iq.bidPrice[4], 90000.0f);
    EXPECT_EQ(+iq.askPrice[4], 100000.0f);
}

TEST_F(Codec, FullQuoteReadsAtMostFiftyQueueValuesPerSide)
{
    FullQuoteEntry full = {};
    full.key = Key(0, "000001");
    std::vector<uint8_t> body(4096);
    CWireWriter out(body.data(), body.size());
    PackFullQuote(out, full);
    // Replace the two zero queue lengths at the end with 60 and 2, then 60 bid values and 2 asks.
    size_t length = out.Length() - 2;
    body[length++] = 0x3C;  // 60
    body[length++] = 0x02;
    // The values 0 to 59 each fit in one byte, which makes a value equal to its index and lets the
    // checks below tell exactly where reading stopped.
    for (int i = 0; i < 60; ++i) body[length++] = static_cast<uint8_t>(i % 60);
    body[length++] = 0x21;
    body[length++] = 0x22;

    FullQuoteEntry got;
    CWireReader in(body.data(), length);
    UnpackFullQuote(in, &got);
    // The length keeps the number sent, 60, not the 50 values read. Code that walks bidQueue must
    // therefore limit the count itself.
    EXPECT_EQ(+got.ext.bidQueueLength, 60);
    EXPECT_EQ(+got.ext.bidQueue[49], 49);
    // The 51st bid value is read as the first ask value.
    EXPECT_EQ(+got.ext.askQueue[0], 50);
    EXPECT_EQ(+got.ext.askQueue[1], 51);
    // 62 queue bytes were written and 50 + 2 were read, so ten remain.
    EXPECT_EQ(in.Position(), length - 10);
}

TEST_F(Codec, ThousandthsOnlyForFewerThanThreeDecimals)
{
    const uint8_t body[] = {0x02, 0x01, 0x80 | 0x3F, 0x01, 0x07, 0x00, 0x00, 0x00};
    // Price table rows: price 2, values 1, 127, 7 - in thousandths.
    PriceRow two = {}, three = {};
    CWireReader a(body, 6), b(body, 6);
    // Two readers decode the same bytes, so only the stock differs. The sent price 2 becomes 20
    // thousandths for two decimals and stays 2 for three, while the values are not scaled: 0xBF
    // 0x01 is 63 + 64 = 127 for both.
    EXPECT_EQ(UnpackPriceTable(a, 0, "000001", &two, 1), 1);
    EXPECT_EQ(UnpackPriceTable(b, 1, "600000", &three, 1), 1);
    EXPECT_EQ(+two.price, 20);
    EXPECT_EQ(+three.price, 2);
    EXPECT_EQ(+two.values[1], 127);

    // The time is two plain bytes, low byte first, giving 0x021E. The price 5 follows the same
    // scaling as above: 50 for the two-decimal stock and 5 for the other.
    const uint8_t ticks[] = {0x1E, 0x02, 0x05, 0x01, 0x00, 0x00};
    TickRecord t2 = {}, t3 = {};
    CWireReader c(ticks, sizeof ticks), d(ticks, sizeof ticks);
    EXPECT_EQ(UnpackTicks(c, 0, "000001", &t2, 1, false), 1);
    EXPECT_EQ(UnpackTicks(d, 1, "600000", &t3, 1, false), 1);
    EXPECT_EQ(+t2.time, 0x021E);
    EXPECT_EQ(+t2.price, 50);
    EXPECT_EQ(+t3.price, 5);
    EXPECT_EQ(+t3.volume, 1);
}

// A fixture the stand-in host is given may hold any float: every encoder clamps what it sends, so
// differences between neighbours never overflow, and a sane value after the extreme ones still
// decodes exactly.
TEST_F(Codec, ExtremePricesAreClampedByEveryEncoder)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const float big = std::numeric_limits<float>::max();
    const std::vector<float> extremes = {big, -big, inf, -inf, nan, big, -big, 12.0f};
    const int n = static_cast<int>(extremes.size());
    // Wraps at n - 1, so the sane 12.0 at the end is left out and only the seven extremes are
    // handed round. Different shifts put different extremes into the fields of one record, for
    // example big, -big and inf in the first.
    auto at = [&](int i, int shift) { return extremes[static_cast<size_t>((i + shift) % (n - 1))]; };
    struct Case {
        std::string what;
        std::function<void(CWireWriter&)> encode;
        std::function<float(CWireReader&)> lastPrice;  // decodes; the last record's price
    };
    std::vector<Case> cases;
    for (const char* code : {"600000", "999999"}) {
        std::vector<MinutePoint> minutes(static_cast<size_t>(n));
        std::vector<BARRECORD> bars(static_cast<size_t>(n));
        for (int i = 0; i < n - 1; ++i) {
            MinutePoint& p = minutes[static_cast<size_t>(i)];
            p.price = at(i, 0);
            p.average = at(i, 1);
            p.cumulative = at(i, 2);
            p.volume = 1;
            BARRECORD& b = bars[static_cast<size_t>(i)];
            b.open = at(i, 0);
            b.close = at(i, 1);
            b.high = at(i, 2);
            b.low = at(i, 3);
        }
        // The last record is ordinary. Where prices are sent as differences, it comes back as
        // exactly 12 only if encoder and decoder agree on the clamped value before it.
        minutes.back().price = minutes.back().average = 12.0f;
        bars.back().open = bars.back().close = bars.back().high = bars.back().low = 12.0f;
        cases.push_back({std::string("minute trend ") + code,
                         [=](CWireWriter& out) { PackMinuteTrend(out, 1, code, minutes.data(), n, true); },
                         [=](CWireReader& in) {
                             std::vector<MinutePoint> got(static_cast<size_t>(n));
                             EXPECT_EQ(UnpackMinuteTrend(in, 1, code, got.data(), n, true), n);
                             return got.back().price;
                         }});
        cases.push_back({std::string("series ") + code,
                         [=](CWireWriter& out) { PackSeries(out, 1, code, extremes.data(), n); },
                         [=](CWireReader& in) {
                             std::vector<float> got(static_cast<size_t>(n));
                             EXPECT_EQ(UnpackSeries(in, 1, code, got.data(), n), n);
                             return got.back();
                         }});
        cases.push_back({std::string("bars ") + code, [=](CWireWriter& out) { PackBars(out, 1, code, bars.data(), n); },
                         [=](CWireReader& in) {
                             std::vector<BARRECORD> got(static_cast<size_t>(n));
                             EXPECT_EQ(UnpackBars(in, 1, code, got.data(), n), n);
                             return got.back().close;
                         }});
        QUOTERECORD q = StockQuote(0.001);
        q.last = big;
        q.prevClose = -big;
        q.open = nan;
        q.high = inf;
        q.low = -inf;
        q.bidPrice[0] = -big;
        q.askPrice[0] = big;
        cases.push_back({std::string("quote ") + code,
                         [=](CWireWriter& out) { PackQuote(out, 1, code, q, true, true); },
                         [=](CWireReader& in) {
                             QUOTERECORD got;
                             EXPECT_TRUE(UnpackQuote(in, &got, true, true));
                             // A quote has no later record to check, so the test is that last and
                             // prevClose stayed huge with their signs intact. If so, it returns
                             // the 12.0 that the common loop expects; otherwise the wrong price
                             // itself is returned and shown in the failure.
                             return got.last > 1e12f && got.prevClose < -1e12f ? 12.0f : got.last;
                         }});
    }
    for (float close : {big, -big, nan, inf}) {
        DayQuoteEntry day = {Key(1, "600000"), {-big, big, -inf, close, 7u, 1.0f}};
        cases.push_back({"day quote", [=](CWireWriter& out) { PackDayQuote(out, day); },
                         [](CWireReader& in) {
                             DayQuoteEntry got;
                             EXPECT_TRUE(UnpackDayQuote(in, &got));
                             // The volume stands for the whole record: if an extreme price upset
                             // the decoding, the 7 would not be found and 0 is returned, which
                             // fails the common check.
                             return got.day.volume == 7u ? 12.0f : 0.0f;
                         }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> buffer(4096);
        CWireWriter out(buffer.data(), buffer.size());
        c.encode(out);
        ASSERT_FALSE(out.Failed());
        CWireReader in(buffer.data(), out.Length());
        // An exact comparison is right because 12 has no rounding error in float. It runs before
        // the Failed check, since calling lastPrice is what does the decoding.
        EXPECT_EQ(c.lastPrice(in), 12.0f);
        EXPECT_FALSE(in.Failed());
    }
}
