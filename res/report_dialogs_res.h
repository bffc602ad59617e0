// Resource ids of the report dialogs (res/report_dialogs.rc).
#pragma once

#define IDD_SELECT_DATE 340
#define IDD_INTERVAL_PARAM 341
#define IDC_DATE_BAR 1262
#define IDC_DATE_START 1237
#define IDC_DATE_END 1238
#define IDC_INTERVAL_EDIT1 1265
#define IDC_INTERVAL_SPIN1 1270
#define IDC_INTERVAL_DEFAULTS 19
