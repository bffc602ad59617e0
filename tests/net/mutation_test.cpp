// Randomly mutated answer streams and bodies (fixed seed) through the reassembly, the unpacking of
// answers and every decoder. Inputs and outputs sit right before an inaccessible page, with a canary
// in front, so a read or write past either end ends the program.
#include <algorithm>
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

#include "net/ext_codec.h"
#include "net/framing.h"
#include "net/info_request.h"
#include "net/quote_codec.h"
#include "net/series_codec.h"
#include "stock_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kCanaryBytes = 64;
constexpr uint8_t kCanary = 0xA5;

// A block whose usable bytes end where an inaccessible page begins. Place() hands out the last n
// bytes and fills the bytes before them with the canary.
class GuardedBlock {
public:
    explicit GuardedBlock(size_t room)
    {
#ifdef _WIN32
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        const size_t page = info.dwPageSize;
        m_room = (room + kCanaryBytes + page - 1) / page * page;
        m_base = static_cast<uint8_t*>(VirtualAlloc(nullptr, m_room + page, MEM_RESERVE | MEM_COMMIT,
                                                    PAGE_READWRITE));
        DWORD old;
        if (!m_base || !VirtualProtect(m_base + m_room, page, PAGE_NOACCESS, &old))
            std::abort();
#else
        // Elsewhere the address sanitizer watches the ends.
        m_room = room + kCanaryBytes;
        m_base = new uint8_t[m_room];
#endif
    }
    ~GuardedBlock()
    {
#ifdef _WIN32
        VirtualFree(m_base, 0, MEM_RELEASE);
#else
        delete[] m_base;
#endif
    }
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;

    uint8_t* Place(size_t n)
    {
        if (n + kCanaryBytes > m_room)
            std::abort();
        m_placed = n;
        uint8_t* start = m_base + m_room - n;
        std::memset(start - kCanaryBytes, kCanary, kCanaryBytes);
        return start;
    }

    bool CanaryIntact() const
    {
        const uint8_t* canary = m_base + m_room - m_placed - kCanaryBytes;
        for (size_t i = 0; i < kCanaryBytes; ++i)
            if (canary[i] != kCanary)
                return false;
        return true;
    }

private:
    uint8_t* m_base = nullptr;
    size_t m_room = 0;
    size_t m_placed = 0;
};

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
    for (int i = 0; i < 20; ++i)
        bars[i].open = bars[i].high = bars[i].low = bars[i].close = i % 7 ? 10.0f + i : 0.0f;
    std::vector<ExtQuoteItem> items(4);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i] = ExtQuoteItem();
        items[i].key = key;
        items[i].quote.last = 100.0f + i;
        items[i].hasExt = i % 2 == 0;
    }
    std::vector<InfoTitleRecord> titles(5);
    for (InfoTitleRecord& t : titles)
        std::memset(t.title, 'x', sizeof t.title);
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
    auto add = [&](const std::function<void(CWireWriter&)>& build) {
        Bytes body(8192);
        CWireWriter out(body.data(), body.size());
        build(out);
        body.resize(out.Length());
        seeds.push_back(body);
    };
    const char* codes[][2] = {{"\x01", "999999"}, {"\x01", "600000"}, {"\x00", "000001"},
                              {"\x01", "A00001"}, {"\x00", "399001"}};
    for (auto& c : codes) {
        const uint8_t market = static_cast<uint8_t>(c[0][0]);
        const char* code = c[1];
        QUOTERECORD q = {};
        q.last = 12.34f;
        q.prevClose = 12.0f;
        q.high = 13.5f;
        q.volume = 987654;
        for (int i = 0; i < 5; ++i) {
            q.bidPrice[i] = 12.3f - i * 0.01f;
            q.askPrice[i] = 12.35f + i * 0.01f;
            q.bidVolume[i] = 100 * i;
        }
        add([&](CWireWriter& out) {
            out.U16(0);
            out.U16(3);
            for (int i = 0; i < 3; ++i)
                PackQuote(out, market, code, q, true, i == 1);
        });
        FullQuoteEntry full = {};
        std::memcpy(full.key.code, code, 6);
        full.key.market = market;
        full.quote = q;
        full.ext.bidQueueLength = 50;
        full.ext.askQueueLength = 7;
        for (int i = 0; i < 50; ++i)
            full.ext.bidQueue[i] = static_cast<uint16_t>(i * 999);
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
        for (int i = 0; i < 30; ++i) {
            minutes[i].price = 10.0f + i * 0.01f;
            minutes[i].average = 10.0f;
            minutes[i].volume = i * 100;
            ticks[i].price = 10000 + i * 10;
            ticks[i].volume = i;
            trades[i].price = 500 - i;
        }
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
    AddExtSeeds(&seeds);
    return seeds;
}

void Mutate(Bytes* data, std::mt19937& rng, size_t limit)
{
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % (n ? n : 1)); };
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        Bytes& d = *data;
        switch (rng() % 9) {
        case 0:
            if (!d.empty())
                d[pick(d.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1:
            if (!d.empty())
                d[pick(d.size())] = static_cast<uint8_t>(rng());
            break;
        case 2:  // runs of continuation bits
            if (!d.empty()) {
                const size_t at = pick(d.size());
                for (size_t i = at; i < d.size() && i < at + 1 + pick(40); ++i)
                    d[i] |= 0x80;
            }
            break;
        case 3:
            d.resize(pick(d.size() + 1));
            break;
        case 4:
            if (d.size() < limit) {
                const size_t n = 1 + pick(64);
                for (size_t i = 0; i < n; ++i)
                    d.insert(d.begin() + static_cast<long>(pick(d.size() + 1)), static_cast<uint8_t>(rng()));
            }
            break;
        case 5:
            if (!d.empty())
                d.erase(d.begin() + static_cast<long>(pick(d.size())));
            break;
        case 6:  // a marker, once or twice
            if (d.size() < limit) {
                const Bytes marker = {0xB1, 0xCB, 0x74, 0x00};
                const size_t at = pick(d.size() + 1);
                d.insert(d.begin() + static_cast<long>(at), marker.begin(), marker.end());
                if (rng() % 2)
                    d.insert(d.begin() + static_cast<long>(at), marker.begin(), marker.end());
            }
            break;
        case 7:  // large 16-bit counts and lengths
            if (d.size() >= 2) {
                const size_t at = pick(d.size() - 1);
                const uint16_t v = rng() % 2 ? 0xFFFF : static_cast<uint16_t>(rng());
                std::memcpy(&d[at], &v, 2);
            }
            break;
        default:
            if (d.size() >= 2 && d.size() < limit) {
                const size_t from = pick(d.size()), n = 1 + pick(d.size() - from);
                Bytes copy(d.begin() + static_cast<long>(from), d.begin() + static_cast<long>(from + n));
                d.insert(d.begin() + static_cast<long>(pick(d.size() + 1)), copy.begin(), copy.end());
            }
            break;
        }
    }
    if (data->size() > limit)
        data->resize(limit);
}

class DecoderRunner {
public:
    DecoderRunner() : m_input(kAnswerBodyRoom + 16), m_output(kMaxRecords * sizeof(FullQuoteEntry)) {}

    // Every decoder from the body's start, and the list parsers' loops from their count fields.
    bool RunAll(const Bytes& body, std::mt19937& rng)
    {
        uint8_t* in = m_input.Place(body.size());
        if (!body.empty())
            std::memcpy(in, body.data(), body.size());
        const size_t n = body.size();
        bool intact = true;
        const int count = static_cast<int>(rng() % (kMaxRecords + 1));
        const uint8_t market = static_cast<uint8_t>(rng() % 2);
        const char* codes[] = {"999999", "600000", "000001", "A00001", "580001"};
        const char* code = codes[rng() % 5];

        auto check = [&] { intact = intact && m_output.CanaryIntact() && m_input.CanaryIntact(); };
        auto one = [&](auto* record, auto decode) {
            using Record = std::remove_pointer_t<decltype(record)>;
            auto* out = reinterpret_cast<Record*>(m_output.Place(sizeof(Record)));
            std::memset(static_cast<void*>(out), 0, sizeof(Record));
            CWireReader reader(in, n);
            decode(reader, out);
            check();
        };
        auto many = [&](auto* record, auto decode) {
            using Record = std::remove_pointer_t<decltype(record)>;
            auto* out = reinterpret_cast<Record*>(m_output.Place(sizeof(Record) * count));
            CWireReader reader(in, n);
            const int done = decode(reader, out, count);
            intact = intact && done >= 0 && done <= count;
            check();
        };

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
            const int wanted = r.U16();
            int done = 0;
            while (done < wanted && done < room && UnpackFullQuote(r, &e[done]))
                ++done;
            return done;
        });
        many(static_cast<QuoteListEntry*>(nullptr), [](CWireReader& r, QuoteListEntry* e, int room) {
            r.U16();
            const int wanted = r.U16();
            int done = 0;
            while (done < wanted && done < room && UnpackQuoteListItem(r, &e[done], true, false))
                ++done;
            return done;
        });
        many(static_cast<MinutePoint*>(nullptr), [&](CWireReader& r, MinutePoint* p, int room) {
            return UnpackMinuteTrend(r, market, code, p, room, rng() % 2);
        });
        many(static_cast<MinutePoint*>(nullptr),
             [](CWireReader& r, MinutePoint* p, int room) { return UnpackValuePairs(r, p, room); });
        many(static_cast<float*>(nullptr),
             [&](CWireReader& r, float* v, int room) { return UnpackSeries(r, market, code, v, room); });
        many(static_cast<TickRecord*>(nullptr), [&](CWireReader& r, TickRecord* t, int room) {
            return UnpackTicks(r, market, code, t, room, rng() % 2);
        });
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
        auto check = [&] { intact = intact && m_output.CanaryIntact() && m_input.CanaryIntact(); };
        auto many = [&](auto* record, auto decode) {
            using Record = std::remove_pointer_t<decltype(record)>;
            auto* out = reinterpret_cast<Record*>(m_output.Place(sizeof(Record) * count));
            const int done = decode(out, count);
            intact = intact && done >= 0 && done <= count;
            check();
        };
        STOCKKEY key;
        many(static_cast<EXTMARKETENTRY*>(nullptr), [&](EXTMARKETENTRY* o, int room) { return DecodeExtMarkets(in, n, o, room); });
        many(static_cast<CODELISTRECORD*>(nullptr), [&](CODELISTRECORD* o, int room) { return DecodeExtCodeList(in, n, o, room); });
        many(static_cast<SESSIONRECORD*>(nullptr), [&](SESSIONRECORD* o, int room) { return DecodeExtSessions(in, n, o, room); });
        many(static_cast<TickRecord*>(nullptr), [&](TickRecord* o, int room) { return DecodeExtTicks(in, n, &key, o, room); });
        many(static_cast<MinutePoint*>(nullptr),
             [&](MinutePoint* o, int room) { return DecodeExtMinuteTrend(in, n, &key, o, room); });
        many(static_cast<PriceRow*>(nullptr), [&](PriceRow* o, int room) { return DecodeExtPriceTable(in, n, &key, o, room); });
        many(static_cast<ExtBrokerEntry*>(nullptr),
             [&](ExtBrokerEntry* o, int room) { return DecodeExtBrokerQueue(in, n, &key, o, room); });
        many(static_cast<BARRECORD*>(nullptr), [&](BARRECORD* o, int room) { return DecodeExtBars(in, n, &key, o, room); });
        intact = intact && std::strlen(key.code) < sizeof key.code;
        // The quote list stores into the caller's room of keys, as the codec does.
        many(static_cast<STOCKKEY*>(nullptr), [&](STOCKKEY* o, int room) {
            int copied = 0;
            DecodeExtQuoteList(in, n, [&](const ExtQuoteItem& item) {
                if (copied < room)
                    o[copied++] = item.key;
            });
            return copied;
        });
        ExtQuoteItem item;
        DecodeExtQuote(in, n, &item);
        ExtLoginAnswer login;
        DecodeExtLoginAnswer(in, n, &login);
        intact = intact && login.text.size() <= n && login.message.size() <= n;
        ExtServerInfo info;
        DecodeExtServerInfo(in, n, &info);
        ExtLoginBlock block;
        DecipherExtLoginBlock(in, n, &block);
        std::vector<InfoTitleRecord> titles;
        DecodeInfoTitles(in, n, &titles);
        intact = intact && titles.size() * sizeof(InfoTitleRecord) + 2 <= n + (titles.empty() ? 2 : 0);
        std::string text;
        if (DecodeInfoText(in, n, &text))
            intact = intact && (text.empty() || text.size() + 40 <= n);
        check();
    }

    GuardedBlock m_input;
    GuardedBlock m_output;
};

// Hands each complete frame to the unpacking into a guarded answer buffer, then to the decoders.
class UnpackingSink : public IFrameSink {
public:
    UnpackingSink(DecoderRunner& decoders, std::mt19937& rng)
        : m_decoders(decoders), m_rng(rng), m_block(sizeof(AnswerBuffer))
    {
        m_answer = reinterpret_cast<AnswerBuffer*>(m_block.Place(sizeof(AnswerBuffer)));
    }

    void OnFrame(const ReplyHeader& header, const uint8_t* body, size_t length) override
    {
        ++frames;
        if (length > kMaxPackedBody)
            intact = false;
        // The blocking reader's unpacking of the same frame.
        if (CheckInfoAnswerHeader(header)) {
            std::vector<uint8_t> infoBody;
            size_t infoLength = 0;
            if (UnpackInfoAnswer(header, Bytes(body, body + length), &infoBody, &infoLength))
                intact = intact && infoLength + 1024 <= infoBody.size();
        }
        const AnswerOutcome outcome = UnpackAnswerFrame(header, body, length, m_answer);
        intact = intact && m_block.CanaryIntact() && m_answer->bodyLength <= kAnswerBodyRoom;
        if (outcome == AnswerOutcome::Broken)
            return;
        intact = intact && std::strlen(HostErrorText(*m_answer)) <= m_answer->bodyLength;
        // Only the body's own bytes go on, so the guard page sits right behind them.
        if (m_rng() % 4 == 0)
            intact = m_decoders.RunAll(Bytes(m_answer->body, m_answer->body + m_answer->bodyLength), m_rng) && intact;
    }

    int frames = 0;
    bool intact = true;

private:
    DecoderRunner& m_decoders;
    std::mt19937& m_rng;
    GuardedBlock m_block;
    AnswerBuffer* m_answer;
};

std::vector<Bytes> SeedStreams(const std::vector<Bytes>& bodies)
{
    std::vector<Bytes> streams;
    std::mt19937 rng(7);
    for (size_t i = 0; i < bodies.size(); ++i) {
        Bytes stream;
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

    fixture::InstallStockFixture();
    const std::vector<Bytes> bodies = SeedBodies();
    const std::vector<Bytes> streams = SeedStreams(bodies);
    std::mt19937 rng(20240611);
    DecoderRunner decoders;
    UnpackingSink sink(decoders, rng);
    GuardedBlock reassemblerBlock(sizeof(CFrameReassembler));
    CFrameReassembler* reassembler =
        new (reassemblerBlock.Place(sizeof(CFrameReassembler))) CFrameReassembler;

    constexpr int kRounds = 100000;
    int bodyRounds = 0;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            Bytes body = bodies[rng() % bodies.size()];
            Mutate(&body, rng, kAnswerBodyRoom);
            ASSERT_TRUE(decoders.RunAll(body, rng)) << "round " << round;
            ++bodyRounds;
            continue;
        }
        Bytes stream = streams[rng() % streams.size()];
        Mutate(&stream, rng, 3 * kAnswerBodyRoom);
        if (round % 1000 == 1)
            stream.insert(stream.end(), 40000, static_cast<uint8_t>(rng()));
        // Cut into reads of random lengths, as the socket delivers them.
        size_t at = 0;
        while (at < stream.size()) {
            const size_t n = std::min(stream.size() - at, static_cast<size_t>(1 + rng() % 700));
            reassembler->ProcessRead(stream.data() + at, n, sink);
            at += n;
        }
        ASSERT_TRUE(sink.intact) << "round " << round;
        ASSERT_TRUE(reassemblerBlock.CanaryIntact()) << "round " << round;
        ASSERT_LE(reassembler->BufferedBytes(), kReplyHeaderBytes + kMaxPackedBody + 7);
        if (round % 3 == 0)
            reassembler->Reset();
    }
    reassembler->~CFrameReassembler();
    EXPECT_EQ(bodyRounds, kRounds / 2);
    // Most mutated streams still carry whole frames; the reassembly must have found many of them.
    EXPECT_GT(sink.frames, kRounds / 4);
    SetStockFactsLookup(nullptr);
    SetInitialsMaker(nullptr);
}
