// The design menu of the custom layout (the menu a right click opens in the layout view while its layout is
// being designed) as the command drive's table, checked against the menu the program holds, and its rows
// driven in the running client on the blank layout 新建空白版面 opens (one empty cell), back to back: each by
// the view's message and by the right click's menu chosen with the keyboard (tests/app/command_drive_popup.h).
//
// What follows is read from outside: a content row's unit draws its texts in the cell (the view's texts of a unit,
// tests/app/shown_texts.h; a quote grid's are those its last paint drew); a cell row's second cell is told by the menu
// opened again, where 删除单元 is enabled with two cells and grey with one, and its side by the half of the view the
// first cell's unit then takes; a switch by its mark in the menu opened again and by what it does (the cells' places
// the view answers, ui::UM_UNIT_PLACE, and what their units draw). A cell is put back with 删除单元, whose question
// ("你确定删除此单元吗?") disables the frame until it is answered: the drive answers it and waits for it to go before
// the next right click. Driven: 4 switches by what they do (LayoutSwitchDrive: a locked cell keeps its width or
// height as the view shrinks, the link between the groups carries a stock typed in one group's chart to the
// other's, a group-control grid is the one PageDown on a chart of a gridless group steps along), and the 2 grey layout
// items, the 5 cell rows, the 5 rows of a cell's group and lock (their marks, and what a group does with two cells), 47
// of the 48 contents (7 that draw their own words on the blank layout, the 17 quote grids each checked by the rows of
// its category, 13 contents of one stock once the cell's group has a stock, the 8 that need the deep quote data on a
// login whose quote host grants them, the 2 broker seats on a login that goes on to the extended-market host), the
// grids of the extended markets the popup 三方市场 lists on that login (an item a market, built at run time), and Enter
// on a quote grid of the layout; on a home of its own the layout filed (退出设置版面, its name asked), renamed
// (修改版面名称: its file under the new names) and deleted again (删除当前版面, answered: its file gone)
// (LayoutFileDrive). On the login without grants 12 contents are
// checked grey in the menu (the 8 of the deep quote data, 服务器预警, 新闻信息 and the 2 broker seats:
// GreyContents); there 服务器预警 and 新闻信息 are given by the view's message; 服务器预警 is driven on the login whose
// host offers the server alerts, 新闻信息 by the message only, and the 2 broker-seat contents on an instrument of the
// extended-market host (LayoutSeatDrive; StockContents says why there and not with the other contents of one
// stock).
#include "tests/app/command_drive_more.h"
#include "tests/app/command_drive_views.h"
#include "tests/app/seat_drive.h"
#include "tests/app/shown_texts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "res/grid_menus_res.h"
#include "res/units_res.h"

namespace {

using drive::Follows;
using drive::Row;

constexpr int kDesignMenu = 19;      // its place in menu 455
constexpr UINT kDeleteCell = 33339;  // 删除单元

struct Content {
    const char* item;
    UINT command;
};

const std::vector<Content>& Contents()
{
    static const std::vector<Content> contents = {
        {"行情列表→所有市场", 33380}, {"行情列表→Ａ股", 33381},  {"行情列表→Ｂ股", 33382},  {"行情列表→权证", 33383},
        {"行情列表→债券", 33384},     {"行情列表→基金", 33385},  {"行情列表→三板", 33386},  {"行情列表→组合", 33387},
        {"行情列表→自选", 33388},     {"行情列表→地区▲", 33389}, {"行情列表→行业▲", 33390}, {"行情列表→概念▲", 33391},
        {"行情列表→组合▲", 33392},    {"行情列表→自定▲", 33393}, {"行情列表→沪Ａ", 33397},  {"行情列表→深Ａ", 33398},
        {"行情列表→中小", 33399},     {"综合排名", 33400},       {"普通走势图", 33401},     {"沪市大盘走势图", 33407},
        {"深市大盘走势图", 33408},    {"普通K线图", 33409},      {"沪市大盘K线图", 33411},  {"深市大盘K线图", 33412},
        {"行情信息", 33413},          {"简化行情信息", 33426},   {"详细分时成交", 33414},   {"简单分时成交", 33415},
        {"详细分价表", 33416},        {"简单分价表", 33417},     {"CDP值", 33418},          {"详细分钟成交", 33419},
        {"简单分钟成交表", 33420},    {"详细买卖盘", 33421},     {"简单买卖盘", 33422},     {"十档买卖盘", 33423},
        {"买一卖一队列", 33424},      {"逐笔成交明细", 33425},   {"即时撤单排名", 33427},   {"累计撤单排名", 33428},
        {"累计委托排名", 33429},      {"行业成交排名", 33430},   {"主力大单", 33432},       {"市场雷达", 33433},
        {"服务器预警", 33434},        {"新闻信息", 33435},       {"卖家券商席位", 33436},   {"买家券商席位", 33437},
    };
    return contents;
}

// The cell rows: each insertion makes a second cell (删除单元 then enabled); with two cells 删除单元 asks first.
const std::vector<Row>& CellRows()
{
    static const std::vector<Row> rows = {
        {"左插入", 33335, Follows::View},
        {"右插入", 33336, Follows::View},
        {"上插入", 33337, Follows::View},
        {"下插入", 33338, Follows::View},
        {"删除单元", kDeleteCell, Follows::Box, "你确定删除此单元吗?"},
    };
    return rows;
}

// The switches of the design menu: four marks each driven with what it does on a layout where that shows
// (LayoutSwitchDrive), and the two items grey on the blank layout (Switches).
constexpr UINT kControlUnit = 33526;  // 设为组控单元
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
        return r;
    }();
    return rows;
}

// The rows of a cell's group and lock, each a mark the menu opened again shows (LayoutGroupDrive): 分组1-4 put
// the cell into a group, whose stock it then shows (GroupsShareTheirStock; the cell starts in 分组1, and its
// row comes after 分组2 given first); 设为独立单元 locks the cell, and is put back by itself.
constexpr UINT kFirstGroup = 33527;  // 分组1; 分组2-4 follow
constexpr UINT kLockCell = 33532;    // 设为独立单元

const std::vector<Row>& GroupRows()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        const char* names[] = {"分组1", "分组2", "分组3", "分组4"};
        for (UINT g = 0; g < 4; ++g) {
            Row row{names[g], kFirstGroup + g, Follows::Checked};
            if (g == 0)
                row.before = kFirstGroup + 1;
            else
                row.after = kFirstGroup;
            r.push_back(row);
        }
        Row lock{"设为独立单元", kLockCell, Follows::Checked};
        lock.after = kLockCell;
        r.push_back(lock);
        return r;
    }();
    return rows;
}

// The layout filed, renamed and deleted, on a home of its own (LayoutFileDrive): 退出设置版面 on the blank layout
// asks for its name and files it; 修改版面名称 on the filed layout asks with its names and files it under the new
// ones; 删除当前版面 on it asks and deletes its file.
constexpr UINT kDesignMode = 33534;    // 退出设置版面 / 开始设置版面
constexpr UINT kDeleteLayout = 33535;  // 删除当前版面
const std::vector<Row>& FileRows()
{
    static const std::vector<Row> rows = {
        {"退出设置版面", kDesignMode, Follows::Dialog, "保存版面"},
        {"修改版面名称", 33525, Follows::Dialog, "保存版面"},
        {"删除当前版面", kDeleteLayout, Follows::Box, "你确定删除当前版面吗?"},
    };
    return rows;
}

const std::map<UINT, const char*> kLeftOut = {};

// The contents whose unit draws words of its own on the blank layout (DrawnContents), with the words.
const std::vector<std::pair<UINT, const char*>>& DrawnContentWords()
{
    static const std::vector<std::pair<UINT, const char*>> drawn = {
        {33400, "综合排名"}, {33407, "沪市综合"}, {33408, "深市成份"},
        {33411, "沪市综合"}, {33412, "深市成份"}, {33433, "市场雷达"},
    };
    return drawn;
}

// The contents driven on a login of their own, each by what the cell then draws: 服务器预警 where the quote host
// offers the server alerts (DeepQuoteContents), the broker seats on an instrument of the extended-market host
// (SeatContents).
constexpr UINT kContentsOfTheirOwnLogins[] = {33434, 33436, 33437};

}  // namespace

namespace {

constexpr UINT kNewBlankLayout = 33533;  // 定制版面 → 新建空白版面
constexpr UINT kInsertLeft = 33335;      // 左插入
constexpr UINT kEmptyContent = 33401;    // 普通走势图
constexpr UINT kFillingContent = 33400;  // 综合排名
constexpr const char* kBlankTitle = "定制版面-tmp";
constexpr int kWizardList = 1026;  // the keyboard wizard's list (res/ui_dialogs_res.h)
constexpr const char* kDeleteQuestion = "你确定删除此单元吗?";
// The blank layout's one cell, right-clicked in its middle.
const drive::PopupPlace kCellPlace = {"版面设置", {200, 150}};

std::string Joined(const std::vector<ShownText>& texts)
{
    std::string all;
    for (const ShownText& t : texts) all += t.text + "|";
    return all;
}

class LayoutMenuDrive : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_layout", &error)) << error;
        // The blank layout, its prompt answered, is the home the rows start from and come back to.
        PostMessageA(d.frame, WM_COMMAND, kNewBlankLayout, 0);
        HWND prompt = ExpectWindow(d.client.Id(), WindowIs::MessageBoxSaying("提示:新建版面时,请点击右键进行操作!"));
        ASSERT_NE(prompt, nullptr);
        layoutLoaded = ::GetTickCount();  // the prompt comes after the layout was loaded
        PostMessageA(prompt, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(ExpectClosed(prompt));
        ASSERT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()) == kBlankTitle; }, kWindowWaitMs))
            << "the active view is \"" << drive::CommandDrive::TitleOf(d.Active()) << "\"";
        d.home = d.Active();
        d.homeTitle = kBlankTitle;
        d.homeCommand = kNewBlankLayout;
        d.Settle();
        // The view's commands act on its focused cell, and the blank layout has none until a click: the menu
        // a right click opens there shows once the cell took the focus (the button's press gives it).
        std::string why;
        ASSERT_NE(popup.Open(kCellPlace, kInsertLeft, false, &why), nullptr) << why;
        ASSERT_TRUE(d.EndMenu()) << d.FrontReport();
        d.Restore("the cell focused");
    }
    void TearDown() override { d.Stop(); }

    // The texts the cell's unit draws now, joined.
    std::string CellTexts(int slot) { return Joined(texts.Of(popup.Pane(), slot)); }

    // The blank layout's cell shows the unit that draws the words, or (shows false) no longer does.
    drive::StateCheck CellSaying(const char* words, bool shows)
    {
        return [this, words, shows](std::string* found) {
            const std::string now = CellTexts(0);
            *found = "the cell draws \"" + now.substr(0, 200) + "\"";
            return (now.find(words) != std::string::npos) == shows;
        };
    }

    // The number of cells as the design menu opened again tells it: 删除单元 enabled with two, grey with one.
    drive::StateCheck Cells(int n)
    {
        return [this, n](std::string* found) {
            drive::ItemState state;
            if (!more.ShownItem(kCellPlace, kDeleteCell, &state, found)) return false;
            *found = std::string("the menu opened again shows 删除单元 ") + (state.grey ? "grey" : "enabled");
            return state.grey == (n == 1);
        };
    }

    // The question 删除单元 asks, answered with OK, gone before the next right click (it disables the frame).
    void AnswerDeleteQuestion(const std::string& name)
    {
        HWND box = ExpectWindow(d.client.Id(), WindowIs::MessageBoxSaying(kDeleteQuestion));
        ASSERT_NE(box, nullptr) << name << ": 删除单元 asked nothing";
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(ExpectClosed(box)) << name;
    }

    void ExpectCells(int n, const std::string& name)
    {
        std::string found;
        EXPECT_TRUE(PumpUntil([&] { return Cells(n)(&found); }, kWindowWaitMs))
            << name << ": not " << n << " cells, " << found;
    }

    // Where the unit of the cell the rows start from lies in the pane (slot 0: an insertion keeps the unit in its
    // slot and gives the new, empty cell the next): its size by the texts it draws (their places count from the
    // unit's corner), its side by the picture, where the other half holds nothing drawn but the cells' frames.
    enum class Half { Left, Right, Top, Bottom, Whole };
    drive::StateCheck FirstUnitIn(Half half)
    {
        static const char* const names[] = {"the left half", "the right half", "the upper half", "the lower half",
                                            "the whole pane"};
        return [this, half](std::string* found) {
            const std::vector<ShownText> now = texts.Of(popup.Pane(), 0);
            RECT pane = {};
            GetClientRect(popup.Pane(), &pane);
            const int midX = pane.right / 2, midY = pane.bottom / 2;
            int right = 0, bottom = 0;
            for (const ShownText& t : now) {
                right = std::max(right, t.x);
                bottom = std::max(bottom, t.y);
            }
            // The pixels other than the background's in each half, a margin inside its edges (the frames).
            const ScreenPicture p = TakeScreenPicture(popup.Pane());
            std::map<COLORREF, long> colours;
            for (int y = 0; y < p.height; y += 4)
                for (int x = 0; x < p.width; x += 4) ++colours[p.At(x, y)];
            COLORREF background = 0;
            long most = 0;
            for (const auto& [colour, n] : colours)
                if (n > most) {
                    most = n;
                    background = colour;
                }
            const bool across = half == Half::Left || half == Half::Right;
            long ink[2] = {0, 0};
            constexpr int kMargin = 8;
            for (int y = kMargin; y < p.height - kMargin; ++y)
                for (int x = kMargin; x < p.width - kMargin; ++x) {
                    const int at = across ? x : y, middle = across ? midX : midY;
                    if (at > middle - kMargin && at < middle + kMargin) continue;
                    ink[at < middle ? 0 : 1] += p.At(x, y) != background;
                }
            *found = "the first cell's unit draws " + std::to_string(now.size()) + " texts over " +
                     std::to_string(right) + " x " + std::to_string(bottom) + " in a pane of " +
                     std::to_string(pane.right) + " x " + std::to_string(pane.bottom) + "; " +
                     (across ? "the left and the right half" : "the upper and the lower half") + " hold " +
                     std::to_string(ink[0]) + " and " + std::to_string(ink[1]) + " drawn pixels; not in " +
                     names[static_cast<int>(half)];
            if (now.empty()) return false;
            const bool first = half == Half::Left || half == Half::Top;
            switch (half) {
            case Half::Left:
            case Half::Right:
                return right < midX && ink[first ? 0 : 1] > 1000 && ink[first ? 1 : 0] * 20 < ink[first ? 0 : 1];
            case Half::Top:
            case Half::Bottom:
                return bottom < midY && ink[first ? 0 : 1] > 1000 && ink[first ? 1 : 0] * 20 < ink[first ? 0 : 1];
            case Half::Whole: break;
            }
            return right >= midX && bottom >= midY;
        };
    }

    // The cell the rows start from: a composite ranking, whose boards draw their titles over the whole cell.
    void FillTheCell()
    {
        PostMessageA(popup.Pane(), WM_COMMAND, kFillingContent, 0);
        std::string found;
        ASSERT_TRUE(PumpUntil([&] { return FirstUnitIn(Half::Whole)(&found); }, kWindowWaitMs)) << found;
        d.Restore("the cell filled");
    }

    // Where each cell row leaves the first cell's unit: an insertion puts the new cell on its side, so that the
    // unit takes the other half; 删除单元 on the new cell gives the unit the whole pane again.
    static Half HalfAfter(UINT command)
    {
        switch (command) {
        case 33335: return Half::Right;   // 左插入
        case 33336: return Half::Left;    // 右插入
        case 33337: return Half::Bottom;  // 上插入
        case 33338: return Half::Top;     // 下插入
        default: return Half::Whole;
        }
    }

    // A point of the pane in the middle of the new cell, which the unit's half leaves to it.
    POINT NewCellPoint(Half unit)
    {
        RECT pane = {};
        GetClientRect(popup.Pane(), &pane);
        POINT at = {pane.right / 2, pane.bottom / 2};
        if (unit == Half::Left) at.x = pane.right * 3 / 4;
        if (unit == Half::Right) at.x = pane.right / 4;
        if (unit == Half::Top) at.y = pane.bottom * 3 / 4;
        if (unit == Half::Bottom) at.y = pane.bottom / 4;
        ClientToScreen(popup.Pane(), &at);
        return at;
    }

    // A cell row the one way: an insertion makes the second cell on its side, put back by 删除单元 on that cell
    // (focused by a click in it) with its question answered; 删除单元 itself, given with two cells, asks, and
    // answered leaves one, the unit over the whole pane again.
    void DriveCellRow(const Row& row, drive::PopupWay way)
    {
        const std::string name = std::string(kCellPlace.name) + ": " + row.item + " (" + std::to_string(row.command) +
                                 ") by " + drive::PopupWayName(way);
        SCOPED_TRACE(name);
        const bool deletes = row.command == kDeleteCell;
        if (deletes) {
            PostMessageA(popup.Pane(), WM_COMMAND, kInsertLeft, 0);
            ExpectCells(2, name + ", 左插入 given first");
        }
        const drive::StateCheck effect = FirstUnitIn(HalfAfter(row.command));
        std::string found;
        EXPECT_TRUE(PumpUntil([&] { return !effect(&found); }, kWindowWaitMs)) << name << ": the effect holds before";
        if (way == drive::PopupWay::Click) {
            std::string why;
            HMENU menu = popup.Open(kCellPlace, row.command, false, &why);
            if (!menu || !popup.Choose(row, menu, &why)) {
                ADD_FAILURE() << name << ": " << why << "; " << ProcessWindowsReport(d.client.Id(), "popup");
                d.Restore(name);
                return;
            }
        } else {
            PostMessageA(popup.Pane(), WM_COMMAND, row.command, 0);
        }
        if (!deletes) {
            ExpectCells(2, name);
            EXPECT_TRUE(PumpUntil([&] { return effect(&found); }, kWindowWaitMs)) << name << ": " << found;
            if (way == drive::PopupWay::Click)
                CaptureWindow(d.frame, "command_drive_layout_" + std::to_string(row.command));
            // 删除单元 from the new cell's own menu: its right click focuses the cell under it, and the choice
            // comes after the click in the order of the input (a click and a command posted after it were taken
            // the other way round on a busy machine: the first cell was deleted).
            POINT at = NewCellPoint(HalfAfter(row.command));
            ScreenToClient(popup.Pane(), &at);
            const drive::PopupPlace newCell = {"the new cell", at};
            const Row deletion{"删除单元", kDeleteCell, Follows::Box, kDeleteQuestion};
            std::string why;
            HMENU menu = popup.Open(newCell, kDeleteCell, false, &why);
            if (!menu || !popup.Choose(deletion, menu, &why)) {
                ADD_FAILURE() << name << ", the new cell's 删除单元: " << why;
                d.Restore(name);
                return;
            }
        }
        AnswerDeleteQuestion(name);
        ExpectCells(1, name + (deletes ? "" : ", put back"));
        const drive::StateCheck whole = FirstUnitIn(Half::Whole);
        EXPECT_TRUE(PumpUntil([&] { return whole(&found); }, kWindowWaitMs))
            << name << (deletes ? "" : ", put back") << ": " << found;
        d.Restore(name);
    }

    // The cell's group takes a stock as a user gives it one: the cell made an intraday chart (普通走势图), a
    // unit of one stock, and the code typed into the client ("600" by default): the first key opens the
    // keyboard wizard, which lists the codes that start so; Enter takes its selected row, which the layout
    // view shows in its units of one stock and keeps as its group's stock for the contents given after. The
    // chart then draws the words ("换手" by default).
    // The cell of the slot (the focused one) is the one given the stock.
    void GiveStock(const std::string& code = "600", const std::string& chartWords = "换手", int slot = 0)
    {
        PostMessageA(popup.Pane(), WM_COMMAND, kEmptyContent, 0);
        HWND wizard = d.TypeInWizard(code);
        ASSERT_NE(wizard, nullptr);
        HWND list = GetDlgItem(wizard, kWizardList);
        // The first layout of the client ignores stock changes until two seconds after its load (a second
        // after its load time, which lies a second ahead): Enter waits for them to have passed.
        ASSERT_TRUE(PumpUntil([&] { return ::GetTickCount() - layoutLoaded > 2000; }, kWindowWaitMs));
        char chosen[128] = "";
        const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (SendMessageA(list, LB_GETTEXTLEN, selected, 0) < LRESULT(sizeof chosen))
            SendMessageA(list, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(chosen));
        drive::Press(VK_RETURN);
        ASSERT_TRUE(ExpectClosed(wizard));
        const bool given = PumpUntil([&] { return Shows(texts.Of(popup.Pane(), slot), chartWords); }, kWindowWaitMs);
        if (!given) CaptureWindow(d.frame, "command_drive_layout_stock_" + code);
        ASSERT_TRUE(given) << "the cell's chart shows no \"" << chartWords << "\" after the wizard's row \"" << chosen
                           << "\"; it draws \"" << CellTexts(slot).substr(0, 300) << "\"; the active view is \""
                           << drive::CommandDrive::TitleOf(d.Active()) << "\"";
        d.Restore("the stock given");
    }

    DWORD layoutLoaded = 0;
    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    drive::StateDrive more{d, popup};
    ShownTextsReceiver texts;
};

}  // namespace

// The blank layout's items that are grey: 删除单元 and 删除当前版面 with one cell and no layout of the user's
// (given anyway, nothing opens). The switches are driven by what they do (LayoutSwitchDrive).
TEST_F(LayoutMenuDrive, Switches)
{
    CaptureWindow(d.frame, "command_drive_layout_blank");
    std::vector<Row> rows;
    for (const Row& row : SwitchRows())
        if (row.follows == Follows::Grey) rows.push_back(row);
    popup.DriveRows(rows, kCellPlace);
}

// The cell rows, one way a login, on the cell made a composite ranking: each insertion puts an empty cell on its
// side of the ranking, which then lies in the other half of the view (seen by the texts it draws); 删除单元 on
// the new cell gives the ranking the whole view again. A cell deleted stays in the layout's tree as a collapsed
// node until the layout is filed, each insertion goes a level deeper, and after nine the view refuses the next
// ("不要再乱折腾啦,偶受不了的啦!"); the five rows each way make five.
TEST_F(LayoutMenuDrive, CellsByMessage)
{
    ASSERT_NO_FATAL_FAILURE(FillTheCell());
    for (const Row& row : CellRows()) DriveCellRow(row, drive::PopupWay::Message);
}

TEST_F(LayoutMenuDrive, CellsByMenu)
{
    ASSERT_NO_FATAL_FAILURE(FillTheCell());
    for (const Row& row : CellRows()) DriveCellRow(row, drive::PopupWay::Click);
}

// The contents whose unit draws words of its own in the blank layout's cell: each seen there, then the cell
// given 普通走势图 again, which draws nothing there (the blank layout's groups name no stock of the market),
// so that the next way's unit is seen coming. The units of one stock are driven below, once the cell's group
// has a stock (LayoutContentDrive), and so are the 行情列表 grids.
TEST_F(LayoutMenuDrive, DrawnContents)
{
    std::vector<drive::StateRow> rows;
    for (const auto& [command, words] : DrawnContentWords()) {
        const char* item = "";
        for (const Content& c : Contents())
            if (c.command == command) item = c.item;
        Row row{item, command, Follows::View};
        row.after = kEmptyContent;
        rows.push_back({row, CellSaying(words, true), CellSaying(words, false)});
    }
    more.DriveRows(rows, kCellPlace);
    // For the picture: the cell with the index's K-line.
    PostMessageA(popup.Pane(), WM_COMMAND, 33411, 0);
    std::string found;
    EXPECT_TRUE(PumpUntil([&] { return CellSaying("MA5", true)(&found); }, kWindowWaitMs)) << found;
    CaptureWindow(d.frame, "command_drive_layout_contents");
}

// The contents grey on a login whose hosts grant nothing: the deep quote data's (十档买卖盘 .. 行业成交排名), the
// server alerts' (the login answer offers none), the news (never enabled), the broker seats' (no extended-market
// host). Each is checked grey in the menu opened at the cell. Given by the view's message a grey content still
// takes the cell: 服务器预警 and 新闻信息 draw their own words there, which is how the drive reaches their units
// now that the menu does not (新闻信息 only so, on any login).
TEST_F(LayoutMenuDrive, GreyContents)
{
    for (UINT command :
         {33423u, 33424u, 33425u, 33426u, 33427u, 33428u, 33429u, 33430u, 33434u, 33435u, 33436u, 33437u}) {
        drive::ItemState state;
        std::string why;
        EXPECT_TRUE(more.ShownItem(kCellPlace, command, &state, &why) && state.grey)
            << command << ": " << (state.found ? "the menu shows the item enabled" : why);
        d.Restore(std::to_string(command));
    }
    const std::pair<UINT, const char*> byMessage[] = {{33434, "服务器预警"}, {33435, "最近新闻"}};
    for (const auto& [command, words] : byMessage) {
        std::string found;
        PostMessageA(popup.Pane(), WM_COMMAND, command, 0);
        EXPECT_TRUE(PumpUntil([&] { return CellSaying(words, true)(&found); }, kWindowWaitMs))
            << command << " by message: " << found;
        PostMessageA(popup.Pane(), WM_COMMAND, kEmptyContent, 0);
        EXPECT_TRUE(PumpUntil([&] { return CellSaying(words, false)(&found); }, kWindowWaitMs))
            << command << " put back: " << found;
    }
}

namespace {

// Whether the texts hold one equal to the words (blanks aside) or containing them.
bool HasText(const std::vector<ShownText>& shown, const char* words) { return Shows(shown, words); }

// The number of texts shaped as a minute of the day, "hh:mm".
int Minutes(const std::vector<ShownText>& shown)
{
    int n = 0;
    for (const ShownText& t : shown) {
        const std::string x = Trimmed(t.text);
        n += x.size() == 5 && isdigit(static_cast<unsigned char>(x[0])) && isdigit(static_cast<unsigned char>(x[1])) &&
             x[2] == ':' && isdigit(static_cast<unsigned char>(x[3])) && isdigit(static_cast<unsigned char>(x[4]));
    }
    return n;
}

// A content of one stock and what makes its unit that unit in the cell: its title, its column heads, its rows.
struct StockContent {
    UINT command;
    const char* what;  // for the failure's message
    std::function<bool(const std::vector<ShownText>&)> shows;
};

bool Holding(const std::vector<ShownText>& t, const char* words) { return HasText(t, words); }

// The number of texts shaped as a price, "d.dd" and longer.
// The number of texts shaped as a second of the day, "hh:mm:ss".
int Seconds(const std::vector<ShownText>& shown)
{
    int n = 0;
    for (const ShownText& t : shown) {
        const std::string x = Trimmed(t.text);
        n += x.size() == 8 && x[2] == ':' && x[5] == ':' &&
             std::all_of(x.begin(), x.end(), [](char c) { return c == ':' || (c >= '0' && c <= '9'); });
    }
    return n;
}

int Prices(const std::vector<ShownText>& shown)
{
    int n = 0;
    for (const ShownText& t : shown) {
        const std::string x = Trimmed(t.text);
        const size_t dot = x.find('.');
        n += dot != std::string::npos && dot > 0 && x.size() - dot == 3 &&
             std::all_of(x.begin(), x.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    }
    return n;
}

// The contents of one stock driven, in three shares (a login each). The intraday chart (普通走势图) is the state
// every row starts from and is put back to; its own row starts from the K-line chart. Not driven here, though
// rows of the table: 卖家券商席位 and 买家券商席位 (33436, 33437) list the broker seats of an extended-market
// instrument of the class with seats under the host edition that has them, and these shares' group holds a
// stock of the exchanges (their units show an empty list for it); without the extended-market host they are
// grey (GreyContents). They are driven on a login that reaches that host, with such an instrument in the
// group (LayoutSeatDrive). The third share's contents are enabled only with the host's grant of the deep quote
// data: they are driven on a login with the grant (LayoutDeepQuoteDrive), and 逐笔成交明细
// (33425) lists the trades one by one only then.
const std::vector<StockContent>& StockContents(int share)
{
    static const std::vector<StockContent> shares[3] = {
        {
            {33409, "the K-line's period \"(日线)\"", [](const auto& t) { return Holding(t, "(日线)"); }},
            {33413, "the quote panel's \"委比\"", [](const auto& t) { return Holding(t, "委比"); }},
            {33418, "the CDP panel's \"多空平衡\"", [](const auto& t) { return Holding(t, "多空平衡"); }},
            {33419, "the minute list's title \"每分钟成交\"", [](const auto& t) { return Holding(t, "每分钟成交"); }},
            {33420, "the short minute list's rows (ten minutes at least)",
             [](const auto& t) { return Minutes(t) >= 10; }},
            {33421, "the order-book list's title \"详细买卖盘\"",
             [](const auto& t) { return Holding(t, "详细买卖盘"); }},
            {33401, "the intraday chart's \"换手\"", [](const auto& t) { return Holding(t, "换手"); }},
        },
        {
            {33422, "the short order-book list's rows (ten minutes and a side B or S)",
             [](const auto& t) { return Minutes(t) >= 10 && (FindShown(t, "B") || FindShown(t, "S")); }},
            {33432, "the big orders' title \"主力大单\"", [](const auto& t) { return Holding(t, "主力大单"); }},
            {33414, "the time and sales' title \"分时成交明细\" over \"现量\"",
             [](const auto& t) { return Holding(t, "分时成交明细") && Holding(t, "现量"); }},
            {33415, "the short time and sales' rows (ten minutes at least, a side B or S, no title)",
             [](const auto& t) {
                 return Minutes(t) >= 10 && (FindShown(t, "B") || FindShown(t, "S")) && !Holding(t, "分时成交明细");
             }},
            {33416, "the price table's title \"分价表\" over \"竞买率%\"",
             [](const auto& t) { return Holding(t, "分价表") && Holding(t, "竞买率%"); }},
            {33417, "the short price table's rows (twenty prices at least, no title, no minute)",
             [](const auto& t) { return Prices(t) >= 20 && Minutes(t) == 0 && !Holding(t, "分价表"); }},
        },
        {
            {33423, "the ten levels' \"卖⑩\"", [](const auto& t) { return Holding(t, "卖⑩"); }},
            {33424, "the first level's queue: \"卖①\" without \"卖②\"",
             [](const auto& t) { return Holding(t, "卖①") && !Holding(t, "卖②"); }},
            {33425, "the trades one by one: ten seconds of the day at least",
             [](const auto& t) { return Seconds(t) >= 10; }},
            {33426, "the short quote panel's \"总笔\" without \"委比\"",
             [](const auto& t) { return Holding(t, "总笔") && !Holding(t, "委比"); }},
            {33427, "the cancellations' \"委托价\"",
             [](const auto& t) { return Holding(t, "委卖撤单") && Holding(t, "委托价"); }},
            {33428, "the summed cancellations: \"委卖撤单\" without \"委托价\"",
             [](const auto& t) { return Holding(t, "委卖撤单") && !Holding(t, "委托价"); }},
            {33429, "the orders' ranking \"委卖排名\"", [](const auto& t) { return Holding(t, "委卖排名"); }},
            {33430, "the industries' ranking \"行业成交额排名\"",
             [](const auto& t) { return Holding(t, "行业成交额排名"); }},
        },
    };
    return shares[share];
}

// Whether the text is a stock's code: six digits.
bool IsCode(const std::string& text)
{
    const std::string x = Trimmed(text);
    return x.size() == 6 && std::all_of(x.begin(), x.end(), [](char c) { return c >= '0' && c <= '9'; });
}

using Codes = std::vector<std::string>;

// A quote grid of the contents menu and the rows that make it its category's grid, by the codes on its first
// page (the stand-in market: tools/fixture/market_fixture.cpp).
struct GridContent {
    UINT command;
    const char* what;
    std::function<bool(const Codes&)> rows;
};

// Every code starts with one of the prefixes; `some`: at least one row.
std::function<bool(const Codes&)> Only(std::vector<std::string> prefixes, bool some)
{
    return [prefixes, some](const Codes& codes) {
        return (!some || !codes.empty()) && std::all_of(codes.begin(), codes.end(), [&](const std::string& code) {
                   return std::any_of(prefixes.begin(), prefixes.end(),
                                      [&](const std::string& p) { return code.rfind(p, 0) == 0; });
               });
    };
}

// Rows that are not the Ａ股 grid's first page, which holds Shenzhen main-board shares (000xxx) only: none,
// or a code of another kind.
bool NotTheASharesPage(const Codes& codes)
{
    return codes.empty() ||
           std::any_of(codes.begin(), codes.end(), [](const std::string& code) { return code.rfind("000", 0) != 0; });
}

// The quote grids of the contents menu, in two shares. 所有市场 (all categories' tabs) shows the first
// category, 深沪Ａ股, as a new quote table does, and so does 自定▲, whose tab names no category.
const std::vector<GridContent>& GridContents(int share)
{
    static const std::vector<std::string> aShares = {"000", "001", "002", "003", "300", "301",
                                                     "600", "601", "603", "605", "688"};
    static const std::vector<GridContent> shares[2] = {
        {
            {33380, "Ａ股 only", Only(aShares, true)},
            {33381, "Ａ股 only", Only(aShares, true)},
            {33382, "Ｂ股 only (200xxx, 900xxx)", Only({"200", "900"}, true)},
            {33383, "rows other than the Ａ股 page", NotTheASharesPage},
            {33384, "rows other than the Ａ股 page", NotTheASharesPage},
            {33385, "rows other than the Ａ股 page", NotTheASharesPage},
            {33386, "三板 only (4xxxxx)", Only({"4"}, true)},
            {33387, "特色品种 only (88xxxx, 83xxxx; the stand-in market has none)", Only({"88", "83"}, false)},
            {33388, "the user's own list, not the Ａ股 page", NotTheASharesPage},
        },
        {
            {33389, "the first region's rows, not the Ａ股 page", NotTheASharesPage},
            {33390, "the first industry's rows, not the Ａ股 page", NotTheASharesPage},
            {33391, "the first concept block's rows, not the Ａ股 page", NotTheASharesPage},
            {33392, "the first combination block's rows, not the Ａ股 page", NotTheASharesPage},
            {33393, "Ａ股 only", Only(aShares, true)},
            {33397, "上证Ａ股 only (60xxxx)", Only({"60"}, true)},
            {33398, "深证Ａ股 only (00xxxx, 30xxxx)", Only({"00", "30"}, true)},
            {33399, "中小企业 only (002xxx; the stand-in market classes none so)", Only({"002", "003"}, false)},
        },
    };
    return shares[share];
}

const char* ItemOf(UINT command)
{
    for (const Content& c : Contents())
        if (c.command == command) return c.item;
    return "";
}

}  // namespace

class LayoutContentDrive : public LayoutMenuDrive {
protected:
    drive::StateCheck CellShows(const StockContent& c, bool shows)
    {
        return [this, &c, shows](std::string* found) {
            const std::vector<ShownText> now = texts.Of(popup.Pane(), 0);
            *found = std::string("the cell ") + (shows ? "lacks " : "still shows ") + c.what + ": it draws \"" +
                     Joined(now).substr(0, 300) + "\"";
            return c.shows(now) == shows;
        };
    }

    void DriveStockContents(int share)
    {
        GiveStock();
        if (HasFatalFailure()) return;
        std::vector<drive::StateRow> rows;
        for (const StockContent& c : StockContents(share)) {
            Row row{ItemOf(c.command), c.command, Follows::View};
            if (c.command == kEmptyContent) {
                // The intraday chart the cell holds already: the row starts from the K-line chart.
                static const StockContent chart = StockContents(0)[0];
                row.before = chart.command;
                rows.push_back({row, CellShows(c, true), nullptr, false, CellShows(chart, true)});
                continue;
            }
            row.after = kEmptyContent;
            rows.push_back({row, CellShows(c, true), CellShows(c, false)});
        }
        more.DriveRows(rows, kCellPlace);
    }

    // The cell shows a quote grid: its own column heads 代码 and 名称 over the rows of its category (the grid
    // draws on the view, in the cell, beside its own child windows: its scroll bars and its tab bar); without
    // `grid` it shows none.
    drive::StateCheck GridShown(const GridContent* grid)
    {
        return [this, grid](std::string* found) {
            const std::vector<ShownText> now = texts.Of(popup.Pane(), 0);
            Codes codes;
            for (const ShownText& t : now)
                if (IsCode(t.text)) codes.push_back(Trimmed(t.text));
            const bool heads = FindShown(now, "代码") && FindShown(now, "名称");
            HWND tabs = FindWindowExA(popup.Pane(), nullptr, "SysHeader32", nullptr);
            while (tabs && GetDlgCtrlID(tabs) != kGridTabBar)
                tabs = FindWindowExA(popup.Pane(), tabs, "SysHeader32", nullptr);
            const bool tabBar = tabs && IsWindowVisible(tabs);
            *found = std::string("the cell draws \"") + Joined(now).substr(0, 300) + "\", its grid's tab bar " +
                     (tabBar ? "shown" : "not shown") + (grid ? std::string(", not ") + grid->what : "");
            return grid ? heads && tabBar && grid->rows(codes) : !heads && !tabBar;
        };
    }

    void DriveGridContents(int share)
    {
        std::vector<drive::StateRow> rows;
        for (const GridContent& grid : GridContents(share)) {
            Row row{ItemOf(grid.command), grid.command, Follows::View};
            row.after = kEmptyContent;
            rows.push_back({row, GridShown(&grid), GridShown(nullptr)});
        }
        more.DriveRows(rows, kCellPlace);
    }

    // Enter on the layout's one cell, a quote grid of 上证Ａ股 that drives its group: the row chosen goes to
    // the layout, and as no unit of it shows one stock, the composite view opens on it. Down first chooses
    // the second row.
    void EnterOnGrid()
    {
        const GridContent& shA = GridContents(1)[5];
        ASSERT_EQ(shA.command, 33397u);
        PostMessageA(popup.Pane(), WM_COMMAND, shA.command, 0);
        std::string found;
        ASSERT_TRUE(PumpUntil([&] { return GridShown(&shA)(&found); }, kWindowWaitMs)) << found;
        // The grid draws each row's code, then its name.
        const std::vector<ShownText> shown = texts.Of(popup.Pane(), 0);
        std::vector<std::string> names;
        for (size_t i = 0; i + 1 < shown.size(); ++i)
            if (IsCode(shown[i].text)) names.push_back(Trimmed(shown[i + 1].text));
        ASSERT_GE(names.size(), 2u) << found;
        ASSERT_TRUE(d.SettledInFront()) << d.FrontReport();
        // The first layout of the client ignores stock changes until two seconds after its load.
        ASSERT_TRUE(PumpUntil([&] { return ::GetTickCount() - layoutLoaded > 2000; }, kWindowWaitMs));
        drive::Press(VK_DOWN);
        drive::Press(VK_RETURN);
        const std::string wanted = "组合图-" + names[1];
        EXPECT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()) == wanted; }, kWindowWaitMs))
            << "Enter on the grid's second row opened no \"" << wanted << "\"; the active view is \""
            << drive::CommandDrive::TitleOf(d.Active()) << "\"";
        // Its chart draws the stock's name and, once its bars came, their moving average.
        auto chartDrawn = [&] {
            const std::vector<ShownText> chart = texts.Of(popup.Pane(), 0);
            return Shows(chart, names[1]) && std::any_of(chart.begin(), chart.end(), [](const ShownText& t) {
                       const std::string x = Trimmed(t.text);
                       return x.rfind("MA5:", 0) == 0 && x.size() > 4 && isdigit(static_cast<unsigned char>(x[4]));
                   });
        };
        EXPECT_TRUE(PumpUntil(chartDrawn, kWindowWaitMs))
            << "the composite view's chart draws \"" << Joined(texts.Of(popup.Pane(), 0)).substr(0, 300) << "\"";
        CaptureWindow(d.frame, "command_drive_layout_grid_enter");
    }

    static constexpr int kGridTabBar = 194;  // the grid's tab bar, a child of the view
};

TEST_F(LayoutContentDrive, GridContents1) { DriveGridContents(0); }
TEST_F(LayoutContentDrive, GridContents2) { DriveGridContents(1); }
TEST_F(LayoutContentDrive, StockContents1) { DriveStockContents(0); }
TEST_F(LayoutContentDrive, StockContents2) { DriveStockContents(1); }
TEST_F(LayoutContentDrive, EnterOnAGrid) { EnterOnGrid(); }

// The group rows on the cell made an intraday chart and given a stock in 分组1: the menu opened again shows the
// chosen group checked and the cell shows that group's stock (分组2-4 have none; the cell starts in 分组1, and is
// put back there); locked (设为独立单元, checked) the cell takes no group, and 分组2 is grey until the lock is put
// back. Two cells sharing their groups' stocks are seen in GroupsShareTheirStock.
class LayoutGroupDrive : public LayoutContentDrive {
protected:
    // The item as the menu opened at the cell shows it: checked or not, and grey or not.
    drive::StateCheck Item(UINT command, bool checked, bool grey)
    {
        return [this, command, checked, grey](std::string* found) {
            drive::ItemState state;
            if (!more.ShownItem(kCellPlace, command, &state, found)) return false;
            *found = "the menu opened again shows " + std::to_string(command) + (state.checked ? " checked" : "") +
                     (state.grey ? " grey" : " enabled");
            return state.checked == checked && state.grey == grey;
        };
    }

    // A stock of the exchange the stand-in serves whose code starts so, typed by its whole code (the wizard's one
    // row): its code and the name the charts draw; empty when there is none.
    std::pair<std::string, std::string> StockOf(int market, const char* prefix)
    {
        const fixture::MarketData& m = d.QuoteHost().Market();
        for (const STOCKRECORD& r : m.market[market].stocks) {
            const std::string code(r.code, strnlen(r.code, sizeof r.code));
            const bool elsewhere = std::any_of(
                m.market[1 - market].stocks.begin(), m.market[1 - market].stocks.end(),
                [&](const STOCKRECORD& o) { return code == std::string(o.code, strnlen(o.code, sizeof o.code)); });
            if (code.rfind(prefix, 0) == 0 && code.size() == 6 && !elsewhere)
                return std::make_pair(code, std::string(r.name, strnlen(r.name, sizeof r.name)));
        }
        return std::make_pair(std::string(), std::string());
    }

    // The cell's unit draws the words now (shows) or does not.
    drive::StateCheck CellDraws(int slot, const std::string& words, bool shows)
    {
        return [this, slot, words, shows](std::string* found) {
            const std::string now = CellTexts(slot);
            *found = "cell " + std::to_string(slot) + (shows ? " shows no " : " still shows ") + words +
                     ": it draws \"" + now.substr(0, 300) + "\"";
            return (now.find(words) != std::string::npos) == shows;
        };
    }

    // Both hold (the second is read only once the first does).
    static drive::StateCheck Both(drive::StateCheck a, drive::StateCheck b)
    {
        return [a, b](std::string* found) { return a(found) && b(found); };
    }

    // The cell's unit draws the words (or no longer does), read until it does.
    void ExpectCellShows(int slot, const std::string& words, bool shows, const std::string& name)
    {
        std::string now;
        EXPECT_TRUE(PumpUntil(
            [&] {
                now = CellTexts(slot);
                return (now.find(words) != std::string::npos) == shows;
            },
            kWindowWaitMs))
            << name << ": cell " << slot << (shows ? " shows no " : " still shows ") << words << ": it draws \""
            << now.substr(0, 300) << "\"";
    }
};

TEST_F(LayoutGroupDrive, GroupRows)
{
    PostMessageA(popup.Pane(), WM_COMMAND, kEmptyContent, 0);
    std::string found;
    ASSERT_TRUE(PumpUntil([&] { return Item(kFirstGroup, true, false)(&found); }, kWindowWaitMs))
        << "the cell made an intraday chart: " << found;
    d.Restore("the cell made a chart");
    // 分组1 is given a stock; the other groups of the blank layout have none: a cell put into one of them shows
    // its group's stock no more, and back in 分组1 shows it again.
    const auto [code, name] = StockOf(1, "600");
    ASSERT_FALSE(name.empty()) << "the stand-in market has no stock to give";
    GiveStock(code, name, 0);
    if (HasFatalFailure()) return;
    const drive::StateCheck inFirst = Both(Item(kFirstGroup, true, false), CellDraws(0, name, true));
    std::vector<drive::StateRow> rows;
    for (const Row& row : GroupRows()) {
        if (row.command == kLockCell)
            rows.push_back({row, Both(Item(kLockCell, true, false), Item(kFirstGroup + 1, false, true)),
                            Both(Item(kLockCell, false, false), Item(kFirstGroup + 1, false, false))});
        else if (row.command == kFirstGroup)
            rows.push_back(
                {row, inFirst, nullptr, false, Both(Item(kFirstGroup + 1, true, false), CellDraws(0, name, false))});
        else
            rows.push_back({row, Both(Item(row.command, true, false), CellDraws(0, name, false)), inFirst});
    }
    more.DriveRows(rows, kCellPlace);
}

// What a group does: the cells of one group show its stock. The cell's chart is given a stock A (in 分组1); a
// second cell (右插入, focused) made an intraday chart joins 分组1 and shows A too. Put into 分组2, it is given
// a stock B through the keyboard wizard, which becomes 分组2's: it shows B, the first cell of 分组1 still A.
// Back in 分组1 it shows A again, in 分组2 once more B. The second cell goes again with 删除单元.
TEST_F(LayoutGroupDrive, GroupsShareTheirStock)
{
    const auto [codeA, a] = StockOf(1, "600");
    const auto [codeB, b] = StockOf(0, "000");
    ASSERT_FALSE(a.empty() || b.empty() || a == b) << "the stand-in market has no two stocks to give";
    GiveStock(codeA, a, 0);
    if (HasFatalFailure()) return;
    // The commands act on the focused cell: the new one takes the focus, and nothing clicks the first after.
    PostMessageA(popup.Pane(), WM_COMMAND, 33336, 0);
    PostMessageA(popup.Pane(), WM_COMMAND, kEmptyContent, 0);
    ExpectCellShows(1, a, true, "右插入 and 普通走势图");
    PostMessageA(popup.Pane(), WM_COMMAND, kFirstGroup + 1, 0);
    GiveStock(codeB, b, 1);
    if (HasFatalFailure()) return;
    ExpectCellShows(0, a, true, "分组2 given a stock");
    CaptureWindow(d.frame, "command_drive_layout_groups");
    PostMessageA(popup.Pane(), WM_COMMAND, kFirstGroup, 0);
    ExpectCellShows(1, a, true, "back in 分组1");
    PostMessageA(popup.Pane(), WM_COMMAND, kFirstGroup + 1, 0);
    ExpectCellShows(1, b, true, "in 分组2 again");
    ExpectCellShows(0, a, true, "in 分组2 again");
    d.Restore("the two cells");
    PostMessageA(popup.Pane(), WM_COMMAND, kDeleteCell, 0);
    AnswerDeleteQuestion("the second cell deleted");
    ExpectCells(1, "the second cell deleted");
    d.Restore("the second cell deleted");
}

// --- The switches of a cell and of the layout, by what they do ----------------------------------------------

namespace {

constexpr UINT kFixWidth = 33536;   // 锁定单元宽度
constexpr UINT kFixHeight = 33537;  // 锁定单元高度
constexpr UINT kGroupLink = 9490;   // 解除/启用组间联动
constexpr UINT kInsertRight = 33336, kInsertAbove = 33337;
constexpr int kCellSlots = 16;  // more slots than the drives' layouts ever fill

// A cell of the layout as the view places it: its slot and its unit's rectangle in the pane (ui::UM_UNIT_PLACE).
struct Cell {
    int slot = -1;
    RECT rect = {};
    int Extent(bool across) const { return across ? rect.right - rect.left : rect.bottom - rect.top; }
};

std::vector<Cell> ShownCells(HWND pane)
{
    std::vector<Cell> cells;
    for (int slot = 0; slot < kCellSlots; ++slot) {
        DWORD_PTR place = 0;
        if (SendMessageTimeoutA(pane, ui::UM_UNIT_PLACE, static_cast<WPARAM>(slot), 0, SMTO_NORMAL, 20000, &place) &&
            place != 0)
            cells.push_back({slot, ui::UnpackedPlace(static_cast<LRESULT>(place))});
    }
    return cells;
}

std::string Described(const std::vector<Cell>& cells)
{
    std::string all;
    for (const Cell& c : cells)
        all += "slot " + std::to_string(c.slot) + " (" + std::to_string(c.rect.left) + "," +
               std::to_string(c.rect.top) + ")-(" + std::to_string(c.rect.right) + "," + std::to_string(c.rect.bottom) +
               ") ";
    return all;
}

const Cell* CellOfSlot(const std::vector<Cell>& cells, int slot)
{
    for (const Cell& c : cells)
        if (c.slot == slot) return &c;
    return nullptr;
}

// The cell under the pane's point, and the cell next to it on its right (across) or below it.
const Cell* CellAt(const std::vector<Cell>& cells, POINT at)
{
    for (const Cell& c : cells)
        if (PtInRect(&c.rect, at)) return &c;
    return nullptr;
}
const Cell* CellBeside(const std::vector<Cell>& cells, const Cell& cell, bool across)
{
    for (const Cell& c : cells)
        if (across ? c.rect.left == cell.rect.right && c.rect.top < cell.rect.bottom && c.rect.bottom > cell.rect.top
                   : c.rect.top == cell.rect.bottom && c.rect.left < cell.rect.right && c.rect.right > cell.rect.left)
            return &c;
    return nullptr;
}

// The cells reach the pane's right (across) or bottom edge: the view has laid them out for its size.
bool CellsFill(const std::vector<Cell>& cells, const RECT& client, bool across)
{
    LONG edge = 0;
    for (const Cell& c : cells) edge = std::max(edge, across ? c.rect.right : c.rect.bottom);
    return !cells.empty() && edge == (across ? client.right : client.bottom);
}

const Row& SwitchRow(UINT command)
{
    for (const Row& row : SwitchRows())
        if (row.command == command) return row;
    return SwitchRows().front();
}

}  // namespace

// The four switches of the design menu, each driven on a layout where what it does shows, by the view's message
// and by the right click's menu at the cell: the menu opened again shows its mark, and its effect, absent before,
// holds; given again, the mark is off and the effect gone.
class LayoutSwitchDrive : public LayoutGroupDrive {
protected:
    // Drives the switch, its effect read by `effect`.
    void DriveSwitch(UINT command, const drive::StateCheck& effect)
    {
        const Row row = drive::WithEffect(SwitchRow(command), effect);
        const drive::StateCheck gone = [effect](std::string* found) {
            if (!effect(found)) return true;
            *found = "the effect still holds";
            return false;
        };
        more.DriveRows({{row, Item(command, true, false), Both(Item(command, false, false), gone)}}, kCellPlace);
    }

    // The commands act on the focused cell: the right click's press at the place focuses the cell there.
    void FocusTheCellAtThePlace()
    {
        std::string why;
        ASSERT_NE(popup.Open(kCellPlace, kInsertLeft, false, &why), nullptr) << why;
        ASSERT_TRUE(d.EndMenu()) << d.FrontReport();
        d.Restore("the cell at the place focused");
    }

    // The locked cell keeps its size: the frame made a quarter of the view narrower (across) or lower, the cell at
    // the place keeps its width (height) in pixels and the cell beside it takes the whole change; the frame is then
    // put back as it was. Without the lock both cells share the change.
    drive::StateCheck KeepsItsSize(bool across)
    {
        return [this, across](std::string* found) {
            HWND pane = popup.Pane();
            RECT client = {};
            GetClientRect(pane, &client);
            const std::vector<Cell> before = ShownCells(pane);
            const Cell* cell = CellAt(before, kCellPlace.at);
            const Cell* beside = cell ? CellBeside(before, *cell, across) : nullptr;
            if (!beside) {
                *found = "no cell at the place with another beside it: " + Described(before);
                return false;
            }
            const LONG lost = (across ? client.right : client.bottom) / 4;
            RECT frame = {};
            GetWindowRect(d.frame, &frame);
            SetWindowPos(d.frame, nullptr, 0, 0, frame.right - frame.left - (across ? lost : 0),
                         frame.bottom - frame.top - (across ? 0 : lost), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            std::vector<Cell> smaller;
            RECT shrunk = {};
            const bool laidOut = PumpUntil(
                [&] {
                    GetClientRect(pane, &shrunk);
                    if ((across ? shrunk.right : shrunk.bottom) >= (across ? client.right : client.bottom))
                        return false;
                    smaller = ShownCells(pane);
                    return CellsFill(smaller, shrunk, across);
                },
                kWindowWaitMs);
            SetWindowPos(d.frame, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            const bool back = PumpUntil(
                [&] {
                    RECT now = {};
                    GetClientRect(pane, &now);
                    return EqualRect(&now, &client) && CellsFill(ShownCells(pane), now, across);
                },
                kWindowWaitMs);
            const Cell* cellAfter = CellOfSlot(smaller, cell->slot);
            const Cell* besideAfter = CellOfSlot(smaller, beside->slot);
            const int change = (across ? client.right - shrunk.right : client.bottom - shrunk.bottom);
            const char* size = across ? " px wide" : " px high";
            if (!laidOut || !cellAfter || !besideAfter) {
                *found = "the view made smaller did not lay its cells out again: " + Described(smaller);
                return false;
            }
            *found = "the view " + std::to_string(change) + (across ? " px narrower" : " px lower") +
                     ": the cell at the place went from " + std::to_string(cell->Extent(across)) + " to " +
                     std::to_string(cellAfter->Extent(across)) + size + ", the one beside it from " +
                     std::to_string(beside->Extent(across)) + " to " + std::to_string(besideAfter->Extent(across)) +
                     size + (back ? "" : "; the frame put back did not bring the view's size back");
            return back && cellAfter->Extent(across) == cell->Extent(across) &&
                   besideAfter->Extent(across) == beside->Extent(across) - change;
        };
    }

    // Stocks a user can type by their whole code (one row in the keyboard wizard), with the names the charts draw.
    std::vector<std::pair<std::string, std::string>> TypableStocks(size_t n)
    {
        std::vector<std::pair<std::string, std::string>> stocks;
        const fixture::MarketData& m = d.QuoteHost().Market();
        for (int market : {1, 0})
            for (const STOCKRECORD& r : m.market[market].stocks) {
                const std::string code(r.code, strnlen(r.code, sizeof r.code));
                const std::string name(r.name, strnlen(r.name, sizeof r.name));
                const bool elsewhere = std::any_of(
                    m.market[1 - market].stocks.begin(), m.market[1 - market].stocks.end(),
                    [&](const STOCKRECORD& o) { return code == std::string(o.code, strnlen(o.code, sizeof o.code)); });
                const bool unlike = std::none_of(stocks.begin(), stocks.end(), [&](const auto& s) {
                    return s.second.find(name) != std::string::npos || name.find(s.second) != std::string::npos;
                });
                if (stocks.size() < n && code.size() == 6 && IsCode(code) && !name.empty() && !elsewhere && unlike &&
                    (code.rfind("600", 0) == 0 || code.rfind("000", 0) == 0))
                    stocks.emplace_back(code, name);
            }
        return stocks;
    }

    // A stock typed into the focused cell's chart (slot `typed`, of one group) reaches the chart of another group
    // in slot `other`: a stock neither draws is typed, and the other chart then draws it too.
    drive::StateCheck TypedStockReaches(int typed, int other)
    {
        return [this, typed, other](std::string* found) {
            const std::string mine = CellTexts(typed), theirs = CellTexts(other);
            for (const auto& [code, name] : stocks) {
                if (mine.find(name) != std::string::npos || theirs.find(name) != std::string::npos) continue;
                GiveStock(code, name, typed);
                if (HasFatalFailure()) return false;
                std::string seen;
                const bool reached = CellDraws(other, name, true)(&seen);
                *found = name + " typed into cell " + std::to_string(typed) + ": " + seen;
                return reached;
            }
            *found = "no stock left that neither cell draws";
            return false;
        };
    }

    // The rows of the market's stocks a grid drew, in the order drawn: their codes and names.
    std::vector<std::pair<std::string, std::string>> GridRows(int slot, int market)
    {
        const std::string drawn = "|" + CellTexts(slot);
        std::vector<std::pair<size_t, std::pair<std::string, std::string>>> at;
        for (const STOCKRECORD& r : d.QuoteHost().Market().market[market].stocks) {
            const std::string name(r.name, strnlen(r.name, sizeof r.name));
            const size_t pos = name.empty() ? std::string::npos : drawn.find("|" + name + "|");
            if (pos != std::string::npos)
                at.push_back({pos, {std::string(r.code, strnlen(r.code, sizeof r.code)), name}});
        }
        std::sort(at.begin(), at.end());
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& a : at) rows.push_back(a.second);
        return rows;
    }

    // A code of the market the keyboard wizard lists once: six digits, in no other market.
    bool Typable(const std::string& code, int market)
    {
        const fixture::MarketData& m = d.QuoteHost().Market();
        return code.size() == 6 && IsCode(code) &&
               std::none_of(
                   m.market[1 - market].stocks.begin(), m.market[1 - market].stocks.end(),
                   [&](const STOCKRECORD& o) { return code == std::string(o.code, strnlen(o.code, sizeof o.code)); });
    }

    // PageDown on the chart (focused by a right click's press, given `stepFrom` through the keyboard wizard) shows
    // the 深Ａ grid's next row (`shenzhen`) or the 沪Ａ grid's; the cell at the place is focused again after.
    drive::StateCheck StepsAlong(bool shenzhen)
    {
        return [this, shenzhen](std::string* found) {
            std::string why;
            if (!popup.Open(chartPlace, kInsertLeft, false, &why) || !d.EndMenu()) {
                *found = "the chart's right click: " + why + d.FrontReport();
                return false;
            }
            d.Restore("the chart focused");
            GiveStock(stepFrom.first, stepFrom.second, 1);
            if (HasFatalFailure()) return false;
            drive::Press(VK_NEXT, KEYEVENTF_EXTENDEDKEY);
            std::string now;
            PumpUntil(
                [&] {
                    now = CellTexts(1);
                    return now.find(alongShanghai) != std::string::npos || now.find(alongShenzhen) != std::string::npos;
                },
                kWindowWaitMs);
            const bool sh = now.find(alongShanghai) != std::string::npos;
            const bool sz = now.find(alongShenzhen) != std::string::npos;
            *found = "PageDown on the chart of " + stepFrom.second + " shows " +
                     (sz && !sh   ? "the 深Ａ grid's first row " + alongShenzhen
                      : sh && !sz ? "the 沪Ａ grid's next row " + alongShanghai
                                  : "neither grid's next row (" + alongShanghai + ", " + alongShenzhen + "): \"" +
                                        now.substr(0, 300) + "\"");
            const bool focused = popup.Open(kCellPlace, kInsertLeft, false, &why) && d.EndMenu();
            d.Restore("the place's cell focused");
            if (!focused) *found += "; the place's cell not focused again: " + why;
            return focused && (shenzhen ? sz && !sh : sh && !sz);
        };
    }

    std::vector<std::pair<std::string, std::string>> stocks;
    // GroupControlUnit's chart, the stock PageDown steps from and the rows it reaches along each grid.
    drive::PopupPlace chartPlace = kCellPlace;
    std::pair<std::string, std::string> stepFrom;
    std::string alongShanghai, alongShenzhen;
};

// 锁定单元宽度 and 锁定单元高度 on a layout of three cells: above, the cell at the place and one to its right;
// below, one cell across the view. The cell at the place locked keeps its width (height) when the view becomes
// narrower (lower), and the cell beside it (below it) takes the whole change.
TEST_F(LayoutSwitchDrive, FixedWidthAndHeight)
{
    // 上插入 puts a new cell above and focuses it, 左插入 a new cell left of that: the place's cell.
    PostMessageA(popup.Pane(), WM_COMMAND, kInsertAbove, 0);
    PostMessageA(popup.Pane(), WM_COMMAND, kInsertLeft, 0);
    std::vector<Cell> cells;
    ASSERT_TRUE(PumpUntil([&] { return (cells = ShownCells(popup.Pane())).size() == 3; }, kWindowWaitMs))
        << Described(cells);
    const Cell* cell = CellAt(cells, kCellPlace.at);
    ASSERT_TRUE(cell && CellBeside(cells, *cell, true) && CellBeside(cells, *cell, false)) << Described(cells);
    ASSERT_NO_FATAL_FAILURE(FocusTheCellAtThePlace());
    CaptureWindow(d.frame, "command_drive_layout_three_cells");
    DriveSwitch(kFixWidth, KeepsItsSize(true));
    DriveSwitch(kFixHeight, KeepsItsSize(false));
}

// 解除/启用组间联动 on two intraday charts, the place's in 分组1 and one in 分组2 on its right: with the link
// between the groups on, a stock typed into the first chart reaches the second too; off (as the view starts),
// the second keeps its stock.
TEST_F(LayoutSwitchDrive, LinkBetweenGroups)
{
    stocks = TypableStocks(6);
    ASSERT_GE(stocks.size(), 6u) << "the stand-in market has too few stocks to type";
    PostMessageA(popup.Pane(), WM_COMMAND, kInsertRight, 0);
    PostMessageA(popup.Pane(), WM_COMMAND, kEmptyContent, 0);
    PostMessageA(popup.Pane(), WM_COMMAND, kFirstGroup + 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return ShownCells(popup.Pane()).size() == 2; }, kWindowWaitMs));
    ASSERT_NO_FATAL_FAILURE(FocusTheCellAtThePlace());
    GiveStock(stocks[0].first, stocks[0].second, 0);
    if (HasFatalFailure()) return;
    ExpectCellShows(1, stocks[0].second, false, "分组2's chart");
    CaptureWindow(d.frame, "command_drive_layout_group_link");
    DriveSwitch(kGroupLink, TypedStockReaches(0, 1));
}

// 设为组控单元 on a layout of three cells: below, 行情列表→沪Ａ in 分组1 (slot 0); above on the right, an intraday
// chart in 分组3, a group no grid drives (slot 1); above on the left, the place's cell, 行情列表→深Ａ in 分组2 (slot 2).
// PageDown on the chart steps to the next row of a grid of another group: a group-control grid first, failing that
// the first grid in slot order. A grid starts as its group's control unit, so both are given the switch once as
// they are made, which takes it away: PageDown on the chart's Shanghai stock (the 沪Ａ grid's first row) then shows
// the 沪Ａ grid's next row. With the switch given to the 深Ａ grid it shows that grid's first row (the chart's stock
// is not among its rows), a Shenzhen stock; given again, the 沪Ａ grid's next row once more.
TEST_F(LayoutSwitchDrive, GroupControlUnit)
{
    constexpr UINT kShanghaiA = 33397, kShenzhenA = 33398;  // 行情列表→沪Ａ, 行情列表→深Ａ
    constexpr int kShanghaiGrid = 0, kChart = 1, kShenzhenGrid = 2;
    HWND pane = popup.Pane();
    PostMessageA(pane, WM_COMMAND, kShanghaiA, 0);
    PostMessageA(pane, WM_COMMAND, kControlUnit, 0);
    // 上插入 and 左插入 focus the cell they make; the cells made before keep their slots.
    PostMessageA(pane, WM_COMMAND, kInsertAbove, 0);
    PostMessageA(pane, WM_COMMAND, kEmptyContent, 0);  // a cell takes a group once it shows a unit
    PostMessageA(pane, WM_COMMAND, kFirstGroup + 2, 0);
    PostMessageA(pane, WM_COMMAND, kInsertLeft, 0);
    PostMessageA(pane, WM_COMMAND, kShenzhenA, 0);
    PostMessageA(pane, WM_COMMAND, kFirstGroup + 1, 0);
    PostMessageA(pane, WM_COMMAND, kControlUnit, 0);
    std::vector<Cell> cells;
    ASSERT_TRUE(PumpUntil([&] { return (cells = ShownCells(pane)).size() == 3; }, kWindowWaitMs)) << Described(cells);
    const Cell* place = CellAt(cells, kCellPlace.at);
    const Cell* chart = CellOfSlot(cells, kChart);
    ASSERT_TRUE(place && place->slot == kShenzhenGrid && chart) << Described(cells);
    const RECT& r = chart->rect;
    chartPlace = {"the chart", {(r.left + r.right) / 2, (r.top + r.bottom) / 2}};
    std::vector<std::pair<std::string, std::string>> shanghai, shenzhen;
    ASSERT_TRUE(PumpUntil(
        [&] {
            shanghai = GridRows(kShanghaiGrid, 1);
            shenzhen = GridRows(kShenzhenGrid, 0);
            return shanghai.size() >= 2 && !shenzhen.empty();
        },
        kWindowWaitMs))
        << "the grids list no rows of their markets: 沪Ａ draws \"" << CellTexts(kShanghaiGrid).substr(0, 300)
        << "\", 深Ａ draws \"" << CellTexts(kShenzhenGrid).substr(0, 300) << "\"";
    stepFrom = shanghai[0];
    ASSERT_TRUE(Typable(stepFrom.first, 1)) << "the 沪Ａ grid's first row " << stepFrom.first << " cannot be typed";
    alongShanghai = shanghai[1].second;
    alongShenzhen = shenzhen[0].second;
    ASSERT_NE(alongShanghai, alongShenzhen);
    CaptureWindow(d.frame, "command_drive_layout_control_unit");
    std::string found;
    EXPECT_TRUE(StepsAlong(false)(&found)) << "without a group-control grid: " << found;
    if (HasFailure()) return;
    DriveSwitch(kControlUnit, StepsAlong(true));
}

// A login whose quote host grants the deep quote data and offers the server alerts, with the extended-market
// host on (connect.cfg HasDS): the deep-quote contents and 服务器预警 are enabled in the menu and driven, and
// the broker seats are enabled in it. That shows only that their items follow HasDS: this guest login does not
// go on to the extended-market host (the user chose no extended markets, and a guest's level does not grant
// them); the seats are driven on a login that does (LayoutSeatDrive).
class LayoutDeepQuoteDrive : public LayoutContentDrive {
protected:
    LayoutDeepQuoteDrive()
    {
        d.deepQuoteRights = 1;
        d.serverAlerts = true;
        d.beforeLogIn = [](const std::string& home) {
            WritePrivateProfileStringA("Other", "HasDS", "1", (home + "connect.cfg").c_str());
        };
    }
};

TEST_F(LayoutDeepQuoteDrive, DeepQuoteContents)
{
    DriveStockContents(2);
    Row alerts{ItemOf(33434), 33434, Follows::View};
    alerts.after = kEmptyContent;
    more.DriveRows({{alerts, CellSaying("服务器预警", true), CellSaying("服务器预警", false)}}, kCellPlace);
    for (UINT command : {33436u, 33437u}) {
        drive::ItemState state;
        std::string why;
        EXPECT_TRUE(more.ShownItem(kCellPlace, command, &state, &why) && !state.grey)
            << command << ": " << (state.found ? "the menu shows the item grey" : why);
        d.Restore(std::to_string(command));
    }
}

// A login that goes on to the extended-market host with the edition that has the broker seats. The cell's
// group takes an instrument of the class with seats through the keyboard wizard, and 卖家券商席位 and 买家券商席位
// are driven: the cell lists the seats the stand-in host queued for the instrument (the same queue on either
// side), and is put back to the intraday chart; the mouse over a seat's number has the list draw the seat's name.
class LayoutSeatDrive : public LayoutContentDrive {
protected:
    LayoutSeatDrive() { d.LogInToExtendedMarketsWithSeats(); }

    // The cell lists the queue's first entries: its first separator and the seat numbers after it, or (shows
    // false) it is the intraday chart again: the chart's words drawn and the entries not all listed. A seat
    // list is empty from each new request to its answer (it asks again at every quote of its instrument), so
    // that the list's absence alone does not tell the chart back.
    drive::StateCheck SeatsShown(const std::vector<std::string>& seats, bool shows, const std::string& chartWords)
    {
        return [this, seats, shows, chartWords](std::string* found) {
            const std::vector<ShownText> now = texts.Of(popup.Pane(), 0);
            const bool all = std::all_of(seats.begin(), seats.end(),
                                         [&](const std::string& s) { return FindShown(now, s.c_str()); });
            *found = std::string("the cell ") +
                     (shows ? "lacks the seats" : "is no chart with \"" + chartWords + "\" without the seats") + " \"" +
                     seats[0] + "\", \"" + seats[1] + "\"..: it draws \"" + Joined(now).substr(0, 300) + "\"";
            return shows ? all : !all && Shows(now, chartWords);
        };
    }
};

TEST_F(LayoutSeatDrive, SeatContents)
{
    const quotehost::ExtInstrument* in = drive::SeatInstrument(d.ExtHost());
    ASSERT_NE(in, nullptr) << "the stand-in extended market has no instrument of the class with seats";
    ASSERT_GE(d.Station().Received(9000), 1) << "the login did not log in at the user station";
    ASSERT_GE(d.ExtHost().Host().ConnectionCount(), 1) << "the login did not connect to the extended-market host";
    ASSERT_GE(d.ExtHost().Logins(), 1) << "the login did not log in at the extended-market host";
    ASSERT_GE(in->brokers.size(), 6u);
    std::vector<std::string> seats;
    for (size_t k = 0; k < 6; ++k) seats.push_back(drive::SeatText(in->brokers[k], 0, 7));
    ASSERT_TRUE(!seats[0].empty() && drive::SeatText(in->brokers[0], 7, 31).empty())
        << "the queue starts with a separator";
    // The instrument given to the cell's intraday chart (a layout takes a stock from the wizard only in a unit
    // of one stock, the seat lists are none), which draws its name.
    const std::string name(in->row.name, strnlen(in->row.name, sizeof in->row.name));
    const std::string chartWords = name.empty() ? in->row.code : name;
    GiveStock(in->row.code, chartWords);
    if (HasFatalFailure()) return;
    std::vector<drive::StateRow> rows;
    for (UINT command : {33436u, 33437u}) {
        Row row{ItemOf(command), command, Follows::View};
        row.after = kEmptyContent;
        rows.push_back({row, SeatsShown(seats, true, chartWords), SeatsShown(seats, false, chartWords)});
    }
    more.DriveRows(rows, kCellPlace);

    // The mouse over a seat's number: the list draws the seat's name under it.
    PostMessageA(popup.Pane(), WM_COMMAND, 33437, 0);
    ShownText seat;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::vector<ShownText> now = texts.Of(popup.Pane(), 0);
            const ShownText* at = FindShown(now, seats[1]);
            if (at) seat = *at;
            return at != nullptr;
        },
        kWindowWaitMs))
        << "the buyer seats' list shows no seat " << seats[1];
    // A move that comes while the list waits for its next answer (empty) selects nothing: the mouse rests on
    // the entry as a hand's does, a pixel this way or that, until the list draws the name.
    POINT at = {seat.x + 4, seat.y + 6};
    ClientToScreen(popup.Pane(), &at);
    SetCursorPos(at.x, at.y);
    const std::string seatName = drive::SeatText(in->brokers[1], 7, 31);
    std::string found;
    int moves = 0;
    EXPECT_TRUE(PumpUntil(
        [&] {
            if (CellSaying(seatName.c_str(), true)(&found)) return true;
            SetCursorPos(at.x + (++moves & 1), at.y);
            return false;
        },
        kWindowWaitMs))
        << "the mouse over the seat " << seats[1] << " shows no \"" << seatName << "\"; " << found;
    CaptureWindow(d.frame, "command_drive_layout_seats");
    SetCursorPos(0, 0);
    d.Restore("the seats");
}

namespace {

// The most extended markets the contents menu offers: the content codes of their grids go up to the 16th.
constexpr int kExtMarketContents = 16;
constexpr UINT kFirstExtMarketContent = 33438;  // 三方市场 → the n-th market: 33438 + n

// A market of the extended-market host as the client's market table takes it: its name, its instruments' codes.
struct ExtMarket {
    std::string name;
    std::set<std::string> codes;
};

// The markets the stand-in host serves that the client takes, in the host's order: a row with a name and an id
// above 11 (the ids up to 11 are the exchanges' and old ones).
std::vector<ExtMarket> TakenExtMarkets(const quotehost::CExtMarketHost& host)
{
    std::vector<ExtMarket> markets;
    for (const EXTMARKETENTRY& m : host.Market().markets) {
        const std::string name(m.name, strnlen(m.name, sizeof m.name));
        if (m.marketId <= 11 || name.empty()) continue;
        ExtMarket market{name, {}};
        for (const quotehost::ExtInstrument& in : host.Instruments())
            if (in.row.marketId == m.marketId) market.codes.insert(in.row.code);
        markets.push_back(market);
    }
    return markets;
}

}  // namespace

// The extended markets' grids (单元内容 → 三方市场, a popup the design menu gets once the market table is known):
// on the login that reaches the extended-market host, the popup offers one item for each market the client took
// (at most 16: the grids' content codes go no further), and each, chosen on the cell, makes it a quote grid of
// that market: the grid's tab names the market, its rows are the market's instruments and no other's; put back
// to 普通走势图, the grid is gone. In two shares, a shard each.
class LayoutExtMarketDrive : public LayoutSeatDrive {
protected:
    // The cell shows the grid of the n-th market taken (shows), or no grid.
    drive::StateCheck ExtGridShown(size_t n, bool shows)
    {
        return [this, n, shows](std::string* found) {
            const std::vector<ShownText> now = texts.Of(popup.Pane(), 0);
            const bool heads = FindShown(now, "代码") && FindShown(now, "名称");
            HWND tabs = FindWindowExA(popup.Pane(), nullptr, "SysHeader32", nullptr);
            while (tabs && GetDlgCtrlID(tabs) != kGridTabBar)
                tabs = FindWindowExA(popup.Pane(), tabs, "SysHeader32", nullptr);
            const bool tabBar = tabs && IsWindowVisible(tabs);
            int own = 0;
            std::string others;
            for (const ShownText& t : now) {
                const std::string x = Trimmed(t.text);
                if (markets[n].codes.count(x)) {
                    ++own;
                    continue;
                }
                bool other = IsCode(x);
                for (const ExtMarket& m : markets) other = other || m.codes.count(x) != 0;
                if (other) others += x + " ";
            }
            const bool titled = FindShown(now, markets[n].name) != nullptr;
            *found = "the cell draws \"" + Joined(now).substr(0, 300) + "\", its grid's tab bar " +
                     (tabBar ? "shown" : "not shown");
            if (!shows) return !heads && !tabBar;
            *found += ", " + std::to_string(own) + " codes of " + markets[n].name +
                      (titled ? "" : ", no tab named so") + (others.empty() ? "" : ", codes of others: " + others);
            return heads && tabBar && titled && own > 0 && others.empty();
        };
    }

    void DriveExtMarketContents(int share)
    {
        ASSERT_GE(d.ExtHost().Logins(), 1) << "the login did not log in at the extended-market host";
        markets = TakenExtMarkets(d.ExtHost());
        ASSERT_GE(markets.size(), 4u) << "the stand-in extended market has too few markets";
        const size_t offered = std::min<size_t>(markets.size(), kExtMarketContents);
        // The popup offers one item a market taken, and none after them.
        std::string why;
        HMENU menu = popup.Open(kCellPlace, kFirstExtMarketContent, false, &why);
        ASSERT_NE(menu, nullptr) << "the design menu has no 三方市场 item: " << why;
        size_t items = 0;
        while (items < kExtMarketSlots && d.ShownState(kFirstExtMarketContent + items, menu).found) ++items;
        ASSERT_TRUE(d.EndMenu()) << d.FrontReport();
        d.Restore("三方市场 read");
        ASSERT_EQ(items, offered) << "三方市场 offers " << items << " markets, the client took " << markets.size();
        std::printf("三方市场 offers %zu markets\n", items);
        std::vector<drive::StateRow> rows;
        for (size_t n = share == 0 ? 0 : offered / 2; n < (share == 0 ? offered / 2 : offered); ++n) {
            Row row{markets[n].name.c_str(), kFirstExtMarketContent + static_cast<UINT>(n), Follows::View};
            row.after = kEmptyContent;
            rows.push_back({row, ExtGridShown(n, true), ExtGridShown(n, false)});
        }
        more.DriveRows(rows, kCellPlace);
        if (share == 0) {
            // The first market's grid once its rows have their quotes from the extended-market host: figures
            // with decimals beside the codes.
            PostMessageA(popup.Pane(), WM_COMMAND, kFirstExtMarketContent, 0);
            std::string found;
            EXPECT_TRUE(PumpUntil(
                [&] {
                    if (!ExtGridShown(0, true)(&found)) return false;
                    int figures = 0;
                    for (const ShownText& t : texts.Of(popup.Pane(), 0)) {
                        const std::string x = Trimmed(t.text);
                        figures += x.find('.') != std::string::npos && std::all_of(x.begin(), x.end(), [](char c) {
                                       return c == '.' || c == '-' || isdigit(static_cast<unsigned char>(c));
                                   });
                    }
                    found += ", " + std::to_string(figures) + " figures";
                    return figures >= 20;
                },
                kWindowWaitMs))
                << found;
            CaptureWindow(d.frame, "command_drive_layout_ext_market");
            PostMessageA(popup.Pane(), WM_COMMAND, kEmptyContent, 0);
            EXPECT_TRUE(PumpUntil([&] { return ExtGridShown(0, false)(&found); }, kWindowWaitMs)) << found;
        }
    }

    std::vector<ExtMarket> markets;
};

TEST_F(LayoutExtMarketDrive, ExtMarketContents1) { DriveExtMarketContents(0); }
TEST_F(LayoutExtMarketDrive, ExtMarketContents2) { DriveExtMarketContents(1); }

// --- A layout filed, renamed and deleted -----------------------------------------------------------------

namespace {

constexpr const char* kLayoutName = "驱动版面";
constexpr const char* kLayoutTitle = "DRIVE";  // the file's short name
constexpr const char* kRenamedName = "改名版面";
constexpr const char* kRenamedTitle = "RENAMED";

// Each way on a home of its own: the blank layout opened, 退出设置版面 answered with a name files it under its
// short name (PAD\<short name>.sp in the user's folder, naming the layout) and the view shows it by its name;
// 修改版面名称 on it (the design menu's in design mode again: 开始设置版面 given first) asks with the names its
// file holds and, answered with new ones, files it under the new short name naming the new name, the old file
// gone and the view titled with the new name; 删除当前版面 answered deletes the file, and with no start layout to
// show instead the view closes.
class LayoutFileDrive : public testing::Test {
protected:
    void SetUp() override
    {
        d.beforeLogIn = [this](const std::string& home) {
            layoutFile = fixture::UserFolderOf(home) + "PAD\\" + kLayoutTitle + ".sp";
        };
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_layout_file", &error)) << error;
        quoteTable = d.home;
    }
    void TearDown() override { d.Stop(); }

    // The blank layout opened and its prompt answered: the active view, the home of the rows.
    void OpenBlankLayout()
    {
        PostMessageA(d.frame, WM_COMMAND, kNewBlankLayout, 0);
        HWND prompt = ExpectWindow(d.client.Id(), WindowIs::MessageBoxSaying("提示:新建版面时,请点击右键进行操作!"));
        ASSERT_NE(prompt, nullptr);
        PostMessageA(prompt, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(ExpectClosed(prompt));
        ASSERT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()) == kBlankTitle; }, kWindowWaitMs))
            << "the active view is \"" << drive::CommandDrive::TitleOf(d.Active()) << "\"";
        d.home = d.Active();
        d.homeTitle = "定制版面-";
        d.homeCommand = kNewBlankLayout;
        d.Settle();
    }

    // Gives the row the one way; false with the failure added when the menu did not reach it.
    bool Give(const Row& row, drive::PopupWay way, const std::string& name)
    {
        if (way == drive::PopupWay::Message) {
            PostMessageA(popup.Pane(), WM_COMMAND, row.command, 0);
            return true;
        }
        std::string why;
        HMENU menu = popup.Open(kCellPlace, row.command, false, &why);
        const bool chosen = menu && popup.Choose(row, menu, &why);
        EXPECT_TRUE(chosen) << name << ": " << why << "; " << ProcessWindowsReport(d.client.Id(), "popup");
        return chosen;
    }

    // The layout's name in the layout file, "" when there is none.
    std::string FiledName() const
    {
        char name[128] = "";
        GetPrivateProfileStringA("DEAFULTGP", "Name", "", name, sizeof name, layoutFile.c_str());
        return name;
    }

    void DriveWay(drive::PopupWay way)
    {
        const std::string how = std::string(" by ") + drive::PopupWayName(way);
        layoutFile = fixture::UserFolderOf(d.Home()) + "PAD\\" + kLayoutTitle + ".sp";
        ASSERT_NO_FATAL_FAILURE(OpenBlankLayout());
        const Row& file = FileRows()[0];
        std::string name = file.item + how;
        {
            SCOPED_TRACE(name);
            ASSERT_TRUE(Give(file, way, name));
            HWND dialog = ExpectWindow(d.client.Id(), WindowIs::Dialog(file.what));
            ASSERT_NE(dialog, nullptr) << name << ": no name asked";
            SendMessageA(GetDlgItem(dialog, IDC_PAD_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kLayoutName));
            SendMessageA(GetDlgItem(dialog, IDC_PAD_TITLE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kLayoutTitle));
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            ASSERT_TRUE(ExpectClosed(dialog)) << name;
            EXPECT_TRUE(PumpUntil([&] { return FiledName() == kLayoutName; }, kWindowWaitMs))
                << name << ": " << layoutFile << " names \"" << FiledName() << "\"";
            const std::string title = std::string("定制版面-") + kLayoutName;
            EXPECT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()) == title; }, kWindowWaitMs))
                << name << ": the active view is \"" << drive::CommandDrive::TitleOf(d.Active()) << "\"";
        }
        d.Settle();
        // The design menu shows in design mode: 开始设置版面 (no question on a filed layout).
        if (way != drive::PopupWay::Message) {
            DWORD_PTR ignored = 0;
            SendMessageTimeoutA(popup.Pane(), WM_COMMAND, kDesignMode, 0, SMTO_NORMAL, ScaledDeadline(20000), &ignored);
        }
        const Row& rename = FileRows()[1];
        name = rename.item + how;
        {
            SCOPED_TRACE(name);
            ASSERT_TRUE(Give(rename, way, name));
            HWND dialog = ExpectWindow(d.client.Id(), WindowIs::Dialog(rename.what));
            ASSERT_NE(dialog, nullptr) << name << ": no name asked";
            // It asks with the layout's names as its file holds them.
            EXPECT_EQ(drive::SentText(GetDlgItem(dialog, IDC_PAD_NAME)), kLayoutName) << name;
            EXPECT_EQ(drive::SentText(GetDlgItem(dialog, IDC_PAD_TITLE)), kLayoutTitle) << name;
            SendMessageA(GetDlgItem(dialog, IDC_PAD_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kRenamedName));
            SendMessageA(GetDlgItem(dialog, IDC_PAD_TITLE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kRenamedTitle));
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            ASSERT_TRUE(ExpectClosed(dialog)) << name;
            // Filed under the new short name, naming the new name; the old file gone; the view titled so.
            const std::string oldFile = layoutFile;
            layoutFile = fixture::UserFolderOf(d.Home()) + "PAD\\" + kRenamedTitle + ".sp";
            EXPECT_TRUE(PumpUntil([&] { return FiledName() == kRenamedName; }, kWindowWaitMs))
                << name << ": " << layoutFile << " names \"" << FiledName() << "\"";
            EXPECT_TRUE(PumpUntil([&] { return GetFileAttributesA(oldFile.c_str()) == INVALID_FILE_ATTRIBUTES; },
                                  kWindowWaitMs))
                << name << ": " << oldFile << " is still there";
            const std::string title = std::string("定制版面-") + kRenamedName;
            EXPECT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()) == title; }, kWindowWaitMs))
                << name << ": the active view is \"" << drive::CommandDrive::TitleOf(d.Active()) << "\"";
            d.Settle();
        }
        const Row& remove = FileRows()[2];
        name = remove.item + how;
        SCOPED_TRACE(name);
        ASSERT_TRUE(Give(remove, way, name));
        HWND box = ExpectWindow(d.client.Id(), WindowIs::MessageBoxSaying(remove.what));
        ASSERT_NE(box, nullptr) << name << ": nothing asked";
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(ExpectClosed(box)) << name;
        EXPECT_TRUE(
            PumpUntil([&] { return GetFileAttributesA(layoutFile.c_str()) == INVALID_FILE_ATTRIBUTES; }, kWindowWaitMs))
            << name << ": " << layoutFile << " is still there";
        EXPECT_TRUE(PumpUntil([&] { return d.Views().size() == 1 && d.Active() == quoteTable; }, kWindowWaitMs))
            << name << ": " << d.Views().size() << " views, the active one \""
            << drive::CommandDrive::TitleOf(d.Active()) << "\"";
        d.home = quoteTable;
        d.homeTitle = drive::CommandDrive::kHomeTitle;
        d.homeCommand = drive::CommandDrive::kHomeCommand;
        d.Restore(name);
    }

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    std::string layoutFile;
    HWND quoteTable = nullptr;
};

}  // namespace

TEST_F(LayoutFileDrive, FiledAndDeleted)
{
    for (drive::PopupWay way : {drive::PopupWay::Message, drive::PopupWay::Click}) DriveWay(way);
}

// The table holds every item of the design menu as the program has it, once, or leaves it out with its reason.
TEST(LayoutMenuTable, EveryItemIsARowOrLeftOut)
{
    std::vector<UINT> rows = drive::CommandsOf(SwitchRows());
    for (const Row& row : GroupRows()) rows.push_back(row.command);
    for (const Content& c : Contents()) rows.push_back(c.command);
    for (const Row& row : CellRows()) rows.push_back(row.command);
    for (const Row& row : FileRows()) rows.push_back(row.command);
    const auto items = drive::ProgramMenuItems(IDR_GRID_CATEGORY_MENUS, kDesignMenu);
    ASSERT_FALSE(items.empty()) << "the program has no design menu";
    // 删除单元 is one item driven twice: grey with one cell, asking with two; 删除当前版面 grey on the blank
    // layout, asking on a filed one.
    drive::ExpectEveryItemOnce("", items, rows, kLeftOut, {{kDeleteCell, 2}, {kDeleteLayout, 2}});
    const size_t count =
        Contents().size() + SwitchRows().size() + CellRows().size() + GroupRows().size() + FileRows().size();
    // With an effect of their own: the contents each read in what the cell draws, before and after; the cell rows
    // (the half of the view the first unit takes); the group rows but 设为独立单元 (the stock the cell shows;
    // the lock's is read in the menu's items alone); the file rows (the layout's file); the switches.
    size_t effects = DrawnContentWords().size() + std::size(kContentsOfTheirOwnLogins) + CellRows().size() +
                     GroupRows().size() - 1 + FileRows().size();
    for (int share = 0; share < 2; ++share) effects += GridContents(share).size();
    for (int share = 0; share < 3; ++share) effects += StockContents(share).size();
    for (const Row& row : SwitchRows()) effects += row.follows == Follows::Checked;
    drive::PrintTable("版面设置's menu", count, effects, kLeftOut);
}
