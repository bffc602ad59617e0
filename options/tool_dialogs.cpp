/*
 * Collects parameters in three modal dialogs: for an export, for a chart's text annotation and for
 * one screening condition. In each, OnInitDialog fills the controls from the public fields, the
 * constructor's arguments or the statics, and OnOK reads them back before the base class ends the
 * dialog. In the export dialog both the opening and a tab change pass through SelectFormat, which
 * settles the format and lets Refresh adapt the controls. The first two dialogs keep answers in
 * statics shared by later instances, while the third writes straight into the caller's entry,
 * which must therefore outlive it.
 */
#include "options/tool_dialogs.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/text_helpers.h"
#include "framework/seams.h"
#include "res/tool_dialogs_res.h"

namespace {

constexpr int kExportNameMax = 255;
constexpr int kToolTextMax = 50;

std::string ToolItemText(HWND dialog, int id)
{
    // The zeroed buffer makes a missing control or an empty edit come back as an empty string.
    // Text beyond 511 bytes is cut, as the last byte is for the terminator.
    char text[512] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

}  // namespace

// ---- CExportDlg ----------------------------------------------------------------------------------

std::string CExportDlg::s_lastFolder;
int CExportDlg::s_lastFormat = kExportAsText;

FW_BEGIN_MESSAGE_MAP(CExportDlg, CDialog)
    FW_ON_NOTIFY(TCN_SELCHANGE, IDC_EXPORT_TABS, OnTabChange)
    FW_ON_BN_CLICKED(IDC_EXPORT_BROWSE, OnBrowse)
FW_END_MESSAGE_MAP()

CExportDlg::CExportDlg(CWnd* parent) : CDialog(IDD_EXPORT, parent) {}

BOOL CExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_description.SubclassDlgItem(IDC_EXPORT_DESCRIPTION, this);
    m_description.SetTextColor(RGB(0, 64, 64));
    m_tabs.SubclassDlgItem(IDC_EXPORT_TABS, this);
    for (int f = 0; f < kExportFormatCount; ++f) m_tabs.InsertItem(f, ExportTabLabel(f));
    m_name.SubclassDlgItem(IDC_EXPORT_NAME, this);
    // The limit holds for typing and pasting only; the name that Refresh sets by code is not cut
    // by it.
    m_name.LimitText(kExportNameMax);
    ::CheckRadioButton(m_hWnd, IDC_EXPORT_SCREEN, IDC_EXPORT_ALL, scope == 1 ? IDC_EXPORT_ALL : IDC_EXPORT_SCREEN);
    // Must follow the insertion of the tabs, since a tab has to exist before it can be selected.
    // It also fills the name edit through Refresh.
    SelectFormat(s_lastFormat);
    return TRUE;
}

void CExportDlg::SelectFormat(int newFormat)
{
    // An index outside the formats falls back to text, for instance the -1 that GetCurSel gives
    // when no tab is selected.
    format = newFormat >= 0 && newFormat < kExportFormatCount ? newFormat : kExportAsText;
    // Setting the selection by code sends no TCN_SELCHANGE, so this cannot lead back into
    // OnTabChange. After a user's click the tab is already selected and the call is skipped.
    if (m_tabs.GetCurSel() != format) m_tabs.SetCurSel(format);
    Refresh();
}

// The default name is built anew from the last folder, the base name and the format, so changing
// the tab replaces whatever stands in the name edit.
void CExportDlg::Refresh()
{
    ShowItem(m_hWnd, IDC_EXPORT_DESCRIPTION, format != kExportAsPicture);
    for (int id : {IDC_EXPORT_SCREEN, IDC_EXPORT_ALL, IDC_EXPORT_ALL_NOTE}) ShowItem(m_hWnd, id, offerAllData);
    ::SetDlgItemTextA(m_hWnd, IDC_EXPORT_NAME, ExportDefaultName(s_lastFolder, baseName, format).c_str());
}

void CExportDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    *result = 0;
    SelectFormat(m_tabs.GetCurSel());
}

void CExportDlg::OnBrowse()
{
    // The chooser starts from the default name, not from the text typed in the edit. The buffer
    // serves both ways: GetSaveFileName reads the proposal from it and writes the chosen path into
    // it.
    char file[MAX_PATH] = "";
    CopyText(file, sizeof file, ExportDefaultName(s_lastFolder, baseName, format));
    std::string filter = ExportFilter(format);
    // The common dialog wants its filter parts separated by NULs and closed by two of them.
    // Turning each bar into a NUL gives the separators; a filter that ends in a bar gets its
    // second closing NUL from c_str().
    for (char& c : filter) c = c == '|' ? '\0' : c;
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    // lpstrDefExt takes the extension without its dot, hence the step past the first character.
    ofn.lpstrDefExt = ExportExtension(format) + 1;
    // OFN_NOCHANGEDIR keeps the process's current directory, which relative paths elsewhere depend
    // on, from following the user's browsing.
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (!::GetSaveFileNameA(&ofn)) return;
    // The folder is remembered at once, so it stays in force even when the export dialog is
    // cancelled afterwards.
    s_lastFolder = ExportFolderOfPath(file);
    ::SetDlgItemTextA(m_hWnd, IDC_EXPORT_NAME, file);
}

void CExportDlg::OnOK()
{
    fileName = TrimmedText(ToolItemText(m_hWnd, IDC_EXPORT_NAME));
    scope = ::IsDlgButtonChecked(m_hWnd, IDC_EXPORT_ALL) == BST_CHECKED ? 1 : 0;
    // A name of nothing but blanks counts as empty after trimming. The dialog then stays open with
    // the focus in the edit, and the remembered folder and format are not touched.
    if (fileName.empty()) {
        ::SetFocus(::GetDlgItem(m_hWnd, IDC_EXPORT_NAME));
        return;
    }
    s_lastFolder = ExportFolderAfter(fileName, s_lastFolder);
    s_lastFormat = format;
    CDialog::OnOK();
}

// ---- CTextToolDlg --------------------------------------------------------------------------------

COLORREF CTextToolDlg::s_lastColor = RGB(255, 255, 255);
int CTextToolDlg::s_lastSize = 8;

FW_BEGIN_MESSAGE_MAP(CTextToolDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_TEXT_TOOL_COLOR, OnColor)
FW_END_MESSAGE_MAP()

CTextToolDlg::CTextToolDlg(CWnd* parent) : CDialog(IDD_TEXT_TOOL, parent), color(s_lastColor) {}

BOOL CTextToolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetWindowTextA(m_hWnd, "添加文字");
    m_text.SubclassDlgItem(IDC_TEXT_TOOL_TEXT, this);
    m_text.LimitText(kToolTextMax);
    ::SetDlgItemTextA(m_hWnd, IDC_TEXT_TOOL_TEXT, text.c_str());
    m_colorButton.SubclassDlgItem(IDC_TEXT_TOOL_COLOR, this);
    m_colorButton.SetColor(color);
    m_spin.SubclassDlgItem(IDC_TEXT_TOOL_SPIN, this);
    m_spin.SetBuddy(GetDlgItem(IDC_TEXT_TOOL_SIZE));
    m_spin.SetBase(10);
    // The range goes in before the position, because an up-down control forces a new position into
    // the range it has at that moment.
    m_spin.SetRange32(kTextSizeMin, kTextSizeMax);
    // The static is public and can be set from outside the dialog, so it is brought into range
    // again before it is shown.
    s_lastSize = ClampTextSize(s_lastSize);
    m_spin.SetPos(s_lastSize);
    ::SetDlgItemInt(m_hWnd, IDC_TEXT_TOOL_SIZE, static_cast<UINT>(s_lastSize), TRUE);
    return TRUE;
}

void CTextToolDlg::OnColor()
{
    // The chooser works on a copy, so cancelling it leaves the dialog's colour as it was.
    COLORREF chosen = color;
    if (!FwChooseColor(m_hWnd, chosen)) return;
    // The colour is remembered as soon as it is chosen and survives a Cancel of this dialog; the
    // size is remembered only by OnOK.
    color = s_lastColor = chosen;
    m_colorButton.SetColor(color);
    m_colorButton.Redraw();
}

void CTextToolDlg::OnOK()
{
    // atoi turns an empty or non-numeric size into 0, which ClampTextSize then moves into the
    // permitted range instead of refusing it.
    s_lastSize = ClampTextSize(std::atoi(ToolItemText(m_hWnd, IDC_TEXT_TOOL_SIZE).c_str()));
    // An empty text is accepted too, so the caller has to expect one after IDOK.
    text = TrimmedText(ToolItemText(m_hWnd, IDC_TEXT_TOOL_TEXT));
    CDialog::OnOK();
}

// ---- CCustomCondDlg ------------------------------------------------------------------------------

FW_BEGIN_MESSAGE_MAP(CCustomCondDlg, CDialog)
FW_END_MESSAGE_MAP()

CCustomCondDlg::CCustomCondDlg(const CustomFigure& figure, CustomCondEntry* entry, CWnd* parent)
    : CDialog(IDD_CUSTOM_COND, parent), m_figure(figure), m_entry(entry)
{}

BOOL CCustomCondDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetWindowTextA(m_hWnd, addMode ? "添加定制条件" : "修改定制条件");
    ::SetDlgItemTextA(m_hWnd, IDOK, addMode ? "加入条件" : "确定修改");
    m_name.SubclassDlgItem(IDC_CUSTOM_COND_NAME, this);
    m_name.SetTextColor(RGB(0, 0, 255));
    m_name.SetText(m_figure.name.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_CUSTOM_COND_UNIT, m_figure.unit.c_str());
    m_comparison.SubclassDlgItem(IDC_CUSTOM_COND_COMPARE, this);
    // Index -1 sets the height of the closed box's selection field, index 0 that of the rows in
    // the drop-down list.
    m_comparison.SetItemHeight(-1, 16);
    m_comparison.SetItemHeight(0, 16);
    for (int c = 0; c < kCustomComparisonCount; ++c) m_comparison.AddString(CustomComparisonName(c));
    // Value type 0 is edited as a real number and every other type as a whole one; only the edit
    // that fits is shown.
    const bool real = m_figure.valueType == 0;
    ShowItem(m_hWnd, IDC_CUSTOM_COND_REAL, real);
    ShowItem(m_hWnd, IDC_CUSTOM_COND_WHOLE, !real);
    int selected = 0;
    // The entry is read only when modifying, so in add mode its old contents do not matter.
    if (!addMode) {
        const int32_t comparison = m_entry->comparison;
        // A stored comparison outside the list selects the first one, so the box never opens
        // without a selection.
        selected = comparison >= 0 && comparison < kCustomComparisonCount ? comparison : 0;
        if (real) {
            char text[64];
            std::snprintf(text, sizeof text, "%g", static_cast<double>(CustomCondReal(*m_entry)));
            ::SetDlgItemTextA(m_hWnd, IDC_CUSTOM_COND_REAL, text);
        } else {
            // The stored bits are shown as a signed number: 0xFFFFFFFF appears as -1, the form in
            // which atoi reads it back in OnOK.
            const uint32_t whole = m_entry->value;
            ::SetDlgItemInt(m_hWnd, IDC_CUSTOM_COND_WHOLE, whole, TRUE);
        }
    }
    m_comparison.SetCurSel(selected);
    return TRUE;
}

void CCustomCondDlg::OnOK()
{
    const int comparison = m_comparison.GetCurSel();

    // Both edits are read whichever is visible, and an empty one gives 0. FillCustomCond receives
    // both numbers together with the figure.
    const float real = static_cast<float>(std::atof(ToolItemText(m_hWnd, IDC_CUSTOM_COND_REAL).c_str()));
    const int whole = std::atoi(ToolItemText(m_hWnd, IDC_CUSTOM_COND_WHOLE).c_str());
    FillCustomCond(m_figure, comparison < 0 ? 0 : comparison, real, whole, m_entry);
    CDialog::OnOK();
}
