/*
 * Translates between message bodies of the ext host and the program's records, without touching a
 * connection. The Build functions write a request into the caller's buffer and return its length,
 * or 0 when an argument or the room does not fit. The Decode functions take no more list records
 * than the body really holds, whatever count it announces. The Encode functions produce the
 * layouts the decoders read, so an offset changed on one side must change on the other. Records
 * are copied as raw bytes, which makes their layout in memory the layout of the message.
 */
#include "net/logic/ext_codec.h"

#include <algorithm>
#include <cstring>

#include "base/blowfish.h"
#include "base/wire_reader.h"
#include "core/logic/time_of_day.h"

const char kExtLoginKey[] = "GUARDS19980611_KPLMN";

namespace {

constexpr size_t kLoginBodyBytes = 2 + sizeof(ExtLoginBlock);
constexpr size_t kKeyBytes = sizeof(STOCKKEY);
constexpr float kNoPrice = 0.0001f;

// The cipher is built on the first call and then shared, so the Blowfish key setup runs once.
const CBlowfish& LoginCipher()
{
    static const CBlowfish cipher(reinterpret_cast<const uint8_t*>(kExtLoginKey),
                                  static_cast<uint16_t>(std::strlen(kExtLoginKey)));
    return cipher;
}

// The length must be strictly below the field size, which leaves a byte for the NUL: a field of 9
// takes at most 8 characters. Null is refused, an empty text is accepted.
bool FitsText(const char* text, size_t field) { return text && std::strlen(text) < field; }

// A body of length bytes starting with the code, zeroed first; false when it does not fit.
bool StartBody(void* out, size_t room, size_t length, uint16_t code)
{
    if (!out || room < length) return false;
    // The builders set only the fields they know; zeroing first keeps old buffer content out of
    // the gaps and behind short texts.
    std::memset(out, 0, length);
    std::memcpy(out, &code, 2);
    return true;
}

void PutKey(uint8_t* at, const STOCKKEY& key) { std::memcpy(at, &key, kKeyBytes); }

// A body shorter than a key fills only the front of it and the rest stays zero. The last code byte
// is forced to zero so that the code can be used as a string.
STOCKKEY ReadKey(const uint8_t* body, size_t length)
{
    STOCKKEY key = {};
    std::memcpy(&key, body, std::min(length, kKeyBytes));
    key.code[sizeof key.code - 1] = 0;
    return key;
}

// count records of size bytes from offset: the count clamped to the body's whole records and to
// the room. Returns the number copied.
int CopyRecords(const void* body, size_t length, size_t offset, long count, size_t size, void* out, int room)
{
    // The offset is compared first because the unsigned subtraction below would wrap for a shorter
    // body.
    if (!body || !out || count <= 0 || room <= 0 || length < offset) return 0;
    const size_t held = (length - offset) / size;
    // The smallest of the three limits wins: with a count of 100, 70 bytes behind the offset,
    // 20-byte records and room for 50, three records are copied and the last 10 bytes are ignored.
    const size_t n = std::min({static_cast<size_t>(count), held, static_cast<size_t>(room)});
    if (n) std::memcpy(out, static_cast<const uint8_t*>(body) + offset, n * size);
    return static_cast<int>(n);
}

uint16_t U16At(const void* body, size_t length, size_t offset)
{
    CWireReader in(body, length, offset);
    return in.U16();
}

// The series answers: key at 0, a count at countOffset, records behind it.
int DecodeSeries(const void* body, size_t length, STOCKKEY* key, size_t countOffset, size_t size, void* out, int room)
{
    // The key is set even when the body is too short for a count, so the caller can still tell
    // which stock an empty answer belongs to.
    if (key) *key = body ? ReadKey(static_cast<const uint8_t*>(body), length) : STOCKKEY{};
    if (!body || length < countOffset + 2) return 0;
    return CopyRecords(body, length, countOffset + 2, U16At(body, length, countOffset), size, out, room);
}

// The announced count and the number of records n are separate, so a body can claim more or fewer
// records than it carries. Bytes between the key and countOffset are left zero for the caller to
// fill. A negative n counts as none.
std::vector<uint8_t> SeriesBody(const STOCKKEY& key, size_t countOffset, int count, const void* records, int n,
                                size_t size)
{
    std::vector<uint8_t> body(countOffset + 2 + static_cast<size_t>(std::max(n, 0)) * size, 0);
    PutKey(body.data(), key);
    const uint16_t c = static_cast<uint16_t>(count);
    std::memcpy(body.data() + countOffset, &c, 2);
    if (n > 0) std::memcpy(body.data() + countOffset + 2, records, static_cast<size_t>(n) * size);
    return body;
}

// All four prices must reach the threshold; one missing price rejects the bar. A NaN fails the
// comparison too and is rejected likewise.
bool HasPrice(const BARRECORD& bar)
{
    return bar.open >= kNoPrice && bar.high >= kNoPrice && bar.low >= kNoPrice && bar.close >= kNoPrice;
}

}  // namespace

// On failure the key is left untouched. On success it is zeroed before the code goes in, so no old
// characters remain behind a shorter code.
bool MakeExtKey(uint8_t market, const char* stockCode, STOCKKEY* key)
{
    if (!key || !FitsText(stockCode, sizeof key->code)) return false;
    *key = STOCKKEY{};
    key->market = market;
    std::memcpy(key->code, stockCode, std::strlen(stockCode));
    return true;
}

size_t BuildExtLoginRequest(void* out, size_t room, const char* user, const char* password, uint8_t a, uint8_t b,
                            uint8_t c)
{
    ExtLoginBlock block = {};
    // StartBody comes last in the condition, so the caller's buffer is not written when the user
    // name or password is too long.
    if (!FitsText(user, sizeof block.user) || !FitsText(password, sizeof block.password) ||
        !StartBody(out, room, kLoginBodyBytes, EXT_LOGIN))
        return 0;
    std::memcpy(block.user, user, std::strlen(user));
    std::memcpy(block.password, password, std::strlen(password));
    block.version = kExtLoginVersion;
    block.optionC = c;
    block.optionA = a;
    block.optionB = b;
    uint8_t* at = static_cast<uint8_t*>(out) + 2;
    std::memcpy(at, &block, sizeof block);
    // Only the block is enciphered. The two code bytes before it stay readable, which lets
    // DecipherExtLoginBlock check them before it deciphers anything.
    LoginCipher().Encrypt(at, sizeof block);
    std::memset(&block, 0, sizeof block);
    return kLoginBodyBytes;
}

// The reverse of BuildExtLoginRequest. The length must match exactly, a longer body is refused as
// well.
bool DecipherExtLoginBlock(const void* body, size_t length, ExtLoginBlock* out)
{
    if (!body || !out || length != kLoginBodyBytes || U16At(body, length, 0) != EXT_LOGIN) return false;
    uint8_t block[sizeof(ExtLoginBlock)];
    std::memcpy(block, static_cast<const uint8_t*>(body) + 2, sizeof block);
    LoginCipher().Decrypt(block, sizeof block);
    std::memcpy(out, block, sizeof block);
    // Deciphered bytes can be anything, so both texts get a forced end.
    out->user[sizeof out->user - 1] = 0;
    out->password[sizeof out->password - 1] = 0;
    return true;
}

size_t BuildExtPlainRequest(void* out, size_t room, uint16_t code) { return StartBody(out, room, 2, code) ? 2 : 0; }

// The code is at 0, start at 2 and count at 6, which gives 8 bytes.
size_t BuildExtTableRequest(void* out, size_t room, uint16_t code, int32_t start, uint16_t count)
{
    if (!StartBody(out, room, 8, code)) return 0;
    uint8_t* p = static_cast<uint8_t*>(out);
    std::memcpy(p + 2, &start, 4);
    std::memcpy(p + 6, &count, 2);
    return 8;
}

size_t BuildExtKeyRequest(void* out, size_t room, uint16_t code, uint8_t market, const char* stockCode)
{
    STOCKKEY key;
    if (!MakeExtKey(market, stockCode, &key) || !StartBody(out, room, 2 + kKeyBytes, code)) return 0;
    PutKey(static_cast<uint8_t*>(out) + 2, key);
    return 2 + kKeyBytes;
}

size_t BuildExtQuoteListRequest(void* out, size_t room, const STOCKKEY* keys, int count)
{
    // A null list is accepted only together with a count of zero.
    if (count < 0 || count > kMaxExtQuoteListKeys || (count > 0 && !keys)) return 0;
    // The body is never shorter than 14 bytes: an empty list goes out as 4 bytes of code and count
    // followed by 10 zero bytes.
    const size_t length = std::max<size_t>(4 + kKeyBytes * static_cast<size_t>(count), 14);
    if (!StartBody(out, room, length, EXT_QUOTE_LIST)) return 0;
    uint8_t* p = static_cast<uint8_t*>(out);
    const uint16_t n = static_cast<uint16_t>(count);
    std::memcpy(p + 2, &n, 2);
    for (int i = 0; i < count; ++i) {
        // Works on a copy, so the forced end of the code does not alter the caller's key.
        STOCKKEY key = keys[i];
        key.code[sizeof key.code - 1] = 0;
        PutKey(p + 4 + kKeyBytes * static_cast<size_t>(i), key);
    }
    return length;
}

size_t BuildExtSortedPageRequest(void* out, size_t room, uint8_t market, uint16_t column, uint16_t first, uint16_t rows,
                                 uint16_t order)
{
    if (!StartBody(out, room, 11, EXT_SORTED_PAGE)) return 0;
    uint8_t* p = static_cast<uint8_t*>(out);
    p[2] = market;
    const uint16_t values[4] = {column, first, rows, order};
    // The four values fill bytes 3 to 10 behind the one-byte market. They start at an odd offset,
    // so they are copied as bytes instead of being stored through a uint16_t pointer.
    std::memcpy(p + 3, values, sizeof values);
    return 11;
}

size_t BuildExtTicksRequest(void* out, size_t room, uint8_t market, const char* stockCode, int32_t start,
                            uint16_t count)
{
    STOCKKEY key;
    if (!MakeExtKey(market, stockCode, &key) || !StartBody(out, room, 18, EXT_TICKS)) return 0;
    uint8_t* p = static_cast<uint8_t*>(out);
    PutKey(p + 2, key);
    // The fixed offsets rely on a 10-byte key: it begins at 2, so start is at 12 and count at 16,
    // ending the body at 18.
    std::memcpy(p + 12, &start, 4);
    std::memcpy(p + 16, &count, 2);
    return 18;
}

size_t BuildExtBarsRequest(void* out, size_t room, uint8_t market, const char* stockCode, uint16_t period,
                           uint16_t multiplier, int32_t start, uint16_t count)
{
    STOCKKEY key;
    if (!MakeExtKey(market, stockCode, &key) || !StartBody(out, room, 22, EXT_BARS)) return 0;
    uint8_t* p = static_cast<uint8_t*>(out);
    PutKey(p + 2, key);
    // Behind the key come period at 12, multiplier at 14, start at 16 and count at 20.
    std::memcpy(p + 12, &period, 2);
    std::memcpy(p + 14, &multiplier, 2);
    std::memcpy(p + 16, &start, 4);
    std::memcpy(p + 20, &count, 2);
    return 22;
}

size_t BuildExtBrokerQueueRequest(void* out, size_t room, uint8_t side, uint8_t value, uint8_t market,
                                  const char* stockCode)
{
    STOCKKEY key;
    if (!MakeExtKey(market, stockCode, &key) || !StartBody(out, room, 14, EXT_BROKER_QUEUE)) return 0;
    uint8_t* p = static_cast<uint8_t*>(out);
    p[2] = side;
    p[3] = value;
    // Side and value stand before the key here, which moves it to 4 instead of the 2 used by the
    // other key requests.
    PutKey(p + 4, key);
    return 14;
}

// The result says whether the answer could be read, not whether the login succeeded: a refusal
// also returns true, with accepted left at its default and the reason in text.
bool DecodeExtLoginAnswer(const void* body, size_t length, ExtLoginAnswer* out)
{
    *out = ExtLoginAnswer();
    if (!body || length < 1) return false;
    const char* p = static_cast<const char*>(body);
    // A text runs to its NUL or to the body's end.
    auto textAt = [&](size_t offset) {
        // An offset behind the body gives an empty text, so an accepted answer may end before the
        // message.
        if (offset >= length) return std::string();
        const char* start = p + offset;
        const void* nul = std::memchr(start, 0, length - offset);
        return std::string(start, nul ? static_cast<const char*>(nul) : p + length);
    };
    // A first byte of zero means refused. The reason starts at 3, so a refusal of one to three
    // bytes is valid and has an empty text.
    if (p[0] == 0) {
        out->text = textAt(3);
        return true;
    }
    // The clock bytes reach up to index 60, so 61 bytes is the least an accepted answer needs.
    if (length < 61) return false;
    const uint8_t* b = static_cast<const uint8_t*>(body);
    out->accepted = true;
    // The minute stands before the hour in the body. For 9:30:15 the bytes at 58, 57 and 60 are 9,
    // 30 and 15, and the sum is 32400 + 1800 + 15 = 34215.
    out->hostSecondOfDay = b[58] * 3600 + b[57] * 60 + b[60];
    out->message = textAt(183);
    if (length >= kExtEditionOffset + kExtEditionBytes) {
        const char* edition = p + kExtEditionOffset;
        // The edition may fill its field without a NUL, so the search for its end stops at the
        // field size. An answer too short for the whole field leaves it unset.
        out->edition.assign(edition, strnlen(edition, kExtEditionBytes));
    }
    return true;
}

int ExtClockOffset(int hostSecondOfDay, int localSecondOfDay)
{
    const int offset = TimeOfDayOffset(hostSecondOfDay, localSecondOfDay);
    // An offset beyond the limit in either direction is dropped to 0, not cut to the limit, so the
    // local clock is then used uncorrected.
    return offset > kMaxExtClockOffset || offset < -kMaxExtClockOffset ? 0 : offset;
}

// All or nothing: a short body leaves the output zeroed and returns 0, while bytes beyond the
// structure are ignored.
int DecodeExtServerInfo(const void* body, size_t length, ExtServerInfo* out)
{
    std::memset(out, 0, sizeof *out);
    if (!body || length < sizeof *out) return 0;
    std::memcpy(out, body, sizeof *out);
    return 1;
}

CODELISTHEADER ExtServerInfoToHeader(const ExtServerInfo& info)
{
    CODELISTHEADER header = {};
    // Both layouts agree up to kept27, so that part is copied as one block and the rest of the
    // header stays zero.
    std::memcpy(&header, info.bytes, offsetof(CODELISTHEADER, kept27));
    header.zero = 0;
    return header;
}

ExtServerInfo ExtServerInfoFromHeader(const CODELISTHEADER& header, uint16_t value28, uint16_t value30)
{
    ExtServerInfo info = {};
    std::memcpy(info.bytes, &header, offsetof(CODELISTHEADER, kept27));
    // The block copied from the header does not supply these two, so the caller passes them in.
    info.value28 = value28;
    info.value30 = value30;
    return info;
}

int DecodeExtMarkets(const void* body, size_t length, EXTMARKETENTRY* out, int room)
{
    if (!body || length < 2) return 0;
    // The count is taken as signed here, unlike in the other tables: 0xFFFF reads as -1 and gives
    // no markets.
    const int16_t count = static_cast<int16_t>(U16At(body, length, 0));
    if (count <= 0) return 0;
    return CopyRecords(body, length, 2, std::min<int>(count, kMaxExtMarketEntries), sizeof(EXTMARKETENTRY), out, room);
}

int DecodeExtCodeList(const void* body, size_t length, CODELISTRECORD* out, int room)
{
    // The count is at 4 and the rows begin at 6. The first four bytes, where EncodeExtCodeList
    // puts the start row, are not handed back.
    return length < 6 ? 0 : CopyRecords(body, length, 6, U16At(body, length, 4), sizeof(CODELISTRECORD), out, room);
}

int DecodeExtSessions(const void* body, size_t length, SESSIONRECORD* out, int room)
{
    return length < 6 ? 0 : CopyRecords(body, length, 6, U16At(body, length, 4), sizeof(SESSIONRECORD), out, room);
}

namespace {

// One item at the reader's position; the reader is left after it. False when the body ends first.
bool ReadQuoteItem(CWireReader& in, ExtQuoteItem* out)
{
    *out = ExtQuoteItem();
    out->hasExt = false;
    // Key and quote are present in every item. On false the output may already be partly filled,
    // so it must not be used.
    if (!in.Bytes(&out->key, kKeyBytes) || !in.Bytes(&out->quote, sizeof out->quote)) return false;
    out->key.code[sizeof out->key.code - 1] = 0;
    int32_t link;
    std::memcpy(&link, out->quote.raw146, 4);
    // A nonzero link in the quote means that the extension follows directly. Items therefore
    // differ in length, and a list can only be read from front to back.
    if (link != 0) {
        if (!in.Bytes(&out->ext, sizeof out->ext)) return false;
        out->hasExt = true;
    }
    return true;
}

}  // namespace

bool DecodeExtQuote(const void* body, size_t length, ExtQuoteItem* out)
{
    CWireReader in(body, body ? length : 0);
    return ReadQuoteItem(in, out);
}

// The visitor gets the same item object each time and must copy what it wants to keep. Returns the
// number of items visited, which is below the announced count when the body ends early: 5
// announced with 3 whole ones gives 3.
int DecodeExtQuoteList(const void* body, size_t length, const std::function<void(const ExtQuoteItem&)>& visit)
{
    CWireReader in(body, body ? length : 0);
    const int count = in.U16();
    int done = 0;
    ExtQuoteItem item;
    while (done < count && ReadQuoteItem(in, &item)) {
        visit(item);
        ++done;
    }
    return done;
}

int DecodeExtTicks(const void* body, size_t length, STOCKKEY* key, TickRecord* out, int room)
{
    // The count is at 14 because the start index takes bytes 10 to 13 behind the key; it is not
    // returned.
    return DecodeSeries(body, length, key, 14, sizeof(TickRecord), out, room);
}

int DecodeExtMinuteTrend(const void* body, size_t length, STOCKKEY* key, MinutePoint* out, int room)
{
    return DecodeSeries(body, length, key, 10, sizeof(MinutePoint), out, room);
}

int DecodeExtPriceTable(const void* body, size_t length, STOCKKEY* key, PriceRow* out, int room)
{
    return DecodeSeries(body, length, key, 10, sizeof(PriceRow), out, room);
}

int DecodeExtBrokerQueue(const void* body, size_t length, STOCKKEY* key, ExtBrokerEntry* out, int room)
{
    if (key) *key = body ? ReadKey(static_cast<const uint8_t*>(body), length) : STOCKKEY{};
    if (!body || length < 12) return 0;
    // The count is the single byte at 11. The byte before it holds the side, which is not
    // returned.
    return CopyRecords(body, length, 12, static_cast<const uint8_t*>(body)[11], sizeof(ExtBrokerEntry), out, room);
}

// Bars without a full set of prices are removed in place and the order of the others is kept. If
// the second of five bars has a close of 0, the result is 4, the later three move up by one and
// out[4] is zeroed.
int DecodeExtBars(const void* body, size_t length, STOCKKEY* key, BARRECORD* out, int room)
{
    const int n = DecodeSeries(body, length, key, 18, sizeof(BARRECORD), out, room);
    int kept = 0;
    // kept never runs ahead of i, so a bar is not overwritten before it has been tested.
    for (int i = 0; i < n; ++i)
        if (HasPrice(out[i])) out[kept++] = out[i];
    if (kept < n) std::memset(static_cast<void*>(out + kept), 0, static_cast<size_t>(n - kept) * sizeof(BARRECORD));
    return kept;
}

std::vector<uint8_t> EncodeExtLoginRefused(const char* text)
{
    // The zero in the first byte marks the refusal, and the text lies at 3, where
    // DecodeExtLoginAnswer looks for it. The sum adds the NUL and 16 zero bytes behind it.
    std::vector<uint8_t> body(3 + std::strlen(text) + 1 + 16, 0);
    std::memcpy(body.data() + 3, text, std::strlen(text));
    return body;
}

std::vector<uint8_t> EncodeExtLoginAccepted(int hour, int minute, int second, const char* message, const char* edition)
{
    // The message begins at 183, so even an empty one gives 184 bytes, more than the 61 the
    // decoder asks for.
    std::vector<uint8_t> body(183 + std::strlen(message) + 1, 0);
    body[0] = 1;
    // A long edition is cut to its field and then has no NUL, which the decoder allows for.
    std::memcpy(body.data() + kExtEditionOffset, edition, std::min(std::strlen(edition), kExtEditionBytes));
    body[57] = static_cast<uint8_t>(minute);
    body[58] = static_cast<uint8_t>(hour);
    body[60] = static_cast<uint8_t>(second);
    std::memcpy(body.data() + 183, message, std::strlen(message));
    return body;
}

std::vector<uint8_t> EncodeExtServerInfo(const ExtServerInfo& info)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&info);
    return std::vector<uint8_t>(p, p + sizeof info);
}

namespace {

// Serves two layouts: with countOffset 0 the body opens with the count, with 4 it opens with the
// start row. As in SeriesBody, the announced count is independent of the number of records added.
std::vector<uint8_t> TableBody(int32_t start, size_t countOffset, int count, const void* records, int n, size_t size)
{
    std::vector<uint8_t> body(countOffset + 2 + static_cast<size_t>(std::max(n, 0)) * size, 0);
    // Without this test the start value would land on the count and the first records of a markets
    // body.
    if (countOffset >= 4) std::memcpy(body.data(), &start, 4);
    const uint16_t c = static_cast<uint16_t>(count);
    std::memcpy(body.data() + countOffset, &c, 2);
    if (n > 0) std::memcpy(body.data() + countOffset + 2, records, static_cast<size_t>(n) * size);
    return body;
}

}  // namespace

std::vector<uint8_t> EncodeExtMarkets(const EXTMARKETENTRY* markets, int records, int count)
{
    return TableBody(0, 0, count, markets, records, sizeof(EXTMARKETENTRY));
}

std::vector<uint8_t> EncodeExtCodeList(int32_t start, const CODELISTRECORD* rows, int records, int count)
{
    return TableBody(start, 4, count, rows, records, sizeof(CODELISTRECORD));
}

std::vector<uint8_t> EncodeExtSessions(int32_t start, const SESSIONRECORD* rows, int records, int count)
{
    return TableBody(start, 4, count, rows, records, sizeof(SESSIONRECORD));
}

void EncodeExtQuoteItem(std::vector<uint8_t>* out, const ExtQuoteItem& item)
{
    // A copy, because the link inside the quote is rewritten: whatever value it held, hasExt alone
    // decides, so the link and the bytes that follow agree.
    QUOTERECORD quote = item.quote;
    // The link says whether the extension follows.
    const int32_t link = item.hasExt ? 1 : 0;
    std::memcpy(quote.raw146, &link, 4);
    const uint8_t* key = reinterpret_cast<const uint8_t*>(&item.key);
    const uint8_t* q = reinterpret_cast<const uint8_t*>(&quote);
    out->insert(out->end(), key, key + kKeyBytes);
    out->insert(out->end(), q, q + sizeof quote);
    if (item.hasExt) {
        const uint8_t* e = reinterpret_cast<const uint8_t*>(&item.ext);
        out->insert(out->end(), e, e + sizeof item.ext);
    }
}

// The count goes out as given and is not compared with the number of items.
std::vector<uint8_t> EncodeExtQuoteList(const std::vector<ExtQuoteItem>& items, int count)
{
    std::vector<uint8_t> body(2, 0);
    const uint16_t c = static_cast<uint16_t>(count);
    std::memcpy(body.data(), &c, 2);
    for (const ExtQuoteItem& item : items) EncodeExtQuoteItem(&body, item);
    return body;
}

std::vector<uint8_t> EncodeExtTicks(const STOCKKEY& key, int32_t start, const TickRecord* ticks, int records, int count)
{
    std::vector<uint8_t> body = SeriesBody(key, 14, count, ticks, records, sizeof(TickRecord));
    // Fills the gap that SeriesBody left zero between the key and the count at 14.
    std::memcpy(body.data() + 10, &start, 4);
    return body;
}

std::vector<uint8_t> EncodeExtMinuteTrend(const STOCKKEY& key, const MinutePoint* points, int records, int count)
{
    return SeriesBody(key, 10, count, points, records, sizeof(MinutePoint));
}

std::vector<uint8_t> EncodeExtPriceTable(const STOCKKEY& key, const PriceRow* rows, int records, int count)
{
    return SeriesBody(key, 10, count, rows, records, sizeof(PriceRow));
}

std::vector<uint8_t> EncodeExtBrokerQueue(const STOCKKEY& key, uint8_t side, const ExtBrokerEntry* entries, int records,
                                          int count)
{
    std::vector<uint8_t> body(12 + static_cast<size_t>(std::max(records, 0)) * sizeof(ExtBrokerEntry), 0);
    PutKey(body.data(), key);
    body[10] = side;
    // The count has one byte only, so 255 is the largest that can be announced; 256 would go out
    // as 0.
    body[11] = static_cast<uint8_t>(count);
    if (records > 0) std::memcpy(body.data() + 12, entries, static_cast<size_t>(records) * sizeof(ExtBrokerEntry));
    return body;
}

std::vector<uint8_t> EncodeExtBars(const STOCKKEY& key, uint16_t period, uint16_t multiplier, int32_t start,
                                   const BARRECORD* bars, int records, int count)
{
    std::vector<uint8_t> body = SeriesBody(key, 18, count, bars, records, sizeof(BARRECORD));
    // Period, multiplier and start fill bytes 10 to 17, which is why the count is at 18, as
    // DecodeExtBars expects.
    std::memcpy(body.data() + 10, &period, 2);
    std::memcpy(body.data() + 12, &multiplier, 2);
    std::memcpy(body.data() + 14, &start, 4);
    return body;
}
