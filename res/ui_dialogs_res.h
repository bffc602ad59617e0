// Resource ids of the UI toolkit's dialogs (res/ui_dialogs.rc). A program that opens these dialogs lists
// res/ui_dialogs.rc among its sources.
#pragma once

// Keyboard wizard.
#define IDD_KEYWIZARD 174
#define IDC_KEYWIZARD_EDIT 1024
#define IDC_KEYWIZARD_LIST 1026
#define IDB_KEYWIZARD 718

// Prompts, input and choice.
#define IDD_PROMPT 587
#define IDD_PROMPT_OK 545
#define IDI_PROMPT 546
#define IDC_PROMPT_TEXT 1726
#define IDC_PROMPT_CHECK 1778
#define IDC_PROMPT_OK_CHECK 1412
#define IDD_INPUT 267
#define IDC_INPUT_PROMPT 1035
#define IDC_INPUT_EDIT 1036
#define IDD_CHOOSE_ENTRY 744
#define IDC_CHOOSE_LIST 1398

// Stock picker.
#define IDD_SELECT_STOCK 313
#define IDC_SELECT_TABS 1221
#define IDC_SELECT_CATEGORIES 1219
#define IDC_SELECT_STOCKS 1220
#define IDC_SELECT_HINT 1222
#define IDC_SELECT_ALL 1408
#define IDI_CATEGORY 265
#define IDI_STOCK 325
