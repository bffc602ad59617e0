/*
 * Converts between yyyymmdd numbers and local calendar times through DateToTime and TimeToDate,
 * and bounds a chosen start by 19900101 and the caller's `now`.
 */
#include "units/logic/fixed_tq_rules.h"

#include "base/date_time.h"

namespace units {

std::time_t FixedTqStartTime(int date)
{
    std::time_t t = 0;
    if (DateToTime(date, &t)) return t;
    DateToTime(kDefaultFixedTqStart, &t);
    return t;
}

int FixedTqDateOf(std::time_t t) { return TimeToDate(t); }

std::time_t FixedTqEarliestStart() { return FixedTqStartTime(19900101); }

// The span is counted in seconds: 62,208,000 for 720 days.
std::time_t FixedTqPickerLatest(std::time_t now) { return now + static_cast<std::time_t>(kFixedTqPickerAheadSeconds); }

bool FixedTqStartAllowed(std::time_t chosen, std::time_t now)
{
    return chosen >= FixedTqEarliestStart() && chosen <= now;
}

}  // namespace units
