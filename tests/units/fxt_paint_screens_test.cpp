// The K-line unit painted in a custom-layout view over the fixture market's local history: daily bars with
// MA, VOL, MACD and the capital-change marks, weekly bars on the percent axis with an overlay, 5-minute
// bars, the point-and-figure kind, every special chart and a trading system's signals. Each picture goes to
// screens\fxt_<name>.bmp, and its pixels are checked in the unit's parts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/window_capture.h"
#include "tests/units/fxt_unit_harness.h"
#include "units/com_view.h"

namespace {

using namespace units;
using namespace kline_test;

// Handed to the fixture market as its count of daily bars.
constexpr int kDayBars = 300;
// The unit's size in pixels, smaller than the 900 by 600 frame around it. WM_SIZE takes the two
// packed as kWidth | kHeight << 16; the shift binds tighter than the or, so the width fills the
// low word and the height the high one.
constexpr int kWidth = 800, kHeight = 500;

// SetUp builds the view in its frame, Load puts one unit in it, Picture paints that unit into the
// view's window, and Count reads the pixels back from the same window. Pane, Legend and the strips
// give parts in the unit's own coordinates, so they need Load first; ValueStrip, DateStrip and
// Scheme do not.
class KLinePictures : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
        // The names go into the settings before the view is made with a reference to them;
        // snprintf cuts a name that is too long and still ends it with a zero.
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
        // Static state that outlives a test, so it is set here before Load makes a unit.
        CFxtUnit::SetRememberedVisibleCount(130);
        SetChartValueAxisWidth(kValueAxisWidth);
    }
    // Runs even when an ASSERT ended SetUp early, hence the null check on the frame. The unit goes
    // first because it was made with pointers to the view and the table.
    void TearDown() override
    {
        unit.reset();
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) {
            view->SetEditMode(true);
            frame->DestroyWindow();
        }
        DispatchPending();
        SetChartValueAxisWidth(kValueAxisWidth);
    }
    // The size is set before the stock, and the data is requested last. Callers check Loaded()
    // straight afterwards, without pumping messages.
    void Load(int stock)
    {
        UNITINIT init{view, 0, &table, 9, FXT_UNIT, FXT_BIG, 1};
        unit = std::make_unique<CFxtUnit>(&init);
        unit->ProcessMsg(WM_SIZE, 0, kWidth | kHeight << 16);
        unit->SetStock(stock);
        unit->RequestData();
    }
    // Paints the unit, writes its picture and counts the pixels of each colour in a part of it.
    void Picture(const std::string& name)
    {
        // The paint is called directly, not waited for as a window message; the flush then
        // completes GDI's batched drawing before the window is captured or read.
        unit->ProcessMsg(WM_PAINT, 0, 0);
        ::GdiFlush();
        DispatchPending();
        CaptureWindow(frame->m_hWnd, "fxt_" + name);
    }
    // Counts exact matches only, so a blended shade of the colour is not counted. The part is
    // relative to the unit and is moved by the unit's area into the view's DC; its right and
    // bottom edges are excluded, and an empty part gives 0.
    int Count(RECT part, COLORREF colour)
    {
        HDC dc = ::GetDC(view->m_hWnd);
        const RECT area = unit->Area();
        int n = 0;
        for (int y = part.top; y < part.bottom; y += 1)
            for (int x = part.left; x < part.right; x += 1) n += ::GetPixel(dc, area.left + x, area.top + y) == colour;
        ::ReleaseDC(view->m_hWnd, dc);
        return n;
    }
    // The plot of a pane without its first 16 rows, so that legend text, which can share the
    // lines' colours, does not add to the count.
    RECT Pane(int p)
    {
        const ChartPane& pane = unit->m_panes[p];
        return RECT{pane.rect.left + 1, pane.rect.top + 16, pane.rect.right, pane.rect.bottom};
    }
    // Rows 1 to 13 of the pane, which end above where Pane starts.
    RECT Legend(int p)
    {
        const ChartPane& pane = unit->m_panes[p];
        return RECT{pane.rect.left + 1, pane.rect.top + 1, pane.rect.right, pane.rect.top + 14};
    }
    // The axis width is read at each call because it is global and can change. The value strip
    // stops at row 483 and the date strip starts at row 485, so no pixel belongs to both.
    RECT ValueStrip() { return RECT{kWidth - ChartValueAxisWidth() + 1, 0, kWidth, kHeight - 16}; }
    RECT DateStrip() { return RECT{1, kHeight - 15, kWidth - ChartValueAxisWidth(), kHeight}; }
    COLORREF Scheme(int i) { return g_DrawTools.SchemeColor(i); }

    KLineMarket market{kDayBars};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    TestLayoutShell layoutShell;
    UnitTable table;
    // Raw pointers that nothing here deletes; TearDown destroys the frame's window.
    CComView2* view = nullptr;
    CFrameWnd* frame = nullptr;
    std::unique_ptr<CFxtUnit> unit;
};

TEST_F(KLinePictures, DailyWithIndicatorsAndMarks)
{
    const int stock = market.StockWithEvents();
    ASSERT_GE(stock, 0);
    Load(stock);
    ASSERT_TRUE(unit->Loaded());
    ASSERT_EQ(unit->PaneCount(), 3);
    Picture("daily");
    // The two colours are summed so that the check does not depend on how many bars rise or fall.
    EXPECT_GT(Count(Pane(0), Scheme(3)) + Count(Pane(0), Scheme(4)), 200) << "the bars";
    EXPECT_GT(Count(Pane(1), Scheme(3)) + Count(Pane(1), Scheme(4)), 100) << "the volume sticks";
    EXPECT_GT(Count(Pane(2), Scheme(12)) + Count(Pane(2), Scheme(13)), 50) << "MACD's lines";
    EXPECT_GT(Count(Legend(0), Scheme(12)), 10) << "MA's first name in its line's colour";
    EXPECT_GT(Count(ValueStrip(), Scheme(2)), 50) << "value labels";
    EXPECT_GT(Count(DateStrip(), Scheme(2)), 20) << "date labels";
    // The grid of every pane: a step at least 30 pixels long, label rows recorded for the dotted lines.
    for (int p = 0; p < 3; ++p) {
        const GridRecord& grid = unit->PaintState().grids[p];
        ASSERT_TRUE(grid.exists) << p;
        // Turns the step from value units into pixels: a plot 200 pixels high with a span of 10
        // and a step of 2 gives 200 * 2 / 10 = 40, which passes.
        EXPECT_GE(unit->m_panes[p].plot.Height() * grid.step / grid.span, 30.0) << p;
        EXPECT_LE(unit->PaintState().labelRows[p].size(), 50u) << p;
    }
    EXPECT_GE(unit->PaintState().labelRows[0].size(), 4u);
    EXPECT_FALSE(unit->PaintState().labelRows[1].empty());
    // Legend items for every MA line drawn.
    EXPECT_GE(unit->PaintState().legend[0].size(), 3u);
}

// The cases run in order on one unit and build on each other: the 5-minute and point-and-figure
// pictures are set up without taking the first case's overlay away or resetting its axis mode.
TEST_F(KLinePictures, PeriodsKindsAndSpecialCharts)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
    };
    Load(market.FirstStock(0));
    ASSERT_TRUE(unit->Loaded());
    const Case cases[] = {
        {"weekly_percent_overlay",
         [&] {
             unit->SetPeriod(CHART_WEEK, 1);
             // The flag is raised only around AddIndex, then the instance is appended to pane 0 by
             // hand: with a count of 2 it lands in slot 2 and the count becomes 3. The data is
             // requested once the overlay is in place.
             unit->m_addingOverlay = 1;
             INDEXINSTANCE* overlay = unit->AddIndex(KIND_BARS, -1, market.FirstStock(1));
             unit->m_addingOverlay = 0;
             unit->m_panes[0].slots[unit->m_panes[0].count++] = overlay;
             unit->m_overlayPresent = 1;
             unit->m_overlayCount = 1;
             unit->RequestData();
             unit->SetAxisMode(AXIS_PERCENT);
         }},
        {"min5", [&] { unit->SetPeriod(CHART_MIN5, 1); }},
        {"point_figure", [&] { unit->SetChartKind(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        Picture(c.name);
        EXPECT_GT(Count(Pane(0), Scheme(3)) + Count(Pane(0), Scheme(4)), 100);
        EXPECT_GT(Count(DateStrip(), Scheme(2)), 20);
    }
    // Leaves the point-and-figure kind and the percent axis before the special charts; the period
    // is not set back here.
    unit->SetChartKind(0);
    unit->SetAxisMode(AXIS_NORMAL);
    for (int k = 0; k < kSpecialDrawings; ++k) {
        // Must stay in step with the drawings' order, as k picks both. With more drawings than
        // names the last entries would be null, and joining one to a std::string is undefined.
        static const char* const kNames[kSpecialDrawings] = {"equvol", "equk", "can", "ox",
                                                             "oxhl",   "tpo",  "tbl", "tow"};
        SCOPED_TRACE(kNames[k]);
        unit->SetPaneIndex(1, k, KIND_SPECIAL, 1);
        Picture(std::string("special_") + kNames[k]);
        // The drawings share one threshold over a sum of colours, two of them fixed and not from
        // the scheme. If two of these colours were equal, their pixels would count twice.
        const int coloured = Count(Pane(1), Scheme(3)) + Count(Pane(1), Scheme(4)) + Count(Pane(1), Scheme(5)) +
                             Count(Pane(1), Scheme(9)) + Count(Pane(1), RGB(255, 0, 0)) +
                             Count(Pane(1), RGB(0, 128, 0));
        EXPECT_GT(coloured, 50);
    }
}

TEST_F(KLinePictures, TradingSystemSignals)
{
    Load(market.FirstStock(0));
    ASSERT_TRUE(unit->Loaded());
    INDEXINSTANCE* system = unit->AddIndexByName(KIND_TRADING, "MA交易系统", -1);
    ASSERT_NE(system, nullptr);
    unit->m_panes[0].slots[unit->m_panes[0].count++] = system;
    // The outputs are allocated for every held bar before the calculation, which is what lets the
    // loop below index them up to HeldBars().
    unit->AllocOutputs(system, unit->HeldBars());
    unit->CalcIndexes();
    int signals = 0;
    // Counts signals among the visible bars only, since one out of view would leave nothing to
    // find in the picture. The window may reach past the last held bar, so both limits apply. A
    // value of 1 or -1 counts, while 0 or no data does not.
    for (int i = unit->m_firstVisible; i < unit->m_firstVisible + unit->m_visibleCount && i < unit->HeldBars(); ++i)
        for (int k = 0; k < 2; ++k)
            signals += !IsCalcNoData(system->outputs[k][i]) && std::fabs(system->outputs[k][i]) > 0.1f;
    ASSERT_GT(signals, 0);
    Picture("trading_system");
    // The buy and sell signs: red and lime pixels of the icons in pane 0.
    EXPECT_GT(Count(Pane(0), RGB(255, 0, 0)) + Count(Pane(0), RGB(0, 255, 0)), 20);
}

TEST_F(KLinePictures, HeightRuleInfoLineAndFormulaNotes)
{
    Load(market.FirstStock(0));
    ASSERT_TRUE(unit->Loaded());
    // Nothing is painted at 16 pixels of height; at 17 the unit paints.
    for (const int height : {16, 17}) {
        unit->ProcessMsg(WM_SIZE, 0, kWidth | height << 16);
        HDC dc = ::GetDC(view->m_hWnd);
        const RECT a = unit->Area();
        // A marker colour fills the unit's area before the paint. At height 16 all 800 * 16 =
        // 12800 pixels must keep it; at 17 at least one of 13600 must change. The check compares
        // two booleans, so it covers both heights.
        HBRUSH marker = ::CreateSolidBrush(RGB(1, 2, 3));
        ::FillRect(dc, &a, marker);
        ::DeleteObject(marker);
        ::ReleaseDC(view->m_hWnd, dc);
        unit->ProcessMsg(WM_PAINT, 0, 0);
        ::GdiFlush();
        EXPECT_EQ(Count(RECT{0, 0, kWidth, height}, RGB(1, 2, 3)) == kWidth * height, height == 16) << height;
    }
    // Back to full height, which the pane positions used below depend on.
    unit->ProcessMsg(WM_SIZE, 0, kWidth | kHeight << 16);

    // Without the info window pane 0's strip is 28 pixels and its second line shows the cursor bar's values.
    user.fxtShowInfoDlg = false;
    // Fills in the values of the last held bar before the paint that shows them.
    unit->FormatBarValues(unit->HeldBars() - 1);
    Picture("info_line");
    const ChartPane& top = unit->m_panes[0];
    const RECT second = {top.rect.left + 1, top.rect.top + 15, kWidth - ChartValueAxisWidth(), top.rect.top + 28};
    EXPECT_GT(Count(second, Scheme(9)) + Count(second, Scheme(3)) + Count(second, Scheme(6)) + Count(second, Scheme(5)),
              40);
    user.fxtShowInfoDlg = true;

    // A formula that did not compile shows its note in its pane and none of its lines.
    INDEXINSTANCE* macd = unit->m_panes[2].slots[0];
    ASSERT_NE(macd, nullptr);
    // The record is changed in place through the const_cast, so its flags are saved and put back.
    // No ASSERT stands between the two, as an early return would leave the flag set; the counts
    // afterwards read pixels already painted.
    tag_INDEXINFO* record = const_cast<tag_INDEXINFO*>(unit->FormulaOf(*macd));
    ASSERT_NE(record, nullptr);
    const uint32_t flags = record->stateFlags;
    record->stateFlags |= CALC_STATE_NOT_COMPILED;
    Picture("not_compiled");
    record->stateFlags = flags;
    EXPECT_GT(Count(Pane(2), Scheme(9)), 30);
    EXPECT_EQ(Count(Pane(2), Scheme(12)) + Count(Pane(2), Scheme(13)), 0);
}

// Page 8 of the composite view: nine multi-stock cells, each a K-line unit of the style FXT_MULTI with its
// quote header and two panes.
TEST_F(KLinePictures, TheCompositeViewsPageEightShowsMultiStockCharts)
{
    // This test has a view and frame of its own and never calls Load, so the fixture's unit is
    // null and Count and Pane cannot be used.
    auto* composite = new CComView(UnitViewContext{market.Session(), answers, user, viewShell}, ComViewOptions(), 0);
    CFrameWnd* page = MakeTestFrame(composite, 1000, 700, "多股K线");
    ASSERT_NE(page, nullptr);
    std::vector<short> list;
    // Alternates the first argument between 0 and 1 and raises the second every two stocks: i = 5
    // asks for FirstStock(1, 2).
    for (int i = 0; i < 12; ++i) list.push_back(static_cast<short>(market.FirstStock(i % 2, i / 2)));
    composite->SetStockList(list.data(), static_cast<int>(list.size()), list[0]);
    composite->SetPageCode(0x20100, list[0]);
    composite->OnViewCommand(900);  // the multi-stock intraday page, and from there its K-line page
    composite->OnViewCommand(300);
    ASSERT_EQ(composite->PageCodeValue(), 0x80000);
    ASSERT_GE(composite->Units().count, 4);
    std::vector<CFxtUnit*> cells;
    // Units of another type are left out by the cast, so the equal sizes checked next prove that
    // each unit on the page is a K-line unit.
    for (int s = 0; s < composite->Units().count; ++s)
        if (auto* cell = dynamic_cast<CFxtUnit*>(composite->Units().slots[s].unit)) cells.push_back(cell);
    ASSERT_EQ(cells.size(), static_cast<size_t>(composite->Units().count));
    for (CFxtUnit* cell : cells) EXPECT_EQ(cell->Style(), FXT_MULTI);
    // Unlike in Load's tests, messages are pumped here until every cell has its data; a cell
    // painted earlier could lack bars.
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (CFxtUnit* cell : cells)
                if (!cell->Loaded()) return false;
            return true;
        },
        20000));
    // SendMessage returns only after the view has handled the repaint, so the pixels can be read
    // after the flush.
    composite->SendMessage(UM_REPAINTUNITS, 0, 0);
    ::GdiFlush();
    DispatchPending();
    CaptureWindow(page->m_hWnd, "fxt_page8");
    // The page has changed the global axis width; TearDown sets it back for the next test.
    EXPECT_EQ(ChartValueAxisWidth(), kMultiValueAxisWidth);
    // Every cell shows its bars in the rising and falling colours.
    HDC dc = ::GetDC(composite->m_hWnd);
    for (CFxtUnit* cell : cells) {
        const RECT a = cell->Area();
        int coloured = 0;
        // Skips the top 18 rows and the value axis on the right, and samples every second column,
        // so the count is roughly half the coloured pixels.
        for (int y = a.top + 18; y < a.bottom; y += 1)
            for (int x = a.left; x < a.right - kMultiValueAxisWidth; x += 2) {
                const COLORREF c = ::GetPixel(dc, x, y);
                coloured += c == Scheme(3) || c == Scheme(4);
            }
        EXPECT_GT(coloured, 50) << cell->Stock();
    }
    ::ReleaseDC(composite->m_hWnd, dc);
    // TearDown destroys only the fixture's own frame, so this one is closed here.
    page->DestroyWindow();
    DispatchPending();
}

}  // namespace
