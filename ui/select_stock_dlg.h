// CSelectGPDlg: the stock picker. The client's stock categories lie on a row of tabs; the chosen
// category's stocks fill a second list, from which the user selects one or more stocks (or types a code
// or initials into the keyboard wizard). In its overlay mode it offers the stocks a chart can lay over
// its own: the two composite indices, the fund's tracked index and the related stocks.
#pragma once

#include <windows.h>

#include <vector>

#include "core/capital_table.h"
#include "core/key_wizard.h"
#include "core/records.h"
#include "framework/framework.h"
#include "ui/drag_sources.h"

class CStockDataMgr;
struct AppState;

class CSelectGPDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    static constexpr int kMaxResults = 6000;
    static constexpr int kMaxRelations = 100;
    static constexpr int kClassCount = 18;
    static const char* const kClassNames[kClassCount];
    enum TabKind { TAB_CLASSES, TAB_REGIONS, TAB_INDUSTRIES, TAB_CONCEPTS, TAB_COMBINED, TAB_USER, TAB_EXT, TAB_OTHER };

    CSelectGPDlg(CStockDataMgr& table, const AppState& state, const KeyWizardSources& wizardSources,
                 CWnd* parent = nullptr);

    // Inputs.
    int m_singleSelection = 0;
    int m_captionMode = 0;                     // 1 overlay ("选择叠加的股票"), 2 "选择基准股票"
    int m_preselect = 1;                       // overlay mode: 1 selects the first entry, any other value the second
    const STOCKRECORD* m_baseStock = nullptr;  // overlay mode
    int m_extTab = 1;                          // offer the extended markets
    bool m_extMarketsOn = false;               // the extended-market switch

    // Outputs after IDOK.
    int m_resultCount = 0;
    std::vector<int> m_results;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // State, for the tests.
    int CurrentTab() const { return m_tabKind; }
    int CurrentCategory() const { return m_category; }
    CListCtrl& CategoryList() { return m_categories; }
    CDragListCtrl& StockList() { return m_stocks; }
    CTabCtrl& Tabs() { return m_tabs; }
    bool IsWizardBusy() const { return m_wizardBusy; }
    // Runs the keyboard wizard; a test replaces it to answer without a user. IDOK or IDCANCEL.
    virtual INT_PTR RunWizard(class CKeyWizardDlg& wizard);

    void OnTabChange(NMHDR* header, LRESULT* result);
    void OnCategoryChange(NMHDR* header, LRESULT* result);
    void OnStockDoubleClick(NMHDR* header, LRESULT* result);
    void OnSelectAll();

protected:
    void FillCategories();
    void FillStocks();
    bool ExtTabShown() const { return m_extMarketsOn && m_extTab; }
    int CategoryStocks(int16_t* out, int capacity);
    void AddStockItem(const char* name, int stockIndex);
    void BuildOverlayList();

    CStockDataMgr& m_table;
    const AppState& m_state;
    const KeyWizardSources& m_wizardSources;
    CTabCtrl m_tabs;
    CListCtrl m_categories;
    CDragListCtrl m_stocks;
    CImageList m_categoryImages;
    CImageList m_stockImages;
    int m_tabKind = 0;
    int m_category = -1;
    bool m_wizardBusy = false;
    RELATIONRECORD m_relations[kMaxRelations];
    int m_relationCount = 0;
};
