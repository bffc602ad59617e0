// The user options the quote tables read (user.ini; the settings loader fills them, every key has its
// default here), and the few process-wide states the tables share between all grids.
#pragma once

#include <cstdint>

#include "settings/grid_settings.h"

extern GridOptions TheGridOptions;

// AutoPageTime in milliseconds (values outside 4-600 seconds give 8).
int AutoPageMilliseconds(int seconds);

// The last grid type any quote grid showed (not a custom page), for (-1, -1); starts as the settings'
// FirstGPType and FirstBlockFlag.
struct LastGridType {
    int type = 6;
    int subIndex = -1;
};
extern LastGridType TheLastGridType;
// The layout kind the quote grids showed last (one value for all of them).
extern int TheLastLayoutKind;
