// Day bars of all 5,000 stocks of the full synthetic market: read through StockBars with forward
// adjustment, and the same files read plainly. bars_bench [rounds] [home folder to reuse]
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
#include "core/console_shell.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

int main(int argc, char** argv)
{
    ConsoleShell shell("bars_bench");
    AttachShellHost(&shell);
    const int rounds = argc > 1 ? atoi(argv[1]) : 3;
    BenchBarMarket market;
    if (!market.Load(argc, argv, "barsbench"))
        return 1;
    CStockDataMgr& table = market.table;
    const int total = market.total;
    const std::vector<std::string>& paths = market.paths;

    std::vector<BARRECORD> buffer(4096);
    std::vector<BARRECORD> bars;
    double bestPlain = 1e9, bestAdjusted = 1e9;
    for (int round = 0; round < rounds; ++round) {
        double t0 = Seconds();
        long long plainBars = 0;
        for (const std::string& path : paths)
            plainBars += PlainRead(path, buffer);
        const double plain = Seconds() - t0;

        t0 = Seconds();
        long long adjustedBars = 0;
        double checksum = 0;
        for (int i = 0; i < total; ++i) {
            // The bench's market is offline.
            table.StockBars(table.GetStockByIndex(i), BarQuery().Adjusted(BarAdjust::Forward, false), bars);
            adjustedBars += static_cast<long long>(bars.size());
            if (!bars.empty())
                checksum += bars[0].close;
        }
        const double adjusted = Seconds() - t0;
        bestPlain = plain < bestPlain ? plain : bestPlain;
        bestAdjusted = adjusted < bestAdjusted ? adjusted : bestAdjusted;
        printf("round %d: plain read %d files, %lld bars: %.1f ms; StockBars with forward adjustment %lld bars: %.1f ms; "
               "ratio %.2f (checksum %.1f)\n",
               round, total, plainBars, plain * 1000, adjustedBars, adjusted * 1000, adjusted / plain, checksum);
    }
    printf("best: plain %.1f ms, adjusted %.1f ms, ratio %.2f (goal: within 3)\n", bestPlain * 1000, bestAdjusted * 1000,
           bestAdjusted / bestPlain);
    return 0;
}
