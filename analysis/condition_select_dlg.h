// CConditionSelectDlg (dialog 299, "条件选股"): screens the stocks of a range with a combination of condition
// formulas, each with its parameter values and period, joined by AND or OR, on the latest bar or within a
// date window. Hits go to the condition-stock list (TJG) or a user block. The combination is saved to and
// loaded from ".Con" files in the user folder (CSelectSchemeFileDlg, dialog 301, "选择选股方案文件",
// analysis/screening_dlg.h).
//
// Modeless, one at a time, owned by the main frame: closing posts the frame's close notice (0xA7, wParam
// the dialog's window) through the host. A run screens on all cores (analysis/logic/screen_run.h) while the
// dialog's timer watches it (the range, the run, its progress and stop: analysis/screening_dlg.h).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/logic/condition_file.h"
#include "analysis/logic/screen_run.h"
#include "analysis/condition_screening_dlg.h"
#include "framework/framework.h"

class CConditionSelectDlg : public CConditionScreeningDlg {
    FW_DECLARE_MESSAGE_MAP()
public:
    CConditionSelectDlg(IConditionSelectHost& host, CMarketSession& session, CWnd* parent = nullptr);
    ~CConditionSelectDlg() override;

    void AddCondition() override;
    void DeleteCondition() override;
    void SaveScheme() override;
    void LoadScheme() override;
    bool SaveSchemeAs(const std::string& name) override;
    bool LoadSchemeFile(const std::string& fileName) override;
    void ShowUsage() override;
    bool Run(int block) override;

    const ConditionTable& Table() const { return m_table; }
    bool RunFinished() const { return m_finishedRun; }
    int ChosenFormula() const { return m_formula; }

    // The formula chosen when the dialog was closed, for the next opening.
    static int RememberedFormula;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void Closing() override;
    void EnableForRun(bool running) override;
    void OnFormulaChanged();
    void OnPeriodChanged();
    void OnHistoryClicked();
    void OnRadio();

    void ShowPanel();
    void RefillList();
    void UpdateRadios();

    ConditionTable m_table;
    int m_formula = -1;
    bool m_finishedRun = false;
    bool m_radiosWereEnabled = false;
    HBRUSH m_statusBrush = nullptr;
    CComboBox m_formulaBox;
    CDateTimeCtrl m_dateFrom;
    CDateTimeCtrl m_dateTo;
    CListBox m_list;
};
