// The unit host view's chart commands, their menu states and the keys it takes before the framework.
#include <windows.h>
#include <commctrl.h>

#include "core/categories.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/shell_host.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "settings/user_settings.h"
#include "units/fixed_tq_dlg.h"
#include "units/logic/layout_file.h"
#include "units/unit_messages.h"
#include "units/unit_view.h"

namespace units {
namespace {

// The information library's message that shows the investment diary of the stock.
const UINT kDiaryMessage = ::RegisterWindowMessageA("ReReadGGBWMessage");

// Used in two directions: PreTranslateMessage sends it to the view itself, and ToggleAutoPage
// passes it on to the quote grid units as their own WM_COMMAND.
constexpr unsigned kAutoPageCommand = 115;
// The UnitTest bits TU_EXISTS 0x1, TU_SHOWN 0x4 and TU_REAL 0x10 added up; TestUnit passes a slot
// only when every one of them holds.
constexpr int kRealShownUnit = 0x15;  // exists, shown, a real unit

// The indicator menu's commands: their route names each by its number; the K-line unit takes them typed.
bool IndicatorCommandOf(int message, CUnitBase::IndicatorCommand* command)
{
    using C = CUnitBase::IndicatorCommand;
    // On false *command is left unwritten, so a caller may read it only after a true result.
    switch (message) {
    case UM_CHOOSEINDEX: *command = C::kChooseFormula; return true;
    case UM_PICKINDEX: *command = C::kPick; return true;
    case UM_PICKINDEXDLG: *command = C::kPickDialog; return true;
    case UM_INDEXPARAMS: *command = C::kParams; return true;
    case UM_RANGECOLOR: *command = C::kRangeColour; return true;
    case UM_EDITFORMULA: *command = C::kEditFormula; return true;
    case UM_INDEXUSAGE: *command = C::kUsage; return true;
    case UM_REMOVESIGNALS: *command = C::kRemoveSignals; return true;
    default: return false;
    }
}

}  // namespace

// The dialog is opened on local copies and the settings are written back only after IDOK, so a
// cancel leaves both the fixed date and partTQ as they were. The result tells AdjustCommand
// whether to go on.
bool CUnitView::RunFixedTqDialog()
{
    CapitalSettings& capital = m_session.State().capital;
    int startDate = capital.fixedDate;
    bool backward = m_user.partTQ;
    CFixedTqDlg dialog(startDate, backward, this);
    if (dialog.DoModal() != IDOK) return false;
    capital.fixedDate = startDate;
    m_user.partTQ = backward;
    return true;
}

// NextAdjustMode works out the new mode and whether a fixed date must be asked for first. The mode
// is stored only after that question is answered with OK, so a cancelled dialog changes neither
// m_adjustMode nor any unit.
void CUnitView::AdjustCommand(unsigned id)
{
    bool askFixedDate = false;
    const int next = NextAdjustMode(id, m_adjustMode, &askFixedDate);
    if (askFixedDate && !RunFixedTqDialog()) return;
    m_adjustMode = next;
    // Each K-line unit changes the process-wide setting from the value it had before the command.
    int& setting = m_session.State().capital.adjustType;
    // setting is a reference to the shared value, which a unit may change inside ChangeAdjustMode.
    // Putting the remembered value back before each call lets every unit start from the same
    // state; otherwise the second of two K-line units would start from what the first one left.
    // After the loop the last unit's result stands.
    const int remembered = setting;
    for (int i = 0; i < m_units.count; ++i) {
        const UnitSlot& s = m_units.slots[i];
        if (s.type != FXT_UNIT || s.unit == nullptr || s.hidden) continue;
        setting = remembered;
        s.unit->ChangeAdjustMode(UnitAdjustParam(id));
    }
}

// Works on the focused chart, K-line or intraday, and does nothing without one. Each of the two
// kinds has its own switches: record 0 for K-line, 1 for intraday, the same indexing
// CurrentMenuFacts uses for the menu state.
void CUnitView::AutoOverlayCommand(unsigned id)
{
    CUnitBase* chart = FocusedOfType(-1);
    if (chart == nullptr) return;
    const bool kline = m_units.slots[m_units.focus].type == FXT_UNIT;
    AutoOverlaySettings& record = m_user.autoOverlay[kline ? 0 : 1];
    const OverlayChange change = ToggleAutoOverlay(id, record.switches, kline);
    // Stored before the unit is called, because the call itself says only off or auto and does not
    // carry the switches.
    record.switches = change.switches;
    chart->RunOverlayCommand(change.overlayOff ? CUnitBase::OverlayCommand::kOff : CUnitBase::OverlayCommand::kAuto);
}

void CUnitView::MultiDayCommand(unsigned id)
{
    CUnitBase* zst = FocusedOfType(ZST_UNIT);
    if (zst == nullptr) return;
    // With the quote host online the command waits for the unit's day data and is dropped until it
    // is loaded; offline this test does not apply.
    if (QuoteHostOnline() && !zst->ChartState().dayDataLoaded) return;
    ResetRefreshTimer();
    // The day count is the distance from 5070: 5073 gives multi-day on with a count of 3, while
    // 5070 itself turns it off with a count of 0. An id below 5070 would come out negative, so
    // only ids from 5070 up may be routed here.
    m_user.zstMultiDay = id != 5070;
    m_user.zstMultiDayCount = id == 5070 ? 0 : static_cast<int>(id - 5070);
    zst->MultiDayChanged();
}

void CUnitView::ToggleAutoPage()
{
    // Only switching on asks the user; switching off takes effect at once.
    if (!m_autoPaging && !ConfirmAutoPageTurn(m_hWnd)) return;
    m_autoPaging = !m_autoPaging;
    for (int i = 0; i < m_units.count; ++i)
        if (m_units.slots[i].type == HQGRID_UNIT && TestUnit(i, kRealShownUnit))
            m_units.slots[i].unit->ProcessMsg(WM_COMMAND, kAutoPageCommand, 0);
}

// The result says whether the view owns the command, not whether anything happened: a command
// whose target unit is missing still returns true, so it is not offered to another handler.
bool CUnitView::OnUnitCommand(unsigned id)
{
    const CommandRoute route = RouteUnitCommand(id);
    // Looked up only when a case calls it. Routes with another target get null, which most cases
    // treat as nothing to do, while the info mine and diary cases open an assist page instead.
    auto target = [&]() -> CUnitBase* {
        switch (route.target) {
        case CommandTarget::kKLine: return FocusedOfType(FXT_UNIT);
        case CommandTarget::kIntraday: return FocusedOfType(ZST_UNIT);
        case CommandTarget::kChart: return FocusedOfType(-1);
        default: return nullptr;
        }
    };
    const int stock = GetCurrentStock();
    switch (route.action) {
    case CommandAction::kNone: return false;
    case CommandAction::kPrint: OnFilePrint(); return true;
    // Claimed without any work. Since the action is not kNone, OnCmdMsg also answers the menus'
    // handler probe with TRUE, which keeps the item enabled.
    case CommandAction::kKeepEnabled: return true;
    case CommandAction::kSend:
        if (CUnitBase* unit = target()) {
            // The routes name the commands by their numbers; the units take them as typed calls.
            CUnitBase::IndicatorCommand command;
            if (route.message == UM_SETPERIOD) {
                unit->ChangePeriod(route.wParam);
            } else if (IndicatorCommandOf(route.message, &command)) {
                unit->RunIndicatorCommand(command, route.wParam);
            } else if (route.message == UM_SETPANECOUNT) {
                unit->SetPaneCount(route.wParam, false);
            } else if (route.message == UM_ADDOVERLAY) {
                unit->RunOverlayCommand(CUnitBase::OverlayCommand::kAdd);
            } else if (route.message == UM_OVERLAYOFF) {
                unit->RunOverlayCommand(CUnitBase::OverlayCommand::kOff);
            }
        }
        return true;
    case CommandAction::kSetAxisMode:
        // The setting follows the chart: with no target unit the stored axis mode stays unchanged
        // too.
        if (CUnitBase* unit = target()) {
            unit->SetAxisMode(route.wParam);
            m_user.mainAxis = route.wParam;
        }
        return true;
    case CommandAction::kSetChartKind:
        if (CUnitBase* unit = target()) {
            unit->SetChartKind(route.wParam);
            unit->Repaint(true);
        }
        return true;
    case CommandAction::kSetDrawTool:
        if (CUnitBase* unit = target()) unit->SetDrawTool(static_cast<int>(id));
        return true;
    case CommandAction::kAdjust: AdjustCommand(id); return true;
    case CommandAction::kBarStyle:
        if (CUnitBase* unit = target()) {
            // The rule takes the current style and solid flag together and returns both, so both
            // are written back, before the repaint that should show them.
            const BarStyle next = ApplyBarStyle(id, BarStyle{m_user.mainZb, m_user.realUPK});
            m_user.mainZb = next.style;
            m_user.realUPK = next.solid;
            unit->Repaint(false);
        }
        return true;
    case CommandAction::kAutoOverlay: AutoOverlayCommand(id); return true;
    case CommandAction::kStatistics:
        if (CUnitBase* unit = target()) unit->ShowIntervalStats(route.wParam);
        return true;
    case CommandAction::kHistoryRecall:
        if (CUnitBase* unit = target()) {
            // Ends auto paging through the flag alone; the confirmation and the grid command of
            // ToggleAutoPage are not involved.
            m_autoPaging = false;
            unit->HistoryRecall(1);
        }
        return true;
    case CommandAction::kTabKey:
        if (CUnitBase* unit = target()) unit->ProcessMsg(WM_KEYDOWN, VK_TAB, 0);
        return true;
    // Sent to the view's own window, so the menu command takes the same path as a WM_KEYDOWN
    // delivered to it.
    case CommandAction::kDeleteKey: SendMessage(WM_KEYDOWN, VK_DELETE, 0); return true;
    case CommandAction::kDeleteKeyOnKLine: {
        // Reads the focused slot directly instead of calling FocusedOfType, so the hidden flag
        // plays no part; the key is sent only if the slot holds a K-line unit.
        const int focus = m_units.focus;
        if (focus >= 0 && m_units.slots[focus].unit != nullptr && m_units.slots[focus].type == FXT_UNIT)
            SendMessage(WM_KEYDOWN, VK_DELETE, 0);
        return true;
    }
    case CommandAction::kMultiDay: MultiDayCommand(id); return true;
    case CommandAction::kInfoMine:
        // The warning does not end the command: the unit's info mine or the assist page is still
        // opened afterwards.
        if (!m_shell.InfoConnected())
            m_session.Shell().ShowMessage(m_hWnd, "请先连接资讯主站!", nullptr, MB_ICONWARNING);
        if (CUnitBase* unit = target())
            unit->ShowInfoMine(0);
        else
            m_shell.ShowAssistPage(4);
        return true;
    case CommandAction::kDiary:
        if (CUnitBase* unit = target())
            unit->ProcessMsg(kDiaryMessage, 1, 0);
        else
            m_shell.ShowAssistPage(6);
        return true;
    case CommandAction::kShareReform:
        // The view reports -1 when it shows no stock, so this is tested before the table lookup.
        // Either failure ends the command quietly; the message below is only for a valid stock
        // without an entry.
        if (stock < 0 || m_session.StockData().GetStockByIndex(stock) == nullptr) return true;
        if (!m_shell.ShowShareReform(stock))
            m_session.Shell().ShowMessage(m_hWnd, "无相关股改信息!", nullptr, MB_ICONWARNING);
        return true;
    case CommandAction::kBlocksOfStock:
        if (stock >= 0) m_shell.ShowBlocksOfStock(stock);
        return true;
    case CommandAction::kAddToBlock:
    case CommandAction::kRemoveFromBlock:
        if (const STOCKRECORD* r = m_session.StockData().GetStockByIndex(stock)) {
            const int market = GetStockMarket(r);
            if (route.action == CommandAction::kAddToBlock)
                m_session.Shell().RunAddToBlockDialog(r->code, market);
            else
                m_session.Shell().RunStockBlocksDialog(r->code, market);
        }
        return true;
    case CommandAction::kMark:
        if (STOCKRECORD* r = m_session.StockData().GetStockByIndex(stock)) {
            SetStockMark(r, route.wParam);
            if (route.wParam > 0)
                for (int i = 0; i < m_units.count && m_units.slots[i].unit != nullptr; ++i)
                    if (m_units.slots[i].type == HQ_UNIT) m_units.slots[i].unit->Repaint(false);
        }
        return true;
    case CommandAction::kZstAxis: {
        m_user.zstAxis10 = !m_user.zstAxis10;
        // A copy of the list, because a handler run by SendMessage could build or destroy a view
        // and change the original during the loop.
        const std::vector<CUnitView*> views = LiveViews();
        for (CUnitView* view : views)
            if (view->m_hWnd != nullptr) view->SendMessage(UM_ZSTAXISCHANGED, 0, 0);
        return true;
    }
    case CommandAction::kAutoPage: ToggleAutoPage(); return true;
    case CommandAction::kPrintPreview:
        // Finishes pending painting first, since printing works from a copy of the view.
        UpdateWindow();
        OnFilePrintPreview();
        return true;
    }
    return false;
}

// Collects the state UnitMenuState decides on, so that the rule itself needs no window. Without a
// unit in the focused slot the focus fields keep their defaults, and overlay switches are filled
// in only for the two chart types.
MenuFacts CUnitView::CurrentMenuFacts() const
{
    MenuFacts f;
    const int focus = m_units.focus;
    if (focus >= 0 && focus < kMaxUnitSlots && m_units.slots[focus].unit != nullptr) {
        const UnitSlot& s = m_units.slots[focus];
        f.focusedType = s.type;
        f.focusedHidden = s.hidden;
        f.chart = s.unit->ChartState();
        if (s.type == FXT_UNIT || s.type == ZST_UNIT)
            f.overlaySwitches = m_user.autoOverlay[s.type == FXT_UNIT ? 0 : 1].switches;
    }
    f.adjustMode = m_adjustMode;
    f.barStyle = BarStyle{m_user.mainZb, m_user.realUPK};
    f.zstAxis10 = m_user.zstAxis10;
    f.multiDay = m_user.zstMultiDay;
    f.multiDayCount = m_user.zstMultiDayCount;
    f.currentStock = GetCurrentStock();
    if (const STOCKRECORD* r = m_session.StockData().GetStockByIndex(f.currentStock)) f.stockMark = r->mark;
    f.autoPage = m_autoPaging;
    return f;
}

// On false neither output is written; OnCmdMsg then leaves the item to the base class.
bool CUnitView::UnitCommandState(unsigned id, bool* enabled, bool* checked) const
{
    const MenuState state = UnitMenuState(id, CurrentMenuFacts());
    if (!state.handled) return false;
    *enabled = state.enabled;
    *checked = state.checked;
    return true;
}

BOOL CUnitView::OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo)
{
    if (code == FW_CN_UPDATE_COMMAND_UI && extra != nullptr) {
        bool enabled = true, checked = false;
        if (UnitCommandState(id, &enabled, &checked)) {
            CCmdUI* ui = static_cast<CCmdUI*>(extra);
            ui->Enable(enabled);
            ui->SetCheck(checked ? 1 : 0);
            return TRUE;
        }
    } else if (code == FW_CN_COMMAND && (extra == nullptr || handlerInfo != nullptr)) {
        // The menus ask for a handler (handlerInfo set, with their own update object as extra) before they
        // show an item that no update handler enabled: the unit commands have one.
        const CommandAction action = RouteUnitCommand(id).action;
        if (action != CommandAction::kNone) {
            // A probe only asks whether a handler exists, so it is answered without running the
            // command.
            if (handlerInfo != nullptr) return TRUE;
            OnUnitCommand(id);
            return TRUE;
        }
    }
    return CView::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CUnitView::PreTranslateMessage(MSG* msg)
{
    // Every message is relayed to the charts' tooltip windows before any key decision, because the
    // keys taken below return early. The loop ends at the first slot without a unit.
    for (int i = 0; i < m_units.count && m_units.slots[i].unit != nullptr; ++i) {
        const int type = m_units.slots[i].type;
        if (type != FXT_UNIT && type != ZST_UNIT) continue;
        if (HWND tip = m_units.slots[i].unit->ToolTip())
            ::SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    }
    KeyFacts facts;
    facts.message = msg->message;
    facts.key = static_cast<unsigned>(msg->wParam);
    // A negative GetKeyState result means the key is down, as of the message being processed.
    facts.ctrl = ::GetKeyState(VK_CONTROL) < 0;
    facts.shift = ::GetKeyState(VK_SHIFT) < 0;
    const int focus = m_units.focus;
    if (focus >= 0 && focus < kMaxUnitSlots && m_units.slots[focus].unit != nullptr) {
        facts.focusedType = m_units.slots[focus].type;
        facts.focusedHidden = m_units.slots[focus].hidden;
    }
    facts.wizardOpen = m_wizardOpen;
    const KeyDecision decision = TranslateViewKey(facts);
    switch (decision.action) {
    case KeyAction::kPass: break;
    case KeyAction::kF8ToUnit: FocusedKLine()->ProcessMsg(WM_KEYDOWN, VK_F8, 0); return TRUE;
    // Posted, so the command runs after this key message is finished.
    case KeyAction::kPostCommand: PostMessage(WM_COMMAND, decision.command, 0); return TRUE;
    case KeyAction::kPostFrameCommand:
        ::PostMessageA(::GetAncestor(m_hWnd, GA_ROOT), WM_COMMAND, decision.command, 0);
        return TRUE;
    case KeyAction::kToggleAutoPage: SendMessage(WM_COMMAND, kAutoPageCommand, 0); return TRUE;
    case KeyAction::kOpenWizard: {
        // The wizard is modal and its message loop can bring further keys through here; the flag
        // tells TranslateViewKey that one is already open. It must be cleared once the wizard
        // returns.
        m_wizardOpen = true;
        m_shell.RunKeyWizard(*this, static_cast<char>(msg->wParam));
        m_wizardOpen = false;
        return TRUE;
    }
    }
    return CView::PreTranslateMessage(msg);
}

}  // namespace units
