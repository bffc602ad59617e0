// The K-line chart's bars: the five bar styles in their three passes, the coloured K-lines of an attached
// coloured K-line formula, the point-and-figure form, the selection handles and the rotating colours of
// overlaid instruments; the interval marks; the painter's common helpers.
#include "units/kline/fxt_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace units {

namespace {

// Turns bar records into GDI drawing in view pixels, with X giving the column of a bar and PlaceY
// the row of a price. DrawKLines is the way in for a bar series: it hands coloured and
// point-and-figure charts to their own methods and draws the other styles itself. For styles 0 and
// 1 it goes through DrawBarShape, or through AddThinBar when a body has no width, and those thin
// bars are gathered and flushed once. Each series drawn in its own pane moves the pen and brush
// slots in m_state on, so the order of drawing decides the overlays' colours.
constexpr int kFixedPen = 21, kFixedBrush = 12, kCyan = 16;

// An upright or level line with both end pixels set (one pixel past the far end, as the pen leaves it out).
void Segment(CDC* dc, int x1, int y1, int x2, int y2)
{
    ::MoveToEx(dc->m_hDC, x1, y1, nullptr);
    ::LineTo(dc->m_hDC, x2 + (x2 > x1) - (x2 < x1), y2 + (y2 > y1) - (y2 < y1));
}

}  // namespace

// A value the chart cannot place (no instance to map it by, no value, a percent axis without its base) is
// not drawn: the callers break their lines there.
bool CFxtPainter::PlaceY(int pane, double value, int slot, int* y)
{
    // The bound is the size of the pane array, not the number of panes in use; DrawKLines checks
    // that one itself.
    if (pane < 0 || pane >= kChartPaneRecords || slot < 0 || slot >= kPaneSlots) return false;
    const ChartPane& p = m_chart.m_panes[pane];
    // Slot 0 has to exist even when another slot is asked for. The value is narrowed to float for
    // the no-data test, because the outputs hold that marker as a float.
    if (!p.slots[slot] || !p.slots[0] || !std::isfinite(value) || IsCalcNoData(static_cast<float>(value))) return false;
    // The base is the open of the first visible bar, so on a percent axis the same value can be
    // placed at one scroll position and refused at another.
    if (pane == 0 && m_chart.m_axisMode == AXIS_PERCENT) {
        const BARRECORD* bars = m_chart.MainBars();
        if (!bars || m_chart.m_firstVisible < 0 || m_chart.m_firstVisible >= m_chart.m_barCount ||
            bars[m_chart.m_firstVisible].open == 0)
            return false;
    }
    *y = m_chart.GetYPos(pane, value, slot) - m_oy;
    // *y is written only on the way here. After a false answer it holds whatever it held before,
    // so a caller must not read it.
    return true;
}

// i counts from the first visible bar, not from the start of the data. The layout array is read
// without a check; a loop bounded by VisibleOf stays clear of a null one, since that count is then
// 0.
int CFxtPainter::X(int i) const { return m_chart.BarXView()[i] + m_chart.ChartArea().left - m_ox; }

// Answers how many positions of the window have a bar behind them. With 100 visible places, 250
// bars and the first visible bar at 200, the limit leaves 50; an instance with its own bars and
// room for 220 leaves 20. A window past the end gives 0, not a negative count.
int CFxtPainter::VisibleOf(const INDEXINSTANCE& instance) const
{
    if (m_chart.BarXView() == nullptr) return 0;
    // An instance that holds its own bars may have room for fewer than the chart has, and first +
    // i must stay inside its array.
    const int limit = HoldsBars(instance.kind) ? std::min(m_chart.m_barCount, instance.room) : m_chart.m_barCount;
    return std::max(0, std::min(m_chart.m_visibleCount, limit - m_chart.m_firstVisible));
}

// kind may be null. A caller that passes it gets the bar's class as well, from the same decision
// as the colour, so the two cannot disagree.
COLORREF CFxtPainter::GetBarColor(const BARRECORD& bar, int* kind) const
{
    const int k = BarColourKindOf(bar);
    if (kind) *kind = k;
    return Scheme(SchemeColourOfKind(k));
}

// lastX belongs to the caller and carries the place of the last handle drawn from call to call, so
// the calls must go from left to right.
void CFxtPainter::DrawHandle(CDC* dc, int x, int y, int brush, int* lastX)
{
    // Handles stay more than 40 pixels apart. If each bar at a pitch of 8 is offered, the one 40
    // pixels on is refused and the one 48 pixels on is drawn.
    if (x - *lastX <= 40) return;
    m_tools.FillBar(dc, x - 2, y - 2, x + 2, y + 2, brush);
    *lastX = x;
    m_state.handlesDrawn = true;
}

// The pass stands for the bar's direction: 1 rising, 2 falling, 3 level. The caller must have the
// matching pen selected, because Segment draws with the pen that is in the DC.
void CFxtPainter::DrawBarShape(CDC* dc, int target, int slot, const BARRECORD& b, int x, int hw, int style, int pass,
                               int pen, int brush, bool overlay)
{
    (void)overlay;
    // All four prices are mapped before the first pixel is set, so a bar with one price that
    // cannot be placed is left out whole and never half drawn.
    int yo, yh, yl, yc;
    if (!PlaceY(target, b.open, slot, &yo) || !PlaceY(target, b.high, slot, &yh) || !PlaceY(target, b.low, slot, &yl) ||
        !PlaceY(target, b.close, slot, &yc))
        return;
    (void)pen;  // selected by the caller for the whole pass
    // Style 1 shows the range at the left edge of the body and the close as a line across it; the
    // open is not drawn. Without a body width the close lies on the upright, so a level bar gets
    // one pixel in its own colour.
    if (style == 1) {
        Segment(dc, x - hw, yl, x - hw, yh);
        if (pass == 3 && hw == 0)
            ::SetPixel(dc->m_hDC, x, yc, Scheme(5));
        else
            Segment(dc, x - hw, yc, x + hw, yc);
    } else if (pass == 1 && !m_chart.m_user.realUPK) {
        // Rows grow downwards, so for a rising bar the close is normally the top edge of the body.
        const int top = std::min(yc, yo), bottom = std::max(yc, yo);
        // The background fill comes before the frame, so the body covers what was drawn beneath it
        // and still looks hollow.
        if (hw >= 1) {
            m_tools.FillBar(dc, x - hw, top, x + hw, bottom, kBrushBack);
            m_tools.DrawFrame(dc, x - hw, top, x + hw, bottom);
        }
        Segment(dc, x - hw, yc, x + hw, yc);
        // The wick is drawn in two pieces, above the close and below the open. One line from low
        // to high would cross the hollow body.
        Segment(dc, x, yc, x, yh);
        Segment(dc, x, yo, x, yl);
    } else if (pass == 1 || pass == 2) {
        // A body narrower than 3 pixels is a line in the brush's colour, which the pass's pen has too.
        if (2 * hw + 1 < 3)
            Segment(dc, x, std::min(yc, yo), x, std::max(yc, yo));
        else
            m_tools.FillBar(dc, x - hw, std::min(yc, yo), x + hw, std::max(yc, yo), brush);
        Segment(dc, x - hw, yc, x + hw, yc);
        // Here the body is solid, so the wick can run through it in one piece.
        Segment(dc, x, yl, x, yh);
    } else {
        // With no body width the close is one pixel in the level colour, overlays too.
        if (hw == 0)
            ::SetPixel(dc->m_hDC, x, yc, Scheme(5));
        else
            Segment(dc, x - hw, yc, x + hw, yc);
        if (yh != yl) Segment(dc, x, yh, x, yl);
    }
}

// The lines and pixels of DrawBarShape for a bar without a body width, gathered by column; `pen` the pass's.
void CFxtPainter::AddThinBar(int target, int slot, const BARRECORD& b, int x, int style, int pass, HPEN pen)
{
    // Follows the branches of DrawBarShape with a half width of 0, and a change to one needs the
    // same change in the other. The close line across the body is absent because at that width it
    // runs from a point to itself.
    int yo, yh, yl, yc;
    if (!PlaceY(target, b.open, slot, &yo) || !PlaceY(target, b.high, slot, &yh) || !PlaceY(target, b.low, slot, &yl) ||
        !PlaceY(target, b.close, slot, &yc))
        return;
    // Segment's line (a line from a point to itself draws nothing).
    auto segment = [&](int y1, int y2) { m_columns.Line(x, y1, y2 + (y2 > y1) - (y2 < y1), pen); };
    if (style == 1) {
        segment(yl, yh);
        if (pass == 3) m_columns.Pixel(x, yc, Scheme(5));
    } else if (pass == 1 && !m_chart.m_user.realUPK) {
        segment(yc, yh);
        segment(yo, yl);
    } else if (pass == 1 || pass == 2) {
        segment(std::min(yc, yo), std::max(yc, yo));
        segment(yl, yh);
    } else {
        m_columns.Pixel(x, yc, Scheme(5));
        if (yh != yl) segment(yh, yl);
    }
}

// With a negative target the bars go into their own pane on their own slot's scale. With a target
// of 0 or more they are drawn in that pane on the scale of its slot 0, get no handles and use up
// no overlay colour.
void CFxtPainter::DrawKLines(CDC* dc, int pane, int instance, int style, int target, int penLimit, int brushLimit)
{
    if (pane < 0 || pane >= m_chart.m_paneCount || instance < 0 || instance >= m_chart.m_panes[pane].count) return;
    const INDEXINSTANCE* inst = m_chart.m_panes[pane].slots[instance];
    if (!inst || !inst->bars) return;
    const bool overlay = std::strcmp(inst->name, "OVERLAPK") == 0;
    // This return comes before the slots are moved on, so an overlay left out here takes no colour
    // from the next one.
    if (overlay && (m_facts.chartKind == 1 || m_facts.chartKind == 2)) return;
    const int drawPane = target < 0 ? pane : target;
    const int mapSlot = target < 0 ? instance : 0;
    // Half the body in whole pixels: a body of 7 gives 3, which covers 7 pixels from x - 3 to x +
    // 3. A body below 2 gives 0, a bar without a body width.
    const int hw = static_cast<int>(m_chart.m_barBody / 2);
    const bool small = m_chart.m_barBody + m_chart.m_barGap < 6;
    const int count = VisibleOf(*inst);
    const int first = m_chart.m_firstVisible;
    const int penSlot = overlay ? m_state.penSlot : kPenUp;
    const int brushSlot = m_state.brushSlot;

    // The coloured form is chosen for the whole of pane 0, overlays included, and goes before the
    // point-and-figure form.
    const bool coloured = m_chart.m_colorKInstance != nullptr && pane == 0;
    if (coloured) {
        DrawColouredBars(dc, pane, instance, style, target, overlay);
    } else if (m_facts.chartKind == 2 && pane == 0 && instance == 0 && count >= 2) {
        // Two bars are the least this form can take, as its cell size is divided by count - 1. A
        // single bar goes on to the plain styles.
        DrawPointAndFigure(dc, pane, drawPane, *inst);
    } else if (style == 0 || style == 1) {
        // Pass 3 takes whatever the first two passes left, so it needs these flags to pick out the
        // level bars. A bar from 10 to 11 is marked in pass 1, while one from 10 to 10 waits for
        // pass 3.
        std::vector<char> drawn(static_cast<size_t>(std::max(count, 0)), 0);
        // Bars without a body width are upright lines and pixels: gathered by column over the three passes.
        const bool gathered = hw == 0 && !m_oneByOne;
        for (int pass = 1; pass <= 3; ++pass) {
            // An overlay keeps one pen and one brush in all three passes; its colour tells the
            // instrument, not the direction.
            const int pen = overlay ? penSlot : pass == 1 ? kPenUp : pass == 2 ? kPenDown : kPenLevel;
            const int brush = overlay ? brushSlot : pass == 1 ? kBrushUp : kBrushDown;
            CPen* old = gathered ? nullptr : m_tools.SelectPen(dc, pen);
            for (int i = DrawFrom(); i < DrawTo(count); ++i) {
                const BARRECORD& b = inst->bars[first + i];
                if (IsEmptyBar(b) || drawn[static_cast<size_t>(i)]) continue;
                const bool take = pass == 1 ? b.close > b.open : pass == 2 ? b.close < b.open : true;
                if (!take) continue;
                drawn[static_cast<size_t>(i)] = 1;
                if (gathered)
                    AddThinBar(drawPane, mapSlot, b, X(i), style, pass, *m_tools.GetPen(pen));
                else
                    DrawBarShape(dc, drawPane, mapSlot, b, X(i), hw, style, pass, pen, brush, overlay);
            }
            if (!gathered) m_tools.SelectPenObject(dc, old);
        }
        // The flush must come before the handles below, which have to lie on top of the bars.
        if (gathered) m_columns.Flush(dc->m_hDC);
    } else if (style == 2 || style == 3) {
        CPen* old = m_tools.SelectPen(dc, overlay ? penSlot : kPenUp);
        // Pixels and circles need a colour where lines need a pen. The fixed pens start at slot
        // 21, so pen slot 26 stands for fixed colour 5.
        const COLORREF colour = overlay ? CDrawTools::FixedColors[penSlot - kFixedPen] : Scheme(3);
        int lastX = 0, lastY = 0;
        bool have = false;
        for (int i = DrawFrom(); i < DrawTo(count); ++i) {
            const BARRECORD& b = inst->bars[first + i];
            int y;
            if (IsEmptyBar(b) || !PlaceY(drawPane, b.close, mapSlot, &y)) {
                // A bar that cannot be placed ends the line, and the next good bar starts a new
                // one, so the gap is not bridged.
                have = false;
                continue;
            }
            if (have) DrawLine(dc, lastX, lastY, X(i) - 1, y);
            lastX = X(i) - 1, lastY = y, have = true;
        }
        // The dots get a loop of their own after the line, otherwise the next piece of line would
        // run over the dot before it.
        if (style == 3)
            for (int i = DrawFrom(); i < DrawTo(count); ++i) {
                const BARRECORD& b = inst->bars[first + i];
                int y;
                if (IsEmptyBar(b) || !PlaceY(drawPane, b.close, mapSlot, &y)) continue;
                // When the pitch is below 6 a circle of radius 3 would overlap its neighbours, so
                // four pixels around an open centre stand for it.
                if (small) {
                    for (const POINT p :
                         {POINT{X(i) - 1, y}, POINT{X(i), y - 1}, POINT{X(i), y + 1}, POINT{X(i) + 1, y}})
                        ::SetPixel(dc->m_hDC, p.x, p.y, colour);
                } else {
                    m_tools.DrawCircle(dc, X(i), y, &colour, 3);
                }
            }
        m_tools.SelectPenObject(dc, old);
    } else if (style == 4) {
        // A tower needs the two closes before it, and they are looked up inside the window, so the
        // first two visible bars get no block.
        for (int i = std::max(2, DrawFrom()); i < DrawTo(count); ++i) {
            const BARRECORD& c = inst->bars[first + i];
            const BARRECORD& p = inst->bars[first + i - 1];
            const BARRECORD& q = inst->bars[first + i - 2];
            if (IsEmptyBar(c) || IsEmptyBar(p) || IsEmptyBar(q)) continue;
            for (const TowerBlock& block : TowerBlocks(c.close, p.close, q.close)) {
                int y1, y2;
                // from may lie above or below to, hence the min and max when the block is filled.
                if (!PlaceY(drawPane, block.from, mapSlot, &y1) || !PlaceY(drawPane, block.to, mapSlot, &y2)) continue;
                m_tools.FillBar(dc, X(i) - hw, std::min(y1, y2), X(i) + hw, std::max(y1, y2),
                                block.red ? kBrushRed : kBrushGreen);
            }
        }
    }

    // Selection handles on the selected bar series (or the coloured K-lines).
    const ChartSelection& sel = m_state.selection;
    // For the coloured K-lines no instance is compared: their selection puts handles on each
    // series drawn here in its own pane.
    if (sel.selected && sel.pane == pane && target < 0 &&
        ((sel.kind == KIND_BARS && sel.instance == instance) || sel.kind == KIND_COLORK)) {
        int lastX = m_chart.m_panes[pane].rect.left - m_ox;
        // Each sixth bar is offered, and DrawHandle thins them further: at a pitch of 5 the offers
        // are 30 pixels apart and one every 60 is drawn. The loop starts at 0 and not at DrawFrom,
        // because the place of a handle depends on those before it.
        for (int i = 0; i < count; i += 6) {
            const BARRECORD& b = inst->bars[first + i];
            int y;
            if (IsEmptyBar(b) || !PlaceY(drawPane, b.close, mapSlot, &y)) continue;
            DrawHandle(dc, X(i), y, overlay ? kBrushGrey : kBrushLevel, &lastX);
        }
    }

    if (target < 0) {
        ++m_state.penSlot;
        ++m_state.brushSlot;
    }
    // Past the limit the turn goes back to pen 26 and brush 17. Both are fixed colour 5, counted
    // from 21 and from 12, which keeps an overlay's lines and bodies in the same colour.
    if (m_state.penSlot > penLimit) m_state.penSlot = 26;
    if (m_state.brushSlot > brushLimit) m_state.brushSlot = 17;
}

// For styles 0 and 1 the bars are first drawn in a base colour and then drawn again in an output's
// colour where that output is set. Outputs are taken in order, so when two are set on one bar the
// later one ends on top. Styles from 2 up do not look at the outputs.
void CFxtPainter::DrawColouredBars(CDC* dc, int pane, int instance, int style, int target, bool overlay)
{
    const INDEXINSTANCE* inst = m_chart.m_panes[pane].slots[instance];
    const INDEXINSTANCE* colorK = m_chart.m_colorKInstance;
    const int drawPane = target < 0 ? pane : target;
    const int mapSlot = target < 0 ? instance : 0;
    const int hw = static_cast<int>(m_chart.m_barBody / 2);
    const int count = VisibleOf(*inst);
    const int first = m_chart.m_firstVisible;
    if (style >= 2) {
        // The other styles draw as without the formula (no dots for closes at zero).
        CPen* old = m_tools.SelectPen(dc, overlay ? m_state.penSlot : kPenUp);
        int lastX = 0, lastY = 0;
        bool have = false;
        for (int i = DrawFrom(); i < DrawTo(count); ++i) {
            const BARRECORD& b = inst->bars[first + i];
            int y;
            if (IsEmptyBar(b) || !PlaceY(drawPane, b.close, mapSlot, &y)) {
                have = false;
                continue;
            }
            // The tower style has no line of closes; its blocks come from the loop below.
            if (style == 4) break;
            if (have) DrawLine(dc, lastX, lastY, X(i) - 1, y);
            lastX = X(i) - 1, lastY = y, have = true;
            if (style == 3 && std::fabs(b.close) > 0.0001f) {
                const COLORREF c = Scheme(3);
                m_tools.DrawCircle(dc, X(i), y, &c, 3);
            }
        }
        m_tools.SelectPenObject(dc, old);
        if (style == 4)
            for (int i = std::max(2, DrawFrom()); i < DrawTo(count); ++i) {
                const BARRECORD& c = inst->bars[first + i];
                for (const TowerBlock& block :
                     TowerBlocks(c.close, inst->bars[first + i - 1].close, inst->bars[first + i - 2].close)) {
                    int y1, y2;
                    if (PlaceY(drawPane, block.from, mapSlot, &y1) && PlaceY(drawPane, block.to, mapSlot, &y2))
                        m_tools.FillBar(dc, X(i) - hw, std::min(y1, y2), X(i) + hw, std::max(y1, y2),
                                        block.red ? kBrushRed : kBrushGreen);
                }
            }
        return;
    }
    const int basePen = overlay ? m_state.penSlot : kFixedPen + kCyan;
    const int baseBrush = overlay ? m_state.brushSlot : kFixedBrush + kCyan;
    auto draw = [&](const BARRECORD& b, int x, int pen, int brush) {
        // The direction is worked out for each bar because a loop here follows one colour, not one
        // direction as the passes of DrawKLines do.
        const int pass = b.close > b.open ? 1 : b.close < b.open ? 2 : 3;
        // Equal bars: a close line across the body and the high-low line, no single pixel.
        DrawBarShape(dc, drawPane, mapSlot, b, x, pass == 3 ? std::max(hw, 1) : hw, style, pass, pen, brush, overlay);
    };
    CPen* old = m_tools.SelectPen(dc, basePen);
    for (int i = DrawFrom(); i < DrawTo(count); ++i) {
        const BARRECORD& b = inst->bars[first + i];
        if (!IsEmptyBar(b)) draw(b, X(i), basePen, baseBrush);
    }
    m_tools.SelectPenObject(dc, old);
    // The formula's colours apply to the main series, so an overlay is finished after its base
    // colour.
    if (overlay || !colorK || !InstanceHasOutputs(*colorK)) return;
    const tag_INDEXINFO* record = const_cast<CFxtChart&>(m_chart).FormulaOf(*colorK);
    if (!record) return;
    const int outputs = std::min<int>(record->lineCount, 16);
    for (int j = 0; j < outputs; ++j) {
        // The style field of a line is read here as a fixed colour number: 3 selects pen 24 and
        // brush 15. A number outside the table drops that output.
        const int c = record->lines[j].style;
        if (c < 0 || c >= CDrawTools::FIXED_COLOR_COUNT) continue;
        CPen* before = m_tools.SelectPen(dc, kFixedPen + c);
        for (int i = DrawFrom(); i < DrawTo(count); ++i) {
            const BARRECORD& b = inst->bars[first + i];
            // The formula may hold fewer values than there are bars; a bar past its room counts as
            // not set and keeps the colour it has.
            const float v = first + i < colorK->room ? colorK->outputs[j][first + i] : CALC_NODATA;
            if (IsEmptyBar(b) || IsCalcNoData(v) || std::fabs(v) <= 0.0001f) continue;
            draw(b, X(i), kFixedPen + c, kFixedBrush + c);
        }
        m_tools.SelectPenObject(dc, before);
    }
}

// Draws each bar as a column of marks from its high to its low, crosses when rising and circles
// when falling against the previous close. count must be at least 2, which DrawKLines sees to.
void CFxtPainter::DrawPointAndFigure(CDC* dc, int pane, int target, const INDEXINSTANCE& inst)
{
    const int count = VisibleOf(inst);
    const int first = m_chart.m_firstVisible;
    const ChartPane& p = m_chart.m_panes[target];
    const int top = p.rect.top - m_oy, bottom = p.rect.bottom - m_oy;
    // The cell is the average bar distance: 100 bars spanning 594 pixels give 594 / 99 = 6. The
    // floor of 2 keeps the divisions and the row step below from being 0.
    const int r = std::max(2, (X(count - 1) - X(0)) / (count - 1));
    CPen* old = m_tools.SelectPen(dc, kPenUp);
    CBrush* oldBrush = m_tools.SelectBrush(dc, kBrushBack);
    for (int i = count - 1; i >= 0; --i) {
        const BARRECORD& b = inst.bars[first + i];
        int yh, yl;
        if (IsEmptyBar(b) || !PlaceY(target, b.high, 0, &yh) || !PlaceY(target, b.low, 0, &yl)) continue;
        // Both ends are rounded outwards to whole cells, so the marks cover the range. With r 6,
        // top 20 and a high at 45 the column starts at 44; with bottom 200 and a low at 151 it may
        // reach 152.
        const int yTop = top + r * ((yh - top) / r);
        const int yBottom = bottom - r * ((bottom - yl) / r);
        // The first bar of the data has no close before it: its column counts as rising.
        const bool falling = first + i > 0 && b.close < inst.bars[first + i - 1].close;
        // The answer is dropped on purpose: the pen to put back was saved before the loop.
        m_tools.SelectPen(dc, falling ? kPenDown : kPenUp);
        for (int y = yTop; y <= yBottom; y += r) {
            if (falling)
                m_tools.DrawCircle(dc, X(i), y, nullptr, r / 2);
            else
                m_tools.DrawCross(dc, X(i), y, r / 2);
        }
    }
    (void)pane;
    m_tools.SelectBrushObject(dc, oldBrush);
    m_tools.SelectPenObject(dc, old);
}

// The marks are bar indexes in the data, so a mark scrolled out of the window is passed over and
// shows again when its bar comes back. The line runs through each pane so that the bar can be
// followed down the chart.
void CFxtPainter::DrawIntervalMarks(CDC* dc)
{
    for (int mark : m_state.intervalMarks) {
        if (mark < m_chart.m_firstVisible || mark >= m_chart.m_firstVisible + m_chart.m_visibleCount) continue;
        const int x = X(mark - m_chart.m_firstVisible);
        for (int p = 0; p < m_chart.m_paneCount; ++p) {
            const ChartRect& r = m_chart.m_panes[p].rect;
            // The first 16 pixels of each pane are left free of the line.
            m_tools.DrawDotLine(dc, x, r.top + 16 - m_oy, x, r.bottom - m_oy, Scheme(11), 4);
        }
    }
}

}  // namespace units
