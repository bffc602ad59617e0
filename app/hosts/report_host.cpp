/*
 * Connects the report views, mark dialogs and custom quote pages to the main frame and its
 * settings. A custom page is identified everywhere by its position in the group records, so page
 * numbers hold only as long as the order of those records does. Page updates are requested through
 * a shared kind value and a frame command, and a flag for the run tells whether one is still due.
 * The winsock2.h include has to stay ahead of windows.h, which can otherwise pull in the older
 * socket declarations and clash with it.
 */
#include <winsock2.h>
#include <windows.h>

#include "app/hosts/report_host.h"

#include "app/hosts/block_windows.h"
#include "app/hosts/frame_services.h"
#include "app/view_helpers.h"
#include "app/shell_state.h"
#include "core/market_helpers.h"
#include "core/shell_host.h"
#include "info/txt_view.h"
#include "core/data_update.h"
#include "net/connect_cfg.h"
#include "tables/his_quote_report.h"
#include "ui/views_by_name.h"

CMarketSession& CShellReportHost::Session() { return m_frame.Session(); }

HWND CShellReportHost::MainWindow() { return m_frame.Window().m_hWnd; }

CView* CShellReportHost::FindOpenView(const char* name) { return m_frame.FindOpenView(name); }

bool CShellReportHost::CloseView(const char* name)
{
    CView* view = m_frame.FindOpenView(name);
    // The view sits inside a frame window, and it is the frame that gets the close. The message is
    // sent, not posted, so it has been handled by the time true is returned; true does not prove
    // that the frame agreed to close.
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (!frame) return false;
    frame->SendMessage(WM_CLOSE, 0, 0);
    return true;
}

CView* CShellReportHost::OpenNewView(const char* name) { return m_frame.OpenViewByTemplate(name); }

bool CShellReportHost::ExactAdjust() { return TheHisQuoteSettings.adjust; }

void CShellReportHost::SetExactAdjust(bool on)
{
    // Written in two places: ExactAdjust reads this one, and the user settings hold the same
    // choice. Changing just one would let them disagree.
    TheHisQuoteSettings.adjust = on;
    m_frame.Settings().user.hisViewTQ = on;
}

int CShellReportHost::ActiveStockIndex() { return m_frame.Shell().GetActiveStockIndex(); }

std::vector<PageGroupInfo> ShellPageGroups(const GroupTables& tables)
{
    std::vector<PageGroupInfo> groups;
    const std::vector<GroupRecord>& records = tables.records;
    for (size_t i = 0; i < records.size(); ++i) {
        PageGroupInfo info;
        info.name = records[i].name;
        info.hasChildren = !records[i].children.empty();
        // The file number is the record's position, so the third group gets 2.
        // CShellCustomPages::PageFile numbers pages the same way, and the two must stay in step.
        info.fileNumber = static_cast<int>(i);
        info.enciphered = records[i].enciphered != 0;
        info.itemNames = records[i].itemNames;
        groups.push_back(std::move(info));
    }
    return groups;
}

std::vector<PageGroupInfo> CShellReportHost::PageGroups() { return ShellPageGroups(m_frame.Settings().groups); }

bool CShellReportHost::PageRightsGranted()
{
    // Asked without an owner window and with the third argument false, whereas CheckPageRights
    // passes its owner and true.
    return CheckTradeRights(nullptr, 0, false, TradeRightsSettings(), nullptr) != 0;
}

// Returned by reference so that other code can set the flag; it starts false in each run.
bool& PageDataUpdatedThisRun()
{
    static bool updated = false;
    return updated;
}

// In debug mode an update is never due, whatever the flag says.
bool PageDataUpdateDue() { return !PageDataUpdatedThisRun() && !ConnectCfg.debugMode; }

bool CShellReportHost::PageDataUpdatePending() { return PageDataUpdateDue(); }

void CShellReportHost::UpdatePageData()
{
    // The data update marks the page data as done for this run once they are current.
    DataUpdateKindRequested() = DATA_UPDATE_PAGES;
    m_frame.RunCommand(kUpdatePageDataCommand);
}

void CShellReportHost::CloseToolWindow(CWnd* window)
{
    // A null pointer or a window whose handle is already gone is ignored.
    if (window && window->m_hWnd) m_frame.CloseToolWindow(window->m_hWnd);
}

// ----- the mark dialogs -----

bool CShellMarkHost::AddToBlock(HWND owner, const std::vector<int>& stocks)
{
    // The block dialog takes 16-bit indexes. Values outside 0 to 65535 are dropped, and the rest
    // keep their bits in a signed short: 40000 is stored as -25536 and reads as 40000 again when
    // taken as unsigned.
    std::vector<short> indices;
    for (int stock : stocks)
        if (stock >= 0 && stock <= 0xFFFF) indices.push_back(static_cast<short>(static_cast<unsigned short>(stock)));
    // With no usable index the dialog is not opened, and the result is the same false as for a
    // cancelled one.
    if (indices.empty()) return false;
    return RunAddStocksToBlock(m_frame, CWnd::FromHandle(owner), indices.data(), static_cast<int>(indices.size())) ==
           IDOK;
}

void CShellMarkHost::ShowStock(const char* code, int market) { ::ShowStockInView(code, market, false); }

void CShellMarkHost::RepaintActiveView()
{
    // FALSE leaves the background unerased before the repaint.
    if (CView* view = m_frame.ActiveView()) view->Invalidate(FALSE);
}

void CShellMarkHost::ShowCapitalChanges(const char* code, int market)
{
    // Resolved first, so an unknown stock changes neither the view nor the frame's info stock.
    const int stock = m_frame.FindStock(code, market);
    if (stock < 0) return;
    ::ShowStockInView(code, market, false);
    // The message to the text view carries only zeros, so the stock and section must be stored in
    // the frame before it is sent. With no text view open they are stored all the same.
    m_frame.SetInfoStock(stock);
    m_frame.SetTxtSection(-1);
    if (CView* txt = m_frame.FindOpenView("Txt")) m_frame.SendToView(txt, info::kUmTxtShowStock, 0, 0);
}

// ----- the custom quote pages -----

const std::vector<GroupRecord>& CShellCustomPages::PageRecords() const { return m_groups.records; }

// The bounds check that the page methods rely on before indexing the records; negative numbers are
// refused before the conversion to size_t.
bool CShellCustomPages::ValidPage(int page) const { return page >= 0 && page < static_cast<int>(PageRecords().size()); }

bool CShellCustomPages::PageFile(int page, int& fileNumber, bool& enciphered) const
{
    // On false both outputs keep the values the caller gave them.
    if (!ValidPage(page)) return false;
    fileNumber = page;
    enciphered = PageRecords()[static_cast<size_t>(page)].enciphered != 0;
    return true;
}

bool CShellCustomPages::CheckPageRights(HWND owner)
{
    return CheckTradeRights(owner, 0, true, TradeRightsSettings(), nullptr) != 0;
}

bool CShellCustomPages::PageDataUpdatePending() const { return PageDataUpdateDue(); }

bool CShellCustomPages::PageTitles(int page, int subPage, std::string& pageName, std::string& subPageTitle) const
{
    if (!ValidPage(page)) return false;
    const GroupRecord& record = PageRecords()[static_cast<size_t>(page)];
    pageName = record.name;
    // A negative subPage becomes a huge number here, which is why each use below tests the sign
    // first. Titles win over names: with 2 titles and 4 names, subPage 1 takes a title, 3 takes a
    // name and 5 gives an empty string. The method still returns true in the last case, as only
    // the page has to be valid.
    const size_t item = static_cast<size_t>(subPage);
    subPageTitle = subPage >= 0 && item < record.itemTitles.size()  ? record.itemTitles[item]
                   : subPage >= 0 && item < record.itemNames.size() ? record.itemNames[item]
                                                                    : std::string();
    return true;
}

int CShellCustomPages::CustomPageCount() const { return static_cast<int>(PageRecords().size()); }

std::vector<std::string> CShellCustomPages::PageItems(int page) const
{
    return ValidPage(page) ? PageRecords()[static_cast<size_t>(page)].itemNames : std::vector<std::string>();
}

std::vector<std::pair<int, std::string>> CShellCustomPages::GroupedPages(int page) const
{
    std::vector<std::pair<int, std::string>> grouped;
    if (!ValidPage(page)) return grouped;
    // Child numbers that match no record are skipped, so the result can be shorter than the child
    // list.
    for (int child : PageRecords()[static_cast<size_t>(page)].children)
        if (ValidPage(child)) grouped.emplace_back(child, PageRecords()[static_cast<size_t>(child)].name);
    return grouped;
}

bool CShellCustomPages::IsCurrentCustomPage(int page) const
{
    return ValidPage(page) && PageRecords()[static_cast<size_t>(page)].current != 0;
}

std::vector<GridPageTab> CShellCustomPages::Tabs() const
{
    std::vector<GridPageTab> tabs;
    const std::vector<GroupRecord>& records = PageRecords();
    // Only records without a parent become tabs, each keeping its record position as page number,
    // so the numbers can have gaps. The last field is true from two children up; a group with a
    // single child gets false.
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].parent < 0)
            tabs.push_back({records[i].name, static_cast<int>(i), records[i].children.size() >= 2});
    return tabs;
}
