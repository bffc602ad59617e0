// CTime: a moment as seconds since 1970 in local time; CTimeSpan: a signed number of seconds.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ctime>

#include "framework/text.h"

// A signed length of time held as one count of seconds; the day, hour, minute and second getters
// are all derived from it by integer division.
class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(int64_t seconds) : m_span(seconds) {}
    // Parts may exceed their usual range, since they are simply summed: 1 day, 2 h, 3 min, 4 s is
    // ((24 + 2) * 60 + 3) * 60 + 4 = 93784. Widening the days first keeps the whole sum in 64
    // bits.
    CTimeSpan(long days, int hours, int minutes, int seconds)
        : m_span(((static_cast<int64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds)
    {}

    // Division truncates toward zero, so -90000 seconds is -1 day, and GetHours then gives -1 as
    // well.
    int64_t GetDays() const { return m_span / 86400; }
    int64_t GetTotalHours() const { return m_span / 3600; }
    int64_t GetTotalMinutes() const { return m_span / 60; }
    int64_t GetTotalSeconds() const { return m_span; }
    // The part left over after whole days: for 93784 seconds, 26 total hours less 1 * 24 is 2.
    // GetMinutes and GetSeconds work the same way and give 3 and 4.
    int GetHours() const { return static_cast<int>(GetTotalHours() - GetDays() * 24); }
    int GetMinutes() const { return static_cast<int>(GetTotalMinutes() - GetTotalHours() * 60); }
    int GetSeconds() const { return static_cast<int>(m_span - GetTotalMinutes() * 60); }

    CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_span + s.m_span); }
    CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_span - s.m_span); }
    CTimeSpan& operator+=(CTimeSpan s)
    {
        m_span += s.m_span;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan s)
    {
        m_span -= s.m_span;
        return *this;
    }
    bool operator==(CTimeSpan s) const { return m_span == s.m_span; }
    bool operator!=(CTimeSpan s) const { return m_span != s.m_span; }
    bool operator<(CTimeSpan s) const { return m_span < s.m_span; }
    bool operator>(CTimeSpan s) const { return m_span > s.m_span; }
    bool operator<=(CTimeSpan s) const { return m_span <= s.m_span; }
    bool operator>=(CTimeSpan s) const { return m_span >= s.m_span; }

private:
    int64_t m_span = 0;
};

// A point in time stored as seconds. Comparison and arithmetic use the raw count; local time
// matters only when calendar fields are read or supplied.
class CTime {
public:
    CTime() = default;
    CTime(int64_t t) : m_time(t) {}
    // Local time; a day or month out of range rolls over as mktime does (31 April is 1 May).
    // dst: -1 lets the C library decide.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    CTime(const SYSTEMTIME& st, int dst = -1);
    // The FILETIME is taken as UTC and shifted to local time before its fields are used.
    CTime(const FILETIME& ft, int dst = -1);

    static CTime GetCurrentTime();

    int64_t GetTime() const { return m_time; }
    // Each getter converts m_time anew through Local, so reading several fields repeats the
    // conversion.
    int GetYear() const { return Local().tm_year + 1900; }
    int GetMonth() const { return Local().tm_mon + 1; }
    int GetDay() const { return Local().tm_mday; }
    int GetHour() const { return Local().tm_hour; }
    int GetMinute() const { return Local().tm_min; }
    int GetSecond() const { return Local().tm_sec; }
    int GetDayOfWeek() const { return Local().tm_wday + 1; }  // 1 = Sunday
    bool GetAsSystemTime(SYSTEMTIME& st) const;
    // strftime codes; the format may hold GBK text ("%Y年%m月%d日").
    CString Format(const char* format) const;

    // Adds elapsed seconds, not calendar days: one day added across a daylight saving change moves
    // the local hour.
    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTotalSeconds()); }
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTotalSeconds()); }
    // Subtract a span as CTimeSpan(60), not as a bare 60: a plain number converts to CTime as well
    // as to CTimeSpan, which makes the call ambiguous.
    CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
    CTime& operator+=(CTimeSpan s)
    {
        m_time += s.GetTotalSeconds();
        return *this;
    }
    CTime& operator-=(CTimeSpan s)
    {
        m_time -= s.GetTotalSeconds();
        return *this;
    }
    bool operator==(CTime t) const { return m_time == t.m_time; }
    bool operator!=(CTime t) const { return m_time != t.m_time; }
    bool operator<(CTime t) const { return m_time < t.m_time; }
    bool operator>(CTime t) const { return m_time > t.m_time; }
    bool operator<=(CTime t) const { return m_time <= t.m_time; }
    bool operator>=(CTime t) const { return m_time >= t.m_time; }

private:
    std::tm Local() const;

    int64_t m_time = 0;
};
