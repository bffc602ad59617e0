// Category codes over the fixture market: class lists, user blocks, regions and industries, the
// system blocks of block.dat (with the named special blocks), the extended-market lists, type words,
// merged lists and the stock marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/categories.h"
#include "core/ext_market.h"
#include "core/stock_class.h"
#include "market_test_util.h"
#include "tools/fixture/blocks_fixture.h"
#include "tests/harness/scoped_value.h"

namespace {

// Checks which stock indices each category code selects, comparing lists from the category
// functions with ones filtered directly from the fixture records. Each test builds a
// CategoryWorld, which writes an optional block.dat first, then publishes its table through
// g_StockData, then loads stocks, blocks and the user block configuration, since each step feeds
// on the one before. Category runs a query by code and list, and Expected scans the same table
// through the global pointer. Tests edit records in place, so edits last only as long as the
// world. Its destructor clears the shared pointer and two live settings; other live values a test
// changes are kept separately.
struct CategoryWorld {
    MarketFolder market;
    std::unique_ptr<CStockDataMgr> table;
    explicit CategoryWorld(const std::vector<fixture::SystemBlockSpec>* blocks = nullptr)
    {
        if (blocks) fixture::WriteBytes(market.Path("block.dat"), fixture::BuildBlockDat(*blocks));
        table = std::make_unique<CStockDataMgr>();
        g_StockData = table.get();
        EXPECT_EQ(table->LoadStockTables(false), 1);
        LoadBlockTables(*table);
        LiveState().blockCfg = fixture::FixtureBlockCfg();
    }
    ~CategoryWorld()
    {
        g_StockData = nullptr;
        LiveState().blockCfg.clear();
        LiveState().extMarketSwitch = false;
    }
    int Total() const { return market.Count(0) + market.Count(1); }
};

std::vector<int16_t> Category(int code, int list)
{
    // The buffer starts at full block capacity because the callee writes through a bare pointer,
    // then shrinks to the returned count. A negative count would turn into a huge size here.
    std::vector<int16_t> out(kMaxBlockStocks);
    out.resize(static_cast<size_t>(GetCategoryStocks(code, list, out.data())));
    return out;
}

// Indices of both exchange markets whose record passes the test.
template <typename Test>
std::vector<int16_t> Expected(const CategoryWorld& w, Test test)
{
    // Indices come out in ascending order, market 0 first, so comparing with this list checks the
    // order of a category as well as its members.
    std::vector<int16_t> out;
    for (int i = 0; i < w.Total(); ++i) {
        if (test(*g_StockData->GetStockByIndex(i))) out.push_back(static_cast<int16_t>(i));
    }
    return out;
}

TEST(Categories, SystemBlocksFromBlockDat)
{
    CategoryWorld w;
    ASSERT_EQ(SystemBlockCount, 4);
    EXPECT_STREQ(SystemBlocks[0].name, "甲乙概念");
    // Ten Shenzhen and five Shanghai codes; the unknown code is skipped.
    std::vector<int16_t> concept = Category(300, -1);
    // Codes from 300 up select system blocks by position, so 300 is block 0 and 302 is block 2.
    // Shanghai indices follow all the Shenzhen ones, which is why the eleventh entry is Count(0) +
    // 10.
    ASSERT_EQ(concept.size(), 15u);
    EXPECT_EQ(concept[0], 10);
    EXPECT_EQ(concept[10], w.market.Count(0) + 10);
    EXPECT_EQ(Category(302, -1), (std::vector<int16_t>{30, static_cast<int16_t>(w.market.Count(0) + 30)}));
    EXPECT_TRUE(Category(304, -1).empty()) << "beyond the count";
    EXPECT_TRUE(Category(450, -1).empty()) << "the second block table is empty";
    EXPECT_TRUE(Category(400, 3).empty());
}

TEST(Categories, NamedSystemBlocksSelectByRule)
{
    const auto keepDataDate = KeepValue(LiveState().dataDate);
    CategoryWorld w;
    // "ST板块": every name holding "ST", "*ST" ones included; "退市警示" only "*ST".
    std::vector<int16_t> st = Category(301, -1);
    auto hasSt = [](const STOCKRECORD& s) { return strstr(s.name, "ST") != nullptr; };
    EXPECT_EQ(st, Expected(w, hasSt));
    auto starSt = Expected(w, [](const STOCKRECORD& s) { return strstr(s.name, "*ST") != nullptr; });
    // With no "*ST" names in the fixture the loop below would pass without checking anything.
    ASSERT_FALSE(starSt.empty());
    for (int16_t i : starSt) EXPECT_NE(std::find(st.begin(), st.end(), i), st.end());
    // Strictly greater, so at least one name must hold a plain "ST" without the star.
    EXPECT_GT(st.size(), starSt.size());

    // A double-byte character whose second byte is 'S' followed by 'T' holds no "ST".
    STOCKRECORD* odd = g_StockData->GetStockByIndex(12);
    // A bytewise search would find "ST" at offset 1, inside the double-byte character. The hasSt
    // test above is bytewise too, so Expected can't serve for this record and index 12 is looked
    // up directly.
    const char tricky[] = {static_cast<char>(0xB0), 'S', 'T', 0};
    strcpy(odd->name, tricky);
    std::vector<int16_t> after = Category(301, -1);
    EXPECT_EQ(std::find(after.begin(), after.end(), 12), after.end());

    // "次新股": ordinary shares listed within the year before the data date, not on it.
    LiveState().dataDate = 20240607;
    // Three listing dates sit on the edges of the range: index 20 on the data date itself (out),
    // 21 one day inside the year (in), and 22 exactly one year back (out).
    g_StockData->GetStockByIndex(20)->SSDATE = 20240607;
    g_StockData->GetStockByIndex(21)->SSDATE = 20230608;
    g_StockData->GetStockByIndex(22)->SSDATE = 20230607;
    std::vector<int16_t> young = Category(303, -1);
    auto isYoung = [](const STOCKRECORD& s) {
        int type = GetStockType(s.market, s.code);
        return (type == 0 || type == 8 || type == 10) && s.SSDATE > 20230607 && s.SSDATE != 20240607;
    };
    EXPECT_EQ(young, Expected(w, isYoung));
    EXPECT_NE(std::find(young.begin(), young.end(), 21), young.end());
    EXPECT_EQ(std::find(young.begin(), young.end(), 20), young.end());
    EXPECT_EQ(std::find(young.begin(), young.end(), 22), young.end());
}

TEST(Categories, YoungStocksNeedAValidDataDate)
{
    CategoryWorld w;
    // Puts the date back however the test ends, since the destructor of CategoryWorld leaves
    // dataDate alone.
    struct DateGuard {
        int saved = LiveState().dataDate;
        ~DateGuard() { LiveState().dataDate = saved; }
    } guard;
    // Gives the final check a stock that qualifies for 20240607, so the empty lists in the loop
    // come from the bad dates and not from a lack of young stocks.
    g_StockData->GetStockByIndex(21)->SSDATE = 20230608;
    // The third value is the smallest int, written as a subtraction because 2147483648 does not
    // fit an int literal; taking a year off it would overflow. The last has month 13.
    for (int date : {-1, 0, -2147483647 - 1, 20241301}) {
        SCOPED_TRACE(date);
        LiveState().dataDate = date;
        EXPECT_TRUE(Category(303, -1).empty());
    }
    LiveState().dataDate = 20240607;
    EXPECT_FALSE(Category(303, -1).empty());
}

TEST(Categories, CodeThreeFiftyIsSystemBlockFifty)
{
    // Supplies stock codes before the world exists, because the blocks must be complete when the
    // constructor writes block.dat.
    MarketFolder probe;
    std::vector<fixture::SystemBlockSpec> blocks;
    // Each block holds one Shenzhen code, and the position wraps after 40. Block 49 gets stock 6 +
    // 49 % 40 = 15, which is what code 349 must return.
    for (int i = 0; i < 60; ++i)
        blocks.push_back(
            {"块" + std::to_string(i), {probe.Data().market[0].stocks[static_cast<size_t>(6 + i % 40)].code}});
    // Only the names change; the stored codes stay. Block 50 still lists stock 16 alone, so a
    // result made of all "002" codes shows that the name picked a rule over the stored list.
    blocks[50].name = "中小企业";
    blocks[51].name = "三板证券";
    blocks[52].name = "基金通";
    CategoryWorld w(&blocks);
    ASSERT_EQ(SystemBlockCount, 60);
    EXPECT_EQ(Category(349, -1), (std::vector<int16_t>{static_cast<int16_t>(6 + 49 % 40)}));
    EXPECT_EQ(Category(350, -1),
              Expected(w, [](const STOCKRECORD& s) { return s.market == 0 && strncmp(s.code, "002", 3) == 0; }));
    EXPECT_EQ(Category(351, -1), Expected(w, [](const STOCKRECORD& s) { return s.market == 0 && s.code[0] == '4'; }));
    EXPECT_EQ(Category(352, -1),
              Expected(w, [](const STOCKRECORD& s) { return s.market == 1 && strncmp(s.code, "519", 3) == 0; }));
    // Guards against the comparison for code 350 passing with two empty lists.
    EXPECT_FALSE(Category(350, -1).empty());
    EXPECT_TRUE(Category(450, -1).empty());
}

TEST(Categories, ClassListsUserBlocksRegionsAndIndustries)
{
    const auto keepHostCapabilities = KeepValue(LiveState().hostCapabilities);
    CategoryWorld w;
    // The capability flags decide which class mask list 6 uses: 0x285 without HOSTCAP_FUND_LISTS
    // and 0x81 with it. Both states are set explicitly so the result does not depend on what ran
    // earlier.
    LiveState().hostCapabilities = 0;
    std::vector<int16_t> all(static_cast<size_t>(w.Total()));
    all.resize(static_cast<size_t>(g_StockData->GetStockList(3, 0x285, all.data())));
    EXPECT_EQ(Category(-1, 6), all);
    LiveState().hostCapabilities = HOSTCAP_FUND_LISTS;
    // The vector was trimmed to the first result, so it must grow back to full size before the
    // second call writes into it.
    all.resize(static_cast<size_t>(w.Total()));
    all.resize(static_cast<size_t>(g_StockData->GetStockList(3, 0x81, all.data())));
    EXPECT_EQ(Category(-1, 6), all);
    LiveState().hostCapabilities = 0;
    EXPECT_EQ(Category(-1, 14).size(), 4u) << "the self-selected list";
    EXPECT_EQ(Category(-1, 15), (std::vector<int16_t>{8, 9}));
    EXPECT_EQ(Category(-1, 16), Expected(w, [](const STOCKRECORD& s) { return s.market == 0 && s.code[0] == '4'; }));
    EXPECT_FALSE(Category(-1, 16).empty());
    // A leading 8 is not enough for list 17: index 41 with 888880 stays out, while 40, starting
    // with 88, and 42, with 830001, are listed.
    g_StockData->GetStockByIndex(40)->code[0] = '8';
    g_StockData->GetStockByIndex(40)->code[1] = '8';
    strcpy(g_StockData->GetStockByIndex(41)->code, "888880");
    strcpy(g_StockData->GetStockByIndex(42)->code, "830001");
    EXPECT_EQ(Category(-1, 17), (std::vector<int16_t>{40, 42}));
    EXPECT_TRUE(Category(-1, 18).empty());
    EXPECT_EQ(Category(0, 5).size(), 3u) << "code 0 is user block 2 (ZDY1), whatever the list";
    // Region and industry numbers in the records start at 1 while the codes start at 0. Code 105
    // therefore selects records with DY 6, and 205 those with HY 6.
    for (int n : {0, 5, 30}) {
        EXPECT_EQ(Category(100 + n, -1), Expected(w, [n](const STOCKRECORD& s) { return s.DY == n + 1; }));
        EXPECT_EQ(Category(200 + n, -1), Expected(w, [n](const STOCKRECORD& s) { return s.HY == n + 1; }));
    }
    EXPECT_FALSE(Category(105, -1).empty());
    EXPECT_TRUE(Category(132, -1).empty());
    EXPECT_TRUE(Category(252, -1).empty());
    // The caller's room is kept.
    int16_t room[3];
    // The fourth argument caps the count. The other calls leave it out and bring a buffer of
    // kMaxBlockStocks, so here a write past the cap would overrun the three-element array.
    EXPECT_EQ(GetCategoryStocks(-1, 10, room, 3), 3);
}

TEST(Categories, ExtendedMarketListsGiveExtendedIndices)
{
    const auto keepExtMarketSwitch = KeepValue(LiveState().extMarketSwitch);
    CategoryWorld w;
    LiveState().extMarketSwitch = true;
    // E1 goes to market 31, E0 and E2 to market 47. Each index is EXT_STOCK_BASE plus the position
    // in m_extRecords, which is how the records are looked up again below.
    for (int k = 0; k < 3; ++k) {
        STOCKRECORD r{};
        r.market = static_cast<uint8_t>(k == 1 ? 31 : 47);
        snprintf(r.code, sizeof(r.code), "E%d", k);
        r.index = static_cast<int16_t>(EXT_STOCK_BASE + k);
        g_StockData->m_extRecords.push_back(r);
    }
    // Each slot of the market table holds its own market: slot 0 market 45 (no stocks), slot 1 market
    // 31 (E1), slot 2 market 47 (E0 and E2). The market of the stocks listed tells the slot asked.
    const auto keepExtMarketCount = KeepValue(LiveExtSide().marketCount);
    const auto keepSlot0 = KeepValue(LiveExtSide().markets[0]);
    const auto keepSlot1 = KeepValue(LiveExtSide().markets[1]);
    const auto keepSlot2 = KeepValue(LiveExtSide().markets[2]);
    LiveExtSide().marketCount = 3;
    LiveExtSide().markets[0].marketId = 45;
    LiveExtSide().markets[1].marketId = 31;
    LiveExtSide().markets[2].marketId = 47;
    // List 52 asks for slot 52 - 50 = 2, hence market 47.
    std::vector<int16_t> list = Category(-1, 52);
    // Turns the market of the first stock back into a slot, so a wrong offset shows which slot was
    // read: slot 0 would give an empty list and -1, slot 1 would give 1.
    const int askedSlot = list.empty() ? -1 : FindExtMarket(g_StockData->GetStockByIndex(list[0])->market);
    EXPECT_EQ(askedSlot, 2);
    ASSERT_EQ(list, (std::vector<int16_t>{EXT_STOCK_BASE, EXT_STOCK_BASE + 2}));
    for (int16_t i : list) EXPECT_STREQ(g_StockData->GetStockByIndex(i)->code, i == EXT_STOCK_BASE ? "E0" : "E2");
    EXPECT_EQ(Category(7, 52), list) << "lists 50-99 whatever the code";
    // The slot entries stay filled; the count alone puts slot 2 out of reach.
    LiveExtSide().marketCount = 0;
    EXPECT_TRUE(Category(-1, 52).empty());
}

TEST(Categories, TypeWordsAndMergedLists)
{
    CategoryWorld w;
    // The high 16 bits of a type word hold a number and the low 16 bits its kind: 0 a class list,
    // 1 a region, 2 an industry, 3 a system block. So (5 << 16) | 1 equals code 105.
    auto byType = [](uint32_t word) {
        std::vector<int16_t> out(kMaxBlockStocks);
        out.resize(static_cast<size_t>(GetCategoryStocksByType(word, out.data())));
        return out;
    };
    EXPECT_EQ(byType(15u << 16), Category(-1, 15));
    EXPECT_EQ(byType((5u << 16) | 1), Category(105, -1));
    EXPECT_EQ(byType((7u << 16) | 2), Category(207, -1));
    EXPECT_EQ(byType((2u << 16) | 3), Category(302, -1));
    EXPECT_TRUE(byType((0u << 16) | 4).empty());
    EXPECT_EQ(byType((0u << 16) | 9), Category(0, -1)) << "other kinds: user block code n";
    // Plain addition would give 100 + 150 = 250, a code in the industry range, so the number has
    // to be checked against its own kind first.
    EXPECT_TRUE(byType((150u << 16) | 1).empty()) << "a region number never reaches the industries";

    uint8_t records[3][14] = {};
    uint32_t words[3] = {15u << 16, 14u << 16, (2u << 16) | 3};
    // Each 14-byte record carries its type word in the first four bytes. Copying bytes avoids a
    // misaligned access, as the second record starts at offset 14.
    for (int i = 0; i < 3; ++i) memcpy(records[i], &words[i], 4);
    std::vector<int16_t> merged(kMaxBlockStocks);
    merged.resize(static_cast<size_t>(MergeCategoryLists(records, 3, merged.data())));
    // List 15 comes first and is known to be 8 and 9. The other parts follow in record order, and
    // a stock found in several lists keeps its first position.
    std::vector<int16_t> expected = {8, 9};
    for (auto part : {Category(-1, 14), Category(302, -1)}) {
        for (int16_t i : part) {
            if (std::find(expected.begin(), expected.end(), i) == expected.end()) expected.push_back(i);
        }
    }
    EXPECT_EQ(merged, expected);
}

TEST(Categories, MarksLoadFromMarkDatAndAreWrittenBack)
{
    // The codes read here must match those in the world's own folder, as both use the same fixture
    // data. The references a and b point into this object, so it has to outlive them.
    MarketFolder probe;
    const STOCKRECORD& a = probe.Data().market[0].stocks[10];
    const STOCKRECORD& b = probe.Data().market[1].stocks[11];
    // A key is the two-digit market followed by the stock code. The second line ends in a remark,
    // which must not disturb the value 2.
    std::string text = std::string("[MARK]\r\n00") + a.code + "=4\r\n01" + b.code + "=2 ; note\r\n";
    CategoryWorld w;
    WriteFileOfText(w.market.Path("mark.dat"), text.c_str());
    // A stale mark, to show that loading resets stocks without a key and does not merely add
    // marks.
    g_StockData->GetStockByIndex(12)->mark = 9;
    LoadStockMarks(*g_StockData);
    EXPECT_EQ(g_StockData->GetStockByIndex(10)->mark, 4);
    EXPECT_EQ(g_StockData->GetStockByIndex(w.market.Count(0) + 11)->mark, 2);
    EXPECT_EQ(g_StockData->GetStockByIndex(12)->mark, 0) << "no key: no mark";
    SetStockMark(g_StockData->GetStockByIndex(13), 5);
    EXPECT_EQ(g_StockData->GetStockByIndex(13)->mark, 5);
    char value[8];
    // Reads the file back through the Windows profile call, independently of the loader. The
    // default is empty, so a key that was never written fails the comparison.
    GetPrivateProfileStringA("MARK", (std::string("00") + g_StockData->GetStockByIndex(13)->code).c_str(), "", value,
                             sizeof(value), w.market.Path("mark.dat").c_str());
    EXPECT_STREQ(value, "5");
    // Colours repeat every three marks: 1 pairs with 4, 2 with 5, and 0 with 3.
    EXPECT_EQ(GetMarkColor(1), GetMarkColor(4));
    EXPECT_EQ(GetMarkColor(2), GetMarkColor(5));
    EXPECT_EQ(GetMarkColor(3), GetMarkColor(0));
    EXPECT_NE(GetMarkColor(1), GetMarkColor(2));
    EXPECT_NE(GetMarkColor(1), GetMarkColor(3));
    EXPECT_STREQ(kRegions[0].name, "黑龙江");
    EXPECT_STREQ(kIndustries[51].initials, "QTHY");
}

}  // namespace
