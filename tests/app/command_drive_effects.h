// The effects of the drive's commands (tests/app/command_drive.h, Row::effect), read from the running client
// and checked against the home's own files: the stocks a quote table or a multi-stock page lists (the market
// fixture's categories, regions, industries and blocks), the page of the composite view (the units it shows,
// by the texts they draw), a K-line chart's period with the number of its bars and the dates of its first and
// last (its interval statistics over the bars shown), its value axis, its panes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/categories.h"
#include "res/report_dialogs_res.h"
#include "tests/app/client_text.h"
#include "tests/app/command_drive.h"
#include "tests/app/window_capture.h"
#include "tests/app/shown_texts.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/blocks_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace drive {

// ---- the texts the units draw -------------------------------------------------------------------------

inline ShownTextsReceiver& TextsReceiver()
{
    static ShownTextsReceiver receiver;
    return receiver;
}

// The view pane of an MDI child (the window that holds its units).
inline HWND PaneOf(HWND child) { return child ? GetDlgItem(child, 0xE900) : nullptr; }

inline std::vector<ShownText> TextsOf(HWND pane, int slot)
{
    return pane ? TextsReceiver().Of(pane, slot) : std::vector<ShownText>();
}

// The texts of the active view's unit in the slot.
inline std::vector<ShownText> ActiveTexts(CommandDrive& d, int slot) { return TextsOf(PaneOf(d.Active()), slot); }

// A shorter account of what a unit draws, for a failure's message.
inline std::string Drawn(const std::vector<ShownText>& texts, size_t room = 500)
{
    std::string all;
    for (const ShownText& t : texts) {
        if (all.size() > room) return all + "...";
        all += Trimmed(t.text) + "|";
    }
    return all;
}

inline bool IsStockCode(const std::string& text)
{
    const std::string x = Trimmed(text);
    return x.size() == 6 && std::all_of(x.begin(), x.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of a number as a view writes it ("9.61", "-1%", " 61.8%"); false when it is none.
inline bool NumberOf(const std::string& text, double* value, bool* percent)
{
    const std::string t = Trimmed(text);
    if (t.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str()) return false;
    const std::string rest = end;
    if (!rest.empty() && rest != "%") return false;
    *value = v;
    *percent = rest == "%";
    return true;
}

// ---- the market fixture --------------------------------------------------------------------------------

// The drive's market (CommandDrive::Start): the stocks of both exchanges in the stock table's order.
struct FixtureStock {
    int market = 0;
    std::string code, name;
    int region = 0, industry = 0;  // 1-based, 0 none
};

inline fixture::Options DriveMarketOptions()
{
    fixture::Options options;
    options.writeBars = true;
    options.dayBars = 200;
    return options;
}

inline const fixture::MarketData& DriveMarket()
{
    static const fixture::MarketData data = fixture::BuildMarketData(DriveMarketOptions());
    return data;
}

inline const std::vector<FixtureStock>& FixtureStocks()
{
    static const std::vector<FixtureStock> stocks = [] {
        std::vector<FixtureStock> all;
        for (int market = 0; market < 2; ++market)
            for (const STOCKRECORD& s : DriveMarket().market[market].stocks)
                all.push_back({market, std::string(s.code, strnlen(s.code, sizeof s.code)),
                               Trimmed(std::string(s.name, strnlen(s.name, sizeof s.name))), s.DY, s.HY});
        return all;
    }();
    return stocks;
}

inline const FixtureStock* FixtureStockOf(int market, const std::string& code)
{
    for (const FixtureStock& s : FixtureStocks())
        if (s.market == market && s.code == code) return &s;
    return nullptr;
}

inline bool Starts(const std::string& code, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (code.rfind(p, 0) == 0) return true;
    return false;
}

// What a list must and may hold: its members, in the stock table's order (market, code), and the codes it may
// show beside them (repurchase agreements among the bonds, indexes among all of the market's instruments).
struct ListExpectation {
    std::string name;
    std::vector<const FixtureStock*> members;
    std::set<std::string> mayAlso;
};

// The kind of an instrument of the fixture by its exchange and code, as a user of either exchange reads it.
enum class Kind { Index, AShare, BShare, Bond, Repo, Fund, Warrant, ThirdBoard, Other };
inline Kind KindOf(const FixtureStock& s)
{
    const std::string& c = s.code;
    if (s.market == 0) {
        if (Starts(c, {"399"})) return Kind::Index;
        if (Starts(c, {"000", "001", "002", "003", "300", "301"})) return Kind::AShare;
        if (Starts(c, {"200"})) return Kind::BShare;
        if (Starts(c, {"03", "08"})) return Kind::Warrant;
        if (Starts(c, {"10", "11", "12"})) return Kind::Bond;
        if (Starts(c, {"13"})) return Kind::Repo;
        if (Starts(c, {"15", "16", "18"})) return Kind::Fund;
        if (Starts(c, {"4"})) return Kind::ThirdBoard;
        return Kind::Other;
    }
    if (Starts(c, {"999", "000"})) return Kind::Index;
    if (Starts(c, {"60", "68"})) return Kind::AShare;
    if (Starts(c, {"900"})) return Kind::BShare;
    if (Starts(c, {"58"})) return Kind::Warrant;
    if (Starts(c, {"01", "11", "12"})) return Kind::Bond;
    if (Starts(c, {"20"})) return Kind::Repo;
    if (Starts(c, {"50", "51"})) return Kind::Fund;
    return Kind::Other;
}

// The codes of a user block file of the fixture ("ZXG", "TJG", ...), in the file's order.
inline std::vector<const FixtureStock*> BlockFileMembers(const std::string& shortName)
{
    std::vector<const FixtureStock*> members;
    for (const std::string& key : fixture::FixtureBlockKeys(DriveMarket(), shortName))
        if (key.size() > 1)
            if (const FixtureStock* s = FixtureStockOf(key[0] - '0', key.substr(1))) members.push_back(s);
    return members;
}

// The 18 categories of the quote table, by their number (上证Ａ股 0 .. 特色品种 17).
constexpr int kCategoryCount = 18;
inline const char* CategoryName(int category)
{
    static const char* const names[kCategoryCount] = {
        "上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券", "深沪Ａ股", "深沪Ｂ股", "深沪债券",
        "深沪基金", "所有商品", "所有指数", "中小企业", "深沪权证", "自选股",   "条件股",   "三板证券", "特色品种",
    };
    return category >= 0 && category < kCategoryCount ? names[category] : "";
}

inline ListExpectation CategoryList(int category)
{
    ListExpectation e;
    e.name = CategoryName(category);
    if (category == 14 || category == 15) {
        e.members = BlockFileMembers(category == 14 ? "ZXG" : "TJG");
        return e;
    }
    // (member, may) for one stock.
    auto take = [&](const FixtureStock& s) -> std::pair<bool, bool> {
        const Kind k = KindOf(s);
        const bool sh = s.market == 1, sz = s.market == 0;
        switch (category) {
        case 0: return {sh && k == Kind::AShare, false};
        case 1: return {sh && k == Kind::BShare, false};
        case 2: return {sz && k == Kind::AShare, false};
        case 3: return {sz && k == Kind::BShare, false};
        case 4: return {sh && k == Kind::Bond, sh && k == Kind::Repo};
        case 5: return {sz && k == Kind::Bond, sz && k == Kind::Repo};
        case 6: return {k == Kind::AShare, false};
        case 7: return {k == Kind::BShare, false};
        case 8: return {k == Kind::Bond, k == Kind::Repo};
        case 9: return {k == Kind::Fund, false};
        case 10: return {k != Kind::Index, k == Kind::Index};
        case 11: return {k == Kind::Index, false};
        case 12: return {sz && Starts(s.code, {"002"}), false};
        case 13: return {k == Kind::Warrant, false};
        case 16: return {k == Kind::ThirdBoard, false};
        default: return {false, false};  // 特色品种: none in the market
        }
    };
    // Shenzhen's list before Shanghai's, each in its table's order.
    for (const FixtureStock& s : FixtureStocks()) {
        const auto [member, may] = take(s);
        if (member) e.members.push_back(&s);
        if (may) e.mayAlso.insert(s.code);
    }
    return e;
}

// A region's or an industry's stocks (by the base data's numbers) and a system block's (block.dat) or a user
// block's (its file), by the name a quote table's title gives it; members empty when the home has no such block.
inline ListExpectation BlockList(const std::string& name)
{
    ListExpectation e;
    e.name = name;
    for (int n = 0; n < kRegionCount; ++n)
        if (name == kRegions[n].name)
            for (const FixtureStock& s : FixtureStocks())
                if (s.region == n + 1) e.members.push_back(&s);
    for (int n = 0; n < kIndustryCount; ++n)
        if (name == kIndustries[n].name)
            for (const FixtureStock& s : FixtureStocks())
                if (s.industry == n + 1) e.members.push_back(&s);
    for (const fixture::SystemBlockSpec& block : fixture::FixtureSystemBlocks(DriveMarket()))
        if (block.name == name)
            for (const std::string& code : block.codes)
                for (const FixtureStock& s : FixtureStocks())
                    if (s.code == code) {
                        e.members.push_back(&s);
                        break;
                    }
    for (const BlockCfgRecord& r : fixture::FixtureBlockCfg())
        if (name == r.name) e.members = BlockFileMembers(r.shortName);
    return e;
}

// ---- a quote table's list ------------------------------------------------------------------------------

// The codes the quote table's page shows, top down: the texts in its 代码 column below the column's head.
inline std::vector<std::string> GridPageCodes(const std::vector<ShownText>& texts)
{
    const ShownText* head = nullptr;
    for (const ShownText& t : texts)
        if (Trimmed(t.text) == "代码") head = &t;
    std::vector<std::pair<int, std::string>> rows;
    if (head)
        for (const ShownText& t : texts)
            if (t.y > head->y + 4 && std::abs(t.x - head->x) <= 6 && IsStockCode(t.text))
                rows.push_back({t.y, Trimmed(t.text)});
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> codes;
    for (const auto& row : rows) codes.push_back(row.second);
    return codes;
}

inline void PostKeyTo(HWND window, UINT vk)
{
    PostMessageA(window, WM_KEYDOWN, vk, 1);
    PostMessageA(window, WM_KEYUP, vk, 1 | 0xC0000000);
}

// The whole list of a quote table, first row to last: its pages read one after the other, PageDown going on
// from the last page to the first (where the reading ends); a list of one page stays. False with the reason
// when the table drew no column of codes or a page did not come.
inline bool ReadGridList(HWND pane, std::vector<std::string>* codes, std::string* why)
{
    codes->clear();
    std::vector<ShownText> texts = TextsOf(pane, 0);
    std::vector<std::string> page = GridPageCodes(texts);
    if (!FindShown(texts, "代码")) {
        *why = "the table draws no column 代码: " + Drawn(texts);
        return false;
    }
    const std::vector<std::string> first = page;
    for (int pages = 0; pages < 60; ++pages) {
        codes->insert(codes->end(), page.begin(), page.end());
        if (page.empty()) return true;
        PostKeyTo(pane, VK_NEXT);
        std::vector<std::string> next;
        const bool moved = PumpUntil([&] { return (next = GridPageCodes(TextsOf(pane, 0))) != page; }, 5000);
        if (!moved || next == first || (!next.empty() && next.front() == first.front())) return true;
        page = next;
    }
    *why = "the table has more than 60 pages";
    return false;
}

// Whether the codes are the expectation's list: every member once, in its order, and nothing else but the codes
// it may also show.
inline bool ListMatches(const ListExpectation& e, const std::vector<std::string>& codes, std::string* found)
{
    std::vector<std::string> members;
    for (const FixtureStock* s : e.members) members.push_back(s->code);
    std::vector<std::string> shown;
    std::string strangers;
    for (const std::string& code : codes) {
        if (std::find(members.begin(), members.end(), code) != members.end())
            shown.push_back(code);
        else if (!e.mayAlso.count(code))
            strangers += " " + code;
    }
    auto list = [](const std::vector<std::string>& v) {
        std::string s;
        for (size_t i = 0; i < v.size() && i < 12; ++i) s += " " + v[i];
        return s + (v.size() > 12 ? " ..." : "");
    };
    if (!strangers.empty() || shown != members) {
        *found = std::to_string(codes.size()) + " stocks listed (" + list(codes) + "), " +
                 (strangers.empty() ? std::string() : "not of " + e.name + ":" + strangers.substr(0, 120) + "; ") +
                 std::to_string(members.size()) + " members of " + e.name + " (" + list(members) + ")";
        return false;
    }
    return true;
}

// The quote table in the view's place lists the expectation: titled "行情图-<name>" and showing its stocks.
inline Effect GridLists(CommandDrive& d, std::function<ListExpectation()> expected)
{
    return [&d, expected](std::string* found) {
        const ListExpectation e = expected();
        const std::string title = CommandDrive::TitleOf(d.Active());
        if (title != "行情图-" + e.name) {
            *found = "the active view is \"" + title + "\", not the quote table of " + e.name;
            return false;
        }
        std::vector<std::string> codes;
        if (!ReadGridList(PaneOf(d.Active()), &codes, found)) return false;
        return ListMatches(e, codes, found);
    };
}

// ---- the composite view's pages ------------------------------------------------------------------------

// Words a unit of the page draws (or does not, drawn false) in its slot.
struct SlotWords {
    int slot;
    std::string words;
    bool drawn = true;
};

// The active view's title starts with `title` (is it, whole, with `exactTitle`) and its units draw the words.
inline Effect PageShows(CommandDrive& d, std::string title, std::vector<SlotWords> words, bool exactTitle = false)
{
    return [&d, title, words, exactTitle](std::string* found) {
        const std::string now = CommandDrive::TitleOf(d.Active());
        if (exactTitle ? now != title : now.rfind(title, 0) != 0) {
            *found = "the active view is \"" + now + "\"";
            return false;
        }
        for (const SlotWords& w : words) {
            const std::vector<ShownText> texts = ActiveTexts(d, w.slot);
            if (Shows(texts, w.words) != w.drawn) {
                *found = "\"" + now + "\": its unit " + std::to_string(w.slot) +
                         (w.drawn ? " does not draw \"" : " draws \"") + w.words + "\": " + Drawn(texts);
                return false;
            }
        }
        return true;
    };
}

// The composite view's pages, by what their units draw.
inline Effect IntradayPage(CommandDrive& d, const std::string& title = "组合图-")
{
    return PageShows(d, title, {{0, "分时"}, {0, "均线"}, {0, "MA5:", false}});
}
inline Effect KLinePage(CommandDrive& d)
{
    return PageShows(d, "组合图-", {{0, "MA5:"}, {0, "(日线"}, {1, "成本分布", false}});
}

// The K-line page with the moving cost distribution in its side column (the unit writes "成本分布,日期: ").
inline Effect CostDistributionPage(CommandDrive& d)
{
    return PageShows(d, "组合图-", {{0, "MA5:"}, {0, "(日线"}, {1, "成本分布"}});
}
// The intraday page with the big orders in its side column.
inline Effect BigOrdersPage(CommandDrive& d)
{
    return PageShows(d, "组合图-", {{0, "分时"}, {0, "MA5:", false}, {1, "主力大单"}});
}

// A page of one list over the whole view (分时成交明细, 分价表, 逐笔成交明细, 详细买卖盘): its unit writes the
// list's name after the stock's in its caption and heads its columns.
inline Effect ListPage(CommandDrive& d, const std::string& caption, const std::string& head)
{
    return PageShows(d, "组合图-", {{0, caption}, {0, head}, {0, "均线", false}});
}

// The intraday page with the chart's third pane of the style given: its name drawn in the chart's head
// ("量比" or "买卖力道" over a stock, "多空" or "涨跌率" over an index), the other style's not.
inline Effect IntradayPaneStyle(CommandDrive& d, const std::string& title, const std::string& style,
                                const std::string& other)
{
    return PageShows(d, title, {{0, "分时"}, {0, "MA5:", false}, {0, style}, {0, other, false}});
}

// The multi-stock page lists stocks of the expectation: its cells (units 0-8) show, each, a stock of the list
// (by the name its title draws), in the list's order, the first cell the list's first member.
inline Effect MultiStockPage(CommandDrive& d, std::function<ListExpectation()> expected)
{
    return [&d, expected](std::string* found) {
        const ListExpectation e = expected();
        std::vector<std::string> cells;
        for (int slot = 0; slot < 9; ++slot) {
            const std::vector<ShownText> texts = ActiveTexts(d, slot);
            const ShownText* title = nullptr;
            for (const ShownText& t : texts)
                if (t.y <= 5 && t.x <= 4) title = &t;
            if (!title) break;
            cells.push_back(Trimmed(title->text));
        }
        std::string names;
        for (const std::string& c : cells) names += " " + c;
        std::string members;
        for (size_t i = 0; i < e.members.size() && i < 9; ++i) members += " " + e.members[i]->name;
        *found = "the page's cells show" + names + "; the first members of " + e.name + ":" + members;
        if (cells.size() < std::min<size_t>(e.members.size(), 4) || cells.empty()) return false;
        size_t at = 0;
        for (const std::string& cell : cells) {
            while (at < e.members.size() && e.members[at]->name != cell) ++at;
            if (at == e.members.size()) return false;
            ++at;
        }
        return e.members.front()->name == cells.front();
    };
}

// ---- a K-line chart ------------------------------------------------------------------------------------

// The chart's interval statistics over the bars it shows (区间统计 of the frame, command 922): the dates of
// the first and the last bar and their number. The dialog is closed again.
struct IntervalStats {
    std::string first, last;
    int bars = 0;
};

inline bool ReadIntervalStats(CommandDrive& d, IntervalStats* out, std::string* why)
{
    PostMessageA(d.frame, WM_COMMAND, 922, 0);
    HWND stats = nullptr;
    if (!PumpUntil(
            [&] {
                return (stats = FindProcessWindow(
                            d.client.Id(),
                            WindowIs::OfClass("#32770").CaptionHolding("区间统计").With(IDC_STAT_BARS))) != nullptr;
            },
            kWindowWaitMs)) {
        *why = "区间统计 (922) opened no statistics of the chart's bars";
        return false;
    }
    char first[64] = "", last[64] = "", bars[64] = "";
    PumpUntil(
        [&] {
            GetDlgItemTextA(stats, IDC_STAT_BARS, bars, sizeof bars);
            return bars[0] != 0;
        },
        5000);
    GetDlgItemTextA(stats, IDC_STAT_START, first, sizeof first);
    GetDlgItemTextA(stats, IDC_STAT_END, last, sizeof last);
    out->first = Trimmed(first);
    out->last = Trimmed(last);
    out->bars = std::atoi(bars);
    PostMessageA(stats, WM_CLOSE, 0, 0);
    if (!PumpUntil([&] { return !IsWindow(stats); }, kWindowWaitMs)) {
        *why = "the statistics did not close";
        return false;
    }
    return true;
}

// The day bars of a stock of the drive's market as its file holds them (the last one the data date's).
inline std::vector<BARRECORD> FixtureDayBars(int market, const std::string& code)
{
    for (const STOCKRECORD& s : DriveMarket().market[market].stocks)
        if (code == std::string(s.code, strnlen(s.code, sizeof s.code))) {
            const std::vector<int> days = fixture::TradingDays(DriveMarketOptions());
            return fixture::StockDayBars(s, days, fixture::StockEvents(s, days, DriveMarketOptions()),
                                         DriveMarketOptions());
        }
    return {};
}

// A price of a bar as the file holds it (an integer in hundredths, thousandths for three decimals).
inline double FilePrice(float field, int decimals)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &field, sizeof bits);
    return bits / (decimals == 3 ? 1000.0 : 100.0);
}

// The day closes of a stock as the drive's client sees them: the file's days, then the live day's price at the
// host's clock.
inline std::vector<double> FixtureDayCloses(const CommandDrive& d, int market, const std::string& code)
{
    std::vector<double> closes;
    for (const BARRECORD& bar : FixtureDayBars(market, code)) closes.push_back(FilePrice(bar.close, 2));
    quotehost::StockDay day;
    const quotehost::CQuoteHost& host = d.QuoteHost();
    const int elapsed = quotehost::ElapsedMinutes(host.GetSwitches());
    if (elapsed > 0 && quotehost::BuildStockDay(host, market, code.c_str(), &day))
        closes.push_back(std::round(quotehost::QuoteAfter(day, elapsed).last * 100.0) / 100.0);
    return closes;
}

// The periods of the chart: the title its legend writes, and how its bars group the market's days (or minutes).
enum class PeriodKind { Minutes, Day, Days, Week, Month, Quarter, Year };
struct ChartPeriod {
    const char* title;  // "周线", "5分钟"
    PeriodKind kind;
    int length = 0;  // the bar's minutes (PeriodKind::Minutes), or days (PeriodKind::Days: counted from the first day)
};

// The trading days of the drive's market, oldest first: the stored days of the files, then the data date, the day
// the host trades.
inline const std::vector<int>& DriveTradingDays()
{
    static const std::vector<int> days = [] {
        std::vector<int> all = fixture::TradingDays(DriveMarketOptions());
        all.push_back(DriveMarketOptions().dataDate);
        const size_t keep = static_cast<size_t>(DriveMarketOptions().dayBars) + 1;
        if (all.size() > keep) all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(keep));
        return all;
    }();
    return days;
}

inline std::string SlashDate(int date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", date / 10000, date / 100 % 100, date % 100);
    return text;
}

// The group of a day in the period: the Monday of its week, its month, quarter or year.
inline int PeriodGroup(int date, PeriodKind kind)
{
    const int y = date / 10000, m = date / 100 % 100, dd = date % 100;
    switch (kind) {
    case PeriodKind::Week: {
        // Days since 1 March of year 0, whose weekday is known: the week's Monday.
        const int yy = m <= 2 ? y - 1 : y, mm = m <= 2 ? m + 9 : m - 3;
        const long days = 365L * yy + yy / 4 - yy / 100 + yy / 400 + (153 * mm + 2) / 5 + dd;
        return static_cast<int>((days + 2) / 7);
    }
    case PeriodKind::Month: return y * 100 + m;
    case PeriodKind::Quarter: return y * 10 + (m - 1) / 3;
    case PeriodKind::Year: return y;
    default: return date;
    }
}

// The bar times of a minute period over the market's days, oldest first ("6/05/10:45", as the statistics
// write them, trimmed).
inline std::vector<std::string> MinuteBarTimes(int length, size_t days)
{
    const std::vector<int>& all = DriveTradingDays();
    std::vector<std::string> times;
    for (size_t i = all.size() > days ? all.size() - days : 0; i < all.size(); ++i)
        for (int minute = length; minute <= 240; minute += length) {
            const int clock = minute <= 120 ? 9 * 60 + 30 + minute : 13 * 60 + minute - 120;
            char text[32];
            std::snprintf(text, sizeof text, "%d/%02d/%02d:%02d", all[i] / 100 % 100, all[i] % 100, clock / 60,
                          clock % 60);
            times.push_back(text);
        }
    return times;
}

// The chart shows the period: its legend names it, and its bars are the period's over the market's days: the
// last one of the data date (its close), as many as the period makes of the days (or, where they do not all
// fit, the first shown the one that many bars back).
inline Effect ChartPeriodIs(CommandDrive& d, ChartPeriod period, int slot = 0)
{
    return [&d, period, slot](std::string* found) {
        const std::vector<ShownText> texts = ActiveTexts(d, slot);
        const std::string legend = std::string("(") + period.title;
        bool named = false;
        for (const ShownText& t : texts)
            named = named || Trimmed(t.text) == legend + ")" || Trimmed(t.text).rfind(legend + ".", 0) == 0;
        if (!named) {
            *found = "the chart's legend does not name " + std::string(period.title) + ": " + Drawn(texts, 300);
            return false;
        }
        IntervalStats s;
        if (!ReadIntervalStats(d, &s, found)) return false;
        const std::vector<int>& days = DriveTradingDays();
        std::string first, last;
        int bars = 0;
        if (period.kind == PeriodKind::Minutes) {
            // The one-minute chart has today's minutes; the longer ones the days before too.
            const std::vector<std::string> times = MinuteBarTimes(period.length, period.length == 1 ? 1 : days.size());
            last = times.back();
            bars = s.bars;
            if (s.bars >= 2 && static_cast<size_t>(s.bars) <= times.size()) first = times[times.size() - s.bars];
        } else if (period.kind == PeriodKind::Day) {
            last = SlashDate(days.back());
            bars = s.bars;
            if (s.bars >= 2 && static_cast<size_t>(s.bars) <= days.size())
                first = SlashDate(days[days.size() - s.bars]);
        } else if (period.kind == PeriodKind::Days) {
            // The days taken that many at a time from the first, the last bar with the days left.
            const size_t n = static_cast<size_t>(std::max(period.length, 1));
            first = SlashDate(days[std::min(n, days.size()) - 1]);
            last = SlashDate(days.back());
            bars = static_cast<int>((days.size() + n - 1) / n);
        } else {
            // Each group's bar carries the date of its last day.
            std::vector<int> groupLast;
            for (int day : days) {
                if (!groupLast.empty() && PeriodGroup(groupLast.back(), period.kind) == PeriodGroup(day, period.kind))
                    groupLast.back() = day;
                else
                    groupLast.push_back(day);
            }
            last = SlashDate(groupLast.back());
            first = SlashDate(groupLast.front());
            bars = static_cast<int>(groupLast.size());
        }
        *found = std::string(period.title) + ": the chart's bars run from \"" + s.first + "\" to \"" + s.last + "\", " +
                 std::to_string(s.bars) + " of them; the market's " + period.title + " bars from \"" + first +
                 "\" to \"" + last + "\", " + std::to_string(bars);
        return s.bars >= 2 && s.bars == bars && s.first == first && s.last == last;
    };
}

// The value labels of the chart's main pane (the left strip beside its bars): the prices, told from the lower
// panes' labels by their size (within half and twice the price the main pane's MA5 names), and the
// percentages, which only the main pane writes.
struct AxisLabels {
    std::vector<double> prices;
    std::vector<std::string> percents;
    double reference = 0;
};
inline AxisLabels MainPaneAxis(const std::vector<ShownText>& texts)
{
    AxisLabels axis;
    for (const ShownText& t : texts)
        if (Trimmed(t.text).rfind("MA5:", 0) == 0 && axis.reference == 0)
            axis.reference = std::atof(Trimmed(t.text).c_str() + 4);
    std::vector<std::pair<int, const ShownText*>> labels;
    for (const ShownText& t : texts)
        if (t.x < 30 && t.y > 12) labels.push_back({t.y, &t});
    std::sort(labels.begin(), labels.end());
    for (const auto& [y, t] : labels) {
        double v = 0;
        bool percent = false;
        if (!NumberOf(t->text, &v, &percent)) continue;
        if (percent)
            axis.percents.push_back(Trimmed(t->text));
        else if (axis.reference > 0 && v >= axis.reference / 2 && v <= axis.reference * 2)
            axis.prices.push_back(v);
    }
    std::sort(axis.prices.begin(), axis.prices.end());
    return axis;
}

// The value axes of the chart, by the labels they write.
enum class Axis { Plain, Geometric, Equal, Percent, Log, Golden };
inline const char* AxisName(Axis axis)
{
    static const char* const names[] = {"普通坐标", "等比坐标", "等分坐标", "百分比坐标", "对数坐标", "黄金分割坐标"};
    return names[static_cast<int>(axis)];
}

inline bool Has(const std::vector<std::string>& labels, const std::string& label)
{
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Whether consecutive prices keep one step (equal differences) or one ratio.
inline bool EqualSteps(const std::vector<double>& p, double slack)
{
    for (size_t i = 2; i < p.size(); ++i)
        if (std::abs((p[i] - p[i - 1]) - (p[1] - p[0])) > slack) return false;
    return p.size() >= 2;
}
inline bool Ratio(const std::vector<double>& p, double ratio, double slack)
{
    for (size_t i = 1; i < p.size(); ++i)
        if (std::abs(p[i] / p[i - 1] - ratio) > slack) return false;
    return p.size() >= 2;
}

// The main pane's axis is the one named: a plain axis writes prices a round step apart and no percentage, a
// geometric one prices ten per cent apart, an equal one a few prices an equal part of the range apart, the
// percentage axis whole per cents around 0%, the logarithmic one prices ten per cent apart with 0% and 10%,
// the golden section its 38.2% and 61.8%.
inline Effect ChartAxisIs(CommandDrive& d, Axis axis)
{
    return [&d, axis](std::string* found) {
        const AxisLabels a = MainPaneAxis(ActiveTexts(d, 0));
        std::string prices;
        for (double p : a.prices) prices += " " + std::to_string(p).substr(0, 5);
        std::string percents;
        for (const std::string& p : a.percents) percents += " " + p;
        *found = std::string(AxisName(axis)) + ": the main pane writes the prices" + prices + " and the percentages" +
                 percents;
        const bool tenPerCent = Ratio(a.prices, 1.10, 0.004);
        switch (axis) {
        case Axis::Plain: return a.prices.size() >= 6 && EqualSteps(a.prices, 0.004) && a.percents.empty();
        case Axis::Geometric: return tenPerCent && a.percents.empty();
        case Axis::Equal:
            return a.prices.size() >= 3 && a.prices.size() <= 6 && EqualSteps(a.prices, 0.015) && !tenPerCent &&
                   a.percents.empty();
        case Axis::Percent:
            return a.percents.size() >= 5 && Has(a.percents, "0%") && Has(a.percents, "-1%") && Has(a.percents, "1%");
        case Axis::Log: return tenPerCent && Has(a.percents, "0%") && Has(a.percents, "10%") && !Has(a.percents, "1%");
        case Axis::Golden: return Has(a.percents, "38.2%") && Has(a.percents, "61.8%");
        }
        return false;
    };
}

// The chart shows that many panes: the main pane's title and each lower pane's legend start at its corner.
inline Effect ChartPanes(CommandDrive& d, int panes)
{
    return [&d, panes](std::string* found) {
        const std::vector<ShownText> texts = ActiveTexts(d, 0);
        std::string legends;
        int n = 0;
        for (const ShownText& t : texts)
            if (t.x == 1 && t.y == 1) {
                ++n;
                legends += " \"" + Trimmed(t.text) + "\"";
            }
        *found = "the chart shows " + std::to_string(n) + " panes:" + legends + ", not " + std::to_string(panes);
        return n == panes;
    };
}

// The picture of the chart's main pane: how many of its pixels have the rising bars' colour, the falling
// bars' and the tower's two, and in how many places each of the first two fills a 3 x 3 square (a bar's body or
// a close's dot; a line of one pixel fills none).
struct BarPixels {
    int rising = 0, falling = 0, towerUp = 0, towerDown = 0, risingSquares = 0, fallingSquares = 0;
};
constexpr COLORREF kRisingBars = RGB(255, 60, 60), kFallingBars = RGB(0, 255, 255), kTowerUp = RGB(255, 0, 0),
                   kTowerDown = RGB(0, 128, 0);

inline BarPixels MainPanePixels(HWND pane)
{
    const ScreenPicture p = TakeScreenPicture(pane);
    BarPixels n;
    const int left = 40, right = p.width - 250, top = 30, bottom = p.height / 2;
    auto square = [&](int x, int y, COLORREF c) {
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 3; ++dx)
                if (p.At(x + dx, y + dy) != c) return false;
        return true;
    };
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const COLORREF c = p.At(x, y);
            n.rising += c == kRisingBars;
            n.falling += c == kFallingBars;
            n.towerUp += c == kTowerUp;
            n.towerDown += c == kTowerDown;
            if (x % 3 == 0 && y % 3 == 0) {
                n.risingSquares += square(x, y, kRisingBars);
                n.fallingSquares += square(x, y, kFallingBars);
            }
        }
    return n;
}

// The ways the chart draws its bars (K线(空心阳线) .. 宝塔线), by their pictures: candles (the falling ones
// filled) with the rising ones hollow or filled, the American bars of lines alone, the close line alone or
// with a dot on each close, the tower's blocks in its own two colours.
enum class BarKind { Hollow, Solid, American, CloseLine, CloseDots, Tower };
inline const char* BarKindName(BarKind kind)
{
    static const char* const names[] = {"K线(空心阳线)", "K线(实心阳线)", "美国线", "收盘线", "收盘站线", "宝塔线"};
    return names[static_cast<int>(kind)];
}

inline Effect ChartBarsDrawnAs(CommandDrive& d, BarKind kind)
{
    return [&d, kind](std::string* found) {
        const BarPixels n = MainPanePixels(PaneOf(d.Active()));
        *found = std::string(BarKindName(kind)) + ": the main pane has " + std::to_string(n.rising) +
                 " pixels of the rising bars (" + std::to_string(n.risingSquares) + " squares filled), " +
                 std::to_string(n.falling) + " of the falling ones (" + std::to_string(n.fallingSquares) + "), " +
                 std::to_string(n.towerUp) + " and " + std::to_string(n.towerDown) + " of the tower's";
        const bool candles = n.fallingSquares >= 20, tower = n.towerUp > 500 && n.towerDown > 500;
        switch (kind) {
        case BarKind::Hollow: return candles && n.risingSquares < 10 && !tower;
        case BarKind::Solid: return candles && n.risingSquares >= 20 && !tower;
        case BarKind::American: return n.falling > 500 && n.fallingSquares < 10 && !tower;
        case BarKind::CloseLine: return n.falling < 50 && n.rising > 500 && n.risingSquares < 10 && !tower;
        case BarKind::CloseDots: return n.falling < 50 && n.risingSquares >= 20 && !tower;
        case BarKind::Tower: return tower && n.falling < 50 && n.rising < 50;
        }
        return false;
    };
}

// The chart's legend names the period with the adjustment ("(日线.前复权)"), or the period alone.
inline Effect ChartAdjustIs(CommandDrive& d, const std::string& adjust)
{
    return [&d, adjust](std::string* found) {
        const std::vector<ShownText> texts = ActiveTexts(d, 0);
        const std::string want = adjust.empty() ? "(日线)" : "(日线." + adjust + ")";
        *found = "the chart's legend does not read " + want + ": " + Drawn(texts, 300);
        return FindShown(texts, want) != nullptr;
    };
}

// The chart's bars are the day bars merged into runs of closes moving the same way (涨跌周期图 and 圈叉图
// merge alike; they differ in how a run is drawn): as many as the day closes of the market make, the first
// ending on the last day of the first run, the last the data date's; a run goes on over an unchanged close. `closes`: the chart's stock's
// day closes, oldest first.
inline Effect ChartRiseFallRuns(CommandDrive& d, std::function<std::vector<double>()> closes)
{
    return [&d, closes](std::string* found) {
        const std::vector<double> c = closes();
        const std::vector<int>& days = DriveTradingDays();
        int runs = c.empty() ? 0 : 1, way = 0;
        size_t firstEnd = c.empty() ? 0 : c.size() - 1;  // the last day of the first run
        for (size_t i = 1; i < c.size(); ++i) {
            const int step = c[i] > c[i - 1] ? 1 : c[i] < c[i - 1] ? -1 : 0;
            if (step == 0) continue;
            if (way != 0 && step != way) {
                if (runs == 1) firstEnd = i - 1;
                ++runs;
            }
            way = step;
        }
        IntervalStats s;
        if (!ReadIntervalStats(d, &s, found)) return false;
        *found = "the chart's bars run from \"" + s.first + "\" to \"" + s.last + "\", " + std::to_string(s.bars) +
                 "; the day closes make " + std::to_string(runs) + " runs, the first to " +
                 (firstEnd < days.size() ? SlashDate(days[firstEnd]) : std::string("?"));
        // Every run is shown, the first ending where the closes first turn (the day chart shows only its
        // newest days). The data date's bar closes at the host's quote, which may turn the last run: one run
        // more then.
        return (s.bars == runs || s.bars == runs + 1) && firstEnd < days.size() &&
               s.first == SlashDate(days[firstEnd]) && s.last == SlashDate(days.back());
    };
}

// ---- the intraday chart ------------------------------------------------------------------------------

// The intraday chart shows the days: its title "分时" for today alone, "最近N日分时" for N days, with a date
// under each day but today's.
inline Effect IntradayDays(CommandDrive& d, int days)
{
    return [&d, days](std::string* found) {
        const std::vector<ShownText> texts = ActiveTexts(d, 0);
        const std::string title = days == 1 ? "分时" : "最近" + std::to_string(days) + "日分时";
        int dates = 0;
        for (const ShownText& t : texts) {
            const std::string x = Trimmed(t.text);
            dates += x.size() == 5 && x[2] == '/' && t.y > 300;
        }
        *found = "the chart draws \"" + title + "\" " + (FindShown(texts, title) ? "" : "not ") + "and " +
                 std::to_string(dates) + " dates: " + Drawn(texts, 300);
        return FindShown(texts, title) != nullptr && dates == days - 1;
    };
}

// The intraday chart's percentage axis reaches ten per cent (10%分时线坐标), or (on false) stays within the
// day's move.
inline Effect IntradayTenPerCent(CommandDrive& d, bool ten)
{
    return [&d, ten](std::string* found) {
        const std::vector<ShownText> texts = ActiveTexts(d, 0);
        double top = 0;
        for (const ShownText& t : texts) {
            double v = 0;
            bool percent = false;
            if (NumberOf(t.text, &v, &percent) && percent) top = std::max(top, v);
        }
        *found = "the chart's percentage axis reaches " + std::to_string(top).substr(0, 5) + "%";
        return ten ? top >= 9.5 && top <= 10.5 : top > 0 && top < 9.5;
    };
}

// The chart's title names an overlaid instrument in brackets ("[深市成份 1415.85▲]"), starting with the words;
// with words "" no overlay.
inline Effect ChartOverlay(CommandDrive& d, const std::string& words, int slot = 0)
{
    return [&d, words, slot](std::string* found) {
        const std::vector<ShownText> texts = ActiveTexts(d, slot);
        std::string overlay;
        for (const ShownText& t : texts)
            if (Trimmed(t.text).rfind("[", 0) == 0) overlay = Trimmed(t.text);
        *found = overlay.empty() ? "the chart's title names no overlay" : "the chart's title names " + overlay;
        return words.empty() ? overlay.empty() : overlay.rfind("[" + words, 0) == 0;
    };
}

// ---- the quote table's rows ----------------------------------------------------------------------------

// The quote table's view (the first MDI child titled "行情图-"), whether active or not.
inline HWND QuoteTableView(CommandDrive& d)
{
    for (HWND child : d.Views())
        if (CommandDrive::TitleOf(child).rfind("行情图-", 0) == 0) return child;
    return nullptr;
}

// The mark the quote table draws beside the stock's name (①..⑥), "" none; false when the table does not
// show the stock.
inline bool GridMark(CommandDrive& d, const std::string& code, std::string* mark)
{
    const std::vector<ShownText> texts = TextsOf(PaneOf(QuoteTableView(d)), 0);
    const ShownText* row = nullptr;
    for (const ShownText& t : texts)
        if (Trimmed(t.text) == code) row = &t;
    if (!row) return false;
    mark->clear();
    static const char* const marks[] = {"①", "②", "③", "④", "⑤", "⑥"};
    for (const ShownText& t : texts)
        if (std::abs(t.y - row->y) <= 4)
            for (const char* m : marks)
                if (Trimmed(t.text) == m) *mark = m;
    return true;
}

inline Effect GridMarkIs(CommandDrive& d, const std::string& code, const std::string& mark)
{
    return [&d, code, mark](std::string* found) {
        std::string now;
        if (!GridMark(d, code, &now)) {
            *found = "the quote table does not show " + code;
            return false;
        }
        *found = "the quote table marks " + code + (now.empty() ? " with nothing" : " with " + now);
        return now == mark;
    };
}

// ---- windows and views of the frame --------------------------------------------------------------------

// The active view's text (a rich edit below it) holds every one of the words.
inline Effect ViewTextHolds(CommandDrive& d, std::string title, std::vector<std::string> words)
{
    return [&d, title, words](std::string* found) {
        const std::string now = CommandDrive::TitleOf(d.Active());
        if (now.rfind(title, 0) != 0) {
            *found = "the active view is \"" + now + "\"";
            return false;
        }
        HWND edit = RichEditIn(PaneOf(d.Active()));
        const std::string text = edit ? RichText(d.client.Id(), edit) : std::string();
        for (const std::string& w : words)
            if (text.find(w) == std::string::npos) {
                *found = "\"" + now + "\" shows no \"" + w + "\": " + text.substr(0, 200);
                return false;
            }
        return true;
    };
}

// The active web view (网站资讯) shows the address that starts with `address`: its fallback pane's text.
inline Effect WebViewShows(CommandDrive& d, std::string address)
{
    return [&d, address](std::string* found) {
        const std::string now = CommandDrive::TitleOf(d.Active());
        HWND page = FindDescendant(PaneOf(d.Active()), [](HWND w) { return GbkText(w).rfind("http", 0) == 0; });
        const std::string shown = page ? GbkText(page) : std::string();
        *found = "\"" + now + "\" shows the address \"" + shown + "\"";
        return shown.rfind(address, 0) == 0;
    };
}

// The report view shows the page whose title line starts with the words.
inline Effect ReportPage(CommandDrive& d, std::string words)
{
    return [&d, words](std::string* found) {
        const std::string now = CommandDrive::TitleOf(d.Active());
        if (now.rfind("报表分析", 0) != 0) {
            *found = "the active view is \"" + now + "\"";
            return false;
        }
        const std::vector<ShownText> texts = ActiveTexts(d, 0);
        for (const ShownText& t : texts)
            if (t.y < 10 && Trimmed(t.text).rfind(words, 0) == 0) return true;
        *found = "the report's title line is not \"" + words + "\": " + Drawn(texts, 200);
        return false;
    };
}

// The settings sheet (系统设置) shows the page of that title.
inline Effect SheetPage(CommandDrive& d, std::string sheet, std::string page)
{
    return [&d, sheet, page](std::string* found) {
        HWND dialog = FindProcessWindow(d.client.Id(), WindowIs::Dialog(sheet));
        if (!dialog) {
            *found = "no " + sheet;
            return false;
        }
        HWND shown = FindDescendant(dialog, [](HWND w) { return ClassNameOf(w) == "#32770" && IsWindowVisible(w); });
        const std::string title = shown ? GbkText(shown) : std::string();
        *found = sheet + " shows the page \"" + title + "\"";
        return title == page;
    };
}

// ---- the main menu's views ---------------------------------------------------------------------------------

// The composite view shows the index's intraday chart: titled "组合图-<name>", its chart writes the index's
// name in its title line and 分时 after it, with the plain third pane (neither the index's 多空 nor
// its 涨跌率, which 大盘走势's ADL and 多空 rows show) and no K-line's MA5.
inline Effect IndexIntraday(CommandDrive& d, const std::string& name)
{
    return [&d, name](std::string* found) {
        const std::string now = CommandDrive::TitleOf(d.Active());
        if (now != "组合图-" + name) {
            *found = "the active view is \"" + now + "\", not the chart of " + name;
            return false;
        }
        const std::vector<ShownText> texts = ActiveTexts(d, 0);
        std::string line;
        bool named = false;
        for (const ShownText& t : texts)
            if (t.y <= 5) {
                line += Trimmed(t.text) + "|";
                named = named || Trimmed(t.text) == name;
            }
        *found = "\"" + now + "\": its chart's title line draws " + line + "; " + Drawn(texts, 300);
        return named && Shows(texts, "分时") && !Shows(texts, "MA5:") && !Shows(texts, "多空") &&
               !Shows(texts, "涨跌率");
    };
}

// The column heads a report page draws under its title line, left to right (the sort arrow aside).
inline std::vector<std::string> ReportHeads(const std::vector<ShownText>& texts, const std::string& first)
{
    const ShownText* head = nullptr;
    for (const ShownText& t : texts)
        if (t.y > 10 && Trimmed(t.text) == first && !head) head = &t;
    std::vector<std::pair<int, std::string>> row;
    if (head)
        for (const ShownText& t : texts) {
            const std::string x = Trimmed(t.text);
            if (std::abs(t.y - head->y) <= 2 && !x.empty() && x != "↓" && x != "↑") row.push_back({t.x, x});
        }
    std::sort(row.begin(), row.end());
    std::vector<std::string> heads;
    for (const auto& [x, text] : row) heads.push_back(text);
    return heads;
}

// The report view in the quote table's place shows the report of that kind: its title line starts with the
// title ("区间分析报表--换手率排名") and its first column heads are the heads (the figure the kind ranks by right of
// the stock's code and name, or the block's name and figures of the hot blocks).
inline Effect ReportKind(CommandDrive& d, std::string title, std::vector<std::string> heads)
{
    return [&d, title, heads](std::string* found) {
        const std::string now = CommandDrive::TitleOf(d.Active());
        if (now.rfind("报表分析", 0) != 0) {
            *found = "the active view is \"" + now + "\"";
            return false;
        }
        const std::vector<ShownText> texts = ActiveTexts(d, 0);
        std::string line;
        bool titled = false;
        for (const ShownText& t : texts)
            if (t.y < 10) {
                if (line.empty()) line = Trimmed(t.text);
                titled = titled || Trimmed(t.text).rfind(title, 0) == 0;
            }
        const std::vector<std::string> shown = ReportHeads(texts, heads.front());
        std::string drawn;
        for (const std::string& h : shown) drawn += " " + h;
        *found =
            "the report's title line starts \"" + line + "\", its column heads:" + drawn + "; " + Drawn(texts, 200);
        return titled && shown.size() >= heads.size() && std::equal(heads.begin(), heads.end(), shown.begin());
    };
}

// The report view in the quote table's place shows one of its pages (the one it showed last): a title line
// of the four reports' and the page's column heads.
inline Effect ReportViewShown(CommandDrive& d)
{
    return [&d](std::string* found) {
        const std::string now = CommandDrive::TitleOf(d.Active());
        if (now.rfind("报表分析", 0) != 0) {
            *found = "the active view is \"" + now + "\"";
            return false;
        }
        const std::vector<ShownText> texts = ActiveTexts(d, 0);
        std::string line;
        for (const ShownText& t : texts)
            if (t.y < 10 && line.empty()) line = Trimmed(t.text);
        const bool hot = line.rfind("热门板块报表--", 0) == 0;
        const bool stocks = line.rfind("历史行情报表", 0) == 0 || line.rfind("强弱分析报表", 0) == 0 ||
                            line.rfind("区间分析报表--", 0) == 0;
        const std::vector<std::string> heads = ReportHeads(texts, hot ? "板块名称" : "代码");
        *found = "the report's title line starts \"" + line + "\", " + std::to_string(heads.size()) +
                 " column heads; " + Drawn(texts, 200);
        return (hot || stocks) && heads.size() >= 3 && (hot || heads[1] == "名称");
    };
}

// 区间统计 of a day chart's menu: its dialog counts the bars the chart shows, the last the data date's and the
// first the one that many trading days of the market back.
inline Effect StatsOfShownDays(CommandDrive& d)
{
    return [&d](std::string* found) {
        HWND stats = FindProcessWindow(d.client.Id(),
                                       WindowIs::OfClass("#32770").CaptionHolding("区间统计").With(IDC_STAT_BARS));
        if (!stats) {
            *found = "no 区间统计";
            return false;
        }
        char first[64] = "", last[64] = "", bars[64] = "";
        GetDlgItemTextA(stats, IDC_STAT_START, first, sizeof first);
        GetDlgItemTextA(stats, IDC_STAT_END, last, sizeof last);
        GetDlgItemTextA(stats, IDC_STAT_BARS, bars, sizeof bars);
        const std::vector<int>& days = DriveTradingDays();
        const int n = std::atoi(bars);
        const std::string from =
            n >= 2 && static_cast<size_t>(n) <= days.size() ? SlashDate(days[days.size() - n]) : "";
        *found = "区间统计 counts " + std::to_string(n) + " bars from \"" + Trimmed(first) + "\" to \"" +
                 Trimmed(last) + "\"; the market's days end on " + SlashDate(days.back()) + ", that many back " + from;
        return n >= 2 && Trimmed(last) == SlashDate(days.back()) && Trimmed(first) == from;
    };
}

}  // namespace drive
