// The quote table's two small dialogs: the options page "标签" (dialog 640) that edits the quote tabs
// every grid with tab style 0 shows, and "统计参数设置" (dialog 667) that chooses the weighting of the
// statistics rows' mean.
#pragma once

#include <vector>

#include "core/hqtab.h"
#include "framework/dialog.h"
#include "framework/propsheet.h"

struct AppState;

class CGridTabSetDlg : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    // `state` gives the user blocks the tree offers.
    explicit CGridTabSetDlg(const AppState& state);

    BOOL OnInitDialog() override;
    // OK of the sheet: the list is saved ("hqtab.dat") and the grids rebuild their tabs.
    void OnOK() override;
    // Cancel of the sheet: the list is put back as it was when the page opened.
    void OnCancel() override;

    // The page's actions, as its buttons and double clicks run them.
    void AddSelected();
    void RemoveSelected();
    void MoveSelected(bool up);
    void RestoreDefaults();
    // Selects the tree item whose text is `name` (the first found, depth first); false when none.
    bool SelectTreeItem(const char* name);
    void SelectListRow(int row);
    int SelectedListRow() const;

protected:
    void FillTree();
    void FillList(int select);
    void OnAdd() { AddSelected(); }
    void OnRemove() { RemoveSelected(); }
    void OnUp() { MoveSelected(true); }
    void OnDown() { MoveSelected(false); }
    void OnRestore() { RestoreDefaults(); }
    void OnTreeDoubleClick(NMHDR*, LRESULT* result);
    void OnListDoubleClick(NMHDR*, LRESULT* result);

    const AppState& m_state;
    std::vector<QUOTETABRECORD> m_defaults;
    std::vector<QUOTETABRECORD> m_original;
};

class CGridStatSetDlg : public CDialog {
public:
    CGridStatSetDlg(CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* dx) override;

    // In and out: 0 equal weights, 1 tradable shares, 2 total shares.
    int m_weighting = 0;
};

// Runs the statistics dialog over the user option GridHZType; true when OK changed it.
bool EditStatisticsWeighting(CWnd* parent);
