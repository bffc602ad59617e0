// Quotes, report pages and rankings: snapshots and quote lists into the stock table, the stamped
// ten-level quotes, host-sorted report pages, today's day quotes, statistics and the rankings.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/logic/app_state.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "net/counted_list.h"
#include "net/logic/host_codec.h"
#include "net/logic/quote_codec.h"

namespace {

// DecodeStampedQuotes XORs every byte of its answer with this before reading it.
constexpr uint8_t kStampedQuoteKey = 0x39;
// A market byte, six code characters and two 4-byte floats: 1 + 6 + 4 + 4 = 15.
constexpr size_t kRankingEntryBytes = 15;
// Limits both the rows that can be asked for and the rows kept for each board.
constexpr int kRankingRoom = 20;
constexpr int kPopularityLists = 4;
constexpr int kPopularityRoom = 80;
// A market byte, six code characters and a 32-bit value: 1 + 6 + 4 = 11.
constexpr size_t kPopularityEntryBytes = 11;
// The lists have fixed places, each with room for 80 entries of 11 bytes: 41 + 880 = 921, and so
// on. The last one ends at 2,681 + 880 = 3,561, where the length of the closing text stands.
constexpr size_t kPopularityListOffsets[kPopularityLists] = {41, 921, 1801, 2681};
constexpr size_t kPopularityTextLength = 3561;
// ParseBigOrders copies the records in one block, so BigOrderRecord must have exactly this size
// and the layout of the answer.
constexpr size_t kBigOrderBytes = 18;

STOCKRECORD* KnownStock(int market, const char* code)
{
    if (!g_StockData || !code) return nullptr;
    // Codes in keys and records are six characters that need not end in a NUL, so the lookup gets
    // a copy with a seventh byte of 0.
    char text[7] = {};
    std::memcpy(text, code, 6);
    return g_StockData->GetStockByCode(text, market);
}

// The stamp of the stock's current quote (its four bytes at +24), 0 when it is unknown.
int32_t QuoteStamp(int market, const char* code)
{
    STOCKRECORD* stock = KnownStock(market, code);
    QUOTERECORD quote = {};
    if (!stock || !g_StockData->GetStockQuote(stock, &quote)) return 0;
    int32_t stamp;
    std::memcpy(&stamp, quote.raw24, 4);
    return stamp;
}

// The answer's key names the stock.
bool AnswerNamesStock(const QuoteKey& key, const STOCKRECORD& stock)
{
    return key.market == stock.market && std::strncmp(key.code, stock.code, 6) == 0;
}

}  // namespace

// Builds the 10-byte request for one stock: code, market as 16 bits, six code characters. The
// stamped and page requests write the market as a single byte instead.
int CHostCodec::RequestStock(const RequestTag& tag, uint16_t code, const STOCKRECORD* stock)
{
    if (!stock) return Fail("没有股票");
    CWireWriter out = StartRequest(code);
    out.U16(stock->market);
    out.Bytes(stock->code, 6);
    return Send(kQuoteHost, tag, out);
}

// Returns a decoded copy and leaves the answer itself unchanged, so other handlers of the same
// answer still find the original bytes.
std::vector<uint8_t> CHostCodec::XoredAnswer(const HostAnswer& answer, uint8_t key)
{
    size_t length = answer.length;
    const size_t unpacked = answer.header.unpackedLength;
    // The shorter of the two lengths counts: with 500 bytes held and 480 in the header, 480 are
    // decoded.
    if (unpacked < length) length = unpacked;
    std::vector<uint8_t> body(answer.body, answer.body + length);
    for (uint8_t& b : body) b ^= key;
    return body;
}

// Stores a quote under its position within its own market. Stocks that are not in the table and
// markets other than 0 and 1 are dropped without an error.
void CHostCodec::StoreQuote(int market, const char* code, const QUOTERECORD& quote, const QUOTEEXT* ext)
{
    STOCKRECORD* stock = KnownStock(market, code);
    if (!stock || (market != 0 && market != 1)) return;
    int position = stock->index;
    // The index runs through the whole table with market 0 first: if market 0 has 2,000 stocks,
    // index 2,005 is position 5 of market 1.
    if (market == 1) position -= g_StockData->GetMarketStockCount(0);
    g_StockData->SetStockQuote(market, position, &quote, ext);
}

// Passes a quote on when its stock is the linked one. With dropOthers a quote of another stock
// ends the link. Only the single-quote answer asks for that; a list naturally holds other stocks,
// which must not cut it.
void CHostCodec::PushIfLinked(int market, const char* code, const QUOTERECORD& quote, bool dropOthers)
{
    if (!m_quotePush) return;
    char text[7] = {};
    std::memcpy(text, code, 6);
    if (m_quotePush->IsLinkedStock(market, text))
        m_quotePush->PushQuoteToTrader(quote);
    else if (dropOthers)
        m_quotePush->DropLink();
}

int CHostCodec::RequestQuote(const RequestTag& tag, const STOCKRECORD* stock)
{
    if (!stock) return Fail("没有股票");
    // A stock whose market has the flag is asked for with a stamped list of one entry. ParseQuote
    // makes the same test to choose its decoder, so the flag must not change between request and
    // answer.
    if (HasMarketFlag(stock)) {
        CWireWriter out = StartRequest(1318);
        out.U16(1);
        out.Byte(stock->market);
        out.Bytes(stock->code, 6);
        // The stamp of the quote already in the table, or 0 when there is none.
        out.I32(QuoteStamp(stock->market, stock->code));
        return Send(kQuoteHost, tag, out);
    }
    // The same capability bit later tells DecodeSingleQuote whether a trailer follows, which keeps
    // the request code and the expected layout in step.
    return RequestStock(tag, HasCapability(HOSTCAP_QUOTE_TRAILER) ? 1328 : 1311, stock);
}

int CHostCodec::RequestQuoteList(const RequestTag& tag, const QuoteKey* keys, int count)
{
    // One flagged market is enough to send the whole list as stamped quotes, whatever the markets
    // of its stocks. DecodeQuoteList decides by the same test.
    if (HasAnyMarketFlag()) return RequestStampedQuotes(tag, keys, count);
    return RequestKeyList(tag, HasCapability(HOSTCAP_QUOTE_TRAILER) ? 1329 : 1313, keys, count, kMaxQuoteKeys);
}

int CHostCodec::RequestStampedQuotes(const RequestTag& tag, const QuoteKey* keys, int count)
{
    // An empty list is refused here, while RequestPageQuotes accepts one. The upper limit also
    // keeps the count within the room StoreQuotes decodes into.
    if (count <= 0 || count > kMaxQuoteKeys || !keys) return Fail("股票数目超出范围");
    CWireWriter out = StartRequest(1318);
    out.U16(static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        out.Byte(keys[i].market);
        out.Bytes(keys[i].code, 6);
        out.I32(QuoteStamp(keys[i].market, keys[i].code));
    }
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestSortedPage(const RequestTag& tag, int category, int column, int first, int rows, int direction)
{
    if (rows < 0 || rows > kMaxPageRows || first < 0) return Fail("行数超出范围");
    const uint16_t values[5] = {static_cast<uint16_t>(category), static_cast<uint16_t>(column),
                                static_cast<uint16_t>(first), static_cast<uint16_t>(rows),
                                static_cast<uint16_t>(direction)};
    const bool period = HasCapability(HOSTCAP_PERIOD_REPORTS);
    // Period reports take precedence: a host with both capabilities gets 1341, one with sorted
    // pages alone 1316, and any other 1314.
    CWireWriter out = StartRequest(period ? 1341 : HasCapability(HOSTCAP_SORTED_PAGES) ? 1316 : 1314);
    for (uint16_t v : values) out.U16(v);
    if (period) {
        out.U16(static_cast<uint16_t>(m_reportPeriod));
        // The six bytes are counted explicitly because the literal is all NULs and has no usable
        // string length. Code, five values, period and these make 2 + 10 + 2 + 6 = 20.
        out.Bytes("\0\0\0\0\0\0", 6);  // to 20 bytes
    }
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestPageQuotes(const RequestTag& tag, const QuoteKey* keys, int count)
{
    // Without period reports the older request is used, which has no place for the report period.
    if (!HasCapability(HOSTCAP_PERIOD_REPORTS)) return RequestKeyList(tag, 1315, keys, count, kMaxPageRows);
    // Null keys are accepted only together with a count of 0.
    if (count < 0 || count > kMaxPageRows || (count > 0 && !keys)) return Fail("股票数目超出范围");
    CWireWriter out = StartRequest(1342);
    out.U16(static_cast<uint16_t>(m_reportPeriod));  // body offset 2
    out.Bytes("\0\0\0\0\0\0", 6);
    out.U16(static_cast<uint16_t>(count));  // body offset 10
    for (int i = 0; i < count; ++i) {
        out.Byte(keys[i].market);
        out.Bytes(keys[i].code, 6);
    }
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestDayQuotes(const RequestTag& tag, const QuoteKey* keys, int count)
{
    return RequestKeyList(tag, 4029, keys, count, kMaxDayQuoteKeys);
}

int CHostCodec::RequestStockStats(const RequestTag& tag, const STOCKRECORD* stock)
{
    return RequestStock(tag, 1322, stock);
}

int CHostCodec::RequestRanking(const RequestTag& tag, int category, int count)
{
    if (count < 0 || count > kRankingRoom) return Fail("行数超出范围");
    // The period form takes 12 bytes and carries the report period; the older form below is just
    // the code, the category and the count.
    if (HasCapability(HOSTCAP_PERIOD_REPORTS)) {
        CWireWriter out = StartRequest(1343);
        out.Byte(static_cast<uint8_t>(category));        // offset 2
        out.U16(static_cast<uint16_t>(m_reportPeriod));  // offset 3
        out.Bytes("\0\0\0\0\0\0", 6);
        out.Byte(static_cast<uint8_t>(count));  // offset 11
        return Send(kQuoteHost, tag, out);
    }
    CWireWriter out = StartRequest(1205);
    out.Byte(static_cast<uint8_t>(category));
    out.Byte(static_cast<uint8_t>(count));
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestPopularity(const RequestTag& tag)
{
    CWireWriter out = StartRequest(4051);
    out.U16(0);
    return Send(kQuoteHost, tag, out);
}

// Shared by the three rank requests, which differ only in their code. It refuses before building
// anything when no market has the flag.
int CHostCodec::RequestRank(const RequestTag& tag, uint16_t code, int a, int b)
{
    if (!HasAnyMarketFlag()) return Fail("没有深度行情权限");
    CWireWriter out = StartRequest(code);
    out.U16(static_cast<uint16_t>(a));
    out.U16(static_cast<uint16_t>(b));
    out.I32(0);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestOrderRank(const RequestTag& tag, int a, int b) { return RequestRank(tag, 1370, a, b); }

int CHostCodec::RequestCancelRank(const RequestTag& tag, int a, int b) { return RequestRank(tag, 1371, a, b); }

int CHostCodec::RequestTotalCancelRank(const RequestTag& tag, int a, int b) { return RequestRank(tag, 1372, a, b); }

int CHostCodec::RequestIndustryTurnover(const RequestTag& tag, int a)
{
    if (!HasAnyMarketFlag()) return Fail("没有深度行情权限");
    CWireWriter out = StartRequest(1373);
    out.U16(static_cast<uint16_t>(a));
    out.I32(0);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestBigOrders(const RequestTag& tag, int32_t start)
{
    CWireWriter out = StartRequest(4055);
    out.I32(start);
    // Read from the live state at the moment of sending, so a changed volume setting takes effect
    // with the next request.
    out.I32(LiveState().bigOrderVolume);
    out.I32(0);
    return Send(kQuoteHost, tag, out);
}

// Reads the quote of one stock for the caller without storing it. The extended part is filled only
// for a flagged market; otherwise ext is left as it was.
int CHostCodec::ParseQuote(const HostAnswer& answer, const STOCKRECORD* stock, QUOTERECORD* quote, QUOTEEXT* ext)
{
    if (!stock || !quote) return Fail("没有股票");
    if (HasMarketFlag(stock)) {
        FullQuoteEntry entry;
        // The room is a single entry, so an answer announcing more is refused as incomplete.
        if (DecodeStampedQuotes(answer, &entry, 1, false) != 1) return Fail("行情应答不完整");
        // A late answer for a stock asked for earlier must not be shown as the quote of this one.
        if (!AnswerNamesStock(entry.key, *stock)) return Fail("行情应答不是所问股票的");
        *quote = entry.quote;
        if (ext) *ext = entry.ext;
        return 1;
    }
    QuoteListEntry entry = {};
    if (!DecodeSingleQuote(answer, &entry)) {
        // An answer that cannot be read zeroes the caller's quote, whereas one that names another
        // stock leaves it untouched.
        std::memset(quote, 0, sizeof *quote);
        return Fail("行情应答不完整");
    }
    if (!AnswerNamesStock(entry.key, *stock)) return Fail("行情应答不是所问股票的");
    *quote = entry.quote;
    ClearError();
    return 1;
}

// Reads the item from the very start of the body; the list answers have two bytes and a count in
// front of their items.
bool CHostCodec::DecodeSingleQuote(const HostAnswer& answer, QuoteListEntry* entry)
{
    CWireReader in = AnswerReader(answer);
    return UnpackQuoteListItem(in, entry, true, HasCapability(HOSTCAP_QUOTE_TRAILER));
}

int CHostCodec::ParseQuoteList(const HostAnswer& answer, QuoteListEntry* out, int maximum)
{
    return DecodeQuoteList(answer, out, maximum, false);
}

int CHostCodec::ParseStampedQuotes(const HostAnswer& answer, FullQuoteEntry* out, int maximum)
{
    return DecodeStampedQuotes(answer, out, maximum, false);
}

int CHostCodec::ParsePageQuotes(const HostAnswer& answer, PageQuoteEntry* out, int maximum)
{
    return DecodePageQuotes(answer, out, maximum, false);
}

int CHostCodec::ParseDayQuotes(const HostAnswer& answer, DayQuoteEntry* out, int maximum)
{
    return DecodeDayQuotes(answer, out, maximum, false);
}

// Makes this answer the owner of the kept page and empties the page. The rows are filled in
// afterwards, so code that keeps rows must call this first.
void CHostCodec::KeepPageOf(const HostAnswer& answer)
{
    m_page.kind = answer.kind;
    m_page.requestId = answer.header.requestId;
    m_page.answerType = answer.header.answerType;
    m_page.requestCode = answer.header.requestCode;
    m_page.count = 0;
}

// Returns the kept rows only to the answer they came from: connection, request id, answer type and
// request code must all match. The pointer leads into the codec, and the next page stored
// overwrites what it shows.
const QuotePageRows* CHostCodec::StoredPage(const HostAnswer& answer) const
{
    const ReplyHeader& h = answer.header;
    if (m_page.kind != answer.kind || m_page.requestId != h.requestId || m_page.answerType != h.answerType ||
        m_page.requestCode != h.requestCode)
        return nullptr;
    return &m_page;
}

// Decodes an answer and stores its quotes, choosing the decoder by connection and request code.
// The result is the number of entries decoded, and 0 for a failure as well as for an answer that
// holds no quotes.
int CHostCodec::StoreQuotes(const HostAnswer& answer)
{
    // Forgotten first, so that an answer without rows, or one that fails, does not leave an
    // earlier page behind.
    ForgetPage();
    if (answer.kind == kExtMarketHost) return StoreExtQuotes(answer);
    if (answer.kind != kQuoteHost) return 0;
    switch (answer.header.requestCode) {
    case 1311:
    case 1328: {
        QuoteListEntry entry = {};
        if (!DecodeSingleQuote(answer, &entry)) return 0;
        StoreQuote(entry.key.market, entry.key.code, entry.quote, nullptr);
        PushIfLinked(entry.key.market, entry.key.code, entry.quote, true);
        return 1;
    }
    case 1313:
    case 1329: {
        std::vector<QuoteListEntry> entries(kMaxQuoteKeys);
        return std::max(DecodeQuoteList(answer, entries.data(), kMaxQuoteKeys, true), 0);
    }
    case 1318: {
        std::vector<FullQuoteEntry> entries(kMaxQuoteKeys);
        return std::max(DecodeStampedQuotes(answer, entries.data(), kMaxQuoteKeys, true), 0);
    }
    case 1314:
    case 1315:
    case 1316:
    case 1341:
    case 1342: {
        // The loop below writes up to kMaxPageRows keys without a check of its own, so the kept
        // page must have exactly that room.
        static_assert(QuotePageRows::kRoom == kMaxPageRows, "a page's rows fit the kept page");
        std::vector<PageQuoteEntry> entries(kMaxPageRows);
        const int n = std::max(DecodePageQuotes(answer, entries.data(), kMaxPageRows, true), 0);
        KeepPageOf(answer);
        for (int i = 0; i < n; ++i) {
            STOCKKEY& key = m_page.keys[i];
            // Zeroed first because only six code characters are copied; the rest of the key must
            // not keep bytes of an earlier page.
            key = {};
            key.market = entries[static_cast<size_t>(i)].key.market;
            std::memcpy(key.code, entries[static_cast<size_t>(i)].key.code, 6);
        }
        // Set last, after the keys are in place. The rows include stocks the table does not know,
        // in the order of the answer.
        m_page.count = n;
        return n;
    }
    // No output array is needed here: DecodeDayQuotes accepts null and takes its limit from the
    // maximum alone.
    case 4029: return std::max(DecodeDayQuotes(answer, nullptr, kMaxDayQuoteKeys, true), 0);
    default: return 0;
    }
}

// Fills the caller's array and, with store set, also the stock table and the linked trader. With
// flagged markets the answer has the stamped layout, so it is decoded as such and only key and
// quote are handed back.
int CHostCodec::DecodeQuoteList(const HostAnswer& answer, QuoteListEntry* out, int maximum, bool store)
{
    if (HasAnyMarketFlag()) {
        // A negative maximum would turn into a huge size when converted, so it is raised to 0
        // first.
        std::vector<FullQuoteEntry> full(static_cast<size_t>(std::max(maximum, 0)));
        const int n = DecodeStampedQuotes(answer, full.data(), maximum, store);
        for (int i = 0; out && i < n; ++i) {
            out[i].key = full[static_cast<size_t>(i)].key;
            out[i].quote = full[static_cast<size_t>(i)].quote;
        }
        return n;
    }
    // Starts behind the first two bytes of the body; the entry count comes next.
    CWireReader in = AnswerReader(answer, 2);
    // Without an output array the room is 0, so no entry is written through a null pointer.
    CountedList list = ReadListCount(in, out ? maximum : 0);
    if (in.Failed()) return Fail("行情应答不完整");
    const bool trailer = HasCapability(HOSTCAP_QUOTE_TRAILER);
    ReadEach(list, [&](int n) {
        QuoteListEntry entry = {};
        if (!UnpackQuoteListItem(in, &entry, true, trailer)) return false;
        // Copied only after the whole item was unpacked, so a truncated last item does not reach
        // the caller or the table.
        out[n] = entry;
        if (store) {
            StoreQuote(entry.key.market, entry.key.code, entry.quote, nullptr);
            PushIfLinked(entry.key.market, entry.key.code, entry.quote, false);
        }
        return true;
    });
    // A count above what the caller asked for is a bad answer, even though the room was kept.
    return Taken(list, "行情应答不完整");
}

int CHostCodec::DecodeStampedQuotes(const HostAnswer& answer, FullQuoteEntry* out, int maximum, bool store)
{
    // The reader works on this copy, which therefore has to live until the last entry has been
    // read.
    const std::vector<uint8_t> body = XoredAnswer(answer, kStampedQuoteKey);
    CWireReader in(body.data(), body.size());
    CountedList list = ReadListCount(in, out ? maximum : 0);
    if (in.Failed()) return Fail("行情应答不完整");
    ReadEach(list, [&](int n) {
        FullQuoteEntry entry;
        if (!UnpackFullQuote(in, &entry)) return false;
        out[n] = entry;
        if (store) {
            // The stamped layout is the one that carries the extended part, so here it is stored
            // with the quote; the plain lists pass null.
            StoreQuote(entry.key.market, entry.key.code, entry.quote, &entry.ext);
            PushIfLinked(entry.key.market, entry.key.code, entry.quote, false);
        }
        return true;
    });
    // A count above what the caller asked for is a bad answer, even though the room was kept.
    return Taken(list, "行情应答不完整");
}

int CHostCodec::DecodePageQuotes(const HostAnswer& answer, PageQuoteEntry* out, int maximum, bool store)
{
    CWireReader in = AnswerReader(answer, 2);
    CountedList list = ReadListCount(in, out ? maximum : 0);
    if (in.Failed()) return Fail("行情应答不完整");
    ReadEach(list, [&](int n) {
        PageQuoteEntry entry = {};
        if (!UnpackPageQuote(in, &entry, true)) return false;
        out[n] = entry;
        // Null when nothing is to be stored or the stock is unknown. The row still counts and
        // stays in the output, but the table is not touched.
        STOCKRECORD* stock = store ? KnownStock(entry.key.market, entry.key.code) : nullptr;
        if (!stock) return true;
        StoreQuote(entry.key.market, entry.key.code, entry.quote, nullptr);
        // The report columns go straight into the stock record. ParseStockStats writes this byte
        // and the three report fields too, so the later answer wins.
        stock->reportByte = entry.reportByte;
        stock->pad67 = 0;
        for (int k = 0; k < 3; ++k) stock->reportFields[k] = entry.reportPrice[k];
        stock->reportFloat = entry.hundredths;
        stock->reportValue = entry.reportValue;
        return true;
    });
    // A count above what the caller asked for is a bad answer, even though the room was kept.
    return Taken(list, "行情应答不完整");
}

int CHostCodec::DecodeDayQuotes(const HostAnswer& answer, DayQuoteEntry* out, int maximum, bool store)
{
    CWireReader in = AnswerReader(answer);
    CountedList list = ReadListCount(in, maximum);
    if (in.Failed()) return Fail("行情应答不完整");
    ReadEach(list, [&](int n) {
        DayQuoteEntry entry = {};
        if (!UnpackDayQuote(in, &entry)) return false;
        if (out) out[n] = entry;
        if (!store) return true;
        STOCKRECORD* stock = KnownStock(entry.key.market, entry.key.code);
        QUOTERECORD quote;
        // The day answer holds only part of a quote, so the current quote is read, six fields are
        // replaced and the result is stored again. The other fields keep their values; a stock
        // without a quote is passed over.
        if (!stock || !g_StockData->GetStockQuote(stock, &quote)) return true;
        quote.open = entry.day.open;
        quote.high = entry.day.high;
        quote.low = entry.day.low;
        quote.last = entry.day.close;
        quote.volume = entry.day.volume;
        quote.amount = entry.day.amount;
        StoreQuote(entry.key.market, entry.key.code, quote, nullptr);
        return true;
    });
    // A count above what the caller asked for is a bad answer, even though the room was kept.
    return Taken(list, "行情应答不完整");
}

int CHostCodec::ParseStockStats(const HostAnswer& answer, STOCKRECORD* stock)
{
    if (!stock) return Fail("没有股票");
    CWireReader in = AnswerReader(answer);
    StockStats stats;
    // Market and code go in with the reader for the unpacking. The values land in a local first,
    // so an answer that fails leaves the stock record as it was.
    if (!UnpackStockStats(in, stock->market, stock->code, &stats)) return Fail("统计应答不完整");
    for (int k = 0; k < 5; ++k) stock->stats[k] = stats.values[k];
    stock->reportByte = stats.flag;
    for (int k = 0; k < 3; ++k) stock->reportFields[k] = stats.more[k];
    ClearError();
    return 1;
}

int CHostCodec::ParseRanking(const HostAnswer& answer, RankingBoard* boards)
{
    if (!boards) return Fail("没有输出");
    // The caller must supply kRankingBoards boards. They are cleared before the answer is looked
    // at, so a failure leaves them empty.
    std::memset(boards, 0, sizeof(RankingBoard) * kRankingBoards);
    CWireReader in = AnswerReader(answer);
    const int count = in.Byte();
    // The whole answer is measured before any row is read: a count of 20 needs 300 bytes for each
    // board. The loops below can then read without a check for each entry.
    if (in.Failed() || in.Remaining() < kRankingEntryBytes * static_cast<size_t>(count) * kRankingBoards)
        return Fail("排名应答不完整");
    for (int board = 0; board < kRankingBoards; ++board) {
        RankingBoard& out = boards[board];
        for (int i = 0; i < count; ++i) {
            const uint8_t market = in.Byte();
            char code[7] = {};
            in.Bytes(code, 6);
            const float price = in.F32(), value = in.F32();
            // Skipped only after the entry has been read. Skipping earlier would leave the reader
            // inside this entry and shift the rows and boards that follow.
            if (out.count >= kRankingRoom) continue;
            STOCKRECORD* stock = KnownStock(market, code);
            // Unknown stocks, stocks without a previous close and codes beginning with 582 are
            // left out. The kept rows close up, so a board may hold fewer than the announced
            // count.
            if (!stock || g_StockData->GetPrevClose(stock) < 0.0001f || std::strncmp(code, "582", 3) == 0) continue;
            out.market[out.count] = market;
            std::memcpy(out.code[out.count], code, 7);
            out.price[out.count] = price;
            out.value[out.count] = value;
            ++out.count;
        }
    }
    ClearError();
    return kRankingBoards;
}

int CHostCodec::ParsePopularity(const HostAnswer& answer, PopularityAnswer* out, char** text)
{
    // Set before any return, so the caller can test the pointer after a failure too.
    if (text) *text = nullptr;
    if (!out) return Fail("没有输出");
    std::memset(out, 0, sizeof *out);
    CWireReader in = AnswerReader(answer);
    // The fixed part must be there in full, up to and including the 4-byte text length: 3,561 + 4
    // = 3,565 bytes.
    if (in.Length() < kPopularityTextLength + 4) return Fail("人气应答不完整");
    for (int k = 0; k < 3; ++k) out->values[k] = in.I32();
    ReadAnswerText(answer, 12, out->text, sizeof out->text);
    int result = 1;
    for (int list = 0; list < kPopularityLists; ++list) {
        // The four counts are 16 bits each at 33, 35, 37 and 39, directly in front of the first
        // list at 41.
        CWireReader counts = AnswerReader(answer, 33 + 2 * static_cast<size_t>(list));
        // Limited to the room of a list: an announced 100 is read as 80, which also keeps the
        // reader out of the next list.
        const int count = std::min<int>(counts.U16(), kPopularityRoom);
        CWireReader entries = AnswerReader(answer, kPopularityListOffsets[list]);
        int n = 0;
        for (; n < count; ++n) {
            const uint8_t market = entries.Byte();
            char code[7] = {};
            entries.Bytes(code, 6);
            const int32_t value = entries.I32();
            const uint16_t index = g_StockData ? g_StockData->GetStockIndex(code, market) : NO_STOCK;
            // The entries hold table indexes, so a stock without one cannot be represented and
            // ends the list.
            if (index == NO_STOCK) break;
            out->entries[list][n] = {index, value};
        }
        if (n < count) {
            // The loop stopped early, so the whole list counts as empty. The other lists are still
            // read and kept, though the result becomes 0.
            out->count[list] = 0;
            result = 0;
        } else {
            out->count[list] = n;
        }
    }
    CWireReader tail = AnswerReader(answer, kPopularityTextLength);
    const int32_t length = tail.I32();
    // The sign is tested first, because a negative length would become a huge number in the cast.
    if (length < 0 || static_cast<size_t>(length) > tail.Remaining()) return Fail("人气应答的文字超出应答");
    if (text) {
        // The caller owns this copy and releases it with delete[]. It is handed over even when an
        // unknown stock makes the result 0, so it has to be released then as well. If memory runs
        // out the pointer stays null and the parse goes on.
        char* copy = new (std::nothrow) char[static_cast<size_t>(length) + 1];
        if (copy) {
            tail.Bytes(copy, static_cast<size_t>(length));
            copy[length] = 0;
            *text = copy;
        }
    }
    if (!result) return Fail("人气应答含有未知股票");
    ClearError();
    return 1;
}

// Copies the first n bytes of the answer, all or nothing: a shorter answer leaves the output
// zeroed, and bytes beyond n are ignored. The caller's buffer must hold at least n bytes.
int CHostCodec::CopyPrefix(const HostAnswer& answer, void* out, size_t n)
{
    if (!out) return Fail("没有输出");
    std::memset(out, 0, n);
    CWireReader in = AnswerReader(answer);
    if (in.Length() < n) return Fail("应答不完整");
    in.Bytes(out, n);
    ClearError();
    return 1;
}

int CHostCodec::ParseOrderRank(const HostAnswer& answer, void* out280) { return CopyPrefix(answer, out280, 280); }

int CHostCodec::ParseCancelRank(const HostAnswer& answer, void* out320) { return CopyPrefix(answer, out320, 320); }

int CHostCodec::ParseTotalCancelRank(const HostAnswer& answer, void* out200) { return CopyPrefix(answer, out200, 200); }

int CHostCodec::ParseIndustryTurnover(const HostAnswer& answer, int32_t* value, void* out120, void* out500)
{
    if (!value || !out120 || !out500) return Fail("没有输出");
    *value = 0;
    std::memset(out120, 0, 120);
    std::memset(out500, 0, 500);
    CWireReader in = AnswerReader(answer);
    // One 32-bit value and the two blocks: 4 + 120 + 500 = 624 bytes. The outputs are already
    // zeroed if the answer is shorter.
    if (in.Length() < 624) return Fail("应答不完整");
    *value = in.I32();
    in.Bytes(out120, 120);
    in.Bytes(out500, 500);
    ClearError();
    return 1;
}

// Copies as many records as the answer and the caller's room allow. A short or oversized answer
// still returns the records it could take and reports the trouble only through LastError.
int CHostCodec::ParseBigOrders(const HostAnswer& answer, BigOrderRecord* out, int maximum, int32_t* value)
{
    CWireReader in = AnswerReader(answer);
    const int32_t first = in.I32();
    int count = in.I32();
    if (in.Failed()) return Fail("大单应答不完整");
    // Judged on the announced count before it is clamped; afterwards the excess could no longer be
    // seen.
    const bool tooMany = count > (out ? maximum : 0);
    count = std::max(0, std::min(count, out ? maximum : 0));
    // Whole records only: 100 remaining bytes hold 5 records, and the last 10 bytes are ignored.
    const int held = static_cast<int>(in.Remaining() / kBigOrderBytes);
    int result = tooMany ? 0 : 1;
    if (count > held) {
        count = held;
        result = 0;
    }
    if (count > 0) {
        in.Bytes(out, kBigOrderBytes * static_cast<size_t>(count));
        // Written only when at least one record was copied; otherwise the caller's value stays as
        // it was.
        if (value) *value = first;
    }
    if (!result)
        Fail("大单应答不完整");
    else
        ClearError();
    // With 10 announced, a room of 8 and 5 held, the result is 5 and LastError is set.
    return count;
}
