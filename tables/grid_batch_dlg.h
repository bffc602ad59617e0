// CBatchOperateDlg: "批量操作本屏股票" (dialog 569). Works on the stocks a table shows on its screen, or on
// the stocks the main frame found in the clipboard: adds the ticked ones to a block, removes them from the
// screen's own list, or sets and clears their marks.
//
// A data-exchange object: the caller sets the stocks and the public fields, runs DoModal and reads
// m_stocksRemoved afterwards (the quote table then reloads its list).
#pragma once

#include <vector>

#include "framework/dialog.h"
#include "ui/drag_sources.h"

class CMarketSession;

class CBatchOperateDlg : public CDialog {
public:
    explicit CBatchOperateDlg(CMarketSession& session, CWnd* parent = nullptr);

    // The stock indices, in screen order (at most 6000 are kept).
    void SetStocks(const short* stocks, int count);
    const std::vector<short>& Stocks() const { return m_stocks; }

    // --- In ---
    bool m_clipboardMode = false;  // caption "从剪贴板监控到%d只股票信息", removal hidden, every row ticked
    bool m_removalForbidden = true;
    int m_listCode = 14;      // the screen's range as GetCategoryStocks numbers it: type ...
    int m_categoryCode = -1;  // ... and block sub-index
    bool m_stayOnTop = false;
    // --- Out ---
    bool m_stocksRemoved = false;

    BOOL OnInitDialog() override;

    // The dialog's actions, as its buttons run them.
    void AddToBlock();
    void RemoveFromList();
    // 0 clears the marks of the ticked rows, 1-6 sets that mark.
    void MarkTicked(int mark);
    void TickAll(bool on);
    void TickRow(int row, bool on);
    bool RowTicked(int row) const;
    int RowCount() const;
    // Whether "从板块中删除" may be used for this screen.
    bool RemovalAllowed() const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void ShowMarkMenu();
    std::vector<short> TickedStocks() const;
    // The information box and the focus back to the list.
    void Tell(const char* text);

    CMarketSession& m_session;
    std::vector<short> m_stocks;
    CDragListCtrl m_list;
};

// The batch dialog's mark menu: "取消标记", a separator and "标记①" .. "标记⑥" (commands 33670-33676).
constexpr UINT kBatchClearMark = 33670;
constexpr UINT kBatchFirstMark = 33671;
constexpr UINT kBatchLastMark = 33676;
