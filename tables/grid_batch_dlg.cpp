/*
 * Shows a list of stocks with tick boxes and runs one action on the ticked ones: add to a block,
 * remove from the screen's list, or change their marks. The caller fills the stocks and the public
 * fields before DoModal, because OnInitDialog reads them once to build the rows. Each row carries
 * its stock index as item data, and the actions get from ticks to stocks through it. Adding or
 * removing closes the dialog once it has succeeded, while marking leaves it open.
 */
#include <windows.h>

#include <commctrl.h>

#include "tables/grid_batch_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/blocks.h"
#include "core/categories.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/shell_host.h"
#include "core/stock_table.h"
#include "framework/framework.h"
#include "res/tables_dialogs_res.h"
#include "tables/logic/grid_sort.h"
#include "ui/new_menu.h"

namespace {

// strnlen stops at the field's size, so a code or name that fills its array without a terminator
// is not read past its end.
std::string StockText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

CBatchOperateDlg::CBatchOperateDlg(CMarketSession& session, CWnd* parent)
    : CDialog(IDD_GRID_BATCH, parent), m_session(session)
{}

void CBatchOperateDlg::SetStocks(const short* stocks, int count)
{
    // A negative count gives an empty list, and a longer one is cut at kMaxGridRows.
    m_stocks.assign(stocks, stocks + std::clamp(count, 0, kMaxGridRows));
}

bool CBatchOperateDlg::RemovalAllowed() const
{
    // Only the screen's own user list can lose stocks: a category, region, industry, extended market or
    // custom page has no block file of its own to remove from.
    return !m_clipboardMode && !m_removalForbidden && IsUserListType(m_listCode, m_categoryCode);
}

BOOL CBatchOperateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_BATCH_LIST, this);
    if (m_clipboardMode) {
        char caption[64];
        std::snprintf(caption, sizeof caption, "从剪贴板监控到%d只股票信息", static_cast<int>(m_stocks.size()));
        ::SetWindowTextA(m_hWnd, caption);
        ::ShowWindow(::GetDlgItem(m_hWnd, IDC_BATCH_REMOVE), SW_HIDE);
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BATCH_REMOVE), RemovalAllowed());
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, "股票代码", LVCFMT_CENTER, 75);
    m_list.InsertColumn(1, "股票名称", LVCFMT_CENTER, 80);
    // Rows are numbered by what was inserted: if the second of three stocks has no record, the
    // third becomes row 1. A row is therefore no index into m_stocks.
    int row = 0;
    for (short stock : m_stocks) {
        const STOCKRECORD* s = m_session.StockData().GetStockByIndex(stock);
        if (!s) continue;
        m_list.InsertItem(row, StockText(s->code, sizeof s->code).c_str());
        m_list.SetItemText(row, 1, StockText(s->name, sizeof s->name).c_str());
        // Going through unsigned short avoids sign extension: -2 is stored as 65534, and the
        // readers cast it back to -2.
        m_list.SetItemData(row, static_cast<DWORD_PTR>(static_cast<unsigned short>(stock)));
        if (m_clipboardMode) TickRow(row, true);
        ++row;
    }
    if (m_stayOnTop) ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

// Zero until the list control exists, which makes the loops over the rows do nothing.
int CBatchOperateDlg::RowCount() const { return m_list.m_hWnd ? m_list.GetItemCount() : 0; }

// The list view keeps a check box as a state image in bits 12 to 15, where 1 is empty and 2 is
// ticked, so 0x2000 >> 12 gives 2.
bool CBatchOperateDlg::RowTicked(int row) const { return (m_list.GetItemState(row, LVIS_STATEIMAGEMASK) >> 12) == 2; }

void CBatchOperateDlg::TickRow(int row, bool on)
{
    m_list.SetItemState(row, INDEXTOSTATEIMAGEMASK(on ? 2 : 1), LVIS_STATEIMAGEMASK);
}

void CBatchOperateDlg::TickAll(bool on)
{
    for (int row = 0; row < RowCount(); ++row) TickRow(row, on);
}

std::vector<short> CBatchOperateDlg::TickedStocks() const
{
    std::vector<short> ticked;
    for (int row = 0; row < RowCount(); ++row)
        if (RowTicked(row)) ticked.push_back(static_cast<short>(static_cast<unsigned short>(m_list.GetItemData(row))));
    return ticked;
}

void CBatchOperateDlg::Tell(const char* text)
{
    ShowMessageBox(m_hWnd, text, MBX_INFORMATION);
    ::SetFocus(m_list.m_hWnd);
}

void CBatchOperateDlg::AddToBlock()
{
    const std::vector<short> ticked = TickedStocks();
    if (ticked.empty()) {
        ShowMessageBox(m_hWnd, "请在左边勾选需要加入板块的证券.", MBX_INFORMATION);
        return;
    }
    // Cancelling here keeps the dialog open with its ticks, and the changed flag stays as it was.
    if (Shell().RunAddStocksToBlockDialog(ticked.data(), static_cast<int>(ticked.size())) != IDOK) return;
    m_session.State().blocksChangedFlag = true;
    EndDialog(IDOK);
}

void CBatchOperateDlg::RemoveFromList()
{
    // Checked again because this public method can be called without going through the disabled
    // button.
    if (!RemovalAllowed()) return;
    const std::vector<short> ticked = TickedStocks();
    if (ticked.empty()) return;
    if (ShowMessageBox(m_hWnd, "你确定从当前板块中删除这些股票吗?", MBX_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) return;
    // One message for the whole list, after it.
    BlockError failure = BlockError::None;
    // A failed stock does not stop the others: if the second of three gives RemoveOpenFailed, the
    // other two are still removed, the failure goes to TellUser after the loop, and the dialog
    // closes.
    for (short stock : ticked) {
        const BlockError removed = RemoveStockFromBlock(m_listCode, m_categoryCode, stock);
        if (removed == BlockError::None)
            m_stocksRemoved = true;
        else if (removed == BlockError::RemoveOpenFailed)
            failure = removed;
    }
    TellUser(nullptr, BlockErrorMessage(failure));
    if (m_stocksRemoved) EndDialog(IDOK);
}

void CBatchOperateDlg::MarkTicked(int mark)
{
    bool any = false;
    for (int row = 0; row < RowCount(); ++row) {
        if (!RowTicked(row)) continue;
        // Set before the record is looked up, so a ticked row without a stock does not bring up
        // the request to tick something.
        any = true;
        const int stock = static_cast<short>(static_cast<unsigned short>(m_list.GetItemData(row)));
        STOCKRECORD* s = m_session.StockData().GetStockByIndex(stock);
        if (!s) {
            // Setting a mark stops at a row without a stock (and repaints nothing); clearing goes on.
            if (mark != 0) return;
            continue;
        }
        SetStockMark(s, mark);
    }
    if (!any) {
        Tell(mark == 0 ? "请在左边勾选需要取消标记的证券." : "请在左边勾选需要标记的证券.");
        return;
    }
    // The main window and its views repaint with the new marks.
    if (CWnd* main = FwGetMainWnd())
        if (main->m_hWnd && main->m_hWnd != m_hWnd)
            ::RedrawWindow(main->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CBatchOperateDlg::ShowMarkMenu()
{
    CNewMenu menu;
    menu.CreatePopupMenu();
    menu.AppendODMenu(MF_STRING, kBatchClearMark, "取消标记");
    menu.AppendODMenu(MF_SEPARATOR, 0, "");
    static const char* const kMarks[6] = {"标记①", "标记②", "标记③", "标记④", "标记⑤", "标记⑥"};
    for (int n = 0; n < 6; ++n) menu.AppendODMenu(MF_STRING, kBatchFirstMark + static_cast<UINT>(n), kMarks[n]);
    RECT button;
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_BATCH_MARK), &button);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, button.left, button.bottom, this);
}

BOOL CBatchOperateDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case IDC_BATCH_ADD: AddToBlock(); return TRUE;
    case IDC_BATCH_REMOVE: RemoveFromList(); return TRUE;
    case IDC_BATCH_MARK: ShowMarkMenu(); return TRUE;
    case IDC_BATCH_ALL: TickAll(true); return TRUE;
    case IDC_BATCH_NONE: TickAll(false); return TRUE;
    default: break;
    }
    if (id >= kBatchClearMark && id <= kBatchLastMark) {
        // The distance from kBatchClearMark is the mark itself: 33670 gives 0, which clears, and
        // 33673, the entry 标记③, gives 3.
        MarkTicked(static_cast<int>(id - kBatchClearMark));
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
