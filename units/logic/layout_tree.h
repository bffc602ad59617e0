// The split tree of a custom layout: the root covers the view's client area, every inner node splits
// its rectangle left/right or top/bottom by a percentage and every leaf holds one unit, named by its
// slot in the host's unit table. Pure geometry and bookkeeping; the view owns the unit objects.
#pragma once

#include <vector>

namespace units {

struct LayoutRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const LayoutRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

enum : int { kSplitNone = 0, kSplitLeftRight = 1, kSplitTopBottom = -1 };

struct LayoutNodeData {
    int id = 0;  // 0 for the root, 2n + 1 and 2n + 2 for the children of node n
    int split = kSplitNone;
    float ratio = 100.0f;  // share of the parent in percent
    LayoutRect rect;
    int type = -1;      // unit type, -1 for an inner node
    int isControl = 0;  // a list or grid whose selection drives its group
    int slot = -1;      // the unit's slot in the host table, -1 for an inner node
    short style = -1;
    short group = -1;  // 4-7 groups 1-4, 3 Shenzhen index, 2 Shanghai index
    int locked = 1;
    int fixedWidth = 0;
    int fixedHeight = 0;
};

struct LayoutNode {
    LayoutNodeData data;
    int parent = -1;
    int first = -1;  // ids of the children, -1 for a leaf
    int second = -1;
    bool IsLeaf() const { return first < 0; }
};

// One step of a saved layout: the unit of `slot` splits off the unit of step `splitWhich`.
struct FlatStep {
    int slot = 0;
    int splitWhich = -1;
    int split = kSplitNone;
    float ratio = 100.0f;
};

// A splitter bar between the two sides of an inner node.
struct SplitterBar {
    int split = kSplitNone;
    int nodeId = 0;
    LayoutRect rect;  // (x1, y1, x2, y2); zero size when either side is empty
};

class CLayoutTree {
public:
    static constexpr int kMaxNodes = 1024;
    static constexpr int kMaxUnits = 50;

    enum SplitResult { kSplitDone = 1, kSplitNotLeaf = 0, kSplitRefused = -1 };

    void Clear();
    bool HasRoot() const { return m_hasRoot; }
    const LayoutNode* Node(int id) const;
    LayoutNode* Node(int id);
    // The leaf that holds the unit of a slot; -1 when none.
    int NodeOfSlot(int slot) const;
    int UnitCount() const { return m_unitCount; }
    // Slots whose unit was created with no room (a split ratio below 1) or collapsed later.
    bool IsSlotHidden(int slot) const;

    // Starts a tree of one unit in slot 0 covering the client area.
    void CreateRoot(const LayoutRect& client, int type, int style, int groupCode, int isControl, int locked);
    // Splits the leaf `id`; the new unit takes the next slot. The ratio is the new unit's share.
    // kSplitRefused when the children's ids or the unit table would overflow: nothing changes then.
    SplitResult SplitUnit(int id, int type, int style, int split, float ratio, int groupCode, int isControl,
                          int locked);

    // Places both children of an inner node inside R.
    static void ComputeSplitRects(LayoutNodeData& first, LayoutNodeData& second, const LayoutRect& r, int split);
    // Recomputes every rectangle below `id` (the root takes the client rectangle).
    void Relayout(int id, const LayoutRect& client);
    void FixSizesUpward(int id);
    // Deletes the unit of a leaf: it keeps its slot with no room; returns the highest node reached,
    // from which the caller lays out again. -1 when id is not a leaf.
    int CollapseUnit(int id);
    void SetFixedSize(int id, int width, int height);

    std::vector<SplitterBar> Bars() const;
    // The leaves in slot order.
    std::vector<int> Leaves() const;
    // The steps that rebuild the shown part of the tree, as the layout file stores them.
    std::vector<FlatStep> Flatten() const;

private:
    int Representative(int id) const;
    void Walk(int id, std::vector<FlatStep>& steps, std::vector<int>& stepOfSlot) const;
    void Register(int slot, bool hidden);

    std::vector<LayoutNode> m_nodes = std::vector<LayoutNode>(kMaxNodes);
    std::vector<bool> m_used = std::vector<bool>(kMaxNodes, false);
    std::vector<bool> m_hidden = std::vector<bool>(kMaxUnits, false);
    bool m_hasRoot = false;
    int m_unitCount = 0;
};

// A ratio as the tree keeps it: below 1 is 0, above 99 is 100.
float ClampSplitRatio(float ratio);

}  // namespace units
