// Condition screening (see condition_select_dlg.h).
#include "analysis/condition_select_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "analysis/formula_bridge.h"
#include "analysis/index_param_dlg.h"
#include "analysis/screen_market.h"
#include "base/text_helpers.h"
#include "core/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/local_data_check.h"
#include "core/message_box.h"
#include "core/outside_data.h"
#include "core/outside_libraries.h"
#include "core/stock_table.h"
#include "res/analysis_dialogs_res.h"
#include "ui/message_pump.h"
#include "ui/small_dialogs.h"

namespace {

constexpr char kScreenDataNote[] = "选股在下载的日线数据中进行,请确保数据完整";
constexpr char kHistoryExplanation[] =
    "历史阶段选股的含义是:\r\n如果在设置的历史时间段满足条件(而不只是当天满足),就将此股票选出.";

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::string();
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

int PickerDate(HWND dialog, int id) {
    SYSTEMTIME t{};
    if (::SendDlgItemMessageA(dialog, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)) != GDT_VALID) return 0;
    return t.wYear * 10000 + t.wMonth * 100 + t.wDay;
}

SYSTEMTIME DaysFrom(const SYSTEMTIME& now, int days) {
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

std::string SystemErrorText(DWORD error) {
    char text[512] = {};
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, sizeof text,
                     nullptr);
    return text;
}

}  // namespace

int CConditionSelectDlg::RememberedFormula = 0;

FW_BEGIN_MESSAGE_MAP(CConditionSelectDlg, CDialog)
    FW_ON_WM_CLOSE()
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

CConditionSelectDlg::CConditionSelectDlg(IConditionSelectHost& host, CWnd* parent)
    : CDialog(IDD_ANL_CONDITION_SELECT, parent), m_host(host) {
    ScreenRange sh, sz;
    sh.kind = 0;
    sh.number = 0;
    std::strncpy(sh.name, "上证Ａ股", sizeof sh.name - 1);
    sz.kind = 0;
    sz.number = 2;
    std::strncpy(sz.name, "深证Ａ股", sizeof sz.name - 1);
    m_ranges = {sh, sz};
}

CConditionSelectDlg::~CConditionSelectDlg() {
    if (m_statusBrush) ::DeleteObject(m_statusBrush);
}

bool CConditionSelectDlg::Open(CWnd* parent) {
    m_pParentWnd = parent;
    if (!Create(IDD_ANL_CONDITION_SELECT, parent)) return false;
    ShowWindow(SW_SHOW);
    return true;
}

CalcInterface* CConditionSelectDlg::Engine() const { return m_calc ? m_calc : GetCalcInterface(); }

int CConditionSelectDlg::PeriodPosition() const {
    const LRESULT sel = ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_PERIOD, CB_GETCURSEL, 0, 0);
    return sel < 0 ? 5 : static_cast<int>(sel);
}

BOOL CConditionSelectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    SYSTEMTIME range[2] = {DaysFrom(now, -10000), now};
    for (int id : {IDC_ANL_COND_DATE_FROM, IDC_ANL_COND_DATE_TO})
        ::SendDlgItemMessageA(m_hWnd, id, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
    SYSTEMTIME weekAgo = DaysFrom(now, -7);
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_DATE_FROM, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&weekAgo));
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_DATE_TO, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&now));
    Status(kScreenDataNote);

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
        ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_FORMULA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    m_formula = count == 0 ? -1 : (RememberedFormula >= 0 && RememberedFormula < count ? RememberedFormula : 0);
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_FORMULA, CB_SETCURSEL, static_cast<WPARAM>(m_formula), 0);
    for (int p = 0; p < kPeriodListSize; ++p)
        ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_PERIOD, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PeriodListText(p)));
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_PERIOD, CB_SETCURSEL, 5, 0);
    ShowPanel();

    ::CheckDlgButton(m_hWnd, IDC_ANL_COND_ADJUST, BST_CHECKED);
    ::CheckRadioButton(m_hWnd, IDC_ANL_COND_AND, IDC_ANL_COND_OR, IDC_ANL_COND_AND);
    UpdateRadios();
    EnableItem(m_hWnd, IDC_ANL_COND_DATE_FROM, false);
    EnableItem(m_hWnd, IDC_ANL_COND_DATE_TO, false);
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_PROGRESS, PBM_SETRANGE32, 0, 0);
    ShowRangeText();
    return TRUE;
}

void CConditionSelectDlg::Status(const char* text) { ::SetDlgItemTextA(m_hWnd, IDC_ANL_COND_STATUS, text); }

void CConditionSelectDlg::ShowPanel() {
    m_panel.HideParams();
    m_panel.SetIndicator(CALC_CONDITION, m_formula, PeriodCodeOfPosition(PeriodPosition()), m_formula < 0);
}

void CConditionSelectDlg::OnFormulaChanged() {
    const int sel = static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_FORMULA, CB_GETCURSEL, 0, 0));
    if (sel == m_formula || sel < 0) return;
    m_formula = sel;
    ShowPanel();
    if (m_finishedRun) {
        m_table.entries.clear();
        RefillList();
        UpdateRadios();
        m_finishedRun = false;
    }
}

void CConditionSelectDlg::OnPeriodChanged() {
    const int p = PeriodPosition();
    if (p <= 4 || p == 8) ::CheckDlgButton(m_hWnd, IDC_ANL_COND_HISTORY, BST_UNCHECKED);
    ShowPanel();
    OnHistoryClicked();
    const int code = PeriodCodeOfPosition(p);
    ShowItem(m_hWnd, IDC_ANL_COND_ADJUST, (code >= 4 && code <= 6) || (code >= 9 && code <= 11));
}

void CConditionSelectDlg::OnHistoryClicked() {
    const bool on = ::IsDlgButtonChecked(m_hWnd, IDC_ANL_COND_HISTORY) == BST_CHECKED;
    if (on) ShowMessageBox(m_hWnd, kHistoryExplanation, MBX_INFORMATION);
    EnableItem(m_hWnd, IDC_ANL_COND_DATE_FROM, on);
    EnableItem(m_hWnd, IDC_ANL_COND_DATE_TO, on);
}

void CConditionSelectDlg::OnRadio() {
    m_table.logic = ::IsDlgButtonChecked(m_hWnd, IDC_ANL_COND_OR) == BST_CHECKED ? 1 : 0;
}

void CConditionSelectDlg::UpdateRadios() {
    const bool several = m_table.entries.size() > 1;
    EnableItem(m_hWnd, IDC_ANL_COND_AND, several);
    EnableItem(m_hWnd, IDC_ANL_COND_OR, several);
    ::CheckRadioButton(m_hWnd, IDC_ANL_COND_AND, IDC_ANL_COND_OR, m_table.logic ? IDC_ANL_COND_OR : IDC_ANL_COND_AND);
}

void CConditionSelectDlg::RefillList() {
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_LIST, LB_RESETCONTENT, 0, 0);
    for (const ConditionEntry& e : m_table.entries)
        ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_LIST, LB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(ConditionListLine(e).c_str()));
}

void CConditionSelectDlg::AddCondition() {
    CalcInterface* calc = Engine();
    const tag_INDEXINFO* record = calc && m_formula >= 0 ? calc->GetIndexInfo(CALC_CONDITION, m_formula) : nullptr;
    if (!record) return;
    if (m_table.entries.size() >= static_cast<size_t>(kMaxConditions)) {
        ShowMessageBox(m_hWnd, "条件太多，不能再加入!", MBX_INFORMATION);
        return;
    }
    float values[CALC_MAX_PARAMS] = {};
    m_panel.ApplyParams(values);
    std::vector<int> params;
    for (int p = 0; p < record->paramCount && p < CALC_MAX_PARAMS; ++p)
        params.push_back(std::atoi(ParamValueText(values[p]).c_str()));
    const int period = PeriodPosition();
    const ConditionEntry entry = MakeConditionEntry(FieldText(record->name, sizeof record->name), params, period);
    const size_t at = ConditionInsertPosition(m_table.entries, period);
    m_table.entries.insert(m_table.entries.begin() + static_cast<long>(at), entry);
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_LIST, LB_INSERTSTRING, at,
                          reinterpret_cast<LPARAM>(ConditionListLine(entry).c_str()));
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_LIST, LB_SETCURSEL, at, 0);
    UpdateRadios();
}

void CConditionSelectDlg::DeleteCondition() {
    const LRESULT sel = ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_LIST, LB_GETCURSEL, 0, 0);
    if (sel < 0 || static_cast<size_t>(sel) >= m_table.entries.size()) return;
    m_table.entries.erase(m_table.entries.begin() + sel);
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_LIST, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
    UpdateRadios();
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_LIST, LB_SETCURSEL, sel > 0 ? sel - 1 : 0, 0);
}

bool CConditionSelectDlg::SaveSchemeAs(const std::string& name) {
    const std::string path = UserFile(LiveState(), name + ".Con");
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const std::string text = "文件创建错误:\n" + SystemErrorText(::GetLastError());
        ShowMessageBox(m_hWnd, text.c_str(), MBX_EXCLAMATION);
        return false;
    }
    const std::string bytes = EncodeConditionFile(m_table);
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == bytes.size();
}

void CConditionSelectDlg::SaveScheme() {
    if (m_table.entries.empty()) {
        ShowMessageBox(m_hWnd, "选股条件列表中无条件,请先加入条件", MBX_EXCLAMATION);
        return;
    }
    CInputDlg input(this);
    input.m_caption = "保存条件";
    input.m_prompt = "请输入存盘文件名(不写扩展名):";
    input.m_text = ProposedSchemeName(m_table.entries).c_str();
    if (input.DoModal() != IDOK) return;
    const std::string name = Trimmed(input.m_text.GetString());
    if (!name.empty()) SaveSchemeAs(name);
}

bool CConditionSelectDlg::LoadSchemeFile(const std::string& fileName) {
    std::ifstream in(UserFile(LiveState(), fileName), std::ios::binary);
    if (!in) {
        ShowMessageBox(m_hWnd, "不能创建文件！", MBX_EXCLAMATION);
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ConditionTable table;
    if (!DecodeConditionFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &table)) {
        ShowMessageBox(m_hWnd, "不能创建文件！", MBX_EXCLAMATION);
        return false;
    }
    m_table = table;
    RefillList();
    UpdateRadios();
    return true;
}

void CConditionSelectDlg::LoadScheme() {
    CSelectSchemeFileDlg chooser(this);
    chooser.m_type = 0;
    if (chooser.DoModal() == IDOK && !chooser.m_fileName.empty()) LoadSchemeFile(chooser.m_fileName);
}

void CConditionSelectDlg::ShowRangeText() {
    std::string text;
    for (const ScreenRange& r : m_ranges) text += FieldText(r.name, sizeof r.name) + " ";
    ::SetDlgItemTextA(m_hWnd, IDC_ANL_COND_RANGE_TEXT, text.c_str());
}

void CConditionSelectDlg::ChangeRange() {
    std::vector<ScreenRange> copy = m_ranges;
    if (!m_host.ChangeRange(this, copy)) return;
    if (copy.size() > 100) copy.resize(100);
    m_ranges = copy;
    ShowRangeText();
}

void CConditionSelectDlg::ShowUsage() {
    CalcInterface* calc = Engine();
    const tag_INDEXINFO* r = calc && m_formula >= 0 ? calc->GetIndexInfo(CALC_CONDITION, m_formula) : nullptr;
    if (!r) return;
    CIndexUsageDlg usage(this);
    usage.SetEngine(m_calc);
    usage.SetIndex(CALC_CONDITION, FieldText(r->name, sizeof r->name).c_str());
    usage.DoModal();
}

void CConditionSelectDlg::RunToTJG() { Run(-1); }

void CConditionSelectDlg::RunToBlock() {
    const int block = m_host.ChooseBlock(this);
    if (block < -1) return;
    if (!ClearUserBlock(block + 2)) return;
    Run(block);
}

void CConditionSelectDlg::SetRunning(bool running) {
    m_running = running;
    if (running) m_radiosWereEnabled = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_ANL_COND_AND)) != FALSE;
    for (int id : {IDC_ANL_COND_FORMULA, IDC_ANL_COND_ADD, IDC_ANL_COND_DELETE, IDC_ANL_COND_LOAD, IDC_ANL_COND_SAVE,
                   IDC_ANL_COND_RANGE, IDC_ANL_COND_PERIOD, IDC_ANL_COND_RUN, IDC_ANL_COND_TO_BLOCK, IDC_ANL_COND_ADJUST})
        EnableItem(m_hWnd, id, !running);
    EnableItem(m_hWnd, IDC_ANL_COND_AND, !running && m_radiosWereEnabled);
    EnableItem(m_hWnd, IDC_ANL_COND_OR, !running && m_radiosWereEnabled);
    ::SetDlgItemTextA(m_hWnd, IDCANCEL, running ? "停止选股" : "关闭");
    if (running) ::SetFocus(::GetDlgItem(m_hWnd, IDCANCEL));
    LiveState().calcBusy = running;
}

bool CConditionSelectDlg::Run(int block) {
    if (m_running) return false;
    if (m_table.entries.empty()) {
        ShowMessageBox(m_hWnd, "请加入选股条件!", MBX_INFORMATION);
        return false;
    }
    ScreenSpec spec;
    spec.logic = m_table.logic;
    spec.history = ::IsDlgButtonChecked(m_hWnd, IDC_ANL_COND_HISTORY) == BST_CHECKED;
    spec.startDate = PickerDate(m_hWnd, IDC_ANL_COND_DATE_FROM);
    spec.endDate = PickerDate(m_hWnd, IDC_ANL_COND_DATE_TO);
    spec.adjust = ::IsDlgButtonChecked(m_hWnd, IDC_ANL_COND_ADJUST) == BST_CHECKED;
    spec.mergedTrend = ::IsDlgButtonChecked(m_hWnd, IDC_ANL_COND_MERGED) == BST_CHECKED;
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
        const int number = calc ? calc->GetIndexNo(CALC_CONDITION, name.c_str()) : -1;
        tag_INDEXINFO* record = number >= 0 ? calc->GetIndexInfo(CALC_CONDITION, number) : nullptr;
        if (!record) {
            ShowMessageBox(m_hWnd, "组合条件中有不存在的条件!", MBX_EXCLAMATION);
            m_finishedRun = true;
            return false;
        }
        ScreenCondition c;
        c.formula = number;
        const int32_t count = e.paramCount;
        c.paramCount = std::min<int>(count, record->paramCount);
        for (int k = 0; k < c.paramCount; ++k) c.params[k] = static_cast<float>(static_cast<int32_t>(e.params[k]));
        const int32_t position = e.period;
        c.periodCode = PeriodCodeOfPosition(position);
        // The values stay in the record's slot of the entry's period, as the chart shows them.
        StoreConditionParams(record, c.periodCode, c.params, c.paramCount);
        spec.conditions.push_back(c);
    }

    std::vector<int16_t> found(kMaxBlockStocks);
    const int n = m_ranges.empty() ? 0
                                   : MergeCategoryLists(m_ranges.data(), static_cast<int>(m_ranges.size()), found.data(),
                                                        kMaxBlockStocks);
    std::vector<int> scope;
    for (int i = 0; i < n; ++i) scope.push_back(found[static_cast<size_t>(i)]);
    COutsideData* data = InstalledOutsideData();
    if (scope.empty() || !g_StockData || !data) {
        ShowMessageBox(m_hWnd, "请选定选股范围!或选股范围中没有股票!", MBX_EXCLAMATION);
        return false;
    }

    char text[64];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(scope.size()));
    ::SetDlgItemTextA(m_hWnd, IDC_ANL_COND_STOCKS, text);
    ::SetDlgItemTextA(m_hWnd, IDC_ANL_COND_SELECTED, "0");
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_PROGRESS, PBM_SETRANGE32, 0, static_cast<LPARAM>(scope.size()));
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_PROGRESS, PBM_SETPOS, 0, 0);
    m_stopAsked = false;
    LiveState().calcStopAsked = false;
    SetRunning(true);
    Status("正在进行选股,请稍等... ");

    CLocalScreenMarket market(*g_StockData, *data, LiveState().quoteHostOnline);
    market.Prepare(scope);
    CScreenRun run;
    run.Start(spec, scope, market, [calc] { return std::unique_ptr<IScreenCalc>(new CWorkerScreenCalc(*calc)); },
              m_threads);
    const int total = static_cast<int>(scope.size());
    // The messages that came before the workers end are all seen: a stop asked meanwhile is never lost.
    bool more = true;
    while (more) {
        more = !run.Finished();
        if (!PumpMessages() || m_stopAsked || LiveState().calcStopAsked) run.Stop();
        const int done = run.Done(), selected = run.SelectedCount();
        ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(done), 0);
        std::snprintf(text, sizeof text, "%d/%.1f%%", selected, selected * 100.0 / total);
        ::SetDlgItemTextA(m_hWnd, IDC_ANL_COND_SELECTED, text);
        if (more) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    run.Join();
    const bool stopped = run.Stopped();
    if (stopped) {
        ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_PROGRESS, PBM_SETPOS, 0, 0);
        ::SetDlgItemTextA(m_hWnd, IDC_ANL_COND_SELECTED, "");
        Status("");
    } else {
        m_result = run.Selected();
        const int selected = static_cast<int>(m_result.size());
        ::SendDlgItemMessageA(m_hWnd, IDC_ANL_COND_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(total), 0);
        std::snprintf(text, sizeof text, "%d/%.1f%%", selected, selected * 100.0 / total);
        ::SetDlgItemTextA(m_hWnd, IDC_ANL_COND_SELECTED, text);
        Status("选股完毕. ");
        std::vector<int16_t> hits(m_result.begin(), m_result.end());
        const BlockError error = SaveStocksToBlock(hits.data(), selected, block + 2, true);
        if (error != BlockError::None) TellUser(m_hWnd, BlockErrorMessage(error));
        m_finishedRun = true;
    }
    SetRunning(false);
    return !stopped;
}

void CConditionSelectDlg::OnCancel() {
    if (m_running) {
        m_stopAsked = true;
        return;
    }
    ::SendMessageA(m_panel.m_hWnd, UM_PARAMSRESTORE, 0, 0);
    LiveState().calcBusy = false;
    RememberedFormula = m_formula;
    m_host.Closed(this);
}

void CConditionSelectDlg::OnClose() { OnCancel(); }

// ----- CSelectSchemeFileDlg -----

FW_BEGIN_MESSAGE_MAP(CSelectSchemeFileDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_ANL_SCHEME_DELETE, DeleteSelectedFile)
FW_END_MESSAGE_MAP()

CSelectSchemeFileDlg::CSelectSchemeFileDlg(CWnd* parent) : CDialog(IDD_ANL_SCHEME_FILE, parent) {}

std::string CSelectSchemeFileDlg::Folder() const {
    if (!m_folder.empty()) return m_folder;
    return LiveState().userFolder;
}

void CSelectSchemeFileDlg::Fill(int select) {
    m_files.clear();
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_SCHEME_LIST, LB_RESETCONTENT, 0, 0);
    static const char* const kPatterns[] = {"*.Con", "*.Cus", "*.Czh"};
    const std::string pattern = Folder() + kPatterns[m_type >= 0 && m_type <= 2 ? m_type : 0];
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA(pattern.c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            m_files.push_back(found.cFileName);
            ::SendDlgItemMessageA(m_hWnd, IDC_ANL_SCHEME_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
        } while (::FindNextFileA(h, &found));
        ::FindClose(h);
    }
    ::SendDlgItemMessageA(m_hWnd, IDC_ANL_SCHEME_LIST, LB_SETCURSEL, static_cast<WPARAM>(std::max(select, 0)), 0);
}

BOOL CSelectSchemeFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Fill(0);
    return TRUE;
}

void CSelectSchemeFileDlg::OnOK() {
    const LRESULT sel = ::SendDlgItemMessageA(m_hWnd, IDC_ANL_SCHEME_LIST, LB_GETCURSEL, 0, 0);
    if (sel < 0 || static_cast<size_t>(sel) >= m_files.size()) return;
    m_fileName = m_files[static_cast<size_t>(sel)];
    CDialog::OnOK();
}

void CSelectSchemeFileDlg::DeleteSelectedFile() {
    const LRESULT sel = ::SendDlgItemMessageA(m_hWnd, IDC_ANL_SCHEME_LIST, LB_GETCURSEL, 0, 0);
    if (sel >= 0 && static_cast<size_t>(sel) < m_files.size()) {
        const std::string path = Folder() + m_files[static_cast<size_t>(sel)];
        if (!::DeleteFileA(path.c_str())) ShowMessageBox(m_hWnd, "文件删除错误!", MBX_EXCLAMATION);
    }
    Fill(sel > 0 ? static_cast<int>(sel) - 1 : 0);
}
