// CIntervalStatDlg, "区间统计" (dialog 505): the statistics of a range of bars that the K-line chart hands
// over (open, high, low, close, volume, amount, weighted average price, rise, amplitude, turnover, number of
// bars). For day-based periods two date pickers re-choose the range, and "阶段排行" / "板块排行" start the
// period ranking or the hot-block report for the same dates. The chart runs it with RunIntervalStatDlg.
#pragma once

#include <vector>

#include "core/records.h"
#include "framework/dialog.h"
#include "tables/logic/interval_stats.h"
#include "tables/report_dialog_host.h"

class CIntervalStatDlg : public CDialog {
public:
    // What the dialog ended with besides closing.
    enum Follow { FollowNone = 0, FollowPeriodRank = 1, FollowBlockRank = 2 };
    // Every text is shown in a slot of this many bytes (the terminator included), cut at a whole character.
    static const int TextSlot = 20;

    CIntervalStatDlg(IReportDialogHost& host, CWnd* parent = nullptr);
    // Keeps a copy of the bars; dayBased := the period is 4-6 or 9-11.
    void SetData(const STOCKRECORD* stock, const BARRECORD* bars, int count, int first, int last, int period);
    BOOL OnInitDialog() override;
    void ComputeStats(int first, int last);
    // A picker changed: the range is found again for the two dates and the figures are computed anew.
    void DatesChanged();

    const IntervalStatTexts& Texts() const { return texts; }
    int First() const { return first; }
    int Last() const { return last; }
    int StartDate() const { return startDate; }
    int EndDate() const { return endDate; }
    int FollowUp() const { return followUp; }
    bool DayBased() const { return dayBased; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void ShowTexts();

    IReportDialogHost& host;
    const STOCKRECORD* stock = nullptr;
    std::vector<BARRECORD> bars;
    int first = 0;
    int last = 0;
    int period = 4;
    bool dayBased = true;
    int startDate = 0;
    int endDate = 0;
    int followUp = FollowNone;
    IntervalStatTexts texts;
};

// Facts of a stock record for the statistics (index, warrant, units, decimals, lot size, "LTAG").
IntervalStockFacts IntervalFactsOf(const STOCKRECORD* stock);

// Runs the dialog, then the period ranking or the hot-block report it asked for. IDOK when a follow-up
// ran, else IDCANCEL.
int RunIntervalStatDlg(CWnd* parent, IReportDialogHost& host, const STOCKRECORD* stock, const BARRECORD* bars,
                       int count, int first, int last, int period);
