// The chart object under a point: bar series, indicator lines, the trading system's icons, the coloured
// K-line standing for the bars, legend items, the value strip and the markers above and below pane 0.
#include <gtest/gtest.h>

#include <memory>

#include "tests/units/fxt_chart_test_util.h"
#include "units/kline/logic/fxt_hit_test.h"

namespace {

using namespace fxt_test;

// Builds a small three-pane chart with known layout and hand-set signals, then asks
// HitTestChartObject what lies at chosen pixels and checks the object it fills in. A test calls
// NewChart first, because that call also fills the fixture's bars and places, which X, MidY and
// the hit test calls rely on. Expected points are computed from the chart's own layout (m_barX,
// GetYPos, pane rectangles), apart from icon, legend and strip positions given as plain pixels.
// The hit test can also change the chart itself: a point beside a pane moves m_currentPane.
class ChartHits : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cache outlives a single chart, so it is zeroed before each test; otherwise pane
        // heights left by one test could shift the layout of the next.
        std::fill(std::begin(PaneTableCache()), std::end(PaneTableCache()), 0.0f);
        SetChartValueAxisWidth(kValueAxisWidth);
    }

    // Pane 0: the bars, capital changes, information-mine titles and the MA trading system; pane 1: MA;
    // pane 2: VOL. 60 day bars on an 843 x 400 unit.
    std::unique_ptr<TestChart> NewChart()
    {
        auto chart = std::make_unique<TestChart>(user, formulas);
        chart->UseStock(0);
        chart->m_paneCount = 3;
        chart->Place(0, chart->AddIndex(KIND_BARS, -1, -1));
        chart->Place(0, chart->AddIndex(KIND_GBBQ, 0, -1));
        chart->Place(0, chart->AddIndex(KIND_THUNDER, 0, -1));
        chart->Place(1, chart->AddIndex(KIND_INDICATOR, formulas.Number(KIND_INDICATOR, "MA"), -1));
        chart->Place(2, chart->AddIndex(KIND_INDICATOR, formulas.Number(KIND_INDICATOR, "VOL"), -1));
        bars = DayBars(60);
        chart->LoadMainBars(bars.data(), 60);
        chart->SetPaneIndex(0, formulas.Number(KIND_TRADING, "MA交易系统"), KIND_TRADING, 1);
        // Calculation has to run before the outputs are written by hand below, since calculating
        // again could overwrite the planted signals. The MA line used by the tests keeps its
        // calculated values.
        chart->CalcIndexes();
        // The trading system's signals: only a buy at bar kBuyBar.
        INDEXINSTANCE* system = chart->m_tradingInstance;
        // A fatal ASSERT cannot be used in a function that returns a value, so this only records
        // the failure, and the null checks below keep the setup from crashing. Tests that need the
        // instance assert it again.
        EXPECT_NE(system, nullptr);
        if (system != nullptr)
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < system->room; ++i) system->outputs[k][i] = CALC_NODATA;
        if (system != nullptr) system->outputs[0][kBuyBar] = 1.0f;
        INDEXINSTANCE* gbbq = chart->FindInstance(KIND_GBBQ, 0, 0);
        INDEXINSTANCE* thunder = chart->FindInstance(KIND_THUNDER, 0, 0);
        if (gbbq != nullptr) gbbq->outputs[0][kMarkedBar] = 1.0f;
        if (thunder != nullptr) {
            thunder->outputs[0][kMarkedBar] = 2.0f;
            // The second output holds a title index; 7 is read back as object.formula when the
            // marker at this bar is hit.
            thunder->outputs[1][kMarkedBar] = 7.0f;
        }
        chart->SetChartArea(ChartRect{0, 0, 843, 400});
        chart->m_zoomCount = 63;
        chart->m_lastVisible = 59;
        // Layout follows the area, zoom and last visible bar because it works from them. The
        // m_barX values and pane rectangles read by the tests exist only after these two calls.
        chart->LayoutPanes();
        chart->LayoutBars(1, 0);
        places.iconsShown = true;
        places.tradingIcon = ChartRect{100, 0, 116, 32};
        // The two icons touch at x = 116 without overlapping, so x = 105 can only mean the trading
        // system and x = 120 only the coloured K-line.
        places.colorKIcon = ChartRect{116, 0, 132, 32};
        places.legend[1].push_back(ChartLegendHit{0, 2, 200, 260});
        return chart;
    }

    int X(const TestChart& chart, int bar) const { return chart.m_barX[static_cast<size_t>(bar)]; }
    int MidY(TestChart& chart, int bar)
    {
        return (chart.GetYPos(0, bars[bar].high, 0) + chart.GetYPos(0, bars[bar].low, 0)) / 2;
    }

    static constexpr int kBuyBar = 40;
    // Signals sit on bars 30 and 40, away from bars 20 and 45 used for the plain bar and line
    // hits, so one kind of object does not answer for another.
    static constexpr int kMarkedBar = 30;
    UserIniSettings user = DefaultUser();
    CoreFormulas formulas;
    ChartHitPlaces places;
    std::vector<BARRECORD> bars;
};

TEST_F(ChartHits, ObjectsUnderThePoint)
{
    auto chart = NewChart();
    ASSERT_NE(chart->m_tradingInstance, nullptr);
    const ChartPane& p0 = chart->m_panes[0];
    const ChartPane& p1 = chart->m_panes[1];
    const INDEXINSTANCE* ma = p1.slots[0];
    ASSERT_NE(ma, nullptr);
    const int maBar = 45;
    const int maY = chart->GetYPos(1, ma->outputs[0][maBar], 0);
    // The same 8 pixel offset is tried at bar 37, which has no signal and must miss; so it is the
    // planted value at bar 40 that makes the hit, not the distance from the low.
    const int buyRow = chart->GetYPos(0, bars[kBuyBar].low, 0) + 8;
    struct Row {
        const char* what;
        int x;
        int y;
        int hit;
        int pane;
        int kind;
        int line;
    };
    // Rows come in near pairs that pin a limit: 3 pixels from the MA line hits and 6 misses, and
    // at bar 30 a point 2 below the plot hits the capital change while 1 above its bottom edge
    // finds nothing. On a miss only the return value, selected, moving and kind are compared.
    const Row rows[] = {
        {"between high and low", X(*chart, 20), MidY(*chart, 20), 1, 0, KIND_BARS, 0},
        {"3 pixels from the line", X(*chart, maBar), maY + 3, 1, 1, KIND_INDICATOR, 0},
        {"6 pixels from the line", X(*chart, maBar), maY + 6, 0, 0, 0, 0},
        {"8 below a buy", X(*chart, kBuyBar), buyRow, 1, 0, KIND_TRADING, 0},
        {"8 below a bar without", X(*chart, kBuyBar - 3), chart->GetYPos(0, bars[kBuyBar - 3].low, 0) + 8, 0, 0, 0, 0},
        {"the trading legend icon", 105, 5, 1, 0, KIND_TRADING, 0},
        {"a legend item", 210, p1.rect.top + 3, 1, 1, KIND_INDICATOR, 2},
        {"capital change below the plot", X(*chart, kMarkedBar), p0.plot.bottom + 2, 1, 0, KIND_GBBQ, 0},
        {"title marker above the plot", X(*chart, kMarkedBar), p0.plot.top - 6, 1, 0, KIND_THUNDER, 0},
        {"inside the plot no marker", X(*chart, kMarkedBar), p0.plot.bottom - 1, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        ChartObject object;
        // Stale values are planted so that a miss has to clear them: an untouched object would
        // still show selected and kind 99.
        object.selected = true;
        object.kind = 99;
        EXPECT_EQ(r.hit, HitTestChartObject(*chart, places, r.x, r.y, &object)) << r.what;
        EXPECT_EQ(r.hit == 1, object.selected) << r.what;
        EXPECT_FALSE(object.moving) << r.what;
        if (r.hit == 0) {
            EXPECT_EQ(0, object.kind) << r.what;
            continue;
        }
        EXPECT_EQ(r.pane, object.pane) << r.what;
        EXPECT_EQ(r.kind, object.kind) << r.what;
        EXPECT_EQ(r.line, object.line) << r.what;
    }
    // The title marker carries the title's index.
    ChartObject title;
    ASSERT_EQ(1, HitTestChartObject(*chart, places, X(*chart, kMarkedBar), p0.plot.top - 6, &title));
    EXPECT_EQ(7, title.formula);
}

TEST_F(ChartHits, TheValueStripBesideAPaneMakesItCurrent)
{
    auto chart = NewChart();
    chart->m_currentPane = 0;
    const ChartPane& p2 = chart->m_panes[2];
    ChartObject object;
    EXPECT_EQ(0, HitTestChartObject(*chart, places, 810, p2.rect.top + 10, &object));
    // The return value is 0 because no object is picked, yet the call has switched the current
    // pane from 0 to 2.
    EXPECT_EQ(2, chart->m_currentPane);
    EXPECT_FALSE(object.selected);
    // From 16 pixels above the pane.
    EXPECT_EQ(0, HitTestChartObject(*chart, places, 810, p2.rect.top - 15, &object));
    EXPECT_EQ(2, chart->m_currentPane);
    // Back to 0, so that the move to pane 1 below is seen as a change made by the call.
    chart->m_currentPane = 0;
    EXPECT_EQ(0, HitTestChartObject(*chart, places, 810, chart->m_panes[1].rect.top + 20, &object));
    EXPECT_EQ(1, chart->m_currentPane);
}

// With a coloured K-line attached the bars stand for it when pane 0 holds it; without it in pane 0 the
// click picks the bar series, never an empty selection.
TEST_F(ChartHits, ColouredKLineStandsForTheBars)
{
    auto chart = NewChart();
    chart->SetPaneIndex(0, formulas.Number(KIND_COLORK, "十字星"), KIND_COLORK, 1);
    ASSERT_NE(chart->m_colorKInstance, nullptr);
    ChartObject object;
    ASSERT_EQ(1, HitTestChartObject(*chart, places, X(*chart, 20), MidY(*chart, 20), &object));
    EXPECT_EQ(KIND_COLORK, object.kind);
    EXPECT_EQ(0, object.pane);
    // The instance field is a slot number within the hit pane, not a pointer, so it must be
    // resolved through that pane's slots.
    EXPECT_EQ(chart->m_panes[0].slots[object.instance], chart->m_colorKInstance);
    ASSERT_EQ(1, HitTestChartObject(*chart, places, 120, 5, &object));
    EXPECT_EQ(KIND_COLORK, object.kind);

    ChartPane& p0 = chart->m_panes[0];
    for (int s = 0; s < p0.count; ++s) {
        if (p0.slots[s] != chart->m_colorKInstance) continue;
        // Later slots move down one place to keep the list without gaps, then the count drops and
        // the freed last slot is nulled. The chart's m_colorKInstance stays set, which gives the
        // case wanted here: attached, but not held by pane 0.
        for (int k = s; k + 1 < p0.count; ++k) p0.slots[k] = p0.slots[k + 1];
        p0.slots[--p0.count] = nullptr;
        break;
    }
    ASSERT_EQ(1, HitTestChartObject(*chart, places, X(*chart, 20), MidY(*chart, 20), &object));
    EXPECT_EQ(KIND_BARS, object.kind);
    // NewChart places the bar series first, so it is still in slot 0 after the removal.
    EXPECT_EQ(0, object.instance);
}

}  // namespace
