// Request and reply frames: building requests, cutting the received stream into answers and
// unpacking them into the answer buffer.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "net/logic/framing.h"

namespace {

using Bytes = std::vector<uint8_t>;

// These four bytes open an answer frame, so a body that contains them has to be escaped, or the
// reassembler would take them for the next frame.
const Bytes kMarker = {0xB1, 0xCB, 0x74, 0x00};

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Marker and lengths stay 0 here, because EncodeAnswerFrame or RawFrame fills them in. The tests
// vary the answer type alone, which is how they tell delivered frames apart.
ReplyHeader Tags(uint16_t answerType)
{
    ReplyHeader h = {};
    h.kindFlags = kQuoteHostKindNibble;
    h.requestId = 6145;
    h.answerType = answerType;
    h.priority = 1;
    h.requestCode = 1311;
    return h;
}

// The level is handed on to deflate; level 0 stores the bytes without compressing them.
Bytes Frame(uint16_t answerType, const Bytes& body, bool compress = false, int level = 1)
{
    Bytes frame;
    EXPECT_TRUE(EncodeAnswerFrame(Tags(answerType), body.data(), body.size(), compress, &frame, level));
    return frame;
}

// A frame header written by hand, for lengths the encoder would not produce.
Bytes RawFrame(uint16_t answerType, uint8_t flags, uint16_t packed, uint16_t unpacked, const Bytes& body)
{
    ReplyHeader h = Tags(answerType);
    h.marker = kReplyMarker;
    // Or-ing the flag in keeps the host kind that Tags put into the same byte.
    h.kindFlags = static_cast<uint8_t>(h.kindFlags | flags);
    // The lengths are written as given and not compared with the body, so a header can claim 40000
    // bytes and be followed by 100.
    h.packedLength = packed;
    h.unpackedLength = unpacked;
    Bytes frame(sizeof h);
    std::memcpy(frame.data(), &h, sizeof h);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

// What the sink saw of one frame. The order in the vector is the order of delivery, so comparing
// two vectors checks sequence, outcome and bytes together.
struct Delivered {
    uint16_t answerType;
    AnswerOutcome outcome;
    Bytes body;

    bool operator==(const Delivered& o) const
    {
        return answerType == o.answerType && outcome == o.outcome && body == o.body;
    }
};

// Lets gtest print a readable mismatch. It shows the body's size and not its bytes, so two entries
// that print alike can still differ in content.
std::ostream& operator<<(std::ostream& os, const Delivered& d)
{
    return os << "{type " << d.answerType << ", outcome " << static_cast<int>(d.outcome) << ", " << d.body.size()
              << " bytes}";
}

// Unpacks each frame inside the callback and keeps a copy of the body, because m_answer is one
// buffer that the next frame overwrites.
class RecordingSink : public IFrameSink {
public:
    RecordingSink() : m_answer(new AnswerBuffer) {}

    void OnFrame(const ReplyHeader& header, const uint8_t* body, size_t length) override
    {
        const AnswerOutcome outcome = UnpackAnswerFrame(header, body, length, m_answer.get());
        Bytes got;
        // A broken frame is recorded with an empty body, since whatever the buffer holds after a
        // failed unpack is no answer.
        if (outcome != AnswerOutcome::Broken) got.assign(m_answer->body, m_answer->body + m_answer->bodyLength);
        delivered.push_back({header.answerType, outcome, got});
    }

    std::vector<Delivered> delivered;

private:
    std::unique_ptr<AnswerBuffer> m_answer;
};

// One vector element is one ProcessRead call, so the way the bytes are divided is part of the
// case. A new reassembler for each call keeps a half-received frame from reaching the next case.
std::vector<Delivered> Reassemble(const std::vector<Bytes>& reads)
{
    std::unique_ptr<CFrameReassembler> reassembler(new CFrameReassembler);
    RecordingSink sink;
    for (const Bytes& read : reads) reassembler->ProcessRead(read.data(), read.size(), sink);
    return sink.delivered;
}

// A body holding the marker twice in a row and once more at its end.
Bytes MarkerBody() { return Concat({Text("ab"), kMarker, kMarker, Text("cd"), kMarker}); }

}  // namespace

TEST(Framing, RequestFrames)
{
    RequestTag tag = {6145, 120, 2};
    const Bytes body = {0x1F, 0x05, 1, 2, 3};
    uint8_t frame[kRequestFrameRoom];
    const size_t n = BuildRequestFrame(kExtMarketHost, tag, body.data(), body.size(), frame);
    ASSERT_EQ(n, 15u);
    // The header has 10 bytes: the host kind 0x01, the id 6145 as 01 18, the answer type 120 as 78
    // 00, the priority 2, and the body length 5 twice. Numbers go low byte first.
    const Bytes expected = {0x01, 0x01, 0x18, 0x78, 0x00, 0x02, 0x05, 0x00, 0x05, 0x00, 0x1F, 0x05, 1, 2, 3};
    EXPECT_EQ(Bytes(frame, frame + n), expected);
    // A length of 0 gives a bare header, while a body one byte over the limit is refused with 0.
    EXPECT_EQ(BuildRequestFrame(kQuoteHost, tag, body.data(), 0, frame), 10u);
    EXPECT_EQ(frame[0], 0x0C);
    EXPECT_EQ(BuildRequestFrame(kQuoteHost, tag, frame, kMaxRequestBody + 1, frame), 0u);

    // The host's side reads it back, and waits for the rest of a partial frame.
    RequestHeader header;
    const uint8_t* gotBody = nullptr;
    size_t frameLength = 0;
    // Fourteen of 15 bytes are a valid beginning, so the answer is to wait and not to reject the
    // stream.
    EXPECT_EQ(SplitRequestFrame(expected.data(), 14, &header, &gotBody, &frameLength), RequestFrameStatus::NeedMore);
    ASSERT_EQ(SplitRequestFrame(expected.data(), expected.size(), &header, &gotBody, &frameLength),
              RequestFrameStatus::Complete);
    EXPECT_EQ(frameLength, 15u);
    EXPECT_EQ(+header.answerType, 120);
    EXPECT_EQ(Bytes(gotBody, gotBody + 5), body);
    Bytes bad = expected;
    // The length stands at 6 and again at 8. When they differ, more bytes cannot help, so the
    // status is Bad and not NeedMore.
    bad[8] = 4;  // the two lengths disagree
    EXPECT_EQ(SplitRequestFrame(bad.data(), bad.size(), &header, &gotBody, &frameLength), RequestFrameStatus::Bad);
}

TEST(Framing, ReassemblyTable)
{
    const Bytes one = Text("first answer body");
    const Bytes two = Text("second");
    const Bytes error = Concat({{0xF8, 0xF8, 0xF8, 0xF8}, Text("host refused")});
    // Stored deflate blocks keep the body's bytes as they are, markers included.
    const Bytes packedMarkers = Frame(300, MarkerBody(), true, 0);
    // Proves that level 0 really left marker bytes in the packed body. Had deflate compressed them
    // away, the case for escaped markers in a compressed body would test nothing.
    const Bytes doubled = Concat({kMarker, kMarker});
    EXPECT_NE(std::search(packedMarkers.begin() + 16, packedMarkers.end(), doubled.begin(), doubled.end()),
              packedMarkers.end());
    // A header over the size limit with only 100 bytes behind it: waiting for 40000 would swallow
    // the good frame that follows.
    const Bytes oversized = RawFrame(257, 0, 40000, 40000, Bytes(100, 0x11));
    Bytes garbage;
    // Neighbouring bytes differ by 37, modulo 256, while the marker's first two, 0xB1 and 0xCB,
    // differ by 26. The garbage thus cannot contain a marker by chance.
    for (int i = 0; i < 300; ++i) garbage.push_back(static_cast<uint8_t>(i * 37 + 11));
    // Sent twice, this is 80000 bytes without a marker. The reassembler has to let go of such
    // bytes and still find the frame after them.
    const Bytes endless(40000, 0x5A);
    const Bytes first = Frame(256, one);

    const Delivered dOne = {256, AnswerOutcome::Answer, one};
    const Delivered dTwo = {257, AnswerOutcome::Answer, two};
    // The inner vectors of reads are separate reads. The split case cuts at 3, inside the header,
    // and at 20, four bytes into the body. A frame over the size limit is missing from the
    // expected list, while one that fails to inflate is delivered as Broken, so its answer type
    // still reaches the sink.
    const struct {
        const char* name;
        std::vector<Bytes> reads;
        std::vector<Delivered> expected;
    } cases[] = {
        {"one frame in one read", {Frame(256, one)}, {dOne}},
        {"two frames in one read", {Concat({Frame(256, one), Frame(257, two)})}, {dOne, dTwo}},
        {"frame split in three reads",
         {Bytes(first.begin(), first.begin() + 3), Bytes(first.begin() + 3, first.begin() + 20),
          Bytes(first.begin() + 20, first.end())},
         {dOne}},
        {"escaped marker in a compressed body", {packedMarkers}, {{300, AnswerOutcome::Answer, MarkerBody()}}},
        {"escaped marker, then a frame in the same read",
         {Concat({Frame(50, MarkerBody()), Frame(257, two)})},
         {{50, AnswerOutcome::Answer, MarkerBody()}, dTwo}},
        {"compressed body", {Frame(256, Bytes(5000, 'x'), true)}, {{256, AnswerOutcome::Answer, Bytes(5000, 'x')}}},
        {"error body", {Frame(120, error)}, {{120, AnswerOutcome::HostError, error}}},
        {"empty body at the end of a read", {Frame(256, {})}, {{256, AnswerOutcome::Answer, {}}}},
        {"empty body before the next frame",
         {Concat({Frame(256, {}), Frame(257, two)})},
         {{256, AnswerOutcome::Answer, {}}, dTwo}},
        {"oversized length", {Concat({oversized, Frame(256, one)})}, {dOne}},
        {"garbage before a marker", {Concat({garbage, Frame(256, one)})}, {dOne}},
        {"garbage between frames", {Frame(256, one), Concat({garbage, Frame(257, two)})}, {dOne, dTwo}},
        {"bytes without a frame end", {endless, endless, Frame(256, one)}, {dOne}},
        {"broken deflate stream",
         {RawFrame(256, kReplyCompressed, 4, 100, {1, 2, 3, 4})},
         {{256, AnswerOutcome::Broken, {}}}},
        {"largest frame",
         {Frame(256, Bytes(kMaxPackedBody, 0x33)), Frame(257, two)},
         {{256, AnswerOutcome::Answer, Bytes(kMaxPackedBody, 0x33)}, dTwo}},
        {"one byte too large",
         {RawFrame(256, 0, kMaxPackedBody + 1, 0, Bytes(kMaxPackedBody + 1, 0x33)), Frame(257, two)},
         {dTwo}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Reassemble(c.reads), c.expected);
    }
}

// Three frames (one with an escaped marker, one empty) cut into two reads at every byte, and fed a
// byte at a time: every cut yields the same three answers, in order.
TEST(Framing, StreamSplitAtEveryByte)
{
    const Bytes stream = Concat({Frame(256, MarkerBody()), Frame(257, {}), Frame(258, Text("tail"), true)});
    const std::vector<Delivered> expected = {{256, AnswerOutcome::Answer, MarkerBody()},
                                             {257, AnswerOutcome::Answer, {}},
                                             {258, AnswerOutcome::Answer, Text("tail")}};
    // Cuts at 0 and at the full length are included, so one of the two reads is empty there and
    // must change nothing.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(Reassemble({Bytes(stream.begin(), stream.begin() + cut), Bytes(stream.begin() + cut, stream.end())}),
                  expected);
    }
    // One byte per read makes the reassembler stop and resume in the middle of headers, escaped
    // markers and the deflate stream.
    std::vector<Bytes> single;
    for (uint8_t b : stream) single.push_back({b});
    EXPECT_EQ(Reassemble(single), expected);
}

TEST(Framing, UnpackChecksInflatedLength)
{
    const Bytes body(1000, 'q');
    // compressBound gives the worst case for the buffer. compress then replaces packedLength with
    // the real size, and the vector is shrunk to it so that packed.size() is the true body length.
    uLongf packedLength = compressBound(static_cast<uLong>(body.size()));
    Bytes packed(packedLength);
    ASSERT_EQ(compress(packed.data(), &packedLength, body.data(), static_cast<uLong>(body.size())), Z_OK);
    packed.resize(packedLength);

    std::unique_ptr<AnswerBuffer> answer(new AnswerBuffer);
    ReplyHeader h = Tags(256);
    h.kindFlags |= kReplyCompressed;
    // The 1000 bytes have to match the header's length exactly: one less, one more and a far
    // larger number all make the answer Broken.
    for (uint32_t unpacked : {999u, 1001u, 40000u}) {
        h.unpackedLength = static_cast<uint16_t>(unpacked);
        EXPECT_EQ(UnpackAnswerFrame(h, packed.data(), packed.size(), answer.get()), AnswerOutcome::Broken) << unpacked;
    }
    h.unpackedLength = 1000;
    ASSERT_EQ(UnpackAnswerFrame(h, packed.data(), packed.size(), answer.get()), AnswerOutcome::Answer);
    EXPECT_EQ(answer->bodyLength, 1000u);
    // A zero follows the body, outside bodyLength, so text at the end of an answer can be read as
    // a C string.
    EXPECT_EQ(answer->body[1000], 0);

    // An uncompressed body: the header copy tells the real length; a short body is no error text.
    h = Tags(256);
    // The header claims 60000 for a body of three. Without compression the bytes received decide,
    // and the copy in the answer is corrected to 3.
    h.unpackedLength = 60000;
    // Four bytes of 0xF8 mark an error text; three are an ordinary answer.
    const uint8_t shortBody[] = {0xF8, 0xF8, 0xF8};
    EXPECT_EQ(UnpackAnswerFrame(h, shortBody, sizeof shortBody, answer.get()), AnswerOutcome::Answer);
    EXPECT_EQ(answer->header.unpackedLength, 3);
    const Bytes error = Concat({{0xF8, 0xF8, 0xF8, 0xF8}, Text("busy")});
    EXPECT_EQ(UnpackAnswerFrame(h, error.data(), error.size(), answer.get()), AnswerOutcome::HostError);
    // The body carries no NUL of its own. HostErrorText skips the four marking bytes, and the
    // string ends at the zero placed behind the body.
    EXPECT_STREQ(HostErrorText(*answer), "busy");
}
