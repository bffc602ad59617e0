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

#include "net/framing.h"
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
        return intact;
    }

private:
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
