// The class lists of the category codes by market and code, with and without the host's capability bits: the
// funds and the warrants have lists of their own, and only a host with its fund lists (0x4) keeps the funds
// apart from the A shares.
#include <gtest/gtest.h>

#include "core/logic/app_state.h"
#include "core/logic/stock_kinds.h"

namespace {

constexpr int kShanghaiA = 0, kBothA = 6, kFunds = 9, kAllIndices = 11, kSmallAndMedium = 12, kWarrants = 13;

struct Case {
    int list;
    int market;
    const char* code;
    unsigned capabilities;
    bool holds;
};

}  // namespace

TEST(StockKinds, ClassListsHoldTheKindTheyName)
{
    const unsigned today = HOSTCAP_SME_BOARD | HOSTCAP_FUND_LISTS;
    const Case cases[] = {
        // 深沪基金: the Shenzhen funds and ETFs, the Shanghai funds; no index, share or warrant.
        {kFunds, 0, "159901", today, true},
        {kFunds, 0, "160105", today, true},
        {kFunds, 0, "184688", today, true},
        {kFunds, 1, "510050", today, true},
        {kFunds, 1, "500521", today, true},
        {kFunds, 0, "399001", today, false},
        {kFunds, 1, "000016", today, false},
        {kFunds, 0, "000001", today, false},
        {kFunds, 1, "600000", today, false},
        {kFunds, 1, "580012", today, false},
        // A Shenzhen ETF counts as "other" on a host without the fund lists.
        {kFunds, 0, "159901", 0, false},
        {kFunds, 0, "184688", 0, true},
        // 深沪权证: the Shenzhen 03 and 08 codes and the Shanghai 58 codes.
        {kWarrants, 0, "031005", today, true},
        {kWarrants, 0, "082001", today, true},
        {kWarrants, 1, "580012", today, true},
        {kWarrants, 0, "399001", today, false},
        {kWarrants, 1, "500521", today, false},
        {kWarrants, 0, "000001", today, false},
        // The A shares take the funds along only without the host's fund lists.
        {kShanghaiA, 1, "500521", 0, true},
        {kShanghaiA, 1, "500521", today, false},
        {kShanghaiA, 1, "600000", today, true},
        {kShanghaiA, 0, "000001", today, false},
        {kBothA, 0, "000001", today, true},
        {kBothA, 0, "002001", today, true},
        {kBothA, 0, "399001", today, false},
        // 中小企业: the 002 codes once the host makes them a type of their own.
        {kSmallAndMedium, 0, "002001", today, true},
        {kSmallAndMedium, 0, "002001", 0, false},
        {kSmallAndMedium, 0, "000001", today, false},
        {kAllIndices, 0, "399001", today, true},
        {kAllIndices, 1, "000300", today, true},
        {kAllIndices, 1, "600000", today, false},
        // No list outside 0-13, no exchange outside 0 and 1.
        {14, 0, "000001", today, false},
        {-1, 0, "000001", today, false},
        {kFunds, 2, "159901", today, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassListHolds(c.list, c.market, c.code, c.capabilities), c.holds)
            << "list " << c.list << ", market " << c.market << ", code " << c.code << ", capabilities "
            << c.capabilities;
}

TEST(StockKinds, TheSmallAndMediumBoardIsAHostsType)
{
    EXPECT_EQ(StockTypeWith(0, "002001", HOSTCAP_SME_BOARD), ST_SZ_SME);
    EXPECT_EQ(StockTypeWith(0, "002001", 0), ST_SZ_A);
    EXPECT_EQ(StockTypeWith(28, "ABC", 0), 28);
}
