// The whole load of a synthetic market through the market session: the stock table with base data,
// system blocks and capital changes, and the extended markets joining it.
#include <gtest/gtest.h>

#include "core/app_state.h"
#include "core/capital_table.h"
#include "core/categories.h"
#include "core/ext_market.h"
#include "core/market_session.h"
#include "market_test_util.h"
#include "tests/harness/scoped_value.h"

TEST(MarketSession, LoadBringsEveryTable)
{
    const auto keepExtMarketSwitch = KeepValue(ExtMarketSwitch);
    const auto keepStockData = KeepValue(g_StockData);
    fixture::Options options;
    options.writeBars = true;
    MarketFolder folder(options);
    MessageRecorder messages;

    CMarketSession session(TheTestShell);
    CStockDataMgr& table = session.StockData();
    EXPECT_EQ(g_StockData, &table);
    ASSERT_EQ(session.Load(false), 1);
    EXPECT_TRUE(messages.Shown().empty()) << messages.Last();

    int withBase = 0, withEvents = 0;
    CAPITALEVENT events[64];
    ASSERT_NE(table.GetCapitalTable(), nullptr);
    for (int i = 0; i < table.GetMarketStockCount(0) + table.GetMarketStockCount(1); ++i) {
        const STOCKRECORD* stock = table.GetStockByIndex(i);
        ASSERT_NE(stock, nullptr);
        withBase += stock->base[BF_ZGB] > 0;
        withEvents += table.GetCapitalTable()->GetCapitalEvents(stock, events, 64) > 0;
    }
    EXPECT_GT(withBase, 100);
    EXPECT_GT(withEvents, 10);

    int16_t stocks[kMaxBlockStocks];
    int systemBlockStocks = 0;
    for (int n = 0; n < 10; ++n)
        systemBlockStocks += GetSystemBlockStocks(n, stocks);
    EXPECT_GT(systemBlockStocks, 0);

    ExtMarketSwitch = true;
    ASSERT_GT(LoadExtStocks(table), 0);
    ASSERT_GT(table.GetExtCount(), 0);
    EXPECT_NE(table.GetStockByIndex(EXT_STOCK_BASE), nullptr);
    ExtMarketSwitch = false;
}
