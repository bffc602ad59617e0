/*
 * Converts and steps dates held as yyyymmdd integers and formats dates and times of day as text.
 * Fields are split off by division; day counts from DaysFromCivil give the differences and
 * weekdays, while conversions to and from time_t go through the C library's local time. Two range
 * checks are in use: a strict one against the real month length and a looser one for calendar
 * steps.
 */
#include "base/date_time.h"

#include <cstdio>
#include <ctime>

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
}

// The loose range check of the calendar steps: any day 1-31 of any month passes.
bool InCalendarRange(int date)
{
    int year = date / 10000, month = date / 100 % 100, day = date % 100;
    return year >= 1900 && year <= 4000 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

long long DaysFromCivil(int y, int m, int d)
{
    // The year is counted from March, so the leap day falls at its end and January and February
    // belong to the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days. For 1970-01-01, era 4 and doe 135080 give 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

bool IsValidDate(int date)
{
    int year = date / 10000, month = date / 100 % 100, day = date % 100;
    if (year <= 1900 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    return day <= DaysInMonth(year, month);
}

bool DateToTime(int date, std::time_t* out)
{
    if (!IsValidDate(date)) return false;
    std::tm tm{};
    tm.tm_year = date / 10000 - 1900;
    tm.tm_mon = date / 100 % 100 - 1;
    tm.tm_mday = date % 100;
    // -1 lets mktime work out whether daylight saving applies on that day.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return false;
    if (out) *out = t;
    return true;
}

int TimeToDate(std::time_t t)
{
    std::tm* tm = std::localtime(&t);
    if (!tm) return 0;
    return (tm->tm_year + 1900) * 10000 + (tm->tm_mon + 1) * 100 + tm->tm_mday;
}

std::time_t AddSecondsToTime(std::time_t t, long long seconds) { return t + static_cast<std::time_t>(seconds); }

int GetDayDiff(int date1, int date2)
{
    if (!IsValidDate(date1) || !IsValidDate(date2)) return INVALID_DAY_DIFF;
    long long a = DaysFromCivil(date1 / 10000, date1 / 100 % 100, date1 % 100);
    long long b = DaysFromCivil(date2 / 10000, date2 / 100 % 100, date2 % 100);
    return static_cast<int>(b - a);
}

int GetPrevDate(int date)
{
    if (!InCalendarRange(date)) return 0;
    int year = date / 10000, month = date / 100 % 100, day = date % 100;
    if (day > 1) return date - 1;
    if (month > 1) return year * 10000 + (month - 1) * 100 + DaysInMonth(year, month - 1);
    return (year - 1) * 10000 + 1231;
}

int GetDateDaysBefore(int date, int days)
{
    std::tm t = {};
    t.tm_year = date / 10000 - 1900;
    t.tm_mon = date / 100 % 100 - 1;
    t.tm_mday = date % 100 - days;
    // Noon keeps an hour's daylight-saving shift from moving the result to a neighbouring day.
    // mktime turns a day of zero or below into one of an earlier month.
    t.tm_hour = 12;
    std::mktime(&t);
    return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

int GetWeekday(int date)
{
    if (!InCalendarRange(date)) return 0;
    long long days = DaysFromCivil(date / 10000, date / 100 % 100, date % 100) - DaysFromCivil(1980, 1, 1);
    // 1980-01-01 was a Tuesday.
    long long weekday = (days + 2) % 7;
    // The remainder keeps the sign of a negative count: 1979-12-29 is day -3, (-3 + 2) % 7 is -1,
    // and adding 7 gives 6, Saturday.
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

namespace {

int StepDay(int date, int step)
{
    int year = date / 10000, month = date / 100 % 100, day = date % 100;
    if (step < 0) return GetPrevDate(date);
    if (day < DaysInMonth(year, month)) return date + 1;
    if (month < 12) return year * 10000 + (month + 1) * 100 + 1;
    return (year + 1) * 10000 + 101;
}

int StepWeekday(int date, int step)
{
    if (!IsValidDate(date)) return 0;
    // The step comes before the test, so a start date that is itself a weekday is not the answer:
    // from Friday 20240105 a forward step gives 20240108.
    do {
        date = StepDay(date, step);
        if (date == 0) return 0;
    } while (GetWeekday(date) == 0 || GetWeekday(date) == 6);
    return date;
}

}  // namespace

int GetPrevWeekday(int date) { return StepWeekday(date, -1); }

int GetNextWeekday(int date) { return StepWeekday(date, 1); }

const char* FormatHourMinute(int minutes)
{
    static char buffer[64];
    // Hours wrap at 24 for minutes counted past midnight: 1500 gives "01:00".
    int hour = minutes / 60 % 24;
    int minute = minutes % 60;
    snprintf(buffer, sizeof(buffer), "%02d:%02d", hour, minute);
    return buffer;
}

const char* FormatSeconds(int seconds)
{
    static char buffer[64];
    // Hours do not wrap here: 90061 gives "25:01:01".
    snprintf(buffer, sizeof(buffer), "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

const char* FormatMonthDay(int date)
{
    static char buffer[64];
    snprintf(buffer, sizeof(buffer), "%02d/%02d", date / 100 % 100, date % 100);
    return buffer;
}

const char* FormatDateWeekday(int date)
{
    static const char* const kWeekdays[7] = {"日", "一", "二", "三", "四", "五", "六"};
    static char buffer[64];
    snprintf(buffer, sizeof(buffer), "%04d-%02d-%02d,%s", date / 10000, date / 100 % 100, date % 100,
             kWeekdays[GetWeekday(date)]);
    return buffer;
}

int AdjustDateForMarket(int date, int marketMinute, int endOfDayMinute)
{
    int minute = marketMinute;
    // With an end of day at 1560, minute 60 becomes 1500 and takes the day before; minute 900
    // keeps its date, as 900 + 1440 exceeds 1560.
    if (endOfDayMinute >= minute + 1440) minute += 1440;
    return minute >= 1440 ? GetPrevDate(date) : date;
}
