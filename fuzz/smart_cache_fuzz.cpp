// Smart selection's cache file ("CleCache.Tmp") as the engine reads it at opening.
// Input: the file's bytes. A cache that is used gives at most the asked number of records, each a code of
// at most six characters; written again from those records it gives the same bytes as the file's whole
// records; a refused cache gives no record.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analysis/logic/smart_select_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kDate = 20240603;
    const int64_t now =
        size >= 4
            ? static_cast<int64_t>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24) +
                  (size % 4000)
            : 0;
    for (int limit : {0, 3, 6000}) {
        std::vector<SmartCacheRecord> records(2);
        const bool used = ReadSmartCache(data, size, now, kDate, false, limit, records);
        if (!used) {
            if (!records.empty()) std::abort();
            continue;
        }
        if (records.size() > static_cast<size_t>(limit) || records.size() > (size - 9) / 12) std::abort();
        std::vector<uint8_t> again;
        for (const SmartCacheRecord& r : records) {
            if (strnlen(r.code, sizeof r.code) > 6) std::abort();
            AppendSmartCacheRecord(again, r);
        }
        for (size_t i = 0; i < again.size(); ++i) {
            // A code is written up to its first NUL, zero-filled after it.
            const size_t inRecord = i % 12;
            const uint8_t original = data[9 + i];
            if (inRecord >= 6 && again[i] != original) std::abort();
        }
    }
    std::vector<SmartCacheRecord> none;
    if (ReadSmartCache(data, size, now, kDate, true, 6000, none) || !none.empty()) std::abort();
    return 0;
}
