// The stock table on generated markets: file checks at load, quote files, write-back, index
// numbering, lookups, counts and type-mask lists, quotes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/prices.h"
#include "core/stock_class.h"
#include "core/ext_market.h"
#include "core/message_box.h"
#include "market_test_util.h"
#include "tests/harness/scoped_value.h"

namespace {

// Each test lays out a folder of generated market files, changes some of them, loads a
// CStockDataMgr from it and compares the table with the data the files were made from. Changes to
// the files have to come before the load, and checks of the written quotes after the table is
// destroyed, because its destruction writes them back. Stock indices run through market 0, then
// market 1, and extended stocks start at 10000. LoadAndTell serves the tests that look at
// messages, LoadTable those that expect a clean load. LiveState() is shared by the tests.
const char kBadStockFile[] = "存盘数据出错,请用数据维护工具清除出错数据!";

// Loads as the application does: the load shows nothing and says why, then the shell tells the user
// once what it said.
StockLoadResult LoadAndTell(CStockDataMgr& table, bool offline, const MessageRecorder& messages)
{
    const StockLoadResult result = table.LoadStockTables(offline);
    // Checked before TellUser, or a message shown by the load could not be told from the one the
    // shell shows afterwards. The recorder must exist before this call to catch both.
    EXPECT_TRUE(messages.Shown().empty()) << "the load itself showed: " << messages.Last();
    TellUser(nullptr, result.Message());
    return result;
}

// The caller owns the table, and the moment it lets go decides when the quote files are written
// back. EXPECT_EQ is used inside because ASSERT_EQ can't return from a function with a result.
std::unique_ptr<CStockDataMgr> LoadTable(bool offline = false)
{
    auto table = std::make_unique<CStockDataMgr>();
    EXPECT_EQ(table->LoadStockTables(offline), 1);
    return table;
}

TEST(StockTable, StockFileLengthDecidesRowsOrRefusal)
{
    // A file is a 50-byte header and 250 bytes a row, so 50 + 250 * 7 + 100 holds 7 whole rows and
    // a rest that is dropped. With 6000 rows in market 0, 4000 more end at index 9999, while 4001
    // would use index 10000. 65537 rows cut to 16 bits would look like 1 row. A rows value of -1
    // is a refusal too, and marks the case that needs market 0 filled first.
    struct Case {
        const char* what;
        int market;  // the market whose file gets the length
        long long length;
        int rows;  // rows of that market after the load; 0: refused
    } cases[] = {
        {"6000 rows", 0, 50 + 250LL * 6000, 6000},
        {"6001 rows", 0, 50 + 250LL * 6001, 0},
        {"header only", 0, 50, 0},
        {"shorter than a header", 1, 20, 0},
        {"empty file", 1, 0, 0},
        {"partial row ignored", 1, 50 + 250LL * 7 + 100, 7},
        // 6000 + 4001 would reach the first extended stock index 10000.
        {"markets 0 and 1 past 9999", 1, 50 + 250LL * 4001, -1},
        {"markets 0 and 1 up to 9999", 1, 50 + 250LL * 4000, 4000},
        // A length whose row count wraps in 16 bits to a small number is still refused.
        {"row count wrapping 16 bits", 1, 50 + 250LL * 65537, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarketFolder market;
        MessageRecorder messages;
        // The two cases about the sum of both markets need market 0 at its full 6000 rows. The one
        // that loads has a positive row count, so it is picked by its name.
        if (c.rows == -1 || std::string(c.what) == "markets 0 and 1 up to 9999")
            WriteStockFileOfLength(market.Path("SZex.TNF"), market.Data().market[0].stocks, 50 + 250LL * 6000);
        WriteStockFileOfLength(market.Path(c.market == 0 ? "SZex.TNF" : "SHex.TNF"),
                               market.Data().market[c.market].stocks, c.length);
        CStockDataMgr table;
        const StockLoadResult loaded = LoadAndTell(table, false, messages);
        if (c.rows > 0) {
            EXPECT_EQ(loaded, 1);
            EXPECT_TRUE(messages.Shown().empty());
            EXPECT_EQ(table.GetMarketStockCount(c.market), c.rows);
        } else {
            EXPECT_EQ(loaded, 0);
            EXPECT_EQ(loaded.error, StockLoadError::BadStockFile);
            // Fatal, because Shown()[0] below needs an entry.
            ASSERT_EQ(messages.Shown().size(), 1u);
            EXPECT_EQ(messages.Last(), kBadStockFile);
            EXPECT_EQ(messages.Shown()[0].flags, MBX_EXCLAMATION);
        }
    }
}

TEST(StockTable, MissingOrOldStockFileIsRefusedWithItsMessage)
{
    struct Case {
        bool offline;
        bool deleteFile;
        const char* text;
        unsigned flags;
    } cases[] = {
        {true, true, "初始化文件不存在,不能脱机运行,必须先连接一次后才能脱机运行!", MBX_EXCLAMATION},
        {false, true, "初始化数据没有取得!", MBX_EXCLAMATION},
        {false, false, "数据结构不是深交所V4.0新数据!", MBX_STOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MarketFolder market;
        MessageRecorder messages;
        if (c.deleteFile) {
            DeleteFileA(market.Path("SZex.TNF").c_str());
        } else {
            std::vector<STOCKRECORD> rows = market.Data().market[0].stocks;
            // Seven characters in the first code mark the old structure. The file length stays
            // valid, so the refusal comes from the code and not from the length check.
            strcpy(rows[0].code, "0000011");
            WriteStockFileOfLength(market.Path("SZex.TNF"), rows, 50 + 250LL * rows.size());
        }
        CStockDataMgr table;
        EXPECT_EQ(LoadAndTell(table, c.offline, messages), 0);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Last(), c.text);
        EXPECT_EQ(messages.Shown()[0].flags, c.flags);
    }
}

TEST(StockTable, MissingQuoteFilesAreCreatedZeroFilledWithPreviousClose)
{
    fixture::Options options;
    options.writeQuotes = false;
    MarketFolder market(options);
    ASSERT_FALSE(Exists(market.Path("SZ.TCU")));
    {
        auto table = LoadTable();
        for (int m = 0; m < 2; ++m) {
            const long long n = market.Count(m);
            // 150 bytes a quote and 300 an extension. The sizes are read while the table is alive,
            // which shows that the load creates the files and not the later write-back.
            EXPECT_EQ(FileSize(market.Path(m == 0 ? "SZ.TCU" : "SH.TCU")), n * 150);
            EXPECT_EQ(FileSize(market.Path(m == 0 ? "SZ.TH2" : "SH.TH2")), n * 300);
            std::vector<char> bytes = ReadAll(market.Path(m == 0 ? "SZ.TCU" : "SH.TCU"));
            for (char b : bytes) ASSERT_EQ(b, 0);
        }
        for (int i = 0; i < table->GetStockCount(10); ++i) {
            STOCKRECORD* s = table->GetStockByIndex(i);
            QUOTERECORD q;
            ASSERT_EQ(table->GetStockQuote(s, &q), 1);
            // The previous close is put into the quotes in memory, while the new file holds zeros.
            // The unary plus makes a copy of the packed field, since EXPECT_EQ would otherwise
            // bind a reference to it.
            EXPECT_EQ(+q.prevClose, +s->prevClose);
            EXPECT_EQ(+q.last, 0.0f);
            EXPECT_EQ(table->GetPrevClose(s), +s->prevClose);
        }
    }
}

TEST(StockTable, QuotesAreReadAndWrittenBackButDeletedFilesStayDeleted)
{
    MarketFolder market;
    const fixture::Market& sh = market.Data().market[1];
    {
        // The inner block ends the table's life: only after its closing brace are the quotes on
        // disk, so the file checks have to stay outside.
        auto table = LoadTable();
        const STOCKRECORD* s = table->GetStockByCode(sh.stocks[3].code, 1);
        ASSERT_NE(s, nullptr);
        QUOTERECORD q;
        QUOTEEXT e;
        ASSERT_EQ(table->GetStockQuote(table->GetStockByIndex(s->index), &q, &e), 1);
        EXPECT_EQ(+q.last, +sh.quotes[3].last);
        EXPECT_EQ(memcmp(&e, &sh.quoteExt[3], sizeof(e)), 0);
        q.last = 123.45f;
        e.bidVolume[4] = 777;
        // For the exchanges the second argument is the row within the market, here row 3 of market
        // 1, not the stock index, which would be higher by the number of rows in market 0.
        table->SetStockQuote(1, 3, &q, &e);
        // The user removes the Shenzhen quote file while the client runs.
        DeleteFileA(market.Path("SZ.TCU").c_str());
    }
    // The write-back decides file by file: the removed SZ.TCU is not made again, while SZ.TH2 of
    // the same market remains.
    EXPECT_FALSE(Exists(market.Path("SZ.TCU")));
    EXPECT_TRUE(Exists(market.Path("SZ.TH2")));
    std::vector<char> quotes = ReadAll(market.Path("SH.TCU"));
    ASSERT_EQ(quotes.size(), sh.quotes.size() * sizeof(QUOTERECORD));
    QUOTERECORD written;
    // Rows lie one after another without a header, so row 3 starts at three record sizes. memcpy
    // avoids reading a record in place from a byte buffer.
    memcpy(&written, quotes.data() + 3 * sizeof(QUOTERECORD), sizeof(written));
    EXPECT_EQ(+written.last, 123.45f);
    std::vector<char> ext = ReadAll(market.Path("SH.TH2"));
    QUOTEEXT writtenExt;
    memcpy(&writtenExt, ext.data() + 3 * sizeof(QUOTEEXT), sizeof(writtenExt));
    EXPECT_EQ(+writtenExt.bidVolume[4], 777);
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(Exists(market.Path("SH.TCU.tmp")));
}

TEST(StockTable, IndexAndRecordRoundTrip)
{
    MarketFolder market;
    auto table = LoadTable();
    const int n0 = market.Count(0), n1 = market.Count(1);
    ASSERT_EQ(table->GetStockCount(10), n0 + n1);
    // Rows 0 to n0 - 1 belong to market 0 and the rows of market 1 follow without a gap. The way
    // back from code and market to i holds only if no code occurs twice within a market.
    for (int i = 0; i < n0 + n1; ++i) {
        const STOCKRECORD* s = table->GetStockByIndex(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(+s->index, i);
        EXPECT_EQ(s->market, i < n0 ? 0 : 1);
        EXPECT_EQ(table->GetStockIndex(s->code, s->market), i);
        EXPECT_STREQ(table->GetStockName(i), s->name);
    }
    const fixture::Market& sh = market.Data().market[1];
    EXPECT_EQ(table->GetStockIndex(sh.stocks[5].code, 1), n0 + 5);
    EXPECT_STREQ(table->GetStockByIndex(n0 + 5)->code, sh.stocks[5].code);
    // One below the first, one past the last, the first extended index while no extended stock is
    // loaded, and two values with the top bit set. 0x8000 | 3 must not be cut down to row 3.
    for (int none : {-1, n0 + n1, 10000, 0xFFFF, 0x8000 | 3}) EXPECT_EQ(table->GetStockByIndex(none), nullptr) << none;
    EXPECT_EQ(table->GetStockName(-1), nullptr);
}

TEST(StockTable, LookupByCodeIgnoresCaseWhileTheExactKeyDoesNot)
{
    MarketFolder market;
    std::vector<STOCKRECORD> rows = market.Data().market[1].stocks;
    // The generated code is replaced by one with a letter, as digits alone could not show a
    // difference in case.
    strcpy(rows[10].code, "51999A");
    WriteStockFileOfLength(market.Path("SHex.TNF"), rows, 50 + 250LL * rows.size());
    auto table = LoadTable();
    const int n0 = market.Count(0);

    EXPECT_EQ(table->GetStockByCode("51999a", 1), table->GetStockByIndex(n0 + 10));
    EXPECT_EQ(table->FindStockRecord("51999a"), table->GetStockByIndex(n0 + 10));
    // GetStockIndex wants the code exactly as stored, so a caller with typed text may get NO_STOCK
    // here although GetStockByCode finds the stock.
    EXPECT_EQ(table->GetStockIndex("51999a", 1), NO_STOCK);
    EXPECT_EQ(table->GetStockIndex("51999A", 1), n0 + 10);
    EXPECT_EQ(table->FindStockIndex("51999A"), n0 + 10);

    // A code that only begins with a stock's code names no stock.
    EXPECT_EQ(table->GetStockByCode("9999990", 1), nullptr);
    EXPECT_EQ(table->GetStockIndex("9999990", 1), NO_STOCK);
    EXPECT_EQ(table->FindStockRecord("9999990"), nullptr);
    // The market decides: 999999 is a Shanghai code, 399001 a Shenzhen one.
    EXPECT_EQ(table->GetStockByCode("999999", 0), nullptr);
    EXPECT_NE(table->GetStockByCode("999999", 1), nullptr);
    EXPECT_EQ(table->GetStockIndex("399001", 1), NO_STOCK);
    EXPECT_EQ(table->FindStockIndex("399001"), table->GetStockIndex("399001", 0));
    // Another market without the extended switch falls back to both exchange markets.
    EXPECT_EQ(table->GetStockByCode("999999", 47), table->GetStockByCode("999999", 1));
    EXPECT_EQ(table->GetStockIndex("999999", 47), table->GetStockIndex("999999", 1));
    EXPECT_EQ(table->GetStockByCode(nullptr, 0), nullptr);
}

TEST(StockTable, CountsAndTypeMaskLists)
{
    const auto keepHostCapabilities = KeepValue(LiveState().hostCapabilities);
    MarketFolder market;
    auto table = LoadTable();
    const int n0 = market.Count(0), n1 = market.Count(1);
    int idx0 = 0, idx1 = 0;
    // Counted from the generated rows and not from the table, so that the expected numbers don't
    // depend on the code under test.
    for (const STOCKRECORD& s : market.Data().market[0].stocks) idx0 += IsIndexCode(s.code, 0);
    for (const STOCKRECORD& s : market.Data().market[1].stocks) idx1 += IsIndexCode(s.code, 1);
    ASSERT_GT(idx0, 0);
    ASSERT_GT(idx1, 0);
    // Kinds 0 and 4 count all rows of market 0 and market 1, kinds 3 and 7 the same without the
    // indexes, and 10 both markets together. Kind 5 has nothing to count here.
    EXPECT_EQ(table->GetStockCount(0), n0);
    EXPECT_EQ(table->GetStockCount(3), n0 - idx0);
    EXPECT_EQ(table->GetStockCount(4), n1);
    EXPECT_EQ(table->GetStockCount(7), n1 - idx1);
    EXPECT_EQ(table->GetStockCount(10), n0 + n1);
    EXPECT_EQ(table->GetStockCount(5), 0);

    // GetStockList is given no capacity, so the caller must provide room for the longest possible
    // result, here every stock of both markets.
    std::vector<int16_t> list(n0 + n1);
    // Kind numbers mean something else here than in GetStockCount: 3 lists both markets, where the
    // count above took 3 for market 0 without its indexes.
    int n = table->GetStockList(3, 0, list.data());
    ASSERT_EQ(n, n0 + n1 - idx0 - idx1);
    for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(IsIndexStock(table->GetStockByIndex(list[i])));
        if (i > 0) {
            EXPECT_LT(list[i - 1], list[i]);  // market 0 first, table order
        }
    }
    // Mask 153 gives just the indexes that mask 0 leaves out, so the two lists together cover the
    // table.
    EXPECT_EQ(table->GetStockList(3, 153, list.data()), idx0 + idx1);
    EXPECT_EQ(table->GetStockList(2, 0, list.data()), 0);

    // Kind 0 lists market 0 and kind 1 market 1, so the same bit selects different types: 0x1
    // means type 0 in one and type 10 in the other. HOSTCAP_SME_BOARD moves the 002 codes from
    // type 0 to type 8, and with it from bit 0x1 to bit 0x80.
    struct Case {
        int kind, mask;
        uint32_t capabilities;
        std::vector<int> types;  // the only types that may appear
    } cases[] = {
        {0, 0x1, 0, {0}},
        {1, 0x1, 0, {10}},
        {0, 0x80, HOSTCAP_SME_BOARD, {8}},
        {0, 0x1, HOSTCAP_SME_BOARD, {0}},
        {0, 0x4, 0, {6}},
        {0, 0x4, HOSTCAP_FUND_LISTS, {6, 19}},
        {0, 0x40, 0, {4, 5, 9, 19}},               // type 19 counts as 9 without capability 0x4 ...
        {0, 0x40, HOSTCAP_FUND_LISTS, {4, 5, 9}},  // ... and keeps its own slot with it
        {1, 0x2, 0, {17}},
        {1, 0x40, 0, {14, 15, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mask " << c.mask);
        // Set after the load: the lists follow the capabilities at the time of the call, so one
        // table serves all cases.
        LiveState().hostCapabilities = c.capabilities;
        n = table->GetStockList(c.kind, c.mask, list.data());
        // An empty list would pass the loop below without checking anything.
        EXPECT_GT(n, 0);
        for (int i = 0; i < n; ++i) {
            const STOCKRECORD* s = table->GetStockByIndex(list[i]);
            int type = GetStockType(s->market, s->code);
            EXPECT_NE(std::find(c.types.begin(), c.types.end(), type), c.types.end()) << s->code;
        }
    }
    LiveState().hostCapabilities = 0;
}

TEST(StockTable, ClassFourStockTakesPreviousCloseFromItsQuote)
{
    MarketFolder market;
    std::vector<STOCKRECORD> rows = market.Data().market[0].stocks;
    rows[20].klass = 4;
    rows[20].prevClose = 0.0f;
    WriteStockFileOfLength(market.Path("SZex.TNF"), rows, 50 + 250LL * rows.size());
    auto table = LoadTable();
    STOCKRECORD* s = table->GetStockByIndex(20);
    QUOTERECORD q{};
    q.prevClose = 8.88f;
    // Storing the quote leaves the stock record alone, as the 0.0 below shows. Only GetStockQuote
    // copies 8.88 into the record of a class 4 stock, so reading a quote changes the table, and
    // prevClose is 0.0 until the first read.
    table->SetStockQuote(0, 20, &q);
    EXPECT_EQ(+s->prevClose, 0.0f);
    QUOTERECORD out;
    ASSERT_EQ(table->GetStockQuote(s, &out), 1);
    EXPECT_EQ(+s->prevClose, 8.88f);
    // A record whose index names no row of its market has no quote, and the outs come back zero.
    STOCKRECORD stray = *s;
    // 9000 lies beyond the rows of market 0 but below the extended indices. The 5.0 put into out
    // beforehand shows that a failed read clears the output instead of leaving old values.
    stray.index = 9000;
    out.last = 5.0f;
    EXPECT_EQ(table->GetStockQuote(&stray, &out), 0);
    EXPECT_EQ(+out.last, 0.0f);
    EXPECT_EQ(table->GetStockQuote(nullptr, &out), 0);
}

TEST(StockTable, LoadSetsDatesResetsFieldsAndFillsInitials)
{
    const auto keepTodayDate = KeepValue(LiveState().todayDate);
    MarketFolder market;
    // Has to be set before the load, which compares it with the date in the file headers: 20240607
    // against 20240610 differs and raises closedDayFlag.
    LiveState().todayDate = 20240610;
    std::vector<STOCKRECORD> rows = market.Data().market[0].stocks;
    memset(rows[7].initials, 0, sizeof(rows[7].initials));
    // Values the load must replace: ZBNB becomes 12.0 and reportValue 0, whatever the file held.
    // The cleared initials are built again and must equal those of the generated record.
    rows[7].ZBNB = 3.0f;
    rows[7].reportValue = 99;
    WriteStockFileOfLength(market.Path("SZex.TNF"), rows, 50 + 250LL * rows.size());
    auto table = LoadTable();
    EXPECT_EQ(LiveState().dataDate, 20240607);
    EXPECT_TRUE(LiveState().closedDayFlag);
    const STOCKRECORD* s = table->GetStockByIndex(7);
    EXPECT_EQ(+s->ZBNB, 12.0f);
    EXPECT_EQ(+s->reportValue, 0);
    EXPECT_EQ(+s->amountMultiplier, 1.0f);
    EXPECT_STREQ(s->initials, market.Data().market[0].stocks[7].initials);
    // Without this, two empty strings would pass the comparison above.
    EXPECT_GT(strlen(s->initials), 0u);
    LiveState().todayDate = 0;
}

// Overwrites the four date bytes at offset 42 of the 50-byte header. The mode r+b keeps the rest
// of the file, where a mode starting with w would empty it. The file must already exist; if it
// doesn't, the ASSERT leaves this helper but not the calling test.
void WriteHeaderDate(const std::string& path, int32_t date)
{
    FILE* f = fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    fseek(f, 42, SEEK_SET);
    fwrite(&date, sizeof(date), 1, f);
    fclose(f);
}

TEST(StockTable, HeaderDateMustBeACalendarDay)
{
    // 20240229 is a real leap day, 20240230 and month 13 do not exist. The smallest 32-bit value
    // is written as -2147483647 - 1 because 2147483648 does not fit an int before the minus is
    // applied.
    struct Case {
        int32_t date;
        const char* file;
        bool loads;
    } cases[] = {
        {20240229, "SZex.TNF", true},  {20240230, "SZex.TNF", false}, {20241301, "SHex.TNF", false},
        {0, "SZex.TNF", false},        {-1, "SHex.TNF", false},       {-2147483647 - 1, "SZex.TNF", false},
        {99999999, "SHex.TNF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        MarketFolder market;
        MessageRecorder messages;
        // Both files get a good date first, so that the one under test alone decides the result.
        WriteHeaderDate(market.Path("SZex.TNF"), 20240229);
        WriteHeaderDate(market.Path("SHex.TNF"), 20240229);
        WriteHeaderDate(market.Path(c.file), c.date);
        // A known start value, so a successful load has to change it. After a refusal it is only
        // required that the refused date was not taken over.
        LiveState().dataDate = 20240101;
        CStockDataMgr table;
        EXPECT_EQ(LoadAndTell(table, false, messages), c.loads ? 1 : 0);
        if (c.loads) {
            EXPECT_TRUE(messages.Shown().empty());
            EXPECT_EQ(LiveState().dataDate, 20240229);
        } else {
            ASSERT_EQ(messages.Shown().size(), 1u);
            EXPECT_EQ(messages.Last(), kBadStockFile);
            EXPECT_NE(LiveState().dataDate, c.date);
        }
    }
    LiveState().dataDate = -1;
}

TEST(StockTable, AFailedLoadLeavesTheTableEmpty)
{
    // The damage strikes market 0 or market 1. With market 1 at fault the files of market 0 are
    // good, and still none of its rows may be left to find.
    struct Case {
        const char* what;
        std::function<void(MarketFolder&)> damage;
    } cases[] = {
        {"market 0 of an old structure",
         [](MarketFolder& m) {
             std::vector<STOCKRECORD> rows = m.Data().market[0].stocks;
             strcpy(rows[0].code, "0000011");
             WriteStockFileOfLength(m.Path("SZex.TNF"), rows, 50 + 250LL * rows.size());
         }},
        {"market 1 quote file cannot be created",
         [](MarketFolder& m) {
             DeleteFileA(m.Path("SH.TCU").c_str());
             // A directory of the same name stands in the way, so the load can neither open nor
             // create the quote file.
             CreateDirectoryA(m.Path("SH.TCU").c_str(), nullptr);
         }},
        {"market 1 header date", [](MarketFolder& m) { WriteHeaderDate(m.Path("SHex.TNF"), 20241301); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarketFolder market;
        MessageRecorder messages;
        c.damage(market);
        CStockDataMgr table;
        EXPECT_EQ(LoadAndTell(table, false, messages), 0);
        EXPECT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(table.GetStockCount(10), 0);
        // Filled with -1 to show that an empty list writes nothing into the buffer.
        std::vector<int16_t> list(2 * MAX_MARKET_STOCKS, -1);
        EXPECT_EQ(table.GetStockList(3, 0, list.data()), 0);
        EXPECT_EQ(table.GetStockList(3, 153, list.data()), 0);
        EXPECT_EQ(list[0], -1);
        for (int m = 0; m < 2; ++m) {
            const char* code = market.Data().market[m].stocks[5].code;
            EXPECT_EQ(table.GetStockIndex(code, m), NO_STOCK);
            EXPECT_EQ(table.FindStockIndex(code), NO_STOCK);
            EXPECT_EQ(table.GetStockByCode(code, m), nullptr);
            EXPECT_EQ(table.FindStockRecord(code), nullptr);
        }
        // Clears away the directory of the second case. In the others the name belongs to a file,
        // which RemoveDirectoryA does not delete.
        RemoveDirectoryA(market.Path("SH.TCU").c_str());
    }
}

TEST(StockTable, EachRefusalReturnsItsReasonAndShowsNothing)
{
    const char kNoFileOffline[] = "初始化文件不存在,不能脱机运行,必须先连接一次后才能脱机运行!";
    const char kNoFileOnline[] = "初始化数据没有取得!";
    const char kCreateFailed[] = "文件创建错误!";
    auto makeFolder = [](MarketFolder& m, const char* name) {
        DeleteFileA(m.Path(name).c_str());
        CreateDirectoryA(m.Path(name).c_str(), nullptr);
    };
    // Each reason is tried through one or more kinds of damage. Whether the load is offline
    // changes the text for a missing stock file, not the reason. The last case shows that a
    // message doesn't mean a refusal: a corrected market byte has text to tell and still loads.
    struct Case {
        const char* what;
        bool offline;
        std::function<void(MarketFolder&)> damage;
        StockLoadError error;
        const char* text;  // "" : nothing to tell
        unsigned flags;
    } cases[] = {
        {"nothing wrong", false, [](MarketFolder&) {}, StockLoadError::None, "", 0},
        {"market 0 stock file missing, offline", true, [](MarketFolder& m) { DeleteFileA(m.Path("SZex.TNF").c_str()); },
         StockLoadError::NoStockFile, kNoFileOffline, MBX_EXCLAMATION},
        {"market 1 stock file missing, online", false, [](MarketFolder& m) { DeleteFileA(m.Path("SHex.TNF").c_str()); },
         StockLoadError::NoStockFile, kNoFileOnline, MBX_EXCLAMATION},
        {"market 1 stock file empty", false,
         [](MarketFolder& m) { WriteStockFileOfLength(m.Path("SHex.TNF"), m.Data().market[1].stocks, 0); },
         StockLoadError::BadStockFile, kBadStockFile, MBX_EXCLAMATION},
        {"market 0 header date", true, [](MarketFolder& m) { WriteHeaderDate(m.Path("SZex.TNF"), 20240230); },
         StockLoadError::BadStockFile, kBadStockFile, MBX_EXCLAMATION},
        {"market 0 of an old structure", false,
         [](MarketFolder& m) {
             std::vector<STOCKRECORD> rows = m.Data().market[0].stocks;
             strcpy(rows[0].code, "0000011");
             WriteStockFileOfLength(m.Path("SZex.TNF"), rows, 50 + 250LL * rows.size());
         },
         StockLoadError::OldStructure, "数据结构不是深交所V4.0新数据!", MBX_STOP},
        {"market 0 quote file cannot be created", false, [&](MarketFolder& m) { makeFolder(m, "SZ.TCU"); },
         StockLoadError::CreateFailed, kCreateFailed, MBX_EXCLAMATION},
        {"market 1 extension file cannot be created", false, [&](MarketFolder& m) { makeFolder(m, "SH.TH2"); },
         StockLoadError::CreateFailed, kCreateFailed, MBX_EXCLAMATION},
        {"a market byte corrected", false,
         [](MarketFolder& m) {
             std::vector<STOCKRECORD> rows = m.Data().market[1].stocks;
             rows[2].market = 0;
             WriteStockFileOfLength(m.Path("SHex.TNF"), rows, 50 + 250LL * rows.size());
         },
         StockLoadError::None, "股票数据中有1只股票的市场标记与所在文件不符,已按文件更正。", MBX_EXCLAMATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarketFolder market;
        MessageRecorder messages;
        c.damage(market);
        CStockDataMgr table;
        // Called directly and not through LoadAndTell, since the result itself is under test and
        // nothing may be shown at all.
        const StockLoadResult result = table.LoadStockTables(c.offline);
        EXPECT_TRUE(messages.Shown().empty()) << messages.Last();
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.Loaded(), c.error == StockLoadError::None);
        // The result also compares as a number, 1 for loaded and 0 for refused, and must agree
        // with Loaded().
        EXPECT_EQ(result, c.error == StockLoadError::None ? 1 : 0);
        const UserMessage said = result.Message();
        EXPECT_EQ(said.text, c.text);
        if (!said.Empty()) {
            EXPECT_EQ(said.flags, c.flags);
        }
        RemoveDirectoryA(market.Path("SZ.TCU").c_str());
        RemoveDirectoryA(market.Path("SH.TH2").c_str());
    }
}

TEST(StockTable, AMarketByteThatDisagreesWithItsFileTakesTheFilesMarket)
{
    MarketFolder market;
    MessageRecorder messages;
    std::vector<STOCKRECORD> sz = market.Data().market[0].stocks, sh = market.Data().market[1].stocks;
    // One wrong row in market 0 and two in market 1 add up to the 3 in the message. 0x47 is
    // neither exchange, so it is not enough to swap 0 and 1.
    sz[5].market = 1;
    sh[7].market = 0;
    sh[8].market = 0x47;
    WriteStockFileOfLength(market.Path("SZex.TNF"), sz, 50 + 250LL * sz.size());
    WriteStockFileOfLength(market.Path("SHex.TNF"), sh, 50 + 250LL * sh.size());
    CStockDataMgr table;
    ASSERT_EQ(LoadAndTell(table, false, messages), 1);
    // Said once for the whole load.
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last(), "股票数据中有3只股票的市场标记与所在文件不符,已按文件更正。");
    EXPECT_EQ(messages.Shown()[0].flags, MBX_EXCLAMATION);

    const int n0 = market.Count(0);
    // The last entry, row 6 of market 0, was left unchanged and serves as a comparison.
    struct Row {
        int market, k;
    } rows[] = {{0, 5}, {1, 7}, {1, 8}, {0, 6}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "market " << r.market << " row " << r.k);
        const STOCKRECORD& original = market.Data().market[r.market].stocks[static_cast<size_t>(r.k)];
        STOCKRECORD* s = table.GetStockByCode(original.code, r.market);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(GetStockMarket(s), r.market);
        // The corrected row keeps its place: row 7 of market 1 has index n0 + 7, and its quote
        // below is still the one from row 7 of that market's quote file.
        EXPECT_EQ(table.GetStockIndex(original.code, r.market), (r.market == 0 ? 0 : n0) + r.k);
        QUOTERECORD q;
        ASSERT_EQ(table.GetStockQuote(s, &q), 1);
        EXPECT_EQ(+q.last, +market.Data().market[r.market].quotes[static_cast<size_t>(r.k)].last);
        EXPECT_EQ(table.GetPrevClose(s), +original.prevClose);
    }
}

}  // namespace

namespace {

// Extended stocks as the extended-market loader leaves them: records 10000 + k, quotes and the map.
TEST(StockTable, ExtendedStocksThroughTheMapAndSwitch)
{
    const auto keepExtMarketSwitch = KeepValue(LiveState().extMarketSwitch);
    const auto keepStockData = KeepValue(g_StockData);
    MarketFolder market;
    auto table = LoadTable();
    const char* codes[] = {"IF2406", "CU2407AB", "00700"};
    const uint8_t markets[] = {31, 30, 31};
    const uint8_t classes[] = {5, 2, 3};
    // Record, quote and map entry of a stock have to agree on the position k. The record carries
    // the stock index EXT_STOCK_BASE + k, while the map holds plain k.
    for (int k = 0; k < 3; ++k) {
        STOCKRECORD r{};
        strcpy(r.code, codes[k]);
        strcpy(r.name, codes[k]);
        r.market = markets[k];
        r.klass = classes[k];
        r.index = static_cast<int16_t>(EXT_STOCK_BASE + k);
        r.decimals = 3;
        r.prevClose = k == 1 ? 4500.0f : 12000.0f;
        table->m_extRecords.push_back(r);
        QUOTERECORD q{};
        q.prevClose = r.prevClose;
        q.last = 1.0f + k;
        table->m_extQuotes.push_back(q);
        STOCKKEY key{};
        key.market = r.market;
        strcpy(key.code, r.code);
        table->m_stockMap[key] = k;
    }
    // The records are present, but with the switch off no lookup may return them, by index or by
    // code.
    LiveState().extMarketSwitch = false;
    EXPECT_EQ(table->GetStockByIndex(10001), nullptr);
    EXPECT_EQ(table->GetStockIndex("CU2407AB", 30), NO_STOCK);
    EXPECT_EQ(table->GetStockByCode("00700", 31), nullptr);

    LiveState().extMarketSwitch = true;
    g_StockData = table.get();
    EXPECT_STREQ(table->GetStockByIndex(10001)->code, "CU2407AB");
    EXPECT_EQ(table->GetStockByIndex(10003), nullptr);
    EXPECT_EQ(table->GetStockIndex("CU2407AB", 30), 10001);
    EXPECT_EQ(table->GetStockByCode("00700", 31), table->GetStockByIndex(10002));
    EXPECT_EQ(table->GetStockByCode("00700", 30), nullptr);
    EXPECT_EQ(table->FindStockIndex("IF2406"), 10000);
    // An exchange code asked in an extended market falls back to the exchange markets.
    EXPECT_EQ(table->GetStockIndex("999999", 31), table->GetStockIndex("999999", 1));

    QUOTERECORD q;
    ASSERT_EQ(table->GetStockQuote(table->GetStockByIndex(10002), &q), 1);
    EXPECT_EQ(+q.last, 3.0f);
    EXPECT_EQ(table->GetPrevClose(table->GetStockByIndex(10000)), 12000.0f);
    int32_t slot = 1;
    EXPECT_EQ(table->GetStockExtraInt(table->GetStockByIndex(10000), &slot), 0);

    // Storing an extended quote goes through the extended tables, within their market count.
    q.last = 9.5f;
    // The first argument is checked against marketCount: market 1 is refused at a count of 0 and
    // accepted at 4. The second is the full stock index, so 10002 lands in m_extQuotes[2].
    const auto keepExtMarketCount = KeepValue(LiveExtSide().marketCount);
    const auto keepSlot = KeepValue(LiveExtSide().markets[3]);
    LiveExtSide().marketCount = 0;
    table->SetStockQuote(1, 10002, &q);
    EXPECT_EQ(+table->m_extQuotes[2].last, 3.0f);
    LiveExtSide().marketCount = 4;
    table->SetStockQuote(1, 10002, &q);
    EXPECT_EQ(+table->m_extQuotes[2].last, 9.5f);

    // No slot has the id 31 yet, which gives an empty string and not null. Slot 3 lies within the
    // count of 4 set above.
    EXPECT_STREQ(GetExtMarketName(table->GetStockByIndex(10000)), "");
    LiveExtSide().markets[3].marketId = 31;
    strcpy(LiveExtSide().markets[3].name, "甲乙期货");
    EXPECT_STREQ(GetExtMarketName(table->GetStockByIndex(10000)), "甲乙期货");

    // Price decimals of the extended markets follow the class and the price.
    EXPECT_EQ(GetPriceDecimals(table->GetStockByIndex(10000)), 1);  // class 5 above 10000
    EXPECT_EQ(GetPriceDecimals(table->GetStockByIndex(10001)), 0);  // class 2 above 4000
    EXPECT_EQ(GetPriceDecimals(table->GetStockByIndex(10002)), 1);  // 3 -> 2 -> 1, remembered
    EXPECT_EQ(+table->GetStockByIndex(10002)->decimals, 1);

    // Locals go in reverse order, so the table is destroyed before keepStockData. Clearing the
    // pointer here keeps it from naming a destroyed table in between.
    g_StockData = nullptr;
    LiveState().extMarketSwitch = false;
}

}  // namespace
