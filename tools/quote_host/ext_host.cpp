/*
 * Builds a synthetic extended market once, in the constructor, and answers extended-market
 * requests from it. The fixture supplies the market, session and code tables; each code row
 * becomes one instrument whose day bars come first, because its minutes, ticks, order levels and
 * price rows are derived from the last bar. Handlers registered on the framing host decode a
 * request by byte offsets, look the instrument up and encode a slice of its series. The
 * instruments do not change after construction and are read without a lock, while the login record
 * and the list of bars requests grow with the traffic and are guarded by the mutex.
 */
#include "tools/quote_host/ext_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/date_time.h"
#include "tools/fixture/fixture_random.h"
#include "tools/quote_host/period_bars.h"

namespace quotehost {

namespace {

constexpr uint16_t kHostValue28 = 4;  // the server information's two further values
constexpr uint16_t kHostValue30 = 1;
// Upper limit on the rows one code-list or session answer carries, whatever the request asks for.
constexpr uint16_t kMaxTablePage = 200;

// Rounds halves upward, not away from zero: with 0 decimals 2.5 becomes 3 and -2.5 becomes -2.
float RoundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return static_cast<float>(std::floor(value * scale + 0.5) / scale);
}

// Null for an index outside the session table; otherwise a pointer into the market's own vector,
// valid as long as that vector is.
const SESSIONRECORD* SessionOf(const fixture::ExtMarketData& market, int index)
{
    return index >= 0 && index < static_cast<int>(market.sessions.size()) ? &market.sessions[static_cast<size_t>(index)]
                                                                          : nullptr;
}

// Every trading minute of the record's sessions, in order.
std::vector<uint16_t> TradingMinutes(const SESSIONRECORD& s)
{
    std::vector<uint16_t> minutes;
    // The closing minute itself is left out: 570 to 690 gives 570..689, 120 minutes. A close above
    // 1440 means a session past midnight, so the modulo brings it back to a time of day: 1260 to
    // 1590 runs from 21:00 and ends with minute 149.
    for (int m = s.firstOpen; m < s.firstClose; ++m) minutes.push_back(static_cast<uint16_t>(m % 1440));
    // A second opening of 0 stands for no second session, so a second session cannot be described
    // as opening at minute 0.
    if (s.secondOpen != 0)
        for (int m = s.secondOpen; m < s.secondClose; ++m) minutes.push_back(static_cast<uint16_t>(m % 1440));
    return minutes;
}

// Today's minutes of an instrument in bars of `width` minutes, stamped with the data date's month-day
// and the minute of each bar's last minute.
std::vector<BARRECORD> ExtMinuteBars(const ExtInstrument& in, int width)
{
    std::vector<BARRECORD> out;
    // Keeps month and day of a yyyymmdd date: 20240607 gives 607.
    const int monthDay = in.dayBars.empty() ? 0 : in.dayBars.back().date % 10000;
    const size_t w = static_cast<size_t>(std::max(1, width));
    for (size_t first = 0; first < in.minutes.size(); first += w) {
        // The last bar may be shorter than the width. Ten minutes at width 4 give bars over
        // indices 0-3, 4-7 and 8-9, stamped with the minutes at 3, 7 and 9.
        const size_t last = std::min(in.minutes.size(), first + w);
        BARRECORD bar = {};
        bar.time.monthDay = static_cast<int16_t>(monthDay);
        bar.time.minute = static_cast<int16_t>(in.minutes[last - 1].minute);
        bar.open = bar.high = bar.low = in.minutes[first].price;
        double amount = 0;
        for (size_t i = first; i < last; ++i) {
            const MinutePoint& p = in.minutes[i];
            bar.high = std::max(bar.high, p.price);
            bar.low = std::min(bar.low, p.price);
            bar.close = p.price;
            bar.volume += static_cast<uint32_t>(std::max(0, p.volume));
            amount += p.volume * static_cast<double>(p.price);
        }
        bar.amount = static_cast<float>(amount);
        out.push_back(bar);
    }
    return out;
}

// Class 3, except the markets whose class-3 rows carry no open interest (28, 29, 30, 47).
bool CarriesOpenInterest(const fixture::ExtMarketData& market, uint8_t marketId)
{
    if (marketId == 28 || marketId == 29 || marketId == 30 || marketId == 47) return false;
    // The first entry with this id decides; a market absent from the table carries no open
    // interest.
    for (const EXTMARKETENTRY& e : market.markets)
        if (e.marketId == marketId) return e.klass == 3;
    return false;
}

// The price level around which an instrument's day bars start, chosen by market id so that the
// figures have a plausible size.
double BasePrice(uint8_t market, fixture::Random& rng)
{
    switch (market) {
    case 28: return rng.Int(2000, 60000);
    case 47: return rng.Real(6.0, 8.0);
    case 12: return rng.Real(0.8, 3.0);
    default: return rng.Real(1.0, 200.0);
    }
}

// Builds everything served for one code from its seed alone, so the same options give the same
// series on each run. The main generator is shared by all the steps below, which makes their order
// part of the result: an added, removed or moved draw changes the values drawn after it. Extra
// figures for some markets therefore use generators of their own.
ExtInstrument MakeInstrument(const CODELISTRECORD& row, const fixture::ExtMarketData& market, int32_t lastDate,
                             uint64_t seed)
{
    ExtInstrument in;
    in.row = row;
    fixture::Random rng(seed);
    const int d = row.decimals;
    const double base = BasePrice(row.marketId, rng);
    // The smallest price step at the row's decimals: 2 decimals give 0.01.
    const double tick = std::pow(10.0, -d);

    // Day bars, oldest first, ending at the last date on weekdays.
    std::vector<int32_t> dates(kExtDayBars);
    int32_t date = lastDate;
    for (int i = kExtDayBars - 1; i >= 0; --i) {
        // Filled from the back, so the last slot holds the given date itself and the earlier slots
        // step back weekday by weekday.
        dates[static_cast<size_t>(i)] = date;
        date = GetPrevWeekday(date);
    }
    double close = base * rng.Real(0.7, 1.3);
    for (int i = 0; i < kExtDayBars; ++i) {
        BARRECORD b = {};
        b.date = dates[static_cast<size_t>(i)];
        const double open = close * rng.Real(0.98, 1.02);
        // The floor of ten ticks keeps prices positive as the walk drifts: with 2 decimals the
        // close stays at 0.10 or above, so the fifth bid is still 0.05 and the lowest price row
        // below reaches 0 but not less.
        close = std::max(open * rng.Real(0.96, 1.04), tick * 10);
        b.open = RoundTo(open, d);
        b.close = RoundTo(close, d);
        // High and low are taken from the unrounded open and close and rounded the same way, which
        // keeps low <= open, close <= high after rounding too.
        b.high = RoundTo(std::max(open, close) * rng.Real(1.0, 1.02), d);
        b.low = RoundTo(std::min(open, close) * rng.Real(0.98, 1.0), d);
        b.volume = static_cast<uint32_t>(rng.Int(1000, 900000));
        b.amount = static_cast<float>(b.volume * (b.high + b.low) / 2.0 * row.amountMultiplier);
        in.dayBars.push_back(b);
    }
    // A reference into the vector, so no bar may be appended to it from here on. The line after it
    // needs at least two day bars.
    const BARRECORD& today = in.dayBars.back();
    const double prevClose = in.dayBars[in.dayBars.size() - 2].close;

    // Today's minutes follow from the open to the close of the last bar.
    const SESSIONRECORD* session = SessionOf(market, row.session);
    // An instrument whose session index is out of range gets no minutes; the steps below allow for
    // that.
    const std::vector<uint16_t> minutes = session ? TradingMinutes(*session) : std::vector<uint16_t>();
    double cumulativeAmount = 0, cumulativeVolume = 0;
    for (size_t i = 0; i < minutes.size(); ++i) {
        MinutePoint p = {};
        p.minute = minutes[i];
        // Runs from 0 at the first minute to 1 at the last. A single minute takes 1, the close,
        // which also avoids dividing by zero.
        const double t = minutes.size() > 1 ? static_cast<double>(i) / (minutes.size() - 1) : 1.0;
        // A straight line from open to close with a wave of a fifth of the day's range on top. The
        // last minute need not equal the close: at i = 239 the sine is about -0.94, which puts the
        // price some 19% of the range below it before the clamp.
        const double price = today.open + (today.close - today.open) * t +
                             (today.high - today.low) * 0.2 * std::sin(static_cast<double>(i) * 0.1);
        // The wave can carry the price outside the day bar, so it is held between the bar's low
        // and high.
        p.price = RoundTo(std::min<double>(std::max<double>(price, today.low), today.high), d);
        p.volume = rng.Int(1, 5000);
        cumulativeVolume += p.volume;
        cumulativeAmount += p.volume * static_cast<double>(p.price);
        // The volume weighted average up to this minute. Volumes are drawn from 1 up, so the
        // divisor is not zero even at the first minute.
        p.average = RoundTo(cumulativeAmount / cumulativeVolume, d);
        in.minutes.push_back(p);
    }

    // A class-3 market's instruments carry their open interest in each minute's extra value and the quote's
    // value at +56, drawn from a stream of their own.
    if (CarriesOpenInterest(market, row.marketId)) {
        // The separate generator leaves the main one untouched, so the later draws are the same
        // whether or not a market carries open interest.
        fixture::Random oiRng(seed ^ 0x4F70656E496E74ull);
        int32_t interest = oiRng.Int(20000, 80000);
        for (MinutePoint& p : in.minutes) {
            // Each minute moves from the one before and stays at 1 or more; the quote below relies
            // on a value above 0 to tell that open interest is present.
            interest = std::max<int32_t>(1, interest + oiRng.Int(-300, 300));
            // The integer's four bytes are stored as they are, without conversion to the field's
            // own type; a reader has to take them back the same way.
            std::memcpy(&p.cumulative, &interest, sizeof interest);
        }
        // The value of the last minute, or the starting draw if the instrument has no minutes.
        in.openInterest = interest;
    }

    // The last ticks of the day.
    for (int i = 0; i < kExtTicks; ++i) {
        TickRecord t = {};
        // Spreads the ticks over the last minutes: with 240 minutes tick 0 falls on index 140 and
        // tick 99 on index 239. When the remainder is 0 the index equals the size, as for tick 0
        // with 50 minutes, and the clamp on the next line brings it back to 49.
        const size_t at = minutes.empty() ? 0 : minutes.size() - static_cast<size_t>(kExtTicks - i) % minutes.size();
        t.time = minutes.empty() ? 0 : minutes[std::min(at, minutes.size() - 1)];
        // Tick prices are integers in thousandths: 12.345 is stored as 12345.
        t.price = static_cast<int32_t>(std::lround(today.close * rng.Real(0.995, 1.005) * 1000));
        t.volume = rng.Int(1, 800);
        t.count = rng.Int(1, 30);
        t.raw14 = static_cast<uint16_t>(rng.Int(0, 2));
        in.ticks.push_back(t);
    }
    // Futures ticks carry their direction x 10000 and the share of the volume that closed positions (per
    // mille), from a draw of their own.
    if (row.marketId == 47 || (row.marketId >= 28 && row.marketId <= 30)) {
        fixture::Random dealRng(seed ^ 0x4465616C73ull);
        for (TickRecord& t : in.ticks) {
            static const int kShares[] = {0, 250, 500, 750, 1000};
            // Replaces the plain value drawn above, which still took its place in the main stream.
            // Direction 1 with a share of 750 gives 10750.
            t.raw14 = static_cast<uint16_t>(dealRng.Int(0, 2) * 10000 + kShares[dealRng.Int(0, 4)]);
        }
    }

    ExtQuoteItem& q = in.quote;
    q = ExtQuoteItem();
    MakeExtKey(row.marketId, row.code, &q.key);
    if (in.openInterest > 0) q.quote.value56.i = in.openInterest;
    q.quote.prevClose = static_cast<float>(prevClose);
    q.quote.open = today.open;
    q.quote.high = today.high;
    q.quote.low = today.low;
    q.quote.last = today.close;
    q.quote.volume = today.volume;
    q.quote.amount = today.amount;
    // Levels step away from the close one tick at a time: at 12.34 with 2 decimals the bids are
    // 12.33 down to 12.29 and the asks 12.35 up to 12.39.
    for (int level = 0; level < 5; ++level) {
        q.quote.bidPrice[level] = RoundTo(today.close - tick * (level + 1), d);
        q.quote.askPrice[level] = RoundTo(today.close + tick * (level + 1), d);
        q.quote.bidVolume[level] = rng.Int(1, 3000);
        q.quote.askVolume[level] = rng.Int(1, 3000);
    }
    // Futures and the Hong Kong markets carry the extension, the other markets do not.
    const bool warrants = row.marketId == 32 || row.marketId == 33;
    q.hasExt = row.marketId == 28 || row.marketId == 31 || warrants;
    if (q.hasExt) {
        // The average of the last minute covers the whole day; without minutes the close takes its
        // place.
        q.ext.averagePrice = in.minutes.empty() ? today.close : in.minutes.back().average;
        // The previous close for markets 28 and 31; the warrant branch below puts another figure
        // in the same field.
        q.ext.value4 = static_cast<float>(prevClose);
        q.ext.quoteDate = lastDate;
        if (row.marketId == 28) {
            q.ext.value12.prevOpenInterest = rng.Int(1000, 90000);
            // Takes the last four characters of the code as year and month and adds day 15: a code
            // ending in 2406 gives 20240615. The code must have at least four characters, since
            // the pointer is moved back from its end.
            std::snprintf(q.ext.expiry, sizeof q.ext.expiry, "20%.4s15", row.code + std::strlen(row.code) - 4);
        }
        for (int level = 0; level < 10; ++level) q.ext.orderCounts[level] = static_cast<uint16_t>(rng.Int(1, 99));
        if (warrants) {
            // The warrant figures of the class with broker seats: the spread, the reference trade,
            // market value, yield and earnings ratio, premium, gearing, strike, conversion and expiry.
            q.ext.spreadPrice[0] = q.quote.bidPrice[0];
            q.ext.spreadPrice[1] = q.quote.askPrice[0];
            q.ext.referencePrice = RoundTo(prevClose * rng.Real(0.99, 1.01), d);
            q.ext.referenceVolume = static_cast<float>(rng.Int(1000, 90000));
            q.ext.value4 = RoundTo(rng.Real(5.0, 40.0), 2);
            q.ext.yield = RoundTo(rng.Real(0.0, 6.0), 2);
            q.ext.value12.marketValue = static_cast<float>(std::round(rng.Real(1e8, 5e10)));
            q.ext.value32.figures[0] = RoundTo(rng.Real(-5.0, 30.0), 2);
            q.ext.value32.figures[1] = RoundTo(rng.Real(2.0, 15.0), 2);
            q.ext.value32.figures[2] = RoundTo(today.close * rng.Real(0.8, 1.2), d);
            q.ext.value32.figures[3] = RoundTo(rng.Real(1.0, 100.0), 0);
            // Adding 10000 to a yyyymmdd date moves it one year on: 20240607 becomes 20250607.
            std::snprintf(q.ext.expiry, sizeof q.ext.expiry, "%d", lastDate + 10000);
        }
    }

    // Twenty-one rows, ten ticks either side of the close, in thousandths: a close of 12.34 with 2
    // decimals gives 12240 to 12440.
    for (int level = -10; level <= 10; ++level) {
        PriceRow r = {};
        r.price = static_cast<int32_t>(std::lround((today.close + tick * level) * 1000));
        r.values[0] = rng.Int(0, 50000);
        r.values[1] = rng.Int(0, r.values[0] + 1);
        r.values[2] = r.values[0] - r.values[1];
        // The second and third values add up to the first.
        in.priceRows.push_back(r);
    }
    // The broker queue: seat numbers as short texts (bytes 0-6) with the seat's name from byte 7, and
    // separators between price levels ("+1", "-2", a blank) that carry no name.
    for (int b = 0; b < kExtBrokerSeats; ++b) {
        // Zeroed first, so a separator's name bytes stay empty.
        ExtBrokerEntry e = {};
        char* shortText = reinterpret_cast<char*>(e.bytes);
        // Entries 0, 7, 14, 21 and 28 are separators. With the sign taken from b % 3 and the
        // number from b / 7 + 1 they read "+1", "-2", " 3", "+4" and "-5".
        if (b % 7 == 0) {
            std::snprintf(shortText, 7, "%c%d", b % 3 == 0 ? '+' : b % 3 == 1 ? '-' : ' ', b / 7 + 1);
        } else {
            std::snprintf(shortText, 7, "%04d", static_cast<int>(1000 + rng.Int(0, 8999)));
            std::snprintf(reinterpret_cast<char*>(e.bytes + 7), 31, "示例经纪%02d", b + 1);
        }
        in.brokers.push_back(e);
    }
    return in;
}

template <typename T>
const T* DataOrNull(const std::vector<T>& v)
{
    return v.empty() ? nullptr : v.data();
}

// The key of a single-stock request: the market byte and the code behind it.
bool RequestKey(const Request& request, size_t offset, STOCKKEY* key)
{
    // The whole key must lie within the body; a shorter request is reported as having no key.
    if (request.body.size() < offset + sizeof(STOCKKEY)) return false;
    std::memcpy(key, request.body.data() + offset, sizeof *key);
    // The code comes from the wire and may fill its field, so the last byte is forced to 0 before
    // it is used as a string.
    key->code[sizeof key->code - 1] = 0;
    return true;
}

// A field beyond the end of the body reads as 0, so short requests fall back to zero arguments.
// The copy is needed because fields lie at odd offsets too, such as the 16-bit values at 3, 5, 7
// and 9 of the sorted page.
template <typename T>
T ValueAt(const Request& request, size_t offset)
{
    T value = 0;
    if (request.body.size() >= offset + sizeof value) std::memcpy(&value, request.body.data() + offset, sizeof value);
    return value;
}

}  // namespace

CExtMarketHost::CExtMarketHost(const ExtHostOptions& options)
    : m_options(options), m_market(fixture::BuildLargeExtMarketData(options.seed, options.perMarket))
{
    // Instruments keep the order of the code table, and the row index goes into the seed so that
    // rows differ from each other while a run stays repeatable.
    for (size_t k = 0; k < m_market.codes.size(); ++k)
        m_instruments.push_back(
            MakeInstrument(m_market.codes[k], m_market, options.lastBarDate, options.seed * 31 + k));
    Register();
}

const ExtInstrument* CExtMarketHost::Find(uint8_t market, const char* code) const
{
    // A linear search in which the first match wins. The comparison is bounded by the field size,
    // so a code that fills the row's field without a terminator still matches.
    for (const ExtInstrument& in : m_instruments)
        if (in.row.marketId == market && std::strncmp(in.row.code, code, sizeof in.row.code) == 0) return &in;
    return nullptr;
}

ExtLoginBlock CExtMarketHost::LastLogin()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastLogin;
}

int CExtMarketHost::Logins()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_logins;
}

std::vector<ExtBarAsk> CExtMarketHost::BarAsks()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_barAsks;
}

// Returns true in all cases: a refusal is an answer with its own body, not a missing one.
bool CExtMarketHost::AnswerLogin(const Request& request, std::vector<uint8_t>* body)
{
    ExtLoginBlock block;
    if (!DecipherExtLoginBlock(request.body.data(), request.body.size(), &block)) {
        *body = EncodeExtLoginRefused("登录请求无效");
        return true;
    }
    {
        // Recorded before the user is judged, so a refused user counts as a login and can be read
        // back, while a block that could not be deciphered leaves the record as it was.
        std::lock_guard<std::mutex> lock(m_lock);
        m_lastLogin = block;
        ++m_logins;
    }
    // An empty user name is refused as well as the configured one.
    if (block.user[0] == 0 || m_options.refusedUser == block.user) {
        *body = EncodeExtLoginRefused(kExtRefusalText);
        return true;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    int second = ((now.wHour * 60 + now.wMinute) * 60 + now.wSecond + m_options.clockShiftSeconds) % 86400;
    // The remainder keeps the sign of a negative shift, so a day is added: 00:00:10 shifted by -30
    // gives -20, then 86380, which is 23:59:40.
    if (second < 0) second += 86400;
    *body = EncodeExtLoginAccepted(second / 3600, second / 60 % 60, second % 60, m_options.message.c_str(),
                                   m_options.edition.c_str());
    return true;
}

// The handlers capture this object, so it has to stay at its address while the host holds them.
// For a request flagged as oversized the handlers announce a false record count but still pass the
// encoder the real records and their number.
void CExtMarketHost::Register()
{
    m_host.SetHandler(
        EXT_LOGIN, [this](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) { return AnswerLogin(r, body); });
    m_host.SetHandler(EXT_SERVER_INFO, [this](CQuoteHost&, const Request&, std::vector<uint8_t>* body) {
        *body = EncodeExtServerInfo(ExtServerInfoFromHeader(m_market.header, kHostValue28, kHostValue30));
        return true;
    });
    m_host.SetHandler(EXT_MARKETS, [this](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) {
        const int n = static_cast<int>(m_market.markets.size());
        *body = EncodeExtMarkets(m_market.markets.data(), n, r.oversized ? kOversizedCount : n);
        return true;
    });
    // Common paging of the tables: start at byte 2, row count at byte 6. A negative start becomes
    // 0 and a start past the end gives no rows. With 210 rows, start 150 and 500 asked, the limit
    // makes it 200 and the remainder of the table 60.
    auto page = [this](const Request& r, int total, int32_t* start, int* count) {
        *start = std::max<int32_t>(ValueAt<int32_t>(r, 2), 0);
        const int asked = std::min<int>(ValueAt<uint16_t>(r, 6), kMaxTablePage);
        *count = *start >= total ? 0 : std::min(asked, total - *start);
    };
    m_host.SetHandler(EXT_CODE_LIST, [this, page](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) {
        int32_t start;
        int count;
        // The data pointer is moved by start below only when there are rows to send, so it is not
        // moved past the end of the table or off a null pointer.
        page(r, static_cast<int>(m_market.codes.size()), &start, &count);
        *body = EncodeExtCodeList(start, DataOrNull(m_market.codes) + (count ? start : 0), count,
                                  r.oversized ? kOversizedCount : count);
        return true;
    });
    m_host.SetHandler(EXT_SESSIONS, [this, page](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) {
        int32_t start;
        int count;
        page(r, static_cast<int>(m_market.sessions.size()), &start, &count);
        *body = EncodeExtSessions(start, DataOrNull(m_market.sessions) + (count ? start : 0), count,
                                  r.oversized ? kOversizedCount : count);
        return true;
    });
    m_host.SetHandler(EXT_QUOTE, [this](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) {
        STOCKKEY key;
        const ExtInstrument* in = RequestKey(r, 2, &key) ? Find(key.market, key.code) : nullptr;
        // An unknown instrument returns false with the body untouched, unlike the series requests
        // below, which answer with zero records.
        if (!in) return false;
        body->clear();
        EncodeExtQuoteItem(body, in->quote);
        return true;
    });
    m_host.SetHandler(EXT_QUOTE_LIST, [this](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) {
        const int asked = std::min<int>(ValueAt<uint16_t>(r, 2), kExtMaxListEntries);
        std::vector<ExtQuoteItem> items;
        for (int i = 0; i < asked; ++i) {
            STOCKKEY key;
            // Keys follow one another from byte 4, and a body that ends early ends the list.
            // Unknown keys are skipped, so the answer may be shorter than the request and entries
            // must be matched by key, not by position.
            if (!RequestKey(r, 4 + sizeof(STOCKKEY) * static_cast<size_t>(i), &key)) break;
            if (const ExtInstrument* in = Find(key.market, key.code)) items.push_back(in->quote);
        }
        const int n = static_cast<int>(items.size());
        *body = EncodeExtQuoteList(items, r.oversized ? kOversizedCount : n);
        return true;
    });
    m_host.SetHandler(EXT_SORTED_PAGE, [this](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) {
        const uint8_t market = ValueAt<uint8_t>(r, 2);
        const uint16_t column = ValueAt<uint16_t>(r, 3), first = ValueAt<uint16_t>(r, 5);
        const int rows = std::min<int>(ValueAt<uint16_t>(r, 7), kExtMaxListEntries);
        const bool descending = ValueAt<uint16_t>(r, 9) != 0;
        std::vector<const ExtInstrument*> list;
        // Collected in code table order, which is the order column 0 keeps.
        for (const ExtInstrument& in : m_instruments)
            if (in.row.marketId == market) list.push_back(&in);
        // Column 0 is the code order; any other column sorts by the last price.
        if (column != 0)
            std::stable_sort(list.begin(), list.end(), [](const ExtInstrument* a, const ExtInstrument* b) {
                return a->quote.quote.last < b->quote.quote.last;
            });
        if (descending) std::reverse(list.begin(), list.end());
        std::vector<ExtQuoteItem> items;
        for (size_t i = first; i < list.size() && static_cast<int>(items.size()) < rows; ++i)
            items.push_back(list[i]->quote);
        *body = EncodeExtQuoteList(items, r.oversized ? kOversizedCount : static_cast<int>(items.size()));
        return true;
    });
    m_host.SetHandler(EXT_TICKS, [this](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) {
        STOCKKEY key;
        const ExtInstrument* in = RequestKey(r, 2, &key) ? Find(key.market, key.code) : nullptr;
        // Counts back from the newest tick: of 100 ticks, start 0 with count 30 gives indices
        // 70-99, and start 90 with count 30 gives just 0-9.
        const int32_t start = ValueAt<int32_t>(r, 12);
        const std::vector<TickRecord> ticks =
            in ? NewestSlice(in->ticks, start, ValueAt<uint16_t>(r, 16)) : std::vector<TickRecord>();
        const int n = static_cast<int>(ticks.size());
        *body = EncodeExtTicks(key, start, DataOrNull(ticks), n, r.oversized ? kOversizedCount : n);
        return true;
    });
    m_host.SetHandler(EXT_MINUTE_TREND, [this](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) {
        STOCKKEY key;
        const ExtInstrument* in = RequestKey(r, 2, &key) ? Find(key.market, key.code) : nullptr;
        const int n = in ? static_cast<int>(in->minutes.size()) : 0;
        *body = EncodeExtMinuteTrend(key, in ? DataOrNull(in->minutes) : nullptr, n, r.oversized ? kOversizedCount : n);
        return true;
    });
    m_host.SetHandler(EXT_BARS, [this](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) {
        STOCKKEY key;
        const ExtInstrument* in = RequestKey(r, 2, &key) ? Find(key.market, key.code) : nullptr;
        // Periods above 11 get an empty answer; the multiplier is passed on to both ways of
        // building bars.
        const uint16_t period = ValueAt<uint16_t>(r, 12), multiplier = ValueAt<uint16_t>(r, 14);
        const int32_t start = ValueAt<int32_t>(r, 16);
        // Minute periods from today's minutes, the longer ones grouped from the day bars.
        const std::vector<BARRECORD> bars =
            in && period <= 11 ? NewestSlice(IsMinutePeriod(period) ? ExtMinuteBars(*in, BarMinutes(period, multiplier))
                                                                    : GroupDayBars(in->dayBars, period, multiplier),
                                             start, ValueAt<uint16_t>(r, 20))
                               : std::vector<BARRECORD>();
        const int n = static_cast<int>(bars.size());
        {
            // Requests for unknown instruments are recorded too, with market 0, an empty code and
            // 0 bars served. The block ends the lock before the answer is encoded.
            std::lock_guard<std::mutex> lock(m_lock);
            // The length is bounded because the code may fill its field without a terminator.
            const std::string code = in ? std::string(in->row.code, strnlen(in->row.code, sizeof in->row.code)) : "";
            m_barAsks.push_back(ExtBarAsk{r.header.answerType & 0xFF, in ? in->row.marketId : uint8_t{0}, code, period,
                                          multiplier, start, ValueAt<uint16_t>(r, 20), n});
        }
        *body = EncodeExtBars(key, period, multiplier, start, DataOrNull(bars), n, r.oversized ? kOversizedCount : n);
        return true;
    });
    m_host.SetHandler(EXT_PRICE_TABLE, [this](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) {
        STOCKKEY key;
        const ExtInstrument* in = RequestKey(r, 2, &key) ? Find(key.market, key.code) : nullptr;
        const int n = in ? static_cast<int>(in->priceRows.size()) : 0;
        *body =
            EncodeExtPriceTable(key, in ? DataOrNull(in->priceRows) : nullptr, n, r.oversized ? kOversizedCount : n);
        return true;
    });
    m_host.SetHandler(EXT_BROKER_QUEUE, [this](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) {
        STOCKKEY key;
        // The key starts two bytes later than in the other single-instrument requests; the byte at
        // offset 2 is handed to the encoder with the answer. The oversized count here is 0xFF.
        const ExtInstrument* in = RequestKey(r, 4, &key) ? Find(key.market, key.code) : nullptr;
        const int n = in ? static_cast<int>(in->brokers.size()) : 0;
        *body = EncodeExtBrokerQueue(key, ValueAt<uint8_t>(r, 2), in ? DataOrNull(in->brokers) : nullptr, n,
                                     r.oversized ? 0xFF : n);
        return true;
    });
}

}  // namespace quotehost
