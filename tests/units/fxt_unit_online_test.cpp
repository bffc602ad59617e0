// The K-line unit online against the in-process stand-in quote host: batches of the size NetCondition
// asks, the end of the history, empty newest bars, the quote snapshot of a multi-stock cell, the answer
// cut to one batch, a send that fails, and the adjustments computed from the unadjusted copy. Both host
// views: a custom layout's K-line unit and the composite view's K-line page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "base/date_time.h"
#include "core/ext_market.h"
#include "core/host_clock.h"
#include "framework/app.h"
#include "net/logic/ext_codec.h"
#include "net/logic/request_id.h"
#include "net/logic/send_queue.h"
#include "net/window_ids.h"
#include "net/host_answer.h"
#include "tests/app/window_capture.h"
#include "tests/harness/scoped_value.h"
#include "tests/units/fxt_unit_harness.h"
#include "ui/observation_messages.h"
#include "tools/quote_host/ext_host.h"
#include "libs/Infodesk/infodesk.h"
#include "analysis/formula_bridge.h"
#include "units/kline/fxt_formula_dialogs.h"
#include "units/kline/logic/fxt_mine_rules.h"
#include "units/panels/day_report_unit.h"

using namespace units;
using namespace kline_test;

namespace {

CWinApp theApp("K线联网测试");

constexpr int kDayBars = 420;
// The host's day bars of a stock: the fixture's stored days and the live day after them.
constexpr int kHostBars = kDayBars + 1;

class KLineOnline : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        // The indicator names user.ini gives when it names none.
        for (int i = 0; i < kFavUseZbCount; ++i)
            std::snprintf(user.favUseZb[i], sizeof user.favUseZb[i], "%s", kFavUseZbNames[i]);
        for (int i = 0; i < kOftenUseZbCount; ++i)
            std::snprintf(user.oftenUseZb[i], sizeof user.oftenUseZb[i], "%s", kOftenUseZbNames[i]);
        ASSERT_TRUE(link.Start(answers));
        state.quoteHostOnline = true;
        g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());  // the pictures in the scheme's colours
    }
    void TearDown() override
    {
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) {
            if (layout != nullptr) layout->SetEditMode(true);
            frame->DestroyWindow();
        }
        DispatchPending();
        state.quoteHostOnline = false;
        state.netCondition = 1;
        state.capital.adjustType = 0;
    }
    // A custom layout whose slot 0 is a K-line unit (on the layout's first stock); its first batch is asked at once.
    CFxtUnit* OpenLayout()
    {
        layout = new CComView2(UnitViewContext{market.Session(), answers, user, viewShell},
                               ComView2Options{market.UserPath()}, layoutShell);
        layout->SetCodec(&link.codec);
        frame = MakeTestFrame(layout, 900, 600, "定制版面");
        if (frame == nullptr) return nullptr;
        layout->NewThreeUnitLayout();
        return dynamic_cast<CFxtUnit*>(layout->Units().slots[0].unit);
    }
    // The composite view's K-line page on a stock (the first of Shanghai when none is named).
    CFxtUnit* OpenKLinePage(int stock = -1)
    {
        if (stock < 0) stock = market.FirstStock(1);
        composite = new CComView(UnitViewContext{market.Session(), answers, user, viewShell}, ComViewOptions(), stock);
        composite->SetCodec(&link.codec);
        frame = MakeTestFrame(composite, 1000, 700, "组合图");
        if (frame == nullptr) return nullptr;
        composite->SetPageCode(0x20500, stock);
        return dynamic_cast<CFxtUnit*>(composite->Units().slots[0].unit);
    }
    testing::AssertionResult Loaded(CFxtUnit* unit)
    {
        if (PumpUntil([&] { return unit->Loaded() && !unit->Waiting(); }, 30000)) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "stock " << unit->Stock() << ", waiting " << unit->Waiting() << ", loaded " << unit->Loaded()
               << ", held " << unit->HeldBars() << ", bar requests seen " << link.SeenCount() << ", host requests "
               << link.host.RequestCount();
    }
    bool SeenAtLeast(size_t n)
    {
        return PumpUntil([&] { return link.SeenCount() >= n; }, 30000);
    }
    // The stock's stored days as the host keeps them (whole hundredths in the fixture's files), in yuan, oldest
    // first: the host's day bars before its live day.
    std::vector<BARRECORD> HostDays(int stock)
    {
        const STOCKRECORD* record = market.Record(stock);
        if (record == nullptr) return {};
        for (const STOCKRECORD& s : link.host.Market().market[record->market].stocks) {
            if (std::strncmp(s.code, record->code, 6) != 0) continue;
            const std::vector<int> days = fixture::TradingDays(link.host.Options());
            std::vector<BARRECORD> bars =
                fixture::StockDayBars(s, days, fixture::StockEvents(s, days, link.host.Options()), link.host.Options());
            const double scale = s.decimals == 3 ? 1000.0 : 100.0;
            for (BARRECORD& bar : bars) {
                uint32_t p[4];
                std::memcpy(p, &bar.open, sizeof p);
                bar.open = static_cast<float>(p[0] / scale);
                bar.high = static_cast<float>(p[1] / scale);
                bar.low = static_cast<float>(p[2] / scale);
                bar.close = static_cast<float>(p[3] / scale);
            }
            return bars;
        }
        return {};
    }

    KLineMarket market{kDayBars};
    AppState& state = market.Session().State();
    CAnswerSinks answers;
    HostLink link{market.options};
    UserIniSettings user;
    TestUnitViewShell viewShell;
    TestLayoutShell layoutShell;
    CComView2* layout = nullptr;
    CComView* composite = nullptr;
    CFrameWnd* frame = nullptr;
};

TEST_F(KLineOnline, NetConditionTwoAsksBatchesOf390UntilAShortAnswerEndsTheHistory)
{
    state.netCondition = 2;
    for (int view = 0; view < 2; ++view) {
        SCOPED_TRACE(view == 0 ? "custom layout" : "composite K-line page");
        const size_t before = link.SeenCount();
        CFxtUnit* unit = view == 0 ? OpenLayout() : OpenKLinePage();
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->BatchSize(), 390);
        ASSERT_TRUE(Loaded(unit));
        std::vector<SeenBarRequest> seen = link.Seen();
        ASSERT_GT(seen.size(), before);
        EXPECT_EQ(seen[before].code, 1324);
        EXPECT_EQ(seen[before].kind, FXT_BARS_FIRST);
        EXPECT_EQ(seen[before].start, 0);
        EXPECT_EQ(seen[before].count, 390);
        EXPECT_EQ(seen[before].period, 4);
        EXPECT_EQ(unit->HeldBars(), 390);
        EXPECT_FALSE(unit->HistoryExhausted());

        // The next older batch: the host has 30 more, so the history ends with them.
        const size_t older = link.SeenCount();
        ASSERT_TRUE(unit->RequestOlderBars());
        ASSERT_TRUE(SeenAtLeast(older + 1));
        ASSERT_TRUE(Loaded(unit));
        seen = link.Seen();
        EXPECT_EQ(seen[older].kind, FXT_BARS_OLDER);
        EXPECT_EQ(seen[older].start, 390);
        EXPECT_EQ(seen[older].count, 390);
        EXPECT_EQ(unit->HeldBars(), kHostBars);
        EXPECT_TRUE(unit->HistoryExhausted());
        // Held bars stay oldest first, one after the other.
        for (int i = 1; i < unit->HeldBars(); ++i) ASSERT_GT(unit->Bars()[i].date, unit->Bars()[i - 1].date) << i;
        EXPECT_FALSE(unit->RequestOlderBars());
        EXPECT_FALSE(unit->Waiting());
        // A picture for a look: the bars the host gave, as the unit draws them.
        unit->ProcessMsg(WM_PAINT, 0, 0);
        DispatchPending();
        CaptureWindow(frame->m_hWnd, view == 0 ? "kline_layout" : "kline_page");
        {
            // The host's bars are on the screen in the rising and falling colours.
            const HWND host = view == 0 ? layout->m_hWnd : composite->m_hWnd;
            HDC dc = ::GetDC(host);
            const RECT a = unit->Area();
            int coloured = 0;
            for (int y = a.top + 20; y < (a.top + a.bottom) / 2; y += 2)
                for (int x = a.left; x < a.right - 50; x += 2) {
                    const COLORREF c = ::GetPixel(dc, x, y);
                    coloured += c == g_DrawTools.SchemeColor(3) || c == g_DrawTools.SchemeColor(4);
                }
            ::ReleaseDC(host, dc);
            EXPECT_GT(coloured, 100);
        }
        if (layout != nullptr) layout->SetEditMode(true);
        layout = nullptr;
        frame->DestroyWindow();
        frame = nullptr;
        DispatchPending();
    }
}

// The composite view's K-line page opened and at once given a period (F5 on a layout's chart of the week: the
// page, then the period's function code): its chart is still waiting for the day bars it asked for, and the
// page is built again on the week, which the chart then shows with the host's week bars.
TEST_F(KLineOnline, APeriodGivenWhileThePagesChartWaitsForItsBarsIsTheOneShown)
{
    CFxtUnit* unit = OpenKLinePage();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->Waiting());
    const size_t before = link.SeenCount();
    composite->OnViewCommand(808);
    auto* chart = dynamic_cast<CFxtUnit*>(composite->Units().slots[0].unit);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(Loaded(chart));
    EXPECT_EQ(chart->Period(), 5);
    const std::vector<SeenBarRequest> seen = link.Seen();
    ASSERT_GT(seen.size(), before);
    EXPECT_EQ(seen.back().period, 5);
    ASSERT_GT(chart->HeldBars(), 10);
    // One bar a calendar week (weeks from Monday; 1970-01-01 was a Thursday).
    auto week = [](int date) { return (DaysFromCivil(date / 10000, date / 100 % 100, date % 100) + 3) / 7; };
    for (int i = 1; i < chart->HeldBars(); ++i)
        ASSERT_GT(week(chart->Bars()[i].date), week(chart->Bars()[i - 1].date)) << "bars " << i - 1 << " and " << i;
}

// Whether `n` bars held oldest first are the stock's `days`: each bar before the host's live day closes as the
// stock closed on its date, and they are most of a batch.
testing::AssertionResult DaysOfTheStock(const BARRECORD* bars, int n, const std::vector<BARRECORD>& days, int liveDate)
{
    int compared = 0;
    for (int i = 0; i < n; ++i) {
        const int date = bars[i].date;
        const float close = bars[i].close;
        if (date >= liveDate) continue;
        const auto day = std::find_if(days.begin(), days.end(), [&](const BARRECORD& d) { return +d.date == date; });
        if (day == days.end())
            return testing::AssertionFailure() << "bar " << i << " is of " << date << ", a day the stock has no bar of";
        if (std::fabs(close - day->close) > 0.001f)
            return testing::AssertionFailure() << "bar " << i << " of " << date << " closes at " << close
                                               << " where the stock closed at " << +day->close;
        ++compared;
    }
    if (compared < 200)
        return testing::AssertionFailure() << "only " << compared << " bars of days before " << liveDate;
    return testing::AssertionSuccess();
}

// A stock shown on the K-line page while its chart still waits for the bars of the stock before (a trading
// program's stock message right after the page opened): the chart takes none of those bars as the new
// stock's, nor keeps them in the new stock's day-bar cache, from which 日线报表 (F1) and the next chart of the
// stock are served.
TEST_F(KLineOnline, AStockShownWhileTheChartWaitsForTheBarsOfTheStockBeforeGetsOnlyItsOwnDays)
{
    const int before = market.FirstStock(1), shown = market.FirstStock(1, 1);
    ASSERT_GE(before, 0);
    ASSERT_GE(shown, 0);
    const int live = link.host.Options().dataDate;
    const std::vector<BARRECORD> shownDays = HostDays(shown), beforeDays = HostDays(before);
    ASSERT_GT(beforeDays.size(), 260u);
    // The stocks' days tell them apart.
    ASSERT_FALSE(DaysOfTheStock(beforeDays.data() + beforeDays.size() - 259, 259, shownDays, live));
    const std::string beforeCode(market.Record(before)->code, 6), shownCode(market.Record(shown)->code, 6);

    const size_t asked = link.SeenCount();
    CFxtUnit* unit = OpenKLinePage(before);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->Waiting());
    // The answer of the bars asked can only be taken once messages are pumped: the stock changes first.
    composite->ShowStock(shown, 0);
    ASSERT_EQ(composite->Units().slots[0].unit, unit) << "the page keeps its chart";
    // The host is asked the bars of the stock before (once or more while the page is made), then the shown stock's.
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::vector<SeenBarRequest> seen = link.Seen();
            return std::any_of(seen.begin() + static_cast<std::ptrdiff_t>(asked), seen.end(),
                               [&](const SeenBarRequest& r) { return r.stock == shownCode; });
        },
        30000));
    const std::vector<SeenBarRequest> seen = link.Seen();
    size_t first = asked;
    while (seen[first].stock != shownCode) {
        EXPECT_EQ(seen[first].stock, beforeCode) << "request " << first - asked;
        ++first;
    }
    EXPECT_GT(first, asked) << "the stock before was not asked";
    // The chart holds the shown stock's days once their answer came, after the one of the stock before.
    auto chartDays = [&] {
        return unit->Loaded() && !unit->Waiting()
                   ? DaysOfTheStock(unit->UnadjustedBars(), unit->HeldBars(), shownDays, live)
                   : testing::AssertionFailure() << "the chart waits for its bars";
    };
    EXPECT_TRUE(PumpUntil([&] { return static_cast<bool>(chartDays()); }, 30000)) << chartDays().message();
    EXPECT_EQ(unit->Stock(), shown);

    // 日线报表 of the shown stock: its day bars as the cache holds them.
    composite->SetDayReportOnce();
    composite->OnViewCommand(502);
    auto* report = dynamic_cast<panels::CDayReportUnit*>(composite->Units().slots[0].unit);
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->Stock(), shown);
    ASSERT_TRUE(PumpUntil([&] { return report->Paging().loaded > 0; }, 30000));
    EXPECT_TRUE(DaysOfTheStock(report->Bars(), report->Paging().loaded, shownDays, live)) << "日线报表";
    // A new chart of the stock.
    composite->SetPageCode(0x20500, shown);
    auto* chart = dynamic_cast<CFxtUnit*>(composite->Units().slots[0].unit);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(Loaded(chart));
    EXPECT_TRUE(DaysOfTheStock(chart->UnadjustedBars(), chart->HeldBars(), shownDays, live))
        << "the chart opened again";
}

TEST_F(KLineOnline, AHundredBarAnswerEndsTheHistory)
{
    link.Bend([](std::vector<BARRECORD>& bars) {
        if (bars.size() > 100) bars.erase(bars.begin(), bars.end() - 100);
    });
    CFxtUnit* unit = OpenLayout();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Loaded(unit));
    EXPECT_EQ(unit->HeldBars(), 100);
    EXPECT_TRUE(unit->HistoryExhausted());
    const size_t asked = link.SeenCount();
    EXPECT_FALSE(unit->RequestOlderBars());
    EXPECT_EQ(link.SeenCount(), asked);
}

TEST_F(KLineOnline, ThreeEmptyNewestBarsAreDroppedAndTheNextStartIsThreeFurther)
{
    link.Bend([](std::vector<BARRECORD>& bars) {
        for (size_t i = bars.size() - 3; i < bars.size(); ++i)
            bars[i].open = bars[i].high = bars[i].low = bars[i].close = 0;
    });
    CFxtUnit* unit = OpenLayout();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Loaded(unit));
    EXPECT_EQ(unit->HeldBars(), 257);
    EXPECT_EQ(unit->DroppedBars(), 3);
    link.Bend(nullptr);
    const size_t before = link.SeenCount();
    ASSERT_TRUE(unit->RequestOlderBars());
    ASSERT_TRUE(SeenAtLeast(before + 1));
    EXPECT_EQ(link.Seen()[before].start, 260);
}

// An answer longer than a batch is cut to the batch; the held bars behind it stay as they were.
TEST_F(KLineOnline, ABarAnswerIsTakenWithRoomForOneBatch)
{
    const std::vector<BARRECORD> extra = [&] {
        std::vector<BARRECORD> bars(40);
        for (int i = 0; i < 40; ++i) {
            bars[static_cast<size_t>(i)].date = 19900101 + i;
            bars[static_cast<size_t>(i)].open = bars[static_cast<size_t>(i)].high = 1;
            bars[static_cast<size_t>(i)].low = bars[static_cast<size_t>(i)].close = 1;
        }
        return bars;
    }();
    // Every answer carries 40 bars too many at its old end.
    link.Bend([&](std::vector<BARRECORD>& bars) { bars.insert(bars.begin(), extra.begin(), extra.end()); });
    CFxtUnit* unit = OpenLayout();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Loaded(unit));
    ASSERT_EQ(unit->HeldBars(), 260);
    const std::vector<BARRECORD> held(unit->UnadjustedBars(), unit->UnadjustedBars() + 260);
    ASSERT_TRUE(unit->RequestOlderBars());
    ASSERT_TRUE(PumpUntil([&] { return !unit->Waiting(); }, 30000));
    // The host's 160 older bars and the 40 of the bend: fewer than a batch, all taken, in front. The
    // stock's quote may come meanwhile and append today's bar behind the held ones (a live bar, newer than
    // the newest held): the held bars are looked for where they stand.
    const BARRECORD* now = unit->UnadjustedBars();
    int at = -1;
    for (int i = 0; i + 260 <= unit->HeldBars() && at < 0; ++i)
        if (SameBars(now + i, held.data(), 260)) at = i;
    EXPECT_EQ(at, kHostBars - 260 + 40) << "held " << unit->HeldBars();
    const int behind = unit->HeldBars() - at - 260;
    EXPECT_TRUE(at >= 0 && (behind == 0 || (behind == 1 && now[unit->HeldBars() - 1].date > held.back().date)))
        << behind << " bars behind the held ones";
}

// A request the codec refuses clears the waiting flag: the next period change is not ignored.
TEST_F(KLineOnline, AFailedSendClearsTheWaitingFlag)
{
    CFxtUnit* unit = OpenLayout();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Loaded(unit));
    link.codec.SetBarRequestsBlocked(true);
    unit->SetPeriod(5, 1);
    EXPECT_EQ(unit->Period(), 5);
    EXPECT_FALSE(unit->Waiting());
    EXPECT_TRUE(unit->HistoryExhausted());
    unit->SetPeriod(6, 1);
    EXPECT_EQ(unit->Period(), 6);
    link.codec.SetBarRequestsBlocked(false);
    const size_t before = link.SeenCount();
    unit->SetPeriod(5, 1);
    ASSERT_TRUE(SeenAtLeast(before + 1));
    EXPECT_EQ(link.Seen()[before].period, 5);
    ASSERT_TRUE(Loaded(unit));
    EXPECT_GT(unit->HeldBars(), 0);
}

// F8 walks the periods as a user does. The stand-in host announces no quarter and year bars: those come from
// the local day files, grouped by quarter and year; the next F8 goes on to the 1-minute bars of the host. A
// send that fails still ends the load, so "]" keeps changing the period.
TEST_F(KLineOnline, F8WalksThroughQuarterAndYearBarsFromTheLocalDayFiles)
{
    CFxtUnit* unit = OpenKLinePage();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Loaded(unit));
    ASSERT_EQ(unit->Period(), 4);
    ASSERT_FALSE(link.codec.HasCapability(HOSTCAP_QUOTE_TRAILER));
    const std::vector<BARRECORD> days =
        market.Session().StockData().StockBars(market.Record(unit->Stock()), BarQuery());
    ASSERT_GT(days.size(), 300u);
    const struct {
        int period;
        int keyOf;  // the period key of the bars' dates: yyyymm01 of the quarter's first month, yyyy0101
    } steps[] = {{5, 0}, {6, 0}, {9, 0}, {10, 1}, {11, 2}, {7, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.period);
        unit->ProcessMsg(WM_KEYDOWN, VK_F8, 0);
        ASSERT_EQ(unit->Period(), step.period);
        ASSERT_TRUE(Loaded(unit));
        ASSERT_GT(unit->HeldBars(), 0);
        if (step.keyOf == 0) continue;
        const BARRECORD* bars = unit->Bars();
        const int held = unit->HeldBars();
        const int firstYear = days.front().date / 10000, lastYear = days.back().date / 10000;
        const int firstQuarter = firstYear * 4 + (days.front().date / 100 % 100 - 1) / 3;
        const int lastQuarter = lastYear * 4 + (days.back().date / 100 % 100 - 1) / 3;
        EXPECT_EQ(held, step.keyOf == 1 ? lastQuarter - firstQuarter + 1 : lastYear - firstYear + 1);
        EXPECT_EQ(static_cast<int>(bars[held - 1].date), static_cast<int>(days.back().date));
        float high = 0;
        for (const BARRECORD& d : days)
            if (d.date / 10000 == static_cast<int>(bars[held - 1].date) / 10000 &&
                (step.keyOf == 2 || (d.date / 100 % 100 - 1) / 3 == (bars[held - 1].date / 100 % 100 - 1) / 3))
                high = std::max(high, d.high);
        EXPECT_FLOAT_EQ(bars[held - 1].high, high);
        EXPECT_FLOAT_EQ(bars[held - 1].close, days.back().close);
    }
    link.codec.SetBarRequestsBlocked(true);
    unit->ProcessMsg(WM_CHAR, ']', 0);
    EXPECT_EQ(unit->Period(), 0);
    EXPECT_TRUE(unit->Loaded());
    unit->ProcessMsg(WM_CHAR, ']', 0);
    EXPECT_EQ(unit->Period(), 1);
    link.codec.SetBarRequestsBlocked(false);
}

// A multi-stock cell asks the quote snapshot (sub-kind 3) before its bars (sub-kind 0).
TEST_F(KLineOnline, AMultiStockCellAsksItsQuoteBeforeItsBars)
{
    std::vector<int> kinds;
    size_t barsBeforeQuote = SIZE_MAX;
    std::mutex lock;
    // The snapshot goes out as 1311, 1328 or 1318, by the host's capabilities and the market's grant. Only the
    // cell's own requests (slot 7) count: the layout's quote panels ask their quotes by the same codes.
    for (uint16_t code : {1311, 1318, 1328})
        link.host.SetHandler(code, [&](quotehost::CQuoteHost&, const quotehost::Request& r, std::vector<uint8_t>*) {
            if (r.header.answerType >> 8 == 7 + 1) {
                const size_t bars = link.SeenCount();
                std::lock_guard<std::mutex> guard(lock);
                if (kinds.empty()) barsBeforeQuote = bars;
                kinds.push_back(r.header.answerType & 0xFF);
            }
            return false;
        });
    CFxtUnit* chart = OpenLayout();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(Loaded(chart));  // the layout's own requests are through
    UnitTable table;
    UNITINIT init{layout, 0, &table, 7, FXT_UNIT, FXT_MULTI, 1};
    CFxtUnit cell(&init);
    const size_t before = link.SeenCount();
    cell.SetStock(market.FirstStock(0));
    cell.InitPeriod(5);  // weeks: day bars the client keeps in its cache would be served at once
    cell.RequestData();
    ASSERT_TRUE(SeenAtLeast(before + 1)) << "stock " << cell.Stock() << " waiting " << cell.Waiting() << " exhausted "
                                         << cell.HistoryExhausted() << " codec: " << link.codec.LastError();
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_FALSE(kinds.empty()) << "the cell asked no quote; codec: " << link.codec.LastError();
    EXPECT_EQ(barsBeforeQuote, before) << "the bars were asked before the quote";
    EXPECT_EQ(kinds[0], FXT_QUOTE);
    EXPECT_EQ(link.Seen()[before].kind, FXT_BARS_FIRST);
}

// 前复权 twice gives the host's bars again; 前 then 后 adjusts the unadjusted copy, not the forward bars.
TEST_F(KLineOnline, AdjustmentsStartFromTheUnadjustedCopy)
{
    const int stock = market.StockWithEvents();
    ASSERT_GE(stock, 0);
    CFxtUnit* unit = OpenLayout();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Loaded(unit));
    ASSERT_TRUE(PumpUntil([&] { return layout->ChangeStock(stock) == 1; }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return unit->Stock() == stock && unit->Loaded() && !unit->Waiting(); }, 30000));
    const int n = unit->HeldBars();
    ASSERT_GT(n, 0);
    const std::vector<BARRECORD> host(unit->UnadjustedBars(), unit->UnadjustedBars() + n);
    EXPECT_TRUE(SameBars(unit->Bars(), host.data(), n));

    unit->SetAdjustMode(1);
    EXPECT_EQ(state.capital.adjustType, 1);
    EXPECT_FALSE(SameBars(unit->Bars(), host.data(), n)) << "the stock's capital events change no bar";
    EXPECT_TRUE(SameBars(unit->UnadjustedBars(), host.data(), n));
    unit->SetAdjustMode(1);
    EXPECT_EQ(state.capital.adjustType, 0);
    EXPECT_TRUE(SameBars(unit->Bars(), host.data(), n));

    unit->SetAdjustMode(1);
    unit->SetAdjustMode(2);
    EXPECT_EQ(state.capital.adjustType, 2);
    std::vector<BARRECORD> backward = host;
    market.Session().StockData().GetCapitalTable()->AdjustDayBars(market.Record(stock), backward.data(), 0, n - 1, n, 2,
                                                                  4);
    EXPECT_TRUE(SameBars(unit->Bars(), backward.data(), n));
}

// While a page refresh of the quote table waits parked behind another, a request for data is ignored;
// a first request frees the page slot and asks its bars.
TEST_F(KLineOnline, ARequestForDataIsIgnoredWhileAPageRefreshIsParked)
{
    CFxtUnit* unit = OpenLayout();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Loaded(unit));
    const int held = unit->HeldBars();
    CSendQueue& queue = link.connection->Queue();
    // Two page refreshes: the first goes out, the second waits parked. No window takes their answers,
    // so the slot stays parked until the test moves it on.
    const RequestTag page{0, 10, 1};
    STOCKRECORD* shown = market.Record(unit->Stock());
    ASSERT_NE(shown, nullptr);
    link.codec.RequestQuote(page, shown);
    link.codec.RequestQuote(page, shown);
    ASSERT_EQ(queue.GetSlotState(), CSendQueue::SLOT_PARKED);
    EXPECT_EQ(unit->RequestData(), 0);
    EXPECT_FALSE(unit->Waiting());
    EXPECT_TRUE(unit->Loaded());
    EXPECT_EQ(unit->HeldBars(), held);

    // The parked refresh goes out; one in flight does not hold the chart back, and its load frees the slot.
    queue.OnPageAnswer(1);
    ASSERT_EQ(queue.GetSlotState(), CSendQueue::SLOT_IN_FLIGHT);
    EXPECT_EQ(unit->RequestData(), 1);
    EXPECT_EQ(queue.GetSlotState(), CSendQueue::SLOT_FREE);
    // The batch comes (from the host, or at once from the day bars the first load left in the cache).
    ASSERT_TRUE(Loaded(unit));
    EXPECT_EQ(unit->HeldBars(), held);
}

// A composite page opened while a page refresh of the quote grid waited parked: its chart's load is ignored.
// The grid's answer to the page in flight comes to the composite view (the active view now), which lets the
// parked request go as the grid does; at the next refresh tick the chart asks its bars (the page once stayed
// without bars for good: nobody took the grid's answer, and nothing asked again).
TEST_F(KLineOnline, ACompositePageOpenedWhileAPageRefreshWasParkedLoadsAfterTheGridsAnswer)
{
    CSendQueue& queue = link.connection->Queue();
    const int stock = market.FirstStock(1);
    ASSERT_GE(stock, 0);
    const RequestTag page{0, kPageRefreshAnswerType, 1};
    STOCKRECORD* shown = market.Record(stock);
    ASSERT_NE(shown, nullptr);
    link.codec.RequestQuote(page, shown);
    link.codec.RequestQuote(page, shown);
    ASSERT_EQ(queue.GetSlotState(), CSendQueue::SLOT_PARKED);
    CFxtUnit* unit = OpenKLinePage(stock);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->RequestData(), 0);
    // Still parked at the tick: the chart waits on.
    unit->ProcessMsg(WM_TIMER, kRefreshTimer1, 0);
    EXPECT_EQ(queue.GetSlotState(), CSendQueue::SLOT_PARKED);
    EXPECT_FALSE(unit->Loaded());

    // The grid's answer, as the frame hands it to the active view.
    HostAnswer gridAnswer;
    gridAnswer.kind = kQuoteHost;
    gridAnswer.header.answerType = kPageRefreshAnswerType;
    gridAnswer.header.priority = 1;
    uint16_t counter = 0;
    gridAnswer.header.requestId = MakeRequestId(&counter, WID_QUOTE_TABLE);
    composite->TakeAnswer(gridAnswer);
    ASSERT_EQ(queue.GetSlotState(), CSendQueue::SLOT_IN_FLIGHT);
    unit->ProcessMsg(WM_TIMER, kRefreshTimer1, 0);
    EXPECT_EQ(queue.GetSlotState(), CSendQueue::SLOT_FREE);  // the load freed the slot and asked its bars
    ASSERT_TRUE(Loaded(unit));
    EXPECT_GT(unit->HeldBars(), 0);
    // Made once: a later tick loads nothing again (the slot a new page takes stays in flight).
    link.codec.RequestQuote(page, shown);
    unit->ProcessMsg(WM_TIMER, kRefreshTimer1, 0);
    EXPECT_EQ(queue.GetSlotState(), CSendQueue::SLOT_IN_FLIGHT);
}

// The stand-in extended host on the extended link (the links' second connection), as the login leaves it: its
// instruments loaded into the stock table and the extended markets switched on.
class ExtHostOnline {
public:
    // The extended link is made on the links of the quote link's harness.
    ExtHostOnline(CMarketSession& session, CHostLinks& links)
        : m_session(session), m_links(links), m_switch(session.State().extMarketSwitch, true)
    {
        s_links = &links;
    }
    ~ExtHostOnline()
    {
        if (m_timer) ::KillTimer(nullptr, m_timer);
        if (connection) connection->Disconnect();
        s_links = nullptr;
        host.Stop();
        FreeExtTables(m_session.StockData());
    }
    ExtHostOnline(const ExtHostOnline&) = delete;
    ExtHostOnline& operator=(const ExtHostOnline&) = delete;

    bool Start()
    {
        if (LoadExtStocks(m_session.StockData()) != 1 || !host.Start()) return false;
        connection = &m_links.Open(kExtMarketHost, TheTestShell);
        connection->SetHost("127.0.0.1", host.Port());
        if (connection->Connect() != 1) return false;
        // The main frame's 100 ms timer wakes the extended link's request thread for its queued requests too.
        m_timer = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
            if (s_links != nullptr && s_links->Ext() != nullptr) s_links->Ext()->OnIdleTick();
        });
        return PumpUntil([&] { return connection->IsConnected() && connection->RunningThreads() == 2; }, 30000);
    }
    // The stock index of an instrument the host serves with its whole day history.
    int Instrument(uint8_t market, const char* code)
    {
        const STOCKRECORD* r = FindExtStock(m_session.StockData(), market, code);
        return r != nullptr && host.Find(market, code) != nullptr ? r->index : -1;
    }
    bool AsksAtLeast(size_t n)
    {
        return PumpUntil([&] { return host.BarAsks().size() >= n; }, 30000);
    }
    // Waits until every answer the extended link had carried before the call has been handed on: the
    // link answers in order, so the answer of a request sent now comes after all of them.
    bool AnswersHandedOn(CAnswerSinks& sinks, CHostCodec& codec)
    {
        constexpr uint16_t kBarrierWindow = 60;
        int taken = 0;
        CAnswerSinks::Registration sink =
            sinks.Add(kBarrierWindow, CAnswerSinks::kAllHosts, [&](const HostAnswer&) { ++taken; });
        const RequestTag tag{MakeRequestId(&m_barrierIds, kBarrierWindow), 30, 1};
        return codec.RequestExtServerInfo(tag) == 1 && PumpUntil([&] { return taken > 0; }, 30000);
    }

    quotehost::CExtMarketHost host;
    CHostConnection* connection = nullptr;

private:
    static inline CHostLinks* s_links = nullptr;  // for the timer's callback
    CMarketSession& m_session;
    CHostLinks& m_links;
    ScopedValue<bool> m_switch;
    UINT_PTR m_timer = 0;
    uint16_t m_barrierIds = 0;
};

// An extended-market instrument against the stand-in extended host, in both host views: the first batch
// is asked with sub-kind 6, the older ones with 7, the host's day bars arrive whole and in order, and the
// short answer ends the history.
TEST_F(KLineOnline, AnExtendedInstrumentLoadsItsHistoryFromTheExtendedHost)
{
    ExtHostOnline ext(market.Session(), link.links);
    ASSERT_TRUE(ext.Start());
    struct Case {
        const char* name;
        uint8_t market;
        const char* code;
        size_t firstAsks;  // the composite view asks once when it opens and again when its page is set
    } const cases[] = {{"composite K-line page", 12, nullptr, 2}, {"custom layout", 47, "FX02", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first instrument of the market that both the client's code list and the host have, or the named one.
        int index = -1;
        const quotehost::ExtInstrument* served = nullptr;
        for (const quotehost::ExtInstrument& in : ext.host.Instruments()) {
            if (in.row.marketId != c.market || (c.code != nullptr && std::strcmp(in.row.code, c.code) != 0)) continue;
            index = ext.Instrument(in.row.marketId, in.row.code);
            served = &in;
            if (index >= 0) break;
        }
        ASSERT_GE(index, 0);
        ASSERT_EQ(served->dayBars.size(), static_cast<size_t>(quotehost::kExtDayBars));

        const size_t before = ext.host.BarAsks().size();
        CFxtUnit* unit = nullptr;
        if (c.code == nullptr) {
            unit = OpenKLinePage(index);
            ASSERT_NE(unit, nullptr);
        } else {
            unit = OpenLayout();
            ASSERT_NE(unit, nullptr);
            ASSERT_TRUE(Loaded(unit));
            unit->SetStock(index);
            unit->RequestData();
        }
        ASSERT_EQ(unit->Stock(), index);
        ASSERT_TRUE(ext.AsksAtLeast(before + c.firstAsks));
        ASSERT_TRUE(ext.AnswersHandedOn(answers, link.codec));
        ASSERT_TRUE(Loaded(unit));
        const int batch = unit->BatchSize();
        ASSERT_LT(batch, quotehost::kExtDayBars);
        std::vector<quotehost::ExtBarAsk> asks = ext.host.BarAsks();
        ASSERT_EQ(asks.size(), before + c.firstAsks);
        for (size_t i = before; i < asks.size(); ++i) {
            EXPECT_EQ(asks[i].kind, FXT_EXT_BARS_FIRST);
            EXPECT_EQ(asks[i].market, c.market);
            EXPECT_EQ(asks[i].period, 4);
            EXPECT_EQ(asks[i].start, 0);
            EXPECT_EQ(asks[i].count, batch);
        }
        EXPECT_EQ(unit->HeldBars(), batch);
        EXPECT_FALSE(unit->HistoryExhausted());
        EXPECT_TRUE(SameBars(unit->UnadjustedBars(), served->dayBars.data() + (quotehost::kExtDayBars - batch), batch));

        // The older batch: the host holds fewer than a batch more, so the history ends with them.
        const size_t older = asks.size();
        ASSERT_TRUE(unit->RequestOlderBars());
        ASSERT_TRUE(ext.AsksAtLeast(older + 1));
        ASSERT_TRUE(ext.AnswersHandedOn(answers, link.codec));
        ASSERT_TRUE(Loaded(unit));
        asks = ext.host.BarAsks();
        ASSERT_EQ(asks.size(), older + 1);
        EXPECT_EQ(asks[older].kind, FXT_EXT_BARS_OLDER);
        EXPECT_EQ(asks[older].start, batch);
        EXPECT_EQ(asks[older].count, batch);
        EXPECT_EQ(asks[older].served, quotehost::kExtDayBars - batch);
        EXPECT_EQ(unit->HeldBars(), quotehost::kExtDayBars);
        EXPECT_TRUE(unit->HistoryExhausted());
        EXPECT_TRUE(SameBars(unit->UnadjustedBars(), served->dayBars.data(), quotehost::kExtDayBars));
        EXPECT_FALSE(unit->RequestOlderBars());
        // The quote host was never asked for the instrument's bars.
        for (const SeenBarRequest& r : link.Seen()) EXPECT_NE(r.kind, FXT_EXT_BARS_FIRST);
        unit->ProcessMsg(WM_PAINT, 0, 0);
        DispatchPending();
        CaptureWindow(frame->m_hWnd, c.code == nullptr ? "kline_ext_page" : "kline_ext_layout");
        if (layout != nullptr) layout->SetEditMode(true);
        layout = nullptr;
        composite = nullptr;
        frame->DestroyWindow();
        frame = nullptr;
        DispatchPending();
    }
}

// Stands for the main frame while the information library's test switch is on: the library posts its
// title answers here, and they go on to the composite view, which hands them to its unit 0.
class MineAnswerRelay {
public:
    MineAnswerRelay()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZexMineAnswerRelay";
        ::RegisterClassA(&wc);
        hwnd = ::CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    ~MineAnswerRelay()
    {
        INFO_TestSwitch(0, nullptr, 0);
        Target() = nullptr;
        ::DestroyWindow(hwnd);
    }
    MineAnswerRelay(const MineAnswerRelay&) = delete;
    MineAnswerRelay& operator=(const MineAnswerRelay&) = delete;
    static HWND& Target()
    {
        static HWND target = nullptr;
        return target;
    }
    HWND hwnd = nullptr;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == MineTitlesMessage()) {
            if (::IsWindow(Target())) ::PostMessageA(Target(), message, wParam, lParam);
            return 0;
        }
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
};

// The bar each title belongs on: the last bar dated on or before it, the newest for a title after every
// bar, none (-1) for a title older than every bar.
std::vector<int> ExpectedTitleBars(const BARRECORD* bars, int count, const std::vector<ext_info_title>& titles)
{
    std::vector<int> at;
    for (const ext_info_title& t : titles) {
        const int date = t.date;
        int bar = -1;
        for (int j = 0; j < count; ++j)
            if (bars[j].date <= date) bar = j;
        at.push_back(bar);
    }
    return at;
}

// The THUNDER markers against the titles: every bar's flag, newest title and count.
testing::AssertionResult MarkersMatchTitles(CFxtUnit& unit)
{
    INDEXINSTANCE* thunder = unit.Instances();
    while (thunder != nullptr && thunder->kind != KIND_THUNDER) thunder = thunder->next;
    if (thunder == nullptr || thunder->outputs[2] == nullptr)
        return testing::AssertionFailure() << "no THUNDER instance";
    const int count = unit.HeldBars();
    const std::vector<int> at = ExpectedTitleBars(unit.Bars(), count, unit.MineTitles());
    std::vector<float> flags(static_cast<size_t>(count), 0.0f), first(flags), counts(flags);
    for (size_t k = at.size(); k-- > 0;) {
        if (at[k] < 0) continue;
        const size_t j = static_cast<size_t>(at[k]);
        flags[j] = 1.0f;
        first[j] = static_cast<float>(k);  // walked from the oldest: the newest title of the bar stays
        counts[j] += 1.0f;
    }
    int marked = 0;
    for (int j = 0; j < count; ++j) {
        const size_t i = static_cast<size_t>(j);
        if (thunder->outputs[0][j] != flags[i] || thunder->outputs[1][j] != first[i] ||
            thunder->outputs[2][j] != counts[i])
            return testing::AssertionFailure()
                   << "bar " << j << " (" << unit.Bars()[j].date << "): flag " << thunder->outputs[0][j] << ", title "
                   << thunder->outputs[1][j] << ", count " << thunder->outputs[2][j] << "; expected " << flags[i]
                   << ", " << first[i] << ", " << counts[i];
        marked += flags[i] != 0.0f;
    }
    if (marked == 0) return testing::AssertionFailure() << "no bar marked";
    return testing::AssertionSuccess() << marked << " bars marked";
}

// The GGBW markers against the diary dates (oldest first): an entry lands on the bar whose interval
// (after the bar before, up to its own date) holds its date, taken as at most the data date.
testing::AssertionResult DiaryMarkersMatch(CFxtUnit& unit, int dataDate)
{
    INDEXINSTANCE* ggbw = unit.Instances();
    while (ggbw != nullptr && ggbw->kind != KIND_GGBW) ggbw = ggbw->next;
    if (ggbw == nullptr || ggbw->outputs[1] == nullptr) return testing::AssertionFailure() << "no GGBW instance";
    const int count = unit.HeldBars();
    const BARRECORD* bars = unit.Bars();
    const std::vector<int>& dates = unit.DiaryDates();
    int marked = 0;
    for (int j = 0; j < count; ++j) {
        int expected = -1;
        for (size_t k = 0; k < dates.size(); ++k) {
            const int date = std::min(dates[k], dataDate);
            if (j == 0 ? date == bars[0].date : date > bars[j - 1].date && date <= bars[j].date)
                expected = static_cast<int>(k);
        }
        const bool flagged = ggbw->outputs[0][j] > 0.5f;
        if (flagged != (expected >= 0) || (flagged && static_cast<int>(ggbw->outputs[1][j]) != expected))
            return testing::AssertionFailure()
                   << "bar " << j << " (" << bars[j].date << "): flag " << ggbw->outputs[0][j] << ", entry "
                   << ggbw->outputs[1][j] << "; expected entry " << expected;
        marked += flagged;
    }
    if (marked == 0) return testing::AssertionFailure() << "no bar marked";
    return testing::AssertionSuccess();
}

// The information-mine titles of a chart against the information library's test switch: the first bar
// answer asks once, the markers land on the right bars and follow the older batch, a second chart of the
// stock takes them from the cache without asking, and a multi-stock cell never asks.
TEST_F(KLineOnline, TheFirstBarAnswerAsksTheTitlesAndTheirMarkersLandOnTheirBars)
{
    SharedMineTitleCache().Clear();
    MineAnswerRelay relay;
    INFO_TestSwitch(1, relay.hwnd, market.options.dataDate);
    const int stock = market.FirstStock(1);
    CFxtUnit* unit = OpenKLinePage(stock);
    ASSERT_NE(unit, nullptr);
    MineAnswerRelay::Target() = composite->m_hWnd;
    ASSERT_TRUE(Loaded(unit));
    ASSERT_TRUE(PumpUntil([&] { return !unit->MineTitles().empty(); }, 30000)) << "asks " << unit->MineAsks();
    EXPECT_EQ(unit->MineAsks(), 1);
    EXPECT_FALSE(unit->MineAskOutstanding());
    EXPECT_EQ(unit->HeldBars(), unit->BatchSize());
    ASSERT_GE(unit->MineTitles().size(), 6u);
    const int titlesFirst = unit->MineTitles().front().date;
    EXPECT_LE(titlesFirst, market.options.dataDate);
    EXPECT_TRUE(MarkersMatchTitles(*unit));
    // The diary entries were read with the bars (the assist pages follow the chart) and marked.
    ASSERT_GT(unit->DiaryCount(), 0);
    EXPECT_TRUE(DiaryMarkersMatch(*unit, market.options.dataDate));
    const MineTitleCache::Entry* cached = SharedMineTitleCache().Find(stock);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->titles.size(), unit->MineTitles().size());

    // The older batch: no second ask, the markers placed again over all bars.
    const int posted = INFO_TestAnswersPosted();
    ASSERT_TRUE(unit->RequestOlderBars());
    ASSERT_TRUE(PumpUntil([&] { return unit->HeldBars() == kHostBars && !unit->Waiting(); }, 30000));
    EXPECT_EQ(unit->MineAsks(), 1);
    EXPECT_TRUE(MarkersMatchTitles(*unit));
    unit->ProcessMsg(WM_PAINT, 0, 0);
    DispatchPending();
    CaptureWindow(frame->m_hWnd, "kline_mine_markers");

    // A multi-stock cell of the same stock never asks, not even with the titles cached, and an answer it
    // did not ask for leaves it without titles.
    {
        UnitTable table;
        UNITINIT init{composite, 0, &table, 7, FXT_UNIT, FXT_MULTI, 1};
        CFxtUnit cell(&init);
        cell.SetStock(stock);
        cell.RequestMineTitles();
        EXPECT_EQ(cell.MineAsks(), 0);
        EXPECT_TRUE(cell.MineTitles().empty());
        cell.ProcessMsg(MineTitlesMessage(), 0, 0);
        EXPECT_TRUE(cell.MineTitles().empty());
        EXPECT_EQ(INFO_TestAnswersPosted(), posted);
    }
    frame->DestroyWindow();
    frame = nullptr;
    composite = nullptr;
    DispatchPending();

    // The same stock again: the cached titles at once, the library not asked.
    CFxtUnit* again = OpenKLinePage(stock);
    ASSERT_NE(again, nullptr);
    MineAnswerRelay::Target() = composite->m_hWnd;
    ASSERT_TRUE(Loaded(again));
    ASSERT_TRUE(PumpUntil([&] { return !again->MineTitles().empty(); }, 30000));
    EXPECT_EQ(again->MineAsks(), 0);
    EXPECT_EQ(INFO_TestAnswersPosted(), posted);
    EXPECT_EQ(int{again->MineTitles().front().date}, titlesFirst);
    EXPECT_TRUE(MarkersMatchTitles(*again));
    SharedMineTitleCache().Clear();
}

}  // namespace

namespace {

// The chooser as a test answers it: the formula set beforehand, no other dialog opens.
class OnlineChooser : public IFxtFormulaDialogs {
public:
    bool ChooseIndex(HWND, const IndexChooserRequest&, IndexChoice* choice) override
    {
        *choice = chosen;
        return true;
    }
    void EditParams(HWND, int, int, int) override {}
    void ShowUsage(HWND, int, const char*) override {}
    bool AskPassword(HWND, const char*, const char*) override { return false; }
    int EditFormula(int, int, int) override { return 0; }
    bool ChooseColour(HWND, COLORREF*) override { return false; }
    IndexChoice chosen;
};

// Every line of a formula instance against the engine run on the unit's engine bars.
int DifferingValues(CFxtUnit& unit, const INDEXINSTANCE& in)
{
    CalcInterface& calc = *GetCalcInterface();
    const int bars = unit.HeldBars();
    calc.InputData(unit.m_record->code, unit.m_market, unit.m_period, unit.m_calcBars.data(), bars, 0, 0);
    FormulaOutputs own(calc, bars, CALC_MAX_LINES);
    calc.Calc(in.kind, in.formula, own.Arrays());
    int differing = 0;
    for (int k = 0; k < in.lineCount; ++k)
        for (int b = 0; b < bars; ++b) {
            const float a = in.outputs[k][b], e = own.Line(k)[b];
            if (IsNoData(a) != IsNoData(e) || (!IsNoData(a) && a != e)) ++differing;
        }
    return differing;
}

// The composite view's K-line page on the host's bars: Down asks the older batches until the history
// ends, and after each indicator command the instances equal the engine's own results.
TEST_F(KLineOnline, TheKLinePageZoomsOutToTheOldestBarAndItsIndicatorsAreTheEngines)
{
    CFxtUnit* unit = OpenKLinePage();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Loaded(unit));
    const int batch = unit->BatchSize();
    EXPECT_EQ(batch, unit->HeldBars());
    const size_t before = link.SeenCount();
    for (int presses = 0; presses < 40 && !unit->HistoryExhausted(); ++presses) {
        unit->ProcessMsg(WM_KEYDOWN, VK_DOWN, 0);
        ASSERT_TRUE(Loaded(unit));
    }
    EXPECT_TRUE(unit->HistoryExhausted());
    EXPECT_EQ(kHostBars, unit->HeldBars());
    const std::vector<SeenBarRequest> seen = link.Seen();
    ASSERT_GT(seen.size(), before);
    for (size_t i = before; i < seen.size(); ++i) {
        EXPECT_EQ(FXT_BARS_OLDER, seen[i].kind) << i;
        EXPECT_EQ(static_cast<int>(i - before + 1) * batch, seen[i].start) << i;
    }
    for (int i = 1; i < unit->HeldBars(); ++i) ASSERT_GT(unit->Bars()[i].date, unit->Bars()[i - 1].date) << i;
    // Down once more asks nothing.
    unit->ProcessMsg(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_FALSE(unit->Waiting());
    EXPECT_EQ(seen.size(), link.SeenCount());

    OnlineChooser chooser;
    viewShell.tools.formulaDialogs = &chooser;
    CalcInterface& calc = *GetCalcInterface();
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        for (int p = 0; p < unit->PaneCount(); ++p)
            for (int s = 0; s < unit->m_panes[p].count; ++s) {
                const INDEXINSTANCE* in = unit->m_panes[p].slots[s];
                if (IsFormulaKind(in->kind) && (in->stock == -1 || in->stock == unit->Stock())) {
                    EXPECT_EQ(0, DifferingValues(*unit, *in)) << in->name;
                }
            }
    };
    check("loaded");
    chooser.chosen.formula = calc.GetIndexNo(KIND_TRADING, "MACD交易系统");
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kChooseFormula, 33035);
    EXPECT_TRUE(unit->HasSignals());
    check("trading system");
    chooser.chosen.formula = calc.GetIndexNo(KIND_COLORK, "十字星");
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kChooseFormula, 33036);
    check("coloured K-line");
    unit->m_currentPane = unit->PaneCount() - 1;
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kPick, 33996 + 15);  // KDJ
    chooser.chosen.formula = calc.GetIndexNo(KIND_INDICATOR, "CCI");
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kPickDialog);
    check("indicators picked");
    unit->RunIndicatorCommand(CFxtUnit::IndicatorCommand::kRemoveSignals);
    EXPECT_FALSE(unit->HasSignals());
    check("signals removed");
    viewShell.tools.formulaDialogs = nullptr;
    ForgetRememberedSignals();
}

}  // namespace

namespace {

// The composite view's K-line page on the host's day bars: as the host's trading minutes go by, its
// quote (as the codec stores it in the stock table, with the push that follows) moves the newest day bar
// of today, one bar for the whole day.
TEST_F(KLineOnline, TheDailyBarFollowsTheHostsQuoteAsItsMinutesGoBy)
{
    const int stock = market.FirstStock(1);
    CFxtUnit* unit = OpenKLinePage(stock);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Loaded(unit));
    state.closedDayFlag = false;
    STOCKRECORD* record = market.Record(stock);
    ASSERT_NE(record, nullptr);
    quotehost::StockDay day;
    ASSERT_TRUE(quotehost::BuildStockDay(link.host, record->market, record->code, &day));
    CStockDataMgr& stocks = market.Session().StockData();
    const int position = stock - (record->market == 1 ? stocks.GetMarketStockCount(0) : 0);
    const int held = unit->HeldBars();
    int today = -1;
    for (int elapsed : {30, 31, 120, 239, 240}) {
        SCOPED_TRACE(elapsed);
        const QUOTERECORD q = quotehost::QuoteAfter(day, elapsed);
        stocks.SetStockQuote(record->market, position, &q);
        const int updates = unit->LiveUpdates();
        unit->OnStockPushed(stock);
        EXPECT_EQ(updates + 1, unit->LiveUpdates());
        if (today < 0) today = unit->HeldBars();
        EXPECT_TRUE(today == held || today == held + 1) << today;
        EXPECT_EQ(today, unit->HeldBars());
        const BARRECORD newest = unit->Bars()[unit->HeldBars() - 1];
        const float last = q.last, high = q.high, low = q.low;  // packed: copied out
        EXPECT_EQ(state.dataDate, newest.date);
        EXPECT_FLOAT_EQ(last, newest.close);
        EXPECT_FLOAT_EQ(high, newest.high);
        EXPECT_FLOAT_EQ(low, newest.low);
    }
}

}  // namespace

namespace {

// The local clock of the five-minute test: 2024-06-07 (the fixture's data date) at 09:00:30; the host's time
// of day, set apart from it, is what the client reads as the market's minute.
void FiveMinuteLocalClock(SYSTEMTIME* out)
{
    *out = SYSTEMTIME{};
    out->wYear = 2024;
    out->wMonth = 6;
    out->wDay = 7;
    out->wDayOfWeek = 5;
    out->wHour = 9;
    out->wSecond = 30;
}

// The host's clock at a minute of the day (the client's side of it: the host time of day it was told).
void HostClockAt(int minuteOfDay) { SetHostTimeOfDay(minuteOfDay * 60 + 30, 9 * 3600 + 30); }

// The 5-minute chart in a custom layout and on the composite K-line page, loaded at 10:31 of the host's day:
// as the host's minutes go by, its quote moves the bar of the current five minutes (10:30-10:35), and at
// 10:35 a new bar (10:35-10:40) begins with the quote's price; the bars before it stay as they were.
TEST_F(KLineOnline, TheFiveMinuteChartFollowsTheHostsMinutesAndBeginsANewBarAtTheBoundary)
{
    SetLocalClockHook(FiveMinuteLocalClock);
    HostClockAt(631);
    quotehost::Switches switches = link.host.GetSwitches();
    switches.marketMinute = 631;
    link.host.SetSwitches(switches);
    const auto keepClosed = KeepValue(state.closedDayFlag);
    const auto keepToday = KeepValue(state.todayDate);
    state.closedDayFlag = false;
    state.todayDate = state.dataDate;
    for (int view = 0; view < 2; ++view) {
        SCOPED_TRACE(view == 0 ? "custom layout" : "composite K-line page");
        HostClockAt(631);
        CFxtUnit* unit = view == 0 ? OpenLayout() : OpenKLinePage();
        ASSERT_NE(unit, nullptr);
        ASSERT_TRUE(Loaded(unit));
        const size_t asked = link.SeenCount();
        unit->SetPeriod(CHART_MIN5, 1);
        ASSERT_TRUE(SeenAtLeast(asked + 1));
        ASSERT_TRUE(Loaded(unit));
        ASSERT_EQ(unit->Period(), CHART_MIN5);
        ASSERT_EQ(link.Seen()[asked].period, CHART_MIN5);
        const int stock = unit->Stock();
        STOCKRECORD* record = market.Record(stock);
        ASSERT_NE(record, nullptr);
        quotehost::StockDay day;
        ASSERT_TRUE(quotehost::BuildStockDay(link.host, record->market, record->code, &day));
        CStockDataMgr& stocks = market.Session().StockData();
        const int position = stock - (record->market == 1 ? stocks.GetMarketStockCount(0) : 0);
        const int held = unit->HeldBars();
        ASSERT_GT(held, 13);
        const int loadedMinute = unit->Bars()[held - 1].time.minute;
        EXPECT_EQ(631, loadedMinute);             // the host's newest bar, at its minute so far
        EXPECT_EQ(13, unit->BarsElapsedToday());  // 10:30-10:35 is the day's thirteenth
        const BARRECORD before = unit->Bars()[held - 2];
        // 10:32 to 10:34: the thirteenth bar of the day (10:30-10:35) follows the quote.
        for (int minute : {632, 633, 634}) {
            SCOPED_TRACE(minute);
            HostClockAt(minute);
            const QUOTERECORD q = quotehost::QuoteAfter(day, minute - 570);
            stocks.SetStockQuote(record->market, position, &q);
            unit->OnStockPushed(stock);
            EXPECT_EQ(13, unit->BarsElapsedToday());
            EXPECT_EQ(held, unit->HeldBars());
            const BARRECORD newest = unit->Bars()[unit->HeldBars() - 1];
            const float last = q.last, close = newest.close;
            EXPECT_FLOAT_EQ(last, close);
        }
        // 10:35: at the boundary a new bar begins at the quote's price.
        HostClockAt(635);
        QUOTERECORD q = quotehost::QuoteAfter(day, 65);
        stocks.SetStockQuote(record->market, position, &q);
        unit->OnStockPushed(stock);
        ASSERT_EQ(held + 1, unit->HeldBars());
        EXPECT_EQ(14, unit->BarsElapsedToday());
        BARRECORD newest = unit->Bars()[held];
        const float last = q.last;
        EXPECT_FLOAT_EQ(last, newest.close);
        EXPECT_FLOAT_EQ(last, newest.open);
        const int barMinute = newest.time.minute;
        EXPECT_EQ(640, barMinute);  // the bar of 10:35-10:40
        EXPECT_TRUE(SameBars(&before, &unit->Bars()[held - 2], 1));
        // The next quote of the same five minutes moves the new bar only.
        HostClockAt(636);
        q = quotehost::QuoteAfter(day, 66);
        stocks.SetStockQuote(record->market, position, &q);
        unit->OnStockPushed(stock);
        EXPECT_EQ(held + 1, unit->HeldBars());
        newest = unit->Bars()[held];
        const float later = q.last;
        EXPECT_FLOAT_EQ(later, newest.close);
        unit->ProcessMsg(WM_PAINT, 0, 0);
        DispatchPending();
        CaptureWindow(frame->m_hWnd, view == 0 ? "kline_5min_layout" : "kline_5min_page");
        if (layout != nullptr) layout->SetEditMode(true);
        layout = nullptr;
        composite = nullptr;
        frame->DestroyWindow();
        frame = nullptr;
        DispatchPending();
    }
    ClearHostTimeOfDay();
    SetLocalClockHook(nullptr);
}

}  // namespace

namespace {

// The K-line page's chart is the view's focused unit, so the view's chart commands reach it (the page's
// units were once built with no focused slot: every period, indicator and pane command was disabled).
TEST_F(KLineOnline, TheKLinePagesChartTakesTheViewsCommands)
{
    CFxtUnit* unit = OpenKLinePage();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Loaded(unit));
    EXPECT_EQ(0, composite->Units().focus);
    const size_t asked = link.SeenCount();
    composite->SendMessage(WM_COMMAND, 4201, 0);  // 5 minutes
    EXPECT_EQ(CHART_MIN5, unit->Period());
    ASSERT_TRUE(SeenAtLeast(asked + 1));
    ASSERT_TRUE(Loaded(unit));
    composite->SendMessage(WM_COMMAND, 4064, 0);  // four panes
    EXPECT_EQ(4, unit->PaneCount());
}

// From a period's choice until its bars came the chart takes no pointer input, and its view says so of a point
// in the chart (what a driver of the running client asks before it clicks there); the view's other units and a
// point on no unit never wait.
TEST_F(KLineOnline, TheViewSaysTheChartWaitsUntilAChosenPeriodsBarsCame)
{
    CFxtUnit* unit = OpenKLinePage();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Loaded(unit));
    const UnitTable& units = composite->Units();
    const auto middleOf = [](const RECT& r) { return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    const auto waitsAt = [&](LPARAM at) { return composite->SendMessage(ui::UM_UNITWAITS, 0, at); };
    const LPARAM inChart = middleOf(units.slots[0].rect);
    EXPECT_EQ(0, waitsAt(inChart));
    const size_t asked = link.SeenCount();
    composite->SendMessage(WM_COMMAND, 4203, 0);  // 30 minutes: asked of the host
    EXPECT_TRUE(unit->WaitsForData());
    EXPECT_EQ(1, waitsAt(inChart));
    for (int slot = 1; slot < units.count; ++slot)
        if (units.slots[slot].unit != nullptr && !units.slots[slot].hidden) {
            EXPECT_EQ(0, waitsAt(middleOf(units.slots[slot].rect))) << "slot " << slot;
        }
    EXPECT_EQ(0, waitsAt(MAKELPARAM(30000, 30000)));
    ASSERT_TRUE(SeenAtLeast(asked + 1));
    ASSERT_TRUE(Loaded(unit));
    EXPECT_FALSE(unit->WaitsForData());
    EXPECT_EQ(0, waitsAt(inChart));
}

// The bar under the data window's cursor stays that bar when older bars join the chart: the cursor put on the
// newest bar, then zoomed out until the host is asked for more history, is on the newest bar once they came (it
// stayed at its index, on a bar of months before: the data window showed that bar's figures).
TEST_F(KLineOnline, TheCursorStaysOnItsBarWhenOlderBarsCome)
{
    CFxtUnit* unit = OpenKLinePage();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Loaded(unit));
    unit->ProcessMsg(WM_KEYDOWN, VK_LEFT, 0);
    ASSERT_GE(unit->m_cursorBar, 0);
    const int newest = static_cast<int>(unit->Bars()[unit->HeldBars() - 1].date);
    ASSERT_EQ(static_cast<int>(unit->Bars()[unit->m_cursorBar].date), newest);
    const int held = unit->HeldBars();
    for (int presses = 0; presses < 40 && !unit->Waiting(); ++presses) unit->ProcessMsg(WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_TRUE(unit->Waiting()) << "the zoom asked no older bars";
    // Meanwhile the chart takes input, and the view says that what it shows is still to come.
    const RECT r = composite->Units().slots[0].rect;
    const LPARAM inChart = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(0, composite->SendMessage(ui::UM_UNITWAITS, 0, inChart));
    EXPECT_EQ(1, composite->SendMessage(ui::UM_UNITWAITS, 1, inChart));
    ASSERT_TRUE(Loaded(unit));
    EXPECT_EQ(0, composite->SendMessage(ui::UM_UNITWAITS, 1, inChart));
    ASSERT_GT(unit->HeldBars(), held);
    EXPECT_EQ(static_cast<int>(unit->Bars()[unit->m_cursorBar].date), newest)
        << "the cursor is on bar " << unit->m_cursorBar << " of " << unit->HeldBars();
}

// A custom layout in its edit mode takes the clicks itself (its design menu): a chart still waiting for its
// bars there drops none.
TEST_F(KLineOnline, ALayoutInItsEditModeSaysNoUnitWaits)
{
    CFxtUnit* unit = OpenLayout();
    ASSERT_NE(unit, nullptr);
    const RECT r = layout->Units().slots[0].rect;
    const LPARAM inChart = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(unit->WaitsForData());  // its first batch is asked, not yet answered
    EXPECT_EQ(1, layout->SendMessage(ui::UM_UNITWAITS, 0, inChart));
    layout->SetEditMode(true);
    EXPECT_EQ(0, layout->SendMessage(ui::UM_UNITWAITS, 0, inChart));
    layout->SetEditMode(false);
    ASSERT_TRUE(Loaded(unit));
    EXPECT_EQ(0, layout->SendMessage(ui::UM_UNITWAITS, 0, inChart));
}

}  // namespace
