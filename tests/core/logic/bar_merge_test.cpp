// The merge of new bars into a bar file's records, apart from the file.
#include <gtest/gtest.h>

#include <vector>

#include "core/bar_files.h"

namespace {

std::vector<BARRECORD> Bars(std::initializer_list<int> dates)
{
    std::vector<BARRECORD> bars;
    for (int d : dates) {
        BARRECORD b{};
        b.date = d;
        b.close = static_cast<float>(d % 100);
        bars.push_back(b);
    }
    return bars;
}

std::vector<int> Dates(const std::vector<BARRECORD>& bars)
{
    std::vector<int> dates;
    for (const BARRECORD& b : bars) dates.push_back(b.date);
    return dates;
}

}  // namespace

TEST(BarMerge, NewBarsReplaceTheirRange)
{
    struct Case {
        std::vector<BARRECORD> old, fresh;
        std::vector<int> merged;
    } cases[] = {
        {Bars({}), Bars({5, 6}), {5, 6}},
        {Bars({3, 4}), Bars({5, 6}), {3, 4, 5, 6}},
        {Bars({7, 8}), Bars({5, 6}), {5, 6, 7, 8}},
        {Bars({3, 5, 6, 8}), Bars({5, 6, 7}), {3, 5, 6, 7, 8}},
        {Bars({3, 4, 5}), Bars({4}), {3, 4, 5}},
        {Bars({3, 9}), Bars({5, 6}), {3, 5, 6, 9}},
        // Records out of order (a damaged file): the new bars stay whole and together.
        {Bars({9, 2, 7, 1}), Bars({5, 6}), {5, 6, 9, 2, 7, 1}},
    };
    for (const Case& c : cases) {
        std::vector<BARRECORD> merged = MergeBarRecords(c.old, c.fresh.data(), static_cast<int>(c.fresh.size()), false);
        EXPECT_EQ(Dates(merged), c.merged);
    }
    std::vector<BARRECORD> old = Bars({1, 2});
    EXPECT_EQ(Dates(MergeBarRecords(old, nullptr, 3, false)), Dates(old));
}

TEST(BarMerge, FiveMinuteFilesKeyByMonthDay)
{
    auto bar = [](int monthDay, int minute) {
        BARRECORD b{};
        b.time.monthDay = static_cast<int16_t>(monthDay);
        b.time.minute = static_cast<int16_t>(minute);
        return b;
    };
    std::vector<BARRECORD> old = {bar(1230, 575), bar(1231, 575), bar(1231, 580)};
    std::vector<BARRECORD> fresh = {bar(1231, 575), bar(1231, 580), bar(1231, 585)};
    std::vector<BARRECORD> merged = MergeBarRecords(old, fresh.data(), 3, true);
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0].time.monthDay, 1230);
    EXPECT_EQ(merged[3].time.minute, 585);
    // Early January after December goes in front: the file holds the recent weeks of one year.
    std::vector<BARRECORD> january = {bar(102, 575)};
    EXPECT_EQ(MergeBarRecords(old, january.data(), 1, true)[0].time.monthDay, 102);
}
