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

constexpr int kPickIndicatorDialogCommand = 34018;
constexpr int kDeleteUserLineCommand = 4125;

// After acting, these go on to the base class, whose result is returned.
bool PassedOnAfterwards(UINT message) {
    return message == WM_CHAR || message == WM_COMMAND || (message >= 1124 && message <= 1139) ||
           message == UM_SETPANECOUNT || message == UM_SETADJUSTMODE || message == 1152 || message == 1154 ||
           message == UM_FORMULASCHANGED || message == UM_APPLYFORMULA || message == UM_SETSUBINDEX;
}

}  // namespace

ChartUnitState CFxtUnit::ChartState() const {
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

void CFxtUnit::SetChartKind(int kind) {
    if (kind < 0 || kind > 2 || kind == m_chartKind) return;
    UndoRiseFall();
    m_chartKind = kind;
    RebuildAfterAdjust();   // adjusts the unmerged bars again, then merges them for the rise-fall kinds
    CalcIndexes();
    m_recalc = 1;
    m_layoutStale = 1;
    Paint();
}

int CFxtUnit::SetStock(int newStock) {
    CUnitBase::SetStock(newStock);
    SetChartStock(stock, record);
    m_market = market;
    return 1;
}

int CFxtUnit::RequestData(bool askHost) {
    if (stock < 0) return 0;
    const int result = OnRequestData(askHost);
    Paint();
    return result;
}

void CFxtUnit::OnSize(WPARAM position, LPARAM size) {
    m_layoutStale = 1;
    m_recalc = 1;
    CUnitBase::ProcessMsg(WM_SIZE, position, size);
    if (!m_multi && m_user.fxtShowTab) {
        area.bottom = std::max(area.top, area.bottom - kTabStripHeight);
        local.bottom = area.bottom - area.top;
    }
    SetChartArea(ChartRect{0, 0, local.right, local.bottom});
}

int CFxtUnit::OnKeyDown(WPARAM key, LPARAM lParam) {
    if (m_tooltip && m_tooltip->m_hWnd) m_tooltip->Activate(FALSE);
    if (m_multi && key != VK_UP && key != VK_DOWN) return 1;
    switch (key) {
    case VK_ESCAPE:
        CloseDataWindow();
        ClearIntervalMarks();
        if (!m_crossCursor && !m_selectedPointFlag) return 0;
        EraseCrossOnView();
        m_crossCursor = 0;
        m_selectedPointFlag = 0;
        m_selectedBar = -1;
        if (m_barCount > 0) m_cursorBar = std::max(0, std::min(m_lastVisible, m_barCount - 1));
        m_leftEdge = 0;
        m_rightEdge = 0;
        FormatBarValues(m_barCount - 1);
        return 1;
    case VK_TAB:
        return OnTabKey();
    case VK_RETURN:
        return OnEnterKey();
    case VK_SPACE:
        return OnSpaceMark();
    case VK_HOME:
    case VK_END:
        if (m_crossCursor || m_selectedPointFlag) return OnHomeEnd(key == VK_HOME);
        return OnKeypadIndex(key == VK_END);
    case VK_LEFT:
    case VK_RIGHT:
        return OnLeftRight(key == VK_RIGHT, lParam);
    case VK_MULTIPLY:
    case VK_DIVIDE:
        return OnKeypadIndex(key == VK_MULTIPLY);
    case VK_PRIOR:
    case VK_NEXT:
        FormatBarValues(m_cursorBar);
        NotifyDataWindow();
        return 1;
    case VK_F8:
        return OnChar(']');
    case VK_DELETE:
        DeleteSelectedObject();
        return 1;
    case VK_UP:
    case VK_DOWN:
        if (::GetKeyState(VK_SHIFT) < 0) return OnShiftArrow(key == VK_UP);
        return OnZoomKey(key == VK_UP);
    default:
        return 1;
    }
}

int CFxtUnit::OnChar(WPARAM ch) {
    if (m_multi || !m_loaded) return 0;
    if (ch != '[' && ch != ']') return 0;
    SetPeriod(StepPeriodCycle(m_period, ch == ']' ? 1 : -1), 1);
    FormatBarValues(m_lastVisible);
    NotifyDataWindow();
    return 1;
}

void CFxtUnit::SetPaneCount(int count, LPARAM lParam) {
    if (m_multi) return;
    if (lParam == 0) m_twoPaneLayout = 0;
    m_prevPaneCount = m_paneCount;
    const int n = std::max(1, std::min(count, kChartMaxPanes));
    static int nextFavourite = 0;
    for (int i = m_paneCount; i < n; ++i) {
        INDEXINSTANCE* in = i >= 1 ? AddIndexByName(KIND_INDICATOR, m_user.favUseZb[i - 1], -1) : nullptr;
        if (in == nullptr && m_removedCount > 0) in = AddIndex(KIND_INDICATOR, m_removedRing[--m_removedCount], -1);
        if (in == nullptr) in = AddIndexByName(KIND_INDICATOR, m_user.favUseZb[nextFavourite++ % kFavUseZbCount], -1);
        if (in == nullptr) break;
        ChartPane& pane = m_panes[i];
        pane = ChartPane();
        pane.slots[0] = in;
        pane.count = 1;
        m_paneCount = i + 1;
        if (m_barCount > 0) {
            AllocOutputs(in, m_barCount);
            CalcIndexes();
            CalcInstanceRange(in, m_firstVisible);
            CalcPaneRange(i);
        }
    }
    for (int p = m_paneCount - 1; p >= n && p >= 1; --p) {
        ChartPane& pane = m_panes[p];
        if (pane.count > 0 && pane.slots[0] != nullptr) {
            std::snprintf(m_user.favUseZb[p - 1], sizeof m_user.favUseZb[p - 1], "%s", pane.slots[0]->name);
            if (pane.slots[0]->kind == KIND_INDICATOR && m_removedCount < 16)
                m_removedRing[m_removedCount++] = pane.slots[0]->formula;
        }
        while (m_panes[p].count > 0 && m_paneCount > p) RemoveFromPane(p, m_panes[p].slots[0]);
    }
    if (m_currentPane < 0 || m_currentPane >= m_paneCount) m_currentPane = m_paneCount - 1;
    if (m_secondPane < 0 || m_secondPane >= m_paneCount) m_secondPane = m_paneCount - 1;
    if (!m_twoPaneLayout && flag == 0) m_user.zbWinNum = m_paneCount;
    m_layoutStale = 1;
    Paint();
}

void CFxtUnit::OnAnswer(int kind, const HostAnswer& answer) {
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

void CFxtUnit::OnStockPushed(int pushed) {
    if (stock >= 0 && m_loaded && pushed == stock) RereadQuote();
}

void CFxtUnit::RereadQuote() {
    if (stock < 0 || record == nullptr) return;
    if (!m_loaded || m_barCount <= 0) {
        host->Session().StockData().GetStockQuote(record, &m_quote, nullptr, IsExtended() ? &m_extQuote : nullptr);
        return;
    }
    if (IsExtended()) {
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

bool CFxtUnit::SetSelectedCell(bool selected) {
    if (stock < 0) return false;
    m_selectedCell = selected ? 1 : 0;
    return true;
}

void CFxtUnit::SetAxisMode(int mode) {
    if (stock < 0) return;
    m_axisMode = mode;
    m_recalc = 1;
    Paint();
}

void CFxtUnit::RunIndicatorCommand(IndicatorCommand command, int commandId) {
    if (stock < 0) return;
    switch (command) {
    case IndicatorCommand::kChooseFormula:
        ChooseFormula(commandId);
        break;
    case IndicatorCommand::kPick:
        PickIndicator(commandId, true);
        break;
    case IndicatorCommand::kPickDialog:
        PickIndicator(kPickIndicatorDialogCommand, false);
        break;
    case IndicatorCommand::kParams:
        OnIndexParams();
        Paint();
        break;
    case IndicatorCommand::kRangeColour:
        OnRangeColour();
        break;
    case IndicatorCommand::kEditFormula:
        EditFormula();
        break;
    case IndicatorCommand::kUsage:
        OnIndexUsage();
        Paint();
        break;
    case IndicatorCommand::kRemoveSignals:
        RemoveSignals();
        break;
    }
}

void CFxtUnit::ChangePeriod(int period) { SetPeriod(period, stock >= 0 ? 1 : 0); }

void CFxtUnit::InitPeriod(int period) {
    if (stock < 0) {
        SetPeriod(period, 0);
        return;
    }
    m_period = static_cast<uint8_t>(InitialPeriod(period));
    m_periodSlot = static_cast<uint8_t>(PeriodSlotOf(m_period));
}

int CFxtUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) {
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
        // Before its stock a unit keeps the settings a layout or its host gives it, and loads nothing.
        if (message == UM_SETPANECOUNT) SetPaneCount(static_cast<int>(wParam), lParam);
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    }

    int result = 1;
    bool handled = true;
    switch (message) {
    case WM_SIZE:
        OnSize(wParam, lParam);
        return 1;
    case WM_PAINT:
        if (wParam == 1) OnRequestData(lParam == 0);
        Paint();
        return 1;
    case WM_KEYDOWN:
        if (!m_loaded && wParam != VK_ESCAPE && wParam != VK_PRIOR && wParam != VK_NEXT) return 1;
        return OnKeyDown(wParam, lParam);
    case WM_CHAR:
        if (OnChar(wParam)) return 1;
        break;
    case WM_TIMER:
        OnRefreshTick();
        return 1;
    case 1141:
        return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return OnMouseMessage(message, lParam);
    case UM_SELECTINDEX:
    case UM_SELECTSPECIAL:
        SetPaneIndex(m_currentPane, static_cast<int>(wParam), message == UM_SELECTINDEX ? KIND_INDICATOR : KIND_SPECIAL, 1);
        Paint();
        break;
    case UM_SETPANECOUNT:
        SetPaneCount(static_cast<int>(wParam), lParam);
        break;
    case UM_SETADJUSTMODE:
        if (m_crossCursor || m_selectedPointFlag) OnKeyDown(VK_ESCAPE, 0);
        SetAdjustMode(static_cast<int>(wParam));
        Paint();
        break;
    case UM_ADDOVERLAY:
        OnAddOverlayCommand();
        break;
    case UM_AUTOOVERLAY:
        ApplyAutoOverlays(true);
        m_recalc = 1;
        Paint();
        break;
    case UM_OVERLAYOFF:
        RemoveOverlays();
        m_user.autoOverlay[0].switches = 0;
        m_user.autoOverlay[0].count = 0;
        break;
    case UM_SETSUBINDEX:
        SetPaneIndex(m_currentPane, static_cast<int>(wParam), KIND_INDICATOR, 0);
        break;
    case UM_SHOWINFOMINE:
        ShowInfoPages(true, false, static_cast<int>(wParam));
        Paint();
        return 1;
    case UM_REAPPLYINDEX:
        if (m_object.selected) SetPaneIndex(m_object.pane, m_object.formula, KIND_INDICATOR, 1);
        Paint();
        break;
    case UM_TRADESYSTEM:
        if (wParam == 0) RemoveSignals();
        else result = ApplySignalByName(wParam == 1 ? KIND_TRADING : KIND_COLORK, reinterpret_cast<const char*>(lParam));
        return result;
    case UM_INDEXPARAMCHANGED:
        OnIndexParamChanged();
        break;
    case UM_FORMULASCHANGED:
        for (INDEXINSTANCE* in = Instances(); in != nullptr; in = in->next)
            if (IsFormulaKind(in->kind)) RecalcInstance(in);
        m_recalc = 1;
        Paint();
        break;
    case UM_APPLYFORMULA:
        result = OnApplyFormula(wParam, lParam);
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == kDeleteUserLineCommand) DeleteSelectedUserLine();
        handled = false;
        break;
    case UM_HISTORYRECALL:
        result = OnHistoryRecall(wParam);
        if (result < 0) return CUnitBase::ProcessMsg(message, wParam, lParam);
        return result;
    case UM_KLINESTATS:
        result = OnIntervalStats(wParam);
        if (result < 0) return CUnitBase::ProcessMsg(message, wParam, lParam);
        return result;
    case UM_STEPDAYBAR:
        result = OnStepDayBar(wParam);
        if (result < 0) return CUnitBase::ProcessMsg(message, wParam, lParam);
        return result;
    case UM_CLOSEDATAWINDOW:
        if (wParam == 1) CloseDataWindow();
        else OnKeyDown(VK_ESCAPE, 0);
        return 1;
    case UM_MOUSELEFT:
        OnKeyDown(VK_ESCAPE, 0);
        return 1;
    default:
        handled = false;
        break;
    }
    if (handled && !PassedOnAfterwards(message)) return result;
    return CUnitBase::ProcessMsg(message, wParam, lParam);
}

}  // namespace units
