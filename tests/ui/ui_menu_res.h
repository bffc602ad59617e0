// Resource ids of the owner-drawn menu tests and demo.
#pragma once

// Numbers the menus and their commands; the demo handles the commands as one range, 40001 to
// 40051, so new command ids should stay inside it.
#define IDR_MENU_MAIN 400
#define IDR_MENU_CHILD 401
#define IDR_MENU_FEW_ICONS 402
#define ID_MENU_NEW 40001
#define ID_MENU_OPEN 40002
#define ID_MENU_SAVE 40003
#define ID_MENU_EXIT 40004
#define ID_RECENT1 40011
#define ID_RECENT2 40012
#define ID_SHOW_TOOLBAR 40021
#define ID_SHOW_STATUS 40022
#define ID_PERIOD_DAY 40023
#define ID_PERIOD_WEEK 40024
#define ID_IND_MACD 40031
#define ID_MA5 40032
#define ID_MA10 40033
#define ID_HELP_ABOUT 40041
#define ID_CHILD_CLOSE 40051
