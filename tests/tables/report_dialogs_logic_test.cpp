// The sort indicator that the indicator-sort dialog's OK writes, and the engine's day-bar values.
#include <cstring>

#include <gtest/gtest.h>

#include "libs/ZCalc/calc_records.h"
#include "tables/sort_indicators.h"

namespace {

TEST(SortIndicators, TheChoiceOfTheDialog)
{
    tag_INDEXINFO record;
    std::memset(&record, 0, sizeof record);
    record.paramCount = 2;
    record.params[2].value[4] = 77;
    SortIndicatorSet set;
    const int values[6] = {12, 26, 9, 1, 1, 1};
    ASSERT_TRUE(ApplySortIndicatorChoice(set, 2, 7, 5, &record, values, 6));
    EXPECT_EQ(set.slots[2].index, 7);
    EXPECT_EQ(set.slots[2].period, 4);  // position 5 is 日线
    EXPECT_EQ(set.slots[2].params[0], 12);
    EXPECT_EQ(set.slots[2].params[1], 26);
    EXPECT_EQ(set.slots[2].params[2], 0);  // beyond the formula's parameters
    // Packed fields are copied out before they are compared (no reference to a misaligned float).
    const float day[3] = {record.params[0].value[4], record.params[1].value[4], record.params[2].value[4]};
    EXPECT_EQ(day[0], 12.0f);
    EXPECT_EQ(day[1], 26.0f);
    EXPECT_EQ(day[2], 77.0f);
    EXPECT_EQ(set.slots[0].index, 0);  // other slots untouched
    ASSERT_TRUE(ApplySortIndicatorChoice(set, 0, 3, 0, &record, values, 6));
    EXPECT_EQ(set.slots[0].period, 7);  // position 0 is 1分钟
    EXPECT_FALSE(ApplySortIndicatorChoice(set, 4, 3, 5, &record, values, 6));
    EXPECT_FALSE(ApplySortIndicatorChoice(set, 1, 3, 5, nullptr, values, 6));
    EXPECT_EQ(set.slots[1].index, 0);
}

TEST(SortIndicators, TheSlotOfEachCommand)
{
    SortIndicatorSet set;
    const struct {
        int count;
        bool append;
        int slot;
    } cases[] = {{1, false, 0}, {1, true, 1}, {3, false, 2}, {3, true, 3}, {4, false, 3}, {4, true, -1}, {0, false, 0}};
    for (const auto& c : cases) {
        set.count = c.count;
        EXPECT_EQ(SortIndicatorSlot(set, c.append), c.slot) << c.count << " " << c.append;
    }
}

}  // namespace
