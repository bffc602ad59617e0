// Dates (yyyymmdd integers), times of day and the clocks adjusted to the quote hosts.
#pragma once

#include <ctime>

// GetDayDiff's answer when either date is no valid calendar date.
constexpr int INVALID_DAY_DIFF = -2147483647 - 1;

// Whether yyyymmdd names a real calendar day (year above 1900).
bool IsValidDate(int date);

// Local midnight of the date. An invalid date gives false and leaves *out unchanged; the caller
// decides what it means (it is never silently today).
bool DateToTime(int date, std::time_t* out);
int TimeToDate(std::time_t t);
std::time_t AddSecondsToTime(std::time_t t, long long seconds);

// Days since 1970-01-01 of a proleptic Gregorian date (no range check).
long long DaysFromCivil(int year, int month, int day);

// Whole days from date1 to date2; INVALID_DAY_DIFF when either date is invalid.
int GetDayDiff(int date1, int date2);
// The calendar day before; 0 for a year outside 1900-4000, a month outside 1-12 or a day outside 1-31.
int GetPrevDate(int date);
// The date that many calendar days earlier (later for a negative count), by the C library's calendar.
int GetDateDaysBefore(int date, int days);

// Static buffers, valid until the next call of the same function.
const char* FormatHourMinute(int minutes);
const char* FormatSeconds(int seconds);
const char* FormatMonthDay(int date);
const char* FormatDateWeekday(int date);

// Market-data calendar helpers that these formats and the session clock stand on.
int GetWeekday(int date);      // 0 Sunday .. 6; 0 for an invalid date
int GetPrevWeekday(int date);  // previous calendar day that is neither Saturday nor Sunday
int GetNextWeekday(int date);

// The trading day that an extended market's clock minute belongs to: a session that runs past
// midnight (end-of-day minute 1440 or later) counts the early hours as the day before.
int AdjustDateForMarket(int date, int marketMinute, int endOfDayMinute);
