// The quote table on the full synthetic market: a full repaint of a 1920 x 1080 grid (about 45 rows by
// 20 columns) from the stored quotes, a refresh where a few shown stocks changed (only their cells are
// drawn again), that refresh painted at once as an answer paints it or through invalidation and the host
// window's WM_PAINT, and a local sort of a whole category by a numeric column.
//   grid_bench [rounds]            run it on a virtual display (tools/xvfb-env)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_session.h"
#include "bench/bench_window.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "net/logic/request_id.h"
#include "net/window_ids.h"
#include "tables/hq_grid_unit.h"
#include "core/console_shell.h"
#include "tools/fixture/market_fixture.h"
#include "ui/draw_tools.h"

namespace {

CHqGridUnit* PaintedGrid = nullptr;

// The grid's host: its paint goes to the grid, as the grid view's does.
LRESULT CALLBACK GridHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT && PaintedGrid) {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        PaintedGrid->ProcessMsg(WM_PAINT, 0, 0);
        EndPaint(window, &ps);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(atoi(argv[1]), 1) : 200;
    fixture::Options options;
    options.full = true;
    BenchSession bench("grid_bench", "gridbench");
    if (!bench.Load(options)) return 1;
    CMarketSession& session = bench.session;

    HWND host = MakeBenchWindow("ZexGridBench", "grid", 1920, 1080);
    if (!host) return 1;
    SetWindowLongPtrA(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GridHostProc));
    CRequestIdSource requestIds(WID_QUOTE_TABLE);
    auto* grid = new CHqGridUnit(session, requestIds);
    grid->Create(host, 0, 0, 1920, 1080, 0, 0);
    grid->ProcessMsg(WM_SIZE, MAKEWPARAM(0, 0), MAKELPARAM(1920, 1080));
    grid->SetGridTypeAndSort(-1, 6, 1, 14, 1);
    printf("rows %d\n", grid->RowCount());

    std::vector<double> paints, sorts;
    for (int round = 0; round < rounds; ++round) {
        grid->ForgetPicture();  // every cell is drawn, as after a scroll or a resize
        const double t0 = Seconds();
        grid->Paint(true);
        paints.push_back((Seconds() - t0) * 1000);
    }
    std::vector<double> frames;
    for (int round = 0; round < rounds; ++round) {
        grid->ForgetPicture();
        const double t0 = Seconds();
        grid->Paint(false);
        frames.push_back((Seconds() - t0) * 1000);
    }
    printf("frame-only paint (captions, lines, codes and names): median %.3f ms\n", Median(frames));
    printf("repaint 1920x1080: %d rows x %d columns drawn, median %.3f ms, min %.3f ms over %d paints\n",
           grid->DrawnRows(), 2 + 18, Median(paints), *std::min_element(paints.begin(), paints.end()), rounds);

    // A refresh of the shown page where kChanged of its stocks have a new last price and volume.
    constexpr int kChanged = 5;
    CStockDataMgr& stocks = session.StockData();
    std::vector<double> refreshes, still;
    grid->Paint(true);
    auto changeQuotes = [&](int round) {
        for (int k = 0; k < kChanged; ++k) {
            const int row = grid->FirstRow() + (round * 7 + k * 9) % grid->DrawnRows();
            STOCKRECORD* s = stocks.GetStockByIndex(grid->Item(row));
            QUOTERECORD q;
            if (!s || !stocks.GetStockQuote(s, &q)) continue;
            q.last += (round & 1) ? -0.01f : 0.01f;
            q.volume += 100;
            const int position = s->index - (s->market == 1 ? stocks.GetMarketStockCount(0) : 0);
            stocks.SetStockQuote(s->market, position, &q, nullptr);
        }
    };
    for (int round = 0; round < rounds; ++round) {
        changeQuotes(round);
        const double t0 = Seconds();
        grid->Paint(true);
        refreshes.push_back((Seconds() - t0) * 1000);
    }
    for (int round = 0; round < rounds; ++round) {
        const double t0 = Seconds();
        grid->Paint(true);
        still.push_back((Seconds() - t0) * 1000);
    }
    printf("refresh with %d of the shown stocks changed: median %.3f ms, min %.3f ms; nothing changed: "
           "median %.3f ms\n",
           kChanged, Median(refreshes), *std::min_element(refreshes.begin(), refreshes.end()), Median(still));

    // An answer's refresh on the screen, the two ways alternated: painted at once (what the grid does), and
    // through invalidation, the host's WM_PAINT handing the paint to the grid (UpdateWindow: the paint the
    // message loop would make once the queue is empty).
    std::vector<double> atOnce, invalidated;
    PaintedGrid = grid;
    for (int round = 0; round < rounds; ++round) {
        changeQuotes(2 * round);
        double t0 = Seconds();
        grid->Paint(true);
        atOnce.push_back((Seconds() - t0) * 1000);
        changeQuotes(2 * round + 1);
        t0 = Seconds();
        InvalidateRect(host, nullptr, FALSE);
        UpdateWindow(host);
        invalidated.push_back((Seconds() - t0) * 1000);
    }
    PaintedGrid = nullptr;
    printf("answer refresh (%d changed) painted at once: median %.3f ms, min %.3f ms; through invalidation and "
           "WM_PAINT: median %.3f ms, min %.3f ms\n",
           kChanged, Median(atOnce), *std::min_element(atOnce.begin(), atOnce.end()), Median(invalidated),
           *std::min_element(invalidated.begin(), invalidated.end()));

    auto timeSorts = [&](const char* what, std::initializer_list<int> ids) {
        for (int id : ids) {
            sorts.clear();
            grid->ApplySort(1, id, 1);
            for (int round = 0; round < rounds; ++round) {
                const double t0 = Seconds();
                grid->SortRows();
                sorts.push_back((Seconds() - t0) * 1000);
            }
            printf("local sort of %d rows (%s) by column %d: median %.3f ms, min %.3f ms\n", grid->RowCount(), what, id,
                   Median(sorts), *std::min_element(sorts.begin(), sorts.end()));
        }
    };
    timeSorts("category 6", {14, 10, 83});
    grid->SetGridTypeAndSort(-1, 10, 0, 0, 0);
    timeSorts("all stocks", {14, 10});
    delete grid;
    DestroyWindow(host);
    return 0;
}
