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
