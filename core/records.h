// The fixed-size records shared by the stock table, the local data files and the quote decoders.
// Every record is read and written whole, in files and on the wire, so its layout is exact.
#pragma once

#include <cstdint>

#pragma pack(push, 1)

// Market byte followed by the stock code (up to 8 characters, NUL-terminated).
struct STOCKKEY {
    uint8_t market;
    char code[9];
};
static_assert(sizeof(STOCKKEY) == 10, "STOCKKEY is 10 bytes");

// One row of the per-market stock file "%s%sex.TNF"; the same layout in memory.
struct STOCKRECORD {
    char code[9];            // +0   six digits in markets 0 and 1, up to 8 characters in extended markets
    uint8_t hostDecimals;    // +9   price decimals of the host's integer prices
    int16_t index;           // +10  stock index, written at load
    float unit;              // +12  shares per lot
    float amountMultiplier;  // +16  1.0 after reset
    float LTAG;              // +20  tradable share capital
    char name[17];           // +24  GBK, NUL-terminated
    uint8_t mark;            // +41  user's mark kind
    int32_t hostValue;       // +42  bytes 16-19 of the code-table entry
    float stats[5];          // +46  stock statistics from the host
    uint8_t reportByte;      // +66
    uint8_t pad67;           // +67
    float reportFields[3];   // +68
    int16_t DY;              // +80  region number, 1-based
    int16_t HY;              // +82  industry number, 1-based
    int32_t GXRQ;            // +84  date of the base data row
    int32_t SSDATE;          // +88  listing date
    // +92: ZGB GJG FQRFRG FRG BG HG ZGG ZZC LDZC GDZC WXZC CQTZ LDFZ CQFZ ZBGJJ JZC ZYSY ZYLY QTLY YYLY
    //      TZSY BTSY YYWSZ SNSYTZ LYZE SHLY JLY WFPLY TZMGJZ. Warrants: +132 exercise ratio, +204 strike.
    float base[29];
    float ZBNB;              // +208 12.0 after reset
    int32_t reserved212[2];  // +212
    int32_t reportValue;     // +220
    float reportFloat;       // +224
    int16_t codeTable25;     // +228 bytes 25-26 of the code-table entry
    int16_t codeTable27;     // +230 bytes 27-28 of the code-table entry
    float prevClose;         // +232
    uint8_t market;          // +236 0 Shenzhen, 1 Shanghai, 2..63 extended
    uint8_t klass;           // +237 1 for exchange stocks; extended: the market entry's class
    uint8_t decimals;        // +238 price decimals
    int16_t session;         // +239 extended markets: session record index
    char initials[7];        // +241 pinyin initials; read as text up to 8 characters ending at +248
    int16_t tail;            // +248 zero
};
static_assert(sizeof(STOCKRECORD) == 250, "STOCKRECORD is 250 bytes");

// Indices into STOCKRECORD::base.
enum BaseField {
    BF_ZGB,
    BF_GJG,
    BF_FQRFRG,
    BF_FRG,
    BF_BG,
    BF_HG,
    BF_ZGG,
    BF_ZZC,
    BF_LDZC,
    BF_GDZC,
    BF_WXZC,
    BF_CQTZ,
    BF_LDFZ,
    BF_CQFZ,
    BF_ZBGJJ,
    BF_JZC,
    BF_ZYSY,
    BF_ZYLY,
    BF_QTLY,
    BF_YYLY,
    BF_TZSY,
    BF_BTSY,
    BF_YYWSZ,
    BF_SNSYTZ,
    BF_LYZE,
    BF_SHLY,
    BF_JLY,
    BF_WFPLY,
    BF_TZMGJZ,
    BF_COUNT
};
static_assert(BF_COUNT == 29, "29 base figures");

// One row of the per-market quote file "%s%s.TCU" and of the extended-market snapshot.
struct QUOTERECORD {
    uint16_t lead;     // +0   as received
    uint16_t zero2;    // +2
    float prevClose;   // +4
    float open;        // +8
    float high;        // +12
    float low;         // +16
    float last;        // +20
    uint8_t raw24[4];  // +24  full-quote answers only
    float value28;     // +28  a price for stocks, hundredths for indices
    uint32_t volume;   // +32  lots
    int32_t value36;   // +36
    float amount;      // +40
    int32_t value44;   // +44
    int32_t value48;   // +48
    float value52;     // +52
    union {            // +56  float or int32 by the form of the code
        float f;
        int32_t i;
    } value56;
    float bidPrice[5];     // +60  best first
    int32_t bidVolume[5];  // +80
    float askPrice[5];     // +100 best first
    int32_t askVolume[5];  // +120
    uint16_t raw140;       // +140
    uint8_t raw142[4];     // +142
    uint8_t raw146[4];     // +146 extended quotes: link to the stock's DSQUOTEEXT (in memory)
};
static_assert(sizeof(QUOTERECORD) == 150, "QUOTERECORD is 150 bytes");

// Levels 6-10 of the order book and the order queues of one stock.
struct QUOTEEXT {
    float bidPrice[5];        // +0   levels 6-10
    int32_t bidVolume[5];     // +20
    float askPrice[5];        // +40
    int32_t askVolume[5];     // +60
    float price2[2];          // +80
    int32_t value2[2];        // +88
    uint16_t bidQueueLength;  // +96
    uint16_t askQueueLength;  // +98
    uint16_t bidQueue[50];    // +100
    uint16_t askQueue[50];    // +200
};
static_assert(sizeof(QUOTEEXT) == 300, "QUOTEEXT is 300 bytes");

// One bar of the local bar files and of the host's bar answers.
struct BARRECORD {
    union {
        int32_t date;  // yyyymmdd for day-based bars
        struct {
            int16_t monthDay;  // 5-minute bars: month * 100 + day
            int16_t minute;    // minute of the day, the bar's end
        } time;
    };
    float open;
    float high;
    float low;
    float close;
    float amount;
    uint32_t volume;
    union {
        struct {
            int16_t advancing;  // index stocks
            int16_t declining;
        } breadth;
        int32_t extra;  // 0 for other stocks
    };
};
static_assert(sizeof(BARRECORD) == 32, "BARRECORD is 32 bytes");

// The minute record of minute charts and of the minute caches.
struct MinutePoint {
    uint16_t minute;     // +0  minute of the day
    float price;         // +2
    float average;       // +6
    int32_t volume;      // +10
    int32_t pairFirst;   // +14
    int32_t pairSecond;  // +18
    float cumulative;    // +22 low-priced funds only
};
static_assert(sizeof(MinutePoint) == 26, "MinutePoint is 26 bytes");

#pragma pack(pop)
