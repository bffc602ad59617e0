// The chart object under a point (see fxt_hit_test.h).
#include "units/kline/logic/fxt_hit_test.h"

#include <cmath>
#include <cstdlib>

namespace units {

namespace {

// Finds the chart object under a point and describes it in a ChartObject, returning 1 for a hit
// and 0 otherwise. The point is first resolved to a pane, then that pane's slots are walked in
// order with tests chosen by instance kind, and the first match wins. Indicator values, markers
// and signals are all read through one bounds-checked accessor. A point on the value strip selects
// nothing but does change the chart's current pane.
constexpr float kMarkerPresent = 0.0001f;
constexpr float kSignalPresent = 0.1f;

// Right and bottom edges are excluded, so two rectangles sharing an edge never both claim a point,
// and an empty one contains none.
bool InRect(const ChartRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A bad line, an absent output or a bar outside the instance's room all read as no-value, so
// callers need only that one test.
float OutputAt(const INDEXINSTANCE& in, int line, int bar)
{
    if (line < 0 || line >= kInstanceOutputs || in.outputs[line] == nullptr || bar < 0 || bar >= in.room)
        return CALC_NODATA;
    return in.outputs[line][bar];
}

bool MarkerAt(const INDEXINSTANCE& in, int bar)
{
    const float v = OutputAt(in, 0, bar);
    return !IsCalcNoData(v) && v > kMarkerPresent;
}

// The line itself must hold a value, but either it or its strength may pass the threshold: 0 with
// strength 1 is a signal, no-value with strength 1 is not.
bool SignalAt(const INDEXINSTANCE& in, int line, int strength, int bar)
{
    const float v = OutputAt(in, line, bar);
    if (IsCalcNoData(v)) return false;
    const float s = OutputAt(in, strength, bar);
    return std::fabs(v) > kSignalPresent || (!IsCalcNoData(s) && std::fabs(s) > kSignalPresent);
}

void Select(ChartObject* object, int pane, int kind, int slot, int formula, int line)
{
    object->selected = true;
    object->moving = false;
    object->pane = pane;
    object->kind = kind;
    // Stores the slot index within the pane, not a pointer to the instance.
    object->instance = slot;
    object->formula = formula;
    object->line = line;
}

// The pane under the point; a point on the value strip beside a pane (from kValueStripReach above it)
// makes that pane current.
int PaneUnder(CFxtChart& chart, int x, int y)
{
    const int stripLeft = chart.ChartArea().right;
    // Lowest pane first: the reach above a pane lies over the bottom of the pane above it.
    for (int p = chart.m_paneCount - 1; p >= 0; --p) {
        const ChartRect& r = chart.m_panes[p].rect;
        if (x >= stripLeft && x < chart.m_area.right && y >= r.top - kValueStripReach && y < r.bottom) {
            chart.m_currentPane = p;
            // Returning -1 makes the caller report no object, so a point on the strip only
            // switches the current pane.
            return -1;
        }
    }
    for (int p = 0; p < chart.m_paneCount; ++p)
        if (InRect(chart.m_panes[p].rect, x, y)) return p;
    return -1;
}

}  // namespace

// Serves only the chart's attached trading and coloured K-line instances. The fixed icons are
// tested before the bar is checked, so a caller with no bar under the point can pass -1 and still
// hit them.
int HitTestChartFormulaIcon(CFxtChart& chart, const ChartHitPlaces& places, int pane, int slot, int bar, int x, int y,
                            ChartObject* object)
{
    if (!places.iconsShown || pane < 0 || pane >= kChartPaneRecords || slot < 0 || slot >= kPaneSlots) return 0;
    const INDEXINSTANCE* in = chart.m_panes[pane].slots[slot];
    if (in == nullptr || (in != chart.m_tradingInstance && in != chart.m_colorKInstance)) return 0;
    if (in == chart.m_colorKInstance && InRect(places.colorKIcon, x, y)) {
        Select(object, pane, KIND_COLORK, slot, in->formula, 0);
        return 1;
    }
    if (in != chart.m_tradingInstance) return 0;
    if (InRect(places.tradingIcon, x, y)) {
        Select(object, pane, KIND_TRADING, slot, in->formula, 0);
        return 1;
    }
    const BARRECORD* bars = chart.MainBars();
    if (bars == nullptr || bar < 0 || bar >= chart.m_barCount) return 0;
    const int low = chart.GetYPos(pane, bars[bar].low, 0);
    const int high = chart.GetYPos(pane, bars[bar].high, 0);
    // Screen y grows downwards, so the buy icon is centred below the bar's low and the sell icon
    // above its high. Only the vertical distance is measured here, because the bar index already
    // stands for the horizontal position.
    const bool buy = SignalAt(*in, 0, 2, bar) && std::abs(y - (low + kSignalIconOffset)) <= kSignalIconReach;
    const bool sell = SignalAt(*in, 1, 3, bar) && std::abs(y - (high - kSignalIconOffset)) <= kSignalIconReach;
    if (!buy && !sell) return 0;
    Select(object, pane, KIND_TRADING, slot, in->formula, 0);
    return 1;
}

int HitTestChartObject(CFxtChart& chart, const ChartHitPlaces& places, int x, int y, ChartObject* object)
{
    *object = ChartObject();
    const int p = PaneUnder(chart, x, y);
    if (p < 0) return 0;
    const ChartPane& pane = chart.m_panes[p];
    const BARRECORD* bars = chart.MainBars();
    // The column is relative to the first visible bar: first 100 and column 7 give bar 107. The
    // result can fall outside the series, hence atBar.
    const int bar = chart.m_firstVisible + chart.GetBarFromX(x);
    const bool atBar = bars != nullptr && bar >= 0 && bar < chart.m_barCount;
    for (int s = 0; s < pane.count; ++s) {
        const INDEXINSTANCE* in = pane.slots[s];
        if (in == nullptr) continue;
        if (in->kind == KIND_THUNDER) {
            // The marker band reaches from 13 pixels above the plot's top to 2 below it, both ends
            // included: a top of 50 accepts y from 37 to 52.
            if (atBar && y >= pane.plot.top - 13 && y <= pane.plot.top + 2 && MarkerAt(*in, bar)) {
                // Output 1 carries the title's index, which travels in the object's formula field;
                // no-value becomes 0.
                const float title = OutputAt(*in, 1, bar);
                Select(object, p, KIND_THUNDER, s, IsCalcNoData(title) ? 0 : static_cast<int>(title), 0);
                return 1;
            }
            continue;
        }
        if (in->kind == KIND_BARS) {
            // Slot 0 draws the chart's main bars, while a series in another slot brings its own.
            const BARRECORD* own = s == 0 ? bars : in->bars;
            if (atBar && own != nullptr && bar < in->room && !IsEmptyBar(own[bar])) {
                const int high = chart.GetYPos(p, own[bar].high, s);
                const int low = chart.GetYPos(p, own[bar].low, s);
                // Both ends are excluded: a bar from y 80 to 120 is hit at 81 to 119, and one
                // whose high and low share a pixel cannot be hit.
                if (y > high && y < low) {
                    if (p == 0 && chart.m_colorKInstance != nullptr) {
                        // The coloured bars stand for the bar series while a coloured K-line is attached;
                        // without it in pane 0 the bar series itself is what the click picks.
                        for (int k = s + 1; k < pane.count; ++k) {
                            if (pane.slots[k] == chart.m_colorKInstance) {
                                // Reports slot k, where the coloured K-line sits, instead of the
                                // bar series' slot s.
                                Select(object, p, KIND_COLORK, k, chart.m_colorKInstance->formula, 0);
                                return 1;
                            }
                        }
                    }
                    Select(object, p, KIND_BARS, s, in->formula, 0);
                    return 1;
                }
            }
            continue;
        }
        // A miss here does not end the slot's turn; its legend entry is still tried below.
        if ((in->kind == KIND_TRADING || in->kind == KIND_COLORK) &&
            HitTestChartFormulaIcon(chart, places, p, s, atBar ? bar : -1, x, y, object))
            return 1;
        if (in->kind == KIND_INDICATOR && atBar) {
            for (int k = 0; k < in->lineCount && k < kInstanceOutputs; ++k) {
                const float v = OutputAt(*in, k, bar);
                if (IsCalcNoData(v)) continue;
                // Lines are tried in output order, so where two run close together the
                // lower-numbered one is picked.
                if (std::abs(chart.GetYPos(p, v, s) - y) < kLineHitDistance) {
                    Select(object, p, KIND_INDICATOR, s, in->formula, k);
                    return 1;
                }
            }
        }
        // Legend entries lie in the strip between the pane's top and the plot's top, and each
        // entry names the line it selects.
        if (y >= pane.rect.top && y < pane.plot.top) {
            for (const ChartLegendHit& item : places.legend[p]) {
                if (item.instance == s && x >= item.xFrom && x < item.xTo) {
                    Select(object, p, in->kind, s, in->formula, item.line);
                    return 1;
                }
            }
        }
        // These markers sit below the plot, so the flag in output 0 matters only from the plot's
        // bottom edge down.
        if (y >= pane.plot.bottom && atBar && MarkerAt(*in, bar) &&
            (in->kind == KIND_GBBQ || in->kind == KIND_FC || in->kind == KIND_GGBW)) {
            int formula = in->formula;
            // For this kind the formula field carries the record number from output 1 in place of
            // the instance's formula.
            if (in->kind == KIND_GGBW) {
                const float record = OutputAt(*in, 1, bar);
                formula = IsCalcNoData(record) ? 0 : static_cast<int>(record);
            }
            Select(object, p, in->kind, s, formula, 0);
            return 1;
        }
    }
    return 0;
}

}  // namespace units
