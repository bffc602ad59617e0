// Clock differences from times of day alone, at midnight and at the half day where the shorter way round the
// clock changes direction.
#include <gtest/gtest.h>

#include "core/logic/time_of_day.h"

namespace {

TEST(TimeOfDay, OffsetIsTheShorterWayRoundTheClock)
{
    constexpr int kDay = 86400;
    const struct {
        int clock, reference, offset;
    } cases[] = {
        {36000 + 120, 36000, 120},
        {36000, 36000 + 3600, -3600},
        {0, 0, 0},
        // Across midnight, both ways.
        {180, kDay - 420, 600},
        {kDay - 300, 300, -600},
        {0, kDay - 1, 1},
        {kDay - 1, 0, -1},
        // Half a day apart is counted behind; a second less is ahead.
        {kDay / 2, 0, -kDay / 2},
        {0, kDay / 2, -kDay / 2},
        {kDay / 2 - 1, 0, kDay / 2 - 1},
        {0, kDay / 2 + 1, kDay / 2 - 1},
        {kDay / 2 + 1, 0, -kDay / 2 + 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeOfDayOffset(c.clock, c.reference), c.offset) << c.clock << " against " << c.reference;
}

}  // namespace
