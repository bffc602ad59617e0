/*
 * Builds bars of longer periods from shorter data. Day bars get a group key each, and a new bar
 * starts whenever the key changes, so the input has to be in date order, oldest first. A day's
 * minutes are cut into runs of a fixed width, and whole days are gathered newest first and then
 * turned round. RequestSlice cuts a window from either result, and nothing is kept between calls.
 */
#include "tools/quote_host/period_bars.h"

#include <algorithm>
#include <cmath>

namespace quotehost {

namespace {

// A running day count of yyyymmdd dates.
int DayNumber(int date)
{
    int y = date / 10000, m = date / 100 % 100;
    const int d = date % 100;
    // January and February count as months 13 and 14 of the year before, so a leap day falls at
    // the year's end and the month term needs no special case.
    if (m <= 2) {
        --y;
        m += 12;
    }
    return 365 * y + y / 4 - y / 100 + y / 400 + (153 * (m - 3) + 2) / 5 + d;
}

// Weeks from Monday 1990-01-01.
int WeekNumber(int date)
{
    const int days = DayNumber(date) - DayNumber(19900101);
    // Rounds towards the earlier week, which plain division would not do below zero: day -1 and
    // day -7 both give week -1, day -8 gives -2.
    return days >= 0 ? days / 7 : -((6 - days) / 7);
}

int GroupKey(int date, int period)
{
    switch (period) {
    case 5: return WeekNumber(date);
    case 6: return date / 100;
    // Year and quarter in one number: 20240515 gives 20240 + (5 - 1) / 3 = 20241.
    case 10: return date / 10000 * 10 + (date / 100 % 100 - 1) / 3;
    case 11: return date / 10000;
    default: return date;
    }
}

void Fold(BARRECORD& into, const BARRECORD& bar)
{
    into.date = bar.date;
    into.close = bar.close;
    into.high = std::max(into.high, bar.high);
    into.low = std::min(into.low, bar.low);
    into.volume += bar.volume;
    into.amount += bar.amount;
}

// The clock minute after that many trading minutes of the 09:30-11:30, 13:00-15:00 day.
int ClockMinute(int elapsed) { return elapsed <= 120 ? 570 + elapsed : 780 + (elapsed - 120); }

}  // namespace

bool IsMinutePeriod(int period) { return period <= 3 || period == 7 || period == 8; }

int BarMinutes(int period, int n)
{
    switch (period) {
    case 0: return 5;
    case 1: return 15;
    case 2: return 30;
    case 3: return 60;
    case 7: return 1;
    case 8: return std::max(1, n);
    default: return 1;
    }
}

std::vector<BARRECORD> GroupDayBars(const std::vector<BARRECORD>& days, int period, int n)
{
    if (period == 4) return days;
    std::vector<BARRECORD> out;
    const int size = std::max(1, n);
    int lastKey = 0;
    for (size_t i = 0; i < days.size(); ++i) {
        const int key = period == 9 ? static_cast<int>(i) / size : GroupKey(days[i].date, period);
        // Key 0 is a real key (the first N-day group), so the first bar is recognised by the empty
        // result and not by lastKey.
        if (out.empty() || key != lastKey)
            out.push_back(days[i]);
        else
            Fold(out.back(), days[i]);
        lastKey = key;
    }
    return out;
}

std::vector<BARRECORD> MinuteBarsOfDay(const MinuteDay& day, int width)
{
    std::vector<BARRECORD> out;
    const int minutes = static_cast<int>(day.price.size());
    const int w = std::max(1, width);
    for (int first = 0; first < minutes; first += w) {
        // With width 60 and 100 minutes the bars cover 0-60 and 60-100, stamped 630 (10:30) and
        // 670 (11:10).
        const int last = std::min(minutes, first + w);
        BARRECORD bar = {};
        bar.time.monthDay = static_cast<int16_t>(day.date % 10000);
        bar.time.minute = static_cast<int16_t>(ClockMinute(last));
        // The three series count only when all match the price's length; otherwise the price
        // stands in for each of them.
        const bool traded = day.open.size() == day.price.size() && day.high.size() == day.price.size() &&
                            day.low.size() == day.price.size();
        const std::vector<double>& opens = traded ? day.open : day.price;
        const std::vector<double>& highs = traded ? day.high : day.price;
        const std::vector<double>& lows = traded ? day.low : day.price;
        bar.open = static_cast<float>(opens[static_cast<size_t>(first)]);
        bar.high = bar.low = bar.open;
        double volume = 0, amount = 0;
        for (int i = first; i < last; ++i) {
            const size_t at = static_cast<size_t>(i);
            bar.high = std::max(bar.high, static_cast<float>(highs[at]));
            bar.low = std::min(bar.low, static_cast<float>(lows[at]));
            bar.close = static_cast<float>(day.price[at]);
            volume += day.volume[static_cast<size_t>(i)];
            amount += day.amount[static_cast<size_t>(i)];
        }
        bar.volume = static_cast<uint32_t>(std::llround(volume));
        bar.amount = static_cast<float>(amount);
        out.push_back(bar);
    }
    return out;
}

std::vector<BARRECORD> NewestMinuteBars(int width, int needed, const std::function<bool(int, MinuteDay*)>& dayAt)
{
    std::vector<std::vector<BARRECORD>> days;
    int have = 0;
    MinuteDay day;
    // Whole days are taken, so more than needed may come back: at width 60 a full day gives 4
    // bars, and a need of 10 returns 12.
    for (int back = 0; have < needed && back < 400 && dayAt(back, &day); ++back) {
        days.push_back(MinuteBarsOfDay(day, width));
        have += static_cast<int>(days.back().size());
    }
    std::vector<BARRECORD> out;
    out.reserve(static_cast<size_t>(have));
    for (auto d = days.rbegin(); d != days.rend(); ++d) out.insert(out.end(), d->begin(), d->end());
    return out;
}

std::vector<BARRECORD> RequestSlice(const std::vector<BARRECORD>& all, int start, int count)
{
    const int n = static_cast<int>(all.size());
    // For 10 bars, start 2 and count 3 give end 8 and begin 5. Negative arguments count as 0, and
    // too large ones are clipped to the bars there are.
    const int end = std::max(0, n - std::max(0, start));
    const int begin = std::max(0, end - std::max(0, count));
    return std::vector<BARRECORD>(all.begin() + begin, all.begin() + end);
}

}  // namespace quotehost
