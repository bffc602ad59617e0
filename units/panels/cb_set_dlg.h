// CCbSetDlg ("成本分布设置"): how the cost distribution computes. The spreading algorithm, the decay
// coefficient of the historical turnover and the two lists of day counts of the coloured layers (tab 0 the
// chips bought more than N days ago, tab 1 those bought in the last N days). It reads cbset.dat when it
// opens and writes it only when it closes with OK after both edits passed their checks; the caller then
// takes m_record.
#pragma once

#include <string>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "units/panels/logic/cb_model.h"

namespace units::panels {

class CCbSetDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    // path: cbset.dat in the user folder.
    explicit CCbSetDlg(std::string path, CWnd* parent = nullptr);

    CbSettings m_record;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

private:
    void OnTabChange(NMHDR* header, LRESULT* result);
    void OnAdd();
    void OnDelete();
    int Tab() const;
    void FillList();
    int16_t* TabDays(int tab, int16_t** count);

    std::string m_path;
    float m_decay = 1.0f;
    int m_days = 40;
    int m_algorithm = 1;
    CTabCtrl m_tabs;
};

}  // namespace units::panels
