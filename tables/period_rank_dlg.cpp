// The period-ranking dialog.
#include "tables/period_rank_dlg.h"

#include <commctrl.h>

#include "base/date_time.h"
#include "core/market_session.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/message_box.h"
#include "res/report_dialogs_res.h"
#include "tables/logic/grid_columns.h"
#include "tables/his_view.h"
#include "tables/logic/interval_stats.h"
#include "tables/period_report.h"
#include "tables/report_dialog_tools.h"
#include "tables/report_dialogs.h"

namespace {

// Lets the user choose a range, a ranking kind and a category or block, then opens a period report
// on them. The choice is not passed as arguments: Accept writes it to CPeriodReportUnit's
// remembered dates, TheHisViewMemory and the host's exact-adjust setting, and the next view starts
// from those. The order matters: validate, close the old view, store the choice, end the dialog,
// and only then does RunPeriodRankDlg open the new view.
constexpr int kCategoryDefault = 6;    // 深沪Ａ股
constexpr int kCombinationBlocks = 0;  // the second block table is always empty (core/categories.h)

}  // namespace

FW_BEGIN_MESSAGE_MAP(CPeriodRankDlg, CDialog)
    FW_ON_WM_CTLCOLOR()
FW_END_MESSAGE_MAP()

std::vector<std::string> PeriodRankBlockNames(const AppState& state)
{
    // Accept hands a position in this list to PeriodRankBlock, so an entry added, dropped or moved
    // here changes which block a choice means.
    std::vector<std::string> names;
    for (int i = 0; i < kRegionCount; ++i) names.push_back(kRegions[i].name);
    for (int i = 0; i < kIndustryCount; ++i) names.push_back(kIndustries[i].name);
    // strnlen stops at the array's size, so a name that fills it without a terminating zero is
    // still read within bounds.
    for (int i = 0; i < SystemBlockCount && i < kMaxSystemBlocks; ++i)
        names.push_back(std::string(SystemBlocks[i].name, strnlen(SystemBlocks[i].name, sizeof SystemBlocks[i].name)));
    const int userBlocks = static_cast<int>(state.blockCfg.size());
    for (int i = 0; i < userBlocks; ++i) names.push_back(GetBlockName(i + 2));
    return names;
}

CPeriodRankDlg::CPeriodRankDlg(IReportDialogHost& dialogHost, CWnd* parent)
    : CDialog(IDD_PERIOD_RANK, parent), host(dialogHost)
{}

// Fills in the dates the caller left at 0, the end first, because a start not remembered yet is
// counted back 15 days from it. Such defaults go into the remembered range at once and stay there
// even when the dialog is cancelled.
BOOL CPeriodRankDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    choiceBox.SubclassDlgItem(IDC_RANK_LIST, this);
    // Index -1 sets the height of the selection field, 0 that of the list's items.
    choiceBox.SetItemHeight(-1, 16);
    choiceBox.SetItemHeight(0, 16);
    HWND start = ::GetDlgItem(m_hWnd, IDC_DATE_START), end = ::GetDlgItem(m_hWnd, IDC_DATE_END);
    RangeReportPicker(start);
    RangeReportPicker(end);
    exact = host.ExactAdjust();
    if (endDate <= 0) {
        if (CPeriodReportUnit::RememberedEnd <= 0) {
            const AppState& state = host.Session().State();
            CPeriodReportUnit::RememberedEnd = state.dataDate > 0 ? state.dataDate : state.todayDate;
        }
        endDate = CPeriodReportUnit::RememberedEnd;
    }
    if (startDate <= 0) {
        if (CPeriodReportUnit::RememberedStart <= 0)
            CPeriodReportUnit::RememberedStart = GetDateDaysBefore(endDate, 15);
        startDate = CPeriodReportUnit::RememberedStart;
    }
    SetReportPickerDate(start, startDate);
    SetReportPickerDate(end, endDate);
    ::CheckRadioButton(m_hWnd, IDC_RANK_KIND1, IDC_RANK_KIND1 + 3, IDC_RANK_KIND1 + (rankKind & 3));
    ::CheckRadioButton(m_hWnd, IDC_RANK_RANGE1, IDC_RANK_RANGE1 + 1, IDC_RANK_RANGE1 + (rangeKind ? 1 : 0));
    ::CheckDlgButton(m_hWnd, IDC_RANK_EXACT, exact ? BST_CHECKED : BST_UNCHECKED);
    FillList();
    return TRUE;
}

void CPeriodRankDlg::FillList()
{
    // The old selection is not carried over, since a position means something else in the other
    // list.
    choiceBox.ResetContent();
    if (rangeKind == 0) {
        for (int i = 0; i < kCategoryCount; ++i) choiceBox.AddString(CategoryName(i));
        choiceBox.SetCurSel(kCategoryDefault);
    } else {
        for (const std::string& name : PeriodRankBlockNames(host.Session().State())) choiceBox.AddString(name.c_str());
        choiceBox.SetCurSel(0);
    }
}

BOOL CPeriodRankDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // A range button refills the list at once; the kind buttons are only read in Accept.
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_RANK_RANGE1 || id == IDC_RANK_RANGE1 + 1)) {
        rangeKind = id - IDC_RANK_RANGE1;
        FillList();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// The note in red over the dialog's own background; every other control keeps the dialog's colours.
HBRUSH CPeriodRankDlg::OnCtlColor(CDC* dc, CWnd* control, UINT ctlType)
{
    if (ctlType != CTLCOLOR_STATIC || !control || ::GetDlgCtrlID(control->m_hWnd) != IDC_RANK_NOTE) return nullptr;
    // Default goes first: the standard handling sets the text colour itself and would undo the
    // red.
    const HBRUSH brush = reinterpret_cast<HBRUSH>(Default());
    ::SetTextColor(dc->m_hDC, RGB(240, 0, 0));
    return brush;
}

// All checks come before the first write, so after a refusal OnOK keeps the dialog open with the
// old view still there.
bool CPeriodRankDlg::Accept()
{
    const int position = choiceBox.GetCurSel();

    if (position < 0) return false;
    HWND startPicker = ::GetDlgItem(m_hWnd, IDC_DATE_START);
    const int start = ReportPickerDate(startPicker);
    const int end = ReportPickerDate(::GetDlgItem(m_hWnd, IDC_DATE_END));
    if (!ValidReportDates(start, end, TodayYmd())) {
        ShowMessageBox(m_hWnd, "日期输入不合法!", MBX_EXCLAMATION);
        ::SetFocus(startPicker);
        return false;
    }
    for (int k = 0; k < 4; ++k)
        if (::IsDlgButtonChecked(m_hWnd, IDC_RANK_KIND1 + k) == BST_CHECKED) rankKind = k;
    exact = ::IsDlgButtonChecked(m_hWnd, IDC_RANK_EXACT) == BST_CHECKED;
    startDate = start;
    endDate = end;
    // The open report view goes first: closing it remembers its own range, which the choice replaces.
    host.CloseView("His");
    host.SetExactAdjust(exact);
    CPeriodReportUnit::RememberedStart = start;
    CPeriodReportUnit::RememberedEnd = end;
    TheHisViewMemory.startPage = 3;
    TheHisViewMemory.startKind = rankKind;
    // A category is stored as its list position; a block as type -1 plus the sub-index worked out
    // from its position.
    if (rangeKind == 0) {
        TheHisViewMemory.reportType = position;
    } else {
        TheHisViewMemory.reportType = -1;
        TheHisViewMemory.reportSubIndex = PeriodRankBlock(position, SystemBlockCount, kCombinationBlocks);
    }
    return true;
}

void CPeriodRankDlg::OnOK()
{
    if (Accept()) EndDialog(IDOK);
}

CHisView* OpenPeriodReportView(IReportDialogHost& host, bool exact)
{
    // The cast also gives null for a view of another class, which then skips the recompute.
    CHisView* view = dynamic_cast<CHisView*>(host.OpenNewView("His"));
    if (view && !exact) {
        // A new view computes with exact ex-rights; the option off computes again without them.
        view->Period().SetAdjust(false);
        view->Period().Recompute();
    }
    return view;
}

int RunPeriodRankDlg(CWnd* parent, IReportDialogHost& host, int startDate, int endDate)
{
    CPeriodRankDlg dialog(host, parent);
    dialog.startDate = startDate;
    dialog.endDate = endDate;
    if (dialog.DoModal() != IDOK) return IDCANCEL;
    // The return value reports the accepted choice, whether or not the view could be opened.
    OpenPeriodReportView(host, dialog.exact);
    return IDOK;
}
