// The extended-market host's answer decoders, and the host's side of the login block.
// Input: [decoder] [room] body... The chosen decoder reads the body into a room of that many records.
#include <cstring>

#include "fuzz/fuzz_util.h"
#include "net/logic/ext_codec.h"

using fuzzing::Room;

namespace {

// A decoder may never claim more records than its room.
void CheckCount(int read, int room)
{
    if (read < 0 || read > room) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int room = data[1];
    const uint8_t* body = data + 2;
    const size_t length = size - 2;
    STOCKKEY key;
    switch (data[0] % 13) {
    case 0: {
        ExtLoginAnswer answer;
        if (DecodeExtLoginAnswer(body, length, &answer) && answer.text.size() + answer.message.size() > length)
            __builtin_trap();  // texts come from the body
        break;
    }
    case 1: {
        ExtServerInfo info;
        if (DecodeExtServerInfo(body, length, &info)) ExtServerInfoToHeader(info);
        break;
    }
    case 2: CheckCount(DecodeExtMarkets(body, length, Room<EXTMARKETENTRY>(room), room), room); break;
    case 3: CheckCount(DecodeExtCodeList(body, length, Room<CODELISTRECORD>(room), room), room); break;
    case 4: CheckCount(DecodeExtSessions(body, length, Room<SESSIONRECORD>(room), room), room); break;
    case 5: {
        ExtQuoteItem item;
        DecodeExtQuote(body, length, &item);
        break;
    }
    case 6: {
        size_t visited = 0;
        const int n = DecodeExtQuoteList(body, length, [&](const ExtQuoteItem&) { ++visited; });
        if (n < 0 || static_cast<size_t>(n) != visited) __builtin_trap();
        break;
    }
    case 7: CheckCount(DecodeExtTicks(body, length, &key, Room<TickRecord>(room), room), room); break;
    case 8: CheckCount(DecodeExtMinuteTrend(body, length, &key, Room<MinutePoint>(room), room), room); break;
    case 9: CheckCount(DecodeExtPriceTable(body, length, &key, Room<PriceRow>(room), room), room); break;
    case 10: CheckCount(DecodeExtBrokerQueue(body, length, &key, Room<ExtBrokerEntry>(room), room), room); break;
    case 11: CheckCount(DecodeExtBars(body, length, &key, Room<BARRECORD>(room), room), room); break;
    case 12: {
        ExtLoginBlock block;
        DecipherExtLoginBlock(body, length, &block);
        break;
    }
    }
    return 0;
}
