// The clipboard's stock recogniser: codes and names found in copied text, once each, never past the
// end of the text, never an index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/stock_class.h"
#include "core/stock_index.h"
#include "market_test_util.h"

namespace {

STOCKRECORD Record(int market, const char* code, const char* name)
{
    STOCKRECORD s{};
    s.market = static_cast<uint8_t>(market);
    snprintf(s.code, sizeof s.code, "%s", code);
    snprintf(s.name, sizeof s.name, "%s", name);
    return s;
}

struct IndexWorld {
    CStockIndex index;
    IndexWorld()
    {
        EXPECT_EQ(index.AddStock(Record(1, "600600", "甲木股份"), 100, true), 0);
        EXPECT_EQ(index.AddStock(Record(0, "000002", "乙 光 业"), 2, true), 0);  // blanks in the name
        EXPECT_EQ(index.AddStock(Record(0, "300010", "丙品科技集团"), 50, true), 0);
        EXPECT_EQ(index.AddStock(Record(0, "000777", "丁铺"), 7, false), 0);       // code only
        EXPECT_NE(index.AddStock(Record(1, "000001", "沪市指数"), 200, true), 0);  // an index: left out
        EXPECT_NE(index.AddStock(Record(0, "399001", "深市成份"), 201, true), 0);
    }
    std::vector<int> Scan(const std::string& text)
    {
        std::vector<int> found;
        for (const CStockIndex::Value& v : index.ScanText(text.data(), text.size()))
            found.push_back(int{v.stockIndex});  // the packed field is copied, not bound
        return found;
    }
};

TEST(StockIndex, ScanOfCopiedText)
{
    IndexWorld w;
    // Name lengths in the order first met: 8 (甲木股份), 6 (乙光业), 12 (丙品科技集团).
    EXPECT_EQ(w.index.NameLengths(), (std::vector<uint16_t>{8, 6, 12}));
    struct Case {
        std::string text;
        std::vector<int> found;
    } cases[] = {
        {"600600甲木股份", {100}},  // code then its name: once
        {"看好甲木股份和600600", {100}},
        {"乙光业 与 丙品科技集团, 000002", {2, 50}},
        {"乙 光业涨了", {2}},                     // a blank inside the name still matches
        {"丁铺 000777", {7}},                     // entered without its name
        {"0000000000000000600600", {}},           // a 22-digit run is no code
        {"600600000000000000000", {}},            // 21 digits: looked up, not a code
        {"000001 沪市指数 399001 深市成份", {}},  // indices are never recognised
        {"a600600b", {100}},
        {"60060", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.Scan(c.text), c.found) << c.text;
    }
}

TEST(StockIndex, NeverReadsPastTheEnd)
{
    IndexWorld w;
    // The name lies in a buffer that ends right after it: the scan takes the 2L bytes only where they
    // are there. Every cut of the text is scanned from a copy of exactly that size.
    const std::string text = "XX甲木股份";
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        std::vector<char> exact(text.begin(), text.begin() + static_cast<long>(cut));
        std::vector<int> found;
        for (const CStockIndex::Value& v : w.index.ScanText(exact.data(), exact.size()))
            found.push_back(int{v.stockIndex});  // the packed field is copied, not bound
        EXPECT_EQ(found, cut == text.size() ? std::vector<int>{100} : std::vector<int>{}) << cut;
    }
    EXPECT_EQ(w.index.Search(3, nullptr, nullptr), nullptr);
}

TEST(StockIndex, BlanksAndOverwrites)
{
    char text[] = " a b  c ";
    RemoveBlanks(text);
    EXPECT_STREQ(text, "abc");
    CStockIndex index;
    index.AddStock(Record(0, "000002", "甲乙"), 2, true);
    index.AddStock(Record(0, "000002", "甲乙"), 9, true);  // the newer stock wins
    EXPECT_EQ(index.KeyCount(), 2u);
    EXPECT_EQ(index.NameLengths().size(), 1u);
    const std::string copied = "甲乙";
    ASSERT_EQ(index.ScanText(copied.data(), copied.size()).size(), 1u);
    const int first = index.Results()[0].stockIndex;
    EXPECT_EQ(first, 9);
}

// Every stock of the fixture market can be found by its code and its name; the indexes are left out.
TEST(StockIndex, FixtureMarket)
{
    MarketFolder market;
    CStockDataMgr table;
    ASSERT_EQ(table.LoadStockTables(false), 1);
    CStockIndex index;
    const int total = table.GetStockCount(10);
    int entered = 0, indexes = 0;
    for (int i = 0; i < total; ++i) {
        entered += index.AddStock(table, i, true) == 0;
        indexes += IsIndexStock(table.GetStockByIndex(i)) != 0;
    }
    EXPECT_GT(indexes, 0);
    EXPECT_EQ(entered, total - indexes);
    const STOCKRECORD* s = table.GetStockByIndex(40);
    ASSERT_NE(s, nullptr);
    const std::string text = std::string("代码") + s->code + "。";
    const std::vector<CStockIndex::Value>& found = index.ScanText(text.data(), text.size());
    ASSERT_FALSE(found.empty());
    EXPECT_STREQ(table.GetStockByIndex(found[0].stockIndex)->code, s->code);
}

}  // namespace
