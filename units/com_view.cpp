/*
 * Shows one stock, or a grid of stocks, as a page of display units that share a single window. The
 * page code, split into m_parts, decides which units exist; BuildPageUnits puts them into the
 * slots of m_units, LayoutUnits gives them their rectangles, and the message handlers pass input
 * and notices on to them. Page changes run through SetPageCode or SwitchPage, which take a new
 * request tag before any unit is made, so that late answers to the old page are dropped. Slot
 * positions carry meaning: slot 0 takes the replay steps and library messages, slots 1 and 2 the
 * relayed panel events.
 */
#include "units/com_view.h"

#include <cstring>

#include "base/win/step_trace.h"
#include "core/market_session.h"
#include "core/sessions.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "framework/frame.h"
#include "net/host_connection.h"
#include "ui/drag_sources.h"
#include "units/stand_in_unit.h"
#include "units/unit_messages.h"

namespace units {
namespace {

constexpr UINT kSideTabsId = 196;
constexpr UINT kExtraTabsId = 197;
// Added to the tips of the first four side tabs and of all the extra tabs.
constexpr const char* kTwiceTip = "\r\n双击内容区放大,再次双击返回";

struct TabText {
    const char* text;
    const char* tip;
};
// The position is also the command: tab t sends ID_SIDE_TAB_FIRST + t, so the order must not
// change alone. The last two are inserted only when the edition option is set.
constexpr TabText kSideTabs[10] = {
    {"笔", "分时成交明细"}, {"价", "分价表"},   {"细", "逐笔成交明细"}, {"盘", "详细买卖盘"},   {"势", "分时走势"},
    {"指", "大盘走势"},     {"值", "相关数值"}, {"单", "主力大单"},     {"买", "买家券商席位"}, {"卖", "卖家券商席位"},
};
// As with the side tabs, the position gives the command, counted from ID_EXTRA_TAB_FIRST.
constexpr TabText kExtraTabs[5] = {
    {"队列", "最有可能成交的前50个委托单队列信息"},        {"即撤", "当前单笔数量最大的10笔买/卖撤单"},
    {"总撤", "撤消买入/卖出委托累计数量最多的前10只股票"}, {"总委", "委托买入/卖出数量最多的前10只证券"},
    {"行业", "行业成额排名,行业内成交金额前5位个股"},
};

// The registered messages of the information library that the view hands to unit 0.
const UINT kInfoMessages[3] = {::RegisterWindowMessageA("SendMineMessage"),
                               ::RegisterWindowMessageA("ReReadGGBWMessage"),
                               ::RegisterWindowMessageA("ReqFLZLMessage")};

}  // namespace

FW_IMPLEMENT_DYNAMIC(CComView, CView)

FW_BEGIN_MESSAGE_MAP(CComView, CUnitView)
    FW_ON_WM_CREATE()
    FW_ON_WM_SIZE()
    FW_ON_MESSAGE(WM_KEYDOWN, OnKeyDownMsg)
    FW_ON_MESSAGE(WM_KEYUP, OnKeyUpMsg)
    FW_ON_MESSAGE(UM_RECONNECTED, OnReconnected)
    FW_ON_MESSAGE(UM_LEAVEVIEW, OnLeaveView)
    FW_ON_MESSAGE(UM_REPLAYSTEP, OnReplayStep)
    FW_ON_MESSAGE(UM_GETREPLAYMODE, OnGetReplayMode)
    FW_ON_MESSAGE(WM_CHAR, OnCharMsg)
    FW_ON_MESSAGE(WM_LBUTTONDOWN, OnUnitMouse)
    FW_ON_MESSAGE(WM_LBUTTONUP, OnUnitMouse)
    FW_ON_MESSAGE(WM_RBUTTONDOWN, OnUnitMouse)
    FW_ON_MESSAGE(WM_RBUTTONUP, OnUnitMouse)
    FW_ON_MESSAGE(WM_MOUSEMOVE, OnUnitMouse)
    FW_ON_MESSAGE(WM_LBUTTONDBLCLK, OnUnitMouse)
    FW_ON_WM_MOUSEWHEEL()
    FW_ON_MESSAGE(UM_VIEW_COMMAND, OnViewCommandMsg)
    FW_ON_MESSAGE(UM_SHOWCURRENT, OnShowCurrent)
    FW_ON_MESSAGE(UM_OPENFUNC, OnOpenFunc)
    FW_ON_MESSAGE(UM_PANELHISDATE, OnPanelHisDate)
    FW_ON_MESSAGE(UM_UNITNOTIFY, OnPanelRelay)
    FW_ON_MESSAGE(UM_HOSTNOTICE, OnHostNotice)
    FW_ON_MESSAGE(UM_MAKETABBARS, OnMakeTabBars)
    FW_ON_MESSAGE(UM_LOADUNITS, OnLoadUnits)
    FW_ON_MESSAGE(UM_SHOWFRAMEMODE, OnShowFrameMode)
    FW_ON_REGISTERED_MESSAGE(&kInfoMessages[0], OnInfoMessage)
    FW_ON_REGISTERED_MESSAGE(&kInfoMessages[1], OnInfoMessage)
    FW_ON_REGISTERED_MESSAGE(&kInfoMessages[2], OnInfoMessage)
FW_END_MESSAGE_MAP()

CComView::CComView(const UnitViewContext& context, const ComViewOptions& options, int stock)
    : CUnitView(context, kCompositeWindowId), m_options(options), m_sideTabs(nullptr), m_extraTabs(nullptr)
{
    m_options.fixedWidth = SideColumnWidth(options.fixedWidth);
    m_options.fixedWidth2 = TenLevelColumnWidth(options.fixedWidth2);
    // The grid has 4, 9 or 16 cells; any other number, such as 0 or 12, becomes 9.
    if (m_options.mulNum != 4 && m_options.mulNum != 16) m_options.mulNum = 9;
    CStockDataMgr& table = m_session.StockData();
    // From here on m_stock is either an index the table knows or -1 for no stock, which the stock
    // lookups below test for.
    m_stock = table.GetStockByIndex(stock) != nullptr ? stock : -1;
    m_pager.SetTable(table.GetMarketStockCount(0) + table.GetMarketStockCount(1), table.GetExtCount());
    m_parts = PageCode::From(m_pageCode);
}

CComView::~CComView() { DeleteAllUnits(); }

int CComView::OnCreate(LPCREATESTRUCTA cs)
{
    const int result = CView::OnCreate(cs);
    // A result of -1 tells Windows to give up the window, so no message is posted to it.
    if (result == -1) return result;
    // The tab bars are made after the view has shown its page, one a message.
    PostMessage(UM_MAKETABBARS, 0, 0);
    return result;
}

// Makes one bar a call. The first call finds no side bar, makes it and posts the message again;
// the second makes the extra bar; a call that finds both windows returns at once.
LRESULT CComView::OnMakeTabBars(WPARAM, LPARAM)
{
    const bool side = !::IsWindow(m_sideTabs.m_hWnd);
    if (!side && ::IsWindow(m_extraTabs.m_hWnd)) return 0;
    CShapedTabBar& bar = side ? m_sideTabs : m_extraTabs;
    bar.SetColors(RGB(0, 0, 0), RGB(128, 0, 0), RGB(48, 48, 48), RGB(160, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192),
                  RGB(255, 255, 255), RGB(255, 255, 0), RGB(192, 0, 0), 12, "Arial");
    bar.Create(WC_HEADERA, "", WS_CHILD, CRect(0, 0, 0, 0), this, side ? kSideTabsId : kExtraTabsId);
    if (side) {
        // Without the edition option the two broker seat tabs at the end of the table are left
        // out.
        const int sideCount = m_options.edition ? 10 : 8;
        for (int t = 0; t < sideCount; ++t) {
            std::string tip = kSideTabs[t].tip;
            if (t < 4) tip += kTwiceTip;
            m_sideTabs.InsertTabWithTip(t, kSideTabs[t].text, tip.c_str(), WM_COMMAND, ID_SIDE_TAB_FIRST + t, 0, FALSE,
                                        FALSE);
        }
        PostMessage(UM_MAKETABBARS, 0, 0);
    } else {
        for (int t = 0; t < 5; ++t) {
            const std::string tip = std::string(kExtraTabs[t].tip) + kTwiceTip;
            m_extraTabs.InsertTabWithTip(t, kExtraTabs[t].text, tip.c_str(), WM_COMMAND, ID_EXTRA_TAB_FIRST + t, 0,
                                         FALSE, FALSE);
        }
    }
    // The bar was created hidden and with an empty rectangle; this call sizes and shows it if the
    // page has room for it.
    PlaceTabBars();
    return 0;
}

LRESULT CComView::OnLoadUnits(WPARAM wParam, LPARAM)
{
    // The message carries the page generation it was posted for. If it was posted with 1 and the
    // page has been rebuilt since, the count is 2 and the message is ignored; the newer page sees
    // to its own data.
    if (static_cast<unsigned>(wParam) != m_pageGeneration) return 0;
    const steptrace::Span span("composite view: units asked for their data");
    for (int i = 0; i < m_units.count; ++i)
        if (m_units.slots[i].unit != nullptr) m_units.slots[i].unit->RequestData();
    return 0;
}

void CComView::OnSize(UINT, int cx, int cy)
{
    Default();
    // A minimized window reports a zero size, which would squeeze the units to nothing, so the old
    // layout is kept then. Mode 3 places the units without repainting them or asking for data.
    if (cx > 0 && cy > 0) LayoutUnits(3);
}

LRESULT CComView::OnKeyDownMsg(WPARAM wParam, LPARAM)
{
    OnKeyDown(static_cast<UINT>(wParam));
    return 0;
}

LRESULT CComView::OnKeyUpMsg(WPARAM wParam, LPARAM)
{
    OnKeyUp(static_cast<UINT>(wParam));
    return 0;
}

// The unit host's timers rest away from trading hours in the small-traffic edition.
HostTimerState CComView::TimerState()
{
    HostTimerState state = CUnitView::TimerState();
    state.skip = m_options.littleFlux && !IsNearTradingTime(5);
    return state;
}

// The links start afresh: nothing is in flight, and the units ask again under a new tag.
LRESULT CComView::OnReconnected(WPARAM, LPARAM)
{
    for (int kind : {kQuoteHost, kExtMarketHost})
        if (CSendQueue* queue = LinkQueue(kind)) queue->SetIdleAndAnswered();
    // The tag must change before the units are laid out, so that whatever they ask for next is not
    // taken for a request of the lost link.
    NewRequestTag();
    LayoutUnits(1);
    return 0;
}

LRESULT CComView::OnLeaveView(WPARAM wParam, LPARAM)
{
    for (int i = 0; i < m_units.count; ++i)
        if (m_units.slots[i].unit != nullptr) m_units.slots[i].unit->LeaveView(wParam == 1);
    return 0;
}

LRESULT CComView::OnReplayStep(WPARAM wParam, LPARAM)
{
    // Only page 1 replays, in slot 0; on other pages the sender gets 0.
    if (m_parts.page == 1 && m_units.slots[0].unit != nullptr)
        return m_units.slots[0].unit->ReplayStep(static_cast<int>(wParam));
    return 0;
}

LRESULT CComView::OnCharMsg(WPARAM wParam, LPARAM lParam)
{
    // The units handle the character first: '/' and '*' can change the style of slot 0 on page 1,
    // and the style read back afterwards is what the next page build uses.
    SendAll(WM_CHAR, wParam, lParam);
    if (m_parts.page == 1 && (wParam == '/' || wParam == '*') && m_units.slots[0].unit != nullptr)
        m_zstStyle = m_units.slots[0].unit->Style();
    return 0;
}

// The buttons and the moves: the view's own edges and menus first, then the unit under the point (the message
// is the one being handled).
LRESULT CComView::OnUnitMouse(WPARAM wParam, LPARAM lParam)
{
    const UINT message = GetCurrentMessage()->message;
    // The casts to short keep the sign: with the mouse captured, a point left of the window
    // arrives as 0xFFFF and must become -1, not 65535.
    const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (message == WM_LBUTTONDOWN) ::SetFocus(m_hWnd);
    if (OnOwnMouse(message, p)) return 0;
    const int slot = UnitAtPoint(m_units, p);
    // On a multi-stock page the press selects the cell before the unit itself gets the message.
    if (slot >= 0 && message == WM_LBUTTONDOWN && IsMultiPage(m_parts.page)) SelectCell(slot);
    if (message == WM_LBUTTONDBLCLK) {
        // Zooming can change the page, which replaces the units. Comparing the code before and
        // after shows this: if it changed, the slot found above belongs to the old page and must
        // not be used. If the first zoom changed nothing on pages 3 to 6, a second call is tried
        // with slot 0 and false.
        const int before = m_pageCode;
        if (slot >= 0) Zoom(slot, true);
        if (before == m_pageCode && m_parts.page >= 3 && m_parts.page <= 6) Zoom(0, false);
        if (before != m_pageCode) return 0;
    }
    if (slot >= 0) m_units.slots[slot].unit->ProcessMsg(message, wParam, lParam);
    if (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE) return Default();
    return 0;
}

BOOL CComView::OnMouseWheel(UINT, short delta, CPoint)
{
    // Only the direction of the wheel counts: a delta of 120 or 360 gives one page up, a negative
    // one gives one page down. The command is posted, so the page changes after this message is
    // done.
    PostMessage(WM_COMMAND, delta > 0 ? ID_PAGE_UP : ID_PAGE_DOWN, 0);
    return FALSE;
}

LRESULT CComView::OnViewCommandMsg(WPARAM wParam, LPARAM)
{
    OnViewCommand(static_cast<int>(wParam));
    return 0;
}

// The stock in the shared slot (a drag source just put it there); one the table does not know leaves the
// view's own stock.
LRESULT CComView::OnShowCurrent(WPARAM, LPARAM)
{
    char code[sizeof g_ComDropStock.code];
    std::memcpy(code, g_ComDropStock.code, sizeof code);
    // The shared slot may hold a code that fills the whole array, so the copy is cut to end in a
    // zero before it is looked up as a string.
    code[sizeof code - 1] = '\0';
    // An empty code is not looked up; it counts as unknown, and the view's own stock is shown
    // again.
    const uint16_t dropped = code[0] ? m_session.StockData().GetStockIndex(code, g_ComDropStock.market) : NO_STOCK;
    if (m_parts.panel == 0xB) RenewBigOrderPush();
    ShowStock(dropped != NO_STOCK ? dropped : m_stock, 0);
    return 0;
}

LRESULT CComView::OnOpenFunc(WPARAM wParam, LPARAM lParam)
{
    // lParam: the stock to show plus one, or 0 for the view's own.
    const int stock = static_cast<int>(lParam) - 1;
    // With lParam 6 the stock is 5; with 0 it is -1, which fails the first test and leaves the
    // view's stock alone.
    if (stock >= 0 && stock != m_stock && m_session.StockData().GetStockByIndex(stock) != nullptr) {
        // The stock may be swapped without showing it first only on a page that does not depend on
        // it for its make-up: not a multi-stock page, and not a chart page when one stock has
        // level 2 data and the other has not.
        const bool plainChange =
            !IsMultiPage(m_parts.page) && !(IsChartPage(m_parts.page) && HasLevel2(stock) != HasLevel2(m_stock));
        if (plainChange && PageCodeFromFuncCode(static_cast<int>(wParam), m_pageCode) != 0)
            m_stock = stock;  // the page is built below for the new stock: its old units are not given it first
        else
            ShowStock(stock, 0);
    }
    // Worked out again from the page code as it stands now, since the block above may have shown
    // another stock.
    const int code = PageCodeFromFuncCode(static_cast<int>(wParam), m_pageCode);
    if (code != 0) {
        // This must come before ShowStock, because a function code can itself replace m_stock, as
        // the index shortcuts do.
        HandleFuncCode(static_cast<int>(wParam));
        ShowStock(m_stock, code);
    }
    return 0;
}

LRESULT CComView::OnPanelHisDate(WPARAM wParam, LPARAM)
{
    // Slots 1 and 2 are tested one by one, since a page may leave either of them empty.
    for (int i = 1; i <= 2; ++i)
        if (CUnitBase* u = m_units.slots[i].unit) {
            u->SetHisDate(static_cast<int>(wParam));
            u->Repaint(true);
        }
    return 0;
}

// Carries events between the units of a page, with the kind in wParam: 1 goes to slot 2 alone, 2
// and 3 to both slots 1 and 2, and 4 to 6 to slot 1 alone. Other kinds are ignored.
LRESULT CComView::OnPanelRelay(WPARAM wParam, LPARAM lParam)
{
    CUnitBase* u1 = m_units.slots[1].unit;
    CUnitBase* u2 = m_units.slots[2].unit;
    switch (wParam) {
    case 1:
        if (u2) u2->SyncMinute(static_cast<int>(lParam));
        break;
    case 2:
        for (CUnitBase* u : {u1, u2})
            if (u) u->ReplayToMinute(static_cast<int>(lParam));
        break;
    case 3:
        for (CUnitBase* u : {u1, u2})
            if (u) u->PanelTimeRelayed(static_cast<int>(lParam));
        break;
    case 4:
        if (u1) u1->ChartBarsPublished();
        break;
    case 5:
        if (u1) u1->ChartBarsCleared();
        break;
    case 6:
        if (u1) u1->ChartCursorMoved();
        break;
    default: break;
    }
    return 0;
}

LRESULT CComView::OnHostNotice(WPARAM wParam, LPARAM lParam)
{
    SendAll(UM_HOSTNOTICE, wParam, lParam);
    return 0;
}

LRESULT CComView::OnInfoMessage(WPARAM wParam, LPARAM lParam)
{
    if (m_units.slots[0].unit != nullptr)
        m_units.slots[0].unit->ProcessMsg(GetCurrentMessage()->message, wParam, lParam);
    return 0;
}

void CComView::OnInitialUpdate()
{
    CUnitView::OnInitialUpdate();
    // The flag works once: the default page is skipped for this first update only, while title and
    // history are still set for the stock.
    if (m_pageFollows) {
        // Built once, for the page that follows, instead of the default page first.
        m_pageFollows = false;
        UpdateTitleAndHistory();
        return;
    }
    const steptrace::Span span("composite view: page units built");
    BuildPageUnits(1);
}

void CComView::OnDraw(CDC* dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    HBRUSH back = ::CreateSolidBrush(BackColor());
    ::FillRect(dc->m_hDC, &client, back);
    ::DeleteObject(back);
    // The background is filled first and the shown units paint over it; hidden ones are passed
    // over, so their area stays in the background colour.
    for (int i = 0; i < m_units.count; ++i)
        if (m_units.slots[i].unit != nullptr && !m_units.slots[i].hidden) {
            const steptrace::Span span("composite view: unit painted, type", 5, m_units.slots[i].type);
            m_units.slots[i].unit->Repaint(false);
        }
}

// The composite view knows no groups, locks or control units: the slot's own tests only.
int CComView::TestUnit(int slot, int flags) const
{
    // A slot number outside the array fails whatever the flags ask.
    if (slot < 0 || slot >= kMaxUnitSlots) return 0;
    const UnitSlot& s = m_units.slots[slot];
    const bool exists = s.unit != nullptr;
    // A slot is real unless both type and style are -1, while the placeholder test looks at the
    // type alone. A slot with type -1 and style 2 therefore passes both tests.
    const bool real = !(s.type == -1 && s.style == -1);
    const struct {
        int bit;
        bool pass;
    } tests[] = {
        {TU_EXISTS, exists},
        {TU_EMPTY, !exists},
        {TU_SHOWN, !s.hidden},
        {TU_HIDDEN, s.hidden},
        {TU_REAL, real},
        {TU_PLACEHOLDER, s.type == -1},
        {TU_NOT_LIST, !IsListUnitType(s.type)},
        {TU_LIST, IsListUnitType(s.type)},
    };
    // Every bit asked for must pass. TU_EXISTS with TU_SHOWN needs a unit that is not hidden,
    // while flags of 0 ask nothing and give 1 even for an empty slot.
    for (const auto& t : tests)
        if ((flags & t.bit) && !t.pass) return 0;
    return 1;
}

void CComView::SendAll(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (int i = 0; i < m_units.count; ++i)
        if (m_units.slots[i].unit != nullptr) m_units.slots[i].unit->ProcessMsg(message, wParam, lParam);
}

bool CComView::HasLevel2(int stock) const
{
    const STOCKRECORD* r = stock >= 0 ? m_session.StockData().GetStockByIndex(stock) : nullptr;
    return r != nullptr && HasMarketFlag(r);
}

// Picks the stock by the unit's source: the index of the stock's market, a cell of the multi-stock
// page, or the view's stock. A cell beyond the list gives -1: with 5 stocks in a grid of 9, cells
// 5 to 8 have none.
int CComView::UnitStock(const PageUnit& u) const
{
    if (u.stockFrom == kStockMarketIndex) return m_stock >= 0 ? GetMarketIndexStock(m_stock) : -1;
    if (u.stockFrom == kStockListed)
        return u.listed < static_cast<int>(m_cellStocks.size()) ? m_cellStocks[u.listed] : -1;
    return m_stock;
}

void CComView::CreateUnit(int index, int stock, int type, int style)
{
    if (index < 0 || index >= kMaxUnitSlots) return;
    UnitSlot& slot = m_units.slots[index];
    // The old unit goes before the new one is made, and the pointer is cleared at once because the
    // new unit is handed the address of the slots and creation may fail.
    delete slot.unit;
    slot.unit = nullptr;
    // A one-time swap: the next tick unit made becomes a day list, and the flag is cleared so that
    // later ones are tick units again.
    if (type == TICK_UNIT && m_dayReportOnce) {
        m_dayReportOnce = false;
        type = KLIST_UNIT;
    }
    slot.type = type;
    slot.style = style;
    // Only slot 1 can start hidden, and only with one of these three types while the panel is
    // switched off; any other unit shows.
    slot.hidden = index == 1 && !m_panelShown && (type == HQ_UNIT || type == CB_UNIT || type == BIGVOL_UNIT);
    const UNITINIT init = {this, m_pageCode, &m_units, index, type, style, 0};
    const steptrace::Span span("composite view: unit made, type", 5, type);
    slot.unit = CreateDisplayUnit(init, m_names);
    // On failure the slot keeps its type and style but holds no unit, which is why the loops over
    // the slots test the pointer.
    if (slot.unit == nullptr) return;
    slot.unit->SetStock(stock);
    // Settings waiting for a chart are handed over after its stock is set.
    if (type == FXT_UNIT) GivePendingChartSettings(*slot.unit);
}

void CComView::BuildPageUnits(int mode)
{
    DeleteAllUnits();
    // Raising the generation makes a UM_LOADUNITS still in the queue for the former page harmless.
    ++m_pageGeneration;
    const int cells = IsMultiPage(m_parts.page) ? m_options.mulNum : 0;
    m_pageUnits = PageUnits(m_parts, m_zstStyle, cells);
    for (size_t i = 0; i < m_pageUnits.size() && i < static_cast<size_t>(kMaxUnitSlots); ++i)
        CreateUnit(static_cast<int>(i), UnitStock(m_pageUnits[i]), m_pageUnits[i].type, m_pageUnits[i].style);
    // The count is set before SelectCell and LayoutUnits, which walk the slots by it. It is held
    // to the size of the array, as is the loop above.
    m_units.count = static_cast<int>(std::min<size_t>(m_pageUnits.size(), kMaxUnitSlots));
    if (IsMultiPage(m_parts.page)) SelectCell(m_selectedCell);
    if (mode == 1 && ::IsWindow(m_hWnd) && !::IsWindowVisible(m_hWnd)) {
        // A view being made: its units ask for their data once it shows.
        LayoutUnits(3);
        PostMessage(UM_LOADUNITS, m_pageGeneration, 0);
    } else {
        // Once visible, a page built with mode 1 asks for its data while being laid out (layout
        // mode 2); one built with mode 0 is repainted in full (layout mode 1).
        LayoutUnits(mode == 1 ? 2 : 1);
    }
    UpdateTitleAndHistory();
    m_panelWasShown = IsChartPage(m_parts.page) && m_units.slots[1].unit != nullptr && !m_units.slots[1].hidden;
}

// Remembers the chart page from which a full page (3 to 6) was opened. It must run while m_parts
// still describes the page being left. Going from 2 to 3 stores 2 and the chart's period, 3 to 4
// keeps both, and 4 to 1 clears them; a full page opened from a page without a chart clears them
// too.
void CComView::NoteFullPageOrigin(int next)
{
    const int page = PageCode::From(next).page;
    const bool full = page >= 3 && page <= 6;
    if (full && IsChartPage(m_parts.page)) {
        m_fullPageFrom = m_parts.page;
        CUnitBase* chart = m_units.slots[0].unit;
        m_fullPageFromPeriod = m_parts.page == 2 && chart != nullptr ? chart->ChartState().period : -1;
    } else if (!full || !(m_parts.page >= 3 && m_parts.page <= 6)) {
        m_fullPageFrom = 0;
        m_fullPageFromPeriod = -1;
    }
}

// Rebuilds the page even when the code is unchanged, unlike SwitchPage. A stock of -1 keeps the
// present one.
void CComView::SetPageCode(int code, int stock)
{
    NoteFullPageOrigin(code);
    m_pageCode = code;
    m_parts = PageCode::From(code);
    if (stock != -1) m_stock = stock;
    NewRequestTag();
    BuildPageUnits(0);
    NotifyFrameMode();
    if (::IsWindow(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CComView::SwitchPage(int code)
{
    if (code == m_pageCode) return;
    NewRequestTag();
    NoteFullPageOrigin(code);
    m_previousCode = m_pageCode;
    // Read before m_parts changes and the units are replaced, as the hidden mark of slot 1 is lost
    // with them.
    if (IsChartPage(m_parts.page) && m_units.slots[1].unit != nullptr) m_panelWasShown = !m_units.slots[1].hidden;
    const PageCode old = m_parts;
    m_pageCode = code;
    m_parts = PageCode::From(code);
    // Panels 0xA and 0xB count as wide, whether left or entered. A move from panel 2 to 3 replaces
    // slot 2 alone, while one from 2 to 0xA builds the whole page anew.
    const bool wide = old.panel == 0xA || old.panel == 0xB || m_parts.panel == 0xA || m_parts.panel == 0xB;
    if (old.page != m_parts.page || (old.panel != m_parts.panel && wide) || (old.extra == 0) != (m_parts.extra == 0)) {
        // A change of the extra's presence moves every column, and the quote panel's kind changes with it.
        BuildPageUnits(0);
        NotifyFrameMode();
    } else {
        // Page and column set are the same here, so only the panel in slot 2 and the extra unit
        // may need replacing; the others, such as the chart, keep their state.
        m_pageUnits = PageUnits(m_parts, m_zstStyle, 0);
        int rebuilt[2] = {-1, -1};
        if (old.panel != m_parts.panel && m_pageUnits.size() > 2) {
            CreateUnit(2, UnitStock(m_pageUnits[2]), m_pageUnits[2].type, m_pageUnits[2].style);
            if (m_units.slots[2].unit) m_units.slots[2].unit->RequestData();
            rebuilt[0] = 2;
        }
        // The extra is the last unit of the page. A change to or from no extra was handled by the
        // full build above, so here one extra replaces another.
        if (old.extra != m_parts.extra && m_parts.extra != 0) {
            const int last = static_cast<int>(m_pageUnits.size()) - 1;
            CreateUnit(last, UnitStock(m_pageUnits[last]), m_pageUnits[last].type, m_pageUnits[last].style);
            if (m_units.slots[last].unit) m_units.slots[last].unit->RequestData();
            rebuilt[1] = last;
        }
        // The new tag drops the answers still on their way to the units kept: one that still waits for its
        // data (a chart whose bars an extended-market host sends) asks again, or it would wait for good.
        for (int i = 0; i < m_units.count; ++i) {
            CUnitBase* unit = m_units.slots[i].unit;
            if (unit != nullptr && i != rebuilt[0] && i != rebuilt[1] && unit->WaitsForData()) unit->RequestData();
        }
        // Mode 0 places the units and repaints them with false, as the replaced ones have already
        // asked for their data.
        LayoutUnits(0);
    }
    if (::IsWindow(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CComView::NotifyFrameMode()
{
    if (!::IsWindow(m_hWnd)) return;
    // Pages 1 and 2 have modes of their own, the multi-stock pages share 3, and the rest give 4.
    const int mode = m_parts.page == 1 ? 1 : m_parts.page == 2 ? 2 : IsMultiPage(m_parts.page) ? 3 : 4;
    HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
    // Posted: the frame changes its toolbar group after the page is built and shown, as a message of its own.
    if (top != nullptr && top != m_hWnd) ::PostMessageA(top, UM_FRAMEMODE, mode, 0);
}

// Gathers what placement needs in one value, so that units and tab bars are laid out from the same
// numbers. Before the window exists, width and height are 0.
PageGeometry CComView::Geometry() const
{
    PageGeometry g;
    RECT client = {0, 0, 0, 0};
    if (::IsWindow(m_hWnd)) ::GetClientRect(m_hWnd, &client);
    g.width = client.right;
    g.height = client.bottom;
    g.sideWidth = m_options.fixedWidth;
    g.tenWidth = m_options.fixedWidth2;
    g.leftSide = m_options.leftHqInfo;
    // An empty slot 1 does not count as hidden; then m_panelShown alone decides.
    g.sideShown = !(m_units.slots[1].unit != nullptr && m_units.slots[1].hidden) && m_panelShown;
    return g;
}

void CComView::LayoutUnits(int mode)
{
    // The rectangles come in slot order, one for each unit, so index i serves both.
    const std::vector<LayoutRect> rects = PagePlacement(m_parts, m_units.count, Geometry());
    for (int i = 0; i < m_units.count; ++i) {
        const LayoutRect& r = rects[i];
        PlaceUnit(i, RECT{r.left, r.top, r.right, r.bottom}, mode);
    }
    PlaceTabBars();
}

// The mode says what follows the placing: 0 and 1 repaint, with false and true; 2 asks for data; 3
// does nothing more.
void CComView::PlaceUnit(int index, const RECT& rect, int mode)
{
    UnitSlot& slot = m_units.slots[index];
    if (slot.unit == nullptr) return;
    slot.rect = rect;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // This WM_SIZE differs from the one Windows sends: wParam holds the left top corner, not a
    // resize kind. A rectangle from (200, 30) to (800, 430) gives 200 and 30 in wParam and 600 and
    // 400 in lParam.
    slot.unit->ProcessMsg(WM_SIZE, MAKEWPARAM(rect.left, rect.top), MAKELPARAM(width, height));
    if (mode == 0 || mode == 1)
        slot.unit->Repaint(mode == 1);
    else if (mode == 2)
        slot.unit->RequestData();
}

void CComView::PlaceTabBars()
{
    // The units are laid out before the bars exist, so this returns quietly until the side bar is
    // there. The extra bar, made a message later, is tested in the loop.
    if (!::IsWindow(m_sideTabs.m_hWnd)) return;
    const TabBarPlace place = PageTabBars(m_parts, Geometry());
    struct {
        CShapedTabBar* bar;
        const LayoutRect* r;
        int cur;
    } bars[2] = {{&m_sideTabs, &place.side, PanelToTab(m_parts.panel, m_parts.page, m_options.edition)},
                 {&m_extraTabs, &place.extra, ExtraToExtraTab(m_parts.extra)}};
    // The tab at index 7 names a different panel on page 1 than elsewhere, so its text is set
    // again at each layout.
    m_sideTabs.SetTabText(7, "单", m_parts.page == 1 ? "主力大单" : "移动筹码分布");
    for (auto& b : bars) {
        if (!::IsWindow(b.bar->m_hWnd)) continue;
        // An empty rectangle means that the page has no place for this bar.
        if (b.r->IsEmpty()) {
            b.bar->ShowWindow(SW_HIDE);
            continue;
        }
        // A panel that matches no tab gives a negative number; the first tab is marked then.
        b.bar->SetCurTab(b.cur < 0 ? 0 : b.cur);
        b.bar->RecalcLayout();
        b.bar->SetWindowPos(nullptr, b.r->left, b.r->top, b.r->Width(), b.r->Height(), SWP_NOZORDER);
        b.bar->ShowWindow(SW_SHOW);
    }
}

void CComView::UpdateTitleAndHistory()
{
    const char* name = m_stock >= 0 ? m_session.StockData().GetStockName(m_stock) : nullptr;
    // Without a stock or a name the title ends after the dash.
    m_title = std::string("组合图-") + (name ? name : "");
    if (::IsWindow(m_hWnd)) {
        HWND parent = ::GetParent(m_hWnd);
        if (parent != nullptr) ::SetWindowTextA(parent, m_title.c_str());
    }
    m_history.Visit(m_stock, IsMultiPage(m_parts.page) || m_fromMulti);
}

namespace {
// One value for the whole program, not for a view; -1 means that no period is announced.
int g_announcedAnalysisPeriod = -1;
}  // namespace

// Periods 0 to 11 are kept; anything else, such as 12, withdraws the announcement.
void AnnounceAnalysisPeriod(int period) { g_announcedAnalysisPeriod = period >= 0 && period <= 11 ? period : -1; }
int AnnouncedAnalysisPeriod() { return g_announcedAnalysisPeriod; }

// Only sets the state a function code stands for and returns 1 if it knew the code; nothing is
// shown here. The caller then shows m_stock with the new page code.
int CComView::HandleFuncCode(int funcCode)
{
    CStockDataMgr& table = m_session.StockData();
    if (funcCode >= 101 && funcCode <= 119) {
        const IndexShortcut& s = *FindIndexShortcut(funcCode);
        const uint16_t index = table.GetStockIndex(s.code, s.market);
        // An index the table lacks leaves the stock as it was, yet the style of the shortcut is
        // still taken.
        if (index != NO_STOCK) m_stock = index;
        if (s.zstStyle >= 0) m_zstStyle = s.zstStyle;
        return 1;
    }
    if (funcCode == 506 || funcCode == 507) {
        m_zstStyle = funcCode == 506 ? 1 : 2;
        return 1;
    }
    if (funcCode == 501) return 1;
    if (funcCode >= 301 && funcCode <= 322) {
        m_pendingSubIndex = funcCode;
        // Without an announced period the pending one is left untouched rather than cleared.
        if (AnnouncedAnalysisPeriod() >= 0) m_pendingPeriod = AnnouncedAnalysisPeriod();
        return 1;
    }
    if (funcCode == 900) {
        m_selectedCell = 0;
        FillCells(m_options.mulNum);
        return 1;
    }
    return 0;
}

// The pager fills the page and may move both the current stock and the selected cell. The stock it
// settles on is taken over only when it has no list of its own.
void CComView::FillCells(int count)
{
    std::vector<short> page;
    int current = m_stock;
    int selected = 0;
    m_multiCount = static_cast<short>(m_pager.FirstPage(&page, count, true, &current, &selected));
    if (!m_pager.HasList()) m_stock = current;
    m_cellStocks = page;
    m_selectedCell = selected;
}

void CComView::SelectCell(int cell)
{
    // With no units yet, the former selection stays, and BuildPageUnits applies it once they are
    // made.
    if (m_units.count == 0) return;
    m_selectedCell = cell;
    for (int i = 0; i < m_units.count; ++i)
        if (CUnitBase* u = m_units.slots[i].unit) {
            // Every unit is told, not just the chosen one, so that the cell selected before drops
            // its mark.
            u->SetSelectedCell(i == cell);
            if (::IsWindow(m_hWnd)) u->Repaint(true);
        }
}

}  // namespace units
