// The server-alert condition page and picker (srv_warn_page.h).
#include "options/srv_warn_page.h"

#include <fstream>

#include "base/file_reader.h"
#include "core/logic/app_state.h"
#include "net/login_download.h"
#include "options/alert_list_tools.h"
#include "res/alert_list_res.h"

namespace {

constexpr int kConditionIcon[1] = {148};
constexpr COLORREF kConditionColour[1] = {RGB(220, 160, 0)};

// Runs before the rows are inserted, so that each row has its box by the time CheckListRow sets
// the tick.
void PrepareCheckList(HWND list, HIMAGELIST images)
{
    ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    // Passed as both mask and value, so these two styles are switched on and the control's other
    // extended styles stay as they are.
    const DWORD style = LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES;
    ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, style, style);
}

}  // namespace

const char* GetWarnSignalText(int32_t id, int* position, int* direction, int* period, int* enabled)
{
    return GetWarnSignalText(ServerAlertFormulas, ServerAlertFormulaCount, id, position, direction, period, enabled);
}

CIniDocument ReadSrvWarnFile(const std::string& path)
{
    std::string text;
    ReadFileText(path, &text);
    return CIniDocument(text);
}

bool WriteSrvWarnFile(const std::string& path, const CIniDocument& file)
{
    // The new text goes to a file beside the target, so the old file stays whole until the move
    // replaces it. Being in the same folder also keeps the move on one volume, as MoveFileExA
    // without MOVEFILE_COPY_ALLOWED requires.
    const std::string temporary = path + ".tmp";
    {
        // The inner block closes the stream before the move, which Windows would refuse while the
        // file is open. Binary mode writes the line ends just as Text() gives them.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const std::string text = file.Text();
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size()))) return false;
    }
    // When the move fails, the temporary file is deleted and the old file keeps its contents.
    if (!::MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        ::DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

CSrvWarnCheckPage::CSrvWarnCheckPage(const char* title, const AppState& state)
    : CSrvWarnCheckPage(title, ServerAlertFormulas, ServerAlertFormulaCount, UserFile(state, "srvwarn.dat"))
{}

// Keeps the pointer, not a copy of the table, so the table must live as long as the page.
CSrvWarnCheckPage::CSrvWarnCheckPage(const char* title, ServerAlertFormula* table, int count, const std::string& file)
    : CPropertyPage(IDD_SRV_WARN_CHECK, title), m_table(table), m_count(count), m_file(file)
{}

CSrvWarnCheckPage::~CSrvWarnCheckPage()
{
    if (m_images) ImageList_Destroy(m_images);
}

HWND CSrvWarnCheckPage::List() const { return ::GetDlgItem(m_hWnd, IDC_SRVWARN_LIST); }

BOOL CSrvWarnCheckPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    HWND list = List();
    m_images = MakeIconImageList(kConditionIcon, kConditionColour, 1);
    PrepareCheckList(list, m_images);
    AddListColumn(list, 0, "预警条件", 210);
    AddListColumn(list, 1, "条件参数", 62);
    AddListColumn(list, 2, "周期", 50);
    // Entry i of `rows` becomes list row i. OnOK reads the ticks back by that index, so the list
    // must keep this order.
    rows = BuildCheckPageRows(m_table, m_count);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = InsertListRow(list, static_cast<int>(i), rows[i].text.c_str(), 0, rows[i].position);
        SetListCell(list, row, 1, rows[i].params.c_str());
        SetListCell(list, row, 2, rows[i].period.c_str());
        CheckListRow(list, row, rows[i].checked);
    }
    return TRUE;
}

void CSrvWarnCheckPage::OnOK()
{
    // Without a window or rows there are no ticks to read, so the table and the file are left
    // alone.
    if (m_hWnd && !rows.empty()) {
        HWND list = List();
        for (size_t i = 0; i < rows.size(); ++i) rows[i].checked = ListRowChecked(list, static_cast<int>(i));
        // The file is read again at this point, so the ticks are stored into its present contents
        // rather than into an empty document.
        CIniDocument file = ReadSrvWarnFile(m_file);
        StoreCheckPageRows(rows, m_table, m_count, file);
        WriteSrvWarnFile(m_file, file);
    }
    CPropertyPage::OnOK();
}

// The table is only read here. The picker's result is `flags`, and the host's conditions
// themselves do not change.
CWarnCondSelectDlg::CWarnCondSelectDlg(const ServerAlertFormula* table, int count, CWnd* parent)
    : CDialog(IDD_WARN_COND_SELECT, parent), m_table(table), m_count(count)
{}

CWarnCondSelectDlg::~CWarnCondSelectDlg()
{
    if (m_images) ImageList_Destroy(m_images);
}

HWND CWarnCondSelectDlg::List() const { return ::GetDlgItem(m_hWnd, IDC_WARNCOND_LIST); }

BOOL CWarnCondSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND list = List();
    m_images = MakeIconImageList(kConditionIcon, kConditionColour, 1);
    PrepareCheckList(list, m_images);
    AddListColumn(list, 0, "预警条件", 225);
    AddListColumn(list, 1, "周期", 45);
    // The ticks start from `flags`, so the owner must fill the array before DoModal.
    m_rows = BuildCondSelectRows(m_table, m_count, flags);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int row = InsertListRow(list, static_cast<int>(i), m_rows[i].text.c_str(), 0, m_rows[i].position);
        SetListCell(list, row, 1, m_rows[i].period.c_str());
        CheckListRow(list, row, m_rows[i].checked);
    }
    return TRUE;
}

BOOL CWarnCondSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDC_WARNCOND_ALL || LOWORD(wParam) == IDC_WARNCOND_NONE)) {
        TickAll(LOWORD(wParam) == IDC_WARNCOND_ALL);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Changes the boxes in the list only; `flags` follows when TakeTicks runs at closing.
void CWarnCondSelectDlg::TickAll(bool checked)
{
    HWND list = List();
    for (size_t i = 0; i < m_rows.size(); ++i) CheckListRow(list, static_cast<int>(i), checked);
}

void CWarnCondSelectDlg::TakeTicks()
{
    HWND list = List();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // `flags` is indexed by the position in the table, not by the row: if row 0 shows position
        // 3, its tick goes to flags[3]. Positions outside the array are skipped, and flags without
        // a row keep the value the owner gave them.
        const int position = m_rows[i].position;
        if (position >= 0 && position < kMaxWarnCondRows)
            flags[position] = ListRowChecked(list, static_cast<int>(i)) ? 1 : 0;
    }
}

void CWarnCondSelectDlg::OnOK()
{
    // Comes before the base class ends the dialog, while the list can still be read.
    TakeTicks();
    CDialog::OnOK();
}

// Esc and the close box keep the ticks too: the owner compares the flags.
void CWarnCondSelectDlg::OnCancel()
{
    TakeTicks();
    CDialog::OnCancel();
}
