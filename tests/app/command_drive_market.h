// More effects of the drive's commands (tests/app/command_drive.h, Row::effect) for the views' own menus: the
// instrument a chart shows, the panel the composite view's side column shows, the figures of a report's rows
// against the home's day files. Read from the running client as texts its units draw.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/command_drive_effects.h"

namespace drive {

// The active view is the composite view titled `title` on the intraday chart of the instrument whose code the
// quote panel (its unit 1) draws.
inline Effect IntradayOfIndex(CommandDrive& d, std::string title, std::string code)
{
    return [&d, title, code](std::string* found) {
        const std::string now = CommandDrive::TitleOf(d.Active());
        if (now != title) {
            *found = "the active view is \"" + now + "\"";
            return false;
        }
        const std::vector<ShownText> chart = ActiveTexts(d, 0), panel = ActiveTexts(d, 1);
        *found = "\"" + now + "\": the chart draws " + Drawn(chart, 200) + "; the panel " + Drawn(panel, 300);
        return FindShown(chart, "分时") != nullptr && FindShown(panel, code) != nullptr;
    };
}

// ---- the composite view's side panel ------------------------------------------------------------------

// The side panel's unit in the composite view (after the chart and the quote panel).
constexpr int kSidePanelSlot = 2;

// Whether the side panel's texts are those of the panel of the side tab `tab` (its rows as the panel lays them
// out); *what tells what they look like. 0 分时成交明细: rows of a time, a price, a volume, B or S and the
// trades' count; 1 分价表: prices with their volumes, no times; 3 详细买卖盘: columns of trades under times,
// each trade's B or S at the column's left; 4 分时走势 and 5 大盘走势: a price axis at the left, the stock's
// prices (below 1000, with decimals) or the index's points (1000 and more, whole); 6 相关数值: the limit prices and the CDP
// figures; 2 逐笔成交明细: the trade-by-trade list, which has no trades of the drive's stock to list: none of the
// other panels' rows, times of minutes, prices, axis or figures (a trade of its own would write a time with its
// seconds). The panel 7 draws no texts for the drive's stock and is not told apart here (false).
inline bool SidePanelDraws(const std::vector<ShownText>& texts, int tab, std::string* what)
{
    auto isTime = [](const std::string& x) { return x.size() == 5 && x[2] == ':'; };
    auto isSide = [](const std::string& x) { return x == "B" || x == "S"; };
    int tickRows = 0, bookSides = 0, times = 0, prices = 0, points = 0, axisPrices = 0;
    for (const ShownText& t : texts) {
        const std::string x = Trimmed(t.text);
        double v = 0;
        bool percent = false;
        const bool number = NumberOf(x, &v, &percent) && !percent;
        times += isTime(x);
        if (isTime(x) && t.x < 10)
            for (const ShownText& u : texts)
                tickRows += u.y == t.y && u.x >= 120 && u.x <= 170 && isSide(Trimmed(u.text));
        bookSides += t.x < 10 && isSide(x);
        prices += t.x >= 10 && t.x <= 30 && number && x.find('.') != std::string::npos;
        axisPrices += t.x <= 3 && number && x.find('.') != std::string::npos && v < 1000;
        points += t.x <= 3 && number && x.find('.') == std::string::npos && v >= 1000;
    }
    *what = std::to_string(tickRows) + " trade rows, " + std::to_string(bookSides) + " trades at the left, " +
            std::to_string(times) + " times, " + std::to_string(prices) + " prices of a price table, " +
            std::to_string(axisPrices) + " axis prices, " + std::to_string(points) +
            " axis points: " + Drawn(texts, 200);
    switch (tab) {
    case 0: return tickRows >= 3 && bookSides == 0;
    case 1: return prices >= 5 && times == 0;
    case 2:
        return tickRows == 0 && bookSides == 0 && times == 0 && prices == 0 && axisPrices == 0 && points == 0 &&
               !FindShown(texts, "涨停价");
    case 3: return bookSides >= 2 && tickRows == 0;
    case 4: return axisPrices >= 5 && times == 0;  // its volume axis may reach 1000
    case 5: return points >= 5 && axisPrices == 0 && times == 0;
    case 6: return FindShown(texts, "涨停价") && FindShown(texts, "ＣＤＰ");
    default: return false;
    }
}

// The active view's side panel shows the panel of the side tab.
inline Effect SidePanelIs(CommandDrive& d, int tab)
{
    return [&d, tab](std::string* found) {
        std::string what;
        const bool is = SidePanelDraws(ActiveTexts(d, kSidePanelSlot), tab, &what);
        *found = "the side panel draws " + what;
        // A panel read by what it does not draw: the view answers (its chart draws its texts).
        if (tab == 2 && ActiveTexts(d, 0).empty()) {
            *found = "the view's chart draws no texts (the view does not answer)";
            return false;
        }
        return is;
    };
}

// ---- the history report ----------------------------------------------------------------------------

// A figure a report writes ("29.91", "469.36万", "1.35亿") and the place of its last digit; false when none.
inline bool FigureOf(const std::string& text, double* value, double* place)
{
    std::string t = Trimmed(text);
    double scale = 1;
    for (const auto& [word, factor] : {std::pair<const char*, double>{"万", 1e4}, {"亿", 1e8}})
        if (t.size() > 2 && t.compare(t.size() - 2, 2, word) == 0) {
            scale = factor;
            t.resize(t.size() - 2);
        }
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (t.empty() || end == t.c_str() || *end != '\0') return false;
    const size_t dot = t.find('.');
    const int digits = dot == std::string::npos ? 0 : static_cast<int>(t.size() - dot - 1);
    *value = v * scale;
    *place = std::pow(10.0, -digits) * scale;
    return true;
}

// The date the history report's title line names right of 日期: ("2024年06月07日"): yyyymmdd, 0 when none.
inline int HistoryDay(const std::vector<ShownText>& texts)
{
    int y = 0, m = 0, day = 0;
    const std::string shown = ShownRightOf(texts, "日期:");
    if (std::sscanf(shown.c_str(), "%d年%d月%d日", &y, &m, &day) != 3) return 0;
    return y * 10000 + m * 100 + day;
}

// The day's figures of a stock of the drive's market: its day file's bar of the date, or on the day the host
// trades (the data date, after the files' days) its quote at the host's clock; false when neither has the day.
struct DayFigures {
    double open = 0, high = 0, low = 0, close = 0, amount = 0;
};
inline bool DayFiguresOf(CommandDrive& d, int market, const std::string& code, int date, DayFigures* out)
{
    for (const BARRECORD& bar : FixtureDayBars(market, code))
        if (bar.date == date) {
            *out = {FilePrice(bar.open, 2), FilePrice(bar.high, 2), FilePrice(bar.low, 2), FilePrice(bar.close, 2),
                    bar.amount};
            return true;
        }
    const quotehost::CQuoteHost& host = d.QuoteHost();
    quotehost::StockDay day;
    if (date != host.Options().dataDate || !quotehost::BuildStockDay(host, market, code.c_str(), &day)) return false;
    const QUOTERECORD q = quotehost::QuoteAfter(day, quotehost::ElapsedMinutes(host.GetSwitches()));
    *out = {q.open, q.high, q.low, q.last, q.amount};
    return true;
}

// The history report (历史行情报表) shows the day `day` gives (computed when the check runs), and its first rows
// are the stocks' figures of that day (DayFiguresOf): 开盘, 最高, 最低, 收盘 to the cent, 总金额 to its last
// digit. Right of a row's code the page's columns: 名称, 涨幅%, 开盘, 最高, 最低, 收盘, 成交量, 总金额, ...
inline Effect HistoryRowsOfTheDay(CommandDrive& d, std::function<bool(int shown)> day)
{
    return [&d, day](std::string* found) {
        const std::vector<ShownText> texts = ActiveTexts(d, 0);
        const int shown = HistoryDay(texts);
        if (!shown || !day(shown)) {
            *found = "the report shows the day " + std::to_string(shown) + ": " + Drawn(texts, 200);
            return false;
        }
        int rows = 0;
        for (const ShownText& code : texts) {
            if (code.x > 60 || code.y < 40 || !IsStockCode(code.text) || rows >= 5) continue;
            std::vector<const ShownText*> row;
            for (const ShownText& t : texts)
                if (std::abs(t.y - code.y) <= 3 && t.x >= code.x) row.push_back(&t);
            std::sort(row.begin(), row.end(), [](const ShownText* a, const ShownText* b) { return a->x < b->x; });
            const std::string c = Trimmed(code.text);
            DayFigures f;
            if (!DayFiguresOf(d, c[0] == '6' ? 1 : 0, c, shown, &f) || row.size() < 9) {
                *found = c + ": no figures of " + std::to_string(shown) + " in its day file or quote, or a row of " +
                         std::to_string(row.size()) + " texts";
                return false;
            }
            const struct {
                const char* name;
                size_t column;
                double truth;
            } figures[] = {{"开盘", 3, f.open},
                           {"最高", 4, f.high},
                           {"最低", 5, f.low},
                           {"收盘", 6, f.close},
                           {"总金额", 8, f.amount}};
            for (const auto& figure : figures) {
                double v = 0, place = 0;
                const std::string text = Trimmed(row[figure.column]->text);
                if (!FigureOf(text, &v, &place) ||
                    std::fabs(v - figure.truth) > place * 0.51 + std::fabs(figure.truth) * 1e-6) {
                    char truth[32];
                    std::snprintf(truth, sizeof truth, "%.2f", figure.truth);
                    *found = c + "'s " + figure.name + " of " + std::to_string(shown) + " shows \"" + text +
                             "\" where the market has " + truth;
                    return false;
                }
            }
            ++rows;
        }
        *found = "the report shows no rows of stocks: " + Drawn(texts, 300);
        return rows > 0;
    };
}

}  // namespace drive
