// The quote panel's figures at 10:30 (sixty trading minutes into the day), the extended-market row tables,
// the list paging record and the related-instrument stepping, on records built here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "units/panels/logic/panel_figures.h"
#include "units/panels/logic/panel_rows.h"

using namespace units::panels;

namespace {

// Builds a stock with the defaults the tests share; a test overrides what it needs afterwards. The
// record starts zeroed and strncpy copies at most one byte less than the field, so a long code or
// name is cut but still ends in a null.
STOCKRECORD Record(const char* code, int market, const char* name)
{
    STOCKRECORD s = {};
    std::strncpy(s.code, code, sizeof s.code - 1);
    std::strncpy(s.name, name, sizeof s.name - 1);
    s.market = static_cast<uint8_t>(market);
    s.klass = 1;
    s.decimals = 2;
    s.unit = 100;
    s.ZBNB = 12;
    return s;
}

// Derives open, high and low from two prices so that the range holds both. A last of 0 means no
// trade yet and must not become the low: Quote(10, 0) gives high 10 and low 10, while Quote(10,
// 10.3) gives high 10.3 and low 10.
QUOTERECORD Quote(float prevClose, float last)
{
    QUOTERECORD q = {};
    q.prevClose = prevClose;
    q.last = last;
    q.open = prevClose;
    q.high = last > prevClose ? last : prevClose;
    q.low = last > 0 && last < prevClose ? last : prevClose;
    return q;
}

// Sixty minutes of the sessions (9:30-11:30, 13:00-15:00) have passed at 10:30.
constexpr int kMinutesAt1030 = 60;

}  // namespace

// Takes one ordinary share through nearly every figure. The inputs are round numbers chosen to be
// checked by hand, so changing one usually moves several expectations below.
TEST(PanelStockFigures, ShanghaiShareAtHalfPastTen)
{
    STOCKRECORD s = Record("600123", 1, "甲乙科技");
    s.LTAG = 50000;  // 万 shares
    s.base[BF_ZGB] = 100000;
    s.base[BF_JLY] = 30000;  // half-year profit, 万
    s.base[BF_JZC] = 200000;
    s.ZBNB = 6;
    // Sets the volume ratio: 120000 lots in 60 minutes is 2000 a minute, twice the 1000 given
    // here.
    s.hostValue = 1000;  // lots a minute
    QUOTERECORD q = Quote(10.0f, 10.3f);
    q.open = 10.1f;
    q.high = 10.5f;
    q.low = 9.9f;
    q.volume = 120000;
    q.value36 = 50;
    q.value44 = 70000;
    q.value48 = 50000;
    // The five levels add up to 800 bid and 400 ask.
    const int bids[5] = {300, 200, 100, 100, 100}, asks[5] = {100, 100, 100, 50, 50};
    for (int k = 0; k < 5; ++k) {
        q.bidPrice[k] = 10.29f - 0.01f * k;
        q.askPrice[k] = 10.30f + 0.01f * k;
        q.bidVolume[k] = bids[k];
        q.askVolume[k] = asks[k];
    }
    // Carries what the stock and quote records do not supply here: minutes traded, price limits
    // and the average.
    FigureInputs in;
    in.tradeMinutes = kMinutesAt1030;
    in.limitUp = 11.0f;
    in.limitDown = 9.0f;
    in.average = 10.21f;
    StockFigures f;
    ComputeStockFigures(s, q, in, &f);

    EXPECT_EQ(f.totalBid, 800u);
    EXPECT_EQ(f.totalAsk, 400u);
    EXPECT_EQ(f.bidDiff, 400);
    // The difference of 400 as a percentage of both sides together, 800 + 400 = 1200, about 33.33.
    EXPECT_NEAR(f.bidRatio, 400.0 * 100 / 1200, 1e-4);
    EXPECT_FLOAT_EQ(f.last, 10.3f);
    EXPECT_NEAR(f.change, 0.3, 1e-5);
    EXPECT_NEAR(f.changePercent, 3.0, 1e-4);
    EXPECT_NEAR(f.volumeRatio, 120000.0 / 60 / 1000, 1e-5);
    // In percent: 120000 lots of 100 shares are 12 million, against 50000 万 = 500 million
    // circulating, which is 2.4.
    EXPECT_NEAR(f.turnover, 120000.0 * 100 / (50000.0 * 100), 1e-5);
    // Half-year profit times two over the capital: 0.6 a share a year.
    EXPECT_NEAR(f.pe, 10.3 / 0.6, 1e-3);
    // The profit as reported, 30000 / 100000 = 0.3, without the doubling to a full year that the
    // price-earnings ratio above uses.
    EXPECT_NEAR(f.earningsPerShare, 0.3, 1e-6);
    EXPECT_NEAR(f.netAssetsPerShare, 2.0, 1e-6);
    EXPECT_NEAR(f.limitUp, 11.0, 1e-5);
    EXPECT_NEAR(f.limitDown, 9.0, 1e-5);
    EXPECT_FLOAT_EQ(f.average, 10.21f);
    EXPECT_EQ(f.currentVolume, 50u);
    // The expected outer volume equals value48 and the inner one value44; swapping the two fields
    // would still add up to the volume of 120000, so they are checked one by one.
    EXPECT_EQ(f.outer, 50000u);
    EXPECT_EQ(f.inner, 70000u);
    EXPECT_EQ(f.volume, 120000u);
    EXPECT_FLOAT_EQ(f.totalShares, 100000.0f);
    EXPECT_FLOAT_EQ(f.circShares, 50000.0f);
}

// Before the first trade last is 0, but equal best bid and ask prices give a price to compare:
// 10.2 - 10.0 = 0.2, or 2 percent. It serves the change alone, since the last price is still
// expected to be 0.
TEST(PanelStockFigures, CallAuctionTakesTheMatchedBid)
{
    STOCKRECORD s = Record("000001", 0, "甲乙银行");
    QUOTERECORD q = Quote(10.0f, 0.0f);
    q.bidPrice[0] = q.askPrice[0] = 10.2f;
    q.bidVolume[0] = 500;
    q.askVolume[0] = 300;
    StockFigures f;
    ComputeStockFigures(s, q, FigureInputs(), &f);
    EXPECT_EQ(f.last, 0.0f);
    EXPECT_NEAR(f.change, 0.2, 1e-5);
    EXPECT_NEAR(f.changePercent, 2.0, 1e-4);

    // Bid and ask apart: no price to compare, no change.
    q.askPrice[0] = 10.25f;
    // f still holds 0.2 and 2.0 from the run above, so the zeros also show that a call clears what
    // an earlier one left.
    ComputeStockFigures(s, q, FigureInputs(), &f);
    EXPECT_EQ(f.change, 0.0f);
    EXPECT_EQ(f.changePercent, 0.0f);
}

TEST(PanelStockFigures, EtfOnEachExchange)
{
    const float iopv = 1.031f;
    // Shenzhen: the previous IOPV is the extra value (unit value x 100) over 100.
    STOCKRECORD sz = Record("159901", 0, "深证ETF");
    QUOTERECORD q = Quote(1.02f, 1.03f);
    q.value56.f = 102.5f;
    // Puts the bytes of the float into the raw field as they are; an assignment could convert the
    // value instead.
    std::memcpy(q.raw146, &iopv, sizeof iopv);
    StockFigures f;
    FigureInputs in;
    // The three values used in this test are 0 for Shenzhen, 1 for Shanghai and -1 for a fund on
    // neither list.
    in.etfMarket = 0;
    ComputeStockFigures(sz, q, in, &f);
    EXPECT_NEAR(f.prevIopv, 1.025, 1e-6);
    EXPECT_FLOAT_EQ(f.extraIopv, iopv);
    EXPECT_FLOAT_EQ(f.extraValue, 102.5f);

    // Shanghai: the previous close of the table's value code.
    STOCKRECORD sh = Record("510050", 1, "上证ETF");
    in.etfMarket = 1;
    in.shanghaiEtfPrevIopv = 2.512f;
    // q still carries 102.5 in its extra value, so a result of 2.512 shows that the Shanghai
    // branch does not take 1.025 from the quote.
    ComputeStockFigures(sh, q, in, &f);
    EXPECT_FLOAT_EQ(f.prevIopv, 2.512f);
    // Any other fund has none.
    in.etfMarket = -1;
    // The Shanghai value of 2.512 is still set in the inputs; the market of -1 alone must keep it
    // out.
    ComputeStockFigures(sh, q, in, &f);
    EXPECT_EQ(f.prevIopv, 0.0f);
}

TEST(PanelStockFigures, WarrantAndGovernmentBond)
{
    STOCKRECORD w = Record("580001", 1, "甲乙认购");
    FigureInputs in;
    // The flag, not the stock's code, lets the three warrant figures through: the same record is
    // run again below with the flag off and the figures still filled in.
    in.warrant = true;
    in.warrantFigures[0] = 3.5f;
    in.warrantFigures[1] = 0.8f;
    in.warrantFigures[2] = 12.5f;
    StockFigures f;
    ComputeStockFigures(w, Quote(1.0f, 1.05f), in, &f);
    EXPECT_FLOAT_EQ(f.leverage, 3.5f);
    EXPECT_FLOAT_EQ(f.warrantValue, 0.8f);
    EXPECT_FLOAT_EQ(f.premium, 12.5f);
    // Other stocks ignore the warrant figures.
    in.warrant = false;
    ComputeStockFigures(w, Quote(1.0f, 1.05f), in, &f);
    EXPECT_EQ(f.leverage, 0.0f);

    STOCKRECORD bond = Record("010107", 1, "21国债");
    QUOTERECORD q = Quote(100.2f, 100.5f);
    // The same field that holds a fund's extra value holds the accrued interest for a bond.
    q.value56.f = 1.83f;  // accrued interest
    // The yield sits above the two lowest bits in hundredths: (345 << 2) | 1 = 1381, and 1381 >> 2
    // = 345, or 3.45. The low bit is set so that a missing shift would show up in the result.
    q.raw140 = static_cast<uint16_t>((345 << 2) | 1);
    ComputeStockFigures(bond, q, FigureInputs(), &f);
    EXPECT_FLOAT_EQ(f.extraValue, 1.83f);
    EXPECT_NEAR(f.yieldValue, 3.45, 1e-5);
}

// Volume, bid volume, minutes and hostValue are all filled in, so outside a replay the volume
// ratio would be 1000 / 60 / 10, about 1.67. The zeros below can therefore come from the replay
// flag alone.
TEST(PanelStockFigures, ReplayKeepsOnlyThePreviousCloseAndPrices)
{
    STOCKRECORD s = Record("600126", 1, "甲乙");
    QUOTERECORD q = Quote(10.0f, 10.3f);
    q.volume = 1000;
    q.bidVolume[0] = 100;
    FigureInputs in;
    in.replay = true;
    in.tradeMinutes = 60;
    s.hostValue = 10;
    StockFigures f;
    ComputeStockFigures(s, q, in, &f);
    EXPECT_FLOAT_EQ(f.prevClose, 10.0f);
    EXPECT_EQ(f.volume, 0u);
    EXPECT_EQ(f.totalBid, 0u);
    EXPECT_EQ(f.volumeRatio, 0.0f);
    EXPECT_EQ(f.average, 0.0f);
}

namespace {

// The six market index quotes: composite quotes carry the class amounts in their price fields.
std::vector<QUOTERECORD> MarketQuotes()
{
    // Two groups of three quotes, Shenzhen at 0 to 2 and Shanghai at 3 to 5, ordered composite, A
    // shares, B shares. Shanghai amounts are twice the Shenzhen ones, so an expected amount tells
    // which market it was read from.
    std::vector<QUOTERECORD> m(MI_COUNT);
    for (int side = 0; side < 2; ++side) {
        QUOTERECORD& c = m[side * 3];
        const float k = side == 0 ? 1.0f : 2.0f;
        c.bidPrice[0] = 10e8f * k;  // funds
        c.bidPrice[1] = 11e8f * k;  // bonds
        c.bidPrice[2] = 12e8f * k;  // government bonds
        c.askPrice[0] = 13e8f * k;  // warrants
        c.askPrice[1] = 14e8f * k;  // others
        c.volume = side == 0 ? 4000000u : 6000000u;
        m[side * 3 + 1].amount = 500e8f * k;  // A shares
        m[side * 3 + 2].amount = 3e8f * k;    // B shares
    }
    return m;
}

}  // namespace

// Runs the same index quote under three codes, so the class amounts can differ through the choice
// of market alone. 000300 covers both markets and expects their sums: 500e8 + 1000e8 = 1500e8 for
// A shares and 4000000 + 6000000 = 10000000 for the volume.
TEST(PanelIndexFigures, ByMarket)
{
    const std::vector<QUOTERECORD> markets = MarketQuotes();
    struct Case {
        const char* code;
        int market;
        double a, gov, fund, volume;
    } cases[] = {
        {"399106", 0, 500e8, 12e8, 10e8, 4000000.0},
        {"999999", 1, 1000e8, 24e8, 20e8, 6000000.0},
        {"000300", 1, 1500e8, 36e8, 30e8, 10000000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        STOCKRECORD s = Record(c.code, c.market, "指数");
        QUOTERECORD q = Quote(3000.0f, 3030.0f);
        q.high = 3050.0f;
        q.low = 2990.0f;
        q.volume = 123456;
        q.amount = 9.5e9f;
        // An index has no order book; the level-one volumes carry the counts of rising and falling
        // stocks instead.
        q.bidVolume[0] = 812;  // rising
        q.askVolume[0] = 407;  // falling
        q.value44 = 1000;
        q.value48 = 2000;
        FigureInputs in;
        // A bare pointer to the first of MI_COUNT quotes; the vector has to outlive the compute
        // call.
        in.marketQuotes = markets.data();
        in.totals.circCapital = 200000;
        IndexFigures f;
        ComputeIndexFigures(s, q, in, &f);
        EXPECT_NEAR(f.classAmount[IC_A], c.a, c.a * 1e-6);
        EXPECT_NEAR(f.classAmount[IC_GOVBOND], c.gov, c.gov * 1e-6);
        EXPECT_NEAR(f.classAmount[IC_FUND], c.fund, c.fund * 1e-6);
        // The remaining classes are checked as ratios to the fund amount, which are the same in
        // both markets and so also in their sum: 11e8 to 10e8 is 1.1 for bonds. B shares are
        // likewise 3e8 to 500e8 of the A shares.
        EXPECT_NEAR(f.classAmount[IC_BOND], c.fund * 1.1, c.fund * 1e-6);
        EXPECT_NEAR(f.classAmount[IC_WARRANT], c.fund * 1.3, c.fund * 1e-6);
        EXPECT_NEAR(f.classAmount[IC_OTHER], c.fund * 1.4, c.fund * 1e-6);
        EXPECT_NEAR(f.classAmount[IC_B], c.a * 3e8 / 500e8, c.a * 1e-8);
        EXPECT_FLOAT_EQ(f.latest, 3030.0f);
        EXPECT_NEAR(f.change, 30.0, 1e-3);
        EXPECT_NEAR(f.changePercent, 1.0, 1e-5);
        // The day's range over the previous close: (3050 - 2990) / 3000 is 2 percent.
        EXPECT_NEAR(f.amplitude, 2.0, 1e-5);
        EXPECT_EQ(f.rising, 812u);
        EXPECT_EQ(f.falling, 407u);
        EXPECT_EQ(f.outer, 2000u);
        EXPECT_EQ(f.inner, 1000u);
        // Uses the volume of the chosen market's composite quote, not the 123456 of the index
        // quote itself: 4000000 / 200000 = 20 for the first case.
        EXPECT_NEAR(f.turnover, c.volume / 200000.0, 1e-5);
        // Market 1 alone does not identify 000300, so its code is tested first and gives 2; the
        // other two return their own market.
        EXPECT_EQ(IndexMarketSelector(s), IsCsi300Code(c.code) ? 2 : c.market);
    }
}

TEST(PanelIndexFigures, NoTradeYetAndReplay)
{
    const std::vector<QUOTERECORD> markets = MarketQuotes();
    STOCKRECORD s = Record("999999", 1, "指数");
    FigureInputs in;
    in.marketQuotes = markets.data();
    IndexFigures f;
    ComputeIndexFigures(s, Quote(3000.0f, 0.0f), in, &f);
    EXPECT_EQ(f.latest, 0.0f);
    EXPECT_EQ(f.change, 0.0f);
    EXPECT_EQ(f.turnover, 0.0f);  // no circulating capital
    in.replay = true;
    // f is reused and the quote now has a last price, so the zeros below show that a replay drops
    // it while the previous close is still filled in.
    ComputeIndexFigures(s, Quote(3000.0f, 3030.0f), in, &f);
    EXPECT_FLOAT_EQ(f.prevClose, 3000.0f);
    EXPECT_EQ(f.latest, 0.0f);
    EXPECT_EQ(f.classAmount[IC_A], 0.0f);
}

// The capital is 1000, of which 100 is BF_HG and 200 is BF_BG. An A share is valued on 1000 - 100
// - 200 = 700 and a B share on 200, whereas the total capital is 900 for every type. The factor
// 1e4 turns 万 shares into shares, so 700 at 10.0 gives 70 million.
TEST(PanelMarketTotals, ShareOfEachKind)
{
    STOCKRECORD s = Record("000010", 0, "甲乙");
    s.base[BF_ZGB] = 1000;
    s.base[BF_HG] = 100;
    s.base[BF_BG] = 200;
    s.LTAG = 500;
    struct Case {
        int type;
        float last;
        double totalValue, circValue;
    } cases[] = {
        {0, 10.0f, (1000 - 100 - 200) * 10.0 * 1e4, 10.0 * 500 * 1e4},  // A share
        {0, 0.0f, (1000 - 100 - 200) * 8.0 * 1e4, 8.0 * 500 * 1e4},     // untraded: previous close 8
        {6, 10.0f, 0, 0},                                               // a fund adds capital only
        {7, 10.0f, 200 * 10.0 * 0.9 * 1e4, 10.0 * 0.9 * 500 * 1e4},     // Shenzhen B at 0.9
        {17, 10.0f, 200 * 10.0 * 7.0 * 1e4, 10.0 * 7.0 * 500 * 1e4},    // Shanghai B at 7.0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Fresh for each case, because AddToMarketTotals adds to what is already there.
        TotalsSums sums;
        QUOTERECORD q = Quote(8.0f, c.last);
        AddToMarketTotals(sums, c.type, s, q, 0.9f, 7.0f);
        EXPECT_DOUBLE_EQ(sums.totalCapital, 900.0);
        EXPECT_DOUBLE_EQ(sums.circCapital, 500.0);
        // The tolerance scales with the expected value, so for the fund it is 0 and the sum must
        // be exactly zero.
        EXPECT_NEAR(sums.totalValue, c.totalValue, c.totalValue * 1e-6);
        EXPECT_NEAR(sums.circValue, c.circValue, c.circValue * 1e-6);
    }
    EXPECT_TRUE(CountsInMarketTotals(0, 0, 8));
    // The first argument picks the market: 1 refuses a stock of market 0, while 2 above and below
    // is the wider choice that still leaves out some types.
    EXPECT_FALSE(CountsInMarketTotals(1, 0, 0));
    EXPECT_TRUE(CountsInMarketTotals(2, 1, 17));
    EXPECT_FALSE(CountsInMarketTotals(2, 0, 19));  // Shenzhen ETFs and bonds are not counted
    EXPECT_FALSE(CountsInMarketTotals(2, 0, 1));
}

// --- The extended-market row tables ---

namespace {

// Returns the first row with the label, or null if there is none. The pointer leads into t.rows,
// so it is dead once the table is rebuilt or goes away.
const PanelRow* Find(const ExtPanelTable& t, const char* label)
{
    for (const PanelRow& r : t.rows)
        if (std::strcmp(r.label, label) == 0) return &r;
    return nullptr;
}

// The value entry of a one-column row: the entry after its label.
const PanelRow* ValueOf(const ExtPanelTable& t, const char* label)
{
    // Writing k + 1 < size keeps the entry after a label within bounds and, unlike size - 1, does
    // not wrap round on an empty table. A matching row that is not of kind RK_LABEL holds its own
    // value and is returned itself.
    for (size_t k = 0; k + 1 < t.rows.size(); ++k)
        if (std::strcmp(t.rows[k].label, label) == 0) return t.rows[k].kind == RK_LABEL ? &t.rows[k + 1] : &t.rows[k];
    return nullptr;
}

}  // namespace

TEST(PanelExtRows, TableByClass)
{
    // Class alone does not fix the layout. Class 6 has pitch 23 in market 38 but 30 in market 30,
    // and class 1 in market 27 changes from 20 to 30 when it is an index.
    struct Case {
        int klass, market;
        bool index;
        int rowPitch, separatorPitch;
        const char* firstLabel;
        bool hasOrderCounts;
        bool endsWithMarket;
    } cases[] = {
        {3, 47, false, 22, 6, "委比", false, true}, {6, 38, false, 23, 8, "委比", true, false},
        {6, 30, false, 30, 8, "现价", false, true}, {5, 30, false, 30, 8, "现价", false, true},
        {1, 27, true, 30, 8, "现价", false, true},  {4, 40, false, 30, 8, "现价", false, true},
        {2, 31, false, 19, 5, "委比", true, false}, {1, 27, false, 20, 6, "委比", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.klass << " market " << c.market);
        STOCKRECORD s = Record("HK0001", c.market, "甲乙");
        s.klass = static_cast<uint8_t>(c.klass);
        ExtPanelInput in;
        // The input keeps a pointer, so s has to live until the rows are built.
        in.stock = &s;
        in.isIndex = c.index;
        in.marketName = "市场甲";
        in.quote = Quote(10.0f, 10.2f);
        ExtPanelTable t = BuildExtPanelRows(in);
        EXPECT_EQ(t.rowPitch, c.rowPitch);
        EXPECT_EQ(t.separatorPitch, c.separatorPitch);
        // Stops the test on an empty table, since rows[0] and rows.back() are used next.
        ASSERT_FALSE(t.rows.empty());
        EXPECT_STREQ(t.rows[0].label, c.firstLabel);
        // The label 买一 appears just in the layouts with order counts, so its presence stands for
        // them.
        EXPECT_EQ(Find(t, "买一") != nullptr, c.hasOrderCounts);
        if (c.endsWithMarket) {
            EXPECT_EQ(t.rows.back().kind, RK_TEXT);
            EXPECT_STREQ(t.rows.back().text, "市场甲");
        } else {
            EXPECT_STREQ(t.rows.back().label, "内盘");
        }
    }
}

TEST(PanelExtRows, FuturesBookRatioFromLevelOne)
{
    STOCKRECORD s = Record("IF01", 47, "期货");
    s.klass = 3;
    ExtPanelInput in;
    in.stock = &s;
    in.quote = Quote(3000.0f, 3010.0f);
    in.quote.bidPrice[0] = 3009;
    in.quote.askPrice[0] = 3010;
    in.quote.bidVolume[0] = 300;
    in.quote.askVolume[0] = 100;
    // Counting these levels would give (28300 - 152) / 28452, about 98.9 percent, instead of the
    // (300 - 100) / 400 = 50 percent expected from level one.
    for (int k = 1; k < 5; ++k) {  // the deeper levels do not count for futures
        in.quote.bidVolume[k] = 7000;
        in.quote.askVolume[k] = 13;
    }
    ExtPanelTable t = BuildExtPanelRows(in);
    EXPECT_NEAR(Find(t, "委比")->value, 50.0, 1e-4);
    EXPECT_EQ(Find(t, "委差")->intValue, 200);
    // Without a last price neither is shown.
    in.quote.last = 0;
    t = BuildExtPanelRows(in);
    // The rows stay in the table and carry the no-data mark, so the label is still found; a 0
    // would read as a real balance.
    EXPECT_TRUE(IsNoData(Find(t, "委比")->value));
    EXPECT_TRUE(IsNoData(Find(t, "委差")->intValue));
    EXPECT_TRUE(IsNoData(Find(t, "持仓差")->intValue));
}

// Starts untraded, then trades, then loses its previous close, rebuilding the table from the same
// input after each change.
TEST(PanelExtRows, DerivedValuesNeedATrade)
{
    STOCKRECORD s = Record("HK0002", 31, "甲乙");
    s.klass = 2;
    ExtPanelInput in;
    in.stock = &s;
    in.quote = Quote(10.0f, 0.0f);
    in.quote.open = 10.1f;
    ExtPanelTable t = BuildExtPanelRows(in);
    EXPECT_TRUE(IsNoData(Find(t, "涨幅")->value));
    EXPECT_TRUE(IsNoData(Find(t, "振幅")->value));
    // The open comes straight from the quote, so it shows although nothing derived from a last
    // price does.
    EXPECT_FLOAT_EQ(Find(t, "今开")->value, 10.1f);

    // Traded: an average inside the day's range shows, one above the high does not.
    in.quote.last = 10.2f;
    in.quote.high = 10.3f;
    in.quote.low = 9.9f;
    in.quote.volume = 1000;
    // The amount is volume times price times the 100 shares of a lot, so dividing back gives an
    // average of 10.1, inside 9.9 to 10.3. The 10.4 used further down lies above the high.
    in.quote.amount = 1000 * 10.1f * 100;
    t = BuildExtPanelRows(in);
    EXPECT_NEAR(Find(t, "均价")->value, 10.1, 1e-4);
    EXPECT_NEAR(Find(t, "涨幅")->value, 2.0, 1e-4);
    in.quote.amount = 1000 * 10.4f * 100;
    t = BuildExtPanelRows(in);
    EXPECT_TRUE(IsNoData(Find(t, "均价")->value));
    // The open stands for the base without a previous close.
    in.quote.prevClose = 0;
    t = BuildExtPanelRows(in);
    // With the previous close at 0 the change is taken from the open: 10.2 - 10.1 = 0.1.
    EXPECT_NEAR(Find(t, "涨跌")->value, 10.2 - 10.1, 1e-4);
    // Passes both when the row is absent and when it is there without data.
    EXPECT_TRUE(IsNoData(Find(t, "前收") != nullptr ? Find(t, "前收")->value : NoDataFloat()));
}

TEST(PanelExtRows, LevelsWithOrderCountsAndOneColumnValues)
{
    STOCKRECORD s = Record("HK0003", 38, "甲乙");
    s.klass = 6;
    ExtPanelInput in;
    in.stock = &s;
    in.quote = Quote(5.0f, 5.1f);
    in.quote.askPrice[0] = 5.11f;
    in.quote.askVolume[0] = 40;
    in.quote.bidPrice[1] = 5.08f;  // a price without volume is not shown
    in.ext.orderCounts[5] = 3;     // ask level 1
    ExtPanelTable t = BuildExtPanelRows(in);
    const PanelRow* ask1 = Find(t, "卖一");
    ASSERT_NE(ask1, nullptr);
    EXPECT_EQ(ask1->kind, RK_PRICE_COUNT);
    EXPECT_FLOAT_EQ(ask1->value, 5.11f);
    EXPECT_EQ(ask1->intValue, 3);
    // The volume is the entry right after the price, so it can be reached by stepping the pointer
    // within the rows.
    EXPECT_EQ((ask1 + 1)->intValue, 40);
    EXPECT_TRUE(IsNoData(Find(t, "买二")->value));
    EXPECT_EQ(Find(t, "卖四"), nullptr);  // three levels in market 38

    // in.stock points at s, so the new class takes effect at the next build. That build replaces
    // the rows, and ask1 must not be used after it.
    s.klass = 4;
    // This bid has no volume either, yet class 4 expects its price to show, unlike the level rows
    // above.
    in.quote.bidPrice[0] = 5.09f;
    t = BuildExtPanelRows(in);
    EXPECT_FLOAT_EQ(ValueOf(t, "买入")->value, 5.09f);
    EXPECT_FLOAT_EQ(ValueOf(t, "卖出")->value, 5.11f);
    EXPECT_EQ(ValueOf(t, "买入")->rowEnd, 1);
}

// --- Paging ---

TEST(PanelPaging, UpDownAndOlderPages)
{
    // firstVisible and lastVisible are inclusive row indexes. The page functions move lastVisible;
    // the test sets firstVisible by hand where a repaint would work it out anew.
    PagingRecord p;
    p.loaded = p.shown = 50;
    p.perPage = 20;
    p.lastVisible = 49;
    p.firstVisible = 30;
    EXPECT_TRUE(PageBack(p));
    EXPECT_EQ(p.lastVisible, 29);
    p.firstVisible = 10;
    // The row before the first visible one is 9, too few for a page of 20, so the last index is
    // raised to 19 and the page stays full.
    EXPECT_TRUE(PageBack(p));
    EXPECT_EQ(p.lastVisible, 19);
    p.firstVisible = 0;
    EXPECT_FALSE(PageBack(p));  // the oldest row is on screen: the caller asks for an older page
    EXPECT_TRUE(PageForward(p));
    EXPECT_EQ(p.lastVisible, 39);
    // 39 + 20 = 59 is cut to 49, the last row shown; from there a further step reports false.
    EXPECT_TRUE(PageForward(p));
    EXPECT_EQ(p.lastVisible, 49);
    EXPECT_FALSE(PageForward(p));

    // 30 older rows arrive while the oldest is on screen: the view shows those just above.
    p.firstVisible = 0;
    p.lastVisible = 19;
    // The former row 0 now sits at index 30, and the view ends at 29, the newest of the rows just
    // added.
    MergeOlderPage(p, 30, false);
    EXPECT_EQ(p.loaded, 80);
    EXPECT_EQ(p.shown, 80);
    EXPECT_EQ(p.firstVisible, 30);
    EXPECT_EQ(p.lastVisible, 29);
    // Zero rows change nothing.
    const PagingRecord before = p;
    MergeOlderPage(p, 0, false);
    EXPECT_EQ(p.loaded, before.loaded);
    EXPECT_EQ(p.lastVisible, before.lastVisible);

    // The tick list's small style keeps within the loaded rows.
    PagingRecord small;
    small.loaded = small.shown = 5;
    small.perPage = 30;
    // 5 + 3 = 8 rows cannot fill a page of 30, so the last index is 7 rather than 29. The run with
    // the flag off below expects the same.
    MergeOlderPage(small, 3, true);
    EXPECT_EQ(small.lastVisible, 7);
    PagingRecord big = {};
    big.loaded = big.shown = 5;
    big.perPage = 30;
    MergeOlderPage(big, 3, false);
    EXPECT_EQ(big.lastVisible, 7);

    std::vector<int> rows = {4, 5, 6};
    const int older[] = {1, 2, 3};
    // The older rows go in front in their own order, not reversed.
    PrependRows(rows, older, 3);
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// --- Related instruments ---

TEST(PanelRelated, CyclesWrapsAndFindsHongKongCodes)
{
    std::vector<STOCKRECORD> store = {Record("000002", 0, "甲A"), Record("200002", 0, "甲B"),
                                      Record("HK2333", 31, "甲H")};
    // Matches market and code together and returns null for an unknown pair. The results point
    // into store, which must not grow while they are in use.
    StockLookup find = [&](const char* code, int market) -> const STOCKRECORD* {
        for (const STOCKRECORD& s : store)
            if (s.market == market && std::strcmp(s.code, code) == 0) return &s;
        return nullptr;
    };
    const std::vector<RelatedCode> group = {{0, "000002"}, {0, "200002"}, {31, "2333"}};
    RelatedResult r = NextRelated(group, "000002", find);
    ASSERT_EQ(r.step, RelatedStep::Found);
    EXPECT_STREQ(r.stock->code, "200002");
    r = NextRelated(group, "200002", find);
    ASSERT_EQ(r.step, RelatedStep::Found);
    EXPECT_STREQ(r.stock->code, "HK2333");  // "HK" + code in market 31
    // The current code is matched as the group spells it, without the HK prefix that the store
    // uses.
    r = NextRelated(group, "2333", find);
    ASSERT_EQ(r.step, RelatedStep::Found);  // from the last record back to the first
    EXPECT_STREQ(r.stock->code, "000002");

    // A pair whose partner the store lacks: nothing happens, silently.
    const std::vector<RelatedCode> pair = {{0, "000002"}, {1, "600999"}};
    EXPECT_EQ(NextRelated(pair, "000002", find).step, RelatedStep::NoneKnown);
    // Three different refusals: here the current code is not in the group, above the partner is
    // listed but not in the store, and below there is nothing to step to, because the group has
    // one record or the code is empty.
    EXPECT_EQ(NextRelated(group, "600000", find).step, RelatedStep::NotListed);
    EXPECT_EQ(NextRelated({{0, "000002"}}, "000002", find).step, RelatedStep::NoRelated);
    EXPECT_EQ(NextRelated(group, "", find).step, RelatedStep::NoRelated);
}
