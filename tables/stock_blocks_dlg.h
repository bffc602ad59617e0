// CStockBlocksDlg, "所属板块" (dialog 568): every block and custom-page row that holds one stock; Enter on a
// row shows that block (or page row) in the open quote grid view. A modeless tool window of the main frame:
// the frame opens it on WM_USER+5016 (wParam a stock index, the views' command 559 "所属板块\tCtrl+R") with
// OpenStockBlocksDlg and forwards every later WM_USER+5016 to it; "关闭" asks the frame to destroy and
// delete it. With "同股票联动" ticked it follows the active view's stock (looked at twice a second).
#pragma once

#include <vector>

#include <windows.h>

#include <commctrl.h>

#include "framework/dialog.h"
#include "tables/report_dialog_host.h"
#include "tables/logic/stock_blocks.h"

constexpr UINT kShowStockBlocks = WM_USER + 5016;
// The grid view's jump: wParam a block's sub-index (lParam the stock) or -3 (lParam a page-row key).
constexpr UINT kGridJumpMessage = 9001;

class CStockBlocksDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CStockBlocksDlg(IReportDialogHost& host, CWnd* parent);
    ~CStockBlocksDlg() override;

    BOOL OnInitDialog() override;
    // Enter: acts on the list that has the keyboard focus; the dialog stays open. A double click on a row
    // of either list does the same for that list.
    void OnOK() override;
    // "关闭" and Esc.
    void OnCancel() override;
    void ShowBlocksOfStock(int stockIndex);

    // The link option kept while the program runs (1 at start-up).
    static int RememberedFollow;

    std::vector<BlockEntry> blockEntries;  // kMaxBlockEntries
    std::vector<PageHit> pageHits;         // kMaxPageHits
    int followStock = 0;
    int stock = -1;
    int selectedBlock = -1;
    int blockCount = 0;
    int selectedPage = -1;
    int pageHitCount = 0;

protected:
    LRESULT OnShowStockBlocks(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
    // Shows the selected row of the list (block or page row) in the quote grid view, then gives the main
    // window the keyboard; nothing for another window or without a selected row.
    void OpenRowOf(HWND list);
    void CollectBlocks();
    void SearchPageGroup(int group, const PageGroupInfo& info);
    void FollowActiveStock();
    HWND BlockList() const { return ::GetDlgItem(m_hWnd, 1759); }
    HWND PageList() const { return ::GetDlgItem(m_hWnd, 1755); }

    IReportDialogHost& host;
    HIMAGELIST images = nullptr;
};

// Creates and shows the dialog for a stock (the frame keeps the pointer, forwards WM_USER+5016 to it and
// deletes it on UM_CLOSE_TOOLWINDOW); null when the window cannot be made.
CStockBlocksDlg* OpenStockBlocksDlg(CWnd* frame, IReportDialogHost& host, int stockIndex);
