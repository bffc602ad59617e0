// CPeriodReportUnit: the period analysis report, page 3 of the report view. For every stock of the listed
// category or block: the reference price before a date range, the range's high, low and last close, rise
// and amplitude (amount and percent), summed volume and amount, share of the market's amount, turnover and
// volume change, in four kinds that differ in the third column and the default sort.
#pragma once

#include <vector>

#include "tables/logic/period_figures.h"
#include "tables/report_grid.h"

class CPeriodReportUnit : public CReportGridUnit {
public:
    static const int ColumnCount = 13;
    enum Kind { Rise = 0, Turnover = 1, VolumeChange = 2, Amplitude = 3 };

    explicit CPeriodReportUnit(CMarketSession& market);
    ~CPeriodReportUnit() override;

    // Loads the rows of a category or block, names the frame "报表分析-" + title and recomputes.
    void SetType(int subIndex, int type) override;
    void Recompute();
    // 0-3 re-sort the kept figures by the kind's third column; other values are ignored.
    void SetKind(int kind);
    // Snaps the start to the first Shanghai trading day on or after it (nothing with no calendar), raises
    // an earlier end to it and recomputes.
    void SetDateRange(int start, int end);
    // Forward adjustment for capital changes ("HisViewTQ").
    void SetAdjust(bool on) { adjust = on; }

    int ColumnAt(int layoutPosition) const override;
    int Kind() const { return kind; }
    int StartDate() const { return startDate; }
    int EndDate() const { return endDate; }
    const CPeriodFigures& Figures() const { return figures; }
    // The remembered range of the last report (also the period-ranking dialog's); 0 when none yet.
    static int RememberedStart;
    static int RememberedEnd;

protected:
    int Columns() const override { return ColumnCount; }
    const char* ColumnTitle(int column) const override;
    int ColumnFactor(int column) const override;
    void DrawTitleLine(HDC dc) override;
    void DrawRowCells(HDC dc, int screenRow, int row) override;
    void Sort() override;
    void Measure(HDC dc) override;
    // Fills the figures of every row; false when the user cancelled (the rows after it keep no figures).
    void Compute() override;

private:
    int startDate = 0;
    int endDate = 0;
    std::vector<BARRECORD> calendar;
    int kind = Rise;
    bool adjust = true;
    CPeriodFigures figures;
};
