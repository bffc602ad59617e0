// Resource ids of the chart tools: the data window, the tick-detail popup and the Gann square
// (res/analysis_tools.rc).
#pragma once

#define IDD_DATA_WINDOW 452
#define IDD_TICK_DETAIL 502
#define IDD_GANN_SQUARE 584

// The tick-detail popup's window icon (res/analysis/tick_detail.ico, tools/make_chart_tool_icons.py).
#define IDI_TICK_DETAIL 381

// The data window's labels and value fields.
#define IDC_DW_TIME_LABEL 1352
#define IDC_DW_VALUE_LABEL 1353
#define IDC_DW_TIME 1354
#define IDC_DW_VALUE 1355
#define IDC_DW_OPEN 1356
#define IDC_DW_HIGH 1357
#define IDC_DW_LOW 1358
#define IDC_DW_CLOSE 1359
#define IDC_DW_VOLUME 1360
#define IDC_DW_AMOUNT 1361
#define IDC_DW_CHANGE 1362
#define IDC_DW_AMPLITUDE 1363
#define IDC_DW_TURNOVER 1364
#define IDC_DW_CAPITAL 1365
#define IDC_DW_AMOUNT_LABEL 1841

// The Gann square's edits and direction.
#define IDC_GANN_START 1771
#define IDC_GANN_UNIT 1772
#define IDC_GANN_CURRENT 1773
#define IDC_GANN_DIRECTION 1774
