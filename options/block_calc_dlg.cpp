/*
 * Combines two ranges of stocks with a set operation, then lists the outcome and lets the user
 * open its stocks or save it as a block. ChooseGroup fills a group through SetGroup; Calculate
 * turns both groups into lists of stock indexes and keeps the combination in m_result. FillResult
 * and SaveResult both work from m_result, so saving needs a calculation that found something.
 * Choosing another group or operation leaves m_result and the list as they are until the next
 * Calculate.
 */
#include "options/block_calc_dlg.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "core/blocks.h"
#include "core/categories.h"
#include "core/message_box.h"
#include "core/stock_table.h"
#include "options/block_list_ctrl.h"
#include "options/change_range_dlg.h"
#include "options/select_block_dlg.h"
#include "res/block_dialogs_res.h"

namespace {

// The first four bytes of the entry are passed on as the category's type word, so the order of
// RangeEntry's leading fields matters here. The buffer starts at the largest block size and is
// then cut to the count returned.
std::vector<int16_t> RangeStocks(const RangeEntry& entry)
{
    uint32_t typeWord;
    std::memcpy(&typeWord, &entry, sizeof typeWord);
    std::vector<int16_t> stocks(kMaxBlockStocks);
    stocks.resize(static_cast<size_t>(GetCategoryStocksByType(typeWord, stocks.data(), kMaxBlockStocks)));
    return stocks;
}

std::string StockField(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

FW_BEGIN_MESSAGE_MAP(CBlockCalcDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_BLK_CALC_GROUP1, OnChooseGroup1)
    FW_ON_BN_CLICKED(IDC_BLK_CALC_GROUP2, OnChooseGroup2)
    FW_ON_BN_CLICKED(IDC_BLK_CALC_START, OnCalculate)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_BLK_CALC_RESULT, OnDoubleClick)
FW_END_MESSAGE_MAP()

CBlockCalcDlg::CBlockCalcDlg(IBlockWindowsHost& host, CWnd* parent) : CDialog(IDD_BLK_CALC, parent), m_host(host) {}

BOOL CBlockCalcDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_operation.SubclassDlgItem(IDC_BLK_CALC_OPERATION, this);
    // An entry's position is the operation code Calculate hands to CombineRanges, so these strings
    // must keep their order.
    for (const char* name : {"并集 (+)", "差集 (-)", "交集 (*)"}) m_operation.AddString(name);
    m_operation.SetCurSel(0);
    m_resultList.SubclassDlgItem(IDC_BLK_CALC_RESULT, this);
    m_resultList.InsertColumn(0, "", LVCFMT_LEFT, 120);
    m_resultList.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    // The list draws from these images while it is shown, so they are held in a member. Rows use
    // image 0.
    MakeIconImages(m_images, {325});
    m_resultList.SetImageList(&m_images, LVSIL_SMALL);
    m_label1.SubclassDlgItem(IDC_BLK_CALC_GROUP1_LABEL, this);
    m_label2.SubclassDlgItem(IDC_BLK_CALC_GROUP2_LABEL, this);
    m_label1.SetTextColor(RGB(0, 0, 255));
    m_label2.SetTextColor(RGB(0, 0, 255));
    return TRUE;
}

void CBlockCalcDlg::SetGroup(int which, const RangeEntry& entry)
{
    (which == 1 ? m_group1 : m_group2) = entry;
    // One byte longer than the field, so a name that fills it still ends in a null.
    char name[sizeof entry.name + 1] = {};
    std::memcpy(name, entry.name, sizeof entry.name);
    (which == 1 ? m_label1 : m_label2).SetText(name);
}

void CBlockCalcDlg::ChooseGroup(int which)
{
    CChangeRangeDlg ranges(this);
    ranges.m_singleChoice = true;
    // Cancelling or choosing nothing keeps the group chosen before.
    if (ranges.DoModal() == IDOK && !ranges.m_entries.empty()) SetGroup(which, ranges.m_entries.front());
}

void CBlockCalcDlg::Calculate()
{
    // A kind of -1 marks a group not chosen yet; the previous result stays in place.
    if (m_group1.kind < 0 || m_group2.kind < 0) {
        ShowMessageBox(m_hWnd, "请选择两个股票组合!", MBX_STOP);
        return;
    }
    const std::vector<int16_t> a = RangeStocks(m_group1), b = RangeStocks(m_group2);
    const RangeEntry both[2] = {m_group1, m_group2};
    std::vector<int16_t> merged(kMaxBlockStocks);
    // Both groups go through a single merge call, and the buffer is then cut to the number of
    // stocks it wrote.
    merged.resize(static_cast<size_t>(MergeCategoryLists(both, 2, merged.data(), kMaxBlockStocks)));
    const int operation = m_operation.GetCurSel();

    // GetCurSel gives -1 when nothing is selected, which counts as a union.
    m_result = CombineRanges(operation < 0 ? kCalcUnion : operation, merged, a, b);
    FillResult();
}

void CBlockCalcDlg::FillResult()
{
    // A union of two blocks may hold the whole market: its rows go in with the list's drawing off.
    m_resultList.SetRedraw(FALSE);
    m_resultList.DeleteAllItems();
    // Rows are counted apart from the stocks, since a stock without a record is skipped and the
    // row numbers must stay consecutive.
    int row = 0;
    for (int16_t stock : m_result) {
        const STOCKRECORD* record = m_host.Stocks().GetStockByIndex(stock);
        if (!record) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%6s  %s", StockField(record->code, sizeof record->code).c_str(),
                      StockField(record->name, sizeof record->name).c_str());
        m_resultList.InsertItem(row, text, 0);
        // The row remembers its stock index for OnDoubleClick. Going through uint16_t stops the
        // sign from spreading: an index held as -25536 is stored as 40000.
        m_resultList.SetItemData(row, static_cast<DWORD_PTR>(static_cast<uint16_t>(stock)));
        ++row;
    }
    m_resultList.SetRedraw(TRUE);
    m_resultList.Invalidate();
    char label[64];
    std::snprintf(label, sizeof label, "计算结果,共%d只", static_cast<int>(m_result.size()));
    ::SetDlgItemTextA(m_hWnd, IDC_BLK_CALC_COUNT_LABEL, label);
}

void CBlockCalcDlg::OnDoubleClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const int row = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
    // A double click beside the rows arrives with item -1.
    if (row < 0 || row >= m_resultList.GetItemCount()) return;
    // The stock comes from the row's data and not from m_result[row], because skipped stocks make
    // the two positions differ.
    const STOCKRECORD* record = m_host.Stocks().GetStockByIndex(static_cast<int>(m_resultList.GetItemData(row)));
    if (record) m_host.ShowStock(StockField(record->code, sizeof record->code).c_str(), record->market);
}

// The base class's OnOK is not called, as it would close the dialog.
void CBlockCalcDlg::OnOK() { SaveResult(); }

bool CBlockCalcDlg::SaveResult()
{
    // With no result the chooser is not even opened.
    if (m_result.empty()) return false;
    CSelectBlockDlg chooser(m_host, this);
    chooser.m_mode = CSelectBlockDlg::kChoose;
    // Without a chosen block (-3) there is nothing to write.
    if (chooser.DoModal() != IDOK || chooser.m_result < -2) return false;
    // Shifts the chooser's answer, which starts at -2, to block numbers from 0: -2 becomes block 0
    // and 0 becomes block 2, where the user's own blocks begin.
    const int block = chooser.m_result + 2;
    // The block is emptied before the result is written; if that fails, nothing is saved.
    if (!ClearUserBlock(block)) return false;
    const BlockError saved = SaveStocksToBlock(m_result.data(), static_cast<int>(m_result.size()), block, false);
    TellUser(nullptr, BlockErrorMessage(saved));
    return saved == BlockError::None;
}
