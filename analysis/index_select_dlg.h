// CIndexSelectDlg (dialog 488): picks a formula for a chart pane in a tree of the engine's formulas, with the
// parameter panel below the tree. Tree mode (kind 0, mode 0): the common indicators, the indicator
// categories and the special-line formulas; flat mode (mode 1): the main-chart indicators, the trading
// systems or the coloured K-lines under one group.
//
// Tree item data: 0 for group nodes, (code << 16) | number for formulas, code 1 trading system, 2 coloured
// K-line, 3 indicator, 4 special-line formula (number: its row of SpecialLineTable).
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "analysis/desc_form_dlg.h"
#include "analysis/formula_bridge.h"
#include "framework/framework.h"

class CIndexSelectDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CIndexSelectDlg(CWnd* parent = nullptr);
    ~CIndexSelectDlg() override;

    // kind 0 indicator, 2 trading system, 3 coloured K-line; mode 0 tree, 1 flat. The name is kept.
    void SetInitial(int kind, int periodSlot, const char* name, int mode);
    void SetEngine(CalcInterface* calc)
    {
        m_calc = calc;
        m_panel.SetEngine(calc);
    }
    void SetCommonIndicators(const CommonIndicatorList& list) { m_common = list; }

    // Results after IDOK.
    int m_number = -1;
    bool m_special = false;
    float m_values[CALC_MAX_PARAMS] = {};

    BOOL OnInitDialog() override;
    void OnOK() override;
    void ShowUsage();
    HWND Tree() const { return ::GetDlgItem(m_hWnd, IDC_TREE_ID); }
    CDescFormDlg& Panel() { return m_panel; }
    static DWORD_PTR ItemData(int code, int number)
    {
        return (static_cast<DWORD_PTR>(code) << 16) | static_cast<DWORD_PTR>(number);
    }

protected:
    static constexpr int IDC_TREE_ID = 1632;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void FillTree();
    void OnSelectionChanged();
    DWORD_PTR SelectedData() const;
    CalcInterface* Engine() const;

    CalcInterface* m_calc = nullptr;
    int m_kind = 0;
    int m_slot = 5;
    int m_mode = 0;
    std::string m_name;
    CommonIndicatorList m_common = DefaultCommonIndicators();
    HIMAGELIST m_images = nullptr;
    CDescFormDlg m_panel;
};
