// The hot-block and strength report figures.
#include "tables/logic/report_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/bar_files.h"

namespace {

// Rejects both the no-value mark and a near-zero close, because RiseFrom divides by this number.
bool Usable(float close) { return close != kReportNoValue && std::fabs(close) > kTinyValue; }

float RiseFrom(float last, float reference)
{
    if (last == kReportNoValue || !Usable(reference)) return kReportNoValue;
    return static_cast<float>((static_cast<double>(last) - reference) * 100 / reference);
}

}  // namespace

bool HotTodayFigures(const QUOTERECORD& quote, double& volume, double& amount, double& rise)
{
    // The negated comparison also turns away a previous close that is not a number. On false the
    // three outputs are left untouched.
    if (quote.last < kTinyValue || !(quote.prevClose > kTinyValue)) return false;
    volume = quote.volume;
    amount = quote.amount;
    rise = (static_cast<double>(quote.last) - quote.prevClose) / quote.prevClose;
    // The rise is a fraction, capped from above only: 10 to 12 would be 0.2 and is kept as 0.101,
    // which limits what one member can add to a block's average.
    if (rise > 0.101) rise = 0.101;
    return true;
}

void HotRangeFigures(const BARRECORD* bars, int m, int start, int end, double& volume, double& amount, double& rise)
{
    volume = amount = rise = 0;
    if (!bars || m <= 0) return;
    int s = FirstBarOnOrAfter(bars, m, start);
    // Moves to the bar before the range, when there is one: its close is the base of the rise and
    // its volume is not summed.
    if (s > 0) --s;
    int e = FirstBarOnOrAfter(bars, m, end);
    s = std::min(s, m - 1);
    e = std::min(e, m - 1);
    uint64_t lots = 0;
    for (int i = s + 1; i <= e; ++i) {
        lots += bars[i].volume;
        amount += bars[i].amount;
    }
    // Integer division drops the remainder, so a summed volume of 250 gives 2.
    volume = static_cast<double>(lots / 100);
    if (bars[s].close > kTinyValue) rise = (static_cast<double>(bars[e].close) - bars[s].close) / bars[s].close;
}

void HotBlockFigures(const std::vector<HotMember>& members, bool todayMode, float out[HB_COUNT])
{
    if (members.empty()) {
        std::fill(out, out + HB_COUNT, kReportNoValue);
        return;
    }
    std::fill(out, out + HB_COUNT, 0.0f);
    // The starting value of -0.2 lies below ordinary losses; the leader is guarded separately and
    // stays -1 unless some member really rises.
    double maxRise = -0.2, riseSum = 0, volumeSum = 0, amountSum = 0, shareSum = 0, epsSum = 0, priceSum = 0,
           weightedSum = 0;
    int leader = -1, counted = 0, rising = 0;
    for (const HotMember& m : members) {
        // Skipped members add to no sum, yet they still count in HB_MEMBERS, which uses the full
        // list size.
        if (todayMode && !m.usable) continue;
        volumeSum += m.volume;
        amountSum += m.amount;
        if (m.rise > kTinyValue) ++rising;
        riseSum += m.rise;
        // On equal rises the later member takes the lead, because the comparison includes
        // equality.
        if (m.rise >= maxRise) {
            maxRise = m.rise;
            if (m.rise > kTinyValue) leader = m.stockIndex;
        }
        shareSum += m.circulating;
        // Without report months the earnings per share cannot be annualised: the member adds none.
        if (m.totalShares > 1 && m.reportMonths > 0) {
            // Scales the profit of the reported months to a year: 30 over 3 months with 100 shares
            // gives 1.2 a share.
            const double eps = m.netProfit * 12 / m.reportMonths / m.totalShares;
            // Price and earnings are added together or not at all, so loss-making members do not
            // distort the ratio taken below.
            if (eps > kTinyValue) {
                epsSum += eps;
                priceSum += m.lastPrice;
            }
        }
        weightedSum += m.rise * m.circulating;
        ++counted;
    }
    out[HB_LEADER] = static_cast<float>(leader);
    out[HB_MEMBERS] = static_cast<float>(members.size());
    // No member with a usable quote: no average rather than a division by zero.
    out[HB_RISE] = counted > 0 ? static_cast<float>(riseSum / counted * 100) : kReportNoValue;
    // Each rise counts by its member's tradable shares: 0.10 on 100 shares and 0 on 300 give 2.5
    // percent.
    out[HB_WEIGHTED_RISE] = shareSum > 1 ? static_cast<float>(weightedSum / shareSum * 100) : 0.0f;
    out[HB_VOLUME] = static_cast<float>(volumeSum);
    out[HB_AMOUNT] = static_cast<float>(amountSum);
    // The two factors cancel, so the figure is the summed volume over the summed shares: 5000 over
    // 1000 gives 5.
    out[HB_TURNOVER] = shareSum > 1 ? static_cast<float>(volumeSum * 0.0001 / shareSum * 10000) : 0.0f;
    // A ratio of sums, not an average of ratios: prices 12 and 24 with earnings 1 and 2 give 36 /
    // 3 = 12.
    out[HB_PE] = epsSum > kTinyValue ? static_cast<float>(priceSum / epsSum) : 0.0f;
    out[HB_RISING] = static_cast<float>(rising);
}

void HotAmountShares(std::vector<float>& figures, int rows)
{
    // Limits the rows to complete records in the vector, so both passes stay inside it.
    rows = std::min(rows, static_cast<int>(figures.size() / HB_COUNT));
    double total = 0;
    for (int r = 0; r < rows; ++r)
        if (figures[static_cast<size_t>(r) * HB_COUNT + HB_AMOUNT] != kReportNoValue)
            total += figures[static_cast<size_t>(r) * HB_COUNT + HB_AMOUNT];
    // The shares need the total over all rows, hence a second pass, run after HotBlockFigures has
    // filled each row. Amounts of 30 and 70 become 30 and 70 percent; a row without an amount
    // keeps its share as it is.
    for (int r = 0; r < rows; ++r) {
        float* f = &figures[static_cast<size_t>(r) * HB_COUNT];
        if (f[HB_AMOUNT] != kReportNoValue)
            f[HB_SHARE] = total > kTinyValue ? static_cast<float>(f[HB_AMOUNT] / total * 100) : 0.0f;
    }
}

void StrengthFigures(const BARRECORD* bars, int h, const int intervals[5], float out[SF_COUNT])
{
    std::fill(out, out + SF_COUNT, kReportNoValue);
    if (!bars || h < 1) return;
    const float last = bars[h - 1].close;
    if (h >= 2) out[SF_TODAY] = RiseFrom(last, bars[h - 2].close);
    for (int k = 0; k < 5; ++k) {
        const int n = intervals[k];
        // An interval must leave a bar to compare with: with 10 bars, 9 reaches bar 0 and 10 keeps
        // the no-value mark.
        if (n >= 1 && n < h) out[1 + k] = RiseFrom(last, bars[h - 1 - n].close);
    }
    // Subtracting 10000 from a yyyymmdd date goes back one year: 20240315 becomes 20230315.
    const int w = bars[h - 1].date - 10000;
    if (bars[0].date < w) {
        // The reference is the last close before that day. Bar 0 is already known to be older, so
        // the search starts at bar 1 and e - 1 is always a valid index.
        const int e = 1 + FirstBarOnOrAfter(bars + 1, h - 1, w);
        if (e > 0 && e < h) out[SF_YEAR] = RiseFrom(last, bars[e - 1].close);
    }
    out[SF_OPEN] = bars[h - 1].open;
    out[SF_HIGH] = bars[h - 1].high;
    out[SF_LOW] = bars[h - 1].low;
    out[SF_CLOSE] = bars[h - 1].close;
    out[SF_AMOUNT] = bars[h - 1].amount;
}

int ClampStrengthInterval(int days) { return std::min(std::max(days, 1), 299); }

// Rows start at zero here, not at the no-value mark, so a stock that was never computed shows 0.
CStrengthTable::CStrengthTable() : m_figures(static_cast<size_t>(EXT_STOCK_BASE) * SF_COUNT, 0.0f) {}

void CStrengthTable::Clear()
{
    std::fill(m_figures.begin(), m_figures.end(), 0.0f);
    std::fill(m_bench, m_bench + SF_COUNT, 0.0f);
    m_applied = false;
}

float* CStrengthTable::Figures(int stockIndex)
{
    if (stockIndex < 0 || stockIndex >= EXT_STOCK_BASE) return nullptr;
    return &m_figures[static_cast<size_t>(stockIndex) * SF_COUNT];
}

const float* CStrengthTable::Figures(int stockIndex) const
{
    if (stockIndex < 0 || stockIndex >= EXT_STOCK_BASE) return nullptr;
    return &m_figures[static_cast<size_t>(stockIndex) * SF_COUNT];
}

void CStrengthTable::ApplyBenchmark(const std::vector<int>& rows, int benchmark, const float* outside)
{
    // Switched off first, so each early return below leaves Shown giving absolute figures.
    m_applied = false;
    m_benchmark = benchmark;
    if (benchmark < 0) return;
    // A benchmark among the rows uses its own table row; any other needs the figures passed in as
    // outside, and a null there means no benchmark is applied.
    const bool listed = Figures(benchmark) && std::find(rows.begin(), rows.end(), benchmark) != rows.end();
    const float* source = listed ? Figures(benchmark) : outside;
    if (!source) return;
    // Works on a copy and leaves the table absolute, so another benchmark can be applied without
    // recomputing the stocks.
    std::copy(source, source + SF_COUNT, m_bench);
    m_applied = true;
}

float CStrengthTable::Shown(int stockIndex, int figure) const
{
    const float* f = Figures(stockIndex);
    if (!f || figure < 0 || figure >= SF_COUNT) return kReportNoValue;
    // Only figures below kStrengthRelative are shown relative: a rise of 5 against a benchmark of
    // 3 shows 2. If either side has no value, the stock's own figure is returned unchanged, so the
    // mark is never used in arithmetic.
    if (m_applied && figure < kStrengthRelative && f[figure] != kReportNoValue && m_bench[figure] != kReportNoValue)
        return f[figure] - m_bench[figure];
    return f[figure];
}
