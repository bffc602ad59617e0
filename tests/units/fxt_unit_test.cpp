// The K-line unit on a custom-layout view without a host: its panes and counts from the settings, the
// remembered visible count, the multi-stock cell's axis width, the local history with its markers and
// overlaid series, the text export against a golden file, and the published cursor state.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "core/bar_files.h"
#include "framework/app.h"
#include "net/logic/ext_codec.h"
#include "tests/harness/scoped_value.h"
#include "tests/units/fxt_unit_harness.h"
#include "units/kline/logic/fxt_texts.h"

using namespace units;
using namespace kline_test;

namespace {

CWinApp theApp("K线单元测试");

// Enough days for the fixture to give its stocks capital events.
constexpr int kDayBars = 320;

std::string FixturePath(const char* name)
{
    std::string path = ZEXW_SOURCE_ROOT "/tests/units/";
    path = (path[0] == '/' ? "Z:" : "") + path + "fixtures/" + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class KLineUnit : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        // The indicator names user.ini gives when it names none.
        for (int i = 0; i < kFavUseZbCount; ++i)
            std::snprintf(user.favUseZb[i], sizeof user.favUseZb[i], "%s", kFavUseZbNames[i]);
        for (int i = 0; i < kOftenUseZbCount; ++i)
            std::snprintf(user.oftenUseZb[i], sizeof user.oftenUseZb[i], "%s", kOftenUseZbNames[i]);
        view = new CComView2(UnitViewContext{market.Session(), answers, user, viewShell},
                             ComView2Options{market.UserPath()}, layoutShell);
        frame = MakeTestFrame(view, 900, 600, "定制版面");
        ASSERT_NE(frame, nullptr);
        DispatchPending();
        CFxtUnit::SetRememberedVisibleCount(130);
        SetChartValueAxisWidth(kValueAxisWidth);
    }
    void TearDown() override
    {
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) {
            view->SetEditMode(true);
            frame->DestroyWindow();
        }
        DispatchPending();
        SetChartValueAxisWidth(kValueAxisWidth);
        market.Session().State().netCondition = 1;
    }
    std::unique_ptr<CFxtUnit> NewUnit(int style = FXT_BIG, int slot = 9)
    {
        UNITINIT init{view, 0, &table, slot, FXT_UNIT, style, 1};
        auto unit = std::make_unique<CFxtUnit>(&init);
        unit->ProcessMsg(WM_SIZE, 0, 800 | 500 << 16);
        return unit;
    }
    // The unit on a stock with its local history read (the view has no codec: offline).
    std::unique_ptr<CFxtUnit> LoadedUnit(int stock)
    {
        auto unit = NewUnit();
        unit->SetStock(stock);
        unit->RequestData();
        return unit;
    }
    static std::vector<std::string> PaneNames(const CFxtUnit& unit, int pane)
    {
        std::vector<std::string> names;
        for (int s = 0; s < unit.m_panes[pane].count; ++s) names.push_back(unit.m_panes[pane].slots[s]->name);
        return names;
    }

    KLineMarket market{kDayBars};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    TestLayoutShell layoutShell;
    UnitTable table;
    CComView2* view = nullptr;
    CFrameWnd* frame = nullptr;
};

TEST_F(KLineUnit, ThreePanesFromTheDefaultNames)
{
    user.zbWinNum = 3;
    auto unit = NewUnit();
    ASSERT_EQ(unit->PaneCount(), 3);
    EXPECT_EQ(PaneNames(*unit, 0), (std::vector<std::string>{"STANDK", "MA", "GBBQ", "GGBW", "FC", "THUNDER"}));
    EXPECT_EQ(PaneNames(*unit, 1), std::vector<std::string>{"VOL"});
    EXPECT_EQ(PaneNames(*unit, 2), std::vector<std::string>{"MACD"});
    EXPECT_EQ(unit->m_currentPane, 2);
    EXPECT_EQ(unit->Period(), 4);
}

TEST_F(KLineUnit, TheVisibleCountIsRememberedBetweenUnits)
{
    market.Session().State().netCondition = 1;  // batches of 260
    {
        auto first = NewUnit();
        EXPECT_EQ(first->m_visibleCount, 130);
        first->m_visibleCount = 20;
    }
    EXPECT_EQ(CFxtUnit::RememberedVisibleCount(), 45);
    {
        auto second = NewUnit();
        EXPECT_EQ(second->m_visibleCount, 45);
        second->m_visibleCount = 2000;
    }
    EXPECT_EQ(CFxtUnit::RememberedVisibleCount(), 260);
    EXPECT_EQ(NewUnit()->m_visibleCount, 260);
    // InitKNum below 5 is ignored; 100 gives 100 bars.
    CFxtUnit::SetRememberedVisibleCount(130);
    user.initKNum = 4;
    EXPECT_EQ(NewUnit()->m_visibleCount, 130);
    user.initKNum = 100;
    EXPECT_EQ(NewUnit()->m_visibleCount, 100);
}

TEST_F(KLineUnit, AMultiStockCellNarrowsTheValueAxisOfEveryUnit)
{
    auto big = NewUnit();
    EXPECT_EQ(ChartValueAxisWidth(), kValueAxisWidth);
    auto cell = NewUnit(FXT_MULTI, 10);
    EXPECT_EQ(ChartValueAxisWidth(), 42);
    EXPECT_EQ(cell->PaneCount(), 2);
    EXPECT_EQ(cell->m_axisMode, AXIS_NORMAL);
    EXPECT_EQ(cell->m_zoomCount, cell->m_visibleCount + 3);
}

TEST_F(KLineUnit, TheLocalHistoryIsReadWithItsCapitalMarkers)
{
    const int stock = market.StockWithEvents();
    ASSERT_GE(stock, 0);
    auto unit = NewUnit();
    unit->SetStock(stock);
    unit->RequestData();
    EXPECT_TRUE(unit->Loaded());
    // The stored days, then the data date's bar from the quotes (the files end the trading day before it).
    ASSERT_EQ(unit->HeldBars(), kDayBars + 1);
    EXPECT_EQ(unit->Bars()[kDayBars].date, market.options.dataDate);
    EXPECT_LT(unit->Bars()[kDayBars - 1].date, market.options.dataDate);
    const INDEXINSTANCE* gbbq = nullptr;
    for (int s = 0; s < unit->m_panes[0].count; ++s)
        if (unit->m_panes[0].slots[s]->kind == KIND_GBBQ) gbbq = unit->m_panes[0].slots[s];
    ASSERT_NE(gbbq, nullptr);
    ASSERT_TRUE(InstanceHasOutputs(*gbbq));
    // Each event within the bars' dates marks the bar whose interval holds it.
    const std::vector<int> days = fixture::TradingDays(market.options);
    int expected = 0;
    for (const CAPITALEVENT& e : fixture::StockEvents(*market.Record(stock), days, market.options))
        if (e.date > unit->Bars()[0].date && e.date <= unit->Bars()[kDayBars - 1].date) ++expected;
    int marked = 0;
    for (int i = 0; i < kDayBars; ++i) marked += gbbq->outputs[0][i] == 1.0f ? 1 : 0;
    EXPECT_GT(expected, 0);
    EXPECT_EQ(marked, expected);
}

// The overlay read leaves the bars-elapsed count as the load computed it.
TEST_F(KLineUnit, AnOverlayIsAlignedByDateAndLeavesTheElapsedCount)
{
    auto unit = LoadedUnit(market.FirstStock(1));
    const int elapsed = unit->BarsElapsedToday();
    unit->m_addingOverlay = 1;
    INDEXINSTANCE* overlay = unit->AddIndex(KIND_BARS, -1, market.FirstStock(0));
    unit->m_addingOverlay = 0;
    ASSERT_NE(overlay, nullptr);
    unit->m_panes[0].slots[unit->m_panes[0].count++] = overlay;
    unit->m_overlayPresent = 1;
    unit->RequestData();
    EXPECT_EQ(unit->BarsElapsedToday(), elapsed);
    ASSERT_GT(unit->HeldBars(), 0);
    for (int i = 0; i < unit->HeldBars(); ++i)
        ASSERT_EQ(overlay->bars[i].date, unit->Bars()[i].date) << i;  // the fixture's markets trade the same days
}

TEST_F(KLineUnit, TheExportOfAnOverlayAndAThreeLineIndicatorEqualsTheGoldenFile)
{
    user.zbWinNum = 2;
    user.drawMainZb = false;
    std::snprintf(user.favUseZb[0], sizeof user.favUseZb[0], "%s", "KDJ");
    auto unit = NewUnit();
    unit->SetStock(market.FirstStock(1));
    unit->m_addingOverlay = 1;
    INDEXINSTANCE* overlay = unit->AddIndex(KIND_BARS, -1, market.FirstStock(0));
    unit->m_addingOverlay = 0;
    ASSERT_NE(overlay, nullptr);
    unit->m_panes[0].slots[unit->m_panes[0].count++] = overlay;
    unit->RequestData();
    ASSERT_EQ(unit->HeldBars(), kDayBars + 1);  // the stored days and the data date's

    const std::string path = fixture::MakeTempFolder("klineexport") + "export.txt";
    ASSERT_TRUE(unit->ExportToText(path.c_str()));
    const std::string written = ReadFile(path);
    const std::string golden = FixturePath("kline_export.txt");
    if (::GetEnvironmentVariableA("ZEXW_WRITE_GOLDEN", nullptr, 0) > 0)
        std::ofstream(golden, std::ios::binary) << written;
    const std::string expected = ReadFile(golden);
    const size_t differs =
        std::mismatch(written.begin(), written.begin() + std::min(written.size(), expected.size()), expected.begin())
            .first -
        written.begin();
    EXPECT_TRUE(written == expected) << "the export differs from " << golden << " at byte " << differs << ": "
                                     << written.substr(differs, 80);
    // Every line ends with one CR LF; the heads name every column of the rows.
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = written.find("\r\n", from)) != std::string::npos; from = at + 2) {
        const std::string line = written.substr(from, at - from);
        EXPECT_EQ(line.find('\r'), std::string::npos);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        lines.push_back(line);
    }
    EXPECT_EQ(from, written.size());
    auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), '\t'); };
    ASSERT_EQ(lines.size(), static_cast<size_t>(kDayBars + 1) + 3);  // the heads, the stored days and the data date
    const std::string& heads = lines[2];
    EXPECT_EQ(fields(heads), 1 + 5 + 5 + 3);
    for (size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(fields(lines[i]), fields(heads)) << i;
}

// The unit that wrote the cursor state last clears it when it frees its bars or goes.
TEST_F(KLineUnit, TheLastWriterClearsTheCursorState)
{
    auto a = LoadedUnit(market.FirstStock(1));
    a->PublishCursorState(100, 5);
    EXPECT_EQ(ChartCursorPublisher(), a.get());
    EXPECT_EQ(ChartCursorState().bars, a->Bars());
    EXPECT_EQ(ChartCursorState().barCount, a->HeldBars());
    EXPECT_EQ(ChartCursorState().cursorIndex, 5);
    {
        auto b = LoadedUnit(market.FirstStock(0));
        b->PublishCursorState(80, 3);
        EXPECT_EQ(ChartCursorState().bars, b->Bars());
        a.reset();  // not the last writer: b's state stays
        EXPECT_EQ(ChartCursorState().bars, b->Bars());
        // A new load frees the bars: the state goes with them (the load itself, before the paint that
        // publishes the new bars).
        b->OnRequestData(0);
        EXPECT_EQ(ChartCursorState().bars, nullptr);
        b->PublishCursorState(80, 3);
        EXPECT_NE(ChartCursorState().bars, nullptr);
    }
    EXPECT_EQ(ChartCursorState().bars, nullptr);
    EXPECT_EQ(ChartCursorPublisher(), nullptr);
    // Without bars the counts and bounds are still published.
    auto empty = NewUnit();
    empty->PublishCursorState(10, 0);
    EXPECT_EQ(ChartCursorState().barCount, 0);
    EXPECT_EQ(ChartCursorState().period, 4);
}

namespace {
// Counts the bars-published notices (UM_UNITNOTIFY 4) sent to one window on this thread.
struct PublishedNotices {
    explicit PublishedNotices(HWND target)
    {
        Target() = target;
        Count() = 0;
        hook = ::SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~PublishedNotices() { ::UnhookWindowsHookEx(hook); }
    int Sent() const { return Count(); }
    static HWND& Target()
    {
        static HWND target = nullptr;
        return target;
    }
    static int& Count()
    {
        static int count = 0;
        return count;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && p->hwnd == Target() && p->message == UM_UNITNOTIFY && p->wParam == 4) ++Count();
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook = nullptr;
};
}  // namespace

// The paint after a load or a zoom publishes the bars with the cursor at the last visible bar and tells the
// view; a paint with nothing recalculated publishes nothing, and a unit without bars never takes the state.
TEST_F(KLineUnit, ThePaintAfterALoadPublishesTheBars)
{
    PublishedNotices notices(view->m_hWnd);
    auto a = LoadedUnit(market.FirstStock(1));
    EXPECT_EQ(notices.Sent(), 1);
    EXPECT_EQ(ChartCursorPublisher(), a.get());
    EXPECT_EQ(ChartCursorState().bars, a->Bars());
    EXPECT_EQ(ChartCursorState().barCount, a->HeldBars());
    EXPECT_EQ(ChartCursorState().cursorIndex, a->m_lastVisible);
    a->PublishCursorState(100, 5);
    a->ProcessMsg(WM_PAINT, 0, 0);
    EXPECT_EQ(notices.Sent(), 1);
    EXPECT_EQ(ChartCursorState().cursorIndex, 5);

    auto b = LoadedUnit(market.FirstStock(0));
    EXPECT_EQ(notices.Sent(), 2);
    EXPECT_EQ(ChartCursorPublisher(), b.get());
    EXPECT_EQ(ChartCursorState().bars, b->Bars());
    // A resize marks a recalculation: the next paint publishes again, now a's bars.
    a->ProcessMsg(WM_SIZE, 0, 800 | 400 << 16);
    a->ProcessMsg(WM_PAINT, 0, 0);
    EXPECT_EQ(notices.Sent(), 3);
    EXPECT_EQ(ChartCursorPublisher(), a.get());
    EXPECT_EQ(ChartCursorState().bars, a->Bars());

    auto empty = NewUnit();
    empty->ProcessMsg(WM_PAINT, 0, 0);
    EXPECT_EQ(notices.Sent(), 3);
    EXPECT_EQ(ChartCursorPublisher(), a.get());
}

// An extended-market instrument asks the extended host with sub-kind 6, then 7 for older bars.
TEST_F(KLineUnit, AnExtendedInstrumentAsksKindsSixThenSeven)
{
    CStockDataMgr& table = market.Session().StockData();
    AppState& state = market.Session().State();
    STOCKRECORD ext = {};
    std::snprintf(ext.code, sizeof ext.code, "%s", "HK0001");
    std::snprintf(ext.name, sizeof ext.name, "%s", "港股一号");
    ext.market = 31;
    ext.decimals = 2;
    ext.unit = 100;
    ext.index = static_cast<int16_t>(10000 + table.GetExtCount());
    table.m_extRecords.push_back(ext);
    table.m_extQuotes.push_back(QUOTERECORD{});
    const int index = ext.index;
    ScopedValue<bool> extSwitch(state.extMarketSwitch, true);
    ASSERT_NE(table.GetStockByIndex(index), nullptr);

    FakeHostLink link;
    FakeCodecShell shell;
    CHostCodec codec{link, shell};
    ASSERT_EQ(codec.Init(), 1);
    view->SetCodec(&codec);
    ScopedValue<bool> online(state.quoteHostOnline, true);
    {
        auto unit = NewUnit();
        unit->SetStock(index);
        unit->RequestData();
        ASSERT_EQ(link.sent.size(), 1u);
        EXPECT_EQ(link.sent[0].kind, kExtMarketHost);
        EXPECT_EQ(link.sent[0].tag.answerType & 0xFF, FXT_EXT_BARS_FIRST);
        EXPECT_TRUE(unit->Waiting());

        // A whole batch of day bars comes back.
        std::vector<BARRECORD> bars;
        int date = 20230102;
        for (int i = 0; i < unit->BatchSize(); ++i, date = GetNextWeekday(date)) {
            BARRECORD b = {};
            b.date = date;
            b.open = b.high = b.low = b.close = 10.0f + static_cast<float>(i % 7);
            b.high += 0.5f;
            b.volume = 1000;
            bars.push_back(b);
        }
        STOCKKEY key;
        ASSERT_TRUE(MakeExtKey(31, "HK0001", &key));
        link.SetAnswer(
            EncodeExtBars(key, 4, 1, 0, bars.data(), static_cast<int>(bars.size()), static_cast<int>(bars.size())),
            kExtMarketHost);
        const HostAnswer answer = link.Answer(kExtMarketHost);
        unit->OnAnswer(FXT_EXT_BARS_FIRST, answer);
        EXPECT_EQ(unit->HeldBars(), unit->BatchSize());
        EXPECT_FALSE(unit->Waiting());
        ASSERT_TRUE(unit->RequestOlderBars());
        ASSERT_EQ(link.sent.size(), 2u);
        EXPECT_EQ(link.sent[1].tag.answerType & 0xFF, FXT_EXT_BARS_OLDER);
    }
    view->SetCodec(nullptr);
    table.m_extRecords.pop_back();
    table.m_extQuotes.pop_back();
}

// A layout keeps the period and the pane count its K-line unit shows, and the view's function codes read
// the unit's own period.
TEST_F(KLineUnit, ALayoutSavesTheUnitsOwnPeriodAndPaneCount)
{
    view->NewThreeUnitLayout();
    auto* chart = dynamic_cast<CFxtUnit*>(view->Units().slots[0].unit);
    ASSERT_NE(chart, nullptr);
    chart->ChangePeriod(6);  // months, set on the unit itself
    chart->SetPaneCount(4, false);
    EXPECT_EQ(chart->PaneCount(), 4);
    view->SetFocus(0);
    EXPECT_EQ(view->AnalysisFuncCodes(), (std::vector<int>{300, 809}));
    view->SetLayoutTitle("MONTHS");
    view->SaveLayout(6);
    ASSERT_EQ(view->LoadLayout("MONTHS"), 1);
    chart = dynamic_cast<CFxtUnit*>(view->Units().slots[0].unit);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Period(), 6);
    EXPECT_EQ(chart->PaneCount(), 4);
}

// With the automatic overlays off, a closed chart leaves its overlaid stocks (in pane order) and its axis
// mode to the next K-line chart; with a switch on, or without overlays, the row stays as it was.
TEST_F(KLineUnit, AClosedChartLeavesItsOverlaysBehindWhileTheAutomaticOnesAreOff)
{
    const int shown = market.FirstStock(1), first = market.FirstStock(0), second = market.FirstStock(1, 1);
    ASSERT_GE(shown, 0);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    AutoOverlaySettings& row = user.autoOverlay[0];
    auto withOverlays = [&](std::initializer_list<int> stocks) {
        auto unit = LoadedUnit(shown);
        for (int s : stocks) {
            unit->m_addingOverlay = 1;
            INDEXINSTANCE* overlay = unit->AddIndex(KIND_BARS, -1, s);
            unit->m_addingOverlay = 0;
            if (overlay == nullptr) return unit;
            unit->m_panes[0].slots[unit->m_panes[0].count++] = overlay;
            unit->m_overlayPresent = 1;
        }
        unit->RequestData();  // the overlays' bars with the chart's
        unit->m_axisMode = AXIS_PERCENT;
        return unit;
    };
    auto closing = withOverlays({first, second});
    row.count = 3;  // a longer list from before (set after the loads, which would overlay it): the count starts again
    row.stocks[2] = 77;
    closing.reset();
    EXPECT_EQ(+row.count, 2);
    EXPECT_EQ(+row.stocks[0], first);
    EXPECT_EQ(+row.stocks[1], second);
    EXPECT_EQ(+row.axisMode, AXIS_PERCENT);

    struct Case {
        const char* what;
        int switches;
        std::vector<int> overlays;
    };
    for (const Case& c : {Case{"automatic overlays on", 1, {second}}, Case{"no overlay", 0, {}}}) {
        SCOPED_TRACE(c.what);
        row.switches = c.switches;
        row.axisMode = AXIS_LOG;
        auto unit = LoadedUnit(shown);
        for (int s : c.overlays) {
            unit->m_addingOverlay = 1;
            INDEXINSTANCE* overlay = unit->AddIndex(KIND_BARS, -1, s);
            unit->m_addingOverlay = 0;
            ASSERT_NE(overlay, nullptr);
            unit->m_panes[0].slots[unit->m_panes[0].count++] = overlay;
            unit->m_overlayPresent = 1;
        }
        unit->RequestData();
        unit.reset();
        EXPECT_EQ(+row.count, 2);
        EXPECT_EQ(+row.stocks[0], first);
        EXPECT_EQ(+row.stocks[1], second);
        EXPECT_EQ(+row.axisMode, AXIS_LOG);
    }
    row.switches = 0;
    // Removing the overlays empties the list.
    auto unit = withOverlays({first});
    unit->RunOverlayCommand(CUnitBase::OverlayCommand::kOff);
    EXPECT_EQ(+row.count, 0);
    EXPECT_EQ(unit->m_overlayPresent, 0);
}

// Every load refreshes the automatic overlays first; the remembered signals are applied again once, after
// the chart's first load. The rise-fall kinds take no overlays.
TEST_F(KLineUnit, EveryLoadRefreshesTheAutomaticOverlaysAndOnlyTheFirstRestoresTheSignals)
{
    auto unit = NewUnit();
    unit->SetStock(market.FirstStock(1));
    const int before = unit->AutoOverlayRefreshes();
    unit->RequestData();
    ASSERT_TRUE(unit->Loaded());
    EXPECT_EQ(unit->AutoOverlayRefreshes(), before + 1);
    EXPECT_EQ(unit->SignalRestores(), 1);
    unit->SetPeriod(5, 1);
    EXPECT_EQ(unit->AutoOverlayRefreshes(), before + 2);
    unit->RequestData();
    EXPECT_EQ(unit->AutoOverlayRefreshes(), before + 3);
    EXPECT_EQ(unit->SignalRestores(), 1);
    unit->SetChartKind(1);
    unit->RequestData();
    EXPECT_EQ(unit->AutoOverlayRefreshes(), before + 3);
    EXPECT_EQ(unit->SignalRestores(), 1);
}

// The rise-fall chart merges the adjusted bars once, and going back to the plain chart gives them back.
TEST_F(KLineUnit, TheRiseFallChartMergesTheAdjustedBarsOnceAndGivesThemBack)
{
    const int stock = market.StockWithEvents();
    ASSERT_GE(stock, 0);
    auto unit = LoadedUnit(stock);
    unit->SetAdjustMode(1);
    const int n = unit->HeldBars();
    ASSERT_GT(n, 2);
    const std::vector<BARRECORD> adjusted(unit->Bars(), unit->Bars() + n);
    std::vector<BARRECORD> merged = adjusted;
    merged.resize(static_cast<size_t>(MergeBarsByCloseDirection(n, merged.data())));
    ASSERT_LT(merged.size(), adjusted.size());

    unit->SetChartKind(1);
    ASSERT_EQ(unit->HeldBars(), static_cast<int>(merged.size()));
    for (size_t i = 0; i < merged.size(); ++i) {
        EXPECT_EQ(unit->Bars()[i].date, merged[i].date) << i;
        EXPECT_FLOAT_EQ(unit->Bars()[i].close, merged[i].close) << i;
        EXPECT_FLOAT_EQ(unit->Bars()[i].high, merged[i].high) << i;
    }
    unit->SetChartKind(0);
    ASSERT_EQ(unit->HeldBars(), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(unit->Bars()[i].date, adjusted[static_cast<size_t>(i)].date) << i;
        EXPECT_FLOAT_EQ(unit->Bars()[i].close, adjusted[static_cast<size_t>(i)].close) << i;
    }
}

// The fixed-date adjustment works forwards from the chosen date with option 0 and backwards (mode 4) with
// option 1; choosing it again gives the unadjusted bars back.
TEST_F(KLineUnit, TheFixedDateAdjustmentFollowsTheDirectionOption)
{
    const int stock = market.StockWithEvents();
    ASSERT_GE(stock, 0);
    AppState& state = market.Session().State();
    ScopedValue<int> adjust(state.capital.adjustType, 0);
    auto unit = LoadedUnit(stock);
    const int n = unit->HeldBars();
    ASSERT_GT(n, 0);
    ScopedValue<int> fixedDate(state.capital.fixedDate, unit->Bars()[n / 2].date);
    const std::vector<BARRECORD> plain(unit->UnadjustedBars(), unit->UnadjustedBars() + n);
    std::vector<BARRECORD> adjusted[2];
    for (int option = 0; option < 2; ++option) {
        SCOPED_TRACE(option);
        user.partTQ = option == 1;
        unit->SetAdjustMode(3);
        EXPECT_EQ(state.capital.adjustType, 3);
        std::vector<BARRECORD> expected = plain;
        market.Session().StockData().GetCapitalTable()->AdjustDayBars(market.Record(stock), expected.data(), 0, n - 1,
                                                                      n, option == 1 ? 4 : 3, 4);
        EXPECT_TRUE(SameBars(unit->Bars(), expected.data(), n));
        adjusted[option].assign(unit->Bars(), unit->Bars() + n);
        // A reload keeps the same adjustment.
        unit->RequestData();
        ASSERT_EQ(unit->HeldBars(), n);
        EXPECT_TRUE(SameBars(unit->Bars(), expected.data(), n));
        unit->SetAdjustMode(3);
        EXPECT_EQ(state.capital.adjustType, 0);
        EXPECT_TRUE(SameBars(unit->Bars(), plain.data(), n));
    }
    EXPECT_FALSE(SameBars(adjusted[0].data(), adjusted[1].data(), n)) << "both directions gave the same bars";
    user.partTQ = false;
}

}  // namespace

// The highest visible high lies at the top of the main pane, just under its legend strip: the price label
// beside it starts below the strip, so the legend's averages (MA20 above the label) and the label never
// share a row of pixels. The texts are read as the paint draws them.
TEST_F(KLineUnit, TheHighsLabelStartsBelowTheLegendStrip)
{
    for (int period : {4, 9}) {
        SCOPED_TRACE(period);
        auto unit = NewUnit();
        unit->SetStock(market.FirstStock(1));
        unit->InitPeriod(period);
        unit->RequestData();
        ASSERT_GT(unit->HeldBars(), 0);
        std::vector<DrawnText> drawn;
        std::vector<DrawnText>* before = g_DrawTools.AttachJournal(&drawn);
        unit->ProcessMsg(WM_PAINT, 0, 0);
        g_DrawTools.AttachJournal(before);
        float high = 0;
        for (int i = unit->m_firstVisible; i < unit->m_firstVisible + unit->m_visibleCount && i < unit->HeldBars(); ++i)
            high = std::max(high, unit->Bars()[i].high);
        char label[32];
        std::snprintf(label, sizeof label, "%.2f", high);
        const int legendBottom = unit->m_panes[0].rect.top + 1 + 14;
        int found = 0;
        for (const DrawnText& t : drawn) {
            if (t.text != label || t.x < 45) continue;
            ++found;
            EXPECT_GE(t.y, legendBottom + 1) << "the label " << label << " at " << t.x << "," << t.y;
        }
        EXPECT_EQ(found, 1) << label;
    }
}
