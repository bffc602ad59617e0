/*
 * The dialogs here work on data owned by their caller: the start layout's name buffer, the stock
 * table and an IMarkHost that carries out what reaches beyond the dialog. CInitPadDlg writes
 * clicks straight into the buffer and holds a copy for Cancel. CMarkManageDlg fills its list from
 * the table and ties rows to stocks through rowStock; its commands collect the ticked stocks
 * first, and a change of marks then fills the list again. CDebugDlg passes its two codes to
 * ReplaceStockCode, which changes the record, reloads the base data and sets the flag that
 * StockCodeChanged reports.
 */
#include "app/layout_marks_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "core/base_data.h"
#include "core/blocks.h"
#include "core/capital_table.h"
#include "core/categories.h"
#include "core/market_helpers.h"
#include "core/message_box.h"
#include "core/stock_table.h"
#include "res/shell_dialogs_res.h"

namespace {

// Set by ReplaceStockCode and not cleared again, so one replacement counts for the rest of the
// run.
bool g_codeChanged = false;

// Slot k of both arrays, and of markFilter, stands for mark k + 1.
const int kFilterIds[6] = {IDC_MARK_1, IDC_MARK_2, IDC_MARK_3, IDC_MARK_4, IDC_MARK_5, IDC_MARK_6};
const char* const kMarkGlyphs[6] = {"①", "②", "③", "④", "⑤", "⑥"};

void AddColumn(HWND list, int column, const char* title, int width, int format)
{
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    c.fmt = format;
    c.cx = width;
    c.pszText = const_cast<char*>(title);
    ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
}

// Returns the position the control gave the row, which the callers pass on to SetCell. A negative
// image leaves LVIF_IMAGE out of the mask, for lists without icons.
int AddRow(HWND list, int row, const char* text, LPARAM data, int image)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM | (image >= 0 ? LVIF_IMAGE : 0);
    item.iItem = row;
    item.iImage = image;
    item.lParam = data;
    item.pszText = const_cast<char*>(text);
    return static_cast<int>(::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void SetCell(HWND list, int row, int column, const char* text)
{
    // The message takes the row in wParam and reads only the column and the text from the
    // structure, so no mask is needed.
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text);
    ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

bool StockCodeChanged() { return g_codeChanged; }

// ----- start layout -----

FW_BEGIN_MESSAGE_MAP(CInitPadDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_INIT_PAD_USE, OnToggle)
    FW_ON_NOTIFY(NM_CLICK, IDC_INIT_PAD_LIST, OnListClick)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_INIT_PAD_LIST, OnListClick)
FW_END_MESSAGE_MAP()

CInitPadDlg::CInitPadDlg(CWnd* parent, const std::vector<units::PadRecord>& pads, char (&startLayout)[64])
    : CDialog(IDD_INIT_PAD, parent), useStartLayout(startLayout[0] ? 1 : 0), m_pads(pads), m_startLayout(startLayout)
{
    // m_startLayout refers to the caller's own buffer, which list clicks overwrite, so the name is
    // saved here for OnCancel.
    std::memcpy(m_previous, startLayout, sizeof m_previous);
}

CInitPadDlg::~CInitPadDlg()
{
    // Still null when the dialog was destroyed without OnInitDialog having run.
    if (m_images) ::ImageList_Destroy(m_images);
}

BOOL CInitPadDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_INIT_PAD_LIST);
    m_images = ::ImageList_Create(16, 16, ILC_MASK | ILC_COLOR8, 2, 0);
    HINSTANCE module = ::GetModuleHandleA(nullptr);
    // The order fixes the image indexes that Fill uses: 0 for an ordinary layout, 1 for the start
    // layout.
    for (int id : {IDI_PAD, IDI_START_PAD}) {
        HICON icon = static_cast<HICON>(::LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
        ::ImageList_AddIcon(m_images, icon);
        // The image list holds its own copy of the picture, so the loaded icon can go at once.
        if (icon) ::DestroyIcon(icon);
    }
    ListView_SetImageList(list, m_images, LVSIL_SMALL);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    AddColumn(list, 0, "版面简称", 80, LVCFMT_LEFT);
    AddColumn(list, 1, "版面名称", 110, LVCFMT_LEFT);
    AddColumn(list, 2, "快捷键", 60, LVCFMT_LEFT);
    ::CheckDlgButton(m_hWnd, IDC_INIT_PAD_USE, useStartLayout ? BST_CHECKED : BST_UNCHECKED);
    Fill();
    ::EnableWindow(list, useStartLayout == 1);
    return TRUE;
}

// Rebuilds the whole list, which is how the start icon moves to another row after a click. Rows
// are added in the order of m_pads because SelectedRow's result is used directly as an index into
// it.
void CInitPadDlg::Fill()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_INIT_PAD_LIST);
    ListView_DeleteAllItems(list);
    bool matched = false;
    for (size_t i = 0; i < m_pads.size(); ++i) {
        const units::PadRecord& pad = m_pads[i];
        // An empty start name matches no layout, not even one whose own name is empty.
        const bool start = m_startLayout[0] && pad.name == m_startLayout;
        const int row = AddRow(list, static_cast<int>(i), pad.title.c_str(), static_cast<LPARAM>(i), start ? 1 : 0);
        SetCell(list, row, 1, pad.name.c_str());
        SetCell(list, row, 2, ("." + FormatShortcutNumber(pad.number)).c_str());
        if (start) {
            ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            matched = true;
        }
    }
    // Without a match the first row is selected but gets no start icon. If the box is ticked, OnOK
    // then takes that row: with an empty name and three layouts, confirming at once stores the
    // name of layout 0.
    if (!matched && !m_pads.empty())
        ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CInitPadDlg::SelectedRow() const
{
    // Starting from -1 searches from the top; the result is -1 when nothing is selected or the row
    // has no layout behind it.
    const int row = ListView_GetNextItem(::GetDlgItem(m_hWnd, IDC_INIT_PAD_LIST), -1, LVNI_SELECTED);
    return row >= 0 && row < static_cast<int>(m_pads.size()) ? row : -1;
}

void CInitPadDlg::OnToggle()
{
    // Only the flag changes here. The name stays in the buffer until OnOK, so unticking and
    // ticking again brings back the same start row.
    useStartLayout = ::IsDlgButtonChecked(m_hWnd, IDC_INIT_PAD_USE) == BST_CHECKED ? 1 : 0;
    Fill();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_INIT_PAD_LIST), useStartLayout == 1);
}

void CInitPadDlg::OnListClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    // The selection is read rather than the notification's item, so a click that leaves nothing
    // selected changes nothing.
    const int row = SelectedRow();
    if (row < 0) return;
    // Writes into the caller's buffer, cut to 63 bytes and a terminating zero; Fill then finds the
    // start row by this name.
    std::snprintf(m_startLayout, sizeof m_startLayout, "%s", m_pads[static_cast<size_t>(row)].name.c_str());
    Fill();
}

void CInitPadDlg::OnOK()
{
    useStartLayout = ::IsDlgButtonChecked(m_hWnd, IDC_INIT_PAD_USE) == BST_CHECKED ? 1 : 0;
    if (useStartLayout) {
        const int row = SelectedRow();
        // With no layouts there is no row, and the name stays as it was.
        if (row >= 0)
            std::snprintf(m_startLayout, sizeof m_startLayout, "%s", m_pads[static_cast<size_t>(row)].name.c_str());
        ShowMessageBox(m_hWnd, "提示:你设置的初始版面下次系统进入后才能生效!", MBX_INFORMATION);
    } else {
        // An empty name is how "no start layout" is stored: the constructor derives useStartLayout
        // from the first character.
        std::memset(m_startLayout, 0, sizeof m_startLayout);
    }
    CDialog::OnOK();
}

void CInitPadDlg::OnCancel()
{
    std::memcpy(m_startLayout, m_previous, sizeof m_previous);
    CDialog::OnCancel();
}

// ----- marks -----

FW_BEGIN_MESSAGE_MAP(CMarkManageDlg, CDialog)
    FW_ON_CONTROL_RANGE(BN_CLICKED, IDC_MARK_1, IDC_MARK_6, OnFilter)
    FW_ON_BN_CLICKED(IDC_MARK_TO_BLOCK, OnAddToBlock)
    FW_ON_BN_CLICKED(IDC_MARK_CHANGE, OnChangeMenu)
    FW_ON_BN_CLICKED(IDC_MARK_ALL, OnCheckAll)
    FW_ON_BN_CLICKED(IDC_MARK_NONE, OnCheckNone)
    FW_ON_COMMAND_RANGE(ID_MARK_CLEAR, ID_MARK_LAST, OnMarkCommand)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_MARK_LIST, OnListDoubleClick)
FW_END_MESSAGE_MAP()

CMarkManageDlg::CMarkManageDlg(CWnd* parent, CStockDataMgr& stocks, IMarkHost& host)
    : CDialog(IDD_MARK_MANAGE, parent), m_stocks(stocks), m_host(host)
{}

void CMarkManageDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // Binds m_list to the list control; OnInitDialog uses m_list only after the base class call
    // for that reason.
    DDX_Control(dx, IDC_MARK_LIST, m_list);
}

BOOL CMarkManageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    AddColumn(m_list.m_hWnd, 0, "股票代码", 66, LVCFMT_CENTER);
    AddColumn(m_list.m_hWnd, 1, "股票名称", 70, LVCFMT_CENTER);
    AddColumn(m_list.m_hWnd, 2, "标记", 38, LVCFMT_CENTER);
    Fill();
    return TRUE;
}

// Rebuilds the rows and rowStock together, so that row r shows stock rowStock[r]; changing one
// without the other would make commands hit the wrong stocks. Ticks belong to the control's rows
// and are lost here.
void CMarkManageDlg::Fill()
{
    HWND list = m_list.m_hWnd;
    ListView_DeleteAllItems(list);
    rowStock.clear();
    const int count = m_stocks.GetStockCount(10);
    // Marks form the outer loop, so rows are grouped by mark and follow table order within a
    // group.
    for (int mark = 1; mark <= 6; ++mark) {
        if (!markFilter[mark - 1]) continue;
        // The row limit is shared by all marks: 4000 stocks with mark 1 leave room for 2000 with
        // mark 2.
        for (int j = 0; j < count && static_cast<int>(rowStock.size()) < kMarkRowLimit; ++j) {
            const STOCKRECORD* stock = m_stocks.GetStockByIndex(j);
            if (!stock || stock->mark != mark) continue;
            // The zeroed buffer supplies the terminating zero, since the record's code field may
            // be filled to its last byte.
            char code[10] = {};
            std::memcpy(code, stock->code, sizeof stock->code);
            const int row = AddRow(list, static_cast<int>(rowStock.size()), code, j, -1);
            SetCell(list, row, 1, stock->name);
            SetCell(list, row, 2, kMarkGlyphs[mark - 1]);
            rowStock.push_back(j);
        }
    }
}

void CMarkManageDlg::OnFilter(UINT id)
{
    // Translates the button's id to its slot by search, so the filter does not depend on how the
    // ids are numbered.
    for (int k = 0; k < 6; ++k)
        if (kFilterIds[k] == static_cast<int>(id))
            markFilter[k] = ::IsDlgButtonChecked(m_hWnd, static_cast<int>(id)) == BST_CHECKED ? 1 : 0;
    Fill();
}

void CMarkManageDlg::OnCheckAll()
{
    for (int row = 0; row < m_list.GetItemCount(); ++row) ListView_SetCheckState(m_list.m_hWnd, row, TRUE);
}

void CMarkManageDlg::OnCheckNone()
{
    for (int row = 0; row < m_list.GetItemCount(); ++row) ListView_SetCheckState(m_list.m_hWnd, row, FALSE);
}

std::vector<int> CMarkManageDlg::TickedStocks() const
{
    std::vector<int> ticked;
    // Gives stock indexes, not row numbers: with rowStock 4, 17, 30 and rows 0 and 2 ticked the
    // result is 4, 30. It has to be called before Fill, which discards both the ticks and the old
    // rows.
    for (int row = 0; row < static_cast<int>(rowStock.size()); ++row)
        if (ListView_GetCheckState(m_list.m_hWnd, row)) ticked.push_back(rowStock[static_cast<size_t>(row)]);
    return ticked;
}

void CMarkManageDlg::OnAddToBlock()
{
    const std::vector<int> ticked = TickedStocks();
    if (ticked.empty()) {
        ShowMessageBox(m_hWnd, "请在左边勾选需要加入板块的证券.", MBX_INFORMATION);
        return;
    }
    // The flag is raised only when the host reports that stocks were really added; a cancelled
    // block dialog leaves it alone.
    if (m_host.AddToBlock(m_hWnd, ticked)) LiveState().blocksChangedFlag = true;
}

void CMarkManageDlg::OnChangeMenu()
{
    // The menu only offers the choice. Without TPM_RETURNCMD the chosen id arrives as a WM_COMMAND
    // message, which the message map sends to OnMarkCommand, so the menu can be destroyed as soon
    // as tracking ends.
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, ID_MARK_CLEAR, "取消标记");
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    for (int k = 0; k < 6; ++k)
        ::AppendMenuA(menu, MF_STRING, ID_MARK_FIRST + static_cast<UINT>(k),
                      (std::string("标记") + kMarkGlyphs[k]).c_str());
    // Screen coordinates, as TrackPopupMenu expects; the menu opens at the button's lower left
    // corner.
    RECT button;
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_MARK_CHANGE), &button);
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, button.left, button.bottom, 0, m_hWnd,
                     nullptr);
    ::DestroyMenu(menu);
}

// The distance from ID_MARK_CLEAR is the mark itself, 0 for clearing. This needs ID_MARK_FIRST to
// follow ID_MARK_CLEAR directly, with the other marks after it in sequence.
void CMarkManageDlg::OnMarkCommand(UINT id) { ApplyMark(static_cast<int>(id) - static_cast<int>(ID_MARK_CLEAR)); }

void CMarkManageDlg::ApplyMark(int mark)
{
    // The stocks are collected before any mark changes, so the loop does not depend on the list
    // while it runs.
    const std::vector<int> ticked = TickedStocks();
    if (ticked.empty()) {
        ShowMessageBox(m_hWnd, mark == 0 ? "请在左边勾选需要取消标记的证券." : "请在左边勾选需要标记的证券.",
                       MBX_INFORMATION);
        ::SetFocus(m_list.m_hWnd);
        return;
    }
    for (int index : ticked)
        if (STOCKRECORD* stock = m_stocks.GetStockByIndex(index)) SetStockMark(stock, mark);
    // A stock whose new mark is not among the ticked filters drops out of the list: with only
    // filter 1 on, a stock changed to mark 3 disappears. Cleared stocks drop out too, as Fill
    // looks for marks 1 to 6.
    Fill();
    m_host.RepaintActiveView();
}

void CMarkManageDlg::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    // Follows the selected row; the tick boxes play no part here.
    const int row = ListView_GetNextItem(m_list.m_hWnd, -1, LVNI_SELECTED);
    if (row < 0 || row >= static_cast<int>(rowStock.size())) return;
    if (const STOCKRECORD* stock = m_stocks.GetStockByIndex(rowStock[static_cast<size_t>(row)])) {
        char code[10] = {};
        std::memcpy(code, stock->code, sizeof stock->code);
        m_host.ShowStock(code, stock->market);
    }
}

// ----- maintenance -----

bool ReplaceStockCode(CStockDataMgr& stocks, const std::string& oldCode, const std::string& newCode)
{
    // Six characters is also the limit set on the dialog's edit fields.
    if (oldCode == newCode || newCode.empty() || newCode.size() > 6) return false;
    STOCKRECORD* stock = stocks.FindStockRecord(oldCode.c_str());
    if (!stock || stock->market > 1) return false;
    // The table's own lookups search the records, and the base data is read again by code: both follow
    // the new code at once.
    std::memset(stock->code, 0, sizeof stock->code);
    // The field was zeroed first, so a shorter code leaves no tail of the old one: "0001" over
    // "600000" would otherwise read "000100".
    std::memcpy(stock->code, newCode.data(), newCode.size());
    TellUser(nullptr, LoadBaseDbf(stocks).Message());
    // Set whatever message the reload gave, because the record already carries the new code.
    g_codeChanged = true;
    return true;
}

FW_BEGIN_MESSAGE_MAP(CDebugDlg, CDialog)
    FW_ON_LBN_DBLCLK(IDC_DEBUG_LIST, OnListDoubleClick)
FW_END_MESSAGE_MAP()

CDebugDlg::CDebugDlg(CWnd* parent, CStockDataMgr& stocks, IMarkHost& host)
    : CDialog(IDD_DEBUG, parent), m_stocks(stocks), m_host(host)
{}

BOOL CDebugDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_oldEdit.SubclassDlgItem(IDC_DEBUG_OLD, this);
    m_newEdit.SubclassDlgItem(IDC_DEBUG_NEW, this);
    m_oldEdit.LimitText(6);
    m_newEdit.LimitText(6);

    std::vector<CAPITALEVENT> events(1000);
    // Bounds the count at both ends, so a negative result gives an empty list and the loop stays
    // inside the 1000 entries.
    const int n = std::max(0, std::min(1000, m_stocks.GetRecentCapitalEvents(events.data(), 1000)));
    std::vector<std::string> seen;
    HWND list = ::GetDlgItem(m_hWnd, IDC_DEBUG_LIST);
    for (int i = 0; i < n; ++i) {
        char code[8] = {};
        std::memcpy(code, events[static_cast<size_t>(i)].code, 6);
        if (std::find(seen.begin(), seen.end(), code) != seen.end()) continue;
        // Remembered before the lookup, so a code with several events is looked up once even when
        // the table does not hold it.
        seen.emplace_back(code);
        const uint16_t index = m_stocks.FindStockIndex(code);
        const STOCKRECORD* stock = index == NO_STOCK ? nullptr : m_stocks.GetStockByIndex(index);
        if (!stock) continue;
        const std::string line = std::string(code) + "-" + stock->name;
        // The list box reports where it put the line, which in a sorted box need not be the end;
        // the stock index is attached at that position.
        const LRESULT row = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        ::SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), index);
    }
    return TRUE;
}

void CDebugDlg::OnOK()
{
    char text[16] = "";
    ::GetDlgItemTextA(m_hWnd, IDC_DEBUG_OLD, text, 7);
    oldCode = text;
    ::GetDlgItemTextA(m_hWnd, IDC_DEBUG_NEW, text, 7);
    newCode = text;
    // The base class's OnOK is not called, so the dialog stays open for another replacement.
    ReplaceStockCode(m_stocks, oldCode, newCode);
}

void CDebugDlg::OnListDoubleClick()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_DEBUG_LIST);
    const LRESULT row = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR) return;
    // The item data is a table index, so the code is read from the record as it is now, even if it
    // was replaced after the line was written.
    const int index = static_cast<int>(::SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    if (const STOCKRECORD* stock = m_stocks.GetStockByIndex(index)) {
        char code[10] = {};
        std::memcpy(code, stock->code, sizeof stock->code);
        m_host.ShowCapitalChanges(code, stock->market);
    }
}
