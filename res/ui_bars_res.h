// Resource ids of the frame's bars (res/ui_bars.rc). A program that shows the status bar, the control bars or
// the caption-button dialogs lists res/ui_bars.rc among its sources.
#pragma once

// Status bar: the trend arrows of the breadth gauges (6 x 7, copied as they are).
#define IDB_STATUS_UP 273
#define IDB_STATUS_UP_NEG 274
#define IDB_STATUS_DOWN 275
#define IDB_STATUS_DOWN_NEG 269
#define IDB_STATUS_EQUAL 276
#define IDB_STATUS_EQUAL_NEG 277
// Status bar: switch and activity icons (16 x 16, light grey transparent).
#define IDB_STATUS_RADAR_OFF 657
#define IDB_STATUS_RADAR_ON 658
#define IDB_STATUS_ALERT_ON 590
#define IDB_STATUS_ALERT_OFF 595
#define IDB_STATUS_ACTIVITY_A 385
#define IDB_STATUS_ACTIVITY_B 465

// The control bars' caption-button icons: nine of 13 x 13, green transparent.
#define IDB_CAPTION_ICONS 589

// A caption-button dialog's button strip: eight images of 16 x 16 (two sets of normal, hot, pressed and
// disabled), magenta transparent.
#define IDB_CAPTION_BUTTONS 1590
