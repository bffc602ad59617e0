// The merge of new bars into the records of a bar file, apart from the file itself.
#include <algorithm>
#include <vector>

#include "core/bar_files.h"

namespace {

// Day files and extended records key by the int32 date, 5-minute files by the month-day alone.
int MergeKey(const BARRECORD& bar, bool monthDayKey) { return monthDayKey ? bar.time.monthDay : bar.date; }

}  // namespace

std::vector<BARRECORD> MergeBarRecords(const std::vector<BARRECORD>& old, const BARRECORD* bars, int count,
                                       bool monthDayKey)
{
    if (!bars || count <= 0) return old;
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
        while (e < old.size() && MergeKey(old[e], monthDayKey) < firstNew) ++e;
        if (e == old.size()) e = 0;
        size_t i = 0;
        while (i < old.size() && MergeKey(old[i], monthDayKey) <= lastNew) ++i;
        i = std::max(i, e);
        merged.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(e));
        merged.insert(merged.end(), bars, bars + n);
        merged.insert(merged.end(), old.begin() + static_cast<std::ptrdiff_t>(i), old.end());
    }
    return merged;
}

// In place: a bar is read before any bar after it is written (the write index never passes the read one).
int MergeBarsByCloseDirection(int count, BARRECORD* bars)
{
    if (count < 1 || !bars) return 0;
    int out = 0;
    int direction = 0;  // 1 rising, -1 falling
    float previousClose = bars[0].close;
    for (int i = 1; i < count; ++i) {
        const BARRECORD bar = bars[i];
        int now = direction;
        if (bar.close > previousClose)
            now = 1;
        else if (bar.close < previousClose)
            now = -1;
        previousClose = bar.close;
        const bool turns = direction != 0 && now != direction;
        direction = now;
        if (turns) {
            bars[++out] = bar;
            continue;
        }
        BARRECORD& merged = bars[out];
        merged.date = bar.date;
        merged.close = bar.close;
        merged.high = std::max(merged.high, bar.high);
        merged.low = std::min(merged.low, bar.low);
        merged.volume += bar.volume;
        merged.amount += bar.amount;
    }
    return out + 1;
}

int FirstBarOnOrAfter(const BARRECORD* bars, int count, int date)
{
    return static_cast<int>(
        std::lower_bound(bars, bars + count, date, [](const BARRECORD& b, int d) { return b.date < d; }) - bars);
}
