// Condition screening (see condition_select_dlg.h).
#include "analysis/condition_select_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "analysis/formula_bridge.h"
#include "analysis/index_param_dlg.h"
#include "analysis/screen_market.h"
#include "base/text_helpers.h"
#include "core/local_data_check.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/outside_data.h"
#include "core/outside_libraries.h"
#include "res/analysis_dialogs_res.h"

namespace {

constexpr char kScreenDataNote[] = "选股在下载的日线数据中进行,请确保数据完整";
constexpr char kHistoryExplanation[] =
    "历史阶段选股的含义是:\r\n如果在设置的历史时间段满足条件(而不只是当天满足),就将此股票选出.";

// A FILETIME counts units of 100 nanoseconds, 864,000,000,000 to a day. The product is formed in
// 64 bits, and a negative day count wraps in the unsigned sum to a subtraction, so -7 gives the
// same time a week earlier.
SYSTEMTIME DaysFrom(const SYSTEMTIME& now, int days)
{
    FILETIME f;
    ::SystemTimeToFileTime(&now, &f);
    ULARGE_INTEGER v;
    v.LowPart = f.dwLowDateTime;
    v.HighPart = f.dwHighDateTime;
    v.QuadPart += static_cast<ULONGLONG>(static_cast<LONGLONG>(days) * 864000000000LL);
    f.dwLowDateTime = v.LowPart;
    f.dwHighDateTime = v.HighPart;
    SYSTEMTIME out{};
    ::FileTimeToSystemTime(&f, &out);
    return out;
}

}  // namespace

// Static, so the choice outlives the dialog: Closing writes it and the next OnInitDialog reads it.
int CConditionSelectDlg::RememberedFormula = 0;

FW_BEGIN_MESSAGE_MAP(CConditionSelectDlg, CConditionScreeningDlg)
    FW_ON_BN_CLICKED(IDC_ANL_COND_ADD, AddCondition)
    FW_ON_BN_CLICKED(IDC_ANL_COND_DELETE, DeleteCondition)
    FW_ON_BN_CLICKED(IDC_ANL_COND_LOAD, LoadScheme)
    FW_ON_BN_CLICKED(IDC_ANL_COND_SAVE, SaveScheme)
    FW_ON_BN_CLICKED(IDC_ANL_COND_RANGE, ChangeRange)
    FW_ON_BN_CLICKED(IDC_ANL_COND_RUN, RunToTJG)
    FW_ON_BN_CLICKED(IDC_ANL_COND_TO_BLOCK, RunToBlock)
    FW_ON_BN_CLICKED(IDC_ANL_COND_USAGE, ShowUsage)
    FW_ON_BN_CLICKED(IDC_ANL_COND_HISTORY, OnHistoryClicked)
    FW_ON_BN_CLICKED(IDC_ANL_COND_AND, OnRadio)
    FW_ON_BN_CLICKED(IDC_ANL_COND_OR, OnRadio)
    FW_ON_CBN_SELCHANGE(IDC_ANL_COND_FORMULA, OnFormulaChanged)
    FW_ON_CBN_SELCHANGE(IDC_ANL_COND_PERIOD, OnPeriodChanged)
FW_END_MESSAGE_MAP()

CConditionSelectDlg::CConditionSelectDlg(IConditionSelectHost& host, CMarketSession& session, CWnd* parent)
    : CConditionScreeningDlg(IDD_ANL_CONDITION_SELECT, host, session, parent,
                             {IDC_ANL_COND_RANGE_TEXT, IDC_ANL_COND_STOCKS, IDC_ANL_COND_SELECTED,
                              IDC_ANL_COND_PROGRESS, IDC_ANL_COND_STATUS})
{}

CConditionSelectDlg::~CConditionSelectDlg()
{
    if (m_statusBrush) ::DeleteObject(m_statusBrush);
}

void CConditionSelectDlg::DoDataExchange(CDataExchange* dx)
{
    // The direct base declares no exchange of its own, so the call names the class above it.
    CScreeningDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_ANL_COND_FORMULA, m_formulaBox);
    DDX_Control(dx, IDC_ANL_COND_PERIOD, m_periodBox);
    DDX_Control(dx, IDC_ANL_COND_DATE_FROM, m_dateFrom);
    DDX_Control(dx, IDC_ANL_COND_DATE_TO, m_dateTo);
    DDX_Control(dx, IDC_ANL_COND_LIST, m_list);
}

BOOL CConditionSelectDlg::OnInitDialog()
{
    CScreeningDlg::OnInitDialog();
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    // Both pickers accept dates from 10,000 days ago, about 27 years, up to today.
    SYSTEMTIME range[2] = {DaysFrom(now, -10000), now};
    for (CDateTimeCtrl* picker : {&m_dateFrom, &m_dateTo}) picker->SetRange(range);
    SYSTEMTIME weekAgo = DaysFrom(now, -7);
    m_dateFrom.SetTime(&weekAgo);
    m_dateTo.SetTime(&now);
    Status(kScreenDataNote);

    // The parameter panel takes the place of the group box. Its screen rectangle is converted to
    // client coordinates as two points, then shrunk by 6 pixels on each side and 8 more at the top
    // for the frame and caption.
    RECT group;
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_ANL_COND_PARAM_GROUP), &group);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&group), 2);
    ::InflateRect(&group, -6, -6);
    group.top += 8;
    m_panel.Create(this, group);
    m_panel.SetPosition(0, 0, group.right - group.left, group.bottom - group.top, nullptr);
    m_panel.HideParams();

    CalcInterface* calc = Engine();
    const int count = calc ? calc->GetIndexNum(CALC_CONDITION) : 0;
    for (int i = 0; i < count; ++i) {
        const tag_INDEXINFO* r = calc->GetIndexInfo(CALC_CONDITION, i);
        char line[128];
        std::snprintf(line, sizeof line, "%-8s - %-16s", FieldText(r->name, sizeof r->name).c_str(),
                      FieldText(r->description, sizeof r->description).c_str());
        m_formulaBox.AddString(line);
    }
    // -1 stands for no formula at all, and the commands test for it. A remembered number beyond
    // the present list falls back to the first formula.
    m_formula = count == 0 ? -1 : (RememberedFormula >= 0 && RememberedFormula < count ? RememberedFormula : 0);
    m_formulaBox.SetCurSel(m_formula);
    // The period box must be filled before ShowPanel, which reads the chosen period from it.
    FillPeriods(m_periodBox);
    ShowPanel();

    ::CheckDlgButton(m_hWnd, IDC_ANL_COND_ADJUST, BST_CHECKED);
    ::CheckRadioButton(m_hWnd, IDC_ANL_COND_AND, IDC_ANL_COND_OR, IDC_ANL_COND_AND);
    UpdateRadios();
    EnableItem(m_hWnd, IDC_ANL_COND_DATE_FROM, false);
    EnableItem(m_hWnd, IDC_ANL_COND_DATE_TO, false);
    return TRUE;
}

void CConditionSelectDlg::ShowPanel()
{
    m_panel.HideParams();
    m_panel.SetIndicator(CALC_CONDITION, m_formula, PeriodCodeOfPosition(PeriodPosition()), m_formula < 0);
}

void CConditionSelectDlg::OnFormulaChanged()
{
    const int sel = m_formulaBox.GetCurSel();
    // Choosing the same formula again must not rebuild the panel or clear the list.
    if (sel == m_formula || sel < 0) return;
    m_formula = sel;
    ShowPanel();
    // After a finished run, another formula starts a new combination, so the old conditions are
    // dropped. Before a run the list is kept, which lets the user add several formulas one after
    // another.
    if (m_finishedRun) {
        m_table.entries.clear();
        RefillList();
        UpdateRadios();
        m_finishedRun = false;
    }
}

void CConditionSelectDlg::OnPeriodChanged()
{
    const int p = PeriodPosition();
    // For list positions 0 to 4 and 8 the history option is taken back.
    if (p <= 4 || p == 8) ::CheckDlgButton(m_hWnd, IDC_ANL_COND_HISTORY, BST_UNCHECKED);
    ShowPanel();
    // Setting the check mark by code sends no click, so the handler is called here to bring the
    // date pickers in line. If the box is still checked, its explanation appears again.
    OnHistoryClicked();
    const int code = PeriodCodeOfPosition(p);
    // These are period codes, not the list positions tested above.
    ShowItem(m_hWnd, IDC_ANL_COND_ADJUST, (code >= 4 && code <= 6) || (code >= 9 && code <= 11));
}

void CConditionSelectDlg::OnHistoryClicked()
{
    const bool on = ::IsDlgButtonChecked(m_hWnd, IDC_ANL_COND_HISTORY) == BST_CHECKED;
    if (on) ShowMessageBox(m_hWnd, kHistoryExplanation, MBX_INFORMATION);
    EnableItem(m_hWnd, IDC_ANL_COND_DATE_FROM, on);
    EnableItem(m_hWnd, IDC_ANL_COND_DATE_TO, on);
}

void CConditionSelectDlg::OnRadio()
{
    m_table.logic = ::IsDlgButtonChecked(m_hWnd, IDC_ANL_COND_OR) == BST_CHECKED ? 1 : 0;
}

void CConditionSelectDlg::UpdateRadios()
{
    // With fewer than two conditions there is nothing to combine, so the choice between and and or
    // is greyed.
    const bool several = m_table.entries.size() > 1;
    EnableItem(m_hWnd, IDC_ANL_COND_AND, several);
    EnableItem(m_hWnd, IDC_ANL_COND_OR, several);
    ::CheckRadioButton(m_hWnd, IDC_ANL_COND_AND, IDC_ANL_COND_OR, m_table.logic ? IDC_ANL_COND_OR : IDC_ANL_COND_AND);
}

void CConditionSelectDlg::RefillList()
{
    // Rows and table entries must stay in the same order, because DeleteCondition uses one index
    // for both.
    m_list.ResetContent();
    for (const ConditionEntry& e : m_table.entries) m_list.AddString(ConditionListLine(e).c_str());
}

void CConditionSelectDlg::AddCondition()
{
    CalcInterface* calc = Engine();
    // Without an engine or a chosen formula the record is null and the command does nothing.
    const tag_INDEXINFO* record = calc && m_formula >= 0 ? calc->GetIndexInfo(CALC_CONDITION, m_formula) : nullptr;
    if (!record) return;
    if (m_table.entries.size() >= static_cast<size_t>(kMaxConditions)) {
        ShowMessageBox(m_hWnd, "条件太多，不能再加入!", MBX_INFORMATION);
        return;
    }
    float values[CALC_MAX_PARAMS] = {};
    m_panel.ApplyParams(values);
    std::vector<int> params;
    // Conditions hold whole numbers: atoi stops at a decimal point, so a text of 12.5 is stored as
    // 12. The second bound keeps the loop inside the array whatever count the record states.
    for (int p = 0; p < record->paramCount && p < CALC_MAX_PARAMS; ++p)
        params.push_back(std::atoi(ParamValueText(values[p]).c_str()));
    const int period = PeriodPosition();
    const ConditionEntry entry = MakeConditionEntry(FieldText(record->name, sizeof record->name), params, period);
    // The position depends on the period and not on the order of adding. The same index goes to
    // the table and to the list box, which keeps them parallel.
    const size_t at = ConditionInsertPosition(m_table.entries, period);
    m_table.entries.insert(m_table.entries.begin() + static_cast<long>(at), entry);
    m_list.InsertString(static_cast<int>(at), ConditionListLine(entry).c_str());
    m_list.SetCurSel(static_cast<int>(at));
    UpdateRadios();
}

void CConditionSelectDlg::DeleteCondition()
{
    const int sel = m_list.GetCurSel();
    // No selection gives a negative index. The upper bound is tested as well, before the erase.
    if (sel < 0 || static_cast<size_t>(sel) >= m_table.entries.size()) return;
    m_table.entries.erase(m_table.entries.begin() + sel);
    m_list.DeleteString(static_cast<UINT>(sel));
    UpdateRadios();
    // The row above becomes the selection, so repeated deletes walk upwards; after the first row
    // the selection stays at 0.
    m_list.SetCurSel(sel > 0 ? sel - 1 : 0);
}

bool CConditionSelectDlg::SaveSchemeAs(const std::string& name)
{
    const std::string bytes = EncodeConditionFile(m_table);
    // The encoded bytes are passed with their length, so zero bytes inside them do not cut the
    // file short.
    return WriteUserFile(name + ".Con", bytes.data(), bytes.size(), "文件创建错误:\n");
}

void CConditionSelectDlg::SaveScheme()
{
    if (m_table.entries.empty()) {
        ShowMessageBox(m_hWnd, "选股条件列表中无条件,请先加入条件", MBX_EXCLAMATION);
        return;
    }
    const std::string name = AskSchemeName("保存条件", ProposedSchemeName(m_table.entries));
    // An empty name ends the command without writing a file.
    if (!name.empty()) SaveSchemeAs(name);
}

bool CConditionSelectDlg::LoadSchemeFile(const std::string& fileName)
{
    std::string bytes;
    if (!ReadUserFile(fileName, bytes)) return false;
    // Decoded into a local table first, so an unreadable file leaves the present combination as it
    // was.
    ConditionTable table;
    if (!DecodeConditionFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &table)) {
        ShowUnreadable();
        return false;
    }
    m_table = table;
    RefillList();
    // Also sets the and/or buttons from the logic just loaded.
    UpdateRadios();
    return true;
}

void CConditionSelectDlg::LoadScheme()
{
    const std::string fileName = ChooseSchemeFile(0);
    if (!fileName.empty()) LoadSchemeFile(fileName);
}

void CConditionSelectDlg::ShowUsage()
{
    CalcInterface* calc = Engine();
    const tag_INDEXINFO* r = calc && m_formula >= 0 ? calc->GetIndexInfo(CALC_CONDITION, m_formula) : nullptr;
    if (!r) return;
    CIndexUsageDlg usage(this);
    usage.SetEngine(m_calc);
    usage.SetIndex(CALC_CONDITION, FieldText(r->name, sizeof r->name).c_str());
    usage.DoModal();
}

void CConditionSelectDlg::EnableForRun(bool running)
{
    // Read before anything is greyed. UpdateRadios gives both buttons the same state, so one
    // answers for both. Without the memory, the end of a run would enable them even for a single
    // condition.
    if (running) m_radiosWereEnabled = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_ANL_COND_AND)) != FALSE;
    for (int id :
         {IDC_ANL_COND_FORMULA, IDC_ANL_COND_ADD, IDC_ANL_COND_DELETE, IDC_ANL_COND_LOAD, IDC_ANL_COND_SAVE,
          IDC_ANL_COND_RANGE, IDC_ANL_COND_PERIOD, IDC_ANL_COND_RUN, IDC_ANL_COND_TO_BLOCK, IDC_ANL_COND_ADJUST})
        EnableItem(m_hWnd, id, !running);
    EnableItem(m_hWnd, IDC_ANL_COND_AND, !running && m_radiosWereEnabled);
    EnableItem(m_hWnd, IDC_ANL_COND_OR, !running && m_radiosWereEnabled);
}

bool CConditionSelectDlg::Run(int block)
{
    if (m_running) return false;
    if (m_table.entries.empty()) {
        ShowMessageBox(m_hWnd, "请加入选股条件!", MBX_INFORMATION);
        return false;
    }
    ScreenSpec spec;
    spec.logic = m_table.logic;
    spec.history = ::IsDlgButtonChecked(m_hWnd, IDC_ANL_COND_HISTORY) == BST_CHECKED;
    spec.startDate = PickerDate(m_dateFrom);
    spec.endDate = PickerDate(m_dateTo);
    spec.adjust = ::IsDlgButtonChecked(m_hWnd, IDC_ANL_COND_ADJUST) == BST_CHECKED;
    spec.mergedTrend = ::IsDlgButtonChecked(m_hWnd, IDC_ANL_COND_MERGED) == BST_CHECKED;
    // The dates matter only for a history run. Equal dates pass and give a range of one day.
    if (spec.history && spec.startDate > spec.endDate) {
        ShowMessageBox(m_hWnd, "起始日期应在终至日期之前!", MBX_INFORMATION);
        return false;
    }
    const int p = PeriodPosition();
    if (UnsupportedScreenPeriod(p)) {
        ShowMessageBox(m_hWnd, "暂不支持此周期,请选择其它周期!", MBX_INFORMATION);
        return false;
    }
    if (!m_host.LocalDataReady(this, p < 5 ? 1 : 0)) return false;

    CalcInterface* calc = Engine();
    for (const ConditionEntry& e : m_table.entries) {
        const std::string name = ConditionName(e);
        // An entry carries the formula's name, so its number is looked up anew for each run; a
        // combination loaded from a file may name a formula the engine does not have.
        const int number = calc ? calc->GetIndexNo(CALC_CONDITION, name.c_str()) : -1;
        tag_INDEXINFO* record = number >= 0 ? calc->GetIndexInfo(CALC_CONDITION, number) : nullptr;
        if (!record) {
            ShowMessageBox(m_hWnd, "组合条件中有不存在的条件!", MBX_EXCLAMATION);
            // Set on this failure as well, so choosing another formula clears the list with the
            // unknown condition in it.
            m_finishedRun = true;
            return false;
        }
        ScreenCondition c;
        c.formula = number;
        const int32_t count = e.paramCount;
        // The smaller count is used: an entry saved with four parameters for a formula that now
        // takes three passes on three.
        c.paramCount = std::min<int>(count, record->paramCount);
        for (int k = 0; k < c.paramCount; ++k) c.params[k] = static_cast<float>(static_cast<int32_t>(e.params[k]));
        const int32_t position = e.period;
        c.periodCode = PeriodCodeOfPosition(position);
        // The values stay in the record's slot of the entry's period, as the chart shows them.
        StoreConditionParams(record, c.periodCode, c.params, c.paramCount);
        spec.conditions.push_back(c);
    }

    const std::vector<int> scope = RangeStocks();
    COutsideData* data = InstalledOutsideData();
    // Tested before the display changes to running, so this failure leaves the buttons as they
    // are.
    if (scope.empty() || !data) {
        ShowMessageBox(m_hWnd, "请选定选股范围!或选股范围中没有股票!", MBX_EXCLAMATION);
        return false;
    }

    const int total = static_cast<int>(scope.size());
    ShowRunStart(total);
    BeginRun();
    Status("正在进行选股,请稍等... ");

    // The spec, the market and the run live together in one heap object, because the worker
    // threads go on using them after this method's locals are gone. The local spec is moved from
    // here on; use work->spec.
    auto work = std::make_unique<RunWork<ScreenSpec, CLocalScreenMarket, CScreenRun>>(
        std::move(spec), m_session.StockData(), *data, m_session.State().quoteHostOnline);
    // The market must be prepared for the stocks before Start lets the workers read it.
    work->market.Prepare(scope);
    // Moving the unique_ptr into Watch does not move the object it owns, so this reference stays
    // valid for the callback below.
    CScreenRun& run = work->run;
    // The factory builds a new calculator at each call, so workers need not share one. It captures
    // the engine pointer by value.
    run.Start(
        work->spec, scope, work->market, [calc] { return std::unique_ptr<IScreenCalc>(new CWorkerScreenCalc(*calc)); },
        m_threads);
    // The total and the block are captured by value, since they are locals of this call. The
    // selection arrives in this callback, not through the return value.
    Watch(std::move(work), total, [this, &run, total, block](bool stopped) {
        // A stopped run leaves the previous result and the finished mark untouched, so the
        // combination is kept for another try.
        if (stopped) {
            ShowStopped();
            return;
        }
        m_result = run.Selected();
        ShowProgress(total);
        ShowSelected(static_cast<int>(m_result.size()), total);
        Status("选股完毕. ");
        SaveResult(block);
        m_finishedRun = true;
    });
    return true;
}

void CConditionSelectDlg::Closing()
{
    ::SendMessageA(m_panel.m_hWnd, UM_PARAMSRESTORE, 0, 0);
    // This may be -1 when there was no formula; the range test in OnInitDialog turns that into the
    // first one.
    RememberedFormula = m_formula;
}
