// Three modal dialogs of the main menu: CInitPadDlg ("设置初始版面") chooses the custom layout the
// client opens first at the next start; CMarkManageDlg ("标记管理") lists the stocks carrying the six
// user marks and changes them in bulk; CDebugDlg ("调试界面(非专业人员慎用)") replaces a stock's
// code in the loaded table to try out a new stock's base data.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/framework.h"
#include "ui/drag_sources.h"
#include "units/logic/pad_list.h"

class CStockDataMgr;

class CInitPadDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    // startLayout: user.ini UserDef_CudPad, changed by the dialog.
    CInitPadDlg(CWnd* parent, const std::vector<units::PadRecord>& pads, char (&startLayout)[64]);
    ~CInitPadDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // A click on the list changes the name at once; Cancel gives the name back as it was.
    void OnCancel() override;
    int useStartLayout = 0;

protected:
    void Fill();
    void OnToggle();
    void OnListClick(NMHDR* header, LRESULT* result);
    int SelectedRow() const;

private:
    const std::vector<units::PadRecord>& m_pads;
    char (&m_startLayout)[64];
    char m_previous[64] = {};
    HIMAGELIST m_images = nullptr;
};

// What the mark dialog asks of the client.
class IMarkHost {
public:
    // The block dialog over the stocks; true when the user added them to a block.
    virtual bool AddToBlock(HWND owner, const std::vector<int>& stocks) = 0;
    virtual void ShowStock(const char* code, int market) = 0;
    // The active view repaints its marks.
    virtual void RepaintActiveView() = 0;
    // The stock in its chart, and its capital changes in the text view (section -1, "Txt" reloaded).
    virtual void ShowCapitalChanges(const char* code, int market) = 0;

protected:
    ~IMarkHost() = default;
};

constexpr int kMarkRowLimit = 6000;

class CMarkManageDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CMarkManageDlg(CWnd* parent, CStockDataMgr& stocks, IMarkHost& host);

    BOOL OnInitDialog() override;

    int markFilter[6] = {};
    std::vector<int> rowStock;  // the stock index of each row

    void Fill();
    // The marks command: 0 removes, 1-6 sets that mark on every ticked row.
    void ApplyMark(int mark);
    void OnAddToBlock();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnFilter(UINT id);
    void OnCheckAll();
    void OnCheckNone();
    void OnChangeMenu();
    void OnMarkCommand(UINT id);
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
    std::vector<int> TickedStocks() const;

private:
    CStockDataMgr& m_stocks;
    IMarkHost& m_host;
    CDragListCtrl m_list;
};

class CDebugDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CDebugDlg(CWnd* parent, CStockDataMgr& stocks, IMarkHost& host);

    BOOL OnInitDialog() override;
    void OnOK() override;
    std::string oldCode, newCode;

protected:
    void OnListDoubleClick();

private:
    CStockDataMgr& m_stocks;
    IMarkHost& m_host;
    CEdit m_oldEdit;  // the codes, six characters each
    CEdit m_newEdit;
};

// Set once a code was replaced; the bar requests then keep to local data (with connect.cfg DebugMode).
bool StockCodeChanged();
// Replaces a stock's code in the table (markets 0 and 1) and reads the base data again: false when the
// codes are equal or the table does not hold the old one.
bool ReplaceStockCode(CStockDataMgr& stocks, const std::string& oldCode, const std::string& newCode);
