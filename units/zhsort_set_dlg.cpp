/*
 * Lets the user edit a board order directly in the caller's array. OnInitDialog keeps a copy in
 * m_found, which OnCancel writes back. A swap or a change of grid size rebuilds both lists through
 * FillLists, which selects row 0 in each.
 */
#include "units/zhsort_set_dlg.h"

#include <algorithm>

#include "res/units_res.h"

namespace units {

namespace {

void SelectListItem(HWND list, int item)
{
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
}

int SelectedListItem(HWND list)
{
    // Searching from -1 starts at the first row; -1 comes back when nothing is selected, which
    // OnSwap tests.
    return static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Row i shows the name of board boards[i]: an order starting 3, 0 lists the names of boards 3 and
// 0 first. The entries index names directly, so each must be 0 to 8.
void FillListRows(HWND list, const std::string* names, const int* boards, int count)
{
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < count; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        item.iImage = 0;
        item.pszText = const_cast<char*>(names[boards[i]].c_str());
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    if (count > 0) SelectListItem(list, 0);
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CZhsortSetDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_ZHSORT_SWAP, OnSwap)
    FW_ON_BN_CLICKED(IDC_ZHSORT_NINE, OnRadio)
    FW_ON_BN_CLICKED(IDC_ZHSORT_FOUR, OnRadio)
FW_END_MESSAGE_MAP()

CZhsortSetDlg::CZhsortSetDlg(CWnd* parent) : CDialog(IDD_ZHSORT_SET, parent) {}

CZhsortSetDlg::~CZhsortSetDlg()
{
    if (m_images != nullptr) ::ImageList_Destroy(m_images);
}

BOOL CZhsortSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_names = panels::BuildRankBoardNames(5, true);
    ::CheckRadioButton(m_hWnd, IDC_ZHSORT_FOUR, IDC_ZHSORT_NINE, m_four == 1 ? IDC_ZHSORT_FOUR : IDC_ZHSORT_NINE);
    // Without an order there is nothing to list: only the radio buttons are set up.
    if (m_order == nullptr) return TRUE;
    std::copy(m_order, m_order + panels::kRankBoardCount, m_found);
    m_images = ::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    if (HICON icon = static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_ZHSORT_ITEM),
                                                     IMAGE_ICON, 16, 16, LR_SHARED)))
        ::ImageList_AddIcon(m_images, icon);
    for (int id : {IDC_ZHSORT_BOARDS, IDC_ZHSORT_SLOTS}) {
        HWND list = ::GetDlgItem(m_hWnd, id);
        ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
        LVCOLUMNA column = {};
        column.mask = LVCF_WIDTH;
        column.cx = 120;
        ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    }
    FillLists();
    return TRUE;
}

// The left list is in board order, so its row number is the board number OnSwap needs; the right
// list shows the first 4 or 9 entries of the order, so its row number is the slot. The window lock
// hides the emptying and refilling and must be released with null.
void CZhsortSetDlg::FillLists()
{
    if (m_order == nullptr) return;
    ::LockWindowUpdate(m_hWnd);
    const int ids[panels::kRankBoardCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    FillListRows(::GetDlgItem(m_hWnd, IDC_ZHSORT_BOARDS), m_names.data(), ids, panels::kRankBoardCount);
    FillListRows(::GetDlgItem(m_hWnd, IDC_ZHSORT_SLOTS), m_names.data(), m_order, m_four == 1 ? 4 : 9);
    ::LockWindowUpdate(nullptr);
}

void CZhsortSetDlg::OnSwap()
{
    if (m_order == nullptr) return;
    const int board = SelectedListItem(::GetDlgItem(m_hWnd, IDC_ZHSORT_BOARDS));
    const int slot = SelectedListItem(::GetDlgItem(m_hWnd, IDC_ZHSORT_SLOTS));
    if (board < 0 || slot < 0) return;
    panels::SwapRankSlots(m_order, board, slot);
    FillLists();
}

void CZhsortSetDlg::OnRadio()
{
    m_four = ::IsDlgButtonChecked(m_hWnd, IDC_ZHSORT_FOUR) == BST_CHECKED ? 1 : 0;
    FillLists();
}

void CZhsortSetDlg::OnOK()
{
    // Read before the base class closes the window, while the button can still be asked.
    m_four = ::IsDlgButtonChecked(m_hWnd, IDC_ZHSORT_FOUR) == BST_CHECKED ? 1 : 0;
    CDialog::OnOK();
}

void CZhsortSetDlg::OnCancel()
{
    // The swaps were made in the unit's order: Cancel leaves it as it was found.
    if (m_order != nullptr) std::copy(m_found, m_found + panels::kRankBoardCount, m_order);
    // m_four keeps the last radio choice after Cancel, so the caller must check the dialog's
    // result before using it.
    CDialog::OnCancel();
}

}  // namespace units
