// The K-line unit's message entry: the host views' window messages and the unit messages it acts on.
// A message the unit does not act on, or one that a row passes on after acting, reaches CUnitBase.
#include "units/kline/fxt_unit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/market_session.h"
#include "core/stock_table.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "settings/user_settings.h"
#include "ui/tip_link_progress.h"
#include "units/kline/logic/fxt_load_rules.h"
#include "units/unit_messages.h"

namespace units {

namespace {

// RunIndicatorCommand gives this to PickIndicator for kPickDialog, where kPick passes on the id
// the caller sent.
constexpr int kPickIndicatorDialogCommand = 34018;
// ProcessMsg compares it with the low word of wParam alone, because WM_COMMAND may carry a
// notification code in the high word.
constexpr int kDeleteUserLineCommand = 4125;

// After acting, these go on to the base class, whose result is returned.
bool PassedOnAfterwards(UINT message) { return message == WM_CHAR || message == WM_COMMAND; }

}  // namespace

// A snapshot by value. signalsInMainPane is found by scanning pane 0 on each call, so there is no
// stored flag to keep in step when signals are added or removed.
ChartUnitState CFxtUnit::ChartState() const
{
    ChartUnitState state;
    state.period = m_period;
    state.paneCount = m_paneCount;
    state.axisMode = m_axisMode;
    state.chartKind = m_chartKind;
    state.drawTool = m_drawTool;
    for (int i = 0; i < m_panes[0].count; ++i) {
        const INDEXINSTANCE* in = m_panes[0].slots[i];
        if (in != nullptr && (in->kind == KIND_TRADING || in->kind == KIND_COLORK)) state.signalsInMainPane = true;
    }
    return state;
}

// Kinds outside 0 to 2 and the kind already shown change nothing. The order matters: the rise-fall
// form is undone before the kind changes, and the indexes are calculated only once the bars have
// been rebuilt.
void CFxtUnit::SetChartKind(int kind)
{
    if (kind < 0 || kind > 2 || kind == m_chartKind) return;
    UndoRiseFall();
    m_chartKind = kind;
    RebuildAfterAdjust();  // adjusts the unmerged bars again, then merges them for the rise-fall kinds
    CalcIndexes();
    m_recalc = 1;
    m_layoutStale = 1;
    Paint();
}

// The base class goes first: the lines below use stock, record and market as they stand after its
// call, not the parameter.
int CFxtUnit::SetStock(int newStock)
{
    CUnitBase::SetStock(newStock);
    SetChartStock(stock, record);
    m_market = market;
    return 1;
}

// Paints whatever OnRequestData returned; without a stock it returns 0 and paints nothing.
int CFxtUnit::RequestData(bool askHost)
{
    if (stock < 0) return 0;
    const int result = OnRequestData(askHost);
    Paint();
    return result;
}

void CFxtUnit::OnSize(WPARAM position, LPARAM size)
{
    m_layoutStale = 1;
    m_recalc = 1;
    CUnitBase::ProcessMsg(WM_SIZE, position, size);
    if (!m_multi && m_user.fxtShowTab) {
        // The bottom is never raised above the top. If the strip were 20 high, an area from 100 to
        // 110 would end at 100 and not at 90; local.bottom is then 0, and Paint draws nothing.
        area.bottom = std::max(area.top, area.bottom - kTabStripHeight);
        local.bottom = area.bottom - area.top;
    }
    SetChartArea(ChartRect{0, 0, local.right, local.bottom});
}

// ChangeAdjustMode, LeaveView and MouseLeft also come here with VK_ESCAPE to leave the cursor. On
// the multi-stock page only Up and Down get past the second test, so those calls do not reach the
// cursor there.
int CFxtUnit::OnKeyDown(WPARAM key, LPARAM lParam)
{
    if (m_tooltip && m_tooltip->m_hWnd) m_tooltip->Activate(FALSE);
    if (m_multi && key != VK_UP && key != VK_DOWN) return 1;
    switch (key) {
    case VK_ESCAPE: CloseDataWindow(); return m_cursor.OnEscape();
    case VK_TAB: return OnTabKey();
    case VK_RETURN: return OnEnterKey();
    case VK_SPACE: return m_cursor.OnSpace();
    case VK_HOME:
    case VK_END:
        // While a cross cursor or a selected point is out, Home and End belong to it. Otherwise
        // End acts like the multiply key and Home like the divide key.
        if (m_crossCursor || m_selectedPointFlag) return m_cursor.OnHomeEnd(key == VK_HOME);
        return OnKeypadIndex(key == VK_END);
    case VK_LEFT:
    case VK_RIGHT: return m_cursor.OnLeftRight(key == VK_RIGHT, lParam);
    case VK_MULTIPLY:
    case VK_DIVIDE: return OnKeypadIndex(key == VK_MULTIPLY);
    case VK_PRIOR:
    case VK_NEXT: return m_cursor.OnPageKey();
    case VK_F8: return OnChar(']');
    case VK_DELETE: DeleteSelectedObject(); return 1;
    case VK_UP:
    case VK_DOWN:
        // GetKeyState sets the high bit while a key is held, so a negative result means Shift is
        // down.
        if (::GetKeyState(VK_SHIFT) < 0) return m_cursor.OnShiftArrow(key == VK_UP);
        return m_cursor.OnZoomKey(key == VK_UP);
    default: return 1;
    }
}

// The result decides where WM_CHAR goes: after a 0 ProcessMsg hands the character to the base
// class, after a 1 it stops there.
int CFxtUnit::OnChar(WPARAM ch)
{
    if (m_multi || !m_loaded) return 0;
    if (ch != '[' && ch != ']') return 0;
    // ']' steps the cycle by 1 and '[' by -1; the last argument makes SetPeriod read the bars
    // again.
    SetPeriod(StepPeriodCycle(m_period, ch == ']' ? 1 : -1), 1);
    // The shared texts are written before the data window is told, since NotifyDataWindow only
    // announces that they changed.
    FormatBarValues(m_lastVisible);
    NotifyDataWindow();
    return 1;
}

// Takes the count into the range 1 to kChartMaxPanes, then either fills new panes from the first
// free one up or clears surplus panes from the last one down. For a given call only one of the two
// loops has work.
void CFxtUnit::SetPaneCount(int count, bool keepTwoPaneToggle)
{
    if (m_multi) return;
    if (!keepTwoPaneToggle) m_twoPaneLayout = 0;
    m_prevPaneCount = m_paneCount;
    const int n = std::max(1, std::min(count, kChartMaxPanes));
    // Being static, this is shared by all units and goes on from call to call, so successive
    // fallbacks walk round the favourites.
    static int nextFavourite = 0;
    for (int i = m_paneCount; i < n; ++i) {
        // Three sources are tried in turn: the favourite saved for this pane (pane i uses entry i
        // - 1, as pane 0 has none), the formula removed last, then the next favourite in the
        // round.
        INDEXINSTANCE* in = i >= 1 ? AddIndexByName(KIND_INDICATOR, m_user.favUseZb[i - 1], -1) : nullptr;
        if (in == nullptr && m_removedCount > 0) in = AddIndex(KIND_INDICATOR, m_removedRing[--m_removedCount], -1);
        if (in == nullptr) in = AddIndexByName(KIND_INDICATOR, m_user.favUseZb[nextFavourite++ % kFavUseZbCount], -1);
        if (in == nullptr) break;
        ChartPane& pane = m_panes[i];
        pane = ChartPane();
        pane.slots[0] = in;
        pane.count = 1;
        // Raised only once the pane holds an instance, so a failed add above leaves the count at
        // the panes really filled.
        m_paneCount = i + 1;
        if (m_barCount > 0) {
            // The outputs need room before CalcIndexes fills them, and the ranges are taken from
            // the calculated values, so these four calls keep their order.
            AllocOutputs(in, m_barCount);
            CalcIndexes();
            CalcInstanceRange(in, m_firstVisible);
            CalcPaneRange(i);
        }
    }
    // Going from 4 panes to 2 clears pane 3, then pane 2. The test p >= 1 keeps pane 0 out of it.
    for (int p = m_paneCount - 1; p >= n && p >= 1; --p) {
        ChartPane& pane = m_panes[p];
        if (pane.count > 0 && pane.slots[0] != nullptr) {
            // Entry p - 1 is the one the filling loop reads for the same pane, so a pane closed
            // and opened again gets its index back. A name longer than the entry is cut.
            std::snprintf(m_user.favUseZb[p - 1], sizeof m_user.favUseZb[p - 1], "%s", pane.slots[0]->name);
            if (pane.slots[0]->kind == KIND_INDICATOR && m_removedCount < 16)
                m_removedRing[m_removedCount++] = pane.slots[0]->formula;
        }
        while (m_panes[p].count > 0 && m_paneCount > p) RemoveFromPane(p, m_panes[p].slots[0]);
    }
    // The chosen pane may just have gone; an index out of range falls to the last pane.
    if (m_currentPane < 0 || m_currentPane >= m_paneCount) m_currentPane = m_paneCount - 1;
    if (m_secondPane < 0 || m_secondPane >= m_paneCount) m_secondPane = m_paneCount - 1;
    // The user's saved pane count is left alone during the two-pane layout, so that toggle does
    // not overwrite it.
    if (!m_twoPaneLayout && flag == 0) m_user.zbWinNum = m_paneCount;
    m_layoutStale = 1;
    Paint();
}

// Answers that arrive when no stock is set are dropped. Any kind other than the two quote kinds is
// taken as bars, and quote answers are ignored when there is no codec.
void CFxtUnit::OnAnswer(int kind, const HostAnswer& answer)
{
    if (stock < 0) return;
    OptionalRef<CHostCodec> codec = Codec();
    if (kind == FXT_QUOTE) {
        if (codec) codec->ParseQuote(answer, record, &m_quote, nullptr);
    } else if (kind == FXT_EXT_QUOTE) {
        if (codec) codec->ParseExtQuote(answer, &m_quote, &m_extQuote, nullptr);
    } else {
        OnBarAnswer(answer);
    }
}

void CFxtUnit::OnStockPushed(int pushed)
{
    if (stock >= 0 && m_loaded && pushed == stock) RereadQuote();
}

// Before bars are loaded only the quote is copied from the stock table, without a paint.
// Afterwards the bars are updated too, unless the day test below stops it.
void CFxtUnit::RereadQuote()
{
    if (stock < 0 || record == nullptr) return;
    if (!m_loaded || m_barCount <= 0) {
        host->Session().StockData().GetStockQuote(record, &m_quote, nullptr, IsExtended() ? &m_extQuote : nullptr);
        return;
    }
    if (IsExtended()) {
        // Read into locals, so m_quote and m_extQuote stay as they are when the quote is from
        // another day.
        DSQUOTEEXT ext = {};
        QUOTERECORD quote = {};
        host->Session().StockData().GetStockQuote(record, &quote, nullptr, &ext);
        if (ext.quoteDate != host->Session().State().todayDate) return;
    } else if (host->Session().State().closedDayFlag) {
        return;
    }
    RereadQuoteAndUpdate(true);
    Paint();
}

// Does not paint: the mark shows at the next paint, which reads it through PaintFacts.
bool CFxtUnit::SetSelectedCell(bool selected)
{
    if (stock < 0) return false;
    m_selectedCell = selected ? 1 : 0;
    return true;
}

void CFxtUnit::SetAxisMode(int mode)
{
    if (stock < 0) return;
    m_axisMode = mode;
    m_recalc = 1;
    Paint();
}

void CFxtUnit::RunIndicatorCommand(IndicatorCommand command, int commandId)
{
    if (stock < 0) return;
    switch (command) {
    case IndicatorCommand::kChooseFormula: ChooseFormula(commandId); break;
    case IndicatorCommand::kPick: PickIndicator(commandId, true); break;
    case IndicatorCommand::kPickDialog: PickIndicator(kPickIndicatorDialogCommand, false); break;
    case IndicatorCommand::kParams:
        OnIndexParams();
        Paint();
        break;
    case IndicatorCommand::kRangeColour: OnRangeColour(); break;
    case IndicatorCommand::kEditFormula: EditFormula(); break;
    case IndicatorCommand::kUsage:
        OnIndexUsage();
        Paint();
        break;
    case IndicatorCommand::kRemoveSignals: RemoveSignals(); break;
    }
}

// Without a stock the 0 makes SetPeriod store the period and its slot and read nothing.
void CFxtUnit::ChangePeriod(int period) { SetPeriod(period, stock >= 0 ? 1 : 0); }

// Reads no bars in either branch. With a stock the fields are set directly, which also gets past
// SetPeriod's refusal while an online answer is awaited.
void CFxtUnit::InitPeriod(int period)
{
    if (stock < 0) {
        SetPeriod(period, 0);
        return;
    }
    m_period = static_cast<uint8_t>(InitialPeriod(period));
    m_periodSlot = static_cast<uint8_t>(PeriodSlotOf(m_period));
}

// ----- the host view's chart commands -----

void CFxtUnit::SelectIndex(int formula, bool special)
{
    if (stock < 0) return;
    SetPaneIndex(m_currentPane, formula, special ? KIND_SPECIAL : KIND_INDICATOR, 1);
    Paint();
}

void CFxtUnit::SetSubIndex(int formula)
{
    if (stock >= 0) SetPaneIndex(m_currentPane, formula, KIND_INDICATOR, 0);
}

// Works on the selected object's own pane and formula, which need not be the current pane.
void CFxtUnit::ReapplyIndex()
{
    if (stock < 0) return;
    if (m_object.selected) SetPaneIndex(m_object.pane, m_object.formula, KIND_INDICATOR, 1);
    Paint();
}

void CFxtUnit::IndexParamsChanged()
{
    if (stock >= 0) OnIndexParamChanged();
}

void CFxtUnit::FormulasChanged()
{
    if (stock < 0) return;
    for (INDEXINSTANCE* in = Instances(); in != nullptr; in = in->next)
        if (IsFormulaKind(in->kind)) RecalcInstance(in);
    m_recalc = 1;
    Paint();
}

int CFxtUnit::ApplyFormula(const FormulaChoice& choice) { return stock >= 0 ? OnApplyFormula(choice) : 0; }

// A value of 0 removes the signals, 1 applies the named one as KIND_TRADING, and any other value
// as KIND_COLORK.
int CFxtUnit::ApplyTradeSystem(int which, const char* name)
{
    if (stock < 0) return 0;
    if (which == 0) {
        RemoveSignals();
        return 1;
    }
    return ApplySignalByName(which == 1 ? KIND_TRADING : KIND_COLORK, name);
}

void CFxtUnit::ChangeAdjustMode(int mode)
{
    if (stock < 0) return;
    // The cursor is left through Escape before SetAdjustMode rewrites the bars it stands on.
    if (m_crossCursor || m_selectedPointFlag) OnKeyDown(VK_ESCAPE, 0);
    SetAdjustMode(mode);
    Paint();
}

void CFxtUnit::RunOverlayCommand(OverlayCommand command)
{
    if (stock < 0) return;
    switch (command) {
    case OverlayCommand::kAdd: OnAddOverlayCommand(); break;
    case OverlayCommand::kAuto:
        ApplyAutoOverlays(true);
        m_recalc = 1;
        Paint();
        break;
    case OverlayCommand::kOff:
        RemoveOverlays();
        // Both must be cleared: with the switches off CollectAutoOverlays falls back on the
        // remembered list, so a count above 0 could bring overlays back at the next
        // ApplyAutoOverlays.
        m_user.autoOverlay[0].switches = 0;
        m_user.autoOverlay[0].count = 0;
        break;
    }
}

void CFxtUnit::ShowInfoMine(int firstTitle)
{
    if (stock < 0) return;
    ShowInfoPages(true, false, firstTitle);
    Paint();
}

// A negative result is raised to 0, the same answer as for no stock; the two methods below do
// likewise.
int CFxtUnit::ShowIntervalStats(int range) { return stock >= 0 ? std::max(0, OnIntervalStats(range)) : 0; }

int CFxtUnit::HistoryRecall(int how) { return stock >= 0 ? std::max(0, OnHistoryRecall(how)) : 0; }

int CFxtUnit::StepDayBar(int direction) { return stock >= 0 ? std::max(0, OnStepDayBar(direction)) : 0; }

// With true only the data window is closed; the Escape path closes it and leaves the cursor as
// well.
int CFxtUnit::LeaveView(bool closeDataWindow)
{
    if (stock < 0) return 0;
    if (closeDataWindow)
        CloseDataWindow();
    else
        OnKeyDown(VK_ESCAPE, 0);
    return 1;
}

int CFxtUnit::MouseLeft()
{
    if (stock < 0) return 0;
    OnKeyDown(VK_ESCAPE, 0);
    return 1;
}

void CFxtUnit::Repaint(bool askFirst)
{
    if (askFirst && stock >= 0) OnRequestData(true);
    // Goes through ProcessMsg and not straight to Paint, so that a unit without a stock gets
    // PaintEmpty.
    ProcessMsg(WM_PAINT, 0, 0);
}

// The three messages compared first are acted on even without a stock. After them an empty unit
// answers only paint and size itself and leaves the rest to the base class.
int CFxtUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MineTitlesMessage()) {
        OnMineTitles(wParam);
        return 1;
    }
    if (message == DiaryMessage()) {
        OnReReadDiary(wParam);
        return 1;
    }
    if (message == ClassifiedInfoMessage()) {
        OnClassifiedInfo(wParam);
        return 1;
    }
    if (stock < 0) {
        if (message == WM_PAINT) {
            PaintEmpty();
            return 1;
        }
        if (message == WM_SIZE) {
            OnSize(wParam, lParam);
            return 1;
        }
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    }

    bool handled = true;
    switch (message) {
    case WM_SIZE: OnSize(wParam, lParam); return 1;
    case WM_PAINT: Paint(); return 1;
    case WM_KEYDOWN:
        // Until the bars are loaded, keys other than Escape, Page Up and Page Down are swallowed
        // here and do not reach the base class.
        if (!m_loaded && wParam != VK_ESCAPE && wParam != VK_PRIOR && wParam != VK_NEXT) return 1;
        return OnKeyDown(wParam, lParam);
    case WM_CHAR:
        if (OnChar(wParam)) return 1;
        break;
    case WM_TIMER: OnRefreshTick(); return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return OnMouseMessage(message, lParam);
    case WM_COMMAND:
        if (LOWORD(wParam) == kDeleteUserLineCommand) DeleteSelectedUserLine();
        handled = false;
        break;
    default: handled = false; break;
    }
    // A character OnChar refused arrives with handled still true; PassedOnAfterwards is what sends
    // it on.
    if (handled && !PassedOnAfterwards(message)) return 1;
    return CUnitBase::ProcessMsg(message, wParam, lParam);
}

}  // namespace units
