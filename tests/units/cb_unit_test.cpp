// The cost distribution and the one-stock snapshot over the synthetic market with its bar files, offline:
// page 2 of the composite view with the cost distribution beside the K-line chart (what the chart publishes
// and the unit draws, a cursor move within one bar, other bars, a stock change, the three modes), the
// chips' conservation over a fixture stock's whole series, and the snapshot unit on fixture day bars.
// Pictures go to screens\cb_mode*.bmp and screens\hisk_*.bmp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/stock_class.h"
#include "net/logic/answer_sinks.h"
#include "net/logic/request_id.h"
#include "tests/app/window_capture.h"
#include "tests/units/fxt_unit_harness.h"
#include "res/units_res.h"
#include "tests/ui/modal_script.h"
#include "ui/draw_tools.h"
#include "units/panels/cb_unit.h"
#include "units/panels/his_k_unit.h"
#include "units/panels/panel_inputs.h"
#include "units/panels/panel_unit.h"

using namespace units;
using namespace units::panels;
using namespace kline_test;

namespace {

// The fixture builds a composite view over the synthetic market, and Open pumps messages until the
// chart has loaded and the cost unit is ready. Chart and unit meet in the shared ChartCursorState
// record: tests either edit it and call ChartCursorMoved, or change a quote and let the chart
// publish. Results are checked against a second CbDistribution fed with the same settings, bars,
// capital, levels and geometry, while the Computations and Repaints counters tell a new
// calculation from a mere redraw. The snapshot test instead hosts its unit in a plain window and
// passes the day through SelectedDayBar.
CWinApp theApp("成本分布测试");

constexpr int kCbDayBars = 1200;

class CbUnitTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());  // the pictures in the scheme's colours
        composite = new CComView(UnitViewContext{market.Session(), answers, user, viewShell}, ComViewOptions(), 0);
        frame = MakeTestFrame(composite, 1000, 700, "成本分布");
        ASSERT_NE(frame, nullptr);
        DispatchPending();
    }
    void TearDown() override
    {
        // The frame may already have lost its window, so the handle is checked before it is
        // destroyed.
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        // Messages still queued are handled while the market, sinks and settings that the view
        // refers to exist; members are destroyed only after TearDown.
        DispatchPending();
    }
    // Searches the view's slots by type on each call; an empty slot or another unit fails the cast
    // and is passed over. Call it again after a stock change instead of keeping the old pointer.
    CCbUnit* Cb() const
    {
        for (int s = 0; s < composite->Units().count; ++s)
            if (auto* u = dynamic_cast<CCbUnit*>(composite->Units().slots[s].unit)) return u;
        return nullptr;
    }
    CFxtUnit* Chart() const
    {
        for (int s = 0; s < composite->Units().count; ++s)
            if (auto* u = dynamic_cast<CFxtUnit*>(composite->Units().slots[s].unit)) return u;
        return nullptr;
    }
    // Page 2 with panel 0xA on a stock, the chart loaded and the distribution computed.
    void Open(int stock)
    {
        composite->SetPageCode(0x20A00, stock);
        ASSERT_NE(Cb(), nullptr);
        ASSERT_NE(Chart(), nullptr);
        // Both conditions are needed: the distribution is computed from what the chart publishes,
        // so a loaded chart alone does not mean there is a result to test.
        ASSERT_TRUE(PumpUntil([&] { return Chart()->Loaded() && Cb()->Ready(); }, 20000));
    }
    // Buttons 0 to 2 select the modes and 3 opens the settings dialog, in which case the call
    // returns only after the dialog has closed.
    void Click(CCbUnit* cb, int button)
    {
        const RECT r = cb->ButtonRect(button);
        const RECT a = cb->Area();
        // ButtonRect is relative to the unit's area, the message is in window coordinates. With an
        // area at left 700 and a button at left 10 the click lands at x = 714, 4 pixels inside the
        // button.
        cb->ProcessMsg(WM_LBUTTONDOWN, 0, MAKELPARAM(a.left + r.left + 4, a.top + r.top + 4));
    }
    // Counts the pixels that have exactly this colour, right and bottom edges excluded. It reads
    // what is on the window now, so painting must be finished and flushed before the call.
    int Count(const RECT& r, COLORREF colour)
    {
        HDC dc = ::GetDC(composite->m_hWnd);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += ::GetPixel(dc, x, y) == colour;
        ::ReleaseDC(composite->m_hWnd, dc);
        return n;
    }

    KLineMarket market{kCbDayBars};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    CComView* composite = nullptr;
    CFrameWnd* frame = nullptr;
};

TEST_F(CbUnitTest, TheChartPublishesAndTheUnitDrawsTheCursorBarsDistribution)
{
    const int stock = market.FirstStock(0);
    Open(stock);
    CCbUnit* cb = Cb();
    // A reference to the shared record, not a copy, so the comparisons below see its current
    // values.
    const ChartCursorStateRecord& s = ChartCursorState();
    const CbDistribution& d = cb->Distribution();
    EXPECT_EQ(d.BarCount(), s.barCount);
    EXPECT_EQ(d.Geometry().cursor, s.cursorIndex);
    EXPECT_EQ(std::string(cb->ShownStock().code, 6), std::string(s.stock->code, 6));
    EXPECT_NE(d.Bars().data(), s.bars);  // a copy of its own
    EXPECT_GT(d.MaxRow(), 0);
    EXPECT_GT(d.Stats().profitRatio, 0);
    EXPECT_LE(d.Stats().profitRatio, 1);
    // Every bar has the capital in force at its date.
    for (float c : d.Capital()) EXPECT_GT(c, 0);
    composite->SendMessage(UM_REPAINTUNITS, 0, 0);
    ::GdiFlush();
    DispatchPending();
    const RECT a = cb->Area();
    // Screen y grows downwards, so the highest price has the smaller y and maxY is the top of the
    // band. Two pixels on each side are left out to keep the area's edges from being counted.
    const RECT band = {a.left + 2, d.Geometry().maxY, a.right - 2, d.Geometry().minY};
    // The distribution is drawn in two scheme colours, and how the pixels divide between them
    // depends on the cursor price, so only their sum is checked.
    EXPECT_GT(Count(band, g_DrawTools.SchemeColor(12)) + Count(band, g_DrawTools.SchemeColor(13)), 100);
    // Modes 0, 1 and 2 beside the chart.
    for (int mode : {0, 1, 2}) {
        Click(cb, mode);
        EXPECT_EQ(cb->Mode(), mode);
        ::GdiFlush();
        DispatchPending();
        CaptureWindow(frame->m_hWnd, "cb_mode" + std::to_string(mode));
        if (mode != 0) {
            // Modes 1 and 2 are recognised by a fixed colour of their own, red and dark blue; mode
            // 0 was checked by the scheme colours above.
            EXPECT_GT(Count(band, mode == 1 ? RGB(255, 0, 0) : RGB(0, 0, 0x80)), 0) << mode;
        }
    }
    // The loop has left the unit in mode 2, yet the user's setting still reads 1.
    EXPECT_EQ(user.cbSwitch, 1);  // written back when the unit goes
}

// An index has no capital of its own: every bar takes its market's circulating capital.
TEST_F(CbUnitTest, AnIndexTakesItsMarketsCapitalForEveryBar)
{
    const int index = market.Index("999999", 1);
    ASSERT_GE(index, 0);
    Open(index);
    const std::vector<float>& capital = Cb()->Distribution().Capital();
    ASSERT_FALSE(capital.empty());
    const AppState& state = market.Session().State();
    // Uses the session's own exchange rates, so the total can be compared with each bar for exact
    // equality.
    const float total =
        CalcMarketTotals(market.Session().StockData(), 1, state.capital.hongKongRate, state.capital.dollarRate)
            .circCapital;
    // A total of zero would let the loop below pass on a series without capital.
    EXPECT_GT(total, 0);
    // ASSERT stops at the first wrong bar instead of reporting the whole series.
    for (size_t i = 0; i < capital.size(); ++i) ASSERT_EQ(capital[i], total) << "bar " << i;
}

TEST_F(CbUnitTest, ACursorMoveWithinOneBarOnlyRepaintsAndOtherBarsAreANewSeries)
{
    Open(market.FirstStock(0));
    CCbUnit* cb = Cb();
    ChartCursorStateRecord& s = ChartCursorState();
    // Both counters are taken after Open, whose own computations and paints must not count.
    const int computations = cb->Computations();
    const int repaints = cb->Repaints();
    // Within the cursor bar: only the price at the cursor changes.
    s.cursorY += 3;
    s.cursorPrice += 0.05f;
    cb->ChartCursorMoved();
    EXPECT_EQ(cb->Computations(), computations);
    EXPECT_EQ(cb->Repaints(), repaints + 1);
    EXPECT_EQ(cb->Distribution().Geometry().cursorY, s.cursorY);
    // Another cursor bar: a computation on the same bars.
    ASSERT_GT(s.cursorIndex, 10);
    // The check above for an index over 10 keeps the moved cursor inside the series.
    s.cursorIndex -= 10;
    cb->ChartCursorMoved();
    EXPECT_GT(cb->Computations(), computations);  // the chart may publish again as the dialog closes
    EXPECT_EQ(cb->Distribution().Geometry().cursor, s.cursorIndex);
    // A flat pane with the close at the visible low: no pixel scale, no rows, no trap.
    const ChartCursorStateRecord kept = s;
    // The price span becomes zero, and the next line makes the pixel span from the close to the
    // low zero too, so a scale would be 0 / 0.
    s.high = s.low = s.bars[s.cursorIndex].close;
    s.closeY = s.minY;
    cb->ChartCursorMoved();
    double perPrice = 0;
    EXPECT_FALSE(cb->Distribution().PixelsPerPrice(&perPrice));
    // Painting directly in this state shows that drawing copes without a scale.
    cb->ProcessMsg(WM_PAINT, 0, 0);
    // Restores the whole record, since the next step needs the real prices and pane.
    s = kept;
    // The live last bar moved on: the cursor message brings other bars, taken as a new series.
    std::vector<BARRECORD> bars(s.bars, s.bars + s.barCount);
    // The chart's bars are read only through the record, so the changes are made in a local copy.
    bars.back().volume += 123456;
    bars.back().close = bars.back().high;
    const BARRECORD* chartBars = s.bars;
    // The record points at the local copy for this one call only. The chart's pointer is put back
    // at once, because the copy dies with the test while the record lives on; the unit has its own
    // copy of the bars.
    s.bars = bars.data();
    s.cursorIndex = s.barCount - 1;
    cb->ChartCursorMoved();
    s.bars = chartBars;
    // A second distribution computed from nothing. Anything the unit had kept from the old bars
    // would show as a difference in the levels.
    CbDistribution fresh;
    fresh.SetSettings(cb->Distribution().Settings());
    std::vector<float> capital(cb->Distribution().Capital());
    fresh.SetBars(bars.data(), static_cast<int>(bars.size()), capital);
    // The levels are set up for the pane's height in pixels: the bottom y minus the top y.
    fresh.SetupLevels(s.minY - s.maxY);
    fresh.SetGeometry(cb->Distribution().Geometry());
    ASSERT_TRUE(fresh.Compute());
    EXPECT_EQ(cb->Distribution().Bars().back().volume, bars.back().volume);
    EXPECT_EQ(cb->Distribution().Levels(), fresh.Levels());
}

TEST_F(CbUnitTest, AStockChangeBlanksTheUnitUntilTheChartPublishes)
{
    Open(market.FirstStock(0));
    const int other = market.FirstStock(1);
    composite->ShowStock(other, 0);
    CCbUnit* cb = Cb();
    ASSERT_NE(cb, nullptr);
    // The chart's new bars come with a paint; until then the unit shows nothing.
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Ready alone could still be true for the old stock, so the code has to match too. It
            // is taken as exactly six characters, with no reliance on a terminator.
            return Cb()->Ready() &&
                   std::string(Cb()->ShownStock().code, 6) == std::string(market.Record(other)->code, 6);
        },
        20000));
    // No message is pumped between the request and the check, so the chart has no chance to
    // publish and the blank state can be seen.
    Cb()->RequestData();
    EXPECT_FALSE(Cb()->Ready());
}

// The settings button: an accepted dialog's record is taken (the checkpoints emptied) and computed with; a
// cancelled one changes nothing.
TEST_F(CbUnitTest, TheSettingsButtonTakesAnAcceptedDialog)
{
    Open(market.FirstStock(0));
    CCbUnit* cb = Cb();
    // A copy, because the accepted dialog below changes the unit's settings.
    const CbSettings before = cb->Distribution().Settings();
    const int computations = cb->Computations();
    {
        // The script must be in place before the click, which runs the dialog's modal loop. Its
        // own block ends it before the second script is made.
        ModalScript cancel(ModalScript::DialogWithControl(IDC_CB_LIST), [](HWND h) {
            ::SetDlgItemTextA(h, IDC_CB_DECAY, "3");
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        Click(cb, 3);
        EXPECT_TRUE(cancel.Ran());
    }
    EXPECT_TRUE(cb->Distribution().Settings() == before);
    EXPECT_EQ(cb->Computations(), computations);
    {
        ModalScript accept(ModalScript::DialogWithControl(IDC_CB_LIST), [](HWND h) {
            ::SetDlgItemTextA(h, IDC_CB_DECAY, "2.5");
            ::SendDlgItemMessageA(h, IDC_CB_EVEN, BM_CLICK, 0, 0);
            ::PostMessageA(h, WM_COMMAND, IDOK, 0);
        });
        Click(cb, 3);
        EXPECT_TRUE(accept.Ran());
    }
    const CbDistribution& d = cb->Distribution();
    EXPECT_FLOAT_EQ(d.Settings().decay, 2.5f);
    EXPECT_EQ(d.Settings().algorithm, 0);
    EXPECT_GT(cb->Computations(), computations);  // the chart may publish again as the dialog closes
    CbSettings file;
    // The file must hold the same record the unit now computes with.
    ASSERT_TRUE(LoadCbSettingsFile(cb->SettingsPath(), &file));
    EXPECT_TRUE(file == d.Settings());
    // Recomputed under the new settings alone; levels left over from the old decay or algorithm
    // would not match.
    CbDistribution fresh;
    fresh.SetSettings(d.Settings());
    fresh.SetBars(d.Bars().data(), d.BarCount(), d.Capital());
    fresh.SetupLevels(d.Geometry().minY - d.Geometry().maxY);
    fresh.SetGeometry(d.Geometry());
    ASSERT_TRUE(fresh.Compute());
    EXPECT_EQ(d.Levels(), fresh.Levels());
}

// The chart's newest bar follows the stock's quote; it publishes its bars again and the distribution at the
// last bar takes the new volume.
TEST_F(CbUnitTest, TheLiveLastBarIsPublishedAgainAndTakenByTheDistribution)
{
    const int stock = market.FirstStock(1);
    Open(stock);
    CFxtUnit* chart = Chart();
    AppState& state = market.Session().State();
    state.closedDayFlag = false;
    state.capital.adjustType = 0;
    CStockDataMgr& stocks = market.Session().StockData();
    STOCKRECORD* record = market.Record(stock);
    const int n = chart->HeldBars();
    const BARRECORD last = chart->Bars()[n - 1];
    // Gives the session the last bar's own date, so the quote set below belongs to that same day.
    state.dataDate = last.date;
    QUOTERECORD q = {};
    // The prices are spread around the old close in a consistent order: low 0.99, open 1.01, last
    // 1.03, high 1.05.
    q.prevClose = last.close;
    q.open = last.close * 1.01f;
    q.high = last.close * 1.05f;
    q.low = last.close * 0.99f;
    q.last = last.close * 1.03f;
    // The quote counts in trading units: a bar volume of 500000 with a unit of 100 gives 5000 +
    // 777 = 5777. The 777 more than makes up for the remainder the division drops, and a unit of
    // zero is taken as 1.
    q.volume = last.volume / static_cast<uint32_t>(record->unit > 0 ? record->unit : 1) + 777;
    q.amount = 9876543.0f;
    // The stock number runs over both markets, but the quote is set by position within one. With
    // 1000 stocks in market 0, number 1003 is position 3 of market 1.
    stocks.SetStockQuote(record->market, stock - (record->market == 1 ? stocks.GetMarketStockCount(0) : 0), &q);
    const int computations = Cb()->Computations();
    // Called directly, and the results are read without pumping, so the chart must publish and the
    // unit compute within this call.
    chart->RereadQuote();
    const BARRECORD now = chart->Bars()[chart->HeldBars() - 1];
    ASSERT_NE(now.volume, last.volume);
    const CbDistribution& d = Cb()->Distribution();
    EXPECT_GT(Cb()->Computations(), computations);
    EXPECT_EQ(d.BarCount(), chart->HeldBars());
    EXPECT_EQ(d.Bars().back().volume, now.volume);
    EXPECT_EQ(d.Geometry().cursor, d.BarCount() - 1);
    CbDistribution fresh;
    fresh.SetSettings(d.Settings());
    // Fed from the chart's bars rather than the unit's copy, so equal levels also show that the
    // copy is up to date.
    fresh.SetBars(chart->Bars(), chart->HeldBars(), d.Capital());
    fresh.SetupLevels(d.Geometry().minY - d.Geometry().maxY);
    fresh.SetGeometry(d.Geometry());
    ASSERT_TRUE(fresh.Compute());
    EXPECT_EQ(d.Levels(), fresh.Levels());
}

// Σ volume(i) x Π over later bars (1 - rate) over a fixture stock's whole series, both algorithms.
TEST_F(CbUnitTest, ChipsAreConservedOverAFixtureStocksSeries)
{
    Open(market.StockWithEvents());
    const CbDistribution& shown = Cb()->Distribution();
    for (int algorithm : {0, 1}) {
        CbDistribution d;
        CbSettings settings = CbSettings::UnitDefaults();
        settings.algorithm = algorithm;
        d.SetSettings(settings);
        // Bars and capital come from the unit on screen; only the algorithm differs between the
        // two rounds.
        d.SetBars(shown.Bars().data(), shown.BarCount(), shown.Capital());
        CbGeometry g = shown.Geometry();
        // The cursor goes to the last bar, so that the whole series contributes.
        g.cursor = shown.BarCount() - 1;
        d.SetupLevels(g.minY - g.maxY);
        d.SetGeometry(g);
        ASSERT_TRUE(d.Compute());
        // Volumes 100, 200, 300 with rates 0.1 and 0.2 on the second and third bar leave 100 x 0.9
        // x 0.8 = 72, 200 x 0.8 = 160 and 300, together 532.
        double expected = 0;
        for (int i = g.cursor; i >= 0; --i) {
            // A first bar with practically no capital is left out of the expected sum.
            if (i == 0 && d.Capital()[0] < 0.0001f) break;
            double keep = 1;
            // Starts one bar later because a bar's own rate does not reduce its own volume; for
            // the cursor bar the product stays 1.
            for (int j = i + 1; j <= g.cursor; ++j) keep *= 1 - d.Rate(j);
            const int lo = d.LevelOf(d.Bars()[i].low), hi = d.LevelOf(d.Bars()[i].high);
            // A bar whose low or high lies outside the level table adds nothing, rather than a
            // part of its volume.
            if (lo >= 0 && hi < kCbLevelCount) expected += static_cast<double>(d.Bars()[i].volume) * keep;
        }
        double held = 0;
        for (double x : d.Levels()) held += x;
        // The tolerance is relative, as the two sums add their doubles in a different order and
        // round differently.
        EXPECT_NEAR(held, expected, expected * 1e-9) << algorithm;
    }
}

// The snapshot unit in a host of its own, as the history-day popup will hold it.
class HisKHost : public IUnitHost {
public:
    // Keeps references only: the session and settings must outlive the host, and the host must
    // outlive the unit that is given its address.
    HisKHost(HWND window, CMarketSession& session, UserIniSettings& user)
        : m_window(window), m_session(session), m_user(user)
    {}
    HWND HostWindow() const override { return m_window; }
    CMarketSession& Session() const override { return m_session; }
    UserIniSettings& User() const override { return m_user; }
    // No codec and, below, no shell: the snapshot has to work from local data alone.
    OptionalRef<CHostCodec> Codec() const override { return {}; }
    OptionalRef<units::IUnitShell> Shell() const override { return {}; }
    CAnswerSinks& AnswerSinks() const override { return m_answers; }
    IRequestIds& RequestIds() override { return m_ids; }

private:
    HWND m_window;
    CMarketSession& m_session;
    UserIniSettings& m_user;
    // Mutable because the const accessor hands out a writable reference.
    mutable CAnswerSinks m_answers;
    CRequestIdSource m_ids{0};
};

// A missing row gives (none), which keeps it apart from a row that is present with an empty value,
// as expected on a first bar.
std::string RowValue(const CHisKUnit& unit, const char* label)
{
    for (const auto& row : unit.ShownRows())
        if (row.first == label) return row.second;
    return "(none)";
}

std::string Formatted(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

TEST_F(CbUnitTest, TheSnapshotShowsTheSelectedDay)
{
    HWND window =
        ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 185, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ::UpdateWindow(window);
    DispatchPending();
    g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
    HisKHost host(window, market.Session(), user);
    UnitTable table;
    CStockDataMgr& stocks = market.Session().StockData();
    int warrant = -1;
    // Takes the first warrant of either market; if there is none, warrant stays -1 and the loop's
    // check for a valid stock fails.
    for (int i = 0; i < stocks.GetStockCount(10) && warrant < 0; ++i) {
        const STOCKRECORD* r = stocks.GetStockByIndex(i);
        const int type = GetStockType(r->market, r->code);
        if (type == ST_SZ_WARRANT || type == ST_SH_WARRANT) warrant = i;
    }
    struct Row {
        const char* name;
        int stock;
        bool firstBar;
    } rows[] = {{"hisk_first", market.StockWithEvents(), true},
                {"hisk_last", market.StockWithEvents(), false},
                {"hisk_warrant", warrant, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_GE(r.stock, 0);
        UNITINIT init = {&host, 0, &table, 1, kHisKUnitType, 0, 0};
        // Owned by one round of the loop, so each unit is gone before the host, the table and the
        // window.
        std::unique_ptr<CUnitBase> unit(CreatePanelUnit(init));
        auto* hisk = dynamic_cast<CHisKUnit*>(unit.get());
        ASSERT_NE(hisk, nullptr);
        // The window is a plain STATIC control that passes nothing on to the unit, so the unit is
        // told the window's 185 x 300 size by hand.
        unit->ProcessMsg(WM_SIZE, 0, MAKELPARAM(185, 300));
        unit->SetStock(r.stock);
        const STOCKRECORD* record = stocks.GetStockByIndex(r.stock);
        BARRECORD bar = {};
        bar.date = 20240105;
        bar.open = 10.0f;
        bar.high = 10.5f;
        bar.low = 9.5f;
        bar.close = 10.2f;
        bar.volume = 1234500;
        bar.amount = 12345678.0f;
        // The unit reads the day from this shared record when it repaints, so both fields are set
        // before Repaint.
        SelectedDayBar().bar = bar;
        // A previous close of 0 stands for a first bar: with nothing to divide by, change,
        // percentage and amplitude are shown empty.
        SelectedDayBar().prevClose = r.firstBar ? 0.0f : 10.0f;
        unit->Repaint(true);
        DispatchPending();
        ::GdiFlush();
        CaptureWindow(window, r.name);
        // History date 0: the capital at the data date, the record's own when no change applies.
        float circulating = 0, total = 0;
        stocks.GetCapitalAtDate(record, market.Session().State().dataDate, &circulating, &total, record->LTAG,
                                record->base[BF_ZGB]);
        EXPECT_FLOAT_EQ(hisk->CirculatingCapital(), circulating);
        EXPECT_FLOAT_EQ(hisk->TotalCapital(), total);
        const char* priceFormat = record->decimals == 3 ? "%9.3f" : "%9.2f";
        EXPECT_EQ(RowValue(*hisk, "收盘价"), Formatted(priceFormat, 10.2f));
        if (r.firstBar) {
            for (const char* label : {"涨跌", "涨幅", "振幅"}) EXPECT_EQ(RowValue(*hisk, label), "") << label;
        } else {
            EXPECT_EQ(RowValue(*hisk, "涨跌"), Formatted(priceFormat, 10.2f - 10.0f));
            // From 10.00 to 10.20 is a rise of 2.00%, and the range 10.5 - 9.5 gives an amplitude
            // of 10.00%, both measured against the previous close.
            EXPECT_EQ(RowValue(*hisk, "涨幅"), Formatted("%6.2f%%", (10.2f - 10.0) * 100 / 10.0));
            EXPECT_EQ(RowValue(*hisk, "振幅"), Formatted("%6.2f%%", (10.5f - 9.5f) * 100 / 10.0));
        }
        // A record without a trading unit counts as 100 a lot.
        const float hand = record->unit > 0 ? record->unit : 100.0f;
        if (r.stock == warrant) {
            // A warrant's volume is shown as it stands, without the lot suffix.
            EXPECT_EQ(RowValue(*hisk, "成交量"), "1234500");
            if (circulating > 1) {
                EXPECT_EQ(RowValue(*hisk, "换手率"), Formatted("%6.2f%%", 1234500.0 * hand / (circulating * 100.0)));
            }
        } else {
            // 1234500 with a unit of 100 shows as 12345手; a fraction of a lot is cut off, so a
            // unit of 1000 shows 1234手.
            EXPECT_EQ(RowValue(*hisk, "成交量"), std::to_string(static_cast<unsigned>(1234500 / hand)) + "手");
            ASSERT_GT(circulating, 1);
            // With a circulating capital of 5000 this is 1234500 / 500000 = 2.47%. For a warrant
            // the volume is first multiplied by the trading unit.
            EXPECT_EQ(RowValue(*hisk, "换手率"), Formatted("%6.2f%%", 1234500.0 / (circulating * 100.0)));
        }
    }
    ::DestroyWindow(window);
}

}  // namespace
