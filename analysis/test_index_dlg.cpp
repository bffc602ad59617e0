// The indicator optimiser.
#include "analysis/test_index_dlg.h"

#include <commctrl.h>

#include <cstdio>
#include <optional>
#include <cstring>

#include "analysis/logic/backtest_texts.h"
#include "analysis/logic/period_list.h"
#include "analysis/param_test_dlg.h"
#include "analysis/screen_market.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/outside_data.h"
#include "core/outside_libraries.h"
#include "res/analysis_backtest_res.h"
#include "ui/list_view_rows.h"

namespace {

// The ten entries of the period box. Position 5 is the one chosen at the start, and Run passes the
// minute flag to LocalDataReady for positions below it, so position 4 asks for minute data and
// position 5 does not.
constexpr int kOptimiserPeriods = 10;
constexpr int kOptimiserDayPosition = 5;

}  // namespace

// Holds the run on the heap: Run hands the pointer to m_watch while its callbacks keep a reference
// to the run inside, and moving the pointer leaves that address unchanged.
struct CTestIndexDlg::OptimiserWork {
    COptimiserRun run;
};

CTestIndexDlg::CTestIndexDlg(IOptimiserHost& host, CMarketSession& session, CWnd* parent)
    : CDialog(IDD_BT_TEST_INDEX, parent), m_host(host), m_session(session)
{}

CTestIndexDlg::~CTestIndexDlg()
{
    // The brush is made at the first colour request for the message line, so it is still null when
    // that never came.
    if (m_dialogBrush) ::DeleteObject(m_dialogBrush);
}

bool CTestIndexDlg::Open(CWnd* parent) { return Create(IDD_BT_TEST_INDEX, parent) != FALSE; }

void CTestIndexDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BT_PERIOD, m_periodBox);
    DDX_Control(dx, IDC_BT_TARGET, m_targetBox);
    DDX_Control(dx, IDC_BT_DATE_FROM, m_dateFrom);
    DDX_Control(dx, IDC_BT_DATE_TO, m_dateTo);
    DDX_Control(dx, IDC_BT_LIST, m_list);
}

// Fills the controls once. The order matters at the end: the period must be selected and the radio
// pair set before UpdateRangeControls reads both.
BOOL CTestIndexDlg::OnInitDialog()
{

    CDialog::OnInitDialog();
    CalcInterface* calc = m_calc ? m_calc : GetCalcInterface();
    // Both pickers accept days from 10000 before the session's day up to that day itself; the
    // preset span is the last 365 days.
    SYSTEMTIME range[2] = {BacktestDayBefore(m_session.State(), 10000), BacktestDayBefore(m_session.State(), 0)};
    for (CDateTimeCtrl* picker : {&m_dateFrom, &m_dateTo}) picker->SetRange(range);
    SYSTEMTIME from = BacktestDayBefore(m_session.State(), 365), to = BacktestDayBefore(m_session.State(), 0);
    m_dateFrom.SetTime(&from);
    m_dateTo.SetTime(&to);
    SetMessage("测试前,请确保下载的日线数据完整.", RGB(240, 0, 0));
    HWND list = ::GetDlgItem(m_hWnd, IDC_BT_LIST);
    // Holds redrawing while columns and rows go in. It sits in an optional so that the reset below
    // can end the hold before the rest of the function runs.
    std::optional<CListRedrawHold> hold(std::in_place, list);
    ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    static const ResultColumn kOptimiserColumns[] = {
        {"指标名称", 80}, {"目标收益(%)", 80}, {"盈利交易", 70}, {"亏损交易", 70}, {"指标参数", 100}};
    for (int c = 0; c < 5; ++c) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<char*>(kOptimiserColumns[c].name);
        col.cx = kOptimiserColumns[c].width;
        ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    // Without a calculation interface the list stays empty but the dialog still opens; Run then
    // refuses to start.
    const int count = calc ? calc->GetIndexNum(CALC_TRADING) : 0;
    for (int i = 0; i < count; ++i) {
        const tag_INDEXINFO* r = calc->GetIndexInfo(CALC_TRADING, i);
        // One byte longer than the record's field, so the copy ends in a zero even when the name
        // fills the field completely.
        char name[sizeof r->name + 1] = {};
        if (r) std::memcpy(name, r->name, sizeof r->name);
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // Row number and index in the CALC_TRADING group are the same. Run relies on this when it
        // passes a row straight to GetIndexInfo, so the rows must keep this order.
        item.iItem = i;
        item.pszText = name;
        item.lParam = i;
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    hold.reset();
    for (int p = 0; p < kOptimiserPeriods; ++p) m_periodBox.AddString(PeriodListText(p));
    m_periodBox.SetCurSel(kOptimiserDayPosition);
    for (int t = 0; t < kBacktestTargets; ++t) m_targetBox.AddString(kTradeTargetNames[t]);
    m_targetBox.SetCurSel(0);
    ::SetDlgItemTextA(m_hWnd, IDC_BT_IDX_STOCKS, "1");
    ::SetDlgItemTextA(m_hWnd, IDC_BT_IDX_TOTAL, "0");
    ::SetDlgItemTextA(m_hWnd, IDC_BT_IDX_DONE, "0");
    // The stock is taken once, here. A later change of the active view does not alter what Run
    // tests or what the caption says.
    m_stock = m_host.CurrentStock();
    std::string caption = "探索最佳指标--";
    if (const STOCKRECORD* s = m_stock >= 0 ? m_session.StockData().GetStockByIndex(m_stock) : nullptr) {
        char name[sizeof s->name + 1] = {};
        std::memcpy(name, s->name, sizeof s->name);
        caption += name;
    }
    ::SetWindowTextA(m_hWnd, caption.c_str());
    ::CheckRadioButton(m_hWnd, IDC_BT_IDX_ALL_DATA, IDC_BT_IDX_RANGE, IDC_BT_IDX_ALL_DATA);
    UpdateRangeControls();
    return TRUE;
}

// Brings the range controls in line with the period and the running state. Called after a change
// of either, and after a click on the radio pair.
void CTestIndexDlg::UpdateRangeControls()
{
    const int position = m_periodBox.GetCurSel();
    // A date range is offered only for positions 5, 6, 7 and 9. For the others the choice falls
    // back to all data first, so the check below also finds the range off and disables both
    // pickers.
    const bool dayLike = position == 5 || position == 6 || position == 7 || position == 9;
    if (!dayLike) ::CheckRadioButton(m_hWnd, IDC_BT_IDX_ALL_DATA, IDC_BT_IDX_RANGE, IDC_BT_IDX_ALL_DATA);
    EnableItem(m_hWnd, IDC_BT_IDX_RANGE, dayLike && !m_running);
    const bool range = ::IsDlgButtonChecked(m_hWnd, IDC_BT_IDX_RANGE) == BST_CHECKED;
    EnableItem(m_hWnd, IDC_BT_DATE_FROM, range && !m_running);
    EnableItem(m_hWnd, IDC_BT_DATE_TO, range && !m_running);
}

BOOL CTestIndexDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_BT_PERIOD && HIWORD(wParam) == CBN_SELCHANGE) {
        UpdateRangeControls();
        return TRUE;
    }
    if ((id == IDC_BT_IDX_ALL_DATA || id == IDC_BT_IDX_RANGE) && HIWORD(wParam) == BN_CLICKED) {
        UpdateRangeControls();
        return TRUE;
    }
    if (id == IDC_BT_IDX_SELECT_ALL && HIWORD(wParam) == BN_CLICKED) {
        if (!m_running) ToggleSelectAll();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CTestIndexDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The watch gets the first look at each timer message. The lambda lets it ask for m_stopAsked,
    // which is how a press of the cancel button reaches a run under way.
    if (message == WM_TIMER && m_watch.OnTimer(static_cast<UINT_PTR>(wParam), [this] { return m_stopAsked; })) return 0;
    // The watch is let go first, then the message still goes on to the base class below.
    if (message == WM_DESTROY) OnDestroy();
    // Colours only the message line. The text is drawn transparently over a brush of the dialog's
    // face colour, which is created once and kept until the destructor.
    if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == ::GetDlgItem(m_hWnd, IDC_BT_MESSAGE)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, m_messageColor);
        ::SetBkMode(dc, TRANSPARENT);
        if (!m_dialogBrush) m_dialogBrush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(m_dialogBrush);
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CTestIndexDlg::SetMessage(const char* text, COLORREF color)
{
    // The colour is stored before the text changes, because painting reads it from WindowProc.
    m_messageColor = color;
    ::SetDlgItemTextA(m_hWnd, IDC_BT_MESSAGE, text);
    ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_BT_MESSAGE), nullptr, TRUE);
}

std::string CTestIndexDlg::ItemText(int id) const
{
    // Text beyond 159 bytes is cut; a missing control gives an empty string.
    char text[160] = {};
    ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    return text;
}

std::string CTestIndexDlg::Message() const { return ItemText(IDC_BT_MESSAGE); }

int CTestIndexDlg::RowCount() const { return m_list.GetItemCount(); }

void CTestIndexDlg::SetRowText(int row, int column, const std::string& text)
{
    m_list.SetItemText(row, column, text.c_str());
}

std::string CTestIndexDlg::CellText(int row, int column) const { return m_list.GetItemText(row, column).GetString(); }

void CTestIndexDlg::SetChecked(int row, bool on)
{
    // The check box is a state image of the list view: image 2 is ticked, image 1 is not.
    m_list.SetItemState(row, INDEXTOSTATEIMAGEMASK(on ? 2 : 1), LVIS_STATEIMAGEMASK);
}

void CTestIndexDlg::ToggleSelectAll()
{
    // Follows its own flag, not the ticks: after rows were ticked by hand, the first press still
    // ticks all of them and the next one clears all.
    m_selectAll = !m_selectAll;
    for (int r = 0; r < RowCount(); ++r) SetChecked(r, m_selectAll);
    ::SetDlgItemTextA(m_hWnd, IDC_BT_IDX_SELECT_ALL, m_selectAll ? "全部取消" : "全部选中");
}

int CTestIndexDlg::Date(const CDateTimeCtrl& picker) const
{
    SYSTEMTIME t{};
    picker.GetTime(&t);
    // Packs the day into one number, year * 10000 + month * 100 + day, so that month 3, day 5 adds
    // 305. Comparing two such numbers compares the days.
    return t.wYear * 10000 + t.wMonth * 100 + t.wDay;
}

// The one switch between idle and running for the controls, the cancel button's caption and the
// session's busy flag. UpdateRangeControls reads m_running, so the flag is set before that call.
void CTestIndexDlg::SetRunning(bool running)
{
    if (!running && m_running) ReleaseRunPress(m_hWnd);
    m_running = running;
    for (int id : {IDC_BT_PERIOD, IDC_BT_TARGET, IDOK, IDC_BT_IDX_SELECT_ALL}) EnableItem(m_hWnd, id, !running);
    UpdateRangeControls();
    ::SetDlgItemTextA(m_hWnd, IDCANCEL, running ? "中止测试" : "关闭");
    // The start button was just disabled, and a disabled window gets no keys; on the cancel button
    // the keyboard can still stop the run.
    if (running) ::SetFocus(::GetDlgItem(m_hWnd, IDCANCEL));
    m_session.State().calcBusy = running;
}

void CTestIndexDlg::OnCancel()
{
    // During a run this only leaves a request. The dialog stays open until EndRun has reset the
    // state, and a further cancel then closes it.
    if (m_running) {
        m_stopAsked = true;
        return;
    }
    m_session.State().calcBusy = false;
    m_host.Closed(this);
}

// Checks everything before it touches the state: each return of false leaves the rows, the
// counters and the running flag as they were. After SetRunning(true) the way back is EndRun, or
// OnDestroy when the window goes.
bool CTestIndexDlg::Run()
{
    if (m_running) return false;
    CalcInterface* calc = m_calc ? m_calc : GetCalcInterface();
    COutsideData* data = InstalledOutsideData();
    const bool range = ::IsDlgButtonChecked(m_hWnd, IDC_BT_IDX_RANGE) == BST_CHECKED;
    // The same day at both ends passes.
    if (range && Date(m_dateFrom) > Date(m_dateTo)) {
        ShowMessageBox(m_hWnd, "起始日期应在终至日期之前!", MBX_INFORMATION);
        return false;
    }
    const int position = m_periodBox.GetCurSel();
    if (position == 0 || position == 8) {
        ShowMessageBox(m_hWnd, "暂不支持此周期,请选择其它周期!", MBX_INFORMATION);
        return false;
    }
    // The optimiser works on one stock: without a current one there is nothing to test.
    if (m_stock < 0 || !m_session.StockData().GetStockByIndex(m_stock)) {
        ShowMessageBox(m_hWnd, "请先打开一只股票的画面!", MBX_INFORMATION);
        return false;
    }
    if (!calc || !data) return false;
    if (!m_host.LocalDataReady(this, position < kOptimiserDayPosition)) return false;

    // The ticked systems in list order; one whose grid passes the combination limit is left out of the run
    // (its row says so) while the others are tested.
    std::vector<int> rows;
    // Grows in step with rows: entry i of the run belongs to list row rows[i], which EndRun uses
    // to find the row for a result.
    std::vector<OptimiserFormula> formulas;
    std::vector<int> refused;
    int64_t total = 0;
    for (int r = 0; r < RowCount(); ++r) {
        const UINT state = m_list.GetItemState(r, LVIS_STATEIMAGEMASK);
        if ((state & LVIS_STATEIMAGEMASK) != INDEXTOSTATEIMAGEMASK(2)) continue;
        const tag_INDEXINFO* record = calc->GetIndexInfo(CALC_TRADING, r);
        if (!record) continue;
        OptimiserFormula f;
        f.formula = r;
        f.grid = ParamGrid::FromRecord(*record);
        // A refused system enters neither vector nor the total, so it costs no work; its row is
        // marked after the loop.
        if (f.grid.TooLarge()) {
            refused.push_back(r);
            continue;
        }
        // A system without parameters is still tested but adds nothing to the total shown.
        if (f.grid.paramCount > 0) total += f.grid.combinations;
        rows.push_back(r);
        formulas.push_back(f);
    }
    for (int r : refused) {
        SetRowText(r, 1, kOptimiserTooManyText);
        for (int c = 2; c < 5; ++c) SetRowText(r, c, "");
    }
    char text[64];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(total));
    ::SetDlgItemTextA(m_hWnd, IDC_BT_IDX_TOTAL, text);
    ::SetDlgItemTextA(m_hWnd, IDC_BT_IDX_DONE, "0");
    SetMessage("正在进行测试...", RGB(255, 0, 0));
    // Cleared before the start, or a stop asked in the previous run would end this one at the
    // first look.
    m_stopAsked = false;
    SetRunning(true);

    CLocalScreenMarket market(m_session.StockData(), *data, m_session.State().quoteHostOnline);
    market.Prepare({m_stock});
    std::vector<CALCBAR> bars;
    double capital = 0;
    market.FetchBars(m_stock, PeriodCodeOfPosition(position), true, false, bars, &capital);
    if (range) {
        // Cuts the bars to the chosen days as a start and a count: first 20 and count 100 keep
        // bars 20 to 119. A count of 0 leaves no bars and takes the path without a run.
        int first = 0, count = 0;
        BacktestPeriod(bars, Date(m_dateFrom), Date(m_dateTo), &first, &count);
        bars = std::vector<CALCBAR>(bars.begin() + first, bars.begin() + first + count);
    }
    const int target = m_targetBox.GetCurSel();
    auto work = std::make_unique<OptimiserWork>();
    COptimiserRun& run = work->run;
    const bool haveBars = !bars.empty();
    if (haveBars)
        run.Start(
            bars, capital, formulas, target,
            [calc] { return std::unique_ptr<IBacktestCalc>(new CWorkerBacktestCalc(*calc)); }, m_threads);
    // The bar moves in steps of 50 combinations: a total of 120 gives the range 0 to 3, and 100
    // done stand at 2. The added 1 keeps the range from being empty below 50.
    HWND progress = ::GetDlgItem(m_hWnd, IDC_BT_PROGRESS);
    ::SendMessageA(progress, PBM_SETRANGE32, 0, static_cast<LPARAM>(run.Total() / 50 + 1));
    // Nothing was started, so there is nothing to watch; EndRun is called directly to free the
    // controls.
    if (!haveBars) {
        EndRun(run, rows, refused.size(), false);
        return true;
    }
    auto show = [this, &run, progress] {
        ::SendMessageA(progress, PBM_SETPOS, static_cast<WPARAM>(run.Done() / 50), 0);
        ::SetDlgItemTextA(m_hWnd, IDC_BT_IDX_DONE, std::to_string(run.Done()).c_str());
    };
    // From here the watch owns the work, and both callbacks refer to the run inside it. The row
    // numbers and the refused count are copied, since Run returns while the workers go on.
    m_watch.Watch(m_hWnd, std::move(work), show,
                  [this, &run, rows, tooMany = refused.size()](bool) { EndRun(run, rows, tooMany, true); });
    return true;
}

void CTestIndexDlg::EndRun(const COptimiserRun& run, const std::vector<int>& rows, size_t tooMany, bool haveBars)
{
    char text[96];
    HWND progress = ::GetDlgItem(m_hWnd, IDC_BT_PROGRESS);
    // With no bars every chosen row keeps its text; after a stop so does every system not evaluated whole.
    for (size_t i = 0; haveBars && i < rows.size(); ++i) {
        // A stop can leave a system half evaluated; its best so far would mislead, so the row is
        // left alone.
        if (!run.Complete(static_cast<int>(i))) continue;
        const OptimiserBest best = run.Best(static_cast<int>(i));
        auto set = [&](int column, const std::string& value) { SetRowText(rows[i], column, value); };
        // Evaluated whole but without a score: the dashes tell this from a row never tested, and
        // the old figures are cleared.
        if (!best.scored) {
            set(1, "----");
            for (int c = 2; c < 5; ++c) set(c, "");
            continue;
        }
        char value[32];
        // The score is a fraction and the column a percentage: 0.1234 becomes "12.3".
        std::snprintf(value, sizeof value, "%3.1f", static_cast<double>(best.score) * 100);
        set(1, value);
        set(2, std::to_string(best.wins));
        set(3, std::to_string(best.losses));
        set(4, BestRowParams(best.params, best.paramCount));
    }
    // Writes the final count, as the last display during the run may be behind it.
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(run.Done()));
    ::SetDlgItemTextA(m_hWnd, IDC_BT_IDX_DONE, text);
    const bool stopped = run.Stopped();
    if (stopped) {
        ::SendMessageA(progress, PBM_SETPOS, 0, 0);
        SetMessage("测试中断!", RGB(132, 0, 0));
    } else if (tooMany == 0) {
        SetMessage("测试完毕!", RGB(0, 0, 255));
    } else {
        std::snprintf(text, sizeof text, "测试完毕! %d个系统参数组合过多,未测试", static_cast<int>(tooMany));
        SetMessage(text, RGB(0, 0, 255));
    }
    m_lastRunFinished = !stopped;
    SetRunning(false);
}

void CTestIndexDlg::OnDestroy()
{
    // Without an active watch there is no state to undo. Otherwise the flags are reset directly
    // and not through SetRunning, which would work on controls of a window that is going away.
    if (!m_watch.Active()) return;
    m_watch.Abandon();
    m_running = false;
    m_session.State().calcBusy = false;
}
