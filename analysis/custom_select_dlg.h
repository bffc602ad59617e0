// CCustomSelectDlg (dialog 383, "定制选股"): screens the stocks of a range by comparisons of stock figures
// with constants (the figure table's three tabs), joined by AND or OR, on the present data; the conditions
// are saved to and loaded from ".Cus" files of the user folder. The run goes on all cores
// (analysis/logic/custom_select_rules.h) while the dialog's timer watches it; "停止选股" stops it
// (analysis/screening_dlg.h).
//
// Modeless, one at a time, owned by the main frame like the condition screening.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "analysis/logic/custom_select_rules.h"
#include "analysis/screening_dlg.h"
#include "framework/framework.h"

class CalcInterface;

class ICustomSelectHost : public IConditionSelectHost {
public:
    // The custom-condition dialog over the figure's row: fills `entry` (holding the old values when
    // modifying); true on OK.
    virtual bool EditCustomCondition(CWnd* parent, const SelFigureInfo& figure, CustomScreenEntry& entry,
                                     bool modify) = 0;

protected:
    ~ICustomSelectHost() = default;
};

class CCustomSelectDlg : public CScreeningDlg {
    FW_DECLARE_MESSAGE_MAP()
public:
    CCustomSelectDlg(ICustomSelectHost& host, CMarketSession& session, CWnd* parent = nullptr);
    ~CCustomSelectDlg() override;

    void SetEngine(CalcInterface* calc) { m_calc = calc; }
    void SetThreads(int threads) { m_threads = threads; }

    void SelectTab(int tab);
    void SelectFigure(int row);
    void AddCondition();
    void ModifyCondition();
    void DeleteCondition();
    void SaveScheme();
    bool SaveSchemeAs(const std::string& name);
    void LoadScheme();
    bool LoadSchemeFile(const std::string& fileName);
    bool Run(int block) override;

    const CustomScheme& Scheme() const { return m_scheme; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void EnableForRun(bool running) override;
    void OnTabChanged(NMHDR* header, LRESULT* result);
    void OnFigureChanged(NMHDR* header, LRESULT* result);
    void OnFigureDoubleClick(NMHDR* header, LRESULT* result);
    void OnListDoubleClick();
    void OnRadio();
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

    void RefillList(int select);

    ICustomSelectHost& m_customHost;
    CalcInterface* m_calc = nullptr;
    CustomScheme m_scheme;
    int m_tab = 0;
    int m_figure = -1;
    int m_threads = 0;
    bool m_statusRed = true;
    CTabCtrl m_tabs;
    CListCtrl m_figures;
    CListBox m_list;
};
