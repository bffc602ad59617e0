// Condition screening over the full synthetic market (5,000 stocks of 2,500 day bars): the cross condition
// "均线金叉" on 日线 through the screening run (the engine's bar provider with exact adjustment, one formula
// worker a thread) on 1, 2, 4 and 8 threads, beside a plain read of the same bar files on one thread.
// Every thread count must select the same stocks. screen_bench [rounds] [home folder to keep]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/screen_market.h"
#include "analysis/screen_run.h"
#include "bench/bench_clock.h"
#include "bench/bench_market.h"
#include "core/app_state.h"
#include "core/bar_files.h"
#include "core/capital_table.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/stock_table.h"
#include "libs/ZCalc/calc_interface.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

// No frame and no link: the run only reads bars.
class ScreenBenchShell : public IOutsideShell {
public:
    bool HasMainFrame() override { return false; }
    bool PostToMainFrame(unsigned, uintptr_t, intptr_t) override { return false; }
    intptr_t SendToMainFrame(unsigned, uintptr_t, intptr_t) override { return 0; }
    bool TradingBarMaximised() override { return false; }
    void SetPendingTradingText(const char*) override {}
    bool QuoteLinkOnline() override { return false; }
    uint16_t RequestLibraryQuotes(const uint8_t*, int) override { return 0; }
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 2;
    const bool reuse = argc > 2;
    std::string home = reuse ? argv[2] : fixture::MakeTempFolder("screenbench");
    if (!home.empty() && home.back() != '\\')
        home += '\\';
    ConsoleShell console("screen_bench");
    CMarketSession session(console);
    fixture::Options options;
    if (!EnsureFullMarket(home, reuse, options))
        return 1;
    strncpy(LiveState().homeFolder, home.c_str(), sizeof(LiveState().homeFolder) - 1);
    strncpy(LiveState().userFolder, fixture::UserFolderOf(home).c_str(), sizeof(LiveState().userFolder) - 1);
    strncpy(LiveState().dataFolder, fixture::DataFolderOf(home).c_str(), sizeof(LiveState().dataFolder) - 1);
    LiveState().todayDate = options.dataDate;
    LiveState().quoteHostOnline = false;
    CCapitalTable capital;
    CStockDataMgr table;
    table.SetCapitalTable(&capital);
    if (!table.LoadStockTables(false))
        return 1;
    capital.LoadGbbq();
    g_StockData = &table;
    ScreenBenchShell shell;
    COutsideData outside(table, shell);
    InstallOutsideData(&outside);
    CalcInterface calc;
    const std::string engineFolder = fixture::MakeTempFolder("screenbench_engine");
    calc.Init(engineFolder.c_str(), engineFolder.c_str(), "", "");

    ScreenSpec spec;
    ScreenCondition cross;
    cross.formula = calc.GetIndexNo(CALC_CONDITION, "均线金叉");
    const tag_INDEXINFO* record = cross.formula >= 0 ? calc.GetIndexInfo(CALC_CONDITION, cross.formula) : nullptr;
    if (!record) {
        fprintf(stderr, "no cross condition in the engine\n");
        return 1;
    }
    cross.paramCount = std::min<int>(record->paramCount, CALC_MAX_PARAMS);
    for (int p = 0; p < cross.paramCount; ++p)
        cross.params[p] = record->params[p].value[PERIOD_DAY];
    cross.periodCode = PERIOD_DAY;
    spec.conditions.push_back(cross);

    const int total = table.GetStockCount(10);
    std::vector<int> scope(static_cast<size_t>(total));
    std::vector<std::string> paths(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) {
        scope[static_cast<size_t>(i)] = i;
        paths[static_cast<size_t>(i)] = GetDayBarPath(table.GetStockByIndex(i));
    }
    printf("%d stocks, %d cores\n", total, CScreenRun::DefaultThreads());

    const int threadCounts[] = {1, 2, 4, 8};
    double best[4] = {1e9, 1e9, 1e9, 1e9};
    double bestPlain = 1e9;
    std::vector<int> first;
    bool same = true;
    std::vector<BARRECORD> raw(4096);
    for (int round = 0; round < rounds; ++round) {
        double t0 = Seconds();
        long long plainBars = 0;
        for (const std::string& p : paths)
            plainBars += PlainRead(p, raw);
        const double plain = Seconds() - t0;
        bestPlain = std::min(bestPlain, plain);
        printf("round %d: plain read %lld bars %.1f ms", round, plainBars, plain * 1000);
        for (int k = 0; k < 4; ++k) {
            t0 = Seconds();
            CLocalScreenMarket market(table, outside, false);
            market.Prepare(scope);
            const std::vector<int> selected = CScreenRun::RunAll(
                spec, scope, market, [&calc] { return std::unique_ptr<IScreenCalc>(new CWorkerScreenCalc(calc)); },
                threadCounts[k]);
            const double took = Seconds() - t0;
            best[k] = std::min(best[k], took);
            if (first.empty() && round == 0 && k == 0)
                first = selected;
            else
                same = same && selected == first;
            printf("; %d thread%s %.1f ms (%zu hits)", threadCounts[k], threadCounts[k] > 1 ? "s" : "", took * 1000,
                   selected.size());
        }
        printf("\n");
    }
    printf("best: plain read %.1f ms", bestPlain * 1000);
    for (int k = 0; k < 4; ++k)
        printf("; %d: %.1f ms (%.2f x the read, %.2f x faster than 1 thread)", threadCounts[k], best[k] * 1000,
               best[k] / bestPlain, best[0] / best[k]);
    printf("\nthe same stocks on every thread count: %s\n", same ? "yes" : "NO");

    InstallOutsideData(nullptr);
    g_StockData = nullptr;
    fixture::RemoveFolder(engineFolder);
    if (!reuse)
        fixture::RemoveFolder(home);
    return same ? 0 : 2;
}
