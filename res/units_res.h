// Ids of the display views' dialogs and menus (res/units.rc and the menu places it fills in res/grid_menus.rc).
#pragma once

#define IDD_SAVE_PAD 630
#define IDC_PAD_NAME 1801
#define IDC_PAD_TITLE 1803
#define IDC_PAD_SHORTCUT 1804
#define IDC_PAD_MESSAGE 1798
#define IDC_PAD_NAME_LABEL 1805
#define IDC_PAD_TITLE_LABEL 1806
#define IDC_PAD_SHORTCUT_LABEL 1807

// The intraday replay dialog ("分时重播").
#define IDD_ZST_REPLAY 515
#define IDC_REPLAY_SPEED 1724
#define IDC_REPLAY_PLAY 1412
#define IDC_REPLAY_FIRST 24
#define IDC_REPLAY_BACK 34
#define IDC_REPLAY_FORWARD 39
#define IDC_REPLAY_LAST 41

// The fixed-date adjustment dialog ("定点复权设置").
#define IDD_FIXED_TQ 689
#define IDC_TQ_START_DATE 1865
#define IDC_TQ_FORWARD 1869
#define IDC_TQ_BACKWARD 1870

// The intraday interval statistics dialog (" 分时区间统计"), its order icons and the intraday chart's menus.
// A statistics label's id is its edit's + 3000.
#define IDD_ZST_STAT 635
#define IDB_ZSTAT_ICONS 7716  // apart from the login dialogs' bitmap 716: both live in the program
#define IDR_ZST_INTERVAL_MENUS 475
#define IDR_KLINE_MENUS 475  // the K-line chart's context menus; place 3 is the interval menu
#define IDC_ZSTAT_TABS 1855
#define IDC_ZSTAT_LIST 1856
#define IDC_ZSTAT_PIE 572
#define IDC_ZSTAT_THRESHOLD 1890
#define IDC_ZSTAT_SET_THRESHOLD 1891
#define IDC_ZSTAT_THRESHOLD_LABEL 1892
#define IDC_ZSTAT_START_TIME 1354
#define IDC_ZSTAT_END_TIME 1812
#define IDC_ZSTAT_MINUTES 1367
#define IDC_ZSTAT_START_PRICE 1356
#define IDC_ZSTAT_HIGH 1357
#define IDC_ZSTAT_LOW 1358
#define IDC_ZSTAT_END_PRICE 1359
#define IDC_ZSTAT_AVERAGE 1815
#define IDC_ZSTAT_VOLUME 1360
#define IDC_ZSTAT_PER_TICK 1284
#define IDC_ZSTAT_CHANGE 1362
#define IDC_ZSTAT_RANGE 1363
#define IDC_ZSTAT_SELL 1810
#define IDC_ZSTAT_BUY 1811
#define IDC_ZSTAT_TICKS 1366
#define IDC_ZSTAT_BIG 1287
#define IDC_ZSTAT_BIG_BUY 1288
#define IDC_ZSTAT_BIG_SELL 1289

// The cost distribution's settings dialog ("成本分布设置").
#define IDD_CB_SET 567
#define IDC_CB_DECAY 2009
#define IDC_CB_DAYS 2934
#define IDC_CB_EVEN 1172
#define IDC_CB_TRIANGLE 1175
#define IDC_CB_TABS 1109
#define IDC_CB_LIST 2930
#define IDC_CB_ADD 1013
#define IDC_CB_DELETE 1091
// The composite ranking's settings dialog (631 is the upgrade prompt's: this one is 1631).
#define IDD_ZHSORT_SET 1631
#define IDC_ZHSORT_BOARDS 1805
#define IDC_ZHSORT_SLOTS 1755
#define IDC_ZHSORT_SWAP 1610
#define IDC_ZHSORT_NINE 1381
#define IDC_ZHSORT_FOUR 1376
#define IDI_ZHSORT_ITEM 148
#define IDD_ZHSORT_DLG 379
