// CPriceWarnDlg (dialog 356, "修改价位预警条件"): edits the prices and trade hints of one price alert.
// The caller sets the public fields, runs the dialog and reads them back after IDOK.
#pragma once

#include <windows.h>

#include <string>

#include "framework/framework.h"
#include "options/logic/alert_page_rules.h"

class IAlertPagesHost;

class CPriceWarnDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    // host: where refusals are told (the system's message box when null).
    explicit CPriceWarnDlg(CWnd* parent = nullptr, IAlertPagesHost* host = nullptr);

    // In and out.
    float m_up = 0;
    float m_down = 0;
    int m_upHint = 0;  // 0 无, 1 买入, 2 卖出
    int m_downHint = 0;
    // In: the stock shown in blue as "[code] name".
    std::string m_code;
    std::string m_name;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Checks the prices (a refusal shows its message and keeps the dialog open), then closes with OK.
    void OnOK() override;
    // The message of the last refusal, empty when none.
    const std::string& LastRefusal() const { return m_refusal; }

protected:
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlType);
    void OnUpSpin(NMHDR* header, LRESULT* result);
    void OnDownSpin(NMHDR* header, LRESULT* result);
    void Step(int editId, NMHDR* header, LRESULT* result);

    IAlertPagesHost* m_host;
    std::string m_refusal;
    CSpinButtonCtrl m_upSpin;
    CSpinButtonCtrl m_downSpin;
    CComboBox m_upHintBox;
    CComboBox m_downHintBox;
};
