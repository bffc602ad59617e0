// The statistics of a marked interval of the intraday chart, without windows: which tick rows of each day
// count, their sums (prices, volumes, active buying and selling, big orders), the big-order list and the
// price-volume distribution. CZstStatDlg loads the days (from the past-tick cache or the host, page by
// page) and shows what this computes.
//
// One rule of rows holds for every route a day takes (a page of the host, a day of the cache, a recount):
// the end day counts up to the end minute, the days between count whole and the start day counts from the
// start minute; a one-day interval counts from the start minute to the end minute. Both bounds include
// their minute.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/sessions.h"
#include "net/wire_records.h"

namespace units {
namespace intraday {

// A point of the interval: the day slot (0 the chart's day, k the k-th day before it) and the minute of day.
struct IntervalPoint {
    int slot = 0;
    int minute = 0;
};

struct IntervalBounds {
    IntervalPoint end;    // the later point
    IntervalPoint start;  // the earlier point
    // Whether a row of `slot` with `minute` counts.
    bool Counts(int slot, int minute) const;
};

// The rows [first, last] of rows[0..count) that count for the slot (last < first when none).
struct RowSpan {
    int first = 0;
    int last = -1;
    bool Empty() const { return last < first; }
};
RowSpan CountedRows(const TickRecord* rows, int count, int slot, const IntervalBounds& bounds);

// The trading minutes of the interval: the end minute's position in the day minus the start's, plus one,
// plus a day's trading minutes for every day between (both minutes clamped into the trading day).
int IntervalMinutes(const IntervalBounds& bounds, const SessionTable& table);

struct BigOrder {
    TickRecord row;
    int date = 0;
};

struct PriceVolume {
    int64_t total = 0, buy = 0, sell = 0;
    int buyRows = 0, sellRows = 0, rows = 0;
};

struct IntervalSums {
    int ticks = 0;
    int high = 0, low = 0;  // thousandths; low counts as unset below 1
    int startPrice = 0, endPrice = 0;
    double priceVolume = 0;  // sum of price x volume (thousandths)
    double volume = 0, buy = 0, sell = 0;
    int bigCount = 0;
    int64_t bigVolume = 0;
    int bigBuyCount = 0, bigSellCount = 0;
    double bigBuy = 0, bigSell = 0;
};

class IntervalStats {
public:
    IntervalStats(bool index, int threshold) : m_index(index), m_threshold(threshold) {}

    // Counts rows [span.first, span.last] of a day (oldest first). Days and pages arrive from the newest
    // back: the first rows counted give the end price, each later batch the start price; big orders go into
    // the list newest first.
    void Add(const TickRecord* rows, const RowSpan& span, int date);
    // The big orders counted again with a new threshold over the days given oldest first; the list then
    // runs oldest first. Prices, volumes and the distribution stay.
    struct Day {
        const TickRecord* rows = nullptr;
        int count = 0;
        int slot = 0;
        int date = 0;
    };
    void Recount(const std::vector<Day>& oldestFirst, const IntervalBounds& bounds, int threshold);

    bool IsBig(const TickRecord& row) const { return !m_index && row.volume >= m_threshold; }
    int Threshold() const { return m_threshold; }
    const IntervalSums& Sums() const { return m_sums; }
    const std::vector<BigOrder>& BigOrders() const { return m_big; }
    const std::map<int, PriceVolume>& Distribution() const { return m_distribution; }
    // The interval's average price (thousandths x 0.001), 0 for an index or without volume.
    double AveragePrice() const;

private:
    void CountBig(const TickRecord& row, int date, bool append);

    bool m_index;
    int m_threshold;
    bool m_endTaken = false;
    IntervalSums m_sums;
    std::vector<BigOrder> m_big;
    std::map<int, PriceVolume> m_distribution;
};

// The pie chart's slices in degrees: big buys, small buys, big sells, small sells, the rest of 360 (at
// least 0); each is volume x 360 / total in whole degrees.
struct PieSlices {
    int degrees[5] = {};
};
PieSlices MakePieSlices(const IntervalSums& sums);

// The big-order list's sort: column 1 and 2 compare as numbers, the others as texts.
bool BigOrderColumnLess(int column, const char* a, const char* b);

}  // namespace intraday
}  // namespace units
