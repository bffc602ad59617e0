// CWarnInfoPage (dialog 586, 其它设置 of the radar sheet): the radar's scope and its own list of
// monitored stocks, edited on a working copy that only the sheet's OK stores.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "settings/column_files.h"
#include "framework/framework.h"

class IAlertPagesHost;

class CWarnInfoPage : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CWarnInfoPage(IAlertPagesHost& host);
    ~CWarnInfoPage() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void AddStocks();
    void DeleteSelected();
    void ClearStocks();
    void ChooseScope(int scope);
    int Scope() const;
    const std::vector<MonitorStockRecord>& WorkingCopy() const { return m_copy; }
    HWND List() const;

protected:
    void Refill();
    void ApplyEnabling();
    void OnScope(UINT id);

    IAlertPagesHost& m_host;
    std::vector<MonitorStockRecord> m_copy;
    HIMAGELIST m_images = nullptr;
};
