// CZhsortSetDlg ("综合排名设置"): how many boards a composite ranking unit shows (nine or four) and which
// board stands at which grid position. The caller sets the board order it edits (the unit's, changed in
// place by "=>") and the radio value, runs the dialog and applies the grid size after OK; Cancel puts the
// order back as the dialog found it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>

#include "framework/dialog.h"
#include "units/panels/logic/zhsort_rules.h"

namespace units {

class CZhsortSetDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CZhsortSetDlg(CWnd* parent = nullptr);
    ~CZhsortSetDlg() override;

    int m_four = 1;          // 0 "九项排名", 1 "四项排名"
    int* m_order = nullptr;  // the unit's nine-entry board order

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override;
    // "=>": the board selected on the left goes to the slot selected on the right.
    void OnSwap();
    void OnRadio();

private:
    void FillLists();

    std::array<std::string, panels::kRankBoardCount> m_names;
    int m_found[panels::kRankBoardCount] = {};
    HIMAGELIST m_images = nullptr;
};

}  // namespace units
