/*
 * Decides how much of a bar batch, and whether a session table or date, is usable, without
 * changing its input or keeping state. StorableBarRun drives the bar helpers: date first, then
 * prices, then order against the bar before, and the first failure sets the length of the accepted
 * run. CheckedVolume differs in that it clamps a number instead of rejecting it.
 */
#include "core/logic/host_checks.h"

#include <cmath>
#include <cstring>

#include "base/date_time.h"

namespace {

constexpr int kDayMinutes = 1440;

bool ValidFloatPrice(float v) { return std::isfinite(v) && v >= 0; }

bool ValidPrices(const BARRECORD& bar, bool integerPrices)
{
    if (integerPrices) {
        uint32_t p[4];  // open, high, low, close
        // Copying the bytes reads the stored integers without a numeric conversion; it needs the
        // four price fields side by side in this order.
        std::memcpy(p, &bar.open, sizeof p);
        return p[3] > 0 && p[1] >= p[2] && p[1] < 0x40000000u;
    }
    return ValidFloatPrice(bar.open) && ValidFloatPrice(bar.high) && ValidFloatPrice(bar.low) &&
           ValidFloatPrice(bar.close) && bar.close > 0 && bar.high >= bar.low && std::isfinite(bar.amount);
}

// 5-minute bars carry no year: the order key is the minute of the year, and a bar of January may
// follow one of December.
long MinuteOfYear(const BARRECORD& bar) { return static_cast<long>(bar.time.monthDay) * kDayMinutes + bar.time.minute; }

bool ValidTime(const BARRECORD& bar)
{
    const int month = bar.time.monthDay / 100, day = bar.time.monthDay % 100;
    // With no year to check against, day 31 passes in every month, so 231 is accepted.
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && bar.time.minute >= 0 && bar.time.minute <= kDayMinutes;
}

bool Follows(const BARRECORD& before, const BARRECORD& bar, int period)
{
    if (period != 0) return bar.date > before.date;
    if (MinuteOfYear(bar) > MinuteOfYear(before)) return true;
    return before.time.monthDay / 100 == 12 && bar.time.monthDay / 100 == 1;
}

}  // namespace

uint32_t CheckedVolume(double value)
{
    // Negated so that NaN, which fails every ordered comparison, also gives 0.
    if (!(value > 0)) return 0;
    if (value >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

bool ValidDataDate(int32_t date) { return date >= 19900101 && date <= 20991231 && IsValidDate(date); }

int StorableBarRun(const BARRECORD* bars, int count, int period, bool integerPrices)
{
    for (int i = 0; i < count; ++i) {
        const BARRECORD& bar = bars[i];
        const bool dated = period == 0 ? ValidTime(bar) : ValidDataDate(bar.date);
        if (!dated || !ValidPrices(bar, integerPrices) || (i > 0 && !Follows(bars[i - 1], bar, period))) return i;
    }
    return count < 0 ? 0 : count;
}

bool ValidSessionMinutes(const uint16_t* minutes, int count)
{
    for (int i = 0; i < count; ++i) {
        // Equal neighbours pass, so a later session may have no length.
        if (minutes[i] > kDayMinutes || (i > 0 && minutes[i] < minutes[i - 1])) return false;
    }
    return count >= 2 && minutes[1] > minutes[0];
}

bool ValidSessionTable(const SessionTable& table) { return ValidSessionMinutes(table.minutes, 8); }
