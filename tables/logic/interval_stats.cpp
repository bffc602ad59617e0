// Interval statistics, the range of two picked dates and the report dialogs' date rules.
#include "tables/logic/interval_stats.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Format(const char* format, double value)
{
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string BarTime(const BARRECORD& bar, bool dayBased)
{
    char text[32];
    if (dayBased) {
        const unsigned date = static_cast<unsigned>(bar.date);
        std::snprintf(text, sizeof text, "%u/%02u/%02u", date / 10000, date / 100 % 100, date % 100);
    } else {
        // Intraday bars pack the day as month * 100 + day and the time as minutes since midnight:
        // 1115 and 575 print as 11/15/09:35. The casts keep a signed field from turning into a
        // huge unsigned number.
        const unsigned monthDay = static_cast<unsigned>(static_cast<uint16_t>(bar.time.monthDay));
        const unsigned minute = static_cast<unsigned>(static_cast<uint16_t>(bar.time.minute));
        std::snprintf(text, sizeof text, "%2u/%02u/%02u:%02u", monthDay / 100, monthDay % 100, minute / 60,
                      minute % 60);
    }
    return text;
}

}  // namespace

bool IsDayBasedPeriod(int period) { return (period >= 4 && period <= 6) || (period >= 9 && period <= 11); }

IntervalStatTexts ComputeIntervalStats(const IntervalStockFacts& stock, const BARRECORD* bars, int count, int first,
                                       int last, int period, std::string (*amountText)(double))
{
    IntervalStatTexts t;
    if (!bars || count <= 0) return t;
    first = std::clamp(first, 0, count - 1);
    // The lower bound is the already clamped first, so a reversed range shrinks to the single bar
    // first instead of running backwards.
    last = std::clamp(last, first, count - 1);
    const bool dayBased = IsDayBasedPeriod(period);
    // The rise is measured from the close before the range; a range that starts at the oldest bar,
    // or follows a bar without a close, uses its own opening price.
    const double reference = first > 0 && bars[first - 1].close > 0.0001 ? bars[first - 1].close : bars[first].open;
    // Day-based ranges of more than 40 bars sum their volume in thousands. Each later use of
    // volume must therefore bring unit back in: as a factor for volume and turnover, as a divisor
    // for the average price.
    const double unit = dayBased && last - first + 1 > 40 ? 1000 : 1;
    double high = bars[first].high, low = bars[first].low, amount = 0, volume = 0;
    for (int i = first; i <= last; ++i) {
        high = std::max<double>(high, bars[i].high);
        low = std::min<double>(low, bars[i].low);
        amount += bars[i].amount;
        volume += bars[i].volume / unit;
    }
    const double open = bars[first].open, close = bars[last].close;
    t.startTime = BarTime(bars[first], dayBased);
    t.endTime = BarTime(bars[last], dayBased);
    const char* price = stock.decimals == 3 ? "%9.3f" : "%9.2f";
    t.open = Format(price, open);
    t.high = Format(price, high);
    t.low = Format(price, low);
    t.close = Format(price, close);
    // An index gets no average price. A warrant quoted with three decimals gets one only on day
    // bars, where its volume is converted from lots to shares; otherwise the text stays empty.
    if (volume > 0 && !stock.index) {
        if (!stock.warrant || stock.decimals != 3)
            t.average = Format(price, amount / volume / unit);
        else if (period == 4)
            t.average = Format(price, amount / (volume * stock.lotSize) / unit);
    }
    t.amount = amountText ? amountText(amount) : Format("%.0f", amount);
    if (stock.index) {
        if (dayBased) t.volume = Format("%.0f万手", volume * 0.0001 * unit);
    } else {
        // Volumes counted in shares are divided by the lot size to show lots; those flagged as
        // countedInUnits are shown as they are.
        t.volume = Format("%.f", stock.countedInUnits ? volume * unit : volume * unit / stock.lotSize);
    }
    if (!stock.index && stock.circulating > 1 && (!stock.warrant || period == 4)) {
        const double v = stock.warrant ? volume * stock.lotSize : volume;
        t.turnover = Format("%6.2f%%", v / (stock.circulating * 100) * unit);
    }
    // Without a usable reference the text stays empty. A reference of 10 and a close of 10.5 give
    // 0.50 with 5.00% in brackets.
    if (reference > 0.0001) {
        const std::string amountPart = Format(stock.decimals == 3 ? "%6.3f" : "%6.2f", close - reference);
        t.rise = amountPart + "(" + Format("%6.2f%%", (close - reference) * 100 / reference) + ")";
    }
    // The percentage is taken of the range's low, not of the reference price as in CPeriodFigures:
    // a high of 11 and a low of 10 give 10%.
    if (low > 0.0001) t.amplitude = Format("%6.2f%%", (high - low) * 100 / low);
    t.bars = std::to_string(last - first + 1) + "个";
    return t;
}

void FindIntervalRange(const BARRECORD* bars, int count, int& start, int& end, int& first, int& last)
{
    first = last = 0;
    if (!bars || count <= 0) return;
    // Both binary searches need the bars sorted by date, oldest first.
    first = static_cast<int>(
        std::lower_bound(bars, bars + count, start, [](const BARRECORD& b, int d) { return b.date < d; }) - bars);
    // A start after the newest bar falls back to the oldest one, and the picker's date follows.
    if (first >= count) {
        first = 0;
        start = bars[0].date;
    }
    // One before the first later bar is the last bar dated on or before end; this is -1 when end
    // precedes all bars, which the collapse below handles.
    last = static_cast<int>(
               std::upper_bound(bars, bars + count, end, [](int d, const BARRECORD& b) { return d < b.date; }) - bars) -
           1;
    if (end > bars[count - 1].date) {
        last = count - 1;
        end = bars[last].date;
    }
    // With bars on 20240105 and 20240108, picking the 6th to the 7th finds first 1 and last 0.
    // Both become 0 and both dates 20240105.
    if (last < 0 || last < first || end < start) {
        last = std::max(last, 0);
        first = last;
        start = end = bars[last].date;
    }
}

bool ValidReportDates(int start, int end, int today)
{
    // Dates are yyyymmdd integers, so dividing by 10000 gives the year and plain comparison
    // follows the calendar.
    return start / 10000 >= 1990 && end / 10000 >= 1990 && start <= today && end <= today && start <= end;
}

int PeriodRankBlock(int position, int conceptCount, int combinationCount)
{
    // Each kind of block has its own base number: position 40 is industry 208. With 5 concept and
    // 3 combination blocks, position 90 becomes 401 and position 92 is user block 0.
    if (position < 32) return position + 100;
    if (position < 84) return position - 32 + 200;
    if (position < 84 + conceptCount) return position - 84 + 300;
    if (position < 84 + conceptCount + combinationCount) return position - 84 - conceptCount + 400;
    return position - 84 - conceptCount - combinationCount;
}
