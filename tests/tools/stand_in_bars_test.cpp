// The stand-in hosts' bars of every period: day bars grouped into weeks, months, quarters, years and N
// days; seeded minutes cut into bars of 1-60 minutes; and the slice a request's start and count ask for.
#include <gtest/gtest.h>

#include <vector>

#include "tools/quote_host/period_bars.h"

using namespace quotehost;

namespace {

BARRECORD Day(int date, float open, float close, float high, float low)
{
    BARRECORD b = {};
    b.date = date;
    b.open = open;
    b.close = close;
    b.high = high;
    b.low = low;
    b.volume = 100;
    b.amount = 1000;
    return b;
}

// Mon 2024-01-29 .. Fri 2024-02-09, and Mon 2024-04-01.
std::vector<BARRECORD> Days()
{
    std::vector<BARRECORD> days;
    const int dates[] = {20240129, 20240130, 20240131, 20240201, 20240202, 20240205,
                         20240206, 20240207, 20240208, 20240209, 20240401};
    float p = 10;
    for (int d : dates) {
        days.push_back(Day(d, p, p + 0.5f, p + 1, p - 1));
        p += 1;
    }
    return days;
}

}  // namespace

TEST(StandInBars, DayBarsGroupIntoTheLongerPeriods)
{
    const std::vector<BARRECORD> days = Days();
    const struct {
        int period, n;
        std::vector<int> dates;
    } cases[] = {
        {4,
         1,
         {20240129, 20240130, 20240131, 20240201, 20240202, 20240205, 20240206, 20240207, 20240208, 20240209,
          20240401}},
        {5, 1, {20240202, 20240209, 20240401}},
        {6, 1, {20240131, 20240209, 20240401}},
        {10, 1, {20240209, 20240401}},
        {11, 1, {20240401}},
        {9, 4, {20240201, 20240207, 20240401}},
    };
    for (const auto& c : cases) {
        const std::vector<BARRECORD> bars = GroupDayBars(days, c.period, c.n);
        std::vector<int> dates;
        for (const BARRECORD& b : bars) dates.push_back(b.date);
        EXPECT_EQ(dates, c.dates) << c.period;
    }
    // The first week: open of Monday, close of Friday, the extremes and the sums of the five days.
    const BARRECORD week = GroupDayBars(days, 5, 1)[0];
    EXPECT_FLOAT_EQ(week.open, 10.0f);
    EXPECT_FLOAT_EQ(week.close, 14.5f);
    EXPECT_FLOAT_EQ(week.high, 15.0f);
    EXPECT_FLOAT_EQ(week.low, 9.0f);
    EXPECT_EQ(week.volume, 500u);
    EXPECT_FLOAT_EQ(week.amount, 5000.0f);
}

TEST(StandInBars, MinutesBecomeBarsStampedWithMonthDayAndTheirLastMinute)
{
    MinuteDay day;
    day.date = 20240607;
    for (int i = 0; i < 240; ++i) {
        day.price.push_back(10 + i * 0.01);
        day.volume.push_back(100);
        day.amount.push_back(1000);
    }
    const struct {
        int width, count, firstMinute, lastMinute;
    } cases[] = {
        {1, 240, 571, 900}, {5, 48, 575, 900}, {15, 16, 585, 900}, {30, 8, 600, 900}, {60, 4, 630, 900},
    };
    for (const auto& c : cases) {
        const std::vector<BARRECORD> bars = MinuteBarsOfDay(day, c.width);
        ASSERT_EQ(static_cast<int>(bars.size()), c.count) << c.width;
        EXPECT_EQ(bars.front().time.monthDay, 607);
        EXPECT_EQ(bars.front().time.minute, c.firstMinute) << c.width;
        EXPECT_EQ(bars.back().time.minute, c.lastMinute) << c.width;
        EXPECT_EQ(bars.front().volume, static_cast<uint32_t>(100 * c.width));
    }
    // The morning ends at 11:30, the afternoon starts after 13:00.
    EXPECT_EQ(MinuteBarsOfDay(day, 60)[1].time.minute, 690);
    EXPECT_EQ(MinuteBarsOfDay(day, 60)[2].time.minute, 840);
    // A day the clock has not finished ends at the minute reached.
    day.price.resize(7);
    EXPECT_EQ(MinuteBarsOfDay(day, 5).back().time.minute, 577);
}

TEST(StandInBars, ARequestTakesCountBarsAfterSkippingStartNewest)
{
    std::vector<BARRECORD> all;
    for (int i = 0; i < 10; ++i) all.push_back(Day(i, 1, 1, 1, 1));
    auto dates = [](const std::vector<BARRECORD>& bars) {
        std::vector<int> d;
        for (const BARRECORD& b : bars) d.push_back(b.date);
        return d;
    };
    EXPECT_EQ(dates(RequestSlice(all, 0, 3)), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(dates(RequestSlice(all, 3, 3)), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(dates(RequestSlice(all, 8, 5)), (std::vector<int>{0, 1}));
    EXPECT_TRUE(RequestSlice(all, 10, 5).empty());
    // Minute bars of the newest days until enough are there, oldest day first.
    int asked = 0;
    const std::vector<BARRECORD> minutes = NewestMinuteBars(60, 6, [&](int back, MinuteDay* out) {
        ++asked;
        if (back > 5) return false;
        out->date = 20240607 - back;
        out->price.assign(240, 10);
        out->volume.assign(240, 1);
        out->amount.assign(240, 1);
        return true;
    });
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(minutes.size(), 8u);
    EXPECT_EQ(minutes.front().time.monthDay, 606);
    EXPECT_EQ(minutes.back().time.monthDay, 607);
}
