// Custom screening (see custom_select_dlg.h).
#include "analysis/custom_select_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "analysis/scheme_market.h"
#include "base/text_helpers.h"
#include "core/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/message_box.h"
#include "core/outside_data.h"
#include "core/outside_libraries.h"
#include "core/stock_table.h"
#include "libs/ZCalc/calc_interface.h"
#include "res/analysis_select_res.h"
#include "ui/message_pump.h"
#include "ui/small_dialogs.h"

namespace {

constexpr char kCustomDataNote[] = "选股在下载的日线数据中进行,请确保数据完整";

std::string CustomTrimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CCustomSelectDlg, CDialog)
    FW_ON_WM_CLOSE()
    FW_ON_WM_CTLCOLOR()
    FW_ON_BN_CLICKED(IDC_CUS_ADD, AddCondition)
    FW_ON_BN_CLICKED(IDC_CUS_MODIFY, ModifyCondition)
    FW_ON_BN_CLICKED(IDC_CUS_DELETE, DeleteCondition)
    FW_ON_BN_CLICKED(IDC_CUS_LOAD, LoadScheme)
    FW_ON_BN_CLICKED(IDC_CUS_SAVE, SaveScheme)
    FW_ON_BN_CLICKED(IDC_CUS_RANGE, ChangeRange)
    FW_ON_BN_CLICKED(IDC_CUS_RUN, RunToTJG)
    FW_ON_BN_CLICKED(IDC_CUS_TO_BLOCK, RunToBlock)
    FW_ON_BN_CLICKED(IDC_CUS_AND, OnRadio)
    FW_ON_BN_CLICKED(IDC_CUS_OR, OnRadio)
    FW_ON_LBN_DBLCLK(IDC_CUS_LIST, OnListDoubleClick)
    FW_ON_NOTIFY(TCN_SELCHANGE, IDC_CUS_TABS, OnTabChanged)
    FW_ON_NOTIFY(LVN_ITEMCHANGED, IDC_CUS_FIGURES, OnFigureChanged)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_CUS_FIGURES, OnFigureDoubleClick)
FW_END_MESSAGE_MAP()

CCustomSelectDlg::CCustomSelectDlg(ICustomSelectHost& host, CWnd* parent)
    : CDialog(IDD_ANL_CUSTOM_SELECT, parent), m_host(host) {
    ScreenRange sh, sz;
    sh.kind = 0;
    sh.number = 0;
    std::strncpy(sh.name, "上证Ａ股", sizeof sh.name - 1);
    sz.kind = 0;
    sz.number = 2;
    std::strncpy(sz.name, "深证Ａ股", sizeof sz.name - 1);
    m_ranges = {sh, sz};
}

CCustomSelectDlg::~CCustomSelectDlg() = default;

bool CCustomSelectDlg::Open(CWnd* parent) {
    m_pParentWnd = parent;
    if (!Create(IDD_ANL_CUSTOM_SELECT, parent)) return false;
    ShowWindow(SW_SHOW);
    return true;
}

BOOL CCustomSelectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Status(kCustomDataNote);
    HWND tabs = ::GetDlgItem(m_hWnd, IDC_CUS_TABS);
    for (int t = 0; t < kCustomTabs; ++t) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(CustomTabName(t));
        ::SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(t), reinterpret_cast<LPARAM>(&item));
    }
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = 180;
    ::SendDlgItemMessageA(m_hWnd, IDC_CUS_FIGURES, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    ::CheckRadioButton(m_hWnd, IDC_CUS_AND, IDC_CUS_OR, IDC_CUS_AND);
    ::SendDlgItemMessageA(m_hWnd, IDC_CUS_PROGRESS, PBM_SETRANGE32, 0, 0);
    ShowRangeText();
    SelectTab(0);
    return TRUE;
}

HBRUSH CCustomSelectDlg::OnCtlColor(CDC* dc, CWnd* control, UINT) {
    if (!dc || !control || ::GetDlgCtrlID(control->m_hWnd) != IDC_CUS_STATUS || !m_statusRed) return nullptr;
    ::SetTextColor(dc->m_hDC, RGB(255, 0, 0));
    ::SetBkMode(dc->m_hDC, TRANSPARENT);
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

void CCustomSelectDlg::Status(const char* text) { ::SetDlgItemTextA(m_hWnd, IDC_CUS_STATUS, text); }

void CCustomSelectDlg::SelectTab(int tab) {
    m_tab = tab < 0 || tab >= kCustomTabs ? 0 : tab;
    ::SendDlgItemMessageA(m_hWnd, IDC_CUS_TABS, TCM_SETCURSEL, static_cast<WPARAM>(m_tab), 0);
    HWND list = ::GetDlgItem(m_hWnd, IDC_CUS_FIGURES);
    m_figure = -1;
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    const std::vector<SelFigureInfo> rows = CustomTabFigures(m_tab);
    for (size_t i = 0; i < rows.size(); ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(rows[i].name);
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    SelectFigure(rows.empty() ? -1 : 0);
}

void CCustomSelectDlg::SelectFigure(int row) {
    m_figure = row;
    if (row < 0) return;
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendDlgItemMessageA(m_hWnd, IDC_CUS_FIGURES, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                          reinterpret_cast<LPARAM>(&state));
}

void CCustomSelectDlg::OnTabChanged(NMHDR*, LRESULT* result) {
    SelectTab(static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_CUS_TABS, TCM_GETCURSEL, 0, 0)));
    *result = 0;
}

void CCustomSelectDlg::OnFigureChanged(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED)) m_figure = change->iItem;
    *result = 0;
}

void CCustomSelectDlg::OnFigureDoubleClick(NMHDR*, LRESULT* result) {
    AddCondition();
    *result = 0;
}

void CCustomSelectDlg::OnListDoubleClick() { ModifyCondition(); }

void CCustomSelectDlg::OnRadio() {
    m_scheme.logic = ::IsDlgButtonChecked(m_hWnd, IDC_CUS_OR) == BST_CHECKED ? 1 : 0;
}

void CCustomSelectDlg::RefillList(int select) {
    ::SendDlgItemMessageA(m_hWnd, IDC_CUS_LIST, LB_RESETCONTENT, 0, 0);
    for (const CustomScreenEntry& e : m_scheme.entries)
        ::SendDlgItemMessageA(m_hWnd, IDC_CUS_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(CustomEntryText(e).c_str()));
    ::SendDlgItemMessageA(m_hWnd, IDC_CUS_LIST, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
}

void CCustomSelectDlg::AddCondition() {
    const std::vector<SelFigureInfo> rows = CustomTabFigures(m_tab);
    if (m_figure < 0 || m_figure >= static_cast<int>(rows.size())) return;
    if (m_scheme.entries.size() >= static_cast<size_t>(kCustomMaxEntries)) {
        ShowMessageBox(m_hWnd, "条件太多，不能再加入!", MBX_INFORMATION);
        return;
    }
    CustomScreenEntry entry = MakeCustomScreenEntry(rows[static_cast<size_t>(m_figure)].id, 0, 0);
    if (!m_host.EditCustomCondition(this, rows[static_cast<size_t>(m_figure)], entry, false)) return;
    m_scheme.entries.push_back(entry);
    RefillList(static_cast<int>(m_scheme.entries.size()) - 1);
}

void CCustomSelectDlg::ModifyCondition() {
    const LRESULT sel = ::SendDlgItemMessageA(m_hWnd, IDC_CUS_LIST, LB_GETCURSEL, 0, 0);
    if (sel < 0 || static_cast<size_t>(sel) >= m_scheme.entries.size()) return;
    CustomScreenEntry entry = m_scheme.entries[static_cast<size_t>(sel)];
    const SelFigureInfo* figure = SelFigure(entry.figure);
    if (!figure || CustomFigureTab(figure->id) < 0) return;
    if (!m_host.EditCustomCondition(this, *figure, entry, true)) return;
    m_scheme.entries[static_cast<size_t>(sel)] = entry;
    RefillList(static_cast<int>(sel));
}

void CCustomSelectDlg::DeleteCondition() {
    const LRESULT sel = ::SendDlgItemMessageA(m_hWnd, IDC_CUS_LIST, LB_GETCURSEL, 0, 0);
    if (sel < 0 || static_cast<size_t>(sel) >= m_scheme.entries.size()) return;
    m_scheme.entries.erase(m_scheme.entries.begin() + sel);
    RefillList(sel > 0 ? static_cast<int>(sel) - 1 : 0);
}

bool CCustomSelectDlg::SaveSchemeAs(const std::string& name) {
    const std::string path = UserFile(LiveState(), name + ".Cus");
    const std::vector<uint8_t> bytes = EncodeCusFile(m_scheme);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        char error[512] = {};
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ::GetLastError(), 0, error,
                         sizeof error, nullptr);
        ShowMessageBox(m_hWnd, (std::string("文件创建错误!\n") + error).c_str(), MBX_EXCLAMATION);
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void CCustomSelectDlg::SaveScheme() {
    if (m_scheme.entries.empty()) return;
    CInputDlg input(this);
    input.m_caption = "保存组合条件";
    input.m_prompt = "请输入存盘文件名(不写扩展名):";
    input.m_text = "";
    if (input.DoModal() != IDOK) return;
    const std::string name = CustomTrimmed(input.m_text.GetString());
    if (!name.empty()) SaveSchemeAs(name);
}

bool CCustomSelectDlg::LoadSchemeFile(const std::string& fileName) {
    std::ifstream in(UserFile(LiveState(), fileName), std::ios::binary);
    if (!in) {
        ShowMessageBox(m_hWnd, "不能创建文件！", MBX_EXCLAMATION);
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CustomScheme scheme;
    if (!DecodeCusFile(bytes.data(), bytes.size(), scheme)) {
        ShowMessageBox(m_hWnd, "不能创建文件！", MBX_EXCLAMATION);
        return false;
    }
    m_scheme = scheme;
    RefillList(-1);
    ::CheckRadioButton(m_hWnd, IDC_CUS_AND, IDC_CUS_OR, m_scheme.logic ? IDC_CUS_OR : IDC_CUS_AND);
    return true;
}

void CCustomSelectDlg::LoadScheme() {
    CSelectSchemeFileDlg chooser(this);
    chooser.m_type = 1;
    if (chooser.DoModal() == IDOK && !chooser.m_fileName.empty()) LoadSchemeFile(chooser.m_fileName);
}

void CCustomSelectDlg::ShowRangeText() {
    std::string text;
    for (const ScreenRange& r : m_ranges) text += FieldText(r.name, sizeof r.name) + " ";
    ::SetDlgItemTextA(m_hWnd, IDC_CUS_RANGE_TEXT, text.c_str());
}

void CCustomSelectDlg::ChangeRange() {
    std::vector<ScreenRange> copy = m_ranges;
    if (!m_host.ChangeRange(this, copy)) return;
    if (copy.size() > 100) copy.resize(100);
    m_ranges = copy;
    ShowRangeText();
}

void CCustomSelectDlg::RunToTJG() { Run(-1); }

void CCustomSelectDlg::RunToBlock() {
    const int block = m_host.ChooseBlock(this);
    if (block < -1) return;
    if (!ClearUserBlock(block + 2)) return;
    Run(block);
}

void CCustomSelectDlg::SetRunning(bool running) {
    m_running = running;
    for (int id : {IDC_CUS_TABS, IDC_CUS_FIGURES, IDC_CUS_LIST, IDC_CUS_ADD, IDC_CUS_MODIFY, IDC_CUS_DELETE, IDC_CUS_LOAD,
                   IDC_CUS_SAVE, IDC_CUS_AND, IDC_CUS_OR, IDC_CUS_RANGE, IDC_CUS_RUN, IDC_CUS_TO_BLOCK, IDC_CUS_ADJUST})
        EnableItem(m_hWnd, id, !running);
    ::SetDlgItemTextA(m_hWnd, IDCANCEL, running ? "停止选股" : "关闭");
    if (running) ::SetFocus(::GetDlgItem(m_hWnd, IDCANCEL));
    LiveState().calcBusy = running;
}

bool CCustomSelectDlg::Run(int block) {
    if (m_running) return false;
    m_scheme.logic = ::IsDlgButtonChecked(m_hWnd, IDC_CUS_OR) == BST_CHECKED ? 1 : 0;
    if (m_scheme.entries.empty()) {
        ShowMessageBox(m_hWnd, "请设定选股条件!", MBX_INFORMATION);
        return false;
    }
    std::vector<int16_t> found(kMaxBlockStocks);
    const int n = m_ranges.empty() || !g_StockData
                      ? 0
                      : MergeCategoryLists(m_ranges.data(), static_cast<int>(m_ranges.size()), found.data(), kMaxBlockStocks);
    std::vector<int> scope(found.begin(), found.begin() + std::max(n, 0));
    COutsideData* data = InstalledOutsideData();
    CalcInterface* calc = m_calc ? m_calc : GetCalcInterface();
    if (scope.empty() || !data || !calc) {
        ShowMessageBox(m_hWnd, "请选定选股范围!或选股范围中没有股票!", MBX_EXCLAMATION);
        return false;
    }
    CustomPlan plan;
    plan.scheme = m_scheme;
    plan.dataDate = LiveState().dataDate;
    const char* names[5] = {"KDJ", "RSI", "DMI", "WR", "VR"};
    for (int k = 0; k < 5; ++k) plan.indicatorFormulas[k] = calc->GetIndexNo(CALC_INDICATOR, names[k]);

    char text[64];
    std::snprintf(text, sizeof text, "%d", n);
    ::SetDlgItemTextA(m_hWnd, IDC_CUS_STOCKS, text);
    ::SetDlgItemTextA(m_hWnd, IDC_CUS_SELECTED, "0");
    ::SendDlgItemMessageA(m_hWnd, IDC_CUS_PROGRESS, PBM_SETRANGE32, 0, n);
    ::SendDlgItemMessageA(m_hWnd, IDC_CUS_PROGRESS, PBM_SETPOS, 0, 0);
    m_stopAsked = false;
    LiveState().calcStopAsked = false;
    SetRunning(true);
    if (LiveState().quoteHostOnline) m_host.RefreshQuotesIfDue();
    m_statusRed = false;
    Status("正在进行选股...");

    CLocalSchemeMarket market(*g_StockData, *data, LiveState().quoteHostOnline);
    market.Prepare(scope);
    CCustomRun run;
    run.Start(plan, scope, market, [calc] { return std::unique_ptr<ISchemeCalc>(new CWorkerSchemeCalc(*calc)); },
              m_threads);
    bool more = true;
    while (more) {
        more = !run.Finished();
        if (!PumpMessages() || m_stopAsked || LiveState().calcStopAsked) run.Stop();
        const int selected = run.SelectedCount();
        ::SendDlgItemMessageA(m_hWnd, IDC_CUS_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(run.Done()), 0);
        std::snprintf(text, sizeof text, "%d/%.1f%%", selected, selected * 100.0 / n);
        ::SetDlgItemTextA(m_hWnd, IDC_CUS_SELECTED, text);
        if (more) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    run.Join();
    const bool stopped = run.Stopped();
    if (stopped) {
        ::SendDlgItemMessageA(m_hWnd, IDC_CUS_PROGRESS, PBM_SETPOS, 0, 0);
        ::SetDlgItemTextA(m_hWnd, IDC_CUS_SELECTED, "");
        Status("");
    } else {
        m_result = run.Selected();
        const int selected = static_cast<int>(m_result.size());
        std::snprintf(text, sizeof text, "%d/%.1f%%", selected, selected * 100.0 / n);
        ::SetDlgItemTextA(m_hWnd, IDC_CUS_SELECTED, text);
        ::SendDlgItemMessageA(m_hWnd, IDC_CUS_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(n), 0);
        Status("选股完毕.");
        std::vector<int16_t> hits(m_result.begin(), m_result.end());
        const BlockError error = SaveStocksToBlock(hits.data(), selected, block + 2, true);
        if (error != BlockError::None) TellUser(m_hWnd, BlockErrorMessage(error));
    }
    SetRunning(false);
    return !stopped;
}

void CCustomSelectDlg::OnCancel() {
    if (m_running) {
        m_stopAsked = true;
        return;
    }
    LiveState().calcBusy = false;
    m_host.Closed(this);
}

void CCustomSelectDlg::OnClose() { OnCancel(); }
