// The cost distribution beside the K-line chart online against the in-process stand-in quote host at
// 10:30: the chart's bars come from the host and are published, the distribution is drawn; as the host's
// clock moves on, the push brings the chart's live last bar, published again, and the distribution at
// the last bar takes its volume; a stock change blanks the unit until the chart publishes.
#include "tests/tables/grid_world.h"

#include <gtest/gtest.h>

#include <string>

#include "core/stock_class.h"
#include "tests/harness/pump_until.h"
#include "tests/units/view_harness.h"
#include "units/com_view.h"
#include "units/kline/fxt_unit.h"
#include "units/panels/cb_unit.h"
#include "units/unit_messages.h"

using units::CFxtUnit;
using units::panels::CCbUnit;

namespace {

class CbOnlineTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.loaded);
        CStockDataMgr& stocks = world.session->StockData();
        for (int i = 0; i < stocks.GetStockCount(10) && other < 0; ++i) {
            const STOCKRECORD* r = stocks.GetStockByIndex(i);
            if (r->market == 1 && GetStockType(1, r->code) == ST_SH_A) (stock < 0 ? stock : other) = i;
        }
        ASSERT_GE(other, 0);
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
            30000);
    }
    template <typename T>
    T* Unit() const
    {
        for (int s = 0; s < view->Units().count; ++s)
            if (auto* u = dynamic_cast<T*>(view->Units().slots[s].unit)) return u;
        return nullptr;
    }
    std::string Code(int index) const
    {
        return std::string(world.session->StockData().GetStockByIndex(index)->code, 6);
    }

    GridWorld world{630};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    units::CComView* view = nullptr;
    CFrameWnd* frame = nullptr;
    int stock = -1;
    int other = -1;
};

TEST_F(CbOnlineTest, TheDistributionFollowsTheChartsLiveBarAndItsStock)
{
    view->SetPageCode(0x20A00, stock);
    ASSERT_NE(Unit<CCbUnit>(), nullptr);
    ASSERT_NE(Unit<CFxtUnit>(), nullptr);
    ASSERT_TRUE(PumpUntilTrue([&] { return Unit<CFxtUnit>()->Loaded() && Unit<CCbUnit>()->Ready(); }))
        << "no bars published";
    CCbUnit* cb = Unit<CCbUnit>();
    CFxtUnit* chart = Unit<CFxtUnit>();
    EXPECT_EQ(cb->Distribution().BarCount(), chart->HeldBars());
    EXPECT_GT(cb->Distribution().MaxRow(), 0);

    // 10:31: the push brings the quote, the chart's last bar follows it and is published again.
    const uint32_t before = chart->Bars()[chart->HeldBars() - 1].volume;
    AppState& state = world.session->State();
    state.closedDayFlag = false;
    state.capital.adjustType = 0;
    const int pushes = chart->LiveUpdates();
    world.SetMinute(631);
    ASSERT_TRUE(PumpUntilTrue([&] {
        view->SendMessage(WM_TIMER, units::kPushTimer, 0);
        const uint32_t now = chart->Bars()[chart->HeldBars() - 1].volume;
        return now != before && cb->Distribution().Bars().back().volume == now;
    })) << "the last bar's volume stayed "
        << before << ", live updates " << chart->LiveUpdates() - pushes << ", closed day " << state.closedDayFlag
        << ", last bar " << chart->Bars()[chart->HeldBars() - 1].date << ", data date " << state.dataDate;
    EXPECT_EQ(cb->Distribution().Geometry().cursor, cb->Distribution().BarCount() - 1);

    // The cursor moving within one bar: no computation.
    const int computations = cb->Computations();
    units::ChartCursorState().cursorY += 2;
    cb->ChartCursorMoved();
    EXPECT_EQ(cb->Computations(), computations);

    // Another stock: blank until the chart publishes its bars.
    view->ShowStock(other, 0);
    ASSERT_TRUE(PumpUntilTrue([&] {
        CCbUnit* now = Unit<CCbUnit>();
        return now != nullptr && now->Ready() && std::string(now->ShownStock().code, 6) == Code(other);
    }));
}

}  // namespace
