// The composite view's commands, keys, paging through stocks, zoom and the visited-stock history.
#include <algorithm>
#include <memory>

#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "units/com_view.h"
#include "units/kline/fxt_unit.h"
#include "units/panels/tick_unit.h"
#include "units/unit_messages.h"

namespace units {

// Turns commands, function codes and keys into either a page built from a page code or a new stock
// for the units already in place. OnCommand and OnViewCommand mostly take the first way, through
// SwitchPage or SetPageCode; HistoryMove, and PageStocks on a chart page, go through ShowStock,
// which chooses between the two. Zoom moves between chart, list and multi-stock pages and keeps
// m_multiFromCode and m_fromMulti for the way back. What a new page depends on, such as
// m_pendingPeriod, is set before the page changes.
BOOL CComView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id >= ID_SIDE_TAB_FIRST && id < ID_SIDE_TAB_FIRST + 10) {
        const int panel = TabToPanel(static_cast<int>(id - ID_SIDE_TAB_FIRST), m_parts.page, m_options.edition);
        if (IsChartPage(m_parts.page) && panel > 0) SwitchPage(PageCode{m_parts.page, panel, m_parts.extra}.Code());
        return TRUE;
    }
    if (id >= ID_EXTRA_TAB_FIRST && id < ID_EXTRA_TAB_FIRST + 5) {
        if (IsChartPage(m_parts.page))
            SwitchPage(PageCode{m_parts.page, m_parts.panel, ExtraTabToExtra(static_cast<int>(id - ID_EXTRA_TAB_FIRST))}
                           .Code());
        return TRUE;
    }
    switch (id) {
    case ID_TOGGLE_SIDE:
        if (IsChartPage(m_parts.page) && m_units.slots[1].unit != nullptr) {
            m_panelShown = !m_panelShown;
            // Slot 0 is left out, so the main chart stays visible whichever way the side is
            // toggled.
            for (int i = 1; i < m_units.count; ++i) m_units.slots[i].hidden = !m_panelShown;
            LayoutUnits(1);
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        return TRUE;
    case ID_MULTI_STOCKS:
        if (IsMultiPage(m_parts.page))
            Zoom(m_selectedCell, true);
        else
            Zoom(0, false);
        return TRUE;
    case ID_NEXT_ZST_MODE:
        if (m_parts.page == 1 && m_units.slots[0].unit != nullptr) {
            m_units.slots[0].unit->NextDisplayStyle(false);
            m_zstStyle = m_units.slots[0].unit->Style();
        }
        return TRUE;
    case ID_PAGE_UP:
    case ID_PAGE_DOWN:
        // Both halves of the key press are needed: chart and multi-stock pages change stock on the
        // key-down, while pages 3 to 6 ignore it and page on the key-up.
        OnKeyDown(id == ID_PAGE_UP ? VK_PRIOR : VK_NEXT);
        OnKeyUp(id == ID_PAGE_UP ? VK_PRIOR : VK_NEXT);
        return TRUE;
    case ID_REPLAY: ToggleReplay(); return TRUE;
    case ID_EXPORT: ExportView(); return TRUE;
    case ID_PAN: TogglePanMode(); return TRUE;
    case ID_ZOOM_IN: Zoom(2, true); return TRUE;
    case ID_ZOOM_OUT: Zoom(0, false); return TRUE;
    case ID_HISTORY_BACK:
    case ID_HISTORY_FORWARD: HistoryMove(id == ID_HISTORY_BACK); return TRUE;
    default: return CView::OnCommand(wParam, lParam);
    }
}

namespace {

// The commands OnCommand acts on that the frame routes to the active view: its menus' and toolbar's, and
// 数据导出 of the main menu.
bool IsOwnCommand(UINT id)
{
    // Keep this list in step with OnCommand: an id handled there but absent here is passed by
    // OnCmdMsg to the base class instead.
    switch (id) {
    case ID_EXPORT:
    case ID_TOGGLE_SIDE:
    case ID_MULTI_STOCKS:
    case ID_NEXT_ZST_MODE:
    case ID_PAGE_UP:
    case ID_PAGE_DOWN:
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
    case ID_HISTORY_BACK:
    case ID_HISTORY_FORWARD:
    case ID_REPLAY:
    case ID_PAN: return true;
    default:
        return (id >= ID_SIDE_TAB_FIRST && id < ID_SIDE_TAB_FIRST + 10) ||
               (id >= ID_EXTRA_TAB_FIRST && id < ID_EXTRA_TAB_FIRST + 5);
    }
}

}  // namespace

BOOL CComView::OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo)
{
    if (code == FW_CN_COMMAND && IsOwnCommand(id)) {
        // With handlerInfo set the caller only asks whether a handler exists, so the command is
        // claimed without being run.
        if (handlerInfo != nullptr) return TRUE;
        if (extra == nullptr) return OnCommand(id, 0);
    }
    return CUnitView::OnCmdMsg(id, code, extra, handlerInfo);
}

// Tests the codes with a fixed meaning first, then the periods (801 to 812), then the index codes
// from 30000 up; only what is left is translated to a page code. The order matters, because each
// branch returns and the later ones never see its codes.
void CComView::OnViewCommand(int funcCode)
{
    const int toAnalysis = PageCode{2, 5, m_parts.extra}.Code();
    if (funcCode == 8) {
        if (m_parts.page != 2)
            SwitchPage(toAnalysis);
        else if (m_units.slots[0].unit)
            m_units.slots[0].unit->ProcessMsg(WM_KEYDOWN, VK_F8, 0);
        return;
    }
    if (funcCode == 18) {
        // 股改信息 of the current stock, as the view's own command gives it.
        constexpr WPARAM kShareReformCommand = 33190;
        ::PostMessageA(m_hWnd, WM_COMMAND, kShareReformCommand, 0);
        return;
    }
    if (funcCode == 19) {
        // The investment diary is a page of the frame's assist area: the frame shows it as for 投资日记.
        constexpr WPARAM kDiaryCommand = 32977;
        HWND top = IsChartPage(m_parts.page) ? ::GetAncestor(m_hWnd, GA_ROOT) : nullptr;
        // GA_ROOT gives the window itself when it has no parent, and the second test keeps the
        // view from posting the command to itself.
        if (top != nullptr && top != m_hWnd) ::PostMessageA(top, WM_COMMAND, kDiaryCommand, 0);
        return;
    }
    if (funcCode == 16 || funcCode == 30) {
        const int target = funcCode == 16 ? 0 : 1;
        CUnitBase* unit = IsChartPage(m_parts.page) ? m_units.slots[target].unit : nullptr;
        if (unit != nullptr && funcCode == 16)
            unit->ShowInfoMine(0);
        else if (unit != nullptr)
            unit->ShowNextRelated();
        return;
    }
    if (funcCode >= 801 && funcCode <= 812) {
        const int period = PeriodOfFuncCode(funcCode);
        if (m_parts.page == 2) {
            CUnitBase* chart = m_units.slots[0].unit;
            if (chart != nullptr) chart->ChangePeriod(period);
            if (chart != nullptr && chart->WaitsForData() && chart->ChartState().period != period) {
                // A chart still waiting for the host's bars keeps its period: the page is built again on this one
                // (the page just opened for a layout's chart, whose period follows at once).
                m_pendingPeriod = period;
                SetPageCode(m_pageCode, -1);
            }
        } else {
            // Stored before the switch, since the chart that should show this period does not
            // exist until the page is built.
            m_pendingPeriod = period;
            SwitchPage(toAnalysis);
        }
        return;
    }
    if (funcCode >= 30000) {
        if (m_parts.page != 2) SwitchPage(toAnalysis);
        // Read after the switch above, which may have replaced the unit in slot 0.
        CUnitBase* chart = m_units.slots[0].unit;
        if (chart == nullptr) return;
        // The offset within the range is the index number: 30012 selects index 12 with false,
        // 50012 the same index with true. 39000 to 39999 only repaint, and 40000 to 49999 do
        // nothing.
        if (funcCode < 39000)
            chart->SelectIndex(funcCode - 30000, false);
        else if (funcCode < 40000)
            chart->Repaint(true);
        else if (funcCode >= 50000)
            chart->SelectIndex(funcCode - 50000, true);
        return;
    }
    int code = PageCodeFromFuncCode(funcCode, m_pageCode);
    if (code == 0) return;
    if (FuncCodeNeedsLevel2(funcCode)) code = AdjustForLevel2(code, HasLevel2(m_stock), m_level2);
    // On the multi-stock pages these two codes swap one for the other instead of opening a chart
    // page: 300 on page 7 leads to page 8, and 501 on page 8 leads to page 7. They are reached
    // only if PageCodeFromFuncCode gave a nonzero code.
    if (m_parts.page == 7 && funcCode == 300) {
        SetPageCode(0x80000, -1);
        return;
    }
    if (m_parts.page == 8 && funcCode == 501) {
        SetPageCode(0x70000, -1);
        return;
    }
    if (HandleFuncCode(funcCode))
        ShowStock(m_stock, code);
    else
        SwitchPage(code);
}

// Shows a stock, ignoring an index the table does not know. A nonzero pageCode builds that page
// for it. With 0 a multi-stock page gives way to its matching chart page, a chart page is rebuilt
// when the Level-2 status changes, and otherwise the units stay and just receive the new stock.
void CComView::ShowStock(int stock, int pageCode)
{
    if (stock < 0 || m_session.StockData().GetStockByIndex(stock) == nullptr) return;
    if (pageCode != 0) {
        SetPageCode(pageCode, stock);
        return;
    }
    if (IsMultiPage(m_parts.page)) {
        const int code = m_parts.page == 7 ? 0x10100 : 0x20500;
        SetPageCode(AdjustForLevel2(code, HasLevel2(stock), m_level2), stock);
        return;
    }
    // AdjustForLevel2 takes the stock's Level-2 status, so the current page code may not suit a
    // stock whose status differs and is worked out again.
    if (IsChartPage(m_parts.page) && HasLevel2(stock) != HasLevel2(m_stock)) {
        const int code = AdjustForLevel2(m_pageCode, HasLevel2(stock), m_level2);
        m_stock = stock;
        SetPageCode(code, stock);
        return;
    }
    // The units keep their places and each asks its data of the new stock below. Their answers still on the
    // way are the stock's shown before: the new tag drops them, or a unit would read them as the new stock's
    // (a K-line's day bars of the one stock kept in the other's day-bar cache, which 日线报表 then lists).
    NewRequestTag();
    m_stock = stock;
    for (int i = 0; i < m_units.count; ++i) {
        CUnitBase* u = m_units.slots[i].unit;
        if (u == nullptr) continue;
        // An intraday unit of style 5 shows the index of the stock's market rather than the stock
        // itself.
        const int s =
            m_units.slots[i].style == 5 && m_units.slots[i].type == ZST_UNIT ? GetMarketIndexStock(stock) : stock;
        u->SetStock(s);
        u->Repaint(true);
    }
    UpdateTitleAndHistory();
}

void CComView::SetStockList(const short* list, int count, int current) { m_pager.SetList(list, count, current, 0); }

int CComView::LocateStock(int market, const char* code)
{
    const uint16_t index = m_session.StockData().GetStockIndex(code, market);
    // NO_STOCK is an unsigned value, so it is turned into -1 before it reaches the pager.
    return m_pager.Locate(index == NO_STOCK ? -1 : index);
}

// Moves one page on or back: as many stocks as there are cells on a multi-stock page, a single
// stock elsewhere. When the pager returns nothing, the view stays as it is.
void CComView::PageStocks(bool down)
{
    std::vector<short> page;
    if (IsMultiPage(m_parts.page)) {
        int first = m_cellStocks.empty() ? m_stock : m_cellStocks[0];
        const int n = m_units.count;
        if (n < 1 || n > kMaxCells) return;
        // Without a list the start is an index in the stock table, so a missing stock (-1) starts
        // from 0.
        if (!m_pager.HasList()) first = std::max(first, 0);
        const int filled = m_pager.NextPage(&page, n, down, &first);
        if (filled <= 0) return;
        // Drops answers still under way for the stocks the cells showed before.
        NewRequestTag();
        m_cellStocks = page;
        // May be less than the number of cells on a short page; OnKeyDown wraps the selection at
        // this count. The loop below still reads page[i] for each of the n cells, so NextPage must
        // supply n entries.
        m_multiCount = filled;
        m_selectedCell = 0;
        m_stock = page[0];
        for (int i = 0; i < n; ++i)
            if (CUnitBase* u = m_units.slots[i].unit) {
                u->SetStock(page[i]);
                u->SetSelectedCell(i == 0);
                u->Repaint(true);
            }
        UpdateTitleAndHistory();
        return;
    }
    int first = m_stock < 0 ? 0 : m_stock;
    // The shown stock may have been chosen by other means than paging, so the list position is
    // brought to it first.
    if (m_pager.HasList()) m_pager.Locate(m_stock);
    if (m_pager.NextPage(&page, 1, down, &first) <= 0) return;
    ShowStock(page[0], 0);
}

void CComView::OnKeyDown(UINT key)
{
    const int page = m_parts.page;
    if (IsMultiPage(page)) {
        // At least 1, so the wrap-around also holds with no filled cell. With 6 filled cells,
        // Right from cell 5 goes to 0 and Left from 0 goes to 5.
        const int filled = std::max(1, static_cast<int>(m_multiCount));
        switch (key) {
        case VK_TAB:
        case VK_RIGHT: SelectCell(m_selectedCell + 1 >= filled ? 0 : m_selectedCell + 1); return;
        case VK_LEFT: SelectCell(m_selectedCell <= 0 ? filled - 1 : m_selectedCell - 1); return;
        case VK_RETURN: Zoom(m_selectedCell, true); return;
        case VK_PRIOR:
        case VK_NEXT: PageStocks(key == VK_NEXT); return;
        default: break;
        }
    } else if (IsChartPage(page) && (key == VK_PRIOR || key == VK_NEXT)) {
        PageStocks(key == VK_NEXT);
        return;
    } else if (key == VK_PRIOR || key == VK_NEXT) {
        return;  // pages 3-6 page on the key-up
    }
    // On the K-line page the arrows go to the chart alone; SendAll would also give them to the
    // side units.
    if (page == 2 && (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN)) {
        if (m_units.slots[0].unit) m_units.slots[0].unit->ProcessMsg(WM_KEYDOWN, key, 1);
        return;
    }
    SendAll(WM_KEYDOWN, key, 1);
}

// Zooming in leads from a multi-stock cell to its chart page, or from a chart page's slot 2 to a
// full page. Zooming out leads from a full page back to the chart, and from a chart to the
// multi-stock page.
void CComView::Zoom(int slot, bool in)
{
    const int page = m_parts.page;
    if (in && IsMultiPage(page)) {
        // Cells past the end of a short page hold a negative stock and cannot be opened.
        if (slot < 0 || slot >= static_cast<int>(m_cellStocks.size()) || m_cellStocks[slot] < 0) return;
        int code = m_multiFromCode;
        const PageCode from = PageCode::From(code);
        // The remembered code serves only if it belongs to the matching chart page: page 7 goes
        // with page 1, page 8 with page 2. Otherwise the default page is opened.
        if (from.page != (page == 7 ? 1 : 2)) code = page == 7 ? 0x10100 : 0x20500;
        if (from.page == 1 && from.panel == 0xA) code = 0x10100;
        const int stock = m_cellStocks[slot];
        m_fromMulti = true;
        SetPageCode(AdjustForLevel2(code, HasLevel2(stock), m_level2), stock);
        return;
    }
    if (in && IsChartPage(page) && slot == 2) {
        // Panels 1 to 4 have their full pages at 3 to 6, with the page number from bit 16 up:
        // panel 2 gives 0x40000. The way back below subtracts the same 2.
        if (m_parts.panel >= 1 && m_parts.panel <= 4) SetPageCode((m_parts.panel + 2) << 16, -1);
        return;
    }
    if (in) return;
    if (page >= 3 && page <= 6) {
        // Back to the chart page the list came from (the intraday chart when it came from elsewhere), with the
        // side panel of the list, and the K-line on the period it had.
        const int back = m_fullPageFrom == 2 ? 2 : 1;
        const bool ten = back == 1 ? m_level2.tenLevelOnIntraday : m_level2.tenLevelOnAnalysis;
        const int extra = HasLevel2(m_stock) && ten ? 1 : 0;
        const int period = back == 2 ? m_fullPageFromPeriod : -1;
        if (period >= 0) m_pendingPeriod = period;
        SetPageCode(PageCode{back, page - 2, extra}.Code(), -1);
        return;
    }
    if (IsChartPage(page)) {
        // Saved before SetPageCode replaces m_pageCode, so that zooming into a cell can return to
        // this layout.
        m_multiFromCode = m_pageCode;
        m_fromMulti = false;
        FillCells(m_options.mulNum);
        SetPageCode(page == 1 ? 0x70000 : 0x80000, -1);
    }
}

void CComView::HistoryMove(bool back)
{
    // A chart opened from a multi-stock cell does not move through the history; Escape leads back
    // to the cells instead.
    if (m_fromMulti) return;
    const int stock = back ? m_history.Back() : m_history.Forward();
    if (stock < 0) return;
    if (m_session.StockData().GetStockByIndex(stock) == nullptr) {
        m_history.Visit(stock, false);  // clears the move; a stock that is gone is not shown
        return;
    }
    ShowStock(stock, 0);
}

// The chart gets the key first and may use it up. Otherwise a chart opened from a multi-stock page
// returns there, and false tells the caller that the key did nothing here.
bool CComView::OnEscape()
{
    CUnitBase* chart = m_units.slots[0].unit;
    if (chart != nullptr && chart->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 1)) return true;
    if (m_fromMulti) {
        m_fromMulti = false;
        Zoom(0, false);
        return true;
    }
    return false;
}

// On a multi-stock page the selected cell decides, so the result is negative when that cell is
// empty.
int CComView::GetCurrentStock() const
{
    if (IsMultiPage(m_parts.page) && m_selectedCell >= 0 && m_selectedCell < static_cast<int>(m_cellStocks.size()))
        return m_cellStocks[m_selectedCell];
    return m_stock;
}

// Returns 1 when the file is written, 0 on failure or for a unit that exports no text, and 2 when
// a tick list is still fetching and will finish through the callback.
int CComView::ExportUnitText(CUnitBase& unit, const std::string& path)
{
    if (auto* ticks = dynamic_cast<panels::CTickUnit*>(&unit)) {
        // The list may fetch older pages first: the user is told once the file is written (at once when
        // nothing had to be fetched, then through the result).
        auto state = std::make_shared<int>(-1);  // -1 still running, 0 failed, 1 written
        // Tells the callback whether this call is still on the stack. If it runs at once, it stays
        // silent and the result 1 lets ExportView tell the user; if it runs later, it tells the
        // user itself. Both flags are shared pointers because the callback can outlive this call.
        auto waiting = std::make_shared<bool>(true);
        ticks->ExportText(path.c_str(), 0, kTickExportLimitMinute, [this, state, waiting, path](bool written) {
            *state = written ? 1 : 0;
            if (!*waiting && written) TellExported(path);
        });
        *waiting = false;
        return *state < 0 ? 2 : *state;
    }
    auto* chart = dynamic_cast<CFxtUnit*>(&unit);
    return chart != nullptr && chart->ExportToText(path.c_str()) ? 1 : 0;
}

void CComView::TellExported(const std::string& path)
{
    if (m_session.Shell().ShowMessage(m_hWnd, "导出成功,是否打开此文件?", "提示", MB_OKCANCEL) == IDOK)
        OpenExportedFile(path);
}

void CComView::TogglePanMode()
{
    // Panning exists only for a K-line chart in slot 0 of page 2; elsewhere the command has no
    // effect.
    if (m_parts.page != 2 || m_units.slots[0].type != FXT_UNIT) return;
    if (auto* chart = dynamic_cast<CFxtUnit*>(m_units.slots[0].unit)) chart->SetPanMode(!chart->PanMode());
}

}  // namespace units
