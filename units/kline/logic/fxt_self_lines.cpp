// The user-drawn lines: records, points, the regression band, the tools' shapes and hits (see fxt_self_lines.h).
#include "units/kline/logic/fxt_self_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace units {

// Turns the records of user-drawn lines into screen geometry and back. A record keeps its points
// as dates and values; GetSelfLinePoints makes pixel points of them, which BuildSelfLineShape
// turns into strokes, handles and labels and HitSelfLine compares with a click. SetSelfLinePoint
// goes the other way, from a pixel point to a date and a value. Building also writes into the
// record (band ends, cycle length, arc terms, the parallel's ends), and the hits of bands, cycles
// and parallels read those fields, so such a line has to be built before it can be hit correctly.
// The table functions keep the records as packed bytes, with a line being drawn waiting in the
// slot just after the counted ones.
const char kMainBarsObject[] = "STANDK";

namespace {

// Each entry is a ratio, its label and whether the line is solid. Ratios 0 and 1 are the user's
// own two points, so they are solid and carry no label; ratios above 1 continue past the second
// point.
const SelfLineLevel kGoldenLevels[] = {
    {0, nullptr, true},       {0.236, "23.6%", false}, {0.382, "38.2%", false},  {0.5, "50%", false},
    {0.618, "61.8%", false},  {0.809, "80.9%", false}, {1, nullptr, true},       {1.382, "138.2%", false},
    {1.618, "161.8%", false}, {2, "200%", false},      {2.382, "238.2%", false}, {2.618, "261.8%", false},
};
const SelfLineLevel kPercentLevels[] = {
    {0, nullptr, true}, {0.25, "25.0%", false}, {0.333, "33.3%", false}, {0.5, "50.0%", false}, {1, nullptr, true},
};
const SelfLineLevel kWaveLevels[] = {
    {0, nullptr, true},      {0.125, "12.5%", false}, {0.25, "25.0%", false},
    {0.375, "37.5%", false}, {0.5, "50.0%", false},   {0.625, "62.5%", false},
    {0.75, "75.0%", false},  {0.875, "87.5%", false}, {1, nullptr, true},
};
// Factors applied to the base price itself, not to a distance. The entry 1 is the base line and is
// found by exact comparison, so it must stay exactly 1.
const double kGoldenPriceRatios[] = {0.191, 0.236, 0.382, 0.5, 0.618, 0.809, 1, 1.191, 1.382, 1.5, 1.618, 1.809, 2};
// Multiples of the move from point 1 to point 2, added to the value of point 3.
const double kGoldenTargetRatios[] = {0.191, 0.382, 0.5, 0.618, 0.809, 1};
// 江恩角度线: the rays' slopes as multiples of k; the ray of k itself is solid.
const double kGannRayFactors[] = {8, 4, 3, 2, 1, 1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 8};
// The steep ray n * k reaches the height of point 2 after 1/n of the way across, which is where
// its "1:n" label goes.
const int kGannSteepLabels[] = {8, 4, 3, 2, 1};
// The flat ray k / n has climbed 1/n of the height when it reaches the x of point 2; its "n:1"
// label goes there.
const int kGannFlatLabels[] = {2, 3, 4, 8};
const double kSpeedFactors[] = {1, 1.0 / 3, 2.0 / 3};
constexpr int kSelfLineLabelLift = 14;
// The reaches here and below are in pixels, measured to either side.
constexpr int kCycleHitReach = 3;
constexpr int kCycleMiddleReach = 15;
constexpr int kLevelMiddleReach = 10;
constexpr int kBoxSideReach = 10;
constexpr int kMarkReach = 10;
constexpr int kArcCross = 6;

// The second byte of a GBK character can look like a plain ASCII byte, so text has to be walked
// from its start; testing a byte in the middle tells nothing.
bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The bytes of `text` that fit in `room` without splitting a two-byte character.
size_t WholeCharacters(const char* text, size_t room)
{
    size_t n = 0;
    while (text[n] != '\0') {
        // A lead byte right before the terminator counts as one byte, so the walk cannot step over
        // the end of the string.
        const size_t step = IsGbkLead(static_cast<unsigned char>(text[n])) && text[n + 1] != '\0' ? 2 : 1;
        // With room for 5 bytes and three two-byte characters, this stops at 4 instead of keeping
        // half of the third.
        if (n + step > room) break;
        n += step;
    }
    return n;
}

// The distance to the endless line through a and b: the cross product divided by the length. For
// (5,3) and the line (0,0)-(10,0) it is |0*5 - 10*3| / 10 = 3. Callers that want a bounded stroke
// must check the range themselves.
double SelfLineDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Both ends in one place give no direction and would divide by zero, so the distance to that
    // place is taken.
    if (length == 0) return std::sqrt((px - ax) * (px - ax) + (py - ay) * (py - ay));
    return std::fabs(dy * (px - ax) - dx * (py - ay)) / length;
}

// The reach is a square around the point, not a circle.
bool NearPoint(ChartPoint p, int x, int y, int reach)
{
    return std::abs(x - p.x) <= reach && std::abs(y - p.y) <= reach;
}

// Left and top belong to the area, right and bottom do not.
bool InsideClip(const ChartRect& r, ChartPoint p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A pixel place computed in doubles, kept within the ints a point holds (NaN as 0): a steep line's end may lie
// billions of pixels away.
int PixelOf(double v)
{
    constexpr double kFarthest = 1e9;
    // The negated comparison also catches NaN, which fails every ordering test; v != v then tells
    // it apart. Casting a NaN or an out-of-range double to int is undefined, hence the limits
    // before the cast.
    if (!(v > -kFarthest)) return v != v ? 0 : -static_cast<int>(kFarthest);
    return v < kFarthest ? static_cast<int>(v) : static_cast<int>(kFarthest);
}

// Takes an absolute bar number, not one counted from the first visible bar. Numbers outside the
// table give the x of the nearest end, so callers may pass a bar one step too far; an empty table
// gives 0.
int BarXOf(const CFxtChart& chart, int bar)
{
    if (chart.m_barX.empty()) return 0;
    bar = std::min(std::max(bar, 0), static_cast<int>(chart.m_barX.size()) - 1);
    return chart.m_barX[static_cast<size_t>(bar)];
}

// The last bar that is visible, has data and has an x. It is -1 when the pane has no bars or the x
// table is empty, so loops up to it do not run.
int LastBarSlot(const CFxtChart& chart, const SelfLinePane& pane)
{
    return std::min({chart.m_lastVisible, pane.barCount - 1, static_cast<int>(chart.m_barX.size()) - 1});
}

// The absolute bar under x.
int BarUnderX(CFxtChart& chart, int x) { return chart.m_firstVisible + chart.GetBarFromX(x); }

// Looks at the first slot of the pane alone; a pane number outside the table counts as holding no
// bars.
bool PaneHoldsBars(const CFxtChart& chart, int pane)
{
    const INDEXINSTANCE* first = pane >= 0 && pane < kChartPaneRecords ? chart.m_panes[pane].slots[0] : nullptr;
    return first && first->kind == KIND_BARS;
}

// The points a tool needs before it is drawn or hit.
bool PointsReady(int tool, const SelfLinePoints& p)
{
    switch (tool) {
    case TOOL_NOTE:
    case TOOL_UP_MARK:
    case TOOL_DOWN_MARK: return p.set[0];
    // These two tools are fixed by their second point alone.
    case TOOL_FIBONACCI:
    case TOOL_GOLDEN_PRICE: return p.set[1];
    // The third point of the three-point tools is not asked for: they draw their first part
    // without it and add the rest once it is set.
    default: return p.set[0] && p.set[1];
    }
}

// Builds one shape for one record. It keeps references to its arguments, so it must not outlive
// the call that made it, and it changes the caller's record while building.
class ShapeBuilder {
public:
    // The pane number is clamped before its rectangle is read, so a number outside the table
    // cannot index past m_panes.
    ShapeBuilder(CFxtChart& chart, const SelfLinePane& pane, SelfLineRecord& record, const SelfLinePoints& points,
                 const SelfLineDrawing& how)
        : m_chart(chart), m_pane(pane), m_record(record), m_points(points), m_how(how),
          m_clip(chart.m_panes[std::min(std::max(pane.pane, 0), kChartPaneRecords - 1)].rect)
    {}

    SelfLineShape Build();

private:
    // Strokes are kept in doubles and are not cut to the pane, so their ends may lie far outside
    // it.
    void Line(double x1, double y1, double x2, double y2, bool dotted = false)
    {
        m_shape.strokes.push_back(SelfLineStroke{x1, y1, x2, y2, dotted});
    }
    void Vertical(double x, bool dotted = false) { Line(x, m_clip.top, x, m_clip.bottom, dotted); }
    // Handles appear on a selected line in a full drawing. With onlyInside a point outside the
    // pane gets none; tools that pass false keep theirs in any case.
    void Handle(ChartPoint p, bool onlyInside = true)
    {
        if (!m_how.full || !m_how.selected || (onlyInside && !InsideClip(m_clip, p))) return;
        m_shape.handles.push_back(ChartRect{p.x - 3, p.y - 3, p.x + 3, p.y + 3});
    }
    void Label(int x, int y, const std::string& text)
    {
        if (m_how.full) m_shape.labels.push_back(SelfLineLabel{x, y, text});
    }
    int Y(double value) { return m_chart.GetYPos(m_pane.pane, value, 0); }
    double Value(int y) { return m_chart.GetValueFromY(m_pane.pane, y); }
    int FirstX() const { return BarXOf(m_chart, m_chart.m_firstVisible); }
    int LastX() const { return BarXOf(m_chart, LastBarSlot(m_chart, m_pane)); }
    ChartPoint P(int i) const { return m_points.at[i]; }

    void TwoPointLine();
    void Levels();
    void Band();
    void Cycle();
    void Fibonacci();
    void Fan(bool gann);
    void Arc();
    void Channel();
    void Parallel();
    void GoldenPrice();
    void GoldenTarget();
    // "BASE:%.3f" for the base, else "%.1f%%:%.3f"; not within kSelfLineLabelMargin of the top.
    void PriceLevelLabel(int y, bool base, double ratio, double price);

    CFxtChart& m_chart;
    const SelfLinePane& m_pane;
    // Written to by Band, Cycle, Arc and Parallel, which leave there what they worked out.
    SelfLineRecord& m_record;
    const SelfLinePoints& m_points;
    const SelfLineDrawing& m_how;
    const ChartRect m_clip;
    SelfLineShape m_shape;
};

// Gives an empty shape for an unknown tool or while a needed point is missing; otherwise the
// tool's own method fills m_shape.
SelfLineShape ShapeBuilder::Build()
{
    const int tool = m_record.tool;
    if (!IsSelfLineTool(tool) || !PointsReady(tool, m_points)) return m_shape;
    // Depends on the tool alone, so it is set even when the tool then finds nothing to draw.
    m_shape.alwaysXor = tool == TOOL_SPEED || tool == TOOL_GANN || tool == TOOL_RECTANGLE ||
                        tool == TOOL_GOLDEN_PRICE || tool == TOOL_GOLDEN_TARGET;
    switch (tool) {
    case TOOL_SEGMENT:
        Line(P(0).x, P(0).y, P(1).x, P(1).y);
        Handle(P(0));
        Handle(P(1));
        break;
    case TOOL_LINE: TwoPointLine(); break;
    case TOOL_GOLDEN:
    case TOOL_PERCENT:
    case TOOL_WAVE: Levels(); break;
    case TOOL_BAND:
    case TOOL_BAND_EXTENDED:
    case TOOL_REGRESSION: Band(); break;
    case TOOL_CYCLE: Cycle(); break;
    case TOOL_FIBONACCI: Fibonacci(); break;
    case TOOL_SPEED: Fan(false); break;
    case TOOL_GANN: Fan(true); break;
    case TOOL_NOTE:
        if (m_how.full && InsideClip(m_clip, P(0))) {
            m_shape.note = true;
            m_shape.noteAt = P(0);
        }
        break;
    case TOOL_RECTANGLE:
        // The four sides run as a closed chain from point 1 through the opposite corner and back,
        // so it does not matter which corner the user placed first.
        Line(P(0).x, P(0).y, P(1).x, P(0).y);
        Line(P(1).x, P(0).y, P(1).x, P(1).y);
        Line(P(1).x, P(1).y, P(0).x, P(1).y);
        Line(P(0).x, P(1).y, P(0).x, P(0).y);
        Handle(P(0));
        Handle(P(1));
        break;
    case TOOL_ARC: Arc(); break;
    case TOOL_UP_MARK:
    case TOOL_DOWN_MARK:
        if (m_how.full && InsideClip(m_clip, P(0))) {
            const bool up = tool == TOOL_UP_MARK;
            // The selected icon is expected to follow the normal one directly in number.
            m_shape.icon = (up ? kUpMarkIcon : kDownMarkIcon) + (m_how.selected ? 1 : 0);
            // Shifts the icon from the marked point to its top left corner: for a point at
            // (100,200) the up mark goes to (85,196) and the down mark to (85,174).
            m_shape.iconAt = ChartPoint{P(0).x - 15, P(0).y - (up ? 4 : 26)};
        }
        break;
    case TOOL_CHANNEL: Channel(); break;
    case TOOL_PARALLEL: Parallel(); break;
    case TOOL_GOLDEN_PRICE: GoldenPrice(); break;
    case TOOL_GOLDEN_TARGET: GoldenTarget(); break;
    default: break;
    }
    return m_shape;
}

// Draws the line through both points across all visible bars. The slope is taken between bar
// centres, not between the raw x of the points.
void ShapeBuilder::TwoPointLine()
{
    int b1 = BarUnderX(m_chart, P(0).x);
    int b2 = BarUnderX(m_chart, P(1).x);
    // Two points under one bar have no slope; a line stored as vertical carries kVerticalSlope, as
    // SelfLineSlope returns it.
    const bool vertical = b1 == b2 || m_record.slope >= kVerticalSlope;
    if (vertical) {
        // A truly vertical line: still being placed, or both points on the same date. Different
        // dates that share a bar go on below and get a steep line instead.
        if (m_how.placing || m_record.date1 == m_record.date2) {
            Vertical(P(1).x);
            Handle(P(0));
            Handle(P(1));
            return;
        }
        // Spread by one bar in the order of the dates.
        const bool secondLater = m_record.date2 > m_record.date1;
        // References to b1 and b2, so the step below moves the right one whichever point is later.
        int& later = secondLater ? b2 : b1;
        int& earlier = secondLater ? b1 : b2;
        // The later bar moves right when there is room, otherwise the earlier one moves left. With
        // both on bar 40 and date2 the later, b2 becomes 41; if 40 is the last bar, b1 becomes 39.
        if (later + 1 < static_cast<int>(m_chart.m_barX.size()) && later != LastBarSlot(m_chart, m_pane))
            ++later;
        else
            --earlier;
    }
    const double x1 = BarXOf(m_chart, b1), x2 = BarXOf(m_chart, b2);
    // Bars clamped to the same end of the table share an x; dividing by their distance would fail.
    if (x1 == x2) return;
    const double k = (P(1).y - P(0).y) / (x2 - x1);
    const double fx = FirstX(), lx = LastX();
    // Each end is reckoned from its nearer-numbered point. With points (100,200) and (200,150), k
    // is -0.5; at x 20 the line is at 200 + 40 = 240, at x 300 at 150 - 50 = 100.
    Line(fx, P(0).y + (fx - x1) * k, lx, P(1).y + (lx - x2) * k);
    Handle(P(0));
    Handle(P(1));
}

// Draws level lines over the whole pane width, spaced between the heights of the two points.
void ShapeBuilder::Levels()
{
    int count = 0;
    const SelfLineLevel* levels = SelfLineLevels(m_record.tool, &count);
    const double y1 = P(0).y, y2 = P(1).y;
    for (int i = 0; i < count; ++i) {
        // From y 100 to y 200 the ratio 0.382 gives 138.7, cut to 138. HitLevelTool uses the same
        // expression, and the two must stay alike or clicks miss the drawn line.
        const int y = static_cast<int>(y1 + (y2 - y1) * levels[i].ratio + 0.5);
        Line(m_clip.left, y, m_clip.right, y, !levels[i].solid);
        if (levels[i].label && m_clip.top < y && y < m_clip.bottom - kSelfLineLabelMargin)
            Label(m_clip.left, y - kSelfLineLabelLift, levels[i].label);
    }
    // The handles sit in the middle of the pane, not at the points' x, and HitLevelTool looks for
    // them there.
    const int middle = (m_clip.left + m_clip.right) / 2;
    Handle(ChartPoint{middle, P(0).y});
    Handle(ChartPoint{middle, P(1).y});
}

// Fits the regression over the bars between the two points and draws its middle line, then the
// upper and lower lines for the band tools, then their continuation for the extended band.
void ShapeBuilder::Band()
{
    const int tool = m_record.tool;
    // Sorted by x, because the regression needs its first bar before its last.
    const ChartPoint a = P(0).x <= P(1).x ? P(0) : P(1);
    const ChartPoint b = P(0).x <= P(1).x ? P(1) : P(0);
    // Drawn ahead of the checks below, so the user sees the chosen range even while no band can be
    // computed.
    if (m_how.placing && a.x != b.x) {
        Vertical(a.x);
        Vertical(b.x);
    }
    const int i = BarUnderX(m_chart, a.x), j = BarUnderX(m_chart, b.x);
    // The fit needs closes, highs and lows, so a pane without bars gets none; a range of a single
    // bar has no slope.
    if (!PaneHoldsBars(m_chart, m_pane.pane) || i >= j) return;
    const RegressionBand band = ComputeRegressionBand(m_pane.bars, m_pane.barCount, i, j);
    if (!band.valid) return;
    // Saved so that HitBandTool can test the lines without fitting them again.
    StoreRegressionBand(m_record, band);
    Line(a.x, Y(band.middle[0]), b.x, Y(band.middle[1]));
    Handle(ChartPoint{a.x, Y(band.middle[0])}, false);
    Handle(ChartPoint{b.x, Y(band.middle[1])}, false);
    if (tool == TOOL_REGRESSION) return;
    Line(a.x, Y(band.upper[0]), b.x, Y(band.upper[1]));
    Line(a.x, Y(band.lower[0]), b.x, Y(band.lower[1]));
    if (tool != TOOL_BAND_EXTENDED) return;
    const int last = LastBarSlot(m_chart, m_pane);
    if (last <= j) return;
    // The length of the continuation measured in band lengths. With i = 10, j = 30 and last = 50
    // it is 1, so a middle line going from 10 to 12 is carried on to 14.
    const double steps = static_cast<double>(last - j) / (j - i);
    const double lx = LastX();
    const double* lines[3] = {band.middle, band.upper, band.lower};
    for (const double* v : lines) Line(b.x, Y(v[1]), lx, Y(v[1] + (v[1] - v[0]) * steps), true);
}

// Repeats vertical lines at the distance of the two points, from the earlier point to the last
// visible bar. Bars 20 and 25 with a last bar of 40 give lines at 20, 25, 30, 35 and 40.
void ShapeBuilder::Cycle()
{
    const int b1 = BarUnderX(m_chart, P(0).x), b2 = BarUnderX(m_chart, P(1).x);
    const int n = std::abs(b2 - b1);
    // For this tool date3 holds the cycle length in bars, not a date; HitCycle steps by it.
    m_record.date3 = n;
    // A length of zero would keep the loop below on one bar for ever. The flag tells the caller to
    // drop the second point.
    if (n == 0) {
        m_shape.clearPoint2 = true;
        return;
    }
    const int last = LastBarSlot(m_chart, m_pane);
    const int middle = (m_clip.top + m_clip.bottom) / 2;
    int drawn = 0;
    // The counter is 64-bit, so adding a large step near the end cannot overflow.
    for (long long k = std::min(b1, b2); k <= last; k += n, ++drawn) {
        const int x = BarXOf(m_chart, static_cast<int>(k));
        Vertical(x);
        // The first two lines stand on the user's two points, so they alone carry handles.
        if (drawn < 2 && m_how.full && m_how.selected)
            m_shape.handles.push_back(ChartRect{x - 3, middle - 3, x + 3, middle + 1});
    }
}

// Draws vertical lines at Fibonacci distances after the bar of the second point.
void ShapeBuilder::Fibonacci()
{
    const int s = BarUnderX(m_chart, P(1).x);
    const int last = LastBarSlot(m_chart, m_pane);
    const int middle = (m_clip.top + m_clip.bottom) / 2;
    bool handled = false;
    // Bars out of view are skipped without ending the walk, since a start left of the view can
    // still have later lines inside it. The handle goes to the first line that is drawn.
    auto line = [&](int bar) {
        if (bar < m_chart.m_firstVisible || bar > last) return;
        const int x = BarXOf(m_chart, bar);
        Vertical(x);
        if (!handled) Handle(ChartPoint{x, middle});
        handled = true;
    };
    line(s);
    // The pair starts at 1 and 2, so the offsets run 1, 2, 3, 5, 8: from bar 100 the lines stand
    // on 101, 102, 103, 105 and 108. The 64-bit sums keep the last addition from overflowing.
    for (long long f = 1, g = 2; s + f <= last;) {
        line(static_cast<int>(s + f));
        const long long h = f + g;
        f = g;
        g = h;
    }
}

// Draws rays from point 1 to the right edge of the pane, with slopes that are multiples of the
// slope to point 2. The Gann form adds the two axes and the ratio labels.
void ShapeBuilder::Fan(bool gann)
{
    const ChartPoint p1 = P(0), p2 = P(1);
    // The rays open to the right, so point 2 has to lie right of point 1; this also keeps the
    // division below from a zero width.
    if (p2.x <= p1.x) return;
    const double k = static_cast<double>(p2.y - p1.y) / (p2.x - p1.x);
    const double right = m_clip.right;
    if (gann) {
        for (double f : kGannRayFactors) Line(p1.x, p1.y, right, p1.y + (right - p1.x) * k * f, f != 1);
        Line(p1.x, p1.y, right, p1.y);
        // The vertical axis runs toward the side on which point 2 lies.
        if (p2.y != p1.y) Line(p1.x, p1.y, p1.x, p2.y > p1.y ? m_clip.bottom : m_clip.top);
        // When the fan opens downward, the labels are raised by a letter height and a gap of 2;
        // when it opens upward they start at the line.
        const int lift = p2.y > p1.y ? -(m_how.letterHeight + 2) : 0;
        char text[16];
        for (int n : kGannSteepLabels) {
            std::snprintf(text, sizeof text, "1:%d", n);
            // For point 1 at (100,300) and point 2 at (180,220), "1:8" goes to x 110, "1:4" to x
            // 120 and "1:1" to x 180, all at y 220 before the lift.
            Label(p1.x + (p2.x - p1.x) / n, p2.y + lift, text);
        }
        // In a level fan all of these labels would fall on one spot, so they are left out.
        if (p1.y != p2.y) {
            for (int n : kGannFlatLabels) {
                std::snprintf(text, sizeof text, "%d:1", n);
                Label(p2.x, p1.y + (p2.y - p1.y) / n + lift, text);
            }
        }
        Label(p1.x - m_how.letterWidth - 2, p1.y + lift, "O");
        Label(p2.x, p1.y + lift, "X");
        if (p1.y != p2.y) Label(p1.x - m_how.letterWidth - 2, p2.y + lift, "Y");
    } else {
        for (double f : kSpeedFactors) Line(p1.x, p1.y, right, p1.y + (right - p1.x) * k * f, f != 1);
    }
    Handle(p1);
    Handle(p2);
}

// Draws a parabola with its vertex at point 2 that passes through point 1, joined from short
// strokes between bar centres.
void ShapeBuilder::Arc()
{
    const ChartPoint p1 = P(0), p2 = P(1);
    // The cross marks point 1 while placing. It comes before the return below, so it shows even
    // when the points do not yet give a curve.
    if (m_how.placing) {
        Line(p1.x - kArcCross, p1.y, p1.x + kArcCross, p1.y);
        Line(p1.x, p1.y - kArcCross, p1.x, p1.y + kArcCross);
    }
    // Equal x or equal y gives no parabola and would make one of the divisions below a division by
    // zero.
    if (p1.x == p2.x || p1.y == p2.y) return;
    const int b1 = BarUnderX(m_chart, p1.x), b2 = BarUnderX(m_chart, p2.x);
    const int first = m_chart.m_firstVisible, last = LastBarSlot(m_chart, m_pane);
    const double dx = p1.x - p2.x, dy = p1.y - p2.y;
    // Screen y grows downward, so a positive ratio means point 2 is to the lower right or upper
    // left of point 1: the arc then opens up or down. Otherwise it opens to a side.
    if ((p2.y - p1.y) / static_cast<double>(p2.x - p1.x) > 0) {
        // Chosen so that the curve meets point 1. For (100,100) and vertex (140,180), a = -80 /
        // 1600 = -0.05; at x 120 the curve is at 180 - 0.05 * 400 = 160.
        const double a = dy / (dx * dx);
        // For arcs date3 and price3 hold the form and the coefficient, not a third point.
        m_record.date3 = kArcUpright;
        m_record.price3 = static_cast<float>(a);
        m_record.vertex = p2.y;
        const int span = std::abs(b1 - b2);
        // Walks outward from the vertex, once to each side, starting a new chain of strokes each
        // time.
        for (int side = -1; side <= 1; side += 2) {
            bool have = false;
            double px = 0, py = 0;
            for (int t = 0; t <= span; ++t) {
                const int bar = b2 + side * t;
                if (bar < first || bar > last) continue;
                const double x = BarXOf(m_chart, bar);
                // The outermost bar takes the height of point 1 itself, since the centre of its
                // bar may differ from the x that was clicked.
                const double y = t == span ? p1.y : p2.y + a * (x - p2.x) * (x - p2.x);
                if (have) Line(px, py, x, y);
                have = true;
                px = x;
                py = y;
            }
        }
    } else {
        // The same parabola with x and y exchanged. For (100,180) and vertex (140,100), a = -40 /
        // 6400 = -0.00625; at x 100, q is 6400 and the branches lie at y 180 and 20.
        const double a = dx / (dy * dy);
        m_record.date3 = kArcSideways;
        m_record.price3 = static_cast<float>(a);
        m_record.vertex = p2.x;
        bool have = false;
        double px = 0, upper = 0, lower = 0;
        for (int bar = std::min(b1, b2); bar <= std::max(b1, b2); ++bar) {
            if (bar < first || bar > last) continue;
            const double x = BarXOf(m_chart, bar);
            const double q = (x - p2.x) / a;
            // A bar centre just beyond the vertex lies outside the curve and would need the root
            // of a negative number.
            if (q < 0) continue;
            const double r = std::sqrt(q);
            if (have) {
                Line(px, upper, x, p2.y + r);
                Line(px, lower, x, p2.y - r);
            }
            have = true;
            px = x;
            upper = p2.y + r;
            lower = p2.y - r;
        }
    }
    Handle(p1);
    Handle(p2);
}

// Draws the line between points 1 and 2 and, once point 3 is set, a copy on each side, with point
// 3 giving the distance.
void ShapeBuilder::Channel()
{
    const ChartPoint p1 = P(0), p2 = P(1), p3 = P(2);
    Line(p1.x, p1.y, p2.x, p2.y);
    if (m_points.set[2]) {
        if (p1.y == p2.y) {
            // A level channel: its second line is the level through point 3.
            Line(p1.x, p3.y, p2.x, p3.y);
        } else {
            // The x at which the main line reaches the height of point 3. With (100,200),
            // (200,100) and point 3 at (170,180) it is 120, so d is 50 and the copies start at x
            // 50 and x 150. An upright main line has this x everywhere, and its slope cannot be
            // divided by.
            const double meet =
                p1.x == p2.x ? p1.x
                             : std::trunc(p1.x + (p3.y - p1.y) / (static_cast<double>(p2.y - p1.y) / (p2.x - p1.x)));
            const double d = std::fabs(p3.x - meet);
            Line(p1.x - d, p1.y, p2.x - d, p2.y);
            Line(p1.x + d, p1.y, p2.x + d, p2.y);
        }
    }
    Handle(p1);
    Handle(p2);
}

// Draws the main line over the visible bars from its stored value and slope, then a parallel
// through point 3.
void ShapeBuilder::Parallel()
{
    const ChartPoint p1 = P(0), p2 = P(1), p3 = P(2);
    const double fx = FirstX(), lx = LastX();
    const bool vertical = m_record.slope >= kVerticalSlope;
    double m = 0;
    if (vertical) {
        Vertical(p2.x);
    } else {
        const int b1 = SelfLineBarOf(m_chart, m_pane, m_record.date1);
        // When the stored date has no bar, the bar under point 1 stands in as the origin of the
        // slope.
        const int base = b1 >= 0 ? b1 : BarUnderX(m_chart, p1.x);
        const double slope = m_record.slope, price = m_record.price1;
        // The slope is in value per bar, so the ends are found as values first. With price 10,
        // slope 0.05, base bar 40 and first visible bar 20 the left end is at value 9.
        const int yf = Y(price + (m_chart.m_firstVisible - base) * slope);
        const int yl = Y(price + (LastBarSlot(m_chart, m_pane) - base) * slope);
        Line(fx, yf, lx, yl);
        // The slope in pixels. With one visible bar both ends coincide, m stays 0 and the parallel
        // is treated as level.
        if (lx != fx) m = (yl - yf) / (lx - fx);
    }
    if (m_points.set[2]) {
        const ChartRect& full = m_clip;
        // Stored as y, x, y, x. HitTwoPointTool reads them in the same order.
        int ends[4];
        if (vertical) {
            ends[0] = full.top, ends[1] = p3.x, ends[2] = full.bottom, ends[3] = p3.x;
        } else if (m == 0) {
            // A level main line: the parallel is the level through point 3.
            ends[0] = p3.y, ends[1] = full.left, ends[2] = p3.y, ends[3] = static_cast<int>(lx);
        } else {
            ends[0] = full.top;
            // Where the parallel crosses the top edge. For point 3 at (300,200), top 100, bottom
            // 400 and m = -0.5 the crossings are x 500 at the top and x -100 at the bottom. A
            // nearly level line puts them very far out, hence PixelOf.
            ends[1] = PixelOf(std::trunc(p3.x - (p3.y - full.top) / m));
            ends[2] = full.bottom;
            ends[3] = PixelOf(std::trunc(p3.x - (p3.y - full.bottom) / m));
        }
        Line(ends[1], ends[0], ends[3], ends[2]);
        // Kept for the hit test, which has no other source for the parallel.
        std::memcpy(m_record.parallel, ends, sizeof ends);
    }
    Handle(p1);
    Handle(p2);
    if (m_points.set[2]) Handle(p3);
}

void ShapeBuilder::PriceLevelLabel(int y, bool base, double ratio, double price)
{
    if (!(m_clip.top + kSelfLineLabelMargin < y && y < m_clip.bottom)) return;
    char text[48];
    if (base)
        std::snprintf(text, sizeof text, "BASE:%.3f", price);
    else
        std::snprintf(text, sizeof text, "%.1f%%:%.3f", ratio * 100, price);
    Label(m_clip.left, y - kSelfLineLabelLift, text);
}

// Draws levels at fixed multiples of the value at point 2: a base of 10 gives lines from 1.91 up
// to 20.
void ShapeBuilder::GoldenPrice()
{
    const double base = Value(P(1).y);
    const double fx = FirstX(), lx = LastX();
    for (double r : kGoldenPriceRatios) {
        const double price = base * r;
        const int y = Y(price);
        Line(fx, y, lx, y, r != 1);
        PriceLevelLabel(y, r == 1, r, price);
    }
    // The handle stands midway between the first and last visible bar, not at the x of the point.
    Handle(ChartPoint{static_cast<int>((fx + lx) / 2), P(1).y}, false);
}

// Projects the move from point 1 to point 2 onto point 3. The first two legs are drawn as they are
// placed; the levels need all three points.
void ShapeBuilder::GoldenTarget()
{
    const ChartPoint p1 = P(0), p2 = P(1), p3 = P(2);
    Line(p1.x, p1.y, p2.x, p2.y);
    if (m_points.set[2]) {
        Line(p2.x, p2.y, p3.x, p3.y);
        const double v1 = Value(p1.y), v2 = Value(p2.y), v3 = Value(p3.y);
        // Signed, so a falling move gives targets below point 3. With values 10, 14 and 12 the
        // ratio 0.5 gives 12 + 4 * 0.5 = 14.
        const double d = v2 - v1;
        Line(m_clip.left, p3.y, m_clip.right, p3.y);
        PriceLevelLabel(p3.y, true, 1, v3);
        for (double r : kGoldenTargetRatios) {
            const double price = v3 + d * r;
            const int y = Y(price);
            Line(m_clip.left, y, m_clip.right, y, true);
            PriceLevelLabel(y, false, r, price);
        }
    }
    Handle(p1, false);
    Handle(p2, false);
    if (m_points.set[2]) Handle(p3, false);
}

}  // namespace

// ----- records -----

SelfLineRecord ReadSelfLine(const DrawnLineTable& table, int index)
{
    // An index outside the table returns this zeroed record. The limit is the size of the table,
    // not its count, so the uncounted slot of a line being drawn can be read too.
    SelfLineRecord record = ClearedSelfLine();
    if (index >= 0 && static_cast<size_t>(index) < table.records.size())
        std::memcpy(&record, table.records[static_cast<size_t>(index)].bytes, sizeof record);
    return record;
}

// Does nothing for an index outside the table; like ReadSelfLine it reaches uncounted slots and
// leaves the count alone.
void WriteSelfLine(DrawnLineTable& table, int index, const SelfLineRecord& record)
{
    if (index < 0 || static_cast<size_t>(index) >= table.records.size()) return;
    std::memcpy(table.records[static_cast<size_t>(index)].bytes, &record, sizeof record);
}

// Clears the raw bytes instead of the fields, since the whole record is copied into the table and
// the note is reached by byte offset.
SelfLineRecord ClearedSelfLine()
{
    SelfLineRecord record;
    std::memset(&record, 0, sizeof record);
    return record;
}

// The form in which names are stored and compared: cut to the field's bytes without splitting a
// character, and empty for null.
std::string SelfLineObjectName(const char* name)
{
    if (!name) return std::string();
    return std::string(name, WholeCharacters(name, kSelfLineObjectBytes));
}

void SetSelfLineObject(SelfLineRecord& record, const char* name)
{
    std::memset(record.object, 0, sizeof record.object);
    const std::string cut = SelfLineObjectName(name);
    // A name that fills the field leaves no terminator, so readers must bound their read.
    std::memcpy(record.object, cut.data(), cut.size());
}

// Both names are cut by the same rule, so a name too long for the field still matches its stored
// form.
bool SelfLineObjectIs(const SelfLineRecord& record, const char* name)
{
    // One byte longer than the field, so the copy ends in zero even when the field is full.
    char stored[sizeof record.object + 1] = {};
    std::memcpy(stored, record.object, sizeof record.object);
    return SelfLineObjectName(stored) == SelfLineObjectName(name);
}

void SetSelfLineCode(SelfLineRecord& record, const char* code, int market)
{
    std::memset(record.code, 0, sizeof record.code);
    // The code may fill the field completely, without a terminator.
    if (code) std::memcpy(record.code, code, strnlen(code, sizeof record.code));
    record.market = static_cast<uint8_t>(market);
}

// Compares the market in the single byte that is stored, and the code up to the field's size. A
// null code matches no record.
bool SelfLineOfStock(const SelfLineRecord& record, const char* code, int market)
{
    if (!code || record.market != static_cast<uint8_t>(market)) return false;
    const size_t n = strnlen(code, sizeof record.code);
    return strnlen(record.code, sizeof record.code) == n && std::memcmp(record.code, code, n) == 0;
}

std::string SelfLineNote(const SelfLineRecord& record)
{
    // The note is addressed by its offset in the raw record, and its length is bounded because the
    // bytes may hold no terminator.
    const char* text = reinterpret_cast<const char*>(&record) + kSelfLineNoteOffset;
    return std::string(text, strnlen(text, kSelfLineNoteBytes));
}

void SetSelfLineNote(SelfLineRecord& record, const char* text)
{
    char* place = reinterpret_cast<char*>(&record) + kSelfLineNoteOffset;
    // Clears one byte more than a note can fill, which leaves a terminator after the longest note.
    std::memset(place, 0, kSelfLineNoteBytes + 1);
    if (text) std::memcpy(place, text, WholeCharacters(text, kSelfLineNoteBytes));
}

// ----- the table -----

bool RemoveSelfLine(DrawnLineTable& table, int index)
{
    // A count larger than the table itself is refused, as the copy below would run past the
    // records.
    if (index < 0 || index >= table.count || table.records.size() < static_cast<size_t>(table.count)) return false;
    // Closes the gap while keeping the order: removing 1 of 5 moves records 2, 3 and 4 to 1, 2 and
    // 3, and slot 4 is blanked. Indices after the removed one that a caller still holds are off by
    // one afterwards.
    std::copy(table.records.begin() + index + 1, table.records.begin() + table.count, table.records.begin() + index);
    --table.count;
    table.records[static_cast<size_t>(table.count)] = DrawnLineRecord{};
    return true;
}

int RemoveStockSelfLines(DrawnLineTable& table, const char* code, int market)
{
    int removed = 0;
    // Runs from the end, because a removal shifts the later records down; those have been checked
    // already.
    for (int i = table.count - 1; i >= 0; --i) {
        if (SelfLineOfStock(ReadSelfLine(table, i), code, market) && RemoveSelfLine(table, i)) ++removed;
    }
    return removed;
}

int CountStockSelfLines(const DrawnLineTable& table, const char* code, int market)
{
    int n = 0;
    for (int i = 0; i < table.count; ++i) n += SelfLineOfStock(ReadSelfLine(table, i), code, market) ? 1 : 0;
    return n;
}

// Makes the record waiting in the slot at index count a counted line. Write it there with
// WriteSelfLine first.
bool CommitSelfLine(DrawnLineTable& table)
{
    if (table.count < 0 || static_cast<size_t>(table.count) >= table.records.size()) return false;
    // At the limit the waiting record is wiped, so the refused line leaves nothing behind.
    if (table.count >= kMaxLoadedDrawnLines) {
        table.records[static_cast<size_t>(table.count)] = DrawnLineRecord{};
        return false;
    }
    ++table.count;
    return true;
}

// ----- points -----

int SelfLineBarOf(const CFxtChart& chart, const SelfLinePane& pane, int date)
{
    const BARRECORD* bars = pane.bars;
    const int n = std::min(pane.barCount, static_cast<int>(chart.m_barX.size()));
    if (!bars || n <= 0) return -1;
    if (IsDayTypePeriod(chart.m_period)) {
        if (date < bars[0].date) return -1;
        // Takes the last bar that does not start after the date. With bars dated 10, 20 and 30,
        // date 25 gives bar 1, date 35 gives bar 2 and date 5 gives -1.
        for (int i = 0; i < n; ++i)
            if (date >= bars[i].date && (i == n - 1 || date < bars[i + 1].date)) return i;
        return -1;
    }
    // For the other periods the date must match a bar exactly.
    for (int i = 0; i < n; ++i)
        if (bars[i].date == date) return i;
    return -1;
}

// Gives the pixel place of one stored point; false, with out untouched, when the point is unset or
// its date has no bar.
bool GetSelfLinePoint(CFxtChart& chart, const SelfLinePane& pane, const SelfLineRecord& record, int point,
                      ChartPoint* out)
{
    const int tool = record.tool;
    if (!IsSelfLineTool(tool) || point < 0 || point > 2) return false;
    if (tool == TOOL_NOTE && point > 0) return false;
    // Point 2 of a tool with two points falls back to the second date and price, so its set flag
    // says nothing about a third point. Hit tests that return 3 check the tool first.
    int date = point == 0 ? record.date1 : record.date2;
    double price = point == 0 ? record.price1 : record.price2;
    if (point == 2 && IsThreePointTool(tool)) {
        date = record.date3;
        price = record.price3;
    }
    if (tool == TOOL_FIBONACCI) {
        date = record.date2;
        price = record.price2;
    }
    if (tool == TOOL_GOLDEN_PRICE) price = record.price2;
    // Date 0 marks a point not placed yet.
    if (date == 0) return false;
    const int bar = SelfLineBarOf(chart, pane, date);
    if (bar < 0) return false;
    const bool levels = tool == TOOL_GOLDEN || tool == TOOL_PERCENT || tool == TOOL_WAVE;
    // Level lines span the pane, so their points take the x of the first visible bar; their own
    // bar must still exist.
    out->x = BarXOf(chart, levels ? chart.m_firstVisible : bar);
    out->y = chart.GetYPos(pane.pane, price, 0);
    return true;
}

// The place of a point is meaningful when its set flag is true.
SelfLinePoints GetSelfLinePoints(CFxtChart& chart, const SelfLinePane& pane, const SelfLineRecord& record)
{
    SelfLinePoints points;
    for (int i = 0; i < 3; ++i) points.set[i] = GetSelfLinePoint(chart, pane, record, i, &points.at[i]);
    return points;
}

// The slope in value per bar: from 10 to 12 over 4 bars it is 0.5. Two points under one bar give
// kVerticalSlope, which the drawing takes as upright.
float SelfLineSlope(CFxtChart& chart, int pane, ChartPoint a, ChartPoint b)
{
    const int ba = chart.GetBarFromX(a.x), bb = chart.GetBarFromX(b.x);
    if (ba == bb) return kVerticalSlope;
    return static_cast<float>((chart.GetValueFromY(pane, b.y) - chart.GetValueFromY(pane, a.y)) / (bb - ba));
}

// Stores a pixel point as a date and a value. The record stays as it was when the tool lacks that
// point or no bar lies under it.
void SetSelfLinePoint(CFxtChart& chart, const SelfLinePane& pane, SelfLineRecord& record, int point,
                      const SelfLinePoints& points)
{
    const int tool = record.tool;
    if (!IsSelfLineTool(tool) || point < 0 || point > 2 || !points.set[point]) return;
    if (point == 2 && !IsThreePointTool(tool)) return;
    if (point == 1 && tool == TOOL_NOTE) return;
    const ChartPoint p = points.at[point];
    const int bar = BarUnderX(chart, p.x);
    if (!pane.bars || bar < 0 || bar >= pane.barCount) return;
    const int date = pane.bars[bar].date;
    const float value = static_cast<float>(chart.GetValueFromY(pane.pane, p.y));
    // The prices of these tools are results of the fit, written by StoreRegressionBand, so a moved
    // point changes the date alone.
    const bool datesOnly = IsRegressionTool(tool);
    switch (point) {
    case 0:
        record.date1 = date;
        if (!datesOnly) record.price1 = value;
        break;
    case 1:
        record.date2 = date;
        if (!datesOnly) record.price2 = value;
        // Needs point 0 among the points passed in, not just in the record.
        if (tool == TOOL_LINE && points.set[0]) record.slope = SelfLineSlope(chart, pane.pane, points.at[0], p);
        break;
    default:
        record.date3 = date;
        record.price3 = value;
        break;
    }
}

// ----- the regression band -----

RegressionBand ComputeRegressionBand(const BARRECORD* bars, int count, int first, int last)
{
    RegressionBand band;
    if (!bars || first < 0 || last >= count || first > last) return band;
    const int n = last - first + 1;
    double sumX = 0, sumY = 0;
    for (int k = first; k <= last; ++k) {
        sumX += k;
        sumY += bars[k].close;
    }
    const double meanX = sumX / n, meanY = sumY / n;
    double sxx = 0, sxy = 0;
    double high = -99999, low = 99999;
    int highAt = first, lowAt = first;
    for (int k = first; k <= last; ++k) {
        sxx += (k - meanX) * (k - meanX);
        sxy += (k - meanX) * (bars[k].close - meanY);
        if (bars[k].high > high) high = bars[k].high, highAt = k;
        if (bars[k].low < low) low = bars[k].low, lowAt = k;
    }
    // The spread of the bar numbers is 0 for a single bar and 0.5 for two, so this turns away
    // ranges without a slope.
    if (sxx < 0.0001) return band;
    const double b = sxy / sxx;
    const double a = meanY - b * meanX;
    double upperBase = high - b * highAt;
    double lowerBase = low - b * lowAt;
    // The highest bar need not be the one furthest above a sloping line: with b = 1 and highs 10
    // and 10.5 on bars 0 and 1 the offsets are 10 and 9.5, and bar 0 decides. So all bars are
    // looked at again.
    for (int k = first; k <= last; ++k) {
        upperBase = std::max(upperBase, bars[k].high - b * k);
        lowerBase = std::min(lowerBase, bars[k].low - b * k);
    }
    const int ends[2] = {first, last};
    for (int e = 0; e < 2; ++e) {
        band.middle[e] = a + b * ends[e];
        band.upper[e] = upperBase + b * ends[e];
        band.lower[e] = lowerBase + b * ends[e];
    }
    band.valid = true;
    return band;
}

void StoreRegressionBand(SelfLineRecord& record, const RegressionBand& band)
{
    record.price1 = static_cast<float>(band.middle[0]);
    record.price2 = static_cast<float>(band.middle[1]);
    // Within each pair the last bar comes before the first: lower, then upper. HitBandTool depends
    // on this order.
    record.band[0] = static_cast<float>(band.lower[1]);
    record.band[1] = static_cast<float>(band.lower[0]);
    record.band[2] = static_cast<float>(band.upper[1]);
    record.band[3] = static_cast<float>(band.upper[0]);
}

// ----- shapes -----

const SelfLineLevel* SelfLineLevels(int tool, int* count)
{
    switch (tool) {
    case TOOL_GOLDEN: *count = static_cast<int>(std::size(kGoldenLevels)); return kGoldenLevels;
    case TOOL_PERCENT: *count = static_cast<int>(std::size(kPercentLevels)); return kPercentLevels;
    case TOOL_WAVE: *count = static_cast<int>(std::size(kWaveLevels)); return kWaveLevels;
    default: *count = 0; return nullptr;
    }
}

SelfLineShape BuildSelfLineShape(CFxtChart& chart, const SelfLinePane& pane, SelfLineRecord& record,
                                 const SelfLinePoints& points, const SelfLineDrawing& how)
{
    return ShapeBuilder(chart, pane, record, points, how).Build();
}

// ----- hits -----

namespace {

// Within reach of the line through a and b, the click between their x (with reach to spare) when bounded.
bool NearSelfLineStroke(double x, double y, double ax, double ay, double bx, double by, bool bounded)
{
    if (bounded && (x < std::min(ax, bx) - kSelfLineHitReach || x > std::max(ax, bx) + kSelfLineHitReach)) return false;
    return SelfLineDistance(x, y, ax, ay, bx, by) <= kSelfLineHitReach;
}

// Returns -1 for a miss, 0 for the line itself and 1 to 3 for a point. The line is tested first,
// so a point is reported when the click is on a line as well.
int HitTwoPointTool(const SelfLineRecord& record, const SelfLinePoints& p, int x, int y)
{
    const ChartPoint p1 = p.at[0], p2 = p.at[1], p3 = p.at[2];
    const int tool = record.tool;
    bool hit = SelfLineDistance(x, y, p1.x, p1.y, p2.x, p2.y) <= kSelfLineHitReach;
    // The distance is to the endless line, which suits the other tools here; a segment also has to
    // hold the click between its ends.
    if (tool == TOOL_SEGMENT && p1.x != p2.x && (x < std::min(p1.x, p2.x) || x > std::max(p1.x, p2.x))) hit = false;
    if (!hit && tool == TOOL_PARALLEL && p.set[2]) {
        // The packed record holds the ends at an odd offset: copied out, never read through an int pointer.
        int32_t e[4];
        std::memcpy(e, record.parallel, sizeof e);
        // The ends are stored as y, x, y, x, so the indices are swapped in pairs.
        hit = SelfLineDistance(x, y, e[1], e[0], e[3], e[2]) <= kSelfLineHitReach;
    }
    if (!hit) return -1;
    if (NearPoint(p1, x, y, kSelfLineHandleReach)) return 1;
    if (NearPoint(p2, x, y, kSelfLineHandleReach)) return 2;
    if (IsThreePointTool(tool) && p.set[2] && std::abs(x - p3.x) <= kSelfLineHandleReach) return 3;
    return 0;
}

int HitLevelTool(CFxtChart& chart, const SelfLinePane& pane, const SelfLineRecord& record, const SelfLinePoints& p,
                 int x, int y)
{
    const ChartRect& rect = chart.m_panes[pane.pane].rect;
    const int middle = (rect.left + rect.right) / 2;
    for (int i = 0; i < 2; ++i) {
        // On a user's own level the middle of the pane is the handle: with the middle at 300, x
        // 305 reports the point and x 320 the line.
        if (std::abs(y - p.at[i].y) <= kSelfLineHitReach) return std::abs(x - middle) > kLevelMiddleReach ? 0 : i + 1;
    }
    int count = 0;
    const SelfLineLevel* levels = SelfLineLevels(record.tool, &count);
    const double y1 = p.at[0].y, y2 = p.at[1].y;
    for (int i = 0; i < count; ++i) {
        const int ly = static_cast<int>(y1 + (y2 - y1) * levels[i].ratio + 0.5);
        if (std::abs(y - ly) <= kSelfLineHitReach) return 0;
    }
    return -1;
}

int HitBandTool(CFxtChart& chart, const SelfLinePane& pane, const SelfLineRecord& record, const SelfLinePoints& p,
                int x, int y)
{
    const int xa = std::min(p.at[0].x, p.at[1].x), xb = std::max(p.at[0].x, p.at[1].x);
    auto y_of = [&](float v) { return static_cast<double>(chart.GetYPos(pane.pane, v, 0)); };
    bool hit = NearSelfLineStroke(x, y, xa, y_of(record.price1), xb, y_of(record.price2), true);
    if (!hit && record.tool != TOOL_REGRESSION) {
        // Entries 1 and 3 belong to the left end, 0 and 2 to the right, as StoreRegressionBand
        // writes them.
        hit = NearSelfLineStroke(x, y, xa, y_of(record.band[1]), xb, y_of(record.band[0]), true) ||
              NearSelfLineStroke(x, y, xa, y_of(record.band[3]), xb, y_of(record.band[2]), true);
    }
    if (!hit) return -1;
    // Compares with the unsorted points, so the number returned is that of the point the user
    // placed, whichever is on the left.
    if (std::abs(x - p.at[0].x) <= kSelfLineHandleReach) return 1;
    if (std::abs(x - p.at[1].x) <= kSelfLineHandleReach) return 2;
    return 0;
}

int HitCycle(CFxtChart& chart, const SelfLinePane& pane, const SelfLineRecord& record, const SelfLinePoints& p, int x,
             int y)
{
    // The stored period may be any int (a file of another version or a copied folder): the walk is 64-bit.
    const long long n = record.date3;
    // A step below 1 would never move the walk forward.
    if (n < 1) return -1;
    const int b1 = SelfLineBarOf(chart, pane, record.date1), b2 = SelfLineBarOf(chart, pane, record.date2);
    if (b1 < 0 || b2 < 0) return -1;
    const ChartRect& rect = chart.m_panes[pane.pane].rect;
    const bool middle = std::abs(y - (rect.top + rect.bottom) / 2) <= kCycleMiddleReach;
    const int count = std::min(pane.barCount, static_cast<int>(chart.m_barX.size()));
    (void)p;
    for (long long k = std::min(b1, b2); k < count; k += n) {
        if (std::abs(x - BarXOf(chart, static_cast<int>(k))) > kCycleHitReach) continue;
        // Near the middle height, where the handles are drawn, the two starting lines report their
        // points; elsewhere a click reports the whole line.
        if (middle && k == b1) return 1;
        if (middle && k == b2) return 2;
        return 0;
    }
    return -1;
}

int HitFan(const SelfLinePoints& p, int x, int y, bool gann, const ChartRect& rect)
{
    const ChartPoint p1 = p.at[0], p2 = p.at[1];
    if (p2.x <= p1.x) return -1;
    const int reach = kSelfLineHitReach;
    // The points come first: point 1 lies on all rays and axes, which would otherwise report the
    // line.
    if (NearPoint(p1, x, y, reach)) return 1;
    if (NearPoint(p2, x, y, reach)) return 2;
    if (gann && p1.y != p2.y && std::abs(x - p1.x) <= reach && (p2.y > p1.y ? y >= p1.y : y <= p1.y)) return 0;
    if (gann && std::abs(y - p1.y) <= reach && x >= p1.x) return 0;
    // The rays are tested as endless lines, so clicks left of the origin have to be turned away.
    // The axes are tested before this and keep their reach.
    if (x < p1.x) return -1;
    const double k = static_cast<double>(p2.y - p1.y) / (p2.x - p1.x);
    const double right = rect.right;
    const double* factors = gann ? kGannRayFactors : kSpeedFactors;
    const size_t count = gann ? std::size(kGannRayFactors) : std::size(kSpeedFactors);
    for (size_t i = 0; i < count; ++i) {
        if (SelfLineDistance(x, y, p1.x, p1.y, right, p1.y + (right - p1.x) * k * factors[i]) <= reach) return 0;
    }
    return -1;
}

// The frame is hit, not its inside. The upright sides have a wider reach than the level edges.
int HitRectangle(const SelfLinePoints& p, int x, int y)
{
    const ChartPoint p1 = p.at[0], p2 = p.at[1];
    const int left = std::min(p1.x, p2.x), right = std::max(p1.x, p2.x);
    const int top = std::min(p1.y, p2.y), bottom = std::max(p1.y, p2.y);
    const bool side = (std::abs(x - left) <= kBoxSideReach || std::abs(x - right) <= kBoxSideReach) &&
                      y >= top - kSelfLineHitReach && y <= bottom + kSelfLineHitReach;
    const bool edge = (std::abs(y - top) <= kSelfLineHitReach || std::abs(y - bottom) <= kSelfLineHitReach) &&
                      x >= left && x <= right;
    if (!side && !edge) return -1;
    if (NearPoint(p1, x, y, kBoxSideReach)) return 1;
    if (NearPoint(p2, x, y, kBoxSideReach)) return 2;
    return 0;
}

int HitArc(const SelfLinePoints& p, int x, int y)
{
    const ChartPoint p1 = p.at[0], p2 = p.at[1];
    if (p1.x == p2.x || p1.y == p2.y) return -1;
    const double dx = p1.x - p2.x, dy = p1.y - p2.y;
    bool hit;
    // The same choice of form and the same coefficients as in Arc, reckoned anew from the points;
    // both places must change together.
    if ((p2.y - p1.y) / static_cast<double>(p2.x - p1.x) > 0) {
        const double a = dy / (dx * dx);
        hit = std::fabs(x - p2.x) <= std::fabs(dx) + kSelfLineHitReach &&
              std::fabs(y - (p2.y + a * (x - p2.x) * (x - p2.x))) <= kSelfLineHitReach;
    } else {
        const double a = dx / (dy * dy);
        hit = std::fabs(y - p2.y) <= std::fabs(dy) + kSelfLineHitReach &&
              std::fabs(x - (p2.x + a * (y - p2.y) * (y - p2.y))) <= kSelfLineHitReach;
    }
    if (!hit) return -1;
    if (std::abs(x - p1.x) <= kSelfLineHitReach) return 1;
    if (NearPoint(p2, x, y, kSelfLineHitReach)) return 2;
    return 0;
}

int HitGoldenTarget(CFxtChart& chart, const SelfLinePane& pane, const SelfLinePoints& p, int x, int y)
{
    // The heights of the placed points are tested first, so that a point can be picked before the
    // legs and levels that pass through it.
    for (int i = 0; i < 3; ++i) {
        if (!p.set[i] || std::abs(y - p.at[i].y) > kSelfLineHitReach) continue;
        return std::abs(x - p.at[i].x) <= kSelfLineHitReach ? i + 1 : 0;
    }
    const ChartPoint p1 = p.at[0], p2 = p.at[1], p3 = p.at[2];
    if (NearSelfLineStroke(x, y, p1.x, p1.y, p2.x, p2.y, true)) return 0;
    if (!p.set[2]) return -1;
    if (NearSelfLineStroke(x, y, p2.x, p2.y, p3.x, p3.y, true)) return 0;
    // Goes through values, as GoldenTarget does, so the levels tested are those drawn.
    const double v1 = chart.GetValueFromY(pane.pane, p1.y), v2 = chart.GetValueFromY(pane.pane, p2.y);
    const double v3 = chart.GetValueFromY(pane.pane, p3.y);
    for (double r : kGoldenTargetRatios) {
        if (std::abs(y - chart.GetYPos(pane.pane, v3 + (v2 - v1) * r, 0)) <= kSelfLineHitReach) return 0;
    }
    return -1;
}

}  // namespace

// Returns -1 for a miss, 0 for the body and 1 to 3 for the point to be dragged. The pane number is
// checked here, before the helpers use it as an index.
int HitSelfLine(CFxtChart& chart, const SelfLinePane& pane, const SelfLineRecord& record, int x, int y)
{
    const int tool = record.tool;
    if (!IsSelfLineTool(tool) || pane.pane < 0 || pane.pane >= kChartPaneRecords) return -1;
    const SelfLinePoints p = GetSelfLinePoints(chart, pane, record);
    if (!PointsReady(tool, p)) return -1;
    const ChartRect& rect = chart.m_panes[pane.pane].rect;
    switch (tool) {
    case TOOL_SEGMENT:
    case TOOL_LINE:
    case TOOL_CHANNEL:
    case TOOL_PARALLEL: return HitTwoPointTool(record, p, x, y);
    case TOOL_GOLDEN:
    case TOOL_PERCENT:
    case TOOL_WAVE: return HitLevelTool(chart, pane, record, p, x, y);
    case TOOL_BAND:
    case TOOL_BAND_EXTENDED:
    case TOOL_REGRESSION: return HitBandTool(chart, pane, record, p, x, y);
    case TOOL_CYCLE: return HitCycle(chart, pane, record, p, x, y);
    case TOOL_FIBONACCI: {
        const int s = SelfLineBarOf(chart, pane, record.date2);
        const int last = LastBarSlot(chart, pane);
        if (s < 0) return -1;
        auto nearFibLine = [&](long long bar) {
            return bar >= chart.m_firstVisible && bar <= last &&
                   std::abs(x - BarXOf(chart, static_cast<int>(bar))) <= kSelfLineHitReach;
        };
        if (nearFibLine(s)) return 0;
        // The same offsets as in Fibonacci, so clicks meet the drawn lines.
        for (long long f = 1, g = 2; s + f <= last;) {
            if (nearFibLine(s + f)) return 0;
            const long long h = f + g;
            f = g;
            g = h;
        }
        return -1;
    }
    case TOOL_SPEED: return HitFan(p, x, y, false, rect);
    case TOOL_GANN: return HitFan(p, x, y, true, rect);
    case TOOL_NOTE: {
        const ChartPoint p1 = p.at[0];
        // The stored size is the file's: the box is reckoned in 64 bits.
        const long long w = record.noteSize[0], h = record.noteSize[1];
        // The box starts at the point and has the stored size, with 4 pixels to spare on each
        // side.
        return x >= p1.x - 4 && y >= p1.y - 4 && x <= p1.x + w + 4 && y <= p1.y + h + 4 ? 0 : -1;
    }
    case TOOL_RECTANGLE: return HitRectangle(p, x, y);
    case TOOL_ARC: return HitArc(p, x, y);
    case TOOL_UP_MARK:
    case TOOL_DOWN_MARK: return NearPoint(p.at[0], x, y, kMarkReach) ? 0 : -1;
    case TOOL_GOLDEN_PRICE: {
        // Taken back from the pixel height instead of from the record, so it carries the same
        // rounding as the drawn levels.
        const double base = chart.GetValueFromY(pane.pane, p.at[1].y);
        for (double r : kGoldenPriceRatios)
            if (std::abs(y - chart.GetYPos(pane.pane, base * r, 0)) <= kSelfLineHitReach) return 0;
        return -1;
    }
    case TOOL_GOLDEN_TARGET: return HitGoldenTarget(chart, pane, p, x, y);
    default: return -1;
    }
}

// A line belongs to one stock, one period and one object; all of them must match, and it must not
// be hidden.
bool SelfLineShownFor(const SelfLineRecord& record, const char* code, int market, int period, const char* object)
{
    return record.hidden == 0 && record.period == period && SelfLineOfStock(record, code, market) &&
           SelfLineObjectIs(record, object);
}

int FindSelfLineAt(CFxtChart& chart, const SelfLinePane& pane, const DrawnLineTable& table, const char* code,
                   int market, const char* object, int x, int y, int* part)
{
    // In table order, so the earliest stored of several lines under the pointer wins. On a miss
    // the result is -1 and part keeps its old value; part may be null.
    for (int i = 0; i < table.count; ++i) {
        const SelfLineRecord record = ReadSelfLine(table, i);
        if (!SelfLineShownFor(record, code, market, chart.m_period, object)) continue;
        const int hit = HitSelfLine(chart, pane, record, x, y);
        if (hit < 0) continue;
        if (part) *part = hit;
        return i;
    }
    return -1;
}

}  // namespace units
