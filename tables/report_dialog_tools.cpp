// Pickers, list controls and image lists of the report dialogs.
#include "tables/report_dialog_tools.h"

// Converts between Windows date pickers and yyyymmdd integers, with 0 standing for no date in both
// directions: an empty picker reads as 0, and setting 0 or less leaves the picker as it was.
int SystemTimeYmd(const SYSTEMTIME& t) { return t.wYear * 10000 + t.wMonth * 100 + t.wDay; }

void RangeReportPicker(HWND picker)
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    // FILETIME counts steps of 100 nanoseconds, 10,000,000 to a second, so whole days come off the
    // joined 64-bit number without calendar arithmetic; the result is UTC and becomes local time
    // below.
    ULARGE_INTEGER early;
    early.LowPart = now.dwLowDateTime;
    early.HighPart = now.dwHighDateTime;
    early.QuadPart -= 10000ull * 24 * 3600 * 10000000ull;
    SYSTEMTIME range[2];
    FILETIME utc{early.LowPart, early.HighPart}, local;
    ::FileTimeToLocalFileTime(&utc, &local);
    ::FileTimeToSystemTime(&local, &range[0]);
    ::GetLocalTime(&range[1]);
    ::SendMessageA(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
}

int ReportPickerDate(HWND picker)
{
    SYSTEMTIME t = {};
    return ::SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)) == GDT_VALID ? SystemTimeYmd(t)
                                                                                                   : 0;
}

void SetReportPickerDate(HWND picker, int ymd)
{
    if (ymd <= 0) return;
    SYSTEMTIME t = {};
    t.wYear = static_cast<WORD>(ymd / 10000);
    t.wMonth = static_cast<WORD>(ymd / 100 % 100);
    t.wDay = static_cast<WORD>(ymd % 100);
    t.wHour = 12;
    ::SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
}
