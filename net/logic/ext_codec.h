// The extended-market host's requests and answers, without a socket or a window: the request bodies
// the codec sends, the decoders of the answers and, for the stand-in host and the tests, the encoders
// that produce what the decoders read.
//
// Answers of this host are mostly raw records at fixed offsets. Every decoder takes the body and its
// length; a count from the body is clamped to the records the body really holds and to the caller's
// room before anything is copied, so a short or lying answer yields fewer records, never a read or a
// write past either end.
//
// Extended-market key: a market byte followed by the code as NUL-terminated text in 9 bytes
// (STOCKKEY); codes therefore have at most 8 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ext_market.h"
#include "core/records.h"
#include "net/wire_records.h"

// Request codes of the extended-market host.
enum ExtRequestCode : uint16_t {
    EXT_LOGIN = 9300,
    EXT_SERVER_INFO = 9200,
    EXT_MARKETS = 9204,
    EXT_CODE_LIST = 9205,
    EXT_SESSIONS = 9202,
    EXT_QUOTE = 9210,
    EXT_QUOTE_LIST = 9211,
    EXT_SORTED_PAGE = 9216,
    EXT_TICKS = 9212,
    EXT_MINUTE_TREND = 9213,
    EXT_BARS = 9215,
    EXT_PRICE_TABLE = 9217,
    EXT_BROKER_QUEUE = 9218,
};

constexpr int kMaxExtCodeLength = 8;
constexpr int kMaxExtMarketEntries = 64;
// The most keys one quote-list request carries within the request body's limit.
constexpr int kMaxExtQuoteListKeys = (2048 - 4) / 10;
// The clock offset the login answer may set; a larger difference leaves it at 0.
constexpr int kMaxExtClockOffset = 3600;

#pragma pack(push, 1)

// The 80-byte login block, enciphered whole before it is sent.
struct ExtLoginBlock {
    char user[50];      // +0  NUL-terminated
    char password[20];  // +50 NUL-terminated
    uint8_t zero70;     // +70
    float version;      // +71 1.3
    uint8_t optionC;    // +75
    uint8_t optionA;    // +76
    uint8_t optionB;    // +77
    uint8_t zero78[2];  // +78
};
static_assert(sizeof(ExtLoginBlock) == 80, "the login block is 80 bytes");

// The server information answer's 32 bytes.
struct ExtServerInfo {
    uint8_t bytes[28];  // +0  the code-list header of the host's data (ExtServerInfoToHeader)
    uint16_t value28;   // +28
    uint16_t value30;   // +30
};
static_assert(sizeof(ExtServerInfo) == 32, "the server information is 32 bytes");

// One entry of the broker queue, kept as the host sends it.
struct ExtBrokerEntry {
    uint8_t bytes[38];
};
static_assert(sizeof(ExtBrokerEntry) == 38, "broker queue entries are 38 bytes");

#pragma pack(pop)

constexpr float kExtLoginVersion = 1.3f;
// The fixed key of the login block's cipher.
extern const char kExtLoginKey[];

// --- Request bodies ---
// Each writes the body, request code first, into out (room bytes) and returns its length; 0 when
// the body does not fit or an argument cannot be sent (a code longer than 8 characters, a user name
// or password longer than its field).
size_t BuildExtLoginRequest(void* out, size_t room, const char* user, const char* password, uint8_t a, uint8_t b,
                            uint8_t c);
// 9200 and 9204: the code alone.
size_t BuildExtPlainRequest(void* out, size_t room, uint16_t code);
// 9205 and 9202: int32 start, u16 count.
size_t BuildExtTableRequest(void* out, size_t room, uint16_t code, int32_t start, uint16_t count);
// 9210, 9213 and 9217: the key.
size_t BuildExtKeyRequest(void* out, size_t room, uint16_t code, uint8_t market, const char* stockCode);
// 9211: u16 count and count keys; never shorter than 14 bytes.
size_t BuildExtQuoteListRequest(void* out, size_t room, const STOCKKEY* keys, int count);
size_t BuildExtSortedPageRequest(void* out, size_t room, uint8_t market, uint16_t column, uint16_t first, uint16_t rows,
                                 uint16_t order);
size_t BuildExtTicksRequest(void* out, size_t room, uint8_t market, const char* stockCode, int32_t start,
                            uint16_t count);
size_t BuildExtBarsRequest(void* out, size_t room, uint8_t market, const char* stockCode, uint16_t period,
                           uint16_t multiplier, int32_t start, uint16_t count);
size_t BuildExtBrokerQueueRequest(void* out, size_t room, uint8_t side, uint8_t value, uint8_t market,
                                  const char* stockCode);

// The host's side of the login: the block deciphered from a 9300 body. False when the body is not
// 82 bytes of request 9300.
bool DecipherExtLoginBlock(const void* body, size_t length, ExtLoginBlock* out);

// --- Answers ---
struct ExtLoginAnswer {
    bool accepted = false;
    std::string text;         // refused: the host's reason
    int hostSecondOfDay = 0;  // accepted: the host's time of day
    std::string message;      // accepted: the host's message for the extended-market views
    std::string edition;      // accepted: the host's edition id ("welmora" turns the broker-seat panels on)
};
// An accepted answer carries the edition id as text from this byte, at most this long, NUL-filled.
constexpr size_t kExtEditionOffset = 123;
constexpr size_t kExtEditionBytes = 20;
// False when the body is too short to say either way.
bool DecodeExtLoginAnswer(const void* body, size_t length, ExtLoginAnswer* out);
// The extended clock offset: host minus local time of day in seconds (TimeOfDayOffset), 0 when more than an
// hour apart.
int ExtClockOffset(int hostSecondOfDay, int localSecondOfDay);

// 1 when the body holds the 32 bytes; otherwise 0 and *out zeroed.
int DecodeExtServerInfo(const void* body, size_t length, ExtServerInfo* out);
// The host's code-list header as it stands in the server information (the kept bytes zero).
CODELISTHEADER ExtServerInfoToHeader(const ExtServerInfo& info);

// Market table: the count at byte 0, at most 64 and at most room; 0 when the answer has none.
int DecodeExtMarkets(const void* body, size_t length, EXTMARKETENTRY* out, int room);
// Code-list and session pages: the count at byte 4, records from byte 6.
int DecodeExtCodeList(const void* body, size_t length, CODELISTRECORD* out, int room);
int DecodeExtSessions(const void* body, size_t length, SESSIONRECORD* out, int room);

// One quote of the quote answers: key, the 150-byte quote and, when the quote's int32 at +146 is not
// 0, the 140-byte extension (160 or 300 bytes in all).
struct ExtQuoteItem {
    STOCKKEY key;
    QUOTERECORD quote;
    bool hasExt;
    DSQUOTEEXT ext;  // zero when absent
};
// 9210: false when the body does not hold the whole item.
bool DecodeExtQuote(const void* body, size_t length, ExtQuoteItem* out);
// 9211 and 9216: visits every whole entry in order, each advancing by its own size; returns the
// number visited (fewer than the count when the body ends first).
int DecodeExtQuoteList(const void* body, size_t length, const std::function<void(const ExtQuoteItem&)>& visit);

// The series answers carry the key at byte 0 (market) and 1-9 (code), returned in *key.
int DecodeExtTicks(const void* body, size_t length, STOCKKEY* key, TickRecord* out, int room);
int DecodeExtMinuteTrend(const void* body, size_t length, STOCKKEY* key, MinutePoint* out, int room);
int DecodeExtPriceTable(const void* body, size_t length, STOCKKEY* key, PriceRow* out, int room);
int DecodeExtBrokerQueue(const void* body, size_t length, STOCKKEY* key, ExtBrokerEntry* out, int room);
// Bars: the count at byte 18, bars from byte 20. A bar with an open, high, low or close below 0.0001
// carries no price and is dropped whole; the bars after it move up. Returns the bars kept.
int DecodeExtBars(const void* body, size_t length, STOCKKEY* key, BARRECORD* out, int room);

// --- Answer bodies, for the stand-in host and the tests ---
std::vector<uint8_t> EncodeExtLoginRefused(const char* text);
std::vector<uint8_t> EncodeExtLoginAccepted(int hour, int minute, int second, const char* message,
                                            const char* edition = "");
std::vector<uint8_t> EncodeExtServerInfo(const ExtServerInfo& info);
ExtServerInfo ExtServerInfoFromHeader(const CODELISTHEADER& header, uint16_t value28, uint16_t value30);
// count may exceed the records given (a lying answer); only the records given are written.
std::vector<uint8_t> EncodeExtMarkets(const EXTMARKETENTRY* markets, int records, int count);
std::vector<uint8_t> EncodeExtCodeList(int32_t start, const CODELISTRECORD* rows, int records, int count);
std::vector<uint8_t> EncodeExtSessions(int32_t start, const SESSIONRECORD* rows, int records, int count);
void EncodeExtQuoteItem(std::vector<uint8_t>* out, const ExtQuoteItem& item);
std::vector<uint8_t> EncodeExtQuoteList(const std::vector<ExtQuoteItem>& items, int count);
std::vector<uint8_t> EncodeExtTicks(const STOCKKEY& key, int32_t start, const TickRecord* ticks, int records,
                                    int count);
std::vector<uint8_t> EncodeExtMinuteTrend(const STOCKKEY& key, const MinutePoint* points, int records, int count);
std::vector<uint8_t> EncodeExtPriceTable(const STOCKKEY& key, const PriceRow* rows, int records, int count);
std::vector<uint8_t> EncodeExtBrokerQueue(const STOCKKEY& key, uint8_t side, const ExtBrokerEntry* entries, int records,
                                          int count);
std::vector<uint8_t> EncodeExtBars(const STOCKKEY& key, uint16_t period, uint16_t multiplier, int32_t start,
                                   const BARRECORD* bars, int records, int count);

// The key of (market, code), code cut to 8 characters; false when the code is longer.
bool MakeExtKey(uint8_t market, const char* stockCode, STOCKKEY* key);
