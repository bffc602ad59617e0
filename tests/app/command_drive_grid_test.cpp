// The command drive of the quote table's right-button menus (tests/app/command_drive_popup.h): the menu of its
// rows, every item, in the quote table the client shows after its login.
#include "tests/app/command_drive_popup.h"

#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "res/grid_menus_res.h"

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
};

// The column captions, right-clicked over a column right of the code and name: the column menu opens, the
// clicked column's own item grey. Every other item swaps its column into the clicked one's place; the menu
// opened there again shows that item grey.
const drive::PopupPlace kColumnPlace = {"行情表的栏目", {290, 10}};
constexpr UINT kFirstColumnItem = 32100, kLastColumnItem = 32147;
constexpr int kColumnMenu = 1;

// Items of the rows' menu the drive leaves out, with the reason.
const std::map<UINT, const char*> kLeftOut = {
    {33092, "行情/财务栏目切换 changes the quote table's columns, not seen from outside (as in the main menu)"},
};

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
    for (const std::vector<Row>* group : {&kContextRows, &CategoryRows(), &RegionRows(), &IndustryRows()})
        for (const Row& row : *group) {
            rows.push_back(row.command);
            ++count;
            keys += row.key.vk != 0;
        }
    std::vector<std::pair<UINT, std::string>> items;
    HMENU all = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_GRID_MENUS));
    CollectItems(GetSubMenu(all, kRowsMenu), "", &items);
    DestroyMenu(all);
    drive::ExpectEveryItemOnce("", items, rows, kLeftOut);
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
    std::printf("quote table's rows menu: %d rows (%d with a key: %d drives), %zu left out\n", count, keys,
                2 * count + keys, kLeftOut.size());
}

TEST_F(GridMenuDrive, Rows) { popup.DriveRows(kContextRows, kRowsPlace); }
TEST_F(GridMenuDrive, Categories) { popup.DriveRows(CategoryRows(), kRowsPlace); }
TEST_F(GridMenuDrive, Regions) { popup.DriveRows(RegionRows(), kRowsPlace); }
TEST_F(GridMenuDrive, ColumnsFirstHalf) { DriveColumns(kFirstColumnItem, kFirstColumnItem + 23); }
TEST_F(GridMenuDrive, ColumnsSecondHalf) { DriveColumns(kFirstColumnItem + 24, kLastColumnItem); }

// The industries' 52 rows in two shards.
TEST_F(GridMenuDrive, IndustriesFirstHalf)
{
    const std::vector<Row>& all = IndustryRows();
    popup.DriveRows(std::vector<Row>(all.begin(), all.begin() + all.size() / 2), kRowsPlace);
}
TEST_F(GridMenuDrive, IndustriesSecondHalf)
{
    const std::vector<Row>& all = IndustryRows();
    popup.DriveRows(std::vector<Row>(all.begin() + all.size() / 2, all.end()), kRowsPlace);
}
