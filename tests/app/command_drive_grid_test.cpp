// The command drive of the quote table's right-button menus (tests/app/command_drive_popup.h): the menu of its
// rows, every item, in the quote table the client shows after its login.
#include "tests/app/command_drive_grid.h"
#include "tests/app/command_drive_more.h"
#include "tests/app/shown_texts.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "res/grid_menus_res.h"
#include "tools/fixture/blocks_fixture.h"

namespace {

using drive::Ctrl;
using drive::Follows;
using drive::Plain;
using drive::Row;

constexpr UINT kHomeCategory = 32851;  // 深沪Ａ股, the quote table's list after the login
constexpr int kRowsMenu = 0;           // sub-menus of the grid's menu resource
constexpr int kBlocksPopup = 3;        // 板块股票 in the rows' menu

// A row of the table, right-clicked: its menu opens and the row becomes the current one.
const drive::PopupPlace kRowsPlace = {"行情表", {300, 200}};

Row KeyedRow(const char* item, UINT command, Follows follows, const char* what, drive::Key key)
{
    Row row{item, command, follows, what};
    row.key = key;
    return row;
}

// The rows' menu, but for its lists of categories and blocks. The current stock is the right-clicked row's, of
// 深沪Ａ股, no list of the user's: 从当前板块中删除 is grey.
const std::vector<Row> kContextRows = {
    {"打开", 32792, Follows::View, "组合图-"},
    {"所属板块", 559, Follows::DialogHolding, "所属板块"},  // titled with the stock: "庚珏科技(000091)所属板块"
    KeyedRow("加入到板块", 32795, Follows::Dialog, "加入到板块", Ctrl('Z')),
    KeyedRow("从板块中删除", 32796, Follows::Dialog, "该股票包括在下列自定义板块中",
             drive::Key{'Z', true, true, false}),
    KeyedRow("从当前板块中删除", 32797, Follows::Grey, "", Plain(VK_DELETE)),
    {"批量操作", 7010, Follows::Dialog, "批量操作本屏股票"},
    KeyedRow("自动换页", 115, Follows::Box, "你确认自动换页吗", Plain(VK_OEM_MINUS)),
    // Each statistics row is ticked while the table shows it; given again (Row::after) it goes.
    {"统计→平均值", 33644, Follows::Checked, "", {}, 0, 0, 33644},
    {"统计→合计", 33645, Follows::Checked, "", {}, 0, 0, 33645},
    {"统计→最大值", 33646, Follows::Checked, "", {}, 0, 0, 33646},
    {"统计→最小值", 33647, Follows::Checked, "", {}, 0, 0, 33647},
    {"统计→方差", 33648, Follows::Checked, "", {}, 0, 0, 33648},
    {"统计→统计设置...", 33649, Follows::Dialog, "统计参数设置"},
};

// The column captions, right-clicked over a column right of the code and name: the column menu opens, the
// clicked column's own item grey. Every other item swaps its column into the clicked one's place; the menu
// opened there again shows that item grey.
const drive::PopupPlace kColumnPlace = {"行情表的栏目", {290, 10}};
constexpr UINT kFirstColumnItem = 32100, kLastColumnItem = 32147;
constexpr int kColumnMenu = 1;

// 行情/财务栏目切换 (Tab): the columns right of 代码 and 名称 turn to the financial set, read from the table's
// column heads; given again (Row::after), back to the quote set (QuoteAndFinancialColumns).
constexpr UINT kColumnSwitch = 33092;
const Row kColumnRow = [] {
    Row row = KeyedRow("行情/财务栏目切换", kColumnSwitch, Follows::View, "", Plain(VK_TAB));
    row.after = kColumnSwitch;
    return row;
}();

// 从当前板块中删除 (Del) in a user block of three stocks (UserBlockDrive): the current stock leaves the block's
// file and the table; each way takes one.
constexpr UINT kRemoveFromBlock = 32797;
const Row kRemoveRow = KeyedRow("从当前板块中删除", kRemoveFromBlock, Follows::View, "", Plain(VK_DELETE));

// Items of the rows' menu the drive leaves out, with the reason.
const std::map<UINT, const char*> kLeftOut = {};

std::string MenuText(HMENU menu, int position)
{
    char text[256] = "";
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    std::string s = text;
    const size_t tab = s.find('\t');
    return tab == std::string::npos ? s : s.substr(0, tab);
}

// The rows of a list popup of the rows' menu as the program's resources hold it: each item shows its list,
// the view's title then its name; the home list is put back after it.
std::vector<Row> ListRows(std::vector<int> path)
{
    static std::deque<std::string> texts;
    std::vector<Row> rows;
    HMENU all = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_GRID_MENUS));
    HMENU popup = GetSubMenu(all, kRowsMenu);
    for (int step : path) popup = GetSubMenu(popup, step);
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        texts.push_back(MenuText(popup, i));
        const char* item = texts.back().c_str();
        texts.push_back("行情图-" + texts.back());
        Row row{item, GetMenuItemID(popup, i), Follows::View, texts.back().c_str()};
        row.after = kHomeCategory;
        rows.push_back(row);
    }
    DestroyMenu(all);
    return rows;
}

const std::vector<Row>& CategoryRows()
{
    static const std::vector<Row> rows = ListRows({2});
    return rows;
}
const std::vector<Row>& RegionRows()
{
    static const std::vector<Row> rows = ListRows({kBlocksPopup, 0});
    return rows;
}
const std::vector<Row>& IndustryRows()
{
    static const std::vector<Row> rows = ListRows({kBlocksPopup, 1});
    return rows;
}

// Every command id of the rows' menu in the resources, with its text.
void CollectItems(HMENU menu, const std::string& path, std::vector<std::pair<UINT, std::string>>* items)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i))
            CollectItems(sub, path + MenuText(menu, i) + "→", items);
        else if (UINT id = GetMenuItemID(menu, i); id != 0 && id != static_cast<UINT>(-1))
            items->push_back({id, path + MenuText(menu, i)});
    }
}

// The list rows with their effect: the table then holds the list the home's files give the row's name (a
// category by its code families, a region or industry by base.dbf). The row of the home list (深沪Ａ股) starts
// from the first category, where its list is not the table's.
std::vector<Row> WithLists(const std::vector<Row>& rows, drive::CommandDrive& d)
{
    std::vector<Row> with = rows;
    for (Row& row : with) {
        row.effect = drive::GridListRow(d, row.item);
        if (row.command == kHomeCategory) row.before = CategoryRows().front().command;
    }
    return with;
}

class GridMenuDrive : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_grid", &error)) << error;
    }
    void TearDown() override { d.Stop(); }

    // The column item the menu shown greys: the clicked column's own; 0 when none.
    UINT GreyColumn(HMENU shown)
    {
        for (UINT id = kFirstColumnItem; id <= kLastColumnItem; ++id)
            if (d.ShownState(id, shown).grey) return id;
        return 0;
    }

    // The column menu opened at the captions: the clicked column's item.
    UINT ClickedColumn()
    {
        std::string why;
        HMENU shown = popup.Open(kColumnPlace, kFirstColumnItem, false, &why);
        EXPECT_NE(shown, nullptr) << why;
        const UINT grey = shown ? GreyColumn(shown) : 0;
        EXPECT_TRUE(d.EndMenu()) << d.FrontReport();
        return grey;
    }

    // Every column item in [first, last], chosen by keyboard in the menu a right click opened at the captions,
    // shows its column in the clicked one's place; the first column is put back through the view's message.
    void DriveColumns(UINT first, UINT last)
    {
        const UINT original = ClickedColumn();
        ASSERT_NE(original, 0u) << "the column menu greys no item";
        for (UINT id = first; id <= last; ++id) {
            if (id == original) continue;
            const std::string name = std::string(kColumnPlace.name) + ": " + std::to_string(id);
            std::string why;
            HMENU shown = popup.Open(kColumnPlace, id, false, &why);
            const Row row{"", id, Follows::View, ""};
            if (!shown || !popup.Choose(row, shown, &why)) {
                ADD_FAILURE() << name << ": " << why;
                d.Restore(name);
                continue;
            }
            // The choice is taken once the menu has ended: putting back at once would cancel the menu before
            // its Enter, the cancel posted ahead of the key still in the input queue.
            EXPECT_TRUE(PumpUntil([&] { return (d.FrameThread().flags & GUI_INMENUMODE) == 0; }, kWindowWaitMs))
                << name << ": the menu stayed; " << d.FrontReport();
            d.Restore(name);
            EXPECT_EQ(ClickedColumn(), id) << name << ": the clicked column does not show it";
            PostMessageA(popup.Pane(), WM_COMMAND, original, 0);
            EXPECT_EQ(ClickedColumn(), original) << name << ": put back, the clicked column is another";
        }
    }

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
};

}  // namespace

// The table holds every item of the rows' menu as the program's resources have it, once, or leaves it out
// with its reason; and the rows' counts for the record.
TEST(GridMenuTable, EveryItemIsARowOrLeftOut)
{
    std::vector<UINT> rows;
    int count = 0, keys = 0;
    const std::vector<Row> stateRows = {kColumnRow, kRemoveRow};
    for (const std::vector<Row>* group : {&kContextRows, &stateRows, &CategoryRows(), &RegionRows(), &IndustryRows()})
        for (const Row& row : *group) {
            rows.push_back(row.command);
            ++count;
            keys += row.key.vk != 0;
        }
    std::vector<std::pair<UINT, std::string>> items;
    HMENU all = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_GRID_MENUS));
    CollectItems(GetSubMenu(all, kRowsMenu), "", &items);
    DestroyMenu(all);
    // 从当前板块中删除 is grey in 深沪Ａ股 and removes a stock in a user block.
    drive::ExpectEveryItemOnce("", items, rows, kLeftOut, {{kRemoveFromBlock, 2}});
    std::vector<std::pair<UINT, std::string>> columns;
    all = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_GRID_MENUS));
    CollectItems(GetSubMenu(all, kColumnMenu), "", &columns);
    DestroyMenu(all);
    ASSERT_EQ(columns.size(), kLastColumnItem - kFirstColumnItem + 1) << "the column menu is driven by its id range";
    for (const auto& [command, text] : columns)
        EXPECT_TRUE(command >= kFirstColumnItem && command <= kLastColumnItem) << text << " (" << command << ")";
    EXPECT_EQ(CategoryRows().size(), 18u);
    EXPECT_EQ(RegionRows().size(), 32u);
    EXPECT_EQ(IndustryRows().size(), 52u);
    // With an effect of their own: the lists' rows (the table then holds the list, WithLists), and the two state
    // rows, read by cases of their own (QuoteAndFinancialColumns: the column heads; UserBlockDrive: the block's
    // file and the table).
    drive::CommandDrive d;  // the rows' effects are made, never called: no client runs
    size_t effects = stateRows.size();
    for (const std::vector<Row>* lists : {&CategoryRows(), &RegionRows(), &IndustryRows()})
        effects += drive::EffectsOf(WithLists(*lists, d));
    (void)keys;
    drive::PrintTable("quote table's rows menu", static_cast<size_t>(count), effects, kLeftOut);
}

TEST_F(GridMenuDrive, Rows) { popup.DriveRows(kContextRows, kRowsPlace); }
TEST_F(GridMenuDrive, Categories)
{
    // For the record: how many stocks each category lists in the drive's home (an empty list checks its title
    // and that the table holds nothing).
    std::string sizes;
    for (int c = 0; c < drive::kCategoryCount; ++c)
        sizes += std::string(" ") + drive::CategoryName(c) + " " +
                 std::to_string(drive::HomeCategoryList(d.Home(), c).members.size());
    std::printf("the categories' lists:%s\n", sizes.c_str());
    popup.DriveRows(WithLists(CategoryRows(), d), kRowsPlace);
}
TEST_F(GridMenuDrive, Regions) { popup.DriveRows(WithLists(RegionRows(), d), kRowsPlace); }
TEST_F(GridMenuDrive, ColumnsFirstHalf) { DriveColumns(kFirstColumnItem, kFirstColumnItem + 23); }
TEST_F(GridMenuDrive, ColumnsSecondHalf) { DriveColumns(kFirstColumnItem + 24, kLastColumnItem); }

// The industries' 52 rows in two shards.
TEST_F(GridMenuDrive, IndustriesFirstHalf)
{
    const std::vector<Row> all = WithLists(IndustryRows(), d);
    popup.DriveRows(std::vector<Row>(all.begin(), all.begin() + all.size() / 2), kRowsPlace);
}
TEST_F(GridMenuDrive, IndustriesSecondHalf)
{
    const std::vector<Row> all = WithLists(IndustryRows(), d);
    popup.DriveRows(std::vector<Row>(all.begin() + all.size() / 2, all.end()), kRowsPlace);
}

TEST_F(GridMenuDrive, QuoteAndFinancialColumns)
{
    ShownTextsReceiver texts;
    auto columns = [this, &texts](int financial) -> drive::StateCheck {
        return [this, &texts, financial](std::string* found) {
            const std::vector<ShownText> now = texts.Of(popup.Pane(), 0);
            *found = "the table draws " + AllShown(now).substr(0, 600);
            return FinancialColumnsShown(now) == financial;
        };
    };
    std::string found;
    ASSERT_TRUE(PumpUntil([&] { return columns(0)(&found); }, kWindowWaitMs)) << "no quote columns: " << found;
    drive::StateDrive more{d, popup};
    more.DriveRows({{kColumnRow, columns(1), columns(0)}}, kRowsPlace);
}

namespace {

// A home whose block list names the user's blocks of the market fixture (我的板块 holds three stocks), the
// quote table showing 我的板块.
class UserBlockDrive : public GridMenuDrive {
protected:
    void SetUp() override
    {
        d.beforeLogIn = [this](const std::string& home) {
            std::vector<uint8_t> bytes;
            for (const BlockCfgRecord& r : fixture::FixtureBlockCfg()) {
                const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
                bytes.insert(bytes.end(), p, p + sizeof r);
            }
            fixture::WriteBytes(fixture::UserFolderOf(home) + "Block.cfg", bytes);
            blockFile = fixture::UserFolderOf(home) + "blocknew\\" + fixture::FixtureBlockCfg()[0].shortName + ".blk";
        };
        ASSERT_NO_FATAL_FAILURE(GridMenuDrive::SetUp());
        PostMessageA(popup.Pane(), WM_COMMAND, kFirstUserBlock, 0);
        const std::string title = std::string("行情图-") + fixture::FixtureBlockCfg()[0].name;
        ASSERT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()) == title; }, kWindowWaitMs))
            << "the active view is \"" << drive::CommandDrive::TitleOf(d.Active()) << "\", not \"" << title << "\"";
        d.Settle();
    }

    // The codes the block's file lists, in its order.
    std::vector<std::string> BlockCodes() const
    {
        std::vector<std::string> codes;
        const std::string text = ReadText(blockFile);
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find_first_of("\r\n", at);
            if (end == std::string::npos) end = text.size();
            const std::string line = Trimmed(text.substr(at, end - at));
            if (line.size() > 1) codes.push_back(line.substr(1));  // the market's digit, then the code
            at = end + 1;
        }
        return codes;
    }

    // The block lost one of the codes it had, from its file and from the table, which shows the others.
    drive::StateCheck OneRemoved(const std::vector<std::string>* had)
    {
        return [this, had](std::string* found) {
            const std::vector<std::string> now = BlockCodes();
            const std::vector<ShownText> shown = texts.Of(popup.Pane(), 0);
            *found = "the block's file lists " + std::to_string(now.size()) + " of its " + std::to_string(had->size()) +
                     " codes; the table draws " + AllShown(shown).substr(0, 600);
            if (now.size() + 1 != had->size()) return false;
            for (const std::string& code : *had) {
                const bool kept = std::find(now.begin(), now.end(), code) != now.end();
                if ((FindShown(shown, code) != nullptr) != kept) return false;
            }
            return true;
        };
    }

    static constexpr UINT kFirstUserBlock = 33896;  // + k: the k-th user block of the home's block list
    std::string blockFile;
    ShownTextsReceiver texts;
};

}  // namespace

// Each way takes the current stock out of the block: by the view's message, the right click's menu and Del.
TEST_F(UserBlockDrive, RemoveFromTheCurrentBlock)
{
    std::vector<std::string> had = BlockCodes();
    ASSERT_EQ(had.size(), 3u) << blockFile;
    std::string found;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::vector<ShownText> shown = texts.Of(popup.Pane(), 0);
            found = AllShown(shown).substr(0, 600);
            return std::all_of(had.begin(), had.end(), [&](const std::string& c) { return FindShown(shown, c); });
        },
        kWindowWaitMs))
        << "the table does not show the block's stocks: " << found;
    drive::StateDrive more{d, popup};
    const drive::StateRow row{kRemoveRow, OneRemoved(&had)};
    for (drive::PopupWay way : {drive::PopupWay::Message, drive::PopupWay::Click, drive::PopupWay::Key}) {
        more.DriveRow(row, kRowsPlace, way);
        had = BlockCodes();
    }
    EXPECT_TRUE(had.empty()) << "the block still lists " << had.size() << " codes";
}
