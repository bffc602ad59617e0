// The special charts of a pane: the unit's own bars drawn again as equivolume boxes, volume-width candles,
// compressed candles, point-and-figure by closes or by highs and lows, a market profile, boxes by high and
// low, or the tower line.
#include "units/kline/fxt_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace units {

namespace {

// Draws the visible main bars again in one of eight forms, chosen by the instance's formula
// number, which is read as a value of this enum, so the order here must not change.
// DrawSpecialChart fixes the window once, and each case then turns it into boxes, columns or
// letters. Most forms place prices through PlaceY, while the OX forms and TPO count rows of 8
// pixels from the pane's maximum through OxRow.
enum Special { EQUVOL = 0, EQUK, CAN, OX, OXHL, TPO, TBL, TOW };

// The corners may come in either order. Rectangle leaves out its right and bottom edge, hence the
// + 1, and the null brush keeps what is inside.
void Outline(CDC* dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    // The old pen is kept because a pen must be out of the DC before it is deleted.
    HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc->m_hDC, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1);
    ::SelectObject(dc->m_hDC, oldBrush);
    ::SelectObject(dc->m_hDC, oldPen);
    ::DeleteObject(pen);
}

void ColouredLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(dc->m_hDC, pen);
    DrawLine(dc, x1, y1, x2, y2);
    ::SelectObject(dc->m_hDC, old);
    ::DeleteObject(pen);
}

}  // namespace

// Draws one column of marks on a grid of 8 by 8 pixels. DrawSpecialChart selects the background
// brush around these calls.
void CFxtPainter::DrawOXColumn(CDC* dc, int pane, const OxColumn& column)
{
    // The grid lies in the pane that shows the chart, its rows counted from that pane's maximum.
    const ChartPane& main = m_chart.m_panes[pane];
    const double scale = main.scale;
    int r1 = OxRow(column.a, main.max, scale), r2 = OxRow(column.b, main.max, scale);
    if (r1 > r2) std::swap(r1, r2);
    // A column starts at most one row above the pane and has at most 401 marks: rows -5 to 500
    // become -1 to 399. Without the cap a far-off price would keep the loop busy outside the pane.
    r1 = std::max<int>(static_cast<int16_t>(r1), -1);
    r2 = std::min(static_cast<int>(static_cast<int16_t>(r2)), r1 + 400);
    // The + 4 is the middle of the cell: column 3 in a pane starting at 10 lies at 10 + 24 + 4 =
    // 38.
    const int x = main.rect.left + 8 * column.column + 4 - m_ox;
    CPen* old = m_tools.SelectPen(dc, column.type == 1 ? kPenDown : kPenUp);
    for (int r = r1; r <= r2; ++r) {
        const int y = main.rect.top + 8 * r + 4 - m_oy;
        if (column.type == 1)
            m_tools.DrawCross(dc, x, y, 3);
        else
            m_tools.DrawCircle(dc, x, y, nullptr, 3);
    }
    m_tools.SelectPenObject(dc, old);
}

void CFxtPainter::DrawSpecialChart(CDC* dc, int pane, int slot)
{
    const INDEXINSTANCE* inst = m_chart.m_panes[pane].slots[slot];
    const BARRECORD* all = m_chart.MainBars();
    // The formula number picks the case below, so one outside the enum draws nothing.
    if (!inst || !all || inst->formula < 0 || inst->formula > TOW) return;
    const ChartPane& p = m_chart.m_panes[pane];
    const int first = m_chart.m_firstVisible;
    // The chart's bar count is the limit, not the instance's room, because the main bars are
    // drawn. From here on bars[i] and X(i) mean the same bar.
    const int count = std::max(0, std::min(m_chart.m_visibleCount, m_chart.m_barCount - first));
    if (count <= 0 || !m_chart.BarXView()) return;
    const BARRECORD* bars = all + first;
    const int hw = static_cast<int>(m_chart.m_barBody / 2);
    const double pitch = m_chart.m_barBody + m_chart.m_barGap;
    // Prices are placed on the scale of slot 0, whichever slot the special chart has.
    auto y = [&](double v, int* out) { return PlaceY(pane, v, 0, out); };

    switch (inst->formula) {
    case EQUVOL:
    case EQUK: {
        // Without any volume every box is one bar pitch wide.
        const std::vector<int> edges =
            EquivolumeEdges(bars, count, p.rect.left - m_ox, p.rect.Width(), std::max(m_chart.m_zoomCount, 1), pitch);
        for (int i = 0; i < count; ++i) {
            const BARRECORD& b = bars[i];
            // Box i lies between edges i and i + 1, so neighbours touch and there must be one edge
            // more than there are bars.
            const int x1 = edges[static_cast<size_t>(i)], x2 = edges[static_cast<size_t>(i) + 1];
            int yh, yl, yo, yc;
            if (!y(b.high, &yh) || !y(b.low, &yl) || !y(b.open, &yo) || !y(b.close, &yc)) continue;
            if (inst->formula == EQUVOL) {
                Outline(dc, x1, yh, x2, yl, Scheme(3));
                continue;
            }
            int kind;
            const COLORREF colour = GetBarColor(b, &kind);
            const int mid = (x1 + x2) / 2;
            if (kind != BAR_DOWN) {
                Outline(dc, x1, yc, x2, yo, Scheme(3));
                // The wick stops at the body on both sides, so that it does not cross the hollow
                // box.
                ColouredLine(dc, mid, std::min(yc, yo), mid, yh, colour);
                ColouredLine(dc, mid, yl, mid, std::max(yc, yo), colour);
            } else {
                // With 400 or more bars the falling body is not filled and only its line from low
                // to high remains.
                if (count < 400) m_tools.FillBar(dc, x1, std::min(yc, yo), x2, std::max(yc, yo), kBrushDown);
                ColouredLine(dc, mid, yl, mid, yh, Scheme(4));
            }
        }
        break;
    }
    case CAN: {
        uint32_t vmax = 0;
        for (int i = 0; i < count; ++i) vmax = std::max(vmax, bars[i].volume);
        const int right = p.rect.right - m_ox;
        for (int i = 0; i < count; ++i) {
            const BARRECORD& b = bars[i];
            int yh, yl, yo, yc;
            if (!y(b.high, &yh) || !y(b.low, &yl) || !y(b.open, &yo) || !y(b.close, &yc)) continue;
            double r = vmax > 0 ? static_cast<double>(b.volume) / vmax : 0;
            // A ratio of 0 counts as 1, which covers a window without volume; a single bar without
            // volume also gets the full width.
            if (r == 0) r = 1;
            const int x1 = X(i) - hw;
            // The largest volume is four pitches wide: at a pitch of 8 that is 32 pixels, and half
            // that volume gives 16. The box is cut at the pane's right edge.
            const int x2 = std::min(right, static_cast<int>(x1 + r * 4 * pitch));
            const int mid = std::min(right, (x1 + x2) / 2);
            int kind;
            const COLORREF colour = GetBarColor(b, &kind);
            if (kind != BAR_DOWN) {
                Outline(dc, x1, yc, x2, yo, colour);
                ColouredLine(dc, mid, std::min(yc, yo), mid, yh, colour);
                ColouredLine(dc, mid, yl, mid, std::max(yc, yo), colour);
            } else {
                m_tools.FillBar(dc, x1, std::min(yc, yo), x2, std::max(yc, yo), kBrushDown);
                ColouredLine(dc, mid, yl, mid, yh, Scheme(4));
            }
        }
        break;
    }
    case OX:
    case OXHL: {
        const int rows = (p.rect.Height() + 5) / 8;
        // The reversal is the price of two rows. A pane 403 pixels high has (403 + 5) / 8 = 51
        // rows, so a range of 10.2 gives 0.4.
        const double reversal = rows > 0 ? 2 * (p.max - p.min) / rows : 0;
        // The bar before the window lets the first visible close be compared; at the start of the
        // data there is none.
        const BARRECORD* prev = first > 0 ? &all[first - 1] : nullptr;
        const std::vector<OxColumn> columns =
            OxColumns(bars, count, prev, inst->formula == OXHL, reversal, p.rect.Width());
        CBrush* old = m_tools.SelectBrush(dc, kBrushBack);
        for (const OxColumn& c : columns) DrawOXColumn(dc, pane, c);
        m_tools.SelectBrushObject(dc, old);
        break;
    }
    case TPO: {
        HFONT font = ::CreateFontA(11, 0, 0, 0, FW_BOLD, 0, 0, 0, 1, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   DEFAULT_QUALITY, 0, "Arial");
        HGDIOBJ oldFont = ::SelectObject(dc->m_hDC, font);
        const int oldMode = ::SetBkMode(dc->m_hDC, TRANSPARENT);
        // One counter for each row says how many letters it already has, so later bars stack to
        // the right of earlier ones.
        uint8_t counters[120] = {};
        for (int n = 0; n < count; ++n) {
            const int from = OxRow(bars[n].high, p.max, p.scale), to = OxRow(bars[n].low, p.max, p.scale);
            for (int r = std::min(from, to); r <= std::max(from, to); ++r) {
                if (r < 0 || r >= 120) continue;
                const int k = ++counters[r];
                // A letter that would pass the pane's right edge is dropped: at a width of 100 the
                // last column is 11, as 8 * 11 is below 92.
                if (8 * k < p.rect.Width() - 8) {
                    const char letter[2] = {GetProfileLetter(n), 0};
                    m_tools.TextOutFmt(dc, p.plot.left + 8 * k - m_ox, p.plot.top + 8 * r - 2 - m_oy, Scheme(9), "%s",
                                       letter);
                }
            }
        }
        ::SetBkMode(dc->m_hDC, oldMode);
        ::SelectObject(dc->m_hDC, oldFont);
        ::DeleteObject(font);
        break;
    }
    case TBL:
        for (int i = 0; i < count; ++i) {
            int yh, yl, kind;
            if (!y(bars[i].high, &yh) || !y(bars[i].low, &yl)) continue;
            GetBarColor(bars[i], &kind);
            // The colour kind itself is the brush slot here, so the two numberings must stay
            // matched.
            m_tools.FillBar(dc, X(i) - hw, yh, X(i) + hw, yl, kind);
        }
        break;
    case TOW:
        // A block needs two earlier closes from the window, so the first two visible bars have
        // none.
        for (int i = 2; i < count; ++i)
            for (const TowerBlock& block : TowerBlocks(bars[i].close, bars[i - 1].close, bars[i - 2].close)) {
                int y1, y2;
                if (y(block.from, &y1) && y(block.to, &y2))
                    m_tools.FillBar(dc, X(i) - hw, std::min(y1, y2), X(i) + hw, std::max(y1, y2), block.red ? 8 : 9);
            }
        break;
    default: break;
    }
}

}  // namespace units
