// The custom-layout view's input: keys and the mouse routed to the focused unit, paging a group's stock,
// choosing a stock in a list unit, splitter drags and the design menu.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/blocks.h"
#include "core/ext_market.h"
#include "core/market_session.h"
#include "core/sessions.h"
#include "core/shell_host.h"
#include "core/stock_table.h"
#include "framework/frame.h"
#include "framework/menu.h"
#include "net/host_connection.h"
#include "units/com_view2.h"
#include "units/logic/page_table.h"
#include "units/logic/stock_paging.h"
#include "units/unit_messages.h"

namespace units {
namespace {

constexpr unsigned ID_OPEN_IN_COMVIEW = 32793;
constexpr int kDesignMenuPlace = 19;
constexpr int kDesignMenuResource = 455;
// To the main window when activated: the view mode of a custom layout.
constexpr UINT kFrameModeMessage = WM_USER + 4113;
constexpr WPARAM kLayoutFrameMode = 12;
// Posted to itself when deactivated: the units leave cursor mode.
constexpr UINT kLeaveViewMessage = WM_USER + 4112;

bool PagesByStock(int type) { return type == ZST_UNIT || type == FXT_UNIT || type == HQ_UNIT; }
bool PagesOnKeyUp(int type) { return type == TICK_UNIT || type == FJB_UNIT || type == FSB_UNIT || type == MMP_UNIT; }

POINT PointOf(LPARAM lParam) { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

// The update pass over the menu and every popup inside it: the pass itself leaves a popup's items alone.
void UpdateMenuTree(CCmdTarget* target, HMENU menu)
{
    CMenu wrapper;
    wrapper.Attach(menu);
    FwUpdateMenuCmdUI(target, &wrapper, FALSE);
    wrapper.Detach();
    for (int i = 0, n = ::GetMenuItemCount(menu); i < n; ++i)
        if (HMENU popup = ::GetSubMenu(menu, i)) UpdateMenuTree(target, popup);
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CComView2, CUnitView)
    FW_ON_WM_SIZE()
    FW_ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMsg)
    FW_ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpMsg)
    FW_ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClkMsg)
    FW_ON_MESSAGE(WM_RBUTTONDOWN, OnRButtonDownMsg)
    FW_ON_MESSAGE(WM_RBUTTONUP, OnRButtonUpMsg)
    FW_ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMsg)
    FW_ON_WM_MOUSEWHEEL()
    FW_ON_MESSAGE(WM_KEYDOWN, OnKeyDownMsg)
    FW_ON_MESSAGE(WM_KEYUP, OnKeyUpMsg)
    FW_ON_MESSAGE(WM_CHAR, OnCharMsg)
    FW_ON_MESSAGE(UM_OPENLAYOUT, OnOpenLayoutMsg)
    FW_ON_MESSAGE(UM_FUNC_CODE, OnFuncCode)
    FW_ON_MESSAGE(UM_GRID_SHOWLIST, OnGridRouted)
    FW_ON_MESSAGE(UM_GRID_RANKING_MSG, OnGridRouted)
    FW_ON_MESSAGE(UM_GRID_WIZARD, OnGridRouted)
    FW_ON_MESSAGE(UM_GRID_HSCROLL_MSG, OnGridScroll)
    FW_ON_MESSAGE(UM_GRID_VSCROLL_MSG, OnGridScroll)
    FW_ON_MESSAGE(UM_TABS_CHANGED, OnTabsChangedMsg)
    FW_ON_MESSAGE(UM_GRIDNOTICE, OnGridNotice)
    FW_ON_MESSAGE(WM_TIMER, OnTimerMsg)
    FW_ON_MESSAGE(kLeaveViewMessage, OnLeaveView)
    FW_ON_MESSAGE(UM_GRID_REOPEN, OnGridReopen)
    FW_ON_MESSAGE(UM_GRID_REOPEN2, OnGridReopen)
    FW_ON_WM_DESTROY()
FW_END_MESSAGE_MAP()

int CComView2::NextGroupStock(int stock, bool down) const
{
    const int focus = m_units.focus;
    const int group = focus >= 0 ? m_units.slots[focus].group - 4 : -1;
    if (group < 0 || group > 3) return stock;
    // The grid that drives the group pages through its rows; failing that, a grid of another group
    // (a group-control one first).
    int gridSlot = GridAt(m_controlOf[group]) != nullptr ? m_controlOf[group] : -1;
    for (int pass = 0; pass < 2 && gridSlot < 0; ++pass)
        for (int slot = 0; slot < m_units.count && gridSlot < 0; ++slot) {
            if (m_units.slots[slot].group == group + 4 || !TestUnit(slot, TU_EXISTS | TU_SHOWN | TU_REAL | TU_LIST))
                continue;
            if (pass == 0 && !TestUnit(slot, TU_CONTROL)) continue;
            if (GridAt(slot) != nullptr) gridSlot = slot;
        }
    if (gridSlot >= 0) {
        const int next = NextRowStock(m_grids->Rows(*GridAt(gridSlot)), stock, down);
        if (next >= 0) return next;
    }
    CStockDataMgr& table = m_session.StockData();
    CStockPager pager;
    pager.SetTable(table.GetMarketStockCount(0) + table.GetMarketStockCount(1), table.GetExtCount());
    std::vector<short> page;
    int first = stock < 0 ? 0 : stock;
    if (pager.NextPage(&page, 1, down, &first) <= 0 || page.empty() || page[0] < 0) return stock;
    return page[0];
}

std::vector<int> CComView2::AnalysisFuncCodes() const
{
    const int focus = m_units.focus;
    if (focus < 0 || m_units.slots[focus].type != FXT_UNIT || !TestUnit(focus, TU_EXISTS | TU_REAL)) return {501};
    const int period = FuncCodeOfPeriod(m_units.slots[focus].unit->ChartState().period);
    if (period == 0) return {300};
    return {300, period};
}

bool CComView2::HasStockUnit() const
{
    for (int slot = 0; slot < m_units.count; ++slot)
        if (m_units.slots[slot].unit != nullptr && m_units.slots[slot].type >= ZST_UNIT &&
            m_units.slots[slot].type <= TICK_UNIT)
            return true;
    return false;
}

int CComView2::EscapeFocusedUnit()
{
    const int focus = m_units.focus;
    if (!TestUnit(focus, TU_EXISTS | TU_SHOWN)) return 0;
    return m_units.slots[focus].unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0);
}

void CComView2::ChooseFromList(int slot)
{
    const UnitSlot& s = m_units.slots[slot];
    if (s.unit == nullptr || !IsListUnitType(s.type)) return;
    const int stock = s.unit->CurrentStock();
    if (ChangeStock(stock) == 0) return;
    const int group = s.group - 4;
    if (group >= 0 && group <= 3) m_controlOf[group] = static_cast<short>(slot);
}

void CComView2::OnUnitKeyDown(WPARAM key, LPARAM flags)
{
    const int focus = m_units.focus;
    if (key == VK_RETURN) {
        if (::GetKeyState(VK_SHIFT) < 0) {
            PostMessage(WM_COMMAND, ID_OPEN_IN_COMVIEW, 0);
            return;
        }
        if (focus >= 0 && TestUnit(focus, TU_EXISTS | TU_LIST | TU_CONTROL)) {
            ChooseFromList(focus);
            return;
        }
    }
    if (focus < 0 || !TestUnit(focus, TU_EXISTS | TU_SHOWN | TU_REAL)) return;
    UnitSlot& s = m_units.slots[focus];
    if (CUnitBase* grid = GridAt(focus)) {
        // Grids page and move their mark themselves; "." only while the grid has room on the screen.
        const bool period = key == VK_OEM_PERIOD || key == VK_DECIMAL;
        if (!period || TestUnit(focus, TU_HAS_ROOM))
            m_grids->KeyDown(*grid, static_cast<UINT>(key), LOWORD(flags), HIWORD(flags));
        return;
    }
    if (key == VK_PRIOR || key == VK_NEXT) {
        const int group = s.group - 4;
        if (PagesByStock(s.type) && group >= 0 && group <= 3) {
            const int stock = NextGroupStock(s.unit->CurrentStock(), key == VK_NEXT);
            s.unit->SetStock(stock);
            s.unit->Repaint(true);
        } else if (!PagesOnKeyUp(s.type)) {
            s.unit->ProcessMsg(WM_KEYDOWN, key, flags);
        }
        return;
    }
    s.unit->ProcessMsg(WM_KEYDOWN, key, flags);
}

void CComView2::OnUnitKeyUp(WPARAM key, LPARAM flags)
{
    const int focus = m_units.focus;
    if (focus < 0 || !TestUnit(focus, TU_EXISTS | TU_SHOWN | TU_REAL)) return;
    UnitSlot& s = m_units.slots[focus];
    if (CUnitBase* grid = GridAt(focus)) {
        m_grids->KeyUp(*grid, static_cast<UINT>(key), LOWORD(flags), HIWORD(flags));
        return;
    }
    if (key == VK_PRIOR || key == VK_NEXT) {
        const int group = s.group - 4;
        if (PagesByStock(s.type)) {
            if (group >= 0 && group <= 3) ChangeStock(s.unit->CurrentStock());
            return;
        }
        if (PagesOnKeyUp(s.type)) {
            s.unit->ProcessMsg(WM_KEYDOWN, key, flags);
            return;
        }
    }
    s.unit->ProcessMsg(WM_KEYUP, key, flags);
}

void CComView2::OnViewFuncCode(int code)
{
    const int focus = m_units.focus;
    if (focus < 0) return;
    UnitSlot& s = m_units.slots[focus];
    const bool focusedChart = s.type == FXT_UNIT && TestUnit(focus, TU_EXISTS | TU_SHOWN | TU_REAL | TU_NOT_LOCKED);
    if (code == 8) {
        if (focusedChart) s.unit->ProcessMsg(WM_KEYDOWN, VK_F8, 0);
    } else if (PeriodOfFuncCode(code) >= 0) {
        // The unit-host view's period commands: the focused K-line chart changes its period.
        if (s.type == FXT_UNIT && TestUnit(focus, TU_EXISTS | TU_SHOWN | TU_REAL)) {
            s.unit->ChangePeriod(PeriodOfFuncCode(code));
            m_slotKeys[focus].fxPeriod = PeriodOfFuncCode(code);  // saved with the layout
        }
    } else if (code >= 50000) {
        if (focusedChart) s.unit->SelectIndex(code - 50000, true);
    } else if (code >= 30000) {
        if (focusedChart) s.unit->SelectIndex(code - 30000, false);
    } else if (code == 501 || code == 506 || code == 507) {
        ChangeContent(code == 501 ? 0 : code - 505);  // intraday chart, styles 0, 1 and 2
    } else if (const IndexShortcut* index = FindIndexShortcut(code)) {
        if (TestUnit(focus, TU_LOCKED)) return;
        const uint16_t stock = m_session.StockData().GetStockIndex(index->code, index->market);
        const int group = s.group - 4;
        if (stock != NO_STOCK && group >= 0 && group <= 3) m_groupStocks[group] = static_cast<short>(stock);
        ChangeContent(index->zstStyle > 0 ? index->zstStyle : 0);
    }
}

HMENU CComView2::BuildDesignMenu()
{
    HMENU bar = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kDesignMenuResource));
    if (bar == nullptr) return nullptr;
    HMENU design = ::GetSubMenu(bar, kDesignMenuPlace);
    ::RemoveMenu(bar, kDesignMenuPlace, MF_BYPOSITION);  // detached: it outlives the bar
    ::DestroyMenu(bar);
    if (design == nullptr) return nullptr;
    // The extended markets' grids go into "单元内容": one item a market whose grid has a content code (the
    // first kExtMarketContents of the market table), so that every item offered makes its grid.
    HMENU contents = nullptr;
    for (int i = 0, n = ::GetMenuItemCount(design); i < n && contents == nullptr; ++i) {
        char text[64] = "";
        ::GetMenuStringA(design, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (std::string(text) == "单元内容") contents = ::GetSubMenu(design, i);
    }
    const int count = std::clamp<int>(LiveExtSide().marketCount, 0, kExtMarketContents);
    if (contents != nullptr && count > 0) {
        HMENU markets = ::CreatePopupMenu();
        for (int n = 0; n < count; ++n) {
            const EXTMARKETENTRY& market = LiveExtSide().markets[n];
            const std::string name(market.name, strnlen(market.name, sizeof market.name));
            ::AppendMenuA(markets, MF_STRING, ID_EXT_MARKET_FIRST + n, name.c_str());
        }
        ::AppendMenuA(contents, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(markets), "三方市场");
    }
    // The items' states, those of the contents and the groups included, as the update pass gives them.
    UpdateMenuTree(this, design);
    return design;
}

void CComView2::ShowDesignMenu(POINT client)
{
    HMENU menu = BuildDesignMenu();
    if (menu == nullptr) return;
    POINT screen = client;
    ::ClientToScreen(m_hWnd, &screen);
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
    ::DestroyMenu(menu);
}

void CComView2::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    CView::OnActivateView(activate, activateView, deactiveView);
    if (!::IsWindow(m_hWnd)) return;
    if (activate) {
        HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
        if (top != nullptr && top != m_hWnd) ::SendMessageA(top, kFrameModeMessage, kLayoutFrameMode, 0);
        PostMessage(UM_GRIDNOTICE, 0, 0);  // the grids catch up with block changes made elsewhere
        return;
    }
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    ::ClipCursor(nullptr);
    PostMessage(kLeaveViewMessage, 1, 0);
}

void CComView2::OnSize(UINT, int cx, int cy)
{
    Default();
    if (cx > 0 && cy > 0) LayoutAll(3);
}

// A press on a splitter bar starts its drag; elsewhere the unit under the point takes the focus and the press.
LRESULT CComView2::OnLButtonDownMsg(WPARAM wParam, LPARAM lParam)
{
    const POINT p = PointOf(lParam);
    const int bar = BarAt(p);
    if (bar >= 0) {
        m_dragNode = bar;
        ::SetCapture(m_hWnd);
        return 0;
    }
    const int slot = UnitAtPoint(m_units, p);
    if (slot >= 0) {
        SetFocus(slot);
        m_units.slots[slot].unit->ProcessMsg(WM_LBUTTONDOWN, wParam, lParam);
    }
    return Default();
}

LRESULT CComView2::OnLButtonUpMsg(WPARAM wParam, LPARAM lParam)
{
    const POINT p = PointOf(lParam);
    if (m_dragNode >= 0) {
        const LayoutNode* node = m_tree.Node(m_dragNode);
        const int node_id = m_dragNode;
        m_dragNode = -1;
        ::ReleaseCapture();
        if (node != nullptr) DragSplitter(node_id, node->data.split == kSplitLeftRight ? p.x : p.y);
        return 0;
    }
    if (m_units.focus >= 0) m_units.slots[m_units.focus].unit->ProcessMsg(WM_LBUTTONUP, wParam, lParam);
    return 0;
}

LRESULT CComView2::OnLButtonDblClkMsg(WPARAM wParam, LPARAM lParam)
{
    const int slot = UnitAtPoint(m_units, PointOf(lParam));
    if (slot < 0) return 0;
    SetFocus(slot);
    if (IsListUnitType(m_units.slots[slot].type))
        ChooseFromList(slot);
    else
        m_units.slots[slot].unit->ProcessMsg(WM_LBUTTONDBLCLK, wParam, lParam);
    return 0;
}

LRESULT CComView2::OnRButtonDownMsg(WPARAM wParam, LPARAM lParam)
{
    const int slot = UnitAtPoint(m_units, PointOf(lParam));
    if (slot >= 0) SetFocus(slot);
    if (!m_editMode && m_units.focus >= 0)
        m_units.slots[m_units.focus].unit->ProcessMsg(WM_RBUTTONDOWN, wParam, lParam);
    return 0;
}

LRESULT CComView2::OnRButtonUpMsg(WPARAM wParam, LPARAM lParam)
{
    if (m_editMode)
        ShowDesignMenu(PointOf(lParam));
    else if (m_units.focus >= 0)
        m_units.slots[m_units.focus].unit->ProcessMsg(WM_RBUTTONUP, wParam, lParam);
    return 0;
}

// A drag of a splitter takes every move; otherwise the unit the cursor left is told, and a splitter bar under
// the cursor shows the sizing cursor instead of reaching the unit.
LRESULT CComView2::OnMouseMoveMsg(WPARAM wParam, LPARAM lParam)
{
    if (m_dragNode >= 0) return 0;
    const POINT p = PointOf(lParam);
    const int slot = UnitAtPoint(m_units, p);
    if (slot != m_hoverUnit && m_hoverUnit >= 0 && m_units.slots[m_hoverUnit].unit != nullptr)
        m_units.slots[m_hoverUnit].unit->MouseLeft();
    m_hoverUnit = slot;
    const int bar = BarAt(p);
    if (bar >= 0) {
        const LayoutNode* node = m_tree.Node(bar);
        ::SetCursor(::LoadCursor(nullptr, node->data.split == kSplitLeftRight ? IDC_SIZEWE : IDC_SIZENS));
    } else if (slot >= 0) {
        m_units.slots[slot].unit->ProcessMsg(WM_MOUSEMOVE, wParam, lParam);
    }
    return 0;
}

BOOL CComView2::OnMouseWheel(UINT, short delta, CPoint)
{
    const WPARAM key = delta > 0 ? VK_PRIOR : VK_NEXT;
    OnUnitKeyDown(key, 0);
    OnUnitKeyUp(key, 0);
    return FALSE;
}

LRESULT CComView2::OnKeyDownMsg(WPARAM wParam, LPARAM lParam)
{
    OnUnitKeyDown(wParam, lParam);
    return 0;
}

LRESULT CComView2::OnKeyUpMsg(WPARAM wParam, LPARAM lParam)
{
    OnUnitKeyUp(wParam, lParam);
    return 0;
}

LRESULT CComView2::OnCharMsg(WPARAM wParam, LPARAM lParam)
{
    if (m_units.focus >= 0 && TestUnit(m_units.focus, TU_EXISTS | TU_SHOWN | TU_REAL))
        m_units.slots[m_units.focus].unit->ProcessMsg(WM_CHAR, wParam, lParam);
    return 0;
}

LRESULT CComView2::OnOpenLayoutMsg(WPARAM wParam, LPARAM lParam)
{
    OpenLayout(static_cast<int>(wParam), lParam != 0);
    return 0;
}

LRESULT CComView2::OnFuncCode(WPARAM wParam, LPARAM lParam)
{
    RouteGridMessage(UM_FUNC_CODE, wParam, lParam);
    OnViewFuncCode(static_cast<int>(wParam));
    return 0;
}

// The grids' own messages (the message is the one being handled).
LRESULT CComView2::OnGridRouted(WPARAM wParam, LPARAM lParam)
{
    RouteGridMessage(GetCurrentMessage()->message, wParam, lParam);
    return 0;
}

// A grid's scroll bars, to the grid of slot lParam (the message is the one being handled).
LRESULT CComView2::OnGridScroll(WPARAM wParam, LPARAM lParam)
{
    const UINT message = GetCurrentMessage()->message;
    const int slot = static_cast<int>(lParam);
    if (CUnitBase* grid = GridAt(slot))
        m_grids->ScrollTo(*grid, message == UM_GRID_VSCROLL_MSG, static_cast<int>(wParam));
    // The news unit's scroll bar reports on the same message with the unit's slot.
    else if (message == UM_GRID_VSCROLL_MSG && slot >= 0 && slot < m_units.count &&
             m_units.slots[slot].type == NEWS_UNIT && m_units.slots[slot].unit != nullptr)
        m_units.slots[slot].unit->ProcessMsg(message, wParam, lParam);
    return 0;
}

LRESULT CComView2::OnTabsChangedMsg(WPARAM, LPARAM)
{
    OnTabsChanged();
    return 0;
}

// The blocks changed: the grids read their lists again, once per change.
LRESULT CComView2::OnGridNotice(WPARAM, LPARAM)
{
    if (m_session.State().blocksChangedFlag) {
        m_session.State().blocksChangedFlag = false;
        for (int slot = 0; slot < m_units.count; ++slot)
            if (CUnitBase* grid = GridAt(slot)) grid->UserListsChanged();
    }
    return 0;
}

LRESULT CComView2::OnTimerMsg(WPARAM wParam, LPARAM lParam)
{
    if (wParam == kGridScrollTimer) {
        for (int slot = 0; slot < m_units.count; ++slot)
            if (CUnitBase* grid = GridAt(slot)) grid->ProcessMsg(WM_TIMER, wParam, lParam);
        return 0;
    }
    // The grids' refresh and page timers and the host's own timers, set on this window.
    HostTimerState state;
    CFrameWnd* frame = GetParentFrame();
    state.active = frame == nullptr || frame->GetActiveView() == this;
    state.skip = m_session.Shell().DownloadRunning() || (m_options.littleFlux && !IsNearTradingTime(5));
    state.online = m_codec != nullptr;
    OnHostTimer(static_cast<UINT>(wParam), state);
    return 0;
}

LRESULT CComView2::OnLeaveView(WPARAM wParam, LPARAM)
{
    for (int slot = 0; slot < m_units.count; ++slot)
        if (TestUnit(slot, TU_EXISTS | TU_SHOWN | TU_REAL)) m_units.slots[slot].unit->LeaveView(wParam == 1);
    return 0;
}

LRESULT CComView2::OnGridReopen(WPARAM, LPARAM)
{
    OpenLayout(m_layoutPos, true);
    return 0;
}

// Closing outside design mode finishes the layout; Cancel in the new layout's save dialog closes without saving.
void CComView2::OnDestroy()
{
    m_closing = true;
    if (!m_editMode && m_tree.HasRoot()) FinishLayout(-1);
    CView::OnDestroy();
}

}  // namespace units
