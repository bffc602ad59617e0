// Resource ids of the back-test windows: the parameter test dialog, the optimiser, the profit details, the
// performance chart and the formula password prompt (res/analysis_backtest.rc).
#pragma once

#define IDD_BT_PARAM_TEST 491
#define IDD_BT_TEST_INDEX 493
#define IDD_BT_FORMULA_PWD 504
#define IDD_BT_PROFIT_DETAIL 9027
#define IDD_BT_PERFORMANCE 9029

// CParamTestDlg
#define IDC_BT_KIND_LABEL 9004
#define IDC_BT_FORMULA 1400
#define IDC_BT_USAGE 1608
#define IDC_BT_EDIT_FORMULA 7011
#define IDC_BT_MORE_COLUMNS 9006
#define IDC_BT_LIST 1398
#define IDC_BT_MESSAGE 1409
#define IDC_BT_CHART 9009
#define IDC_BT_DETAILS 9283
#define IDC_BT_PERIOD 1401
#define IDC_BT_PROGRESS 1406
#define IDC_BT_STOCK_COUNT 9003
#define IDC_BT_PURPOSE_GROUP 9019
#define IDC_BT_SEARCH 9007
#define IDC_BT_RETURN_TEST 9008
#define IDC_BT_TARGET_LABEL 9005
#define IDC_BT_TARGET 1402
#define IDC_BT_PARAM_FIRST 9013
#define IDC_BT_FEE 1410
#define IDC_BT_NO_FEE 1411
#define IDC_BT_DATE_FROM 1237
#define IDC_BT_DATE_TO 1238
#define IDC_BT_WINDOW_LABEL 9011
#define IDC_BT_WINDOW 9012
#define IDC_BT_ADD 1403
#define IDC_BT_DELETE 1404
#define IDC_BT_DELETE_ALL 9010
// The column menu of IDC_BT_MORE_COLUMNS: trading systems 9040-9047, conditions 9048-9055.
#define IDM_BT_TRADE_COLUMN_FIRST 9040
#define IDM_BT_CONDITION_COLUMN_FIRST 9048

// CTestIndexDlg
#define IDC_BT_IDX_STOCKS 1397
#define IDC_BT_IDX_TOTAL 1399
#define IDC_BT_IDX_DONE 1407
#define IDC_BT_IDX_ALL_DATA 1374
#define IDC_BT_IDX_RANGE 1420
#define IDC_BT_IDX_SELECT_ALL 1408

// CProfitDetailDlg
#define IDC_BT_DETAIL_LIST 9028
#define IDC_BT_DETAIL_NOTE 9030

// CFormulaPwdDlg
#define IDC_BT_PWD_EDIT 1186
#define IDC_BT_PWD_LABEL 2221
