// Lists in answers: the count of each field kind cut to rooms below, at and above it (and negative),
// whether the records read make the list whole, the record loop stopping where the body ends, and the
// refusing rule at a body one byte short, exact and one byte long.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/counted_list.h"

namespace {

// The announced count and the number of bytes behind it are set apart, so a body can promise more
// records than it holds: CountThenBytes(4, 6) is 04 00 followed by six 0xAB bytes.
std::vector<uint8_t> CountThenBytes(uint16_t count, size_t bytes)
{
    std::vector<uint8_t> body(2 + bytes, 0xAB);
    body[0] = static_cast<uint8_t>(count & 0xFF);
    body[1] = static_cast<uint8_t>(count >> 8);
    return body;
}

TEST(CountedList, CountCutToTheRoom)
{
    // The wire field is the raw 16 bits, announced is what they mean under the field kind, and
    // count is that number cut to the room. The same 0x8000 is 32768 announced and 10 counted as
    // U16, but 0 and 0 as Signed16, where it is negative.
    struct Case {
        uint16_t wire;
        ListCountField field;
        int room;
        int announced;
        int count;
    } cases[] = {
        {5, ListCountField::U16, 4, 5, 4},
        {5, ListCountField::U16, 5, 5, 5},
        {5, ListCountField::U16, 6, 5, 5},
        {5, ListCountField::U16, 0, 5, 0},
        {5, ListCountField::U16, -1, 5, 0},
        {0, ListCountField::U16, 3, 0, 0},
        {0xFFFF, ListCountField::U16, 100000, 0xFFFF, 0xFFFF},
        {0x7FFF, ListCountField::Signed16, 100000, 0x7FFF, 0x7FFF},
        {0x8000, ListCountField::Signed16, 10, 0, 0},
        {0xFFFF, ListCountField::Signed16, 10, 0, 0},
        {0x8000, ListCountField::U16, 10, 0x8000, 10},
        {7, ListCountField::Signed16, 6, 7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wire << " room " << c.room);
        // No record bytes follow, so the expected counts show that ReadListCount cuts to the room
        // and not to what is left in the body.
        const std::vector<uint8_t> body = CountThenBytes(c.wire, 0);
        CWireReader in(body.data(), body.size());
        const CountedList list = ReadListCount(in, c.room, c.field);
        EXPECT_EQ(list.announced, c.announced);
        EXPECT_EQ(list.count, c.count);
        EXPECT_EQ(list.taken, 0);
        // The two count bytes are consumed even when the result is 0, which keeps the reader in
        // step for the fields behind.
        EXPECT_EQ(in.Position(), 2u);
    }
    const uint8_t oneByte = 9;
    CWireReader cut(&oneByte, 1);
    // Without a third argument the count takes two bytes, so a single byte fails the reader and
    // the 9 in it must not leak into the list.
    const CountedList none = ReadListCount(cut, 10);
    EXPECT_TRUE(cut.Failed());
    EXPECT_EQ(none.announced, 0);
    EXPECT_EQ(none.count, 0);

    // A byte of count: 9, the largest 127, and 0x80 and 0xFF as negatives.
    for (uint8_t wire : {uint8_t(9), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF)}) {
        CWireReader byte(&wire, 1);
        const CountedList list = ReadListCount(byte, 40, ListCountField::Signed8);
        // Read as signed, 0x7F announces 127 and is cut to the room of 40, while 0x80 and 0xFF are
        // negative and announce 0.
        EXPECT_EQ(list.announced, wire < 0x80 ? wire : 0) << int(wire);
        EXPECT_EQ(list.count, wire == 9 ? 9 : (wire == 0x7F ? 40 : 0)) << int(wire);
        // A negative count gives an empty list but is no reader failure.
        EXPECT_FALSE(byte.Failed());
    }
}

TEST(CountedList, WholeOnlyWhenEveryRecordCameAndNoneWereLeftOut)
{
    // A list is whole when the three numbers agree: {3, 3, 2} lost a record to a short body, {5,
    // 3, 3} lost two to the room, and {0, 0, 0} is whole though empty.
    struct Case {
        int announced, count, taken;
        bool whole;
    } cases[] = {
        {3, 3, 3, true}, {3, 3, 2, false}, {5, 3, 3, false}, {0, 0, 0, true}, {3, 0, 0, false},
    };
    for (const Case& c : cases) {
        CountedList list;
        list.announced = c.announced;
        list.count = c.count;
        list.taken = c.taken;
        EXPECT_EQ(list.Whole(), c.whole) << c.announced << ' ' << c.count << ' ' << c.taken;
    }
}

// Records of 3 bytes behind a count of 4: bodies holding 2, 3, 4 and 5 of them.
TEST(CountedList, ReadEachStopsWhereTheBodyEnds)
{
    for (size_t held : {2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(held);
        std::vector<uint8_t> body = CountThenBytes(4, 3 * held);
        CWireReader in(body.data(), body.size());
        CountedList list = ReadListCount(in, 10);
        std::vector<int> seen;
        // Returning false ends the loop, and that record is not counted. With two records held,
        // the third Bytes call fails, so n and taken are 2 while count stays 4.
        const int n = ReadEach(list, [&](int index) {
            uint8_t record[3];
            if (!in.Bytes(record, sizeof record)) return false;
            seen.push_back(index);
            return true;
        });
        const int expected = static_cast<int>(held < 4 ? held : 4);
        EXPECT_EQ(n, expected);
        EXPECT_EQ(list.taken, expected);
        EXPECT_EQ(static_cast<int>(seen.size()), expected);
        // A fifth record behind the four announced ones does not spoil the list; its bytes are
        // simply left unread.
        EXPECT_EQ(list.Whole(), held >= 4);
    }
}

TEST(CountedList, ZeroedRoomAndTheRefusingRule)
{
    std::vector<uint8_t> body = CountThenBytes(2, 8);
    CWireReader in(body.data(), body.size());
    // The array starts non-zero and is one longer than the room of 3 passed below, so out[3] shows
    // a write past the room.
    int32_t out[4] = {1, 2, 3, 4};
    const CountedList list = ReadZeroedList(in, out, 3, ListCountField::Signed16);
    EXPECT_EQ(list.count, 2);
    // The body's bytes are 0xAB, so a zero here means that the call read the count and left the
    // records to the caller.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 4) << "only the room is zeroed";

    for (size_t bytes : {11u, 12u, 13u}) {
        const std::vector<uint8_t> records = CountThenBytes(3, bytes);
        CWireReader r(records.data(), records.size());
        // A room of 0 makes count 0 but leaves announced at 3, and the fit is judged by announced:
        // 3 records of 4 bytes need 12, so 11 is refused and a spare 13th byte is allowed.
        const CountedList counted = ReadListCount(r, 0);
        EXPECT_EQ(ListFitsBody(r, static_cast<size_t>(counted.announced), 4), bytes >= 12) << bytes;
    }
    const uint8_t oneByte = 3;
    CWireReader failed(&oneByte, 1);
    // Reading two bytes from one puts the reader in its failed state, after which even zero
    // records must not fit.
    failed.U16();
    EXPECT_FALSE(ListFitsBody(failed, 0, 4)) << "a failed reader fits nothing";
}

}  // namespace
