// The period analysis report's computation over the full synthetic market (5,000 stocks of 2,500 day bars):
// a one-year range ending on the data date, every stock's bars read from the tail of its file with forward
// adjustment and its eleven figures computed, beside a plain read of the same bar files.
// period_bench [rounds] [home folder to reuse]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_market.h"
#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/capital_table.h"
#include "core/stock_table.h"
#include "tables/period_bars.h"
#include "tables/logic/period_figures.h"
#include "core/console_shell.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

// Times two passes over the same bar files in each round: a plain read of every path, then the
// report's whole computation. The report pass reads the index's day bars first, since both the
// expected bar count behind the query and the market amount handed to each stock come from them.
// Each stock's bars then go through one shared query into its own entries in the figures. The
// fastest time of each pass over the rounds gives the closing ratio.
int main(int argc, char** argv)
{
    ConsoleShell shell("period_bench");
    AttachShellHost(&shell);
    const int rounds = argc > 1 ? atoi(argv[1]) : 3;
    BenchBarMarket market;
    if (!market.Load(argc, argv, "periodbench")) return 1;
    CStockDataMgr& table = market.table;
    const int total = market.total;
    const std::vector<std::string>& paths = market.paths;
    const int end = market.options.dataDate;
    // Dates are packed as year, month, day in one decimal number, so taking off 10000 goes back
    // one year: 20240628 becomes 20230628.
    const int start = end - 10000;

    std::vector<BARRECORD> buffer(4096);
    CPeriodFigures figures;
    double bestPlain = 1e9, bestReport = 1e9;
    for (int round = 0; round < rounds; ++round) {
        double t0 = Seconds();
        long long plainBars = 0;
        for (const std::string& path : paths) plainBars += PlainRead(path, buffer);
        const double plain = Seconds() - t0;

        // The clock restarts before the clearing and the calendar read, so the report's time
        // includes this setup as well as the loop over the stocks.
        t0 = Seconds();
        figures.Clear();
        STOCKRECORD* index = table.GetStockByCode("999999", 1);
        std::vector<BARRECORD> calendar(static_cast<size_t>(table.GetLocalBarCount(index, PERIOD_DAY, 0)));
        const int calendarCount =
            table.ReadLocalBars(index, calendar.data(), static_cast<int>(calendar.size()), PERIOD_DAY, 0);
        const int expected = BarsFrom(calendar, calendarCount, start);
        const double marketAmount = CPeriodFigures::MarketAmount(calendar.data(), calendarCount, start, end);
        long long reportBars = 0;
        double checksum = 0;
        const BarQuery query = PeriodBarsQuery(start, end, expected).Adjusted(BarAdjust::Forward, false);
        // Declared outside the loop so that one vector serves all the stocks; its size after each
        // call is that stock's bar count.
        std::vector<BARRECORD> bars;
        for (int i = 0; i < total; ++i) {
            STOCKRECORD* stock = table.GetStockByIndex(i);
            table.StockBars(stock, query, bars);
            const int n = static_cast<int>(bars.size());
            reportBars += n;
            PeriodStockFacts facts;
            facts.circulating = stock->LTAG;
            facts.marketAmount = marketAmount;
            PeriodEntry* out = figures.Entries(i);
            CPeriodFigures::Compute(bars.data(), n, start, end, facts, out);
            // Entries marked as having no value are left out, so the marker itself can't distort
            // the sum.
            if (out[PC_RISE].value2 != CPeriodFigures::NoValue) checksum += out[PC_RISE].value2;
        }
        const double report = Seconds() - t0;
        // The two minimums are kept separately and may come from different rounds: plain 100 and
        // 90 ms with report 150 and 160 ms end as 150 / 90, about 1.67.
        bestPlain = plain < bestPlain ? plain : bestPlain;
        bestReport = report < bestReport ? report : bestReport;
        printf("round %d: plain read %d files, %lld bars: %.1f ms; period report %d..%d, %lld bars kept: %.1f ms; "
               "ratio %.2f (checksum %.1f)\n",
               round, total, plainBars, plain * 1000, start, end, reportBars, report * 1000, report / plain, checksum);
    }
    printf("best: plain %.1f ms, period report %.1f ms, ratio %.2f (goal: within 2)\n", bestPlain * 1000,
           bestReport * 1000, bestReport / bestPlain);
    return 0;
}
