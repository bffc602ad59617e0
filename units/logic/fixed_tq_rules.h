// The dates of the fixed-date adjustment ("定点复权"), free of the system: the stored start date is a
// yyyymmdd number, the dialog works on calendar times (seconds, local time) and takes a start from
// 1 January 1990 up to now, while its picker offers dates up to 720 days ahead.
#pragma once

#include <ctime>

namespace units {

// The start date when user.ini names none (or names no real day).
constexpr int kDefaultFixedTqStart = 20060101;
// How far the picker reaches past the current time.
constexpr long long kFixedTqPickerAheadSeconds = 720LL * 24 * 3600;

// Local midnight of the stored start date, daylight saving decided by the C library. A value that is no
// calendar day (a hand-edited user.ini) gives the default start's midnight.
std::time_t FixedTqStartTime(int date);
// The local date of a calendar time as yyyymmdd; the time of day is dropped. 0 when the C library
// cannot convert the time.
int FixedTqDateOf(std::time_t t);
// 1 January 1990, 00:00:00 local time: the earliest start taken and offered.
std::time_t FixedTqEarliestStart();
// The last moment the picker offers.
std::time_t FixedTqPickerLatest(std::time_t now);
// A chosen start is taken from the earliest start up to `now`, both ends included.
bool FixedTqStartAllowed(std::time_t chosen, std::time_t now);

}  // namespace units
