// The stand-in host's market answers: quotes, report pages and rankings, minute trends, ticks, order
// books and bars, and the information texts. Everything is cut from the seeded trading day of each
// stock (StockDay) at the host's clock, so quotes, minutes and ticks agree with one another; bars
// come from the same generator as the local bar files of the fixture. The hostile switches announce
// counts above any caller's room, cut bodies to half, or leave a past-day minute trend empty.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/stock_class.h"
#include "net/logic/quote_codec.h"
#include "net/logic/series_codec.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/quote_host/period_bars.h"
#include "tools/fixture/fixture_random.h"
#include "tools/quote_host/info_texts.h"
#include "tools/quote_host/quote_host.h"
#include "tools/quote_host/stock_day.h"

namespace quotehost {

namespace {

// Bytes Answer sets aside before anything is packed. The page limits further down (80 rows, 500
// orders, 800 or 990 bars) have to keep an answer within it, so raising one of them means checking
// its record size against this number.
constexpr size_t kAnswerRoom = 32000;
constexpr int kSortByChange = 14;
constexpr int kPageRowsRoom = 80;
constexpr uint16_t kHostileCount = 0x7FF0;  // positive as a signed count, far above any room

// Gives an empty string when the body ends before the sixth character. FindStock below turns that
// into no stock, so a request cut short is handled like one for an unknown code.
std::string CodeAt(const Request& request, size_t offset)
{
    if (request.body.size() < offset + 6) return std::string();
    return std::string(reinterpret_cast<const char*>(request.body.data() + offset), 6);
}

// An answer under construction: a writer over room enough for any answer.
class Answer {
public:
    // The comma expression runs assign before data(), so the writer gets the address of the sized
    // buffer. It writes straight into *out, therefore *out must not be resized, reassigned or
    // moved while W() is still being used.
    explicit Answer(std::vector<uint8_t>* out)
        : m_out(out), m_writer((out->assign(kAnswerRoom, 0), out->data()), kAnswerRoom)
    {}
    CWireWriter& W() { return m_writer; }
    // Ends the answer; a count written earlier at offset may be overwritten by a hostile one.
    bool Finish(CQuoteHost& host, const Request& request, size_t countOffset = 0, size_t countBytes = 2)
    {
        // Cuts the zero-filled room down to what was written. It comes first so that the size test
        // below is made against the real answer: an empty body for an unknown stock has no count
        // to overwrite.
        m_out->resize(m_writer.Length());
        if (countBytes && Hostile(host, request) && m_out->size() >= countOffset + countBytes) {
            if (countBytes == 1)
                (*m_out)[countOffset] = 0x7F;
            else if (countBytes == 4) {
                // The four-byte form is 2147483632, still positive as a signed number, as the
                // two-byte value is. A one-byte count becomes 127. A countBytes of 0 leaves the
                // body alone, for answers without a count.
                const int32_t big = 0x7FFFFFF0;
                std::memcpy(m_out->data() + countOffset, &big, 4);
            } else {
                std::memcpy(m_out->data() + countOffset, &kHostileCount, 2);
            }
        }
        // Halving comes after the count is settled, so the count goes on announcing the full
        // answer: 100 bytes holding 10 records leave as 50 bytes that still say 10.
        if (host.GetSwitches().shortBodies) m_out->resize(m_out->size() / 2);
        return true;
    }

private:
    std::vector<uint8_t>* m_out;
    CWireWriter m_writer;
};

const STOCKRECORD* FindStock(const CQuoteHost& host, int market, const std::string& code)
{
    // The lookup below is told to read six characters, so a shorter code has to be turned away
    // here.
    if (code.size() < 6) return nullptr;
    return host.FindStock(market, code.c_str(), 6);
}

// The scale is the number of price steps in one yuan: with 100, 12.346 becomes 1234.6, rounds to
// 1235 and gives 12.35; with 1000 three decimals are kept.
double Round(double v, double scale) { return std::round(v * scale) / scale; }

// The quote an answer serves after that many minutes: in the lunch break without a last trade.
QUOTERECORD QuoteOf(CQuoteHost& host, const StockDay& day, int elapsed)
{
    // The elapsed count stops at the end of the morning for the whole lunch break, so it cannot
    // tell 11:30 from 12:15. Only for that count is the clock itself needed.
    if (elapsed == kMorningMinutes) {
        const Switches clock = host.GetSwitches();
        // The caller read its elapsed minutes earlier, and a live clock may have moved on since.
        // The clock is used only if it still gives the same count; otherwise the quote would
        // belong to another minute than the rest of the answer.
        if (ElapsedMinutes(clock) == elapsed) return QuoteAt(day, clock);
    }
    return QuoteAfter(day, elapsed);
}

// Gives the change as a fraction, which is enough for sorting. A stock without a day, a last price
// or a previous close keeps -1e9, which puts it at the end of a falling ranking and at the start
// of a rising one.
void ChangeOf(const CQuoteHost& host, const STOCKRECORD& s, int elapsed, double* change)
{
    StockDay day;
    *change = -1e9;
    if (BuildDay(host, s.market, s.code, 0, &day)) {
        const QUOTERECORD q = QuoteAfter(day, elapsed);
        if (q.last > 0 && q.prevClose > 0) *change = (q.last - q.prevClose) / q.prevClose;
    }
}

// The value a page ranked by a quote column sorts on: the columns whose figures the quote itself
// carries (previous close, open, high, low, last, volume, amount, change, change %, amplitude);
// false for the others, which the host leaves in category order.
bool RankValueOf(const CQuoteHost& host, const STOCKRECORD& s, int elapsed, int column, double* value)
{
    // The change ranking goes through ChangeOf, which leaves stocks without a price at the -1e9
    // mark instead of giving them a change of zero.
    if (column == kSortByChange) {
        ChangeOf(host, s, elapsed, value);
        return true;
    }
    StockDay day;
    *value = -1e9;
    // A missing day says nothing about the column, so the result is still true and the stock keeps
    // the -1e9 mark. If the column turns out to be one without a figure, the other stocks keep
    // that mark too, and a stable sort leaves them in category order.
    if (!BuildDay(host, s.market, s.code, 0, &day)) return true;
    const QUOTERECORD q = QuoteAfter(day, elapsed);
    // These numbers are the column ids a page request carries at offset 4. Column 14 was dealt
    // with above. A new rankable column needs a case here, or SortedPageAnswer leaves its pages
    // unsorted.
    switch (column) {
    case 2: *value = q.prevClose; return true;
    case 3: *value = q.open; return true;
    case 4: *value = q.high; return true;
    case 5: *value = q.low; return true;
    case 6: *value = q.last; return true;
    case 9: *value = q.volume; return true;
    case 10: *value = q.amount; return true;
    case 12: *value = q.last > 0 ? q.last - q.prevClose : 0; return true;
    case 15: *value = q.prevClose > 0 ? (q.high - q.low) / q.prevClose : 0; return true;
    default: return false;
    }
}

// Categories 0-13 are the client's class lists, taken with the capability bits this host announces at login,
// so a host-ranked page lists the stocks the client's own list of the category holds; any other category
// all the stocks of both exchanges.
std::vector<const STOCKRECORD*> CategoryStocks(const CQuoteHost& host, int category)
{
    // The bits are read once, so that one list is not built from two different settings if the
    // switches change while it is being gathered.
    const unsigned capabilities = host.GetSwitches().capabilities;
    const bool classList = category >= 0 && category < kClassListCount;
    std::vector<const STOCKRECORD*> out;
    // Market 0 comes before market 1, each in table order. That is the category order that
    // unsorted pages show and that equal values fall back on. The pointers lead into the host's
    // own stock tables and hold only while those tables are not changed.
    for (int m = 0; m < 2; ++m)
        for (const STOCKRECORD& s : host.Market().market[m].stocks)
            if (!classList || ClassListHolds(category, m, s.code, capabilities)) out.push_back(&s);
    return out;
}

int Elapsed(CQuoteHost& host) { return ElapsedMinutes(host.GetSwitches()); }

// --- Quotes, report pages and rankings ---

bool QuoteAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    StockDay day;
    Answer a(out);
    // The market stands at offset 2 and the code at offset 4, a layout most stock requests here
    // share. For a stock without a day nothing is packed and the answer goes out with an empty
    // body.
    if (BuildDay(host, RequestU16(request, 2), CodeAt(request, 4), 0, &day))
        PackQuote(a.W(), day.stock.market, day.stock.code, QuoteOf(host, day, Elapsed(host)), true,
                  request.code == 1328);
    return a.Finish(host, request, 0, 0);
}

// Keys of 7 bytes (market byte, code) from offset, count at countOffset.
std::vector<std::pair<int, std::string>> Keys(const Request& request, size_t countOffset, size_t offset,
                                              size_t keyBytes)
{
    std::vector<std::pair<int, std::string>> keys;
    const size_t count = RequestU16(request, countOffset);
    // The body's length decides, not only the announced count: a body of 18 bytes with 7-byte keys
    // from offset 4 gives two keys (4 + 14 = 18) even if the count says 80. A key cut off at the
    // end is dropped.
    for (size_t i = 0; i < count && offset + keyBytes * (i + 1) <= request.body.size(); ++i) {
        const uint8_t* key = request.body.data() + offset + keyBytes * i;
        // Only the first seven bytes of a key are used. With the 11-byte keys of request 1318 the
        // last four are stepped over.
        keys.emplace_back(key[0], std::string(reinterpret_cast<const char*>(key + 1), 6));
    }
    return keys;
}

bool QuoteListAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    Answer a(out);
    const auto keys = Keys(request, 2, 4, 7);
    // The zero word puts the count at offset 2, the offset handed to Finish at the end. Moving
    // either one means moving both.
    a.W().U16(0);
    a.W().U16(static_cast<uint16_t>(keys.size()));
    for (const auto& key : keys) {
        StockDay day;
        if (!BuildDay(host, key.first, key.second, 0, &day)) continue;
        QuoteListEntry entry = {};
        entry.key.market = day.stock.market;
        std::memcpy(entry.key.code, day.stock.code, 6);
        entry.quote = QuoteOf(host, day, Elapsed(host));
        // Codes 1313 and 1329 share this handler, and the last argument is what sets their items
        // apart. QuoteAnswer does the same for 1311 and 1328.
        PackQuoteListItem(a.W(), entry, true, request.code == 1329);
    }
    return a.Finish(host, request, 2);
}

bool StampedQuotesAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    Answer a(out);
    const auto keys = Keys(request, 2, 4, 11);
    a.W().U16(static_cast<uint16_t>(keys.size()));
    for (const auto& key : keys) {
        StockDay day;
        if (!BuildDay(host, key.first, key.second, 0, &day)) continue;
        FullQuoteEntry entry = {};
        entry.key.market = day.stock.market;
        std::memcpy(entry.key.code, day.stock.code, 6);
        entry.quote = QuoteOf(host, day, Elapsed(host));
        // Without the deep-quote rights the extension stays as the zero initialisation left it;
        // the entry is packed either way.
        if (host.GetSwitches().deepQuoteRights != 0) entry.ext = DeepQuoteAfter(day, Elapsed(host));
        PackFullQuote(a.W(), entry);
    }
    a.Finish(host, request, 0);
    // The whole body is XORed with 0x39, count included. It has to come after Finish, which writes
    // its hostile count as plain bytes and may cut the body; done earlier, that count would reach
    // the client unscrambled.
    for (uint8_t& b : *out) b ^= 0x39;
    return true;
}

void PutPageEntry(CQuoteHost& host, CWireWriter& w, const StockDay& day, int elapsed)
{
    PageQuoteEntry entry = PageEntryAfter(day, elapsed);
    // PageEntryAfter knows only the elapsed minutes. Its quote is replaced by the one from
    // QuoteOf, so that page rows lose their last trade in the lunch break just as single quotes
    // do.
    entry.quote = QuoteOf(host, day, elapsed);
    PackPageQuote(w, entry, true);
}

}  // namespace

// Works from the day and the minute alone, without the host's clock, so the same two arguments
// give the same entry. PutPageEntry adds what depends on the clock.
PageQuoteEntry PageEntryAfter(const StockDay& day, int elapsed)
{
    PageQuoteEntry entry = {};
    entry.key.market = day.stock.market;
    std::memcpy(entry.key.code, day.stock.code, 6);
    entry.quote = QuoteAfter(day, elapsed);
    entry.reportByte = entry.quote.last >= entry.quote.prevClose ? 1 : 0;
    // Three prices 1, 2 and 3 percent above the previous close, rounded to the stock's price step:
    // a close of 10.00 gives 10.10, 10.20 and 10.30.
    for (int k = 0; k < 3; ++k)
        entry.reportPrice[k] = static_cast<float>(Round(day.prevClose * (1 + 0.01 * (k + 1)), day.scale));
    // The rise speed: the change over the last five minutes (since the open in the first ones), in percent.
    const int now = std::max(0, std::min(elapsed, kDayMinutes));
    // price[i] is the price at the end of minute i + 1, so after 100 minutes the last price is
    // price[99] and the one five minutes earlier is price[94], that is now - 6. Up to the sixth
    // minute the index is held at 0, and before the first one the previous close stands in.
    const double before = now > 0 ? day.price[std::max(0, now - 6)] : day.prevClose, last = entry.quote.last;
    // Rounded to hundredths of a percent: from 10.00 to 10.05 the ratio times 10000 is 50, and
    // divided by 100 it gives 0.50. The test on before keeps a zero price out of the division.
    entry.hundredths =
        now > 0 && before > 0 ? static_cast<float>(std::round((last - before) / before * 10000) / 100) : 0.0f;
    entry.reportValue = static_cast<uint16_t>(elapsed * kTicksPerMinute);
    return entry;
}

namespace {

bool SortedPageAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const int category = RequestU16(request, 2), column = RequestU16(request, 4), first = RequestU16(request, 6);
    // The row count asked for is cut to 80. A direction of 0 means unsorted, 1 from the highest
    // value down, and another value from the lowest up.
    const int rows = std::min<int>(RequestU16(request, 8), kPageRowsRoom), direction = RequestU16(request, 10);
    const int elapsed = Elapsed(host);
    std::vector<const STOCKRECORD*> stocks = CategoryStocks(host, category);
    double probe = 0;
    // The first stock serves as a probe: whether a column can be ranked does not depend on the
    // stock, so a false here skips the sort and leaves the page in category order.
    if (direction != 0 && !stocks.empty() && RankValueOf(host, *stocks[0], elapsed, column, &probe)) {
        std::vector<std::pair<double, const STOCKRECORD*>> keyed;
        for (const STOCKRECORD* s : stocks) {
            double value;
            RankValueOf(host, *s, elapsed, column, &value);
            keyed.emplace_back(value, s);
        }
        // Every page request sorts the whole category afresh. The stable sort keeps equal values
        // in category order, so at an unchanged clock neighbouring pages fit together without
        // repeated or lost stocks.
        std::stable_sort(keyed.begin(), keyed.end(), [direction](const auto& x, const auto& y) {
            return direction == 1 ? x.first > y.first : x.first < y.first;
        });
        for (size_t i = 0; i < keyed.size(); ++i) stocks[i] = keyed[i].second;
    }
    Answer a(out);
    // The size of the whole category goes first, then the rows in this page. The second number is
    // the one at offset 2 that Finish may overwrite.
    a.W().U16(static_cast<uint16_t>(stocks.size()));
    // Both ends are held to the list: with 200 stocks, a first row of 160 and 80 rows asked, rows
    // 160 to 199 are sent, 40 in all. A first row past the end gives an empty page, not an error.
    const int begin = std::min<int>(first, static_cast<int>(stocks.size()));
    const int end = std::min<int>(begin + rows, static_cast<int>(stocks.size()));
    a.W().U16(static_cast<uint16_t>(end - begin));
    for (int i = begin; i < end; ++i) {
        StockDay day;
        BuildDay(host, stocks[static_cast<size_t>(i)]->market, stocks[static_cast<size_t>(i)]->code, 0, &day);
        PutPageEntry(host, a.W(), day, elapsed);
    }
    return a.Finish(host, request, 2);
}

bool PageQuotesAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const bool period = request.code == 1342;
    // Request 1342 carries eight more bytes before its keys than 1315, so its count stands at 10
    // and its keys start at 12.
    const auto keys = period ? Keys(request, 10, 12, 7) : Keys(request, 2, 4, 7);
    Answer a(out);
    a.W().U16(0);
    size_t n = 0;
    // The count goes out ahead of the entries, so the known stocks have to be counted in a pass of
    // their own. Keys that name no stock are left out of the number.
    for (const auto& key : keys) n += FindStock(host, key.first, key.second) ? 1 : 0;
    a.W().U16(static_cast<uint16_t>(n));
    for (const auto& key : keys) {
        StockDay day;
        if (BuildDay(host, key.first, key.second, 0, &day)) PutPageEntry(host, a.W(), day, Elapsed(host));
    }
    return a.Finish(host, request, 2);
}

bool DayQuotesAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const auto keys = Keys(request, 2, 4, 7);
    Answer a(out);
    // Entries are collected before anything is written, which lets the count in front be the
    // number of stocks found and not the number of keys asked for.
    std::vector<DayQuoteEntry> entries;
    for (const auto& key : keys) {
        StockDay day;
        if (!BuildDay(host, key.first, key.second, 0, &day)) continue;
        const QUOTERECORD q = QuoteOf(host, day, Elapsed(host));
        DayQuoteEntry e = {};
        e.key.market = day.stock.market;
        std::memcpy(e.key.code, day.stock.code, 6);
        e.day = {q.open, q.high, q.low, q.last, q.volume, q.amount};
        entries.push_back(e);
    }
    a.W().U16(static_cast<uint16_t>(entries.size()));
    for (const DayQuoteEntry& e : entries) PackDayQuote(a.W(), e);
    return a.Finish(host, request);
}

// Declared ahead because the statistics answer needs the day bars, while the definition stands
// with the other bar functions below.
std::vector<BARRECORD> DayBarsInYuan(const CQuoteHost& host, const STOCKRECORD& stock);

// 1322: the CDP block of the previous trading day's high, low and close (the newest day bar of the
// fixture, which closes at the stock's previous close). CDP = (H + L + 2C) / 4, AH = CDP + (H - L),
// NH = 2 CDP - L, NL = 2 CDP - H, AL = CDP - (H - L); the long side while the close is at or above
// CDP, its target AH and stop NL, the short side's target AL and stop NH; the balance is CDP.
bool StockStatsAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    Answer a(out);
    const STOCKRECORD* stock = FindStock(host, RequestU16(request, 2), CodeAt(request, 4));
    const std::vector<BARRECORD> bars = stock ? DayBarsInYuan(host, *stock) : std::vector<BARRECORD>();
    // An unknown stock, or one without any day bar, leaves the body empty. The test also protects
    // back(), which must not be called on an empty list.
    if (!bars.empty()) {
        const BARRECORD& previous = bars.back();
        const double scale = stock->decimals == 3 ? 1000.0 : 100.0;
        const double h = previous.high, l = previous.low, c = previous.close;
        // With a high of 10.60, a low of 10.00 and a close of 10.40 the CDP is 41.40 / 4 = 10.35
        // and the range 0.60, which gives AH 10.95, NH 10.70, NL 10.10 and AL 9.75. The close lies
        // above 10.35, so the long side applies, with stop 10.10 and target 10.95.
        const double cdp = (h + l + 2 * c) / 4, range = h - l;
        const double ah = cdp + range, nh = 2 * cdp - l, nl = 2 * cdp - h, al = cdp - range;
        StockStats stats = {};
        // The order in the answer is CDP, NH, NL, AH, AL, which differs from the order the values
        // are worked out in. Rounding is left to the end, so the side is chosen from unrounded
        // figures.
        const double values[5] = {cdp, nh, nl, ah, al};
        for (int k = 0; k < 5; ++k) stats.values[k] = static_cast<float>(Round(values[k], scale));
        const bool longSide = c >= cdp;
        stats.flag = longSide ? 1 : 0;
        stats.more[0] = static_cast<float>(Round(cdp, scale));
        stats.more[1] = static_cast<float>(Round(longSide ? nl : nh, scale));  // the stop
        stats.more[2] = static_cast<float>(Round(longSide ? ah : al, scale));  // the target
        PackStockStats(a.W(), stock->market, stock->code, stats);
    }
    return a.Finish(host, request, 0, 0);
}

}  // namespace

std::array<std::vector<RankingEntry>, 9> RankingBoardsAt(const CQuoteHost& host, int category, int rows,
                                                         int speedMinutes, int elapsed)
{
    std::array<std::vector<RankingEntry>, 9> boards;
    // Before the first trading minute there is nothing to rank: all nine boards come back empty,
    // and RankingAnswer then sends a count of 0.
    if (elapsed <= 0) return boards;
    const int n = std::max(1, speedMinutes);
    struct Keyed {
        RankingEntry entry;
        double values[9];
        bool has[9];
    };
    std::vector<Keyed> keyed;
    for (const STOCKRECORD* s : CategoryStocks(host, category)) {
        StockDay day;
        // Stocks without a previous close are left out altogether, since change and amplitude
        // divide by it.
        if (!BuildDay(host, s->market, s->code, 0, &day) || day.prevClose <= 0) continue;
        const QUOTERECORD q = QuoteAfter(day, elapsed);
        Keyed k = {};
        k.entry.market = s->market;
        std::memcpy(k.entry.code, s->code, 6);
        k.entry.price = q.last;
        const double change = (q.last - q.prevClose) / q.prevClose * 100;
        // Index of the price n minutes before the last one: after 100 minutes with n = 5 it is 94,
        // against the last price at 99. When the span reaches back past the first minute the index
        // is negative and the previous close is used, unlike the page entries, which stay at the
        // first minute's price.
        const int from = std::min(elapsed, kDayMinutes) - 1 - n;
        const double before = from >= 0 ? day.price[from] : day.prevClose;
        const double speed = before > 0 ? (q.last - before) / before * 100 : 0;
        const int32_t reference = ReferenceVolume(*s);
        double bid = 0, ask = 0;
        for (int level = 0; level < 3; ++level) {
            bid += q.bidVolume[level];
            ask += q.askVolume[level];
        }
        // The values stand in board order. Boards 0 and 1 share the change, 3 and 4 the speed, 6
        // and 7 the order balance; only the sort direction parts them. Board 5 is the volume per
        // minute against the reference: 12000 lots in 60 minutes at a reference of 100 give 2.
        // Bids of 300 against asks of 100 give a balance of 50.
        const double values[9] = {
            change,
            change,
            (q.high - q.low) / q.prevClose * 100,
            speed,
            speed,
            reference > 0 ? static_cast<double>(q.volume) / std::min(elapsed, kDayMinutes) / reference : 0,
            bid + ask > 0 ? (bid - ask) * 100 / (bid + ask) : 0,
            bid + ask > 0 ? (bid - ask) * 100 / (bid + ask) : 0,
            q.amount};
        for (int b = 0; b < 9; ++b) {
            k.values[b] = values[b];
            // A value that could not be worked out was set to 0 above, which would rank as a real
            // figure. This flag keeps such a stock off board 5 without a reference volume and off
            // boards 6 and 7 without any bid or ask volume, while it stays on the others.
            k.has[b] = (b != 5 || reference > 0) && ((b != 6 && b != 7) || bid + ask > 0);
        }
        keyed.push_back(k);
    }
    for (int b = 0; b < 9; ++b) {
        // The board sorts pointers into keyed, which is why keyed has to be complete before this
        // loop starts: growing it later could move its elements and leave the pointers dangling.
        std::vector<const Keyed*> order;
        for (const Keyed& k : keyed)
            if (k.has[b]) order.push_back(&k);
        // Falling boards (1, 4, 7) from the lowest value, the others from the highest.
        const bool ascending = b == 1 || b == 4 || b == 7;
        std::stable_sort(order.begin(), order.end(), [b, ascending](const Keyed* x, const Keyed* y) {
            return ascending ? x->values[b] < y->values[b] : x->values[b] > y->values[b];
        });
        for (size_t i = 0; i < order.size() && static_cast<int>(i) < rows; ++i) {
            RankingEntry e = order[i]->entry;
            e.value = static_cast<float>(order[i]->values[b]);
            boards[static_cast<size_t>(b)].push_back(e);
        }
    }
    return boards;
}

namespace {

bool RankingAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    // Bytes missing from a short request read as 0, so without a row count the boards are sent
    // empty.
    const auto byte = [&request](size_t at) { return request.body.size() > at ? request.body[at] : 0; };
    const bool withPeriod = request.code == 1343;
    const int category = byte(2);
    // At most 20 rows are given whatever the request says. Request 1343 has its row count at
    // offset 11, because it carries the speed period at offsets 3 and 4, low byte first; 1205 has
    // the row count at 3 and uses five minutes.
    const int rows = std::min<int>(20, withPeriod ? byte(11) : byte(3));
    const int speedMinutes = withPeriod ? byte(3) | byte(4) << 8 : 5;
    const auto boards = RankingBoardsAt(host, category, rows, speedMinutes, Elapsed(host));
    // Every board carries the same number of entries: the shortest board's.
    size_t n = static_cast<size_t>(rows);
    // There is one count for all nine boards, so a longer board is cut to the shortest. A single
    // board that has no stocks to show empties the whole answer.
    for (const auto& b : boards) n = std::min(n, b.size());
    Answer a(out);
    a.W().Byte(static_cast<uint8_t>(n));
    for (const auto& board : boards) {
        for (size_t i = 0; i < n; ++i) {
            a.W().Byte(board[i].market);
            a.W().Bytes(board[i].code, 6);
            a.W().F32(board[i].price);
            a.W().F32(board[i].value);
        }
    }
    return a.Finish(host, request, 0, 1);
}

bool PopularityAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    Answer a(out);
    CWireWriter& w = a.W();
    // Users online, today's total and the statistics' time (seconds after midnight, the host's time).
    const int hhmmss = host.GetSwitches().hostTime;
    // This answer has a fixed layout in which later parts are found by offset, so a field that
    // changes its length here shifts all that follows. The clock is turned into seconds: 93015
    // gives 9 * 3600 + 30 * 60 + 15 = 34215.
    w.I32(128);
    w.I32(2048 + Elapsed(host));
    w.I32(hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100);
    w.Bytes("人气排名", 9);
    const std::vector<const STOCKRECORD*> stocks = CategoryStocks(host, 6);
    // With no stocks in the category this is 0 and the loops below do not run, which also keeps
    // the remainder by stocks.size() from dividing by zero.
    const size_t per = std::min<size_t>(10, stocks.size());
    // The 3528 bytes are four two-byte counts (8) and four lists of 880 bytes. The block starts as
    // zeros, so the unused part of a list is sent as zeros and the lists keep their places.
    std::vector<uint8_t> block(3561 - 33, 0);  // the counts at 33 up to the text length at 3,561
    CWireWriter at(block.data(), block.size());
    for (int list = 0; list < 4; ++list) at.U16(static_cast<uint16_t>(per));
    for (int list = 0; list < 4; ++list) {
        // An entry takes 11 bytes (market, six of code, a four-byte number), so a list has room
        // for 80, of which ten at most are filled.
        CWireWriter entries(block.data() + 8 + 880 * static_cast<size_t>(list), 880);
        for (size_t i = 0; i < per; ++i) {
            // Steps of seven spread the picks over the category, and the list number shifts them
            // by one, so that the four lists do not start with the same stock as long as the
            // category has four or more.
            const STOCKRECORD* s = stocks[(i * 7 + static_cast<size_t>(list)) % stocks.size()];
            entries.Byte(s->market);
            entries.Bytes(s->code, 6);
            entries.I32(static_cast<int32_t>(1000 - 10 * i));
        }
    }
    // Three numbers (12 bytes), the nine bytes of heading and these twelve make 33. The block of
    // 3528 bytes then ends at 3561, where the text length follows.
    w.Bytes("\0\0\0\0\0\0\0\0\0\0\0\0", 12);  // to offset 33, where the counts begin
    w.Bytes(block.data(), block.size());
    const std::string text = "今日人气集中在大盘蓝筹。";
    w.I32(static_cast<int32_t>(text.size()));
    w.Bytes(text.data(), text.size());
    return a.Finish(host, request, 33);
}

// --- The deep-quote rankings ---

// The Shanghai shares and funds the rankings list: the A shares that are no index, with the first
// three-decimal fund in fifth place.
std::vector<const STOCKRECORD*> RankedShanghaiStocks(const CQuoteHost& host)
{
    // The fund is held back while the shares are gathered, because its place can only be settled
    // once their number is known. Kinds are told by the capabilities the host announces, as for
    // the category lists.
    std::vector<const STOCKRECORD*> shares;
    const STOCKRECORD* fund = nullptr;
    for (const STOCKRECORD& s : host.Market().market[1].stocks) {
        if (IsIndexCode(s.code, 1)) continue;
        if (StockTypeWith(1, s.code, host.GetSwitches().capabilities) == ST_SH_A)
            shares.push_back(&s);
        else if (fund == nullptr && s.decimals == 3 &&
                 StockTypeWith(1, s.code, host.GetSwitches().capabilities) == ST_SH_FUND)
            fund = &s;
    }
    // Index 4 is the fifth place. With fewer than four shares the fund goes to the end, since
    // inserting past the end is not allowed.
    if (fund != nullptr) shares.insert(shares.begin() + std::min<size_t>(4, shares.size()), fund);
    return shares;
}

// The code of ranking place k (0-19) of a list: a stock of the list, record 2 of each side a code that no
// stock table holds.
std::string RankedCode(const std::vector<const STOCKRECORD*>& stocks, int k, int shift)
{
    // Callers copy six bytes from the result, so each way out of this function has to give at
    // least six characters. The test comes first, so places 2 and 12 hold the missing code even
    // when there are no stocks.
    if (k % 10 == 2) return std::string(kMissingRankCode);
    if (stocks.empty()) return std::string(6, '0');
    return std::string(stocks[static_cast<size_t>(k + shift) % stocks.size()]->code, 6);
}

// Volumes in shares, falling with the rank and growing with the clock.
float RankVolume(int k, int elapsed, int kind)
{
    // Each side of ten starts again from the top: place 0 with kind 1 after 60 minutes is 10 *
    // 15000 * 2 + 6000 = 306000, and place 10 gives the same.
    return static_cast<float>((10 - k % 10) * 15000 * (kind + 1) + elapsed * 100);
}

bool OrderRankAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    Answer a(out);
    const auto stocks = RankedShanghaiStocks(host);
    const int elapsed = Elapsed(host);
    // Twenty records of 14 bytes with no count in front, ten for each side. The client finds them
    // by place, so the number must stay at 20 even when there are few stocks; RankedCode then
    // repeats codes.
    for (int k = 0; k < 20; ++k) {
        a.W().Bytes(RankedCode(stocks, k, 0).data(), 6);
        a.W().F32(RankVolume(k, elapsed, 1));
        a.W().F32(RankVolume(k, elapsed, 0));
    }
    return a.Finish(host, request, 0, 0);
}

bool CancelRankAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    Answer a(out);
    const auto stocks = RankedShanghaiStocks(host);
    const int elapsed = Elapsed(host);
    for (int k = 0; k < 20; ++k) {
        const std::string code = RankedCode(stocks, k, 0);
        a.W().Bytes(code.data(), 6);
        a.W().Bytes("\0\0", 2);
        a.W().F32(RankVolume(k, elapsed, 0));
        float price = 0;
        StockDay day;
        // The price moves away from the last one by one step per rank. The first ten subtract a
        // negative number and so lie above it: at a last price of 10.00 with scale 100, place 0
        // gives 10.01 and place 9 gives 10.10, while place 10 gives 9.99. A code without a day
        // keeps a price of 0.
        if (BuildDay(host, 1, code, 0, &day))
            price = static_cast<float>(Round(day.price[std::max(0, std::min(elapsed, kDayMinutes) - 1)] -
                                                 (k < 10 ? -1 : 1) * (k % 10 + 1) / day.scale,
                                             day.scale));
        a.W().F32(price);
    }
    return a.Finish(host, request, 0, 0);
}

bool TotalCancelRankAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    Answer a(out);
    const auto stocks = RankedShanghaiStocks(host);
    const int elapsed = Elapsed(host);
    for (int k = 0; k < 20; ++k) {
        // The shift of 3 starts this list at the fourth stock, so its order can be told from that
        // of the other two rankings. Places 2 and 12 still hold the missing code.
        a.W().Bytes(RankedCode(stocks, k, 3).data(), 6);
        a.W().F32(RankVolume(k, elapsed, 2));
    }
    return a.Finish(host, request, 0, 0);
}

bool IndustryTurnoverAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    Answer a(out);
    const auto stocks = RankedShanghaiStocks(host);
    const int elapsed = Elapsed(host);
    a.W().I32(elapsed);
    for (int k = 0; k < 10; ++k) {
        // The code is sent as a field of eight bytes filled up with zeros. The copy takes its
        // length from the string, so no entry of kRankIndustryCodes may be longer than eight
        // characters.
        char code[8] = {};
        std::memcpy(code, kRankIndustryCodes[k], std::strlen(kRankIndustryCodes[k]));
        a.W().Bytes(code, 8);
        a.W().F32(static_cast<float>((10 - k) * 1.5e8 + elapsed * 1e5));
    }
    // Fifty stocks with no marks between them; the amounts fall over each run of five and then
    // start again. When there are fewer than fifty stocks the list is gone through again from its
    // start.
    for (int k = 0; k < 50; ++k) {
        a.W().Bytes(stocks.empty() ? "000000" : stocks[static_cast<size_t>(k) % stocks.size()]->code, 6);
        a.W().F32(static_cast<float>((5 - k % 5) * 2e7 + elapsed * 1e4));
    }
    return a.Finish(host, request, 0, 0);
}

// The market's big orders of the day up to a minute: every tick of the day's stocks at or above the
// threshold (lots), in the order they traded, as 18-byte records.
struct BigOrderDay {
    // What the orders were gathered for: the host and its market, the threshold and the minute.
    const CQuoteHost* host = nullptr;
    // The address alone does not identify a host, because a later one may be built where an
    // earlier one stood. Seed and table sizes are compared along with it.
    uint64_t seed = 0;
    size_t stocks[2] = {0, 0};
    // Neither -1 can match a request: the threshold is raised to at least 1 and the elapsed
    // minutes are not negative. The first request therefore gathers.
    int threshold = -1;
    int elapsed = -1;
    std::vector<std::array<uint8_t, 18>> records;
};

void GatherBigOrders(const CQuoteHost& host, int threshold, int elapsed, std::vector<std::array<uint8_t, 18>>* records)
{
    // The tick's place is kept beside the record only for the sort and is not sent.
    struct Order {
        int tick;  // the tick's place in its stock's day
        std::array<uint8_t, 18> record;
    };
    std::vector<Order> orders;
    for (int m = 0; m < 2; ++m) {
        for (const STOCKRECORD& s : host.Market().market[m].stocks) {
            StockDay day;
            // Indices have no orders of their own. The test stands before BuildDay, which spares
            // building a day that would not be used.
            if (IsIndexCode(s.code, m) || !BuildDay(host, m, s.code, 0, &day)) continue;
            const std::vector<TickRecord> ticks = TicksAfter(day, elapsed);
            for (size_t n = 0; n < ticks.size(); ++n) {
                const TickRecord& t = ticks[n];
                if (t.volume < threshold) continue;
                Order o = {static_cast<int>(n), {}};
                // The record is laid out byte by byte: market at 0, code at 1, minute at 7, price
                // at 9, volume at 13 and direction at 17. The numbers begin at odd offsets, so
                // they are copied in with memcpy and not written through a pointer to their type.
                o.record[0] = static_cast<uint8_t>(m);
                std::memcpy(o.record.data() + 1, s.code, 6);
                const int16_t minute = static_cast<int16_t>(t.time);
                const int32_t price = static_cast<int32_t>(t.price), volume = t.volume;
                std::memcpy(o.record.data() + 7, &minute, 2);
                std::memcpy(o.record.data() + 9, &price, 4);
                std::memcpy(o.record.data() + 13, &volume, 4);
                o.record[17] = static_cast<uint8_t>(t.raw14);
                orders.push_back(o);
            }
        }
    }
    // Stocks were gone through one after another, so their orders have to be merged. The key is
    // the place of the tick in its stock's day. Equal places keep table order, market 0 first,
    // which gives the same list each time and lets clients read it in pages.
    std::stable_sort(orders.begin(), orders.end(), [](const Order& x, const Order& y) { return x.tick < y.tick; });
    records->clear();
    records->reserve(orders.size());
    for (const Order& o : orders) records->push_back(o.record);
}

// The big orders are gathered over every stock once per host, threshold and minute: the pollers of the
// whole market ask every few seconds.
std::mutex g_bigOrderLock;
// There is one slot for the whole program: a request with another host, threshold or minute
// replaces what is kept. Clients that ask with different thresholds by turns therefore cause a new
// gathering each time.
BigOrderDay g_bigOrderDay;

// start < 0 reads from the first. At most 500 an answer.
bool BigOrdersAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const int32_t start = RequestI32(request, 2);
    const int32_t threshold = std::max(1, RequestI32(request, 6));
    const int elapsed = Elapsed(host);
    // The lock is held until the records have been copied into the answer, since another request
    // could replace them meanwhile. A second client asking for the same minute waits and then
    // finds the list ready.
    std::lock_guard<std::mutex> lock(g_bigOrderLock);
    BigOrderDay& kept = g_bigOrderDay;
    const size_t stocks[2] = {host.Market().market[0].stocks.size(), host.Market().market[1].stocks.size()};
    if (kept.host != &host || kept.seed != host.Options().seed || kept.stocks[0] != stocks[0] ||
        kept.stocks[1] != stocks[1] || kept.threshold != threshold || kept.elapsed != elapsed) {
        GatherBigOrders(host, threshold, elapsed, &kept.records);
        kept.host = &host;
        kept.seed = host.Options().seed;
        kept.stocks[0] = stocks[0];
        kept.stocks[1] = stocks[1];
        kept.threshold = threshold;
        kept.elapsed = elapsed;
    }
    // With 1200 orders a start of 1000 gives the last 200 and a start of 1500 is drawn back to
    // 1200 and gives none.
    const int total = static_cast<int>(kept.records.size());
    const int first = start < 0 ? 0 : std::min(start, total);
    const int n = std::min(total - first, 500);
    Answer a(out);
    // The position after the last order sent, which the client can use as its next start: 1200 in
    // that example. When nothing is left the same position comes back with a count of 0, so
    // polling can go on from there as new orders come in.
    a.W().I32(first + n);
    a.W().I32(n);
    for (int i = 0; i < n; ++i) a.W().Bytes(kept.records[static_cast<size_t>(first + i)].data(), 18);
    return a.Finish(host, request, 4, 4);
}

// --- Minute trends, ticks, order books and bars ---

// A low-priced Shenzhen fund (codes 15 and 16, a previous close of 10 or less) carries its unit value in
// each minute, a 0.2% premium below its price; the Shanghai ETFs publish theirs under their value codes.
bool CarriesUnitValues(const StockDay& day)
{
    const char* code = day.stock.code;
    return day.stock.market == 0 && code[0] == '1' && (code[1] == '5' || code[1] == '6') && day.prevClose <= 10.0;
}

}  // namespace

float FundUnitValue(const StockDay& day, int minute)
{
    // Returns 0 for other stocks and for minutes outside the day, so callers may pass any minute.
    if (!CarriesUnitValues(day) || minute < 0 || minute >= kDayMinutes) return 0.0f;
    // Takes the premium off again and rounds to three decimals: a price of 1.503 gives 1.500.
    return static_cast<float>(Round(day.price[minute] / 1.002, 1000));
}

namespace {

// Points for the first count minutes of the day; count must not go beyond kDayMinutes, as the
// day's arrays are read without a further check.
std::vector<MinutePoint> MinutesOf(const StockDay& day, int count)
{
    std::vector<MinutePoint> points(static_cast<size_t>(count));
    // Decides what the volume field below holds. An index's amount is capped at 2.0e9 there,
    // because a busy day's figure could pass the largest 32-bit signed number, 2147483647.
    const bool index = IsIndexCode(day.stock.code, day.stock.market) != 0;
    for (int i = 0; i < count; ++i) {
        MinutePoint& p = points[static_cast<size_t>(i)];
        p.price = static_cast<float>(day.price[i]);
        // The average takes a number of minutes, not an index, hence i + 1: point 0 is the average
        // over the first minute.
        p.average = static_cast<float>(AveragePrice(day, i + 1));
        // An index's minute carries its amount in hundreds of yuan (the charts show it in 10^4 after
        // dividing by 100, as the live minute takes the quote's amount); a share its volume.
        p.volume =
            index ? static_cast<int32_t>(std::min(day.amount[i] / 100, 2.0e9)) : static_cast<int32_t>(day.volume[i]);
        // Despite its name the field carries the fund's unit value here; it is 0 for stocks that
        // have none.
        p.cumulative = FundUnitValue(day, i);
    }
    return points;
}

bool MinuteTrendAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    StockDay day;
    Answer a(out);
    if (!BuildDay(host, RequestU16(request, 2), CodeAt(request, 4), 0, &day)) return a.Finish(host, request);
    // Read once and used for the count, the quote and the points, so the three agree even if a
    // live clock moves on while the answer is being built.
    const int elapsed = Elapsed(host);
    a.W().U16(static_cast<uint16_t>(elapsed));
    a.W().U16(0);
    PackQuote(a.W(), day.stock.market, day.stock.code, QuoteOf(host, day, elapsed), false, false);
    const std::vector<MinutePoint> points = MinutesOf(day, elapsed);
    PackMinuteTrend(a.W(), day.stock.market, day.stock.code, points.data(), elapsed, request.code == 1326);
    return a.Finish(host, request);
}

bool HistoryTrendAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const int32_t date = RequestI32(request, 2);
    // In this request the date comes first and the market is a single byte at 6, with the code
    // straight after it at 7. A body that ends before it gives market -1.
    const int market = request.body.size() > 6 ? request.body[6] : -1;
    StockDay day;
    Answer a(out);
    if (host.GetSwitches().emptyHistoryTrend || !BuildDay(host, market, CodeAt(request, 7), date, &day))
        return a.Finish(host, request);
    a.W().U16(kDayMinutes);
    // The previous close travels as a whole number of thousandths: 12.34 becomes 12340. Rounding
    // is needed because the product may come out just below the whole number, and a plain cast
    // would then lose one.
    a.W().I32(static_cast<int32_t>(std::lround(day.prevClose * 1000)));
    const std::vector<MinutePoint> points = MinutesOf(day, kDayMinutes);
    PackMinuteTrend(a.W(), day.stock.market, day.stock.code, points.data(), kDayMinutes, request.code == 4036);
    return a.Finish(host, request);
}

bool TrendPairsAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    StockDay day;
    Answer a(out);
    if (!BuildDay(host, RequestU16(request, 2), CodeAt(request, 4), 0, &day)) return a.Finish(host, request);
    const int elapsed = Elapsed(host);
    std::vector<MinutePoint> points = MinutesOf(day, elapsed);
    for (int i = 0; i < elapsed; ++i) {
        // Each minute's volume is split in two, and the second part is what the first leaves over,
        // not a second halving. A volume of 100 gives 50 and 50.
        points[static_cast<size_t>(i)].pairFirst = static_cast<int32_t>(day.volume[i] / 2);
        points[static_cast<size_t>(i)].pairSecond = static_cast<int32_t>(day.volume[i] - day.volume[i] / 2);
    }
    a.W().U16(static_cast<uint16_t>(elapsed));
    PackValuePairs(a.W(), points.data(), elapsed);
    return a.Finish(host, request);
}

bool TrendSeriesAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    StockDay day;
    Answer a(out);
    if (!BuildDay(host, RequestU16(request, 2), CodeAt(request, 4), 0, &day)) return a.Finish(host, request);
    const int elapsed = Elapsed(host);
    std::vector<float> values(static_cast<size_t>(elapsed));
    // The series is the distance from the previous close, not the price: 10.25 against a close of
    // 10.00 gives 0.25.
    for (int i = 0; i < elapsed; ++i)
        values[static_cast<size_t>(i)] = static_cast<float>(Round(day.price[i] - day.prevClose, day.scale));
    a.W().U16(static_cast<uint16_t>(elapsed));
    PackSeries(a.W(), day.stock.market, day.stock.code, values.data(), elapsed);
    return a.Finish(host, request);
}

// The day's ticks by price: volume, active buys and active sells.
std::vector<PriceRow> PriceRowsOf(const StockDay& day, int elapsed)
{
    std::vector<PriceRow> rows;
    for (const TickRecord& t : TicksAfter(day, elapsed)) {
        const int32_t price = t.price;
        // Prices are compared as the whole numbers the ticks carry, so equal prices meet in one
        // row without any rounding trouble.
        auto it = std::find_if(rows.begin(), rows.end(), [price](const PriceRow& r) { return r.price == price; });
        if (it == rows.end()) {
            rows.push_back({price, {0, 0, 0}});
            // Adding a row may move the whole vector and make the old iterator invalid, so it is
            // taken again from the end.
            it = rows.end() - 1;
        }
        it->values[0] += t.volume;
        // A direction of 0 goes to the second value and 1 to the third; any other counts in the
        // total only. Ticks of 5 (direction 0), 3 (direction 1) and 2 (direction 2) at one price
        // give 10, 5 and 3, so the two sides need not add up to the total.
        if (t.raw14 == 0 || t.raw14 == 1) it->values[1 + t.raw14] += t.volume;
    }
    std::sort(rows.begin(), rows.end(), [](const PriceRow& x, const PriceRow& y) { return x.price < y.price; });
    return rows;
}

bool PriceTableAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    StockDay day;
    Answer a(out);
    if (!BuildDay(host, RequestU16(request, 2), CodeAt(request, 4), 0, &day)) return a.Finish(host, request);
    const int elapsed = Elapsed(host);
    const std::vector<PriceRow> rows = PriceRowsOf(day, elapsed);
    // The row count goes in front of the quote although it belongs to the table behind it, so the
    // rows have to be worked out before anything is written.
    a.W().U16(static_cast<uint16_t>(rows.size()));
    PackQuote(a.W(), day.stock.market, day.stock.code, QuoteOf(host, day, elapsed), true, false);
    PackPriceTable(a.W(), day.stock.market, day.stock.code, rows.data(), static_cast<int>(rows.size()));
    return a.Finish(host, request);
}

bool HistoryPriceTableAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    StockDay day;
    Answer a(out);
    // The past-day requests put a four-byte date at 2, which moves the market to 6 and the code to
    // 8. HistoryTicksAnswer reads the same layout.
    if (!BuildDay(host, RequestU16(request, 6), CodeAt(request, 8), RequestI32(request, 2), &day))
        return a.Finish(host, request);
    const std::vector<PriceRow> rows = PriceRowsOf(day, kDayMinutes);
    a.W().U16(static_cast<uint16_t>(rows.size()));
    a.W().I32(static_cast<int32_t>(std::lround(day.prevClose * 1000)));
    PackPriceTable(a.W(), day.stock.market, day.stock.code, rows.data(), static_cast<int>(rows.size()));
    return a.Finish(host, request);
}

// Ticks [total - start - count, total - start), oldest first.
std::vector<TickRecord> TickPage(const std::vector<TickRecord>& all, int start, int count)
{
    const int total = static_cast<int>(all.size());
    // Counts back from the newest tick: of 100 ticks, a start of 20 and a count of 30 give places
    // 50 to 79. A start beyond the oldest tick gives an empty page, and the last page may be
    // shorter than asked for.
    const int end = std::max(0, total - start);
    const int begin = std::max(0, end - count);
    return std::vector<TickRecord>(all.begin() + begin, all.begin() + end);
}

bool TicksAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    StockDay day;
    Answer a(out);
    if (!BuildDay(host, RequestU16(request, 2), CodeAt(request, 4), 0, &day)) return a.Finish(host, request);
    const std::vector<TickRecord> page =
        TickPage(TicksAfter(day, Elapsed(host)), RequestU16(request, 10), RequestU16(request, 12));
    a.W().U16(static_cast<uint16_t>(page.size()));
    PackTicks(a.W(), day.stock.market, day.stock.code, page.data(), static_cast<int>(page.size()), true);
    return a.Finish(host, request);
}

bool HistoryTicksAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    StockDay day;
    Answer a(out);
    if (!BuildDay(host, RequestU16(request, 6), CodeAt(request, 8), RequestI32(request, 2), &day))
        return a.Finish(host, request);
    // A past day is complete, so the page is counted back from its close and not from the host's
    // clock.
    const std::vector<TickRecord> page =
        TickPage(TicksAfter(day, kDayMinutes), RequestU16(request, 14), RequestU16(request, 16));
    a.W().U16(static_cast<uint16_t>(page.size()));
    a.W().I32(static_cast<int32_t>(std::lround(day.prevClose * 1000)));
    PackTicks(a.W(), day.stock.market, day.stock.code, page.data(), static_cast<int>(page.size()),
              request.code == 4038);
    return a.Finish(host, request);
}

std::vector<OrderBookSnapshot> SnapshotsOf(const StockDay& day, int elapsed)
{
    std::vector<OrderBookSnapshot> all;
    // Volume up to the previous snapshot. It starts at 0, so the first snapshot carries all that
    // has traded until then.
    uint32_t before = 0;
    // One snapshot in five minutes, taken after minutes 1, 6, 11 and so on: with 12 minutes
    // elapsed there are three.
    for (int i = 0; i < elapsed; i += 5) {
        const QUOTERECORD q = QuoteAfter(day, i + 1);
        OrderBookSnapshot s = {};
        // Minutes after midnight: 570 is 9:30 and 780 is 13:00. The first 120 trading minutes are
        // the morning, so i = 115 gives 685 and i = 120 jumps over the lunch break to 780.
        s.time = static_cast<uint16_t>(i < 120 ? 570 + i : 780 + i - 120);
        s.price = q.last;
        // The volume traded since the previous snapshot.
        s.value6 = static_cast<int32_t>(q.volume - before);
        // Must come after the difference has been taken, or the volume of each snapshot would be
        // 0.
        before = q.volume;
        s.raw98 = static_cast<uint16_t>(q.raw140 & 3);
        for (int k = 0; k < 5; ++k) {
            s.bidPrice[k] = q.bidPrice[k];
            s.bidVolume[k] = q.bidVolume[k];
            s.askPrice[k] = q.askPrice[k];
            s.askVolume[k] = q.askVolume[k];
        }
        all.push_back(s);
    }
    return all;
}

bool OrderBookAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const bool past = request.code == 4023;
    // The past-day form has a four-byte date in front, so all later fields move by four. From at,
    // the market takes two bytes and the code six, which puts start at at + 8 and count at at +
    // 10.
    const size_t at = past ? 6 : 2;
    StockDay day;
    Answer a(out);
    if (!BuildDay(host, RequestU16(request, at), CodeAt(request, at + 2), past ? RequestI32(request, 2) : 0, &day))
        return a.Finish(host, request);
    const std::vector<OrderBookSnapshot> all = SnapshotsOf(day, past ? kDayMinutes : Elapsed(host));
    const int start = RequestU16(request, at + 8), count = RequestU16(request, at + 10);
    // Counted back from the newest snapshot in the same way as TickPage, and sent oldest first.
    const int end = std::max(0, static_cast<int>(all.size()) - start), begin = std::max(0, end - count);
    a.W().U16(static_cast<uint16_t>(end - begin));
    if (past) {
        // The past-day answer also names the number of snapshots in the whole day, followed by a
        // zero word; the live one goes straight on to the log.
        a.W().U16(static_cast<uint16_t>(all.size()));
        a.W().U16(0);
    }
    PackOrderBookLog(a.W(), day.stock.market, day.stock.code, all.data() + begin, end - begin);
    return a.Finish(host, request);
}

bool TickDetailCheckAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    StockDay day;
    // Stays 0 for a stock without a day, so the client still gets an answer of the usual form and
    // reads it as no trades.
    int32_t total = 0;
    if (BuildDay(host, RequestU16(request, 2), CodeAt(request, 4), 0, &day))
        total = static_cast<int32_t>(TradesAfter(day, Elapsed(host)).size());
    Answer a(out);
    a.W().Bytes(request.body.data() + 2, std::min<size_t>(8, request.body.size() - 2));
    a.W().I32(total);
    return a.Finish(host, request, 0, 0);
}

// 1361 counts back from the newest trade (start rows before it) and names the end of the day's trades as
// the next start; 1362 reads forward from the position start.
bool TickDetailAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    StockDay day;
    Answer a(out);
    if (BuildDay(host, RequestU16(request, 2), CodeAt(request, 4), 0, &day)) {
        const std::vector<TradeRecord> trades = TradesAfter(day, Elapsed(host));
        const int total = static_cast<int>(trades.size());
        const int start = std::max(0, RequestI32(request, 10));
        const int count = RequestU16(request, 14);
        int begin, end;
        // With 500 trades and a count of 100, request 1361 at start 0 gives places 400 to 499 and
        // names 500 as the next start. Request 1362 from 500 then gives nothing until new trades
        // come in, and afterwards only those.
        if (request.code == 1361) {
            end = std::max(0, total - start);
            begin = std::max(0, end - count);
        } else {
            begin = std::min(start, total);
            end = std::min(total, begin + count);
        }
        a.W().U16(static_cast<uint16_t>(end - begin));
        // The position to go on from: for 1362 the end of what was just sent, for 1361 the end of
        // the whole day, however far back the page lies.
        a.W().I32(request.code == 1361 ? total : end);
        if (end > begin) PackTickDetail(a.W(), trades.data() + begin, end - begin);
    }
    a.Finish(host, request);
    // Scrambled as the last step for the same reason as the stamped quotes, but with 0x49. An
    // empty body stays empty.
    for (uint8_t& b : *out) b ^= 0x49;
    return true;
}

std::vector<BARRECORD> FileDayBars(const CQuoteHost& host, const STOCKRECORD& stock)
{
    // The bars are generated anew from the fixture's options and not read from a file, so the same
    // options give the same bars as the fixture's local ones. Prices are still in the file's
    // scaled form.
    const std::vector<int> days = fixture::TradingDays(host.Options());
    return fixture::StockDayBars(stock, days, fixture::StockEvents(stock, days, host.Options()), host.Options());
}

// The stock's day bars in yuan (the file keeps scaled whole prices in the float fields).
std::vector<BARRECORD> DayBarsInYuan(const CQuoteHost& host, const STOCKRECORD& stock)
{
    const int type = StockTypeWith(stock.market, stock.code, host.GetSwitches().capabilities);
    // The repo types are divided by 100 even when their stock record says three decimals, so the
    // scale cannot be taken from the decimals alone.
    const double scale = stock.decimals == 3 && type != ST_SZ_REPO && type != ST_SH_REPO ? 1000.0 : 100.0;
    std::vector<BARRECORD> bars = FileDayBars(host, stock);
    for (BARRECORD& bar : bars) {
        uint32_t p[4];
        // The four price fields hold whole numbers in the bytes of floats, so the bytes are copied
        // and not converted; a cast would turn the bit pattern into a meaningless number. A stored
        // 1234 at scale 100 becomes 12.34. The copy relies on open, high, low and close lying next
        // to each other in that order.
        std::memcpy(p, &bar.open, sizeof p);
        bar.open = static_cast<float>(p[0] / scale);
        bar.high = static_cast<float>(p[1] / scale);
        bar.low = static_cast<float>(p[2] / scale);
        bar.close = static_cast<float>(p[3] / scale);
    }
    return bars;
}

// The live day's bar at the host's clock, dated the data date, in the day files' units (shares where the
// quote counts lots); none before the day's first trade.
bool LiveDayBar(CQuoteHost& host, const STOCKRECORD& stock, BARRECORD* bar)
{
    StockDay day;
    const int elapsed = Elapsed(host);
    if (elapsed <= 0 || !BuildDay(host, stock.market, stock.code, 0, &day)) return false;
    const QUOTERECORD q = QuoteOf(host, day, elapsed);
    const bool index = IsIndexCode(stock.code, stock.market) != 0;
    *bar = BARRECORD{};
    bar->date = host.Options().dataDate;
    bar->open = q.open;
    bar->high = q.high;
    bar->low = q.low;
    bar->close = q.last;
    // Shares in a lot, taken as 100 when the stock record gives none. A quote of 500 lots then
    // becomes a bar volume of 50000 shares.
    const double lot = stock.unit > 0 ? stock.unit : 100;
    // Bonds count their volume as the quote does; the kind is told by the capabilities this host announces (the
    // host holds no client session to ask).
    const bool bond = IsBondClassType(StockTypeWith(stock.market, stock.code, host.GetSwitches().capabilities));
    bar->volume = !index && !bond ? static_cast<uint32_t>(q.volume * lot) : q.volume;
    bar->amount = q.amount;
    if (index) {
        // An index has no order book of its own: its first bid and ask volumes carry the numbers
        // of rising and falling stocks, which the bar keeps as its breadth.
        bar->breadth.advancing = static_cast<int16_t>(q.bidVolume[0]);
        bar->breadth.declining = static_cast<int16_t>(q.askVolume[0]);
    }
    return true;
}

// Minute bars: the live day (back 0) at the host's clock, then the seeded past days of the day file (the
// newest of them the trading day before the live one), each brought to its day bar's close.
std::vector<BARRECORD> MinuteBarsOf(CQuoteHost& host, const STOCKRECORD& stock, int width, int needed)
{
    const std::vector<BARRECORD> days = DayBarsInYuan(host, stock);
    const int elapsed = Elapsed(host);
    const bool index = IsIndexCode(stock.code, stock.market) != 0;
    // Turns lots into shares for the minute volumes. An index keeps its volume as it is.
    const double unit = index ? 1.0 : (stock.unit > 0 ? stock.unit : 100);
    // The function handed over builds one day at a time, back days before the live one, and
    // returns false when there is no such day. It captures local variables by reference, so it
    // must not outlive this call.
    return NewestMinuteBars(width, needed, [&](int back, MinuteDay* out) {
        // With 50 days in the file, back 0 gives 50, one past the last and so no index into days;
        // back 1 gives 49, the newest file day, and back 51 gives -1 and ends the history. That is
        // why each use of days below is kept behind back == 0.
        const int fileDay = static_cast<int>(days.size()) - back;  // back 0: the live day, after the file's days
        if (fileDay < 0) return false;
        StockDay day;
        if (!BuildDay(host, stock.market, stock.code, back == 0 ? 0 : days[static_cast<size_t>(fileDay)].date, &day))
            return false;
        const int minutes = back == 0 ? elapsed : kDayMinutes;
        // A generated past day need not close where its day bar does. If the bar closes at 10.50
        // and the generated day at 10.00, the factor is 1.05 and the minute prices are multiplied
        // by it, so minute and day charts meet at the close. The live day, and a day without a
        // closing price, keep their own prices.
        const double factor = back == 0 || day.price[kDayMinutes - 1] <= 0
                                  ? 1.0
                                  : days[static_cast<size_t>(fileDay)].close / day.price[kDayMinutes - 1];
        out->date = back == 0 ? host.Options().dataDate : days[static_cast<size_t>(fileDay)].date;
        const size_t n = static_cast<size_t>(minutes);
        for (std::vector<double>* v : {&out->price, &out->volume, &out->amount, &out->open, &out->high, &out->low})
            v->assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const int m = static_cast<int>(i);
            out->price[i] = Round(day.price[m] * factor, day.scale);
            out->open[i] = Round(day.open[m] * factor, day.scale);
            out->high[i] = Round(MinuteHigh(day, m) * factor, day.scale);
            out->low[i] = Round(MinuteLow(day, m) * factor, day.scale);
            // The factor changes prices and with them amounts, but not the number of shares
            // traded.
            out->volume[i] = day.volume[m] * unit;
            out->amount[i] = day.amount[m] * factor;
        }
        return true;
    });
}

// The day bars of the file with the live day's bar after them: a host's day bars run up to the day it trades.
std::vector<BARRECORD> DayBarsWithLiveDay(CQuoteHost& host, const STOCKRECORD& stock)
{
    std::vector<BARRECORD> days = DayBarsInYuan(host, stock);
    BARRECORD live;
    // The live bar is added only when it is newer than the last bar of the file. That keeps the
    // dates rising and prevents two bars for one day when the file already reaches the data date.
    if (LiveDayBar(host, stock, &live) && (days.empty() || days.back().date < live.date)) days.push_back(live);
    return days;
}

// 1324 and 1325: bars of every period. Minute periods come from the seeded days, the longer ones are
// grouped from the day bars and the live day; the request's start skips the newest bars and its count
// takes the rest.
bool BarsAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const STOCKRECORD* stock = FindStock(host, RequestU16(request, 2), CodeAt(request, 4));
    const int period = RequestU16(request, 10), multiplier = RequestU16(request, 12);
    const int start = RequestU16(request, 14), count = RequestU16(request, 16);
    Answer a(out);
    std::vector<BARRECORD> bars;
    // A period above 11 or an unknown stock leaves the list empty; the answer is then a count of
    // 0.
    if (stock && period <= 11) {
        const std::vector<BARRECORD> all =
            IsMinutePeriod(period) ? MinuteBarsOf(host, *stock, BarMinutes(period, multiplier), start + count)
                                   : GroupDayBars(DayBarsWithLiveDay(host, *stock), period, multiplier);
        // Start counts back from the newest bar. Minute bars were gathered only as far as start +
        // count reaches, while the day bars are grouped over the whole history.
        bars = RequestSlice(all, start, count);
    }
    // Bars fit the answer's room: at most 800 a page.
    if (bars.size() > 800) bars.erase(bars.begin(), bars.end() - 800);
    a.W().U16(static_cast<uint16_t>(bars.size()));
    if (stock && request.code == 1325)
        PackBarsEx(a.W(), stock->market, stock->code, bars.data(), static_cast<int>(bars.size()));
    else if (stock)
        PackBars(a.W(), stock->market, stock->code, bars.data(), static_cast<int>(bars.size()));
    return a.Finish(host, request);
}

bool BarHistoryAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const STOCKRECORD* stock = FindStock(host, RequestU16(request, 2), CodeAt(request, 4));
    // Both ends of the date range are included. Unlike the other bar requests this one selects by
    // date and not by position.
    const int32_t from = RequestI32(request, 10), to = RequestI32(request, 14);
    const int period = RequestU16(request, 18);
    std::vector<BARRECORD> bars;
    if (stock && period == 4) {
        // The bars go out with the file's scaled prices, not in yuan, because the answer is a copy
        // of the records as the local files hold them.
        for (const BARRECORD& bar : FileDayBars(host, *stock))
            if (bar.date >= from && bar.date <= to) bars.push_back(bar);
    } else if (stock && period == 20) {
        for (const BARRECORD& bar : fixture::StockExtendedDayRecords(*stock, host.Options()))
            if (bar.date >= from && bar.date <= to) bars.push_back(bar);
    } else if (stock && period == 0) {
        // Five-minute bars carry month and day only: the year is the data date's, or the one before for
        // month-days after the data date's.
        const int dataDate = host.Options().dataDate;
        for (const BARRECORD& bar : fixture::StockFiveMinuteBars(*stock, host.Options())) {
            // With a data date of 5 January, a bar marked 1229 is later in the calendar than 105
            // and so belongs to the year before, while one marked 104 belongs to the same year.
            // This holds as long as the bars reach back less than a year.
            const int year = dataDate / 10000 - (bar.time.monthDay > dataDate % 10000 ? 1 : 0);
            const int date = year * 10000 + bar.time.monthDay;
            if (date >= from && date <= to) bars.push_back(bar);
        }
    }
    // Keeps the newest 990. Their bytes and the six of the header have to fit into kAnswerRoom, so
    // a larger record would need a lower limit.
    if (bars.size() > 990) bars.erase(bars.begin(), bars.end() - 990);
    Answer a(out);
    a.W().U16(static_cast<uint16_t>(period));
    // The length is given in bytes, not in bars. That is why Finish is told of no count and the
    // hostile length is put in below, after the body has its final size.
    a.W().U32(static_cast<uint32_t>(bars.size() * sizeof(BARRECORD)));
    a.W().Bytes(bars.data(), bars.size() * sizeof(BARRECORD));
    a.Finish(host, request, 0, 0);
    if (Hostile(host, request) && out->size() >= 6) {
        const uint32_t big = 0x7FFFFF00;
        std::memcpy(out->data() + 2, &big, 4);
    }
    return true;
}

// --- Information texts and bulletins (their contents: info_texts.cpp) ---

std::string RequestText(const Request& request, size_t offset, size_t room)
{
    if (request.body.size() <= offset) return std::string();
    const char* start = reinterpret_cast<const char*>(request.body.data()) + offset;
    // The search for the end of the text stops at the field's width or the end of the body,
    // whichever comes first, so a text without a closing zero is still read within the request.
    return std::string(start, strnlen(start, std::min(room, request.body.size() - offset)));
}

// A piece of text from offset, as GetAnswerText2 reads it; with the endless switch every piece is full.
bool TextPiece(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out, const std::string& text,
               size_t offset, size_t piece)
{
    Answer a(out);
    // The offset is ignored in this mode: every request gets a full piece, so a client that reads
    // until a short piece arrives needs a limit of its own to stop.
    if (host.GetSwitches().endlessInfoPieces) {
        const std::string full(piece, 'x');
        a.W().U16(static_cast<uint16_t>(piece));
        a.W().Bytes(full.data(), piece);
        return a.Finish(host, request);
    }
    // A text of 5000 bytes in pieces of 2048 gives 2048, 2048 and 904. An offset at or past the
    // end gives a length of 0, and holding begin to the size keeps the subtraction on the next
    // line from wrapping around.
    const size_t begin = std::min(offset, text.size());
    const size_t n = std::min(piece, text.size() - begin);
    a.W().U16(static_cast<uint16_t>(n));
    a.W().Bytes(text.data() + begin, n);
    return a.Finish(host, request);
}

// 702 (category, first title): the category's title count, then up to 18 titles of 74 bytes from there.
bool BulletinListAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const int category = RequestU16(request, 2), first = RequestU16(request, 4);
    const int total = standin_info::BulletinTitleCount(category);
    Answer a(out);
    a.W().U16(static_cast<uint16_t>(Hostile(host, request) ? 0x7FFF : total));
    // The count in front is that of the whole category, so the client can ask for the next page
    // with first raised by 18. A first beyond the total sends the count alone.
    for (int i = first; i < total && i < first + 18; ++i) {
        // Titles are fixed fields of 74 bytes. The copy stops at 73, which leaves at least one
        // zero at the end of a title that had to be cut.
        char title[74] = {};
        const std::string text = standin_info::BulletinTitle(category, i);
        std::memcpy(title, text.data(), std::min(text.size(), sizeof title - 1));
        a.W().Bytes(title, sizeof title);
    }
    return a.Finish(host, request);
}

bool TextLengthAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out, size_t length)
{
    // Gives the length of a text before its pieces are fetched: 710 goes with 706 for bulletins,
    // and 711 with 707 and 715 for a stock's text. Both sides have to take the text from the same
    // function, or length and pieces would not agree.
    Answer a(out);
    a.W().I32(static_cast<int32_t>(length));
    a.W().Byte(0);
    return a.Finish(host, request, 0, 0);
}

// 714: the section titles with the character offsets of their sections.
bool InfoTitlesAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const std::vector<standin_info::Section> sections = standin_info::StockSections(CodeAt(request, 4));
    Answer a(out);
    a.W().Byte(static_cast<uint8_t>(sections.size()));
    a.W().Byte(0);
    for (const standin_info::Section& section : sections) {
        char caption[16] = {};
        std::memcpy(caption, section.caption.data(), std::min(section.caption.size(), sizeof caption - 1));
        a.W().Bytes(caption, sizeof caption);
        // Counted in characters, while the pieces of the text are asked for by byte offset. The
        // two differ as soon as the text holds characters of more than one byte.
        a.W().I32(section.charOffset);
        a.W().I32(0);
    }
    return a.Finish(host, request, 0, 1);
}

// 719: the categories with the keys and numbers that lead request 720 to their texts.
bool InfoCategoriesAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const std::vector<standin_info::Category> categories = standin_info::StockCategories(CodeAt(request, 4));
    Answer a(out);
    a.W().Byte(static_cast<uint8_t>(categories.size()));
    a.W().Byte(0);
    for (const standin_info::Category& category : categories) {
        char caption[64] = {}, key[80] = {};
        std::memcpy(caption, category.caption.data(), std::min(category.caption.size(), sizeof caption - 1));
        // The client sends this key back in request 720, where at most 78 bytes of it are read. A
        // longer key would not come back whole and so would not find its text.
        std::memcpy(key, category.key.data(), std::min(category.key.size(), sizeof key - 1));
        a.W().Bytes(caption, sizeof caption);
        a.W().Bytes(key, sizeof key);
        a.W().I32(category.first);
        a.W().I32(category.second);
    }
    return a.Finish(host, request, 0, 1);
}

// 720: the text of the category whose key the request carries.
bool InfoSearchAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const std::string text = standin_info::CategoryText(CodeAt(request, 4), RequestText(request, 12, 78));
    Answer a(out);
    // Ten zero bytes come before the length, which therefore stands at offset 10 with the text
    // from 12.
    a.W().Bytes("\0\0\0\0\0\0\0\0\0\0", 10);
    a.W().U16(static_cast<uint16_t>(text.size()));
    a.W().Bytes(text.data(), text.size());
    a.Finish(host, request, 0, 0);
    // The hostile length is put in here, with a value of its own. The size is checked because
    // Finish may have halved the body to less than these twelve bytes.
    if (Hostile(host, request) && out->size() >= 12) {
        const uint16_t big = 30721;
        std::memcpy(out->data() + 10, &big, 2);
    }
    return true;
}

// 1721: the information harbour's list or one of its files, by name.
bool HarbourListAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    // The upgrade program's file transfer shares the code: its body names a path below "update/".
    if (UpgradeFileAnswer(host, request, out)) return true;
    // Reached only when the upgrade handler has declined the request, so a name that handler takes
    // is not looked up among the harbour's files.
    const std::string text = standin_info::HarbourFile(RequestText(request, 10, 100));
    Answer a(out);
    a.W().U32(static_cast<uint32_t>(text.size()));
    a.W().Bytes(text.data(), text.size());
    return a.Finish(host, request, 0);
}

}  // namespace

std::shared_ptr<const std::vector<fixture::MarketFigures>> CQuoteHost::DayMarketFigures(int market) const
{
    if (market != 0 && market != 1) return nullptr;
    // The table is built with the lock held: a second caller waits and then shares the result
    // instead of building it again.
    std::lock_guard<std::mutex> lock(m_figuresLock);
    // A market's table is built at the first call and kept from then on. The stock tables and the
    // options have to be in place before that, since later changes to them would not show here.
    if (!m_dayFigures[market]) {
        // One entry for each elapsed minute from 0 to the full day, hence the + 1. Entry 0 is the
        // market before its first trade, with previous closes and no amount.
        auto table = std::make_shared<std::vector<fixture::MarketFigures>>(kDayMinutes + 1);
        for (const STOCKRECORD& s : m_market.market[market].stocks) {
            StockDay day;
            // Indices are left out, also those known by their role in the market figures, because
            // they would count the shares they are made of a second time.
            if (IsIndexCode(s.code, market) || fixture::MarketFigureIndexRole(market, s.code) != 0 ||
                !BuildDay(*this, market, s.code, 0, &day))
                continue;
            // Each minute's quote as QuoteAfter makes it: the last price and the amount summed so far.
            double amount = 0;
            for (int elapsed = 0; elapsed <= kDayMinutes; ++elapsed) {
                // Summing as it goes makes one pass per stock enough; asking QuoteAfter for each
                // minute would be more work. After e minutes the sum covers amounts 0 to e - 1.
                if (elapsed > 0) amount += day.amount[elapsed - 1];
                const double last = elapsed > 0 ? day.price[elapsed - 1] : day.prevClose;
                fixture::AddToMarketFigures((*table)[static_cast<size_t>(elapsed)], market, s.code,
                                            static_cast<float>(day.prevClose), static_cast<float>(last),
                                            elapsed > 0 ? static_cast<float>(amount) : 0.0f);
            }
        }
        // Stored only when complete. Callers get a shared pointer to it, so they can go on reading
        // after the lock is released.
        m_dayFigures[market] = table;
    }
    return m_dayFigures[market];
}

int ElapsedMinutes(const Switches& switches)
{
    // Trading minutes gone by at a clock given in minutes after midnight: 600 (10:00) gives 30,
    // 700 gives 120, 800 gives 140, and from 900 (15:00) on it is the whole day. A holiday counts
    // as a finished day at any hour.
    const int m = switches.marketMinute;
    if (switches.holiday || m >= 900) return kDayMinutes;
    if (m < 570) return 0;
    if (m < 690) return m - 570;
    if (m < 780) return 120;
    return 120 + (m - 780);
}

// The way back from ElapsedMinutes. The end of the morning has many clock times for one count and
// is given as 690 (11:30), so 120 gives 690 and 121 gives 781.
int MinuteOfElapsed(int elapsed)
{
    if (elapsed <= 0) return 570;
    if (elapsed >= kDayMinutes) return 900;
    return elapsed <= 120 ? 570 + elapsed : 780 + (elapsed - 120);
}

// Told from the clock, because ElapsedMinutes gives 120 both at 11:30 and through the whole break.
// The break covers 691 to 780, and a holiday has none.
bool InLunchBreak(const Switches& clock)
{
    // 690 is 11:30, when the morning's last minute has come in; the afternoon's first minute, 13:00,
    // comes in at 13:01.
    return !clock.holiday && clock.marketMinute > 690 && clock.marketMinute <= 780;
}

// Takes away only the two fields of the last trade; price, volume, amount and order book stay as
// they were.
void ClearLastTrade(QUOTERECORD& quote)
{
    quote.value36 = 0;
    quote.value52 = 0;
}

// Use this one when the clock is at hand. QuoteAfter alone, with the same elapsed minutes, would
// show a last trade in the lunch break too.
QUOTERECORD QuoteAt(const StockDay& day, const Switches& clock)
{
    QUOTERECORD q = QuoteAfter(day, ElapsedMinutes(clock));
    if (InLunchBreak(clock)) ClearLastTrade(q);
    return q;
}

int LiveMarketMinute(bool followsLocal, int localMinute, int startElapsed, int pace, uint64_t runMs)
{
    // When following local time the clock is passed through unchanged, and start, pace and running
    // time play no part.
    if (followsLocal) return localMinute;
    // Starting at 30 minutes with a pace of 10, two minutes of running (120000 ms) add 20 and give
    // 50, which is minute 620 of the day. Multiplying before dividing keeps parts of a minute from
    // being lost. Negative values are raised to 0, as they would become huge numbers when made
    // unsigned.
    const uint64_t through =
        static_cast<uint64_t>(std::max(startElapsed, 0)) + runMs * static_cast<uint64_t>(std::max(pace, 0)) / 60000;
    // The limit is applied while the number is still 64 bits wide, so a host that has run for very
    // long stays at the close and does not overflow the int.
    return MinuteOfElapsed(static_cast<int>(std::min<uint64_t>(through, kDayMinutes)));
}

// Ties the request codes to the functions above. Codes that share a function are told apart inside
// it by request.code, so adding a code to one of these lists gives it the layout of the function's
// default branch.
void RegisterMarketHandlers(CQuoteHost& host)
{
    for (uint16_t code : {1311, 1328}) host.SetHandler(code, QuoteAnswer);
    for (uint16_t code : {1313, 1329}) host.SetHandler(code, QuoteListAnswer);
    host.SetHandler(1318, StampedQuotesAnswer);
    for (uint16_t code : {1314, 1316, 1341}) host.SetHandler(code, SortedPageAnswer);
    for (uint16_t code : {1315, 1342}) host.SetHandler(code, PageQuotesAnswer);
    host.SetHandler(4029, DayQuotesAnswer);
    host.SetHandler(1322, StockStatsAnswer);
    for (uint16_t code : {1205, 1343}) host.SetHandler(code, RankingAnswer);
    host.SetHandler(4051, PopularityAnswer);
    host.SetHandler(1370, OrderRankAnswer);
    host.SetHandler(1371, CancelRankAnswer);
    host.SetHandler(1372, TotalCancelRankAnswer);
    host.SetHandler(1373, IndustryTurnoverAnswer);
    host.SetHandler(4055, BigOrdersAnswer);

    for (uint16_t code : {1309, 1326}) host.SetHandler(code, MinuteTrendAnswer);
    for (uint16_t code : {4020, 4036}) host.SetHandler(code, HistoryTrendAnswer);
    host.SetHandler(1307, TrendPairsAnswer);
    host.SetHandler(1308, TrendSeriesAnswer);
    host.SetHandler(1306, PriceTableAnswer);
    host.SetHandler(4024, HistoryPriceTableAnswer);
    for (uint16_t code : {1327, 4037}) host.SetHandler(code, TicksAnswer);
    for (uint16_t code : {4021, 4038}) host.SetHandler(code, HistoryTicksAnswer);
    for (uint16_t code : {4013, 4023}) host.SetHandler(code, OrderBookAnswer);
    host.SetHandler(1360, TickDetailCheckAnswer);
    for (uint16_t code : {1361, 1362}) host.SetHandler(code, TickDetailAnswer);
    for (uint16_t code : {1324, 1325}) host.SetHandler(code, BarsAnswer);
    host.SetHandler(4040, BarHistoryAnswer);

    host.SetHandler(702, BulletinListAnswer);
    host.SetHandler(710, [](CQuoteHost& h, const Request& r, std::vector<uint8_t>* o) {
        return TextLengthAnswer(h, r, o, standin_info::BulletinText(RequestU16(r, 2), RequestU16(r, 4)).size());
    });
    // The byte offset stands at 6, behind category and title number. A negative one is read as 0
    // before it is made unsigned, where it would otherwise become a very large offset.
    host.SetHandler(706, [](CQuoteHost& h, const Request& r, std::vector<uint8_t>* o) {
        return TextPiece(h, r, o, standin_info::BulletinText(RequestU16(r, 2), RequestU16(r, 4)),
                         static_cast<size_t>(std::max(0, RequestI32(r, 6))), 2048);
    });
    host.SetHandler(711, [](CQuoteHost& h, const Request& r, std::vector<uint8_t>* o) {
        return TextLengthAnswer(h, r, o, standin_info::StockText(CodeAt(r, 4)).size());
    });
    for (uint16_t code : {707, 715}) {
        host.SetHandler(code, [](CQuoteHost& h, const Request& r, std::vector<uint8_t>* o) {
            // The request may ask for less than the piece size but not for more: 707 asked for
            // 4000 bytes gives 2048, and a length of 0 means a full piece. The offset comes first
            // in this request and the code stands at 8, unlike in 711.
            const size_t piece = r.code == 715 ? 10240 : 2048;
            return TextPiece(h, r, o, standin_info::StockText(CodeAt(r, 8)),
                             static_cast<size_t>(std::max(0, RequestI32(r, 2))),
                             std::min<size_t>(piece, RequestU16(r, 6) ? RequestU16(r, 6) : piece));
        });
    }
    host.SetHandler(714, InfoTitlesAnswer);
    host.SetHandler(719, InfoCategoriesAnswer);
    host.SetHandler(720, InfoSearchAnswer);
    host.SetHandler(1721, HarbourListAnswer);
}

// The answer functions have internal linkage, so other files cannot name them. This function and
// the two after it let code outside build the same bodies without going through the handler table.
bool AnswerBars(CQuoteHost& host, const Request& request, std::vector<uint8_t>* body)
{
    return BarsAnswer(host, request, body);
}

bool AnswerQuote(CQuoteHost& host, const Request& request, std::vector<uint8_t>* body)
{
    return QuoteAnswer(host, request, body);
}

bool AnswerBarHistory(CQuoteHost& host, const Request& request, std::vector<uint8_t>* body)
{
    return BarHistoryAnswer(host, request, body);
}

}  // namespace quotehost
