// The intraday chart: a whole repaint of a 1920 x 1080 full-day chart in style 1 (price, volume and the
// volume-ratio pane) with three overlaid instruments, from today's minute caches (offline).
//   zst_bench [rounds]            run it on a virtual display (tools/xvfb-env); a release tree for figures
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_session.h"
#include "bench/bench_window.h"
#include "bench/bench_unit_host.h"
#include "core/logic/app_state.h"
#include "core/caches.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "tools/fixture/market_fixture.h"
#include "ui/draw_tools.h"
#include "units/intraday/zst_unit.h"
#include "units/logic/layout_file.h"
#include "units/unit_messages.h"

namespace {

// A whole day of minutes drifting around the previous close, into today's cache of the stock.
bool WriteDay(const STOCKRECORD* stock, float prevClose, unsigned seed)
{
    std::vector<MinutePoint> points(240);
    float price = prevClose;
    for (int i = 0; i < 240; ++i) {
        seed = seed * 1103515245u + 12345u;
        price += (static_cast<int>((seed >> 16) % 21) - 10) * prevClose * 0.0004f;
        points[i].minute = static_cast<uint16_t>(units::intraday::MinuteOfRecord(i, DefaultSessionTable()));
        points[i].price = price;
        points[i].average = (price + prevClose) / 2;
        points[i].volume = static_cast<int32_t>(1000 + (seed >> 8) % 50000);
    }
    return SaveMinuteCache(stock, points.data(), 240);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(atoi(argv[1]), 1) : 200;
    BenchSession bench("zst_bench", "zstbench");
    if (!bench.Load(fixture::Options())) return 1;
    CMarketSession& session = bench.session;
    LiveState().closedDayFlag = true;  // the whole day has passed

    CStockDataMgr& table = session.StockData();
    // The chart's stock and its three overlays: the first Shanghai shares of the fixture.
    std::vector<std::string> codes;
    for (const STOCKRECORD& r : fixture::BuildMarketData(fixture::Options()).market[1].stocks)
        if (std::strncmp(r.code, "600", 3) == 0 && codes.size() < 4) codes.push_back(r.code);
    std::vector<int> stocks;
    for (size_t i = 0; i < codes.size(); ++i) {
        const uint16_t s = table.GetStockIndex(codes[i].c_str(), 1);
        STOCKRECORD* r = table.GetStockByIndex(s);
        if (s == NO_STOCK || r == nullptr) {
            fprintf(stderr, "no stock %s in the fixture\n", codes[i].c_str());
            return 1;
        }
        QUOTERECORD q = {};
        table.GetStockQuote(r, &q);
        if (!WriteDay(r, q.prevClose > 0 ? q.prevClose : 10.0f, 7u + static_cast<unsigned>(i))) {
            fprintf(stderr, "cannot write the minute cache\n");
            return 1;
        }
        stocks.push_back(s);
    }

    HWND window = MakeBenchWindow("ZexZstBench", "zst", 1920, 1080);
    if (!window) return 1;
    if (stocks.size() < 4) {
        fprintf(stderr, "the fixture has too few Shanghai shares\n");
        return 1;
    }
    BenchUnitHost host(window, session);
    units::UnitTable unitTable;
    const units::UNITINIT init = {&host, 0x10100, &unitTable, 0, units::ZST_UNIT, 1, 0};
    auto* chart = new units::CZstUnit(&init);
    chart->ProcessMsg(WM_SIZE, MAKEWPARAM(0, 0), MAKELPARAM(1920, 1080));
    chart->SetStock(stocks[0]);
    chart->SetOverlays(&stocks[1], 3);
    chart->RequestData();
    chart->RereadQuote();
    printf("minutes %d, overlays %d, base %.2f, half-range %.3f, last %.2f average %.2f\n", chart->MinuteCount(),
           chart->GetOverlayCount(), chart->Base(), chart->Ranges().half, chart->Minutes()[239].price,
           chart->Minutes()[239].average);

    std::vector<double> paints;
    for (int round = 0; round < rounds; ++round) {
        const double t0 = Seconds();
        chart->ProcessMsg(WM_PAINT, 0, 0);
        paints.push_back((Seconds() - t0) * 1000);
    }
    printf("repaint 1920x1080 style 1, full day, 3 overlays: median %.3f ms, min %.3f ms over %d paints\n",
           Median(paints), *std::min_element(paints.begin(), paints.end()), rounds);
    delete chart;
    DestroyWindow(window);
    return 0;
}
