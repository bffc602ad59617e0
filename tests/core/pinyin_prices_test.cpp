// Pinyin initials of GBK names, price decimals and scaling, average price and warrant figures.
#include <gtest/gtest.h>

#include <memory>

#include "base/pinyin.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "market_test_util.h"
#include "tests/harness/scoped_value.h"

namespace {

TEST(Pinyin, InitialsOfGbkText)
{
    struct Case {
        const char* name;
        // The largest number of initials wanted: with 3, the four characters that give JJKJ
        // elsewhere in the table give JJK.
        int max;
        const char* initials;
    } cases[] = {
        {"\xB0\xA1", 8, "A"},  // first level-1 character
        {"\xB0\xC4", 8, "A"},  // last character before the B boundary
        {"\xB0\xC5", 8, "B"},
        {"\xD4\xD1", 8, "Z"},
        {"\xD7\xF9", 8, "Z"},                    // last level-1 character
        {"\xA3\xC1\xA3\xE2\xA3\xB3", 8, "AB3"},  // full-width A, b, 3
        {"\xA1\xA1", 8, "?"},                    // full-width blank: no initial
        {"\xE7\xFB\xE6\xEB", 8, "KQ"},           // level-2 characters from the table
        {"\xF7\xFE", 8, "Z"},                    // last level-2 character
        {"\xF7\xFF\xB0\xA1", 8, "A"},            // an unused cell gives no initial
        {"\xF8\xA1\xD9\x40", 8, "??"},           // outside the table's rows and columns
        {"XD甲金科技", 8, "JJKJ"},
        {"XR甲金", 8, "JJ"},
        {"DR乙木", 8, "YM"},
        {"ST 甲 金", 8, "STJJ"},
        {"甲金科技", 3, "JJK"},
        {"abc", 8, "ABC"},
        {"", 8, ""},
    };
    // Level-1 characters are sorted by pinyin, so boundaries decide: B0C4 is still A, B0C5 already
    // B. Level 2 is not in that order and needs a table. The cases also show that the prefixes XD,
    // XR and DR are dropped, while ST stays and blanks vanish.
    for (const Case& c : cases) EXPECT_STREQ(GetPinyinInitials(c.name, c.max), c.initials) << c.name;
    EXPECT_STREQ(GetPinyinInitials(nullptr, 8), "");

    const char* next = "x";
    EXPECT_EQ(GetGbkPinyinInitial("", &next), 0);
    // A null next pointer together with the result 0 marks the end of the text for a caller that
    // steps through it.
    EXPECT_EQ(next, nullptr);
    const char text[] = "\xB0\xA1z";
    // The single step gives a small letter; the capitals in the cases above come from
    // GetPinyinInitials.
    EXPECT_EQ(GetGbkPinyinInitial(text, &next), 'a');
    EXPECT_EQ(next, text + 2);
    const char cut[] = "\xB0";  // a lead byte at the very end
    EXPECT_EQ(GetGbkPinyinInitial(cut, &next), '\xB0');
    // A lone lead byte is returned as it is and advances by one, so next stops at the terminator
    // and not behind it.
    EXPECT_EQ(next, cut + 1);
}

// A zeroed stock with just the fields these tests need. The unit of 100 is the number of shares in
// a lot, by which the average price multiplies the volume.
STOCKRECORD MakeStock(int market, const char* code, const char* name = "甲金科技")
{
    STOCKRECORD s{};
    s.market = static_cast<uint8_t>(market);
    s.klass = 1;
    s.unit = 100.0f;
    strcpy(s.code, code);
    strcpy(s.name, name);
    return s;
}

TEST(Prices, DecimalsOfExchangeCodes)
{
    struct Case {
        int market;
        const char* code;
        int decimals;
    } cases[] = {
        {1, "900901", 3}, {1, "999999", 2}, {1, "600000", 2}, {1, "201000", 3}, {1, "510050", 3}, {0, "131801", 3},
        {0, "130001", 2}, {0, "159901", 3}, {0, "160105", 3}, {0, "184688", 3}, {0, "030001", 3}, {0, "080001", 3},
        {0, "420001", 3}, {0, "000001", 2}, {0, "399001", 2}, {0, "100001", 2},
    };
    for (const Case& c : cases) {
        // The class stays 1 for all cases, so the differences come from market and code.
        STOCKRECORD s = MakeStock(c.market, c.code);
        EXPECT_EQ(GetPriceDecimals(&s), c.decimals) << c.market << " " << c.code;
    }
    EXPECT_EQ(GetPriceDecimals(nullptr), 0);
}

TEST(Prices, ScalingAndAveragePrice)
{
    STOCKRECORD s = MakeStock(1, "600000");
    // Variant 0 takes the divisor from the stock, 1000 for class 1, while 4 and 5 fix it at 10,000
    // and 100,000. PriceToInt is the inverse, and with a fixed variant it works without a stock.
    EXPECT_FLOAT_EQ(ScalePrice(12345, &s, 0), 12.345f);
    EXPECT_FLOAT_EQ(ScalePrice(12345, &s, 4), 1.2345f);
    EXPECT_FLOAT_EQ(ScalePrice(12345, &s, 5), 0.12345f);
    EXPECT_EQ(PriceToInt(12.345f, &s, 0), 12345);
    EXPECT_EQ(PriceToInt(1.2345f, nullptr, 4), 12345);
    EXPECT_EQ(PriceToInt(0.12345f, nullptr, 5), 12345);
    // Class 4 moves the divisor of variant 0 to 10,000.
    s.klass = 4;
    EXPECT_FLOAT_EQ(ScalePrice(12345, &s, 0), 1.2345f);
    EXPECT_EQ(PriceToInt(1.2345f, &s, 0), 12345);
    // The scaled price does not fit an int, and the result is 0 rather than an undefined
    // conversion.
    EXPECT_EQ(PriceToInt(1e30f, &s, 0), 0);
    s.klass = 1;

    QUOTERECORD q{};
    q.prevClose = 10.0f;
    q.last = 10.5f;
    EXPECT_FLOAT_EQ(GetStockAvgPrice(&s, &q), 10.0f);  // nothing traded
    q.volume = 10;                                     // 1,000 shares
    q.raw140 = static_cast<uint16_t>(50 << 6);         // and 50 odd shares
    // 10 lots x 100 + 50 odd shares = 1050 shares, and 10,710 / 1050 = 10.2. Without the odd
    // shares, kept above the low six bits of raw140, it would be 10.71.
    q.amount = 10.2f * 1050;
    EXPECT_NEAR(GetStockAvgPrice(&s, &q), 10.2f, 1e-4);
    EXPECT_FLOAT_EQ(GetStockAvgPrice(nullptr, &q), 0.001f);

    STOCKRECORD repo = MakeStock(1, "201000");
    // For this code the last price is returned, not amount by shares.
    EXPECT_FLOAT_EQ(GetStockAvgPrice(&repo, &q), 10.5f);
    STOCKRECORD index = MakeStock(1, "999999");
    // An index uses value56 first, then askPrice[2] when that is zero, and the previous close when
    // both are zero.
    q.value56.f = 3000.5f;
    EXPECT_FLOAT_EQ(GetStockAvgPrice(&index, &q), 3000.5f);
    q.value56.f = 0.0f;
    q.askPrice[2] = 2999.0f;
    EXPECT_FLOAT_EQ(GetStockAvgPrice(&index, &q), 2999.0f);
    q.askPrice[2] = 0.0f;
    EXPECT_FLOAT_EQ(GetStockAvgPrice(&index, &q), 10.0f);

    STOCKRECORD noLot = MakeStock(1, "600001");
    noLot.unit = 0.0f;
    q.raw140 = 0;
    EXPECT_FLOAT_EQ(GetStockAvgPrice(&noLot, &q), 10.0f);  // no shares to divide by
}

TEST(Prices, WarrantFiguresAndResetLastPrice)
{
    const auto keepStockData = KeepValue(g_StockData);
    MarketFolder market;
    std::vector<STOCKRECORD> rows = market.Data().market[1].stocks;
    STOCKRECORD* warrant = nullptr;
    STOCKRECORD* share = nullptr;
    for (STOCKRECORD& r : rows) {
        if (!warrant && strncmp(r.code, "580", 3) == 0) warrant = &r;
        if (!share && strncmp(r.code, "600", 3) == 0) share = &r;
    }
    ASSERT_TRUE(warrant && share);
    // The rows are a copy of the fixture's data. Giving them known codes and figures has an effect
    // only because the stock file is written again before the load.
    strcpy(warrant->code, "580000");
    strcpy(warrant->name, "甲金CWB1");
    warrant->base[BF_WXZC] = 0.5f;    // exercise ratio
    warrant->base[BF_TZMGJZ] = 8.0f;  // strike
    strcpy(share->code, "600000");
    WriteStockFileOfLength(market.Path("SHex.TNF"), rows, 50 + 250LL * rows.size());

    // One group of two, which links the warrant to its underlying share.
    WriteRelationFile(market.Path("relation.dat"), {{{1, "580000"}, {1, "600000"}}});
    CCapitalTable capital;
    // Declared before the table, so it is destroyed after the table that was given its address.
    CStockDataMgr table;
    table.SetCapitalTable(&capital);
    ASSERT_EQ(table.LoadStockTables(false), 1);
    // The warrant functions and ResetLastPrice take no table argument, so the process-wide pointer
    // has to name this one before they are called.
    g_StockData = &table;

    const STOCKRECORD* w = table.GetStockByCode("580000", 1);
    const STOCKRECORD* s = table.GetStockByCode("600000", 1);
    EXPECT_EQ(GetWarrantUnderlying(w), s);
    EXPECT_EQ(GetWarrantUnderlying(s), nullptr);
    EXPECT_EQ(GetWarrantSide(w), 1);
    // A copy that differs in name alone, which shows that the side is read from the name. A P at
    // the very start, with nothing before it, gives no side.
    STOCKRECORD put = *w;
    strcpy(put.name, "甲金P1");
    EXPECT_EQ(GetWarrantSide(&put), -1);
    strcpy(put.name, "P1");
    EXPECT_EQ(GetWarrantSide(&put), 0);

    QUOTERECORD sq{};
    sq.last = 10.0f;
    table.SetStockQuote(1, s->index - table.GetMarketStockCount(0), &sq);
    QUOTERECORD wq{};
    wq.last = 1.5f;
    float leverage = -1, intrinsic = -1, premium = -1;
    // W / R = 1.5 / 0.5 = 3, so leverage is 10 / 3, the intrinsic value (10 - 8) x 0.5 = 1 and the
    // premium (11 / 10 - 1) x 100 = 10.
    CalcWarrantIndicators(w, &wq, &leverage, &intrinsic, &premium);
    EXPECT_NEAR(leverage, 10.0 / 3.0, 1e-4);  // S / (W / R)
    EXPECT_NEAR(intrinsic, 1.0, 1e-4);        // (S - K) x R
    EXPECT_NEAR(premium, 10.0, 1e-3);         // ((W / R + K) / S - 1) x 100
    put = *w;
    strcpy(put.name, "甲金P1");
    CalcWarrantIndicators(&put, &wq, &leverage, &intrinsic, &premium);
    // (8 - 10) x 0.5 = -1: a put out of the money keeps its negative value and is not cut off at
    // zero. The premium is (1 - 5 / 10) x 100 = 50.
    EXPECT_NEAR(intrinsic, -1.0, 1e-4);  // (K - S) x R
    EXPECT_NEAR(premium, 50.0, 1e-3);    // (1 - (K - W / R) / S) x 100

    QUOTERECORD check;
    // The quote is read back from the table before and after the reset, since it is the stored
    // quote that changes and not the local sq.
    table.GetStockQuote(table.GetStockByIndex(s->index), &check);
    EXPECT_EQ(+check.last, 10.0f);
    ResetLastPrice(s);
    table.GetStockQuote(table.GetStockByIndex(s->index), &check);
    EXPECT_EQ(+check.last, 0.0f);

    // The table is a local object, so the pointer is cleared before it goes; keepStockData then
    // puts the earlier value back.
    g_StockData = nullptr;
}

}  // namespace
