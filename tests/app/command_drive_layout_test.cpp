// The design menu of the custom layout (the menu a right click opens in the layout view while its layout is
// being designed) as the command drive's table: every item a row or left out with its reason, checked against
// the menu the program holds. The rows are not driven yet in the running client; the cell rows' putting back
// (删除单元 after its question is answered) is what a drive must wait for first.
#include "tests/app/command_drive_popup.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "res/grid_menus_res.h"

namespace {

using drive::Follows;
using drive::Row;

constexpr int kDesignMenu = 19;             // its place in menu 455
constexpr UINT kDeleteCell = 33339;         // 删除单元

struct Content {
    const char* item;
    UINT command;
};

const std::vector<Content>& Contents()
{
    static const std::vector<Content> contents = {
        {"行情列表→所有市场", 33380}, {"行情列表→Ａ股", 33381},     {"行情列表→Ｂ股", 33382},
        {"行情列表→权证", 33383},     {"行情列表→债券", 33384},     {"行情列表→基金", 33385},
        {"行情列表→三板", 33386},     {"行情列表→组合", 33387},     {"行情列表→自选", 33388},
        {"行情列表→地区▲", 33389},   {"行情列表→行业▲", 33390},   {"行情列表→概念▲", 33391},
        {"行情列表→组合▲", 33392},   {"行情列表→自定▲", 33393},   {"行情列表→沪Ａ", 33397},
        {"行情列表→深Ａ", 33398},     {"行情列表→中小", 33399},     {"综合排名", 33400},
        {"普通走势图", 33401},        {"沪市大盘走势图", 33407},    {"深市大盘走势图", 33408},
        {"普通K线图", 33409},         {"沪市大盘K线图", 33411},     {"深市大盘K线图", 33412},
        {"行情信息", 33413},          {"简化行情信息", 33426},      {"详细分时成交", 33414},
        {"简单分时成交", 33415},      {"详细分价表", 33416},        {"简单分价表", 33417},
        {"CDP值", 33418},             {"详细分钟成交", 33419},      {"简单分钟成交表", 33420},
        {"详细买卖盘", 33421},        {"简单买卖盘", 33422},        {"十档买卖盘", 33423},
        {"买一卖一队列", 33424},      {"逐笔成交明细", 33425},      {"即时撤单排名", 33427},
        {"累计撤单排名", 33428},      {"累计委托排名", 33429},      {"行业成交排名", 33430},
        {"主力大单", 33432},          {"市场雷达", 33433},          {"服务器预警", 33434},
        {"新闻信息", 33435},          {"卖家券商席位", 33436},      {"买家券商席位", 33437},
    };
    return contents;
}

// The cell rows: each insertion makes a second cell (删除单元 then enabled); with two cells 删除单元 asks first.
const std::vector<Row>& CellRows()
{
    static const std::vector<Row> rows = {
        {"左插入", 33335, Follows::View},         {"右插入", 33336, Follows::View}, {"上插入", 33337, Follows::View},
        {"下插入", 33338, Follows::View},         {"删除单元", kDeleteCell, Follows::Box, "你确定删除此单元吗?"},
    };
    return rows;
}

const std::vector<Row>& SwitchRows()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        const std::pair<const char*, UINT> marks[] = {
            {"设为组控单元", 33526}, {"锁定单元宽度", 33536}, {"锁定单元高度", 33537}, {"解除/启用组间联动", 9490}};
        for (const auto& [item, command] : marks) {
            Row row{item, command, Follows::Checked};
            row.after = command;
            r.push_back(row);
        }
        // One empty cell: nothing to delete, no layout of the user's to delete.
        r.push_back(Row{"删除单元", kDeleteCell, Follows::Grey});
        r.push_back(Row{"删除当前版面", 33535, Follows::Grey});
        r.push_back(Row{"修改版面名称", 33525, Follows::Dialog, "保存版面"});
        return r;
    }();
    return rows;
}

const std::map<UINT, const char*> kLeftOut = {
    {33534, "退出设置版面 on the blank layout asks for the layout's name and files it: putting the drive back "
            "would need the filed layout deleted again"},
    {33532, "设为独立单元 locks a unit that shows a stock: grey on the blank layout's empty cell, and its lock is "
            "seen only in how the cell then follows its group"},
    {33527, "分组1: a unit that shows a stock joins the group; the empty cell has none, and the group is seen only "
            "in the stock the cell then follows"},
    {33528, "分组2, as 分组1"},
    {33529, "分组3, as 分组1"},
    {33530, "分组4, as 分组1"},
};

}  // namespace

// The table holds every item of the design menu as the program has it, once, or leaves it out with its reason.
TEST(LayoutMenuTable, EveryItemIsARowOrLeftOut)
{
    std::map<UINT, int> rows;
    for (const Content& c : Contents())
        ++rows[c.command];
    for (const Row& row : SwitchRows())
        ++rows[row.command];
    for (const Row& row : CellRows())
        ++rows[row.command];
    const auto items = drive::ProgramMenuItems(IDR_GRID_CATEGORY_MENUS, kDesignMenu);
    ASSERT_FALSE(items.empty()) << "the program has no design menu";
    std::set<UINT> seen;
    for (const auto& [command, text] : items) {
        seen.insert(command);
        EXPECT_TRUE(rows.count(command) || kLeftOut.count(command)) << text << " (" << command << ") is neither a row nor left out";
        EXPECT_FALSE(rows.count(command) && kLeftOut.count(command)) << text << " is both";
    }
    for (const auto& [command, n] : rows) {
        // 删除单元 is one item driven twice: grey with one cell, asking with two.
        EXPECT_EQ(n, 1 + (command == kDeleteCell)) << command << " is " << n << " rows";
        EXPECT_TRUE(seen.count(command)) << command << " is no item of the menu";
    }
    for (const auto& [command, why] : kLeftOut)
        EXPECT_TRUE(seen.count(command)) << command << " left out (" << why << ") is no item";
    const size_t count = Contents().size() + SwitchRows().size() + CellRows().size();
    std::printf("版面设置's menu: %zu rows, %zu left out\n", count, kLeftOut.size());
}

