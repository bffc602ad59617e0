// Command and window ids of the class library, for code and resource scripts alike (plain #defines so that
// the resource compiler reads them too).
#pragma once

// Commands the class library handles itself.
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_PAGE_SETUP 0xE105
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_DIRECT 0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
// Bar toggles: the command id is the bar's window id.
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801

// Window ids inside a frame.
#define FW_IDW_TOOLBAR 0xE800
#define FW_IDW_STATUS_BAR 0xE801
#define FW_IDW_PANE_FIRST 0xE900  // the view, or the MDI client: the window that gets the room the bars leave
#define FW_IDW_PANE_LAST 0xE9FF
#define FW_IDM_FIRST_MDICHILD 0xFF00  // the window menu's entries of the open MDI children

// Print preview's own commands.
#define FW_ID_PREVIEW_PRINT 0xE1F0
#define FW_ID_PREVIEW_NEXT 0xE1F1
#define FW_ID_PREVIEW_PREV 0xE1F2
#define FW_ID_PREVIEW_CLOSE 0xE1F3

// The string shown in the status bar while no menu item is selected.
#define FW_IDS_IDLEMESSAGE 0xE001
