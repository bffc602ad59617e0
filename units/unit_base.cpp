/*
 * Keeps the state that display units share: their place in the host view, the stock they show and
 * what is derived from it, and the day shown. The constructor copies the host's description of the
 * slot, WM_SIZE then sets the rectangle, and SetStock refills the stock fields in one pass, by
 * separate routes for ordinary and extended-market stocks. The free functions work on the host's
 * unit table, whose slots own their units.
 */
#include "units/unit_base.h"

#include <cstring>

#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "units/logic/layout_file.h"

namespace units {

CUnitBase::CUnitBase(const UNITINIT* init)
{
    // Without a description the members keep their in-class defaults, so the host stays null and
    // no stock can be taken.
    if (init == nullptr) return;
    host = init->host;
    page = init->page;
    unitTable = init->unitTable;
    index = init->index;
    style = init->style;
    flag = init->flag;
}

CUnitBase::~CUnitBase() = default;

void CUnitBase::Repaint(bool askFirst)
{
    (void)askFirst;
    // The call is virtual, so a derived unit's own WM_PAINT case does the painting; the base
    // handler just returns 0.
    ProcessMsg(WM_PAINT, 0, 0);
}

int CUnitBase::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        // The position is signed, as a unit may start left of or above the client origin: 0xFFF6
        // reads as -10. The size below stays unsigned.
        const int x = static_cast<short>(LOWORD(wParam));
        const int y = static_cast<short>(HIWORD(wParam));
        int width = LOWORD(lParam);
        int height = HIWORD(lParam);
        if (width == 0xFFFF || height == 0xFFFF) width = height = 19;
        area = RECT{x, y, x + width, y + height};
        local = RECT{0, 0, width, height};
        return 1;
    }
    default: return 0;
    }
}

int CUnitBase::SetStock(int newStock)
{
    TakeStock(static_cast<short>(newStock & 0xFFFF));
    return 1;
}

int CUnitBase::SetHisDate(int date)
{
    hisDate = date == host->Session().State().dataDate ? 0 : date;
    return 1;
}

// A stock that cannot be found leaves the unit without a stock (it paints only its frame), rather than
// showing some other stock in its place. Without a stock the unit keeps the trading sessions it had: an
// intraday unit still lays out its time axis by them.
void CUnitBase::TakeStock(int newStock)
{
    isShare = 1;
    isWarrant = isDebt = isIndex = isCsi300 = isLowFund = isFund = isExtended = 0;
    stock = -1;
    record = nullptr;
    market = 0;
    decimals = 2;
    if (newStock < 0 || host == nullptr) return;
    CStockDataMgr& table = host->Session().StockData();
    if (newStock < EXT_STOCK_BASE) {
        STOCKRECORD* r = table.GetStockByIndex(newStock);
        if (r == nullptr) return;
        // The session record belongs to extended stocks only, so an ordinary stock drops the
        // pointer and fills the session table by its market instead.
        session = nullptr;
        record = r;
        stock = static_cast<short>(newStock);
        market = GetStockMarket(r);
        decimals = GetPriceDecimals(r);
        isIndex = IsIndexStock(r) ? 1 : 0;
        if (isIndex) isCsi300 = std::strcmp(r->code, "399300") == 0 || std::strcmp(r->code, "000300") == 0;
        const int type = GetStockType(market, r->code);
        isDebt = type == 2 || type == 12;
        isWarrant = type == 1 || type == 11;
        isShare = type == 0 || type == 7 || type == 8 || type == 10 || type == 17;
        GetSessionTable(market == 0 ? 0 : 1, &sessions);
        isLowFund = IsLowPricedFund(r) ? 1 : 0;
        isFund = IsFundStock(r) ? 1 : 0;
        return;
    }
    STOCKRECORD* r = GetExtStockByIndex(table, newStock);
    if (r == nullptr) return;
    // Cleared first, so that an extended stock without a session record is left with an all-zero
    // table and not the previous stock's hours.
    std::memset(&sessions, 0, sizeof sessions);
    record = r;
    stock = static_cast<short>(newStock);
    market = static_cast<short>(static_cast<signed char>(r->market));
    decimals = GetPriceDecimals(r);
    isExtended = 1;
    session = GetMarketSession(table, r->session);
    if (session != nullptr) SessionRecordToTable(*session, &sessions);
}

int UnitAtPoint(const UnitTable& table, POINT p)
{
    for (int i = 0; i < table.count; ++i) {
        const UnitSlot& s = table.slots[i];
        // PtInRect leaves out the right and bottom edges, so a point on the border shared by two
        // adjoining units belongs to the right or lower one.
        if (s.unit != nullptr && !s.hidden && ::PtInRect(&s.rect, p)) return i;
    }
    return -1;
}

void DeleteUnits(UnitTable& table)
{
    // Walks the whole array and not just the first count slots, so a unit placed beyond the count
    // is deleted too; deleting an empty slot's null does nothing.
    for (UnitSlot& slot : table.slots) {
        delete slot.unit;
        slot = UnitSlot();
    }
    table.count = 0;
    table.focus = -1;
}

bool IsListUnitType(int type)
{
    return type == HQGRID_UNIT || type == BIGVOL_UNIT || type == ZHSORT_UNIT || type == RADAR_UNIT ||
           type == RMWARN_UNIT;
}

}  // namespace units
