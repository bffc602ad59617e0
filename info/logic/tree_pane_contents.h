// The contents of the tree panes of the function-tree bar that list fixed functions, categories and
// blocks, and formulas: each pane is a flat list of items in insertion order, a child after its parent,
// so the window inserts them in one pass. The item data is what the pane sends the main window
// (UM_TREE_CHOICE): a pair (type, number) is (type << 16) | number. Windows-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace info {

constexpr int32_t TreePair(int type, int number) { return static_cast<int32_t>((type << 16) | number); }

struct PaneItem {
    std::string text;
    int32_t data = 0;
    int image = 0;
    int parent = -1;  // index of the parent item in the list; -1 at the top
};
using PaneItems = std::vector<PaneItem>;

// The index of the first top-level item that has children; -1 when none has.
int FirstParentItem(const PaneItems& items);
// True when an item of the list has the item as its parent.
bool HasChildren(const PaneItems& items, int item);

// ----- function tree -----

struct CustomLayoutName {
    std::string shortcut;
    std::string name;
};
constexpr int kAnalysisIndicatorPlaces = 22;
constexpr int32_t kCustomLayoutData = 2000;
// hasCustomPad: [Other] HasCustomPad. startLayout: the name of the layout the client starts with.
// analysis: the texts of the analysis indicator list ("name" + "description", empty for an indicator the
// formula engine does not know), at most 22 are used.
PaneItems FunctionTreeItems(bool hasCustomPad, const std::vector<CustomLayoutName>& layouts,
                            const std::string& startLayout, const std::vector<std::string>& analysis);

// ----- compact function tree -----

constexpr int kMaxSelfSelectedLeaves = 50;
constexpr int kSelfSelectedDataBase = 150;
// The groups of the compact tree with the names of the self-selected stocks found (at most 50) as the
// last children of the first group.
PaneItems CompactFunctionTreeItems(const std::vector<std::string>& selfSelectedNames);

struct StockRef {
    int market = 0;
    std::string code;
};
// The stocks of "blocknew\ZXG.blk": a line "market#code" or "<market digit><code>", trimmed; blank
// lines and lines of neither form are skipped.
std::vector<StockRef> ReadSelfSelectedLines(const std::string& text);

// ----- categories and blocks -----

constexpr int kStockCategoryCount = 18;
constexpr int32_t kNoUserBlocksData = 10000;
struct BlockNames {
    std::vector<std::string> regions;
    std::vector<std::string> industries;
    std::vector<std::string> concepts;
    std::vector<std::string> combinations;
    std::vector<std::string> userBlocks;
};
PaneItems CategoryTreeItems(const BlockNames& blocks);

// ----- formulas -----

constexpr int32_t kFormulaGroupData = 0xFFFF;
constexpr int32_t kDeleteSignalsData = 0x30000;
struct FormulaEntry {
    int index = 0;     // the engine's index
    int kind = 0;      // 0 indicator, 2 trading system, 3 coloured K-line
    int category = 0;  // of an indicator: its group, the position of its name in the categories (-1 none)
    std::string name;
    std::string description;
};
PaneItems FormulaTreeItems(const std::vector<std::string>& categories, const std::vector<FormulaEntry>& formulas);

}  // namespace info
