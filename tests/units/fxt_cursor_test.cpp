// The K-line chart's keyboard cursor on a chart of its own, without a unit: where the keys put the cursor bar
// and the selection, and what they ask of the unit that owns the cursor: the paints, the bar published to the
// other units and shown in the data window, the interval statistics, the older bars of a zoom out.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/units/fxt_chart_test_util.h"
#include "units/kline/fxt_cursor.h"

namespace {

using namespace fxt_test;

constexpr int kBars = 200;
constexpr int kZoom = 40;
constexpr ChartPoint kOrigin{10, 20};

struct Published {
    int viewY;
    int bar;
};

class RecordingCursorHost : public IFxtCursorHost {
public:
    explicit RecordingCursorHost(TestChart& chart) : m_chart(chart) {}

    HWND CursorView() const override { return nullptr; }
    ChartPoint CursorViewOrigin() const override { return kOrigin; }
    // As the unit's paint does, the bars are laid out again where they stand.
    void RepaintChart() override
    {
        ++repaints;
        m_chart.LayoutBars(1, 1);
    }
    void DrawCursorCross(HDC) override { ++crossDraws; }
    void EraseCursorCross(HDC) override {}
    void EraseCursorCrossOnView() override { ++crossErasedOnView; }
    void CursorCrossPaintedOver() override {}
    bool CursorDataWindowShown() const override { return dataWindowShown; }
    void ShowCursorDataWindow() override
    {
        dataWindowShown = true;
        ++dataWindowOpens;
    }
    void FormatCursorBar(int bar) override { formatted.push_back(bar); }
    void NotifyCursorDataWindow() override { ++dataWindowNotes; }
    void PublishCursor(int viewY, int bar) override { published.push_back(Published{viewY, bar}); }
    void CursorPointerMoved(ChartPoint) override {}
    void OpenCursorInterval(int first, int last) override { intervals.push_back({first, last}); }
    bool CursorHostOnline() const override { return online; }
    bool CursorOlderBarsAwaited() const override { return awaited; }
    bool CursorHistoryComplete() const override { return complete; }
    void AskOlderCursorBars() override { ++olderAsked; }

    int repaints = 0;
    int crossDraws = 0;
    int crossErasedOnView = 0;
    bool dataWindowShown = false;
    int dataWindowOpens = 0;
    int dataWindowNotes = 0;
    std::vector<int> formatted;
    std::vector<Published> published;
    std::vector<std::pair<int, int>> intervals;
    bool online = false;
    bool awaited = false;
    bool complete = false;
    int olderAsked = 0;

private:
    TestChart& m_chart;
};

// A key held down (the thread's key state) for as long as it lives.
class HeldKey {
public:
    explicit HeldKey(int key)
    {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        std::memcpy(state, m_saved, sizeof state);
        state[key] |= 0x80;
        ::SetKeyboardState(state);
    }
    ~HeldKey() { ::SetKeyboardState(m_saved); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    BYTE m_saved[256] = {};
};

class FxtCursorTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::fill(std::begin(PaneTableCache()), std::end(PaneTableCache()), 0.0f);
        SetChartValueAxisWidth(kValueAxisWidth);
        chart.UseStock(0);
        chart.m_paneCount = 1;
        chart.Place(0, chart.AddIndex(KIND_BARS, -1, -1));
        chart.LoadMainBars(bars.data(), kBars);
        chart.SetChartArea(ChartRect{0, 0, 443, 300});
        LayOut(kZoom);
        ASSERT_GT(chart.m_firstVisible, 0);
        ASSERT_EQ(chart.m_lastVisible, kBars - 1);
    }
    void LayOut(int zoom)
    {
        chart.m_zoomCount = zoom;
        chart.m_lastVisible = kBars - 1;
        chart.LayoutPanes();
        chart.LayoutBars(1, 0);
    }
    // The window taken back from the newest end (as a drag of the date strip does) and painted there.
    void TakeWindowBack(int bars)
    {
        ASSERT_EQ(chart.ScrollBars(-bars, 1), 1);
        chart.LayoutBars(1, 1);
    }
    int SelectedDate() const { return chart.m_selectedBarCopy.date; }

    UserIniSettings user;
    CoreFormulas formulas;
    TestChart chart{user, formulas};
    std::vector<BARRECORD> bars = DayBars(kBars);
    RecordingCursorHost host{chart};
    CFxtCursor cursor{chart, host};
};

TEST_F(FxtCursorTest, RightWithoutACursorSelectsTheNewestVisibleBarAndLeftStepsBack)
{
    const int last = chart.m_lastVisible;
    EXPECT_EQ(cursor.OnLeftRight(true, 1), 1);
    EXPECT_EQ(chart.m_selectedPointFlag, 1);
    EXPECT_EQ(chart.m_cursorBar, last);
    EXPECT_EQ(SelectedDate(), bars[last].date);
    EXPECT_EQ(host.dataWindowOpens, 1);
    ASSERT_EQ(host.published.size(), 1u);
    EXPECT_EQ(host.published[0].bar, last);
    EXPECT_EQ(host.published[0].viewY, kOrigin.y + chart.m_selectedPoint.y);
    EXPECT_EQ(host.formatted.back(), last);

    EXPECT_EQ(cursor.OnLeftRight(false, 1), 1);
    EXPECT_EQ(chart.m_cursorBar, last - 1);
    EXPECT_EQ(chart.m_selectedBar, last - 1);
    EXPECT_EQ(SelectedDate(), bars[last - 1].date);
    EXPECT_EQ(host.published.back().bar, last - 1);
    EXPECT_EQ(host.formatted.back(), last - 1);
    // The window did not move, the data window opened once.
    EXPECT_EQ(chart.m_lastVisible, last);
    EXPECT_EQ(host.repaints, 0);
    EXPECT_EQ(host.dataWindowOpens, 1);
}

TEST_F(FxtCursorTest, HomeThenLeftScrollsTheWindowBackOneBar)
{
    TakeWindowBack(20);
    cursor.OnLeftRight(true, 1);
    const int first = chart.m_firstVisible;
    EXPECT_EQ(cursor.OnHomeEnd(true), 1);
    EXPECT_EQ(chart.m_cursorBar, first);
    EXPECT_EQ(SelectedDate(), bars[first].date);
    EXPECT_EQ(host.repaints, 0);

    cursor.OnLeftRight(false, 1);
    EXPECT_EQ(chart.m_firstVisible, first - 1);
    EXPECT_EQ(chart.m_cursorBar, first - 1);
    EXPECT_EQ(SelectedDate(), bars[first - 1].date);
    EXPECT_EQ(host.repaints, 1);
    EXPECT_EQ(host.published.back().bar, first - 1);
}

TEST_F(FxtCursorTest, CtrlEndJumpsToTheNewestBarFromAWindowTakenBack)
{
    TakeWindowBack(50);
    const int back = chart.m_lastVisible;
    ASSERT_LT(back, kBars - 1);
    cursor.OnLeftRight(true, 1);
    ASSERT_EQ(chart.m_cursorBar, back);
    {
        HeldKey control(VK_CONTROL);
        EXPECT_EQ(cursor.OnHomeEnd(false), 1);
    }
    EXPECT_EQ(chart.m_lastVisible, kBars - 1);
    EXPECT_EQ(chart.m_cursorBar, kBars - 1);
    EXPECT_EQ(SelectedDate(), bars[kBars - 1].date);
    EXPECT_EQ(host.repaints, 1);
    EXPECT_EQ(host.published.back().bar, kBars - 1);
}

TEST_F(FxtCursorTest, TwoSpacesOpenTheIntervalBetweenTheirBars)
{
    // No cursor: no bar to mark.
    EXPECT_EQ(cursor.OnSpace(), 1);
    cursor.OnLeftRight(true, 1);
    const int last = chart.m_cursorBar;
    cursor.OnSpace();
    EXPECT_TRUE(host.intervals.empty());
    for (int i = 0; i < 3; ++i) cursor.OnLeftRight(false, 1);
    cursor.OnSpace();
    ASSERT_EQ(host.intervals.size(), 1u);
    EXPECT_EQ(host.intervals[0].first, last);
    EXPECT_EQ(host.intervals[0].second, last - 3);
    EXPECT_EQ(host.repaints, 1);
    // The marks were cleared: the next Space starts a new interval.
    cursor.OnSpace();
    EXPECT_EQ(host.intervals.size(), 1u);
}

TEST_F(FxtCursorTest, EscapeTakesTheCursorAwayOnlyWhenThereIsOne)
{
    EXPECT_EQ(cursor.OnEscape(), 0);
    EXPECT_TRUE(host.formatted.empty());
    EXPECT_EQ(host.crossErasedOnView, 0);

    cursor.OnLeftRight(true, 1);
    cursor.OnLeftRight(false, 1);
    ASSERT_EQ(chart.m_cursorBar, kBars - 2);
    EXPECT_EQ(cursor.OnEscape(), 1);
    EXPECT_EQ(chart.m_selectedPointFlag, 0);
    EXPECT_EQ(chart.m_selectedBar, -1);
    EXPECT_EQ(chart.m_cursorBar, chart.m_lastVisible);
    EXPECT_EQ(host.formatted.back(), kBars - 1);
    EXPECT_EQ(host.crossErasedOnView, 1);
}

TEST_F(FxtCursorTest, ShiftUpMovesTheCrossRowAndPublishesIt)
{
    cursor.OnLeftRight(true, 1);
    const int y = chart.m_selectedPoint.y;
    ASSERT_GE(y, 21);
    const int draws = host.crossDraws;
    EXPECT_EQ(cursor.OnShiftArrow(true), 1);
    EXPECT_EQ(chart.m_selectedPoint.y, y - 1);
    EXPECT_EQ(host.crossDraws, draws + 1);
    EXPECT_EQ(host.published.back().viewY, kOrigin.y + y - 1);
    EXPECT_EQ(host.published.back().bar, chart.m_lastVisible);
}

TEST_F(FxtCursorTest, UpZoomsInAndRepaints)
{
    EXPECT_EQ(cursor.OnZoomKey(true), 1);
    EXPECT_LT(chart.m_zoomCount, kZoom);
    EXPECT_EQ(host.repaints, 1);
}

// Down by what the unit answers: the zoom steps while the window shows part of the history; with the whole
// history shown it asks the host for older bars online, waits while they are awaited, and does nothing once
// the history is complete offline.
TEST_F(FxtCursorTest, DownStepsAsksForOlderBarsOrWaitsByTheHostsAnswers)
{
    constexpr int kWhole = kBars + kEmptyRightSlots;
    struct Row {
        const char* name;
        int zoom;
        bool online, awaited, complete;
        bool zoomGrows;
        int olderAsked;
        int repaints;
    };
    const Row rows[] = {
        {"part of the history shown", kZoom, true, false, false, true, 0, 1},
        {"whole history online", kWhole, true, false, false, false, 1, 1},
        {"older bars awaited", kWhole, true, true, false, false, 0, 0},
        {"whole history offline", kWhole, false, false, true, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LayOut(row.zoom);
        host.online = row.online;
        host.awaited = row.awaited;
        host.complete = row.complete;
        host.olderAsked = 0;
        host.repaints = 0;
        EXPECT_EQ(cursor.OnZoomKey(false), 1);
        EXPECT_EQ(chart.m_zoomCount > row.zoom, row.zoomGrows);
        EXPECT_EQ(host.olderAsked, row.olderAsked);
        EXPECT_EQ(host.repaints, row.repaints);
    }
}

}  // namespace
