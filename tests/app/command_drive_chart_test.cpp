// The command drive of the charts' right-button menus (tests/app/command_drive_popup.h): the K-line's menus in
// the composite view the main menu's 技术分析 opens, every item of each menu a row or left out with its reason.
// The charts' menus give their choice to the frame, which hands the view's commands on to it. The items the frame
// adds to a menu as it opens (the stock web pages of connect.cfg) are read in the menus of a home that names two
// (ChartWebPageDrive).
#include "tests/app/command_drive_effects.h"
#include "tests/app/command_drive_more.h"
#include "tests/app/command_drive_views.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "res/analysis_dialogs_res.h"
#include "res/report_dialogs_res.h"
#include "res/units_res.h"
#include "tests/app/assist_pages.h"
#include "tests/app/shown_texts.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pointer_input.h"

namespace {

using drive::Alt;
using drive::Ctrl;
using drive::Follows;
using drive::FrameStateRow;
using drive::Key;
using drive::Plain;
using drive::Row;

constexpr UINT kTechnical = 33041;  // 功能 → 技术分析: the composite view on its K-line page
constexpr const char* kChartTitle = "组合图-";

// The places of menu 475 (units/kline/fxt_unit.h).
constexpr int kAnywhereMenu = 0, kMainPaneMenu = 1, kSelectedMenu = 2, kRightBoxMenu = 3, kValueStripMenu = 4,
              kPeriodMenu = 5, kUserLineMenu = 6, kOverlayMenu = 7;

// Where a user right-clicks the K-line of three panes: the main pane's top, below its title row and right of
// its texts (no line under the pointer there; at the title row's height some runs' right clicks opened no menu),
// the volume pane's title row, the value strip right of the main pane, the period box right of
// the dates.
const drive::PopupPlace kMainPane = {"K线主图", {700, 30}, false, true};
const drive::PopupPlace kStrip = {"K线指标窗", {700, 572}, false, true};
const drive::PopupPlace kValueStrip = {"K线坐标", {-205, 200}, false, true};
const drive::PopupPlace kPeriodBox = {"K线周期框", {-205, -8}, false, true};

constexpr UINT kDay = 4206, kThreePanes = 4063, kPlainAxis = 21211, kHollowBars = 33681, kNoAdjust = 33095,
               kNoMark = 33670, kPlainKind = 4220;
constexpr UINT kTradingSystem = 33035, kRemoveSignals = 33038;  // 交易系统指示, 删除指示
constexpr const char* kFirstTradingSystem = "MA交易系统";       // the first the chooser offers
constexpr UINT kIntradayPage = 4330;  // 进入分析图: the intraday chart's item that turns back to the K-line

Row R(const char* item, UINT command, Follows follows, const char* what = "", Key key = {})
{
    Row row{item, command, follows, what};
    row.key = key;
    return row;
}
// A mark the chart keeps, shown checked in the menu after; `after` puts the chart's own back.
Row Mark(const char* item, UINT command, UINT after, Key key = {})
{
    Row row = R(item, command, Follows::Checked, "", key);
    row.after = after;
    return row;
}

constexpr const char* kStock = "000887";                // the chart's stock
constexpr const char* kStockTitle = "组合图-乙翊实业";  // the view with the chart's stock
constexpr const char* kMarketIndex = "深市成份";  // the index of its market, which 自动叠加对应大盘 overlays

// The main pane's menu (place 1): its own items and the items it shares with the strips' menu. The periods are
// driven in the period box's menu and the axes in the value strip's (the same commands). The chart of 000887
// has no trading system nor coloured K-line on it: 删除指示 is grey. Each row that changes the chart reads
// what it changed: the bars' picture, the panes, the adjustment its legend names, the mark the quote table
// draws beside the stock, the overlaid index; a row whose state the chart shows from the start (the hollow
// candles, three panes, no adjustment) starts from another one.
std::vector<Row> MainPaneRows(drive::CommandDrive& d)
{
    using drive::BarKind;
    Row back = R("后退", 4439, Follows::View, "行情图-", Plain(VK_ESCAPE));
    Row intraday = R("进入分时图", 4331, Follows::Popup, "", Plain(VK_F5));
    intraday.control = kIntradayPage;
    intraday.after = kIntradayPage;
    intraday.effect = drive::IntradayPage(d, kStockTitle);
    Row autoIndex = R("自动叠加对应大盘", 34041, Follows::Dialog, "提示");  // 是否换成百分比坐标? answered 否
    autoIndex.after = 34041;
    autoIndex.effect = [&d](std::string* found) {
        if (HWND ask = FindProcessWindow(d.client.Id(), WindowIs::MessageBoxSaying("是否换成百分比坐标")))
            PostMessageA(ask, WM_COMMAND, IDNO, 0);
        return drive::ChartOverlay(d, kMarketIndex)(found);
    };
    auto kind = [&d](const char* item, UINT command, BarKind k) {
        Row row = Mark(item, command, kHollowBars);
        row.effect = drive::ChartBarsDrawnAs(d, k);
        if (command == kHollowBars) row.before = 33682;  // the chart draws hollow candles from the start
        return row;
    };
    auto panes = [&d](const char* item, UINT command, int n, Key key) {
        Row row = Mark(item, command, kThreePanes, key);
        row.effect = drive::ChartPanes(d, n);
        if (command == kThreePanes) row.before = 4064;  // three panes from the start
        return row;
    };
    auto adjust = [&d](const char* item, UINT command, const char* legend, Key key = {}) {
        Row row = Mark(item, command, kNoAdjust, key);
        row.effect = drive::ChartAdjustIs(d, legend);
        if (command == kNoAdjust) row.before = 33097;  // no adjustment from the start
        return row;
    };
    auto mark = [&d](const char* item, UINT command, const char* symbol) {
        Row row = Mark(item, command, kNoMark);
        row.effect = drive::GridMarkIs(d, kStock, symbol);
        return row;
    };
    return {
        back,
        intraday,
        WithEffect(R("个股资料", 622, Follows::View, "个股资料-", Plain(VK_F10)),
                   drive::ViewTextHolds(d, "个股资料-乙翊实业", {"【公司概况】", kStock})),
        R("主图指标", 33253, Follows::Dialog, "请选择主图的指标公式"),
        R("区间统计", 922, Follows::DialogHolding, "区间统计", Ctrl('W')),  // "乙翊实业 区间统计"
        R("历史同步回忆", 33182, Follows::DialogHolding, "PageUp/PageDown", Plain(VK_RETURN)),
        R("叠加指定股票", 33179, Follows::Dialog, "选择叠加的股票", Ctrl('O')),
        autoIndex,
        // On a stock that is no warrant the item changes nothing the chart draws (WarrantUnderlyingOverlaid
        // drives it on a warrant).
        Mark("自动叠加权证的正股", 34042, 34042),
        R("交易系统指示", 33035, Follows::Dialog, "交易系统指示", Ctrl('E')),
        R("五彩K线指示", 33036, Follows::Dialog, "五彩K线指示", Ctrl('K')),
        R("删除指示", 33038, Follows::Grey, "", Ctrl('H')),
        kind("K线(空心阳线)", 33681, BarKind::Hollow),
        kind("K线(实心阳线)", 33682, BarKind::Solid),
        kind("美国线", 33683, BarKind::American),
        kind("收盘线", 33684, BarKind::CloseLine),
        kind("收盘站线", 33685, BarKind::CloseDots),
        kind("宝塔线", 33686, BarKind::Tower),
        panes("一个窗口", 4061, 1, Alt('1')),
        panes("两个窗口", 4062, 2, Alt('2')),
        panes("三个窗口", 4063, 3, Alt('3')),
        panes("四个窗口", 4064, 4, Alt('4')),
        panes("五个窗口", 4065, 5, Alt('5')),
        panes("六个窗口", 4066, 6, Alt('6')),
        panes("七个窗口", 4067, 7, Alt('7')),
        panes("八个窗口", 4068, 8, Alt('8')),
        panes("九个窗口", 4069, 9, Alt('9')),
        panes("十个窗口", 4070, 10, Alt('0')),
        adjust("前复权", 33097, "前复权", Ctrl('V')),
        adjust("后复权", 33096, "后复权", Ctrl('B')),
        R("定点复权", 33098, Follows::Dialog, "定点复权设置", Ctrl('N')),
        adjust("不复权", 33095, ""),
        R("所属板块", 559, Follows::DialogHolding, "所属板块", Ctrl('R')),  // "乙翊实业(000887)所属板块"
        mark("标记①", 33671, "①"),
        mark("标记②", 33672, "②"),
        mark("标记③", 33673, "③"),
        mark("标记④", 33674, "④"),
        mark("标记⑤", 33675, "⑤"),
        mark("标记⑥", 33676, "⑥"),
        R("标记管理", 34039, Follows::Dialog, "标记管理"),
        R("加入到板块", 32795, Follows::Dialog, "加入到板块", Ctrl('Z')),
        R("从板块中删除", 32796, Follows::Dialog, "该股票包括在下列自定义板块中", Alt('D')),
        R("画线工具", 4104, Follows::Window, "画线工具", Key{VK_F12, false, false, true}),
    };
}

constexpr UINT kInfoMine = 33173, kDiary = 32977, kMainIndicator = 921;
constexpr UINT kStockBefore = 34019, kNextStock = 6002;  // 前只股票; the view's next stock (PageDown)
// The main pane's legend of its indicator, the moving averages: MA60 is the main pane's alone (the volume pane
// has its MA5 and MA10).
constexpr const char* kMainLegend = "MA60:";

// The main pane's rows whose outcome is a state read from outside (ChartInfoDrive, MainIndicatorHiddenAndShown):
// the assist area's pages the chart fills for its stock, the main pane's indicator gone and back, and the
// stock before back (StockBefore).
const std::vector<Row>& MainPaneStateRows()
{
    static const std::vector<Row> rows = [] {
        Row mine = R("信息地雷", kInfoMine, Follows::Window);
        mine.after = drive::kAssistBar;
        Row diary = R("投资日记", kDiary, Follows::Window);
        diary.after = drive::kAssistBar;
        Row indicator = R("显隐主图指标", kMainIndicator, Follows::Window, "", Plain(VK_TAB));
        indicator.after = kMainIndicator;
        Row before = R("前只股票", kStockBefore, Follows::View, kStockTitle, Plain(VK_BACK));
        before.before = kNextStock;
        return std::vector<Row>{mine, diary, indicator, before};
    }();
    return rows;
}
const Row& StateRowOf(UINT command)
{
    for (const Row& row : MainPaneStateRows())
        if (row.command == command) return row;
    return MainPaneStateRows().front();
}

constexpr const char* kPeriodsThere = "a period: the same command is driven in the period box's menu";
constexpr const char* kAxesThere = "an axis: the same command is driven in the value strip's menu";
const std::map<UINT, const char*>& MainPaneLeftOut()
{
    static const std::map<UINT, const char*> out = [] {
        std::map<UINT, const char*> m = {
            {kNoMark, "取消标记 takes the stock's mark off: each 标记 row's putting back gives it"},
        };
        for (UINT id = 4200; id <= 4211; ++id) m[id] = kPeriodsThere;
        for (UINT id = 4220; id <= 4222; ++id) m[id] = kPeriodsThere;
        for (UINT id = 21211; id <= 21216; ++id) m[id] = kAxesThere;
        return m;
    }();
    return out;
}

// The strips' menu (place 0, anywhere in an indicator pane): its own item and a few it shares with the main
// pane's, the others left out as driven there.
constexpr UINT kPickIndicator = 34018, kFirstCommonIndicator = 33996;  // 选择指标; MACD, the first common one
const std::vector<Row> kStripRows = {
    R("选择指标", kPickIndicator, Follows::Dialog, "请选择指标公式", Ctrl('I')),
    R("区间统计", 922, Follows::DialogHolding, "区间统计"),
    R("历史同步回忆", 33182, Follows::DialogHolding, "PageUp/PageDown"),
};

// The indicator 选择指标 takes (the chooser's 常用指标 offer it): its name as the chooser's item starts and as
// the pane's legend names it with its parameters ("KDJ(9,3,3)"), and a line's name the legend writes ("J:31.46").
constexpr const char* kChosenIndicator = "KDJ";
constexpr const char* kChosenLine = "J:";

// 选择指标 from the pane showing MACD (the first common indicator's command given first): the chooser answered
// with KDJ, the chart draws KDJ's legend with its line J (no pane of the chart shows KDJ before).
drive::Effect PaneShowsChosenIndicator(drive::CommandDrive& d)
{
    auto answered = std::make_shared<std::set<HWND>>();
    return [&d, answered](std::string* found) {
        if (HWND chooser = FindProcessWindow(d.client.Id(), WindowIs::Dialog("请选择指标公式"))) {
            *found = "请选择指标公式 is open";
            if (!answered->insert(chooser).second) return false;
            HWND tree = GetDlgItem(chooser, IDC_ANL_FORMULA_TREE);
            const LPARAM common = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
            std::string offered;
            for (LPARAM item = common ? SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, common) : 0; item;
                 item = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, item)) {
                const std::string text = drive::ClientTreeItemText(d.client.Id(), tree, item);
                if (text.rfind(std::string(kChosenIndicator) + " ", 0) == 0) {
                    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, item);
                    PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    return false;
                }
                offered += " \"" + text + "\"";
            }
            *found = std::string("the chooser's first group offers no ") + kChosenIndicator + ":" + offered;
            return false;
        }
        std::vector<std::string> legends;
        bool named = false, line = false;
        for (const ShownText& t : drive::ActiveTexts(d, 0)) {
            named = named || Trimmed(t.text).rfind(std::string(kChosenIndicator) + "(", 0) == 0;
            line = line || Trimmed(t.text).rfind(kChosenLine, 0) == 0;
            if (t.text.find(':') != std::string::npos || t.text.find('(') != std::string::npos)
                legends.push_back(t.text);
        }
        *found = std::string("the chart's legends:");
        for (const std::string& l : legends) *found += " \"" + l + "\"";
        return named && line;
    };
}

// The date of the day the trade details of 历史同步回忆 show, by their caption ("乙翊实业(000887) 2026年06月05日
// 五 PageUp/PageDown:前后日 ..."); 0 when it names none.
int DetailsDate(HWND details)
{
    char caption[300] = "";
    GetWindowTextA(details, caption, sizeof caption);
    const char* at = std::strstr(caption, ") ");
    int y = 0, m = 0, dd = 0;
    return at && std::sscanf(at + 2, "%d年%d月%d日", &y, &m, &dd) == 3 ? y * 10000 + m * 100 + dd : 0;
}

// 历史同步回忆: the trade details of a day of the chart open; PageUp there steps the chart and the details to the
// market's trading day before (the date the caption names), PageDown back to the day they opened on.
drive::Effect DetailsStepThroughDays(drive::CommandDrive& d)
{
    struct Steps {
        HWND details = nullptr;
        int opened = 0;     // the day the details opened on
        bool back = false;  // PageUp showed the day before; PageDown given
    };
    auto steps = std::make_shared<Steps>();
    return [&d, steps](std::string* found) {
        HWND details = FindProcessWindow(d.client.Id(), WindowIs::OfClass("#32770").CaptionHolding("PageUp/PageDown"));
        if (!details) {
            *steps = Steps();
            *found = "no trade details of a day";
            return false;
        }
        if (details != steps->details) *steps = Steps{details};
        const int shown = DetailsDate(details);
        const auto key = [details](UINT vk) {
            PostMessageA(details, WM_KEYDOWN, vk, 1);
            PostMessageA(details, WM_KEYUP, vk, 0xC0000001);
        };
        if (steps->opened == 0) {
            *found = "the details' caption names no day";
            if (shown == 0) return false;
            steps->opened = shown;
            key(VK_PRIOR);
            return false;
        }
        const std::vector<int>& days = drive::DriveTradingDays();
        const auto at = std::lower_bound(days.begin(), days.end(), steps->opened);
        const int before = at == days.begin() ? 0 : *(at - 1);
        *found = "the details opened on " + std::to_string(steps->opened) + ", the market's day before is " +
                 std::to_string(before) + "; they show " + std::to_string(shown) +
                 (steps->back ? " after PageUp and PageDown" : " after PageUp");
        if (!steps->back) {
            if (before == 0 || shown != before) return false;
            steps->back = true;
            key(VK_NEXT);
            return false;
        }
        return shown == steps->opened;
    };
}

// The strips' rows with what they do: 选择指标 the indicator the pane then draws, 区间统计 counts the day bars the
// chart shows, 历史同步回忆 the days its trade details step through.
std::vector<Row> StripRows(drive::CommandDrive& d)
{
    std::vector<Row> rows = kStripRows;
    for (Row& row : rows) {
        if (row.command == kPickIndicator) {
            row.before = kFirstCommonIndicator;
            row.effect = PaneShowsChosenIndicator(d);
        }
        if (row.command == 922) row.effect = drive::StatsOfShownDays(d);
        if (row.command == 33182) row.effect = DetailsStepThroughDays(d);
    }
    return rows;
}

// The value strip's menu (place 4): the axes, each read in the labels the main pane writes (普通坐标, the
// chart's axis from the start, after 等比坐标).
std::vector<Row> AxisRows(drive::CommandDrive& d)
{
    using drive::Axis;
    auto axis = [&d](const char* item, UINT command, Axis a) {
        Row row = Mark(item, command, kPlainAxis);
        row.effect = drive::ChartAxisIs(d, a);
        if (command == kPlainAxis) row.before = 21212;
        return row;
    };
    return {axis("普通坐标", 21211, Axis::Plain), axis("等比坐标", 21212, Axis::Geometric),
            axis("等分坐标", 21213, Axis::Equal), axis("百分比坐标", 21214, Axis::Percent),
            axis("对数坐标", 21215, Axis::Log),   axis("黄金分割坐标", 21216, Axis::Golden)};
}

// The period box's menu (place 5): the periods and the period chart's kinds. The menu names the keyboard
// wizard's codes beside the periods (91 .. 912): typed, they go to the wizard, not to a key of the chart. Each
// period is read in the chart's legend and its bars (how many, the first's and the last's date or minute,
// against the market's days: 多分钟图 shows 10 minutes, 多日线图 45 days, the client's defaults); 日线图, the
// chart's period from the start, after 周线图. The kinds: 常规周期图 (after 涨跌周期图) the day bars again, the two
// others the day bars merged into runs of rising and of falling closes.
std::vector<Row> PeriodRows(drive::CommandDrive& d)
{
    using drive::PeriodKind;
    auto period = [&d](const char* item, UINT command, drive::ChartPeriod p) {
        Row row = Mark(item, command, kDay);
        row.effect = drive::ChartPeriodIs(d, p);
        if (command == kDay) row.before = 4207;
        return row;
    };
    const auto closes = [&d] { return drive::FixtureDayCloses(d, 0, kStock); };
    Row plain = Mark("常规周期图", 4220, kPlainKind);
    plain.before = 4221;
    plain.effect = drive::ChartPeriodIs(d, {"日线", PeriodKind::Day});
    Row rising = Mark("涨跌周期图", 4221, kPlainKind);
    rising.effect = drive::ChartRiseFallRuns(d, closes);
    Row crosses = Mark("圈叉图", 4222, kPlainKind);
    crosses.effect = drive::ChartRiseFallRuns(d, closes);
    return {
        period("1分钟图", 4200, {"1分钟", PeriodKind::Minutes, 1}),
        period("5分钟图", 4201, {"5分钟", PeriodKind::Minutes, 5}),
        period("15分钟图", 4202, {"15分钟", PeriodKind::Minutes, 15}),
        period("30分钟图", 4203, {"30分钟", PeriodKind::Minutes, 30}),
        period("60分钟图", 4204, {"60分钟", PeriodKind::Minutes, 60}),
        period("多分钟图", 4205, {"10分钟", PeriodKind::Minutes, 10}),
        period("日线图", 4206, {"日线", PeriodKind::Day}),
        period("周线图", 4207, {"周线", PeriodKind::Week}),
        period("月线图", 4208, {"月线", PeriodKind::Month}),
        period("多日线图", 4209, {"45日线", PeriodKind::Days, 45}),
        period("季线图", 4210, {"季线", PeriodKind::Quarter}),
        period("年线图", 4211, {"年线", PeriodKind::Year}),
        plain,
        rising,
        crosses,
    };
}

// The main pane's row that takes the overlaid stocks off (RemoveAnOverlaidStock puts one on first).
const Row kOverlayOff = R("删除叠加股票", 571, Follows::Window, "", Ctrl('G'));

// The menus a right click opens only on an object of the chart, each driven with its object put on the chart
// first: the selected indicator's (place 2: a right click on an indicator's legend selects it), a drawn
// line's (6) and an overlaid stock's bars' (7).
const std::vector<Row> kObjectRows = {
    R("用法注释", 33064, Follows::DialogHolding, "指标用法"),
    R("调整参数", 33045, Follows::DialogHolding, "指标参数调整"),
    R("删除指标", 33254, Follows::Window),
    R("修改指标公式", 33255, Follows::DialogHolding, "公式"),
    R("删除画线", 4125, Follows::Window),
    R("删除叠加股票", 33272, Follows::Window),
};
const Row& ObjectRow(UINT command)
{
    for (const Row& row : kObjectRows)
        if (row.command == command) return row;
    return kObjectRows.front();
}
const std::map<UINT, const char*> kObjectLeftOut = {};

// The right drag's menu (place 3): its one item, driven by the drag in IntervalOfARightDrag.
const Row kRightDragStats = R("区间统计", 33256, Follows::DialogHolding, "区间统计");

// The frame adds, to a right-button menu whose last item is 投资日记 or 从板块中删除, a separator and an item a
// stock web page of connect.cfg ([EXTERN] WebPageName<n> and WebPageURL<n>, ten at most: 2301-2310), enabled
// while the quote host is online. None is a row: each opens its address in the web browser.
constexpr UINT kFirstWebPage = 2301, kLastWebPage = 2310;
const std::map<UINT, const char*>& WebPageLeftOut()
{
    static const std::map<UINT, const char*> out = [] {
        std::map<UINT, const char*> m;
        for (UINT id = kFirstWebPage; id <= kLastWebPage; ++id)
            m[id] = "a stock web page opens its address, with the stock's code in it, in the machine's web browser, "
                    "outside the client";
        return m;
    }();
    return out;
}

// Every item of a place of menu 475 is a row of its table, once, or left out with its reason. `stateRows`: how
// many of the rows a case of their own drives with a state of the chart read before and after (their Row::effect
// is counted here).
void ExpectEveryItem(const std::string& menu, int place, const std::vector<std::vector<Row>>& tables,
                     const std::map<UINT, const char*>& leftOut, const std::set<UINT>& elsewhere = {},
                     size_t stateRows = 0)
{
    std::map<UINT, int> rows;
    size_t count = 0, keys = 0;
    for (const auto& table : tables)
        for (const Row& row : table) {
            ++rows[row.command];
            ++count;
            keys += row.key.vk != 0;
        }
    const auto items = drive::ProgramMenuItems(IDR_KLINE_MENUS, place);
    ASSERT_FALSE(items.empty()) << "the program has no menu " << menu;
    std::set<UINT> seen;
    for (const auto& [command, text] : items) {
        seen.insert(command);
        const bool out = leftOut.count(command) || elsewhere.count(command);
        EXPECT_TRUE(rows.count(command) || out)
            << menu << ": " << text << " (" << command << ") is neither a row nor left out";
        EXPECT_FALSE(rows.count(command) && out) << menu << ": " << text << " is both";
    }
    for (const auto& [command, n] : rows) {
        EXPECT_EQ(n, 1) << menu << ": " << command << " is " << n << " rows";
        EXPECT_TRUE(seen.count(command)) << menu << ": " << command << " is no item of the menu";
    }
    std::map<UINT, const char*> out;
    for (const auto& [command, why] : leftOut)
        if (seen.count(command)) out[command] = why;
    for (UINT command : elsewhere) out[command] = "a row of another of the chart's menus, driven there";
    size_t effects = stateRows;
    for (const auto& table : tables) effects += drive::EffectsOf(table);
    (void)keys;
    drive::PrintTable(menu, count, effects, out);
}

class ChartMenuDrive : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_chart", &error)) << error;
        // The composite view on its K-line page is the home the rows start from and come back to.
        PostMessageA(d.frame, WM_COMMAND, kTechnical, 0);
        ASSERT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()).rfind(kChartTitle, 0) == 0; },
                              kWindowWaitMs))
            << ProcessWindowsReport(d.client.Id(), "no-chart");
        // The chart has its day bars (its moving averages have values): a period chosen before would be
        // taken back by the day bars' answer.
        ShownTextsReceiver texts;
        ASSERT_TRUE(PumpUntil(
            [&] {
                for (int slot = 0; slot < 4; ++slot)
                    for (const ShownText& t : texts.Of(GetDlgItem(d.Active(), 0xE900), slot))
                        if (const size_t at = t.text.find("MA5:");
                            at != std::string::npos && at + 4 < t.text.size() &&
                            std::isdigit(static_cast<unsigned char>(t.text[at + 4])))
                            return true;
                return false;
            },
            kWindowWaitMs))
            << ProcessWindowsReport(d.client.Id(), "no-bars");
        d.home = d.Active();
        d.homeTitle = kChartTitle;
        d.homeCommand = kTechnical;
        d.Settle();
    }
    void TearDown() override { d.Stop(); }

    // Whether a unit of the chart's view draws the words now; *shown what it draws (for a failure).
    bool ChartDraws(const std::string& words, std::string* shown)
    {
        shown->clear();
        for (int slot = 0; slot < 4; ++slot)
            for (const ShownText& t : texts.Of(popup.Pane(), slot)) {
                if (t.text.find(words) != std::string::npos) return true;
                if (shown->size() < 400) *shown += t.text + " | ";
            }
        return false;
    }

    // Puts a trading system on the chart as a user does: 交易系统指示 opens the chooser, its first system is
    // selected and taken with OK. False with the reason.
    bool PutTradingSystem(std::string* why)
    {
        PostMessageA(d.frame, WM_COMMAND, kTradingSystem, 0);
        HWND chooser = ExpectWindow(d.client.Id(), WindowIs::Dialog("交易系统指示"));
        if (!chooser) return Fail(why, "交易系统指示 opened no chooser");
        HWND tree = GetDlgItem(chooser, IDC_ANL_FORMULA_TREE);
        const LPARAM root = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        const LPARAM first = root ? SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, root) : 0;
        if (!first) return Fail(why, "the chooser offers no trading system");
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, first);
        PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        if (!ExpectClosed(chooser)) return Fail(why, "the chooser did not close on OK");
        return true;
    }

    static bool Fail(std::string* why, const std::string& reason)
    {
        *why = reason;
        return false;
    }

    // A slice of the main pane's rows, [first, last).
    void DriveMainPane(size_t first, size_t last)
    {
        const std::vector<Row> all = MainPaneRows(d);
        popup.DriveRows(std::vector<Row>(all.begin() + first, all.begin() + std::min(last, all.size())), kMainPane);
    }

    // Drives a row of an object's menu the two ways, each with the object put on the chart first (prepare):
    // the right click on the object (at `where`, read once the object is there) selects it and opens its menu,
    // and the item is chosen by the keyboard; or the menu so opened is ended and the command given through the
    // frame's message, as the menu gives it (it acts on the object selected). `gone`: the row's outcome.
    void DriveObjectRow(const Row& row, const std::function<bool(std::string*)>& prepare,
                        const std::function<drive::PopupPlace()>& where, const drive::StateCheck& gone)
    {
        for (drive::PopupWay way : {drive::PopupWay::Message, drive::PopupWay::Click}) {
            const std::string name =
                std::string(row.item) + " (" + std::to_string(row.command) + ") by " + drive::PopupWayName(way);
            SCOPED_TRACE(name);
            std::string why;
            ASSERT_TRUE(prepare(&why)) << name << ": " << why;
            const drive::PopupPlace place = where();
            HMENU menu = popup.Open(place, row.command, false, &why);
            ASSERT_NE(menu, nullptr) << name << ": " << why << "; " << ProcessWindowsReport(d.client.Id(), "object");
            if (way == drive::PopupWay::Click) {
                ASSERT_TRUE(popup.Choose(row, menu, &why)) << name << ": " << why;
            } else {
                ASSERT_TRUE(d.EndMenu()) << name << ": " << d.FrontReport();
                PostMessageA(d.frame, WM_COMMAND, row.command, 0);
            }
            if (gone) {
                std::string found;
                EXPECT_TRUE(PumpUntil([&] { return gone(&found); }, kWindowWaitMs)) << name << ": " << found;
            } else {
                d.ExpectOutcome(row, name);
            }
            d.Restore(name);
        }
    }

    // Puts the overlay on the chart as a user does: 叠加指定股票 opens the stock picker on the stocks to
    // overlay (the chart's index offered first and chosen), OK takes it, and the question whether the axis
    // becomes a percentage one is answered 否. The chart's title names the overlaid index.
    bool PutOverlay(std::string* why)
    {
        PostMessageA(d.frame, WM_COMMAND, kAddOverlay, 0);
        HWND picker = ExpectWindow(d.client.Id(), WindowIs::Dialog("选择叠加的股票"));
        if (!picker) return Fail(why, "叠加指定股票 opened no picker");
        PostMessageA(picker, WM_COMMAND, IDOK, 0);
        if (!ExpectClosed(picker)) return Fail(why, "the picker did not close on OK");
        HWND ask = ExpectWindow(d.client.Id(), WindowIs::MessageBoxSaying("是否换成百分比坐标"));
        if (!ask) return Fail(why, "no question of the percentage axis");
        PostMessageA(ask, WM_COMMAND, IDNO, 0);
        if (!ExpectClosed(ask)) return Fail(why, "the question did not close on 否");
        std::string shown;
        if (!PumpUntil([&] { return ChartDraws(kOverlaidTitle, &shown); }, kWindowWaitMs))
            return Fail(why, std::string("the chart's title does not name ") + kOverlaidTitle + ": " + shown);
        d.Settle();
        return true;
    }

    // Where a right click finds the overlaid index's bars: in the middle of the longest run, down a column, of
    // the overlay's grey, over the older half of the bars (the newest bar moves with the live quotes).
    drive::PopupPlace OnOverlaidBars()
    {
        const ScreenPicture p = TakeScreenPicture(popup.Pane());
        POINT best = {700, 30};
        int longest = 0;
        for (int x = 60; x < p.width / 2; ++x)
            for (int y = 20, run = 0; y < p.height / 2; ++y) {
                run = p.At(x, y) == kOverlayGrey ? run + 1 : 0;
                if (run > longest) {
                    longest = run;
                    best = {x, y - run / 2};
                }
            }
        return {"the overlaid index's bars", best, false, true};
    }

    // How many of 61 points along the segment from a to b (a fifth from each end cut) show a drawn line's
    // colours, within two pixels up or down.
    int LinePixels(POINT a, POINT b)
    {
        const ScreenPicture p = TakeScreenPicture(popup.Pane());
        int hit = 0;
        for (int s = 20; s <= 80; ++s) {
            const int x = a.x + (b.x - a.x) * s / 100, y = a.y + (b.y - a.y) * s / 100;
            bool found = false;
            for (int dy = -2; dy <= 2 && !found; ++dy)
                found = p.At(x, y + dy) == kLineColours[0] || p.At(x, y + dy) == kLineColours[1];
            hit += found;
        }
        return hit;
    }

    // Draws a segment from a to b on the main pane as a user does: 画线工具 shows the palette, a click on its
    // segment tool chooses it, and the segment is dragged with the left button; the palette is hidden again.
    bool DrawSegment(POINT a, POINT b, std::string* why)
    {
        auto palette = [&] {
            HWND bar = FindControl(nullptr, static_cast<int>(kDrawTools), d.client.Id());
            return bar && IsWindowVisible(bar) && IsWindowVisible(GetAncestor(bar, GA_ROOT)) ? bar : nullptr;
        };
        PostMessageA(d.frame, WM_COMMAND, kDrawTools, 0);
        HWND bar = nullptr;
        if (!PumpUntil([&] { return (bar = palette()) != nullptr; }, kWindowWaitMs))
            return Fail(why, "画线工具 showed no palette");
        // The palette's frame shows before its bar has laid its buttons out and come to its place: the button's
        // middle is read until the screen shows the bar there.
        POINT tool = {};
        RECT rect = {};
        HWND under = nullptr;
        if (!PumpUntil(
                [&] {
                    rect = pointer::ButtonRect(d.client.process.hProcess, bar, kToolSegment);
                    tool = pointer::ButtonCentre(d.client.process.hProcess, bar, kToolSegment);
                    under = WindowFromPoint(tool);
                    return rect.right > rect.left && (under == bar || IsChild(bar, under));
                },
                kWindowWaitMs))
            return Fail(why, "the palette's segment tool is not on the screen: its button " +
                                 std::to_string(rect.left) + "," + std::to_string(rect.top) + "-" +
                                 std::to_string(rect.right) + "," + std::to_string(rect.bottom) + ", at its middle " +
                                 ClassNameOf(under) + "; " + ProcessWindowsReport(d.client.Id(), "palette"));
        if (!pointer::Click(bar, tool)) {
            const POINT now = pointer::ButtonCentre(d.client.process.hProcess, bar, kToolSegment);
            return Fail(why, "the palette's segment tool is covered: at " + std::to_string(tool.x) + "," +
                                 std::to_string(tool.y) + " the screen shows " + ClassNameOf(WindowFromPoint(tool)) +
                                 ", the button's middle is now " + std::to_string(now.x) + "," + std::to_string(now.y) +
                                 "; " + ProcessWindowsReport(d.client.Id(), "palette"));
        }
        if (!PumpUntil(
                [&] {
                    DWORD_PTR s = 0;
                    SendMessageTimeoutA(bar, TB_GETSTATE, kToolSegment, 0, SMTO_NORMAL, 5000, &s);
                    return s != static_cast<DWORD_PTR>(-1) && (s & TBSTATE_CHECKED) != 0;
                },
                kWindowWaitMs))
            return Fail(why, "the click did not choose the segment tool");
        POINT from = a, to = b;
        ClientToScreen(popup.Pane(), &from);
        ClientToScreen(popup.Pane(), &to);
        if (!pointer::Drag(popup.Pane(), from, to, pointer::Button::Left))
            return Fail(why, "the chart is covered where the segment starts");
        SetCursorPos(0, 0);
        if (!PumpUntil([&] { return LinePixels(a, b) > 50; }, kWindowWaitMs))
            return Fail(why, "no segment on the chart: " + std::to_string(LinePixels(a, b)) + " of its points");
        PostMessageA(d.frame, WM_COMMAND, kDrawTools, 0);
        if (!PumpUntil([&] { return palette() == nullptr; }, kWindowWaitMs))
            return Fail(why, "画线工具 did not hide the palette");
        d.Settle();
        return true;
    }

    static constexpr UINT kAddOverlay = 33179, kDrawTools = 4104, kToolSegment = 4106;
    static constexpr const char* kOverlaidTitle = "[沪市综合]";  // the index 叠加指定股票 offers first
    static constexpr COLORREF kOverlayGrey = RGB(150, 150, 150);
    static constexpr COLORREF kLineColours[] = {RGB(255, 255, 255), RGB(255, 255, 0)};

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    drive::StateDrive more{d, popup};
    ShownTextsReceiver texts;
};

// The chart in a home whose installation has the assist area's pages (the information mine, the classified
// information, the diary), which the chart's information commands show for its stock.
class ChartInfoDrive : public ChartMenuDrive {
protected:
    void SetUp() override
    {
        d.beforeLogIn = drive::AddAssistAreas;
        ChartMenuDrive::SetUp();
    }
};

}  // namespace

TEST(ChartMenuTable, EveryItemIsARowOrLeftOut)
{
    drive::CommandDrive d;  // the rows' checks are made, never called: no client runs
    std::set<UINT> mainPane;
    for (const Row& row : MainPaneRows(d)) mainPane.insert(row.command);
    for (const Row& row : MainPaneStateRows()) mainPane.insert(row.command);
    mainPane.insert(kOverlayOff.command);
    for (const auto& [command, why] : MainPaneLeftOut()) mainPane.insert(command);
    // The strips' menu shares the main pane's items: what is not a row of its own was driven or left out there.
    std::map<UINT, const char*> stripOut;
    for (const auto& [command, text] : drive::ProgramMenuItems(IDR_KLINE_MENUS, kAnywhereMenu)) {
        bool row = false;
        for (const Row& r : kStripRows) row |= r.command == command;
        if (!row && MainPaneLeftOut().count(command)) stripOut[command] = MainPaneLeftOut().at(command);
    }
    std::set<UINT> stripElsewhere;
    for (const auto& [command, text] : drive::ProgramMenuItems(IDR_KLINE_MENUS, kAnywhereMenu)) {
        bool row = false;
        for (const Row& r : kStripRows) row |= r.command == command;
        if (!row && !stripOut.count(command)) stripElsewhere.insert(command);
    }
    for (UINT command : stripElsewhere)
        EXPECT_TRUE(mainPane.count(command)) << "the strips' menu: " << command << " is in no table";
    // The main pane's state rows (ChartInfoDrive, MainIndicatorHiddenAndShown, StockBefore) and 删除叠加股票
    // (RemoveAnOverlaidStock: the overlaid stock's title gone) read the chart's state.
    ExpectEveryItem("K线主图's menu", kMainPaneMenu, {MainPaneRows(d), MainPaneStateRows(), {kOverlayOff}},
                    MainPaneLeftOut(), {}, MainPaneStateRows().size() + 1);
    ExpectEveryItem("K线指标窗's menu", kAnywhereMenu, {StripRows(d)}, stripOut, stripElsewhere);
    ExpectEveryItem("K线坐标's menu", kValueStripMenu, {AxisRows(d)}, {});
    ExpectEveryItem("K线周期框's menu", kPeriodMenu, {PeriodRows(d)}, {});
    // The object rows read in the chart: 删除指标, 删除画线 and 删除叠加股票 the object gone (SelectedIndicator,
    // RemoveADrawnLine, RemoveAnOverlaidStock), 调整参数 the averages drawn with the parameters set
    // (IndicatorParametersHoldThroughF5AndARestart).
    const std::set<UINT> objectEffects = {33254, 4125, 33272, 33045};
    for (int place : {kSelectedMenu, kUserLineMenu, kOverlayMenu}) {
        std::vector<Row> rows;
        size_t effects = 0;
        for (const auto& [command, text] : drive::ProgramMenuItems(IDR_KLINE_MENUS, place))
            for (const Row& row : kObjectRows)
                if (row.command == command) {
                    rows.push_back(row);
                    effects += objectEffects.count(command);
                }
        ExpectEveryItem("the K-line's object menu (place " + std::to_string(place) + ")", place, {rows}, kObjectLeftOut,
                        {}, effects);
    }
    // IntervalOfARightDrag reads the interval the statistics count, against the drag's width.
    ExpectEveryItem("the right drag's menu", kRightBoxMenu, {{kRightDragStats}}, kObjectLeftOut, {}, 1);
    // The stock web pages the frame adds to the K-line's menus (ChartWebPageDrive): items added as the menus open,
    // none a row.
    drive::PrintTable("the stock web pages the charts' menus end with", 0, 0, WebPageLeftOut());
}

TEST_F(ChartMenuDrive, MainPaneViews) { DriveMainPane(0, 12); }
TEST_F(ChartMenuDrive, MainPaneBarKinds) { DriveMainPane(12, 18); }
TEST_F(ChartMenuDrive, MainPanePanes) { DriveMainPane(18, 28); }
TEST_F(ChartMenuDrive, MainPaneAdjust) { DriveMainPane(28, 33); }
TEST_F(ChartMenuDrive, MainPaneMarks) { DriveMainPane(33, 40); }
TEST_F(ChartMenuDrive, MainPaneBlocksAndTools) { DriveMainPane(40, 43); }
// The strips' rows but 选择指标 (StripIndicator), and the axes.
TEST_F(ChartMenuDrive, StripAndAxes)
{
    std::vector<Row> strip = StripRows(d);
    strip.erase(std::remove_if(strip.begin(), strip.end(), [](const Row& r) { return r.command == kPickIndicator; }),
                strip.end());
    popup.DriveRows(strip, kStrip);
    popup.DriveRows(AxisRows(d), kValueStrip);
}
// 选择指标 and the common indicator given before it act on the pane a right click last opened a menu in: the
// strip's menu is opened and ended first, as a user's right click there does, so that the message's way acts
// on the strip too (the main pane keeps its averages).
TEST_F(ChartMenuDrive, StripIndicator)
{
    std::string why;
    ASSERT_NE(popup.Open(kStrip, kPickIndicator, false, &why), nullptr) << why;
    ASSERT_TRUE(d.EndMenu()) << d.FrontReport();
    for (const Row& row : StripRows(d))
        if (row.command == kPickIndicator) popup.DriveRows({row}, kStrip);
}
TEST_F(ChartMenuDrive, Periods) { popup.DriveRows(PeriodRows(d), kPeriodBox); }
// Over a slow link a period's bars come well after its choice, and the chart takes no right click until they
// came: the menu opened again to see the period checked is opened once they are in, not clicked for into the
// loading chart (whose menu would then never come).
TEST_F(ChartMenuDrive, PeriodOverASlowLink)
{
    d.SetQuoteLatency(1500);
    const Row thirtyMinutes = Mark("30分钟图", 4203, kDay);
    for (drive::PopupWay way : {drive::PopupWay::Message, drive::PopupWay::Click})
        popup.DriveRow(thirtyMinutes, kPeriodBox, way);
}

// 删除指示 once a trading system is on the chart (the main pane's row above checks it grey without one): the
// item is enabled, and chosen, the system goes from the chart and the item is grey again. Each way: the message
// to the frame, the right click's menu, Ctrl+H.
TEST_F(ChartMenuDrive, RemoveSignalsOfATradingSystem)
{
    const Row remove = R("删除指示", kRemoveSignals, Follows::View, kChartTitle, Ctrl('H'));
    for (drive::PopupWay way : {drive::PopupWay::Message, drive::PopupWay::Click, drive::PopupWay::Key}) {
        const std::string name = std::string("删除指示 by ") + drive::PopupWayName(way);
        SCOPED_TRACE(name);
        std::string why, shown;
        ASSERT_TRUE(PutTradingSystem(&why)) << name << ": " << why;
        EXPECT_TRUE(PumpUntil([&] { return ChartDraws(kFirstTradingSystem, &shown); }, kWindowWaitMs))
            << name << ": the chart does not draw " << kFirstTradingSystem << ": " << shown;
        if (way == drive::PopupWay::Click) {
            HMENU menu = popup.Open(kMainPane, kRemoveSignals, false, &why);
            ASSERT_TRUE(menu && popup.Choose(remove, menu, &why)) << name << ": " << why;
        } else if (way == drive::PopupWay::Key) {
            ASSERT_TRUE(d.SettledInFront()) << d.FrontReport();
            drive::PressKey(remove.key);
        } else {
            const drive::ItemState state = popup.StateInMenu(remove, kMainPane, &why);
            ASSERT_TRUE(state.found) << name << ": " << why;
            EXPECT_FALSE(state.grey) << name << ": the menu shows the item grey with a trading system on the chart";
            PostMessageA(d.frame, WM_COMMAND, kRemoveSignals, 0);
        }
        EXPECT_TRUE(PumpUntil([&] { return !ChartDraws(kFirstTradingSystem, &shown); }, kWindowWaitMs))
            << name << ": the chart still draws " << kFirstTradingSystem;
        const drive::ItemState after = popup.StateInMenu(remove, kMainPane, &why);
        EXPECT_TRUE(after.found && after.grey) << name << ": " << (after.found ? "the item is still enabled" : why);
        d.Restore(name);
    }
}

// 区间统计 of a right drag over the bars: the button pressed on a bar of the main pane, the pointer moved on
// with it held and the button let go over a bar further on; the menu the drag shows offers 区间统计 alone, and
// chosen it opens the statistics of the bars between the two points, owned by the frame. Dragged from the same
// bar twice, the second drag twice as wide: both intervals start at the same date and the wider one counts
// about twice the bars between its ends (a bar either way at each end).
TEST_F(ChartMenuDrive, IntervalOfARightDrag)
{
    constexpr int kStartX = 200, kRowY = 150, kSpan = 120;
    const drive::PopupPlace start = {"K线主图's bars", {kStartX, kRowY}, false, true};
    struct Interval {
        std::string first, last, bars;
    };
    std::vector<Interval> shown;
    for (int span : {kSpan, 2 * kSpan}) {
        const std::string name = "a right drag of " + std::to_string(span) + " pixels";
        SCOPED_TRACE(name);
        std::string why;
        HMENU menu = popup.OpenByRightDrag(start, {kStartX + span, kRowY}, kRightDragStats.command, &why);
        ASSERT_TRUE(menu && popup.Choose(kRightDragStats, menu, &why))
            << name << ": " << why << "; " << ProcessWindowsReport(d.client.Id(), "drag");
        HWND stats = ExpectWindow(
            d.client.Id(),
            WindowIs::OfClass("#32770").CaptionHolding(kRightDragStats.what).OwnedBy(d.frame).With(IDC_STAT_BARS));
        ASSERT_NE(stats, nullptr) << name << "; " << ProcessWindowsReport(d.client.Id(), "no-stats");
        char first[64] = "", last[64] = "", bars[64] = "";
        GetDlgItemTextA(stats, IDC_STAT_START, first, sizeof first);
        GetDlgItemTextA(stats, IDC_STAT_END, last, sizeof last);
        GetDlgItemTextA(stats, IDC_STAT_BARS, bars, sizeof bars);
        shown.push_back({first, last, bars});
        PostMessageA(stats, WM_CLOSE, 0, 0);  // its caption's close box: it has no button of its own
        EXPECT_TRUE(ExpectClosed(stats)) << name;
        d.Restore(name);
    }
    ASSERT_EQ(shown.size(), 2u);
    const int narrow = std::atoi(shown[0].bars.c_str()), wide = std::atoi(shown[1].bars.c_str());
    EXPECT_GE(narrow, 2) << "the narrow drag's interval: " << shown[0].bars;
    EXPECT_FALSE(shown[0].first.empty());
    EXPECT_EQ(shown[0].first, shown[1].first) << "the drags from the same bar start at other dates";
    EXPECT_LT(shown[0].last, shown[1].last) << "the wider drag does not end later";
    EXPECT_LE(std::abs((wide - 1) - 2 * (narrow - 1)), 3)
        << "the narrow drag spans " << shown[0].bars << ", the twice as wide " << shown[1].bars;
    std::printf("right drags: %s %s..%s, %s %s..%s\n", shown[0].bars.c_str(), shown[0].first.c_str(),
                shown[0].last.c_str(), shown[1].bars.c_str(), shown[1].first.c_str(), shown[1].last.c_str());
}

// 信息地雷 and 投资日记: the assist area shows its information-mine page, and its diary page, with the chart's
// stock drawn into each by the information library (its page 1, the titles, and its page 3, the diary
// entries); the frame's assist command hides the area again after each drive. Each way: the message to the
// frame, the right click's menu, and 信息地雷 by its code 16 in the keyboard wizard.
TEST_F(ChartInfoDrive, InformationPagesOfTheChartsStock)
{
    const drive::StateRow mine = drive::AssistRow(d.frame, StateRowOf(kInfoMine), "地雷", 1, kStock);
    more.DriveRows({mine, drive::AssistRow(d.frame, StateRowOf(kDiary), "日记", 3, kStock)}, kMainPane);
    more.DriveByCode(mine, "16");
}

// 显隐主图指标: the main pane's indicator goes from the chart (its legend with it) and, given again, comes back.
// Each way: the message to the frame, the right click's menu, Tab.
TEST_F(ChartMenuDrive, MainIndicatorHiddenAndShown)
{
    std::string shown;
    more.DriveRows({FrameStateRow(
                       StateRowOf(kMainIndicator),
                       [&](std::string* found) {
                           const bool gone = !ChartDraws(kMainLegend, &shown);
                           *found = "the chart still draws " + std::string(kMainLegend);
                           return gone;
                       },
                       [&](std::string* found) {
                           *found = std::string("the chart does not draw ") + kMainLegend + " again: " + shown;
                           return ChartDraws(kMainLegend, &shown);
                       })},
                   kMainPane);
}

// 删除画线 on a line a user drew (the palette's segment tool, a drag on the main pane): the right click on the
// line opens the drawn line's menu, and 删除画线 takes the line from the chart.
TEST_F(ChartMenuDrive, RemoveADrawnLine)
{
    // Across the main pane's top, above its bars and averages.
    const POINT a = {150, 60}, b = {450, 60};
    const int before = LinePixels(a, b);
    DriveObjectRow(
        ObjectRow(4125), [&](std::string* why) { return DrawSegment(a, b, why); },
        [&] {
            return drive::PopupPlace{"the drawn line", {(a.x + b.x) / 2, a.y}, false, true};
        },
        [&](std::string* found) {
            const int now = LinePixels(a, b);
            *found = "the line is still drawn: " + std::to_string(now) + " of its points, " + std::to_string(before) +
                     " before it was drawn";
            return now <= before + 3;
        });
}

// 删除叠加股票 of the main pane's menu (and its Ctrl+G) and of the menu on the overlaid stock's bars, each with
// a stock overlaid first (叠加指定股票): the chart's title names the overlaid index no more.
TEST_F(ChartMenuDrive, RemoveAnOverlaidStock)
{
    std::string shown;
    const drive::StateCheck gone = [&](std::string* found) {
        const bool off = !ChartDraws(kOverlaidTitle, &shown);
        *found = std::string("the chart's title still names ") + kOverlaidTitle;
        return off;
    };
    for (drive::PopupWay way : {drive::PopupWay::Message, drive::PopupWay::Click, drive::PopupWay::Key}) {
        std::string why;
        ASSERT_TRUE(PutOverlay(&why)) << why;
        more.DriveRow(FrameStateRow(kOverlayOff, gone, nullptr), kMainPane, way);
    }
    DriveObjectRow(
        ObjectRow(33272), [&](std::string* why) { return PutOverlay(why); }, [&] { return OnOverlaidBars(); }, gone);
}

// The selected indicator's menu, opened by a right click on an indicator's legend (which selects it): 用法注释,
// 调整参数 and 修改指标公式 open their windows for the volume pane's indicator; 删除指标 takes the volume pane's
// indicator from the chart by the frame's message, and the main pane's (the moving averages) by the menu.
TEST_F(ChartMenuDrive, SelectedIndicator)
{
    const auto nothing = [](std::string*) { return true; };
    const drive::PopupPlace volumeLegend = {"the volume pane's legend", {40, kStrip.at.y}, false, true};
    for (UINT command : {33064u, 33045u, 33255u})
        DriveObjectRow(
            ObjectRow(command), nothing, [&] { return volumeLegend; }, nullptr);
    std::string shown;
    int drives = 0;
    const char* legends[] = {"VOLUME:", kMainLegend};
    DriveObjectRow(
        ObjectRow(33254), nothing,
        [&] {
            if (drives++ == 0) return volumeLegend;
            // The main pane's legend is the first that names MA5 (the volume pane's follows it).
            int x = 100;
            for (const ShownText& t : texts.Of(popup.Pane(), 0))
                if (t.text.rfind("MA5:", 0) == 0) {
                    x = t.x + 8;
                    break;
                }
            return drive::PopupPlace{"the main pane's legend", {x, 8}, false, true};
        },
        [&](std::string* found) {
            const char* legend = legends[drives - 1];
            *found = std::string("the chart still draws ") + legend;
            return !ChartDraws(legend, &shown);
        });
}

// 调整参数 on the moving averages as a user gives it: a right click on the main pane's title MA5 selects the averages,
// the menu's item opens "[MA]指标参数调整", M1 typed as M3 is (20) and 关闭. The first average is then the MA20,
// drawn with the third's value; it stays so through F5 to the intraday chart and back, and after the client is
// closed and started again.
TEST_F(ChartMenuDrive, IndicatorParametersHoldThroughF5AndARestart)
{
    auto titles = [&](const std::string& prefix) {
        std::vector<std::string> found;
        for (const ShownText& t : texts.Of(popup.Pane(), 0))
            if (t.text.rfind(prefix, 0) == 0) found.push_back(t.text);
        return found;
    };
    // The main pane's title comes first (the volume pane's names its averages MA5 and MA10 too): its first
    // average is the MA20, drawn with the value of the third.
    std::string shown;
    auto twenties = [&] {
        const std::vector<std::string> twenty = titles("MA20:"), averages = titles("MA");
        shown = std::to_string(twenty.size()) + " MA20, the first " + (averages.empty() ? "none" : averages[0]);
        return twenty.size() == 2 && twenty[0] == twenty[1] && averages[0] == twenty[0];
    };
    ASSERT_EQ(titles("MA5:").size(), 2u);
    ASSERT_EQ(titles("MA20:").size(), 1u);

    int x = 100;
    for (const ShownText& t : texts.Of(popup.Pane(), 0))
        if (t.text.rfind("MA5:", 0) == 0) x = t.x + 8;
    std::string why;
    HMENU menu = popup.Open(drive::PopupPlace{"the main pane's MA5", {x, 8}, false, true}, 33045, false, &why);
    ASSERT_NE(menu, nullptr) << why << "; " << ProcessWindowsReport(d.client.Id(), "params-menu");
    ASSERT_TRUE(d.EndMenu()) << d.FrontReport();
    PostMessageA(d.frame, WM_COMMAND, 33045, 0);
    HWND dialog = ExpectWindow(d.client.Id(), WindowIs::Dialog("[MA]指标参数调整"));
    ASSERT_NE(dialog, nullptr);
    HWND m1 = FindControl(dialog, IDC_ANL_PARAM_EDIT);
    ASSERT_NE(m1, nullptr) << "the dialog shows no parameter";
    DWORD_PTR done = 0;
    ASSERT_TRUE(SendMessageTimeoutA(m1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("20"), SMTO_NORMAL,
                                    ScaledDeadline(10000), &done));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ExpectClosed(dialog));
    EXPECT_TRUE(PumpUntil(twenties, kWindowWaitMs)) << "after 关闭: " << shown;

    // F5 to the intraday chart (no averages drawn there) and back.
    for (int press = 0; press < 2; ++press) {
        PostMessageA(d.frame, WM_KEYDOWN, VK_F5, 1);
        ASSERT_TRUE(PumpUntil([&] { return titles("MA20:").empty() == (press == 0); }, kWindowWaitMs))
            << "F5 " << press + 1 << ": " << shown;
    }
    EXPECT_TRUE(PumpUntil(twenties, kWindowWaitMs)) << "after F5 twice: " << shown;

    // Closed and started again: the K-line of 技术分析 draws the MA20 twice.
    ASSERT_TRUE(d.Restart(&why)) << why;
    PostMessageA(d.frame, WM_COMMAND, kTechnical, 0);
    ASSERT_TRUE(
        PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()).rfind(kChartTitle, 0) == 0; }, kWindowWaitMs))
        << ProcessWindowsReport(d.client.Id(), "no-chart-again");
    EXPECT_TRUE(PumpUntil(twenties, kWindowWaitMs)) << "after a restart: " << shown;
}

// 前只股票 (and its Back) once the view went on to the next stock (PageDown's command): the chart shows the
// stock it showed before again.
TEST_F(ChartMenuDrive, StockBefore)
{
    const auto title = [&](bool same) {
        return [&, same](std::string* found) {
            const std::string now = drive::CommandDrive::TitleOf(d.Active());
            *found = "the view is \"" + now + "\"";
            return (now == kStockTitle) == same;
        };
    };
    drive::StateRow row(StateRowOf(kStockBefore), title(true), nullptr, true, title(false));
    more.DriveRows({row}, kMainPane);
}

// --- The stock web pages the frame adds to the charts' menus ------------------------------------------------

namespace {

const char* const kWebPageNames[] = {"个股主页", "个股论坛"};

// A right-button menu of the composite view that ends so: where it opens, an item only it holds (the menu is
// known by it), and its last item of the program's menu.
struct EndingMenu {
    drive::PopupPlace place;
    UINT own;
    UINT last;
    bool intraday;  // on the view's intraday page (进入分时图 first)
};

// The composite view's menus that end with 投资日记 (the K-line's strips and main pane, the intraday chart's) or
// with 从板块中删除 (the quote panel's, which holds no 画线工具 as the K-line's do).
const std::vector<EndingMenu>& EndingMenus()
{
    static const std::vector<EndingMenu> menus = {
        {kStrip, 34018, 32977, false},                                // 选择指标
        {kMainPane, 33253, 32977, false},                             // 主图指标
        {{"行情面板", {-90, 60}, false, true}, 32796, 32796, false},  // 从板块中删除
        {{"分时图", {700, 10}, false, true}, kIntradayPage, 32977, true},
    };
    return menus;
}

// A home whose connect.cfg names two stock web pages.
class ChartWebPageDrive : public ChartMenuDrive {
protected:
    void SetUp() override
    {
        d.beforeLogIn = [](const std::string& home) {
            const std::string cfg = home + "connect.cfg";
            const char* const urls[] = {"http://example.invalid/stock/xxxxxx.html",
                                        "http://example.invalid/forum?code=xxxxxx"};
            for (int n = 0; n < 2; ++n) {
                WritePrivateProfileStringA("EXTERN", ("WebPageURL" + std::to_string(n)).c_str(), urls[n], cfg.c_str());
                WritePrivateProfileStringA("EXTERN", ("WebPageName" + std::to_string(n)).c_str(), kWebPageNames[n],
                                           cfg.c_str());
            }
        };
        ChartMenuDrive::SetUp();
    }

    // Opens the menu at its place as a user does and checks the frame's items in it: one a page, after its last
    // item, each grey or not; no item of a page the home does not name.
    void ExpectWebPages(const EndingMenu& m, bool grey)
    {
        const std::string name = std::string(m.place.name) + "'s menu" + (grey ? " offline" : "");
        SCOPED_TRACE(name);
        std::string why;
        HMENU menu = popup.Open(m.place, m.own, false, &why);
        ASSERT_NE(menu, nullptr) << name << ": " << why;
        const drive::ItemState last = d.ShownState(m.last, menu);
        EXPECT_TRUE(last.found && last.subSteps < 0) << name << ": no " << m.last << " of its own";
        if (m.own == 32796) {
            EXPECT_FALSE(d.ShownState(kDrawTools, menu).found) << name << ": the K-line's menu opened there";
        }
        for (UINT id = kFirstWebPage; id <= kLastWebPage; ++id) {
            const size_t n = id - kFirstWebPage;
            const drive::ItemState page = d.ShownState(id, menu);
            EXPECT_TRUE(WebPageLeftOut().count(id)) << name << ": " << id << " is neither a row nor left out";
            if (n >= std::size(kWebPageNames)) {
                EXPECT_FALSE(page.found) << name << ": an item " << id << " for a page the home does not name";
                continue;
            }
            EXPECT_TRUE(page.found) << name << ": no item for the web page " << kWebPageNames[n];
            EXPECT_EQ(page.steps, last.steps + 1 + static_cast<int>(n))
                << name << ": " << kWebPageNames[n] << " is not the item " << n + 1 << " after " << m.last;
            EXPECT_EQ(page.subSteps, -1) << name << ": " << kWebPageNames[n] << " is inside a popup";
            EXPECT_EQ(page.grey, grey) << name << ": " << kWebPageNames[n] << (page.grey ? " grey" : " enabled");
        }
        EXPECT_TRUE(d.EndMenu()) << name << ": " << d.FrontReport();
        d.Restore(name);
    }
};

}  // namespace

// In a home whose connect.cfg names two stock web pages, each right-button menu of the composite view that ends
// with 投资日记 or 从板块中删除, opened by a right click, holds an item a page right after it, enabled while the
// quote host is online; 断开行情主站 given, the K-line's menu shows them grey. Each item is left out (the page opens
// in the web browser).
TEST_F(ChartWebPageDrive, StockWebPagesEndTheMenus)
{
    for (const EndingMenu& m : EndingMenus()) {
        if (m.intraday) {
            PostMessageA(d.frame, WM_COMMAND, 4331, 0);  // 进入分时图
            std::string found;
            ASSERT_TRUE(PumpUntil([&] { return drive::IntradayPage(d, kStockTitle)(&found); }, kWindowWaitMs)) << found;
            d.Settle();
        }
        ExpectWebPages(m, false);
    }
    PostMessageA(d.frame, WM_COMMAND, kIntradayPage, 0);  // 进入分析图: the K-line again
    std::string found;
    ASSERT_TRUE(PumpUntil([&] { return drive::KLinePage(d)(&found); }, kWindowWaitMs)) << found;
    d.Settle();
    // Offline: 断开行情主站, and its box answered.
    PostMessageA(d.frame, WM_COMMAND, 33298, 0);
    HWND box = ExpectWindow(d.client.Id(), WindowIs::MessageBoxSaying("行情连接被断开!"));
    ASSERT_NE(box, nullptr) << ProcessWindowsReport(d.client.Id(), "no-box");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ExpectClosed(box));
    ASSERT_TRUE(PumpUntil([&] { return d.QuoteHost().OpenConnections() == 0; }, kWindowWaitMs))
        << "the quote host still has a link open";
    d.Settle();
    ExpectWebPages(EndingMenus().front(), true);
}
