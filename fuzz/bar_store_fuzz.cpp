// The store step of downloaded day bars: a host batch checked by StorableBarRun and merged into what
// a day file holds, as the bar-history and extended-market answers do. Input: [file bars] [1: integer
// prices] then 32-byte bars: the first ones (as many as the first byte says) are the file's, read
// back as a start would (its readable run), the rest the host's batch.
// A finding is a crash, or a merged file that the next start cannot read: a bar with no real date or
// price, dates not strictly rising, or a bar of the file lost outside the dates the batch covers.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/bar_files.h"
#include "core/logic/host_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const bool integerPrices = data[1] & 1;
    std::vector<BARRECORD> bars((size - 2) / sizeof(BARRECORD));
    if (!bars.empty()) std::memcpy(bars.data(), data + 2, bars.size() * sizeof(BARRECORD));
    const int total = static_cast<int>(bars.size());
    const int fileCount = std::min<int>(data[0], total);

    const int readable = StorableBarRun(bars.data(), fileCount, PERIOD_DAY, integerPrices);
    const std::vector<BARRECORD> file(bars.begin(), bars.begin() + readable);
    const BARRECORD* batch = bars.data() + fileCount;
    const int run = StorableBarRun(batch, total - fileCount, PERIOD_DAY, integerPrices);
    if (run < 0 || run > total - fileCount) __builtin_trap();
    const std::vector<BARRECORD> merged = MergeBarRecords(file, batch, run, false);

    if (StorableBarRun(merged.data(), static_cast<int>(merged.size()), PERIOD_DAY, integerPrices) !=
        static_cast<int>(merged.size()))
        __builtin_trap();
    for (const BARRECORD& old : file) {
        if (run > 0 && old.date >= batch[0].date && old.date <= batch[run - 1].date) continue;
        bool kept = false;
        for (const BARRECORD& bar : merged) kept = kept || std::memcmp(&bar, &old, sizeof bar) == 0;
        if (!kept) __builtin_trap();
    }
    return 0;
}
