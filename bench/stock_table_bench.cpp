// Loading and looking up the full synthetic market (5,000 stocks): stock_table_bench [rounds]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_clock.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "core/console_shell.h"
#include "tools/fixture/market_fixture.h"

int main(int argc, char** argv)
{
    // The session has to stand before the first LiveState() call below, which aborts the process
    // when no session is attached.
    ConsoleShell shell("stock_table_bench");
    CMarketSession session(shell);
    const int rounds = argc > 1 ? atoi(argv[1]) : 3;
    std::string home = fixture::MakeTempFolder("bench");
    fixture::Options options;
    options.full = true;
    double t0 = Seconds();
    if (!fixture::WriteMarketFixture(home, options)) {
        fprintf(stderr, "cannot write the fixture\n");
        return 1;
    }
    printf("write full fixture: %.1f ms\n", (Seconds() - t0) * 1000);
    strncpy(LiveState().userFolder, fixture::UserFolderOf(home).c_str(), sizeof(LiveState().userFolder) - 1);

    for (int round = 0; round < rounds; ++round) {
        // Each round builds a table of its own, so no round profits from what an earlier one
        // loaded, and the table is gone before the folder is removed. Its construction counts as
        // load time.
        t0 = Seconds();
        CStockDataMgr table;
        if (!table.LoadStockTables(false)) return 1;
        double loaded = Seconds();
        const int total = table.GetStockCount(10);
        long found = 0;
        for (int i = 0; i < total; ++i) {
            const STOCKRECORD* s = table.GetStockByIndex(i);
            // A lookup counts only when code and market lead back to the row they came from; a
            // found figure below the total means that some lookups ended elsewhere.
            found += table.GetStockIndex(s->code, s->market) == i;
        }
        double looked = Seconds();
        // One slot for each stock; the five lists overwrite each other here, and only their
        // lengths are added up. The allocation falls within the time of the lists.
        std::vector<int16_t> list(total);
        int listed = 0;
        for (int mask : {0, 153, 0x285, 0x178, 0x2}) listed += table.GetStockList(3, mask, list.data());
        double lists = Seconds();
        printf("round %d: load %.1f ms, %d code lookups %.1f ms (%ld found), 5 lists %.2f ms (%d rows)\n", round,
               (loaded - t0) * 1000, total, (looked - loaded) * 1000, found, (lists - looked) * 1000, listed);
    }
    fixture::RemoveFolder(home);
    return 0;
}
