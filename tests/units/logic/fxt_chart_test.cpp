// The K-line chart's geometry: the pane proportion table and rectangles, the bar layout and scrolling, the
// value ranges of instances and panes in every axis mode, and the conversions between values and rows and
// between columns and bars, at their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/units/fxt_chart_test_util.h"

namespace {

using namespace fxt_test;

class ChartGeometry : public ::testing::Test {
protected:
    void SetUp() override { ResetShared(); }
    void TearDown() override { ResetShared(); }
    static void ResetShared()
    {
        std::fill(std::begin(PaneTableCache()), std::end(PaneTableCache()), 0.0f);
        SetChartValueAxisWidth(kValueAxisWidth);
    }

    // A chart of one pane with the bars, laid out on a unit of width x height.
    std::unique_ptr<TestChart> NewChart(const std::vector<BARRECORD>& bars, int zoom, int width = 843, int height = 400,
                                        int lastVisible = -1)
    {
        auto chart = std::make_unique<TestChart>(user, formulas);
        chart->UseStock(0);
        chart->m_paneCount = 1;
        chart->Place(0, chart->AddIndex(KIND_BARS, -1, -1));
        chart->LoadMainBars(bars.data(), static_cast<int>(bars.size()));
        chart->SetChartArea(ChartRect{0, 0, width, height});
        chart->m_zoomCount = zoom;
        chart->m_lastVisible = lastVisible >= 0 ? lastVisible : static_cast<int>(bars.size()) - 1;
        chart->LayoutPanes();
        chart->LayoutBars(1, 0);
        return chart;
    }

    UserIniSettings user = DefaultUser();
    CoreFormulas formulas;
};

std::vector<BARRECORD> FlatBars(int count, float low, float high)
{
    std::vector<BARRECORD> bars = DayBars(count);
    for (BARRECORD& b : bars) {
        b.low = low;
        b.high = high;
        b.open = b.close = (low + high) / 2;
    }
    return bars;
}

TEST(ChartPeriods, SlotsDayTypesAndBatches)
{
    const struct {
        int period;
        int slot;
        bool dayType;
    } periods[] = {{CHART_MIN5, 1, false}, {CHART_MIN15, 2, false}, {CHART_MIN30, 3, false},   {CHART_MIN60, 4, false},
                   {CHART_DAY, 5, true},   {CHART_WEEK, 6, true},   {CHART_MONTH, 7, true},    {CHART_MIN1, 0, false},
                   {CHART_MINN, 8, false}, {CHART_DAYN, 9, true},   {CHART_QUARTER, 10, true}, {CHART_YEAR, 11, true}};
    for (const auto& p : periods) {
        EXPECT_EQ(PeriodSlotOf(p.period), p.slot) << p.period;
        EXPECT_EQ(IsDayTypePeriod(p.period), p.dayType) << p.period;
    }
    const int batches[][2] = {{0, 130}, {1, 260}, {2, 390}, {3, 520}, {4, 260}, {-1, 260}};
    for (const auto& b : batches) EXPECT_EQ(ChartBatchSize(b[0]), b[1]) << b[0];
    BARRECORD bar = EmptyBarPattern();
    EXPECT_TRUE(IsEmptyBar(bar));
    bar.volume = 0;
    EXPECT_FALSE(IsEmptyBar(bar));
}

TEST_F(ChartGeometry, DefaultProportionsGivePaneZeroThreeShares)
{
    float table[kPaneTableSize];
    DefaultPaneTable(table);
    const struct {
        int panes;
        std::vector<float> bottoms;
    } rows[] = {
        {1, {1.0f}},
        {2, {0.75f, 1.0f}},
        {3, {0.6f, 0.8f, 1.0f}},
        {4, {0.5f, 0.6667f, 0.8333f, 1.0f}},
    };
    for (const auto& row : rows) {
        for (int k = 0; k < row.panes; ++k)
            EXPECT_NEAR(table[row.panes * (row.panes - 1) / 2 + k], row.bottoms[static_cast<size_t>(k)], 0.0001)
                << row.panes << " panes, pane " << k;
    }
    EXPECT_FLOAT_EQ(table[kPaneTableSize - 1], 1.0f);

    // A new chart takes the cache once it is filled, and gives its own table back when asked.
    TestChart first(user, formulas);
    EXPECT_NEAR(first.m_paneTable[3], 0.6f, 0.0001);
    first.m_paneTable[3] = 0.5f;
    first.StorePaneTable();
    TestChart second(user, formulas);
    EXPECT_FLOAT_EQ(second.m_paneTable[3], 0.5f);
}

TEST_F(ChartGeometry, PaneRectanglesFollowTheTableAndTheLegendLines)
{
    struct Case {
        bool dataWindow;
        int plotTop0;
    } cases[] = {{true, 20}, {false, 36}};
    for (const Case& c : cases) {
        user.fxtShowInfoDlg = c.dataWindow;
        TestChart chart(user, formulas);
        chart.m_paneCount = 3;
        chart.SetChartArea(ChartRect{0, 0, 843, 400});
        chart.LayoutPanes();
        EXPECT_EQ(chart.ChartArea().Height(), 384);
        const int tops[] = {0, 230, 307};
        const int bottoms[] = {230, 307, 384};
        const int plotTops[] = {c.plotTop0, 250, 327};
        const int plotBottoms[] = {218, 305, 382};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(chart.m_panes[k].rect.top, tops[k]) << k;
            EXPECT_EQ(chart.m_panes[k].rect.bottom, bottoms[k]) << k;
            EXPECT_EQ(chart.m_panes[k].rect.right, 800) << k;
            EXPECT_EQ(chart.m_panes[k].plot.top, plotTops[k]) << k;
            EXPECT_EQ(chart.m_panes[k].plot.bottom, plotBottoms[k]) << k;
        }
        EXPECT_EQ(chart.m_valueAxisRect.left, 800);
        EXPECT_EQ(chart.m_valueAxisRect.right, 843);
        EXPECT_EQ(chart.m_valueAxisRect.bottom, 230);
        // The tab strip goes just below the unit, as wide as the unit, hidden while FxtShowTab is off.
        ASSERT_EQ(chart.tabPlaces.size(), 1u);
        EXPECT_EQ(chart.tabPlaces[0].top, 400);
        EXPECT_EQ(chart.tabPlaces[0].bottom, 417);
        EXPECT_EQ(chart.tabPlaces[0].right, 843);
        EXPECT_FALSE(chart.tabShown[0]);
        EXPECT_EQ(chart.m_layoutStale, 0);
    }

    // One cell of the multi-stock page: no date strip, no tab strip, narrower legend lines, and the
    // narrower value axis for every K-line chart from then on.
    TestChart multi(user, formulas, true);
    EXPECT_EQ(ChartValueAxisWidth(), kMultiValueAxisWidth);
    multi.m_paneCount = 2;
    multi.SetChartArea(ChartRect{0, 0, 842, 400});
    multi.LayoutPanes();
    EXPECT_TRUE(multi.tabPlaces.empty());
    EXPECT_EQ(multi.m_panes[0].rect.bottom, 300);
    EXPECT_EQ(multi.m_panes[0].plot.top, 22);
    EXPECT_EQ(multi.m_panes[0].plot.bottom, 298);
    EXPECT_EQ(multi.m_panes[1].plot.top, 302);
    EXPECT_EQ(multi.m_panes[1].plot.bottom, 398);
    EXPECT_EQ(multi.m_panes[1].rect.right, 800);

    // An enlarged sub-pane: pane 0 keeps its rows, pane 1 takes the rest of the chart.
    TestChart two(user, formulas);
    two.m_paneCount = 3;
    two.SetChartArea(ChartRect{0, 0, 843, 400});
    two.LayoutPanes();
    two.m_twoPaneLayout = 1;
    two.m_panes[0].rect.bottom = 100;
    two.LayoutPanes();
    EXPECT_EQ(two.m_panes[0].rect.top, 0);
    EXPECT_EQ(two.m_panes[0].plot.bottom, 88);
    EXPECT_EQ(two.m_panes[1].rect.top, 100);
    EXPECT_EQ(two.m_panes[1].rect.bottom, 384);
    EXPECT_EQ(two.m_panes[1].plot.top, 120);
    EXPECT_EQ(two.m_panes[1].plot.bottom, 382);
}

TEST_F(ChartGeometry, BarPitchBodyAndGap)
{
    struct Case {
        const char* what;
        int bars;
        int zoom;
        int width;
        int lastVisible;
        int visible;
        int first;
        double body;
        double gap;
    } cases[] = {
        // Fewer bars than slots: the pitch is capped at 48 and every bar is shown from the left.
        {"10 bars in 100 slots", 10, 100, 843, -1, 10, 0, 6, 2},
        {"3 bars in 4 slots", 3, 4, 843, -1, 3, 0, 36, 12},
        // The newest bar shown: three empty slots stay at its right; the gap is at least 2.
        {"newest shown", 300, 103, 843, 299, 100, 200, 800.0 / 103 - 2, 2},
        {"older bars shown", 300, 103, 843, 250, 103, 148, 800.0 / 103 - 2, 2},
        // A pitch below 3: the body takes it all up to one pixel, no gap.
        {"1,700 slots on 600 pixels", 2000, 1700, 643, 1999, 1697, 303, 600.0 / 1700, 0},
        {"pitch of 2", 2000, 400, 843, 1999, 397, 1603, 1, 1},
        // The window would start before the first bar: it is moved to start there.
        {"window before bar 0", 120, 103, 843, 50, 103, 0, 800.0 / 103 - 2, 2},
        // A quarter of a wide pitch.
        {"10 bars in 40 slots", 10, 40, 843, -1, 10, 0, 15, 5},
    };
    for (const Case& c : cases) {
        auto chart = NewChart(DayBars(c.bars), c.zoom, c.width, 400, c.lastVisible);
        EXPECT_EQ(chart->m_visibleCount, c.visible) << c.what;
        EXPECT_EQ(chart->m_firstVisible, c.first) << c.what;
        EXPECT_EQ(chart->m_lastVisible, c.first + c.visible - 1) << c.what;
        EXPECT_NEAR(chart->m_barBody, c.body, 1e-9) << c.what;
        EXPECT_NEAR(chart->m_barGap, c.gap, 1e-9) << c.what;
        const double pitch = chart->m_barBody + chart->m_barGap;
        EXPECT_EQ(chart->BarXView()[0], static_cast<int>(chart->m_barBody * 0.5)) << c.what;
        if (chart->m_firstVisible > 0) {
            EXPECT_EQ(chart->m_barX[static_cast<size_t>(chart->m_firstVisible - 1)],
                      static_cast<int>(chart->m_barBody * 0.5 - pitch))
                << c.what;
        }
    }
    auto small = NewChart(DayBars(10), 100);
    EXPECT_EQ(small->BarXView()[0], 3);
    EXPECT_EQ(small->BarXView()[1], 11);
    EXPECT_EQ(small->BarXView()[9], 75);
}

TEST_F(ChartGeometry, ASelectedBarCentresTheWindow)
{
    const struct {
        int selected;
        int keep;
        int first;
        int last;
    } cases[] = {
        {150, 0, 100, 199},  // room on both sides: centred
        {280, 0, 200, 299},  // near the newest bar: the window ends there
        {10, 0, 0, 99},      // near the first bar: the window starts there
        {150, 1, 200, 299},  // the position is kept
    };
    for (const auto& c : cases) {
        auto chart = NewChart(DayBars(300), 103);
        chart->m_selectedBar = c.selected;
        chart->m_selectedBarCopy = chart->MainBars()[c.selected];
        chart->LayoutBars(1, c.keep);
        EXPECT_EQ(chart->m_firstVisible, c.first) << c.selected << " " << c.keep;
        EXPECT_EQ(chart->m_lastVisible, c.last) << c.selected << " " << c.keep;
        EXPECT_EQ(chart->m_visibleCount, 100) << c.selected;
        if (!c.keep) {
            EXPECT_EQ(chart->m_cursorBar, c.first) << c.selected;
        }
    }
}

TEST_F(ChartGeometry, ScrollingMovesTheWindowWithinTheBars)
{
    auto chart = NewChart(DayBars(300), 103);
    ASSERT_EQ(chart->m_firstVisible, 200);
    EXPECT_EQ(chart->ScrollBars(0, 1), 0);
    EXPECT_EQ(chart->ScrollBars(1, 1), 0);  // already at the newest bar
    // Leftwards the window also widens to the whole zoom count.
    EXPECT_EQ(chart->ScrollBars(-10, 1), 1);
    EXPECT_EQ(chart->m_firstVisible, 190);
    EXPECT_EQ(chart->m_lastVisible, 292);
    EXPECT_EQ(chart->m_visibleCount, 103);
    EXPECT_EQ(chart->BarXView()[0], static_cast<int>(chart->m_barBody * 0.5));
    EXPECT_EQ(chart->ScrollBars(5, 1), 1);
    EXPECT_EQ(chart->m_firstVisible, 195);
    EXPECT_EQ(chart->ScrollBars(50, 1), 1);  // stops with the newest bar at the right
    EXPECT_EQ(chart->m_firstVisible, 197);
    EXPECT_EQ(chart->m_lastVisible, 299);
    EXPECT_EQ(chart->ScrollBars(-500, 0), 1);
    EXPECT_EQ(chart->m_firstVisible, 0);
    EXPECT_EQ(chart->m_lastVisible, 102);
    EXPECT_EQ(chart->ScrollBars(-1, 0), 0);
    // The instance ranges follow the window.
    double high = -1;
    for (int i = 0; i < 103; ++i) high = std::max(high, static_cast<double>(chart->MainBars()[i].high));
    EXPECT_DOUBLE_EQ(chart->m_main->valueMax, high);
}

TEST_F(ChartGeometry, PaneRangesWidenTinyRangesAndTransformTheAxis)
{
    struct Case {
        const char* what;
        int axisMode;
        float low;
        float high;
        double max;
        double min;
    } cases[] = {
        // A flat series of 10.00: s = 20, w = 0.01.
        {"flat", AXIS_NORMAL, 10.0f, 10.0f, 10.01, 9.995},
        // A 2% margin below.
        {"ordinary", AXIS_NORMAL, 8.0f, 12.0f, 12.0, 7.92},
        // Prices around 1,500 within 2: centre + 1, then the middle of the new ends less 1.
        {"around 1500", AXIS_NORMAL, 1499.75f, 1500.5f, 1501.1175, 1499.42625},
        // Logarithmic with a zero price: the bottom is log10(0.0001).
        {"log from zero", AXIS_LOG, 0.0f, 10.0f, 1.0, -4.0},
        {"log", AXIS_LOG, 50.0f, 100.0f, 2.0, std::log10(49.0)},
    };
    for (const Case& c : cases) {
        user.mainAxis = c.axisMode;
        auto chart = NewChart(FlatBars(30, c.low, c.high), 100);
        const ChartPane& pane = chart->m_panes[0];
        EXPECT_NEAR(pane.max, c.max, 1e-4) << c.what;
        EXPECT_NEAR(pane.min, c.min, 1e-4) << c.what;
        EXPECT_NEAR(pane.scale, pane.plot.Height() / (pane.max - pane.min), 1e-9) << c.what;
        if (c.axisMode == AXIS_LOG) {
            EXPECT_NEAR(pane.linearMax, c.high, 1e-4) << c.what;
            // A value maps through its logarithm, and back.
            const int row = chart->GetYPos(0, c.high, 0);
            EXPECT_EQ(row, pane.plot.top) << c.what;
            EXPECT_NEAR(chart->GetValueFromY(0, pane.plot.top), std::pow(10.0, pane.max), 1e-6) << c.what;
        } else {
            EXPECT_EQ(chart->GetYPos(0, pane.max, 0), pane.plot.top) << c.what;
            EXPECT_EQ(chart->GetYPos(0, pane.min, 0), pane.plot.bottom) << c.what;
            EXPECT_NEAR(chart->GetValueFromY(0, pane.plot.bottom), pane.min, 1e-9) << c.what;
        }
    }
    // An empty pane has no range.
    auto chart = NewChart(DayBars(30), 100);
    chart->m_paneCount = 2;
    EXPECT_EQ(chart->CalcPaneRange(1), 0);
    EXPECT_EQ(chart->CalcPaneRange(5), 0);
}

TEST_F(ChartGeometry, RowsFarAwayOrOfMissingInstancesAreZero)
{
    auto chart = NewChart(DayBars(30), 100);
    EXPECT_EQ(chart->GetYPos(0, 1e12, 0), 0);
    EXPECT_EQ(chart->GetYPos(0, -1e12, 0), 0);
    EXPECT_EQ(chart->GetYPos(0, 10, 3), 0);  // no instance in slot 3
    EXPECT_EQ(chart->GetYPos(4, 10, 0), 0);  // no pane 4
    EXPECT_EQ(chart->GetYPos(0, std::nan(""), 0), 0);
    EXPECT_GT(chart->GetYPos(0, chart->MainBars()[0].close, 0), 0);
}

TEST_F(ChartGeometry, BarsFromColumns)
{
    auto chart = NewChart(DayBars(10), 100);  // pitch 8, body 6, gap 2: x = 3, 11, ..., 75
    const struct {
        int x;
        int bar;
    } small[] = {{3, 0}, {6, 0}, {7, 1}, {14, 1}, {15, 2}, {75, 9}, {78, 9}, {300, 9}, {-1, 0}, {-5, 0}};
    for (const auto& c : small) EXPECT_EQ(chart->GetBarFromX(c.x), c.bar) << "x " << c.x;

    // Left of the window the offsets are negative.
    auto wide = NewChart(DayBars(300), 103);
    ASSERT_EQ(wide->m_firstVisible, 200);
    const int* X = wide->m_barX.data();
    ASSERT_EQ(X[200], 2);
    ASSERT_EQ(X[199], -4);
    ASSERT_EQ(X[198], -12);
    const struct {
        int x;
        int bar;
    } left[] = {{0, 0}, {-1, 0}, {-6, -1}, {-8, -2}, {-2000, 0}};
    for (const auto& c : left) EXPECT_EQ(wide->GetBarFromX(c.x), c.bar) << "x " << c.x;
    EXPECT_EQ(wide->GetBarFromX(5000), 99);

    // The point of a bar: its column and the row of its close; beyond the window the last visible bar.
    const ChartPoint p = wide->GetBarPoint(3);
    EXPECT_EQ(p.x, X[203]);
    EXPECT_EQ(p.y, wide->GetYPos(0, wide->MainBars()[203].close, 0));
    EXPECT_EQ(wide->GetBarPoint(500).x, X[299]);
    EXPECT_EQ(wide->GetBarPoint(-2).x, X[198]);
}

TEST_F(ChartGeometry, BarsByDate)
{
    auto chart = NewChart(DayBars(10), 100);  // 2024-01-02 .. 2024-01-11
    const struct {
        int key;
        int bar;
    } days[] = {{20240102, 0}, {20240105, 3}, {20240111, 9}, {20240301, 9}, {20240101, -1}};
    for (const auto& c : days) EXPECT_EQ(chart->FindBarByDate(c.key), c.bar) << c.key;

    std::vector<BARRECORD> minutes = DayBars(4);
    const int16_t minuteOfDay[] = {575, 580, 585, 590};
    for (int i = 0; i < 4; ++i) {
        minutes[static_cast<size_t>(i)].time.monthDay = 1203;
        minutes[static_cast<size_t>(i)].time.minute = minuteOfDay[i];
    }
    chart->m_period = CHART_MIN5;
    chart->LoadMainBars(minutes.data(), 4);
    EXPECT_EQ(chart->FindBarByDate(minutes[2].date), 2);
    BARRECORD other = minutes[2];
    other.time.minute = 586;
    EXPECT_EQ(chart->FindBarByDate(other.date), -1);

    chart->LoadMainBars(nullptr, 0);
    EXPECT_EQ(chart->FindBarByDate(20240102), -1);
}

TEST_F(ChartGeometry, BarSeriesRangeListsTheExtremeBarsAndSkipsEmptySlots)
{
    std::vector<BARRECORD> bars = FlatBars(8, 1.0f, 5.0f);
    const float highs[] = {5, 9, 7, 9, 9, 9, 9, 2};
    const float lows[] = {1, 1, 0.5f, 3, 0.5f, 4, 4, 4};
    for (int i = 0; i < 8; ++i) {
        bars[static_cast<size_t>(i)].high = highs[i];
        bars[static_cast<size_t>(i)].low = lows[i];
    }
    bars[7] = EmptyBarPattern();
    auto chart = NewChart(bars, 100);
    const INDEXINSTANCE& main = *chart->m_main;
    EXPECT_DOUBLE_EQ(main.valueMax, 9);
    EXPECT_DOUBLE_EQ(main.valueMin, 0.5);
    ASSERT_EQ(main.highCount, 4);
    EXPECT_EQ(main.highs[0], 1);
    EXPECT_EQ(main.highs[1], 3);
    EXPECT_EQ(main.highs[2], 4);
    EXPECT_EQ(main.highs[3], 5);
    ASSERT_EQ(main.lowCount, 2);
    EXPECT_EQ(main.lows[0], 2);
    EXPECT_EQ(main.lows[1], 4);
}

TEST_F(ChartGeometry, IndicatorRangesByDrawCode)
{
    const float nd = CalcNoData();
    struct Case {
        const char* what;
        int code;
        float plane0[3];
        float plane1[3];
        float plane2[3];
        double max;
        double min;
    } cases[] = {
        {"line", 0, {2, nd, 5}, {0, 0, 0}, {0, 0, 0}, 5, 2},
        {"line without values", 0, {nd, nd, nd}, {0, 0, 0}, {0, 0, 0}, kRangeMaxEmpty, kRangeMinEmpty},
        {"bars: plane 0 up, plane 2 down", 1, {7, 6, 8}, {0, 0, 0}, {3, 1, nd}, 8, 1},
        {"band: planes 1 and 2", 2, {0, 0, 0}, {4, 9, nd}, {6, 2, 5}, 9, 2},
        {"icon at plane 1", 3, {100, 100, 100}, {3, 4, 5}, {0, 0, 0}, 5, 3},
        {"text at plane 1", 4, {0, 0, 0}, {10, nd, 20}, {0, 0, 0}, 20.8, 9.6},
        {"unknown code", 12, {2, 3, 4}, {0, 0, 0}, {0, 0, 0}, kRangeMaxEmpty, kRangeMinEmpty},
    };
    auto chart = NewChart(DayBars(3), 100);
    INDEXINSTANCE* ma = chart->AddIndex(KIND_INDICATOR, formulas.Number(0, "MA"), -1);
    ASSERT_NE(ma, nullptr);
    chart->AllocOutputs(ma, 3);
    for (const Case& c : cases) {
        for (float* out : ma->outputs) std::fill(out, out + ma->room, nd);
        for (int i = 0; i < 3; ++i) {
            ma->outputs[0][i] = c.plane0[i];
            ma->outputs[0][3 + i] = c.plane1[i];
            ma->outputs[0][6 + i] = c.plane2[i];
        }
        ma->outputs[0][18] = static_cast<float>(c.code);
        chart->CalcInstanceRange(ma, 0);
        EXPECT_NEAR(ma->valueMax, c.max, 1e-5) << c.what;
        EXPECT_NEAR(ma->valueMin, c.min, 1e-5) << c.what;
    }

    // Columns from zero (VOL's volume line) pull the range down to 0; a trajectory takes its first line.
    INDEXINSTANCE* vol = chart->AddIndex(KIND_INDICATOR, formulas.Number(0, "VOL"), -1);
    chart->AllocOutputs(vol, 3);
    ASSERT_EQ(chart->CalcIndexes(), 1);
    chart->CalcInstanceRange(vol, 0);
    EXPECT_DOUBLE_EQ(vol->valueMin, 0);
    double highest = 0;
    for (int i = 0; i < 3; ++i)
        if (!IsCalcNoData(vol->outputs[0][i])) highest = std::max(highest, static_cast<double>(vol->outputs[0][i]));
    EXPECT_GT(highest, 0);
    EXPECT_DOUBLE_EQ(vol->valueMax, highest);
    vol->drawFlags |= DRAW_TRAJECTORY;
    vol->outputs[0][1] = -5;
    chart->CalcInstanceRange(vol, 0);
    EXPECT_DOUBLE_EQ(vol->valueMin, -5);
}

TEST_F(ChartGeometry, PercentAxisPlacesOverlaysByTheirOwnBase)
{
    user.mainAxis = AXIS_PERCENT;
    std::vector<BARRECORD> bars = FlatBars(5, 9.5f, 11.0f);
    for (BARRECORD& b : bars) b.open = 10, b.close = 10.25f;
    auto chart = NewChart(bars, 100);
    chart->m_addingOverlay = 1;
    INDEXINSTANCE* overlay = chart->AddIndex(KIND_BARS, -1, 1);
    chart->m_addingOverlay = 0;
    ASSERT_STREQ(overlay->name, "OVERLAPK");
    chart->Place(0, overlay);
    chart->AllocOutputs(overlay, 5);
    std::vector<BARRECORD> other = FlatBars(5, 19.0f, 23.0f);
    for (BARRECORD& b : other) b.open = 20;
    other[0] = EmptyBarPattern();  // no trade on the first day: the base is the next bar's open
    std::copy(other.begin(), other.end(), overlay->bars);
    chart->LayoutBars(1, 0);

    const ChartPane& pane = chart->m_panes[0];
    // The overlay does not widen the linear range; the percent range does: 15% up, 5% down.
    EXPECT_NEAR(pane.linearMax, 1.15 * 10 * 1.01, 1e-9);
    EXPECT_NEAR(pane.linearMin, 0.95 * 10 * 0.99, 1e-9);
    EXPECT_NEAR(chart->m_percentMax, 1.15 * 1.01 - 1, 1e-9);
    EXPECT_NEAR(chart->m_percentMin, 0.95 * 0.99 - 1, 1e-9);
    EXPECT_NEAR(chart->m_percentScale, pane.plot.Height() / (chart->m_percentMax - chart->m_percentMin), 1e-9);
    EXPECT_EQ(chart->m_percentBand, 1);
    // The same percent lands on the same row for both instruments.
    EXPECT_EQ(chart->GetYPos(0, 11.0, 0), chart->GetYPos(0, 22.0, 1));
    EXPECT_EQ(chart->GetYPos(0, 10.0, 0), chart->GetPercentYPos(0, 10.0, 0));
    const int baseRow = static_cast<int>(pane.plot.bottom - (0 - chart->m_percentMin) * chart->m_percentScale + 0.5);
    EXPECT_EQ(chart->GetPercentYPos(0, 20.0, 1), baseRow);
}

}  // namespace
