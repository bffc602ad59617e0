// The K-line chart's instances: the default panes, shared instances, pane removal, the main-chart
// indicator toggle, special drawings, a change of stock, overlays, and the calculation with what the
// engine is given: an instance without arrays is never run, and a formula on another stock runs on that
// stock's bars or not at all.
#include <gtest/gtest.h>

#include <memory>

#include "tests/units/fxt_chart_test_util.h"
#include "units/kline/logic/fxt_texts.h"

namespace {

using namespace fxt_test;
using Names = std::vector<std::string>;

class ChartInstances : public ::testing::Test {
protected:
    void SetUp() override { ResetShared(); }
    void TearDown() override { ResetShared(); }
    static void ResetShared()
    {
        std::fill(std::begin(PaneTableCache()), std::end(PaneTableCache()), 0.0f);
        SetChartValueAxisWidth(kValueAxisWidth);
    }

    // A unit as it stands after construction, its stock set and its first load.
    std::unique_ptr<TestChart> LoadedChart(int bars = 200, bool multi = false)
    {
        auto chart = std::make_unique<TestChart>(user, formulas, multi);
        chart->SetupDefaultPanes();
        chart->UseStock(0);
        const std::vector<BARRECORD> series = DayBars(bars);
        chart->LoadMainBars(series.data(), bars);
        chart->SetChartArea(ChartRect{0, 0, 843, 600});
        chart->m_zoomCount = 100;
        chart->m_lastVisible = bars - 1;
        EXPECT_EQ(chart->CalcIndexes(), 1);
        chart->LayoutPanes();
        chart->LayoutBars(1, 0);
        return chart;
    }

    int Number(const char* name, int kind = 0) { return formulas.Number(kind, name); }

    INDEXINSTANCE* Find(TestChart& chart, const char* name)
    {
        for (INDEXINSTANCE* p = chart.Instances(); p; p = p->next)
            if (std::string(p->name) == name) return p;
        return nullptr;
    }

    // Every slot a pane counts holds an instance of the list, and no slot beyond the count holds one.
    void ExpectPanesHoldWhatTheyCount(const TestChart& chart)
    {
        for (int k = 0; k < chart.m_paneCount; ++k) {
            const ChartPane& pane = chart.m_panes[k];
            for (int i = 0; i < kPaneSlots; ++i) {
                if (i < pane.count) {
                    ASSERT_NE(pane.slots[i], nullptr) << "pane " << k << " slot " << i;
                    bool listed = false;
                    for (const INDEXINSTANCE* p = chart.Instances(); p; p = p->next) listed |= p == pane.slots[i];
                    EXPECT_TRUE(listed) << "pane " << k << " slot " << i;
                } else {
                    EXPECT_EQ(pane.slots[i], nullptr) << "pane " << k << " slot " << i;
                }
            }
        }
    }

    static bool AllNoData(const INDEXINSTANCE& p, int bars)
    {
        for (int k = 0; k < p.lineCount; ++k)
            for (int i = 0; i < bars; ++i)
                if (!IsCalcNoData(p.outputs[k][i])) return false;
        return true;
    }

    UserIniSettings user = DefaultUser();
    CoreFormulas formulas;
};

TEST_F(ChartInstances, DefaultPanes)
{
    auto chart = LoadedChart();
    EXPECT_EQ(chart->m_paneCount, 3);
    EXPECT_EQ(chart->PaneNames(0), (Names{"STANDK", "MA", "GBBQ", "GGBW", "FC", "THUNDER"}));
    EXPECT_EQ(chart->PaneNames(1), (Names{"VOL"}));
    EXPECT_EQ(chart->PaneNames(2), (Names{"MACD"}));
    EXPECT_EQ(chart->ListNames(), (Names{"STANDK", "MA", "GBBQ", "GGBW", "FC", "THUNDER", "VOL", "MACD"}));
    EXPECT_EQ(chart->m_currentPane, 2);
    EXPECT_EQ(chart->m_secondPane, 2);
    for (const INDEXINSTANCE* p = chart->Instances(); p; p = p->next) {
        EXPECT_EQ(p->refCount, 1) << p->name;
        EXPECT_EQ(p->stock, 0) << p->name;
        EXPECT_TRUE(InstanceHasOutputs(*p)) << p->name;
    }
    EXPECT_EQ(chart->m_main->drawFlags, DRAW_BAR_SERIES);
    EXPECT_EQ(Find(*chart, "GBBQ")->lineCount, 2);
    EXPECT_EQ(Find(*chart, "THUNDER")->lineCount, 3);
    EXPECT_EQ(Find(*chart, "MA")->drawFlags & DRAW_MAIN_CHART, DRAW_MAIN_CHART);
    ExpectPanesHoldWhatTheyCount(*chart);

    // Five panes take the next names of the list; an empty main-chart name becomes "MA2", which the engine
    // does not know: it is replaced by "MA", and so is the setting.
    user.zbWinNum = 5;
    user.firstChartZb[0] = '\0';
    auto five = LoadedChart();
    EXPECT_EQ(five->PaneNames(0)[1], "MA");
    EXPECT_STREQ(user.firstChartZb, "MA");
    EXPECT_EQ(five->PaneNames(3), (Names{"DMI"}));
    EXPECT_EQ(five->PaneNames(4), (Names{"DMA"}));
    EXPECT_EQ(five->m_currentPane, 4);

    // Without the main-chart indicator, and one cell of the multi-stock page.
    user.drawMainZb = false;
    auto plain = LoadedChart();
    EXPECT_EQ(plain->PaneNames(0), (Names{"STANDK", "GBBQ", "GGBW", "FC", "THUNDER"}));
    user.drawMainZb = true;
    auto multi = LoadedChart(200, true);
    EXPECT_EQ(multi->m_paneCount, 2);
    EXPECT_EQ(multi->PaneNames(0), (Names{"STANDK", "MA"}));
    EXPECT_EQ(multi->PaneNames(1), (Names{"VOL"}));
    EXPECT_EQ(multi->m_axisMode, AXIS_NORMAL);
}

TEST_F(ChartInstances, APaneWhoseIndicatorsAllFailCountsNothing)
{
    // Pane 1's name is unknown and "KDJ" is gone too; pane 2's unknown name falls back to "VOL".
    std::strcpy(user.favUseZb[0], "NOSUCH");
    std::strcpy(user.favUseZb[1], "NOTHER");
    formulas.unknown.insert("KDJ");
    auto chart = LoadedChart();
    EXPECT_EQ(chart->m_paneCount, 3);
    EXPECT_EQ(chart->m_panes[1].count, 0);
    EXPECT_EQ(chart->PaneNames(2), (Names{"VOL"}));
    ExpectPanesHoldWhatTheyCount(*chart);
    // Every walk over the panes passes the empty one.
    EXPECT_EQ(chart->CalcPaneRange(1), 0);
    EXPECT_EQ(chart->GetYPos(1, 10.0, 0), 0);
    chart->LayoutBars(1, 0);
    EXPECT_EQ(chart->ScrollBars(-5, 1), 1);
    chart->RemoveOverlays();
    EXPECT_EQ(chart->m_paneCount, 3);
    const std::string heads = ExportHeadText(*chart);
    EXPECT_EQ(heads.find("NOSUCH"), std::string::npos);
    // The user can still choose an indicator for it.
    chart->SetPaneIndex(1, Number("MACD"), KIND_INDICATOR, 1);
    EXPECT_EQ(chart->PaneNames(1), (Names{"MACD"}));
    EXPECT_FALSE(AllNoData(*chart->m_panes[1].slots[0], 200));
    EXPECT_EQ(chart->CalcPaneRange(1), 1);
    ExpectPanesHoldWhatTheyCount(*chart);
}

TEST_F(ChartInstances, OneIndicatorInTwoPanesIsOneInstance)
{
    auto chart = LoadedChart();
    INDEXINSTANCE* vol = Find(*chart, "VOL");
    const size_t calcsBefore = formulas.calcs.size();
    chart->SetPaneIndex(2, Number("VOL"), KIND_INDICATOR, 1);
    EXPECT_EQ(chart->m_panes[2].slots[0], vol);
    EXPECT_EQ(vol->refCount, 2);
    EXPECT_EQ(Find(*chart, "MACD"), nullptr);  // its last reference went with the slot
    EXPECT_STREQ(user.favUseZb[1], "VOL");
    EXPECT_EQ(formulas.calcs.size(), calcsBefore + 1);
    EXPECT_EQ(chart->m_recalc, 1);
    // One calculation a round however many panes show it.
    formulas.calcs.clear();
    chart->CalcIndexes();
    int volRuns = 0;
    for (const auto& c : formulas.calcs) volRuns += c.number == Number("VOL");
    EXPECT_EQ(volRuns, 1);

    // Taken from pane 1 it lives on in the other pane; pane 1 goes and the panes after it move up.
    chart->RemoveFromPane(1, vol);
    EXPECT_EQ(chart->m_paneCount, 2);
    EXPECT_EQ(chart->PaneNames(1), (Names{"VOL"}));
    EXPECT_EQ(vol->refCount, 1);
    EXPECT_EQ(chart->m_currentPane, 1);
    EXPECT_EQ(chart->m_layoutStale, 1);
    EXPECT_TRUE(InstanceHasOutputs(*vol));
    ExpectPanesHoldWhatTheyCount(*chart);
}

TEST_F(ChartInstances, RemovingAPane)
{
    user.zbWinNum = 4;
    auto chart = LoadedChart();
    ASSERT_EQ(chart->m_paneCount, 4);
    chart->RemoveFromPane(1, Find(*chart, "VOL"));
    EXPECT_EQ(chart->m_paneCount, 3);
    EXPECT_EQ(chart->PaneNames(1), (Names{"MACD"}));
    EXPECT_EQ(chart->PaneNames(2), (Names{"DMI"}));
    EXPECT_EQ(chart->m_panes[3].count, 0);
    EXPECT_EQ(chart->m_currentPane, 2);  // was 3, past the end now
    EXPECT_EQ(Find(*chart, "VOL"), nullptr);

    // The main instance never leaves slot 0 of pane 0.
    chart->RemoveFromPane(0, chart->m_main);
    EXPECT_EQ(chart->PaneNames(0)[0], "STANDK");
    EXPECT_EQ(chart->m_panes[0].count, 6);
    EXPECT_EQ(chart->DelIndex(chart->m_main), 0);
    EXPECT_EQ(chart->DelIndex(nullptr), 1);
    // An indicator taken from pane 0 clears the main-chart switch.
    chart->RemoveFromPane(0, Find(*chart, "MA"));
    EXPECT_FALSE(user.drawMainZb);
    EXPECT_EQ(chart->PaneNames(0), (Names{"STANDK", "GBBQ", "GGBW", "FC", "THUNDER"}));
    ExpectPanesHoldWhatTheyCount(*chart);
}

TEST_F(ChartInstances, MainChartIndicatorToggles)
{
    auto chart = LoadedChart();
    // Asking for the one on show takes it away.
    chart->SetPaneIndex(0, Number("MA"), KIND_INDICATOR, 1);
    EXPECT_EQ(chart->PaneNames(0), (Names{"STANDK", "GBBQ", "GGBW", "FC", "THUNDER"}));
    EXPECT_EQ(Find(*chart, "MA"), nullptr);
    EXPECT_FALSE(user.drawMainZb);
    // Asking again brings it back, after the markers.
    chart->SetPaneIndex(0, Number("MA"), KIND_INDICATOR, 1);
    EXPECT_EQ(chart->PaneNames(0), (Names{"STANDK", "GBBQ", "GGBW", "FC", "THUNDER", "MA"}));
    EXPECT_TRUE(user.drawMainZb);
    EXPECT_FALSE(AllNoData(*Find(*chart, "MA"), 200));
    // Another one replaces it; a main-chart indicator asked for a sub-pane goes to pane 0 all the same.
    chart->SetPaneIndex(0, Number("EXPMA"), KIND_INDICATOR, 1);
    EXPECT_EQ(chart->PaneNames(0), (Names{"STANDK", "GBBQ", "GGBW", "FC", "THUNDER", "EXPMA"}));
    EXPECT_STREQ(user.firstChartZb, "EXPMA");
    chart->SetPaneIndex(2, Number("BOLL"), KIND_INDICATOR, 1);
    EXPECT_EQ(chart->PaneNames(0), (Names{"STANDK", "GBBQ", "GGBW", "FC", "THUNDER", "BOLL"}));
    EXPECT_EQ(chart->PaneNames(2), (Names{"MACD"}));
    // A sub-pane indicator is never drawn over the bars.
    chart->SetPaneIndex(0, Number("MACD"), KIND_INDICATOR, 1);
    EXPECT_EQ(chart->PaneNames(0), (Names{"STANDK", "GBBQ", "GGBW", "FC", "THUNDER", "BOLL"}));
    EXPECT_EQ(Find(*chart, "MACD")->refCount, 1);
    // BOLL's range, over the prices, widens pane 0 with the bars.
    EXPECT_GE(chart->m_panes[0].max, chart->m_main->valueMax);
    ExpectPanesHoldWhatTheyCount(*chart);
}

// The settings keep the indicator of each pane in twelve bytes, where a formula's name may have thirteen: such
// a name is not stored cut, since the cut name names another formula here, which the next start would show.
TEST_F(ChartInstances, ANameLongerThanTheSettingsFieldIsNotStoredCut)
{
    formulas.set.Load("#FORMULA\r\nKIND=0\r\nNAME=ABCDEFGHIJKLM\r\nSOURCE:\r\nM:MA(C,5);\r\n#END\r\n"
                      "#FORMULA\r\nKIND=0\r\nNAME=ABCDEFGHIJKL\r\nSOURCE:\r\nM:MA(C,10);\r\n#END\r\n");
    ASSERT_GE(Number("ABCDEFGHIJKLM"), 0);
    ASSERT_GE(Number("ABCDEFGHIJKL"), 0);
    auto chart = LoadedChart();
    const std::string before = user.favUseZb[0];
    chart->SetPaneIndex(1, Number("ABCDEFGHIJKLM"), KIND_INDICATOR, 1);
    EXPECT_EQ(chart->PaneNames(1), (Names{"ABCDEFGHIJKLM"}));
    EXPECT_STREQ(user.favUseZb[0], before.c_str());
    // A name that fits is stored.
    chart->SetPaneIndex(1, Number("ABCDEFGHIJKL"), KIND_INDICATOR, 1);
    EXPECT_EQ(chart->PaneNames(1), (Names{"ABCDEFGHIJKL"}));
    EXPECT_STREQ(user.favUseZb[0], "ABCDEFGHIJKL");
}

TEST_F(ChartInstances, InstancesByName)
{
    auto chart = LoadedChart();
    // The engine's names first, then the special table; "STANDK" is the bar series; an unknown name
    // gives nothing by stock, and a fallback by name.
    EXPECT_EQ(chart->AddIndexForStock(KIND_INDICATOR, "NOSUCH", nullptr, 0), nullptr);
    INDEXINSTANCE* tbl = chart->AddIndexForStock(KIND_INDICATOR, "TBL", nullptr, 0);
    ASSERT_NE(tbl, nullptr);
    EXPECT_EQ(tbl->kind, KIND_SPECIAL);
    EXPECT_EQ(tbl->formula, 6);
    EXPECT_EQ(tbl->stock, 0);
    INDEXINSTANCE* other = chart->AddIndexForStock(KIND_BARS, "STANDK", "600000", 1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->stock, 1);
    EXPECT_STREQ(other->name, "STANDK");
    INDEXINSTANCE* fallback = chart->AddIndexByName(KIND_INDICATOR, "NOSUCH", -1);
    EXPECT_EQ(fallback, Find(*chart, "VOL"));
    EXPECT_EQ(fallback->refCount, 2);
    std::strcpy(user.firstChartZb, "myma");
    INDEXINSTANCE* ma = chart->AddIndexByName(KIND_INDICATOR, "MYMA", -1);
    EXPECT_EQ(ma, Find(*chart, "MA"));
    EXPECT_STREQ(user.firstChartZb, "MA");
    EXPECT_EQ(chart->AddIndex(KIND_INDICATOR, -1, -1), nullptr);
    EXPECT_EQ(chart->AddIndex(KIND_SPECIAL, 8, -1), nullptr);
    EXPECT_EQ(chart->AddIndex(KIND_CONDITION, 999, -1), nullptr);
}

TEST_F(ChartInstances, SpecialDrawingsAndSystems)
{
    auto chart = LoadedChart();
    // A special drawing asked for pane 0 goes after what pane 0 holds, with a copy of the bars.
    chart->SetPaneIndex(0, 3, KIND_SPECIAL, 1);
    EXPECT_EQ(chart->PaneNames(0), (Names{"STANDK", "MA", "GBBQ", "GGBW", "FC", "THUNDER", "OX"}));
    const INDEXINSTANCE* ox = Find(*chart, "OX");
    ASSERT_NE(ox, nullptr);
    EXPECT_EQ(ox->kind, KIND_SPECIAL);
    EXPECT_EQ(std::memcmp(ox->bars, chart->MainBars(), sizeof(BARRECORD) * 200), 0);
    // In a sub-pane it takes slot 0.
    chart->SetPaneIndex(1, 7, KIND_SPECIAL, 1);
    EXPECT_EQ(chart->PaneNames(1), (Names{"TOW"}));
    EXPECT_EQ(Find(*chart, "VOL"), nullptr);

    // A trading system goes after pane 0's instances too, and shows its legend.
    chart->SetPaneIndex(0, Number("MACD交易系统", KIND_TRADING), KIND_TRADING, 1);
    ASSERT_NE(chart->m_tradingInstance, nullptr);
    const std::string name = chart->m_tradingInstance->name;
    EXPECT_EQ(chart->PaneNames(0).back(), name);
    EXPECT_EQ(chart->m_legendIcon, 1);
    EXPECT_EQ(std::string(chart->m_tradingLegend).rfind("交易系统:" + name + "\r\n", 0), 0u);
    EXPECT_LE(std::strlen(chart->m_tradingLegend), 40u);
    chart->RemoveFromPane(0, chart->m_tradingInstance);
    EXPECT_EQ(chart->m_tradingInstance, nullptr);
    EXPECT_TRUE(user.drawMainZb);
}

TEST_F(ChartInstances, AChangeOfStockTakesIndicatorsButNotOverlays)
{
    auto chart = LoadedChart();
    chart->m_addingOverlay = 1;
    INDEXINSTANCE* overlay = chart->AddIndexForStock(KIND_BARS, "STANDK", "600000", 1);
    chart->m_addingOverlay = 0;
    ASSERT_STREQ(overlay->name, "OVERLAPK");
    chart->Place(0, overlay);

    chart->UseStock(2);
    const std::vector<BARRECORD> bars = DayBars(150, 20);
    chart->LoadMainBars(bars.data(), 150);
    for (const INDEXINSTANCE* p = chart->Instances(); p; p = p->next)
        EXPECT_EQ(p->stock, p == overlay ? 1 : 2) << p->name;
    EXPECT_NE(chart->FindInstance(KIND_INDICATOR, Number("MACD"), 2), nullptr);
    EXPECT_EQ(chart->FindInstance(KIND_INDICATOR, Number("MACD"), 0), nullptr);
    // Every buffer is sized for the new bars with the reserve of four batches.
    for (const INDEXINSTANCE* p = chart->Instances(); p; p = p->next) {
        EXPECT_EQ(p->capacity, 150) << p->name;
        EXPECT_EQ(p->room, HoldsBars(p->kind) ? 150 + 4 * 260 : 6 * (150 + 4 * 260) + 1) << p->name;
    }
    EXPECT_EQ(chart->m_barX.size(), 150u);
    // The calculation bars follow the main bars into their new buffer.
    EXPECT_EQ(chart->m_calcSource, chart->MainBars());
    chart->ResizeInstances(150);
    std::copy(bars.begin(), bars.end(), chart->MainBars());
    EXPECT_EQ(chart->m_calcSource, chart->MainBars());
    EXPECT_TRUE(chart->RebuildCalcBars());
    EXPECT_FLOAT_EQ(chart->m_calcBars[149].close, bars[149].close);
    formulas.inputs.clear();
    chart->CalcIndexes();
    ASSERT_FALSE(formulas.inputs.empty());
    EXPECT_EQ(formulas.inputs[0].code, "600036");
}

TEST_F(ChartInstances, OverlaysComeOutTogether)
{
    auto chart = LoadedChart();
    chart->RemoveOverlays();
    EXPECT_EQ(chart->overlayResets, 1);
    EXPECT_EQ(chart->m_panes[0].count, 6);

    chart->m_addingOverlay = 1;
    for (const char* code : {"600000", "600036"}) {
        INDEXINSTANCE* overlay = chart->AddIndexForStock(KIND_BARS, "STANDK", code, 1);
        chart->Place(0, overlay);
        chart->AllocOutputs(overlay, 200);
    }
    chart->m_addingOverlay = 0;
    chart->m_overlayCount = 2;
    chart->m_overlayPresent = 1;
    chart->RemoveOverlays();
    EXPECT_EQ(chart->overlayResets, 2);
    EXPECT_EQ(chart->PaneNames(0), (Names{"STANDK", "MA", "GBBQ", "GGBW", "FC", "THUNDER"}));
    EXPECT_EQ(chart->m_overlayCount, 0);
    EXPECT_EQ(chart->m_overlayPresent, 0);
    EXPECT_EQ(Find(*chart, "OVERLAPK"), nullptr);
    ExpectPanesHoldWhatTheyCount(*chart);
}

TEST_F(ChartInstances, AnEnlargedSubPaneKeepsItsIndicator)
{
    auto chart = LoadedChart();
    chart->m_twoPaneLayout = 1;
    chart->m_selectedBar = 5;
    chart->SetPaneIndex(1, Number("KDJ"), KIND_INDICATOR, 1);
    EXPECT_EQ(chart->refusals, 1);
    EXPECT_EQ(chart->PaneNames(1), (Names{"VOL"}));
    EXPECT_EQ(chart->m_selectedBar, -1);
    // Pane 0 is not a sub-pane.
    chart->SetPaneIndex(0, Number("EXPMA"), KIND_INDICATOR, 1);
    EXPECT_EQ(chart->PaneNames(0).back(), "EXPMA");
    EXPECT_EQ(chart->refusals, 1);
}

TEST_F(ChartInstances, TheTabOfTheIndicatorPutInPlaceIsSelected)
{
    user.fxtShowTab = true;
    std::strcpy(user.oftenUseZb[1], "tow");     // a special drawing: a tab of its own
    std::strcpy(user.oftenUseZb[2], "NOSUCH");  // unknown: no tab
    auto chart = LoadedChart();
    const std::vector<IndexTab> tabs = chart->IndexTabList();
    ASSERT_EQ(tabs.size(), 22u);
    EXPECT_EQ(tabs[0].text, "指标");
    EXPECT_EQ(tabs[1].text, "MACD");
    EXPECT_EQ(tabs[2].kind, 2);
    EXPECT_EQ(tabs[2].number, 7);
    EXPECT_EQ(tabs[3].text, "FSL");
    const int kdjTab = chart->IndexTabOf(Number("KDJ"));
    EXPECT_EQ(tabs[static_cast<size_t>(kdjTab)].text, "KDJ");
    chart->SetPaneIndex(2, Number("KDJ"), KIND_INDICATOR, 0);
    ASSERT_EQ(chart->tabsSelected.size(), 1u);
    EXPECT_EQ(chart->tabsSelected[0], kdjTab);
    EXPECT_EQ(chart->m_selectedTab, kdjTab);
    // An indicator without a tab selects nothing.
    chart->SetPaneIndex(2, Number("BIAS"), KIND_INDICATOR, 0);
    EXPECT_EQ(chart->tabsSelected.size(), 1u);
}

TEST_F(ChartInstances, AnInstanceWithoutArraysIsNeitherCalculatedNorDrawn)
{
    auto chart = LoadedChart();
    // The fourth array of KDJ cannot be had: the three it got go back as well.
    formulas.failAllocFrom = formulas.allocCalls + 3;
    formulas.calcs.clear();
    chart->SetPaneIndex(2, Number("KDJ"), KIND_INDICATOR, 1);
    INDEXINSTANCE* kdj = Find(*chart, "KDJ");
    ASSERT_NE(kdj, nullptr);
    EXPECT_EQ(chart->PaneNames(2), (Names{"KDJ"}));
    EXPECT_FALSE(InstanceHasOutputs(*kdj));
    for (float* output : kdj->outputs) EXPECT_EQ(output, nullptr);
    EXPECT_TRUE(formulas.calcs.empty());
    EXPECT_EQ(kdj->valueMax, kRangeMaxEmpty);
    // The export gives its lines blank fields (KDJ is the last indicator of the list).
    std::string blanks;
    for (int k = 0; k < kdj->lineCount; ++k) blanks += "           \t";
    const std::string row = ExportRowText(*chart, 10);
    ASSERT_GT(row.size(), blanks.size() + 2);
    EXPECT_EQ(row.substr(row.size() - blanks.size() - 2), blanks + "\r\n");

    // No array at all: nothing is run, the rest of the chart still lays out.
    formulas.failAllocFrom = formulas.allocCalls;
    const std::vector<BARRECORD> bars = DayBars(120);
    chart->LoadMainBars(bars.data(), 120);
    formulas.calcs.clear();
    EXPECT_EQ(chart->CalcIndexes(), 1);
    EXPECT_TRUE(formulas.calcs.empty());
    chart->m_lastVisible = 119;
    chart->LayoutBars(1, 0);
    for (const INDEXINSTANCE* p = chart->Instances(); p; p = p->next)
        EXPECT_EQ(InstanceHasOutputs(*p), HoldsBars(p->kind)) << p->name;
    EXPECT_EQ(formulas.strayFrees, 0);
    // Arrays again on the next load, and the calculation with them.
    formulas.failAllocFrom = -1;
    chart->LoadMainBars(bars.data(), 120);
    chart->CalcIndexes();
    EXPECT_FALSE(AllNoData(*kdj, 120));
    EXPECT_EQ(formulas.live.size(), 16u * 7u);  // MA, the four markers, VOL and KDJ: nothing else held
}

TEST_F(ChartInstances, AFormulaOnAnotherStockRunsOnlyOnThatStocksBars)
{
    auto chart = LoadedChart();
    INDEXINSTANCE* foreign = chart->AddIndex(KIND_INDICATOR, Number("MA"), 1);
    ASSERT_NE(foreign, Find(*chart, "MA"));
    chart->Place(1, foreign);
    chart->AllocOutputs(foreign, 200);
    // Values left from an earlier round must not survive either.
    for (int k = 0; k < foreign->lineCount; ++k) std::fill(foreign->outputs[k], foreign->outputs[k] + 200, 1.5f);
    formulas.inputs.clear();
    formulas.calcs.clear();
    ASSERT_EQ(chart->CalcIndexes(), 1);
    EXPECT_TRUE(AllNoData(*foreign, 200));
    for (const auto& input : formulas.inputs) EXPECT_EQ(input.code, "000001");
    for (const auto& calc : formulas.calcs) EXPECT_EQ(calc.inputCode, "000001");
    int maRuns = 0;
    for (const auto& calc : formulas.calcs) maRuns += calc.number == Number("MA");
    EXPECT_EQ(maRuns, 1);

    // With that stock's bar series in the chart, the formula runs on its bars, and the unit's own
    // formulas after it on the unit's bars again.
    chart->m_addingOverlay = 1;
    INDEXINSTANCE* overlay = chart->AddIndex(KIND_BARS, -1, 1);
    chart->m_addingOverlay = 0;
    chart->Place(0, overlay);
    chart->AllocOutputs(overlay, 200);
    const std::vector<BARRECORD> other = DayBars(200, 30);
    std::copy(other.begin(), other.end(), overlay->bars);
    chart->SetPaneIndex(2, Number("KDJ"), KIND_INDICATOR, 0);  // an own formula after the foreign one
    chart->AllocOutputs(Find(*chart, "KDJ"), 200);
    formulas.inputs.clear();
    formulas.calcs.clear();
    chart->CalcIndexes();
    EXPECT_FALSE(AllNoData(*foreign, 200));
    bool sawForeign = false;
    for (const auto& input : formulas.inputs) {
        if (input.code != "600000") continue;
        sawForeign = true;
        EXPECT_EQ(input.count, 200);
        EXPECT_FLOAT_EQ(input.bars[199].close, other[199].close);
    }
    EXPECT_TRUE(sawForeign);
    for (const auto& calc : formulas.calcs) {
        if (calc.number == Number("KDJ")) {
            EXPECT_EQ(calc.inputCode, "000001");
        }
    }
    // The foreign MA equals the unit's own MA on a chart of that stock's bars.
    TestChart mirror(user, formulas);
    mirror.SetupDefaultPanes();
    mirror.UseStock(1);
    mirror.LoadMainBars(other.data(), 200);
    mirror.CalcIndexes();
    const INDEXINSTANCE* mirrorMa = mirror.FindInstance(KIND_INDICATOR, Number("MA"), 1);
    ASSERT_NE(mirrorMa, nullptr);
    for (int k = 0; k < foreign->lineCount; ++k)
        EXPECT_EQ(std::memcmp(foreign->outputs[k], mirrorMa->outputs[k], sizeof(float) * 200), 0) << k;
}

TEST_F(ChartInstances, CalculationNeedsBarsAndAStock)
{
    TestChart chart(user, formulas);
    chart.SetupDefaultPanes();
    EXPECT_EQ(chart.CalcIndexes(), 1);  // no bars: nothing to do
    EXPECT_TRUE(formulas.inputs.empty());
    const std::vector<BARRECORD> bars = DayBars(50);
    chart.LoadMainBars(bars.data(), 50);
    EXPECT_EQ(chart.CalcIndexes(), 0);  // bars but no stock record
    EXPECT_TRUE(formulas.calcs.empty());
}

}  // namespace
