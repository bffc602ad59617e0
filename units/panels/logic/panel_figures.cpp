/*
 * Turns a stock record and its quote into the numbers of the quote panel, and sums capital and
 * value over a market. Both compute functions fill a zeroed local and copy it out at the end, so a
 * figure whose inputs are absent stays 0. The totals run in three steps: CountsInMarketTotals
 * selects a stock, AddToMarketTotals adds it without testing again, and Totals narrows the sums.
 * The result comes back in through FigureInputs as the divisor of an index's turnover.
 */
#include "units/panels/logic/panel_figures.h"

#include <cmath>
#include <cstring>

namespace units::panels {

// The order must follow MarketIndexSlot, composite then A then B for each exchange, because slots
// are reached as first + 1 and first + 2.
const char* const kMarketIndexCodes[MI_COUNT] = {"399001", "399002", "399003", "999999", "999998", "999997"};

bool IsCsi300Code(const char* code)
{
    return code != nullptr && (std::strcmp(code, "399300") == 0 || std::strcmp(code, "000300") == 0);
}

// 2 equals neither 0 nor 1, so CountsInMarketTotals skips its market test and both exchanges are
// summed.
int IndexMarketSelector(const STOCKRECORD& stock) { return IsCsi300Code(stock.code) ? 2 : stock.market; }

int FirstMarketIndexSlot(const STOCKRECORD& stock) { return stock.market == 1 ? MI_SH_COMPOSITE : MI_SZ_COMPOSITE; }

uint32_t QuoteTradeCount(const STOCKRECORD& stock, const QUOTERECORD& quote)
{
    const char c = stock.code[0];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return letter && quote.value56.i > 0 ? static_cast<uint32_t>(quote.value56.i) : 0;
}

namespace {

// A negative count becomes 0; cast directly, -5 would turn into 4294967291.
uint32_t Volume(int32_t v) { return v > 0 ? static_cast<uint32_t>(v) : 0; }

float FloatAt(const uint8_t* bytes)
{
    float v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

}  // namespace

void ComputeStockFigures(const STOCKRECORD& s, const QUOTERECORD& q, const FigureInputs& in, StockFigures* out)
{
    StockFigures f = {};
    f.prevClose = q.prevClose;
    f.open = q.open;
    // In replay the book, high, low and volume stay 0, and with them the volume ratio and
    // turnover; the price and its change are still taken from the quote.
    if (!in.replay) {
        long long bids = 0, asks = 0;
        for (int k = 0; k < 5; ++k) {
            bids += Volume(q.bidVolume[k]);
            asks += Volume(q.askVolume[k]);
            f.bidPrice[k] = q.bidPrice[k];
            f.bidVolume[k] = Volume(q.bidVolume[k]);
            f.askPrice[k] = q.askPrice[k];
            f.askVolume[k] = Volume(q.askVolume[k]);
        }
        f.totalBid = static_cast<uint32_t>(bids);
        f.totalAsk = static_cast<uint32_t>(asks);
        f.bidDiff = static_cast<int32_t>(bids - asks);
        // Bids of 300 against asks of 100 give 200 * 100 / 400 = 50; an empty book is left at 0
        // instead of dividing by zero.
        if (bids + asks != 0)
            f.bidRatio =
                static_cast<float>(static_cast<double>(bids - asks) * 100.0 / static_cast<double>(bids + asks));
        f.average = in.average;
        f.high = q.high;
        f.low = q.low;
        f.volume = q.volume;
        f.currentVolume = Volume(q.value36);
        f.outer = Volume(q.value48);
        f.inner = Volume(q.value44);
        f.tradeCount = QuoteTradeCount(s, q);
    }
    f.last = q.last;
    // Before the first trade the matched bid of the call auction stands for the price.
    float p = q.last;
    // With no last price and both best quotes at 10.50, p is 10.50 and the change is worked out
    // from it, while f.last stays 0.
    if (!Present(p) && Present(q.bidPrice[0]) && std::fabs(q.bidPrice[0] - q.askPrice[0]) < kPresent) p = q.bidPrice[0];
    if (Present(p)) f.change = p - f.prevClose;
    if (Present(f.prevClose)) f.changePercent = Present(p) ? f.change / f.prevClose * 100.0f : 0.0f;

    const int32_t perMinute = s.hostValue;
    if (in.tradeMinutes > 0 && perMinute > 0)
        f.volumeRatio = static_cast<float>(static_cast<double>(f.volume) / in.tradeMinutes / perMinute);

    f.totalShares = s.base[BF_ZGB];
    f.circShares = s.LTAG;
    // Shares are in units of 10,000, so the 100 both scales them and makes a percentage: 50000
    // lots of 100 over 10000 units give 5.
    if (f.circShares > 1)
        f.turnover = static_cast<float>(static_cast<double>(f.volume) * s.unit / (f.circShares * 100.0));
    if (f.totalShares > 1 && s.ZBNB != 0) {
        // Profit is scaled by 12 / ZBNB: 3000 at ZBNB 3 becomes 12000, which over 10000 shares is
        // 1.2, and a price of 24 gives 20. A loss fails the Present test and leaves pe at 0.
        const float annual = s.base[BF_JLY] * 12.0f / s.ZBNB / f.totalShares;
        const float price = Present(q.last) ? q.last : (Present(f.prevClose) ? f.prevClose : 0.0f);
        if (Present(annual) && price > 0) f.pe = price / annual;
    }

    f.extraValue = q.value56.f;
    f.yieldValue = static_cast<float>(q.raw140 >> 2) * 0.01f;
    f.extraIopv = FloatAt(q.raw146);
    if (in.etfMarket == 0)
        f.prevIopv = f.extraValue * 0.01f;
    else if (in.etfMarket == 1)
        f.prevIopv = in.shanghaiEtfPrevIopv;

    f.limitUp = in.limitUp;
    f.limitDown = in.limitDown;
    if (in.warrant) {
        f.leverage = in.warrantFigures[0];
        f.warrantValue = in.warrantFigures[1];
        f.premium = in.warrantFigures[2];
    }
    if (f.totalShares > 1) {
        const float assets = s.base[BF_JZC];
        f.netAssetsPerShare = std::fabs(assets) > kPresent ? assets / f.totalShares : s.base[BF_TZMGJZ];
        const float profit = s.base[BF_JLY];
        if (std::fabs(profit) > kPresent) f.earningsPerShare = profit / f.totalShares;
    }
    *out = f;
}

void ComputeIndexFigures(const STOCKRECORD& s, const QUOTERECORD& q, const FigureInputs& in, IndexFigures* out)
{
    IndexFigures f = {};
    f.prevClose = q.prevClose;
    if (in.replay) {
        *out = f;
        return;
    }
    const bool csi300 = IsCsi300Code(s.code);
    const QUOTERECORD empty = {};
    // Without market quotes each slot reads as an all-zero quote, so the sums need no null test.
    auto quoteOf = [&](int slot) -> const QUOTERECORD& {
        return in.marketQuotes != nullptr ? in.marketQuotes[slot] : empty;
    };
    // Class amounts: the A and B index amounts, then the fields of the composite index quote.
    auto addMarket = [&](int first) {
        // The composite quote's price levels hold amounts by class here, not prices.
        const QUOTERECORD& composite = quoteOf(first);
        f.classAmount[IC_A] += quoteOf(first + 1).amount;
        f.classAmount[IC_B] += quoteOf(first + 2).amount;
        f.classAmount[IC_GOVBOND] += composite.bidPrice[2];
        f.classAmount[IC_FUND] += composite.bidPrice[0];
        f.classAmount[IC_WARRANT] += composite.askPrice[0];
        f.classAmount[IC_BOND] += composite.bidPrice[1];
        f.classAmount[IC_OTHER] += composite.askPrice[1];
    };
    if (csi300) {
        addMarket(MI_SZ_COMPOSITE);
        addMarket(MI_SH_COMPOSITE);
    } else {
        addMarket(FirstMarketIndexSlot(s));
    }
    f.open = q.open;
    f.high = q.high;
    f.low = q.low;
    f.volume = q.volume;
    f.amount = q.amount;
    f.outer = Volume(q.value48);
    f.inner = Volume(q.value44);
    f.latest = q.last;
    // For an index the first level's volumes are the counts of rising and falling stocks.
    f.rising = Volume(q.bidVolume[0]);
    f.falling = Volume(q.askVolume[0]);
    if (Present(f.latest)) {
        f.change = f.latest - f.prevClose;
        if (Present(f.prevClose)) f.changePercent = f.change / f.prevClose * 100.0f;
    }
    if (f.prevClose > 0 && Present(f.high) && Present(f.low)) f.amplitude = (f.high - f.low) / f.prevClose * 100.0f;
    if (in.totals.circCapital * 10 > 1) {
        double volume = 0;
        if (csi300)
            volume = static_cast<double>(quoteOf(MI_SZ_COMPOSITE).volume) + quoteOf(MI_SH_COMPOSITE).volume;
        else
            volume = quoteOf(FirstMarketIndexSlot(s)).volume;
        // No factor of 100 is needed: lots of 100 shares over units of 10,000 shares already come
        // out as a percentage.
        f.turnover = static_cast<float>(volume / in.totals.circCapital);
    }
    *out = f;
}

// Summing in double keeps small stocks from being lost against a large running total; precision
// drops to float only here.
MarketTotals TotalsSums::Totals() const
{
    MarketTotals t;
    t.totalCapital = static_cast<float>(totalCapital);
    t.circCapital = static_cast<float>(circCapital);
    t.totalValue = static_cast<float>(totalValue);
    t.circValue = static_cast<float>(circValue);
    return t;
}

// Stock types of core/stock_class.h.
enum { kSzA = 0, kSzFund = 6, kSzB = 7, kSzSme = 8, kShA = 10, kShFund = 16, kShB = 17 };

bool CountsInMarketTotals(int selector, int market, int type)
{
    if ((selector == 0 || selector == 1) && market != selector) return false;
    return type == kSzA || type == kSzFund || type == kSzB || type == kSzSme || type == kShA || type == kShFund ||
           type == kShB;
}

void AddToMarketTotals(TotalsSums& sums, int type, const STOCKRECORD& s, const QUOTERECORD& q, float hongKongRate,
                       float dollarRate)
{
    const double zgb = s.base[BF_ZGB], hg = s.base[BF_HG], bg = s.base[BF_BG], ltag = s.LTAG;
    sums.totalCapital += zgb - hg;
    sums.circCapital += ltag;
    if (type == kSzFund || type == kShFund) return;
    double price = Present(q.last) ? q.last : q.prevClose;
    // From 1000 total with 200 hg and 100 bg, an A share counts 700 and a B share 100.
    double shares = zgb - hg - bg;
    if (type == kSzB) {
        price *= hongKongRate;
        shares = bg;
    } else if (type == kShB) {
        price *= dollarRate;
        shares = bg;
    }
    sums.totalValue += shares * price * 10000.0;
    sums.circValue += price * ltag * 10000.0;
}

}  // namespace units::panels
