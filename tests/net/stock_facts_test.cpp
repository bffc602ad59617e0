// The decoders' default view of a stock: decimals from the loaded stock table, the index test from the
// classification, initials from the pinyin table.
#include <cstring>

#include <gtest/gtest.h>

#include "core/logic/app_state.h"
#include "core/stock_table.h"
#include "net/logic/stock_facts.h"
#include "tools/fixture/market_fixture.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_shell_host.h"

TEST(StockFacts, WithoutStockTable)
{
    // With no table the lookup falls back: found is false and decimals is 2, while isIndex still
    // tells "999999" of market 1 from "600000", since that answer needs no loaded record.
    const ScopedValue<CStockDataMgr*> noTable(g_StockData, nullptr);
    ASSERT_EQ(g_StockData, nullptr);
    StockFacts index = LookupStockFacts(1, "999999");
    EXPECT_FALSE(index.found);
    EXPECT_EQ(index.decimals, 2);
    EXPECT_TRUE(index.isIndex);
    EXPECT_FALSE(LookupStockFacts(1, "600000").isIndex);
    EXPECT_TRUE(LookupStockFacts(0, "399001").isIndex);

    char initials[9];
    MakeNameInitials("深圳成指", initials, sizeof initials);
    EXPECT_STREQ(initials, "SZCZ");
    // A room of 3 holds two letters and the terminator, so "SZCZ" is cut to "SZ".
    MakeNameInitials("深圳成指", initials, 3);
    EXPECT_STREQ(initials, "SZ");
}

TEST(StockFacts, DecimalsComeFromTheLoadedTable)
{
    const auto keepStockData = KeepValue(g_StockData);
    const std::string home = fixture::MakeTempFolder("facts");
    ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options()));
    const std::string user = fixture::UserFolderOf(home);
    const ScopedText<sizeof(LiveState().userFolder)> keepUserFolder(LiveState().userFolder, user.c_str());

    CStockDataMgr table;
    ASSERT_EQ(table.LoadStockTables(true), 1);
    g_StockData = &table;
    int checked = 0;
    for (int market = 0; market < 2; ++market) {
        // checked runs on across both markets, so 400 limits the total: after 150 stocks of market
        // 0, at most 250 of market 1 are compared.
        for (int i = 0; i < table.GetMarketStockCount(market) && checked < 400; ++i, ++checked) {
            // GetStockByIndex numbers both markets in one run, market 1 after market 0: with 150
            // stocks in market 0, the first of market 1 has index 150.
            const STOCKRECORD* stock = table.GetStockByIndex(market == 0 ? i : table.GetMarketStockCount(0) + i);
            ASSERT_NE(stock, nullptr);
            StockFacts facts = LookupStockFacts(static_cast<uint8_t>(market), stock->code);
            EXPECT_TRUE(facts.found) << stock->code;
            EXPECT_EQ(facts.decimals, stock->hostDecimals) << stock->code;
        }
    }
    EXPECT_FALSE(LookupStockFacts(0, "300999").found);
    EXPECT_EQ(GetStockDecimals("300999", 0), 2);
    // The table is a local and is destroyed before keepStockData, so the global lets go of it
    // here.
    g_StockData = nullptr;
    fixture::RemoveFolder(home);
}
