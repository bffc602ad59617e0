// Resource ids of zedozo.dll.
#pragma once

// Gives numbers to the dialog and the controls that zedozo.cpp addresses.
#define IDD_ZEDOZO 100
#define IDC_ZD_LIST 1001
#define IDC_ZD_TOTAL 1002
#define IDC_ZD_CODE 1003
#define IDC_ZD_QUANTITY 1004
#define IDC_ZD_COST 1005
#define IDC_ZD_ADD 1006
#define IDC_ZD_DELETE 1007
