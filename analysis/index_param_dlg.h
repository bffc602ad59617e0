// CIndexParamDlg (dialog 501): a chart indicator's parameters in the parameter panel, with "恢复缺省" and
// "删除指示". CIndexUsageDlg (dialog 487): a formula's usage text.
#pragma once

#include <string>

#include "analysis/desc_form_dlg.h"
#include "framework/framework.h"

class CIndexParamDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CIndexParamDlg(CWnd* parent = nullptr);

    // Before the modal run: kind 0, 2 or 3, the formula number, the period slot (the chart's period code)
    // and the owner told of changes (the chart).
    void SetIndex(int kind, int number, int periodSlot, CWnd* owner);
    void SetEngine(CalcInterface* calc)
    {
        m_calc = calc;
        m_panel.SetEngine(calc);
    }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void RestoreDefaults();
    void RemoveIndicator();
    CDescFormDlg& Panel() { return m_panel; }

private:
    CalcInterface* Engine() const;

    CalcInterface* m_calc = nullptr;
    int m_kind = 0;
    int m_number = -1;
    int m_slot = 5;
    CWnd* m_owner = nullptr;
    tag_INDEXINFO* m_record = nullptr;
    CDescFormDlg m_panel;
};

class CIndexUsageDlg : public CDialog {
public:
    explicit CIndexUsageDlg(CWnd* parent = nullptr);

    // The usage text of the formula of that kind and name; nothing is set when there is none.
    void SetIndex(int kind, const char* name);
    // An engine formula by number, or with special set a special-line formula of that row.
    void SetIndex(int kind, int number, bool special);
    void SetEngine(CalcInterface* calc) { m_calc = calc; }

    BOOL OnInitDialog() override;

    std::string m_caption;
    std::string m_text;

private:
    void Take(const tag_INDEXINFO* record);
    CalcInterface* m_calc = nullptr;
};
