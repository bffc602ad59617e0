// The composite view's pages: a PAGECODE is page << 16 | panel << 8 | extra. These tables say which
// units a page holds, where they go in the client area and how function codes and tabs map to pages.
// Windows-free; the view (units/com_view.*) owns the units.
#pragma once

#include <vector>

#include "units/logic/layout_tree.h"

namespace units {

struct PageCode {
    int page = 0;
    int panel = 0;
    int extra = 0;

    static PageCode From(int code) { return PageCode{(code >> 16) & 0xFF, (code >> 8) & 0xFF, code & 0xFF}; }
    int Code() const { return page << 16 | panel << 8 | extra; }
};

// Where a page unit takes its stock from.
enum PageStock : int { kStockCurrent = 0, kStockMarketIndex = 1, kStockListed = 2 };

struct PageUnit {
    int type = -1;
    int style = 0;
    int stockFrom = kStockCurrent;
    int listed = 0;  // kStockListed: the n-th listed stock of the multi-stock page
};

// The units of a page in slot order. `multiCount` is the cells filled on pages 7 and 8.
std::vector<PageUnit> PageUnits(const PageCode& code, int zstStyle, int multiCount);

struct PageGeometry {
    int width = 0;
    int height = 0;
    int sideWidth = 185;    // FixedWidth
    int tenWidth = 185;     // FixedWidth2
    bool leftSide = false;  // LeftHQInfo
    bool sideShown = true;
};

// The rectangle of every unit of `units` (count as PageUnits gave it) on the page.
std::vector<LayoutRect> PagePlacement(const PageCode& code, int unitCount, const PageGeometry& g);

struct TabBarPlace {
    LayoutRect side;  // empty: hidden
    LayoutRect extra;
};
TabBarPlace PageTabBars(const PageCode& code, const PageGeometry& g);

// The accepted side-column widths (FixedWidth 160-300, FixedWidth2 172-300; default 185).
int SideColumnWidth(int configured);
int TenLevelColumnWidth(int configured);

// Function code to page code; 0 for none. `current` is the view's code now.
int PageCodeFromFuncCode(int funcCode, int current);
// Whether the result of PageCodeFromFuncCode passes through AdjustForLevel2.
bool FuncCodeNeedsLevel2(int funcCode);
// The period code of a period function code 801-812 (1 minute, 5, 15, 30, 60 minutes, multi-minute, day,
// week, month, multi-day, quarter, year); -1 for another code.
int PeriodOfFuncCode(int funcCode);
// The period function code (801-812) of a period code; 0 for the day (4) and unknown periods.
int FuncCodeOfPeriod(int period);

struct Level2Options {
    bool tick2Priority = false;  // user.ini [Other] Tick2Priority
    bool tenLevelOnIntraday = false;
    bool tenLevelOnAnalysis = false;
};
int AdjustForLevel2(int code, bool hasRight, const Level2Options& options);

// Side tab bar: tabs 0-6 are panels 1-7, tab 7 panel 0xB (page 1) or 0xA (page 2), tabs 8 and 9
// panels 8 and 9 (edition with broker seats). -1 when none.
int TabToPanel(int tab, int page, bool edition);
int PanelToTab(int panel, int page, bool edition);
int ExtraTabToExtra(int tab);    // 0-4 to 1-5
int ExtraToExtraTab(int extra);  // 0 shows tab 0

// The edges a mouse drag resizes on pages 1 and 2 with the side column shown: the side column's inner
// edge and, with an extra, the ten-level column's; a point within 5 pixels of one is on it.
enum SideEdge : int { kNoEdge = 0, kSideEdge = 1, kTenLevelEdge = 2 };
SideEdge SideEdgeAt(const PageCode& code, const PageGeometry& g, int x);
// The width the edge takes when released at x: the side column 160-300 (at least 185 in the edition
// with broker seats), the ten-level column 172-300.
int DraggedEdgeWidth(SideEdge edge, const PageGeometry& g, int x, bool edition);
// The 20 x 20 corner button that zooms out: top right on pages 1 and 2, top left on pages 3-6.
bool InCornerButton(const PageCode& code, const PageGeometry& g, int x, int y);
// The place of menu 455 that a right-button release over `slot` (a unit of `type`) opens: 10 over the
// side panel of panels 1-4, 9 over other side cases, 11 on pages 3-6; -1 when the unit gets the click.
int ContextMenuPlace(const PageCode& code, int slot, int type);
// How the side-panel menus (places 9 and 10) show the item of a side tab: grey when the tab has no panel on
// the page (the broker-seat tabs outside their edition), checked for the panel the page shows.
struct SideMenuItem {
    bool enabled = false;
    bool checked = false;
};
SideMenuItem SideMenuItemOf(int tab, const PageCode& code, bool edition);

// The index shortcuts, function codes 101-119: the index and the intraday style they show (-1 unchanged).
struct IndexShortcut {
    const char* code;
    int market;
    int zstStyle;
};
const IndexShortcut* FindIndexShortcut(int funcCode);  // null outside 101-119

// The 22 common indicators of the function codes 301-322.
extern const char* const kCommonIndicators[22];

}  // namespace units
