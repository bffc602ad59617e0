// CConditionScreeningDlg: what 条件选股 (analysis/condition_select_dlg.h) and 综合选股 (analysis/sel_scheme_dlg.h)
// share beyond every screening dialog's range and run (analysis/screening_dlg.h): the formula engine, the panel
// that describes the chosen formula, the period box, the run's worker threads, and the commands of the buttons
// that build a combination of conditions, save it to a file of the user folder and load it again.
#pragma once

#include <string>

#include "analysis/desc_form_dlg.h"
#include "analysis/screening_dlg.h"
#include "core/outside_libraries.h"
#include "framework/framework.h"

class CConditionScreeningDlg : public CScreeningDlg {
public:
    // The engine whose formulas are offered and run; null: the client's.
    void SetEngine(CalcInterface* calc)
    {
        m_calc = calc;
        m_panel.SetEngine(calc);
    }
    // Worker threads of a run (0: one per core).
    void SetThreads(int threads) { m_threads = threads; }
    CDescFormDlg& Panel() { return m_panel; }

    // The commands, as the buttons run them.
    virtual void AddCondition() = 0;
    virtual void DeleteCondition() = 0;
    virtual void SaveScheme() = 0;
    virtual void LoadScheme() = 0;
    // The save without its question.
    virtual bool SaveSchemeAs(const std::string& name) = 0;
    virtual bool LoadSchemeFile(const std::string& fileName) = 0;
    // The usage text of the chosen formula.
    virtual void ShowUsage() = 0;

protected:
    using CScreeningDlg::CScreeningDlg;

    CalcInterface* Engine() const { return m_calc ? m_calc : GetCalcInterface(); }
    // The list position of the period chosen in the period box.
    int PeriodPosition() const { return ChosenPeriod(m_periodBox); }

    CalcInterface* m_calc = nullptr;
    CDescFormDlg m_panel;
    CComboBox m_periodBox;
    int m_threads = 0;
};
