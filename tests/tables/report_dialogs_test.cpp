// The report dialogs on the fixture market, driven by messages under the virtual display: 所属板块 (blocks
// and custom-page rows of a stock, the jump to the grid, the link option), 指标排序 (the formula list, the
// parameter panel and the slot an OK writes), 阶段排行 (lists, date check, the report view it opens) and
// 区间统计 (figures, date pickers, the follow-up reports, through its entry). A picture of each dialog.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "framework/app.h"
#include "framework/frame.h"
#include "framework/view.h"
#include "libs/ZCalc/calc_interface.h"
#include "analysis/formula_bridge.h"
#include "res/report_dialogs_res.h"
#include "tables/his_view.h"
#include "tables/indicator_sort_dlg.h"
#include "tables/interval_stats_dlg.h"
#include "tables/period_rank_dlg.h"
#include "tables/period_report.h"
#include "tables/report_dialog_tools.h"
#include "tables/report_dialogs.h"
#include "tables/stock_blocks_dlg.h"
#include "tests/app/window_capture.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_shell_host.h"
#include "tests/tables/view_test_services.h"
#include "base/number_format.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"
#include "tests/harness/pump_until.h"

// The grid view as the block dialog sees it: it records the jumps it is sent.
class CJumpRecorderView : public CView {
    // OpenViewInFrame hands the frame a runtime class instead of an object, so this view must be
    // creatable by class. The declaration needs the matching implement macro after the class.
    FW_DECLARE_DYNCREATE(CJumpRecorderView)
public:
    void OnDraw(CDC*) override {}
    // In order of arrival. The first value is a block number, or -3 for a custom page; the second
    // is the stock index for a block, or the packed row key for a page.
    std::vector<std::pair<WPARAM, LPARAM>> jumps;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The jump is recorded and swallowed, so the base class does not see it. Other messages
        // keep their normal handling.
        if (message == kGridJumpMessage) {
            jumps.emplace_back(wParam, lParam);
            return 0;
        }
        return CView::WindowProc(message, wParam, lParam);
    }
};
FW_IMPLEMENT_DYNCREATE(CJumpRecorderView, CView)

namespace {

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("报表对话框测试") {}
};
// The tests do not refer to this object. It is constructed before main, so the framework has its
// application object before a window is made.
TestApp theApp;

// Opens a view that the frame itself creates from its runtime class, and returns null if the frame
// cannot be created. The frame is not handed back: CloseFrameOf reaches it later through the
// view's window.
CView* OpenViewInFrame(const CRuntimeClass* viewClass, const char* title)
{
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    CFrameWnd* frame = new CFrameWnd;
    if (!frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 500), nullptr, nullptr, 0,
                       &context))
        return nullptr;
    // The frame made the view during Create, as its child with the first pane id. The lookup gives
    // the C++ object that belongs to that handle, and the cast gives null if it is not a view.
    CView* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, FW_IDW_PANE_FIRST)));
    // Quiet mode has to be set before the initial update below, which is the first work the view
    // does with its content. For other view classes the cast gives null and nothing is set.
    if (CHisView* report = dynamic_cast<CHisView*>(view)) report->SetQuiet(true);
    frame->InitialUpdateFrame(nullptr, TRUE);
    return view;
}

// A report view needs its session and services in the constructor, so it is built here and passed
// to the frame, unlike the views that OpenViewInFrame makes by class.
CHisView* OpenReportInFrame(CMarketSession& session, IReportViewShell& shell, const char* title)
{
    auto* view = new CHisView(session, HisViewServices{shell, {}, {}});
    view->SetQuiet(true);
    return OpenInNewFrame(view, title, 900, 500);
}

// Accepts null and a view whose window is already gone. The view is a child, so the root ancestor
// is the frame, and destroying that takes the view's window with it. Callers that go on using
// their pointer must clear it, as CloseView does.
void CloseFrameOf(CView* view)
{
    if (view && ::IsWindow(view->m_hWnd)) ::DestroyWindow(::GetAncestor(view->m_hWnd, GA_ROOT));
}

// Stands in for the application around the dialogs. It answers from plain fields that a test sets
// beforehand, and keeps counters and pointers that the test checks afterwards. It knows two view
// names, "Grid" and "His", and owns neither the session nor the views.
class TestDialogHost : public IReportDialogHost {
public:
    CMarketSession& Session() override { return *session; }
    HWND MainWindow() override { return main; }
    CView* FindOpenView(const char* name) override
    {
        if (std::string(name) == "Grid") return grid;
        return std::string(name) == "His" ? report : nullptr;
    }
    // Returns false when no report is open, so closedReports counts real closings only. The
    // pointer is cleared at once, because TearDown passes it to CloseFrameOf again.
    bool CloseView(const char* name) override
    {
        if (std::string(name) != "His" || !report) return false;
        CloseFrameOf(report);
        report = nullptr;
        ++closedReports;
        return true;
    }
    // A new report replaces the stored pointer without closing the earlier view, so CloseView has
    // to come first when one is open.
    CView* OpenNewView(const char* name) override
    {
        if (std::string(name) != "His") return nullptr;
        report = OpenReportInFrame(*session, reportShell, "报表分析");
        return report;
    }
    bool ExactAdjust() override { return exact; }
    void SetExactAdjust(bool on) override { exact = on; }
    int ActiveStockIndex() override { return activeStock; }
    std::vector<PageGroupInfo> PageGroups() override { return groups; }
    bool PageRightsGranted() override { return rights; }
    bool PageDataUpdatePending() override { return pending; }
    // Clearing the flag is what a finished update looks like to the dialog; the counter shows
    // whether it asked more than once.
    void UpdatePageData() override
    {
        ++updates;
        pending = false;
    }
    // Only notes the request. The test still owns the window and has to destroy and delete it.
    void CloseToolWindow(CWnd* window) override { closed = window; }

    CMarketSession* session = nullptr;
    TestReportShell reportShell;
    HWND main = nullptr;
    CJumpRecorderView* grid = nullptr;
    CHisView* report = nullptr;
    int closedReports = 0;
    bool exact = true;
    int activeStock = -1;
    std::vector<PageGroupInfo> groups;
    bool rights = true;
    bool pending = true;
    int updates = 0;
    CWnd* closed = nullptr;
};

// Reads one cell of a report list. The buffer starts empty, so a cell that does not exist gives an
// empty string; text beyond 127 bytes is cut.
std::string ListText(HWND list, int row, int column)
{
    char text[128] = "";
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// A double-click of the left button on the middle of a list row, as the list control takes it.
void DoubleClickRow(HWND list, int row)
{
    RECT r = {};
    // The message reads this field as its input, the part of the row that is wanted, and then
    // overwrites the whole rectangle with the answer.
    r.left = LVIR_BOUNDS;
    ::SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::SendMessageA(list, WM_LBUTTONUP, 0, at);
}

int ListRows(HWND list) { return static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string WindowText(HWND window)
{
    char text[256] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

void Pump() { DispatchPending(); }

// Tests set both pickers first and then report a single change with NotifyPickerChange, so the
// dialog reads the two dates together.
void SetPicker(HWND dialog, int id, int ymd) { SetReportPickerDate(::GetDlgItem(dialog, id), ymd); }

// A picker's change as the control reports it.
void NotifyPickerChange(HWND dialog, int id)
{
    NMDATETIMECHANGE change = {};
    change.nmhdr.hwndFrom = ::GetDlgItem(dialog, id);
    change.nmhdr.idFrom = static_cast<UINT_PTR>(id);
    change.nmhdr.code = DTN_DATETIMECHANGE;
    // Marks the picker as holding a date. The time in the structure stays zero, so the date has to
    // come from the picker itself, which must be set before this is sent.
    change.dwFlags = GDT_VALID;
    ::SendMessageA(dialog, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&change));
}

// Sends the command a button gives its parent, handled before the call returns. It does not change
// a check mark, so for radio buttons the state must be set first.
void Click(HWND dialog, int id)
{
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// Makes bars with rising prices and strictly ascending dates. The dates are valid for up to 336
// bars, twelve months of 28 days; beyond that the month would pass 12.
std::vector<BARRECORD> DayBars(int count)
{
    std::vector<BARRECORD> bars(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        BARRECORD& b = bars[static_cast<size_t>(i)];
        b = BARRECORD();
        // Bar 27 is 20240128, bar 28 is 20240201 and bar 45 is 20240218. Days 29 to 31 do not
        // occur, which the date tests use as a gap between two bars.
        b.date = 20240100 + (i / 28) * 100 + i % 28 + 1;  // 28 days a month
        b.open = 10 + i * 0.1f;
        b.close = b.open + 0.05f;
        b.high = b.close + 0.2f;
        b.low = b.open - 0.2f;
        b.volume = 1500;
        b.amount = 150000;
    }
    return bars;
}

// Writes the fixture market once for the suite and loads a new session from it for each test. The
// same options also build the market in memory, so tests can pick stocks by their fixture position
// and translate them with StockOf.
class ReportDialogsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new std::string(fixture::MakeTempFolder("reportdialogs"));
        fixture::Options options;
        options.writeBars = true;
        options.dayBars = 300;
        dataDate = options.dataDate;
        ASSERT_TRUE(fixture::WriteMarketFixture(*home, options));
        data = new fixture::MarketData(fixture::BuildMarketData(options));
    }
    static void TearDownTestSuite()
    {
        fixture::RemoveFolder(*home);
        delete home;
        delete data;
    }
    void SetUp() override
    {
        session = std::make_unique<CMarketSession>(TheTestShell);
        // The folders and dates go into the session's state before Load, which reads the market
        // from them.
        std::snprintf(session->State().userFolder, sizeof session->State().userFolder, "%s",
                      fixture::UserFolderOf(*home).c_str());
        std::snprintf(session->State().dataFolder, sizeof session->State().dataFolder, "%s",
                      fixture::DataFolderOf(*home).c_str());
        session->State().todayDate = dataDate;
        session->State().dataDate = dataDate;
        ASSERT_EQ(session->Load(false), 1);
        host.session = session.get();
        // A hidden plain window is enough, as the dialogs only need a handle for the main window.
        host.main = ::CreateWindowA("STATIC", "主窗口", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
    }
    void TearDown() override
    {
        // The frames go first, because a report view was built on the session and must not outlive
        // it. Either pointer may be null here.
        CloseFrameOf(host.grid);
        CloseFrameOf(host.report);
        ::DestroyWindow(host.main);
        session.reset();
    }
    int StockOf(int market, int position) const
    {
        // The position counts within the fixture's market, while the dialogs use the index in the
        // loaded table. The code and market connect the two, so a session must be loaded.
        const STOCKRECORD& s = data->market[market].stocks[static_cast<size_t>(position)];
        return g_StockData->GetStockIndex(s.code, market);
    }

    static std::string* home;
    static fixture::MarketData* data;
    static int dataDate;
    std::unique_ptr<CMarketSession> session;
    TestDialogHost host;
    // These are initialised before SetUp and destroyed after TearDown, so they span all the
    // changes a test makes to the shared values.
    const ScopedValue<int> keepToday = KeepValue(LiveState().todayDate);
    const ScopedValue<int> keepData = KeepValue(LiveState().dataDate);
    const ScopedValue<HisViewMemory> keepMemory = KeepValue(TheHisViewMemory);
    const ScopedValue<int> keepStart = KeepValue(CPeriodReportUnit::RememberedStart);
    const ScopedValue<int> keepEnd = KeepValue(CPeriodReportUnit::RememberedEnd);
};
std::string* ReportDialogsTest::home = nullptr;
fixture::MarketData* ReportDialogsTest::data = nullptr;
int ReportDialogsTest::dataDate = 0;

TEST_F(ReportDialogsTest, BlockMembershipListsJumpsAndFollows)
{
    // A page file: section 0 has the stock in its 1st row, section 1 in its 3rd (the grid leaves out the
    // unknown code and the blank line before it). Group 0 has children and group 1 no file: both yield
    // nothing.
    const int stock = StockOf(0, 10);
    const std::string code = data->market[0].stocks[10].code;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // dialog opens. Binary mode keeps the line ends as written; text mode would turn \r\n into
    // \r\r\n.
    std::ofstream(std::string(LiveState().userFolder) + "cloud03.dat", std::ios::binary)
        << "#$#\r\n$ZQDM&代码&&6|名称&名称&&8\r\n"
        << code << "|甲\r\n"
        << "#$#\r\n$ZQDM&代码&&6|名称&名称&&8\r\n"
        << data->market[1].stocks[3].code << "|丙\r\n000000|无\r\n\r\n"
        << data->market[0].stocks[4].code << "|丁\r\n"
        << code << "|乙\r\n";
    // The parent group carries the same file number 3 as the last group, so listing it too would
    // show the stock's page rows twice. No file is written for number 7.
    host.groups = {{"父组", true, 3, false, {"第一页", "第二页"}},
                   {"缺文件", false, 7, false, {"第一页"}},
                   {"测试组", false, 3, false, {"第一页", "第二页"}}};
    host.grid = dynamic_cast<CJumpRecorderView*>(OpenViewInFrame(FW_RUNTIME_CLASS(CJumpRecorderView), "行情"));
    ASSERT_NE(host.grid, nullptr);
    const auto keepFollow = KeepValue(CStockBlocksDlg::RememberedFollow);
    CStockBlocksDlg::RememberedFollow = 1;

    CStockBlocksDlg* dialog = OpenStockBlocksDlg(nullptr, host, stock);
    ASSERT_NE(dialog, nullptr);
    const STOCKRECORD* record = g_StockData->GetStockByIndex(stock);
    EXPECT_EQ(WindowText(dialog->m_hWnd), std::string(record->name) + "(" + record->code + ")所属板块");
    EXPECT_EQ(host.updates, 1);  // the custom-platform data were updated first, once
    HWND blocks = ::GetDlgItem(dialog->m_hWnd, IDC_BLOCK_LIST), pages = ::GetDlgItem(dialog->m_hWnd, IDC_BLOCK_PAGES);

    // The rows against the fixture: its region, its industry and the concept block "甲乙概念" (ten Shenzhen
    // and five Shanghai stocks).
    std::vector<std::string> expected;
    // Region and industry numbers count from 1, so the table index is one less. A number outside
    // the table gives the stock no such row.
    if (record->DY >= 1 && record->DY <= kRegionCount)
        expected.push_back(std::string(kRegions[record->DY - 1].name) + "/地区");
    if (record->HY >= 1 && record->HY <= kIndustryCount)
        expected.push_back(std::string(kIndustries[record->HY - 1].name) + "/行业");
    expected.push_back("甲乙概念/概念/15");
    std::vector<std::string> shown;
    for (int r = 0; r < ListRows(blocks); ++r) {
        // User blocks are left out of this comparison, as the expected list does not cover them.
        // The row count is still checked against the dialog's blockCount.
        if (ListText(blocks, r, 1) == "自定") continue;
        std::string row = ListText(blocks, r, 0) + "/" + ListText(blocks, r, 1);
        if (ListText(blocks, r, 1) == "概念") row += "/" + ListText(blocks, r, 2);
        shown.push_back(row);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(ListRows(blocks), dialog->blockCount);
    ASSERT_EQ(ListRows(pages), 2);
    EXPECT_EQ(ListText(pages, 0, 0), "第一页");
    EXPECT_EQ(ListText(pages, 0, 1), "1");
    EXPECT_EQ(ListText(pages, 1, 0), "第二页");
    // Rows are numbered as the grid keeps them: the first stock is 1, the unknown code and the
    // blank line are skipped, the next stock is 2 and this one is 3.
    EXPECT_EQ(ListText(pages, 1, 1), "3");
    Pump();
    EXPECT_TRUE(CaptureWindow(dialog->m_hWnd, "report_stock_blocks"));

    // Enter on the concept row: the grid shows block 300 with the stock; on the second page row: the page
    // at that row. The focus goes to the main window; with the focus elsewhere Enter does nothing.
    ::SetForegroundWindow(dialog->m_hWnd);
    // The row is searched by name, because its position depends on which other blocks the stock
    // belongs to.
    int conceptRow = -1;
    for (int r = 0; r < ListRows(blocks); ++r)
        if (ListText(blocks, r, 0) == "甲乙概念") conceptRow = r;
    ASSERT_GE(conceptRow, 0);
    SelectAndFocusRow(blocks, conceptRow);
    ::SetFocus(blocks);
    // Enter acts on the list that has the focus, so without it the jump checks below would say
    // nothing.
    ASSERT_EQ(::GetFocus(), blocks);
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
    SelectAndFocusRow(pages, 1);
    ::SetFocus(pages);
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
    ::SetFocus(::GetDlgItem(dialog->m_hWnd, IDC_BLOCK_FOLLOW));
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
    // Three times Enter was sent, but the third came with the focus on the check box and must add
    // no jump.
    ASSERT_EQ(host.grid->jumps.size(), 2u);
    EXPECT_EQ(host.grid->jumps[0].first, 300u);
    EXPECT_EQ(host.grid->jumps[0].second, stock);
    // WPARAM is unsigned, so -3 arrives as a huge number; the cast to int brings it back.
    EXPECT_EQ(static_cast<int>(host.grid->jumps[1].first), -3);
    // The key packs group, section and row: group 2 and section 1 give 129, times 2097152 plus row
    // 3 is 270532611. The group is its position in host.groups, not its file number.
    EXPECT_EQ(host.grid->jumps[1].second, (2 * 64 + 1) * 2097152LL + 3);
    EXPECT_EQ(dialog->selectedBlock, conceptRow);
    EXPECT_EQ(dialog->selectedPage, 1);

    // The hint "双击查看板块行情.": a double-click on a row opens it, whichever control has the focus.
    ::SetFocus(::GetDlgItem(dialog->m_hWnd, IDC_BLOCK_FOLLOW));
    // The focus stays on the check box, so these jumps can only come from the double-click and not
    // from the path that Enter takes.
    SelectAndFocusRow(blocks, conceptRow);
    DoubleClickRow(blocks, conceptRow);
    ASSERT_EQ(host.grid->jumps.size(), 3u) << "a double-click on a block row opens nothing";
    EXPECT_EQ(host.grid->jumps[2].first, 300u);
    EXPECT_EQ(host.grid->jumps[2].second, stock);
    SelectAndFocusRow(pages, 0);
    DoubleClickRow(pages, 0);
    ASSERT_EQ(host.grid->jumps.size(), 4u) << "a double-click on a page row opens nothing";
    EXPECT_EQ(static_cast<int>(host.grid->jumps[3].first), -3);
    EXPECT_EQ(host.grid->jumps[3].second, (2 * 64 + 0) * 2097152LL + 1);
    EXPECT_EQ(dialog->selectedPage, 0);

    // Linked: the active view's stock is followed on the timer; unlinked it is not.
    const int other = StockOf(1, 30);
    // The timer message is sent directly, so the test does not wait for a real tick.
    host.activeStock = other;
    ::SendMessageA(dialog->m_hWnd, WM_TIMER, 256, 0);
    EXPECT_EQ(dialog->stock, other);
    EXPECT_NE(WindowText(dialog->m_hWnd).find(g_StockData->GetStockByIndex(other)->code), std::string::npos);
    ::CheckDlgButton(dialog->m_hWnd, IDC_BLOCK_FOLLOW, BST_UNCHECKED);
    host.activeStock = stock;
    ::SendMessageA(dialog->m_hWnd, WM_TIMER, 256, 0);
    EXPECT_EQ(dialog->stock, other);
    // A message from the frame still shows the stock it names.
    ::SendMessageA(dialog->m_hWnd, kShowStockBlocks, static_cast<WPARAM>(stock), 0);
    EXPECT_EQ(dialog->stock, stock);

    // "关闭" asks the frame to close it and keeps the box unticked for the next one.
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(host.closed, dialog);
    EXPECT_EQ(CStockBlocksDlg::RememberedFollow, 0);
    // The host only recorded the request to close, so the window still exists. The test destroys
    // it and then deletes the object, which OpenStockBlocksDlg returned from the heap.
    dialog->DestroyWindow();
    delete dialog;

    // Without the pages' rights no page rows; the next dialog starts unlinked.
    host.rights = false;
    dialog = OpenStockBlocksDlg(nullptr, host, stock);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(::IsDlgButtonChecked(dialog->m_hWnd, IDC_BLOCK_FOLLOW), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(ListRows(::GetDlgItem(dialog->m_hWnd, IDC_BLOCK_PAGES)), 0);
    EXPECT_GT(ListRows(::GetDlgItem(dialog->m_hWnd, IDC_BLOCK_LIST)), 0);
    dialog->DestroyWindow();
    delete dialog;
}

TEST_F(ReportDialogsTest, IndicatorSortWritesTheEditedSlot)
{
    const std::string folder = fixture::MakeTempFolder("indexsort");
    CalcInterface calc;
    ASSERT_EQ(calc.Init(folder.c_str(), folder.c_str(), "", ""), 1);
    SortIndicatorSet set;
    set.editedIndicator = 1;
    // A value other than 0, so that finding 0 after OK proves the slot was written.
    set.slots[1].index = 5;

    {
        // OK untouched: formula 0 for day bars with the panel's values.
        CIndexSortDlg dialog(calc, set);
        ASSERT_TRUE(dialog.Create(IDD_INDEX_SORT, nullptr));
        HWND list = ::GetDlgItem(dialog.m_hWnd, IDC_SORT_FORMULAS);
        EXPECT_EQ(ListRows(list), calc.GetIndexNum(CALC_INDICATOR));
        EXPECT_EQ(SelectedListRow(list), 0);
        const tag_INDEXINFO* first = calc.GetIndexInfo(CALC_INDICATOR, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(ListText(list, 0, 0), std::string(first->name));
        EXPECT_EQ(ListText(list, 0, 1), std::string(first->description));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, IDC_SORT_PERIOD)));
        // The period box is hidden, but its selection still decides what OK writes: position 5
        // becomes period 4, the day bars.
        EXPECT_EQ(::SendDlgItemMessageA(dialog.m_hWnd, IDC_SORT_PERIOD, CB_GETCURSEL, 0, 0), 5);
        std::vector<int> shown;
        // The values are read before OK, to compare them with what the slot receives. A slot takes
        // at most six.
        for (int k = 0; k < first->paramCount && k < 6; ++k) shown.push_back(dialog.Panel().ParamValue(k));
        ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(set.slots[1].index, 0);
        EXPECT_EQ(set.slots[1].period, 4);
        for (size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(set.slots[1].params[k], shown[k]) << k;
        dialog.DestroyWindow();
    }
    {
        // Another formula and a typed value: the slot and the engine's day value take it.
        const int macd = calc.GetIndexNo(CALC_INDICATOR, "MACD");
        ASSERT_GE(macd, 0);
        CIndexSortDlg dialog(calc, set);
        ASSERT_TRUE(dialog.Create(IDD_INDEX_SORT, nullptr));
        ::ShowWindow(dialog.m_hWnd, SW_SHOW);
        HWND list = ::GetDlgItem(dialog.m_hWnd, IDC_SORT_FORMULAS);
        SelectAndFocusRow(list, macd);
        EXPECT_EQ(dialog.selectedFormula, macd);
        const tag_INDEXINFO* record = calc.GetIndexInfo(CALC_INDICATOR, macd);
        ASSERT_GE(record->paramCount, 1);
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog.Panel().m_hWnd, IDC_PANEL_EDIT1)));
        EXPECT_EQ(dialog.Panel().ParamValue(0), static_cast<int>(GetParamValue(record, 0, 4)));
        // The edit ids are consecutive, so this is the first field after the used ones: with three
        // parameters, fields 0 to 2 show and field 3 must be hidden.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.Panel().m_hWnd, IDC_PANEL_EDIT1 + record->paramCount)));
        ::SetDlgItemTextA(dialog.Panel().m_hWnd, IDC_PANEL_EDIT1, "20");
        Pump();
        EXPECT_TRUE(CaptureWindow(dialog.m_hWnd, "report_indicator_sort"));
        ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(set.slots[1].index, macd);
        EXPECT_EQ(set.slots[1].params[0], 20);
        // OK also changes the engine's own record, where index 4 holds the day-bar value. The slot
        // keeps an integer, the engine a float.
        EXPECT_EQ(GetParamValue(calc.GetIndexInfo(CALC_INDICATOR, macd), 0, 4), 20.0f);
        dialog.DestroyWindow();
    }
    {
        // Cancel leaves the slots alone.
        const SortIndicatorSet before = set;
        CIndexSortDlg dialog(calc, set);
        ASSERT_TRUE(dialog.Create(IDD_INDEX_SORT, nullptr));
        // Both the formula and a parameter are changed before Cancel, so a write of either one
        // would show below.
        SelectAndFocusRow(::GetDlgItem(dialog.m_hWnd, IDC_SORT_FORMULAS), 2);
        ::SetDlgItemTextA(dialog.Panel().m_hWnd, IDC_PANEL_EDIT1, "99");
        ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(set.slots[1].index, before.slots[1].index);
        EXPECT_EQ(set.slots[1].params[0], before.slots[1].params[0]);
        dialog.DestroyWindow();
    }
    fixture::RemoveFolder(folder);
}

TEST_F(ReportDialogsTest, PeriodRankingChoosesAndOpensTheReport)
{
    ShellAnswers answers;
    std::vector<std::string> shown;
    // Collects the texts instead of opening a box, which would stop the test until someone
    // answered it.
    answers->message = [&](HWND, const char* text, const char*, unsigned) {
        shown.push_back(text);
        return IDOK;
    };
    // With nothing remembered the dialog has to work out its default range. This and the reset of
    // the view memory must come before the dialog is made.
    CPeriodReportUnit::RememberedStart = CPeriodReportUnit::RememberedEnd = 0;
    TheHisViewMemory = HisViewMemory();
    host.exact = false;
    CPeriodRankDlg dialog(host);
    ASSERT_TRUE(dialog.Create(IDD_PERIOD_RANK, nullptr));
    ::ShowWindow(dialog.m_hWnd, SW_SHOW);
    HWND d = dialog.m_hWnd, list = ::GetDlgItem(d, IDC_RANK_LIST);
    // The data date and 15 days before it, remembered; the option's state; the categories with 深沪Ａ股.
    EXPECT_EQ(ReportPickerDate(::GetDlgItem(d, IDC_DATE_END)), dataDate);
    EXPECT_EQ(ReportPickerDate(::GetDlgItem(d, IDC_DATE_START)), 20240523);
    EXPECT_EQ(CPeriodReportUnit::RememberedStart, 20240523);
    EXPECT_EQ(::IsDlgButtonChecked(d, IDC_RANK_EXACT), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(::SendMessageA(list, CB_GETCOUNT, 0, 0), 18);
    EXPECT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), 6);
    Pump();
    EXPECT_TRUE(CaptureWindow(d, "report_period_rank"));

    // 常见板块: regions, industries, concept blocks and user blocks; entry 39 is the eighth industry.
    ::CheckRadioButton(d, IDC_RANK_RANGE1, IDC_RANK_RANGE1 + 1, IDC_RANK_RANGE1 + 1);
    // The radio state was set just before, because Click only sends the command and the dialog
    // refills its list from that state.
    Click(d, IDC_RANK_RANGE1 + 1);
    EXPECT_EQ(::SendMessageA(list, CB_GETCOUNT, 0, 0),
              kRegionCount + kIndustryCount + SystemBlockCount + static_cast<int>(LiveState().blockCfg.size()));
    EXPECT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
    ::SendMessageA(list, CB_SETCURSEL, 39, 0);
    ::CheckRadioButton(d, IDC_RANK_KIND1, IDC_RANK_KIND1 + 3, IDC_RANK_KIND1 + 3);
    ::CheckDlgButton(d, IDC_RANK_EXACT, BST_CHECKED);

    // An open report view is closed when the choice is taken.
    host.report = OpenReportInFrame(*session, host.reportShell, "旧报表");
    // Dates that fail the check: the message, the focus on the start picker, nothing taken.
    SetPicker(d, IDC_DATE_START, 20240605);
    SetPicker(d, IDC_DATE_END, 20240601);
    ::SetForegroundWindow(d);
    // The end lies before the start, so the choice is refused before anything is stored or the
    // open report is closed.
    EXPECT_FALSE(dialog.Accept());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "日期输入不合法!");
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(d, IDC_DATE_START));
    EXPECT_EQ(TheHisViewMemory.startPage, 0);
    // Without a list choice OK does nothing, silently.
    SetPicker(d, IDC_DATE_END, 20240607);
    ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // The dates are valid now, so only the missing list selection can refuse this one; the message
    // count must stay at 1.
    EXPECT_FALSE(dialog.Accept());
    EXPECT_EQ(shown.size(), 1u);
    ::SendMessageA(list, CB_SETCURSEL, 39, 0);
    ASSERT_TRUE(dialog.Accept());
    EXPECT_EQ(TheHisViewMemory.startPage, 3);
    // The fourth radio button is kind 3, which the opened report shows as Amplitude further down.
    EXPECT_EQ(TheHisViewMemory.startKind, 3);
    EXPECT_EQ(TheHisViewMemory.reportType, -1);
    // Entry 39 follows 32 regions, so it is industry 7 counted from 0, and industry blocks are
    // numbered from 200: 200 + 7 = 207.
    EXPECT_EQ(TheHisViewMemory.reportSubIndex, 207);
    EXPECT_TRUE(host.exact);
    EXPECT_EQ(CPeriodReportUnit::RememberedStart, 20240605);
    EXPECT_EQ(CPeriodReportUnit::RememberedEnd, 20240607);
    EXPECT_EQ(host.closedReports, 1);
    EXPECT_EQ(host.report, nullptr);
    dialog.DestroyWindow();

    // The report view it opens starts on the period report, 振荡幅度, block 207, over the chosen range.
    CHisView* view = OpenPeriodReportView(host, true);
    ASSERT_NE(view, nullptr);
    Pump();
    EXPECT_EQ(view->CurrentPage(), 3);
    EXPECT_EQ(view->Period().Kind(), CPeriodReportUnit::Amplitude);
    int type = 0, sub = 0;
    view->Period().GetType(&type, &sub);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(sub, 207);
    EXPECT_EQ(view->Period().StartDate(), 20240605);
    EXPECT_EQ(view->Period().EndDate(), 20240607);
}

// Finds this thread's dialog that has control `id` and clicks `button` in it, once.
struct ModalClick {
    int id;
    int button;
    bool done;
};
// Globals, because a timer procedure gets no pointer of its own. A test fills the entries and the
// count before it starts the timer.
ModalClick g_clicks[2];
int g_clickCount = 0;

// Works a modal dialog from inside its own message loop, while the test is blocked in the call
// that opened it. One tick handles the first click not yet done, so the clicks happen in array
// order, even across two dialogs that open one after the other.
void CALLBACK ClickInModal(HWND, UINT, UINT_PTR timer, DWORD)
{
    for (int k = 0; k < g_clickCount; ++k) {
        ModalClick& c = g_clicks[k];
        if (c.done) continue;
        struct Search {
            int id;
            HWND found;
        } search = {c.id, nullptr};
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND w, LPARAM p) -> BOOL {
                Search* s = reinterpret_cast<Search*>(p);
                // Only a visible window counts, so a dialog still being built is left for a later
                // tick. Returning FALSE ends the search at the first match.
                if (::IsWindowVisible(w) && ::GetDlgItem(w, s->id)) {
                    s->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        // The dialog is not up yet. The timer keeps running and the next tick tries again.
        if (!search.found) return;
        // Marked before the message goes out, so a later tick cannot click twice. The click is
        // posted, not sent, so its handler runs from the dialog's loop after this callback has
        // returned.
        c.done = true;
        ::PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(search.found, c.button)));
        // The timer has no window, so it is ended by its id, and only after the last click has
        // been posted.
        if (k == g_clickCount - 1) ::KillTimer(nullptr, timer);
        return;
    }
}

TEST_F(ReportDialogsTest, IntervalStatisticsFiguresAndDates)
{
    const std::vector<BARRECORD> bars = DayBars(60);
    const STOCKRECORD* record = g_StockData->GetStockByIndex(StockOf(0, 12));
    ASSERT_NE(record, nullptr);
    CIntervalStatDlg dialog(host);
    // The data must be set before Create, which fills the texts and pickers from them. Bars 5 to
    // 45 count both ends, which makes 41.
    dialog.SetData(record, bars.data(), 60, 5, 45, 4);
    ASSERT_TRUE(dialog.Create(IDD_INTERVAL_STAT, nullptr));
    ::ShowWindow(dialog.m_hWnd, SW_SHOW);
    HWND d = dialog.m_hWnd;
    // The figures are those of the statistics over bars 5-45 (41 day bars: volumes in thousands).
    const IntervalStatTexts expected = ComputeIntervalStats(IntervalFactsOf(record), bars.data(), 60, 5, 45, 4,
                                                            [](double v) { return std::string(FormatValueUnits(v)); });
    const struct {
        int id;
        std::string text;
    } shownTexts[] = {{IDC_STAT_OPEN, expected.open},
                      {IDC_STAT_HIGH, expected.high},
                      {IDC_STAT_LOW, expected.low},
                      {IDC_STAT_CLOSE, expected.close},
                      {IDC_STAT_VOLUME, expected.volume},
                      {IDC_STAT_AMOUNT, expected.amount},
                      {IDC_STAT_AVERAGE, expected.average},
                      {IDC_STAT_RISE, expected.rise},
                      {IDC_STAT_AMPLITUDE, expected.amplitude},
                      {IDC_STAT_TURNOVER, expected.turnover},
                      {IDC_STAT_BARS, "41个"}};
    for (const auto& s : shownTexts) EXPECT_EQ(WindowText(::GetDlgItem(d, s.id)), s.text) << s.id;
    EXPECT_EQ(WindowText(d), std::string(record->name) + " 区间统计");
    EXPECT_EQ(ReportPickerDate(::GetDlgItem(d, IDC_DATE_START)), bars[5].date);
    EXPECT_EQ(ReportPickerDate(::GetDlgItem(d, IDC_DATE_END)), bars[45].date);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(d, IDC_DATE_START)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(d, IDC_STAT_START)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d, IDC_STAT_PERIOD_RANK)));
    Pump();
    EXPECT_TRUE(CaptureWindow(d, "report_interval_stats"));

    // An end between two bars takes the earlier bar; an end before the start collapses onto bar last.
    SetPicker(d, IDC_DATE_START, 20240103);
    SetPicker(d, IDC_DATE_END, 20240130);
    NotifyPickerChange(d, IDC_DATE_END);
    EXPECT_EQ(dialog.First(), 2);
    // There is no bar for 20240130, so the end falls back to 20240128, which is bar 27. The start
    // 20240103 is bar 2, and 27 - 2 + 1 gives the 26 bars.
    EXPECT_EQ(dialog.Last(), 27);
    EXPECT_EQ(WindowText(::GetDlgItem(d, IDC_STAT_BARS)), "26个");
    SetPicker(d, IDC_DATE_START, 20240210);
    SetPicker(d, IDC_DATE_END, 20240205);
    NotifyPickerChange(d, IDC_DATE_START);
    EXPECT_EQ(dialog.First(), dialog.Last());
    // The start picker is moved as well, so the dialog shows the date of the one bar that its
    // figures cover.
    EXPECT_EQ(ReportPickerDate(::GetDlgItem(d, IDC_DATE_START)), bars[static_cast<size_t>(dialog.Last())].date);
    EXPECT_EQ(WindowText(::GetDlgItem(d, IDC_STAT_BARS)), "1个");
    dialog.DestroyWindow();

    // Minute bars: the time texts instead of the pickers, and no follow-up reports.
    CIntervalStatDlg minutes(host);
    // The same bars passed with period 0 count as minute bars: the period argument decides the
    // layout, not the dates.
    minutes.SetData(record, bars.data(), 60, 5, 9, 0);
    ASSERT_TRUE(minutes.Create(IDD_INTERVAL_STAT, nullptr));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(minutes.m_hWnd, IDC_DATE_START)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(minutes.m_hWnd, IDC_STAT_BLOCK_RANK)));
    minutes.DestroyWindow();
}

TEST_F(ReportDialogsTest, IntervalStatisticsStartsTheRankingsThroughItsEntry)
{
    // The stock's own day bars, on the market's trading days.
    STOCKRECORD* record = g_StockData->GetStockByIndex(StockOf(0, 12));
    // The dates of DayBars include weekends, such as 20240106, and a report snaps its range to
    // trading days. Real bars keep the dates unchanged, so they can be compared exactly.
    const std::vector<BARRECORD> bars = g_StockData->StockBars(record, BarQuery().WithoutToday());
    ASSERT_GT(static_cast<int>(bars.size()), 60);
    // "板块排行": the report view opens on the hot blocks over the dialog's dates.
    g_clicks[0] = {IDC_STAT_BLOCK_RANK, IDC_STAT_BLOCK_RANK, false};
    g_clickCount = 1;
    ::SetTimer(nullptr, 0, 50, ClickInModal);
    // Blocks until the posted click ends the dialog. The report has been opened by the time it
    // returns.
    EXPECT_EQ(RunIntervalStatDlg(nullptr, host, record, bars.data(), static_cast<int>(bars.size()), 30, 50, 4), IDOK);
    ASSERT_NE(host.report, nullptr);
    EXPECT_EQ(host.report->CurrentPage(), 0);
    EXPECT_EQ(host.report->HotBlocks().StartDate(), bars[30].date);
    EXPECT_EQ(host.report->HotBlocks().EndDate(), bars[50].date);

    // "阶段排行": the period ranking with the dialog's dates, then the period report.
    g_clicks[0] = {IDC_STAT_PERIOD_RANK, IDC_STAT_PERIOD_RANK, false};
    // The second click waits for the dialog with the ranking list and accepts it as it stands, so
    // the dates it stores are those handed over from the statistics.
    g_clicks[1] = {IDC_RANK_LIST, IDOK, false};
    g_clickCount = 2;
    ::SetTimer(nullptr, 0, 50, ClickInModal);
    EXPECT_EQ(RunIntervalStatDlg(nullptr, host, record, bars.data(), static_cast<int>(bars.size()), 30, 50, 4), IDOK);
    // The first run left its report open, and the second has to close it before opening its own.
    EXPECT_EQ(host.closedReports, 1);  // the hot-block report's view
    ASSERT_NE(host.report, nullptr);
    EXPECT_EQ(host.report->CurrentPage(), 3);
    EXPECT_EQ(CPeriodReportUnit::RememberedStart, bars[30].date);
    EXPECT_EQ(CPeriodReportUnit::RememberedEnd, bars[50].date);
}

TEST_F(ReportDialogsTest, IndicatorSortEntryAppendsASlot)
{
    const std::string folder = fixture::MakeTempFolder("indexsortrun");
    CalcInterface calc;
    ASSERT_EQ(calc.Init(folder.c_str(), folder.c_str(), "", ""), 1);
    SortIndicatorSet set;
    set.count = 1;
    // "加入排序指标" with OK: slot 1 is written and counted; with four in use nothing opens.
    g_clicks[0] = {IDC_SORT_FORMULAS, IDOK, false};
    g_clickCount = 1;
    ::SetTimer(nullptr, 0, 50, ClickInModal);
    EXPECT_EQ(RunIndexSortDlg(nullptr, calc, set, true), IDOK);
    // Appending takes the first free slot, whose number is the old count: with one slot in use it
    // writes slot 1 and the count becomes 2.
    EXPECT_EQ(set.count, 2);
    EXPECT_EQ(set.editedIndicator, 1);
    EXPECT_EQ(set.slots[1].period, 4);
    // "更改排序指标" cancelled: the count stays.
    g_clicks[0] = {IDC_SORT_FORMULAS, IDCANCEL, false};
    ::SetTimer(nullptr, 0, 50, ClickInModal);
    // Changing instead of appending edits the last slot in use, count - 1, which is slot 1 again.
    EXPECT_EQ(RunIndexSortDlg(nullptr, calc, set, false), IDCANCEL);
    EXPECT_EQ(set.count, 2);
    EXPECT_EQ(set.editedIndicator, 1);
    set.count = 4;
    // No timer is running here, so a dialog that did open would block the test. The call has to
    // return by itself, with the cancel result.
    EXPECT_EQ(RunIndexSortDlg(nullptr, calc, set, true), IDCANCEL);
    fixture::RemoveFolder(folder);
}

}  // namespace
