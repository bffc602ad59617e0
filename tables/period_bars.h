// The day bars the period figures of one stock need, read from the tail of its bar file: the bars dated
// within the range and the one before it (CStockDataMgr::StockBars). A one-year range reads a tenth of a
// ten-year file.
#pragma once

#include <vector>

#include "core/bar_query.h"
#include "core/records.h"

// The query of those bars, today's bar left out; `expected` is how many bars the stock is likely to have
// from `start` to the file's end (the market calendar's count). The report adjusts them with
// `.Adjusted(...)`, which covers the bars kept, as it has always adjusted its window.
BarQuery PeriodBarsQuery(int start, int end, int expected);

// The first calendar day on or after `date`: the last day when `date` lies after all of them; 0 without a
// calendar.
int SnapToCalendar(const std::vector<BARRECORD>& calendar, int date);

// The bars of a market calendar dated on or after `date`.
int BarsFrom(const std::vector<BARRECORD>& calendar, int count, int date);
