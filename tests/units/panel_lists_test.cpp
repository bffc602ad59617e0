// The trade lists in the composite view online against the in-process stand-in quote host at 10:30: what
// they load equals the host's records; stepping the host's clock with the push timer, each list still sums
// to the quote's cumulative volume; paging by the host's requests; the export; the big orders' file. It
// writes pictures of the lists to screens\lists_*.bmp.
#include "tests/tables/grid_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "core/caches.h"
#include "core/ext_market.h"
#include "core/host_clock.h"
#include "core/stock_class.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/units/view_harness.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/quote_host/ext_host.h"
#include "units/com_view.h"
#include "units/logic/layout_file.h"
#include "units/panels/bigvol_unit.h"
#include "units/panels/day_report_unit.h"
#include "units/panels/fjb_unit.h"
#include "units/panels/fsb_unit.h"
#include "units/panels/list_units.h"
#include "units/panels/mmp_unit.h"
#include "units/panels/tick2_unit.h"
#include "units/panels/tick_unit.h"
#include "units/unit_host.h"
#include "units/unit_messages.h"

using namespace units;
using namespace units::panels;

namespace {

int g_clockMinute = 629;

void FixtureClock(SYSTEMTIME* out)
{
    std::memset(out, 0, sizeof *out);
    out->wYear = 2024;
    out->wMonth = 6;
    out->wDay = 7;
    out->wDayOfWeek = 5;
    out->wHour = static_cast<WORD>(g_clockMinute / 60);
    out->wMinute = static_cast<WORD>(g_clockMinute % 60);
    out->wSecond = 30;
}

// Composite page codes: page << 16 | side panel << 8. Page 1 holds the intraday chart in slot 0, the quote
// panel in slot 1 and the side list in slot 2 (the big orders in slot 1).
constexpr int kTickBigPage = 0x30000;
constexpr int kFjbBigPage = 0x40000;
constexpr int kTick2BigPage = 0x50000;
constexpr int kMmpBigPage = 0x60000;
constexpr int kTickSmallPage = 0x10100;
constexpr int kFjbSmallPage = 0x10200;
constexpr int kTick2SmallPage = 0x10300;
constexpr int kMmpSmallPage = 0x10400;
constexpr int kBigVolPage = 0x10B00;

std::string FixturePath(const char* name)
{
    std::string path = ZEXW_SOURCE_ROOT "/tests/units/";
    path = (path[0] == '/' ? "Z:" : "") + path + "fixtures/" + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

int64_t SumTicks(const std::vector<TickRecord>& rows)
{
    int64_t sum = 0;
    for (const TickRecord& r : rows) sum += r.volume;
    return sum;
}

class PanelListsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.loaded);
        LiveState().todayDate = LiveState().dataDate;
        LiveState().closedDayFlag = false;
        SetLocalClockHook(FixtureClock);
        SetMinute(630);
        CStockDataMgr& stocks = world.session->StockData();
        for (int i = 0; i < stocks.GetStockCount(10) && stock < 0; ++i) {
            const STOCKRECORD* r = stocks.GetStockByIndex(i);
            if (r->market == 1 && GetStockType(1, r->code) == ST_SH_A) stock = i;
        }
        ASSERT_GE(stock, 0);
    }
    void TearDown() override
    {
        Close();
        SetLocalClockHook(nullptr);
    }
    void SetMinute(int minute)
    {
        world.SetMinute(minute);
        g_clockMinute = minute - 1;
    }
    // The client holds the host's quote of the stock at the clock's minute (the quote table's refresh).
    void StoreHostQuote()
    {
        CStockDataMgr& stocks = world.session->StockData();
        const QUOTERECORD q = HostQuote();
        const int m = Record()->market;
        stocks.SetStockQuote(m, m == 0 ? stock : stock - stocks.GetMarketStockCount(0), &q);
    }
    void Open(int pageCode, int width = 1000, int height = 700)
    {
        StoreHostQuote();
        view = new CComView(UnitViewContext{*world.session, answers, user, viewShell}, ComViewOptions(), stock);
        view->SetCodec(world.codec.get());
        frame = MakeTestFrame(view, width, height, "组合图");
        ASSERT_NE(frame, nullptr);
        view->SetPageCode(pageCode, stock);
        Pump();
    }
    void Close()
    {
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        frame = nullptr;
        view = nullptr;
        DispatchPending();
    }
    // A unit of another type in slot 0 of the page, placed and loaded.
    template <typename Unit>
    Unit* Replace(int type, int style)
    {
        const RECT rect = view->Units().slots[0].rect;
        view->CreateUnit(0, stock, type, style);
        view->PlaceUnit(0, rect, 1);
        Pump();
        return dynamic_cast<Unit*>(view->Units().slots[0].unit);
    }
    void Pump()
    {
        DispatchPending();
        if (view != nullptr && ::IsWindow(view->m_hWnd)) world.link->Deliver(*view);
    }
    bool Until(const std::function<bool()>& done)
    {
        return PumpUntil(
            [&] {
                Pump();
                return done();
            },
            20000);
    }
    template <typename Unit>
    Unit* Slot(int i) const
    {
        return dynamic_cast<Unit*>(view->Units().slots[i].unit);
    }
    STOCKRECORD* Record() const { return world.session->StockData().GetStockByIndex(stock); }
    size_t Seen(uint16_t code) const
    {
        const std::vector<uint16_t> codes = world.host->SeenCodes();
        return static_cast<size_t>(std::count(codes.begin(), codes.end(), code));
    }
    quotehost::StockDay Day() const
    {
        quotehost::StockDay day;
        quotehost::BuildStockDay(*world.host, Record()->market, Record()->code, &day);
        return day;
    }
    std::vector<TickRecord> HostTicks() const
    {
        return quotehost::TicksAfter(Day(), quotehost::ElapsedMinutes(world.host->GetSwitches()));
    }
    QUOTERECORD HostQuote() const { return world.HostQuote(Record()); }
    // The stock's day bars as the host's fixture holds them (whole hundredths or thousandths), in yuan.
    std::vector<BARRECORD> HostDayBars() const
    {
        const fixture::Options& options = world.host->Options();
        const STOCKRECORD* hostStock = nullptr;
        for (const STOCKRECORD& s : world.host->Market().market[Record()->market].stocks)
            if (std::strncmp(s.code, Record()->code, 6) == 0) hostStock = &s;
        if (hostStock == nullptr) return {};
        const std::vector<int> days = fixture::TradingDays(options);
        std::vector<BARRECORD> bars =
            fixture::StockDayBars(*hostStock, days, fixture::StockEvents(*hostStock, days, options), options);
        const double scale = hostStock->decimals == 3 ? 1000.0 : 100.0;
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
    void Key(CUnitBase* unit, UINT key) { unit->ProcessMsg(WM_KEYDOWN, key, 0); }
    // Up until the list's first row is the day's first trade (each older page waited for).
    template <typename Unit>
    bool PageToFirst(Unit* unit, size_t wanted)
    {
        return PumpUntil(
            [&] {
                if (!unit->Pending()) Key(unit, VK_UP);
                Pump();
                return unit->Rows().size() >= wanted && !unit->Pending();
            },
            30000);
    }
    // The push timer until the unit's quote copy has the host's volume.
    void PushUntilVolume(uint32_t volume)
    {
        ASSERT_TRUE(Until([&] {
            view->SendMessage(WM_TIMER, kPushTimer, 0);
            QUOTERECORD q = {};
            world.session->StockData().GetStockQuote(Record(), &q, nullptr, nullptr);
            return q.volume == volume;
        })) << "the push did not bring volume "
            << volume;
        Pump();
    }
    void Picture(const char* name)
    {
        view->SendMessage(UM_REPAINTUNITS, 0, 0);
        ::GdiFlush();
        Pump();
        CaptureWindow(frame->m_hWnd, std::string("lists_") + name);
    }

    GridWorld world{630};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    CComView* view = nullptr;
    CFrameWnd* frame = nullptr;
    int stock = -1;
};

}  // namespace

// Time-and-sales at 10:30 equals the host's newest 180 ticks; paged back to the first trade it is the day's
// ticks; then, minute by minute with the push timer, the rows sum to the quote's volume.
TEST_F(PanelListsTest, TimeAndSalesFollowTheHostTradeByTrade)
{
    Open(kTickBigPage);
    CTickUnit* tick = Slot<CTickUnit>(0);
    ASSERT_NE(tick, nullptr);
    ASSERT_TRUE(Until([&] { return tick->AnswerArrived(); }));
    std::vector<TickRecord> host = HostTicks();
    ASSERT_EQ(host.size(), 180u);
    ASSERT_EQ(tick->Rows().size(), 180u);
    for (size_t i = 0; i < host.size(); ++i) {
        const TickRecord& a = tick->Rows()[i];
        const TickRecord& b = host[i];
        EXPECT_TRUE(a.time == b.time && a.price == b.price && a.volume == b.volume && a.count == b.count &&
                    a.raw14 == b.raw14)
            << "row " << i;
    }
    EXPECT_EQ(SumTicks(tick->Rows()), static_cast<int64_t>(HostQuote().volume));
    Picture("tick_big");

    for (int minute = 631; minute <= 634; ++minute) {
        SetMinute(minute);
        PushUntilVolume(HostQuote().volume);
        ASSERT_TRUE(Until([&] { return SumTicks(tick->Rows()) == static_cast<int64_t>(HostQuote().volume); }))
            << "minute " << minute << ": " << SumTicks(tick->Rows()) << " against " << HostQuote().volume;
        EXPECT_EQ(tick->Paging().lastVisible, tick->Paging().loaded - 1);
    }
    // The pushed rows carry the quote's last side and the minute's volume.
    const TickRecord last = tick->Rows().back();
    EXPECT_EQ(+last.raw14, HostQuote().raw140 & 3);
    EXPECT_EQ(+last.time, 633);
}

// The price table and the per-minute table at 10:30 equal the host's; each sums to the quote's volume at
// every minute the push timer brings.
TEST_F(PanelListsTest, PriceTableAndMinutesSumToTheQuoteEveryMinute)
{
    Open(kFjbBigPage);
    CFjbUnit* fjb = Slot<CFjbUnit>(0);
    ASSERT_NE(fjb, nullptr);
    ASSERT_TRUE(Until([&] { return fjb->AnswerArrived(); }));
    std::map<int32_t, std::array<int64_t, 3>> expected;
    for (const TickRecord& t : HostTicks()) {
        const int32_t price = t.price;  // (copies: the records are packed)
        const int side = t.raw14;
        auto& e = expected[price];
        e[0] += t.volume;
        if (side < 2) e[1 + side] += t.volume;
    }
    ASSERT_EQ(fjb->Table().rows.size(), expected.size());
    int32_t previous = INT32_MAX;
    for (const PriceVolumeRow& r : fjb->Table().rows) {
        EXPECT_LT(r.price, previous);
        previous = r.price;
        const auto& e = expected[r.price];
        EXPECT_EQ(r.volume, e[0]);
        EXPECT_EQ(r.buy, e[1]);
        EXPECT_EQ(r.sell, e[2]);
    }
    Picture("fjb_big");
    auto sumTable = [&] {
        int64_t sum = 0;
        for (const PriceVolumeRow& r : fjb->Table().rows) sum += r.volume;
        return sum;
    };
    for (int minute = 631; minute <= 633; ++minute) {
        SetMinute(minute);
        PushUntilVolume(HostQuote().volume);
        ASSERT_TRUE(Until([&] { return sumTable() == static_cast<int64_t>(HostQuote().volume); })) << minute;
    }

    // The minutes: the host's, the gaps filled; the current minute follows the quote.
    SetMinute(630);
    Close();
    Open(kTickBigPage);
    CFsbUnit* fsb = Replace<CFsbUnit>(FSB_UNIT, FSB_BIG);
    ASSERT_NE(fsb, nullptr);
    ASSERT_TRUE(Until([&] { return fsb->AnswerArrived(); }));
    ASSERT_EQ(fsb->RecordCount(), 60);
    const quotehost::StockDay day = Day();
    for (int i = 0; i < 59; ++i) {
        EXPECT_FLOAT_EQ(+fsb->Records()[i].price, static_cast<float>(day.price[i])) << i;
        EXPECT_EQ(+fsb->Records()[i].volume, static_cast<int32_t>(day.volume[i])) << i;
        EXPECT_EQ(+fsb->Records()[i].minute, i < 120 ? 571 + i : 0) << i;
    }
    auto sumMinutes = [&] {
        int64_t sum = 0;
        for (int i = 0; i < fsb->RecordCount(); ++i) sum += fsb->Records()[i].volume;
        return sum;
    };
    EXPECT_EQ(sumMinutes(), static_cast<int64_t>(HostQuote().volume));
    Picture("fsb_big");
    for (int minute = 631; minute <= 633; ++minute) {
        SetMinute(minute);
        PushUntilVolume(HostQuote().volume);
        view->SendMessage(WM_TIMER, kRefreshTimer2, 0);
        ASSERT_TRUE(Until([&] {
            return fsb->RecordCount() == minute - 570 && sumMinutes() == static_cast<int64_t>(HostQuote().volume);
        })) << minute
            << ": " << fsb->RecordCount() << " minutes, " << sumMinutes() << " against " << HostQuote().volume;
    }
    // The small styles side by side with the quote panel.
    Close();
    Open(kFjbSmallPage);
    ASSERT_TRUE(Until([&] { return Slot<CFjbUnit>(2) != nullptr && Slot<CFjbUnit>(2)->AnswerArrived(); }));
    Picture("fjb_small");
}

// The per-minute list offline from today's minute cache, and a past day's whole session from the host.
TEST_F(PanelListsTest, MinutesFromTheCacheAndFromAPastDay)
{
    Open(kTickBigPage);
    CFsbUnit* fsb = Replace<CFsbUnit>(FSB_UNIT, FSB_BIG);
    ASSERT_NE(fsb, nullptr);
    ASSERT_TRUE(Until([&] { return fsb->AnswerArrived(); }));
    ASSERT_EQ(fsb->RecordCount(), 60);
    const std::vector<MinutePoint> online(fsb->Records(), fsb->Records() + 60);
    ASSERT_TRUE(SaveMinuteCache(Record(), online.data(), 60));
    {
        ScopedValue<bool> offline = KeepValue(LiveState().quoteHostOnline);
        LiveState().quoteHostOnline = false;
        const size_t asked = world.host->SeenCodes().size();
        fsb->RequestData();
        ASSERT_EQ(fsb->RecordCount(), 60);
        for (int i = 0; i < 60; ++i) {
            EXPECT_FLOAT_EQ(+fsb->Records()[i].price, +online[static_cast<size_t>(i)].price) << i;
            EXPECT_EQ(+fsb->Records()[i].volume, +online[static_cast<size_t>(i)].volume) << i;
            EXPECT_EQ(+fsb->Records()[i].minute, +online[static_cast<size_t>(i)].minute) << i;
        }
        Pump();
        EXPECT_EQ(world.host->SeenCodes().size(), asked);
    }

    // The trading day before: one request, the whole session of 240 minutes with that day's close before it.
    const std::vector<int> days = fixture::TradingDays(world.host->Options());
    ASSERT_GE(days.size(), 2u);
    const int past = days[days.size() - 2];
    fsb->SetHisDate(past);
    const size_t pastAsked = Seen(4020) + Seen(4036);
    fsb->RequestData();
    ASSERT_TRUE(Until([&] { return fsb->AnswerArrived(); }));
    EXPECT_EQ(Seen(4020) + Seen(4036), pastAsked + 1);
    ASSERT_EQ(fsb->RecordCount(), 240);
    EXPECT_GT(fsb->Quote().prevClose, 0.0f);
    int differs = 0;
    for (int i = 0; i < 240; ++i) {
        const float price = fsb->Records()[i].price;
        EXPECT_GT(price, 0.0f) << i;
        if (i < 60) differs += price != online[static_cast<size_t>(i)].price;
    }
    EXPECT_GT(differs, 0) << "the past day shows today's minutes";
}

// Paging by the host's requests: one older page however often Up is pressed; an empty older page stops
// paging until the next load; offline nothing goes out; locating a minute before the first row fetches
// until found; replay before the first row shows one row; a load-only request leaves Up working.
TEST_F(PanelListsTest, PagingByTheHostsRequests)
{
    Open(kTickSmallPage);
    CTickUnit* tick = Slot<CTickUnit>(2);
    ASSERT_NE(tick, nullptr);
    ASSERT_TRUE(Until([&] { return tick->AnswerArrived(); }));
    const size_t first = tick->Rows().size();
    EXPECT_EQ(first, static_cast<size_t>(FirstTickCount(false, ::GetSystemMetrics(SM_CYSCREEN), 0)));
    Picture("tick_small");
    // Up to the top, then Up again and again: one older page goes out.
    while (tick->Paging().firstVisible > 0) Key(tick, VK_UP);
    const size_t before = Seen(4037);
    for (int i = 0; i < 5; ++i) Key(tick, VK_UP);
    EXPECT_TRUE(tick->Pending());
    ASSERT_TRUE(Until([&] { return !tick->Pending(); }));
    EXPECT_EQ(Seen(4037), before + 1);
    EXPECT_EQ(tick->Rows().size(), std::min<size_t>(first + 180, HostTicks().size()));
    // The day has 180 ticks at 10:30: the next older page is empty and paging stops.
    ASSERT_TRUE(PageToFirst(tick, 180));
    ASSERT_TRUE(Until([&] {
        if (!tick->Pending()) Key(tick, VK_UP);
        return tick->NoMoreData();
    }));
    const size_t stopped = Seen(4037);
    for (int i = 0; i < 5; ++i) Key(tick, VK_UP);
    Pump();
    EXPECT_EQ(Seen(4037), stopped);
    EXPECT_EQ(+tick->Rows().front().time, 570);

    // Locating 09:31 after a new load (only the newest rows) fetches older pages until it is found.
    tick->RequestData();
    EXPECT_FALSE(tick->NoMoreData());
    ASSERT_TRUE(Until([&] { return tick->AnswerArrived(); }));
    tick->SyncMinute(571);
    ASSERT_TRUE(Until([&] { return !tick->Pending() && tick->Rows().front().time <= 571; }));
    const int row = LocateMinuteRow(tick->Paging().shown, 571,
                                    [&](int i) { return static_cast<int>(tick->Rows()[static_cast<size_t>(i)].time); });
    ASSERT_GE(row, 0);
    EXPECT_EQ(+tick->Rows()[static_cast<size_t>(row)].time, 571);
    EXPECT_EQ(tick->Paging().lastVisible, std::min(tick->Paging().shown - 1, row + tick->Paging().perPage - 1));
    // Replay to before the first row shows one row; replay off shows all again.
    tick->ReplayToMinute(560);
    EXPECT_EQ(tick->Paging().shown, 1);
    EXPECT_TRUE(tick->Following());
    tick->SetFollow(false);
    EXPECT_EQ(tick->Paging().shown, tick->Paging().loaded);

    // A load-only request sends nothing and leaves Up working.
    const size_t loadOnly = Seen(4037);
    tick->RequestData(false);
    EXPECT_FALSE(tick->Pending());
    Pump();
    EXPECT_EQ(Seen(4037), loadOnly);
    Key(tick, VK_UP);
    EXPECT_TRUE(tick->Pending());
    ASSERT_TRUE(Until([&] { return !tick->Pending(); }));
    EXPECT_EQ(Seen(4037), loadOnly + 1);
    EXPECT_EQ(tick->Rows().size(), 180u);

    // Offline: the day's cached ticks, and no request at the top.
    {
        ScopedValue<bool> offline = KeepValue(LiveState().quoteHostOnline);
        LiveState().quoteHostOnline = false;
        tick->RequestData();
        const size_t offlineSeen = Seen(4037);
        EXPECT_FALSE(tick->Rows().empty());
        while (tick->Paging().firstVisible > 0) Key(tick, VK_UP);
        for (int i = 0; i < 3; ++i) Key(tick, VK_UP);
        Pump();
        EXPECT_EQ(Seen(4037), offlineSeen);
        EXPECT_FALSE(tick->Pending());
    }
}

// Today's export equals the golden file, also after a load-only request (the rows fetched first).
TEST_F(PanelListsTest, ExportMatchesTheGoldenFile)
{
    Open(kTickBigPage);
    CTickUnit* tick = Slot<CTickUnit>(0);
    ASSERT_NE(tick, nullptr);
    ASSERT_TRUE(Until([&] { return tick->AnswerArrived(); }));
    std::ifstream goldenFile(FixturePath("tick_export.txt"), std::ios::binary);
    ASSERT_TRUE(goldenFile.good());
    std::stringstream golden;
    golden << goldenFile.rdbuf();
    for (int loadOnly = 0; loadOnly < 2; ++loadOnly) {
        SCOPED_TRACE(loadOnly ? "after a load-only request" : "after a load");
        if (loadOnly) tick->RequestData(false);
        const std::string folder = fixture::MakeTempFolder("export");
        const std::string path = folder + "\\ticks.txt";
        int done = -1;
        tick->ExportText(path.c_str(), 0, 540, [&](bool written) { done = written ? 1 : 0; });
        ASSERT_TRUE(Until([&] { return done >= 0; }));
        EXPECT_EQ(done, 1);
        std::ifstream written(path, std::ios::binary);
        std::stringstream text;
        text << written.rdbuf();
        EXPECT_EQ(text.str(), golden.str()) << "written to " << path;
        EXPECT_FALSE(tick->Exporting());
        written.close();
        if (!HasFailure()) fixture::RemoveFolder(folder);
    }
}

// The bid/ask history and the daily report at 10:30 equal the host's records.
TEST_F(PanelListsTest, SnapshotsAndDayBarsEqualTheHost)
{
    Open(kMmpBigPage);
    CMmpUnit* mmp = Slot<CMmpUnit>(0);
    ASSERT_NE(mmp, nullptr);
    ASSERT_TRUE(Until([&] { return mmp->AnswerArrived(); }));
    const quotehost::StockDay day = Day();
    ASSERT_EQ(mmp->Rows().size(), 12u);
    uint32_t before = 0;
    for (size_t n = 0; n < 12; ++n) {
        const int i = static_cast<int>(n) * 5;
        const QUOTERECORD q = quotehost::QuoteAfter(day, i + 1);
        const OrderBookSnapshot& s = mmp->Rows()[n];
        EXPECT_EQ(+s.time, 570 + i);
        EXPECT_FLOAT_EQ(+s.price, q.last);
        EXPECT_EQ(+s.value6, static_cast<int32_t>(q.volume - before)) << n;
        EXPECT_EQ(+s.raw98, q.raw140 & 3);
        before = q.volume;
    }
    Picture("mmp_big");
    // A push adds the volume since the last snapshot and moves the view to it.
    SetMinute(631);
    PushUntilVolume(HostQuote().volume);
    ASSERT_TRUE(Until([&] { return mmp->Rows().size() == 13u; }));
    EXPECT_EQ(+mmp->Rows().back().value6,
              static_cast<int32_t>(HostQuote().volume - quotehost::QuoteAfter(day, 60).volume));
    EXPECT_EQ(mmp->Paging().lastVisible, 12);
    Close();
    Open(kMmpSmallPage);
    ASSERT_TRUE(Until([&] { return Slot<CMmpUnit>(2) != nullptr && Slot<CMmpUnit>(2)->AnswerArrived(); }));
    Picture("mmp_small");

    // The daily report in place of the time-and-sales page, once.
    Close();
    view = new CComView(UnitViewContext{*world.session, answers, user, viewShell}, ComViewOptions(), stock);
    view->SetCodec(world.codec.get());
    frame = MakeTestFrame(view, 1000, 700, "组合图");
    ASSERT_NE(frame, nullptr);
    StoreHostQuote();
    view->SetDayReportOnce();
    view->SetPageCode(kTickBigPage, stock);
    CDayReportUnit* report = Slot<CDayReportUnit>(0);
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(Until([&] { return report->Paging().loaded > 0; }));
    const int n = report->Paging().loaded;
    EXPECT_LE(n, CDayReportUnit::RequestCount(LiveState().netCondition));
    // The host's day bars, oldest first, up to today.
    EXPECT_EQ(n, CDayReportUnit::RequestCount(LiveState().netCondition));
    for (int i = 0; i < n; ++i) {
        const BARRECORD& b = report->Bars()[i];
        const float low = b.low, high = b.high, open = b.open, close = b.close;
        EXPECT_TRUE(low > 0 && low <= open && low <= close && open <= high && close <= high) << i;
        if (i > 0) {
            EXPECT_GT(+b.date, +report->Bars()[i - 1].date) << i;
        }
    }
    EXPECT_LE(+report->Bars()[n - 1].date, LiveState().dataDate);
    // Record by record the newest day bars the host keeps for the stock, its file's whole prices in yuan, and
    // after them the day the host trades.
    const std::vector<BARRECORD> hostDays = HostDayBars();
    ASSERT_GE(hostDays.size() + 1, static_cast<size_t>(n));
    ASSERT_GE(n, 2);
    EXPECT_EQ(+report->Bars()[n - 1].date, world.host->Options().dataDate);
    for (int i = 0; i < n - 1; ++i) {
        const BARRECORD& got = report->Bars()[i];
        const BARRECORD& want = hostDays[hostDays.size() - static_cast<size_t>(n - 1) + static_cast<size_t>(i)];
        EXPECT_EQ(+got.date, +want.date) << i;
        EXPECT_FLOAT_EQ(+got.open, +want.open) << i;
        EXPECT_FLOAT_EQ(+got.high, +want.high) << i;
        EXPECT_FLOAT_EQ(+got.low, +want.low) << i;
        EXPECT_FLOAT_EQ(+got.close, +want.close) << i;
        EXPECT_FLOAT_EQ(+got.amount, +want.amount) << i;
        EXPECT_EQ(+got.volume, +want.volume) << i;
    }
    Picture("day_report");
}

// The tick-by-tick list with the deep-quote grant: polled every second, a count check first, then the
// newer trades; paged back, the trades sum to the quote's volume.
TEST_F(PanelListsTest, TickByTickPollsAndSumsToTheQuote)
{
    ScopedValue<bool> grant = KeepValue(LiveState().extQuoteGrant);
    ScopedValue<bool> right0 = KeepValue(LiveState().marketRightFlags[0]);
    ScopedValue<bool> right1 = KeepValue(LiveState().marketRightFlags[1]);
    LiveState().extQuoteGrant = true;
    LiveState().marketRightFlags[0] = LiveState().marketRightFlags[1] = true;
    Open(kTick2BigPage);
    CTick2Unit* trades = Slot<CTick2Unit>(0);
    ASSERT_NE(trades, nullptr);
    ASSERT_TRUE(Until([&] { return trades->AnswerArrived(); }));
    ASSERT_EQ(trades->Rows().size(), 180u);
    const size_t checks = Seen(1360);
    view->SendMessage(WM_TIMER, kRefreshTimer2, 0);
    ASSERT_TRUE(Until([&] { return !trades->Pending(); }));
    EXPECT_EQ(Seen(1360), checks + 1);
    EXPECT_EQ(trades->HostTotal(), trades->NextStart());
    // Several trades share a second: numbered 0, 1, ... within it.
    const TradeMarks& marks = trades->Marks();
    EXPECT_NE(std::find(marks.sameSecond.begin(), marks.sameSecond.end(), 2), marks.sameSecond.end());
    Picture("tick2_big");

    SetMinute(631);
    const int32_t total = trades->HostTotal();
    ASSERT_TRUE(Until([&] {
        if (trades->HostTotal() > total && trades->NextStart() == trades->HostTotal() && !trades->Pending())
            return true;
        if (!trades->Pending()) view->SendMessage(WM_TIMER, kRefreshTimer2, 0);
        return false;
    })) << "total "
        << trades->HostTotal() << ", next " << trades->NextStart() << ", pending " << trades->Pending() << ", checks "
        << Seen(1360) << ", newer pages " << Seen(1362);
    EXPECT_EQ(trades->Paging().lastVisible, trades->Paging().loaded - 1);
    const size_t all = static_cast<size_t>(trades->HostTotal());
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (!trades->Pending()) Key(trades, VK_UP);
            Pump();
            return trades->Rows().size() >= all;
        },
        30000));
    int64_t sum = 0;
    for (const TradeRecord& t : trades->Rows()) sum += t.volume;
    EXPECT_EQ(sum, static_cast<int64_t>(HostQuote().volume));
    EXPECT_EQ(+trades->Rows().front().time, 570 * 60 + 5 - 21600);
    Close();
    Open(kTick2SmallPage);
    ASSERT_TRUE(Until([&] { return Slot<CTick2Unit>(2) != nullptr && Slot<CTick2Unit>(2)->AnswerArrived(); }));
    Picture("tick2_small");
}

// The 细 tab's list beside the intraday chart: each trade's rise or fall arrow stands in the trade's own row (18
// pixels from the list's top + 2), in the column of the icons; a trade at the price before it has none there.
TEST_F(PanelListsTest, TheTickByTickArrowsStandInTheirRows)
{
    ScopedValue<bool> grant = KeepValue(LiveState().extQuoteGrant);
    ScopedValue<bool> right0 = KeepValue(LiveState().marketRightFlags[0]);
    ScopedValue<bool> right1 = KeepValue(LiveState().marketRightFlags[1]);
    LiveState().extQuoteGrant = true;
    LiveState().marketRightFlags[0] = LiveState().marketRightFlags[1] = true;
    Open(kTick2SmallPage);
    CTick2Unit* trades = nullptr;
    ASSERT_TRUE(Until([&] { return (trades = Slot<CTick2Unit>(2)) != nullptr && trades->AnswerArrived(); }));
    view->SendMessage(UM_REPAINTUNITS, 0, 0);
    ::GdiFlush();
    const ScreenPicture picture = TakeScreenPicture(view->m_hWnd);
    const RECT r = view->Units().slots[2].rect;
    const int v = (r.right - r.left - 6) * 2 / 3 + 3;  // the icons' column (the list is the side column's width)
    const PagingRecord& paging = trades->Paging();
    ASSERT_GT(paging.lastVisible - paging.firstVisible, 5);
    int rising = 0, falling = 0;
    for (int i = paging.firstVisible; i <= paging.lastVisible; ++i) {
        const int top = r.top + 2 + (i - paging.firstVisible) * 18;
        if (top + 18 > r.bottom) break;
        int red = 0, green = 0;
        // The row's 16 first lines (the line above the next row may carry a minute's dotted line), the arrow's
        // columns left of the volume's digits.
        for (int y = top; y < top + 16; ++y)
            for (int x = r.left + v + 2; x < r.left + v + 16; ++x) {
                const COLORREF c = picture.At(x, y);
                red += GetRValue(c) >= 128 && GetGValue(c) < 64 && GetBValue(c) < 64;
                green += GetGValue(c) >= 96 && GetRValue(c) < 64 && GetBValue(c) < 64;
            }
        const int direction = trades->Marks().direction[static_cast<size_t>(i)];
        rising += direction == 1;
        falling += direction == 2;
        EXPECT_EQ(red > 0, direction == 1)
            << "row " << i - paging.firstVisible << " (direction " << direction << "): " << red << " red pixels";
        EXPECT_EQ(green > 0, direction == 2)
            << "row " << i - paging.firstVisible << " (direction " << direction << "): " << green << " green pixels";
    }
    EXPECT_GT(rising, 0);
    EXPECT_GT(falling, 0);
    Picture("tick2_arrows");
}

// Big orders: 1,200 and more in one run leave the newest 500 in bigvol.dat, shown offline after a
// restart; a double click below the last row opens nothing.
TEST_F(PanelListsTest, BigOrdersKeepTheNewest500)
{
    ScopedValue<int> threshold = KeepValue(LiveState().bigOrderVolume);
    LiveState().bigOrderVolume = 1;
    user.bigVolTick = 1;
    Open(kBigVolPage);
    CBigVolUnit* orders = Slot<CBigVolUnit>(1);
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(Until([&] { return orders->AnswerArrived(); }));
    ASSERT_EQ(orders->Records().size(), 500u);
    ASSERT_TRUE(Until([&] {
        if (orders->Records().size() >= 1200 && !orders->Pending()) return true;
        if (!orders->Pending()) orders->ProcessMsg(WM_TIMER, kAlertTimer, 0);
        return false;
    })) << orders->Records().size()
        << " orders, next " << orders->NextStart() << ", pending " << orders->Pending() << ", asked " << Seen(4055);
    EXPECT_EQ(orders->Paging().lastVisible, orders->Paging().loaded - 1);
    Picture("bigvol");
    const std::vector<BigVolRecord> newest(orders->Records().end() - 500, orders->Records().end());
    Close();  // the unit writes bigvol.dat

    std::vector<BigVolRecord> saved(kMaxBigVolRecords);
    ASSERT_EQ(LoadBigVolList(saved.data()), 500);
    EXPECT_EQ(std::memcmp(saved.data(), newest.data(), 500 * sizeof(BigVolRecord)), 0);

    ScopedValue<bool> offline = KeepValue(LiveState().quoteHostOnline);
    LiveState().quoteHostOnline = false;
    Open(kBigVolPage);
    orders = Slot<CBigVolUnit>(1);
    ASSERT_NE(orders, nullptr);
    orders->RequestData();
    ASSERT_EQ(orders->Records().size(), 500u);
    EXPECT_EQ(std::memcmp(orders->Records().data(), newest.data(), 500 * sizeof(BigVolRecord)), 0);
    Picture("bigvol_offline");
    Close();

    // Two orders: a double click below them selects nothing and opens nothing; on the first one it opens.
    ASSERT_EQ(SaveBigVolList(newest.data(), 2), 1);
    Open(kBigVolPage);
    orders = Slot<CBigVolUnit>(1);
    orders->RequestData();
    ASSERT_EQ(orders->Records().size(), 2u);
    const RECT area = orders->Area();
    orders->ProcessMsg(WM_LBUTTONDBLCLK, 0, MAKELPARAM(area.left + 20, area.top + 49 + 21 * 4 + 5));
    EXPECT_EQ(orders->SelectedRow(), -1);
    EXPECT_EQ(orders->OpenedCount(), 0);
    EXPECT_TRUE(viewShell.wizardResults.empty());
    EXPECT_EQ(orders->CurrentStock(), -1);
    orders->ProcessMsg(WM_LBUTTONDBLCLK, 0, MAKELPARAM(area.left + 20, area.top + 49 + 5));
    EXPECT_EQ(orders->SelectedRow(), 0);
    EXPECT_EQ(orders->OpenedCount(), 1);
    char code[7] = {};
    std::memcpy(code, newest[0].bytes + 1, 6);
    EXPECT_EQ(orders->CurrentStock(), world.session->StockData().GetStockIndex(code, newest[0].bytes[0]));
    // The stock opens as the keyboard wizard's stock choice: kind 0, the market digit and the code.
    const std::string choice = std::to_string(newest[0].bytes[0]) + code;
    ASSERT_EQ(viewShell.wizardResults.size(), 1u);
    EXPECT_EQ(viewShell.wizardResults[0].first, 0);
    EXPECT_EQ(viewShell.wizardResults[0].second, choice);
    // Space opens the selected row's stock again.
    orders->ProcessMsg(WM_KEYDOWN, VK_SPACE, 0);
    ASSERT_EQ(viewShell.wizardResults.size(), 2u);
    EXPECT_EQ(viewShell.wizardResults[1].second, choice);
}

namespace {

// Routes the extended-market requests to the stand-in extended host and the rest to the quote host.
class TwoHostLink : public IHostLink {
public:
    TwoHostLink(SyncHostLink& quote, SyncHostLink& ext) : m_quote(quote), m_ext(ext) {}
    bool HasConnection(int kind) override { return Of(kind).HasConnection(kind); }
    CSendQueue* Queue(int kind) override { return Of(kind).Queue(kind); }
    bool ExtMarketOnline() override { return Of(kExtMarketHost).ExtMarketOnline(); }
    int SendRequest(int kind, const RequestTag& tag, const void* body, size_t length) override
    {
        return Of(kind).SendRequest(kind, tag, body, length);
    }

private:
    SyncHostLink& Of(int kind) { return kind == kExtMarketHost ? m_ext : m_quote; }
    SyncHostLink& m_quote;
    SyncHostLink& m_ext;
};

}  // namespace

// A future's time-and-sales from the extended host: its ticks with their deal classes, big and small.
TEST_F(PanelListsTest, AFuturesTimeAndSalesWithDealClasses)
{
    quotehost::CExtMarketHost extHost;
    ASSERT_TRUE(extHost.Start());
    SyncHostLink extLink(extHost.Port());
    ASSERT_TRUE(extLink.connected);
    TwoHostLink both(*world.link, extLink);
    CHostCodec codec(both, world.codecShell);
    ASSERT_EQ(codec.Init(), 1);
    extLink.store = &codec;
    ScopedValue<bool> extSwitch(LiveState().extMarketSwitch, true);
    CStockDataMgr& table = world.session->StockData();
    ASSERT_EQ(LoadExtStocks(table), 1);
    const STOCKRECORD* fx = FindExtStock(table, 47, "FX01");
    ASSERT_NE(fx, nullptr);
    const quotehost::ExtInstrument* served = extHost.Find(47, "FX01");
    ASSERT_NE(served, nullptr);

    for (int page : {kTickBigPage, kTickSmallPage}) {
        view = new CComView(UnitViewContext{*world.session, answers, user, viewShell}, ComViewOptions(), fx->index);
        view->SetCodec(&codec);
        frame = MakeTestFrame(view, 1000, 700, "组合图");
        ASSERT_NE(frame, nullptr);
        view->SetPageCode(page, fx->index);
        CTickUnit* tick = Slot<CTickUnit>(page == kTickBigPage ? 0 : 2);
        ASSERT_NE(tick, nullptr);
        ASSERT_TRUE(Until([&] {
            if (::IsWindow(view->m_hWnd)) extLink.Deliver(*view);
            return tick->AnswerArrived();
        }));
        const size_t n = std::min<size_t>(served->ticks.size(), 180);
        ASSERT_EQ(tick->Rows().size(), n);
        int classed = 0;
        for (size_t i = 0; i < n; ++i) {
            const TickRecord& a = tick->Rows()[i];
            const TickRecord& b = served->ticks[served->ticks.size() - n + i];
            EXPECT_TRUE(a.time == b.time && a.price == b.price && a.volume == b.volume && a.raw14 == b.raw14) << i;
            classed += ClassifyFuturesDeal(a.raw14, a.volume).text[0] != '\0';
        }
        EXPECT_GT(classed, 0);
        Picture(page == kTickBigPage ? "tick_big_future" : "tick_small_future");
        view->SetCodec(world.codec.get());
        Close();
    }
    FreeExtTables(table);
}

namespace {

// The kept picture's pixels, 32 bits each.
std::vector<uint32_t> PicturePixels(HBITMAP picture)
{
    BITMAP info = {};
    if (picture == nullptr || ::GetObjectA(picture, sizeof info, &info) == 0) return {};
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = info.bmWidth;
    header.biHeight = -info.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = 32;
    std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, picture, 0, static_cast<UINT>(info.bmHeight), pixels.data(),
                reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace

// The full-page lists repaint only the rows that changed: the rows a push or a line step moved are moved on
// the kept picture and the new ones painted, and the picture equals a whole repaint of the same rows.
TEST_F(PanelListsTest, MovedRowsPaintAsAWholeRepaint)
{
    Open(kTickBigPage);
    const float base = HostQuote().prevClose > 0.01f ? HostQuote().prevClose : 10.0f;
    std::vector<TickRecord> ticks(1000);
    for (size_t i = 0; i < ticks.size(); ++i) {
        const int minute = static_cast<int>(i / 4 % 240);
        TickRecord& t = ticks[i];
        t.time = static_cast<uint16_t>(minute < 120 ? 570 + minute : 780 + minute - 120);
        t.price = static_cast<int32_t>(base * 1000) + static_cast<int32_t>(i * 37 % 200) - 100;
        t.volume = static_cast<int32_t>(10 + i * 13 % 900);
        t.count = static_cast<int32_t>(1 + i % 40);
        t.raw14 = static_cast<uint16_t>(i % 3);
    }
    UnitTable table;
    auto makeUnit = [&](int type, int style) {
        UNITINIT init = {view, 0x30000, &table, 0, type, style, 0};
        std::unique_ptr<CUnitBase> unit(CreateListUnit(init));
        unit->ProcessMsg(WM_SIZE, 0, MAKELPARAM(1000, 700));
        unit->SetStock(stock);
        return unit;
    };
    std::unique_ptr<CUnitBase> kept = makeUnit(TICK_UNIT, TICK_BIG);
    auto* tick = dynamic_cast<CTickUnit*>(kept.get());
    ASSERT_NE(tick, nullptr);
    tick->ShowRows(ticks.data(), 500);
    tick->ProcessMsg(WM_PAINT, 0, 0);
    const int perPage = tick->Paging().perPage;
    ASSERT_GT(perPage, 100);
    EXPECT_EQ(tick->SlotsPainted(), perPage);
    // Rows shown after each step; at most this many slots painted anew (the new rows and those whose
    // shown minute changed).
    const struct {
        const char* what;
        int rows;
        int mostPainted;
    } steps[] = {
        {"unchanged", 500, 0},
        {"one pushed", 501, 2},
        {"three pushed", 504, 4},
        {"one dropped", 503, 2},
        {"a page on", 503 + perPage, perPage},
        {"one pushed again", 504 + perPage, 2},
    };
    for (const auto& step : steps) {
        tick->ShowRows(ticks.data(), step.rows);
        tick->ProcessMsg(WM_PAINT, 0, 0);
        EXPECT_LE(tick->SlotsPainted(), step.mostPainted) << step.what;
        std::unique_ptr<CUnitBase> whole = makeUnit(TICK_UNIT, TICK_BIG);
        auto* fresh = dynamic_cast<CTickUnit*>(whole.get());
        fresh->ShowRows(ticks.data(), step.rows);
        fresh->ProcessMsg(WM_PAINT, 0, 0);
        const std::vector<uint32_t> a = PicturePixels(tick->KeptPicture()), b = PicturePixels(fresh->KeptPicture());
        ASSERT_FALSE(a.empty()) << step.what;
        EXPECT_TRUE(a == b) << step.what;
    }
    // Another day's rows: every slot painted, the texts copied from the glyph atlases.
    std::vector<TickRecord> otherDay(ticks.begin(), ticks.begin() + 600);
    for (TickRecord& t : otherDay) t.volume += 1;
    tick->ShowRows(otherDay.data(), 600);
    tick->ProcessMsg(WM_PAINT, 0, 0);
    EXPECT_EQ(tick->SlotsPainted(), perPage);
    EXPECT_GE(tick->SlotTextsCopied(), 3 * perPage);
    {
        std::unique_ptr<CUnitBase> whole = makeUnit(TICK_UNIT, TICK_BIG);
        auto* fresh = dynamic_cast<CTickUnit*>(whole.get());
        fresh->ShowRows(otherDay.data(), 600);
        fresh->ProcessMsg(WM_PAINT, 0, 0);
        EXPECT_TRUE(PicturePixels(tick->KeptPicture()) == PicturePixels(fresh->KeptPicture())) << "another day";
    }

    // The price table: a trade at one price repaints that price's row.
    std::vector<PriceRow> prices(240);
    for (int i = 0; i < 240; ++i)
        prices[static_cast<size_t>(i)] =
            PriceRow{static_cast<int32_t>(base * 1000) - 120 + i, {100 + i * 7, 60 + i * 3, 40 + i * 4}};
    std::unique_ptr<CUnitBase> keptTable = makeUnit(FJB_UNIT, FJB_BIG);
    auto* fjb = dynamic_cast<CFjbUnit*>(keptTable.get());
    ASSERT_NE(fjb, nullptr);
    fjb->ShowRecords(prices.data(), 240);
    fjb->ProcessMsg(WM_PAINT, 0, 0);
    for (int round = 0; round < 3; ++round) {
        prices[static_cast<size_t>(100 + round)].values[0] += 5;
        fjb->ShowRecords(prices.data(), 240);
        fjb->ProcessMsg(WM_PAINT, 0, 0);
        EXPECT_EQ(fjb->SlotsPainted(), 1) << round;
        std::unique_ptr<CUnitBase> whole = makeUnit(FJB_UNIT, FJB_BIG);
        auto* fresh = dynamic_cast<CFjbUnit*>(whole.get());
        fresh->ShowRecords(prices.data(), 240);
        fresh->ProcessMsg(WM_PAINT, 0, 0);
        EXPECT_TRUE(PicturePixels(fjb->KeptPicture()) == PicturePixels(fresh->KeptPicture())) << round;
    }
}

// A list that keeps its picture still tells every text it shows when a journal reads them (the views' texts
// of a unit): the kept picture is drawn anew for it, its rows' texts too, and says what a first paint says.
TEST_F(PanelListsTest, KeptPicturesTellTheirTextsToAJournal)
{
    Open(kTickBigPage);
    const float base = HostQuote().prevClose > 0.01f ? HostQuote().prevClose : 10.0f;
    std::vector<TickRecord> ticks(300);
    for (size_t i = 0; i < ticks.size(); ++i) {
        TickRecord& t = ticks[i];
        t.time = static_cast<uint16_t>(570 + i / 4);
        t.price = static_cast<int32_t>(base * 1000) + static_cast<int32_t>(i * 37 % 200) - 100;
        t.volume = static_cast<int32_t>(10 + i * 13 % 900);
        t.count = static_cast<int32_t>(1 + i % 40);
        t.raw14 = static_cast<uint16_t>(i % 3);
    }
    std::vector<PriceRow> prices(120);
    for (int i = 0; i < 120; ++i)
        prices[static_cast<size_t>(i)] =
            PriceRow{static_cast<int32_t>(base * 1000) - 60 + i, {100 + i * 7, 60 + i * 3, 40 + i * 4}};
    UnitTable table;
    auto makeUnit = [&](int type, int style) {
        UNITINIT init = {view, 0x30000, &table, 0, type, style, 0};
        std::unique_ptr<CUnitBase> unit(CreateListUnit(init));
        unit->ProcessMsg(WM_SIZE, 0, MAKELPARAM(1000, 700));
        unit->SetStock(stock);
        if (auto* tick = dynamic_cast<CTickUnit*>(unit.get())) tick->ShowRows(ticks.data(), 300);
        if (auto* fjb = dynamic_cast<CFjbUnit*>(unit.get())) fjb->ShowRecords(prices.data(), 120);
        return unit;
    };
    auto journal = [](CUnitBase& unit) {
        std::vector<DrawnText> drawn;
        std::vector<DrawnText>* before = g_DrawTools.AttachJournal(&drawn);
        unit.ProcessMsg(WM_PAINT, 0, 0);
        g_DrawTools.AttachJournal(before);
        return drawn;
    };
    auto joined = [](const std::vector<DrawnText>& texts) {
        std::string all;
        for (const DrawnText& t : texts) all += std::to_string(t.x) + "," + std::to_string(t.y) + " " + t.text + "|";
        return all;
    };
    char newest[8];
    std::snprintf(newest, sizeof newest, "%02d:%02d", ticks.back().time / 60, ticks.back().time % 60);
    const struct {
        int type, style;
        const char* words;  // a text the list shows; the small price table shows only its rows
    } lists[] = {
        {TICK_UNIT, TICK_BIG, "分时成交明细"},
        {TICK_UNIT, TICK_SMALL, newest},
        {FJB_UNIT, FJB_BIG, "竞买率%"},
        {FJB_UNIT, FJB_SMALL, ""},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(std::to_string(list.type) + "/" + std::to_string(list.style));
        std::unique_ptr<CUnitBase> kept = makeUnit(list.type, list.style);
        kept->ProcessMsg(WM_PAINT, 0, 0);
        kept->ProcessMsg(WM_PAINT, 0, 0);
        const std::vector<DrawnText> again = journal(*kept);
        std::unique_ptr<CUnitBase> fresh = makeUnit(list.type, list.style);
        const std::vector<DrawnText> first = journal(*fresh);
        EXPECT_GE(first.size(), 40u) << joined(first);
        EXPECT_NE(joined(first).find(list.words), std::string::npos) << joined(first);
        EXPECT_EQ(joined(again), joined(first));
    }
}
