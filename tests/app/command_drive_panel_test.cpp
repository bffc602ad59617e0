// The command drive of the panels' right-button menus (tests/app/command_drive_more.h): the composite view's
// menus over its side panel (the panel list, with 放大 over panels 1-4) and over a zoomed panel, and the
// quote panel's menu of marks and blocks, every item, in the composite view the main menu opens.
//
// Left out: the composite ranking panel's menu (选项, 市场): it lives only in a custom layout, and the panel
// opens it with the left button on its title's icon, not as a right-button menu of the composite view.
#include "tests/app/command_drive_more.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "res/grid_menus_res.h"

namespace {

using drive::Alt;
using drive::Ctrl;
using drive::Follows;
using drive::Row;
using drive::StateRow;

constexpr UINT kIntradayPage = 33040;  // 功能 → 即时分析: page 1, the intraday chart, side panel 1 (笔)
constexpr UINT kKLinePage = 33041;     // 功能 → 技术分析: page 2, the K-line, side panel 5 (势)
constexpr const char* kComTitle = "组合图-";
constexpr int kSideTabsId = 196;       // the composite view's side tab bar
constexpr UINT kFirstSideTab = 23277;  // the side tabs' commands, 笔 .. 卖
constexpr UINT kZoomIn = 33275, kZoomOut = 33285;
constexpr UINT kUnmark = 33670;  // 取消标记
// Places of menu 455.
constexpr int kSideMenu = 9, kSideZoomMenu = 10, kZoomedMenu = 11, kQuotePanelMenu = 15;

// The side panel, right-clicked above the tab bar at its foot; the quote panel at its head; a zoomed panel.
const drive::PopupPlace kSidePlace = {"侧栏", {-90, -60}};
const drive::PopupPlace kQuotePanelPlace = {"行情面板", {-90, 60}};
const drive::PopupPlace kZoomedPlace = {"放大页", {300, 200}};

HWND SideTabs(drive::PopupDrive& popup) { return GetDlgItem(popup.Pane(), kSideTabsId); }

// The side panel's menu opened again checks the tab's item: the panel the view shows.
drive::StateCheck PanelShown(drive::StateDrive& more, int tab)
{
    return [&more, tab](std::string* found) {
        drive::ItemState state;
        if (!more.ShownItem(kSidePlace, kFirstSideTab + static_cast<UINT>(tab), &state, found)) return false;
        *found = "the side menu opened again shows tab " + std::to_string(tab) + "'s panel " +
                 (state.checked ? "checked" : "not checked");
        return state.checked;
    };
}

// The side column gone: a zoomed page shows one panel over the whole view.
drive::StateCheck SideColumnGone(drive::PopupDrive& popup)
{
    return [&popup](std::string* found) {
        *found = "the side tab bar is still shown";
        HWND bar = SideTabs(popup);
        return bar && !IsWindowVisible(bar);
    };
}

// The panel list of the side menu: each tab's panel is shown and its tab marked; the view's own panel is put
// back after. Outside the edition with broker seats the two seat panels are grey.
std::vector<StateRow> PanelRows(drive::StateDrive& more, int homeTab)
{
    static const char* const kNames[] = {"分时成交明细", "分价表",   "逐笔成交明细", "详细买卖盘",   "分时走势",
                                         "大盘走势",     "相关数值", "主力大单",     "买家券商席位", "卖家券商席位"};
    std::vector<StateRow> rows;
    for (int tab = 0; tab < 10; ++tab) {
        const UINT command = kFirstSideTab + static_cast<UINT>(tab);
        if (tab >= 8) {
            rows.push_back({Row{kNames[tab], command, Follows::Grey}, nullptr, nullptr});
            continue;
        }
        Row row{kNames[tab], command, Follows::View};
        if (tab != homeTab) row.after = kFirstSideTab + static_cast<UINT>(homeTab);
        rows.push_back({row, PanelShown(more, tab), PanelShown(more, homeTab)});
    }
    return rows;
}

// The quote panel's menu sends its choice to the frame, which gives it to the active view.
StateRow FrameRow(Row row) { return StateRow{row, nullptr, nullptr, true}; }
Row KeyedRow(const char* item, UINT command, Follows follows, const char* what, drive::Key key)
{
    Row row{item, command, follows, what};
    row.key = key;
    return row;
}

// Items of the menus the drive leaves out, with the reason.
const std::map<UINT, const char*> kZoomedLeftOut = {
    {6001, "向前翻页 pages the zoomed list back, drawn only, not seen from outside"},
    {6002, "向后翻页 pages the zoomed list on, drawn only, not seen from outside"},
};

std::vector<std::pair<UINT, std::string>> MenuItems(int place)
{
    return drive::ProgramMenuItems(IDR_GRID_CATEGORY_MENUS, place);
}

// The rows of one menu must be every item of it, once, or left out.
void ExpectWhole(int place, const std::vector<StateRow>& rows, const std::map<UINT, const char*>& leftOut = {})
{
    std::vector<UINT> commands;
    for (const StateRow& row : rows) commands.push_back(row.row.command);
    const auto items = MenuItems(place);
    EXPECT_FALSE(items.empty()) << "menu 455 has no place " << place;
    drive::ExpectEveryItemOnce(std::to_string(place), items, commands, leftOut);
}

class PanelMenuDrive : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_panel", &error)) << error;
    }
    void TearDown() override { d.Stop(); }

    // The composite view on the page the main menu's command opens is the home the rows start from and come
    // back to, showing the page's own side panel.
    void OpenHome(UINT command, int tab)
    {
        PostMessageA(d.frame, WM_COMMAND, command, 0);
        ASSERT_TRUE(
            PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()).rfind(kComTitle, 0) == 0; }, kWindowWaitMs))
            << ProcessWindowsReport(d.client.Id(), "no-view");
        d.home = d.Active();
        d.homeTitle = kComTitle;
        d.homeCommand = command;
        std::string found;
        d.Settle();
        if (tab >= 0) {
            ASSERT_TRUE(PumpUntil([&] { return PanelShown(more, tab)(&found); }, kWindowWaitMs)) << found;
        }
        d.Settle();
    }

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    drive::StateDrive more{d, popup};
};

// Over panels 1-4 of the side column the menu offers 放大 first: the panel over the whole view, the side
// column gone; 缩小 brings the intraday page back with its panel.
std::vector<StateRow> SideZoomRows(drive::PopupDrive& popup, drive::StateDrive& more)
{
    Row zoom{"放大", kZoomIn, Follows::View};
    zoom.after = kZoomOut;
    std::vector<StateRow> rows = {{zoom, SideColumnGone(popup), PanelShown(more, 0)}};
    for (const StateRow& row : PanelRows(more, 0)) rows.push_back(row);
    return rows;
}

std::vector<StateRow> ZoomedRows(drive::PopupDrive& popup, drive::StateDrive& more)
{
    Row out{"缩小", kZoomOut, Follows::View};
    out.after = kZoomIn;
    return {{out, PanelShown(more, 0), SideColumnGone(popup)}};
}

// The quote panel's menu: the stock's blocks, its marks, a block to add it to or take it from. A mark is
// seen checked in the menu opened again, and taken off after.
std::vector<StateRow> QuotePanelRows(drive::StateDrive& more)
{
    static const char* const kMarks[] = {"标记①", "标记②", "标记③", "标记④", "标记⑤", "标记⑥"};
    std::vector<StateRow> rows = {
        FrameRow(KeyedRow("所属板块", 559, Follows::DialogHolding, "所属板块", Ctrl('R'))),
        FrameRow({"标记管理", 34039, Follows::Dialog, "标记管理"}),
        FrameRow(KeyedRow("加入到板块", 32795, Follows::Dialog, "加入到板块", Ctrl('Z'))),
        FrameRow(KeyedRow("从板块中删除", 32796, Follows::Dialog, "该股票包括在下列自定义板块中", Alt('D'))),
    };
    auto checked = [&more](UINT command, bool on) -> drive::StateCheck {
        return [&more, command, on](std::string* found) {
            drive::ItemState state;
            if (!more.ShownItem(kQuotePanelPlace, command, &state, found)) return false;
            *found = std::string("the menu opened again shows the mark ") + (state.checked ? "on" : "off");
            return state.checked == on;
        };
    };
    for (int k = 0; k < 6; ++k) {
        const UINT command = 33671 + static_cast<UINT>(k);
        Row row{kMarks[k], command, Follows::View};
        row.after = kUnmark;
        rows.push_back({row, checked(command, true), checked(command, false), true});
    }
    // 取消标记 takes off the mark given first.
    Row unmark{"取消标记", kUnmark, Follows::View};
    unmark.before = 33673;
    rows.push_back({unmark, checked(33673, false), nullptr, true, checked(33673, true)});
    return rows;
}

}  // namespace

// Each menu's table holds every item of the menu as the program has it, once, or leaves it out with its
// reason; the counts for the record.
TEST(PanelMenuTable, EveryItemIsARowOrLeftOut)
{
    // The rows' checks are made, never called: no client runs.
    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    drive::StateDrive more{d, popup};
    const std::vector<StateRow> side = PanelRows(more, 4), sideZoom = SideZoomRows(popup, more),
                                zoomed = ZoomedRows(popup, more), quote = QuotePanelRows(more);
    ExpectWhole(kSideMenu, side);
    ExpectWhole(kSideZoomMenu, sideZoom);
    ExpectWhole(kZoomedMenu, zoomed, kZoomedLeftOut);
    // 取消标记 puts every mark row back: each of them drives it.
    ExpectWhole(kQuotePanelMenu, quote);
    size_t rows = 0, drives = 0, left = kZoomedLeftOut.size();
    for (const auto* table : {&side, &sideZoom, &zoomed, &quote})
        for (const StateRow& row : *table) {
            ++rows;
            drives += 2 + (row.row.key.vk ? 1 : 0);
        }
    std::printf("panels' menus: %zu rows (%zu drives), %zu left out\n", rows, drives, left);
}

TEST_F(PanelMenuDrive, SidePanelOfTheKLine)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome(kKLinePage, 4));
    CaptureWindow(d.frame, "command_drive_panel_kline");
    more.DriveRows(PanelRows(more, 4), kSidePlace);
}

TEST_F(PanelMenuDrive, SidePanelOfTheIntradayChart)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome(kIntradayPage, 0));
    more.DriveRows(SideZoomRows(popup, more), kSidePlace);
}

TEST_F(PanelMenuDrive, ZoomedPanel)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome(kIntradayPage, 0));
    PostMessageA(popup.Pane(), WM_COMMAND, kZoomIn, 0);
    std::string found;
    ASSERT_TRUE(PumpUntil([&] { return SideColumnGone(popup)(&found); }, kWindowWaitMs)) << found;
    d.Settle();
    more.DriveRows(ZoomedRows(popup, more), kZoomedPlace);
    CaptureWindow(d.frame, "command_drive_panel_zoomed");
}

TEST_F(PanelMenuDrive, QuotePanel)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome(kKLinePage, -1));
    CaptureWindow(d.frame, "command_drive_panel_quote");
    more.DriveRows(QuotePanelRows(more), kQuotePanelPlace);
}
