// Condition screening over the full synthetic market (5,000 stocks of 2,500 day bars): the cross condition
// "均线金叉" on 日线 through the screening run (the engine's bar provider with exact adjustment, one formula
// worker a thread) on 1, 2, 4 and 8 threads, beside a plain read of the same bar files on one thread.
// Every thread count must select the same stocks, and the screening must open each day file once.
// Then the condition's evaluation over the same bars held in memory: one formula worker over every stock on
// one thread, and the screening run over a market in memory on all cores. With a closes file named, the
// adjusted closes and each stock's verdict on its last bar are written to it for bench/screen_numpy.py,
// which computes the same cross with numpy over the same closes.
//   screen_bench [rounds] [home folder to keep, or - for a fresh one] [closes file]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/screen_market.h"
#include "analysis/logic/screen_run.h"
#include "bench/bench_clock.h"
#include "bench/bench_market.h"
#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/capital_table.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/stock_table.h"
#include "libs/ZCalc/calc_interface.h"
#include "tests/harness/file_opens.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

// The stocks' bars fetched once and held: the screening run then only evaluates.
class MemoryScreenMarket : public IScreenMarket {
public:
    explicit MemoryScreenMarket(const std::vector<std::vector<CALCBAR>>& bars) : m_bars(bars) {}
    bool Screenable(int stock) override { return !m_bars[static_cast<size_t>(stock)].empty(); }
    int FetchBars(int stock, int, bool, bool, std::vector<CALCBAR>& bars, double* capital) override
    {
        bars = m_bars[static_cast<size_t>(stock)];
        *capital = 0;
        return static_cast<int>(bars.size());
    }

private:
    const std::vector<std::vector<CALCBAR>>& m_bars;
};

// The closes file: "ZCL1", the stock count, the two periods, then for each stock its bar count, its
// closes (float) and the engine's verdict on its last bar (one byte).
bool WriteCloses(const char* path, const std::vector<std::vector<CALCBAR>>& bars, const ScreenCondition& cross,
                 const std::vector<uint8_t>& verdicts)
{
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    const int32_t head[4] = {0x314C435A, static_cast<int32_t>(bars.size()), static_cast<int32_t>(cross.params[0]),
                             static_cast<int32_t>(cross.params[1])};
    fwrite(head, sizeof head, 1, f);
    std::vector<float> closes;
    for (size_t i = 0; i < bars.size(); ++i) {
        const int32_t n = static_cast<int32_t>(bars[i].size());
        closes.resize(bars[i].size());
        for (size_t k = 0; k < bars[i].size(); ++k) closes[k] = bars[i][k].close;
        fwrite(&n, sizeof n, 1, f);
        fwrite(closes.data(), sizeof(float), closes.size(), f);
        fwrite(&verdicts[i], 1, 1, f);
    }
    return fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 2;
    const char* closesFile = argc > 3 ? argv[3] : nullptr;
    BenchBarMarket home("screen_bench");
    if (!home.Load(argc > 2 && strcmp(argv[2], "-") != 0 ? argv[2] : nullptr, "screenbench")) return 1;
    CStockDataMgr& table = home.table;
    BenchEngine bench(table, "screenbench_engine");
    COutsideData& outside = bench.outside;
    CalcInterface& calc = bench.calc;

    ScreenSpec spec;
    ScreenCondition cross;
    cross.formula = calc.GetIndexNo(CALC_CONDITION, "均线金叉");
    const tag_INDEXINFO* record = cross.formula >= 0 ? calc.GetIndexInfo(CALC_CONDITION, cross.formula) : nullptr;
    if (!record) {
        fprintf(stderr, "no cross condition in the engine\n");
        return 1;
    }
    cross.paramCount = std::min<int>(record->paramCount, CALC_MAX_PARAMS);
    for (int p = 0; p < cross.paramCount; ++p) cross.params[p] = record->params[p].value[PERIOD_DAY];
    cross.periodCode = PERIOD_DAY;
    spec.conditions.push_back(cross);

    const int total = home.total;
    std::vector<int> scope(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) scope[static_cast<size_t>(i)] = i;
    const std::vector<std::string>& paths = home.paths;
    printf("%d stocks, %d cores\n", total, CScreenRun::DefaultThreads());

    const int threadCounts[] = {1, 2, 4, 8};
    double best[4] = {1e9, 1e9, 1e9, 1e9};
    double bestPlain = 1e9;
    std::vector<int> first;
    bool same = true;
    std::vector<BARRECORD> raw(4096);
    // A screening reads each stock's day file once: the opens of the one-thread run are counted.
    CFileOpens opens;
    int mostOpens = 0;
    std::string openedMost;
    for (int round = 0; round < rounds; ++round) {
        double t0 = Seconds();
        long long plainBars = 0;
        for (const std::string& p : paths) plainBars += PlainRead(p, raw);
        const double plain = Seconds() - t0;
        bestPlain = std::min(bestPlain, plain);
        printf("round %d: plain read %lld bars %.1f ms", round, plainBars, plain * 1000);
        for (int k = 0; k < 4; ++k) {
            if (k == 0) opens.Reset();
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
            if (k == 0) mostOpens = std::max(mostOpens, opens.MostOpens(".day", &openedMost));
        }
        printf("\n");
    }
    printf("best: plain read %.1f ms", bestPlain * 1000);
    for (int k = 0; k < 4; ++k)
        printf("; %d: %.1f ms (%.2f x the read, %.2f x faster than 1 thread)", threadCounts[k], best[k] * 1000,
               best[k] / bestPlain, best[0] / best[k]);
    printf("\nthe same stocks on every thread count: %s\n", same ? "yes" : "NO");
    const bool onceEach = opens.Installed() && mostOpens == 1;
    printf("the most opens of one day file in a screening: %d%s%s (%s)\n", mostOpens, openedMost.empty() ? "" : ", ",
           openedMost.c_str(), onceEach ? "each file once" : "FAILED: a file opened more than once, or none counted");

    // The same bars in memory: fetched once through the provider, as the run fetches them.
    std::vector<std::vector<CALCBAR>> held(static_cast<size_t>(total));
    {
        CLocalScreenMarket market(table, outside, false);
        market.Prepare(scope);
        double capital = 0;
        for (int i = 0; i < total; ++i)
            if (market.Screenable(i))
                market.FetchBars(i, PERIOD_DAY, true, false, held[static_cast<size_t>(i)], &capital);
    }
    long long heldBars = 0;
    for (const std::vector<CALCBAR>& b : held) heldBars += static_cast<long long>(b.size());
    std::vector<uint8_t> verdicts(static_cast<size_t>(total), 0);
    double bestOne = 1e9, bestAll = 1e9;
    bool memorySame = true;
    const int cores = CScreenRun::DefaultThreads();
    for (int round = 0; round < rounds; ++round) {
        // One worker, every stock on this thread: the input and the formula, the verdict on the last bar.
        CalcWorker worker(calc);
        double t0 = Seconds();
        std::vector<int> selected;
        for (int i = 0; i < total; ++i) {
            const std::vector<CALCBAR>& b = held[static_cast<size_t>(i)];
            if (b.empty() || worker.InputData(b.data(), static_cast<int>(b.size()), 0) <= 0) continue;
            const float* out = worker.Calc(CALC_CONDITION, cross.formula, cross.params, cross.paramCount);
            if (out && ScreenValueHolds(out[b.size() - 1])) {
                verdicts[static_cast<size_t>(i)] = 1;
                selected.push_back(i);
            }
        }
        const double one = Seconds() - t0;
        bestOne = std::min(bestOne, one);
        MemoryScreenMarket memory(held);
        t0 = Seconds();
        const std::vector<int> run = CScreenRun::RunAll(
            spec, scope, memory, [&calc] { return std::unique_ptr<IScreenCalc>(new CWorkerScreenCalc(calc)); }, cores);
        const double all = Seconds() - t0;
        bestAll = std::min(bestAll, all);
        memorySame = memorySame && selected == first && run == first;
        printf(
            "round %d in memory: %lld bars; one worker %.1f ms (%zu hits); the run on %d threads %.1f ms (%zu hits)\n",
            round, heldBars, one * 1000, selected.size(), cores, all * 1000, run.size());
    }
    printf("best in memory: one worker %.1f ms (%.0f bars/us); %d threads %.1f ms; the same stocks as from the files: "
           "%s\n",
           bestOne * 1000, heldBars / (bestOne * 1e6), cores, bestAll * 1000, memorySame ? "yes" : "NO");
    if (closesFile) {
        if (WriteCloses(closesFile, held, cross, verdicts))
            printf("closes and verdicts written to %s\n", closesFile);
        else
            fprintf(stderr, "cannot write %s\n", closesFile);
    }
    same = same && memorySame;
    return same && onceEach ? 0 : 2;
}
