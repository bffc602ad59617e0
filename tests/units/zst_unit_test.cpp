// The intraday chart unit in the composite view against the stand-in quote host in-process (a blocking
// loopback link whose answers the test hands to the view as the main frame does): the day loads, follows
// the host as its minute advances (the timers' rollover and the pushes), the extra days, a past date, the
// other styles and a complete cache that needs no request; the cursor keys; pictures of each for a look.
#include "tests/units/zst_fixture.h"
#include "ui/observation_messages.h"

using namespace units;
using zsttest::ZstUnitTest;

namespace {

CWinApp theApp("分时图测试");

}  // namespace

TEST_F(ZstUnitTest, TheIntradayPageLoadsAndFollowsTheHost)
{
    ASSERT_NE(Open(0x10100, stock), nullptr);
    CZstUnit* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    EXPECT_EQ(SentOf(1309), 1u);
    EXPECT_EQ(chart->MinuteCount(), 60);
    const quotehost::StockDay day = HostDay(code.c_str(), 1);
    for (int i = 0; i + 1 < chart->MinuteCount(); ++i)
        ASSERT_NEAR(chart->Minutes()[i].price, day.price[i], 0.0051) << i;
    EXPECT_EQ(+chart->Minutes()[59].minute, 630);
    EXPECT_NEAR(chart->Base(), day.prevClose, 0.0051);
    EXPECT_GT(chart->Ranges().half, 0);
    Picture("style0_stock");

    // The host's minute moves on: the refresh timer's rollover appends the minute, the push list's answer
    // puts the host's quote into it.
    for (int minute = 631; minute <= 633; ++minute) {
        SetMinute(minute);
        view->SendMessage(WM_TIMER, kRefreshTimer1, 0);
        Pump();
        const int expected = minute - 570;
        EXPECT_TRUE(PumpUntil(
            [&] {
                Pump();
                return chart->MinuteCount() == expected;
            },
            10000))
            << minute;
        view->SendMessage(WM_TIMER, kPushTimer, 0);
        const QUOTERECORD quote = quotehost::QuoteAfter(day, expected);
        EXPECT_TRUE(PumpUntil(
            [&] {
                Pump();
                return std::abs(chart->Minutes()[expected - 1].price - quote.last) < 0.0051;
            },
            10000))
            << minute << ": " << chart->Minutes()[expected - 1].price << " against " << quote.last;
        EXPECT_EQ(+chart->Minutes()[expected - 1].minute, minute);
    }
}

TEST_F(ZstUnitTest, ACompleteCacheIsDrawnAtOnceWithoutARequest)
{
    const STOCKRECORD* r = world.session->StockData().GetStockByIndex(stock);
    ASSERT_NE(r, nullptr);
    // A whole day of 240 minutes in today's cache (the host's day, as the codec writes it).
    const quotehost::StockDay day = HostDay(code.c_str(), 1);
    std::vector<MinutePoint> points(240);
    for (int i = 0; i < 240; ++i) {
        // The cache's own minutes: the open, then the end of each minute before.
        points[i].minute = static_cast<uint16_t>(i == 0 ? 570 : intraday::MinuteOfRecord(i - 1, DefaultSessionTable()));
        points[i].price = points[i].average = static_cast<float>(day.price[i]);
        points[i].volume = static_cast<int32_t>(day.volume[i]);
    }
    ASSERT_TRUE(SaveMinuteCache(r, points.data(), 240));
    ASSERT_NE(Open(0x10100, stock), nullptr);
    CZstUnit* chart = Chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->Loaded());
    EXPECT_EQ(chart->MinuteCount(), 60);
    EXPECT_EQ(SentOf(1309), 0u);
    EXPECT_EQ(chart->RequestsSent(0), 0);
}

TEST_F(ZstUnitTest, AnIndexAndTheLowerPanes)
{
    ASSERT_NE(Open(0x10100, index), nullptr);
    CZstUnit* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    EXPECT_EQ(SentOf(1308), 1u);  // the listed index's own series
    const quotehost::StockDay day = HostDay("999999", 1);
    EXPECT_EQ(static_cast<uint32_t>(chart->Minutes()[10].volume),
              static_cast<uint32_t>(day.amount[10] / 100) / 100);  // amounts in 10^4
    EXPECT_GE(chart->Ranges().half, 0.01 * chart->Base() - 1e-6);
    Picture("style0_index");
    for (int style = 1; style <= 2; ++style) {
        chart->NextDisplayStyle(false);
        Pump();
        EXPECT_EQ(chart->Style(), style);
        Picture(style == 1 ? "style1_index" : "style2_index");
    }
    chart->NextDisplayStyle(false);
    EXPECT_EQ(chart->Style(), 0);
    chart->NextDisplayStyle(true);
    EXPECT_EQ(chart->Style(), 2);

    view->SetPageCode(0x10100, stock);
    Pump();
    chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    for (int style = 1; style <= 2; ++style) {
        chart->NextDisplayStyle(false);
        Pump();
        Picture(style == 1 ? "style1_stock" : "style2_stock");
    }
    EXPECT_GE(SentOf(1307), 1u);
}

TEST_F(ZstUnitTest, ThreeExtraDaysAndAPastDate)
{
    user.zstMultiDay = true;
    user.zstMultiDayCount = 3;
    ASSERT_NE(Open(0x10100, stock), nullptr);
    CZstUnit* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    EXPECT_EQ(chart->DayCount(), 3);
    EXPECT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->DayPrevClose(0) > 0 && chart->DayPrevClose(1) > 0 && chart->DayPrevClose(2) > 0;
        },
        20000));
    // The trading days before Friday 2024-06-07 from the day bars; the fixture's past-day cache holds the
    // 5th and the 6th, so only the 4th is asked of the host.
    EXPECT_EQ(chart->GetDayDate(2), 20240606);
    EXPECT_EQ(chart->GetDayDate(1), 20240605);
    EXPECT_EQ(chart->GetDayDate(0), 20240604);
    EXPECT_EQ(SentOf(4020), 1u);
    // A day answer's kind of 30 or more is another answer type echoed: nothing is written past the slots.
    const float oldest = chart->DayPrevClose(0);
    HostAnswer echoed;
    for (int kind : {30, 35, 999}) chart->OnAnswer(kind, echoed);
    EXPECT_EQ(chart->DayPrevClose(0), oldest);
    EXPECT_EQ(chart->DayCount(), 3);
    Picture("multiday");

    // The cursor with its information box, moved by the keys.
    chart->ProcessMsg(WM_KEYDOWN, VK_END, 0);
    EXPECT_TRUE(chart->CursorShown());
    const int end = chart->CursorX();
    chart->ProcessMsg(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_LT(chart->CursorX(), end);
    chart->ProcessMsg(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(chart->CursorX(), end);
    chart->ProcessMsg(WM_KEYDOWN, VK_RIGHT, 0);
    const int first = chart->CursorX();
    EXPECT_LT(first, end / 4);  // beyond the last minute: wrapped to the first
    chart->ProcessMsg(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(chart->CursorX(), end);  // left of the first minute: wrapped to the last
    user.zstMultiDay = false;
    chart->MultiDayChanged();
    Pump();
    chart->ProcessMsg(WM_KEYDOWN, VK_END, 0);
    chart->ProcessMsg(WM_KEYDOWN, VK_LEFT, 0);
    Capture("cursor");

    // A past date: one whole day asked of the host.
    const size_t past = SentOf(4020);
    chart->SetHisDate(20240605);
    chart->RequestData();
    EXPECT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded() && chart->MinuteCount() == 240;
        },
        20000));
    EXPECT_EQ(SentOf(4020), past + 1);
    EXPECT_GT(chart->Base(), 0);
}

TEST_F(ZstUnitTest, HalfDayViewAndTheMultiStockPage)
{
    ASSERT_NE(Open(0x10100, stock), nullptr);
    CZstUnit* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    chart->ProcessMsg(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_TRUE(chart->HalfDay());
    EXPECT_EQ(chart->MakePlot().axis.total, 120);
    Picture("halfday");
    EXPECT_TRUE(chart->HalfDay());
    EXPECT_EQ(chart->MakePlot().axis.total, 120);

    // The multi-stock page: nine cells of the list from the chart's stock on.
    std::vector<short> list;
    for (int i = 0; i < 9; ++i) list.push_back(static_cast<short>(stock + i));
    view->SetStockList(list.data(), 9, stock);
    view->SetPageCode(0x10100, stock);
    view->OnViewCommand(900);
    ASSERT_EQ(view->PageCodeValue(), 0x70000);
    Pump();
    int charts = 0;
    for (int i = 0; i < view->Units().count; ++i) charts += Chart(i) != nullptr && Chart(i)->Stock() >= 0 ? 1 : 0;
    EXPECT_EQ(charts, 9);
    EXPECT_TRUE(PumpUntil(
        [&] {
            Pump();
            for (int i = 0; i < view->Units().count; ++i)
                if (Chart(i) != nullptr && Chart(i)->Stock() >= 0 && !Chart(i)->Loaded()) return false;
            return true;
        },
        30000));
    Picture("page7");
}

// A replay tells in the title how far it has come: the time of the last minute it shows, from the day's
// first minute on; the title says nothing of it once the replay stops.
// Until the day's minutes came there is nothing to replay, and the view says so of a point in the chart (what a
// driver of the running client asks before it gives the command), though the chart takes clicks meanwhile.
TEST_F(ZstUnitTest, AReplayTellsItsMinuteInTheTitle)
{
    ASSERT_NE(Open(0x10100, stock, 1000, 700, nullptr, false), nullptr);
    CZstUnit* chart = Chart();
    ASSERT_NE(chart, nullptr);
    const RECT r = view->Units().slots[0].rect;
    const LPARAM inChart = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_FALSE(chart->Loaded());  // asked, not yet answered
    EXPECT_EQ(1, view->SendMessage(ui::UM_UNITWAITS, 1, inChart));
    EXPECT_EQ(0, view->SendMessage(ui::UM_UNITWAITS, 0, inChart));
    EXPECT_FALSE(chart->SetReplay(true));
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    ASSERT_GT(chart->ShownCount(), 11);
    EXPECT_EQ(0, view->SendMessage(ui::UM_UNITWAITS, 1, inChart));
    auto replayTitles = [&] {
        std::string found;
        for (const std::string& t : chart->TitleTexts())
            if (t.rfind("重播", 0) == 0) found += t + " ";
        return found;
    };
    EXPECT_EQ(replayTitles(), "");
    ASSERT_TRUE(chart->SetReplay(true));
    EXPECT_EQ(replayTitles(), "重播09:31 ");
    ASSERT_EQ(chart->ReplayStep(2), 1);  // ten minutes on
    EXPECT_EQ(replayTitles(), "重播09:41 ");
    Picture("replay");
    chart->SetReplay(false);
    EXPECT_EQ(replayTitles(), "");
}

namespace {

TEST_F(ZstUnitTest, TheSmallChartsBesideTheQuotePanel)
{
    // Panel 5: the stock's own small chart under its quote panel; panel 6: its market's index.
    const struct {
        int page, style;
        const char* picture;
    } cases[] = {{0x10500, 4, "small"}, {0x10600, 5, "small_index"}};
    for (const auto& c : cases) {
        if (view == nullptr) {
            ASSERT_NE(Open(c.page, stock), nullptr);
        } else {
            view->SetPageCode(c.page, stock);
            Pump();
        }
        CZstUnit* small = Chart(2);
        ASSERT_NE(small, nullptr) << c.picture;
        EXPECT_EQ(small->Style(), c.style);
        EXPECT_TRUE(PumpUntil(
            [&] {
                Pump();
                return small->Loaded();
            },
            20000))
            << c.picture;
        EXPECT_GT(small->MinuteCount(), 0);
        if (c.style == 5) {
            EXPECT_EQ(small->Stock(), index);  // Shanghai's composite index
        }
        Picture(c.picture);
    }
}

}  // namespace

namespace {

TEST_F(ZstUnitTest, ALayoutUnitLoadsAndFollowsTheHost)
{
    layout = new CComView2(UnitViewContext{*world.session, answers, user, viewShell},
                           ComView2Options{world.session->State().userFolder}, layoutShell);
    frame = MakeTestFrame(layout, 900, 600, "定制版面");
    ASSERT_NE(frame, nullptr);
    layout->SetCodec(world.codec.get());
    taker = layout;
    layout->SetLoadTime(0);
    layout->CreateRoot(ZST_UNIT, 0, 0, 0, 0);
    layout->LayoutAll(1);
    layout->SetFocus(0);
    ASSERT_EQ(layout->ChangeStock(stock), 1);
    Pump();
    auto* chart = dynamic_cast<CZstUnit*>(layout->Units().slots[0].unit);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    EXPECT_EQ(chart->MinuteCount(), 60);
    const quotehost::StockDay day = HostDay(code.c_str(), 1);
    SetMinute(631);
    layout->SendMessage(WM_TIMER, kRefreshTimer1, 0);
    EXPECT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->MinuteCount() == 61;
        },
        10000));
    layout->SendMessage(WM_TIMER, kPushTimer, 0);
    const QUOTERECORD quote = quotehost::QuoteAfter(day, 61);
    EXPECT_TRUE(PumpUntil(
        [&] {
            Pump();
            return std::abs(chart->Minutes()[60].price - quote.last) < 0.0051;
        },
        10000))
        << chart->Minutes()[60].price << " against " << quote.last;
    layout->SendMessage(UM_REPAINTUNITS, 0, 0);
    Capture("layout");
}

}  // namespace

namespace {

TEST_F(ZstUnitTest, OverlaysAreAskedForAndJoinThePushList)
{
    ASSERT_NE(Open(0x10100, stock), nullptr);
    CZstUnit* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    const int others[] = {stock + 1, stock + 2, index};
    chart->SetOverlays(others, 3);
    ASSERT_EQ(chart->GetOverlayCount(), 3);
    const size_t before = SentOf(1309);
    chart->RequestData();
    EXPECT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    EXPECT_EQ(SentOf(1309), before + 4);  // the day again and one for each overlay
    for (int k = 0; k < 3; ++k) EXPECT_EQ(chart->RequestsSent(10 + k), 1) << k;
    const std::vector<short> pushed = view->PushStocks();
    for (int s : others) EXPECT_NE(std::find(pushed.begin(), pushed.end(), s), pushed.end()) << s;
    Picture("overlays");
}

}  // namespace

namespace {

bool HasTitle(const CZstUnit& chart, const std::string& text)
{
    const std::vector<std::string>& texts = chart.TitleTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Both pen settings reach the chart's settings from the start-up's context, and the legend of the
// two-colour volumes follows the option.
TEST_F(ZstUnitTest, TheVolumeColourSettingsReachTheChart)
{
    CIniDocument ini("[Other]\r\nDiffVolColor=1\r\n");
    UserIniContext context;
    context.nelkStyle = true;
    context.diffVolMode = 1;
    context.today = 20240607;
    AppState state;
    LoadUserIni(ini, context, user, state);
    EXPECT_TRUE(user.diffVolColor);
    EXPECT_TRUE(user.nelkStyle);
    EXPECT_EQ(user.diffVolMode, 1);
    EXPECT_EQ(user.currentScheme, 4);  // the broker style's scheme until the shell applies its own

    ASSERT_NE(Open(0x10100, stock), nullptr);
    CZstUnit* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    Picture("two_colour_volumes");
    EXPECT_TRUE(HasTitle(*chart, "成"));
    EXPECT_TRUE(HasTitle(*chart, "交"));
    EXPECT_TRUE(HasTitle(*chart, "量"));
    EXPECT_FALSE(HasTitle(*chart, "成交量"));
    user.diffVolColor = false;
    Picture("one_colour_volumes");
    EXPECT_TRUE(HasTitle(*chart, "成交量"));
}

// A warrant names its underlying share, that share's last price and the strike.
TEST_F(ZstUnitTest, AWarrantsTitleNamesItsUnderlying)
{
    CStockDataMgr& table = world.session->StockData();
    std::string warrantCode;
    for (const STOCKRECORD& r : world.host->Market().market[1].stocks)
        if (std::strncmp(r.code, "580", 3) == 0) {
            warrantCode = r.code;
            break;
        }
    ASSERT_FALSE(warrantCode.empty());
    // The relation file groups the warrant with its share.
    RELATIONRECORD rows[2] = {};
    rows[0].market = 1;
    std::snprintf(rows[0].code, sizeof rows[0].code, "%s", warrantCode.c_str());
    rows[1].market = 1;
    std::snprintf(rows[1].code, sizeof rows[1].code, "%s", code.c_str());
    const int16_t head[2] = {1, 2};
    FILE* f = std::fopen((std::string(world.session->State().userFolder) + "relation.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(head, sizeof head, 1, f);
    std::fwrite(rows, sizeof rows, 1, f);
    std::fclose(f);

    const STOCKRECORD* warrant = table.GetStockByCode(warrantCode.c_str(), 1);
    ASSERT_NE(warrant, nullptr);
    const STOCKRECORD* underlying = GetWarrantUnderlying(warrant);
    ASSERT_NE(underlying, nullptr);
    EXPECT_STREQ(underlying->code, code.c_str());
    ASSERT_EQ(GetWarrantSide(warrant), 1);  // a call: its name does not end in "P" and a digit

    ASSERT_NE(Open(0x10100, warrant->index), nullptr);
    CZstUnit* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    Picture("warrant");
    QUOTERECORD q = {};
    ASSERT_TRUE(table.GetStockQuoteByCode(&q, code.c_str(), 1));
    char expected[96];
    intraday::WarrantTitle(underlying->name, q.last, q.prevClose, 1, WarrantStrikePrice(*warrant), expected,
                           sizeof expected);
    EXPECT_TRUE(HasTitle(*chart, expected)) << expected;
    EXPECT_EQ(std::string(expected).find(std::string("[") + underlying->name + ":"), 0u);
    EXPECT_NE(std::string(expected).find("认购价:"), std::string::npos);

    // A share has no such item.
    view->SetPageCode(0x10100, stock);
    Pump();
    chart = Chart();
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    Picture("share_title");
    for (const std::string& t : chart->TitleTexts()) EXPECT_EQ(t.find("认购价"), std::string::npos) << t;
}

// The funds' unit-value lines on the stand-in host's minutes: a Shanghai ETF starts at its value code's
// previous close (its minutes carry no value), a low-priced Shenzhen fund takes the values its minutes carry.
TEST_F(ZstUnitTest, TheFundsUnitValueLines)
{
    ScopedValue<uint32_t> capabilities(LiveState().hostCapabilities, LiveState().hostCapabilities | HOSTCAP_FUND_TESTS);
    CStockDataMgr& table = world.session->StockData();
    const int etf = table.GetStockIndex("510050", 1);
    ASSERT_NE(etf, NO_STOCK);
    QUOTERECORD value = {};
    ASSERT_TRUE(table.GetStockQuoteByCode(&value, "510051", 1));
    ASSERT_GT(value.prevClose, 0.0001f);

    ASSERT_NE(Open(0x10100, etf), nullptr);
    CZstUnit* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    EXPECT_GE(SentOf(1326), 1u);  // a low-priced fund's minutes with their values
    ASSERT_EQ(chart->MinuteCount(), 60);
    for (int i = 0; i + 1 < chart->MinuteCount(); ++i)
        ASSERT_NEAR(chart->Minutes()[i].cumulative, value.prevClose, 1e-5) << i;
    Picture("etf");
    EXPECT_TRUE(HasTitle(*chart, "IOPV"));

    std::string fundCode;
    for (const STOCKRECORD& r : world.host->Market().market[0].stocks)
        if (std::strncmp(r.code, "160", 3) == 0 && r.prevClose <= 10) {
            fundCode = r.code;
            break;
        }
    ASSERT_FALSE(fundCode.empty());
    const quotehost::StockDay day = HostDay(fundCode.c_str(), 0);
    const size_t asked = SentOf(1326);
    view->SetPageCode(0x10100, table.GetStockIndex(fundCode.c_str(), 0));
    Pump();
    chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            Pump();
            return chart->Loaded();
        },
        20000));
    EXPECT_EQ(SentOf(1326), asked + 1);
    ASSERT_EQ(chart->MinuteCount(), 60);
    for (int i = 0; i + 1 < chart->MinuteCount(); ++i) {
        ASSERT_GT(quotehost::FundUnitValue(day, i), 0.0001f);
        ASSERT_NEAR(chart->Minutes()[i].cumulative, quotehost::FundUnitValue(day, i), 0.00051) << i;
    }
    Picture("fund");
    EXPECT_TRUE(HasTitle(*chart, "时净值"));
}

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

// An extended-market instrument's day from the extended host, with its market's delay in the title.
TEST_F(ZstUnitTest, AnExtendedInstrumentsDayFromTheExtendedHost)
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
    // The host's class-3 instruments carry their open interest in every minute and in the quote; the
    // others carry none.
    int withInterest = 0;
    for (const quotehost::ExtInstrument& in : extHost.Instruments()) {
        const bool classThree = in.row.marketId == 31;
        ASSERT_FALSE(in.minutes.empty());
        EXPECT_EQ(in.openInterest > 0, classThree) << in.row.code;
        const int32_t quoted = in.quote.quote.value56.i;  // a packed field, read by value
        EXPECT_EQ(quoted, classThree ? in.openInterest : 0) << in.row.code;
        if (!classThree) continue;
        ++withInterest;
        for (const MinutePoint& p : in.minutes) ASSERT_GE(intraday::ExtraInt(p), 1) << in.row.code;
        EXPECT_EQ(intraday::ExtraInt(in.minutes.back()), in.openInterest);
    }
    EXPECT_GT(withInterest, 0);

    ASSERT_NE(Open(0x10100, fx->index, 1000, 700, &codec), nullptr);
    auto pumpBoth = [&] {
        Pump();
        if (view != nullptr && ::IsWindow(view->m_hWnd)) extLink.Deliver(*view);
        DispatchPending();
    };
    CZstUnit* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            pumpBoth();
            return chart->Loaded();
        },
        20000));
    size_t minuteRequests = 0;
    for (const auto& r : extLink.sent) minuteRequests += r.code == EXT_MINUTE_TREND ? 1 : 0;
    EXPECT_EQ(minuteRequests, 1u);
    EXPECT_EQ(chart->RequestsSent(0), 1);
    ASSERT_GT(chart->MinuteCount(), 1);
    ASSERT_LE(static_cast<size_t>(chart->MinuteCount()), served->minutes.size());
    for (int i = 0; i + 1 < chart->MinuteCount(); ++i)
        ASSERT_NEAR(chart->Minutes()[i].price, served->minutes[static_cast<size_t>(i)].price, 1e-4) << i;
    Picture("extended");
    EXPECT_TRUE(HasTitle(*chart, "本行情延时60分钟"));
    view->SetCodec(world.codec.get());
    frame->DestroyWindow();
    frame = nullptr;
    view = nullptr;
    taker = nullptr;
    FreeExtTables(table);
}

}  // namespace
