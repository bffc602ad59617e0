// The report view's context menus (menu 338 in res/report_dialogs.rc): one popup per report, opened by its
// page at the cursor. The command numbers are the report view's (tables/his_view.h).
#pragma once

#define IDR_REPORT_MENU 338
#define REPORT_POPUP_HISTORY 0
#define REPORT_POPUP_STRENGTH 1
#define REPORT_POPUP_PERIOD 2
#define REPORT_POPUP_HOT_BLOCKS 3
