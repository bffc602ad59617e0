// CStrongReportUnit: the strength report, page 2 of the report view. For every listed stock: today's rise,
// the rises over five day intervals and over a year, relative to a benchmark stock (the Shanghai composite
// index by default), and the last bar's prices and amount.
#pragma once

#include <string>

#include "tables/logic/report_figures.h"
#include "tables/report_grid.h"

class CStrongReportUnit : public CReportGridUnit {
public:
    static const int ColumnCount = 14;
    // The five interval lengths in days ("QRParam1".."QRParam5"), process-wide; the settings fill them.
    static int Intervals[5];

    explicit CStrongReportUnit(CMarketSession& market);

    // Loads the rows, takes the composite index as benchmark (none for categories 14-17 and blocks),
    // names the frame and recomputes.
    void SetType(int subIndex, int type) override;
    void Recompute();
    void SetBenchmark(int stock);
    void SetBenchmarkCurrentRow();
    void SetAdjust(bool on) { adjust = on; }

    const CStrengthTable& Table() const { return table; }
    int Benchmark() const { return benchmark; }
    std::string ColumnTitleText(int column) const { return ColumnTitle(column); }

protected:
    int Columns() const override { return ColumnCount; }
    const char* ColumnTitle(int column) const override;
    int ColumnFactor(int column) const override;
    void DrawTitleLine(HDC dc) override;
    void DrawRowCells(HDC dc, int screenRow, int row) override;
    void Sort() override;
    int HeaderLines() const override { return 3; }
    void Compute() override;
    void RowsComputed() override;
    void ApplyBenchmark();
    // The twelve figures of a stock from its day bars.
    void StockFigures(int stock, float out[SF_COUNT]) const;

private:
    // One cell of a stock: in a row (screenRow >= 0) or the benchmark line (screenRow -1).
    void DrawStockCell(HDC dc, int screenRow, int position, const STOCKRECORD& stock, const float* figures);
    int dataDate = 0;
    int benchmark = -1;
    bool adjust = true;
    char intervalTitles[5][16] = {};
    CStrengthTable table;
};
