// The custom-layout view's share of the unit host's timers: the grids' timers, the units' refresh
// timers, the per-type refreshes and auto paging of the groups' stocks.
#include <windows.h>

#include <vector>

#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "units/com_view2.h"
#include "units/logic/stock_paging.h"
#include "units/unit_messages.h"

namespace units {

// Relays host timers to the shown units whose type wants them, and moves the groups' stocks on
// with the auto-page timer. OnHostTimer picks a type filter by timer id and sends WM_TIMER through
// sendShown, which touches a unit only after TestUnit has passed. The auto-page tick goes to
// AutoPageGroups instead, which advances m_groupStocks and then hands the stocks to the units. A
// tick with state.active false clears m_autoPaging, so paging does not resume by itself once the
// state is active again.
void CComView2::OnHostTimer(UINT id, const HostTimerState& state)
{
    auto sendShown = [&](bool (*wanted)(int type)) {
        for (int slot = 0; slot < m_units.count; ++slot)
            if (TestUnit(slot, TU_EXISTS | TU_SHOWN) && wanted(m_units.slots[slot].type))
                m_units.slots[slot].unit->ProcessMsg(WM_TIMER, id, 0);
    };
    switch (id) {
    case kGridTimer1:
    case kGridTimer2:
        if (state.active) sendShown([](int type) { return type == HQGRID_UNIT; });
        return;
    case kRefreshTimer1:
    case kRefreshTimer2:
    case kRefreshTimer3:
        if (!state.skip) sendShown([](int) { return true; });
        return;
    case kAutoPageTimer:
        if (!state.active)
            m_autoPaging = false;
        else if (m_autoPaging)
            AutoPageGroups(state.online);
        return;
    case kPushTimer:
        if (!state.skip && state.online) RequestPushList();
        return;
    case kNewsTimer:
        if (!state.skip && state.infoHost) sendShown([](int type) { return type == ZST_UNIT || type == NEWS_UNIT; });
        return;
    case kAlertTimer:
        if (!state.skip)
            sendShown([](int type) { return type == BIGVOL_UNIT || type == RADAR_UNIT || type == RMWARN_UNIT; });
        return;
    case kRankTimer:
        if (!state.skip) sendShown([](int type) { return type == ZHSORT_UNIT; });
        return;
    default: return;
    }
}

void CComView2::AutoPageGroups(bool online)
{
    CStockDataMgr& table = m_session.StockData();
    CStockPager pager;
    pager.SetTable(table.GetMarketStockCount(0) + table.GetMarketStockCount(1), table.GetExtCount());
    for (int g = 0; g < 4; ++g) {
        // A negative entry means the group has no stock; it is passed over here and again when the
        // units are served.
        if (m_groupStocks[g] < 0) continue;
        std::vector<short> page;
        int first = m_groupStocks[g];
        // When the pager yields no usable stock, the group keeps the one it has.
        if (pager.NextPage(&page, 1, true, &first) > 0 && !page.empty() && page[0] >= 0) m_groupStocks[g] = page[0];
    }
    for (int slot = 0; slot < m_units.count; ++slot) {
        if (!TestUnit(slot, TU_EXISTS | TU_SHOWN | TU_REAL | TU_NOT_LOCKED | TU_NOT_LIST | TU_HAS_ROOM)) continue;
        const UnitSlot& s = m_units.slots[slot];
        // Unit groups 4 to 7 map to m_groupStocks 0 to 3, so a unit of group 5 follows
        // m_groupStocks[1]; units of other groups are not paged.
        const int group = s.group - 4;
        if (group < 0 || group > 3 || m_groupStocks[group] < 0) continue;
        const int stock = s.style == 5 ? GetMarketIndexStock(m_groupStocks[group]) : m_groupStocks[group];
        s.unit->SetStock(stock);
        if (online) s.unit->Repaint(true);
    }
}

}  // namespace units
