/*
 * Derives the server clocks from the local clock by adding an offset in seconds. The offsets live
 * in file-level variables: the quote host's is set from the login answer and applies only while
 * that host is online, while the extended host's applies regardless of that state. The minute and
 * date functions read these clocks anew on each call, so a changed offset takes effect at once.
 */
#include "core/host_clock.h"

#include <windows.h>

#include "core/logic/app_state.h"
#include "base/date_time.h"
#include "core/logic/time_of_day.h"

namespace {

bool g_hostTimeKnown = false;
int g_hostOffset = 0;  // host time of day minus local time of day, within half a day
int g_extOffset = 0;
LocalClockHook g_localClock = nullptr;

void ReadLocalClock(SYSTEMTIME* out)
{
    if (g_localClock)
        g_localClock(out);
    else
        GetLocalTime(out);
}

// The local clock moved by a number of seconds; the date follows across midnight.
void ShiftedLocalTime(SYSTEMTIME* out, long long seconds)
{
    ReadLocalClock(out);
    if (seconds == 0) return;
    FILETIME ft;
    if (!SystemTimeToFileTime(out, &ft)) return;
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // FILETIME counts units of 100 ns, hence ten million per second. A negative shift wraps in the
    // unsigned cast, and the wrapping addition then subtracts it correctly.
    t.QuadPart += static_cast<ULONGLONG>(seconds * 10000000LL);
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    SYSTEMTIME shifted;
    if (FileTimeToSystemTime(&ft, &shifted)) *out = shifted;
}

}  // namespace

void SetLocalClockHook(LocalClockHook hook) { g_localClock = hook; }

void SetHostTimeOfDay(int hostSecondOfDay, int localSecondOfDay)
{
    g_hostOffset = TimeOfDayOffset(hostSecondOfDay, localSecondOfDay);
    g_hostTimeKnown = true;
}

void ClearHostTimeOfDay()
{
    g_hostTimeKnown = false;
    g_hostOffset = 0;
}

void SetExtHostOffset(int seconds) { g_extOffset = seconds > 3600 ? 0 : seconds; }

void GetServerTime(SYSTEMTIME* out)
{
    if (!out) return;
    ShiftedLocalTime(out, (LiveState().quoteHostOnline && g_hostTimeKnown) ? g_hostOffset : 0);
}

void GetExtServerTime(SYSTEMTIME* out)
{
    if (!out) return;
    ShiftedLocalTime(out, g_extOffset);
}

int GetMinuteOfDay(int extFlag)
{
    SYSTEMTIME st;
    if (extFlag)
        GetExtServerTime(&st);
    else
        GetServerTime(&st);
    return st.wHour * 60 + st.wMinute;
}

int GetTodayDate()
{
    SYSTEMTIME st;
    GetServerTime(&st);
    return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

// The result can be negative: at 00:30 a shift of 60 gives -30, still on the previous day of that
// market. GetStockTradeMinutesNow relies on this when it adds 1440.
int GetExtMarketMinute(int timeShiftMinutes)
{
    int minute = GetMinuteOfDay(1);
    if (timeShiftMinutes > 0) minute -= timeShiftMinutes;
    return minute;
}

int GetTodayDateForMarket(int endOfDayMinute, int timeShiftMinutes)
{
    return AdjustDateForMarket(GetTodayDate(), GetExtMarketMinute(timeShiftMinutes), endOfDayMinute);
}
