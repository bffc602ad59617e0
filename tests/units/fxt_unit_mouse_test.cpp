// The K-line unit under the pointer and the keys, over the fixture market's local history in a custom-layout
// view: the zoom keys, the zoom box of a left drag, the date-strip drag, the sub-pane enlarged by a
// double-click and back, the cross cursor (pictures screens\fxt_cross.bmp and fxt_enlarged.bmp), a press
// that selects the bars, the newest bar following the stock's quote, the overlaid instruments (picture
// screens\fxt_auto_overlay.bmp), and a three-decimal stock's prices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/prices.h"
#include "tests/app/window_capture.h"
#include "tests/harness/scoped_value.h"
#include "tests/units/fxt_unit_harness.h"
#include "units/com_view.h"
#include "units/kline/logic/fxt_texts.h"

namespace {

using namespace units;
using namespace kline_test;

constexpr int kMouseDayBars = 320;
constexpr int kMouseWidth = 800, kMouseHeight = 500;

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

class KLinePointer : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
        for (int i = 0; i < kFavUseZbCount; ++i)
            std::snprintf(user.favUseZb[i], sizeof user.favUseZb[i], "%s", kFavUseZbNames[i]);
        for (int i = 0; i < kOftenUseZbCount; ++i)
            std::snprintf(user.oftenUseZb[i], sizeof user.oftenUseZb[i], "%s", kOftenUseZbNames[i]);
        user.zbWinNum = 4;
        view = new CComView2(UnitViewContext{market.Session(), answers, user, viewShell},
                             ComView2Options{market.UserPath()}, layoutShell);
        frame = MakeTestFrame(view, 900, 600, "K线");
        ASSERT_NE(frame, nullptr);
        DispatchPending();
        CFxtUnit::SetRememberedVisibleCount(130);
        SetChartValueAxisWidth(kValueAxisWidth);
    }
    void TearDown() override
    {
        unit.reset();
        TheTestShell.message = nullptr;
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) {
            view->SetEditMode(true);
            frame->DestroyWindow();
        }
        DispatchPending();
        SetChartValueAxisWidth(kValueAxisWidth);
        market.Session().State().capital.adjustType = 0;
    }
    void Load(int stock)
    {
        UNITINIT init{view, 0, &table, 9, FXT_UNIT, FXT_BIG, 1};
        unit = std::make_unique<CFxtUnit>(&init);
        unit->ProcessMsg(WM_SIZE, 0, kMouseWidth | kMouseHeight << 16);
        unit->SetStock(stock);
        unit->RequestData();
        unit->ProcessMsg(WM_PAINT, 0, 0);
    }
    void Picture(const std::string& name)
    {
        ::GdiFlush();
        DispatchPending();
        CaptureWindow(frame->m_hWnd, "fxt_" + name);
    }
    int X(int bar) const { return unit->m_barX[static_cast<size_t>(bar)]; }
    // A row of pane 0 where a press at bar `bar` hits nothing (the zoom box opens there).
    int EmptyRow(int bar)
    {
        const ChartPane& pane = unit->m_panes[0];
        for (int y = pane.plot.bottom - 1; y > pane.plot.top + 4; --y) {
            const int hit = unit->HitTestObject(X(bar), y);
            if (hit == 0) return y;
        }
        return -1;
    }
    void Drag(int fromX, int toX, int y)
    {
        unit->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(fromX, y));
        unit->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, At((fromX + toX) / 2, y));
        unit->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, At(toX, y));
        unit->ProcessMsg(WM_LBUTTONUP, 0, At(toX, y));
    }
    std::vector<std::string> PaneFirstNames() const
    {
        std::vector<std::string> names;
        for (int p = 0; p < unit->PaneCount(); ++p)
            names.push_back(unit->m_panes[p].count > 0 ? unit->m_panes[p].slots[0]->name : "");
        return names;
    }

    KLineMarket market{kMouseDayBars};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    TestLayoutShell layoutShell;
    UnitTable table;
    CComView2* view = nullptr;
    CFrameWnd* frame = nullptr;
    std::unique_ptr<CFxtUnit> unit;
};

TEST_F(KLinePointer, ZoomKeys)
{
    Load(market.FirstStock(1));
    ASSERT_TRUE(unit->Loaded());
    const int held = unit->HeldBars();
    ASSERT_GT(held, 300);
    struct Row {
        int zoom;
        WPARAM key;
        int after;
    };
    const Row rows[] = {{300, VK_UP, 200}, {300, VK_DOWN, 500}, {12, VK_UP, 8}, {8, VK_UP, 8}, {20, VK_DOWN, 40}};
    for (const Row& r : rows) {
        unit->m_zoomCount = r.zoom;
        unit->ProcessMsg(WM_KEYDOWN, r.key, 0);
        EXPECT_EQ(r.after, unit->m_zoomCount) << r.zoom << ' ' << r.key;
    }
    // Offline with the whole history shown, Down does nothing.
    unit->m_zoomCount = held + 3;
    unit->ProcessMsg(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(held + 3, unit->m_zoomCount);
}

TEST_F(KLinePointer, TheZoomBox)
{
    Load(market.FirstStock(1));
    ASSERT_TRUE(unit->Loaded());
    struct Row {
        const char* what;
        int start;
        int span;
        bool toNewest;
        int zoom;
        int firstShift;
    };
    const Row rows[] = {
        {"s to s+12", 20, 12, false, 12, -1},
        {"s to the newest", 0, 0, true, 16, 0},
        {"4 bars", 20, 4, false, -1, 0},
    };
    for (const Row& r : rows) {
        unit->m_zoomCount = 63;
        unit->m_lastVisible = unit->HeldBars() - 1;
        unit->ProcessMsg(WM_PAINT, 0, 0);
        const int first = unit->m_firstVisible;
        const int visible = unit->m_visibleCount;
        const int start = r.toNewest ? visible - 13 : r.start;
        const int end = r.toNewest ? visible - 1 : r.start + r.span;
        ASSERT_EQ(first + visible - 1, unit->HeldBars() - 1) << r.what;
        const int y = EmptyRow(first + start);
        ASSERT_GT(y, 0) << r.what;
        const int boxes = unit->ZoomBoxesApplied();
        Drag(X(first + start), X(first + end), y);
        EXPECT_EQ(boxes + 1, unit->ZoomBoxesApplied()) << r.what;
        if (r.zoom < 0) {
            EXPECT_EQ(63, unit->m_zoomCount) << r.what;
            EXPECT_EQ(first, unit->m_firstVisible) << r.what;
            continue;
        }
        EXPECT_EQ(r.zoom, unit->m_zoomCount) << r.what;
        EXPECT_EQ(first + start + r.firstShift, unit->m_firstVisible) << r.what;
        EXPECT_EQ(-1, unit->m_selectedBar) << r.what;
        // A drag onto the newest bar keeps it in view.
        if (r.toNewest) {
            EXPECT_EQ(unit->HeldBars() - 1, unit->m_lastVisible) << r.what;
        }
    }
}

// A drag in the date strip grows or shrinks the zoom count by the bars between the anchor and the pointer,
// each move: towards the older bars down to 20 slots, towards the newer ones up to the held bars and ten more.
TEST_F(KLinePointer, TheDateStripDrag)
{
    Load(market.FirstStock(1));
    ASSERT_TRUE(unit->Loaded());
    const int held = unit->HeldBars();
    const int y = kMouseHeight - 8;
    unit->m_zoomCount = 63;
    unit->ProcessMsg(WM_PAINT, 0, 0);
    const int first = unit->m_firstVisible;
    unit->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(X(first + 50), y));
    for (int x = X(first + 50) - 20; x > 2; x -= 20) unit->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, At(x, y));
    unit->ProcessMsg(WM_LBUTTONUP, 0, At(2, y));
    EXPECT_EQ(20, unit->m_zoomCount);

    unit->m_zoomCount = 63;
    unit->ProcessMsg(WM_PAINT, 0, 0);
    const int first2 = unit->m_firstVisible;
    unit->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(X(first2 + 5), y));
    for (int x = X(first2 + 5) + 20; x < 750; x += 20) unit->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, At(x, y));
    unit->ProcessMsg(WM_LBUTTONUP, 0, At(750, y));
    EXPECT_EQ(held + 10, unit->m_zoomCount);
}

TEST_F(KLinePointer, ADoubleClickEnlargesASubPaneAndTheNextBringsThePanesBack)
{
    Load(market.FirstStock(1));
    ASSERT_TRUE(unit->Loaded());
    ASSERT_EQ(4, unit->PaneCount());
    const std::vector<std::string> before = PaneFirstNames();
    const ChartPane& third = unit->m_panes[2];
    const int y = (third.plot.top + third.plot.bottom) / 2;
    unit->ProcessMsg(WM_LBUTTONDBLCLK, MK_LBUTTON, At(300, y));
    ASSERT_EQ(2, unit->PaneCount());
    EXPECT_TRUE(unit->Enlarged());
    EXPECT_EQ((std::vector<std::string>{before[0], before[2]}), PaneFirstNames());
    EXPECT_EQ(4, user.zbWinNum);
    unit->ProcessMsg(WM_PAINT, 0, 0);
    EXPECT_GT(unit->m_panes[1].rect.Height(), unit->m_panes[0].rect.Height() / 2);
    Picture("enlarged");
    const ChartPane& second = unit->m_panes[1];
    unit->ProcessMsg(WM_LBUTTONDBLCLK, MK_LBUTTON, At(300, (second.plot.top + second.plot.bottom) / 2));
    EXPECT_EQ(4, unit->PaneCount());
    EXPECT_FALSE(unit->Enlarged());
    EXPECT_EQ(before, PaneFirstNames());
    for (int i = 0; i < kFavUseZbCount; ++i) EXPECT_STREQ(kFavUseZbNames[i], user.favUseZb[i]) << i;
}

TEST_F(KLinePointer, TheCrossCursorFollowsThePointer)
{
    Load(market.FirstStock(1));
    ASSERT_TRUE(unit->Loaded());
    const ChartPane& pane0 = unit->m_panes[0];
    const int y = (pane0.plot.top + pane0.plot.bottom) / 2;
    const int bar = unit->m_firstVisible + 30;
    unit->ProcessMsg(WM_LBUTTONDBLCLK, MK_LBUTTON, At(X(bar), y));
    EXPECT_EQ(1, unit->m_crossCursor);
    EXPECT_EQ(bar, unit->m_selectedBar);
    unit->ProcessMsg(WM_MOUSEMOVE, 0, At(X(bar + 10), y + 7));
    EXPECT_EQ(bar + 10, unit->m_selectedBar);
    EXPECT_EQ(X(bar + 10), unit->m_crossPoint.x);
    EXPECT_EQ(y + 7, unit->m_crossPoint.y);
    // The cross is on the screen: the column under it differs from the one beside it.
    Picture("cross");
    HDC dc = ::GetDC(view->m_hWnd);
    const RECT area = unit->Area();
    const COLORREF on = ::GetPixel(dc, area.left + X(bar + 10), area.top + pane0.plot.bottom - 3);
    const COLORREF rowOn = ::GetPixel(dc, area.left + 3, area.top + y + 7);
    ::ReleaseDC(view->m_hWnd, dc);
    // The background under an XOR pen of background ^ text shows the text colour.
    EXPECT_NE(RGB(0, 0, 0), on);
    EXPECT_NE(RGB(0, 0, 0), rowOn);
    unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(0, unit->m_crossCursor);
}

TEST_F(KLinePointer, APressBetweenHighAndLowSelectsTheBars)
{
    Load(market.FirstStock(1));
    ASSERT_TRUE(unit->Loaded());
    const int bar = unit->m_firstVisible + 40;
    const BARRECORD b = unit->Bars()[bar];
    const int y = (unit->GetYPos(0, b.high, 0) + unit->GetYPos(0, b.low, 0)) / 2;
    ASSERT_GE(unit->GetYPos(0, b.low, 0) - unit->GetYPos(0, b.high, 0), 2) << "a bar too short to press";
    unit->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(X(bar), y));
    unit->ProcessMsg(WM_LBUTTONUP, 0, At(X(bar), y));
    EXPECT_TRUE(unit->SelectedObject().selected);
    EXPECT_EQ(KIND_BARS, unit->SelectedObject().kind);
    EXPECT_TRUE(unit->PaintState().selection.selected);
}

// The newest day bar follows the stock's quote; a new data date appends a bar; under the backward
// adjustment nothing moves.
TEST_F(KLinePointer, TheNewestBarFollowsTheQuote)
{
    const int stock = market.FirstStock(1);
    Load(stock);
    ASSERT_TRUE(unit->Loaded());
    AppState& state = market.Session().State();
    state.closedDayFlag = false;
    CStockDataMgr& stocks = market.Session().StockData();
    STOCKRECORD* record = market.Record(stock);
    ASSERT_NE(record, nullptr);
    const int n = unit->HeldBars();
    const BARRECORD last = unit->Bars()[n - 1];
    QUOTERECORD q = {};
    q.prevClose = last.close;
    q.open = last.close * 1.01f;
    q.high = last.close * 1.05f;
    q.low = last.close * 0.99f;
    q.last = last.close * 1.03f;
    q.volume = 12345;
    q.amount = 9876543.0f;
    const int position = stock - (record->market == 1 ? stocks.GetMarketStockCount(0) : 0);
    stocks.SetStockQuote(record->market, position, &q);

    struct Row {
        const char* what;
        int adjust;
        int dataDate;
        int bars;
        bool moved;
    };
    const int lastDate = last.date;
    const int nextDate = lastDate + 1;
    const Row rows[] = {
        {"under the backward adjustment nothing moves", 2, lastDate, n, false},
        {"the same day: the bar follows", 0, lastDate, n, true},
        {"a new data date: a bar more", 0, nextDate, n + 1, true},
    };
    for (const Row& r : rows) {
        state.capital.adjustType = r.adjust;
        state.dataDate = r.dataDate;
        const int updates = unit->LiveUpdates();
        unit->RereadQuote();
        EXPECT_EQ(r.bars, unit->HeldBars()) << r.what;
        const BARRECORD now = unit->Bars()[unit->HeldBars() - 1];
        if (!r.moved) {
            EXPECT_EQ(updates, unit->LiveUpdates()) << r.what;
            EXPECT_FLOAT_EQ(last.close, now.close) << r.what;
            continue;
        }
        EXPECT_EQ(updates + 1, unit->LiveUpdates()) << r.what;
        EXPECT_EQ(r.dataDate, now.date) << r.what;
        EXPECT_FLOAT_EQ(q.last, now.close) << r.what;
        EXPECT_FLOAT_EQ(q.high, now.high) << r.what;
        EXPECT_EQ(static_cast<uint32_t>(12345 * record->unit), now.volume) << r.what;
    }
}

// The bar texts the data window shows follow the live bar under either cursor: the keys' cursor on the
// newest bar shows its new close; the mouse's cross over an older bar keeps that bar's texts, and over the
// newest one follows it. (The live update once refreshed them only under the cross, and then for the keys'
// cursor bar, wherever the cross was.)
TEST_F(KLinePointer, TheCursorTextsFollowTheLiveBarUnderEitherCursor)
{
    const int stock = market.FirstStock(1);
    Load(stock);
    ASSERT_TRUE(unit->Loaded());
    AppState& state = market.Session().State();
    state.closedDayFlag = false;
    CStockDataMgr& stocks = market.Session().StockData();
    STOCKRECORD* record = market.Record(stock);
    ASSERT_NE(record, nullptr);
    const int n = unit->HeldBars();
    const BARRECORD newest = unit->Bars()[n - 1];
    state.dataDate = newest.date;
    const int position = stock - (record->market == 1 ? stocks.GetMarketStockCount(0) : 0);
    auto price = [&](float value) {
        char text[32];
        std::snprintf(text, sizeof text, record->decimals == 3 ? "%.3f" : "%.2f", value);
        return std::string(text);
    };
    // The quote moves the newest bar's close to `last`.
    auto quote = [&](float last) {
        QUOTERECORD q = {};
        q.prevClose = newest.close;
        q.open = newest.close;
        q.high = std::max(newest.close, last) * 1.01f;
        q.low = std::min(newest.close, last) * 0.99f;
        q.last = last;
        q.volume = 2345;
        q.amount = 1234567.0f;
        stocks.SetStockQuote(record->market, position, &q);
        unit->RereadQuote();
        const float close = unit->Bars()[n - 1].close;
        EXPECT_FLOAT_EQ(last, close);
    };
    const int y = (unit->m_panes[0].plot.top + unit->m_panes[0].plot.bottom) / 2;

    // The keys' cursor: Left puts it on the newest bar.
    unit->ProcessMsg(WM_KEYDOWN, VK_LEFT, 1);
    ASSERT_EQ(1, unit->m_selectedPointFlag);
    ASSERT_EQ(n - 1, unit->m_cursorBar);
    quote(newest.close * 1.04f);
    EXPECT_EQ(price(newest.close * 1.04f), SharedBarValueTexts().close) << "the keys' cursor on the newest bar";
    unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0);

    // The mouse's cross over the sixth bar from the end, then over the newest.
    const int older = n - 6;
    const float olderClose = unit->Bars()[older].close;
    unit->ProcessMsg(WM_LBUTTONDBLCLK, MK_LBUTTON, At(X(older), y));
    unit->ProcessMsg(WM_MOUSEMOVE, 0, At(X(older), y + 3));
    ASSERT_EQ(1, unit->m_crossCursor);
    quote(newest.close * 0.97f);
    EXPECT_EQ(price(olderClose), SharedBarValueTexts().close) << "the cross over an older bar";
    unit->ProcessMsg(WM_MOUSEMOVE, 0, At(X(n - 1), y));
    quote(newest.close * 0.95f);
    EXPECT_EQ(price(newest.close * 0.95f), SharedBarValueTexts().close) << "the cross over the newest bar";
    unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0);
}

// A warrant's and a fund's prices show with three decimals however their stock record came: the login's code
// tables carry the host's decimals (hostDecimals) and leave the record's own decimals byte 0, and the chart takes
// the decimals the stock's code gives (GetPriceDecimals), as the quote panels do. The chart once read the byte:
// a three-decimal stock downloaded at the login showed its data window's prices and its legends with two
// decimals and the labels of its highest high and lowest low with none ("1" for 1.297). The chart is the same
// picture with the byte 0 as with 3 (the stock file's), and its cursor texts have three decimals.
TEST_F(KLinePointer, AThreeDecimalStockShowsThreeDecimalsWhateverItsRecordsDecimalsByte)
{
    const struct {
        int market;
        const char* prefix;
    } cases[] = {{0, "08"}, {1, "500"}};
    for (const auto& c : cases) {
        int stock = -1;
        for (const STOCKRECORD& s : fixture::BuildMarketData(market.options).market[c.market].stocks)
            if (std::strncmp(s.code, c.prefix, std::strlen(c.prefix)) == 0 &&
                (stock = market.Index(s.code, c.market)) >= 0)
                break;
        ASSERT_GE(stock, 0) << c.prefix;
        STOCKRECORD* record = market.Record(stock);
        ASSERT_NE(record, nullptr);
        SCOPED_TRACE(std::string(record->code, 6));
        ASSERT_EQ(3, GetPriceDecimals(record));
        const ScopedValue<uint8_t> keepByte(record->decimals);
        ScreenPicture pictures[2];
        for (int i = 0; i < 2; ++i) {
            record->decimals = i == 0 ? 3 : 0;
            CFxtUnit::SetRememberedVisibleCount(130);
            Load(stock);
            ASSERT_TRUE(unit->Loaded());
            ::GdiFlush();
            DispatchPending();
            pictures[i] = TakeScreenPicture(view->m_hWnd);
        }
        int differing = 0;
        for (int y = 0; y < std::min(pictures[0].height, pictures[1].height); ++y)
            for (int x = 0; x < std::min(pictures[0].width, pictures[1].width); ++x)
                differing += pictures[0].At(x, y) != pictures[1].At(x, y);
        EXPECT_GT(pictures[0].width * pictures[0].height, 0);
        EXPECT_EQ(0, differing) << "the chart differs with the decimals byte 0";
        if (differing != 0) Picture(std::string("three_decimals_") + c.prefix);

        // The keys' cursor on the newest bar: its prices in the data window's texts.
        const BARRECORD newest = unit->Bars()[unit->HeldBars() - 1];
        unit->ProcessMsg(WM_KEYDOWN, VK_LEFT, 1);
        ASSERT_EQ(unit->HeldBars() - 1, unit->m_cursorBar);
        char close[32], high[32];
        std::snprintf(close, sizeof close, "%.3f", newest.close);
        std::snprintf(high, sizeof high, "%.3f", newest.high);
        EXPECT_EQ(close, std::string(SharedBarValueTexts().close));
        EXPECT_EQ(high, std::string(SharedBarValueTexts().high));
        unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0);
    }
}

std::vector<int> OverlayStocks(const CFxtUnit& unit)
{
    std::vector<int> stocks;
    for (int s = 1; s < unit.m_panes[0].count; ++s)
        if (unit.m_panes[0].slots[s]->kind == KIND_BARS) stocks.push_back(unit.m_panes[0].slots[s]->stock);
    return stocks;
}

// The market index overlaid automatically: 399001 for a Shenzhen stock, nothing for 399001 itself; the
// switch off removes the overlays with the normal axis.
TEST_F(KLinePointer, AutomaticOverlays)
{
    const int shenzhenIndex = market.Index("399001", 0);
    ASSERT_GE(shenzhenIndex, 0);
    const int stock = market.FirstStock(0);
    struct Row {
        const char* what;
        int stock;
        std::vector<int> overlays;
    };
    const Row rows[] = {
        {"a Shenzhen stock", stock, {shenzhenIndex}},
        {"399001 itself", shenzhenIndex, {}},
    };
    int asked = 0;
    TheTestShell.message = [&](HWND, const char*, const char*, unsigned) {
        ++asked;
        return IDYES;
    };
    for (const Row& r : rows) {
        user.autoOverlay[0] = AutoOverlaySettings{};
        user.autoOverlay[0].switches = 1;
        Load(r.stock);
        ASSERT_TRUE(unit->Loaded()) << r.what;
        EXPECT_EQ(r.overlays, OverlayStocks(*unit)) << r.what;
        EXPECT_EQ(static_cast<int>(r.overlays.size()), unit->m_overlayCount) << r.what;
        const int lastStock = user.autoOverlay[0].lastStock;  // a packed field: copied before binding
        EXPECT_EQ(r.stock + 1, lastStock) << r.what;
    }
    EXPECT_EQ(0, asked) << "a load does not ask";

    // The switch offered by the host: the percent question, then the picture.
    user.autoOverlay[0] = AutoOverlaySettings{};
    Load(stock);
    ASSERT_TRUE(OverlayStocks(*unit).empty());
    user.autoOverlay[0].switches = 1;
    unit->RunOverlayCommand(CUnitBase::OverlayCommand::kAuto);
    EXPECT_EQ(1, asked);
    EXPECT_EQ(std::vector<int>{shenzhenIndex}, OverlayStocks(*unit));
    EXPECT_EQ(AXIS_PERCENT, unit->m_axisMode);
    unit->ProcessMsg(WM_PAINT, 0, 0);
    Picture("auto_overlay");
    // Applied again for the same stock: nothing changes.
    unit->RunOverlayCommand(CUnitBase::OverlayCommand::kAuto);
    EXPECT_EQ(std::vector<int>{shenzhenIndex}, OverlayStocks(*unit));
    // The last switch off: no overlay, the normal axis.
    user.autoOverlay[0].switches = 0;
    unit->RunOverlayCommand(CUnitBase::OverlayCommand::kOff);
    EXPECT_TRUE(OverlayStocks(*unit).empty());
    EXPECT_EQ(0, unit->m_overlayCount);
    EXPECT_EQ(AXIS_NORMAL, unit->m_axisMode);
}

// A picked instrument: the chart's own stock does nothing; No to the percent axis keeps the axis and still
// overlays; Yes changes to it; a fourth is refused.
TEST_F(KLinePointer, PickedOverlays)
{
    user.autoOverlay[0] = AutoOverlaySettings{};
    const int stock = market.FirstStock(1);
    Load(stock);
    ASSERT_TRUE(unit->Loaded());
    int answer = IDNO;
    std::vector<std::string> texts;
    TheTestShell.message = [&](HWND, const char* text, const char*, unsigned) {
        texts.push_back(text);
        return answer;
    };
    EXPECT_EQ(0, unit->AddChosenOverlay(stock));
    EXPECT_TRUE(OverlayStocks(*unit).empty());
    const int second = market.FirstStock(1, 1);
    EXPECT_EQ(1, unit->AddChosenOverlay(second));
    EXPECT_EQ(AXIS_NORMAL, unit->m_axisMode);
    EXPECT_EQ(std::vector<int>{second}, OverlayStocks(*unit));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ("是否换成百分比坐标 ?", texts.back());
    EXPECT_EQ(0, unit->AddChosenOverlay(second)) << "once is enough";
    answer = IDYES;
    const int third = market.FirstStock(1, 2);
    EXPECT_EQ(1, unit->AddChosenOverlay(third));
    EXPECT_EQ(AXIS_PERCENT, unit->m_axisMode);
    EXPECT_EQ(1, unit->AddChosenOverlay(market.FirstStock(1, 3)));
    EXPECT_EQ(3, unit->m_overlayCount);
    texts.clear();
    unit->RunOverlayCommand(CUnitBase::OverlayCommand::kAdd);
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ("最多只能叠加三只品种!", texts[0]);
    EXPECT_EQ(3, unit->m_overlayCount);
}

}  // namespace

namespace {

// The hover hints: a line of the indicator under the pointer, a trading signal, the bar's prices, a
// capital change's note; nothing right of the newest bar; the tip shown by the pointer.
TEST_F(KLinePointer, TheHintUnderThePointer)
{
    const int stock = market.StockWithRecentEvent(30);
    ASSERT_GE(stock, 0) << "the fixture market has no capital event in its last 30 days";
    Load(stock);
    ASSERT_TRUE(unit->Loaded());
    const int last = unit->m_lastVisible;
    const double pitch = unit->m_barBody + unit->m_barGap;
    const ChartPane& pane0 = unit->m_panes[0];
    EXPECT_EQ(0,
              unit->BuildHintText(X(last) + static_cast<int>(pitch / 2) + 2, (pane0.plot.top + pane0.plot.bottom) / 2));

    // An indicator line of pane 1.
    const int bar = unit->m_firstVisible + 50;
    const INDEXINSTANCE* sub = unit->m_panes[1].slots[0];
    ASSERT_EQ(KIND_INDICATOR, sub->kind);
    const float v = sub->outputs[0][bar];
    ASSERT_FALSE(IsCalcNoData(v));
    const int lineY = unit->GetYPos(1, v, 0);
    ASSERT_EQ(1, unit->BuildHintText(X(bar), lineY + 4));
    EXPECT_EQ(0u, unit->HintText().rfind(std::string(sub->name) + "(", 0)) << unit->HintText();

    // The bar's prices between its high and low (the first bar in view tall enough to point into).
    int tall = -1, high = 0, low = 0;
    for (int i = unit->m_firstVisible; i <= last && tall < 0; ++i) {
        high = unit->GetYPos(0, unit->Bars()[i].high, 0);
        low = unit->GetYPos(0, unit->Bars()[i].low, 0);
        if (low - high >= 2) tall = i;
    }
    ASSERT_GE(tall, 0) << "no bar in view is two pixels tall";
    ASSERT_EQ(1, unit->BuildHintText(X(tall), (high + low) / 2));
    EXPECT_NE(std::string::npos, unit->HintText().find("\n开盘:")) << unit->HintText();
    EXPECT_NE(std::string::npos, unit->HintText().find("\n涨幅:")) << unit->HintText();

    // A capital change's marker at the bottom of pane 0.
    const INDEXINSTANCE* gbbq = nullptr;
    for (int s = 0; s < pane0.count; ++s)
        if (pane0.slots[s]->kind == KIND_GBBQ) gbbq = pane0.slots[s];
    ASSERT_NE(gbbq, nullptr);
    int marked = -1;
    for (int i = unit->m_firstVisible + 5; i <= last && marked < 0; ++i)
        if (!IsCalcNoData(gbbq->outputs[0][i]) && gbbq->outputs[0][i] > 0.0001f) marked = i;
    ASSERT_GE(marked, 0) << "no capital change in view";
    ASSERT_EQ(1, unit->BuildHintText(X(marked), pane0.plot.bottom + 5));
    EXPECT_EQ(0u, unit->HintText().rfind("权息资料变动\n", 0)) << unit->HintText();

    // A trading system's buy mark eight pixels below a low.
    ASSERT_EQ(1, unit->ApplySignalByName(KIND_TRADING, "MA交易系统"));
    unit->ProcessMsg(WM_PAINT, 0, 0);
    const INDEXINSTANCE* system = unit->m_tradingInstance;
    ASSERT_NE(system, nullptr);
    // A buy mark with no line of pane 0's indicators near it (those come first in the pane).
    auto clearOfLines = [&](int i, int row) {
        for (int s = 0; s < pane0.count; ++s) {
            const INDEXINSTANCE* in = pane0.slots[s];
            if (in->kind != KIND_INDICATOR) continue;
            for (int k = 0; k < in->lineCount; ++k)
                if (!IsCalcNoData(in->outputs[k][i]) && std::abs(unit->GetYPos(0, in->outputs[k][i], s) - row) <= 6)
                    return false;
        }
        return true;
    };
    int buy = -1;
    for (int i = unit->m_firstVisible; i <= last && buy < 0; ++i)
        if (!IsCalcNoData(system->outputs[0][i]) && std::fabs(system->outputs[0][i]) > 0.1f &&
            clearOfLines(i, unit->GetYPos(0, unit->Bars()[i].low, 0) + 10))
            buy = i;
    ASSERT_GE(buy, 0) << "no buy signal in view";
    const int buyRow = unit->GetYPos(0, unit->Bars()[buy].low, 0) + 8;
    ASSERT_EQ(1, unit->BuildHintText(X(buy), buyRow + 3));
    EXPECT_EQ("MA交易系统:多头买入", unit->HintText());

    // The pointer shows it in the tip.
    const int tips = unit->TipsShown();
    unit->ProcessMsg(WM_MOUSEMOVE, 0, At(X(buy), buyRow + 2));
    EXPECT_EQ(tips + 1, unit->TipsShown());
    EXPECT_EQ("MA交易系统:多头买入", unit->HintText());
    Picture("hint");
}

// The assist area's pages: the information mine, the diary and the classified page, each shown first when
// asked for and otherwise only while the area is shown.
TEST_F(KLinePointer, TheAssistPages)
{
    Load(market.FirstStock(1));
    ASSERT_TRUE(unit->Loaded());
    viewShell.assistPages.clear();
    unit->ShowInfoMine(0);
    EXPECT_EQ(std::vector<int>{4}, viewShell.assistPages);
    unit->ShowInfoPages(true, true, 2);
    EXPECT_EQ((std::vector<int>{4, 4, 6}), viewShell.assistPages);
    unit->ShowInfoPages(false, true, 0);
    EXPECT_EQ((std::vector<int>{4, 4, 6, 6}), viewShell.assistPages);
    unit->ProcessMsg(ClassifiedInfoMessage(), 1, 0);
    EXPECT_EQ((std::vector<int>{4, 4, 6, 6, 5}), viewShell.assistPages);
    unit->ProcessMsg(DiaryMessage(), 1, 0);
    EXPECT_EQ((std::vector<int>{4, 4, 6, 6, 5, 6}), viewShell.assistPages);
    viewShell.assistPages.clear();
    unit->ProcessMsg(DiaryMessage(), 0, 0);
    unit->ProcessMsg(ClassifiedInfoMessage(), 0, 0);
    unit->ShowInfoPages(false, false, -1);
    EXPECT_TRUE(viewShell.assistPages.empty());
    // A double-click on a selected diary marker shows the diary page.
    ChartObject object;
    object.selected = true;
    object.kind = KIND_GGBW;
    unit->SelectObject(object);
    const ChartPane& pane0 = unit->m_panes[0];
    unit->ProcessMsg(WM_LBUTTONDBLCLK, MK_LBUTTON, At(200, pane0.plot.bottom - 5));
    EXPECT_EQ(std::vector<int>{6}, viewShell.assistPages);
}

// A pane border dragged: within five pixels it is taken; a move up is kept, one to the top or onto the
// neighbour's edge refused.
TEST_F(KLinePointer, PaneBordersDragged)
{
    Load(market.FirstStock(1));
    ASSERT_TRUE(unit->Loaded());
    ASSERT_EQ(4, unit->PaneCount());
    auto border = [&](int b) { return unit->m_panes[b].rect.bottom; };
    EXPECT_EQ(-1, unit->HitPaneBorder(border(0) - 6));
    EXPECT_EQ(0, unit->HitPaneBorder(border(0) + 5));
    EXPECT_EQ(1, unit->HitPaneBorder(border(1) - 5));
    EXPECT_EQ(-1, unit->HitPaneBorder(border(3)));  // the last pane's edge is no border

    auto drag = [&](int fromY, int toY) {
        unit->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(300, fromY));
        EXPECT_TRUE(unit->BorderDragging());
        unit->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, At(300, (fromY + toY) / 2));
        unit->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, At(300, toY));
        unit->ProcessMsg(WM_LBUTTONUP, 0, At(300, toY));
        EXPECT_FALSE(unit->BorderDragging());
    };
    const int first = border(0);
    drag(first + 2, first - 40);
    EXPECT_NEAR(first - 40, border(0), 1);
    const int moved = border(0);
    drag(moved, 0);
    EXPECT_EQ(moved, border(0));
    const int second = border(1);
    drag(second, moved - 3);
    EXPECT_EQ(second, border(1));
    drag(second, second - 10);
    EXPECT_NEAR(second - 10, border(1), 1);
}

// Pan mode: a left drag moves the bars with the pointer, a right drag stretches them; outside it a right
// press opens the right-drag box, which the next left press takes away.
TEST_F(KLinePointer, PanStretchAndTheRightBox)
{
    Load(market.FirstStock(1));
    ASSERT_TRUE(unit->Loaded());
    unit->m_zoomCount = 63;
    unit->m_lastVisible = unit->HeldBars() - 20;
    unit->ProcessMsg(WM_PAINT, 0, 0);
    const ChartPane& pane1 = unit->m_panes[1];
    const int y = (pane1.plot.top + pane1.plot.bottom) / 2;
    unit->SetPanMode(true);
    const int first = unit->m_firstVisible;
    const int press = first + 30;
    const int steps = unit->PanSteps();
    unit->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(X(press), y));
    unit->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, At(X(press - 10), y));
    EXPECT_EQ(steps + 1, unit->PanSteps());
    EXPECT_EQ(first + 10, unit->m_firstVisible);
    unit->ProcessMsg(WM_LBUTTONUP, 0, At(X(press - 10), y));

    const int zoom = unit->m_zoomCount;
    const int anchor = unit->m_firstVisible + 20;
    unit->ProcessMsg(WM_RBUTTONDOWN, MK_RBUTTON, At(X(anchor), y));
    unit->ProcessMsg(WM_MOUSEMOVE, MK_RBUTTON, At(X(anchor + 10), y));
    EXPECT_NE(zoom, unit->m_zoomCount);
    unit->ProcessMsg(WM_RBUTTONUP, 0, At(X(anchor + 10), y));
    unit->SetPanMode(false);

    KLineMenuCloser menus;
    unit->ProcessMsg(WM_RBUTTONDOWN, MK_RBUTTON, At(200, y));
    unit->ProcessMsg(WM_MOUSEMOVE, MK_RBUTTON, At(260, y + 20));
    unit->ProcessMsg(WM_RBUTTONUP, 0, At(260, y + 20));
    EXPECT_EQ(unit->LastMenu().place, kMenuRightBox);
    EXPECT_TRUE(unit->RightBoxOpen());
    EXPECT_EQ(1, unit->ContextPane());
    unit->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(300, y));
    unit->ProcessMsg(WM_LBUTTONUP, 0, At(300, y));
    EXPECT_FALSE(unit->RightBoxOpen());
}

}  // namespace
