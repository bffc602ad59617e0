// Custom screening (see custom_select_dlg.h).
#include "analysis/custom_select_dlg.h"

#include <commctrl.h>

#include "analysis/scheme_market.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/outside_data.h"
#include "core/outside_libraries.h"
#include "libs/ZCalc/calc_interface.h"
#include "res/analysis_select_res.h"
#include "ui/list_view_rows.h"

namespace {

constexpr char kCustomDataNote[] = "选股在下载的日线数据中进行,请确保数据完整";

}  // namespace

FW_BEGIN_MESSAGE_MAP(CCustomSelectDlg, CScreeningDlg)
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

CCustomSelectDlg::CCustomSelectDlg(ICustomSelectHost& host, CMarketSession& session, CWnd* parent)
    : CScreeningDlg(IDD_ANL_CUSTOM_SELECT, host, session, parent,
                    {IDC_CUS_RANGE_TEXT, IDC_CUS_STOCKS, IDC_CUS_SELECTED, IDC_CUS_PROGRESS, IDC_CUS_STATUS}),
      m_customHost(host)
{}

CCustomSelectDlg::~CCustomSelectDlg() = default;

void CCustomSelectDlg::DoDataExchange(CDataExchange* dx)
{
    CScreeningDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_CUS_TABS, m_tabs);
    DDX_Control(dx, IDC_CUS_FIGURES, m_figures);
    DDX_Control(dx, IDC_CUS_LIST, m_list);
}

BOOL CCustomSelectDlg::OnInitDialog()
{
    // The base call comes first because the tab and list members used below must already be
    // attached to their controls.
    CScreeningDlg::OnInitDialog();
    Status(kCustomDataNote);
    for (int t = 0; t < kCustomTabs; ++t) m_tabs.InsertItem(t, CustomTabName(t));
    // The list needs its column before SelectTab puts rows into it.
    m_figures.InsertColumn(0, "", LVCFMT_LEFT, 180);
    ::CheckRadioButton(m_hWnd, IDC_CUS_AND, IDC_CUS_OR, IDC_CUS_AND);
    SelectTab(0);
    return TRUE;
}

HBRUSH CCustomSelectDlg::OnCtlColor(CDC* dc, CWnd* control, UINT)
{
    // Only the status line is coloured, and only until the first run clears m_statusRed; nullptr
    // means this handler has no brush to offer.
    if (!dc || !control || ::GetDlgCtrlID(control->m_hWnd) != IDC_CUS_STATUS || !m_statusRed) return nullptr;
    ::SetTextColor(dc->m_hDC, RGB(255, 0, 0));
    ::SetBkMode(dc->m_hDC, TRANSPARENT);
    // A system colour brush belongs to Windows, so nobody here has to delete it.
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

void CCustomSelectDlg::SelectTab(int tab)
{
    // An index outside the tabs, such as the -1 of a tab control with no selection, falls back to
    // the first tab.
    m_tab = tab < 0 || tab >= kCustomTabs ? 0 : tab;
    m_tabs.SetCurSel(m_tab);
    HWND list = ::GetDlgItem(m_hWnd, IDC_CUS_FIGURES);
    // Forgets the old row before the list is emptied, since it would index the figures of another
    // tab.
    m_figure = -1;
    const std::vector<SelFigureInfo> rows = CustomTabFigures(m_tab);
    {
        const CListRedrawHold hold(list);
        ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
        // Rows go in at their index in CustomTabFigures, because AddCondition later uses m_figure
        // as an index into that same vector.
        for (size_t i = 0; i < rows.size(); ++i) {
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            // The cast only satisfies the LVITEM type: inserting an item reads the text and does
            // not write to it.
            item.pszText = const_cast<char*>(rows[i].name);
            ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    SelectFigure(rows.empty() ? -1 : 0);
}

void CCustomSelectDlg::SelectFigure(int row)
{
    // Stored before the list is touched; selecting the row below sends LVN_ITEMCHANGED, which sets
    // m_figure to the same value again.
    m_figure = row;
    if (row < 0) return;
    m_figures.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CCustomSelectDlg::OnTabChanged(NMHDR*, LRESULT* result)
{
    SelectTab(m_tabs.GetCurSel());

    *result = 0;
}

void CCustomSelectDlg::OnFigureChanged(NMHDR* header, LRESULT* result)
{
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // A move of the selection also reports the row that loses it. Only the row gaining the
    // selected state counts, so m_figure keeps the last chosen row when the user clicks on empty
    // space.
    if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED)) m_figure = change->iItem;
    *result = 0;
}

void CCustomSelectDlg::OnFigureDoubleClick(NMHDR*, LRESULT* result)
{
    AddCondition();
    *result = 0;
}

void CCustomSelectDlg::OnListDoubleClick() { ModifyCondition(); }

// Logic is 1 for OR and 0 for AND, kept current on each click so that a save writes what the
// buttons show.
void CCustomSelectDlg::OnRadio() { m_scheme.logic = ::IsDlgButtonChecked(m_hWnd, IDC_CUS_OR) == BST_CHECKED ? 1 : 0; }

// Rebuilds the whole list box from the entries and then selects a row; -1 leaves no row selected.
void CCustomSelectDlg::RefillList(int select)
{
    m_list.ResetContent();
    for (const CustomScreenEntry& e : m_scheme.entries) m_list.AddString(CustomEntryText(e).c_str());
    m_list.SetCurSel(select);
}

void CCustomSelectDlg::AddCondition()
{
    const std::vector<SelFigureInfo> rows = CustomTabFigures(m_tab);
    // Covers both no chosen figure and a row beyond the present tab's figures, as SelectFigure
    // does not check its upper bound.
    if (m_figure < 0 || m_figure >= static_cast<int>(rows.size())) return;
    if (m_scheme.entries.size() >= static_cast<size_t>(kCustomMaxEntries)) {
        ShowMessageBox(m_hWnd, "条件太多，不能再加入!", MBX_INFORMATION);
        return;
    }
    CustomScreenEntry entry = MakeCustomScreenEntry(rows[static_cast<size_t>(m_figure)].id, 0, 0);
    // The host edits a local entry, so cancelling leaves the scheme as it was.
    if (!m_customHost.EditCustomCondition(this, rows[static_cast<size_t>(m_figure)], entry, false)) return;
    m_scheme.entries.push_back(entry);
    RefillList(static_cast<int>(m_scheme.entries.size()) - 1);
}

void CCustomSelectDlg::ModifyCondition()
{
    const int sel = m_list.GetCurSel();
    if (sel < 0 || static_cast<size_t>(sel) >= m_scheme.entries.size()) return;
    // Works on a copy that is written back only after OK.
    CustomScreenEntry entry = m_scheme.entries[static_cast<size_t>(sel)];
    const SelFigureInfo* figure = SelFigure(entry.figure);
    // An entry loaded from a file may name a figure that is unknown or belongs to no tab; there is
    // nothing to edit it with, so it stays unchanged.
    if (!figure || CustomFigureTab(figure->id) < 0) return;
    if (!m_customHost.EditCustomCondition(this, *figure, entry, true)) return;
    m_scheme.entries[static_cast<size_t>(sel)] = entry;
    RefillList(sel);
}

void CCustomSelectDlg::DeleteCondition()
{
    const int sel = m_list.GetCurSel();
    if (sel < 0 || static_cast<size_t>(sel) >= m_scheme.entries.size()) return;
    m_scheme.entries.erase(m_scheme.entries.begin() + sel);
    // Selects the row above the deleted one, so repeated deletes walk upwards: deleting row 2
    // selects row 1, and deleting row 0 selects the new row 0.
    RefillList(sel > 0 ? sel - 1 : 0);
}

bool CCustomSelectDlg::SaveSchemeAs(const std::string& name)
{
    const std::vector<uint8_t> bytes = EncodeCusFile(m_scheme);
    return WriteUserFile(name + ".Cus", bytes.data(), bytes.size(), "文件创建错误!\n");
}

void CCustomSelectDlg::SaveScheme()
{
    if (m_scheme.entries.empty()) return;
    const std::string name = AskSchemeName("保存组合条件", "");
    // An empty name means nothing is written.
    if (!name.empty()) SaveSchemeAs(name);
}

bool CCustomSelectDlg::LoadSchemeFile(const std::string& fileName)
{
    std::string bytes;
    if (!ReadUserFile(fileName, bytes)) return false;
    // Decodes into a local scheme, so an unreadable file leaves the current conditions in place.
    CustomScheme scheme;
    if (!DecodeCusFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), scheme)) {
        ShowUnreadable();
        return false;
    }
    m_scheme = scheme;
    RefillList(-1);
    ::CheckRadioButton(m_hWnd, IDC_CUS_AND, IDC_CUS_OR, m_scheme.logic ? IDC_CUS_OR : IDC_CUS_AND);
    return true;
}

void CCustomSelectDlg::LoadScheme()
{
    const std::string fileName = ChooseSchemeFile(1);
    if (!fileName.empty()) LoadSchemeFile(fileName);
}

void CCustomSelectDlg::EnableForRun(bool running)
{
    // These controls would change the scheme, the range or start a second run, so they are off
    // while one is going.
    for (int id :
         {IDC_CUS_TABS, IDC_CUS_FIGURES, IDC_CUS_LIST, IDC_CUS_ADD, IDC_CUS_MODIFY, IDC_CUS_DELETE, IDC_CUS_LOAD,
          IDC_CUS_SAVE, IDC_CUS_AND, IDC_CUS_OR, IDC_CUS_RANGE, IDC_CUS_RUN, IDC_CUS_TO_BLOCK, IDC_CUS_ADJUST})
        EnableItem(m_hWnd, id, !running);
}

bool CCustomSelectDlg::Run(int block)
{
    if (m_running) return false;
    // Reads the buttons again, so the run follows what is on screen even if no click went through
    // OnRadio.
    m_scheme.logic = ::IsDlgButtonChecked(m_hWnd, IDC_CUS_OR) == BST_CHECKED ? 1 : 0;
    if (m_scheme.entries.empty()) {
        ShowMessageBox(m_hWnd, "请设定选股条件!", MBX_INFORMATION);
        return false;
    }
    const std::vector<int> scope = RangeStocks();
    const int n = static_cast<int>(scope.size());
    COutsideData* data = InstalledOutsideData();
    CalcInterface* calc = m_calc ? m_calc : GetCalcInterface();
    // No stocks, no installed data and no formula engine all end in the same message, before any
    // state of the run is touched.
    if (scope.empty() || !data || !calc) {
        ShowMessageBox(m_hWnd, "请选定选股范围!或选股范围中没有股票!", MBX_EXCLAMATION);
        return false;
    }
    CustomPlan plan;
    // The plan holds its own copy, so the workers do not read the dialog's m_scheme.
    plan.scheme = m_scheme;
    plan.dataDate = m_session.State().dataDate;
    const char* names[5] = {"KDJ", "RSI", "DMI", "WR", "VR"};
    // Looks up the formula numbers once, here; the order of the names fixes the index k under
    // which the plan holds each number.
    for (int k = 0; k < 5; ++k) plan.indicatorFormulas[k] = calc->GetIndexNo(CALC_INDICATOR, names[k]);

    ShowRunStart(n);
    BeginRun();
    if (m_session.State().quoteHostOnline) m_host.RefreshQuotesIfDue();
    m_statusRed = false;
    Status("正在进行选股...");

    auto work = std::make_unique<RunWork<CustomPlan, CLocalSchemeMarket, CCustomRun>>(
        std::move(plan), m_session.StockData(), *data, m_session.State().quoteHostOnline);
    // The market is prepared for the scope before the run starts reading it.
    work->market.Prepare(scope);
    // The reference stays good after the move below: moving the unique_ptr hands over the pointer
    // while the RunWork object stays where it is.
    CCustomRun& run = work->run;
    // The factory passes out a separate CWorkerSchemeCalc over the one engine on each call.
    run.Start(
        work->spec, scope, work->market, [calc] { return std::unique_ptr<ISchemeCalc>(new CWorkerSchemeCalc(*calc)); },
        m_threads);
    Watch(std::move(work), n, [this, &run, n, block](bool stopped) {
        if (stopped) {
            ShowStopped();
            return;
        }
        // A stopped run returns above, so m_result and the saved list change only when the run has
        // finished.
        m_result = run.Selected();
        ShowSelected(static_cast<int>(m_result.size()), n);
        ShowProgress(n);
        Status("选股完毕.");
        SaveResult(block);
    });
    return true;
}
