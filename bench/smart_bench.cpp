// Smart selection over every A share of the full synthetic market (5,000 stocks of 2,500 day bars), from
// no cache: the engine (pattern at the newest bar, trait flags, six buy formulas, 200 bars a stock) on 1,
// 2, 4 and 8 threads and on one a core, then an opening from the cache it wrote. Every thread count must give
// the same values, and a run must open each day file once. Beside it, a plain read of the bars the engine
// needs: the newest 200 day bars of each of those stocks' files, on one thread.
// smart_bench [rounds] [home folder to keep]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "analysis/scheme_market.h"
#include "analysis/logic/smart_select.h"
#include "analysis/smart_select_dlg.h"
#include "bench/bench_clock.h"
#include "bench/bench_market.h"
#include "core/logic/app_state.h"
#include "core/capital_table.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/stock_table.h"
#include "libs/ZCalc/calc_interface.h"
#include "tests/harness/file_opens.h"
#include "tools/fixture/market_fixture.h"

namespace {

// Reports the peak for the whole process since it started, not the current size, so the table, the
// bars and the runs all count towards it.
double WorkingSetMb()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize / (1024.0 * 1024.0);
}

// The plain read of a file's newest bars: open, size, seek, read, close.
long long PlainTailRead(const std::string& path, int bars, std::vector<BARRECORD>& buffer)
{
    // The share flags let the open succeed beside other handles that read, write or delete the
    // file, provided those handles share reading.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened adds no bars to the total, and the round goes on.
    if (file == INVALID_HANDLE_VALUE) return 0;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    // The division drops a partial record at the end. A file of 80,000 bytes holds 2,500 records;
    // for 200 bars the read starts at 2,300 * 32 = 73,600.
    const long long whole = size.QuadPart / 32;
    // A file shorter than the request is read whole, from offset 0.
    const long long n = std::min<long long>(whole, bars);
    LARGE_INTEGER at{};
    at.QuadPart = (whole - n) * 32;
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    // The buffer only grows, so later files reuse its memory and the timing is spared an
    // allocation for each file.
    if (buffer.size() < static_cast<size_t>(n)) buffer.resize(static_cast<size_t>(n));
    DWORD got = 0;
    ReadFile(file, buffer.data(), static_cast<DWORD>(n * 32), &got, nullptr);
    CloseHandle(file);
    // Counts the records that really arrived; a failed read leaves 0.
    return got / 32;
}

}  // namespace

int main(int argc, char** argv)
{
    // Zero, a negative number or text that is no number still gives one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 2;
    BenchBarMarket home("smart_bench");
    if (!home.Load(argc, argv, "smartbench")) return 1;
    CStockDataMgr& table = home.table;
    BenchEngine bench(table, "smartbench_engine");
    CalcInterface& calc = bench.calc;

    SmartSelectPlan plan;
    plan.dataDate = home.options.dataDate;
    // A formula the engine does not know gets a negative index; the line printed below counts only
    // those found.
    for (int k = 0; k < kSmartBuyFormulas; ++k)
        plan.buyFormulas[k] = calc.GetIndexNo(CALC_CONDITION, SmartBuyFormulaName(k));
    // These are stock indices, used further down to pick each stock's path from home.paths.
    const std::vector<int> stocks = SmartSelectStockList(table);
    const int cores = CScreenRun::DefaultThreads();
    printf("%zu A shares, %d cores, buy formulas found: %d of 6\n", stocks.size(), cores,
           static_cast<int>(
               std::count_if(std::begin(plan.buyFormulas), std::end(plan.buyFormulas), [](int f) { return f >= 0; })));

    // The last entry, 0, stands for one thread a core; the number printed for it comes from
    // engine.Threads().
    const int threadCounts[] = {1, 2, 4, 8, 0};
    double best[5] = {1e9, 1e9, 1e9, 1e9, 1e9};
    std::vector<int32_t> firstFlags;
    std::vector<int16_t> firstPatterns;
    bool same = true;
    int withPattern = 0, skipped = 0;
    // Overwritten by each run, so the reopening below uses the bytes of the last round's
    // one-a-core run.
    std::vector<uint8_t> cacheBytes;
    CFileOpens opens;
    int mostOpens = 0;
    std::string openedMost;
    double bestPlain = 1e9;
    std::vector<BARRECORD> raw;
    for (int round = 0; round < rounds; ++round) {
        printf("round %d:", round);
        const double p0 = Seconds();
        long long plainBars = 0;
        for (int stock : stocks) plainBars += PlainTailRead(home.paths[static_cast<size_t>(stock)], kSmartBars, raw);
        const double plain = Seconds() - p0;
        bestPlain = std::min(bestPlain, plain);
        printf(" plain read of %lld bars %.0f ms;", plainBars, plain * 1000);
        for (int k = 0; k < 5; ++k) {
            // Clears the opens of the plain read and of earlier runs, so that the count taken
            // after this run covers the one-thread run alone.
            if (k == 0) opens.Reset();
            // The time covers preparing the market, the run and building the cache bytes, not only
            // the evaluation.
            const double t0 = Seconds();
            CLocalSchemeMarket market(table, bench.outside, false);
            market.Prepare(stocks);
            CSmartSelect engine;
            engine.SetStocks(stocks);
            // Each call of the factory makes a separate calculator over the shared calc, which
            // outlives the run because Join comes before the end of this scope.
            engine.Start(
                plan, market, [&calc] { return std::unique_ptr<ISchemeCalc>(new CWorkerSchemeCalc(calc)); },
                threadCounts[k]);
            const int workers = engine.Threads();
            // The workers must be finished before the cache bytes, flags and patterns are taken.
            engine.Join();
            cacheBytes = engine.CacheBytes(static_cast<int64_t>(std::time(nullptr)), plan.dataDate);
            const double took = Seconds() - t0;
            best[k] = std::min(best[k], took);
            // The first run's values become the reference for all later runs, and the pattern and
            // skip totals are counted here once, so more rounds do not inflate them.
            if (firstFlags.empty()) {
                firstFlags = engine.Flags();
                firstPatterns = engine.Patterns();
                for (size_t i = 0; i < firstFlags.size(); ++i) {
                    withPattern += firstPatterns[i] != 0;
                    skipped += firstFlags[i] == -1;
                }
            } else {
                // Once a run differs, the result stays false for the rest of the benchmark.
                same = same && engine.Flags() == firstFlags && engine.Patterns() == firstPatterns;
            }
            printf(" %d thread%s %.0f ms;", workers, workers > 1 ? "s" : "", took * 1000);
            if (k == 0) mostOpens = std::max(mostOpens, opens.MostOpens(".day", &openedMost));
        }
        printf("\n");
    }
    // Reopening within the hour: the cache alone.
    const double t0 = Seconds();
    std::vector<SmartCacheRecord> records;
    CSmartSelect reopened;
    // The stocks must be set first: Count() goes into the cache check, and the records are applied
    // to this list.
    reopened.SetStocks(stocks);
    const bool used = ReadSmartCache(cacheBytes.data(), cacheBytes.size(), static_cast<int64_t>(std::time(nullptr)),
                                     plan.dataDate, false, reopened.Count(), records);
    reopened.ApplyCache(records);
    const double reopen = Seconds() - t0;

    printf("best:");
    // Each speedup is the one-thread best over this best: 800 ms against 200 ms prints 4.00.
    for (int k = 0; k < 5; ++k)
        printf(" %s %.0f ms (%.2f x faster than 1);", k == 4 ? "one a core" : std::to_string(threadCounts[k]).c_str(),
               best[k] * 1000, best[0] / best[k]);
    printf("\nreopening from the cache: %s, %d stocks known, %.2f ms\n", used ? "used" : "NOT USED", reopened.Known(),
           reopen * 1000);
    // A slot takes 4 bytes of flags, 2 of pattern and 7 of codes, so 5,000 slots make 65,000
    // bytes.
    printf("state: %zu slots (%zu bytes of flags, patterns and codes), cache %zu bytes; %d stocks with a pattern, "
           "%d skipped; peak working set %.0f MB\n",
           firstFlags.size(), firstFlags.size() * (4 + 2 + 7), cacheBytes.size(), withPattern, skipped, WorkingSetMb());
    printf("the same values on every thread count: %s\n", same ? "yes" : "NO");
    printf("the plain read of the newest %d bars of each: %.0f ms; the run on one thread %.2f x it, one a core %.2f x "
           "it (goal: within 3)\n",
           kSmartBars, bestPlain * 1000, best[0] / bestPlain, best[4] / bestPlain);
    // A highest count of 0 fails too, since it would mean that nothing was counted.
    const bool onceEach = opens.Installed() && mostOpens == 1;
    printf("the most opens of one day file in a run: %d%s%s (%s)\n", mostOpens, openedMost.empty() ? "" : ", ",
           openedMost.c_str(), onceEach ? "each file once" : "FAILED: a file opened more than once, or none counted");

    // Differing values, an unused cache or a wrong open count give 2; the timings and the goal
    // printed above do not affect the exit code.
    return same && used && onceEach ? 0 : 2;
}
