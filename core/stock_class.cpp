/*
 * Answers questions about a stock from its code, market and name: its type, fund and big-order
 * tests, limit prices, market index, sibling A share and quote rights. Most tests go through
 * GetStockType, which depends on the host's capability bits in the live state, so an answer may
 * change when those bits do. Lookups of other stocks go through g_StockData, and each function
 * that uses it has a fallback for when it is null. Limit prices for warrants are derived from the
 * limits of the related A shares.
 */
#include "core/stock_class.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "core/logic/app_state.h"
#include "base/date_time.h"
#include "core/prices.h"
#include "core/stock_table.h"

namespace {

bool StartsWith(const char* code, const char* prefix) { return code && strncmp(code, prefix, strlen(prefix)) == 0; }

const EtfTableEntry kEtfTable[] = {
    {1, "510050", "上证50  ETF", "510051", "000016"}, {1, "510180", "上证180 ETF", "510181", "000010"},
    {1, "510880", "上证红利ETF", "510881", "000015"}, {0, "159901", "深证100 ETF", "159901", "399004"},
    {0, "159902", "中小板  ETF", "159902", "399101"},
};

// Compares whole codes with the table, unlike the prefix tests used for market 0.
bool IsMarket1EtfCode(const STOCKRECORD* stock)
{
    if (stock->market != 1) return false;
    for (const EtfTableEntry& e : kEtfTable) {
        if (e.market == 1 && strcmp(e.code, stock->code) == 0) return true;
    }
    return false;
}

// Gates the three fund tests below: without this capability bit they answer 0 for every stock.
bool FundTestsOn() { return (LiveState().hostCapabilities & HOSTCAP_FUND_TESTS) != 0; }

bool IsBigOrderType(const STOCKRECORD* stock)
{
    int type = GetStockType(stock->market, stock->code);
    return type == 0 || type == 7 || type == 8 || type == 10 || type == 17;
}

// R(v) of the limit rules: add 0.501 and truncate towards zero.
double RoundLimit(double v) { return std::trunc(v + 0.501); }

// Upwards the rise is rounded to a whole price step before it is added; downwards only the final
// price is rounded. For 10.05 with two decimals and 10 percent, the rise of 100.5 becomes 101,
// giving 11.06, and the lower limit of 904.5 becomes 905, giving 9.05.
float PercentLimit(double x, int decimals, double percent, bool up)
{
    double f = decimals == 3 ? 1000.0 : 100.0;
    if (up) {
        double g = RoundLimit(x * f * percent / 100.0);
        return static_cast<float>(RoundLimit(f * (x + g / f)) / f);
    }
    return static_cast<float>(RoundLimit(x * f * (1.0 - percent / 100.0)) / f);
}

// Moves the warrant's previous close by 1.25 times the underlying's limit move times the exercise
// ratio. With an underlying at 10.00 limited to 11.00, a ratio of 0.5 and a warrant at 2.000, the
// upper limit is 2.625. If several A shares qualify, the last one decides; if none does, the
// result is 0.
float WarrantLimit(const STOCKRECORD* warrant, bool up)
{
    if (!g_StockData) return 0.0f;
    const STOCKRECORD* related[100];
    const int n = g_StockData->GetRelatedStockRecords(warrant, related, 100);
    double ratio = WarrantExerciseRatio(*warrant);
    // A missing or zero ratio counts as one share per warrant; otherwise both limits would
    // collapse onto the previous close.
    if (ratio < 0.0001) ratio = 1.0;
    const double wc = warrant->prevClose;
    double result = 0.0;
    for (int i = 0; i < n; ++i) {
        const STOCKRECORD* s = related[i];
        const double rc = s->prevClose;
        const int type = GetStockType(s->market, s->code);
        if (rc < 0.0001 || wc < 0.0001 || (type != ST_SH_A && type != ST_SZ_A)) continue;
        double limit, bound;
        // This cannot recurse further, because an A share never takes GetLimitPrice's warrant
        // branch.
        if (type == ST_SH_A) {
            limit = GetLimitPrice(s, s->prevClose, up ? 1 : 0);
        } else if (up) {
            // The Shenzhen limit is kept to thousandths here, finer than GetLimitPrice gives for
            // two decimals: 10.05 gives m = 1005 and a limit of 11.055.
            double m = RoundLimit(rc * 100.0);
            limit = RoundLimit((rc + m * 0.001) * 1000.0) * 0.001;
        } else {
            // Multiplying by 900 gives 90 percent of the price in thousandths: 10.05 becomes
            // 9.045.
            limit = RoundLimit(rc * 900.0) * 0.001;
        }
        if (up)
            bound = (type == ST_SH_A) ? (limit - rc) * ratio * 1.25 + wc : wc + ratio * (limit - rc) * 1.25;
        else
            bound = wc - (rc - limit) * ratio * 1.25;
        result = RoundLimit(bound * 1000.0) * 0.001;
        // A bound at or below zero becomes 0 for a Shanghai underlying but one price step, 0.001,
        // for a Shenzhen one.
        if (result < 0.0001) result = type == ST_SH_A ? 0.0 : 0.001;
    }
    return static_cast<float>(result);
}

}  // namespace

int16_t GetStockType(int market, const char* code) { return StockTypeWith(market, code, LiveState().hostCapabilities); }

int IsIndexStock(const STOCKRECORD* stock) { return stock ? IsIndexCode(stock->code, stock->market) : 0; }

int IsNonBondStock(int market, const char* code)
{
    // Indices are settled first, so an index counts as non-bond whatever type its code would give.
    if (IsIndexCode(code, market)) return 1;
    return IsBondClassType(GetStockType(market, code)) ? 0 : 1;
}

int MatchStockKey(const STOCKKEY* key, const char* code, int market)
{
    if (!key || !code) return 0;
    if (strncmp(key->code, code, sizeof(key->code)) != 0) return 0;
    // The market is compared only when the caller asks for 0 or 1; for any other value a matching
    // code is enough.
    if ((market == 0 || market == 1) && key->market != market) return 0;
    return 1;
}

int FindStockInKeyList(int stockIndex)
{
    const STOCKRECORD* stock = g_StockData ? g_StockData->GetStockByIndex(stockIndex) : nullptr;
    if (!stock || !LiveState().priceAlertList) return -1;
    for (int i = 0; i < LiveState().priceAlertCount; ++i) {
        const PriceAlertRecord& r = LiveState().priceAlertList[i];
        // Only the first six characters of the code are compared, together with the market; the
        // result is a position in the alert list, not a stock index.
        if (strncmp(r.code, stock->code, 6) == 0 && r.market == stock->market) return i;
    }
    return -1;
}

const EtfTableEntry* GetEtfTable(int* count)
{
    if (count) *count = static_cast<int>(sizeof(kEtfTable) / sizeof(kEtfTable[0]));
    return kEtfTable;
}

int IsEtfStock(const STOCKRECORD* stock)
{
    if (!stock || !FundTestsOn()) return 0;
    if (stock->market == 0) return StartsWith(stock->code, "1599") ? 1 : 0;
    return IsMarket1EtfCode(stock) ? 1 : 0;
}

int IsLowPricedFund(const STOCKRECORD* stock)
{
    if (!stock || !FundTestsOn()) return 0;
    if (stock->market == 0) {
        if (!StartsWith(stock->code, "15") && !StartsWith(stock->code, "16")) return 0;
        float prevClose = g_StockData ? g_StockData->GetPrevClose(stock) : 0.0f;
        // A close of exactly 10 still qualifies, and so does the 0 used when there is no stock
        // table.
        return prevClose <= 10.0f ? 1 : 0;
    }
    return IsMarket1EtfCode(stock) ? 1 : 0;
}

int IsFundStock(const STOCKRECORD* stock)
{
    if (!stock || !FundTestsOn()) return 0;
    if (stock->market == 0 && (StartsWith(stock->code, "15") || StartsWith(stock->code, "16"))) return 1;
    if (IsMarket1EtfCode(stock)) return 1;
    int type = GetStockType(stock->market, stock->code);
    return (type == ST_SZ_BOND_10 || type == ST_SH_BOND_0) ? 1 : 0;
}

int IsBigOrderVolume(double volume, const STOCKRECORD* stock)
{
    return (stock && IsBigOrderType(stock) && volume >= LiveState().bigOrderVolume) ? 1 : 0;
}

int IsBigOrderAmount(double amount, const STOCKRECORD* stock)
{
    // The setting is in units of ten thousand: 50 means amounts from 500000 up.
    return (stock && IsBigOrderType(stock) && amount >= static_cast<double>(LiveState().bigOrderAmount) * 10000.0) ? 1
                                                                                                                   : 0;
}

int GetMarketIndexStock(int stockIndex)
{
    if (!g_StockData) return NO_STOCK;
    const STOCKRECORD* stock = g_StockData->GetStockByIndex(stockIndex);
    if (!stock) stock = g_StockData->GetStockByIndex(14);
    // With neither, the stock counts as one of market 0, as GetStockMarket reads a missing record.
    if (GetStockMarket(stock) != 0) return g_StockData->GetStockIndex("999999", 1);
    // Market 0 codes beginning with 30, 37 or 38 get their own index; the rest of that market
    // shares 399001.
    if (stock && (StartsWith(stock->code, "30") || StartsWith(stock->code, "37") || StartsWith(stock->code, "38")))
        return g_StockData->GetStockIndex("399006", 0);
    return g_StockData->GetStockIndex("399001", 0);
}

float GetLimitPrice(const STOCKRECORD* stock, float basePrice, int up)
{
    if (!stock) return 0.0f;
    const int decimals = GetPriceDecimals(stock);
    // The name tests come before the type tests, so a name holding "ST" or starting with "S" gets
    // 5 percent whatever the type, even for a warrant. A name starting with "N" then gets 0, which
    // here means no limit price.
    if (strstr(stock->name, "ST") || stock->name[0] == 'S') return PercentLimit(basePrice, decimals, 5.0, up != 0);
    if (stock->name[0] == 'N') return 0.0f;
    int type = GetStockType(stock->market, stock->code);
    if (type == ST_SZ_WARRANT || type == ST_SH_WARRANT) return WarrantLimit(stock, up != 0);
    if ((type >= 2 && type <= 5) || (type >= 12 && type <= 15)) return 0.0f;
    if (type == ST_SZ_THIRD_BOARD) return PercentLimit(basePrice, decimals, 5.0, up != 0);
    return PercentLimit(basePrice, decimals, 10.0, up != 0);
}

// Finds the A share of the same company by comparing share capital figures, since the two codes
// need not resemble each other. The first candidate that agrees wins. The outputs are written only
// on success, either may be null, and code needs room for 9 bytes.
int FindSiblingAShare(char* code, int* market, const char* bShareCode, int bMarket)
{
    if (!g_StockData || !bShareCode) return 0;
    int type = GetStockType(bMarket, bShareCode);
    if (type != ST_SZ_B && type != ST_SH_B) return 0;
    const STOCKRECORD* b = g_StockData->GetStockByCode(bShareCode, bMarket);
    if (!b) return 0;
    // Class list 6: the A shares of both markets.
    int mask = (LiveState().hostCapabilities & HOSTCAP_FUND_LISTS) ? 0x81 : 0x285;
    // GetStockList is told no capacity, so the buffer must be sized beforehand for the longest
    // list it can return.
    std::vector<int16_t> candidates(static_cast<size_t>(g_StockData->GetStockCount(10)) + 1);
    int n = g_StockData->GetStockList(3, mask, candidates.data());
    for (int i = 0; i < n; ++i) {
        const STOCKRECORD* a = g_StockData->GetStockByIndex(candidates[i]);
        if (!a) break;
        int aType = GetStockType(a->market, a->code);
        // Skipping B shares also keeps the stock from matching itself.
        if (aType == ST_SZ_B || aType == ST_SH_B) continue;
        int agree = 0;
        for (int field : {BF_ZGB, BF_GJG, BF_FRG}) {
            // Two of the three figures must differ by less than 1, so one that is out of step
            // between the two records does not prevent a match.
            if (std::fabs(a->base[field] - b->base[field]) < 1.0f) ++agree;
        }
        if (agree >= 2) {
            if (code) strcpy(code, a->code);
            if (market) *market = a->market;
            return 1;
        }
    }
    return 0;
}

int GetDaysListed(int stockIndex)
{
    const STOCKRECORD* stock = g_StockData ? g_StockData->GetStockByIndex(stockIndex) : nullptr;
    if (!stock || stock->SSDATE <= 0) return 0;
    // Without a listing date, or with one that is today or later, the answer is 0.
    int days = GetDayDiff(stock->SSDATE, LiveState().todayDate);
    return (days == INVALID_DAY_DIFF || days <= 0) ? 0 : days;
}

int HasAnyMarketFlag(const AppState& state)
{
    // The general grant must be present as well as at least one market flag; flags alone give no
    // right.
    return (state.extQuoteGrant && (state.marketRightFlags[0] || state.marketRightFlags[1])) ? 1 : 0;
}

int HasAnyMarketFlag() { return HasAnyMarketFlag(LiveState()); }

int HasMarketFlag(const STOCKRECORD* stock)
{
    if (!stock || !HasAnyMarketFlag() || IsIndexStock(stock)) return 0;
    // The flags are numbered opposite to the markets: flag 1 serves market 0 and flag 0 serves
    // market 1. Indices and extended markets never have the right.
    if (stock->market == 0) return LiveState().marketRightFlags[1] ? 1 : 0;
    if (stock->market == 1) return LiveState().marketRightFlags[0] ? 1 : 0;
    return 0;
}
