/*
 * Prepares the minute data of an intraday chart and maps it to pixels, without drawing.
 * CompleteDay repairs a loaded day, UpdateLiveMinute rewrites its last point from the quote, and
 * CalcRanges derives the vertical scales from the result. ComputeLayout and the axis builders
 * supply the panes and the time axis through which Plot converts prices and minutes to coordinates
 * and back. Several functions modify their inputs: the quote may gain a missing price, and
 * CalcRanges may clear volumes and replace averages in the caller's points.
 */
#include "units/intraday/logic/zst_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/date_time.h"

namespace units {
namespace intraday {

namespace {

const char* const kSeriesIndices[] = {"000010", "999999", "999998", "999997", "000001", "000002", "000003", "399106",
                                      "399107", "399108", "399101", "399001", "399002", "399003", "399004"};

void ClearPoint(MinutePoint& p, int minute)
{
    // Wipes the volume and the other fields too, so callers must set price and average afterwards.
    std::memset(&p, 0, sizeof p);
    p.minute = static_cast<uint16_t>(minute);
}

}  // namespace

bool HasHostSeries(const char* code)
{
    if (code == nullptr) return false;
    // Six characters must match and the code must then end or continue with a space, so a longer
    // code with the same beginning is rejected. A shorter code fails the comparison first, and
    // code[6] is not read.
    for (const char* c : kSeriesIndices)
        if (std::strncmp(code, c, 6) == 0 && (code[6] == '\0' || code[6] == ' ')) return true;
    return false;
}

int MinuteOfRecord(int index, const SessionTable& table)
{
    long long minute = table.Open(0) + static_cast<long long>(index) + 1;
    // Carries the running minute over each break. With a first session of 570 to 690 and a second
    // opening at 780, record 0 is 571 and record 118 is 689; record 119 would be 690, has reached
    // the close and becomes 780.
    for (int pair = 0; pair < 3; ++pair)
        if (minute >= table.Close(pair)) minute += table.Open(pair + 1) - table.Close(pair);
    if (minute > table.Close(3)) minute = table.Close(3);
    return static_cast<int>(minute);
}

int SessionLength(const SessionTable& table)
{
    int length = 0;
    for (int pair = 0; pair < 4; ++pair) length += std::max(0, table.Close(pair) - table.Open(pair));
    return length;
}

int32_t ExtraInt(const MinutePoint& p)
{
    int32_t v;
    // The four bytes of the float field hold an integer here; copying the bits keeps it exact,
    // where a conversion would change it. SetExtraInt is the counterpart, and a zeroed point reads
    // as 0 either way.
    std::memcpy(&v, &p.cumulative, 4);
    return v;
}

void SetExtraInt(MinutePoint& p, int32_t value) { std::memcpy(&p.cumulative, &value, 4); }

float QuoteFloatAt(const QUOTERECORD& quote, int offset)
{
    float v = 0;
    // The offset is in bytes and need not be aligned, hence the copy. An offset outside the record
    // gives 0, as does a value that is not finite, so callers' "greater than" tests treat both as
    // missing.
    if (offset >= 0 && offset + 4 <= static_cast<int>(sizeof quote))
        std::memcpy(&v, reinterpret_cast<const uint8_t*>(&quote) + offset, 4);
    return std::isfinite(v) ? v : 0.0f;
}

int32_t QuoteIntAt(const QUOTERECORD& quote, int offset)
{
    int32_t v = 0;
    if (offset >= 0 && offset + 4 <= static_cast<int>(sizeof quote))
        std::memcpy(&v, reinterpret_cast<const uint8_t*>(&quote) + offset, 4);
    return v;
}

double CompleteDay(MinutePoint* points, int count, const SessionTable& table, QUOTERECORD& quote,
                   const InstrumentFacts& facts)
{
    count = std::clamp(count, 0, kMaxMinutes);
    for (int i = 0; i < count; ++i) points[i].minute = static_cast<uint16_t>(MinuteOfRecord(i, table));
    // The opening price stands in for a missing previous close and is written into the quote, so
    // the caller's later calculations see it as well.
    if (quote.prevClose <= kNoPrice && quote.open > kNoPrice) quote.prevClose = quote.open;
    const float prev = quote.prevClose;
    if (count < 1) return prev;

    // The first point is repaired separately, from the previous close, because the loop below
    // copies from the point before and needs a valid start.
    MinutePoint& first = points[0];
    if (first.price <= kNoPrice) {
        ClearPoint(first, MinuteOfRecord(0, table));
        first.price = first.average = prev;
    }
    if (first.average <= kNoPrice) first.average = prev;
    if (facts.classThree && ExtraInt(first) < 1) {
        const float f = QuoteFloatAt(quote, 104);
        // The range test comes before the cast because converting a float beyond the integer range
        // is undefined. If nothing positive results, the integer at offset 56 is tried.
        int32_t v = f > 0 && f < 2.1e9f ? static_cast<int32_t>(f) : 0;
        if (v < 1) v = QuoteIntAt(quote, 56);
        SetExtraInt(first, v);
    }
    if (facts.lowFund && first.cumulative <= kNoPrice) {
        // The bytes at offset 56 are read as a float here, while the classThree branch reads them
        // as an integer. An etf replaces this value, and the previous close is the last resort.
        float v = QuoteFloatAt(quote, 56) * 0.01f;
        if (facts.etf) v = facts.etfValuePrevClose;
        if (v <= kNoPrice) v = prev;
        first.cumulative = v;
    }
    // Going forward lets a run of gaps repeat the last known price: 10.2, 0, 0, 10.3 becomes 10.2,
    // 10.2, 10.2, 10.3. The filled minutes keep a volume of 0.
    for (int i = 1; i < count; ++i) {
        MinutePoint& p = points[i];
        const MinutePoint& before = points[i - 1];
        if (p.price <= kNoPrice) {
            ClearPoint(p, MinuteOfRecord(i, table));
            p.price = before.price;
            p.average = before.average;
        }
        if (p.average <= kNoPrice) p.average = before.average;
        if (facts.classThree && ExtraInt(p) < 1) SetExtraInt(p, ExtraInt(before));
        if (facts.lowFund && p.cumulative <= kNoPrice) p.cumulative = before.cumulative;
    }
    return prev;
}

void ScaleIndexVolumes(MinutePoint* points, int count)
{
    count = std::clamp(count, 0, kMaxMinutes);
    uint32_t previous = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t v = static_cast<uint32_t>(points[i].volume);
        // An oversized value repeats the previous one, or 0 at the start. The copy is kept
        // unscaled: an accepted 5000 followed by an oversized value gives 50 and 50. A second call
        // on the same points would divide them again.
        if (v > kIndexVolumeLimit) v = previous;
        previous = v;
        points[i].volume = static_cast<int32_t>(v / 100);
    }
}

void FillVolumeRatio(const MinutePoint* points, int count, int32_t base, float* series)
{
    if (base <= 0 || series == nullptr) return;
    double sum = 0;
    for (int i = 0; i < std::min(count, kMaxMinutes); ++i) {
        sum += static_cast<uint32_t>(points[i].volume);
        // Average volume per minute so far, relative to the base: volumes 300 and 500 with base
        // 200 give 1.5 and then 2.0. Without a positive base the series is left untouched.
        series[i] = static_cast<float>(sum / (i + 1) / base);
    }
}

int64_t VolumeBefore(const MinutePoint* points, int end)
{
    int64_t sum = 0;
    // The end index is excluded, and volumes are summed as unsigned values in 64 bits.
    for (int i = 0; i < std::min(end, kMaxMinutes); ++i) sum += static_cast<uint32_t>(points[i].volume);
    return sum;
}

void UpdateLiveMinute(MinutePoint* points, int count, const SessionTable& table, QUOTERECORD& quote,
                      const LiveFacts& facts, float* series)
{
    if (count < 1 || count > kMaxMinutes) return;
    // The live minute is the last of the count points; the points before it serve as fallbacks and
    // as the volume baseline, so they should be filled first.
    const int c = count - 1;
    MinutePoint& p = points[c];
    p.minute = static_cast<uint16_t>(MinuteOfRecord(c, table));
    // Without a last price the preceding minute's price is used, or the previous close in the
    // first minute. It is stored in the quote too, so the caller reads the same price as the
    // chart.
    if (quote.last < kNoPrice) quote.last = c > 0 ? points[c - 1].price : quote.prevClose;
    p.price = quote.last;

    if (facts.classThree) {
        SetExtraInt(p, QuoteIntAt(quote, 56));
    } else if (facts.lowFund) {
        const float v = QuoteFloatAt(quote, 146);
        // With no value in the quote the preceding minute's is carried on; in the first minute the
        // point keeps what it holds.
        if (v > kNoPrice)
            p.cumulative = v;
        else if (count > 1)
            p.cumulative = points[c - 1].cumulative;
    } else {
        p.cumulative = 0;
    }

    if (facts.isIndex) {
        p.pairFirst = quote.bidVolume[0];
        p.pairSecond = quote.askVolume[0];
    } else {
        // Five levels are summed in 64 bits and then limited to the 32-bit fields, so large queues
        // saturate instead of wrapping.
        int64_t bid = 0, ask = 0;
        for (int i = 0; i < 5; ++i) {
            bid += quote.bidVolume[i];
            ask += quote.askVolume[i];
        }
        p.pairFirst = static_cast<int32_t>(std::clamp<int64_t>(bid, INT32_MIN, INT32_MAX));
        p.pairSecond = static_cast<int32_t>(std::clamp<int64_t>(ask, INT32_MIN, INT32_MAX));
    }

    if (facts.extended) {
        const float before = c > 0 ? points[c - 1].average : p.price;
        // A smoothed average that moves 6% of the way to the price: from 10.00 with a price of
        // 10.50 it becomes 10.03. The first minute starts at its own price.
        p.average = 0.06f * p.price + 0.94f * before;
    } else {
        float average = facts.stockAverage;
        if (facts.isIndex) {
            const float scale = QuoteFloatAt(quote, 108);
            // The index average is rescaled by the previous close over the quote's value at offset
            // 108; when the result is under 0.1, the preceding minute's average is kept.
            if (scale > kNoPrice) average = average * quote.prevClose / scale;
            if (average < 0.1f && count > 1) average = points[c - 1].average;
        }
        p.average = average;
    }

    // The quote holds the day's total, so this minute is what exceeds the volume already counted:
    // a total of 12000 after 11700 leaves 300. A positive baseline from the caller replaces the
    // sum over the earlier points.
    const int64_t baseline = facts.baseline > 0 ? facts.baseline : VolumeBefore(points, c);
    int64_t volume;
    if (facts.isIndex) {
        const double amount = quote.amount * 0.0001;
        // The amount is range-checked before the cast, so a negative, huge or NaN amount counts as
        // 0.
        volume = (amount > 0 && amount < 9e18 ? static_cast<int64_t>(amount) : 0) - baseline;
    } else {
        volume = static_cast<int64_t>(quote.volume) - baseline;
    }
    // A quote that lags behind the baseline would give a negative volume; it is shown as 0.
    p.volume = static_cast<int32_t>(std::clamp<int64_t>(volume, 0, INT32_MAX));

    if (series != nullptr) {
        if (facts.isIndex)
            series[c] = QuoteFloatAt(quote, 28);
        else if (facts.volumeRatioBase > 0)
            series[c] = static_cast<float>(static_cast<double>(quote.volume) / count / facts.volumeRatioBase);
    }
}

void UpdateOverlayMinute(MinutePoint* points, int count, const SessionTable& table, QUOTERECORD& quote)
{
    if (count < 1 || count > kMaxMinutes) return;
    const int c = count - 1;
    points[c].minute = static_cast<uint16_t>(MinuteOfRecord(c, table));
    // Uses the same price fallback as UpdateLiveMinute, but only the minute and the price of an
    // overlay point are written.
    if (quote.last < kNoPrice) quote.last = c > 0 ? points[c - 1].price : quote.prevClose;
    points[c].price = quote.last;
}

void FillOverlayGaps(MinutePoint* points, int count, const SessionTable& table)
{
    count = std::clamp(count, 0, kMaxMinutes);
    for (int i = 0; i < count; ++i) {
        points[i].minute = static_cast<uint16_t>(MinuteOfRecord(i, table));
        // A missing first price stays missing, since nothing precedes it; CalcRanges leaves out an
        // overlay that starts like that.
        if (i > 0 && points[i].price <= kNoPrice) points[i].price = points[i - 1].price;
    }
}

int PrevBarDate(const BARRECORD* bars, int count, int date)
{
    for (int i = count - 1; i >= 0; --i) {
        // The search starts at the newest bar. If the date is not among the bars, or is the oldest
        // one, the result comes from the calendar weekday instead of the bars.
        if (bars[i].date != date) continue;
        if (i > 0) return bars[i - 1].date;
        break;
    }
    return GetPrevWeekday(date);
}

void SlotDates(const BARRECORD* bars, int count, int today, int days, int* dates)
{
    int date = today;
    // Each step goes back from the date just found, filling from the highest slot down. With 3
    // days, dates[2] is the day before today and dates[0] the oldest.
    for (int slot = std::min(days, kMaxDays) - 1; slot >= 0; --slot) {
        date = PrevBarDate(bars, count, date);
        dates[slot] = date;
    }
}

// ----- ranges -----

Ranges CalcRanges(const RangeInputs& in)
{
    Ranges r;
    r.base = in.base;
    const QUOTERECORD empty = {};
    const QUOTERECORD& q = in.quote != nullptr ? *in.quote : empty;
    const int shown = std::clamp(in.shown, 0, kMaxMinutes);
    MinutePoint* points = in.points;
    const bool any = points != nullptr && shown > 0;

    double high = q.high > kNoPrice ? q.high : q.prevClose;
    double low = q.low > kNoPrice ? q.low : q.prevClose;
    // A replay starts from its first shown point, so the quote's high and low do not widen the
    // scale.
    if (in.replay && any) high = low = points[0].price;
    int64_t maxVolume = 30;
    int64_t oiMax = 30;
    int64_t oiMin = any ? ExtraInt(points[0]) : 0;

    // Takes the point by reference because an oversized volume is cleared in place. For the
    // chart's own points that change reaches the caller; the loop over earlier days passes a copy,
    // leaving those arrays as they are.
    auto widen = [&](MinutePoint& p, bool openInterest) {
        high = std::max<double>(high, p.price);
        low = std::min<double>(low, p.price);
        if (in.lowFund && p.cumulative > kNoPrice) {
            high = std::max<double>(high, p.cumulative);
            low = std::min<double>(low, p.cumulative);
        }
        if (static_cast<uint32_t>(p.volume) >= kShownVolumeLimit) p.volume = 0;
        maxVolume = std::max<int64_t>(maxVolume, static_cast<uint32_t>(p.volume));
        if (openInterest) {
            oiMax = std::max<int64_t>(oiMax, ExtraInt(p));
            oiMin = std::min<int64_t>(oiMin, ExtraInt(p));
        }
    };
    for (int i = 0; any && i < shown; ++i) widen(points[i], in.classThree);
    if (in.days > 0 && in.dayPoints != nullptr && in.dayPrev != nullptr) {
        const int length = std::clamp(in.sessionLength, 0, kMaxMinutes);
        for (int d = 0; d < std::min(in.days, kMaxDays); ++d) {
            if (in.dayPrev[d] < kNoPrice) continue;
            for (int i = 0; i < length; ++i) {
                MinutePoint p = in.dayPoints[d][i];
                widen(p, false);
            }
        }
    }
    r.maxVolume = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(maxVolume * 1.1), INT32_MAX));
    int64_t spread = oiMax - oiMin;
    // A narrow range counts as 100, so the margins are at least 10 on both sides. Values from 1000
    // to 1200 give a scale of 980 to 1220.
    if (spread <= 100) spread = 100;
    r.oiMin = static_cast<int>(std::clamp<int64_t>(oiMin - static_cast<int64_t>(spread * 0.1), INT32_MIN, INT32_MAX));
    r.oiMax = static_cast<int>(std::clamp<int64_t>(oiMax + static_cast<int64_t>(spread * 0.1), INT32_MIN, INT32_MAX));

    const double base = in.base;
    // The scale is symmetric about the base, so the larger distance decides: base 10, high 10.30
    // and low 9.80 give 0.30. The relative minimum below keeps a quiet day from filling the whole
    // pane.
    double half = std::max(std::fabs(high - base), std::fabs(low - base));
    const double relative = in.isIndex && q.prevClose > 1000 ? 0.01 : 0.004;
    half = std::max(half, relative * base);

    if (in.overlays > 0 && in.overlayPoints != nullptr && in.overlayPrev != nullptr) {
        for (int k = 0; k < std::min(in.overlays, kMaxOverlays); ++k) {
            const double prev = in.overlayPrev[k];
            if (prev < kNoPrice || in.overlayPoints[k][0].price <= kNoPrice) continue;
            for (int i = 0; i < shown; ++i) {
                const float price = in.overlayPoints[k][i].price;
                if (price <= kNoPrice) continue;
                // An overlay is compared by its relative change: a price of 21 on a previous close
                // of 20 counts as 10.5 on a base of 10 and needs a half range of 0.5.
                half = std::max(half, std::fabs(price * base / prev - base));
            }
        }
    }
    if (in.axis10) half = std::max(half, in.limitUp - base);

    if (any) {
        // The limit is taken before averages widen the range; otherwise one wild average would
        // stretch the scale and hide itself.
        const double farOff = 3 * half;
        for (int i = 0; i < shown; ++i)
            if (std::fabs(points[i].average - base) > farOff) r.averageReset = true;
        if (r.averageReset) {
            // The first average is mended before the others, because a rejected one copies its
            // left neighbour.
            if (std::fabs(points[0].average - base) > farOff) points[0].average = static_cast<float>(q.prevClose);
            for (int i = 1; i < shown; ++i)
                if (std::fabs(points[i].average - base) > farOff) points[i].average = points[i - 1].average;
        }
        for (int i = 0; i < shown; ++i) half = std::max(half, std::fabs(points[i].average - base));
    }
    if (!in.axis10) half = std::max(half, in.decimals == 2 ? 0.07 : 0.007);
    r.half = half;

    if (in.series != nullptr) {
        double magnitude = 0;
        // The small starting band keeps the scale from collapsing when the series is flat at 0; a
        // sixteenth of the span is then added at both ends.
        double smax = 0.01, smin = -0.01;
        for (int i = 0; i < shown; ++i) {
            const double v = in.series[i];
            if (!std::isfinite(v)) continue;
            magnitude = std::max(magnitude, std::fabs(v));
            smax = std::max(smax, v);
            smin = std::min(smin, v);
        }
        // A host series without movement gets magnitude 1, so the scale is not zero.
        if (in.hostSeries) r.seriesMagnitude = magnitude == 0 ? 1.0 : magnitude;
        const double push = (smax - smin) / 16;
        r.seriesMax = smax + push;
        r.seriesMin = smin - push;
    }
    if (any) {
        int64_t pairs = 1;
        for (int i = 0; i + 1 < shown; ++i)
            pairs = std::max<int64_t>(pairs, std::max<int64_t>(+points[i].pairFirst, +points[i].pairSecond));
        r.pairMax = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(pairs * 1.05), INT32_MAX));
    }
    return r;
}

// ----- layout and axes -----

Layout ComputeLayout(int style, int width, int height, bool inCustomLayout, bool extended)
{
    Layout l;
    const bool full = IsFullStyle(style);
    l.top = inCustomLayout ? 22 : (style <= 3 ? 20 : 12);
    l.left = full ? 55 : 0;
    // Below a width of 105 the right edge would pass the left one, so it is held at 55 and the
    // plot has no width.
    if (full)
        l.right = width >= 105 ? width - 50 : 55;
    else
        l.right = std::max(0, width - 50);
    if (full)
        l.bottom = std::max(l.top, height - 18);
    else if (style == ZST_MULTI)
        l.bottom = height;
    else
        l.bottom = height - 10;
    // The third pane splits the height into a half and two quarters. A full style of 600 x 400 in
    // a custom layout has top 22 and bottom 382, so with that pane price ends at 202 and volume at
    // 292.
    l.thirdPane = (style == ZST_LB || style == ZST_MMLD) && !extended;
    const int span = l.bottom - l.top;
    if (l.thirdPane) {
        l.priceBottom = l.top + static_cast<int>(span * 0.5);
        l.volumeBottom = l.priceBottom + static_cast<int>(span * 0.25);
    } else {
        l.priceBottom = l.top + static_cast<int>(span * 0.6666667f);
        l.volumeBottom = l.bottom;
    }
    l.middle = l.top + (l.priceBottom - l.top) / 2;
    l.priceRows = std::clamp((l.priceBottom - l.top) / 32, 1, 7);
    l.volumeRows = std::clamp((l.volumeBottom - l.priceBottom) / 18, 1, 8);
    l.thirdRows = std::clamp((l.bottom - l.volumeBottom) / 18, 1, 5);
    return l;
}

bool TooSmall(int style, int width, int height)
{
    // Both width limits leave 20 pixels of plot: 125 - 55 - 50 and 70 - 50.
    if (IsFullStyle(style)) return width < 125 || height < 58;
    return width < 70 || height < 48;
}

TimeAxis WholeDayAxis(const SessionTable& table, int days)
{
    TimeAxis axis;
    axis.days = std::clamp(days, 0, kMaxDays - 1);
    // The <= adds the chart's own day to the earlier ones. With 2 earlier days of 240 minutes
    // total is 720 and dayLength 240; axis.segments needs room for up to four sessions a day.
    for (int d = 0; d <= axis.days; ++d)
        for (int pair = 0; pair < 4; ++pair) {
            if (table.Close(pair) <= table.Open(pair)) continue;
            axis.segments[axis.count++] = AxisSegment{table.Open(pair), table.Close(pair)};
            axis.total += table.Close(pair) - table.Open(pair);
            if (d == 0) axis.dayLength += table.Close(pair) - table.Open(pair);
        }
    return axis;
}

TimeAxis HalfDayAxis(const SessionTable& table, int session)
{
    TimeAxis axis;
    axis.halfDay = true;
    session = std::clamp(session, 0, 3);
    // An empty session leaves count and total at 0, which the Plot conversions answer with their
    // defaults.
    if (table.Close(session) > table.Open(session)) {
        axis.segments[0] = AxisSegment{table.Open(session), table.Close(session)};
        axis.count = 1;
        axis.total = axis.dayLength = table.Close(session) - table.Open(session);
    }
    return axis;
}

TimeAxis ExtendedAxis(const SessionTable& table)
{
    TimeAxis axis;
    // Stops after two non-empty sessions; empty ones are passed over without using up a place.
    for (int pair = 0; pair < 4 && axis.count < 2; ++pair) {
        if (table.Close(pair) <= table.Open(pair)) continue;
        axis.segments[axis.count++] = AxisSegment{table.Open(pair), table.Close(pair)};
        axis.total += table.Close(pair) - table.Open(pair);
    }
    axis.dayLength = axis.total;
    return axis;
}

double Plot::PixelsPerMinute() const
{
    return axis.total > 0 ? static_cast<double>(layout.right - layout.left) / axis.total : 0.0;
}

int Plot::PriceToY(double price) const
{
    const int height = layout.priceBottom - layout.top;
    if (half <= 0) return layout.middle;
    // With top 20, priceBottom 220, base 10 and half 0.5, a price of 10.5 lands on 20, 10 on 120
    // and 9.5 on 220. The clamp below keeps the cast to int in range for extreme prices.
    const double y = layout.top + (base + half - price) * height / (2 * half);
    return static_cast<int>(std::clamp(y, -1e6, 1e6));
}

int Plot::XToMinute(int x) const
{
    if (axis.count == 0) return 0;
    const double ppm = PixelsPerMinute();
    if (ppm <= 0) return axis.firstOpen();
    // Rounded, so that the x of a minute (MinuteToX) reads back as that minute.
    const int offset = static_cast<int>(std::lround((x - layout.left) / ppm));
    if (axis.halfDay) return std::clamp(axis.segments[0].open + offset, axis.segments[0].open, axis.segments[0].close);
    if (offset <= 0) return axis.firstOpen();
    int sum = 0;
    for (int s = 0; s < axis.count; ++s) {
        const int length = axis.segments[s].close - axis.segments[s].open;
        // With sessions 570 to 690 and 780 to 900, offset 150 uses up 120 minutes and reads as
        // 810. The >= makes offset 120 the close at 690 rather than the next open.
        if (sum + length >= offset) return axis.segments[s].open + (offset - sum);
        sum += length;
    }
    return axis.lastClose();
}

int Plot::MinuteToX(int minute, int day) const
{
    if (axis.total <= 0) return layout.left;
    int b = 0;
    bool found = false;
    for (int s = 0; s < axis.count && !found; ++s) {
        const AxisSegment& seg = axis.segments[s];
        if (minute >= seg.open && minute <= seg.close) {
            b += minute - seg.open;
            found = true;
        } else if (minute > seg.close) {
            b += seg.close - seg.open;
        } else {
            // A minute inside a break stops here with the sessions before it counted, so it is
            // drawn at the last close.
            break;
        }
    }
    b = std::clamp(b, 1, axis.total);
    const int w = layout.right - layout.left;
    double x;
    const int n = axis.days;
    // The width is shared by n + 1 equal day panels, and a negative day means the chart's own, the
    // rightmost. With n = 2 and 720 pixels for 720 minutes, position 100 is at left + 580 for it
    // and at left + 101 for day 0.
    if (n > 0 && !axis.halfDay) {
        if (day < 0)
            x = layout.left + static_cast<double>(n) * w / (n + 1) + static_cast<double>(w) * b / axis.total;
        else
            x = layout.left + static_cast<double>(w) * b / axis.total + static_cast<double>(day) * w / (n + 1) + 1;
    } else {
        x = layout.left + static_cast<double>(b) * w / axis.total + (pastDate ? 1 : 0);
    }
    return std::min(static_cast<int>(x), layout.right);
}

int Plot::DayAtX(int x) const
{
    const int n = axis.days;
    if (n <= 0 || axis.halfDay) return -1;
    const int w = layout.right - layout.left;
    if (w <= 0) return -1;
    const int part = static_cast<int>(static_cast<double>(x - layout.left) * (n + 1) / w);
    // The last panel belongs to the chart's own day and gives -1, matching MinuteToX. With 2
    // earlier days over 720 pixels, 300 from the left is day 1 and 500 is the chart's day.
    if (part >= n) return -1;
    return std::clamp(part, 0, n - 1);
}

int MoveCursorX(const Plot& plot, int x, int direction, int step, int dataMinutes)
{
    const double ppm = plot.PixelsPerMinute();
    const int left = plot.layout.left;
    const int width = plot.layout.right - left;
    const int total = std::max(1, plot.axis.total);
    const int lastX = left + static_cast<int>(dataMinutes * ppm);
    const int stride = std::max(1, step * width / total);
    int next = x;
    switch (direction) {
    case 0:
        // An x of 0 means there is no cursor yet; the move then starts from the edge of the data.
        if (x != 0 && ppm > 0) {
            const int minute = static_cast<int>((x - left) / ppm);
            // Truncation can map the new minute to the same pixel, so the cursor is made to move
            // at least one pixel.
            next = std::min(left + static_cast<int>((minute - step) * ppm), x - 1);
        } else {
            next = lastX - stride;
        }
        break;
    case 1:
        if (x != 0 && ppm > 0) {
            const int minute = static_cast<int>((x - left) / ppm);
            next = std::max(left + static_cast<int>((minute + step) * ppm), x + 1);
        } else {
            next = left + stride;
        }
        break;
    case 2: next = left + std::max(1, width / total); break;
    default: next = lastX; break;
    }
    // The cursor wraps: beyond the left edge it goes to the last data minute, and beyond that
    // minute back to the start.
    if (next <= left) next = lastX;
    if (next > lastX) next = left + std::max(1, static_cast<int>(ppm));
    return next;
}

void PercentLabel(double distance, double base, char* out, int room)
{
    if (room <= 0) return;
    const double percent = base > 0 ? distance * 100 / base : 0;
    std::snprintf(out, static_cast<size_t>(room), "%6.2f%%", percent);
}

int PriceArrow(double last, double prevClose)
{
    // 2 marks a missing price, apart from 0 for unchanged; PriceArrowText shows no sign for it.
    // The same small limit also serves as the tolerance for "unchanged".
    if (last <= kNoPrice || prevClose <= kNoPrice) return 2;
    if (last > prevClose + kNoPrice) return 1;
    if (last < prevClose - kNoPrice) return -1;
    return 0;
}

const char* PriceArrowText(double last, double prevClose)
{
    switch (PriceArrow(last, prevClose)) {
    case 1: return "▲";
    case 0: return "◆";
    case -1: return "▼";
    default: return "";
    }
}

LinePens ChooseLinePens(bool nelkStyle, int currentScheme)
{
    LinePens pens;
    if (nelkStyle && currentScheme == 4) {
        pens.price = 11;
        pens.average = 5;
    }
    return pens;
}

int VolumePen(bool twoColours, int diffVolMode, int arrow)
{
    if (!twoColours) return 11;
    const bool scheme = diffVolMode != 0;
    if (arrow == 1) return scheme ? 11 : 15;
    if (arrow == -1) return scheme ? 6 : 16;
    // Reached by any arrow other than 1 and -1, so an unchanged price and a missing one share a
    // pen.
    return scheme ? 9 : 17;
}

void WarrantTitle(const char* underlying, double last, double prevClose, int side, double strike, char* out, int room)
{
    if (out == nullptr || room <= 0) return;
    // A long name is cut to the room given and the text still ends properly; a negative side
    // selects the put wording.
    std::snprintf(out, static_cast<size_t>(room), "[%s:%.2f%s  %s:%.2f]", underlying != nullptr ? underlying : "", last,
                  PriceArrowText(last, prevClose), side < 0 ? "认沽价" : "认购价", strike);
}

void DelayTitle(int minutes, char* out, int room)
{
    if (out == nullptr || room <= 0) return;
    if (minutes > 0)
        std::snprintf(out, static_cast<size_t>(room), "本行情延时%d分钟", minutes);
    else
        out[0] = 0;
}

}  // namespace intraday
}  // namespace units
