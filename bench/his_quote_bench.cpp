// The history quote report's computation over the full synthetic market (5,000 stocks of 2,500 day bars):
// every listed stock's whole day history read with the data date's bar and forward adjustment, its figures
// of one trading day and the output lines of one sort indicator (MA, four lines over all its bars), beside
// a plain read of the same bar files.
// his_quote_bench [rounds] [home folder to reuse]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "bench/bench_clock.h"
#include "bench/bench_market.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/outside_libraries.h"
#include "libs/ZCalc/calc_interface.h"
#include "tables/logic/grid_columns.h"
#include "tables/his_quote_report.h"
#include "core/console_shell.h"

int main(int argc, char** argv)
{
    ConsoleShell shell("his_quote_bench");
    AttachShellHost(&shell);
    const int rounds = argc > 1 ? atoi(argv[1]) : 3;
    BenchBarMarket market;
    if (!market.Load(argc, argv, "hisquotebench")) return 1;
    // The report reads the market through a session of its own over the same folders.
    const AppState folders = LiveState();
    CMarketSession session(shell);
    session.State() = folders;
    if (session.Load(false) != 1) return 1;
    LiveState().dataDate = market.options.dataDate;
    CalcInterface calc;
    if (!calc.Init(LiveState().userFolder, LiveState().userFolder, "", "")) {
        fprintf(stderr, "the formula engine did not start\n");
        return 1;
    }
    TheHisQuoteSettings.lastSortName = "MA";

    std::vector<BARRECORD> buffer(4096);
    double bestPlain = 1e9, bestReport = 1e9;
    for (int round = 0; round < rounds; ++round) {
        double t0 = Seconds();
        long long plainBars = 0;
        for (const std::string& path : market.paths) plainBars += PlainRead(path, buffer);
        const double plain = Seconds() - t0;

        CHisQuoteReportUnit report(session, &calc);
        report.SetShowProgress(false);
        t0 = Seconds();
        report.SetType(-1, GT_SZAH_A);
        const double computed = Seconds() - t0;
        double checksum = 0;
        for (int r = 0; r < report.RowCount(); ++r) {
            const float* f = report.Table().Figures(report.Item(r));
            if (f && f[kHisDayFigures] != kReportNoValue && f[kHisDayFigures] != kHisBlank)
                checksum += f[kHisDayFigures];
        }
        bestPlain = plain < bestPlain ? plain : bestPlain;
        bestReport = computed < bestReport ? computed : bestReport;
        printf("round %d: plain read %d files, %lld bars: %.1f ms; history report of %d rows on %d with %d output "
               "columns: %.1f ms; ratio %.2f (checksum %.1f)\n",
               round, market.total, plainBars, plain * 1000, report.RowCount(), report.ReportDate(),
               report.OutputColumnCount(), computed * 1000, computed / plain, checksum);
    }
    printf("best: plain %.1f ms, history report %.1f ms, ratio %.2f\n", bestPlain * 1000, bestReport * 1000,
           bestReport / bestPlain);
    return 0;
}
