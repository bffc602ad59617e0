// make_fuzz_seeds <folder>: writes the seed inputs of the native fuzz targets (fuzz/*_fuzz.cpp), one
// subfolder per target, made by the project's own encoders from the synthetic market. The committed
// seeds in fuzz/corpus/ come from here; the layout of each target's input is described in its source.
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/base64.h"
#include "core/logic/capital_file.h"
#include "core/market_session.h"
#include "libs/ZCalc/logic/formula_library.h"
#include "net/logic/ext_codec.h"
#include "net/logic/framing.h"
#include "net/logic/host_codec.h"
#include "net/logic/info_request.h"
#include "net/logic/packed.h"
#include "net/logic/quote_codec.h"
#include "net/logic/series_codec.h"
#include "net/logic/stock_facts.h"
#include "tools/fixture/zip_archives.h"
#include "core/console_shell.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/blocks_fixture.h"
#include "tools/fixture/market_fixture.h"
#include "tools/fuzz_seeds/login_seeds.h"
#include "tools/quote_host/ext_host.h"
#include "tools/quote_host/info_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Empty until main fills it. From then on it ends in a backslash, so Seed can append a target name
// directly.
std::string g_out;

// The first argument is taken by value, so the caller's bytes are copied and extended while the
// second stays untouched. The seeders use it to put selector bytes ahead of a body: {1} and {7, 8}
// give {1, 7, 8}.
Bytes Joined(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Writes one input as target\name under g_out. A file that can't be written ends the whole program
// with exit code 1, so a run that gets to its end has written every seed it asked for.
void Seed(const char* target, const std::string& name, const Bytes& bytes)
{
    std::string folder = g_out + target;
    // The result is ignored because the folder already exists from a target's second seed on. If
    // it really can't be made, the write below fails and reports it.
    CreateDirectoryA(folder.c_str(), nullptr);
    if (!fixture::WriteBytes(folder + "\\" + name, bytes)) {
        std::fprintf(stderr, "cannot write %s\\%s\n", folder.c_str(), name.c_str());
        std::exit(1);
    }
}

// The decoders look their stock up; the seeds describe it in their first bytes instead.
StockFacts g_facts{true, 2, false};
// Ignores the market and code it is asked about and returns g_facts as it stands at that moment.
// Whoever packs stock data must therefore set g_facts first, and it must agree with the decimals
// and index bytes in the seed's prefix.
StockFacts SeedFacts(uint8_t, const char*) { return g_facts; }

// Puts the prefix before the bytes written so far. The body must be the very buffer the writer was
// built on, because only the length comes from the writer.
Bytes Prefixed(std::initializer_list<uint8_t> prefix, CWireWriter& out, const uint8_t* body)
{
    Bytes bytes(prefix);
    bytes.insert(bytes.end(), body, body + out.Length());
    return bytes;
}

// Each input here starts with four bytes: the decoder's number from 0 to 6, a flags byte, then 2
// and 0, the decimals and the index mark that g_facts holds.
void QuoteSeeds(const fixture::MarketData& data)
{
    const fixture::Market& m = data.market[1];
    g_facts = StockFacts{true, 2, false};  // the prefixes below say the same
    // All writers in this function share this buffer. That works only because Prefixed copies a
    // finished body out before the next writer puts its first byte in.
    static uint8_t body[16384];
    for (int flags = 0; flags < 4; ++flags) {
        // Bit 0 switches five and bit 1 switches trailer, so the four rounds cover each
        // combination. With flags 2, five is false and trailer is true.
        const bool five = flags & 1, trailer = flags & 2;
        // Both writers start at the same address, so the quote seed has to be written before the
        // first list item is packed.
        CWireWriter q(body, sizeof body), list(body, sizeof body);
        for (size_t i = 0; i < 3; ++i) PackQuote(q, 1, m.stocks[i].code, m.quotes[i], five, trailer);
        Seed("quote_answer", "quote" + std::to_string(flags), Prefixed({0, uint8_t(flags), 2, 0}, q, body));
        for (size_t i = 0; i < 3; ++i) {
            QuoteListEntry e{};
            e.key.market = 1;
            // Copies the six code characters without a terminator. The entry was zeroed just
            // before, so whatever follows them in the key is zero.
            std::memcpy(e.key.code, m.stocks[i].code, 6);
            e.quote = m.quotes[i];
            PackQuoteListItem(list, e, five, trailer);
        }
        Seed("quote_answer", "list" + std::to_string(flags), Prefixed({1, uint8_t(flags), 2, 0}, list, body));
    }
    // These three share the buffer as well: page, full and day must each be packed and seeded in
    // turn, never interleaved.
    CWireWriter page(body, sizeof body), full(body, sizeof body), day(body, sizeof body);
    PageQuoteEntry p{};
    p.key.market = 1;
    std::memcpy(p.key.code, m.stocks[0].code, 6);
    p.quote = m.quotes[0];
    p.reportPrice[0] = 10.5f;
    PackPageQuote(page, p, true);
    Seed("quote_answer", "page", Prefixed({2, 1, 2, 0}, page, body));
    FullQuoteEntry f{};
    f.key = p.key;
    f.quote = m.quotes[0];
    f.ext = m.quoteExt[0];
    PackFullQuote(full, f);
    Seed("quote_answer", "full", Prefixed({3, 0, 2, 0}, full, body));
    DayQuoteEntry d{};
    d.key = p.key;
    d.day = DayQuote{10.1f, 10.9f, 9.8f, 10.4f, 123456, 1.25e7f};
    PackDayQuote(day, d);
    // The same record goes in twice, so the decoder meets a second entry right behind the first.
    PackDayQuote(day, d);
    Seed("quote_answer", "day", Prefixed({4, 0, 2, 0}, day, body));
    CWireWriter stats(body, sizeof body);
    StockStats s{{1.5f, 2.5f, 3.5f, 4.5f, 5.5f}, 1, {6.5f, 7.5f, 8.5f}};
    PackStockStats(stats, 1, "600000", s);
    Seed("quote_answer", "stats", Prefixed({5, 0, 2, 0}, stats, body));
    CWireWriter codes(body, sizeof body);
    for (size_t i = 0; i < 3; ++i) {
        CodeTableEntry e;
        MakeCodeTableEntry(m.stocks[i], &e);
        codes.Bytes(&e, sizeof e);
    }
    Seed("quote_answer", "codes", Prefixed({6, 0, 2, 0}, codes, body));
}

// Builds eight records of each series kind from the first eight day bars of one stock, then packs
// them with the matching encoder. The bar file seeds take the last bars of the same stock instead.
void SeriesSeeds(const fixture::MarketData& data)
{
    const STOCKRECORD& stock = data.market[1].stocks[0];
    fixture::Options options;
    options.dayBars = 40;
    std::vector<int> days = fixture::TradingDays(options);
    std::vector<CAPITALEVENT> events = fixture::StockEvents(stock, days, options);
    std::vector<BARRECORD> bars = fixture::StockDayBars(stock, days, events, options);
    // Every series below has this length, and it also goes into the second byte of each
    // series_answer input. It must not exceed the number of bars or 255.
    const int n = 8;
    std::vector<MinutePoint> minutes(n);
    std::vector<float> series(n);
    std::vector<TickRecord> ticks(n);
    std::vector<TradeRecord> trades(n);
    std::vector<OrderBookSnapshot> books(n);
    std::vector<PriceRow> rows(n);
    for (int i = 0; i < n; ++i) {
        const BARRECORD& b = bars[static_cast<size_t>(i)];
        // Times run from 571 to 578. The pair i, -i gives the encoder both signs: 3 and -3 in the
        // fourth record.
        minutes[i] = MinutePoint{uint16_t(571 + i), b.close, b.open, int32_t(b.volume / 100), i, -i, b.amount};
        series[i] = b.high;
        ticks[i] = TickRecord{uint16_t(571 + i), int32_t(b.close * 1000), int32_t(b.volume / 1000), i + 1, 0};
        trades[i] = TradeRecord{uint16_t(571 + i), int32_t(b.low * 100), int32_t(b.volume / 999), uint16_t(i & 1)};
        books[i] = OrderBookSnapshot{};
        books[i].time = uint16_t(571 + i);
        books[i].price = b.close;
        for (int level = 0; level < 5; ++level) {
            // Level 0 lies 0.01 from the close and level 4 lies 0.05 from it. A close of 10.00
            // gives bids from 9.99 down to 9.95 and asks from 10.01 up to 10.05.
            books[i].bidPrice[level] = b.close - 0.01f * float(level + 1);
            books[i].askPrice[level] = b.close + 0.01f * float(level + 1);
            books[i].bidVolume[level] = 100 * (level + 1);
            books[i].askVolume[level] = 90 * (level + 1);
        }
        // The price climbs 10 units a row on top of the close times 1000, and the three parts grow
        // at different rates: row 2 holds 10, 6 and 2.
        rows[i] = PriceRow{int32_t(b.close * 1000) + i * 10, {i * 5, i * 3, i}};
    }
    // Bar files: five downloaded bars over the last days of a day file, then a 5-minute file.
    auto barSeed = [](const char* name, bool monthDayKey, const std::vector<BARRECORD>& fresh,
                      const std::vector<BARRECORD>& old) {
        // The first byte tells the reader where the fresh bars end and the old ones begin, so
        // there can be at most 255 fresh bars. The bars follow as raw memory, which ties the seeds
        // to the layout of BARRECORD.
        Bytes bytes = {uint8_t(fresh.size()), uint8_t(monthDayKey)};
        const uint8_t* f = reinterpret_cast<const uint8_t*>(fresh.data());
        const uint8_t* o = reinterpret_cast<const uint8_t*>(old.data());
        bytes.insert(bytes.end(), f, f + fresh.size() * sizeof(BARRECORD));
        bytes.insert(bytes.end(), o, o + old.size() * sizeof(BARRECORD));
        Seed("bar_file", name, bytes);
    };
    // Old takes 18 bars and leaves out the last two, fresh takes the last five. Three bars are
    // therefore in both and two are new, so merging has to replace as well as append. At least 20
    // bars are needed.
    std::vector<BARRECORD> old(bars.end() - 20, bars.end() - 2), fresh(bars.end() - 5, bars.end());
    barSeed("day", false, fresh, old);
    std::vector<BARRECORD> fives(old);
    for (size_t i = 0; i < fives.size(); ++i) {
        // Twelve bars share one day. Bar 11 gets 1230 and minute 630, bar 12 starts again with
        // 1231 and minute 575, so the 18 bars cross from one day into the next.
        fives[i].time.monthDay = static_cast<int16_t>(1230 + i / 12);
        fives[i].time.minute = static_cast<int16_t>(575 + 5 * (i % 12));
    }
    // The four fresh bars are the last four of the old ones, so here each downloaded bar is
    // already in the file.
    barSeed("lc5", true, std::vector<BARRECORD>(fives.end() - 4, fives.end()), fives);

    static uint8_t body[16384];
    // Sets the stock facts before packing, because encoder and decoder must agree on decimals and
    // index. The same values then go into the prefix, behind the decoder's number and the record
    // count.
    auto seed = [&](const char* name, uint8_t decoder, uint8_t decimals, uint8_t index,
                    const std::function<void(CWireWriter&)>& pack) {
        g_facts = StockFacts{true, decimals, index != 0};  // as the decoder will see the stock
        CWireWriter out(body, sizeof body);
        pack(out);
        Seed("series_answer", name, Prefixed({decoder, uint8_t(n), decimals, index}, out, body));
    };
    const char* code = stock.code;
    // The second number picks the decoder. Decoders 0 and 1, like 4 and 5 further down, get the
    // same records packed with the last flag off and then on, the second time with three decimals.
    seed("trend", 0, 2, 0, [&](CWireWriter& o) { PackMinuteTrend(o, 1, code, minutes.data(), n, false); });
    seed("trend_cumulative", 1, 3, 0, [&](CWireWriter& o) { PackMinuteTrend(o, 1, code, minutes.data(), n, true); });
    seed("pairs", 2, 2, 0, [&](CWireWriter& o) { PackValuePairs(o, minutes.data(), n); });
    seed("series", 3, 2, 0, [&](CWireWriter& o) { PackSeries(o, 1, code, series.data(), n); });
    seed("ticks", 4, 2, 0, [&](CWireWriter& o) { PackTicks(o, 1, code, ticks.data(), n, false); });
    seed("ticks_count", 5, 3, 0, [&](CWireWriter& o) { PackTicks(o, 1, code, ticks.data(), n, true); });
    seed("trades", 6, 2, 0, [&](CWireWriter& o) { PackTickDetail(o, trades.data(), n); });
    seed("book", 7, 2, 0, [&](CWireWriter& o) { PackOrderBookLog(o, 1, code, books.data(), n); });
    seed("prices", 8, 2, 0, [&](CWireWriter& o) { PackPriceTable(o, 1, code, rows.data(), n); });
    seed("bars", 9, 2, 0, [&](CWireWriter& o) { PackBars(o, 1, code, bars.data(), n); });
    // Same decoder and same bars as the seed before. Only the index mark differs, both in the
    // facts used for packing and in the prefix.
    seed("bars_index", 9, 2, 1, [&](CWireWriter& o) { PackBars(o, 1, code, bars.data(), n); });
    seed("bars_ex", 10, 3, 0, [&](CWireWriter& o) { PackBarsEx(o, 1, code, bars.data(), n); });
}

// Encodes one patterned body as a plain and as a compressed frame, adds a refusal, and strings all
// three together, so the frame reader has to find each boundary by itself. A request frame
// completes the set.
void FrameSeeds()
{
    ReplyHeader tags{};
    tags.kindFlags = kQuoteHostKindNibble;
    tags.requestId = 0x0401;
    tags.answerType = 0x0101;
    tags.priority = 1;
    tags.requestCode = 0x0526;
    Bytes body(600);
    // Multiplying by an odd number modulo 256 passes through all 256 byte values before it
    // repeats. Byte 37 is 259 - 256 = 3.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 7);
    const uint32_t marker = kReplyMarker;
    std::memcpy(body.data() + 100, &marker, 4);  // a marker inside the body goes twice on the wire
    // The stream starts with 0x5A, in the place where the other frame seeds get their first byte
    // from Joined.
    Bytes plain, packed, error, stream{0x5A};
    EncodeAnswerFrame(tags, body.data(), body.size(), false, &plain);
    EncodeAnswerFrame(tags, body.data(), body.size(), true, &packed);
    // The last \xF8 ends before the n only because n is no hex digit. A text starting with a to f
    // would be drawn into the escape.
    const char refusal[] = "\xF8\xF8\xF8\xF8no such stock";
    // sizeof counts the terminating zero, so the body is 18 bytes: four marks, 13 characters and
    // the zero.
    EncodeAnswerFrame(tags, refusal, sizeof refusal, false, &error);
    Seed("frame", "plain", Joined({0x01}, plain));
    Seed("frame", "compressed", Joined({0x02}, packed));
    for (const Bytes* f : {&plain, &packed, &error}) stream.insert(stream.end(), f->begin(), f->end());
    Seed("frame", "three", stream);
    uint8_t request[kRequestFrameRoom];
    RequestTag tag{};
    // Sends only the first 40 bytes of the pattern, which end well before the marker placed at
    // 100. The returned length says how much of the buffer is frame.
    const size_t length = BuildRequestFrame(kQuoteHost, tag, body.data(), 40, request);
    Seed("frame", "request", Joined({0x03}, Bytes(request, request + length)));
}

void FileSeeds(const fixture::MarketData& data)
{
    fixture::Options options;
    options.dayBars = 400;
    std::vector<int> days = fixture::TradingDays(options);
    std::vector<CAPITALEVENT> events;
    // The limit is checked between stocks, not between events, so the total can pass 12: with 10
    // events collected, a stock with five more makes 15.
    for (size_t i = 0; i < data.market[0].stocks.size() && events.size() < 12; ++i) {
        std::vector<CAPITALEVENT> e = fixture::StockEvents(data.market[0].stocks[i], days, options);
        events.insert(events.end(), e.begin(), e.end());
    }
    Bytes image;
    EncodeGbbqImage(events, &image);
    Seed("gbbq", "gbbq", image);
    // The same image ten bytes short gives the reader a file that ends too early.
    image.resize(image.size() - 10);
    Seed("gbbq", "gbbq_cut", image);

    std::vector<fixture::SystemBlockSpec> blocks = fixture::FixtureSystemBlocks(data);
    if (blocks.size() > 2) blocks.resize(2);
    for (fixture::SystemBlockSpec& b : blocks)
        if (b.codes.size() > 6) b.codes.resize(6);
    Seed("registry", "block_dat", fixture::BuildBlockDat(blocks));
    fixture::RegistryWriter tree;
    int key = tree.Add(0, "Block", 0);
    // The length is passed along because the value contains a zero byte, at which a C string would
    // end.
    tree.Add(key, "Count", 65, "\x02\x00", 2);
    // The inner Add runs first and returns the key that becomes the parent of Text. The 6 counts
    // the five letters of hello and the terminating zero.
    tree.Add(tree.Add(key, "Sub", 0), "Text", 67, "hello", 6);
    Seed("registry", "tree", tree.Build());

    using namespace ziptest;
    Seed("zip", "two",
         BuildArchive({{"first.txt", std::string(300, 'x') + "tail", 8, 6}, {"second.bin", "stored bytes", 0, 0}})
             .bytes);
    Seed("zip", "prefixed", BuildArchive({{"data/numbers.txt", "1\n22\n333\n4444\n", 8, 9}}, 64).bytes);
    Seed("zip", "empty", BuildArchive({}).bytes);

    CBase64 base64;
    std::string text;
    // Base64 works in groups of three bytes. "a" leaves one byte over and "ab" two, which are the
    // two padding cases, while the empty text has no group at all.
    const char* samples[] = {"user:secret", "", "a", "ab", "\xB9\xC9\xC6\xB1\x00\xFF"};
    int i = 0;
    for (const char* s : samples) {
        base64.Encode(reinterpret_cast<const uint8_t*>(s), std::strlen(s), text);
        Seed("base64", "text" + std::to_string(i++), Bytes(text.begin(), text.end()));
    }
    Bytes block(200, 0xA7);
    base64.Encode(block.data(), block.size(), text);  // long enough for line breaks
    Seed("base64", "lines", Bytes(text.begin(), text.end()));

    const std::string mark = "[mark]\r\n01600000=3\r\n02000001 = 7 // note\r\n[Other]\r\nKey=1\r\n";
    Seed("ini_document", "mark", Bytes(mark.begin(), mark.end()));
    // Mixes \n and \r as line ends, puts a key before the first section, has a number followed by
    // a letter and stops without a final line end.
    const std::string odd = "x=1\n[a]\rb=2\n[\xB9\xC9]\nk=-4x\n[last]\nz=42";
    Seed("ini_document", "odd", Bytes(odd.begin(), odd.end()));
    // The first section name holds the byte 0x5D, which is also the closing bracket. In GBK it can
    // be the second half of a character, so a search byte by byte would end the name too soon.
    const std::string gbk = "[\x81\x5D]\r\nk=\"1\"\r\n[\xA3\xC1]\r\n\xA1\xA1v\xA1\xA1=0x1F\rplain\r[ s ]\nn=-\xD6\xB5";
    Seed("ini_document", "gbk", Bytes(gbk.begin(), gbk.end()));

    // Reader script (first byte: its length), then packed numbers and plain fields.
    Bytes wire = {4, 8, 8, 3, 0};
    uint8_t packedNumber[kMaxPackedBytes];
    // Covers zero, both signs, and small and large sizes. The last value doesn't fit in 32 bits.
    for (int64_t v : {0ll, -1ll, 100ll, 123456789ll, -98765432109ll}) {
        size_t k = PackNumber(v, packedNumber);
        wire.insert(wire.end(), packedNumber, packedNumber + k);
    }
    wire.insert(wire.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    Seed("wire_reader", "packed", wire);
}

// Extended-market answers as the stand-in host encodes them, from its instruments.
void ExtSeeds()
{
    // The host owns the market and the instruments, and the references below point into it, so it
    // has to live until the last seed is written.
    quotehost::CExtMarketHost host;
    const fixture::ExtMarketData& market = host.Market();
    // Nearly all record seeds come from this one instrument. The counts below are fixed, so it
    // needs at least five ticks, minutes and day bars and three price rows.
    const quotehost::ExtInstrument& in = host.Instruments().front();
    STOCKKEY key = in.quote.key;
    const uint8_t room = 8;
    auto seed = [](const char* name, uint8_t decoder, uint8_t roomCount, const Bytes& body) {
        Seed("ext_answer", name, Joined({decoder, roomCount}, body));
    };
    seed("login_refused", 0, 0, EncodeExtLoginRefused(quotehost::kExtRefusalText));
    seed("login", 0, 0, EncodeExtLoginAccepted(9, 30, 5, "extended"));
    seed("server_info", 1, 0, EncodeExtServerInfo(ExtServerInfoFromHeader(market.header, 3, 4)));
    const int markets = static_cast<int>(std::min<size_t>(market.markets.size(), 4));
    seed("markets", 2, room, EncodeExtMarkets(market.markets.data(), markets, markets));
    // The other lists pass the same number twice. Here two records go with a count of 9, which is
    // more than the records present and more than the room of 8.
    seed("markets_lying", 2, room, EncodeExtMarkets(market.markets.data(), 2, 9));
    seed("codes", 3, room, EncodeExtCodeList(0, market.codes.data(), 3, 3));
    seed("sessions", 4, room, EncodeExtSessions(0, market.sessions.data(), 2, 2));
    Bytes item;
    EncodeExtQuoteItem(&item, in.quote);
    seed("quote", 5, 0, item);
    std::vector<ExtQuoteItem> items;
    for (size_t i = 0; i < 3 && i < host.Instruments().size(); ++i) items.push_back(host.Instruments()[i].quote);
    seed("quote_list", 6, 0, EncodeExtQuoteList(items, 3));
    seed("ticks", 7, room, EncodeExtTicks(key, 0, in.ticks.data(), 5, 5));
    seed("trend", 8, room, EncodeExtMinuteTrend(key, in.minutes.data(), 5, 5));
    seed("prices", 9, room, EncodeExtPriceTable(key, in.priceRows.data(), 3, 3));
    // The first instrument may have no broker queue. Then this seed is left out, since there would
    // be no record to read.
    if (!in.brokers.empty()) seed("brokers", 10, room, EncodeExtBrokerQueue(key, 1, in.brokers.data(), 1, 1));
    seed("bars", 11, room, EncodeExtBars(key, 4, 1, 0, in.dayBars.data(), 5, 5));
    uint8_t login[128];
    const size_t n = BuildExtLoginRequest(login, sizeof login, "guest", "secret", 1, 2, 3);
    seed("login_block", 12, 0, Bytes(login, login + n));
}

// Information answers of the stand-in information host: titles and a text, as bodies and framed.
void InfoSeeds()
{
    // The list must not come back empty, because the ids of its first title select the text below.
    const std::vector<InfoTitleRecord> titles = quotehost::CInfoHost::Titles(1, "600000", 20240607, 3);
    const Bytes titleBody = EncodeInfoTitles(titles);
    const std::string text = quotehost::CInfoHost::Text(titles[0].id1, titles[0].id2, titles[0].id3, titles[0].id4);
    const Bytes textBody = EncodeInfoText(text);
    Seed("info_answer", "titles", Joined({1}, titleBody));
    Seed("info_answer", "text", Joined({2}, textBody));
    ReplyHeader tags{};
    tags.requestCode = kInfoTitlesCode;
    Bytes plain, packed;
    EncodeAnswerFrame(tags, titleBody.data(), titleBody.size(), false, &plain);
    // Both frames use the same header object, so the code has to be changed after the first frame
    // is encoded and before the second.
    tags.requestCode = kInfoTextCode;
    EncodeAnswerFrame(tags, textBody.data(), textBody.size(), true, &packed);
    Seed("info_answer", "titles_framed", Joined({0}, plain));
    Seed("info_answer", "text_framed", Joined({0}, packed));
    // Drops the header from the uncompressed frame. What is left is the body as it travels, with
    // any marker inside it doubled.
    Seed("info_answer", "escaped", Joined({3}, Bytes(plain.begin() + sizeof(ReplyHeader), plain.end())));
}

// Answer bodies of the request codec's reference parsers, laid out as the host sends them, with
// the fixture market's stocks and capital changes. Input: [parser] [room] body.
void HostAnswerSeeds(const fixture::MarketData& data)
{
    static uint8_t body[16384];
    // The lambda needs no capture for body because a static local has one fixed address. Each
    // writer passed in must have been built on that buffer and be seeded before the next one
    // writes.
    auto seed = [](const char* name, uint8_t parser, uint8_t room, CWireWriter& out) {
        Seed("host_answer", name, Prefixed({parser, room}, out, body));
    };
    const std::vector<STOCKRECORD>& sz = data.market[0].stocks;
    const char* names[] = {"市场评论", "个股研究"};
    {
        CWireWriter o(body, sizeof body);
        o.U16(2);
        for (const char* name : names) {
            // Cleared in each round, so a shorter name is padded with zeros up to 22 bytes. The
            // four characters take 8 bytes in GBK and 12 in UTF-8, both within the field.
            char field[22] = {};
            std::memcpy(field, name, std::strlen(name));
            o.Bytes(field, sizeof field);
        }
        o.U16(117);
        o.U16(5);
        char date[80] = "1212";
        // The whole field is sent: four digits followed by 76 zeros.
        o.Bytes(date, sizeof date);
        seed("rxxm", 1, 0, o);
    }
    {
        CWireWriter o(body, sizeof body);
        o.U16(7);
        o.I32(20241212);
        seed("notice_version", 2, 0, o);
    }
    {
        const char title[] = "系统公告", second[] = "今日", text[] = "收盘后维护数据,请稍后登录。";
        CWireWriter o(body, sizeof body);
        o.Byte(1);
        o.I32(3);
        // All three lengths come before the first text, so a reader has to add them up to find the
        // second and third. The - 1 leaves out the terminating zeros.
        o.U16(sizeof title - 1);
        o.U16(sizeof second - 1);
        o.U16(sizeof text - 1);
        o.Bytes(title, sizeof title - 1);
        o.Bytes(second, sizeof second - 1);
        o.Bytes(text, sizeof text - 1);
        seed("notice", 3, 0, o);
    }
    {
        CWireWriter o(body, sizeof body);
        o.I32(123456);
        o.Byte(1);
        o.Bytes("0123456789abcdef0123456789abcdef", 32);
        seed("file_info", 4, 0, o);
    }
    {
        const char piece[] = "[FILE]\r\nname=zhb.zip\r\n";
        CWireWriter two(body, sizeof body);
        two.U16(sizeof piece - 1);
        two.Bytes(piece, sizeof piece - 1);
        seed("file_piece", 5, 1, two);
        CWireWriter four(body, sizeof body);
        // Here four bytes stand ahead of the text, a zero pair and then the length, where
        // file_piece has only the two length bytes.
        four.U16(0);
        four.U16(sizeof piece - 1);
        four.Bytes(piece, sizeof piece - 1);
        seed("info_text4", 6, 1, four);
    }
    {
        CWireWriter o(body, sizeof body);
        o.U16(3);
        for (size_t i = 0; i < 3; ++i) {
            const STOCKRECORD& s = i < 2 ? sz[i] : data.market[1].stocks[0];
            // This test has to match the one that chose the record: the first two stocks are from
            // market 0, the third from market 1.
            o.Byte(i < 2 ? 0 : 1);
            o.Bytes(s.code, 6);
            o.F32(s.LTAG);
            // Sends bytes 80 to 211 of the record as they lie in memory. Moving or resizing a
            // field of STOCKRECORD changes what this seed contains.
            o.Bytes(reinterpret_cast<const uint8_t*>(&s) + 80, 132);
        }
        seed("base_data", 7, 0, o);
    }
    {
        fixture::Options options;
        options.dayBars = 400;
        const std::vector<int> days = fixture::TradingDays(options);
        // Two stocks with changes and one without.
        std::vector<std::pair<const STOCKRECORD*, std::vector<CAPITALEVENT>>> stocks;
        for (size_t i = 0; i < sz.size() && stocks.size() < 2; ++i) {
            std::vector<CAPITALEVENT> events = fixture::StockEvents(sz[i], days, options);
            if (events.size() > 4) events.resize(4);
            if (!events.empty()) stocks.emplace_back(&sz[i], events);
        }
        // The empty list yields a count of 0 with no event bytes after it, so the parser must go
        // straight on from there.
        stocks.emplace_back(&data.market[1].stocks[0], std::vector<CAPITALEVENT>());
        CWireWriter o(body, sizeof body);
        o.U16(static_cast<uint16_t>(stocks.size()));
        for (const auto& stock : stocks) {
            // Comparing addresses works because the list keeps pointers to the fixture's own
            // records. With copies of the records, each would be taken for market 0.
            o.Byte(stock.first == &data.market[1].stocks[0] ? 1 : 0);
            o.Bytes(stock.first->code, 6);
            o.U16(static_cast<uint16_t>(stock.second.size()));
            if (!stock.second.empty()) o.Bytes(stock.second.data(), stock.second.size() * sizeof(CAPITALEVENT));
        }
        seed("capital", 8, 0, o);
    }
    {
        CWireWriter o(body, sizeof body);
        o.U16(2);
        for (int i = 0; i < 2; ++i) {
            // Starts from zeros because the whole structure is sent, including the fields not set
            // here.
            ServerAlertFormula f = {};
            f.id = 100 + i;
            f.enabled = 1;
            std::snprintf(f.shortName, sizeof f.shortName, "突破%d", i);
            o.Bytes(&f, sizeof f);
        }
        seed("alert_formulas", 9, 4, o);
        CWireWriter a(body, sizeof body);
        a.U16(2);
        for (int i = 0; i < 2; ++i) {
            ServerAlertRecord r = {};
            r.sequenceId = i + 1;
            // Uses the ids 100 and 101, the same as the two formulas seeded above.
            r.formulaId = 100 + i;
            r.time = 93000 + i;
            r.market = 1;
            std::memcpy(r.code, data.market[1].stocks[static_cast<size_t>(i)].code, 6);
            a.Bytes(&r, sizeof r);
        }
        seed("alerts", 10, 4, a);
    }
    {
        CWireWriter t(body, sizeof body), c(body, sizeof body);
        t.Byte(2);
        t.Byte(0);
        for (int i = 0; i < 2; ++i) {
            InfoTitleEntry e = {};
            std::snprintf(reinterpret_cast<char*>(e.bytes), sizeof e.bytes, "公司概况%d", i);
            t.Bytes(&e, sizeof e);
        }
        // Has to come before the first write to c, which begins at the same address and would
        // overwrite the titles.
        seed("info_titles", 11, 0, t);
        c.Byte(1);
        c.Byte(0);
        InfoCategoryEntry e = {};
        std::snprintf(reinterpret_cast<char*>(e.bytes), sizeof e.bytes, "财务数据");
        c.Bytes(&e, sizeof e);
        seed("info_categories", 12, 0, c);
    }
    {
        const char text[] = "公司主营业务稳定。";
        CWireWriter o(body, sizeof body);
        const uint8_t zero[10] = {};
        o.Bytes(zero, sizeof zero);
        o.U16(sizeof text - 1);
        o.Bytes(text, sizeof text - 1);
        seed("info_text", 13, 2, o);
    }
    {
        const char page[] = "请访问 https://example.com/notice?id=7 查看详情";
        CWireWriter o(body, sizeof body);
        // Unlike the texts above, this one is sent with its terminating zero.
        o.Bytes(page, sizeof page);
        seed("web_link", 14, 0, o);
    }
}

// The formulas that ship with the program: a few sources for the compiler and the formula text of
// a few definitions for its reader.
void FormulaSeeds()
{
    std::vector<zcalc::FormulaDef> defs;
    int errorLine = 0;
    zcalc::ParseFormulaText(zcalc::BuiltinFormulaText(), defs, &errorLine);
    // Sources of every kind and drawing style, taken evenly over the set.
    const size_t step = defs.size() > 12 ? defs.size() / 12 : 1;
    for (size_t i = 0; i < defs.size(); i += step) {
        const std::string& source = defs[i].source;
        // The name carries the definition's index, so with a step of 2 the files are source0,
        // source2, source4 and so on.
        Seed("formula", "source" + std::to_string(i), Joined({0, 40}, Bytes(source.begin(), source.end())));
    }
    // Must come after the loop, which needs the full set.
    if (defs.size() > 3) defs.resize(3);
    const std::string text = zcalc::FormatFormulaText(defs);
    Seed("formula", "text", Joined({1, 0}, Bytes(text.begin(), text.end())));
}

}  // namespace

// Returns 2 for a wrong number of arguments and 1 when the login fails. By then the seeds of the
// other targets are already on disk.
int main(int argc, char** argv)
{
    // The encoders and the login's download read the live session's state.
    ConsoleShell console("make_fuzz_seeds");
    CMarketSession session(console);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    g_out = argv[1];
    // Makes "out" and "out\" lead to the same paths, since Seed adds no separator between this
    // folder and the target.
    if (g_out.back() != '\\') g_out += '\\';
    // Creates the last folder of the path only, so its parent has to exist.
    CreateDirectoryA(g_out.c_str(), nullptr);
    // Must precede the seeders, so that stock lookups are answered from g_facts.
    SetStockFactsLookup(SeedFacts);
    fixture::Options options;
    fixture::MarketData data = fixture::BuildMarketData(options);
    QuoteSeeds(data);
    SeriesSeeds(data);
    FrameSeeds();
    FileSeeds(data);
    ExtSeeds();
    InfoSeeds();
    HostAnswerSeeds(data);
    FormulaSeeds();
    return LoginSeeds(Seed) ? 0 : 1;
}
