// backtest_bench [rounds] [home folder to keep]: the return test of "MA交易系统" (5, 20) over the full fixture
// market (5,000 stocks of 2,500 day bars), the bars read and adjusted through the client's provider, on all
// cores as the parameter test dialog runs it, and on one thread for comparison. Goal: under 5 s.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/logic/backtest_run.h"
#include "analysis/param_test_dlg.h"
#include "analysis/screen_market.h"
#include "bench/bench_clock.h"
#include "bench/bench_market.h"
#include "core/outside_data.h"

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    BenchBarMarket market;
    if (!market.Load(argc, argv, "backtestbench")) return 1;
    BenchEngine engine(market.table, "backtestbench_engine");
    CalcInterface& calc = engine.calc;
    const int ma = calc.GetIndexNo(CALC_TRADING, "MA交易系统");

    std::vector<int> stocks;
    for (int i = 0; i < market.total; ++i) stocks.push_back(i);
    BacktestSpec spec;
    spec.kind = CALC_TRADING;
    spec.formula = ma;
    spec.paramCount = 2;
    spec.params[0] = 5;
    spec.params[1] = 20;
    spec.fees.assign(stocks.size(), 0.0055f);
    const auto factory = [&calc] { return std::unique_ptr<IBacktestCalc>(new CWorkerBacktestCalc(calc)); };

    const double t0 = Seconds();
    CLocalScreenMarket local(market.table, engine.outside, false);
    local.Prepare(stocks);
    const double prepare = Seconds() - t0;
    printf("stocks %d, state prepared in %.1f ms\n", market.total, prepare * 1000);
    for (int threads : {0, 1}) {
        double best = 1e30;
        long long trades = 0;
        int usedThreads = 0;
        for (int round = 0; round < rounds; ++round) {
            const double t = Seconds();
            CBacktestRun run;
            run.Start(spec, BacktestMode::ReturnTest, stocks, local, factory, threads);
            usedThreads = run.Threads();
            run.Join();
            const double elapsed = Seconds() - t;
            best = std::min(best, elapsed);
            trades = 0;
            for (int i = 0; i < static_cast<int>(stocks.size()); ++i) trades += run.Result(i).trade.trades;
            printf("threads %d round %d: %.1f ms, %lld trades\n", usedThreads, round, elapsed * 1000, trades);
        }
        printf("best on %d threads: %.1f ms (goal: under 5000 ms)\n", usedThreads, best * 1000);
    }
    return 0;
}
