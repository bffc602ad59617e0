// The unit host view's table, request tags, answers, pushes, timers and chart relays.
#include "units/unit_view.h"

#include <algorithm>
#include <cstring>

#include "base/win/step_trace.h"
#include "core/bar_files.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "framework/frame.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/refresh_period.h"
#include "settings/user_settings.h"
#include "ui/draw_tools.h"
#include "ui/observation_messages.h"
#include "units/logic/layout_file.h"
#include "units/unit_answers.h"
#include "units/unit_messages.h"

namespace units {
namespace {

std::vector<CUnitView*>& Registry()
{
    // Built on first use, so it exists before the first view registers. Views stand in order of
    // construction, which decides who comes first in FirstLiveOfKind.
    static std::vector<CUnitView*> views;
    return views;
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CUnitView, CView)
    FW_ON_WM_TIMER()
    FW_ON_WM_ERASEBKGND()
    FW_ON_MESSAGE(UM_REQUESTTAG, OnRequestTagMsg)
    FW_ON_MESSAGE(UM_REAPPLYINDEX, OnFocusedKLineMsg)
    FW_ON_MESSAGE(UM_CLOSEDATAWINDOW, OnFocusedKLineMsg)
FW_END_MESSAGE_MAP()

CUnitView::CUnitView(const UnitViewContext& context, int viewKind)
    : m_session(context.session), m_user(context.user), m_shell(context.shell), m_answerSinks(context.answers),
      m_viewKind(viewKind)
{
    m_units.focus = 0;
    m_adjustMode = m_session.State().capital.adjustType;
    // The automatic overlays start afresh with every unit-host view.
    std::memset(m_user.autoOverlay, 0, sizeof m_user.autoOverlay);
    // The sink is registered before the window exists, so answers that arrive without a window are
    // dropped here.
    m_answers = context.answers.Add(viewKind, CAnswerSinks::kAllHosts, [this](const HostAnswer& answer) {
        if (m_hWnd) TakeAnswer(answer);
    });
    Registry().push_back(this);
}

CUnitView::~CUnitView()
{
    auto& views = Registry();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

const std::vector<CUnitView*>& CUnitView::LiveViews() { return Registry(); }

// No cursor, background brush or icon: the derived views paint every pixel and the units set the cursor.
BOOL CUnitView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = FwRegisterWndClass(
            CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_BYTEALIGNCLIENT | CS_BYTEALIGNWINDOW, nullptr, nullptr);
    return CView::PreCreateWindow(cs);
}

// Reporting the background as erased keeps Windows from clearing it before the units paint, which
// would flicker.
BOOL CUnitView::OnEraseBkgnd(CDC*) { return TRUE; }

void CUnitView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    if (!::IsWindow(m_hWnd)) return;
    HostTimerPeriod timers[kHostTimerCount];
    HostTimerPeriods(static_cast<unsigned>(GetQuoteRefreshMs(false)), static_cast<unsigned>(GetShortRefreshMs(false)),
                     m_user.autoPageTime, m_user.hqRefreshTime, timers);
    // SetTimer with an id already in use on the window replaces that timer, so ResetRefreshTimer
    // can later restart the push timer under the same id.
    for (const auto& t : timers) ::SetTimer(m_hWnd, t.id, TimerPeriod(t.ms), nullptr);
}

HostTimerState CUnitView::TimerState()
{
    // The skip and infoHost fields keep their defaults of false. Online here means only that the
    // view has a codec; whether the quote host itself is connected is asked through
    // QuoteHostOnline.
    HostTimerState state;
    CFrameWnd* frame = GetParentFrame();
    state.active = frame == nullptr || frame->GetActiveView() == this;
    state.online = m_codec != nullptr;
    return state;
}

void CUnitView::OnTimer(UINT_PTR id) { OnHostTimer(static_cast<UINT>(id), TimerState()); }

// Returns the focused unit if it is shown and of the given type; a negative type accepts either
// chart, intraday or K-line. The focus may name an empty slot, since it survives DeleteAllUnits,
// hence the check for a null unit.
CUnitBase* CUnitView::FocusedOfType(int type) const
{
    const int focus = m_units.focus;
    if (focus < 0 || focus >= kMaxUnitSlots) return nullptr;
    const UnitSlot& s = m_units.slots[focus];
    if (s.unit == nullptr || s.hidden) return nullptr;
    if (type < 0 ? (s.type == ZST_UNIT || s.type == FXT_UNIT) : s.type == type) return s.unit;
    return nullptr;
}

CUnitBase* CUnitView::FocusedKLine() const { return FocusedOfType(FXT_UNIT); }

bool CUnitView::UnitWaitsAt(POINT p) const
{
    const int slot = UnitAtPoint(m_units, p);
    // UnitAtPoint reports only slots that hold a shown unit, so the unit needs no null check once
    // the slot is not negative.
    return slot >= 0 && m_units.slots[slot].unit->WaitsForData();
}

bool CUnitView::UnitAwaitsItsDataAt(POINT p) const
{
    const int slot = UnitAtPoint(m_units, p);
    return slot >= 0 && m_units.slots[slot].unit->AwaitsItsData();
}

// The focused slot stays: the next page's unit in it takes the view's commands.
void CUnitView::DeleteAllUnits()
{
    // Taken before DeleteUnits, which clears it with the table.
    const int focus = m_units.focus;
    units::DeleteUnits(m_units);
    m_units = UnitTable();
    m_units.focus = focus;
}

// Fixes which chart the day steps go to while the detail popup of this stock is open. A fact sheet
// is made for each slot in use, and DayDetailOwnerSlot picks the owner from them and the focus.
// Both slot and unit are remembered, because the slot alone would not show that its unit was
// replaced meanwhile.
void CUnitView::BeginDayDetail(int stock)
{
    ChartSlotFacts facts[kMaxUnitSlots];
    const int count = std::max(0, std::min(m_units.count, kMaxUnitSlots));
    for (int i = 0; i < count; ++i) {
        const UnitSlot& s = m_units.slots[i];
        facts[i].slot = SlotFacts{s.unit != nullptr, s.hidden, s.type};
        // Only K-line units report a stock and a period here; other slots keep the default facts.
        if (s.unit == nullptr || s.type != FXT_UNIT) continue;
        facts[i].stock = s.unit->Stock();
        facts[i].dayBars = s.unit->ChartState().period == PERIOD_DAY;
    }
    m_dayDetailOpen = true;
    m_dayStepSlot = DayDetailOwnerSlot(facts, count, m_units.focus, stock);
    m_dayStepUnit = m_dayStepSlot >= 0 ? m_units.slots[m_dayStepSlot].unit : nullptr;
}

void CUnitView::EndDayDetail()
{
    m_dayDetailOpen = false;
    m_dayStepSlot = -1;
    m_dayStepUnit = nullptr;
}

// While a popup runs only its owner steps: another chart would step a day of another stock or bar list.
CUnitBase* CUnitView::DayStepUnit() const
{
    if (!m_dayDetailOpen) return FocusedKLine();
    if (m_dayStepSlot < 0 || m_dayStepSlot >= kMaxUnitSlots) return nullptr;
    const UnitSlot& s = m_units.slots[m_dayStepSlot];
    // The remembered pointer is only compared, not followed, because its unit may have been
    // deleted while the popup ran. Any mismatch gives no unit, and UM_STEPDAYBAR then answers 0.
    const bool there = s.unit != nullptr && s.unit == m_dayStepUnit && s.type == FXT_UNIT && !s.hidden;
    return there ? s.unit : nullptr;
}

// Hands over a period and a pane indicator chosen before the unit existed; -1 means none is
// waiting. Both are cleared afterwards, so they apply to one unit only and the next one built
// starts with its own settings.
void CUnitView::GivePendingChartSettings(CUnitBase& unit)
{
    if (m_pendingPeriod != -1) unit.InitPeriod(m_pendingPeriod);
    if (m_pendingSubIndex != -1) unit.SetSubIndex(m_pendingSubIndex);
    m_pendingPeriod = -1;
    m_pendingSubIndex = -1;
}

// ----- request tags -----

void CUnitView::NewRequestTag() { m_requestTag = NextViewTag(m_requestTag, m_viewKind); }

bool CUnitView::QuoteHostOnline() const { return m_session.State().quoteHostOnline; }

CSendQueue* CUnitView::LinkQueue(int kind) const { return m_codec != nullptr ? m_codec->Link().Queue(kind) : nullptr; }

void CUnitView::TruncateQuoteQueue()
{
    // LinkQueue gives null when the view has no codec, and then there is nothing to truncate.
    if (CSendQueue* queue = LinkQueue(kQuoteHost)) queue->TruncateQueue(0);
}

// Starts the view's requests over: the quote queue is truncated, a new tag is taken and the push
// timer counts its full period again. While the quote host is offline nothing changes, the tag
// included, which is why OnRequestTag tests the tag a second time.
void CUnitView::ResetRefreshTimer()
{
    if (!QuoteHostOnline()) return;
    TruncateQuoteQueue();
    NewRequestTag();
    if (::IsWindow(m_hWnd))
        ::SetTimer(m_hWnd, kPushTimer, TimerPeriod(static_cast<unsigned>(GetShortRefreshMs(false))), nullptr);
}

// A tag of 0 means none was taken yet. The first call takes one and later calls return the same
// tag until ResetRefreshTimer or NewRequestTag changes it, so units asking in turn share it.
uint16_t CUnitView::OnRequestTag()
{
    if (m_requestTag == 0) ResetRefreshTimer();
    // Offline the view still names its requests, so that its units' answers find their slot later.
    if (m_requestTag == 0) NewRequestTag();
    return m_requestTag;
}

LRESULT CUnitView::OnRequestTagMsg(WPARAM, LPARAM) { return OnRequestTag(); }

// ----- answers and pushes -----

bool CUnitView::FirstLiveOfKind() const
{
    // Views without a window are passed over: they take no answers, so choosing one would leave
    // the push relayed by nobody.
    for (CUnitView* view : Registry())
        if (view->m_viewKind == m_viewKind && view->m_hWnd != nullptr) return view == this;
    return false;
}

std::vector<int> CUnitView::PushedStocks(const HostAnswer& answer)
{
    if (m_codec == nullptr) return {};
    return ParsePushedStocks(*m_codec, m_session.StockData(), answer);
}

// Pushed stocks go to every live unit-host view, this one included, in the order of the entries.
void CUnitView::RelayPush(const HostAnswer& answer)
{
    for (int stock : PushedStocks(answer)) {
        // The list is copied anew for each stock, so a view registered while one stock is relayed
        // is reached from the next stock on. SendMessage waits, so one stock is finished in each
        // view before the next begins.
        const std::vector<CUnitView*> views = Registry();
        for (CUnitView* view : views)
            if (view->m_hWnd != nullptr) view->SendMessage(UM_STOCKPUSHED, static_cast<WPARAM>(stock), 0);
    }
}

void CUnitView::TakeAnswer(const HostAnswer& answer)
{
    const ReplyHeader& header = answer.header;
    // The view's current tag is compared with the answer's request id by the routing rules, which
    // also give the slot and the request kind. Changing the tag therefore changes which answers
    // still reach the units.
    const AnswerDecision d = RouteViewAnswer(answer.kind, header.answerType, header.requestId, m_requestTag);
    switch (d.route) {
    case AnswerRoute::kQuotePush:
        // Every view of this kind holds a sink for the answer; the first one parses and relays it for all.
        if (FirstLiveOfKind()) RelayPush(answer);
        return;
    case AnswerRoute::kExtPush: RelayPush(answer); return;
    case AnswerRoute::kUnit: {
        // The slot comes out of the answer's routing, so it is held to the array's bounds before
        // the slot is read; SlotTakesAnswer then judges it against the slots in use.
        if (d.slot < 0 || d.slot >= kMaxUnitSlots) return;
        const UnitSlot& s = m_units.slots[d.slot];
        if (!SlotTakesAnswer(d.slot, m_units.count, SlotFacts{s.unit != nullptr, s.hidden, s.type})) return;
        // The span lasts until the return, so it measures the unit's whole handling of the answer.
        const steptrace::Span span("unit view: answer taken (and painted) by the unit of type", 0, s.type);
        s.unit->OnAnswer(d.requestKind, answer);
        return;
    }
    case AnswerRoute::kDrop: return;
    }
}

void CUnitView::RelayPushedStock(int stock)
{
    // The walk ends at the first empty slot, so units must fill the table without gaps to be
    // reached. Hidden units are told as well, unlike in RepaintShown.
    for (int i = 0; i < m_units.count && m_units.slots[i].unit != nullptr; ++i)
        m_units.slots[i].unit->OnStockPushed(stock);
}

// ----- chart relays -----

// 1132 and 5136 reach the focused K-line unit only (a derived view's own handler of the number comes first).
LRESULT CUnitView::OnFocusedKLineMsg(WPARAM wParam, LPARAM)
{
    // Two messages share this handler, so the number is read back from the message being
    // dispatched.
    const UINT message = GetCurrentMessage()->message;
    CUnitBase* focused = FocusedKLine();
    if (focused == nullptr) return 0;
    if (message == UM_REAPPLYINDEX)
        focused->ReapplyIndex();
    else
        focused->LeaveView(wParam == 1);
    return 0;
}

void CUnitView::ApplyFormula(const FormulaChoice& choice)
{
    RelayToKLines([&](CUnitBase& unit) { unit.ApplyFormula(choice); });
}

// A focused K-line unit takes the command alone; otherwise each shown K-line unit in the table
// gets it. With K-line units in slots 0 and 2 and an intraday chart in slot 1, focus on slot 0
// reaches one unit, while focus on slot 1 reaches both.
void CUnitView::RelayToKLines(const std::function<void(CUnitBase&)>& command)
{
    if (CUnitBase* focused = FocusedKLine()) {
        command(*focused);
        return;
    }
    for (int i = 0; i < m_units.count && m_units.slots[i].unit != nullptr; ++i)
        if (m_units.slots[i].type == FXT_UNIT && !m_units.slots[i].hidden) command(*m_units.slots[i].unit);
}

void CUnitView::RepaintShown()
{
    for (int i = 0; i < m_units.count && m_units.slots[i].unit != nullptr; ++i)
        if (!m_units.slots[i].hidden) m_units.slots[i].unit->Repaint(false);
}

// The texts the unit in the slot draws as it paints now, one a line as "x<TAB>y<TAB>text", go to the
// window as WM_COPYDATA (its dwData the slot). The number of texts; -1 for a slot without a unit shown.
std::vector<DrawnText> CUnitView::DrawnTexts(int slot)
{
    std::vector<DrawnText> drawn;
    // The draw tools write to one journal at a time, so the one attached before is kept and put
    // back after the repaint. It must be restored before this returns, as the tools would
    // otherwise hold a pointer to a local list. The slot is not checked here; SendUnitTexts does
    // that first.
    std::vector<DrawnText>* before = g_DrawTools.AttachJournal(&drawn);
    m_units.slots[slot].unit->Repaint(false);
    g_DrawTools.AttachJournal(before);
    return drawn;
}

int CUnitView::SendUnitTexts(int slot, HWND to)
{
    if (slot < 0 || slot >= m_units.count || m_units.slots[slot].unit == nullptr || m_units.slots[slot].hidden)
        return -1;
    const std::vector<DrawnText> drawn = DrawnTexts(slot);
    ui::SendShownTexts(m_hWnd, to, static_cast<ULONG_PTR>(slot), drawn);
    return static_cast<int>(drawn.size());
}

// Runs before the message map. Cases that break still go on to the base class, so a timer is
// counted and then handled by OnTimer; cases that answer a question return their value directly,
// because the base class result would replace it.
LRESULT CUnitView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER: ++m_timerCounts[static_cast<UINT>(wParam)]; break;
    case ui::UM_HOSTTIMERCOUNT: {
        const auto found = m_timerCounts.find(static_cast<UINT>(wParam));
        return found != m_timerCounts.end() ? found->second : 0;
    }
    case UM_SELECTINDEX:
    case UM_SELECTSPECIAL:
        RelayToKLines(
            [&](CUnitBase& unit) { unit.SelectIndex(static_cast<int>(wParam), message == UM_SELECTSPECIAL); });
        break;
    case UM_INDEXPARAMCHANGED: RelayToKLines([](CUnitBase& unit) { unit.IndexParamsChanged(); }); break;
    case UM_FORMULASCHANGED: RelayToKLines([](CUnitBase& unit) { unit.FormulasChanged(); }); break;
    case UM_VIEW_TRADESYSTEM:
        RelayToKLines([&](CUnitBase& unit) {
            // lParam carries a pointer to the system's name, so the message has to be sent from
            // this process and not posted: the text must stay valid until each unit has applied
            // it.
            unit.ApplyTradeSystem(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
        });
        break;
    case UM_STOCKPUSHED: RelayPushedStock(static_cast<int>(wParam)); break;
    case UM_REPAINTUNITS: RepaintShown(); break;
    case ui::UM_SHOWN_TEXTS: return SendUnitTexts(static_cast<int>(wParam), reinterpret_cast<HWND>(lParam));
    case ui::UM_UNIT_PLACE: {
        const int slot = static_cast<int>(wParam);
        // The same slot test as in SendUnitTexts, but a slot without a shown unit answers 0 here
        // and -1 there.
        if (slot < 0 || slot >= m_units.count || m_units.slots[slot].unit == nullptr || m_units.slots[slot].hidden)
            return 0;
        return ui::PackedPlace(m_units.slots[slot].rect);
    }
    case ui::UM_UNITWAITS: {
        // Coordinates are sign-extended, since a point left of or above the client area has
        // negative values; 0xFFFF means -1 and not 65535.
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // wParam 1 asks the wider question, which also counts an intraday chart still without its
        // minutes; other values ask only whether the unit refuses pointer input.
        return (wParam == 1 ? UnitAwaitsItsDataAt(p) : UnitWaitsAt(p)) ? 1 : 0;
    }
    case UM_ZSTAXISCHANGED:
        for (int i = 0; i < m_units.count && m_units.slots[i].unit != nullptr; ++i)
            if (!m_units.slots[i].hidden) m_units.slots[i].unit->IntradayAxisChanged();
        break;
    case UM_STEPDAYBAR: {
        CUnitBase* chart = DayStepUnit();
        // The result is the date of the bar stepped to, or 0 when no chart may step or the step
        // leaves the day bars.
        return chart != nullptr ? chart->StepDayBar(static_cast<int>(wParam)) : 0;
    }
    default: break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

}  // namespace units
