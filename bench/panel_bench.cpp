// The quote and statistics panels' repaint on the full synthetic market: the standard, bar-book, large,
// index and statistics layouts, each painted into its memory bitmap and copied to a 185 x 600 window.
//   panel_bench [rounds]            run it on a virtual display (tools/xvfb-env); figures from a release tree
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_window.h"
#include "bench/bench_unit_host.h"
#include "core/app_state.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "tools/fixture/market_fixture.h"
#include "ui/draw_tools.h"
#include "units/panels/panel_options.h"
#include "units/panels/panel_unit.h"
#include "units/unit_messages.h"

int main(int argc, char** argv)
{
    ConsoleShell shell("panel_bench");
    const int rounds = argc > 1 ? std::max(atoi(argv[1]), 1) : 500;
    const std::string home = fixture::MakeTempFolder("panelbench");
    fixture::Options options;
    options.full = true;
    if (!fixture::WriteMarketFixture(home, options)) {
        fprintf(stderr, "cannot write the fixture\n");
        return 1;
    }
    CMarketSession session(shell);
    strncpy(session.State().userFolder, fixture::UserFolderOf(home).c_str(), sizeof(session.State().userFolder) - 1);
    if (!session.Load(false))
        return 1;
    g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
    LiveState().quoteHostOnline = false;

    HWND window = MakeBenchWindow("ZexPanelBench", "panel", 185, 600);
    if (!window)
        return 1;
    BenchUnitHost host(window, session);
    units::UnitTable table;
    CStockDataMgr& stocks = session.StockData();
    const int share = stocks.GetIndexStockCount(0);   // the first Shenzhen share
    const int index = stocks.GetStockIndex("399106", 0);

    struct Case {
        const char* name;
        int type;
        bool big, pillar;
        int stock;
    } cases[] = {
        {"quote panel, standard", units::panels::PANEL_HQ_UNIT, false, false, share},
        {"quote panel, bar book", units::panels::PANEL_HQ_UNIT, false, true, share},
        {"quote panel, large", units::panels::PANEL_HQ_UNIT, true, false, share},
        {"quote panel, ten-level companion", units::panels::PANEL_LOWHQ_UNIT, false, false, share},
        {"quote panel, index", units::panels::PANEL_HQ_UNIT, false, false, index},
        {"quote panel, large index", units::panels::PANEL_HQ_UNIT, true, false, index},
        {"statistics panel", units::panels::PANEL_CDP_UNIT, false, false, share},
        {"statistics panel, index", units::panels::PANEL_CDP_UNIT, false, false, index},
    };
    printf("panel_bench: %d repaints of each panel, 185 x 600\n", rounds);
    for (const Case& c : cases) {
        units::panels::PanelOptions o;
        o.bigHq = c.big;
        o.pillarBsChart = c.pillar;
        units::panels::SetPanelOptions(o);
        units::UNITINIT init = {&host, 0x10700, &table, 1, c.type, 0, 0};
        std::unique_ptr<units::CUnitBase> unit(units::panels::CreatePanelUnit(init));
        unit->ProcessMsg(WM_SIZE, 0, MAKELPARAM(185, 600));
        unit->ProcessMsg(units::UM_SETSTOCK, static_cast<WPARAM>(c.stock), 0);
        unit->ProcessMsg(WM_PAINT, 1, 0);
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            const double t0 = Seconds();
            unit->ProcessMsg(WM_PAINT, 0, 0);
            times.push_back((Seconds() - t0) * 1000.0);
        }
        printf("  %-34s median %.3f ms, max %.3f ms\n", c.name, Median(times),
               *std::max_element(times.begin(), times.end()));
    }
    DestroyWindow(window);
    fixture::RemoveFolder(home);
    return 0;
}
