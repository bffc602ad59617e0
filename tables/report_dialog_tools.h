// Small pieces the report dialogs share: date pickers over yyyymmdd (their list controls use
// ui/list_view_rows.h).
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "ui/list_view_rows.h"

// A date as yyyymmdd.
int SystemTimeYmd(const SYSTEMTIME& t);
// From 10,000 days ago to today.
void RangeReportPicker(HWND picker);
// The picker's date as yyyymmdd; 0 when it has none.
int ReportPickerDate(HWND picker);
// Nothing for a date of 0 or below.
void SetReportPickerDate(HWND picker, int ymd);
