// Resource ids of the skinned-control tests and demo.
#pragma once

#define IDB_TAB_NORMAL_L 400
#define IDB_TAB_NORMAL_R 401
#define IDB_TAB_NORMAL_M 402
#define IDB_TAB_PRESSED_L 403
#define IDB_TAB_PRESSED_R 404
#define IDB_TAB_PRESSED_M 405
#define IDB_TAB_HOT_L 406
#define IDB_TAB_HOT_R 407
#define IDB_TAB_HOT_M 408
#define IDB_BAR_L 409
#define IDB_BAR_R 410
#define IDB_BAR_M 411
#define IDB_PAGE_BACK_NORMAL 412
#define IDB_PAGE_BACK_PRESSED 413
#define IDB_PAGE_BACK_HOT 414
#define IDB_PAGE_FWD_NORMAL 415
#define IDB_PAGE_FWD_PRESSED 416
#define IDB_PAGE_FWD_HOT 417

#define IDD_FLAT_LOOK 420
#define IDC_FLAT_PUSH 421
#define IDC_FLAT_DEFAULT 422
#define IDC_FLAT_CHECK 423
#define IDC_FLAT_CHECK3 424
#define IDC_FLAT_RADIO1 425
#define IDC_FLAT_RADIO2 426
#define IDC_FLAT_GROUP 427
#define IDC_FLAT_COMBO 428
#define IDC_FLAT_EDIT 429
#define IDC_FLAT_READONLY 430
#define IDC_FLAT_PUSHLIKE 431
#define IDC_FLAT_DISABLED 432

// The text pane's shared right-button menu and a menu of the shaped tab bar's resource tabs.
#define IDR_TEXT_PANE_MENU 181
#define IDR_TAB_MENU 440
#define ID_TAB_MENU_FIRST 34100
