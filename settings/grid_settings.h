// The quote grids' options as user.ini gives them (FillGridOptions, settings/user_settings.h, fills them; the
// tables keep the run's copy, TheGridOptions in tables/grid_options.h). Windows-free.
#pragma once

#include <cstdint>

struct GridOptions {
    bool noHScroll = false;        // NoHScroll: no horizontal bar and no tab bar
    bool noVScroll = true;         // NoVScroll: rows page by page
    bool transparentTab = false;   // TranparentTab: the tab bar takes the scheme's colours
    bool longHighLine = true;      // LongHighLine: the current row is underlined, not banded
    bool lockSort = false;         // LockHQSort: a new type keeps the sort
    bool drawBlue = true;          // DrawBlue: changed values are boxed
    bool bigStatusBar = false;     // BigStatusBar: taller captions
    bool noRowNumbers = false;     // NoXHCol: no row-number column
    int16_t statWeighting = 0;     // GridHZType: 0 equal, 1 tradable shares, 2 total shares
    int autoPageSeconds = 8;       // AutoPageTime: 4-600, else 8
    bool littleFlux = false;       // connect.cfg LittleFluxVersion: no refresh away from trading hours
    bool wideNameEdition = false;  // the configured edition shows wider names with extended markets
    bool infoMarks = false;        // marks of stocks with information news
};
