// The frame's side of the alert lists (alert_list_host.h).
#include "app/hosts/alert_list_host.h"

#include <cstring>

#include "app/hosts/block_windows.h"
#include "app/hosts/frame_services.h"
#include "app/view_helpers.h"
#include "app/logic/view_list.h"
#include "app/shell_state.h"
#include "core/market_session.h"
#include "core/blocks.h"
#include "core/message_box.h"
#include "core/shell_host.h"
#include "core/outside_libraries.h"
#include "core/prices.h"
#include "core/stock_table.h"
#include "framework/view.h"
#include "libs/ZCalc/calc_interface.h"
#include "net/logic/answer_sinks.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/login_download.h"
#include "net/window_ids.h"
#include "options/remote_warn_query.h"
#include "options/warn_gp_dlg.h"
#include "units/panels/alert_list_source.h"

namespace {

// The period commands' order of chart period codes: the analysis view's function code is 801 + place.
constexpr int kPeriodCommandCodes[12] = {7, 0, 1, 2, 3, 8, 4, 5, 6, 9, 10, 11};

// Both server slots share one mode, and any unknown slot would also end there, so OpenList checks
// the slot before it asks.
int ModeOfSlot(int slot)
{
    return slot == TW_RADAR_LIST ? WARN_LIST_RADAR : slot == TW_CONDITION_LIST ? WARN_LIST_CONDITION : WARN_LIST_SERVER;
}

}  // namespace

CAlertListHost::CAlertListHost(IFrameServices& frame) : m_frame(frame) {}

CAlertListHost::~CAlertListHost() = default;

// The cast gives null for an empty slot as well as for a window of another class, so callers need
// only one test.
CWarnGPDlg* CAlertListHost::List(int slot) const { return dynamic_cast<CWarnGPDlg*>(m_frame.ToolWindow(slot)); }

CWarnGPDlg* CAlertListHost::OpenList(int slot)
{
    if (slot != TW_RADAR_LIST && slot != TW_CONDITION_LIST && slot != TW_SERVER_LIST && slot != TW_SERVER_SELF_LIST)
        return nullptr;
    // A list that is already open is reused, so opening a slot twice does not make a second
    // window.
    if (CWarnGPDlg* open = List(slot)) {
        if (::IsIconic(open->m_hWnd)) open->ShowWindow(SW_RESTORE);
        return open;
    }
    // The two server slots have the same mode; only the third argument tells the self list from
    // the other one.
    CWarnGPDlg* list = OpenWarnGPDlg(*this, ModeOfSlot(slot), slot == TW_SERVER_SELF_LIST, &m_frame.Window());
    if (list) m_frame.SetToolWindow(slot, list);
    return list;
}

// Kind 0 is a radar hit, and any other kind goes to the conditional list. An open list is only
// told; the pop-up option matters just when no list took the message. A list that pops up here is
// not sent the sub-kind.
void CAlertListHost::OnAlertHit(int kind, int subKind)
{
    const int slot = kind == 0 ? TW_RADAR_LIST : TW_CONDITION_LIST;
    if (!Tell(slot, subKind)) {
        const WarnListOptions options = Options();
        if (kind == 0 ? options.radarPopup : options.condPopup) {
            // The list is created with the frame window as its parent, so a minimised frame is
            // restored before the list opens.
            if (::IsIconic(m_frame.Window().m_hWnd)) m_frame.Window().ShowWindow(SW_RESTORE);
            OpenList(slot);
        }
    }
    // The radar units of the active custom layout redraw.
    if (kind == 0 && units::OpenRadarUnits() > 0)
        if (CView* view = m_frame.ActiveView())
            if (m_frame.ClassifyView(view) == VIEW_COM2 && view->m_hWnd)
                ::PostMessageA(view->m_hWnd, WM_TIMER, ALERT_REFRESH_TIMER, 0);
}

void CAlertListHost::OnServerAlerts(bool popup)
{
    Tell(TW_SERVER_LIST);
    Tell(TW_SERVER_SELF_LIST);
    // Unlike the pop-up in OnAlertHit, this runs even if a server list was open and has just been
    // told.
    if (popup) m_frame.RunCommand(33620);
}

// Any mode but radar reaches the conditional list; the server lists are not told.
void CAlertListHost::SwitchChanged(int mode) { Tell(mode == WARN_LIST_RADAR ? TW_RADAR_LIST : TW_CONDITION_LIST); }

// Sends the same message as a hit, with sub-kind 0. Slots without an open list are skipped by
// Tell.
void CAlertListHost::ColoursChanged()
{
    for (int slot : {TW_RADAR_LIST, TW_CONDITION_LIST, TW_SERVER_LIST, TW_SERVER_SELF_LIST}) Tell(slot);
}

// The message is posted, so Tell returns before the list has reacted. True means that a list
// window was there, not that it already shows the hit; OnAlertHit uses this to decide on the
// pop-up.
bool CAlertListHost::Tell(int slot, int subKind) const
{
    CWarnGPDlg* list = List(slot);
    if (!list || !list->m_hWnd) return false;
    ::PostMessageA(list->m_hWnd, WM_ALERTHIT, static_cast<WPARAM>(subKind), 0);
    return true;
}

// On false, out is left untouched; a negative index is turned away before it reaches the stock
// table.
bool CAlertListHost::StockAt(int index, WarnStock* out)
{
    const STOCKRECORD* s = index >= 0 ? m_frame.Session().StockData().GetStockByIndex(index) : nullptr;
    if (!s) return false;
    // The name is a fixed-size field that may fill its whole array without a terminator, so the
    // length is bounded by the array.
    out->name.assign(s->name, strnlen(s->name, sizeof s->name));
    out->decimals = GetPriceDecimals(s);
    out->selfSelected = IsSelfSelectStock(s);
    return true;
}

// Reads exactly six bytes, so code6 needs no terminator but must not be shorter; the seventh byte
// of the zeroed buffer ends the string. An unknown stock gives -1, which StockAt rejects.
int CAlertListHost::StockIndexOf(const char* code6, int market)
{
    char code[7] = {};
    std::memcpy(code, code6, 6);
    const int index = m_frame.Session().StockData().GetStockIndex(code, market);
    return index == NO_STOCK ? -1 : index;
}

std::string CAlertListHost::ConditionText(int formulaNumber)
{
    CalcInterface* calc = GetCalcInterface();
    const tag_INDEXINFO* info = calc ? calc->GetIndexInfo(1, formulaNumber) : nullptr;
    if (!info) return "";
    const std::string description(info->description, strnlen(info->description, sizeof info->description));
    // A description of fewer than two bytes counts as none: a lone "-" gives the formula's name
    // instead.
    return description.size() < 2 ? std::string(info->name, strnlen(info->name, sizeof info->name)) : description;
}

// Returns a copy, so hits that arrive later do not change the vector a list is working on.
std::vector<AlertHitRecord> CAlertListHost::Hits(int mode)
{
    CAlertWatch& alerts = m_frame.Alerts();
    if (mode == WARN_LIST_RADAR)
        return std::vector<AlertHitRecord>(alerts.Radar().Hits().begin(), alerts.Radar().Hits().end());
    return alerts.CondAlerts().Hits();
}

const ServerAlertRecord* CAlertListHost::ServerAlerts(int* count) { return m_frame.ServerAlerts(count); }

const ServerAlertFormula* CAlertListHost::ServerFormulas(int* count)
{
    *count = std::max(0, std::min(ServerAlertFormulaCount, kMaxServerAlertFormulas));
    // With a count of 0 the pointer is null, so the caller has to look at the count before it
    // reads a formula.
    return *count > 0 ? ServerAlertFormulas : nullptr;
}

// Built from the settings at each call, so a changed option takes effect at the next hit. The
// radar scope is taken from the conditional alert options, not from the radar ones.
WarnListOptions CAlertListHost::Options()
{
    const ColumnTables& t = m_frame.Settings().columns;
    const RadarSettings radar = NamedRadarSettings(t.radar);
    const CondAlertSettings cond = NamedCondAlertSettings(t.condOptions);
    WarnListOptions o;
    o.bigVolumeOn = radar.bigVolumeOn != 0;
    o.radarPopup = radar.popup != 0;
    o.condPopup = cond.popup != 0;
    o.radarScope = cond.radarScope;
    return o;
}

bool CAlertListHost::AlertSwitch(int mode)
{
    const UserIniSettings& user = m_frame.Settings().user;
    return mode == WARN_LIST_RADAR ? user.warnSwitch : user.tjWarnSwitch;
}

// The switch is set before the scan list is built, because the list is to follow the new value.
// Any mode but radar sets tjWarnSwitch.
void CAlertListHost::SetAlertSwitch(int mode, bool on)
{
    UserIniSettings& user = m_frame.Settings().user;
    (mode == WARN_LIST_RADAR ? user.warnSwitch : user.tjWarnSwitch) = on;
    // The scan list follows the switches, as after the menu's switch commands.
    m_frame.Alerts().BuildWarnStockList();
}

int CAlertListHost::PriceAlertCount() { return m_frame.Settings().columns.priceAlertCount; }

// An empty scheme table has no current scheme to ask, so black stands in; ListText falls back to
// light grey, which is readable on it.
COLORREF CAlertListHost::ListBackground()
{
    const SchemeTable& schemes = m_frame.Settings().schemes;
    return schemes.schemes.empty() ? RGB(0, 0, 0) : schemes.Current().colors[0];
}

COLORREF CAlertListHost::ListText()
{
    const SchemeTable& schemes = m_frame.Settings().schemes;
    return schemes.schemes.empty() ? RGB(192, 192, 192) : schemes.Current().colors[9];
}

HWND CAlertListHost::MainWindow() { return m_frame.Window().m_hWnd; }

void CAlertListHost::RunFrameCommand(UINT id) { m_frame.RunCommand(id); }

HWND CAlertListHost::ActiveViewWindow()
{
    CView* view = m_frame.ActiveView();
    return view ? view->m_hWnd : nullptr;
}

HWND CAlertListHost::AssistWindow() { return m_frame.AssistWindow(); }

void CAlertListHost::ShowAnalysisPeriod(int periodCode)
{
    // The composite view does not tell its period: the period command runs there too and keeps an
    // equal period as it is.
    for (int j = 0; j < 12; ++j)
        if (kPeriodCommandCodes[j] == periodCode) {
            // The place in the table decides, not the code itself: code 7 is at place 0 and runs
            // 801, code 8 is at place 5 and runs 806. A code missing from the table does nothing.
            m_frame.ShowViewByType(2, 801 + j);
            return;
        }
}

// An index that no longer yields a record is ignored without a message.
void CAlertListHost::ShowStock(int stockIndex)
{
    const STOCKRECORD* s = m_frame.Session().StockData().GetStockByIndex(stockIndex);
    if (s) ShowStockInView(s->code, s->market, false);
}

int CAlertListHost::ChooseBlock(CWnd* parent) { return RunChooseBlock(m_frame, parent); }

// The leading :: is needed: the member hides the global function of the same name, and without it
// the method would call itself.
bool CAlertListHost::ClearUserBlock(int block) { return ::ClearUserBlock(block) != 0; }

void CAlertListHost::SaveStocksToBlock(int block, const std::vector<int>& stocks)
{
    // The block function takes 16-bit indexes, so the ints are narrowed into a copy; each index
    // must fit in an int16_t.
    std::vector<int16_t> indexes(stocks.begin(), stocks.end());
    TellUser(nullptr,
             BlockErrorMessage(::SaveStocksToBlock(indexes.data(), static_cast<int>(indexes.size()), block, true)));
}

// The passed window is not used; the query always gets the frame window as its parent.
void CAlertListHost::RunRemoteQuery(CWnd*)
{
    CRemoteWarnQueryDlg query(*this, &m_frame.Window());
    // The query takes the answers of its window id while it runs.
    CHostCodec& codec = m_frame.Codec();
    // The lambda holds references to query and codec. The registration is declared after both, so
    // it is destroyed first, when the function returns.
    const CAnswerSinks::Registration answers = m_frame.AnswerSinks().Add(
        WID_ALERT_QUERY_DIALOG, CAnswerSinks::kQuoteHostOnly, [&query, &codec](const HostAnswer& answer) {
            // The sink is registered before DoModal creates the window, so an answer that finds no
            // window is dropped.
            if (!query.m_hWnd) return;
            ServerAlertRecord records[kRemoteQueryPage];
            // kRemoteQueryPage is both the size of the array and the limit given to the parser,
            // and the two must stay equal.
            const int count = codec.ParseServerAlerts(answer, records, kRemoteQueryPage);
            query.OnAlertsAnswer(answer.header.requestId, answer.header.answerType, records, count);
        });
    query.DoModal();
}

int CAlertListHost::ShowMessage(HWND owner, const char* text, UINT type)
{
    return m_frame.Shell().ShowMessage(owner, text, nullptr, type);
}

void CAlertListHost::CloseListWindow(CWnd* window)
{
    if (window && window->m_hWnd) m_frame.CloseToolWindow(window->m_hWnd);
}

CIniDocument& CAlertListHost::UserIni() { return m_frame.Settings().userIni; }

// Refuses at once while the quote host is offline. True only says that the codec returned a
// positive value; the alerts themselves come later through the sink set up in RunRemoteQuery.
bool CAlertListHost::RequestServerAlerts(uint16_t requestId, int from, int to, int32_t start)
{
    if (!m_frame.Session().State().quoteHostOnline) return false;
    const RequestTag tag{requestId, static_cast<uint16_t>(kRemoteQueryPurpose), 1};
    return m_frame.Codec().RequestServerAlerts(tag, from, to, start) > 0;
}

int CAlertListHost::TodayDate() { return m_frame.Session().State().todayDate; }
