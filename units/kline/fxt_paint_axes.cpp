// The K-line chart's two strips: the value strip on the right with each pane's labels, divisor tag and the
// value box at the pointer, and the date strip at the bottom with its labels, ticks and date box; and the
// grid they come from (steps, label rows, period separators).
#include "units/kline/fxt_painter.h"
#include "units/kline/fxt_unit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace units {

// Zeroing the text height makes the value strip measure it again when drawn, or UpdateValueStrip
// restore the kept one.
void CFxtPainter::CalcGridSteps()
{
    m_state.textHalfHeight = 0;
    for (int p = 0; p < m_chart.m_paneCount; ++p) CalcGridStep(p);
}

// The step comes from the pane's linear range together with the values at the top and bottom rows
// of its plot. The pane's scale and plot must therefore be final before this runs.
void CFxtPainter::CalcGridStep(int index)
{
    ChartPane& pane = m_chart.m_panes[index];
    m_state.grids[index] = CalcGridValues(pane.linearMax, pane.linearMin, m_chart.GetValueFromY(index, pane.plot.top),
                                          m_chart.GetValueFromY(index, pane.plot.bottom), pane.plot.Height());
}

// The list is emptied before the tests, so a chart that shows no separators keeps none from an
// earlier paint.
void CFxtPainter::CalcXSeparators()
{
    m_state.separators.clear();
    if (!m_chart.m_user.xHidden || m_facts.multi || !m_chart.MainBars() || !m_chart.BarXView()) return;
    // Only bars that exist count: with 500 bars, the first visible at 450 and room for 100, this
    // gives 50. A first bar past the end gives 0.
    const int count = std::max(0, std::min(m_chart.m_visibleCount, m_chart.m_barCount - m_chart.m_firstVisible));
    m_state.separators =
        CalcSeparatorX(m_chart.m_period, m_chart.MainBars() + m_chart.m_firstVisible, m_chart.BarXView(), count);
}

void CFxtPainter::DrawValueAxis(CDC* dc, int x, int y)
{
    const int unitHeight = m_chart.m_area.Height();
    if (unitHeight <= 16) return;
    const int width = ChartValueAxisWidth();
    const int height = m_facts.multi ? unitHeight : unitHeight - kDateStripHeight;
    // The kept picture holds no value box, so it serves only when there is no pointer, that is
    // when both coordinates are negative. With a pointer the strip is drawn anew in memory and
    // copied over in one step, which avoids flicker.
    if (m_kept && x < 0 && y < 0 && m_kept->m_valueStrip.ready) {
        m_kept->m_valueStrip.picture.CopyTo(dc, m_chart.m_area.Width() - width, 0);
        return;
    }
    CMemoryPicture strip(dc, width, height);
    DrawValueStrip(strip.Dc(), width, height, x, y);
    strip.CopyTo(dc, m_chart.m_area.Width() - width, 0);
}

// Also called by UpdateValueStrip with a pointer of -1, -1 to fill the kept picture. Whatever this
// reads besides the pointer must be in ValueStripKey, or an outdated strip would be copied.
void CFxtPainter::DrawValueStrip(CDC* s, int width, int height, int x, int y)
{
    m_tools.FillSolid(s, 0, 0, width, height, Scheme(0));
    ::SetBkMode(s->m_hDC, TRANSPARENT);
    CFont* oldFont = m_tools.SelectFont(s, 1);
    CPen* oldPen = m_tools.SelectPen(s, 0);
    // Measured once after CalcGridSteps, with the label font already selected. The minimum of 1
    // keeps a measured height apart from 0, which means not measured.
    if (m_state.textHalfHeight == 0) {
        SIZE size = {};
        ::GetTextExtentPoint32A(s->m_hDC, "Test", 4, &size);
        m_state.textHalfHeight = std::max<int>(1, size.cy / 2);
    }
    for (int p = 0; p < m_chart.m_paneCount; ++p) {
        const ChartPane& pane = m_chart.m_panes[p];
        if (!m_facts.multi) DrawLine(s, 0, pane.rect.bottom, width, pane.rect.bottom);
        if (m_chart.m_barCount > 0) {
            // The rows are gathered again by DrawPaneValueLabels. They are cleared only when there
            // are bars, the same condition under which UpdateValueStrip keeps and restores them.
            m_state.labelRows[p].clear();
            // Pane 0 in a special axis mode takes its labels from that mode, so it needs no grid.
            if (m_state.grids[p].exists || (p == 0 && m_chart.m_axisMode != AXIS_NORMAL))
                DrawPaneValueLabels(s, p, x, y);
        }
    }
    DrawLine(s, 0, 0, 0, height);
    if (m_facts.multi)
        DrawLine(s, 0, 0, width, 0);
    else {
        // The index is used on the panes just below and has to be in range by then.
        ClampCurrentPane();
        const ChartPane& current = m_chart.m_panes[m_chart.m_currentPane];
        m_tools.DrawFrame(s, 1, current.rect.top + 1, width - 2, current.rect.bottom - 1);
    }
    // The old pen and font go back before the caller's memory picture is released, as GDI requires
    // of objects selected into a DC.
    m_tools.SelectPenObject(s, oldPen);
    m_tools.SelectFontObject(s, oldFont);
}

// The first case that fits decides the labels: a formula's fixed lines, then pane 0's special axis
// mode, then the plain grid. The value box at the pointer is drawn last, over the labels.
void CFxtPainter::DrawPaneValueLabels(CDC* s, int index, int px, int py)
{
    const ChartPane& pane = m_chart.m_panes[index];
    const GridRecord& grid = m_state.grids[index];
    const int width = ChartValueAxisWidth();
    const COLORREF text = Scheme(2);
    std::vector<int>& rows = m_state.labelRows[index];
    // Rows are kept relative to the top of the plot, not in strip coordinates. PaneKey includes
    // them, so a moved label also redraws the pane.
    auto record = [&](int y) {
        // At most 50 rows are kept for the grid lines; further labels are drawn all the same.
        if (m_chart.m_user.yHidden && rows.size() < static_cast<size_t>(kMaxLabelRows))
            rows.push_back(y - pane.plot.top);
    };
    const INDEXINSTANCE* head = pane.count > 0 ? pane.slots[0] : nullptr;
    const tag_INDEXINFO* formula = head && IsFormulaKind(head->kind) ? m_chart.FormulaOf(*head) : nullptr;
    // An instance named WR is labelled upside down: in a plot from 100 to 200, row 120 becomes
    // 180.
    const bool mirrored = head && std::strcmp(head->name, "WR") == 0;
    const int half = m_state.textHalfHeight;

    if (formula && formula->drawSwitch && (head->drawFlags & DRAW_REFERENCE_LINES)) {
        // A formula with fixed lines: a label at each of its levels.
        int levels = 0;
        // The first level of 0 ends the list and at most seven are read: 80, 20, 0 gives two. A
        // level of exactly 0 can therefore get no label.
        for (; levels < 7 && std::fabs(formula->levels[levels]) > 0; ++levels) {}
        const int divisor = FixedLineDivisor(formula->levels, levels);
        // The largest y labelled so far, under which the divisor tag goes. Starting at the top of
        // the plot gives the tag a place even if no level is visible.
        int lowest = pane.plot.top;
        for (int i = 0; i < levels; ++i) {
            int y;
            if (!PlaceY(index, formula->levels[i], 0, &y) || y < pane.plot.top || y > pane.plot.bottom) continue;
            m_tools.TextOutRight(s, 0, y - half, text, width - 2, "%5.2f",
                                 divisor ? formula->levels[i] / divisor : formula->levels[i]);
            record(y);
            lowest = std::max(lowest, y);
        }
        if (divisor)
            m_tools.TextOutRight(s, 0, lowest + half + 1, text, width - 2, "%s", FixedLineTag(divisor).c_str());
    } else if (index == 0 && m_chart.m_axisMode != AXIS_NORMAL && m_chart.MainBars()) {
        const int mode = m_chart.m_axisMode;
        const BARRECORD* bars = m_chart.MainBars();
        const int n = m_chart.m_barCount;
        double base = 0;
        // With three bars or more the base is the close of the last but one; with fewer, that of
        // the first. ValueStripKey adds these bars and the first visible one, so a base taken from
        // another bar must be added there too.
        if (mode == AXIS_EQUAL_RATIO || mode == AXIS_LOG)
            base = n >= 3 ? bars[n - 2].close : bars[0].close;
        else if (mode == AXIS_PERCENT)
            base = bars[m_chart.m_firstVisible].open;
        else
            base = pane.linearMin;
        const double firstClose = bars[m_chart.m_firstVisible].close;
        const std::vector<AxisModeLabel> labels = AxisModeValues(
            mode, base, pane.linearMin, pane.linearMax, m_chart.m_user.perScale, m_chart.m_user.perSect, firstClose);
        std::vector<int> drawn;
        // Labels stay 20 rows below the top of the plot, or 28 on the logarithmic axis.
        const int topMargin = 20 + (mode == AXIS_LOG ? 8 : 0);
        for (const AxisModeLabel& l : labels) {
            int y;
            if (!PlaceY(0, l.value, 0, &y) || y > pane.plot.bottom - 8 || y < pane.plot.top + topMargin) continue;
            bool crowded = false;
            // A label too near one already drawn is left out, so earlier entries of the list win.
            // With a half height of 6 the rows must be at least 22 apart.
            for (int other : drawn) crowded = crowded || std::abs(other - y) < 2 * half + 10;
            if (crowded) continue;
            drawn.push_back(y);
            int at = y - half;
            if (l.showValue) {
                m_tools.DrawRightText(s, 0, at, text, width - 2,
                                      FormatValueLabel(l.value, 0, m_facts.threeDecimals).c_str());
                // The percentage goes one text height below the value, or takes its place when the
                // value is not shown.
                at += 2 * half;
            }
            if (!l.percent.empty()) m_tools.DrawRightText(s, 0, at, Scheme(9), width - 2, l.percent.c_str());
            record(y);
        }
    } else if (grid.exists && grid.step > 0) {
        // -1000 stands for no label yet; the mid labels and the small ticks need a previous one.
        int previous = -1000;
        int previousValueY = -1000;
        double previousValue = 0;
        auto label = [&](double v, int y) {
            m_tools.DrawRightText(s, 0, y - half, text, width - 2,
                                  FormatValueLabel(v, grid.divisor, m_facts.threeDecimals).c_str());
            record(y);
            if (!m_facts.multi) {
                DrawLine(s, 0, y, 6, y);
            }
        };
        // The limit of 1000 ends the loop even when the step is tiny against the range. Each value
        // is computed from the first one, so rounding errors do not add up.
        for (int k = 0; k < 1000; ++k) {
            const double v = grid.first + k * grid.step;
            if (v >= pane.linearMax) break;
            int y;
            if (!PlaceY(index, v, 0, &y)) break;
            if (mirrored) y = pane.plot.top + pane.plot.bottom - y;
            // Skipped labels do not become the previous one, so the distance is always measured
            // from the last label drawn.
            if (y >= pane.plot.bottom - 8 || y <= pane.plot.top + 14 || std::abs(y - previous) <= 6) continue;
            // A gap of more than 48 rows gets a label in between: 10 at row 200 and 12 at row 140
            // add one for 11. The value is halved, not the distance, and PlaceY finds its row,
            // which need not be midway on a scale that is not linear.
            if (previousValueY > -1000 && std::abs(previousValueY - y) > 48) {
                const double mid = (previousValue + v) / 2;
                int ym;
                if (PlaceY(index, mid, 0, &ym)) {
                    if (mirrored) ym = pane.plot.top + pane.plot.bottom - ym;
                    label(mid, ym);
                }
            }
            if (previousValueY > -1000 && !m_facts.multi)
                for (int q = 1; q <= 3; ++q) {
                    // Three short ticks quarter the distance: between rows 200 and 140 they fall
                    // on 185, 170 and 155.
                    const int t = previousValueY + (y - previousValueY) * q / 4;
                    DrawLine(s, 0, t, 3, t);
                }
            label(v, y);
            previous = previousValueY = y;
            previousValue = v;
        }
        if (grid.divisor)
            m_tools.DrawTextFmt(s, RECT{1, pane.rect.bottom - 2 * half - 2, width - 1, pane.rect.bottom - 1}, Scheme(9),
                                DT_CENTER | DT_SINGLELINE | DT_VCENTER, "%s", DivisorTag(grid.divisor).c_str());
    }

    // The value box at the pointer.
    if (px >= pane.plot.left && px < pane.plot.right && py >= pane.plot.top && py < pane.plot.bottom) {
        // The box shows the value in the scale of the pane under the pointer, while pointerPrice
        // is read in pane 0's scale whichever pane that is.
        const double v = m_chart.GetValueFromY(index, py);
        m_state.pointerValue = static_cast<float>(v);
        m_state.pointerPrice = static_cast<float>(m_chart.GetValueFromY(0, py));
        m_state.pointerSet = true;
        // The value under the pointer in pane 0's scale is the cursor price of the shared cursor state.
        ChartCursorState().cursorPrice = m_state.pointerPrice;
        // The box sits on the 16 rows above the pointer, so its lower edge marks the value.
        const RECT box = {0, py - 16, width, py};
        m_tools.FillBarRect(s, box, 5);
        m_tools.DrawFrameRectEx(s, box, Scheme(1), PS_SOLID, 1);
        m_tools.DrawRightText(s, 0, py - 15, Scheme(9), width - 2,
                              FormatValueBox(v, grid.divisor, m_facts.threeDecimals, m_facts.previousClose).c_str());
    }
}

void CFxtPainter::DrawDateAxis(CDC* dc, int x, int y)
{
    const int axis = ChartValueAxisWidth();
    const int width = m_chart.m_area.Width() - axis;
    if (width <= 0 || m_facts.multi) return;
    const int top = m_chart.m_area.Height() - kDateStripHeight;
    // As for the value strip, the kept picture has no date box and serves only without a pointer.
    if (m_kept && x < 0 && y < 0 && m_kept->m_dateStrip.ready) {
        m_kept->m_dateStrip.picture.CopyTo(dc, 0, top);
        return;
    }
    const std::vector<DateStripItem> items = DateStripItems();
    CMemoryPicture strip(dc, width, kDateStripHeight);
    DrawDateStrip(strip.Dc(), width, items, x, y);
    strip.CopyTo(dc, 0, top);
}

// Shared by the direct paint and by UpdateDateStrip, which builds its key from the same items it
// then draws.
std::vector<DateStripItem> CFxtPainter::DateStripItems()
{
    const BARRECORD* bars = m_chart.MainBars();
    const int count = std::max(0, std::min(m_chart.m_visibleCount, m_chart.m_barCount - m_chart.m_firstVisible));
    if (!bars || count <= 0 || !m_chart.BarXView()) return {};
    // The bars are shifted to the first visible one but the x positions are not: entry 0 of
    // BarXView belongs to the first visible bar.
    return BuildDateStrip(m_chart.m_period, bars + m_chart.m_firstVisible, m_chart.BarXView(), count);
}

void CFxtPainter::DrawDateStrip(CDC* s, int width, const std::vector<DateStripItem>& items, int x, int y)
{
    const int top = m_chart.m_area.Height() - kDateStripHeight;
    m_tools.FillSolid(s, 0, 0, width, kDateStripHeight, Scheme(0));
    ::SetBkMode(s->m_hDC, TRANSPARENT);
    CFont* oldFont = m_tools.SelectFont(s, 1);
    CPen* oldPen = m_tools.SelectPen(s, 0);
    const BARRECORD* bars = m_chart.MainBars();
    const int count = std::max(0, std::min(m_chart.m_visibleCount, m_chart.m_barCount - m_chart.m_firstVisible));
    if (bars && count > 0 && m_chart.BarXView()) {
        const BARRECORD* visible = bars + m_chart.m_firstVisible;
        for (const DateStripItem& item : items) {
            if (item.kind == DateStripItem::TEXT)
                m_tools.TextOutFmt(s, item.x, 1, Scheme(2), "%s", item.text.c_str());
            else
                DrawLine(s, item.x, 0, item.x, item.kind == DateStripItem::TICK_TALL ? 16 : 4);
        }
        // A pointer inside the date strip itself gets no box.
        if (x >= 0 && y >= 0 && x < m_chart.m_area.Width() && y < top) {
            // With a point selected the box follows the cursor bar, even when the pointer is over
            // another one. A bar outside the visible ones shows dashes.
            const int bar =
                m_chart.m_selectedPointFlag ? m_chart.m_cursorBar - m_chart.m_firstVisible : m_chart.GetBarFromX(x);
            const std::string text = bar >= 0 && bar < count ? DateBoxText(m_chart.m_period, visible[bar]) : "----- ";
            SIZE size = {};
            ::GetTextExtentPoint32A(s->m_hDC, text.c_str(), static_cast<int>(text.size()), &size);
            int left = x;
            // A box that would pass the right edge goes to the left of the pointer: in a width of
            // 600, a text of 60 at x 560 would end at 624, so it starts at 496.
            if (left + size.cx + 4 > width) left = x - size.cx - 4;
            const RECT box = {left, 0, left + size.cx + 4, kDateStripHeight};
            m_tools.FillBarRect(s, box, 5);
            m_tools.DrawFrameRectEx(s, box, Scheme(1), PS_SOLID, 1);
            m_tools.TextOutFmt(s, left + 2, 1, Scheme(9), "%s", text.c_str());
        }
    }
    DrawLine(s, 0, 0, 0, kDateStripHeight);
    DrawLine(s, 0, 0, width, 0);
    if (m_chart.m_user.fxtShowTab) DrawLine(s, 0, kDateStripHeight - 1, width, kDateStripHeight - 1);
    m_tools.SelectPenObject(s, oldPen);
    m_tools.SelectFontObject(s, oldFont);
}

}  // namespace units
