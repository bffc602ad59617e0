// Date steps, the host-adjusted clocks and the trading-session arithmetic.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/logic/app_state.h"
#include "base/date_time.h"
#include "core/host_clock.h"
#include "core/sessions.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_shell_host.h"

namespace {

// Checks date steps on yyyymmdd integers, clocks corrected by a quote host's time, and arithmetic
// on trading sessions given as minutes of the day. The clock tests run in the HostClock fixture,
// whose hook makes the local clock return g_now, so SetNow moves time without waiting. Host time,
// extended offset and live flags are global, and TearDown resets them after each of those tests.
// The session tests pass tables of open and close minutes and compare elapsed minutes, bar counts
// and bar ends.
TEST(Dates, CalendarSteps)
{
    // A prev of 0 means the date is rejected: month 13, day 0, or a year outside the accepted
    // range. 1900 is not a leap year but 2000 is, hence 0228 and 0229 before their first of March.
    struct Case {
        int date, prev;
    } prevCases[] = {
        {20040301, 20040229}, {20050301, 20050228}, {20000301, 20000229}, {19000301, 19000228}, {20050101, 20041231},
        {20051301, 0},        {20050100, 0},        {18991231, 0},        {40010101, 0},        {20240615, 20240614},
    };
    for (const Case& c : prevCases) EXPECT_EQ(GetPrevDate(c.date), c.prev) << c.date;

    EXPECT_EQ(GetDayDiff(20040228, 20040301), 2);
    EXPECT_EQ(GetDayDiff(20041231, 20050101), 1);
    EXPECT_EQ(GetDayDiff(20050101, 20041231), -1);
    EXPECT_EQ(GetDayDiff(19910403, 20240607), 12119);
    // February 30 yields the sentinel instead of being rolled into March.
    EXPECT_EQ(GetDayDiff(20050230, 20050301), INVALID_DAY_DIFF);
    EXPECT_EQ(GetDayDiff(20050101, 0), INVALID_DAY_DIFF);

    std::time_t t = 12345;
    EXPECT_FALSE(DateToTime(20051301, &t));
    EXPECT_FALSE(DateToTime(19000101, &t));
    EXPECT_FALSE(DateToTime(20050229, &t));
    EXPECT_EQ(t, 12345);  // untouched: an invalid date is never "now"
    ASSERT_TRUE(DateToTime(20040229, &t));
    EXPECT_EQ(TimeToDate(t), 20040229);
    EXPECT_EQ(TimeToDate(AddSecondsToTime(t, 86400)), 20040301);

    // Weekdays count from Monday as 1, so Tuesday 1980-01-01 gives 2 and Friday 2024-06-07 gives
    // 5.
    EXPECT_EQ(GetWeekday(19800101), 2);
    EXPECT_EQ(GetWeekday(20240607), 5);
    EXPECT_EQ(GetWeekday(19700101), 4);
    EXPECT_EQ(GetNextWeekday(20240607), 20240610);
    EXPECT_EQ(GetPrevWeekday(20240610), 20240607);

    // Minutes past midnight wrap into the next day: 1500 - 1440 = 60, shown as 01:00.
    EXPECT_STREQ(FormatHourMinute(1500), "01:00");
    EXPECT_STREQ(FormatHourMinute(570), "09:30");
    EXPECT_STREQ(FormatSeconds(3725), "01:02:05");
    EXPECT_STREQ(FormatMonthDay(20240607), "06/07");
    EXPECT_EQ(std::string(FormatDateWeekday(20240609)), "2024-06-09,日");
}

SYSTEMTIME g_now;
void FixedClock(SYSTEMTIME* out) { *out = g_now; }

void SetNow(int date, int hour, int minute, int second)
{
    // Clearing first leaves the weekday and milliseconds at zero, so tests can't rely on either.
    g_now = SYSTEMTIME{};
    g_now.wYear = static_cast<WORD>(date / 10000);
    g_now.wMonth = static_cast<WORD>(date / 100 % 100);
    g_now.wDay = static_cast<WORD>(date % 100);
    g_now.wHour = static_cast<WORD>(hour);
    g_now.wMinute = static_cast<WORD>(minute);
    g_now.wSecond = static_cast<WORD>(second);
}

class HostClock : public testing::Test {
protected:
    void SetUp() override { SetLocalClockHook(FixedClock); }
    void TearDown() override
    {
        SetLocalClockHook(nullptr);
        ClearHostTimeOfDay();
        SetExtHostOffset(0);
        LiveState().quoteHostOnline = false;
        LiveState().closedDayFlag = false;
    }
};

TEST_F(HostClock, ServerTimeFollowsTheHostAcrossMidnight)
{
    const auto keepQuoteHostOnline = KeepValue(LiveState().quoteHostOnline);
    SetNow(20241231, 23, 50, 0);
    // The host answered at local 23:40:00 with its time 23:55:00: five minutes ahead... plus ten
    // minutes of local time since the answer.
    SetHostTimeOfDay(23 * 3600 + 55 * 60, 23 * 3600 + 40 * 60);
    SYSTEMTIME st;
    GetServerTime(&st);
    EXPECT_EQ(st.wHour, 23);  // offline: the local clock
    LiveState().quoteHostOnline = true;
    // Host minus local at the answer is 86100 - 85200 = 900 seconds. Local 23:50 plus fifteen
    // minutes is 00:05 the next day, so the date below moves into the new year too.
    GetServerTime(&st);
    EXPECT_EQ(st.wHour, 0);
    EXPECT_EQ(st.wMinute, 5);
    EXPECT_EQ(GetTodayDate(), 20250101);
    EXPECT_EQ(GetMinuteOfDay(0), 5);

    // Host just past midnight while the local clock was just before it: the host is ahead.
    SetHostTimeOfDay(60, 86400 - 60);
    // The raw difference is 60 - 86340 = -86280 seconds; adding a day makes it +120. Without that
    // wrap the host would seem almost a day behind. 23:59 plus two minutes gives 00:01.
    SetNow(20240610, 23, 59, 0);
    GetServerTime(&st);
    EXPECT_EQ(st.wHour, 0);
    EXPECT_EQ(st.wMinute, 1);
}

TEST_F(HostClock, ExtendedClockOffsetAndMarketDate)
{
    SetNow(20240610, 0, 30, 0);
    // An offset of just over an hour is ignored and the minute stays 30, while -600 below is
    // applied and takes off ten minutes.
    SetExtHostOffset(3601);
    EXPECT_EQ(GetMinuteOfDay(1), 30);
    SetExtHostOffset(-600);
    EXPECT_EQ(GetMinuteOfDay(1), 20);
    SetExtHostOffset(0);
    // A session ending at 02:30 the next morning: 00:30 still belongs to the day before.
    EXPECT_EQ(GetTodayDateForMarket(1590, 0), 20240609);
    // A close at 900 does not run past midnight, so the date stays. With 1590 = 1440 + 150, the
    // minutes before 02:30 count towards the previous day.
    EXPECT_EQ(GetTodayDateForMarket(900, 0), 20240610);
    SetNow(20240610, 10, 30, 0);
    EXPECT_EQ(GetExtMarketMinute(60), 570);
    // Minute 30 lies before the 02:30 close, so the date steps back, here across a leap February.
    EXPECT_EQ(AdjustDateForMarket(20240301, 30, 1590), 20240229);
}

TEST(Sessions, ElapsedMinutesBarsAndBarEnds)
{
    const SessionTable t = DefaultSessionTable();
    EXPECT_EQ(GetSessionLength(t), 240);
    EXPECT_EQ(GetSessionCount(t), 2);
    // The running minute counts as elapsed, so 570 gives 1 and 571 gives 2. The count holds at 120
    // through the midday break and at 240 after the close, and is already 1 before the open.
    struct Case {
        int minute, elapsed;
    } cases[] = {{500, 1},   {570, 1},   {571, 2},   {600, 31},  {689, 120}, {690, 120},
                 {700, 120}, {780, 121}, {899, 240}, {900, 240}, {1000, 240}};
    for (const Case& c : cases) EXPECT_EQ(GetTradeMinutesAt(c.minute, t), c.elapsed) << c.minute;

    // Bar 3 ends after 4 * 30 = 120 trading minutes, which is the morning close, so it is reported
    // as the afternoon open, 780. Bar 7 reaches the last close, with no session to carry into, and
    // bar 8 is held there.
    struct Bar {
        int index, minute;
    } bars[] = {{0, 600}, {2, 660}, {3, 780}, {4, 810}, {7, 900}, {8, 900}};
    for (const Bar& b : bars) EXPECT_EQ(BarIndexToMinute(b.index, 30, t), b.minute) << b.index;

    EXPECT_EQ(GetBarCountDay(0, t, 0), 48);
    // Period 8 takes its width from the last argument, and a partial bar counts: 240 / 7 rounds up
    // to 35.
    EXPECT_EQ(GetBarCountDay(8, t, 7), 35);
    EXPECT_EQ(GetBarCountDay(3, t, 0), 4);
    EXPECT_EQ(GetBarCountDay(8, t, 0), 0);  // no width: no bars, no division by zero
    EXPECT_EQ(GetBarCountDay(12, t, 0), 0);
    // Period 0 has 240 / 48 = 5 minutes a bar. Minute 600 is the 31st trading minute, so the
    // seventh bar has begun.
    EXPECT_EQ(GetBarCountAt(600, 0, t, 0), 7);
    EXPECT_EQ(GetBarCountAt(780, 2, t, 0), 5);

    // A market with three sessions.
    SessionTable three{{540, 600, 660, 720, 780, 840, 840, 840}};
    EXPECT_EQ(GetSessionLength(three), 180);
    EXPECT_EQ(GetSessionCount(three), 3);
    // Two full sessions of 60, then 20 minutes since 780 plus the running one, make 141. The
    // repeated 840 values fill unused sessions with zero length.
    EXPECT_EQ(GetTradeMinutesAt(800, three), 141);
    EXPECT_EQ(BarIndexToMinute(1, 60, three), 780);  // reaching a close carries across its break
    EXPECT_EQ(BarIndexToMinute(2, 60, three), 840);
}

TEST_F(HostClock, SessionsNowAndNearTradingTime)
{
    const auto keepClosedDayFlag = KeepValue(LiveState().closedDayFlag);
    SessionTable t = DefaultSessionTable();
    SessionTable got{};
    SessionTable shanghai{{555, 690, 780, 905, 905, 905, 905, 905}};
    SetSessionTable(1, shanghai);
    GetSessionTable(1, &got);
    EXPECT_EQ(got.Open(0), 555);
    // Setting market 1 must leave market 0 on its own table.
    GetSessionTable(0, &got);
    EXPECT_EQ(got.Open(0), 570);

    SetNow(20240610, 10, 0, 0);
    EXPECT_EQ(GetTradeMinutesNow(t), 31);
    EXPECT_EQ(GetBarCountNow(0, t, 0), 7);
    EXPECT_EQ(GetCurrentSessionIndex(t), 0);
    SetNow(20240610, 14, 0, 0);
    EXPECT_EQ(GetCurrentSessionIndex(t), 1);
    EXPECT_EQ(IsNearTradingTime(5), 1);
    SetNow(20240610, 15, 9, 0);
    // 15:09 is minute 909: within 905 + 5 but beyond 905 + 3, and beyond 900 + 5 for the default
    // close.
    EXPECT_EQ(IsNearTradingTime(5), 1);  // Shanghai's later close counts
    EXPECT_EQ(IsNearTradingTime(3), 0);
    SetNow(20240610, 9, 10, 0);
    // 09:10 is minute 550, exactly 555 - 5.
    EXPECT_EQ(IsNearTradingTime(5), 1);  // Shanghai's earlier open counts
    LiveState().closedDayFlag = true;
    EXPECT_EQ(IsNearTradingTime(5), 0);
    // On a closed day the full 240 minutes count, although the clock still reads 09:10.
    EXPECT_EQ(GetTradeMinutesNow(t), 240);
    // TearDown does not touch session tables, so the default must go back here or later tests
    // would see the Shanghai hours.
    SetSessionTable(1, DefaultSessionTable());
}

}  // namespace
