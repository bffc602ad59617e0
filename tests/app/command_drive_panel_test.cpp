// The command drive of the panels' menus (tests/app/command_drive_more.h): the composite view's right-button
// menus over its side panel (the panel list, with 放大 over panels 1-4) and over a zoomed panel, and the quote
// panel's menu of marks and blocks, every item, in the composite view the main menu opens; the side panel's
// broker-seat tabs on a login that reaches the extended-market host with the edition that has seats; and the
// composite ranking panel's own menu (选项, 市场), which a left click on its title's icon opens, in the cell of
// a custom layout.
#include "tests/app/command_drive_market.h"
#include "tests/app/command_drive_more.h"
#include "tests/app/seat_drive.h"
#include "tests/app/shown_texts.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "res/grid_menus_res.h"
#include "res/units_res.h"

namespace {

using drive::Alt;
using drive::Ctrl;
using drive::Follows;
using drive::Row;
using drive::StateRow;

constexpr UINT kIntradayPage = 33040;  // 功能 → 即时分析: page 1, the intraday chart, side panel 1 (笔)
constexpr UINT kKLinePage = 33041;     // 功能 → 技术分析: page 2, the K-line, side panel 5 (势)
constexpr const char* kComTitle = "组合图-";
constexpr int kSideTabsId = 196;       // the composite view's side tab bar
constexpr UINT kFirstSideTab = 23277;  // the side tabs' commands, 笔 .. 卖
constexpr UINT kZoomIn = 33275, kZoomOut = 33285;
constexpr UINT kPageBack = 6001, kPageOn = 6002;  // 向前翻页, 向后翻页 of a zoomed page
constexpr UINT kUnmark = 33670;                   // 取消标记
// Places of menu 455.
constexpr int kSideMenu = 9, kSideZoomMenu = 10, kZoomedMenu = 11, kQuotePanelMenu = 15;

// The side panel, right-clicked above the tab bar at its foot; the quote panel at its head; a zoomed panel.
const drive::PopupPlace kSidePlace = {"侧栏", {-90, -60}};
const drive::PopupPlace kQuotePanelPlace = {"行情面板", {-90, 60}};
const drive::PopupPlace kZoomedPlace = {"放大页", {300, 200}};

HWND SideTabs(drive::PopupDrive& popup) { return GetDlgItem(popup.Pane(), kSideTabsId); }

// The side panel's menu opened again checks the tab's item: the panel the view shows.
drive::StateCheck PanelShown(drive::StateDrive& more, int tab)
{
    return [&more, tab](std::string* found) {
        drive::ItemState state;
        if (!more.ShownItem(kSidePlace, kFirstSideTab + static_cast<UINT>(tab), &state, found)) return false;
        *found = "the side menu opened again shows tab " + std::to_string(tab) + "'s panel " +
                 (state.checked ? "checked" : "not checked");
        return state.checked;
    };
}

// The side column gone: a zoomed page shows one panel over the whole view.
drive::StateCheck SideColumnGone(drive::PopupDrive& popup)
{
    return [&popup](std::string* found) {
        *found = "the side tab bar is still shown";
        HWND bar = SideTabs(popup);
        return bar && !IsWindowVisible(bar);
    };
}

// The panel list of the side menu: each tab's panel is shown (the panel's texts, drive::SidePanelIs) and its
// tab marked; the view's own panel is put back after, and its own row starts from another one. 逐笔成交明细 is
// read by what it does not draw (drive::SidePanelDraws); 主力大单 draws no texts for the drive's stock: its mark
// alone is read. Outside the edition with broker
// seats the two seat panels are grey.
std::vector<StateRow> PanelRows(drive::StateDrive& more, int homeTab, drive::CommandDrive* d = nullptr)
{
    static const char* const kNames[] = {"分时成交明细", "分价表",   "逐笔成交明细", "详细买卖盘",   "分时走势",
                                         "大盘走势",     "相关数值", "主力大单",     "买家券商席位", "卖家券商席位"};
    std::vector<StateRow> rows;
    for (int tab = 0; tab < 10; ++tab) {
        const UINT command = kFirstSideTab + static_cast<UINT>(tab);
        if (tab >= 8) {
            rows.push_back({Row{kNames[tab], command, Follows::Grey}, nullptr, nullptr});
            continue;
        }
        Row row{kNames[tab], command, Follows::View};
        if (tab != homeTab) row.after = kFirstSideTab + static_cast<UINT>(homeTab);
        if (d && tab != 7) {
            row.effect = drive::SidePanelIs(*d, tab);
            if (tab == homeTab) row.before = kFirstSideTab + static_cast<UINT>(homeTab == 6 ? 5 : 6);
        }
        rows.push_back({row, PanelShown(more, tab), PanelShown(more, homeTab)});
    }
    return rows;
}

// The quote panel's menu sends its choice to the frame, which gives it to the active view.
StateRow FrameRow(Row row) { return StateRow{row, nullptr, nullptr, true}; }
Row KeyedRow(const char* item, UINT command, Follows follows, const char* what, drive::Key key)
{
    Row row{item, command, follows, what};
    row.key = key;
    return row;
}

// Items of the menus the drive leaves out, with the reason.
const std::map<UINT, const char*> kZoomedLeftOut = {};

std::vector<std::pair<UINT, std::string>> MenuItems(int place)
{
    return drive::ProgramMenuItems(IDR_GRID_CATEGORY_MENUS, place);
}

// The rows of one menu must be every item of it, once, or left out.
void ExpectWhole(int place, const std::vector<StateRow>& rows, const std::map<UINT, const char*>& leftOut = {})
{
    std::vector<UINT> commands;
    for (const StateRow& row : rows) commands.push_back(row.row.command);
    const auto items = MenuItems(place);
    EXPECT_FALSE(items.empty()) << "menu 455 has no place " << place;
    drive::ExpectEveryItemOnce(std::to_string(place), items, commands, leftOut);
}

class PanelMenuDrive : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_panel", &error)) << error;
    }
    void TearDown() override { d.Stop(); }

    // The composite view on the page the main menu's command opens is the home the rows start from and come
    // back to, showing the page's own side panel.
    void OpenHome(UINT command, int tab)
    {
        PostMessageA(d.frame, WM_COMMAND, command, 0);
        ASSERT_TRUE(
            PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()).rfind(kComTitle, 0) == 0; }, kWindowWaitMs))
            << ProcessWindowsReport(d.client.Id(), "no-view");
        d.home = d.Active();
        d.homeTitle = kComTitle;
        d.homeCommand = command;
        std::string found;
        d.Settle();
        if (tab >= 0) {
            ASSERT_TRUE(PumpUntil([&] { return PanelShown(more, tab)(&found); }, kWindowWaitMs)) << found;
        }
        d.Settle();
    }

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    drive::StateDrive more{d, popup};
};

// Over panels 1-4 of the side column the menu offers 放大 first: the panel over the whole view, the side
// column gone; 缩小 brings the intraday page back with its panel.
std::vector<StateRow> SideZoomRows(drive::PopupDrive& popup, drive::StateDrive& more, drive::CommandDrive& d)
{
    Row zoom{"放大", kZoomIn, Follows::View};
    zoom.after = kZoomOut;
    std::vector<StateRow> rows = {{zoom, SideColumnGone(popup), PanelShown(more, 0)}};
    for (const StateRow& row : PanelRows(more, 0, &d)) rows.push_back(row);
    return rows;
}

// The trades the zoomed trade list draws, first to last (a column's lines top down, the columns left to right):
// each its texts on one line of its column joined ("14:00 9.71 147 S 1"); none when it draws no column heads.
std::vector<std::string> ListTrades(const std::vector<ShownText>& texts)
{
    std::vector<int> columns;  // the columns' left edges, at their heads 时间
    int headY = INT_MAX;
    for (const ShownText& t : texts)
        if (Trimmed(t.text) == "时间") {
            columns.push_back(t.x);
            headY = std::min(headY, t.y);
        }
    std::sort(columns.begin(), columns.end());
    std::vector<std::pair<std::pair<int, int>, std::string>> trades;  // ((column, y), texts)
    for (const ShownText& time : texts) {
        const std::string x = Trimmed(time.text);
        if (time.y <= headY || x.size() != 5 || x[2] != ':') continue;
        // The column the time stands in, counted from 1; its right edge the next column's left one.
        const size_t column = std::upper_bound(columns.begin(), columns.end(), time.x) - columns.begin();
        const int right = column < columns.size() ? columns[column] : INT_MAX;
        std::string trade;
        for (const ShownText& t : texts)
            if (t.y == time.y && t.x >= time.x && t.x < right) trade += Trimmed(t.text) + " ";
        trades.push_back({{static_cast<int>(column), time.y}, trade});
    }
    std::sort(trades.begin(), trades.end());
    std::vector<std::string> list;
    for (const auto& trade : trades) list.push_back(trade.second);
    return list;
}

// The zoomed list shows its last page, whose first trade is *home, or (atHome false) has paged back from
// there: its first trade is an earlier one.
drive::StateCheck ListPage(drive::PopupDrive& popup, ShownTextsReceiver& texts, const std::string* home, bool atHome)
{
    return [&popup, &texts, home, atHome](std::string* found) {
        const std::vector<std::string> now = ListTrades(texts.Of(popup.Pane(), 0));
        *found = "the list's trades are \"" + (now.empty() ? std::string() : now.front()) + "\" to \"" +
                 (now.empty() ? std::string() : now.back()) + "\"; its last page's first is \"" + *home + "\"";
        if (now.empty()) return false;
        if (atHome) return now.front() == *home;
        return now.front() != *home && now.front().substr(0, 5) <= home->substr(0, 5);
    };
}

// On the zoomed trade list's last page 向前翻页 shows an earlier page, put back by 向后翻页; 向后翻页, after 向前翻页
// given first, the last page again. 缩小 brings the intraday page back.
std::vector<StateRow> ZoomedRows(drive::PopupDrive& popup, drive::StateDrive& more, ShownTextsReceiver& texts,
                                 const std::string* homePage)
{
    Row back{"向前翻页", kPageBack, Follows::View};
    back.after = kPageOn;
    Row on{"向后翻页", kPageOn, Follows::View};
    on.before = kPageBack;
    Row out{"缩小", kZoomOut, Follows::View};
    out.after = kZoomIn;
    return {{back, ListPage(popup, texts, homePage, false), ListPage(popup, texts, homePage, true)},
            {on, ListPage(popup, texts, homePage, true), nullptr, false, ListPage(popup, texts, homePage, false)},
            {out, PanelShown(more, 0), SideColumnGone(popup)}};
}

constexpr const char* kStock = "000887";  // the composite view's stock, the quote table's first

// The quote panel's menu: the stock's blocks, its marks, a block to add it to or take it from. A mark is
// seen checked in the menu opened again and drawn beside the stock's name in the quote table, and taken off
// after.
std::vector<StateRow> QuotePanelRows(drive::CommandDrive& d, drive::StateDrive& more)
{
    static const char* const kMarks[] = {"标记①", "标记②", "标记③", "标记④", "标记⑤", "标记⑥"};
    static const char* const kSymbols[] = {"①", "②", "③", "④", "⑤", "⑥"};
    std::vector<StateRow> rows = {
        FrameRow(KeyedRow("所属板块", 559, Follows::DialogHolding, "所属板块", Ctrl('R'))),
        FrameRow({"标记管理", 34039, Follows::Dialog, "标记管理"}),
        FrameRow(KeyedRow("加入到板块", 32795, Follows::Dialog, "加入到板块", Ctrl('Z'))),
        FrameRow(KeyedRow("从板块中删除", 32796, Follows::Dialog, "该股票包括在下列自定义板块中", Alt('D'))),
    };
    auto checked = [&more](UINT command, bool on) -> drive::StateCheck {
        return [&more, command, on](std::string* found) {
            drive::ItemState state;
            if (!more.ShownItem(kQuotePanelPlace, command, &state, found)) return false;
            *found = std::string("the menu opened again shows the mark ") + (state.checked ? "on" : "off");
            return state.checked == on;
        };
    };
    for (int k = 0; k < 6; ++k) {
        const UINT command = 33671 + static_cast<UINT>(k);
        Row row{kMarks[k], command, Follows::View};
        row.after = kUnmark;
        row.effect = drive::GridMarkIs(d, kStock, kSymbols[k]);
        rows.push_back({row, checked(command, true), checked(command, false), true});
    }
    // 取消标记 takes off the mark given first.
    Row unmark{"取消标记", kUnmark, Follows::View};
    unmark.before = 33673;
    unmark.effect = drive::GridMarkIs(d, kStock, "");
    rows.push_back({unmark, checked(33673, false), nullptr, true, checked(33673, true)});
    return rows;
}

}  // namespace

// Each menu's table holds every item of the menu as the program has it, once, or leaves it out with its
// reason; the counts for the record.
TEST(PanelMenuTable, EveryItemIsARowOrLeftOut)
{
    // The rows' checks are made, never called: no client runs.
    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    drive::StateDrive more{d, popup};
    ShownTextsReceiver texts;
    const std::string homePage;
    const std::vector<StateRow> side = PanelRows(more, 4, &d), sideZoom = SideZoomRows(popup, more, d),
                                zoomed = ZoomedRows(popup, more, texts, &homePage), quote = QuotePanelRows(d, more);
    ExpectWhole(kSideMenu, side);
    ExpectWhole(kSideZoomMenu, sideZoom);
    ExpectWhole(kZoomedMenu, zoomed, kZoomedLeftOut);
    // 取消标记 puts every mark row back: each of them drives it.
    ExpectWhole(kQuotePanelMenu, quote);
    const std::map<UINT, const char*> none;
    const std::pair<const char*, const std::vector<StateRow>*> menus[] = {{"侧栏's menu", &side},
                                                                          {"侧栏放大's menu", &sideZoom},
                                                                          {"放大页's menu", &zoomed},
                                                                          {"行情面板's menu", &quote}};
    for (const auto& [menu, table] : menus) {
        size_t effects = 0;
        for (const StateRow& row : *table) effects += drive::ChecksAnEffect(row);
        drive::PrintTable(menu, table->size(), effects, table == &zoomed ? kZoomedLeftOut : none);
    }
}

TEST_F(PanelMenuDrive, SidePanelOfTheKLine)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome(kKLinePage, 4));
    CaptureWindow(d.frame, "command_drive_panel_kline");
    more.DriveRows(PanelRows(more, 4, &d), kSidePlace);
}

TEST_F(PanelMenuDrive, SidePanelOfTheIntradayChart)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome(kIntradayPage, 0));
    more.DriveRows(SideZoomRows(popup, more, d), kSidePlace);
}

TEST_F(PanelMenuDrive, ZoomedPanel)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome(kIntradayPage, 0));
    PostMessageA(popup.Pane(), WM_COMMAND, kZoomIn, 0);
    std::string found;
    ASSERT_TRUE(PumpUntil([&] { return SideColumnGone(popup)(&found); }, kWindowWaitMs)) << found;
    // The trade list's last page, once its trades came and it stays on it: its first trade. Zoomed in, the
    // list shows the trades it loaded, fewer than a page: paged back (it loads older trades) and on again it
    // shows a whole page, the last one, as it does after every row.
    ShownTextsReceiver texts;
    auto firstTrade = [&] {
        const std::vector<std::string> trades = ListTrades(texts.Of(popup.Pane(), 0));
        return trades.empty() ? std::string() : trades.front();
    };
    std::string zoomedIn;
    ASSERT_TRUE(PumpUntil([&] { return !(zoomedIn = firstTrade()).empty(); }, kWindowWaitMs))
        << "the zoomed list draws no trades: " << AllShown(texts.Of(popup.Pane(), 0)).substr(0, 600);
    PostMessageA(popup.Pane(), WM_COMMAND, kPageBack, 0);
    ASSERT_TRUE(PumpUntil([&] { return firstTrade() != zoomedIn && !firstTrade().empty(); }, kWindowWaitMs))
        << "向前翻页 left the list on \"" << zoomedIn << "\"";
    PostMessageA(popup.Pane(), WM_COMMAND, kPageOn, 0);
    std::string homePage, before;
    DWORD since = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::string now = firstTrade();
            if (now.empty() || now != before) {
                before = now;
                since = GetTickCount();
                return false;
            }
            return GetTickCount() - since >= 1000;
        },
        kWindowWaitMs))
        << "the zoomed list draws no trades: " << AllShown(texts.Of(popup.Pane(), 0)).substr(0, 600);
    homePage = before;
    d.Settle();
    more.DriveRows(ZoomedRows(popup, more, texts, &homePage), kZoomedPlace);
    CaptureWindow(d.frame, "command_drive_panel_zoomed");
}

TEST_F(PanelMenuDrive, QuotePanel)
{
    ASSERT_NO_FATAL_FAILURE(OpenHome(kKLinePage, -1));
    CaptureWindow(d.frame, "command_drive_panel_quote");
    more.DriveRows(QuotePanelRows(d, more), kQuotePanelPlace);
}

// --- The side panel's broker-seat tabs --------------------------------------------------------------------

namespace {

constexpr int kSideUnitSlot = 2;  // the K-line page's units: the chart, the quote panel, the side panel's unit

std::string Joined(const std::vector<ShownText>& texts)
{
    std::string all;
    for (const ShownText& t : texts) all += t.text + "|";
    return all;
}

}  // namespace

// A login that goes on to the extended-market host with the edition that has broker seats: the composite view
// then offers the two seat tabs; the view is given an instrument of the class with seats as a user gives it,
// typed into the keyboard wizard.
class SeatTabDrive : public PanelMenuDrive {
protected:
    SeatTabDrive() { d.LogInToExtendedMarketsWithSeats(); }

    // The code typed into the active view: the first key opens the keyboard wizard, the rest is typed once
    // it holds the activation (it closes when it loses it), Enter takes the row it selects. The view's
    // title then names the instrument.
    void TypeCode(const std::string& code, const std::string& title)
    {
        HWND wizard = d.TypeInWizard(code);
        ASSERT_NE(wizard, nullptr);
        drive::Press(VK_RETURN);
        ASSERT_TRUE(ExpectClosed(wizard));
        ASSERT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()) == title; }, kWindowWaitMs))
            << "the active view is \"" << drive::CommandDrive::TitleOf(d.Active()) << "\", not \"" << title << "\"";
        d.Settle();
    }

    // The side panel shows the tab's seat list: the tab's item checked in the side menu, and the panel lists
    // the queue's first entries (its first separator and the seat numbers after it).
    drive::StateCheck SeatsShown(int tab, const std::vector<std::string>& seats)
    {
        return [this, tab, seats](std::string* found) {
            const std::vector<ShownText> now = texts.Of(popup.Pane(), kSideUnitSlot);
            for (const std::string& seat : seats)
                if (!FindShown(now, seat)) {
                    *found = "the side panel lacks the seat \"" + seat + "\": it draws \"" +
                             Joined(now).substr(0, 300) + "\"";
                    return false;
                }
            return PanelShown(more, tab)(found);
        };
    }

    // The K-line chart draws its bars: its moving average has a value.
    bool ChartDrawn(std::string* found)
    {
        const std::vector<ShownText> now = texts.Of(popup.Pane(), 0);
        *found = "the chart draws \"" + Joined(now).substr(0, 300) + "\"";
        return std::any_of(now.begin(), now.end(), [](const ShownText& t) {
            const std::string x = Trimmed(t.text);
            return x.rfind("MA5:", 0) == 0 && x.size() > 4 && isdigit(static_cast<unsigned char>(x[4]));
        });
    }

    // From now on the stand-in extended-market host answers each request this long after it arrived.
    void SetExtLatency(DWORD ms)
    {
        quotehost::Switches switches = d.ExtHost().Host().GetSwitches();
        switches.latencyMs = ms;
        d.ExtHost().Host().SetSwitches(switches);
    }

    ShownTextsReceiver texts;
};

// The two seat tabs, enabled: each chosen shows its seat list in the side panel (the stand-in host queues
// the same seats on either side) with its item checked; the K-line page's own panel (势) is put back after.
TEST_F(SeatTabDrive, SeatTabsOfAnInstrumentWithSeats)
{
    const quotehost::ExtInstrument* in = drive::SeatInstrument(d.ExtHost());
    ASSERT_NE(in, nullptr) << "the stand-in extended market has no instrument of the class with seats";
    ASSERT_GE(in->brokers.size(), 6u);
    // The view takes the edition from the extended-market login when it opens.
    ASSERT_TRUE(PumpUntil([&] { return d.ExtHost().Logins() >= 1; }, kWindowWaitMs))
        << "the login did not log in at the extended-market host";
    ASSERT_NO_FATAL_FAILURE(OpenHome(kKLinePage, 4));
    std::vector<std::string> seats;
    for (size_t k = 0; k < 6; ++k) seats.push_back(drive::SeatText(in->brokers[k], 0, 7));
    // The instrument given while its host answers slowly, and the buyer seats' tab chosen at once, before the
    // chart's bars came: the chart still shows them once they come (the view's new request tag of the
    // panel's change drops the answer on its way, and the chart asks again).
    SetExtLatency(3000);
    const std::string name(in->row.name, strnlen(in->row.name, sizeof in->row.name));
    ASSERT_NO_FATAL_FAILURE(TypeCode(in->row.code, kComTitle + (name.empty() ? std::string(in->row.code) : name)));
    PostMessageA(popup.Pane(), WM_COMMAND, kFirstSideTab + 8, 0);
    std::string found;
    EXPECT_TRUE(PumpUntil([&] { return SeatsShown(8, seats)(&found); }, kWindowWaitMs)) << found;
    EXPECT_TRUE(PumpUntil([&] { return ChartDrawn(&found); }, kWindowWaitMs)) << found;
    SetExtLatency(0);
    PostMessageA(popup.Pane(), WM_COMMAND, kFirstSideTab + 4, 0);
    ASSERT_TRUE(PumpUntil([&] { return PanelShown(more, 4)(&found); }, kWindowWaitMs)) << found;
    d.Restore("the instrument given");
    static const char* const kSeatTabs[] = {"买家券商席位", "卖家券商席位"};
    std::vector<StateRow> rows;
    for (int tab = 8; tab < 10; ++tab) {
        Row row{kSeatTabs[tab - 8], kFirstSideTab + static_cast<UINT>(tab), Follows::View};
        row.after = kFirstSideTab + 4;
        rows.push_back({row, SeatsShown(tab, seats), PanelShown(more, 4)});
    }
    more.DriveRows(rows, kSidePlace);
    PostMessageA(popup.Pane(), WM_COMMAND, kFirstSideTab + 8, 0);
    EXPECT_TRUE(PumpUntil([&] { return SeatsShown(8, seats)(&found); }, kWindowWaitMs)) << found;
    // The picture once the side menu the check opened has gone from the screen.
    d.Restore("the buyer seats shown");
    EXPECT_TRUE(PumpUntil([&] { return d.ShownMenus().empty(); }, kWindowWaitMs)) << d.FrontReport();
    CaptureWindow(d.frame, "command_drive_panel_seats");
}

// --- The composite ranking panel's own menu ---------------------------------------------------------------

namespace {

constexpr UINT kNewBlankLayout = 33533;  // 定制版面 → 新建空白版面
constexpr UINT kRankingContent = 33400;  // 综合排名, a content of the layout's design menu
constexpr UINT kRankingOptions = 33531;  // 选项 of the ranking's menu
constexpr UINT kFirstMarket = 225;       // 市场: 225 + the category
constexpr int kHomeCategory = 6;         // 深沪Ａ股, the category of a new ranking
constexpr const char* kBlankLayoutTitle = "定制版面-tmp";
// The blank layout's one cell, right-clicked in its middle for its design menu; the ranking's settings icon,
// in the cell's title band 20 pixels from its right edge, clicked with the left button.
const drive::PopupPlace kCellPlace = {"版面设置", {200, 150}};
const drive::PopupPlace kRankingIcon = {"综合排名", {-14, 11}, false, false, true};

// The ten markets of the ranking's 市场 popup: the category, its name, and the stocks its boards may list
// (market, the code's start). None: the stand-in quote host ranks every stock of both exchanges for the
// category (bonds, 中小企业, warrants), and the title and the check mark tell the choice.
struct RankMarket {
    int category;
    const char* name;
    std::vector<std::pair<int, std::string>> stocks;
};

const std::vector<RankMarket>& RankMarkets()
{
    static const std::vector<RankMarket> markets = {
        {0, "上证Ａ股", {{1, "60"}}},
        {1, "上证Ｂ股", {{1, "900"}}},
        {2, "深证Ａ股", {{0, "00"}, {0, "30"}}},
        {3, "深证Ｂ股", {{0, "200"}}},
        {4, "上证债券", {}},
        {5, "深证债券", {}},
        {6, "深沪Ａ股", {{1, "60"}, {0, "00"}, {0, "30"}}},
        {7, "深沪Ｂ股", {{1, "900"}, {0, "200"}}},
        {12, "中小企业", {}},
        {13, "深沪权证", {}},
    };
    return markets;
}

const RankMarket& MarketOf(int category)
{
    for (const RankMarket& m : RankMarkets())
        if (m.category == category) return m;
    return RankMarkets().front();
}

// The stocks of the market the drive's hosts serve, by name: (market, code).
std::multimap<std::string, std::pair<int, std::string>> StocksByName()
{
    fixture::Options options;
    options.writeBars = true;
    options.dayBars = 200;
    const fixture::MarketData data = fixture::BuildMarketData(options);
    std::multimap<std::string, std::pair<int, std::string>> byName;
    for (int market = 0; market < 2; ++market)
        for (const STOCKRECORD& s : data.market[market].stocks)
            byName.insert({Trimmed(std::string(s.name, strnlen(s.name, sizeof s.name))),
                           {market, std::string(s.code, strnlen(s.code, 6))}});
    return byName;
}

}  // namespace

// A custom layout's composite ranking panel: the blank layout 新建空白版面 opens, its one cell given 综合排名
// from its design menu as a user does. A left click on the settings icon in the panel's title band opens
// the panel's menu: 选项 (its settings dialog) and the popup 市场 with ten markets, the one ranked checked.
// Each market chosen is seen in the panel's title, its boards' stocks, the category its requests ask the
// quote host to rank and the check mark of the menu opened again, and 深沪Ａ股 is put back; 选项's dialog is closed with Cancel, then answered with nine and four boards.
class RankingPanelDrive : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_ranking", &error)) << error;
        // The category each ranking request asks the quote host for (its third byte), the last one kept.
        for (uint16_t code : {uint16_t(1205), uint16_t(1343)}) {
            quotehost::RequestHandler answer = d.QuoteHost().HandlerOf(code);
            d.QuoteHost().SetHandler(code, [asked = askedCategory, answer](quotehost::CQuoteHost& host,
                                                                           const quotehost::Request& request,
                                                                           std::vector<uint8_t>* body) {
                if (request.body.size() > 2) *asked = request.body[2];
                return answer(host, request, body);
            });
        }
        PostMessageA(d.frame, WM_COMMAND, kNewBlankLayout, 0);
        HWND prompt = ExpectWindow(d.client.Id(), WindowIs::MessageBoxSaying("提示:新建版面时,请点击右键进行操作!"));
        ASSERT_NE(prompt, nullptr);
        PostMessageA(prompt, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(ExpectClosed(prompt));
        ASSERT_TRUE(
            PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()) == kBlankLayoutTitle; }, kWindowWaitMs))
            << "the active view is \"" << drive::CommandDrive::TitleOf(d.Active()) << "\"";
        d.home = d.Active();
        d.homeTitle = kBlankLayoutTitle;
        d.homeCommand = kNewBlankLayout;
        d.Settle();
        std::string why;
        HMENU menu = popup.Open(kCellPlace, kRankingContent, false, &why);
        ASSERT_NE(menu, nullptr) << why;
        ASSERT_TRUE(popup.Choose(Row{"综合排名", kRankingContent, Follows::View}, menu, &why)) << why;
        std::string found;
        ASSERT_TRUE(PumpUntil([&] { return Ranks(MarketOf(kHomeCategory), false)(&found); }, kWindowWaitMs)) << found;
        d.Restore("the ranking put in the cell");
    }
    void TearDown() override { d.Stop(); }

    // The panel ranks the market: its title names it and its boards list stocks, each of the market where the
    // stand-in host ranks the market apart; with `menu` also the menu opened again at the icon shows the
    // market's item checked.
    drive::StateCheck Ranks(const RankMarket& market, bool menu)
    {
        return [this, &market, menu](std::string* found) {
            const std::vector<ShownText> now = texts.Of(popup.Pane(), 0);
            const std::string title = std::string("综合排名 - ") + market.name;
            int listed = 0;
            std::string other;
            for (const ShownText& t : now) {
                const auto [from, to] = stocks.equal_range(Trimmed(t.text));
                if (from == to) continue;
                ++listed;
                bool of = market.stocks.empty();
                for (auto s = from; s != to && !of; ++s)
                    for (const auto& [m, start] : market.stocks)
                        of = of || (s->second.first == m && s->second.second.rfind(start, 0) == 0);
                if (!of) other = Trimmed(t.text) + " (" + from->second.second + ")";
            }
            *found = "the panel draws \"" + Joined(now).substr(0, 400) + "\"";
            if (!FindShown(now, title) || listed == 0) return false;
            if (askedCategory->load() != market.category) {
                *found = "the quote host was last asked to rank category " + std::to_string(askedCategory->load()) +
                         ", not " + std::to_string(market.category);
                return false;
            }
            if (!other.empty()) {
                *found = "the panel titled \"" + title + "\" lists " + other + ", no stock of the market";
                return false;
            }
            if (!menu) return true;
            drive::ItemState state;
            if (!more.ShownItem(kRankingIcon, kFirstMarket + static_cast<UINT>(market.category), &state, found))
                return false;
            *found =
                std::string("the menu opened again shows ") + market.name + (state.checked ? " " : " not ") + "checked";
            return state.checked;
        };
    }

    // Each market chosen, the panel ranks it; the home market put back after. The home market's own row
    // starts from 上证Ａ股. 选项 opens the settings dialog, closed with Cancel.
    std::vector<StateRow> Rows(size_t from, size_t to)
    {
        std::vector<StateRow> rows;
        for (size_t k = from; k < to && k < RankMarkets().size(); ++k) {
            const RankMarket& market = RankMarkets()[k];
            Row row{market.name, kFirstMarket + static_cast<UINT>(market.category), Follows::View};
            if (market.category == kHomeCategory) {
                row.before = kFirstMarket;
                rows.push_back({row, Ranks(market, true), nullptr, false, Ranks(MarketOf(0), false)});
            } else {
                row.after = kFirstMarket + kHomeCategory;
                rows.push_back({row, Ranks(market, true), Ranks(MarketOf(kHomeCategory), false)});
            }
        }
        return rows;
    }

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    drive::StateDrive more{d, popup};
    ShownTextsReceiver texts;
    const std::multimap<std::string, std::pair<int, std::string>> stocks = StocksByName();
    // Shared with the host's handlers, which may be called until the hosts have stopped.
    const std::shared_ptr<std::atomic<int>> askedCategory = std::make_shared<std::atomic<int>>(-1);
};

TEST_F(RankingPanelDrive, MarketsAndOptions)
{
    std::vector<StateRow> rows = Rows(0, RankMarkets().size());
    rows.push_back({Row{"选项", kRankingOptions, Follows::Dialog, "综合排名设置"}});
    more.DriveRows(rows, kRankingIcon);
    // 选项 with 九项排名 and OK: the panel draws nine boards, the ninth (今日总金额排名) among them; with
    // 四项排名 and OK the four again.
    std::string found;
    for (const auto& [radio, nine] : {std::pair<int, bool>{IDC_ZHSORT_NINE, true}, {IDC_ZHSORT_FOUR, false}}) {
        PostMessageA(popup.Pane(), WM_COMMAND, kRankingOptions, 0);
        HWND dialog = ExpectWindow(d.client.Id(), WindowIs::Dialog("综合排名设置"));
        ASSERT_NE(dialog, nullptr) << "选项 opened no settings dialog";
        SendMessageA(GetDlgItem(dialog, radio), BM_CLICK, 0, 0);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(ExpectClosed(dialog));
        EXPECT_TRUE(PumpUntil(
            [&] {
                const std::vector<ShownText> now = texts.Of(popup.Pane(), 0);
                found = Joined(now).substr(0, 400);
                return (FindShown(now, "今日总金额排名") != nullptr) == nine;
            },
            kWindowWaitMs))
            << (nine ? "九项排名" : "四项排名") << ": the panel draws \"" << found << "\"";
        d.Restore("the boards set");
    }
    // For the picture: the panel ranking 上证Ａ股.
    PostMessageA(popup.Pane(), WM_COMMAND, kFirstMarket, 0);
    EXPECT_TRUE(PumpUntil([&] { return Ranks(MarketOf(0), false)(&found); }, kWindowWaitMs)) << found;
    CaptureWindow(d.frame, "command_drive_panel_ranking");
}
