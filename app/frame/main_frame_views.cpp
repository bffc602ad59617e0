// The frame as the shell of the views: the stock of the active view, typed codes, the quote grid's
// host ranking, the composite view's opener, the custom-layout view's stock, and the notices that go to
// every open grid.
#include <winsock2.h>
#include <windows.h>

#include <vector>

#include "app/frame/frame_commands.h"
#include "app/frame/main_frame.h"
#include "app/frame/shell_views.h"
#include "app/frame/view_host.h"
#include "app/frame/view_templates.h"
#include "app/zexw_app.h"
#include "core/market_helpers.h"
#include "core/stock_table.h"
#include "tables/grid_options.h"
#include "libs/Infodesk/infodesk.h"

namespace {

// The listed view that is active now, null when none (or the view is closing).
CView* ActiveListedView()
{
    CView* current = ViewList().current;
    for (CView* view : ViewList().views)
        if (view == current) return current;
    return nullptr;
}

// A copy: a view may close while it handles a message.
std::vector<CView*> ListedViews() { return ViewList().views; }

// A unit of one of the types 0-3 (intraday, K-line, quote panel, tick list) takes a chosen stock.
bool HasStockUnit(const units::CComView2& layout)
{
    const units::UnitTable& table = layout.Units();
    for (int i = 0; i < table.count; ++i)
        if (table.slots[i].unit && table.slots[i].type >= units::ZST_UNIT && table.slots[i].type <= units::TICK_UNIT)
            return true;
    return false;
}

}  // namespace

int CMainFrame::GetActiveStockIndex()
{
    CView* active = ActiveListedView();
    if (auto* grid = dynamic_cast<CGridView*>(active)) return grid->GetCurrentStock();
    if (auto* report = dynamic_cast<CHisView*>(active)) return report->GetCurrentStock();
    if (auto* com = dynamic_cast<units::CComView*>(active)) return com->GetCurrentStock();
    if (auto* layout = dynamic_cast<units::CComView2*>(active)) return layout->GetCurrentStock();
    return -1;
}

int CMainFrame::ShowCodeInActiveView(const char* code)
{
    // Of the views that take typed codes, the quote grid answers 0 (the caller opens the stock
    // elsewhere), and the composite and report views have no answer of their own.
    if (auto* grid = dynamic_cast<CGridView*>(ActiveListedView())) return grid->ShowStockByCode(code, 0);
    return 0;
}

bool CMainFrame::GetGridSortRequest(GridSortRequest* out)
{
    const GridSortRequest* found = nullptr;
    for (CView* view : ListedViews())
        if (auto* grid = dynamic_cast<CGridView*>(view))
            if (const GridSortRequest* request = grid->Unit().GetSortRequest()) found = request;
    if (!found || !out) return found != nullptr;
    *out = *found;
    return true;
}

void CMainFrame::OpenComView(const ComViewRequest& request)
{
    int stock = -1;
    if (request.code && g_StockData) {
        const uint16_t index = g_StockData->GetStockIndex(request.code, request.market);
        stock = index == NO_STOCK ? -1 : index;
    }
    Commands().HandComView(request.kind, stock, request.command, request.stocks, request.stockCount, request.position);
}

bool CMainFrame::ChangeStockInLayoutView(int stockIndex)
{
    auto* layout = dynamic_cast<units::CComView2*>(ActiveListedView());
    if (!layout || !HasStockUnit(*layout)) return false;
    layout->ChangeStock(stockIndex);
    return true;
}

void CMainFrame::ShowBlockInGrid(int list)
{
    for (CView* view : ListedViews())
        if (auto* grid = dynamic_cast<CGridView*>(view); grid && ClassifyView(view) == VIEW_GRID && view->m_hWnd) {
            grid->Unit().JumpTo(WizardTarget::List(list, 0));
            break;
        }
    SetFocus();
}

void CMainFrame::SelfSelectChanged() { LoadSelfSelectBlock(); }

void CMainFrame::NotifyTabsChanged()
{
    for (CView* view : ListedViews()) {
        const int c = ClassifyView(view);
        if ((c == VIEW_GRID || c == VIEW_COM2) && view->m_hWnd) view->SendMessage(UM_TABS_SAVED, 0, 0);
    }
}

void CMainFrame::AskViewsAgain()
{
    for (CView* view : ListedViews()) {
        if (!view->m_hWnd) continue;
        const int c = ClassifyView(view);
        if (c == VIEW_COM || c == VIEW_COM2)
            view->PostMessage(units::UM_RECONNECTED, 0, 0);
        else if (auto* grid = dynamic_cast<CGridView*>(view))
            grid->Unit().RefreshNow();
    }
}

const IInfoMarkSource& CMainFrame::InfoMarks()
{
    // The marks of the frame alive now; none while there is no frame.
    class FrameMarks : public IInfoMarkSource {
    public:
        bool InfoConnected() const override { return MainFrame() && INFO_IsConnect() != 0; }
        int InfoMark(int stockIndex) const override
        {
            const CMainFrame* frame = MainFrame();
            return frame ? frame->InfoMineMark(stockIndex) : 0;
        }

    private:
        static const CMainFrame* MainFrame() { return dynamic_cast<const CMainFrame*>(TheApp().m_pMainWnd); }
    };
    static const FrameMarks marks;
    return marks;
}

IAutoRefreshTarget& CMainFrame::RefreshTarget()
{
    // The frame keeps its own copy of the list for the refresh dialog that command runs.
    class FrameRefresh : public IAutoRefreshTarget {
    public:
        void RequestRefreshList(const std::vector<int16_t>& stocks) override
        {
            auto* frame = ShellFrame();
            if (!frame || !frame->m_hWnd) return;
            frame->m_refreshList = stocks;
            frame->PostMessage(WM_COMMAND, kRefreshListCommand, 0);
        }
    };
    static FrameRefresh target;
    return target;
}
