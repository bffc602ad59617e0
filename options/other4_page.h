// 设置4 (COther4Page), a page of the system settings sheet: quote panel layout switches, the initial bar
// count and the four status-bar stocks. It holds its values in a public member taken at construction: the
// frame stores them back after the sheet's OK.
#pragma once

#include <windows.h>

#include "framework/framework.h"
#include "options/option_pages_host.h"
#include "options/logic/option_values.h"

class COther4Page : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit COther4Page(OptionPagesContext& context);

    Other4Options m_values;  // stored back by the frame after OK

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // "设置股票1" ... "设置股票4" (n 0-3) and "恢复缺省".
    void SetStatusStock(int n);
    void RestoreStatusStocks();

protected:
    void OnSetStock(UINT id) { SetStatusStock(static_cast<int>(id) - 2317); }
    void OnRestore() { RestoreStatusStocks(); }
    void OnBoxes();
    void EnableControls();
    void ShowLabels();

    OptionPagesContext& m_context;
};
