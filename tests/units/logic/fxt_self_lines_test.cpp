// The user-drawn lines without a window: the record's layout, stored points and screen points per tool, the
// regression band against a hand computation, the shapes of the tools at their edges, each tool's hit
// parts from fixture records, and the table's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

#include "tests/units/fxt_chart_test_util.h"
#include "units/kline/logic/fxt_self_lines.h"

namespace {

using namespace fxt_test;

constexpr int kLineBars = 60;

class SelfLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::fill(std::begin(PaneTableCache()), std::end(PaneTableCache()), 0.0f);
        SetChartValueAxisWidth(kValueAxisWidth);
        bars = DayBars(kLineBars);
        chart = std::make_unique<TestChart>(user, formulas);
        chart->UseStock(0);
        chart->m_paneCount = 1;
        chart->Place(0, chart->AddIndex(KIND_BARS, -1, -1));
        chart->LoadMainBars(bars.data(), kLineBars);
        chart->SetChartArea(ChartRect{0, 0, 843, 416});
        chart->m_zoomCount = 40;
        chart->m_lastVisible = kLineBars - 1;
        chart->LayoutPanes();
        chart->LayoutBars(1, 0);
        pane = SelfLinePane{0, chart->MainBars(), kLineBars};
    }

    SelfLineRecord Record(int tool)
    {
        SelfLineRecord r = ClearedSelfLine();
        SetSelfLineCode(r, "000001", 0);
        SetSelfLineObject(r, kMainBarsObject);
        r.period = CHART_DAY;
        r.tool = tool;
        return r;
    }
    // The screen point of visible bar v at value `value`.
    ChartPoint At(int v, double value) { return ChartPoint{chart->BarXView()[v], chart->GetYPos(0, value, 0)}; }
    int Date(int v) const { return bars[static_cast<size_t>(chart->m_firstVisible + v)].date; }
    // A record of the tool with its points stored from visible bars and values, as the placing stores them.
    SelfLineRecord Placed(int tool, std::initializer_list<std::pair<int, double>> points)
    {
        SelfLineRecord r = Record(tool);
        SelfLinePoints p;
        int i = 0;
        for (const auto& [v, value] : points) {
            p.at[i] = At(v, value);
            p.set[i] = true;
            ++i;
        }
        for (int k = 0; k < i; ++k) SetSelfLinePoint(*chart, pane, r, k, p);
        return r;
    }
    SelfLineShape Shape(SelfLineRecord& r, bool selected = false)
    {
        SelfLineDrawing how;
        how.selected = selected;
        return BuildSelfLineShape(*chart, pane, r, GetSelfLinePoints(*chart, pane, r), how);
    }

    UserIniSettings user = DefaultUser();
    CoreFormulas formulas;
    std::vector<BARRECORD> bars;
    std::unique_ptr<TestChart> chart;
    SelfLinePane pane;
};

TEST(SelfLineRecordLayout, FieldsSitAtTheirOffsetsOfTheFile)
{
    EXPECT_EQ(sizeof(SelfLineRecord), 298u);
    const struct {
        size_t offset;
        size_t expected;
    } fields[] = {
        {offsetof(SelfLineRecord, code), 1},
        {offsetof(SelfLineRecord, object), 9},
        {offsetof(SelfLineRecord, period), 19},
        {offsetof(SelfLineRecord, tool), 21},
        {offsetof(SelfLineRecord, date1), 25},
        {offsetof(SelfLineRecord, price1), 29},
        {offsetof(SelfLineRecord, slope), 33},
        {offsetof(SelfLineRecord, date2), 37},
        {offsetof(SelfLineRecord, price2), 41},
        {offsetof(SelfLineRecord, date3), 45},
        {offsetof(SelfLineRecord, parallel), 57},
        {offsetof(SelfLineRecord, price3), 85},
        {offsetof(SelfLineRecord, vertex), 89},
        {offsetof(SelfLineRecord, band), 109},
        {offsetof(SelfLineRecord, noteColourChosen), 273},
        {offsetof(SelfLineRecord, noteSize), 277},
        {offsetof(SelfLineRecord, noteFontSize), 285},
        {offsetof(SelfLineRecord, noteColour), 289},
        {offsetof(SelfLineRecord, noteWidth), 293},
        {offsetof(SelfLineRecord, hidden), 297},
    };
    for (const auto& f : fields) EXPECT_EQ(f.offset, f.expected);
}

TEST(SelfLineRecordLayout, NamesAndNotesAreCutAtAWholeCharacter)
{
    SelfLineRecord r = ClearedSelfLine();
    // Nine bytes end inside the fifth two-byte character: four characters are kept.
    const char longName[] = "\xB6\xE0\xBF\xD5\xC7\xF7\xCF\xDF\xD6\xB8\xB1\xEA";
    SetSelfLineObject(r, longName);
    EXPECT_EQ(std::string(r.object), std::string(longName, 8));
    EXPECT_TRUE(SelfLineObjectIs(r, longName));  // the longer name still finds its lines
    EXPECT_FALSE(SelfLineObjectIs(r, "MACD"));
    SetSelfLineObject(r, "ABCDEFGHIJKL");
    EXPECT_EQ(std::string(r.object), "ABCDEFGHI");
    EXPECT_TRUE(SelfLineObjectIs(r, "ABCDEFGHIJ"));

    std::string text(250, 'x');
    SetSelfLineNote(r, text.c_str());
    EXPECT_EQ(SelfLineNote(r), std::string(200, 'x'));
    uint8_t bytes[298];
    std::memcpy(bytes, &r, sizeof bytes);
    EXPECT_EQ(bytes[37], 'x');
    EXPECT_EQ(bytes[237], 0);
}

TEST_F(SelfLines, StoredPointsComeBackAtTheirBarsPerTool)
{
    const int first = chart->m_firstVisible;
    const int fx = chart->BarXView()[0];
    const struct {
        int tool;
        bool levels;     // x at the first visible bar
        bool datesOnly;  // prices stay as they were
        bool third;      // point 3 of its own
    } tools[] = {
        {TOOL_SEGMENT, false, false, false},      {TOOL_LINE, false, false, false},
        {TOOL_GOLDEN, true, false, false},        {TOOL_PERCENT, true, false, false},
        {TOOL_WAVE, true, false, false},          {TOOL_BAND, false, true, false},
        {TOOL_REGRESSION, false, true, false},    {TOOL_CYCLE, false, false, false},
        {TOOL_SPEED, false, false, false},        {TOOL_RECTANGLE, false, false, false},
        {TOOL_CHANNEL, false, false, true},       {TOOL_PARALLEL, false, false, true},
        {TOOL_GOLDEN_TARGET, false, false, true},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.tool);
        SelfLineRecord r = Placed(t.tool, {{5, 10.4}, {20, 10.9}, {30, 10.6}});
        const int d1 = r.date1, d2 = r.date2, d3 = r.date3;
        EXPECT_EQ(d1, bars[static_cast<size_t>(first + 5)].date);
        EXPECT_EQ(d2, bars[static_cast<size_t>(first + 20)].date);
        if (t.tool == TOOL_CYCLE) continue;
        EXPECT_EQ(d3, t.third ? bars[static_cast<size_t>(first + 30)].date : 0);
        const float p1 = r.price1;
        if (t.datesOnly) {
            EXPECT_EQ(p1, 0.0f);
        } else {
            EXPECT_NEAR(p1, 10.4, 0.02);
        }
        ChartPoint p;
        ASSERT_TRUE(GetSelfLinePoint(*chart, pane, r, 0, &p));
        EXPECT_EQ(p.x, t.levels ? fx : chart->BarXView()[5]);
        if (!t.datesOnly) {
            EXPECT_NEAR(p.y, At(5, 10.4).y, 1);
        }
        ASSERT_TRUE(GetSelfLinePoint(*chart, pane, r, 1, &p));
        EXPECT_EQ(p.x, t.levels ? fx : chart->BarXView()[20]);
        const bool third = GetSelfLinePoint(*chart, pane, r, 2, &p);
        if (t.third) {
            EXPECT_TRUE(third);
            EXPECT_EQ(p.x, chart->BarXView()[30]);
            EXPECT_NEAR(p.y, At(30, 10.6).y, 1);
        } else {
            EXPECT_EQ(p.x, t.levels ? fx : chart->BarXView()[20]);  // points 2 and 3 share date 2
        }
    }
}

TEST_F(SelfLines, OnePointToolsAndTheirOwnRules)
{
    // 文字注释 ignores point 2 (its text lies there) and has no points 2 and 3.
    SelfLineRecord note = Record(TOOL_NOTE);
    SetSelfLineNote(note, "abc");
    SelfLinePoints p;
    p.at[0] = At(3, 10.2), p.at[1] = At(9, 10.8), p.set[0] = p.set[1] = true;
    SetSelfLinePoint(*chart, pane, note, 0, p);
    SetSelfLinePoint(*chart, pane, note, 1, p);
    EXPECT_EQ(SelfLineNote(note), "abc");
    ChartPoint q;
    EXPECT_TRUE(GetSelfLinePoint(*chart, pane, note, 0, &q));
    EXPECT_FALSE(GetSelfLinePoint(*chart, pane, note, 1, &q));

    // 费波拉契线 always answers with date 2; 黄金价位线 with price 2 at each point's date.
    SelfLineRecord fib = Placed(TOOL_FIBONACCI, {{4, 10.3}, {12, 10.7}});
    ASSERT_TRUE(GetSelfLinePoint(*chart, pane, fib, 0, &q));
    EXPECT_EQ(q.x, chart->BarXView()[12]);
    SelfLineRecord price = Placed(TOOL_GOLDEN_PRICE, {{4, 10.3}, {12, 10.7}});
    ASSERT_TRUE(GetSelfLinePoint(*chart, pane, price, 0, &q));
    EXPECT_EQ(q.x, chart->BarXView()[4]);
    EXPECT_NEAR(q.y, At(12, 10.7).y, 1);

    // 删除画线 and codes outside the tools have no points and store none.
    for (int tool : {static_cast<int>(TOOL_DELETE), static_cast<int>(TOOL_NONE), 4200}) {
        SelfLineRecord r = Record(tool);
        SetSelfLinePoint(*chart, pane, r, 0, p);
        const int date = r.date1;
        EXPECT_EQ(date, 0);
        EXPECT_FALSE(GetSelfLinePoint(*chart, pane, r, 0, &q));
    }
}

TEST_F(SelfLines, TheStraightLineKeepsItsSlopeAndMarksOneBarVertical)
{
    SelfLineRecord r = Placed(TOOL_LINE, {{10, 10.0}, {20, 11.0}});
    const float slope = r.slope;
    EXPECT_NEAR(slope, 0.1, 0.005);
    SelfLineRecord one = Placed(TOOL_LINE, {{10, 10.0}, {10, 11.0}});
    const float vertical = one.slope;
    EXPECT_EQ(vertical, kVerticalSlope);
    // Drawn: one vertical stroke through the pane at the bar.
    SelfLineShape shape = Shape(one);
    ASSERT_EQ(shape.strokes.size(), 1u);
    EXPECT_EQ(shape.strokes[0].x1, shape.strokes[0].x2);
    EXPECT_EQ(shape.strokes[0].x1, chart->BarXView()[10]);
    // Not when point 1 is still unset.
    SelfLineRecord loose = Record(TOOL_LINE);
    SelfLinePoints p;
    p.at[1] = At(12, 10.0), p.set[1] = true;
    SetSelfLinePoint(*chart, pane, loose, 1, p);
    const float unset = loose.slope;
    EXPECT_EQ(unset, 0.0f);
}

TEST(SelfLineBand, MatchesAHandComputation)
{
    // closes 1, 2, 2, 4; highs half above, lows half below.
    std::vector<BARRECORD> b(14);
    const float closes[] = {1, 2, 2, 4};
    for (int shift : {0, 10}) {
        SCOPED_TRACE(shift);
        for (int k = 0; k < 4; ++k) {
            b[static_cast<size_t>(shift + k)].close = closes[k];
            b[static_cast<size_t>(shift + k)].high = closes[k] + 0.5f;
            b[static_cast<size_t>(shift + k)].low = closes[k] - 0.5f;
        }
        // Sxx = 5, Sxy = 4.5: slope 0.9, middle 0.9 .. 3.6; the upper line through the newest high 4.5 (moved
        // out from the highest), the lower one through the third low 1.5.
        const RegressionBand band = ComputeRegressionBand(b.data(), 14, shift, shift + 3);
        ASSERT_TRUE(band.valid);
        EXPECT_NEAR(band.middle[0], 0.9, 1e-9);
        EXPECT_NEAR(band.middle[1], 3.6, 1e-9);
        EXPECT_NEAR(band.upper[0], 1.8, 1e-9);
        EXPECT_NEAR(band.upper[1], 4.5, 1e-9);
        EXPECT_NEAR(band.lower[0], -0.3, 1e-9);
        EXPECT_NEAR(band.lower[1], 2.4, 1e-9);

        SelfLineRecord r = ClearedSelfLine();
        StoreRegressionBand(r, band);
        uint8_t bytes[298];
        std::memcpy(bytes, &r, sizeof bytes);
        const struct {
            size_t offset;
            float value;
        } stored[] = {{29, 0.9f}, {41, 3.6f}, {109, 2.4f}, {113, -0.3f}, {117, 4.5f}, {121, 1.8f}};
        for (const auto& s : stored) {
            float v;
            std::memcpy(&v, bytes + s.offset, sizeof v);
            EXPECT_NEAR(v, s.value, 1e-6) << s.offset;
        }
    }
    // One bar: Sxx is 0 and nothing comes out.
    EXPECT_FALSE(ComputeRegressionBand(b.data(), 14, 2, 2).valid);
    EXPECT_FALSE(ComputeRegressionBand(b.data(), 14, 3, 2).valid);
    EXPECT_FALSE(ComputeRegressionBand(b.data(), 14, 12, 14).valid);
}

TEST_F(SelfLines, ToolShapesAtTheirEdges)
{
    // 线形回归带: three lines, values stored; 延长: three dotted continuations; 线形回归线: one.
    const struct {
        int tool;
        size_t strokes;
    } bands[] = {{TOOL_BAND, 3}, {TOOL_BAND_EXTENDED, 6}, {TOOL_REGRESSION, 1}};
    for (const auto& t : bands) {
        SelfLineRecord r = Placed(t.tool, {{5, 0}, {20, 0}});
        const SelfLineShape shape = Shape(r);
        EXPECT_EQ(shape.strokes.size(), t.strokes) << t.tool;
        const float middle = r.price1;
        EXPECT_GT(middle, 9.0f) << t.tool;
    }
    // 周期线 on one bar: nothing, point 2 reset; on two bars the period is stored.
    SelfLineRecord cycle = Placed(TOOL_CYCLE, {{8, 10.0}, {8, 10.5}});
    SelfLineShape shape = Shape(cycle);
    EXPECT_TRUE(shape.strokes.empty());
    EXPECT_TRUE(shape.clearPoint2);
    cycle = Placed(TOOL_CYCLE, {{8, 10.0}, {13, 10.5}});
    shape = Shape(cycle, true);
    const int period = cycle.date3;
    EXPECT_EQ(period, 5);
    EXPECT_EQ(shape.strokes.size(), static_cast<size_t>((kLineBars - 1 - (chart->m_firstVisible + 8)) / 5 + 1));
    EXPECT_EQ(shape.handles.size(), 2u);

    // 江恩角度线 and 阻速线 with point 2 left of or at point 1: nothing.
    for (int tool : {TOOL_GANN, TOOL_SPEED}) {
        for (int second : {3, 10}) {
            SelfLineRecord r = Placed(tool, {{10, 10.0}, {second, 10.5}});
            EXPECT_TRUE(Shape(r).strokes.empty()) << tool << " " << second;
        }
        SelfLineRecord r = Placed(tool, {{10, 10.0}, {20, 10.5}});
        EXPECT_EQ(Shape(r).strokes.size(), tool == TOOL_GANN ? 11u : 3u);
    }
    // 黄金分割: twelve levels, labels only away from the pane's bottom.
    SelfLineRecord golden = Placed(TOOL_GOLDEN, {{10, 10.1}, {20, 10.6}});
    shape = Shape(golden);
    EXPECT_EQ(shape.strokes.size(), 12u);
    for (const SelfLineLabel& l : shape.labels) EXPECT_LT(l.y + 14, chart->m_panes[0].rect.bottom - 20) << l.text;
    // Labels and handles only in full drawing of the selected record.
    SelfLineDrawing bare;
    bare.full = false;
    bare.selected = true;
    shape = BuildSelfLineShape(*chart, pane, golden, GetSelfLinePoints(*chart, pane, golden), bare);
    EXPECT_TRUE(shape.labels.empty());
    EXPECT_TRUE(shape.handles.empty());
    // Marks: their icon, the second one selected.
    SelfLineRecord up = Placed(TOOL_UP_MARK, {{10, 10.3}});
    EXPECT_EQ(Shape(up).icon, kUpMarkIcon);
    EXPECT_EQ(Shape(up, true).icon, kUpMarkIcon + 1);
    SelfLineRecord down = Placed(TOOL_DOWN_MARK, {{10, 10.3}});
    shape = Shape(down);
    EXPECT_EQ(shape.icon, kDownMarkIcon);
    EXPECT_EQ(shape.iconAt.y, At(10, 10.3).y - 26);
}

TEST_F(SelfLines, LevelMainLinesGiveALevelSecondLine)
{
    // 价格通道线 and 平行直线 on a level main line: the second line is the level through point 3.
    for (int tool : {TOOL_CHANNEL, TOOL_PARALLEL}) {
        SCOPED_TRACE(tool);
        SelfLineRecord r = Placed(tool, {{5, 10.4}, {20, 10.4}, {12, 10.9}});
        const SelfLineShape shape = Shape(r);
        const int y3 = At(12, 10.9).y;
        bool level = false;
        for (const SelfLineStroke& s : shape.strokes) {
            EXPECT_TRUE(std::isfinite(s.x1) && std::isfinite(s.x2) && std::isfinite(s.y1) && std::isfinite(s.y2));
            level = level || (s.y1 == y3 && s.y2 == y3);
        }
        EXPECT_TRUE(level);
        if (tool == TOOL_PARALLEL) {
            const int top = r.parallel[0], bottom = r.parallel[2];
            EXPECT_EQ(top, y3);
            EXPECT_EQ(bottom, y3);
        }
    }
    // A sloped channel: two copies shifted sideways.
    SelfLineRecord r = Placed(TOOL_CHANNEL, {{5, 10.2}, {20, 10.8}, {12, 10.2}});
    EXPECT_EQ(Shape(r).strokes.size(), 3u);
}

TEST_F(SelfLines, ADateWithoutABarIsNeitherDrawnNorHit)
{
    SelfLineRecord r = Placed(TOOL_SEGMENT, {{5, 10.2}, {20, 10.8}});
    r.date1 = 20230101;  // before the first bar
    ChartPoint p;
    EXPECT_FALSE(GetSelfLinePoint(*chart, pane, r, 0, &p));
    EXPECT_TRUE(Shape(r).strokes.empty());
    const ChartPoint mid = At(12, 10.5);
    for (int x = 0; x < 843; x += 7) EXPECT_EQ(HitSelfLine(*chart, pane, r, x, mid.y), -1);
    // 周期线 with a period below 1 is never hit and walks no cycle.
    SelfLineRecord cycle = Placed(TOOL_CYCLE, {{8, 10.0}, {13, 10.5}});
    for (int period : {0, -3}) {
        cycle.date3 = period;
        EXPECT_EQ(HitSelfLine(*chart, pane, cycle, At(8, 10).x, At(8, 10).y), -1);
    }
    cycle.date3 = 5;
    EXPECT_GE(HitSelfLine(*chart, pane, cycle, At(18, 10).x, 100), 0);
}

TEST_F(SelfLines, HitsAndTheirPartsPerTool)
{
    const ChartRect rect = chart->m_panes[0].rect;
    const int middleX = (rect.left + rect.right) / 2;
    const int middleY = (rect.top + rect.bottom) / 2;
    SelfLineRecord segment = Placed(TOOL_SEGMENT, {{10, 10.2}, {20, 10.6}});
    SelfLineRecord golden = Placed(TOOL_GOLDEN, {{10, 10.1}, {20, 10.7}});
    SelfLineRecord rectangle = Placed(TOOL_RECTANGLE, {{10, 10.1}, {20, 10.7}});
    SelfLineRecord mark = Placed(TOOL_UP_MARK, {{15, 10.4}});
    SelfLineRecord note = Placed(TOOL_NOTE, {{15, 10.4}});
    note.noteSize[0] = 40, note.noteSize[1] = 14;
    SelfLineRecord gann = Placed(TOOL_GANN, {{10, 10.1}, {20, 10.7}});
    SelfLineRecord price = Placed(TOOL_GOLDEN_PRICE, {{10, 10.1}, {20, 10.4}});
    SelfLineRecord cycle = Placed(TOOL_CYCLE, {{8, 10.0}, {13, 10.5}});
    Shape(cycle);  // the drawing stores the period
    const ChartPoint s1 = At(10, 10.2), s2 = At(20, 10.6);
    const int goldenMiddleY = (At(10, 10.1).y + At(20, 10.7).y) / 2;
    const struct {
        const char* what;
        SelfLineRecord* record;
        int x, y;
        int part;
    } cases[] = {
        {"segment middle", &segment, (s1.x + s2.x) / 2, (s1.y + s2.y) / 2, 0},
        {"segment point 1", &segment, s1.x + 1, s1.y, 1},
        {"segment point 2", &segment, s2.x, s2.y - 2, 2},
        {"segment beyond its end", &segment, s2.x + 30, s2.y + 30 * (s2.y - s1.y) / (s2.x - s1.x), -1},
        {"golden level in the middle", &golden, middleX, goldenMiddleY, 0},
        {"golden first level near the middle", &golden, middleX + 5, At(10, 10.1).y, 1},
        {"golden second level near the middle", &golden, middleX - 5, At(20, 10.7).y + 2, 2},
        {"golden first level far from the middle", &golden, middleX + 60, At(10, 10.1).y, 0},
        {"golden between levels", &golden, middleX, At(10, 10.1).y + 12, -1},
        {"rectangle corner 1", &rectangle, At(10, 10.1).x, At(10, 10.1).y, 1},
        {"rectangle side", &rectangle, At(10, 10.1).x + 3, goldenMiddleY, 0},
        {"rectangle inside", &rectangle, At(15, 10.4).x, goldenMiddleY, -1},
        {"mark", &mark, At(15, 10.4).x + 8, At(15, 10.4).y - 8, 0},
        {"mark missed", &mark, At(15, 10.4).x + 12, At(15, 10.4).y, -1},
        {"note box", &note, At(15, 10.4).x + 30, At(15, 10.4).y + 10, 0},
        {"note box missed", &note, At(15, 10.4).x + 50, At(15, 10.4).y, -1},
        {"gann point 2", &gann, At(20, 10.7).x, At(20, 10.7).y, 2},
        {"gann horizontal axis", &gann, At(30, 10).x, At(10, 10.1).y + 3, 0},
        {"gann left of point 1", &gann, At(5, 10).x, At(20, 10.7).y, -1},
        {"golden price base", &price, 50, At(20, 10.4).y, 0},
        {"cycle first line in the middle", &cycle, At(8, 10).x, middleY, 1},
        {"cycle second line in the middle", &cycle, At(13, 10).x + 2, middleY, 2},
        {"cycle third line", &cycle, At(18, 10).x, middleY, 0},
        {"cycle between lines", &cycle, At(16, 10).x, middleY, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(HitSelfLine(*chart, pane, *c.record, c.x, c.y), c.part) << c.what;
}

// Line.dat is written by other versions and copied folders: the values a record stores may be any bytes.
// Each case is a record an ordinary click meets; the parts it answers are those of the tool's geometry.
TEST_F(SelfLines, StoredValuesOfAnyIntAreDrawnAndHitSafely)
{
    const ChartRect rect = chart->m_panes[0].rect;
    const int middleY = (rect.top + rect.bottom) / 2;

    // 平行直线 on a level main line: its parallel, stored at an odd offset of the packed record, is hit.
    SelfLineRecord parallel = Placed(TOOL_PARALLEL, {{5, 10.4}, {20, 10.4}, {12, 10.9}});
    Shape(parallel);
    const int y3 = At(12, 10.9).y;
    // 周期线 with a stored period of INT_MAX (until a drawing stores the period of its points again): only its
    // first line is hit.
    SelfLineRecord cycle = Placed(TOOL_CYCLE, {{8, 10.0}, {13, 10.5}});
    cycle.date3 = INT32_MAX;
    // 文字注释 with a stored size at either end of int: a box to the pane's edge, or none.
    SelfLineRecord wide = Placed(TOOL_NOTE, {{15, 10.4}});
    wide.noteSize[0] = INT32_MAX, wide.noteSize[1] = INT32_MAX;
    SelfLineRecord none = wide;
    none.noteSize[0] = INT32_MIN, none.noteSize[1] = INT32_MIN;
    const ChartPoint noteAt = At(15, 10.4);
    const struct {
        const char* what;
        SelfLineRecord* record;
        int x, y;
        int part;
    } cases[] = {
        {"parallel line", &parallel, At(16, 10).x, y3, 0},
        {"parallel point 3", &parallel, At(12, 10).x, y3, 3},
        {"parallel between its lines", &parallel, At(16, 10).x, (y3 + At(16, 10.4).y) / 2, -1},
        {"cycle first line", &cycle, At(8, 10).x, middleY, 1},
        {"cycle beyond the first line", &cycle, At(13, 10).x, middleY, -1},
        {"note as wide as int", &wide, rect.right - 1, rect.bottom - 1, 0},
        {"note of negative size", &none, noteAt.x, noteAt.y, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(HitSelfLine(*chart, pane, *c.record, c.x, c.y), c.part) << c.what;
    // The same click through the table, whose records are byte images copied out.
    DrawnLineTable table;
    table.records.assign(kDrawnLineRoom, DrawnLineRecord{});
    for (const SelfLineRecord& r : {cycle, parallel}) {
        WriteSelfLine(table, table.count, r);
        ASSERT_TRUE(CommitSelfLine(table));
    }
    int part = -1;
    EXPECT_EQ(FindSelfLineAt(*chart, pane, table, "000001", 0, kMainBarsObject, At(16, 10).x, y3, &part), 1);
    EXPECT_EQ(part, 0);

    // A main line one pixel from level and point 3 nine million pixels above the pane: the parallel's ends
    // lie billions of pixels aside, and are kept within an int's room.
    SelfLineRecord steep = Placed(TOOL_PARALLEL, {{5, 10.4}, {20, 10.4}, {12, 10.4}});
    steep.price3 = static_cast<float>(chart->GetValueFromY(0, -9000000));
    const int last = std::min(chart->m_lastVisible, kLineBars - 1);
    const int base = chart->m_firstVisible + 5;
    const double price = steep.price1;
    for (float tried = 1e-6f; tried < 1.0f; tried *= 1.01f) {
        const int yf = chart->GetYPos(0, price + (chart->m_firstVisible - base) * static_cast<double>(tried), 0);
        const int yl = chart->GetYPos(0, price + (last - base) * static_cast<double>(tried), 0);
        if (yf - yl == 1) {
            steep.slope = tried;
            break;
        }
    }
    const float slope = steep.slope;
    ASSERT_GT(slope, 0.0f);
    const SelfLineShape steepShape = Shape(steep);
    ASSERT_EQ(steepShape.strokes.size(), 2u);
    for (const SelfLineStroke& s : steepShape.strokes)
        EXPECT_TRUE(std::isfinite(s.x1) && std::isfinite(s.x2) && std::isfinite(s.y1) && std::isfinite(s.y2));
    int32_t ends[4];
    std::memcpy(ends, steep.parallel, sizeof ends);
    EXPECT_LT(ends[1], -1000000000 + 1);
    EXPECT_LT(ends[3], -1000000000 + 1);
    for (int x = rect.left; x < rect.right; x += 13) {
        const int hit = HitSelfLine(*chart, pane, steep, x, middleY);
        EXPECT_TRUE(hit >= -1 && hit <= 3) << x;
    }
}

TEST_F(SelfLines, TheTableFindsTheLinesOfItsPaneAndKeepsItsLimits)
{
    DrawnLineTable table;
    table.records.assign(kDrawnLineRoom, DrawnLineRecord{});
    SelfLineRecord other = Placed(TOOL_SEGMENT, {{10, 10.2}, {20, 10.6}});
    other.period = CHART_MIN30;  // drawn on 30 minutes: absent on the daily chart
    SelfLineRecord hidden = Placed(TOOL_SEGMENT, {{10, 10.2}, {20, 10.6}});
    hidden.hidden = 1;
    SelfLineRecord mine = Placed(TOOL_SEGMENT, {{10, 10.2}, {20, 10.6}});
    SelfLineRecord foreign = mine;
    SetSelfLineCode(foreign, "600000", 1);
    const SelfLineRecord records[] = {other, hidden, foreign, mine};
    for (const SelfLineRecord& r : records) {
        WriteSelfLine(table, table.count, r);
        ASSERT_TRUE(CommitSelfLine(table));
    }
    const ChartPoint a = At(10, 10.2), b = At(20, 10.6);
    int part = -1;
    EXPECT_EQ(
        FindSelfLineAt(*chart, pane, table, "000001", 0, kMainBarsObject, (a.x + b.x) / 2, (a.y + b.y) / 2, &part), 3);
    EXPECT_EQ(part, 0);
    EXPECT_EQ(FindSelfLineAt(*chart, pane, table, "000001", 0, "MACD", (a.x + b.x) / 2, (a.y + b.y) / 2, &part), -1);
    EXPECT_EQ(CountStockSelfLines(table, "000001", 0), 3);
    EXPECT_EQ(RemoveStockSelfLines(table, "000001", 0), 3);
    EXPECT_EQ(table.count, 1);
    EXPECT_TRUE(SelfLineOfStock(ReadSelfLine(table, 0), "600000", 1));

    // Slot 5 of 10 goes: 6-9 move down.
    table.count = 0;
    for (int i = 0; i < 10; ++i) {
        SelfLineRecord r = mine;
        r.date3 = i;
        WriteSelfLine(table, i, r);
        ++table.count;
    }
    ASSERT_TRUE(RemoveSelfLine(table, 5));
    EXPECT_EQ(table.count, 9);
    const int moved = ReadSelfLine(table, 5).date3, freed = ReadSelfLine(table, 9).tool;
    EXPECT_EQ(moved, 6);
    EXPECT_EQ(freed, 0);

    // 3,998 lines: one more starts and joins; 3,999: no room, and a line finished anyway is dropped.
    table.count = kMaxLoadedDrawnLines - 1;
    EXPECT_TRUE(SelfLineRoom(table));
    WriteSelfLine(table, table.count, mine);
    EXPECT_TRUE(CommitSelfLine(table));
    EXPECT_EQ(table.count, kMaxLoadedDrawnLines);
    EXPECT_FALSE(SelfLineRoom(table));
    WriteSelfLine(table, table.count, mine);
    EXPECT_FALSE(CommitSelfLine(table));
    EXPECT_EQ(table.count, kMaxLoadedDrawnLines);
    const int spare = ReadSelfLine(table, kMaxLoadedDrawnLines).tool;
    EXPECT_EQ(spare, 0);
}

}  // namespace
