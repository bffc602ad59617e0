// The capital-change file's image and the per-stock merge of downloaded events into it.
// Input: the file's bytes. The events of the first stock in it are replaced by its own last events,
// and the merged list must survive writing and reading back.
#include <cstring>
#include <vector>

#include "core/capital_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<CAPITALEVENT> events;
    if (DecodeGbbqImage(data, size, &events) == GbbqRead::NoMemory || events.empty())
        return 0;
    const CAPITALEVENT first = events.front();
    const size_t take = events.size() / 2;
    std::vector<CAPITALEVENT> fresh(events.end() - static_cast<std::ptrdiff_t>(take), events.end());
    ReplaceStockEvents(&events, first.market, first.code, fresh.data(), static_cast<int>(fresh.size()));

    std::vector<uint8_t> image;
    std::vector<CAPITALEVENT> back;
    if (!EncodeGbbqImage(events, &image) || DecodeGbbqImage(image.data(), image.size(), &back) != GbbqRead::Ok ||
        back.size() != events.size())
        __builtin_trap();
    for (size_t i = 0; i < back.size(); ++i) {
        events[i].code[6] = 0;
        if (std::memcmp(&back[i], &events[i], sizeof(CAPITALEVENT)) != 0)
            __builtin_trap();
    }
    return 0;
}
