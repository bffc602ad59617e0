/*
 * Turns minutes of the day into elapsed trading minutes, and those into bar counts and bar end
 * times. Most functions work on a table that the caller passes in, usually a copy taken with
 * GetSessionTable; only the near-trading test reads both stored tables directly. Elapsed time
 * comes from walking the four open/close pairs in order, so the pairs must ascend, and an unused
 * pair must have equal ends to add nothing. The functions for the present moment take the host
 * clock and treat a closed day as a full one.
 */
#include "core/sessions.h"

#include "core/logic/app_state.h"
#include "core/host_clock.h"

namespace {

SessionTable g_tables[2] = {DefaultSessionTable(), DefaultSessionTable()};

// Rounds up so that a bar just begun counts: 121 minutes in 5-minute bars give 25.
int CeilDiv(int a, int b)
{
    if (b <= 0 || a <= 0) return 0;
    return (a + b - 1) / b;
}

}  // namespace

SessionTable DefaultSessionTable() { return SessionTable{{570, 690, 780, 900, 900, 900, 900, 900}}; }

void SetSessionTable(int market, const SessionTable& table)
{
    if (market == 0 || market == 1) g_tables[market] = table;
}

void GetSessionTable(int marketFlag, SessionTable* out)
{
    if (out) *out = g_tables[marketFlag ? 1 : 0];
}

int GetSessionLength(const SessionTable& table)
{
    int length = 0;
    for (int pair = 0; pair < 4; ++pair) length += table.Close(pair) - table.Open(pair);
    return length;
}

int GetTradeMinutesAt(int minuteOfDay, const SessionTable& table)
{
    // Before and at the first open the count is 1, not 0, so the first bar already exists.
    if (minuteOfDay <= table.Open(0)) return 1;
    int elapsed = 0;
    for (int pair = 0; pair < 4; ++pair) {
        if (minuteOfDay < table.Open(pair)) return elapsed;
        // The running minute counts as elapsed: with the default table 600 gives 31 and 780 gives
        // 121, while the break from 690 to 779 stays at 120.
        if (minuteOfDay < table.Close(pair)) return elapsed + (minuteOfDay - table.Open(pair)) + 1;
        elapsed += table.Close(pair) - table.Open(pair);
    }
    return elapsed;
}

int GetTradeMinutesNow(const SessionTable& table)
{
    if (LiveState().closedDayFlag) return GetSessionLength(table);
    return GetTradeMinutesAt(GetMinuteOfDay(0), table);
}

int GetSessionCount(const SessionTable& table)
{
    int count = 0;
    while (count < 4 && table.Open(count) != table.Close(count)) ++count;
    return count;
}

int GetCurrentSessionIndex(const SessionTable& table)
{
    const int elapsed = GetTradeMinutesNow(table);
    int sum = 0, last = 0;
    for (int pair = 0; pair < 4; ++pair) {
        // Skipping empty pairs keeps the fallback on the last real session. By default 120 elapsed
        // minutes still belong to pair 0 and 121 to pair 1.
        if (table.Open(pair) == table.Close(pair)) continue;
        last = pair;
        sum += table.Close(pair) - table.Open(pair);
        if (sum >= elapsed) return pair;
    }
    return last;
}

int GetBarMinutes(int period, int n)
{
    static const int kMinutesPerBar[10] = {5, 15, 30, 60, 1, 1, 1, 1, 10, 10};
    if (period == 8) return n;
    return (period >= 0 && period < 10) ? kMinutesPerBar[period] : 0;
}

// A bar width of 0 or less (an unknown period, or period 8 without a count) gives no bars rather
// than a division by zero.
int GetBarCountNow(int period, const SessionTable& table, int n)
{
    return CeilDiv(GetTradeMinutesNow(table), GetBarMinutes(period, n));
}

int GetBarCountDay(int period, const SessionTable& table, int n)
{
    return CeilDiv(GetSessionLength(table), GetBarMinutes(period, n));
}

int GetBarCountAt(int minuteOfDay, int period, const SessionTable& table, int n)
{
    return CeilDiv(GetTradeMinutesAt(minuteOfDay, table), GetBarMinutes(period, n));
}

int BarIndexToMinute(int barIndex, int barWidth, const SessionTable& table)
{
    long long minute = table.Open(0) + static_cast<long long>(barWidth) * (barIndex + 1);
    for (int pair = 0; pair < 3; ++pair) {
        // Each close reached adds the break after it: 5-minute bar 23 gives 570 + 120 = 690, which
        // moves on to 780.
        if (minute >= table.Close(pair)) minute += table.Open(pair + 1) - table.Close(pair);
    }
    if (minute > table.Close(3)) minute = table.Close(3);
    return static_cast<int>(minute);
}

int IsNearTradingTimeAt(int minuteOfDay, int marginMinutes)
{
    if (LiveState().closedDayFlag) return 0;
    for (int pair = 0; pair < 4; ++pair) {
        // The earlier open and later close of the two markets form one window, widened by the
        // margin at both ends.
        int open = g_tables[0].Open(pair) < g_tables[1].Open(pair) ? g_tables[0].Open(pair) : g_tables[1].Open(pair);
        int close =
            g_tables[0].Close(pair) > g_tables[1].Close(pair) ? g_tables[0].Close(pair) : g_tables[1].Close(pair);
        if (minuteOfDay >= open - marginMinutes && minuteOfDay <= close + marginMinutes) return 1;
    }
    return 0;
}

int IsNearTradingTime(int marginMinutes) { return IsNearTradingTimeAt(GetMinuteOfDay(0), marginMinutes); }
