/*
 * Builds the item lists of the function tree, its compact form, the stock category tree and the
 * formula tree, and reads the lines of a self-selected stock list. Each tree is one flat vector:
 * AddPaneItem appends an item and returns its index, and children store that index as their
 * parent, so a parent goes in before its children and items must not be reordered afterwards.
 * Layouts, blocks and self-selected names are referred to by their position in the caller's list,
 * so that order has to hold while the tree's data is in use.
 */
#include "info/logic/tree_pane_contents.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "base/text_helpers.h"

namespace info {

namespace {

struct FixedLeaf {
    const char* text;
    int type;
    int number;
};

struct FixedGroup {
    const char* name;
    int type;                 // the type of children given by number only
    const FixedLeaf* leaves;  // null: the group is a leaf itself
    int count;
    int leafType;  // a group that is a leaf: its own pair
    int leafNumber;
};

// Function tree groups; a child's type -1 means the group's type.
const FixedLeaf kMarketLeaves[] = {
    {"上证１８０走势", -1, 101}, {"上证综指走势", -1, 102}, {"上证Ａ股走势", -1, 103},   {"上证Ｂ股走势", -1, 104},
    {"上证ＡＤＬ指标", -1, 105}, {"上证多空指标", -1, 106}, {"深证１００走势", -1, 107}, {"深证成份走势", -1, 108},
    {"深证综指走势", -1, 109},   {"深证Ａ股走势", -1, 110}, {"深证Ｂ股走势", -1, 111},   {"深证ＡＤＬ指标", -1, 112},
    {"深证多空指标", -1, 113},   {"上证５０走势", -1, 114}, {"上证基金指数", -1, 115},   {"上证新综指数", -1, 116},
    {"中小企业指数", -1, 117},   {"上证红利指数", -1, 118}, {"沪深300走势", -1, 119}};
const FixedLeaf kQuoteLeaves[] = {
    {"分类行情显示", -1, 201},   {"振幅排名", -1, 202},     {"今日强势股", -1, 203},   {"今日弱势股", -1, 204},
    {"成交量排名", -1, 205},     {"总金额排名", -1, 206},   {"量比排名", -1, 207},     {"委比排名", -1, 208},
    {"现价排名", -1, 209},       {"最新大笔排名", -1, 210}, {"市盈率排名", -1, 211},   {"换手率排名", -1, 212},
    {"净资产排名", -1, 213},     {"总资产排名", -1, 214},   {"每股收益排名", -1, 215}, {"净资产收益率排名", -1, 216},
    {"流通市值排名", -1, 217},   {"流通股本排名", -1, 218}, {"总市值排名", -1, 219},   {"总股本排名", -1, 220},
    {"每股公积金排名", -1, 221}, {"活跃度排名", -1, 222},   {"每笔均量排名", -1, 223}, {"每笔换手排名", -1, 224},
    {"每股净资产排名", -1, 225}, {"市净率排名", -1, 226}};
const FixedLeaf kReportLeaves[] = {{"热门板块报表", -1, 400}, {"历史行情报表", -1, 401},   {"强弱分析报表", -1, 402},
                                   {"区间涨跌幅度", -1, 403}, {"区间换手率排名", -1, 404}, {"区间量变幅度", -1, 405},
                                   {"区间振荡幅度", -1, 406}};
const FixedLeaf kTickLeaves[] = {{"分时走势", -1, 501},         {"分时成交明细", -1, 502}, {"分价表", -1, 503},
                                 {"逐笔成交明细", -1, 504},     {"详细买卖盘", -1, 505},   {"量比(多空)指标", -1, 506},
                                 {"买卖力道(涨跌率)", -1, 507}, {"ETF基金分析", -1, 508}};
const FixedLeaf kExpertLeaves[] = {
    {"公式管理器", -1, 901}, {"条件选股测试", -1, 902}, {"交易系统测试", -1, 903}, {"探索最佳指标", -1, 904}};
const FixedLeaf kPickerLeaves[] = {
    {"条件选股", -1, 905}, {"定制选股", -1, 906}, {"智能选股", -1, 907}, {"插件选股", -1, 908}, {"综合选股", -1, 909}};
const FixedLeaf kAlertLeaves[] = {
    {"市场雷达设置", -1, 910}, {"市场雷达列表", -1, 911}, {"条件预警设置", -1, 918}, {"条件预警列表", -1, 919}};
const FixedLeaf kOtherLeaves[] = {{"理财算盘", -1, 912}, {"股票组合计算", -1, 913}, {"数据挖掘参考", -1, 914}};
// The first leaf needs the pair (6, 0) as its data yet shows 920, so AddFunctionGroup takes the
// visible number from kAdvancedNumbers by position. Both arrays must keep the same order and
// length.
const FixedLeaf kAdvancedLeaves[] = {{"星空图", 6, 0}, {"江恩正方", 0, 921}};
const FixedLeaf kToolLeaves[] = {{"系统设置", -1, 930},     {"设置用户板块", -1, 931}, {"通讯设置", -1, 932},
                                 {"盘后数据下载", -1, 933}, {"数据维护工具", -1, 934}, {"自动升级", -1, 935},
                                 {"帮助说明书", -1, 936},   {"用户论坛", -1, 937}};
// The function numbers of the two advanced leaves are in their texts, not in their data.
const int kAdvancedNumbers[] = {920, 921};

// Expands to two initializers, the leaves pointer and the count, so one use fills two fields of a
// group. The argument must be a real array: with a pointer, sizeof would give a wrong count.
#define ZEXW_LEAVES(list) list, static_cast<int>(sizeof list / sizeof list[0])

// "技术分析" stands between "报价分析" and "报表分析" and is filled from the indicator list.
const FixedGroup kFunctionGroupsBefore[] = {
    {"大盘分析", 2, ZEXW_LEAVES(kMarketLeaves), 0, 0},
    {"报价分析", 1, ZEXW_LEAVES(kQuoteLeaves), 0, 0},
};
// Rows with nullptr become top-level leaves whose pair is the last two numbers; their group type
// is not read.
const FixedGroup kFunctionGroupsAfter[] = {
    {"报表分析", 5, ZEXW_LEAVES(kReportLeaves), 0, 0},
    {"即时分析", 2, ZEXW_LEAVES(kTickLeaves), 0, 0},
    {"个股资料", 0, nullptr, 0, 0, 1100},
    {"资讯系统", 0, nullptr, 0, 0, 1101},
    {"个人理财", 0, nullptr, 0, 0, 1102},
    {"交易委托", 0, nullptr, 0, 0, 1000},
    {"专家系统", 0, ZEXW_LEAVES(kExpertLeaves), 0, 0},
    {"选股器", 0, ZEXW_LEAVES(kPickerLeaves), 0, 0},
    {"预警系统", 0, ZEXW_LEAVES(kAlertLeaves), 0, 0},
    {"其它功能", 0, ZEXW_LEAVES(kOtherLeaves), 0, 0},
    {"高级行情功能", 0, ZEXW_LEAVES(kAdvancedLeaves), 0, 0},
    {"系统工具", 0, ZEXW_LEAVES(kToolLeaves), 0, 0},
};

int AddPaneItem(PaneItems& items, const std::string& text, int32_t data, int image, int parent)
{
    items.push_back(PaneItem{text, data, image, parent});
    return static_cast<int>(items.size()) - 1;
}

void AddFunctionGroup(PaneItems& items, const FixedGroup& group)
{
    if (!group.leaves) {
        AddPaneItem(items, group.name, TreePair(group.leafType, group.leafNumber), 1, -1);
        return;
    }
    const int node = AddPaneItem(items, group.name, 0, 0, -1);
    for (int i = 0; i < group.count; ++i) {
        const FixedLeaf& leaf = group.leaves[i];
        // The first leaf of 大盘分析 has type -1 and takes the group's 2: its text is ".101 上证１８０走势"
        // and its data TreePair(2, 101).
        const int type = leaf.type < 0 ? group.type : leaf.type;
        const int shown = group.leaves == kAdvancedLeaves ? kAdvancedNumbers[i] : leaf.number;
        AddPaneItem(items, "." + std::to_string(shown) + " " + leaf.text, TreePair(type, leaf.number), 1, node);
    }
}

// The compact tree: a child's pair, or a group that is a leaf.
struct CompactLeaf {
    const char* text;
    int type;
    int number;
};
const CompactLeaf kCompactTicks[] = {{"分时走势", 2, 501},       {"上证综指走势", 2, 102}, {"上证１８０走势", 2, 101},
                                     {"上证５０走势", 2, 114},   {"深证成份走势", 2, 109}, {"深证１００走势", 2, 107},
                                     {"沪深３００走势", 2, 119}, {"分时成交明细", 2, 502}, {"分价表", 2, 503},
                                     {"逐笔成交明细", 2, 504}};
const CompactLeaf kCompactQuotes[] = {
    {"当日报价", 1, 201}, {"区间报价", 5, 403}, {"强弱分析", 5, 402}, {"板块分析", 5, 400}};
// Three of these leaves share the pair (0, 905), so the data alone does not tell which one was
// picked.
const CompactLeaf kCompactSpecials[] = {
    {"百万信号", 0, 905}, {"百万选股", 0, 905}, {"专家信号", 0, 905}, {"专家选股", 0, 907}, {"综合选股", 0, 909}};
const CompactLeaf kCompactServices[] = {{"用户信息", 0, 938}, {"空中课堂", 0, 939}, {"投资交流", 0, 940}};
const CompactLeaf kCompactTools[] = {{"系统设置", 0, 930}, {"通讯设置", 0, 932}, {"连接站点", 0, 950},
                                     {"断开连接", 0, 951}, {"数据下载", 0, 933}, {"数据维护", 0, 934},
                                     {"公式管理", 0, 901}, {"自动升级", 0, 935}, {"帮助说明", 0, 936}};
// Compact leaves name their own type, with no fallback to the group; type and number here are read
// only when leaves is null.
struct CompactGroup {
    const char* name;
    const CompactLeaf* leaves;  // null: a leaf with the pair below
    int count;
    int type;
    int number;
};
const CompactGroup kCompactGroups[] = {
    {"分时分析", ZEXW_LEAVES(kCompactTicks), 0, 0},
    {"技术分析", nullptr, 0, 2, 350},
    {"报价分析", ZEXW_LEAVES(kCompactQuotes), 0, 0},
    {"百万特色", ZEXW_LEAVES(kCompactSpecials), 0, 0},
    {"个股资料", nullptr, 0, 0, 1100},
    {"资讯系统", nullptr, 0, 0, 1101},
    {"用户服务", ZEXW_LEAVES(kCompactServices), 0, 0},
    {"板块维护", nullptr, 0, 0, 931},
    {"个人理财", nullptr, 0, 0, 1102},
    {"系统工具", ZEXW_LEAVES(kCompactTools), 0, 0},
};

#undef ZEXW_LEAVES

// The position is the item's data in CategoryTreeItems, so reordering the names changes the number
// a category carries.
const char* const kStockCategoryNames[kStockCategoryCount] = {
    "上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券", "深沪Ａ股", "深沪Ｂ股", "深沪债券",
    "深沪基金", "所有商品", "所有指数", "中小企业", "深沪权证", "自选股",   "条件股",   "三板证券", "特色品种"};

struct SpecialDrawing {
    const char* name;
    const char* description;
};
// The order fixes the data, 0x40000 plus the position: OX is 0x40003.
const SpecialDrawing kSpecialDrawings[] = {{"EQUVOL", "等量图"}, {"EQUK", "等量Ｋ线"},   {"CAN", "压缩图"},
                                           {"OX", "圈叉图"},     {"OXHL", "高低圈叉图"}, {"TPO", "四度空间"},
                                           {"TBL", "新三价线"},  {"TOW", "宝塔线"}};

}  // namespace

// Top-level leaves and empty groups are passed over: in the category tree the search runs past the
// stock categories to the first group that has children. The result is -1 when there is none.
int FirstParentItem(const PaneItems& items)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].parent < 0 && HasChildren(items, static_cast<int>(i))) return static_cast<int>(i);
    return -1;
}

// Scans the whole list for a direct child, so a call per item, as in FirstParentItem, gets slow on
// long lists.
bool HasChildren(const PaneItems& items, int item)
{
    for (const PaneItem& one : items)
        if (one.parent == item) return true;
    return false;
}

PaneItems FunctionTreeItems(bool hasCustomPad, const std::vector<CustomLayoutName>& layouts,
                            const std::string& startLayout, const std::vector<std::string>& analysis)
{
    PaneItems items;
    // The layout group needs both the pad and at least one layout; otherwise the tree starts with
    // the fixed groups.
    if (hasCustomPad && !layouts.empty()) {
        const int node = AddPaneItem(items, "定制版面", 0, 0, -1);
        for (size_t i = 0; i < layouts.size(); ++i) {
            std::string text = layouts[i].shortcut + " " + layouts[i].name;
            // The mark goes by name, so layouts sharing the start layout's name are all marked.
            if (layouts[i].name == startLayout) text += "(初始)";
            AddPaneItem(items, text, kCustomLayoutData + static_cast<int32_t>(i), 1, node);
        }
    }
    for (const FixedGroup& group : kFunctionGroupsBefore) AddFunctionGroup(items, group);
    const int node = AddPaneItem(items, "技术分析", 0, 0, -1);
    const size_t places = std::min<size_t>(analysis.size(), kAnalysisIndicatorPlaces);
    for (size_t i = 0; i < places; ++i) {
        char number[8];
        // The printed number and the data must agree: the first place gives ".301 " here and
        // TreePair(2, 301) below.
        std::snprintf(number, sizeof number, ".3%02d ", static_cast<int>(i + 1));
        // An empty name still takes its place, shown as 未知指标, so the numbers run on without a gap.
        AddPaneItem(items, number + (analysis[i].empty() ? std::string("未知指标") : analysis[i]),
                    TreePair(2, 300 + static_cast<int>(i) + 1), 1, node);
    }
    for (const FixedGroup& group : kFunctionGroupsAfter) AddFunctionGroup(items, group);
    return items;
}

PaneItems CompactFunctionTreeItems(const std::vector<std::string>& selfSelectedNames)
{
    PaneItems items;
    // Counts leaves as well as groups, so a group's data reflects its place among all top-level
    // items: 报价分析 is third and gets 2000.
    int position = 0;
    for (const CompactGroup& group : kCompactGroups) {
        if (!group.leaves) {
            AddPaneItem(items, group.name, TreePair(group.type, group.number), 1, -1);
            ++position;
            continue;
        }
        const int node = AddPaneItem(items, group.name, 1000 * position, 0, -1);
        for (int i = 0; i < group.count; ++i)
            AddPaneItem(items, group.leaves[i].text, TreePair(group.leaves[i].type, group.leaves[i].number), 1, node);
        // Only the first group, 分时分析, takes the self-selected stocks, after its fixed leaves.
        // Reordering kCompactGroups would move them to another group or, with a leaf in first
        // place, drop them. Names beyond kMaxSelfSelectedLeaves are left out.
        if (position == 0) {
            const size_t shown = std::min<size_t>(selfSelectedNames.size(), kMaxSelfSelectedLeaves);
            for (size_t n = 0; n < shown; ++n)
                AddPaneItem(items, selfSelectedNames[n], TreePair(2, kSelfSelectedDataBase + static_cast<int>(n)), 1,
                            node);
        }
        ++position;
    }
    return items;
}

// Accepts two line forms: "1#600000" and "1600000" both give market 1 and code 600000. Lines that
// fit neither are skipped without an error; order and duplicates are kept.
std::vector<StockRef> ReadSelfSelectedLines(const std::string& text)
{
    std::vector<StockRef> stocks;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = TrimmedText(text.substr(start, end - start));
        // Set before the checks, so each continue below moves on to the next line; after a last
        // line without a newline it lands past the end and stops the loop.
        start = end + 1;
        if (line.empty()) continue;
        StockRef stock;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            const std::string market = line.substr(0, hash);
            // At most three digits, so atoi stays within 0 to 999; "#600000" and "a#600000" are
            // dropped.
            if (market.empty() || market.find_first_not_of("0123456789") != std::string::npos || market.size() > 3)
                continue;
            stock.market = std::atoi(market.c_str());
            stock.code = line.substr(hash + 1);
        } else {
            // isdigit needs a value in the unsigned char range; a negative char, as multi-byte
            // text can hold, would be undefined behaviour.
            if (!std::isdigit(static_cast<unsigned char>(line[0]))) continue;
            stock.market = line[0] - '0';
            stock.code = line.substr(1);
        }
        // Catches "1" and "1#", which name a market but no code.
        if (stock.code.empty()) continue;
        stocks.push_back(stock);
    }
    return stocks;
}

PaneItems CategoryTreeItems(const BlockNames& blocks)
{
    PaneItems items;
    for (int i = 0; i < kStockCategoryCount; ++i) AddPaneItem(items, kStockCategoryNames[i], i, 1, -1);
    struct Node {
        const char* name;
        const std::vector<std::string>* names;
        int type;
    };
    // The numbers 2 to 5 tell the four block lists apart in the pair; 1 is used for the user's
    // blocks below.
    const Node nodes[] = {{"地区分类板块", &blocks.regions, 2},
                          {"行业分类板块", &blocks.industries, 3},
                          {"概念分类板块", &blocks.concepts, 4},
                          {"组合分类板块", &blocks.combinations, 5}};
    for (const Node& group : nodes) {
        // Added even when its list is empty, so these four groups are present in every category
        // tree.
        const int node = AddPaneItem(items, group.name, 0, 0, -1);
        for (size_t k = 0; k < group.names->size(); ++k)
            AddPaneItem(items, (*group.names)[k], TreePair(group.type, static_cast<int>(k)), 1, node);
    }
    // With no user blocks the entry becomes a leaf with data of its own instead of an empty group.
    if (blocks.userBlocks.empty()) {
        AddPaneItem(items, "用户定义板块", kNoUserBlocksData, 1, -1);
    } else {
        const int node = AddPaneItem(items, "用户定义板块", 0, 0, -1);
        for (size_t k = 0; k < blocks.userBlocks.size(); ++k)
            AddPaneItem(items, blocks.userBlocks[k], TreePair(1, static_cast<int>(k)), 1, node);
    }
    return items;
}

// The formula kinds are kept apart by an offset in the data: index 5 gives 5 for kind 0, 0x10005
// for kind 2 and 0x20005 for kind 3, while drawings start at 0x40000. The ranges stay distinct
// only while an index is below 0x10000. Formulas of other kinds get no item.
PaneItems FormulaTreeItems(const std::vector<std::string>& categories, const std::vector<FormulaEntry>& formulas)
{
    PaneItems items;
    for (size_t t = 0; t < categories.size(); ++t) {
        const int node = AddPaneItem(items, categories[t], kFormulaGroupData, 0, -1);
        // The category is a position in categories; a kind 0 formula whose category lies outside
        // that list appears nowhere in the tree.
        for (const FormulaEntry& f : formulas)
            if (f.kind == 0 && f.category == static_cast<int>(t))
                AddPaneItem(items, f.name + " " + f.description, f.index, 1, node);
    }
    int node = AddPaneItem(items, "特殊画线指标", kFormulaGroupData, 0, -1);
    for (size_t k = 0; k < sizeof kSpecialDrawings / sizeof kSpecialDrawings[0]; ++k)
        AddPaneItem(items, std::string(kSpecialDrawings[k].name) + " " + kSpecialDrawings[k].description,
                    0x40000 + static_cast<int32_t>(k), 1, node);
    node = AddPaneItem(items, "交易系统指示", kFormulaGroupData, 0, -1);
    for (const FormulaEntry& f : formulas)
        if (f.kind == 2) AddPaneItem(items, f.name + " " + f.description, 0x10000 + f.index, 1, node);
    node = AddPaneItem(items, "五彩K线指示", kFormulaGroupData, 0, -1);
    for (const FormulaEntry& f : formulas)
        if (f.kind == 3) AddPaneItem(items, f.name + " " + f.description, 0x20000 + f.index, 1, node);
    AddPaneItem(items, "删除指示", kDeleteSignalsData, 1, -1);
    return items;
}

}  // namespace info
