// List-control helpers of the alert windows: columns, rows inserted at the top, check boxes and the
// 16 x 16 row pictures taken from the program's icons (drawn squares when the program lacks one).
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

void AddAlertColumn(HWND list, int column, const char* title, int width);
// Inserts a row at `at` with its first text, image and data; returns its index.
int InsertAlertRow(HWND list, int at, const char* text, int image, LPARAM data);
void SetAlertRowText(HWND list, int row, int column, const char* text);
std::string AlertRowText(HWND list, int row, int column);
LPARAM AlertRowData(HWND list, int row);
int SelectedAlertRow(HWND list);
bool AlertRowChecked(HWND list, int row);
void CheckAlertRow(HWND list, int row, bool checked);
// An image list of the program's icons `ids`; a missing icon is a square of its fallback colour.
HIMAGELIST MakeAlertImages(const int* ids, const COLORREF* fallback, int count);
// The program's icon `id` at the system's small or large size; null when the program lacks it.
HICON LoadProgramIcon(int id, bool large);
