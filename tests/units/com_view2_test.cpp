// The custom-layout view in a test frame: splits and their limits, unit tests, stock linkage between
// groups, a layout file round trip through the profile functions and a scripted design session.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework/app.h"
#include "net/host_connection.h"
#include "net/logic/host_codec.h"
#include "tests/net/codec_fakes.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_files.h"
#include "tests/units/com_view2_fixture.h"
#include "units/com_view2.h"
#include "units/kline/fxt_unit.h"
#include "units/panels/zhsort_unit.h"
#include "units/stand_in_unit.h"
#include "units/unit_messages.h"

using namespace units;

namespace {

CWinApp theApp("定制版面测试");

std::string FixturePath(const char* name)
{
    std::string path = ZEXW_SOURCE_ROOT "/tests/units/";
    path = (path[0] == '/' ? "Z:" : "") + path + "fixtures/" + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

class ComView2Test : public ComView2Fixture {
protected:
    void SetUp() override
    {
        ComView2Fixture::SetUp();
        if (HasFatalFailure()) return;
        sh = market.Index("999999", 1);
        a = 3;  // a stock of each market
        b = market.Session().StockData().GetMarketStockCount(0) + 3;
    }

    int sh = -1, a = -1, b = -1;
};

TEST_F(ComView2Test, ThreeUnitsSplitTheClientArea)
{
    view->NewThreeUnitLayout();
    ASSERT_EQ(view->Units().count, 3);
    const RECT& r0 = view->Units().slots[0].rect;
    const RECT& r2 = view->Units().slots[2].rect;
    EXPECT_EQ(r0.right, 630);
    EXPECT_EQ(r2.top, 300);
    EXPECT_EQ(r2.left, 630);
    EXPECT_EQ(view->Units().slots[0].unit->Area().left, 1);  // one pixel in from the frame
    EXPECT_EQ(StockOf(1), view->GroupStock(0));
    EXPECT_GE(StockOf(1), 0);
}

TEST_F(ComView2Test, TheFiftiethUnitIsTheLast)
{
    view->CreateRoot(ZST_UNIT, 0, 0, 0, 0);
    for (int i = 1; i < 50; ++i) {
        int slot = 0;
        for (int s = 1; s < view->Units().count; ++s)
            if (view->Tree().NodeOfSlot(s) < view->Tree().NodeOfSlot(slot)) slot = s;
        ASSERT_EQ(view->SplitUnit(slot, ZST_UNIT, 4, i % 2 ? 1 : -1, 50, 0, 0, 0), 1) << i;
    }
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(view->SplitUnit(0, ZST_UNIT, 4, 1, 50, 0, 0, 0), 0);
    EXPECT_EQ(messages.Last(), "不要再乱折腾啦,偶受不了的啦!");
    EXPECT_EQ(view->Units().count, 50);
}

TEST_F(ComView2Test, UnitTestsAndLinkage)
{
    view->SetLoadTime(::GetTickCount() - 5000);
    view->CreateRoot(ZST_UNIT, 0, 0, 0, 0);                 // slot 0, group 1
    view->SplitUnit(0, FXT_UNIT, 100, 1, 50, 1, 0, 0);      // slot 1, group 2
    view->SplitUnit(0, HQ_UNIT, 0, -1, 50, 0, 0, 1);        // slot 2, group 1, locked
    view->SplitUnit(1, FXT_UNIT, 102, -1, 0.5f, -2, 0, 1);  // slot 3, Shanghai index, no room
    view->LayoutAll(1);
    EXPECT_EQ(StockOf(3), sh);
    EXPECT_EQ(view->TestUnit(3, TU_HAS_ROOM), 0);
    EXPECT_EQ(view->TestUnit(3, TU_EXISTS | TU_LOCKED), 1);
    EXPECT_EQ(view->TestUnit(2, TU_LOCKED | TU_NOT_LIST | TU_REAL), 1);
    EXPECT_EQ(view->TestUnit(5, TU_EMPTY), 1);
    EXPECT_EQ(view->TestUnit(-1, TU_EMPTY), 0);

    view->SetFocus(0);
    EXPECT_EQ(view->ChangeStock(a), 1);
    EXPECT_EQ(StockOf(0), a);
    EXPECT_NE(StockOf(1), a);  // group 2, linkage off
    EXPECT_NE(StockOf(2), a);  // locked
    EXPECT_EQ(view->GroupStock(0), a);
    view->SetInterGroupLinkage(true);
    EXPECT_EQ(view->ChangeStock(b), 1);
    EXPECT_EQ(StockOf(1), b);
    EXPECT_NE(StockOf(2), b);
    EXPECT_EQ(StockOf(3), sh);

    // A stock that cannot be found changes nothing; a unit given one shows no stock.
    EXPECT_EQ(view->ChangeStock(9999), 0);
    view->Units().slots[1].unit->SetStock(9999);
    EXPECT_EQ(StockOf(1), -1);
    // Within a second of loading a layout stock changes are ignored; the first layout's load time lies a second
    // ahead, and they are ignored until a second after it.
    view->SetLoadTime(::GetTickCount());
    EXPECT_EQ(view->ChangeStock(a), 0);
    view->SetLoadTime(::GetTickCount() + 1000);
    EXPECT_EQ(view->ChangeStock(a), 0);
    view->SetLoadTime(::GetTickCount() - 1500);
    EXPECT_EQ(view->ChangeStock(a), 1);
}

TEST_F(ComView2Test, ALayoutSavedAndLoadedGivesTheSameUnits)
{
    view->NewThreeUnitLayout();
    view->DragSplitter(0, 333);  // 37% of 900
    view->SetLayoutTitle("ROUND");
    view->SetLayoutName("来回");
    view->SaveLayout(3);
    std::vector<RECT> before;
    for (int s = 0; s < 3; ++s) before.push_back(view->Units().slots[s].rect);
    ASSERT_EQ(view->LoadLayout("ROUND"), 1);
    view->LayoutAll(1);
    ASSERT_EQ(view->Units().count, 3);
    for (int s = 0; s < 3; ++s) {
        const RECT& r = view->Units().slots[s].rect;
        EXPECT_EQ(r.left, before[s].left) << s;
        EXPECT_EQ(r.right, before[s].right) << s;
        EXPECT_EQ(r.top, before[s].top) << s;
        EXPECT_EQ(r.bottom, before[s].bottom) << s;
    }
    EXPECT_EQ(view->LoadLayout("MISSING"), 0);
}

// A layout file that names no stock for its groups (or one the table does not hold) leaves those groups
// without a stock: their units open empty rather than on some unrelated stock (once the stocks at index
// 100 + group). A unit outside groups 1-4 given new content joins group 1 and takes its stock, none here.
TEST_F(ComView2Test, GroupsWhoseStockCannotBeFoundOpenEmpty)
{
    const std::string known = market.Session().StockData().GetStockByIndex(7)->code;
    const int knownMarket = GetStockMarket(market.Session().StockData().GetStockByIndex(7));
    ::CreateDirectoryA((market.UserPath() + "PAD").c_str(), nullptr);
    WriteText(market.UserPath() + "PAD\\NOCODES.sp",
              "[DEAFULTGP]\r\nName=nocodes\r\nUnitNum=3\r\nGPSetCode_Code2=1_ZZ0000\r\nGPSetCode_Code4=" +
                  std::to_string(knownMarket) + "_" + known +
                  "\r\n[STEP0]\r\nSplitWhich=-1\r\nUnitType=FXT_UNIT\r\nUnitStyle=FXT_BIG\r\nHowToSplit=0\r\n"
                  "SplitRatio=100\r\nShowGpNo=1\r\n[STEP1]\r\nSplitWhich=0\r\nUnitType=HQ_UNIT\r\nUnitStyle=ZST_BIG\r\n"
                  "HowToSplit=1\r\nSplitRatio=30\r\nShowGpNo=2\r\n[STEP2]\r\nSplitWhich=1\r\nUnitType=HQ_UNIT\r\n"
                  "UnitStyle=ZST_BIG\r\nHowToSplit=-1\r\nSplitRatio=50\r\nShowGpNo=4\r\n");
    ASSERT_GE(market.Session().StockData().GetMarketStockCount(0), 104);
    ASSERT_EQ(market.Session().StockData().GetStockIndex("600800", 1), NO_STOCK);
    ASSERT_EQ(market.Session().StockData().GetStockIndex("ZZ0000", 1), NO_STOCK);
    ASSERT_EQ(view->LoadLayout("NOCODES"), 1);
    view->LayoutAll(1);
    EXPECT_EQ(view->GroupStock(0), -1);  // no code: the default 1_600800 is not in the table
    EXPECT_EQ(view->GroupStock(1), -1);  // a code the table does not hold
    EXPECT_EQ(view->GroupStock(2), -1);
    EXPECT_EQ(view->GroupStock(3), 7);
    EXPECT_EQ(StockOf(0), -1);
    EXPECT_EQ(StockOf(1), -1);
    EXPECT_EQ(StockOf(2), 7);

    // A unit of the Shanghai-index group (locked, outside groups 1-4) becomes a quote panel of group 1.
    ASSERT_EQ(view->SplitUnit(0, ZST_UNIT, 6, 1, 50, -2, 0, 1), 1);
    const int added = view->Units().count - 1;
    EXPECT_EQ(StockOf(added), sh);
    view->SetFocus(added);
    view->ChangeContent(2000);
    EXPECT_EQ(view->Units().slots[added].type, HQ_UNIT);
    EXPECT_EQ(view->Units().slots[added].group, 4);
    EXPECT_EQ(StockOf(added), -1);
}

TEST_F(ComView2Test, APeriodCodeReachesTheFocusedChartAndIsSavedWithTheLayout)
{
    view->NewThreeUnitLayout();  // slot 0 the K-line chart
    auto period = [&](int slot) { return dynamic_cast<CFxtUnit&>(*view->Units().slots[slot].unit).Period(); };
    view->SetFocus(1);
    view->SendMessage(UM_FUNC_CODE, 808, 0);  // weeks, but the quote panel is focused
    EXPECT_NE(period(0), 5);
    EXPECT_EQ(view->AnalysisFuncCodes(), std::vector<int>{501});
    view->SetFocus(0);
    EXPECT_EQ(view->AnalysisFuncCodes(), std::vector<int>{300});  // days: the page alone
    view->SendMessage(UM_FUNC_CODE, 808, 0);
    EXPECT_EQ(period(0), 5);
    EXPECT_EQ(view->AnalysisFuncCodes(), (std::vector<int>{300, 808}));

    view->SetLayoutTitle("WEEKS");
    view->SaveLayout(4);
    ASSERT_EQ(view->LoadLayout("WEEKS"), 1);
    EXPECT_EQ(period(0), 5);
}

TEST_F(ComView2Test, TheRankingsMarketChoiceIsKeptAndSaved)
{
    view->NewThreeUnitLayout();
    view->SetFocus(2);
    view->ChangeContent(13000);  // composite ranking
    ASSERT_EQ(view->Units().slots[2].type, ZHSORT_UNIT);
    bool enabled = false, checked = false;
    const char* text = nullptr;
    view->SendMessage(WM_COMMAND, 228, 0);
    ASSERT_TRUE(view->CommandState(228, &enabled, &checked, &text));
    EXPECT_TRUE(enabled && checked);
    const auto* ranking = dynamic_cast<units::panels::CZhsortUnit*>(view->Units().slots[2].unit);
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(ranking->Category(), 3);
    view->SetLayoutTitle("RANK");
    view->SaveLayout(5);
    ASSERT_EQ(view->LoadLayout("RANK"), 1);
    view->SetFocus(2);
    ASSERT_TRUE(view->CommandState(228, &enabled, &checked, &text));
    EXPECT_TRUE(checked);
    ranking = dynamic_cast<units::panels::CZhsortUnit*>(view->Units().slots[2].unit);
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(ranking->Category(), 3);
    view->SetFocus(0);  // a chart: no market choice
    ASSERT_TRUE(view->CommandState(228, &enabled, &checked, &text));
    EXPECT_FALSE(enabled);
}

TEST_F(ComView2Test, MarksGoToTheCurrentStock)
{
    view->NewThreeUnitLayout();
    view->SetFocus(0);
    const int stock = view->GetCurrentStock();
    ASSERT_GE(stock, 0);
    auto state = [&](unsigned id) {
        bool enabled = false, checked = false;
        const char* text = nullptr;
        EXPECT_TRUE(view->CommandState(id, &enabled, &checked, &text));
        return std::make_pair(enabled, checked);
    };
    view->SendMessage(WM_COMMAND, ID_CLEAR_MARK + 3, 0);
    EXPECT_EQ(market.Session().StockData().GetStockByIndex(stock)->mark, 3);
    EXPECT_EQ(state(ID_CLEAR_MARK + 3), std::make_pair(true, true));
    EXPECT_EQ(state(ID_CLEAR_MARK + 2), std::make_pair(true, false));
    view->SendMessage(WM_COMMAND, ID_CLEAR_MARK, 0);
    EXPECT_EQ(market.Session().StockData().GetStockByIndex(stock)->mark, 0);
    EXPECT_EQ(state(ID_CLEAR_MARK + 3), std::make_pair(true, false));
}

TEST_F(ComView2Test, RenameWritesTheNewFileAndDeletesTheOld)
{
    view->NewThreeUnitLayout();
    view->SetLayoutTitle("AB");
    view->SetLayoutName("甲");
    view->FinishLayout(5);
    ASSERT_NE(::GetFileAttributesA(view->LayoutPath("AB").c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(view->RenameLayout("乙", "CD", 6), 1);
    EXPECT_EQ(::GetFileAttributesA(view->LayoutPath("AB").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(::GetFileAttributesA(view->LayoutPath("CD").c_str()), INVALID_FILE_ATTRIBUTES);
    const std::vector<PadRecord> list = LoadPadList(market.UserPath());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "CD");
    EXPECT_EQ(list[0].name, "乙");
    EXPECT_EQ(list[0].number, 6);
    EXPECT_FALSE(view->EditMode());
}

TEST_F(ComView2Test, ScriptedDesignSessionMatchesTheGoldenFile)
{
    view->NewBlankLayout();
    EXPECT_EQ(messages.Last(), "提示:新建版面时,请点击右键进行操作!");
    view->SetFocus(0);
    view->SendMessage(WM_COMMAND, 33409, 0);               // K-line chart
    view->SendMessage(WM_COMMAND, ID_INSERT_LEFT + 1, 0);  // an empty cell to the right
    ASSERT_EQ(view->FocusedSlot(), 1);
    view->SendMessage(WM_COMMAND, 33413, 0);               // quote panel
    view->SendMessage(WM_COMMAND, ID_INSERT_BELOW, 0);     // an empty cell below it
    view->SendMessage(WM_COMMAND, 33414, 0);               // time and sales
    view->SendMessage(WM_COMMAND, ID_INSERT_LEFT + 2, 0);  // an empty cell above the time and sales
    view->SendMessage(WM_COMMAND, 33426, 0);               // short quote panel
    // Drag the first splitter from 450 to 540 with the mouse.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(450, 100));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(540, 100));
    EXPECT_EQ(view->Units().slots[0].rect.right, 540);
    messages.Answer(IDOK);
    view->SendMessage(WM_COMMAND, ID_DELETE_UNIT, 0);  // the short quote panel goes
    EXPECT_TRUE(view->Units().slots[view->Units().count - 1].hidden);

    view->SetLayoutTitle("GOLDEN");
    view->SetLayoutName("设计");
    view->SaveLayout(12);
    const std::string saved = ReadText(view->LayoutPath("GOLDEN"));
    const std::string golden = ReadText(FixturePath("design_session.sp"));
    if (golden.empty()) std::ofstream(FixturePath("design_session.sp.new"), std::ios::binary) << saved;
    EXPECT_EQ(saved, golden);
}

// The design menu's contents are enabled by what the hosts granted and by the focused unit. The view is made
// without and with the extended-market host (connect.cfg HasDS); its three units give a focused unit that is
// shown, one locked (the quote panel) and one hidden (the time and sales, deleted); the blank layout has none.
TEST_F(ComView2Test, ContentCommandsFollowTheHostsAndTheFocusedUnit)
{
    enum FocusKind { kShown, kLocked, kHidden, kNone };
    struct Hosts {
        bool hasDS, extOnline, deepGrant, serverAlerts;
    };
    constexpr Hosts kPlain = {false, false, false, false};
    constexpr Hosts kDsDown = {true, false, false, false};
    constexpr Hosts kAll = {true, true, true, true};
    constexpr Hosts kGrant = {false, false, true, false};
    constexpr Hosts kAlerts = {false, false, false, true};
    const struct Case {
        unsigned id;
        FocusKind focus;
        Hosts hosts;
        bool enabled;
    } cases[] = {
        {33401, kShown, kPlain, true},    // 普通走势图: a shown unit is enough
        {33401, kLocked, kPlain, true},   //
        {33380, kShown, kPlain, true},    // 所有市场
        {33401, kHidden, kPlain, false},  //
        {33380, kNone, kPlain, false},    //
        {33431, kShown, kPlain, true},    // the cost distribution, past the deep-quote contents
        {33438, kShown, kPlain, true},    // the first extended market's grid
        {33394, kShown, kPlain, false},   // an extended-market grid without menu text
        {33394, kShown, kDsDown, false},  // the extended-market host enabled, not connected
        {33394, kShown, kAll, true},      //
        {33396, kLocked, kAll, false},    //
        {33395, kHidden, kAll, false},    //
        {33423, kShown, kPlain, false},   // 十档买卖盘 without the deep quote grant
        {33423, kShown, kGrant, true},    //
        {33425, kShown, kPlain, false},   // 逐笔成交明细
        {33426, kShown, kPlain, false},   // 简化行情信息, within the deep-quote range
        {33430, kShown, kGrant, true},    // 行业成交排名
        {33430, kNone, kGrant, true},     // the grant alone decides
        {33434, kShown, kPlain, false},   // 服务器预警 without the login's server alerts
        {33434, kShown, kAlerts, true},   //
        {33435, kShown, kAll, false},     // 新闻信息: never
        {33436, kShown, kPlain, false},   // 卖家券商席位 without the extended-market host
        {33437, kShown, kDsDown, true},   // 买家券商席位: enabled is enough
    };
    AppState& state = market.Session().State();
    const auto keepGrant = KeepValue(state.extQuoteGrant);
    const auto keepRight = KeepValue(state.marketRightFlags[0]);
    const auto keepCapabilities = KeepValue(state.hostCapabilities);
    // The extended-market host's state is the link's, which the view reaches through its codec.
    FakeHostLink link;
    FakeCodecShell codecShell;
    CHostCodec codec(link, codecShell);
    ASSERT_EQ(codec.Init(), 1);
    struct DropCodec {
        units::CComView2*& view;
        ~DropCodec()
        {
            if (view) view->SetCodec(nullptr);
        }
    } dropCodec{view};
    for (bool hasDS : {false, true}) {
        SCOPED_TRACE(hasDS ? "with the extended-market host" : "without the extended-market host");
        view->SetEditMode(true);  // nothing is saved on the way out
        frame->DestroyWindow();
        DispatchPending();
        ComView2Options options{market.UserPath()};
        options.hasDS = hasDS;
        view = new CComView2(UnitViewContext{market.Session(), answers, user, viewShell}, options, layoutShell);
        frame = MakeTestFrame(view, 900, 600, "定制版面");
        ASSERT_NE(frame, nullptr);
        view->SetCodec(&codec);
        DispatchPending();
        view->NewThreeUnitLayout();
        view->SetFocus(1);
        view->SendMessage(WM_COMMAND, ID_LOCK_UNIT, 0);
        ASSERT_TRUE(view->TestUnit(1, TU_LOCKED));
        view->SetFocus(2);
        messages.Answer(IDOK);
        view->DeleteFocusedUnit(true);
        ASSERT_TRUE(view->TestUnit(2, TU_HIDDEN));
        for (FocusKind kind : {kShown, kLocked, kHidden, kNone}) {
            if (kind == kNone) view->OpenLayout(kBlankLayoutPos, true);
            if (kind != kNone) view->SetFocus(kind == kShown ? 0 : kind == kLocked ? 1 : 2);
            ASSERT_EQ(view->FocusedSlot(), kind == kNone ? -1 : kind == kShown ? 0 : kind == kLocked ? 1 : 2);
            for (const Case& c : cases) {
                if (c.focus != kind || c.hosts.hasDS != hasDS) continue;
                state.extQuoteGrant = c.hosts.deepGrant;
                state.marketRightFlags[0] = c.hosts.deepGrant;
                state.hostCapabilities = c.hosts.serverAlerts ? HOSTCAP_SERVER_ALERTS : 0;
                link.extOnline = c.hosts.extOnline;
                bool enabled = !c.enabled, checked = false;
                const char* text = nullptr;
                ASSERT_TRUE(view->CommandState(c.id, &enabled, &checked, &text)) << c.id;
                EXPECT_EQ(enabled, c.enabled) << c.id << " with focus kind " << kind;
            }
        }
    }
}

}  // namespace
