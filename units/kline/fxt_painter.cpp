// CFxtPainter, the K-line chart's painter (units/kline/fxt_painter.h): its construction and the picture's
// order (strips, separators, panes, period box, extreme-price labels and marks, legends), each pane's body in
// its own bitmap, the legend strips with their colour turn and the one-line quote header of the multi-stock
// cells here; also the memory picture (CMemoryPicture). Its other members live in
//   fxt_paint_axes.cpp        the value and date strips and the grid they come from
//   fxt_paint_kept.cpp        the kept layers: their keys, a pane's body brought up to date
//   fxt_draw_bars.cpp         the bars in their styles, the coloured K-lines, the selection handles, the
//                             interval marks, the common helpers
//   fxt_draw_lines.cpp        the indicator outputs by line style or draw code, the signals
//   fxt_draw_chart_kinds.cpp  the special charts of a pane
// The narrow shapes of a paint are gathered by its FxtColumnSpans (fxt_column_spans.cpp).
#include "units/kline/fxt_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "units/kline/logic/fxt_texts.h"

namespace units {

namespace {

// Indexed by the adjust mode, which PaneTitleItems clamps to 0..3 before the lookup. A further
// mode needs an entry here and a wider clamp there.
const char* const kAdjustSuffix[4] = {"", ".前复权", ".后复权", ".定点复权"};

// Both values arrive as text and go through atof, so text that holds no number counts as 0.
// Differences of up to 0.00001 count as equal: against "10.00", "10.02" gives scheme colour 3,
// "9.98" gives 6 and "10.00" gives 5.
COLORREF CompareValueColor(const CDrawTools& tools, const char* value, const char* reference)
{
    const double v = std::atof(value), r = std::atof(reference);
    if (v > r + 0.00001) return tools.SchemeColor(3);
    if (v < r - 0.00001) return tools.SchemeColor(6);
    return tools.SchemeColor(5);
}

bool IsBarSeries(const INDEXINSTANCE* p) { return p && p->kind == KIND_BARS; }

}  // namespace

// Both sides are raised to at least 1, because CreateCompatibleBitmap answers a zero side with a 1
// by 1 monochrome bitmap.
CMemoryPicture::CMemoryPicture(CDC* like, int width, int height)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1))
{
    HDC screen = like ? like->m_hDC : ::GetDC(nullptr);
    m_dc.Attach(::CreateCompatibleDC(screen));
    // The bitmap is made from the source DC and not from m_dc: a new memory DC holds a monochrome
    // bitmap, and one compatible with it would have no colours.
    m_bitmap = ::CreateCompatibleBitmap(screen, m_width, m_height);
    // The bitmap that came with the DC is remembered, since the destructor has to select it back.
    m_old = ::SelectObject(m_dc.m_hDC, m_bitmap);
    // Only a DC fetched here is released; one passed in stays with the caller.
    if (!like) ::ReleaseDC(nullptr, screen);
}

// The order matters: a bitmap cannot be deleted while it is selected, so the old one goes back
// first. Detach then hands the DC over, so that m_dc no longer holds it when it is deleted.
CMemoryPicture::~CMemoryPicture()
{
    ::SelectObject(m_dc.m_hDC, m_old);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc.Detach());
}

// A negative width or height stands for the picture's full extent. The source is read from the
// picture's top left corner, so a smaller size copies just that corner.
void CMemoryPicture::CopyTo(CDC* target, int x, int y, int width, int height)
{
    ::BitBlt(target->m_hDC, x, y, width < 0 ? m_width : width, height < 0 ? m_height : height, m_dc.m_hDC, 0, 0,
             SRCCOPY);
}

CFxtPainter::CFxtPainter(CFxtChart& chart, CDrawTools& tools, FxtPaintState& state, const FxtPaintFacts& facts)
    : m_chart(chart), m_tools(tools), m_state(state), m_facts(facts)
{}

void CFxtPainter::Paint(CDC* dc)
{
    const int width = m_chart.m_area.Width(), height = m_chart.m_area.Height();
    // The return comes before the kept layers are touched and before a pen is selected, so there
    // is nothing to restore.
    if (height <= 16) return;
    // With kept layers, they are brought up to date first and then copied.
    if (m_kept && !m_layersUpdated) UpdateLayers();
    // The flag holds for one paint: layers updated beforehand spare this call the work, and the
    // next paint updates them again unless the flag has been set anew.
    m_layersUpdated = false;
    const int axis = ChartValueAxisWidth();
    ::SetBkMode(dc->m_hDC, TRANSPARENT);
    DrawValueAxis(dc, -1, -1);
    DrawDateAxis(dc, -1, -1);
    CalcXSeparators();
    CPen* oldPen = m_tools.SelectPen(dc, 0);
    for (int p = 0; p < m_chart.m_paneCount; ++p) {
        const ChartPane& pane = m_chart.m_panes[p];
        // The separator lies on rect.bottom, one row below the pane's picture, which covers the
        // rows from top to bottom - 1. The panes copied later therefore leave it standing.
        DrawLine(dc, 0, pane.rect.bottom, width - axis, pane.rect.bottom);
    }
    DrawLine(dc, width - axis, 0, width - axis, height);
    // Without bars or loaded data the frame, the strips and the period box or quote header are
    // still drawn; just the pane bodies are left out.
    if (m_chart.m_barCount > 0 && m_facts.loaded)
        for (int p = 0; p < m_chart.m_paneCount; ++p) PaintPane(dc, p);
    // The quote header goes over pane 0's top, where the other styles have their legend.
    if (m_facts.multi) DrawMultiHeader(dc);
    // Pen 0 is selected again because the drawing in between may have left another one in the DC.
    // oldPen still holds the caller's pen for the restore at the end.
    m_tools.SelectPen(dc, 0);
    if (m_facts.multi) {
        DrawLine(dc, width - axis, height - 1, width, height - 1);
    } else {
        // The period box.
        const RECT box = {width - axis, height - kDateStripHeight, width, height};
        DrawLine(dc, box.left, box.top, box.right, box.top);
        CFont* oldFont = m_tools.SelectFont(dc, 1);
        m_tools.DrawTextFmt(dc, box, Scheme(9), DT_CENTER | DT_VCENTER | DT_SINGLELINE, "%s",
                            PeriodTitle(m_chart.m_period, m_facts.minN, m_facts.dayN).c_str());
        m_tools.SelectFontObject(dc, oldFont);
        DrawHighLowMarks(dc);
        // The legend strips are opaque copies and come last, so they cover whatever the marks drew
        // in their rows. DrawHighLowMarks keeps the high's text below them for that reason.
        DrawTitleStrips(dc, LegendBar());
    }
    m_tools.SelectPenObject(dc, oldPen);
}

// The pane's leftmost column is left out: the picture is one pixel narrower than the pane and is
// copied to left + 1. A kept picture that is ready is just copied; otherwise the body is drawn
// into a temporary one of the same size, whose edges clip whatever reaches beyond the pane.
void CFxtPainter::PaintPane(CDC* dc, int index)
{
    const ChartPane& pane = m_chart.m_panes[index];
    const int width = pane.rect.Width() - 1, height = pane.rect.Height();
    if (width <= 0 || height <= 0) return;
    if (m_kept && m_kept->m_panes[index].ready) {
        m_kept->m_panes[index].picture.CopyTo(dc, pane.rect.left + 1 - m_ox, pane.rect.top - m_oy);
        return;
    }
    CMemoryPicture picture(dc, width, height);
    DrawPaneInto(picture.Dc(), index, nullptr);
    picture.CopyTo(dc, pane.rect.left + 1 - m_ox, pane.rect.top - m_oy);
}

// Into a picture of the pane's size in its default state; with a clip rectangle only within it.
void CFxtPainter::DrawPaneInto(CDC* p, int index, CKeptPicture* kept)
{
    // Only a kept picture offers its bits to m_columns; a temporary one is drawn with kept null.
    // The SetPicture call at the end withdraws the pointers, so that none outlives this drawing.
    if (kept) m_columns.SetPicture(p->m_hDC, kept->Bits(), kept->Width(), kept->Height());
    const ChartPane& pane = m_chart.m_panes[index];
    m_tools.FillSolid(p, 0, 0, pane.rect.Width() - 1, pane.rect.Height(), Scheme(0));
    ::SetBkMode(p->m_hDC, TRANSPARENT);
    CFont* oldFont = m_tools.SelectFont(p, 1);
    const int ox = m_ox, oy = m_oy;
    // With the origin at the pane's corner, code that subtracts m_ox and m_oy turns chart
    // positions into bitmap positions: in a pane whose top is 200, chart row 250 becomes row 50.
    // The former origin must come back afterwards, because PaintPane uses it to place the finished
    // picture.
    SetOrigin(pane.rect.left + 1, pane.rect.top);
    // Set while the bitmap holds nothing but the background fill, which the row copying in
    // DrawPaneBody relies on.
    m_freshPane = true;
    DrawPaneBody(p, index);
    m_freshPane = false;
    SetOrigin(ox, oy);
    m_tools.SelectFontObject(p, oldFont);
    m_columns.SetPicture(nullptr, nullptr, 0, 0);
}

void CFxtPainter::DrawPaneBody(CDC* dc, int index)
{
    const ChartPane& pane = m_chart.m_panes[index];
    // The dotted rows are drawn when yHidden is set, and the vertical dots below when xHidden is
    // set.
    if (m_chart.m_user.yHidden) {
        // In a pane's own bitmap, fresh in the background colour and as wide as the rows, every row is the
        // same line of dots: the first one inside is drawn and copied to the others.
        const int width = pane.rect.Width() - 1, height = pane.rect.Height();
        // -1 means that no row inside the bitmap has been drawn yet. With a height of 100 and rows
        // at -5, 20 and 40, the first two are drawn, 20 becomes the source and 40 is copied from
        // it; a row outside can never serve as source.
        int drawnRow = -1;
        for (int row : m_state.labelRows[index]) {
            const int y = pane.plot.top + row - m_oy;
            if (m_freshPane && drawnRow >= 0 && y >= 0 && y < height) {
                ::BitBlt(dc->m_hDC, 0, y, width, 1, dc->m_hDC, 0, drawnRow, SRCCOPY);
                continue;
            }
            m_tools.DrawDotLine(dc, pane.rect.left - m_ox, y, pane.rect.right - m_ox, y, Scheme(1), 4);
            if (y >= 0 && y < height) drawnRow = y;
        }
    }
    // The vertical dots have to follow the rows: drawn earlier, they would be carried along or
    // overwritten by the row copies.
    if (m_chart.m_user.xHidden)
        for (int x : m_state.separators) {
            // Separators are counted from the chart area's left edge, so that edge is added before
            // the origin is taken off.
            const int cx = x + m_chart.ChartArea().left - m_ox;
            m_tools.DrawDotLine(dc, cx, pane.rect.top - m_oy, cx, m_chart.m_area.Height() - 16 - m_oy, Scheme(1), 4);
        }
    // The colour turn starts over for each pane. PaneTitleItems starts its own count at 0 in the
    // same way, which keeps line and legend colours in step.
    m_lineTurn = 0;
    const int overlays = m_chart.m_overlayCount;
    // Slots are drawn in order, so a later one lies over an earlier one. Empty slots are skipped.
    for (int s = 0; s < pane.count; ++s) {
        INDEXINSTANCE* inst = pane.slots[s];
        if (!inst) continue;
        if (IsBarSeries(inst)) {
            DrawKLines(dc, index, s, std::clamp(m_chart.m_user.mainZb, 0, 4), -1, 26 + overlays, 17 + overlays);
        } else if (inst->kind == KIND_SPECIAL) {
            DrawSpecialChart(dc, index, s);
        } else if (inst->kind == KIND_TRADING) {
            // Signals are left out while an overlay is present, just as PaneTitleItems then leaves
            // out the legend icons.
            if (!m_chart.m_overlayPresent) DrawTradingSignals(dc, index, s);
        } else if (inst->kind == KIND_INDICATOR) {
            const tag_INDEXINFO* record = m_chart.FormulaOf(*inst);
            // Pane 0 is excluded because it has the bars already. The bars go in before
            // DrawIndicator, so that the indicator's lines lie on top of them.
            if (record && (record->displayFlags & 0x0C) && m_chart.m_barCount > 0 && index != 0) {
                // Indicators that show the bars in their pane: candles (4) or American bars (8).
                for (int m = 0; m < m_chart.m_panes[0].count; ++m)
                    if (m_chart.m_panes[0].slots[m] == m_chart.m_main) {
                        // Pane 0 and slot m name the source of the bars, while index is the pane
                        // they are drawn for. With both flag bits set, 0x04 wins and candles are
                        // drawn.
                        DrawKLines(dc, 0, m, (record->displayFlags & 0x04) ? 0 : 1, index, 26 + overlays,
                                   17 + overlays);
                        break;
                    }
            }
            DrawIndicator(dc, index, s);
        }
    }
}

void CFxtPainter::DrawTitleStrips(CDC* dc, int bar)
{
    const int width = m_chart.m_area.Width() - ChartValueAxisWidth();
    if (width <= 0) return;
    // A negative bar selects the last visible one: with 100 bars, first visible 60 and room for
    // 50, that is min(100, 110) - 1 = 99. Without bars it stays -1, which PaneTitleItems shows as
    // no data.
    if (bar < 0) bar = std::min(m_chart.m_barCount, m_chart.m_firstVisible + m_chart.m_visibleCount) - 1;
    for (int p = 0; p < m_chart.m_paneCount; ++p) {
        const ChartPane& pane = m_chart.m_panes[p];
        if (pane.count == 0) continue;
        // Two rows of 14 pixels, the second for the cursor bar's values. This height has to agree
        // with the row offset 14 in PaneTitleItems and with legendBottom in DrawHighLowMarks.
        const int height = p == 0 && !m_chart.m_user.fxtShowInfoDlg ? 28 : 14;
        if (m_kept && m_kept->m_titles[p].ready) {
            m_kept->m_titles[p].picture.CopyTo(dc, pane.rect.left + 1 - m_ox, pane.rect.top + 1 - m_oy);
            continue;
        }
        CMemoryPicture strip(dc, width - 1, height);
        m_tools.FillSolid(strip.Dc(), 0, 0, width - 1, height, Scheme(0));
        ::SetBkMode(strip.Dc()->m_hDC, TRANSPARENT);
        CFont* oldFont = m_tools.SelectFont(strip.Dc(), 1);
        DrawPaneTitle(strip.Dc(), p, bar);
        m_tools.SelectFontObject(strip.Dc(), oldFont);
        strip.CopyTo(dc, pane.rect.left + 1 - m_ox, pane.rect.top + 1 - m_oy);
    }
}

// The DC must already have the legend font selected, because the layout measures its texts with
// it.
void CFxtPainter::DrawPaneTitle(CDC* dc, int index, int bar) { DrawTitleItems(dc, PaneTitleItems(dc, index, bar)); }

void CFxtPainter::DrawTitleItems(CDC* dc, const std::vector<TitleItem>& items)
{
    for (const TitleItem& item : items) {
        // A nonzero icon decides; the item's text and colour are then ignored.
        if (item.icon)
            DrawIcon(dc, item.icon, item.x, item.y);
        else
            m_tools.TextOutFmt(dc, item.x, item.y, item.colour, "%s", item.text.c_str());
    }
}

// Lays the legend out from left to right without drawing it. It also changes shared state:
// m_state.legend[index] is rebuilt, and emptied even when no items result, and the icon rectangles
// are stored. Item positions count from the strip's corner, not the pane's.
std::vector<TitleItem> CFxtPainter::PaneTitleItems(CDC* dc, int index, int bar)
{
    const ChartPane& pane = m_chart.m_panes[index];
    std::vector<LegendItem>& items = m_state.legend[index];
    items.clear();
    std::vector<TitleItem> out;
    if (pane.count == 0 || !pane.slots[0]) return out;
    int x = 1;
    // The extent TextOutFmt returns for the text it draws (cut to its 800 bytes).
    auto extent = [dc](const std::string& s) {
        char buffer[800];
        std::snprintf(buffer, sizeof buffer, "%s", s.c_str());
        SIZE size = {};
        ::GetTextExtentPoint32A(dc->m_hDC, buffer, static_cast<int>(std::strlen(buffer)), &size);
        return static_cast<int>(size.cx);
    };
    // The item takes the current x before x moves on by the measured width, so successive calls
    // line up without a gap of their own.
    auto text = [&](COLORREF colour, const std::string& s) {
        out.push_back(TitleItem{x, 1, colour, 0, s});
        const int cx = extent(s);
        x += cx;
        return cx;
    };
    int s0 = 0;
    // A bar series in slot 0 gives the pane its heading of stock and period; bar series in later
    // slots are listed as overlays in the loop below.
    if (IsBarSeries(pane.slots[0])) {
        text(Scheme(9), m_facts.stockName + " ");
        const int adjust = std::clamp(m_facts.adjustMode, 0, 3);
        text(Scheme(9), "(" + PeriodTitle(m_chart.m_period, m_facts.minN, m_facts.dayN) + kAdjustSuffix[adjust] + ") ");
        if (pane.count == 1) return out;
        s0 = 1;
        if (index == 0 && !m_chart.m_overlayPresent) {
            // The number belongs to the position, 0 for trading and 1 for the coloured bars, and
            // counts on past an absent instance. hoveredIcon and legendIcons therefore keep their
            // meaning when just one is there.
            int icon = 0;
            for (const INDEXINSTANCE* sys : {m_chart.m_tradingInstance, m_chart.m_colorKInstance}) {
                if (sys) {
                    const bool hot = m_state.hoveredIcon == icon;
                    const int id = icon == 0 ? (hot ? ICON_FXT_LEGEND_TRADING_HOT : ICON_FXT_LEGEND_TRADING)
                                             : (hot ? ICON_FXT_LEGEND_COLORK_HOT : ICON_FXT_LEGEND_COLORK);
                    // The image starts 8 pixels left of its 16-pixel slot: at x = 100 it is drawn
                    // from 92, the stored rectangle spans 100 to 116, and the next slot begins at
                    // 116.
                    out.push_back(TitleItem{x - 8, 0, 0, id, std::string()});
                    m_state.legendIcons[icon] = RECT{x, pane.rect.top, x + 16, pane.rect.top + 32};
                    x += 16;
                }
                ++icon;
            }
        }
    }
    int turn = 0;
    int overlayColour = 0;
    const bool threeDecimals = m_facts.threeDecimals;
    for (int s = s0; s < pane.count; ++s) {
        INDEXINSTANCE* inst = pane.slots[s];
        if (!inst) continue;
        if (IsBarSeries(inst)) {
            STOCKRECORD* stock = m_chart.RecordOfInstance(*inst);
            // The length is bounded by the field's size, since a name that fills the field has no
            // terminating zero.
            const std::string name =
                stock ? std::string(stock->name, strnlen(stock->name, sizeof stock->name)) : inst->name;
            // Overlays take the fixed colours 6 to 16 in turn; from the eleventh on they share
            // colour 16.
            text(CDrawTools::FixedColors[std::min(6 + overlayColour++, 16)], "[" + name + "]");
            x += 5;
            continue;
        }
        const tag_INDEXINFO* record = m_chart.FormulaOf(*inst);
        if (!record) {
            if (inst->kind == KIND_SPECIAL) text(Scheme(9), std::string("  ") + inst->name);
            continue;
        }
        std::string stockName;
        // The stock's name is passed on only for an indicator calculated on a stock other than the
        // chart's.
        if (inst->stock >= 0 && inst->stock != m_chart.m_stock) {
            if (STOCKRECORD* other = m_chart.RecordOfInstance(*inst))
                stockName.assign(other->name, strnlen(other->name, sizeof other->name));
        }
        const std::string head = LegendHead(*record, m_chart.m_period, stockName.empty() ? nullptr : stockName.c_str());
        // This offsets the gap of 5 before the first value: from x = 50 it goes back to 45, and
        // the value starts at 50 again.
        if (head.empty())
            x -= 5;
        else
            text(Scheme(9), head);
        // The smallest of three limits, so that k stays within the instance's lines, the formula's
        // lines and kInstanceOutputs.
        const int lines = std::min<int>(inst->lineCount, std::min<int>(record->lineCount, kInstanceOutputs));
        for (int k = 0; k < lines; ++k) {
            const INDEXLINE& line = record->lines[k];
            const float word = StyleWord(*inst, k);
            const bool own = LineHasOwnColour(line);
            // Lines without a colour of their own run through scheme colours 12 to 17 and start
            // again: turn 7 gives 13.
            const COLORREF colour = own ? line.color : Scheme(12 + turn % 6);
            const float v = bar >= 0 ? Value(*inst, k, 0, bar) : CALC_NODATA;
            const std::string name = LegendLineName(*record, k, m_chart.m_period);
            const int from = x;
            x += 5;
            text(colour, LegendValueText(name, v, threeDecimals, word));
            // bar > 0 guarantees a bar before this one. The arrow needs data on both bars and a
            // change of more than 0.0001.
            if (m_chart.m_user.hasZBFlag && bar > 0 && !IsCalcNoData(v)) {
                const float before = Value(*inst, k, 0, bar - 1);
                if (!IsCalcNoData(before) && std::fabs(v - before) > 0.0001f)
                    text(v > before ? Scheme(3) : Scheme(4), v > before ? "↑" : "↓");
            }
            // The stored range starts before the gap and ends after the arrow, so neighbouring
            // values of one indicator adjoin without a hole.
            items.push_back(LegendItem{index, s, k, from, x});
            // The painter's turn, so that every name shows its line's colour.
            if (LineDrawn(index, s, k, *record) && PainterTurnAdvances(line.style, word)) ++turn;
        }
    }
    // The cursor bar's values on a second line of pane 0.
    const BarValueTexts& texts = SharedBarValueTexts();
    // The texts are shared, so their stock name is compared first; otherwise this chart could show
    // another stock's values.
    if (index == 0 && !m_chart.m_user.fxtShowInfoDlg && m_facts.stockName == texts.name) {
        // The second row starts at the left again. Its items keep 3 pixels between them, unlike
        // those of the first row.
        x = 1;
        auto item = [&](COLORREF colour, const std::string& s) {
            out.push_back(TitleItem{x, 14, colour, 0, s});
            x += extent(s) + 3;
        };
        item(Scheme(9), texts.date);
        item(CompareValueColor(m_tools, texts.open, texts.reference), std::string("开") + texts.open);
        item(CompareValueColor(m_tools, texts.high, texts.reference), std::string("高") + texts.high);
        item(CompareValueColor(m_tools, texts.low, texts.reference), std::string("低") + texts.low);
        item(CompareValueColor(m_tools, texts.close, texts.reference), std::string("收") + texts.close);
        item(Scheme(18), std::string("量") + texts.volume);
        // The class amount stands in when the amount's text is empty.
        item(Scheme(9), std::string("额") + (texts.amount[0] ? texts.amount : texts.classAmount));
        if (texts.changePercent[0])
            item(CompareValueColor(m_tools, texts.change, "0"),
                 std::string("幅") + texts.changePercent + "(" + texts.change + ")");
        else
            item(Scheme(9), "幅-");
        // Change and amplitude keep their place with a dash when empty, whereas turnover and
        // capital are dropped altogether.
        item(Scheme(9), texts.amplitude[0] ? std::string("振") + texts.amplitude : std::string("振-"));
        if (texts.turnover[0]) item(Scheme(9), std::string("换") + texts.turnover);
        if (texts.capital[0]) item(Scheme(9), std::string("流通") + texts.capital);
    }
    return out;
}

void CFxtPainter::DrawHighLowMarks(CDC* dc)
{
    const ChartPane& pane = m_chart.m_panes[0];
    const INDEXINSTANCE* main = m_chart.m_main;
    const BARRECORD* bars = m_chart.MainBars();
    if (!main || !bars || m_chart.m_barCount <= 0 || !m_facts.loaded || !m_chart.BarXView()) return;
    const int first = m_chart.m_firstVisible;
    const int axisLeft = m_chart.m_area.Width() - ChartValueAxisWidth();
    // The bars really in view: with first 90, room for 50 and 100 bars, that is 10. The indexes in
    // highs and lows count from first, so they are checked against this number and not against the
    // bar count.
    const int count = std::max(0, std::min(m_chart.m_visibleCount, m_chart.m_barCount - first));
    // Without a real value range there is no scale to place a label on; a maximum within 1 of
    // kRangeMaxEmpty counts as not set.
    if (!m_facts.multi && pane.linearMax > pane.linearMin && std::fabs(pane.linearMax - kRangeMaxEmpty) > 1) {
        char format[16];
        // The doubled percent sign leaves one in the result: 2 decimals give "%10.2f", which pads
        // the price to ten characters with leading spaces.
        std::snprintf(format, sizeof format, "%%10.%df", std::clamp(m_facts.decimals, 0, 4));
        CPen* old = m_tools.SelectPen(dc, 4);
        CFont* oldFont = m_tools.SelectFont(dc, 1);
        // Remembered so that the low's label goes to the same side as the high's where there is
        // room.
        int highSide = 0;  // 1 right, -1 left, 0 none
        // The highest high lies at the top of the plot, just under the legend strip: its label's text starts
        // below the strip (the arrow still points at the high).
        const int legendBottom = pane.rect.top + 1 + (m_chart.m_user.fxtShowInfoDlg ? 14 : 28) - m_oy;
        if (main->highCount > 0 && main->highs[0] >= 0 && main->highs[0] < count) {
            const int i = main->highs[0];
            int y;
            if (PlaceY(0, bars[first + i].high, 0, &y)) {
                const int x = X(i);
                // With the high at y = 20 and the legend ending at 29, the text moves from 14 down
                // to 30.
                const int textTop = std::max(y - 6, legendBottom + 1);
                char text[32];
                std::snprintf(text, sizeof text, format, bars[first + i].high);
                // The label needs 60 pixels before the value strip; with less it goes to the left
                // of the bar.
                if (axisLeft - m_ox - x >= 60) {
                    highSide = 1;
                    DrawLine(dc, x + 12, y, x + 2, y);
                    DrawLine(dc, x + 2, y, x + 5, y - 3);
                    DrawLine(dc, x + 2, y, x + 5, y + 3);
                    m_tools.DrawRightText(dc, x + 15, textTop, Scheme(9), 0, text);
                } else {
                    highSide = -1;
                    DrawLine(dc, x - 20, y, x - 2, y);
                    DrawLine(dc, x - 2, y, x - 5, y - 3);
                    DrawLine(dc, x - 2, y, x - 5, y + 3);
                    SIZE size = {};
                    ::GetTextExtentPoint32A(dc->m_hDC, text, static_cast<int>(std::strlen(text)), &size);
                    // The text's field of 60 pixels ends at x - 22, two pixels before the arrow's
                    // tail.
                    m_tools.DrawRightText(dc, x - 22 - 60, textTop, Scheme(9), 60, text);
                }
            }
        }
        if (main->lowCount > 0 && main->lows[0] >= 0 && main->lows[0] < count) {
            const int i = main->lows[0];
            int y;
            if (PlaceY(0, bars[first + i].low, 0, &y)) {
                const int x = X(i);
                char text[32];
                std::snprintf(text, sizeof text, format, bars[first + i].low);
                char trimmed[32];
                // The padding is removed so that the measured width is that of the digits alone;
                // it decides whether the label fits on the left.
                std::snprintf(trimmed, sizeof trimmed, "%s", text + std::strspn(text, " "));
                SIZE size = {};
                ::GetTextExtentPoint32A(dc->m_hDC, trimmed, static_cast<int>(std::strlen(trimmed)), &size);
                // The side follows the high's, or is right if there was no high label. Less than
                // 60 pixels on the right forces left, and a text that would start outside the
                // chart area forces 2, right with a longer arrow: x = 50 and a width of 40 give
                // -10, which is left of an edge at 0.
                int side = highSide == 0 ? 1 : highSide;
                if (axisLeft - m_ox - x < 60) side = -1;
                if (side == -1 && x - 20 - size.cx < m_chart.ChartArea().left - m_ox) side = 2;
                // The arrow points 4 pixels below the low.
                const int tip = y + 4;
                if (side == 1) {
                    DrawLine(dc, x + 12, tip, x + 2, tip);
                    m_tools.DrawRightText(dc, x + 12, y - 4, Scheme(9), 0, trimmed);
                } else if (side == -1) {
                    DrawLine(dc, x - 20, tip, x - 2, tip);
                    m_tools.DrawRightText(dc, x - 20 - size.cx, y - 4, Scheme(9), 0, trimmed);
                } else {
                    DrawLine(dc, x + 15, tip, x + 2, tip);
                    m_tools.DrawRightText(dc, x + 20, y - 4, Scheme(9), 0, trimmed);
                }
                // The head mirrors with the side; 1 and 2 both point left towards the bar and
                // share the same offsets.
                DrawLine(dc, x + (side == -1 ? -2 : 2), tip, x + (side == -1 ? -5 : 5), tip - 3);
                DrawLine(dc, x + (side == -1 ? -2 : 2), tip, x + (side == -1 ? -5 : 5), tip + 3);
            }
        }
        m_tools.SelectFontObject(dc, oldFont);
        m_tools.SelectPenObject(dc, old);
    }
    // Marker icons over pane 0's instances.
    for (int s = 0; s < pane.count; ++s) {
        const INDEXINSTANCE* inst = pane.slots[s];
        // Slots without outputs are passed over before Value reads from them.
        if (!inst || !InstanceHasOutputs(*inst)) continue;
        int id = 0;
        switch (inst->kind) {
        case KIND_GBBQ: id = ICON_FXT_GBBQ; break;
        case KIND_FC: id = ICON_FXT_FC; break;
        case KIND_GGBW: id = ICON_FXT_GGBW; break;
        case KIND_THUNDER: id = ICON_FXT_THUNDER; break;
        // This continue belongs to the slot loop, so an instance of another kind gets no icons.
        default: continue;
        }
        for (int i = 0; i < count; ++i) {
            const float v = Value(*inst, 0, 0, first + i);
            // Output 0 is the marker: missing data or a value up to 0.0001 means no icon on this
            // bar.
            if (IsCalcNoData(v) || v <= 0.0001f) continue;
            if (inst->kind == KIND_THUNDER) {
                // For this kind, output 2 picks the icon: above 1 gives the variant for many,
                // while missing data or 1 keeps the plain one. It hangs at the plot's top, the
                // other kinds sit at the pane's bottom.
                const float titles = Value(*inst, 2, 0, first + i);
                const bool many = !IsCalcNoData(titles) && titles > 1;
                DrawIcon(dc, many ? ICON_FXT_THUNDER_MANY : id, X(i) - 16, pane.plot.top - 28 - m_oy);
            } else {
                DrawIcon(dc, id, X(i) - 16, pane.rect.bottom - 32 - m_oy);
            }
        }
    }
}

// One row of text built from left to right, each part moving x on by its drawn width. Further
// parts appear as the cell gets wider, at more than 200, more than 240, from 281 and above 300
// pixels.
void CFxtPainter::DrawMultiHeader(CDC* dc)
{
    const int width = m_chart.m_area.Width();
    const QUOTERECORD& q = m_facts.quote;
    // The highlight is filled before the texts, which show it behind them because Paint has set
    // the background mode to transparent.
    if (m_facts.selectedCell) m_tools.FillSolid(dc, 1, 1, width - ChartValueAxisWidth(), 15, Scheme(10));
    CFont* oldFont = m_tools.SelectFont(dc, 1);
    int x = 2;
    x += m_tools.TextOutFmt(dc, x, 1, Scheme(9), "%8s ", m_facts.stockName.c_str()).cx;
    // Without a last price the header holds just the name.
    if (q.last > 0.0001f) {
        x += m_tools.DrawPrice(dc, x, 1, q.last, q.prevClose, m_facts.decimals, 0, 0).cx + 4;
        if (width > 200) {
            const float change = q.last - q.prevClose;
            // The triangle carries the sign, so the amount is printed without one: 9.80 after
            // 10.00 gives "▼0.20", while the percentage after it keeps its minus, "-2.00%".
            x += m_tools
                     .TextOutFmt(dc, x, 1, m_tools.PriceColor(q.last, q.prevClose), "%s%.*f",
                                 change > 0.00001f    ? "▲"
                                 : change < -0.00001f ? "▼"
                                                      : "  ",
                                 m_facts.decimals, std::fabs(change))
                     .cx +
                 4;
            // The previous close is the divisor, so the percentage is left out when it is not
            // above 0.0001.
            if (width > 240 && q.prevClose > 0.0001f)
                x += m_tools
                         .TextOutFmt(dc, x, 1, m_tools.PriceColor(q.last, q.prevClose), "%.2f%%",
                                     change * 100 / q.prevClose)
                         .cx +
                     4;
        }
        if (width >= 281) {
            // An index shows its amount instead of current volume and turnover.
            if (!m_facts.isIndex) {
                x += m_tools.TextOutFmt(dc, x, 1, Scheme(9), "现量").cx;
                x += m_tools.TextOutFmt(dc, x, 1, Scheme(18), "%9d", static_cast<int>(q.value36)).cx + 4;
                if (width > 300 && m_facts.floatCapital > 1) {
                    x += m_tools.TextOutFmt(dc, x, 1, Scheme(9), "换手").cx;
                    // Multiplied in double to keep the product precise. The result is printed as a
                    // percentage without a further factor: volume 5000, unit 100 and floatCapital
                    // 1000 give 500000 / 100000 = 5.00%.
                    m_tools.TextOutFmt(dc, x, 1, Scheme(9), "%9.2f%%",
                                       q.volume * static_cast<double>(m_facts.stockUnit) /
                                           (m_facts.floatCapital * 100));
                }
            } else if (q.amount > 0) {
                x += m_tools.TextOutFmt(dc, x, 1, Scheme(9), "成交额").cx;
                // Shown in units of ten thousand: 52000000 becomes "5200万".
                m_tools.TextOutFmt(dc, x, 1, Scheme(9), "%.0f万", q.amount / 10000);
            }
        }
    }
    m_tools.SelectFontObject(dc, oldFont);
}

}  // namespace units
