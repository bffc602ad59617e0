// The contents of the function, compact function, category and formula panes, the self-selected stock
// lines, the web links of "webinfo.ini", a node's list file, the information trees and the financial-news
// titles: tables of inputs and the items they give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/ini_document.h"
#include "info/logic/info_tree_files.h"
#include "info/logic/info_tree_items.h"
#include "info/logic/tree_pane_contents.h"

using namespace info;

namespace {

// Gives the index of the first item with this exact text, or -1. Several tests index with the
// result directly, so a text missing there would read outside the list; where that matters most
// the index is asserted first.
int FindText(const PaneItems& items, const std::string& text)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].text == text) return static_cast<int>(i);
    return -1;
}

// Collects direct children only, in list order, by scanning the parent indices. The order matters
// to the callers, which compare the n-th child with the n-th expected pair.
std::vector<int> ChildrenOf(const PaneItems& items, int parent)
{
    std::vector<int> children;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].parent == parent) children.push_back(static_cast<int>(i));
    return children;
}

}  // namespace

TEST(FunctionTreeTest, CustomLayoutsAndIndicatorCounts)
{
    const std::vector<CustomLayoutName> two = {{"81", "早盘"}, {"82", "收盘"}};
    std::vector<std::string> full(22, "MACD 平滑异同");
    // An indicator with an empty name keeps its place: entry 3 is expected further down as ".304
    // 未知指标", since 301 + 3 = 304.
    full[3].clear();
    struct Case {
        bool customPad;
        std::vector<CustomLayoutName> layouts;
        std::vector<std::string> analysis;
        const char* first;
        size_t indicators;
    };
    // The layout group comes first only when the custom pad is on and there is at least one
    // layout; otherwise the list opens with "大盘分析". The last case hands over 30 indicators to show
    // that the list is cut at 22.
    const Case cases[] = {
        {true, two, full, "定制版面", 22},
        {false, two, full, "大盘分析", 22},
        {true, {}, full, "大盘分析", 22},
        {true, two, {"KDJ 随机指标", "RSI 相对强弱"}, "定制版面", 2},
        {false, {}, std::vector<std::string>(30, "X"), "大盘分析", 22},
    };
    for (const Case& c : cases) {
        const PaneItems items = FunctionTreeItems(c.customPad, c.layouts, "收盘", c.analysis);
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items[0].text, c.first);
        const int analysis = FindText(items, "技术分析");
        ASSERT_GE(analysis, 0);
        const std::vector<int> children = ChildrenOf(items, analysis);
        EXPECT_EQ(children.size(), c.indicators);
        for (size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ(items[children[i]].data, TreePair(2, 301 + static_cast<int>(i)));
        // The group after the indicators keeps its own pairs, however many indicators there are.
        const int reports = FindText(items, "报表分析");
        ASSERT_GE(reports, 0);
        const std::vector<int> reportChildren = ChildrenOf(items, reports);
        ASSERT_EQ(reportChildren.size(), 7u);
        EXPECT_EQ(items[reportChildren[0]].text, ".400 热门板块报表");
        EXPECT_EQ(items[reportChildren[0]].data, TreePair(5, 400));
    }
    // Layouts follow their group item at once and carry 2000 plus their position, so "82" gets
    // 2001. The third argument names the initial layout, which is marked "(初始)" in the text.
    const PaneItems withLayouts = FunctionTreeItems(true, two, "收盘", full);
    EXPECT_EQ(withLayouts[1].text, "81 早盘");
    EXPECT_EQ(withLayouts[1].data, 2000);
    EXPECT_EQ(withLayouts[2].text, "82 收盘(初始)");
    EXPECT_EQ(withLayouts[2].data, 2001);
    EXPECT_EQ(withLayouts[FindText(withLayouts, ".304 未知指标")].data, TreePair(2, 304));
    EXPECT_EQ(withLayouts[FindText(withLayouts, ".301 MACD 平滑异同")].parent, FindText(withLayouts, "技术分析"));
}

TEST(FunctionTreeTest, FixedLeavesCarryTheirPairs)
{
    const PaneItems items = FunctionTreeItems(false, {}, "", {});
    struct Leaf {
        const char* text;
        int32_t data;
        bool topLevel;
    };
    // The number in a leaf's text is mostly the second half of its pair, but ".920 星空图" carries
    // TreePair(6, 0). The pairs are therefore written out here and not worked out from the text.
    const Leaf leaves[] = {
        {".101 上证１８０走势", TreePair(2, 101), false},
        {".119 沪深300走势", TreePair(2, 119), false},
        {".201 分类行情显示", TreePair(1, 201), false},
        {".226 市净率排名", TreePair(1, 226), false},
        {".508 ETF基金分析", TreePair(2, 508), false},
        {"个股资料", TreePair(0, 1100), true},
        {"交易委托", TreePair(0, 1000), true},
        {".920 星空图", TreePair(6, 0), false},
        {".921 江恩正方", TreePair(0, 921), false},
        {".937 用户论坛", TreePair(0, 937), false},
    };
    for (const Leaf& leaf : leaves) {
        const int at = FindText(items, leaf.text);
        ASSERT_GE(at, 0) << leaf.text;
        EXPECT_EQ(items[at].data, leaf.data) << leaf.text;
        EXPECT_EQ(items[at].parent < 0, leaf.topLevel) << leaf.text;
        EXPECT_FALSE(HasChildren(items, at));
    }
    EXPECT_EQ(items.back().text, ".937 用户论坛");
}

// The first group has ten fixed children, then the stocks, numbered from 150. The cap of 50 ends
// them at 150 + 49 = 199, so 80 names give the same last number as 50.
TEST(CompactTreeTest, SelfSelectedStocksAreCappedAtFifty)
{
    struct Case {
        size_t names;
        size_t shown;
    };
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{50, 50}, Case{80, 50}}) {
        std::vector<std::string> names;
        for (size_t n = 0; n < c.names; ++n) names.push_back("stock" + std::to_string(n));
        const PaneItems items = CompactFunctionTreeItems(names);
        const std::vector<int> first = ChildrenOf(items, 0);
        ASSERT_EQ(first.size(), 10 + c.shown);
        EXPECT_EQ(items[first[0]].data, TreePair(2, 501));
        if (c.shown) {
            EXPECT_EQ(items[first[10]].data, TreePair(2, 150));
            EXPECT_EQ(items[first.back()].data, TreePair(2, 150 + static_cast<int>(c.shown) - 1));
            EXPECT_LE(items[first.back()].data & 0xFFFF, 199);
        }
    }
    // Without any stocks the other groups are still there. Two of them carry the plain values 2000
    // and 9000, the others checked here carry pairs.
    const PaneItems items = CompactFunctionTreeItems({});
    EXPECT_EQ(items[FindText(items, "技术分析")].data, TreePair(2, 350));
    EXPECT_EQ(items[FindText(items, "报价分析")].data, 2000);
    EXPECT_EQ(items[FindText(items, "系统工具")].data, 9000);
    EXPECT_EQ(items[FindText(items, "板块维护")].data, TreePair(0, 931));
}

TEST(CompactTreeTest, SelfSelectedLines)
{
    // Both forms are read: "market#code", and a single market digit followed by the six-digit
    // code, so "1600000" means the same as "1#600000". Blanks around a line and either line end
    // are accepted. Empty lines, "abc", a line without a market and one without a code are
    // dropped, which leaves four of the lines.
    const std::vector<StockRef> stocks =
        ReadSelfSelectedLines("1#600000\r\n  1600000 \r\n\r\n0000001\nabc\n#600001\n12#123456\n1#\n");
    ASSERT_EQ(stocks.size(), 4u);
    EXPECT_EQ(stocks[0].market, 1);
    EXPECT_EQ(stocks[0].code, "600000");
    EXPECT_EQ(stocks[1].market, stocks[0].market);
    EXPECT_EQ(stocks[1].code, stocks[0].code);
    EXPECT_EQ(stocks[2].market, 0);
    EXPECT_EQ(stocks[2].code, "000001");
    EXPECT_EQ(stocks[3].market, 12);
    EXPECT_TRUE(ReadSelfSelectedLines("").empty());
}

TEST(CategoryTreeTest, BlocksAndTheEmptyUserNode)
{
    BlockNames blocks;
    blocks.regions = {"北京", "上海"};
    blocks.industries = {"钢铁"};
    PaneItems items = CategoryTreeItems(blocks);
    EXPECT_EQ(items[0].text, "上证Ａ股");
    // The fixed categories come first and the last of them carries its own index, 17. The block
    // names carry a group in the high word and a position in the low word: "上海", the second
    // region, is 0x20001.
    EXPECT_EQ(items[17].text, "特色品种");
    EXPECT_EQ(items[17].data, 17);
    EXPECT_EQ(items[FindText(items, "上海")].data, 0x20001);
    EXPECT_EQ(items[FindText(items, "钢铁")].data, 0x30000);
    int user = FindText(items, "用户定义板块");
    EXPECT_EQ(items[user].data, kNoUserBlocksData);
    EXPECT_FALSE(HasChildren(items, user));

    blocks.userBlocks = {"我的", "短线"};
    items = CategoryTreeItems(blocks);
    // The index has to be looked up again because the list was built anew. With user blocks
    // present the node gets children, numbered from 0x10000, so the second block is 0x10001.
    user = FindText(items, "用户定义板块");
    EXPECT_TRUE(HasChildren(items, user));
    EXPECT_EQ(items[FindText(items, "短线")].data, 0x10001);
}

TEST(FormulaTreeTest, CategoriesSpecialDrawingsAndSystems)
{
    // The first number of an entry becomes the low word of its data, the second picks the group,
    // and the third picks the category for indicators. So {2, 2, 0} gives 0x10002, {3, 3, 0} gives
    // 0x20003, and MACD with category 1 lands under "超买超卖".
    const std::vector<FormulaEntry> formulas = {
        {0, 0, 0, "MA", "均线"}, {1, 0, 1, "MACD", "平滑"}, {2, 2, 0, "MA交易", "系统"}, {3, 3, 0, "K线", "五彩"}};
    const PaneItems items = FormulaTreeItems({"趋势", "超买超卖"}, formulas);
    EXPECT_EQ(items[0].data, kFormulaGroupData);
    EXPECT_EQ(items[1].text, "MA 均线");
    EXPECT_EQ(items[1].data, 0);
    EXPECT_EQ(items[FindText(items, "MACD 平滑")].parent, FindText(items, "超买超卖"));
    EXPECT_EQ(items[FindText(items, "EQUVOL 等量图")].data, 0x40000);
    EXPECT_EQ(items[FindText(items, "TOW 宝塔线")].data, 0x40007);
    EXPECT_EQ(items[FindText(items, "MA交易 系统")].data, 0x10002);
    EXPECT_EQ(items[FindText(items, "K线 五彩")].data, 0x20003);
    EXPECT_EQ(items.back().text, "删除指示");
    EXPECT_EQ(items.back().data, kDeleteSignalsData);
}

TEST(WebLinksTest, SectionsNamedAfterTheirParents)
{
    // A section is named by the path of item positions from "0": node1=2 in [0] announces two
    // children, read from [0*1], and the second of those has its child in [0*1*1]. Items are
    // listed with children right after their parent, so "深度" is item 4 under item 3.
    const CIniDocument ini("[root]\ncount=2\n"
                           "[0]\ntext0=行情\nurl0=http://a.example/q?code=xxxxxx&again=xxxxxx\n"
                           "text1=新闻\nurl1=\nnode1=2\n"
                           "[0*1]\ntext0=要闻\nurl0=http://b.example/\ntext1=更多\nurl1=\nnode1=1\n"
                           "[0*1*1]\ntext0=深度\nurl0=http://c.example/xxxxxx\n");
    const WebLinkTree tree = ReadWebLinks(ini);
    ASSERT_EQ(tree.items.size(), 5u);
    ASSERT_EQ(tree.links.size(), 5u);
    EXPECT_EQ(tree.items[0].image, 1);
    EXPECT_EQ(tree.items[1].text, "新闻");
    EXPECT_EQ(tree.items[1].image, 0);
    EXPECT_EQ(tree.items[2].text, "要闻");
    EXPECT_EQ(tree.items[2].parent, 1);
    EXPECT_EQ(tree.items[2].image, 2);
    EXPECT_EQ(tree.items[4].text, "深度");
    EXPECT_EQ(tree.items[4].parent, 3);
    EXPECT_EQ(tree.items[4].data, 4);
    EXPECT_EQ(FirstParentItem(tree.items), 1);
    // Only the first marker in a link is replaced, and the code is cut to its first six
    // characters, so "0000011" becomes "000001".
    EXPECT_EQ(FillStockCode(tree.links[0], "600000"), "http://a.example/q?code=600000&again=xxxxxx");
    EXPECT_EQ(FillStockCode(tree.links[4], "0000011"), "http://c.example/000001");
    // A new stock needs a link with a marker. Link 2 has none, so the answer is link 0, which has
    // one; link 4 has its own and stays; -1 says that no link has a marker.
    EXPECT_EQ(LinkForNewStock(tree.links, 2), 0);
    EXPECT_EQ(LinkForNewStock(tree.links, 4), 4);
    EXPECT_EQ(LinkForNewStock({"http://x/", ""}, 0), -1);

    // The count in [root] decides how many items are read, so a zero count gives an empty tree
    // even though [0] holds a text.
    EXPECT_TRUE(ReadWebLinks(CIniDocument("[root]\ncount=0\n[0]\ntext0=a\n")).items.empty());
}

TEST(WebLinksTest, LinksAndLevelsAreBounded)
{
    // Forty top-level items of forty children each: the list ends at 1,000 links.
    std::string text = "[root]\ncount=40\n[0]\n";
    for (int a = 0; a < 40; ++a)
        text += "text" + std::to_string(a) + "=t\nurl" + std::to_string(a) + "=u\nnode" + std::to_string(a) + "=40\n";
    // Each top-level item gets a section with its forty children, so the file describes 40 + 40 *
    // 40 = 1640 links, well over the limit.
    for (int a = 0; a < 40; ++a) {
        text += "[0*" + std::to_string(a) + "]\n";
        for (int c = 0; c < 40; ++c) text += "text" + std::to_string(c) + "=t\nurl" + std::to_string(c) + "=u\n";
    }
    const WebLinkTree tree = ReadWebLinks(CIniDocument(text));
    EXPECT_EQ(tree.links.size(), static_cast<size_t>(kMaxWebLinks));
    // A chain of one child per level stops at ten levels.
    std::string chain = "[root]\ncount=1\n";
    std::string section = "0";
    // The file offers 15 levels, each announcing one child, so it is the level limit and not a
    // missing section that ends the chain.
    for (int level = 0; level < 15; ++level) {
        chain += "[" + section + "]\ntext0=t\nurl0=u\nnode0=1\n";
        section += "*0";
    }
    EXPECT_EQ(ReadWebLinks(CIniDocument(chain)).links.size(), static_cast<size_t>(kMaxWebLinkLevels));
}

TEST(ListFileTest, EntriesAreCappedAtFifty)
{
    for (const int num : {0, 3, 50, 80, -4}) {
        std::string text = "[AUTODOWN]\nMainURL=http://main.example/\nNum=" + std::to_string(num) + "\n";
        // All 80 entries are written whatever Num says, so the number read depends on Num and the
        // cap alone. The keys count from 1 with two digits, as in "Title01".
        for (int n = 1; n <= 80; ++n) {
            char line[80];
            std::snprintf(line, sizeof line, "Title%02d=t%d\nURL%02d=http://e.example/%d\n", n, n, n, n);
            text += line;
        }
        const ListFile file = ReadListFile(CIniDocument(text));
        EXPECT_EQ(file.mainAddress, "http://main.example/");
        // A negative Num gives an empty list and not a huge count: -4 is raised to 0, and 80 is
        // lowered to 50.
        EXPECT_EQ(file.entries.size(), static_cast<size_t>(std::max(0, std::min(num, 50)))) << num;
        if (!file.entries.empty()) {
            EXPECT_EQ(file.entries.back().address, "http://e.example/" + std::to_string(file.entries.size()));
        }
    }
}

TEST(InfoTreeTest, LevelsKeysAndColumns)
{
    // A node's key holds two digits a level: 10101 is below 101, which is below 1. The nodes are
    // out of tree order here on purpose for the checks, since the items come out by tree while
    // other values use a node's place in this list.
    const std::vector<InfoNode> nodes = {{1, "要闻", "", ""},     {2, "研究", "http://r.example/", ""},
                                         {101, "国内", "", ""},   {10101, "宏观", "http://m.example/", ""},
                                         {10102, "行业", "", ""}, {3, "自动", "", "zxtree3.cfg"}};
    auto readFile = [](const std::string& name) {
        ListFile file;
        file.mainAddress = "main:" + name;
        file.entries = {{"e0", "http://e0/"}, {"e1", "http://e1/"}};
        return file;
    };
    InfoTreeBuild all;
    BuildInfoTree(all, nodes, 2, 7, InfoPaneKind::kAllTrees, -1, readFile);
    ASSERT_EQ(all.items.size(), 6u);
    EXPECT_EQ(all.items[0].text, "要闻");
    // A node without an address carries the tree's number plus 100 times its key: 7 + 100 * 1 =
    // 107. One with an address carries 100000, the tree's position and 100 times its place in the
    // node list; "宏观" is at place 3, so 100000 + 2 + 300 = 100302, which is also its key in the
    // addresses.
    EXPECT_EQ(all.items[0].data, 7 + 100);
    EXPECT_EQ(all.items[0].image, 0);
    EXPECT_EQ(all.items[1].text, "国内");
    EXPECT_EQ(all.items[1].parent, 0);
    EXPECT_EQ(all.items[2].data, 100000 + 2 + 100 * 3);
    EXPECT_EQ(all.items[2].image, 2);
    EXPECT_EQ(all.items[3].image, 1);
    EXPECT_EQ(all.items[3].data, 7 + 100 * 10102);
    EXPECT_EQ(all.items[4].text, "研究");
    EXPECT_EQ(all.items[4].image, 1);  // a top-level node without children
    EXPECT_EQ(all.addresses.at(100000 + 2 + 100 * 3), "http://m.example/");
    EXPECT_EQ(all.addresses.at(100000 + 2 + 100 * 1), "http://r.example/");

    InfoTreeBuild columns;
    BuildInfoTree(columns, nodes, 0, 7, InfoPaneKind::kColumns, -1, readFile);
    // Six nodes plus the two entries of the list file, which this kind of pane adds below "自动";
    // the pane of all trees above stays at six items.
    ASSERT_EQ(columns.items.size(), 8u);
    // columnItems and columnCodes are indexed by place in the node list, not by item. A node with
    // an address or a list file is no column and has -1 there.
    EXPECT_EQ(columns.columnItems[0], 0);
    EXPECT_EQ(columns.columnItems[1], -1);
    EXPECT_EQ(columns.columnCodes[0], 107);
    EXPECT_EQ(columns.columnCodes[4], 7 + 100 * 10102);
    EXPECT_EQ(columns.addresses.at(1000000 + 100 * 3), "http://m.example/");
    const int automatic = FindText(columns.items, "自动");
    EXPECT_EQ(columns.items[automatic].data, 100000 + 100 * 5);
    EXPECT_EQ(columns.addresses.at(100000 + 100 * 5), "main:zxtree3.cfg");
    // A file entry carries 1000000, its node's place and 10000 times its own position: entry 1 of
    // node 5 gives 1010005.
    EXPECT_EQ(columns.items[automatic + 2].data, 1000000 + 5 + 10000);
    EXPECT_EQ(columns.items[automatic + 2].image, 3);
    EXPECT_EQ(columns.addresses.at(1000000 + 5 + 10000), "http://e1/");
    EXPECT_EQ(columns.columnItems[5], -1);
    for (const PaneItem& item : columns.items) {
        if (item.image != 3) {
            EXPECT_EQ(item.image, 0);
        }
    }
}

TEST(InfoTreeTest, AHundredNodesKeepTheirColumns)
{
    std::vector<InfoNode> nodes;
    for (int i = 1; i <= 99; ++i) nodes.push_back({i, "n" + std::to_string(i), "", ""});
    nodes.push_back({9901, "last", "", ""});
    InfoTreeBuild columns;
    // No node names a list file, so the reader can be null. The hundredth node is a child of 99,
    // and its column code is 3 + 100 * 9901 = 990103.
    BuildInfoTree(columns, nodes, 0, 3, InfoPaneKind::kColumns, -1, nullptr);
    ASSERT_EQ(columns.columnItems.size(), 100u);
    EXPECT_EQ(columns.items[columns.columnItems[99]].text, "last");
    EXPECT_EQ(columns.columnCodes[99], 3 + 990100);
}

TEST(CjzxTitlesTest, TagsTrimAndCut)
{
    struct Case {
        const char* title;
        const char* shown;
    };
    // A tag is removed only when it opens the title and is closed; one further in or left open
    // stays. Blanks are trimmed, and the 26 letters are cut to 22 bytes.
    const Case cases[] = {
        {"  【快讯】Market opens  ", "Market opens"},
        {"[Tag]Body", "Body"},
        {"No tag [x] here", "No tag [x] here"},
        {"【open without close", "【open without close"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuv"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownTitle(c.title), c.shown) << c.title;
    // A double-byte character at the 22nd byte is left out whole.
    std::string wide(21, 'a');
    wide += "\xB9\xC9";
    EXPECT_EQ(ShownTitle(wide), std::string(21, 'a'));
}

TEST(CjzxTitlesTest, AskingStopsAtThreeHundredFifty)
{
    EXPECT_EQ(TitlesToCopy(40, 0), 40);
    // Only the room left up to 350 is copied: 350 - 330 = 20 of the 40 titles. A negative count
    // copies nothing.
    EXPECT_EQ(TitlesToCopy(40, 330), 20);
    EXPECT_EQ(TitlesToCopy(40, 350), 0);
    EXPECT_EQ(TitlesToCopy(-3, 10), 0);
    // Another column is asked while one is left and fewer than 350 titles are held; column 4 of 5
    // is the last, so there is none after it.
    EXPECT_TRUE(AskNextColumn(0, 5, 349));
    EXPECT_FALSE(AskNextColumn(0, 5, 350));
    EXPECT_FALSE(AskNextColumn(4, 5, 0));
    EXPECT_EQ(InfoTreeTitle("财经"), "财经资讯");
    EXPECT_EQ(InfoTreeTitle("abcdefghi"), "abcdefghi");
}

// The frame's configuration, through the options, to what the information tree pane offers: the first tree
// is left out while the financial-news pane lists it, and "发表资讯" needs a level above 3 and no trading
// page among the assist areas.
TEST(InfoTreeOptionsTest, ColumnPaneAndTradingAreas)
{
    struct Case {
        bool columnPane;
        std::vector<int> assistKinds;
        int userLevel;
        bool firstTreeShown;
        bool publishing;
    };
    const Case cases[] = {
        {false, {}, 5, true, true},         {true, {}, 5, false, true},
        {false, {3, 4}, 5, true, true},     {false, {0, 9}, 5, true, false},
        {true, {9, 1, 3}, 5, false, false}, {false, {}, 3, true, false},          // level 3 is not above 3
        {false, {}, 4, true, true},         {false, {8, 19, 10}, 9, true, true},  // kinds beside 9 are no trading page
    };
    InfoTreePaneInput input;
    input.trees = {{7, "财经"}, {9, "研究"}};
    // Each tree gets a node text of its own, so a missing first tree shows as the absence of both
    // its title and "要闻", while the second tree must be there in each case.
    input.nodes = [](int t) { return std::vector<InfoNode>{{1, t == 0 ? "要闻" : "晨报", "", ""}}; };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        input.options = InfoTreeOptionsFor(c.columnPane, c.assistKinds);
        input.userLevel = c.userLevel;
        const InfoTreeBuild built = InformationTreeItems(input);
        EXPECT_EQ(FindText(built.items, "财经资讯") >= 0, c.firstTreeShown) << "case " << i;
        EXPECT_EQ(FindText(built.items, "要闻") >= 0, c.firstTreeShown) << "case " << i;
        EXPECT_GE(FindText(built.items, "研究资讯"), 0) << "case " << i;
        EXPECT_EQ(FindText(built.items, "发表资讯") >= 0, c.publishing) << "case " << i;
        EXPECT_GE(FindText(built.items, "资讯设置"), 0) << "case " << i;
    }
}
