// CHqGridUnit, the quote table (tables/hq_grid_unit.h): its construction here; its other members live in
//   hq_grid_types.cpp     grid types, column layouts, tab bar styles, presets, and the typed calls that change
//                         them (ShowList, ShowRanking, Preset, JumpTo, ColumnWidthsChanged), ProcessMsg
//   hq_grid_requests.cpp  sorting by the host or here, the page requests and their answers, the refresh timer;
//                         what goes to the hosts is its CGridRequester's (grid_requester.cpp)
//   hq_grid_paint.cpp     painting: frame, captions, row numbers, cells, changed values, statistics rows
//   hq_grid_input.cpp     keys, characters, commands, the mouse, context menus, the export
//   hq_grid_print.cpp     printing and the text export
//   hq_grid_custom.cpp    custom quote pages
#include "tables/hq_grid_unit.h"

#include <algorithm>

#include "tables/grid_options.h"

CHqGridUnit::CHqGridUnit(CMarketSession& market, IRequestIds& ids) : CGridUnit(market, 2, 1), requester(market, ids)
{
    noVScroll = TheGridOptions.noVScroll ? 1 : 0;
    std::copy(ColumnWidthFactors, ColumnWidthFactors + kColumnIds, widthFactors);
    std::fill(customIds, customIds + kColumnIds, -1);
    std::fill(baseOrder, baseOrder + kMaxGridRows, static_cast<short>(-1));
    std::fill(prevLast, prevLast + kMaxGridRows, 0.0f);
    std::fill(prevBid, prevBid + kMaxGridRows, 0.0f);
    std::fill(prevAsk, prevAsk + kMaxGridRows, 0.0f);
    std::fill(prevVolume, prevVolume + kMaxGridRows, 0);
    const ColumnLayout& initial = InitialColumnLayout();
    layoutColumns = initial.count;
    std::copy(initial.ids, initial.ids + initial.count, columnIds);
    columnCount = layoutColumns - frozenColumns;
}

CHqGridUnit::~CHqGridUnit()
{
    // The type shown last is the grid view's start type next time.
    if (gridType < GT_FIRST_PAGE) {
        TheLastGridType.type = gridType;
        TheLastGridType.subIndex = subIndex;
    }
}
