// Resource ids of the screening scheme dialog (res/analysis_scheme.rc).
#pragma once

// Gives the dialog template and the code behind it one set of numbers; a control is found only
// while both use the same value.
#define IDD_ANL_SEL_SCHEME 9020

#define IDC_SCH_TABS 1875
#define IDC_SCH_TREE 603
#define IDC_SCH_USAGE 1594
#define IDC_SCH_ADD 1100
#define IDC_SCH_DELETE 1101
#define IDC_SCH_AND 1102
#define IDC_SCH_OR 1103
#define IDC_SCH_LIST 1105
#define IDC_SCH_PERIOD 1106
#define IDC_SCH_LOAD 1107
#define IDC_SCH_SAVE 1108
#define IDC_SCH_RUN 1109
#define IDC_SCH_PROGRESS 1110
#define IDC_SCH_STOCKS 1111
#define IDC_SCH_SELECTED 1112
#define IDC_SCH_TO_BLOCK 1113
#define IDC_SCH_STATUS 1114
// Other dialogs also use 1238; control ids need to differ only within one dialog.
#define IDC_SCH_DATE 1238
#define IDC_SCH_RANGE_TEXT 1370
#define IDC_SCH_RANGE 1605
#define IDC_SCH_LINE 9021
#define IDC_SCH_OPERATOR 9022
#define IDC_SCH_VALUE 9023
#define IDC_SCH_NOTE 9024
#define IDC_SCH_PARAM_GROUP 9025
#define IDC_SCH_UNIT 9026
