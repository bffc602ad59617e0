// The clocks of trading decisions: the local clock shifted to the quote host's time of day learnt at
// login, and the extended-market host's clock (local time plus its own offset).
#pragma once

typedef struct _SYSTEMTIME SYSTEMTIME;

// Called by the login answer: the host's second of the day and the local second of the day when
// the answer came.
void SetHostTimeOfDay(int hostSecondOfDay, int localSecondOfDay);
void ClearHostTimeOfDay();
// The extended-market host's offset in seconds; 0 when it exceeds 3600.
void SetExtHostOffset(int seconds);

// The local clock; while online with a known host time, shifted to the host's time of day. The
// shift moves the whole date and time, so past midnight on the host the hour is 0 of the next day.
void GetServerTime(SYSTEMTIME* out);
void GetExtServerTime(SYSTEMTIME* out);

// Hour x 60 + minute of the extended host's clock (flag set) or of the server clock.
int GetMinuteOfDay(int extFlag);
// Today as yyyymmdd on the server clock.
int GetTodayDate();
// Minute of day on the extended-market clock, less the market's time shift when it is positive.
int GetExtMarketMinute(int timeShiftMinutes);
// Today's trading date of an extended market whose session ends at endOfDayMinute (past 1440 when it
// runs over midnight), with the market's time shift.
int GetTodayDateForMarket(int endOfDayMinute, int timeShiftMinutes);

// Tests replace the local clock; null restores GetLocalTime.
using LocalClockHook = void (*)(SYSTEMTIME* out);
void SetLocalClockHook(LocalClockHook hook);
