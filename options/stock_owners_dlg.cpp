/*
 * Finds the blocks that hold one stock, lists them ticked, and takes the stock out of those still
 * ticked when the user asks. OnInitDialog stores each block number as its row's item data, and
 * RemoveFromTicked reads it back to know which block a row stands for. The tick itself lives in
 * the list's state image. m_code and m_market must be set before DoModal, since both steps look
 * the stock up by them. After a removal the shared state is marked as changed and the main window
 * is told by a posted message.
 */
#include "options/stock_owners_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/message_box.h"
#include "core/stock_table.h"
#include "res/block_dialogs_res.h"

namespace {

// Posted by the start when no block holds the stock: the message and the close come once the dialog is up.
constexpr UINT kNoBlockMessage = WM_USER + 1;

}  // namespace

FW_BEGIN_MESSAGE_MAP(CGpInBlockDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_BLK_OWNERS_REMOVE, OnRemove)
    FW_ON_BN_CLICKED(IDC_BLK_OWNERS_ALL, OnAll)
    FW_ON_BN_CLICKED(IDC_BLK_OWNERS_NONE, OnNone)
    FW_ON_MESSAGE(kNoBlockMessage, OnNoBlock)
FW_END_MESSAGE_MAP()

CGpInBlockDlg::CGpInBlockDlg(CStockDataMgr& stocks, AppState& state, CWnd* parent)
    : CDialog(IDD_BLK_OWNERS, parent), m_stockTable(stocks), m_state(state)
{}

BOOL CGpInBlockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_BLK_OWNERS_LIST, this);
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, "板块简称", LVCFMT_CENTER, 65);
    m_list.InsertColumn(1, "板块名称", LVCFMT_CENTER, 80);
    const uint16_t stock = m_stockTable.GetStockIndex(m_code.c_str(), m_market);
    std::vector<int16_t> stocks(kMaxBlockStocks);
    // Numbers 0 and 1 are the fixed lists and user blocks start at 2, so three entries in blockCfg
    // are blocks 2, 3 and 4, and the last number is 1 + 3 = 4.
    const int lastBlock = 1 + static_cast<int>(m_state.blockCfg.size());
    // A stock the table does not know skips the loop and ends like one that is in no block.
    for (int block = 0; stock != NO_STOCK && block <= lastBlock; ++block) {
        const int count = ReadUserBlock(block, stocks.data(), static_cast<int>(stocks.size()));
        // The buffer is reused for each block, so only the first `count` entries count; those
        // behind may be left from a longer block.
        if (std::find(stocks.begin(), stocks.begin() + count, static_cast<int16_t>(stock)) == stocks.begin() + count)
            continue;
        const std::string name = block == 0 ? "自选股" : block == 1 ? "条件股" : GetBlockName(block);
        m_list.InsertItem(m_rows, GetBlockShortName(block).c_str());
        m_list.SetItemText(m_rows, 1, name.c_str());
        m_list.SetItemData(m_rows, static_cast<DWORD_PTR>(block));
        TickRow(m_rows, true);
        m_list.SetItemState(m_rows, LVIS_SELECTED, LVIS_SELECTED);
        ++m_rows;
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BLK_OWNERS_REMOVE), m_rows > 0);
    if (m_rows == 0) PostMessage(kNoBlockMessage, 0, 0);
    return TRUE;
}

LRESULT CGpInBlockDlg::OnNoBlock(WPARAM, LPARAM)
{
    ShowMessageBox(m_hWnd, "该股票不属于任何自定义板块", MBX_INFORMATION);
    EndDialog(IDCANCEL);
    return 0;
}

// The state image number sits in bits 12 to 15, where 1 is an empty box and 2 a ticked one: 0x2000
// >> 12 is 2.
bool CGpInBlockDlg::RowTicked(int row) const { return (m_list.GetItemState(row, LVIS_STATEIMAGEMASK) >> 12) == 2; }

void CGpInBlockDlg::TickRow(int row, bool on)
{
    m_list.SetItemState(row, INDEXTOSTATEIMAGEMASK(on ? 2 : 1), LVIS_STATEIMAGEMASK);
}

void CGpInBlockDlg::TickAll(bool on)
{
    for (int row = 0; row < RowCount(); ++row) TickRow(row, on);
}

void CGpInBlockDlg::RemoveFromTicked()
{
    std::vector<int> blocks;
    for (int row = 0; row < RowCount(); ++row)
        if (RowTicked(row)) blocks.push_back(RowBlock(row));
    // With nothing ticked the dialog stays open and nothing is marked as changed.
    if (blocks.empty()) return;
    const uint16_t stock = m_stockTable.GetStockIndex(m_code.c_str(), m_market);
    if (stock != NO_STOCK) {
        // One message for all the blocks, after them.
        BlockError failure = BlockError::None;
        for (int block : blocks) {
            // User blocks are passed counted from 0, so list number 5 goes as 5 - 2 = 3. The two
            // fixed lists go by the first argument, with -1 for the block.
            const BlockError removed = block == 0   ? RemoveStockFromBlock(14, -1, stock)
                                       : block == 1 ? RemoveStockFromBlock(15, -1, stock)
                                                    : RemoveStockFromBlock(-1, block - 2, stock);
            // The loop goes on after a failure, so the remaining blocks are still tried.
            if (removed == BlockError::RemoveOpenFailed) failure = removed;
        }
        TellUser(nullptr, BlockErrorMessage(failure));
    }
    m_state.blocksChangedFlag = true;
    if (CWnd* main = FwGetMainWnd())
        if (main->m_hWnd && main->m_hWnd != m_hWnd) ::PostMessageA(main->m_hWnd, kBlocksChangedMessage, 0, 0);
    EndDialog(IDCANCEL);
}
