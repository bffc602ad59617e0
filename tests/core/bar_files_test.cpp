// Local bar files: the merge writers with their failures and crash safety, reading every period,
// price scaling, period keys, today's bar, windows and date ranges, and the local-data probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "bar_test_util.h"
#include "base/file_replace.h"
#include "core/local_data_check.h"
#include "core/sessions.h"
#include "tests/harness/scoped_value.h"

namespace {

// Checks the local bar files from both ends: bars are written to files in a BarFolder, then merged
// through the Save calls or read back through CStockDataMgr, and dates, prices, volumes and raw
// file sizes are compared. Most cases make a fresh folder and a stock record by market and code,
// while LoadedMarket adds loaded stock tables and a quote for today, so that file bars and the
// live bar can be joined. LiveState, the session table, g_failStep and the writer set with
// SetBarFileWriter are shared by the whole process. A test that installs its own writer therefore
// has to put the default back before it expects a merge to succeed.
const char kWriteFailed[] = "写文件失败,请确定目录是否可写,硬盘空间是否足够!";

// One close for all the bars marks where they came from: the merge tests give old bars 1 and added
// bars 2, so a merged file shows which side won.
std::vector<BARRECORD> Days(std::initializer_list<int> dates, float close)
{
    std::vector<BARRECORD> bars;
    for (int d : dates) bars.push_back(DayBar(d, close));
    return bars;
}

// Old bars dated from the first to the last added bar go, even on dates the added bars do not
// have. In the "inside" case, adding the 2nd and 4th removes the old 2nd, 3rd and 4th, so five
// bars become four and the 3rd is gone.
TEST(BarMerge, NewBarsReplaceTheirRangeOfTheFile)
{
    struct Case {
        const char* what;
        std::vector<int> file;
        std::vector<int> added;
        std::vector<int> result;
        std::vector<float> closes;  // 1 old, 2 new
    } cases[] = {
        {"overlap at the end",
         {20070227, 20070228, 20070301, 20070302},
         {20070301, 20070302, 20070303, 20070305},
         {20070227, 20070228, 20070301, 20070302, 20070303, 20070305},
         {1, 1, 2, 2, 2, 2}},
        {"after the file", {20070101, 20070102}, {20070105}, {20070101, 20070102, 20070105}, {1, 1, 2}},
        {"before the file",
         {20070105, 20070108},
         {20070101, 20070102},
         {20070101, 20070102, 20070105, 20070108},
         {2, 2, 1, 1}},
        {"inside, other dates",
         {20070101, 20070102, 20070103, 20070104, 20070105},
         {20070102, 20070104},
         {20070101, 20070102, 20070104, 20070105},
         {1, 2, 2, 1}},
        {"empty file", {}, {20070101}, {20070101}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps one case's file out of the next, as all of them use the
        // same stock.
        BarFolder folder;
        STOCKRECORD stock = MakeStock(0, "000001");
        std::vector<BARRECORD> file, added;
        for (int d : c.file) file.push_back(DayBar(d, 1));
        for (int d : c.added) added.push_back(DayBar(d, 2));
        WriteBars(GetDayBarPath(&stock), file, 7);  // a torn record at the end is dropped
        EXPECT_EQ(SaveDayBars(&stock, added.data(), static_cast<int>(added.size()), PERIOD_DAY), 1);
        std::vector<BARRECORD> merged = ReadBarsOf(GetDayBarPath(&stock));
        EXPECT_EQ(DatesOf(merged), c.result);
        // The dates are checked with EXPECT, so a merge of the wrong length still gets here; the
        // second bound keeps the index inside closes.
        for (size_t i = 0; i < merged.size() && i < c.closes.size(); ++i) EXPECT_EQ(merged[i].close, c.closes[i]) << i;
        // A record takes 32 bytes, so the exact size shows that the 7 stray bytes are gone: six
        // merged bars make 192 bytes, not 199.
        EXPECT_EQ(FileSize(GetDayBarPath(&stock)), static_cast<long long>(c.result.size() * 32));
    }
}

TEST(BarMerge, OtherPeriodsAreSkippedAndExtendedRecordsMergeByDate)
{
    BarFolder folder;
    STOCKRECORD stock = MakeStock(1, "600000");
    std::vector<BARRECORD> bars = Days({20070101}, 2);
    // A period that does not belong to the file still returns 1, as success, so the missing files
    // checked below are what proves that nothing was written.
    EXPECT_EQ(SaveDayBars(&stock, bars.data(), 1, PERIOD_WEEK), 1);
    EXPECT_EQ(SaveLc5Bars(&stock, bars.data(), 1, PERIOD_DAY), 1);
    EXPECT_FALSE(Exists(GetDayBarPath(&stock)));
    EXPECT_FALSE(Exists(GetLc5BarPath(&stock)));

    WriteBars(GetExdBarPath(&stock), Days({20070101, 20070102, 20070103}, 1));
    std::vector<BARRECORD> exd = Days({20070103, 20070104}, 2);
    EXPECT_EQ(SaveExdBars(&stock, exd.data(), 2), 1);
    EXPECT_EQ(DatesOf(ReadBarsOf(GetExdBarPath(&stock))), (std::vector<int>{20070101, 20070102, 20070103, 20070104}));
    // The count is one more than the records stored: four bars give 5, and a stock without a file
    // gives 1. It is a size for a buffer, not a number of bars.
    EXPECT_EQ(GetExdBarCount(&stock), 5);
    STOCKRECORD none = MakeStock(1, "600001");
    EXPECT_EQ(GetExdBarCount(&none), 1);
}

// The time of day plays no part in the range replaced. Adding the single 600 bar of day 302
// removes that day's 575, 600 and 900 bars, so six old bars become the three of day 301 plus the
// new one.
TEST(BarMerge, FiveMinuteBarsKeyByMonthDayOnly)
{
    BarFolder folder;
    STOCKRECORD stock = MakeStock(0, "000001");
    std::vector<BARRECORD> file;
    for (int minute : {575, 580, 900}) file.push_back(FiveMinuteBar(301, minute, 1));
    for (int minute : {575, 600, 900}) file.push_back(FiveMinuteBar(302, minute, 1));
    WriteBars(GetLc5BarPath(&stock), file);
    BARRECORD added = FiveMinuteBar(302, 600, 2);
    EXPECT_EQ(SaveLc5Bars(&stock, &added, 1, PERIOD_MIN5), 1);
    std::vector<BARRECORD> merged = ReadBarsOf(GetLc5BarPath(&stock));
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[3].time.monthDay, 302);
    EXPECT_EQ(merged[3].time.minute, 600);
    EXPECT_EQ(merged[3].close, 2.0f);
    EXPECT_EQ(merged[2].time.monthDay, 301);
}

TEST(BarMerge, OpeningFailureAsksWhetherToGoOn)
{
    BarFolder folder;
    STOCKRECORD stock = MakeStock(0, "000001");
    // Without its folder the day file can be neither opened nor created, which brings up the open
    // failure without any test writer.
    RemoveDirectoryA((folder.Vipdoc() + "SZ\\lday").c_str());
    std::vector<BARRECORD> bars = Days({20070101}, 2);
    // 1 and 2 are the Windows answers IDOK and IDCANCEL. OK makes the save return 1 so that a
    // caller goes on to its next stock, although nothing was stored; Cancel returns 0.
    for (int answer : {1, 2}) {
        MessageRecorder messages;
        messages.Answer(answer);
        EXPECT_EQ(SaveDayBars(&stock, bars.data(), 1, PERIOD_DAY), answer == 1 ? 1 : 0);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Last(), "文件打开或创建失败!请确定目录是否可写或是否有防病毒软件干扰!\n是否继续?");
        EXPECT_EQ(messages.Shown()[0].flags, MBX_OKCANCEL | MBX_EXCLAMATION);
    }
    // A code that is not plain letters and digits names no file.
    STOCKRECORD escape = MakeStock(0, "..\\x");
    // The path is checked for being empty because the code would otherwise climb out of the bar
    // folder through "..\\".
    EXPECT_EQ(GetDayBarPath(&escape), "");
    EXPECT_EQ(SaveDayBars(&escape, bars.data(), 1, PERIOD_DAY), 0);
}

// Writers that stop at each step of a replacement, as a crash there would.
int g_failStep = 0;
// It returns false at every step, even after the rename, so the caller has to report a failure
// whatever state the disk is in.
bool FailingWriter(const char* path, const void* data, size_t size)
{
    const std::string temp = std::string(path) + ".tmp";
    if (g_failStep == 0) return false;  // nothing written
    FILE* f = fopen(temp.c_str(), "wb");
    // Half the data plus 5 bytes cuts inside a record. The merge here has four bars, 128 bytes, so
    // step 1 leaves 69 bytes: two whole records and 5 bytes of a third.
    fwrite(data, 1, g_failStep == 1 ? size / 2 + 5 : size, f);
    fclose(f);
    if (g_failStep <= 2) return false;  // temporary file torn or whole, not renamed
    ReplaceFileWith(temp.c_str(), path);
    return false;  // renamed, then the report of success is lost
}

// The bar file must hold one whole version after a stop at any step. Steps 0 to 2 touch at most
// the temporary file, so the old bars stay; step 3 has already renamed it, so the new ones are
// there.
TEST(BarMerge, AnInterruptedMergeLeavesTheOldOrTheNewFile)
{
    const std::vector<BARRECORD> old = Days({20070101, 20070102, 20070103}, 1);
    const std::vector<BARRECORD> added = Days({20070103, 20070104}, 2);
    // 20070103 is in both lists, and the added bar replaces the old one, so only two old bars come
    // before the added ones.
    std::vector<BARRECORD> expectedNew = Days({20070101, 20070102}, 1);
    expectedNew.insert(expectedNew.end(), added.begin(), added.end());
    for (int step = 0; step <= 3; ++step) {
        SCOPED_TRACE(step);
        BarFolder folder;
        STOCKRECORD stock = MakeStock(0, "000002");
        const std::string path = GetDayBarPath(&stock);
        WriteBars(path, old);
        MessageRecorder messages;
        g_failStep = step;
        SetBarFileWriter(&FailingWriter);
        EXPECT_EQ(SaveDayBars(&stock, added.data(), 2, PERIOD_DAY), 0);
        // The default writer has to be back before the second save below, which is expected to
        // succeed.
        SetBarFileWriter(nullptr);
        EXPECT_EQ(messages.Last(), kWriteFailed);

        const std::vector<BARRECORD> now = ReadBarsOf(path);
        EXPECT_EQ(FileSize(path) % 32, 0);
        // At step 3 the save returned 0 although the file is already new, so a 0 does not tell a
        // caller that the old bars are still there.
        const std::vector<BARRECORD>& expected = step == 3 ? expectedNew : old;
        ASSERT_EQ(now.size(), expected.size());
        EXPECT_EQ(memcmp(now.data(), expected.data(), now.size() * 32), 0);

        // The next merge goes through, whatever the interrupted one left beside the file.
        EXPECT_EQ(SaveDayBars(&stock, added.data(), 2, PERIOD_DAY), 1);
        // Merging the same bars twice changes nothing: after step 3 the file already holds them,
        // and the second merge replaces them with themselves.
        EXPECT_EQ(DatesOf(ReadBarsOf(path)), DatesOf(expectedNew));
    }
}

// A download of many stocks passes a batch: each failed merge is noted there without a message,
// and the caller reports them all in one message at the end.
TEST(BarMerge, ABatchReportsItsFailuresInOneMessage)
{
    BarFolder folder;
    // Only the day folder of market 0 is removed, so the stock of market 1 further down can still
    // be saved into the same batch.
    RemoveDirectoryA((folder.Vipdoc() + "SZ\\lday").c_str());
    const std::vector<BARRECORD> bars = Days({20070101}, 2);
    MessageRecorder messages;
    BarFileErrors batch;
    ReportBarFileErrors(batch);
    EXPECT_TRUE(messages.Shown().empty()) << "nothing failed: nothing to say";

    std::string codes;
    for (int i = 1; i <= 22; ++i) {
        char code[8];
        snprintf(code, sizeof code, "%06d", i);
        // The message names the first 20 stocks and ends in " ..." for the rest, so codes 21 and
        // 22 are left out of the expected text but still count as failures.
        if (i <= 20) codes += (i > 1 ? " " : "") + std::string(code);
        STOCKRECORD stock = MakeStock(0, code);
        EXPECT_EQ(SaveDayBars(&stock, bars.data(), 1, PERIOD_DAY, &batch), 1) << "the batch goes on";
    }
    STOCKRECORD sh = MakeStock(1, "600000");
    EXPECT_EQ(SaveDayBars(&sh, bars.data(), 1, PERIOD_DAY, &batch), 1);
    EXPECT_EQ(ReadBarsOf(GetDayBarPath(&sh)).size(), 1u);
    EXPECT_TRUE(messages.Shown().empty());
    // The stock of market 1 that was saved in between adds no entry; the list holds failures
    // alone, in the order they happened.
    ASSERT_EQ(batch.Failures().size(), 22u);
    EXPECT_STREQ(batch.Failures()[21].stock.code, "000022");
    EXPECT_EQ(batch.Failures()[21].error, BarFileError::OpenFailed);
    ReportBarFileErrors(batch);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last(), "文件打开或创建失败!请确定目录是否可写或是否有防病毒软件干扰!\n" + codes + " ...");
    EXPECT_EQ(messages.Shown()[0].flags, MBX_EXCLAMATION);

    // A write that fails gives 0 for its stock; the message then is the write failure's.
    g_failStep = 0;
    SetBarFileWriter(&FailingWriter);
    // Unlike an open failure, which gives 1 when a batch is passed, a failed write gives 0 even
    // with one.
    EXPECT_EQ(SaveLc5Bars(&sh, bars.data(), 1, PERIOD_MIN5, &batch), 0);
    SetBarFileWriter(nullptr);
    EXPECT_EQ(batch.Failures().back().error, BarFileError::WriteFailed);
    // The batch now holds 22 open failures and one write failure, and the text of the write
    // failure leads the message.
    EXPECT_EQ(batch.Message().substr(0, strlen(kWriteFailed) + 1), std::string(kWriteFailed) + "\n");
    // Still the one message from the report: with a batch, the failed write shows none of its own.
    EXPECT_EQ(messages.Shown().size(), 1u);
}

TEST(BarRead, MinuteGroupsDropTheRemainder)
{
    BarFolder folder;
    STOCKRECORD stock = MakeStock(0, "000001");
    std::vector<BARRECORD> file;
    for (int i = 0; i < 10; ++i) {
        BARRECORD b = FiveMinuteBar(302, 575 + 5 * i, 10.0f + i);
        // High and low peak on bars that are neither first nor last in their group, so a grouping
        // that took them from an end bar would be caught.
        b.high = 20.0f + (i % 3 == 1 ? 5 : 0);
        b.low = 5.0f - (i == 4 ? 2 : 0);
        b.volume = 100 + i;
        b.amount = 1000;
        b.extra = i;
        file.push_back(b);
    }
    WriteBars(GetLc5BarPath(&stock), file);
    CStockDataMgr table;
    BARRECORD out[5];
    ASSERT_EQ(table.ReadLocalBars(&stock, out, 5, PERIOD_MIN15, 0), 3);
    // Groups of three from the first bar read: bars 0-2, 3-5, 6-8; bar 9 is dropped.
    EXPECT_EQ(out[1].time.minute, 575 + 5 * 5);
    EXPECT_EQ(out[1].open, 13.0f);
    EXPECT_EQ(out[1].close, 15.0f);
    EXPECT_EQ(out[1].high, 25.0f);
    EXPECT_EQ(out[1].low, 3.0f);
    EXPECT_EQ(out[1].volume, 103u + 104 + 105);
    EXPECT_EQ(out[1].amount, 3000.0f);
    // The extra field is neither summed nor taken from the last bar: it is bar 3's, the first of
    // the group.
    EXPECT_EQ(out[1].extra, 3);
    EXPECT_EQ(out[2].close, 18.0f);

    EXPECT_EQ(table.ReadLocalBars(&stock, out, 5, PERIOD_MIN5, 0), 5);
    EXPECT_EQ(out[0].close, 15.0f);  // the last five
    // The count allows for one group more than the division gives: 4 here, while the read above
    // returned 3. Callers have to use the number the read returns.
    EXPECT_EQ(table.GetLocalBarCount(&stock, PERIOD_MIN15, 0), 10 / 3 + 1);
    // Ten bars do not fill an hour of twelve, so 10 / 12 gives 0 and the extra one makes 1.
    EXPECT_EQ(table.GetLocalBarCount(&stock, PERIOD_MIN60, 0), 1);
    EXPECT_EQ(table.GetLocalBarCount(&stock, PERIOD_MIN1, 0), 0);
}

// Day files hold whole numbers, and the divisor depends on the stock: 1234 reads as 1.234 for the
// three-decimal funds and as 12.34 for the repos and the plain share.
TEST(BarRead, DayPricesAreScaledByDecimalsAndType)
{
    struct Case {
        int market;
        const char* code;
        uint32_t price;
        float expected;
        bool keepsExtra;
    } cases[] = {
        {0, "159901", 1234, 1.234f, false},  // three-decimal fund
        {1, "510050", 1234, 1.234f, false},
        {0, "131801", 1234, 12.34f, false},  // repo (type 5): hundredths although three decimals
        {1, "201000", 1234, 12.34f, false},  // repo (type 15)
        {0, "000001", 1234, 12.34f, false},
        {1, "999999", 123456, 1234.56f, true},  // index: its breadth counts stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        BarFolder folder;
        STOCKRECORD stock = MakeStock(c.market, c.code);
        WriteBars(GetDayBarPath(&stock), {IntegerDayBar(20240102, c.price, c.price, c.price, c.price)});
        CStockDataMgr table;
        BARRECORD out[4];
        ASSERT_EQ(table.ReadLocalBars(&stock, out, 4, PERIOD_DAY, 0), 1);
        EXPECT_FLOAT_EQ(out[0].close, c.expected);
        EXPECT_FLOAT_EQ(out[0].open, c.expected);
        // The extra field is kept for the index and cleared to 0 for the others, so later code
        // does not take a leftover value for counts.
        EXPECT_EQ(out[0].extra, c.keepsExtra ? 0x00050007 : 0);
    }
}

TEST(BarRead, OldFundPricesAreTenfoldUpToMarch2003)
{
    BarFolder folder;
    STOCKRECORD fund = MakeStock(0, "184688");  // type 6
    // The same stored 100 reads as 1.0 through 20030302 (hundredths) and as 0.1 from 20030303
    // (thousandths); the two days on either side of the change pin the cut.
    WriteBars(GetDayBarPath(&fund),
              {IntegerDayBar(20030228, 100, 100, 100, 100), IntegerDayBar(20030302, 100, 100, 100, 100),
               IntegerDayBar(20030303, 100, 100, 100, 100)});
    CStockDataMgr table;
    BARRECORD out[3];
    ASSERT_EQ(table.ReadLocalBars(&fund, out, 3, PERIOD_DAY, 0), 3);
    EXPECT_FLOAT_EQ(out[0].close, 1.0f);
    EXPECT_FLOAT_EQ(out[1].high, 1.0f);
    EXPECT_FLOAT_EQ(out[2].close, 0.1f);
}

TEST(BarRead, ExtendedDayFilesGiveTheirNewestBars)
{
    BarFolder folder;
    STOCKRECORD stock = MakeStock(32, "00700");
    // The file name carries 31 for market 32, in front of a # and the code, and the folder is ds
    // instead of that of SZ or SH.
    EXPECT_EQ(GetDayBarPath(&stock), folder.Vipdoc() + "ds\\lday\\31#00700.day");
    WriteBars(GetDayBarPath(&stock), Days({20240101, 20240102, 20240103, 20240104}, 3.5f));
    CStockDataMgr table;
    BARRECORD out[2];
    // Four bars are stored and two asked for: the read gives the last two, still oldest first.
    ASSERT_EQ(table.ReadLocalBars(&stock, out, 2, PERIOD_DAY, 0), 2);
    EXPECT_EQ(out[0].date, 20240103);
    EXPECT_EQ(out[1].date, 20240104);
    EXPECT_EQ(out[1].close, 3.5f);  // floats as stored
}

// The week key is the Friday of the week: Monday 20241230 plus four days is 20250103. The other
// keys are the first day of their period. Month 13 and the year 1899 give 0 throughout, but
// January 32 spoils only the week key, as the others do not look at the day.
TEST(PeriodKeys, WeekMonthQuarterYear)
{
    struct Case {
        int date, week, month, quarter, year;
    } cases[] = {
        {20240502, 20240503, 20240501, 20240401, 20240101},  // Thursday before the holiday Friday
        {20240503, 20240503, 20240501, 20240401, 20240101},
        {20240504, 20240504, 20240501, 20240401, 20240101},  // Saturday keeps its date
        {20241230, 20250103, 20241201, 20241001, 20240101},  // the week's Friday is in the next year
        {20240226, 20240301, 20240201, 20240101, 20240101},  // leap February
        {19791231, 19800104, 19791201, 19791001, 19790101},  // before 1980
        {20241301, 0, 0, 0, 0},
        {20240132, 0, 20240101, 20240101, 20240101},
        {18991231, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(GetWeekKey(c.date), c.week);
        EXPECT_EQ(GetMonthKey(c.date), c.month);
        EXPECT_EQ(GetQuarterKey(c.date), c.quarter);
        EXPECT_EQ(GetYearKey(c.date), c.year);
    }
}

TEST(BarRead, DayBarsGroupIntoPeriods)
{
    BarFolder folder;
    STOCKRECORD stock = MakeStock(0, "000001");
    // Monday to Thursday of a week whose Friday is a holiday, then the next Monday.
    std::vector<BARRECORD> days;
    int dates[] = {20240429, 20240430, 20240501, 20240502, 20240506};
    for (int i = 0; i < 5; ++i) {
        // Every price changes from day to day, so each grouped value points to one day: the
        // highest high and the lowest low of the first week both belong to its fourth day.
        BARRECORD b = IntegerDayBar(dates[i], 1000 + i, 1100 + 10 * i, 900 - i, 1050 + i);
        b.volume = 1000;
        b.amount = 10;
        days.push_back(b);
    }
    WriteBars(GetDayBarPath(&stock), days);
    CStockDataMgr table;
    BARRECORD out[4];
    // The first week joins four days: open 10.00 from Monday, close 10.53, high 11.30 and low 8.97
    // from Thursday, and a volume of 4 times 1000.
    ASSERT_EQ(table.ReadLocalBars(&stock, out, 4, PERIOD_WEEK, 0), 2);
    // A group carries the date of its last bar, not its period key: 20240502 here, although the
    // key of that week is Friday 20240503.
    EXPECT_EQ(out[0].date, 20240502);
    EXPECT_FLOAT_EQ(out[0].open, 10.00f);
    EXPECT_FLOAT_EQ(out[0].close, 10.53f);
    EXPECT_FLOAT_EQ(out[0].high, 11.30f);
    EXPECT_FLOAT_EQ(out[0].low, 8.97f);
    EXPECT_EQ(out[0].volume, 4000u);
    EXPECT_EQ(out[1].date, 20240506);
    // The month changes inside the first week, so 29 and 30 April form one group and the three May
    // days the other.
    ASSERT_EQ(table.ReadLocalBars(&stock, out, 4, PERIOD_MONTH, 0), 2);
    EXPECT_EQ(out[0].date, 20240430);
    // Five days in pairs make groups of 2, 2 and 1; unlike the minute groups, the remainder is
    // kept.
    ASSERT_EQ(table.ReadLocalBars(&stock, out, 4, PERIOD_DAYN, 2), 3);
    EXPECT_EQ(out[2].date, 20240506);  // the last group is short
    // More groups than room: the oldest are kept.
    ASSERT_EQ(table.ReadLocalBars(&stock, out, 1, PERIOD_DAYN, 1), 1);
    EXPECT_EQ(out[0].date, 20240506);  // the read itself takes only the last day bar
    BARRECORD grouped[2];
    // Called directly with all five days and room for two groups, the grouping stops when the room
    // is full, so the result ends at the second day, 20240430.
    ASSERT_EQ(table.GroupBarsByPeriod(days.data(), grouped, 2, 5, PERIOD_DAYN, &stock, 0, 1), 2);
    EXPECT_EQ(grouped[1].date, 20240430);

    // Warrants in the stock table count day volumes in hundreds.
    STOCKRECORD warrant = MakeStock(0, "031001");
    ASSERT_EQ(table.GroupBarsByPeriod(days.data(), grouped, 2, 5, PERIOD_WEEK, &warrant, 0, 0), 2);
    // Four days of 1000 make 4000, which comes out as 40 for the warrant; the ordinary stock above
    // gave 4000 for the same days.
    EXPECT_EQ(grouped[0].volume, 40u);
}

// Gives its tests loaded stock tables, one stock of market 0 and a quote for it on Friday
// 2024-06-07, with the day not marked closed. The quote's volume of 7 is in lots. Tests write the
// stock's bar file themselves and may set closedDayFlag, which TearDown clears for the next one.
class LoadedMarket : public ::testing::Test {
protected:
    void SetUp() override
    {
        LiveState().todayDate = 20240607;
        folder = std::make_unique<BarFolder>();
        table = std::make_unique<CStockDataMgr>();
        ASSERT_EQ(table->LoadStockTables(false), 1);
        stock = table->GetStockByCode("000001", 0);
        // The tests need some stock of market 0 rather than this very one, so an entry by index
        // stands in when the code is not in the table.
        if (!stock) stock = table->GetStockByIndex(6);
        ASSERT_NE(stock, nullptr);
        ASSERT_FALSE(LiveState().closedDayFlag);
        QUOTERECORD q{};
        q.prevClose = 9.5f;
        q.open = 10;
        q.high = 11;
        q.low = 9;
        q.last = 10.5f;
        q.volume = 7;
        q.amount = 1234;
        const int index = stock->index;
        table->SetStockQuote(0, index, &q);
    }
    void TearDown() override { LiveState().closedDayFlag = false; }

    // Declared before the table and so destroyed after it: the folder outlives the object that
    // reads from it.
    std::unique_ptr<BarFolder> folder;
    std::unique_ptr<CStockDataMgr> table;
    STOCKRECORD* stock = nullptr;
};

TEST_F(LoadedMarket, TodaysBarComesFromTheQuoteUnlessTheDayIsClosed)
{
    const auto keepClosedDayFlag = KeepValue(LiveState().closedDayFlag);
    WriteBars(GetDayBarPath(stock),
              {IntegerDayBar(20240605, 900, 900, 900, 900), IntegerDayBar(20240606, 950, 960, 940, 950)});
    BARRECORD out[2];
    QUOTERECORD quote{};
    // Set to a non-null pointer first, so that the null checked after the call shows that ReadBars
    // cleared it.
    void* reserved = &quote;
    ASSERT_EQ(table->ReadBars(stock, out, 2, PERIOD_DAY, &quote, &reserved, 0), 2);
    EXPECT_EQ(reserved, nullptr);
    EXPECT_EQ(quote.last, 10.5f);
    // The file's two days and today make three bars for a room of two, so 20240605 falls out and
    // today's bar stays.
    EXPECT_EQ(out[0].date, 20240606);  // the oldest made room
    EXPECT_EQ(out[1].date, 20240607);
    EXPECT_EQ(out[1].open, 10.0f);
    EXPECT_EQ(out[1].close, 10.5f);
    EXPECT_EQ(out[1].volume, 700u);  // lots times the lot size
    EXPECT_EQ(out[1].amount, 1234.0f);

    // Week: today's quote joins the week of 2024-06-06.
    BARRECORD week[4];
    ASSERT_EQ(table->ReadBars(stock, week, 4, PERIOD_WEEK, nullptr, nullptr, 0), 1);
    EXPECT_EQ(week[0].date, 20240607);
    EXPECT_EQ(week[0].high, 11.0f);
    EXPECT_EQ(week[0].low, 9.0f);
    EXPECT_EQ(week[0].close, 10.5f);
    // The two stored days bring 100 shares each, and today's 7 lots bring 700.
    EXPECT_EQ(week[0].volume, 200u + 700u);

    // With the day closed, the quote adds no bar: both places go to the file's days, and the last
    // close is the stored 9.50.
    LiveState().closedDayFlag = true;
    ASSERT_EQ(table->ReadBars(stock, out, 2, PERIOD_DAY, nullptr, nullptr, 0), 2);
    EXPECT_EQ(out[1].date, 20240606);
    EXPECT_FLOAT_EQ(out[1].close, 9.5f);
}

TEST_F(LoadedMarket, WindowsAndDateRanges)
{
    std::vector<BARRECORD> days;
    for (int d = 20240603; d <= 20240606; ++d) days.push_back(IntegerDayBar(d, 1000, 1000, 1000, 1000));
    WriteBars(GetDayBarPath(stock), days);
    // Four stored days and one place for today.
    EXPECT_EQ(table->GetLocalBarCount(stock, PERIOD_DAY, 0), 5);
    // The last bars: the two that end one before the last (today's), then windows past the first bar.
    std::vector<BARRECORD> bars = table->StockBars(stock, BarQuery().Last(2, 1));
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].date, 20240605);
    EXPECT_EQ(bars[1].date, 20240606);
    // Skipping the last 3 of 5 bars leaves two, fewer than the ten asked for; skipping all 5 gives
    // an empty result rather than an error.
    EXPECT_EQ(table->StockBars(stock, BarQuery().Last(10, 3)).size(), 2u);
    EXPECT_EQ(table->StockBars(stock, BarQuery().Last(2, 5)).size(), 0u);

    // The outside libraries' date range: through the first bar on or after its end.
    const auto range = [&](int start, int end, int count) {
        return table->StockBars(stock, BarQuery().Dates(BarDates::ThroughBarAtEnd, start, end).Last(count));
    };
    bars = range(20240604, 20240605, 8);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].date, 20240604);
    // The start falls before the first stored day and the end lies far ahead, so the range takes
    // in all four days and today.
    ASSERT_EQ(range(20240601, 99991231, 8).size(), 5u);  // with today's
    // When the range holds more bars than asked for, the newest are kept: of the five, those of 6
    // and 7 June.
    bars = range(0, 99991231, 2);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].date, 20240607);
    EXPECT_EQ(range(20240608, 99991231, 8).size(), 0u);

    BARRECORD out[8];
    WriteBars(GetExdBarPath(stock), days);
    ASSERT_EQ(table->ReadExdBars(stock, out, 8, 20240604, 20240604), 1);
    EXPECT_EQ(out[0].date, 20240604);
}

TEST(LocalChecks, LastDayAndFiveMinuteCompleteness)
{
    const auto keepTodayDate = KeepValue(LiveState().todayDate);
    const auto keepDataDate = KeepValue(LiveState().dataDate);
    BarFolder folder;
    LiveState().todayDate = 20240607;
    LiveState().dataDate = 20240607;
    // Without a file the answer is 20020808, and a file whose last bar is older gives the same, so
    // this date is the floor.
    EXPECT_EQ(GetLastLocalDayDate(), 20020808);
    WriteBars(folder.Vipdoc() + "sh\\lday\\sh000001.day", {DayBar(20010105, 1), DayBar(20020101, 1)});
    EXPECT_EQ(GetLastLocalDayDate(), 20020808);
    WriteBars(folder.Vipdoc() + "sh\\lday\\sh000001.day", {DayBar(20240605, 1)});
    EXPECT_EQ(GetLastLocalDayDate(), 20240605);
    // Asked twice with the file unchanged, so that the kept date is used as well as the one just
    // read.
    EXPECT_EQ(GetLastLocalDayDate(), 20240605);
    EXPECT_EQ(CountLocalDays(), 1);
    // The date is kept between calls: a file written again, of the same size or longer, is read again.
    WriteBars(folder.Vipdoc() + "sh\\lday\\sh000001.day", {DayBar(20240606, 1)});
    EXPECT_EQ(GetLastLocalDayDate(), 20240606);
    WriteBars(folder.Vipdoc() + "sh\\lday\\sh000001.day", {DayBar(20240606, 1), DayBar(20240607, 1)});
    EXPECT_EQ(GetLastLocalDayDate(), 20240607);
    WriteBars(folder.Vipdoc() + "sh\\lday\\sh000001.day", {DayBar(20240605, 1)});
    // The date can also go back: the shorter file ends on the 5th, and the later date kept from
    // before must not survive.
    EXPECT_EQ(GetLastLocalDayDate(), 20240605);

    SetSessionTable(1, DefaultSessionTable());
    // Starts at -1, so that the 0 below shows that the call wrote the result.
    int incomplete = -1;
    EXPECT_EQ(CheckLocalLc5Data(&incomplete), 20240513);  // no file: today less 25 days
    EXPECT_EQ(incomplete, 0);
    const std::string lc5 = folder.Vipdoc() + "sh\\fzline\\sh000001.lc5";
    WriteBars(lc5, {FiveMinuteBar(607, 800, 1)});
    // The last bar is today's at minute 800, which is 13:20, before the session ends, so the day
    // counts as incomplete; the bar at 900, 15:00, completes it.
    EXPECT_EQ(CheckLocalLc5Data(&incomplete), 20240607);
    EXPECT_EQ(incomplete, 1);
    WriteBars(lc5, {FiveMinuteBar(607, 900, 1)});
    int last = 0;
    EXPECT_EQ(CheckLocalLc5Complete(&last), 1);
    EXPECT_EQ(last, 20240607);
    WriteBars(lc5, {FiveMinuteBar(606, 800, 1)});
    EXPECT_EQ(CheckLocalLc5Data(&incomplete), 20240606);
    // The same early last bar on the day before is not reported as incomplete.
    EXPECT_EQ(incomplete, 0);
}

}  // namespace

// Today's bar takes the quote's volume in shares: lots times the lot size, held at the largest count
// the bar's field takes (a quote of 50,000,000 lots must not stop this start or the next one, which
// reads the same quote back from the quote file).
TEST_F(LoadedMarket, TodaysVolumeIsHeldAtTheLargestCount)
{
    WriteBars(GetDayBarPath(stock), {IntegerDayBar(20240606, 950, 960, 940, 950)});
    // The edge lies between the second and third case: 42949672 lots make 4294967200 shares, which
    // still fit in 32 bits, while one lot more makes 4294967300, above 4294967295.
    const struct {
        uint32_t lots;
        uint32_t shares;
    } cases[] = {
        {7, 700}, {42949672, 4294967200u}, {42949673, 0xFFFFFFFFu}, {50000000, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lots);
        QUOTERECORD q{};
        q.prevClose = 9.5f;
        q.open = 10;
        q.high = 11;
        q.low = 9;
        q.last = 10.5f;
        q.volume = c.lots;
        table->SetStockQuote(0, stock->index, &q);
        BARRECORD out[2];
        ASSERT_EQ(table->ReadBars(stock, out, 2, PERIOD_DAY, nullptr, nullptr, 0), 2);
        EXPECT_EQ(out[1].volume, c.shares);
        // The week joins today's volume to the days before it, held the same way.
        BARRECORD week[2];
        ASSERT_EQ(table->ReadBars(stock, week, 2, PERIOD_WEEK, nullptr, nullptr, 0), 1);
        // Added in 64 bits so that the expected value does not wrap itself. In the second case
        // today's bar still fits, but the 100 shares of 6 June push the week over the limit, so
        // the sum has to be held as well as the product.
        EXPECT_EQ(week[0].volume, std::min<uint64_t>(uint64_t{c.shares} + 100u, 0xFFFFFFFFu));
    }
}
