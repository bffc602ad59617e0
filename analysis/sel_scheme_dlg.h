// CSelSchemeDlg (dialog 9020, "选股方案", the frame's command 9002 综合选股): builds a screening scheme
// (analysis/logic/sel_scheme.h) from a tree of formulas, stock figures and candlestick patterns, combines its
// conditions by AND or OR, saves it as a ".Czh" file of the user folder and loads it again, and runs it
// over a range of stocks on all cores (analysis/logic/scheme_run.h) into the condition-stocks block (TJG) or a
// chosen block, with progress and a stop.
//
// Modeless, one at a time, owned by the main frame; it asks the shell through IConditionSelectHost (range
// and block dialogs, the local data check, the close notice), as condition screening does
// (analysis/screening_dlg.h).
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "analysis/logic/sel_scheme.h"
#include "analysis/condition_screening_dlg.h"
#include "framework/framework.h"

// Tree item data: (index << 16) | kind for a condition, (node << 16) | 10000 + kind for a formula group,
// (root << 16) | 0xFFFF for the five roots.
constexpr LPARAM kSchemeTreeRoot = 0xFFFF;

class CSelSchemeDlg : public CConditionScreeningDlg {
    FW_DECLARE_MESSAGE_MAP()
public:
    CSelSchemeDlg(IConditionSelectHost& host, CMarketSession& session, CWnd* parent = nullptr);
    ~CSelSchemeDlg() override;

    void AddCondition() override;
    void DeleteCondition() override;
    void SaveScheme() override;
    void LoadScheme() override;
    bool SaveSchemeAs(const std::string& name) override;
    bool LoadSchemeFile(const std::string& fileName) override;
    void ShowUsage() override;
    // Runs the scheme into block (-1 TJG, 0-99 a user block); false when refused or stopped.
    bool Run(int block) override;

    // Selects the tree item whose data is (index << 16) | kind; false when there is none.
    bool SelectItem(int kind, int index);
    // The operator box position and the value box text.
    void SetOperator(int op);
    void SetValueText(const char* text);

    const CSelScheme& Scheme() const { return m_scheme; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void EnableForRun(bool running) override;
    void OnTabChange(NMHDR* header, LRESULT* result);
    void OnTreeSelect(NMHDR* header, LRESULT* result);
    void OnPeriodChanged();
    void OnLineChanged();
    void OnOperatorChanged();
    void OnRadio();

    int Tab() const;
    void BuildTree();
    void AddFormulaBranch(HTREEITEM root, int kind, int tab);
    HTREEITEM Insert(HTREEITEM parent, const std::string& text, LPARAM data);
    void ShowBoxes();
    void FillValueBox();
    void RefillList();
    void UpdateRadios();
    std::string Description(const std::string& value);

    CSelScheme m_scheme;
    int m_kind = -1;  // the selected tree item's kind and index, -1 none
    int m_index = -1;
    CTabCtrl m_tabs;
    CTreeCtrl m_tree;
    CDateTimeCtrl m_date;
    CComboBox m_operatorBox;
    CComboBox m_lineBox;
    CComboBox m_valueBox;
    CListBox m_list;
};
