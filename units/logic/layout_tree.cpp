/*
 * Holds nested rectangles as a binary tree in a fixed array, where the children of node n sit at
 * 2n + 1 and 2n + 2, so a node's id is also its index. CreateRoot comes first; SplitUnit then
 * turns a leaf into an inner node, moves its unit to the first child and gives the new unit the
 * next slot. Ratios and fixed sizes are the input and rectangles are derived: FixSizesUpward
 * carries minimum sizes towards the root, Relayout pushes rectangles down. Collapsed units keep
 * node and slot, so slot numbers hold until Clear. Flatten turns the shown part back into a list
 * of steps.
 */
#include "units/logic/layout_tree.h"

#include <algorithm>

namespace units {
namespace {

void SetUnitData(LayoutNodeData& d, int type, int style, int groupCode, int isControl, int locked)
{
    d.type = type;
    d.style = static_cast<short>(style);
    d.group = static_cast<short>(groupCode);
    d.isControl = isControl;
    d.locked = locked;
}

}  // namespace

// The limits match the tests in ComputeSplitRects, so a split is either a real cut or gives one
// side everything: 0.5 becomes 0, 99.5 becomes 100 and 99 stays 99.
float ClampSplitRatio(float ratio)
{
    if (!(ratio >= 1.0f)) return 0.0f;  // NaN too
    if (ratio > 99.0f) return 100.0f;
    return ratio;
}

void CLayoutTree::Clear()
{
    std::fill(m_nodes.begin(), m_nodes.end(), LayoutNode());
    std::fill(m_used.begin(), m_used.end(), false);
    std::fill(m_hidden.begin(), m_hidden.end(), false);
    m_hasRoot = false;
    m_unitCount = 0;
}

const LayoutNode* CLayoutTree::Node(int id) const
{
    // The array has its full size from the start, so an index in range may still belong to no
    // node; the used flag decides.
    if (id < 0 || id >= kMaxNodes || !m_used[id]) return nullptr;
    return &m_nodes[id];
}

LayoutNode* CLayoutTree::Node(int id)
{
    if (id < 0 || id >= kMaxNodes || !m_used[id]) return nullptr;
    return &m_nodes[id];
}

int CLayoutTree::NodeOfSlot(int slot) const
{
    if (slot < 0) return -1;
    for (int id = 0; id < kMaxNodes; ++id)
        if (m_used[id] && m_nodes[id].IsLeaf() && m_nodes[id].data.slot == slot) return id;
    return -1;
}

bool CLayoutTree::IsSlotHidden(int slot) const
{
    if (slot < 0 || slot >= m_unitCount) return true;
    if (m_hidden[slot]) return true;
    // The flag covers units created or collapsed without room; the rectangle test adds units the
    // layout has squeezed to nothing. NodeOfSlot may return -1, which Node turns into null.
    const LayoutNode* n = Node(NodeOfSlot(slot));
    return n == nullptr || n->data.rect.IsEmpty();
}

void CLayoutTree::Register(int slot, bool hidden)
{
    // The slot must be below kMaxUnits; SplitUnit checks that before it changes anything. The
    // count never falls until Clear, not even when a unit collapses.
    m_hidden[slot] = hidden;
    m_unitCount = std::max(m_unitCount, slot + 1);
}

void CLayoutTree::CreateRoot(const LayoutRect& client, int type, int style, int groupCode, int isControl, int locked)
{
    Clear();
    LayoutNode& root = m_nodes[0];
    root.data.id = 0;
    root.data.split = kSplitNone;
    root.data.ratio = 100.0f;
    root.data.rect = client;
    SetUnitData(root.data, type, style, groupCode, isControl, locked);
    root.data.slot = 0;
    m_used[0] = true;
    m_hasRoot = true;
    Register(0, false);
}

CLayoutTree::SplitResult CLayoutTree::SplitUnit(int id, int type, int style, int split, float ratio, int groupCode,
                                                int isControl, int locked)
{
    LayoutNode* leaf = Node(id);
    if (leaf == nullptr || !leaf->IsLeaf() || leaf->data.slot < 0) return kSplitNotLeaf;
    ratio = ClampSplitRatio(ratio);
    // Node 510 gets children 1021 and 1022; node 511 would need 1023 and 1024 and is refused.
    // Nesting therefore ends nine levels below the root, however many slots are free.
    const int firstId = 2 * id + 1;
    if (firstId + 1 >= kMaxNodes || m_unitCount >= kMaxUnits) return kSplitRefused;

    LayoutNode& first = m_nodes[firstId];
    LayoutNode& second = m_nodes[firstId + 1];
    first = LayoutNode();
    // The old unit moves down with its slot, fixed sizes and group. The copy has to be taken
    // before the leaf's own data is reset below.
    first.data = leaf->data;
    first.data.id = firstId;
    first.data.split = kSplitNone;
    first.data.ratio = 100.0f - ratio;
    first.parent = id;

    second = LayoutNode();
    second.data.id = firstId + 1;
    second.data.split = split;
    second.data.ratio = ratio;
    SetUnitData(second.data, type, style, groupCode, isControl, locked);
    // The count is read before Register raises it, so this is the first unused slot.
    second.data.slot = m_unitCount;
    second.parent = id;

    LayoutNodeData& inner = leaf->data;
    inner.split = split;
    inner.slot = -1;
    SetUnitData(inner, -1, -1, -1, 0, 1);
    // From here on the node's minimum comes from its children; FixSizesUpward fills it in when a
    // size is set or a unit collapses.
    inner.fixedWidth = 0;
    inner.fixedHeight = 0;
    leaf->first = firstId;
    leaf->second = firstId + 1;
    m_used[firstId] = true;
    m_used[firstId + 1] = true;

    ComputeSplitRects(first.data, second.data, inner.rect, split);
    // Just the new unit can be flagged here. At a ratio of 100 the old unit gets an empty
    // rectangle instead, which IsSlotHidden also counts.
    Register(second.data.slot, ratio < 1.0f);
    return kSplitDone;
}

void CLayoutTree::ComputeSplitRects(LayoutNodeData& first, LayoutNodeData& second, const LayoutRect& r, int split)
{
    if (split == kSplitNone) return;
    // The cut depends on the first side's ratio alone; the second side takes what is left.
    const float a = first.ratio;
    if (a < 1.0f) {
        first.rect = LayoutRect{r.left, r.top, r.left, r.top};
        second.rect = r;
    } else if (a > 99.0f) {
        first.rect = r;
        second.rect = LayoutRect{r.right, r.bottom, r.right, r.bottom};
    } else {
        const bool across = split == kSplitLeftRight;
        const int start = across ? r.left : r.top;
        const int end = across ? r.right : r.bottom;
        const int extent = end - start;
        // With an extent of 800 and a ratio of 25 the cut falls at 200. A first side with a
        // minimum of 300 moves it to 300; otherwise a second side with a minimum of 700 moves it
        // to 100.
        int cut = start + static_cast<int>(a * 0.01 * extent);
        const int m = across ? first.fixedWidth : first.fixedHeight;
        const int n = across ? second.fixedWidth : second.fixedHeight;
        int firstAll = 0;
        int secondAll = 0;
        // The first side's minimum has priority: the second's is looked at just when the first
        // already fits. A side whose minimum exceeds the whole extent takes all of it and the
        // other becomes empty.
        if (m >= cut - start) {
            if (extent < m)
                firstAll = 1;
            else
                cut = start + m;
        } else if (n >= end - cut) {
            if (extent < n)
                secondAll = 1;
            else
                cut = end - n;
        }
        if (firstAll) cut = end;
        if (secondAll) cut = start;
        first.rect = r;
        second.rect = r;
        if (across) {
            first.rect.right = cut;
            second.rect.left = cut;
        } else {
            first.rect.bottom = cut;
            second.rect.top = cut;
        }
    }
    // The cut handles one axis, so a side can still be too small on the other. It then grows right
    // or down, possibly past r; empty sides are skipped so that a hidden unit does not reappear.
    for (LayoutNodeData* d : {&first, &second}) {
        if (d->rect.IsEmpty()) continue;
        if (d->fixedWidth > 0 && d->rect.Width() < d->fixedWidth) d->rect.right = d->rect.left + d->fixedWidth;
        if (d->fixedHeight > 0 && d->rect.Height() < d->fixedHeight) d->rect.bottom = d->rect.top + d->fixedHeight;
    }
}

// Works from parent to child, because each pair is cut out of its parent's finished rectangle.
// Started at an inner node, it takes that node's current rectangle as given and the client
// argument has no effect.
void CLayoutTree::Relayout(int id, const LayoutRect& client)
{
    LayoutNode* node = Node(id);
    if (node == nullptr) return;
    if (id == 0) node->data.rect = client;
    if (node->IsLeaf()) return;
    LayoutNode& first = m_nodes[node->first];
    LayoutNode& second = m_nodes[node->second];
    ComputeSplitRects(first.data, second.data, node->data.rect, node->data.split);
    Relayout(node->first, client);
    Relayout(node->second, client);
}

// A size of 0 means no minimum, and negative values become 0. Rectangles do not change here; they
// follow at the next Relayout.
void CLayoutTree::SetFixedSize(int id, int width, int height)
{
    LayoutNode* node = Node(id);
    if (node == nullptr) return;
    node->data.fixedWidth = std::max(0, width);
    node->data.fixedHeight = std::max(0, height);
    FixSizesUpward(id);
}

void CLayoutTree::FixSizesUpward(int id)
{
    const LayoutNode* node = Node(id);
    if (node == nullptr) return;
    // Goes from the nearest parent to the root, since each level reads the sums of the level
    // below. Minimums add up along the split and the larger one counts across it: 200x100 beside
    // 150x300 gives 350x300.
    for (int p = node->parent; p >= 0; p = m_nodes[p].parent) {
        LayoutNode& inner = m_nodes[p];
        const LayoutNodeData& a = m_nodes[inner.first].data;
        const LayoutNodeData& b = m_nodes[inner.second].data;
        if (inner.data.split == kSplitLeftRight) {
            inner.data.fixedWidth = a.fixedWidth + b.fixedWidth;
            inner.data.fixedHeight = std::max(a.fixedHeight, b.fixedHeight);
        } else {
            inner.data.fixedHeight = a.fixedHeight + b.fixedHeight;
            inner.data.fixedWidth = std::max(a.fixedWidth, b.fixedWidth);
        }
    }
}

int CLayoutTree::CollapseUnit(int id)
{
    LayoutNode* node = Node(id);
    if (node == nullptr || !node->IsLeaf()) return -1;
    int top = id;
    // Climbs as long as the sibling has no room either, so an ancestor with nothing left to show
    // gives up its share too. The first sibling that still has a share gets 100 percent. With
    // leaves 1 and 2 under the root, collapsing 2 sets node 1 to 100 and returns 0.
    for (int cur = id;;) {
        LayoutNode& n = m_nodes[cur];
        n.data.ratio = 0.0f;
        n.data.fixedWidth = 0;
        n.data.fixedHeight = 0;
        // Shrinks to its top left corner at once, while the sibling's rectangle grows only when
        // the caller runs Relayout on the returned node.
        n.data.rect = LayoutRect{n.data.rect.left, n.data.rect.top, n.data.rect.left, n.data.rect.top};
        top = cur;
        if (n.parent < 0) break;
        LayoutNode& parent = m_nodes[n.parent];
        LayoutNode& sibling = m_nodes[parent.first == cur ? parent.second : parent.first];
        top = n.parent;
        if (sibling.data.ratio >= 1.0f) {
            sibling.data.ratio = 100.0f;
            break;
        }
        cur = n.parent;
    }
    if (node->data.slot >= 0 && node->data.slot < kMaxUnits) m_hidden[node->data.slot] = true;
    // Runs after the loop so that the zeroed sizes also leave the sums of ancestors the climb did
    // not reach.
    FixSizesUpward(id);
    return top;
}

std::vector<SplitterBar> CLayoutTree::Bars() const
{
    std::vector<SplitterBar> bars;
    for (int id = 0; id < kMaxNodes; ++id) {
        if (!m_used[id] || m_nodes[id].IsLeaf()) continue;
        const LayoutRect& a = m_nodes[m_nodes[id].first].data.rect;
        const LayoutRect& b = m_nodes[m_nodes[id].second].data.rect;
        SplitterBar bar;
        bar.split = m_nodes[id].data.split;
        bar.nodeId = id;
        if (!a.IsEmpty() && !b.IsEmpty()) {
            // The bar reaches two units into each side: a cut at 300 gives 298 to 302. A pair with
            // an empty side keeps its entry with a zero rectangle.
            if (bar.split == kSplitLeftRight)
                bar.rect = LayoutRect{a.right - 2, a.top, b.left + 2, b.bottom};
            else
                bar.rect = LayoutRect{a.left, a.bottom - 2, b.right, b.top + 2};
        }
        bars.push_back(bar);
    }
    return bars;
}

std::vector<int> CLayoutTree::Leaves() const
{
    std::vector<int> leaves;
    for (int slot = 0; slot < m_unitCount; ++slot) {
        const int id = NodeOfSlot(slot);
        if (id >= 0) leaves.push_back(id);
    }
    return leaves;
}

// Finds the unit that stands for a whole subtree when the steps are replayed. That is the first
// child's side, where SplitUnit leaves the old unit, unless that side has no share.
int CLayoutTree::Representative(int id) const
{
    while (id >= 0 && !m_nodes[id].IsLeaf()) {
        const LayoutNode& n = m_nodes[id];
        id = m_nodes[n.first].data.ratio > 1.0f ? n.first : n.second;
    }
    return id;
}

// Emits a node's own split before those of its children, so the unit being split already has a
// step. When one side alone is shown there is no step, and that side takes the whole area.
void CLayoutTree::Walk(int id, std::vector<FlatStep>& steps, std::vector<int>& stepOfSlot) const
{
    const LayoutNode& n = m_nodes[id];
    if (n.IsLeaf()) return;
    const LayoutNode& first = m_nodes[n.first];
    const LayoutNode& second = m_nodes[n.second];
    const bool firstShown = first.data.ratio > 1.0f;
    const bool secondShown = second.data.ratio > 1.0f;
    if (firstShown && secondShown) {
        const int from = m_nodes[Representative(n.first)].data.slot;
        const int to = m_nodes[Representative(n.second)].data.slot;
        FlatStep step;
        step.slot = to;
        // This is an index into the steps, not a slot. If unit 1 splits off 0, 2 off 1 and 3 off
        // 0, the steps hold slots 0, 1, 3, 2, and slot 2 refers to step 1.
        step.splitWhich = stepOfSlot[from];
        step.split = n.data.split;
        step.ratio = second.data.ratio;
        stepOfSlot[to] = static_cast<int>(steps.size());
        steps.push_back(step);
    }
    if (firstShown) Walk(n.first, steps, stepOfSlot);
    if (secondShown) Walk(n.second, steps, stepOfSlot);
}

std::vector<FlatStep> CLayoutTree::Flatten() const
{
    std::vector<FlatStep> steps;
    if (!m_hasRoot) return steps;
    std::vector<int> stepOfSlot(kMaxUnits, -1);
    FlatStep root;
    // Representative ends at a leaf even when all units are collapsed, so a tree with a root gives
    // at least one step.
    root.slot = m_nodes[Representative(0)].data.slot;
    stepOfSlot[root.slot] = 0;
    steps.push_back(root);
    Walk(0, steps, stepOfSlot);
    return steps;
}

}  // namespace units
