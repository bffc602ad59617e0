// The figures of the quote and statistics panels, computed from a stock's record and quote without any
// drawing: the 53 stock figures and 22 index figures of the quote panel, the market-wide capital and value
// sums, and the helpers the panels share (presence tests, CSI-300 and market index codes).
#pragma once

#include <cstdint>

#include "core/records.h"

namespace units::panels {

// A value counts as present above this; two prices count as equal within it.
constexpr float kPresent = 0.0001f;
inline bool Present(float v) { return v > kPresent; }

// The quote panel's stock figures, in their fixed order (prices in the instrument's unit, volumes in
// lots, percentages already times 100).
struct StockFigures {
    float prevClose;
    float bidRatio;  // 委比
    uint32_t totalBid;
    uint32_t totalAsk;
    int32_t bidDiff;  // 委差
    float bidPrice[5];
    uint32_t bidVolume[5];
    float askPrice[5];
    uint32_t askVolume[5];
    float last;  // as the quote holds it: 0 before the first trade
    float average;
    float change;
    float open;
    float changePercent;
    float high;
    uint32_t volume;
    float low;
    uint32_t currentVolume;
    float volumeRatio;  // 量比
    uint32_t outer;     // traded at the ask
    uint32_t inner;     // traded at the bid
    uint32_t tradeCount;
    float pe;
    float turnover;
    float totalShares;  // 万 shares
    float circShares;
    float extraValue;  // quote +56: accrued interest of a bond, unit value x 100 of a listed fund
    float yieldValue;  // quote +140 >> 2, x 0.01
    float extraIopv;   // quote +146
    float prevIopv;
    float netAssetsPerShare;
    float earningsPerShare;
    float limitUp;
    float limitDown;
    float leverage;
    float warrantValue;
    float premium;
};
static_assert(sizeof(StockFigures) == 53 * 4, "53 stock figures");

// Slots of the six class amounts of the index figures.
enum IndexClass { IC_A, IC_B, IC_GOVBOND, IC_FUND, IC_WARRANT, IC_BOND, IC_OTHER, IC_COUNT };

struct IndexFigures {
    float prevClose;
    float classAmount[IC_COUNT];  // Ａ股, Ｂ股, 国债, 基金, 权证, 债券, 其它
    float latest;
    float open;
    float change;
    float changePercent;
    float amplitude;
    float high;
    float low;
    uint32_t volume;
    float amount;
    uint32_t outer;
    uint32_t inner;
    uint32_t rising;
    uint32_t falling;
    float turnover;
};
static_assert(sizeof(IndexFigures) == 22 * 4, "22 index figures");

struct MarketTotals {
    float totalCapital = 0;
    float circCapital = 0;
    float totalValue = 0;
    float circValue = 0;
};

// The six index quotes that carry the market figures, in this order.
enum MarketIndexSlot { MI_SZ_COMPOSITE, MI_SZ_A, MI_SZ_B, MI_SH_COMPOSITE, MI_SH_A, MI_SH_B, MI_COUNT };
extern const char* const kMarketIndexCodes[MI_COUNT];  // "399001" .. "999997"

// "399300" or "000300".
bool IsCsi300Code(const char* code);
// The market selector of an index's totals: 2 (both exchanges) for the CSI-300, else its market byte.
int IndexMarketSelector(const STOCKRECORD& stock);
// The three market index codes of an index's own market (first of three in kMarketIndexCodes).
int FirstMarketIndexSlot(const STOCKRECORD& stock);

// What the figures need beside the record and the quote: the clock, the market quotes and what the
// core's rules say of the stock (FillCoreInputs, units/panels/panel_inputs.h, asks them).
struct FigureInputs {
    bool replay = false;
    int tradeMinutes = 0;                       // elapsed trading minutes of the stock's sessions now
    const QUOTERECORD* marketQuotes = nullptr;  // MI_COUNT quotes (indexes)
    MarketTotals totals;                        // of the index's market selector (indexes)
    float average = 0;                          // GetStockAvgPrice
    float limitUp = 0;                          // GetLimitPrice of the previous close
    float limitDown = 0;
    // ETFs: 0 a Shenzhen ETF (the previous IOPV is the extra value / 100), 1 a Shanghai ETF of the ETF
    // table (its value code's previous close, below), -1 none.
    int etfMarket = -1;
    float shanghaiEtfPrevIopv = 0;
    bool warrant = false;
    float warrantFigures[3] = {0, 0, 0};  // CalcWarrantIndicators: leverage, value, premium
};

// The trade count of a quote: only codes of the letter form carry one (at +56).
uint32_t QuoteTradeCount(const STOCKRECORD& stock, const QUOTERECORD& quote);

// The quote panel's figures of a non-index stock.
void ComputeStockFigures(const STOCKRECORD& stock, const QUOTERECORD& quote, const FigureInputs& in, StockFigures* out);
// The quote panel's figures of an index.
void ComputeIndexFigures(const STOCKRECORD& stock, const QUOTERECORD& quote, const FigureInputs& in, IndexFigures* out);

// One stock's share of the market totals (CalcMarketTotals, units/panels/panel_inputs.h, walks the
// table): A shares, funds and B shares by their stock type (core/stock_class.h); funds add capital only,
// B shares are valued at the Hong Kong dollar (Shenzhen) or US dollar (Shanghai) rate, a stock without
// a trade today at its previous close.
struct TotalsSums {
    double totalCapital = 0, circCapital = 0, totalValue = 0, circValue = 0;
    MarketTotals Totals() const;
};
void AddToMarketTotals(TotalsSums& sums, int stockType, const STOCKRECORD& stock, const QUOTERECORD& quote,
                       float hongKongRate, float dollarRate);
// Whether the selector (0 Shenzhen, 1 Shanghai, other both) and the stock type take part.
bool CountsInMarketTotals(int selector, int market, int stockType);

}  // namespace units::panels
