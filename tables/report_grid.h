// CReportGridUnit: what the report grids (hot blocks, strength, period analysis) share: the metrics of the
// report font, the paint frame (title band, column titles with the sort arrow, grid lines, row numbers,
// the off-screen copy), column positions from half-character width factors, header clicks and the
// numeric sort that puts rows without a value last. The derived grids give their columns, title line
// and cells.
//
// ProcessMsg: WM_PAINT invalidates the host (the host's paint calls Draw); every other message is ignored.
#pragma once

#include <string>
#include <vector>

#include "tables/grid_unit.h"
#include "tables/report_figures.h"

class CReportGridUnit : public CGridUnit {
public:
    CReportGridUnit(int frozen, int hasTabBar);

    LRESULT ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    int GetColumnPos(int layoutPosition, int* width) override;
    void PageColumnsLeft() override;
    // Paints the grid into the host window's client area (off screen first).
    void Draw(HDC screen);
    // A left press: the row under the point becomes current; a press in the column-title line sorts by
    // that column (a new column descending, the same one toggled) through HeaderClick.
    void LButtonDown(int x, int y);
    int SortColumn() const { return sortColumn; }
    bool Descending() const { return descending != 0; }
    // The column (index of the report's column table) shown at a layout position.
    virtual int ColumnAt(int layoutPosition) const { return layoutPosition; }

protected:
    virtual int Columns() const = 0;
    virtual const char* ColumnTitle(int column) const = 0;
    virtual int ColumnFactor(int column) const = 0;   // half character widths
    virtual void DrawTitleLine(HDC dc) = 0;
    virtual void DrawRowCells(HDC dc, int screenRow, int row) = 0;
    virtual void Sort() = 0;
    // The header click's sort rule; the default: a new column descending, the same column toggled.
    virtual void HeaderClick(int layoutPosition);
    // The metrics of the report font; header lines: the title line and the column titles (and more).
    virtual void Measure(HDC dc);
    virtual int HeaderLines() const { return 2; }

    // Orders `items` by the rows' values ascending (ties by the key), descending reversed; the rows without
    // a value (kReportNoValue) go behind all others in their order.
    void SortByValues(const std::vector<float>& values);
    // Orders the rows by the names of their stocks (text keys), descending reversed.
    void SortByNames();
    // Draws a text at x in the title line and returns the x after it.
    int TitleText(HDC dc, int x, const char* text, COLORREF colour);
    // The settings hint and icon at the end of the title line.
    int SettingsIcon(HDC dc, int x);
    int settingsIconX = 0;
};

// "%04d年%02d月%02d日" of a yyyymmdd date.
std::string ReportDateText(int date);
