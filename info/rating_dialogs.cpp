/*
 * Fills and drives three dialogs: a tabbed table of ratings, a list of related stocks and a usage
 * note. The rating dialog takes the host's records into m_table when it opens; Fill picks m_rows
 * from them for the current tab, and ShowRows writes m_rows to the list control. List row i
 * therefore stands for m_rows[i], which is how OnOK gets from the selection to a stock. A new tab
 * or stock goes back to m_table, while a column click only reorders m_rows. The related-stock
 * dialog builds its rows once, with the same row-to-entry match.
 */
#include "info/rating_dialogs.h"

#include <algorithm>
#include <cstring>

#include "res/rating_dialogs_res.h"

namespace info {

namespace {

struct RatingColumnSpec {
    const char* title;
    int width;
};
// The order must match the cells of RatingRow, which ShowRows indexes by column.
const RatingColumnSpec kRatingColumns[kRatingColumnCount] = {{"证券名", 70},  {"评级日期", 60}, {"评级", 60},
                                                             {"本年EPS", 55}, {"下年EPS", 55},  {"后年EPS", 55},
                                                             {"目标价", 80},  {"机构代码", 60}};

// The rating images of ratings 1 卖出 .. 5 买入: the program's icons.
const int kRatingImageIcons[5] = {IDI_RATING_SELL, IDI_RATING_REDUCE, IDI_RATING_HOLD, IDI_RATING_ADD, IDI_RATING_BUY};

HIMAGELIST MakeRatingImages()
{
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 5, 0);
    for (int id : kRatingImageIcons) {
        HICON icon = static_cast<HICON>(
            ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
        // The image list keeps its own copy, so the loaded icon is destroyed. Images are numbered
        // as they are added, so the numbers follow kRatingImageIcons only while all five load.
        if (icon) {
            ImageList_AddIcon(images, icon);
            ::DestroyIcon(icon);
        }
    }
    return images;
}

void AddListColumn(HWND list, int index, const char* title, int width)
{
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = width;
    column.pszText = const_cast<char*>(title);
    ListView_InsertColumn(list, index, &column);
}

std::string ListText(HWND list, int row, int column)
{
    // Text longer than 255 bytes is cut, and a cell that does not exist gives an empty string.
    char text[256] = "";
    ListView_GetItemText(list, row, column, text, sizeof text);
    return text;
}

}  // namespace

// ---- 机构评测 ----

FW_BEGIN_MESSAGE_MAP(CInstRatingDlg, CDialog)
    FW_ON_MESSAGE(kUmRatingStock, OnChooseStock)
    FW_ON_NOTIFY(TCN_SELCHANGE, IDC_RATING_TABS, OnTabChange)
    FW_ON_NOTIFY(LVN_COLUMNCLICK, IDC_RATING_LIST, OnColumnClick)
FW_END_MESSAGE_MAP()

CInstRatingDlg::CInstRatingDlg(IRatingHost& host, int stockIndex, CWnd* parent)
    : CDialog(IDD_INST_RATING, parent), m_host(host)
{
    m_hasStock = m_host.StockByIndex(stockIndex, &m_stock);
}

BOOL CInstRatingDlg::CreateModeless() { return Create(IDD_INST_RATING, m_pParentWnd); }

BOOL CInstRatingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND tabs = ::GetDlgItem(m_hWnd, IDC_RATING_TABS);
    // Tab positions double as the values of m_tab, 0 to 2, so the order is fixed.
    const char* const fixed[2] = {"最新评测", "所有评测"};
    for (int i = 0; i < 2; ++i) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(fixed[i]);
        TabCtrl_InsertItem(tabs, i, &item);
    }
    TCITEMA third = {};
    third.mask = TCIF_TEXT;
    third.pszText = const_cast<char*>("");
    TabCtrl_InsertItem(tabs, 2, &third);
    // Names the third tab, inserted empty above, and selects it, so the dialog opens on the stock
    // tab. It has to come before Fill, which reads m_tab.
    SetStockTab();

    HWND list = ::GetDlgItem(m_hWnd, IDC_RATING_LIST);
    m_images.Attach(MakeRatingImages());
    ListView_SetImageList(list, m_images.GetSafeHandle(), LVSIL_SMALL);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    for (int c = 0; c < kRatingColumnCount; ++c)
        AddListColumn(list, c, kRatingColumns[c].title, kRatingColumns[c].width);
    // Only the sort state is set: Fill keeps the order of m_table, and rows are not sorted until a
    // header is clicked.
    m_sort.column = 3;
    m_table = m_host.AllRatings();
    Fill();
    return TRUE;
}

void CInstRatingDlg::SetStockTab()
{
    HWND tabs = ::GetDlgItem(m_hWnd, IDC_RATING_TABS);
    const std::string title = RatingStockTabTitle(m_stock.name, m_hasStock);
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(title.c_str());
    TabCtrl_SetItem(tabs, 2, &item);
    // TabCtrl_SetCurSel sends no TCN_SELCHANGE, so m_tab is set by hand and the caller has to run
    // Fill.
    TabCtrl_SetCurSel(tabs, 2);
    m_tab = kRatingStock;
}

LRESULT CInstRatingDlg::OnChooseStock(WPARAM wParam, LPARAM)
{
    // Emptied first so that a failed lookup does not leave the previous stock's name and code
    // behind.
    m_stock = RatingStock();
    m_hasStock = m_host.StockByIndex(static_cast<int>(static_cast<INT_PTR>(wParam)), &m_stock);
    SetStockTab();
    Fill();
    return 0;
}

void CInstRatingDlg::SelectTab(int tab)
{
    TabCtrl_SetCurSel(::GetDlgItem(m_hWnd, IDC_RATING_TABS), tab);
    m_tab = std::clamp(tab, 0, 2);
    Fill();
}

void CInstRatingDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    // TabCtrl_GetCurSel gives -1 when no tab is selected, which the clamp turns into tab 0.
    m_tab = std::clamp(TabCtrl_GetCurSel(::GetDlgItem(m_hWnd, IDC_RATING_TABS)), 0, 2);
    Fill();
    *result = 0;
}

// Passes m_table through two filters: the tab's rule, then a lookup by code. A rating whose stock
// the host does not know is left out, because the row needs that stock's name and index.
void CInstRatingDlg::Fill()
{
    m_rows.clear();
    const int today = m_host.Today();
    for (const RatingRecord& r : m_table) {
        if (!RatingTabLists(m_tab, r, m_hasStock, m_stock.code, today)) continue;
        RatingStock stock;
        if (!m_host.FindStockByCode(r.code, &stock)) continue;
        m_rows.push_back(MakeRatingRow(r, stock.name, stock.index, today));
    }
    ShowRows();
}

void CInstRatingDlg::ShowRows()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_RATING_LIST);
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    // Redrawing is off while the rows are replaced, or the list could repaint for each one; that
    // is why it is invalidated as a whole at the end.
    ListView_DeleteAllItems(list);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const RatingRow& row = m_rows[i];
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(row.cells[0].c_str());
        item.iImage = row.image;
        item.lParam = row.stock;
        // Insertion sets column 0 only; the other cells follow by the returned index. That index
        // must equal i for OnOK to find the right row, so the list may not sort by itself.
        const int at = ListView_InsertItem(list, &item);
        for (int c = 1; c < kRatingColumnCount; ++c)
            ListView_SetItemText(list, at, c, const_cast<char*>(row.cells[c].c_str()));
    }
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

void CInstRatingDlg::ClickColumn(int column)
{
    m_sort.Click(column);
    SortRatingRows(m_rows, m_sort);
    ShowRows();
}

void CInstRatingDlg::OnColumnClick(NMHDR* header, LRESULT* result)
{
    ClickColumn(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
    *result = 0;
}

std::string CInstRatingDlg::CellText(int row, int column) const
{
    return ListText(::GetDlgItem(m_hWnd, IDC_RATING_LIST), row, column);
}

std::string CInstRatingDlg::TabText(int tab) const
{
    char text[64] = "";
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    TabCtrl_GetItem(::GetDlgItem(m_hWnd, IDC_RATING_TABS), tab, &item);
    return text;
}

int CInstRatingDlg::ImageOfRow(int row) const
{
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    ListView_GetItem(::GetDlgItem(m_hWnd, IDC_RATING_LIST), &item);
    return item.iImage;
}

void CInstRatingDlg::OnOK()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_RATING_LIST);
    const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    // With nothing selected, ListView_GetNextItem gives -1. The base OnOK is not called, so the
    // dialog stays open and another row can be chosen.
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return;
    RatingStock stock;
    if (m_host.StockByIndex(m_rows[static_cast<size_t>(row)].stock, &stock)) m_host.ShowStock(stock);
}

// The window is not destroyed here; closing it is left to the host.
void CInstRatingDlg::OnCancel() { m_host.RatingClosed(*this); }

// ---- 关联品种 ----

CRelatedStockDlg::CRelatedStockDlg(IRatingHost& host, int stockIndex, CWnd* parent)
    : CDialog(IDD_RELATED_STOCK, parent), m_host(host), m_stockIndex(stockIndex)
{}

BOOL CRelatedStockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_RATING_LIST);
    m_images.Attach(ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 0));
    if (HICON icon =
            static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(325), IMAGE_ICON, 16, 16, 0)))
        ImageList_AddIcon(m_images.GetSafeHandle(), icon);
    ListView_SetImageList(list, m_images.GetSafeHandle(), LVSIL_SMALL);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    AddListColumn(list, 0, "证券代码", 60);
    AddListColumn(list, 1, "证券名称", 110);
    AddListColumn(list, 2, "类型", 60);
    for (const RelatedEntry& entry : m_host.RelatedStocks(m_stockIndex)) {
        // Skipped entries get no row, so list rows are counted by m_rows.size() and not by entry.
        if (entry.code.empty()) continue;
        Row row;
        row.code = entry.code;
        row.type = entry.type;
        // Lookups are tried in the given order and the first hit wins. Without one, the row is
        // still listed under the entry's own name, but OnOK will not open it.
        for (const RelatedLookup& lookup : RelatedLookupOrder(entry.code, entry.market))
            if (m_host.FindRelated(lookup, &row.stock)) {
                row.found = true;
                break;
            }
        row.name = row.found ? row.stock.name : entry.name;
        LVITEMA item = {};
        // iImage stays 0 from the zeroed item, so the rows share the one icon.
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = static_cast<int>(m_rows.size());
        item.pszText = const_cast<char*>(row.code.c_str());
        item.lParam = static_cast<LPARAM>(m_rows.size());
        const int at = ListView_InsertItem(list, &item);
        ListView_SetItemText(list, at, 1, const_cast<char*>(row.name.c_str()));
        ListView_SetItemText(list, at, 2, const_cast<char*>(row.type.c_str()));
        m_rows.push_back(row);
    }
    return TRUE;
}

void CRelatedStockDlg::OnOK()
{
    const int row = ListView_GetNextItem(::GetDlgItem(m_hWnd, IDC_RATING_LIST), -1, LVNI_SELECTED);
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || !m_rows[static_cast<size_t>(row)].found) return;
    m_host.ShowStock(m_rows[static_cast<size_t>(row)].stock);
}

// ---- 用法注释 ----

CUsageNoteDlg::CUsageNoteDlg(CWnd* parent) : CDialog(IDD_USAGE_NOTE, parent) {}

BOOL CUsageNoteDlg::OnInitDialog()
{
    // The text, caption and two switches are read once here, so they have to be set before the
    // dialog opens.
    CDialog::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, IDC_USAGE_NOTE_TEXT, text.c_str());
    ::ShowWindow(::GetDlgItem(m_hWnd, IDOK), showOk ? SW_SHOW : SW_HIDE);
    ::SendDlgItemMessageA(m_hWnd, IDC_USAGE_NOTE_TEXT, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
    SetWindowText(caption.c_str());
    return TRUE;
}

}  // namespace info
