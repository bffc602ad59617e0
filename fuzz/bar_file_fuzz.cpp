// The merge of downloaded bars into a bar file's records.
// Input: [new bars n (mod 32)] [1: 5-minute file, keyed by month-day] n new 32-byte bars, then the old
// file's bytes. The new bars are put in ascending order first, as the downloads deliver them; the
// merge must keep all of them, together and in order, whatever the old records hold.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/bar_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const bool monthDayKey = data[1] & 1;
    const size_t n = std::min<size_t>(data[0] % 32, (size - 2) / sizeof(BARRECORD));
    auto key = [monthDayKey](const BARRECORD& b) { return monthDayKey ? b.time.monthDay : b.date; };

    std::vector<BARRECORD> fresh(n);
    if (n > 0) std::memcpy(fresh.data(), data + 2, n * sizeof(BARRECORD));
    std::stable_sort(fresh.begin(), fresh.end(),
                     [&](const BARRECORD& a, const BARRECORD& b) { return key(a) < key(b); });
    const uint8_t* file = data + 2 + n * sizeof(BARRECORD);
    const size_t fileBytes = size - 2 - n * sizeof(BARRECORD);
    std::vector<BARRECORD> old(fileBytes / sizeof(BARRECORD));
    if (!old.empty()) std::memcpy(old.data(), file, old.size() * sizeof(BARRECORD));

    const std::vector<BARRECORD> merged = MergeBarRecords(old, fresh.data(), static_cast<int>(n), monthDayKey);
    if (merged.size() > old.size() + n) __builtin_trap();
    if (n == 0) return 0;
    auto at = std::search(merged.begin(), merged.end(), fresh.begin(), fresh.end(),
                          [](const BARRECORD& a, const BARRECORD& b) { return std::memcmp(&a, &b, sizeof a) == 0; });
    if (at == merged.end()) __builtin_trap();  // the new bars went missing or out of order
    return 0;
}
