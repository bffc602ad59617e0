// Records that the quote decoders fill from host answers, beyond the shared records of core/records.h.
// Their layouts are what the callers (report pages, charts, panels, caches) read, so they are exact.
#pragma once

#include <cstdint>

#include "core/records.h"

#pragma pack(push, 1)

// A stock key as the decoders store it: market byte, six code characters and a NUL.
// On the wire a key is the market byte and the six characters only.
struct QuoteKey {
    uint8_t market;
    char code[7];
};
static_assert(sizeof(QuoteKey) == 8, "QuoteKey is 8 bytes");

constexpr unsigned kWireKeyBytes = 7;

// One entry of a quote-list answer.
struct QuoteListEntry {
    QuoteKey key;
    QUOTERECORD quote;
};
static_assert(sizeof(QuoteListEntry) == 158, "QuoteListEntry is 158 bytes");

// One entry of a host-sorted report page.
struct PageQuoteEntry {
    QuoteKey key;          // +0
    QUOTERECORD quote;     // +8
    uint8_t reportByte;    // +158
    float reportPrice[3];  // +159
    float hundredths;      // +171
    uint16_t reportValue;  // +175
};
static_assert(sizeof(PageQuoteEntry) == 177, "PageQuoteEntry is 177 bytes");

// One entry of the ten-level (stamped) quote answer.
struct FullQuoteEntry {
    QuoteKey key;       // +0
    QUOTERECORD quote;  // +8
    QUOTEEXT ext;       // +158
};
static_assert(sizeof(FullQuoteEntry) == 458, "FullQuoteEntry is 458 bytes");

// Today's quote of one stock in the day-quote answer.
struct DayQuote {
    float open;       // +0
    float high;       // +4
    float low;        // +8
    float close;      // +12
    uint32_t volume;  // +16
    float amount;     // +20
};
static_assert(sizeof(DayQuote) == 24, "DayQuote is 24 bytes");

struct DayQuoteEntry {
    QuoteKey key;
    DayQuote day;
};
static_assert(sizeof(DayQuoteEntry) == 32, "DayQuoteEntry is 32 bytes");

// Statistics of one stock.
struct StockStats {
    float values[5];  // +0
    uint8_t flag;     // +20
    float more[3];    // +21
};
static_assert(sizeof(StockStats) == 33, "StockStats is 33 bytes");

// One time-and-sales tick.
struct TickRecord {
    uint16_t time;   // +0
    int32_t price;   // +2  thousandths
    int32_t volume;  // +6
    int32_t count;   // +10 number of trades, when the answer carries it
    uint16_t raw14;  // +14
};
static_assert(sizeof(TickRecord) == 16, "TickRecord is 16 bytes");

// One tick-by-tick trade.
struct TradeRecord {
    uint16_t time;   // +0
    int32_t price;   // +2  in the host's price units
    int32_t volume;  // +6
    uint16_t value;  // +10
};
static_assert(sizeof(TradeRecord) == 12, "TradeRecord is 12 bytes");

// One timed five-level order-book snapshot.
struct OrderBookSnapshot {
    uint16_t time;         // +0
    float price;           // +2
    int32_t value6;        // +6
    float bidPrice[5];     // +10
    int32_t bidVolume[5];  // +30
    float askPrice[5];     // +50
    int32_t askVolume[5];  // +70
    uint8_t unused90[8];   // +90
    uint16_t raw98;        // +98
};
static_assert(sizeof(OrderBookSnapshot) == 100, "OrderBookSnapshot is 100 bytes");

// One row of a price-volume table.
struct PriceRow {
    int32_t price;      // +0  thousandths
    int32_t values[3];  // +4
};
static_assert(sizeof(PriceRow) == 16, "PriceRow is 16 bytes");

// One entry of the code table downloaded at login.
struct CodeTableEntry {
    char code[6];      // +0
    int16_t lotSize;   // +6
    char name[8];      // +8  GBK, not terminated
    int32_t value;     // +16
    uint8_t decimals;  // +20
    float prevClose;   // +21
    int16_t value25;   // +25
    int16_t value27;   // +27
};
static_assert(sizeof(CodeTableEntry) == 29, "CodeTableEntry is 29 bytes");

#pragma pack(pop)
