// The newest bar of a K-line chart kept current from the stock's live quote between loads, without a
// window: intraday periods open a new bar when a period has begun and otherwise follow the quote's
// price and the day's volume less the earlier bars of the day; day-type periods take the quote's
// prices, the day bar its volume and amount, longer periods the growth seen since the last update.
// CFxtUnit::UpdateLastBar (fxt_unit_live.cpp) gathers the facts and acts on the answer.
#pragma once

#include <cstdint>

#include "core/records.h"

namespace units {

// The quote fields the newest bar follows.
struct LiveQuote {
    float prevClose = 0;
    float open = 0;
    float high = 0;
    float low = 0;
    float last = 0;
    uint32_t volume = 0;  // lots
    float amount = 0;
};

// What the chart remembers between two day-type updates: the stock of the last one and the quote's
// volume and amount then. Restarted with each new stock and each day-period update.
struct LiveTrack {
    int stock = -1;
    uint32_t volume = 0;
    float amount = 0;
};

// What the update needs to know of the chart and the day.
struct LiveBarFacts {
    int period = 4;          // period code 0-11
    int stock = -1;          // the chart's stock index
    int elapsedNow = 0;      // t: bars of the period elapsed now
    int barsPerDay = 0;      // T: bars of the period in a whole trading day
    int elapsedToday = 0;    // e: the chart's bars-elapsed-today count (advanced by an append)
    int appendMinute = 0;    // the minute of day at the end of bar e (the bar an append opens)
    int appendMonthDay = 0;  // month x 100 + day of the computer's clock
    int dayDate = 0;         // yyyymmdd of a day bar: the data date, or the extended quote's date
    bool index = false;      // an index: its intraday volume is amount x 0.01
    bool nonBond = false;    // volumes in lots count unit shares each
    bool warrant = false;
    float unitSize = 1;    // shares per lot
    float amountUnit = 1;  // the stock record's amount multiplier
    // false: a bar is never appended, and a newest bar of another period or day is left alone (right
    // after a bar answer, whose bars the host's batch offsets count).
    bool mayAppend = true;
};

enum LiveBarChange : int {
    LIVE_NOTHING = 0,   // the bars are as they were
    LIVE_PRICES = 1,    // prices of the newest bar moved, its volume did not
    LIVE_VOLUME = 2,    // the newest bar's volume changed: the indicators are due
    LIVE_APPENDED = 3,  // a bar was appended: the indicators are due and the view may move on
};

// Adjustments under which the held bars are not touched: backward (2), and fixed-date with the
// backward option (3 with option 1).
bool LiveBarFrozen(int adjustType, bool fixedDateBackward);
// Intraday periods: 0-3, 7 and 8.
bool IsIntradayPeriod(int period);
// Minutes of one bar of an intraday period (1 for the 1-minute period, n for the multi-minute one).
int LiveBarMinutes(int period, int multiMinuteUnits);

// Updates bars[0, *count) from the quote (room: bars the buffer holds). At most one bar is appended a
// call. facts.elapsedToday grows with an intraday append; track follows the day-type updates.
LiveBarChange ApplyLiveQuote(BARRECORD* bars, int* count, int room, const LiveQuote& quote, LiveBarFacts& facts,
                             LiveTrack& track);

}  // namespace units
