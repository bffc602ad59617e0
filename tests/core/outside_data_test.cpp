// The callbacks of the loaded libraries: record conversions, bar and list data through
// DataIOCallback, commands back to the main frame and the quote lookup.
#include <gtest/gtest.h>

#include <memory>

#include "bar_test_util.h"
#include "base/date_time.h"
#include "core/bar_files.h"
#include "core/host_clock.h"
#include "core/outside_data.h"
#include "core/sessions.h"

namespace {

// Stands in for the main frame and the quote link.
class TestShell : public IOutsideShell {
public:
    // One recorded call. The same type serves posted and sent messages, so a test can tell from
    // the list that grew which way a command went.
    struct Posted {
        unsigned message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    bool HasMainFrame() override { return frame; }
    bool PostToMainFrame(unsigned message, uintptr_t wParam, intptr_t lParam) override
    {
        // Without a frame the post is refused and leaves no record.
        if (!frame) return false;
        posted.push_back({message, wParam, lParam});
        return true;
    }
    intptr_t SendToMainFrame(unsigned message, uintptr_t wParam, intptr_t lParam) override
    {
        // Unlike the post above, this one records whatever the state of frame is.
        sent.push_back({message, wParam, lParam});
        return 0;
    }
    bool TradingBarMaximised() override { return maximised; }
    void SetPendingTradingText(const char* text) override { tradingText = text; }
    bool QuoteLinkOnline() override { return online; }
    uint16_t RequestLibraryQuotes(const uint8_t* work, int count) override
    {
        // Copies the request as count x 7 bytes, so the length of the stored string gives the
        // number of entries: 14 bytes for 2 entries. The 77 returned below is the id the tests
        // later look for in PendingQuoteRequestId.
        requests.emplace_back(reinterpret_cast<const char*>(work), static_cast<size_t>(count) * 7);
        return 77;
    }
    bool frame = true, maximised = false, online = false;
    std::vector<Posted> posted, sent;
    std::vector<std::string> requests;
    std::string tradingText;
};

// A clock that stands at 10:00 on 7 June 2024. The record is zeroed first, so the fields not set
// here, the minute among them, do not carry over from the caller.
void FixedClock(SYSTEMTIME* out)
{
    *out = SYSTEMTIME{};
    out->wYear = 2024;
    out->wMonth = 6;
    out->wDay = 7;
    out->wHour = 10;
}

// Puts the fixed clock in place for its own lifetime. The destructor removes the hook even when a
// failed ASSERT ends a test early, so later tests do not inherit it.
struct ClockGuard {
    ClockGuard() { SetLocalClockHook(FixedClock); }
    ~ClockGuard() { SetLocalClockHook(nullptr); }
};

// Splits a yyyymmdd number: 20240607 gives 20240607 / 10000 = 2024, 202406 % 100 = 6 and 20240607
// % 100 = 7. The time of day stays zero.
tag_NTime Day(int date)
{
    tag_NTime t{};
    t.year = static_cast<uint16_t>(date / 10000);
    t.month = static_cast<uint8_t>(date / 100 % 100);
    t.day = static_cast<uint8_t>(date % 100);
    return t;
}

TEST(OutsideRecords, BarsTicksQuotesAndBaseRecordsAreConvertedFieldByField)
{
    // Index bars keep their two 16-bit values from 1997 on; intraday bars never.
    BARRECORD day[2] = {DayBar(19961231, 10), DayBar(19970102, 11)};
    // Both bars get the same word, high half 5 and low half 7. For the 1997 index bar the low half
    // comes out as value1 and the high half as value2; the bar of 1996 must show 0.
    day[0].extra = day[1].extra = 0x00050007;
    CALCBAR out[2];
    // The fill makes a field that the conversion leaves alone show up as 0x5A instead of passing
    // by luck as zero.
    std::memset(out, 0x5A, sizeof out);
    ASSERT_EQ(ConvertToOutsideRecords("000001", 1, 4, day, out, 2, tag_NTime{}, 0), 1);
    // The unary plus hands the macro a temporary, because EXPECT_EQ takes its arguments by
    // reference and would otherwise bind to the record's member itself. It also makes 8-bit fields
    // print as numbers.
    EXPECT_EQ(+out[0].time.year, 1996);
    EXPECT_EQ(+out[0].time.month, 12);
    EXPECT_EQ(+out[0].time.day, 31);
    EXPECT_EQ(+out[0].time.hour, 0);
    EXPECT_EQ(+out[0].value1, 0);
    EXPECT_EQ(+out[1].value1, 7);
    EXPECT_EQ(+out[1].value2, 5);
    EXPECT_FLOAT_EQ(+out[1].close, 11);
    EXPECT_FLOAT_EQ(+out[1].high, 12);
    ASSERT_EQ(ConvertToOutsideRecords("600000", 1, 4, day, out, 2, tag_NTime{}, 0), 1);
    EXPECT_EQ(+out[1].value1, 0);  // not an index
    // The bar's date is 1203, month 12 and day 3 with no year, hence the year 0 below. The time is
    // in minutes of the day: 575 = 9 x 60 + 35, so 09:35.
    BARRECORD five = FiveMinuteBar(1203, 575, 9.5f);
    five.extra = 0x00050007;
    ASSERT_EQ(ConvertToOutsideRecords("000001", 1, 0, &five, out, 1, tag_NTime{}, 0), 1);
    EXPECT_EQ(+out[0].time.year, 0);
    EXPECT_EQ(+out[0].time.month, 12);
    EXPECT_EQ(+out[0].time.day, 3);
    EXPECT_EQ(+out[0].time.hour, 9);
    EXPECT_EQ(+out[0].time.minute, 35);
    EXPECT_EQ(+out[0].value1, 0);
    // Warrants: weekly volumes in hundreds, capped.
    BARRECORD w[2] = {DayBar(20240607, 1, 50000000), DayBar(20240607, 1, 1000000)};
    // The first volume would become 50,000,000 x 100 = 5,000,000,000, more than 32 bits hold, and
    // is cut to 4,200,000,000. The second becomes 1,000,000 x 100 = 100,000,000. With type 4 below
    // the same volume passes unchanged.
    ASSERT_EQ(ConvertToOutsideRecords("031001", 0, 5, w, out, 2, tag_NTime{}, 0), 1);
    EXPECT_EQ(+out[0].volume, 4200000000u);
    EXPECT_EQ(+out[1].volume, 100000000u);
    ASSERT_EQ(ConvertToOutsideRecords("031001", 0, 4, w, out, 2, tag_NTime{}, 0), 1);
    EXPECT_EQ(+out[1].volume, 1000000u);

    // Ticks: date from the caller, time from the minute, price in thousandths; no byte left over.
    uint8_t tick[16] = {};
    // Minute 601 is 10 x 60 + 1, expected as hour 10 and minute 1 in bytes 4 and 5 of the result.
    uint16_t minute = 601;
    int32_t price = 10250;
    uint32_t volume = 4321;
    std::memcpy(tick, &minute, 2);
    // Price and volume sit at offsets 2 and 6, where a 4-byte value is not aligned, so they go
    // through memcpy here and in the checks rather than through a cast pointer.
    std::memcpy(tick + 2, &price, 4);
    std::memcpy(tick + 6, &volume, 4);
    tick[14] = 0x34;
    tick[15] = 0x12;
    uint8_t rec[21];
    std::memset(rec, 0x5A, sizeof rec);
    ASSERT_EQ(ConvertToOutsideRecords("600000", 1, 100, tick, rec, 1, Day(20240607), 0), 1);
    uint16_t year;
    std::memcpy(&year, rec, 2);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(rec[2], 6);
    EXPECT_EQ(rec[3], 7);
    EXPECT_EQ(rec[4], 10);
    EXPECT_EQ(rec[5], 1);
    float p;
    std::memcpy(&p, rec + 7, 4);
    EXPECT_FLOAT_EQ(p, 10.25f);
    uint32_t v;
    std::memcpy(&v, rec + 11, 4);
    EXPECT_EQ(v, 4321u);
    // These four bytes have no counterpart set in the tick; they must be zeroed, not left at the
    // 0x5A of the fill.
    for (int i = 15; i < 19; ++i) EXPECT_EQ(rec[i], 0);
    // The low byte of the 16-bit value 0x1234, placed low byte first at source offset 14, ends up
    // at offset 19.
    EXPECT_EQ(rec[19], 0x34);

    // Quotes: stocks get the order book, indices their own values.
    QUOTERECORD q{};
    q.lead = 0x1234;
    q.prevClose = 9;
    q.last = 10;
    q.volume = 55;
    q.amount = 66;
    q.bidPrice[0] = 9.9f;
    q.askPrice[0] = 10.1f;
    q.askVolume[2] = 300;
    q.value28 = 28;
    q.raw140 = 7;
    uint8_t quote[103];
    ASSERT_EQ(ConvertToOutsideRecords("600000", 1, 104, &q, quote, 1, tag_NTime{}, 0), 1);
    std::memcpy(&p, quote + 2, 4);
    EXPECT_FLOAT_EQ(p, 9);
    std::memcpy(&p, quote + 18, 4);
    EXPECT_FLOAT_EQ(p, 10);
    std::memcpy(&v, quote + 22, 4);
    EXPECT_EQ(v, 55u);
    EXPECT_EQ(quote[46], 3);
    std::memcpy(&p, quote + 51, 4);
    EXPECT_FLOAT_EQ(p, 10.1f);
    // The third ask volume takes bytes 99 to 102, the last four of the 103-byte record, so this
    // also pins down the record's length.
    std::memcpy(&v, quote + 99, 4);
    EXPECT_EQ(v, 300u);
    // The same quote under an index code: the bytes from 47 on now hold value28 instead of order
    // book data.
    ASSERT_EQ(ConvertToOutsideRecords("000001", 1, 104, &q, quote, 1, tag_NTime{}, 0), 1);
    std::memcpy(&p, quote + 47, 4);
    EXPECT_FLOAT_EQ(p, 28);

    // Base information: every byte written, derived figures per share.
    STOCKRECORD s = MakeStock(1, "600000");
    // Five characters of two bytes each, 10 bytes in all. The outside record holds 8, so the fifth
    // character is dropped whole and a zero follows.
    std::strcpy(s.name, "甲乙丙丁戊");
    s.LTAG = 2;
    // With these figures the derived values are 4 / 40 x 100 = 10, 5 / 10 = 0.5 and 40 / 10 = 4,
    // checked from offset 177 on.
    s.base[BF_ZGB] = 10;
    s.base[BF_JZC] = 40;
    s.base[BF_ZZC] = 80;
    s.base[BF_JLY] = 4;
    s.base[BF_WFPLY] = 5;
    s.ZBNB = 12;
    uint8_t base[201];
    std::memset(base, 0x5A, sizeof base);
    ASSERT_EQ(ConvertToOutsideRecords("600000", 1, 105, &s, base, 1, tag_NTime{}, 0), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(base), 8), std::string("甲乙丙丁"));
    EXPECT_EQ(base[8], 0);
    for (int i = 23; i < 27; ++i) EXPECT_EQ(base[i], 0);
    std::memcpy(&p, base + 49, 4);
    EXPECT_FLOAT_EQ(p, 20000);
    std::memcpy(&p, base + 177, 4);
    EXPECT_FLOAT_EQ(p, 10);  // JLY / JZC x 100
    std::memcpy(&p, base + 181, 4);
    EXPECT_FLOAT_EQ(p, 0.5f);  // WFPLY / ZGB
    std::memcpy(&p, base + 193, 4);
    EXPECT_FLOAT_EQ(p, 4);  // JZC / ZGB
    std::memcpy(&p, base + 197, 4);
    EXPECT_FLOAT_EQ(p, 0.5f);

    // Bad arguments and other types.
    EXPECT_EQ(ConvertToOutsideRecords("600000", 1, 4, day, out, 0, tag_NTime{}, 0), 0);
    EXPECT_EQ(ConvertToOutsideRecords("600000", 1, 4, nullptr, out, 1, tag_NTime{}, 0), 0);
    // Type 50 still gives 1 with a proper count and source; the 0 above is the answer to an empty
    // count or a null source.
    EXPECT_EQ(ConvertToOutsideRecords("600000", 1, 50, day, out, 1, tag_NTime{}, 0), 1);
}

TEST(OutsideRecords, MergingByCloseDirectionMakesRuns)
{
    // The runs are 10 11 12 rising, 11 10 10 falling and 12 rising again. The equal close at the
    // sixth bar continues the run it stands in rather than starting a new one.
    const float closes[] = {10, 11, 12, 11, 10, 10, 12};
    std::vector<BARRECORD> bars;
    for (int i = 0; i < 7; ++i) bars.push_back(DayBar(20240601 + i, closes[i], 100 + static_cast<uint32_t>(i)));
    // The merge works in place: the runs move to the front of the array and the result says how
    // many entries count. A run keeps the open of its first bar, the date and close of its last,
    // the extremes, and the summed volume, 100 + 101 + 102 = 303 for the first.
    ASSERT_EQ(MergeBarsByCloseDirection(7, bars.data()), 3);
    EXPECT_FLOAT_EQ(+bars[0].close, 12);
    EXPECT_EQ(+bars[0].date, 20240603);
    EXPECT_FLOAT_EQ(+bars[0].open, 10);
    EXPECT_FLOAT_EQ(+bars[0].high, 13);
    EXPECT_FLOAT_EQ(+bars[0].low, 9);
    EXPECT_EQ(+bars[0].volume, 303u);
    EXPECT_FLOAT_EQ(+bars[1].close, 10);
    EXPECT_EQ(+bars[1].date, 20240606);
    EXPECT_EQ(+bars[1].volume, 103u + 104u + 105u);
    EXPECT_FLOAT_EQ(+bars[2].close, 12);
    EXPECT_EQ(MergeBarsByCloseDirection(0, bars.data()), 0);
}

// Each test gets its own folder, loaded stock table and COutsideData. The callbacks are free
// functions without an object argument, so they reach this instance only through
// InstallOutsideData; what they want from the application ends up in the recording shell.
class OutsideData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same day as FixedClock. The bar counts that depend on a start date are reckoned up
        // to this day.
        LiveState().todayDate = 20240607;
        folder = std::make_unique<BarFolder>();
        table = std::make_unique<CStockDataMgr>();
        ASSERT_EQ(table->LoadStockTables(false), 1);
        g_StockData = table.get();  // the category lists read the process's table
        stock = table->GetStockByCode("600000", 1);
        // Stock indices run through market 0 first, then market 1, so this takes the 21st stock of
        // market 1 when the code is absent. Tests therefore pass stock->code and stock->market
        // instead of a fixed code.
        if (!stock) stock = table->GetStockByIndex(table->GetMarketStockCount(0) + 20);
        ASSERT_NE(stock, nullptr);
        data = std::make_unique<COutsideData>(*table, shell);
        InstallOutsideData(data.get());
    }
    void TearDown() override
    {
        // The members are destroyed only after TearDown, so both process-wide pointers are cleared
        // while their targets still exist.
        InstallOutsideData(nullptr);
        g_StockData = nullptr;
    }

    // Takes plain ints and narrows them to the callback's 16-bit and 8-bit parameters. A count of
    // -1 with no buffer asks how much there is, in bars for types 4 and 5 and in bytes for the
    // list types. A zero date leaves that side of the range open.
    int32_t Call(const char* code, int market, int type, void* buffer, int count, tag_NTime from = {},
                 tag_NTime to = {}, int flag = 0, uint32_t parameter = 0)
    {
        return DataIOCallback(code, static_cast<int16_t>(market), static_cast<int16_t>(type), buffer,
                              static_cast<int16_t>(count), from, to, static_cast<uint8_t>(flag), parameter);
    }

    // Members are destroyed in reverse order: data goes before the table and shell it was built
    // on, the table before its folder, and the clock hook last.
    ClockGuard clock;
    TestShell shell;
    std::unique_ptr<BarFolder> folder;
    std::unique_ptr<CStockDataMgr> table;
    std::unique_ptr<COutsideData> data;
    STOCKRECORD* stock = nullptr;
};

TEST_F(OutsideData, BarsAreCountedLimitedByDatesAndDelivered)
{
    std::vector<BARRECORD> days;
    int date = 20240606;
    for (int i = 0; i < 400; ++i) {
        // The loop walks back in time and inserts at the front, so the file is in ascending date
        // order. Read forward, the closes repeat 1000, 1020, 1010, which gives the merging variant
        // both rises and falls.
        days.insert(days.begin(), IntegerDayBar(date, 1000, 1100, 900, 1000 + static_cast<uint32_t>(i % 3) * 10));
        date = GetPrevDate(date);
    }
    WriteBars(GetDayBarPath(stock), days);
    int local = table->GetLocalBarCount(stock, PERIOD_DAY, 0);
    // The count is measured, not taken to be 400, and the unlimited queries below are compared
    // with it.
    ASSERT_GE(local, 400);
    EXPECT_EQ(Call(stock->code, stock->market, 4, nullptr, -1), local);
    EXPECT_EQ(Call(stock->code, stock->market, 4, nullptr, -1, Day(20240228)), 100);  // 100 days before today
    // Weeks are reckoned as days divided by five: 100 / 5 = 20.
    EXPECT_EQ(Call(stock->code, stock->market, 5, nullptr, -1, Day(20240228)), 20);
    // The start is raised to 1 January 1990, which leaves 10 days up to the 11th.
    EXPECT_EQ(Call(stock->code, stock->market, 4, nullptr, -1, Day(19850101), Day(19900111)), 10);  // 1985 -> 1990
    // From 28 May to 7 June is 10 days, and these are taken off the full count.
    EXPECT_EQ(Call(stock->code, stock->market, 4, nullptr, -1, {}, Day(20240528)), local - 10);
    // An unknown stock gives -1, while a known stock without a buffer gives 0 on the next line;
    // callers can tell the two apart.
    EXPECT_EQ(Call("777777", 1, 4, nullptr, -1), -1);               // unknown stock
    EXPECT_EQ(Call(stock->code, stock->market, 4, nullptr, 3), 0);  // no buffer

    CALCBAR bars[8];
    // Both dates belong to the range: the 4th, 5th and 6th fill exactly the three bars asked for.
    ASSERT_EQ(Call(stock->code, stock->market, 4, bars, 3, Day(20240604), Day(20240606)), 3);
    EXPECT_EQ(+bars[0].time.day, 4);
    EXPECT_EQ(+bars[2].time.day, 6);
    EXPECT_NEAR(+bars[2].close, 10.0, 1e-4);  // the newest day closes at 1000 hundredths
    // Variant 100 merges the runs of the close.
    int merged = Call(stock->code, stock->market, 4, bars, 8, Day(20240529), Day(20240606), 0, 100);
    EXPECT_GT(merged, 0);
    EXPECT_LT(merged, 7);
}

TEST_F(OutsideData, ListsQuotesLimitsAndMinutes)
{
    int total = table->GetStockCount(10);
    // A 2-byte count, then 15 bytes for each stock, beginning with the market byte and the six
    // characters of the code. For 100 stocks that makes 1502 bytes.
    EXPECT_EQ(Call("", 0, 106, nullptr, -1), 15 * total + 2);
    std::vector<uint8_t> list(static_cast<size_t>(15 * total + 2));
    // The whole list is written although count is 0, so the count does not protect the buffer; the
    // caller has to size it by the -1 query first.
    ASSERT_EQ(Call("", 0, 106, list.data(), 0), 1);
    int16_t n;
    std::memcpy(&n, list.data(), 2);
    EXPECT_EQ(n, total);
    const STOCKRECORD* first = table->GetStockByIndex(0);
    EXPECT_EQ(list[2], first->market);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&list[3]), 6), std::string(first->code, 6));

    int need = Call("", 0, 107, nullptr, -1);
    ASSERT_GT(need, 2201);
    std::vector<uint8_t> cats(static_cast<size_t>(need));
    ASSERT_EQ(Call("", 0, 107, cats.data(), 0), 1);
    // Layout of the category list: the number of categories in byte 0, a 16-bit stock count for
    // each from offset 2001, and the 15-byte stock entries of all categories from 2201.
    EXPECT_EQ(cats[0], 18);
    int sum = 0;
    for (int i = 0; i < cats[0]; ++i) {
        int16_t c;
        // Offset 2001 is odd, so the 16-bit counts are copied out instead of read through a cast
        // pointer.
        std::memcpy(&c, &cats[static_cast<size_t>(2001 + 2 * i)], 2);
        sum += c;
    }
    EXPECT_EQ(need, 2201 + 15 * sum);
    EXPECT_EQ(Call("", 0, 108, nullptr, -1) >= 2201, true);

    uint8_t base[201];
    ASSERT_EQ(Call(stock->code, stock->market, 105, base, 1), 1);
    EXPECT_EQ(std::memcmp(base, stock->name, strnlen(stock->name, 8)), 0);
    uint8_t quote[103];
    EXPECT_EQ(Call(stock->code, stock->market, 104, quote, 1), 1);

    // The first float is the caller's reference price, the other two receive the upper and lower
    // limit. With a price of 0 the call gives 0 and must leave both at -1.
    float limits[3] = {0, -1, -1};
    EXPECT_EQ(Call(stock->code, stock->market, 121, limits, 1), 0);
    EXPECT_FLOAT_EQ(limits[1], -1);  // nothing written
    limits[0] = 10;
    ASSERT_EQ(Call(stock->code, stock->market, 121, limits, 1), 1);
    EXPECT_GT(limits[1], 10);
    EXPECT_LT(limits[2], 10);

    SetSessionTable(1, DefaultSessionTable());
    // Starts negative, so a value of 0 or more shows that the callback wrote it.
    int32_t minutes = -5;
    EXPECT_EQ(Call(stock->code, stock->market, 130, &minutes, 1), 1);
    EXPECT_GE(minutes, 0);
    EXPECT_EQ(Call(stock->code, stock->market, 999, &minutes, 1), 0);
}

TEST_F(OutsideData, LibraryQuoteRequestsNeedTheLinkAndAtMost119Entries)
{
    // Room for 120 entries of 7 bytes, one above the limit, so the call with 120 fails on the
    // count alone once the link is online.
    std::vector<uint8_t> entries(7 * 120, '0');
    EXPECT_EQ(Call("", 0, 120, entries.data(), 2, {}, {}, 0, 0x10002), 0);  // offline
    shell.online = true;
    EXPECT_EQ(Call("", 0, 120, entries.data(), 120, {}, {}, 0, 2), 0);
    // Neither refusal may have reached the shell.
    EXPECT_TRUE(shell.requests.empty());
    entries[0] = 1;
    ASSERT_EQ(Call("", 0, 120, entries.data(), 2, {}, {}, 0, 0x10002), 1);
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].size(), 14u);
    EXPECT_EQ(data->PendingQuoteRequestId(), 77);
    // The parameter was 0x10002; just its low 16 bits, 2, come back as the mark.
    EXPECT_EQ(data->PendingQuoteMark(), 2);
}

TEST_F(OutsideData, CommandsReachTheMainFrame)
{
    // The stock is looked up for this command: an unknown one gives -1, a known one 0.
    EXPECT_EQ(OutsideCommandCallback("777777", 1, nullptr, 0, 31, 0, 0), -1);
    EXPECT_EQ(OutsideCommandCallback(stock->code, stock->market, nullptr, 0, 31, 0, 0), 0);

    // Command 14: the frame gets its own list of the known stocks.
    std::string entries;
    // Entries are 7 bytes, a binary market number and six code characters. The second one names an
    // unknown stock and must be left out, so the list below holds one index.
    entries += static_cast<char>(stock->market);
    entries += std::string(stock->code, 6);
    entries += '\1';
    entries += "777777";
    ASSERT_EQ(OutsideCommandCallback("", 0, entries.data(), static_cast<int32_t>(entries.size()), 14, 0, 0), 1);
    ASSERT_EQ(shell.posted.size(), 1u);
    EXPECT_EQ(shell.posted[0].message, 6434u);
    // The low word is the command, 14, and the high word is 1, together 65550. Command 40 further
    // down posts with a high word of 0.
    EXPECT_EQ(shell.posted[0].wParam, 1u * 65536u + 14u);
    OutsideStockList* list = reinterpret_cast<OutsideStockList*>(shell.posted[0].lParam);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->indices[0], stock->index);
    ASSERT_EQ(OutsideCommandCallback("", 0, entries.data(), 7, 14, 0, 0), 1);
    // A posted message is read later than the call returns, so a second command must not touch a
    // list the frame may not have read yet. Each post carries a list of its own.
    EXPECT_NE(reinterpret_cast<OutsideStockList*>(shell.posted[1].lParam), list);  // not refilled in place
    EXPECT_EQ(list->count, 1);
    // Whoever receives the message owns the list and frees it; here the test stands in for the
    // frame.
    FreeOutsideStockList(list);
    FreeOutsideStockList(reinterpret_cast<OutsideStockList*>(shell.posted[1].lParam));

    // Command 15: the caller's length counts, not a terminator beyond it.
    const char text[] = {'B', 'U', 'Y', 'X', 'Y', 'Z'};
    ASSERT_EQ(OutsideCommandCallback("", 0, text, 3, 15, 0, 0), 1);
    EXPECT_EQ(shell.tradingText, "BUY");
    // This command is sent, not posted, while its text travels separately through
    // SetPendingTradingText.
    ASSERT_EQ(shell.sent.size(), 1u);
    EXPECT_EQ(shell.sent[0].message, 6400u);
    EXPECT_EQ(shell.sent[0].wParam, 5u);
    EXPECT_EQ(shell.sent[0].lParam, -1);
    shell.maximised = true;
    {
        // The refusal goes to the user through the application shell, like every message box.
        MessageRecorder messages;
        // The result is 1 although the command is refused, so the refusal shows only in the
        // message box and in the unchanged count of sent messages.
        ASSERT_EQ(OutsideCommandCallback("", 0, text, 3, 15, 0, 0), 1);
        ASSERT_EQ(messages.Shown().size(), 1u);
        // Flags and text are joined so that one failure message shows both; 48 is
        // MB_ICONEXCLAMATION.
        EXPECT_EQ(std::to_string(messages.Shown()[0].flags) + ":" + messages.Last(),
                  "48:独立交易方式和交易全屏状态下,不能使用此功能");
    }
    EXPECT_EQ(shell.sent.size(), 1u);

    ASSERT_EQ(OutsideCommandCallback("600000", 1, nullptr, 0, 40, 0, 1234), 1);
    EXPECT_EQ(shell.posted.back().wParam, 40u);
    EXPECT_EQ(shell.posted.back().lParam, 1234);
    EXPECT_STREQ(data->LastOutsideStock().code, "600000");
}

TEST_F(OutsideData, QuoteLookupGivesNameAndPrices)
{
    // Eight bytes of name and the terminator.
    char name[9];
    float last = -1, prev = -1;
    // An unknown stock is no failure: the code stands in for the name and the last price is set to
    // 0.
    EXPECT_EQ(QuoteLookupCallback("777777", 1, name, &last, &prev), 1);
    EXPECT_STREQ(name, "777777");
    EXPECT_FLOAT_EQ(last, 0);
    QUOTERECORD q{};
    q.last = 12.5f;
    q.prevClose = 12;
    // SetStockQuote counts within the market, while stock->index runs through both markets. With
    // 100 stocks in market 0, index 120 becomes 20 in market 1.
    table->SetStockQuote(stock->market, stock->index - (stock->market ? table->GetMarketStockCount(0) : 0), &q);
    EXPECT_EQ(QuoteLookupCallback(stock->code, stock->market, name, &last, &prev), 1);
    EXPECT_EQ(std::string(name), std::string(stock->name, strnlen(stock->name, 8)));
    EXPECT_FLOAT_EQ(last, 12.5f);
    EXPECT_FLOAT_EQ(prev, 12);
    // Each output may be null when the caller does not want it.
    EXPECT_EQ(QuoteLookupCallback(stock->code, stock->market, nullptr, nullptr, nullptr), 1);
}

}  // namespace

#include "core/outside_libraries.h"
#include "libs/Infodesk/infodesk.h"
#include "libs/ZCalc/calc_interface.h"

namespace {

TEST_F(OutsideData, TheFormulaEngineIsCreatedOnceAndFetchesBarsThroughTheCallback)
{
    // Points the home folder at the test's folder for the engine, and takes the engine down before
    // clearing the path. As a destructor it also runs when an ASSERT leaves the test early.
    struct HomeGuard {
        explicit HomeGuard(const std::string& home)
        {
            strncpy(LiveState().homeFolder, home.c_str(), sizeof(LiveState().homeFolder) - 1);
        }
        ~HomeGuard()
        {
            DeleteCalcInterface();
            LiveState().homeFolder[0] = 0;
        }
    } home(folder->User());
    ASSERT_EQ(CreateCalcInterface(), 1);
    CalcInterface* calc = GetCalcInterface();
    ASSERT_NE(calc, nullptr);
    // A second creation reports success too, but must keep the existing engine, as the pointer
    // comparison shows.
    EXPECT_EQ(CreateCalcInterface(), 1);
    EXPECT_EQ(GetCalcInterface(), calc);
    std::vector<BARRECORD> days;
    // Adding 1 to a yyyymmdd number is valid only inside a month, as here from the 3rd to the 6th.
    for (int d = 20240603; d <= 20240606; ++d) days.push_back(IntegerDayBar(d, 1000, 1100, 900, 1000));
    WriteBars(GetDayBarPath(stock), days);
    int n = calc->InputDataInfo(stock->code, stock->market, 4, -1, 0, 0);
    EXPECT_GE(n, 4);
    ASSERT_NE(calc->m_pData, nullptr);
    // The engine holds its bars oldest first.
    EXPECT_EQ(calc->m_pData[0].time.day, 3);
    // The guard deletes once more at the end of the test, so deleting has to work when no engine
    // is left.
    DeleteCalcInterface();
    EXPECT_EQ(GetCalcInterface(), nullptr);
}

TEST_F(OutsideData, TheInformationLibraryStartsWithoutAHost)
{
    EXPECT_EQ(StartInfoLibrary(nullptr, 20240607, "", 0, 0, nullptr, 0), 1);
    uint32_t colors[40] = {};
    SetInfoFontScheme(colors, 12, 9, 9, 0, 1);
    EXPECT_EQ(INFO_IsConnect(), 0);
    EXPECT_EQ(INFO_GetMineNum(), 0);
    // The outputs start with values other than the expected ones, so zero and the empty string
    // prove that the status call wrote them.
    char connected = 5;
    char host[100] = "x";
    uint16_t port = 9;
    char extra[100];
    EXPECT_EQ(INFO_GetStatus(&connected, host, &port, extra, 0), 1);
    EXPECT_EQ(connected, 0);
    EXPECT_STREQ(host, "");
    // A pointer that is not null, never dereferenced, to show that the call resets it when there
    // are no items.
    stock_mine_info* mines = reinterpret_cast<stock_mine_info*>(1);
    EXPECT_EQ(INFO_GetHqMineInfo(&mines), 0);
    EXPECT_EQ(mines, nullptr);
    INFO_Exit();
}

}  // namespace
