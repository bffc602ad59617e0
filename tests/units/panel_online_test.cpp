// The quote and statistics panels in the composite view online against the in-process stand-in quote
// host at 10:30: the first answers, a push a minute later, and the statistics request once per stock.
#include "tests/tables/grid_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/stock_class.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/units/view_harness.h"
#include "units/com_view.h"
#include "units/panels/cdp_unit.h"
#include "units/panels/hq_unit.h"
#include "units/unit_messages.h"

using units::panels::CCdpUnit;
using units::panels::CHqUnit;

namespace {

class PanelOnlineTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.loaded);
        CStockDataMgr& stocks = world.session->StockData();
        for (int i = 0; i < stocks.GetStockCount(10) && stock < 0; ++i) {
            const STOCKRECORD* r = stocks.GetStockByIndex(i);
            if (r->market == 1 && GetStockType(1, r->code) == ST_SH_A) stock = i;
        }
        ASSERT_GE(stock, 0);
        view = new units::CComView(units::UnitViewContext{*world.session, answers, user, viewShell},
                                   units::ComViewOptions(), stock);
        view->SetCodec(world.codec.get());
        frame = MakeTestFrame(view, 1000, 700, "组合图");
        ASSERT_NE(frame, nullptr);
        Pump();
    }
    void TearDown() override
    {
        if (frame != nullptr) frame->DestroyWindow();
        DispatchPending();
    }
    // Dispatches what waits and hands the host's answers to the view.
    void Pump()
    {
        DispatchPending();
        world.link->Deliver(*view);
    }
    bool PumpUntilTrue(const std::function<bool()>& done)
    {
        return PumpUntil(
            [&] {
                Pump();
                return done();
            },
            20000);
    }
    CHqUnit* Hq() const { return dynamic_cast<CHqUnit*>(view->Units().slots[1].unit); }
    CCdpUnit* Cdp() const { return dynamic_cast<CCdpUnit*>(view->Units().slots[2].unit); }
    const STOCKRECORD* Record() const { return world.session->StockData().GetStockByIndex(stock); }
    size_t Seen(uint16_t code)
    {
        const std::vector<uint16_t> codes = world.host->SeenCodes();
        return static_cast<size_t>(std::count(codes.begin(), codes.end(), code));
    }

    GridWorld world{630};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    units::CComView* view = nullptr;
    CFrameWnd* frame = nullptr;
    int stock = -1;
};

}  // namespace

TEST_F(PanelOnlineTest, FirstAnswersThenAPushAMinuteLater)
{
    view->SetPageCode(0x10700, stock);
    ASSERT_NE(Hq(), nullptr);
    ASSERT_NE(Cdp(), nullptr);
    ASSERT_TRUE(PumpUntilTrue([&] { return Hq()->AnswerArrived() == 1; })) << "no quote answer";
    QUOTERECORD host = world.HostQuote(Record());
    EXPECT_FLOAT_EQ(Hq()->Figures().last, host.last);
    EXPECT_EQ(Hq()->Figures().volume, host.volume);
    // The statistics block came back and stays on the record.
    ASSERT_TRUE(PumpUntilTrue([&] { return Record()->stats[3] > 0.0001f; })) << "no statistics answer";
    EXPECT_EQ(Seen(1322), 1u);

    // The LOWHQ panel beside the ten-level book asks and shows the same quote.
    view->SetPageCode(0x10701, stock);
    ASSERT_NE(Hq(), nullptr);
    EXPECT_EQ(Hq()->Variant(), 1);
    ASSERT_TRUE(PumpUntilTrue([&] { return Hq()->AnswerArrived() == 1; }));
    EXPECT_FLOAT_EQ(Hq()->Figures().last, host.last);

    // 10:31: the push timer sends the push list; its answer reaches the panel.
    view->SetPageCode(0x10700, stock);
    ASSERT_TRUE(PumpUntilTrue([&] { return Hq()->AnswerArrived() == 1; }));
    world.SetMinute(631);
    host = world.HostQuote(Record());
    ASSERT_TRUE(PumpUntilTrue([&] {
        view->SendMessage(WM_TIMER, units::kPushTimer, 0);
        return Hq()->Figures().volume == host.volume;
    })) << Hq()->Figures().volume
        << " against " << host.volume;
    EXPECT_FLOAT_EQ(Hq()->Figures().last, host.last);
    EXPECT_EQ(Hq()->Figures().outer, static_cast<uint32_t>(host.value48));
    EXPECT_EQ(Hq()->Figures().inner, static_cast<uint32_t>(host.value44));

    // A second load of the same stock asks for no second statistics block.
    Cdp()->RequestData();
    Pump();
    EXPECT_EQ(Seen(1322), 1u);
}

// A single quote's answer names no stock. One that comes after the panel moved to another stock is still the
// quote of the stock asked for: it goes under that stock, never under the one shown now.
TEST_F(PanelOnlineTest, AQuoteAnswerThatComesAfterAStockChangeStaysWithTheStockAskedFor)
{
    view->SetPageCode(0x10700, stock);
    ASSERT_NE(Hq(), nullptr);
    ASSERT_TRUE(PumpUntilTrue([&] { return Hq()->AnswerArrived() == 1; }));
    CStockDataMgr& stocks = world.session->StockData();
    const QUOTERECORD asked = world.HostQuote(Record());
    int other = -1;
    for (int i = 0; i < stocks.GetStockCount(10) && other < 0; ++i) {
        const STOCKRECORD* r = stocks.GetStockByIndex(i);
        if (i != stock && r->market == 1 && GetStockType(1, r->code) == ST_SH_A &&
            std::fabs(world.HostQuote(r).last - asked.last) > 0.01f)
            other = i;
    }
    ASSERT_GE(other, 0);
    QUOTERECORD otherBefore = {};
    stocks.GetStockQuote(stocks.GetStockByIndex(other), &otherBefore);
    // The panel asks for its stock's quote; before the answer is handed over it is moved to the other stock
    // (as a layout's unit is, without its view renewing the request tag).
    world.link->pending.clear();
    Hq()->RequestData();
    ASSERT_FALSE(world.link->pending.empty());
    auto answer = std::move(world.link->pending.front());
    world.link->pending.clear();
    Hq()->SetStock(other);
    world.link->pending.clear();
    view->TakeAnswer(AnswerOf(answer.first, *answer.second));
    QUOTERECORD otherAfter = {};
    stocks.GetStockQuote(stocks.GetStockByIndex(other), &otherAfter);
    EXPECT_FLOAT_EQ(otherAfter.last, otherBefore.last) << "the asked stock's quote went under the stock shown";
    EXPECT_NE(Hq()->Quote().last, asked.last);
    QUOTERECORD askedAfter = {};
    stocks.GetStockQuote(stocks.GetStockByIndex(stock), &askedAfter);
    EXPECT_FLOAT_EQ(askedAfter.last, asked.last);
}

// The statistics panel online: the host's CDP block (1322) and the quote fill every row that has a
// value, among them AH, NH, CDP, NL and AL in falling order; a picture of the panel for a look.
TEST_F(PanelOnlineTest, TheStatisticsPanelShowsTheHostsBlock)
{
    view->SetPageCode(0x10700, stock);
    ASSERT_NE(Hq(), nullptr);
    ASSERT_NE(Cdp(), nullptr);
    ASSERT_TRUE(PumpUntilTrue([&] { return Hq()->AnswerArrived() == 1; })) << "no quote answer";
    // The block's order: AH > NH > CDP > NL > AL (stats 3, 1, 0, 2, 4).
    ASSERT_TRUE(PumpUntilTrue([&] { return Record()->stats[3] > 0.0001f; })) << "no statistics answer";
    // The record is packed: each figure is read by value.
    const STOCKRECORD* r = Record();
    const float cdp = r->stats[0], nh = r->stats[1], nl = r->stats[2], ah = r->stats[3], al = r->stats[4];
    EXPECT_GT(ah, nh);
    EXPECT_GT(nh, cdp);
    EXPECT_GT(cdp, nl);
    EXPECT_GT(nl, al);
    EXPECT_GT(al, 0.0f);
    ASSERT_TRUE(PumpUntilTrue([&] { return Cdp()->LimitUp() > 0.0f && Cdp()->LimitDown() > 0.0f; }));
    const float prevClose = r->prevClose;
    EXPECT_GT(Cdp()->LimitUp(), prevClose);
    EXPECT_LT(Cdp()->LimitDown(), prevClose);
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    CaptureWindow(frame->m_hWnd, "panel_cdp_online");
}

// A repaint told to ask first sends the panel's request before it paints (as its view has it after a new
// stock or a reconnect), and the panel shows the answer's quote; a plain repaint paints what the panel
// holds and asks nothing.
TEST_F(PanelOnlineTest, ARepaintAsksTheHostOnlyWhenToldToAskFirst)
{
    view->SetPageCode(0x10700, stock);
    ASSERT_NE(Hq(), nullptr);
    ASSERT_TRUE(PumpUntilTrue([&] { return Hq()->AnswerArrived() == 1; })) << "no quote answer";
    Pump();
    const size_t sent = world.link->sent.size();
    Hq()->Repaint(false);
    EXPECT_EQ(world.link->sent.size(), sent);
    EXPECT_EQ(Hq()->AnswerArrived(), 1);
    world.SetMinute(631);
    const QUOTERECORD host = world.HostQuote(Record());
    ASSERT_NE(Hq()->Figures().volume, host.volume);
    Hq()->Repaint(true);
    ASSERT_EQ(world.link->sent.size(), sent + 1);
    EXPECT_EQ(Hq()->AnswerArrived(), 0);
    ASSERT_TRUE(PumpUntilTrue([&] { return Hq()->AnswerArrived() == 1; })) << "no answer to the repaint's request";
    EXPECT_EQ(Hq()->Figures().volume, host.volume);
    EXPECT_FLOAT_EQ(Hq()->Figures().last, host.last);
}
