// make_fuzz_seeds <folder>: writes the seed inputs of the native fuzz targets (fuzz/*_fuzz.cpp), one
// subfolder per target, made by the project's own encoders from the synthetic market. The committed
// seeds in fuzz/corpus/ come from here; the layout of each target's input is described in its source.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/capital_file.h"
#include "net/framing.h"
#include "net/packed.h"
#include "net/quote_codec.h"
#include "net/series_codec.h"
#include "net/stock_facts.h"
#include "tests/core/zip_test_util.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/blocks_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string g_out;

Bytes Joined(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void Seed(const char* target, const std::string& name, const Bytes& bytes)
{
    std::string folder = g_out + target;
    CreateDirectoryA(folder.c_str(), nullptr);
    if (!fixture::WriteBytes(folder + "\\" + name, bytes)) {
        std::fprintf(stderr, "cannot write %s\\%s\n", folder.c_str(), name.c_str());
        std::exit(1);
    }
}

// The decoders look their stock up; the seeds describe it in their first bytes instead.
StockFacts g_facts{true, 2, false};
StockFacts SeedFacts(uint8_t, const char*) { return g_facts; }

Bytes Prefixed(std::initializer_list<uint8_t> prefix, CWireWriter& out, const uint8_t* body)
{
    Bytes bytes(prefix);
    bytes.insert(bytes.end(), body, body + out.Length());
    return bytes;
}

void QuoteSeeds(const fixture::MarketData& data)
{
    const fixture::Market& m = data.market[1];
    g_facts = StockFacts{true, 2, false};  // the prefixes below say the same
    static uint8_t body[16384];
    for (int flags = 0; flags < 4; ++flags) {
        const bool five = flags & 1, trailer = flags & 2;
        CWireWriter q(body, sizeof body), list(body, sizeof body);
        for (size_t i = 0; i < 3; ++i)
            PackQuote(q, 1, m.stocks[i].code, m.quotes[i], five, trailer);
        Seed("quote_answer", "quote" + std::to_string(flags), Prefixed({0, uint8_t(flags), 2, 0}, q, body));
        for (size_t i = 0; i < 3; ++i) {
            QuoteListEntry e{};
            e.key.market = 1;
            std::memcpy(e.key.code, m.stocks[i].code, 6);
            e.quote = m.quotes[i];
            PackQuoteListItem(list, e, five, trailer);
        }
        Seed("quote_answer", "list" + std::to_string(flags), Prefixed({1, uint8_t(flags), 2, 0}, list, body));
    }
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

void SeriesSeeds(const fixture::MarketData& data)
{
    const STOCKRECORD& stock = data.market[1].stocks[0];
    fixture::Options options;
    options.dayBars = 40;
    std::vector<int> days = fixture::TradingDays(options);
    std::vector<CAPITALEVENT> events = fixture::StockEvents(stock, days, options);
    std::vector<BARRECORD> bars = fixture::StockDayBars(stock, days, events, options);
    const int n = 8;
    std::vector<MinutePoint> minutes(n);
    std::vector<float> series(n);
    std::vector<TickRecord> ticks(n);
    std::vector<TradeRecord> trades(n);
    std::vector<OrderBookSnapshot> books(n);
    std::vector<PriceRow> rows(n);
    for (int i = 0; i < n; ++i) {
        const BARRECORD& b = bars[static_cast<size_t>(i)];
        minutes[i] = MinutePoint{uint16_t(571 + i), b.close, b.open, int32_t(b.volume / 100), i, -i, b.amount};
        series[i] = b.high;
        ticks[i] = TickRecord{uint16_t(571 + i), int32_t(b.close * 1000), int32_t(b.volume / 1000), i + 1, 0};
        trades[i] = TradeRecord{uint16_t(571 + i), int32_t(b.low * 100), int32_t(b.volume / 999), uint16_t(i & 1)};
        books[i] = OrderBookSnapshot{};
        books[i].time = uint16_t(571 + i);
        books[i].price = b.close;
        for (int level = 0; level < 5; ++level) {
            books[i].bidPrice[level] = b.close - 0.01f * float(level + 1);
            books[i].askPrice[level] = b.close + 0.01f * float(level + 1);
            books[i].bidVolume[level] = 100 * (level + 1);
            books[i].askVolume[level] = 90 * (level + 1);
        }
        rows[i] = PriceRow{int32_t(b.close * 1000) + i * 10, {i * 5, i * 3, i}};
    }
    // Bar files: five downloaded bars over the last days of a day file, then a 5-minute file.
    auto barSeed = [](const char* name, bool monthDayKey, const std::vector<BARRECORD>& fresh,
                      const std::vector<BARRECORD>& old) {
        Bytes bytes = {uint8_t(fresh.size()), uint8_t(monthDayKey)};
        const uint8_t* f = reinterpret_cast<const uint8_t*>(fresh.data());
        const uint8_t* o = reinterpret_cast<const uint8_t*>(old.data());
        bytes.insert(bytes.end(), f, f + fresh.size() * sizeof(BARRECORD));
        bytes.insert(bytes.end(), o, o + old.size() * sizeof(BARRECORD));
        Seed("bar_file", name, bytes);
    };
    std::vector<BARRECORD> old(bars.end() - 20, bars.end() - 2), fresh(bars.end() - 5, bars.end());
    barSeed("day", false, fresh, old);
    std::vector<BARRECORD> fives(old);
    for (size_t i = 0; i < fives.size(); ++i) {
        fives[i].time.monthDay = static_cast<int16_t>(1230 + i / 12);
        fives[i].time.minute = static_cast<int16_t>(575 + 5 * (i % 12));
    }
    barSeed("lc5", true, std::vector<BARRECORD>(fives.end() - 4, fives.end()), fives);

    static uint8_t body[16384];
    auto seed = [&](const char* name, uint8_t decoder, uint8_t decimals, uint8_t index,
                    const std::function<void(CWireWriter&)>& pack) {
        g_facts = StockFacts{true, decimals, index != 0};  // as the decoder will see the stock
        CWireWriter out(body, sizeof body);
        pack(out);
        Seed("series_answer", name, Prefixed({decoder, uint8_t(n), decimals, index}, out, body));
    };
    const char* code = stock.code;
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
    seed("bars_index", 9, 2, 1, [&](CWireWriter& o) { PackBars(o, 1, code, bars.data(), n); });
    seed("bars_ex", 10, 3, 0, [&](CWireWriter& o) { PackBarsEx(o, 1, code, bars.data(), n); });
}

void FrameSeeds()
{
    ReplyHeader tags{};
    tags.kindFlags = kQuoteHostKindNibble;
    tags.requestId = 0x0401;
    tags.answerType = 0x0101;
    tags.priority = 1;
    tags.requestCode = 0x0526;
    Bytes body(600);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<uint8_t>(i * 7);
    const uint32_t marker = kReplyMarker;
    std::memcpy(body.data() + 100, &marker, 4);  // a marker inside the body goes twice on the wire
    Bytes plain, packed, error, stream{0x5A};
    EncodeAnswerFrame(tags, body.data(), body.size(), false, &plain);
    EncodeAnswerFrame(tags, body.data(), body.size(), true, &packed);
    const char refusal[] = "\xF8\xF8\xF8\xF8no such stock";
    EncodeAnswerFrame(tags, refusal, sizeof refusal, false, &error);
    Seed("frame", "plain", Joined({0x01}, plain));
    Seed("frame", "compressed", Joined({0x02}, packed));
    for (const Bytes* f : {&plain, &packed, &error})
        stream.insert(stream.end(), f->begin(), f->end());
    Seed("frame", "three", stream);
    uint8_t request[kRequestFrameRoom];
    RequestTag tag{};
    const size_t length = BuildRequestFrame(kQuoteHost, tag, body.data(), 40, request);
    Seed("frame", "request", Joined({0x03}, Bytes(request, request + length)));
}

void FileSeeds(const fixture::MarketData& data)
{
    fixture::Options options;
    options.dayBars = 400;
    std::vector<int> days = fixture::TradingDays(options);
    std::vector<CAPITALEVENT> events;
    for (size_t i = 0; i < data.market[0].stocks.size() && events.size() < 12; ++i) {
        std::vector<CAPITALEVENT> e = fixture::StockEvents(data.market[0].stocks[i], days, options);
        events.insert(events.end(), e.begin(), e.end());
    }
    Bytes image;
    EncodeGbbqImage(events, &image);
    Seed("gbbq", "gbbq", image);
    image.resize(image.size() - 10);
    Seed("gbbq", "gbbq_cut", image);

    std::vector<fixture::SystemBlockSpec> blocks = fixture::FixtureSystemBlocks(data);
    if (blocks.size() > 2)
        blocks.resize(2);
    for (fixture::SystemBlockSpec& b : blocks)
        if (b.codes.size() > 6)
            b.codes.resize(6);
    Seed("registry", "block_dat", fixture::BuildBlockDat(blocks));
    fixture::RegistryWriter tree;
    int key = tree.Add(0, "Block", 0);
    tree.Add(key, "Count", 65, "\x02\x00", 2);
    tree.Add(tree.Add(key, "Sub", 0), "Text", 67, "hello", 6);
    Seed("registry", "tree", tree.Build());

    using namespace ziptest;
    Seed("zip", "two", BuildArchive({{"first.txt", std::string(300, 'x') + "tail", 8, 6},
                                     {"second.bin", "stored bytes", 0, 0}}).bytes);
    Seed("zip", "prefixed", BuildArchive({{"data/numbers.txt", "1\n22\n333\n4444\n", 8, 9}}, 64).bytes);
    Seed("zip", "empty", BuildArchive({}).bytes);

    CBase64 base64;
    std::string text;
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
    Seed("ini_map", "mark", Bytes(mark.begin(), mark.end()));
    const std::string odd = "x=1\n[a]\rb=2\n[\xB9\xC9]\nk=-4x\n[last]\nz=42";
    Seed("ini_map", "odd", Bytes(odd.begin(), odd.end()));

    // Reader script (first byte: its length), then packed numbers and plain fields.
    Bytes wire = {4, 8, 8, 3, 0};
    uint8_t packedNumber[kMaxPackedBytes];
    for (int64_t v : {0ll, -1ll, 100ll, 123456789ll, -98765432109ll}) {
        size_t k = PackNumber(v, packedNumber);
        wire.insert(wire.end(), packedNumber, packedNumber + k);
    }
    wire.insert(wire.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    Seed("wire_reader", "packed", wire);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    g_out = argv[1];
    if (g_out.back() != '\\')
        g_out += '\\';
    CreateDirectoryA(g_out.c_str(), nullptr);
    SetStockFactsLookup(SeedFacts);
    fixture::Options options;
    fixture::MarketData data = fixture::BuildMarketData(options);
    QuoteSeeds(data);
    SeriesSeeds(data);
    FrameSeeds();
    FileSeeds(data);
    return 0;
}
