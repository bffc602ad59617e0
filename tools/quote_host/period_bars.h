// The stand-in hosts' bars of every period: minute periods cut from seeded trading days, the longer
// periods grouped from day bars; and the slice a bar request asks for (start bars skipped from the
// newest, then count bars, oldest first).
#pragma once

#include <functional>
#include <vector>

#include "core/records.h"

namespace quotehost {

// Period codes of the bar requests: 0 5, 1 15, 2 30, 3 60 minutes, 4 day, 5 week, 6 month, 7 1 minute,
// 8 N minutes, 9 N days, 10 quarter, 11 year.
bool IsMinutePeriod(int period);
// Minutes a bar of a minute period covers (n for the N-minute period, at least 1).
int BarMinutes(int period, int n);

// Day bars grouped into bars of a day-type period: each bar takes its group's last date, first open, last
// close, highest high, lowest low and the added volumes and amounts. Weeks run Monday to Friday; N-day
// groups count from the oldest day. Day bars (period 4) come back as they are.
std::vector<BARRECORD> GroupDayBars(const std::vector<BARRECORD>& days, int period, int n);

// One trading day of minutes as the host knows it: the price (its close), volume (shares) and amount of
// each minute, `minutes` of them from the open, and each minute's first, highest and lowest trade (left
// empty, every trade of a minute is at its price).
struct MinuteDay {
    int date = 0;  // yyyymmdd
    std::vector<double> price;
    std::vector<double> volume;
    std::vector<double> amount;
    std::vector<double> open, high, low;
};

// The day's minutes grouped into bars of `width` minutes, stamped with month-day and the clock minute of
// the bar's end (a last bar that the day has not finished ends at the minute reached).
std::vector<BARRECORD> MinuteBarsOfDay(const MinuteDay& day, int width);

// Minute bars of the newest days until `needed` bars are there: days are asked from the newest back
// (dayAt(0) the newest; false when there is no such day).
std::vector<BARRECORD> NewestMinuteBars(int width, int needed, const std::function<bool(int back, MinuteDay*)>& dayAt);

// The bars of a request: `start` newest bars skipped, then at most `count`, oldest first.
std::vector<BARRECORD> RequestSlice(const std::vector<BARRECORD>& all, int start, int count);

}  // namespace quotehost
