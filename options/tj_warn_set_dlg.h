// CTjWarnSetDlg (dialog 901, "条件预警设置"): edits one formula condition of the conditional alerts, its
// parameters in the formula-parameter panel (CDescFormDlg) and its usage in CIndexUsageDlg. The caller sets
// the slot and the modify flag, runs the dialog and reads the slot back after IDOK.
#pragma once

#include <windows.h>

#include "analysis/desc_form_dlg.h"
#include "framework/framework.h"
#include "settings/column_files.h"

class CalcInterface;
class IAlertPagesHost;

// The period list of the formula engine as the period chooser shows it.
constexpr int kAlertPeriodCount = 12;
extern const char* const kAlertPeriodNames[kAlertPeriodCount];

class CTjWarnSetDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CTjWarnSetDlg(IAlertPagesHost& host, CWnd* parent = nullptr);

    // In and out.
    AlertCondSlot m_slot{};
    // In: an existing condition keeps its formula (the chooser is disabled).
    bool m_modify = false;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Unknown formula: the dialog stays open. Otherwise the name and the panel's values go into the slot.
    void OnOK() override;

    // The chooser's entry and the parameter panel, for the tests.
    int ChosenFormula() const { return m_formula; }
    void ChooseFormula(int index);
    CDescFormDlg& Panel() { return m_panel; }
    void OnUsage();

protected:
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlType);
    void OnConditionChange();

    IAlertPagesHost& m_host;
    CalcInterface* m_calc;
    CDescFormDlg m_panel;
    int m_formula = -1;
    CComboBox m_chooser;
    CComboBox m_periods;
};
