// The command drive of the report view's right-button menus (tests/app/command_drive_popup.h): the menu of
// each report page, every item, in the report the main menu opens in the quote table's place. The items that
// change what the page shows (its day, list, kind, benchmark, category, indicators) are checked in the texts
// the page draws (ui::UM_SHOWN_TEXTS, tests/app/shown_texts.h).
#include "tests/app/command_drive_market.h"
#include "tests/app/command_drive_more.h"
#include "tests/app/command_drive_views.h"

#include <algorithm>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/categories.h"
#include "res/report_dialogs_res.h"
#include "res/report_menu_res.h"
#include "res/tables_dialogs_res.h"
#include "res/ui_dialogs_res.h"
#include "tests/app/client_text.h"
#include "tests/app/shown_texts.h"
#include "tools/fixture/blocks_fixture.h"

namespace {

using drive::Follows;
using drive::PopupWay;
using drive::Row;
using drive::StateCheck;
using drive::StateRow;

constexpr UINT kHistoryReport = 33082;   // 报价 → 历史行情报表
constexpr UINT kStrengthReport = 33083;  // 报价 → 强弱分析报表
constexpr UINT kPeriodReport = 33084;    // 报价 → 区间分析报表 → 区间涨跌幅度
constexpr UINT kHotReport = 33081;       // 报价 → 热门板块报表
constexpr const char* kReportTitle = "报表分析";

// A row of the report, right-clicked: it becomes the current one and the page's menu opens.
const drive::PopupPlace kHistoryPlace = {"历史行情报表", {300, 200}};

// The history page's menu. One sort indicator is set at the start: 删除排序指标 is grey (its enabled case, after
// 加入排序指标, is a row of HistoryTextRows, as are 更改排序指标 and 加入排序指标, their dialog answered).
const std::vector<Row> kHistoryRows = {
    {"打开", 32792, Follows::View, "组合图-"},
    {"选择交易日", 33069, Follows::Dialog, "选择交易日"},
    {"删除排序指标", 33650, Follows::Grey},
    {"批量操作", 7010, Follows::Dialog, "批量操作本屏股票"},
};

// The strength page's menu: 选择基准股票 and 设为基准, which change the benchmark, are rows read in the page's
// title line (ChooseBenchmark, SetBenchmark).
const drive::PopupPlace kStrengthPlace = {"强弱分析报表", {300, 200}};
const std::vector<Row> kStrengthRows = {
    {"打开", 32792, Follows::View, "组合图-"},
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

// The report's progress box while a page computes its rows.
constexpr const char* kComputing = "正在计算";
constexpr UINT kFirstCategory = 32845;  // the category commands, 上证Ａ股 first
constexpr UINT kAddIndicator = 33080, kDeleteIndicator = 33650, kChangeIndicator = 33078;
constexpr UINT kChooseBenchmark = 33077, kSetBenchmark = 33076;
constexpr UINT kHotRange = 33073, kTodayHot = 33074;
constexpr UINT kFirstPeriodKind = 33084, kFirstHotCategory = 33167;
const char* const kPeriodKinds[4] = {"涨跌幅度", "换手率排名", "量变幅度", "振荡幅度"};
const char* const kHotCategories[6] = {"所有板块", "自定义板块", "地区板块", "行业板块", "概念板块", "组合板块"};

// The categories' names as the title line shows them, by their number (the category commands' order).
constexpr int kCategoryCount = 18;
const char* const kCategoryNames[kCategoryCount] = {
    "上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券", "深沪Ａ股", "深沪Ｂ股", "深沪债券",
    "深沪基金", "所有商品", "所有指数", "中小企业", "深沪权证", "自选股",   "条件股",   "三板证券", "特色品种",
};
const char* CategoryName(int type) { return kCategoryNames[type]; }

// The category whose name the title line shows, -1 when none.
int CategoryOf(const std::string& name)
{
    for (int type = 0; type < kCategoryCount; ++type)
        if (name == CategoryName(type)) return type;
    return -1;
}

// What the shown report page draws, read from outside: the checks of the rows that change it.
class ReportTexts {
public:
    ReportTexts(drive::CommandDrive& drive, drive::PopupDrive& popup) : d(drive), p(popup) {}

    std::vector<ShownText> Shown() { return texts.Of(p.Pane(), 0); }
    bool Computing() const
    {
        return FindProcessWindow(d.client.Id(), WindowIs::OfClass("").CaptionHolding(kComputing)) != nullptr;
    }
    // The title line's value right of the label once the page has computed its rows; "" before, or when the
    // label is not shown.
    // A command's title is drawn before its rows are computed, in the step that shows the progress box: the
    // box is looked for after the texts came.
    std::string Value(const std::string& label, std::string* found)
    {
        const std::vector<ShownText> shown = Shown();
        if (Computing()) {
            *found = "the report still computes its rows";
            return "";
        }
        const std::string value = ShownRightOf(shown, label);
        *found = label + " shows \"" + value + "\"; the page shows:\n" + AllShown(shown);
        return value;
    }
    // The label's value is the one `expected` gives (computed when the check runs).
    StateCheck ValueIs(std::string label, std::function<std::string()> expected)
    {
        return [this, label, expected](std::string* found) {
            const std::string want = expected();
            return !want.empty() && Value(label, found) == want;
        };
    }
    StateCheck ValueIs(std::string label, std::string expected)
    {
        return ValueIs(std::move(label), [expected] { return expected; });
    }
    // The page has computed its rows and shows a text that holds the words.
    StateCheck ShowsText(std::string words)
    {
        return [this, words](std::string* found) {
            const std::vector<ShownText> shown = Shown();
            if (Computing()) {
                *found = "the report still computes its rows";
                return false;
            }
            *found = "no text holds \"" + words + "\"; the page shows:\n" + AllShown(shown);
            return Shows(shown, words);
        };
    }

    // Answers an open 指标排序 once: the row `pick` chooses among its formulas (each "说明_名称", as the title
    // line names an indicator; -1 none) is selected and taken with OK, and kept in `taken`. True while the dialog
    // is open.
    bool AnswerIndicatorSort(const std::function<int(const std::vector<std::string>&)>& pick, std::string* found)
    {
        HWND dialog = FindProcessWindow(d.client.Id(), WindowIs::Dialog("指标排序"));
        if (!dialog) return false;
        *found = "指标排序 is open";
        if (!answered.insert(dialog).second) return true;
        HWND list = GetDlgItem(dialog, IDC_SORT_FORMULAS);
        const LRESULT count = list ? SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) : 0;
        std::vector<std::string> formulas;
        for (LRESULT r = 0; r < count && r < 500; ++r) {
            const int row = static_cast<int>(r);
            formulas.push_back(Trimmed(drive::ClientListCell(d.client.Id(), list, row, 1)) + "_" +
                               Trimmed(drive::ClientListCell(d.client.Id(), list, row, 0)));
        }
        const int row = pick(formulas);
        if (row < 0 || !drive::SelectClientListRow(d.client.Id(), list, row)) {
            taken = "<指标排序 offered no formula to take among " + std::to_string(formulas.size()) + ">";
            return true;
        }
        taken = formulas[static_cast<size_t>(row)];
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }

    // Answers an open 选择基准股票 once: its category 上证Ａ股, then the first stock listed there not named `avoid`,
    // taken with OK and kept (its name) in `taken`. True while the picker is open.
    bool AnswerBenchmarkPicker(const std::string& avoid, std::string* found)
    {
        HWND picker = FindProcessWindow(d.client.Id(), WindowIs::Dialog("选择基准股票"));
        if (!picker) return false;
        *found = "选择基准股票 is open";
        if (!answered.insert(picker).second) return true;
        HWND stocks = GetDlgItem(picker, IDC_SELECT_STOCKS);
        if (!drive::SelectClientListRow(d.client.Id(), GetDlgItem(picker, IDC_SELECT_CATEGORIES), 0)) {
            taken = "<the picker took no category>";
            return true;
        }
        const LRESULT count = stocks ? SendMessageA(stocks, LVM_GETITEMCOUNT, 0, 0) : 0;
        for (LRESULT r = 0; r < count && r < 50; ++r) {
            const std::string name = Trimmed(drive::ClientListCell(d.client.Id(), stocks, static_cast<int>(r), 0));
            if (name.empty() || name == avoid) continue;
            if (!drive::SelectClientListRow(d.client.Id(), stocks, static_cast<int>(r))) break;
            taken = name;
            PostMessageA(picker, WM_COMMAND, IDOK, 0);
            return true;
        }
        taken = "<the picker's 上证Ａ股 offered no stock but " + avoid + " among " + std::to_string(count) + ">";
        return true;
    }

    drive::CommandDrive& d;
    drive::PopupDrive& p;
    std::set<HWND> answered;  // the dialogs a check answered once
    std::string taken;        // what the dialog answered last took: a formula, a stock

private:
    ShownTextsReceiver texts;
};

// The stock rows the shown page draws (below its column heads), top first: their codes and names.
struct ShownStock {
    std::string code, name;
};
std::vector<ShownStock> ShownStocks(const std::vector<ShownText>& shown)
{
    const ShownText* titles = FindShown(shown, "名称");
    std::vector<const ShownText*> codes;
    for (const ShownText& t : shown)
        if (titles && t.y > titles->y + 4 && IsCode(Trimmed(t.text))) codes.push_back(&t);
    std::sort(codes.begin(), codes.end(), [](const ShownText* a, const ShownText* b) { return a->y < b->y; });
    std::vector<ShownStock> rows;
    for (const ShownText* code : codes) {
        const ShownText* name = nullptr;
        for (const ShownText& t : shown)
            if (t.x > code->x && std::abs(t.y - code->y) <= 4 && (!name || t.x < name->x)) name = &t;
        rows.push_back({Trimmed(code->text), name ? Trimmed(name->text) : std::string()});
    }
    return rows;
}

// 打开: the composite view shows the chart of a stock the page lists (the current row's): its title names the
// stock. The page, in the home view's place behind the chart, is read after the row.
drive::Effect OpensListedStock(ReportTexts& page)
{
    return [&page](std::string* found) {
        const std::string title = drive::CommandDrive::TitleOf(page.d.Active());
        const std::string head = "组合图-";
        const std::string name = title.rfind(head, 0) == 0 ? title.substr(head.size()) : "";
        std::set<std::string> listed;
        for (const ShownStock& row : ShownStocks(drive::TextsOf(drive::PaneOf(page.d.home), 0)))
            listed.insert(row.name);
        std::string names;
        for (const std::string& n : listed) names += " " + n;
        *found = "the active view is \"" + title + "\"; the page lists" + names;
        return !name.empty() && listed.count(name) != 0;
    };
}

// 批量操作: its dialog lists the stocks the page shows on the screen, top down, by their codes.
drive::Effect BatchListsShownStocks(ReportTexts& page)
{
    return [&page](std::string* found) {
        HWND dialog = FindProcessWindow(page.d.client.Id(), WindowIs::Dialog("批量操作本屏股票"));
        if (!dialog) {
            *found = "no 批量操作本屏股票";
            return false;
        }
        HWND list = GetDlgItem(dialog, IDC_BATCH_LIST);
        const LRESULT count = list ? SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) : 0;
        std::vector<std::string> listed, shown;
        for (LRESULT r = 0; r < count && r < 200; ++r)
            listed.push_back(Trimmed(drive::ClientListCell(page.d.client.Id(), list, static_cast<int>(r), 0)));
        for (const ShownStock& row : ShownStocks(page.Shown())) shown.push_back(row.code);
        *found = "the dialog lists";
        for (const std::string& code : listed) *found += " " + code;
        *found += "; the page shows";
        for (const std::string& code : shown) *found += " " + code;
        return !listed.empty() && listed == shown;
    };
}

// The date a date picker of the client's shows, as the title line writes it ("2026年12月16日"); "" when unread.
std::string PickerDate(DWORD pid, HWND picker)
{
    SYSTEMTIME t = {};
    drive::RemoteMemory remote(pid, &t, sizeof t);
    if (!picker || !remote.Ok() || SendMessageA(picker, DTM_GETSYSTEMTIME, 0, remote.Param()) != GDT_VALID ||
        !remote.Read(&t, sizeof t))
        return "";
    char text[40];
    std::snprintf(text, sizeof text, "%04d年%02d月%02d日", t.wYear, t.wMonth, t.wDay);
    return text;
}

// 选择交易日 and 选择区间: the dialog of the caption opens on the day or the range the page shows (the title
// line's value of the label: "日期:" one day, "区间:" start-end).
drive::Effect DialogOnShownDates(ReportTexts& page, std::string caption, std::string label)
{
    return [&page, caption, label](std::string* found) {
        HWND dialog = FindProcessWindow(page.d.client.Id(), WindowIs::Dialog(caption));
        if (!dialog) {
            *found = "no " + caption;
            return false;
        }
        std::string shown;
        const std::string value = page.Value(label, &shown);
        std::string dates = PickerDate(page.d.client.Id(), GetDlgItem(dialog, IDC_DATE_START));
        if (label == "区间:") dates += "-" + PickerDate(page.d.client.Id(), GetDlgItem(dialog, IDC_DATE_END));
        *found = caption + " shows " + dates + "; the page's " + label + " " + value;
        return !value.empty() && dates == value;
    };
}

// 设定强度参数: its dialog holds the days of the intervals the page's columns are headed with ("5日强" ...), in
// their order.
drive::Effect IntervalsOfTheHeads(ReportTexts& page)
{
    return [&page](std::string* found) {
        HWND dialog = FindProcessWindow(page.d.client.Id(), WindowIs::Dialog("设定参数"));
        if (!dialog) {
            *found = "no 设定参数";
            return false;
        }
        std::vector<int> heads;
        for (const std::string& head : drive::ReportHeads(page.Shown(), "代码")) {
            const size_t at = head.find("日强");
            if (at != std::string::npos && at > 0 && head.rfind("今日", 0) != 0)
                heads.push_back(std::atoi(head.c_str()));
        }
        std::vector<int> edits;
        for (int k = 0; k < 5; ++k) {
            char text[16] = "";
            GetDlgItemTextA(dialog, IDC_INTERVAL_EDIT1 + k, text, sizeof text);
            edits.push_back(std::atoi(text));
        }
        *found = "设定参数 holds";
        for (int v : edits) *found += " " + std::to_string(v);
        *found += "; the page's columns are headed";
        for (int v : heads) *found += " " + std::to_string(v) + "日强";
        return !heads.empty() && heads.size() <= edits.size() && std::equal(heads.begin(), heads.end(), edits.begin());
    };
}

// The pages' menus with the effects of their rows: the chart 打开 opens, the dialogs open on the page's day,
// range, intervals or screen of stocks.
std::vector<Row> WithReportEffects(std::vector<Row> rows, ReportTexts& page)
{
    for (Row& row : rows) {
        switch (row.command) {
        case 32792: row.effect = OpensListedStock(page); break;
        case 7010: row.effect = BatchListsShownStocks(page); break;
        case 33069: row.effect = DialogOnShownDates(page, "选择交易日", "日期:"); break;
        case 33072: row.effect = DialogOnShownDates(page, "选择区间", "区间:"); break;
        case 33075: row.effect = IntervalsOfTheHeads(page); break;
        default: break;
        }
    }
    return rows;
}

// 股票类型切换 lists the next category (the title line's 市场); the category listed before (`type`) puts it back.
StateRow CategoryStep(ReportTexts& page, int type)
{
    Row row{"股票类型切换", 33066, Follows::View};
    row.after = kFirstCategory + static_cast<UINT>(std::max(type, 0));
    return {row, page.ValueIs("市场:", CategoryName((std::max(type, 0) + 1) % kCategoryCount)),
            page.ValueIs("市场:", CategoryName(std::max(type, 0)))};
}

// Whether the title line's indicators (`text`) start with the formula ("说明_名称"), named with its parameters
// ("说明_名称(12,26,9)") or alone.
bool NamesFirst(const std::string& text, const std::string& formula)
{
    return !formula.empty() && text.rfind(formula, 0) == 0 &&
           (text.size() == formula.size() || text[formula.size()] == '(' || text[formula.size()] == ' ');
}

// The sort indicators' rows, from the one indicator the page ranks by at the start (`indicator`, 删除排序指标
// given first): 加入排序指标's dialog answered with a formula the title line does not name, the title line names
// both, the one before first (删除排序指标 puts it back alone); 更改排序指标's so answered, the title line names
// the formula taken alone (更改排序指标 again, answered with the one before, puts it back).
std::vector<StateRow> IndicatorRows(ReportTexts& page, const std::string& indicator)
{
    auto another = [indicator](const std::vector<std::string>& formulas) {
        for (size_t r = 0; r < formulas.size(); ++r)
            if (!NamesFirst(indicator, formulas[r])) return static_cast<int>(r);
        return -1;
    };
    auto before = [indicator](const std::vector<std::string>& formulas) {
        for (size_t r = 0; r < formulas.size(); ++r)
            if (NamesFirst(indicator, formulas[r])) return static_cast<int>(r);
        return -1;
    };
    StateCheck alone = [&page, indicator](std::string* found) {
        page.taken.clear();
        return page.ValueIs("指标:", indicator)(found);
    };
    // The title line's indicators once the dialog was answered with the formula `pick` chooses.
    auto shown = [&page](std::function<int(const std::vector<std::string>&)> pick,
                         std::function<bool(const std::string&)> holds) {
        return [&page, pick, holds](std::string* found) {
            if (page.AnswerIndicatorSort(pick, found)) return false;
            const std::string now = page.Value("指标:", found);
            *found += "; 指标排序 took \"" + page.taken + "\"";
            return !page.taken.empty() && !now.empty() && holds(now);
        };
    };
    Row add{"加入排序指标", kAddIndicator, Follows::View};
    add.before = kDeleteIndicator;
    add.after = kDeleteIndicator;
    StateCheck appended = shown(another, [&page, indicator](const std::string& now) {
        return now.rfind(indicator, 0) == 0 && NamesFirst(Trimmed(now.substr(indicator.size())), page.taken);
    });
    Row change{"更改排序指标", kChangeIndicator, Follows::View};
    change.before = kDeleteIndicator;
    change.after = kChangeIndicator;
    StateCheck changed = shown(another, [&page](const std::string& now) { return NamesFirst(now, page.taken); });
    StateCheck back = shown(before, [indicator](const std::string& now) { return now == indicator; });
    return {{add, appended, page.ValueIs("指标:", indicator), false, alone}, {change, changed, back, false, alone}};
}

// The history page's rows read in its texts: the day stepped back and forth (the rows then the stocks' bars of
// the day shown in their day files), the list stepped, and 删除排序指标 enabled by 加入排序指标's dialog
// answered with OK (its first formula), which puts the indicators shown before (`indicator`) back; then the sort
// indicators' rows (IndicatorRows). `day`: the day the page shows before each drive, read by the caller.
std::vector<StateRow> HistoryTextRows(ReportTexts& page, int type, const std::string& indicator, const std::string* day)
{
    auto earlier = [&page, day](bool before) {
        return [&page, day, before](std::string* found) {
            const std::string now = page.Value("日期:", found);
            return !now.empty() && now.find("年") != std::string::npos && (before ? now < *day : now > *day);
        };
    };
    Row remove{"删除排序指标", kDeleteIndicator, Follows::View};
    remove.before = kAddIndicator;
    StateCheck added = [&page, indicator](std::string* found) {
        if (HWND dialog = FindProcessWindow(page.d.client.Id(), WindowIs::Dialog("指标排序"))) {
            if (page.answered.insert(dialog).second) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            *found = "指标排序 is open";
            return false;
        }
        const std::string now = page.Value("指标:", found);
        return !now.empty() && now != indicator;
    };
    auto stepped = [&page, day](bool before) {
        Row row{before ? "前交易日" : "后交易日", before ? 33071u : 33070u, Follows::View};
        row.effect = drive::HistoryRowsOfTheDay(page.d, [day, before](int shown) {
            int y = 0, m = 0, dd = 0;
            if (std::sscanf(day->c_str(), "%d年%d月%d日", &y, &m, &dd) != 3) return false;
            const int was = y * 10000 + m * 100 + dd;
            return before ? shown < was : shown > was;
        });
        return row;
    };
    std::vector<StateRow> rows = {
        {stepped(true), earlier(true)},
        {stepped(false), earlier(false)},
        CategoryStep(page, type),
        {remove, page.ValueIs("指标:", indicator), nullptr, false, added},
    };
    for (const StateRow& row : IndicatorRows(page, indicator)) rows.push_back(row);
    return rows;
}

// 设为基准 on the stock row named `name`, which the caller makes current, from a benchmark that is another stock
// (选择基准股票 given first, its picker answered with a stock of 上证Ａ股 not so named): the title line's 基准
// names the row's stock. The caller clears ReportTexts::taken before each drive.
StateRow SetBenchmark(ReportTexts& page, const std::string& name)
{
    Row row{"设为基准", kSetBenchmark, Follows::View};
    row.before = kChooseBenchmark;
    StateCheck another = [&page, name](std::string* found) {
        if (page.AnswerBenchmarkPicker(name, found)) return false;
        const std::string now = page.Value("基准:", found);
        *found += "; 选择基准股票 took \"" + page.taken + "\"";
        return !page.taken.empty() && now == page.taken && now != name;
    };
    return {row, page.ValueIs("基准:", name), nullptr, false, another};
}

// 选择基准股票 from a benchmark set (设为基准 given first: the current row's stock): its picker answered with a
// stock of 上证Ａ股 other than the benchmark shown then, the title line's 基准 names the stock taken.
StateRow ChooseBenchmark(ReportTexts& page)
{
    Row row{"选择基准股票", kChooseBenchmark, Follows::View};
    row.before = kSetBenchmark;
    auto was = std::make_shared<std::string>();
    StateCheck set = [&page, was](std::string* found) {
        page.taken.clear();
        *was = page.Value("基准:", found);
        return !was->empty() && *was != "无";
    };
    StateCheck chosen = [&page, was](std::string* found) {
        if (page.AnswerBenchmarkPicker(*was, found)) return false;
        const std::string now = page.Value("基准:", found);
        *found += "; 选择基准股票 took \"" + page.taken + "\" with \"" + *was + "\" the benchmark before";
        return !page.taken.empty() && now == page.taken;
    };
    return {row, chosen, nullptr, false, set};
}

// The period page's kinds: each chosen after another one, the title line names it.
std::vector<StateRow> PeriodTextRows(ReportTexts& page, int type)
{
    std::vector<StateRow> rows;
    for (int kind = 0; kind < 4; ++kind) {
        Row row{kPeriodKinds[kind], kFirstPeriodKind + static_cast<UINT>(kind), Follows::View};
        const int other = kind == 0 ? 1 : 0;
        row.before = kFirstPeriodKind + static_cast<UINT>(other);
        rows.push_back({row, page.ShowsText(std::string("区间分析报表--") + kPeriodKinds[kind]), nullptr, false,
                        page.ShowsText(std::string("区间分析报表--") + kPeriodKinds[other])});
    }
    rows.push_back(CategoryStep(page, type));
    return rows;
}

// The hot blocks' categories, each chosen after another one, the title line names it; 今日热门板块 after
// 区间热门板块's dialog answered with a range from a month before today (`today`, yyyymmdd, read by the caller):
// the title line shows today again.
std::vector<StateRow> HotTextRows(ReportTexts& page, const int* today)
{
    std::vector<StateRow> rows;
    for (int c = 0; c < 6; ++c) {
        Row row{kHotCategories[c], kFirstHotCategory + static_cast<UINT>(c), Follows::View};
        const int other = c == 0 ? 1 : 0;
        row.before = kFirstHotCategory + static_cast<UINT>(other);
        rows.push_back({row, page.ShowsText(std::string("热门板块报表--") + kHotCategories[c]), nullptr, false,
                        page.ShowsText(std::string("热门板块报表--") + kHotCategories[other])});
    }
    StateCheck range = [&page, today](std::string* found) {
        if (HWND dialog = FindProcessWindow(page.d.client.Id(), WindowIs::Dialog("选择区间"))) {
            if (page.answered.insert(dialog).second) {
                const int month = *today / 100 % 100, year = *today / 10000;
                SYSTEMTIME start = {};
                start.wYear = static_cast<WORD>(month == 1 ? year - 1 : year);
                start.wMonth = static_cast<WORD>(month == 1 ? 12 : month - 1);
                start.wDay = static_cast<WORD>(std::min(*today % 100, 28));
                drive::RemoteMemory remote(page.d.client.Id(), &start, sizeof start);
                if (!remote.Ok() ||
                    !SendMessageA(GetDlgItem(dialog, IDC_DATE_START), DTM_SETSYSTEMTIME, GDT_VALID, remote.Param())) {
                    *found = "the range's start could not be set";
                    return false;
                }
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            }
            *found = "选择区间 is open";
            return false;
        }
        return page.ShowsText("区间:")(found);
    };
    Row todayRow{"今日热门板块", kTodayHot, Follows::View};
    todayRow.before = kHotRange;
    rows.push_back({todayRow, page.ShowsText("今日:"), nullptr, false, range});
    return rows;
}

// Items of the pages' menus the drive leaves out, with the reason: none.
const std::map<UINT, const char*> kNoneLeftOut = {};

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

    // The title line's value right of the label, once the page shows it; fails the test when it does not.
    std::string ShownValue(const char* label)
    {
        std::string found, value;
        EXPECT_TRUE(PumpUntil([&] { return !(value = page.Value(label, &found)).empty(); }, kWindowWaitMs)) << found;
        return value;
    }

    // A stock row the page shows: a client point on its code, and its stock's name.
    struct StockRow {
        POINT at;
        std::string name;
    };
    // The stock rows the page shows (below the column titles), top first.
    std::vector<StockRow> StockRows()
    {
        const std::vector<ShownText> shown = page.Shown();
        const ShownText* titles = FindShown(shown, "名称");
        std::vector<const ShownText*> codes;
        for (const ShownText& t : shown)
            if (titles && t.y > titles->y + 4 && IsCode(Trimmed(t.text))) codes.push_back(&t);
        std::sort(codes.begin(), codes.end(), [](const ShownText* a, const ShownText* b) { return a->y < b->y; });
        std::vector<StockRow> rows;
        for (const ShownText* code : codes) {
            const ShownText* name = nullptr;
            for (const ShownText& t : shown)
                if (t.x > code->x && std::abs(t.y - code->y) <= 4 && (!name || t.x < name->x)) name = &t;
            if (name) rows.push_back({POINT{code->x + 4, code->y + 6}, Trimmed(name->text)});
        }
        return rows;
    }

    // 设为基准 by the one way on the `from`th stock row (SetBenchmark: another stock the benchmark first): by the
    // message after the row's menu opened and ended (the right click makes its row current), or chosen in the
    // row's menu. The title line's 基准 then names the row's stock.
    void DriveSetBenchmark(PopupWay way, size_t from)
    {
        std::vector<StockRow> rows;
        ASSERT_TRUE(
            PumpUntil([&] { return (rows = StockRows()).size() > from + 1 && !page.Computing(); }, kWindowWaitMs))
            << AllShown(page.Shown());
        const drive::PopupPlace place = {way == PopupWay::Message ? "强弱分析报表的一行(消息)" : "强弱分析报表的一行",
                                         rows[from].at};
        if (way == PopupWay::Message) {
            std::string why;
            ASSERT_NE(popup.Open(place, kSetBenchmark, false, &why), nullptr) << why;
            ASSERT_TRUE(d.EndMenu()) << d.FrontReport();
        }
        page.taken.clear();
        more.DriveRow(SetBenchmark(page, rows[from].name), place, way);
    }

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    drive::StateDrive more{d, popup};
    ReportTexts page{d, popup};
    ShownTextsReceiver texts;
    const std::map<std::string, std::set<std::string>> blocks = HomeBlocks();
};

}  // namespace

// Each page's table holds every item of its menu as the program has it, once, or leaves it out with its
// reason: the rows of the menu's drive and those read in the page's texts.
void ExpectEveryItem(const char* page, int popupIndex, const std::vector<Row>& table,
                     const std::vector<StateRow>& textRows, const std::map<UINT, int>& times = {})
{
    const auto items = drive::ProgramMenuItems(IDR_REPORT_MENU, popupIndex);
    ASSERT_FALSE(items.empty()) << "the program has no menu for " << page;
    std::vector<UINT> commands = drive::CommandsOf(table);
    for (const StateRow& row : textRows) commands.push_back(row.row.command);
    drive::ExpectEveryItemOnce(page, items, commands, kNoneLeftOut, times);
    size_t effects = drive::EffectsOf(table);
    for (const StateRow& row : textRows) effects += drive::ChecksAnEffect(row);
    drive::PrintTable(std::string(page) + "'s menu", commands.size(), effects, kNoneLeftOut);
}

TEST(ReportMenuTable, EveryItemIsARowOrLeftOut)
{
    drive::CommandDrive d;  // the rows' checks are made, never called: no client runs
    drive::PopupDrive popup{d};
    ReportTexts page{d, popup};
    const std::string none;
    const int today = 0;
    ExpectEveryItem("历史行情报表", REPORT_POPUP_HISTORY, WithReportEffects(kHistoryRows, page),
                    HistoryTextRows(page, 0, none, &none), {{kDeleteIndicator, 2}});
    ExpectEveryItem("强弱分析报表", REPORT_POPUP_STRENGTH, WithReportEffects(kStrengthRows, page),
                    {SetBenchmark(page, none), CategoryStep(page, 0), ChooseBenchmark(page)});
    ExpectEveryItem("区间分析报表", REPORT_POPUP_PERIOD, WithReportEffects(kPeriodRows, page), PeriodTextRows(page, 0));
    ExpectEveryItem("热门板块报表", REPORT_POPUP_HOT_BLOCKS, kHotRows, HotTextRows(page, &today));
}

TEST_F(ReportMenuDrive, History)
{
    ASSERT_NO_FATAL_FAILURE(OpenReport(kHistoryReport));
    popup.DriveRows(WithReportEffects(kHistoryRows, page), kHistoryPlace);
    const std::string market = ShownValue("市场:"), indicator = ShownValue("指标:");
    ASSERT_GE(CategoryOf(market), 0) << market;
    std::string day;
    for (const StateRow& row : HistoryTextRows(page, CategoryOf(market), indicator, &day))
        for (PopupWay way : {PopupWay::Message, PopupWay::Click}) {
            day = ShownValue("日期:");
            more.DriveRow(row, kHistoryPlace, way);
        }
}
TEST_F(ReportMenuDrive, Strength)
{
    ASSERT_NO_FATAL_FAILURE(OpenReport(kStrengthReport));
    popup.DriveRows(WithReportEffects(kStrengthRows, page), kStrengthPlace);
    const std::string market = ShownValue("市场:");
    ASSERT_GE(CategoryOf(market), 0) << market;
    more.DriveRows({CategoryStep(page, CategoryOf(market)), ChooseBenchmark(page)}, kStrengthPlace);
    DriveSetBenchmark(PopupWay::Message, 2);
    DriveSetBenchmark(PopupWay::Click, 5);
}
TEST_F(ReportMenuDrive, Period)
{
    ASSERT_NO_FATAL_FAILURE(OpenReport(kPeriodReport));
    popup.DriveRows(WithReportEffects(kPeriodRows, page), kPeriodPlace);
    const std::string market = ShownValue("市场:");
    ASSERT_GE(CategoryOf(market), 0) << market;
    more.DriveRows(PeriodTextRows(page, CategoryOf(market)), kPeriodPlace);
}
TEST_F(ReportMenuDrive, HotBlocks)
{
    ASSERT_NO_FATAL_FAILURE(OpenReport(kHotReport));
    std::vector<drive::StateRow> rows;
    for (const Row& row : kHotRows) rows.push_back({row, row.command == kOpenBlock ? BlockShown() : nullptr});
    more.DriveRows(rows, kHotPlace);
    // Today as the title line names it ("今日:2026年12月16日").
    int today = 0;
    std::string found;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::vector<ShownText> shown = page.Shown();
            if (page.Computing()) return false;
            for (const ShownText& t : shown) {
                const size_t at = t.text.find("今日:");
                int y = 0, m = 0, dd = 0;
                if (at != std::string::npos &&
                    std::sscanf(t.text.c_str() + at + std::strlen("今日:"), "%d年%d月%d日", &y, &m, &dd) == 3)
                    today = y * 10000 + m * 100 + dd;
            }
            return today > 0;
        },
        kWindowWaitMs))
        << AllShown(page.Shown());
    more.DriveRows(HotTextRows(page, &today), kHotPlace);
}
