// The cost distribution: the computation at the last bar from bar 0 of the small fixture market's longest
// day series and of a 6,000-bar series (and again from the nearest checkpoint), and the unit's repaint
// (mode 0, 1 and 2) beside a published chart in a 185 x 600 window.
//   cost_bench [rounds]            run it on a virtual display (tools/xvfb-env); figures from a release tree
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_session.h"
#include "bench/bench_unit_host.h"
#include "bench/bench_window.h"
#include "core/stock_table.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"
#include "units/kline/fxt_unit.h"
#include "units/panels/logic/cb_model.h"
#include "units/panels/cb_unit.h"
#include "units/panels/panel_unit.h"
#include "units/unit_messages.h"

using units::panels::CbDistribution;
using units::panels::CbGeometry;

namespace {

// Used both for the level count and for the distance between minY and maxY, so the two must stay
// equal.
constexpr int kCostPaneHeight = 480;

// Fixed seed and integer arithmetic that wraps at 32 bits: every run times the same bars.
std::vector<BARRECORD> LongSeries(int count)
{
    std::vector<BARRECORD> bars;
    uint32_t seed = 2024;
    double price = 10;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The remainder 0 to 40 less 20 gives a step of at most 0.20 either way: a remainder of 35
        // takes 10.00 to 10.15. The clamp keeps the walk between 3 and 40, so prices stay positive
        // over any count.
        price = std::min(40.0, std::max(3.0, price + (static_cast<int>((seed >> 8) % 41) - 20) * 0.01));
        BARRECORD b = {};
        // Rising numbers rather than calendar dates: bar 31 gets 19900132.
        b.date = 19900101 + i;
        b.low = static_cast<float>(price * 0.98);
        b.high = static_cast<float>(price * 1.02);
        b.open = b.close = static_cast<float>(price);
        b.volume = 200000 + (seed >> 12) % 3000000;
        bars.push_back(b);
    }
    return bars;
}

// Needs at least one bar, since the last one seeds the range. Y grows downwards, so maxY (20) is
// the row of the highest price and minY (500) that of the lowest.
CbGeometry LastBarGeometry(const std::vector<BARRECORD>& bars)
{
    CbGeometry g;
    g.cursor = static_cast<int>(bars.size()) - 1;
    g.maxY = 20;
    g.minY = 20 + kCostPaneHeight;
    double lo = bars.back().low, hi = bars.back().high;
    // The price range covers the last 130 bars: 6,000 bars start at 5870. A shorter series starts
    // at 0, as the unsigned subtraction would wrap.
    for (size_t i = bars.size() > 130 ? bars.size() - 130 : 0; i < bars.size(); ++i) {
        lo = std::min<double>(lo, bars[i].low);
        hi = std::max<double>(hi, bars[i].high);
    }
    g.low = lo;
    g.high = hi;
    // Linear from price to row, which needs hi above lo: with lo 10, hi 20 and a close of 15, half
    // of 480 is 240 and the row is 500 - 240 = 260.
    g.closeY = g.minY - static_cast<int>((bars.back().close - lo) / (hi - lo) * kCostPaneHeight);
    g.cursorY = g.closeY;
    return g;
}

void TimeComputation(const char* name, const std::vector<BARRECORD>& bars, float capital, int rounds)
{
    std::vector<double> full, fromCheckpoint;
    for (int r = 0; r < rounds; ++r) {
        // A new object each round, so the first Compute finds nothing kept from the round before.
        CbDistribution d;
        d.SetBars(bars.data(), static_cast<int>(bars.size()), std::vector<float>(bars.size(), capital));
        d.SetupLevels(kCostPaneHeight);
        d.SetGeometry(LastBarGeometry(bars));
        double t0 = Seconds();
        d.Compute();
        full.push_back((Seconds() - t0) * 1000.0);
        // Same object, bars and geometry: only what the first Compute left behind can make this
        // one differ.
        t0 = Seconds();
        d.Compute();
        fromCheckpoint.push_back((Seconds() - t0) * 1000.0);
    }
    printf("  %-40s %5zu bars: from bar 0 median %.3f ms, max %.3f ms; again median %.3f ms\n", name, bars.size(),
           Median(full), *std::max_element(full.begin(), full.end()), Median(fromCheckpoint));
}

}  // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 1, so the medians and maxima always
    // have a sample.
    const int rounds = argc > 1 ? std::max(atoi(argv[1]), 1) : 50;
    fixture::Options options;
    BenchSession bench("cost_bench", "costbench");
    if (!bench.Load(options)) return 1;
    CMarketSession& session = bench.session;
    CStockDataMgr& stocks = session.StockData();

    // The longest day series of the small market's shares.
    const fixture::MarketData data = fixture::BuildMarketData(options);
    const std::vector<int> days = fixture::TradingDays(options);
    std::vector<BARRECORD> longest;
    const STOCKRECORD* longestStock = nullptr;
    for (int m = 0; m < 2; ++m)
        for (const STOCKRECORD& s : data.market[m].stocks) {
            // LTAG is handed on as the capital for every bar, so shares without a positive one are
            // passed over.
            if (s.LTAG <= 0) continue;
            std::vector<BARRECORD> bars =
                fixture::StockDayBars(s, days, fixture::StockEvents(s, days, options), options);
            if (bars.size() > longest.size()) {
                longest = std::move(bars);
                // Points into data, which must stay alive and unchanged while this is used.
                longestStock = &s;
            }
        }
    if (longestStock == nullptr) return 1;
    printf("cost_bench: %d rounds\n", rounds);
    TimeComputation("the fixture's longest day series", longest, longestStock->LTAG, rounds);
    const std::vector<BARRECORD> series = LongSeries(6000);
    TimeComputation("a 6,000-bar series", series, 50000.0f, rounds);

    // The unit's repaint beside a published chart.
    HWND window = MakeBenchWindow("ZexCostBench", "cost", 185, 600);
    if (!window) return 1;
    BenchUnitHost host(window, session);
    units::UnitTable table;
    // The record comes from the rebuilt fixture data, so code and market find the same share in
    // the session's own table.
    const int stock = stocks.GetStockIndex(longestStock->code, longestStock->market);
    const CbGeometry g = LastBarGeometry(longest);
    units::ChartCursorStateRecord& state = units::ChartCursorState();
    // The shared state borrows this buffer: longest must not be resized or destroyed while it is
    // published.
    state.bars = longest.data();
    state.barCount = static_cast<int>(longest.size());
    state.cursorIndex = g.cursor;
    state.maxY = g.maxY;
    state.minY = g.minY;
    state.cursorY = g.cursorY;
    state.closeY = g.closeY;
    state.high = g.high;
    state.low = g.low;
    state.cursorPrice = longest.back().close;
    state.stock = stocks.GetStockByIndex(stock);
    for (int mode = 0; mode < 3; ++mode) {
        host.User().cbSwitch = mode;
        units::UNITINIT init = {&host, 0x20A00, &table, 1, units::panels::kCbUnitType, 0, 0};
        std::unique_ptr<units::CUnitBase> unit(units::panels::CreatePanelUnit(init));
        unit->ProcessMsg(WM_SIZE, 0, MAKELPARAM(185, 600));
        unit->SetStock(stock);
        // Sent once the size, the stock and the shared chart state are all in place.
        unit->ChartBarsPublished();
        std::vector<double> times;
        for (int r = 0; r < rounds * 4; ++r) {
            const double t0 = Seconds();
            // Handed straight to the unit, so the time holds no wait in the message queue.
            unit->ProcessMsg(WM_PAINT, 0, 0);
            times.push_back((Seconds() - t0) * 1000.0);
        }
        printf("  repaint, mode %d                          median %.3f ms, max %.3f ms\n", mode, Median(times),
               *std::max_element(times.begin(), times.end()));
    }
    // Drops the borrowed pointer before longest is destroyed.
    state = units::ChartCursorStateRecord();
    DestroyWindow(window);
    return 0;
}
