/*
 * Pins down the page table: which units a page code holds, where they and the tab bars go, and how
 * function codes, tabs, edge drags and menus relate to pages. A code such as 0x20501 reads as page
 * 2, panel 5, extra 1. The placements follow from the client size plus the defaults of
 * PageGeometry, so a changed default there moves many expected numbers. Units and rectangles are
 * matched by index, the chart coming first on pages 1 and 2.
 */
#include <gtest/gtest.h>

#include "units/logic/layout_file.h"
#include "units/logic/page_table.h"

using namespace units;

namespace {

// Sets the client size alone. The other fields keep their defaults, which the expected rectangles
// show as a column 185 wide (1000 - 815) and a tab bar 18 high (700 - 682).
PageGeometry Geometry(int w, int h)
{
    PageGeometry g;
    g.width = w;
    g.height = h;
    return g;
}

TEST(PageTable, UnitsOfEachPage)
{
    struct Case {
        int code;
        std::vector<std::pair<int, int>> units;  // type, style
    } cases[] = {
        {0x10100, {{ZST_UNIT, 2}, {HQ_UNIT, 0}, {TICK_UNIT, 301}}},
        {0x10101, {{ZST_UNIT, 2}, {LOWHQ_UNIT, 0}, {TICK_UNIT, 301}, {HQ10_UNIT, 0}, {QUEUE_UNIT, 0}}},
        {0x10B03, {{ZST_UNIT, 2}, {BIGVOL_UNIT, 0}, {HQ10_UNIT, 0}, {TCANCEL_UNIT, 0}}},
        {0x20500, {{FXT_UNIT, 100}, {HQ_UNIT, 0}, {ZST_UNIT, 4}}},
        {0x20801, {{FXT_UNIT, 100}, {HQ_UNIT, 0}, {BTURN_UNIT, 0}, {HQ10_UNIT, 0}, {QUEUE_UNIT, 0}}},
        {0x20A00, {{FXT_UNIT, 100}, {CB_UNIT, 0}}},
        {0x30000, {{TICK_UNIT, 300}}},
        {0x50000, {{TICK2_UNIT, 300}}},
        {0x60000, {{MMP_UNIT, 700}}},
    };
    for (const Case& c : cases) {
        // The 2 comes back as the style of ZST_UNIT on page 1, whereas page 2 expects style 4 for
        // that unit whatever is passed here.
        const auto units = PageUnits(PageCode::From(c.code), 2, 9);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(units.size(), c.units.size()) << std::hex << c.code;
        for (size_t i = 0; i < units.size(); ++i) {
            EXPECT_EQ(units[i].type, c.units[i].first) << std::hex << c.code << " " << i;
            EXPECT_EQ(units[i].style, c.units[i].second) << std::hex << c.code << " " << i;
        }
    }
    EXPECT_EQ(PageUnits(PageCode::From(0x20600), 0, 0)[2].stockFrom, kStockMarketIndex);
    // Here the last argument decides the count: 4 gives four cells, the last one listed as 3.
    const auto cells = PageUnits(PageCode::From(0x80000), 0, 4);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[3].type, FXT_UNIT);
    EXPECT_EQ(cells[3].style, 101);
    EXPECT_EQ(cells[3].listed, 3);
}

TEST(PageTable, PlacementOfPagesOneTwoAndSeven)
{
    // Page 1, panel 1, no extra: chart, quote panel, time and sales below it.
    auto r = PagePlacement(PageCode::From(0x10100), 3, Geometry(1000, 700));
    // The chart ends where the side column starts, 1000 - 185 = 815.
    EXPECT_EQ(r[0], (LayoutRect{0, 0, 815, 700}));
    EXPECT_EQ(r[1], (LayoutRect{815, 0, 1000, 400}));
    EXPECT_EQ(r[2], (LayoutRect{815, 400, 1000, 682}));
    // Page 2 with the ten-level column.
    r = PagePlacement(PageCode::From(0x20501), 5, Geometry(1000, 700));
    // The extra column takes another 185 from the chart: 815 - 185 = 630. Its units come after the
    // side column's in the result, at 3 and 4.
    EXPECT_EQ(r[0], (LayoutRect{0, 0, 630, 700}));
    EXPECT_EQ(r[1], (LayoutRect{815, 0, 1000, 240}));
    EXPECT_EQ(r[2], (LayoutRect{815, 240, 1000, 682}));
    EXPECT_EQ(r[3], (LayoutRect{630, 0, 815, 400}));
    EXPECT_EQ(r[4], (LayoutRect{630, 400, 815, 682}));
    // The side column on the left, panel 0xB with an extra (the extras then sit at 2 and 3).
    PageGeometry left = Geometry(1000, 700);
    left.leftSide = true;
    r = PagePlacement(PageCode::From(0x10B02), 4, left);
    // Mirrored, the side column spans 0 to 185, the extra column 185 to 370, and the chart the
    // rest. Panel 0xB has a single side unit, so it runs the full height down to the tab bar at
    // 682.
    EXPECT_EQ(r[1], (LayoutRect{0, 0, 185, 682}));
    EXPECT_EQ(r[0], (LayoutRect{370, 0, 1000, 700}));
    EXPECT_EQ(r[2], (LayoutRect{185, 0, 370, 400}));
    EXPECT_EQ(r[3], (LayoutRect{185, 400, 370, 682}));
    // A low client: the side column's lower unit has no room.
    r = PagePlacement(PageCode::From(0x10100), 3, Geometry(800, 300));
    // The upper unit, otherwise 400 high, is cut to the client's 300, and the lower one starts and
    // ends at 300. No tab bar height is taken off here.
    EXPECT_EQ(r[1], (LayoutRect{615, 0, 800, 300}));
    EXPECT_EQ(r[2], (LayoutRect{615, 300, 800, 300}));
    // Side column hidden: the chart takes all.
    PageGeometry hidden = Geometry(1000, 700);
    hidden.sideShown = false;
    r = PagePlacement(PageCode::From(0x10100), 3, hidden);
    EXPECT_EQ(r[0], (LayoutRect{0, 0, 1000, 700}));
    EXPECT_TRUE(r[1].IsEmpty());
    EXPECT_TRUE(PageTabBars(PageCode::From(0x10100), hidden).side.IsEmpty());
    // Nine cells of 333 x 233; the last column and row take the rest.
    r = PagePlacement(PageCode::From(0x70000), 9, Geometry(1000, 700));
    EXPECT_EQ(r[0], (LayoutRect{0, 0, 333, 233}));
    EXPECT_EQ(r[4], (LayoutRect{333, 233, 666, 466}));
    // 1000 / 3 gives 333 and 700 / 3 gives 233, so the last cell is 334 by 234 and no strip stays
    // uncovered.
    EXPECT_EQ(r[8], (LayoutRect{666, 466, 1000, 700}));
}

TEST(PageTable, TabBars)
{
    TabBarPlace t = PageTabBars(PageCode::From(0x20501), Geometry(1000, 700));
    EXPECT_EQ(t.side, (LayoutRect{815, 682, 1000, 700}));
    EXPECT_EQ(t.extra, (LayoutRect{630, 682, 815, 700}));
    // One pixel less than the 400 an upper unit takes is enough to drop both bars.
    t = PageTabBars(PageCode::From(0x20501), Geometry(1000, 399));
    EXPECT_TRUE(t.side.IsEmpty());
    EXPECT_TRUE(t.extra.IsEmpty());
    EXPECT_TRUE(PageTabBars(PageCode::From(0x30000), Geometry(1000, 700)).side.IsEmpty());
}

TEST(PageTable, FunctionCodesAndLevel2)
{
    // Code 901 depends on the page being shown: from 0x20A00 it leads to 0x20500, from 0x10100 to
    // 0x20A00.
    EXPECT_EQ(PageCodeFromFuncCode(901, 0x20A00), 0x20500);
    EXPECT_EQ(PageCodeFromFuncCode(901, 0x10100), 0x20A00);
    EXPECT_EQ(PageCodeFromFuncCode(105, 0), 0x10100);
    EXPECT_EQ(PageCodeFromFuncCode(322, 0), 0x20500);
    EXPECT_EQ(PageCodeFromFuncCode(504, 0), 0x50000);
    EXPECT_EQ(PageCodeFromFuncCode(902, 0), 0x10B00);
    // An unknown code gives 0, which callers must not take for a page.
    EXPECT_EQ(PageCodeFromFuncCode(777, 0), 0);
    // Period codes: 801 one minute (7), 802 five minutes (0), 807 day (4), 812 year (11).
    const int periods[][2] = {{801, 7}, {802, 0},  {806, 8},  {807, 4}, {808, 5},
                              {810, 9}, {812, 11}, {800, -1}, {813, -1}};
    for (const auto& p : periods) EXPECT_EQ(PeriodOfFuncCode(p[0]), p[1]) << p[0];
    // Going from code to period and back must return the same code, except for 807: its period 4
    // yields 0.
    for (int code = 801; code <= 812; ++code)
        EXPECT_EQ(FuncCodeOfPeriod(PeriodOfFuncCode(code)), code == 807 ? 0 : code) << code;
    // One past 11, the period of code 812.
    EXPECT_EQ(FuncCodeOfPeriod(12), 0);
    EXPECT_FALSE(FuncCodeNeedsLevel2(301));
    EXPECT_TRUE(FuncCodeNeedsLevel2(501));
    Level2Options o;
    // With the second argument false, panel 3 and extra 2 are both taken away, leaving the plain
    // page 1.
    EXPECT_EQ(AdjustForLevel2(0x10302, false, o), 0x10100);
    o.tick2Priority = true;
    o.tenLevelOnAnalysis = true;
    // With both options on, page 1 moves from panel 1 to panel 3, while page 2 keeps its panel and
    // gains extra 1.
    EXPECT_EQ(AdjustForLevel2(0x10100, true, o), 0x10300);
    EXPECT_EQ(AdjustForLevel2(0x20500, true, o), 0x20501);
    EXPECT_EQ(AdjustForLevel2(0x30000, false, o), 0x30000);
}

TEST(PageTable, Tabs)
{
    // Tab 7 stands for a different panel on each page, 0xB on page 1 and 0xA on page 2, so the
    // page must be passed both ways. Tabs 8 and 9 have a panel just when the last argument is
    // true.
    EXPECT_EQ(TabToPanel(7, 1, false), 0xB);
    EXPECT_EQ(TabToPanel(7, 2, false), 0xA);
    EXPECT_EQ(TabToPanel(8, 1, false), -1);
    EXPECT_EQ(TabToPanel(9, 1, true), 9);
    for (int tab = 0; tab < 10; ++tab) EXPECT_EQ(PanelToTab(TabToPanel(tab, 2, true), 2, true), tab);
    EXPECT_EQ(ExtraToExtraTab(0), 0);
    EXPECT_EQ(ExtraTabToExtra(ExtraToExtraTab(3)), 3);
}

TEST(PageTable, SideEdgesCornerAndContextMenus)
{
    PageGeometry g;
    g.width = 1000;
    g.height = 700;
    const PageCode page1{1, 1, 0}, withExtra{1, 1, 1}, page3{3, 1, 0}, multi{7, 0, 0};
    EXPECT_EQ(SideEdgeAt(page1, g, 815), kSideEdge);  // W - FW = 815, within 5 pixels
    // 815 - 809 = 6, one pixel outside the reach of the edge.
    EXPECT_EQ(SideEdgeAt(page1, g, 809), kNoEdge);
    EXPECT_EQ(SideEdgeAt(page1, g, 630), kNoEdge);  // no ten-level column without an extra
    // The second edge lies two columns in, at 1000 - 2 * 185 = 630.
    EXPECT_EQ(SideEdgeAt(withExtra, g, 632), kTenLevelEdge);
    EXPECT_EQ(SideEdgeAt(page3, g, 815), kNoEdge);
    g.sideShown = false;
    EXPECT_EQ(SideEdgeAt(page1, g, 815), kNoEdge);
    g.sideShown = true;
    g.leftSide = true;
    EXPECT_EQ(SideEdgeAt(page1, g, 185), kSideEdge);
    // The drags below measure from the right border, so the column has to be back on that side.
    g.leftSide = false;

    const struct {
        SideEdge edge;
        int x;
        bool edition;
        int width;
    } drags[] = {
        {kSideEdge, 800, false, 200}, {kSideEdge, 900, false, 160},     {kSideEdge, 900, true, 185},
        {kSideEdge, 500, false, 300}, {kTenLevelEdge, 615, false, 200}, {kTenLevelEdge, 800, false, 172},
    };
    // A side drag to 800 gives 1000 - 800 = 200. At 900 the 100 is raised to 160, or to 185 with
    // the edition flag, and at 500 the 500 is cut to 300. The ten-level edge is measured from the
    // side column: 815 - 615 = 200, while 815 - 800 = 15 is raised to 172.
    for (const auto& d : drags) EXPECT_EQ(DraggedEdgeWidth(d.edge, g, d.x, d.edition), d.width) << d.x;

    // The button sits at the top right beside a side column and at the top left on page 3; page 7
    // has none at that spot.
    EXPECT_TRUE(InCornerButton(page1, g, 985, 5));
    EXPECT_FALSE(InCornerButton(page1, g, 5, 5));
    EXPECT_TRUE(InCornerButton(page3, g, 5, 5));
    EXPECT_FALSE(InCornerButton(page3, g, 5, 25));
    EXPECT_FALSE(InCornerButton(multi, g, 5, 5));

    // The page counts as well as the unit: TICK_UNIT gives 10 on page 1 but 11 as the sole unit of
    // page 3. A result of -1 means no place.
    EXPECT_EQ(ContextMenuPlace(page1, 2, TICK_UNIT), 10);
    EXPECT_EQ(ContextMenuPlace(PageCode{2, 7, 0}, 2, CDP_UNIT), 9);
    EXPECT_EQ(ContextMenuPlace(PageCode{2, 0xB, 0}, 1, BIGVOL_UNIT), 9);
    EXPECT_EQ(ContextMenuPlace(page1, 1, HQ_UNIT), -1);
    EXPECT_EQ(ContextMenuPlace(page1, 0, ZST_UNIT), -1);
    EXPECT_EQ(ContextMenuPlace(page3, 0, TICK_UNIT), 11);
    EXPECT_EQ(ContextMenuPlace(multi, 0, ZST_UNIT), -1);
}

// The side-panel menus grey the broker-seat panels outside their edition and check the panel shown.
TEST(PageTable, SideMenuItems)
{
    // A disabled item is never expected to be checked: tab 9 stays unchecked without the edition
    // even though panel 9 is the one shown. Tab 7 is checked for panel 0xA on page 2 and for 0xB
    // on page 1.
    const struct {
        int tab;
        PageCode code;
        bool edition, enabled, checked;
    } cases[] = {
        {0, {1, 1, 0}, false, true, true},   {1, {1, 1, 0}, false, true, false},  {4, {2, 5, 0}, false, true, true},
        {7, {2, 0xA, 0}, false, true, true}, {7, {1, 0xB, 1}, false, true, true}, {8, {2, 5, 0}, false, false, false},
        {9, {2, 9, 0}, false, false, false}, {8, {2, 8, 0}, true, true, true},    {9, {2, 8, 0}, true, true, false},
    };
    for (const auto& c : cases) {
        const SideMenuItem item = SideMenuItemOf(c.tab, c.code, c.edition);
        EXPECT_EQ(item.enabled, c.enabled) << "tab " << c.tab << " panel " << c.code.panel;
        EXPECT_EQ(item.checked, c.checked) << "tab " << c.tab << " panel " << c.code.panel;
    }
}

}  // namespace
