// The share-reform records and texts: deciphering over whole blocks up to the last byte, the derived
// values of each scheme type, the list's cells, filters and title, the detail pane and the report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/blowfish.h"
#include "info/logic/reform_data.h"

using namespace info;

namespace {

// The fields of one record before packing. Everything but the code defaults to zero, so a test
// sets only what its case depends on. a and t are the non-tradable and tradable shares, p0 and p1
// the prices before and on the reform day.
struct RecordSpec {
    const char* code = "000001";
    int market = 0;
    int state = 0;
    int32_t a = 0, t = 0, date = 0;
    float p0 = 0, p1 = 0;
    int type = 0;
    float ratio = 0, cash = 0, callRatio = 0, callPrice = 0;
    int32_t callDate = 0;
    float putRatio = 0, putPrice = 0;
    int32_t putDate = 0;
};

// Packs a record at the offsets ReadReformRecord expects. The code must stay within six
// characters, because byte 7 is the market. Bytes 17 to 32 are not set and stay 0, and the last
// field ends at byte 78.
std::vector<uint8_t> RecordBytes(const RecordSpec& s)
{
    std::vector<uint8_t> b(kReformRecordBytes, 0);
    std::memcpy(b.data(), s.code, std::strlen(s.code));
    b[7] = static_cast<uint8_t>(s.market);
    b[8] = static_cast<uint8_t>(s.state);
    // Copies four bytes whatever the type, so it must be given only int32_t or float values. The
    // offsets are not multiples of four, hence memcpy and not a cast pointer.
    auto put = [&b](size_t at, const void* v) { std::memcpy(b.data() + at, v, 4); };
    put(9, &s.a);
    put(13, &s.t);
    put(33, &s.date);
    put(37, &s.p0);
    put(41, &s.p1);
    b[45] = static_cast<uint8_t>(s.type);
    put(46, &s.ratio);
    put(50, &s.cash);
    put(54, &s.callRatio);
    put(58, &s.callPrice);
    put(62, &s.callDate);
    put(66, &s.putRatio);
    put(70, &s.putPrice);
    put(74, &s.putDate);
    return b;
}

ReformRecord Record(const RecordSpec& s) { return ReadReformRecord(RecordBytes(s).data()); }

// The counterpart of DecipherReformBytes. (size - 1) / 8 * 8 leaves the last 1 to 8 bytes plain,
// even when they form a full block: 16 bytes encipher 8, 17 encipher 16. The empty check is needed
// because size - 1 would wrap around at 0.
std::vector<uint8_t> Enciphered(std::vector<uint8_t> plain)
{
    const CBlowfish cipher(reinterpret_cast<const uint8_t*>(kReformKey), 13);
    if (!plain.empty()) cipher.Encrypt(plain.data(), (plain.size() - 1) / 8 * 8);
    return plain;
}

// A quote for a stock that was found. A price left at 0 means there is none, which the current
// return handles by its own fallback.
ReformStockQuote Found(const char* name, double last = 0, double close = 0, double tradable = 0)
{
    ReformStockQuote q;
    q.found = true;
    q.name = name;
    q.lastPrice = last;
    q.previousClose = close;
    q.tradableShares = tradable;
    return q;
}

}  // namespace

TEST(ReformRecords, ReadsEveryFieldAtItsOffset)
{
    // The values differ from field to field, so a swapped offset shows up, and the fractions are
    // exact in binary, so they survive the step from float to double.
    RecordSpec s;
    s.code = "600123";
    s.market = 1;
    s.state = 5;
    s.a = 12000;
    s.t = 8000;
    s.date = 20060512;
    s.p0 = 5.5f;
    s.p1 = 6.25f;
    s.type = 3;
    s.ratio = 2.5f;
    s.cash = 1.5f;
    s.callRatio = 0.5f;
    s.callPrice = 4.25f;
    s.callDate = 20070101;
    s.putRatio = 0.75f;
    s.putPrice = 3.5f;
    s.putDate = 20070202;
    const ReformRecord r = Record(s);
    EXPECT_EQ(r.code, "600123");
    EXPECT_EQ(r.market, 1);
    EXPECT_EQ(r.state, 5);
    EXPECT_EQ(r.nonTradable, 12000);
    EXPECT_EQ(r.tradable, 8000);
    EXPECT_EQ(r.date, 20060512);
    EXPECT_DOUBLE_EQ(r.priceBefore, 5.5);
    EXPECT_DOUBLE_EQ(r.priceOnDay, 6.25);
    EXPECT_EQ(r.type, 3);
    EXPECT_DOUBLE_EQ(r.ratio, 2.5);
    EXPECT_DOUBLE_EQ(r.cash, 1.5);
    EXPECT_DOUBLE_EQ(r.callRatio, 0.5);
    EXPECT_DOUBLE_EQ(r.callPrice, 4.25);
    EXPECT_EQ(r.callDate, 20070101);
    EXPECT_DOUBLE_EQ(r.putRatio, 0.75);
    EXPECT_DOUBLE_EQ(r.putPrice, 3.5);
    EXPECT_EQ(r.putDate, 20070202);

    s.state = 0xFE;  // a signed byte
    EXPECT_EQ(Record(s).state, -2);
}

// Files of every length around a block: the final partial or final full block stays as stored.
TEST(ReformRecords, DeciphersWholeBlocksUpToTheLastByte)
{
    for (size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 78u, 156u, 157u}) {
        std::vector<uint8_t> plain(length);
        // A step of 7 gives different bytes all along these lengths, so a misplaced block cannot
        // pass unnoticed.
        for (size_t i = 0; i < length; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 3);
        std::vector<uint8_t> stored = Enciphered(plain);
        // The length of the plain tail: 1 for 9 bytes, 8 for 16, 1 for 17.
        const size_t kept = length == 0 ? 0 : length - (length - 1) / 8 * 8;
        // Up to 8 bytes nothing is enciphered, so stored and plain are equal there.
        if (length > 8) {
            EXPECT_NE(stored, plain) << length;
        }
        EXPECT_TRUE(
            std::equal(plain.end() - static_cast<long>(kept), plain.end(), stored.end() - static_cast<long>(kept)))
            << length;
        DecipherReformBytes(stored);
        EXPECT_EQ(stored, plain) << length;
    }
}

TEST(ReformRecords, StoreReadsRecordsAndText)
{
    RecordSpec first, second;
    first.code = "000002";
    second.code = "600010";
    second.market = 1;
    std::vector<uint8_t> records = RecordBytes(first);
    const std::vector<uint8_t> more = RecordBytes(second);
    records.insert(records.end(), more.begin(), more.end());
    records.push_back(0x55);  // a short tail is no record
    // A section starts with ###, one digit for the market and the code: ###1600010 is 600010 in
    // market 1. The spaces around the first text check that it comes back trimmed.
    const std::string text = "###0000002\n  送股方案一 \n###1600010\n方案二\n";
    ReformStore store;
    ReadReformFiles(Enciphered(records), Enciphered({text.begin(), text.end()}), store);
    ASSERT_EQ(store.records.size(), 2u);
    EXPECT_EQ(store.schemeText, text);
    EXPECT_EQ(store.Find("600010", 1), 1);
    // The market is part of the key, so the right code in the wrong market is not found.
    EXPECT_EQ(store.Find("600010", 0), -1);
    EXPECT_EQ(ReformSchemeText(store.schemeText, 0, "000002"), "送股方案一");
    EXPECT_EQ(ReformSchemeText(store.schemeText, 1, "600010"), "方案二");
    EXPECT_EQ(ReformSchemeText(store.schemeText, 1, "000002"), "");
    EXPECT_EQ(ReformSchemeText("no sections at all", 0, "000002"), "");
    FreeReformData(store);
    EXPECT_FALSE(store.Loaded());
}

// The derived values of each scheme type, table-driven: T', A', 折算获股 and F股送股率.
TEST(ReformValues, DerivedValuesByType)
{
    struct Case {
        int type;
        float ratio, cash, p0;
        int32_t a, t;
        double tradableAfter, nonTradableAfter, converted, bonus;
    };
    // With T 5000 and A 10000, type 0 at 3 for 10 moves 1500 shares: T' 6500, A' 8500, rate 1500 /
    // 10000 = 15%. Types 1 and 3 raise T alone, by 1000 and 2000. Types 4 and 9 change nothing,
    // whatever the ratio.
    const Case cases[] = {
        {0, 3.0f, 0, 10, 10000, 5000, 6500, 8500, 3.0, 15.0},   {1, 2.0f, 0, 10, 10000, 5000, 6000, 10000, 2.0, 0.0},
        {2, 0.5f, 0, 10, 10000, 5000, 5000, 5000, 0.0, 50.0},  // halves A, keeps T
        {3, 4.0f, 0, 10, 10000, 5000, 7000, 10000, 4.0, 0.0},   {4, 4.0f, 0, 10, 10000, 5000, 5000, 10000, 0.0, 0.0},
        {0, 3.0f, 2.0f, 0, 10000, 5000, 6500, 8500, 3.0, 15.0},  // cash but P0 0: R as 折算获股
        {0, 3.0f, 0, 10, 0, 5000, 6500, -1500, 3.0, 0.0},        // A 0: the rate is 0
        {9, 3.0f, 0, 10, 10000, 5000, 5000, 10000, 0.0, 0.0},    // a type byte of 9
    };
    for (const Case& c : cases) {
        RecordSpec s;
        s.type = c.type;
        s.ratio = c.ratio;
        s.cash = c.cash;
        s.p0 = c.p0;
        s.a = c.a;
        s.t = c.t;
        const ReformRecord r = Record(s);
        SCOPED_TRACE(c.type);
        EXPECT_NEAR(ReformTradableAfter(r), c.tradableAfter, 1e-9);
        EXPECT_NEAR(ReformNonTradableAfter(r), c.nonTradableAfter, 1e-9);
        EXPECT_NEAR(ReformConvertedShares(r), c.converted, 1e-9);
        EXPECT_NEAR(ReformBonusRate(r), c.bonus, 1e-9);
    }
}

TEST(ReformValues, CashConvertsIntoSharesAndReturns)
{
    // The ratio and the cash are both per ten shares. Here 6500 shares at 10 plus 1000 of cash are
    // worth 66000, which is 16000 more than before, or 1600 shares at 10: 3.2 for every ten held,
    // against 3.0 without the cash.
    RecordSpec s;
    s.type = 0;
    s.ratio = 3.0f;
    s.cash = 2.0f;
    s.p0 = 10.0f;
    s.p1 = 8.0f;
    s.a = 10000;
    s.t = 5000;
    const ReformRecord r = Record(s);
    // ((6500 x 10 + 2 x 5000 x 0.1 - 5000 x 10) / 10) x 10 / 5000 = 3.2
    EXPECT_NEAR(ReformConvertedShares(r), 3.2, 1e-9);
    // (6500 x 8 + 5000 x 0.2 - 50000) x 100 / 50000 = 6
    EXPECT_NEAR(ReformDayReturn(r), 6.0, 1e-9);
    // (5000 x 0.2 + 9 x 6000 - 50000) x 100 / 50000 = 10
    EXPECT_NEAR(ReformCurrentReturn(r, 9.0, 6000), 10.0, 1e-9);
    // The returns divide by the value held before, T x P0, so without tradable shares they must
    // give 0. The record is built anew because r was made from the earlier values.
    s.t = 0;
    EXPECT_EQ(ReformDayReturn(Record(s)), 0);
    EXPECT_EQ(ReformCurrentReturn(Record(s), 9.0, 6000), 0);
}

TEST(ReformValues, NamesOutsideTheirTablesAreEmpty)
{
    EXPECT_STREQ(ReformStateName(5), "方案已实施");
    EXPECT_STREQ(ReformStateName(7), "");
    // The state is read as a signed byte, so a negative one can reach this lookup.
    EXPECT_STREQ(ReformStateName(-1), "");
    EXPECT_STREQ(ReformTypeName(2), "非流通股缩股");
    EXPECT_STREQ(ReformTypeName(9), "");
    EXPECT_STREQ(ReformFilterName(0), "全部");
    // Filter 0 takes everything, which shifts the states by one: filter 6 is state 5.
    EXPECT_STREQ(ReformFilterName(6), "方案已实施");
    EXPECT_STREQ(ReformFilterName(8), "");
}

TEST(ReformList, ColumnsAndCells)
{
    EXPECT_STREQ(ReformColumnAt(6).title, "F股送&股率%");
    EXPECT_EQ(ReformColumnAt(5).decimals, 3);
    EXPECT_EQ(ReformColumnAt(10).kind, 2);
    RecordSpec s;
    s.type = 2;
    s.ratio = 0.5f;
    s.cash = 1.0f;
    s.a = 10000;
    s.t = 5000;
    s.p0 = 10;
    s.state = 5;
    s.date = 20060601;
    s.callRatio = 1;
    s.callPrice = 5;
    std::vector<ReformCell> cells = ReformRowCells(Record(s), Found("股票甲", 0, 12.0, 6000));
    ASSERT_EQ(cells.size(), 11u);
    EXPECT_EQ(cells[0].text, "股票甲");
    EXPECT_EQ(cells[1].number, 0);  // 送股 only for types 0 and 1
    EXPECT_EQ(cells[2].number, 1.0);
    // Call ratio and call price are set and the put is not, so only the call is named.
    EXPECT_EQ(cells[3].text, "认购");
    EXPECT_EQ(cells[4].number, 0.5);  // 扩缩 for types 2 and 3
    EXPECT_NEAR(cells[6].number, 50.0, 1e-9);
    // No last price: the previous close. (5000 x 0.1 + 12 x 6000 - 50000) x 100 / 50000
    EXPECT_NEAR(cells[8].number, 45.0, 1e-9);
    EXPECT_EQ(cells[9].text, "方案已实施");
    EXPECT_EQ(cells[10].integer, 20060601);

    s.putRatio = 1;
    s.putPrice = 2;
    EXPECT_EQ(ReformRowCells(Record(s), Found("x"))[3].text, "认购+认沽");
    // The ratio is still 1; a price of 0 is enough to drop the call.
    s.callPrice = 0;
    EXPECT_EQ(ReformRowCells(Record(s), Found("x"))[3].text, "认沽");

    // A stock that was not found gives a row whose cells are all empty, although the record itself
    // is filled.
    for (const ReformCell& c : ReformRowCells(Record(s), ReformStockQuote{})) EXPECT_TRUE(c.empty);
}

// Filter 方案已实施 lists the records of state 5 only; the title counts them.
TEST(ReformList, FilterAndTitle)
{
    const int states[] = {0, 5, 2, 5, 6, 5, 1};
    int listed = 0;
    for (int state : states)
        if (ReformFilterAccepts(6, state)) ++listed;
    EXPECT_EQ(listed, 3);
    EXPECT_TRUE(ReformFilterAccepts(0, 4));
    EXPECT_FALSE(ReformFilterAccepts(6, 4));
    // The title takes its name from the filter and the count from the caller, so the caller has to
    // count with the same filter.
    EXPECT_EQ(ReformListTitle(6, listed), "股权改革方案一览表 (方案已实施:3)");
    EXPECT_EQ(ReformListTitle(0, 60), "股权改革方案一览表 (全部:60)");
}

TEST(ReformList, DetailShowsWarrantsThenTheScheme)
{
    RecordSpec s;
    // Without warrants the heading is left out too, and the scheme text stands alone.
    EXPECT_EQ(ReformDetailText(Record(s), "方案"), "方案");
    s.callRatio = 1.0f;
    s.callPrice = 4.5f;
    s.callDate = 20070101;
    s.putRatio = 0.5f;
    s.putPrice = 0.00001f;  // no put: its price is not above 0.0001
    EXPECT_EQ(ReformDetailText(Record(s), "方案"), "权证信息:\n认购比例:1.000 行权价格:4.500 行权日期:20070101\n方案");
}

TEST(ReformReport, SegmentsAndColours)
{
    // The same figures as in the cash conversion test, so 3.200, 6.000% and 10.000% can be
    // followed there.
    RecordSpec s;
    s.state = 5;
    s.type = 0;
    s.ratio = 3.0f;
    s.cash = 2.0f;
    s.a = 10000;
    s.t = 5000;
    s.p0 = 10.0f;
    s.p1 = 8.0f;
    s.date = 20060601;
    s.callRatio = 1.0f;
    s.callPrice = 4.5f;  // no call date: the line stays open
    const std::vector<ReformSegment> report = ReformReport(Record(s), "股票甲", "方案", 9.0, 6000);
    std::string text;
    // Joining the segments checks the wording apart from how it is split; the kinds, which tell
    // the segments apart, are checked below.
    for (const ReformSegment& seg : report) text += seg.text;
    EXPECT_EQ(text, "股票名称: 股票甲\n性质: 方案已实施\t股改类型: 非流通股送流通股\n送股比例: 3.00\n附现金: 2.00\n"
                    "附权证  : 认购权证\n认购比例: 1.000\t行权价格: 4.500\t\n流通股  (改前/改后): 5000万/6500万\n"
                    "非流通股(改前/改后): 10000万/8500万\n折算获股: 3.200\tF股送股率: 15.000%\n"
                    "股改日收益: 6.000%\t当前日收益: 10.000%\n实施日期: 20060601\n" +
                        std::string(71, '-') + "\r\n方案\n");
    EXPECT_EQ(report[5].kind, 5);  // the type name
    // Both returns, 6% and 10%, are positive and so use kind 3.
    int gains = 0;
    for (const ReformSegment& seg : report) gains += seg.kind == 3;
    EXPECT_EQ(gains, 2);
    // (6500 x 5 + 5000 x 0.2 - 50000) x 100 / 50000 = -33, which moves the line to kind 4.
    s.p1 = 5.0f;  // a loss on the reform day
    const std::vector<ReformSegment> loss = ReformReport(Record(s), "x", "", 9.0, 6000);
    bool lossShown = false;
    for (const ReformSegment& seg : loss) lossShown |= seg.kind == 4 && seg.text.find('-') != std::string::npos;
    EXPECT_TRUE(lossShown);
    s.type = 9;
    const std::vector<ReformSegment> odd = ReformReport(Record(s), "x", "", 0, 0);
    // The segment is still there with just its line end, so the positions of the later ones do not
    // shift.
    EXPECT_EQ(odd[5].text, "\n");  // a type byte of 9 has no name
}
