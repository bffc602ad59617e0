// The custom-layout view's painting and design commands: insert, content, delete, groups, fixed sizes and
// splitter drags.
#include <algorithm>

#include "core/categories.h"
#include "core/market_session.h"
#include "core/shell_host.h"
#include "core/stock_table.h"
#include "units/com_view2.h"
#include "units/panels/zhsort_unit.h"
#include "units/zhsort_set_dlg.h"
#include "units/unit_messages.h"

namespace units {
namespace {

// The composite-ranking unit's own message: its market choice changed.
constexpr UINT kRankingReload = 203;

}  // namespace

// Each shown cell gets its frame first, then its unit repaints; the focus mark comes last because
// it lies on the top edge of the focused cell's frame and the frame would otherwise cover it.
void CComView2::OnDraw(CDC* dc)
{
    const RECT client = ClientRect();
    HBRUSH back = ::CreateSolidBrush(BackColor());
    // The background is filled only when there are no units or none has the focus; with a focused
    // unit nothing here clears the area between the cells.
    if (m_units.count == 0 || m_units.focus < 0) ::FillRect(dc->m_hDC, &client, back);
    ::DeleteObject(back);
    HBRUSH frame = ::CreateSolidBrush(FrameColor());
    for (int slot = 0; slot < m_units.count; ++slot) {
        const UnitSlot& s = m_units.slots[slot];
        if (s.unit == nullptr || s.hidden) continue;
        ::FrameRect(dc->m_hDC, &s.rect, frame);
        s.unit->Repaint(false);
    }
    ::DeleteObject(frame);
    // The focus is -1 when no cell has it, so the test must come before the slot is read.
    if (m_units.focus >= 0 && !m_units.slots[m_units.focus].hidden) {
        const RECT& r = m_units.slots[m_units.focus].rect;
        HPEN red = ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ old = ::SelectObject(dc->m_hDC, red);
        ::MoveToEx(dc->m_hDC, r.left, r.top, nullptr);
        ::LineTo(dc->m_hDC, r.right, r.top);
        ::SelectObject(dc->m_hDC, old);
        ::DeleteObject(red);
    }
}

// A slot out of range or without a unit is refused and the old focus stays. The repaint is needed
// because the red mark is drawn only in OnDraw.
void CComView2::SetFocus(int slot)
{
    if (slot < 0 || slot >= m_units.count || m_units.slots[slot].unit == nullptr) return;
    m_units.focus = slot;
    if (::IsWindow(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Returns the id of the split node whose bar holds the point, not a slot number, or -1. PtInRect
// leaves out the right and bottom edges, and if bars overlap the first in the tree's order wins.
int CComView2::BarAt(POINT p) const
{
    for (const SplitterBar& bar : m_tree.Bars()) {
        const RECT r = {bar.rect.left, bar.rect.top, bar.rect.right, bar.rect.bottom};
        if (!bar.rect.IsEmpty() && ::PtInRect(&r, p)) return bar.nodeId;
    }
    return -1;
}

// The tests run in order and the first that claims an id ends the command, so a new id must not
// fall into an earlier range. What none of them claims goes to CView.
BOOL CComView2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const unsigned id = LOWORD(wParam);
    const int code = ContentCodeOfMenuId(id);
    if (code >= 0) {
        ChangeContent(code);
        return TRUE;
    }
    if (id >= ID_INSERT_LEFT && id <= ID_INSERT_BELOW) {
        InsertUnit(id);
        return TRUE;
    }
    // The four ids become groups 0 to 3 here; the tree and the slot table store them as 4 to 7.
    if (id >= ID_GROUP_FIRST && id < ID_GROUP_FIRST + 4) {
        SetFocusedGroup(static_cast<int>(id - ID_GROUP_FIRST));
        return TRUE;
    }
    if (OnLayoutCommand(id)) return TRUE;
    if (RouteGridCommand(id)) return TRUE;
    if (id >= ID_RANK_MARKET_FIRST && id <= ID_RANK_MARKET_LAST) {
        // The focused composite ranking's market choice, kept for the layout file; the unit reloads (203).
        const int focus = m_units.focus;
        if (focus >= 0 && m_units.slots[focus].type == ZHSORT_UNIT && TestUnit(focus, TU_EXISTS | TU_REAL)) {
            m_slotKeys[focus].gpType = static_cast<int>(id - ID_RANK_MARKET_FIRST);
            // The cast guards the call: the category is set only if the unit really is of this
            // class, while the reload message goes to the unit either way.
            if (auto* ranking = dynamic_cast<panels::CZhsortUnit*>(m_units.slots[focus].unit))
                ranking->SetCategory(m_slotKeys[focus].gpType);
            m_units.slots[focus].unit->ProcessMsg(kRankingReload, 0, 0);
        }
        return TRUE;
    }
    if (id == panels::kZhsortSettingsCommand) {
        // "选项" of the focused composite ranking: nine or four boards and their positions.
        const int focus = m_units.focus;
        auto* ranking = focus >= 0 ? dynamic_cast<panels::CZhsortUnit*>(m_units.slots[focus].unit) : nullptr;
        if (ranking != nullptr) {
            CZhsortSetDlg dlg(this);
            // The dialog's flag and the grid size are converted both ways: size 3 gives 0 and
            // comes back as 3, another size gives 1 and comes back as 2.
            dlg.m_four = ranking->GridSize() != 3 ? 1 : 0;
            dlg.m_order = ranking->GetBoardOrder();
            if (dlg.DoModal() == IDOK) {
                ranking->SetGridSize(dlg.m_four == 1 ? 2 : 3);
                ranking->Repaint(true);
            }
        }
        return TRUE;
    }
    if (id >= ID_CLEAR_MARK && id <= ID_LAST_MARK) {
        // The current stock's mark (0 clears it); the units repaint with it.
        if (STOCKRECORD* r = m_session.StockData().GetStockByIndex(GetCurrentStock())) {
            SetStockMark(r, static_cast<int>(id - ID_CLEAR_MARK));
            for (int slot = 0; slot < m_units.count; ++slot)
                if (TestUnit(slot, TU_EXISTS | TU_SHOWN | TU_REAL)) m_units.slots[slot].unit->Repaint(false);
        }
        return TRUE;
    }
    // There may be no node, for instance without a focused cell, so the cases below that use it
    // test it first.
    LayoutNode* node = m_tree.Node(m_tree.NodeOfSlot(m_units.focus));
    switch (id) {
    case ID_DELETE_UNIT:
        // The question only when the cell can go: the last cell stays, and the command given anyway (the
        // menu shows it grey) does nothing.
        if (CanDeleteFocusedUnit())
            DeleteFocusedUnit(m_session.Shell().ShowMessage(m_hWnd, "你确定删除此单元吗?", "提示", MB_OKCANCEL) ==
                              IDOK);
        return TRUE;
    case ID_CONTROL_UNIT:
        if (node != nullptr) node->data.isControl = !node->data.isControl;
        return TRUE;
    case ID_LOCK_UNIT:
        // A list unit can't be locked this way, nor can a hidden one.
        if (node != nullptr && TestUnit(m_units.focus, TU_SHOWN | TU_REAL | TU_NOT_LIST))
            node->data.locked = !node->data.locked;
        return TRUE;
    case ID_FIX_WIDTH:
    case ID_FIX_HEIGHT: ToggleFixedSize(id == ID_FIX_WIDTH); return TRUE;
    case ID_LINKAGE: m_linkage = !m_linkage; return TRUE;
    case ID_AUTO_PAGING: m_autoPaging = !m_autoPaging; return TRUE;
    default: return CView::OnCommand(wParam, lParam);
    }
}

// The four insert ids are read by their offset from ID_INSERT_LEFT: 0 and 1 split the focused cell
// side by side, 2 and 3 one above the other. Offsets 0 and 2 then put the new cell first. Without
// a focus nothing happens.
void CComView2::InsertUnit(unsigned command)
{
    const int focus = m_units.focus;
    if (focus < 0) return;
    const bool across = command == ID_INSERT_LEFT || command == ID_INSERT_LEFT + 1;
    if (!SplitUnit(focus, -1, -1, across ? kSplitLeftRight : kSplitTopBottom, 50, 0, 0, 0)) return;
    // The split adds the new cell as the last slot: with three units before, it is slot 3.
    const int added = m_tree.UnitCount() - 1;
    if (command == ID_INSERT_LEFT || command == ID_INSERT_LEFT + 2) {
        // The empty cell goes left or above: the two halves exchange their contents.
        LayoutNode* a = m_tree.Node(m_tree.NodeOfSlot(focus));
        LayoutNode* b = m_tree.Node(m_tree.NodeOfSlot(added));
        // Only the fields that belong to the content are exchanged. The rest, such as the
        // rectangle and the ratio, belongs to the position in the tree and must stay with its
        // node.
        LayoutNodeData first = a->data;
        LayoutNodeData second = b->data;
        std::swap(first.slot, second.slot);
        std::swap(first.type, second.type);
        std::swap(first.style, second.style);
        std::swap(first.group, second.group);
        std::swap(first.isControl, second.isControl);
        std::swap(first.locked, second.locked);
        std::swap(first.fixedWidth, second.fixedWidth);
        std::swap(first.fixedHeight, second.fixedHeight);
        a->data = first;
        b->data = second;
        // Each slot now sits in the other leaf, so both are registered again.
        RegisterUnit(focus);
        RegisterUnit(added);
    }
    // The new cell takes the focus, so the next content command fills it.
    SetFocus(added);
    LayoutAll(1);
}

// Puts another unit into the focused cell. The code holds type and style together: 2006 is type 2,
// style 6. The node is filled in first, then the unit is created and registered, and only this
// cell is placed, as its rectangle doesn't change.
void CComView2::ChangeContent(int code)
{
    const int slot = m_units.focus;
    LayoutNode* node = m_tree.Node(m_tree.NodeOfSlot(slot));
    if (node == nullptr || m_units.slots[slot].hidden) return;
    const int type = code / 1000;
    const int style = code % 1000;
    const int oldGroup = node->data.group - 4;
    // A unit outside groups 1-4 joins group 1 and takes its stock.
    int stock = oldGroup >= 0 && oldGroup <= 3 ? m_groupStocks[oldGroup] : m_groupStocks[0];
    // A cell that followed a fixed index has -2 or -1 here, so it also falls back to the first
    // group.
    int group = oldGroup >= 0 && oldGroup <= 3 ? oldGroup : 0;
    node->data.type = type;
    node->data.style = static_cast<short>(style);
    node->data.locked = 0;
    node->data.isControl = IsListUnitType(type);
    // These styles belong to no group: -2 and -1 are stored as 2 and 3, which PushStocks reads as
    // m_shIndex and m_szIndex. They are locked, so SetFocusedGroup can't move them into a group.
    if ((type == ZST_UNIT && style == 6) || (type == FXT_UNIT && style == 102)) {
        group = -2;
        node->data.locked = 1;
    } else if ((type == ZST_UNIT && style == 7) || (type == FXT_UNIT && style == 103)) {
        group = -1;
        node->data.locked = 1;
    }
    node->data.group = static_cast<short>(group + 4);
    // The old unit's saved keys must not carry over to the new one.
    m_slotKeys[slot] = LayoutStep();
    CreateUnit(stock, type, style, slot);
    RegisterUnit(slot);
    PlaceLayoutUnit(slot, node->data.rect, 1);
    if (::IsWindow(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Deleted units keep their slots, so the shown ones are counted instead of taking m_units.count:
// three slots with two hidden give 1, and the delete is refused.
bool CComView2::CanDeleteFocusedUnit() const
{
    int shown = 0;
    for (int slot = 0; slot < m_units.count; ++slot) shown += TestUnit(slot, TU_EXISTS | TU_SHOWN);
    return shown >= 2 && m_units.focus >= 0;
}

// The unit isn't destroyed: its slot stays, hidden and with an empty rectangle, so the numbers of
// the other slots don't shift.
void CComView2::DeleteFocusedUnit(bool confirmed)
{
    const int focus = m_units.focus;
    if (!confirmed || !CanDeleteFocusedUnit()) return;
    // The result is the node from which the layout is done again; a negative one leaves the cell
    // as it was.
    const int top = m_tree.CollapseUnit(m_tree.NodeOfSlot(focus));
    if (top < 0) return;
    if (CUnitBase* grid = GridAt(focus)) m_grids->HideTabBar(*grid);
    m_units.slots[focus].hidden = true;
    m_units.slots[focus].rect = RECT{0, 0, 0, 0};
    m_units.slots[focus].unit->ProcessMsg(WM_SIZE, 0, 0);
    // The focus passes to the lowest slot still shown.
    m_units.focus = -1;
    for (int slot = 0; slot < m_units.count; ++slot)
        if (TestUnit(slot, TU_EXISTS | TU_SHOWN)) {
            m_units.focus = slot;
            break;
        }
    RelayoutFrom(top, 3);
}

// Takes a group from 0 to 3. The node and the slot table each hold the group and must change
// together, as paging and the push list read it from the slot.
void CComView2::SetFocusedGroup(int group)
{
    const int slot = m_units.focus;
    LayoutNode* node = m_tree.Node(m_tree.NodeOfSlot(slot));
    if (node == nullptr || !TestUnit(slot, TU_SHOWN | TU_REAL | TU_NOT_LOCKED)) return;
    node->data.group = static_cast<short>(group + 4);
    m_units.slots[slot].group = group + 4;
    SetUnitStock(slot, m_groupStocks[group]);
    m_units.slots[slot].unit->Repaint(true);
}

// Zero means not fixed, so a cell 300 wide goes from 0 to 300 and, on the next call, back to 0.
// The other direction is passed on unchanged.
void CComView2::ToggleFixedSize(bool width)
{
    const int id = m_tree.NodeOfSlot(m_units.focus);
    LayoutNode* node = m_tree.Node(id);
    if (node == nullptr) return;
    const LayoutRect& r = node->data.rect;
    int w = node->data.fixedWidth;
    int h = node->data.fixedHeight;
    if (width)
        w = w ? 0 : r.Width();
    else
        h = h ? 0 : r.Height();
    m_tree.SetFixedSize(id, w, h);
}

// The position is in the client coordinates of the split's direction: x for side by side, y
// otherwise. With left 100, width 400 and position 220 the first child gets 120 * 100 / 400 = 30
// percent and the second 70.
void CComView2::DragSplitter(int nodeId, int position)
{
    LayoutNode* node = m_tree.Node(nodeId);
    if (node == nullptr || node->IsLeaf()) return;
    LayoutNode* first = m_tree.Node(node->first);
    LayoutNode* second = m_tree.Node(node->second);
    const bool across = node->data.split == kSplitLeftRight;
    const LayoutRect& r = node->data.rect;
    const int start = across ? r.left : r.top;
    const int extent = across ? r.Width() : r.Height();
    if (extent <= 0) return;
    const float f = static_cast<float>(position - start) * 100.0f / static_cast<float>(extent);
    // One fixed child is enough to refuse the drag, but only a size fixed in the split's own
    // direction counts.
    const bool fixed = across ? (first->data.fixedWidth || second->data.fixedWidth)
                              : (first->data.fixedHeight || second->data.fixedHeight);
    // A position too near an edge is ignored, not moved to the limit: in a width of 400, an offset
    // of 12 gives exactly 3 and is refused.
    if (!(f > 3.0f && f < 97.0f) || fixed) return;
    first->data.ratio = f;
    second->data.ratio = 100.0f - f;
    LayoutAll(0);
}

}  // namespace units
