// The command drive of the intraday chart's right-button menu (tests/app/command_drive_popup.h): the menu of
// the chart of today in the composite view the main menu's 即时分析 opens, every item a row or left out with
// its reason. The chart's menu gives its choice to the frame, which hands the view's commands on to it.
#include "tests/app/command_drive_popup.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "res/grid_menus_res.h"

namespace {

using drive::Ctrl;
using drive::Follows;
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
Row Mark(const char* item, UINT command, UINT after)
{
    Row row = R(item, command, Follows::Checked);
    row.after = after;
    return row;
}
// An index's intraday chart in the stock's place; 前只股票 brings the stock back.
Row Index(const char* item, UINT command, const char* title)
{
    Row row = R(item, command, Follows::View, title);
    row.after = kStockBefore;
    return row;
}

const std::vector<Row>& ChartRows()
{
    static const std::vector<Row> rows = [] {
        Row kline = R("进入分析图", 4330, Follows::Popup, "", Plain(VK_F5));
        kline.control = kKLineMenuItem;
        kline.after = kKLinePage;
        return std::vector<Row>{
            kline,
            Index("上证综指走势", 4302, "组合图-沪市综合"),
            Index("深证成份走势", 4308, "组合图-深市成份"),
            Index("沪深300走势", 4319, "组合图-两市三百"),
            R("分时区间统计", 922, Follows::DialogHolding, "区间统计", Ctrl('W')),
            R("叠加指定股票", 33179, Follows::Dialog, "选择叠加的股票", Ctrl('O')),
            Mark("自动叠加对应大盘", 34041, 34041),
            Mark("自动叠加权证的正股", 34042, 34042),
            Mark("当日", 5070, 5070),
            Mark("最近2日", 5071, 5070),
            Mark("最近3日", 5072, 5070),
            Mark("最近4日", 5073, 5070),
            Mark("最近5日", 5074, 5070),
            Mark("10%分时线坐标", 33234, 33234),
            R("所属板块", 559, Follows::DialogHolding, "所属板块"),
            R("加入到板块", 32795, Follows::Dialog, "加入到板块"),
            R("从板块中删除", 32796, Follows::Dialog, "该股票包括在下列自定义板块中"),
        };
    }();
    return rows;
}

const std::map<UINT, const char*> kLeftOut = {
    {571, "删除叠加股票 (Ctrl+G) takes the automatic index off the chart: its own test, "
          "KLineAsAUserDrivesIt.CtrlGTakesTheAutomaticOverlayOffTheIntradayChart"},
    {33294, "分时重播 replays the day in the chart itself, drawn only"},
    {921, "半场走势 (Tab) shows half the day, drawn in the chart only"},
    {33173, "信息地雷 shows the stock's information mines, none in the stand-in information host"},
    {32977, "投资日记 edits the stock's diary in the chart's own pane, drawn only"},
};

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
        const std::vector<Row>& all = ChartRows();
        popup.DriveRows(std::vector<Row>(all.begin() + first, all.begin() + std::min(last, all.size())), kChart);
    }

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
};

}  // namespace

// The table holds every item of the chart's menu as the program has it, once, or leaves it out with its reason.
TEST(IntradayMenuTable, EveryItemIsARowOrLeftOut)
{
    size_t keys = 0;
    for (const Row& row : ChartRows()) keys += row.key.vk != 0;
    const auto items = drive::ProgramMenuItems(IDR_GRID_CATEGORY_MENUS, kIntradayMenu);
    ASSERT_FALSE(items.empty()) << "the program has no intraday chart's menu";
    drive::ExpectEveryItemOnce("", items, drive::CommandsOf(ChartRows()), kLeftOut);
    std::printf("分时图's menu: %zu rows (%zu drives), %zu left out\n", ChartRows().size(),
                2 * ChartRows().size() + keys, kLeftOut.size());
}

TEST_F(IntradayMenuDrive, PagesAndViews) { Drive(0, 6); }
TEST_F(IntradayMenuDrive, Marks) { Drive(6, 14); }
TEST_F(IntradayMenuDrive, Blocks) { Drive(14, 99); }
