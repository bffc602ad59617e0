// Stock classification: the type table, index codes, fund tests, limit prices and the table-based
// lookups (composite index, sibling A share, days listed, alert list).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "base/date_time.h"
#include "core/stock_class.h"
#include "market_test_util.h"
#include "tests/harness/scoped_value.h"

namespace {

// Checks classification in two layers. The first tests pass literal codes or records from
// MakeStock to free functions and need no table; the StockClassOnTable tests load a generated
// market, publish it through g_StockData and look stocks up by index. Switches, thresholds and
// dates come from LiveState(), which outlives a test, so a test that depends on them sets them
// before the call and puts them back or holds them with KeepValue. Table tests also rewrite
// records in place and expect the next lookup to see the change.
TEST(StockClass, TypeOfMarketAndCode)
{
    const auto keepHostCapabilities = KeepValue(LiveState().hostCapabilities);
    // The border rows matter most: in market 1 000030 is type 18 and 000031 type 12, and 002001 in
    // market 0 is type 8 with HOSTCAP_SME_BOARD but 0 without. An empty code still gets a type, 9
    // in market 0 and 18 in market 1. For the other markets listed the type is the market number
    // itself: 28 gives 28, 63 gives 63.
    struct Case {
        int market;
        const char* code;
        uint32_t capabilities;
        int type;
    } cases[] = {
        {0, "000001", 0, 0},  {0, "002001", HOSTCAP_SME_BOARD, 8},
        {0, "002001", 0, 0},  {0, "030001", 0, 1},
        {0, "080001", 0, 1},  {0, "010001", 0, 9},
        {0, "100001", 0, 2},  {0, "110001", 0, 3},
        {0, "120001", 0, 4},  {0, "131801", 0, 5},
        {0, "159901", 0, 19}, {0, "160105", 0, 19},
        {0, "170001", 0, 6},  {0, "184688", 0, 6},
        {0, "190001", 0, 9},  {0, "200011", 0, 7},
        {0, "300001", 0, 9},  {0, "399001", 0, 9},
        {0, "400002", 0, 20}, {0, "", 0, 9},
        {1, "000016", 0, 18}, {1, "000030", 0, 18},
        {1, "000031", 0, 12}, {1, "000300", 0, 12},
        {1, "010107", 0, 12}, {1, "120201", 0, 13},
        {1, "110001", 0, 14}, {1, "201000", 0, 15},
        {1, "580001", 0, 11}, {1, "510050", 0, 16},
        {1, "600000", 0, 10}, {1, "751001", 0, 12},
        {1, "770001", 0, 12}, {1, "730001", 0, 18},
        {1, "900901", 0, 17}, {1, "999999", 0, 18},
        {1, "", 0, 18},       {28, "ABC123", 0, 28},
        {2, "000001", 0, 2},  {63, "", 0, 63},
    };
    for (const Case& c : cases) {
        LiveState().hostCapabilities = c.capabilities;
        EXPECT_EQ(GetStockType(c.market, c.code), c.type) << c.market << " " << c.code;
    }
    LiveState().hostCapabilities = 0;
}

TEST(StockClass, IndexCodes)
{
    // The borders differ from those of the type table: in market 1 000030 has type 18 there but is
    // no index here. 000999 is still an index and 001000 no longer. An empty code in market 1
    // counts as an index, a null one does not.
    struct Case {
        const char* code;
        int market;
        int index;
    } cases[] = {
        {"399001", 0, 1}, {"399001", 1, 0},  {"880001", 5, 1}, {"83ABCD", 40, 1}, {"880001", 0, 1},
        {"000300", 1, 1}, {"000031", 1, 0},  {"000029", 1, 1}, {"000030", 1, 0},  {"000900", 1, 1},
        {"000999", 1, 1}, {"001000", 1, 0},  {"999999", 1, 1}, {"999000", 1, 0},  {"600000", 1, 0},
        {"000001", 0, 0}, {"399001", 40, 0}, {"", 1, 1},       {nullptr, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsIndexCode(c.code, c.market), c.index) << (c.code ? c.code : "null") << " " << c.market;
    EXPECT_EQ(IsIndexStock(nullptr), 0);

    // Lots are counted for every non-index stock outside the bond and repurchase families.
    EXPECT_EQ(IsNonBondStock(0, "399001"), 1);
    EXPECT_EQ(IsNonBondStock(0, "000001"), 1);
    EXPECT_EQ(IsNonBondStock(0, "030001"), 0);
    EXPECT_EQ(IsNonBondStock(0, "131801"), 0);
    EXPECT_EQ(IsNonBondStock(1, "010107"), 0);
    EXPECT_EQ(IsNonBondStock(1, "580001"), 0);
    EXPECT_EQ(IsNonBondStock(1, "510050"), 1);
}

TEST(StockClass, MatchStockKeyComparesMarketOnlyForExchanges)
{
    // The market is compared when the caller asks for 0 or 1. Asking for 30 matches this key of
    // market 1 on the code alone, so such a match says nothing about the market.
    STOCKKEY key{1, "600000"};
    EXPECT_EQ(MatchStockKey(&key, "600000", 1), 1);
    EXPECT_EQ(MatchStockKey(&key, "600000", 0), 0);
    EXPECT_EQ(MatchStockKey(&key, "600001", 1), 0);
    EXPECT_EQ(MatchStockKey(&key, "600000", 30), 1);
    EXPECT_EQ(MatchStockKey(nullptr, "600000", 1), 0);
}

// The record is zeroed and belongs to no table, and its index stays 0, so it suits functions that
// read the record itself. strcpy checks no length: code and name must fit their fields with the
// terminator.
STOCKRECORD MakeStock(int market, const char* code, const char* name)
{
    STOCKRECORD s{};
    s.market = static_cast<uint8_t>(market);
    s.klass = 1;
    strcpy(s.code, code);
    strcpy(s.name, name);
    return s;
}

TEST(StockClass, LimitPricesByNameAndType)
{
    // A name starting with N has no limit, reported as 0; S, ST and *ST give 5%, plain names 10%.
    // Results are rounded to the decimals of the type: 9.99 gives 10.989 and 8.991, so 10.99 and
    // 8.99; 1.234 gives 1.3574 and 1.1106, so 1.357 and 1.111.
    struct Case {
        int market;
        const char* code;
        const char* name;
        float base;
        float up, down;
    } cases[] = {
        {1, "600001", "N甲金", 10.0f, 0.0f, 0.0f},
        {1, "600001", "ST甲金", 10.0f, 10.50f, 9.50f},
        {1, "600001", "*ST甲金", 10.0f, 10.50f, 9.50f},
        {0, "000001", "S甲金", 10.0f, 10.50f, 9.50f},
        {1, "600001", "甲金科技", 9.99f, 10.99f, 8.99f},
        {0, "000001", "甲金科技", 10.0f, 11.0f, 9.0f},
        {0, "000001", "甲金科技", 3.33f, 3.66f, 3.0f},
        {0, "400001", "甲金科技", 2.0f, 2.10f, 1.90f},      // third board: 5%
        {0, "159901", "甲金基金", 1.234f, 1.357f, 1.111f},  // three decimals
        {0, "100001", "甲金国债", 100.0f, 0.0f, 0.0f},      // bonds have no limit
        {1, "201000", "甲金回购", 2.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STOCKRECORD s = MakeStock(c.market, c.code, c.name);
        EXPECT_NEAR(GetLimitPrice(&s, c.base, 1), c.up, 0.0005);
        EXPECT_NEAR(GetLimitPrice(&s, c.base, 0), c.down, 0.0005);
    }
    EXPECT_EQ(GetLimitPrice(nullptr, 10.0f, 1), 0.0f);
}

TEST(StockClass, FundTestsNeedCapability8)
{
    const auto keepHostCapabilities = KeepValue(LiveState().hostCapabilities);
    STOCKRECORD etf0 = MakeStock(0, "159901", "甲ETF");
    STOCKRECORD lof = MakeStock(0, "160105", "甲基金");
    STOCKRECORD etf1 = MakeStock(1, "510050", "甲ETF");
    STOCKRECORD fund1 = MakeStock(1, "500001", "甲基金");
    STOCKRECORD bond = MakeStock(0, "100001", "甲国债");
    // Without the capability all three tests answer 0 even for real funds, so a 0 does not prove
    // that a stock is no fund.
    LiveState().hostCapabilities = 0;
    for (const STOCKRECORD* s : {&etf0, &lof, &etf1, &fund1, &bond}) {
        EXPECT_EQ(IsEtfStock(s), 0);
        EXPECT_EQ(IsFundStock(s), 0);
        EXPECT_EQ(IsLowPricedFund(s), 0);
    }
    LiveState().hostCapabilities = HOSTCAP_FUND_TESTS;
    EXPECT_EQ(IsEtfStock(&etf0), 1);
    EXPECT_EQ(IsEtfStock(&lof), 0);
    EXPECT_EQ(IsEtfStock(&etf1), 1);
    EXPECT_EQ(IsEtfStock(&fund1), 0);
    // The answer does not follow the word fund: 100001 of market 0, a type 2 code, gives 1, while
    // 500001 of market 1 gives 0.
    EXPECT_EQ(IsFundStock(&lof), 1);
    EXPECT_EQ(IsFundStock(&bond), 1);
    EXPECT_EQ(IsFundStock(&fund1), 0);
    EXPECT_EQ(IsLowPricedFund(&etf1), 1);
    EXPECT_EQ(IsLowPricedFund(&fund1), 0);
    LiveState().hostCapabilities = 0;

    int count = 0;
    const EtfTableEntry* table = GetEtfTable(&count);
    ASSERT_EQ(count, 5);
    EXPECT_STREQ(table[3].code, "159901");
    EXPECT_STREQ(table[3].indexCode, "399004");
}

TEST(StockClass, BigOrdersOnlyForShares)
{
    const auto keepBigOrderVolume = KeepValue(LiveState().bigOrderVolume);
    const auto keepBigOrderAmount = KeepValue(LiveState().bigOrderAmount);
    // Both thresholds are inclusive: 500 is big, 499 is not. The amount threshold is held in units
    // of 10000, so 100.0 means 1000000 and 999999 falls short. The bond gives 0 even at ten times
    // the volume.
    LiveState().bigOrderVolume = 500;
    LiveState().bigOrderAmount = 100.0f;
    STOCKRECORD share = MakeStock(1, "600001", "甲金科技");
    STOCKRECORD bond = MakeStock(1, "110001", "甲金转债");
    EXPECT_EQ(IsBigOrderVolume(500, &share), 1);
    EXPECT_EQ(IsBigOrderVolume(499, &share), 0);
    EXPECT_EQ(IsBigOrderVolume(5000, &bond), 0);
    EXPECT_EQ(IsBigOrderAmount(1000000.0, &share), 1);
    EXPECT_EQ(IsBigOrderAmount(999999.0, &share), 0);
    EXPECT_EQ(IsBigOrderVolume(5000, nullptr), 0);
}

// The table-based tests run on a generated market.
class StockClassOnTable : public testing::Test {
protected:
    void SetUp() override
    {
        m_table = std::make_unique<CStockDataMgr>();
        ASSERT_EQ(m_table->LoadStockTables(false), 1);
        // Reached only after a successful load, since ASSERT_EQ leaves SetUp otherwise. Functions
        // that take a stock index and no table find the records through this pointer.
        g_StockData = m_table.get();
    }
    void TearDown() override { g_StockData = nullptr; }
    int IndexOf(const char* code, int market) { return m_table->GetStockIndex(code, market); }
    // Walks both markets in index order and returns null if no code has the prefix. Several
    // callers use the result unchecked, so their prefix must exist in the generated market.
    const STOCKRECORD* First(int market, const char* prefix)
    {
        for (int i = 0; i < m_table->GetStockCount(10); ++i) {
            const STOCKRECORD* s = m_table->GetStockByIndex(i);
            if (s->market == market && strncmp(s->code, prefix, strlen(prefix)) == 0) return s;
        }
        return nullptr;
    }

    // Declared before m_table so that it is built first and destroyed last: the table loads from
    // this folder and writes its quote files back when it is destroyed.
    MarketFolder m_market;
    std::unique_ptr<CStockDataMgr> m_table;
};

TEST_F(StockClassOnTable, CompositeIndexOfAStock)
{
    const int sz = IndexOf("399001", 0), cy = IndexOf("399006", 0), sh = IndexOf("999999", 1);
    ASSERT_NE(sz, NO_STOCK);
    EXPECT_EQ(GetMarketIndexStock(First(0, "000")->index), sz);
    EXPECT_EQ(GetMarketIndexStock(First(0, "002")->index), sz);
    // The market holds no growth-board share (listed among the other kinds, they would show under the bonds):
    // a share's code is made one for the moment.
    STOCKRECORD* share = m_table->GetStockByIndex(First(0, "001")->index);
    // The record is the table's own, not a copy, so its code has to be put back afterwards.
    const std::string code = share->code;
    for (const char* growth : {"300010", "370010", "380010"}) {
        std::snprintf(share->code, sizeof share->code, "%s", growth);
        EXPECT_EQ(GetMarketIndexStock(share->index), cy) << growth;
    }
    std::snprintf(share->code, sizeof share->code, "%s", code.c_str());
    EXPECT_EQ(GetMarketIndexStock(share->index), sz);
    EXPECT_EQ(GetMarketIndexStock(First(1, "600")->index), sh);
    // No stock: the stock at index 14 stands in (a Shenzhen share of the fixture).
    EXPECT_EQ(GetMarketIndexStock(-1), sz);
}

TEST_F(StockClassOnTable, DaysListedCountsFromTheListingDate)
{
    const auto keepTodayDate = KeepValue(LiveState().todayDate);
    STOCKRECORD* s = m_table->GetStockByIndex(First(1, "600")->index);
    // 2024 is a leap year: from 28 February over the 29th to 1 March makes 2 days.
    s->SSDATE = 20240228;
    LiveState().todayDate = 20240301;
    EXPECT_EQ(GetDaysListed(s->index), 2);
    LiveState().todayDate = 20240228;
    EXPECT_EQ(GetDaysListed(s->index), 0);
    LiveState().todayDate = 20240230;  // no such day: the count is unknown, not measured from today's clock
    EXPECT_EQ(GetDaysListed(s->index), 0);
    s->SSDATE = 0;
    LiveState().todayDate = 20240301;
    EXPECT_EQ(GetDaysListed(s->index), 0);
    EXPECT_EQ(GetDaysListed(-1), 0);
    LiveState().todayDate = 0;
}

TEST_F(StockClassOnTable, SiblingAShareAgreesInCapital)
{
    const STOCKRECORD* b = First(1, "900");
    ASSERT_NE(b, nullptr);
    STOCKRECORD* a = m_table->GetStockByIndex(First(1, "601")->index);
    STOCKRECORD* bRow = m_table->GetStockByIndex(b->index);
    // The shares may differ by 0.5 in BF_ZGB and still belong together, and the -1 in BF_FRG does
    // not stop the match.
    bRow->base[BF_ZGB] = a->base[BF_ZGB] + 0.5f;
    bRow->base[BF_GJG] = a->base[BF_GJG];
    bRow->base[BF_FRG] = -1.0f;
    char code[9] = "";
    int market = -1;
    ASSERT_EQ(FindSiblingAShare(code, &market, b->code, 1), 1);
    EXPECT_STREQ(code, a->code);
    EXPECT_EQ(market, 1);
    // Only B shares have a sibling.
    EXPECT_EQ(FindSiblingAShare(code, &market, a->code, 1), 0);
    EXPECT_EQ(FindSiblingAShare(code, &market, "900999", 1), 0);
}

TEST_F(StockClassOnTable, WarrantLimitsFollowTheRelatedShare)
{
    STOCKRECORD* warrant = m_table->GetStockByIndex(First(1, "580")->index);
    STOCKRECORD* shShare = m_table->GetStockByIndex(First(1, "600")->index);
    STOCKRECORD* szShare = m_table->GetStockByIndex(First(0, "000")->index);
    strcpy(warrant->code, "580000");
    strcpy(shShare->code, "600000");
    strcpy(szShare->code, "000000");
    strcpy(shShare->name, "甲金科技");
    strcpy(szShare->name, "乙木科技");
    // The warrant's limit starts from this close, since the later calls pass a base of 0.0, and
    // adds 1.25 times the share's move times the ratio: 1.00 + 1.25 * (11.00 - 10.00) = 2.25.
    warrant->prevClose = 1.0f;
    shShare->prevClose = 10.0f;
    szShare->prevClose = 20.0f;
    warrant->base[BF_WXZC] = 0.0f;  // ratio 1

    // Without relation groups no related share gives a limit.
    EXPECT_EQ(GetLimitPrice(warrant, 1.0f, 1), 0.0f);

    // One group: the warrant, a Shenzhen share and a Shanghai share of the fixture.
    WriteRelationFile(m_market.Path("relation.dat"), {{{1, "580000"}, {0, "000000"}, {1, "600000"}}});
    CCapitalTable capital;
    m_table->SetCapitalTable(&capital);
    // The last related share that gives a result wins: the Shanghai share, limit 11.00 / 9.00.
    EXPECT_NEAR(GetLimitPrice(warrant, 0.0f, 1), 2.25f, 0.0005);
    // 1.00 - 1.25 * (10.00 - 9.00) = -0.25. The Shenzhen share below gives 1.00 - 1.25 * 2.00 =
    // -1.50, which is lifted to 0.001 instead.
    EXPECT_EQ(GetLimitPrice(warrant, 0.0f, 0), 0.0f);  // below zero: no limit
    // Only the Shenzhen share: 22.00 up, 18.00 down, and a floor of 0.001.
    strcpy(shShare->code, "600999");
    // The group's entry 600000 finds no share any more, which leaves 1.00 + 1.25 * (22.00 - 20.00)
    // = 3.50.
    EXPECT_NEAR(GetLimitPrice(warrant, 0.0f, 1), 3.5f, 0.0005);
    EXPECT_NEAR(GetLimitPrice(warrant, 0.0f, 0), 0.001f, 0.00005);
    warrant->base[BF_WXZC] = 0.5f;
    EXPECT_NEAR(GetLimitPrice(warrant, 0.0f, 1), 2.25f, 0.0005);
    // The local capital is destroyed before the fixture's table, so the table must not keep its
    // address.
    m_table->SetCapitalTable(nullptr);
}

TEST_F(StockClassOnTable, AlertListAndMarketRights)
{
    const auto keepExtQuoteGrant = KeepValue(LiveState().extQuoteGrant);
    const auto keepPriceAlertList = KeepValue(LiveState().priceAlertList);
    const auto keepPriceAlertCount = KeepValue(LiveState().priceAlertCount);
    const STOCKRECORD* s = First(1, "601");
    // Zeroed, because the memcpy below copies the six code characters without a terminator.
    PriceAlertRecord alerts[2] = {};
    strcpy(alerts[0].code, "399001");
    alerts[0].market = 0;
    memcpy(alerts[1].code, s->code, 6);
    alerts[1].market = 1;
    LiveState().priceAlertList = alerts;
    LiveState().priceAlertCount = 2;
    // The result is the position in the list, so 0 is a hit and -1 a miss.
    EXPECT_EQ(FindStockInKeyList(s->index), 1);
    EXPECT_EQ(FindStockInKeyList(IndexOf("399001", 0)), 0);
    EXPECT_EQ(FindStockInKeyList(IndexOf("999999", 1)), -1);
    LiveState().priceAlertList = nullptr;
    LiveState().priceAlertCount = 0;

    EXPECT_EQ(HasAnyMarketFlag(), 0);
    LiveState().extQuoteGrant = true;
    LiveState().marketRightFlags[0] = true;  // market 1's right
    EXPECT_EQ(HasAnyMarketFlag(), 1);
    EXPECT_EQ(HasMarketFlag(s), 1);
    EXPECT_EQ(HasMarketFlag(First(0, "000")), 0);
    EXPECT_EQ(HasMarketFlag(m_table->GetStockByIndex(IndexOf("999999", 1))), 0);  // indices never
    LiveState().extQuoteGrant = false;
    LiveState().marketRightFlags[0] = false;
}

}  // namespace
