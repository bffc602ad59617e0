// The time-series decoders on answer bodies.
// Input: [decoder] [count] [price decimals] [1: an index] body...
// The chosen decoder reads up to count records (its room) from the body.
#include <cstring>

#include "fuzz/fuzz_util.h"
#include "net/logic/series_codec.h"

using fuzzing::Room;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    fuzzing::InstallCurrentFacts();
    fuzzing::CurrentFacts() = StockFacts{true, static_cast<uint8_t>(data[2] % 8), (data[3] & 1) != 0};
    const int count = data[1];
    CWireReader in(data + 4, size - 4);
    int read = 0;
    switch (data[0] % 11) {
    case 0: {
        read = UnpackMinuteTrend(in, 1, "600000", Room<MinutePoint>(count), count, false);
        break;
    }
    case 1: {
        read = UnpackMinuteTrend(in, 1, "600000", Room<MinutePoint>(count), count, true);
        break;
    }
    case 2: {
        read = UnpackValuePairs(in, Room<MinutePoint>(count), count);
        break;
    }
    case 3: {
        read = UnpackSeries(in, 1, "600000", Room<float>(count), count);
        break;
    }
    case 4: {
        read = UnpackTicks(in, 1, "600000", Room<TickRecord>(count), count, false);
        break;
    }
    case 5: {
        read = UnpackTicks(in, 1, "600000", Room<TickRecord>(count), count, true);
        break;
    }
    case 6: {
        read = UnpackTickDetail(in, Room<TradeRecord>(count), count);
        break;
    }
    case 7: {
        read = UnpackOrderBookLog(in, 1, "600000", Room<OrderBookSnapshot>(count), count);
        break;
    }
    case 8: {
        read = UnpackPriceTable(in, 1, "600000", Room<PriceRow>(count), count);
        break;
    }
    case 9: {
        read = UnpackBars(in, 1, "600000", Room<BARRECORD>(count), count);
        break;
    }
    case 10: {
        read = UnpackBarsEx(in, 1, "600000", Room<BARRECORD>(count), count);
        break;
    }
    }
    if (read < 0 || read > count) __builtin_trap();  // a decoder may never claim more records than its room
    return 0;
}
