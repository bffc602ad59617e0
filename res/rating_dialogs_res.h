// Resource ids of the rating, related-instrument and note dialogs (res/rating_dialogs.rc).
#pragma once

#define IDD_USAGE_NOTE 300
#define IDD_RELATED_STOCK 724
#define IDD_INST_RATING 11003

#define IDC_USAGE_NOTE_TEXT 1135
#define IDC_RATING_LIST 1398
#define IDC_RATING_HINT 1726
#define IDC_RATING_TABS 32954

// The rating images 1 卖出 .. 5 买入 (drawn by tools/make_info_icons.py).
#define IDI_RATING_SELL 9120
#define IDI_RATING_REDUCE 771
#define IDI_RATING_HOLD 9119
#define IDI_RATING_ADD 9121
#define IDI_RATING_BUY 9122
