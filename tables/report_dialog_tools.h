// Small pieces the report dialogs share: date pickers over yyyymmdd, report-style list controls and the
// 16 x 16 image lists of their rows.
#pragma once

#include <windows.h>

#include <commctrl.h>

// From 10,000 days ago to today.
void RangeReportPicker(HWND picker);
// The picker's date as yyyymmdd; 0 when it has none.
int ReportPickerDate(HWND picker);
// Nothing for a date of 0 or below.
void SetReportPickerDate(HWND picker, int ymd);

// A list control column of `width` pixels (LVCFMT_LEFT or LVCFMT_CENTER).
void AddListColumn(HWND list, int column, const char* title, int width, int format = LVCFMT_LEFT);
// Appends a row with its first text and image; returns its index.
int AddListRow(HWND list, const char* text, int image);
void SetListText(HWND list, int row, int column, const char* text);
// The selected row, -1 when none.
int SelectedListRow(HWND list);
void SelectListRow(HWND list, int row);

// A 16 x 16 image list of the program's icons `iconIds`; an icon the program lacks is drawn as a small
// coloured square of `fallback` colours, so the dialogs work in any program that links their resources.
HIMAGELIST MakeRowImages(const int* iconIds, const COLORREF* fallback, int count);
