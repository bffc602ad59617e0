// Reading the day bars of a period from the tail of a bar file.
#include "tables/period_bars.h"

#include <algorithm>
#include <cstring>

#include "core/bar_files.h"

namespace {

int FirstOnOrAfter(const BARRECORD* bars, int count, int date)
{
    return static_cast<int>(std::lower_bound(bars, bars + count, date,
                                             [](const BARRECORD& bar, int d) { return static_cast<int>(bar.date) < d; }) -
                            bars);
}

}  // namespace

int ReadAllDayBars(CStockDataMgr& table, const STOCKRECORD* stock, std::vector<BARRECORD>& bars)
{
    bars.clear();
    if (!stock)
        return 0;
    bars.resize(static_cast<size_t>(std::max(table.GetLocalBarCount(stock, PERIOD_DAY, 0), 1)));
    const int n = table.ReadLocalBars(stock, bars.data(), static_cast<int>(bars.size()), PERIOD_DAY, 0);
    bars.resize(static_cast<size_t>(std::max(n, 0)));
    return static_cast<int>(bars.size());
}

int SnapToCalendar(const std::vector<BARRECORD>& calendar, int date)
{
    if (calendar.empty())
        return 0;
    const int at = FirstOnOrAfter(calendar.data(), static_cast<int>(calendar.size()), date);
    return at < static_cast<int>(calendar.size()) ? calendar[static_cast<size_t>(at)].date : calendar.back().date;
}

int BarsFrom(const std::vector<BARRECORD>& calendar, int count, int date)
{
    count = std::min(count, static_cast<int>(calendar.size()));
    return count - FirstOnOrAfter(calendar.data(), count, date);
}

int ReadPeriodBars(CStockDataMgr& table, const STOCKRECORD* stock, int start, int end, int expected, bool adjust,
                   std::vector<BARRECORD>& bars)
{
    if (!stock || end < start)
        return 0;
    int want = std::max(expected + 2, 16);
    int got = 0;
    for (;;) {
        if (static_cast<int>(bars.size()) < want)
            bars.resize(static_cast<size_t>(want));
        got = table.ReadLocalBars(stock, bars.data(), want, PERIOD_DAY, 0);
        // Fewer than asked: the whole file is in. Otherwise the first bar must lie before the range.
        if (got < want || got <= 0 || static_cast<int>(bars[0].date) < start || want >= (1 << 24))
            break;
        want *= 2;
    }
    if (got <= 0)
        return 0;
    const int upTo = FirstOnOrAfter(bars.data(), got, end + 1);
    const int first = FirstOnOrAfter(bars.data(), upTo, start);
    const int begin = first > 0 ? first - 1 : 0;
    int count = upTo - begin;
    if (count <= 0)
        return 0;
    if (begin > 0)
        std::memmove(bars.data(), bars.data() + begin, static_cast<size_t>(count) * sizeof(BARRECORD));
    if (adjust)
        count = table.AdjustBars(stock, bars.data(), 0, count - 1, count, 1, PERIOD_DAY);
    return count;
}
