// Resource ids of the information views' dialogs (res/info_views.rc).
#pragma once

#define IDD_TXT_FIND 460
#define IDD_SEARCH_RESULT 461
#define IDD_RECENT_SEARCH 608

#define IDC_TXTFIND_TEXT 1377
#define IDC_TXTFIND_SCOPE1 1373
#define IDC_TXTFIND_SCOPE2 1374

#define IDC_RESULT_LIST 1376
#define IDC_RESULT_TITLE 1368

#define IDC_RECENT_LIST 1781
