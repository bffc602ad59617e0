// The K-line chart's indicators against the formula engine itself: over the synthetic market's bars of
// several stocks, by day, week and 5 minutes, adjusted and not, every output line of MA, MACD, KDJ and a
// trading system that the chart computes equals CalcInterface::Calc run directly on the same bars
// converted by ConvertToOutsideRecords; a formula on an overlaid stock equals the engine run on that
// stock's bars.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../core/bar_test_util.h"
#include "core/bar_query.h"
#include "core/capital_table.h"
#include "core/outside_data.h"
#include "core/stock_class.h"
#include "libs/ZCalc/calc_interface.h"
#include "settings/user_settings.h"
#include "tests/harness/scoped_value.h"
#include "units/kline/fxt_chart_engine.h"

namespace {

using namespace units;

constexpr int kToday = 20240610;

// The chart and the direct conversion in Direct both take this date. They have to agree, or the
// two sides would be converted differently.
tag_NTime DataDate() { return tag_NTime{2024, 6, 7, 0, 0, 0}; }

// A chart over the market's stock table and the client's engine.
class MarketChart : public CMarketChart {
public:
    MarketChart(UserIniSettings& user, CalcInterface& calc, CStockDataMgr& table)
        : CMarketChart(user, 260, calc, table, DataDate())
    {}
};

// Holds one market and one engine for both sides of the comparison. SetUp loads them, Sample picks
// the stocks and Bars reads their bars; the test gives those bars to a chart, and
// ExpectSameAsEngine sets the chart's outputs against what Direct gets from the engine. As the
// chart and Direct share calc, the chart has to finish calculating before Direct gives the engine
// new input.
class ChartAgainstEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        LiveState().todayDate = kToday;
        LiveState().downloadedTodayFlag = true;
        fixture::Options options;
        options.writeBars = true;
        options.dayBars = 400;
        folder = std::make_unique<BarFolder>(options);
        table.SetCapitalTable(&capital);
        // A failed ASSERT in SetUp keeps the test body from running, so the test can rely on
        // loaded tables and a started engine.
        ASSERT_EQ(table.LoadStockTables(false), 1);
        ASSERT_GT(capital.LoadGbbq(), 0);
        LiveState().closedDayFlag = false;
        ASSERT_EQ(calc.Init(folder->User().c_str(), folder->User().c_str(), "", ""), 1);
    }

    // Stocks with capital changes (their adjusted bars differ), and 5-minute files.
    std::vector<int> Sample()
    {
        // Walks the table in order and stops at three stocks. With fewer suitable ones the list
        // comes back short, and the test's own check on its size reports it.
        std::vector<int> picked;
        for (int i = 0; i < table.GetStockCount(10) && picked.size() < 3; ++i) {
            STOCKRECORD* stock = table.GetStockByIndex(i);
            if (IsIndexStock(stock)) continue;
            CAPITALEVENT events[64];
            if (table.GetCapitalEvents(stock, events, 64) == 0) continue;
            // The test needs more than 60 bars in every period, so a stock with a thin 5-minute
            // file is passed over here.
            if (table.StockBars(stock, BarQuery().Period(PERIOD_MIN5)).size() < 100) continue;
            picked.push_back(i);
        }
        return picked;
    }

    // The test feeds the chart and the direct run from one result of this call, so a difference in
    // the lines cannot come from reading the bars twice.
    std::vector<BARRECORD> Bars(int index, int period, BarAdjust adjust)
    {
        return table.StockBars(table.GetStockByIndex(index), BarQuery().Period(period).Adjusted(adjust, false));
    }

    // The engine run directly: the bars converted, given, the formula run into fresh arrays.
    std::vector<std::vector<float>> Direct(const STOCKRECORD& stock, int period, const std::vector<BARRECORD>& bars,
                                           const INDEXINSTANCE& instance)
    {
        const int n = static_cast<int>(bars.size());
        std::vector<CALCBAR> input(bars.size());
        // EXPECT and not ASSERT, because gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_EQ(
            ConvertToOutsideRecords(stock.code, stock.market, period, bars.data(), input.data(), n, DataDate(), 0), 1);
        // Must come before Calc, which is given no bars itself and works on the input the engine
        // holds.
        EXPECT_EQ(calc.InputData(stock.code, stock.market, period, input.data(), n, 0, 0), n);
        float* out[CALC_MAX_LINES];
        // Calc gets the array without a count, so every one of the CALC_MAX_LINES pointers is
        // given room, not just the formula's lineCount. The cast limits n to 65535 bars.
        for (float*& p : out) p = calc.Allocfloat(static_cast<uint16_t>(n));
        calc.Calc(instance.kind, instance.formula, out);
        std::vector<std::vector<float>> lines;
        // Copied out before the engine's arrays are freed below; lines past lineCount are dropped.
        for (int k = 0; k < instance.lineCount; ++k) lines.emplace_back(out[k], out[k] + n);
        for (float* p : out) calc.Freefloat(p);
        return lines;
    }

    // Returns void so that ASSERT can be used. A failure of that ASSERT leaves only this function,
    // and the caller goes on to the next formula.
    void ExpectSameAsEngine(MarketChart& chart, const STOCKRECORD& stock, int period,
                            const std::vector<BARRECORD>& bars, const INDEXINSTANCE& instance, const std::string& what)
    {
        ASSERT_TRUE(InstanceHasOutputs(instance)) << what;
        const std::vector<std::vector<float>> direct = Direct(stock, period, bars, instance);
        const int n = static_cast<int>(bars.size());
        int values = 0;
        for (int k = 0; k < instance.lineCount; ++k) {
            // Compares bytes, with no tolerance: 400 bars are 1600 bytes a line. Values without
            // data must match bit for bit as well, which a float comparison would not manage for
            // NaN.
            EXPECT_EQ(std::memcmp(instance.outputs[k], direct[static_cast<size_t>(k)].data(), sizeof(float) * n), 0)
                << what << " line " << k;
            for (int i = 0; i < n; ++i) values += !IsCalcNoData(instance.outputs[k][i]);
        }
        // Two lines without any data would also be equal, so an indicator must show at least one
        // real value. A trading system may stay without one on these bars.
        if (instance.kind == KIND_INDICATOR) {
            EXPECT_GT(values, 0) << what;
        }
        (void)chart;
    }

    // Members are initialised before SetUp runs, so these three take the live state as it was
    // before the test changed it. Declared first, they are destroyed last, after the table and the
    // engine.
    ScopedValue<int> keepToday = KeepValue(LiveState().todayDate);
    ScopedValue<bool> keepClosed = KeepValue(LiveState().closedDayFlag);
    ScopedValue<bool> keepDownloaded = KeepValue(LiveState().downloadedTodayFlag);
    std::unique_ptr<BarFolder> folder;
    // Declared before table, which is given its address in SetUp; members are destroyed in reverse
    // order, so it outlives the table.
    CCapitalTable capital;
    CStockDataMgr table;
    CalcInterface calc;
    UserIniSettings user;
};

TEST_F(ChartAgainstEngine, IndicatorsAndATradingSystemByPeriodAndAdjustment)
{
    const std::vector<int> stocks = Sample();
    ASSERT_EQ(stocks.size(), 3u);
    // The adjustments change these stocks' bars, so the adjusted runs are runs of their own.
    for (int index : stocks) {
        const std::vector<BARRECORD> plain = Bars(index, PERIOD_DAY, BarAdjust::None);
        const std::vector<BARRECORD> forward = Bars(index, PERIOD_DAY, BarAdjust::Forward);
        // The byte comparison below reads plain.size() records from both lists, so their lengths
        // have to agree first.
        ASSERT_EQ(plain.size(), forward.size());
        EXPECT_NE(std::memcmp(plain.data(), forward.data(), sizeof(BARRECORD) * plain.size()), 0) << index;
    }
    const struct {
        int period;
        const char* name;
    } periods[] = {{PERIOD_DAY, "day"}, {PERIOD_WEEK, "week"}, {PERIOD_MIN5, "5 minutes"}};
    const struct {
        BarAdjust adjust;
        const char* name;
    } adjusts[] = {{BarAdjust::None, "unadjusted"}, {BarAdjust::Forward, "forward"}, {BarAdjust::Backward, "backward"}};
    const struct {
        uint8_t kind;
        const char* name;
        // Index into the chart's m_panes; MA and the trading system share pane 0 with the bars.
        int pane;
    } formulas[] = {{KIND_INDICATOR, "MA", 0},
                    {KIND_INDICATOR, "MACD", 1},
                    {KIND_INDICATOR, "KDJ", 2},
                    {KIND_TRADING, "MACD交易系统", 0}};
    // Three periods, three adjustments and three stocks make 27 charts, each with five
    // comparisons: the four formulas and MACD on the overlay.
    for (const auto& period : periods) {
        for (const auto& adjust : adjusts) {
            for (size_t s = 0; s < stocks.size(); ++s) {
                const int index = stocks[s];
                // The next stock in the sample, and the last one wraps to the first: for s = 2, (2
                // + 1) % 3 is 0. With three stocks it is never the stock itself.
                const int otherIndex = stocks[(s + 1) % stocks.size()];
                STOCKRECORD& stock = *table.GetStockByIndex(index);
                STOCKRECORD& other = *table.GetStockByIndex(otherIndex);
                const std::string what = std::string(period.name) + ", " + adjust.name + ", " + stock.code;
                const std::vector<BARRECORD> bars = Bars(index, period.period, adjust.adjust);
                const std::vector<BARRECORD> otherBars = Bars(otherIndex, period.period, adjust.adjust);
                // The week is the tightest case: 400 day bars make about 80 weeks.
                ASSERT_GT(bars.size(), 60u) << what;

                // A new chart for each combination, so no instance or bars of an earlier one can
                // take part.
                MarketChart chart(user, calc, table);
                chart.m_period = static_cast<uint8_t>(period.period);
                chart.m_periodSlot = static_cast<uint8_t>(PeriodSlotOf(period.period));
                chart.m_paneCount = 3;
                chart.m_panes[0].slots[chart.m_panes[0].count++] = chart.AddIndex(KIND_BARS, -1, -1);
                std::vector<INDEXINSTANCE*> shown;
                for (const auto& f : formulas) {
                    // No stock code is given, so the formula belongs to the chart's own stock and
                    // is compared with that stock's bars.
                    INDEXINSTANCE* p = chart.AddIndexForStock(f.kind, f.name, nullptr, 0);
                    ASSERT_NE(p, nullptr) << f.name;
                    chart.m_panes[f.pane].slots[chart.m_panes[f.pane].count++] = p;
                    shown.push_back(p);
                }
                // The other stock overlaid, with MACD computed on it.
                chart.m_addingOverlay = 1;
                INDEXINSTANCE* overlay = chart.AddIndexForStock(KIND_BARS, "STANDK", other.code, other.market);
                // Reset at once, so that the flag covers the overlay's call alone and not the MACD
                // added next.
                chart.m_addingOverlay = 0;
                ASSERT_NE(overlay, nullptr);
                chart.m_panes[0].slots[chart.m_panes[0].count++] = overlay;
                // Tied to the other stock by its table index. It is put in no pane, yet
                // CalcIndexes is still expected to calculate it.
                INDEXINSTANCE* onOther = chart.AddIndex(KIND_INDICATOR, calc.GetIndexNo(0, "MACD"), otherIndex);
                ASSERT_NE(onOther, nullptr);

                chart.SetChartStock(index, &stock);
                chart.LoadMainBars(bars.data(), static_cast<int>(bars.size()));
                // The overlay's bars lined up with the unit's: the other stock's, as many as fit.
                const size_t fit = std::min(bars.size(), otherBars.size());
                // Copies the newest bars of the other stock to the front of the overlay's array:
                // with 400 chart bars and 410 of the other, the oldest 10 are left out. It has to
                // happen before CalcIndexes, which calculates the overlay's MACD from this array.
                std::copy(otherBars.end() - static_cast<std::ptrdiff_t>(fit), otherBars.end(), overlay->bars);
                ASSERT_EQ(chart.CalcIndexes(), 1) << what;

                for (size_t f = 0; f < shown.size(); ++f)
                    ExpectSameAsEngine(chart, stock, period.period, bars, *shown[f], what + ", " + formulas[f].name);
                // Read back from the overlay at the chart's full length instead of using
                // otherBars, so the direct run gets the very records the chart calculated on, even
                // when the two stocks have different numbers of bars.
                std::vector<BARRECORD> overlaid(overlay->bars, overlay->bars + bars.size());
                ExpectSameAsEngine(chart, other, period.period, overlaid, *onOther, what + ", MACD of the overlay");
            }
        }
    }
}

}  // namespace
