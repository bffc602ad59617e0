// The unit host view under the display, with recording units in its table: answers and pushes, the tag,
// the refresh reset, the chart relays, the chart commands, the keys and the menu states. Two composite
// views and a custom-layout view live side by side, each in a frame of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "framework/app.h"
#include "framework/fwres.h"
#include "net/host_answer.h"
#include "net/logic/request_id.h"
#include "tests/harness/bitmap_printer.h"
#include "tests/units/view_harness.h"
#include "ui/draw_tools.h"
#include "units/com_view.h"
#include "units/com_view2.h"
#include "units/logic/layout_file.h"
#include "units/unit_messages.h"
#include "units/unit_view.h"

using namespace units;

namespace {

CWinApp theApp("单元视图测试");

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int adjustSetting;  // the process-wide adjustment setting when the message came
};

// A unit that records what reaches it, its typed calls under the numbers of their messages. On the adjust
// mode it switches the process-wide setting as a K-line unit does: the mode asked for, or none when the
// setting already was that mode.
class RecordingUnit : public CUnitBase {
public:
    RecordingUnit(const UNITINIT* init, AppState& state) : CUnitBase(init), m_state(state) {}
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        Record(message, wParam, lParam);
        return 0;
    }
    void SelectIndex(int formula, bool special) override
    {
        Record(special ? UM_SELECTSPECIAL : UM_SELECTINDEX, static_cast<WPARAM>(formula));
    }
    void SetSubIndex(int formula) override { Record(UM_SETSUBINDEX, static_cast<WPARAM>(formula)); }
    void ReapplyIndex() override { Record(UM_REAPPLYINDEX); }
    void IndexParamsChanged() override { Record(UM_INDEXPARAMCHANGED); }
    void FormulasChanged() override { Record(UM_FORMULASCHANGED); }
    int ApplyFormula(const FormulaChoice& choice) override
    {
        formulas.push_back(choice);
        return 0;
    }
    int ApplyTradeSystem(int which, const char* name) override
    {
        Record(UM_TRADESYSTEM, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(name));
        return 0;
    }
    void SetPaneCount(int count, bool keepTwoPaneToggle) override
    {
        Record(UM_SETPANECOUNT, static_cast<WPARAM>(count), keepTwoPaneToggle ? 1 : 0);
    }
    void ChangeAdjustMode(int mode) override
    {
        Record(UM_SETADJUSTMODE, static_cast<WPARAM>(mode));
        m_state.capital.adjustType = m_state.capital.adjustType == mode ? 0 : mode;
    }
    void RunOverlayCommand(OverlayCommand command) override
    {
        static const UINT kNumbers[] = {UM_ADDOVERLAY, UM_AUTOOVERLAY, UM_OVERLAYOFF};
        Record(kNumbers[static_cast<int>(command)]);
    }
    void ShowInfoMine(int firstTitle) override { Record(UM_SHOWINFOMINE, static_cast<WPARAM>(firstTitle)); }
    void MultiDayChanged() override { Record(UM_MULTIDAY); }
    void IntradayAxisChanged() override { Record(UM_ZSTAXISCHANGED); }
    int StepDayBar(int direction) override
    {
        Record(UM_STEPDAYBAR, static_cast<WPARAM>(direction));
        return 77;
    }
    void OnStockPushed(int stock) override
    {
        got.push_back({UM_STOCKPUSHED, static_cast<WPARAM>(stock), 0, m_state.capital.adjustType});
    }
    void OnAnswer(int kind, const HostAnswer&) override
    {
        got.push_back({UM_UNITANSWER, static_cast<WPARAM>(kind), 0, m_state.capital.adjustType});
    }
    ChartUnitState ChartState() const override { return chart; }
    void SetChartKind(int kind) override { chart.chartKind = kind; }
    void SetDrawTool(int id) override { chart.drawTool = id; }
    void ShowStock(int index) { stock = static_cast<short>(index); }

    int Count(UINT message) const
    {
        int n = 0;
        for (const Received& r : got) n += r.message == message;
        return n;
    }
    std::vector<Received> Of(UINT message) const
    {
        std::vector<Received> out;
        for (const Received& r : got)
            if (r.message == message) out.push_back(r);
        return out;
    }

    std::vector<Received> got;
    std::vector<FormulaChoice> formulas;  // what ApplyFormula was given, in order
    ChartUnitState chart;

private:
    void Record(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        got.push_back({message, wParam, lParam, m_state.capital.adjustType});
    }

    AppState& m_state;
};

// What the tests change of a unit-host view: its table, the codec's push parse (the answer's body holds
// the stock indexes as shorts), the fixed-date dialog, the online flag and the quote link's queue.
template <class View>
class TestBed : public View {
public:
    using View::View;

    RecordingUnit* Put(int slot, int type, bool hidden = false)
    {
        UnitSlot& s = this->m_units.slots[slot];
        delete s.unit;
        const UNITINIT init = {this, 0, &this->m_units, slot, type, 0, 0};
        auto* unit = new RecordingUnit(&init, this->m_session.State());
        s.unit = unit;
        s.type = type;
        s.style = 0;
        s.hidden = hidden;
        this->m_units.count = std::max(this->m_units.count, slot + 1);
        return unit;
    }
    void Clear() { this->DeleteAllUnits(); }
    void Focus(int slot) { this->m_units.focus = slot; }

    int parses = 0;
    bool online = false;
    int truncated = 0;
    bool fixedDateOk = false;
    int fixedDateDialogs = 0;

protected:
    std::vector<int> PushedStocks(const HostAnswer& answer) override
    {
        ++parses;
        std::vector<int> stocks;
        for (size_t i = 0; i + 1 < answer.length; i += 2) {
            int16_t s;
            std::memcpy(&s, answer.body + i, 2);
            stocks.push_back(s);
        }
        return stocks;
    }
    bool QuoteHostOnline() const override { return online; }
    void TruncateQuoteQueue() override { ++truncated; }
    bool RunFixedTqDialog() override
    {
        ++fixedDateDialogs;
        return fixedDateOk;
    }
};

using ComBed = TestBed<CComView>;
using LayoutBed = TestBed<CComView2>;

class UnitViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        savedAdjust = market.Session().State().capital.adjustType;
        const UnitViewContext context{market.Session(), answers, user, viewShell};
        a = new ComBed(context, ComViewOptions(), 0);
        b = new ComBed(context, ComViewOptions(), 0);
        c = new LayoutBed(context, ComView2Options{market.UserPath()}, layoutShell);
        frames[0] = MakeTestFrame(a, 800, 500, "组合图甲");
        frames[1] = MakeTestFrame(b, 800, 500, "组合图乙");
        frames[2] = MakeTestFrame(c, 800, 500, "定制版面");
        for (CFrameWnd* f : frames) ASSERT_NE(f, nullptr);
        DispatchPending();
        a->Clear();
        b->Clear();
        c->Clear();
    }
    void TearDown() override
    {
        c->SetEditMode(true);  // nothing is saved on the way out
        for (CFrameWnd* f : frames)
            if (f != nullptr) f->DestroyWindow();
        DispatchPending();
        market.Session().State().capital.adjustType = savedAdjust;
    }
    static HostAnswer Push(int kind, uint16_t requestId, const std::vector<int16_t>& stocks)
    {
        HostAnswer answer;
        answer.kind = kind;
        answer.header.answerType = 41;
        answer.header.requestId = requestId;
        answer.header.priority = 2;
        answer.body = reinterpret_cast<const uint8_t*>(stocks.data());
        answer.length = stocks.size() * 2;
        return answer;
    }
    void Command(CUnitView* view, unsigned id) { view->SendMessage(WM_COMMAND, id, 0); }

    LoadedMarket market;
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    TestLayoutShell layoutShell;
    MessageRecorder messages;
    ComBed* a = nullptr;
    ComBed* b = nullptr;
    LayoutBed* c = nullptr;
    CFrameWnd* frames[3] = {};
    int savedAdjust = 0;
};

std::vector<WPARAM> PushedOrder(const RecordingUnit* unit)
{
    std::vector<WPARAM> order;
    for (const Received& r : unit->Of(UM_STOCKPUSHED)) order.push_back(r.wParam);
    return order;
}

// ----- answers and pushes -----

TEST_F(UnitViewTest, AQuotePushReachesEveryUnitHostViewWhateverItsTagParsedOnce)
{
    std::vector<RecordingUnit*> units;
    units.push_back(a->Put(0, FXT_UNIT));
    units.push_back(a->Put(1, HQ_UNIT, true));  // hidden units take pushes too
    units.push_back(b->Put(0, ZST_UNIT));
    units.push_back(c->Put(0, TICK_UNIT));
    units.push_back(c->Put(1, HQGRID_UNIT));
    std::vector<int16_t> stocks;
    std::vector<WPARAM> expected;
    for (int i = 0; i < 24; ++i) {
        stocks.push_back(static_cast<int16_t>(30 - i));
        expected.push_back(static_cast<WPARAM>(30 - i));
    }
    // Under a layout view's tag that no view holds, and under a composite view's, and with none at all.
    const uint16_t tags[] = {static_cast<uint16_t>((kCustomLayoutWindowId << 10) | 999),
                             static_cast<uint16_t>((kCompositeWindowId << 10) | 5)};
    int round = 0;
    for (uint16_t tag : tags) {
        ++round;
        const HostAnswer push = Push(0, tag, stocks);
        answers.Deliver(push);
        EXPECT_EQ(a->parses + b->parses + c->parses, round) << tag;
        for (RecordingUnit* u : units) {
            std::vector<WPARAM> all = PushedOrder(u);
            ASSERT_EQ(all.size(), 24u * round) << tag;
            EXPECT_EQ(std::vector<WPARAM>(all.end() - 24, all.end()), expected) << tag;
        }
    }
}

TEST_F(UnitViewTest, AnExtendedPushOnlyUnderTheViewsTag)
{
    RecordingUnit* ua = a->Put(0, FXT_UNIT);
    RecordingUnit* uc = c->Put(0, ZST_UNIT);
    a->SendMessage(UM_REQUESTTAG, 0, 0);
    const uint16_t tag = a->RequestTag();
    ASSERT_NE(tag, 0);
    answers.Deliver(Push(1, static_cast<uint16_t>(tag + 1), {7, 8}));
    EXPECT_EQ(ua->Count(UM_STOCKPUSHED), 0);
    EXPECT_EQ(uc->Count(UM_STOCKPUSHED), 0);
    answers.Deliver(Push(1, tag, {7, 8}));
    EXPECT_EQ(PushedOrder(ua), (std::vector<WPARAM>{7, 8}));
    EXPECT_EQ(PushedOrder(uc), (std::vector<WPARAM>{7, 8}));
}

TEST_F(UnitViewTest, AUnitsAnswerReachesOnlyAShownRealUnitOfTheTable)
{
    RecordingUnit* chart = a->Put(0, FXT_UNIT);
    RecordingUnit* hidden = a->Put(1, ZST_UNIT, true);
    RecordingUnit* grid = a->Put(3, HQGRID_UNIT);  // slot 2 stays empty
    a->SendMessage(UM_REQUESTTAG, 0, 0);
    const uint16_t tag = a->RequestTag();
    const struct {
        int slot;
        uint16_t id;
        RecordingUnit* reached;
    } cases[] = {
        {0, tag, chart},
        {1, tag, nullptr},
        {2, tag, nullptr},
        {3, tag, nullptr},
        {4, tag, nullptr},
        {49, tag, nullptr},
        {0, static_cast<uint16_t>(tag - 1), nullptr},
    };
    for (const auto& k : cases) {
        for (RecordingUnit* u : {chart, hidden, grid}) u->got.clear();
        HostAnswer answer;
        answer.header.answerType = MakeUnitAnswerType(k.slot, 6);
        answer.header.requestId = k.id;
        answers.Deliver(answer);
        for (RecordingUnit* u : {chart, hidden, grid}) {
            const std::vector<Received> got = u->Of(UM_UNITANSWER);
            EXPECT_EQ(got.size(), u == k.reached ? 1u : 0u) << k.slot;
            if (!got.empty()) {
                EXPECT_EQ(got[0].wParam, 6u);
            }
        }
    }
}

TEST_F(UnitViewTest, TheTagCarriesTheKindAndWrapsFrom1023To1)
{
    EXPECT_EQ(a->RequestTag(), 0);
    for (int i = 0; i < 1023; ++i) a->NewRequestTag();
    EXPECT_EQ(a->RequestTag() & 0x3FF, 1023);
    a->NewRequestTag();
    EXPECT_EQ(a->RequestTag(), (kCompositeWindowId << 10) | 1);
    c->NewRequestTag();
    EXPECT_EQ(GetRequestWindowId(c->RequestTag()), kCustomLayoutWindowId);
}

TEST_F(UnitViewTest, ResettingTheRefreshEmptiesTheQueueOnlyOnline)
{
    a->ResetRefreshTimer();
    EXPECT_EQ(a->truncated, 0);
    EXPECT_EQ(a->RequestTag(), 0);
    a->online = true;
    a->ResetRefreshTimer();
    EXPECT_EQ(a->truncated, 1);
    const uint16_t first = a->RequestTag();
    EXPECT_NE(first, 0);
    a->ResetRefreshTimer();
    EXPECT_EQ(a->truncated, 2);
    EXPECT_NE(a->RequestTag(), first);
    // A unit asking keeps the tag there is.
    a->SendMessage(UM_REQUESTTAG, 0, 0);
    EXPECT_EQ(a->truncated, 2);
}

// ----- chart relays -----

TEST_F(UnitViewTest, WithoutAFocusedKLineUnitTheChartMessagesReachEveryShownOne)
{
    RecordingUnit* zst = a->Put(0, ZST_UNIT);
    RecordingUnit* k1 = a->Put(1, FXT_UNIT);
    RecordingUnit* k2 = a->Put(2, FXT_UNIT);
    RecordingUnit* hiddenK = a->Put(3, FXT_UNIT, true);
    a->Focus(0);
    const struct {
        UINT sent;
        UINT arrives;
        WPARAM wParam;
        LPARAM lParam;
        WPARAM gotW;
        LPARAM gotL;
    } rows[] = {
        {UM_SELECTINDEX, UM_SELECTINDEX, 12, 3, 12, 0},           {UM_SELECTSPECIAL, UM_SELECTSPECIAL, 13, 4, 13, 0},
        {UM_INDEXPARAMCHANGED, UM_INDEXPARAMCHANGED, 5, 5, 0, 0}, {UM_FORMULASCHANGED, UM_FORMULASCHANGED, 5, 5, 0, 0},
        {UM_VIEW_TRADESYSTEM, UM_TRADESYSTEM, 2, 1, 2, 1},
    };
    for (const auto& r : rows) {
        a->SendMessage(r.sent, r.wParam, r.lParam);
        for (RecordingUnit* k : {k1, k2}) {
            const std::vector<Received> got = k->Of(r.arrives);
            ASSERT_EQ(got.size(), 1u) << r.sent;
            EXPECT_EQ(got[0].wParam, r.gotW) << r.sent;
            EXPECT_EQ(got[0].lParam, r.gotL) << r.sent;
        }
        EXPECT_EQ(hiddenK->Count(r.arrives), 0) << r.sent;
        EXPECT_EQ(zst->Count(r.arrives), 0) << r.sent;
    }
    // A chosen formula reaches them as it was chosen: its kind with its number, or with its name.
    const FormulaChoice chosen[] = {{FormulaChoice::Kind::kSpecialLine, 9, ""},
                                    {FormulaChoice::Kind::kColouredBars, 0, "彩K甲"}};
    for (const FormulaChoice& choice : chosen) a->ApplyFormula(choice);
    for (RecordingUnit* k : {k1, k2}) {
        ASSERT_EQ(k->formulas.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(k->formulas[i].kind, chosen[i].kind) << i;
            EXPECT_EQ(k->formulas[i].formula, chosen[i].formula) << i;
            EXPECT_EQ(k->formulas[i].name, chosen[i].name) << i;
        }
    }
    EXPECT_TRUE(hiddenK->formulas.empty());
    EXPECT_TRUE(zst->formulas.empty());
    EXPECT_EQ(a->SendMessage(UM_STEPDAYBAR, 1, 1), 0);
    EXPECT_EQ(k1->Count(UM_STEPDAYBAR), 0);

    // A focused K-line unit takes them alone, and answers 5097.
    a->Focus(2);
    a->SendMessage(UM_SELECTINDEX, 21, 0);
    EXPECT_EQ(k1->Count(UM_SELECTINDEX), 1);
    EXPECT_EQ(k2->Count(UM_SELECTINDEX), 2);
    EXPECT_EQ(a->SendMessage(UM_STEPDAYBAR, 1, 1), 77);
    a->SendMessage(UM_REAPPLYINDEX, 9, 9);
    ASSERT_EQ(k2->Count(UM_REAPPLYINDEX), 1);
    EXPECT_EQ(k2->Of(UM_REAPPLYINDEX)[0].wParam, 0u);
    EXPECT_EQ(k1->Count(UM_REAPPLYINDEX), 0);

    // Repaints and the axis switch go to the shown units only.
    a->SendMessage(UM_REPAINTUNITS, 0, 0);
    a->SendMessage(UM_ZSTAXISCHANGED, 0, 0);
    for (RecordingUnit* u : {zst, k1, k2}) {
        EXPECT_GE(u->Count(WM_PAINT), 1);
        EXPECT_EQ(u->Count(UM_ZSTAXISCHANGED), 1);
    }
    EXPECT_EQ(hiddenK->Count(WM_PAINT), 0);
    EXPECT_EQ(hiddenK->Count(UM_ZSTAXISCHANGED), 0);
}

// The composite view builds its units afresh for every page and keeps its focus on the first slot, the
// K-line page's chart: the focus once went with the old units, and the chart commands and the history-day
// popup's day steps (answered 0) reached no K-line unit on that page.
TEST_F(UnitViewTest, TheCompositeViewsKLinePageKeepsItsChartFocused)
{
    a->Focus(0);
    a->Put(0, FXT_UNIT);
    a->Clear();
    EXPECT_EQ(a->FocusedSlot(), 0);
    RecordingUnit* chart = a->Put(0, FXT_UNIT);
    EXPECT_EQ(a->SendMessage(UM_STEPDAYBAR, 0, 0), 77);
    EXPECT_EQ(chart->Count(UM_STEPDAYBAR), 1);
    a->Clear();
    a->SetPageCode(0x20500, 0);
    ASSERT_EQ(a->Units().slots[0].type, FXT_UNIT);
    EXPECT_EQ(a->FocusedSlot(), 0);
    EXPECT_EQ(a->FocusedKLine(), a->Units().slots[0].unit);
    a->Clear();
}

// While a K-line unit's history-day popup runs, its day steps go to that unit whichever unit has the focus;
// a stock that no shown K-line unit of the view holds steps nothing (the popup stays on its day), nor does
// an owner gone from its slot; after the popup the focused K-line unit takes them again.
TEST_F(UnitViewTest, ThePopupsDayStepsReachTheKLineUnitThatOpenedIt)
{
    RecordingUnit* seven = a->Put(0, FXT_UNIT);
    RecordingUnit* eight = a->Put(1, FXT_UNIT);
    seven->ShowStock(7);
    eight->ShowStock(8);
    a->Focus(1);
    a->BeginDayDetail(7);
    EXPECT_EQ(a->SendMessage(UM_STEPDAYBAR, 0, 0), 77);
    EXPECT_EQ(seven->Count(UM_STEPDAYBAR), 1);
    EXPECT_EQ(eight->Count(UM_STEPDAYBAR), 0);
    a->EndDayDetail();
    EXPECT_EQ(a->SendMessage(UM_STEPDAYBAR, 1, 0), 77);
    EXPECT_EQ(eight->Count(UM_STEPDAYBAR), 1);

    a->BeginDayDetail(9);
    EXPECT_EQ(a->SendMessage(UM_STEPDAYBAR, 0, 0), 0);
    a->EndDayDetail();
    eight->chart.period = 5;  // weekly bars: it opens no popup
    a->BeginDayDetail(8);
    EXPECT_EQ(a->SendMessage(UM_STEPDAYBAR, 0, 0), 0);
    a->EndDayDetail();
    EXPECT_EQ(seven->Count(UM_STEPDAYBAR), 1);
    EXPECT_EQ(eight->Count(UM_STEPDAYBAR), 1);

    a->BeginDayDetail(7);
    a->Clear();
    EXPECT_EQ(a->SendMessage(UM_STEPDAYBAR, 0, 0), 0);
    a->EndDayDetail();
}

// ----- commands -----

TEST_F(UnitViewTest, BackwardAdjustTwiceGivesEveryUnitTwoFromOneSetting)
{
    RecordingUnit* k1 = a->Put(0, FXT_UNIT);
    RecordingUnit* k2 = a->Put(1, FXT_UNIT);
    RecordingUnit* hidden = a->Put(2, FXT_UNIT, true);
    RecordingUnit* zst = a->Put(3, ZST_UNIT);
    a->Focus(0);
    market.Session().State().capital.adjustType = 0;
    Command(a, 33096);
    EXPECT_EQ(a->AdjustMode(), 2);
    Command(a, 33096);
    EXPECT_EQ(a->AdjustMode(), 0);
    for (RecordingUnit* k : {k1, k2}) {
        const std::vector<Received> got = k->Of(UM_SETADJUSTMODE);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].wParam, 2u);
        EXPECT_EQ(got[1].wParam, 2u);
        EXPECT_EQ(got[0].adjustSetting, 0);  // both units start from the setting before the command
        EXPECT_EQ(got[1].adjustSetting, 2);
    }
    EXPECT_EQ(hidden->Count(UM_SETADJUSTMODE), 0);
    EXPECT_EQ(zst->Count(UM_SETADJUSTMODE), 0);
}

TEST_F(UnitViewTest, TheFixedDateAdjustAsksThroughItsDialog)
{
    RecordingUnit* k = a->Put(0, FXT_UNIT);
    a->Focus(0);
    a->fixedDateOk = false;
    Command(a, 33098);
    EXPECT_EQ(a->fixedDateDialogs, 1);
    EXPECT_EQ(a->AdjustMode(), 0);
    EXPECT_EQ(k->Count(UM_SETADJUSTMODE), 0);
    a->fixedDateOk = true;
    Command(a, 33098);
    EXPECT_EQ(a->fixedDateDialogs, 2);
    EXPECT_EQ(a->AdjustMode(), 3);
    ASSERT_EQ(k->Count(UM_SETADJUSTMODE), 1);
    EXPECT_EQ(k->Of(UM_SETADJUSTMODE)[0].wParam, 3u);
    // Pressed again it switches off without the dialog.
    Command(a, 33098);
    EXPECT_EQ(a->fixedDateDialogs, 2);
    EXPECT_EQ(a->AdjustMode(), 0);
}

TEST_F(UnitViewTest, BarStylesChangeTheSettingsAndRepaintTheFocusedChart)
{
    RecordingUnit* k = a->Put(0, FXT_UNIT);
    RecordingUnit* other = a->Put(1, FXT_UNIT);
    a->Focus(0);
    Command(a, 33682);
    EXPECT_EQ(user.mainZb, 0);
    EXPECT_TRUE(user.realUPK);
    Command(a, 33683);
    EXPECT_EQ(user.mainZb, 1);
    EXPECT_TRUE(user.realUPK);
    Command(a, 33681);
    EXPECT_EQ(user.mainZb, 0);
    EXPECT_FALSE(user.realUPK);
    EXPECT_EQ(k->Count(WM_PAINT), 3);
    EXPECT_EQ(other->Count(WM_PAINT), 0);
    // Without a K-line unit in focus nothing changes.
    a->Put(2, ZST_UNIT);
    a->Focus(2);
    Command(a, 33684);
    EXPECT_EQ(user.mainZb, 0);
}

TEST_F(UnitViewTest, AutoOverlayOffRemovesAndOnApplies)
{
    RecordingUnit* k = a->Put(0, FXT_UNIT);
    RecordingUnit* zst = a->Put(1, ZST_UNIT);
    a->Focus(0);
    Command(a, 34041);
    EXPECT_EQ(k->Count(UM_AUTOOVERLAY), 1);
    EXPECT_EQ(+user.autoOverlay[0].switches, 1);
    Command(a, 34041);
    EXPECT_EQ(k->Count(UM_OVERLAYOFF), 1);
    EXPECT_EQ(+user.autoOverlay[0].switches, 0);
    a->Focus(1);
    Command(a, 34042);
    Command(a, 34042);
    EXPECT_EQ(zst->Count(UM_AUTOOVERLAY), 2);
    EXPECT_EQ(zst->Count(UM_OVERLAYOFF), 0);
    EXPECT_EQ(+user.autoOverlay[1].switches, 0);
    // A new unit-host view starts with both records cleared.
    user.autoOverlay[0].switches = 3;
    auto fresh =
        std::make_unique<ComBed>(UnitViewContext{market.Session(), answers, user, viewShell}, ComViewOptions(), 0);
    EXPECT_EQ(+user.autoOverlay[0].switches, 0);
}

// Alt+digit: days of the intraday chart, panes of the K-line (as the K-line's menu names them).
TEST_F(UnitViewTest, AltDigitsGiveDaysToTheIntradayUnitAndPanesToTheKLine)
{
    RecordingUnit* k = a->Put(0, FXT_UNIT);
    RecordingUnit* zst = a->Put(1, ZST_UNIT);
    a->Focus(0);
    MSG alt1 = {a->m_hWnd, WM_SYSKEYDOWN, '1', 0, 0, {0, 0}};
    EXPECT_TRUE(a->PreTranslateMessage(&alt1));
    ASSERT_TRUE(PumpUntil([&] { return k->Count(UM_SETPANECOUNT) == 1; }, 5000));
    EXPECT_EQ(k->Of(UM_SETPANECOUNT).back().wParam, 1u);
    MSG alt0K = {a->m_hWnd, WM_SYSKEYDOWN, '0', 0, 0, {0, 0}};
    EXPECT_TRUE(a->PreTranslateMessage(&alt0K));
    ASSERT_TRUE(PumpUntil([&] { return k->Count(UM_SETPANECOUNT) == 2; }, 5000));
    EXPECT_EQ(k->Of(UM_SETPANECOUNT).back().wParam, 10u);
    a->Focus(1);
    MSG alt0 = {a->m_hWnd, WM_SYSKEYDOWN, '0', 0, 0, {0, 0}};
    EXPECT_TRUE(a->PreTranslateMessage(&alt0));
    ASSERT_TRUE(PumpUntil([&] { return zst->Count(UM_MULTIDAY) == 1; }, 5000));
    EXPECT_TRUE(user.zstMultiDay);
    EXPECT_EQ(user.zstMultiDayCount, 9);
    EXPECT_EQ(k->Count(UM_MULTIDAY), 0);
    Command(a, 5070);
    EXPECT_FALSE(user.zstMultiDay);
    EXPECT_EQ(zst->Count(UM_MULTIDAY), 2);
}

TEST_F(UnitViewTest, ATypedLetterOpensOneWizardAndF8GoesToTheKLineUnit)
{
    RecordingUnit* k = a->Put(0, FXT_UNIT);
    a->Focus(0);
    bool openDuring = false;
    bool secondTaken = true;
    viewShell.duringWizard = [&](CWnd&) {
        openDuring = a->WizardOpen();
        MSG again = {a->m_hWnd, WM_CHAR, 'b', 0, 0, {0, 0}};
        secondTaken = a->PreTranslateMessage(&again) != FALSE;
    };
    MSG typed = {a->m_hWnd, WM_CHAR, 'a', 0, 0, {0, 0}};
    EXPECT_TRUE(a->PreTranslateMessage(&typed));
    EXPECT_EQ(viewShell.wizards, "a");
    EXPECT_TRUE(openDuring);
    EXPECT_FALSE(secondTaken);
    EXPECT_FALSE(a->WizardOpen());
    MSG f8 = {a->m_hWnd, WM_KEYDOWN, VK_F8, 0, 0, {0, 0}};
    EXPECT_TRUE(a->PreTranslateMessage(&f8));
    EXPECT_EQ(k->Count(WM_KEYDOWN), 1);
}

TEST_F(UnitViewTest, StockCommandsTellWhatIsMissing)
{
    RecordingUnit* k = a->Put(0, FXT_UNIT);
    a->Focus(0);
    Command(a, 33190);
    EXPECT_EQ(messages.Last(), "无相关股改信息!");
    EXPECT_EQ(viewShell.reformAsked.size(), 1u);
    viewShell.infoConnected = false;
    Command(a, 33173);
    EXPECT_EQ(messages.Last(), "请先连接资讯主站!");
    EXPECT_EQ(k->Count(UM_SHOWINFOMINE), 1);
    // Without a chart in focus the assistant page shows the mines.
    a->Put(1, HQ_UNIT);
    a->Focus(1);
    viewShell.infoConnected = true;
    Command(a, 33173);
    EXPECT_EQ(viewShell.assistPages, std::vector<int>{4});
    Command(a, 559);
    EXPECT_EQ(viewShell.blocksOf, std::vector<int>{a->GetCurrentStock()});
}

TEST_F(UnitViewTest, TheTenPercentAxisReachesEveryView)
{
    RecordingUnit* ua = a->Put(0, ZST_UNIT);
    RecordingUnit* ub = b->Put(0, ZST_UNIT);
    RecordingUnit* uc = c->Put(0, ZST_UNIT);
    a->Focus(0);
    Command(a, 33234);
    EXPECT_TRUE(user.zstAxis10);
    for (RecordingUnit* u : {ua, ub, uc}) EXPECT_EQ(u->Count(UM_ZSTAXISCHANGED), 1);
}

TEST_F(UnitViewTest, MenuStatesFollowTheFocusedUnit)
{
    RecordingUnit* k = a->Put(0, FXT_UNIT);
    a->Put(1, ZST_UNIT);
    k->chart.period = 5;
    a->Focus(0);
    bool enabled = false, checked = false;
    ASSERT_TRUE(a->UnitCommandState(4207, &enabled, &checked));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(checked);
    Command(a, 33097);
    ASSERT_TRUE(a->UnitCommandState(33097, &enabled, &checked));
    EXPECT_TRUE(checked);
    ASSERT_TRUE(a->UnitCommandState(33293, &enabled, &checked));
    EXPECT_TRUE(checked);
    Command(a, 4221);
    ASSERT_TRUE(a->UnitCommandState(4221, &enabled, &checked));
    EXPECT_TRUE(checked);
    Command(a, 4110);
    ASSERT_TRUE(a->UnitCommandState(4110, &enabled, &checked));
    EXPECT_TRUE(checked);
    ASSERT_TRUE(a->UnitCommandState(33234, &enabled, &checked));
    EXPECT_FALSE(enabled);
    a->Focus(1);
    ASSERT_TRUE(a->UnitCommandState(4207, &enabled, &checked));
    EXPECT_FALSE(enabled);
    ASSERT_TRUE(a->UnitCommandState(33234, &enabled, &checked));
    EXPECT_TRUE(enabled);
    // A disabled command is refused: the intraday unit gets no period.
    Command(a, 4200);
    EXPECT_EQ(k->Count(UM_SETPERIOD), 0);
    EXPECT_FALSE(a->UnitCommandState(999, &enabled, &checked));
}

// ----- printing -----

// The print command asks first on a scheme background with every channel below 100 (Cancel prints nothing),
// and prints without asking when one channel reaches 100; the landscape page holds the view's client area
// as it was on the screen, stretched over the paper.
TEST_F(UnitViewTest, PrintingAsksOnADarkBackgroundAndStretchesTheViewOverThePage)
{
    BitmapPrinter printer;
    FwSetPrintProvider(&printer);
    const DrawToolsSettings saved = DefaultDrawToolsSettings();
    auto useBackground = [](COLORREF background) {
        DrawToolsSettings settings = DefaultDrawToolsSettings();
        settings.scheme.colors[0] = background;
        settings.scheme.colors[5] = RGB(255, 0, 255);  // pen slot 9: the frame of the copy
        g_DrawTools.RebuildSchemeObjects(settings);
    };
    RECT client;
    ::GetClientRect(a->m_hWnd, &client);
    const int width = client.right, height = client.bottom;
    // The view as the screen shows it: four quarters painted straight onto its window (no unit repaints them).
    const COLORREF quarter[4] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(220, 200, 0)};
    auto paintQuarters = [&] {
        HDC dc = ::GetDC(a->m_hWnd);
        const RECT parts[4] = {{0, 0, width / 2, height / 2},
                               {width / 2, 0, width, height / 2},
                               {0, height / 2, width / 2, height},
                               {width / 2, height / 2, width, height}};
        for (int i = 0; i < 4; ++i) {
            HBRUSH brush = ::CreateSolidBrush(quarter[i]);
            ::FillRect(dc, &parts[i], brush);
            ::DeleteObject(brush);
        }
        ::ReleaseDC(a->m_hWnd, dc);
    };

    struct Row {
        COLORREF background;
        int answer;
        bool asks, prints;
    };
    const Row rows[] = {{RGB(99, 99, 99), IDCANCEL, true, false},
                        {RGB(40, 0, 0), IDOK, true, true},
                        {RGB(100, 0, 0), IDCANCEL, false, true},
                        {RGB(0, 0, 100), IDCANCEL, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "background 0x" << std::hex << row.background);
        useBackground(row.background);
        paintQuarters();
        messages.Answer(row.answer);
        const size_t shown = messages.Shown().size(), pages = printer.pages.size();
        Command(a, ID_FILE_PRINT_DIRECT);
        EXPECT_EQ(messages.Shown().size() - shown, row.asks ? 1u : 0u);
        if (row.asks) {
            EXPECT_EQ(messages.Last(), "背景太暗,建议将系统背景色调节白底再打印,要强制打印吗?");
        }
        ASSERT_EQ(printer.pages.size() - pages, row.prints ? 1u : 0u);
        if (!row.prints) continue;
        EXPECT_TRUE(printer.landscape);
        const HBITMAP page = printer.pages.back();
        // Client point (x, y) lands on (x * 1100 / width, y * 850 / height).
        const POINT points[] = {{width / 4, height / 4},
                                {width * 3 / 4, height / 4},
                                {width / 4, height * 3 / 4},
                                {width * 3 / 4, height * 3 / 4}};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(PixelOf(page, points[i].x * 1100 / width, points[i].y * 850 / height), quarter[i]) << i;
        // The frame in pen slot 9 one pixel inside the copy's edges, on the left edge halfway down.
        bool framed = false;
        for (int x = 1; x <= 1100 * 2 / width + 1 && !framed; ++x) framed = PixelOf(page, x, 212) == RGB(255, 0, 255);
        EXPECT_TRUE(framed);
    }
    FwSetPrintProvider(nullptr);
    FwGetPrintDefaults().landscape = TRUE;
    g_DrawTools.RebuildSchemeObjects(saved);
}

}  // namespace
