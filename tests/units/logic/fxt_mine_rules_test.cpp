// The K-line chart's information-mine titles without a window: the stock an answer names, the lists a
// chart takes, the placing of titles on bars and the shared cache.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "units/kline/logic/fxt_mine_rules.h"

using namespace units;

namespace {

// Checks the rules that bring information titles onto a chart: matching an answer to a stock,
// accepting a list by its kind, placing titles on bars and keeping them per stock in a cache.
// DayBars and Titles make the input from bare dates; bars run oldest first and titles newest
// first, and the placing cases depend on both orders. PlaceMineTitles writes three parallel series
// with one value per bar and returns how many titles found a bar. The cache test is one sequence,
// where later steps build on what earlier ones stored.
std::vector<BARRECORD> DayBars(std::initializer_list<int> dates)
{
    std::vector<BARRECORD> bars;
    for (int d : dates) {
        BARRECORD b = {};
        b.date = d;
        b.open = b.high = b.low = b.close = 10.0f;
        bars.push_back(b);
    }
    return bars;
}

// Titles newest first, of a K-line list.
std::vector<ext_info_title> Titles(std::initializer_list<int> dates, int16_t listKind = kInfoListHistory)
{
    std::vector<ext_info_title> titles;
    for (int d : dates) {
        // Zeroed first, so unused bytes have known values; the cache test compares whole records
        // with memcmp.
        ext_info_title t{};
        t.listKind = listKind;
        t.date = d;
        // The date goes into the text, so titles of different days differ in content as well as in
        // date.
        std::snprintf(t.title, sizeof t.title, "title %d", d);
        titles.push_back(t);
    }
    return titles;
}

TEST(MineTitles, TheNumberAnAnswerNamesItsStockBy)
{
    // The number keeps only the trailing part of the code and is not unique: 000001 and 600001
    // both give 1. Empty, non-numeric and null codes give 0, and so does 600000.
    struct Case {
        const char* code;
        int number;
    } const cases[] = {{"600036", 36}, {"000001", 1}, {"600001", 1}, {"601398", 1398},
                       {"600000", 0},  {"A", 0},      {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(MineStockNumber(c.code), c.number) << c.code;
    EXPECT_EQ(MineStockNumber(nullptr), 0);
    // 0 names any stock; otherwise only the stocks of that number.
    EXPECT_TRUE(MineAnswerNamesStock(0, "600036"));
    EXPECT_TRUE(MineAnswerNamesStock(36, "600036"));
    EXPECT_TRUE(MineAnswerNamesStock(1, "000001"));
    EXPECT_FALSE(MineAnswerNamesStock(37, "600036"));
}

TEST(MineTitles, AChartTakesOnlyAListOfItsKind)
{
    EXPECT_TRUE(MineListTaken(Titles({20240607}).data(), 1));
    // A day list and a list of kind 0 are refused even though they hold a title. A null pointer is
    // refused whatever count comes with it.
    EXPECT_FALSE(MineListTaken(Titles({20240607}, kInfoListDay).data(), 1));
    EXPECT_FALSE(MineListTaken(Titles({20240607}, 0).data(), 1));
    EXPECT_FALSE(MineListTaken(nullptr, 3));
    EXPECT_FALSE(MineListTaken(Titles({20240607}).data(), 0));
}

// Each case: the titles (newest first) and, per bar, the marker flag, the first title's index and the count.
TEST(MineTitles, TitlesLandOnTheLastBarDatedOnOrBeforeThem)
{
    // The missing 20240605 leaves a gap: a title of that day belongs to bar 1 (20240604), the last
    // one not later than it.
    const std::vector<BARRECORD> bars = DayBars({20240603, 20240604, 20240606, 20240607});
    struct Case {
        const char* name;
        std::vector<ext_info_title> titles;
        std::vector<float> flags, first, counts;
        // In the case spread over every bar, 0608 goes to bar 3, 0606 to bar 2, 0605 to bar 1 and
        // 0603 to bar 0, so the indices read 3, 2, 1, 0 from the left. When several titles share a
        // bar, the lowest index, the newest, is kept. An index of 0 also stands on bars without
        // titles, so only the flag or the count tells the two apart.
        int placed;
    } const cases[] = {
        {"two between two bars on the older one",
         Titles({20240605, 20240605}),
         {0, 1, 0, 0},
         {0, 0, 0, 0},
         {0, 2, 0, 0},
         2},
        {"two on different days between bars: the newer one's index",
         Titles({20240605, 20240604}),
         {0, 1, 0, 0},
         {0, 0, 0, 0},
         {0, 2, 0, 0},
         2},
        {"after the newest bar on it", Titles({20240610, 20240607}), {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 2}, 2},
        {"on a bar's own day", Titles({20240606, 20240603}), {1, 0, 1, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}, 2},
        {"older than the oldest bar left out",
         Titles({20240604, 20240601, 20240530}),
         {0, 1, 0, 0},
         {0, 0, 0, 0},
         {0, 1, 0, 0},
         1},
        {"spread over every bar",
         Titles({20240608, 20240606, 20240605, 20240603}),
         {1, 1, 1, 1},
         {3, 2, 1, 0},
         {1, 1, 1, 1},
         4},
        {"none", {}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with 9 so that a bar the function fails to write shows up: bars without titles
        // must be set to 0 too.
        std::vector<float> flags(4, 9.0f), first(4, 9.0f), counts(4, 9.0f);
        EXPECT_EQ(PlaceMineTitles(bars.data(), 4, c.titles.data(), static_cast<int>(c.titles.size()), true,
                                  MineMarkerOutputs{flags.data(), first.data(), counts.data()}),
                  c.placed);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(counts, c.counts);
    }
}

TEST(MineTitles, IntradayBarsGetNoMarkers)
{
    const std::vector<BARRECORD> bars = DayBars({20240606, 20240607});
    const std::vector<ext_info_title> titles = Titles({20240607, 20240606});
    std::vector<float> flags(2, 9.0f), first(2, 9.0f), counts(2, 9.0f);
    // The titles' dates match both bars exactly, so only the false argument keeps them off. The
    // series must still be cleared from 9 to 0.
    EXPECT_EQ(PlaceMineTitles(bars.data(), 2, titles.data(), 2, false,
                              MineMarkerOutputs{flags.data(), first.data(), counts.data()}),
              0);
    EXPECT_EQ(flags, std::vector<float>(2, 0.0f));
    EXPECT_EQ(first, std::vector<float>(2, 0.0f));
    EXPECT_EQ(counts, std::vector<float>(2, 0.0f));
}

TEST(MineTitles, TheCacheKeepsExactlyTheTitlesStored)
{
    MineTitleCache cache;
    EXPECT_EQ(cache.Find(5), nullptr);
    const std::vector<ext_info_title> titles = Titles({20240607, 20240605, 20240601});
    cache.Store(5, 36000, titles.data(), 3);
    cache.Store(7, 36001, nullptr, 0);                         // a stock without titles is remembered as such
    // Slots run from 0 to kSlots - 1, so kSlots is the first index out of range; it and -1 must be
    // dropped without touching another slot.
    cache.Store(MineTitleCache::kSlots, 1, titles.data(), 3);  // no slot: nothing kept
    cache.Store(-1, 1, titles.data(), 3);
    ASSERT_NE(cache.Find(5), nullptr);
    EXPECT_EQ(cache.Find(5)->second, 36000);
    ASSERT_EQ(cache.Find(5)->titles.size(), 3u);
    EXPECT_EQ(std::memcmp(cache.Find(5)->titles.data(), titles.data(), 3 * sizeof(ext_info_title)), 0);
    ASSERT_NE(cache.Find(7), nullptr);
    EXPECT_TRUE(cache.Find(7)->titles.empty());
    EXPECT_EQ(cache.Find(MineTitleCache::kSlots), nullptr);
    // Slots 5 and 7 count. The empty list in 7 is a stored answer, which is how no titles differs
    // from never asked.
    EXPECT_EQ(cache.Filled(), 2);
    // A later answer replaces the copy.
    cache.Store(5, 36100, titles.data(), 1);
    // One title remains of the former three: storing replaces the list and does not add to it.
    EXPECT_EQ(cache.Find(5)->titles.size(), 1u);
    cache.Clear();
    EXPECT_EQ(cache.Find(5), nullptr);
    EXPECT_EQ(cache.Filled(), 0);
}

}  // namespace
