// The command drive of the report view's right-button menus (tests/app/command_drive_popup.h): the menu of
// each report page, every item, in the report the main menu opens in the quote table's place.
#include "tests/app/command_drive_popup.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "res/report_menu_res.h"

namespace {

using drive::Follows;
using drive::Row;

constexpr UINT kHistoryReport = 33082;   // 报价 → 历史行情报表
constexpr UINT kStrengthReport = 33083;  // 报价 → 强弱分析报表
constexpr UINT kPeriodReport = 33084;    // 报价 → 区间分析报表 → 区间涨跌幅度
constexpr UINT kHotReport = 33081;       // 报价 → 热门板块报表
constexpr const char* kReportTitle = "报表分析";

// A row of the report, right-clicked: it becomes the current one and the page's menu opens.
const drive::PopupPlace kHistoryPlace = {"历史行情报表", {300, 200}};

// The history page's menu. One sort indicator is set at the start: 删除排序指标 is grey.
const std::vector<Row> kHistoryRows = {
    {"打开", 32792, Follows::View, "组合图-"},
    {"选择交易日", 33069, Follows::Dialog, "选择交易日"},
    {"更改排序指标", 33078, Follows::Dialog, "指标排序"},
    {"加入排序指标", 33080, Follows::Dialog, "指标排序"},
    {"删除排序指标", 33650, Follows::Grey},
    {"批量操作", 7010, Follows::Dialog, "批量操作本屏股票"},
};

const drive::PopupPlace kStrengthPlace = {"强弱分析报表", {300, 200}};
const std::vector<Row> kStrengthRows = {
    {"打开", 32792, Follows::View, "组合图-"},
    {"选择基准股票", 33077, Follows::Dialog, "选择基准股票"},
    {"设定强度参数", 33075, Follows::Dialog, "设定参数"},
    {"批量操作", 7010, Follows::Dialog, "批量操作本屏股票"},
};
const drive::PopupPlace kPeriodPlace = {"区间分析报表", {300, 200}};
const std::vector<Row> kPeriodRows = {
    {"打开", 32792, Follows::View, "组合图-"},
    {"选择区间", 33072, Follows::Dialog, "选择区间"},
    {"批量操作", 7010, Follows::Dialog, "批量操作本屏股票"},
};
const drive::PopupPlace kHotPlace = {"热门板块报表", {300, 200}};
const std::vector<Row> kHotRows = {
    {"区间热门板块", 33073, Follows::Dialog, "选择区间"},
};

// Items of the pages' menus the drive leaves out, with the reason.
constexpr const char* kListStep =
    "股票类型切换 steps the report's list, drawn in the report only, not seen from outside";
const std::map<UINT, const char*> kHistoryLeftOut = {
    {33071, "前交易日 steps the report's day, drawn in the report only, not seen from outside"},
    {33070, "后交易日 steps the report's day, drawn in the report only, not seen from outside"},
    {33066, kListStep},
};
const std::map<UINT, const char*> kStrengthLeftOut = {
    {33076, "设为基准 makes the current row the benchmark, drawn in the report only"},
    {33066, kListStep},
};
constexpr const char* kPeriodKind =
    "the period report's kind, drawn in the report only (the main menu's drive opens each)";
const std::map<UINT, const char*> kPeriodLeftOut = {
    {33084, kPeriodKind}, {33085, kPeriodKind}, {33086, kPeriodKind}, {33087, kPeriodKind}, {33066, kListStep},
};
constexpr const char* kHotCategory = "the hot blocks' category, drawn in the report only";
const std::map<UINT, const char*> kHotLeftOut = {
    {33079, "打开板块 opens the block of the report's current row in the quote table's place: not driven yet, "
            "what it shows hangs on the hot-block report's rows"},
    {33167, kHotCategory},
    {33168, kHotCategory},
    {33169, kHotCategory},
    {33170, kHotCategory},
    {33171, kHotCategory},
    {33172, kHotCategory},
    {33074, "今日热门板块 sets the report's days to today, drawn in the report only"},
};

class ReportMenuDrive : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_report", &error)) << error;
    }

    // The report takes the quote table's place; it is the home the rows start from and come back to.
    void OpenReport(UINT command)
    {
        PostMessageA(d.frame, WM_COMMAND, command, 0);
        ASSERT_TRUE(PumpUntil(
            [&] {
                if (HWND hint = FindProcessWindow(d.client.Id(), WindowIs::Dialog("提示")))
                    PostMessageA(hint, WM_COMMAND, IDOK, 0);
                return drive::CommandDrive::TitleOf(d.Active()).rfind(kReportTitle, 0) == 0;
            },
            kWindowWaitMs))
            << ProcessWindowsReport(d.client.Id(), "no-report");
        d.home = d.Active();
        d.homeTitle = kReportTitle;
        d.homeCommand = command;
        d.Settle();
    }
    void TearDown() override { d.Stop(); }

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
};

}  // namespace

// Each page's table holds every item of its menu as the program has it, once, or leaves it out with its
// reason.
void ExpectEveryItem(const char* page, int popupIndex, const std::vector<Row>& table,
                     const std::map<UINT, const char*>& leftOut)
{
    const auto items = drive::ProgramMenuItems(IDR_REPORT_MENU, popupIndex);
    ASSERT_FALSE(items.empty()) << "the program has no menu for " << page;
    drive::ExpectEveryItemOnce(page, items, drive::CommandsOf(table), leftOut);
    std::printf("%s's menu: %zu rows (%zu drives), %zu left out\n", page, table.size(), 2 * table.size(),
                leftOut.size());
}

TEST(ReportMenuTable, EveryItemIsARowOrLeftOut)
{
    ExpectEveryItem("历史行情报表", REPORT_POPUP_HISTORY, kHistoryRows, kHistoryLeftOut);
    ExpectEveryItem("强弱分析报表", REPORT_POPUP_STRENGTH, kStrengthRows, kStrengthLeftOut);
    ExpectEveryItem("区间分析报表", REPORT_POPUP_PERIOD, kPeriodRows, kPeriodLeftOut);
    ExpectEveryItem("热门板块报表", REPORT_POPUP_HOT_BLOCKS, kHotRows, kHotLeftOut);
}

TEST_F(ReportMenuDrive, History)
{
    ASSERT_NO_FATAL_FAILURE(OpenReport(kHistoryReport));
    popup.DriveRows(kHistoryRows, kHistoryPlace);
}
TEST_F(ReportMenuDrive, Strength)
{
    ASSERT_NO_FATAL_FAILURE(OpenReport(kStrengthReport));
    popup.DriveRows(kStrengthRows, kStrengthPlace);
}
TEST_F(ReportMenuDrive, Period)
{
    ASSERT_NO_FATAL_FAILURE(OpenReport(kPeriodReport));
    popup.DriveRows(kPeriodRows, kPeriodPlace);
}
TEST_F(ReportMenuDrive, HotBlocks)
{
    ASSERT_NO_FATAL_FAILURE(OpenReport(kHotReport));
    popup.DriveRows(kHotRows, kHotPlace);
}
