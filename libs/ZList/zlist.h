// ZList.dll: a list control for tables of typed cells. CreateNewListCtrlEx makes the control (a container
// window with the given id holding a report list view) and returns its object; the owner fills it with
// columns and rows of 24-byte cells and hears of the user's actions through the three messages of its
// settings record. DeleteListCtrlEx destroys it.
#pragma once

#include <windows.h>

#include <cstdint>

#ifdef ZLIST_BUILD
#define ZLIST_API __declspec(dllexport)
#else
#define ZLIST_API __declspec(dllimport)
#endif

// One cell: the value (a double, or a 32-bit integer in its first half for integer columns), a text and two
// integers the owner passes as -1 and 0. A text, when given, is shown as it is (an empty text shows an empty
// cell); otherwise the value is formatted by the column's kind and decimals.
struct ZListCell {
    union {
        double number;
        int32_t integer;
    } value;
    const char* text;
    int32_t reserved1;
    int32_t reserved2;
};
static_assert(sizeof(ZListCell) == 24, "a cell is 24 bytes");

// Column kinds.
constexpr int kZListText = 0;
constexpr int kZListNumber = 1;
constexpr int kZListInteger = 2;

// The colour record, 188 bytes: 47 colours of which these places are used.
enum ZListColorPlace {
    kZListColorBack = 0,
    kZListColorText = 1,
    kZListColorSelectedBack = 2,
    kZListColorSelectedText = 3,
    kZListColorHeaderBack = 4,
    kZListColorHeaderText = 5,
    kZListColorGrid = 6,
    kZListColorNumber = 7,
    kZListColorCount = 47,
};
struct ZListColors {
    COLORREF colors[kZListColorCount];
};
static_assert(sizeof(ZListColors) == 188, "the colour record is 188 bytes");

// The settings record: the window told of the user's actions and its three messages (0: not sent):
// selection changed (wParam the row, -1 none), a row clicked (wParam the row) and a row opened by a
// double click or Enter (wParam the row). The owner reads the record, changes it and writes it back.
struct ZListSettings {
    HWND owner;
    UINT selectionMessage;
    UINT clickMessage;
    UINT openMessage;
    int rowHeight;
    int headerLines;
};

// Extended-style bits the control honours: grid lines, full-row selection, sorting by a header click.
constexpr DWORD kZListGridLines = 0x2;
constexpr DWORD kZListFullRow = 0x8;
constexpr DWORD kZListSortable = 0x40000;

class CVListCtrlEx {
public:
    virtual void SetExtendedStyle(DWORD style, BOOL allColumns) = 0;
    virtual void GetColors(ZListColors* colors) = 0;
    virtual void SetColors(const ZListColors* colors) = 0;
    virtual void DeleteAllColumns() = 0;
    virtual void DeleteAllRows() = 0;
    virtual void GetSettings(ZListSettings* settings) = 0;
    virtual void SetSettings(const ZListSettings* settings) = 0;
    // A column; the title's "&" separates its two header lines; last: the final column (the layout is done).
    virtual int AddColumn(const char* title, const char* secondTitle, int decimals, int kind, BOOL last) = 0;
    // A row of one cell per column; last: the final row of a fill (the list is drawn then).
    virtual int AddRow(const ZListCell* cells, BOOL last) = 0;
    virtual void SetRowData(int row, LPARAM data) = 0;
    virtual LPARAM GetRowData(int row) = 0;
    virtual int GetSelectedRow() = 0;
    virtual void SetSelectedRow(int row) = 0;
    virtual int GetRowCount() = 0;
    // The shown text of a cell (the empty text outside the table).
    virtual const char* GetCellText(int row, int column) = 0;
    virtual HWND GetWindow() = 0;
    virtual HWND GetListWindow() = 0;

protected:
    ~CVListCtrlEx() = default;
};

extern "C" {
// style 0; rect may be empty (the owner places the window later); second: an optional second window, unused.
ZLIST_API CVListCtrlEx* CreateNewListCtrlEx(int style, HWND parent, const RECT* rect, UINT id, HWND second);
// Destroys the control and clears the pointer.
ZLIST_API void DeleteListCtrlEx(CVListCtrlEx** list);
}
