// The K-line chart's indicator outputs: each output line by its line style or the draw code the engine
// leaves in it (candles, stick bands, icons, texts of "PriText.dat"), the whole-formula displays
// (trajectory, dots against the price), the formula-state notes and the trading system's signals.
#include "units/kline/fxt_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace units {

namespace {

// Draws the outputs of an indicator instance. DrawIndicator first settles what concerns the whole
// instance (a state note, the trajectory, the dots) and otherwise gives its lines one by one to
// DrawIndicatorLine, which goes by the line's style and, for plain lines, by a draw code kept in
// the output itself. Numbers are read through Value, which answers no-data outside the array, and
// placed through PlaceY, so what fails at either step is left out. m_lineTurn carries the colour
// turn from line to line, which makes their order matter. DrawTradingSignals stands apart and sets
// icons at the bars' highs and lows.
bool Near(float a, float b) { return std::fabs(a - b) < 0.0001f; }

// An empty path, a file that cannot be opened and an empty file all give an empty vector, so the
// caller has one case to test.
std::vector<uint8_t> ReadWhole(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (path.empty()) return bytes;
    // Binary mode keeps each byte as it is; text mode on Windows would change line ends and shift
    // the positions of what follows.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

// Selects a new pen for as long as the object lives, so the early returns of the drawing code
// cannot leave it in the DC. The old pen goes back before the new one is deleted, and the DC must
// outlive the object.
class ScopedPen {
public:
    ScopedPen(CDC* dc, COLORREF colour, int width) : m_dc(dc)
    {
        // A width of 0 or less is drawn as 1.
        m_pen = ::CreatePen(PS_SOLID, std::max(width, 1), colour);
        m_old = ::SelectObject(dc->m_hDC, m_pen);
    }
    ~ScopedPen()
    {
        ::SelectObject(m_dc->m_hDC, m_old);
        ::DeleteObject(m_pen);
    }
    // A copy would delete the same pen a second time.
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

private:
    CDC* m_dc;
    HPEN m_pen;
    HGDIOBJ m_old;
};

}  // namespace

float CFxtPainter::Value(const INDEXINSTANCE& p, int line, int plane, int bar) const
{
    // An output holds several planes one after the other, each m_barCount values long: with 250
    // bars, plane 2 and bar 10 are at 510. The caller keeps bar below m_barCount, as a larger one
    // would land in the next plane. The product is 64 bits wide so that it cannot overflow.
    const long long at = static_cast<long long>(plane) * m_chart.m_barCount + bar;
    if (line < 0 || line >= kInstanceOutputs || !p.outputs[line] || at < 0 || at >= p.room) return CALC_NODATA;
    return p.outputs[line][at];
}

// The draw code is the first cell of plane 6. An output too short to have that plane, or with no
// data there, answers 0.
float CFxtPainter::StyleWord(const INDEXINSTANCE& p, int line) const
{
    const float v = Value(p, line, 6, 0);
    return IsCalcNoData(v) ? 0.0f : v;
}

// The tests run from the strongest to the weakest: a note replaces the drawing, the trajectory
// goes before the dots, and either of them replaces the single lines.
void CFxtPainter::DrawIndicator(CDC* dc, int pane, int slot)
{
    INDEXINSTANCE* inst = m_chart.m_panes[pane].slots[slot];
    const tag_INDEXINFO* record = inst ? m_chart.FormulaOf(*inst) : nullptr;
    if (!inst || !record) return;
    const ChartPane& p = m_chart.m_panes[pane];
    const std::string note = FormulaStateNote(*record);
    if (!note.empty()) {
        m_tools.TextOutFmt(dc, (p.rect.left + p.rect.right) / 2 - 18 - m_ox, (p.rect.top + p.rect.bottom) / 2 - m_oy,
                           Scheme(9), "%s", note.c_str());
        return;
    }
    if (!InstanceHasOutputs(*inst)) return;
    if (inst->drawFlags & DRAW_TRAJECTORY) {
        DrawTrajectory(dc, pane, slot);
        return;
    }
    if (inst->drawFlags & DRAW_DOTS) {
        DrawDotsAgainstPrice(dc, pane, slot);
        return;
    }
    // The smallest of the three counts keeps both record->lines and the instance's outputs inside
    // their arrays.
    const int lines = std::min<int>(inst->lineCount, std::min<int>(record->lineCount, kInstanceOutputs));
    for (int k = 0; k < lines; ++k) {
        const INDEXLINE& line = record->lines[k];
        const bool own = LineHasOwnColour(line);
        // A line without a colour of its own takes the next of six scheme colours, 12 to 17: turn
        // 7 gives 12 + 1 = 13.
        const COLORREF colour = own ? line.color : Scheme(12 + m_lineTurn % 6);
        // A line that is not drawn leaves before the turn is moved on, so it uses up no colour.
        if (!LineDrawn(pane, slot, k, *record)) continue;
        DrawIndicatorLine(dc, pane, slot, k, colour, own ? line.width : 1, line.style);
        if (PainterTurnAdvances(line.style, StyleWord(*inst, k))) ++m_lineTurn;
    }
    // Reference lines.
    if (inst->drawFlags & DRAW_REFERENCE_LINES) {
        // At most four guides are read. One that cannot be placed is passed over and the others
        // are still drawn.
        for (int g = 0; g < record->guideCount && g < 4; ++g) {
            int y;
            if (PlaceY(pane, record->guides[g], slot, &y))
                m_tools.DrawDotLine(dc, p.rect.left - m_ox, y, p.rect.right - m_ox, y, Scheme(8), 2);
        }
    }
}

bool CFxtPainter::LineDrawn(int pane, int slot, int k, const tag_INDEXINFO& record) const
{
    const ChartPane& p = m_chart.m_panes[pane];
    const INDEXINSTANCE* inst = p.slots[slot];
    const int style = record.lines[k].style;
    // A pane that shows "VOL" twice draws only the volume sticks and the dotted styles of both.
    bool volPair = false;
    // Slot 0 has to be "VOL" for the pair to count; two of them behind another indicator do not.
    if (p.count > 1 && p.slots[0] && std::strcmp(p.slots[0]->name, "VOL") == 0)
        for (int s = 1; s < p.count; ++s)
            volPair = volPair || (p.slots[s] && std::strcmp(p.slots[s]->name, "VOL") == 0);
    if (volPair && !(style == 1 || style == 5 || style == 6 || style == 7 || style == 8 || style == 255)) return false;
    // This tests the size of the limits and not their distance: limits of 0 and 0 hide the plain
    // lines, while 5 and 5 do not.
    const bool zeroRange = (std::fabs(p.linearMax) + std::fabs(p.linearMin)) / 2 <= 0.0001;
    // In the multi-stock style the plain lines of "VOL" are hidden and its other styles stay.
    if (style == STYLE_LINE && (zeroRange || (m_facts.multi && std::strcmp(inst->name, "VOL") == 0))) return false;
    return true;
}

// Draws one output over the visible bars. Each style ends in its own return except
// STYLE_LINESTICK, which draws its sticks and then goes on to the plain line at the end.
void CFxtPainter::DrawIndicatorLine(CDC* dc, int pane, int slot, int k, COLORREF colour, int width, int style)
{
    const INDEXINSTANCE& inst = *m_chart.m_panes[pane].slots[slot];
    const ChartPane& p = m_chart.m_panes[pane];
    const int first = m_chart.m_firstVisible;
    const int count = VisibleOf(inst);
    const double pitch = m_chart.m_barBody + m_chart.m_barGap;
    int y0;
    // Sticks stand on the row of zero. When zero cannot be placed they stand on the bottom of the
    // drawing area.
    if (!PlaceY(pane, 0, slot, &y0)) y0 = p.plot.bottom - m_oy;
    const ChartSelection& sel = m_state.selection;
    const bool marked =
        sel.selected && sel.pane == pane && sel.instance == slot && sel.kind == KIND_INDICATOR && sel.line == k;
    int markX = p.rect.left - m_ox;
    auto mark = [&](int x, int y) {
        if (marked) DrawHandle(dc, x, y, kBrushLevel, &markX);
    };
    auto value = [&](int i, int plane = 0) { return Value(inst, k, plane, first + i); };
    auto place = [&](float v, int* y) { return !IsCalcNoData(v) && PlaceY(pane, v, slot, y); };
    const bool mirrored = std::strcmp(inst.name, "WR") == 0;
    // The code is stored as a float, so it is rounded before it is compared with the whole
    // numbers.
    const int word = static_cast<int>(std::lround(StyleWord(inst, k)));

    if (style == STYLE_NODRAW) return;
    if (style == STYLE_VOLSTICK) {
        const int d = static_cast<int>(m_chart.m_barBody / 2);
        // The same test as in LineDrawn: with two "VOL" instances in the pane both series are
        // drawn as outlines.
        bool pair = false;
        for (int s = 1; s < p.count && p.slots[0] && std::strcmp(p.slots[0]->name, "VOL") == 0; ++s)
            pair = pair || (p.slots[s] && std::strcmp(p.slots[s]->name, "VOL") == 0);
        const BARRECORD* bars = m_chart.MainBars();
        // One pen for the whole series: the level colour in the multi-stock style, the pair's outline
        // colour, or the rising colour of the hollow up sticks.
        ScopedPen pen(dc, m_facts.multi ? Scheme(5) : pair ? Scheme(12 + slot % 5) : Scheme(3), 1);
        HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, ::GetStockObject(NULL_BRUSH));
        // Sticks one pixel wide (the series' pen, or the falling pen) are gathered by column; the handles of
        // a marked line keep their place between them.
        const bool gather = !marked && !m_oneByOne;
        // ScopedPen keeps its handle to itself, so the handle is taken from the DC. This must stay
        // after the pen is made and before another one is selected.
        const HPEN seriesPen = static_cast<HPEN>(::GetCurrentObject(dc->m_hDC, OBJ_PEN));
        const HPEN fallingPen = *m_tools.GetPen(kPenDown);
        auto stick = [&](bool falling, int x, int yTo) {
            if (gather) {
                m_columns.Line(x, y0, yTo, falling ? fallingPen : seriesPen);
                return;
            }
            // Only a falling stick changes the pen, and it is put back at once so that the next
            // stick finds the series' pen.
            CPen* before = falling ? m_tools.SelectPen(dc, kPenDown) : nullptr;
            ::MoveToEx(dc->m_hDC, x, y0, nullptr);
            ::LineTo(dc->m_hDC, x, yTo);
            if (falling) m_tools.SelectPenObject(dc, before);
        };
        for (int i = DrawFrom(); i < DrawTo(count); ++i) {
            const float v = value(i);
            int y;
            if (!place(v, &y)) continue;
            // A volume above 0.1 that maps onto the base row is lifted one pixel: with the base at
            // 300 a row of 300 becomes 299, and a small volume stays visible.
            if (y >= y0 && v > 0.1f) y = y0 - 1;
            mark(X(i), y);
            if (m_facts.multi) {
                stick(false, X(i), y);
                continue;
            }
            // The null brush selected above leaves these boxes empty, so the sticks of both series
            // can be seen through each other.
            if (pair) {
                ::Rectangle(dc->m_hDC, X(i) - d, std::min(y, y0), X(i) + d + 1, std::max(y, y0) + 1);
                continue;
            }
            bool up = true;
            if (bars) {
                const BARRECORD& b = bars[first + i];
                // When open and close are within 0.0001 the previous close decides: 10.00 after
                // 10.05 is falling, and 10.00 after 10.00 is rising. The first bar of the data has
                // none before it and counts as rising.
                if (b.close > b.open + 0.0001f)
                    up = true;
                else if (b.close < b.open - 0.0001f)
                    up = false;
                else
                    up = first + i == 0 || b.close + 0.0001f >= bars[first + i - 1].close;
            }
            if (up) {
                if (d >= 1) {
                    m_tools.FillBar(dc, X(i) - d, std::min(y, y0), X(i) + d, std::max(y, y0), kBrushBack);
                    m_tools.DrawFrame(dc, X(i) - d, std::min(y, y0), X(i) + d, std::max(y, y0));
                } else {
                    // LineTo leaves out its end pixel, so the line is drawn to y - 1 for the stick
                    // to reach row y.
                    stick(false, X(i), y - 1);
                }
            } else if (d >= 1) {
                m_tools.FillBar(dc, X(i) - d, std::min(y, y0), X(i) + d, std::max(y, y0), kBrushDown);
            } else {
                // A stick one pixel wide: a line in the falling colour (pen 6 has brush 1's colour).
                stick(true, X(i), y - 1);
            }
        }
        // The gathered lines refer to the series' pen by its handle, so they must be flushed
        // before the scoped pen goes away at the return.
        m_columns.Flush(dc->m_hDC);
        ::SelectObject(dc->m_hDC, oldBrush);
        return;
    }
    // Sticks are gathered by column unless a marked line's handles go between them.
    const bool gather = !marked && !m_oneByOne;
    if (style == STYLE_COLORSTICK) {
        // One pass for each colour, so the pen is changed twice in all and not at each stick.
        for (int pass = 0; pass < 2; ++pass) {
            const int penSlot = pass == 0 ? kPenUp : kPenDown;
            CPen* old = gather ? nullptr : m_tools.SelectPen(dc, penSlot);
            for (int i = DrawFrom(); i < DrawTo(count); ++i) {
                const float v = value(i);
                int y;
                // A value takes part in the first pass from 0.0001 up and otherwise in the second,
                // so zero counts with the negative ones and no value is drawn twice.
                if (!place(v, &y) || (pass == 0) != (v >= 0.0001f)) continue;
                if (gather)
                    m_columns.Line(X(i), y0, y, *m_tools.GetPen(penSlot));
                else
                    DrawLine(dc, X(i), y0, X(i), y);
                mark(X(i), y);
            }
            if (!gather) m_tools.SelectPenObject(dc, old);
        }
        m_columns.Flush(dc->m_hDC);
        return;
    }
    // From here on the line's own colour and width are in the DC. The styles above return earlier
    // because they choose their pens themselves.
    ScopedPen pen(dc, colour, width);
    if (style == STYLE_STICK || style == STYLE_LINESTICK) {
        const HPEN stickPen = static_cast<HPEN>(::GetCurrentObject(dc->m_hDC, OBJ_PEN));
        for (int i = DrawFrom(); i < DrawTo(count); ++i) {
            int y;
            if (!place(value(i), &y)) continue;
            if (gather)
                m_columns.Line(X(i), y0, y, stickPen);
            else
                DrawLine(dc, X(i), y0, X(i), y);
            mark(X(i), y);
        }
        // The sticks have to be on the DC before the line of STYLE_LINESTICK is drawn over them.
        m_columns.Flush(dc->m_hDC);
        if (style == STYLE_STICK) return;
    }
    if (style == STYLE_POINTDOT || style == STYLE_CROSSDOT || style == STYLE_CIRCLEDOT) {
        for (int i = DrawFrom(); i < DrawTo(count); ++i) {
            int y;
            if (!place(value(i), &y)) continue;
            const int x = X(i);
            if (style == STYLE_POINTDOT) {
                // Below a pitch of 6 four pixels around the point replace the circle, as they do
                // for the dots of the bar style.
                if (pitch >= 6)
                    m_tools.DrawCircle(dc, x, y, &colour, 3);
                else
                    for (const POINT q : {POINT{x - 1, y}, POINT{x + 1, y}, POINT{x, y - 1}, POINT{x, y + 1}})
                        ::SetPixel(dc->m_hDC, q.x, q.y, colour);
            } else if (style == STYLE_CROSSDOT) {
                // The cross shrinks with the pitch so that neighbours stay apart: 12 gives arms of
                // 3, 7 gives 2 and 4 gives 1.
                m_tools.DrawCross(dc, x, y, pitch < 5 ? 1 : pitch < 10 ? 2 : 3);
            } else if (width > 3) {
                // A width above 3 makes a filled disc about as wide as the number says: 6 spans x
                // - 3 to x + 3. Narrower lines set one pixel.
                HBRUSH brush = ::CreateSolidBrush(colour);
                HGDIOBJ old = ::SelectObject(dc->m_hDC, brush);
                ::Ellipse(dc->m_hDC, x - width / 2, y - width / 2, x + width / 2, y + width / 2);
                ::SelectObject(dc->m_hDC, old);
                ::DeleteObject(brush);
            } else {
                ::SetPixel(dc->m_hDC, x, y, colour);
            }
            mark(x, y);
        }
        return;
    }
    // Style 0 (and the line of style 5): by draw code, else the plain line.
    if (style == STYLE_LINE && word == DRAW_KLINE) {
        // The line's width scales the candle: a body of 6 gives a half width of 3 at width 1 and
        // of 6 at width 2.
        const int d = static_cast<int>(width * m_chart.m_barBody / 2);
        for (int i = DrawFrom(); i < DrawTo(count); ++i) {
            // The first four planes hold the candle in the order high, open, low, close. If one is
            // missing the candle is left out.
            const float hi = value(i, 0), op = value(i, 1), lo = value(i, 2), cl = value(i, 3);
            int yh, yo, yl, yc;
            if (!place(hi, &yh) || !place(op, &yo) || !place(lo, &yl) || !place(cl, &yc)) continue;
            const int x = X(i);
            if (cl > op) {
                CPen* old = m_tools.SelectPen(dc, kPenUp);
                // Rising candles follow the same user setting as the main bars: filled with a wick
                // in one piece, or hollow with the wick cut at the body.
                if (m_chart.m_user.realUPK) {
                    m_tools.FillBar(dc, x - d, std::min(yc, yo), x + d, std::max(yc, yo), kBrushUp);
                    DrawLine(dc, x, yl, x, yh);
                } else {
                    m_tools.FillBar(dc, x - d, std::min(yc, yo), x + d, std::max(yc, yo), kBrushBack);
                    m_tools.DrawFrame(dc, x - d, std::min(yc, yo), x + d, std::max(yc, yo));
                    DrawLine(dc, x, yc, x, yh);
                    DrawLine(dc, x, yo, x, yl);
                }
                m_tools.SelectPenObject(dc, old);
            } else if (cl == op) {
                CPen* old = m_tools.SelectPen(dc, kPenLevel);
                DrawLine(dc, x - d, yc, x + d + 1, yc);
                DrawLine(dc, x, yh, x, yl);
                m_tools.SelectPenObject(dc, old);
            } else {
                CPen* old = m_tools.SelectPen(dc, kPenDown);
                m_tools.FillBar(dc, x - d, std::min(yc, yo), x + d, std::max(yc, yo), kBrushDown);
                DrawLine(dc, x, yl, x, yh);
                m_tools.SelectPenObject(dc, old);
            }
            mark(x, yc);
        }
        return;
    }
    if (style == STYLE_LINE && word == DRAW_STICKBAND) {
        // The width and the hollow flag are read at the last bar of the data, so one value holds
        // for the whole line and scrolling does not change it.
        const float w = Value(inst, k, 3, m_chart.m_barCount - 1);
        const float hollow = Value(inst, k, 4, m_chart.m_barCount - 1);
        // A positive width grows with the body: 5 at a body of 8 gives 1 + 6 = 7 pixels to each
        // side. A negative one means the candle's own half width, and zero or no data leaves a
        // line one pixel wide.
        int half = 0;
        if (!IsCalcNoData(w) && w >= 0.0001f)
            half = 1 + static_cast<int>(0.16 * w * m_chart.m_barBody);
        else if (!IsCalcNoData(w) && w < -0.0001f)
            half = static_cast<int>(width * m_chart.m_barBody / 2);
        for (int i = 0; i < count; ++i) {
            // Plane 0 says whether the bar has a stick, and planes 1 and 2 hold its two ends, in
            // either order.
            const float cond = value(i, 0);
            int y1, y2;
            if (IsCalcNoData(cond) || std::fabs(cond) <= 0.0001f || !place(value(i, 1), &y1) ||
                !place(value(i, 2), &y2))
                continue;
            const int x = X(i);
            if (!IsCalcNoData(hollow) && std::fabs(hollow) >= 0.0001f) {
                m_tools.FillBar(dc, x - half, std::min(y1, y2), x + half, std::max(y1, y2), kBrushBack);
                m_tools.DrawFrame(dc, x - half, std::min(y1, y2), x + half, std::max(y1, y2));
            } else if (2 * half + 1 < 3) {
                DrawLine(dc, x, y1, x, y2);
            } else {
                // FillSolid is given edges one past the last pixel, where FillBar above is given
                // the last pixel itself.
                m_tools.FillSolid(dc, x - half, std::min(y1, y2), x + half + 1, std::max(y1, y2) + 1, colour);
            }
            mark(x, y1);
        }
        return;
    }
    if (style == STYLE_LINE && word == DRAW_ICON) {
        // The icon is chosen once, from plane 2 at the last visible bar, so all marks of the line
        // look alike and may change together when the chart is scrolled.
        const float type = count > 0 ? value(count - 1, 2) : CALC_NODATA;
        if (IsCalcNoData(type)) return;
        // The last digit of the type picks the icon: 13 gives the third after ICON_FXT_FORMULA. A
        // multiple of 10 or a negative type does not reach the first one, and nothing is drawn.
        const int id = ICON_FXT_FORMULA + static_cast<int>(type) % 10;
        if (id <= ICON_FXT_FORMULA || id > ICON_FXT_FORMULA + 9) return;
        for (int i = DrawFrom(); i < DrawTo(count); ++i) {
            int y;
            if (!Near(value(i, 0), 1) || !place(value(i, 1), &y)) continue;
            // DrawIcon takes the top-left corner of a 16 by 16 image, so these offsets put it
            // roughly over the point.
            DrawIcon(dc, id, X(i) - 7, y - 9);
        }
        return;
    }
    if (style == STYLE_LINE && word == DRAW_TEXT) {
        // The file is read anew each time such a line is drawn, so a changed text shows at the
        // next paint.
        const std::vector<uint8_t> file = ReadWhole(m_facts.priTextPath);
        if (file.empty()) return;
        CFont* oldFont = m_tools.SelectFont(dc, pitch <= 9 ? 3 : 1);
        const int oldMode = ::SetBkMode(dc->m_hDC, TRANSPARENT);
        const COLORREF highlight = Scheme(10);
        for (int i = 0; i < count; ++i) {
            int y;
            // Plane 2 holds the number of the text record, cut to a whole number below.
            const float n = value(i, 2);
            if (!Near(value(i, 0), 1) || !place(value(i, 1), &y) || IsCalcNoData(n)) continue;
            const std::string text = PriTextRecord(file, static_cast<int>(n));
            // A record without text gets no dot either.
            if (text.empty()) continue;
            m_tools.DrawCircle(dc, X(i), y, &highlight, 3);
            // The text takes the line's colour only when the formula sets one; a colour from the
            // turn is replaced by Scheme(5). FormulaOf gives a record here, since DrawIndicator
            // returns early without one.
            m_tools.TextOutFmt(dc, X(i) + 4, y - 6,
                               LineHasOwnColour(m_chart.FormulaOf(inst)->lines[k]) ? colour : Scheme(5), "%s",
                               text.c_str());
        }
        ::SetBkMode(dc->m_hDC, oldMode);
        m_tools.SelectFontObject(dc, oldFont);
        return;
    }
    // The plain line: one polyline through each run of values; a missing value ends a run.
    std::vector<POINT> run;
    // Polyline needs two points, so a shorter run is only cleared.
    auto flush = [&] {
        if (run.size() >= 2) ::Polyline(dc->m_hDC, run.data(), static_cast<int>(run.size()));
        run.clear();
    };
    for (int i = DrawFrom(); i < DrawTo(count); ++i) {
        int y;
        if (!place(value(i), &y)) {
            flush();
            continue;
        }
        // "WR" runs upside down: mirrored within the drawing area.
        if (mirrored) y = (p.plot.top - m_oy) + (p.plot.bottom - m_oy) - y;
        // The row is already mirrored for "WR", so line and handle agree: in an area from 100 to
        // 200, row 130 has become 170.
        run.push_back(POINT{X(i), y});
        mark(X(i), y);
    }
    // The last run has no missing value after it to end it, so it is drawn here.
    flush();
}

// Only the first output is read. Each value becomes a dot at its own height, coloured by whether
// it lies above the close of the same bar.
void CFxtPainter::DrawDotsAgainstPrice(CDC* dc, int pane, int slot)
{
    const INDEXINSTANCE& inst = *m_chart.m_panes[pane].slots[slot];
    const BARRECORD* bars = m_chart.MainBars();
    if (!bars) return;
    const int first = m_chart.m_firstVisible;
    const int count = VisibleOf(inst);
    const bool big = m_chart.m_barBody + m_chart.m_barGap >= 6;
    const ChartSelection& sel = m_state.selection;
    int markX = m_chart.m_panes[pane].rect.left - m_ox;
    for (int i = DrawFrom(); i < DrawTo(count); ++i) {
        const float v = Value(inst, 0, 0, first + i);
        int y;
        if (IsCalcNoData(v) || !PlaceY(pane, v, slot, &y)) continue;
        // A value equal to the close counts as not above it.
        const bool above = v - bars[first + i].close >= 0.0001f;
        const COLORREF c = Scheme(above ? 6 : 3);
        CPen* old = m_tools.SelectPen(dc, above ? kPenFallText : kPenUp);
        if (big)
            m_tools.DrawCircle(dc, X(i), y, &c, 3);
        else
            for (const POINT q : {POINT{X(i) - 1, y}, POINT{X(i) + 1, y}, POINT{X(i), y - 1}, POINT{X(i), y + 1}})
                ::SetPixel(dc->m_hDC, q.x, q.y, c);
        m_tools.SelectPenObject(dc, old);
        // The instance is compared but the selected line is not, so any selection of this instance
        // brings the handles. Each sixth bar is offered, and DrawHandle keeps its distance.
        if (sel.selected && sel.pane == pane && sel.instance == slot && i % 6 == 0)
            DrawHandle(dc, X(i), y, kBrushLevel, &markX);
    }
}

// Plots the two outputs against each other: the first gives the height on the scale of slot 0, the
// second the place across the pane. Time shows only in the order in which the points are joined.
void CFxtPainter::DrawTrajectory(CDC* dc, int pane, int slot)
{
    const INDEXINSTANCE& inst = *m_chart.m_panes[pane].slots[slot];
    const ChartPane& p = m_chart.m_panes[pane];
    const int first = m_chart.m_firstVisible;
    const int count = VisibleOf(inst);
    // The range starts at the first value, not at 0: second outputs that are all negative span the pane too.
    double mn = 0, mx = 0;
    bool any = false;
    // The range is taken over the whole window and not from DrawFrom, because the place of each
    // point depends on it.
    for (int i = 0; i < count; ++i) {
        const float v = Value(inst, 1, 0, first + i);
        if (IsCalcNoData(v)) continue;
        mn = any ? std::min<double>(mn, v) : v;
        mx = any ? std::max<double>(mx, v) : v;
        any = true;
    }
    // u is pixels per unit. In a pane 400 wide a range from -20 to 80 gives 4; when the values
    // hardly differ it is 1, which avoids a division by zero.
    const double u = std::fabs(mx - mn) < 0.00001 ? 1 : p.rect.Width() / (mx - mn);
    std::vector<POINT> points;
    for (int i = 0; i < count; ++i) {
        const float a = Value(inst, 0, 0, first + i), b = Value(inst, 1, 0, first + i);
        int y;
        // A point with a missing value is left out and its neighbours are joined directly, unlike
        // the plain line, which breaks there.
        if (IsCalcNoData(a) || IsCalcNoData(b) || !PlaceY(pane, a, 0, &y)) continue;
        // Larger values lie further left: with u 4 and a minimum of -20, a value of 30 is 4 * 50 =
        // 200 pixels from the right edge.
        points.push_back(POINT{static_cast<int>(std::trunc(p.rect.right - u * (b - mn) + 0.5)) - m_ox, y});
    }
    for (size_t i = 1; i < points.size(); ++i) {
        const POINT a = points[i - 1], b = points[i];
        // The colour tells the direction of the step. Rows grow downwards, so b.y < a.y is a step
        // up.
        COLORREF c;
        if (b.y < a.y)
            c = b.x > a.x ? RGB(252, 252, 84) : b.x == a.x ? RGB(0, 168, 168) : RGB(0, 0, 168);
        else if (b.y == a.y) {
            // Two equal points have no direction, so there is nothing to colour or draw.
            if (b.x == a.x) continue;
            c = b.x > a.x ? RGB(0, 168, 168) : RGB(168, 0, 0);
        } else
            c = b.x > a.x ? RGB(0, 0, 168) : b.x == a.x ? RGB(192, 192, 192) : RGB(0, 168, 168);
        ScopedPen pen(dc, c, 1);
        DrawLine(dc, a.x, a.y, b.x, b.y);
        // The newest point gets two strokes of 10 pixels pointing back along the axes. From (50,
        // 80) to (70, 60) they start at (60, 60) and at (70, 70) and meet in (70, 60).
        if (i + 1 == points.size()) {
            if (b.x != a.x) DrawLine(dc, b.x + (a.x < b.x ? -10 : 10), b.y, b.x, b.y);
            if (b.y != a.y) DrawLine(dc, b.x, b.y + (a.y < b.y ? -10 : 10), b.x, b.y);
        }
    }
}

// Sets a buy icon under the bar's low and a sell icon over its high. Both are placed on pane 0
// with the scale of slot 0, even when the instance belongs to another pane.
void CFxtPainter::DrawTradingSignals(CDC* dc, int pane, int slot)
{
    const INDEXINSTANCE& inst = *m_chart.m_panes[pane].slots[slot];
    const BARRECORD* bars = m_chart.MainBars();
    if (!bars || !InstanceHasOutputs(inst)) return;
    // Pane and slot are not compared, so selecting one trading system shows the hot icons for all
    // that are drawn.
    const bool hot = m_state.selection.selected && m_state.selection.kind == KIND_TRADING;
    const int first = m_chart.m_firstVisible;
    for (int i = DrawFrom(); i < DrawTo(VisibleOf(inst)); ++i) {
        const BARRECORD& b = bars[first + i];
        // Only the size of the signal counts: a value beyond 0.1 in either direction sets the
        // icon, and zero or no data does not.
        const float buy = Value(inst, 0, 0, first + i), sell = Value(inst, 1, 0, first + i);
        int y;
        if (!IsCalcNoData(buy) && std::fabs(buy) > 0.1f && PlaceY(0, b.low, 0, &y))
            DrawIcon(dc, hot ? ICON_FXT_BUY_HOT : ICON_FXT_BUY, X(i) - 15, y + 2);
        // Without a second output there are no sell signals.
        if (inst.lineCount > 1 && !IsCalcNoData(sell) && std::fabs(sell) > 0.1f && PlaceY(0, b.high, 0, &y))
            DrawIcon(dc, hot ? ICON_FXT_SELL_HOT : ICON_FXT_SELL, X(i) - 15, y - 34);
    }
}

void CFxtPainter::DrawIcon(CDC* dc, int id, int x, int y)
{
    // Without an icon module the icons come from the program itself. LR_SHARED leaves the icon to
    // the system, so it must not be destroyed here, and loading it again for each signal does not
    // pile up handles.
    HICON icon = static_cast<HICON>(::LoadImageA(m_facts.icons ? m_facts.icons : ::GetModuleHandleA(nullptr),
                                                 MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, LR_SHARED));
    // An icon that cannot be loaded is left out and the rest of the drawing goes on.
    if (icon) ::DrawIconEx(dc->m_hDC, x, y, icon, 16, 16, 0, nullptr, DI_NORMAL);
}

}  // namespace units
