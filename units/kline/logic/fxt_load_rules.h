// The K-line unit's loading decisions that need no window: the batch size, the period slots, the merge
// of a bar answer into the held bars, the trailing empty bars, the rise-fall merge of the chart kinds 1
// and 2, the marker series of capital changes, former names and diary entries, and the alignment of an
// overlaid instrument's bars to the main bars. units/kline/fxt_unit_load.cpp runs them in the unit's
// load order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/records.h"

namespace units {

// Period codes 0-11 (5, 15, 30, 60 minutes, day, week, month, 1 minute, multi-minute, multi-day,
// quarter, year); the batch size, the period slots and the day-type test are units/kline/logic/fxt_chart.h's.
// The period a unit takes from InitPeriod: the code itself, or the day for a code outside 0-11.
int InitialPeriod(int code);
// One step of the period cycle of the "[" and "]" keys (1 minute, 5, 15, 30, 60 minutes, multi-minute,
// day, week, month, multi-day, quarter, year), wrapping at both ends.
int StepPeriodCycle(int period, int step);

// A bar whose open, high, low and close add up to nothing: a slot the host left empty at the newest end.
bool IsPricelessBar(const BARRECORD& bar);
// The held count once the empty bars at the newest end are dropped; *dropped gets how many went.
int DropTrailingEmptyBars(const BARRECORD* bars, int held, int* dropped);

// The chart's two bar buffers while a batch is merged: the bars (calculated on, adjusted in place)
// and the unadjusted copy. Both hold `capacity` bars.
struct HeldBars {
    BARRECORD* bars = nullptr;
    BARRECORD* unadjusted = nullptr;
    int capacity = 0;
};

// Decodes an answer's bars into out, at most room of them; the number decoded.
using BarDecoder = std::function<int(BARRECORD* out, int room)>;

// What one merged answer left.
struct BarMerge {
    int held = 0;            // bars held afterwards, oldest first at index 0 of both buffers
    int added = 0;           // older bars the answer brought
    bool exhausted = false;  // fewer than a batch came: the host has no older bars
};

// Merges one answer of older bars in front of the `held` bars: the held bars move up by one batch in
// both buffers, the answer is decoded into the front with room for exactly one batch (a longer answer
// is cut, never written over held bars), and when fewer than a batch came the held bars move down again
// behind them. The new bars are copied to the unadjusted copy. Buffers too small for held + batch take
// nothing (the result keeps `held`, exhausted).
BarMerge MergeOlderBars(const HeldBars& buffers, int held, int batch, const BarDecoder& decode);

// The rise-fall merge in place: runs of bars whose close keeps moving in one direction fold into one
// bar (date and close of the last, the highest high, the lowest low, volumes and amounts added, the
// first open); a change from rising to falling or back starts a new bar. Returns the merged count.
int MergeRiseFall(BARRECORD* bars, int count);

// The two output series of a marker instance at each bar: 1.0 where the bar carries a record, and the
// index of that record.
struct MarkerOutputs {
    float* flags = nullptr;
    float* records = nullptr;
};

// Day-type periods: bar j carries record k when the date of bar j - 1 < date k <= the date of bar j (the
// first bar: equal dates). The record dates ascend; the search goes forwards from the last match, so the
// oldest record of a bar's interval wins (capital events, former names).
void MarkDayRecords(const BARRECORD* bars, int count, const std::vector<int>& dates, MarkerOutputs out);
// The same for diary entries, searched backwards from the newest, each date taken as at most the data
// date (an entry written after the data date lands on the newest bar).
void MarkDiaryRecords(const BARRECORD* bars, int count, const std::vector<int>& dates, int dataDate, MarkerOutputs out);
// Intraday periods, where a bar carries month-day and minute: the capital events of the current year are
// put on the first bar of their month-day after the last year boundary of the bars; those of the year
// before on the bars before it, only when the newest event lies more than 1130 and at most 11130 before
// today (yyyymmdd numbers).
void MarkIntradayCapital(const BARRECORD* bars, int count, const std::vector<int>& dates, int today, MarkerOutputs out);
// Former names on intraday bars: the newest name at most 1208 before today, on the first bar of its
// month-day.
void MarkIntradayFormerNames(const BARRECORD* bars, int count, const std::vector<int>& dates, int today,
                             MarkerOutputs out);

// An overlaid instrument's bars placed under the main bars: every one of out[0..held) is first the empty
// template; then for each main bar, from the newest down, the newest other bar with exactly the same date
// word goes to the same index. Returns the instrument's bar count, the smaller of otherCount and held.
int AlignOverlayBars(const BARRECORD* main, int held, const BARRECORD* other, int otherCount,
                     const BARRECORD& emptyTemplate, BARRECORD* out);

}  // namespace units
