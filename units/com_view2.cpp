/*
 * Keeps two parallel records of a user-designed view: the split tree, which holds each cell's
 * content, group and rectangle, and the slot array, which owns the living units. Creating or
 * splitting a cell changes the tree first, then makes the unit in its slot, then copies the tree's
 * data into that slot. Nothing is placed by this; a layout pass later recomputes the tree's
 * rectangles and hands them to the units. A stock change goes from the focused unit's group to the
 * units that pass a bit-mask test, and opens the composite view when none takes it.
 */
#include "units/com_view2.h"

#include <algorithm>

#include "core/ext_market.h"
#include "core/market_session.h"
#include "core/shell_host.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "units/stand_in_unit.h"
#include "units/unit_messages.h"

namespace units {
namespace {

LayoutRect ToLayout(const RECT& r) { return LayoutRect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

FW_IMPLEMENT_DYNAMIC(CComView2, CView)

int ContentCodeOfMenuId(unsigned id)
{
    // A run of ids becomes a run of styles of one type: 33385 gives 8805, which is type 8, style
    // 805.
    if (id >= 33380 && id <= 33399) return 8800 + static_cast<int>(id - 33380);
    if (id >= ID_EXT_MARKET_FIRST && id < ID_EXT_MARKET_FIRST + kExtMarketContents)
        return 8832 + static_cast<int>(id - ID_EXT_MARKET_FIRST);
    // These give codes 0-7, that is type 0. As 0 is a valid code, "none" has to be -1.
    if (id >= 33401 && id <= 33408) return static_cast<int>(id - 33401);
    if (id >= 33409 && id <= 33412) return 1100 + static_cast<int>(id - 33409);
    static const struct {
        unsigned id;
        int code;
    } kCodes[] = {{33400, 13000}, {33413, 2000},  {33414, 3300},  {33415, 3301},  {33416, 4400},  {33417, 4401},
                  {33418, 6000},  {33419, 5500},  {33420, 5501},  {33421, 7700},  {33422, 7701},  {33423, 30000},
                  {33424, 32000}, {33425, 31301}, {33426, 16000}, {33427, 33000}, {33428, 34000}, {33429, 35000},
                  {33430, 36000}, {33431, 9000},  {33432, 11000}, {33433, 15000}, {33434, 22000}, {33435, 14000},
                  {33436, 21000}, {33437, 20000}};
    for (const auto& c : kCodes)
        if (c.id == id) return c.code;
    return -1;
}

CComView2::CComView2(const UnitViewContext& context, const ComView2Options& options, ILayoutShell& shell)
    : CUnitView(context, kCustomLayoutWindowId), m_options(options), m_shell(shell)
{
    LookUpIndexes();
}

// An index missing from the stock table becomes -1, so the units bound to it get -1 as their
// stock. The comparison with NO_STOCK is done on the 16-bit value, before it is widened to int.
void CComView2::LookUpIndexes()
{
    CStockDataMgr& table = m_session.StockData();
    const uint16_t sh = table.GetStockIndex("999999", 1);
    const uint16_t sz = table.GetStockIndex("399001", 0);
    m_shIndex = sh == NO_STOCK ? -1 : sh;
    m_szIndex = sz == NO_STOCK ? -1 : sz;
}

// The units were given pointers to this view and to m_units when made, so they go while both still
// exist.
CComView2::~CComView2() { DeleteAll(); }

// Units, tree and slot keys are emptied together, because a slot number means the same cell in all
// three. The key vector keeps its size, since CreateUnit indexes it by slot.
void CComView2::DeleteAll()
{
    DeleteUnits(m_units);
    m_tree.Clear();
    std::fill(m_slotKeys.begin(), m_slotKeys.end(), LayoutStep());
}

// Empty until the window exists, so a tree can be built before that; LayoutAll gives it real
// rectangles later.
RECT CComView2::ClientRect() const
{
    RECT r = {0, 0, 0, 0};
    if (::IsWindow(m_hWnd)) ::GetClientRect(m_hWnd, &r);
    return r;
}

// Takes the view's numbering, which is 4 below the one stored in the tree and the slots: -2 here
// is 2 there, and 3 here is 7. A group without a stock yet gives -1, a number outside the range
// gives 0.
int CComView2::StockOfGroup(int group) const
{
    if (group == -2) return m_shIndex;
    if (group == -1) return m_szIndex;
    if (group >= 0 && group <= 3) return m_groupStocks[group];
    return 0;
}

void CComView2::CreateUnit(int stock, int type, int style, int slot)
{
    if (slot < 0 || slot >= kMaxUnitSlots) return;
    UnitSlot& s = m_units.slots[slot];
    // The slot is cleared as well as the unit deleted, so that code run while the new unit is
    // being made finds no dangling pointer.
    delete s.unit;
    s.unit = nullptr;
    m_gridTypePending[slot] = false;
    // Styles 6 and 7 only say which index to show; the unit itself is made with style 0. Styles
    // 102 and 103 also choose an index below but reach the unit unchanged.
    const int passedStyle = style == 6 || style == 7 ? 0 : style;
    const UNITINIT init = {this, m_layoutPos, &m_units, slot, type, passedStyle, 1};
    // A type the factory cannot build still keeps its slot as an empty cell, so that the steps after
    // it in a layout file name the right units.
    CUnitBase* unit = nullptr;
    if (type == HQGRID_UNIT && m_grids != nullptr && ::IsWindow(m_hWnd)) {
        // A grid shows the category it was made with (its tab style's) the first time it is placed; a layout
        // file's saved category takes its place when the layout is read.
        unit = m_grids->Create(init, m_hWnd, *this);
        if (unit != nullptr) {
            m_grids->GetType(*unit, &m_slotKeys[slot].gpType, &m_slotKeys[slot].blockFlag);
            m_gridTypePending[slot] = true;
        }
    }
    if (unit == nullptr) unit = CreateDisplayUnit(init, m_names);
    // After this there is a unit to call, even for an unknown type. RegisterUnit still records the
    // type asked for, as it reads the tree and not the unit.
    if (unit == nullptr) {
        UNITINIT empty = init;
        empty.type = -1;
        unit = CreateDisplayUnit(empty, m_names);
    }
    s.unit = unit;
    // The style outranks the stock passed in, whatever group the cell belongs to.
    if (style == 6 || style == 102)
        stock = m_shIndex;
    else if (style == 7 || style == 103)
        stock = m_szIndex;
    unit->SetStock(stock);
    // What the layout's opener asked of the next K-line chart, once.
    if (type == FXT_UNIT) GivePendingChartSettings(*unit);
}

// Returns 1 when the unit took the stock and 0 for a locked cell or an empty slot, which
// ChangeStock counts. The slot must be in range; it is not checked here.
int CComView2::SetUnitStock(int slot, int stock)
{
    const LayoutNode* node = m_tree.Node(m_tree.NodeOfSlot(slot));
    if (node != nullptr && node->data.locked) return 0;
    CUnitBase* unit = m_units.slots[slot].unit;
    if (unit == nullptr) return 0;
    unit->SetStock(stock);
    return 1;
}

// Copies the tree's data for the cell into its slot, so the node must exist first; without one the
// slot stays as it was. The count only grows here: registering slot 4 makes it at least 5.
void CComView2::RegisterUnit(int slot)
{
    const LayoutNode* node = m_tree.Node(m_tree.NodeOfSlot(slot));
    if (node == nullptr) return;
    UnitSlot& s = m_units.slots[slot];
    s.type = node->data.type;
    s.style = node->data.style;
    s.group = node->data.group;
    s.rect = RECT{node->data.rect.left, node->data.rect.top, node->data.rect.right, node->data.rect.bottom};
    s.hidden = m_tree.IsSlotHidden(slot);
    m_units.count = std::max(m_units.count, slot + 1);
}

void CComView2::CreateRoot(int type, int style, int group, int isControl, int locked)
{
    DeleteAll();
    // The tree stores group numbers raised by 4, while StockOfGroup takes them as given, so the
    // two calls differ on purpose.
    m_tree.CreateRoot(ToLayout(ClientRect()), type, style, group + 4, isControl, locked);
    CreateUnit(StockOfGroup(group), type, style, 0);
    RegisterUnit(0);
    m_units.slots[0].hidden = false;
}

// Returns 1 only when a cell was added. A refused split tells the user; another failure returns 0
// silently. In both cases no unit has been made.
int CComView2::SplitUnit(int slot, int type, int style, int split, float ratio, int group, int isControl, int locked)
{
    const int id = m_tree.NodeOfSlot(slot);
    const CLayoutTree::SplitResult result =
        m_tree.SplitUnit(id, type, style, split, ratio, group + 4, isControl, locked);
    if (result == CLayoutTree::kSplitRefused) {
        m_session.Shell().ShowMessage(m_hWnd, "不要再乱折腾啦,偶受不了的啦!", "提示", MB_ICONINFORMATION);
        return 0;
    }
    if (result != CLayoutTree::kSplitDone) return 0;
    // The tree numbers the new cell last: with three units before the split, the count is now 4
    // and the new slot is 3.
    const int newSlot = m_tree.UnitCount() - 1;
    CreateUnit(StockOfGroup(group), type, style, newSlot);
    RegisterUnit(newSlot);
    // The cell that was split has given up room, so its slot is read from the tree again.
    RegisterUnit(slot);
    return 1;
}

// Mode 0 repaints, 1 repaints with true, 2 requests data, and 3 requests data only for three
// warning and big-volume types and repaints the rest. Grids have their own branch.
void CComView2::PlaceLayoutUnit(int slot, const LayoutRect& rect, int mode)
{
    UnitSlot& s = m_units.slots[slot];
    if (s.unit == nullptr) return;
    // A rectangle with room brings a hidden cell back; an empty one leaves the flag alone, and a
    // cell still hidden is skipped.
    if (!rect.IsEmpty()) s.hidden = false;
    if (s.hidden) return;
    s.rect = RECT{rect.left, rect.top, rect.right, rect.bottom};
    if (::IsWindow(m_hWnd)) {
        HDC dc = ::GetDC(m_hWnd);
        HBRUSH back = ::CreateSolidBrush(BackColor());
        ::FillRect(dc, &s.rect, back);
        ::DeleteObject(back);
        ::ReleaseDC(m_hWnd, dc);
    }
    const int width = std::max(0, rect.Width() - 1);
    const int height = std::max(0, rect.Height() - 1);
    // The unit reads this WM_SIZE differently from a window: wParam carries its position, lParam
    // its size. For a rectangle 0,0,400,300 it gets position 1,1 and size 399 by 299, which leaves
    // a one-pixel line free at the left and top.
    s.unit->ProcessMsg(WM_SIZE, MAKEWPARAM(rect.left + 1, rect.top + 1), MAKELPARAM(width, height));
    if (s.type == -1 && s.style == -1) return;
    if (CUnitBase* grid = GridAt(slot)) {
        // A grid read from a layout shows its saved category the first time it is placed.
        if (mode != 3 && m_gridTypePending[slot]) {
            m_gridTypePending[slot] = false;
            m_grids->SetType(*grid, m_slotKeys[slot].blockFlag, m_slotKeys[slot].gpType);
        }
        grid->Repaint(mode != 3);
        return;
    }
    if (mode == 0 || mode == 1)
        s.unit->Repaint(mode == 1);
    else if (mode == 2)
        s.unit->RequestData();
    else if (s.type == BIGVOL_UNIT || s.type == RADAR_UNIT || s.type == RMWARN_UNIT)
        s.unit->RequestData();
    else
        s.unit->Repaint(false);
}

void CComView2::PlaceLeaves(int mode)
{
    for (int slot = 0; slot < m_units.count; ++slot) {
        const LayoutNode* node = m_tree.Node(m_tree.NodeOfSlot(slot));
        if (node == nullptr) continue;
        // Hidden and without room, the cell is left out. A hidden cell that has a rectangle goes
        // on to PlaceLayoutUnit, which shows it.
        if (m_tree.IsSlotHidden(slot) && node->data.rect.IsEmpty()) {
            m_units.slots[slot].hidden = true;
            continue;
        }
        PlaceLayoutUnit(slot, node->data.rect, mode);
    }
}

void CComView2::LayoutAll(int mode)
{
    if (!m_tree.HasRoot()) return;
    m_tree.Relayout(0, ToLayout(ClientRect()));
    PlaceLeaves(mode);
    if (::IsWindow(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CComView2::RelayoutFrom(int nodeId, int mode)
{
    (void)nodeId;  // the tree recomputes from the root: rectangles above the node are unchanged
    LayoutAll(mode);
}

// Every bit set in flags must pass, so flags of 0 pass for any slot in range. The two stock bits
// look at the view's current stock, not the slot's own. Without a tree node, both a bit and its
// opposite fail for control and lock.
int CComView2::TestUnit(int slot, int flags) const
{
    if (slot < 0 || slot >= kMaxUnitSlots) return 0;
    const UnitSlot& s = m_units.slots[slot];
    const bool exists = s.unit != nullptr;
    const LayoutNode* node = m_tree.Node(m_tree.NodeOfSlot(slot));
    // With no focus, -100 matches none of the groups 2 to 7.
    const int focusGroup = m_units.focus >= 0 ? m_units.slots[m_units.focus].group : -100;
    const int stock = GetCurrentStock();
    const bool roomy = s.rect.right - s.rect.left >= 1 && s.rect.bottom - s.rect.top >= 1;
    const bool placeholder = s.type == -1;
    const struct {
        int bit;
        bool pass;
    } tests[] = {
        {TU_EXISTS, exists},
        {TU_EMPTY, !exists},
        {TU_SHOWN, !s.hidden},
        {TU_HIDDEN, s.hidden},
        {TU_REAL, !(s.type == -1 && s.style == -1)},
        {TU_PLACEHOLDER, placeholder},
        {TU_NOT_LIST, !IsListUnitType(s.type)},
        {TU_LIST, IsListUnitType(s.type)},
        {TU_CONTROL, node != nullptr && node->data.isControl},
        {TU_NOT_CONTROL, node != nullptr && !node->data.isControl},
        {TU_LOCKED, node != nullptr && node->data.locked},
        {TU_NOT_LOCKED, node != nullptr && !node->data.locked},
        {TU_SAME_GROUP, s.group == focusGroup},
        {TU_OTHER_GROUP, s.group != focusGroup},
        {TU_STANDARD_STOCK, stock < EXT_STOCK_BASE},
        {TU_EXTENDED_STOCK, stock >= EXT_STOCK_BASE},
        {TU_HAS_ROOM, roomy},
        {TU_NO_ROOM, !roomy},
    };
    for (const auto& t : tests)
        if ((flags & t.bit) && !t.pass) return 0;
    return 1;
}

// Returns 0 when the change is refused and 1 when it was carried out, also when that meant opening
// the composite view.
int CComView2::ChangeStock(int stock)
{
    if (stock < 0 || m_session.StockData().GetStockByIndex(stock) == nullptr) return 0;
    // The load time of the first layout lies a second ahead: the time since it is then below zero, and stock
    // changes are ignored until a second after it (a difference of tick counts, signed).
    if (static_cast<LONG>(::GetTickCount() - m_loadTime) < 1000) return 0;
    NewRequestTag();
    const int focus = m_units.focus;
    if (focus >= 0) {
        const int group = m_units.slots[focus].group - 4;
        // Stored before any test, because TestUnit reads the current stock through
        // GetCurrentStock, which takes it from here for a focused unit in these groups.
        if (group >= 0 && group <= 3) m_groupStocks[group] = static_cast<short>(stock);
    }
    // The masks differ in bit 0x1000 alone, which is tested only while linkage is off.
    const int test = m_linkage ? 0x100855 : 0x101855;
    // Settled before the loop, since units taking the stock can change what TestUnit sees.
    const bool focusPasses = focus >= 0 && TestUnit(focus, test);
    int reached = 0;
    for (int slot = 0; slot < m_units.count; ++slot) {
        if (slot != focus && !TestUnit(slot, test)) continue;
        if (slot == focus && !focusPasses) continue;
        if (SetUnitStock(slot, stock)) {
            m_units.slots[slot].unit->Repaint(true);
            ++reached;
        }
    }
    // A focused unit that passed the test but did not take the stock, as when SetUnitStock finds
    // it locked, keeps the composite view from opening.
    if (reached == 0 && !focusPasses) {
        // No unit of the layout takes the stock: it is opened in the composite view instead.
        const STOCKRECORD* r = m_session.StockData().GetStockByIndex(stock);
        ComViewRequest request;
        request.code = r->code;
        request.market = GetStockMarket(r);
        m_session.Shell().OpenComView(request);
    }
    return 1;
}

// A focused list answers with its selected stock even when it belongs to a group. Otherwise the
// group decides, and a unit outside the groups answers for itself. With no focus it is group 1's
// stock, -1 until one is set.
int CComView2::GetCurrentStock() const
{
    const int focus = m_units.focus;
    if (focus < 0) return m_groupStocks[0];
    const UnitSlot& s = m_units.slots[focus];
    if (s.unit != nullptr && IsListUnitType(s.type)) return s.unit->CurrentStock();
    if (s.group == 2) return m_shIndex;
    if (s.group == 3) return m_szIndex;
    if (s.group >= 4 && s.group <= 7) return m_groupStocks[s.group - 4];
    return s.unit != nullptr ? s.unit->CurrentStock() : -1;
}

}  // namespace units
