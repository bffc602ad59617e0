// The interval-statistics dialog.
#include "tables/interval_stats_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "base/number_format.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "res/report_dialogs_res.h"
#include "tables/logic/custom_page.h"
#include "tables/his_view.h"
#include "tables/period_rank_dlg.h"
#include "tables/report_dialog_tools.h"

namespace {

// Copies a range of bars into a modal dialog, has ComputeIntervalStats turn it into texts and puts
// those into the controls. SetData must run before DoModal, because OnInitDialog clamps and
// computes from the members it stored. A picker change goes through DatesChanged, which finds the
// range again and repeats the computing and showing. The ranking buttons only record dates and a
// follow-up and end the dialog; RunIntervalStatDlg then opens the chosen report from those
// members, which outlive the window.
std::string AmountText(double amount) { return FormatValueUnits(amount); }

}  // namespace

// A null stock returns the default facts, so ComputeStats can pass its stock on without a check of
// its own.
IntervalStockFacts IntervalFactsOf(const STOCKRECORD* stock)
{
    IntervalStockFacts facts;
    if (!stock) return facts;
    const int type = GetStockType(stock->market, stock->code);
    facts.index = IsIndexStock(stock) != 0;
    facts.warrant = type == 1 || type == 11;
    // Types 1 and 11, the warrants, fall inside these two ranges, so a warrant is also counted in
    // units.
    facts.countedInUnits = (type >= 1 && type <= 5) || (type >= 11 && type <= 15);
    facts.decimals = GetPriceDecimals(stock);
    // A record without a positive unit falls back to lots of 100, so the lot size is never zero or
    // negative.
    facts.lotSize = stock->unit > 0 ? stock->unit : 100;
    facts.circulating = stock->LTAG;
    return facts;
}

CIntervalStatDlg::CIntervalStatDlg(IReportDialogHost& dialogHost, CWnd* parent)
    : CDialog(IDD_INTERVAL_STAT, parent), host(dialogHost)
{}

// Only the pointer to the record is kept, so the record must stay valid until the dialog has
// finished; the range is not checked here but in OnInitDialog.
void CIntervalStatDlg::SetData(const STOCKRECORD* record, const BARRECORD* data, int count, int firstBar, int lastBar,
                               int periodCode)
{
    stock = record;
    // Null data or a count of zero or less becomes an empty range of two null pointers, which
    // clears the vector.
    bars.assign(data && count > 0 ? data : nullptr, data && count > 0 ? data + count : nullptr);
    first = firstBar;
    last = lastBar;
    period = periodCode;
    dayBased = IsDayBasedPeriod(periodCode);
}

BOOL CIntervalStatDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND start = ::GetDlgItem(m_hWnd, IDC_DATE_START), end = ::GetDlgItem(m_hWnd, IDC_DATE_END);
    RangeReportPicker(start);
    RangeReportPicker(end);
    const int count = static_cast<int>(bars.size());
    // With fewer than two bars nothing is computed: the texts stay empty and both dates stay 0.
    if (stock && count > 1) {
        first = std::clamp(first, 0, count - 1);
        // The end is clamped against the start already clamped above, so first <= last holds: with
        // 10 bars, 7 and 3 become 7 and 7.
        last = std::clamp(last, first, count - 1);
        ComputeStats(first, last);
        if (dayBased) {
            startDate = bars[static_cast<size_t>(first)].date;
            endDate = bars[static_cast<size_t>(last)].date;
            SetReportPickerDate(start, startDate);
            SetReportPickerDate(end, endDate);
        }
    }
    ShowTexts();
    return TRUE;
}

void CIntervalStatDlg::ComputeStats(int from, int to)
{
    texts = ComputeIntervalStats(IntervalFactsOf(stock), bars.data(), static_cast<int>(bars.size()), from, to, period,
                                 AmountText);
}

void CIntervalStatDlg::ShowTexts()
{
    // The table holds pointers into texts, so it shows whatever the latest ComputeStats left
    // there.
    const struct {
        int id;
        const std::string* text;
    } slots[] = {
        {IDC_STAT_START, &texts.startTime},
        {IDC_STAT_END, &texts.endTime},
        {IDC_STAT_OPEN, &texts.open},
        {IDC_STAT_HIGH, &texts.high},
        {IDC_STAT_LOW, &texts.low},
        {IDC_STAT_CLOSE, &texts.close},
        {IDC_STAT_VOLUME, &texts.volume},
        {IDC_STAT_AMOUNT, &texts.amount},
        {IDC_STAT_AVERAGE, &texts.average},
        {IDC_STAT_RISE, &texts.rise},
        {IDC_STAT_AMPLITUDE, &texts.amplitude},
        {IDC_STAT_TURNOVER, &texts.turnover},
        {IDC_STAT_BARS, &texts.bars},
    };
    // The cut leaves room for the terminator: of ten two-byte characters nine are shown, since the
    // tenth would end at byte 20 and only 19 are free.
    for (const auto& slot : slots)
        ::SetDlgItemTextA(m_hWnd, slot.id, CutAtWholeCharacter(*slot.text, TextSlot - 1).c_str());
    if (stock) {
        const std::string caption = std::string(stock->name) + " 区间统计";
        ::SetWindowTextA(m_hWnd, caption.c_str());
    }
    // Start and end appear either as pickers or as plain texts, never both; the ranking buttons
    // work from dates and so are enabled only for day-based periods.
    const int showPickers = dayBased ? SW_SHOW : SW_HIDE, showTimes = dayBased ? SW_HIDE : SW_SHOW;
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_DATE_START), showPickers);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_DATE_END), showPickers);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_STAT_START), showTimes);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_STAT_END), showTimes);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_STAT_PERIOD_RANK), dayBased);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_STAT_BLOCK_RANK), dayBased);
}

void CIntervalStatDlg::DatesChanged()
{
    if (bars.empty()) return;
    HWND start = ::GetDlgItem(m_hWnd, IDC_DATE_START), end = ::GetDlgItem(m_hWnd, IDC_DATE_END);
    startDate = ReportPickerDate(start);
    endDate = ReportPickerDate(end);
    // The dates asked for may lie between bars, so the members are compared with the pickers
    // afterwards and a picker is set again only where the two differ.
    FindIntervalRange(bars.data(), static_cast<int>(bars.size()), startDate, endDate, first, last);
    if (ReportPickerDate(start) != startDate) SetReportPickerDate(start, startDate);
    if (ReportPickerDate(end) != endDate) SetReportPickerDate(end, endDate);
    // Figures are computed before ShowTexts, which only displays what is already in texts.
    ComputeStats(first, last);
    ShowTexts();
}

BOOL CIntervalStatDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == DTN_DATETIMECHANGE && (header->idFrom == IDC_DATE_START || header->idFrom == IDC_DATE_END)) {
        DatesChanged();
        *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CIntervalStatDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_STAT_PERIOD_RANK || id == IDC_STAT_BLOCK_RANK)) {
        // The click is swallowed for other periods, where the pickers are hidden and their dates
        // mean nothing.
        if (!dayBased) return TRUE;
        // The dates are read while the controls still exist; the caller gets them from the members
        // after the dialog has closed.
        startDate = ReportPickerDate(::GetDlgItem(m_hWnd, IDC_DATE_START));
        endDate = ReportPickerDate(::GetDlgItem(m_hWnd, IDC_DATE_END));
        followUp = id == IDC_STAT_PERIOD_RANK ? FollowPeriodRank : FollowBlockRank;
        EndDialog(IDOK);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

int RunIntervalStatDlg(CWnd* parent, IReportDialogHost& host, const STOCKRECORD* stock, const BARRECORD* bars,
                       int count, int first, int last, int period)
{
    CIntervalStatDlg dialog(host, parent);
    dialog.SetData(stock, bars, count, first, last, period);
    // IDOK alone is not enough for a follow-up: with FollowNone the function still ends in
    // IDCANCEL.
    if (dialog.DoModal() != IDOK) return IDCANCEL;
    if (dialog.FollowUp() == CIntervalStatDlg::FollowPeriodRank)
        return RunPeriodRankDlg(parent, host, dialog.StartDate(), dialog.EndDate()) == IDOK ? IDOK : IDCANCEL;
    if (dialog.FollowUp() == CIntervalStatDlg::FollowBlockRank) {
        // The old view is closed and the start page set before the new view is opened; the dates
        // can only be handed over once that view exists.
        host.CloseView("His");
        TheHisViewMemory.startPage = 0;
        if (CHisView* view = dynamic_cast<CHisView*>(host.OpenNewView("His")))
            view->HotBlocks().SetDateRange(dialog.StartDate(), dialog.EndDate());
        return IDOK;
    }
    return IDCANCEL;
}
