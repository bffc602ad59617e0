// Quote grids inside a custom layout: the real grid unit made by the layout's factory (keys, rows that
// page a group, a saved category read back), and with recording grids the routing of the grid and list
// commands and messages, request tags, answers to the slot that asked, and the push subscription.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/blocks.h"
#include "core/ext_market.h"
#include "core/stock_table.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/logic/request_id.h"
#include "tables/hq_grid_unit.h"
#include "tests/harness/scoped_value.h"
#include "tests/net/codec_fakes.h"
#include "tests/units/com_view2_fixture.h"
#include "units/intraday/zst_unit.h"
#include "units/layout_grid.h"
#include "units/stand_in_unit.h"
#include "units/unit_answers.h"
#include "units/unit_messages.h"

namespace {

using namespace units;

// ----- the real grid -----

class RealGridTest : public ComView2Fixture {
protected:
    void SetUp() override
    {
        ComView2Fixture::SetUp();
        view->SetLayoutGrids(&grids);
        view->SetLoadTime(0);
    }
    // A grid of all markets (group 1, drives it) on the left, an intraday chart of group 1 on the right.
    void GridAndChart()
    {
        view->CreateRoot(HQGRID_UNIT, 800, 0, 1, 0);
        ASSERT_EQ(view->SplitUnit(0, ZST_UNIT, 0, kSplitLeftRight, 40, 0, 0, 0), 1);
        view->LayoutAll(1);
        DispatchPending();
    }
    CUnitBase* Grid() const { return view->GridAt(0); }
    int GridStock() const { return Grid()->CurrentStock(); }

    CLayoutGridsOf<CHqGridUnit> grids;
};

TEST_F(RealGridTest, TheFactoryMakesAGridThatTakesKeysAndChoosesItsGroupsStock)
{
    GridAndChart();
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(view->GridAt(1), nullptr);
    const std::vector<short> rows = grids.Rows(*Grid());
    ASSERT_GT(rows.size(), 3u);

    view->SetFocus(0);
    EXPECT_EQ(GridStock(), rows[0]);
    view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(GridStock(), rows[2]);

    // Enter on the control grid gives its row to the group; the chart shows it.
    view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(StockOf(1), rows[2]);
    EXPECT_EQ(view->ControlOf(0), 0);

    // PgDn on the chart takes the grid's next row, not the next stock of the table.
    view->SetFocus(1);
    view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(StockOf(1), rows[3]);
    view->SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
    view->SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(StockOf(1), rows[1]);
}

TEST_F(RealGridTest, GridMessagesReachTheFreeGridAndItsCategoryIsSavedAndRead)
{
    GridAndChart();
    view->SetFocus(1);  // the chart: the message still finds the grid
    // Preset 2 of message 2229 shows category 1.
    view->SendMessage(UM_FUNC_CODE, 2, 0);
    int type = -1, block = -1;
    grids.GetType(*Grid(), &type, &block);
    EXPECT_EQ(type, 1);

    view->SetLayoutTitle("GRIDS");
    view->SetLayoutName("表格");
    view->SaveLayout(7);
    view->CreateRoot(ZST_UNIT, 0, 0, 0, 0);
    ASSERT_EQ(view->LoadLayout("GRIDS"), 1);
    ASSERT_NE(Grid(), nullptr);
    view->LayoutAll(1);
    grids.GetType(*Grid(), &type, &block);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(block, -1);
}

// A grid chosen from the design menu shows the category the menu names (a fixed grid its tab's, a grid of all
// categories the first one); a fixed grid of blocks takes a block of its kind, and the layout file keeps it.
TEST_F(RealGridTest, AGridChosenFromTheMenuShowsItsOwnCategory)
{
    view->CreateRoot(ZST_UNIT, 0, 0, 0, 0);
    view->LayoutAll(1);
    view->SetFocus(0);
    CStockDataMgr& stocks = market.Session().StockData();
    const struct {
        unsigned command;
        int type, block;
        int market;  // every row's market; -1 rows of both, -2 no rows
    } grids[] = {
        {33380, 6, -1, -1},    // 所有市场
        {33381, 6, -1, -1},    // Ａ股
        {33382, 7, -1, -1},    // Ｂ股
        {33397, 0, -1, 1},     // 沪Ａ
        {33398, 2, -1, 0},     // 深Ａ
        {33399, 12, -1, -2},   // 中小 (none in this market)
        {33389, -1, 100, -1},  // 地区▲: its first region
        {33390, -1, 200, -1},  // 行业▲: its first industry
    };
    for (const auto& g : grids) {
        SCOPED_TRACE(g.command);
        view->SendMessage(WM_COMMAND, g.command, 0);
        DispatchPending();
        ASSERT_NE(Grid(), nullptr);
        int type = -2, block = -2;
        this->grids.GetType(*Grid(), &type, &block);
        EXPECT_EQ(type, g.type);
        EXPECT_EQ(block, g.block);
        const std::vector<short> rows = this->grids.Rows(*Grid());
        if (g.block < 0) {
            EXPECT_EQ(rows.empty(), g.market == -2);
        }
        if (g.market >= 0) {
            const auto elsewhere = std::count_if(
                rows.begin(), rows.end(), [&](short row) { return stocks.GetStockByIndex(row)->market != g.market; });
            EXPECT_EQ(elsewhere, 0) << "rows of the other market, of " << rows.size();
        }
    }
    // The regions' grid shows the sixth region, and reads it back from the layout file.
    view->SendMessage(WM_COMMAND, 33389, 0);
    view->SendMessage(WM_COMMAND, 9128, 0);
    int type = -2, block = -2;
    this->grids.GetType(*Grid(), &type, &block);
    EXPECT_EQ(block, 105);
    view->SetLayoutTitle("REGIONS");
    view->SetLayoutName("地区");
    view->SaveLayout(8);
    view->CreateRoot(ZST_UNIT, 0, 0, 0, 0);
    ASSERT_EQ(view->LoadLayout("REGIONS"), 1);
    ASSERT_NE(Grid(), nullptr);
    view->LayoutAll(1);
    this->grids.GetType(*Grid(), &type, &block);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(block, 105);
}

// The grid of an extended market chosen from the design menu (三方市场, the n-th market) shows that market:
// its category, and one tab with the market's name; not the Ａ股 a grid of a fixed tab shows by default.
TEST_F(RealGridTest, AGridOfAnExtendedMarketShowsThatMarket)
{
    ScopedValue<bool> extMarkets(market.Session().State().extMarketSwitch, true);
    ScopedValue<int16_t> count(LiveExtSide().marketCount, static_cast<int16_t>(3));
    const char* const names[] = {"港股主板", "商品期货", "外汇行情"};
    ScopedText<32> name0(LiveExtSide().markets[0].name, names[0]);
    ScopedText<32> name1(LiveExtSide().markets[1].name, names[1]);
    ScopedText<32> name2(LiveExtSide().markets[2].name, names[2]);
    view->CreateRoot(ZST_UNIT, 0, 0, 0, 0);
    view->LayoutAll(1);
    view->SetFocus(0);
    for (int n : {0, 2}) {
        SCOPED_TRACE(names[n]);
        view->SendMessage(WM_COMMAND, ID_EXT_MARKET_FIRST + n, 0);
        DispatchPending();
        ASSERT_NE(Grid(), nullptr);
        int type = -2, block = -2;
        grids.GetType(*Grid(), &type, &block);
        EXPECT_EQ(type, GT_FIRST_EXT + n);
        EXPECT_EQ(block, -1);
        EXPECT_TRUE(grids.IsTypeFixed(*Grid()));
        std::vector<std::string> tabs;
        for (const DrawnText& t : grids.ShownTexts(*Grid()))
            if (t.text == names[n] || t.text == "Ａ股") tabs.push_back(t.text);
        EXPECT_EQ(tabs, std::vector<std::string>{names[n]});
    }
    // The layout file names the grid by its market ("HQGRID_" and the name), and reading it back builds the
    // market's grid again.
    view->SetLayoutTitle("EXTGRID");
    view->SetLayoutName("三方");
    view->SaveLayout(9);
    char style[64] = "";
    ::GetPrivateProfileStringA("STEP0", "UnitStyle", "", style, sizeof style, view->LayoutPath("EXTGRID").c_str());
    EXPECT_EQ(std::string(style), std::string("HQGRID_") + names[2]);
    view->CreateRoot(ZST_UNIT, 0, 0, 0, 0);
    ASSERT_EQ(view->LoadLayout("EXTGRID"), 1);
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(view->Units().slots[0].style, kFirstGridStyle + kFirstExtMarketTabStyle + 2);
}

// ----- recording grids -----

class RecordingGrid : public CUnitBase {
public:
    explicit RecordingGrid(const UNITINIT* init) : CUnitBase(init) {}
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT && message != WM_SIZE) got.push_back({message, wParam});
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
    int CurrentStock() const override { return row >= 0 ? row : CUnitBase::CurrentStock(); }
    void OnAnswer(int kind, const HostAnswer&) override { got.push_back({UM_UNITANSWER, static_cast<WPARAM>(kind)}); }
    int LeaveView(bool closeDataWindow) override
    {
        got.push_back({UM_CLOSEDATAWINDOW, closeDataWindow ? 1u : 0u});
        return 0;
    }
    void UserListsChanged() override { got.push_back({UM_GRIDNOTICE, 0}); }
    bool Got(UINT message, WPARAM wParam) const
    {
        return std::find(got.begin(), got.end(), std::make_pair(message, wParam)) != got.end();
    }
    std::vector<std::pair<UINT, WPARAM>> got;
    bool fixed = false;
    int row = -1;
    std::vector<UINT> keys;
};

class RecordingGrids : public ILayoutGrids {
public:
    CUnitBase* Create(const UNITINIT& init, HWND, IRequestIds&) override { return new RecordingGrid(&init); }
    bool IsGrid(const CUnitBase& unit) const override { return dynamic_cast<const RecordingGrid*>(&unit) != nullptr; }
    void KeyDown(CUnitBase& grid, UINT key, UINT, UINT) override
    {
        static_cast<RecordingGrid&>(grid).keys.push_back(key);
    }
    void KeyUp(CUnitBase&, UINT, UINT, UINT) override {}
    bool IsTypeFixed(const CUnitBase& grid) const override { return static_cast<const RecordingGrid&>(grid).fixed; }
    void GetType(const CUnitBase&, int* type, int* block) const override { *type = 6, *block = -1; }
    void SetType(CUnitBase&, int, int) override {}
    void BuildTabs(CUnitBase&, int tabStyle) override { tabs.push_back(tabStyle); }
    void HideTabBar(CUnitBase&) override {}
    // The typed calls are recorded as the view's message that asked for them, with its wParam.
    void ScrollTo(CUnitBase& grid, bool vertical, int position) override
    {
        Record(grid, vertical ? UM_GRID_VSCROLL_MSG : UM_GRID_HSCROLL_MSG, static_cast<WPARAM>(position));
    }
    void ShowList(CUnitBase& grid, int kind, int number) override
    {
        Record(grid, UM_GRID_SHOWLIST, MAKEWPARAM(number, kind));
    }
    void ShowRanking(CUnitBase& grid, int, int preset) override
    {
        Record(grid, UM_GRID_RANKING_MSG, static_cast<WPARAM>(preset));
    }
    void Preset(CUnitBase& grid, int n) override { Record(grid, UM_FUNC_CODE, static_cast<WPARAM>(n)); }
    void JumpTo(CUnitBase& grid, const WizardTarget& target) override
    {
        Record(grid, UM_GRID_WIZARD, static_cast<WPARAM>(target.list));
    }
    static void Record(CUnitBase& grid, UINT message, WPARAM wParam)
    {
        static_cast<RecordingGrid&>(grid).got.push_back({message, wParam});
    }
    std::vector<short> Rows(const CUnitBase&) const override { return {}; }
    std::vector<DrawnText> ShownTexts(const CUnitBase&) const override { return {}; }
    std::vector<int> tabs;
};

// The program's subclass finds the "Grid" view; here it records what it was given.
class GridViewSeeker : public CComView2 {
public:
    using CComView2::CComView2;
    bool SendToGridView(unsigned command) override
    {
        toGridView.push_back(command);
        return true;
    }
    std::vector<unsigned> toGridView;
};

class GridRoutingTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        view = new GridViewSeeker(units::UnitViewContext{market.Session(), answers, user, viewShell},
                                  ComView2Options{market.UserPath()}, layoutShell);
        view->SetLayoutGrids(&grids);
        frame = MakeTestFrame(view, 900, 600, "定制版面");
        ASSERT_NE(frame, nullptr);
        // Slot 0 a chart, slot 1 a fixed grid, slot 2 a free grid.
        view->CreateRoot(ZST_UNIT, 0, 0, 0, 0);
        view->SplitUnit(0, HQGRID_UNIT, 801, kSplitLeftRight, 50, 0, 1, 0);
        view->SplitUnit(1, HQGRID_UNIT, 800, kSplitTopBottom, 50, 1, 1, 0);
        view->LayoutAll(1);
        DispatchPending();
        Grid(1).fixed = true;
    }
    void TearDown() override
    {
        view->SetEditMode(true);
        frame->DestroyWindow();
        DispatchPending();
    }
    RecordingGrid& Grid(int slot) { return *static_cast<RecordingGrid*>(view->GridAt(slot)); }
    void Clear() { Grid(1).got.clear(), Grid(2).got.clear(), view->toGridView.clear(); }
    void Command(unsigned id) { view->SendMessage(WM_COMMAND, id, 0); }

    LoadedMarket market;
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    MessageRecorder messages;
    TestLayoutShell layoutShell;
    RecordingGrids grids;
    GridViewSeeker* view = nullptr;
    CFrameWnd* frame = nullptr;
};

TEST_F(GridRoutingTest, CommandsGoToTheFocusedGridOrTheFirstOtherOne)
{
    ASSERT_NE(view->GridAt(1), nullptr);
    ASSERT_NE(view->GridAt(2), nullptr);
    const struct {
        int focus;
        unsigned command;
        int toSlot;  // -1: no grid gets it
        bool toGridView;
    } cases[] = {
        {2, ID_BATCH_OPERATE, 2, false},  // batch: the focused grid only
        {0, ID_BATCH_OPERATE, -1, false},
        {1, ID_GRID_KIND, 1, false},
        {0, ID_GRID_KIND, -1, false},
        {0, ID_GRID_COLUMNS, 1, false},  // columns: the first other grid
        {2, 32100, 2, false},            // sort and column commands: focused grid first
        {0, 33700, 1, false},
        {0, 9301, 1, false},  // an extended market's tab
        {0, 31980, 1, false},
    };
    for (const auto& c : cases) {
        Clear();
        view->SetFocus(c.focus);
        bool enabled = false, checked = false;
        const char* text = nullptr;
        if (view->CommandState(c.command, &enabled, &checked, &text)) {
            EXPECT_EQ(enabled, c.toSlot >= 0) << c.command << " enabled";
        }
        Command(c.command);
        for (int slot : {1, 2})
            EXPECT_EQ(Grid(slot).Got(WM_COMMAND, c.command), slot == c.toSlot) << c.command << " slot " << slot;
        EXPECT_EQ(!view->toGridView.empty(), c.toGridView) << c.command;
    }
}

TEST_F(GridRoutingTest, WithoutGridsSomeCommandsGoToTheGridView)
{
    view->CreateRoot(ZST_UNIT, 0, 0, 0, 0);
    view->LayoutAll(1);
    for (unsigned id : {unsigned(ID_GRID_COLUMNS), 31977u, 32850u, 9310u, 32100u, 33900u}) {
        view->toGridView.clear();
        Command(id);
        const bool expected = id != 32100u && id != 33900u;
        EXPECT_EQ(!view->toGridView.empty(), expected) << id;
    }
}

TEST_F(GridRoutingTest, GridMessagesFindAGridWhoseCategoryIsFree)
{
    view->SetFocus(1);  // fixed: the free grid takes them
    for (UINT message : {UM_GRID_SHOWLIST, UM_GRID_RANKING_MSG, UM_GRID_WIZARD, UM_FUNC_CODE}) {
        Clear();
        view->SendMessage(message, 5, 0);
        EXPECT_TRUE(Grid(2).Got(message, 5)) << message;
        EXPECT_FALSE(Grid(1).Got(message, 5)) << message;
    }
    // The scroll bars name their grid by slot.
    Clear();
    view->SendMessage(UM_GRID_VSCROLL_MSG, 12, 1);
    EXPECT_TRUE(Grid(1).Got(UM_GRID_VSCROLL_MSG, 12));
    EXPECT_FALSE(Grid(2).Got(UM_GRID_VSCROLL_MSG, 12));
    // 4054 reaches every grid once per change of the blocks.
    Clear();
    LiveState().blocksChangedFlag = true;
    view->SendMessage(UM_GRIDNOTICE, 0, 0);
    view->SendMessage(UM_GRIDNOTICE, 0, 0);
    EXPECT_EQ(std::count(Grid(1).got.begin(), Grid(1).got.end(), std::make_pair(UINT(UM_GRIDNOTICE), WPARAM(0))), 1);
    EXPECT_TRUE(Grid(2).Got(UM_GRIDNOTICE, 0));
    EXPECT_FALSE(LiveState().blocksChangedFlag);
    // New quote tabs: every grid rebuilds its tab bar with all categories.
    grids.tabs.clear();
    view->SendMessage(UM_TABS_CHANGED, 0, 0);
    EXPECT_EQ(grids.tabs, (std::vector<int>{0, 0}));
}

TEST_F(GridRoutingTest, ActivationCatchesUpWithBlockChangesAndDeactivationLeavesTheCursor)
{
    LiveState().blocksChangedFlag = true;
    view->OnActivateView(TRUE, view, nullptr);
    DispatchPending();
    EXPECT_TRUE(Grid(2).Got(UM_GRIDNOTICE, 0));
    EXPECT_FALSE(LiveState().blocksChangedFlag);
    view->OnActivateView(FALSE, nullptr, view);
    DispatchPending();
    EXPECT_TRUE(Grid(1).Got(UM_CLOSEDATAWINDOW, 1));
    EXPECT_TRUE(Grid(2).Got(UM_CLOSEDATAWINDOW, 1));
}

TEST_F(GridRoutingTest, WhatTheMainFrameAsksOfTheLayout)
{
    EXPECT_TRUE(view->HasStockUnit());
    EXPECT_TRUE(view->HasFreeGridUnit());
    Grid(2).fixed = true;
    EXPECT_FALSE(view->HasFreeGridUnit());
    view->SetFocus(2);
    view->EscapeFocusedUnit();
    EXPECT_EQ(Grid(2).keys, std::vector<UINT>{});  // Esc is the unit's message, not a grid key
    EXPECT_TRUE(Grid(2).Got(WM_KEYDOWN, VK_ESCAPE));
    view->CreateRoot(HQGRID_UNIT, 800, 0, 1, 0);
    EXPECT_FALSE(view->HasStockUnit());
}

TEST_F(GridRoutingTest, KeysOnAFocusedGridAreTheGridsOwn)
{
    view->SetFocus(2);
    view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    view->SendMessage(WM_KEYDOWN, VK_DECIMAL, 0);
    EXPECT_EQ(Grid(2).keys, (std::vector<UINT>{VK_NEXT, VK_DOWN, VK_DECIMAL}));
}

TEST_F(GridRoutingTest, AnswersGoToTheSlotThatAskedWithTheViewsTag)
{
    view->SendMessage(UM_REQUESTTAG, 0, 0);
    const uint16_t tag = view->RequestTag();
    ASSERT_NE(tag, 0);
    EXPECT_EQ(GetRequestWindowId(tag), kCustomLayoutWindowId);
    // A second request keeps the tag the view has.
    view->SendMessage(UM_REQUESTTAG, 0, 0);
    EXPECT_EQ(view->RequestTag(), tag);

    const struct {
        int kind;
        int slot;
        int subKind;
        bool currentTag;
        int reached;  // slot that gets UM_UNITANSWER, -1 none
    } cases[] = {
        {0, 2, 99, true, 2},  {0, 1, 99, true, 1}, {0, 2, 99, false, -1},  // an old tag: dropped
        {0, 2, 100, true, 2},  // not a grid page on this link: the ordinary dispatch to the slot
        {0, 0, 7, true, 0},    // a chart's own request kind
    };
    for (const auto& c : cases) {
        Clear();
        HostAnswer answer;
        answer.kind = c.kind;
        answer.header.answerType = MakeUnitAnswerType(c.slot, c.subKind);
        answer.header.requestId = c.currentTag ? tag : static_cast<uint16_t>(tag - 1);
        answer.header.priority = 2;
        answers.Deliver(answer);
        for (int slot : {1, 2})
            EXPECT_EQ(Grid(slot).Got(UM_UNITANSWER, c.subKind), slot == c.reached) << c.slot << "/" << c.subKind;
    }
    // A grid page for a slot that holds no grid (a chart now) reaches nobody.
    CUnitBase* chart = view->Units().slots[0].unit;
    ASSERT_NE(chart, nullptr);
    auto answersSeen = [chart] {
        if (auto* zst = dynamic_cast<CZstUnit*>(chart)) return zst->MessageCount(UM_UNITANSWER);
        auto* standIn = dynamic_cast<CStandInUnit*>(chart);
        return standIn != nullptr ? standIn->Count(UM_UNITANSWER) : -1;
    };
    const int before = answersSeen();
    ASSERT_NE(before, -1);
    HostAnswer answer;
    answer.header.answerType = MakeUnitAnswerType(0, 99);
    answer.header.requestId = tag;
    answers.Deliver(answer);
    EXPECT_EQ(answersSeen(), before);
}

TEST_F(GridRoutingTest, ThePushListHoldsTheGroupsStocksAndTheUnitsStocksOnce)
{
    FakeHostLink link;
    FakeCodecShell shell;
    CHostCodec codec(link, shell);
    ASSERT_EQ(codec.Init(), 1);
    view->SetCodec(&codec);
    view->SetLoadTime(0);
    view->SetFocus(0);
    ASSERT_EQ(view->ChangeStock(3), 1);
    std::vector<short> pushed = view->PushStocks();
    ASSERT_FALSE(pushed.empty());
    EXPECT_LE(pushed.size(), 25u);
    EXPECT_EQ(pushed[0], view->GroupStock(0));
    std::vector<short> sorted = pushed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a stock twice";

    HostTimerState state;
    view->OnHostTimer(kPushTimer, state);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].tag.priority, 2);  // the push request's own, never left behind for others
    EXPECT_EQ(link.sent[0].tag.answerType, kPushAnswerType);
    state.skip = true;
    view->OnHostTimer(kPushTimer, state);
    EXPECT_EQ(link.sent.size(), 1u);
    view->SetCodec(nullptr);
}

}  // namespace
