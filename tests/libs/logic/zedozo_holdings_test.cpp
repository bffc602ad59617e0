// The personal investment records' file, the user's entry and the figures of a holding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/zedozo/logic/holdings.h"

using zedozo::EntryFault;
using zedozo::Holding;

// Takes the holdings logic from text to figures: parsing the records' file and writing it back,
// checking the three typed fields of an entry, merging a purchase into the list, and valuing a
// holding at a price. The tests share no state; each builds its own text, list or holding. The
// size limits are read from the library's constants where a test has to reach them.
TEST(ZedozoHoldings, FileLinesReadBackAsWrittenAndBadLinesArePassedOver)
{
    const std::string text = "1,600000,1000,10.250\r\n"
                             "0, 000001 ,300,8.125\r\n"
                             "\r\n"
                             "1,600000,7,3\r\n"            // the same stock again
                             "2,000002,1,1\r\n"            // no such market
                             "0,00002,1,1\r\n"             // five digits
                             "0,00000A,1,1\r\n"            // not a digit
                             "0,000003,0,1\r\n"            // no shares
                             "0,000004,10000000001,1\r\n"  // more than the limit
                             "0,000005,5,-1\r\n"           // a negative cost
                             "0,000006,5,1e3\r\n"          // not written in digits
                             "0,000007,5,1.2345\r\n"       // four decimals
                             "0,000008,5,1000000\r\n"      // the price limit
                             "0,000009,5,1,more\r\n"       // a field too many
                             "0,000010,5\r\n"              // a field too few
                             "1,600010,2,0.5";             // the last line without its end
    const std::vector<Holding> holdings = zedozo::ParseHoldings(text);
    // The first, second and last lines survive. The repeated 600000 neither replaces nor adds to
    // the first record, whose quantity stays 1000.
    ASSERT_EQ(holdings.size(), 3u);
    EXPECT_EQ(holdings[0].market, 1);
    EXPECT_EQ(holdings[0].code, "600000");
    EXPECT_EQ(holdings[0].quantity, 1000);
    EXPECT_DOUBLE_EQ(holdings[0].cost, 10.25);
    EXPECT_EQ(holdings[1].code, "000001");
    EXPECT_EQ(holdings[1].market, 0);
    EXPECT_EQ(holdings[2].code, "600010");
    // Writing normalises the records: the spaces around 000001 are gone, 0.5 becomes 0.500 and the
    // last record gains its line end.
    EXPECT_EQ(zedozo::FormatHoldings(holdings), "1,600000,1000,10.250\r\n0,000001,300,8.125\r\n1,600010,2,0.500\r\n");

    std::string many;
    // 600 distinct valid codes, 100000 to 100599, are more than the list takes, so the result is
    // cut at kMaxHoldings and the file is not refused.
    for (int i = 0; i < 600; ++i) many += "0," + std::to_string(100000 + i) + ",1,1\n";
    EXPECT_EQ(zedozo::ParseHoldings(many).size(), zedozo::kMaxHoldings);
}

TEST(ZedozoHoldings, AnEntryIsRefusedForEachFieldAlone)
{
    struct Case {
        const char *code, *quantity, *cost;
        EntryFault fault;
    };
    // Each bad row spoils one field and keeps the other two valid, so the fault can be laid to
    // that field. The second row shows that outer spaces are dropped.
    const Case cases[] = {
        {"600000", "100", "10.5", EntryFault::None},     {" 600000 ", " 100 ", " 10.5 ", EntryFault::None},
        {"60000", "100", "10.5", EntryFault::BadCode},   {"6000001", "100", "10.5", EntryFault::BadCode},
        {"", "100", "10.5", EntryFault::BadCode},        {"600000", "0", "10.5", EntryFault::BadQuantity},
        {"600000", "", "10.5", EntryFault::BadQuantity}, {"600000", "1.5", "10.5", EntryFault::BadQuantity},
        {"600000", "100", "0", EntryFault::BadCost},     {"600000", "100", "", EntryFault::BadCost},
        {"600000", "100", "abc", EntryFault::BadCost},   {"600000", "100", "1..5", EntryFault::BadCost},
    };
    for (const Case& c : cases) {
        Holding h;
        EXPECT_EQ(zedozo::CheckEntry(c.code, c.quantity, c.cost, &h), c.fault)
            << c.code << "|" << c.quantity << "|" << c.cost;
        if (c.fault == EntryFault::None) {
            EXPECT_EQ(h.code, "600000");
            EXPECT_EQ(h.quantity, 100);
            EXPECT_DOUBLE_EQ(h.cost, 10.5);
        }
    }
}

TEST(ZedozoHoldings, BuyingMoreOfAStockAveragesItsCost)
{
    std::vector<Holding> holdings;
    ASSERT_TRUE(zedozo::AddHolding(holdings, Holding{1, "600000", 100, 10.0}));
    ASSERT_TRUE(zedozo::AddHolding(holdings, Holding{0, "000001", 200, 5.0}));
    ASSERT_TRUE(zedozo::AddHolding(holdings, Holding{1, "600000", 300, 12.0}));
    ASSERT_EQ(holdings.size(), 2u);
    EXPECT_EQ(holdings[0].quantity, 400);
    // The cost is weighted by shares: (100 * 10 + 300 * 12) / 400 = 11.5, not the mean price of
    // 11.
    EXPECT_DOUBLE_EQ(holdings[0].cost, 11.5);
    // The 200 shares held plus kMaxQuantity would pass the limit, so the purchase is refused and
    // the old quantity stays.
    EXPECT_FALSE(zedozo::AddHolding(holdings, Holding{0, "000001", zedozo::kMaxQuantity, 1.0}));
    EXPECT_EQ(holdings[1].quantity, 200);
    while (holdings.size() < zedozo::kMaxHoldings)
        holdings.push_back(Holding{0, std::to_string(100000 + holdings.size()), 1, 1.0});
    EXPECT_FALSE(zedozo::AddHolding(holdings, Holding{1, "600999", 1, 1.0}));
    // A full list still takes more of a stock it already holds, since that needs no new entry.
    EXPECT_TRUE(zedozo::AddHolding(holdings, Holding{1, "600000", 1, 1.0}));
}

TEST(ZedozoHoldings, FiguresAtAPriceAndWithoutOne)
{
    const Holding h{1, "600000", 1000, 10.0};
    const zedozo::Figures up = zedozo::FiguresAt(h, 12.5);
    // 1000 * 12.5 = 12500 against a cost of 10000 leaves 2500, given as 25 percent and not as
    // 0.25.
    EXPECT_DOUBLE_EQ(up.value, 12500);
    EXPECT_DOUBLE_EQ(up.profit, 2500);
    EXPECT_DOUBLE_EQ(up.percent, 25);
    // A price of 0 means there is none: the value falls back to the cost, with no profit.
    const zedozo::Figures none = zedozo::FiguresAt(h, 0);
    EXPECT_DOUBLE_EQ(none.value, 10000);
    EXPECT_DOUBLE_EQ(none.profit, 0);
}
