// Lists in host answers: a count, then that many records. The count comes from the wire, so it is
// taken against what the caller can hold before a record is read, by one of two rules:
//   clamp:  a count above the caller's room reads as many records as fit (ReadListCount); the answer
//           is still a bad one when it held fewer records than that or announced more (Whole());
//   refuse: a count whose records would pass the end of the body refuses the whole answer
//           (ListFitsBody), for answers that are taken all or nothing.
// Each parser keeps the rule its answer has always had.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/wire_reader.h"

// How the count at the head of a list is written.
enum class ListCountField {
    U16,       // 0 to 65535
    Signed16,  // a signed 16-bit value; a negative count is an empty list
    Signed8,   // a signed byte; a negative count is an empty list
};

struct CountedList {
    int announced = 0;  // the count the answer gives (0 when the reader had failed)
    int count = 0;      // the records to read: the announced count cut to the room
    int taken = 0;      // the records read

    // Every record the room took was there, and the answer announced no more than the room.
    bool Whole() const { return taken >= count && announced <= count; }
};

// Reads the count at the reader's position and cuts it to room records (none when room is negative).
inline CountedList ReadListCount(CWireReader& in, int room, ListCountField field = ListCountField::U16)
{
    CountedList list;
    switch (field) {
    case ListCountField::U16: list.announced = in.U16(); break;
    case ListCountField::Signed16: list.announced = std::max<int>(static_cast<int16_t>(in.U16()), 0); break;
    case ListCountField::Signed8: list.announced = std::max<int>(static_cast<int8_t>(in.Byte()), 0); break;
    }
    list.count = std::min(list.announced, std::max(room, 0));
    return list;
}

// The same for a list whose caller zeroes its whole room first, so that records the answer leaves
// out read as empty ones.
template <typename Record>
CountedList ReadZeroedList(CWireReader& in, Record* out, int room, ListCountField field)
{
    if (room > 0) std::memset(static_cast<void*>(out), 0, sizeof(Record) * static_cast<size_t>(room));
    return ReadListCount(in, room, field);
}

// Reads the list's records one at a time: readOne(index) reads record index through the caller's
// reader and returns false when the body ends before it. The records read.
template <typename ReadOne>
int ReadEach(CountedList& list, ReadOne readOne)
{
    int n = 0;
    while (n < list.count && readOne(n)) ++n;
    list.taken = n;
    return n;
}

// The refusing rule: whether count records of recordBytes each stand in what is left of the body
// (false once the reader has failed).
inline bool ListFitsBody(const CWireReader& in, size_t count, size_t recordBytes)
{
    return !in.Failed() && count <= in.Remaining() / recordBytes;
}
