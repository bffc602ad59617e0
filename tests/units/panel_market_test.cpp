// The panels' figures over the synthetic market: the market totals against this test's own sums, and
// the core's rules the quote panel takes (limit prices by name, ETF values, average price).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/stock_class.h"
#include "tests/units/view_harness.h"
#include "units/panels/logic/panel_figures.h"
#include "units/panels/panel_inputs.h"

using namespace units::panels;

namespace {

// This test's own sums over both markets' stock lists.
struct Sums {
    // The capital sums keep the unit of the record's base figures; the value sums are price times
    // shares times 1e4.
    double totalCapital = 0, circCapital = 0, totalValue = 0, circValue = 0;
};

// Selector 0 or 1 keeps one market and 2 keeps both. The three counters are only incremented here,
// so the caller must zero them before each call.
Sums OwnSums(CStockDataMgr& stocks, int selector, double hk, double usd, int* funds, int* bShares, int* untraded)
{
    Sums s;
    for (int i = 0; i < stocks.GetStockCount(10); ++i) {
        STOCKRECORD* r = stocks.GetStockByIndex(i);
        if (selector != 2 && r->market != selector) continue;
        const int type = GetStockType(r->market, r->code);
        const bool fund = type == 6 || type == 16, b = type == 7 || type == 17;
        // Anything outside these types, an index for instance, adds to no sum and no counter.
        if (!(type == 0 || type == 8 || type == 10 || fund || b)) continue;
        QUOTERECORD q = {};
        stocks.GetStockQuote(r, &q);
        s.totalCapital += r->base[BF_ZGB] - r->base[BF_HG];
        s.circCapital += r->LTAG;
        // A fund counts in both capital sums but leaves the loop here, so it adds nothing to the
        // value sums and is never counted as untraded.
        if (fund) {
            ++*funds;
            continue;
        }
        // Without a trade today the latest price is 0, and the previous close stands in for it;
        // otherwise the stock's value would drop out of the totals.
        double price = q.last > 0.0001f ? q.last : q.prevClose;
        if (q.last <= 0.0001f) ++*untraded;
        double shares = r->base[BF_ZGB] - r->base[BF_HG] - r->base[BF_BG];
        if (b) {
            ++*bShares;
            // B shares are priced in foreign currency, at the hk rate for type 7 and the usd rate
            // for type 17: a type 7 price of 5.00 at 0.92 counts as 4.60. The circulating value
            // below uses the converted price too.
            price *= type == 7 ? hk : usd;
            // For a B stock only the BF_BG part is valued; for the other stocks that part was
            // subtracted above.
            shares = r->base[BF_BG];
        }
        s.totalValue += shares * price * 1e4;
        s.circValue += price * r->LTAG * 1e4;
    }
    return s;
}

}  // namespace

TEST(PanelMarket, TotalsMatchOwnSums)
{
    LoadedMarket market;
    ASSERT_TRUE(market.Loaded());
    CStockDataMgr& stocks = market.Session().StockData();
    // One stock has not traded today: it counts at its previous close.
    STOCKRECORD* idle = stocks.GetStockByCode("000001", 0);
    // Without 000001, the record whose table index equals market 0's index-stock count is used
    // instead.
    if (idle == nullptr) idle = stocks.GetStockByIndex(stocks.GetIndexStockCount(0));
    ASSERT_NE(idle, nullptr);
    QUOTERECORD q = {};
    stocks.GetStockQuote(idle, &q);
    // Only the latest price is cleared. The previous close stays, as the fallback price has to
    // come from it.
    q.last = 0;
    const int position = idle->index;
    stocks.SetStockQuote(0, position, &q);

    for (int selector = 0; selector <= 2; ++selector) {
        SCOPED_TRACE(selector);
        int funds = 0, bShares = 0, untraded = 0;
        const Sums own = OwnSums(stocks, selector, 0.92, 6.9, &funds, &bShares, &untraded);
        // The idle stock belongs to market 0, so only selectors 0 and 2 are sure to meet it.
        if (selector != 1) {
            EXPECT_GE(untraded, 1);
        }
        // With no B share in the selection the exchange rates would go untested.
        EXPECT_GT(bShares, 0);
        // The rates are floats here and doubles in OwnSums; that rounding is far smaller than the
        // relative tolerance of one millionth below.
        const MarketTotals t = CalcMarketTotals(stocks, selector, 0.92f, 6.9f);
        EXPECT_NEAR(t.totalCapital, own.totalCapital, own.totalCapital * 1e-6);
        EXPECT_NEAR(t.circCapital, own.circCapital, own.circCapital * 1e-6);
        EXPECT_NEAR(t.totalValue, own.totalValue, own.totalValue * 1e-6);
        EXPECT_NEAR(t.circValue, own.circValue, own.circValue * 1e-6);
    }
}

TEST(PanelMarket, CoreRulesOfTheQuotePanel)
{
    LoadedMarket market;
    ASSERT_TRUE(market.Loaded());
    CStockDataMgr& stocks = market.Session().StockData();
    int plain = 0, st = 0, fresh = 0;
    for (int i = 0; i < stocks.GetStockCount(10); ++i) {
        STOCKRECORD* r = stocks.GetStockByIndex(i);
        const int type = GetStockType(r->market, r->code);
        if (type != ST_SH_A && type != ST_SZ_A) continue;
        QUOTERECORD q = {};
        stocks.GetStockQuote(r, &q);
        FigureInputs in;
        FillCoreInputs(stocks, *r, q, &in);
        // FillCoreInputs must run first, because ComputeStockFigures takes the inputs it fills.
        StockFigures f;
        ComputeStockFigures(*r, q, in, &f);
        SCOPED_TRACE(r->code);
        const double pc = q.prevClose;
        // This check comes before the one for a leading N, so a name with both counts as ST. The
        // limits are 5 percent: a previous close of 10.03 gives 1053.15, rounded to 10.53, and
        // 952.85, rounded to 9.53.
        if (std::strstr(r->name, "ST") != nullptr) {
            ++st;
            EXPECT_NEAR(f.limitUp, std::round(pc * 105) / 100, 0.0101);   // within a tick of the rounding
            EXPECT_NEAR(f.limitDown, std::round(pc * 95) / 100, 0.0101);  // within a tick of the rounding
        } else if (r->name[0] == 'N') {
            // A name starting with N has no price limits, which the figures show as 0.
            ++fresh;
            EXPECT_EQ(f.limitUp, 0.0f);
            EXPECT_EQ(f.limitDown, 0.0f);
        } else {
            ++plain;
            // The other A shares move within 10 percent: 10.03 gives 11.03 and 9.03.
            EXPECT_NEAR(f.limitUp, std::round(pc * 110) / 100, 0.0101);   // within a tick of the rounding
            EXPECT_NEAR(f.limitDown, std::round(pc * 90) / 100, 0.0101);  // within a tick of the rounding
        }
        // The figures are the host's quote as stored.
        EXPECT_FLOAT_EQ(f.last, q.last);
        EXPECT_EQ(f.volume, q.volume);
        EXPECT_FLOAT_EQ(f.high, q.high);
        EXPECT_FLOAT_EQ(f.bidPrice[0], q.bidPrice[0]);
        EXPECT_EQ(f.askVolume[4], static_cast<uint32_t>(q.askVolume[4]));
    }
    // Each kind of name must occur at least once, or its branch above would pass without having
    // checked anything.
    EXPECT_GT(plain, 0);
    EXPECT_GT(st, 0);
    EXPECT_GT(fresh, 0);

    STOCKRECORD* etf = stocks.GetStockByCode("510050", 1);
    ASSERT_NE(etf, nullptr);
    ASSERT_STREQ(ShanghaiEtfValueCode(*etf), "510051");
    STOCKRECORD* other = stocks.GetStockByCode("600000", 1);
    // This stock is optional in the market; when present it must have no value code, unlike the
    // ETF above.
    if (other != nullptr) {
        EXPECT_EQ(ShanghaiEtfValueCode(*other), nullptr);
    }
}

TEST(PanelMarket, IndexFiguresCarryTheMarketFigures)
{
    LoadedMarket market;
    ASSERT_TRUE(market.Loaded());
    CStockDataMgr& stocks = market.Session().StockData();
    // This test's own turnover by class and rising / falling counts of each exchange.
    struct Own {
        double a = 0, b = 0, fund = 0, gov = 0;
        uint32_t rising = 0, falling = 0;
    } own[2];
    for (int i = 0; i < stocks.GetStockCount(10); ++i) {
        STOCKRECORD* r = stocks.GetStockByIndex(i);
        // Index records are left out so that the sums and counts hold single instruments only.
        if (IsIndexCode(r->code, r->market)) continue;
        QUOTERECORD q = {};
        stocks.GetStockQuote(r, &q);
        Own& o = own[r->market];
        // Moves within 0.0001 count as unchanged. A stock with a latest price of 0 lands in the
        // falling count when its previous close is above that margin.
        if (q.last > q.prevClose + 0.0001f)
            ++o.rising;
        else if (q.last < q.prevClose - 0.0001f)
            ++o.falling;
        const int type = GetStockType(r->market, r->code);
        // The Shenzhen SME type belongs to the A class. A type named in none of these four lines
        // adds to no class.
        if (type == ST_SZ_A || type == ST_SZ_SME || type == ST_SH_A) o.a += q.amount;
        if (type == ST_SZ_B || type == ST_SH_B) o.b += q.amount;
        if (type == ST_SZ_FUND || type == ST_SZ_ETF || type == ST_SH_FUND) o.fund += q.amount;
        if (type == ST_SZ_BOND_10 || type == ST_SH_BOND_0) o.gov += q.amount;
    }
    QUOTERECORD quotes[MI_COUNT];
    ReadMarketQuotes(stocks, quotes);
    struct Case {
        const char* code;
        int market;
        // Set for an index that spans both exchanges, whose expected figures are the sums of
        // own[0] and own[1].
        bool both;
    } cases[] = {{"399106", 0, false}, {"999999", 1, false}, {"000300", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        STOCKRECORD* r = stocks.GetStockByCode(c.code, c.market);
        ASSERT_NE(r, nullptr);
        QUOTERECORD q = {};
        stocks.GetStockQuote(r, &q);
        FigureInputs in;
        in.marketQuotes = quotes;
        // Of these totals the checks below read only circCapital, which in OwnSums depends on no
        // exchange rate.
        in.totals = CalcMarketTotals(stocks, IndexMarketSelector(*r), 1.0f, 7.8f);
        IndexFigures f;
        ComputeIndexFigures(*r, q, in, &f);
        const Own& m = own[c.market];
        const double a = c.both ? own[0].a + own[1].a : m.a;
        const double b = c.both ? own[0].b + own[1].b : m.b;
        const double fund = c.both ? own[0].fund + own[1].fund : m.fund;
        const double gov = c.both ? own[0].gov + own[1].gov : m.gov;
        EXPECT_NEAR(f.classAmount[IC_A], a, a * 1e-5);
        // The extra 1 leaves room when a class has little or no turnover, where a purely relative
        // tolerance would shrink to nothing. The A class goes without it and must be above zero.
        EXPECT_NEAR(f.classAmount[IC_B], b, b * 1e-5 + 1);
        EXPECT_NEAR(f.classAmount[IC_FUND], fund, fund * 1e-5 + 1);
        EXPECT_NEAR(f.classAmount[IC_GOVBOND], gov, gov * 1e-5 + 1);
        EXPECT_GT(f.classAmount[IC_A], 0.0f);
        // The index's own quote: its latest, counts and change.
        EXPECT_FLOAT_EQ(f.latest, q.last);
        // In an index quote the first bid volume carries the number of rising stocks, and the
        // first ask volume the number of falling ones.
        EXPECT_EQ(f.rising, static_cast<uint32_t>(q.bidVolume[0]));
        EXPECT_NEAR(f.change, q.last - q.prevClose, 1e-2);
        // Turnover is measured on the composites' volume, not on the index's own: 000300 takes
        // both composites added together, the others that of their exchange.
        const double volume = c.both
                                  ? static_cast<double>(quotes[MI_SZ_COMPOSITE].volume) + quotes[MI_SH_COMPOSITE].volume
                                  : quotes[c.market == 0 ? MI_SZ_COMPOSITE : MI_SH_COMPOSITE].volume;
        EXPECT_NEAR(f.turnover, volume / in.totals.circCapital, 1e-4);
    }
    // The composite quotes carry their exchange's rising and falling counts.
    EXPECT_EQ(static_cast<uint32_t>(quotes[MI_SZ_COMPOSITE].bidVolume[0]), own[0].rising);
    EXPECT_EQ(static_cast<uint32_t>(quotes[MI_SZ_COMPOSITE].askVolume[0]), own[0].falling);
    EXPECT_EQ(static_cast<uint32_t>(quotes[MI_SH_COMPOSITE].bidVolume[0]), own[1].rising);
}
