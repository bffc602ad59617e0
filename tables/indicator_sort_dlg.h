// CIndexSortDlg, "指标排序" (dialog 336): picks a formula of the formula engine (kind 0) and its parameter
// values for one slot of the history quote report's sort indicators. The report view runs it modally for
// its commands 33078 and 33080 (RunIndexSortDlg) and recomputes the report on OK.
//
// CParamPanel is the parameter panel inside it (child window 22528): the formula's description and one
// name and edit (1397-1402) for each of its parameters, showing the values of one period.
#pragma once

#include <vector>

#include <windows.h>

#include <commctrl.h>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "tables/sort_indicators.h"

class CalcInterface;
struct tag_INDEXINFO;

constexpr UINT kPanelRestorePlace = WM_USER + 116;

class CParamPanel : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CParamPanel(CalcInterface& calc);
    BOOL OnInitDialog() override;
    void SetPosition(const RECT& place);
    void HideParams();
    // Shows formula `index` of `kind` with its parameter values for period list position `periodPosition`.
    void SetIndicator(int kind, int index, int periodPosition, int reserved);
    // The integer typed into the edit of parameter k (0-5), as atoi reads it.
    int ParamValue(int k) const;

protected:
    LRESULT OnRestorePlace(WPARAM wParam, LPARAM lParam);
    CalcInterface& calc;
    RECT place = {0, 0, 0, 0};
};

class CIndexSortDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CIndexSortDlg(CalcInterface& calc, SortIndicatorSet& indicators, CWnd* parent = nullptr);
    ~CIndexSortDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    CParamPanel& Panel() { return panel; }

    int selectedFormula = 0;
    tag_INDEXINFO* formulaInfo = nullptr;
    std::vector<int> formulaIndexMap;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlType);
    void FormulaChosen();
    void PeriodChosen();
    int PeriodPosition() const;

    CalcInterface& calc;
    SortIndicatorSet& indicators;
    CParamPanel panel;
    HIMAGELIST images = nullptr;
    CComboBox periodBox;
};

// The report view's commands: 33078 "更改排序指标" edits the last indicator in use (append false), 33080
// "加入排序指标" appends one (append true; the count grows on OK, nothing happens with four in use). IDOK
// when a slot was edited (the caller recomputes the history report), else IDCANCEL.
int RunIndexSortDlg(CWnd* parent, CalcInterface& calc, SortIndicatorSet& indicators, bool append);
