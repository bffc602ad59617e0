// Local caches: the paged daily-bar cache and its merge into the day files, the indexed per-day
// files, the minute-chart history, the past-tick ring directory, bigvol.dat, Line.dat and RXXM.CFG.
#include <gtest/gtest.h>

#include <memory>

#include "core/caches.h"
#include "market_test_util.h"
#include "tools/fixture/blocks_fixture.h"
#include "tests/harness/scoped_value.h"

namespace {

// Installs a loaded stock table as g_StockData for one test. Members are built in declaration
// order, so the market folder exists and the keep members have been given the old globals before
// the constructor body loads the table and changes them. Moving a keep member below that work, or
// the folder below the table, would break this.
struct CacheWorld {
    MarketFolder market;
    ScopedValue<CStockDataMgr*> keepStockData{g_StockData};
    ScopedValue<int> keepNetCondition{LiveState().netCondition};
    ScopedValue<bool> keepDayWriteDisk{LiveState().dayWriteDisk};
    std::unique_ptr<CStockDataMgr> table = std::make_unique<CStockDataMgr>();
    CacheWorld()
    {
        // EXPECT is used because gtest's ASSERT macros return from the function, which a
        // constructor does not allow. A failed load is therefore recorded and the test body still
        // runs.
        EXPECT_EQ(table->LoadStockTables(false), 1);
        g_StockData = table.get();
        // The page arithmetic in the tests rests on this size: 130 bars are a full page, 40 bars
        // are a short one, and page 3 starts at bar 260.
        LiveState().netCondition = 0;  // pages of 130 bars
        // The merge test switches this on itself once the world is built, because the constructor
        // would overwrite an earlier setting.
        LiveState().dayWriteDisk = false;
    }
    // The body runs before the members are destroyed, so the global stops pointing at the table
    // before the table is freed.
    ~CacheWorld() { g_StockData = nullptr; }
    // Indexes run through market 0 first, so Count(0) + 6 is stock 6 of market 1. The lookup goes
    // through the global, the same table the cache functions see.
    STOCKRECORD* Stock(int index) const { return g_StockData->GetStockByIndex(index); }
};

// Dates are plain consecutive integers, not calendar days, so a bar's date tells where it came
// from. Bars(3, 1000) gives dates 1000, 1001 and 1002 with open and close at 10, 11 and 12.
std::vector<BARRECORD> Bars(int count, int firstDate, float price = 10.0f)
{
    std::vector<BARRECORD> bars(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        bars[static_cast<size_t>(i)].date = firstDate + i;
        bars[static_cast<size_t>(i)].open = bars[static_cast<size_t>(i)].close = price + i;
    }
    return bars;
}

// The cache file opens with a 16-bit page count, and 1000 there marks a complete history. The
// result is -1 when fewer than two bytes can be read, which no stored count in these tests equals.
int16_t StoredPages(const std::string& path)
{
    std::vector<char> bytes = ReadAll(path);
    int16_t pages = -1;
    if (bytes.size() >= 2) memcpy(&pages, bytes.data(), 2);
    return pages;
}

TEST(Caches, PageSizeAndNames)
{
    const auto keepNetCondition = KeepValue(LiveState().netCondition);
    const auto keepMultiDayUnits = KeepValue(LiveState().multiDayUnits);
    const auto keepMultiMinuteUnits = KeepValue(LiveState().multiMinuteUnits);
    // Values outside the known conditions, here 4 and -1, fall back to 260 bars.
    for (auto c : {std::pair<int, int>{0, 130}, {1, 260}, {3, 520}, {4, 260}, {-1, 260}}) {
        LiveState().netCondition = c.first;
        EXPECT_EQ(GetBarPageSize(), c.second);
    }
    EXPECT_STREQ(GetCacheExt(5), "wek");
    EXPECT_STREQ(GetCacheExt(6), "mon");
    EXPECT_STREQ(GetCacheExt(4), "day");
    // Only the configurable periods follow these settings: 9 takes the day units and 8 the minute
    // units, while period 4 stays at one unit.
    LiveState().multiDayUnits = 3;
    LiveState().multiMinuteUnits = 15;
    EXPECT_EQ(GetPeriodUnits(9), 3);
    EXPECT_EQ(GetPeriodUnits(8), 15);
    EXPECT_EQ(GetPeriodUnits(4), 1);
    MarketFolder market(fixture::Options(), false);
    STOCKRECORD s{};
    strcpy(s.code, "600000");
    // The prefix comes from the market argument, not the record: s.market is still 0 here, yet the
    // name starts with SH.
    EXPECT_EQ(GetDayCachePath(s, 1), market.User() + "cache\\SH600000.day");
    strcpy(s.code, "00700");
    // Market 32 shares the "31#" prefix, whereas 47 keeps its own number.
    EXPECT_EQ(GetDayCachePath(s, 32), market.User() + "cache\\31#00700.day");
    EXPECT_EQ(GetDayCachePath(s, 47), market.User() + "cache\\47#00700.day");
    // A code that would lead out of the cache folder yields an empty path instead of a file name.
    strcpy(s.code, "..\\x");
    EXPECT_EQ(GetDayCachePath(s, 47), "");
}

TEST(Caches, PagesAreServedUpToTheStoredCount)
{
    CacheWorld w;
    STOCKRECORD* s = w.Stock(20);
    const std::string path = GetDayCachePath(*s, 0);
    // Room for 600 is more than the 430 bars stored at the end, so only the read that passes 10 is
    // cut by the room.
    BARRECORD out[600];
    EXPECT_EQ(ReadCacheBars(s, 0, out, 600, 4, 1), 0) << "no file";
    for (int page = 1; page <= 3; ++page) {
        // Each page starts at its own thousand, so the first date read back names the page it came
        // from.
        std::vector<BARRECORD> bars = Bars(130, page * 1000);
        WriteCacheBars(s, 0, bars.data(), 130, 4, page);
    }
    EXPECT_EQ(StoredPages(path), 3);
    for (int page = 1; page <= 3; ++page) {
        // A read returns everything from the asked page to the end of the file, not one page: 390,
        // 260 and 130 bars for pages 1, 2 and 3.
        ASSERT_EQ(ReadCacheBars(s, 0, out, 600, 4, page), 390 - 130 * (page - 1));
        EXPECT_EQ(+out[0].date, page * 1000);
    }
    EXPECT_EQ(ReadCacheBars(s, 0, out, 600, 4, 4), 0);
    EXPECT_EQ(ReadCacheBars(s, 0, out, 600, 5, 1), 0) << "only daily bars";
    EXPECT_EQ(ReadCacheBars(s, 0, out, 600, 4, 0), 0);
    // Page 1000 asks for the whole history, which is served only after the stored count has become
    // 1000.
    EXPECT_EQ(ReadCacheBars(s, 0, out, 600, 4, 1000), 0) << "not the complete history yet";
    EXPECT_EQ(ReadCacheBars(s, 0, out, 10, 4, 2), 10);

    // Page 5 while 3 are stored is ignored; a short page 4 completes the history.
    std::vector<BARRECORD> more = Bars(40, 4000);
    WriteCacheBars(s, 0, more.data(), 40, 4, 5);
    EXPECT_EQ(StoredPages(path), 3);
    // Page 4 follows the three stored pages, so it is accepted. Its 40 bars are fewer than 130, so
    // the count jumps to 1000 instead of 4.
    WriteCacheBars(s, 0, more.data(), 40, 4, 4);
    EXPECT_EQ(StoredPages(path), 1000);
    // The file is a 4-byte head followed by 32 bytes for each bar, here 4 + 32 * 430 = 13764
    // bytes.
    EXPECT_EQ(FileSize(path), 4 + 32 * (390 + 40));
    ASSERT_EQ(ReadCacheBars(s, 0, out, 600, 4, 1000), 430);
    // Three full pages take indexes 0 to 389, so the short page begins at 390.
    EXPECT_EQ(+out[390].date, 4000);
    // Once complete, further writes change nothing.
    WriteCacheBars(s, 0, more.data(), 40, 4, 1000);
    WriteCacheBars(s, 0, more.data(), 40, 4, 1);
    EXPECT_EQ(FileSize(path), 4 + 32 * 430);
}

TEST(Caches, PageFourWithTwoStoredWritesNothingAndPageThousandRewrites)
{
    CacheWorld w;
    STOCKRECORD* s = w.Stock(21);
    const std::string path = GetDayCachePath(*s, 0);
    std::vector<BARRECORD> page = Bars(130, 100);
    WriteCacheBars(s, 0, page.data(), 130, 4, 1);
    WriteCacheBars(s, 0, page.data(), 130, 4, 2);
    std::vector<char> before = ReadAll(path);
    // Page 3 is absent. Appending page 4 now would put its bars where page 3 is read from, so the
    // file must stay byte for byte the same.
    WriteCacheBars(s, 0, page.data(), 130, 4, 4);
    EXPECT_EQ(ReadAll(path), before);
    WriteCacheBars(s, 0, page.data(), 130, 3, 3);
    EXPECT_EQ(ReadAll(path), before) << "other periods write nothing";
    std::vector<BARRECORD> all = Bars(7, 500);
    // On an incomplete cache, page 1000 replaces what is stored rather than adding to it: the 260
    // bars give way to 7 and the count becomes 1000. On a complete cache the same call does
    // nothing, as the test above shows.
    WriteCacheBars(s, 0, all.data(), 7, 4, 1000);
    EXPECT_EQ(StoredPages(path), 1000);
    EXPECT_EQ(FileSize(path), 4 + 32 * 7);
}

// One entry for each cache write that yielded bars for the day file.
struct MergedCall {
    std::string code;
    int market;
    std::vector<BARRECORD> bars;
};
// Lives as long as the test program, so a test that counts entries has to clear it first.
std::vector<MergedCall> g_merged;

// Writes a cache page and notes the bars that belong in the day file.
void WriteAndCollect(const STOCKRECORD* stock, int market, const BARRECORD* bars, int count, int period, int page)
{
    std::vector<BARRECORD> toDayFile;
    WriteCacheBars(stock, market, bars, count, period, page, &toDayFile);
    // Writes that yield nothing add no entry, so the size of g_merged counts the writes that had
    // something to merge.
    if (!toDayFile.empty()) g_merged.push_back({stock->code, market, toDayFile});
}

TEST(Caches, DownloadedBarsMergeScaledIntoTheDayFile)
{
    const auto keepTodayDate = KeepValue(LiveState().todayDate);
    const auto keepDayWriteDisk = KeepValue(LiveState().dayWriteDisk);
    CacheWorld w;
    g_merged.clear();
    LiveState().todayDate = 20240607;
    // Open and close are 10.2345, 11.2345 and 12.2345 on 20240605, 20240606 and 20240607.
    std::vector<BARRECORD> bars = Bars(3, 20240605, 10.2345f);  // the last is dated today
    STOCKRECORD* stock = w.Stock(20);
    WriteAndCollect(stock, 0, bars.data(), 3, 4, 1);
    EXPECT_TRUE(g_merged.empty()) << "Day_WriteDisk off";
    LiveState().dayWriteDisk = true;
    // The same page is written a second time. Its bars are still handed over for the day file,
    // although page 1 was already written to the cache.
    WriteAndCollect(stock, 0, bars.data(), 3, 4, 1);
    ASSERT_EQ(g_merged.size(), 1u);
    ASSERT_EQ(g_merged[0].bars.size(), 2u) << "today's bar is left out";
    // Stock prices are scaled by 100 and rounded: 10.2345 becomes 1023 and 11.2345 becomes 1123.
    EXPECT_EQ(+g_merged[0].bars[0].open, 1023.0f);
    EXPECT_EQ(+g_merged[0].bars[1].close, 1123.0f);

    // Shanghai's composite index "000001" is left to the after-hours download.
    STOCKRECORD index = *stock;
    // Changing a copy leaves the record in the loaded table as it was.
    strcpy(index.code, "000001");
    index.market = 1;
    WriteAndCollect(&index, 1, bars.data(), 3, 4, 1000);
    EXPECT_EQ(g_merged.size(), 1u);

    // Funds: three decimals, and prices before 20030303 first take a tenth.
    STOCKRECORD fund = *stock;
    strcpy(fund.code, "184701");
    fund.market = 0;
    // The two dates lie on either side of the limit. 12.3456 on 20030302 becomes 12345.6, then a
    // tenth of that, rounded to 1235. 13.3456 on 20030303 keeps the full scale and becomes 13346.
    std::vector<BARRECORD> old = Bars(2, 20030302, 12.3456f);
    WriteAndCollect(&fund, 0, old.data(), 2, 4, 1);
    ASSERT_EQ(g_merged.size(), 2u);
    EXPECT_EQ(+g_merged[1].bars[0].open, 1235.0f);
    EXPECT_EQ(+g_merged[1].bars[1].open, 13346.0f);
    LiveState().dayWriteDisk = false;
}

TEST(Caches, IndexedWriterAppendsOnceThenOverwritesInPlace)
{
    CacheWorld w;
    const std::string path = w.market.Path("SH.TFZ");
    DeleteFileA(path.c_str());
    // The index has one 5-byte entry for each stock of both markets, whether or not the stock has
    // a block.
    const int room = w.market.Count(0) + w.market.Count(1);
    std::vector<uint8_t> block(kMinuteBlockSize, 7), out(kMinuteBlockSize);
    // The highest index is written first, so the writer has to reserve all the entries before it.
    // A data block placed right after a shorter index would be overwritten by later entries.
    const int last = room - 1, first = w.market.Count(0);
    ASSERT_TRUE(WriteIndexedDayBlock(path, last, block.data(), kMinuteBlockSize, kMinuteBlockSize));
    EXPECT_EQ(FileSize(path), room * 5 + kMinuteBlockSize) << "every stock's entry is kept free";
    block.assign(kMinuteBlockSize, 9);
    // Only 100 bytes are given, but the stock still takes a whole block, which keeps later
    // in-place writes within their own space.
    ASSERT_TRUE(WriteIndexedDayBlock(path, first, block.data(), 100, kMinuteBlockSize));
    EXPECT_EQ(FileSize(path), room * 5 + 2 * kMinuteBlockSize);
    block.assign(kMinuteBlockSize, 3);
    ASSERT_TRUE(WriteIndexedDayBlock(path, last, block.data(), kMinuteBlockSize, kMinuteBlockSize));
    EXPECT_EQ(FileSize(path), room * 5 + 2 * kMinuteBlockSize) << "second write in place";
    ASSERT_TRUE(ReadIndexedDayBlock(path, last, out.data(), kMinuteBlockSize));
    EXPECT_EQ(out, block);
    ASSERT_TRUE(ReadIndexedDayBlock(path, first, out.data(), kMinuteBlockSize));
    EXPECT_EQ(out[99], 9);
    EXPECT_EQ(out[100], 0) << "zero-padded";
    // This stock has an entry in the index but no block was ever written for it, so the read fails
    // just as it does for a file that does not exist.
    EXPECT_FALSE(ReadIndexedDayBlock(path, first + 1, out.data(), kMinuteBlockSize));
    EXPECT_FALSE(ReadIndexedDayBlock(w.market.Path("none.TFZ"), 0, out.data(), kMinuteBlockSize));

    // A file as the login leaves it (N x 5 zero bytes) takes blocks of every stock without overlap.
    const std::string ticks = w.market.Path("SZ.TBS");
    fixture::WriteBytes(ticks, std::vector<uint8_t>(static_cast<size_t>(w.market.Count(0)) * 5, 0));
    // Blocks are appended in the order of writing, not of index, so last, 0, 5 shows that each
    // entry points at its own block. The fill is the index plus one, so stock 0 holds ones and
    // cannot be confused with the file's initial zeros.
    for (int i : {w.market.Count(0) - 1, 0, 5}) {
        std::vector<uint8_t> rec(kTbsBlockSize, static_cast<uint8_t>(i + 1));
        ASSERT_TRUE(SaveTbsCache(w.Stock(i), rec.data(), 20));
    }
    for (int i : {w.market.Count(0) - 1, 0, 5}) {
        std::vector<uint8_t> got(kTbsBlockSize);
        EXPECT_EQ(ReadTbsCache(w.Stock(i), got.data()), 20);
        EXPECT_EQ(got[1999], static_cast<uint8_t>(i + 1));
    }
}

TEST(Caches, TickCountStopsAtTheFirstZeroMinute)
{
    CacheWorld w;
    uint8_t out[kTickBlockSize];
    // Fixture: stock 6 has 3 + 6 % 5 ticks, stock 7 has 5; the Shanghai stock 6 has 3 + (N0 + 6) % 5.
    EXPECT_EQ(ReadTickCache(w.Stock(6), out), 4);
    EXPECT_EQ(ReadTickCache(w.Stock(7), out), 5);
    EXPECT_EQ(ReadTickCache(w.Stock(w.market.Count(0) + 6), out), 3 + (w.market.Count(0) + 6) % 5);
    EXPECT_EQ(ReadTickCache(w.Stock(8), out), 0) << "no entry";
    uint8_t ticks[5][kTickRecordSize] = {};
    // The minutes are 30, 31, 0, 33, 34. Five records are saved, but the count read back is 2
    // because the third ends the list.
    for (int t = 0; t < 5; ++t) ticks[t][0] = static_cast<uint8_t>(t == 2 ? 0 : 30 + t);
    ticks[2][4] = 99;  // a record with a zero minute but other values set
    ASSERT_TRUE(SaveTickCache(w.Stock(9), ticks, 5));
    EXPECT_EQ(ReadTickCache(w.Stock(9), out), 2);
    // Filling with ones leaves no zero minute, so only the capacity limits the count.
    std::vector<uint8_t> many(200 * kTickRecordSize, 1);
    ASSERT_TRUE(SaveTickCache(w.Stock(10), many.data(), 200));
    EXPECT_EQ(ReadTickCache(w.Stock(10), out), 180) << "at most the block's capacity";
}

TEST(Caches, MinuteChartsFromHistoryAndFromToday)
{
    CacheWorld w;
    STOCKRECORD* sh6 = w.Stock(w.market.Count(0) + 6);
    std::vector<uint8_t> block(kMinuteBlockSize);
    int32_t value = -1;
    // A past date looks in the history, returns 1 and also fills in the value stored with the
    // chart.
    ASSERT_EQ(ReadMinuteCache(sh6, block.data(), 20240606, &value), 1);
    EXPECT_EQ(value, 6);
    MinutePoint p;
    // The block is a byte buffer, so the point is copied out rather than read through a cast
    // pointer. Minutes count from midnight: 570 is 9:30.
    memcpy(&p, block.data(), sizeof(p));
    EXPECT_EQ(+p.minute, 570);
    EXPECT_FLOAT_EQ(+p.price, 6.0f);
    EXPECT_EQ(ReadMinuteCache(sh6, block.data(), 20240604, &value), 0);
    EXPECT_EQ(ReadMinuteCache(w.Stock(6), block.data(), 20240606, &value), 0);
    // Date 0: today's .TFZ block; the value is left alone.
    EXPECT_EQ(ReadMinuteCache(sh6, block.data(), 0, &value), 0);
    std::vector<MinutePoint> today(240);
    today[0].minute = 571;
    ASSERT_TRUE(SaveMinuteCache(sh6, today.data(), 240));
    // A value no chart here carries shows that reading today's block does not write to it.
    value = 42;
    ASSERT_EQ(ReadMinuteCache(sh6, block.data(), 0, &value), 1);
    EXPECT_EQ(value, 42);
    memcpy(&p, block.data(), sizeof(p));
    EXPECT_EQ(+p.minute, 571);
}

TEST(Caches, PastTickDirectoryIsARing)
{
    CacheWorld w;
    // The ring position is shared between tests, so it has to start from an empty directory for
    // the position check below to hold.
    ClearHistTickCache();
    uint8_t ticks[4][kTickRecordSize] = {};
    for (int t = 0; t < 4; ++t) ticks[t][0] = static_cast<uint8_t>(t + 1);
    STOCKRECORD* s = w.Stock(30);
    ASSERT_TRUE(AppendHistTickCache(30, 20240603, ticks, 4));
    // A null buffer with no room asks only for the count. A date without an entry then answers
    // 0xFFFF, while a read into a buffer answers 0 for it.
    EXPECT_EQ(ReadHistTickCache(s, 20240603, nullptr, 0), 4);
    uint8_t out[4][kTickRecordSize] = {};
    EXPECT_EQ(ReadHistTickCache(s, 20240603, out, 3), 3);
    EXPECT_EQ(out[2][0], 3);
    EXPECT_EQ(ReadHistTickCache(s, 20240604, nullptr, 0), 0xFFFF);
    EXPECT_EQ(ReadHistTickCache(s, 20240604, out, 4), 0);
    // 1000 more entries push the first one out.
    for (int i = 0; i < kHistTickDirSize; ++i) ASSERT_TRUE(AppendHistTickCache(31, 20240000 + i, ticks, 1));
    EXPECT_EQ(HistTickDirPosition, 1);
    EXPECT_EQ(ReadHistTickCache(s, 20240603, nullptr, 0), 0xFFFF);
    EXPECT_EQ(ReadHistTickCache(w.Stock(31), 20240999, out, 4), 1);
    ClearHistTickCache();
    EXPECT_FALSE(Exists(w.market.Path("zst_cache\\histicache.htc")));
    EXPECT_EQ(ReadHistTickCache(w.Stock(31), 20240999, nullptr, 0), 0xFFFF);
}

// The file keeps the newest 500 orders (the last ones of the list): offline shows the latest trades and
// the file stops growing.
TEST(Caches, BigVolumeListRoundTripsAtMostFiveHundred)
{
    MarketFolder market(fixture::Options(), false);
    std::vector<BigVolRecord> records(600);
    // The first byte numbers the records modulo 256. Of 600, the saved ones are 100 to 599, and
    // 599 is stored as 87.
    for (size_t i = 0; i < records.size(); ++i) records[i].bytes[0] = static_cast<uint8_t>(i);
    EXPECT_EQ(SaveBigVolList(records.data(), 600), 1);
    std::vector<BigVolRecord> out(kMaxBigVolRecords);
    EXPECT_EQ(LoadBigVolList(out.data()), 500);
    EXPECT_EQ(out[0].bytes[0], static_cast<uint8_t>(100));
    EXPECT_EQ(out[499].bytes[0], static_cast<uint8_t>(599));
    // A shorter list replaces the stored one instead of joining it.
    EXPECT_EQ(SaveBigVolList(records.data(), 2), 1);
    EXPECT_EQ(LoadBigVolList(out.data()), 2);
}

TEST(Caches, DrawnLinesBeyondTheTableSurviveASave)
{
    MarketFolder market(fixture::Options(), false);
    // More records than the table takes, plus 100 bytes that do not make a whole record. Each
    // record starts with its own number, so its place after saving can be checked.
    std::vector<uint8_t> file(4500 * kDrawnLineRecordSize + 100);
    for (int i = 0; i < 4500; ++i) memcpy(file.data() + i * kDrawnLineRecordSize, &i, sizeof(i));
    ASSERT_TRUE(fixture::WriteBytes(market.Path("Line.dat"), file));
    LoadDrawnLines();
    EXPECT_EQ(DrawnLines.count, 3999);
    // The vector is sized to the full room, not to the count. The 4500 - 3999 = 501 further
    // records are kept apart as the unloaded tail.
    EXPECT_EQ(DrawnLines.records.size(), static_cast<size_t>(kDrawnLineRoom));
    // The user deletes the first line (the table closes up) and adds none.
    DrawnLines.records.erase(DrawnLines.records.begin());
    // An empty record at the end restores the vector's size after the erase, so only the count
    // says how many lines are real.
    DrawnLines.records.push_back(DrawnLineRecord{});
    DrawnLines.count = 3998;
    ASSERT_EQ(SaveDrawnLines(), 1);
    std::vector<char> saved = ReadAll(market.Path("Line.dat"));
    // 3998 lines from the table plus the 501 in the tail make 4499 records. The stray 100 bytes
    // are not written back.
    ASSERT_EQ(saved.size(), static_cast<size_t>(4499 * kDrawnLineRecordSize));
    int first, last;
    memcpy(&first, saved.data(), 4);
    memcpy(&last, saved.data() + 4498 * kDrawnLineRecordSize, 4);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 4499) << "the tail beyond the table is kept";
    DeleteFileA(market.Path("Line.dat").c_str());
    // Loading without a file has to clear the lines of the previous load.
    LoadDrawnLines();
    EXPECT_EQ(DrawnLines.count, 0);
}

TEST(Caches, NoDrawnLinesSaveAnEmptyFileThatLoadsAgain)
{
    MarketFolder market(fixture::Options(), false);
    LoadDrawnLines();
    ASSERT_EQ(DrawnLines.count, 0);
    ASSERT_EQ(SaveDrawnLines(), 1);
    ASSERT_EQ(FileSize(market.Path("Line.dat")), 0);
    LoadDrawnLines();
    EXPECT_EQ(DrawnLines.count, 0);
    // The tail belongs to the last file loaded. If it were left over, the next save would append
    // another file's lines.
    EXPECT_TRUE(DrawnLines.unloadedTail.empty());
    // Less than one record holds no line.
    ASSERT_TRUE(fixture::WriteBytes(market.Path("Line.dat"), std::vector<uint8_t>(100, 7)));
    LoadDrawnLines();
    EXPECT_EQ(DrawnLines.count, 0);
}

// The file is laid out by column: a 16-bit count, n names of 22 bytes, n 16-bit ids, then n texts
// of 40 bytes. That is 2 + 64n bytes; for n = 5 the ids start at 112 and the texts at 122.
std::vector<uint8_t> RxxmFile(int n)
{
    std::vector<uint8_t> f(2 + 64 * static_cast<size_t>(n), 0);
    uint16_t count = static_cast<uint16_t>(n);
    memcpy(f.data(), &count, 2);
    for (int i = 0; i < n; ++i) {
        std::string name = "source" + std::to_string(i) + "   ";
        // This name has 25 characters and fills its 22-byte field without a terminator. The others
        // end in three spaces, which the loader trims.
        if (i == 0) name = "a-very-long-source-name-x";
        memcpy(f.data() + 2 + 22 * i, name.c_str(), std::min<size_t>(name.size(), 22));
        int16_t id = static_cast<int16_t>(100 + i);
        memcpy(f.data() + 2 + 22 * n + 2 * i, &id, 2);
        std::string text = "http://host/" + std::to_string(i);
        memcpy(f.data() + 2 + 24 * n + 40 * i, text.c_str(), text.size());
    }
    return f;
}

TEST(Caches, NewsSourcesAppendUpToTwelveAndNeverPastTheRoom)
{
    const auto keepNewsSourceCount = KeepValue(NewsSourceCount);
    MarketFolder market(fixture::Options(), false);
    ASSERT_TRUE(fixture::WriteBytes(market.Path("RXXM.CFG"), RxxmFile(5)));
    struct Case {
        int before;
        int after;
    } cases[] = {{9, 12}, {0, 5}, {11, 12}, {15, 16}, {19, 20}, {20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        NewsSourceCount = c.before;
        LoadRxxmConfig();
        EXPECT_EQ(NewsSourceCount, c.after);
    }
    NewsSourceCount = 0;
    LoadRxxmConfig();
    // A loaded name keeps at most 17 characters.
    EXPECT_STREQ(NewsSourceTable[0].name, "a-very-long-sourc");
    EXPECT_STREQ(NewsSourceTable[1].name, "source1");
    EXPECT_EQ(NewsSourceTable[4].id, 104);
    EXPECT_STREQ(NewsSourceTable[4].text, "http://host/4");
    // A count beyond the file reads only the whole entries there are.
    std::vector<uint8_t> lying = RxxmFile(2);
    // Only the count's low byte changes, from 2 to 200, while the file stays at 130 bytes. The
    // name column alone would then need 4400.
    lying[0] = 200;
    ASSERT_TRUE(fixture::WriteBytes(market.Path("RXXM.CFG"), lying));
    NewsSourceCount = 0;
    LoadRxxmConfig();
    EXPECT_EQ(NewsSourceCount, 0) << "two entries' room cannot hold 200";
    NewsSourceCount = 0;
}

}  // namespace
