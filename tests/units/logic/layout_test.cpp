/*
 * Checks a split-tree layout of screen units and its trip through a keyed profile. A split of node
 * n leaves the old unit at node 2n+1 and puts the new one at 2n+2, while slots number the units in
 * the order they were added. Fixed sizes and collapses are followed by Relayout before rectangles
 * are read. Saving flattens the tree into steps, and building from those steps replays the splits,
 * so step k becomes slot k.
 */
#include <gtest/gtest.h>

#include "tests/units/logic/memory_profile.h"
#include "units/logic/layout_build.h"
#include "units/logic/layout_file.h"
#include "units/logic/layout_tree.h"

using namespace units;

namespace {

const LayoutRect kClient{0, 0, 1000, 600};

// The slot must exist, as its node is used without a check. Looking the node up on each call
// matters, because a unit moves to a new node when it is split.
LayoutRect RectOf(const CLayoutTree& t, int slot) { return t.Node(t.NodeOfSlot(slot))->data.rect; }

TEST(LayoutTree, SplitPlacesBothSidesAndABar)
{
    CLayoutTree t;
    t.CreateRoot(kClient, ZST_UNIT, 0, 4, 0, 0);
    // The ratio is the new unit's share: 40 percent of 1000 gives slot 1 the right 400 pixels and
    // leaves 600 to slot 0.
    ASSERT_EQ(t.SplitUnit(0, FXT_UNIT, 100, kSplitLeftRight, 40, 5, 0, 0), CLayoutTree::kSplitDone);
    EXPECT_EQ(RectOf(t, 0), (LayoutRect{0, 0, 600, 600}));
    EXPECT_EQ(RectOf(t, 1), (LayoutRect{600, 0, 1000, 600}));
    ASSERT_EQ(t.SplitUnit(t.NodeOfSlot(1), TICK_UNIT, 301, kSplitTopBottom, 25, 5, 0, 0), CLayoutTree::kSplitDone);
    EXPECT_EQ(RectOf(t, 1), (LayoutRect{600, 0, 1000, 450}));
    EXPECT_EQ(RectOf(t, 2), (LayoutRect{600, 450, 1000, 600}));
    EXPECT_EQ(t.NodeOfSlot(2), 6);
    const auto bars = t.Bars();
    ASSERT_EQ(bars.size(), 2u);
    // A bar is 4 pixels thick and centred on the border, so 600 gives 598 to 602. The second bar
    // spans only the split it belongs to.
    EXPECT_EQ(bars[0].rect, (LayoutRect{598, 0, 602, 600}));
    EXPECT_EQ(bars[1].rect, (LayoutRect{600, 448, 1000, 452}));
    EXPECT_EQ(t.SplitUnit(0, ZST_UNIT, 0, kSplitLeftRight, 50, 4, 0, 0), CLayoutTree::kSplitNotLeaf);
}

TEST(LayoutTree, DeepAndWideSplitsAreRefusedWithoutChange)
{
    CLayoutTree deep;
    deep.CreateRoot(kClient, ZST_UNIT, 0, 4, 0, 0);
    int id = 0;
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(deep.SplitUnit(id, ZST_UNIT, 0, kSplitLeftRight, 50, 4, 0, 0), CLayoutTree::kSplitDone) << i;
        // Following the second child takes the id through 2, 6 and 14 up to 1022. Its children
        // would be 2045 and 2046, which the tree refuses.
        id = 2 * id + 2;
    }
    EXPECT_EQ(id, 1022);
    EXPECT_EQ(deep.SplitUnit(id, ZST_UNIT, 0, kSplitLeftRight, 50, 4, 0, 0), CLayoutTree::kSplitRefused);
    EXPECT_EQ(deep.UnitCount(), 10);

    CLayoutTree wide;
    wide.CreateRoot(kClient, ZST_UNIT, 0, 4, 0, 0);
    for (int i = 1; i < 50; ++i) {
        // Split the biggest shallow leaves first so the ids stay below the limit.
        int leaf = -1;
        // Taking the lowest leaf id splits nodes 0 to 48 in turn, so the highest id is only 98 and
        // the refusal below comes from the count of 50 units, not from depth.
        for (int n : wide.Leaves())
            if (leaf < 0 || n < leaf) leaf = n;
        ASSERT_EQ(wide.SplitUnit(leaf, ZST_UNIT, 0, i % 2 ? kSplitLeftRight : kSplitTopBottom, 50, 4, 0, 0),
                  CLayoutTree::kSplitDone)
            << i;
    }
    EXPECT_EQ(wide.UnitCount(), 50);
    EXPECT_EQ(wide.SplitUnit(wide.Leaves()[0], ZST_UNIT, 0, 1, 50, 4, 0, 0), CLayoutTree::kSplitRefused);
    EXPECT_EQ(wide.UnitCount(), 50);
}

TEST(LayoutTree, RatiosAtTheEdgesAndFixedSizes)
{
    // A side with less than one percent gets no room at all: 0.5 leaves the new unit an empty
    // rectangle and marks it hidden, 99.5 empties the old unit's rectangle, and exactly 1.0 still
    // yields 10 pixels.
    struct Case {
        float ratio;
        LayoutRect first, second;
        bool newHidden;
    } cases[] = {
        {0.5f, {0, 0, 1000, 600}, {1000, 600, 1000, 600}, true},
        {99.5f, {0, 0, 0, 0}, {0, 0, 1000, 600}, false},
        {1.0f, {0, 0, 990, 600}, {990, 0, 1000, 600}, false},
    };
    for (const Case& c : cases) {
        CLayoutTree t;
        t.CreateRoot(kClient, ZST_UNIT, 0, 4, 0, 0);
        t.SplitUnit(0, ZST_UNIT, 0, kSplitLeftRight, c.ratio, 4, 0, 0);
        EXPECT_EQ(RectOf(t, 0), c.first) << c.ratio;
        EXPECT_EQ(RectOf(t, 1), c.second) << c.ratio;
        EXPECT_EQ(t.IsSlotHidden(1), c.newHidden) << c.ratio;
    }
    CLayoutTree t;
    t.CreateRoot(kClient, ZST_UNIT, 0, 4, 0, 0);
    t.SplitUnit(0, ZST_UNIT, 0, kSplitTopBottom, 50, 4, 0, 0);
    t.SetFixedSize(t.NodeOfSlot(0), 0, 120);  // a fixed size below the share changes nothing
    t.Relayout(0, kClient);
    EXPECT_EQ(RectOf(t, 0), (LayoutRect{0, 0, 1000, 300}));
    t.SetFixedSize(t.NodeOfSlot(0), 0, 350);
    t.Relayout(0, kClient);
    EXPECT_EQ(RectOf(t, 0), (LayoutRect{0, 0, 1000, 350}));
    // The split node carries its child's fixed height as well, so the size is known one level
    // further up the tree.
    EXPECT_EQ(t.Node(0)->data.fixedHeight, 350);
    t.SetFixedSize(t.NodeOfSlot(0), 0, 900);  // more than the whole height: takes all of it
    t.Relayout(0, kClient);
    EXPECT_EQ(RectOf(t, 0), (LayoutRect{0, 0, 1000, 900}));
    EXPECT_TRUE(RectOf(t, 1).IsEmpty());
    // Clearing slot 0 first keeps its 900 from competing with slot 1. The bottom unit then grows
    // upward, to 600 - 350 = 250.
    t.SetFixedSize(t.NodeOfSlot(0), 0, 0);
    t.SetFixedSize(t.NodeOfSlot(1), 70, 350);
    t.Relayout(0, kClient);
    EXPECT_EQ(RectOf(t, 1), (LayoutRect{0, 250, 1000, 600}));
    EXPECT_EQ(t.Node(0)->data.fixedWidth, 70);
    EXPECT_EQ(t.Node(0)->data.fixedHeight, 350);
}

TEST(LayoutTree, CollapseGivesTheSiblingTheRoomUpTheTree)
{
    CLayoutTree t;
    t.CreateRoot(kClient, ZST_UNIT, 0, 4, 0, 0);
    t.SplitUnit(0, FXT_UNIT, 100, kSplitLeftRight, 50, 4, 0, 0);   // slot 1 at node 2
    t.SplitUnit(2, TICK_UNIT, 301, kSplitTopBottom, 50, 4, 0, 0);  // slot 2 at node 6
    EXPECT_EQ(t.CollapseUnit(t.NodeOfSlot(2)), 2);
    t.Relayout(0, kClient);
    EXPECT_EQ(RectOf(t, 1), (LayoutRect{500, 0, 1000, 600}));
    EXPECT_TRUE(t.IsSlotHidden(2));
    // With slot 2 already gone node 2 has nothing left to show, so the collapse climbs to node 0
    // and slot 0 gets the whole client area.
    EXPECT_EQ(t.CollapseUnit(t.NodeOfSlot(1)), 0);
    t.Relayout(0, kClient);
    EXPECT_EQ(RectOf(t, 0), kClient);
    const auto steps = t.Flatten();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].slot, 0);
}

TEST(LayoutFile, ReadingChecksEveryValue)
{
    CUnitNameMaps names;
    CMemoryProfile p;
    p.Set("DEAFULTGP", "UnitNum", "5");
    p.Set("STEP0", "UnitType", "ZST_UNIT");
    p.Set("STEP1", "UnitType", "TICK_UNIT");
    p.Set("STEP1", "HowToSplit", "-3");
    p.Set("STEP1", "SplitRatio", "150");
    p.Set("STEP2", "UnitType", "FXT_UNIT");
    p.Set("STEP2", "SplitRatio", "0.5");
    p.Set("STEP3", "SplitWhich", "5");
    p.Set("STEP3", "UnitType", "ZHSORT_UNIT");
    p.Set("STEP3", "SortOpt", "01234567x");
    p.Set("STEP3", "SortNum", "4");
    p.Set("STEP4", "UnitType", "NO_SUCH_UNIT");
    p.Set("STEP4", "UnitStyle", "TICK_BIG");
    p.Set("STEP4", "ShowGpNo", "-1");
    LayoutFile f;
    // A bad value is replaced on its own and the step stays: HowToSplit -3 becomes 1, SplitRatio
    // 150 becomes 50 and SortNum 4 becomes 2. A missing UnitStyle falls back by type, to 301 for
    // TICK_UNIT, 101 for FXT_UNIT and -1 for ZST_UNIT.
    ReadLayoutFile(p, names, false, &f);
    ASSERT_EQ(f.steps.size(), 5u);
    EXPECT_EQ(f.groupCodes[1], "1_600801");
    EXPECT_EQ(f.steps[0].style, -1);
    EXPECT_EQ(f.steps[1].howToSplit, 1);
    EXPECT_FLOAT_EQ(f.steps[1].ratio, 50);
    EXPECT_EQ(f.steps[1].style, 301);
    EXPECT_EQ(f.steps[2].style, 101);
    EXPECT_FLOAT_EQ(f.steps[2].ratio, 0.5f);
    // Step 3 can split only units made before it, slots 0 to 2, so 5 comes down to 2.
    EXPECT_EQ(f.steps[3].splitWhich, 2);
    EXPECT_EQ(f.steps[3].sortOpt, "012345678");
    EXPECT_EQ(f.steps[3].sortNum, 2);
    EXPECT_EQ(f.steps[4].type, -1);
    // The style name is resolved apart from the type, so TICK_BIG still gives 300 under an unknown
    // type.
    EXPECT_EQ(f.steps[4].style, 300);

    // The step with an unknown type keeps its slot, so the step after it still splits the right unit.
    CLayoutTree t;
    EXPECT_EQ(BuildLayoutTree(f, kClient, &t), 5);
    EXPECT_TRUE(t.IsSlotHidden(2));  // ratio 0.5: no room
    EXPECT_EQ(t.Node(t.NodeOfSlot(4))->data.type, -1);
    EXPECT_EQ(t.Node(t.NodeOfSlot(4))->data.group, 2);
}

TEST(LayoutFile, GridTypesOfExtendedMarketsNeedTheHost)
{
    CUnitNameMaps names;
    names.AddExtendedMarket(2, "QH");
    EXPECT_EQ(names.StyleId("HQGRID_QH"), 834);
    EXPECT_EQ(names.StyleName(834), "HQGRID_QH");
    CMemoryProfile p;
    p.Set("DEAFULTGP", "UnitNum", "1");
    p.Set("STEP0", "UnitType", "HQGRID_UNIT");
    p.Set("STEP0", "UnitStyle", "HQGRID_QH");
    p.Set("STEP0", "GPType", "55");
    p.Set("STEP0", "BlockFlag", "3");
    // Without the host flag GPType and BlockFlag come back as 6 and -1 whatever the profile says,
    // while the style is kept in both cases.
    for (bool host : {false, true}) {
        LayoutFile f;
        ReadLayoutFile(p, names, host, &f);
        EXPECT_EQ(f.steps[0].style, 834);
        EXPECT_EQ(f.steps[0].gpType, host ? 55 : 6);
        EXPECT_EQ(f.steps[0].blockFlag, host ? 3 : -1);
    }
}

TEST(LayoutFile, SaveAndLoadGiveTheSameTreeAndRatios)
{
    CUnitNameMaps names;
    CLayoutTree t;
    t.CreateRoot(kClient, HQGRID_UNIT, 800, 4, 1, 0);
    t.SplitUnit(0, FXT_UNIT, 100, kSplitLeftRight, 33.3f, 4, 0, 0);
    t.SplitUnit(t.NodeOfSlot(1), ZST_UNIT, 6, kSplitTopBottom, 62.5f, 2, 0, 1);
    t.SplitUnit(t.NodeOfSlot(0), TICK_UNIT, 301, kSplitTopBottom, 20, 5, 0, 0);
    // The ratio alone would give slot 3 20 percent of 600, or 120, so the fixed 150 shows in its
    // rectangle. The comparison of rectangles below therefore fails if the fixed height is lost on
    // the way.
    t.SetFixedSize(t.NodeOfSlot(3), 0, 150);
    t.Relayout(0, kClient);

    std::vector<LayoutStep> keys(4);
    keys[1].fxPeriod = 6;
    keys[1].wndNum = 2;
    keys[0].gpType = 12;
    keys[0].blockFlag = 4;
    LayoutFile out;
    out.name = "my layout";
    out.groupCodes[0] = "1_600000";
    out.cmdNum = 7;
    out.steps = CollectLayoutSteps(t, keys);
    CMemoryProfile p;
    WriteLayoutFile(p, names, out);
    std::string text;
    ASSERT_TRUE(p.Read("STEP1", "SplitRatio", &text));
    // The float nearest to 33.3 is slightly below it, so the text has to be rounded to a short
    // decimal and still read back as the same ratio.
    EXPECT_EQ(text, "33.3");

    LayoutFile in;
    ReadLayoutFile(p, names, false, &in);
    EXPECT_EQ(in.name, "my layout");
    EXPECT_EQ(in.cmdNum, 7);
    CLayoutTree back;
    ASSERT_EQ(BuildLayoutTree(in, kClient, &back), 4);
    // Step k of the file is slot k of the rebuilt tree.
    const auto flat = t.Flatten();
    ASSERT_EQ(flat.size(), 4u);
    for (int slot = 0; slot < 4; ++slot) {
        // The flattened order need not be the slot order of t, so flat supplies the old slot that
        // belongs to each new one.
        const LayoutNodeData& a = t.Node(t.NodeOfSlot(flat[slot].slot))->data;
        const LayoutNodeData& b = back.Node(back.NodeOfSlot(slot))->data;
        EXPECT_EQ(a.rect, b.rect) << slot;
        EXPECT_EQ(a.type, b.type) << slot;
        EXPECT_EQ(a.style, b.style) << slot;
        EXPECT_EQ(a.group, b.group) << slot;
        EXPECT_EQ(a.locked, b.locked) << slot;
        EXPECT_EQ(a.fixedHeight, b.fixedHeight) << slot;
        EXPECT_FLOAT_EQ(a.ratio, b.ratio) << slot;
    }
    for (const LayoutStep& s : in.steps) {
        if (s.type != FXT_UNIT) continue;
        EXPECT_EQ(s.fxPeriod, 6);
        EXPECT_EQ(s.wndNum, 2);
    }
    EXPECT_EQ(in.steps[0].gpType, 12);
    EXPECT_EQ(in.steps[0].blockFlag, 4);
    EXPECT_TRUE(in.steps[0].isControl);
}

TEST(LayoutFile, GroupStockCodes)
{
    int market = 0;
    std::string code;
    ASSERT_TRUE(ParseGroupStockCode("1_999998", &market, &code));
    EXPECT_EQ(market, 1);
    EXPECT_EQ(code, "999998");
    // Both parts around the underscore must be present, and the market must be a number.
    for (const char* bad : {"", "_600000", "1_", "x_600000", "600000"})
        EXPECT_FALSE(ParseGroupStockCode(bad, &market, &code)) << bad;
    EXPECT_EQ(FormatRatio(50.0f), "50");
    EXPECT_EQ(FormatRatio(12.25f), "12.25");
}

}  // namespace
