// The capital-change file's image and the per-stock merge of downloaded events into it.
// Input: the file's bytes. The events of the first stock in it are replaced by its own last events,
// and the merged list must survive writing and reading back. Then a batch of stocks drawn from the file
// (every seventh record's stock, with the records that follow it, some emptied, one new stock) is merged in
// one pass and must equal the merge of one stock at a time when each stock's records lie together, as this
// program writes them (where a stock has two runs, one at a time can join them as it empties what lay between).
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/logic/capital_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<CAPITALEVENT> events;
    if (DecodeGbbqImage(data, size, &events) == GbbqRead::NoMemory || events.empty()) return 0;
    std::vector<StockEvents> batch;
    for (size_t i = 0; i < events.size(); i += 7) {
        StockEvents s;
        s.market = events[i].market;
        std::memcpy(s.code, events[i].code, 6);
        const size_t n = (i / 7) % 3 == 2 ? 0 : std::min<size_t>(events.size() - i, 1 + i % 5);
        for (size_t k = 0; k < n; ++k) {
            CAPITALEVENT e = events[i + k];
            e.market = s.market;
            std::memcpy(e.code, s.code, sizeof e.code);
            s.records.push_back(e);
        }
        batch.push_back(std::move(s));
    }
    StockEvents added;
    std::memcpy(added.code, "\xff\xfe\xfd\xfc\xfb\xfa", 6);
    added.records.push_back(events.back());
    added.records.back().market = 0;
    std::memcpy(added.records.back().code, added.code, sizeof added.code);
    batch.push_back(added);
    // A stock named twice counts once, with its last records, where it was first named.
    std::vector<StockEvents> once;
    for (const StockEvents& s : batch) {
        auto at = std::find_if(once.begin(), once.end(), [&s](const StockEvents& o) {
            return o.market == s.market && strncmp(o.code, s.code, 6) == 0;
        });
        if (at == once.end())
            once.push_back(s);
        else
            at->records = s.records;
    }
    std::vector<CAPITALEVENT> oneByOne = events, onePass = events;
    for (const StockEvents& s : once)
        ReplaceStockEvents(&oneByOne, s.market, s.code, s.records.data(), static_cast<int>(s.records.size()));
    ReplaceStocksEvents(&onePass, batch);
    std::set<std::string> ended;
    bool together = true;
    for (size_t i = 0; i < events.size() && together; ++i) {
        const std::string key(reinterpret_cast<const char*>(&events[i]), 1 + strnlen(events[i].code, 6));
        const bool runGoesOn = i + 1 < events.size() && events[i + 1].market == events[i].market &&
                               strncmp(events[i + 1].code, events[i].code, 6) == 0;
        if (!runGoesOn) together = ended.insert(key).second;
    }
    if (together && (oneByOne.size() != onePass.size() ||
                     (!onePass.empty() &&
                      std::memcmp(oneByOne.data(), onePass.data(), onePass.size() * sizeof(CAPITALEVENT)) != 0)))
        __builtin_trap();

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
        if (std::memcmp(&back[i], &events[i], sizeof(CAPITALEVENT)) != 0) __builtin_trap();
    }
    return 0;
}
