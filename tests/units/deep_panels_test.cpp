// The deep-quote panels in the composite view online against the in-process stand-in hosts at 10:30, with the
// server information's deep-quote grant (and once without it): the ten-level book and the order queue equal
// the host's stamped quote and follow its clock through the push timer; the rankings and the industry list
// come from the host's records and refresh with the 12-second timer; the broker seats of a class-2
// instrument. It writes pictures of them to screens\deep_*.bmp.
#include "tests/tables/grid_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/ext_market.h"
#include "core/host_clock.h"
#include "core/stock_class.h"
#include "net/host_answer.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/units/view_harness.h"
#include "tools/quote_host/ext_host.h"
#include "units/com_view.h"
#include "units/logic/layout_file.h"
#include "units/panels/deep_units.h"
#include "units/unit_host.h"
#include "units/unit_messages.h"

using namespace units;
using namespace units::panels;

namespace {

int g_deepClockMinute = 629;

void DeepFixtureClock(SYSTEMTIME* out)
{
    std::memset(out, 0, sizeof *out);
    out->wYear = 2024;
    out->wMonth = 6;
    out->wDay = 7;
    out->wDayOfWeek = 5;
    out->wHour = static_cast<WORD>(g_deepClockMinute / 60);
    out->wMinute = static_cast<WORD>(g_deepClockMinute % 60);
    out->wSecond = 30;
}

// Composite page 1 with the ten-level extras 1-5: the book in slot 3, the extra unit in slot 4.
constexpr int kExtraPage[6] = {0x10100, 0x10101, 0x10102, 0x10103, 0x10104, 0x10105};
constexpr int kBuyerSeatsPage = 0x10800;
constexpr int kSellerSeatsPage = 0x10900;

// Routes the extended-market requests to the stand-in extended host and the rest to the quote host.
class DeepTwoHostLink : public IHostLink {
public:
    DeepTwoHostLink(SyncHostLink& quote, SyncHostLink& ext) : m_quote(quote), m_ext(ext) {}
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

BrokerSeat SeatOf(const ExtBrokerEntry& entry)
{
    BrokerSeat seat;
    std::memcpy(&seat, &entry, sizeof seat);
    return seat;
}

bool SameBook(const BookTable& a, const BookTable& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class DeepPanelsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.loaded);
        LiveState().todayDate = LiveState().dataDate;
        LiveState().closedDayFlag = false;
        SetLocalClockHook(DeepFixtureClock);
        SetMinute(630);
        CStockDataMgr& stocks = world.session->StockData();
        for (int i = 0; i < stocks.GetStockCount(10); ++i) {
            const STOCKRECORD* r = stocks.GetStockByIndex(i);
            if (r->market != 1 || IsIndexStock(r)) continue;
            const int type = GetStockType(1, r->code);
            if (type == ST_SH_A && stock < 0) stock = i;
            if ((type == ST_SH_BOND_0 || type == ST_SH_BOND_1 || type == ST_SH_BOND_12) && bond < 0) bond = i;
        }
        ASSERT_GE(stock, 0);
        ServerInformation(true);
    }
    void TearDown() override
    {
        Close();
        SetPanelOptions(PanelOptions());
        SetLocalClockHook(nullptr);
    }
    // The server information of the host with or without its deep-quote grant, read as the login reads it.
    void ServerInformation(bool grant)
    {
        quotehost::Switches s = world.host->GetSwitches();
        s.deepQuoteRights = grant ? 1 : 0;
        world.host->SetSwitches(s);
        world.link->pending.clear();
        RequestTag tag = {};
        ASSERT_EQ(world.codec->RequestServerInfo(tag, 0), 1);
        ASSERT_EQ(world.link->pending.size(), 1u);
        const HostAnswer answer = AnswerOf(world.link->pending.front().first, *world.link->pending.front().second);
        ASSERT_EQ(world.codec->ParseServerInfo(answer, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
        world.link->pending.clear();
        ASSERT_EQ(LiveState().marketRightFlags[0], grant);
        ASSERT_EQ(LiveState().marketRightFlags[1], grant);
        ASSERT_EQ(HasAnyMarketFlag() != 0, grant);
    }
    void SetMinute(int minute)
    {
        world.SetMinute(minute);
        g_deepClockMinute = minute - 1;
    }
    void Open(int pageCode, int at = -1, int width = 1000, int height = 700)
    {
        view = new CComView(UnitViewContext{*world.session, answers, user, viewShell}, ComViewOptions(),
                            at < 0 ? stock : at);
        view->SetCodec(world.codec.get());
        frame = MakeTestFrame(view, width, height, "组合图");
        ASSERT_NE(frame, nullptr);
        view->SetPageCode(pageCode, at < 0 ? stock : at);
        Pump();
    }
    void Close()
    {
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        frame = nullptr;
        view = nullptr;
        DispatchPending();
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
    const STOCKRECORD* Record(int i) const { return world.session->StockData().GetStockByIndex(i); }
    size_t Seen(uint16_t code) const
    {
        const std::vector<uint16_t> codes = world.host->SeenCodes();
        return static_cast<size_t>(std::count(codes.begin(), codes.end(), code));
    }
    int Elapsed() const { return quotehost::ElapsedMinutes(world.host->GetSwitches()); }
    quotehost::StockDay Day(int i) const
    {
        quotehost::StockDay day;
        quotehost::BuildStockDay(*world.host, Record(i)->market, Record(i)->code, &day);
        return day;
    }
    // The host's ranking answer now, asked for apart from the view.
    std::vector<uint8_t> HostRanking(uint16_t code, size_t bytes)
    {
        Pump();
        std::vector<uint8_t> out(bytes + 4, 0);
        RequestTag tag = {};
        CHostCodec& codec = *world.codec;
        const int sent = code == 1370   ? codec.RequestOrderRank(tag, 1, 1)
                         : code == 1371 ? codec.RequestCancelRank(tag, 1, 1)
                                        : codec.RequestTotalCancelRank(tag, 1, 1);
        if (sent != 1 || world.link->pending.empty()) return out;
        auto last = std::move(world.link->pending.back());
        world.link->pending.pop_back();
        const HostAnswer answer = AnswerOf(last.first, *last.second);
        if (code == 1370)
            codec.ParseOrderRank(answer, out.data());
        else if (code == 1371)
            codec.ParseCancelRank(answer, out.data());
        else
            codec.ParseTotalCancelRank(answer, out.data());
        return out;
    }
    QUOTEEXT HostExt(int i) const { return quotehost::DeepQuoteAfter(Day(i), Elapsed()); }
    QUOTERECORD HostQuote(int i) const { return world.HostQuote(Record(i)); }
    BookTable HostBook(int i) const { return BuildBookTable(HostQuote(i), HostExt(i)); }
    // The stock table holds this quote and extension for the stock.
    void Store(int i, const QUOTERECORD& q, const QUOTEEXT& x)
    {
        CStockDataMgr& stocks = world.session->StockData();
        const int m = Record(i)->market;
        stocks.SetStockQuote(m, m == 0 ? i : i - stocks.GetMarketStockCount(0), &q, &x);
    }
    void Place(CUnitBase* unit, int slot, RECT rect)
    {
        view->PlaceUnit(slot, rect, 1);
        unit->ProcessMsg(WM_PAINT, 0, 0);
    }
    void Picture(const char* name)
    {
        view->SendMessage(UM_REPAINTUNITS, 0, 0);
        ::GdiFlush();
        Pump();
        CaptureWindow(frame->m_hWnd, std::string("deep_") + name);
    }
    LPARAM At(CUnitBase* unit, int x, int y) const { return MAKELPARAM(unit->Area().left + x, unit->Area().top + y); }

    GridWorld world{630};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    ScopedValue<bool> keepGrant = KeepValue(LiveState().extQuoteGrant);
    ScopedValue<bool> keepRight0 = KeepValue(LiveState().marketRightFlags[0]);
    ScopedValue<bool> keepRight1 = KeepValue(LiveState().marketRightFlags[1]);
    CComView* view = nullptr;
    CFrameWnd* frame = nullptr;
    int stock = -1;
    int bond = -1;
};

}  // namespace

// The book and the queue from the stamped quote equal the host's; a push before the answer changes nothing;
// minute by minute with the push timer they follow the host's clock.
TEST_F(DeepPanelsTest, BookAndQueueFollowTheHost)
{
    Open(kExtraPage[1]);
    CHq10Unit* book = Slot<CHq10Unit>(3);
    CQueueUnit* queue = Slot<CQueueUnit>(4);
    ASSERT_NE(book, nullptr);
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(Until([&] { return book->AnswerArrived() && queue->AnswerArrived(); }));
    EXPECT_GE(Seen(1318), 2u);
    EXPECT_TRUE(SameBook(book->Book(), HostBook(stock)));
    const QUOTEEXT x = HostExt(stock);
    EXPECT_EQ(std::memcmp(&queue->QuoteExt(), &x, sizeof x), 0);
    EXPECT_GT(book->Book().bidPrice[9], 0.0f);
    EXPECT_GT(book->Book().totalAsk, 0u);
    Picture("book");

    // The answer to a new request waits; a push meanwhile leaves the book as it is.
    const BookTable before = book->Book();
    book->RequestData();
    EXPECT_FALSE(book->AnswerArrived());
    QUOTERECORD q = HostQuote(stock);
    QUOTEEXT changed = x;
    q.bidPrice[0] += 1.0f;
    changed.price2[0] += 1.0f;
    Store(stock, q, changed);
    book->OnStockPushed(stock);
    EXPECT_TRUE(SameBook(book->Book(), before));
    ASSERT_TRUE(Until([&] { return book->AnswerArrived(); }));
    EXPECT_TRUE(SameBook(book->Book(), HostBook(stock)));

    for (int minute : {631, 640, 700}) {
        SetMinute(minute);
        const BookTable wanted = HostBook(stock);
        const QUOTEEXT wantedExt = HostExt(stock);
        ASSERT_TRUE(Until([&] {
            view->SendMessage(WM_TIMER, kPushTimer, 0);
            return SameBook(book->Book(), wanted) && std::memcmp(&queue->QuoteExt(), &wantedExt, sizeof wantedExt) == 0;
        })) << "minute "
            << minute;
    }
}

// The queue's cells: the order count's text, 50 cells and "...." above 50 orders, none at 50, big orders in
// magenta on a share and never on a bond; double clicks cycle the sides.
TEST_F(DeepPanelsTest, QueueCellsAndSides)
{
    Open(kExtraPage[1]);
    CQueueUnit* queue = Slot<CQueueUnit>(4);
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(Until([&] { return queue->AnswerArrived(); }));
    const QUOTEEXT host = HostExt(stock);
    ASSERT_EQ(host.askQueueLength, 1000);
    ASSERT_GT(host.bidQueueLength, 50);
    queue->ProcessMsg(WM_PAINT, 0, 0);
    EXPECT_EQ(queue->Drawn(0).count, "1000");
    char bidCount[16];
    std::snprintf(bidCount, sizeof bidCount, "%u笔", static_cast<unsigned>(host.bidQueueLength));
    EXPECT_EQ(queue->Drawn(1).count, bidCount);
    Picture("queue");

    // Both sides, then the ask side alone (upper half), both again, the bid side alone (lower half).
    const int h = queue->Area().bottom - queue->Area().top;
    struct Click {
        int y;
        int mode;
    };
    for (const Click& c : {Click{10, 1}, Click{h - 5, 0}, Click{h - 5, 2}, Click{10, 0}, Click{h / 2 - 1, 1}}) {
        queue->ProcessMsg(WM_LBUTTONDBLCLK, 0, At(queue, 20, c.y));
        EXPECT_EQ(queue->SideMode(), c.mode) << c.y;
    }
    ASSERT_EQ(queue->SideMode(), 1);
    ASSERT_GE((h - 18) / 17 * 5, 51);

    struct Case {
        int i;
        unsigned count;
        std::vector<uint16_t> volumes;
        int cells;
        bool more;
        int big;
    };
    std::vector<uint16_t> fifty(50, 100);
    fifty[7] = 500;
    fifty[8] = 499;
    ASSERT_GE(bond, 0);
    ScopedValue<int> threshold(LiveState().bigOrderVolume, 500);
    const std::vector<Case> cases = {{stock, 51, fifty, 50, true, 1},
                                     {stock, 50, fifty, 50, false, 1},
                                     {stock, 999, fifty, 50, true, 1},
                                     {stock, 3, {600, 499, 500}, 3, false, 2},
                                     {bond, 51, fifty, 50, true, 0}};
    for (const Case& c : cases) {
        QUOTERECORD q = HostQuote(c.i);
        QUOTEEXT x = {};
        x.askQueueLength = static_cast<uint16_t>(c.count);
        std::copy(c.volumes.begin(), c.volumes.end(), x.askQueue);
        if (c.i != queue->Stock()) {
            view->SetPageCode(kExtraPage[1], c.i);
            Pump();
            queue = Slot<CQueueUnit>(4);
            ASSERT_NE(queue, nullptr);
            ASSERT_TRUE(Until([&] { return queue->AnswerArrived(); }));
            for (int k = 0; k < 2 && queue->SideMode() != 1; ++k)
                queue->ProcessMsg(WM_LBUTTONDBLCLK, 0, At(queue, 20, 10));
            ASSERT_EQ(queue->SideMode(), 1);
        }
        Store(c.i, q, x);
        queue->RereadQuote();
        EXPECT_EQ(queue->Drawn(0).cells, c.cells) << c.count;
        EXPECT_EQ(queue->Drawn(0).more, c.more) << c.count;
        EXPECT_EQ(queue->Drawn(0).bigOrders, c.big) << c.count;
        EXPECT_EQ(queue->Drawn(0).count, c.count > 999 ? std::to_string(c.count) : std::to_string(c.count) + "笔");
    }
}

// The book's markers and pillars from stored quotes (offline: the unit shows the stock table's quote).
TEST_F(DeepPanelsTest, BookMarkersAndPillars)
{
    Open(kExtraPage[1]);
    LiveState().quoteHostOnline = false;
    CHq10Unit* book = Slot<CHq10Unit>(3);
    ASSERT_NE(book, nullptr);
    QUOTERECORD q = HostQuote(stock);
    q.prevClose = 10.2f;
    for (int k = 0; k < 5; ++k) {
        q.bidPrice[k] = 10.50f - 0.05f * k;
        q.askPrice[k] = 10.60f + 0.05f * k;
        q.bidVolume[k] = q.askVolume[k] = 100 * (k + 1);
    }
    struct Case {
        float avgBid, avgAsk;
        int bidRow, bidIcon;  // row 10 + level - 1
        int askRow, askIcon;  // row 10 - level
    };
    const Case cases[] = {
        {9.70f, 12.0f, 19, 9113, 0, 9117},
        {9.40f, 11.20f, 19, 9114, 0, 9116},
        {10.20f, 10.70f, 14, 0, 7, 9115},
    };
    for (const Case& c : cases) {
        QUOTEEXT x = {};
        for (int k = 0; k < 5; ++k) {
            x.bidPrice[k] = 10.25f - 0.0625f * k;  // bid 10 at 10.00
            x.askPrice[k] = 10.85f + 0.05f * k;    // ask 10 at 11.05
            x.bidVolume[k] = x.askVolume[k] = 10;
        }
        x.price2[0] = c.avgBid;
        x.price2[1] = c.avgAsk;
        x.value2[0] = x.value2[1] = 12345;
        Store(stock, q, x);
        book->RequestData();
        book->ProcessMsg(WM_PAINT, 0, 0);
        ASSERT_FALSE(book->NoData());
        EXPECT_EQ(book->MarkersDrawn()[c.bidRow], c.bidIcon) << c.avgBid;
        EXPECT_EQ(book->MarkersDrawn()[c.askRow], c.askIcon) << c.avgAsk;
        int others = 0;
        for (int r = 0; r < 20; ++r) others += r != c.bidRow && r != c.askRow && book->MarkersDrawn()[r] != 0;
        EXPECT_EQ(others, 0) << c.avgBid;
    }
    Picture("book_markers");

    // No quote: only the labels.
    Store(stock, QUOTERECORD{}, QUOTEEXT{});
    book->RequestData();
    book->ProcessMsg(WM_PAINT, 0, 0);
    EXPECT_TRUE(book->NoData());

    // The pillar mode, online again.
    Close();
    LiveState().quoteHostOnline = true;
    PanelOptions options;
    options.pillarBsChart = true;
    SetPanelOptions(options);
    Open(kExtraPage[1]);
    book = Slot<CHq10Unit>(3);
    ASSERT_TRUE(Until([&] { return book->AnswerArrived(); }));
    Picture("book_pillar");
}

// The three rankings: the host's records over the Shanghai stocks, a missing code skipped without a gap, a click
// on the third row opening the fourth record's stock, lots of the listed stock's hand size, a fund's order price
// in three decimals; the 12-second timer refreshes them; 60 pixels draw nothing with both sides.
TEST_F(DeepPanelsTest, RankingsFromTheHost)
{
    struct Kind {
        int extra;
        uint16_t code;
        const char* picture;
        size_t bytes;
        const void* table;
        size_t recordBytes;
    };
    const Kind kinds[] = {
        {2, 1371, "scancel", sizeof(CancelRankTable), &SharedCancelRankTable(), sizeof(CancelRankRecord)},
        {3, 1372, "tcancel", sizeof(CancelTotalTable), &SharedCancelTotalTable(), sizeof(CancelTotalRecord)},
        {4, 1370, "wtrank", sizeof(OrderRankTable), &SharedOrderRankTable(), sizeof(OrderRankRecord)},
    };
    for (const Kind& kind : kinds) {
        SetMinute(630);
        Open(kExtraPage[kind.extra]);
        CRankListUnit* rank = Slot<CRankListUnit>(4);
        ASSERT_NE(rank, nullptr) << kind.code;
        ASSERT_TRUE(Until([&] { return Seen(kind.code) >= 1 && !::IsRectEmpty(&rank->NameRect(0)); })) << kind.code;
        EXPECT_EQ(std::memcmp(kind.table, HostRanking(kind.code, kind.bytes).data(), kind.bytes), 0) << kind.code;
        rank->ProcessMsg(WM_PAINT, 0, 0);
        auto code = [&](int record) {
            return RankCode(static_cast<const char*>(kind.table) + static_cast<size_t>(record) * kind.recordBytes);
        };
        // Record 2 names a code no stock table holds: the fourth record takes the third row.
        EXPECT_EQ(code(2), quotehost::kMissingRankCode);
        EXPECT_TRUE(::IsRectEmpty(&rank->NameRect(2))) << kind.code;
        EXPECT_EQ(rank->NameRect(3).top, rank->NameRect(1).top + 17) << kind.code;
        EXPECT_TRUE(::IsRectEmpty(&rank->NameRect(12))) << kind.code;
        EXPECT_FALSE(::IsRectEmpty(&rank->NameRect(13))) << kind.code;
        const RECT third = rank->NameRect(3);
        rank->ProcessMsg(WM_LBUTTONDOWN, 0, At(rank, third.left + 2, third.top + 5));
        ASSERT_GE(rank->LastOpened(), 0) << kind.code;
        EXPECT_EQ(std::string(Record(rank->LastOpened())->code, 6), code(3)) << kind.code;
        // The click shows the stock in the main view through the shell.
        ASSERT_FALSE(viewShell.shownStocks.empty()) << kind.code;
        EXPECT_EQ(viewShell.shownStocks.back(), code(3)) << kind.code;
        // Lots of the listed stock's hand size.
        const STOCKRECORD* first = world.session->StockData().GetStockByCode(code(0).c_str(), 1);
        ASSERT_NE(first, nullptr);
        const char* values = static_cast<const char*>(kind.table);
        float shares = 0;
        std::memcpy(&shares, values + (kind.code == 1371 ? 8 : 6), 4);
        EXPECT_EQ(rank->ValueText(0, kind.code == 1372 ? 3 : 2), RankLotsText(shares, first->unit)) << kind.code;
        if (kind.code == 1371) {
            // The fund in fifth place keeps its price's third decimal.
            const STOCKRECORD* fund = world.session->StockData().GetStockByCode(code(4).c_str(), 1);
            ASSERT_NE(fund, nullptr);
            ASSERT_EQ(fund->decimals, 3);
            const std::string price = rank->ValueText(4, 3);
            ASSERT_NE(price.find('.'), std::string::npos);
            EXPECT_EQ(price.size() - price.find('.') - 1, 3u) << price;
            EXPECT_EQ(rank->ValueText(0, 3).size() - rank->ValueText(0, 3).find('.') - 1, 2u) << rank->ValueText(0, 3);
        }
        Picture(kind.picture);

        // The host view's 12-second timer asks again; the host's clock moved on.
        const size_t before = Seen(kind.code);
        const std::vector<uint8_t> old(static_cast<const uint8_t*>(kind.table),
                                       static_cast<const uint8_t*>(kind.table) + kind.bytes);
        SetMinute(700);
        view->SendMessage(WM_TIMER, kRefreshTimer3, 0);
        ASSERT_TRUE(Until([&] {
            return Seen(kind.code) > before && std::memcmp(kind.table, old.data(), kind.bytes) != 0;
        })) << kind.code;
        EXPECT_EQ(std::memcmp(kind.table, HostRanking(kind.code, kind.bytes).data(), kind.bytes), 0) << kind.code;

        // 60 pixels: each half is too low; the ask side alone shows two rows.
        const RECT area = rank->Area();
        Place(rank, 4, RECT{area.left, area.top, area.right, area.top + 60});
        for (int r = 0; r < 20; ++r) EXPECT_TRUE(::IsRectEmpty(&rank->NameRect(r))) << r;
        rank->ProcessMsg(WM_LBUTTONDBLCLK, 0, At(rank, area.right - area.left - 3, 5));
        ASSERT_EQ(rank->SideMode(), 1);
        rank->ProcessMsg(WM_PAINT, 0, 0);
        int rows = 0;
        for (int r = 0; r < 20; ++r) rows += ::IsRectEmpty(&rank->NameRect(r)) ? 0 : 1;
        EXPECT_EQ(rows, 2) << kind.code;
        Close();
    }
}

// Two cancellation units share one table: an answer to one shows in the other at its next paint.
TEST_F(DeepPanelsTest, TwoRankingsOfAKindShareTheTable)
{
    Open(kExtraPage[2]);
    CRankListUnit* second = Slot<CRankListUnit>(4);
    ASSERT_NE(second, nullptr);
    const RECT rect = view->Units().slots[0].rect;
    view->CreateUnit(0, stock, SCANCEL_UNIT, 0);
    view->PlaceUnit(0, rect, 1);
    Pump();
    CRankListUnit* first = Slot<CScancelUnit>(0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(Until([&] { return world.link->pending.empty(); }));
    std::memset(&SharedCancelRankTable(), 0, sizeof(CancelRankTable));
    first->ProcessMsg(WM_PAINT, 0, 0);
    EXPECT_TRUE(::IsRectEmpty(&first->NameRect(0)));
    const int asked = first->RequestsSent();
    second->RequestData();
    ASSERT_TRUE(Until([&] { return !::IsRectEmpty(&second->NameRect(0)); }));
    first->ProcessMsg(WM_PAINT, 0, 0);
    EXPECT_FALSE(::IsRectEmpty(&first->NameRect(0)));
    EXPECT_EQ(first->RequestsSent(), asked);
}

// The industry list: the 300-pixel layout, the names, an empty industry's blank row, the selection and the stock
// of record 16 after a click on the fourth industry and the second stock; side modes by double clicks.
TEST_F(DeepPanelsTest, IndustryTurnover)
{
    Open(kExtraPage[5]);
    CHycjUnit* list = Slot<CHycjUnit>(4);
    ASSERT_NE(list, nullptr);
    const RECT area = list->Area();
    Place(list, 4, RECT{area.left, 0, area.right, 300});
    ASSERT_TRUE(Until([&] { return Seen(1373) >= 1 && !::IsRectEmpty(&list->IndustryRect(0)); }));
    list->ProcessMsg(WM_PAINT, 0, 0);
    const IndustryRankTable& table = SharedIndustryRankTable();
    EXPECT_EQ(table.lead, Elapsed());
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(std::string(table.industries[i].code, strnlen(table.industries[i].code, 8)),
                  quotehost::kRankIndustryCodes[i]);
        EXPECT_EQ(::IsRectEmpty(&list->IndustryRect(i)) != 0, quotehost::kRankIndustryCodes[i][0] == '\0') << i;
        if (!::IsRectEmpty(&list->IndustryRect(i))) {
            EXPECT_EQ(list->IndustryRect(i).top, 2 + 18 + 17 * i) << i;
        }
    }
    // "C5" and "c5" are both "电子"; "Z" stays "Z" (narrower).
    EXPECT_EQ(list->IndustryRect(0).right, list->IndustryRect(1).right);
    EXPECT_LT(list->IndustryRect(2).right, list->IndustryRect(0).right);
    // The stocks below the line at 189: five rows from 191.
    for (int j = 0; j < 5; ++j) EXPECT_EQ(list->StockRect(j).top, 191 + 17 * j) << j;
    Picture("industry");

    const RECT fourth = list->IndustryRect(3);
    list->ProcessMsg(WM_LBUTTONDOWN, 0, At(list, fourth.left + 2, fourth.top + 5));
    EXPECT_EQ(list->SelectedIndustry(), 3);
    const RECT second = list->StockRect(1);
    list->ProcessMsg(WM_LBUTTONDOWN, 0, At(list, second.left + 2, second.top + 5));
    ASSERT_GE(list->LastOpened(), 0);
    EXPECT_EQ(std::string(Record(list->LastOpened())->code, 6), RankCode(table.stocks[16].code));

    // A double click at height - 104 shows the stocks alone; back; one pixel higher the industries alone.
    struct Click {
        int y, mode;
    };
    for (const Click& c : {Click{300 - 104, 2}, Click{300 - 104, 0}, Click{300 - 105, 1}, Click{10, 0}}) {
        list->ProcessMsg(WM_LBUTTONDBLCLK, 0, At(list, 180, c.y));
        EXPECT_EQ(list->SideMode(), c.mode) << c.y;
    }
}

// The seat lists of a class-2 instrument with the edition "welmora": the host's entries, 16 of them in 100
// pixels, the hovered seat's name; another class, another edition or a domestic stock send nothing.
TEST_F(DeepPanelsTest, BrokerSeats)
{
    quotehost::CExtMarketHost extHost;
    ASSERT_TRUE(extHost.Start());
    SyncHostLink extLink(extHost.Port());
    ASSERT_TRUE(extLink.connected);
    DeepTwoHostLink both(*world.link, extLink);
    CHostCodec codec(both, world.codecShell);
    ASSERT_EQ(codec.Init(), 1);
    extLink.store = &codec;
    ScopedValue<bool> extSwitch(LiveState().extMarketSwitch, true);
    CStockDataMgr& table = world.session->StockData();
    ASSERT_EQ(LoadExtStocks(table), 1);
    const STOCKRECORD* fx = FindExtStock(table, 47, "FX01");
    ASSERT_NE(fx, nullptr);
    ASSERT_EQ(fx->klass, 2);
    const quotehost::ExtInstrument* served = extHost.Find(47, "FX01");
    ASSERT_NE(served, nullptr);
    auto sentSeats = [&] {
        return std::count_if(extLink.sent.begin(), extLink.sent.end(),
                             [](const SentPageRequest& r) { return r.code == 9218; });
    };
    auto open = [&](int page, int at, bool welmora) {
        PanelOptions options;
        options.welmora = welmora;
        SetPanelOptions(options);
        view = new CComView(UnitViewContext{*world.session, answers, user, viewShell}, ComViewOptions(), at);
        view->SetCodec(&codec);
        frame = MakeTestFrame(view, 1000, 700, "组合图");
        view->SetPageCode(page, at);
    };
    auto pump = [&] {
        DispatchPending();
        if (view != nullptr && ::IsWindow(view->m_hWnd)) extLink.Deliver(*view);
    };

    for (int page : {kBuyerSeatsPage, kSellerSeatsPage}) {
        open(page, fx->index, true);
        CSeatListUnit* seats = Slot<CSeatListUnit>(2);
        ASSERT_NE(seats, nullptr);
        ASSERT_TRUE(PumpUntil(
            [&] {
                pump();
                return seats->AnswerArrived();
            },
            20000));
        ASSERT_EQ(seats->Count(), quotehost::kExtBrokerSeats);
        EXPECT_EQ(
            std::memcmp(&seats->Entry(0), served->brokers.data(), sizeof(BrokerSeat) * quotehost::kExtBrokerSeats), 0);
        EXPECT_EQ(extLink.sent.back().body[2], page == kBuyerSeatsPage ? 0 : 1);  // the side
        const RECT area = seats->Area();
        const int rows = SeatRows(area.bottom - area.top);
        seats->ProcessMsg(WM_MOUSEMOVE, 0, At(seats, 47 + 5, 4 + 18 + 5));
        EXPECT_EQ(seats->Selected(), rows + 1);
        EXPECT_EQ(seats->BottomText(), SeatLongText(SeatOf(served->brokers[static_cast<size_t>(rows + 1)])));
        if (page == kBuyerSeatsPage) Picture("seats_hovered");
        // 100 pixels: four rows a column, 16 entries.
        Place(seats, 2, RECT{area.left, area.top, area.right, area.top + 100});
        ASSERT_TRUE(PumpUntil(
            [&] {
                pump();
                return seats->AnswerArrived();
            },
            20000));
        seats->ProcessMsg(WM_PAINT, 0, 0);
        ASSERT_EQ(seats->Count(), quotehost::kExtBrokerSeats);
        EXPECT_EQ(seats->Shown(), 16);
        // Hover entry 5 (column 1, row 1): its name at the bottom; a separator (entry 7) is framed, no name.
        seats->ProcessMsg(WM_MOUSEMOVE, 0, At(seats, 47 + 5, 4 + 18 + 5));
        EXPECT_EQ(seats->Selected(), 5);
        EXPECT_EQ(seats->BottomText(), SeatLongText(SeatOf(served->brokers[5])));
        EXPECT_FALSE(seats->BottomText().empty());
        seats->ProcessMsg(WM_MOUSEMOVE, 0, At(seats, 47 + 5, 4 + 18 * 3 + 5));
        EXPECT_EQ(seats->Selected(), 7);
        EXPECT_TRUE(IsSeatSeparator(seats->Entry(7)));
        EXPECT_EQ(seats->BottomText(), "");
        // A push after the answer asks again at once.
        const auto asked = sentSeats();
        seats->OnStockPushed(fx->index);
        EXPECT_EQ(sentSeats(), asked + 1);
        seats->OnStockPushed(fx->index);
        EXPECT_EQ(sentSeats(), asked + 1);  // one in flight
        view->SetCodec(world.codec.get());
        Close();
    }

    // The gate: another class, another edition, a domestic stock.
    const STOCKRECORD* hk = nullptr;
    for (int i = std::max(0, fx->index - 60); hk == nullptr && i < fx->index + 60; ++i) {
        const STOCKRECORD* r = table.GetStockByIndex(i);
        if (r != nullptr && r->market == 31) hk = r;
    }
    ASSERT_NE(hk, nullptr);
    ASSERT_EQ(hk->klass, 3);
    struct Gate {
        int at;
        bool welmora;
    };
    for (const Gate& g : {Gate{hk->index, true}, Gate{fx->index, false}, Gate{stock, true}}) {
        const auto asked = sentSeats();
        open(kBuyerSeatsPage, g.at, g.welmora);
        CSeatListUnit* seats = Slot<CSeatListUnit>(2);
        ASSERT_NE(seats, nullptr);
        for (int k = 0; k < 3; ++k) {
            seats->RequestData();
            pump();
        }
        seats->ProcessMsg(WM_PAINT, 0, 0);
        EXPECT_EQ(seats->Count(), 0) << g.at;
        EXPECT_EQ(seats->Shown(), 0) << g.at;
        EXPECT_EQ(sentSeats(), asked) << g.at;
        view->SetCodec(world.codec.get());
        Close();
    }
    FreeExtTables(table);
}

// Without the grant the units draw their labels and the host sees none of the deep-quote requests.
TEST_F(DeepPanelsTest, WithoutTheGrantNothingIsAsked)
{
    ServerInformation(false);
    for (int extra = 1; extra <= 5; ++extra) {
        Open(kExtraPage[extra]);
        for (int k = 0; k < 3; ++k) {
            view->SendMessage(WM_TIMER, kPushTimer, 0);
            view->SendMessage(WM_TIMER, kRefreshTimer3, 0);
            Pump();
        }
        if (extra == 1) Picture("no_grant");
        Close();
    }
    for (uint16_t code : {1318, 1370, 1371, 1372, 1373}) EXPECT_EQ(Seen(code), 0u) << code;
    EXPECT_GT(Seen(1311) + Seen(1328), 0u);
}
