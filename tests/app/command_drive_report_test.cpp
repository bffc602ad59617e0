// The command drive of the report view's right-button menus (tests/app/command_drive_popup.h): the menu of
// 历史行情报表, every item, in the report the main menu opens in the quote table's place.
#include "tests/app/command_drive_popup.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "res/report_menu_res.h"
#include "tests/harness/screen_files.h"

namespace {

using drive::Follows;
using drive::Row;

constexpr UINT kHistoryReport = 33082;   // 报价 → 历史行情报表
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

// Items of the history page's menu the drive leaves out, with the reason.
const std::map<UINT, const char*> kHistoryLeftOut = {
    {33071, "前交易日 steps the report's day, drawn in the report only, not seen from outside"},
    {33070, "后交易日 steps the report's day, drawn in the report only, not seen from outside"},
    {33066, "股票类型切换 steps the report's list, drawn in the report only, not seen from outside"},
};

// The command ids of a popup of the report's menu as the client's program holds it.
std::vector<std::pair<UINT, std::string>> ProgramMenuItems(int popupIndex)
{
    std::vector<std::pair<UINT, std::string>> items;
    HMODULE program = LoadLibraryExA((ProgramFolder() + "ZexW.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HMENU menu = program ? LoadMenuA(program, MAKEINTRESOURCEA(IDR_REPORT_MENU)) : nullptr;
    HMENU popup = menu ? GetSubMenu(menu, popupIndex) : nullptr;
    for (int i = 0; popup && i < GetMenuItemCount(popup); ++i) {
        char text[256] = "";
        GetMenuStringA(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (UINT id = GetMenuItemID(popup, i); id != 0 && id != static_cast<UINT>(-1))
            items.push_back({id, text});
    }
    if (menu)
        DestroyMenu(menu);
    if (program)
        FreeLibrary(program);
    return items;
}

class ReportMenuDrive : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_report", &error)) << error;
        // The report takes the quote table's place; it is the home the rows start from and come back to.
        PostMessageA(d.frame, WM_COMMAND, kHistoryReport, 0);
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
        d.homeCommand = kHistoryReport;
        d.Settle();
    }
    void TearDown() override { d.Stop(); }

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
};

}  // namespace

// The table holds every item of the history page's menu as the program has it, once, or leaves it out with
// its reason.
TEST(ReportMenuTable, EveryItemIsARowOrLeftOut)
{
    std::map<UINT, int> rows;
    for (const Row& row : kHistoryRows)
        ++rows[row.command];
    const auto items = ProgramMenuItems(REPORT_POPUP_HISTORY);
    ASSERT_FALSE(items.empty()) << "the program has no report menu";
    std::set<UINT> seen;
    for (const auto& [command, text] : items) {
        seen.insert(command);
        EXPECT_TRUE(rows.count(command) || kHistoryLeftOut.count(command))
            << text << " (" << command << ") is neither a row nor left out";
        EXPECT_FALSE(rows.count(command) && kHistoryLeftOut.count(command)) << text << " is both";
    }
    for (const auto& [command, n] : rows) {
        EXPECT_EQ(n, 1) << command << " is " << n << " rows";
        EXPECT_TRUE(seen.count(command)) << command << " is no item of the menu";
    }
    std::printf("history report's menu: %zu rows (%zu drives), %zu left out\n", kHistoryRows.size(),
                2 * kHistoryRows.size(), kHistoryLeftOut.size());
}

TEST_F(ReportMenuDrive, History) { popup.DriveRows(kHistoryRows, kHistoryPlace); }
