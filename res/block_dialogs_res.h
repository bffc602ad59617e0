// Ids of the block management page and the block dialogs (res/block_dialogs.rc).
#pragma once

// The page "板块" of the settings sheet.
#define IDD_BLK_PAGE 248
#define IDC_BLK_STOCKS 1028
#define IDC_BLK_BLOCKS 1029
#define IDC_BLK_LABEL 1034
#define IDC_BLK_NEW 257
#define IDC_BLK_DELETE 258
#define IDC_BLK_RENAME 259
#define IDC_BLK_ADD_STOCK 1011
#define IDC_BLK_REMOVE_STOCK 1010
#define IDC_BLK_CLEAR 1012
#define IDC_BLK_UP 1592
#define IDC_BLK_DOWN 1593
#define IDC_BLK_EXPORT 910
#define IDC_BLK_IMPORT 911

// The name dialog.
#define IDD_BLK_NAME 376
#define IDC_BLK_NAME_EDIT 1290
#define IDC_BLK_SHORT_EDIT 1037

// The chooser "请选择板块".
#define IDD_BLK_SELECT 378
#define IDC_BLK_SELECT_LIST 1032
#define IDC_BLK_SELECT_NEW 1292
#define IDC_BLK_SELECT_DELETE 1293
#define IDC_BLK_SELECT_RENAME 1294

// The range chooser "改变范围".
#define IDD_BLK_RANGE 459
#define IDC_BLK_RANGE_LIST 1371

// The combination "股票组合计算".
#define IDD_BLK_CALC 575
#define IDC_BLK_CALC_OPERATION 1761
#define IDC_BLK_CALC_RESULT 1220
#define IDC_BLK_CALC_GROUP1_LABEL 1762
#define IDC_BLK_CALC_GROUP2_LABEL 1763
#define IDC_BLK_CALC_COUNT_LABEL 1764
#define IDC_BLK_CALC_GROUP1 28
#define IDC_BLK_CALC_GROUP2 42
#define IDC_BLK_CALC_START 44

// "该股票包括在下列自定义板块中".
#define IDD_BLK_OWNERS 636
#define IDC_BLK_OWNERS_LIST 1303
#define IDC_BLK_OWNERS_REMOVE 36
#define IDC_BLK_OWNERS_ALL 1408
#define IDC_BLK_OWNERS_NONE 43

// A range chosen in the range chooser (the category icon 265 marks the others).
#define IDI_BLK_RANGE_CHOSEN 266
