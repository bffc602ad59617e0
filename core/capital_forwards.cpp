// What the stock table does with its capital table: ex-rights adjustment of bars of every period
// (period bars rebuilt from the adjusted day bars), capital figures, and the reference tables.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/caches.h"
#include "core/capital_table.h"
#include "core/stock_class.h"
#include "core/stock_table.h"

namespace {

constexpr int kCachedDayBars = 130;

bool IsIntradayPeriod(int period)
{
    return (period >= PERIOD_MIN5 && period <= PERIOD_MIN60) || period == PERIOD_MIN1 || period == PERIOD_MINN;
}

// The last position in (from, to] where the month-day falls back (a year boundary); -1 when none.
int LastYearBoundary(const BARRECORD* bars, int from, int to)
{
    for (int i = to; i > from; --i) {
        if (bars[i].time.monthDay < bars[i - 1].time.monthDay) return i;
    }
    return -1;
}

// The capital table's mode code of an adjustment.
int CapitalMode(BarAdjust adjust)
{
    switch (adjust) {
    case BarAdjust::Forward: return 1;
    case BarAdjust::Backward: return 2;
    case BarAdjust::None: break;
    }
    return 0;
}

}  // namespace

int CStockDataMgr::AdjustBars(const STOCKRECORD* stock, std::vector<BARRECORD>& series, int count,
                              const BarQuery& query, const DayBarsLeft* left)
{
    BARRECORD* bars = series.data();
    if (!stock || !bars || count <= 0 || static_cast<int>(series.size()) < count || IsIndexStock(stock)) return count;
    const int mode = CapitalMode(query.adjust);
    const int period = query.period;
    const int first = 0, last = count - 1;
    if ((!IsForwardMode(mode) && !IsBackwardMode(mode)) || !m_capital || m_capital->LoadGbbq() < 0) return count;

    if (IsIntradayPeriod(period)) {
        const int boundary = LastYearBoundary(bars, first, last);
        if (boundary < 0) {
            m_capital->AdjustIntradayBars(stock, bars, first, last, count, mode, 0);
            return count;
        }
        m_capital->AdjustIntradayBars(stock, bars, boundary, last, count, mode, 0);
        const int previous = LastYearBoundary(bars, first, boundary - 1);
        m_capital->AdjustIntradayBars(stock, bars, previous < 0 ? first : previous, boundary - 1, count, mode, 1);
        return count;
    }
    if (period == PERIOD_DAY) {
        m_capital->AdjustDayBars(stock, bars, first, last, count, mode, period);
        return count;
    }
    if (!IsPeriodBarPeriod(period)) return count;

    const int stockType = GetStockType(stock->market, stock->code);
    try {
        // The day bars are read from the file's tail, as many as the adjusted period bars need (the reads
        // grow until they are enough): an adjusted day depends on the capital changes alone, so it is the
        // same in a tail as in the whole file. Online, backward adjustment rebuilds the bars from the first
        // period bar's days on.
        const int dayTotal = left && left->fileDays >= 0 ? left->fileDays : GetBarFileCount(GetDayBarPath(stock));
        long long want = (static_cast<long long>(count) + 2) * DaysPerPeriodBar(period, query.n);
        // The day bars (and offline their period bars) go behind the bars in the vector, whose memory stays
        // from one stock to the next: a fresh buffer a read costs more than the read under the emulation layer.
        BARRECORD* days = nullptr;
        const auto workFor = [&](int dayRoom, int groupRoom) {
            const size_t size =
                static_cast<size_t>(count) + static_cast<size_t>(dayRoom) + static_cast<size_t>(groupRoom);
            if (series.size() < size) series.resize(size);
            bars = series.data();
            days = bars + count;
        };
        int dayCount = 0;
        if (!query.quoteHostOnline) {
            // N-day bars cannot be regrouped without their N: they keep their own adjustment.
            if (period == PERIOD_DAYN || dayTotal <= 0) {
                m_capital->AdjustDayBars(stock, bars, first, last, count, mode, period);
                return count;
            }
            for (;;) {
                const int read = static_cast<int>(std::min<long long>(want, dayTotal));
                workFor(read, read);
                dayCount = ReadLocalBars(stock, days, read, PERIOD_DAY, 0);
                if (dayCount == 0) {
                    m_capital->AdjustDayBars(stock, bars, first, last, count, mode, period);
                    return count;
                }
                m_capital->AdjustDayBars(stock, days, 0, dayCount - 1, dayCount, mode, PERIOD_DAY);
                BARRECORD* grouped = days + read;
                const int groups =
                    GroupBarsByPeriod(days, grouped, dayCount, dayCount, period, stock, stock->market, 0);
                // A tail's first period bar may lack the days before the read: whole ones behind it are enough.
                if (read >= dayTotal || groups - 1 >= count) {
                    const int kept = std::min(groups, count);
                    memcpy(bars, grouped + (groups - kept), static_cast<size_t>(kept) * sizeof(BARRECORD));
                    return kept;
                }
                want *= 2;
            }
        }
        const bool wholeFile = IsBackwardMode(mode) && LiveState().capital.adjustType == 3;
        if (wholeFile) want = dayTotal;
        // Enough day bars reach back to the first bar (before it, backward), or are the whole file.
        const auto enough = [&](const BARRECORD* day, int n, bool whole) {
            return whole || (!wholeFile && n > 0 &&
                             (IsForwardMode(mode) ? day[0].date <= bars[0].date : day[0].date < bars[0].date));
        };
        if (left && left->at >= count && left->count > 0 &&
            static_cast<size_t>(left->at + left->count) <= series.size() &&
            enough(series.data() + left->at, left->count, left->wholeFile || left->count >= dayTotal)) {
            // The read of the bars left the newest day bars behind them: taken where they lie, not read again.
            const int at = left->at;
            dayCount = left->count;
            workFor(dayCount + kCachedDayBars + 1, 0);
            memmove(days, series.data() + at, static_cast<size_t>(dayCount) * sizeof(BARRECORD));
        } else {
            for (;;) {
                const int read = static_cast<int>(std::min<long long>(want, dayTotal));
                workFor(std::max(read, 0) + kCachedDayBars + 1, 0);
                dayCount = ReadLocalBars(stock, days, read, PERIOD_DAY, 0);
                if (dayCount == 0 || enough(days, dayCount, read >= dayTotal)) break;
                want *= 2;
            }
        }

        m_capital->AdjustDayBars(stock, bars, first, last, count, mode, period);
        int lastLocal = GetLastLocalDayDate();
        bool complete = lastLocal >= LiveState().dataDate || LiveState().downloadedTodayFlag;
        if (IsForwardMode(mode) && !complete && stock) {
            // The host's first page of day bars, kept in the day cache while the local files lag behind.
            BARRECORD cached[kCachedDayBars];
            const int got =
                std::min(ReadCacheBars(stock, stock->market, cached, kCachedDayBars, PERIOD_DAY, 1), kCachedDayBars);
            for (int i = 0; i < got; ++i) {
                if (dayCount == 0 || cached[i].date > days[static_cast<size_t>(dayCount - 1)].date)
                    days[static_cast<size_t>(dayCount++)] = cached[i];
            }
        }
        if (dayCount == 0) return count;
        int from = 0;
        if (IsBackwardMode(mode)) {
            const int firstBar = bars[0].date, firstDay = days[0].date;
            const int fixed = LiveState().capital.fixedDate;
            if (firstDay > firstBar) return count;
            if (LiveState().capital.adjustType == 3 && fixed >= std::min(firstBar, firstDay) &&
                fixed <= std::max(firstBar, firstDay) && firstBar != firstDay)
                return count;
            while (from < dayCount && days[static_cast<size_t>(from)].date < firstBar) ++from;
        }
        BARRECORD* cut = days + from;
        const int cutCount = dayCount - from;
        if (cutCount <= 0) return count;
        m_capital->AdjustDayBars(stock, cut, 0, cutCount - 1, cutCount, mode, PERIOD_DAY);
        BuildPeriodBars(bars, count, cut, cutCount, period, complete, stockType);
    } catch (const std::bad_alloc&) {}
    return count;
}

void CStockDataMgr::BuildPeriodBars(BARRECORD* periodBars, int count, const BARRECORD* dayBars, int dayCount,
                                    int period, bool complete, int stockType)
{
    (void)period;
    if (!periodBars || !dayBars || count <= 1 || dayCount <= 0) return;
    const bool warrant = stockType == ST_SZ_WARRANT || stockType == ST_SH_WARRANT;
    // The first period bar's days may reach back before the day bars, so it is never rebuilt: the
    // runs start after it.
    int d = 0;
    while (d < dayCount && dayBars[d].date <= periodBars[0].date) ++d;
    for (int k = 1; k < count && d < dayCount; ++k) {
        const int end = periodBars[k].date;
        if (dayBars[d].date > end) continue;
        BARRECORD bar = dayBars[d];
        if (warrant) bar.volume /= 100;
        for (++d; d < dayCount && dayBars[d].date <= end; ++d) {
            const BARRECORD& day = dayBars[d];
            bar.date = day.date;
            bar.close = day.close;
            bar.high = std::max(static_cast<float>(bar.high), static_cast<float>(day.high));
            bar.low = std::min(static_cast<float>(bar.low), static_cast<float>(day.low));
            bar.amount += day.amount;
            bar.volume += warrant ? day.volume / 100 : day.volume;
            bar.breadth.advancing = static_cast<int16_t>(bar.breadth.advancing + day.breadth.advancing);
            bar.breadth.declining = static_cast<int16_t>(bar.breadth.declining + day.breadth.declining);
        }
        if (bar.date == end && (k < count - 1 || complete)) periodBars[k] = bar;
    }
}

void CStockDataMgr::AdjustPriceSeries(const STOCKRECORD* stock, const BARRECORD* bars, float* out, int count,
                                      float fallback)
{
    if (!stock || !bars || !out || count <= 0 || !m_capital) return;
    try {
        std::vector<int> dates(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) dates[static_cast<size_t>(i)] = bars[i].date;
        m_capital->AdjustSeries(stock, dates.data(), out, nullptr, count, fallback, 0.0f);
    } catch (const std::bad_alloc&) {}
}

int CStockDataMgr::GetCapitalEvents(const STOCKRECORD* stock, CAPITALEVENT* out, int capacity)
{
    return stock && m_capital ? m_capital->GetCapitalEvents(stock, out, capacity) : 0;
}

int CStockDataMgr::GetRecentCapitalEvents(CAPITALEVENT* out, int capacity)
{
    return m_capital ? m_capital->GetRecentCapitalEvents(out, capacity) : 0;
}

void CStockDataMgr::GetCapitalAtDate(const STOCKRECORD* stock, int date, float* figure1, float* figure2, float default1,
                                     float default2)
{
    if (stock && m_capital) {
        m_capital->GetCapitalAtDate(stock, date, figure1, figure2, default1, default2);
        return;
    }
    if (figure1) *figure1 = default1;
    if (figure2) *figure2 = default2;
}

void CStockDataMgr::AdjustSeries(const STOCKRECORD* stock, const int* dates, float* figure1, float* figure2, int count,
                                 float default1, float default2)
{
    if (stock && m_capital) m_capital->AdjustSeries(stock, dates, figure1, figure2, count, default1, default2);
}

int CStockDataMgr::GetRelatedStocks(const STOCKRECORD* stock, RELATIONRECORD* out, int capacity)
{
    return stock && m_capital ? m_capital->GetRelatedStocks(stock, out, capacity) : 0;
}

int CStockDataMgr::GetAllFormerNames(const FORMERNAMERECORD** table)
{
    return m_capital ? m_capital->GetAllFormerNames(table) : 0;
}

int CStockDataMgr::GetFormerNames(const STOCKRECORD* stock, FORMERNAMERECORD* out, int capacity)
{
    return stock && m_capital ? m_capital->GetFormerNames(stock, out, capacity) : 0;
}

int CStockDataMgr::GetAllStockGrades(const STOCKGRADERECORD** table)
{
    return m_capital ? m_capital->GetAllStockGrades(table) : 0;
}

int CStockDataMgr::GetStockGrades(const char* code, STOCKGRADERECORD* out, int capacity)
{
    return code && m_capital ? m_capital->GetStockGrades(code, out, capacity) : 0;
}
