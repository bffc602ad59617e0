// The K-line chart's painting decisions: grid steps and label formats, the date strip and the period
// separators, the legend texts, the bar colour kinds and the layouts of the special charts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "units/kline/logic/fxt_chart.h"
#include "units/kline/logic/fxt_paint_rules.h"

namespace {

using namespace units;

// The step is picked in pixels, not in price. Over 100 pixels a span of 500 turns a step of 100
// into 20 pixels, which is too close, while 150 gives 30 and is taken. The first line is the
// lowest multiple of the step inside the range: 150 above a minimum of 100, 6,000,000 above
// 5,000,000.
TEST(FxtPaintRules, GridStepsByRangeAndHeight)
{
    struct Case {
        const char* what;
        double max, min;
        int height;
        bool exists;
        // 0 means the labels show plain values; 10,000 means they are divided and the axis carries
        // a unit tag.
        int divisor;
        double step, first;
    };
    const Case cases[] = {
        {"3.2 over 200 pixels: e 0.1, 2e gives 12.5 pixels, 5e 31", 13.2, 10.0, 200, true, 0, 0.5, 10.0},
        {"a span of exactly 10 takes the small-span branch", 20.0, 10.0, 200, true, 0, 2.0, 10.0},
        {"25,000,000: divisor 10,000", 25000000.0, 5000000.0, 300, true, 10000, 2000000.0, 6000000.0},
        {"a span of 500 over 100 pixels: 2e, 5e, 10e, 15e", 600.0, 100.0, 100, true, 0, 150.0, 150.0},
        {"no span: no grid", 10.0, 10.0, 200, false, 0, 0, 0},
        {"unset range: no grid", kRangeMaxEmpty, kRangeMinEmpty, 200, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same range goes in for both pairs of bounds, so these cases cannot tell which pair a
        // result was drawn from.
        const GridRecord g = CalcGridValues(c.max, c.min, c.max, c.min, c.height);
        EXPECT_EQ(g.exists, c.exists);
        // Without a grid only the flag is compared; the zeros in those rows are fillers, not
        // expected values.
        if (!c.exists) continue;
        EXPECT_EQ(g.divisor, c.divisor);
        EXPECT_NEAR(g.step, c.step, 1e-9);
        EXPECT_NEAR(g.first, c.first, 1e-6);
        // Turns the step back into pixels: 300 * 2,000,000 / 20,000,000 = 30 for the large range,
        // 200 * 0.5 / 3.2 = 31.25 for the first.
        EXPECT_GE(c.height * g.step / g.span, kGridMinPixels);
        EXPECT_GE(g.first, c.min);
    }
    // Tag and label must agree on the divisor: 25,000,000 under "X1万" (times 10,000) reads 2500,
    // padded on the left to five characters.
    EXPECT_EQ(DivisorTag(UnitDivisorOf(25000000, 0)), "X1万");
    EXPECT_EQ(FormatValueLabel(25000000, 10000, false), " 2500");
}

TEST(FxtPaintRules, LabelAndBoxFormats)
{
    struct Case {
        const char* what;
        std::string text, expected;
    };
    // The largest value of each list decides the common divisor of the fixed lines: 150,000 gives
    // 100,000, 5,000 gives 1,000, and 10,000,000 gives no tag at all. The smaller values beside it
    // do not change that.
    const float big[] = {0, 150000.0f};
    const float mid[] = {20, 80, 5000};
    const float huge[] = {10000000.0f, 1};
    // The formatters run while this table is built, so the loop below only compares finished
    // strings. Plain axis labels fill five characters and plain boxes six, losing decimals as the
    // number grows. A divided box is neither padded nor rounded: 129,999 / 10,000 = 12.9999
    // becomes "12".
    const Case cases[] = {
        {"three-decimal fund 1.234", FormatValueLabel(1.234, 0, true), "1.234"},
        {"three decimals from 10", FormatValueLabel(12.345, 0, true), "12.35"},
        {"a stock at 8.5", FormatValueLabel(8.5, 0, false), " 8.50"},
        {"a stock at 123.4", FormatValueLabel(123.4, 0, false), "123.4"},
        {"from 1000", FormatValueLabel(1234.4, 0, false), " 1234"},
        {"a divisor rounds", FormatValueLabel(1234567, 100000, false), "   12"},
        {"box: previous close 1,200", FormatValueBox(1234.56, 0, false, 1200), "1234.6"},
        {"box: previous close below 900", FormatValueBox(12.345, 0, false, 12), " 12.35"},
        {"box: three decimals", FormatValueBox(1.2345, 0, true, 1), " 1.234"},
        {"box: divisor truncates", FormatValueBox(129999, 10000, false, 1), "12"},
        {"tags", DivisorTag(1000000) + DivisorTag(100000) + DivisorTag(100), "X100万X10万X100"},
        {"fixed lines from 100,000", FixedLineTag(FixedLineDivisor(big, 2)), "X10万"},
        {"fixed lines from 1,000", FixedLineTag(FixedLineDivisor(mid, 3)), "X1000"},
        {"fixed lines past 10,000,000: none", FixedLineTag(FixedLineDivisor(huge, 2)), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

TEST(FxtPaintRules, AxisModeSeries)
{
    // Percent mode from an open of 10 over 9.6..10.4 (within 10% of the first close): 1% steps up and down,
    // no price, a percentage with one decimal each.
    const std::vector<AxisModeLabel> percent = AxisModeValues(AXIS_PERCENT, 10, 9.6, 10.4, 10, 4, 10);
    // Stops the test here, since the next lines read element 0, which is the starting value itself
    // and so stands at 0.0%.
    ASSERT_FALSE(percent.empty());
    EXPECT_FALSE(percent[0].showValue);
    EXPECT_EQ(percent[0].percent, " 0.0%");
    bool sawMinusThree = false;
    for (const AxisModeLabel& l : percent) {
        // Labels stay strictly inside the range, with a margin of 0.0001. From 10, a step of 4%
        // would land on 9.6 or 10.4 and is left out, so 9.7 at -3.0% is the lowest label to look
        // for.
        EXPECT_GT(l.value, 9.6 + 0.0001);
        EXPECT_LT(l.value, 10.4 - 0.0001);
        sawMinusThree = sawMinusThree || l.percent == "-3.0%";
    }
    EXPECT_TRUE(sawMinusThree);
    // A wider range: whole percentages.
    EXPECT_EQ(AxisModeValues(AXIS_PERCENT, 10, 9, 11, 10, 4, 10)[0].percent, "    0%");
    // Equal ratio by "PerScale" 10: 10, 11, 12.1 up, 9, 8.1 down.
    const std::vector<AxisModeLabel> ratio = AxisModeValues(AXIS_EQUAL_RATIO, 10, 8, 13, 10, 4, 10);
    std::vector<double> values;
    for (const AxisModeLabel& l : ratio) values.push_back(l.value);
    // The order is start, upward steps, downward steps, so index 2 is 11 * 1.1 = 12.1 and index 4
    // is 9 * 0.9 = 8.1. The next steps, 13.31 and 7.29, fall outside 8..13 and end each side.
    ASSERT_EQ(values.size(), 5u);
    EXPECT_NEAR(values[2], 12.1, 1e-9);
    EXPECT_NEAR(values[4], 8.1, 1e-9);
    // Golden section: seven levels, percentages for five of them.
    const std::vector<AxisModeLabel> golden = AxisModeValues(AXIS_GOLDEN, 10, 10, 20, 10, 4, 10);
    ASSERT_EQ(golden.size(), 7u);
    EXPECT_EQ(golden[1].percent, "19.1%");
    EXPECT_EQ(golden[3].percent, "");
}

// Builds 48 bars a day from 11 March on: 24 from 9:35 to 11:30 and 24 from 13:05 to 15:00. The day
// is simply added to the month-day number, so more than 21 days would run past 31 March.
std::vector<BARRECORD> FiveMinuteBars(int days)
{
    std::vector<BARRECORD> bars;
    for (int d = 0; d < days; ++d)
        for (int m = 575; m <= 900; m += 5) {
            // Minutes 695 to 780 are the midday break. 13:00 itself is skipped as well, so 11:30
            // is followed directly by 13:05.
            if (m > 690 && m <= 780) continue;
            BARRECORD b{};
            b.time.monthDay = static_cast<int16_t>(300 + 11 + d);
            b.time.minute = static_cast<int16_t>(m);
            b.close = 10;
            bars.push_back(b);
        }
    return bars;
}

// Builds bars from 1 November of the given year, days 1 to 20 of each month, without regard to
// weekends. The fixed month length lets the tests count on a month start every 20 bars, and the
// start in November puts a change of year after 40 bars.
std::vector<BARRECORD> DailyBars(int count, int year)
{
    std::vector<BARRECORD> bars;
    int m = 11, d = 1, y = year;
    for (int i = 0; i < count; ++i) {
        BARRECORD b{};
        b.date = y * 10000 + m * 100 + d;
        b.close = 10;
        bars.push_back(b);
        if (++d > 20) {
            d = 1;
            // Both assignments belong to the if: after December the month returns to 1 and the
            // year moves on together.
            if (++m > 12) m = 1, ++y;
        }
    }
    return bars;
}

// Screen x of each bar, starting at 3: a pitch of 6 gives 3, 9, 15.
std::vector<int> Xs(int count, int pitch)
{
    std::vector<int> x;
    for (int i = 0; i < count; ++i) x.push_back(3 + i * pitch);
    return x;
}

TEST(FxtPaintRules, DateStrips)
{
    struct Case {
        const char* what;
        int period;
        std::vector<BARRECORD> bars;
        int pitch;
        std::string edge, sample;
        int minGap;
    };
    const Case cases[] = {
        {"5-minute bars", CHART_MIN5, FiveMinuteBars(2), 6, "03月11日", "10:15", 41},
        {"daily bars", CHART_DAY, DailyBars(90, 2023), 5, "2023年", "12", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One x per bar is needed, because a single count is passed for both arrays.
        const std::vector<int> x = Xs(static_cast<int>(c.bars.size()), c.pitch);
        const std::vector<DateStripItem> items =
            BuildDateStrip(c.period, c.bars.data(), x.data(), static_cast<int>(x.size()));
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items[0].text, c.edge);
        // The text at the left edge is always placed, one pixel right of the first bar, here at 4.
        EXPECT_EQ(items[0].x, x[0] + 1);
        bool sample = false;
        // Far enough left that the first tall tick passes the distance check whatever its x.
        int lastTall = -1000;
        for (const DateStripItem& i : items) {
            sample = sample || i.text == c.sample;
            if (i.kind == DateStripItem::TICK_TALL) {
                EXPECT_GE(i.x - lastTall, c.minGap);
                lastTall = i.x;
            }
        }
        EXPECT_TRUE(sample);
    }
    // Only the date is filled in, so the weekday 二 (Tuesday) has to be worked out from 5 March
    // 2024.
    BARRECORD tuesday{};
    tuesday.date = 20240305;
    EXPECT_EQ(DateBoxText(CHART_DAY, tuesday), "2024/03/05/二");
    BARRECORD minute{};
    minute.time.monthDay = 311;
    // Minutes since midnight: 575 is 9:35, and the one-digit hour is padded with a blank, not a
    // zero.
    minute.time.minute = 9 * 60 + 35;
    EXPECT_EQ(DateBoxText(CHART_MIN5, minute), "03/11  9:35");
}

TEST(FxtPaintRules, Separators)
{
    // 14 months of bars, 20 a month; weekly: every second month start; none closer than 31 pixels.
    const std::vector<BARRECORD> bars = DailyBars(280, 2023);
    struct Case {
        const char* what;
        int period, pitch;
        size_t expected;
    };
    const Case cases[] = {
        {"daily, wide: every month start (the first bar lies within 31 pixels of 0)", CHART_DAY, 2, 13},
        {"weekly: every second month start", CHART_WEEK, 2, 6},
        {"daily, narrow: never within 31 pixels", CHART_DAY, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> x = Xs(static_cast<int>(bars.size()), c.pitch);
        const std::vector<int> sep = CalcSeparatorX(c.period, bars.data(), x.data(), static_cast<int>(x.size()));
        // An expected 0 means the exact number is not checked; the narrow case is bounded further
        // down instead.
        if (c.expected) {
            EXPECT_EQ(sep.size(), c.expected);
        }
        for (size_t i = 1; i < sep.size(); ++i) EXPECT_GT(sep[i] - sep[i - 1], 30);
        // Some of the 14 month starts must give way to the distance rule, but not all of them.
        if (c.period == CHART_DAY && c.pitch == 1) {
            EXPECT_LT(sep.size(), 14u);
            EXPECT_FALSE(sep.empty());
        }
    }
}

// Makes a formula record by hand. The counts are not checked against the record's arrays, so
// callers must keep their lists within them.
tag_INDEXINFO Formula(const char* name, std::vector<double> params, std::vector<const char*> lines)
{
    tag_INDEXINFO f;
    // The zeroing also ends the strings: strncpy writes no NUL when it cuts a name, and the last
    // byte of the name is left untouched below.
    std::memset(&f, 0, sizeof f);
    std::strncpy(f.name, name, sizeof f.name - 1);
    f.paramCount = static_cast<uint8_t>(params.size());
    // The same value goes into every period's slot, so the legend finds it whichever chart period
    // is asked for.
    for (size_t i = 0; i < params.size(); ++i)
        for (int p = 0; p < CALC_PERIOD_COUNT; ++p) f.params[i].value[p] = static_cast<float>(params[i]);
    f.lineCount = static_cast<uint8_t>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::strncpy(f.lines[i].name, lines[i], 15);
        f.lines[i].color = 0xFFFFFFFFu;
    }
    return f;
}

TEST(FxtPaintRules, LegendTexts)
{
    const tag_INDEXINFO ma = Formula("MA", {5, 10, 20}, {"MA1", "MA2", "MA3", "MA4"});
    const tag_INDEXINFO vol = Formula("VOL", {5, 10}, {"VOLUME", "MA1", "MA2"});
    tag_INDEXINFO macd = Formula("MACD", {12, 26, 9}, {"DIF", "DEA", "MACD"});
    struct Case {
        const char* what;
        std::string text, expected;
    };
    const Case cases[] = {
        {"MA lines take their parameters", LegendLineName(ma, 1, CHART_DAY), "MA10"},
        {"an MA line without a parameter keeps its name", LegendLineName(ma, 3, CHART_DAY), "MA4"},
        {"VOL's first line keeps its name", LegendLineName(vol, 0, CHART_DAY), "VOLUME"},
        {"VOL's later lines take the parameter before", LegendLineName(vol, 2, CHART_DAY), "MA10"},
        {"a value", LegendValueText("MA5", 10.5f, false, 0), "MA5:10.50   "},
        {"three decimals", LegendValueText("MA5", 1.2344f, true, 0), "MA5:1.234   "},
        {"no value", LegendValueText("DIF", CALC_NODATA, false, 0), "DIF:-"},
        {"style word 2: the name only", LegendValueText("MACD", 1.5f, false, 2.0f), "MACD"},
        {"head with parameters", LegendHead(macd, CHART_DAY, nullptr), "  MACD(12,26,9) "},
        {"head on another stock", LegendHead(Formula("OBV", {}, {"OBV"}), CHART_DAY, "浦发银行"), "  浦发银行OBV"},
        {"MA has no head", LegendHead(ma, CHART_DAY, nullptr), ""},
        {"vol has no head (case-blind)", LegendHead(Formula("vol", {5}, {"V"}), CHART_DAY, nullptr), ""},
        {"period titles",
         PeriodTitle(CHART_MINN, 10, 45) + PeriodTitle(CHART_DAYN, 10, 45) + PeriodTitle(CHART_DAY, 10, 45),
         "10分钟45日线日线"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
    // The legend builds names; the record keeps its own.
    EXPECT_STREQ(ma.lines[1].name, "MA2");
    // Each assignment replaces the whole flag word, so one state is tested at a time; 0 must give
    // no note.
    macd.stateFlags = CALC_STATE_NOT_COMPILED;
    EXPECT_EQ(FormulaStateNote(macd), "公式:MACD 编译未通过");
    macd.stateFlags = kFormulaDisabled;
    EXPECT_EQ(FormulaStateNote(macd), "公式:MACD 已被禁用");
    macd.stateFlags = kFormulaDeleted;
    EXPECT_EQ(FormulaStateNote(macd), "公式:MACD 已经删除");
    macd.stateFlags = 0;
    EXPECT_EQ(FormulaStateNote(macd), "");
}

TEST(FxtPaintRules, ColourTurns)
{
    struct Case {
        int style;
        float word;
        bool advances;
    };
    // The ordinary line, styles 4-7 and 255 and the stick band move on; sticks, circles, candles, icons,
    // texts not.
    const Case cases[] = {
        {0, 0, true},  {1, 0, false},  {2, 0, false}, {4, 0, true}, {5, 0, true},  {6, 0, true},  {7, 0, true},
        {8, 0, false}, {255, 0, true}, {0, 1, false}, {0, 2, true}, {0, 3, false}, {0, 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PainterTurnAdvances(c.style, c.word), c.advances) << "style " << c.style << " word " << c.word;
}

TEST(FxtPaintRules, BarsAndLayouts)
{
    BARRECORD up{}, down{}, level{};
    up.open = 10, up.close = 11;
    down.open = 11, down.close = 10;
    // As floats, 10 and 10.00001 differ, so the level kind needs a tolerance rather than an exact
    // comparison.
    level.open = 10, level.close = 10.00001f;
    EXPECT_EQ(BarColourKindOf(up), BAR_UP);
    EXPECT_EQ(BarColourKindOf(down), BAR_DOWN);
    EXPECT_EQ(BarColourKindOf(level), BAR_LEVEL);
    EXPECT_EQ(SchemeColourOfKind(BAR_LEVEL), 5);

    struct Tower {
        double c, p, q;
        std::vector<TowerBlock> blocks;
    };
    // The direction from q to p sets the colour, which changes only beyond q. With 12, 10, 11 the
    // part from 10 to 11 keeps the falling colour and the part from 11 to 12 turns red; with 10.5,
    // 10, 11 the value never passes 11 and there is one block, not red.
    const Tower towers[] = {
        {12, 11, 10, {{11, 12, true}}},
        {9, 10, 11, {{10, 9, false}}},
        {12, 10, 11, {{10, 11, false}, {11, 12, true}}},
        {10.5, 10, 11, {{10, 10.5, false}}},
        {9, 11, 10, {{11, 10, true}, {10, 9, false}}},
        {10.5, 11, 10, {{11, 10.5, true}}},
    };
    for (const Tower& t : towers) {
        const std::vector<TowerBlock> got = TowerBlocks(t.c, t.p, t.q);
        // The sizes must match before the loop indexes both lists.
        ASSERT_EQ(got.size(), t.blocks.size()) << t.c << " " << t.p << " " << t.q;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].from, t.blocks[i].from);
            EXPECT_EQ(got[i].to, t.blocks[i].to);
            EXPECT_EQ(got[i].red, t.blocks[i].red);
        }
    }

    std::vector<BARRECORD> bars(4);
    for (int i = 0; i < 4; ++i) bars[static_cast<size_t>(i)].volume = static_cast<uint32_t>(100 * (i + 1));
    // Both ends count: bars 1 to 3 hold 200 + 300 + 400.
    EXPECT_FLOAT_EQ(SumVisibleVolume(bars.data(), 1, 3), 900.0f);
    // Four bars have five edges. The width of 400 is shared out by volume: the first bar has 100
    // of 1,000 and ends at 40, and the last edge meets the right end.
    const std::vector<int> edges = EquivolumeEdges(bars.data(), 4, 0, 400, 4, 100);
    ASSERT_EQ(edges.size(), 5u);
    EXPECT_EQ(edges[1], 40);
    EXPECT_EQ(edges[4], 400);
    // With no volume to divide by, the bars fall back to the even pitch of 7.5. Each edge is cut
    // to a whole pixel from its own product, so the fourth is 4 * 7.5 = 30 and not 4 * 7 = 28.
    for (BARRECORD& b : bars) b.volume = 0;
    const std::vector<int> flat = EquivolumeEdges(bars.data(), 4, 0, 400, 4, 7.5);
    EXPECT_EQ(flat[1], 7);
    EXPECT_EQ(flat[4], 30);

    // The pairs sit on both sides of each change of alphabet; from 61 on the letter stays '9'.
    const struct {
        int n;
        char letter;
    } letters[] = {{0, 'A'}, {25, 'Z'}, {26, 'a'}, {51, 'z'}, {52, '0'}, {61, '9'}, {62, '9'}, {300, '9'}};
    for (const auto& l : letters) EXPECT_EQ(GetProfileLetter(l.n), l.letter) << l.n;
}

TEST(FxtPaintRules, PointAndFigureColumns)
{
    std::vector<BARRECORD> bars(5);
    const float closes[] = {10, 11, 12, 11, 10};
    for (size_t i = 0; i < bars.size(); ++i) {
        bars[i].close = closes[i];
        bars[i].high = closes[i] + 0.5f;
        bars[i].low = closes[i] - 0.5f;
    }
    // By closes from the data's first bar: rising from bar 1, continued at bar 2, falling from bar 3.
    const std::vector<OxColumn> byClose = OxColumns(bars.data(), 5, nullptr, false, 0, 400);
    // Guards the indexing below, which reads as far as element 3.
    ASSERT_EQ(byClose.size(), 6u);
    EXPECT_EQ(byClose[0].column, 0);
    EXPECT_EQ(byClose[0].type, 1);
    EXPECT_EQ(byClose[1].column, 0);
    EXPECT_EQ(byClose[3].column, 1);
    EXPECT_EQ(byClose[3].type, -1);
    // Narrow pane: the walk ends once a column reached the edge.
    EXPECT_EQ(OxColumns(bars.data(), 5, nullptr, false, 0, 16).back().column, 1);
    // By highs and lows: a move against the column smaller than the reversal leaves it.
    const std::vector<OxColumn> byHighLow = OxColumns(bars.data(), 5, nullptr, true, 5.0, 400);
    for (const OxColumn& c : byHighLow) EXPECT_EQ(c.column, 0);
    EXPECT_EQ(OxRow(9, 10, 16), 2);

    // "PriText.dat" records: 64 bytes each, the text up to its NUL; outside the file none.
    std::vector<uint8_t> file(128, 0);
    // Fills the second record only. No NUL is copied; the zeroed buffer supplies it.
    std::memcpy(file.data() + 64, "买入", std::strlen("买入"));
    EXPECT_EQ(PriTextRecord(file, 1), "买入");
    EXPECT_EQ(PriTextRecord(file, 0), "");
    // 128 bytes hold records 0 and 1, so record 2 would begin exactly at the end of the data.
    EXPECT_EQ(PriTextRecord(file, 2), "");
    EXPECT_EQ(PriTextRecord(file, -1), "");
}

}  // namespace
