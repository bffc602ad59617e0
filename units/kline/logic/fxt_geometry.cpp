// CFxtChart: the pane rectangles, the bar layout, the value ranges of instances and panes, and the
// conversions between values, rows, bars and columns. Every double becomes a pixel by truncation toward
// zero, after adding 0.5 where a row is rounded.
#include <algorithm>
#include <cmath>

#include "settings/user_settings.h"
#include "units/kline/logic/fxt_chart.h"

namespace units {

namespace {

// Turns the unit's rectangle, the zoom and the instance values into pixel positions and back.
// LayoutPanes cuts the chart area into panes and their plots; LayoutBars and ScrollBars choose the
// visible bars, place them, and refresh the range of each instance and, on request, of each pane.
// The order matters: instance ranges read the visible window, pane ranges read the instance ranges
// and the plot heights, and the conversions at the end read the pane ranges. After a change of
// pane rectangles the scales therefore stay old until CalcPaneRange runs again.
constexpr double kFarAway = 10000000.0;  // a row further than this from the plot is not placed

int Trunc(double v) { return static_cast<int>(v); }

// Rows for g pixels above the bottom; 0 when g is too far away (or not a number).
int RowAbove(int bottom, double g)
{
    // Written as a negated range test because every comparison with NaN is false. The limit also
    // keeps the conversion to int within range.
    if (!(g > -kFarAway && g < kFarAway)) return 0;
    return Trunc(bottom - g + 0.5);
}

// The empty marker is matched with a tolerance of 1, not by exact equality of doubles.
bool EmptyMax(double v) { return std::fabs(v - kRangeMaxEmpty) < 1; }
bool EmptyMin(double v) { return std::fabs(v - kRangeMinEmpty) < 1; }

}  // namespace

ChartRect CFxtChart::ChartArea() const
{
    ChartRect chart = m_area;
    chart.right -= ChartValueAxisWidth();
    if (!m_multi) chart.bottom -= kDateStripHeight;
    return chart;
}

const int* CFxtChart::BarXView() const
{
    if (m_barX.empty()) return nullptr;
    // The first visible bar is clamped into the array, so the pointer is valid whenever the array
    // is not empty. A later PlaceBarX may reallocate the array, so do not keep the pointer across
    // a layout.
    const size_t first =
        static_cast<size_t>(std::min(std::max(m_firstVisible, 0), static_cast<int>(m_barX.size()) - 1));
    return m_barX.data() + first;
}

void CFxtChart::LayoutPanes()
{
    const ChartRect chart = ChartArea();
    if (!m_multi) {
        ChartRect strip;
        strip.left = m_area.left;
        strip.right = m_area.right;
        // The strip starts at the unit's bottom edge and extends below it, so it takes no height
        // from the panes.
        strip.top = m_area.bottom;
        strip.bottom = m_area.bottom + kTabStripHeight;
        OnTabStripPlace(strip, m_user.fxtShowTab);
    }
    const bool dataWindow = m_user.fxtShowInfoDlg;
    auto shiftPlot = [this, dataWindow](ChartPane& pane, bool first) {
        pane.plot = pane.rect;
        if (m_multi) {
            pane.plot.top += first ? 22 : 2;
            pane.plot.bottom -= 2;
        } else if (first) {
            // Pane 0 leaves 36 rows at the top, or only 20 when the data window is on. A pane 300
            // high then has a plot of 252 or 268 rows after the 12 at the bottom.
            pane.plot.top += dataWindow ? 20 : 36;
            pane.plot.bottom -= 12;
        } else {
            pane.plot.top += 20;
            pane.plot.bottom -= 2;
        }
    };
    if (m_twoPaneLayout) {
        // Only the left and right edges are set here. The top and bottom of pane 0 stay as they
        // were, and pane 1 fills whatever lies between that bottom and the end of the chart area.
        ChartPane& top = m_panes[0];
        top.rect.left = chart.left;
        top.rect.right = chart.right;
        top.plot = top.rect;
        top.plot.top += dataWindow ? 20 : 36;
        top.plot.bottom -= 12;
        ChartPane& sub = m_panes[1];
        sub.rect = ChartRect{chart.left, top.rect.bottom, chart.right, chart.bottom};
        sub.plot = sub.rect;
        sub.plot.top += 20;
        sub.plot.bottom -= 2;
    } else {
        const int n = std::min(std::max(m_paneCount, 1), kChartPaneRecords);
        const int row = n * (n - 1) / 2;
        const double height = chart.Height();
        double previous = 0;
        for (int k = 0; k < n; ++k) {
            // Table entries are cumulative, so each pane runs from the previous fraction to its
            // own. With a height of 400 and 0.6, 0.8, 1.0 the edges are 240, 320 and 400.
            // Neighbours truncate the same product and so share an edge without a gap.
            const double fraction = m_paneTable[row + k];
            ChartPane& pane = m_panes[k];
            pane.rect = ChartRect{chart.left, Trunc(chart.top + height * previous), chart.right,
                                  Trunc(chart.top + height * fraction)};
            shiftPlot(pane, k == 0);
            previous = fraction;
        }
    }
    m_valueAxisRect = ChartRect{m_area.right - ChartValueAxisWidth(), m_area.top, m_area.right, m_panes[0].rect.bottom};
    m_layoutStale = 0;
}

void CFxtChart::PlaceBarX(double pitch)
{
    const int n = m_barCount;
    // The array only grows, so its size can exceed the bar count and is no measure of it. Bars
    // right of the visible window keep old positions, as the loops below write only the visible
    // bars and those left of them.
    if (static_cast<int>(m_barX.size()) < n) m_barX.resize(static_cast<size_t>(n), 0);
    const int first = m_firstVisible;
    // With a body of 6 and a pitch of 8 the visible bars get x 3, 11, 19. Bars left of the window
    // continue the same grid downward: -5, then -13.
    for (int i = 0; i < m_visibleCount && first + i < n; ++i)
        m_barX[static_cast<size_t>(first + i)] = Trunc(i * pitch + m_barBody * 0.5);
    for (int j = 0; j < first && j < n; ++j)
        m_barX[static_cast<size_t>(j)] = Trunc(m_barBody * 0.5 - (first - j) * pitch);
}

void CFxtChart::LayoutBars(int recalcRanges, int keepPosition)
{
    const int n = m_barCount;
    int last = std::min(m_lastVisible, n - 1);
    // While the newest bar is in view, three slots stay empty at its right, so a zoom of 50 shows
    // 47 bars.
    int visible = last == n - 1 ? std::max(m_zoomCount - kEmptyRightSlots, 0) : std::max(m_zoomCount, 0);
    const double width = m_area.Width() - ChartValueAxisWidth();
    double pitch = m_zoomCount > 0 ? width / m_zoomCount : width;
    // With fewer bars than slots all of them are shown, and the pitch is capped: 900 pixels over
    // 10 slots would give 90 but becomes 48. Since LoadMainBars keeps the count at zero or above,
    // m_zoomCount is positive here and can divide.
    if (n < m_zoomCount) {
        visible = n;
        last = n > 0 ? n - 1 : 0;
        pitch = std::min(width / m_zoomCount, kMaxBarPitch);
    }
    // Body and gap always add up to the pitch, which ScrollBars uses to get it back. A pitch of 20
    // gives a gap of 5 and a body of 15; a pitch of 2 gives 1 and 1; below 1 the gap vanishes.
    if (pitch >= 3) {
        m_barGap = std::max(pitch * 0.25, 2.0);
        m_barBody = pitch - m_barGap;
    } else {
        m_barBody = std::min(pitch, 1.0);
        m_barGap = std::max(pitch - m_barBody, 0.0);
    }
    int first = last - visible + 1;
    // The window would start before bar 0, so it is moved right by the shortfall. With 200 bars,
    // last 10 and 50 visible, first is -39; last becomes 49 and first 0. Too few bars shrink the
    // visible count instead.
    if (first < 0) {
        last = std::min(n - 1, last - first);
        visible = last + 1;
        first = 0;
    }
    if (!keepPosition && m_selectedBar >= 0 && m_selectedBar < n && MainBars()) {
        const BARRECORD* bars = MainBars();
        for (int i = 0; i < visible && i < n; ++i) {
            if (bars[i].date == m_selectedBarCopy.date) {
                m_selectedBar = i;
                m_cursorBar = i;
                break;
            }
        }
        // Centres the window on the selected bar where there is room on both sides: with 41
        // visible, half is 21, and bar 100 of 200 gives 79 to 119. Near the newest bar the window
        // is pushed against the end, near the oldest against bar 0; with no room on either side it
        // stays.
        const int half = Trunc((visible + 1) * 0.5);
        const int s = m_selectedBar;
        if (s >= half && s + half < n) {
            first = s - half;
            last = first + visible - 1;
        } else if (s >= half) {
            last = n - 1;
            first = std::max(last - visible + 1, 0);
        } else if (s + half < n) {
            first = 0;
            last = visible - 1;
        }
        if (!m_cursorHeld) m_cursorBar = first;
    }
    // The window must be stored before the calls below, because PlaceBarX and CalcInstanceRange
    // read it from these members.
    m_visibleCount = visible;
    m_firstVisible = first;
    m_lastVisible = last;
    PlaceBarX(pitch);
    for (INDEXINSTANCE* p = m_main; p; p = p->next) CalcInstanceRange(p, first);
    if (recalcRanges)
        for (int k = 0; k < m_paneCount; ++k) CalcPaneRange(k);
}

int CFxtChart::ScrollBars(int delta, int recalcRanges)
{
    if (m_barX.empty() || delta == 0) return 0;
    const int n = m_barCount;
    if (delta < 0) {
        if (m_firstVisible <= 0) return 0;
        const int first = std::max(m_firstVisible + delta, 0);
        // Both ends move by the distance really covered: a delta of -10 at first bar 4 moves them
        // by 4.
        m_lastVisible += first - m_firstVisible;
        m_firstVisible = first;
        // Leaving the newest bar fills its empty slots. With 200 bars, zoom 50 and bars 153 to 199
        // in view, a delta of -5 gives 148 to 197, so 50 bars instead of 47.
        if (n >= m_zoomCount && m_visibleCount < m_zoomCount) {
            m_lastVisible = std::min(m_firstVisible + m_zoomCount - 1, n - 1);
            m_visibleCount = m_lastVisible - m_firstVisible + 1;
        }
    } else {
        if (m_lastVisible >= n - 1) return 0;
        // The move stops when the last visible bar is the newest. The visible count stays
        // unchanged, so the empty slots at the right do not come back here but with LayoutBars.
        const int move = std::min(delta, n - m_visibleCount - m_firstVisible);
        if (move <= 0) return 0;
        m_firstVisible += move;
        m_lastVisible += move;
    }
    PlaceBarX(m_barBody + m_barGap);
    for (INDEXINSTANCE* p = m_main; p; p = p->next) CalcInstanceRange(p, m_firstVisible);
    if (recalcRanges)
        for (int k = 0; k < m_paneCount; ++k) CalcPaneRange(k);
    return 1;
}

// Lists up to four visible bars that share the extreme, as offsets from the first visible bar. The
// bar the range scan found comes first, then others within 0.0001 of it in bar order. A negative
// position means that no bar had a value and leaves the list empty.
void CFxtChart::MarkExtremes(INDEXINSTANCE* p, int first, int visible, int lastMaxAt, int lastMinAt)
{
    p->highCount = p->lowCount = 0;
    if (lastMaxAt >= 0) {
        p->highs[p->highCount++] = static_cast<int16_t>(lastMaxAt);
        for (int i = 0; i < visible && p->highCount < kExtremeBars; ++i) {
            const BARRECORD& b = p->bars[first + i];
            if (i != lastMaxAt && !IsEmptyBar(b) && std::fabs(b.high - p->valueMax) < 0.0001)
                p->highs[p->highCount++] = static_cast<int16_t>(i);
        }
    }
    if (lastMinAt >= 0) {
        p->lows[p->lowCount++] = static_cast<int16_t>(lastMinAt);
        for (int i = 0; i < visible && p->lowCount < kExtremeBars; ++i) {
            const BARRECORD& b = p->bars[first + i];
            if (i != lastMinAt && !IsEmptyBar(b) && std::fabs(b.low - p->valueMin) < 0.0001)
                p->lows[p->lowCount++] = static_cast<int16_t>(i);
        }
    }
}

void CFxtChart::RangeOfOutputs(INDEXINSTANCE* p, int first, int visible)
{
    const int n = m_barCount;
    // Plane k of an output array starts at k x bar count; the draw code sits at the start of plane 6.
    if (!InstanceHasOutputs(*p) || static_cast<long long>(6) * n >= p->room) return;
    auto take = [p](double hi, double lo) {
        if (hi > p->valueMax) p->valueMax = hi;
        if (lo < p->valueMin) p->valueMin = lo;
    };
    auto at = [p, n](int line, int plane, int bar, float* v) {
        *v = p->outputs[line][static_cast<size_t>(plane) * static_cast<size_t>(n) + static_cast<size_t>(bar)];
        return !IsCalcNoData(*v);
    };
    if (p->drawFlags & DRAW_TRAJECTORY) {
        float v;
        for (int i = first; i < first + visible; ++i)
            if (at(0, 0, i, &v)) take(v, v);
        return;
    }
    const tag_INDEXINFO* record = Formulas().GetIndexInfo(p->kind, p->formula);
    const int lines = std::min<int>(p->lineCount, kInstanceOutputs);
    for (int k = 0; k < lines; ++k) {
        if (record && record->lines[k].style == STYLE_NODRAW) continue;
        const float codeValue = p->outputs[k][static_cast<size_t>(6) * static_cast<size_t>(n)];
        // NaN, negative and very large values become code 0, so the conversion to int is always
        // defined.
        const int code = codeValue >= 0 && codeValue <= 9999 ? static_cast<int>(codeValue) : 0;
        // For this style zero is added to the range, so a series of 80 to 100 is measured from 0
        // to 100. Only draw code 0 does this.
        const bool fromZero = record && record->lines[k].style == STYLE_VOLSTICK;
        float a, b;
        for (int i = first; i < first + visible; ++i) {
            switch (code) {
            case 0:
                if (at(k, 0, i, &a)) {
                    take(a, a);
                    if (fromZero) take(0, 0);
                }
                break;
            case 1:
                // High and low come from different planes and either may be missing. Passing the
                // empty marker as the other bound leaves that side of the range as it is.
                if (at(k, 0, i, &a)) take(a, kRangeMinEmpty);
                if (at(k, 2, i, &b)) take(kRangeMaxEmpty, b);
                break;
            case 2:
                if (at(k, 1, i, &a) && at(k, 2, i, &b)) take(std::max(a, b), std::min(a, b));
                break;
            case 3:
                if (at(k, 1, i, &a)) take(a, a);
                break;
            case 4:
                // The range leaves 4% either side of the value: 50 counts as 48 to 52.
                if (at(k, 1, i, &a)) take(a * 1.04, a * 0.96);
                break;
            default: break;
            }
        }
    }
}

void CFxtChart::CalcInstanceRange(INDEXINSTANCE* p, int first)
{
    if (!p) return;
    // The range is emptied first, so an instance without buffers, without values or of a kind not
    // measured below ends with the empty markers and not with an old range.
    p->valueMax = kRangeMaxEmpty;
    p->valueMin = kRangeMinEmpty;
    const int n = m_barCount;
    first = std::max(first, 0);
    const int visible = std::max(std::min(m_visibleCount, n - first), 0);
    if (HoldsBars(p->kind)) {
        p->highCount = p->lowCount = 0;
        if (!p->bars || first + visible > p->room) return;
        int maxAt = -1, minAt = -1;
        for (int i = 0; i < visible; ++i) {
            const BARRECORD& b = p->bars[first + i];
            if (IsEmptyBar(b)) continue;
            // The strict comparison keeps the earliest of several equal bars, and empty slots are
            // skipped because their fill bytes are no prices.
            if (b.high > p->valueMax) {
                p->valueMax = b.high;
                maxAt = i;
            }
            if (b.low < p->valueMin) {
                p->valueMin = b.low;
                minAt = i;
            }
        }
        if (p->kind == KIND_BARS) MarkExtremes(p, first, visible, maxAt, minAt);
        return;
    }
    if (p->kind == KIND_INDICATOR) RangeOfOutputs(p, first, visible);
}

int CFxtChart::CalcPaneRange(int index)
{
    if (index < 0 || index >= m_paneCount || index >= kChartPaneRecords) return 0;
    ChartPane& pane = m_panes[index];
    if (pane.count == 0 || !pane.slots[0]) return 0;
    const INDEXINSTANCE* head = pane.slots[0];
    double max = head->valueMax;
    double min = head->valueMin;
    // An indicator drawn over prices may head a sub-pane; its range then has to cover the main
    // bars as well.
    if (head->kind == KIND_INDICATOR && (head->drawFlags & DRAW_OVER_PRICES) && m_main) {
        max = std::max(max, m_main->valueMax);
        min = std::min(min, m_main->valueMin);
    }
    for (int i = 1; i < pane.count && i < kPaneSlots; ++i) {
        const INDEXINSTANCE* q = pane.slots[i];
        if (!q) continue;
        const bool bars = q->kind == KIND_BARS;
        const bool onScale = q->kind == KIND_INDICATOR && (q->drawFlags & DRAW_MAIN_CHART);
        // Other instances do not widen the pane, since GetYPos scales them by their own range. On
        // the percent axis overlaid bars are left out too, because their prices are not
        // comparable; CalcPercentRange adds them as relative changes.
        if (!(bars || onScale) || (bars && m_axisMode == AXIS_PERCENT)) continue;
        if (!EmptyMax(q->valueMax)) max = std::max(max, q->valueMax);
        if (!EmptyMin(q->valueMin)) min = std::min(min, q->valueMin);
    }
    // Leaves 2% of the span free below the lowest value: 10 to 20 becomes 9.8 to 20.
    min -= (max - min) * 0.02;
    const double span = max - min;
    if (span > -1 && span < 2) {
        // The sum of the whole parts is about twice the price level, so the narrow case starts
        // below roughly 0.2% of it: around 10.00 the sum is 20 and a span under 0.02 is widened.
        const double s = std::fabs(std::trunc(max)) + std::fabs(std::trunc(min));
        const double centre = (max + min) / 2;
        if (s >= 2000) {
            max = centre + 1;
            min = (max + min) / 2 - 1;
        } else if (span < s * 0.001) {
            const double w = std::max(s * 0.0005, 0.0001);
            max = centre + w;
            min = (max + min) / 2 - w;
        }
    }
    const double height = pane.plot.Height();
    // A pane whose values are all 0 arrives here with no span. Adding 0.00001 at each side keeps
    // the division below from dividing by zero.
    if (!(max - min > 0.0001)) {
        const double e = std::max(max - min, 0.0001) * 0.1;
        max += e;
        min -= e;
    }
    // The linear values are saved before any axis transform, because GetValueFromY and the normal
    // axis need them even after the log branch has replaced max, min and scale.
    pane.max = pane.linearMax = max;
    pane.min = pane.linearMin = min;
    pane.scale = pane.linearScale = height / (max - min);
    m_percentBand = 0;
    if (index != 0) return 1;
    if (m_axisMode == AXIS_PERCENT) {
        const BARRECORD* bars = MainBars();
        if (bars && m_firstVisible >= 0 && m_firstVisible < m_barCount && max != 0) {
            const double b = bars[m_firstVisible].close;
            // Set when both ends of the range lie less than 10% from the first visible close,
            // measured against the maximum. With 10.5, 9.8 and a close of 10 the distances are
            // about 4.8 and 1.9, so it is 1.
            m_percentBand = std::fabs((max - b) * 100 / max) < 10 && std::fabs((min - b) * 100 / max) < 10 ? 1 : 0;
        }
        CalcPercentRange(0);
    } else if (m_axisMode == AXIS_LOG) {
        // The floor of 0.0001 keeps log10 finite for zero or negative values. A range of 10 to 100
        // becomes 1 to 2, so scale is then pixels per factor of ten.
        max = std::log10(std::max(max, 0.0001));
        min = std::log10(std::max(min, 0.0001));
        if (!(max - min > 0.0001)) {
            if (min > max) max = min + 0.0001;
            const double e = std::max(max - min, 0.0001) * 0.1;
            max += e;
            min -= e;
        }
        pane.max = max;
        pane.min = min;
        pane.scale = height / (max - min);
    }
    return 1;
}

double CFxtChart::BaseOpenOf(const INDEXINSTANCE* p) const
{
    if (!p || !p->bars) return 0;
    // An overlay may have empty slots at the start of the window, so the search goes on to the
    // next real bar, even past the visible ones. The result 0 tells callers there is no base.
    for (int i = std::max(m_firstVisible, 0); i < m_barCount && i < p->room; ++i)
        if (!IsEmptyBar(p->bars[i])) return p->bars[i].open;
    return 0;
}

void CFxtChart::CalcPercentRange(int index)
{
    m_percentMax = -100000;
    m_percentMin = 100000;
    m_percentScale = 0;
    if (index < 0 || index >= m_paneCount || index >= kChartPaneRecords) return;
    ChartPane& pane = m_panes[index];
    const int first = std::max(m_firstVisible, 0);
    const int end = std::min(first + m_visibleCount, m_barCount);
    for (int k = 0; k < pane.count && k < kPaneSlots; ++k) {
        const INDEXINSTANCE* p = pane.slots[k];
        if (!p || p->kind != KIND_BARS || !p->bars || end > p->room) continue;
        const double base = BaseOpenOf(p);
        if (base == 0) continue;
        for (int i = first; i < end; ++i) {
            const BARRECORD& b = p->bars[i];
            if (IsEmptyBar(b)) continue;
            m_percentMax = std::max(m_percentMax, (b.high - base) / base);
            m_percentMin = std::min(m_percentMin, (b.low - base) / base);
        }
    }
    const INDEXINSTANCE* head = pane.count > 0 ? pane.slots[0] : nullptr;
    if (!head || !head->bars || first >= m_barCount || first >= head->room) return;
    const double m = head->bars[first].open;
    if (m == 0) return;
    // The largest relative change of any series is turned back into a price of the head series
    // with 1% to spare: an overlay up 20% against an open of 10 needs 12.12. The range is only
    // ever widened.
    const double upper = (m_percentMax + 1) * m * 1.01;
    if (upper > pane.linearMax) pane.max = pane.linearMax = upper;
    const double lower = (m_percentMin + 1) * m * 0.99;
    if (lower < pane.linearMin) pane.min = pane.linearMin = lower;
    const double height = pane.plot.Height();
    if (pane.max != pane.min) pane.scale = height / (pane.max - pane.min);
    if (pane.linearMax != pane.linearMin) pane.linearScale = height / (pane.linearMax - pane.linearMin);
    // The percent limits are taken again from the final price range, so a price of the head series
    // lands on the same row through either scale.
    m_percentMax = pane.linearMax / m - 1;
    m_percentMin = pane.linearMin / m - 1;
    if (m_percentMax != m_percentMin) m_percentScale = height / (m_percentMax - m_percentMin);
}

// Picks the scale by pane and slot, then counts rows up from the plot's bottom. What shares the
// price scale uses the pane's range; another instance in a later slot is stretched over the plot
// by its own range, so with 0 to 50 on 200 rows a value of 25 sits 100 rows up. A missing instance
// gives 0.
int CFxtChart::GetYPos(int index, double value, int slot)
{
    if (index < 0 || index >= kChartPaneRecords || slot < 0 || slot >= kPaneSlots) return 0;
    const ChartPane& pane = m_panes[index];
    const INDEXINSTANCE* p = pane.slots[slot];
    if (!p || !pane.slots[0]) return 0;
    const double height = pane.plot.Height();
    double g;
    if (m_multi && index == 1) {
        const double s = p->valueMax - p->valueMin > 0.0001 ? height / (pane.max - pane.min) : 1;
        g = (value - pane.min) * s;
    } else if (index == 0 && m_axisMode == AXIS_PERCENT) {
        return GetPercentYPos(index, value, slot);
    } else if (index == 0 && ((slot == 0 && p->kind == KIND_BARS) ||
                              (p->kind == KIND_INDICATOR && (p->drawFlags & DRAW_MAIN_CHART)))) {
        // Only the log scale uses the transformed range, so the value has to pass through the same
        // floor and logarithm as the range did.
        g = m_axisMode == AXIS_LOG ? (std::log10(std::max(value, 0.0001)) - pane.min) * pane.scale
                                   : (value - pane.linearMin) * pane.linearScale;
    } else if (slot == 0) {
        g = (value - pane.min) * pane.scale;
    } else {
        const double range = p->valueMax - p->valueMin;
        const double s = range > 0.0001 ? height / range : 1;
        g = (value - p->valueMin) * s;
    }
    return RowAbove(pane.plot.bottom, g);
}

int CFxtChart::GetPercentYPos(int index, double value, int slot)
{
    if (index < 0 || index >= kChartPaneRecords || slot < 0 || slot >= kPaneSlots) return 0;
    const ChartPane& pane = m_panes[index];
    const INDEXINSTANCE* p = pane.slots[slot];
    double base = 0;
    // An overlay is measured from its own base and anything else from the main series' first
    // visible open, so a move from 20 to 22 and one from 10 to 11 are both 0.1 and share a row.
    if (p && p->kind == KIND_BARS && slot > 0) {
        base = BaseOpenOf(p);
    } else if (MainBars() && m_firstVisible >= 0 && m_firstVisible < m_barCount) {
        base = MainBars()[m_firstVisible].open;
    }
    if (base == 0) return 0;
    return RowAbove(pane.plot.bottom, ((value - base) / base - m_percentMin) * m_percentScale);
}

// Inverse of the pane 0 price scale without the rounding. The percent axis takes the linear path
// as well, which holds because CalcPercentRange keeps the linear range in step. A later slot with
// its own scale cannot be read back this way.
double CFxtChart::GetValueFromY(int index, int y)
{
    if (index < 0 || index >= kChartPaneRecords) return 0;
    const ChartPane& pane = m_panes[index];
    if (index == 0 && m_axisMode == AXIS_LOG)
        return pane.scale != 0 ? std::pow(10.0, (pane.plot.bottom - y) / pane.scale + pane.min) : 0;
    return pane.linearScale != 0 ? (pane.plot.bottom - y) / pane.linearScale + pane.linearMin : pane.linearMin;
}

// Returns an offset from the first visible bar, negative for bars left of the window, and 0 also
// when nothing is visible.
int CFxtChart::GetBarFromX(int x)
{
    const int first = m_firstVisible;
    const int visible = std::min(m_visibleCount, static_cast<int>(m_barX.size()) - first);
    if (first < 0 || visible <= 0) return 0;
    const double h = (m_barBody + m_barGap) / 2;
    const int* X = m_barX.data();
    if (x <= 0) {
        if (X[first] - h <= x && x <= X[first] + h) return 0;
        for (int j = first - 1; j >= 0; --j)
            if (X[j] - h <= x && x <= X[j + 1] - h) return j - first;
        return 0;
    }
    const int* V = X + first;
    for (int i = 0; i < visible; ++i) {
        // Each bar owns half a pitch to either side of its centre: centres 3 and 11 with a half
        // pitch of 4 meet at 7, so column 9 belongs to bar 1.
        if (i == 0 ? (V[0] - h <= x && x < V[0] + h) : (V[i - 1] + h <= x && x < V[i] + h)) return i;
    }
    for (int i = 0; i < visible - 1; ++i)
        if (V[i] - h <= x && x <= V[i] + m_barBody + m_barGap) return i;
    // Columns right of the last bar, such as the empty slots, count as the last visible bar.
    return visible - 1;
}

ChartPoint CFxtChart::GetBarPoint(int index)
{
    ChartPoint point;
    const int n = m_barCount;
    const BARRECORD* bars = MainBars();
    if (n <= 0 || !bars || m_barX.empty()) return point;
    // The index is an offset from the first visible bar. One past the window becomes the last
    // visible bar, while a negative one may reach back as far as bar 0 and then gives an x left of
    // the chart.
    if (index > m_lastVisible - m_firstVisible) index = m_visibleCount - 1;
    int bar = m_firstVisible + index;
    bar = std::min(std::max(bar, 0), n - 1);
    bar = std::min(bar, static_cast<int>(m_barX.size()) - 1);
    point.x = m_barX[static_cast<size_t>(bar)];
    point.y = GetYPos(0, bars[bar].close, 0);
    return point;
}

int CFxtChart::FindBarByDate(int key)
{
    const BARRECORD* bars = MainBars();
    const int n = m_barCount;
    if (!bars || n <= 0) return -1;
    if (IsDayTypePeriod(m_period)) {
        for (int i = 0; i < n; ++i)
            if (key >= bars[i].date && (i == n - 1 || key < bars[i + 1].date)) return i;
        return -1;
    }
    for (int i = 0; i < n; ++i)
        if (bars[i].date == key) return i;
    return -1;
}

}  // namespace units
