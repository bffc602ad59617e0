// The merge of new bars into the records of a bar file, apart from the file itself.
#include <algorithm>

#include "core/bar_files.h"

namespace {

// Day files and extended records key by the int32 date, 5-minute files by the month-day alone.
int MergeKey(const BARRECORD& bar, bool monthDayKey)
{
    return monthDayKey ? bar.time.monthDay : bar.date;
}

}  // namespace

std::vector<BARRECORD> MergeBarRecords(const std::vector<BARRECORD>& old, const BARRECORD* bars, int count,
                                       bool monthDayKey)
{
    if (!bars || count <= 0)
        return old;
    const int firstNew = MergeKey(bars[0], monthDayKey);
    const int lastNew = MergeKey(bars[count - 1], monthDayKey);
    const size_t n = static_cast<size_t>(count);
    std::vector<BARRECORD> merged;
    merged.reserve(old.size() + n);
    if (!old.empty() && lastNew < MergeKey(old.front(), monthDayKey)) {
        merged.assign(bars, bars + n);
        merged.insert(merged.end(), old.begin(), old.end());
    } else if (!old.empty() && MergeKey(old.back(), monthDayKey) < firstNew) {
        merged = old;
        merged.insert(merged.end(), bars, bars + n);
    } else {
        size_t e = 0;
        while (e < old.size() && MergeKey(old[e], monthDayKey) < firstNew)
            ++e;
        if (e == old.size())
            e = 0;
        size_t i = 0;
        while (i < old.size() && MergeKey(old[i], monthDayKey) <= lastNew)
            ++i;
        i = std::max(i, e);
        merged.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(e));
        merged.insert(merged.end(), bars, bars + n);
        merged.insert(merged.end(), old.begin() + static_cast<std::ptrdiff_t>(i), old.end());
    }
    return merged;
}
