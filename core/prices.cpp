/*
 * Decides how many decimals a price has, converts prices between scaled integers and floats, and
 * derives average prices and warrant figures. Where the table's own state matters, a function
 * takes the index of the record it was given and fetches the table's record through g_StockData.
 * The warrant figures build on each other: the side comes from the name, the underlying from the
 * related stocks, and both must be found before anything is calculated.
 */
#include "core/prices.h"

#include <cstring>

#include "core/stock_class.h"
#include "core/stock_table.h"

namespace {

bool StartsWith(const char* code, const char* prefix) { return strncmp(code, prefix, strlen(prefix)) == 0; }

bool IsRepurchaseCode(const STOCKRECORD* stock)
{
    return (stock->market == 0 && StartsWith(stock->code, "13")) || (stock->market == 1 && stock->code[0] == '2');
}

// Position of a stock inside its market's quote table, as SetStockQuote takes it.
int QuoteSlot(const STOCKRECORD* stock)
{
    // Market 1 follows market 0 in the overall index, so with 1500 stocks in market 0, index 1510
    // is slot 10.
    if (stock->market == 1 && stock->index < EXT_STOCK_BASE) return stock->index - g_StockData->GetMarketStockCount(0);
    return stock->index;
}

}  // namespace

int GetPriceDecimals(const STOCKRECORD* stock)
{
    if (!stock) return 0;
    if (stock->market >= 2 && stock->market <= 63 && stock->index >= EXT_STOCK_BASE) {
        // The table's record is used because the decimals may be lowered below, and the caller's
        // record is const.
        STOCKRECORD* own = g_StockData ? g_StockData->GetStockByIndex(stock->index) : nullptr;
        if (!own) return 0;
        const float prevClose = own->prevClose;
        if (own->klass == 5) return prevClose > 10000.0f ? 1 : 2;
        if (own->klass == 2 && prevClose > 4000.0f) return 0;
        // Large prices of the extended markets lose a decimal, and the record remembers it.
        if (prevClose > 999.999f && own->decimals == 3) own->decimals = 2;
        // Follows the test above in the same call: at 12000 a record with 3 decimals drops to 2
        // and then to 1.
        if (prevClose > 9999.99f && own->decimals == 2) own->decimals = 1;
        return own->decimals;
    }
    // Tested before the code prefixes, so an index whose code matches one of them still gets 2.
    if (IsIndexStock(stock)) return 2;
    const char* code = stock->code;
    if (stock->market == 1 && code[0] == '9' && CodeValue(code) < 999000) return 3;
    if (stock->market == 1 && code[0] == '2') return 3;
    if (stock->market == 0 && StartsWith(code, "131")) return 3;
    static const char* const kThreeDecimals[] = {"42", "15", "16", "17", "18", "5", "03", "08"};
    for (const char* prefix : kThreeDecimals) {
        if (StartsWith(code, prefix)) return 3;
    }
    return 2;
}

// Class 4 wins over the unit code: 12345 gives 1.2345 for class 4 or unit code 4, 0.12345 for unit
// code 5, otherwise 12.345.
float ScalePrice(long long value, const STOCKRECORD* stock, int unitCode)
{
    if ((stock && stock->klass == 4) || unitCode == 4) return static_cast<float>(value * 0.0001);
    if (unitCode == 5) return static_cast<float>(value * 0.00001);
    return static_cast<float>(value * 0.001);
}

long long PriceToInt(float price, const STOCKRECORD* stock, int unitCode)
{
    double scale = 1000.0;
    if ((stock && stock->klass == 4) || unitCode == 4)
        scale = 10000.0;
    else if (unitCode == 5)
        scale = 100000.0;
    // The half rounds to the nearest unit: 0.29f is stored slightly below 0.29 and would otherwise
    // be cut to 289 instead of 290.
    double v = price * scale + 0.5;
    // Written as a negated range test so that NaN, which fails every comparison, also ends up as
    // 0.
    if (!(v > -9.0e18 && v < 9.0e18))
        return 0;  // no price of this client comes near; a broken value must not overflow the cast
    return static_cast<long long>(v);
}

float GetStockAvgPrice(const STOCKRECORD* stock, const QUOTERECORD* quote)
{
    if (!stock) return 0.001f;
    if (!quote) return stock->prevClose;
    if (IsRepurchaseCode(stock)) return quote->last;
    if (!IsIndexStock(stock)) {
        // Stands when nothing has traded yet or the amount is negligible.
        float average = quote->prevClose;
        if (quote->volume != 0 && quote->amount >= 0.001f) {
            // Seven bits of raw140, 0 to 127 shares on top of the whole lots: volume 20, unit 100
            // and 50 odd shares make 2050, so an amount of 20500 averages 10.
            double oddLot = (quote->raw140 >> 6) & 0x7F;
            double shares = static_cast<double>(quote->volume) * stock->unit + oddLot;
            if (shares > 0.0) average = static_cast<float>(quote->amount / shares);
        }
        return average;
    }
    // An index is not averaged from amount and volume; the first usable stored value is taken,
    // with the previous close last.
    if (quote->value56.f >= 0.01f) return quote->value56.f;
    if (quote->askPrice[2] > 0.01f)  // +108
        return quote->askPrice[2];
    return quote->prevClose;
}

void ResetLastPrice(const STOCKRECORD* stock)
{
    if (!stock || !g_StockData) return;
    STOCKRECORD* own = g_StockData->GetStockByIndex(stock->index);
    if (!own) return;
    QUOTERECORD quote;
    QUOTEEXT ext;
    // The whole quote and its extension are read first, so writing them back changes only the last
    // price.
    if (!g_StockData->GetStockQuote(own, &quote, &ext)) return;
    quote.last = 0.0f;
    g_StockData->SetStockQuote(own->market, QuoteSlot(own), &quote, &ext);
}

int GetWarrantSide(const STOCKRECORD* stock)
{
    if (!stock) return 0;
    // The length is bounded because a name may fill its field without a terminator.
    size_t length = strnlen(stock->name, sizeof(stock->name));
    if (length <= 2) return 0;
    // The last character but one decides: a name ending in P1 gives -1, one ending in B1 gives 1.
    return stock->name[length - 2] == 'P' ? -1 : 1;
}

const STOCKRECORD* GetWarrantUnderlying(const STOCKRECORD* stock)
{
    if (!stock || !g_StockData) return nullptr;
    int type = GetStockType(stock->market, stock->code);
    if (type != ST_SZ_WARRANT && type != ST_SH_WARRANT) return nullptr;
    const STOCKRECORD* related[100];
    const int n = g_StockData->GetRelatedStockRecords(stock, related, 100);
    for (int i = 0; i < n; ++i) {
        const STOCKRECORD* s = related[i];
        int t = GetStockType(s->market, s->code);
        if (t == ST_SZ_A || t == ST_SH_A) return s;
    }
    return nullptr;
}

// The outputs stay untouched when the side or underlying is unknown, so callers must preset them;
// a null output is skipped.
void CalcWarrantIndicators(const STOCKRECORD* warrant, const QUOTERECORD* quote, float* leverage, float* intrinsic,
                           float* premium)
{
    if (!warrant || !quote) return;
    int side = GetWarrantSide(warrant);
    const STOCKRECORD* underlying = GetWarrantUnderlying(warrant);
    if (side == 0 || !underlying) return;
    QUOTERECORD uq;
    g_StockData->GetStockQuote(g_StockData->GetStockByIndex(underlying->index), &uq);
    double s = uq.last >= 0.0001f ? uq.last : uq.prevClose;
    double w = quote->last >= 0.0001f ? quote->last : quote->prevClose;
    double r = WarrantExerciseRatio(*warrant);
    // Keeps the divisions by r below away from zero.
    if (r < 0.0001) r = 1.0;
    double k = WarrantStrikePrice(*warrant);
    if (w > 0.0001 && leverage) *leverage = static_cast<float>(s / (w / r));
    if (side > 0) {
        if (intrinsic) *intrinsic = static_cast<float>((s - k) * r);
        // With s 10, w 1, r 0.5 and k 9, leverage is 5, intrinsic 0.5 and premium (2 + 9) / 10 -
        // 1, or 10 percent.
        if (w > 0.0001 && s > 0.0001 && premium) *premium = static_cast<float>(((w / r + k) / s - 1.0) * 100.0);
    } else {
        // The put mirrors this: with k 11, intrinsic is 0.5 and premium again 10. Intrinsic goes
        // negative when s is above k.
        if (intrinsic) *intrinsic = static_cast<float>((k - s) * r);
        if (w > 0.0001 && s > 0.0001 && premium) *premium = static_cast<float>((1.0 - (k - w / r) / s) * 100.0);
    }
}
