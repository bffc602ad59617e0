// What CStockDataMgr::StockBars reads of a stock's bars: the period, today's bar, a window by dates or
// by count, and the ex-rights adjustment. The window is cut before the adjustment, which covers exactly
// the bars returned; an adjusted price depends on the capital changes alone, not on the window.
#pragma once

#include "core/bar_files.h"

enum class BarAdjust {
    None,
    Forward,   // the history before an event brought down to today's basis
    Backward,  // the prices after an event brought up to the earlier basis
};

// Which bars of the series a date window keeps.
enum class BarDates {
    All,
    // The bars dated from startDate through endDate, with the last bar before startDate first when
    // there is one (the reference close of the range); nothing when endDate < startDate.
    WithBarBefore,
    // From the first bar dated on or after startDate through the first dated on or after endDate (the
    // last bar when none is): the range the outside libraries ask for.
    ThroughBarAtEnd,
};

// The options name themselves at the call site: BarQuery().WithoutToday().Adjusted(BarAdjust::Forward,
// online). Defaults: day bars, today's bar included, not adjusted, every bar.
struct BarQuery {
    int period = PERIOD_DAY;
    int n = 0;  // the N of N-day and N-minute bars
    // Today's bar from the live quote merged into the last bar or appended (day and longer periods,
    // unless the trading day is closed).
    bool withToday = true;
    BarAdjust adjust = BarAdjust::None;
    // Week and longer bars are adjusted online over the host's day cache as well; offline they are
    // regrouped from the adjusted local day bars. The caller says which, as it knows the link.
    bool quoteHostOnline = false;
    BarDates dates = BarDates::All;
    int startDate = 0;
    int endDate = 0;
    // How many bars the date window is likely to hold from startDate to the file's end: local day
    // bars are then read from the file's tail, that many first, more only when the window starts
    // before them.
    int expected = 0;
    // After the date window: the `count` bars that end `skip` bars before its last (0: every bar).
    int count = 0;
    int skip = 0;

    BarQuery& Period(int code, int days = 0)
    {
        period = code;
        n = days;
        return *this;
    }
    BarQuery& WithoutToday()
    {
        withToday = false;
        return *this;
    }
    BarQuery& Adjusted(BarAdjust how, bool online)
    {
        adjust = how;
        quoteHostOnline = online;
        return *this;
    }
    BarQuery& Dates(BarDates how, int start, int end, int expectedBars = 0)
    {
        dates = how;
        startDate = start;
        endDate = end;
        expected = expectedBars;
        return *this;
    }
    BarQuery& Last(int bars, int skipped = 0)
    {
        count = bars;
        skip = skipped;
        return *this;
    }
};
