// Resource ids of the shell's dialogs (res/shell_dialogs.rc): the upgrade prompt, the trading
// program chooser and path prompt, the refresh and countdown dialogs, the tip of the day and the
// connection status.
#pragma once

// Dialog templates, controls and icons are separate kinds of resource, so a number has to be
// unique just within its own kind, and a control number just within its own dialog.
#define IDD_NEW_VERSION 631
#define IDD_UPGRADE_REMIND 632
#define IDD_PROGRAM_PATH 633
#define IDD_SEL_WT 637
#define IDD_REFRESH 525
#define IDD_WAIT 625
#define IDD_TIP 177
#define IDD_CONNECT_INFO 387

#define IDC_NEW_VERSION_TITLE 1650
#define IDC_NEW_VERSION_NOTES 1651
#define IDC_NEW_VERSION_MUTE 1652
#define IDC_NEW_VERSION_UPGRADE 1653
#define IDC_REMIND_QUIET 1654
#define IDC_REMIND_TEXT 1657
#define IDC_PROGRAM_PATH_PROMPT 1655
#define IDC_PROGRAM_PATH 1656
#define IDC_SEL_WT_LIST 1818
#define IDC_REFRESH_TEXT 5030
#define IDC_REFRESH_PROGRESS 501
#define IDC_WAIT_MESSAGE 1726
#define IDC_WAIT_TIME 1727
#define IDC_TIP_SHOW_AT_START 1001
#define IDC_TIP_NEXT 1002
#define IDC_TIP_PREVIOUS 1003
#define IDC_TIP_TEXT 1004
#define IDC_CONNECT_INFO_NOTICE 1606

#define IDI_TRADE_PROGRAM 580

#define IDD_NOTICE 1472
#define IDC_NOTICE_TEXT 1473
#define IDC_NOTICE_BROWSER 1803
#define IDC_NOTICE_END 1248

#define IDD_INIT_PAD 136
#define IDD_MARK_MANAGE 767
#define IDD_DEBUG 609
#define IDI_PAD 325
#define IDI_START_PAD 326
#define IDC_INIT_PAD_LIST 1007
#define IDC_INIT_PAD_USE 1008
#define IDC_MARK_LIST 1303
// The six mark ids have gaps: 1897 belongs to IDC_MARK_CHANGE, so IDC_MARK_1 + 2 is not
// IDC_MARK_3. Code that walks them needs a table of ids.
#define IDC_MARK_1 1895
#define IDC_MARK_2 1896
#define IDC_MARK_3 1899
#define IDC_MARK_4 1900
#define IDC_MARK_5 1901
#define IDC_MARK_6 1902
#define IDC_MARK_TO_BLOCK 27
#define IDC_MARK_CHANGE 1897
#define IDC_MARK_ALL 1408
#define IDC_MARK_NONE 43
// Shares 1902 with IDC_MARK_6, so a handler for this number must know which dialog sent it.
#define IDC_DEBUG_OLD 1902
#define IDC_DEBUG_NEW 1903
#define IDC_DEBUG_LIST 1398
#define ID_MARK_CLEAR 33670
// Six consecutive commands: command - ID_MARK_FIRST gives 0 to 5, so 33673 gives 2.
#define ID_MARK_FIRST 33671
#define ID_MARK_LAST 33676
