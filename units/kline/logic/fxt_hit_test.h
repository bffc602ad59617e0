// Which object of a K-line chart lies under a point: a bar series, an indicator line, the trading system
// or coloured K-line system (by its legend icon or its buy and sell icons), a legend item or a marker.
// Windows-free over the chart's panes, conversions and instances; the unit (fxt_unit_mouse.cpp) gives the
// legend items and icon places its painter left and keeps the result as its selected object.
#pragma once

#include <vector>

#include "units/kline/logic/fxt_chart.h"

namespace units {

constexpr int kUserLineKind = 30;     // the selected object's kind for a user-drawn line
constexpr int kValueStripReach = 16;  // the value strip beside a pane answers from this far above it
constexpr int kLineHitDistance = 5;   // an indicator line is hit less than this many pixels away
constexpr int kSignalIconOffset = 8;  // buy icons sit this far below the low, sell icons above the high
constexpr int kSignalIconReach = 5;   // and answer this far around that row

// The chart's selected object, cleared as a whole before every hit test.
struct ChartObject {
    bool selected = false;
    bool moving = false;  // a user line picked up
    int pane = 0;
    int kind = 0;      // InstanceKind, or kUserLineKind
    int instance = 0;  // slot within the pane
    int formula = 0;   // formula number, or a marker's record index
    int line = 0;      // output line of an indicator
    int copyMark = 0;
    bool moved = false;
};

// One legend item: a line name in a pane's legend strip, x in the chart's coordinates.
struct ChartLegendHit {
    int instance = 0;
    int line = 0;
    int xFrom = 0;
    int xTo = 0;
};

// What the painter left for hits: legend items of every pane and the two legend icons.
struct ChartHitPlaces {
    std::vector<ChartLegendHit> legend[kChartPaneRecords];
    bool iconsShown = false;
    ChartRect tradingIcon;
    ChartRect colorKIcon;
};

// The object under (x, y), chart coordinates, into *object (cleared first); 1 on a hit. A point on the
// value strip beside a pane makes it the chart's current pane and the search goes on in it.
int HitTestChartObject(CFxtChart& chart, const ChartHitPlaces& places, int x, int y, ChartObject* object);
// The legend icons and the buy and sell icons of the chart's trading system and coloured K-line at bar
// `bar` of pane `pane`, slot `slot`; 1 when the point selects one of them.
int HitTestChartFormulaIcon(CFxtChart& chart, const ChartHitPlaces& places, int pane, int slot, int bar, int x, int y,
                            ChartObject* object);

}  // namespace units
