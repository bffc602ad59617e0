// Resource ids of the alert lists, the server-alert condition page and picker and the remote alert
// query (res/alert_list.rc).
#pragma once

#define IDD_WARN_GP 263
#define IDD_SRV_WARN_CHECK 739
#define IDD_REMOTE_WARN_QUERY 769
#define IDD_WARN_COND_SELECT 770

// The alert list's buttons keep their historic numbers.
#define IDC_WARNGP_ANALYSE 16
#define IDC_WARNGP_BLOCK 18
#define IDC_WARNGP_SWITCH 19
#define IDC_WARNGP_SETTINGS 38
#define IDC_WARNGP_LIST 2631

#define IDC_SRVWARN_NOTE 7391
#define IDC_SRVWARN_LIST 7392

#define IDC_WARNCOND_LIST 7701
#define IDC_WARNCOND_ALL 7702
#define IDC_WARNCOND_NONE 7703

#define IDC_REMOTEWARN_LIST 7691
#define IDC_REMOTEWARN_FROM 7692
#define IDC_REMOTEWARN_TO 7693
#define IDC_REMOTEWARN_CONDITIONS 1783
#define IDC_REMOTEWARN_QUERY 1899
