// The performance chart's model.
#include "analysis/logic/perf_chart_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Reduces a backtest's records to its sells and closings, chains their percents into candles and
// keeps a scrolling window with a cursor over them. PerfChartCandles adds up in the order given,
// so it expects the list PerfChartTrades has sorted. PerfChartView holds only counts and places:
// first is an index into all trades, cursor an index into the window, and their sum is the
// selected trade. PerfTradeDetails needs the unfiltered list, since the buys it collects are not
// among the trades.
constexpr int kPerfMinShown = 6;

}  // namespace

std::vector<BacktestRecord> PerfChartTrades(const std::vector<BacktestRecord>& list)
{
    std::vector<BacktestRecord> trades;
    for (const BacktestRecord& r : list) {
        const int16_t type = r.type;
        if (type == kRecordSell || type == kRecordClose) trades.push_back(r);
    }
    std::stable_sort(trades.begin(), trades.end(), [](const BacktestRecord& a, const BacktestRecord& b) {
        const tag_NTime ta = a.time, tb = b.time;
        return BacktestDate(ta) < BacktestDate(tb);
    });
    return trades;
}

std::vector<PerfCandle> PerfChartCandles(const std::vector<BacktestRecord>& trades)
{
    std::vector<PerfCandle> out;
    float cumulative = 0;
    for (const BacktestRecord& r : trades) {
        const float profit = r.profitPercent, best = r.bestPercent, worst = r.worstPercent, price = r.price;
        const int32_t shares = r.shares;
        PerfCandle c;
        // Profits of 5 and then -3 give candles from 0 to 5 and from 5 to 2; best and worst are
        // measured from the same opening value.
        c.open = cumulative;
        c.close = cumulative + profit;
        c.high = cumulative + best;
        c.low = cumulative + worst;
        c.amount = static_cast<int64_t>(static_cast<double>(shares) * price);
        cumulative = c.close;
        out.push_back(c);
    }
    return out;
}

float PerfChartAverage(const std::vector<float>& values, int trade, int shownPlace, int first, int period)
{
    if (trade < 0 || trade >= static_cast<int>(values.size())) return 0;
    // With period 5, place 2 and first 0, only 2 earlier values count; with first 10, the full 4
    // do.
    const int before = std::min(period - 1, std::max(shownPlace, first));
    float sum = values[static_cast<size_t>(trade)];
    int count = 1;
    for (int k = 1; k <= before && trade - k >= 0; ++k) {
        const float v = values[static_cast<size_t>(trade - k)];
        // A zero is replaced by the trade's own value but still counted: 0 followed by 10 averages
        // 10, not 5.
        sum += v == 0 ? values[static_cast<size_t>(trade)] : v;
        ++count;
    }
    return sum / static_cast<float>(count);
}

int PerfChartView::ShownCount() const { return std::max(0, std::min(shown, total - first)); }

void PerfChartView::Home()
{
    first = 0;
    cursor = ShownCount() > 0 ? 0 : -1;
}

void PerfChartView::End()
{
    // Moved before the cursor is set, because ShownCount depends on it. An empty list ends with
    // cursor -1.
    first = total > shown ? total - shown : 0;
    cursor = ShownCount() - 1;
}

void PerfChartView::Left(bool ctrl, const std::vector<int>& shownX, int mouseX)
{
    const int n = ShownCount();
    if (n <= 0) return;
    // With the cursor off, the key only switches it on, at the last trade at or left of the mouse.
    if (cursor < 0) {
        cursor = 0;
        for (int k = 0; k < n && k < static_cast<int>(shownX.size()); ++k)
            if (shownX[static_cast<size_t>(k)] <= mouseX) cursor = k;
        return;
    }
    if (cursor == 0) {
        // At the left edge the window scrolls and the cursor keeps its place.
        first = std::max(0, first - (ctrl ? 4 : 1));
        return;
    }
    cursor = ctrl ? 0 : cursor - 1;
}

void PerfChartView::Right(bool ctrl, const std::vector<int>& shownX, int mouseX)
{
    const int n = ShownCount();
    if (n <= 0) return;
    if (cursor < 0) {
        cursor = n - 1;
        // Counting down leaves the leftmost trade at or right of the mouse.
        for (int k = n - 1; k >= 0; --k)
            if (k < static_cast<int>(shownX.size()) && shownX[static_cast<size_t>(k)] >= mouseX) cursor = k;
        return;
    }
    if (cursor == n - 1 && first + n < total) {
        // Stops where the window is still full: total 100, n 60 and first 38 with ctrl gives 40,
        // not 42.
        first = std::min(first + (ctrl ? 4 : 1), total - n);
        return;
    }
    cursor = ctrl ? n - 1 : std::min(cursor + 1, n - 1);
}

void PerfChartView::ZoomIn()
{
    const int n = ShownCount();
    const int trade = cursor >= 0 ? first + cursor : -1;
    // The ten trades to drop are shared out by the cursor's place, so it stays at about the same
    // spot: place 29 of 60 moves first by 5, place 59 by 10.
    const int move = cursor >= 0 && n > 0 ? static_cast<int>(std::trunc((cursor + 1) * 10.0 / n)) : 5;
    shown = std::max(kPerfMinShown, shown - 10);
    first = std::max(0, std::min(first + move, total - kPerfMinShown));
    // The same trade stays selected, its place recomputed against the new first and clamped into
    // the new window.
    if (trade >= 0) cursor = std::max(0, std::min(trade - first, ShownCount() - 1));
}

void PerfChartView::ZoomOut()
{
    const int n = ShownCount();
    const int trade = cursor >= 0 ? first + cursor : -1;
    const int move = cursor >= 0 && n > 0 ? static_cast<int>(std::trunc((cursor + 1) * 10.0 / n)) : 5;
    shown = std::min(total, shown + 10);
    // Uses the new shown, so the wider window does not run past the last trade.
    first = std::max(0, std::min(first - move, total - shown));
    if (trade >= 0) cursor = std::max(0, std::min(trade - first, ShownCount() - 1));
}

std::vector<BacktestRecord> PerfTradeDetails(const std::vector<BacktestRecord>& list, const BacktestRecord& trade)
{
    std::vector<BacktestRecord> out;
    // Searches from the end by whole record bytes, so of identical records the last one is taken.
    int at = static_cast<int>(list.size()) - 1;
    while (at >= 0 && std::memcmp(&list[static_cast<size_t>(at)], &trade, sizeof trade) != 0) --at;
    if (at < 0) return out;
    const int32_t stock = trade.stock;
    int k = at - 1;
    while (k >= 0) {
        const BacktestRecord& r = list[static_cast<size_t>(k)];
        const int16_t type = r.type;
        const int32_t s = r.stock;
        if (type != kRecordBuy || s != stock) break;
        --k;
    }
    // k rests just before the first buy; with no buys the range holds the trade alone.
    out.assign(list.begin() + (k + 1), list.begin() + (at + 1));
    return out;
}
