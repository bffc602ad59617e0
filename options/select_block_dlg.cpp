/*
 * Lets the user pick a row of the block list, and create, delete or rename user blocks in it; the
 * row number serves as the list number throughout. Rows 0 and 1 are fixed lists, so deleting and
 * renaming start at row 2. A command that succeeds updates the list and sets m_blocksChanged, and
 * both OK and Cancel then go through SaveIfChanged before the dialog ends. Depending on m_mode, OK
 * puts the choice in m_result or adds the stocks to the block, so the mode and stocks must be set
 * before DoModal.
 */
#include "options/select_block_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/message_box.h"
#include "core/stock_table.h"
#include "options/block_directory.h"
#include "options/block_list_ctrl.h"
#include "options/logic/block_lists.h"
#include "res/block_dialogs_res.h"

int CSelectBlockDlg::LastAddedBlock = 0;

FW_BEGIN_MESSAGE_MAP(CSelectBlockDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_BLK_SELECT_NEW, CreateBlock)
    FW_ON_BN_CLICKED(IDC_BLK_SELECT_DELETE, DeleteBlock)
    FW_ON_BN_CLICKED(IDC_BLK_SELECT_RENAME, RenameBlock)
    FW_ON_NOTIFY(LVN_ITEMCHANGED, IDC_BLK_SELECT_LIST, OnSelectionChanged)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_BLK_SELECT_LIST, OnDoubleClick)
FW_END_MESSAGE_MAP()

CSelectBlockDlg::CSelectBlockDlg(IBlockWindowsHost& host, CWnd* parent) : CDialog(IDD_BLK_SELECT, parent), m_host(host)
{}

// Copies the indices, so the caller's array is not needed afterwards. A null array or a count of 0
// or less leaves the list empty, and AddStocks then falls back to m_code and m_market.
void CSelectBlockDlg::SetStocks(const short* stocks, int count)
{
    m_stocks.clear();
    if (stocks && count > 0)
        m_stocks.assign(stocks, stocks + std::min<size_t>(static_cast<size_t>(count), kMaxBlockListStocks));
}

BOOL CSelectBlockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // m_list has no window until this call, so it must precede every other use of the list.
    m_list.SubclassDlgItem(IDC_BLK_SELECT_LIST, this);
    MakeIconImages(m_images, {265});
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, 140);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    FillList();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    if (m_mode == kAdd) {
        ::SetWindowTextA(m_hWnd, "加入到板块");
        // The number outlives the dialog and blocks may have been deleted since, so one outside
        // the current rows falls back to row 0.
        if (LastAddedBlock < 0 || LastAddedBlock >= m_list.GetItemCount()) LastAddedBlock = 0;
        SelectListNumber(LastAddedBlock);
        m_list.SetFocus();
        // FALSE tells Windows that the focus was set here; TRUE would move it to the default
        // control.
        return FALSE;
    }
    return TRUE;
}

void CSelectBlockDlg::FillList() { FillBlockListCtrl(m_list, m_names); }

int CSelectBlockDlg::SelectedListNumber() const { return SelectedRow(m_list); }

void CSelectBlockDlg::SelectListNumber(int listNumber)
{
    SelectOnlyRow(m_list, listNumber);
    UpdateButtons();
}

void CSelectBlockDlg::UpdateButtons()
{
    const int selected = SelectedListNumber();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), selected >= 0);
    // With no row selected only OK is switched off. The other two buttons keep their state, and
    // their handlers test the selection themselves.
    if (selected < 0) return;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BLK_SELECT_DELETE), selected >= 2);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BLK_SELECT_RENAME), selected >= 2);
}

void CSelectBlockDlg::OnSelectionChanged(NMHDR* header, LRESULT* result)
{
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // The list sends this notification for changes of text or image too; only a change of state
    // can move the selection.
    if (change->uChanged & LVIF_STATE) UpdateButtons();
    *result = 0;
}

void CSelectBlockDlg::OnDoubleClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // A double click beside the rows confirms nothing.
    if (reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem >= 0 && SelectedListNumber() >= 0) OnOK();
}

void CSelectBlockDlg::CreateBlock()
{
    const int created = CreateUserBlock(this, BlockEditor::Chooser);
    if (created < 0) return;
    // The new row exists only after the refill, so the selection has to come second.
    FillList();
    SelectListNumber(created);
    m_list.SetFocus();
    m_blocksChanged = true;
}

void CSelectBlockDlg::DeleteBlock()
{
    const int selected = SelectedListNumber();
    // Rows 0 and 1 stop at the first test, so DeleteUserBlock is never called for them.
    if (selected < 2 || !DeleteUserBlock(this, selected)) return;
    FillList();
    UpdateButtons();
    m_blocksChanged = true;
}

void CSelectBlockDlg::RenameBlock()
{
    const int selected = SelectedListNumber();
    if (selected < 2 || !RenameUserBlock(this, selected, BlockEditor::Chooser)) return;
    // A rename moves no rows, so updating this one name and cell is enough and the selection
    // stays.
    m_names[static_cast<size_t>(selected)] = GetBlockName(selected);
    m_list.SetItemText(selected, 0, m_names[static_cast<size_t>(selected)].c_str());
    m_blocksChanged = true;
}

void CSelectBlockDlg::AddStocks(int listNumber)
{
    std::vector<BlockStock> stocks;
    if (m_stocks.empty()) stocks.push_back({m_code, m_market});
    for (short index : m_stocks) {
        const STOCKRECORD* stock = m_host.Stocks().GetStockByIndex(index);
        // An index the stock table does not know is left out and the rest are still added.
        if (!stock) continue;
        // The length is bounded by the array, because a code that fills it has no terminating
        // zero.
        stocks.push_back({std::string(stock->code, strnlen(stock->code, sizeof stock->code)), stock->market});
    }
    // The whole list is one add: one message when the block file fails, and one question, before any
    // other block is touched, whether the stocks leave the other blocks that hold them.
    const BlockError error = AddStocksToBlock(listNumber, stocks);
    // A failed add returns before the question, so the stocks are not taken out of other blocks
    // when they did not reach this one.
    if (error != BlockError::None) {
        TellUser(nullptr, BlockErrorMessage(error));
        return;
    }
    const std::vector<BlockOverlap> overlaps = FindStocksInOtherBlocks(listNumber, stocks);
    if (overlaps.empty()) return;
    const std::string question = TakeOutElsewhereQuestion(stocks, overlaps);
    if (ShowMessageBox(nullptr, question.c_str(), MBX_YESNO | MBX_QUESTION) == IDYES)
        TakeStocksOutOfOtherBlocks(stocks, overlaps);
}

void CSelectBlockDlg::OnOK()
{
    const int selected = SelectedListNumber();
    if (m_mode == kChoose) {
        // Row 0 gives -2, row 1 gives -1 and row 5 gives user block 3. No row can give -3, which
        // leaves it free to mean no selection.
        m_result = selected >= 0 ? selected - 2 : -3;
    } else if (selected >= 0) {
        AddStocks(selected);
        LastAddedBlock = selected;
    }
    SaveIfChanged();
    EndDialog(IDOK);
}

void CSelectBlockDlg::OnCancel()
{
    SaveIfChanged();
    EndDialog(IDCANCEL);
}

void CSelectBlockDlg::SaveIfChanged()
{
    if (!m_blocksChanged) return;
    m_host.SaveBlockDirectory();
    m_host.RefreshStockTree();
}
