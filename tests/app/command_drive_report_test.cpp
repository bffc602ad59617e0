// The command drive of the report view's right-button menus (tests/app/command_drive_popup.h): the menu of
// each report page, every item, in the report the main menu opens in the quote table's place.
#include "tests/app/command_drive_more.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/categories.h"
#include "res/report_menu_res.h"
#include "tests/app/shown_texts.h"
#include "tools/fixture/blocks_fixture.h"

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
constexpr UINT kOpenBlock = 33079;  // 打开板块: the current row's block in the quote table's place
const std::vector<Row> kHotRows = {
    {"区间热门板块", 33073, Follows::Dialog, "选择区间"},
    {"打开板块", kOpenBlock, Follows::View, "行情图-"},
};

// The stocks of each block the hot-block report can list in the home (the market fixture's blocks, regions and
// industries), by the name the quote table's title gives the block.
std::map<std::string, std::set<std::string>> HomeBlocks()
{
    const fixture::MarketData data = fixture::BuildMarketData({});
    std::map<std::string, std::set<std::string>> blocks;
    for (const fixture::SystemBlockSpec& block : fixture::FixtureSystemBlocks(data))
        blocks[block.name].insert(block.codes.begin(), block.codes.end());
    for (const auto& [name, file] : {std::pair<const char*, const char*>{"自选股", "ZXG"}, {"条件股", "TJG"}})
        for (const std::string& key : fixture::FixtureBlockKeys(data, file)) blocks[name].insert(key.substr(1));
    // The regions and industries, by the stocks' own marks.
    for (const fixture::Market& market : data.market)
        for (const STOCKRECORD& stock : market.stocks) {
            const std::string code(stock.code, strnlen(stock.code, sizeof stock.code));
            if (stock.DY >= 1 && stock.DY <= kRegionCount) blocks[kRegions[stock.DY - 1].name].insert(code);
            if (stock.HY >= 1 && stock.HY <= kIndustryCount) blocks[kIndustries[stock.HY - 1].name].insert(code);
        }
    return blocks;
}

bool IsCode(const std::string& text)
{
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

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

    // 打开板块's outcome: the quote table in the report's place lists a block of the home, named in its title,
    // with its stocks alone.
    drive::StateCheck BlockShown()
    {
        return [this](std::string* found) {
            const std::string title = drive::CommandDrive::TitleOf(d.Active());
            const std::string head = "行情图-";
            if (title.rfind(head, 0) != 0) {
                *found = "the active view is \"" + title + "\"";
                return false;
            }
            const auto block = blocks.find(title.substr(head.size()));
            if (block == blocks.end()) {
                *found = "the quote table shows \"" + title + "\", no block of the home";
                return false;
            }
            std::vector<std::string> codes;
            for (const ShownText& t : texts.Of(popup.Pane(), 0)) {
                const size_t first = t.text.find_first_not_of(' '), last = t.text.find_last_not_of(' ');
                const std::string text = first == std::string::npos ? "" : t.text.substr(first, last - first + 1);
                if (IsCode(text)) codes.push_back(text);
            }
            *found = "\"" + title + "\" lists " + std::to_string(codes.size()) + " stocks:";
            for (const std::string& code : codes) *found += " " + code;
            return !codes.empty() && std::all_of(codes.begin(), codes.end(),
                                                 [&](const std::string& code) { return block->second.count(code); });
        };
    }

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    drive::StateDrive more{d, popup};
    ShownTextsReceiver texts;
    const std::map<std::string, std::set<std::string>> blocks = HomeBlocks();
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
    std::vector<drive::StateRow> rows;
    for (const Row& row : kHotRows) rows.push_back({row, row.command == kOpenBlock ? BlockShown() : nullptr});
    more.DriveRows(rows, kHotPlace);
}
