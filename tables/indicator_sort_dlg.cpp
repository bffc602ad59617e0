// The indicator-sort dialog and its parameter panel.
#include "tables/indicator_sort_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "analysis/formula_bridge.h"
#include "res/report_dialogs_res.h"
#include "tables/report_dialog_tools.h"

namespace {
constexpr int kPanelId = 22528;
// In pixels, added to the bottom edge of the formula list only; its top and width stay as the
// template has them.
constexpr int kListGrowth = 102;
}  // namespace

FW_BEGIN_MESSAGE_MAP(CParamPanel, CDialog)
    FW_ON_MESSAGE(kPanelRestorePlace, OnRestorePlace)
FW_END_MESSAGE_MAP()

FW_BEGIN_MESSAGE_MAP(CIndexSortDlg, CDialog)
    FW_ON_WM_CTLCOLOR()
FW_END_MESSAGE_MAP()

CParamPanel::CParamPanel(CalcInterface& engine) : CDialog(IDD_PARAM_PANEL, nullptr), calc(engine) {}

BOOL CParamPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    // FALSE keeps the dialog manager from giving the focus to a control of the panel; the dialog
    // around it decides where the focus goes.
    return FALSE;
}

// Takes client coordinates of the parent dialog. The rectangle is kept in `place` so that
// OnRestorePlace can apply it again later.
void CParamPanel::SetPosition(const RECT& where)
{
    place = where;
    ::MoveWindow(m_hWnd, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

LRESULT CParamPanel::OnRestorePlace(WPARAM, LPARAM)
{
    SetPosition(place);
    return 0;
}

// Relies on the name and edit ids running consecutively from k = 0. Hiding leaves an edit's text
// in place, and ParamValue still reads it.
void CParamPanel::HideParams()
{
    for (int k = 0; k < CALC_MAX_PARAMS; ++k) {
        ::ShowWindow(::GetDlgItem(m_hWnd, IDC_PANEL_NAME1 + k), SW_HIDE);
        ::ShowWindow(::GetDlgItem(m_hWnd, IDC_PANEL_EDIT1 + k), SW_HIDE);
    }
}

// Fills one name and edit pair per parameter and hides the remaining pairs: a formula with 2
// parameters shows pairs 0 and 1 and hides the others. Without a record the description is cleared
// and every pair is hidden.
void CParamPanel::SetIndicator(int kind, int index, int periodPosition, int)
{
    const tag_INDEXINFO* record = calc.GetIndexInfo(static_cast<uint8_t>(kind), index);
    char text[96] = "";
    // The precisions end the reads after 14 and 50 bytes even where a field has no terminator. At
    // most 14 + 1 + 50 characters and the null are written, which fits the 96 bytes.
    if (record) std::snprintf(text, sizeof text, "%.14s %.50s", record->name, record->description);
    ::SetDlgItemTextA(m_hWnd, IDC_PANEL_DESCRIPTION, text);
    const int code = PeriodCodeOfPosition(periodPosition);
    const int count = record ? std::min<int>(record->paramCount, CALC_MAX_PARAMS) : 0;
    for (int k = 0; k < CALC_MAX_PARAMS; ++k) {
        HWND name = ::GetDlgItem(m_hWnd, IDC_PANEL_NAME1 + k), edit = ::GetDlgItem(m_hWnd, IDC_PANEL_EDIT1 + k);
        if (k >= count) {
            ::ShowWindow(name, SW_HIDE);
            ::ShowWindow(edit, SW_HIDE);
            continue;
        }
        char label[24];
        std::snprintf(label, sizeof label, "%.16s:", record->params[k].name);
        ::SetWindowTextA(name, label);
        // %g drops trailing zeros, so 12.0 appears as "12". A list position that yields a negative
        // period code is shown with the values of code 4.
        std::snprintf(text, sizeof text, "%g", GetParamValue(record, k, code >= 0 ? code : 4));
        ::SetWindowTextA(edit, text);
        ::ShowWindow(name, SW_SHOW);
        ::ShowWindow(edit, SW_SHOW);
    }
}

// An empty edit or text that does not start with a number gives 0; reading stops at the first
// character that is no digit, so "12.5" gives 12.
int CParamPanel::ParamValue(int k) const
{
    char text[32] = "";
    ::GetDlgItemTextA(m_hWnd, IDC_PANEL_EDIT1 + k, text, sizeof text);
    return std::atoi(text);
}

// The engine and the indicator set are held by reference and must outlive the dialog; the panel
// works on the same engine.
CIndexSortDlg::CIndexSortDlg(CalcInterface& engine, SortIndicatorSet& set, CWnd* parent)
    : CDialog(IDD_INDEX_SORT, parent), calc(engine), indicators(set), panel(engine)
{}

CIndexSortDlg::~CIndexSortDlg()
{
    if (images) ImageList_Destroy(images);
}

// The box returns -1 while nothing is selected; the day position then stands in, so callers get a
// usable list position.
int CIndexSortDlg::PeriodPosition() const
{
    const int p = periodBox.GetCurSel();
    return p < 0 ? kPeriodListDay : p;
}

BOOL CIndexSortDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The panel in the frame, 2 pixels in from each side.
    RECT frame;
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_SORT_PANEL_FRAME), &frame);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&frame), 2);
    ::InflateRect(&frame, -2, -2);
    // `frame` was converted from screen to client coordinates above, because a child window is
    // placed relative to its parent.
    if (panel.Create(IDD_PARAM_PANEL, this)) {
        ::SetWindowLongPtrA(panel.m_hWnd, GWLP_ID, kPanelId);
        panel.SetPosition(frame);
        panel.HideParams();
        ::ShowWindow(panel.m_hWnd, SW_SHOW);
    }
    periodBox.SubclassDlgItem(IDC_SORT_PERIOD, this);
    // Entries must stay in position order, since PeriodPosition returns the box's selection index
    // as the period list position.
    for (int p = 0; p < kPeriodListSize; ++p) periodBox.AddString(PeriodListText(p));
    // Setting the selection from code sends no CBN_SELCHANGE, so PeriodChosen does not run here
    // and the panel is filled explicitly.
    periodBox.SetCurSel(kPeriodListDay);

    panel.SetIndicator(CALC_INDICATOR, 0, 5, 0);

    HWND list = ::GetDlgItem(m_hWnd, IDC_SORT_FORMULAS);
    const int icons[1] = {IDI_FORMULA_IMAGE};
    const COLORREF colours[1] = {RGB(0, 150, 80)};
    images = MakeIconImageList(icons, colours, 1);
    ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);

    // The controls of the full panel that this dialog does without; the list takes their room.
    ::SetDlgItemTextA(m_hWnd, IDOK, "确定");
    // These controls are only hidden, not destroyed: FormulaChosen still fills the outputs list,
    // and PeriodPosition still reads the period box.
    for (int id : {IDC_SORT_PROGRESS, IDC_SORT_OUTPUTS, IDC_SORT_OUTPUTS_TITLE, IDC_SORT_LABEL, IDC_SORT_PERIOD_TITLE,
                   IDC_SORT_PERIOD})
        ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
    RECT r;
    ::GetWindowRect(list, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    ::MoveWindow(list, r.left, r.top, r.right - r.left, r.bottom - r.top + kListGrowth, TRUE);

    // Record 0 also serves as the base from which IndexRecordAt reaches the other records in the
    // loop below.
    formulaInfo = calc.GetIndexInfo(CALC_INDICATOR, 0);
    if (!formulaInfo) return TRUE;  // no formulas: an empty list, and OK changes nothing
    AddListColumn(list, 0, "指标名称", 80);
    AddListColumn(list, 1, "中文名称", 90);
    const int n = calc.GetIndexNum(CALC_INDICATOR);
    // A negative count would turn into a huge size in the cast, so it is raised to 0 first.
    formulaIndexMap.resize(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        formulaIndexMap[static_cast<size_t>(i)] = i;
        const tag_INDEXINFO* record = IndexRecordAt(formulaInfo, i);
        char name[16], description[52];
        std::snprintf(name, sizeof name, "%.14s", record->name);
        std::snprintf(description, sizeof description, "%.50s", record->description);
        const int row = AddListRow(list, name, 0);
        SetListCell(list, row, 1, description);
    }
    if (n > 0) {
        // The selection change comes back through OnNotify to FormulaChosen, so everything that
        // method uses must be set up by now.
        SelectAndFocusRow(list, 0);
        ::SetFocus(list);
        // The focus was set by hand; TRUE would let the dialog manager move it to its default
        // control.
        return FALSE;
    }
    return TRUE;
}

BOOL CIndexSortDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == IDC_SORT_FORMULAS && header->code == LVN_ITEMCHANGED) {
        const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Moving from row 2 to row 5 also reports row 2 losing its selection. Only the change from
        // unselected to selected passes, so the panel is not refilled for the row being left.
        if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED)) FormulaChosen();
        *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CIndexSortDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_SORT_PERIOD && HIWORD(wParam) == CBN_SELCHANGE) {
        PeriodChosen();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// The label in blue over the dialog's own background; every other control keeps the dialog's colours.
HBRUSH CIndexSortDlg::OnCtlColor(CDC* dc, CWnd* control, UINT ctlType)
{
    if (ctlType != CTLCOLOR_STATIC || !control || ::GetDlgCtrlID(control->m_hWnd) != IDC_SORT_LABEL) return nullptr;
    // The default handling runs first because it may set the text colour itself, which would undo
    // the blue.
    const HBRUSH brush = reinterpret_cast<HBRUSH>(Default());
    ::SetTextColor(dc->m_hDC, RGB(0, 0, 255));
    return brush;
}

void CIndexSortDlg::FormulaChosen()
{
    const int row = SelectedListRow(::GetDlgItem(m_hWnd, IDC_SORT_FORMULAS));
    if (row < 0) return;
    selectedFormula = row;
    formulaInfo = calc.GetIndexInfo(CALC_INDICATOR, row);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), formulaInfo != nullptr);
    // Without a record OK is now disabled, and the outputs and the panel keep what they showed
    // before.
    if (!formulaInfo) return;
    HWND outputs = ::GetDlgItem(m_hWnd, IDC_SORT_OUTPUTS);
    ::SendMessageA(outputs, LB_RESETCONTENT, 0, 0);
    for (int k = 0; k < formulaInfo->lineCount && k < CALC_MAX_LINES; ++k) {
        char name[20];
        std::snprintf(name, sizeof name, "%.16s", formulaInfo->lines[k].name);
        ::SendMessageA(outputs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    ::SendMessageA(outputs, LB_SETCURSEL, 0, 0);
    panel.HideParams();
    panel.SetIndicator(CALC_INDICATOR, row, PeriodPosition(), 0);
}

// Refilling the panel replaces any values typed but not yet confirmed with OK.
void CIndexSortDlg::PeriodChosen()
{
    panel.HideParams();
    panel.SetIndicator(CALC_INDICATOR, selectedFormula, PeriodPosition(), 0);
}

void CIndexSortDlg::OnOK()
{
    if (!formulaInfo) {
        EndDialog(IDOK);  // no formulas: nothing to edit
        return;
    }
    const int p = PeriodPosition();
    if (selectedFormula < 0) selectedFormula = 0;
    // With 3 entries in the map, row 2 is looked up there, while a row of 3 or more is used as the
    // formula index itself.
    const int formula = static_cast<size_t>(selectedFormula) < formulaIndexMap.size()
                            ? formulaIndexMap[static_cast<size_t>(selectedFormula)]
                            : selectedFormula;
    int values[CALC_MAX_PARAMS] = {};
    // The edits are read before EndDialog, while the panel's window still exists.
    for (int k = 0; k < CALC_MAX_PARAMS; ++k) values[k] = panel.ParamValue(k);
    ApplySortIndicatorChoice(indicators, indicators.editedIndicator, formula, p, formulaInfo, values, CALC_MAX_PARAMS);
    EndDialog(IDOK);
}

void CIndexSortDlg::OnCancel()
{
    // Sent rather than posted, so the panel is back in its place before the dialog ends.
    if (panel.m_hWnd) ::SendMessageA(panel.m_hWnd, kPanelRestorePlace, 0, 0);
    EndDialog(IDCANCEL);
}

int RunIndexSortDlg(CWnd* parent, CalcInterface& calc, SortIndicatorSet& indicators, bool append)
{
    const int slot = SortIndicatorSlot(indicators, append);
    if (slot < 0) return IDCANCEL;
    // Must be set before the dialog runs, because OnOK writes its choice to this slot.
    indicators.editedIndicator = slot;
    CIndexSortDlg dialog(calc, indicators, parent);
    // OK without any formula also ends with IDOK, so the null record is what tells that nothing
    // was edited.
    if (dialog.DoModal() != IDOK || !dialog.formulaInfo) return IDCANCEL;
    // The count grows only after a confirmed choice: appending into slot 2 makes it 3, and
    // cancelling leaves it alone.
    if (append) indicators.count = slot + 1;
    return IDOK;
}
