// Day bars for the figure tests: one bar on each weekday of the real calendar from a Monday on, the price
// wandering by a seeded step of at most 0.20 a day (never below 1), volume and amount to match.
#pragma once

#include <algorithm>
#include <vector>

#include "core/records.h"

namespace report_test {

inline std::vector<BARRECORD> WeekdayBars(int count, unsigned seed, int year, int month, int mondayDay)
{
    auto daysIn = [](int y, int m) {
        static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        return m == 2 && leap ? 29 : days[m - 1];
    };
    std::vector<BARRECORD> bars;
    int y = year, m = month, d = mondayDay, weekday = 1;
    float price = 10;
    while (static_cast<int>(bars.size()) < count) {
        if (weekday <= 5) {
            seed = seed * 1103515245u + 12345u;
            BARRECORD b = BARRECORD();
            b.date = y * 10000 + m * 100 + d;
            b.open = price;
            price = std::max(1.0f, price + (static_cast<int>(seed >> 16) % 41 - 20) * 0.01f);
            b.close = price;
            b.high = std::max(b.open, b.close) + 0.05f;
            b.low = std::min(b.open, b.close) - 0.05f;
            b.volume = 1000u + (seed >> 20) % 5000u;
            b.amount = static_cast<float>(b.volume) * b.close * 100;
            bars.push_back(b);
        }
        weekday = weekday % 7 + 1;
        if (++d > daysIn(y, m)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    return bars;
}

}  // namespace report_test
