/*
 * Converts between a count of seconds and local calendar fields through the C runtime's 64-bit
 * time functions. SYSTEMTIME and FILETIME input ends up in the constructor that takes separate
 * fields. In the other direction Local supplies the fields that Format prints, while
 * GetAsSystemTime converts for itself so that it can report a failure.
 */
#include "framework/datetime.h"

#include <cstring>

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    std::tm tm = {};
    // std::tm counts years from 1900 and months from 0: May 2024 is stored as 124 and 4.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = dst;
    __time64_t t = _mktime64(&tm);
    m_time = t == -1 ? 0 : t;
}

CTime::CTime(const SYSTEMTIME& st, int dst) : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, dst)
{}

CTime::CTime(const FILETIME& ft, int dst)
{
    FILETIME local;
    SYSTEMTIME st;
    // If either conversion fails, m_time keeps its default of 0.
    if (FileTimeToLocalFileTime(&ft, &local) && FileTimeToSystemTime(&local, &st)) *this = CTime(st, dst);
}

CTime CTime::GetCurrentTime() { return CTime(static_cast<int64_t>(_time64(nullptr))); }

std::tm CTime::Local() const
{
    std::tm tm = {};
    __time64_t t = m_time;
    // After a failure the zeroed fields read as year 1900, day 0.
    if (_localtime64_s(&tm, &t) != 0) std::memset(&tm, 0, sizeof tm);
    return tm;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    std::tm tm = {};
    __time64_t t = m_time;
    if (_localtime64_s(&tm, &t) != 0) return false;
    st = SYSTEMTIME{};
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    return true;
}

CString CTime::Format(const char* format) const
{
    if (!format || !*format) return CString();
    std::tm tm = Local();
    char buf[512];
    // strftime returns 0 when the result and its terminator exceed 512 bytes, which gives an empty
    // string.
    size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return CString(buf, static_cast<int>(n));
}
