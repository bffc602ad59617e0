// The composite view in a test frame: page building and placement, switching, paging with nine cells,
// the history of visited stocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/app.h"
#include "tests/harness/scoped_value.h"
#include "tests/units/view_harness.h"
#include "units/com_view.h"
#include "units/intraday/zst_unit.h"
#include "units/stand_in_unit.h"
#include "units/unit_messages.h"
#include "units/logic/page_table.h"
#include "units/logic/unit_view_rules.h"
#include "ui/drag_sources.h"

#include <cstdio>

using namespace units;

namespace {

CWinApp theApp("版面测试");

class ComViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        view = new CComView(units::UnitViewContext{market.Session(), answers, user, viewShell}, ComViewOptions(), 0);
        frame = MakeTestFrame(view, 1000, 700, "组合图");
        ASSERT_NE(frame, nullptr);
        DispatchPending();
    }
    void TearDown() override
    {
        if (frame != nullptr) frame->DestroyWindow();
        DispatchPending();
    }
    RECT Rect(int slot) const { return view->Units().slots[slot].rect; }
    std::string TypeOf(int slot) const
    {
        CUnitBase* unit = view->Units().slots[slot].unit;
        if (dynamic_cast<CZstUnit*>(unit) != nullptr) return "ZST_UNIT";
        auto* u = dynamic_cast<CStandInUnit*>(unit);
        return u ? u->TypeName() : std::string();
    }

    units::StandInsOnly standIns;  // the host's tests record what reaches each slot
    LoadedMarket market;
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    CComView* view = nullptr;
    CFrameWnd* frame = nullptr;
};

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(ComViewTest, PagesOneTwoAndSevenPlaceTheirUnits)
{
    view->SetPageCode(0x10100, -1);
    ASSERT_EQ(view->Units().count, 3);
    EXPECT_EQ(TypeOf(0), "ZST_UNIT");
    EXPECT_EQ(TypeOf(1), "HQ_UNIT");
    EXPECT_EQ(TypeOf(2), "TICK_UNIT");
    EXPECT_TRUE(Same(Rect(0), RECT{0, 0, 815, 700}));
    EXPECT_TRUE(Same(Rect(1), RECT{815, 0, 1000, 400}));
    EXPECT_TRUE(Same(Rect(2), RECT{815, 400, 1000, 682}));
    EXPECT_TRUE(view->SideTabs().IsWindowVisible());
    EXPECT_FALSE(view->ExtraTabs().IsWindowVisible());
    EXPECT_EQ(view->Units().slots[0].unit->Area().right, 815);

    view->SetPageCode(0x20501, -1);
    ASSERT_EQ(view->Units().count, 5);
    EXPECT_EQ(TypeOf(1), "LOWHQ_UNIT");
    EXPECT_EQ(TypeOf(3), "HQ10_UNIT");
    EXPECT_TRUE(Same(Rect(0), RECT{0, 0, 630, 700}));
    EXPECT_TRUE(Same(Rect(4), RECT{630, 400, 815, 682}));
    EXPECT_TRUE(view->ExtraTabs().IsWindowVisible());

    // Only the extra changes: the ten-level unit stays, the second extra unit is new.
    CUnitBase* ten = view->Units().slots[3].unit;
    view->SwitchPage(0x20503);
    EXPECT_EQ(view->Units().slots[3].unit, ten);
    EXPECT_EQ(TypeOf(4), "TCANCEL_UNIT");
    // Panel 1 to panel 0xB on page 1 rebuilds the page: two side units fewer.
    view->SetPageCode(0x10100, -1);
    view->SwitchPage(0x10B00);
    EXPECT_EQ(view->Units().count, 2);
    EXPECT_EQ(TypeOf(1), "BIGVOL_UNIT");

    view->SendMessage(WM_COMMAND, ID_MULTI_STOCKS, 0);
    EXPECT_EQ(view->PageCodeValue(), 0x70000);
    ASSERT_EQ(view->Units().count, 9);
    EXPECT_TRUE(Same(Rect(0), RECT{0, 0, 333, 233}));
    EXPECT_TRUE(Same(Rect(8), RECT{666, 466, 1000, 700}));
    EXPECT_FALSE(view->SideTabs().IsWindowVisible());
}

TEST_F(ComViewTest, TheSideColumnHidesAndTheChartTakesAll)
{
    view->SetPageCode(0x10100, -1);
    view->SendMessage(WM_COMMAND, ID_TOGGLE_SIDE, 0);
    EXPECT_FALSE(view->PanelShown());
    EXPECT_TRUE(Same(Rect(0), RECT{0, 0, 1000, 700}));
    EXPECT_FALSE(view->SideTabs().IsWindowVisible());
    view->SendMessage(WM_COMMAND, ID_TOGGLE_SIDE, 0);
    EXPECT_TRUE(Same(Rect(0), RECT{0, 0, 815, 700}));
}

TEST_F(ComViewTest, NineCellsPageThroughAListOfTwenty)
{
    std::vector<short> list;
    for (int i = 0; i < 20; ++i) list.push_back(static_cast<short>(i + 5));
    view->SetStockList(list.data(), 20, 5);
    view->SetPageCode(0x10100, 5);
    view->OnViewCommand(900);
    ASSERT_EQ(view->PageCodeValue(), 0x70000);
    ASSERT_EQ(view->Units().count, 9);
    EXPECT_EQ(view->CellStocks()[0], 5);
    view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(view->CellStocks()[0], 23);
    EXPECT_EQ(view->CellStocks()[1], 24);
    EXPECT_EQ(view->CellStocks()[2], -1);
    EXPECT_EQ(view->Units().slots[2].unit->Stock(), -1);
    EXPECT_EQ(view->Units().slots[1].unit->Stock(), 24);
    view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(view->CellStocks()[0], 5);
    view->SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(view->CellStocks()[0], 23);
    view->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(view->SelectedCell(), 1);
    view->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(view->SelectedCell(), 0);  // after the last filled cell back to the first
    view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(PageCode::From(view->PageCodeValue()).page, 1);
    EXPECT_EQ(view->CurrentStock(), 23);
}

// The page's chart keeps the focus through every page build, so the chart commands of the menus and the
// drawing toolbar reach it (the rebuild once left the view without a focused unit, and the frame refused
// the drawing tools and the periods as disabled).
TEST_F(ComViewTest, ThePagesChartKeepsTheFocusAndTakesTheChartCommands)
{
    view->SetPageCode(0x10100, -1);
    EXPECT_EQ(view->FocusedSlot(), 0);
    view->SetPageCode(0x20100, -1);
    ASSERT_EQ(view->FocusedSlot(), 0);
    ASSERT_EQ(view->Units().slots[0].type, FXT_UNIT);
    for (unsigned id : {4106u, 4118u, 4123u, 4125u, 4203u, 4206u}) {
        bool enabled = false, checked = false;
        ASSERT_TRUE(view->UnitCommandState(id, &enabled, &checked)) << id;
        EXPECT_TRUE(enabled) << id;
    }
    view->SendMessage(WM_COMMAND, 4203, 0);  // 30分钟图, through the view's own update check
    auto* chart = dynamic_cast<CStandInUnit*>(view->Units().slots[0].unit);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Period(), PeriodOfCommand(4203));
}

TEST_F(ComViewTest, HistoryOfVisitedStocks)
{
    view->SetPageCode(0x10100, -1);
    for (int s : {10, 11, 12}) view->ShowStock(s, 0);
    EXPECT_EQ(view->Title().rfind("组合图-", 0), 0u);
    view->SendMessage(WM_COMMAND, ID_HISTORY_BACK, 0);
    EXPECT_EQ(view->CurrentStock(), 11);
    view->ShowStock(13, 0);
    const std::vector<int>& h = view->History().Stocks();
    ASSERT_GE(h.size(), 3u);
    EXPECT_EQ(h[h.size() - 1], 13);
    EXPECT_EQ(h[h.size() - 2], 11);
    EXPECT_EQ(std::count(h.begin(), h.end(), 12), 0);
}

TEST_F(ComViewTest, AStockDroppedOnTheViewIsShown)
{
    view->SetPageCode(0x10100, -1);
    view->ShowStock(10, 0);
    const STOCKRECORD* dropped = market.Session().StockData().GetStockByIndex(14);
    ASSERT_NE(dropped, nullptr);
    auto keep = KeepValue(g_ComDropStock);
    std::snprintf(g_ComDropStock.code, sizeof g_ComDropStock.code, "%s", dropped->code);
    g_ComDropStock.market = dropped->market;
    view->SendMessage(UM_COM_DROPSTOCK, 0, 0);
    EXPECT_EQ(view->CurrentStock(), 14);
    std::snprintf(g_ComDropStock.code, sizeof g_ComDropStock.code, "%s", "NOSUCH");
    view->SendMessage(UM_COM_DROPSTOCK, 0, 0);  // unknown: the view keeps its stock
    EXPECT_EQ(view->CurrentStock(), 14);
}

TEST_F(ComViewTest, DraggingTheSideEdgeResizesAndTheCornerZoomsOut)
{
    view->SetPageCode(0x10100, -1);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(813, 300));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(790, 300));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(780, 300));
    EXPECT_EQ(view->SideWidth(), 220);
    EXPECT_TRUE(Same(Rect(1), RECT{780, 0, 1000, 400}));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(782, 300));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 300));
    EXPECT_EQ(view->SideWidth(), 300);  // at most 300

    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(990, 5));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(990, 5));
    EXPECT_EQ(PageCode::From(view->PageCodeValue()).page, 7);
}

CStandInUnit* StandIn(CComView& v, int slot) { return dynamic_cast<CStandInUnit*>(v.Units().slots[slot].unit); }

// Every unit holds the stock it last painted (none left showing a stock it no longer has).
// The intraday chart is a real unit here (the others are stand-ins): it shows its stock in its title line,
// which the chart's own tests check; the stand-ins record what they painted.
bool NothingStale(CComView& v)
{
    int standIns = 0;
    for (int i = 0; i < v.Units().count; ++i) {
        const CStandInUnit* u = StandIn(v, i);
        if (u == nullptr) continue;
        ++standIns;
        if (u->PaintedStock() != u->Stock()) return false;
    }
    return standIns > 0;
}

// The shell makes a view before its frame shows: the units are built then, but they ask for their data,
// and the tab bars are made, only once the view has appeared.
TEST_F(ComViewTest, AViewMadeBeforeItShowsAsksForItsDataOnceItAppears)
{
    auto* late = new CComView(units::UnitViewContext{market.Session(), answers, user, viewShell}, ComViewOptions(), 10);
    auto* lateFrame = new CFrameWnd;
    RECT r = {0, 0, 1000, 700};
    ::AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    ASSERT_TRUE(
        lateFrame->Create(nullptr, "组合图", WS_OVERLAPPEDWINDOW, CRect(0, 0, r.right - r.left, r.bottom - r.top)));
    late->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), lateFrame, FW_IDW_PANE_FIRST);
    lateFrame->SetActiveView(late);
    late->SendMessage(FW_WM_INITIALUPDATE, 0, 0);
    const int count = late->Units().count;
    ASSERT_GT(count, 0);
    std::vector<int> standIns;  // the slots of stand-ins (the intraday chart is real)
    for (int i = 0; i < count; ++i)
        if (StandIn(*late, i) != nullptr) standIns.push_back(i);
    ASSERT_GE(standIns.size(), 2u);
    for (int i : standIns) EXPECT_EQ(StandIn(*late, i)->Count(UM_REQUESTDATA), 0) << i;
    EXPECT_EQ(late->Units().slots[0].unit->Stock(), 10);
    EXPECT_FALSE(::IsWindow(late->SideTabs().m_hWnd));

    lateFrame->ShowWindow(SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] {
        for (int i : standIns)
            if (StandIn(*late, i)->Count(UM_REQUESTDATA) == 0) return false;
        return ::IsWindow(late->SideTabs().m_hWnd) && ::IsWindow(late->ExtraTabs().m_hWnd);
    }));
    for (int i : standIns) {
        EXPECT_EQ(StandIn(*late, i)->Count(UM_REQUESTDATA), 1) << i;
        EXPECT_TRUE(StandIn(*late, i)->AskedWhileShown()) << i;
    }
    EXPECT_EQ(late->SideTabs().GetTabCount(), 8);
    EXPECT_EQ(late->ExtraTabs().GetTabCount(), 5);
    EXPECT_TRUE(PumpUntil([&] { return NothingStale(*late); }));
    lateFrame->DestroyWindow();
    DispatchPending();
}

// A view whose opener sends its page right after making it (F5 from the quote table) builds that page only,
// for the view's stock, and paints nothing stale; the caption names the stock from the start.
TEST_F(ComViewTest, AViewLeftToItsOpenerBuildsOnlyThePageSentToIt)
{
    auto* late = new CComView(units::UnitViewContext{market.Session(), answers, user, viewShell}, ComViewOptions(), 10);
    late->LeaveFirstPageToOpener();
    CFrameWnd* lateFrame = MakeTestFrame(late, 1000, 700, "组合图");
    ASSERT_NE(lateFrame, nullptr);
    EXPECT_EQ(late->Units().count, 0);
    EXPECT_EQ(late->Title(), std::string("组合图-") + market.Session().StockData().GetStockName(10));

    late->SendMessage(UM_OPENFUNC, 501, 10 + 1);
    EXPECT_EQ(late->PageCodeValue(), 0x10100);
    ASSERT_GT(late->Units().count, 0);
    EXPECT_EQ(late->Units().slots[0].unit->Stock(), 10);
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindow(late->SideTabs().m_hWnd) && ::IsWindow(late->ExtraTabs().m_hWnd); }));
    EXPECT_TRUE(PumpUntil([&] { return NothingStale(*late); }));
    lateFrame->DestroyWindow();
    DispatchPending();
}

// A click on the side tabs under the quote panel (笔 价 细 盘 势) shows that panel, on the intraday and the
// K-line page alike: the bar tells the view it lives in.
TEST_F(ComViewTest, EachSideTabClickedShowsItsPanel)
{
    const struct {
        int tab;
        int panel;
        int type;
    } clicks[] = {{1, 2, FJB_UNIT}, {2, 3, TICK2_UNIT}, {3, 4, MMP_UNIT}, {4, 5, ZST_UNIT}, {0, 1, TICK_UNIT}};
    for (int page : {0x10100, 0x20100}) {
        SCOPED_TRACE(page);
        view->SetPageCode(page, -1);
        ASSERT_TRUE(
            PumpUntil([&] { return ::IsWindow(view->SideTabs().m_hWnd) && view->SideTabs().IsWindowVisible(); }));
        for (const auto& click : clicks) {
            const CRect tab = view->SideTabs().GetTab(click.tab).outer;
            view->SideTabs().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                                         MAKELPARAM(tab.CenterPoint().x, tab.CenterPoint().y));
            view->SideTabs().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(tab.CenterPoint().x, tab.CenterPoint().y));
            EXPECT_TRUE(PumpUntil([&] { return PageCode::From(view->PageCodeValue()).panel == click.panel; }))
                << view->SideTabs().GetTab(click.tab).text;
            EXPECT_EQ(view->Units().slots[2].type, click.type) << click.tab;
            EXPECT_EQ(view->SideTabs().GetCurTab(), click.tab);
        }
    }
}

// The view is kept and shown again on other stocks: each unit holds and paints the new stock, whether the
// page stays (the units are kept) or changes (the units are built anew); the tab bars follow the page.
TEST_F(ComViewTest, AReusedViewShowsTheNewStockAndPaintsNothingStale)
{
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindow(view->SideTabs().m_hWnd) && ::IsWindow(view->ExtraTabs().m_hWnd); }));
    const struct {
        int stock;
        int pageCode;  // 0: the page stays
    } steps[] = {{10, 0x10100}, {11, 0}, {12, 0x20500}, {13, 0}, {14, 0x10100}};
    for (const auto& step : steps) {
        CUnitBase* before = view->Units().slots[0].unit;
        const int codeBefore = view->PageCodeValue();
        view->ShowStock(step.stock, step.pageCode);
        const char* name = market.Session().StockData().GetStockName(step.stock);
        EXPECT_EQ(view->Title(), std::string("组合图-") + (name ? name : "")) << step.stock;
        EXPECT_EQ(view->CurrentStock(), step.stock);
        EXPECT_EQ(view->Units().slots[0].unit->Stock(), step.stock);
        if (step.pageCode == 0 && view->PageCodeValue() == codeBefore) {
            EXPECT_EQ(view->Units().slots[0].unit, before) << "the page's units are kept";
        }
        EXPECT_TRUE(PumpUntil([&] { return NothingStale(*view); })) << step.stock;
        EXPECT_TRUE(view->SideTabs().IsWindowVisible()) << step.stock;
        EXPECT_EQ(view->ExtraTabs().IsWindowVisible() != FALSE, PageCode::From(view->PageCodeValue()).extra != 0);
    }
}

// The frame opens a function on another stock in one message: the view shows the new stock on the
// function's page (built once, for that stock), or on its own page when the function names none.
TEST_F(ComViewTest, AFunctionOpenedOnAnotherStockShowsThatStockOnItsPage)
{
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindow(view->SideTabs().m_hWnd) && ::IsWindow(view->ExtraTabs().m_hWnd); }));
    const struct {
        int funcCode;
        int stock;     // -1: the view's own
        int pageCode;  // 0: the page stays and keeps its units
    } steps[] = {{501, 10, 0x10100}, {300, 11, 0x20500}, {999, 12, 0}, {501, -1, 0x10100}, {999, -1, 0}};
    for (const auto& step : steps) {
        CUnitBase* before = view->Units().slots[0].unit;
        const int codeBefore = view->PageCodeValue();
        const int stockBefore = view->CurrentStock();
        view->SendMessage(UM_OPENFUNC, static_cast<WPARAM>(step.funcCode), static_cast<LPARAM>(step.stock + 1));
        const int stock = step.stock >= 0 ? step.stock : stockBefore;
        EXPECT_EQ(view->CurrentStock(), stock) << step.funcCode;
        EXPECT_EQ(view->Units().slots[0].unit->Stock(), stock) << step.funcCode;
        if (step.pageCode == 0) {
            EXPECT_EQ(view->PageCodeValue(), codeBefore);
            EXPECT_EQ(view->Units().slots[0].unit, before) << "the page's units are kept";
        } else {
            EXPECT_EQ(PageCode::From(view->PageCodeValue()).page, PageCode::From(step.pageCode).page);
        }
        EXPECT_TRUE(PumpUntil([&] { return NothingStale(*view); })) << step.funcCode;
    }
}

}  // namespace

// An indicator shortcut takes the period that the big-font menu announced for the next K-line chart;
// with none announced the chart keeps its own.
// The keyboard wizard's 18 gives the view its own 股改信息 command (a message it posts itself).
TEST_F(ComViewTest, TheWizardsShareReformCodeGivesTheViewItsCommand)
{
    view->SetPageCode(0x10100, 5);
    MSG stale;
    while (PeekMessageA(&stale, view->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {}
    view->OnViewCommand(18);
    MSG posted{};
    ASSERT_TRUE(PeekMessageA(&posted, view->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << "18 posted the view nothing";
    EXPECT_EQ(LOWORD(posted.wParam), 33190);
}

TEST_F(ComViewTest, IndicatorShortcutsTakeTheAnnouncedPeriod)
{
    AnnounceAnalysisPeriod(-1);
    EXPECT_EQ(view->HandleFuncCode(305), 1);
    EXPECT_EQ(view->PendingSubIndex(), 305);
    EXPECT_EQ(view->PendingPeriod(), -1);
    AnnounceAnalysisPeriod(9);  // 多日线
    EXPECT_EQ(view->HandleFuncCode(301), 1);
    EXPECT_EQ(view->PendingSubIndex(), 301);
    EXPECT_EQ(view->PendingPeriod(), 9);
    AnnounceAnalysisPeriod(12);  // not a period: none
    EXPECT_EQ(AnnouncedAnalysisPeriod(), -1);
}
