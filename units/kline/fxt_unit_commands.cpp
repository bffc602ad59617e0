// The K-line unit's indicator commands: the indicator of a pane, the trading system and the coloured
// K-line system (专家指示) chosen, applied by name, removed and carried to the next unit by name, the
// parameter, usage and formula dialogs of the selected instance, the range-marker colour, the Delete key
// on the selection and the pane borders dragged. The dialogs open through the chart tools (Dialogs()).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/formula_bridge.h"
#include "core/caches.h"
#include "core/market_session.h"
#include "core/shell_host.h"
#include "settings/user_settings.h"
#include "units/kline/fxt_formula_dialogs.h"
#include "units/kline/fxt_unit.h"
#include "units/kline/logic/fxt_zoom_rules.h"
#include "units/unit_messages.h"

namespace units {

namespace {

constexpr int kChooseMainIndicator = 33253;
constexpr int kChooseTradingSystem = 33035;
constexpr int kChooseColorKSystem = 33036;
// A command minus this number is a place in the common indicator list, so 33998 gives place 2.
// PickIndicator tests for the dialog command 34018 first, because the same subtraction would turn
// it into place 22.
constexpr int kFirstCommonIndicator = 33996;
constexpr int kPickIndicatorDialog = 34018;
constexpr int kRisingFallingCircles = 2;  // the 圈叉图 chart kind
constexpr const char* kNotCompiledText = "公式编译未通过!";

// The systems chosen last in any K-line unit, and their names as the last unit that went saved them.
struct ChartSignalMemory {
    // Borrowed pointers to formula records. They tell which record was chosen and SaveSignalNames
    // compares them by address only.
    const tag_INDEXINFO* trading = nullptr;
    const tag_INDEXINFO* colorK = nullptr;
    // Fourteen name bytes and a terminator, the same size RestoreSignals uses for its copy.
    char tradingName[15] = {};
    char colorKName[15] = {};
};
// One memory for the whole process, built on the first call, so a choice outlives the unit in
// which it was made.
ChartSignalMemory& SignalMemory()
{
    static ChartSignalMemory memory;
    return memory;
}

// Gives back the pointer itself by reference, so callers can assign through it. Any kind other
// than KIND_TRADING lands on the coloured system, so callers must have settled the kind before.
const tag_INDEXINFO*& RememberedSystem(uint8_t kind)
{
    return kind == KIND_TRADING ? SignalMemory().trading : SignalMemory().colorK;
}

}  // namespace

// The text lies in the shared memory and changes with the next SaveSignalNames or
// ForgetRememberedSignals, so copy it if it has to last.
const char* RememberedSignalName(int kind)
{
    return kind == KIND_TRADING ? SignalMemory().tradingName : SignalMemory().colorKName;
}

// Clears both pointers and both names together. RestoreSignals then finds empty names and adds
// nothing.
void ForgetRememberedSignals() { SignalMemory() = ChartSignalMemory(); }

// The selection is held twice, in m_object for the commands and in m_paint.selection for drawing,
// and both must change together. The drawing copy leaves out the formula number. Code that drops
// the selection resets both as well.
void CFxtUnit::SelectObject(const ChartObject& object)
{
    m_object = object;
    m_paint.selection =
        ChartSelection{m_object.selected, m_object.pane, m_object.kind, m_object.instance, m_object.line};
}

HWND CFxtUnit::DialogParent() const { return host != nullptr ? host->HostWindow() : nullptr; }

OptionalRef<IKLineTools> CFxtUnit::Tools() const
{
    OptionalRef<IUnitShell> shell = host != nullptr ? host->Shell() : OptionalRef<IUnitShell>();
    return shell ? OptionalRef<IKLineTools>(shell->ChartTools()) : OptionalRef<IKLineTools>();
}

// Without a host, a shell or chart tools the default dialogs are used, so callers get a usable
// reference and need no test of their own.
IFxtFormulaDialogs& CFxtUnit::Dialogs() const
{
    OptionalRef<IKLineTools> tools = Tools();
    return tools ? tools->FormulaDialogs() : DefaultFormulaDialogs();
}

bool CFxtUnit::HasSignals() const
{
    if (m_paneCount <= 0) return false;
    for (int i = 0; i < m_panes[0].count && i < kPaneSlots; ++i) {
        const INDEXINSTANCE* in = m_panes[0].slots[i];
        if (in != nullptr && (in->kind == KIND_TRADING || in->kind == KIND_COLORK)) return true;
    }
    return false;
}

// Leaves straight after the removal, because RemoveFromPane changes the slots and the count the
// loop runs over. Nothing happens if the kind is not in pane 0.
void CFxtUnit::RemoveFirstOfKind(uint8_t kind)
{
    if (m_paneCount <= 0) return;
    ChartPane& pane = m_panes[0];
    for (int i = 0; i < pane.count && i < kPaneSlots; ++i) {
        if (pane.slots[i] != nullptr && pane.slots[i]->kind == kind) {
            RemoveFromPane(0, pane.slots[i]);
            return;
        }
    }
}

// A system of kind 2 or 3 added to pane 0 in its next slot, sized, fed and calculated, with its range
// and the pane's.
void CFxtUnit::AttachSystem(uint8_t kind, int formula)
{
    // Systems live in pane 0 only, so without panes there is nowhere to put one.
    if (m_paneCount <= 0) return;
    ChartPane& pane = m_panes[0];
    // The same formula already in the pane is left as it is, which prevents a second instance of
    // it.
    for (int i = 0; i < pane.count && i < kPaneSlots; ++i)
        if (pane.slots[i] != nullptr && pane.slots[i]->kind == kind && pane.slots[i]->formula == formula) return;
    // A full pane is left unchanged. Callers that replace a system therefore remove the old one
    // first, which frees its slot.
    if (pane.count >= kPaneSlots) return;
    INDEXINSTANCE* in = AddIndex(kind, formula, m_stock);
    if (in == nullptr) return;
    pane.slots[pane.count] = in;
    ++pane.count;
    // The order matters: the output arrays must have room for m_barCount bars before the
    // calculation fills them, the instance's range is taken from the calculated values, and the
    // pane's range comes last because it covers its instances.
    AllocOutputs(in, m_barCount);
    RecalcInstance(in);
    CalcInstanceRange(in, m_firstVisible);
    CalcPaneRange(0);
    m_recalc = 1;
}

// Works in three stages: the command gives the kind, the dialog gives the formula, and the formula
// is placed in a pane. Up to the compile check nothing on the chart has changed, so a cancelled
// dialog or a missing record leaves it as it was.
void CFxtUnit::ChooseFormula(int command)
{
    uint8_t kind = KIND_INDICATOR;
    if (command == kChooseTradingSystem)
        kind = KIND_TRADING;
    else if (command == kChooseColorKSystem)
        kind = KIND_COLORK;
    else if (command != kChooseMainIndicator)
        return;
    // The coloured system is refused in this chart kind before a dialog opens; indicators and
    // trading systems are still accepted.
    if (kind == KIND_COLORK && m_chartKind == kRisingFallingCircles) return;

    // The chooser opens on the first system of either kind found in pane 0, whichever kind was
    // asked for. The pointer refers to the instance's own name, which holds because no instance is
    // removed before the dialog returns.
    const char* preselect = "";
    for (int i = 0; m_paneCount > 0 && i < m_panes[0].count && i < kPaneSlots; ++i) {
        const INDEXINSTANCE* in = m_panes[0].slots[i];
        if (in != nullptr && (in->kind == KIND_TRADING || in->kind == KIND_COLORK)) {
            preselect = in->name;
            break;
        }
    }
    IndexChooserRequest request;
    request.kind = kind;
    request.period = m_period;
    request.preselect = preselect;
    IndexChoice choice;
    if (!Dialogs().ChooseIndex(DialogParent(), request, &choice)) return;
    const tag_INDEXINFO* record = Formulas().GetIndexInfo(kind, choice.formula);
    if (record == nullptr) return;
    // Tested before the old system is taken away, so a formula that does not compile leaves the
    // present one on the chart.
    if (FormulaNotCompiled(record)) {
        if (host != nullptr)
            host->Session().Shell().ShowMessage(DialogParent(), kNotCompiledText, "提示", MB_ICONEXCLAMATION);
        return;
    }
    // An indicator goes into the current pane and is not remembered for other units; the systems
    // below go into pane 0 and are.
    if (kind == KIND_INDICATOR) {
        SetPaneIndex(m_currentPane, choice.formula, KIND_INDICATOR, 1);
        Paint();
        return;
    }
    // Removing first keeps one system of each kind and gives AttachSystem a free slot even if the
    // pane was full.
    RemoveFirstOfKind(kind);
    AttachSystem(kind, choice.formula);
    RememberedSystem(kind) = record;
    Paint();
}

// Returns 0 only when the formula is found but not compiled. An unsuitable kind or an unknown name
// changes nothing and still returns 1, so 1 does not prove that a system was applied.
int CFxtUnit::ApplySignalByName(int kind, const char* name)
{
    if (kind != KIND_TRADING && kind != KIND_COLORK) return 1;
    const tag_INDEXINFO* record = Formulas().GetIndexInfo(static_cast<uint8_t>(kind), name != nullptr ? name : "");
    if (record == nullptr) return 1;
    if (FormulaNotCompiled(record)) {
        if (host != nullptr)
            host->Session().Shell().ShowMessage(DialogParent(), kNotCompiledText, "提示", MB_ICONEXCLAMATION);
        return 0;
    }
    const uint8_t k = static_cast<uint8_t>(kind);
    bool shown = false;
    for (int i = 0; m_paneCount > 0 && i < m_panes[0].count && i < kPaneSlots; ++i) {
        const INDEXINSTANCE* in = m_panes[0].slots[i];
        if (in != nullptr && in->kind == k && in->formula == record->number) shown = true;
    }
    // A system already on the chart keeps its instance and its calculated outputs. It is still
    // recorded as the latest choice below.
    if (!shown) {
        RemoveFirstOfKind(k);
        AttachSystem(k, record->number);
    }
    RememberedSystem(k) = record;
    Paint();
    return 1;
}

// Serves two kinds of command, the chooser dialog and a direct pick from the common list. The pane
// is either the one the context menu belongs to or the current one, and it is fixed before a
// dialog opens.
void CFxtUnit::PickIndicator(int command, bool contextPane)
{
    const int pane = contextPane ? m_contextPane : m_currentPane;
    if (command == kPickIndicatorDialog) {
        IndexChooserRequest request;
        request.kind = KIND_INDICATOR;
        request.period = m_period;
        request.indicatorMode = true;
        const INDEXINSTANCE* selected = nullptr;
        // The selection holds indices and no pointer, so both are checked against the present
        // panes before the slot is read.
        if (m_object.selected && m_object.pane >= 0 && m_object.pane < m_paneCount && m_object.instance >= 0 &&
            m_object.instance < m_panes[m_object.pane].count)
            selected = m_panes[m_object.pane].slots[m_object.instance];
        request.preselect = selected != nullptr ? selected->name : "";
        IndexChoice choice;
        if (!Dialogs().ChooseIndex(DialogParent(), request, &choice)) return;
        // A special line has no indicator record to receive parameters, so it is placed before
        // that step.
        if (choice.special) {
            SetPaneIndex(pane, choice.formula, KIND_SPECIAL, 1);
            Paint();
            return;
        }
        // The chosen parameters are written into the shared formula record, not into one instance,
        // and before SetPaneIndex places the indicator.
        if (tag_INDEXINFO* record = Formulas().GetIndexInfo(KIND_INDICATOR, choice.formula)) {
            for (int p = 0; p < CALC_MAX_PARAMS; ++p)
                std::memcpy(record->params[p].value, choice.params[p], sizeof record->params[p].value);
        }
        SetPaneIndex(pane, choice.formula, KIND_INDICATOR, 1);
        Paint();
        return;
    }
    const int place = command - kFirstCommonIndicator;
    const CommonIndicatorList common = DefaultCommonIndicators();
    if (place < 0 || place >= common.count || place >= kCommonIndicatorCount) return;
    // The list entry is a fixed-width field that may fill all its bytes. The extra zeroed byte
    // guarantees a terminated name for the lookup and the message.
    char name[sizeof common.names[0] + 1] = {};
    std::memcpy(name, common.names[place], sizeof common.names[0]);
    const tag_INDEXINFO* record = Formulas().GetIndexInfo(KIND_INDICATOR, name);
    if (record == nullptr) {
        char text[64];
        std::snprintf(text, sizeof text, "找不到指标 : %s", name);
        if (host != nullptr) host->Session().Shell().ShowMessage(DialogParent(), text, "提示", MB_ICONQUESTION);
        return;
    }
    SetPaneIndex(pane, record->number, KIND_INDICATOR, 1);
    Paint();
}

// Needs a selected instance of a formula kind. The password, if the record has one, is asked
// first, then the editor opens, and only a result other than 0 leads to a recalculation.
void CFxtUnit::EditFormula()
{
    if (!m_object.selected || m_object.pane < 0 || m_object.pane >= m_paneCount) return;
    const ChartPane& pane = m_panes[m_object.pane];
    if (m_object.instance < 0 || m_object.instance >= pane.count) return;
    INDEXINSTANCE* in = pane.slots[m_object.instance];
    if (in == nullptr || !IsFormulaKind(in->kind)) return;
    const tag_INDEXINFO* record = Formulas().GetIndexInfo(in->kind, in->formula);
    if (record == nullptr) return;
    // One byte longer than the record's field, so a password that fills the field is still
    // terminated. An empty one skips the question.
    char password[sizeof record->password + 1] = {};
    std::memcpy(password, record->password, sizeof record->password);
    if (password[0] != '\0' && !Dialogs().AskPassword(DialogParent(), in->name, password)) return;
    if (Dialogs().EditFormula(in->kind, in->formula, m_period) == 0) return;
    m_recalc = 1;
    // The instance is calculated first, then its range, then the range of the pane that holds it,
    // as each step uses the one before.
    RecalcInstance(in);
    CalcInstanceRange(in, m_firstVisible);
    CalcPaneRange(m_object.pane);
    Paint();
}

// Takes every system of both kinds out of pane 0 and forgets the choices, so SaveSignalNames will
// leave empty names and the next unit starts without them.
void CFxtUnit::RemoveSignals()
{
    if (m_paneCount <= 0) return;
    ChartPane& pane = m_panes[0];
    // The index advances only past slots that stay. After a removal the same index is looked at
    // again, since a later instance may have moved into it: with systems in slots 1 and 2, both
    // are met at index 1.
    for (int i = 0; i < pane.count && i < kPaneSlots;) {
        INDEXINSTANCE* in = pane.slots[i];
        if (in == nullptr || (in->kind != KIND_TRADING && in->kind != KIND_COLORK)) {
            ++i;
            continue;
        }
        if (in->kind == KIND_COLORK) {
            // The unit's pointer and legend are cleared before RemoveFromPane, so neither refers
            // to an instance that has gone.
            m_colorKInstance = nullptr;
            m_colorKLegend[0] = '\0';
            SignalMemory().colorK = nullptr;
        } else {
            m_tradingInstance = nullptr;
            m_tradingLegend[0] = '\0';
            SignalMemory().trading = nullptr;
        }
        RemoveFromPane(0, in);
    }
    // The legend icon belongs to both systems, so it goes only when neither is left.
    if (m_tradingInstance == nullptr && m_colorKInstance == nullptr) m_legendIcon = 0;
    m_recalc = 1;
    Paint();
}

// Turns the remembered pointers into names, which RestoreSignals can look up again later even if
// the records have moved.
void CFxtUnit::SaveSignalNames()
{
    ChartSignalMemory& memory = SignalMemory();
    const struct {
        uint8_t kind;
        const tag_INDEXINFO* record;
        char* name;
    } systems[] = {{KIND_TRADING, memory.trading, memory.tradingName}, {KIND_COLORK, memory.colorK, memory.colorKName}};
    for (const auto& system : systems) {
        // Emptied before the search, so a system that was not chosen or is no longer found leaves
        // no older name behind.
        system.name[0] = '\0';
        if (system.record == nullptr) continue;
        // The remembered pointer is only compared with the addresses of the present records and
        // never read through. A record that no longer exists is simply not found.
        const int count = Formulas().RecordCount(system.kind);
        for (int i = 0; i < count; ++i) {
            const tag_INDEXINFO* record = Formulas().GetIndexInfo(system.kind, i);
            if (record != system.record) continue;
            std::memcpy(system.name, record->name, std::min(sizeof record->name, size_t{14}));
            system.name[14] = '\0';
            break;
        }
    }
}

// Looks up the names left by SaveSignalNames and attaches the systems that are not yet shown. It
// does not paint, unlike ApplySignalByName.
void CFxtUnit::RestoreSignals()
{
    ++m_signalRestores;
    // The coloured system comes first, so when both are added it takes the lower slot in pane 0.
    for (uint8_t kind : {KIND_COLORK, KIND_TRADING}) {
        char name[15] = {};
        std::memcpy(name, RememberedSignalName(kind), sizeof name - 1);
        if (name[0] == '\0') continue;
        const tag_INDEXINFO* record = Formulas().GetIndexInfo(kind, name);
        if (record == nullptr) continue;
        // A formula that does not compile ends the whole restoring, whereas an empty or unknown
        // name only skips its own kind.
        if (FormulaNotCompiled(record)) {
            if (host != nullptr)
                host->Session().Shell().ShowMessage(DialogParent(), kNotCompiledText, "提示", MB_ICONEXCLAMATION);
            return;
        }
        bool shown = false;
        for (int i = 0; m_paneCount > 0 && i < m_panes[0].count && i < kPaneSlots; ++i) {
            const INDEXINSTANCE* in = m_panes[0].slots[i];
            if (in != nullptr && in->kind == kind && in->formula == record->number) shown = true;
        }
        if (shown) continue;
        RemoveFirstOfKind(kind);
        AttachSystem(kind, record->number);
        RememberedSystem(kind) = record;
    }
}

// Kind and formula number come from the selection itself, so no pane or slot is looked up. The
// recalculation is not done here; OnIndexParamChanged has it.
void CFxtUnit::OnIndexParams()
{
    if (!m_object.selected) return;
    // The engine keeps a parameter's values by period code and calculates with the chart's: the dialog shows
    // and writes the value of that code, so what it sets is what the chart draws.
    Dialogs().EditParams(DialogParent(), m_object.kind, m_object.formula, m_period);
}

// The usage text is asked for by name, which only the instance holds, so the selected slot must
// still exist.
void CFxtUnit::OnIndexUsage()
{
    if (!m_object.selected || m_object.pane < 0 || m_object.pane >= m_paneCount) return;
    const ChartPane& pane = m_panes[m_object.pane];
    if (m_object.instance < 0 || m_object.instance >= pane.count || pane.slots[m_object.instance] == nullptr) return;
    Dialogs().ShowUsage(DialogParent(), m_object.kind, pane.slots[m_object.instance]->name);
}

// Recalculates the selected instance alone and refreshes its pane's range; the other instances
// keep their outputs.
void CFxtUnit::OnIndexParamChanged()
{
    if (!m_object.selected || m_object.pane < 0 || m_object.pane >= m_paneCount) return;
    const ChartPane& pane = m_panes[m_object.pane];
    if (m_object.instance < 0 || m_object.instance >= pane.count) return;
    INDEXINSTANCE* in = pane.slots[m_object.instance];
    if (in == nullptr) return;
    RecalcInstance(in);
    CalcInstanceRange(in, m_firstVisible);
    CalcPaneRange(m_object.pane);
    Paint();
}

// What waits in the queue (the menu's closing, a paint) is dispatched by the colour dialog's own loop.
void CFxtUnit::OnRangeColour()
{
    // The selection goes before the dialog opens, so a paint dispatched while it is open already
    // shows the chart without it.
    m_object = ChartObject();
    m_paint.selection = ChartSelection{};
    COLORREF colour = ChartLineColour();
    if (Dialogs().ChooseColour(DialogParent(), &colour)) {
        SetChartLineColour(colour);
        Repaint(false);
    }
    // Painted even after a cancel, because the selection was dropped in either case.
    Paint();
}

void CFxtUnit::DeleteSelectedUserLine()
{
    // For a user line the formula field of the selection holds its index in the table of drawn
    // lines.
    if (!m_object.selected || m_object.kind != kUserLineKind) return;
    const int index = m_object.formula;
    DrawnLineTable& lines = DrawnLines;
    // The count is kept apart from the vector's size, so the vector must really hold that many
    // records before they are moved.
    if (index < 0 || index >= kMaxLoadedDrawnLines || index >= lines.count ||
        lines.records.size() < static_cast<size_t>(lines.count))
        return;
    // Closes the gap and keeps the order. With 5 lines and index 1, records 2 to 4 move to 1 to 3,
    // the count becomes 4 and the freed record 4 is blanked. The vector keeps its size.
    std::copy(lines.records.begin() + index + 1, lines.records.begin() + lines.count, lines.records.begin() + index);
    --lines.count;
    lines.records[static_cast<size_t>(lines.count)] = DrawnLineRecord{};
    // The old index now means the following line, so the selection must not survive the deletion.
    m_object = ChartObject();
    m_paint.selection = ChartSelection{};
    Paint();
}

// Delete: the selection goes; a system is forgotten with its legend; a user line is deleted; another
// instance leaves its pane (an indicator's number goes into the ring of removed ones).
void CFxtUnit::DeleteSelectedObject()
{
    if (!m_object.selected) return;
    // A copy, because the selection is cleared below while its indices are still needed. User
    // lines branch off before that, as DeleteSelectedUserLine reads m_object itself.
    const ChartObject object = m_object;
    if (object.kind == kUserLineKind) {
        DeleteSelectedUserLine();
        return;
    }
    m_object = ChartObject();
    m_paint.selection = ChartSelection{};
    if (object.pane < 0 || object.pane >= m_paneCount || object.instance < 0 ||
        object.instance >= m_panes[object.pane].count)
        return;
    INDEXINSTANCE* in = m_panes[object.pane].slots[object.instance];
    // The main instance cannot be deleted; it only loses its selection.
    if (in == nullptr || in == m_main) {
        Paint();
        return;
    }
    if (in->kind == KIND_COLORK) {
        m_colorKLegend[0] = '\0';
        SignalMemory().colorK = nullptr;
    } else if (in->kind == KIND_TRADING) {
        m_tradingLegend[0] = '\0';
        SignalMemory().trading = nullptr;
    } else if (in->kind == KIND_INDICATOR) {
        // Holds up to 16 numbers, oldest first. When full, the oldest is shifted out and the new
        // number goes to index 15.
        if (m_removedCount >= 16) {
            std::memmove(m_removedRing, m_removedRing + 1, sizeof m_removedRing - sizeof m_removedRing[0]);
            m_removedCount = 15;
        }
        m_removedRing[m_removedCount++] = in->formula;
    }
    // Pane count, kind and name are taken before RemoveFromPane, after which the instance must not
    // be read any more.
    const int panesBefore = m_paneCount;
    const bool indicator = in->kind == KIND_INDICATOR;
    char name[sizeof in->name] = {};
    std::memcpy(name, in->name, sizeof name - 1);
    RemoveFromPane(object.pane, in);
    // A pane that went with its indicator leaves the name as the favourite of the pane a larger count adds
    // first, as a smaller count does: more panes bring the indicator back.
    if (indicator && m_paneCount < panesBefore && m_paneCount >= 1 && m_paneCount - 1 < kFavUseZbCount &&
        !(m_twoPaneLayout && m_paneCount == 1))
        std::snprintf(m_user.favUseZb[m_paneCount - 1], sizeof m_user.favUseZb[0], "%s", name);
    if (m_tradingInstance == nullptr && m_colorKInstance == nullptr) m_legendIcon = 0;
    m_recalc = 1;
    Paint();
}

// Returns 1 for the choices it handles and 0 for an unknown kind. The two systems go by name and
// pass on the result of ApplySignalByName, indicators and special lines go by number.
int CFxtUnit::OnApplyFormula(const FormulaChoice& choice)
{
    using Kind = FormulaChoice::Kind;
    switch (choice.kind) {
    case Kind::kRemoveSystems: RemoveSignals(); return 1;
    case Kind::kTradingSystem:
    case Kind::kColouredBars:
        return ApplySignalByName(choice.kind == Kind::kTradingSystem ? KIND_TRADING : KIND_COLORK, choice.name.c_str());
    case Kind::kIndicator:
    case Kind::kSpecialLine: {
        int pane = m_currentPane;
        // The pane at the height of the last mouse position wins, otherwise the current one stays.
        // The bottom row is excluded, so two panes that touch cannot both match.
        for (int p = 0; p < m_paneCount; ++p)
            if (m_lastMouse.y >= m_panes[p].rect.top && m_lastMouse.y < m_panes[p].rect.bottom) pane = p;
        SetPaneIndex(pane, choice.formula, choice.kind == Kind::kIndicator ? KIND_INDICATOR : KIND_SPECIAL, 1);
        Paint();
        return 1;
    }
    }
    return 0;
}

// Also stores the border found for DragPaneBorder and resets it to -1 on a miss. The bottom of the
// last pane is left out, since no pane lies below it to share the move.
int CFxtUnit::HitPaneBorder(int y)
{
    m_draggedBorder = -1;
    for (int i = 0; i + 1 < m_paneCount; ++i) {
        if (std::abs(y - m_panes[i].rect.bottom) <= kPaneBorderReach) {
            m_draggedBorder = i;
            return i;
        }
    }
    return -1;
}

void CFxtUnit::DragPaneBorder()
{
    // The date strip takes no part in the division, so a border is stored as a fraction of the
    // remaining height: 100 pixels below the top of 400 gives 0.25.
    const int height = m_area.Height() - kDateStripHeight;
    if (m_draggedBorder >= 0 && height > 0) {
        const double x = static_cast<double>(m_borderDragY - m_area.top) / height;
        if (PaneBorderMoveAccepted(m_paneTable, kPaneTableSize, m_paneCount, m_draggedBorder, x)) {
            // The table holds one row for each pane count, and the row for n panes starts at n *
            // (n - 1) / 2. With 3 panes, border 1 is entry 3 + 1 = 4. Other pane counts keep their
            // own positions.
            m_paneTable[m_paneCount * (m_paneCount - 1) / 2 + m_draggedBorder] = static_cast<float>(x);
            // The layout is marked stale before LayoutPanes runs, so that the new fraction is
            // taken up.
            m_layoutStale = 1;
            LayoutPanes();
        }
    }
    Paint();
}

}  // namespace units
