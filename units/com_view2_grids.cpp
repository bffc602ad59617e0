// The custom-layout view's grid units and its side of the host links: the grid and list commands and
// messages routed to the right grid, request tags, answers routed to the unit that asked, and the push
// subscription of the stocks the layout shows.
#include <windows.h>

#include <cstring>
#include <vector>

#include "core/blocks.h"
#include "core/market_session.h"
#include "core/shell_host.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "net/logic/host_codec.h"
#include "units/intraday/zst_unit.h"
#include "net/host_connection.h"
#include "net/logic/request_id.h"
#include "units/com_view2.h"
#include "units/logic/stock_paging.h"
#include "units/unit_answers.h"
#include "units/unit_messages.h"

namespace units {
namespace {

// Both ends belong to the range.
bool InRange(unsigned id, unsigned first, unsigned last) { return id >= first && id <= last; }

// The two sets differ only in the lock: a locked grid passes the second but not the first.
constexpr int kGridFocusTests = TU_EXISTS | TU_SHOWN | TU_REAL | TU_NOT_LOCKED;
constexpr int kGridShownTests = TU_EXISTS | TU_SHOWN | TU_REAL;

// The request kinds of the grids' answers inside a layout (the grid's own answer types).
constexpr int kGridAnswerQuote = 99;
constexpr int kGridAnswerExtended = 100;

}  // namespace

// Takes nothing here; RouteGridCommand offers it the commands that found no grid and ignores the
// result.
bool CComView2::SendToGridView(unsigned) { return false; }

// Callers rely on a result that isn't null to mean that the slot is valid and m_grids is set, and
// use both without another test. A hidden grid is still returned, so those that need a shown one
// must test for it.
CUnitBase* CComView2::GridAt(int slot) const
{
    if (slot < 0 || slot >= m_units.count || m_grids == nullptr) return nullptr;
    const UnitSlot& s = m_units.slots[slot];
    if (s.unit == nullptr || s.type != HQGRID_UNIT || !m_grids->IsGrid(*s.unit)) return nullptr;
    return s.unit;
}

std::vector<DrawnText> CComView2::DrawnTexts(int slot)
{
    CUnitBase* grid = GridAt(slot);
    if (grid == nullptr) return CUnitView::DrawnTexts(slot);
    // The grid paints first, so that the texts read next belong to its present state.
    grid->Repaint(false);
    return m_grids->ShownTexts(*grid);
}

// The focused grid comes first, under its own tests; then the lowest other slot that passes
// otherTests. Returns a slot, or -1 if no grid fits.
int CComView2::ChooseGrid(int focusTests, int otherTests) const
{
    const int focus = m_units.focus;
    if (GridAt(focus) != nullptr && TestUnit(focus, focusTests)) return focus;
    for (int slot = 0; slot < m_units.count; ++slot)
        if (slot != focus && GridAt(slot) != nullptr && TestUnit(slot, otherTests)) return slot;
    return -1;
}

// Like ChooseGrid, but the only condition is that the grid's type isn't fixed, so a message can't
// replace the list of a grid meant to keep it.
int CComView2::FreeGrid() const
{
    const int focus = m_units.focus;
    if (CUnitBase* grid = GridAt(focus); grid != nullptr && !m_grids->IsTypeFixed(*grid)) return focus;
    for (int slot = 0; slot < m_units.count; ++slot)
        if (CUnitBase* grid = GridAt(slot); grid != nullptr && !m_grids->IsTypeFixed(*grid)) return slot;
    return -1;
}

// True means that the id is a grid command, even if no grid could take it; OnCommand then stops.
// False lets OnCommand go on with its later tests.
bool CComView2::RouteGridCommand(unsigned id)
{
    const WPARAM command = id;
    // Expects -1 or a slot for which GridAt has already found a grid, since the pointer isn't
    // tested again.
    auto toGrid = [&](int slot) {
        if (slot < 0) return false;
        GridAt(slot)->ProcessMsg(WM_COMMAND, command, 0);
        return true;
    };
    const int focus = m_units.focus;
    // Meant for the focused grid alone: if that can't take it, no other grid gets it.
    if (id == ID_BATCH_OPERATE) {
        if (GridAt(focus) != nullptr && TestUnit(focus, kGridFocusTests)) toGrid(focus);
        return true;
    }
    if (id == ID_GRID_KIND) {
        // Unlike the batch command, this one also reaches a locked grid.
        if (GridAt(focus) != nullptr && TestUnit(focus, kGridShownTests)) toGrid(focus);
        return true;
    }
    if (id == ID_GRID_COLUMNS) {
        // No test is asked of a focused grid, while another grid must be shown, real and not
        // locked.
        if (!toGrid(ChooseGrid(0, kGridFocusTests))) SendToGridView(id);
        return true;
    }
    if (InRange(id, 32100, 32147) || InRange(id, 33696, 33795) || InRange(id, 33796, 33895) ||
        InRange(id, 9123, 9154) || InRange(id, 9201, 9252)) {
        toGrid(ChooseGrid(kGridFocusTests, kGridFocusTests));
        return true;
    }
    // For these two ranges the focused grid may be locked; a grid chosen in its place may not. The
    // first range is also dropped when no grid takes it, instead of going on to SendToGridView.
    const bool shownOnly = InRange(id, 33896, 33995) || InRange(id, 9300, 9364);
    if (shownOnly || InRange(id, 31977, 32002) || InRange(id, 32845, 32862)) {
        if (!toGrid(ChooseGrid(shownOnly ? kGridShownTests : kGridFocusTests, kGridFocusTests)) &&
            !InRange(id, 33896, 33995))
            SendToGridView(id);
        return true;
    }
    // 32795 and 32796 are left out and stay unhandled here, so OnCommand can pass them on.
    if (InRange(id, ID_LIST_CHOOSE, ID_LIST_CHOOSE + 5) && id != 32795 && id != 32796) {
        CUnitBase* grid = GridAt(focus);
        if (grid == nullptr) return false;
        if (id == ID_LIST_CHOOSE) {
            ChooseFromList(focus);
        } else if (id == ID_LIST_OPEN) {
            // Without a record nothing opens, but the command still counts as handled.
            const STOCKRECORD* r = m_session.StockData().GetStockByIndex(grid->CurrentStock());
            if (r != nullptr) {
                ComViewRequest request;
                request.code = r->code;
                request.market = GetStockMarket(r);
                m_session.Shell().OpenComView(request);
            }
        } else {
            toGrid(focus);
        }
        return true;
    }
    return false;
}

// The messages pack their values differently: the list message has its first argument in the high
// word, and the ranking message passes lParam before wParam. Keep the order when adding a case.
bool CComView2::RouteGridMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int slot = FreeGrid();
    if (slot < 0) return false;
    CUnitBase& grid = *GridAt(slot);
    switch (message) {
    case UM_GRID_SHOWLIST: m_grids->ShowList(grid, HIWORD(wParam), LOWORD(wParam)); break;
    case UM_FUNC_CODE: m_grids->Preset(grid, static_cast<int>(wParam)); break;
    case UM_GRID_RANKING_MSG: m_grids->ShowRanking(grid, static_cast<int>(lParam), static_cast<int>(wParam)); break;
    case UM_GRID_WIZARD: m_grids->JumpTo(grid, WizardTarget::FromMessage(static_cast<intptr_t>(wParam), lParam)); break;
    default: return false;
    }
    return true;
}

// An answer goes one of three ways: a page to the grid that asked, another answer under the
// current tag to the grid in its slot, the rest to CUnitView.
void CComView2::TakeAnswer(const HostAnswer& answer)
{
    const int kind = answer.kind;
    if (kind != kQuoteHost && kind != kExtMarketHost) return;
    const ReplyHeader& header = answer.header;
    int slot = -1, subKind = 0;
    SplitUnitAnswerType(header.answerType, &slot, &subKind);
    // Link and sub-kind must agree: 100 counts as a page only on link 1, and 99 only on link 0.
    const bool gridAnswer = (kind == 1 && subKind == kGridAnswerExtended) || (kind == 0 && subKind == kGridAnswerQuote);
    if (gridAnswer) {
        // A grid's page: only the answer to the view's current tag, only to a grid still in that slot.
        if (header.requestId == m_requestTag)
            if (CUnitBase* grid = GridAt(slot)) grid->OnAnswer(subKind, answer);
        // The queue is told even when the answer is stale or the grid is gone, because the reply
        // has arrived all the same. Priority 2 is not reported.
        if (CSendQueue* queue = LinkQueue(kind); queue && header.priority != 2) queue->OnPageAnswer(header.priority);
        return;
    }
    if (CSendQueue* queue = LinkQueue(kind); queue && header.priority != 2) queue->OnPageAnswer(header.priority);
    // The grids' other answers are served here too: the unit host hands a grid slot nothing.
    if (header.answerType != kPushAnswerType && header.requestId == m_requestTag)
        if (CUnitBase* grid = GridAt(slot)) {
            // A hidden grid's answer is dropped here and not handed to the base class.
            if (!m_units.slots[slot].hidden) grid->OnAnswer(subKind, answer);
            return;
        }
    CUnitView::TakeAnswer(answer);
}

// The list is loaded once before the loop. A hidden grid gets its tabs rebuilt too, but only shown
// ones are placed again.
void CComView2::OnTabsChanged()
{
    LoadSelfSelectList();
    for (int slot = 0; slot < m_units.count; ++slot) {
        CUnitBase* grid = GridAt(slot);
        if (grid == nullptr) continue;
        m_grids->BuildTabs(*grid, 0);
        const LayoutNode* node = m_tree.Node(m_tree.NodeOfSlot(slot));
        if (node != nullptr && !m_units.slots[slot].hidden) PlaceLayoutUnit(slot, node->data.rect, 0);
    }
}

// The set has a limit, so the order gives the priority: group stocks with their related ones, then
// the two indexes, then the units' own stocks.
std::vector<short> CComView2::PushStocks() const
{
    CPushSet set(kMaxPushStocks);
    CStockDataMgr& table = m_session.StockData();
    bool groupUsed[4] = {}, shUsed = false, szUsed = false;
    for (int slot = 0; slot < m_units.count; ++slot) {
        if (!TestUnit(slot, TU_EXISTS | TU_SHOWN)) continue;
        const int group = m_units.slots[slot].group;
        // Stored groups 4 to 7 map to 0 to 3, so 6 marks groupUsed[2]; 2 and 3 stand for the fixed
        // indexes.
        if (group >= 4 && group <= 7) groupUsed[group - 4] = true;
        shUsed |= group == 2;
        szUsed |= group == 3;
    }
    for (int g = 0; g < 4; ++g) {
        if (!groupUsed[g] || m_groupStocks[g] < 0) continue;
        set.Add(m_groupStocks[g]);
        const STOCKRECORD* r = table.GetStockByIndex(m_groupStocks[g]);
        // The group's stock is already in the set; only the related records are skipped for an
        // extended market.
        if (r == nullptr || m_groupStocks[g] >= EXT_STOCK_BASE) continue;
        const STOCKRECORD* related[kMaxPushStocks];
        const int n = table.GetRelatedStockRecords(r, related, kMaxPushStocks);
        for (int i = 0; i < n && !set.Full(); ++i) {
            const uint16_t index = table.GetStockIndex(related[i]->code, GetStockMarket(related[i]));
            if (index != NO_STOCK) set.Add(index);
        }
    }
    if (shUsed) set.Add(m_shIndex);
    if (szUsed) set.Add(m_szIndex);
    for (int slot = 0; slot < m_units.count; ++slot)
        if (TestUnit(slot, TU_EXISTS | TU_SHOWN | TU_REAL | TU_NOT_LIST)) {
            set.Add(m_units.slots[slot].unit->CurrentStock());
            // An intraday chart's overlaid instruments follow their quotes too.
            if (const auto* chart = dynamic_cast<const CZstUnit*>(m_units.slots[slot].unit))
                for (int k = 0; k < chart->GetOverlayCount(); ++k) set.Add(chart->GetOverlayStock(k));
        }
    return set.Stocks();
}

// Does nothing without a codec or while a download runs. The stocks are split by market kind,
// since each kind has its own key type and request.
void CComView2::RequestPushList()
{
    if (m_codec == nullptr || m_session.Shell().DownloadRunning()) return;
    CPushSet set(kMaxPushStocks);
    for (short s : PushStocks()) set.Add(s);
    std::vector<short> standard, extended;
    set.Split(&standard, &extended);
    CStockDataMgr& table = m_session.StockData();
    // The arrays need no bounds test below because the set they are filled from has the same
    // limit.
    QuoteKey keys[kMaxPushStocks];
    STOCKKEY extKeys[kMaxPushStocks];
    int count = 0, extCount = 0;
    for (short s : standard) {
        const STOCKRECORD* r = table.GetStockByIndex(s);
        // A missing record gets 255 and fails the next test, so r is read only when it is there.
        const uint8_t market = r != nullptr ? GetStockMarket(r) : 255;
        if (market > 1) continue;
        QuoteKey& k = keys[count++];
        std::memset(&k, 0, sizeof k);
        k.market = market;
        // The key was zeroed before, so a code shorter than six characters is padded with zeros.
        std::memcpy(k.code, r->code, strnlen(r->code, 6));
    }
    for (short s : extended) {
        const STOCKRECORD* r = table.GetStockByIndex(s);
        if (r == nullptr) continue;
        STOCKKEY& k = extKeys[extCount++];
        std::memset(&k, 0, sizeof k);
        k.market = r->market;
        // One character less than the field is copied, which keeps its last byte zero.
        std::memcpy(k.code, r->code, strnlen(r->code, sizeof k.code - 1));
    }
    if (count == 0 && extCount == 0) return;
    // The push goes under the view's tag: a new one would drop the answers its units still wait for
    // (a chart's bars asked just before the timer came).
    if (m_requestTag == 0) NewRequestTag();
    // Both requests share the tag and the push answer type; by that type TakeAnswer keeps the
    // pushes away from the grids and leaves them to the base class.
    const ::RequestTag tag{m_requestTag, kPushAnswerType, 2};
    if (count > 0) m_codec->RequestQuoteList(tag, keys, count);
    if (extCount > 0) m_codec->RequestExtQuoteList(tag, extKeys, extCount);
}

}  // namespace units
