// The checks of values from a host answer or a settings file at their edges: volumes at the top of
// their field, bar batches in and out of order (5-minute bars across the year's end), sessions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/logic/host_checks.h"

namespace {

// Sets the four prices to one value, so a case built from it can fail only through what it varies:
// the date, the order or that price. Fields not named here stay zero through the empty braces.
BARRECORD DayBar(int32_t date, float price = 10.0f)
{
    BARRECORD bar = {};
    bar.date = date;
    bar.open = bar.high = bar.low = bar.close = price;
    return bar;
}

// The day is packed as month * 100 + day and the minute counts from midnight, so 1231 with 900 is
// December 31 at 15:00. No year is held, so a step from 1231 to 101 has to pass as the next day of
// trading.
BARRECORD FiveMinuteBar(int monthDay, int minute)
{
    BARRECORD bar = DayBar(0);
    bar.time.monthDay = static_cast<int16_t>(monthDay);
    bar.time.minute = static_cast<int16_t>(minute);
    return bar;
}

TEST(HostChecks, VolumesAreHeldInTheirField)
{
    // Converting a double outside the range of uint32_t is undefined in C++, so such input must be
    // settled before the cast. NaN and negatives become 0, fractions are cut (1234.9 gives 1234),
    // and 4294967295 is the largest value kept as it is.
    const struct {
        double value;
        uint32_t expected;
    } cases[] = {
        {0, 0},
        {-1, 0},
        {std::nan(""), 0},
        {1234.9, 1234},
        {4294967295.0, 0xFFFFFFFFu},
        {5.0e9, 0xFFFFFFFFu},
        {std::numeric_limits<double>::infinity(), 0xFFFFFFFFu},
        {-std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckedVolume(c.value), c.expected) << c.value;
}

TEST(HostChecks, ABarBatchEndsAtItsFirstBarThatCannotBeStored)
{
    const float nan = std::nanf("");
    // The expected number counts bars from the front. With 0603, 0604, 0601 the third bar goes
    // back, so 2 remain; an equal date ends the run too, because dates must strictly rise.
    const struct {
        const char* name;
        std::vector<BARRECORD> bars;
        // The cases pass 4 with bars that carry a full date and 0 with bars that carry month, day
        // and minute.
        int period;
        int expected;
    } cases[] = {
        {"in order", {DayBar(20240603), DayBar(20240604), DayBar(20240607)}, 4, 3},
        {"a date twice", {DayBar(20240603), DayBar(20240603)}, 4, 1},
        {"back in time", {DayBar(20240603), DayBar(20240604), DayBar(20240601)}, 4, 2},
        {"February 30", {DayBar(20240603), DayBar(20240230)}, 4, 1},
        {"before 1990", {DayBar(19891231)}, 4, 0},
        {"a price that is no number", {DayBar(20240603), DayBar(20240604, nan)}, 4, 1},
        {"a negative price", {DayBar(20240603, -1)}, 4, 0},
        {"5-minute bars in order", {FiveMinuteBar(1231, 900), FiveMinuteBar(101, 575)}, 0, 2},
        {"5-minute bars back in the day", {FiveMinuteBar(603, 900), FiveMinuteBar(603, 895)}, 0, 1},
        {"a month of 13", {FiveMinuteBar(603, 900), FiveMinuteBar(1303, 905)}, 0, 1},
        {"a minute past the day", {FiveMinuteBar(603, 1441)}, 0, 0},
        {"no bars", {}, 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StorableBarRun(c.bars.data(), static_cast<int>(c.bars.size()), c.period, false), c.expected)
            << c.name;

    // Integer prices: the close is set and the high is at least the low.
    BARRECORD integer = DayBar(20240603);
    // Copied as raw bits over the float fields, in the order open, high, low, close. The close of
    // 1000 is set, so the high of 990 under the low of 1010 is what refuses the bar.
    const uint32_t prices[4] = {1000, 990, 1010, 1000};  // high below low
    std::memcpy(&integer.open, prices, sizeof prices);
    EXPECT_EQ(StorableBarRun(&integer, 1, 4, true), 0);
}

TEST(HostChecks, SessionsMakeATradingDay)
{
    // Minutes are pairs of start and end: 570-690 and 780-900 are 9:30-11:30 and 13:00-15:00, and
    // unused pairs repeat the last end. The first pair may not be empty (570, 570), a session may
    // not start before the previous one ends (600 after 690), and 1440 is the highest minute.
    const struct {
        SessionTable table;
        bool valid;
    } cases[] = {
        {{{570, 690, 780, 900, 900, 900, 900, 900}}, true},
        {{{0, 1440, 1440, 1440, 1440, 1440, 1440, 1440}}, true},
        {{{1218, 570, 780, 900, 900, 900, 900, 900}}, false},
        {{{570, 690, 780, 65085, 65085, 65085, 65085, 65085}}, false},
        {{{570, 570, 780, 900, 900, 900, 900, 900}}, false},
        {{{570, 690, 600, 900, 900, 900, 900, 900}}, false},
        {{{570, 690, 780, 900, 900, 900, 900, 1441}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidSessionTable(c.table), c.valid) << c.table.minutes[0] << " " << c.table.minutes[3];
    EXPECT_TRUE(ValidDataDate(20240229));
    EXPECT_FALSE(ValidDataDate(20230229));
    EXPECT_FALSE(ValidDataDate(20214751));
    EXPECT_FALSE(ValidDataDate(0));
}

}  // namespace
