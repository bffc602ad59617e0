// Field offsets of the shared records, as the stock, quote and bar files lay them out.
#include <cstddef>

#include <gtest/gtest.h>

#include "core/records.h"

// Pins byte positions in the stock record, so a change in the order, type or packing of its fields
// fails here instead of shifting what is read from the files.
TEST(Records, StockRecordOffsets)
{
    EXPECT_EQ(offsetof(STOCKRECORD, index), 10u);
    EXPECT_EQ(offsetof(STOCKRECORD, name), 24u);
    EXPECT_EQ(offsetof(STOCKRECORD, hostValue), 42u);
    EXPECT_EQ(offsetof(STOCKRECORD, reportFields), 68u);
    EXPECT_EQ(offsetof(STOCKRECORD, base), 92u);
    // The entries of base are four bytes wide: 92 + 4 * 28 = 204, so this one ends exactly where
    // ZBNB begins at 208.
    EXPECT_EQ(offsetof(STOCKRECORD, base) + 4 * BF_TZMGJZ, 204u);
    EXPECT_EQ(offsetof(STOCKRECORD, ZBNB), 208u);
    EXPECT_EQ(offsetof(STOCKRECORD, prevClose), 232u);
    EXPECT_EQ(offsetof(STOCKRECORD, market), 236u);
    EXPECT_EQ(offsetof(STOCKRECORD, session), 239u);
    EXPECT_EQ(offsetof(STOCKRECORD, initials), 241u);
}

// The names value56 and raw146 carry their own offsets, so moving either field also makes its name
// wrong.
TEST(Records, QuoteAndBarOffsets)
{
    EXPECT_EQ(offsetof(QUOTERECORD, last), 20u);
    EXPECT_EQ(offsetof(QUOTERECORD, value56), 56u);
    EXPECT_EQ(offsetof(QUOTERECORD, bidPrice), 60u);
    EXPECT_EQ(offsetof(QUOTERECORD, askVolume), 120u);
    EXPECT_EQ(offsetof(QUOTERECORD, raw146), 146u);
    EXPECT_EQ(offsetof(QUOTEEXT, bidQueueLength), 96u);
    EXPECT_EQ(offsetof(QUOTEEXT, askQueue), 200u);
    EXPECT_EQ(offsetof(BARRECORD, volume), 24u);
    EXPECT_EQ(offsetof(MinutePoint, cumulative), 22u);
}
