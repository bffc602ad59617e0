// The K-line chart's recalculation on a change of period, over the full synthetic market's longest day
// series: three panes with six indicators (MA and BOLL over the bars, VOL and OBV, MACD and KDJ), the
// client's formula engine. One change is what the unit does once the new period's bars are in: the
// instances sized for them and the bars handed over (with the engine's input built by
// ConvertToOutsideRecords), every indicator calculated, the panes and bars laid out with their ranges.
// The bars' read (forward-adjusted, through the stock table) is timed beside it. The period alternates
// between day and week; figures are per change, best and median of the rounds.
// Then the repaint of that chart on a 1920 x 1080 unit (CFxtPainter into a memory bitmap: strips, grid,
// panes, legends, marks), over all its day bars and over 130 of them: from scratch, and with the layers kept
// between paints as the unit keeps them (unchanged, a new quote on the newest bar, a cursor step).
// kline_bench [rounds] [home folder to reuse]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_market.h"
#include "core/bar_query.h"
#include "core/console_shell.h"
#include "core/outside_data.h"
#include "core/stock_class.h"
#include "libs/ZCalc/calc_interface.h"
#include "settings/user_settings.h"
#include "ui/draw_tools.h"
#include "units/kline/fxt_chart_engine.h"
#include "units/kline/fxt_painter.h"

namespace {

using namespace units;

tag_NTime g_dataDate{};

class BenchChart : public CMarketChart {
public:
    BenchChart(UserIniSettings& user, CalcInterface& calc, CStockDataMgr& table)
        : CMarketChart(user, ChartBatchSize(LiveState().netCondition), calc, table, g_dataDate)
    {}
};

// Repaints of the day chart on a 1920 x 1080 unit, all bars shown and 130: every layer drawn from scratch
// (the painter without kept layers, as a change of period or stock makes it), then with the layers kept as
// the unit keeps them: drawn whole, unchanged, after a new quote moved the newest bar (its indicators
// calculated again, outside the timing) and after the cursor moved by one bar.
void MeasurePaint(BenchChart& chart, int rounds)
{
    chart.SetChartArea(ChartRect{0, 0, 1920, 1080});
    CMemoryPicture picture(nullptr, 1920, 1080);
    FxtPaintState state;
    FxtPaintFacts facts;
    facts.stockName = "bench";
    for (const int shown : {chart.m_barCount, 130}) {
        chart.m_zoomCount = shown + kEmptyRightSlots;
        chart.m_lastVisible = chart.m_barCount - 1;
        chart.LayoutPanes();
        chart.LayoutBars(1, 0);
        CFxtPainter painter(chart, g_DrawTools, state, facts);
        painter.CalcGridSteps();
        auto paint = [&] {
            const double t0 = Seconds();
            g_DrawTools.FillSolid(picture.Dc(), 0, 0, 1920, 1080, g_DrawTools.SchemeColor(0));
            painter.Paint(picture.Dc());
            ::GdiFlush();
            return (Seconds() - t0) * 1000;
        };
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round) times.push_back(paint());
        printf("  repaint 1920x1080, %4d of %d bars: %.2f ms best, %.2f ms median\n", chart.m_visibleCount,
               chart.m_barCount, *std::min_element(times.begin(), times.end()), Median(times));
        // Where a repaint goes: the strips, each pane, the legends (medians).
        std::vector<double> parts[6];
        for (int round = 0; round < rounds; ++round) {
            CDC* dc = picture.Dc();
            double t = Seconds();
            auto lap = [&](int k) {
                ::GdiFlush();
                const double now = Seconds();
                parts[k].push_back((now - t) * 1000);
                t = now;
            };
            painter.DrawValueAxis(dc, -1, -1);
            painter.DrawDateAxis(dc, -1, -1);
            lap(0);
            for (int p = 0; p < 3; ++p) {
                painter.PaintPane(dc, p);
                lap(1 + p);
            }
            painter.DrawHighLowMarks(dc);
            lap(4);
            painter.DrawTitleStrips(dc, -1);
            lap(5);
        }
        printf("    strips %.2f, panes %.2f / %.2f / %.2f, marks %.2f, legends %.2f ms\n", Median(parts[0]),
               Median(parts[1]), Median(parts[2]), Median(parts[3]), Median(parts[4]), Median(parts[5]));

        // With kept layers, as the unit paints: the layers brought up to date, then the picture put together
        // again where they changed.
        FxtLayers layers;
        CKeptPicture kept;
        bool made = false;
        kept.Ensure(nullptr, 1920, 1080, &made);
        painter.KeepLayers(&layers);
        double updateMs = 0;
        auto paintKept = [&] {
            const double t0 = Seconds();
            const std::vector<RECT> changed = painter.UpdateLayers();
            ::GdiFlush();
            updateMs = (Seconds() - t0) * 1000;
            if (!changed.empty()) {
                CDC* dc = kept.Dc();
                ::SaveDC(dc->m_hDC);
                HRGN region = ::CreateRectRgn(0, 0, 0, 0);
                for (const RECT& r : changed) {
                    HRGN part = ::CreateRectRgnIndirect(&r);
                    ::CombineRgn(region, region, part, RGN_OR);
                    ::DeleteObject(part);
                }
                ::SelectClipRgn(dc->m_hDC, region);
                ::DeleteObject(region);
                g_DrawTools.FillSolid(dc, 0, 0, 1920, 1080, g_DrawTools.SchemeColor(0));
                painter.Paint(dc);
                ::RestoreDC(dc->m_hDC, -1);
            }
            ::GdiFlush();
            return (Seconds() - t0) * 1000;
        };
        std::vector<double> whole, wholeUpdates, still, quoted, moved;
        for (int round = 0; round < rounds; ++round) {
            layers.Forget();
            whole.push_back(paintKept());
            wholeUpdates.push_back(updateMs);
        }
        for (int round = 0; round < rounds; ++round) still.push_back(paintKept());
        BARRECORD* bars = chart.MainBars();
        const int last = chart.m_barCount - 1;
        const BARRECORD newest = bars[last];
        FxtPaintReport quoteReport;
        for (int round = 0; round < rounds; ++round) {
            BARRECORD& b = bars[last];
            b.close = newest.close + (round % 2 == 0 ? 0.01f : -0.01f);
            b.volume = newest.volume + 100 * static_cast<uint32_t>(round + 1);
            b.amount = newest.amount + 100 * b.close * static_cast<float>(round + 1);
            chart.m_calcSource = bars;
            chart.RebuildCalcBars();
            chart.CalcIndexes();
            chart.LayoutBars(1, 1);
            painter.CalcGridSteps();
            quoted.push_back(paintKept());
            quoteReport = layers.LastPaint();
        }
        bars[last] = newest;
        chart.RebuildCalcBars();
        chart.CalcIndexes();
        chart.LayoutBars(1, 1);
        painter.CalcGridSteps();
        paintKept();
        FxtPaintReport cursorReport;
        chart.m_selectedPointFlag = 1;
        for (int round = 0; round < rounds; ++round) {
            chart.m_cursorBar = last - round % 20;
            moved.push_back(paintKept());
            cursorReport = layers.LastPaint();
        }
        chart.m_selectedPointFlag = 0;
        painter.KeepLayers(nullptr);
        printf("    kept layers: whole %.2f, unchanged %.2f, new quote %.2f, cursor moved %.2f ms median"
               " (best %.2f, %.2f, %.2f, %.2f)\n",
               Median(whole), Median(still), Median(quoted), Median(moved),
               *std::min_element(whole.begin(), whole.end()), *std::min_element(still.begin(), still.end()),
               *std::min_element(quoted.begin(), quoted.end()), *std::min_element(moved.begin(), moved.end()));
        printf("    of the whole one, the layers drawn into their pictures %.2f ms median\n", Median(wholeUpdates));
        printf("    a new quote drew %d panes whole, %d partly (%d bars), %d legends, value strip %s; the cursor %d "
               "legends, %d panes\n",
               quoteReport.panesWhole, quoteReport.panesPartly, quoteReport.barsRedrawn, quoteReport.titlesDrawn,
               quoteReport.valueStripDrawn ? "drawn" : "kept", cursorReport.titlesDrawn,
               cursorReport.panesWhole + cursorReport.panesPartly);
    }
}

// The changes of period of one stock's chart, printed per period.
bool Measure(BenchBarMarket& market, CalcInterface& calc, int index, int rounds, const char* what)
{
    STOCKRECORD* stock = market.table.GetStockByIndex(index);
    UserIniSettings user;
    BenchChart chart(user, calc, market.table);
    chart.SetChartStock(index, stock);
    chart.SetChartArea(ChartRect{0, 0, 1200, 800});
    chart.m_paneCount = 3;
    const struct {
        int pane;
        const char* name;
    } layout[] = {{0, "MA"}, {0, "BOLL"}, {1, "VOL"}, {1, "OBV"}, {2, "MACD"}, {2, "KDJ"}};
    chart.m_panes[0].slots[chart.m_panes[0].count++] = chart.AddIndex(KIND_BARS, -1, -1);
    for (const auto& item : layout) {
        INDEXINSTANCE* p = chart.AddIndexForStock(KIND_INDICATOR, item.name, nullptr, 0);
        if (!p) {
            fprintf(stderr, "no indicator %s\n", item.name);
            return false;
        }
        ChartPane& pane = chart.m_panes[item.pane];
        pane.slots[pane.count++] = p;
    }

    const int periods[2] = {PERIOD_DAY, PERIOD_WEEK};
    std::vector<double> chartTimes[2], bothTimes[2];
    int barCounts[2] = {0, 0};
    std::vector<BARRECORD> bars;
    double checksum = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int period = periods[k];
            double t0 = Seconds();
            market.table.StockBars(stock, BarQuery().Period(period).Adjusted(BarAdjust::Forward, false), bars);
            const double read = Seconds() - t0;

            t0 = Seconds();
            chart.m_period = static_cast<uint8_t>(period);
            chart.m_periodSlot = static_cast<uint8_t>(PeriodSlotOf(period));
            chart.m_zoomCount = 130 + kEmptyRightSlots;
            chart.LoadMainBars(bars.data(), static_cast<int>(bars.size()));
            chart.m_lastVisible = chart.m_barCount - 1;
            chart.CalcIndexes();
            chart.LayoutPanes();
            chart.LayoutBars(1, 0);
            chart.m_recalc = 0;
            const double computed = Seconds() - t0;

            barCounts[k] = chart.m_barCount;
            chartTimes[k].push_back(computed * 1000);
            bothTimes[k].push_back((read + computed) * 1000);
            checksum += chart.m_panes[2].max + chart.m_panes[1].max;
        }
    }
    printf("%s %.6s, 3 panes: MA BOLL / VOL OBV / MACD KDJ (checksum %.3f)\n", what, stock->code, checksum);
    market.table.StockBars(stock, BarQuery().Period(PERIOD_DAY).Adjusted(BarAdjust::Forward, false), bars);
    chart.m_period = static_cast<uint8_t>(PERIOD_DAY);
    chart.m_periodSlot = static_cast<uint8_t>(PeriodSlotOf(PERIOD_DAY));
    chart.LoadMainBars(bars.data(), static_cast<int>(bars.size()));
    chart.CalcIndexes();
    MeasurePaint(chart, rounds);
    for (int k = 0; k < 2; ++k) {
        printf("  %-4s %5d bars: recalculation %.2f ms best, %.2f ms median; with the bars' read %.2f ms best, "
               "%.2f ms median\n",
               k == 0 ? "day" : "week", barCounts[k], *std::min_element(chartTimes[k].begin(), chartTimes[k].end()),
               Median(chartTimes[k]), *std::min_element(bothTimes[k].begin(), bothTimes[k].end()),
               Median(bothTimes[k]));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    ConsoleShell shell("kline_bench");
    AttachShellHost(&shell);
    const int rounds = std::max(argc > 1 ? atoi(argv[1]) : 20, 1);
    BenchBarMarket market;
    if (!market.Load(argc, argv, "klinebench")) return 1;
    LiveState().dataDate = market.options.dataDate;
    g_dataDate = tag_NTime{static_cast<uint16_t>(market.options.dataDate / 10000),
                           static_cast<uint8_t>(market.options.dataDate / 100 % 100),
                           static_cast<uint8_t>(market.options.dataDate % 100),
                           0,
                           0,
                           0};
    g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
    CalcInterface calc;
    if (!calc.Init(LiveState().userFolder, LiveState().userFolder, "", "")) {
        fprintf(stderr, "the formula engine did not start\n");
        return 1;
    }

    // The longest day series of the market, and the longest of a stock whose bars the adjustment changes.
    int longest = -1, longestBars = 0, adjusted = -1, adjustedBars = 0;
    for (int i = 0; i < market.total; ++i) {
        STOCKRECORD* stock = market.table.GetStockByIndex(i);
        const int n = market.table.GetLocalBarCount(stock, PERIOD_DAY, 0);
        if (n > longestBars) longest = i, longestBars = n;
        if (n > adjustedBars && !IsIndexStock(stock)) adjusted = i, adjustedBars = n;
    }
    if (longest < 0) {
        fprintf(stderr, "no day bars\n");
        return 1;
    }
    printf("%d stocks; %d changes to each period\n", market.total, rounds);
    if (!Measure(market, calc, longest, rounds, "the longest day series:")) return 1;
    if (adjusted >= 0 && adjusted != longest &&
        !Measure(market, calc, adjusted, rounds, "the longest adjusted series:"))
        return 1;
    return 0;
}
