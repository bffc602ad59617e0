// The K-line unit's indicator commands over the fixture market's local history, the dialogs played by a
// stand-in: the trading and coloured-K-line systems chosen, removed and carried to the next unit, the
// common indicators and the chooser, the formula editor behind its password, the parameter and usage
// dialogs of the selection, the range-marker colour, Delete and the user-line command, the formulas
// changed, and every calculated instance against the engine run directly on the same bars; the program's
// parameter dialog on a layout's chart, whose values change the averages the chart draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/formula_bridge.h"
#include "core/caches.h"
#include "framework/app.h"
#include "res/analysis_dialogs_res.h"
#include "tests/app/window_capture.h"
#include "tests/ui/modal_script.h"
#include "tests/units/fxt_unit_harness.h"
#include "units/kline/fxt_formula_dialogs.h"

using namespace units;
using namespace kline_test;

namespace {

CWinApp theApp("K线指标命令测试");

constexpr int kCommandDayBars = 320;

// The simple moving average of n closes of the bars the chart gives the engine, at bar b.
double MovingAverage(const CFxtUnit& unit, int n, int b)
{
    double sum = 0;
    for (int i = b - n + 1; i <= b; ++i) sum += unit.m_calcBars[static_cast<size_t>(i)].close;
    return sum / n;
}

// The legend texts the chart draws now that begin with the prefix.
std::vector<std::string> LegendTexts(CFxtUnit& unit, const std::string& prefix)
{
    std::vector<DrawnText> drawn;
    std::vector<DrawnText>* before = g_DrawTools.AttachJournal(&drawn);
    unit.ProcessMsg(WM_PAINT, 0, 0);
    g_DrawTools.AttachJournal(before);
    std::vector<std::string> found;
    for (const DrawnText& t : drawn)
        if (t.text.compare(0, prefix.size(), prefix) == 0) found.push_back(t.text);
    return found;
}

// The dialogs as a test plays them: every call recorded, the answers set beforehand.
class StandInDialogs : public IFxtFormulaDialogs {
public:
    bool ChooseIndex(HWND, const IndexChooserRequest& request, IndexChoice* choice) override
    {
        chooserCalls.push_back(request);
        chooserPreselect.push_back(request.preselect != nullptr ? request.preselect : "");
        if (!chooserAnswer) return false;
        *choice = chosen;
        return true;
    }
    void EditParams(HWND, int kind, int formula, int periodSlot) override
    {
        paramCalls.push_back({kind, formula, periodSlot});
    }
    void ShowUsage(HWND, int kind, const char* name) override { usageCalls.push_back({kind, name}); }
    bool AskPassword(HWND, const char* name, const char* password) override
    {
        passwordCalls.push_back(std::string(name) + "/" + password);
        return passwordAnswer;
    }
    int EditFormula(int kind, int formula, int periodSlot) override
    {
        editorCalls.push_back({kind, formula, periodSlot});
        return editorAnswer;
    }
    bool ChooseColour(HWND, COLORREF* colour) override
    {
        ++colourCalls;
        if (!colourAnswer) return false;
        *colour = colourChosen;
        return true;
    }

    struct Call {
        int kind, formula, slot;
    };
    bool chooserAnswer = true;
    IndexChoice chosen;
    std::vector<IndexChooserRequest> chooserCalls;
    std::vector<std::string> chooserPreselect;
    std::vector<Call> paramCalls;
    std::vector<std::pair<int, std::string>> usageCalls;
    bool passwordAnswer = true;
    std::vector<std::string> passwordCalls;
    int editorAnswer = 1;
    std::vector<Call> editorCalls;
    bool colourAnswer = true;
    COLORREF colourChosen = RGB(1, 2, 3);
    int colourCalls = 0;
};

class KLineCommands : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        for (int i = 0; i < kFavUseZbCount; ++i)
            std::snprintf(user.favUseZb[i], sizeof user.favUseZb[i], "%s", kFavUseZbNames[i]);
        for (int i = 0; i < kOftenUseZbCount; ++i)
            std::snprintf(user.oftenUseZb[i], sizeof user.oftenUseZb[i], "%s", kOftenUseZbNames[i]);
        user.zbWinNum = 4;
        view = new CComView2(UnitViewContext{market.Session(), answers, user, viewShell},
                             ComView2Options{market.UserPath()}, layoutShell);
        frame = MakeTestFrame(view, 900, 600, "K线指标");
        ASSERT_NE(frame, nullptr);
        DispatchPending();
        CFxtUnit::SetRememberedVisibleCount(130);
        SetChartValueAxisWidth(kValueAxisWidth);
        viewShell.tools.formulaDialogs = &dialogs;
        ForgetRememberedSignals();
    }
    void TearDown() override
    {
        ForgetRememberedSignals();
        TheTestShell.message = nullptr;
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) {
            view->SetEditMode(true);
            frame->DestroyWindow();
        }
        DispatchPending();
    }
    std::unique_ptr<CFxtUnit> LoadedUnit()
    {
        UNITINIT init{view, 0, &table, 9, FXT_UNIT, FXT_BIG, 1};
        auto unit = std::make_unique<CFxtUnit>(&init);
        unit->ProcessMsg(WM_SIZE, 0, 800 | 500 << 16);
        unit->SetStock(market.FirstStock(1));
        unit->RequestData();
        unit->ProcessMsg(WM_PAINT, 0, 0);
        return unit;
    }
    CalcInterface& Calc() { return *GetCalcInterface(); }
    int Number(uint8_t kind, const char* name)
    {
        const tag_INDEXINFO* record = Calc().GetIndexInfo(kind, name);
        return record != nullptr ? record->number : -1;
    }
    static int CountInPane(const CFxtUnit& unit, int pane, uint8_t kind)
    {
        int n = 0;
        for (int s = 0; s < unit.m_panes[pane].count; ++s) n += unit.m_panes[pane].slots[s]->kind == kind ? 1 : 0;
        return n;
    }
    static std::vector<std::string> Names(const CFxtUnit& unit, int pane)
    {
        std::vector<std::string> names;
        for (int s = 0; s < unit.m_panes[pane].count; ++s) names.push_back(unit.m_panes[pane].slots[s]->name);
        return names;
    }
    static const INDEXINSTANCE* FirstOfKind(const CFxtUnit& unit, int pane, uint8_t kind)
    {
        for (int s = 0; s < unit.m_panes[pane].count; ++s)
            if (unit.m_panes[pane].slots[s]->kind == kind) return unit.m_panes[pane].slots[s];
        return nullptr;
    }
    // The instance's lines equal the engine's own run over the unit's engine bars.
    void ExpectEngineResults(CFxtUnit& unit, const INDEXINSTANCE* in)
    {
        ASSERT_NE(in, nullptr);
        SCOPED_TRACE(in->name);
        const int bars = unit.HeldBars();
        ASSERT_EQ(bars, Calc().InputData(unit.m_record->code, unit.m_market, unit.m_period, unit.m_calcBars.data(),
                                         bars, 0, 0));
        FormulaOutputs own(Calc(), bars, CALC_MAX_LINES);
        Calc().Calc(in->kind, in->formula, own.Arrays());
        for (int k = 0; k < in->lineCount; ++k) {
            int differing = 0;
            for (int b = 0; b < bars; ++b) {
                const float a = in->outputs[k][b], e = own.Line(k)[b];
                if (IsNoData(a) != IsNoData(e) || (!IsNoData(a) && a != e)) ++differing;
            }
            EXPECT_EQ(differing, 0) << "line " << k;
        }
    }

    KLineMarket market{kCommandDayBars};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    TestLayoutShell layoutShell;
    UnitTable table;
    CComView2* view = nullptr;
    CFrameWnd* frame = nullptr;
    StandInDialogs dialogs;
};

TEST_F(KLineCommands, TheSystemsChosenShownOnceAndCalculatedAsTheEngineDoes)
{
    auto unit = LoadedUnit();
    ASSERT_TRUE(unit->Loaded());
    const int others = unit->m_panes[0].count;
    dialogs.chosen.formula = Number(KIND_TRADING, "MA交易系统");
    ASSERT_GE(dialogs.chosen.formula, 0);
    EXPECT_FALSE(unit->HasSignals());
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kChooseFormula, 33035);
    ASSERT_EQ(dialogs.chooserCalls.size(), 1u);
    EXPECT_EQ(dialogs.chooserCalls[0].kind, KIND_TRADING);
    EXPECT_EQ(dialogs.chooserCalls[0].period, unit->Period());  // the engine keeps values by period code
    EXPECT_EQ(CountInPane(*unit, 0, KIND_TRADING), 1);
    EXPECT_TRUE(unit->HasSignals());
    EXPECT_TRUE(unit->ChartState().signalsInMainPane);
    ExpectEngineResults(*unit, FirstOfKind(*unit, 0, KIND_TRADING));
    // Chosen again: taken away and shown again, once; the chooser preselects it.
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kChooseFormula, 33035);
    EXPECT_EQ(dialogs.chooserPreselect.back(), "MA交易系统");
    EXPECT_EQ(CountInPane(*unit, 0, KIND_TRADING), 1);
    // Another one replaces it.
    dialogs.chosen.formula = Number(KIND_TRADING, "MACD交易系统");
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kChooseFormula, 33035);
    EXPECT_EQ(CountInPane(*unit, 0, KIND_TRADING), 1);
    EXPECT_STREQ(FirstOfKind(*unit, 0, KIND_TRADING)->name, "MACD交易系统");
    ExpectEngineResults(*unit, FirstOfKind(*unit, 0, KIND_TRADING));

    dialogs.chosen.formula = Number(KIND_COLORK, "十字星");
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kChooseFormula, 33036);
    EXPECT_EQ(CountInPane(*unit, 0, KIND_COLORK), 1);
    EXPECT_EQ(unit->m_colorKInstance, FirstOfKind(*unit, 0, KIND_COLORK));
    ExpectEngineResults(*unit, unit->m_colorKInstance);
    EXPECT_EQ(unit->m_panes[0].count, others + 2);

    // A cancelled chooser changes nothing.
    dialogs.chooserAnswer = false;
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kChooseFormula, 33035);
    EXPECT_EQ(unit->m_panes[0].count, others + 2);
}

TEST_F(KLineCommands, TheColouredKLineIsNotOfferedOnTheCircleChart)
{
    auto unit = LoadedUnit();
    unit->SetChartKind(2);
    dialogs.chosen.formula = Number(KIND_COLORK, "十字星");
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kChooseFormula, 33036);
    EXPECT_TRUE(dialogs.chooserCalls.empty());
    EXPECT_EQ(CountInPane(*unit, 0, KIND_COLORK), 0);
}

TEST_F(KLineCommands, AFormulaThatDidNotCompileIsRefused)
{
    MessageRecorder messages;
    auto unit = LoadedUnit();
    tag_INDEXINFO* record = Calc().GetIndexInfo(KIND_TRADING, "MA交易系统");
    ASSERT_NE(record, nullptr);
    const uint32_t saved = record->stateFlags;
    record->stateFlags |= CALC_STATE_NOT_COMPILED;
    dialogs.chosen.formula = record->number;
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kChooseFormula, 33035);
    EXPECT_EQ(messages.Last(), "公式编译未通过!");
    EXPECT_EQ(CountInPane(*unit, 0, KIND_TRADING), 0);
    EXPECT_EQ(unit->ApplyTradeSystem(1, "MA交易系统"), 0);
    EXPECT_EQ(CountInPane(*unit, 0, KIND_TRADING), 0);
    record->stateFlags = saved;
    EXPECT_EQ(unit->ApplyTradeSystem(1, "MA交易系统"), 1);
    EXPECT_EQ(CountInPane(*unit, 0, KIND_TRADING), 1);
}

// The systems go on to the next unit by their names; "删除指示" takes only them away (the indicator over
// the bars and the markers stay) and the next unit shows none.
TEST_F(KLineCommands, TheSystemsGoToTheNextUnitUntilTheyAreRemoved)
{
    {
        auto unit = LoadedUnit();
        dialogs.chosen.formula = Number(KIND_TRADING, "KDJ交易系统");
        unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kChooseFormula, 33035);
        dialogs.chosen.formula = Number(KIND_COLORK, "大阳线");
        unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kChooseFormula, 33036);
        ASSERT_TRUE(unit->HasSignals());
    }
    EXPECT_STREQ(RememberedSignalName(KIND_TRADING), "KDJ交易系统");
    EXPECT_STREQ(RememberedSignalName(KIND_COLORK), "大阳线");
    std::vector<std::string> kept;
    {
        auto unit = LoadedUnit();
        ASSERT_NE(FirstOfKind(*unit, 0, KIND_TRADING), nullptr);
        EXPECT_STREQ(FirstOfKind(*unit, 0, KIND_TRADING)->name, "KDJ交易系统");
        ASSERT_NE(FirstOfKind(*unit, 0, KIND_COLORK), nullptr);
        EXPECT_STREQ(FirstOfKind(*unit, 0, KIND_COLORK)->name, "大阳线");
        ExpectEngineResults(*unit, FirstOfKind(*unit, 0, KIND_TRADING));
        for (const std::string& name : Names(*unit, 0))
            if (name != "KDJ交易系统" && name != "大阳线") kept.push_back(name);
        unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kRemoveSignals);
        EXPECT_FALSE(unit->HasSignals());
        EXPECT_EQ(unit->m_tradingInstance, nullptr);
        EXPECT_EQ(unit->m_colorKInstance, nullptr);
        EXPECT_EQ(Names(*unit, 0), kept);
        EXPECT_GT(kept.size(), 2u);  // the bars, the indicator over them and the markers
    }
    EXPECT_STREQ(RememberedSignalName(KIND_TRADING), "");
    EXPECT_STREQ(RememberedSignalName(KIND_COLORK), "");
    auto unit = LoadedUnit();
    EXPECT_FALSE(unit->HasSignals());
    EXPECT_EQ(Names(*unit, 0), kept);
}

TEST_F(KLineCommands, CommonIndicatorsAndTheChooser)
{
    MessageRecorder messages;
    KLineMenuCloser menus;
    auto unit = LoadedUnit();
    ASSERT_GE(unit->PaneCount(), 3);
    // The context menu's pane is the one under the right button.
    const ChartPane& target = unit->m_panes[2];
    const int y = (target.rect.top + target.rect.bottom) / 2;
    unit->ProcessMsg(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, y));
    unit->ProcessMsg(WM_RBUTTONUP, 0, MAKELPARAM(200, y));
    EXPECT_EQ(unit->ContextPane(), 2);
    struct Row {
        int command;
        const char* name;
    };
    for (const Row& r : {Row{33996, "MACD"}, Row{33996 + 12, "RSI"}, Row{34016, "PSY"}}) {
        unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kPick, r.command);
        EXPECT_STREQ(unit->m_panes[2].slots[0]->name, r.name) << r.command;
        ExpectEngineResults(*unit, unit->m_panes[2].slots[0]);
    }
    EXPECT_TRUE(messages.Shown().empty());
    // One drawn over the bars goes to pane 0 whatever the pane.
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kPick, 34017);
    EXPECT_STREQ(unit->m_panes[2].slots[0]->name, "PSY");
    bool overBars = false;
    for (const std::string& name : Names(*unit, 0)) overBars = overBars || name == "MCST";
    EXPECT_TRUE(overBars);

    // The chooser puts its indicator with the parameters set in it into the current pane.
    unit->m_currentPane = 1;
    dialogs.chosen.formula = Number(KIND_INDICATOR, "RSI");
    for (int p = 0; p < CALC_MAX_PARAMS; ++p)
        for (int k = 0; k < CALC_PERIOD_COUNT; ++k) dialogs.chosen.params[p][k] = 7.0f + p;
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kPickDialog);
    ASSERT_EQ(dialogs.chooserCalls.size(), 1u);
    EXPECT_TRUE(dialogs.chooserCalls[0].indicatorMode);
    EXPECT_EQ(dialogs.chooserCalls[0].period, unit->Period());
    EXPECT_STREQ(unit->m_panes[1].slots[0]->name, "RSI");
    const float written =
        Calc().GetIndexInfo(KIND_INDICATOR, "RSI")->params[0].value[unit->Period()];  // packed: copied out
    EXPECT_EQ(written, 7.0f);
    ExpectEngineResults(*unit, unit->m_panes[1].slots[0]);
    // A special drawing line.
    dialogs.chosen = IndexChoice();
    dialogs.chosen.formula = 0;
    dialogs.chosen.special = true;
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kPickDialog);
    EXPECT_EQ(unit->m_panes[1].slots[0]->kind, KIND_SPECIAL);
}

TEST_F(KLineCommands, TheSelectedInstancesDialogs)
{
    auto unit = LoadedUnit();
    // Nothing selected: no dialog.
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kParams);
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kUsage);
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kEditFormula);
    EXPECT_TRUE(dialogs.paramCalls.empty());
    EXPECT_TRUE(dialogs.usageCalls.empty());
    EXPECT_TRUE(dialogs.editorCalls.empty());

    INDEXINSTANCE* in = unit->m_panes[1].slots[0];
    ASSERT_EQ(in->kind, KIND_INDICATOR);
    ChartObject object;
    object.selected = true;
    object.pane = 1;
    object.kind = in->kind;
    object.instance = 0;
    object.formula = in->formula;
    unit->SelectObject(object);
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kParams);
    ASSERT_EQ(dialogs.paramCalls.size(), 1u);
    EXPECT_EQ(dialogs.paramCalls[0].formula, in->formula);
    EXPECT_EQ(dialogs.paramCalls[0].slot, unit->Period());  // the engine keeps values by period code
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kUsage);
    ASSERT_EQ(dialogs.usageCalls.size(), 1u);
    EXPECT_EQ(dialogs.usageCalls[0].second, in->name);

    // The editor: its change recalculates the instance (here a parameter changed behind it).
    tag_INDEXINFO* record = Calc().GetIndexInfo(in->kind, in->formula);
    ASSERT_NE(record, nullptr);
    const int paramCount = record->paramCount;
    ASSERT_GT(paramCount, 0);
    record->params[0].value[unit->Period()] += 3;
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kEditFormula);
    ASSERT_EQ(dialogs.editorCalls.size(), 1u);
    EXPECT_TRUE(dialogs.passwordCalls.empty());
    ExpectEngineResults(*unit, in);
    // With a password the prompt comes first; a wrong one ends it.
    std::snprintf(record->password, sizeof record->password, "%s", "abc");
    dialogs.passwordAnswer = false;
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kEditFormula);
    EXPECT_EQ(dialogs.editorCalls.size(), 1u);
    ASSERT_EQ(dialogs.passwordCalls.size(), 1u);
    EXPECT_EQ(dialogs.passwordCalls[0], std::string(in->name) + "/abc");
    dialogs.passwordAnswer = true;
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kEditFormula);
    EXPECT_EQ(dialogs.editorCalls.size(), 2u);
    record->password[0] = '\0';

    // The formulas changed in the manager: every formula instance again.
    record->params[0].value[unit->Period()] += 2;
    unit->FormulasChanged();
    ExpectEngineResults(*unit, in);
    record->params[0].value[unit->Period()] -= 5;
}

// 调整参数 on the moving averages of a layout's chart, in the program's parameter dialog: its arrow raises M1 and
// the chart draws the new average at once (line and title) while the dialog is open; a value typed and 关闭 the
// same; a new chart draws them too. The chart of the day period (the issue: the dialog wrote the values of
// another period, so nothing the chart draws changed). The picture: screens\kline_ma_params.bmp.
TEST_F(KLineCommands, TheParameterDialogChangesTheMovingAverageDrawn)
{
    viewShell.tools.formulaDialogs = &DefaultFormulaDialogs();
    g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());  // the picture in the scheme's colours
    view->NewThreeUnitLayout();
    auto* chart = dynamic_cast<CFxtUnit*>(view->Units().slots[0].unit);
    ASSERT_NE(chart, nullptr);
    chart->SetStock(market.FirstStock(1));
    chart->RequestData();
    chart->ProcessMsg(WM_PAINT, 0, 0);
    ASSERT_EQ(chart->Period(), 4);
    const int bars = chart->HeldBars();
    ASSERT_GT(bars, 100);
    int place = -1;
    for (int s = 0; s < chart->m_panes[0].count; ++s)
        if (std::strcmp(chart->m_panes[0].slots[s]->name, "MA") == 0) place = s;
    ASSERT_GE(place, 0) << "no moving averages on the chart";
    const INDEXINSTANCE* ma = chart->m_panes[0].slots[place];
    // The main pane's title is drawn first; the volume pane's names its averages MA5 and MA10 too.
    ASSERT_EQ(LegendTexts(*chart, "MA5:").size(), 2u);
    const int last = std::min(bars, chart->m_firstVisible + chart->m_visibleCount) - 1;

    // The line drawn is the average of n closes, and the title names n with the value at the last bar shown.
    auto drawsAverage = [&](const CFxtUnit& unit, const INDEXINSTANCE* in, int line,
                            int n) -> testing::AssertionResult {
        int differing = 0;
        for (int b = n - 1; b < unit.HeldBars(); ++b)
            if (std::fabs(in->outputs[line][b] - MovingAverage(unit, n, b)) > 0.002) ++differing;
        if (differing > 0)
            return testing::AssertionFailure() << differing << " bars of line " << line << " are no MA" << n;
        return testing::AssertionSuccess();
    };
    auto title = [&](CFxtUnit& unit, int n) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "MA%d:%-8.2f", n, static_cast<double>(ma->outputs[0][last]));
        std::vector<std::string> texts = LegendTexts(unit, std::string("MA") + std::to_string(n) + ":");
        return texts.empty() ? std::string("(none)") : texts.front() + "|" + expected;
    };

    ChartObject object;
    object.selected = true;
    object.pane = 0;
    object.kind = KIND_INDICATOR;
    object.instance = place;
    object.formula = ma->formula;
    chart->SelectObject(object);
    std::string caption, shownWhileOpen, titleWhileOpen;
    bool averageWhileOpen = false;
    ModalScript script(ModalScript::DialogWithControl(IDC_ANL_PARAM_FRAME), [&](HWND dialog) {
        caption = WindowTextOf(dialog);
        HWND panel = ::GetDlgItem(dialog, 0x5800);
        HWND spin = ::GetDlgItem(panel, IDC_ANL_PARAM_SPIN);
        RECT r = {};
        ::GetClientRect(spin, &r);
        // A click on the upper arrow.
        ::SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom / 4));
        ::SendMessageA(spin, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, r.bottom / 4));
        shownWhileOpen = WindowTextOf(::GetDlgItem(panel, IDC_ANL_PARAM_EDIT));
        const int n = std::atoi(shownWhileOpen.c_str());
        averageWhileOpen = n == 6 && drawsAverage(*chart, ma, 0, n);
        titleWhileOpen = title(*chart, n);
        // M1 typed as M3 is (20), then 关闭.
        ::SetWindowTextA(::GetDlgItem(panel, IDC_ANL_PARAM_EDIT), "20");
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    chart->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kParams);
    ASSERT_TRUE(script.Ran()) << "no parameter dialog";
    EXPECT_EQ(caption, "[MA]指标参数调整");
    EXPECT_EQ(std::atoi(shownWhileOpen.c_str()), 6) << "the arrow did not raise M1: " << shownWhileOpen;
    EXPECT_TRUE(averageWhileOpen) << "while the dialog is open the line is not the MA6: "
                                  << drawsAverage(*chart, ma, 0, 6).message();
    {
        const size_t bar = titleWhileOpen.find('|');
        EXPECT_EQ(titleWhileOpen.substr(0, bar), titleWhileOpen.substr(bar + 1)) << "the title while open";
    }

    // 关闭: the first line is the MA20, the same as the third, and both titles say so with one value.
    EXPECT_TRUE(drawsAverage(*chart, ma, 0, 20));
    EXPECT_TRUE(drawsAverage(*chart, ma, 2, 20));
    const std::vector<std::string> twenties = LegendTexts(*chart, "MA20:");
    ASSERT_EQ(twenties.size(), 2u) << "the titles: " << title(*chart, 5);
    EXPECT_EQ(twenties[0], twenties[1]);
    EXPECT_EQ(LegendTexts(*chart, "MA").front().substr(0, 5), "MA20:");
    EXPECT_EQ(LegendTexts(*chart, "MA5:").size(), 1u);  // the volume's
    // The picture once the frame painted where the dialog was: the chart with its MA20 line and titles.
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    view->SendMessage(UM_REPAINTUNITS, 0, 0);
    DispatchPending();
    ::GdiFlush();
    CaptureWindow(frame->m_hWnd, "kline_ma_params");

    // A chart made anew (F5 to the intraday chart and back) draws the same.
    auto again = LoadedUnit();
    const INDEXINSTANCE* next = nullptr;
    for (int s = 0; s < again->m_panes[0].count; ++s)
        if (std::strcmp(again->m_panes[0].slots[s]->name, "MA") == 0) next = again->m_panes[0].slots[s];
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(drawsAverage(*again, next, 0, 20));
    EXPECT_EQ(LegendTexts(*again, "MA20:").size(), 2u);
}

TEST_F(KLineCommands, TheRangeColourAndDelete)
{
    auto unit = LoadedUnit();
    const COLORREF before = ChartLineColour();
    dialogs.colourAnswer = false;
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kRangeColour);
    EXPECT_EQ(ChartLineColour(), before);
    dialogs.colourAnswer = true;
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kRangeColour);
    EXPECT_EQ(ChartLineColour(), RGB(1, 2, 3));
    EXPECT_EQ(dialogs.colourCalls, 2);
    SetChartLineColour(before);

    // Delete on a sub-pane indicator takes it away.
    const int panes = unit->PaneCount();
    const INDEXINSTANCE* in = unit->m_panes[panes - 1].slots[0];
    ChartObject object;
    object.selected = true;
    object.pane = panes - 1;
    object.kind = in->kind;
    object.formula = in->formula;
    unit->SelectObject(object);
    unit->ProcessMsg(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(unit->PaneCount(), panes - 1);
    EXPECT_FALSE(unit->SelectedObject().selected);
    // A selected trading system with Delete is forgotten as well.
    dialogs.chosen.formula = Number(KIND_TRADING, "SAR交易系统");
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kChooseFormula, 33035);
    for (int s = 0; s < unit->m_panes[0].count; ++s)
        if (unit->m_panes[0].slots[s]->kind == KIND_TRADING) object.instance = s;
    object.pane = 0;
    object.kind = KIND_TRADING;
    unit->SelectObject(object);
    unit->ProcessMsg(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_FALSE(unit->HasSignals());
    unit.reset();
    EXPECT_STREQ(RememberedSignalName(KIND_TRADING), "");
}

TEST_F(KLineCommands, TheUserLineCommandDeletesOneLineInsideTheTable)
{
    auto unit = LoadedUnit();
    DrawnLineTable saved = DrawnLines;
    DrawnLines.records.assign(kDrawnLineRoom, DrawnLineRecord{});
    DrawnLines.count = kDrawnLineRoom;
    for (int i = 0; i < kDrawnLineRoom; ++i)
        DrawnLines.records[static_cast<size_t>(i)].bytes[0] = static_cast<uint8_t>(i % 251 + 1);
    ChartObject object;
    object.selected = true;
    object.kind = kUserLineKind;
    object.formula = 3999;
    unit->SelectObject(object);
    unit->ProcessMsg(WM_COMMAND, 4125, 0);
    EXPECT_EQ(DrawnLines.count, kDrawnLineRoom);
    object.formula = 5;
    unit->SelectObject(object);
    unit->ProcessMsg(WM_COMMAND, 4125, 0);
    EXPECT_EQ(DrawnLines.count, kDrawnLineRoom - 1);
    EXPECT_EQ(DrawnLines.records[5].bytes[0], 7);
    EXPECT_EQ(DrawnLines.records[static_cast<size_t>(kDrawnLineRoom - 1)].bytes[0], 0);
    EXPECT_FALSE(unit->SelectedObject().selected);
    DrawnLines = saved;
}

}  // namespace
