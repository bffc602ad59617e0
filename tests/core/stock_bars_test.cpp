// StockBars over the synthetic market with its bar files and capital changes: every combination of
// period, today's bar, adjustment and link against the bars the table's readers and the capital table
// give step by step (the way callers read them before there was one call), the forward and backward
// day bars against the events applied one by one to the file's bars, and the date and count windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bar_test_util.h"
#include "core/capital_table.h"
#include "core/stock_class.h"
#include "tests/harness/file_opens.h"
#include "tests/harness/scoped_value.h"
#include "tools/fixture/bars_fixture.h"

namespace {

constexpr int kToday = 20240610;  // the Monday after the fixture's data date (a Friday)

struct SettingsGuard {
    CapitalSettings saved = LiveState().capital;
    ~SettingsGuard() { LiveState().capital = saved; }
};

int CapitalMode(BarAdjust adjust) { return adjust == BarAdjust::Forward ? 1 : adjust == BarAdjust::Backward ? 2 : 0; }

const char* AdjustName(BarAdjust adjust)
{
    return adjust == BarAdjust::Forward ? "forward" : adjust == BarAdjust::Backward ? "backward" : "none";
}

bool SameBar(const BARRECORD& a, const BARRECORD& b) { return memcmp(&a, &b, sizeof a) == 0; }

// The adjustment the stock table applied before it took a query: day bars through the capital table,
// intraday bars of one year likewise; offline N-day bars with their own adjustment and week and longer
// bars regrouped from the adjusted local day bars, online those bars adjusted as they are with every
// bar but the first rebuilt from the adjusted day bars (the newest one only once the files hold the data date's
// day or the day's download is in).
void AdjustAsBefore(CStockDataMgr& table, const STOCKRECORD* stock, std::vector<BARRECORD>& bars, int period, int mode,
                    bool online)
{
    CCapitalTable& capital = *table.GetCapitalTable();
    const int count = static_cast<int>(bars.size());
    if (count == 0 || IsIndexStock(stock)) return;
    if (period == PERIOD_MIN5) {
        capital.AdjustIntradayBars(stock, bars.data(), 0, count - 1, count, mode, 0);
        return;
    }
    if (period == PERIOD_DAY) {
        capital.AdjustDayBars(stock, bars.data(), 0, count - 1, count, mode, period);
        return;
    }
    std::vector<BARRECORD> days(static_cast<size_t>(table.GetLocalBarCount(stock, PERIOD_DAY, 0)));
    days.resize(
        static_cast<size_t>(table.ReadLocalBars(stock, days.data(), static_cast<int>(days.size()), PERIOD_DAY, 0)));
    const int dayCount = static_cast<int>(days.size());
    if (!online && (period == PERIOD_DAYN || dayCount == 0)) {
        capital.AdjustDayBars(stock, bars.data(), 0, count - 1, count, mode, period);
        return;
    }
    if (!online) {
        capital.AdjustDayBars(stock, days.data(), 0, dayCount - 1, dayCount, mode, PERIOD_DAY);
        std::vector<BARRECORD> grouped(days.size());
        const int groups =
            table.GroupBarsByPeriod(days.data(), grouped.data(), dayCount, dayCount, period, stock, stock->market, 0);
        const int kept = std::min(groups, count);
        bars.assign(grouped.begin() + (groups - kept), grouped.begin() + groups);
        return;
    }
    capital.AdjustDayBars(stock, bars.data(), 0, count - 1, count, mode, period);
    if (dayCount == 0) return;
    int from = 0;
    if (mode == 2) {
        if (days[0].date > bars[0].date) return;
        while (from < dayCount && days[static_cast<size_t>(from)].date < bars[0].date) ++from;
    }
    const int cutCount = dayCount - from;
    if (cutCount <= 0) return;
    BARRECORD* cut = days.data() + from;
    capital.AdjustDayBars(stock, cut, 0, cutCount - 1, cutCount, mode, PERIOD_DAY);
    const bool complete = GetLastLocalDayDate() >= LiveState().dataDate || LiveState().downloadedTodayFlag;
    table.BuildPeriodBars(bars.data(), count, cut, cutCount, period, complete,
                          GetStockType(stock->market, stock->code));
}

// The bars of a query read the way the callers did it before: the readers, then the adjustment.
std::vector<BARRECORD> AsBefore(CStockDataMgr& table, STOCKRECORD* stock, const BarQuery& query)
{
    const int capacity = std::max(table.GetLocalBarCount(stock, query.period, query.n), 1);
    std::vector<BARRECORD> bars(static_cast<size_t>(capacity));
    const int n = query.withToday
                      ? table.ReadBars(stock, bars.data(), capacity, query.period, nullptr, nullptr, query.n)
                      : table.ReadLocalBars(stock, bars.data(), capacity, query.period, query.n);
    bars.resize(static_cast<size_t>(std::max(n, 0)));
    if (query.adjust != BarAdjust::None)
        AdjustAsBefore(table, stock, bars, query.period, CapitalMode(query.adjust), query.quoteHostOnline);
    return bars;
}

// Day bars adjusted event by event: forward, an event dated after a bar and in force today moves it
// (oldest event first); backward, an event dated on or before a bar moves it (newest event first).
std::vector<BARRECORD> EventByEvent(const std::vector<BARRECORD>& plain, const std::vector<CAPITALEVENT>& events,
                                    BarAdjust adjust)
{
    std::vector<BARRECORD> bars = plain;
    if (bars.empty()) return bars;
    const auto forward = [](const CAPITALEVENT& e, double p) {
        if (e.type == 11) return e.value[2] > 1.0f ? p / e.value[2] : p;
        const double base = 10.0 + e.value[CE_BONUS] + e.value[CE_RIGHTS_SHARES];
        return (10.0 * p - e.value[CE_CASH] + e.value[CE_RIGHTS_SHARES] * e.value[CE_RIGHTS_PRICE]) / base;
    };
    const auto backward = [](const CAPITALEVENT& e, double p) {
        if (e.type == 11) return e.value[2] > 1.0f ? p * e.value[2] : p;
        return ((10.0 + e.value[CE_BONUS] + e.value[CE_RIGHTS_SHARES]) * p + e.value[CE_CASH] -
                e.value[CE_RIGHTS_SHARES] * e.value[CE_RIGHTS_PRICE]) *
               0.1;
    };
    for (BARRECORD& bar : bars) {
        double price[4] = {bar.open, bar.high, bar.low, bar.close};
        if (adjust == BarAdjust::Forward) {
            for (const CAPITALEVENT& e : events)
                if (bar.date < e.date && e.date <= kToday)
                    for (double& p : price) p = forward(e, p);
        } else {
            for (auto e = events.rbegin(); e != events.rend(); ++e)
                if (e->date <= bar.date)
                    for (double& p : price) p = backward(*e, p);
        }
        bar.open = static_cast<float>(price[0]);
        bar.high = static_cast<float>(price[1]);
        bar.low = static_cast<float>(price[2]);
        bar.close = static_cast<float>(price[3]);
    }
    return bars;
}

class StockBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        LiveState().todayDate = kToday;
        LiveState().downloadedTodayFlag = true;
        fixture::Options options;
        options.writeBars = true;
        options.dayBars = 1000;
        folder = std::make_unique<BarFolder>(options);
        table.SetCapitalTable(&capital);
        ASSERT_EQ(table.LoadStockTables(false), 1);
        ASSERT_GT(capital.LoadGbbq(), 0);
        // The load closes a day that is not the data date; this one trades, its bar not yet in the files.
        LiveState().closedDayFlag = false;
    }

    // Every step-th stock of both markets: indices, stocks with distributions and splits, funds.
    std::vector<STOCKRECORD*> Sample(int step)
    {
        std::vector<STOCKRECORD*> stocks;
        for (int i = 0; i < table.GetStockCount(10); i += step) stocks.push_back(table.GetStockByIndex(i));
        return stocks;
    }

    // The stock's distributions and splits, oldest first.
    std::vector<CAPITALEVENT> PriceEvents(const STOCKRECORD* stock)
    {
        std::vector<CAPITALEVENT> all(256);
        all.resize(static_cast<size_t>(table.GetCapitalEvents(stock, all.data(), static_cast<int>(all.size()))));
        std::vector<CAPITALEVENT> events;
        for (const CAPITALEVENT& e : all)
            if (e.type == 1 || e.type == 11) events.push_back(e);
        return events;
    }

    ScopedValue<int> keepToday = KeepValue(LiveState().todayDate);
    ScopedValue<bool> keepClosed = KeepValue(LiveState().closedDayFlag);
    ScopedValue<bool> keepDownloaded = KeepValue(LiveState().downloadedTodayFlag);
    ScopedValue<bool> keepOnline = KeepValue(LiveState().quoteHostOnline);
    SettingsGuard settings;
    std::unique_ptr<BarFolder> folder;
    CCapitalTable capital;
    CStockDataMgr table;
};

TEST_F(StockBars, EveryOptionGivesTheBarsOfTheReadersAndTheCapitalTable)
{
    const struct {
        int period, n;
    } periods[] = {{PERIOD_DAY, 0}, {PERIOD_WEEK, 0}, {PERIOD_MONTH, 0}, {PERIOD_DAYN, 3}, {PERIOD_MIN5, 0}};
    const std::vector<STOCKRECORD*> sample = Sample(20);
    int compared = 0, adjustedAndMoved = 0, todayAppended = 0;
    for (const auto& p : periods)
        for (bool withToday : {false, true})
            for (BarAdjust adjust : {BarAdjust::None, BarAdjust::Forward, BarAdjust::Backward})
                for (bool online : {false, true}) {
                    BarQuery query = BarQuery().Period(p.period, p.n).Adjusted(adjust, online);
                    if (!withToday) query.WithoutToday();
                    // The run's own flag says the opposite: only the query's counts.
                    LiveState().quoteHostOnline = !online;
                    for (STOCKRECORD* stock : sample) {
                        SCOPED_TRACE(std::string(stock->code) + " period " + std::to_string(p.period) +
                                     (withToday ? " with today " : " local ") + AdjustName(adjust) +
                                     (online ? " online" : " offline"));
                        const std::vector<BARRECORD> want = AsBefore(table, stock, query);
                        const std::vector<BARRECORD> got = table.StockBars(stock, query);
                        ASSERT_EQ(got.size(), want.size());
                        for (size_t i = 0; i < got.size(); ++i)
                            ASSERT_TRUE(SameBar(got[i], want[i])) << "bar " << i << " of " << got.size();
                        ++compared;
                        if (adjust != BarAdjust::None && !got.empty()) {
                            const std::vector<BARRECORD> plain =
                                table.StockBars(stock, BarQuery(query).Adjusted(BarAdjust::None, online));
                            adjustedAndMoved += plain.size() == got.size() && !SameBar(plain.front(), got.front());
                        }
                        todayAppended +=
                            withToday && p.period == PERIOD_DAY && !got.empty() && got.back().date == kToday;
                    }
                }
    const int stocks = static_cast<int>(sample.size());
    EXPECT_EQ(compared, 60 * stocks);
    EXPECT_GT(adjustedAndMoved, 2 * stocks);
    EXPECT_EQ(todayAppended, 6 * stocks);
}

// Day bars, with and without today's bar, adjusted both ways (the link does not matter for them):
// the file's bars, then each event applied on its own.
TEST_F(StockBars, DayBarsFollowTheFileAndTheCapitalEvents)
{
    int withEvents = 0;
    for (STOCKRECORD* stock : Sample(6)) {
        SCOPED_TRACE(stock->code);
        const std::vector<BARRECORD> file = ReadBarsOf(GetDayBarPath(stock));
        const std::vector<CAPITALEVENT> events = IsIndexStock(stock) ? std::vector<CAPITALEVENT>() : PriceEvents(stock);
        withEvents += !events.empty();
        for (bool withToday : {false, true}) {
            BarQuery query;
            if (!withToday) query.WithoutToday();
            const std::vector<BARRECORD> plain = table.StockBars(stock, query);
            ASSERT_EQ(plain.size(), file.size() + (withToday ? 1 : 0));
            for (size_t i = 0; i < file.size(); ++i) ASSERT_EQ(plain[i].date, file[i].date);
            if (withToday) {
                QUOTERECORD quote{};
                table.GetStockQuote(stock, &quote);
                EXPECT_EQ(plain.back().date, kToday);
                const bool traded =
                    quote.last >= 0.0001f && quote.open >= 0.0001f && quote.high >= 0.0001f && quote.low >= 0.0001f;
                EXPECT_EQ(plain.back().close, traded ? quote.last : quote.prevClose);
            }
            for (BarAdjust adjust : {BarAdjust::Forward, BarAdjust::Backward})
                for (bool online : {false, true}) {
                    SCOPED_TRACE(std::string(withToday ? "with today " : "local ") + AdjustName(adjust) +
                                 (online ? " online" : " offline"));
                    const std::vector<BARRECORD> got = table.StockBars(stock, BarQuery(query).Adjusted(adjust, online));
                    const std::vector<BARRECORD> want = EventByEvent(plain, events, adjust);
                    ASSERT_EQ(got.size(), want.size());
                    for (size_t i = 0; i < got.size(); ++i) {
                        const float prices[2][4] = {{got[i].open, got[i].high, got[i].low, got[i].close},
                                                    {want[i].open, want[i].high, want[i].low, want[i].close}};
                        for (int k = 0; k < 4; ++k)
                            ASSERT_NEAR(prices[0][k], prices[1][k], 1e-5 * std::max(1.0f, std::fabs(prices[1][k])))
                                << "bar " << i << " price " << k;
                        ASSERT_EQ(got[i].date, want[i].date);
                        ASSERT_EQ(got[i].volume, want[i].volume);
                    }
                }
        }
    }
    EXPECT_GT(withEvents, 10);
}

// The windows cut from the whole series, before the adjustment, which covers just the bars kept.
TEST_F(StockBars, WindowsAreCutFromTheSeriesBeforeTheAdjustment)
{
    const int end = 20240607;
    const struct {
        BarDates dates;
        int start, end, expected;
    } ranges[] = {
        {BarDates::WithBarBefore, end - 10000, end, 250},       // a year to the data date
        {BarDates::WithBarBefore, end - 10000, end, 0},         // a guess far too small: the read grows
        {BarDates::WithBarBefore, end - 5000, end - 1000, 60},  // inside the file
        {BarDates::WithBarBefore, 19000101, end - 20000, 10},   // from before the first bar
        {BarDates::WithBarBefore, 19000101, end - 50000, 10},   // all before the first bar
        {BarDates::WithBarBefore, end + 1, end + 300, 5},       // after the last file bar
        {BarDates::WithBarBefore, end, end - 1, 5},             // an end before the start
        {BarDates::ThroughBarAtEnd, end - 10000, end - 1002, 0},
        {BarDates::ThroughBarAtEnd, end + 1, 99991231, 0},
        {BarDates::ThroughBarAtEnd, 0, 99991231, 0},
    };
    for (STOCKRECORD* stock : Sample(24)) {
        for (bool withToday : {false, true}) {
            BarQuery all;
            if (!withToday) all.WithoutToday();
            const std::vector<BARRECORD> series = table.StockBars(stock, all);
            for (const auto& r : ranges) {
                SCOPED_TRACE(std::string(stock->code) + (withToday ? " with today " : " local ") +
                             std::to_string(r.start) + ".." + std::to_string(r.end));
                // The window by plain scans over the series.
                size_t from = 0, to = 0;
                if (r.dates == BarDates::WithBarBefore) {
                    while (to < series.size() && series[to].date <= r.end) ++to;
                    while (from < to && series[from].date < r.start) ++from;
                    from = from > 0 ? from - 1 : 0;
                    if (r.end < r.start) from = to = 0;
                } else {
                    while (from < series.size() && series[from].date < r.start) ++from;
                    to = from;
                    while (to + 1 < series.size() && series[to].date < r.end) ++to;
                    to = from < series.size() ? to + 1 : from;
                }
                std::vector<BARRECORD> want(series.begin() + static_cast<std::ptrdiff_t>(from),
                                            series.begin() + static_cast<std::ptrdiff_t>(std::max(from, to)));
                BarQuery query = BarQuery(all).Dates(r.dates, r.start, r.end, r.expected);
                std::vector<BARRECORD> got = table.StockBars(stock, query);
                ASSERT_EQ(got.size(), want.size());
                for (size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(SameBar(got[i], want[i])) << i;

                // Adjusted, the window's own bars are adjusted as a whole.
                AdjustAsBefore(table, stock, want, PERIOD_DAY, 1, false);
                got = table.StockBars(stock, BarQuery(query).Adjusted(BarAdjust::Forward, false));
                ASSERT_EQ(got.size(), want.size());
                for (size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(SameBar(got[i], want[i])) << i;

                // The last bars of the window, a few before its end skipped.
                for (int count : {1, 7}) {
                    for (int skip : {0, 2}) {
                        const std::vector<BARRECORD> last = table.StockBars(stock, BarQuery(query).Last(count, skip));
                        const size_t window = std::max(from, to) - from;
                        const size_t ends = window > static_cast<size_t>(skip) ? window - static_cast<size_t>(skip) : 0;
                        const size_t kept = std::min(ends, static_cast<size_t>(count));
                        ASSERT_EQ(last.size(), kept) << count << " " << skip;
                        for (size_t i = 0; i < kept; ++i) ASSERT_TRUE(SameBar(last[i], series[from + ends - kept + i]));
                    }
                }
            }
        }
    }
}

// The intraday adjustment as the stock table applies it: the bars from the last turn of the year on in
// the current year's terms, the year before it in its own.
void AdjustIntradayAsBefore(CCapitalTable& capital, const STOCKRECORD* stock, std::vector<BARRECORD>& bars, int mode)
{
    const int count = static_cast<int>(bars.size());
    const auto lastTurn = [&](int from, int to) {
        for (int i = to; i > from; --i)
            if (bars[static_cast<size_t>(i)].time.monthDay < bars[static_cast<size_t>(i - 1)].time.monthDay) return i;
        return -1;
    };
    const int turn = lastTurn(0, count - 1);
    if (turn < 0) {
        capital.AdjustIntradayBars(stock, bars.data(), 0, count - 1, count, mode, 0);
        return;
    }
    capital.AdjustIntradayBars(stock, bars.data(), turn, count - 1, count, mode, 0);
    const int before = lastTurn(0, turn - 1);
    capital.AdjustIntradayBars(stock, bars.data(), before < 0 ? 0 : before, turn - 1, count, mode, 1);
}

// A query's bars from the whole series: every bar of the files (with today's when asked), the window cut
// by plain scans, the count and skip, then the adjustment over the bars kept.
std::vector<BARRECORD> WindowOfWholeRead(CStockDataMgr& table, STOCKRECORD* stock, const BarQuery& query)
{
    const int capacity = std::max(table.GetLocalBarCount(stock, query.period, query.n), 1);
    std::vector<BARRECORD> series(static_cast<size_t>(capacity));
    const int n = query.withToday
                      ? table.ReadBars(stock, series.data(), capacity, query.period, nullptr, nullptr, query.n)
                      : table.ReadLocalBars(stock, series.data(), capacity, query.period, query.n);
    series.resize(static_cast<size_t>(std::clamp(n, 0, capacity)));
    const auto date = [&](size_t i) { return static_cast<int>(series[i].date); };
    size_t from = 0, to = series.size();
    if (query.dates == BarDates::WithBarBefore) {
        to = 0;
        while (to < series.size() && date(to) <= query.endDate) ++to;
        while (from < to && date(from) < query.startDate) ++from;
        from = from > 0 ? from - 1 : 0;
        if (query.endDate < query.startDate) from = to = 0;
    } else if (query.dates == BarDates::ThroughBarAtEnd) {
        while (from < series.size() && date(from) < query.startDate) ++from;
        to = from;
        while (to + 1 < series.size() && date(to) < query.endDate) ++to;
        to = from < series.size() ? to + 1 : from;
    }
    const size_t skip = static_cast<size_t>(std::max(query.skip, 0));
    if (query.skip < 0 || (skip > 0 && skip >= to - from)) return {};
    to -= skip;
    if (query.count > 0 && to - from > static_cast<size_t>(query.count)) from = to - static_cast<size_t>(query.count);
    std::vector<BARRECORD> bars(series.begin() + static_cast<std::ptrdiff_t>(from),
                                series.begin() + static_cast<std::ptrdiff_t>(to));
    if (query.adjust == BarAdjust::None || bars.empty() || IsIndexStock(stock)) return bars;
    const int mode = CapitalMode(query.adjust);
    if (query.period <= PERIOD_MIN60 || query.period == PERIOD_MIN1 || query.period == PERIOD_MINN)
        AdjustIntradayAsBefore(*table.GetCapitalTable(), stock, bars, mode);
    else
        AdjustAsBefore(table, stock, bars, query.period, mode, query.quoteHostOnline);
    return bars;
}

// Every period, with and without today's bar, through every kind of window (the newest bars, a few before the
// end skipped, date ranges of each kind and the two together), unadjusted and adjusted both ways on either link:
// the bars of the whole series' window.
TEST_F(StockBars, EveryWindowOfEveryPeriodIsTheWindowOfTheWholeSeries)
{
    const struct {
        int period, n;
    } periods[] = {{PERIOD_DAY, 0},  {PERIOD_WEEK, 0},  {PERIOD_MONTH, 0}, {PERIOD_QUARTER, 0},
                   {PERIOD_YEAR, 0}, {PERIOD_DAYN, 45}, {PERIOD_MIN5, 0},  {PERIOD_MIN60, 0}};
    const int end = 20240607;  // the fixture's data date
    const struct {
        BarDates dates;
        int start, end, expected, count, skip;
        bool adjusted;  // also adjusted, both ways on either link
    } windows[] = {
        {BarDates::All, 0, 0, 0, 0, 0, true},
        {BarDates::All, 0, 0, 0, 130, 0, true},
        {BarDates::All, 0, 0, 0, 7, 2, true},
        {BarDates::All, 0, 0, 0, 100000, 0, false},
        {BarDates::All, 0, 0, 0, 3, 100000, false},
        {BarDates::WithBarBefore, end - 10000, end, 250, 0, 0, true},
        {BarDates::WithBarBefore, end - 10000, end, 0, 0, 0, false},         // a guess far too small: the read grows
        {BarDates::WithBarBefore, end - 5000, end - 1000, 60, 0, 0, false},  // inside the files
        {BarDates::WithBarBefore, 19000101, end - 20000, 10, 0, 0, false},   // from before the first bar
        {BarDates::WithBarBefore, end - 10000, end, 250, 7, 2, false},
        {BarDates::ThroughBarAtEnd, end - 10000, end - 1002, 0, 0, 0, true},
    };
    const struct {
        BarAdjust adjust;
        bool online;
    } adjustments[] = {{BarAdjust::None, false},
                       {BarAdjust::Forward, false},
                       {BarAdjust::Forward, true},
                       {BarAdjust::Backward, false},
                       {BarAdjust::Backward, true}};
    const std::vector<STOCKRECORD*> sample = Sample(70);
    int compared = 0, nonEmpty = 0, moved = 0;
    for (STOCKRECORD* stock : sample)
        for (const auto& p : periods)
            for (bool withToday : {false, true})
                for (const auto& a : adjustments)
                    for (const auto& w : windows) {
                        if (a.adjust != BarAdjust::None && !w.adjusted) continue;
                        LiveState().quoteHostOnline = !a.online;  // only the query's link counts
                        BarQuery query = BarQuery()
                                             .Period(p.period, p.n)
                                             .Adjusted(a.adjust, a.online)
                                             .Dates(w.dates, w.start, w.end, w.expected)
                                             .Last(w.count, w.skip);
                        if (!withToday) query.WithoutToday();
                        SCOPED_TRACE(std::string(stock->code) + " period " + std::to_string(p.period) + "/" +
                                     std::to_string(p.n) + (withToday ? " with today " : " local ") +
                                     AdjustName(a.adjust) + (a.online ? " online" : " offline") + " window " +
                                     std::to_string(static_cast<int>(w.dates)) + " " + std::to_string(w.start) + ".." +
                                     std::to_string(w.end) + " last " + std::to_string(w.count) + "/" +
                                     std::to_string(w.skip));
                        const std::vector<BARRECORD> want = WindowOfWholeRead(table, stock, query);
                        const std::vector<BARRECORD> got = table.StockBars(stock, query);
                        ASSERT_EQ(got.size(), want.size());
                        for (size_t i = 0; i < got.size(); ++i)
                            ASSERT_TRUE(SameBar(got[i], want[i])) << "bar " << i << " of " << got.size();
                        ++compared;
                        nonEmpty += !got.empty();
                        if (a.adjust != BarAdjust::None && !got.empty()) {
                            const std::vector<BARRECORD> plain =
                                table.StockBars(stock, BarQuery(query).Adjusted(BarAdjust::None, a.online));
                            moved += plain.size() == got.size() && !SameBar(plain.front(), got.front());
                        }
                    }
    const int cases = 8 * 2 * (11 + 4 * 5) * static_cast<int>(sample.size());
    EXPECT_EQ(compared, cases);
    EXPECT_GT(nonEmpty, cases * 3 / 4);
    EXPECT_GT(moved, 0);
}

// A caller of the whole series (a screening's or a back-test's range from 0, a range from before the first bar,
// every bar of a period, adjusted or not, on either link) opens the stock's day file once and reads it whole; a
// window of a year reads its tail only, in one read with a fair guess of its bars and in two with a poor one.
TEST_F(StockBars, AWholeSeriesOpensTheDayFileOnceAndAWindowReadsItsTail)
{
    CFileOpens opens;
    ASSERT_TRUE(opens.Installed());
    const int end = 20240607;  // the fixture's data date
    const struct {
        const char* what;
        BarQuery query;
        int opens;
        bool whole;
    } cases[] = {
        {"every day bar", BarQuery(), 1, true},
        {"a range from 0", BarQuery().Dates(BarDates::ThroughBarAtEnd, 0, 99991231), 1, true},
        {"a range from 0 adjusted",
         BarQuery().Dates(BarDates::ThroughBarAtEnd, 0, 99991231).Adjusted(BarAdjust::Forward, false), 1, true},
        {"a range from 0 adjusted online",
         BarQuery().Dates(BarDates::ThroughBarAtEnd, 0, 99991231).Adjusted(BarAdjust::Forward, true), 1, true},
        {"week bars from 0", BarQuery().Period(PERIOD_WEEK).Dates(BarDates::ThroughBarAtEnd, 0, 99991231), 1, true},
        {"45-day bars from 0", BarQuery().Period(PERIOD_DAYN, 45).Dates(BarDates::ThroughBarAtEnd, 0, 99991231), 1,
         true},
        {"a range from before the first bar", BarQuery().Dates(BarDates::WithBarBefore, 19010101, end, 10), 2, true},
        {"a year, a fair guess", BarQuery().Dates(BarDates::WithBarBefore, end - 10000, end, 300), 1, false},
        {"a year, no guess", BarQuery().Dates(BarDates::WithBarBefore, end - 10000, end, 0), 2, false},
    };
    int counted = 0;
    for (STOCKRECORD* stock : Sample(29)) {
        const std::string path = GetDayBarPath(stock);
        const uint64_t fileBytes = static_cast<uint64_t>(GetBarFileCount(path)) * sizeof(BARRECORD);
        if (fileBytes < 500 * sizeof(BARRECORD)) continue;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(stock->code) + ": " + c.what);
            opens.Reset();
            const std::vector<BARRECORD> bars = table.StockBars(stock, c.query);
            const CFileOpens::File file = opens.Of(path);
            EXPECT_FALSE(bars.empty());
            EXPECT_GE(file.opens, 1);
            EXPECT_LE(file.opens, c.opens);
            if (c.whole)
                EXPECT_GE(file.bytesRead, fileBytes);
            else
                EXPECT_LT(file.bytesRead, fileBytes / 2);
            ++counted;
        }
    }
    EXPECT_GT(counted, 9 * 4);
}

TEST_F(StockBars, NoStockNoBars)
{
    std::vector<BARRECORD> bars(3);
    table.StockBars(nullptr, BarQuery().Adjusted(BarAdjust::Forward, true), bars);
    EXPECT_TRUE(bars.empty());
    EXPECT_TRUE(table.StockBars(nullptr, BarQuery()).empty());
}

}  // namespace
