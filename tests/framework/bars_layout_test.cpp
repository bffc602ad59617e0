// The arithmetic of the bars: toolbar resources, dock-bar rows and toolbar wrapping.
#include <gtest/gtest.h>

#include <vector>

#include "framework/barlayout.h"

namespace {

std::vector<unsigned char> Words(std::initializer_list<unsigned> words)
{
    std::vector<unsigned char> bytes;
    for (unsigned w : words) {
        bytes.push_back(static_cast<unsigned char>(w & 0xFF));
        bytes.push_back(static_cast<unsigned char>(w >> 8));
    }
    return bytes;
}

TEST(ToolBarResource, ReadsSizesAndItemsWithSeparators)
{
    auto data = Words({1, 16, 15, 4, 33039, 0, 33040, 33188});
    FwToolBarResource res;
    ASSERT_TRUE(FwParseToolBarResource(data.data(), data.size(), res));
    EXPECT_EQ(res.imageWidth, 16);
    EXPECT_EQ(res.imageHeight, 15);
    EXPECT_EQ(res.items, (std::vector<unsigned>{33039, 0, 33040, 33188}));
}

TEST(ToolBarResource, ReadsTheGnuResourceCompilersLayout)
{
    // No version, DWORD fields: 16, 15, 3 items.
    auto data = Words({16, 0, 15, 0, 3, 0, 33001, 0, 0, 0, 33002, 0});
    FwToolBarResource res;
    ASSERT_TRUE(FwParseToolBarResource(data.data(), data.size(), res));
    EXPECT_EQ(res.imageWidth, 16);
    EXPECT_EQ(res.items, (std::vector<unsigned>{33001, 0, 33002}));
    // A count that does not match the data is refused.
    auto cut = Words({16, 0, 15, 0, 4, 0, 33001, 0});
    EXPECT_FALSE(FwParseToolBarResource(cut.data(), cut.size(), res));
}

TEST(ToolBarResource, RefusesBrokenResources)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> data;
    } cases[] = {
        {"empty", {}},
        {"header cut", Words({1, 16, 15})},
        {"other version", Words({2, 16, 15, 1, 100})},
        {"no image width", Words({1, 0, 15, 1, 100})},
        {"no image height", Words({1, 16, 0, 1, 100})},
        {"count beyond the data", Words({1, 16, 15, 3, 100, 101})},
        {"huge count", Words({1, 16, 15, 0xFFFF, 100})},
    };
    for (const Case& c : cases) {
        FwToolBarResource res;
        res.items = {7};
        EXPECT_FALSE(FwParseToolBarResource(c.data.data(), c.data.size(), res)) << c.what;
        EXPECT_TRUE(res.items.empty()) << c.what;
    }
    auto odd = Words({1, 16, 15, 1, 100});
    odd.push_back(0x55);  // a trailing byte beyond the items is tolerated
    FwToolBarResource res;
    EXPECT_TRUE(FwParseToolBarResource(odd.data(), odd.size(), res));
    EXPECT_EQ(res.items.size(), 1u);
}

// A resizable bar docked along an edge asks for the dock bar's length + 4 (or 32767 when stretching) and its
// own depth: it fills the edge exactly, overhanging 2 pixels at both ends, and the dock bar is as deep as it.
TEST(DockRows, ResizableBarFillsItsEdgeAtItsDepth)
{
    // Docked at the top of a frame whose client is 900 wide; depth 250 (command "1/3").
    FwDockRows top = FwLayoutDockRows({{{904, 250}}}, 900, kDockOverhang);
    ASSERT_EQ(top.items.size(), 1u);
    EXPECT_EQ(top.items[0].pos, -2);
    EXPECT_EQ(top.items[0].length, 904);
    EXPECT_EQ(top.depth, 250);

    // Stretching: 32767 is clipped to the room.
    FwDockRows stretched = FwLayoutDockRows({{{32767, 400}}}, 900, kDockOverhang);
    EXPECT_EQ(stretched.items[0].pos, -2);
    EXPECT_EQ(stretched.items[0].length, 904);
    EXPECT_EQ(stretched.depth, 400);

    // Docked left in a frame 900 wide: width (900 + 30) / 3 = 310 is the left dock bar's depth.
    FwDockRows left = FwLayoutDockRows({{{32767, (900 + 30) / 3}}}, 560, kDockOverhang);
    EXPECT_EQ(left.depth, 310);
    EXPECT_EQ(left.items[0].length, 564);

    // The smallest depth a dragged edge leaves (32) is kept as it is.
    EXPECT_EQ(FwLayoutDockRows({{{904, 32}}}, 900, kDockOverhang).depth, 32);
}

TEST(DockRows, RowsStackAndBarsFollowOnInARow)
{
    // Row 0: two toolbars; row 1: a third one deeper than the first row.
    FwDockRows rows = FwLayoutDockRows({{{200, 26}, {150, 28}}, {{300, 30}}}, 800, kDockOverhang);
    ASSERT_EQ(rows.items.size(), 3u);
    EXPECT_EQ(rows.items[0].pos, -2);
    EXPECT_EQ(rows.items[1].pos, 198);
    EXPECT_EQ(rows.items[1].rowTop, 0);
    EXPECT_EQ(rows.items[2].row, 1);
    EXPECT_EQ(rows.items[2].rowTop, 28);
    EXPECT_EQ(rows.depth, 58);
    EXPECT_EQ(rows.length, 346);

    // Empty rows take no room and get no index.
    FwDockRows gaps = FwLayoutDockRows({{}, {{100, 20}}, {}}, 800, kDockOverhang);
    EXPECT_EQ(gaps.depth, 20);
    EXPECT_EQ(gaps.items[0].row, 0);
    EXPECT_EQ(FwLayoutDockRows({}, 800, kDockOverhang).depth, 0);
}

TEST(DockRows, WantedOffsetsArePushedBackAndClipped)
{
    // A wanted offset past the previous bar is honoured; one before it follows on.
    FwDockRows a = FwLayoutDockRows({{{100, 20, 300}, {100, 20, 50}}}, 800, kDockOverhang);
    EXPECT_EQ(a.items[0].pos, 300);
    EXPECT_EQ(a.items[1].pos, 400);
    // Too far right: pushed back so that it ends at the room's end plus the overhang.
    FwDockRows b = FwLayoutDockRows({{{100, 20, 750}}}, 800, kDockOverhang);
    EXPECT_EQ(b.items[0].pos, 702);
    // Pushed back no further than the bar before it, then clipped.
    FwDockRows c = FwLayoutDockRows({{{500, 20}, {400, 20, 600}}}, 800, kDockOverhang);
    EXPECT_EQ(c.items[1].pos, 498);
    EXPECT_EQ(c.items[1].length, 304);
    // No room at all: lengths never go negative.
    FwDockRows d = FwLayoutDockRows({{{500, 20}, {400, 20}}}, 0, 0);
    EXPECT_EQ(d.items[0].length, 0);
    EXPECT_EQ(d.items[1].length, 0);
    // A floating dock bar has no overhang.
    EXPECT_EQ(FwLayoutDockRows({{{120, 40}}}, 120, 0).items[0].pos, 0);
}

TEST(ToolWrap, BreaksBeforeTheButtonThatDoesNotFit)
{
    auto make = [](std::initializer_list<int> widths) {
        std::vector<FwToolItem> items;
        for (int w : widths) items.push_back({w < 0 ? -w : w, w < 0, false});
        return items;
    };
    auto wraps = [](const std::vector<FwToolItem>& items) {
        std::vector<int> at;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].wrapped) at.push_back(static_cast<int>(i));
        return at;
    };
    // Three 23-pixel buttons in a row of 70.
    auto items = make({23, 23, 23, 23, 23, 23, 23});
    EXPECT_EQ(FwWrapToolItems(items, 70), 3);
    EXPECT_EQ(wraps(items), (std::vector<int>{2, 5}));
    // A separator (negative width here) in front of the breaking button ends the row.
    items = make({23, 23, -8, 23});
    EXPECT_EQ(FwWrapToolItems(items, 60), 2);
    EXPECT_EQ(wraps(items), (std::vector<int>{2}));
    // A button wider than the room keeps a row of its own; earlier wraps are cleared.
    items = make({100, 23});
    items[1].wrapped = true;
    EXPECT_EQ(FwWrapToolItems(items, 50), 2);
    EXPECT_EQ(wraps(items), (std::vector<int>{0}));
    // Everything fits.
    items = make({23, 23});
    EXPECT_EQ(FwWrapToolItems(items, 32767), 1);
    EXPECT_TRUE(wraps(items).empty());
    std::vector<FwToolItem> none;
    EXPECT_EQ(FwWrapToolItems(none, 10), 0);
}

}  // namespace
