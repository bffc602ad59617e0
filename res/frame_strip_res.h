// Resource ids of the main frame's menu-bar strip (res/frame_strip.rc): the three caption buttons,
// 16 x 16, normal and pressed.
#pragma once

#define IDB_STRIP_CLOSE 152
#define IDB_STRIP_CLOSE_DOWN 153
#define IDB_STRIP_MIN 155
#define IDB_STRIP_MIN_DOWN 156
#define IDB_STRIP_RESTORE 408
#define IDB_STRIP_RESTORE_DOWN 409
#define IDB_STRIP_MAX 410
#define IDB_STRIP_MAX_DOWN 411
