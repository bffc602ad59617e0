// List-view helpers over a plain list-view control: columns, rows with their image and data, cells, the
// selection, check boxes, and an image list of the program's 16 x 16 icons.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

// Holds a list's drawing while its columns or rows are put in (WM_SETREDRAW): each insertion would size,
// scroll and invalidate the list and its header again; the list is laid out and drawn once, when the hold
// ends. A list without WS_VISIBLE is not held (the end of a hold would show it).
class CListRedrawHold {
public:
    explicit CListRedrawHold(HWND list);
    ~CListRedrawHold();
    CListRedrawHold(const CListRedrawHold&) = delete;
    CListRedrawHold& operator=(const CListRedrawHold&) = delete;

private:
    HWND m_list;
};

void AddListColumn(HWND list, int column, const char* title, int width, int format = LVCFMT_LEFT);
// Appends a row with its first text and image; returns its index.
int AddListRow(HWND list, const char* text, int image);
// Inserts a row at `row` with its first text, image and data; returns its index.
int InsertListRow(HWND list, int row, const char* text, int image, LPARAM data);
void SetListCell(HWND list, int row, int column, const char* text);
std::string ListCellText(HWND list, int row, int column);
LPARAM ListRowData(HWND list, int row);
// The first selected row, -1 for none; every selected row in order.
int SelectedListRow(HWND list);
std::vector<int> SelectedListRows(HWND list);
void SelectAndFocusRow(HWND list, int row);
bool ListRowChecked(HWND list, int row);
void CheckListRow(HWND list, int row, bool checked);
// An image list of the program's icons `ids`; a missing icon is a square of its fallback colour.
HIMAGELIST MakeIconImageList(const int* ids, const COLORREF* fallbackColours, int count);
