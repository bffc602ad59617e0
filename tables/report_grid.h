// CReportGridUnit: what the report grids (hot blocks, strength, period analysis) share: the metrics of the
// report font, the paint frame (title band, column titles with the sort arrow, grid lines, row numbers,
// the off-screen copy), column positions from half-character width factors, header clicks and the
// numeric sort that puts rows without a value last. The derived grids give their columns, title line
// and cells.
//
// ProcessMsg: WM_PAINT invalidates the host (the host's paint calls Draw), or paints at once while an export
// runs; every other message is ignored.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tables/grid_unit.h"
#include "tables/logic/report_figures.h"

class CProgressWnd;

class CReportGridUnit : public CGridUnit {
public:
    CReportGridUnit(CMarketSession& market, int frozen, int hasTabBar);
    ~CReportGridUnit() override;

    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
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
    // The frame's caption ("报表分析-" and the listed title) and a repaint, when the page is shown again.
    void Reshow();
    // Writes what the grid paints to a file (ExportToFile): the shown rows, or every row when `allRows`.
    int ExportRows(const char* path, int mode, bool allRows);
    // The progress window with its Cancel button while computing; off, the computation runs silently.
    void SetShowProgress(bool on) { showProgress = on; }
    // Whether the rows are being computed in the progress box's steps.
    bool Computing() const;

protected:
    virtual int Columns() const = 0;
    virtual const char* ColumnTitle(int column) const = 0;
    virtual int ColumnFactor(int column) const = 0;  // half character widths
    virtual void DrawTitleLine(HDC dc) = 0;
    virtual void DrawRowCells(HDC dc, int screenRow, int row) = 0;
    virtual void Sort() = 0;
    // Fills the figures of every row through ComputeRows, which ends in RowsComputed (at once when no
    // progress box shows, else once its job ended).
    virtual void Compute() = 0;
    // After Compute: Sort and a repaint from the top.
    virtual void RowsComputed();
    // Compute, then RowsComputed.
    void Refill();
    // The header click's sort rule: a new column descending, the same column toggled; with stock rows the
    // code column sorts ascending by stock index.
    virtual void HeaderClick(int layoutPosition);
    // What the frame's caption names after "报表分析-".
    virtual std::string CaptionText() const { return title; }
    void ShowCaption();
    // Runs `compute` for rows 0 .. rowCount - 1, then `then` (whether every row was computed) and
    // RowsComputed. With the progress box (SetShowProgress), the rows are computed in steps on the timer of
    // the modal box "正在计算，请稍等...": every `step` rows its text becomes `label` of the row and the bar
    // steps; a cancel ends the rows with "计算被取消,报表数据不完整！", the rows computed so far kept. A
    // computation still running when the next starts, or the unit goes, ends without `then`. Without the box
    // everything runs before ComputeRows returns.
    void ComputeRows(int step, std::function<std::string(int)> label, std::function<void(int)> compute,
                     std::function<void(bool complete)> then = nullptr);
    // Calls `cell` for each layout position a row paints: the frozen ones, then the shown (or, while all rows
    // are exported, all) scrolled ones.
    void ForEachShownColumn(const std::function<void(int)>& cell);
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
    bool showProgress = true;
    std::unique_ptr<CProgressWnd> rowsBox;  // the box of the last computation, kept until the next
    bool stockRows = false;                 // rows are stocks (the code column sorts by stock index)
    int charPadding = 0;                    // added to the width of "试" for the column widths
    // False once the unit is gone: the message of a cancelled computation runs a loop of its own, in which the
    // report can be closed.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// "%04d年%02d月%02d日" of a yyyymmdd date.
std::string ReportDateText(int date);
