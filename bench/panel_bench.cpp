// The quote and statistics panels' repaint on the full synthetic market: the standard, bar-book, large,
// index and statistics layouts, each painted into its memory bitmap and copied to a 185 x 600 window; the
// ten-level book (both modes) and the order queue with full queues; then the trade lists on a full page
// (TICK_BIG over a whole day, FJB_BIG), unchanged and after their rows changed; the composite ranking's 3 x 3
// repaint and its local ranking of 深沪Ａ股.
//   panel_bench [rounds]            run it on a virtual display (tools/xvfb-env); figures from a release tree
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_session.h"
#include "bench/bench_window.h"
#include "bench/bench_unit_host.h"
#include "core/logic/app_state.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "tools/fixture/market_fixture.h"
#include "ui/draw_tools.h"
#include "units/panels/logic/panel_options.h"
#include "units/logic/layout_file.h"
#include "units/panels/deep_units.h"
#include "units/panels/fjb_unit.h"
#include "units/panels/list_units.h"
#include "units/panels/panel_unit.h"
#include "units/panels/tick_unit.h"
#include "units/panels/zhsort_unit.h"
#include "units/unit_messages.h"

namespace {

// Times rounds repaints of the unit and prints their median, minimum and maximum (on a busy machine the
// minimum is the figure to compare); change(r), when given, changes the
// rows before repaint r, outside the timing.
void TimeRepaints(units::CUnitBase& unit, int rounds, const char* name,
                  const std::function<void(int)>& change = nullptr)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        if (change) change(r);
        const double t0 = Seconds();
        unit.ProcessMsg(WM_PAINT, 0, 0);
        times.push_back((Seconds() - t0) * 1000.0);
    }
    printf("  %-34s median %.3f ms, min %.3f ms, max %.3f ms\n", name, Median(times),
           *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()));
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(atoi(argv[1]), 1) : 500;
    fixture::Options options;
    options.full = true;
    BenchSession bench("panel_bench", "panelbench");
    if (!bench.Load(options)) return 1;
    CMarketSession& session = bench.session;

    HWND window = MakeBenchWindow("ZexPanelBench", "panel", 185, 600);
    if (!window) return 1;
    BenchUnitHost host(window, session);
    units::UnitTable table;
    CStockDataMgr& stocks = session.StockData();
    const int share = stocks.GetIndexStockCount(0);  // the first Shenzhen share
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
        unit->SetStock(c.stock);
        unit->Repaint(true);
        TimeRepaints(*unit, rounds, c.name);
    }

    // The ten-level book and the order queue of a share with deep data: ten levels a side, the averages
    // and totals, more than fifty orders at each best price (50 cells and "...." a side).
    {
        QUOTERECORD q = {};
        QUOTEEXT x = {};
        stocks.GetStockQuote(stocks.GetStockByIndex(share), &q, &x, nullptr);
        const float last = q.last > 0.01f ? q.last : 10.0f;
        for (int k = 0; k < 5; ++k) {
            q.bidPrice[k] = last - 0.01f * (k + 1);
            q.askPrice[k] = last + 0.01f * (k + 1);
            q.bidVolume[k] = 100 + 37 * k;
            q.askVolume[k] = 120 + 41 * k;
            x.bidPrice[k] = last - 0.01f * (k + 6);
            x.askPrice[k] = last + 0.01f * (k + 6);
            x.bidVolume[k] = 150000 + 53 * k;
            x.askVolume[k] = 90 + 29 * k;
        }
        x.price2[0] = last - 0.1f;
        x.price2[1] = last + 0.05f;
        x.value2[0] = 987654;
        x.value2[1] = 123456;
        x.bidQueueLength = 71;
        x.askQueueLength = 1000;
        for (int i = 0; i < 50; ++i) {
            x.bidQueue[i] = static_cast<uint16_t>(1 + i * 37 % 600);
            x.askQueue[i] = static_cast<uint16_t>(1 + i * 53 % 600);
        }
        stocks.SetStockQuote(0, share, &q, &x);
    }
    struct DeepCase {
        const char* name;
        int type;
        bool pillar;
    } deepCases[] = {{"ten-level book", units::HQ10_UNIT, false},
                     {"ten-level book, pillars", units::HQ10_UNIT, true},
                     {"order queue, both sides", units::QUEUE_UNIT, false}};
    for (const DeepCase& c : deepCases) {
        units::panels::PanelOptions o;
        o.pillarBsChart = c.pillar;
        units::panels::SetPanelOptions(o);
        units::UNITINIT init = {&host, 0x10101, &table, 3, c.type, 0, 0};
        std::unique_ptr<units::CUnitBase> unit(units::panels::CreateDeepQuoteUnit(init));
        unit->ProcessMsg(WM_SIZE, 0, MAKELPARAM(185, c.type == units::QUEUE_UNIT ? 600 : 400));
        unit->SetStock(share);
        unit->Repaint(true);
        TimeRepaints(*unit, rounds, c.name);
    }
    DestroyWindow(window);

    // The trade lists on a full page: TICK_BIG with a whole day of 720 ticks on screen (ten groups of 72
    // rows) and FJB_BIG with 240 prices.
    const int listWidth = 1940, listHeight = 52 + 18 * 72;
    HWND page = MakeBenchWindow("ZexListBench", "lists", listWidth, listHeight);
    if (!page) return 1;
    BenchUnitHost listHost(page, session);
    units::panels::SetPanelOptions(units::panels::PanelOptions());
    const STOCKRECORD* shareRecord = stocks.GetStockByIndex(share);
    const float base = shareRecord->prevClose > 0.01f ? shareRecord->prevClose : 10.0f;
    // A day of 720 ticks, then as many again that the pushes add one by one.
    const int dayTicks = 720;
    std::vector<TickRecord> ticks(static_cast<size_t>(dayTicks + rounds));
    for (int i = 0; i < dayTicks + rounds; ++i) {
        const int minute = i / 3 % 240;
        TickRecord& t = ticks[static_cast<size_t>(i)];
        t.time = static_cast<uint16_t>(minute < 120 ? 570 + minute : 780 + minute - 120);
        t.price = static_cast<int32_t>(base * 1000) + (i * 37 % 200) - 100;
        t.volume = 10 + i * 13 % 900;
        t.count = 1 + i % 40;
        t.raw14 = static_cast<uint16_t>(i % 2);
    }
    std::vector<TickRecord> otherDay(ticks.begin(), ticks.begin() + dayTicks);
    for (TickRecord& t : otherDay) t.volume += 1;
    const int dayPrices = 240;
    auto priceRows = [base](int shift) {
        std::vector<PriceRow> prices(static_cast<size_t>(dayPrices));
        for (int i = 0; i < dayPrices; ++i)
            prices[static_cast<size_t>(i)] = PriceRow{static_cast<int32_t>(base * 1000) - 120 + i,
                                                      {100 + i * 7 + shift, 60 + i * 3, 40 + i * 4 + shift}};
        return prices;
    };
    const std::vector<PriceRow> prices = priceRows(0), otherPrices = priceRows(1);
    std::vector<PriceRow> pushedPrices;
    // The repaints of each list: unchanged (the kept picture), after one pushed trade (the time-and-sales
    // rows move on by one; one price's volume grows) and after every row changed (another day).
    enum Change { kUnchanged, kPushedOne, kAllRows };
    struct ListCase {
        const char* name;
        int type, style;
        Change change;
    } lists[] = {{"TICK_BIG, 720 rows, unchanged", units::TICK_UNIT, units::panels::TICK_BIG, kUnchanged},
                 {"TICK_BIG, 720 rows, one pushed", units::TICK_UNIT, units::panels::TICK_BIG, kPushedOne},
                 {"TICK_BIG, 720 rows, all new", units::TICK_UNIT, units::panels::TICK_BIG, kAllRows},
                 {"FJB_BIG, 240 prices, unchanged", units::FJB_UNIT, units::panels::FJB_BIG, kUnchanged},
                 {"FJB_BIG, 240 prices, one pushed", units::FJB_UNIT, units::panels::FJB_BIG, kPushedOne},
                 {"FJB_BIG, 240 prices, all new", units::FJB_UNIT, units::panels::FJB_BIG, kAllRows}};
    printf("panel_bench: %d repaints of each list, %d x %d\n", rounds, listWidth, listHeight);
    for (const ListCase& c : lists) {
        units::UNITINIT init = {&listHost, 0x30000, &table, 0, c.type, c.style, 0};
        std::unique_ptr<units::CUnitBase> unit(units::panels::CreateListUnit(init));
        unit->ProcessMsg(WM_SIZE, 0, MAKELPARAM(listWidth, listHeight));
        unit->SetStock(share);
        unit->Repaint(true);
        auto* tick = dynamic_cast<units::panels::CTickUnit*>(unit.get());
        auto* fjb = dynamic_cast<units::panels::CFjbUnit*>(unit.get());
        if (tick != nullptr) tick->ShowRows(ticks.data(), dayTicks);
        if (fjb != nullptr) fjb->ShowRecords(prices.data(), dayPrices);
        unit->ProcessMsg(WM_PAINT, 0, 0);
        TimeRepaints(*unit, rounds, c.name, [&](int r) {
            if (tick != nullptr && c.change == kPushedOne) tick->ShowRows(ticks.data(), dayTicks + r + 1);
            if (tick != nullptr && c.change == kAllRows)
                tick->ShowRows(r % 2 == 0 ? otherDay.data() : ticks.data(), dayTicks);
            if (fjb != nullptr && c.change == kPushedOne) {
                // A trade at one price adds to its volume (never the largest one).
                pushedPrices = prices;
                pushedPrices[static_cast<size_t>(r % 200)].values[0] += 1 + r % 3;
                fjb->ShowRecords(pushedPrices.data(), dayPrices);
            }
            if (fjb != nullptr && c.change == kAllRows)
                fjb->ShowRecords(r % 2 == 0 ? otherPrices.data() : prices.data(), dayPrices);
        });
    }

    // The composite ranking of 深沪Ａ股 offline: the 3 x 3 grid's repaint in 900 x 700, then the local ranking
    // of the whole category (nine boards: a value for every stock, a sort each).
    {
        units::UNITINIT init = {&listHost, 0, &table, 2, units::ZHSORT_UNIT, 0, 1};
        units::panels::CZhsortUnit ranking(&init);
        ranking.SetGridSize(3);
        ranking.ProcessMsg(WM_SIZE, 0, MAKELPARAM(900, 700));
        ranking.Repaint(true);
        printf("panel_bench: composite ranking of %d stocks, 900 x 700\n",
               static_cast<int>(ranking.CategoryStocks().size()));
        TimeRepaints(ranking, rounds, "composite ranking, 3 x 3 repaint");
        std::vector<double> times;
        for (int r = 0; r < std::max(rounds / 10, 5); ++r) {
            const double t0 = Seconds();
            ranking.ReloadBoards();
            times.push_back((Seconds() - t0) * 1000.0);
        }
        printf("  %-34s median %.3f ms, max %.3f ms\n", "composite ranking, local ranking", Median(times),
               *std::max_element(times.begin(), times.end()));
    }
    DestroyWindow(page);
    return 0;
}
