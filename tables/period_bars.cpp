// The query of a period report's day bars and the market calendar's helpers.
#include "tables/period_bars.h"

#include <algorithm>

#include "core/bar_files.h"

// Turns a report's range into a bar query and places dates on the market calendar, which must run
// oldest first.
BarQuery PeriodBarsQuery(int start, int end, int expected)
{
    return BarQuery().WithoutToday().Dates(BarDates::WithBarBefore, start, end, expected);
}

int SnapToCalendar(const std::vector<BARRECORD>& calendar, int date)
{
    if (calendar.empty()) return 0;
    const int at = FirstBarOnOrAfter(calendar.data(), static_cast<int>(calendar.size()), date);
    return at < static_cast<int>(calendar.size()) ? calendar[static_cast<size_t>(at)].date : calendar.back().date;
}

int BarsFrom(const std::vector<BARRECORD>& calendar, int count, int date)
{
    // Clamping keeps the search inside the calendar: of 10 bars, a date found at index 7 leaves 3.
    count = std::min(count, static_cast<int>(calendar.size()));
    return count - FirstBarOnOrAfter(calendar.data(), count, date);
}
