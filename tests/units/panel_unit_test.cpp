// The quote and statistics panels in the composite view over the synthetic market, offline: what they
// read of the stock store, how pushes reach them and what they paint.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/stock_class.h"

#include "tests/units/view_harness.h"
#include "units/com_view.h"
#include "units/panels/logic/panel_options.h"
#include "units/panels/cdp_unit.h"
#include "units/panels/hq_unit.h"
#include "units/unit_messages.h"

using units::CComView;
using units::ComViewOptions;
using units::UM_STOCKPUSHED;
using units::panels::CCdpUnit;
using units::panels::CHqUnit;

namespace {

// Each test gets its own market, view and frame. A failed assertion in SetUp skips the test body
// but still runs TearDown, hence the null check on the frame there.
class PanelUnitTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        view = new CComView(units::UnitViewContext{market.Session(), answers, user, viewShell}, ComViewOptions(), 0);
        frame = MakeTestFrame(view, 1000, 700, "组合图");
        ASSERT_NE(frame, nullptr);
        DispatchPending();
    }
    void TearDown() override
    {
        if (frame != nullptr) frame->DestroyWindow();
        DispatchPending();
    }
    // The quote panel sits in slot 1 and the statistics panel in slot 2. The cast gives null when
    // the slot holds another kind of unit, so tests look the panel up again after each page
    // change.
    CHqUnit* Hq() const { return dynamic_cast<CHqUnit*>(view->Units().slots[1].unit); }
    CCdpUnit* Cdp() const { return dynamic_cast<CCdpUnit*>(view->Units().slots[2].unit); }
    CStockDataMgr& Stocks() { return market.Session().StockData(); }
    QUOTERECORD StoreQuote(const char* code, int m)
    {
        QUOTERECORD q = {};
        Stocks().GetStockQuoteByCode(&q, code, m);
        return q;
    }
    void SetStoreQuote(const char* code, int m, const QUOTERECORD& q)
    {
        const int index = market.Index(code, m);
        // The store wants a position within the market, while Index counts through the whole table
        // with market 0 first. If market 0 had 1500 stocks, table index 1520 would be position 20
        // of market 1.
        Stocks().SetStockQuote(m, m == 0 ? index : index - Stocks().GetMarketStockCount(0), &q);
    }
    // The first stock of a type in a market.
    std::string FirstOfType(int m, int type)
    {
        for (int i = 0; i < Stocks().GetStockCount(10); ++i) {
            const STOCKRECORD* r = Stocks().GetStockByIndex(i);
            if (r->market == m && GetStockType(m, r->code) == type) return r->code;
        }
        // An empty string means the market has no stock of that type.
        return std::string();
    }

    LoadedMarket market;
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    CComView* view = nullptr;
    CFrameWnd* frame = nullptr;
};

}  // namespace

TEST_F(PanelUnitTest, PageOneWithPanelSevenShowsTheStoresQuote)
{
    const std::string code = FirstOfType(1, ST_SH_A);
    ASSERT_FALSE(code.empty());
    view->SetPageCode(0x10700, market.Index(code.c_str(), 1));
    DispatchPending();
    ASSERT_NE(Hq(), nullptr);
    ASSERT_NE(Cdp(), nullptr);
    const QUOTERECORD q = StoreQuote(code.c_str(), 1);
    EXPECT_FLOAT_EQ(Hq()->Figures().last, q.last);
    EXPECT_EQ(Hq()->Figures().volume, q.volume);
    EXPECT_EQ(Hq()->Figures().outer, static_cast<uint32_t>(q.value48));
    EXPECT_EQ(Hq()->Figures().inner, static_cast<uint32_t>(q.value44));
    EXPECT_GT(Cdp()->LimitUp(), q.prevClose);

    // A push of the stock re-reads the store; a push of another stock does not.
    QUOTERECORD moved = q;
    // Every field compared below gets a new value, so a panel that kept even one old figure would
    // be noticed.
    moved.last = q.last + 0.05f;
    moved.volume = q.volume + 1000;
    moved.value48 = q.value48 + 600;
    moved.value44 = q.value44 + 400;
    SetStoreQuote(code.c_str(), 1, moved);
    // The store already holds the new quote here. The panel still shows the old price, because it
    // reads the store again only when its own stock is pushed.
    Hq()->OnStockPushed(market.Index("999999", 1));
    EXPECT_FLOAT_EQ(Hq()->Figures().last, q.last);
    Hq()->OnStockPushed(market.Index(code.c_str(), 1));
    EXPECT_FLOAT_EQ(Hq()->Figures().last, moved.last);
    EXPECT_EQ(Hq()->Figures().volume, moved.volume);
    EXPECT_EQ(Hq()->Figures().outer, static_cast<uint32_t>(moved.value48));
    EXPECT_EQ(Hq()->Figures().inner, static_cast<uint32_t>(moved.value44));
    // Offline nothing is asked of the host.
    EXPECT_EQ(Cdp()->RequestsSent(), 0);
}

// The related-instruments icon (◎, x 23-34 of the top strip) of a stock with related instruments opens the
// related-instruments dialog of the program around the view; a stock without any does nothing there.
TEST_F(PanelUnitTest, TheRelatedIconOpensTheRelatedInstrumentsDialog)
{
    int related = -1, plain = -1;
    // The search ends as soon as both stocks are found: the first with related instruments, and
    // the first Shenzhen A share without any.
    for (int i = 0; i < Stocks().GetStockCount(10) && (related < 0 || plain < 0); ++i) {
        const STOCKRECORD* r = Stocks().GetStockByIndex(i);
        if (r == nullptr || IsIndexStock(r)) continue;
        STOCKKEY keys[100];
        const int count = Stocks().GetRelatedStocks(r, keys, 100);
        if (count > 0 && related < 0) related = i;
        if (count == 0 && plain < 0 && GetStockType(r->market, r->code) == ST_SZ_A) plain = i;
    }
    ASSERT_GE(related, 0) << "the fixture's relation group";
    ASSERT_GE(plain, 0);
    // The plain stock is clicked first, so a dialog wrongly opened for it would appear as an extra
    // entry in relatedOf.
    for (int stock : {plain, related}) {
        view->SetPageCode(0x10100, stock);
        DispatchPending();
        ASSERT_NE(Hq(), nullptr);
        const RECT& area = Hq()->Area();
        // The point is 28 to the right of the panel's left edge, inside the icon's 23 to 34, and
        // 10 below its top.
        Hq()->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(area.left + 28, area.top + 10));
    }
    // After the loop the panel shows the related stock, so this count is that stock's.
    EXPECT_GT(Hq()->RelatedCount(), 0);
    EXPECT_EQ(viewShell.relatedOf, std::vector<int>{related});
}

TEST_F(PanelUnitTest, OfflineStockChangeShowsTheNewStocksLimits)
{
    const std::string a = FirstOfType(0, ST_SZ_A), b = FirstOfType(1, ST_SH_A);
    view->SetPageCode(0x10700, market.Index(a.c_str(), 0));
    DispatchPending();
    ASSERT_NE(Cdp(), nullptr);
    // The limit is copied before the page changes, to be compared with the second stock's at the
    // end.
    const float first = Cdp()->LimitUp();
    view->SetPageCode(0x10700, market.Index(b.c_str(), 1));
    DispatchPending();
    ASSERT_NE(Cdp(), nullptr);
    const QUOTERECORD q = StoreQuote(b.c_str(), 1);
    // The panel's limit is rounded to a cent and the product is not, so the tolerance is slightly
    // over one cent: 10.03 gives 11.033 here against 11.03.
    EXPECT_NEAR(Cdp()->LimitUp(), q.prevClose * 1.1, 0.011);
    EXPECT_NE(Cdp()->LimitUp(), first);
}

TEST_F(PanelUnitTest, ShenzhenPushRepaintsAShenzhenIndexPanelOnly)
{
    struct Case {
        const char* code;
        int market;
        bool follows;
    } cases[] = {{"399106", 0, true}, {"999999", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        view->SetPageCode(0x10700, market.Index(c.code, c.market));
        DispatchPending();
        ASSERT_NE(Hq(), nullptr);
        QUOTERECORD q = StoreQuote(c.code, c.market);
        const float before = Hq()->Quote().last;
        q.last = before + 7.0f;
        SetStoreQuote(c.code, c.market, q);
        // The push names 399001, which neither case shows. The 399106 panel must still read its
        // changed quote from the store, while the Shanghai index panel keeps the old one.
        Hq()->OnStockPushed(market.Index("399001", 0));
        EXPECT_EQ(Hq()->Quote().last != before, c.follows);
    }
}

TEST_F(PanelUnitTest, EveryLayoutPaintsWithoutAStockAndWithOne)
{
    // The standard, bar-book and large layouts, an index and a plain panel without a stock.
    const std::string code = FirstOfType(0, ST_SZ_A);
    // Each case sets at most one layout option; the last two show an index, one in the standard
    // layout and one in the large one.
    struct Case {
        bool big, pillar, junj;
        const char* code;
        int market;
    } cases[] = {
        {false, false, false, code.c_str(), 0}, {false, true, false, code.c_str(), 0},
        {true, false, false, code.c_str(), 0},  {false, false, true, code.c_str(), 0},
        {false, false, false, "399106", 0},     {true, false, false, "000300", 1},
    };
    for (const Case& c : cases) {
        units::panels::PanelOptions o;
        o.bigHq = c.big;
        o.pillarBsChart = c.pillar;
        o.showJunj = c.junj;
        // The options are set before the page code, so that the page is built and painted under
        // them.
        units::panels::SetPanelOptions(o);
        view->SetPageCode(0x10700, market.Index(c.code, c.market));
        DispatchPending();
        ASSERT_NE(Hq(), nullptr);
        // The paint message goes straight to the unit, and 1 is the answer for a message it
        // handled.
        EXPECT_EQ(Hq()->ProcessMsg(WM_PAINT, 0, 0), 1);
        EXPECT_EQ(Cdp()->ProcessMsg(WM_PAINT, 0, 0), 1);
    }
    // The options live outside the fixture, so the defaults are put back for the tests that
    // follow.
    units::panels::SetPanelOptions(units::panels::PanelOptions());
}
