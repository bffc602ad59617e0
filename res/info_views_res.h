// Resource ids of the information views' dialogs (res/info_views.rc).
#pragma once

#define IDD_TXT_FIND 460
#define IDD_SEARCH_RESULT 461
#define IDD_RECENT_SEARCH 608
#define IDD_INFO_TEXT 665

#define IDC_TXTFIND_TEXT 1377
#define IDC_TXTFIND_SCOPE1 1373
#define IDC_TXTFIND_SCOPE2 1374

#define IDC_RESULT_LIST 1376
#define IDC_RESULT_TITLE 1368

#define IDC_RECENT_LIST 1781

// The text window's icon (taken from the program when it has one) and its text control.
#define IDI_INFO_TEXT 664
#define IDC_INFO_TEXT_EDIT 9034
