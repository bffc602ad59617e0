// The day bars the period figures of one stock need, read from the tail of its bar file: the bars dated
// within the range and the one before it, adjusted for capital changes when asked. A one-year range reads
// a tenth of a ten-year file.
#pragma once

#include <vector>

#include "core/records.h"
#include "core/stock_table.h"

// `expected`: how many bars the stock is likely to have from `start` to the file's end (the market
// calendar's count); the read grows until it reaches a bar before `start` or the file's first bar.
// Forward adjustment (when `adjust`) covers the bars kept, as the report has always adjusted its window.
// The result is the number of bars at the front of `bars`, oldest first.
int ReadPeriodBars(CStockDataMgr& table, const STOCKRECORD* stock, int start, int end, int expected, bool adjust,
                   std::vector<BARRECORD>& bars);

// All local day bars of a stock (a market index as the reports' trading calendar); `bars` holds exactly them.
int ReadAllDayBars(CStockDataMgr& table, const STOCKRECORD* stock, std::vector<BARRECORD>& bars);

// The first calendar day on or after `date`: the last day when `date` lies after all of them; 0 without a
// calendar.
int SnapToCalendar(const std::vector<BARRECORD>& calendar, int date);

// The bars of a market calendar dated on or after `date`.
int BarsFrom(const std::vector<BARRECORD>& calendar, int count, int date);
