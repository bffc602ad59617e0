/*
 * Works out which units a page holds, where they stand and what a tab, a function code or a mouse
 * position on it means. A page code names the page, the side panel and an extra column. PageUnits
 * and PagePlacement are tied by position: rectangle i belongs to unit i, so a change in the order
 * of units must be made in both. The functions keep no state between calls and work from their
 * arguments and constant tables.
 */
#include "units/logic/page_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "units/logic/layout_file.h"

namespace units {

const char* const kCommonIndicators[22] = {"MACD", "DMI", "DMA", "FSL",  "TRIX", "BRAR", "CR",  "VR",
                                           "OBV",  "ASI", "EMV", "WVAD", "RSI",  "WR",   "SAR", "KDJ",
                                           "CCI",  "ROC", "MTM", "BOLL", "PSY",  "MCST"};

namespace {

// Height left free at the bottom of the side columns; PagePlacement stops above it and PageTabBars
// fills it.
constexpr int kTabStrip = 18;

bool HasSideColumnPage(int page) { return page == 1 || page == 2; }
bool IsWidePanel(int panel) { return panel == 0xA || panel == 0xB; }

// Pulls the right and bottom edges back to the left and top, so a window too small for its columns
// gives empty rectangles rather than inverted ones.
LayoutRect Rect(int l, int t, int r, int b)
{
    if (r < l) r = l;
    if (b < t) b = t;
    return LayoutRect{l, t, r, b};
}

}  // namespace

// The order is fixed: the chart, then the side panel's units, then the two units of the extra
// column. Pages 3 to 8 return early because they have no side column.
std::vector<PageUnit> PageUnits(const PageCode& code, int zstStyle, int multiCount)
{
    std::vector<PageUnit> units;
    auto add = [&](int type, int style, int from = kStockCurrent, int listed = 0) {
        units.push_back(PageUnit{type, style, from, listed});
    };
    switch (code.page) {
    case 1: add(ZST_UNIT, zstStyle); break;
    case 2: add(FXT_UNIT, 100); break;
    case 3: add(TICK_UNIT, 300); return units;
    case 4: add(FJB_UNIT, 400); return units;
    case 5: add(TICK2_UNIT, 300); return units;
    case 6: add(MMP_UNIT, 700); return units;
    case 7:
    case 8:
        for (int n = 0; n < multiCount; ++n)
            add(code.page == 7 ? ZST_UNIT : FXT_UNIT, code.page == 7 ? 3 : 101, kStockListed, n);
        return units;
    default: return units;
    }
    const int hq = code.extra == 0 ? HQ_UNIT : LOWHQ_UNIT;
    switch (code.panel) {
    case 1:
        add(hq, 0);
        add(TICK_UNIT, 301);
        break;
    case 2:
        add(hq, 0);
        add(FJB_UNIT, 401);
        break;
    case 3:
        add(hq, 0);
        add(TICK2_UNIT, 301);
        break;
    case 4:
        add(hq, 0);
        add(MMP_UNIT, 701);
        break;
    case 5:
        add(hq, 0);
        add(ZST_UNIT, 4);
        break;
    case 6:
        add(hq, 0);
        add(ZST_UNIT, 5, kStockMarketIndex);
        break;
    case 7:
        add(hq, 0);
        add(CDP_UNIT, 0);
        break;
    case 8:
        add(HQ_UNIT, 0);
        add(BTURN_UNIT, 0);
        break;
    case 9:
        add(hq, 0);
        add(STURN_UNIT, 0);
        break;
    // The two wide panels add a single unit, which PagePlacement relies on when it looks for the
    // extra column's units at position 2.
    case 0xA: add(CB_UNIT, 0); break;
    case 0xB: add(BIGVOL_UNIT, 0); break;
    default: break;
    }
    static const int kExtraTypes[5] = {QUEUE_UNIT, SCANCEL_UNIT, TCANCEL_UNIT, WTRANK_UNIT, HYCJ_UNIT};
    // The upper unit is the same for each extra value and the lower one follows it: extra 3 adds
    // TCANCEL_UNIT.
    if (code.extra >= 1 && code.extra <= 5) {
        add(HQ10_UNIT, 0);
        add(kExtraTypes[code.extra - 1], 0);
    }
    return units;
}

std::vector<LayoutRect> PagePlacement(const PageCode& code, int unitCount, const PageGeometry& g)
{
    std::vector<LayoutRect> rects(std::max(0, unitCount));
    if (unitCount <= 0) return rects;
    const int W = g.width;
    const int H = g.height;
    if (code.page == 7 || code.page == 8) {
        // The grid is square and the root is rounded down: 9 units give 3 by 3, while 5 give 2 by
        // 2 and leave the fifth rectangle empty.
        const int n = static_cast<int>(std::sqrt(static_cast<double>(unitCount)));
        if (n <= 0) return rects;
        const int cw = W / n;
        const int ch = H / n;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                // The last column and row take the remainder: a width of 1000 in three columns
                // gives 333, 333 and 334.
                const int w = c == n - 1 ? W - (n - 1) * cw : cw;
                const int h = r == n - 1 ? H - (n - 1) * ch : ch;
                rects[r * n + c] = Rect(c * cw, r * ch, c * cw + w, r * ch + h);
            }
        return rects;
    }
    // Without a side column the chart takes the whole page and the other units keep empty
    // rectangles.
    if (!HasSideColumnPage(code.page) || !g.sideShown || unitCount < 2) {
        rects[0] = Rect(0, 0, W, H);
        return rects;
    }
    const int FW = g.sideWidth;
    const int FW2 = g.tenWidth;
    const bool extra = code.extra != 0;
    const bool wide = IsWidePanel(code.panel);
    // With a width of 1000 and both columns 185 wide on the right, the side column starts at 815,
    // the extra column at 630, and the chart ends at 630.
    const int sideLeft = g.leftSide ? 0 : W - FW;
    const int sideRight = sideLeft + FW;
    const int splitTop = extra ? 240 : 400;

    rects[1] = Rect(sideLeft, 0, sideRight, wide ? H - kTabStrip : std::min(H, splitTop));
    const int chartWidth = extra ? FW + FW2 : FW;
    rects[0] = g.leftSide ? Rect(chartWidth, 0, W, H) : Rect(0, 0, W - chartWidth, H);
    int next = 2;
    if (!wide && unitCount > 2) {
        int top = splitTop;
        // Between 400 and 418 high, a panel starting at 400 has no height left above the tab
        // strip; the maximum keeps its bottom from rising above its top.
        int bottom = std::max(H - kTabStrip, top);
        if (H <= top) top = bottom = H;
        rects[2] = Rect(sideLeft, top, sideRight, bottom);
        // The extra column's units follow the panel's, so they start at 3 after a two-unit panel
        // and at 2 after a wide one.
        next = 3;
    }
    if (extra && unitCount > next) {
        const int tenLeft = g.leftSide ? FW : W - FW - FW2;
        rects[next] = Rect(tenLeft, 0, tenLeft + FW2, std::min(H, 400));
        if (unitCount > next + 1) {
            int top = 400;
            int bottom = H - kTabStrip;
            if (H <= 400) top = bottom = H;
            rects[next + 1] = Rect(tenLeft, top, tenLeft + FW2, bottom);
        }
    }
    return rects;
}

TabBarPlace PageTabBars(const PageCode& code, const PageGeometry& g)
{
    TabBarPlace place;
    // Below a height of 400 no bars are placed and both rectangles stay at their defaults.
    if (!HasSideColumnPage(code.page) || !g.sideShown || g.height < 400) return place;
    const int top = g.height - kTabStrip;
    const int sideLeft = g.leftSide ? 0 : g.width - g.sideWidth;
    place.side = Rect(sideLeft, top, sideLeft + g.sideWidth, g.height);
    if (code.extra != 0) {
        const int left = g.leftSide ? g.sideWidth : g.width - g.tenWidth - g.sideWidth;
        place.extra = Rect(left, top, left + g.tenWidth, g.height);
    }
    return place;
}

// A width outside the range falls back to 185 instead of the nearest limit: 310 gives 185, not
// 300.
int SideColumnWidth(int configured) { return configured >= 160 && configured <= 300 ? configured : 185; }
int TenLevelColumnWidth(int configured) { return configured >= 172 && configured <= 300 ? configured : 185; }

bool FuncCodeNeedsLevel2(int funcCode)
{
    return !((funcCode >= 101 && funcCode <= 119) || (funcCode >= 301 && funcCode <= 322));
}

// Returns 0 for a function code that opens no page here. `current` matters for 901 alone, which
// switches between two panels of page 2.
int PageCodeFromFuncCode(int funcCode, int current)
{
    if (funcCode >= 101 && funcCode <= 119) return 0x10100;
    if (funcCode >= 301 && funcCode <= 322) return 0x20500;
    switch (funcCode) {
    case 300: return 0x20500;
    case 501:
    case 506:
    case 507: return 0x10100;
    case 502: return 0x30000;
    case 503: return 0x40000;
    case 504: return 0x50000;
    case 505: return 0x60000;
    case 900: return 0x70000;
    case 901: {
        const PageCode now = PageCode::From(current);
        return now.page == 2 && now.panel == 0xA ? 0x20500 : 0x20A00;
    }
    case 902: return 0x10B00;
    default: return 0;
    }
}

// With the right, the extra column restarts at its first tab or closes, whichever the page's
// option says, so extra 4 becomes 1 or 0. Without it, panel 3 falls back to panel 1 and the column
// closes. Pages without a side column pass through unchanged.
int AdjustForLevel2(int code, bool hasRight, const Level2Options& options)
{
    PageCode pc = PageCode::From(code);
    if (!HasSideColumnPage(pc.page)) return code;
    if (hasRight) {
        if (pc.panel == 1 && options.tick2Priority) pc.panel = 3;
        const bool ten = pc.page == 1 ? options.tenLevelOnIntraday : options.tenLevelOnAnalysis;
        pc.extra = ten ? 1 : 0;
    } else {
        if (pc.panel == 3) pc.panel = 1;
        pc.extra = 0;
    }
    return pc.Code();
}

int TabToPanel(int tab, int page, bool edition)
{
    if (tab >= 0 && tab <= 6) return tab + 1;
    // Tab 7 stands for one of two wide panels, depending on the page. Tabs 8 and 9 share their
    // number with the panel, unlike tabs 0 to 6, which are one lower.
    if (tab == 7) return page == 1 ? 0xB : 0xA;
    if (edition && (tab == 8 || tab == 9)) return tab;
    return -1;
}

int PanelToTab(int panel, int page, bool edition)
{
    (void)page;
    if (panel >= 1 && panel <= 7) return panel - 1;
    // Both wide panels lead back to tab 7, so the page is not needed in this direction.
    if (panel == 0xA || panel == 0xB) return 7;
    if (edition && (panel == 8 || panel == 9)) return panel;
    return -1;
}

int ExtraTabToExtra(int tab) { return tab >= 0 && tab <= 4 ? tab + 1 : 0; }
// No extra column and the first extra both give tab 0, so a 0 does not survive the way there and
// back through ExtraTabToExtra.
int ExtraToExtraTab(int extra) { return extra >= 1 && extra <= 5 ? extra - 1 : 0; }

SideEdge SideEdgeAt(const PageCode& code, const PageGeometry& g, int x)
{
    if (!HasSideColumnPage(code.page) || !g.sideShown) return kNoEdge;
    const int side = g.leftSide ? g.sideWidth : g.width - g.sideWidth;
    // Catches five units on either side, so an edge at 815 answers from 810 to 820. It is tested
    // before the extra column's edge and wins where the two zones overlap.
    if (std::abs(x - side) <= 5) return kSideEdge;
    if (code.extra != 0) {
        const int ten = g.leftSide ? g.sideWidth + g.tenWidth : g.width - g.sideWidth - g.tenWidth;
        if (std::abs(x - ten) <= 5) return kTenLevelEdge;
    }
    return kNoEdge;
}

// Turns the mouse position into a width and holds it within limits: with a right-hand column and a
// width of 1000, x = 780 gives 220. An edge other than kSideEdge is treated as the extra column's,
// so the caller should rule out kNoEdge first.
int DraggedEdgeWidth(SideEdge edge, const PageGeometry& g, int x, bool edition)
{
    if (edge == kSideEdge) {
        const int width = g.leftSide ? x : g.width - x;
        return std::clamp(width, edition ? 185 : 160, 300);
    }
    const int width = g.leftSide ? x - g.sideWidth : g.width - g.sideWidth - x;
    return std::clamp(width, 172, 300);
}

// The button is a 20 by 20 square, at the top right on pages with a side column and at the top
// left on pages 3 to 6.
bool InCornerButton(const PageCode& code, const PageGeometry& g, int x, int y)
{
    if (y < 0 || y >= 20) return false;
    if (HasSideColumnPage(code.page)) return x >= g.width - 20 && x < g.width;
    if (code.page >= 3 && code.page <= 6) return x >= 0 && x < 20;
    return false;
}

int ContextMenuPlace(const PageCode& code, int slot, int type)
{
    if (code.page >= 3 && code.page <= 6) return slot == 0 ? 11 : -1;
    if (!HasSideColumnPage(code.page)) return -1;
    // The panel's unit is normally in slot 2 below the quote unit; a wide panel has no such unit
    // above it and sits in slot 1, which the type test recognises.
    const bool sidePanel = slot == 2 || (slot == 1 && (type == CB_UNIT || type == BIGVOL_UNIT));
    if (!sidePanel) return -1;
    return code.panel >= 1 && code.panel <= 4 ? 10 : 9;
}

SideMenuItem SideMenuItemOf(int tab, const PageCode& code, bool edition)
{
    SideMenuItem item;
    item.enabled = TabToPanel(tab, code.page, edition) > 0;
    // Compares through PanelToTab, so either wide panel ticks tab 7.
    item.checked = item.enabled && PanelToTab(code.panel, code.page, edition) == tab;
    return item;
}

const IndexShortcut* FindIndexShortcut(int funcCode)
{
    static constexpr IndexShortcut kIndexShortcuts[19] = {
        {"000010", 1, -1}, {"999999", 1, -1}, {"999998", 1, -1}, {"999997", 1, -1}, {"999999", 1, 2},
        {"999999", 1, 1},  {"399004", 0, -1}, {"399001", 0, -1}, {"399106", 0, -1}, {"399107", 0, -1},
        {"399108", 0, -1}, {"399106", 0, 2},  {"399106", 0, 1},  {"000016", 1, -1}, {"000011", 1, -1},
        {"000017", 1, -1}, {"399101", 0, -1}, {"000015", 1, -1}, {"399300", 0, -1},
    };
    // Rows are found by position, 101 being the first, so reordering them changes what each code
    // opens. The pointer refers to static data and stays valid; other codes give null.
    return funcCode >= 101 && funcCode <= 119 ? &kIndexShortcuts[funcCode - 101] : nullptr;
}

int PeriodOfFuncCode(int funcCode)
{
    static constexpr int kPeriods[12] = {7, 0, 1, 2, 3, 8, 4, 5, 6, 9, 10, 11};
    return funcCode >= 801 && funcCode <= 812 ? kPeriods[funcCode - 801] : -1;
}

int FuncCodeOfPeriod(int period)
{
    if (period == 4) return 0;  // the analysis page opens on the day
    // Searches the table of PeriodOfFuncCode, so the two directions cannot drift apart: period 8
    // gives 806. A period not in the table gives 0, like the day.
    for (int code = 801; code <= 812; ++code)
        if (PeriodOfFuncCode(code) == period) return code;
    return 0;
}

}  // namespace units
