// The fixed-date adjustment's dates: the stored yyyymmdd as local midnight and back, the default for a
// stored value that is no day, the range a start is taken in and the picker's reach.
#include <gtest/gtest.h>

#include <ctime>

#include "units/logic/fixed_tq_rules.h"

using namespace units;

namespace {

std::tm LocalOf(std::time_t t)
{
    std::tm tm = *std::localtime(&t);
    return tm;
}

}  // namespace

TEST(FixedTqRules, StoredDatesOpenAtLocalMidnightAndComeBackAsTheSameDate)
{
    for (int date : {20060101, 19900101, 20001231, 20040229, 20150630, 20251231}) {
        SCOPED_TRACE(date);
        const std::time_t t = FixedTqStartTime(date);
        const std::tm tm = LocalOf(t);
        EXPECT_EQ(tm.tm_year + 1900, date / 10000);
        EXPECT_EQ(tm.tm_mon + 1, date / 100 % 100);
        EXPECT_EQ(tm.tm_mday, date % 100);
        EXPECT_EQ(tm.tm_hour, 0);
        EXPECT_EQ(tm.tm_min, 0);
        EXPECT_EQ(tm.tm_sec, 0);
        EXPECT_EQ(FixedTqDateOf(t), date);
        // The time of day is dropped: the last second of the day is still that day.
        EXPECT_EQ(FixedTqDateOf(t + 12 * 3600), date);
        EXPECT_EQ(FixedTqDateOf(FixedTqStartTime(date) + 23 * 3600 + 59 * 60 + 59), date);
    }
}

TEST(FixedTqRules, AStoredValueThatIsNoDayOpensOnTheDefaultStart)
{
    const std::time_t fallback = FixedTqStartTime(kDefaultFixedTqStart);
    EXPECT_EQ(FixedTqDateOf(fallback), 20060101);
    for (int stored : {0, -1, 20060230, 20061301, 20060100, 19000101, 123}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(FixedTqStartTime(stored), fallback);
    }
}

TEST(FixedTqRules, AStartIsTakenFrom1990UpToNowAndThePickerReaches720DaysAhead)
{
    const std::time_t earliest = FixedTqEarliestStart();
    const std::tm tm = LocalOf(earliest);
    EXPECT_EQ(tm.tm_year + 1900, 1990);
    EXPECT_EQ(tm.tm_mon, 0);
    EXPECT_EQ(tm.tm_mday, 1);
    EXPECT_EQ(tm.tm_hour, 0);
    EXPECT_EQ(FixedTqDateOf(earliest), 19900101);

    // Today at noon: today's midnight is taken, tomorrow's is not.
    const std::time_t now = FixedTqStartTime(20261213) + 12 * 3600;
    struct Row {
        std::time_t chosen;
        bool taken;
    };
    const Row rows[] = {
        {earliest, true},
        {earliest - 1, false},
        {FixedTqStartTime(19891231), false},
        {FixedTqStartTime(20060101), true},
        {FixedTqStartTime(20261213), true},
        {now, true},
        {now + 1, false},
        {FixedTqStartTime(20261214), false},
        {FixedTqPickerLatest(now), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(FixedTqDateOf(row.chosen));
        EXPECT_EQ(FixedTqStartAllowed(row.chosen, now), row.taken);
    }
    EXPECT_EQ(FixedTqPickerLatest(now) - now, static_cast<std::time_t>(720LL * 24 * 3600));
}
