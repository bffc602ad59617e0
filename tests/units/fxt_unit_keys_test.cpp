// The K-line unit's message table over the fixture market's local history: the period keys, Escape with
// and without a cursor, the Space marks and the interval statistics (opened through the shell's chart tools), the
// history recall and the day step, Delete and the pane count, the period a layout gives, the overlay limit,
// the formula messages that do nothing, Tab and the keypad's common indicators, Home and End, Left and Right.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/app.h"
#include "libs/ZCalc/calc_interface.h"
#include "tests/units/fxt_unit_harness.h"
#include "units/panels/his_k_unit.h"

using namespace units;
using namespace kline_test;

namespace {

CWinApp theApp("K线消息测试");

constexpr int kKeysDayBars = 320;

struct OpenedRange {
    int first, last, count, period;
};
std::vector<OpenedRange> g_openedRanges;
std::vector<float> g_openedDays;

void RecordIntervalStats(HWND, const STOCKRECORD*, const BARRECORD* bars, int count, int first, int last, int period)
{
    if (bars != nullptr) g_openedRanges.push_back({first, last, count, period});
}
void RecordDayDetail(HWND, int, float close) { g_openedDays.push_back(close); }

class KLineKeys : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        for (int i = 0; i < kFavUseZbCount; ++i)
            std::snprintf(user.favUseZb[i], sizeof user.favUseZb[i], "%s", kFavUseZbNames[i]);
        for (int i = 0; i < kOftenUseZbCount; ++i)
            std::snprintf(user.oftenUseZb[i], sizeof user.oftenUseZb[i], "%s", kOftenUseZbNames[i]);
        user.zbWinNum = 4;
        user.fxtShowInfoDlg = false;
        view = new CComView2(UnitViewContext{market.Session(), answers, user, viewShell},
                             ComView2Options{market.UserPath()}, layoutShell);
        frame = MakeTestFrame(view, 900, 600, "K线消息");
        ASSERT_NE(frame, nullptr);
        DispatchPending();
        CFxtUnit::SetRememberedVisibleCount(130);
        SetChartValueAxisWidth(kValueAxisWidth);
        viewShell.tools.intervalStats = RecordIntervalStats;
        viewShell.tools.dayDetail = RecordDayDetail;
        g_openedRanges.clear();
        g_openedDays.clear();
    }
    void TearDown() override
    {
        TheTestShell.message = nullptr;
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) {
            view->SetEditMode(true);
            frame->DestroyWindow();
        }
        DispatchPending();
    }
    std::unique_ptr<CFxtUnit> LoadedUnit(int stockIndex = -1)
    {
        UNITINIT init{view, 0, &table, 9, FXT_UNIT, FXT_BIG, 1};
        auto unit = std::make_unique<CFxtUnit>(&init);
        unit->ProcessMsg(WM_SIZE, 0, 800 | 500 << 16);
        unit->SetStock(stockIndex >= 0 ? stockIndex : market.FirstStock(1));
        unit->RequestData();
        unit->ProcessMsg(WM_PAINT, 0, 0);
        return unit;
    }
    // The selected point switched on at a bar, as a click leaves it.
    static void SelectBar(CFxtUnit& unit, int bar)
    {
        unit.m_crossCursor = 0;
        unit.m_selectedPointFlag = 1;
        unit.m_selectedBar = bar;
        unit.m_cursorBar = bar;
        unit.m_selectedPoint = unit.GetBarPoint(bar - unit.m_firstVisible);
    }
    static std::vector<std::string> FirstNames(const CFxtUnit& unit)
    {
        std::vector<std::string> names;
        for (int p = 0; p < unit.PaneCount(); ++p)
            names.push_back(unit.m_panes[p].count > 0 ? unit.m_panes[p].slots[0]->name : "");
        return names;
    }

    KLineMarket market{kKeysDayBars};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    TestLayoutShell layoutShell;
    UnitTable table;
    CComView2* view = nullptr;
    CFrameWnd* frame = nullptr;
};

TEST_F(KLineKeys, ThePeriodKeysStepThroughTheCycle)
{
    struct Row {
        const char* what;
        UINT message;
        WPARAM key;
        int presses;
        std::vector<int> periods;  // after each press
    };
    const Row rows[] = {
        {"F8 from day",
         WM_KEYDOWN,
         VK_F8,
         7,
         {CHART_WEEK, CHART_MONTH, CHART_DAYN, CHART_QUARTER, CHART_YEAR, CHART_MIN1, CHART_MIN5}},
        {"] from day", WM_CHAR, ']', 2, {CHART_WEEK, CHART_MONTH}},
        {"[ from day", WM_CHAR, '[', 2, {CHART_MINN, CHART_MIN60}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto unit = LoadedUnit();
        ASSERT_EQ(+unit->m_period, CHART_DAY);
        for (int i = 0; i < row.presses; ++i) {
            EXPECT_EQ(unit->ProcessMsg(row.message, row.key, 1), 1);
            EXPECT_EQ(+unit->m_period, row.periods[static_cast<size_t>(i)]) << "press " << i + 1;
        }
    }
}

TEST_F(KLineKeys, EscapeLeavesThePageToTheHostWithoutACursorAndOnlyRemovesOne)
{
    auto unit = LoadedUnit();
    EXPECT_EQ(unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0), 0);

    const int bar = unit->m_lastVisible - 5;
    unit->m_crossCursor = 1;
    unit->m_crossPoint = unit->GetBarPoint(bar - unit->m_firstVisible);
    EXPECT_EQ(unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0), 1);
    EXPECT_EQ(unit->m_crossCursor, 0);
    EXPECT_EQ(unit->m_selectedPointFlag, 0);
    EXPECT_EQ(unit->m_selectedBar, -1);
    EXPECT_EQ(unit->m_cursorBar, unit->m_lastVisible);

    SelectBar(*unit, bar);
    EXPECT_EQ(unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0), 1);
    EXPECT_EQ(unit->m_selectedPointFlag, 0);
    EXPECT_EQ(unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0), 0);
    // Leaving the view without closing the data window, and the pointer leaving, are the same Escape.
    SelectBar(*unit, bar);
    EXPECT_EQ(unit->LeaveView(false), 1);
    EXPECT_EQ(unit->m_selectedPointFlag, 0);
    SelectBar(*unit, bar);
    EXPECT_EQ(unit->MouseLeft(), 1);
    EXPECT_EQ(unit->m_selectedPointFlag, 0);
}

TEST_F(KLineKeys, TheSpaceMarksAndTheIntervalStatistics)
{
    auto unit = LoadedUnit();
    const int held = unit->HeldBars();
    const int a = unit->m_lastVisible - 20, b = unit->m_lastVisible - 3;

    // Two Spaces on one bar: the dialog for that one bar; the marks are gone after it.
    SelectBar(*unit, a);
    unit->ProcessMsg(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(g_openedRanges.empty());
    unit->ProcessMsg(WM_KEYDOWN, VK_SPACE, 0);
    ASSERT_EQ(g_openedRanges.size(), 1u);
    EXPECT_EQ(g_openedRanges[0].first, a);
    EXPECT_EQ(g_openedRanges[0].last, a);
    EXPECT_EQ(g_openedRanges[0].count, held);
    EXPECT_EQ(g_openedRanges[0].period, CHART_DAY);

    // Later bar first: smaller and larger mark. Escape between two marks forgets the first.
    SelectBar(*unit, b);
    unit->ProcessMsg(WM_KEYDOWN, VK_SPACE, 0);
    unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0);
    SelectBar(*unit, b);
    unit->ProcessMsg(WM_KEYDOWN, VK_SPACE, 0);
    SelectBar(*unit, a);
    unit->ProcessMsg(WM_KEYDOWN, VK_SPACE, 0);
    ASSERT_EQ(g_openedRanges.size(), 2u);
    EXPECT_EQ(g_openedRanges[1].first, a);
    EXPECT_EQ(g_openedRanges[1].last, b);

    // The interval statistics: 1 the visible bars; 0 the last right drag, nothing over one bar.
    EXPECT_EQ(unit->ShowIntervalStats(1), 1);
    ASSERT_EQ(g_openedRanges.size(), 3u);
    EXPECT_EQ(g_openedRanges[2].first, unit->m_firstVisible);
    EXPECT_EQ(g_openedRanges[2].last, std::min(unit->m_lastVisible, held - 1));

    // A right drag (the button still held: its release would open the menu).
    const int y = unit->m_panes[0].plot.top + 30;
    const int ax = unit->m_barX[static_cast<size_t>(a)];
    const int bx = unit->m_barX[static_cast<size_t>(b)];
    unit->ProcessMsg(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(ax, y));
    unit->ProcessMsg(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(ax, y));
    unit->ShowIntervalStats(0);
    EXPECT_EQ(g_openedRanges.size(), 3u);
    unit->ProcessMsg(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(bx, y));
    EXPECT_EQ(unit->ShowIntervalStats(0), 1);
    ASSERT_EQ(g_openedRanges.size(), 4u);
    EXPECT_EQ(g_openedRanges[3].first, a);
    EXPECT_EQ(g_openedRanges[3].last, b);
}

TEST_F(KLineKeys, TheHistoryRecallAndTheDayStepFillTheSelectedDay)
{
    auto unit = LoadedUnit();
    const int bar = unit->m_lastVisible - 7;
    const BARRECORD* bars = unit->MainBars();
    // No bar: nothing opens.
    EXPECT_EQ(unit->HistoryRecall(2), 0);
    EXPECT_TRUE(g_openedDays.empty());

    SelectBar(*unit, bar);
    EXPECT_EQ(unit->HistoryRecall(0), 1);
    ASSERT_EQ(g_openedDays.size(), 1u);
    const float close = bars[bar].close, before = bars[bar - 1].close;
    EXPECT_EQ(g_openedDays[0], close);
    const int date = bars[bar].date, selectedDate = panels::SelectedDayBar().bar.date;
    const float selectedPrev = panels::SelectedDayBar().prevClose;
    EXPECT_EQ(selectedDate, date);
    EXPECT_EQ(selectedPrev, before);

    // One day to the right and back, as a side unit steps the day: the bar's date is returned.
    const int next = bars[bar + 1].date;
    EXPECT_EQ(unit->StepDayBar(1), next);
    EXPECT_EQ(unit->m_cursorBar, bar + 1);
    const float prevOfNext = panels::SelectedDayBar().prevClose;
    EXPECT_EQ(prevOfNext, close);
    EXPECT_EQ(unit->StepDayBar(0), date);
    EXPECT_EQ(unit->m_cursorBar, bar);

    // Outside the day period neither acts.
    unit->ProcessMsg(WM_CHAR, ']', 1);
    ASSERT_EQ(+unit->m_period, CHART_WEEK);
    SelectBar(*unit, unit->m_lastVisible);
    EXPECT_EQ(unit->HistoryRecall(0), 0);
    EXPECT_EQ(unit->StepDayBar(1), 0);
    EXPECT_EQ(g_openedDays.size(), 1u);
}

TEST_F(KLineKeys, DeleteThenMorePanesBringsTheIndicatorBack)
{
    struct Row {
        const char* what;
        int pane;  // from the last: 0 the last pane, 1 the one before it
    };
    const Row rows[] = {{"the last pane", 0}, {"a pane before the last", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto unit = LoadedUnit();
        const int panes = unit->PaneCount();
        ASSERT_GE(panes, 3);
        const int pane = panes - 1 - row.pane;
        // The pane shows an indicator that is not its favourite.
        const int other = GetCalcInterface()->GetIndexNo(KIND_INDICATOR, "RSI");
        ASSERT_GE(other, 0);
        unit->m_currentPane = pane;
        unit->SelectIndex(other, false);
        ASSERT_STREQ(unit->m_panes[pane].slots[0]->name, "RSI");
        const std::vector<std::string> before = FirstNames(*unit);
        ChartObject object;
        object.selected = true;
        object.pane = pane;
        object.kind = KIND_INDICATOR;
        object.formula = other;
        unit->SelectObject(object);
        unit->ProcessMsg(WM_KEYDOWN, VK_DELETE, 0);
        ASSERT_EQ(unit->PaneCount(), panes - 1);
        unit->SetPaneCount(panes, false);
        ASSERT_EQ(unit->PaneCount(), panes);
        std::vector<std::string> expected = before;
        expected.erase(expected.begin() + pane);
        expected.push_back("RSI");
        EXPECT_EQ(FirstNames(*unit), expected);
    }
}

TEST_F(KLineKeys, TheMessagesOfTheTable)
{
    auto unit = LoadedUnit();
    // A layout's period: 12 is outside the codes, the day and its slot; nothing is loaded.
    unit->InitPeriod(2);
    EXPECT_EQ(+unit->m_period, CHART_MIN30);
    unit->InitPeriod(12);
    EXPECT_EQ(+unit->m_period, CHART_DAY);
    EXPECT_EQ(+unit->m_periodSlot, 5);

    // ApplyFormula of a kind past the five does nothing.
    const std::vector<std::string> names = FirstNames(*unit);
    const int counts = unit->m_panes[0].count;
    EXPECT_EQ(unit->ApplyFormula(
                  {static_cast<FormulaChoice::Kind>(5), GetCalcInterface()->GetIndexNo(KIND_INDICATOR, "RSI"), ""}),
              0);
    EXPECT_EQ(FirstNames(*unit), names);
    EXPECT_EQ(unit->m_panes[0].count, counts);

    // The selected-cell flag.
    EXPECT_EQ(unit->SetSelectedCell(true), 1);
    EXPECT_EQ(unit->SelectedCell(), 1);
    unit->SetSelectedCell(false);
    EXPECT_EQ(unit->SelectedCell(), 0);

    // Tab: the main-pane indicator into the current pane.
    unit->m_currentPane = unit->PaneCount() - 1;
    std::snprintf(user.firstChartZb, sizeof user.firstChartZb, "%s", "KDJ");
    EXPECT_EQ(unit->ProcessMsg(WM_KEYDOWN, VK_TAB, 0), 1);
    EXPECT_EQ(FirstNames(*unit).back(), "KDJ");
    std::snprintf(user.firstChartZb, sizeof user.firstChartZb, "%s", "NOSUCH");
    EXPECT_EQ(unit->ProcessMsg(WM_KEYDOWN, VK_TAB, 0), 1);
    EXPECT_EQ(FirstNames(*unit).back(), "KDJ");

    // The keypad's "*" and "/" post the next and the previous common indicator to the host view.
    MSG pending;
    while (::PeekMessageA(&pending, view->m_hWnd, UM_SELECTINDEX, UM_SELECTINDEX, PM_REMOVE)) {}
    unit->ProcessMsg(WM_KEYDOWN, VK_MULTIPLY, 0);
    unit->ProcessMsg(WM_KEYDOWN, VK_DIVIDE, 0);
    std::vector<int> posted;
    while (::PeekMessageA(&pending, view->m_hWnd, UM_SELECTINDEX, UM_SELECTINDEX, PM_REMOVE))
        posted.push_back(static_cast<int>(pending.wParam));
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_NE(posted[0], posted[1]);
}

TEST_F(KLineKeys, AFourthOverlayIsRefused)
{
    MessageRecorder messages;
    auto unit = LoadedUnit();
    AutoOverlaySettings& row = user.autoOverlay[0];
    row.switches = 0;
    row.count = 3;
    row.stocks[0] = market.FirstStock(0);
    row.stocks[1] = market.FirstStock(1, 1);
    row.stocks[2] = market.FirstStock(1, 2);
    unit->RunOverlayCommand(CUnitBase::OverlayCommand::kAuto);
    ASSERT_EQ(unit->m_overlayCount, 3);
    unit->RunOverlayCommand(CUnitBase::OverlayCommand::kAdd);
    EXPECT_EQ(messages.Last(), "最多只能叠加三只品种!");
    EXPECT_EQ(unit->m_overlayCount, 3);
}

TEST_F(KLineKeys, HomeEndLeftAndRightMoveTheSelectedPoint)
{
    auto unit = LoadedUnit();
    // Right without a cursor: the selected point on the last visible bar, which does not move yet.
    unit->ProcessMsg(WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(unit->m_selectedPointFlag, 1);
    EXPECT_EQ(unit->m_cursorBar, unit->m_lastVisible);
    // Left steps one bar back.
    unit->ProcessMsg(WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_EQ(unit->m_cursorBar, unit->m_lastVisible - 1);
    EXPECT_EQ(unit->m_selectedBar, unit->m_lastVisible - 1);
    // The window taken back from the newest end (as a drag of the date strip does).
    ASSERT_EQ(unit->ScrollBars(-20, 1), 1);
    unit->ProcessMsg(WM_PAINT, 0, 0);
    ASSERT_LT(unit->m_lastVisible, unit->HeldBars() - 1);
    // Home: the first visible bar; Left there scrolls one bar back with the point on the first bar.
    unit->ProcessMsg(WM_KEYDOWN, VK_HOME, 1);
    EXPECT_EQ(unit->m_cursorBar, unit->m_firstVisible);
    const int first = unit->m_firstVisible;
    unit->ProcessMsg(WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_EQ(unit->m_firstVisible, first - 1);
    EXPECT_EQ(unit->m_cursorBar, first - 1);
    EXPECT_EQ(unit->m_selectedBar, first - 1);
    // End: the last visible bar; Right there scrolls one bar on.
    unit->ProcessMsg(WM_KEYDOWN, VK_END, 1);
    EXPECT_EQ(unit->m_cursorBar, unit->m_lastVisible);
    const int last = unit->m_lastVisible;
    unit->ProcessMsg(WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(unit->m_lastVisible, last + 1);
    EXPECT_EQ(unit->m_cursorBar, last + 1);
    // Escape takes the point away; Home and End without a cursor are the keypad keys (nothing moves).
    EXPECT_EQ(unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0), 1);
    unit->ProcessMsg(WM_KEYDOWN, VK_HOME, 1);
    EXPECT_EQ(unit->m_selectedPointFlag, 0);
}

}  // namespace
