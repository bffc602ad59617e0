// The quote table in a frame of its own against the in-process stand-in host: the pages it asks for,
// host-ranked and local sorts, quotes that move on the host, keys and the mouse driven by messages,
// the held-back scroll notification, the statistics rows and the export.
#include "tests/tables/grid_world.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "core/blocks.h"
#include "core/categories.h"
#include "core/stock_class.h"
#include "framework/app.h"
#include "framework/fwres.h"
#include "framework/print.h"
#include "tables/grid_dialogs.h"
#include "res/tables_dialogs_res.h"
#include "tests/harness/bitmap_printer.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/scoped_value.h"

namespace {

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("行情表测试") {}
};
TestApp theApp;

class GridViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<GridWorld>();
        ASSERT_TRUE(world->loaded);
        ASSERT_TRUE(world->link->connected);
        world->shellAnswers->message = [](HWND, const char*, const char*, unsigned) { return IDCANCEL; };
        view = world->OpenFrame();
        ASSERT_NE(view, nullptr);
        world->Pump();
    }
    CHqGridUnit& Unit() { return view->Unit(); }
    const SentPageRequest& LastRequest() { return world->link->sent.back(); }
    QUOTERECORD TableQuote(int stock)
    {
        QUOTERECORD q = {};
        g_StockData->GetStockQuote(g_StockData->GetStockByIndex(stock), &q);
        return q;
    }
    void Key(UINT key)
    {
        SendMessageA(view->m_hWnd, WM_KEYDOWN, key, 1);
        SendMessageA(view->m_hWnd, WM_KEYUP, key, 1);
        world->Pump();
    }

    std::unique_ptr<GridWorld> world;
    CGridView* view = nullptr;
};

}  // namespace

TEST_F(GridViewTest, AsksOnlyForTheVisibleRows)
{
    EXPECT_EQ(Unit().GetTitle(), "深沪Ａ股");
    ASSERT_GT(Unit().RowCount(), 100);
    const SentPageRequest& r = LastRequest();
    EXPECT_EQ(r.code, 1314);
    EXPECT_EQ(r.U16(2), 6);                   // category
    EXPECT_EQ(r.U16(4), 0);                   // unsorted
    EXPECT_EQ(r.U16(6), 0);                   // first row
    EXPECT_EQ(r.U16(8), Unit().DrawnRows());  // the rows on screen, not the category
    EXPECT_LE(Unit().DrawnRows(), 80);
    EXPECT_EQ(r.U16(10), 0);
    EXPECT_EQ(r.tag.answerType, kPageRefreshAnswerType);
    EXPECT_EQ(r.tag.requestId, view->RequestTag());
    // The page's rows hold the stocks the host sent, with their quotes stored.
    const int stock = Unit().Item(0);
    ASSERT_GE(stock, 0);
    EXPECT_NEAR(TableQuote(stock).last, world->HostQuote(g_StockData->GetStockByIndex(stock)).last, 0.001);
    EXPECT_EQ(Unit().LastPaintKind(), 2);
}

TEST_F(GridViewTest, ScrollingSendsThePageAtTheNewFirstRowAndKeepsTheLastNotification)
{
    Unit().SetNoVScroll(FALSE);
    Unit().ResetScrollBars();
    world->Pump();
    Sleep(40);
    const size_t before = world->link->sent.size();
    SendMessageA(view->m_hWnd, UM_GRID_VSCROLL, 100, 0);
    // A second notification right after the first one's repaint (within the thinning interval, however
    // slow the machine: the interval counts from the end of that repaint) is held back, and applied once the
    // drag stops.
    SendMessageA(view->m_hWnd, UM_GRID_VSCROLL, 120, 0);
    EXPECT_EQ(Unit().FirstRow(), 100);
    world->Pump();
    ASSERT_GT(world->link->sent.size(), before);
    EXPECT_EQ(world->link->sent[before].U16(6), 100);
    EXPECT_EQ(world->link->sent[before].U16(8), Unit().DrawnRows());
    const DWORD start = GetTickCount();
    while (Unit().FirstRow() != 120 && GetTickCount() - start < 2000) world->Pump(1);
    EXPECT_EQ(Unit().FirstRow(), 120);
    world->Pump();
    EXPECT_EQ(LastRequest().U16(6), 120);
}

// A timed refresh goes out only while no answer is due. One the link refuses is asked again on the retry
// timer, by host-ranked page and by the visible rows' quotes alike: a refresh timer of the same period as
// another forced poll that goes first would otherwise be refused at every tick and the page never refreshed.
TEST_F(GridViewTest, ARefusedTimedRefreshIsAskedAgainOnTheRetryTimer)
{
    struct Case {
        const char* what;
        int column;
        uint16_t code;
    };
    const Case cases[] = {{"host-ranked page", 14, 1314}, {"local sort, the visible rows' quotes", 83, 1315}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit().ApplySort(1, c.column, 1);
        world->Pump();
        ASSERT_EQ(LastRequest().code, c.code);
        // Only the retry may ask from here on.
        KillTimer(view->m_hWnd, kRefreshTimer);
        world->link->refuseForced = true;
        const size_t before = world->link->sent.size();
        SendMessageA(view->m_hWnd, WM_TIMER, kRefreshTimer, 0);
        EXPECT_EQ(world->link->sent.size(), before);
        world->link->refuseForced = false;
        EXPECT_TRUE(PumpUntil([&] { return world->link->sent.size() > before; }, 10000))
            << "the refused refresh was not asked again";
        ASSERT_GT(world->link->sent.size(), before);
        EXPECT_EQ(world->link->sent[before].code, c.code);
        EXPECT_EQ(world->link->sent[before].tag.priority, 2);
        world->Pump();
    }
}

TEST_F(GridViewTest, PageKeysTurnPagesAndFetchThem)
{
    const int lastRow = Unit().LastRow();
    Key(VK_NEXT);
    EXPECT_EQ(Unit().FirstRow(), lastRow + 1);
    EXPECT_EQ(LastRequest().U16(6), lastRow + 1);
    Key(VK_DOWN);
    EXPECT_EQ(Unit().CurrentRow(), Unit().FirstRow() + 1);
    // Without a vertical bar Up on the page's first row wraps to its last row.
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(Unit().CurrentRow(), Unit().LastRow());
    Key(VK_PRIOR);
    EXPECT_EQ(Unit().FirstRow(), 0);
    // PgUp on the first page wraps to the last page.
    Key(VK_PRIOR);
    EXPECT_EQ(Unit().FirstRow(), Unit().RowCount() - Unit().VisibleRows());
    // The wheel turns pages, not rows.
    SendMessageA(view->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    world->Pump();
    EXPECT_EQ(Unit().FirstRow(), 0);
}

TEST_F(GridViewTest, HostRanksByChangeAndTheClientByEarnings)
{
    // A click on the caption of 涨幅% ranks descending, by the host.
    int width = 0;
    const int x = Unit().GetColumnPos(2, &width);
    ASSERT_EQ(Unit().ColumnIdAt(2), 14);
    SendMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x + width / 2, 5));
    SendMessageA(view->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x + width / 2, 5));
    world->Pump();
    EXPECT_EQ(Unit().SortColumnId(), 14);
    EXPECT_TRUE(Unit().Descending());
    EXPECT_EQ(LastRequest().code, 1314);
    EXPECT_EQ(LastRequest().U16(4), 14);
    EXPECT_EQ(LastRequest().U16(10), 1);
    double previous = 1e9;
    for (int r = 0; r < Unit().VisibleRows(); ++r) {
        const QUOTERECORD q = TableQuote(Unit().Item(r));
        const double change = q.prevClose > 0 ? (q.last - q.prevClose) / q.prevClose : -1e9;
        EXPECT_LE(change, previous + 1e-6) << r;
        previous = change;
    }
    const GridSortRequest* request = Unit().GetSortRequest();
    EXPECT_EQ(+request->columnId, 14);
    EXPECT_EQ(+request->order, 1);

    // Earnings per share are ranked here; only the quotes of the visible rows are asked for.
    Unit().ApplySort(1, 83, 1);
    world->Pump();
    EXPECT_EQ(LastRequest().code, 1315);
    EXPECT_EQ(LastRequest().U16(2), Unit().DrawnRows());
    float last = 1e30f;
    bool noValueSeen = false;
    for (int r = 0; r < Unit().RowCount(); ++r) {
        const float v = Unit().GetSortValue(Unit().Item(r));
        if (v == kNoValue) {
            noValueSeen = true;
            continue;
        }
        EXPECT_FALSE(noValueSeen) << "a row with a value after the rows without one, row " << r;
        EXPECT_LE(v, last + 1e-6f) << r;
        last = v;
    }
}

// LockHQSort: a new category keeps the ranking and the host sends the new category's page in it; without the
// option, or for a custom page, the sort is cleared.
TEST_F(GridViewTest, ALockedSortStaysOnTheNextCategoryButNotOnACustomPage)
{
    struct Case {
        const char* what;
        bool lock;
        int type;
        int column;  // of the sort after the switch, 0 unsorted
    };
    const Case cases[] = {{"unlocked, 深证Ａ股", false, GT_SZ_A, 0},
                          {"locked, 深证Ａ股", true, GT_SZ_A, 14},
                          {"locked, a custom page", true, GT_FIRST_PAGE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedValue<bool> lock(TheGridOptions.lockSort, c.lock);
        SendMessageA(view->m_hWnd, WM_COMMAND, 32845 + GT_SH_A, 0);
        world->Pump();
        Unit().ApplySort(1, 14, 1);
        world->Pump();
        ASSERT_EQ(+Unit().GetSortRequest()->columnId, 14);
        if (c.type == GT_FIRST_PAGE)
            Unit().SetGridTypeAndSort(0, c.type, 0, 0, 0);
        else
            SendMessageA(view->m_hWnd, WM_COMMAND, 32845 + c.type, 0);
        world->Pump();
        const GridSortRequest* request = Unit().GetSortRequest();
        EXPECT_EQ(+request->columnId, c.column);
        if (c.type == GT_FIRST_PAGE) continue;
        // The page the host was asked for, and the rows it ranked.
        ASSERT_EQ(LastRequest().code, 1314);
        EXPECT_EQ(LastRequest().U16(2), c.type);
        EXPECT_EQ(LastRequest().U16(4), c.column);
        EXPECT_EQ(LastRequest().U16(10), c.column ? 1 : 0);
        double previous = 1e9;
        for (int r = 0; r < Unit().VisibleRows(); ++r) {
            const STOCKRECORD* stock = g_StockData->GetStockByIndex(Unit().Item(r));
            ASSERT_NE(stock, nullptr) << r;
            EXPECT_EQ(stock->market, 0) << r << " " << stock->code;
            if (!c.column) continue;
            const QUOTERECORD q = TableQuote(Unit().Item(r));
            const double change = q.prevClose > 0 ? (q.last - q.prevClose) / q.prevClose : -1e9;
            EXPECT_LE(change, previous + 1e-6) << r;
            previous = change;
        }
    }
}

TEST_F(GridViewTest, QuotesMovingOnTheHostShowAtTheNextRefresh)
{
    const int stock = Unit().Item(0);
    const float before = TableQuote(stock).volume;
    world->SetMinute(700);
    const size_t sent = world->link->sent.size();
    SendMessageA(view->m_hWnd, WM_TIMER, kRefreshTimer, 0);
    world->Pump();
    ASSERT_GT(world->link->sent.size(), sent);
    EXPECT_EQ(LastRequest().tag.priority, 2);
    const QUOTERECORD now = TableQuote(stock);
    EXPECT_GT(static_cast<float>(now.volume), before);
    EXPECT_NEAR(now.last, world->HostQuote(g_StockData->GetStockByIndex(stock)).last, 0.001);
}

TEST_F(GridViewTest, CharactersSwitchCategoriesAndStatisticsRowsShow)
{
    SendMessageA(view->m_hWnd, WM_CHAR, '[', 0);
    world->Pump();
    int type = 0, sub = 0;
    view->GetGridType(&type, &sub);
    EXPECT_EQ(type, 5);
    SendMessageA(view->m_hWnd, WM_CHAR, ']', 0);
    SendMessageA(view->m_hWnd, WM_CHAR, ']', 0);
    world->Pump();
    view->GetGridType(&type, &sub);
    EXPECT_EQ(type, 7);
    SendMessageA(view->m_hWnd, WM_COMMAND, 32845 + 6, 0);
    world->Pump();
    const int header = Unit().HeaderHeight();
    SendMessageA(view->m_hWnd, WM_COMMAND, 33644, 0);  // 平均值
    SendMessageA(view->m_hWnd, WM_COMMAND, 33648, 0);  // 方差
    world->Pump();
    EXPECT_EQ(Unit().StatisticsRows(), 2);
    EXPECT_EQ(Unit().HeaderHeight(), header + 2 * Unit().RowHeight());
    EXPECT_GT(Unit().StatisticsValue(0, 6), 0.0f);
    EXPECT_GE(Unit().StatisticsValue(4, 6), 0.0f);
}

// A list shown from elsewhere (a screening's result, a block chosen in a tree) moves the tab bar off the
// category it showed, so that the category's tab brings that category back.
TEST_F(GridViewTest, AListShownFromElsewhereLeavesItsCategoryTabToBringItBack)
{
    CShapedTabBar& tabs = *Unit().TabBar();
    auto tabOf = [&](const char* text) {
        for (int i = 0; i < tabs.GetTabCount(); ++i)
            if (tabs.GetTab(i).text == text) return i;
        return -1;
    };
    const int shares = tabOf("Ａ股");
    ASSERT_GE(shares, 0);
    int userBlocks = -1;  // the menu tab of the user blocks
    for (int i = 0; i < tabs.GetTabCount(); ++i)
        if (tabs.GetTab(i).menu && tabs.GetTab(i).lParam == -3) userBlocks = i;
    ASSERT_GE(userBlocks, 0);
    auto clickTab = [&](int index) {
        const CPoint p = tabs.GetTab(index).outer.CenterPoint();
        tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        world->Pump();
    };
    int type = 0, sub = 0;
    for (const int list : {-1, 0}) {  // the condition stocks, user block 0
        clickTab(shares);
        view->GetGridType(&type, &sub);
        ASSERT_EQ(type, GT_SZAH_A);
        ASSERT_EQ(tabs.GetCurTab(), shares);
        SendMessageA(view->m_hWnd, UM_WIZARD_JUMP, static_cast<WPARAM>(list), 0);
        world->Pump();
        view->GetGridType(&type, &sub);
        EXPECT_EQ(type, list == -1 ? GT_CONDITION : GT_BLOCK) << list;
        EXPECT_NE(tabs.GetCurTab(), shares) << list;
        if (list == 0) {
            EXPECT_EQ(tabs.GetCurTab(), userBlocks);
        }
        clickTab(shares);
        view->GetGridType(&type, &sub);
        EXPECT_EQ(type, GT_SZAH_A) << "the A-share tab did not bring its rows back after list " << list;
    }
}

TEST_F(GridViewTest, ExportWritesWhatIsPainted)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "grid_export_test.txt";
    std::string asked;
    world->shellAnswers->message = [&](HWND, const char* text, const char*, unsigned) {
        asked = text;
        return IDCANCEL;
    };
    ASSERT_EQ(Unit().ExportGrid(path.c_str(), 0, false), 1);
    EXPECT_EQ(asked, "导出成功,是否打开此文件?");
    std::ifstream in(path);
    std::string caption, first;
    std::getline(in, caption);
    std::getline(in, first);
    EXPECT_EQ(caption.rfind("代码   \t名称\t涨幅%\t", 0), 0u) << caption;
    const STOCKRECORD* s = g_StockData->GetStockByIndex(Unit().Item(0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(first.rfind(std::string(s->code) + "\t" + s->name + "\t", 0), 0u) << first;
    int lines = 2;
    std::string line;
    while (std::getline(in, line)) ++lines;
    EXPECT_EQ(lines, 1 + Unit().DrawnRows());
    in.close();
    // All rows, in the spreadsheet kind: the code keeps its leading zeros.
    ASSERT_EQ(Unit().ExportGrid(path.c_str(), 2, true), 1);
    std::ifstream all(path);
    std::getline(all, caption);
    std::getline(all, first);
    EXPECT_EQ(first.rfind("=\"", 0), 0u) << first;
    lines = 2;
    while (std::getline(all, line)) ++lines;
    EXPECT_EQ(lines, 1 + Unit().RowCount());
    all.close();
    // Every row, in the order of the rows, has a cell for each column from the scrolled ones on.
    std::ifstream rows(path);
    std::getline(rows, caption);
    for (int r = 0; r < Unit().RowCount() && std::getline(rows, line); ++r) {
        const STOCKRECORD* stock = g_StockData->GetStockByIndex(Unit().Item(r));
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(line.rfind("=\"" + std::string(stock->code) + "\"\t" + stock->name + "\t", 0), 0u) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), Unit().LayoutColumns() - Unit().FirstColumn()) << line;
    }
    rows.close();
    DeleteFileA(path.c_str());
    // A file that cannot be made is reported, and nothing is written.
    EXPECT_EQ(Unit().ExportGrid("Z:\\no\\such\\folder\\x.txt", 0, false), 0);
    EXPECT_EQ(asked.rfind("文件创建错误!", 0), 0u) << asked;
}

namespace {

// The export dialog's stand-in: answers with the file and format it is given, and keeps what it was asked.
class AnsweringExporter : public IExportAsker {
public:
    bool AskExport(CWnd*, const std::string& baseName, ReportExportChoice* choice) override
    {
        askedName = baseName;
        ++asked;
        *choice = answer;
        return true;
    }
    ReportExportChoice answer;
    std::string askedName;
    int asked = 0;
};

// Whether the view's command is enabled, as a menu item of it shows.
bool CommandEnabled(CGridView* view, UINT id)
{
    struct State : CCmdUI {
        void Enable(BOOL on) override { enabled = on != FALSE; }
        bool enabled = true;
    } state;
    state.m_nID = id;
    state.DoUpdate(view, TRUE);
    return state.enabled;
}

}  // namespace

// 数据导出 (33233) of the view opens the export dialog over the table's title and writes the rows in the format
// chosen; a view without the dialog shows the command grey.
TEST_F(GridViewTest, TheExportCommandAsksTheDialogAndWritesTheTable)
{
    EXPECT_FALSE(CommandEnabled(view, 33233));
    world->CloseFrame();
    AnsweringExporter exporter;
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    exporter.answer.path = std::string(folder) + "grid_export_command.txt";
    exporter.answer.format = 0;
    exporter.answer.scope = 0;
    DeleteFileA(exporter.answer.path.c_str());
    GridViewServices services = world->Services();
    services.exporter = exporter;
    view = world->OpenFrame(services);
    ASSERT_NE(view, nullptr);
    world->Pump();
    EXPECT_TRUE(CommandEnabled(view, 33233));
    SendMessageA(view->m_hWnd, WM_COMMAND, 33233, 0);
    EXPECT_EQ(exporter.asked, 1);
    EXPECT_EQ(exporter.askedName, "深沪Ａ股");
    std::ifstream in(exporter.answer.path);
    std::string caption, first;
    std::getline(in, caption);
    std::getline(in, first);
    EXPECT_EQ(caption.rfind("代码   \t名称\t", 0), 0u) << caption;
    const STOCKRECORD* s = g_StockData->GetStockByIndex(Unit().Item(0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(first.rfind(std::string(s->code) + "\t" + s->name + "\t", 0), 0u) << first;
    in.close();
    DeleteFileA(exporter.answer.path.c_str());
}

// The state of a menu item as the view's update handling leaves it.
struct ItemState : CCmdUI {
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int check) override { checked = check != 0; }
    bool enabled = false, checked = false;
};

TEST_F(GridViewTest, PresetRankingAndTheColumnMenu)
{
    auto item = [&](UINT id) {
        ItemState state;
        state.m_nID = id;
        view->OnCmdMsg(id, FW_CN_UPDATE_COMMAND_UI, &state, nullptr);
        return state;
    };
    EXPECT_TRUE(item(31977).checked) << "分类行情显示 is the unsorted table's entry";
    EXPECT_FALSE(item(31978).checked);
    SendMessageA(view->m_hWnd, WM_COMMAND, 31977 + 1, 0);  // 振幅排名
    world->Pump();
    EXPECT_EQ(Unit().SortColumnId(), 15);
    EXPECT_EQ(LastRequest().U16(4), 15);
    // The ranking menu ticks the ranking in force, and offers every entry for a category.
    for (UINT id = 31977; id <= 32002; ++id) {
        const ItemState state = item(id);
        EXPECT_TRUE(state.enabled) << id;
        EXPECT_EQ(state.checked, id == 31978) << id;
    }
    // The category list (the toolbar's 分类股票) ticks the category shown.
    int type = -2, sub = 0;
    Unit().GetType(&type, &sub);
    ASSERT_EQ(sub, -1);
    for (UINT id = 32845; id <= 32862; ++id) EXPECT_EQ(item(id).checked, static_cast<int>(id) - 32845 == type) << id;
    SendMessageA(view->m_hWnd, UM_GRID_PRESET, 221, 0);  // 每股公积金排名 ranks by id 84
    world->Pump();
    EXPECT_EQ(Unit().SortColumnId(), 84);
    EXPECT_TRUE(Unit().IsPresetChecked(221));
    EXPECT_FALSE(Unit().IsPresetChecked(213));
    SendMessageA(view->m_hWnd, WM_COMMAND, 31977, 0);  // 分类行情显示 clears the sort
    world->Pump();
    EXPECT_EQ(Unit().SortColumnId(), 0);
    // The column at the clicked position and the chosen one swap places.
    Unit().SetClickedColumn(0);
    const int firstScrolled = Unit().ColumnIdAt(2);
    SendMessageA(view->m_hWnd, WM_COMMAND, 32098 + 9, 0);
    EXPECT_EQ(Unit().ColumnIdAt(2), 9);
    int swapped = -1;
    for (int p = 0; p < Unit().LayoutColumns(); ++p)
        if (Unit().ColumnIdAt(p) == firstScrolled) swapped = p;
    EXPECT_GT(swapped, 2);
    SendMessageA(view->m_hWnd, WM_COMMAND, 32098 + 9, 0);
    EXPECT_EQ(Unit().ColumnIdAt(2), 9);  // already there: nothing moves
    SendMessageA(view->m_hWnd, WM_COMMAND, 32098 + firstScrolled, 0);
    EXPECT_EQ(Unit().ColumnIdAt(2), firstScrolled);
}

TEST_F(GridViewTest, TabSettingsPageAddsNoDuplicatesAndCancelRestores)
{
    const std::vector<QUOTETABRECORD> before = QuoteTabs;
    CGridTabSetDlg page(Unit().MarketSession().State());
    ASSERT_TRUE(page.Create(IDD_GRID_TAB_SET, view));
    page.OnInitDialog();
    ASSERT_TRUE(page.SelectTreeItem("自选"));
    page.AddSelected();
    EXPECT_EQ(QuoteTabs.size(), before.size());  // already listed: one tab stays
    ASSERT_TRUE(page.SelectTreeItem(kRegions[0].name));
    page.SelectListRow(0);
    page.AddSelected();
    ASSERT_EQ(QuoteTabs.size(), before.size() + 1);
    EXPECT_EQ(+QuoteTabs[0].commandId, 9123);  // inserted at the selected row
    EXPECT_EQ(page.SelectedListRow(), 0);
    page.AddSelected();
    EXPECT_EQ(QuoteTabs.size(), before.size() + 1);
    page.MoveSelected(true);  // up on the first tab: nothing
    EXPECT_EQ(+QuoteTabs[0].commandId, 9123);
    page.MoveSelected(false);
    EXPECT_EQ(+QuoteTabs[1].commandId, 9123);
    EXPECT_EQ(page.SelectedListRow(), 1);
    page.OnCancel();
    EXPECT_EQ(QuoteTabs.size(), before.size());
    EXPECT_EQ(std::memcmp(QuoteTabs.data(), before.data(), before.size() * sizeof(QUOTETABRECORD)), 0);
    if (::IsWindow(page.m_hWnd)) page.DestroyWindow();
}

TEST_F(GridViewTest, ChildBarsAndMenusFromTheResources)
{
    // The skinned bars and the shaped tab bar are the view's children, the tab bar led by the category menu tab.
    EXPECT_EQ(::GetDlgItem(view->m_hWnd, kHScrollId), Unit().HBar().m_hWnd);
    EXPECT_EQ(::GetDlgItem(view->m_hWnd, kVScrollId), Unit().VBar().m_hWnd);
    ASSERT_NE(Unit().TabBar(), nullptr);
    EXPECT_EQ(::GetDlgItem(view->m_hWnd, kTabBarId), Unit().TabBar()->m_hWnd);
    EXPECT_EQ(Unit().HBar().GetKind(), CSkinScrollBar::kHorizontal);
    ASSERT_GT(Unit().TabBar()->GetTabCount(), 1);
    const ShapedTabItem& lead = Unit().TabBar()->GetTab(0);
    EXPECT_TRUE(lead.menu);
    EXPECT_EQ(lead.wParam, static_cast<WPARAM>(kMenuTabCommand));
    EXPECT_EQ(lead.lParam, 3);

    // The category lists stand at the positions the tabs and the corner cell name.
    HMENU lists = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kMenuTabCommand));
    ASSERT_NE(lists, nullptr);
    struct ListCase {
        int position;
        int count;
        UINT first;
    };
    for (const ListCase& c : {ListCase{3, 18, 32845}, ListCase{16, kRegionCount, 9123},
                              ListCase{17, kIndustryCount, 9201}, ListCase{20, 18, 32845}}) {
        HMENU sub = GetSubMenu(lists, c.position);
        ASSERT_NE(sub, nullptr) << c.position;
        EXPECT_EQ(GetMenuItemCount(sub), c.count) << c.position;
        EXPECT_EQ(GetMenuItemID(sub, 0), c.first) << c.position;
    }
    DestroyMenu(lists);

    // The context menu: "打开" by default, the block pop-up gains the three block lists; a fixed grid loses
    // the category and block entries with their separator. The column menu lists columns 2 to 49.
    auto contextMenu = [&](HMENU& menu) {
        menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(181));
        HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
        Unit().PrepareContextMenu(popup);
        return popup;
    };
    HMENU menu = nullptr;
    HMENU popup = contextMenu(menu);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetMenuDefaultItem(popup, FALSE, 0), 32792u);
    const int fullCount = GetMenuItemCount(popup);
    HMENU blocks = GetSubMenu(popup, 3);
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(GetMenuItemCount(blocks), 5);
    EXPECT_EQ(GetMenuState(popup, 32797, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    HMENU columns = GetSubMenu(menu, 1);
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(GetMenuItemCount(columns), 48);
    EXPECT_EQ(GetMenuItemID(columns, 0), 32100u);
    EXPECT_EQ(GetMenuItemID(columns, 47), 32147u);
    DestroyMenu(menu);

    Unit().BuildTabs(1);
    popup = contextMenu(menu);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetMenuItemCount(popup), fullCount - 3);
    EXPECT_EQ(GetMenuItemID(popup, 2), 559u);
    DestroyMenu(menu);
    Unit().BuildTabs(0);
}

TEST_F(GridViewTest, PrintsTheShownColumnsAndRowsInPages)
{
    ASSERT_GT(Unit().VisibleRows(), 6);
    const int firstRow = Unit().FirstRow(), firstColumn = Unit().FirstColumn();
    const int rowHeight = Unit().RowHeight(), header = Unit().HeaderHeight();

    // A narrow, low page: the shown columns spread over several column pages, the rows over row pages.
    const RECT narrow = {0, 0, 400, header + 3 * rowHeight};
    const int count = Unit().BeginPrint(narrow);
    const int rowPages = (Unit().VisibleRows() + 2) / 3;
    ASSERT_EQ(count % rowPages, 0);
    EXPECT_GT(count / rowPages, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HDC screenDc = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screenDc, 400, 400);
    ReleaseDC(nullptr, screenDc);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_TRUE(Unit().PrintPage(dc, 0));
    EXPECT_TRUE(Unit().PrintPage(dc, count - 1));
    EXPECT_FALSE(Unit().PrintPage(dc, count));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // Printing leaves the screen's rows and columns as they were.
    EXPECT_EQ(Unit().FirstRow(), firstRow);
    EXPECT_EQ(Unit().FirstColumn(), firstColumn);

    // The print command: landscape, one page per column and row page of the screen mapped onto the paper.
    BitmapPrinter printer;
    FwSetPrintProvider(&printer);
    ScopedValue<BOOL> landscape(FwGetPrintDefaults().landscape, FALSE);
    SendMessageA(view->m_hWnd, WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    FwSetPrintProvider(nullptr);
    EXPECT_TRUE(printer.landscape);
    ASSERT_GE(printer.pages.size(), 1u);
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    const RECT paper = {0, 0, static_cast<LONG>(static_cast<long long>(screen) * 1100 / 850), screen};
    EXPECT_EQ(static_cast<int>(printer.pages.size()), Unit().BeginPrint(paper));
    const uint32_t* bits = printer.pageBits[0];
    int inked = 0;
    for (int i = 0; i < 1100 * 850; ++i) inked += (bits[i] & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, 1000);
}

namespace {

struct RefreshRecorder : IAutoRefreshTarget {
    std::vector<int16_t> asked;
    int calls = 0;
    void RequestRefreshList(const std::vector<int16_t>& stocks) override
    {
        asked = stocks;
        ++calls;
    }
};

}  // namespace

TEST_F(GridViewTest, StatisticsRowsAskForEveryQuoteOnce)
{
    ScopedValue<bool> open(LiveState().closedDayFlag, false);
    ScopedValue<bool> online(LiveState().quoteHostOnline, true);
    AutoRefreshState state;
    RefreshRecorder recorder;
    Unit().SetAutoRefresh(&state, &recorder);
    SendMessageA(view->m_hWnd, WM_COMMAND, 33644, 0);  // the mean row on: every stock's quote is asked for
    world->Pump();
    ASSERT_EQ(recorder.calls, 1);
    EXPECT_FALSE(recorder.asked.empty());
    SendMessageA(view->m_hWnd, WM_COMMAND, 33644, 0);  // off: nothing asked
    SendMessageA(view->m_hWnd, WM_COMMAND, 33645, 0);  // another row within the interval: nothing asked
    world->Pump();
    EXPECT_EQ(recorder.calls, 1);
    SendMessageA(view->m_hWnd, WM_COMMAND, 33645, 0);
    Unit().SetAutoRefresh(nullptr, nullptr);
}

// What other windows tell the view reaches the grid as typed calls: a list, a category ranked by a preset. The
// grid lists the stocks the list names (a region's, a category's), ranked as the preset says.
TEST_F(GridViewTest, ListsAndRankingsListTheStocksTheyName)
{
    struct Case {
        const char* what;
        std::function<void()> call;
        int type, sub;  // the list shown
        int sortId;     // its ranking (0 none)
        bool descending;
    };
    const Case cases[] = {
        {"category 7", [&] { Unit().ShowList(0, 7); }, 7, -1, 0, false},
        {"region 1", [&] { Unit().ShowList(2, 1); }, GT_BLOCK, 101, 0, false},
        {"category 2 by 今日涨幅 down", [&] { Unit().ShowRanking(2, 203); }, 2, -1, 14, true},
        {"category 6 by 今日跌幅", [&] { Unit().ShowRanking(6, 204); }, 6, -1, 14, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit().ShowList(0, 0);
        world->Pump();
        c.call();
        world->Pump();
        int type = 0, sub = 0;
        Unit().GetType(&type, &sub);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(sub, c.sub);
        std::vector<int16_t> listed(kMaxGridRows);
        listed.resize(static_cast<size_t>(
            std::max(GetCategoryStocks(c.sub, c.type, listed.data(), static_cast<int>(listed.size())), 0)));
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(Unit().RowCount(), static_cast<int>(listed.size()));
        // The shown rows (their order the host's for a ranking) are stocks of the list.
        for (int r = Unit().FirstRow(); r < Unit().FirstRow() + Unit().DrawnRows() && r < Unit().RowCount(); ++r)
            EXPECT_NE(std::find(listed.begin(), listed.end(), Unit().Item(r)), listed.end()) << "row " << r;
        EXPECT_EQ(Unit().SortColumnId(), c.sortId);
        if (c.sortId != 0) {
            EXPECT_EQ(Unit().Descending(), c.descending);
            EXPECT_EQ(LastRequest().U16(4), c.sortId) << "the host was not asked for the ranked page";
            EXPECT_EQ(LastRequest().U16(10), c.descending ? 1 : 2);
        }
    }
}

// A user list ranked here asks only for the quotes of its shown rows; every thirtieth of its answers the grid
// hands the refresh every row of the list, so that the rows ranked out of sight follow too.
TEST_F(GridViewTest, ARankedUserListHasAllItsRowsRefreshedEveryThirtiethAnswer)
{
    std::vector<short> stocks;
    for (short i = 0; static_cast<int>(stocks.size()) < 12 && i < 200; ++i)
        if (g_StockData->GetStockByIndex(i)) stocks.push_back(i);
    ASSERT_EQ(SaveStocksToBlock(stocks.data(), static_cast<int>(stocks.size()), 0, false), BlockError::None);
    AutoRefreshState state;
    RefreshRecorder recorder;
    Unit().SetAutoRefresh(&state, &recorder);
    Unit().ResetScroll();
    Unit().SetGridTypeAndSort(-1, GT_SELF, 1, 14, 1);
    world->Pump();
    ASSERT_EQ(Unit().RowCount(), static_cast<int>(stocks.size()));
    ASSERT_EQ(Unit().SortColumnId(), 14);
    recorder.calls = 0;
    int asked = 0;
    while (recorder.calls == 0 && asked < 30) {
        const size_t before = world->link->sent.size();
        Unit().RequestPageData(1);
        ASSERT_EQ(world->link->sent.size(), before + 1);
        world->Pump();
        ++asked;
    }
    EXPECT_EQ(recorder.calls, 1) << "after " << asked << " answers";
    std::vector<short> listed(recorder.asked.begin(), recorder.asked.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, stocks);
    Unit().SetAutoRefresh(nullptr, nullptr);
}
