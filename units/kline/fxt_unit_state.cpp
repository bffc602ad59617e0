// What the K-line unit does when its view of the bars changes without a new stock: the period (which
// loads again), the adjustment (computed from the unadjusted copy), the text export, the pan mode, the
// shared texts of the cursor bar and the published cursor state.
#include "units/kline/fxt_unit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "core/message_box.h"
#include "libs/ZCalc/calc_interface.h"
#include "units/kline/logic/fxt_load_rules.h"
#include "units/kline/logic/fxt_texts.h"
#include "units/unit_messages.h"

namespace units {

namespace {

// One record shared by all chart units, overwritten by whichever publishes last; g_cursorPublisher
// tells which unit that was and is used only for comparison.
ChartCursorStateRecord g_cursorState;
const void* g_cursorPublisher = nullptr;

}  // namespace

ChartCursorStateRecord& ChartCursorState() { return g_cursorState; }
const void* ChartCursorPublisher() { return g_cursorPublisher; }

// A unit that another has since replaced as publisher must not wipe the newer state. For the last
// publisher the reset also drops the pointers to its bars and stock record.
void CFxtUnit::ClearCursorStateIfMine()
{
    if (g_cursorPublisher != this) return;
    g_cursorState = ChartCursorStateRecord();
    g_cursorPublisher = nullptr;
}

// Ignored while an online answer is awaited. With reload 0 only the period and its slot are
// stored, and the bars held stay those of the former period.
void CFxtUnit::SetPeriod(int period, int reload)
{
    if (Online() && m_waiting) return;
    m_period = static_cast<uint8_t>(InitialPeriod(period));
    m_periodSlot = static_cast<uint8_t>(PeriodSlotOf(m_period));
    if (!reload) return;
    if (Online()) {
        // Online the old bars are given up before the request, so nothing treats them as bars of
        // the new period. When ReadData returns 0 the method ends without publishing or painting.
        m_barCount = 0;
        m_zoomCount = 0;
        m_visibleCount = 0;
        m_exhausted = false;
        m_loaded = false;
        m_unadjusted.clear();
        if (ReadData(false) == 0) return;
    } else {
        ReadData(true);
        LayoutBars(1, 0);
        m_recalc = 1;
    }
    PublishCursorState(local.bottom, m_lastVisible);
    Notify(4, 0);
    Paint();
}

// Modes 1 to 3 work as toggles: with 2 in force, asking for 2 gives 0 and asking for 3 gives 3.
// Mode 0 always ends at 0, and any other value changes nothing.
void CFxtUnit::SetAdjustMode(int mode)
{
    if (host == nullptr) return;
    // A reference into the session's state, so the assignment below changes the setting for
    // whatever else reads it there.
    int& tqType = host->Session().State().capital.adjustType;
    UndoRiseFall();
    m_calcSource = MainBars();
    // A negative setting counts as 0 here but is not yet stored as such. Mode 0 with -1 in force
    // therefore skips the early return, stores 0 and rebuilds.
    int next = tqType < 0 ? 0 : tqType;
    switch (mode) {
    case 0:
        if (next == 0 && tqType == 0) {
            // UndoRiseFall has already run above, so each early return must apply the rise-fall
            // form again.
            ApplyRiseFall();
            m_calcSource = MainBars();
            RebuildCalcBars();
            return;
        }
        next = 0;
        break;
    case 1:
    case 2:
    case 3: next = next == mode ? 0 : mode; break;
    default: ApplyRiseFall(); return;
    }
    tqType = next;
    // The held bars start again from the unadjusted copy in every case, so one adjustment never builds on
    // another.
    if (tqType == 0) RestoreUnadjusted();
    RebuildAfterAdjust();
    AlignOverlays();
    CalcIndexes();
    m_recalc = 1;
}

// Copies only when the unadjusted copy covers all the bars held: with 200 entries for 240 bars,
// memcpy would read past its end, so the bars stay as they are.
void CFxtUnit::RestoreUnadjusted()
{
    BARRECORD* bars = MainBars();
    if (bars == nullptr || m_barCount <= 0 || static_cast<int>(m_unadjusted.size()) < m_barCount) return;
    std::memcpy(bars, m_unadjusted.data(), static_cast<size_t>(m_barCount) * sizeof(BARRECORD));
}

// Builds the whole text in memory and writes it in one go. A file that cannot be created is
// reported to the user; a failed write shows only in the result.
bool CFxtUnit::ExportToText(const char* path)
{
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        const std::string text = std::string("文件创建错误!\n") + std::strerror(errno);
        ShowMessageBox(host != nullptr ? host->HostWindow() : nullptr, text.c_str(), MB_ICONEXCLAMATION);
        return false;
    }
    // strnlen stops at the field's size, as a name that fills it may have no terminator.
    const std::string name =
        record != nullptr ? std::string(record->name, strnlen(record->name, sizeof record->name)) : "";
    const std::string code =
        record != nullptr ? std::string(record->code, strnlen(record->code, sizeof record->code)) : "";
    std::string out = ExportTitleText(name.c_str(), code.c_str()) + ExportHeadText(*this);
    for (int i = 0; i < m_barCount; ++i) out += ExportRowText(*this, i);
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose comes first in the test so that the file is closed even after a short write; its own
    // result counts because buffered data may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

// The publisher, bar count, pane edges, period and bar pointer are set even without loaded bars;
// the other fields then keep their former values.
void CFxtUnit::PublishCursorState(int y, int index)
{
    ChartCursorStateRecord& s = g_cursorState;
    g_cursorPublisher = this;
    const ChartPane& pane0 = m_panes[0];
    s.barCount = m_barCount;
    // maxY is the smaller number of the two, since screen y grows downwards and the plot's top
    // comes first.
    s.maxY = area.top + pane0.plot.top;
    s.minY = area.top + pane0.plot.bottom;
    s.period = m_period;
    s.bars = MainBars();
    if (!m_loaded || s.bars == nullptr || s.barCount < 1) return;
    // An index out of range goes to the nearest bar: 500 of 240 bars becomes 239.
    index = std::max(0, std::min(index, m_barCount - 1));
    s.cursorIndex = index;
    s.cursorY = y;
    s.closeY = area.top + GetYPos(0, m_main->bars[index].close, 0);
    // With overlays on an axis other than percent, high and low come from this stock's own visible
    // bars and not from the pane's range.
    if (m_overlayPresent && m_axisMode != AXIS_PERCENT && m_visibleCount > 0) {
        const int first = std::max(0, std::min(m_firstVisible, m_barCount - 1));
        s.high = m_main->bars[first].high;
        s.low = m_main->bars[first].low;
        for (int i = first; i < first + m_visibleCount && i < m_barCount; ++i) {
            s.high = std::max<double>(s.high, m_main->bars[i].high);
            s.low = std::min<double>(s.low, m_main->bars[i].low);
        }
    } else {
        s.high = pane0.max;
        s.low = pane0.min;
    }
    s.stock = record;
}

// Fills the texts shared by all units through SharedBarValueTexts. Without bars, record or host,
// or for a bar out of range, it leaves the former texts standing.
void CFxtUnit::FormatBarValues(int bar)
{
    const BARRECORD* bars = MainBars();
    if (bars == nullptr || m_barCount <= 0 || record == nullptr || host == nullptr || bar < 0 || bar >= m_barCount)
        return;
    CStockDataMgr& table = host->Session().StockData();
    const std::string name(record->name, strnlen(record->name, sizeof record->name));
    BarValueFacts facts;
    facts.name = name.c_str();
    facts.period = m_period;
    facts.priceDecimals = m_threeDecimals ? 3 : 2;
    facts.unitSize = record->unit > 0 ? record->unit : 100.0f;
    facts.amountUnit = record->amountMultiplier > 0 ? record->amountMultiplier : 1.0f;
    facts.classThree = record->klass == 3;
    facts.extended = IsExtended();
    facts.index = isIndex != 0;
    facts.nonBond = IsNonBondStock(GetStockMarket(record), record->code) != 0;
    facts.warrant = isWarrant != 0;
    facts.prevClose = table.GetPrevClose(record);
    facts.dataDate = host->Session().State().dataDate;
    float capital = 0, other = 0;
    // Without a capital change in force the stock's own figures hold (funds and warrants have no changes).
    table.GetCapitalAtDate(record, CapitalDateOf(bars, m_barCount, bar, m_period, facts.dataDate), &capital, &other,
                           record->LTAG, record->base[BF_ZGB]);
    facts.capital = capital;
    // 数值: the value at the cursor's height, in the scale of the pane it lies in (as the value box shows it).
    if (m_crossCursor || m_selectedPointFlag) {
        // The cross cursor takes precedence over a selected point. A height outside the panes
        // gives a negative pane, and cursorValue keeps its default.
        const int y = m_crossCursor ? m_crossPoint.y : m_selectedPoint.y;
        const int pane = PaneAt(y);
        if (pane >= 0) facts.cursorValue = GetValueFromY(pane, y);
    }
    FormatBarValueTexts(bars, m_barCount, bar, facts, SharedBarValueTexts());
}

void CFxtUnit::NotifyDataWindow()
{
    if (m_loaded && m_dataWindow) m_dataWindow->BarTextsChanged();
}

// Paint returns at once while the mode is on, so leaving it must paint, with m_recalc set to
// publish the cursor state again.
void CFxtUnit::SetPanMode(bool on)
{
    m_panMode = on;
    if (on) return;
    m_recalc = 1;
    Paint();
}

}  // namespace units
