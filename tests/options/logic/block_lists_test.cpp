// The windows-free rules of the block windows: name checks, stock-list edits, the range choices and the
// combination of two ranges.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "options/logic/block_lists.h"

TEST(BlockLists, NameInput)
{
    struct Case {
        const char* name;
        const char* shortName;
        BlockNameFault fault;
    } cases[] = {
        {"", "AB", BlockNameFault::EmptyName},
        {"板块", "", BlockNameFault::EmptyShortName},
        {"板块", "ZXG", BlockNameFault::ReservedShortName},
        {"板块", "TJG", BlockNameFault::ReservedShortName},
        {"板块", "zxg", BlockNameFault::None},  // the reserved names are compared exactly
        {"板块", "Zxg", BlockNameFault::None},
        {"板块", "AB", BlockNameFault::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckBlockNameInput(c.name, c.shortName), c.fault) << c.name << "/" << c.shortName;
    EXPECT_EQ(TrimBlockText(" \t板块 \r\n"), "板块");
    const std::vector<std::string> names = {"自选股", "条件股", "我的"};
    EXPECT_TRUE(BlockNameTaken(names, "条件股"));
    EXPECT_FALSE(BlockNameTaken(names, "我的", 2));
    EXPECT_FALSE(BlockNameTaken(names, "别的"));
}

TEST(BlockLists, StockEdits)
{
    std::vector<int> stocks = {5, 7, 9};
    EXPECT_FALSE(AppendNewStock(stocks, 7));
    EXPECT_TRUE(AppendNewStock(stocks, 11));
    EXPECT_FALSE(AppendNewStock(stocks, 12, 4));  // the list is full: the stock is dropped silently
    EXPECT_EQ(stocks, (std::vector<int>{5, 7, 9, 11}));

    EXPECT_FALSE(MoveStockEntry(stocks, 0, true));
    EXPECT_FALSE(MoveStockEntry(stocks, 3, false));
    EXPECT_FALSE(MoveStockEntry(stocks, 7, true));
    EXPECT_EQ(stocks, (std::vector<int>{5, 7, 9, 11}));
    EXPECT_TRUE(MoveStockEntry(stocks, 2, true));
    EXPECT_EQ(stocks, (std::vector<int>{5, 9, 7, 11}));
    EXPECT_TRUE(MoveStockEntry(stocks, 0, false));
    EXPECT_EQ(stocks, (std::vector<int>{9, 5, 7, 11}));

    EXPECT_EQ(RemoveFlaggedStocks(stocks, {true, false, true}), 2u);
    EXPECT_EQ(stocks, (std::vector<int>{5, 11}));
}

TEST(BlockLists, RangeChoicesInListOrder)
{
    const std::vector<std::string> regions = {"北京", "上海"}, industries = {"金融"}, system = {"ST板块"}, extra = {},
                                   user = {"我的板块", "观察板块"};
    const std::vector<RangeEntry> choices = BuildRangeChoices(regions, industries, system, extra, user);
    ASSERT_EQ(choices.size(), 17u + 2 + 1 + 1 + 2);
    EXPECT_EQ(choices[0].kind, 0);
    EXPECT_STREQ(choices[14].name, "自选股");
    EXPECT_EQ(choices[14].number, 14);
    EXPECT_EQ(choices[18].kind, 1);
    EXPECT_EQ(choices[18].number, 1);
    EXPECT_STREQ(choices[18].name, "上海");
    EXPECT_EQ(choices[19].kind, 2);
    EXPECT_EQ(choices[20].kind, 3);
    EXPECT_EQ(choices[22].kind, 5);
    EXPECT_EQ(choices[22].number, 1);
    // The first four bytes are the type word the category lists take: kind low, number high.
    uint32_t word;
    std::memcpy(&word, &choices[22], sizeof word);
    EXPECT_EQ(word, 5u | (1u << 16));

    // Long names are cut to nine bytes without splitting a character (GBK bytes of 一二三四五六, written
    // out so that the native build, which keeps its texts in UTF-8, sees the same).
    const char* const kSix = "\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9";
    RangeEntry entry;
    SetRangeName(entry, kSix);
    EXPECT_EQ(std::string(entry.name), std::string(kSix, 8));
    SetRangeName(entry, std::string("A") + kSix);
    EXPECT_EQ(std::string(entry.name), "A" + std::string(kSix, 8));

    // More than 320 positions are not kept.
    const std::vector<std::string> many(400, "X");
    EXPECT_EQ(BuildRangeChoices(regions, industries, many, extra, user).size(), kMaxRangeChoices);
}

TEST(BlockLists, Combinations)
{
    const std::vector<int16_t> a = {1, 2, 3}, b = {4, 3, 2};
    const std::vector<int16_t> merged = {1, 2, 3, 4};
    EXPECT_EQ(CombineRanges(kCalcUnion, merged, a, b), merged);
    // A minus B: the stocks of group one that group two does not hold, in group one's order, each once
    // (not the stocks in exactly one of the two).
    EXPECT_EQ(CombineRanges(kCalcDifference, merged, a, b), (std::vector<int16_t>{1}));
    EXPECT_EQ(CombineRanges(kCalcDifference, {5, 1, 2, 6}, {5, 1, 5, 6, 2}, {2}), (std::vector<int16_t>{5, 1, 6}));
    EXPECT_EQ(CombineRanges(kCalcDifference, {1, 2}, {1, 2}, {1, 2}), std::vector<int16_t>{});
    // The common stocks in the order of group two.
    EXPECT_EQ(CombineRanges(kCalcIntersection, merged, a, b), (std::vector<int16_t>{3, 2}));
    EXPECT_TRUE(CombineRanges(kCalcIntersection, {1, 2}, {1}, {2}).empty());
}
