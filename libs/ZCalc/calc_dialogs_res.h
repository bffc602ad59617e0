// Control and dialog ids of the engine's dialogs.
#pragma once

// Numbers by which calc_dialogs.cpp finds its dialog templates and their controls; an id must be
// the same in the template and here.
#define IDD_FORMULA_EDITOR 100
#define IDD_FORMULA_MANAGER 101
#define IDD_FORMULA_PASSWORD 102

#define IDC_NAME 1001
#define IDC_DESC 1002
#define IDC_PASSWORD 1003
#define IDC_SOURCE 1004
#define IDC_USAGE 1005
#define IDC_ERROR 1006
#define IDC_COMPILE 1007
#define IDC_KINDTEXT 1008
#define IDC_MAINCHART 1009
// Each parameter column is addressed as base + row, so its ids must stay consecutive.
#define IDC_PARAM_NAME 1010 /* 1010-1015 */
#define IDC_PARAM_MIN 1020  /* 1020-1025 */
#define IDC_PARAM_MAX 1030  /* 1030-1035 */
#define IDC_PARAM_DEF 1040  /* 1040-1045 */

#define IDC_TREE 1101
#define IDC_NEW 1102
#define IDC_EDIT 1103
#define IDC_DELETE 1104
#define IDC_INFO 1105

#define IDC_PWD_LABEL 1201
#define IDC_PWD_EDIT 1202
