// Ids of the download, popularity and traffic dialogs (res/options_tools.rc).
#pragma once

#define IDD_DOWNLOAD 532
#define IDD_POPULARITY 548
#define IDD_FLUX 11000

// The traffic dialog: 32923 start/pause, 32924 reset, 2 hide (options/flux_dlg.h).
#define IDC_FLUX_START_BUTTON 32923
#define IDC_FLUX_RESET_BUTTON 32924
#define IDC_FLUX_START 32925
#define IDC_FLUX_END 32926
#define IDC_FLUX_RECEIVED 32927
#define IDC_FLUX_SENT 32928

// The popularity dialog: 1 save as a block, 26 open the stock, 2 close.
#define IDC_POP_STATUS 1224
#define IDC_POP_EXPLAIN 1473
#define IDC_POP_TABS 32954
#define IDC_POP_USERS 1744
#define IDC_POP_LIST 1220
#define IDC_POP_ANALYSE 26

// The download dialog: 1 start/cancel, 2 close, 25 add stocks, 35 remove stocks.
#define IDC_DL_EXPLAIN 1726
#define IDC_DL_TABS 32954
#define IDC_DL_LIST 1732
#define IDC_DL_STATUS 1224
#define IDC_DL_PROGRESS 501
#define IDC_DL_DAY 1414
#define IDC_DL_FIVE_MINUTE 1418
#define IDC_DL_INTRADAY 1413
#define IDC_DL_INFO 1412
#define IDC_DL_FROM 1237
#define IDC_DL_TO 1238
#define IDC_DL_TILDE 1239
#define IDC_DL_ALL_STOCKS 1415
#define IDC_DL_EXT_DAY 1416
#define IDC_DL_ADD 25
#define IDC_DL_REMOVE 35
