// The K-line chart's kept layers (fxt_layers.h): the keys of what the value strip and each pane's body are
// drawn from, and a pane's body brought up to date in its kept picture: copied, drawn again in the columns
// of the bars that changed, or drawn whole.
#include "units/kline/fxt_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace units {

namespace {

void AddRect(FxtKey& key, const ChartRect& r)
{
    for (int v : {r.left, r.top, r.right, r.bottom}) key.Add(v);
}

// The slots go in as pointers only. A change inside an instance is not seen here, so ValueStripKey
// and PaneKey add the fields they depend on.
void AddPane(FxtKey& key, const ChartPane& pane)
{
    AddRect(key, pane.rect);
    AddRect(key, pane.plot);
    key.Add(pane.count);
    for (double v : {pane.max, pane.min, pane.scale, pane.linearMax, pane.linearMin, pane.linearScale}) key.Add(v);
    for (int s = 0; s < pane.count && s < kPaneSlots; ++s) key.Add(pane.slots[s]);
}

// The raw bytes are hashed, so padding with chance contents would make equal bars look different;
// the assertion rules that out.
void AddBar(FxtKey& key, const BARRECORD& bar)
{
    static_assert(sizeof(BARRECORD) == 32, "a bar record has no padding");
    key.Bytes(&bar, sizeof bar);
}

// The output value a painter reads (CFxtPainter::Value), or the no-value marker.
float OutputAt(const INDEXINSTANCE& p, int line, int plane, int barCount, int bar)
{
    // Outputs lie plane after plane, each as long as the bar count: with 500 bars, plane 2 of bar
    // 10 is at 1010. The wide type keeps the product from overflowing.
    const long long at = static_cast<long long>(plane) * barCount + bar;
    if (line < 0 || line >= kInstanceOutputs || !p.outputs[line] || at < 0 || at >= p.room) return CALC_NODATA;
    return p.outputs[line][at];
}

}  // namespace

// With several panes the current one is never pane 0: of three panes, 0, -1 and 3 all become 2. A
// single pane gives 0, and with multi set the value is left alone.
void CFxtPainter::ClampCurrentPane()
{
    if (m_facts.multi) return;
    if (m_chart.m_currentPane <= 0 || m_chart.m_currentPane >= m_chart.m_paneCount)
        m_chart.m_currentPane = std::max(0, m_chart.m_paneCount - 1);
}

// Holds what all layers depend on; each layer adds this key to its own. Whatever new setting or
// fact the drawing reads must be added here or to the layer's key, or the old picture goes on
// being copied. As the bar count and the visible window are in it, a new bar or a scroll redraws
// everything, and only bars changed in place can be redrawn by columns.
uint64_t CFxtPainter::CommonKey() const
{
    FxtKey k;
    AddRect(k, m_chart.m_area);
    k.Add(ChartValueAxisWidth());
    const FxtPaintFacts& f = m_facts;
    for (bool v : {f.multi, f.selectedCell, f.threeDecimals, f.loaded, f.isIndex}) k.Add(v);
    for (int v : {f.chartKind, f.decimals, f.adjustMode, f.minN, f.dayN, f.stockUnit}) k.Add(v);
    k.Add(f.previousClose);
    k.Add(f.floatCapital);
    k.Text(f.stockName);
    k.Text(f.priTextPath);
    k.Add(f.icons);
    const UserIniSettings& u = m_chart.m_user;
    for (bool v : {u.hasZBFlag, u.xHidden, u.yHidden, u.realUPK, u.fxtShowInfoDlg, u.fxtShowTab}) k.Add(v);
    for (int v : {u.mainZb, u.perScale, u.perSect}) k.Add(v);
    const CFxtChart& c = m_chart;
    for (int v : {static_cast<int>(c.m_period), c.m_paneCount, c.m_barCount, c.m_firstVisible, c.m_visibleCount,
                  c.m_zoomCount, c.m_axisMode, c.m_percentBand, c.m_overlayCount, c.m_overlayPresent})
        k.Add(v);
    for (double v : {c.m_barBody, c.m_barGap, c.m_percentMax, c.m_percentMin, c.m_percentScale}) k.Add(v);
    for (const INDEXINSTANCE* p : {c.m_main, c.m_colorKInstance, c.m_tradingInstance}) k.Add(p);
    for (int i = 0; i < SCHEME_COLOR_COUNT; ++i) k.Add(Scheme(i));
    // The pools follow the scheme and the user's fonts; what a pen, brush or font draws is in its record.
    for (int i = 0; i < CDrawTools::PEN_COUNT; ++i) {
        // Zeroed first, so a slot without an object adds the same zeros at each paint. The brushes
        // and fonts below do likewise.
        LOGPEN pen = {};
        if (m_tools.GetPen(i)->m_hObject) ::GetObjectA(m_tools.GetPen(i)->m_hObject, sizeof pen, &pen);
        for (LONG v : {static_cast<LONG>(pen.lopnStyle), pen.lopnWidth.x, static_cast<LONG>(pen.lopnColor)}) k.Add(v);
    }
    for (int i = 0; i < CDrawTools::BRUSH_COUNT; ++i) {
        LOGBRUSH brush = {};
        if (m_tools.GetBrush(i)->m_hObject) ::GetObjectA(m_tools.GetBrush(i)->m_hObject, sizeof brush, &brush);
        for (LONG v : {static_cast<LONG>(brush.lbStyle), static_cast<LONG>(brush.lbColor)}) k.Add(v);
    }
    for (int i = 0; i < CDrawTools::FONT_COUNT; ++i) {
        LOGFONTA font = {};
        if (m_tools.GetFont(i)->m_hObject) ::GetObjectA(m_tools.GetFont(i)->m_hObject, sizeof font, &font);
        static_assert(sizeof(LOGFONTA) == 60, "a font record has no padding");
        k.Bytes(&font, sizeof font);
    }
    return k.Value();
}

// Must cover what DrawValueStrip reads apart from the pointer. The grids have to be calculated
// before this is called.
uint64_t CFxtPainter::ValueStripKey() const
{
    FxtKey k;
    k.Add(m_commonKey);
    k.Add(m_chart.m_currentPane);  // framed
    for (int p = 0; p < m_chart.m_paneCount; ++p) {
        const ChartPane& pane = m_chart.m_panes[p];
        AddPane(k, pane);
        const GridRecord& grid = m_state.grids[p];
        k.Add(grid.exists);
        k.Add(grid.divisor);
        for (double v : {grid.first, grid.step, grid.span}) k.Add(v);
        // Only the first slot matters: its name, kind and flags choose how DrawPaneValueLabels
        // labels the pane.
        const INDEXINSTANCE* head = pane.count > 0 ? pane.slots[0] : nullptr;
        if (!head) continue;
        k.Add(head->kind);
        k.Bytes(head->name, sizeof head->name);
        k.Add(head->drawFlags);
        k.Add(head->valueMax);
        k.Add(head->valueMin);
        if (IsFormulaKind(head->kind))
            if (const tag_INDEXINFO* formula = const_cast<CFxtChart&>(m_chart).FormulaOf(*head)) {
                k.Add(formula->drawSwitch);
                for (float level : formula->levels) k.Add(level);
            }
    }
    const BARRECORD* bars = m_chart.MainBars();
    const int n = m_chart.m_barCount, first = m_chart.m_firstVisible;
    // The special axis modes take their base and first close from these bars, so a price change in
    // one of them must redraw the labels. The plain axis depends on the pane's range alone, which
    // is already in the key.
    if (bars && n > 0 && m_chart.m_axisMode != AXIS_NORMAL) {
        AddBar(k, bars[0]);
        if (n >= 3) AddBar(k, bars[n - 2]);
        if (first >= 0 && first < n) AddBar(k, bars[first]);
    }
    return k.Value();
}

// Returns a key for the pane as a whole and fills columns with one key per visible bar. Keeping
// them apart lets UpdatePane see which bars changed while the rest is equal. local turns false
// when a change in one bar may show in other columns, keyable when the drawing depends on
// something no key covers. reach is how many pixels a bar's shapes may extend sideways.
uint64_t CFxtPainter::PaneKey(int index, std::vector<uint64_t>& columns, bool* local, bool* keyable, int* reach)
{
    const ChartPane& pane = m_chart.m_panes[index];
    const BARRECORD* mainBars = m_chart.MainBars();
    const int barCount = m_chart.m_barCount;
    const int first = m_chart.m_firstVisible;
    const int* x = m_chart.BarXView();
    // Without x positions there are no columns, and the key alone decides.
    const int n = x ? std::max(0, std::min(m_chart.m_visibleCount, barCount - first)) : 0;
    *local = true;
    *keyable = true;
    int widest = 1;

    FxtKey k;
    k.Add(m_commonKey);
    k.Add(index);
    AddPane(k, pane);
    // Pane 0 is in the key of every pane, so a change of its scale redraws the others as well.
    AddPane(k, m_chart.m_panes[0]);
    // The rows must already be those of this paint, which is why UpdateLayers brings the value
    // strip up to date first. The sizes go in before the entries, so that one row and no separator
    // differs from no row and one separator.
    k.Add(m_state.labelRows[index].size());
    for (int row : m_state.labelRows[index]) k.Add(row);
    k.Add(m_state.separators.size());
    for (int s : m_state.separators) k.Add(s);
    const ChartSelection& sel = m_state.selection;
    for (int v : {static_cast<int>(sel.selected), sel.pane, sel.kind, sel.instance, sel.line}) k.Add(v);
    // Drawing a pane starts from the slots the pane before it left, so the same pane drawn from
    // other slots can look different.
    k.Add(m_state.penSlot);
    k.Add(m_state.brushSlot);
    // The bar before the first visible one: the volume sticks' colour and the figure charts read it.
    if (mainBars && first > 0 && first <= barCount) AddBar(k, mainBars[first - 1]);
    // Selection handles are spaced by the handles drawn before them; the percent axis hangs on the first bar.
    if (sel.selected && sel.pane == index) *local = false;
    if (index == 0 && (m_chart.m_axisMode == AXIS_PERCENT || m_facts.chartKind == 2)) *local = false;

    // The instances the pane draws, and the output lines whose values each column shows.
    struct Lines {
        const INDEXINSTANCE* inst;
        int lines;
        // How many planes of each line go into a bar's key: 1 as a rule, 4 for candle and icon
        // lines, which draw from several values per bar.
        int planes[kInstanceOutputs];
    };
    std::vector<Lines> drawn;
    // Drawn in pane 0 without being one of its slots, so it is added separately after them.
    const INDEXINSTANCE* colorK = index == 0 ? m_chart.m_colorKInstance : nullptr;
    auto addInstance = [&](const INDEXINSTANCE* inst) {
        k.Add(inst);
        if (!inst) return;
        k.Add(inst->kind);
        k.Add(inst->formula);
        k.Bytes(inst->name, sizeof inst->name);
        for (int v : {static_cast<int>(inst->period), static_cast<int>(inst->lineCount), static_cast<int>(inst->stock),
                      inst->room, static_cast<int>(inst->capacity)})
            k.Add(v);
        k.Add(inst->drawFlags);
        k.Add(inst->valueMax);
        k.Add(inst->valueMin);
        k.Add(inst->bars);
        for (const float* o : inst->outputs) k.Add(o);
        // For these kinds a change is not confined to the changed bars' columns, so the pane is
        // drawn whole.
        if (inst->kind == KIND_SPECIAL || (inst->drawFlags & DRAW_TRAJECTORY)) *local = false;
        Lines entry{inst, 0, {}};
        const tag_INDEXINFO* record = IsFormulaKind(inst->kind) ? m_chart.FormulaOf(*inst) : nullptr;
        if (record) {
            k.Bytes(record, sizeof *record);
            // The line count comes from the instance, the style and width from the formula record.
            // The tests below cover an instance with more lines than its record.
            entry.lines = std::min<int>(inst->lineCount, kInstanceOutputs);
            for (int line = 0; line < entry.lines; ++line) {
                const int word = static_cast<int>(std::lround(StyleWord(*inst, line)));
                k.Add(word);
                // The stick band's width and hollowness are read at the last bar, an icon's type at the last
                // visible one.
                for (int plane : {3, 4}) k.Add(OutputAt(*inst, line, plane, barCount, barCount - 1));
                k.Add(OutputAt(*inst, line, 2, barCount, first + n - 1));
                const int style = line < record->lineCount ? record->lines[line].style : 0;
                // Read by value: the record is packed, std::max would bind a misaligned reference.
                const int lineWidth = line < record->lineCount ? record->lines[line].width : 1;
                widest = std::max(widest, lineWidth);
                entry.planes[line] = 1;
                // The contents of the file cannot be seen in any key, so such a pane is drawn
                // again at every paint.
                if (style == STYLE_LINE && word == DRAW_TEXT) *keyable = false;     // texts of a file
                if (style == STYLE_LINE && word == DRAW_STICKBAND) *local = false;  // as wide as a value says
                if (style == STYLE_LINE && (word == DRAW_KLINE || word == DRAW_ICON)) entry.planes[line] = 4;
            }
        }
        drawn.push_back(entry);
    };
    for (int s = 0; s < pane.count && s < kPaneSlots; ++s) addInstance(pane.slots[s]);
    if (colorK) addInstance(colorK);
    // Taken before the columns, so a changed price leaves it equal and shows only in that bar's
    // own key.
    const uint64_t header = k.Value();

    columns.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        FxtKey c;
        // The position is part of the key, so a bar that moves counts as changed even with equal
        // values.
        c.Add(x[i]);
        if (mainBars) AddBar(c, mainBars[first + i]);
        for (const Lines& entry : drawn) {
            const INDEXINSTANCE& inst = *entry.inst;
            // An instance may have less room than the chart has bars; the test keeps the read
            // inside its buffer.
            if (HoldsBars(inst.kind) && inst.bars && first + i < inst.room) AddBar(c, inst.bars[first + i]);
            for (int line = 0; line < entry.lines; ++line)
                for (int plane = 0; plane < entry.planes[line]; ++plane)
                    c.Add(OutputAt(inst, line, plane, barCount, first + i));
        }
        columns[static_cast<size_t>(i)] = c.Value();
    }
    // Icons reach 16 pixels from their bar; bodies and wide pens up to their width in pitches.
    const double pitch = m_chart.m_barBody + m_chart.m_barGap;
    *reach = 18 + static_cast<int>(std::ceil(pitch * std::min(widest, 64)));
    return header;
}

// Covers the marks over pane 0: the highest and lowest bar, and the instances of the kinds from
// KIND_GBBQ to KIND_FC. They may lie outside the pane's picture, so their changes are tracked
// apart from it.
uint64_t CFxtPainter::MarksKey(RECT* bounds)
{
    const ChartPane& pane = m_chart.m_panes[0];
    FxtKey k;
    k.Add(m_commonKey);
    AddPane(k, pane);
    const INDEXINSTANCE* main = m_chart.m_main;
    const BARRECORD* bars = m_chart.MainBars();
    const int* x = m_chart.BarXView();
    const int first = m_chart.m_firstVisible;
    const int count = x ? std::max(0, std::min(m_chart.m_visibleCount, m_chart.m_barCount - first)) : 0;
    k.Add(main);
    if (main && bars) {
        for (int v : {static_cast<int>(main->highCount), static_cast<int>(main->highs[0]),
                      static_cast<int>(main->lowCount), static_cast<int>(main->lows[0])})
            k.Add(v);
        // These indexes count from the first visible bar, so they are checked against the visible
        // count and shifted by first.
        for (int i : {static_cast<int>(main->highs[0]), static_cast<int>(main->lows[0])})
            if (i >= 0 && i < count) {
                AddBar(k, bars[first + i]);
                k.Add(x[i]);
            }
    }
    for (int s = 0; s < pane.count && s < kPaneSlots; ++s) {
        const INDEXINSTANCE* inst = pane.slots[s];
        // Relies on the order of the kinds: one placed between these two is taken for a mark.
        if (!inst || inst->kind < KIND_GBBQ || inst->kind > KIND_FC) continue;
        k.Add(inst);
        for (int i = 0; i < count; ++i)
            for (int line : {0, 2}) {
                const float v = OutputAt(*inst, line, 0, m_chart.m_barCount, first + i);
                // Bars without a value add nothing, so the index goes in with each value;
                // otherwise the same value moved to another bar could go unnoticed.
                if (!IsCalcNoData(v)) {
                    k.Add(i);
                    k.Add(x[i]);
                    k.Add(v);
                }
            }
    }
    // The labels and icons stay within pane 0's rows but may reach into the value strip and below the pane.
    *bounds = RECT{0, pane.rect.top, m_chart.m_area.Width(), pane.rect.bottom + 16};
    return k.Value();
}

namespace {

// A default RECT counts as empty, which is how a layer that has not been placed is told.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The layer lies at `at` for this paint: where it lay and where it lies change when it was drawn or moved.
void Place(FxtLayers::Layer& layer, const RECT& at, bool drawn, std::vector<RECT>& dirty)
{
    // A moved layer uncovers its old place, so both rectangles are reported. One neither drawn nor
    // moved reports nothing, which is what saves the work.
    if (drawn || !Same(layer.placed, at)) {
        if (!Empty(layer.placed)) dirty.push_back(layer.placed);
        dirty.push_back(at);
    }
    layer.placed = at;
    layer.ready = true;
}

// The layer is not shown in this paint: where it lay changes.
void Unplace(FxtLayers::Layer& layer, std::vector<RECT>& dirty)
{
    // Only the place and the ready flag are reset. Key, picture and valid stay, so a layer shown
    // again unchanged is copied rather than redrawn, and Place reports its new position.
    if (!Empty(layer.placed)) dirty.push_back(layer.placed);
    layer.placed = RECT{};
    layer.ready = false;
}

}  // namespace

// The cross cursor goes before a selected point. With -1, UpdateTitle shows the last visible bar.
int CFxtPainter::LegendBar()
{
    if (m_chart.m_crossCursor) return m_chart.m_firstVisible + m_chart.GetBarFromX(m_chart.m_crossPoint.x);
    if (m_chart.m_selectedPointFlag) return m_chart.m_cursorBar;
    return -1;
}

// Brings each layer's picture up to date and returns the rectangles of the unit that must be
// painted again. The order counts: the value strip gives the label rows and the separators follow,
// both of which are in the pane keys, and the panes run in index order because each hands its pen
// and brush slots to the next.
std::vector<RECT> CFxtPainter::UpdateLayers()
{
    FxtLayers& kept = *m_kept;
    std::vector<RECT> dirty;
    kept.m_report = FxtPaintReport();
    // A paint whose texts are being read draws every one of them.
    if (m_tools.Journaling()) kept.Forget();
    ClampCurrentPane();
    m_commonKey = CommonKey();
    m_layersUpdated = true;
    const int width = m_chart.m_area.Width(), height = m_chart.m_area.Height();
    const RECT whole = {0, 0, width, height};
    // Each layer's own key contains this one, so their pictures are redrawn by the calls below
    // without being told here.
    if (kept.m_commonKey != m_commonKey) {
        // The size, the window of bars, a setting, a colour or a font changed: every pixel may have.
        dirty.push_back(whole);
        kept.m_commonKey = m_commonKey;
    }
    // The same limit as in DrawValueAxis: a unit this low keeps no layers and is painted whole.
    if (height <= 16) {
        m_layersUpdated = false;
        dirty.push_back(whole);
        return dirty;
    }
    UpdateValueStrip(dirty);
    UpdateDateStrip(dirty);
    CalcXSeparators();
    const bool panes = m_chart.m_barCount > 0 && m_facts.loaded;
    // Runs over all pane records, not just those in use, so a pane that was closed gives up its
    // place and the area is painted again.
    for (int p = 0; p < kChartPaneRecords; ++p) {
        if (panes && p < m_chart.m_paneCount)
            UpdatePane(p, dirty);
        else
            Unplace(kept.m_panes[p], dirty);
    }
    const int axis = ChartValueAxisWidth();
    RECT marks = {};
    if (m_facts.multi) {
        // The header has no kept picture, so it is reported at every paint, as is the period box
        // in the other case.
        dirty.push_back(RECT{0, 0, width - axis, 17});  // the quote header
        dirty.push_back(RECT{width - axis, height - 1, width, height});
    } else {
        dirty.push_back(RECT{width - axis, height - kDateStripHeight, width, height});  // the period box
        const uint64_t key = MarksKey(&marks);
        // The old bounds are reported with the new ones, or marks drawn outside the new area would
        // stay on the screen.
        if (key != kept.m_marksKey || !Same(marks, kept.m_marksBounds)) {
            if (!Empty(kept.m_marksBounds)) dirty.push_back(kept.m_marksBounds);
            dirty.push_back(marks);
            kept.m_marksKey = key;
        }
    }
    // On the change to multi the marks vanish, so their last area is reported once; the bounds are
    // then empty. On the way back the bounds differ, and the marks are reported again whatever
    // their key.
    if (m_facts.multi && !Empty(kept.m_marksBounds)) dirty.push_back(kept.m_marksBounds);
    kept.m_marksBounds = marks;
    const int bar = LegendBar();
    for (int p = 0; p < kChartPaneRecords; ++p) {
        if (!m_facts.multi && p < m_chart.m_paneCount && m_chart.m_panes[p].count > 0)
            UpdateTitle(p, bar, dirty);
        else
            Unplace(kept.m_titles[p], dirty);
    }
    return dirty;
}

// A strip that is not redrawn must leave the same state behind as one that is, since the panes
// read the label rows afterwards.
void CFxtPainter::UpdateValueStrip(std::vector<RECT>& dirty)
{
    FxtLayers::Layer& layer = m_kept->m_valueStrip;
    const int width = ChartValueAxisWidth();
    const int height = m_facts.multi ? m_chart.m_area.Height() : m_chart.m_area.Height() - kDateStripHeight;
    bool made = false;
    // made forces a draw, because the key and valid flag describe the picture that was there
    // before.
    if (!layer.picture.Ensure(nullptr, width, height, &made)) {
        Unplace(layer, dirty);
        return;
    }
    const uint64_t key = ValueStripKey();
    const bool labels = m_chart.m_barCount > 0;
    const bool draw = made || !layer.valid || layer.key != key;
    if (!draw) {
        // The label rows and the text height that its paint recorded.
        if (labels)
            for (int p = 0; p < m_chart.m_paneCount; ++p) m_state.labelRows[p] = m_kept->m_labelRows[p];
        // CalcGridSteps sets the height to 0 and only drawing the strip measures it, so when the
        // drawing is skipped the kept value stands in.
        if (m_state.textHalfHeight == 0) m_state.textHalfHeight = m_kept->m_textHalfHeight;
    } else {
        CDC* s = layer.picture.Dc();
        ::SaveDC(s->m_hDC);
        // Drawn without a pointer, so that moving the pointer does not make the kept strip out of
        // date.
        DrawValueStrip(s, width, height, -1, -1);
        ::RestoreDC(s->m_hDC, -1);
        if (labels)
            for (int p = 0; p < m_chart.m_paneCount; ++p) m_kept->m_labelRows[p] = m_state.labelRows[p];
        m_kept->m_textHalfHeight = m_state.textHalfHeight;
        layer.key = key;
        layer.valid = true;
        m_kept->m_report.valueStripDrawn = true;
    }
    const int left = m_chart.m_area.Width() - width;
    Place(layer, RECT{left, 0, left + width, height}, draw, dirty);
}

void CFxtPainter::UpdateDateStrip(std::vector<RECT>& dirty)
{
    FxtLayers::Layer& layer = m_kept->m_dateStrip;
    const int width = m_chart.m_area.Width() - ChartValueAxisWidth();
    bool made = false;
    if (width <= 0 || m_facts.multi || !layer.picture.Ensure(nullptr, width, kDateStripHeight, &made)) {
        Unplace(layer, dirty);
        return;
    }
    // The key is made from the finished items, not from the bars, so a price change that leaves
    // the dates alone does not redraw the strip.
    const std::vector<DateStripItem> items = DateStripItems();
    FxtKey key;
    key.Add(m_commonKey);
    for (const DateStripItem& item : items) {
        for (int v : {static_cast<int>(item.kind), item.x}) key.Add(v);
        key.Text(item.text);
    }
    const bool draw = made || !layer.valid || layer.key != key.Value();
    if (draw) {
        CDC* s = layer.picture.Dc();
        ::SaveDC(s->m_hDC);
        DrawDateStrip(s, width, items, -1, -1);
        ::RestoreDC(s->m_hDC, -1);
        layer.key = key.Value();
        layer.valid = true;
        m_kept->m_report.dateStripDrawn = true;
    }
    const int top = m_chart.m_area.Height() - kDateStripHeight;
    Place(layer, RECT{0, top, width, top + kDateStripHeight}, draw, dirty);
}

// Has three outcomes: nothing changed and the picture is kept; only some bars changed and their
// columns are redrawn under a clip; or the body is drawn whole. Each leaves the pen and brush
// slots as a full drawing would.
void CFxtPainter::UpdatePane(int index, std::vector<RECT>& dirty)
{
    const ChartPane& pane = m_chart.m_panes[index];
    FxtLayers::PaneLayer& layer = m_kept->m_panes[index];
    FxtPaintReport& report = m_kept->m_report;
    // The picture begins one pixel right of the pane's left edge, so picture x 0 is pane.rect.left
    // + 1 on the unit.
    const int width = pane.rect.Width() - 1, height = pane.rect.Height();
    bool made = false;
    if (width <= 0 || height <= 0 || !layer.picture.Ensure(nullptr, width, height, &made)) {
        Unplace(layer, dirty);
        return;
    }
    std::vector<uint64_t> columns;
    bool local = true, keyable = true;
    int reach = 0;
    const uint64_t key = PaneKey(index, columns, &local, &keyable, &reach);
    CDC* p = layer.picture.Dc();
    // Compares everything but the bars' own keys. The number of columns must match as well, since
    // they are compared one by one below.
    const bool same = !made && layer.valid && keyable && layer.key == key && layer.columns.size() == columns.size();
    int from = -1, to = -1;
    if (same)
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i] != layer.columns[i]) {
                // Only the first and last changed bar are kept: changes in 40 and 45 redraw all
                // bars between them too.
                if (from < 0) from = static_cast<int>(i);
                to = static_cast<int>(i);
            }
    // Where the body lies, with the line under it and the column left of it that the paint draws.
    const RECT at = {0, pane.rect.top, pane.rect.right, pane.rect.bottom + 1};
    bool drawn = true;
    if (same && from < 0) {
        // The next pane's key contains these slots. Without putting them back, it would find
        // another key and be drawn for nothing.
        m_state.penSlot = layer.penSlotAfter;
        m_state.brushSlot = layer.brushSlotAfter;
        ++report.panesKept;
        drawn = false;
    } else if (same && local) {
        // A bar's own shapes, the lines to and from it, and what the two bars after it draw from its values
        // change with it: the columns from two bars before the first changed one to two after the last.
        const int n = static_cast<int>(columns.size());
        // Turns the x positions of the bars into those of the picture, which has its own origin.
        const int shift = m_chart.ChartArea().left - (pane.rect.left + 1);
        const int* x = m_chart.BarXView();
        auto xAt = [&](int i) { return x[i] + shift; };
        // For changes in bars 40 to 45 this gives 38 to 47, cut to the visible ones.
        const int a = std::max(0, from - 2), b = std::min(n - 1, to + 2);
        const int left = std::max(0, xAt(a) - reach);
        // When the last bar is among them, the columns run to the edge of the picture, so that
        // nothing drawn beyond it is left over.
        const int right = b == n - 1 ? width : std::min(width, xAt(b) + reach + 1);
        // Every bar whose shapes may reach into the columns, and one more on each side for the lines
        // between bars.
        int drawFrom = 0;
        while (drawFrom + 1 < n && xAt(drawFrom + 1) < left - reach) ++drawFrom;
        // One past the last bar to draw. The first bar beyond the reach is still included, for the
        // line that leads to it.
        int drawTo = n;
        for (int i = drawFrom; i < n; ++i)
            if (xAt(i) > right + reach) {
                drawTo = i + 1;
                break;
            }
        ::SaveDC(p->m_hDC);
        ::IntersectClipRect(p->m_hDC, left, 0, right, height);
        // The range limits which bars are drawn and the clip which pixels change. Both are needed:
        // bars at the border are drawn in part only, and pixels outside the clip keep their
        // picture.
        m_drawFrom = drawFrom;
        m_drawTo = drawTo;
        DrawPaneInto(p, index, &layer.picture);
        // The full range is put back at once, since later drawing by this painter uses the same
        // members.
        m_drawFrom = 0;
        m_drawTo = 1 << 30;
        ::RestoreDC(p->m_hDC, -1);
        ++report.panesPartly;
        report.barsRedrawn += drawTo - drawFrom;
        // If the pane has not moved, only the redrawn columns are reported, and drawn is cleared
        // so that Place does not add the whole pane. If it has moved, Place reports both
        // positions.
        if (Same(layer.placed, at)) {
            dirty.push_back(
                RECT{pane.rect.left + 1 + left, pane.rect.top, pane.rect.left + 1 + right, pane.rect.bottom});
            drawn = false;
        }
    } else {
        ::SaveDC(p->m_hDC);
        DrawPaneInto(p, index, &layer.picture);
        ::RestoreDC(p->m_hDC, -1);
        ++report.panesWhole;
    }
    layer.key = key;
    layer.columns.swap(columns);
    // A pane that no key can describe is never marked valid, which sends the next paint to the
    // whole drawing.
    layer.valid = keyable;
    layer.penSlotAfter = m_state.penSlot;
    layer.brushSlotAfter = m_state.brushSlot;
    Place(layer, at, drawn, dirty);
}

// The title texts are built at every paint and only the drawing is saved: the key is made from the
// items themselves, so it needs no knowledge of which values they came from.
void CFxtPainter::UpdateTitle(int index, int bar, std::vector<RECT>& dirty)
{
    const ChartPane& pane = m_chart.m_panes[index];
    FxtLayers::Layer& layer = m_kept->m_titles[index];
    const int width = m_chart.m_area.Width() - ChartValueAxisWidth() - 1;
    // Pane 0 gets a strip of double height, 28 instead of 14, while fxtShowInfoDlg is off.
    const int height = index == 0 && !m_chart.m_user.fxtShowInfoDlg ? 28 : 14;
    bool made = false;
    if (width + 1 <= 0 || !layer.picture.Ensure(nullptr, width, height, &made)) {
        Unplace(layer, dirty);
        return;
    }
    // Without a legend bar the last visible one is used: with 500 bars, the first at 450 and 100
    // visible, that is 499.
    if (bar < 0) bar = std::min(m_chart.m_barCount, m_chart.m_firstVisible + m_chart.m_visibleCount) - 1;
    // The strip is drawn again only when its texts, colours or places changed.
    CDC* s = layer.picture.Dc();
    ::SaveDC(s->m_hDC);
    // Selected before the items are built, because they are laid out on this DC and their
    // positions depend on the font.
    m_tools.SelectFont(s, 1);
    const std::vector<TitleItem> items = PaneTitleItems(s, index, bar);
    FxtKey key;
    key.Add(m_commonKey);
    for (const TitleItem& item : items) {
        for (int v : {item.x, item.y, item.icon}) key.Add(v);
        key.Add(item.colour);
        key.Text(item.text);
    }
    const bool draw = made || !layer.valid || layer.key != key.Value();
    if (draw) {
        m_tools.FillSolid(s, 0, 0, width, height, Scheme(0));
        ::SetBkMode(s->m_hDC, TRANSPARENT);
        DrawTitleItems(s, items);
        layer.key = key.Value();
        layer.valid = true;
        ++m_kept->m_report.titlesDrawn;
    } else {
        ++m_kept->m_report.titlesKept;
    }
    ::RestoreDC(s->m_hDC, -1);
    const RECT at = {pane.rect.left + 1, pane.rect.top + 1, pane.rect.left + 1 + width, pane.rect.top + 1 + height};
    Place(layer, at, draw, dirty);
}

}  // namespace units
