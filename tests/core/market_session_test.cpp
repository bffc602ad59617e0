// The whole load of a synthetic market through the market session: the stock table with base data,
// system blocks and capital changes, and the extended markets joining it.
#include <gtest/gtest.h>

#include "core/logic/app_state.h"
#include "core/capital_table.h"
#include "core/categories.h"
#include "core/ext_market.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "market_test_util.h"
#include "tests/harness/scoped_value.h"

TEST(MarketSession, LoadBringsEveryTable)
{
    const auto keepExtMarketSwitch = KeepValue(LiveState().extMarketSwitch);
    const auto keepStockData = KeepValue(g_StockData);
    fixture::Options options;
    options.writeBars = true;
    MarketFolder folder(options);
    MessageRecorder messages;

    // The session starts with the settings the test made for the run, as the application fills its
    // session from the settings before the load.
    const AppState settings = LiveState();
    CMarketSession session(TheTestShell);
    session.State() = settings;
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
    for (int n = 0; n < 10; ++n) systemBlockStocks += GetSystemBlockStocks(n, stocks);
    EXPECT_GT(systemBlockStocks, 0);

    LiveState().extMarketSwitch = true;
    ASSERT_GT(LoadExtStocks(table), 0);
    ASSERT_GT(table.GetExtCount(), 0);
    EXPECT_NE(table.GetStockByIndex(EXT_STOCK_BASE), nullptr);
    LiveState().extMarketSwitch = false;
}

TEST(MarketSession, LoadReturnsWhatToTellInOrderAndShowsNothing)
{
    const auto keepStockData = KeepValue(g_StockData);
    MessageRecorder messages;
    {
        // A corrected market byte and a base table that does not open: both said, in load order.
        MarketFolder folder;
        std::vector<STOCKRECORD> rows = folder.Data().market[1].stocks;
        rows[4].market = 0;
        WriteStockFileOfLength(folder.Path("SHex.TNF"), rows, 50 + 250LL * rows.size());
        DeleteFileA(folder.Path("base.dbf").c_str());
        // The session starts with the settings the test made for the run, as the application fills its
        // session from the settings before the load.
        const AppState settings = LiveState();
        CMarketSession session(TheTestShell);
        session.State() = settings;
        const MarketLoad load = session.Load(false);
        EXPECT_EQ(load, 1);
        ASSERT_EQ(load.messages.size(), 2u);
        EXPECT_EQ(load.messages[0].text, "股票数据中有1只股票的市场标记与所在文件不符,已按文件更正。");
        EXPECT_EQ(load.messages[1].text, "打开base.dbf文件失败!");
        EXPECT_EQ(load.messages[1].flags, MBX_EXCLAMATION);
        EXPECT_TRUE(messages.Shown().empty()) << messages.Last();
        // The shell tells them, one box each.
        TellUser(nullptr, load.messages);
        ASSERT_EQ(messages.Shown().size(), 2u);
        EXPECT_EQ(messages.Shown()[0].text, load.messages[0].text);
        EXPECT_EQ(messages.Shown()[1].text, load.messages[1].text);
    }
    {
        // A refused stock table stops the load with its one reason.
        MarketFolder folder;
        DeleteFileA(folder.Path("SZex.TNF").c_str());
        // The session starts with the settings the test made for the run, as the application fills its
        // session from the settings before the load.
        const AppState settings = LiveState();
        CMarketSession session(TheTestShell);
        session.State() = settings;
        const MarketLoad load = session.Load(true);
        EXPECT_EQ(load, 0);
        ASSERT_EQ(load.messages.size(), 1u);
        EXPECT_EQ(load.messages[0].text, "初始化文件不存在,不能脱机运行,必须先连接一次后才能脱机运行!");
        EXPECT_EQ(messages.Shown().size(), 2u);
    }
}
