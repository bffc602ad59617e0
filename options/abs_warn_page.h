// CAbsWarnPage (dialog 354): the list page of the conditional alerts, in stock mode (预警股票: the
// price-alert list with up-break and down-break prices, one row a record, a stock the stock table no
// longer knows included) or condition mode (条件设置: the 20 formula
// slots with their check boxes). Its buttons change the shell's records at once; OK only takes the
// check boxes of condition mode into the slots' enabled flags.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "framework/framework.h"

class IAlertPagesHost;

class CAbsWarnPage : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    enum Mode { STOCK_MODE = 0, CONDITION_MODE = 1 };
    CAbsWarnPage(IAlertPagesHost& host, Mode mode, const char* title);
    ~CAbsWarnPage() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The buttons: 添加股票/添加条件, 修改设置 (and a double click), 删除股票/删除条件 (and Delete), 清空列表.
    void AddItems();
    void ModifySelected();
    void DeleteSelected();
    void ClearList();

    HWND List() const;
    Mode PageMode() const { return m_mode; }
    // The slot a row of condition mode stands for.
    int SlotOfRow(int row) const;

protected:
    void Refill();
    void FillStocks();
    void FillConditions();
    void RememberCheckStates();
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
    void OnListKey(NMHDR* header, LRESULT* result);

    IAlertPagesHost& m_host;
    Mode m_mode;
    HIMAGELIST m_images = nullptr;
    // Condition mode: the check box of each slot not yet taken by OK (-1 none), kept over refills.
    int m_pendingChecks[20];
};
