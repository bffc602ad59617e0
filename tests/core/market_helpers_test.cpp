// Small helpers of the market-data core: trading minutes, calendar steps, the periodic refresh,
// geometry, custom pages and layout pads, trading rights and the adapter text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "base/date_time.h"
#include "core/market_helpers.h"
#include "market_test_util.h"

namespace {

TEST(MarketHelpers, TradingMinutesAndCalendar)
{
    // Minutes count from midnight and the limits themselves are outside: trading runs from 561 to
    // 699 and from 771 to 909, pre-open from 531 to 559. Minute 560 (9:20) therefore belongs to
    // neither.
    struct Case {
        int minute;
        int trading, preOpen;
    } cases[] = {
        {530, 0, 0}, {531, 0, 1}, {559, 0, 1}, {560, 0, 0}, {561, 1, 0}, {699, 1, 0},
        {700, 0, 0}, {770, 0, 0}, {771, 1, 0}, {909, 1, 0}, {910, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTradingMinute(c.minute, false), c.trading) << c.minute;
        // With true as the second argument even a minute inside the trading hours, such as 561,
        // gives 0.
        EXPECT_EQ(IsTradingMinute(c.minute, true), 0) << c.minute;
        EXPECT_EQ(IsPreOpenMinute(c.minute), c.preOpen) << c.minute;
    }
    // January 1, 1980 was a Tuesday, so the numbering puts Monday at 1.
    EXPECT_EQ(GetWeekday(19800101), 2);
    EXPECT_EQ(GetNextWeekday(20240607), 20240610);  // Friday -> Monday
    EXPECT_EQ(GetPrevWeekday(20240610), 20240607);  // Monday -> Friday
    // Only the weekend is stepped over: from Friday, December 29 the result is Monday, January 1,
    // although that is a public holiday.
    EXPECT_EQ(GetNextWeekday(20231229), 20240101);
    EXPECT_EQ(MakeTimeSpan(1, 2, 3, 4), 86400 + 7200 + 180 + 4);
    const int today = GetLocalDate();
    EXPECT_TRUE(IsValidDate(today)) << today;
    EXPECT_GE(GetSecondOfDay(), 0);
    EXPECT_LT(GetSecondOfDay(), 86400);
}

// A due answer also records the minute in the state, so the order of the calls matters. The
// offline call must leave the state alone, or minute 600 would be missing from the count that
// follows.
TEST(MarketHelpers, AutoRefreshAtMostOncePerInterval)
{
    AutoRefreshState state;
    EXPECT_FALSE(IsAutoRefreshDue(state, 5, 600, false, false));  // offline: never
    int refreshes = 0;
    for (int minute = 600; minute < 660; ++minute) refreshes += IsAutoRefreshDue(state, 5, minute, true, false);
    // A gap of exactly five is not enough: after 600, minute 605 still waits and 606 is due. The
    // last one in the loop is 654, which makes ten.
    EXPECT_EQ(refreshes, 10);  // minutes 600, 606, 612, ...: more than five minutes apart
    // After the close: one refresh, then none for the rest of the day.
    AutoRefreshState evening;
    // 880 is 14:40, before the close. The refresh at 905 is the one allowed after it, so 950 and
    // 1400 are refused although their gaps are far above five minutes.
    evening.lastMinute = 880;
    EXPECT_TRUE(IsAutoRefreshDue(evening, 5, 905, true, false));
    EXPECT_FALSE(IsAutoRefreshDue(evening, 5, 950, true, false));
    EXPECT_FALSE(IsAutoRefreshDue(evening, 5, 1400, true, false));
    // On a closed day only the first refresh of the run.
    AutoRefreshState closed;
    EXPECT_TRUE(IsAutoRefreshDue(closed, 5, 600, true, true));
    EXPECT_FALSE(IsAutoRefreshDue(closed, 5, 700, true, true));
    // A clock past midnight counts as time passed.
    AutoRefreshState night;
    // 3 - 800 is negative; taken as an ordinary gap it would hold refreshes back until the clock
    // had passed 805 again.
    night.lastMinute = 800;
    EXPECT_TRUE(IsAutoRefreshDue(night, 5, 3, true, false));
}

// Keeps its own copy of the last list, so the test can examine it after the call has returned, and
// counts the requests to show that refused checks send none.
struct RefreshRecorder : IAutoRefreshTarget {
    std::vector<int16_t> asked;
    int calls = 0;
    void RequestRefreshList(const std::vector<int16_t>& stocks) override
    {
        asked = stocks;
        ++calls;
    }
};

TEST(MarketHelpers, AutoRefreshListsEveryStock)
{
    MarketFolder market;
    CStockDataMgr table;
    ASSERT_EQ(table.LoadStockTables(false), 1);
    // The flag is shared state and CheckAutoRefresh has no parameter for it, so the test sets it
    // and puts the old value back. That happens before the ASSERT lines below, because a failed
    // ASSERT leaves the test at once and would skip it.
    const bool closed = LiveState().closedDayFlag;
    LiveState().closedDayFlag = false;
    AutoRefreshState state;
    RefreshRecorder target;
    // Offline nothing is sent; the first online check is due with a fresh state at whatever time
    // the test runs; the next falls within the interval. Exactly one request results.
    EXPECT_FALSE(CheckAutoRefresh(state, 5, table, false, target));
    EXPECT_TRUE(CheckAutoRefresh(state, 5, table, true, target));
    EXPECT_FALSE(CheckAutoRefresh(state, 5, table, true, target));
    LiveState().closedDayFlag = closed;
    ASSERT_EQ(target.calls, 1);
    ASSERT_EQ(static_cast<int>(target.asked.size()), market.Count(0) + market.Count(1));
    // The list holds positions in the combined table, counted from 0 through both markets without
    // a gap.
    for (size_t i = 0; i < target.asked.size(); ++i) EXPECT_EQ(target.asked[i], static_cast<int16_t>(i));
}

TEST(MarketHelpers, Geometry)
{
    EXPECT_DOUBLE_EQ(PointLineDistance({0, 5}, {-1, 0}, {1, 0}), 5.0);
    // Two equal points give no direction and a length of zero to divide by, so the distance to the
    // point itself is expected: 3 and 4 give 5.
    EXPECT_DOUBLE_EQ(PointLineDistance({3, 4}, {0, 0}, {0, 0}), 5.0);  // a and b coincide
    EXPECT_NEAR(PointLineDistance({1, 0}, {0, 0}, {1, 1}), std::sqrt(0.5), 1e-12);
    struct Case {
        PointF a, b;
        bool inside;
        PointF ca, cb;
    } cases[] = {
        {{2, 2}, {8, 8}, true, {2, 2}, {8, 8}},      // wholly inside
        {{-10, 5}, {20, 5}, true, {0, 5}, {10, 5}},  // across both sides
        {{5, -5}, {5, 5}, true, {5, 0}, {5, 5}},     // enters at the top
        {{-5, -5}, {-1, 20}, false, {}, {}},         // wholly left
        {{11, 0}, {11, 10}, false, {}, {}},          // vertical, right of the box
        {{-5, 0}, {5, 20}, true, {0, 10}, {0, 10}},  // touches one corner
    };
    for (const Case& c : cases) {
        // ClipSegment moves the end points in place, so it works on copies and the case keeps its
        // input for comparison. A segment from (-5, 0) to (5, 20) meets the box only at (0, 10),
        // which counts as inside with both ends on that corner.
        PointF a = c.a, b = c.b;
        ASSERT_EQ(ClipSegment(a, b, 0, 0, 10, 10), c.inside) << c.a.x << "," << c.a.y;
        // For a segment outside the box the ends are left unchecked, so callers should not rely on
        // them after a false result.
        if (!c.inside) continue;
        EXPECT_NEAR(a.x, c.ca.x, 1e-9);
        EXPECT_NEAR(a.y, c.ca.y, 1e-9);
        EXPECT_NEAR(b.x, c.cb.x, 1e-9);
        EXPECT_NEAR(b.y, c.cb.y, 1e-9);
    }
}

TEST(MarketHelpers, NumbersPagesAndPads)
{
    for (long long n : {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233}) EXPECT_EQ(IsFibonacciNumber(n), 1) << n;
    for (long long n : {0, -1, 4, 6, 7, 9, 12, 14, 100}) EXPECT_EQ(IsFibonacciNumber(n), 0) << n;
    EXPECT_EQ(FormatShortcutNumber(7), "007");
    EXPECT_EQ(FormatShortcutNumber(99), "099");
    // Only 1 to 99 have a shortcut; other numbers give an empty text, not a longer one.
    EXPECT_EQ(FormatShortcutNumber(100), "");
    EXPECT_EQ(FormatShortcutNumber(0), "");
    EXPECT_EQ(IsAsciiAlnum('a'), 1);
    EXPECT_EQ(IsAsciiAlnum('7'), 1);
    EXPECT_EQ(IsAsciiAlnum('-'), 0);
    EXPECT_EQ(IsAsciiAlnum(0xB0), 0);
    uint32_t color = 0;
    EXPECT_EQ(GetDefaultSchemeColor(3, &color), 1);
    EXPECT_EQ(color, 0xD96800u);
    EXPECT_EQ(GetDefaultSchemeColor(7, &color), 0);

    std::vector<CustomPageRecord> pages(3);
    SetCurrentCustomPage(pages, 1);
    EXPECT_EQ(IsCurrentCustomPage(pages, 1), 1);
    EXPECT_EQ(IsCurrentCustomPage(pages, 0), 0);
    SetCurrentCustomPage(pages, 7);  // out of range: every flag cleared
    EXPECT_EQ(IsCurrentCustomPage(pages, 1), 0);
    // A negative index must be answered with 0 without reaching into the vector.
    EXPECT_EQ(IsCurrentCustomPage(pages, -1), 0);

    std::vector<LAYOUTPADRECORD> pads(3);
    // The gap at 3 shows that the lowest unused number is taken, not the highest plus one, which
    // would be 5.
    const int numbers[3] = {1, 2, 4};
    const char* names[3] = {"甲版", "乙版", "丙版"};
    for (int k = 0; k < 3; ++k) {
        pads[static_cast<size_t>(k)] = LAYOUTPADRECORD{};
        pads[static_cast<size_t>(k)].number = numbers[k];
        strcpy(pads[static_cast<size_t>(k)].name, names[k]);
    }
    EXPECT_EQ(GetFreePadNumber(pads), 3);
    // The result is the position in the vector, not the pad's number, which is 2 here. The whole
    // name must match, so its first character alone finds nothing.
    EXPECT_EQ(FindPadByName(pads, "乙版"), 1);
    EXPECT_EQ(FindPadByName(pads, "乙"), -1);
    std::vector<LAYOUTPADRECORD> full(99);
    for (int k = 0; k < 99; ++k) full[static_cast<size_t>(k)].number = k + 1;
    // With 1 to 99 all taken the answer is 0, which is never a pad number, so callers must test
    // for it.
    EXPECT_EQ(GetFreePadNumber(full), 0);

    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    fputs("0123456789", f);
    // Measuring a length by seeking would move the file position; starting at 3 shows that the
    // caller's position is kept.
    fseek(f, 3, SEEK_SET);
    EXPECT_EQ(GetFileLength(f), 10);
    EXPECT_EQ(ftell(f), 3);
    fclose(f);

    auto tables = std::make_unique<StockCacheTables>();
    *tables = StockCacheTables{};
    // The buffers come from malloc because the tables own them and FreeStockCaches releases them.
    // Afterwards the pointers must be null, or a second call would free the same memory again; the
    // extra values are cleared as well.
    tables->first[5].buffer = malloc(16);
    tables->second[5999].buffer = malloc(16);
    tables->second[5999].extra[0] = 9;
    FreeStockCaches(*tables);
    EXPECT_EQ(tables->first[5].buffer, nullptr);
    EXPECT_EQ(tables->second[5999].buffer, nullptr);
    EXPECT_EQ(tables->second[5999].extra[0], 0);
}

struct TradeModule : ITradeModule {
    bool loggedIn = false;
    bool IsLoggedIn() override { return loggedIn; }
};

TEST(MarketHelpers, TradeRightsAndHelp)
{
    MessageRecorder messages;
    TradeModule module;
    TradeRightsSettings settings;
    // The checks have an order: with checking off, or without a module, the call passes; then a
    // missing login refuses even level 5; only then is the level compared, where 3 meets the
    // required 3 and 2 does not.
    EXPECT_EQ(CheckTradeRights(nullptr, 0, true, settings, &module), 1);  // checking off
    settings.checkRights = true;
    settings.rightLevel = 3;
    EXPECT_EQ(CheckTradeRights(nullptr, 0, true, settings, nullptr), 1);  // no module
    EXPECT_EQ(CheckTradeRights(nullptr, 5, true, settings, &module), 0);
    EXPECT_EQ(messages.Last(), "此功能需要校验权限,请先登录交易!");
    module.loggedIn = true;
    EXPECT_EQ(CheckTradeRights(nullptr, 3, true, settings, &module), 1);
    EXPECT_EQ(CheckTradeRights(nullptr, 2, false, settings, &module), 0);
    // The count is still 1 from the login message, so the refusal with false came back silently.
    EXPECT_EQ(messages.Shown().size(), 1u);  // not shown without the flag
    EXPECT_EQ(CheckTradeRights(nullptr, 2, true, settings, &module), 0);
    EXPECT_EQ(messages.Last(), "你的权限不够,不能使用此功能");
    EXPECT_EQ(messages.Shown().back().flags, static_cast<unsigned>(MBX_EXCLAMATION));

    // Here a null module means not logged in and gives 0, unlike CheckTradeRights, which lets the
    // call pass without one.
    EXPECT_EQ(CheckTradeLoggedIn(nullptr, nullptr), 0);
    EXPECT_EQ(CheckTradeLoggedIn(nullptr, &module), 1);
    module.loggedIn = false;
    EXPECT_EQ(CheckTradeLoggedIn(nullptr, &module), 0);
    EXPECT_EQ(messages.Last(), "交易系统尚未登录!不能使用此功能");

    EXPECT_EQ(GetHelpTarget("help.example.invalid/zexw", "C:\\Zex\\"), "http://help.example.invalid/zexw");
    EXPECT_EQ(GetHelpTarget("", "C:\\Zex\\"), "C:\\Zex\\zexw.chm");
    EXPECT_EQ(GetHelpTarget(nullptr, "C:\\Zex\\"), "C:\\Zex\\zexw.chm");

    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, kTradeMenuItem, "交易");
    // An empty text leaves the item's present caption in place.
    SetTradeMenuText(menu, "");
    char text[64] = "";
    GetMenuStringA(menu, kTradeMenuItem, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "交易");
    SetTradeMenuText(menu, "甲号交易");
    GetMenuStringA(menu, kTradeMenuItem, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "甲号交易");
    // The menu belongs to no window, so Windows will not destroy it along with one and the test
    // has to.
    DestroyMenu(menu);
}

TEST(MarketHelpers, AdapterTextIsTwelveHexDigitsOrEmpty)
{
    const std::string text = GetAdapterMacText();
    // A machine may have no usable adapter, so an empty text is accepted; an address of all zeros
    // is not. Asking again must give the same text.
    if (!text.empty()) {
        ASSERT_EQ(text.size(), 12u);
        for (char c : text) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;
        EXPECT_NE(text, "000000000000");
    }
    EXPECT_EQ(GetAdapterMacText(), text);
}

}  // namespace
