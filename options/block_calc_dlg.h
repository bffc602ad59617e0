// CBlockCalcDlg: "股票组合计算" (dialog 575). Combines the stocks of two ranges by union ("并集 (+)"), the
// stocks of the first without those of the second ("差集 (-)") or intersection ("交集 (*)"), lists the result and saves it
// into a block chosen in the block chooser ("存为板块"; the dialog stays open). A double click on a
// result row shows the stock.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/framework.h"
#include "options/logic/block_lists.h"
#include "options/block_windows_host.h"
#include "ui/drag_sources.h"
#include "ui/lists.h"

class CBlockCalcDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CBlockCalcDlg(IBlockWindowsHost& host, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // "存为板块".
    void OnOK() override;

    // The groups (kind and number -1 until chosen).
    RangeEntry m_group1, m_group2;
    void SetGroup(int which, const RangeEntry& entry);
    // "开始计算" with the operation of the combo box.
    void Calculate();
    const std::vector<int16_t>& Result() const { return m_result; }
    CListCtrl& ResultList() { return m_resultList; }

protected:
    void OnChooseGroup1() { ChooseGroup(1); }
    void OnChooseGroup2() { ChooseGroup(2); }
    void OnCalculate() { Calculate(); }
    void OnDoubleClick(NMHDR* header, LRESULT* result);
    void ChooseGroup(int which);
    void FillResult();
    // The chooser's answer written as the block's stocks; false when nothing was written.
    bool SaveResult();

    IBlockWindowsHost& m_host;
    CDragListCtrl m_resultList;
    CColorLabel m_label1, m_label2;
    CComboBox m_operation;
    CImageList m_images;
    std::vector<int16_t> m_result;
};
