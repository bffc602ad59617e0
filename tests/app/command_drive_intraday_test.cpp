// The command drive of the intraday chart's right-button menu (tests/app/command_drive_popup.h): the menu of
// the chart of today in the composite view the main menu's 即时分析 opens, every item a row or left out with
// its reason. The chart's menu gives its choice to the frame, which hands the view's commands on to it.
// Each row that changes the chart reads what it changed (tests/app/command_drive_market.h): the page, the index
// the chart shows, the days it draws, its percentage axis, the overlaid index.
#include "tests/app/command_drive_effects.h"
#include "tests/app/command_drive_market.h"
#include "tests/app/command_drive_more.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "res/grid_menus_res.h"
#include "tests/app/assist_pages.h"
#include "tests/app/shown_texts.h"

namespace {

using drive::Ctrl;
using drive::Follows;
using drive::FrameStateRow;
using drive::Key;
using drive::Plain;
using drive::Row;

constexpr UINT kQuickAnalysis = 33040;  // 功能 → 即时分析: the composite view on its intraday page
constexpr const char* kChartTitle = "组合图-";
constexpr int kIntradayMenu = 7;        // its place in menu 455
constexpr UINT kKLinePage = 4331;       // 进入分时图, the K-line's item that turns back to the intraday chart
constexpr UINT kKLineMenuItem = 33253;  // 主图指标, an item of the K-line's menu only
constexpr UINT kStockBefore = 34019;    // 前只股票: the chart's stock before an index was shown

// Where a user right-clicks the chart of today: its title row, right of its texts; on the K-line page the
// same place is the main pane's title row (no bar or line under the pointer).
const drive::PopupPlace kChart = {"分时图", {700, 10}, false, true};

Row R(const char* item, UINT command, Follows follows, const char* what = "", Key key = {})
{
    Row row{item, command, follows, what};
    row.key = key;
    return row;
}
Row Mark(const char* item, UINT command, UINT after, drive::Effect effect = nullptr)
{
    Row row = R(item, command, Follows::Checked);
    row.after = after;
    row.effect = std::move(effect);
    return row;
}
// An index's intraday chart in the stock's place (the panel quotes the index); 前只股票 brings the stock back.
Row Index(drive::CommandDrive& d, const char* item, UINT command, const char* title, const char* code)
{
    Row row = R(item, command, Follows::View, title);
    row.after = kStockBefore;
    row.effect = drive::IntradayOfIndex(d, title, code);
    return row;
}

constexpr const char* kStock = "000887";          // the chart's stock
constexpr const char* kMarketIndex = "深市成份";  // the index of its market, which 自动叠加对应大盘 overlays

// The chart's menu. 自动叠加权证的正股 changes nothing the chart of a stock that is no warrant draws: its check mark
// alone is read. 当日 starts from two days, the chart's own from the start.
std::vector<Row> ChartRows(drive::CommandDrive& d)
{
    Row kline = R("进入分析图", 4330, Follows::Popup, "", Plain(VK_F5));
    kline.control = kKLineMenuItem;
    kline.after = kKLinePage;
    kline.effect = drive::KLinePage(d);
    const drive::Effect overlaid = [&d](std::string* found) {
        if (HWND ask = FindProcessWindow(d.client.Id(), WindowIs::MessageBoxSaying("是否换成百分比坐标")))
            PostMessageA(ask, WM_COMMAND, IDNO, 0);
        return drive::ChartOverlay(d, kMarketIndex)(found);
    };
    Row today = Mark("当日", 5070, 5070, drive::IntradayDays(d, 1));
    today.before = 5071;
    return {
        kline,
        Index(d, "上证综指走势", 4302, "组合图-沪市综合", "999999"),
        Index(d, "深证成份走势", 4308, "组合图-深市成份", "399001"),
        Index(d, "沪深300走势", 4319, "组合图-两市三百", "399300"),
        R("分时区间统计", 922, Follows::DialogHolding, "区间统计", Ctrl('W')),
        R("叠加指定股票", 33179, Follows::Dialog, "选择叠加的股票", Ctrl('O')),
        Mark("自动叠加对应大盘", 34041, 34041, overlaid),
        Mark("自动叠加权证的正股", 34042, 34042),
        today,
        Mark("最近2日", 5071, 5070, drive::IntradayDays(d, 2)),
        Mark("最近3日", 5072, 5070, drive::IntradayDays(d, 3)),
        Mark("最近4日", 5073, 5070, drive::IntradayDays(d, 4)),
        Mark("最近5日", 5074, 5070, drive::IntradayDays(d, 5)),
        Mark("10%分时线坐标", 33234, 33234, drive::IntradayTenPerCent(d, true)),
        R("所属板块", 559, Follows::DialogHolding, "所属板块"),
        R("加入到板块", 32795, Follows::Dialog, "加入到板块"),
        R("从板块中删除", 32796, Follows::Dialog, "该股票包括在下列自定义板块中"),
    };
}

constexpr UINT kReplay = 33294, kHalfDay = 921, kInfoMine = 33173, kDiary = 32977, kOverlayOff = 571;

// The rows whose outcome is a state read from outside (the tests below drive them with their checks): the
// replay with its dialog and the time it has come to in the chart's title, the half day's section in the
// title, the assist area's pages the chart fills for its stock, and the overlaid stock taken off.
const std::vector<Row>& StateRows()
{
    static const std::vector<Row> rows = [] {
        Row replay = R("分时重播", kReplay, Follows::Dialog, "分时重播");
        Row half = R("半场走势", kHalfDay, Follows::Window, "", Plain(VK_TAB));
        half.after = kHalfDay;
        Row mine = R("信息地雷", kInfoMine, Follows::Window);
        mine.after = drive::kAssistBar;
        Row diary = R("投资日记", kDiary, Follows::Window);
        diary.after = drive::kAssistBar;
        return std::vector<Row>{replay, half, mine, diary,
                                R("删除叠加股票", kOverlayOff, Follows::Window, "", Ctrl('G'))};
    }();
    return rows;
}
const Row& StateRowOf(UINT command)
{
    for (const Row& row : StateRows())
        if (row.command == command) return row;
    return StateRows().front();
}

const std::map<UINT, const char*> kLeftOut = {};

class IntradayMenuDrive : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_intraday", &error)) << error;
        // The composite view on its intraday page is the home the rows start from and come back to.
        PostMessageA(d.frame, WM_COMMAND, kQuickAnalysis, 0);
        ASSERT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()).rfind(kChartTitle, 0) == 0; },
                              kWindowWaitMs))
            << ProcessWindowsReport(d.client.Id(), "no-chart");
        d.home = d.Active();
        d.homeTitle = kChartTitle;
        d.homeCommand = kQuickAnalysis;
        d.Settle();
    }
    void TearDown() override { d.Stop(); }

    void Drive(size_t first, size_t last)
    {
        const std::vector<Row> all = ChartRows(d);
        popup.DriveRows(std::vector<Row>(all.begin() + first, all.begin() + std::min(last, all.size())), kChart);
    }

    // Whether the intraday chart (the view's unit 0) draws the words now; *shown what it draws (for a failure).
    bool ChartDraws(const std::string& words, std::string* shown)
    {
        const std::vector<ShownText> drawn = texts.Of(popup.Pane(), 0);
        *shown = AllShown(drawn);
        return Shows(drawn, words);
    }

    // Whether the chart's title names an overlaid stock (in brackets, with its price).
    bool Overlaid(std::string* shown)
    {
        const std::vector<ShownText> drawn = texts.Of(popup.Pane(), 0);
        *shown = AllShown(drawn);
        for (const ShownText& t : drawn)
            if (Trimmed(t.text).rfind("[", 0) == 0) return true;
        return false;
    }

    // Puts a stock over the chart as a user does: 叠加指定股票 opens the stock picker on the stocks to overlay
    // (the market's index offered first and chosen), and OK takes it: the title names it.
    bool PutOverlay(std::string* why)
    {
        PostMessageA(d.frame, WM_COMMAND, kAddOverlay, 0);
        HWND picker = ExpectWindow(d.client.Id(), WindowIs::Dialog("选择叠加的股票"));
        if (!picker) return Fail(why, "叠加指定股票 opened no picker");
        PostMessageA(picker, WM_COMMAND, IDOK, 0);
        if (!ExpectClosed(picker)) return Fail(why, "the picker did not close on OK");
        std::string shown;
        if (!PumpUntil([&] { return Overlaid(&shown); }, kWindowWaitMs))
            return Fail(why, "the chart's title names no overlaid stock: " + shown);
        d.Settle();
        return true;
    }

    static bool Fail(std::string* why, const std::string& reason)
    {
        *why = reason;
        return false;
    }

    static constexpr UINT kAddOverlay = 33179;

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    drive::StateDrive more{d, popup};
    ShownTextsReceiver texts;
};

// The chart in a home whose installation has the assist area's pages (the information mine, the classified
// information, the diary), which the chart's information commands show for its stock.
class IntradayInfoDrive : public IntradayMenuDrive {
protected:
    void SetUp() override
    {
        d.beforeLogIn = drive::AddAssistAreas;
        IntradayMenuDrive::SetUp();
    }
};

}  // namespace

// The table holds every item of the chart's menu as the program has it, once, or leaves it out with its reason.
TEST(IntradayMenuTable, EveryItemIsARowOrLeftOut)
{
    drive::CommandDrive d;  // the rows' effects are made, never called: no client runs
    const std::vector<Row> rows = ChartRows(d);
    const size_t effects = drive::EffectsOf(rows);
    const auto items = drive::ProgramMenuItems(IDR_GRID_CATEGORY_MENUS, kIntradayMenu);
    ASSERT_FALSE(items.empty()) << "the program has no intraday chart's menu";
    std::vector<UINT> commands = drive::CommandsOf(rows);
    for (const Row& row : StateRows()) commands.push_back(row.command);
    drive::ExpectEveryItemOnce("", items, commands, kLeftOut);
    // The rows of StateRows check their state each; the others their effect, if any.
    drive::PrintTable("分时图's menu", commands.size(), effects + StateRows().size(), kLeftOut);
}

TEST_F(IntradayMenuDrive, PagesAndViews) { Drive(0, 6); }
TEST_F(IntradayMenuDrive, Marks) { Drive(6, 14); }
TEST_F(IntradayMenuDrive, Blocks) { Drive(14, 99); }

// 分时重播: the replay's dialog opens and the chart's title tells the time the replay has come to, the day's
// first minute; closing the dialog stops the replay, and the title tells no replay again. 半场走势: the title
// tells the section of the day the chart shows, and given again the whole day is back. Each way: the message
// to the frame, the right click's menu, and Tab for 半场走势.
TEST_F(IntradayMenuDrive, ReplayAndHalfDay)
{
    std::string shown;
    const drive::StateRow replay = FrameStateRow(StateRowOf(kReplay), [&](std::string* found) {
        const bool dialog = FindProcessWindow(d.client.Id(), WindowIs::Dialog("分时重播")) != nullptr;
        const bool told = ChartDraws("重播09:31", &shown);
        *found = (dialog ? "the chart's title tells no replay at 09:31: " : "no replay dialog; ") + shown;
        return dialog && told;
    });
    for (drive::PopupWay way : {drive::PopupWay::Message, drive::PopupWay::Click}) {
        more.DriveRow(replay, kChart, way);
        EXPECT_TRUE(PumpUntil([&] { return !ChartDraws("重播", &shown); }, kWindowWaitMs))
            << "分时重播 by " << drive::PopupWayName(way)
            << ": the dialog closed, the title still tells a replay: " << shown;
    }
    more.DriveRows({FrameStateRow(
                       StateRowOf(kHalfDay),
                       [&](std::string* found) {
                           *found = "the chart's title tells no section of the day: " + shown;
                           return ChartDraws("区段", &shown);
                       },
                       [&](std::string* found) {
                           *found = "the chart's title still tells a section of the day: " + shown;
                           return !ChartDraws("区段", &shown);
                       })},
                   kChart);
}

// 信息地雷 and 投资日记: the assist area shows its information-mine page, and its diary page, with the chart's
// stock drawn into each by the information library (its page 1, the day's titles, and its page 3, the diary
// entries); the frame's assist command hides the area again after each drive. Each way: the message to the
// frame, the right click's menu, and 信息地雷 by its code 16 in the keyboard wizard.
TEST_F(IntradayInfoDrive, InformationPagesOfTheChartsStock)
{
    const drive::StateRow mine = drive::AssistRow(d.frame, StateRowOf(kInfoMine), "地雷", 1, kStock);
    more.DriveRows({mine, drive::AssistRow(d.frame, StateRowOf(kDiary), "日记", 3, kStock)}, kChart);
    more.DriveByCode(mine, "16");
}

// 删除叠加股票 (and its Ctrl+G) with a stock overlaid first (叠加指定股票): the chart's title names the overlaid
// stock no more.
TEST_F(IntradayMenuDrive, RemoveAnOverlaidStock)
{
    std::string shown;
    const drive::StateRow off = FrameStateRow(StateRowOf(kOverlayOff), [&](std::string* found) {
        const bool overlaid = Overlaid(&shown);
        *found = "the chart's title still names an overlaid stock: " + shown;
        return !overlaid;
    });
    for (drive::PopupWay way : {drive::PopupWay::Message, drive::PopupWay::Click, drive::PopupWay::Key}) {
        std::string why;
        ASSERT_TRUE(PutOverlay(&why)) << why;
        more.DriveRow(off, kChart, way);
    }
}
