// Between a layout file and its split tree: the steps of a file rebuild the tree (the unit of step k
// lands in host slot k), and a tree flattens back into the steps that are saved.
#pragma once

#include <vector>

#include "units/logic/layout_file.h"
#include "units/logic/layout_tree.h"

namespace units {

// Builds the tree of the file's steps, fixed sizes in a second pass. Returns the number of steps
// built: a split the tree refuses ends the building, so every built step keeps its slot.
int BuildLayoutTree(const LayoutFile& layout, const LayoutRect& client, CLayoutTree* tree);

// The steps of the shown units of a tree. `slotKeys` gives, per slot, the unit's own keys (period,
// panes, ranking boards, grid type); the tree gives the rest.
std::vector<LayoutStep> CollectLayoutSteps(const CLayoutTree& tree, const std::vector<LayoutStep>& slotKeys);

}  // namespace units
