/*
 * Decides what an after-hours download fetches and how its results are stored. Date ranges are
 * checked first, then walked in windows: FirstDayWindow opens the walk and NextDayWindow advances
 * the same window until it returns false. NextDownloadPhase is called with the phase just finished
 * and names the next one, starting and ending with PHASE_END. For today, BuildTodayBar turns a
 * quote into a 32-byte bar and TodayBarOffset gives its place in the file. Dates are yyyymmdd
 * integers, so plain comparisons order them.
 */
#include "options/logic/download_rules.h"

#include <algorithm>
#include <cstring>

#include "base/date_time.h"

namespace {

// Float prices below this count as missing.
constexpr float kDownloadTinyPrice = 0.0001f;

uint32_t ScaledDownloadPrice(float price, int multiplier)
{
    // Adding 0.5 rounds to nearest: 0.29f is slightly under 0.29, so times 100 it would truncate
    // to 28 instead of 29.
    const double scaled = static_cast<double>(price) * multiplier + 0.5;
    // Written as a negated comparison so that NaN also gives 0; the cap below keeps the cast
    // within the range of uint32_t.
    if (!(scaled > 0.0)) return 0;
    return scaled >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(scaled);
}

uint16_t QuoteWordAt(const QUOTERECORD& quote, size_t offset)
{
    uint16_t word = 0;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&quote) + offset, sizeof word);
    return word;
}

uint32_t QuoteLongAt(const QUOTERECORD& quote, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&quote) + offset, sizeof value);
    return value;
}

// A text shorter than head compares unequal, so short codes need no length check.
bool StartsWith(const std::string& text, const char* head) { return text.compare(0, std::strlen(head), head) == 0; }

}  // namespace

const char* DownloadDateFaultText(DownloadDateFault fault)
{
    switch (fault) {
    case DownloadDateFault::OutOfRange: return "日期应在19901201和今天之间!";
    case DownloadDateFault::Reversed: return "日期选取不合理!";
    case DownloadDateFault::NotWithinMonth: return "日期应在最近一个月之内!";
    case DownloadDateFault::None: break;
    }
    return "";
}

DownloadDateFault CheckDayRange(int from, int to, int dataDate)
{
    if (from < kFirstDownloadDate || to > dataDate) return DownloadDateFault::OutOfRange;
    // A from later than dataDate also ends here, since to has already been held to dataDate.
    return from > to ? DownloadDateFault::Reversed : DownloadDateFault::None;
}

int FiveMinuteEarliestDate(int dataDate)
{
    const int year = dataDate / 10000, month = dataDate / 100 % 100, day = dataDate % 100;
    // 20240115 gives 20231215. Otherwise the day is kept even if the earlier month lacks it:
    // 20240331 gives 20240231, which still works as a bound because it sorts between 20240229 and
    // 20240301.
    if (month <= 1) return (year - 1) * 10000 + 1200 + day;
    return year * 10000 + (month - 1) * 100 + day;
}

DownloadDateFault CheckFiveMinuteRange(int from, int to, int dataDate)
{
    if (from < FiveMinuteEarliestDate(dataDate) || to > dataDate) return DownloadDateFault::NotWithinMonth;
    return from > to ? DownloadDateFault::Reversed : DownloadDateFault::None;
}

namespace {

// Four years on, as numbers; the 29th of February of a year whose fourth year on has none gives the 28th.
int WindowEnd(int from)
{
    const int end = from + kDayWindowSpan;
    // The condition groups as (end valid or from invalid), so an invalid from gets the plain sum
    // and GetPrevDate is used just for a real date whose sum is none.
    return IsValidDate(end) || !IsValidDate(from) ? end : GetPrevDate(end);
}

}  // namespace

// For 20150105 to 20240110 the windows are 20150105-20190105, 20190106-20230106 and
// 20230107-20240110. The range is expected to have passed CheckDayRange, as from is not compared
// with to here.
DateWindow FirstDayWindow(int from, int to)
{
    DateWindow window;
    window.from = from;
    window.to = std::min(to, WindowEnd(from));
    return window;
}

bool NextDayWindow(DateWindow& window, int rangeTo)
{
    if (window.to >= rangeTo) return false;
    // The calendar day after the window, never a non-date such as the 32nd of a month.
    window.from = IsValidDate(window.to) ? GetDateDaysBefore(window.to, -1) : window.to + 1;
    window.to = std::min(rangeTo, WindowEnd(window.from));
    return true;
}

void ShortenOpenDayRange(DateWindow& range, int today, int dataDate, int serverHhmm)
{
    // At 1529 the range is still shortened, at 1530 it stays. A data date other than today also
    // leaves it alone.
    if (range.to != today || dataDate != today || serverHhmm >= 1530) return;
    range.to = GetPrevWeekday(today);
    if (range.from > range.to) range.from = range.to;
}

const char* DownloadChoiceFaultText(DownloadChoiceFault fault)
{
    switch (fault) {
    case DownloadChoiceFault::NothingTicked: return "请选择下载项!";
    case DownloadChoiceFault::NoStocks: return "请添加下载的股票!";
    case DownloadChoiceFault::NothingToFetch: return "请选择下载项并添加下载股票!";
    case DownloadChoiceFault::None: break;
    }
    return "";
}

DownloadChoiceFault CheckDownloadChoice(const DownloadChoice& c)
{
    if (!c.day && !c.extDay && !c.fiveMinute && !c.intraday && !c.info) return DownloadChoiceFault::NothingTicked;
    if (c.dayStocks <= 0 && c.fiveMinuteStocks <= 0 && c.intradayStocks <= 0 && c.infoStocks <= 0)
        return DownloadChoiceFault::NoStocks;
    // Catches ticks and stocks that do not meet, such as only info ticked while only the day list
    // is filled. Asking NextDownloadPhase keeps this check in step with what would run.
    if (NextDownloadPhase(c, PHASE_END) == PHASE_END) return DownloadChoiceFault::NothingToFetch;
    return DownloadChoiceFault::None;
}

DownloadPhase NextDownloadPhase(const DownloadChoice& c, DownloadPhase done)
{
    // One order for the start and every later step, so that a tick is never passed over (five-minute
    // and extended day bars ticked without day bars both run).
    const struct {
        DownloadPhase phase;
        bool wanted;
    } order[] = {
        {PHASE_DAY_QUOTES, c.day && c.dayStocks > 0},
        {PHASE_DAY_BARS, c.day && c.dayStocks > 0},
        {PHASE_EXT_DAY_BARS, c.extDay && c.dayStocks > 0},
        {PHASE_FIVE_MINUTE, c.fiveMinute && c.fiveMinuteStocks > 0},
        {PHASE_INTRADAY, c.intraday && c.intradayStocks > 0},
        {PHASE_INFO, c.info && c.infoStocks > 0},
    };
    bool past = done == PHASE_END;
    for (const auto& step : order) {
        // Tested before the match with done, so the finished phase is not returned again; swapping
        // the two lines would repeat it forever.
        if (past && step.wanted) return step.phase;
        if (step.phase == done) past = true;
    }
    return PHASE_END;
}

int TodayBarMultiplier(int priceDecimals, int stockType, int today)
{
    if (priceDecimals != 3 || stockType == 5 || stockType == 15) return 100;
    if (today < 20030303 && (stockType == 6 || stockType == 16)) return 100;
    return 1000;
}

bool BuildTodayBar(const TodayBarStock& stock, const QUOTERECORD& source, int today, DayFileBar* out)
{
    // Repairs are made on a copy; the caller's quote stays as it was.
    QUOTERECORD quote = source;
    const bool lowPricedFund =
        (stock.market == 0 && StartsWith(stock.code, "16")) || (stock.market == 1 && StartsWith(stock.code, "519"));
    if (lowPricedFund) {
        // The last price is filled too, so such a stock without a trade can still get a bar at the
        // previous close. High and low are then widened to take in last.
        for (float* price : {&quote.open, &quote.last, &quote.high, &quote.low})
            if (*price <= kDownloadTinyPrice) *price = quote.prevClose;
        if (quote.high <= quote.last) quote.high = quote.last;
        if (quote.low >= quote.last) quote.low = quote.last;
    }
    if (stock.market == 1 && stock.inEtfTable)
        for (float* price : {&quote.open, &quote.high, &quote.low})
            if (*price <= kDownloadTinyPrice) *price = quote.last;
    if (quote.last < kDownloadTinyPrice) return false;
    const bool somePriceMissing =
        quote.open < kDownloadTinyPrice || quote.high < kDownloadTinyPrice || quote.low < kDownloadTinyPrice;
    // A gap in open, high or low is tolerated when the record's first four bytes are not zero and,
    // except for an index, there is volume; the gap is then filled from the close after scaling.
    if (somePriceMissing && (QuoteLongAt(quote, 0) == 0 || (!stock.isIndex && quote.volume == 0))) return false;

    const int multiplier = TodayBarMultiplier(stock.priceDecimals, stock.stockType, today);
    DayFileBar bar{};
    bar.date = today;
    bar.close = ScaledDownloadPrice(quote.last, multiplier);
    bar.open = ScaledDownloadPrice(quote.open, multiplier);
    bar.high = ScaledDownloadPrice(quote.high, multiplier);
    bar.low = ScaledDownloadPrice(quote.low, multiplier);
    if (bar.close != 0) {
        for (uint32_t* price : {&bar.open, &bar.high, &bar.low})
            if (*price == 0) *price = bar.close;
    }
    bar.amount = quote.amount;
    if (stock.isIndex) {
        bar.volume = quote.volume;
        bar.advancing = QuoteWordAt(quote, 80);
        bar.declining = QuoteWordAt(quote, 120);
    } else if (stock.isNonBond) {
        // The odd lot is seven bits wide, 0 to 127. A volume of 1234 with lot size 100 and odd lot
        // 56 gives 123456 shares; the sum is a double because it can pass 32 bits, and is capped
        // below.
        const uint32_t oddLot = (QuoteLongAt(quote, 140) >> 6) & 0x7F;
        const double shares = static_cast<double>(quote.volume) * stock.lotSize + oddLot;
        bar.volume = shares >= 4294967295.0 ? 0xFFFFFFFFu : shares > 0 ? static_cast<uint32_t>(shares) : 0;
    } else {
        bar.volume = quote.volume;
    }
    *out = bar;
    return true;
}

int64_t TodayBarOffset(int64_t fileSize, int32_t lastDate, int today)
{
    // Rounds down to whole 32-byte bars: 100 bytes give 96, or 64 when the last bar is today's.
    // Without a whole bar lastDate is ignored.
    const int64_t whole = fileSize > 0 ? fileSize / 32 * 32 : 0;
    if (whole >= 32 && lastDate == today) return whole - 32;
    return whole;
}

bool InfoTextWanted(int32_t hostSize, int64_t localSize)
{
    if (hostSize < 1 || hostSize >= kMaxInfoTextSize) return false;
    return localSize != hostSize;
}

bool InfoChainContinues(int piece, int pieceSize, int64_t received, int32_t announced)
{
    if (piece < pieceSize) return false;
    // With no announced size only a short piece ends the chain. With 4096 announced and pieces of
    // 2048, the second full piece ends it without a further request.
    return announced <= 0 || received < announced;
}

std::string CategoryTextForFile(const char* text, size_t length)
{
    // Built with an explicit length so that zero bytes inside the text survive until they are
    // replaced.
    std::string out(text, length);
    std::replace(out.begin(), out.end(), '\0', ' ');
    out += "\n\n";
    return out;
}
