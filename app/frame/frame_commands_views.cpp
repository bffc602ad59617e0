// The dispatcher's hand-offs to the views it opens: the composite view's opener, the custom-layout
// view's grid units, Escape and analysis page, and the stocks of the active view.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "app/frame/frame_commands.h"
#include "app/hosts/report_host.h"
#include "app/frame/main_frame.h"
#include "app/frame/shell_views.h"
#include "app/frame/view_templates.h"
#include "app/zexw_app.h"
#include "base/win/step_trace.h"
#include "core/categories.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "tables/grid_unit.h"
#include "units/logic/page_table.h"
#include "units/logic/stock_paging.h"

namespace {

units::CComView* AsComView(CView* view) { return dynamic_cast<units::CComView*>(view); }
units::CComView2* AsLayoutView(CView* view) { return dynamic_cast<units::CComView2*>(view); }

// Function codes a custom-layout view takes itself when it is the active view: F8, the chart periods and
// the indicators.
bool LayoutViewTakesCode(int code) { return code == 8 || (code >= 801 && code <= 812) || code >= 30000; }

// The unit of a layout's focused slot, when that slot is shown.
units::CUnitBase* FocusedShownUnit(const units::CComView2& layout)
{
    const units::UnitTable& table = layout.Units();
    const int focus = table.focus;
    if (focus < 0 || focus >= table.count || table.slots[focus].hidden) return nullptr;
    return table.slots[focus].unit;
}

}  // namespace

bool FrameCommands::HasFreeGridUnit(CView* layoutView)
{
    const units::CComView2* layout = AsLayoutView(layoutView);
    if (!layout) return false;
    const units::UnitTable& table = layout->Units();
    for (int i = 0; i < table.count; ++i)
        if (const auto* grid = dynamic_cast<const CGridUnit*>(table.slots[i].unit))
            if (!grid->IsTypeFixed()) return true;
    return false;
}

int FrameCommands::PageGroup(CView* comView)
{
    const units::CComView* com = AsComView(comView);
    return com ? (com->PageCodeValue() >> 16) & 0xFF : 0;
}

void FrameCommands::SetTickListOnce(CView* comView)
{
    if (units::CComView* com = AsComView(comView)) com->SetDayReportOnce();
}

void FrameCommands::OpenFocusedInAnalysis(CView* layoutView)
{
    // A focused K-line unit opens the composite view's K-line page on the chart's period (the page and then
    // the period's function code), anything else its intraday page.
    units::CComView2* layout = AsLayoutView(layoutView);
    const std::vector<int> codes =
        layout && FocusedShownUnit(*layout) ? layout->AnalysisFuncCodes() : std::vector<int>{501};
    for (int code : codes) m_dispatcher.ShowViewByType(DK_COM, code);
}

bool FrameCommands::ComViewEscape(CView* comView)
{
    units::CComView* com = AsComView(comView);
    return com && com->OnEscape();
}

bool FrameCommands::EscapeFocusedUnit(CView* layoutView)
{
    units::CComView2* layout = AsLayoutView(layoutView);
    units::CUnitBase* unit = layout ? FocusedShownUnit(*layout) : nullptr;
    return unit && unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0) != 0;
}

void FrameCommands::OpenComView(int kind, int stockIndex, int code)
{
    if (code == 900 && (m_dispatcher.multiCategory >= 0 || m_dispatcher.multiBlock >= 0)) {
        OpenCategoryPage(stockIndex);
        return;
    }
    HandComView(kind, stockIndex, code, nullptr, 0, 0);
}

void FrameCommands::OpenCategoryPage(int stockIndex)
{
    // The multi-stock page pages through the list the category commands (and the big-font menu) chose: a class
    // list, or a block's stocks. Its first page is the one that holds the current stock, else the list's first;
    // a list that holds no stock shows empty cells.
    std::vector<short> list(static_cast<size_t>(units::kMaxPageList));
    const int count = std::max(
        0, GetCategoryStocks(m_dispatcher.multiBlock, m_dispatcher.multiCategory, list.data(), units::kMaxPageList));
    const auto found = std::find(list.begin(), list.begin() + count, static_cast<short>(stockIndex));
    const int position = stockIndex >= 0 && found != list.begin() + count ? static_cast<int>(found - list.begin()) : 0;
    const int current = count > 0 ? list[static_cast<size_t>(position)] : stockIndex;
    HandComView(2, current, 900, list.data(), count, position);
}

void FrameCommands::HandComView(int kind, int stockIndex, int code, const short* list, int count, int position)
{
    if (kind == 2 && code == 0) kind = 0;
    if (kind != 1 && (stockIndex < 0 || !m_parts.session.StockData().GetStockByIndex(stockIndex))) return;
    CView* active = ActiveView();
    if (kind == 1 && ClassifyView(active) == VIEW_COM2 && LayoutViewTakesCode(code)) {
        SendToView(active, units::UM_FUNC_CODE, code, 0);
        return;
    }
    if (stockIndex >= 0) multiStock = stockIndex;
    std::optional<steptrace::Span> step(std::in_place, "composite view: found or opened");
    CView* found = FindOpenView("Com");
    const bool existed = found != nullptr;
    if (!found) {
        // A page asked for (kind 2) is the only page the new view builds.
        SetNextComViewStock(stockIndex, kind == 2 && units::PageCodeFromFuncCode(code, 0) != 0);
        found = OpenViewByTemplate("Com");
        SetNextComViewStock(-1);
    }
    units::CComView* com = AsComView(found);
    if (!com || !com->m_hWnd) return;
    step.emplace("composite view: its stock list");
    if (kind != 1) {
        if (list && count > 0)
            com->SetStockList(list, count, std::clamp(position, 0, count - 1));
        else if (list && code == 900)
            com->SetStockList(list, 0, -1);  // the multi-stock page of a list that holds no stock
        else if (com->LocateStockIndex(stockIndex) == 0)
            com->ClearStockList();  // a paging list that does not hold the stock goes
    }
    step.emplace("composite view: stock and page", 0, kind);
    switch (kind) {
    case 0: com->ShowStock(stockIndex, 0); break;
    case 1: SendToView(com, units::UM_VIEW_COMMAND, code, 0); break;
    default:
        // The view changes stock and page in one go: a page built anew is built once, for the new stock.
        SendToView(com, units::UM_OPENFUNC, code, stockIndex + 1);
        break;
    }
    step.emplace("composite view: brought forward");
    if (existed) ViewList().OnActivateView(1, com);
}

int FrameCommands::ActiveViewStockList(short* out, int capacity)
{
    CView* active = ActiveView();
    auto* grid = dynamic_cast<CGridView*>(active);
    if (!grid || !out || capacity <= 0) return 0;
    std::vector<short> rows(static_cast<size_t>(std::max(grid->GetStockList(nullptr), 0)));
    const int count = rows.empty() ? 0 : grid->GetStockList(rows.data());
    const int kept = std::min(count, capacity);
    std::copy(rows.begin(), rows.begin() + kept, out);
    return kept;
}

bool FrameCommands::HasGridSortContext()
{
    GridSortRequest request = {};
    return m_frame.GetGridSortRequest(&request);
}

void FrameCommands::RunStartLayoutDialog()
{
    UserIniSettings& user = m_parts.settings.user;
    CInitPadDlg dialog(&m_frame, units::LoadPadList(RunState().userFolder), user.userDefCudPad);
    dialog.DoModal();
}

void FrameCommands::RunMarkManageDialog()
{
    CShellMarkHost host(Services());
    CMarkManageDlg dialog(&m_frame, m_parts.session.StockData(), host);
    dialog.DoModal();
}
