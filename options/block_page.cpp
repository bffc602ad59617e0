/*
 * Runs the page that edits the user's blocks and the stocks in them. m_current names the block
 * whose stocks m_stocks holds, and the list control mirrors that vector row by row, so commands
 * change the vector first and then redraw. Stock edits only set m_stocksChanged; they are written
 * under the number in m_current, which is why the writing comes before another block is chosen.
 * Creating, deleting and renaming set m_blocksChanged as well, for the sheet's owner to read. A
 * typed letter, digit or point reaches the keyboard wizard through a posted message.
 */
#include "options/block_page.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/key_wizard.h"
#include "core/message_box.h"
#include "core/stock_table.h"
#include "options/block_directory.h"
#include "options/block_list_ctrl.h"
#include "options/logic/block_lists.h"
#include "res/block_dialogs_res.h"
#include "ui/key_wizard_dlg.h"

namespace {

const UINT kStockCommands[] = {IDC_BLK_ADD_STOCK, IDC_BLK_REMOVE_STOCK, IDC_BLK_CLEAR, IDC_BLK_EXPORT, IDC_BLK_IMPORT};

bool OpensWizard(WPARAM ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '.';
}

// A character typed on any control of the page starts the wizard (the lists' own search by first letter
// gives way to it). The sheet runs the system's own modal loop, which hands no message to the page
// before its control gets it, so each control is subclassed.
LRESULT CALLBACK PageCharProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR page)
{
    // The message is posted, not sent, so the control finishes with the character before the modal
    // wizard opens. Returning 0 keeps the character from the list's own search.
    if (message == WM_CHAR && OpensWizard(wParam)) {
        ::PostMessageA(reinterpret_cast<HWND>(page), kBlockPageOpenWizard, wParam, 0);
        return 0;
    }
    // The subclass must be taken off before its window is gone; the message itself still goes on
    // down the chain.
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(window, PageCharProc, id);
    return ::DefSubclassProc(window, message, wParam, lParam);
}

BOOL CALLBACK SubclassForChars(HWND child, LPARAM page)
{
    ::SetWindowSubclass(child, PageCharProc, 1, static_cast<DWORD_PTR>(page));
    return TRUE;
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CBlockPage, CPropertyPage)
    FW_ON_BN_CLICKED(IDC_BLK_NEW, OnNew)
    FW_ON_BN_CLICKED(IDC_BLK_DELETE, OnDelete)
    FW_ON_BN_CLICKED(IDC_BLK_RENAME, OnRename)
    FW_ON_BN_CLICKED(IDC_BLK_ADD_STOCK, OnAdd)
    FW_ON_BN_CLICKED(IDC_BLK_REMOVE_STOCK, OnRemove)
    FW_ON_BN_CLICKED(IDC_BLK_CLEAR, OnClear)
    FW_ON_BN_CLICKED(IDC_BLK_UP, OnUp)
    FW_ON_BN_CLICKED(IDC_BLK_DOWN, OnDown)
    FW_ON_BN_CLICKED(IDC_BLK_EXPORT, OnExport)
    FW_ON_BN_CLICKED(IDC_BLK_IMPORT, OnImport)
    FW_ON_NOTIFY(LVN_ITEMCHANGED, IDC_BLK_BLOCKS, OnBlockChanged)
    FW_ON_MESSAGE(kBlockPageOpenWizard, OnOpenWizard)
FW_END_MESSAGE_MAP()

CBlockPage::CBlockPage(IBlockWindowsHost& host) : CPropertyPage(IDD_BLK_PAGE, "板块"), m_host(host) {}

std::vector<int16_t> CBlockPage::CurrentStocks() const
{
    // Indices above 32767 come out negative: 40000 becomes 40000 - 65536 = -25536.
    // ReadCurrentBlock undoes this with a cast to uint16_t.
    return std::vector<int16_t>(m_stocks.begin(), m_stocks.end());
}

BOOL CBlockPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_stockList.SubclassDlgItem(IDC_BLK_STOCKS, this);
    m_blockList.SubclassDlgItem(IDC_BLK_BLOCKS, this);
    MakeIconImages(m_blockImages, {265});
    MakeIconImages(m_stockImages, {325});
    m_blockList.SetImageList(&m_blockImages, LVSIL_SMALL);
    m_stockList.SetImageList(&m_stockImages, LVSIL_SMALL);
    m_blockList.InsertColumn(0, "", LVCFMT_LEFT, 76);
    m_blockList.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    FillBlocks();
    // No block is current yet, so the commands that work on its stocks stay off until ChooseBlock
    // turns them on.
    EnableStockCommands(false);
    ::SetDlgItemTextA(m_hWnd, IDC_BLK_LABEL, "");
    ::EnumChildWindows(m_hWnd, SubclassForChars, reinterpret_cast<LPARAM>(m_hWnd));
    return TRUE;
}

LRESULT CBlockPage::OnOpenWizard(WPARAM ch, LPARAM)
{
    AddStockWithWizard(static_cast<char>(ch));
    return 0;
}

void CBlockPage::FillBlocks() { FillBlockListCtrl(m_blockList, m_names); }

void CBlockPage::EnableStockCommands(bool on)
{
    for (UINT id : kStockCommands) ::EnableWindow(::GetDlgItem(m_hWnd, static_cast<int>(id)), on);
}

void CBlockPage::OnBlockChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Only a row that turns from unselected to selected counts. Focus changes and the row losing
    // its selection send the same notice and are passed over.
    if (!(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED))
        return;
    ChooseBlock(change->iItem);
}

void CBlockPage::ChooseBlock(int listNumber)
{
    // The buttons are set before the test for the same block, so they are right even when nothing
    // is read again. List numbers 0 and 1 can be neither deleted nor renamed.
    if (listNumber < 0 || listNumber >= static_cast<int>(m_names.size())) return;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BLK_DELETE), listNumber >= 2);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BLK_RENAME), listNumber >= 2);
    if (listNumber == m_current) return;
    // This must run while m_current still names the old block, or the old stocks would be saved
    // into the new one.
    if (m_current >= 0) WriteChangedStocks();
    m_stocksChanged = false;
    m_current = listNumber;
    ReadCurrentBlock();
    FillStocks();
    EnableStockCommands(true);
}

void CBlockPage::FillStocks()
{
    // A block may hold the whole market: its rows go in with the list's drawing off (see the download dialog).
    m_stockList.SetRedraw(FALSE);
    m_stockList.DeleteAllItems();
    for (size_t row = 0; row < m_stocks.size(); ++row) {
        m_stockList.InsertItem(static_cast<int>(row), "", 0);
        SetStockRow(static_cast<int>(row));
    }
    m_stockList.SetRedraw(TRUE);
    m_stockList.Invalidate();
    UpdateLabel();
}

void CBlockPage::SetStockRow(int row)
{
    // The row number is also the index into m_stocks, so the vector must already hold its new
    // order.
    const int stock = m_stocks[static_cast<size_t>(row)];
    const STOCKRECORD* record = m_host.Stocks().GetStockByIndex(stock);
    // The name may fill its whole field without a closing zero, so the length is bounded by the
    // field size. A stock without a record shows an empty text.
    std::string name = record ? std::string(record->name, strnlen(record->name, sizeof record->name)) : "";
    while (!name.empty() && name.back() == ' ') name.pop_back();
    m_stockList.SetItemText(row, 0, name.c_str());
    m_stockList.SetItemData(row, static_cast<DWORD_PTR>(stock));
}

void CBlockPage::UpdateLabel()
{
    if (m_current < 0 || m_current >= static_cast<int>(m_names.size())) {
        ::SetDlgItemTextA(m_hWnd, IDC_BLK_LABEL, "");
        return;
    }
    char label[96];
    // A block "ABC" with 12 stocks shows as "板块名:ABC(12)"; snprintf cuts a text too long for the
    // buffer.
    std::snprintf(label, sizeof label, "板块名:%s(%d)", m_names[static_cast<size_t>(m_current)].c_str(),
                  static_cast<int>(m_stocks.size()));
    ::SetDlgItemTextA(m_hWnd, IDC_BLK_LABEL, label);
}

void CBlockPage::CreateBlock()
{
    const int created = CreateUserBlock(this, BlockEditor::Page);
    if (created < 0) return;
    m_blocksChanged = true;
    // The new block becomes current with an empty list; edits of the old one are written first.
    if (m_current >= 0) WriteChangedStocks();
    // With no current block, the selection below cannot write the old stocks again, and
    // ChooseBlock cannot take the new number for the one already shown.
    m_current = -1;
    FillBlocks();
    SelectOnlyRow(m_blockList, created);
    // Selecting the row normally chooses the block through its notice already; this call then
    // finds the same number and returns.
    ChooseBlock(created);
    m_blockList.SetFocus();
}

void CBlockPage::DeleteBlock()
{
    const int selected = SelectedRow(m_blockList);
    if (selected < 2 || !DeleteUserBlock(this, selected)) return;
    m_blocksChanged = true;
    // The deleted block's unsaved edits go with it; the current block is forgotten.
    m_current = -1;
    // Both the stocks and their flag are dropped, so a later choice of block writes nothing under
    // a number that may now belong to another block.
    m_stocks.clear();
    m_stocksChanged = false;
    FillBlocks();
    m_stockList.DeleteAllItems();
    EnableStockCommands(false);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BLK_DELETE), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BLK_RENAME), FALSE);
    ::SetDlgItemTextA(m_hWnd, IDC_BLK_LABEL, "");
}

void CBlockPage::RenameBlock()
{
    const int selected = SelectedRow(m_blockList);
    if (selected < 2 || !RenameUserBlock(this, selected, BlockEditor::Page)) return;
    m_blocksChanged = true;
    // The name is taken from the directory again, so the row and the label show what was stored
    // there.
    m_names[static_cast<size_t>(selected)] = GetBlockName(selected);
    m_blockList.SetItemText(selected, 0, m_names[static_cast<size_t>(selected)].c_str());
    UpdateLabel();
}

void CBlockPage::AddStockWithWizard(char first)
{
    // Several characters may be posted before the first wizard opens; the flag lets only one
    // wizard run at a time.
    if (m_wizardOpen || m_current < 0) return;
    m_wizardOpen = true;
    CKeyWizardDlg wizard(m_host.WizardSources(), this);
    RECT page;
    ::GetWindowRect(m_hWnd, &page);
    // The wizard gets the page's lower right corner in screen coordinates as its anchor.
    wizard.m_anchor = CPoint(page.right, page.bottom);
    if (first) wizard.m_initialText = std::string(1, first);
    if (wizard.DoModal() == IDOK) AddWizardChoice(wizard.m_resultKind, wizard.m_resultText);
    m_wizardOpen = false;
}

void CBlockPage::AddWizardChoice(int kind, const std::string& text)
{
    if (m_current < 0) return;
    int market = 0;
    std::string code;
    // The first digit is the market and the rest the code: "0000001" gives market 0 and code
    // "000001".
    if (kind == KWK_STOCK && text.size() >= 2 && text[0] >= '0' && text[0] <= '9') {
        market = text[0] - '0';
        code = text.substr(1);
    } else if (kind >= KWK_EXT_STOCK && text.size() >= 3) {
        // The market comes from the kind, not the text: KWK_EXT_STOCK + 3 gives market 3. The
        // first two characters are skipped, and at least one must remain as the code.
        market = kind - KWK_EXT_STOCK;
        code = text.substr(2);
    } else {
        return;
    }
    const uint16_t stock = m_host.Stocks().GetStockIndex(code.c_str(), market);
    // An unknown stock, or one that AppendNewStock refuses, leaves the list and the changed flag
    // as they were.
    if (stock == NO_STOCK || !AppendNewStock(m_stocks, stock)) return;
    FillStocks();
    m_stocksChanged = true;
}

void CBlockPage::RemoveSelectedStocks()
{
    if (m_current < 0) return;
    // All selected rows are marked before any stock is removed, since a removal would shift the
    // row numbers behind it.
    std::vector<bool> flagged(m_stocks.size(), false);
    for (int row = m_stockList.GetNextItem(-1, LVNI_SELECTED); row >= 0 && row < static_cast<int>(flagged.size());
         row = m_stockList.GetNextItem(row, LVNI_SELECTED))
        flagged[static_cast<size_t>(row)] = true;
    if (RemoveFlaggedStocks(m_stocks, flagged) == 0) return;
    FillStocks();
    m_stocksChanged = true;
}

void CBlockPage::ClearStocks()
{
    if (m_current < 0) return;
    if (ShowMessageBox(m_hWnd, "你确定删除该板块中的全部股票吗?", MBX_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    m_stocks.clear();
    FillStocks();
    m_stocksChanged = true;
}

void CBlockPage::MoveSelectedStock(bool up)
{
    const int row = SelectedRow(m_stockList);
    if (m_current < 0 || row < 0 || !MoveStockEntry(m_stocks, row, up)) return;
    // Moving row 3 up makes row 2 the other one. Only these two rows are written again, and the
    // selection follows the stock so that the button can be pressed repeatedly.
    const int other = up ? row - 1 : row + 1;
    SetStockRow(row);
    SetStockRow(other);
    SelectOnlyRow(m_stockList, other);
    m_stockList.SetFocus();
    m_stocksChanged = true;
}

std::string CBlockPage::CurrentShortName() const { return GetBlockShortName(m_current); }
