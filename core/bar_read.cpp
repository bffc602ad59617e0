// The stock table's bar readers: local files of every period, grouping of day bars into longer
// periods, today's bar from the live quote, windows and date ranges.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "base/date_time.h"
#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/capital_table.h"
#include "core/logic/host_checks.h"
#include "core/prices.h"
#include "core/sessions.h"
#include "core/stock_class.h"
#include "core/stock_table.h"

namespace {

constexpr int kMaxDayBarsForPeriods = 30000;

bool IsWarrantType(int type) { return type == ST_SZ_WARRANT || type == ST_SH_WARRANT; }

uint32_t Bits(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Day files of markets 0 and 1 hold the four prices as unsigned integers.
void ConvertIntegerPrices(const STOCKRECORD* stock, BARRECORD* bars, int count)
{
    const int type = GetStockType(stock->market, stock->code);
    const bool thousandths = GetPriceDecimals(stock) == 3 && type != ST_SZ_REPO && type != ST_SH_REPO;
    const double scale = thousandths ? 0.001 : 0.01;
    const bool index = IsIndexStock(stock) != 0;
    for (int i = 0; i < count; ++i) {
        BARRECORD& bar = bars[i];
        bar.open = static_cast<float>(Bits(bar.open) * scale);
        bar.high = static_cast<float>(Bits(bar.high) * scale);
        bar.low = static_cast<float>(Bits(bar.low) * scale);
        bar.close = static_cast<float>(Bits(bar.close) * scale);
        if (!index) bar.extra = 0;
    }
    // Fund prices were quoted in tenths of today's unit until March 2003.
    if (type == ST_SZ_FUND || type == ST_SH_FUND) {
        for (int i = 0; i < count && bars[i].date <= 20030302; ++i) {
            bars[i].open *= 10;
            bars[i].high *= 10;
            bars[i].low *= 10;
            bars[i].close *= 10;
            bars[i].extra = 0;
        }
    }
}

// The last min(capacity, count) day bars with float prices.
int ReadDayBars(const STOCKRECORD* stock, BARRECORD* out, int capacity)
{
    const int n = ReadBarFileTail(GetDayBarPath(stock), out, capacity);
    if (stock->market <= 1) ConvertIntegerPrices(stock, out, n);
    return n;
}

int DayBarsForPeriod(int period, long long capacity, int n)
{
    long long days;
    switch (period) {
    case PERIOD_WEEK: days = capacity * 5; break;
    case PERIOD_MONTH: days = capacity * 24; break;
    case PERIOD_DAYN: days = capacity * std::max(n, 0); break;
    default: days = capacity * 300; break;
    }
    return static_cast<int>(std::min<long long>(days, kMaxDayBarsForPeriods));
}

// Volume of today's quote in the units of the bar files.
uint32_t QuoteVolume(const STOCKRECORD* stock, const QUOTERECORD& quote, bool warrantInHundreds)
{
    const bool index = IsIndexStock(stock) != 0;
    if (warrantInHundreds && IsWarrantType(GetStockType(stock->market, stock->code))) return quote.volume / 100;
    if (!index && IsNonBondStock(stock->market, stock->code))
        return CheckedVolume(static_cast<double>(quote.volume) * stock->unit);
    return quote.volume;
}

BARRECORD TodayBar(const STOCKRECORD* stock, const QUOTERECORD& quote, bool warrantInHundreds)
{
    BARRECORD bar{};
    bar.date = LiveState().todayDate;
    if (quote.last >= 0.0001f && quote.open >= 0.0001f && quote.high >= 0.0001f && quote.low >= 0.0001f) {
        bar.open = quote.open;
        bar.high = quote.high;
        bar.low = quote.low;
        bar.close = quote.last;
    } else {
        bar.open = bar.high = bar.low = bar.close = quote.prevClose;
    }
    bar.volume = QuoteVolume(stock, quote, warrantInHundreds);
    bar.amount = stock->amountMultiplier * quote.amount;
    if (IsIndexStock(stock)) {
        bar.breadth.advancing = static_cast<int16_t>(quote.bidVolume[0]);
        bar.breadth.declining = static_cast<int16_t>(quote.askVolume[0]);
    }
    return bar;
}

void MergeQuoteIntoBar(const STOCKRECORD* stock, const QUOTERECORD& quote, BARRECORD& bar)
{
    bar.high = std::max(static_cast<float>(bar.high), static_cast<float>(quote.high));
    if (quote.low > 0.0001f) bar.low = std::min(static_cast<float>(bar.low), static_cast<float>(quote.low));
    if (quote.last > 0.0001f) bar.close = quote.last;
    bar.volume = CheckedVolume(static_cast<double>(bar.volume) + QuoteVolume(stock, quote, true));
    bar.amount += stock->amountMultiplier * quote.amount;
    bar.date = LiveState().todayDate;
}

int AppendBar(BARRECORD* out, int n, int capacity, const BARRECORD& bar)
{
    if (n >= capacity) {
        memmove(out, out + 1, static_cast<size_t>(capacity - 1) * sizeof(BARRECORD));
        n = capacity - 1;
    }
    out[n] = bar;
    return n + 1;
}

// The bars from the first dated at or after start up to the first dated at or after end (the last
// bar when none is), the latest ones when they are more than the capacity.
int CopyDateRange(const BARRECORD* bars, int count, BARRECORD* out, int capacity, int startDate, int endDate)
{
    int from = 0;
    while (from < count && bars[from].date < startDate) ++from;
    if (from >= count || !out || capacity <= 0) return 0;
    int to = from;
    while (to < count - 1 && bars[to].date < endDate) ++to;
    const int n = std::min(to - from + 1, capacity);
    memcpy(out, bars + (to + 1 - n), static_cast<size_t>(n) * sizeof(BARRECORD));
    return n;
}

int FirstOnOrAfter(const BARRECORD* bars, int count, int date)
{
    return static_cast<int>(
        std::lower_bound(bars, bars + count, date,
                         [](const BARRECORD& bar, int d) { return static_cast<int>(bar.date) < d; }) -
        bars);
}

int FirstAfter(const BARRECORD* bars, int count, int date)
{
    return static_cast<int>(
        std::upper_bound(bars, bars + count, date,
                         [](int d, const BARRECORD& bar) { return d < static_cast<int>(bar.date); }) -
        bars);
}

// Room for at least `size` bars; what the vector holds beyond them is kept, so a loop over many stocks
// clears only the growth.
void GrowTo(std::vector<BARRECORD>& bars, int size)
{
    if (static_cast<int>(bars.size()) < size) bars.resize(static_cast<size_t>(size));
}

// Bars of k five-minute bars each, grouped from the first bar given; a last group short of k is left out.
int GroupFiveMinuteBars(const BARRECORD* five, int got, int k, BARRECORD* out, int capacity)
{
    int groups = 0;
    for (int g = 0; (g + 1) * k <= got && groups < capacity; ++g) {
        const BARRECORD* group = &five[static_cast<size_t>(g) * static_cast<size_t>(k)];
        BARRECORD bar = group[0];
        for (int i = 1; i < k; ++i) {
            bar.high = std::max(static_cast<float>(bar.high), static_cast<float>(group[i].high));
            bar.low = std::min(static_cast<float>(bar.low), static_cast<float>(group[i].low));
            bar.amount += group[i].amount;
            bar.volume += group[i].volume;
        }
        bar.date = group[k - 1].date;
        bar.close = group[k - 1].close;
        out[groups++] = bar;
    }
    return groups;
}

// Today's bar from the live quote merged into the last of `count` bars of the period or appended (the
// oldest bar dropped when the room is full); the number of bars afterwards.
int WithTodayBar(const STOCKRECORD* stock, const QUOTERECORD& current, BARRECORD* out, int count, int capacity,
                 int period)
{
    if (LiveState().closedDayFlag) return count;
    if (period < PERIOD_DAY || period == PERIOD_MIN1 || period == PERIOD_MINN || period > PERIOD_YEAR) return count;
    if (count > 0 && out[count - 1].date >= LiveState().todayDate) return count;
    switch (period) {
    case PERIOD_DAY: return AppendBar(out, count, capacity, TodayBar(stock, current, false));
    case PERIOD_DAYN:
        if (count > 0) MergeQuoteIntoBar(stock, current, out[count - 1]);
        return count;
    default:
        if (count > 0 && GetPeriodKey(out[count - 1].date, period) == GetPeriodKey(LiveState().todayDate, period)) {
            MergeQuoteIntoBar(stock, current, out[count - 1]);
            return count;
        }
        return AppendBar(out, count, capacity, TodayBar(stock, current, true));
    }
}

// The query's window of the first `count` bars moved to the front; its number of bars.
int KeepWindow(BARRECORD* bars, int count, const BarQuery& query)
{
    int begin = 0, end = count;
    switch (query.dates) {
    case BarDates::All: break;
    case BarDates::WithBarBefore:
        if (query.endDate < query.startDate) return 0;
        end = FirstAfter(bars, count, query.endDate);
        begin = FirstOnOrAfter(bars, end, query.startDate);
        if (begin > 0) --begin;
        break;
    case BarDates::ThroughBarAtEnd: {
        while (begin < count && bars[begin].date < query.startDate) ++begin;
        if (begin >= count) return 0;
        int last = begin;
        while (last < count - 1 && bars[last].date < query.endDate) ++last;
        end = last + 1;
        break;
    }
    }
    if (query.skip < 0 || (query.skip > 0 && query.skip >= end - begin)) return 0;
    end -= query.skip;
    if (query.count > 0) begin = std::max(begin, end - query.count);
    if (end <= begin) return 0;
    if (begin > 0) memmove(bars, bars + begin, static_cast<size_t>(end - begin) * sizeof(BARRECORD));
    return end - begin;
}

// How many bars of the period a tail read must hold to reach back to `date`, from the calendar days the
// `count` bars read (oldest first) cover; a quarter more, as trading days are not spread evenly.
long long BarsToReachDate(const BARRECORD* bars, int count, int date)
{
    const int covered = GetDayDiff(static_cast<int>(bars[0].date), static_cast<int>(bars[count - 1].date));
    const int missing = GetDayDiff(date, static_cast<int>(bars[0].date));
    if (covered == INVALID_DAY_DIFF || missing == INVALID_DAY_DIFF || missing <= 0) return 0;
    return count + static_cast<long long>(missing) * count / std::max(covered, 1) * 5 / 4 + 16;
}

}  // namespace

int CStockDataMgr::ReadLocalBars(const STOCKRECORD* stock, BARRECORD* out, int capacity, int period, int n)
{
    if (!stock || !out || capacity <= 0) return 0;
    try {
        if (period >= PERIOD_MIN5 && period <= PERIOD_MIN60) {
            const int k = GetBarMinutes(period, n) / 5;
            if (k == 1) return ReadBarFileTail(GetLc5BarPath(stock), out, capacity);
            const long long want = std::min<long long>(static_cast<long long>(capacity) * k, 0x7FFFFFF);
            std::vector<BARRECORD> five(
                static_cast<size_t>(std::min<long long>(want, GetBarFileCount(GetLc5BarPath(stock)))));
            const int got = ReadBarFileTail(GetLc5BarPath(stock), five.data(), static_cast<int>(five.size()));
            return GroupFiveMinuteBars(five.data(), got, k, out, capacity);
        }
        if (period == PERIOD_DAY) return ReadDayBars(stock, out, capacity);
        if (period == PERIOD_WEEK || period == PERIOD_MONTH || period == PERIOD_DAYN || period == PERIOD_QUARTER ||
            period == PERIOD_YEAR) {
            // Room for the day bars the file holds, not for all the period could group: a week series of a
            // 2,500-day file would ask for 12,505 bars, a month series for 30,000.
            int days = DayBarsForPeriod(period, capacity, n);
            if (days <= 0) return 0;
            days = std::min(days, GetBarFileCount(GetDayBarPath(stock)));
            std::vector<BARRECORD> day(static_cast<size_t>(std::max(days, 1)));
            const int got = ReadDayBars(stock, day.data(), days);
            return GroupBarsByPeriod(day.data(), out, capacity, got, period, stock, stock->market, n);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 0;
}

int CStockDataMgr::GroupBarsByPeriod(const BARRECORD* dayBars, BARRECORD* out, int capacity, int dayCount, int period,
                                     const STOCKRECORD* stock, int market, int n)
{
    if (!out || capacity <= 0) return 0;
    memset(out, 0, static_cast<size_t>(capacity) * sizeof(BARRECORD));
    if (!dayBars || dayCount <= 0) return 0;
    if (period == PERIOD_DAYN && n < 1) return 0;
    const int stockMarket = stock ? stock->market : market;
    const bool index = stock && IsIndexStock(stock);
    const bool warrant = stock && IsWarrantType(GetStockType(stockMarket, stock->code));
    int groups = 0;
    int inGroup = 0;
    int key = 0;
    for (int i = 0; i < dayCount; ++i) {
        const BARRECORD& day = dayBars[i];
        // A weekday's week key is the week's Friday, so a later date of the same month up to four days before
        // a key is a weekday of that week (a weekend day keys itself): most days skip the calendar arithmetic.
        const int date = day.date;
        const bool sameWeek = period == PERIOD_WEEK && inGroup > 0 && date >= static_cast<int>(dayBars[i - 1].date) &&
                              date <= key && date >= key - 4 && date / 100 == key / 100 && date % 100 >= 1;
        const int dayKey = sameWeek ? key : GetPeriodKey(date, period);
        const bool starts = inGroup == 0 || (period == PERIOD_DAYN ? inGroup >= n : dayKey != key);
        if (starts) {
            if (groups == capacity) break;
            BARRECORD& bar = out[groups++];
            bar = day;
            bar.volume = warrant ? day.volume / 100 : day.volume;
            inGroup = 1;
            key = dayKey;
            continue;
        }
        BARRECORD& bar = out[groups - 1];
        bar.date = day.date;
        bar.close = day.close;
        if (Bits(day.high) > Bits(bar.high)) bar.high = day.high;
        if (Bits(day.low) < Bits(bar.low)) bar.low = day.low;
        bar.amount += day.amount;
        bar.volume += warrant ? day.volume / 100 : day.volume;
        if (index) {
            bar.breadth.advancing = static_cast<int16_t>(bar.breadth.advancing + day.breadth.advancing);
            bar.breadth.declining = static_cast<int16_t>(bar.breadth.declining + day.breadth.declining);
        } else {
            bar.extra = day.extra;
        }
        ++inGroup;
    }
    return groups;
}

int CStockDataMgr::ReadBars(STOCKRECORD* stock, BARRECORD* out, int capacity, int period, QUOTERECORD* quote,
                            void** reserved, int n)
{
    if (reserved) *reserved = nullptr;
    QUOTERECORD current{};
    if (stock) GetStockQuote(stock, &current);
    if (quote) *quote = current;
    int count = ReadLocalBars(stock, out, capacity, period, n);
    if (!stock || !out || capacity <= 0) return count;
    return WithTodayBar(stock, current, out, count, capacity, period);
}

int CStockDataMgr::GetLocalBarCount(const STOCKRECORD* stock, int period, int n)
{
    if (!stock) return 1;
    switch (period) {
    case PERIOD_MIN5:
    case PERIOD_MIN15:
    case PERIOD_MIN30:
    case PERIOD_MIN60: return GetBarFileCount(GetLc5BarPath(stock)) / (GetBarMinutes(period, n) / 5) + 1;
    case PERIOD_DAY:
    case PERIOD_WEEK:
    case PERIOD_MONTH:
    case PERIOD_QUARTER:
    case PERIOD_YEAR: return GetBarFileCount(GetDayBarPath(stock)) + 1;
    case PERIOD_DAYN: return GetBarFileCount(GetDayBarPath(stock)) / std::max(n, 1) + 1;
    case PERIOD_MIN1:
    case PERIOD_MINN: return 0;
    default: return 1;
    }
}

int CStockDataMgr::ReadSeriesTail(STOCKRECORD* stock, const BarQuery& query, int want, std::vector<BARRECORD>& bars,
                                  bool* whole, DayBarsLeft* left)
{
    *whole = true;
    if (left) *left = DayBarsLeft();
    const int period = query.period;
    QUOTERECORD current{};
    if (query.withToday) GetStockQuote(stock, &current);
    want = std::max(want, 1);
    if (period == PERIOD_DAY) {
        GrowTo(bars, want);
        int count = ReadDayBars(stock, bars.data(), want);
        *whole = count < want;
        if (query.withToday) count = WithTodayBar(stock, current, bars.data(), count, want, period);
        return count;
    }
    if (period >= PERIOD_MIN5 && period <= PERIOD_MIN60) {
        // Whole groups counted from the file's first bar: the read starts on a group's first bar.
        const int k = std::max(GetBarMinutes(period, query.n) / 5, 1);
        const std::string path = GetLc5BarPath(stock);
        const int fileBars = GetBarFileCount(path);
        const int groups = fileBars / k;
        const int skipped = std::max(groups - want, 0);
        *whole = skipped == 0;
        const int count = fileBars - skipped * k;
        if (k == 1) {
            GrowTo(bars, std::max(count, 1));
            return ReadBarFileTail(path, bars.data(), count);
        }
        std::vector<BARRECORD> five(static_cast<size_t>(std::max(count, 1)));
        const int got = ReadBarFileTail(path, five.data(), count);
        GrowTo(bars, std::max(groups - skipped, 1));
        return GroupFiveMinuteBars(five.data(), got, k, bars.data(), groups - skipped);
    }
    if (!IsPeriodBarPeriod(period) || (period == PERIOD_DAYN && query.n < 1))
        return ReadSeries(stock, BarQuery(query).Dates(BarDates::All, 0, 0).Last(0, 0), bars);

    // The whole series groups the file's last `all` day bars; a tail read of fewer starts on a group's first
    // day (N-day bars count from the first day of the whole series), or leaves out its first group, which
    // may lack the days before the read.
    const std::string path = GetDayBarPath(stock);
    const int fileDays = GetBarFileCount(path);
    // The local bar count of the period (GetLocalBarCount), from the day count just taken.
    const int localBars = period == PERIOD_DAYN ? fileDays / std::max(query.n, 1) + 1 : fileDays + 1;
    const int all = std::min(fileDays, DayBarsForPeriod(period, std::max(localBars, 1), query.n));
    const int perBar = DaysPerPeriodBar(period, query.n);
    long long days = (static_cast<long long>(want) + 2) * perBar;
    int count = 0;
    for (;;) {
        int read = static_cast<int>(std::min<long long>(days, std::max(all, 0)));
        if (period == PERIOD_DAYN) read = all - (all - read) / perBar * perBar;
        *whole = read >= all;
        // The day bars go behind the room of the period bars, in the caller's vector, whose memory stays
        // from one read to the next (a fresh buffer costs more than the read under the emulation layer).
        const int room = std::max(read, 1) + 1;
        GrowTo(bars, 2 * room);
        BARRECORD* day = bars.data() + room;
        const int got = ReadDayBars(stock, day, read);
        if (left) *left = DayBarsLeft{room, std::max(got, 0), read >= fileDays, fileDays};
        count = GroupBarsByPeriod(day, bars.data(), room, got, period, stock, stock->market, query.n);
        if (!*whole && period != PERIOD_DAYN && count > 0) {
            memmove(bars.data(), bars.data() + 1, static_cast<size_t>(count - 1) * sizeof(BARRECORD));
            --count;
        }
        if (*whole || count >= want) break;
        days *= 2;
    }
    if (query.withToday) count = WithTodayBar(stock, current, bars.data(), count, count + 1, period);
    return count;
}

int CStockDataMgr::ReadSeries(STOCKRECORD* stock, const BarQuery& query, std::vector<BARRECORD>& bars,
                              DayBarsLeft* left)
{
    if (left) *left = DayBarsLeft();
    // A window reads from the file's tail: the newest bars it keeps, or, for a date range of a period that
    // counts days, enough bars that the first read lies before the range (or the whole series). A range
    // from before any calendar date (a screening's 0) is the whole series, read at once; a read that falls
    // short of the range's start is followed by one of the bars its dates say are missing, with a margin.
    const bool dayBased = query.period == PERIOD_DAY || IsPeriodBarPeriod(query.period);
    const bool byCount = query.dates == BarDates::All && query.count > 0 && query.skip >= 0;
    const bool byDates = query.dates != BarDates::All && dayBased;
    if (byCount || byDates) {
        long long want = byCount ? static_cast<long long>(query.count) + query.skip
                                 : static_cast<long long>(std::max(query.expected, 0)) + 2;
        want = std::max<long long>(want, byDates ? 16 : 1);
        // The whole series' bars, which the file's size tells without opening it.
        const auto wholeBars = [&] {
            return static_cast<long long>(std::max(GetLocalBarCount(stock, query.period, query.n), 1));
        };
        if (byDates && !IsValidDate(query.startDate)) want = wholeBars();
        for (;;) {
            bool whole = true;
            const int got = ReadSeriesTail(stock, query, static_cast<int>(std::min<long long>(want, 0x7FFFFFF)), bars,
                                           &whole, left);
            if (whole || got <= 0 || byCount || static_cast<int>(bars[0].date) < query.startDate) return got;
            want = std::max(want * 2, BarsToReachDate(bars.data(), got, query.startDate));
            want = std::min(want, wholeBars());
        }
    }
    if (IsPeriodBarPeriod(query.period) && (query.period != PERIOD_DAYN || query.n >= 1)) {
        // The whole series of a period that groups day bars, with the day bars in the caller's vector.
        bool whole = true;
        return ReadSeriesTail(stock, query, 0x7FFFFFF, bars, &whole, left);
    }
    const int capacity = std::max(GetLocalBarCount(stock, query.period, query.n), 1);
    GrowTo(bars, capacity);
    if (query.withToday) return ReadBars(stock, bars.data(), capacity, query.period, nullptr, nullptr, query.n);
    return ReadLocalBars(stock, bars.data(), capacity, query.period, query.n);
}

bool CStockDataMgr::ReadAdjustedPeriodSeries(STOCKRECORD* stock, const BarQuery& query, std::vector<BARRECORD>& bars)
{
    const int period = query.period;
    if (query.quoteHostOnline || query.adjust == BarAdjust::None || query.dates != BarDates::All ||
        (period != PERIOD_WEEK && period != PERIOD_MONTH && period != PERIOD_QUARTER && period != PERIOD_YEAR) ||
        IsIndexStock(stock) || !m_capital || m_capital->LoadGbbq() < 0)
        return false;
    const int fileDays = GetBarFileCount(GetDayBarPath(stock));
    if (fileDays <= 0 || fileDays > kMaxDayBarsForPeriods) return false;
    const bool forward = query.adjust == BarAdjust::Forward;
    // The newest bars come from the day file's tail (an adjusted day depends on the capital changes alone, the
    // same in a tail as in the whole file), less its first period bar, which may lack the days before the read.
    const long long wanted = static_cast<long long>(std::max(query.count, 0)) + std::max(query.skip, 0) + 1;
    long long read = query.count > 0 ? (wanted + 2) * DaysPerPeriodBar(period, 0) : fileDays;
    int first = 0, groups = 0;
    BARRECORD* days = nullptr;
    for (;;) {
        read = std::min<long long>(read, fileDays);
        // The period bars in front of the caller's vector, the day bars behind their room.
        const int room = static_cast<int>(read) + 1;
        GrowTo(bars, 2 * room);
        days = bars.data() + room;
        const int got = ReadDayBars(stock, days, static_cast<int>(read));
        if (got <= 0) return false;
        // Adjusting moves no date: the adjusted days group into the bars of the plain series, whose window
        // the query counts from the end.
        m_capital->AdjustDayBars(stock, days, 0, got - 1, got, forward ? 1 : 2, PERIOD_DAY);
        groups = GroupBarsByPeriod(days, bars.data(), room, got, period, stock, stock->market, 0);
        first = read < fileDays ? 1 : 0;
        if (!first || groups - first >= wanted) break;
        read *= 2;
    }
    int window = groups - first;
    if (query.withToday || query.skip != 0 || query.count > 0) {
        // The window of the series with today's bar, counted over a copy where the day bars were.
        BARRECORD* plain = days;
        memcpy(plain, bars.data() + first, static_cast<size_t>(groups - first) * sizeof(BARRECORD));
        if (query.withToday) {
            QUOTERECORD current{};
            GetStockQuote(stock, &current);
            window = WithTodayBar(stock, current, plain, window, window + 1, period);
        }
        window = KeepWindow(plain, window, query);
    }
    const int kept = std::min(groups - first, window);
    if (kept > 0 && kept < groups)
        memmove(bars.data(), bars.data() + (groups - kept), static_cast<size_t>(kept) * sizeof(BARRECORD));
    bars.resize(static_cast<size_t>(std::max(kept, 0)));
    return true;
}

void CStockDataMgr::StockBars(STOCKRECORD* stock, const BarQuery& query, std::vector<BARRECORD>& bars)
{
    if (!stock) {
        bars.clear();
        return;
    }
    try {
        if (ReadAdjustedPeriodSeries(stock, query, bars)) return;
        DayBarsLeft left;
        int n = ReadSeries(stock, query, bars, &left);
        n = KeepWindow(bars.data(), std::clamp(n, 0, static_cast<int>(bars.size())), query);
        if (n > 0 && query.adjust != BarAdjust::None) n = std::clamp(AdjustBars(stock, bars, n, query, &left), 0, n);
        bars.resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        bars.clear();
    }
}

std::vector<BARRECORD> CStockDataMgr::StockBars(STOCKRECORD* stock, const BarQuery& query)
{
    std::vector<BARRECORD> bars;
    StockBars(stock, query, bars);
    return bars;
}

int CStockDataMgr::ReadExdBars(const STOCKRECORD* stock, BARRECORD* out, int capacity, int startDate, int endDate)
{
    const std::string path = GetExdBarPath(stock);
    const int total = GetBarFileCount(path);
    if (total <= 0) return 0;
    try {
        std::vector<BARRECORD> all(static_cast<size_t>(total));
        const int read = ReadBarFileTail(path, all.data(), total);
        return CopyDateRange(all.data(), read, out, capacity, startDate, endDate);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
