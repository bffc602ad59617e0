// Resource ids of the alert settings pages and their two dialogs (res/alert_pages.rc).
#pragma once

#define IDD_APAGE_ABSWARN 354
#define IDD_APAGE_RADAR 355
#define IDD_APAGE_PRICE 356
#define IDD_APAGE_SCOPE 586
#define IDD_APAGE_OTHER2 663
#define IDD_APAGE_TJSET 901
// The small parameter panel of the condition dialog and the usage text box.
#define IDD_APAGE_PARAMS 3561
#define IDD_APAGE_USAGE 3562

// Icons the pages take from the program when it has them (they draw their own otherwise).
#define IDI_APAGE_STOCK 325
#define IDI_APAGE_CONDITION 148
#define IDI_APAGE_HINT_STOCK 9111
#define IDI_APAGE_PRICE_DLG 9104

// CAbsWarnPage
#define IDC_APAGE_LIST 1330
#define IDC_APAGE_ADD 1597
#define IDC_APAGE_MODIFY 1614
#define IDC_APAGE_DELETE 1621
#define IDC_APAGE_CLEAR 1626
#define IDC_APAGE_HINT 1331

// COtherWarnPage: six threshold edits with their check boxes, then the switches.
#define IDC_APAGE_VOLRATIO 1401
#define IDC_APAGE_RISE 1402
#define IDC_APAGE_FALL 1403
#define IDC_APAGE_GIANT 1404
#define IDC_APAGE_SINGLE 1405
#define IDC_APAGE_BIGSHARE 1406
#define IDC_APAGE_MINUTES 1407
#define IDC_APAGE_TIMES 1408
#define IDC_APAGE_VOLRATIO_ON 1411
#define IDC_APAGE_RISE_ON 1412
#define IDC_APAGE_FALL_ON 1413
#define IDC_APAGE_GIANT_ON 1414
#define IDC_APAGE_SINGLE_ON 1415
#define IDC_APAGE_BIGVOL_ON 1416
#define IDC_APAGE_LOWOPEN_ON 1417
#define IDC_APAGE_HIGHOPEN_ON 1418
#define IDC_APAGE_LIMIT_ON 1419
#define IDC_APAGE_NEWHIGH_ON 1420
#define IDC_APAGE_NEWLOW_ON 1421
#define IDC_APAGE_BIGBUY_ON 1422
#define IDC_APAGE_BIGSELL_ON 1423
#define IDC_APAGE_POPUP 1424
#define IDC_APAGE_CONTINUOUS_ON 1425
#define IDC_APAGE_DEFAULTS 1437
// The sound controls, on 雷达选项 and 其它设置 alike.
#define IDC_APAGE_SOUND_NONE 1431
#define IDC_APAGE_SOUND_BEEP 1432
#define IDC_APAGE_SOUND_FILE 1433
#define IDC_APAGE_SOUND_PATH 1434
#define IDC_APAGE_SOUND_BROWSE 1435
#define IDC_APAGE_SOUND_TEST 1436

// CPriceWarnDlg
#define IDC_APAGE_UP 1441
#define IDC_APAGE_UP_SPIN 1442
#define IDC_APAGE_DOWN 1443
#define IDC_APAGE_DOWN_SPIN 1444
#define IDC_APAGE_UP_HINT 1445
#define IDC_APAGE_DOWN_HINT 1446
#define IDC_APAGE_STOCK_LABEL 1447

// CWarnInfoPage
#define IDC_APAGE_SCOPE_A 1451
#define IDC_APAGE_SCOPE_SELF 1452
#define IDC_APAGE_SCOPE_OWN 1453
#define IDC_APAGE_MON_LIST 1454
#define IDC_APAGE_MON_ADD 1455
#define IDC_APAGE_MON_DELETE 1456
#define IDC_APAGE_MON_CLEAR 1457
#define IDC_APAGE_PRIORITY 1458

// CTjWarnSetDlg
#define IDC_APAGE_COND 1461
#define IDC_APAGE_PERIOD 1462
#define IDC_APAGE_NOTE 1463
#define IDC_APAGE_PANEL_FRAME 1784
#define IDC_APAGE_USAGE 1592
#define IDC_APAGE_PANEL 0x5800

// The parameter panel: six rows of name, edit and spin, and the line shown when there are none.
#define IDC_APAGE_PARAM_NAME 1471
#define IDC_APAGE_PARAM_EDIT 1481
#define IDC_APAGE_PARAM_SPIN 1491
#define IDC_APAGE_NO_PARAMS 1497
#define IDC_APAGE_USAGE_TEXT 1498
