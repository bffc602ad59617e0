// The quote grid view and the report view opened without the application object: the test builds the
// market session, the request codec over the in-process stand-in host and the views' services, hands them
// to the views' constructors, and the views get their quotes and refresh through nothing else.
#include <winsock2.h>
#include <windows.h>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/categories.h"
#include "core/outside_libraries.h"
#include "framework/app.h"
#include "tables/his_view.h"
#include "tests/harness/scoped_value.h"
#include "tests/tables/grid_world.h"
#include "tests/tables/view_test_services.h"

namespace {

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("视图与会话测试") {}
};
TestApp theApp;

QUOTERECORD TableQuote(CMarketSession& session, int stock)
{
    QUOTERECORD q = {};
    CStockDataMgr& stocks = session.StockData();
    stocks.GetStockQuote(stocks.GetStockByIndex(stock), &q);
    return q;
}

}  // namespace

TEST(ViewsFromSession, GridAndReportViewsGetQuotesAndRefreshThroughWhatTheyAreHanded)
{
    ASSERT_EQ(theApp.m_pMainWnd, nullptr);
    GridWorld world;
    ASSERT_TRUE(world.loaded);
    ASSERT_TRUE(world.link->connected);
    world.shellAnswers->message = [](HWND, const char*, const char*, unsigned) { return IDCANCEL; };
    ASSERT_EQ(CreateCalcInterface(), 1);
    const ScopedValue<HisViewMemory> keepMemory = KeepValue(TheHisViewMemory);

    // The grid view: the first page's quotes come from the host through the codec it was handed.
    CGridView* grid = world.OpenFrame(world.Services(), 1000, 640);
    ASSERT_NE(grid, nullptr);
    world.Pump();
    ASSERT_FALSE(world.link->sent.empty());
    const int stock = grid->Unit().Item(0);
    ASSERT_GE(stock, 0);
    const STOCKRECORD* record = world.session->StockData().GetStockByIndex(stock);
    ASSERT_NE(record, nullptr);
    EXPECT_NEAR(TableQuote(*world.session, stock).last, world.HostQuote(record).last, 0.001);

    // Its refresh timer fetches the quotes again once they moved on the host.
    const float volumeBefore = TableQuote(*world.session, stock).volume;
    world.SetMinute(700);
    const size_t sentBefore = world.link->sent.size();
    SendMessageA(grid->m_hWnd, WM_TIMER, kRefreshTimer, 0);
    world.Pump();
    ASSERT_GT(world.link->sent.size(), sentBefore);
    EXPECT_GT(static_cast<float>(TableQuote(*world.session, stock).volume), volumeBefore);
    EXPECT_NEAR(TableQuote(*world.session, stock).last, world.HostQuote(record).last, 0.001);

    // The report view on the history page of the same session: online, it asks the frame it was handed for
    // the all-quote refresh before it builds the day's bars.
    TestReportShell shell;
    shell.grid = grid;
    TheHisViewMemory = HisViewMemory();
    TheHisViewMemory.startPage = 1;
    TheHisViewMemory.reportType = GT_SZ_A;
    auto* report = new CHisView(*world.session, HisViewServices{shell, {}, {}});
    report->SetQuiet(true);
    CFrameWnd* reportFrame = nullptr;
    ASSERT_NE(OpenInNewFrame(report, "报表分析", 900, 500, &reportFrame), nullptr);
    world.Pump();
    ASSERT_EQ(report->CurrentPage(), 1);
    EXPECT_GT(report->History().RowCount(), 10);
    EXPECT_EQ(shell.refreshes, std::vector<int>{10});
    // Its own refresh (F5 rebuilds the page) asks again.
    report->History().Rebuild();
    EXPECT_EQ(shell.refreshes, (std::vector<int>{10, 10}));

    // The hot-block page opens its current block in the grid view the frame names; the grid asks the host
    // for the block's quotes.
    report->ShowPage(0, 0);
    world.Pump();
    ASSERT_EQ(report->CurrentPage(), 0);
    ASSERT_GE(report->HotBlocks().CurrentBlockId(), 0);
    const size_t sentBeforeBlock = world.link->sent.size();
    report->SendMessage(WM_COMMAND, HC_OPEN_BLOCK, 0);
    world.Pump();
    int type = 0, sub = 0;
    grid->GetGridType(&type, &sub);
    int expectedSub = -1, expectedType = 0;
    CHotBlockReportUnit::BlockListType(report->HotBlocks().CurrentBlockId(), expectedSub, expectedType);
    EXPECT_EQ(type, expectedType);
    EXPECT_EQ(sub, expectedSub);
    ASSERT_GT(world.link->sent.size(), sentBeforeBlock);
    const int blockStock = grid->Unit().Item(0);
    ASSERT_GE(blockStock, 0);
    EXPECT_NEAR(TableQuote(*world.session, blockStock).last,
                world.HostQuote(world.session->StockData().GetStockByIndex(blockStock)).last, 0.001);

    reportFrame->DestroyWindow();
    DeleteCalcInterface();
}
