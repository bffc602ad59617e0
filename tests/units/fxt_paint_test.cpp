// The K-line chart's painters in a memory bitmap: bar styles and their passes, the tower line, the
// overlays' rotating colours, the point-and-figure fallback, coloured K-lines, selection handles, volume
// sticks and broken lines; read back pixel by pixel.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "tests/units/fxt_chart_test_util.h"
#include "units/kline/fxt_painter.h"
#include "units/kline/fxt_unit.h"

namespace {

using namespace fxt_test;

// A 32-bit top-down DIB section with its DC.
class Canvas {
public:
    // Clear comes last because it paints through the DC and so needs the bitmap already selected.
    // The parameters shadow the members of the same name, which hold the same values by then.
    Canvas(int width, int height) : width(width), height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the section top-down, so row 0 in memory is the top row and At
        // can index by y directly.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel a DIB row needs no padding, so the row stride in pixels equals the
        // width; At and Bits depend on this.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc.Attach(::CreateCompatibleDC(nullptr));
        // The pixel memory belongs to the bitmap: m_bits is valid until the bitmap is deleted and
        // is never freed by itself.
        m_bitmap = ::CreateDIBSection(m_dc.m_hDC, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        // The DC's original object is kept because the destructor must select it back before it
        // can delete the bitmap.
        m_old = ::SelectObject(m_dc.m_hDC, m_bitmap);
        Clear();
    }
    // The order matters: GDI does not delete a bitmap that is still selected into a DC. Detach
    // takes the handle out of m_dc, so the CDC destructor does not delete it a second time.
    ~Canvas()
    {
        ::SelectObject(m_dc.m_hDC, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc.Detach());
    }
    // A copy would hold the same GDI handles, and both destructors would delete them.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    CDC* Dc() { return &m_dc; }
    // Fills with scheme colour 0, the same colour Drawn takes as background, so the scheme objects
    // must exist before a Canvas is made.
    void Clear()
    {
        g_DrawTools.FillSolid(&m_dc, 0, 0, width, height, g_DrawTools.SchemeColor(0));
        ::GdiFlush();
    }
    // GDI may batch its drawing, so it is flushed before the memory is read. A DIB pixel keeps red
    // in bits 16 to 23 while a COLORREF keeps it in the lowest byte: 0x00FF0000 becomes RGB(255,
    // 0, 0). Coordinates are not checked and must lie inside the canvas.
    COLORREF At(int x, int y)
    {
        ::GdiFlush();
        // The cast makes the product a size_t. On a canvas 443 wide, pixel (10, 2) is word 2 * 443
        // + 10 = 896.
        const uint32_t p = m_bits[static_cast<size_t>(y) * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Pixels that are not the background colour.
    std::vector<POINT> Drawn()
    {
        std::vector<POINT> out;
        const COLORREF back = g_DrawTools.SchemeColor(0);
        // Points come out row by row from the top. A pixel painted in the background colour itself
        // is not reported.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) != back) out.push_back(POINT{x, y});
        return out;
    }
    // The background is never in the set, so comparing it with a one-colour set also proves that
    // something was drawn; a blank canvas gives an empty set.
    std::set<COLORREF> Colours()
    {
        std::set<COLORREF> out;
        for (const POINT& p : Drawn()) out.insert(At(p.x, p.y));
        return out;
    }
    // Copies the raw words, including the top byte that At drops, so two canvases can be compared
    // after further painting.
    std::vector<uint32_t> Bits()
    {
        ::GdiFlush();
        return std::vector<uint32_t>(m_bits, m_bits + static_cast<size_t>(width) * height);
    }

    const int width;
    const int height;

private:
    CDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

// Scheme objects are made once for the suite, while settings, state and facts are new for each
// test. Within a test, state carries pen slots, selection and label rows from one painter to the
// next.
class ChartPaint : public ::testing::Test {
protected:
    static void SetUpTestSuite() { g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings()); }
    void SetUp() override
    {
        // The table lives outside the fixture, so values left by an earlier test are cleared
        // before a chart is laid out.
        std::fill(std::begin(PaneTableCache()), std::end(PaneTableCache()), 0.0f);
        SetChartValueAxisWidth(kValueAxisWidth);
    }

    // One pane of bars (and `overlays` overlaid series of the same bars moved up), laid out on 443 x 300.
    std::unique_ptr<TestChart> NewChart(const std::vector<BARRECORD>& bars, int zoom, int overlays = 0)
    {
        // The steps depend on their order: instances are placed, the main bars loaded, the
        // overlays filled from the same bars, and the layout done last, when every series has its
        // data.
        auto chart = std::make_unique<TestChart>(user, formulas);
        chart->UseStock(0);
        chart->m_paneCount = 1;
        chart->Place(0, chart->AddIndex(KIND_BARS, -1, -1));
        for (int k = 0; k < overlays; ++k) {
            // The flag is raised only around the adding of one overlay, so the main bars and later
            // additions are not taken for overlays.
            chart->m_addingOverlay = 1;
            // The last argument alternates between 1 and 2: three overlays get 1, 2, 1.
            chart->Place(0, chart->AddIndex(KIND_BARS, -1, k % 2 + 1));
            chart->m_addingOverlay = 0;
        }
        chart->m_overlayCount = overlays;
        chart->m_overlayPresent = overlays > 0;
        chart->LoadMainBars(bars.data(), static_cast<int>(bars.size()));
        for (int k = 1; k <= overlays; ++k) {
            // Slot 0 holds the main bars, so overlay k is in slot k and the loop starts at 1.
            INDEXINSTANCE* o = chart->m_panes[0].slots[k];
            for (size_t i = 0; i < bars.size(); ++i) {
                o->bars[i] = bars[i];
                // Only the close moves: a close of 10 becomes 10.1 in overlay 1 and 10.2 in
                // overlay 2, while open, high and low stay those of the main bars.
                o->bars[i].close += 0.1f * static_cast<float>(k);
            }
        }
        Layout(*chart, zoom, bars.size());
        return chart;
    }
    void Layout(TestChart& chart, int zoom, size_t bars)
    {
        chart.SetChartArea(ChartRect{0, 0, 443, 300});
        chart.m_zoomCount = zoom;
        // This is an index, not a count: five bars give 4.
        chart.m_lastVisible = static_cast<int>(bars) - 1;
        chart.LayoutPanes();
        chart.LayoutBars(1, 0);
    }
    // A painter whose origin is the pane's top-left corner.
    CFxtPainter Painter(TestChart& chart, int pane = 0)
    {
        CFxtPainter painter(chart, g_DrawTools, state, facts);
        painter.SetOrigin(chart.m_panes[pane].rect.left, chart.m_panes[pane].rect.top);
        return painter;
    }
    // Takes a bar's index among the visible bars and gives its column on a canvas whose origin was
    // set by Painter: the chart area's left edge is added and pane 0's subtracted. Used for pane
    // 1, it relies on both panes having the same left edge.
    int X(TestChart& chart, int i) { return chart.BarXView()[i] + chart.ChartArea().left - chart.m_panes[0].rect.left; }

    UserIniSettings user = DefaultUser();
    CoreFormulas formulas;
    FxtPaintState state;
    FxtPaintFacts facts;
};

std::vector<BARRECORD> Bars(const std::vector<float>& closes)
{
    // DayBars supplies the remaining fields. A close of 10 gets open 9.7, high 10.5 and low 9.2,
    // so every bar rises unless a test changes it afterwards.
    std::vector<BARRECORD> bars = DayBars(static_cast<int>(closes.size()));
    for (size_t i = 0; i < closes.size(); ++i) {
        bars[i].close = closes[i];
        bars[i].open = closes[i] - 0.3f;
        bars[i].high = closes[i] + 0.5f;
        bars[i].low = closes[i] - 0.8f;
    }
    return bars;
}

TEST_F(ChartPaint, LevelBarWithoutBodyIsOneLevelPixel)
{
    std::vector<BARRECORD> bars = Bars({10, 11, 12, 11, 10});
    // A reference, so the change below reaches the vector before the chart loads it.
    BARRECORD& level = bars[2];
    level.open = level.close = level.high = level.low = 11.5f;
    bars[4].open = 10.5f;  // falling
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        auto chart = NewChart(bars, 8);
        // Set after NewChart, so that its layout cannot replace the width.
        chart->m_barBody = 1;  // half width 0
        Canvas canvas(443, 300);
        Painter(*chart).DrawKLines(canvas.Dc(), 0, 0, style, -1, 26, 17);
        int pixels = 0;
        const int x = X(*chart, 2);
        for (int y = 0; y < canvas.height; ++y)
            if (canvas.At(x, y) != g_DrawTools.SchemeColor(0)) {
                ++pixels;
                EXPECT_EQ(canvas.At(x, y), g_DrawTools.SchemeColor(5));
            }
        // The count must be exactly one: a bar left out fails just as a longer stroke does.
        EXPECT_EQ(pixels, 1);
        // The rising and falling bars beside it are drawn in their colours.
        EXPECT_TRUE(canvas.Colours().count(g_DrawTools.SchemeColor(3)));
        EXPECT_TRUE(canvas.Colours().count(g_DrawTools.SchemeColor(4)));
    }
}

TEST_F(ChartPaint, TowerLineOverThreeBarsDrawsOnlyTheThird)
{
    auto chart = NewChart(Bars({10, 11, 12}), 8);
    Canvas canvas(443, 300);
    Painter(*chart).DrawKLines(canvas.Dc(), 0, 0, 4, -1, 26, 17);
    const std::vector<POINT> drawn = canvas.Drawn();
    // Without this the loop below would pass on a blank canvas.
    ASSERT_FALSE(drawn.empty());
    // The bounds include both ends, so a half width of 2 allows the five columns around the third
    // bar.
    const int hw = static_cast<int>(chart->m_barBody / 2);
    for (const POINT& p : drawn) {
        EXPECT_GE(p.x, X(*chart, 2) - hw);
        EXPECT_LE(p.x, X(*chart, 2) + hw);
    }
    // Rising over rising: red only.
    EXPECT_EQ(canvas.Colours(), std::set<COLORREF>{RGB(255, 0, 0)});
}

TEST_F(ChartPaint, OverlaysTakeTheFixedColoursInTurn)
{
    struct Case {
        int overlays;
        int chartKind;
        std::vector<int> fixed;  // fixed colour of overlay 1, 2, ...; empty: not drawn
    };
    const Case cases[] = {
        {1, 0, {6}},
        {3, 0, {6, 7, 8}},
        {2, 1, {}},
        {2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.overlays << " overlays, chart kind " << c.chartKind);
        auto chart = NewChart(Bars({10, 11, 12, 11.5f, 10.5f, 11, 12.5f, 12}), 10, c.overlays);
        facts.chartKind = c.chartKind;
        // The slots start at the values passed to DrawKLines below, before its additions for the
        // overlays. They are set once per case, so the second paint starts from whatever the first
        // one left.
        state.penSlot = 26;
        state.brushSlot = 17;
        // Two paints: every instrument keeps its colour from paint to paint.
        for (int paint = 0; paint < 2; ++paint) {
            CFxtPainter painter = Painter(*chart);
            Canvas main(443, 300);
            painter.DrawKLines(main.Dc(), 0, 0, 2, -1, 26 + c.overlays, 17 + c.overlays);
            // The main bars: a close line in the rising colour (chart kind 2 draws its point-and-figure form).
            if (c.chartKind != 2) {
                EXPECT_EQ(main.Colours(), std::set<COLORREF>{g_DrawTools.SchemeColor(3)});
            }
            for (int k = 1; k <= c.overlays; ++k) {
                // Each overlay gets a canvas of its own, so its colour is not mixed with those of
                // the others.
                Canvas overlay(443, 300);
                // An overlay that is not drawn must not use up a pen slot either.
                const int penBefore = state.penSlot;
                painter.DrawKLines(overlay.Dc(), 0, k, 2, -1, 26 + c.overlays, 17 + c.overlays);
                if (c.fixed.empty()) {
                    EXPECT_TRUE(overlay.Drawn().empty());
                    EXPECT_EQ(state.penSlot, penBefore);
                } else {
                    // Overlays count from 1 and the list from 0: overlay 3 reads fixed[2], which
                    // is 8, and expects FixedColors[8] alone.
                    EXPECT_EQ(overlay.Colours(),
                              std::set<COLORREF>{CDrawTools::FixedColors[c.fixed[static_cast<size_t>(k - 1)]]});
                }
            }
            if (!c.fixed.empty()) {
                // After the last overlay the slots must be back at their start. With three
                // overlays, 29 and 20 are passed, yet 26 and 17 are expected here; otherwise the
                // second paint would begin with another colour.
                EXPECT_EQ(state.penSlot, 26);
                EXPECT_EQ(state.brushSlot, 17);
            }
        }
        facts.chartKind = 0;
    }
}

TEST_F(ChartPaint, PointAndFigureNeedsTwoVisibleBars)
{
    auto one = NewChart(Bars({10}), 8);
    Canvas candle(443, 300), figure(443, 300);
    Painter(*one).DrawKLines(candle.Dc(), 0, 0, 0, -1, 26, 17);
    facts.chartKind = 2;
    Painter(*one).DrawKLines(figure.Dc(), 0, 0, 0, -1, 26, 17);
    EXPECT_FALSE(candle.Drawn().empty());
    // With a single bar, chart kind 2 must give the very bitmap of the ordinary style, word for
    // word.
    EXPECT_EQ(candle.Bits(), figure.Bits());

    auto two = NewChart(Bars({10, 11, 12, 11}), 8);
    Canvas bars(443, 300), crosses(443, 300);
    facts.chartKind = 0;
    Painter(*two).DrawKLines(bars.Dc(), 0, 0, 0, -1, 26, 17);
    facts.chartKind = 2;
    Painter(*two).DrawKLines(crosses.Dc(), 0, 0, 0, -1, 26, 17);
    EXPECT_NE(bars.Bits(), crosses.Bits());
    // The inequality alone would also hold if nothing had been drawn.
    EXPECT_FALSE(crosses.Drawn().empty());
}

TEST_F(ChartPaint, ColouredBarsKeepCyanWithoutAValue)
{
    auto chart = std::make_unique<TestChart>(user, formulas);
    chart->UseStock(0);
    chart->m_paneCount = 1;
    chart->Place(0, chart->AddIndex(KIND_BARS, -1, -1));
    // The indicator is added but not placed in a pane; it serves only as the source of the bars'
    // colours.
    INDEXINSTANCE* colours = chart->AddIndexByName(KIND_INDICATOR, "MA", -1);
    ASSERT_NE(colours, nullptr);
    const std::vector<BARRECORD> bars = Bars({10, 11, 12, 11.5f, 10.5f});
    chart->LoadMainBars(bars.data(), static_cast<int>(bars.size()));
    Layout(*chart, 8, bars.size());
    const tag_INDEXINFO* record = chart->FormulaOf(*colours);
    ASSERT_NE(record, nullptr);
    // The style of the formula's first line is used as an index into the fixed colours, hence the
    // range check before it is used.
    const int c = record->lines[0].style;
    ASSERT_TRUE(c >= 0 && c < CDrawTools::FIXED_COLOR_COUNT);
    ASSERT_TRUE(InstanceHasOutputs(*colours));
    // Clears every output for the five bars, so that only the two values set below can affect a
    // colour.
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < kInstanceOutputs; ++k) colours->outputs[k][i] = CALC_NODATA;
    colours->outputs[0][1] = 1;         // bar 1 in the output's colour
    colours->outputs[0][3] = 0.00001f;  // within 0.0001 of zero: the base colour
    chart->m_colorKInstance = colours;
    chart->m_barBody = 5;
    Canvas canvas(443, 300);
    Painter(*chart).DrawKLines(canvas.Dc(), 0, 0, 0, -1, 26, 17);
    chart->m_colorKInstance = nullptr;
    const COLORREF cyan = CDrawTools::FixedColors[16];
    for (int i = 0; i < 5; ++i) {
        // Collects the colours in the bar's centre column. Bar 1 need only contain the output's
        // colour; the others, bar 3 with its near-zero value included, must show cyan and nothing
        // else.
        std::set<COLORREF> seen;
        for (int y = 0; y < canvas.height; ++y) {
            const COLORREF at = canvas.At(X(*chart, i), y);
            if (at != g_DrawTools.SchemeColor(0)) seen.insert(at);
        }
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen.count(i == 1 ? CDrawTools::FixedColors[c] : cyan));
        if (i != 1) {
            EXPECT_EQ(seen, std::set<COLORREF>{cyan});
        }
    }
}

TEST_F(ChartPaint, HandlesOnEverySixthBarAtLeast41PixelsApart)
{
    std::vector<float> closes;
    // The closes repeat 10, 10.5, 11, 11.5, 12, and each open lies 0.3 lower, which keeps the
    // level colour free for the handles.
    for (int i = 0; i < 60; ++i) closes.push_back(10 + (i % 5) * 0.5f);
    for (int zoom : {40, 60, 100}) {
        SCOPED_TRACE(zoom);
        auto chart = NewChart(Bars(closes), zoom);
        state.selection = ChartSelection{true, 0, KIND_BARS, 0, 0};
        // Lowered before each paint, so that finding it raised afterwards proves that this paint
        // drew the handles.
        state.handlesDrawn = false;
        Canvas canvas(443, 300);
        Painter(*chart).DrawKLines(canvas.Dc(), 0, 0, 0, -1, 26, 17);
        // The handles are the only pixels in the level colour (no bar is level).
        std::set<int> xs;
        for (const POINT& p : canvas.Drawn())
            if (canvas.At(p.x, p.y) == g_DrawTools.SchemeColor(5)) xs.insert(p.x);
        std::vector<int> centres;
        // A handle five columns wide yields just its middle one. For columns 98 to 102, only 100
        // has both 98 and 102 in the set and 97 outside it.
        for (int x : xs)
            if (xs.count(x - 2) && xs.count(x + 2) && !xs.count(x - 3)) centres.push_back(x);
        ASSERT_FALSE(centres.empty());
        EXPECT_TRUE(state.handlesDrawn);
        // Starting from the pane's left edge holds the first handle to the same distance of 41
        // pixels.
        int previous = chart->m_panes[0].rect.left;
        for (int x : centres) {
            EXPECT_GE(x - previous, 41);
            previous = x;
            bool onSixth = false;
            // Accepts a centre that falls on visible bar 0, 6, 12 and so on; the 2 on both sides
            // cancels out.
            for (int i = 0; i < chart->m_visibleCount; i += 6) onSixth = onSixth || X(*chart, i) + 2 == x + 2;
            EXPECT_TRUE(onSixth) << x;
        }
        state.selection = ChartSelection();
    }
}

TEST_F(ChartPaint, IndicatorLines)
{
    // A sub-pane indicator whose first output the cases fill.
    auto chart = std::make_unique<TestChart>(user, formulas);
    chart->UseStock(0);
    chart->m_paneCount = 2;
    chart->Place(0, chart->AddIndex(KIND_BARS, -1, -1));
    INDEXINSTANCE* line = chart->AddIndexByName(KIND_INDICATOR, "MA", -1);
    ASSERT_NE(line, nullptr);
    chart->Place(1, line);
    const std::vector<BARRECORD> bars = Bars({10, 11, 12, 11, 10, 11, 12, 11});
    chart->LoadMainBars(bars.data(), static_cast<int>(bars.size()));
    struct Case {
        const char* what;
        std::vector<float> values;
        int style;
        int expectAboveZero;  // -1: nothing drawn at all
    };
    const float n = CALC_NODATA;
    const Case cases[] = {
        {"a plain line with every other value missing", {1, n, 2, n, 3, n, 4, n}, STYLE_LINE, -1},
        {"volume 0.05 at the zero level: no pixel above it",
         {0.05f, 0.05f, 1000, 1000, 1000, 1000, 1000, 1000},
         STYLE_VOLSTICK,
         0},
        {"volume 0.2 at the zero level: one pixel above it",
         {0.2f, 0.2f, 1000, 1000, 1000, 1000, 1000, 1000},
         STYLE_VOLSTICK,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wipes the averages calculated at loading and the values of the case before, in every
        // output.
        for (int k = 0; k < kInstanceOutputs; ++k)
            for (int i = 0; i < 8 * 7; ++i) line->outputs[k][i] = CALC_NODATA;
        for (int i = 0; i < 8; ++i) line->outputs[0][i] = c.values[static_cast<size_t>(i)];
        // The layout is repeated after the values are written, since each case changes what the
        // pane has to show.
        Layout(*chart, 10, bars.size());
        Canvas canvas(443, chart->m_panes[1].rect.Height());
        CFxtPainter painter = Painter(*chart, 1);
        painter.DrawIndicatorLine(canvas.Dc(), 1, 0, 0, RGB(255, 255, 255), 1, c.style);
        if (c.expectAboveZero < 0) {
            EXPECT_TRUE(canvas.Drawn().empty());
            continue;
        }
        // GetYPos answers in chart coordinates; subtracting the pane's top gives the row on this
        // canvas, which starts at the pane's corner.
        const int y0 = chart->GetYPos(1, 0, 0) - chart->m_panes[1].rect.top;
        for (int bar : {0, 1}) {
            int above = 0;
            // Stops before the zero row, so the pixel on the zero level itself is not counted.
            // Each comparison adds 0 or 1.
            for (int y = 0; y < y0; ++y) above += canvas.At(X(*chart, bar), y) != g_DrawTools.SchemeColor(0);
            EXPECT_EQ(above, c.expectAboveZero) << "bar " << bar;
        }
    }
    // Values that the pane cannot place (its first slot empty) are not drawn, never on row 0.
    for (int i = 0; i < 8; ++i) line->outputs[0][i] = static_cast<float>(i + 1);
    // Laid out while the line is still in slot 0; only then is it moved to slot 1, leaving the
    // first slot empty for the paint.
    Layout(*chart, 10, bars.size());
    ChartPane& pane = chart->m_panes[1];
    pane.slots[1] = line;
    pane.slots[0] = nullptr;
    pane.count = 2;
    Canvas canvas(443, pane.rect.Height());
    Painter(*chart, 1).DrawIndicatorLine(canvas.Dc(), 1, 1, 0, RGB(255, 255, 255), 1, STYLE_LINE);
    // The pane is put back in order before the result is checked.
    pane.slots[0] = line;
    pane.slots[1] = nullptr;
    pane.count = 1;
    EXPECT_TRUE(canvas.Drawn().empty());
}

TEST_F(ChartPaint, ATallPaneRecordsFiftyLabelRowsAndDrawsThemAll)
{
    std::vector<float> closes;
    // The closes climb from 10 to 107.5, a range wide enough for many labels.
    for (int i = 0; i < 40; ++i) closes.push_back(10 + i * 2.5f);
    auto chart = NewChart(Bars(closes), 40);
    // Replaces the 300-pixel area from NewChart, so both layout steps have to run again.
    chart->SetChartArea(ChartRect{0, 0, 443, 4000});
    chart->LayoutPanes();
    chart->LayoutBars(1, 0);
    CFxtPainter painter(*chart, g_DrawTools, state, facts);
    // Must run before DrawValueAxis, which draws from the grids kept in state. No origin is set on
    // this painter, so it draws in chart coordinates.
    painter.CalcGridSteps();
    ASSERT_TRUE(state.grids[0].exists);
    Canvas canvas(443, 4000);
    painter.DrawValueAxis(canvas.Dc(), -1, -1);
    ASSERT_EQ(state.labelRows[0].size(), 50u);
    // Labels go on below the last recorded row.
    const int below = chart->m_panes[0].plot.top + state.labelRows[0].back() + 20;
    int text = 0;
    // Begins 20 pixels under the last recorded row, past that row's own text, and looks only at
    // the axis strip at the right for text-coloured pixels.
    for (int y = below; y < chart->m_panes[0].plot.bottom - 10; ++y)
        for (int x = 443 - kValueAxisWidth + 2; x < 443; ++x) text += canvas.At(x, y) == g_DrawTools.SchemeColor(2);
    EXPECT_GT(text, 20);
}

// The value box at the pointer writes the value under it in pane 0's scale as the shared cursor price; a
// point outside the panes leaves the price as it was.
TEST_F(ChartPaint, TheValueBoxWritesTheCursorPrice)
{
    auto chart = NewChart(Bars({10, 11, 12, 13, 12, 11, 12, 14}), 8);
    CFxtPainter painter(*chart, g_DrawTools, state, facts);
    painter.CalcGridSteps();
    Canvas canvas(443, 300);
    const ChartPane& pane = chart->m_panes[0];
    for (const int y : {pane.plot.top + 5, (pane.plot.top + pane.plot.bottom) / 2, pane.plot.bottom - 3}) {
        // Set to -1 before each call, so that a price left over from the previous row cannot pass.
        ChartCursorState().cursorPrice = -1;
        painter.DrawValueAxis(canvas.Dc(), 100, y);
        EXPECT_TRUE(state.pointerSet);
        EXPECT_FLOAT_EQ(ChartCursorState().cursorPrice, static_cast<float>(chart->GetValueFromY(0, y))) << y;
        // The lowest low is 10 - 0.8 = 9.2, so a price near the pane's bottom still lies above 8.
        EXPECT_GT(ChartCursorState().cursorPrice, 8.0f);
    }
    ChartCursorState().cursorPrice = -1;
    painter.DrawValueAxis(canvas.Dc(), 100, 299);
    EXPECT_FLOAT_EQ(ChartCursorState().cursorPrice, -1.0f);
    // The cursor state is shared beyond this test, so it is put back to zero.
    ChartCursorState().cursorPrice = 0;
}

// A pane painted into its own bitmap shows the dotted grid rows of its labels exactly as the pane body
// drawn dot by dot.
TEST_F(ChartPaint, APanesGridRowsAreItsLabelsDottedLines)
{
    std::vector<float> closes;
    for (int i = 0; i < 40; ++i) closes.push_back(10 + i * 0.7f);
    auto chart = NewChart(Bars(closes), 40);
    chart->m_user.yHidden = 1;
    CFxtPainter painter(*chart, g_DrawTools, state, facts);
    painter.CalcGridSteps();
    Canvas strip(443, 300);
    // Drawn only to fill the label rows in state, which both paints below use; the strip's pixels
    // are not compared.
    painter.DrawValueAxis(strip.Dc(), -1, -1);
    ASSERT_GE(state.labelRows[0].size(), 3u);

    Canvas whole(443, 300);
    painter.PaintPane(whole.Dc(), 0);
    const ChartPane& pane = chart->m_panes[0];
    // The pane's first column is left out: the reference is one pixel narrower and its origin one
    // pixel further right, and the comparison shifts by the same pixel.
    const int width = pane.rect.Width() - 1, height = pane.rect.Height();
    Canvas body(width, height);
    CFxtPainter reference(*chart, g_DrawTools, state, facts);
    reference.SetOrigin(pane.rect.left + 1, pane.rect.top);
    reference.DrawPaneBody(body.Dc(), 0);
    int differing = 0, dots = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = body.At(x, y);
            differing += whole.At(pane.rect.left + 1 + x, pane.rect.top + y) != c;
            dots += c == g_DrawTools.SchemeColor(1);
        }
    EXPECT_EQ(differing, 0);
    // Guards against two equally empty pictures. The bound is half of one dot in four columns per
    // label row: 3 rows over 400 columns would need more than 3 * 400 / 4 / 2 = 150.
    EXPECT_GT(dots, static_cast<int>(state.labelRows[0].size()) * width / 4 / 2);
}

// A trajectory plot spreads its second output over the pane's width from its lowest value (at the right
// edge) to its highest (at the left edge), also when every value is negative.
TEST_F(ChartPaint, ATrajectorySpreadsAllNegativeSecondOutputsOverThePane)
{
    auto chart = std::make_unique<TestChart>(user, formulas);
    chart->UseStock(0);
    chart->m_paneCount = 2;
    chart->Place(0, chart->AddIndex(KIND_BARS, -1, -1));
    INDEXINSTANCE* plot = chart->AddIndexByName(KIND_INDICATOR, "MA", -1);
    ASSERT_NE(plot, nullptr);
    chart->Place(1, plot);
    const std::vector<BARRECORD> bars = Bars({10, 11, 12, 11, 10, 11, 12, 11});
    chart->LoadMainBars(bars.data(), static_cast<int>(bars.size()));
    struct Case {
        const char* what;
        float base;  // the second output runs base, base + 1, ..., base + 7
    } cases[] = {{"all negative", -8}, {"all positive", 3}, {"across zero", -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < kInstanceOutputs; ++k)
            for (int i = 0; i < 8 * 7; ++i) plot->outputs[k][i] = CALC_NODATA;
        for (int i = 0; i < 8; ++i) {
            plot->outputs[0][i] = static_cast<float>(i + 1);
            // From base -8 the values run to -1. A maximum that began at 0 would stretch the range
            // from 7 to 8 and leave the highest value an eighth of the width away from the left
            // edge.
            plot->outputs[1][i] = c.base + static_cast<float>(i);
        }
        // Added to the instance's other flags; it stays set for the following cases.
        plot->drawFlags |= DRAW_TRAJECTORY;
        Layout(*chart, 10, bars.size());
        const ChartPane& pane = chart->m_panes[1];
        Canvas canvas(443, pane.rect.Height());
        Painter(*chart, 1).DrawIndicator(canvas.Dc(), 1, 0);
        const std::vector<POINT> drawn = canvas.Drawn();
        ASSERT_FALSE(drawn.empty());
        // The starting values lie outside the canvas on opposite sides, so the first drawn pixel
        // replaces both.
        int left = canvas.width, right = -1;
        for (const POINT& p : drawn) {
            left = std::min<int>(left, p.x);
            right = std::max<int>(right, p.x);
        }
        // The highest value at the pane's left edge, the lowest at its right edge.
        EXPECT_LE(left, 1);
        EXPECT_GE(right, pane.rect.Width() - 1);
    }
}

}  // namespace
