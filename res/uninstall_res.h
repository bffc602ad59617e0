// Resource ids of the uninstaller ZexUnInstall (res/uninstall.rc).
#pragma once

#define IDD_UNINSTALL_ABOUT 100
#define IDD_UNINSTALL 102
#define IDI_UNINSTALL 128

#define IDC_UNINSTALL_PROGRESS 1002
#define IDC_UNINSTALL_STATUS 1003

// The system menu's about item (a system command: its low four bits are zero).
#define IDM_UNINSTALL_ABOUT 16
