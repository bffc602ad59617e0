// The extended-market host's builders and parsers of the codec. The bytes of each request and answer
// are net/logic/ext_codec.cpp's; here they are sent on the extended-market connection and what the answers
// hold goes to the stock table, the market table, the clock and the bar files.
#include "net/logic/host_codec.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/bar_files.h"
#include "core/caches.h"
#include "core/ext_market.h"
#include "core/logic/host_checks.h"
#include "core/host_clock.h"
#include "core/stock_table.h"

namespace {

// Room for bodies whose length depends on a text, a key or a key list. It stays below the 2,068
// bytes of kRequestBufferBytes, so a body that fits here also fits when SendExt copies it into the
// request buffer.
constexpr size_t kExtBodyRoom = 2048;
// Bit 15 of the flags given to ParseExtBars. It is also the sign bit of a 16-bit value, so the
// page computation there, which runs only with this bit clear, never sees a negative number.
constexpr int kNoCacheFlag = 0x8000;

// Seconds since midnight on this computer's local clock, 0 to 86,399: 09:30:15 gives (9 * 60 + 30)
// * 60 + 15 = 34,215.
int LocalSecondOfDay()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return (now.wHour * 60 + now.wMinute) * 60 + now.wSecond;
}

// Today's date on the stock's own market clock.
int TodayForStock(const STOCKRECORD& stock)
{
    // Both stay 0 when no stock table is loaded or the session is unknown, and an end minute of 0
    // selects the plain calendar date below.
    int endMinute = 0, timeShift = 0;
    if (g_StockData)
        if (const SESSIONRECORD* session = GetMarketSession(*g_StockData, stock.session))
            endMinute = session->endMinute;
    // A market that is not in the extended table has a negative slot and keeps a time shift of 0.
    const int slot = FindExtMarket(stock.market);
    if (slot >= 0) timeShift = LiveExtSide().markets[slot].timeShift;
    return endMinute > 0 ? GetTodayDateForMarket(endMinute, timeShift) : GetTodayDate();
}

}  // namespace

// Every extended request leaves through here. The builders produce a whole body with its code in
// front, while StartRequest writes the code itself, so the first two bytes are taken off and the
// rest is appended. A length below 2, such as the 0 of a builder that failed, is refused.
int CHostCodec::SendExt(const RequestTag& tag, const uint8_t* body, size_t length)
{
    if (length < 2) return Fail("请求无效");
    uint16_t code;
    // Copied rather than read through a cast pointer, because a byte buffer need not be aligned
    // for a 16-bit read.
    std::memcpy(&code, body, 2);
    CWireWriter out = StartRequest(code);
    out.Bytes(body + 2, length - 2);
    return Send(kExtMarketHost, tag, out);
}

// Hands out the answer's own bytes without a copy, so the pointer is good only while the answer is
// being delivered. Nothing is checked here: the decoders get the length and have to keep within
// it.
const uint8_t* CHostCodec::ExtAnswerBody(const HostAnswer& answer, size_t* length)
{
    *length = answer.length;
    return answer.body;
}

int CHostCodec::LoginExtMarket(const RequestTag& tag, const char* user, const char* password, uint8_t a, uint8_t b,
                               uint8_t c)
{
    uint8_t body[kExtBodyRoom];
    const size_t n = BuildExtLoginRequest(body, sizeof body, user, password, a, b, c);
    // A builder reports a text it cannot place by returning 0, and then nothing is sent.
    const int result = n ? SendExt(tag, body, n) : Fail("用户名或密码过长");
    std::memset(body, 0, sizeof body);
    return result;
}

int CHostCodec::RequestExtServerInfo(const RequestTag& tag)
{
    // A plain request is its 16-bit code alone, so two bytes hold all of it.
    uint8_t body[2];
    return SendExt(tag, body, BuildExtPlainRequest(body, sizeof body, EXT_SERVER_INFO));
}

int CHostCodec::RequestExtMarkets(const RequestTag& tag)
{
    uint8_t body[2];
    return SendExt(tag, body, BuildExtPlainRequest(body, sizeof body, EXT_MARKETS));
}

int CHostCodec::RequestExtTable9205(const RequestTag& tag, int32_t start, uint16_t count)
{
    // A 16-bit code, a 32-bit start and a 16-bit count: 2 + 4 + 2 = 8 bytes.
    uint8_t body[8];
    return SendExt(tag, body, BuildExtTableRequest(body, sizeof body, EXT_CODE_LIST, start, count));
}

int CHostCodec::RequestExtTable9202(const RequestTag& tag, int32_t start, uint16_t count)
{
    uint8_t body[8];
    return SendExt(tag, body, BuildExtTableRequest(body, sizeof body, EXT_SESSIONS, start, count));
}

int CHostCodec::RequestExtQuote(const RequestTag& tag, const STOCKRECORD* stock)
{
    uint8_t body[kExtBodyRoom];
    // A null stock takes the same way out as a key the builder refuses: n is 0 and nothing is
    // sent. The other requests for one stock follow this pattern.
    const size_t n = stock ? BuildExtKeyRequest(body, sizeof body, EXT_QUOTE, stock->market, stock->code) : 0;
    return n ? SendExt(tag, body, n) : Fail("代码无效");
}

int CHostCodec::RequestExtQuoteList(const RequestTag& tag, const STOCKKEY* keys, int count)
{
    uint8_t body[kExtBodyRoom];
    const size_t n = BuildExtQuoteListRequest(body, sizeof body, keys, count);
    return n ? SendExt(tag, body, n) : Fail("代码过多");
}

int CHostCodec::RequestExtSortedPage(const RequestTag& tag, uint8_t market, uint16_t column, uint16_t first,
                                     uint16_t rows, uint16_t order)
{
    uint8_t body[16];
    return SendExt(tag, body, BuildExtSortedPageRequest(body, sizeof body, market, column, first, rows, order));
}

int CHostCodec::RequestExtTicks(const RequestTag& tag, const STOCKRECORD* stock, int32_t start, uint16_t count)
{
    uint8_t body[kExtBodyRoom];
    const size_t n = stock ? BuildExtTicksRequest(body, sizeof body, stock->market, stock->code, start, count) : 0;
    return n ? SendExt(tag, body, n) : Fail("代码无效");
}

int CHostCodec::RequestExtMinuteTrend(const RequestTag& tag, const STOCKRECORD* stock)
{
    uint8_t body[kExtBodyRoom];
    const size_t n = stock ? BuildExtKeyRequest(body, sizeof body, EXT_MINUTE_TREND, stock->market, stock->code) : 0;
    return n ? SendExt(tag, body, n) : Fail("代码无效");
}

// Returns 0 when the request was taken and -1 when it was refused, unlike the other requests here,
// which return 1 and 0. Callers must not test it the same way.
int CHostCodec::RequestExtBars(const RequestTag& tag, const STOCKRECORD* stock, uint16_t period, uint16_t multiplier,
                               int32_t start, uint16_t count)
{
    uint8_t body[kExtBodyRoom];
    const size_t n =
        stock ? BuildExtBarsRequest(body, sizeof body, stock->market, stock->code, period, multiplier, start, count)
              : 0;
    if (!n) {
        // Called only to set LastError; its own result of 0 would mean success here.
        Fail("代码无效");
        return -1;
    }
    return SendExt(tag, body, n) ? 0 : -1;
}

int CHostCodec::RequestExtPriceTable(const RequestTag& tag, const STOCKRECORD* stock)
{
    uint8_t body[kExtBodyRoom];
    const size_t n = stock ? BuildExtKeyRequest(body, sizeof body, EXT_PRICE_TABLE, stock->market, stock->code) : 0;
    return n ? SendExt(tag, body, n) : Fail("代码无效");
}

int CHostCodec::RequestExtBrokerQueue(const RequestTag& tag, const STOCKRECORD* stock, uint8_t side, uint8_t value)
{
    uint8_t body[kExtBodyRoom];
    const size_t n = stock ? BuildExtBrokerQueueRequest(body, sizeof body, side, value, stock->market, stock->code) : 0;
    return n ? SendExt(tag, body, n) : Fail("代码无效");
}

int CHostCodec::ParseExtMarketLogin(const HostAnswer& answer, char* text, size_t room)
{
    size_t length;
    const uint8_t* body = ExtAnswerBody(answer, &length);
    ExtLoginAnswer login;
    // Emptied first, so an incomplete answer and an accepted login both leave the caller an empty
    // text.
    if (text && room) text[0] = 0;
    if (!DecodeExtLoginAnswer(body, length, &login)) return Fail("扩展行情登录应答不完整");
    // Kept before the verdict is looked at, so a refused login also updates the edition.
    m_extHostEdition = login.edition;
    if (!login.accepted) {
        if (text && room) {
            // One byte is held back for the NUL: a 300-byte text in a room of 256 becomes 255
            // bytes and the NUL. The test of room above keeps the subtraction from wrapping at 0.
            const size_t n = std::min(login.text.size(), room - 1);
            std::memcpy(text, login.text.data(), n);
            text[n] = 0;
        }
        return Fail(login.text);
    }
    // Only an accepted login moves the host clock. The offset comes from the host's second of the
    // day and this computer's, taken now, so the answer should be parsed when it arrives.
    SetExtHostOffset(ExtClockOffset(login.hostSecondOfDay, LocalSecondOfDay()));
    m_extHostMessage = login.message;
    ClearError();
    return 1;
}

int CHostCodec::GetExtServerInfo(const HostAnswer& answer, ExtServerInfo* out)
{
    size_t length;
    const uint8_t* body = ExtAnswerBody(answer, &length);
    ExtServerInfo info;
    const int ok = DecodeExtServerInfo(body, length, &info);
    // Copied even when decoding failed; the return value tells whether the fields can be used.
    if (out) *out = info;
    return ok ? 1 : Fail("扩展行情主站信息不完整");
}

int CHostCodec::SaveExtMarkets(const HostAnswer& answer)
{
    size_t length;
    const uint8_t* body = ExtAnswerBody(answer, &length);
    // Decoded into a local table first, so an empty or unreadable answer leaves the live markets
    // as they were.
    EXTMARKETENTRY markets[kExtMarketSlots];
    const int n = DecodeExtMarkets(body, length, markets, kExtMarketSlots);
    if (n <= 0) return Fail("没有扩展市场");
    // Only the first n slots are replaced. Later slots keep their former content, and marketCount
    // marks where the valid ones end.
    std::memcpy(LiveExtSide().markets, markets, static_cast<size_t>(n) * sizeof(EXTMARKETENTRY));
    LiveExtSide().marketCount = static_cast<int16_t>(n);
    // The live table has already changed at this point: a failed write returns 0 but does not
    // bring the former markets back.
    if (!SaveMarketTable()) return Fail("不能写入market.inf");
    ClearError();
    return 1;
}

int CHostCodec::GetExtTable64(const HostAnswer& answer, CODELISTRECORD* out, int room)
{
    size_t length;
    const uint8_t* body = ExtAnswerBody(answer, &length);
    return DecodeExtCodeList(body, length, out, room);
}

int CHostCodec::GetExtTable18(const HostAnswer& answer, SESSIONRECORD* out, int room)
{
    size_t length;
    const uint8_t* body = ExtAnswerBody(answer, &length);
    return DecodeExtSessions(body, length, out, room);
}

namespace {

// Puts one decoded quote into the stock table. A stock the table does not know is dropped
// silently, and an item without the extended part passes null for it.
void StoreExtQuote(const ExtQuoteItem& item)
{
    if (!g_StockData) return;
    STOCKRECORD* stock = FindExtStock(*g_StockData, item.key.market, item.key.code);
    if (stock) SetExtQuote(*g_StockData, stock, &item.quote, item.hasExt ? &item.ext : nullptr);
}

}  // namespace

int CHostCodec::ParseExtQuote(const HostAnswer& answer, QUOTERECORD* quote, DSQUOTEEXT* ext, STOCKKEY* key)
{
    size_t length;
    const uint8_t* body = ExtAnswerBody(answer, &length);
    ExtQuoteItem item;
    if (!DecodeExtQuote(body, length, &item)) return Fail("扩展行情应答不完整");
    if (quote) *quote = item.quote;
    if (ext) *ext = item.ext;
    if (key) *key = item.key;
    ClearError();
    return 1;
}

int CHostCodec::ParseExtQuoteList(const HostAnswer& answer, STOCKKEY* keys, int maximum)
{
    size_t length;
    const uint8_t* body = ExtAnswerBody(answer, &length);
    // Counts the keys copied, not the items in the answer. Once the caller's room is full, the
    // remaining items are passed over; with null keys the result is 0.
    int copied = 0;
    DecodeExtQuoteList(body, length, [&](const ExtQuoteItem& item) {
        if (keys && copied < maximum) keys[copied++] = item.key;
    });
    return copied;
}

// Chooses the decoder by the request code in the reply header. The result counts decoded items,
// including those whose stock is not in the table, so it can exceed the number of quotes really
// stored.
int CHostCodec::StoreExtQuotes(const HostAnswer& answer)
{
    size_t length;
    const uint8_t* body = ExtAnswerBody(answer, &length);
    int stored = 0;
    switch (answer.header.requestCode) {
    case EXT_QUOTE: {
        ExtQuoteItem item;
        if (DecodeExtQuote(body, length, &item)) {
            StoreExtQuote(item);
            stored = 1;
        }
        break;
    }
    case EXT_QUOTE_LIST:
    case EXT_SORTED_PAGE:
        // Must come before the decoding: it sets the page's row count to 0, and the callback below
        // then appends to it.
        KeepPageOf(answer);
        DecodeExtQuoteList(body, length, [&](const ExtQuoteItem& item) {
            StoreExtQuote(item);
            ++stored;
            // Rows beyond the page's room still reach the stock table but are not kept as page
            // rows. Unknown stocks are kept too, so the page follows the host's order.
            if (m_page.count < QuotePageRows::kRoom) m_page.keys[m_page.count++] = item.key;
        });
        break;
    default: break;
    }
    return stored;
}

int CHostCodec::ParseExtTicks(const HostAnswer& answer, TickRecord* out, int room, STOCKKEY* key)
{
    size_t length;
    const uint8_t* body = ExtAnswerBody(answer, &length);
    return DecodeExtTicks(body, length, key, out, room);
}

int CHostCodec::ParseExtMinuteTrend(const HostAnswer& answer, MinutePoint* out, int room, STOCKKEY* key)
{
    size_t length;
    const uint8_t* body = ExtAnswerBody(answer, &length);
    return DecodeExtMinuteTrend(body, length, key, out, room);
}

int CHostCodec::ParseExtPriceTable(const HostAnswer& answer, PriceRow* out, int room, STOCKKEY* key)
{
    size_t length;
    const uint8_t* body = ExtAnswerBody(answer, &length);
    return DecodeExtPriceTable(body, length, key, out, room);
}

int CHostCodec::ParseExtBrokerQueue(const HostAnswer& answer, ExtBrokerEntry* out, int maximum, STOCKKEY* key)
{
    size_t length;
    const uint8_t* body = ExtAnswerBody(answer, &length);
    return DecodeExtBrokerQueue(body, length, key, out, maximum);
}

// Decodes the bars into the caller's array and, for day bars of a given stock, also writes them to
// the cache and perhaps to disk. The caller gets the trimmed count, the same run that was cached.
int CHostCodec::ParseExtBars(const HostAnswer& answer, const STOCKRECORD* stock, BARRECORD* out, int room, int period,
                             int flags, STOCKKEY* key)
{
    size_t length;
    const uint8_t* body = ExtAnswerBody(answer, &length);
    int count = DecodeExtBars(body, length, key, out, room);
    // Cleared before the storing steps, so that a failed disk write below can still leave its text
    // in LastError.
    ClearError();
    // Other periods, a missing stock and an empty or failed decode end here with the decoder's own
    // count.
    if (!stock || count <= 0 || period != PERIOD_DAY) return count;
    count = StorableBarRun(out, count, PERIOD_DAY, false);
    if (count == 0) return 0;
    if (!(flags & kNoCacheFlag))
        WriteCacheBars(stock, stock->market, out, count, period, static_cast<int16_t>(flags) / GetBarPageSize() + 1);
    if (LiveState().dayWriteDisk) {
        // Up to the last complete day of the stock's market.
        const int today = TodayForStock(*stock);
        const int last = out[count - 1].date;
        // A bar dated today may still change and is left out. Of 100 bars, 99 are saved when the
        // last is today's, all 100 when it is older, and none when it is dated after today.
        const int complete = last == today ? count - 1 : (last < today ? count : 0);
        // A failed write does not fail the parse: the bars are still returned, and only LastError
        // shows it.
        if (complete > 0 && !SaveDayBars(stock, out, complete, period)) Fail("不能写入日线文件");
    }
    return count;
}
