// The newest bar of a K-line chart following the live quote (see fxt_live_bar.h).
#include "units/kline/logic/fxt_live_bar.h"

#include <algorithm>

namespace units {

namespace {

// A price below this counts as not there; a quote without a previous close at this level is
// ignored altogether.
constexpr float kLivePriceFloor = 0.0001f;

bool LivePrice(float value) { return value >= kLivePriceFloor; }

// Rounds to the nearest whole number and clamps to 32 bits. The negated test also turns a NaN into
// 0.
uint32_t NonNegativeVolume(double value)
{
    if (!(value > 0)) return 0;
    if (value >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value + 0.5);
}

// The day's volume of a quote as the bars count it.
double QuoteDayVolume(const LiveQuote& quote, const LiveBarFacts& facts)
{
    if (facts.index) return static_cast<double>(quote.amount) * 0.01;
    if (facts.nonBond) return static_cast<double>(quote.volume) * facts.unitSize;
    return static_cast<double>(quote.volume);
}

// Compares the bars elapsed by the clock with those the chart has for today: behind, it appends
// one; level, it updates the newest; ahead, it does nothing.
LiveBarChange IntradayUpdate(BARRECORD* bars, int* count, int room, const LiveQuote& quote, LiveBarFacts& facts)
{
    const int e = facts.elapsedToday;
    if (facts.barsPerDay < facts.elapsedNow) return LIVE_NOTHING;
    // Only one bar is opened a call, even when several periods have passed; elapsedToday grows
    // with it, so later calls catch up. The new bar starts with zero volume, filled in by a later
    // update.
    if (e < facts.elapsedNow) {
        if (*count >= room || !facts.mayAppend) return LIVE_NOTHING;
        BARRECORD& bar = bars[*count];
        bar = BARRECORD();
        bar.time.monthDay = static_cast<int16_t>(facts.appendMonthDay);
        bar.time.minute = static_cast<int16_t>(facts.appendMinute);
        bar.open = bar.high = bar.low = bar.close = quote.last;
        ++*count;
        ++facts.elapsedToday;
        return LIVE_APPENDED;
    }
    if (e != facts.elapsedNow) return LIVE_NOTHING;
    BARRECORD& bar = bars[*count - 1];
    if (LivePrice(quote.last)) {
        bar.high = std::max(bar.high, quote.last);
        bar.low = std::min(bar.low, quote.last);
        bar.close = quote.last;
    } else {
        bar.high = bar.low = bar.close = quote.prevClose;
    }
    double before = 0;
    double amountBefore = 0;
    // Today's bars are the last e ones. With 100 bars and e = 3, bars 97 and 98 are summed and 99
    // is the newest.
    const int first = std::max(0, *count - e);
    for (int i = first; i < *count - 1; ++i) {
        before += bars[i].volume;
        amountBefore += bars[i].amount;
    }
    // The newest bar gets what the earlier ones leave: 5000 for the day less 3200 before gives
    // 1800, and a negative rest gives 0.
    const uint32_t volume = NonNegativeVolume(QuoteDayVolume(quote, facts) - before);
    const double amount = static_cast<double>(quote.amount) - amountBefore;
    bar.amount = amount > 0 ? static_cast<float>(amount) : 0.0f;
    if (volume == bar.volume) return LIVE_PRICES;
    bar.volume = volume;
    return LIVE_VOLUME;
}

// A day bar copies the quote when all four prices are there, and otherwise fills each gap from the
// open or the previous close. A longer bar is only widened by the day's high and low.
void DayPrices(BARRECORD& bar, const LiveQuote& quote, bool dayPeriod)
{
    const bool allPresent =
        LivePrice(quote.last) && LivePrice(quote.open) && LivePrice(quote.high) && LivePrice(quote.low);
    if (!dayPeriod || allPresent) {
        if (quote.last > kLivePriceFloor && quote.open > kLivePriceFloor && quote.high > kLivePriceFloor &&
            quote.low > kLivePriceFloor) {
            if (dayPeriod) {
                bar.open = quote.open;
                bar.high = quote.high;
                bar.low = quote.low;
            } else {
                bar.high = std::max(bar.high, quote.high);
                // A bar without a low yet takes the quote's, since the minimum would stay at zero.
                bar.low = bar.low > kLivePriceFloor ? std::min(bar.low, quote.low) : quote.low;
            }
        }
        // A longer bar keeps its close until the quote has a price.
        if (dayPeriod || LivePrice(quote.last)) bar.close = quote.last;
        return;
    }
    const float open = LivePrice(quote.open) ? quote.open : quote.prevClose;
    bar.open = open;
    bar.close = LivePrice(quote.last) ? quote.last : open;
    bar.high = LivePrice(quote.high) ? quote.high : open;
    bar.low = LivePrice(quote.low) ? quote.low : open;
    // The substitutes may not enclose the close: open 10, last 10.4 and no high start with a high
    // of 10, raised here to 10.4.
    bar.high = std::max({bar.high, bar.open, bar.close});
    bar.low = std::min({bar.low, bar.open, bar.close});
}

// The day bar's volume and amount are replaced by the quote's totals, so repeated updates do no
// harm. Longer bars add only the growth since the track was last set.
LiveBarChange DayTypeUpdate(BARRECORD* bars, int* count, int room, const LiveQuote& quote, const LiveBarFacts& facts,
                            LiveTrack& track)
{
    const bool dayPeriod = facts.period == 4;
    if (dayPeriod && !facts.mayAppend && bars[*count - 1].date != facts.dayDate) return LIVE_NOTHING;
    // A new stock starts from the present quote, so its first update adds no growth to a longer
    // bar.
    if (track.stock != facts.stock || dayPeriod) track = LiveTrack{facts.stock, quote.volume, quote.amount};
    bool appended = false;
    if (dayPeriod && bars[*count - 1].date != facts.dayDate && facts.dayDate != 0 && *count < room) {
        bars[*count] = BARRECORD();
        bars[*count].date = facts.dayDate;
        ++*count;
        appended = true;
    }
    BARRECORD& bar = bars[*count - 1];
    DayPrices(bar, quote, dayPeriod);
    const uint32_t before = bar.volume;
    if (dayPeriod) {
        const bool lots = !facts.index && facts.nonBond;
        bar.volume = NonNegativeVolume(lots ? static_cast<double>(quote.volume) * facts.unitSize : quote.volume);
        bar.amount = quote.amount * facts.amountUnit;
    } else {
        // A volume below the remembered one adds nothing and leaves the track where it was.
        if (quote.volume > track.volume) {
            const uint32_t growth = quote.volume - track.volume;
            if (!facts.index && facts.nonBond) {
                bar.volume += NonNegativeVolume(static_cast<double>(growth) * facts.unitSize);
                track.volume = quote.volume;
            } else if (facts.warrant) {
                // A growth of 250 adds 2 and moves the track by 200, leaving 50 for later.
                bar.volume += growth / 100;
                track.volume += growth / 100 * 100;  // the remainder counts with the next growth
            } else {
                bar.volume += growth;
                track.volume = quote.volume;
            }
        }
        bar.amount += quote.amount - track.amount;
        track.amount = quote.amount;
    }
    if (appended) return LIVE_APPENDED;
    return bar.volume != before ? LIVE_VOLUME : LIVE_PRICES;
}

}  // namespace

bool LiveBarFrozen(int adjustType, bool fixedDateBackward)
{
    return adjustType == 2 || (adjustType == 3 && fixedDateBackward);
}

bool IsIntradayPeriod(int period) { return (period >= 0 && period <= 3) || period == 7 || period == 8; }

// Period 0 takes the default of 5 minutes, and a multi-minute count below 1 is raised to 1.
int LiveBarMinutes(int period, int multiMinuteUnits)
{
    switch (period) {
    case 7: return 1;
    case 8: return std::max(1, multiMinuteUnits);
    case 1: return 15;
    case 2: return 30;
    case 3: return 60;
    default: return 5;
    }
}

LiveBarChange ApplyLiveQuote(BARRECORD* bars, int* count, int room, const LiveQuote& quote, LiveBarFacts& facts,
                             LiveTrack& track)
{
    // The updates read bars[*count - 1] unchecked, so an empty chart must stop here.
    if (bars == nullptr || count == nullptr || *count <= 0 || *count > room || quote.prevClose < kLivePriceFloor)
        return LIVE_NOTHING;
    if (IsIntradayPeriod(facts.period)) return IntradayUpdate(bars, count, room, quote, facts);
    if (facts.period < 0 || facts.period > 11) return LIVE_NOTHING;
    return DayTypeUpdate(bars, count, room, quote, facts, track);
}

}  // namespace units
