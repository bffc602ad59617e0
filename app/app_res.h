// Resource ids of the application shell (res/app_shell.rc).
#pragma once

#define IDR_MAINFRAME 128
#define IDR_SIMPLE_MENU 550
// Document templates: the second field of each string is the view name.
#define IDR_GRIDTYPE 130
#define IDR_BIGMENUTYPE 131
#define IDR_DUDERTYPE 170
#define IDR_EXTERNGNTYPE 171
#define IDR_TXTTYPE 178
#define IDR_NEWSTYPE 179
#define IDR_HISTYPE 337
#define IDR_COM2TYPE 448
#define IDR_COMTYPE 449
#define IDR_WEBINFOTYPE 450
#define IDR_CJZXTYPE 497
#define IDR_JBFXTYPE 498

#define IDD_ABOUTBOX 103
#define IDD_CREDITS 430
#define IDS_ABOUT_MEMORY 149
#define IDS_ABOUT_DISK 163
#define IDS_ABOUT_NO_DISK 164

#define IDC_ABOUT_COMPANY 1241
#define IDC_ABOUT_RISK 1242
#define IDC_ABOUT_TITLE 1243
#define IDC_ABOUT_VERSION 1312
#define IDC_ABOUT_ICON 5030
#define IDC_ABOUT_NOTICE 5031
#define IDC_ABOUT_CREDITS 1602
#define IDC_ABOUT_DISK 1048
#define IDC_ABOUT_MEMORY 1049
#define IDC_CREDITS_TEXT 1342

#define IDB_DRAW_TOOLS 468
