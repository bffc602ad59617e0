// The user options the quote tables read (user.ini; the settings loader fills them, every key has its
// default here), and the few process-wide states the tables share between all grids.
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

// The shared refresh list: the rows whose quotes the main window refreshes on command 33303.
struct RefreshList {
    int count = 0;
    const int16_t* stocks = nullptr;
};
extern RefreshList TheRefreshList;
