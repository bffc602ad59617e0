// The K-line unit keeps the pictures of its layers between paints and draws again only what changed: after each
// kind of change (a new quote on the newest bar, the cursor, a scroll, a zoom, a period, an indicator, a size, the
// bar styles, special charts, a trading system, the percent axis, an overlay, the user's lines) its picture is the
// picture of a paint that draws every layer, pixel for pixel; and the paints a quote or the cursor makes draw again
// only what they touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "tests/app/window_capture.h"
#include "tests/units/fxt_unit_harness.h"
#include "units/kline/logic/fxt_self_lines.h"

namespace {

using namespace units;
using namespace kline_test;

CWinApp theApp("K线保留图层测试");

constexpr int kDayBars = 300;
constexpr int kWidth = 800, kHeight = 500;

class KeptKLine : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        savedLines = DrawnLines;
        DrawnLines.records.assign(kDrawnLineRoom, DrawnLineRecord{});
        DrawnLines.count = 0;
        g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
        for (int i = 0; i < kFavUseZbCount; ++i)
            std::snprintf(user.favUseZb[i], sizeof user.favUseZb[i], "%s", kFavUseZbNames[i]);
        for (int i = 0; i < kOftenUseZbCount; ++i)
            std::snprintf(user.oftenUseZb[i], sizeof user.oftenUseZb[i], "%s", kOftenUseZbNames[i]);
        user.zbWinNum = 3;
        view = new CComView2(UnitViewContext{market.Session(), answers, user, viewShell},
                             ComView2Options{market.UserPath()}, layoutShell);
        frame = MakeTestFrame(view, 900, 600, "K线");
        ASSERT_NE(frame, nullptr);
        DispatchPending();
        CFxtUnit::SetRememberedVisibleCount(130);
        SetChartValueAxisWidth(kValueAxisWidth);
        AppState& state = market.Session().State();
        state.closedDayFlag = false;
        state.capital.adjustType = 0;
        stock = market.FirstStock(1);
        ASSERT_GE(stock, 0);
        UNITINIT init{view, 0, &table, 9, FXT_UNIT, FXT_BIG, 1};
        unit = std::make_unique<CFxtUnit>(&init);
        unit->ProcessMsg(WM_SIZE, 0, kWidth | kHeight << 16);
        unit->SetStock(stock);
        unit->RequestData();
        ASSERT_TRUE(unit->Loaded());
        ASSERT_EQ(unit->PaneCount(), 3);
        state.dataDate = unit->Bars()[unit->HeldBars() - 1].date;
    }
    void TearDown() override
    {
        unit.reset();
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) {
            view->SetEditMode(true);
            frame->DestroyWindow();
        }
        DispatchPending();
        SetChartValueAxisWidth(kValueAxisWidth);
        DrawnLines = savedLines;
    }

    // A quote that moves the newest bar's close by `step` of itself, within the bar's range, with a little
    // more volume; read by the unit as a push makes it.
    void Quote(float step)
    {
        CStockDataMgr& stocks = market.Session().StockData();
        STOCKRECORD* record = market.Record(stock);
        const BARRECORD newest = unit->Bars()[unit->HeldBars() - 1];
        const uint32_t lot = record->unit > 0 ? static_cast<uint32_t>(record->unit) : 1;
        QUOTERECORD q = {};
        // The day's previous close stays what the stock table says: a quote moves the newest bar only.
        q.prevClose = record->prevClose > 0 ? record->prevClose : newest.open;
        q.open = newest.open;
        q.high = newest.high;
        q.low = newest.low;
        q.last = std::clamp(newest.close * (1 + step), newest.low, newest.high);
        q.volume = newest.volume / lot + 1 + ++m_quotes;
        q.amount = newest.amount + 1000.0f * static_cast<float>(m_quotes);
        stocks.SetStockQuote(record->market, stock - (record->market == 1 ? stocks.GetMarketStockCount(0) : 0), &q);
        const int updates = unit->LiveUpdates();
        unit->RereadQuote();
        ASSERT_EQ(updates + 1, unit->LiveUpdates());
    }

    // The picture the last paint left against the picture of a paint that draws every layer.
    void ExpectAsWhole(const std::string& what)
    {
        SCOPED_TRACE(what);
        const std::vector<uint32_t> kept = unit->Picture();
        const RECT area = unit->Area();
        const size_t width = static_cast<size_t>(std::max(1L, area.right - area.left));
        ASSERT_EQ(kept.size(), width * static_cast<size_t>(area.bottom - area.top));
        unit->ForgetPicture();
        unit->ProcessMsg(WM_PAINT, 0, 0);
        const std::vector<uint32_t> whole = unit->Picture();
        ASSERT_EQ(whole.size(), kept.size());
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            if (kept[i] != whole[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << "first at " << first % width << "," << first / width;
        if (differ != 0) CaptureWindow(frame->m_hWnd, "fxt_kept_" + what);
        // The paint after the whole one keeps everything.
        unit->ProcessMsg(WM_PAINT, 0, 0);
        const FxtPaintReport& again = unit->LastPaint();
        EXPECT_EQ(again.panesWhole + again.panesPartly + again.titlesDrawn, 0);
        EXPECT_FALSE(again.valueStripDrawn || again.dateStripDrawn);
        EXPECT_TRUE(unit->Picture() == whole);
    }

    KLineMarket market{kDayBars};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    TestLayoutShell layoutShell;
    UnitTable table;
    CComView2* view = nullptr;
    CFrameWnd* frame = nullptr;
    std::unique_ptr<CFxtUnit> unit;
    int stock = -1;
    int m_quotes = 0;
    DrawnLineTable savedLines;
};

// A new quote draws again only the columns of the newest bars, in 130 bars and in all of them; the cursor
// draws again only the legends.
TEST_F(KeptKLine, AQuoteDrawsTheNewestColumnsAndTheCursorTheLegends)
{
    for (int zoom : {0, 1}) {
        if (zoom == 1) {
            while (unit->m_visibleCount < unit->HeldBars() && unit->m_zoomCount < 2 * kDayBars)
                unit->ProcessMsg(WM_KEYDOWN, VK_DOWN, 0);
            ASSERT_GE(unit->m_visibleCount, kDayBars - 5);
        }
        const std::string shown = std::to_string(unit->m_visibleCount) + " bars";
        unit->ProcessMsg(WM_PAINT, 0, 0);
        for (float step : {0.001f, -0.002f}) {
            Quote(step);
            const FxtPaintReport report = unit->LastPaint();
            EXPECT_GE(report.panesPartly, 1) << shown;
            EXPECT_LE(report.barsRedrawn, 3 * 40) << shown;
            EXPECT_FALSE(report.dateStripDrawn) << shown;
            ExpectAsWhole("quote " + shown);
        }
        unit->ProcessMsg(WM_KEYDOWN, VK_LEFT, 1);
        ASSERT_EQ(unit->m_selectedPointFlag, 1);
        unit->ProcessMsg(WM_KEYDOWN, VK_LEFT, 1);
        // The keys move the cursor on the screen; the legends follow at the next paint.
        unit->ProcessMsg(WM_PAINT, 0, 0);
        const FxtPaintReport report = unit->LastPaint();
        EXPECT_EQ(report.panesKept, 3) << shown;
        EXPECT_GE(report.titlesDrawn, 1) << shown;
        EXPECT_FALSE(report.valueStripDrawn || report.dateStripDrawn) << shown;
        ExpectAsWhole("cursor " + shown);
        unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0);
        unit->ProcessMsg(WM_PAINT, 0, 0);
        ExpectAsWhole("cursor gone " + shown);
    }
}

// Each change the user makes, one after the other on the same unit.
TEST_F(KeptKLine, EveryChangeGivesTheWholePicture)
{
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"scroll",
         [&] {
             unit->ScrollBars(-25, 1);
             unit->ProcessMsg(WM_PAINT, 0, 0);
         }},
        {"quote while scrolled away", [&] { Quote(0.001f); }},
        {"scroll back",
         [&] {
             unit->ScrollBars(25, 1);
             unit->ProcessMsg(WM_PAINT, 0, 0);
         }},
        {"zoom in", [&] { unit->ProcessMsg(WM_KEYDOWN, VK_UP, 0); }},
        {"zoom out", [&] { unit->ProcessMsg(WM_KEYDOWN, VK_DOWN, 0); }},
        {"week", [&] { unit->ChangePeriod(CHART_WEEK); }},
        {"day", [&] { unit->ChangePeriod(CHART_DAY); }},
        {"indicator",
         [&] {
             unit->m_currentPane = 2;
             unit->SetPaneIndex(2, 0, KIND_INDICATOR, 1);
             unit->ProcessMsg(WM_PAINT, 0, 0);
         }},
        {"quote after the indicator", [&] { Quote(-0.001f); }},
        {"panes", [&] { unit->SetPaneCount(4, false); }},
        {"size",
         [&] {
             unit->ProcessMsg(WM_SIZE, 0, (kWidth - 90) | (kHeight - 60) << 16);
             unit->ProcessMsg(WM_PAINT, 0, 0);
         }},
        {"quote after the size", [&] { Quote(0.002f); }},
    };
    unit->ProcessMsg(WM_PAINT, 0, 0);
    for (const auto& c : changes) {
        c.change();
        ExpectAsWhole(c.what);
    }
}

// The bar styles, a special chart, a trading system, the percent axis and an overlay, each with a quote
// on the newest bar after it.
TEST_F(KeptKLine, StylesChartsAndAxesFollowAQuote)
{
    const struct {
        const char* what;
        std::function<void()> setup;
    } setups[] = {
        {"american bars", [&] { user.mainZb = 1; }},
        {"close line", [&] { user.mainZb = 2; }},
        {"close dots", [&] { user.mainZb = 3; }},
        {"tower", [&] { user.mainZb = 4; }},
        {"hollow up",
         [&] {
             user.mainZb = 0;
             user.realUPK = true;
         }},
        {"grid columns", [&] { user.xHidden = true; }},
        {"equivolume", [&] { unit->SetPaneIndex(1, 0, KIND_SPECIAL, 1); }},
        {"tower chart", [&] { unit->SetPaneIndex(1, 7, KIND_SPECIAL, 1); }},
        {"trading system",
         [&] {
             INDEXINSTANCE* system = unit->AddIndexByName(KIND_TRADING, "MA交易系统", -1);
             ASSERT_NE(system, nullptr);
             unit->m_panes[0].slots[unit->m_panes[0].count++] = system;
             unit->AllocOutputs(system, unit->HeldBars());
             unit->CalcIndexes();
         }},
        {"percent axis", [&] { unit->SetAxisMode(AXIS_PERCENT); }},
        {"log axis", [&] { unit->SetAxisMode(AXIS_LOG); }},
        {"point and figure",
         [&] {
             unit->SetAxisMode(AXIS_NORMAL);
             unit->SetChartKind(2);
         }},
    };
    for (const auto& s : setups) {
        s.setup();
        unit->ProcessMsg(WM_PAINT, 0, 0);
        ExpectAsWhole(std::string(s.what));
        Quote(0.001f);
        ExpectAsWhole(std::string(s.what) + " quote");
    }
}

// The user's lines over the chart: a line drawn with the mouse, then the quotes, the cursor and a scroll
// under it, and a line being placed.
TEST_F(KeptKLine, UserLinesOverTheKeptLayers)
{
    unit->ProcessMsg(WM_PAINT, 0, 0);
    const int* x = unit->BarXView();
    const int visible = std::min(unit->m_visibleCount, unit->HeldBars() - unit->m_firstVisible);
    ASSERT_GE(visible, 60);
    const auto at = [&](int bar) {
        const BARRECORD& b = unit->Bars()[unit->m_firstVisible + bar];
        return MAKELPARAM(x[bar], unit->GetYPos(0, b.close, 0));
    };
    auto stroke = [&](int from, int to) {
        unit->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, at(from));
        unit->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, at((from + to) / 2));
        unit->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, at(to));
        unit->ProcessMsg(WM_LBUTTONUP, 0, at(to));
    };
    unit->SetDrawTool(TOOL_SEGMENT);
    stroke(visible - 50, visible - 1);
    ASSERT_EQ(DrawnLines.count, 1);
    unit->ProcessMsg(WM_PAINT, 0, 0);
    ExpectAsWhole("line drawn");
    Quote(0.001f);
    ExpectAsWhole("quote under a line");
    unit->ProcessMsg(WM_KEYDOWN, VK_LEFT, 1);
    unit->ProcessMsg(WM_KEYDOWN, VK_LEFT, 1);
    unit->ProcessMsg(WM_PAINT, 0, 0);
    ExpectAsWhole("cursor under a line");
    unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0);
    unit->ScrollBars(-10, 1);
    unit->ProcessMsg(WM_PAINT, 0, 0);
    ExpectAsWhole("scroll under a line");
    // A second line half placed: its first point taken, the pointer elsewhere.
    unit->SetDrawTool(TOOL_CHANNEL);
    unit->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, at(10));
    unit->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, at(30));
    unit->ProcessMsg(WM_PAINT, 0, 0);
    ExpectAsWhole("line being placed");
    unit->ProcessMsg(WM_LBUTTONUP, 0, at(30));
    unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0);
    // The lines gone again: the next paints keep the layers.
    DrawnLines.count = 0;
    unit->SetDrawTool(TOOL_NONE);
    unit->ProcessMsg(WM_PAINT, 0, 0);
    ExpectAsWhole("lines gone");
}

}  // namespace
