// The download dialog's controls: the tabs and their stock lists, the ticks, the date checks, start and
// cancel. The requests and answers are download_phases.cpp.
#include "options/download_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "base/date_time.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "net/host_connection.h"
#include "net/logic/host_codec.h"
#include "net/window_ids.h"
#include "res/options_tools_res.h"
#include "ui/ui_helpers.h"

namespace {

// The position is the tab number used by m_tab and m_lists: 0 daily, 1 five-minute, 2 intraday, 3
// stock information. Reordering the names alone would break that match.
const char* const kDownloadTabs[] = {"日线数据", "5分钟数据", "分时图数据", "个股资料"};
constexpr int kDownloadTabCount = 4;

// The code prefix counts only together with its market: "003" is left out in market 0 but not in
// market 1. Only the automatic fill applies this; stocks picked by hand are not tested.
bool ExcludedFromAll(const STOCKRECORD& s)
{
    return (s.market == 0 && std::strncmp(s.code, "003", 3) == 0) ||
           (s.market == 1 && std::strncmp(s.code, "609", 3) == 0);
}

}  // namespace

// One shared object, created at the first call. Callers get a reference, so a flag changed through
// it, as Stop does with converting, is seen everywhere.
DownloadFlags& TheDownloadFlags()
{
    static DownloadFlags flags;
    return flags;
}

const char* const kDownloadNoAnswer = "主站没有应答,下载失败.";

FW_BEGIN_MESSAGE_MAP(CDownloadDlg, CDialog)
    FW_ON_NOTIFY(TCN_SELCHANGE, IDC_DL_TABS, OnTabChange)
    FW_ON_COMMAND(IDC_DL_DAY, OnDayTick)
    FW_ON_COMMAND(IDC_DL_EXT_DAY, OnDayTick)
    FW_ON_COMMAND(IDC_DL_FIVE_MINUTE, OnFiveMinuteTick)
    FW_ON_COMMAND(IDC_DL_ALL_STOCKS, OnAllStocksTick)
    FW_ON_COMMAND(IDC_DL_ADD, OnAddStocks)
    FW_ON_COMMAND(IDC_DL_REMOVE, OnRemoveStocks)
    FW_ON_MESSAGE(UM_SERVER_ANSWER, OnServerAnswer)
    FW_ON_WM_TIMER()
FW_END_MESSAGE_MAP()

CDownloadDlg::CDownloadDlg(CWnd* parent, CMarketSession& session, CHostCodec& codec, IDownloadHost& host,
                           CAnswerSinks& answers)
    : CDialog(IDD_DOWNLOAD, parent), m_session(session), m_codec(codec), m_host(host), m_sinks(answers)
{}

// Covers a dialog destroyed without passing through Stop, which also closes the file.
CDownloadDlg::~CDownloadDlg() { CloseInfoFile(); }

void CDownloadDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DL_TABS, m_tabs);
    DDX_Control(dx, IDC_DL_LIST, m_list);
    DDX_Control(dx, IDC_DL_PROGRESS, m_progress);
}

BOOL CDownloadDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The callback captures this, so the registration must not outlive the dialog; PostNcDestroy
    // removes it.
    m_answers = m_sinks.Add(WID_DOWNLOAD_DIALOG, CAnswerSinks::kQuoteHostOnly,
                            [this](const HostAnswer& answer) { TakeAnswer(answer); });
    SetDateRangeToday(::GetDlgItem(m_hWnd, IDC_DL_FROM));
    SetDateRangeToday(::GetDlgItem(m_hWnd, IDC_DL_TO));
    const int today = m_session.State().todayDate;
    const int lastLocal = m_host.LastLocalDayDate();
    // Starts after the last day held locally, or today when there is none. The next line also
    // falls back to today for a result of zero or less and caps it there, so the range never
    // begins after its end: 20240111 with today 20240110 becomes 20240110.
    int from = lastLocal > 0 ? GetNextWeekday(lastLocal) : today;
    from = std::min(from > 0 ? from : today, today);
    m_dayRange = {from, today};
    m_dayRangeSet = true;
    for (int i = 0; i < kDownloadTabCount; ++i) m_tabs.InsertItem(i, kDownloadTabs[i]);
    m_tabs.SetCurSel(0);
    m_list.InsertColumn(0, "股票代码", LVCFMT_LEFT, 60);
    m_list.InsertColumn(1, "股票名称", LVCFMT_LEFT, 65);
    m_list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    ::CheckDlgButton(m_hWnd, IDC_DL_ALL_STOCKS, BST_CHECKED);
    FillAllStocks();
    m_tab = 0;
    // Setting the tab by code raises no TCN_SELCHANGE, so the first page is shown explicitly. It
    // needs the day range and stock lists prepared above.
    ShowTab(0);
    if (automatic) {
        ::CheckDlgButton(m_hWnd, IDC_DL_DAY, BST_CHECKED);
        UpdateTabControls();
        // Posted rather than called, so that OnOK runs after OnInitDialog has returned. The daily
        // tick has to be set first, as Start reads the choice from the controls.
        PostMessage(WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

void CDownloadDlg::PostNcDestroy()
{
    m_answers.Remove();
    CDialog::PostNcDestroy();
}

// The lists hold stock table indices, not codes, and stop at kListRoom. Only tabs 0 and 1 are
// filled; tabs 2 and 3 are left as they are.
void CDownloadDlg::FillAllStocks()
{
    m_lists[0].clear();
    m_lists[1].clear();
    CStockDataMgr& table = m_session.StockData();
    const int count = table.GetStockCount(10);
    for (int i = 0; i < count && static_cast<int>(m_lists[0].size()) < kListRoom; ++i) {
        const STOCKRECORD* s = table.GetStockByIndex(i);
        if (!s || ExcludedFromAll(*s)) continue;
        m_lists[0].push_back(i);
    }
    m_lists[1] = m_lists[0];
}

// The tab must be 0 to 3, as it is not checked here. Entries beyond kListRoom are dropped, and the
// control is refilled only if that tab is on show.
void CDownloadDlg::SetList(int tab, const std::vector<int>& stocks)
{
    m_lists[tab] = stocks;
    if (m_lists[tab].size() > static_cast<size_t>(kListRoom)) m_lists[tab].resize(kListRoom);
    if (tab == m_tab) FillList();
}

void CDownloadDlg::FillList()
{
    // The whole market's list is filled with the list's drawing off: each row shown as it comes made the
    // list redraw and size its scroll bar some six thousand times.
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    const std::vector<int>& stocks = m_lists[m_tab];
    // Tells the list how many rows are coming so that it can allocate once.
    m_list.SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(stocks.size()), 0);
    for (size_t i = 0; i < stocks.size(); ++i) {
        const STOCKRECORD* s = m_session.StockData().GetStockByIndex(stocks[i]);
        // The length is bounded by the field size because a full field may have no terminator. A
        // missing record still gets a blank row, keeping row numbers equal to list positions,
        // which OnRemoveStocks relies on.
        const std::string code = s ? std::string(s->code, strnlen(s->code, sizeof s->code)) : "";
        const std::string name = s ? std::string(s->name, strnlen(s->name, sizeof s->name)) : "";
        const int row = m_list.InsertItem(static_cast<int>(i), code.c_str());
        m_list.SetItemText(row, 1, name.c_str());
        m_list.SetItemData(row, static_cast<DWORD_PTR>(stocks[i]));
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

bool CDownloadDlg::Ticked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

// Packs the date as year, month, day: 5 March 2024 gives 20240305. Returns 0 when the picker holds
// no valid date.
int CDownloadDlg::DateOf(int id) const
{
    SYSTEMTIME st{};
    if (DateTime_GetSystemtime(::GetDlgItem(m_hWnd, id), &st) != GDT_VALID) return 0;
    return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

// Reverses DateOf: 20240305 splits into 2024, 3 and 5. Expects a real calendar date.
void CDownloadDlg::SetDateOf(int id, int date)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(date / 10000);
    st.wMonth = static_cast<WORD>(date / 100 % 100);
    st.wDay = static_cast<WORD>(date % 100);
    DateTime_SetSystemtime(::GetDlgItem(m_hWnd, id), GDT_VALID, &st);
}

void CDownloadDlg::SetDates(int from, int to)
{
    SetDateOf(IDC_DL_FROM, from);
    SetDateOf(IDC_DL_TO, to);
}

// Tabs 0 and 1 share one pair of date pickers, so their contents belong to whichever tab m_tab
// names. Call this before m_tab changes; the other tabs have no dates to keep.
void CDownloadDlg::StoreDates()
{
    if (m_tab == 0) {
        m_dayRange = {DateOf(IDC_DL_FROM), DateOf(IDC_DL_TO)};
        m_dayRangeSet = true;
    } else if (m_tab == 1) {
        m_fiveRange = {DateOf(IDC_DL_FROM), DateOf(IDC_DL_TO)};
        m_fiveRangeSet = true;
    }
}

void CDownloadDlg::ShowTab(int tab)
{
    m_tab = tab;
    if (m_tabs.GetCurSel() != tab) m_tabs.SetCurSel(tab);
    if (tab == 0 && m_dayRangeSet) SetDates(m_dayRange.from, m_dayRange.to);
    if (tab == 1) {
        // The five-minute range is worked out at the first visit only, so later visits keep the
        // user's dates. Incomplete data from 20240102 with today 20240110 gives that span; no
        // incomplete date gives today alone.
        if (!m_fiveRangeSet) {
            const int today = m_session.State().todayDate;
            const int incomplete = m_host.FiveMinuteIncompleteFrom();
            m_fiveRange = {incomplete > 0 ? std::min(incomplete, today) : today, today};
            m_fiveRangeSet = true;
        }
        SetDates(m_fiveRange.from, m_fiveRange.to);
    }
    FillList();
    UpdateTabControls();
}

void CDownloadDlg::UpdateTabControls()
{
    const bool dates = m_tab <= 1;
    ShowItem(m_hWnd, IDC_DL_DAY, m_tab == 0);
    ShowItem(m_hWnd, IDC_DL_EXT_DAY, m_tab == 0 && m_host.HasExDay());
    ShowItem(m_hWnd, IDC_DL_FIVE_MINUTE, m_tab == 1);
    ShowItem(m_hWnd, IDC_DL_INTRADAY, m_tab == 2);
    ShowItem(m_hWnd, IDC_DL_INFO, m_tab == 3);
    for (int id : {IDC_DL_FROM, IDC_DL_TO, IDC_DL_TILDE, IDC_DL_ALL_STOCKS}) ShowItem(m_hWnd, id, dates);
    // Visibility is set even during a run, but enabling stops here so that the locks made by
    // EnableForRun are not undone.
    if (m_run.running) return;
    const bool datesOn = m_tab == 0 ? Ticked(IDC_DL_DAY) || Ticked(IDC_DL_EXT_DAY) : Ticked(IDC_DL_FIVE_MINUTE);
    EnableItem(m_hWnd, IDC_DL_FROM, datesOn);
    EnableItem(m_hWnd, IDC_DL_TO, datesOn);
    EnableItem(m_hWnd, IDC_DL_ALL_STOCKS, datesOn);
    // On the first two tabs the stock list can be edited only when the whole market is not ticked;
    // the other tabs have no such tick.
    const bool edits = m_tab >= 2 || !Ticked(IDC_DL_ALL_STOCKS);
    EnableItem(m_hWnd, IDC_DL_ADD, edits);
    EnableItem(m_hWnd, IDC_DL_REMOVE, edits);
}

void CDownloadDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    const int tab = m_tabs.GetCurSel();
    // The control already shows the new tab while m_tab still names the old one, so the dates must
    // be stored before ShowTab moves on.
    StoreDates();
    if (tab >= 0 && tab < kDownloadTabCount) ShowTab(tab);
    *result = 0;
}

void CDownloadDlg::OnDayTick() { UpdateTabControls(); }

void CDownloadDlg::OnFiveMinuteTick()
{
    if (Ticked(IDC_DL_FIVE_MINUTE) && !m_host.FiveMinuteAllowed()) {
        ::CheckDlgButton(m_hWnd, IDC_DL_FIVE_MINUTE, BST_UNCHECKED);
        ShowMessageBox(m_hWnd, "当前行情主站不允许下载5分钟数据!", MBX_INFORMATION);
    }
    UpdateTabControls();
}

void CDownloadDlg::OnAllStocksTick()
{
    // The tick governs both the daily and the five-minute list. Unticking empties both after a
    // confirmation; a refusal restores the tick and leaves them intact. Ticking again rebuilds
    // them and discards hand-picked stocks.
    if (!Ticked(IDC_DL_ALL_STOCKS)) {
        if (ShowMessageBox(m_hWnd, "下载部分股票的数据,可能会造成全市场选股和排行的片面性,\r\n你确定吗?",
                           MBX_OKCANCEL | MBX_QUESTION) != IDOK) {
            ::CheckDlgButton(m_hWnd, IDC_DL_ALL_STOCKS, BST_CHECKED);
            return;
        }
        m_lists[0].clear();
        m_lists[1].clear();
    } else {
        FillAllStocks();
    }
    FillList();
    UpdateTabControls();
}

void CDownloadDlg::OnAddStocks()
{
    std::vector<int>& list = m_lists[m_tab];
    for (int index : m_host.PickStocks(this)) {
        const STOCKRECORD* s = m_session.StockData().GetStockByIndex(index);
        // Passes over unknown indices, markets above 1 and indices from 10000 up. Duplicates, and
        // stocks beyond kListRoom, are dropped without a message.
        if (!s || s->market > 1 || index >= 10000) continue;
        if (std::find(list.begin(), list.end(), index) == list.end() && static_cast<int>(list.size()) < kListRoom)
            list.push_back(index);
    }
    FillList();
}

void CDownloadDlg::OnRemoveStocks()
{
    std::vector<int>& list = m_lists[m_tab];
    std::vector<int> kept;
    // Row numbers are positions in the vector, so the survivors can be copied by row: {5, 9, 12}
    // with row 1 selected leaves {5, 12}.
    for (int row = 0; row < static_cast<int>(list.size()); ++row)
        if (!(ListView_GetItemState(m_list.m_hWnd, row, LVIS_SELECTED) & LVIS_SELECTED))
            kept.push_back(list[static_cast<size_t>(row)]);
    list.swap(kept);
    FillList();
}

void CDownloadDlg::SetStatus(const std::string& text) { ::SetDlgItemTextA(m_hWnd, IDC_DL_STATUS, text.c_str()); }

// Reads the ticks of all four tabs, not just the one on show, so one run can cover several kinds
// of data.
DownloadChoice CDownloadDlg::Choice() const
{
    DownloadChoice c;
    c.day = Ticked(IDC_DL_DAY);
    c.extDay = Ticked(IDC_DL_EXT_DAY) && m_host.HasExDay();
    c.fiveMinute = Ticked(IDC_DL_FIVE_MINUTE);
    c.intraday = Ticked(IDC_DL_INTRADAY);
    c.info = Ticked(IDC_DL_INFO);
    c.dayStocks = static_cast<int>(m_lists[0].size());
    c.fiveMinuteStocks = static_cast<int>(m_lists[1].size());
    c.intradayStocks = static_cast<int>(m_lists[2].size());
    c.infoStocks = static_cast<int>(m_lists[3].size());
    return c;
}

// One button starts and cancels, with its label switched by EnableForRun. Offline with no run
// going, it does nothing.
void CDownloadDlg::OnOK()
{
    if (m_run.running)
        AskCancel();
    else if (m_host.Online())
        Start();
}

void CDownloadDlg::OnCancel()
{
    // The button is disabled during a run, but Esc can still arrive here. While online it is
    // ignored, leaving AskCancel as the way to stop.
    if (m_run.running && m_host.Online()) return;
    CDialog::OnCancel();
}

// Each check that can refuse comes before m_run is touched, so a refusal only sets the status text
// or returns quietly.
void CDownloadDlg::Start()
{
    const DownloadChoice choice = Choice();
    const DownloadChoiceFault fault = CheckDownloadChoice(choice);
    if (fault != DownloadChoiceFault::None) return SetStatus(DownloadChoiceFaultText(fault));
    // Picks up dates edited on the current tab, which are otherwise stored only on a tab change.
    StoreDates();
    const int dataDate = m_session.State().dataDate, today = m_session.State().todayDate;
    if (choice.day || choice.extDay) {
        const DownloadDateFault f = CheckDayRange(m_dayRange.from, m_dayRange.to, dataDate);
        if (f != DownloadDateFault::None) return SetStatus(DownloadDateFaultText(f));
    }
    if (choice.fiveMinute) {
        if (!m_fiveRangeSet) m_fiveRange = {today, today};
        const DownloadDateFault f = CheckFiveMinuteRange(m_fiveRange.from, m_fiveRange.to, dataDate);
        if (f != DownloadDateFault::None) return SetStatus(DownloadDateFaultText(f));
    }
    int infoSource = 0;
    if (choice.info) {
        const std::vector<std::string> sources = m_host.InfoSources();
        if (sources.size() > 1) {
            infoSource = m_host.ChooseInfoSource(this, sources);
            // A negative answer abandons the start. With one source or none the user is not asked
            // and 0 is used.
            if (infoSource < 0) return;
        }
    }
    // Taken before the next call, which may alter the range's end.
    const bool endIsToday = m_dayRange.to == today;
    ShortenOpenDayRange(m_dayRange, today, dataDate, m_host.ServerHhmm());
    // Starts from a fresh state so that nothing is carried over from an earlier run.
    m_run = RunState{};
    m_run.running = true;
    m_run.outcome = DL_RUNNING;
    m_run.choice = choice;
    m_run.dayWindow = FirstDayWindow(m_dayRange.from, m_dayRange.to);
    m_run.fiveWindow = m_fiveRange;
    m_run.endIsToday = endIsToday;
    m_run.categoryMode = m_host.CategoryMode() && m_host.Online();
    m_run.infoSource = infoSource;
    // Both vectors run parallel to the information list, one element per stock. The list must not
    // change during the run, or positions would no longer match.
    m_run.infoWanted.assign(m_lists[3].size(), 1);
    m_run.infoAnnouncedSizes.assign(m_lists[3].size(), 0);
    m_host.SetDownloadRunning(true);
    EnableForRun(true);
    // PHASE_END here means that no phase has been done yet, so the first chosen one is returned.
    // Begun last, once the run state, host and controls are ready.
    BeginPhase(NextDownloadPhase(m_run.choice, PHASE_END));
}

// IDOK is not among the disabled controls, since it serves as the cancel button during a run.
void CDownloadDlg::EnableForRun(bool running)
{
    ::SetDlgItemTextA(m_hWnd, IDOK, running ? "取消下载" : "开始下载");
    for (int id : {static_cast<int>(IDCANCEL), IDC_DL_TABS, IDC_DL_DAY, IDC_DL_EXT_DAY, IDC_DL_INTRADAY, IDC_DL_INFO,
                   IDC_DL_FROM, IDC_DL_TO, IDC_DL_ALL_STOCKS})
        EnableItem(m_hWnd, id, !running);
    if (running) {
        if (m_tab >= 1) {
            EnableItem(m_hWnd, IDC_DL_ADD, false);
            EnableItem(m_hWnd, IDC_DL_REMOVE, false);
        }
        EnableItem(m_hWnd, IDC_DL_FIVE_MINUTE, false);
    } else {
        EnableItem(m_hWnd, IDC_DL_FIVE_MINUTE, true);
        // Applies the tick rules again over the blanket enabling above. It works only if
        // m_run.running is already false, which Stop sees to.
        UpdateTabControls();
    }
}

void CDownloadDlg::AskCancel()
{
    // The message box keeps handling messages, so the run may finish while the question is open;
    // running is therefore tested again after the answer.
    if (ShowMessageBox(m_hWnd, "你确定取消下载吗？", MBX_OKCANCEL | MBX_QUESTION) != IDOK || !m_run.running) return;
    Stop(DL_CANCELLED, "下载被取消.");
    if (automatic) EndDialog(IDCANCEL);
}

// Ends a run for whatever outcome. Timers and the file go first, then running is cleared, and only
// then are the controls released. The error report comes last because its modal box lets other
// messages in, and by then the state is settled.
void CDownloadDlg::Stop(DownloadOutcome outcome, const char* status)
{
    KillTimer(kAnswerDeadlineTimer);
    KillTimer(kConvertTimer);
    m_asked = nullptr;
    CloseInfoFile();
    m_run.running = false;
    m_phase = PHASE_END;
    m_run.outcome = outcome;
    m_host.SetDownloadRunning(false);
    TheDownloadFlags().converting = false;
    EnableForRun(false);
    SetStatus(status);
    m_progress.SetPos(0);
    ReportBarErrors();
}

void CDownloadDlg::ReportBarErrors()
{
    if (m_run.barErrors.Empty()) return;
    const std::string text = m_run.barErrors.Message();
    // Emptied before the box opens, so a call arriving while it is up does not show the same
    // errors twice.
    m_run.barErrors = BarFileErrors();
    ShowMessageBox(m_hWnd, text.c_str(), MBX_EXCLAMATION);
}

LRESULT CDownloadDlg::OnServerAnswer(WPARAM hostKind, LPARAM lParam)
{
    const HostAnswer* answer = AnswerFromParam(lParam);
    // The kind travels twice, in the message and in the answer; a null answer or a mismatch is
    // ignored. Accepted ones take the same path as those from the callback registered in
    // OnInitDialog.
    if (answer && static_cast<int>(hostKind) == answer->kind) TakeAnswer(*answer);
    return 0;
}
