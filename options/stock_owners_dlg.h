// CGpInBlockDlg: "该股票包括在下列自定义板块中" (dialog 636). Lists the blocks of the block list that hold one
// stock, every row ticked, and takes the stock out of the ticked ones ("从板块中删除"). A stock in no
// block is told so and the dialog closes at once.
//
// The caller sets the code and market and runs DoModal; IDCANCEL either way (after a removal too).
#pragma once

#include <string>

#include "framework/framework.h"

class CStockDataMgr;
struct AppState;

class CGpInBlockDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    // `state` holds the block directory the dialog lists and marks changed.
    CGpInBlockDlg(CStockDataMgr& stocks, AppState& state, CWnd* parent = nullptr);

    std::string m_code;
    short m_market = 0;

    BOOL OnInitDialog() override;
    // "从板块中删除".
    void RemoveFromTicked();
    void TickAll(bool on);
    bool RowTicked(int row) const;
    void TickRow(int row, bool on);
    int RowCount() const { return m_list.m_hWnd ? m_list.GetItemCount() : 0; }
    // The list number of a row.
    int RowBlock(int row) const { return static_cast<int>(m_list.GetItemData(row)); }

    // Posted to the main window after a removal: the views reload their lists.
    static constexpr UINT kBlocksChangedMessage = 4054;

protected:
    void OnRemove() { RemoveFromTicked(); }
    void OnAll() { TickAll(true); }
    void OnNone() { TickAll(false); }
    LRESULT OnNoBlock(WPARAM, LPARAM);

    CStockDataMgr& m_stockTable;
    AppState& m_state;
    CListCtrl m_list;
    int m_rows = 0;
};
