// Named views of the quote and stock-record fields the quote table reads. The records keep the
// decoder's generic names (core/records.h, core/ext_market.h); the table gives them their meaning here,
// in one place, so that columns, sort keys and statistics read the same bytes.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/ext_market.h"
#include "core/records.h"

namespace quotefields {

// A price the host filled in: zero (and the float noise about it) stands for none.
inline bool Present(float price) { return price > 0.0001f; }

// --- QUOTERECORD ---
inline int32_t CurrentVolume(const QUOTERECORD& q) { return q.value36; }  // the last trade's volume
inline int32_t InnerVolume(const QUOTERECORD& q) { return q.value44; }    // sell-side volume
inline int32_t OuterVolume(const QUOTERECORD& q) { return q.value48; }    // buy-side volume
inline float LastTradeChange(const QUOTERECORD& q) { return q.value52; }
inline int32_t TradeCount(const QUOTERECORD& q) { return q.value56.i; }   // codes of the integer form
inline int TradeDirection(const QUOTERECORD& q) { return q.raw140 & 3; }  // 0 up, 1 down, 2-3 level
// Extended markets: the settlement price and the open interest ride in the quote itself.
inline float SettlementPrice(const QUOTERECORD& q) { return q.value28; }
inline int32_t OpenInterest(const QUOTERECORD& q) { return q.value56.i; }

// --- STOCKRECORD: the host statistics of the page and statistics answers ---
inline int TrendFlag(const STOCKRECORD& s) { return s.reportByte; }  // 1 long, 0 short
inline float BalancePrice(const STOCKRECORD& s) { return s.reportFields[0]; }
inline float StopPrice(const STOCKRECORD& s) { return s.reportFields[1]; }    // +72
inline float TargetPrice(const STOCKRECORD& s) { return s.reportFields[2]; }  // +76
inline float RiseSpeed(const STOCKRECORD& s) { return s.reportFloat; }
inline int32_t ActivityCount(const STOCKRECORD& s) { return s.reportValue; }
// The volume-ratio base: the stock's usual volume a minute, in lots (the code table's reference).
inline float ReferenceVolumePerMinute(const STOCKRECORD& s) { return static_cast<float>(s.hostValue); }

// --- DSQUOTEEXT ---
inline float PrevSettlement(const DSQUOTEEXT& e) { return e.value4; }
inline float ExtPriceEarnings(const DSQUOTEEXT& e) { return e.value4; }
inline int32_t PrevOpenInterest(const DSQUOTEEXT& e) { return e.value12.prevOpenInterest; }
inline float ExtMarketValue(const DSQUOTEEXT& e) { return e.value12.marketValue; }
inline float YearHigh(const DSQUOTEEXT& e)
{
    float v;
    std::memcpy(&v, e.raw16, 4);
    return v;
}
inline float YearLow(const DSQUOTEEXT& e)
{
    float v;
    std::memcpy(&v, e.raw16 + 4, 4);
    return v;
}
inline float Spread(const DSQUOTEEXT& e)
{
    float low, high;
    std::memcpy(&low, reinterpret_cast<const uint8_t*>(&e) + 85, 4);
    std::memcpy(&high, reinterpret_cast<const uint8_t*>(&e) + 89, 4);
    return high - low;
}
inline float Premium(const DSQUOTEEXT& e) { return e.value32.figures[0]; }
inline float Gearing(const DSQUOTEEXT& e) { return e.value32.figures[1]; }
inline float ExercisePrice(const DSQUOTEEXT& e) { return e.value32.figures[2]; }
inline float ConversionRatio(const DSQUOTEEXT& e) { return e.value32.figures[3]; }
// Futures: the volumes opened today (long and short).
inline int64_t OpenedVolume(const DSQUOTEEXT& e)
{
    return static_cast<int64_t>(e.value32.futuresVolumes[0]) + e.value32.futuresVolumes[2];
}

}  // namespace quotefields
