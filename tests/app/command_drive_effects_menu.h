// The effects of the main menu's own switches and tool windows (tests/app/command_drive.h, Row::effect), read
// from the running client as its user reads them: the quote table's ranking (the column its head marks and the
// figures of that column drawn in the rows, against the market fixture where the figure is the fixture's own),
// the frame's bars beside the views' area, the marquee scrolling, the clipboard's stocks listed, the alert lists
// running, the comprehensive ranking's boards and the stocks they list, and the traffic counted.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/records.h"
#include "res/marquee_res.h"
#include "res/options_tools_res.h"
#include "res/tables_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/command_drive.h"
#include "tests/app/command_drive_effects.h"
#include "tests/app/command_drive_grid.h"
#include "tests/app/command_drive_views.h"
#include "tests/app/window_capture.h"
#include "tools/fixture/blocks_fixture.h"

namespace drive {

// ---- the quote table's ranking ---------------------------------------------------------------------------

// A figure as a cell of the quote table writes it ("12.34", "-1.5%", "2345万", "1.20亿", "0.35㈣"); false for a
// blank cell ("----- ") or a text that is no figure.
inline bool CellFigure(const std::string& text, double* value)
{
    const std::string t = Trimmed(text);
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (t.empty() || end == t.c_str()) return false;
    const std::string unit = end;
    *value = unit.rfind("亿", 0) == 0 ? v * 1e8 : unit.rfind("万", 0) == 0 ? v * 1e4 : v;
    return true;
}

// The column the table ranks by, as its head row shows it: the arrow drawn left of the column's title, ↓ for
// a falling order and ↑ for a rising one. title empty when no head carries the arrow.
struct RankMark {
    std::string title;
    bool descending = false;
    int x = 0;  // where the title is drawn (its right end: the figures' titles are right-aligned)
};

inline RankMark RankingMark(const std::vector<ShownText>& texts)
{
    RankMark mark;
    const ShownText* code = FindShown(texts, "代码");
    if (!code) return mark;
    for (const ShownText& arrow : texts) {
        const std::string a = Trimmed(arrow.text);
        if ((a != "↓" && a != "↑") || std::abs(arrow.y - code->y) > 3) continue;
        const ShownText* title = nullptr;
        for (const ShownText& t : texts)
            if (&t != &arrow && std::abs(t.y - code->y) <= 3 && t.x > arrow.x && (!title || t.x < title->x)) title = &t;
        if (!title) continue;
        mark.title = Trimmed(title->text);
        mark.descending = a == "↓";
        mark.x = title->x;
    }
    return mark;
}

// A row of the table's page: its code, and the text of the ranked column's cell ("" when it draws none).
struct RankedRow {
    std::string code, cell;
};

// The page's rows top down, with the cells of the column whose title is drawn at x (a right-aligned cell ends a
// pixel left of its title).
inline std::vector<RankedRow> RankedRows(const std::vector<ShownText>& texts, int x)
{
    std::vector<RankedRow> rows;
    const ShownText* head = FindShown(texts, "代码");
    if (!head) return rows;
    std::vector<std::pair<int, std::string>> codes;
    for (const ShownText& t : texts)
        if (t.y > head->y + 4 && std::abs(t.x - head->x) <= 6 && IsStockCode(t.text)) codes.push_back({t.y, t.text});
    std::sort(codes.begin(), codes.end());
    for (const auto& [y, code] : codes) {
        RankedRow row{Trimmed(code), ""};
        for (const ShownText& t : texts)
            if (std::abs(t.y - y) <= 3 && std::abs(t.x - (x - 1)) <= 2) row.cell = t.text;
        rows.push_back(row);
    }
    return rows;
}

inline std::string RowsText(const std::vector<RankedRow>& rows, size_t room = 10)
{
    std::string text;
    for (size_t i = 0; i < rows.size() && i < room; ++i) text += " " + rows[i].code + "=" + Trimmed(rows[i].cell);
    return text + (rows.size() > room ? " ..." : "");
}

// The quote table is ranked by the column of that title, the way named: its head carries the arrow, and the
// figures the column draws run down the page in that order, the blank cells (no figure) after them; the page's
// first codes are `firstCodes` (the fixture's own figures decide them; empty when the figure moves with the
// market's quotes).
inline Effect TableRankedBy(CommandDrive& d, std::string title, bool descending, std::vector<std::string> firstCodes)
{
    return [&d, title, descending, firstCodes](std::string* found) {
        const std::vector<ShownText> texts = TextsOf(PaneOf(QuoteTableView(d)), 0);
        const RankMark mark = RankingMark(texts);
        const std::string want = title + (descending ? " ↓" : " ↑");
        if (mark.title != title || mark.descending != descending) {
            *found = "the table's head marks " +
                     (mark.title.empty() ? std::string("no column") : mark.title + (mark.descending ? " ↓" : " ↑")) +
                     ", not " + want;
            return false;
        }
        const std::vector<RankedRow> rows = RankedRows(texts, mark.x);
        *found = "ranked by " + want + ", the page shows" + RowsText(rows);
        std::vector<double> figures;
        bool blankSeen = false;
        for (const RankedRow& row : rows) {
            double v = 0;
            if (!CellFigure(row.cell, &v)) {
                blankSeen = true;
                continue;
            }
            if (blankSeen) return false;  // a figure below a blank cell
            figures.push_back(v);
        }
        if (figures.size() < 2) return false;
        for (size_t i = 1; i < figures.size(); ++i)
            if (descending ? figures[i] > figures[i - 1] : figures[i] < figures[i - 1]) return false;
        for (size_t i = 0; i < firstCodes.size(); ++i)
            if (i >= rows.size() || rows[i].code != firstCodes[i]) {
                std::string expected;
                for (const std::string& c : firstCodes) expected += " " + c;
                *found += "; the fixture's figures rank first" + expected;
                return false;
            }
        return true;
    };
}

// The quote table ranks nothing: no head carries the arrow, and the page lists the codes in the list's own
// order (the stock table's).
inline Effect TableInListOrder(CommandDrive& d, std::vector<std::string> codes)
{
    return [&d, codes](std::string* found) {
        const std::vector<ShownText> texts = TextsOf(PaneOf(QuoteTableView(d)), 0);
        const RankMark mark = RankingMark(texts);
        const std::vector<std::string> page = GridPageCodes(texts);
        std::string shown;
        for (const std::string& c : page) shown += " " + c;
        *found = "the table's head marks " +
                 (mark.title.empty() ? std::string("no column") : mark.title + (mark.descending ? " ↓" : " ↑")) +
                 " and the page lists" + shown;
        if (!mark.title.empty() || page.size() < std::min<size_t>(codes.size(), 10)) return false;
        return std::equal(page.begin(), page.end(), codes.begin(), codes.begin() + std::min(page.size(), codes.size()));
    };
}

// The stock records of the drive's market by their codes, each the first of its code (Shenzhen's before
// Shanghai's), as a block names them; a code of no stock is left out.
inline std::vector<const STOCKRECORD*> FixtureRecords(const std::vector<std::string>& codes)
{
    std::vector<const STOCKRECORD*> records;
    for (const std::string& code : codes) {
        const STOCKRECORD* found = nullptr;
        for (int market = 0; market < 2 && !found; ++market)
            for (const STOCKRECORD& s : DriveMarket().market[market].stocks)
                if (std::string(s.code, strnlen(s.code, sizeof s.code)) == code) {
                    found = &s;
                    break;
                }
        if (found) records.push_back(found);
    }
    return records;
}

// The codes of the system block of the home's block file, in the file's order, each naming a stock.
inline std::vector<std::string> FixtureBlockCodes(const std::string& name)
{
    std::vector<std::string> codes;
    for (const fixture::SystemBlockSpec& block : fixture::FixtureSystemBlocks(DriveMarket()))
        if (block.name == name)
            for (const STOCKRECORD* s : FixtureRecords(block.codes))
                codes.push_back(std::string(s->code, strnlen(s->code, sizeof s->code)));
    return codes;
}

// The figure of a quote table's column that the stock record alone gives (its shares and balance sheet): false
// for a column whose figure moves with the quotes, or a ratio without its divisor.
inline bool RecordFigure(int column, const STOCKRECORD& s, double* value)
{
    const double shares = s.base[BF_ZGB], assets = s.base[BF_JZC];
    switch (column) {
    case 37: *value = s.LTAG; return true;
    case 52: *value = shares; return true;
    case 59: *value = s.base[BF_ZZC]; return true;
    case 67: *value = assets; return true;
    case 81: *value = s.base[BF_JLY] / assets; return assets > 1;
    case 83: *value = s.base[BF_JLY] / shares; return shares > 1;
    case 84: *value = s.base[BF_ZBGJJ] / shares; return shares > 1;
    case 85: *value = assets / shares; return shares > 1;
    default: return false;
    }
}

// The first `count` codes of the block ranked by the column's figure, as the fixture's records give it; empty
// when the figure is not the record's own.
inline std::vector<std::string> FixtureRankedCodes(const std::vector<std::string>& codes, int column, bool descending,
                                                   size_t count)
{
    std::vector<std::pair<double, std::string>> keyed;
    for (const STOCKRECORD* s : FixtureRecords(codes)) {
        double v = 0;
        if (RecordFigure(column, *s, &v)) keyed.push_back({v, std::string(s->code, strnlen(s->code, sizeof s->code))});
    }
    if (keyed.empty()) return {};
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
        return descending ? a.first > b.first : a.first < b.first;
    });
    std::vector<std::string> first;
    for (size_t i = 0; i < keyed.size() && i < count; ++i) first.push_back(keyed[i].second);
    return first;
}

// ---- the frame's bars ----------------------------------------------------------------------------------

inline std::string RectText(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

inline long RectArea(const RECT& r) { return std::max(0L, r.right - r.left) * std::max(0L, r.bottom - r.top); }

// The frame's bar (its control id) shows, and the views' area (the MDI client) gave it its room: the area lies
// beside the bar and is smaller than it was when the effect last saw the bar hidden (before the command).
inline Effect BarBesideViews(CommandDrive& d, int control)
{
    auto hidden = std::make_shared<RECT>(RECT{});
    return [&d, control, hidden](std::string* found) {
        HWND bar = FindControl(d.frame, control);
        RECT views = {};
        GetWindowRect(d.mdi, &views);
        if (!bar) {
            *found = "the frame has no bar " + std::to_string(control);
            return false;
        }
        if (!IsWindowVisible(bar)) {
            *hidden = views;
            *found = "the bar is hidden; the views' area is " + RectText(views);
            return false;
        }
        RECT at = {}, overlap = {};
        GetWindowRect(bar, &at);
        const bool beside = !IntersectRect(&overlap, &at, &views);
        *found = "the bar shows at " + RectText(at) + ", the views' area is " + RectText(views) + ", " +
                 RectText(*hidden) + " with the bar hidden";
        return beside && RectArea(*hidden) > 0 && RectArea(views) < RectArea(*hidden);
    };
}

// The marquee's strip shows on the screen and scrolls: its picture moves.
inline Effect MarqueeScrolls(CommandDrive& d)
{
    return [&d](std::string* found) {
        HWND strip = FindProcessWindow(d.client.Id(), WindowIs::OfClass("#32770").With(IDC_MOVING_HIDE));
        if (!strip) {
            *found = "no marquee strip shows";
            return false;
        }
        RECT r = {};
        GetWindowRect(strip, &r);
        const ScreenPicture first = TakeScreenPicture(strip);
        const bool moved = PumpUntil([&] { return TakeScreenPicture(strip).pixels != first.pixels; }, 5000);
        *found = "the marquee strip shows at " + RectText(r) + (moved ? ", scrolling" : ", its picture standing still");
        return RectArea(r) > 0 && !first.pixels.empty() && moved;
    };
}

// ---- the clipboard ----------------------------------------------------------------------------------------

// Puts the text on the clipboard (its ANSI form), owned by a window of the test (a clipboard opened for no
// window takes no data); false when the clipboard was held.
inline bool CopyText(const std::string& text)
{
    static const HWND owner =
        CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    bool copied = false;
    if (block) {
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        copied = SetClipboardData(CF_TEXT, block) != nullptr;
        if (!copied) GlobalFree(block);
    }
    CloseClipboard();
    return copied;
}

// A text naming the codes, copied anywhere, is listed by the client: its dialog "从剪贴板监控到N只股票信息" lists
// the stocks in the text's order. Until then the text is copied again every few seconds (a copy made while
// the client did not watch the clipboard opens nothing).
inline Effect ClipboardStocksListed(CommandDrive& d, std::vector<std::string> codes)
{
    auto copiedAt = std::make_shared<DWORD>(0);
    return [&d, codes, copiedAt](std::string* found) {
        const std::string caption = "从剪贴板监控到" + std::to_string(codes.size()) + "只股票信息";
        HWND dialog = FindProcessWindow(d.client.Id(), WindowIs::OfClass("#32770").CaptionHolding("从剪贴板监控到"));
        if (!dialog) {
            if (*copiedAt == 0 || GetTickCount() - *copiedAt > 3000) {
                std::string text = "关注";
                for (const std::string& c : codes) text += " " + c;
                if (CopyText(text)) *copiedAt = GetTickCount() | 1;
            }
            *found = "no dialog lists the copied stocks";
            return false;
        }
        HWND list = GetDlgItem(dialog, IDC_BATCH_LIST);
        std::vector<std::string> listed;
        const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count && row < 50; ++row) listed.push_back(ClientListCell(d.client.Id(), list, row, 0));
        std::string shown;
        for (const std::string& c : listed) shown += " " + c;
        *found = "\"" + GbkText(dialog) + "\" lists" + shown;
        return GbkText(dialog) == caption && listed == codes;
    };
}

// ---- the alert lists ------------------------------------------------------------------------------------

// The alert's list opens running: its command (市场雷达列表, 条件预警列表) opens the list captioned with the
// alert's name and "[运行中]", not the question whether to switch the alert on (answered No: the alert stays off).
inline Effect AlertListRuns(CommandDrive& d, UINT listCommand, std::string question, std::string name)
{
    return [&d, listCommand, question, name](std::string* found) {
        const std::string running = name + "[运行中]";
        const WindowIs list = WindowIs::OfClass("#32770").CaptionHolding(name + "[");
        const WindowIs box = WindowIs::MessageBoxSaying(question);
        HWND shown = FindProcessWindow(d.client.Id(), list);
        if (!shown) {
            PostMessageA(d.frame, WM_COMMAND, listCommand, 0);
            HWND asked = nullptr;
            PumpUntil(
                [&] {
                    shown = FindProcessWindow(d.client.Id(), list);
                    asked = FindProcessWindow(d.client.Id(), box);
                    return shown || asked;
                },
                kWindowWaitMs);
            if (!shown && asked) {
                PostMessageA(asked, WM_COMMAND, IDNO, 0);
                PumpUntil([&] { return !IsWindow(asked) || !IsWindowVisible(asked); }, kWindowWaitMs);
                *found = "the list's command asks \"" + question + "\"";
                return false;
            }
        }
        if (!shown) {
            *found = "the list's command opened neither the list nor the question";
            return false;
        }
        *found = "the list is captioned \"" + GbkText(shown) + "\"";
        return GbkText(shown) == running;
    };
}

// ---- the comprehensive ranking --------------------------------------------------------------------------

constexpr UINT kRankingDialogCommand = 33109;  // 综合排名→深沪Ａ股

// The titles of the boards the comprehensive ranking's dialog draws ("今日涨幅排名", "5分钟涨速排名", ...).
inline std::vector<std::string> RankingBoardTitles(HWND dialog)
{
    std::vector<std::string> titles;
    for (const ShownText& t : TextsOf(dialog, 0)) {
        const std::string x = Trimmed(t.text);
        const bool ends = x.size() >= 2 && x.compare(x.size() - 2, 2, "名") == 0;
        if (ends && (x.rfind("今日", 0) == 0 || x.find("分钟") != std::string::npos)) titles.push_back(x);
    }
    return titles;
}

// The comprehensive ranking's dialog (opened by 综合排名→深沪Ａ股 when none shows) draws that many boards: four
// in one row (1行4列), nine in three (3行3列).
inline Effect RankingBoardsDrawn(CommandDrive& d, size_t boards)
{
    return [&d, boards](std::string* found) {
        const WindowIs ranking = WindowIs::OfClass("#32770").CaptionHolding("综合排名 - ");
        HWND dialog = FindProcessWindow(d.client.Id(), ranking);
        if (!dialog) {
            PostMessageA(d.frame, WM_COMMAND, kRankingDialogCommand, 0);
            PumpUntil([&] { return (dialog = FindProcessWindow(d.client.Id(), ranking)) != nullptr; }, kWindowWaitMs);
        }
        if (!dialog) {
            *found = "no 综合排名 dialog";
            return false;
        }
        const std::vector<std::string> titles = RankingBoardTitles(dialog);
        std::string shown;
        for (const std::string& t : titles) shown += " " + t;
        *found = "综合排名 draws " + std::to_string(titles.size()) + " boards:" + shown;
        return titles.size() == boards;
    };
}

// The comprehensive ranking's dialog of the category (its caption "综合排名 - <name>") lists stocks of that
// category alone, as the home's stock files give it (HomeCategoryList): every stock name its boards draw is the
// name of one of the category's stocks, and they draw some (three, or each of a smaller category's).
inline Effect RankingDialogLists(CommandDrive& d, int category, std::string caption)
{
    auto names = std::make_shared<std::map<std::string, std::set<std::string>>>();  // name: its stocks' keys
    auto members = std::make_shared<std::set<std::string>>();
    return [&d, category, caption, names, members](std::string* found) {
        HWND dialog = FindProcessWindow(d.client.Id(), WindowIs::Dialog(caption));
        if (!dialog) {
            *found = "no dialog \"" + caption + "\"";
            return false;
        }
        if (names->empty()) {
            for (const HomeStock& s : HomeStocks(d.Home())) (*names)[s.name].insert(StockKey(s.market, s.code));
            *members = HomeCategoryList(d.Home(), category).members;
        }
        std::set<std::string> of, strangers;
        for (const ShownText& t : TextsOf(dialog, 0)) {
            const auto named = names->find(Trimmed(t.text));
            if (named == names->end()) continue;
            bool member = false;
            for (const std::string& key : named->second) member = member || members->count(key) != 0;
            (member ? of : strangers).insert(named->first);
        }
        std::string shown, odd;
        for (const std::string& n : of) shown += " " + n;
        for (const std::string& n : strangers) odd += " " + n;
        *found = "\"" + caption + "\" draws " + std::to_string(of.size()) + " names of the category's " +
                 std::to_string(members->size()) + " stocks:" + shown +
                 (strangers.empty() ? std::string() : "; and of other stocks:" + odd);
        return strangers.empty() && of.size() >= std::min<size_t>(3, members->size()) && !of.empty();
    };
}

// ---- the traffic statistics ----------------------------------------------------------------------------

// 网络流量统计 counts what the link receives: started with its button 开始 (or 继续) once shown, its received
// bytes count up from nothing.
inline Effect TrafficCounted(CommandDrive& d)
{
    auto pressedAt = std::make_shared<DWORD>(0);
    return [&d, pressedAt](std::string* found) {
        HWND dialog = FindProcessWindow(d.client.Id(), WindowIs::Dialog("网络流量统计"));
        if (!dialog) {
            *found = "no 网络流量统计 shows";
            return false;
        }
        const std::string button = GbkText(GetDlgItem(dialog, IDC_FLUX_START_BUTTON));
        if ((button == "开始" || button == "继续") && (*pressedAt == 0 || GetTickCount() - *pressedAt > 2000)) {
            PostMessageA(dialog, WM_COMMAND, IDC_FLUX_START_BUTTON, 0);
            *pressedAt = GetTickCount() | 1;
        }
        const std::string received = Trimmed(GbkText(GetDlgItem(dialog, IDC_FLUX_RECEIVED)));
        *found = "网络流量统计 shows " + received + " received, its button " + button;
        return std::strtoul(received.c_str(), nullptr, 10) > 0;
    };
}

}  // namespace drive
