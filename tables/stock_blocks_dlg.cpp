// The block-membership dialog: lists, the custom-page search, the jump to the grid and the link option.
#include "tables/stock_blocks_dlg.h"

#include <cstdio>
#include <string>

#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "framework/view.h"
#include "res/report_dialogs_res.h"
#include "tables/logic/custom_page.h"
#include "tables/custom_page_file.h"
#include "tables/logic/grid_columns.h"
#include "tables/report_dialog_tools.h"
#include "tables/stock_page_context.h"

namespace {

constexpr UINT_PTR kFollowTimer = 256;

}  // namespace

FW_BEGIN_MESSAGE_MAP(CStockBlocksDlg, CDialog)
    FW_ON_MESSAGE(kShowStockBlocks, OnShowStockBlocks)
    FW_ON_WM_TIMER()
    FW_ON_WM_DESTROY()
    FW_ON_NOTIFY(NM_DBLCLK, IDC_BLOCK_LIST, OnListDoubleClick)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_BLOCK_PAGES, OnListDoubleClick)
FW_END_MESSAGE_MAP()

int CStockBlocksDlg::RememberedFollow = 1;

// Both tables get their full size once, because the searches write through data() as into plain
// arrays. blockCount and pageHitCount, not the vectors' sizes, tell how many entries are valid.
CStockBlocksDlg::CStockBlocksDlg(IReportDialogHost& dialogHost, CWnd* parent)
    : CDialog(IDD_STOCK_BLOCKS, parent), blockEntries(kMaxBlockEntries), pageHits(kMaxPageHits), host(dialogHost)
{}

CStockBlocksDlg::~CStockBlocksDlg()
{
    if (images) ImageList_Destroy(images);
}

BOOL CStockBlocksDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int icons[2] = {IDI_BLOCK_IMAGE, IDI_PAGE_IMAGE};
    const COLORREF colours[2] = {RGB(220, 120, 0), RGB(0, 110, 200)};
    images = MakeIconImageList(icons, colours, 2);
    for (HWND list : {BlockList(), PageList()}) {
        ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
        ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    }
    AddListColumn(BlockList(), 0, "板块名称", 110);
    AddListColumn(BlockList(), 1, "板块类别", 70);
    AddListColumn(BlockList(), 2, "股票数", 50, LVCFMT_CENTER);
    AddListColumn(PageList(), 0, "报表名称", 180);
    AddListColumn(PageList(), 1, "所在行", 50, LVCFMT_CENTER);
    // The dialog object is new at each opening, so the link option comes back from the static
    // value that OnCancel stored.
    followStock = RememberedFollow;
    // The first fill takes the same message as the frame's later requests, so both end in
    // ShowBlocksOfStock.
    if (stock >= 0) ::SendMessageA(m_hWnd, kShowStockBlocks, static_cast<WPARAM>(stock), 0);
    ::SetTimer(m_hWnd, kFollowTimer, 500, nullptr);
    ::CheckDlgButton(m_hWnd, IDC_BLOCK_FOLLOW, followStock ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

LRESULT CStockBlocksDlg::OnShowStockBlocks(WPARAM wParam, LPARAM)
{
    ShowBlocksOfStock(static_cast<int>(wParam));
    return 0;
}

void CStockBlocksDlg::OnTimer(UINT_PTR id)
{
    // Timers other than the dialog's own are left to the default handling.
    if (id != kFollowTimer) {
        Default();
        return;
    }
    FollowActiveStock();
}

void CStockBlocksDlg::OnDestroy()
{
    ::KillTimer(m_hWnd, kFollowTimer);
    Default();
}

// Runs on every tick of the 500 ms timer. The files and blocks are searched again only when the
// active stock has changed, so an unchanged stock costs two queries a tick.
void CStockBlocksDlg::FollowActiveStock()
{
    // The check box itself is asked, not followStock, so a click on it takes effect at the next
    // tick.
    if (::IsDlgButtonChecked(m_hWnd, IDC_BLOCK_FOLLOW) != BST_CHECKED) return;
    const int s = host.ActiveStockIndex();
    // -1 means that no stock is active; the lists then keep the last one shown.
    if (s != -1 && s != stock) {
        stock = s;
        ::SendMessageA(m_hWnd, kShowStockBlocks, static_cast<WPARAM>(s), 0);
    }
}

void CStockBlocksDlg::ShowBlocksOfStock(int stockIndex)
{
    // Stored before the early return and before CollectBlocks, which takes the stock from this
    // field and not from a parameter.
    stock = stockIndex;
    if (stockIndex < 0) return;
    STOCKRECORD* record = host.Session().StockData().GetStockByIndex(stockIndex);
    char caption[96];
    // A stock without a record gives empty texts, and snprintf cuts a long name to the caption's
    // 96 bytes.
    std::snprintf(caption, sizeof caption, "%s(%s)所属板块", record ? record->name : "", record ? record->code : "");
    ::SetWindowTextA(m_hWnd, caption);
    CollectBlocks();
    HWND blocks = BlockList(), pages = PageList();
    ::SendMessageA(blocks, LVM_DELETEALLITEMS, 0, 0);
    ::SendMessageA(pages, LVM_DELETEALLITEMS, 0, 0);
    // Rows go in by the order of blockEntries, and the page rows below by that of pageHits.
    // OpenRowOf uses the row number as the index into these tables, so sorting or filtering a list
    // would open the wrong entry.
    for (int i = 0; i < blockCount; ++i) {
        const BlockEntry& e = blockEntries[static_cast<size_t>(i)];
        const int row = AddListRow(blocks, e.name, 0);
        SetListCell(blocks, row, 1, BlockKindText(e.subIndex));
        SetListCell(blocks, row, 2, std::to_string(e.stockCount).c_str());
    }
    for (int i = 0; i < pageHitCount; ++i) {
        const PageHit& hit = pageHits[static_cast<size_t>(i)];
        const int row = AddListRow(pages, hit.sectionName, 1);
        SetListCell(pages, row, 1, std::to_string(hit.row).c_str());
    }
}

void CStockBlocksDlg::CollectBlocks()
{
    blockCount = CollectStockBlocks(stock, blockEntries.data(), kMaxBlockEntries);
    // Each SearchPageGroup call continues from this count, so it has to be zero before the loop
    // over the groups.
    pageHitCount = 0;
    const std::vector<PageGroupInfo> groups = host.PageGroups();
    for (size_t g = 0; g < groups.size(); ++g) SearchPageGroup(static_cast<int>(g), groups[g]);
}

// Adds the hits of one page group behind those already found. A group that has children, a full
// table, missing page rights or an unreadable file leaves pageHitCount as it was, and the loop in
// CollectBlocks goes on with the next group.
void CStockBlocksDlg::SearchPageGroup(int group, const PageGroupInfo& info)
{
    if (info.hasChildren || pageHitCount >= kMaxPageHits) return;
    if (!host.PageRightsGranted()) return;
    // A pending update is carried out before the file is read, so that the search does not run
    // over the old page data.
    if (host.PageDataUpdatePending()) host.UpdatePageData();
    std::vector<char> text;
    if (ReadCustomPageFile(CustomPagePath(host.Session().State().userFolder, info.fileNumber, "dat"), info.enciphered,
                           text) != CPR_OK)
        return;
    // The current count goes in as the place to continue and the new total comes back. The group
    // number is passed along because the jump key of a hit is later made from it.
    pageHitCount = SearchPageText(
        text.data(), text.size(), group, info.name, info.itemNames.data(), static_cast<int>(info.itemNames.size()),
        stock, CStockTablePageContext(host.Session().StockData()), pageHits.data(), pageHitCount, kMaxPageHits);
}

// The base class is not called, as it would end the dialog. With the focus on a control other than
// the two lists, OpenRowOf does nothing.
void CStockBlocksDlg::OnOK() { OpenRowOf(::GetFocus()); }

// "双击查看板块行情.": a double click on a row opens it as Enter does (the click has selected it).
void CStockBlocksDlg::OnListDoubleClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // iItem is -1 for a double click on the empty part of the list. Without this test such a click
    // would open whatever row is still selected.
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(header);
    if (item->iItem >= 0) OpenRowOf(header->hwndFrom);
}

void CStockBlocksDlg::OpenRowOf(HWND list)
{
    if (list == BlockList()) {
        const int row = SelectedListRow(list);
        // Covers both no selection (a negative row) and a row beyond the valid entries.
        if (row < 0 || row >= blockCount) return;
        selectedBlock = row;
        // Without an open grid view the jump is left out, but the row is still remembered and the
        // main window still gets the focus.
        if (CView* grid = host.FindOpenView("Grid"))
            ::SendMessageA(grid->m_hWnd, kGridJumpMessage,
                           static_cast<WPARAM>(blockEntries[static_cast<size_t>(row)].subIndex),
                           static_cast<LPARAM>(stock));
    } else if (list == PageList()) {
        const int row = SelectedListRow(list);
        if (row < 0 || row >= pageHitCount) return;
        selectedPage = row;
        const PageHit& hit = pageHits[static_cast<size_t>(row)];
        if (CView* grid = host.FindOpenView("Grid"))
            ::SendMessageA(grid->m_hWnd, kGridJumpMessage, static_cast<WPARAM>(-3),
                           static_cast<LPARAM>(PageHitJumpKey(hit.group, hit.section, hit.row)));
    } else {
        // Reached when the window is neither list; returning here leaves the keyboard focus where
        // it is.
        return;
    }
    if (HWND main = host.MainWindow()) ::SetFocus(main);
}

void CStockBlocksDlg::OnCancel()
{
    // The check box has to be read before CloseToolWindow, which has the window destroyed and this
    // object deleted. Nothing may use a member after that call.
    RememberedFollow = ::IsDlgButtonChecked(m_hWnd, IDC_BLOCK_FOLLOW) == BST_CHECKED ? 1 : 0;
    followStock = RememberedFollow;
    host.CloseToolWindow(this);
}

CStockBlocksDlg* OpenStockBlocksDlg(CWnd* frame, IReportDialogHost& host, int stockIndex)
{
    CStockBlocksDlg* dialog = new CStockBlocksDlg(host, frame);
    // The stock must be set before Create: WM_INITDIALOG arrives during that call, and
    // OnInitDialog fills the lists only for an index of 0 or more.
    dialog->stock = stockIndex;
    if (!dialog->Create(IDD_STOCK_BLOCKS, frame)) {
        // The frame has not received the pointer yet, so a failed dialog is deleted here.
        delete dialog;
        return nullptr;
    }
    ::ShowWindow(dialog->m_hWnd, SW_SHOW);
    return dialog;
}
