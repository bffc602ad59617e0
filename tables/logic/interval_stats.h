// The interval statistics of a range of bars that the K-line chart hands over (open, high, low, close,
// volume, amount, weighted average price, rise, amplitude, turnover), as the texts the statistics dialog
// shows; the range found again for two picked dates; the date check of the report dialogs; the block
// number of an entry of the period ranking's block list. Windows-free.
#pragma once

#include <string>

#include "core/records.h"

struct IntervalStockFacts {
    bool index = false;
    bool warrant = false;         // stock type 1 or 11
    bool countedInUnits = false;  // stock types 1-5 and 11-15: volumes are not in lots
    int decimals = 2;
    double lotSize = 100;
    double circulating = 0;  // the record's "LTAG"
};

struct IntervalStatTexts {
    std::string startTime, endTime, open, high, low, close, volume, amount, average, rise, amplitude, turnover, bars;
};

// Periods 4-6 and 9-11 (day, week, month, N days, quarter, year) are day-based.
bool IsDayBasedPeriod(int period);

// `amountText` formats an amount in ten-thousand / hundred-million units.
IntervalStatTexts ComputeIntervalStats(const IntervalStockFacts& stock, const BARRECORD* bars, int count, int first,
                                       int last, int period, std::string (*amountText)(double));

// The range of two picked dates (yyyymmdd) in day bars: first on or after `start`, last on or before `end`.
// Dates that leave no bar, or an end before the start, collapse the range onto bar `last`. The dates the
// pickers must then show are written back.
void FindIntervalRange(const BARRECORD* bars, int count, int& start, int& end, int& first, int& last);

// The report dialogs' date check: years from 1990, neither date after `today`, the start not after the end.
bool ValidReportDates(int start, int end, int today);

// The block number (sub-index) of entry `position` of the period ranking's block list: the 32 regions,
// the 52 industries, the concept blocks, the combination blocks, then the user blocks.
int PeriodRankBlock(int position, int conceptCount, int combinationCount);
