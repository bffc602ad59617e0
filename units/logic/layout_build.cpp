/*
 * Replays the ordered steps of a layout as splits of a tree, and turns a tree back into such
 * steps, with slot numbers linking the two. Building makes the splits first, then sets fixed
 * sizes, then lays the tree out once; collecting lays the tree's values over the keys held per
 * slot.
 */
#include "units/logic/layout_build.h"

namespace units {

int BuildLayoutTree(const LayoutFile& layout, const LayoutRect& client, CLayoutTree* tree)
{
    tree->Clear();
    int built = 0;
    for (const LayoutStep& s : layout.steps) {
        // The tree holds groups three higher than the steps do: -1 becomes 2 here, and
        // CollectLayoutSteps takes the 3 off again.
        const int groupCode = s.group + 3;
        if (built == 0) {
            tree->CreateRoot(client, s.type, s.style, groupCode, s.isControl, s.locked);
        } else {
            // splitWhich is a slot number, so the tree is asked which node holds that slot now.
            const int id = tree->NodeOfSlot(s.splitWhich);
            if (tree->SplitUnit(id, s.type, s.style, s.howToSplit, s.ratio, groupCode, s.isControl, s.locked) !=
                CLayoutTree::kSplitDone)
                break;
        }
        ++built;
    }
    for (int i = 0; i < built; ++i) {
        const LayoutStep& s = layout.steps[i];
        const int id = tree->NodeOfSlot(i);
        LayoutNode* node = tree->Node(id);
        if (node == nullptr || !(s.hasFixedWidth || s.hasFixedHeight)) continue;
        if (s.hasFixedWidth) node->data.fixedWidth = s.fixedWidth;
        if (s.hasFixedHeight) node->data.fixedHeight = s.fixedHeight;
        // A fixed size of 0 is stored but starts no upward pass.
        if (s.fixedWidth > 0 || s.fixedHeight > 0) tree->FixSizesUpward(id);
    }
    if (built > 0) tree->Relayout(0, client);
    return built;
}

std::vector<LayoutStep> CollectLayoutSteps(const CLayoutTree& tree, const std::vector<LayoutStep>& slotKeys)
{
    std::vector<LayoutStep> steps;
    for (const FlatStep& f : tree.Flatten()) {
        const LayoutNode* node = tree.Node(tree.NodeOfSlot(f.slot));
        if (node == nullptr) continue;
        LayoutStep s;
        // A slot beyond slotKeys keeps LayoutStep's defaults.
        if (f.slot >= 0 && static_cast<size_t>(f.slot) < slotKeys.size()) s = slotKeys[f.slot];
        s.splitWhich = f.splitWhich;
        s.howToSplit = f.split;
        s.ratio = f.ratio;
        s.type = node->data.type;
        s.style = node->data.style;
        s.group = node->data.group - 3;
        s.isControl = node->data.isControl;
        s.locked = node->data.locked;
        s.fixedWidth = node->data.fixedWidth;
        s.fixedHeight = node->data.fixedHeight;
        s.hasFixedWidth = s.hasFixedHeight = true;
        steps.push_back(s);
    }
    return steps;
}

}  // namespace units
