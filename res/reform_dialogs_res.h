// Resource ids of the share-reform dialogs (res/reform_dialogs.rc).
#pragma once

#define IDD_REFORM_ANALYSE 650
#define IDI_REFORM 651
#define IDD_REFORM_INFO 652

#define IDC_REFORM_LIST 1808
#define IDC_REFORM_TITLE 1809
#define IDC_REFORM_MORE 9006
#define IDC_REFORM_DETAIL 9033
#define IDC_REFORM_REPORT 9034

// The filter commands of the ">>" menu: 全部, then the states 0-6.
#define ID_REFORM_FILTER_FIRST 9400
#define ID_REFORM_FILTER_LAST 9407
