// Randomly mutated answer streams and bodies (fixed seed) through the reassembly, the unpacking of
// answers and every decoder. Inputs and outputs sit right before an inaccessible page, with a canary
// in front, so a read or write past either end ends the program.
#include <algorithm>
#include <cstddef>
#include <fstream>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <type_traits>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include "codec_fakes.h"
#include "net/logic/ext_codec.h"
#include "net/logic/framing.h"
#include "net/logic/host_codec.h"
#include "net/logic/info_request.h"
#include "net/logic/quote_codec.h"
#include "net/logic/series_codec.h"
#include "core/bar_files.h"
#include "stock_fixture.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/market_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A write that runs off the front of a placed block lands in these bytes and shows up when
// CanaryIntact compares them. The two ends are caught differently: an overrun faults at once on
// the guard page, an underrun is noticed only at the next check.
constexpr size_t kCanaryBytes = 64;
constexpr uint8_t kCanary = 0xA5;

// A block whose usable bytes end where an inaccessible page begins. Place() hands out the last n
// bytes and fills the bytes before them with the canary.
class GuardedBlock {
public:
    // The abort in the constructor matters: without the protected page behind the block the tests
    // would still run and pass, but an overrun would go unnoticed.
    explicit GuardedBlock(size_t room)
    {
#ifdef _WIN32
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        const size_t page = info.dwPageSize;
        // Rounds room plus canary up to whole pages, so that m_base + m_room is a page boundary
        // and VirtualProtect can close off exactly the page that follows. With 4096-byte pages and
        // room 1000, (1000 + 64 + 4095) / 4096 is 1, so m_room becomes 4096.
        m_room = (room + kCanaryBytes + page - 1) / page * page;
        m_base = static_cast<uint8_t*>(VirtualAlloc(nullptr, m_room + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old;
        if (!m_base || !VirtualProtect(m_base + m_room, page, PAGE_NOACCESS, &old)) std::abort();
#else
        // Elsewhere the address sanitizer watches the ends.
        m_room = room + kCanaryBytes;
        // No rounding here: the placed bytes have to end exactly where the allocation ends, or an
        // overrun would first land in slack that belongs to the block.
        m_base = new uint8_t[m_room];
#endif
    }
    ~GuardedBlock()
    {
#ifdef _WIN32
        // MEM_RELEASE demands a size of 0 and the address VirtualAlloc returned. It gives back the
        // whole reservation, the inaccessible page included.
        VirtualFree(m_base, 0, MEM_RELEASE);
#else
        delete[] m_base;
#endif
    }
    // The block owns raw memory that its destructor frees, so a copy would free it a second time.
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;

    // Aligns the end, not the start: with m_room 4096 and n 100 the block begins at offset 3996
    // and the canary fills 3932 to 3995. Because the end is a page boundary, an array of whole
    // records still starts correctly aligned for its type. Each call reuses the same memory,
    // leaves the old contents in the placed bytes and moves the canary, so check the canary before
    // placing again. With n 0 the result points at the guard page itself, and any access through
    // it faults.
    uint8_t* Place(size_t n)
    {
        if (n + kCanaryBytes > m_room) std::abort();
        m_placed = n;
        uint8_t* start = m_base + m_room - n;
        std::memset(start - kCanaryBytes, kCanary, kCanaryBytes);
        return start;
    }

    // Answers for the most recent Place only, since m_placed remembers just that size. Call it
    // after a Place; before the first one no canary has been written.
    bool CanaryIntact() const
    {
        const uint8_t* canary = m_base + m_room - m_placed - kCanaryBytes;
        for (size_t i = 0; i < kCanaryBytes; ++i)
            if (canary[i] != kCanary) return false;
        return true;
    }

private:
    uint8_t* m_base = nullptr;
    size_t m_room = 0;
    size_t m_placed = 0;
};

// Upper limit of the record count RunAll draws. It also sizes the output block as 64 times
// FullQuoteEntry, so a decoder whose record is larger than that needs a larger block, or Place may
// abort the program at high counts.
constexpr int kMaxRecords = 64;

// Seeds of the extended-market and information answers, built with their encoders.
void AddExtSeeds(std::vector<Bytes>* seeds)
{
    STOCKKEY key = {};
    MakeExtKey(28, "CU2407AB", &key);
    std::vector<EXTMARKETENTRY> markets(5);
    std::vector<CODELISTRECORD> rows(12);
    std::vector<SESSIONRECORD> sessions(4);
    std::vector<TickRecord> ticks(20);
    std::vector<MinutePoint> minutes(20);
    std::vector<PriceRow> prices(20);
    std::vector<ExtBrokerEntry> brokers(10);
    std::vector<BARRECORD> bars(20);
    // Bars 0, 7 and 14 get zero for all four prices and the others a flat price of 10 + i, so the
    // encoded series jumps between zero and nonzero values.
    for (int i = 0; i < 20; ++i) bars[i].open = bars[i].high = bars[i].low = bars[i].close = i % 7 ? 10.0f + i : 0.0f;
    std::vector<ExtQuoteItem> items(4);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i] = ExtQuoteItem();
        items[i].key = key;
        items[i].quote.last = 100.0f + i;
        // Items 0 and 2 carry the extended part and items 1 and 3 do not, so one list body
        // contains both forms.
        items[i].hasExt = i % 2 == 0;
    }
    std::vector<InfoTitleRecord> titles(5);
    // Fills the title field to its last byte with no terminating NUL, the longest title a record
    // can hold.
    for (InfoTitleRecord& t : titles) std::memset(t.title, 'x', sizeof t.title);
    seeds->push_back(EncodeExtLoginRefused("refused"));
    seeds->push_back(EncodeExtLoginAccepted(10, 20, 30, "message"));
    seeds->push_back(EncodeExtServerInfo(ExtServerInfo{}));
    seeds->push_back(EncodeExtMarkets(markets.data(), 5, 5));
    seeds->push_back(EncodeExtCodeList(0, rows.data(), 12, 12));
    seeds->push_back(EncodeExtSessions(0, sessions.data(), 4, 4));
    seeds->push_back(EncodeExtQuoteList(items, 4));
    seeds->push_back(EncodeExtTicks(key, 0, ticks.data(), 20, 20));
    seeds->push_back(EncodeExtMinuteTrend(key, minutes.data(), 20, 20));
    seeds->push_back(EncodeExtPriceTable(key, prices.data(), 20, 20));
    seeds->push_back(EncodeExtBrokerQueue(key, 1, brokers.data(), 10, 10));
    seeds->push_back(EncodeExtBars(key, 4, 1, 0, bars.data(), 20, 20));
    seeds->push_back(EncodeInfoTitles(titles));
    seeds->push_back(EncodeInfoText(std::string(300, 'y')));
}

// Seeds: valid bodies of every decoder, built with the encoders.
std::vector<Bytes> SeedBodies()
{
    std::vector<Bytes> seeds;
    // Runs build at once and then cuts the body from 8192 bytes to the length the writer reports.
    // Since nothing keeps the lambda after the call, the callers below may capture loop locals by
    // reference. A seed that needs more than 8192 bytes needs a larger start size here.
    auto add = [&](const std::function<void(CWireWriter&)>& build) {
        Bytes body(8192);
        CWireWriter out(body.data(), body.size());
        build(out);
        body.resize(out.Length());
        seeds.push_back(body);
    };
    const char* codes[][2] = {
        {"\x01", "999999"}, {"\x01", "600000"}, {"\x00", "000001"}, {"\x01", "A00001"}, {"\x00", "399001"}};
    for (auto& c : codes) {
        // The market travels as the first byte of a one-byte string, so "\x01" gives market 1.
        const uint8_t market = static_cast<uint8_t>(c[0][0]);
        const char* code = c[1];
        QUOTERECORD q = {};
        q.last = 12.34f;
        q.prevClose = 12.0f;
        q.high = 13.5f;
        q.volume = 987654;
        // Five levels around the price: bids fall from 12.30 to 12.26, asks rise from 12.35 to
        // 12.39, and bid volumes run 0, 100 up to 400. Ask volumes stay 0 from the initializer, so
        // zero and nonzero volumes both get encoded.
        for (int i = 0; i < 5; ++i) {
            q.bidPrice[i] = 12.3f - i * 0.01f;
            q.askPrice[i] = 12.35f + i * 0.01f;
            q.bidVolume[i] = 100 * i;
        }
        // The layout is a zero word, the count 3, then three quotes. That is the order in which
        // the quote list loop in RunAll reads its head: it drops the first word and takes the
        // second as the count.
        add([&](CWireWriter& out) {
            out.U16(0);
            out.U16(3);
            for (int i = 0; i < 3; ++i) PackQuote(out, market, code, q, true, i == 1);
        });
        FullQuoteEntry full = {};
        // Copies the six characters without their NUL; what follows them in the key is zero only
        // because full was initialized with {}.
        std::memcpy(full.key.code, code, 6);
        full.key.market = market;
        full.quote = q;
        full.ext.bidQueueLength = 50;
        full.ext.askQueueLength = 7;
        // Spreads the queue values over the 16-bit range: the last one is 49 * 999 = 48951, still
        // below 65535. From i = 66 on the product would no longer fit and the cast would wrap it.
        for (int i = 0; i < 50; ++i) full.ext.bidQueue[i] = static_cast<uint16_t>(i * 999);
        add([&](CWireWriter& out) {
            out.U16(2);
            PackFullQuote(out, full);
            PackFullQuote(out, full);
        });
        PageQuoteEntry page = {};
        page.key = full.key;
        page.quote = q;
        page.reportPrice[1] = 11.0f;
        DayQuoteEntry day = {full.key, {1.0f, 2.0f, 0.5f, 1.5f, 77, 8.0f}};
        add([&](CWireWriter& out) {
            PackPageQuote(out, page, true);
            PackDayQuote(out, day);
            PackStockStats(out, market, code, StockStats{{1, 2, 3, 4, 5}, 6, {7, 8, 9}});
        });
        std::vector<MinutePoint> minutes(30);
        std::vector<TickRecord> ticks(30);
        std::vector<TradeRecord> trades(30);
        std::vector<OrderBookSnapshot> books(5);
        std::vector<PriceRow> rows(20);
        std::vector<BARRECORD> bars(20);
        std::vector<float> series(40);
        // Minute and tick prices rise while trade prices fall from 500 to 471, so the seeds hold
        // series that move in both directions.
        for (int i = 0; i < 30; ++i) {
            minutes[i].price = 10.0f + i * 0.01f;
            minutes[i].average = 10.0f;
            minutes[i].volume = i * 100;
            ticks[i].price = 10000 + i * 10;
            ticks[i].volume = i;
            trades[i].price = 500 - i;
        }
        // Keeps each bar consistent, with low <= open <= close <= high: bar 0 is 9.5, 10, 10.5,
        // 11.
        for (int i = 0; i < 20; ++i) {
            bars[i].open = 10.0f + i;
            bars[i].close = 10.5f + i;
            bars[i].high = 11.0f + i;
            bars[i].low = 9.5f + i;
            bars[i].volume = 1000u * i;
            rows[i].price = 10000 + 10 * i;
        }
        add([&](CWireWriter& out) { PackMinuteTrend(out, market, code, minutes.data(), 30, true); });
        add([&](CWireWriter& out) { PackValuePairs(out, minutes.data(), 30); });
        add([&](CWireWriter& out) { PackSeries(out, market, code, series.data(), 40); });
        add([&](CWireWriter& out) { PackTicks(out, market, code, ticks.data(), 30, true); });
        add([&](CWireWriter& out) { PackTickDetail(out, trades.data(), 30); });
        add([&](CWireWriter& out) { PackOrderBookLog(out, market, code, books.data(), 5); });
        add([&](CWireWriter& out) { PackPriceTable(out, market, code, rows.data(), 20); });
        add([&](CWireWriter& out) { PackBars(out, market, code, bars.data(), 20); });
        add([&](CWireWriter& out) { PackBarsEx(out, market, code, bars.data(), 20); });
    }
    // The loop yields 12 bodies for each of the 5 codes and AddExtSeeds appends 14 more, 74 in
    // all. SeedStreams makes one stream per body, so a new seed here also adds a stream.
    AddExtSeeds(&seeds);
    return seeds;
}

// Applies one to eight random edits in place and leaves at most limit bytes. All choices come from
// the caller's generator, so adding, removing or reordering a draw changes the input of every
// later round for the same seed.
void Mutate(Bytes* data, std::mt19937& rng, size_t limit)
{
    // Gives an index from 0 to n - 1. For n 0 it divides by 1 and returns 0, which avoids a modulo
    // by zero; the callers still test for empty data before they use the index.
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % (n ? n : 1)); };
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        Bytes& d = *data;
        switch (rng() % 9) {
        case 0:
            if (!d.empty()) d[pick(d.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1:
            if (!d.empty()) d[pick(d.size())] = static_cast<uint8_t>(rng());
            break;
        case 2:  // runs of continuation bits
            if (!d.empty()) {
                // The bound pick(40) is drawn again at each step, so the run goes on past offset k
                // only while the draw is at least k. The first byte is always marked, a run never
                // exceeds 40 bytes, and most end much earlier.
                const size_t at = pick(d.size());
                for (size_t i = at; i < d.size() && i < at + 1 + pick(40); ++i) d[i] |= 0x80;
            }
            break;
        // Only ever shortens: the new length lies between 0 and the present one, so an empty body
        // is a possible result.
        case 3: d.resize(pick(d.size() + 1)); break;
        case 4:
            if (d.size() < limit) {
                // Inserts 1 to 64 bytes one at a time, each at a position of its own, so they are
                // scattered and not a block. The + 1 in the position lets a byte go behind the
                // last one, and also makes inserting into empty data work.
                const size_t n = 1 + pick(64);
                for (size_t i = 0; i < n; ++i)
                    d.insert(d.begin() + static_cast<long>(pick(d.size() + 1)), static_cast<uint8_t>(rng()));
            }
            break;
        case 5:
            if (!d.empty()) d.erase(d.begin() + static_cast<long>(pick(d.size())));
            break;
        case 6:  // a marker, once or twice
            if (d.size() < limit) {
                // Both insertions use the same position, so the second copy stands directly before
                // the first and the data holds the four bytes twice in a row. The position is
                // arbitrary, so a marker can split a header or a body.
                const Bytes marker = {0xB1, 0xCB, 0x74, 0x00};
                const size_t at = pick(d.size() + 1);
                d.insert(d.begin() + static_cast<long>(at), marker.begin(), marker.end());
                if (rng() % 2) d.insert(d.begin() + static_cast<long>(at), marker.begin(), marker.end());
            }
            break;
        case 7:  // large 16-bit counts and lengths
            if (d.size() >= 2) {
                // The range stops one short of the last byte so that two bytes fit: with 10 bytes,
                // at is 0 to 8 and the write ends at byte 9. Half of the values are 0xFFFF, and
                // memcpy is used because the address may be odd.
                const size_t at = pick(d.size() - 1);
                const uint16_t v = rng() % 2 ? 0xFFFF : static_cast<uint16_t>(rng());
                std::memcpy(&d[at], &v, 2);
            }
            break;
        default:
            if (d.size() >= 2 && d.size() < limit) {
                // Relies on from being initialized before n in the same declaration. The slice has
                // at least one byte and stays inside the data: with 10 bytes and from 7, n is 1 to
                // 3.
                const size_t from = pick(d.size()), n = 1 + pick(d.size() - from);
                // The slice is copied out first because vector::insert must not be given a range
                // of the vector it inserts into.
                Bytes copy(d.begin() + static_cast<long>(from), d.begin() + static_cast<long>(from + n));
                d.insert(d.begin() + static_cast<long>(pick(d.size() + 1)), copy.begin(), copy.end());
            }
            break;
        }
    }
    // The edits test the size only before they grow the data, so one of them can pass the limit;
    // duplicating a slice can nearly double it. The cut here lets callers rely on limit, and
    // RunAll depends on that, since Place aborts when a body is too large for the input block.
    if (data->size() > limit) data->resize(limit);
}

// Runs one body through the decoders, each time with the input ending at one guard page and the
// output at another. Both blocks are reused for every call, so a result must be judged before the
// next decoder is started.
class DecoderRunner {
public:
    DecoderRunner() : m_input(kAnswerBodyRoom + 16), m_output(kMaxRecords * sizeof(FullQuoteEntry)) {}

    // Every decoder from the body's start, and the list parsers' loops from their count fields.
    bool RunAll(const Bytes& body, std::mt19937& rng)
    {
        uint8_t* in = m_input.Place(body.size());
        // Guarded because data() of an empty vector may be null, and memcpy must not get a null
        // pointer even for zero bytes.
        if (!body.empty()) std::memcpy(in, body.data(), body.size());
        const size_t n = body.size();
        bool intact = true;
        // Ranges from 0 to 64. With 0 the output pointer is the guard page itself, so a decoder
        // that stores a record without testing its room first faults.
        const int count = static_cast<int>(rng() % (kMaxRecords + 1));
        const uint8_t market = static_cast<uint8_t>(rng() % 2);
        const char* codes[] = {"999999", "600000", "000001", "A00001", "580001"};
        const char* code = codes[rng() % 5];

        // Intact only ever goes from true to false, so a failure in an early decoder survives the
        // later ones up to the return.
        auto check = [&] { intact = intact && m_output.CanaryIntact() && m_input.CanaryIntact(); };
        // Runs a decoder that fills a single record. The record argument is a null pointer that
        // only carries the type and is never dereferenced. The output is zeroed first, and each
        // call gets a fresh reader, so every decoder starts at the first byte of the body.
        auto one = [&](auto* record, auto decode) {
            using Record = std::remove_pointer_t<decltype(record)>;
            auto* out = reinterpret_cast<Record*>(m_output.Place(sizeof(Record)));
            std::memset(static_cast<void*>(out), 0, sizeof(Record));
            CWireReader reader(in, n);
            decode(reader, out);
            check();
        };
        // Like one, but for decoders that fill an array and return how many records they stored.
        // The output has room for exactly count records, and the result must lie between 0 and
        // count. The records are not cleared, so they still hold the bytes of earlier decoders.
        auto many = [&](auto* record, auto decode) {
            using Record = std::remove_pointer_t<decltype(record)>;
            auto* out = reinterpret_cast<Record*>(m_output.Place(sizeof(Record) * count));
            CWireReader reader(in, n);
            const int done = decode(reader, out, count);
            intact = intact && done >= 0 && done <= count;
            check();
        };

        // Counts through 0 to 3 to cover the four combinations of the two switches; flags 2, for
        // example, passes zero for the first and nonzero for the second.
        for (int flags = 0; flags < 4; ++flags)
            one(static_cast<QUOTERECORD*>(nullptr),
                [&](CWireReader& r, QUOTERECORD* q) { UnpackQuote(r, q, flags & 1, flags & 2); });
        one(static_cast<QuoteListEntry*>(nullptr),
            [](CWireReader& r, QuoteListEntry* e) { UnpackQuoteListItem(r, e, true, true); });
        one(static_cast<PageQuoteEntry*>(nullptr),
            [](CWireReader& r, PageQuoteEntry* e) { UnpackPageQuote(r, e, true); });
        one(static_cast<DayQuoteEntry*>(nullptr), [](CWireReader& r, DayQuoteEntry* e) { UnpackDayQuote(r, e); });
        one(static_cast<StockStats*>(nullptr),
            [&](CWireReader& r, StockStats* s) { UnpackStockStats(r, market, code, s); });
        one(static_cast<STOCKRECORD*>(nullptr), [](CWireReader& r, STOCKRECORD* s) {
            CodeTableEntry entry;
            r.Bytes(&entry, sizeof entry);
            ConvertCodeTableEntry(entry, s);
        });

        // The list answers: a 16-bit count, clamped to the room, then entries until the body ends.
        many(static_cast<FullQuoteEntry*>(nullptr), [](CWireReader& r, FullQuoteEntry* e, int room) {
            // The count comes straight from mutated bytes and can be 65535, so the loop also tests
            // the room, and does so before it forms the next element. An entry that fails to
            // unpack ends the loop without being counted.
            const int wanted = r.U16();
            int done = 0;
            while (done < wanted && done < room && UnpackFullQuote(r, &e[done])) ++done;
            return done;
        });
        many(static_cast<QuoteListEntry*>(nullptr), [](CWireReader& r, QuoteListEntry* e, int room) {
            r.U16();
            const int wanted = r.U16();
            int done = 0;
            while (done < wanted && done < room && UnpackQuoteListItem(r, &e[done], true, false)) ++done;
            return done;
        });
        many(static_cast<MinutePoint*>(nullptr), [&](CWireReader& r, MinutePoint* p, int room) {
            return UnpackMinuteTrend(r, market, code, p, room, rng() % 2);
        });
        many(static_cast<MinutePoint*>(nullptr),
             [](CWireReader& r, MinutePoint* p, int room) { return UnpackValuePairs(r, p, room); });
        many(static_cast<float*>(nullptr),
             [&](CWireReader& r, float* v, int room) { return UnpackSeries(r, market, code, v, room); });
        many(static_cast<TickRecord*>(nullptr),
             [&](CWireReader& r, TickRecord* t, int room) { return UnpackTicks(r, market, code, t, room, rng() % 2); });
        many(static_cast<TradeRecord*>(nullptr),
             [](CWireReader& r, TradeRecord* t, int room) { return UnpackTickDetail(r, t, room); });
        many(static_cast<OrderBookSnapshot*>(nullptr), [&](CWireReader& r, OrderBookSnapshot* b, int room) {
            return UnpackOrderBookLog(r, market, code, b, room);
        });
        many(static_cast<PriceRow*>(nullptr),
             [&](CWireReader& r, PriceRow* p, int room) { return UnpackPriceTable(r, market, code, p, room); });
        many(static_cast<BARRECORD*>(nullptr),
             [&](CWireReader& r, BARRECORD* b, int room) { return UnpackBars(r, market, code, b, room); });
        many(static_cast<BARRECORD*>(nullptr),
             [&](CWireReader& r, BARRECORD* b, int room) { return UnpackBarsEx(r, market, code, b, room); });
        RunExtDecoders(in, n, count, intact);
        return intact;
    }

private:
    // The extended-market and information decoders read the body with its length; their outputs
    // have room for count records.
    void RunExtDecoders(const uint8_t* in, size_t n, int count, bool& intact)
    {
        // The lambdas of RunAll are not visible here, so the check and the array runner exist a
        // second time. These decoders take the pointer and length themselves, which is why no
        // reader is built.
        auto check = [&] { intact = intact && m_output.CanaryIntact() && m_input.CanaryIntact(); };
        auto many = [&](auto* record, auto decode) {
            using Record = std::remove_pointer_t<decltype(record)>;
            auto* out = reinterpret_cast<Record*>(m_output.Place(sizeof(Record) * count));
            const int done = decode(out, count);
            intact = intact && done >= 0 && done <= count;
            check();
        };
        STOCKKEY key;
        many(static_cast<EXTMARKETENTRY*>(nullptr),
             [&](EXTMARKETENTRY* o, int room) { return DecodeExtMarkets(in, n, o, room); });
        many(static_cast<CODELISTRECORD*>(nullptr),
             [&](CODELISTRECORD* o, int room) { return DecodeExtCodeList(in, n, o, room); });
        many(static_cast<SESSIONRECORD*>(nullptr),
             [&](SESSIONRECORD* o, int room) { return DecodeExtSessions(in, n, o, room); });
        many(static_cast<TickRecord*>(nullptr),
             [&](TickRecord* o, int room) { return DecodeExtTicks(in, n, &key, o, room); });
        many(static_cast<MinutePoint*>(nullptr),
             [&](MinutePoint* o, int room) { return DecodeExtMinuteTrend(in, n, &key, o, room); });
        many(static_cast<PriceRow*>(nullptr),
             [&](PriceRow* o, int room) { return DecodeExtPriceTable(in, n, &key, o, room); });
        many(static_cast<ExtBrokerEntry*>(nullptr),
             [&](ExtBrokerEntry* o, int room) { return DecodeExtBrokerQueue(in, n, &key, o, room); });
        many(static_cast<BARRECORD*>(nullptr),
             [&](BARRECORD* o, int room) { return DecodeExtBars(in, n, &key, o, room); });
        intact = intact && std::strlen(key.code) < sizeof key.code;
        // The quote list stores into the caller's room of keys, as the codec does.
        many(static_cast<STOCKKEY*>(nullptr), [&](STOCKKEY* o, int room) {
            int copied = 0;
            // The decoder takes no room argument and calls back once per item, so the limit has to
            // be kept in the callback. Items beyond the room are passed over, and copied never
            // exceeds it.
            DecodeExtQuoteList(in, n, [&](const ExtQuoteItem& item) {
                if (copied < room) o[copied++] = item.key;
            });
            return copied;
        });
        ExtQuoteItem item;
        DecodeExtQuote(in, n, &item);
        ExtLoginAnswer login;
        DecodeExtLoginAnswer(in, n, &login);
        // Both texts are taken out of the body, so neither may be longer than the body itself.
        intact = intact && login.text.size() <= n && login.message.size() <= n;
        ExtServerInfo info;
        DecodeExtServerInfo(in, n, &info);
        ExtLoginBlock block;
        DecipherExtLoginBlock(in, n, &block);
        std::vector<InfoTitleRecord> titles;
        DecodeInfoTitles(in, n, &titles);
        // Each title must be backed by a whole record in the body, plus two bytes in front: three
        // titles need at least three records and 2 bytes. With no titles the right side grows by
        // 2, so the test holds even for an empty body.
        intact = intact && titles.size() * sizeof(InfoTitleRecord) + 2 <= n + (titles.empty() ? 2 : 0);
        std::string text;
        // A text that is not empty must leave 40 bytes of the body over: 300 characters need a
        // body of at least 340 bytes. An empty text is accepted at any length.
        if (DecodeInfoText(in, n, &text)) intact = intact && (text.empty() || text.size() + 40 <= n);
        check();
    }

    GuardedBlock m_input;
    GuardedBlock m_output;
};

// Hands each complete frame to the unpacking into a guarded answer buffer, then to the decoders.
class UnpackingSink : public IFrameSink {
public:
    // Keeps references to the decoders and the generator, so both must outlive the sink. The
    // answer buffer is placed once and every frame is unpacked over the one before, so nothing may
    // hold on to its contents between frames.
    UnpackingSink(DecoderRunner& decoders, std::mt19937& rng)
        : m_decoders(decoders), m_rng(rng), m_block(sizeof(AnswerBuffer))
    {
        m_answer = reinterpret_cast<AnswerBuffer*>(m_block.Place(sizeof(AnswerBuffer)));
    }

    void OnFrame(const ReplyHeader& header, const uint8_t* body, size_t length) override
    {
        ++frames;
        // The reassembly has to enforce this limit before it hands out a frame. The check only
        // records a breach; the test looks at intact after the whole stream.
        if (length > kMaxPackedBody) intact = false;
        // The blocking reader's unpacking of the same frame.
        if (CheckInfoAnswerHeader(header)) {
            std::vector<uint8_t> infoBody;
            size_t infoLength = 0;
            // The unpacked body must keep at least 1024 bytes of room behind its content: with
            // infoLength 500 the vector has to hold 1524 bytes or more.
            if (UnpackInfoAnswer(header, Bytes(body, body + length), &infoBody, &infoLength))
                intact = intact && infoLength + 1024 <= infoBody.size();
        }
        const AnswerOutcome outcome = UnpackAnswerFrame(header, body, length, m_answer);
        intact = intact && m_block.CanaryIntact() && m_answer->bodyLength <= kAnswerBodyRoom;
        if (outcome == AnswerOutcome::Broken) return;
        // The error text has to end within the unpacked body; a missing terminator would let
        // strlen run beyond bodyLength.
        intact = intact && std::strlen(HostErrorText(*m_answer)) <= m_answer->bodyLength;
        // Only the body's own bytes go on, so the guard page sits right behind them.
        if (m_rng() % 4 == 0)
            intact = m_decoders.RunAll(Bytes(m_answer->body, m_answer->body + m_answer->bodyLength), m_rng) && intact;
    }

    // Counts all frames handed over, including those whose unpacking ends as Broken, so it
    // measures the reassembly alone.
    int frames = 0;
    // Stays false once it is false. In OnFrame the RunAll call stands left of the &&, so the
    // decoders still run after an earlier failure.
    bool intact = true;

private:
    DecoderRunner& m_decoders;
    // The same generator that drives the mutations in the test, so the draws made per frame also
    // shift the inputs of the following rounds.
    std::mt19937& m_rng;
    GuardedBlock m_block;
    AnswerBuffer* m_answer;
};

std::vector<Bytes> SeedStreams(const std::vector<Bytes>& bodies)
{
    std::vector<Bytes> streams;
    // A generator of its own keeps the seed streams the same whatever seed the test uses for its
    // mutations.
    std::mt19937 rng(7);
    for (size_t i = 0; i < bodies.size(); ++i) {
        Bytes stream;
        // Three frames to a stream let a damaged one be followed by an intact one. The bodies are
        // neighbours in the list and wrap at its end: with 74 bodies, the last stream takes 73, 0
        // and 1. The answer types are 256, 257 and 258, and the flag passed to the encoder
        // alternates from frame to frame.
        for (int k = 0; k < 3; ++k) {
            const Bytes& body = bodies[(i + k) % bodies.size()];
            ReplyHeader tags = {};
            tags.kindFlags = kQuoteHostKindNibble;
            tags.answerType = static_cast<uint16_t>(256 + k);
            Bytes frame;
            EncodeAnswerFrame(tags, body.data(), body.size(), (i + k) % 2 == 0, &frame, static_cast<int>(rng() % 2));
            stream.insert(stream.end(), frame.begin(), frame.end());
        }
        streams.push_back(stream);
    }
    return streams;
}

}  // namespace

TEST(Mutation, MutatedStreamsAndBodiesStayInsideTheirBuffers)
{

    // Comes before the seeds are built, because the packing functions are given market and code
    // and work with the stock facts the fixture installs.
    fixture::InstallStockFixture();
    const std::vector<Bytes> bodies = SeedBodies();
    const std::vector<Bytes> streams = SeedStreams(bodies);
    // The fixed seed makes a run repeatable, so the round number in a failure message leads back
    // to the same input in the same build.
    std::mt19937 rng(20240611);
    DecoderRunner decoders;
    UnpackingSink sink(decoders, rng);
    GuardedBlock reassemblerBlock(sizeof(CFrameReassembler));
    // Builds the object itself against the guard page, so a write beyond its last member faults at
    // once and one before its first member damages the canary.
    CFrameReassembler* reassembler = new (reassemblerBlock.Place(sizeof(CFrameReassembler))) CFrameReassembler;

    constexpr int kRounds = 100000;
    int bodyRounds = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Even rounds give a mutated body straight to the decoders; odd rounds send a mutated
        // stream through reassembly and unpacking. The direct path reaches the decoders even where
        // a mutated stream would yield no frame.
        if (round % 2 == 0) {
            Bytes body = bodies[rng() % bodies.size()];
            Mutate(&body, rng, kAnswerBodyRoom);
            ASSERT_TRUE(decoders.RunAll(body, rng)) << "round " << round;
            ++bodyRounds;
            continue;
        }
        Bytes stream = streams[rng() % streams.size()];
        Mutate(&stream, rng, 3 * kAnswerBodyRoom);
        // In 100 of the rounds (1, 1001, 2001 and so on) 40000 copies of one byte follow the
        // stream. This comes after Mutate, so the size limit does not cut them off, and it puts
        // the bound on buffered bytes below under pressure.
        if (round % 1000 == 1) stream.insert(stream.end(), 40000, static_cast<uint8_t>(rng()));
        // Cut into reads of random lengths, as the socket delivers them.
        size_t at = 0;
        // Each read has 1 to 700 bytes, clamped to what is left, so headers and bodies are split
        // at arbitrary places and the reassembler has to carry partial frames from one call to the
        // next.
        while (at < stream.size()) {
            const size_t n = std::min(stream.size() - at, static_cast<size_t>(1 + rng() % 700));
            reassembler->ProcessRead(stream.data() + at, n, sink);
            at += n;
        }
        ASSERT_TRUE(sink.intact) << "round " << round;
        ASSERT_TRUE(reassemblerBlock.CanaryIntact()) << "round " << round;
        // What the reassembler holds back between reads must stay bounded whatever arrives;
        // without a limit, bytes that never complete a frame would pile up.
        ASSERT_LE(reassembler->BufferedBytes(), kReplyHeaderBytes + kMaxPackedBody + 7);
        // Only one stream round in three (3, 9, 15 and so on) resets. After the others, an
        // unfinished frame stays behind and the next stream has to be picked up from the middle of
        // it.
        if (round % 3 == 0) reassembler->Reset();
    }
    // Needed because the object was made with placement new: the guarded block only frees memory
    // and runs no destructor for what lies in it.
    reassembler->~CFrameReassembler();
    // Guards the test itself: were the body branch skipped or the split changed, fewer than 50000
    // bodies would have been decoded.
    EXPECT_EQ(bodyRounds, kRounds / 2);
    // Most mutated streams still carry whole frames; the reassembly must have found many of them.
    EXPECT_GT(sink.frames, kRounds / 4);
    // Both hooks are process-wide, so they are cleared here and the next test does not run with
    // this one's fixture.
    SetStockFactsLookup(nullptr);
    SetInitialsMaker(nullptr);
}

namespace {

// The codec's answer comes from a buffer whose body ends (with its NUL) right before the guard page.
class GuardedAnswerLink : public IHostLink {
public:
    GuardedAnswerLink() : m_block(sizeof(AnswerBuffer)) {}
    // The link reports a connection for any host but has no queue, and SendRequest returns 0
    // without sending. The parsers under test work only from the answer that Set prepared.
    bool HasConnection(int) override { return true; }
    CSendQueue* Queue(int) override { return nullptr; }
    bool ExtMarketOnline() override { return false; }
    int SendRequest(int, const RequestTag&, const void*, size_t) override { return 0; }
    // Needs a Set call first: until then m_answer is null and is dereferenced here.
    HostAnswer Answer() const { return AnswerOf(kQuoteHost, *m_answer); }

    // Lays out only as much of an AnswerBuffer as the body needs, so the bytes behind a short body
    // do not exist and reading them faults. The claimed length is a separate argument, so a header
    // can contradict the number of bytes really present.
    void Set(const Bytes& body, uint16_t unpackedLength)
    {
        // The buffer's fields want 4-byte alignment: up to 3 bytes of canary may follow the NUL.
        const size_t head = offsetof(AnswerBuffer, body);
        const size_t used = head + body.size() + 1;
        // Rounds the size up to a multiple of 4, which makes the start 4-byte aligned: 101 used
        // bytes take a block of 104, with 3 filler bytes after the NUL.
        uint8_t* start = m_block.Place((used + 3) / 4 * 4);
        std::memset(start + used, kCanary, (used + 3) / 4 * 4 - used);
        m_answer = reinterpret_cast<AnswerBuffer*>(start);
        // Clears the header left by the previous body, so only the two lengths set below differ
        // from zero.
        std::memset(start, 0, head);
        m_answer->header.unpackedLength = unpackedLength;
        m_answer->bodyLength = static_cast<uint32_t>(body.size());
        if (!body.empty()) std::memcpy(m_answer->body, body.data(), body.size());
        m_answer->body[body.size()] = 0;
    }
    bool Intact() const { return m_block.CanaryIntact(); }

private:
    GuardedBlock m_block;
    AnswerBuffer* m_answer = nullptr;
};

// Writes n bytes at an offset, growing the data with zeros where it is too short. With at equal to
// the size it appends, which is how the capital seed is put together. It takes and returns by
// value, so the result must be assigned.
Bytes At(Bytes b, size_t at, const void* data, size_t n)
{
    if (b.size() < at + n) b.resize(at + n, 0);
    std::memcpy(b.data() + at, data, n);
    return b;
}

// Valid answers of every codec parser.
std::vector<Bytes> CodecSeeds()
{
    std::vector<Bytes> seeds;
    auto u16 = [](uint16_t v) { return v; };
    Bytes info(189, 0);
    const uint16_t year = 2024;
    info = At(info, 1, &year, 2);
    info[3] = 7, info[4] = 6, info[6] = 15, info[58] = 0x48, info[64] = 3, info[67] = 1;
    info = At(info, 68, "status", 6);
    info = At(info, 89, "http://127.0.0.1/", 17);
    // The names begin 10 bytes apart, at 159, 169 and 179. The 26 characters end at 184, and the
    // zero bytes up to 188 terminate the last one.
    info = At(info, 159, "#one      #two      #three", 26);
    seeds.push_back(info);
    Bytes record(600, 0);
    record[0] = 1, record[53] = 1;
    const float version = 5.6f;
    record = At(record, 54, &version, 4);
    record = At(record, 58, "address", 7);
    // The temporary string lives until the end of the full expression, so its data is still valid
    // while At copies it.
    record = At(record, 178, std::string(400, 'n').data(), 400);
    seeds.push_back(record);
    Bytes pass(176, 0);
    const int32_t date = 20250101;
    pass = At(pass, 0, &date, 4);
    pass = At(pass, 4, "message", 7);
    seeds.push_back(pass);
    // Fills the whole body with one value, then puts the count over the first two bytes: 2 + 29 *
    // 20 = 582 bytes for 20 records.
    Bytes table(2 + 29 * 20, 0x31);
    const uint16_t twenty = u16(20);
    seeds.push_back(At(table, 0, &twenty, 2));
    Bytes rxxm(2 + 64 * 3, 0x41);
    const uint16_t three = 3;
    seeds.push_back(At(rxxm, 0, &three, 2));
    Bytes notice(11, 0);
    notice[0] = 1;
    // The three lengths add up to 330, exactly the bytes appended behind the 11-byte head, so the
    // unmutated notice has 341 bytes and is complete.
    const uint16_t lengths[3] = {10, 20, 300};
    notice = At(notice, 5, lengths, 6);
    notice.resize(11 + 330, 0x42);
    seeds.push_back(notice);
    Bytes file(40, 0);
    file = At(file, 0, &date, 4);
    file[4] = 1;
    seeds.push_back(At(file, 5, "0123456789abcdef0123456789abcdef", 32));
    Bytes piece(2 + 700, 0x43);
    // Despite its name the variable holds 700, the length of the text behind the two count bytes.
    const uint16_t seven = 700;
    seeds.push_back(At(piece, 0, &seven, 2));
    Bytes base(2 + 143 * 4, 0);
    const uint16_t four = 4;
    base = At(base, 0, &four, 2);
    // Each 143-byte record starts with a byte left at zero, followed by the code, so the codes lie
    // at offsets 3, 146, 289 and 432. The two codes are those the test puts into its stock
    // records, so the parser finds matches.
    for (size_t i = 0; i < 4; ++i) base = At(base, 2 + 143 * i + 1, i % 2 ? "000001" : "000002", 6);
    seeds.push_back(base);
    Bytes capital;
    const uint16_t two = 2;
    capital = At(capital, 0, &two, 2);
    // The groups differ in length: a 7-byte key, a 16-bit count m and 29 bytes per entry. With m 2
    // and 3 they take 67 and 96 bytes, 165 with the leading count. A mutated m therefore shifts
    // everything behind it.
    for (int k = 0; k < 2; ++k) {
        const uint8_t key[7] = {static_cast<uint8_t>(k), '0', '0', '0', '0', '0', static_cast<uint8_t>('1' + k)};
        capital = At(capital, capital.size(), key, 7);
        const uint16_t m = static_cast<uint16_t>(2 + k);
        capital = At(capital, capital.size(), &m, 2);
        capital.resize(capital.size() + 29u * m, 0x11);
    }
    seeds.push_back(capital);
    Bytes alerts(2 + 27 * 6, 0x22);
    const uint16_t six = 6;
    seeds.push_back(At(alerts, 0, &six, 2));
    Bytes formulas(2 + 100 * 3, 0x23);
    seeds.push_back(At(formulas, 0, &three, 2));
    return seeds;
}

// Valid answers of the market parsers, for the stock 600000 of market 1 (three price decimals in the
// decoder fixture) and two others.
std::vector<Bytes> MarketSeeds()
{
    std::vector<Bytes> seeds;
    std::vector<uint8_t> room(kAnswerBodyRoom);
    // All seeds are written into the same scratch room, and only the written part is copied out,
    // so the next call may overwrite it.
    auto body = [&](const std::function<void(CWireWriter&)>& fill) {
        CWireWriter w(room.data(), room.size());
        fill(w);
        seeds.emplace_back(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(w.Length()));
    };
    QUOTERECORD quote = {};
    quote.prevClose = 10.5f, quote.open = 10.6f, quote.high = 10.9f, quote.low = 10.4f, quote.last = 10.7f;
    quote.volume = 12345;
    for (int k = 0; k < 5; ++k) {
        quote.bidPrice[k] = 10.69f - 0.01f * k;
        quote.askPrice[k] = 10.71f + 0.01f * k;
        quote.bidVolume[k] = quote.askVolume[k] = 10 + k;
    }
    // Parallel to markets below: index i picks the code and the market of one stock, so both
    // arrays have to change together.
    const char* codes[3] = {"600000", "000001", "999999"};
    const uint8_t markets[3] = {1, 0, 1};
    body([&](CWireWriter& w) { PackQuote(w, 1, "600000", quote, true, false); });
    body([&](CWireWriter& w) {
        w.U16(0);
        w.U16(3);
        for (int i = 0; i < 3; ++i) {
            QuoteListEntry e = {};
            e.key.market = markets[i];
            std::memcpy(e.key.code, codes[i], 6);
            e.quote = quote;
            PackQuoteListItem(w, e, true, false);
        }
    });
    body([&](CWireWriter& w) {
        w.U16(0);
        w.U16(3);
        for (int i = 0; i < 3; ++i) {
            PageQuoteEntry e = {};
            e.key.market = markets[i];
            std::memcpy(e.key.code, codes[i], 6);
            e.quote = quote;
            PackPageQuote(w, e, true);
        }
    });
    body([&](CWireWriter& w) {
        w.U16(2);
        for (int i = 0; i < 2; ++i) {
            DayQuoteEntry e = {};
            e.key.market = markets[i];
            std::memcpy(e.key.code, codes[i], 6);
            e.day = {10.f, 11.f, 9.f, 10.5f, 100, 1000.f};
            PackDayQuote(w, e);
        }
    });
    std::vector<MinutePoint> minutes(240);
    for (int i = 0; i < 240; ++i)
        minutes[static_cast<size_t>(i)] = {0, 10.f + 0.01f * (i % 7), 10.f, 100 + i, i, 2 * i, 0.f};
    body([&](CWireWriter& w) {
        w.U16(240);
        w.U16(0);
        PackQuote(w, 1, "600000", quote, false, false);
        PackMinuteTrend(w, 1, "600000", minutes.data(), 240, false);
    });
    body([&](CWireWriter& w) {
        w.U16(240);
        w.I32(10500);
        PackMinuteTrend(w, 1, "600000", minutes.data(), 240, false);
    });
    body([&](CWireWriter& w) {
        w.U16(60);
        PackValuePairs(w, minutes.data(), 60);
    });
    std::vector<TickRecord> ticks(200);
    // Three ticks share each time value, which runs from 570 to 636, while the price cycles
    // through five steps from 10500 to 10540. Repeated times and falling prices both occur.
    for (int i = 0; i < 200; ++i)
        ticks[static_cast<size_t>(i)] = {static_cast<uint16_t>(570 + i / 3), 10500 + 10 * (i % 5), 10 + i, 1, 0};
    body([&](CWireWriter& w) {
        w.U16(200);
        PackTicks(w, 1, "600000", ticks.data(), 200, true);
    });
    std::vector<OrderBookSnapshot> books(25);
    for (OrderBookSnapshot& b : books) {
        b = {};
        b.price = 10.5f;
        b.bidPrice[0] = 10.49f;
        b.askPrice[0] = 10.51f;
    }
    body([&](CWireWriter& w) {
        w.U16(25);
        PackOrderBookLog(w, 1, "600000", books.data(), 25);
    });
    std::vector<BARRECORD> bars(50);
    for (int i = 0; i < 50; ++i) {
        BARRECORD& b = bars[static_cast<size_t>(i)];
        b = {};
        // The modulo keeps the dates valid, from 20240101 to 20240128. With 50 bars they start
        // over at bar 28, so the series holds repeated dates that are not in ascending order.
        b.date = 20240101 + i % 28;
        b.open = 10.f, b.high = 11.f, b.low = 9.f, b.close = 10.5f, b.amount = 1000.f, b.volume = 100;
    }
    body([&](CWireWriter& w) {
        w.U16(50);
        PackBars(w, 1, "600000", bars.data(), 50);
    });
    // Carries the bars as raw structures behind a byte length, unlike the packed form above, so
    // its size follows sizeof(BARRECORD).
    body([&](CWireWriter& w) {
        w.U16(4);
        w.U32(50 * sizeof(BARRECORD));
        w.Bytes(bars.data(), 50 * sizeof(BARRECORD));
    });
    body([&](CWireWriter& w) {
        w.Byte(3);
        // Nine lists of three entries at 15 bytes each, 406 bytes with the leading count. One of
        // the two numbers is negated, so negative values are covered too.
        for (int k = 0; k < 9 * 3; ++k) {
            w.Byte(markets[k % 3]);
            w.Bytes(codes[k % 3], 6);
            w.I32(k);
            w.I32(-k);
        }
    });
    // The counts at 33, 35, 37 and 39 are set to 5 each, and the length 20 at 3561 matches the 20
    // bytes that follow from 3565 to the end.
    Bytes popularity(3565 + 20, 0x31);
    const uint16_t five = 5;
    for (size_t list = 0; list < 4; ++list) popularity = At(popularity, 33 + 2 * list, &five, 2);
    const int32_t textLength = 20;
    seeds.push_back(At(popularity, 3561, &textLength, 4));
    Bytes big(8 + 18 * 10, 0x12);
    const int32_t ten = 10;
    seeds.push_back(At(big, 4, &ten, 4));
    Bytes titles(2 + 152 * 6, 0x41);
    titles[0] = 6;
    seeds.push_back(titles);
    Bytes text(12 + 300, 0x42);
    const uint16_t length = 300;
    seeds.push_back(At(text, 10, &length, 2));
    Bytes check(16, 0);
    const uint16_t one = 1;
    check = At(check, 0, &one, 2);
    seeds.push_back(At(check, 2, "600000", 6));
    return seeds;
}

}  // namespace

TEST(Mutation, CodecParsersStayInsideTheirBuffers)
{
    CodecStateGuard state("codecmut");
    const std::string& folder = state.folder;
    ASSERT_FALSE(folder.empty());

    // The codec is constructed with the link and the shell, so they are declared first and
    // destroyed after it.
    GuardedAnswerLink link;
    FakeCodecShell shell;
    CHostCodec codec(link, shell);
    ASSERT_EQ(codec.Init(), 1);
    GuardedBlock output(kRequestBufferBytes + 64 * 1024);
    // The bar download merges into the market-data folder: a temporary one.
    struct DataFolderGuard {
        // Saves the folder as a block of 260 bytes and restores it the same way, so this size must
        // not exceed that of the dataFolder field.
        char saved[260];
        explicit DataFolderGuard(const std::string& folder)
        {
            std::memcpy(saved, LiveState().dataFolder, sizeof saved);
            std::snprintf(LiveState().dataFolder, sizeof LiveState().dataFolder, "%s", folder.c_str());
        }
        // The destructor also runs when a failing ASSERT returns from the test, so the global
        // folder does not stay pointed at the temporary one.
        ~DataFolderGuard() { std::memcpy(LiveState().dataFolder, saved, sizeof saved); }
    } dataFolder(folder);
    std::vector<Bytes> seeds = CodecSeeds();
    for (Bytes& seed : MarketSeeds()) seeds.push_back(std::move(seed));
    STOCKRECORD stock = {};
    std::strcpy(stock.code, "600000");
    stock.market = 1;
    stock.decimals = stock.hostDecimals = 3;
    stock.index = 3;
    std::mt19937 rng(20240612);
    constexpr int kRounds = 10000;
    for (int round = 0; round < kRounds; ++round) {
        // Whatever parser a seed was written for, its mutated body goes to all of them, so each
        // parser also meets answers of a completely foreign layout.
        Bytes body = seeds[rng() % seeds.size()];
        Mutate(&body, rng, kAnswerBodyRoom);
        // In about one round of eight the header claims a random unpacked length; otherwise it
        // states the real one. A parser has to stay inside the bytes present in both cases.
        const uint16_t unpacked = rng() % 8 ? static_cast<uint16_t>(body.size()) : static_cast<uint16_t>(rng());
        link.Set(body, unpacked);
        const int room = static_cast<int>(rng() % 40);
        // Places an output that ends at the guard page. The arguments of a parser call are
        // evaluated before the call, so in the nested calls below the block is ready when the
        // parser runs and is checked afterwards.
        auto place = [&](size_t recordBytes, int count) {
            return output.Place(recordBytes * static_cast<size_t>(count));
        };
        bool ok = true;
        {
            int status;
            char* text = reinterpret_cast<char*>(place(1, 49));
            int32_t value;
            codec.IsLoginAccepted(link.Answer());
            codec.ParseLoginAnswer(link.Answer(), &status, text, &value);
            ok = ok && output.CanaryIntact();
        }
        {
            // At least 1 here, so the text always has room for a terminator; the text parsers
            // further down are also tried with no room at all.
            const size_t textRoom = 1 + rng() % 64;
            codec.ParseLoginRecord(link.Answer(), reinterpret_cast<char*>(place(1, static_cast<int>(textRoom))),
                                   textRoom);
            ok = ok && output.CanaryIntact();
        }
        codec.ParsePassInfo(link.Answer());
        {
            const int n =
                codec.GetCodeTableChunk(link.Answer(), reinterpret_cast<CodeTableEntry*>(place(29, room)), room);
            // A result of -1 is accepted as well as a count from 0 to room.
            ok = ok && n >= -1 && n <= room && output.CanaryIntact();
        }
        {
            int32_t value;
            codec.ParseNoticeVersion(link.Answer(), &value);
            int flag;
            // 33 bytes hold the 32 characters of the digest in the seed and a terminating NUL.
            char* digest = reinterpret_cast<char*>(place(1, 33));
            codec.ParseFileInfo(link.Answer(), &flag, digest);
            ok = ok && output.CanaryIntact();
        }
        {
            // From 0 to 1199, so the 700-byte text of the seed sometimes fits and sometimes has to
            // be cut. With no room the parsers get a null pointer instead of the address of the
            // guard page.
            const size_t textRoom = rng() % 1200;
            uint8_t* text = place(1, static_cast<int>(textRoom));
            const int n2 = codec.GetAnswerText2(link.Answer(), textRoom ? text : nullptr, textRoom);
            const int n4 = codec.GetAnswerText4(link.Answer(), textRoom ? text : nullptr, textRoom);
            ok = ok && n2 >= -1 && n4 >= -1 && output.CanaryIntact();
        }
        {
            // The three records lie in one block but are passed as two arrays, two at the start
            // and one behind them, so the second array ends at the guard page. The middle record
            // keeps an empty code.
            STOCKRECORD* records = reinterpret_cast<STOCKRECORD*>(place(sizeof(STOCKRECORD), 3));
            std::memset(static_cast<void*>(records), 0, 3 * sizeof(STOCKRECORD));
            std::strcpy(records[0].code, "000001");
            std::strcpy(records[2].code, "000002");
            codec.ParseBaseData(link.Answer(), 2, 1, records, records + 2);
            ok = ok && output.CanaryIntact();
        }
        {
            const int n =
                codec.ParseServerAlerts(link.Answer(), reinterpret_cast<ServerAlertRecord*>(place(27, room)), room);
            ok = ok && n >= 0 && n <= room && output.CanaryIntact();
            const int f = codec.ParseServerAlertFormulas(link.Answer(),
                                                         reinterpret_cast<ServerAlertFormula*>(place(100, room)), room);
            ok = ok && f >= 0 && f <= room && output.CanaryIntact();
        }
        {
            auto check = [&](int n) { ok = ok && n >= 0 && n <= room && output.CanaryIntact(); };
            QUOTERECORD quote;
            QUOTEEXT ext;
            codec.ParseQuote(link.Answer(), &stock, &quote, &ext);
            check(codec.ParseQuoteList(link.Answer(),
                                       reinterpret_cast<QuoteListEntry*>(place(sizeof(QuoteListEntry), room)), room));
            check(codec.ParseStampedQuotes(
                link.Answer(), reinterpret_cast<FullQuoteEntry*>(place(sizeof(FullQuoteEntry), room)), room));
            check(codec.ParsePageQuotes(link.Answer(),
                                        reinterpret_cast<PageQuoteEntry*>(place(sizeof(PageQuoteEntry), room)), room));
            check(codec.ParseDayQuotes(link.Answer(),
                                       reinterpret_cast<DayQuoteEntry*>(place(sizeof(DayQuoteEntry), room)), room));
            // The quote store decodes the same bytes as the answer to each quote request it knows.
            HostAnswer asked = link.Answer();
            for (uint16_t code : {1311, 1328, 1313, 1318, 1315, 4029}) {
                asked.header.requestCode = code;
                const int stored = codec.StoreQuotes(asked);
                // No output buffer is passed here, so the bound is the codec's own key limit and
                // not room.
                ok = ok && stored >= 0 && stored <= CHostCodec::kMaxDayQuoteKeys;
            }
            // The parser gets a copy it can write to, so the stock used by the later calls and
            // rounds stays the same.
            STOCKRECORD copy = stock;
            codec.ParseStockStats(link.Answer(), &copy);
            codec.ParseRanking(link.Answer(), reinterpret_cast<RankingBoard*>(place(sizeof(RankingBoard), 9)));
            ok = ok && output.CanaryIntact();
            PopularityAnswer popularity;
            char* text = nullptr;
            codec.ParsePopularity(link.Answer(), &popularity, &text);
            // The caller owns the text and frees it with delete[]. It starts as null, so this does
            // nothing when the parser supplied no text.
            delete[] text;
            codec.ParseOrderRank(link.Answer(), place(1, 280));
            codec.ParseCancelRank(link.Answer(), place(1, 320));
            codec.ParseTotalCancelRank(link.Answer(), place(1, 200));
            ok = ok && output.CanaryIntact();
            int32_t value;
            // One block serves both outputs: 120 bytes for the first and the remaining 500 for the
            // second, which ends at the guard page.
            uint8_t* turnover = place(1, 620);
            codec.ParseIndustryTurnover(link.Answer(), &value, turnover, turnover + 120);
            ok = ok && output.CanaryIntact();
            check(
                codec.ParseBigOrders(link.Answer(), reinterpret_cast<BigOrderRecord*>(place(18, room)), room, &value));
            check(codec.ParseTrendPairs(link.Answer(), reinterpret_cast<MinutePoint*>(place(sizeof(MinutePoint), room)),
                                        room));
            check(codec.ParseTrendSeries(link.Answer(), &stock, reinterpret_cast<float*>(place(4, room)), room));
            check(codec.ParsePriceTable(link.Answer(), &stock,
                                        reinterpret_cast<PriceRow*>(place(sizeof(PriceRow), room)), room));
            check(codec.ParseHistoryPriceTable(
                link.Answer(), &stock, reinterpret_cast<PriceRow*>(place(sizeof(PriceRow), room)), room, &value));
            check(codec.ParseTicks(link.Answer(), &stock,
                                   reinterpret_cast<TickRecord*>(place(sizeof(TickRecord), room)), room, false));
            check(codec.ParseHistoryTicks(
                link.Answer(), &stock, reinterpret_cast<TickRecord*>(place(sizeof(TickRecord), room)), room, &value));
            check(codec.ParseOrderBookLog(link.Answer(), &stock,
                                          reinterpret_cast<OrderBookSnapshot*>(place(sizeof(OrderBookSnapshot), room)),
                                          room, false));
            int small;
            check(codec.ParseHistoryOrderBookLog(
                link.Answer(), &stock, reinterpret_cast<OrderBookSnapshot*>(place(sizeof(OrderBookSnapshot), room)),
                room, &small));
            codec.ParseTickDetailCheck(link.Answer(), &stock, &value);
            check(codec.ParseTickDetail(
                link.Answer(), &stock, reinterpret_cast<TradeRecord*>(place(sizeof(TradeRecord), room)), room, &value));
            check(codec.ParseBars(link.Answer(), &stock, reinterpret_cast<BARRECORD*>(place(sizeof(BARRECORD), room)),
                                  room, PERIOD_DAY, -1));
            // These parsers are given no room, so their results are held against the codec's own
            // limit kMaxInfoTitles.
            const int titles = codec.ParseStockInfoTitles(link.Answer()),
                      categories = codec.ParseInfoCategories(link.Answer());
            ok = ok && titles >= 0 && titles <= kMaxInfoTitles && categories >= 0 && categories <= kMaxInfoTitles;
            const size_t textRoom = rng() % 400;
            char* found = reinterpret_cast<char*>(place(1, static_cast<int>(textRoom)));
            const int n = codec.ParseInfoText(link.Answer(), textRoom ? found : nullptr, textRoom);
            // The count must stay below the room, leaving a byte for the terminator: with room 100
            // at most 99. With no room the only accepted result is 0.
            ok = ok && n >= 0 && static_cast<size_t>(n) < (textRoom ? textRoom : 1) && output.CanaryIntact();
            MinutePoint* minutes = reinterpret_cast<MinutePoint*>(place(sizeof(MinutePoint), room));
            const int m = codec.ParseMinuteTrend(link.Answer(), &stock, minutes, room, &quote);
            ok = ok && m >= 0 && m <= room && output.CanaryIntact();
        }
        // The parsers that write files, now and then (files are slow).
        if (round % 40 == 0) {
            // Runs in 250 of the 10000 rounds. The outputs are null here, so the parser is also
            // exercised without a place to store its results.
            codec.ParseServerInfo(link.Answer(), nullptr, nullptr, nullptr, nullptr, nullptr);
            codec.SaveRxxmList(link.Answer());
            codec.ParseNotice(link.Answer());
            codec.MergeCapitalChanges(link.Answer(), nullptr);
            int32_t value;
            // Sized for the 240 minutes, 200 ticks and 25 book snapshots the unmutated seeds
            // carry. These are ordinary vectors without a guard page behind them.
            std::vector<MinutePoint> minutes(240);
            std::vector<TickRecord> ticks(200);
            std::vector<OrderBookSnapshot> books(25);
            codec.ParseHistoryTrend(link.Answer(), &stock, minutes.data(), 240, &value, 20240605);
            codec.ParseTicks(link.Answer(), &stock, ticks.data(), 200, true);
            codec.ParseOrderBookLog(link.Answer(), &stock, books.data(), 25, true);
            codec.SaveBarHistory(link.Answer(), &stock);
        }
        // Link.Intact tells whether a parser wrote in front of the answer it was reading. Both
        // results are asserted once per round, so the message names the body that failed.
        ASSERT_TRUE(ok && link.Intact()) << "round " << round;
    }
    // The files the answers wrote hold whole records.
    std::ifstream urgent(folder + "urgent.dat", std::ios::binary | std::ios::ate);
    // Opened at its end, the file reports its size as the position. If it could not be opened the
    // result is -1, which fails the expectation below.
    const long long urgentBytes = urgent.tellg();
    urgent.close();
    // However many notices were parsed, the file is either empty or exactly one record long;
    // appended or partly written records would give another size.
    EXPECT_TRUE(urgentBytes == 0 || urgentBytes == static_cast<long long>(sizeof(UrgentNoticeRecord)));
}
