/*
 * Selects the tick rows that fall inside a marked interval and sums them. Counts judges one row,
 * CountedRows turns that into a span, and Add folds a span into the sums, the distribution and,
 * through CountBig, the big-order list. Batches must reach Add newest first, because the first one
 * fixes the end price and later ones overwrite the start price. Recount rebuilds the big-order
 * figures alone, and the pie slices and the average price are derived from the finished sums.
 */
#include "units/intraday/logic/zst_interval.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "units/intraday/logic/zst_rules.h"

namespace units {
namespace intraday {

bool IntervalBounds::Counts(int slot, int minute) const
{
    // Slots grow into the past, so the start has the larger slot. With start {2, 600} and end {0,
    // 700}, slot 1 counts whole, slot 2 from 600 and slot 0 up to 700; in a one-day interval both
    // minute tests apply.
    if (slot > start.slot || slot < end.slot) return false;
    if (slot == start.slot && minute < start.minute) return false;
    if (slot == end.slot && minute > end.minute) return false;
    return true;
}

RowSpan CountedRows(const TickRecord* rows, int count, int slot, const IntervalBounds& bounds)
{
    RowSpan span;
    if (rows == nullptr || count <= 0) return span;
    // Only the two ends are trimmed and the rows between are not tested, so the rows must be in
    // time order. If no row counts, first reaches count while last stays at count - 1, which reads
    // as empty.
    int first = 0;
    while (first < count && !bounds.Counts(slot, rows[first].time)) ++first;
    int last = count - 1;
    while (last >= first && !bounds.Counts(slot, rows[last].time)) --last;
    span.first = first;
    span.last = last;
    return span;
}

int IntervalMinutes(const IntervalBounds& bounds, const SessionTable& table)
{
    const int pairs = SessionPairs(table);
    if (pairs <= 0) return 0;
    auto clamp = [&](int minute) { return std::min(std::max(minute, table.Open(0)), table.Close(pairs - 1)); };
    const int startAt = TradeMinutesAt(clamp(bounds.start.minute), table);
    const int endAt = TradeMinutesAt(clamp(bounds.end.minute), table);
    // The + 1 counts both end minutes: a start and an end at the same position of one day give 1.
    return endAt - startAt + 1 + (bounds.start.slot - bounds.end.slot) * TradeMinutesAt(table.Close(pairs - 1), table);
}

void IntervalStats::CountBig(const TickRecord& row, int date, bool append)
{
    if (!IsBig(row)) return;
    ++m_sums.bigCount;
    m_sums.bigVolume += row.volume;
    if (row.raw14 == 0) {
        ++m_sums.bigBuyCount;
        m_sums.bigBuy += row.volume;
    } else if (row.raw14 == 1) {
        ++m_sums.bigSellCount;
        m_sums.bigSell += row.volume;
    }
    const BigOrder order{row, date};
    if (append) {
        m_big.push_back(order);
        return;
    }
    // Newest first: before the first order of an older day, or of the same day and a minute not later.
    auto place = std::find_if(m_big.begin(), m_big.end(), [&](const BigOrder& o) {
        // The <= puts a new order ahead of those of the same minute, so within a batch walked
        // oldest to newest the later row ends up on top.
        return o.date < date || (o.date == date && o.row.time <= row.time);
    });
    m_big.insert(place, order);
}

void IntervalStats::Add(const TickRecord* rows, const RowSpan& span, int date)
{
    if (rows == nullptr || span.Empty()) return;
    for (int i = span.first; i <= span.last; ++i) {
        const TickRecord& row = rows[i];
        // The rows are packed: their fields are read into values before any reference is taken.
        const int price = row.price, volume = row.volume, side = row.raw14;
        ++m_sums.ticks;
        if (price > 0) {
            m_sums.high = std::max(m_sums.high, price);
            if (m_sums.low < 1 || price < m_sums.low) m_sums.low = price;
            m_sums.priceVolume += static_cast<double>(price) * volume;
        }
        m_sums.volume += volume;
        if (side == 1)
            m_sums.sell += volume;
        else if (side == 0)
            m_sums.buy += volume;
        CountBig(row, date, false);
        if (price > 0 && volume > 0) {
            PriceVolume& pv = m_distribution[price];
            pv.total += volume;
            ++pv.rows;
            if (side == 0) {
                pv.buy += volume;
                ++pv.buyRows;
            } else if (side == 1) {
                pv.sell += volume;
                ++pv.sellRows;
            }
        }
    }
    if (!m_endTaken) {
        m_sums.endPrice = rows[span.last].price;
        m_endTaken = true;
    }
    m_sums.startPrice = rows[span.first].price;
}

void IntervalStats::Recount(const std::vector<Day>& oldestFirst, const IntervalBounds& bounds, int threshold)
{
    // Must be set before the recount, since CountBig asks IsBig, which reads it.
    m_threshold = threshold;
    m_sums.bigCount = m_sums.bigBuyCount = m_sums.bigSellCount = 0;
    m_sums.bigVolume = 0;
    m_sums.bigBuy = m_sums.bigSell = 0;
    m_big.clear();
    for (const Day& day : oldestFirst) {
        const RowSpan span = CountedRows(day.rows, day.count, day.slot, bounds);
        for (int i = span.first; i <= span.last; ++i) CountBig(day.rows[i], day.date, true);
    }
}

double IntervalStats::AveragePrice() const
{
    if (m_index || m_sums.priceVolume <= 0.0001 || m_sums.volume <= 0) return 0;
    // Prices are in thousandths: 100 at 10000 and 300 at 10400 sum to 4120000, and x 0.001 / 400
    // gives 10.3.
    return m_sums.priceVolume * 0.001 / m_sums.volume;
}

PieSlices MakePieSlices(const IntervalSums& sums)
{
    PieSlices pie;
    if (sums.volume <= 0) return pie;
    auto degrees = [&](double v) { return static_cast<int>(std::max(0.0, v) * 360 / sums.volume); };
    pie.degrees[0] = degrees(sums.bigBuy);
    pie.degrees[1] = degrees(sums.buy - sums.bigBuy);
    pie.degrees[2] = degrees(sums.bigSell);
    pie.degrees[3] = degrees(sums.sell - sums.bigSell);
    // The last slice takes the volume of neither side plus what truncation lost. For volume 1000,
    // buy 500 (big 200) and sell 400 (big 100) the slices are 72, 108, 36, 108 and 36.
    pie.degrees[4] = std::max(0, 360 - pie.degrees[0] - pie.degrees[1] - pie.degrees[2] - pie.degrees[3]);
    return pie;
}

bool BigOrderColumnLess(int column, const char* a, const char* b)
{
    if (column == 1 || column == 2) return std::atof(a) < std::atof(b);
    return std::strcmp(a, b) < 0;
}

}  // namespace intraday
}  // namespace units
