// The period and hot-block range figures from the tail of the bar files against a straightforward computation over every bar
// of the file, on the fixture market with its capital changes: ranges at the file's end, inside it, before
// its first bar and after its last, with a calendar guess that is too small.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/capital_table.h"
#include "core/market_session.h"
#include "core/stock_class.h"
#include "tables/period_bars.h"
#include "tables/logic/period_figures.h"
#include "tables/logic/report_figures.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

struct Plain {
    double reference = CPeriodFigures::NoValue, high = 0, low = CPeriodFigures::NoValue, close = 0;
    double volume = 0, amount = 0;
    double referenceClose = 0;  // the hot-block report's base: a close, never an open
    unsigned long long lots = 0;
    bool any = false;
};

// Every bar of the file, those after the range's end dropped, all adjusted; then plain loops.
Plain Straightforward(CStockDataMgr& table, const STOCKRECORD* stock, int start, int end)
{
    Plain p;
    std::vector<BARRECORD> bars(static_cast<size_t>(table.GetLocalBarCount(stock, PERIOD_DAY, 0)));
    int n = table.ReadLocalBars(stock, bars.data(), static_cast<int>(bars.size()), PERIOD_DAY, 0);
    while (n > 0 && bars[static_cast<size_t>(n - 1)].date > end) --n;
    int before = -1;
    for (int i = 0; i < n; ++i)
        if (bars[static_cast<size_t>(i)].date < start) before = i;
    // The report adjusts the range and the bar before it, counted from the range's end.
    const int first = std::max(before, 0);
    if (n - first <= 0) return p;
    if (!IsIndexStock(stock))
        table.GetCapitalTable()->AdjustDayBars(stock, bars.data() + first, 0, n - first - 1, n - first, 1, PERIOD_DAY);
    int firstInRange = -1;
    for (int i = first; i < n; ++i) {
        const BARRECORD& b = bars[static_cast<size_t>(i)];
        if (b.date < start) continue;
        if (firstInRange < 0) firstInRange = i;
        p.any = true;
    }
    if (!p.any) return p;
    p.reference = before >= 0 ? bars[static_cast<size_t>(before)].close : bars[static_cast<size_t>(firstInRange)].open;
    // Without a bar before the range the first day is the reference and the sums start the day after.
    const int from = before >= 0 ? firstInRange : firstInRange + 1;
    p.referenceClose = bars[static_cast<size_t>(from - 1)].close;
    for (int i = from; i < n; ++i) {
        const BARRECORD& b = bars[static_cast<size_t>(i)];
        p.high = std::max(p.high, static_cast<double>(b.high));
        p.low = std::min(p.low, static_cast<double>(b.low));
        p.volume += b.volume;
        p.lots += b.volume;
        p.amount += b.amount;
        p.close = b.close;
    }
    if (from >= n) p.close = bars[static_cast<size_t>(n - 1)].close;
    return p;
}

TEST(PeriodBars, TailReadsGiveTheFiguresOfTheWholeFile)
{
    ShellAnswers answers;
    ScopedText<sizeof(LiveState().userFolder)> keepUser{LiveState().userFolder};
    ScopedText<sizeof(LiveState().dataFolder)> keepData{LiveState().dataFolder};
    auto keepTable = KeepValue(g_StockData);
    auto keepToday = KeepValue(LiveState().todayDate);
    const std::string home = fixture::MakeTempFolder("periodbars");
    fixture::Options options;
    options.writeBars = true;
    options.dayBars = 700;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, options));
    std::snprintf(LiveState().userFolder, sizeof LiveState().userFolder, "%s", fixture::UserFolderOf(home).c_str());
    std::snprintf(LiveState().dataFolder, sizeof LiveState().dataFolder, "%s", fixture::DataFolderOf(home).c_str());
    LiveState().todayDate = options.dataDate;
    {
        // The session starts with the settings the test made for the run, as the application fills its
        // session from the settings before the load.
        const AppState settings = LiveState();
        CMarketSession session(TheTestShell);
        session.State() = settings;
        ASSERT_EQ(session.Load(false), 1);
        CStockDataMgr& table = session.StockData();
        const int end = options.dataDate;
        const struct {
            int start, end, expected;
        } ranges[] = {
            {end - 10000, end, 250},        // a year to the data date
            {end - 10000, end, 0},          // a guess far too small: the read grows
            {end - 5000, end - 1000, 60},   // inside the file, bars after the end
            {19000101, end - 20000, 1000},  // from before the first bar
            {end + 1, end + 300, 5},        // after the last bar: nothing
        };
        std::vector<BARRECORD> bars;
        int compared = 0, adjustedStocks = 0;
        for (const auto& r : ranges) {
            for (int i = 0; i < table.GetStockCount(10); i += 7) {
                STOCKRECORD* stock = table.GetStockByIndex(i);
                const Plain want = Straightforward(table, stock, r.start, r.end);
                table.StockBars(stock, PeriodBarsQuery(r.start, r.end, r.expected).Adjusted(BarAdjust::Forward, false),
                                bars);
                const int n = static_cast<int>(bars.size());
                PeriodEntry got[PC_COUNT];
                CPeriodFigures::Compute(bars.data(), n, r.start, r.end, PeriodStockFacts(), got);
                SCOPED_TRACE(std::string(stock->code) + " from " + std::to_string(r.start));
                if (!want.any) {
                    // No bar in the range: no high, nothing traded (or nothing at all without any bar).
                    EXPECT_EQ(got[PC_HIGH].value1, CPeriodFigures::NoValue);
                    EXPECT_TRUE(got[PC_VOLUME].value1 == 0 || got[PC_VOLUME].value1 == CPeriodFigures::NoValue);
                    continue;
                }
                const auto agrees = [](double a, double b) {
                    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
                };
                EXPECT_TRUE(agrees(got[PC_REFERENCE].value1, want.reference))
                    << got[PC_REFERENCE].value1 << " " << want.reference;
                EXPECT_TRUE(agrees(got[PC_CLOSE].value1, want.close)) << got[PC_CLOSE].value1 << " " << want.close;
                EXPECT_TRUE(agrees(got[PC_HIGH].value1, want.high == 0 ? CPeriodFigures::NoValue : want.high));
                EXPECT_TRUE(agrees(got[PC_LOW].value1, want.low));
                EXPECT_TRUE(agrees(got[PC_VOLUME].value1, want.volume));
                EXPECT_TRUE(agrees(got[PC_AMOUNT].value1, want.amount));
                // The hot-block report's range figures from the same bars.
                double volume = 0, amount = 0, rise = 0;
                HotRangeFigures(bars.data(), n, r.start, r.end, volume, amount, rise);
                EXPECT_EQ(volume, static_cast<double>(want.lots / 100));
                EXPECT_TRUE(agrees(amount, want.amount));
                EXPECT_TRUE(agrees(rise, (want.close - want.referenceClose) / want.referenceClose));
                ++compared;
                CAPITALEVENT events[4];
                adjustedStocks += table.GetCapitalEvents(stock, events, 4) > 0;
            }
        }
        EXPECT_GT(compared, 100);
        EXPECT_GT(adjustedStocks, 10);
    }
    fixture::RemoveFolder(home);
}

}  // namespace
