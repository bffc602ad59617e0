// CFxtChart: the instance list and the calculation. Equal requests (kind, formula number, stock) share
// one instance, counted once per request; panes hold the instances in their slots.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "settings/user_settings.h"
#include "units/kline/logic/fxt_chart.h"

namespace units {

namespace {

// A fixed name and line count for kinds that have no formula record; NewInstance searches this
// table before it asks the engine for one.
struct MarkerKind {
    uint8_t kind;
    const char* name;
    uint8_t lines;
};
const MarkerKind kMarkers[] = {
    {KIND_GBBQ, "GBBQ", 2}, {KIND_THUNDER, "THUNDER", 3}, {KIND_GGBW, "GGBW", 2}, {KIND_FC, "FC", 2}};

// A longer name is cut to size - 1 characters and a null one gives an empty text. The size must be
// at least 1, since size - 1 would wrap at zero.
void CopyName(char* out, size_t size, const char* name)
{
    std::strncpy(out, name ? name : "", size - 1);
    out[size - 1] = '\0';
}

// A formula's name into a field of the user's settings, which holds twelve bytes where a formula's name may
// have thirteen: a name that does not fit leaves the field as it was, since the cut name could name another
// formula, which the next start would then show.
template <size_t N>
void StoreSettingName(char (&field)[N], const char* name)
{
    // A result of N means that no terminator was found among the first N bytes, so the longest
    // name stored has N - 1 characters.
    const size_t length = name ? strnlen(name, N) : 0;
    if (length >= N) return;
    std::memcpy(field, name, length);
    // Zeroing the rest terminates the field and leaves no tail of a longer earlier name.
    std::memset(field + length, 0, N - length);
}

// Formula names are ASCII: letters compare without regard to case, any other byte as it is.
bool SameTextNoCase(const char* a, const char* b)
{
    // A null text equals nothing, not even another null.
    if (!a || !b) return false;
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(static_cast<unsigned char>(*a)) != lower(static_cast<unsigned char>(*b))) return false;
    // The loop stops at the end of the shorter text, so both must have ended here: "MA" against
    // "MACD" compares the terminator with 'C' and fails.
    return *a == *b;
}

// Draw flags of a formula instance (kinds 0-3) from its record.
uint32_t FormulaDrawFlags(const tag_INDEXINFO& record)
{
    uint32_t flags = record.displayFlags;
    if (record.guideCount > 0) flags |= DRAW_REFERENCE_LINES;
    if (record.drawSwitch) flags |= DRAW_AUXILIARY;
    // The first match wins: a record with 0x20 and 0x40 adds DRAW_TRAJECTORY and never reaches the
    // DRAW_DOTS branch. The record's raw bits stay in flags either way.
    if (record.displayFlags & 0x20)
        flags |= DRAW_TRAJECTORY;
    else if (record.displayFlags & 0x40)
        flags |= DRAW_DOTS;
    else if (record.displayFlags & 0x80)
        flags |= DRAW_FLAG_80;
    return flags;
}

// The room counts floats, not bytes. A null array or a room of zero is left alone.
void FillNoData(float* data, int room)
{
    if (data && room > 0) std::fill(data, data + room, CalcNoData());
}

}  // namespace

// Builds an instance with one reference but does not link it; AddIndex does that. The kind decides
// where name and line count come from: the special drawings, the marker table, the bar series or a
// formula record. When the special drawing or the record does not exist, the new object is deleted
// again and null returned.
INDEXINSTANCE* CFxtChart::NewInstance(uint8_t kind, int formula, int stock)
{
    INDEXINSTANCE* p = new INDEXINSTANCE;
    p->kind = kind;
    p->formula = formula;
    p->stock = static_cast<int16_t>(stock);
    p->refCount = 1;
    // For this kind the formula number is a position in the engine's table, so it is checked
    // against the table's size before it is used as an index.
    if (kind == KIND_SPECIAL) {
        const tag_INDEXINFO* table = Formulas().SpecialDrawings();
        if (!table || formula < 0 || formula >= kSpecialDrawings) {
            delete p;
            return nullptr;
        }
        CopyName(p->name, sizeof p->name, table[formula].name);
        return p;
    }
    for (const MarkerKind& m : kMarkers) {
        if (m.kind != kind) continue;
        CopyName(p->name, sizeof p->name, m.name);
        p->lineCount = m.lines;
        return p;
    }
    if (kind == KIND_BARS) {
        p->drawFlags = DRAW_BAR_SERIES;
        p->lineCount = 1;
        // The name is more than a label: DelIndex counts overlays down by it, and ResizeInstances
        // uses it to leave an overlay on its own stock.
        CopyName(p->name, sizeof p->name, m_addingOverlay ? "OVERLAPK" : "STANDK");
        return p;
    }
    const tag_INDEXINFO* record = Formulas().GetIndexInfo(kind, formula);
    if (!record) {
        delete p;
        return nullptr;
    }
    CopyName(p->name, sizeof p->name, record->name);
    p->lineCount = record->lineCount;
    p->drawFlags = FormulaDrawFlags(*record);
    // One byte more than the record's field, so the text is terminated for snprintf even when the
    // description fills the field.
    char description[sizeof record->description + 1] = {};
    std::memcpy(description, record->description, sizeof record->description);
    // The chart keeps a plain pointer to the newest trading system and coloured K-line. DelIndex
    // and FreeInstances must clear it when the instance goes.
    if (kind == KIND_TRADING) {
        m_legendIcon = 1;
        m_tradingInstance = p;
        std::snprintf(m_tradingLegend, sizeof m_tradingLegend, "交易系统:%s\r\n%s", p->name, description);
    } else if (kind == KIND_COLORK) {
        m_legendIcon = 1;
        m_colorKInstance = p;
        std::snprintf(m_colorKLegend, sizeof m_colorKLegend, "五彩K线:%s\r\n%s", p->name, description);
    }
    return p;
}

// Each successful call takes one reference, to be given back by one DelIndex. A new instance has
// no buffers yet; they come from AllocOutputs.
INDEXINSTANCE* CFxtChart::AddIndex(uint8_t kind, int formula, int stock)
{
    // Resolved before the search, so a request with -1 and one with the chart's own stock number
    // share an instance.
    if (stock == -1) stock = m_stock;
    // Only the bar series goes without a formula number; for any other kind -1 means there is
    // nothing to add.
    if (kind != KIND_BARS && formula == -1) return nullptr;
    if (INDEXINSTANCE* found = FindInstance(kind, formula, stock)) {
        // The count stops at 255; further requests share the instance without being counted.
        if (found->refCount < 255) ++found->refCount;
        return found;
    }
    INDEXINSTANCE* p = NewInstance(kind, formula, stock);
    if (!p) return nullptr;
    // The first instance becomes the main bar series whatever kind was asked for. It heads the
    // list, and DelIndex refuses to delete it.
    if (!m_main) {
        p->kind = KIND_BARS;
        m_main = p;
        return p;
    }
    // Appending at the end keeps m_main at the head and the rest in order of creation.
    INDEXINSTANCE* last = m_main;
    while (last->next) last = last->next;
    last->next = p;
    return p;
}

// All three values must match, and the stock must be a real number, since -1 is resolved by
// AddIndex beforehand.
INDEXINSTANCE* CFxtChart::FindInstance(uint8_t kind, int formula, int stock)
{
    for (INDEXINSTANCE* p = m_main; p; p = p->next) {
        // The search also writes: an instance still at -1 is bound to the chart's present stock as
        // it is passed, or the comparison below would miss it.
        if (p->stock == -1) p->stock = static_cast<int16_t>(m_stock);
        if (p->kind == kind && p->formula == formula && p->stock == stock) return p;
    }
    return nullptr;
}

// The comparison is bounded by the name field, so a name that fills it without a terminator is not
// read past its end. Case matters here, unlike in IndexTabList. The result points into the
// engine's table and is not the caller's to free.
const tag_INDEXINFO* CFxtChart::SpecialByName(const char* name)
{
    const tag_INDEXINFO* table = Formulas().SpecialDrawings();
    if (!table || !name) return nullptr;
    for (int i = 0; i < kSpecialDrawings; ++i)
        if (std::strncmp(table[i].name, name, sizeof table[i].name) == 0) return &table[i];
    return nullptr;
}

// An unknown name gives null here, where AddIndexByName would show a replacement. Without a code
// the stock stays -1, which AddIndex turns into the chart's own.
INDEXINSTANCE* CFxtChart::AddIndexForStock(uint8_t kind, const char* name, const char* code, int market)
{
    const int stock = code ? StockIndexOf(code, market) : -1;
    if (!name) return nullptr;
    if (kind == KIND_BARS && std::strcmp(name, "STANDK") == 0) return AddIndex(KIND_BARS, -1, stock);
    // Formulas of the asked kind come first, so a special drawing of the same name is found only
    // when no such formula exists.
    if (const tag_INDEXINFO* record = Formulas().GetIndexInfo(kind, name)) return AddIndex(kind, record->number, stock);
    if (const tag_INDEXINFO* special = SpecialByName(name)) return AddIndex(special->kind, special->number, stock);
    return nullptr;
}

// A name found neither among the formulas nor among the special drawings is replaced, so that the
// chart still has something to show: MA for the user's main-chart indicator, VOL for anything
// else.
INDEXINSTANCE* CFxtChart::AddIndexByName(uint8_t kind, const char* name, int stock)
{
    if (!name) name = "";
    if (kind == KIND_BARS && std::strcmp(name, "STANDK") == 0) return AddIndex(KIND_BARS, -1, stock);
    if (const tag_INDEXINFO* record = Formulas().GetIndexInfo(kind, name)) return AddIndex(kind, record->number, stock);
    if (const tag_INDEXINFO* special = SpecialByName(name)) return AddIndex(special->kind, special->number, stock);
    const char* replacement = "VOL";
    // The setting is rewritten along with the replacement, otherwise the missing name would be
    // looked up again from it. The name is not used after this point, so it may be the setting
    // field itself.
    if (SameTextNoCase(name, m_user.firstChartZb)) {
        replacement = "MA";
        StoreSettingName(m_user.firstChartZb, "MA");
    }
    const tag_INDEXINFO* record = Formulas().GetIndexInfo(kind, replacement);
    return AddIndex(kind, record ? record->number : 0, stock);
}

// Gives back one reference and frees the instance with the last. Only the main bar series answers
// 0, and it stays; null answers 1 as nothing to release. SetPaneIndex and RemoveFromPane rely on
// that 0. After a last release the caller must drop its own pointers.
int CFxtChart::DelIndex(INDEXINSTANCE* instance)
{
    if (!instance) return 1;
    if (instance == m_main) return 0;
    if (instance->refCount > 0) --instance->refCount;
    if (instance->refCount > 0) return 1;
    // Everything that refers to the instance is undone before the delete: the list link, the
    // buffers, the overlay count, which needs its name, and the two chart pointers.
    Unlink(instance);
    ReleaseBuffers(instance);
    if (std::strcmp(instance->name, "OVERLAPK") == 0 && m_overlayCount > 0) --m_overlayCount;
    if (m_tradingInstance == instance) m_tradingInstance = nullptr;
    if (m_colorKInstance == instance) m_colorKInstance = nullptr;
    delete instance;
    return 1;
}

// Walks the addresses of the links rather than the instances, so removing the head needs no case
// of its own.
void CFxtChart::Unlink(INDEXINSTANCE* instance)
{
    for (INDEXINSTANCE** link = &m_main; *link; link = &(*link)->next) {
        if (*link == instance) {
            *link = instance->next;
            instance->next = nullptr;
            return;
        }
    }
}

// Bars come from new[] and outputs from the engine, and each must go back the same way. The kind
// tells which, so it must not change while buffers are held. Pointers are nulled, so a second call
// does nothing.
void CFxtChart::ReleaseBuffers(INDEXINSTANCE* instance)
{
    if (HoldsBars(instance->kind)) {
        delete[] instance->bars;
        instance->bars = nullptr;
    } else {
        for (float*& output : instance->outputs) {
            if (output) Formulas().Freefloat(output);
            output = nullptr;
        }
    }
    instance->room = 0;
}

// Replaces the buffers with new ones for barCount bars plus four batches of spare room. The
// earlier contents are lost, so the instance has to be calculated again afterwards.
void CFxtChart::AllocOutputs(INDEXINSTANCE* instance, int barCount)
{
    if (!instance) return;
    barCount = std::max(barCount, 0);
    // The 16-bit count of the engine's arrays bounds the size; the bar count itself stays below it.
    const int size = std::min(barCount + 4 * m_batchSize, 65535);
    ReleaseBuffers(instance);
    if (HoldsBars(instance->kind)) {
        instance->bars = new BARRECORD[static_cast<size_t>(size)]();
        instance->room = size;
    } else {
        bool complete = true;
        for (float*& output : instance->outputs) {
            output = Formulas().Allocfloat(static_cast<uint16_t>(size));
            if (!output) complete = false;
        }
        // A size of 1000 gives a room of 6001 floats, all set to no data until a calculation fills
        // them.
        if (complete) {
            // The engine's arrays hold six planes of the count and the draw code after them.
            instance->room = 6 * size + 1;
            for (float* output : instance->outputs) FillNoData(output, instance->room);
        } else {
            ReleaseBuffers(instance);  // without every array, none: the instance is neither calculated nor drawn
        }
    }
    // This records the bars asked for, without the spare room, and is capped to what 16 bits hold.
    instance->capacity = static_cast<int16_t>(std::min(barCount, 32767));
    instance->period = m_period;
}

// Gives every instance new buffers and moves those that followed the old stock to the new one. The
// values are empty afterwards until CalcIndexes runs.
void CFxtChart::ResizeInstances(int barCount)
{
    barCount = std::max(barCount, 0);
    // The main series' former stock tells which instances belonged to the chart. On a change from
    // 12 to 40, a formula on 12 moves to 40, while one on 7 and an overlay of 12 keep theirs.
    int remembered = -1;
    if (m_main) {
        remembered = m_main->stock;
        m_main->stock = static_cast<int16_t>(m_stock);
    }
    m_barX.assign(static_cast<size_t>(barCount), 0);
    m_separatorX.assign(static_cast<size_t>(barCount), 0);
    m_separatorCount = 0;
    // The calculation bars that were the main bars follow them into their new buffer.
    const bool calcOnMainBars = m_calcSource && m_calcSource == MainBars();
    for (INDEXINSTANCE* p = m_main; p; p = p->next) {
        AllocOutputs(p, barCount);
        if (p->stock == remembered && !SameTextNoCase(p->name, "OVERLAPK")) p->stock = static_cast<int16_t>(m_stock);
    }
    if (calcOnMainBars) m_calcSource = MainBars();
}

// Makes the chart's own bars the engine's current input. m_record must not be null and m_calcBars
// must hold m_barCount bars.
void CFxtChart::GiveOwnBars()
{
    Formulas().InputData(m_record->code, m_market, m_period, m_calcBars.data(), m_barCount);
}

// The engine works on one set of input bars at a time, and ownBarsGiven tells whether that is the
// chart's own. The flag is passed along a run over many instances, so own bars are handed over
// again only after another stock's have replaced them.
int CFxtChart::CalcInstance(INDEXINSTANCE* instance, bool* ownBarsGiven)
{
    if (HoldsBars(instance->kind)) {
        // A special drawing is not calculated; it gets a copy of the main bars, cut to its own
        // room.
        if (instance->kind == KIND_SPECIAL && instance->bars && MainBars() && m_barCount > 0)
            std::memcpy(instance->bars, MainBars(),
                        sizeof(BARRECORD) * static_cast<size_t>(std::min(m_barCount, instance->room)));
        return 0;
    }
    if (!IsFormulaKind(instance->kind) || !InstanceHasOutputs(*instance) || m_barCount <= 0 || !m_record) return 0;
    if (instance->stock == -1 || instance->stock == m_stock) {
        if (!*ownBarsGiven) GiveOwnBars();
        *ownBarsGiven = true;
        return Formulas().Calc(instance->kind, instance->formula, instance->outputs);
    }
    // Another stock's formula runs on that stock's bars, held by its bar series in this chart. Without
    // them it is not run at all: the engine's current bars are another stock's.
    const INDEXINSTANCE* series = nullptr;
    // The search starts behind the main series, which holds the chart's own stock and cannot be
    // the one wanted.
    for (const INDEXINSTANCE* p = m_main ? m_main->next : nullptr; p && !series; p = p->next)
        if (p->kind == KIND_BARS && p->stock == instance->stock && p->bars) series = p;
    STOCKRECORD* record = series ? StockRecordOf(instance->stock) : nullptr;
    const int count = series ? std::min(m_barCount, series->room) : 0;
    // Sized from the chart's bar count, which count never exceeds, so the conversion has room for
    // every bar it is given.
    m_foreignBars.assign(static_cast<size_t>(m_barCount + 600), CALCBAR());
    // On failure the outputs are wiped, or values from an earlier calculation would stay on show.
    if (!record || count <= 0 || !ConvertBars(*record, m_period, series->bars, m_foreignBars.data(), count)) {
        for (float* output : instance->outputs) FillNoData(output, instance->room);
        return 0;
    }
    // From here the engine holds the other stock's bars, so the flag is cleared and the next
    // instance of the chart's stock gives its own again.
    Formulas().InputData(record->code, record->market, m_period, m_foreignBars.data(), count);
    *ownBarsGiven = false;
    return Formulas().Calc(instance->kind, instance->formula, instance->outputs);
}

// Takes name, line count and flags afresh from the record, so an edited formula shows its new
// form. The buffers can stay, because AllocOutputs fills every output slot whatever the line
// count.
int CFxtChart::RecalcInstance(INDEXINSTANCE* instance)
{
    if (instance == nullptr) return 0;
    if (IsFormulaKind(instance->kind)) {
        if (const tag_INDEXINFO* record = Formulas().GetIndexInfo(instance->kind, instance->formula)) {
            CopyName(instance->name, sizeof instance->name, record->name);
            instance->lineCount = record->lineCount;
            instance->drawFlags = FormulaDrawFlags(*record);
        }
    }
    // What the engine holds at this moment is unknown here, so own bars are handed over again.
    bool ownBarsGiven = false;
    return CalcInstance(instance, &ownBarsGiven);
}

// No bars counts as done and answers 1; bars without a stock record answer 0. The main series
// heads the list, and its own bars are not touched by the run.
int CFxtChart::CalcIndexes()
{
    if (m_barCount <= 0) return 1;
    if (!m_record) return 0;
    GiveOwnBars();
    bool ownBarsGiven = true;
    for (INDEXINSTANCE* p = m_main; p; p = p->next) CalcInstance(p, &ownBarsGiven);
    return 1;
}

// The pane number is not checked, so the caller must pass a valid one.
bool CFxtChart::PaneHolds(int pane, uint8_t kind, int fromSlot) const
{
    const ChartPane& p = m_panes[pane];
    for (int i = fromSlot; i < p.count && i < kPaneSlots; ++i)
        if (p.slots[i] && p.slots[i]->kind == kind) return true;
    return false;
}

// Clears every slot of the pane that holds the instance, giving back one reference for each while
// any is left. An emptied pane is taken out and the later ones move up, so pane numbers and slot
// positions held by a caller may no longer fit.
void CFxtChart::RemoveFromPane(int pane, INDEXINSTANCE* instance)
{
    if (pane < 0 || pane >= m_paneCount || pane >= kChartPaneRecords || !instance) return;
    if (instance->kind == KIND_INDICATOR && pane == 0) m_user.drawMainZb = false;
    ChartPane& p = m_panes[pane];
    bool released = false;  // the last reference went: any further slot with it must not be released again
    for (int i = 0; i < p.count && i < kPaneSlots;) {
        if (p.slots[i] != instance) {
            ++i;
            continue;
        }
        if (!released) {
            // Read before DelIndex, which may free the instance. With one reference but two slots,
            // the first slot releases it and the second is only cleared; from then on the pointer
            // is compared, never followed.
            const bool last = instance->refCount <= 1;
            if (DelIndex(instance) == 0) return;
            released = last;
        }
        // The following slots close the gap, so i stays put and the slot that moved in is looked
        // at next.
        for (int k = i; k + 1 < kPaneSlots; ++k) p.slots[k] = p.slots[k + 1];
        p.slots[kPaneSlots - 1] = nullptr;
        --p.count;
    }
    if (p.count == 0) {
        for (int k = pane; k + 1 < kChartPaneRecords; ++k) m_panes[k] = m_panes[k + 1];
        m_panes[kChartPaneRecords - 1] = ChartPane();
        --m_paneCount;
        // Removing the last pane leaves -1 as the current one.
        if (m_currentPane < 0 || m_currentPane >= m_paneCount) m_currentPane = m_paneCount - 1;
        m_layoutStale = 1;
    }
    m_overlayPresent = m_paneCount > 0 && PaneHolds(0, KIND_BARS, 1) ? 1 : 0;
}

// Each removal shifts the slots and may drop the pane, so the scan starts over after every one.
// The notice at the end is given even when there was no overlay.
void CFxtChart::RemoveOverlays()
{
    for (bool removed = true; removed && m_paneCount > 0;) {
        removed = false;
        ChartPane& p = m_panes[0];
        for (int i = 1; i < p.count && i < kPaneSlots; ++i) {
            if (p.slots[i] && p.slots[i]->kind == KIND_BARS) {
                RemoveFromPane(0, p.slots[i]);
                removed = true;
                break;
            }
        }
    }
    OnOverlaysRemoved();
}

// An indicator flagged for the main chart goes to pane 0, whatever pane was asked for, and
// replaces the one on show there. Anything else replaces the first slot of its pane, or takes a
// free slot when that one holds the main series.
void CFxtChart::SetPaneIndex(int pane, int formula, uint8_t kind, int calculate)
{
    if (pane < 0 || pane >= kChartMaxPanes) return;
    const tag_INDEXINFO* indicator = nullptr;
    if (kind == KIND_INDICATOR) {
        tag_INDEXINFO* records = Formulas().Records(KIND_INDICATOR);
        if (records && formula >= 0 && formula < Formulas().RecordCount(KIND_INDICATOR))
            indicator = reinterpret_cast<const tag_INDEXINFO*>(reinterpret_cast<const char*>(records) +
                                                               sizeof(tag_INDEXINFO) * static_cast<size_t>(formula));
    }
    const bool mainChart = indicator && (indicator->displayFlags & DRAW_MAIN_CHART);
    // Pane 0 refuses an ordinary indicator, and also a number outside the records, for which no
    // indicator was found.
    if (kind == KIND_INDICATOR && pane == 0 && !mainChart) return;

    m_selectedPoint = ChartPoint();
    m_crossPoint = ChartPoint();
    m_selectedPointFlag = 0;
    m_crossCursor = 0;
    m_selectedBar = -1;

    int target = 0;
    if (mainChart) {
        pane = 0;
        ChartPane& p0 = m_panes[0];
        // Taken before the removals. With bars, an indicator and an overlay it is 2; once the
        // indicator is gone the overlay sits in slot 1 and slot 2 is free. With bars alone it is
        // 0, and the search below moves on to 1.
        const int s = std::max(static_cast<int>(p0.count) - 1, 0);
        if (p0.count > 1) {
            for (int i = 0; i < p0.count && i < kPaneSlots;) {
                INDEXINSTANCE* q = p0.slots[i];
                if (q && q->kind == KIND_INDICATOR && (q->drawFlags & DRAW_MAIN_CHART)) {
                    // Kept aside because RemoveFromPane may free q.
                    const int removedFormula = q->formula;
                    RemoveFromPane(0, q);
                    if (removedFormula == formula) return;  // asking again for the one on show takes it away
                    continue;
                }
                ++i;
            }
        }
        target = s;
        while (target < kPaneSlots && p0.slots[target]) ++target;
        if (target >= kPaneSlots) return;
    } else if (pane > 0 && m_twoPaneLayout) {
        OnPaneChangeRefused();
        return;
    }
    if (pane >= m_paneCount) return;
    ChartPane& p = m_panes[pane];

    // An empty slot answers 1 and is used as it is. Only the main series answers 0, and then the
    // next free slot is taken instead.
    if (DelIndex(p.slots[target]) == 0) {
        ++target;
        while (target < kPaneSlots && p.slots[target]) ++target;
        if (target >= kPaneSlots) return;
    }
    INDEXINSTANCE* instance = AddIndex(kind, formula, m_stock);
    p.slots[target] = instance;
    if (!instance) {
        // Nothing took the slot: the pane keeps only what it holds.
        int kept = 0;
        for (int i = 0; i < kPaneSlots; ++i)
            if (p.slots[i]) p.slots[kept++] = p.slots[i];
        for (int i = kept; i < kPaneSlots; ++i) p.slots[i] = nullptr;
        p.count = static_cast<uint16_t>(kept);
    } else {
        if (mainChart && pane == 0) {
            StoreSettingName(m_user.firstChartZb, instance->name);
            m_user.drawMainZb = true;
        } else if (!(instance->drawFlags & DRAW_MAIN_CHART) && pane > 0 && pane - 1 < kFavUseZbCount) {
            // Pane 0 has a setting of its own, so pane 1 is entry 0 here.
            StoreSettingName(m_user.favUseZb[pane - 1], instance->name);
        }
        // Filling a slot in the middle must not shrink the count.
        if (p.count < target + 1) p.count = static_cast<uint16_t>(target + 1);
        if (calculate) {
            AllocOutputs(instance, m_barCount);
            bool ownBarsGiven = false;
            CalcInstance(instance, &ownBarsGiven);
            // The first visible bar: with bar 99 last and 50 visible it is 99 - 50 + 1 = 50. The
            // pane's range follows after the instance's.
            CalcInstanceRange(instance, m_lastVisible - m_visibleCount + 1);
            CalcPaneRange(pane);
        }
    }
    m_recalc = 1;

    if (!m_user.fxtShowTab) return;
    const INDEXINSTANCE* shown = nullptr;
    if (mainChart) {
        for (int i = 0; i < m_panes[0].count && i < kPaneSlots && !shown; ++i) {
            const INDEXINSTANCE* q = m_panes[0].slots[i];
            if (q && q->kind == KIND_INDICATOR && (q->drawFlags & DRAW_MAIN_CHART)) shown = q;
        }
    } else if (m_currentPane >= 0 && m_currentPane < m_paneCount) {
        // The tab follows the current pane, which need not be the pane just changed.
        shown = m_panes[m_currentPane].slots[0];
    }
    if (!shown || shown->kind != KIND_INDICATOR) return;
    const int tab = IndexTabOf(shown->formula);
    if (tab < 0) return;
    m_selectedTab = tab;
    OnIndexTabSelected(tab);
}

// Frees the whole list without regard to reference counts, the main series included. The panes
// keep their number but lose their slots, which would otherwise point to freed instances.
void CFxtChart::FreeInstances()
{
    INDEXINSTANCE* p = m_main;
    while (p) {
        INDEXINSTANCE* next = p->next;
        ReleaseBuffers(p);
        delete p;
        p = next;
    }
    m_main = nullptr;
    m_tradingInstance = m_colorKInstance = nullptr;
    for (ChartPane& pane : m_panes) {
        std::fill(std::begin(pane.slots), std::end(pane.slots), nullptr);
        pane.count = 0;
    }
    m_barX.clear();
    m_separatorX.clear();
    m_separatorCount = 0;
}

// Entry 0 is the chooser, whose kind stays 0. A name that is neither an indicator nor a special
// drawing gets no tab, so a tab's position can differ from its place in the settings.
std::vector<IndexTab> CFxtChart::IndexTabList()
{
    std::vector<IndexTab> tabs;
    IndexTab chooser;
    chooser.text = "指标";
    tabs.push_back(chooser);
    const int count = std::min(std::max(m_user.oftenUseCount, 0), kOftenUseZbCount);
    for (int i = 0; i < count; ++i) {
        char name[sizeof m_user.oftenUseZb[i] + 1] = {};
        std::memcpy(name, m_user.oftenUseZb[i], sizeof m_user.oftenUseZb[i]);
        IndexTab tab;
        tab.text = name;
        if (const tag_INDEXINFO* record = Formulas().GetIndexInfo(KIND_INDICATOR, name)) {
            tab.kind = 1;
            tab.number = record->number;
        } else {
            const tag_INDEXINFO* table = Formulas().SpecialDrawings();
            for (int k = 0; table && k < kSpecialDrawings && tab.kind == 0; ++k) {
                if (SameTextNoCase(table[k].name, name)) {
                    // For kind 2 the number is the position in the table, for kind 1 the record's
                    // own number.
                    tab.kind = 2;
                    tab.number = k;
                }
            }
        }
        if (tab.kind != 0) tabs.push_back(tab);
    }
    return tabs;
}

// The position counts the chooser, so the first favourite found is 1. Special drawings are passed
// over, since their numbers could equal a formula's.
int CFxtChart::IndexTabOf(int formula)
{
    const std::vector<IndexTab> tabs = IndexTabList();
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].kind == 1 && tabs[i].number == formula) return static_cast<int>(i);
    return -1;
}

}  // namespace units
