// Minute trends, ticks, order-book logs, tick-by-tick trades and bars of one stock, with the local
// caches they fill and the merge of downloaded bars into the local bar files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <windows.h>

#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/caches.h"
#include "core/logic/host_checks.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "net/counted_list.h"
#include "net/logic/host_codec.h"
#include "net/logic/quote_codec.h"
#include "net/logic/series_codec.h"

namespace {

// The byte ParseTickDetail hands to XoredAnswer; the other parsers here read the answer as it
// came.
constexpr uint8_t kTickDetailKey = 0x49;
constexpr int kMorningMinutes = 120;
// Session times are minutes since midnight: 570 is 9:30 and 780 is 13:00.
constexpr int kMorningOpen = 570;
constexpr int kAfternoonOpen = 780;
// In SaveBarHistory an answer with this period goes to SaveExdBars instead of the day or
// five-minute files.
constexpr int kExtendedDayPeriod = 20;

// The stock and the page of its records a tick or order-book request asks for.
void PutStockPage(CWireWriter& out, const STOCKRECORD& stock, int start, int count)
{
    // History requests write their date before this block, so the block itself starts at the
    // market and must keep this field order.
    out.U16(stock.market);
    out.Bytes(stock.code, 6);
    // Start and count travel in 16 bits each, so both must lie in 0 to 65535; larger values would
    // lose their upper bits.
    out.U16(static_cast<uint16_t>(start));
    out.U16(static_cast<uint16_t>(count));
}

// Turns a slot of the trend into its minute of the day and skips the lunch break: slot 0 gives
// 570, slot 119 gives 689 (11:29), slot 120 gives 780 (13:00) and slot 239 gives 899 (14:59).
int SessionMinute(int i) { return i < kMorningMinutes ? kMorningOpen + i : kAfternoonOpen + (i - kMorningMinutes); }

// Appends the day to the stock's past-day file unless a record of that date is there already.
bool AppendPastDay(const STOCKRECORD& stock, int32_t date, int32_t value, const MinutePoint* points)
{
    const std::string path = GetZstCachePath(stock);
    if (path.empty()) return false;
    int32_t existing;
    std::vector<uint8_t> record(kZstRecordSize, 0);
    // A day already on file counts as success, so parsing the same day twice adds no second
    // record. The record buffer only serves as room for this lookup.
    if (ReadMinuteCache(&stock, record.data(), date, &existing)) return true;
    // The result is ignored because the call also fails when the directory exists; whether the
    // file can be opened decides.
    CreateDirectoryA(UserFile(LiveState(), "zst_cache").c_str(), nullptr);
    // The lookup may have written into the buffer, and bytes not covered by the copies below must
    // reach the file as zeros.
    std::fill(record.begin(), record.end(), 0);
    // Record layout: date at byte 0, value at byte 4, points from byte 8. The caller's points must
    // span kMinuteBlockSize bytes, so a shorter array cannot be passed.
    std::memcpy(record.data(), &date, 4);
    std::memcpy(record.data() + 4, &value, 4);
    std::memcpy(record.data() + 8, points, kMinuteBlockSize);
    // Append mode leaves the records of other days untouched.
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(record.data(), 1, record.size(), f) == record.size();
    // The close comes first in the expression so that it runs even after a short write. Its result
    // counts because buffered bytes may only reach the disk here.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace

// Answers from the minute cache when that is far enough along, otherwise sends a request. The
// caller tells the two apart by minutes: it keeps its value after a cache hit and becomes -1 once
// the cache is passed over. On a hit out receives kSessionMinutes points, whatever number was
// asked for.
int CHostCodec::RequestMinuteTrend(const RequestTag& tag, const STOCKRECORD* stock, int* minutes, MinutePoint* out,
                                   const SessionTable* sessions, bool flag)
{
    if (!stock) return Fail("没有股票");
    if (out && minutes && sessions && *minutes >= 1 && *minutes <= kSessionMinutes) {
        std::vector<MinutePoint> cached(kSessionMinutes);
        if (ReadMinuteCache(stock, cached.data(), 0, nullptr)) {
            const int index = *minutes - 1;
            // The cache is good enough only if it holds the latest minute the caller wants. For
            // minutes = 1 that is the session open; for minutes = 31 the slot is 30 and its time
            // comes from one-minute bar 29.
            const int expected = index == 0 ? sessions->Open(0) : BarIndexToMinute(index - 1, 1, *sessions);
            const MinutePoint& point = cached[static_cast<size_t>(index)];
            // A slot with another time or without a price was not filled, so the host is asked
            // instead.
            if (point.minute == expected && point.price > 0.0001f) {
                std::memcpy(out, cached.data(), sizeof(MinutePoint) * kSessionMinutes);
                ClearError();
                return 1;
            }
        }
    }
    if (minutes) *minutes = -1;
    // ParseMinuteTrend repeats this fund test to choose how prices are unpacked, so request number
    // and parser must keep using the same condition.
    CWireWriter out2 = StartRequest(IsLowPricedFund(stock) ? 1326 : 1309);
    out2.U16(stock->market);
    out2.Bytes(stock->code, 6);
    out2.U16(flag ? 1 : 0);
    out2.U16(0);
    return Send(kQuoteHost, tag, out2);
}

int CHostCodec::RequestHistoryTrend(const RequestTag& tag, const STOCKRECORD* stock, int32_t date)
{
    if (!stock) return Fail("没有股票");
    CWireWriter out = StartRequest(IsLowPricedFund(stock) ? 4036 : 4020);
    out.I32(date);
    // The market takes one byte in this request, where the minute trend request writes two.
    out.Byte(stock->market);
    out.Bytes(stock->code, 6);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestTrendPairs(const RequestTag& tag, const STOCKRECORD* stock)
{
    return RequestStock(tag, 1307, stock);
}

int CHostCodec::RequestTrendSeries(const RequestTag& tag, const STOCKRECORD* stock)
{
    return RequestStock(tag, 1308, stock);
}

int CHostCodec::RequestPriceTable(const RequestTag& tag, const STOCKRECORD* stock)
{
    return RequestStock(tag, 1306, stock);
}

int CHostCodec::RequestHistoryPriceTable(const RequestTag& tag, const STOCKRECORD* stock, int32_t date)
{
    if (!stock) return Fail("没有股票");
    CWireWriter out = StartRequest(4024);
    out.I32(date);
    out.U16(stock->market);
    out.Bytes(stock->code, 6);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestTicks(const RequestTag& tag, const STOCKRECORD* stock, int start, int count, bool flag)
{
    if (!stock) return Fail("没有股票");
    // Both request numbers carry the same body. ParseTicks does not learn which one was sent and
    // unpacks both alike.
    CWireWriter out = StartRequest(flag ? 4037 : 1327);
    PutStockPage(out, *stock, start, count);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestHistoryTicks(const RequestTag& tag, const STOCKRECORD* stock, int32_t date, int start, int count)
{
    if (!stock) return Fail("没有股票");
    // Here the stock decides the number, not the caller, and ParseHistoryTicks applies the same
    // fund test when it unpacks.
    CWireWriter out = StartRequest(IsLowPricedFund(stock) ? 4038 : 4021);
    out.I32(date);
    PutStockPage(out, *stock, start, count);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestOrderBookLog(const RequestTag& tag, const STOCKRECORD* stock, int start, int count)
{
    if (!stock) return Fail("没有股票");
    CWireWriter out = StartRequest(4013);
    PutStockPage(out, *stock, start, count);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestHistoryOrderBookLog(const RequestTag& tag, const STOCKRECORD* stock, int32_t date, int start,
                                           int count)
{
    if (!stock) return Fail("没有股票");
    CWireWriter out = StartRequest(4023);
    out.I32(date);
    PutStockPage(out, *stock, start, count);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestTickDetailCheck(const RequestTag& tag, const STOCKRECORD* stock, int32_t value)
{
    if (!stock) return Fail("没有股票");
    // Without a market flag the call fails before anything is sent.
    if (!HasAnyMarketFlag()) return Fail("没有深度行情权限");
    CWireWriter out = StartRequest(1360);
    out.U16(stock->market);
    out.Bytes(stock->code, 6);
    out.I32(value);
    out.U16(0);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestTickDetail(const RequestTag& tag, const STOCKRECORD* stock, int32_t start, int count, bool flag)
{
    if (!stock) return Fail("没有股票");
    if (!HasAnyMarketFlag()) return Fail("没有深度行情权限");
    CWireWriter out = StartRequest(flag ? 1361 : 1362);
    out.U16(stock->market);
    out.Bytes(stock->code, 6);
    // The start is 32 bits wide here, so a page may begin beyond record 65535; that is why
    // PutStockPage does not fit. The count still has only 16 bits.
    out.I32(start);
    out.U16(static_cast<uint16_t>(count));
    return Send(kQuoteHost, tag, out);
}

// Tries the local day files, then the day-bar cache, then the host. A return of 1 with served at 0
// or more means out is already filled; served stays at -1 when a request was sent or the call
// failed.
int CHostCodec::RequestBars(const RequestTag& tag, const STOCKRECORD* stock, int start, int count, int period,
                            int multiplier, BARRECORD* out, int* served)
{
    if (served) *served = -1;
    if (!stock) return Fail("没有股票");
    if (m_barRequestsBlocked) return Fail("维护模式不请求K线");
    // Both numbers go out as 16-bit fields. The limits also keep start + count at no more than
    // 131070, so the sum below cannot overflow.
    if (start < 0 || count <= 0 || count > 0xFFFF || start > 0xFFFF) return Fail("K线数目超出范围");
    // A host without quarter and year bars is not asked for them: the local day files hold their days.
    const bool localOnly = (period == PERIOD_QUARTER || period == PERIOD_YEAR) && !HasCapability(HOSTCAP_QUOTE_TRAILER);
    // Local answers need both pointers: one for the bars and one to report how many there are. A
    // caller that leaves either out skips them.
    if (out && served) {
        STOCKRECORD* record = g_StockData ? g_StockData->GetStockByIndex(stock->index) : nullptr;
        if (LiveState().offlineMode || (localOnly && record)) {
            const std::vector<BARRECORD> bars =
                g_StockData->StockBars(record, BarQuery().Period(period, multiplier).Last(count, start));
            // An empty result is still an answer here: served becomes 0 and no request follows,
            // whereas an empty cache below falls through to the host.
            std::copy(bars.begin(), bars.end(), out);
            *served = static_cast<int>(bars.size());
            ClearError();
            return 1;
        }
        if (period == PERIOD_DAY) {
            // For whole pages this matches the page number ParseBars stores under: with start at
            // two pages and a count of one page, both give 3. A first request shorter than a page
            // divides to 0 and is raised to 1.
            const int blocks = std::max(1, (start + count) / GetBarPageSize());
            const int n = ReadCacheBars(stock, stock->market, out, count, period, blocks);
            if (n > 0) {
                BARRECORD& last = out[n - 1];
                QUOTERECORD quote = {};
                // A cached bar of the current data date may lag behind the quote, so its values
                // are replaced. All four prices must be positive; otherwise the cached bar stays
                // as it is rather than taking a zero.
                if (record && last.date == LiveState().dataDate && g_StockData->GetStockQuote(record, &quote) &&
                    quote.last > 0.0001f && quote.open > 0.0001f && quote.high > 0.0001f && quote.low > 0.0001f) {
                    last.open = quote.open;
                    last.high = quote.high;
                    last.low = quote.low;
                    last.close = quote.last;
                    last.amount = quote.amount;
                    const bool index = IsIndexStock(stock) != 0;
                    double volume = quote.volume;
                    // Scales the quote's volume by the stock's unit: 1200 with a unit of 100
                    // becomes 120000. Indexes, and stocks IsNonBondStock turns down, keep the
                    // quote's figure. The product is formed as a double before CheckedVolume
                    // converts it.
                    if (!index && IsNonBondStock(stock->market, stock->code)) volume *= stock->unit;
                    last.volume = CheckedVolume(volume);
                    // An index quote carries its numbers of rising and falling stocks in the first
                    // bid and ask volumes.
                    if (index) {
                        last.breadth.advancing = static_cast<int16_t>(quote.bidVolume[0]);
                        last.breadth.declining = static_cast<int16_t>(quote.askVolume[0]);
                    } else {
                        last.extra = 0;
                    }
                }
                *served = n;
                ClearError();
                return 1;
            }
        }
    }
    // Reached for quarter and year bars when the caller gave no room for a local answer or the
    // stock is not in the table.
    if (localOnly) return Fail("主站不提供季线和年线");
    // ParseBars picks its unpacker by the same fund test, so the two must change together.
    CWireWriter request = StartRequest(IsFundStock(stock) ? 1325 : 1324);
    request.U16(stock->market);
    request.Bytes(stock->code, 6);
    request.U16(static_cast<uint16_t>(period));
    request.U16(static_cast<uint16_t>(multiplier));
    request.U16(static_cast<uint16_t>(start));
    request.U16(static_cast<uint16_t>(count));
    return Send(kQuoteHost, tag, request);
}

int CHostCodec::RequestBarHistory(const RequestTag& tag, const STOCKRECORD* stock, int32_t from, int32_t to, int period)
{
    if (!stock) return Fail("没有股票");
    CWireWriter out = StartRequest(4040);
    out.U16(stock->market);
    out.Bytes(stock->code, 6);
    out.I32(from);
    out.I32(to);
    // SaveBarHistory reads the period from the answer, so the caller need not remember the one
    // sent here.
    out.U16(static_cast<uint16_t>(period));
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::ParseMinuteTrend(const HostAnswer& answer, const STOCKRECORD* stock, MinutePoint* out, int maximum,
                                 QUOTERECORD* quote)
{
    if (!stock || !out) return Fail("没有股票");
    CWireReader in = AnswerReader(answer);
    // The quote begins at byte 4 however many bytes the count took, so the reader is set up anew
    // before unpacking it.
    CountedList list = ReadListCount(in, std::min(maximum, kSessionMinutes));
    in = AnswerReader(answer, 4);
    QUOTERECORD decoded = {};
    if (!UnpackQuote(in, &decoded, false, false)) return Fail("分时应答不完整");
    if (quote) *quote = decoded;
    // The quote is complete at this point and is stored even if the minutes after it turn out to
    // be cut short.
    StoreQuote(stock->market, stock->code, decoded, nullptr);
    // Sized for the whole session, so minutes the host did not send stay zero.
    std::vector<MinutePoint> points(kSessionMinutes);
    const int n = list.taken =
        UnpackMinuteTrend(in, stock->market, stock->code, points.data(), list.count, IsLowPricedFund(stock) != 0);
    // Slots past the last received minute get their time as well, giving out a full time axis with
    // empty prices. RequestMinuteTrend compares these times when it checks the cache.
    for (int i = 0; i < kSessionMinutes; ++i)
        points[static_cast<size_t>(i)].minute = static_cast<uint16_t>(SessionMinute(i));
    // Copied before the completeness check so that the caller gets the minutes that did arrive. A
    // negative maximum must not be passed: it would turn into a huge size.
    std::memcpy(out, points.data(), sizeof(MinutePoint) * static_cast<size_t>(std::min(maximum, kSessionMinutes)));
    if (!list.Whole()) return Partial("分时应答不完整", n);
    // A running session has fewer minutes and is returned without being cached. If saving fails
    // the call fails, though out is already filled.
    if (n == kSessionMinutes && !SaveMinuteCache(stock, points.data(), n)) return Fail("分时缓存写入失败");
    ClearError();
    return n;
}

// Works like ParseMinuteTrend, but a single number stands where the quote would be. That number
// goes to value and into the past-day record. A date of 0 or less parses the day without storing
// it.
int CHostCodec::ParseHistoryTrend(const HostAnswer& answer, const STOCKRECORD* stock, MinutePoint* out, int maximum,
                                  int32_t* value, int32_t date)
{
    if (!stock || !out) return Fail("没有股票");
    CWireReader in = AnswerReader(answer);
    CountedList list = ReadListCount(in, std::min(maximum, kSessionMinutes));
    const int32_t previous = in.I32();
    if (in.Failed()) return Fail("分时应答不完整");
    // Set before the points are unpacked, so it is valid even when the trend comes back partial.
    if (value) *value = previous;
    std::vector<MinutePoint> points(kSessionMinutes);
    const int n = list.taken =
        UnpackMinuteTrend(in, stock->market, stock->code, points.data(), list.count, IsLowPricedFund(stock) != 0);
    for (int i = 0; i < kSessionMinutes; ++i)
        points[static_cast<size_t>(i)].minute = static_cast<uint16_t>(SessionMinute(i));
    std::memcpy(out, points.data(), sizeof(MinutePoint) * static_cast<size_t>(std::min(maximum, kSessionMinutes)));
    if (!list.Whole()) return Partial("分时应答不完整", n);
    // Only a whole day goes to the past-day file: a short day there would never be asked for again.
    if (date > 0 && n == kSessionMinutes && !AppendPastDay(*stock, date, previous, points.data()))
        return Fail("历史分时缓存写入失败");
    ClearError();
    return n;
}

int CHostCodec::ParseTrendPairs(const HostAnswer& answer, MinutePoint* out, int maximum)
{
    CWireReader in = AnswerReader(answer);
    // Without a buffer the limit becomes 0, so no pairs are requested from the unpacker.
    CountedList list = ReadListCount(in, out ? maximum : 0);
    list.taken = UnpackValuePairs(in, out, list.count);
    return Taken(list, "应答不完整");
}

int CHostCodec::ParseTrendSeries(const HostAnswer& answer, const STOCKRECORD* stock, float* out, int maximum)
{
    if (!stock) return Fail("没有股票");
    CWireReader in = AnswerReader(answer);
    CountedList list = ReadListCount(in, out ? maximum : 0);
    list.taken = UnpackSeries(in, stock->market, stock->code, out, list.count);
    return Taken(list, "应答不完整");
}

int CHostCodec::ParsePriceTable(const HostAnswer& answer, const STOCKRECORD* stock, PriceRow* out, int maximum)
{
    if (!stock) return Fail("没有股票");
    CWireReader in = AnswerReader(answer);
    CountedList list = ReadListCount(in, out ? maximum : 0);
    // An empty table ends here, before the quote is read. A call without a buffer takes the same
    // way, since its limit is 0.
    if (list.count <= 0) {
        ClearError();
        return 0;
    }
    // The rows follow a quote of variable content, which has to be unpacked to reach them. Unlike
    // in ParseMinuteTrend it is not stored.
    QUOTERECORD discarded = {};
    if (!UnpackQuote(in, &discarded, true, false)) return Fail("应答不完整");
    list.taken = UnpackPriceTable(in, stock->market, stock->code, out, list.count);
    return Taken(list, "应答不完整");
}

int CHostCodec::ParseHistoryPriceTable(const HostAnswer& answer, const STOCKRECORD* stock, PriceRow* out, int maximum,
                                       int32_t* value)
{
    if (!stock) return Fail("没有股票");
    CWireReader in = AnswerReader(answer);
    CountedList list = ReadListCount(in, out ? maximum : 0);
    // The history answer has one number before its rows instead of a quote.
    const int32_t v = in.I32();
    if (in.Failed()) return Fail("应答不完整");
    if (value) *value = v;
    list.taken = UnpackPriceTable(in, stock->market, stock->code, out, list.count);
    return Taken(list, "应答不完整");
}

int CHostCodec::ParseTicks(const HostAnswer& answer, const STOCKRECORD* stock, TickRecord* out, int maximum, bool cache)
{
    if (!stock || !out || maximum < 0) return Fail("没有股票");
    CWireReader in = AnswerReader(answer);
    CountedList list = ReadZeroedList(in, out, maximum, ListCountField::Signed16);
    list.taken = UnpackTicks(in, stock->market, stock->code, out, list.count, true);
    // The caller's buffer may hold more ticks than the cache takes, so the save is capped at
    // kMaxCachedTicks, counted from the front; out keeps them all.
    return TakenIntoCache(list, "分笔应答不完整", cache, "分笔缓存写入失败",
                          [&](int n) { return SaveTickCache(stock, out, std::min(n, kMaxCachedTicks)); });
}

int CHostCodec::ParseHistoryTicks(const HostAnswer& answer, const STOCKRECORD* stock, TickRecord* out, int maximum,
                                  int32_t* value)
{
    if (!stock || !out || maximum < 0) return Fail("没有股票");
    CWireReader in = AnswerReader(answer);
    CountedList list = ReadZeroedList(in, out, maximum, ListCountField::Signed16);
    // This number sits between the count and the ticks and must be read even if the caller does
    // not want it, or the ticks would be unpacked from the wrong byte.
    const int32_t v = in.I32();
    if (in.Failed()) return Fail("分笔应答不完整");
    if (value) *value = v;
    list.taken = UnpackTicks(in, stock->market, stock->code, out, list.count, IsLowPricedFund(stock) != 0);
    return Taken(list, "分笔应答不完整");
}

int CHostCodec::ParseOrderBookLog(const HostAnswer& answer, const STOCKRECORD* stock, OrderBookSnapshot* out,
                                  int maximum, bool cache)
{
    if (!stock || !out || maximum < 0) return Fail("没有股票");
    CWireReader in = AnswerReader(answer);
    CountedList list = ReadZeroedList(in, out, maximum, ListCountField::Signed16);
    list.taken = UnpackOrderBookLog(in, stock->market, stock->code, out, list.count);
    // As with ticks, only the first kMaxCachedTbs snapshots are offered to the cache.
    return TakenIntoCache(list, "买卖盘应答不完整", cache, "买卖盘缓存写入失败",
                          [&](int n) { return SaveTbsCache(stock, out, std::min(n, kMaxCachedTbs)); });
}

int CHostCodec::ParseHistoryOrderBookLog(const HostAnswer& answer, const STOCKRECORD* stock, OrderBookSnapshot* out,
                                         int maximum, int* value)
{
    if (!stock || !out || maximum < 0) return Fail("没有股票");
    CWireReader in = AnswerReader(answer);
    CountedList list = ReadZeroedList(in, out, maximum, ListCountField::Signed16);
    // The count fills bytes 0 and 1 and this value bytes 2 and 3. The snapshots start at byte 6,
    // so the reader is placed there and bytes 4 and 5 are passed over.
    const int v = in.U16();
    in = AnswerReader(answer, 6);
    // The new reader knows nothing of a failed read by the old one, so the length is tested as
    // well to be sure the value was really in the answer.
    if (in.Failed() || answer.length < 6) return Fail("买卖盘应答不完整");
    if (value) *value = v;
    list.taken = UnpackOrderBookLog(in, stock->market, stock->code, out, list.count);
    return Taken(list, "买卖盘应答不完整");
}

int CHostCodec::ParseTickDetailCheck(const HostAnswer& answer, const STOCKRECORD* stock, int32_t* value)
{
    if (!stock) return Fail("没有股票");
    CWireReader in = AnswerReader(answer);
    const uint16_t market = in.U16();
    char code[6];
    in.Bytes(code, 6);
    const int32_t v = in.I32();
    // The answer repeats market and code, and one for another stock is refused before value is
    // touched. Failed is tested first so that the code is not compared when it was never read.
    if (in.Failed() || market != stock->market || std::memcmp(code, stock->code, 6) != 0)
        return Fail("逐笔应答不是这只股票的");
    if (value) *value = v;
    ClearError();
    return 1;
}

int CHostCodec::ParseTickDetail(const HostAnswer& answer, const STOCKRECORD* stock, TradeRecord* out, int maximum,
                                int32_t* value)
{
    if (!stock || !out || maximum < 0) return Fail("没有股票");
    // The reader works directly on this buffer, so it must live until unpacking ends. The count
    // and the number after it are part of the converted body too.
    const std::vector<uint8_t> body = XoredAnswer(answer, kTickDetailKey);
    CWireReader in(body.data(), body.size());
    CountedList list = ReadZeroedList(in, out, maximum, ListCountField::Signed16);
    const int32_t v = in.I32();
    if (in.Failed()) return Fail("逐笔应答不完整");
    if (value) *value = v;
    list.taken = UnpackTickDetail(in, out, list.count);
    return Taken(list, "逐笔应答不完整");
}

// Unpacks bars into out and returns their number. A negative start keeps them out of the cache, as
// does a period other than day, week or month.
int CHostCodec::ParseBars(const HostAnswer& answer, const STOCKRECORD* stock, BARRECORD* out, int maximum, int period,
                          int start)
{
    if (!stock || !out) return Fail("没有股票");
    CWireReader in = AnswerReader(answer);
    CountedList list = ReadListCount(in, maximum, ListCountField::Signed16);
    // Tests the number the host announced, not the one that fits: a zero or negative announcement
    // is a successful empty answer.
    if (list.announced <= 0) {
        ClearError();
        return 0;
    }
    const int n = list.taken = IsFundStock(stock) ? UnpackBarsEx(in, stock->market, stock->code, out, list.count)
                                                  : UnpackBars(in, stock->market, stock->code, out, list.count);
    // A partial list returns before the cache write, so a cut page never replaces cached bars.
    if (!list.Whole()) return Partial("K线应答不完整", n);
    // Cache pages count from 1: start 0 is page 1, and a start of two full pages is page 3.
    if (start >= 0 && (period == PERIOD_DAY || period == PERIOD_WEEK || period == PERIOD_MONTH))
        WriteCacheBars(stock, stock->market, out, n, period, start / GetBarPageSize() + 1);
    ClearError();
    return n;
}

// Merges downloaded bars into the local file for their period. It returns 1 both when bars were
// merged and when there was nothing to merge, so only a damaged answer or a failed merge is an
// error.
int CHostCodec::SaveBarHistory(const HostAnswer& answer, const STOCKRECORD* stock, BarFileErrors* batch)
{
    CWireReader in = AnswerReader(answer);
    const int period = in.U16();
    const uint32_t length = in.U32();
    if (in.Failed()) return Fail("K线应答不完整");
    // No stock, a period without a file here, or too few bytes for one bar all count as nothing to
    // do.
    if (!stock || (period != PERIOD_DAY && period != kExtendedDayPeriod && period != PERIOD_MIN5) ||
        length < sizeof(BARRECORD)) {
        ClearError();
        return 1;
    }
    // A length past the body means a cut answer: nothing of it is merged. A tail shorter than a
    // bar is left out.
    if (length > in.Remaining()) return Fail("K线应答的长度超出应答");
    // The length was checked against the body, so this count, and the memory reserved from it,
    // cannot exceed what arrived.
    const size_t count = length / sizeof(BARRECORD);
    // Only day bars of markets 0 and 1 are checked as integer prices.
    const bool integerPrices = period == PERIOD_DAY && stock->market <= 1;
    std::vector<BARRECORD> bars;
    bars.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        BARRECORD bar;
        // Bars are copied byte for byte, so the layout of BARRECORD is also the wire format;
        // changing the struct breaks this read.
        in.Bytes(&bar, sizeof bar);
        bars.push_back(bar);
    }
    // Keeps the leading bars StorableBarRun accepts and drops the rest before any file is opened.
    bars.resize(static_cast<size_t>(StorableBarRun(bars.data(), static_cast<int>(count), period, integerPrices)));
    if (bars.empty()) {
        ClearError();
        return 1;
    }
    const int n = static_cast<int>(bars.size());
    int ok;
    if (period == PERIOD_DAY)
        ok = SaveDayBars(stock, bars.data(), n, PERIOD_DAY, batch);
    else if (period == kExtendedDayPeriod)
        ok = SaveExdBars(stock, bars.data(), n, batch);
    else
        ok = SaveLc5Bars(stock, bars.data(), n, PERIOD_MIN5, batch);
    // All three savers return 0 on failure, which is passed on as one error whatever the period.
    if (!ok) return Fail("K线文件合并失败");
    ClearError();
    return 1;
}
