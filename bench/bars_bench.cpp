// Day bars of all 5,000 stocks of the full synthetic market: read through StockBars with forward
// adjustment, and the same files read plainly. bars_bench [rounds] [home folder to reuse]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_market.h"
#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/capital_table.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "core/console_shell.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

// Every period of the stock with the longest day series and capital changes read as a chart asks for it (the whole series, forward
// adjustment, offline), against its day bars read the same way; the newest 130 bars against the whole read; and
// the steps of a week series one by one: the day file's read, its grouping into weeks, the adjustment.
void PeriodReads(CStockDataMgr& table, CCapitalTable& capital, int rounds)
{
    STOCKRECORD* stock = nullptr;
    int longest = 0;
    // Serves only to tell whether a stock has capital changes at all; the events themselves are
    // not used afterwards.
    std::vector<CAPITALEVENT> events(256);
    for (int i = 0; i < table.GetStockCount(10); ++i) {
        STOCKRECORD* s = table.GetStockByIndex(i);
        const int n = GetBarFileCount(GetDayBarPath(s));
        // The cheap tests come first, so the capital changes are looked up only for a stock that
        // would become the new longest. The strict comparison keeps the first of several stocks
        // with equally long series.
        if (n > longest && !IsIndexStock(s) &&
            table.GetCapitalEvents(s, events.data(), static_cast<int>(events.size())) > 0) {
            longest = n;
            stock = s;
        }
    }
    // Without a stock that has both day bars and capital changes there is nothing to adjust, so no
    // period figures are printed. Past this point longest is at least 1.
    if (!stock) return;
    // The day row must stay first: its median is the base of the ratios printed for all rows. n is
    // nonzero only for PERIOD_DAYN, where it gives the number of days.
    const struct {
        const char* name;
        int period, n;
    } periods[] = {{"day", PERIOD_DAY, 0},         {"week", PERIOD_WEEK, 0},   {"month", PERIOD_MONTH, 0},
                   {"quarter", PERIOD_QUARTER, 0}, {"year", PERIOD_YEAR, 0},   {"45 days", PERIOD_DAYN, 45},
                   {"15 min", PERIOD_MIN15, 0},    {"60 min", PERIOD_MIN60, 0}};
    const size_t kinds = sizeof periods / sizeof periods[0];
    std::vector<BARRECORD> bars;
    // Offline the longer periods regroup the adjusted day bars; online they adjust the bars as grouped.
    for (const bool online : {false, true}) {
        // Created anew for each mode, so offline and online timings never share a median.
        std::vector<std::vector<double>> whole(kinds), last(kinds);
        std::vector<int> counts(kinds);
        // Each round goes through all periods, so a passing disturbance of the machine spreads
        // over them instead of spoiling the samples of a single one.
        for (int round = 0; round < rounds; ++round)
            for (size_t k = 0; k < kinds; ++k) {
                const BarQuery query =
                    BarQuery().Period(periods[k].period, periods[k].n).Adjusted(BarAdjust::Forward, online);
                double t0 = Seconds();
                table.StockBars(stock, query, bars);
                whole[k].push_back(Seconds() - t0);
                // Taken before the second read, which refills bars with the newest 130 at most.
                counts[k] = static_cast<int>(bars.size());
                t0 = Seconds();
                table.StockBars(stock, BarQuery(query).Last(130), bars);
                last[k].push_back(Seconds() - t0);
            }
        printf("periods of %.6s (%d day bars), forward adjustment, %s; medians of %d reads:\n", stock->code, longest,
               online ? "online" : "offline", rounds);
        const double day = Median(whole[0]);
        for (size_t k = 0; k < kinds; ++k)
            printf("  %-8s %5d bars: whole %.3f ms (%.2fx the day bars'), newest 130 %.3f ms (%.2fx its whole read)\n",
                   periods[k].name, counts[k], Median(whole[k]) * 1000, Median(whole[k]) / day, Median(last[k]) * 1000,
                   Median(last[k]) / Median(whole[k]));
    }

    // The week series' steps.
    std::vector<double> read, group, adjust, allocate;
    // weeks has one element more than days because the grouping below is given got + 1 as its
    // third argument.
    std::vector<BARRECORD> days(static_cast<size_t>(longest)), weeks(static_cast<size_t>(longest) + 1);
    // Each round reads the day bars afresh, so an adjustment never starts from bars adjusted in an
    // earlier round. Grouping comes before the adjustment and therefore works on the bars as read.
    for (int round = 0; round < rounds; ++round) {
        double t0 = Seconds();
        const int got = table.ReadLocalBars(stock, days.data(), longest, PERIOD_DAY, 0);
        double t1 = Seconds();
        table.GroupBarsByPeriod(days.data(), weeks.data(), got + 1, got, PERIOD_WEEK, stock, stock->market, 0);
        double t2 = Seconds();
        capital.AdjustDayBars(stock, days.data(), 0, got - 1, got, 1, PERIOD_DAY);
        double t3 = Seconds();
        double checksum = 0;
        const double t4 = Seconds();
        {
            // The inner block ends the vector's life before the clock is read again, so the figure
            // covers allocating, clearing and releasing the buffer.
            std::vector<BARRECORD> fresh(static_cast<size_t>(longest));
            checksum += fresh[static_cast<size_t>(longest) / 2].close;
        }
        // The checksum is 0 for a zeroed buffer and leaves the time unchanged; adding it makes the
        // result depend on the buffer, so that the compiler has a reason to keep it.
        allocate.push_back(Seconds() - t4 + checksum);
        read.push_back(t1 - t0);
        group.push_back(t2 - t1);
        adjust.push_back(t3 - t2);
    }
    printf("  week steps: day file read %.3f ms, grouping %.3f ms, forward adjustment %.3f ms; a zeroed buffer of the "
           "day bars %.3f ms\n",
           Median(read) * 1000, Median(group) * 1000, Median(adjust) * 1000, Median(allocate) * 1000);
}

}  // namespace

int main(int argc, char** argv)
{
    // Declared before the market, so it is destroyed after it.
    ConsoleShell shell("bars_bench");
    AttachShellHost(&shell);
    const int rounds = argc > 1 ? atoi(argv[1]) : 3;
    BenchBarMarket market;
    if (!market.Load(argc, argv, "barsbench")) return 1;
    CStockDataMgr& table = market.table;
    const int total = market.total;
    const std::vector<std::string>& paths = market.paths;

    std::vector<BARRECORD> buffer(4096);
    std::vector<BARRECORD> bars;
    // Start values above any real round, so the first round replaces both.
    double bestPlain = 1e9, bestAdjusted = 1e9;
    for (int round = 0; round < rounds; ++round) {
        double t0 = Seconds();
        long long plainBars = 0;
        // The plain pass comes first in each round, so in round 0 it is the one more likely to
        // meet files not yet in the system's cache.
        for (const std::string& path : paths) plainBars += PlainRead(path, buffer);
        const double plain = Seconds() - t0;

        t0 = Seconds();
        long long adjustedBars = 0;
        double checksum = 0;
        for (int i = 0; i < total; ++i) {
            // The bench's market is offline.
            table.StockBars(table.GetStockByIndex(i), BarQuery().Adjusted(BarAdjust::Forward, false), bars);
            adjustedBars += static_cast<long long>(bars.size());
            // Ties the printed result to the bars read; a stock without bars has no first element
            // and is skipped.
            if (!bars.empty()) checksum += bars[0].close;
        }
        const double adjusted = Seconds() - t0;
        // The two minima are kept apart and may come from different rounds. With plain 100 and 120
        // ms and adjusted 250 and 240 ms, the rounds show 2.50 and 2.00, but the final ratio is
        // 240 / 100 = 2.40.
        bestPlain = plain < bestPlain ? plain : bestPlain;
        bestAdjusted = adjusted < bestAdjusted ? adjusted : bestAdjusted;
        printf(
            "round %d: plain read %d files, %lld bars: %.1f ms; StockBars with forward adjustment %lld bars: %.1f ms; "
            "ratio %.2f (checksum %.1f)\n",
            round, total, plainBars, plain * 1000, adjustedBars, adjusted * 1000, adjusted / plain, checksum);
    }
    printf("best: plain %.1f ms, adjusted %.1f ms, ratio %.2f (goal: within 3)\n", bestPlain * 1000,
           bestAdjusted * 1000, bestAdjusted / bestPlain);
    // Single-stock reads are short, so they get more repetitions: the default 3 rounds give 15
    // timings, of which Median takes the eighth in order.
    PeriodReads(table, market.capital, rounds * 5);
    return 0;
}
