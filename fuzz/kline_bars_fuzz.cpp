// A bar answer merged in front of the K-line unit's held bars.
// Input: [held] [batch] [price decimals] [1: extra word on every bar] body: u16 count, packed bars.
// The answer is decoded with room for one batch: whatever the body announces, the held bars come out
// unchanged behind the new ones, and never more than a batch is taken.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "net/logic/series_codec.h"
#include "units/kline/logic/fxt_load_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    fuzzing::InstallCurrentFacts();
    fuzzing::CurrentFacts() = StockFacts{true, static_cast<uint8_t>(data[2] % 8), false};
    const int held = data[0] % 64, batch = 1 + data[1] % 64;
    const bool extra = (data[3] & 1) != 0;
    const int capacity = held + batch;
    std::vector<BARRECORD> bars(static_cast<size_t>(capacity)), copy(static_cast<size_t>(capacity));
    for (int i = 0; i < held; ++i) {
        bars[static_cast<size_t>(i)].date = 1000 + i;
        copy[static_cast<size_t>(i)].date = 5000 + i;
    }
    const units::BarMerge m = units::MergeOlderBars(
        units::HeldBars{bars.data(), copy.data(), capacity}, held, batch, [&](BARRECORD* out, int room) {
            CWireReader in(data + 4, size - 4);
            const int announced = static_cast<int16_t>(in.U16());
            const int count = announced < 0 ? 0 : (announced < room ? announced : room);
            return extra ? UnpackBarsEx(in, 1, "600000", out, count) : UnpackBars(in, 1, "600000", out, count);
        });
    if (m.added < 0 || m.added > batch || m.held != held + m.added) __builtin_trap();
    for (int i = 0; i < held; ++i)
        if (bars[static_cast<size_t>(m.added + i)].date != 1000 + i ||
            copy[static_cast<size_t>(m.added + i)].date != 5000 + i)
            __builtin_trap();  // a held bar was written over
    return 0;
}
