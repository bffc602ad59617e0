// The parameter test dialog.
#include "analysis/param_test_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <cstdlib>
#include <cstring>

#include "analysis/formula_bridge.h"
#include "analysis/index_param_dlg.h"
#include "analysis/logic/backtest_texts.h"
#include "analysis/logic/period_list.h"
#include "analysis/profit_detail_dlg.h"
#include "analysis/screen_market.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/outside_data.h"
#include "core/outside_libraries.h"
#include "res/analysis_backtest_res.h"
#include "ui/list_view_rows.h"

namespace {

// Positions 0 to 9 fill the period box, so the box's row is the position that PeriodCodeOfPosition
// turns into an engine period code.
constexpr int kTestPeriodCount = 10;
// Used three ways: the preselected row, the fallback when the box has no selection, and the border
// in Run, where a position below 5 asks the host for minute data.
constexpr int kTestDayPosition = 5;
// ShowDetails compares the first cell with this text to tell the average row from a stock's row,
// so the row's label and that check must share the constant.
constexpr char kAverageRowText[] = "综合平均";
constexpr char kNoResultText[] = "----";
constexpr COLORREF kRunningRed = RGB(255, 0, 0);
constexpr COLORREF kDoneBlue = RGB(0, 0, 255);
constexpr COLORREF kStoppedRed = RGB(132, 0, 0);

HWND Item(HWND dlg, int id) { return ::GetDlgItem(dlg, id); }

}  // namespace

std::string CParamTestDlg::StockName(int stock) const
{
    const STOCKRECORD* s = m_session.StockData().GetStockByIndex(stock);
    if (!s) return std::string();
    // The record's field has a fixed width and may be filled to its last byte, so it is copied
    // into a zeroed buffer one byte longer, which always ends in a null.
    char name[sizeof s->name + 1] = {};
    std::memcpy(name, s->name, sizeof s->name);
    return name;
}

// An unknown stock index gives a rate of 0, the same value PrepareSpec uses when fees are switched
// off.
float CParamTestDlg::StockFee(int stock) const
{
    const STOCKRECORD* s = m_session.StockData().GetStockByIndex(stock);
    if (!s) return 0;
    char code[sizeof s->code + 1] = {};
    std::memcpy(code, s->code, sizeof s->code);
    return GetFeeRate(code, s->market);
}

void ReleaseRunPress(HWND dialog)
{
    // GetCapture only reports a window of the calling thread. The capture is released just when
    // this dialog or one of its children holds it, so a drag in another window goes on.
    HWND captured = ::GetCapture();
    if (captured && (captured == dialog || ::IsChild(dialog, captured))) ::ReleaseCapture();
}

SYSTEMTIME BacktestDayBefore(const AppState& state, int days)
{
    // Dates are whole numbers in the form yyyymmdd. A data date of 0 or less falls through to
    // todayDate, and a value not above 19000101 falls through to the local clock.
    const int date = state.dataDate > 0 ? state.dataDate : state.todayDate;
    SYSTEMTIME day{};
    if (date > 19000101) {
        // Splits the number by decimal places: 20240315 gives 20240315 / 10000 = 2024, then 202403
        // % 100 = 3, then 20240315 % 100 = 15.
        day.wYear = static_cast<WORD>(date / 10000);
        day.wMonth = static_cast<WORD>(date / 100 % 100);
        day.wDay = static_cast<WORD>(date % 100);
    } else {
        ::GetLocalTime(&day);
    }
    // Midnight makes the result a plain day whichever source it came from. SystemTimeToFileTime
    // ignores the day of the week, and FileTimeToSystemTime fills it in again.
    day.wHour = day.wMinute = day.wSecond = day.wMilliseconds = day.wDayOfWeek = 0;
    FILETIME ft{};
    // A number that is no real date, such as one with month 13, fails to convert and is returned
    // as it stands, with no days taken off.
    if (!::SystemTimeToFileTime(&day, &ft)) return day;
    ULARGE_INTEGER v{};
    v.LowPart = ft.dwLowDateTime;
    v.HighPart = ft.dwHighDateTime;
    // FILETIME counts units of 100 nanoseconds, so a day is 86400 * 10000000 of them. Going
    // through it handles month ends and leap years: 365 days before 2024-03-15 is 2023-03-16,
    // since 29 February lies between.
    v.QuadPart -= static_cast<ULONGLONG>(days) * 86400ULL * 10000000ULL;
    ft.dwLowDateTime = v.LowPart;
    ft.dwHighDateTime = v.HighPart;
    ::FileTimeToSystemTime(&ft, &day);
    return day;
}

// Start and close are not in this map: they arrive as OnOK and OnCancel. The two purpose buttons
// and the column menu are handled in OnCommand, and the list's notifications in OnNotify.
FW_BEGIN_MESSAGE_MAP(CParamTestDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_BT_ADD, OnAdd)
    FW_ON_BN_CLICKED(IDC_BT_DELETE, DeleteSelected)
    FW_ON_BN_CLICKED(IDC_BT_DELETE_ALL, DeleteAll)
    FW_ON_BN_CLICKED(IDC_BT_USAGE, ShowUsage)
    FW_ON_BN_CLICKED(IDC_BT_EDIT_FORMULA, EditFormula)
    FW_ON_BN_CLICKED(IDC_BT_MORE_COLUMNS, ShowColumnMenu)
    FW_ON_BN_CLICKED(IDC_BT_DETAILS, ShowDetails)
    FW_ON_BN_CLICKED(IDC_BT_CHART, BuildChart)
    FW_ON_CBN_SELCHANGE(IDC_BT_FORMULA, OnFormulaChanged)
    FW_ON_WM_TIMER()
    FW_ON_WM_DESTROY()
FW_END_MESSAGE_MAP()

struct CParamTestDlg::BacktestWork : RunWork<BacktestSpec, CLocalScreenMarket, CBacktestRun> {
    // The specification is taken by value and moved into the base, so the run reads its own copy
    // and the dialog's fields can change without touching it.
    BacktestWork(tag_INDEXINFO* record, BacktestSpec spec, CStockDataMgr& stocks, COutsideData& data, bool online)
        : RunWork(std::move(spec), stocks, data, online), keep(record)
    {}
    // The formula's parameter blocks as they were before the run, given back when the run has gone.
    ParamBlocksKeeper keep;
};

// Any kind other than CALC_CONDITION becomes CALC_TRADING, so the rest of the class can treat the
// kind as a choice of two.
CParamTestDlg::CParamTestDlg(IBacktestHost& host, CMarketSession& session, int kind, CWnd* parent)
    : CDialog(IDD_BT_PARAM_TEST, parent), m_host(host), m_session(session),
      m_kind(kind == CALC_CONDITION ? CALC_CONDITION : CALC_TRADING)
{
    // Switches are indexed like the columns of ReturnColumns. All start shown, except that the
    // condition test hides four of them until the user ticks them in the column menu.
    for (bool& s : m_switches) s = true;
    if (m_kind == CALC_CONDITION)
        for (int sw : {3, 5, 7, 9}) m_switches[sw] = false;
}

CParamTestDlg::~CParamTestDlg()
{
    // The brush exists only once the message line has been painted, so it may still be null here.
    if (m_dialogBrush) ::DeleteObject(m_dialogBrush);
}

bool CParamTestDlg::Open(CWnd* parent) { return Create(IDD_BT_PARAM_TEST, parent) != FALSE; }

// An engine given through SetEngine wins over the shared one. The result can be null, and callers
// check for that before using it.
CalcInterface* CParamTestDlg::Engine() const { return m_calc ? m_calc : GetCalcInterface(); }

// The row in the box doubles as the engine's formula index, because OnInitDialog adds the records
// in index order from 0. The rows must therefore keep that order. Without a selection the result
// is -1, which Record turns into null.
int CParamTestDlg::Formula() const
{
    const int sel = m_formulaBox.GetCurSel();
    return sel == CB_ERR ? -1 : static_cast<int>(sel);
}

int CParamTestDlg::PeriodPosition() const
{
    const int sel = m_periodBox.GetCurSel();
    return sel == CB_ERR ? kTestDayPosition : static_cast<int>(sel);
}

int CParamTestDlg::Target() const
{
    const int sel = m_targetBox.GetCurSel();
    return sel == CB_ERR ? 0 : static_cast<int>(sel);
}

// Looks the record up afresh on each call from the box's present selection, and gives null when
// there is no engine or no selected formula.
tag_INDEXINFO* CParamTestDlg::Record() const
{
    CalcInterface* calc = Engine();
    const int formula = Formula();
    return calc && formula >= 0 ? calc->GetIndexInfo(static_cast<uint8_t>(m_kind), formula) : nullptr;
}

void CParamTestDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BT_FORMULA, m_formulaBox);
    DDX_Control(dx, IDC_BT_PERIOD, m_periodBox);
    DDX_Control(dx, IDC_BT_TARGET, m_targetBox);
    DDX_Control(dx, IDC_BT_DATE_FROM, m_dateFrom);
    DDX_Control(dx, IDC_BT_DATE_TO, m_dateTo);
    DDX_Control(dx, IDC_BT_LIST, m_list);
    DDX_Control(dx, IDC_BT_PROGRESS, m_progress);
}

BOOL CParamTestDlg::OnInitDialog()
{
    // The base call comes first because the controls used below are bound to their members by
    // DoDataExchange.
    CDialog::OnInitDialog();
    const bool trading = m_kind == CALC_TRADING;
    ::SetWindowTextA(m_hWnd, trading ? "交易系统参数测试" : "条件选股参数测试");
    ::SetDlgItemTextA(m_hWnd, IDC_BT_KIND_LABEL, trading ? "交易系统" : "条件选股");
    // The pickers accept the 10000 days up to the market's day, roughly 27 years. The default
    // start, 365 days back, and the default end both fall inside that range.
    SYSTEMTIME range[2] = {BacktestDayBefore(m_session.State(), 10000), BacktestDayBefore(m_session.State(), 0)};
    for (CDateTimeCtrl* picker : {&m_dateFrom, &m_dateTo}) picker->SetRange(range);
    SYSTEMTIME from = BacktestDayBefore(m_session.State(), 365), to = BacktestDayBefore(m_session.State(), 0);
    m_dateFrom.SetTime(&from);
    m_dateTo.SetTime(&to);
    SetMessage("测试前,请确保下载的日线数据完整.", RGB(240, 0, 0));
    // Index 0 sets the height of the rows in the drop-down list; the closed box's own field would
    // be index -1.
    for (CComboBox* box : {&m_formulaBox, &m_periodBox, &m_targetBox}) box->SetItemHeight(0, 16);
    ::CheckRadioButton(m_hWnd, IDC_BT_FEE, IDC_BT_NO_FEE, IDC_BT_FEE);
    for (int p = 0; p < kTestPeriodCount; ++p) m_periodBox.AddString(PeriodListText(p));
    m_periodBox.SetCurSel(kTestDayPosition);
    if (CalcInterface* calc = Engine()) {
        // The engine gives no count here, so the loop asks for records until the first null.
        for (int i = 0;; ++i) {
            const tag_INDEXINFO* r = calc->GetIndexInfo(static_cast<uint8_t>(m_kind), i);
            if (!r) break;
            char name[sizeof r->name + 1] = {}, desc[sizeof r->description + 1] = {};
            std::memcpy(name, r->name, sizeof r->name);
            std::memcpy(desc, r->description, sizeof r->description);
            // A long name and description are cut to 95 bytes by snprintf, which still ends the
            // text with a null. The text is for display only, as the formula is found by its row.
            char text[96];
            std::snprintf(text, sizeof text, "%s  - %s", name, desc);
            m_formulaBox.AddString(text);
        }
    }
    m_formulaBox.SetCurSel(0);
    const char* const* targets = trading ? kTradeTargetNames : kConditionTargetNames;
    for (int t = 0; t < kBacktestTargets; ++t) m_targetBox.AddString(targets[t]);
    // The trading test starts on its first target and the condition test on its second.
    m_targetBox.SetCurSel(trading ? 0 : 1);
    ShowItem(m_hWnd, IDC_BT_WINDOW_LABEL, !trading);
    ShowItem(m_hWnd, IDC_BT_WINDOW, !trading);
    ShowItem(m_hWnd, IDC_BT_CHART, trading);
    ::SetDlgItemInt(m_hWnd, IDC_BT_WINDOW, 20, FALSE);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    ::SetDlgItemTextA(m_hWnd, IDC_BT_STOCK_COUNT, "0");
    // Needs the filled formula box with its selection, since both the usage button and the
    // parameter fields are taken from the selected record.
    OnFormulaChanged();
    // Comes last because it builds the columns, the rows and the state of every input from the
    // purpose, and so finishes the set-up with the return test chosen.
    SetPurpose(1);
    return TRUE;
}

void CParamTestDlg::OnFormulaChanged()
{
    const tag_INDEXINFO* r = Record();
    // The button is enabled only when the record has a usage text that is neither null nor empty.
    EnableItem(m_hWnd, IDC_BT_USAGE, r && r->usageText && r->usageText[0]);
    ShowParams();
}

void CParamTestDlg::ShowParams()
{
    const tag_INDEXINFO* r = Record();
    const int count = r ? r->paramCount : 0;
    // The values shown belong to the period of m_lastPeriod, which Run sets once its checks have
    // passed; until then it is position 5.
    const int code = PeriodCodeOfPosition(m_lastPeriod);
    for (int p = 0; p < CALC_MAX_PARAMS; ++p) {
        // Fields past the formula's parameter count are hidden and keep their text. Without a
        // record the count is 0 and all of them are hidden.
        ShowItem(m_hWnd, IDC_BT_PARAM_FIRST + p, p < count);
        if (p >= count) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(GetParamValue(r, p, code)));
        ::SetDlgItemTextA(m_hWnd, IDC_BT_PARAM_FIRST + p, text);
    }
}

void CParamTestDlg::ShowUsage()
{
    const tag_INDEXINFO* r = Record();
    if (!r) return;
    char name[sizeof r->name + 1] = {};
    std::memcpy(name, r->name, sizeof r->name);
    CIndexUsageDlg usage(this);
    usage.SetEngine(Engine());
    usage.SetIndex(m_kind, name);
    usage.DoModal();
}

void CParamTestDlg::EditFormula()
{
    CalcInterface* calc = Engine();
    const int formula = Formula();
    if (!calc || formula < 0) return;
    // The editor gets the period now selected in the box, not the one of the last run.
    EditFormulaBehindPassword(this, *calc, m_kind, formula, PeriodCodeOfPosition(PeriodPosition()));
}

void CParamTestDlg::OnAdd()
{
    std::vector<int> chosen;
    if (m_host.ChooseStocks(this, chosen)) AddStocks(chosen);
}

// Keeps m_stocks free of duplicates and within the limit. The rows are rebuilt even if nothing was
// added, which clears the results in the list.
void CParamTestDlg::AddStocks(const std::vector<int>& stocks)
{
    int refused = 0;
    for (int s : stocks) {
        // Duplicates are dropped before the limit is looked at, so they never count as refused.
        // With 5,999 stocks listed, adding one listed and three new ones takes one and reports
        // two.
        if (std::find(m_stocks.begin(), m_stocks.end(), s) != m_stocks.end()) continue;
        if (static_cast<int>(m_stocks.size()) >= kBacktestMaxStocks) {
            ++refused;
            continue;
        }
        m_stocks.push_back(s);
    }
    RebuildRows();
    if (refused > 0) {
        char text[96];
        std::snprintf(text, sizeof text, "测试股票最多%d只,另外%d只未加入!", kBacktestMaxStocks, refused);
        ShowMessageBox(m_hWnd, text, MBX_INFORMATION);
    }
}

void CParamTestDlg::DeleteSelected()
{
    // A run fills row i from stock i of m_stocks, so the list must not change until it has ended.
    if (m_running || !m_idle) return;
    HWND list = Item(m_hWnd, IDC_BT_LIST);
    const int sel = static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (sel < 0) return;
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = sel;
    ::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // The stock comes from the high 16 bits of the row's data and not from the row number, because
    // sorting moves rows while m_stocks keeps its order. The unsigned cast keeps indices of 32768
    // and up from turning negative in the shift.
    const int stock = static_cast<int>(static_cast<uint32_t>(item.lParam) >> 16);
    auto it = std::find(m_stocks.begin(), m_stocks.end(), stock);
    // The average row carries 65535 in those bits, which is not found among the listed stocks, so
    // deleting it does nothing.
    if (it == m_stocks.end()) return;
    m_stocks.erase(it);
    RebuildRows();
    // The selection stays at the same position, or moves to the new last row, so that repeated
    // presses of the key delete one stock after another. With 3 rows left and row 3 deleted, row 2
    // is selected.
    const int rows = RowCount();
    if (rows > 0) {
        LVITEMA state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(std::min(sel, rows - 1)),
                       reinterpret_cast<LPARAM>(&state));
    }
    UpdateButtons();
}

void CParamTestDlg::DeleteAll()
{
    if (m_running || !m_idle) return;
    m_stocks.clear();
    RebuildRows();
}

// The order matters: the columns depend on the purpose, the rows are filled anew under them, and
// SetInputs then enables the fields that belong to the purpose. Results in the list are lost.
void CParamTestDlg::SetPurpose(int purpose)
{
    m_purpose = purpose ? 1 : 0;
    ::CheckRadioButton(m_hWnd, IDC_BT_SEARCH, IDC_BT_RETURN_TEST, m_purpose ? IDC_BT_RETURN_TEST : IDC_BT_SEARCH);
    RebuildColumns();
    RebuildRows();
    SetInputs(false);
}

void CParamTestDlg::ToggleSwitch(int sw)
{
    // Switch 0 is the stock's name, which stays shown; values outside 1 to 12 are ignored.
    if (sw < 1 || sw >= kReturnSwitches) return;
    m_switches[sw] = !m_switches[sw];
    RebuildColumns();
    // The cells were written for the former set of columns, so the rows start again with names
    // only and the test has to be run again for values.
    RebuildRows();
}

// Offers eight switches from FirstMenuSwitch on. The command number is the base plus the position
// in the menu, and OnCommand turns it back into a switch with the same base and first switch, so
// the two must agree.
void CParamTestDlg::ShowColumnMenu()
{
    const std::vector<ResultColumn> columns = ReturnColumns(m_kind);
    const int first = FirstMenuSwitch(m_kind);
    const int base = m_kind == CALC_TRADING ? IDM_BT_TRADE_COLUMN_FIRST : IDM_BT_CONDITION_COLUMN_FIRST;
    HMENU menu = ::CreatePopupMenu();
    for (int k = 0; k < 8; ++k) {
        const int sw = first + k;
        ::AppendMenuA(menu, MF_STRING | (m_switches[sw] ? MF_CHECKED : 0), static_cast<UINT_PTR>(base + k),
                      columns[static_cast<size_t>(sw)].name);
    }
    RECT r{};
    ::GetWindowRect(Item(m_hWnd, IDC_BT_MORE_COLUMNS), &r);
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, r.left, r.bottom, 0, m_hWnd, nullptr);
    ::DestroyMenu(menu);
}

BOOL CParamTestDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_BT_SEARCH || id == IDC_BT_RETURN_TEST)) {
        // The purpose cannot change during a run, since merged results are still being written
        // under the present columns.
        if (!m_running && m_idle) SetPurpose(id == IDC_BT_RETURN_TEST ? 1 : 0);
        return TRUE;
    }
    const int base = m_kind == CALC_TRADING ? IDM_BT_TRADE_COLUMN_FIRST : IDM_BT_CONDITION_COLUMN_FIRST;
    // A menu choice has an lParam of 0, while a control sends its window handle, so a control
    // whose number falls in this range is not mistaken for a menu item.
    if (lParam == 0 && id >= base && id < base + 8) {
        ToggleSwitch(FirstMenuSwitch(m_kind) + id - base);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CParamTestDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IDC_BT_LIST) {
        if (hdr->code == LVN_COLUMNCLICK) {
            SortByColumn(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
            return TRUE;
        }
        // A double click away from any row also comes here; ShowDetails returns when no row is
        // selected.
        if (hdr->code == NM_DBLCLK) {
            ShowDetails();
            return TRUE;
        }
        if (hdr->code == LVN_ITEMCHANGED) UpdateButtons();
        if (hdr->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE)
            DeleteSelected();
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CParamTestDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Colours the message line alone. The background is transparent, so the returned brush has to
    // match the dialog's face colour.
    if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == Item(m_hWnd, IDC_BT_MESSAGE)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, m_messageColor);
        ::SetBkMode(dc, TRANSPARENT);
        // The control paints with this brush after the function has returned, and Windows does not
        // free it. It is made once, kept in the member and deleted by the destructor.
        if (!m_dialogBrush) m_dialogBrush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(m_dialogBrush);
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CParamTestDlg::SetMessage(const char* text, COLORREF color)
{
    // The colour is stored before the text is set, because the repaint that the new text causes
    // reads it in WindowProc.
    m_messageColor = color;
    ::SetDlgItemTextA(m_hWnd, IDC_BT_MESSAGE, text);
    ::InvalidateRect(Item(m_hWnd, IDC_BT_MESSAGE), nullptr, TRUE);
}

std::string CParamTestDlg::Message() const
{
    // Texts longer than 127 bytes come back cut.
    char text[128] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_BT_MESSAGE, text, sizeof text);
    return text;
}

// Replaces the columns and leaves m_columnCount as the number now in the list, which SortByColumn
// relies on to copy whole rows. The search has a fixed set; the return test shows the name and
// each column whose switch is on.
void CParamTestDlg::RebuildColumns()
{
    HWND list = Item(m_hWnd, IDC_BT_LIST);
    const CListRedrawHold hold(list);
    while (m_columnCount > 0) ::SendMessageA(list, LVM_DELETECOLUMN, static_cast<WPARAM>(--m_columnCount), 0);
    std::vector<ResultColumn> shown;
    if (m_purpose == 0) {
        shown = SearchColumns(m_kind);
    } else {
        const std::vector<ResultColumn> all = ReturnColumns(m_kind);
        for (size_t sw = 0; sw < all.size(); ++sw)
            if (sw == 0 || m_switches[sw]) shown.push_back(all[sw]);
    }
    for (const ResultColumn& c : shown) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        // Inserting a column only reads the text, so casting the const away is harmless.
        col.pszText = const_cast<char*>(c.name);
        col.cx = c.width;
        ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(m_columnCount++), reinterpret_cast<LPARAM>(&col));
    }
}

// Puts one row per stock in the order of m_stocks, with the name alone. Any results, average row
// and sorted order are gone afterwards.
void CParamTestDlg::RebuildRows()
{
    HWND list = Item(m_hWnd, IDC_BT_LIST);
    // An empty list given no rows (the dialog's opening) is not held: a hold costs two changes of its style.
    std::optional<CListRedrawHold> hold;
    if (!m_stocks.empty() || RowCount() > 0) hold.emplace(list);
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    m_hasAverageRow = false;
    for (size_t i = 0; i < m_stocks.size(); ++i) {
        const std::string name = StockName(m_stocks[i]);
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(name.c_str());
        // The high 16 bits hold the stock index and the low 16 bits the row: stock 5 in row 2
        // gives 0x00050002. DeleteSelected and ShowDetails read the stock from it after sorting.
        item.lParam = static_cast<LPARAM>((static_cast<uint32_t>(m_stocks[i]) << 16) | (i & 0xFFFF));
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    char count[16];
    std::snprintf(count, sizeof count, "%d", static_cast<int>(m_stocks.size()));
    ::SetDlgItemTextA(m_hWnd, IDC_BT_STOCK_COUNT, count);
    // Ends the hold before the buttons are updated rather than at the end of the function.
    hold.reset();
    UpdateButtons();
}

int CParamTestDlg::RowCount() const { return m_list.GetItemCount(); }

void CParamTestDlg::SetCell(int row, int column, const std::string& text)
{
    m_list.SetItemText(row, column, text.c_str());
}

std::string CParamTestDlg::CellText(int row, int column) const { return m_list.GetItemText(row, column).GetString(); }

void CParamTestDlg::UpdateButtons()
{
    // Filling rows during a run also raises selection changes. Returning here keeps them from
    // enabling the details and chart buttons that SetInputs has just disabled.
    if (m_running || !m_idle) return;
    const bool rows = !m_stocks.empty();
    const int sel = m_list.GetNextItem(-1, LVNI_SELECTED);
    EnableItem(m_hWnd, IDC_BT_DETAILS, rows && sel >= 0);
    EnableItem(m_hWnd, IDC_BT_CHART, rows && m_purpose == 1);
}

// Switches the whole dialog between running and idle: the inputs, the close button's caption, the
// two flags and the shared calcBusy. Each path that starts a run must come back here with false,
// or the dialog stays locked.
void CParamTestDlg::SetInputs(bool running)
{
    for (int id : {IDC_BT_FORMULA, IDC_BT_PERIOD, IDC_BT_ADD, IDC_BT_DELETE, IDC_BT_DELETE_ALL, IDOK, IDC_BT_SEARCH,
                   IDC_BT_RETURN_TEST, IDC_BT_EDIT_FORMULA})
        EnableItem(m_hWnd, id, !running);
    // The target matters only to the search, while typed parameters and column choice matter only
    // to the return test.
    EnableItem(m_hWnd, IDC_BT_TARGET, !running && m_purpose == 0);
    EnableItem(m_hWnd, IDC_BT_MORE_COLUMNS, !running && m_purpose == 1);
    for (int p = 0; p < CALC_MAX_PARAMS; ++p) EnableItem(m_hWnd, IDC_BT_PARAM_FIRST + p, !running && m_purpose == 1);
    // These two are disabled directly, because UpdateButtons does nothing once m_running is set.
    if (running) {
        EnableItem(m_hWnd, IDC_BT_DETAILS, false);
        EnableItem(m_hWnd, IDC_BT_CHART, false);
    }
    // m_running still holds the old value here, so the press is released only at the end of a real
    // run, and before the caption changes to that of closing.
    if (!running && m_running) ReleaseRunPress(m_hWnd);
    ::SetDlgItemTextA(m_hWnd, IDCANCEL, running ? "中止测试" : "关闭");
    // The start button has just been disabled and may have held the focus; moving it to the stop
    // button keeps the keyboard working.
    if (running) ::SetFocus(Item(m_hWnd, IDCANCEL));
    m_session.State().calcBusy = running;
    m_running = running;
    m_idle = !running;
    // Has to follow the two flags, which decide whether it does anything.
    UpdateButtons();
}

void CParamTestDlg::ReadTypedParams(float* values) const
{
    for (int p = 0; p < CALC_MAX_PARAMS; ++p) {
        char text[32] = {};
        ::GetDlgItemTextA(m_hWnd, IDC_BT_PARAM_FIRST + p, text, sizeof text);
        // An empty field or one that is not a number reads as 0.
        values[p] = static_cast<float>(std::atof(text));
    }
}

int CParamTestDlg::Date(const CDateTimeCtrl& picker) const
{
    SYSTEMTIME t{};
    picker.GetTime(&t);
    // Gives the yyyymmdd form, so that dates compare as plain numbers: 5 March 2024 is 20240000 +
    // 300 + 5 = 20240305.
    return t.wYear * 10000 + t.wMonth * 100 + t.wDay;
}

// Copies into the specification all the run needs from the dialog, so that workers need not touch
// its controls. The search takes its grid of values from the formula's record; the return test and
// the chart take the typed values.
bool CParamTestDlg::PrepareSpec(BacktestSpec& spec, bool search)
{
    spec.kind = m_kind;
    spec.formula = Formula();
    spec.target = Target();
    spec.periodCode = PeriodCodeOfPosition(PeriodPosition());
    spec.fromDate = Date(m_dateFrom);
    spec.toDate = Date(m_dateTo);
    spec.window = static_cast<int>(::GetDlgItemInt(m_hWnd, IDC_BT_WINDOW, nullptr, FALSE));
    const tag_INDEXINFO* r = Record();
    if (!r) return false;
    if (search) {
        spec.grid = ParamGrid::FromRecord(*r);
    } else {
        spec.paramCount = CALC_MAX_PARAMS;
        ReadTypedParams(spec.params);
    }
    const bool fees = ::IsDlgButtonChecked(m_hWnd, IDC_BT_FEE) == BST_CHECKED;
    spec.fees.clear();
    // One fee per stock in the order of m_stocks, the same list that is handed to the run, so the
    // positions match.
    for (int s : m_stocks) spec.fees.push_back(fees ? StockFee(s) : 0.0f);
    return true;
}

void CParamTestDlg::Watch(std::unique_ptr<BacktestWork> work, int step, std::function<void(int)> merged,
                          std::function<void(bool)> done)
{
    // Taken before the work is moved away. Moving the pointer changes the owner but not the
    // object's address, so the reference stays good in the callbacks.
    CBacktestRun& run = work->run;
    // The progress bar takes int values, so the 64-bit total is divided by the step and capped. A
    // total of 120000 with a step of 50 gives a range of 2400.
    m_progress.SetRange32(0, static_cast<int>(std::min<int64_t>(run.Total() / step, 0x7FFFFFFF)));
    auto show = [this, &run, step, merged] {
        if (merged) merged(run.Merged());
        m_progress.SetPos(static_cast<int>(run.Done() / step));
    };
    m_watch.Watch(m_hWnd, std::move(work), show, [this, &run, merged, done](bool stopped) {
        if (merged) merged(run.Merged());  // the stocks that finished while a stop took effect
        if (stopped) {
            m_progress.SetPos(0);
            SetMessage("测试中断!", kStoppedRed);
        }
        // Set before done is called, so that code run from there already sees the outcome.
        m_lastRunFinished = !stopped;
        done(!stopped);
    });
}

void CParamTestDlg::OnTimer(UINT_PTR id)
{
    // A stop is a request only: OnCancel sets the flag, and the watch asks for it here on the
    // dialog's timer.
    m_watch.OnTimer(id, [this] { return m_stopAsked; });
}

// A dialog destroyed in the middle of a run gets no call of done, so the flags are put back here.
// calcBusy is shared through the session and would otherwise stay set after the window is gone.
void CParamTestDlg::OnDestroy()
{
    if (!m_watch.Active()) return;
    m_watch.Abandon();
    m_running = false;
    m_idle = true;
    m_session.State().calcBusy = false;
}

// Writes one stock's result into its row. The search shows the best combination found. The return
// test shows the switched-on columns and adds them to the sums for the average row.
void CParamTestDlg::FillResultRow(int row, const BacktestStockResult& r, const BacktestSpec& spec, bool search,
                                  RowSums& sums)
{
    const bool trading = m_kind == CALC_TRADING;
    if (search) {
        // A trading result without a single trade counts as no result, even if a combination was
        // found. The other cells stay empty, which ShowDetails uses to refuse such a row.
        if (!r.best.found || (trading && r.best.trades == 0)) {
            SetCell(row, 1, kNoResultText);
            return;
        }
        char text[48];
        // The result is a fraction shown as a percentage: 0.1234 becomes 12.3.
        std::snprintf(text, sizeof text, "%3.1f",
                      static_cast<double>(trading ? r.best.totalReturn : r.best.score) * 100);
        SetCell(row, 1, text);
        if (trading) {
            SetCell(row, 2, std::to_string(r.best.wins));
            SetCell(row, 3, std::to_string(r.best.losses));
            // The parameters stand in column 4 for trading and in column 3 for conditions.
            // ShowDetails reads them back from these same columns.
            SetCell(row, 4, BestRowParams(r.best.params, spec.grid.paramCount));
        } else {
            SetCell(row, 2, std::to_string(r.best.trades));
            SetCell(row, 3, BestRowParams(r.best.params, spec.grid.paramCount));
        }
        return;
    }
    const bool none = !r.scored || (trading ? r.trade.trades == 0 : r.condition.signals == 0);
    if (none) {
        SetCell(row, 1, kNoResultText);
        return;
    }
    ++sums.valued;
    int column = 1;
    for (int sw = 1; sw < static_cast<int>(ReturnColumns(m_kind).size()); ++sw) {
        // The column number moves on only for shown switches, while the sums are indexed by
        // switch. With switch 3 hidden, switch 4 goes to column 3 but is summed under 4.
        if (!m_switches[sw]) continue;
        bool count = false;
        const float v = ReturnColumnValue(m_kind, sw, r.trade, r.condition, &count);
        // Counts are summed as they are and fractions as percentages, so 0.125 adds 12.5 and
        // EndRun can print the average without scaling it again.
        sums.column[static_cast<size_t>(sw)] += count ? v : v * 100.0;
        SetCell(row, column++, ReturnCellText(v, count));
    }
}

// Makes all checks before anything changes, so a refused test leaves the list and its results as
// they were. After that it locks the dialog, starts the workers and returns; the watch does the
// rest.
bool CParamTestDlg::Run()
{
    if (m_running || !m_idle) return false;
    const int window = static_cast<int>(::GetDlgItemInt(m_hWnd, IDC_BT_WINDOW, nullptr, FALSE));
    // The window counts only for the condition test, since the field is hidden for trading. A text
    // that is no number reads as 0 and is refused here too.
    if (m_kind == CALC_CONDITION && (window < 2 || window > 9999)) {
        ShowMessageBox(m_hWnd, "请输入一个在 2 和 9999 之间的整数。", MBX_EXCLAMATION);
        return false;
    }
    // Equal dates pass, so a test of a single day is allowed.
    if (Date(m_dateFrom) > Date(m_dateTo)) {
        ShowMessageBox(m_hWnd, "起始日期应在终至日期之前!", MBX_INFORMATION);
        return false;
    }
    tag_INDEXINFO* record = Record();
    CalcInterface* calc = Engine();
    COutsideData* data = InstalledOutsideData();
    if (!record || !calc) return false;
    const bool search = m_purpose == 0;
    if (search && record->paramCount == 0) {
        ShowMessageBox(m_hWnd, "该专家系统没有参数，不能探索最佳参数!", MBX_EXCLAMATION);
        return false;
    }
    if (m_stocks.empty()) {
        ShowMessageBox(m_hWnd, "请加入测试股票！", MBX_INFORMATION);
        return false;
    }
    const int position = PeriodPosition();
    if (position == 0 || position == 8) {
        ShowMessageBox(m_hWnd, "暂不支持此周期,请选择其它周期!", MBX_INFORMATION);
        return false;
    }
    if (!m_host.LocalDataReady(this, position < kTestDayPosition)) return false;
    BacktestSpec spec;
    if (!PrepareSpec(spec, search) || !data) return false;
    if (search && spec.grid.TooLarge()) {
        char text[96];
        std::snprintf(text, sizeof text, "参数组合超过%d个,请缩小参数范围!", static_cast<int>(kMaxParamCombinations));
        ShowMessageBox(m_hWnd, text, MBX_INFORMATION);
        return false;
    }
    // Takes the specification over and keeps the formula's parameter blocks from before the run,
    // so it is made before the workers start.
    auto work = std::make_unique<BacktestWork>(record, std::move(spec), m_session.StockData(), *data,
                                               m_session.State().quoteHostOnline);
    // Set only once the checks have passed, so ShowDetails goes on using the period that the rows
    // in the list were calculated with.
    m_lastPeriod = position;
    // Row i must be stock i of m_stocks when results are merged, so this also undoes an earlier
    // sort and removes an old average row.
    RebuildRows();
    SetMessage("正在进行测试...", kRunningRed);
    m_stopAsked = false;
    SetInputs(true);

    // The market is prepared for the listed stocks before Start, because the workers read their
    // bars from it.
    work->market.Prepare(m_stocks);
    CBacktestRun& run = work->run;
    const BacktestSpec& started = work->spec;
    // The function passed here makes a new calculation object over the shared engine each time it
    // is called.
    run.Start(
        started, search ? BacktestMode::Search : BacktestMode::ReturnTest, m_stocks, work->market,
        [calc] { return std::unique_ptr<IBacktestCalc>(new CWorkerBacktestCalc(*calc)); }, m_threads);
    // The rows fill stock by stock as the run merges them in list order; a stop keeps the finished ones.
    auto sums = std::make_shared<RowSums>();
    // std::function copies its target, so the counter and the sums are held by shared pointers;
    // otherwise each copy would count for itself and rows would be added twice.
    auto filled = std::make_shared<int>(0);
    auto merged = [this, &run, &started, search, sums, filled](int count) {
        // Fills only what is new: a count of 3 writes rows 0 to 2, a later 5 writes rows 3 and 4,
        // and the same count again writes nothing.
        for (; *filled < count; ++*filled) FillResultRow(*filled, run.Result(*filled), started, search, *sums);
    };
    Watch(std::move(work), search ? 50 : 1, merged,
          [this, &run, &started, search, sums](bool finished) { EndRun(run, started, search, *sums, finished); });
    return true;
}

void CParamTestDlg::EndRun(const CBacktestRun& run, const BacktestSpec& spec, bool search, const RowSums& sums,
                           bool finished)
{
    if (search) {
        float best[CALC_MAX_PARAMS] = {};
        if (DecodeBestCombination(spec.grid, run.Sums(), best) >= 0 && finished) {
            const std::string text = "测试完毕:最优参数为 " + BestCombinationText(best, spec.grid.paramCount);
            SetMessage(text.c_str(), kDoneBlue);
        }
    } else {
        // The average of the rows that have values: "----" rows do not pull it toward zero.
        if (m_stocks.size() > 1 && sums.valued > 0) {
            const std::string label = kAverageRowText;
            LVITEMA item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = RowCount();
            item.pszText = const_cast<char*>(label.c_str());
            // The high 16 bits are 65535 instead of a stock index, which keeps DeleteSelected from
            // finding a stock for this row.
            item.lParam = 0xFFFF0000;
            const int row = static_cast<int>(m_list.InsertItem(&item));
            int column = 1;
            for (int sw = 1; sw < static_cast<int>(ReturnColumns(m_kind).size()); ++sw) {
                if (!m_switches[sw]) continue;
                char text[48];
                // Rows of 12.5 and 7.5 with a third row of "----" give 20 / 2 = 10.00. The
                // division is by the rows with values, and valued is above 0 here.
                std::snprintf(text, sizeof text, "%.2f", sums.column[static_cast<size_t>(sw)] / sums.valued);
                SetCell(row, column++, text);
            }
            m_hasAverageRow = true;
        }
        if (finished) SetMessage("测试完毕", kDoneBlue);
    }
    // Unlocks the dialog after the last row and message are in place, whether the run finished or
    // was stopped.
    SetInputs(false);
}

void CParamTestDlg::OnCancel()
{
    // During a run the button means stop: the flag is set and the dialog stays open until the
    // watch ends the run. Only a press while idle closes it.
    if (m_running || !m_idle) {
        m_stopAsked = true;
        return;
    }
    m_session.State().calcBusy = false;
    // The base class is not called: the dialog is modeless and the host destroys it.
    m_host.Closed(this);
}

// Sorts by the number at the start of each cell, largest first. All rows are read out, sorted and
// inserted again; m_stocks keeps its order. The name column is not sorted.
void CParamTestDlg::SortByColumn(int column)
{
    if (m_running || !m_idle || column <= 0) return;
    HWND list = Item(m_hWnd, IDC_BT_LIST);
    struct Row {
        std::vector<std::string> cells;
        LPARAM data;
        double key;
    };
    std::vector<Row> rows;
    const int n = RowCount();
    for (int i = 0; i < n; ++i) {
        Row r;
        for (int c = 0; c < m_columnCount; ++c) r.cells.push_back(CellText(i, c));
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        ::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        r.data = item.lParam;
        // Text with no leading number, such as "----", counts as 0, and a list of parameters sorts
        // by its first value.
        r.key = column < m_columnCount ? std::atof(r.cells[static_cast<size_t>(column)].c_str()) : 0;
        rows.push_back(r);
    }
    // A stable sort leaves rows with equal values in the order they had before the click.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key > b.key; });
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(rows[i].cells[0].c_str());
        // Keeps the stock in the high bits and renews the row number in the low ones: 0x00050002
        // moved to row 0 becomes 0x00050000.
        item.lParam = (rows[i].data & ~static_cast<LPARAM>(0xFFFF)) | static_cast<LPARAM>(i & 0xFFFF);
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        for (int c = 1; c < m_columnCount; ++c) SetCell(static_cast<int>(i), c, rows[i].cells[static_cast<size_t>(c)]);
    }
}

// Calculates the selected stock once more on this thread, with the typed values or the best ones
// from its row, and opens a window with the resulting records.
void CParamTestDlg::ShowDetails()
{
    if (m_running || !m_idle) return;
    HWND list = Item(m_hWnd, IDC_BT_LIST);
    const int sel = static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (sel < 0 || CellText(sel, 0) == kAverageRowText) return;
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = sel;
    ::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    const int stock = static_cast<int>(static_cast<uint32_t>(item.lParam) >> 16);
    tag_INDEXINFO* record = Record();
    CalcInterface* calc = Engine();
    COutsideData* data = InstalledOutsideData();
    if (!record || !calc || !data) return;
    float values[CALC_MAX_PARAMS] = {};
    int count = CALC_MAX_PARAMS;
    if (m_purpose == 1) {
        ReadTypedParams(values);
    } else {
        const std::string text = CellText(sel, m_kind == CALC_TRADING ? 4 : 3);
        // A search row without a result has nothing in its parameter column, so there is nothing
        // to show.
        if (text.empty()) return;
        count = 0;
        // Reads a list such as "5,10,20" into three values: atoi stops at a comma and the next
        // round starts behind it. Reading ends at the last item or at CALC_MAX_PARAMS.
        for (const char* p = text.c_str(); *p && count < CALC_MAX_PARAMS;) {
            values[count++] = static_cast<float>(std::atoi(p));
            const char* comma = std::strchr(p, ',');
            if (!comma) break;
            p = comma + 1;
        }
    }
    // Declared before the worker, so it is destroyed after it: the formula's parameter blocks are
    // given back once the calculation is over, on each way out of the function.
    ParamBlocksKeeper keep(record);
    CLocalScreenMarket market(m_session.StockData(), *data, m_session.State().quoteHostOnline);
    market.Prepare({stock});
    std::vector<CALCBAR> bars;
    double capital = 0;
    market.FetchBars(stock, PeriodCodeOfPosition(m_lastPeriod), true, false, bars, &capital);
    int first = 0, n = 0;
    // Narrows the bars to the chosen dates as a first index and a count. With no bar in that range
    // the function ends and the previous records stay.
    BacktestPeriod(bars, Date(m_dateFrom), Date(m_dateTo), &first, &n);
    if (n < 1) return;
    m_details.clear();
    CWorkerBacktestCalc worker(*calc);
    const float* lines[4] = {};
    const bool trading = m_kind == CALC_TRADING;
    // Calc works on the bars given to Input, so it is reached only if Input accepted at least one.
    // Trading asks for four lines, a condition for one. If either call fails, the window opens
    // with no records.
    if (worker.Input(bars.data() + first, n, capital) >= 1 &&
        worker.Calc(m_kind, Formula(), values, count, trading ? 4 : 1, lines)) {
        if (trading) {
            SignalLines l;
            for (int k = 0; k < 4; ++k) l.line[k] = lines[k];
            const bool fees = ::IsDlgButtonChecked(m_hWnd, IDC_BT_FEE) == BST_CHECKED;
            BuildTradeRecords(l, bars.data() + first, n, static_cast<int16_t>(stock), fees ? StockFee(stock) : 0.0f,
                              m_details);
        } else {
            BuildConditionRecords(lines[0], bars.data() + first, n, m_details);
        }
    }
    char name[sizeof record->name + 1] = {};
    std::memcpy(name, record->name, sizeof record->name);
    const std::string title = std::string(name) + ": " + StockName(stock);
    m_lastDetails = CProfitDetailDlg::Open(this, title, m_details);
}

void CParamTestDlg::BuildChart()
{
    // The chart is built from trades with the typed values, so it needs the trading kind, the
    // return test and at least one stock.
    if (m_running || !m_idle || m_kind != CALC_TRADING || m_purpose != 1 || m_stocks.empty()) return;
    tag_INDEXINFO* record = Record();
    CalcInterface* calc = Engine();
    COutsideData* data = InstalledOutsideData();
    if (!record || !calc || !data) return;
    if (!m_host.LocalDataReady(this, false)) return;
    BacktestSpec spec;
    if (!PrepareSpec(spec, false)) return;
    // Follows the same steps as Run, but the rows and m_lastPeriod are left alone, since the chart
    // writes nothing into the list.
    auto work = std::make_unique<BacktestWork>(record, std::move(spec), m_session.StockData(), *data,
                                               m_session.State().quoteHostOnline);
    SetMessage("正在进行测试...", kRunningRed);
    m_stopAsked = false;
    SetInputs(true);
    work->market.Prepare(m_stocks);
    CBacktestRun& run = work->run;
    run.Start(
        work->spec, BacktestMode::ChartBuild, m_stocks, work->market,
        [calc] { return std::unique_ptr<IBacktestCalc>(new CWorkerBacktestCalc(*calc)); }, m_threads);
    // The empty merged callback means no rows are filled; only the progress bar moves until the
    // end.
    Watch(std::move(work), 1, nullptr, [this, &run](bool finished) {
        // A stopped build leaves m_chart empty instead of holding the records of some of the
        // stocks.
        m_chart = finished ? run.Records() : std::vector<BacktestRecord>();
        // Comes before ShowPerformance, which is modal: the dialog and calcBusy would otherwise
        // stay in the running state for as long as the chart is open.
        SetInputs(false);
        if (!finished) return;
        if (!m_chart.empty()) m_host.ShowPerformance(this, m_chart);
        SetMessage("测试完毕！", kDoneBlue);
        m_progress.SetPos(0);
    });
}
