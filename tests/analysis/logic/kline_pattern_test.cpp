// The candlestick-pattern recogniser without windows: the per-bar codes, the shapes and the searches on
// hand-made bars, the position codes through the engine's "ZXNH", and every one of the 121 patterns on a
// made series where it completes at Y (a match) and one bar earlier (no match), in both engines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/logic/kline_pattern.h"
#include "tests/analysis/logic/kline_test_calc.h"

namespace {

BARRECORD Bar(double o, double h, double l, double c)
{
    BARRECORD b{};
    b.open = static_cast<float>(o);
    b.high = static_cast<float>(h);
    b.low = static_cast<float>(l);
    b.close = static_cast<float>(c);
    b.volume = 1000;
    b.amount = 100000;
    return b;
}
// A bar without shadows.
BARRECORD Body(double o, double c) { return Bar(o, std::max(o, c), std::min(o, c), c); }
BARRECORD Flat(double v) { return Bar(v, v, v, v); }

void Date(std::vector<BARRECORD>& bars)
{
    // Consecutive days from 2020-01-01 on (the month's days are enough for the formula's input).
    for (size_t i = 0; i < bars.size(); ++i) {
        const int day = static_cast<int>(i);
        bars[i].date = (2020 + day / 336) * 10000 + (day / 28 % 12 + 1) * 100 + day % 28 + 1;
    }
}

// ----- Per-bar codes -----

TEST(KLineCodes, DirectionSizeAndShadowsOfOneBar)
{
    struct Case {
        const char* what;
        BARRECORD bar;
        int direction, smartDirection, size, shadow;
    };
    const Case cases[] = {
        {"all four prices equal: a doji without shadows", Flat(10), kCandleDoji, kCandleDoji, kCandleSmall, 1},
        {"open = close with both shadows, long or short", Bar(10, 14, 9.9, 10), kCandleDoji, kCandleDoji, kCandleSmall,
         8},
        {"open = close, only a lower shadow", Bar(10, 10, 9, 10), kCandleDoji, kCandleDoji, kCandleSmall, 2},
        {"open = close, only an upper shadow", Bar(10, 11, 10, 10), kCandleDoji, kCandleDoji, kCandleSmall, 3},
        {"a body of 0.00005: yang for the scheme, doji for the smart engine", Body(10, 10.00005), kCandleYang,
         kCandleDoji, kCandleSmall, 1},
        {"big yang without shadows", Body(10, 11), kCandleYang, kCandleYang, kCandleBig, 1},
        {"medium yin with a lower shadow", Bar(10.5, 10.5, 9.5, 10), kCandleYin, kCandleYin, kCandleMedium, 2},
        {"small yang with an upper shadow only", Bar(10, 10.3, 10, 10.1), kCandleYang, kCandleYang, kCandleSmall, 3},
        {"equal shadows", Bar(10, 10.2, 9.9, 10.1), kCandleYang, kCandleYang, kCandleSmall, 8},
        {"long upper shadow, short lower: 4", Bar(10, 10.5, 9.99, 10.1), kCandleYang, kCandleYang, kCandleSmall, 4},
        {"long lower shadow, short upper: 5", Bar(10, 10.11, 9.5, 10.1), kCandleYang, kCandleYang, kCandleSmall, 5},
        {"upper above lower, lower above 0.1 body: 6", Bar(10, 10.3, 9.95, 10.1), kCandleYang, kCandleYang,
         kCandleSmall, 6},
        {"lower above upper, neither long: 7", Bar(10, 10.15, 9.8, 10.1), kCandleYang, kCandleYang, kCandleSmall, 7},
        {"a zero close divides nothing", Body(0.5, 0), kCandleYin, kCandleYin, kCandleSmall, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CandleDirection(&c.bar, 0, kSchemeKLineEngine), c.direction);
        EXPECT_EQ(CandleDirection(&c.bar, 0, kSmartKLineEngine), c.smartDirection);
        EXPECT_EQ(CandleBodySize(&c.bar, 0), c.size);
        EXPECT_EQ(ClassifyCandle(&c.bar, 0), c.shadow);
    }
}

// ----- Shapes -----

TEST(KLineShapes, TwoAndThreeBarShapes)
{
    struct Case {
        const char* what;
        std::vector<BARRECORD> bars;  // the shape is asked at the last bar
        int shape;
        bool holds;
    };
    const std::vector<Case> cases = {
        {"1: two yang, the second opening inside and closing above", {Body(10, 10.5), Body(10.2, 10.8)}, 1, true},
        {"1: the second closing at the first close is not above", {Body(10, 10.5), Body(10.2, 10.5)}, 1, false},
        {"2: two yin sliding", {Body(10.5, 10), Body(10.3, 9.7)}, 2, true},
        {"3: gap-up open after a yang", {Body(10, 10.5), Body(10.6, 10.9)}, 3, true},
        {"3: a yin never", {Body(10.5, 10), Body(10.6, 10.4)}, 3, false},
        {"4: gap-down open after a yin", {Body(10.5, 10), Body(9.9, 9.6)}, 4, true},
        {"12: opens within 0.00001 are equal", {Body(10.5, 10), Body(10.500005, 11)}, 12, true},
        {"12: opens 0.001 apart are not", {Body(10.5, 10), Body(10.501, 11)}, 12, false},
        {"13: yang then yin from the same open", {Body(10, 10.5), Body(10, 9.5)}, 13, true},
        {"18: two parallel yang", {Body(10, 10.5), Body(10.05, 10.52)}, 18, true},
        {"18: bodies too different", {Body(10, 10.5), Body(10.05, 10.9)}, 18, false},
        {"22: yang engulfing a yin by 0.0002 at both ends", {Body(10.5, 10), Body(9.9998, 10.5002)}, 22, true},
        {"22: equal ends neither engulf", {Body(10.5, 10), Body(10, 10.5002)}, 22, false},
        {"20: any engulfing", {Body(10.5, 10), Body(9.9, 10.6)}, 20, true},
        {"23: yang over a cross doji", {Bar(10.2, 10.3, 10.1, 10.2), Body(10, 10.5)}, 23, true},
        {"23: not over a doji without shadows", {Flat(10.2), Body(10, 10.5)}, 23, false},
        {"28: a yang held by a yang", {Body(10, 11), Body(10.2, 10.6)}, 28, true},
        {"28: equal ends are not held", {Body(10, 11), Body(10, 10.6)}, 28, false},
        {"33: a cross doji held by a yin", {Body(11, 10), Bar(10.5, 10.6, 10.4, 10.5)}, 33, true},
        {"35: yin, yang, yin, none small", {Body(11, 10), Body(9.6, 10.2), Body(10.1, 9.2)}, 35, true},
        {"36: yang, yin, yang", {Body(10, 11), Body(11.4, 10.8), Body(10.9, 11.8)}, 36, true},
        {"37 never holds", {Body(10, 11), Body(11.5, 10.2)}, 37, false},
        {"38: yin, then a yang from below closing inside", {Body(11, 10), Body(9.8, 10.5)}, 38, true},
        {"a shape at bar 0 never holds", {Body(10, 10.5)}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = static_cast<int>(c.bars.size());
        EXPECT_EQ(ShapeAt(c.bars.data(), n, n - 1, c.shape), c.holds ? c.shape : 0);
    }
}

TEST(KLineShapes, SearchesCountRunsAndNeverReachBarZero)
{
    // Gap-up opens (shape 3) at bars 1, 2, 4, 5; bar 3 opens at the close before it and breaks the run.
    std::vector<BARRECORD> bars = {Body(10, 10.5),    Body(10.6, 10.9), Body(11, 11.2),
                                   Body(11.2, 11.25), Body(11.3, 11.5), Body(11.6, 11.8)};
    const int n = static_cast<int>(bars.size());
    EXPECT_EQ(FindShapes(bars.data(), n, 5, 5, 3, 2, 1), 5);
    EXPECT_EQ(FindShapes(bars.data(), n, 5, 5, 3, 3, 1), -1);  // the run breaks at bar 3
    EXPECT_EQ(FindShapes(bars.data(), n, 5, 5, 3, 3, 0), 5);   // without runs the count goes on
    EXPECT_EQ(FindShapes(bars.data(), n, 5, 3, 3, 1, 1), 2);   // the newest match after the reset
    EXPECT_EQ(FindShapes(bars.data(), n, 2, 5, 3, 3, 0), -1);  // only two bars looked at
    EXPECT_EQ(FindShapes(bars.data(), n, 5, 2, 3, 3, 0), -1);  // bar 0 never
    EXPECT_EQ(FindCandles(bars.data(), n, 5, 5, kCandleYang, 0, 0, 2, 1), 5);
    EXPECT_EQ(FindCandles(bars.data(), n, 5, 5, kCandleYang, kCandleBig, 0, 1, 0), -1);
    EXPECT_EQ(FindCandles(bars.data(), n, 5, 3, kCandleYang, 0, 0, 1, 1), 3);
    EXPECT_EQ(FindCandles(bars.data(), n, 5, 5, kCandleYin, 0, 0, 1, 0), -1);
}

// ----- Position through the engine -----

class KLineEngineCalc {
public:
    KLineEngineCalc() : m_context(m_set), m_calc(m_set, m_context) { m_set.Load(""); }
    IKLineTurnCalc& Calc() { return m_calc; }

private:
    zcalc::FormulaSet m_set;
    zcalc::CalcContext m_context;
    CContextTurnCalc m_calc;
};

// The codes a tail after the evaluated bars gives the series (the bars before it are the caller's).
struct PositionPlan {
    int code;
    const char* what;
};
const PositionPlan kPositionPlans[] = {
    {1, "high"},
    {2, "low"},
    {5, "rising"},
    {6, "falling"},
    {10, "low and sideways"},
    {27, "high after a steep rise"},
    {32, "low after a steep fall"},
    {34, "low after a mild fall"},
    {25, "high and sideways"},
    {26, "low and sideways, at its end"},
};

// A series for a position code around the middle bars: a first stretch setting the range, the middle bars
// as they are, and a tail that fixes the newest segment and the mean of the last five closes.
// *first: the index of the first middle bar.
std::vector<BARRECORD> PlaceAtPosition(const std::vector<BARRECORD>& middle, int code, int* first = nullptr)
{
    double lowest = middle[0].low, highest = middle[0].high;
    for (const BARRECORD& b : middle) {
        lowest = std::min(lowest, static_cast<double>(b.low));
        highest = std::max(highest, static_cast<double>(b.high));
    }
    const double last = middle.back().close;
    std::vector<BARRECORD> tail;
    if (code == 25) {
        // A peak, then level closes: the newest segment starts at the first of them and does not drift.
        tail.push_back(Flat(2.2 * highest));
        for (int i = 0; i < 9; ++i) tail.push_back(Flat(2 * highest));
    } else if (code == 1 || code == 27) {
        // A trough, a steep rise and a level top.
        double v = 0.98 * last;
        tail.push_back(Flat(v));
        v = std::max(v, highest) * 1.3;
        for (int i = 0; i < 4; ++i, v *= 1.3) tail.push_back(Flat(v));
        for (int i = 0; i < 4; ++i) tail.push_back(Flat(v / 1.3));
    } else if (code == 2 || code == 10 || code == 26) {
        // A trough, then level closes: the newest segment starts at the first of them and does not drift.
        tail.push_back(Flat(0.45 * lowest));
        for (int i = 0; i < 9; ++i) tail.push_back(Flat(0.5 * lowest));
    } else if (code == 32 || code == 34) {
        // A trough and a peak, then a steep or a mild fall from the peak on.
        tail.push_back(Flat(0.45 * lowest));
        double v = 0.5 * lowest;
        const double step = code == 32 ? 0.95 : 0.995;
        for (int i = 0; i < 10; ++i, v *= step) tail.push_back(Flat(v));
    } else if (code == 5 || code == 6) {
        const double step = code == 5 ? 1.01 : 0.99;
        double v = last * (code == 5 ? 0.98 : 1.02);
        for (int i = 0; i < 11; ++i, v *= step) tail.push_back(Flat(v));
    }
    double recent = 0;
    for (size_t i = tail.size() - 5; i < tail.size(); ++i) recent += tail[i].close;
    recent /= 5;
    // The first stretch: one bar at each extreme the code needs, then a smooth line to the middle bars.
    std::vector<BARRECORD> head;
    double from = 0;
    if (code == 1 || code == 27 || code == 25) {
        from = 0.2 * lowest;
        head.push_back(Flat(from));
    } else if (code == 5 || code == 6) {
        const double reach = std::max({0.7 * recent, highest - recent, recent - lowest}) * 1.05;
        head.push_back(Flat(std::max(recent - reach, 0.01 * recent)));
        from = recent + reach;
        head.push_back(Flat(from));
    } else {
        from = 4 * highest;
        head.push_back(Flat(from));
    }
    const double to = middle.front().open;
    for (int i = 1; i <= 40; ++i) head.push_back(Flat(from + (to - from) * i / 41.0));
    if (first) *first = static_cast<int>(head.size());
    std::vector<BARRECORD> out = head;
    out.insert(out.end(), middle.begin(), middle.end());
    out.insert(out.end(), tail.begin(), tail.end());
    Date(out);
    return out;
}

TEST(KLinePosition, CodesFromMadeSeriesThroughTheFormula)
{
    KLineEngineCalc engine;
    const std::vector<BARRECORD> middle = {Body(50, 51), Body(51, 50.5), Body(50.5, 52), Body(52, 51)};
    for (const PositionPlan& plan : kPositionPlans) {
        SCOPED_TRACE(plan.what);
        const std::vector<BARRECORD> bars = PlaceAtPosition(middle, plan.code);
        const int n = static_cast<int>(bars.size());
        for (const KLineEngine* e : {&kSchemeKLineEngine, &kSmartKLineEngine})
            EXPECT_EQ(PositionHolds(bars.data(), n, plan.code, engine.Calc(), *e), plan.code);
        // The opposite positions do not hold.
        const KLinePosition pos = MeasureKLinePosition(bars.data(), n, engine.Calc());
        const bool high = plan.code == 1 || plan.code == 27 || plan.code == 25;
        const bool low = plan.code == 2 || plan.code == 10 || plan.code == 32 || plan.code == 34 || plan.code == 26;
        EXPECT_EQ(PositionCodeHolds(pos, 1) != 0, high);
        EXPECT_EQ(PositionCodeHolds(pos, 2) != 0, low);
        // Sideways at a high level is never sideways at a low one, and the other way round.
        if (low) {
            EXPECT_EQ(PositionCodeHolds(pos, 25), 0);
        }
        if (high) {
            EXPECT_EQ(PositionCodeHolds(pos, 26), 0);
        }
    }
}

TEST(KLinePosition, FlatShortOrFormulaLessSeriesHoldNothing)
{
    KLineEngineCalc engine;
    std::vector<BARRECORD> flat(60, Flat(10));
    Date(flat);
    std::vector<BARRECORD> shortSeries;
    for (int i = 0; i < 29; ++i) shortSeries.push_back(Flat(10 + i));
    Date(shortSeries);
    for (int code : {1, 2, 5, 6, 10, 27, 32, 34}) {
        for (const KLineEngine* e : {&kSchemeKLineEngine, &kSmartKLineEngine}) {
            EXPECT_EQ(PositionHolds(flat.data(), 60, code, engine.Calc(), *e), 0) << code;
            EXPECT_EQ(PositionHolds(shortSeries.data(), 29, code, engine.Calc(), *e), 0) << code;
        }
    }
    struct NoFormula : IKLineTurnCalc {
        const float* TurnLine(const CALCBAR*, int) override { return nullptr; }
    } none;
    std::vector<BARRECORD> rising;
    for (int i = 0; i < 40; ++i) rising.push_back(Flat(10 + i));
    Date(rising);
    EXPECT_FALSE(MeasureKLinePosition(rising.data(), 40, none).known);
    EXPECT_TRUE(MeasureKLinePosition(rising.data(), 40, engine.Calc()).known);
    EXPECT_EQ(PositionHolds(rising.data(), 40, 1, engine.Calc()), 1);
}

// ----- The table -----

TEST(KLinePatternTable, GroupsNumbersAndDisplayGroups)
{
    const int expected[kKLinePatternGroups][2] = {{4, 35}, {38, 65}, {68, 104}, {108, 135}};
    const int sizes[kKLinePatternGroups] = {31, 27, 35, 28};
    const std::set<int> none = {15, 36, 37, 52, 66, 67, 76, 83, 105, 106, 107};
    int total = 0;
    for (int g = 0; g < kKLinePatternGroups; ++g) {
        int rows = 0;
        const KLinePatternRow* r = KLinePatternGroup(g, &rows);
        ASSERT_EQ(rows, sizes[g]) << g;
        int expect = expected[g][0];
        for (int i = 0; i < rows; ++i, ++expect) {
            while (none.count(expect)) ++expect;
            EXPECT_EQ(r[i].number, expect);
            EXPECT_EQ(KLinePatternByCode(g * 100 + i), &r[i]);
            EXPECT_EQ(KLinePatternByNumber(r[i].number), &r[i]);
            EXPECT_GT(std::string(r[i].name).size(), 4u);
        }
        EXPECT_EQ(expect - 1, expected[g][1]);
        EXPECT_EQ(KLinePatternByCode(g * 100 + rows), nullptr);
        total += rows;
    }
    EXPECT_EQ(total, kKLinePatternCount);
    EXPECT_EQ(KLinePatternByCode(400), nullptr);
    EXPECT_EQ(KLinePatternByCode(-1), nullptr);
    for (int number : none) EXPECT_EQ(KLinePatternByNumber(number), nullptr);
    const std::pair<int, int> display[] = {{4, 0},  {9, 0},   {10, 1},  {14, 1},  {16, 2},  {35, 2}, {38, 3},
                                           {51, 3}, {53, 4},  {65, 4},  {68, 5},  {75, 5},  {77, 6}, {82, 6},
                                           {84, 7}, {104, 7}, {108, 8}, {121, 8}, {122, 9}, {135, 9}};
    for (const auto& d : display) EXPECT_EQ(KLinePatternByNumber(d.first)->display, d.second) << d.first;
}

// Random daily bars around 50, each drawn from the few opens, bodies and shadows the rules tell apart.
std::vector<BARRECORD> RandomKLineBars(std::mt19937& rng, int count)
{
    static const double kGaps[] = {0, 0.004, -0.004, 0.012, -0.012, 0.03, -0.03, 0.06, -0.06, 0.1, -0.1};
    static const double kBodies[] = {0.01, 0.012, 0.04, 0.05, 0.1, 0.12};
    static const double kShadows[] = {0, 0, 0.3, 1.0, 4.5};
    static const double kInside[] = {0.3, 0.5, 0.7};
    std::vector<BARRECORD> bars;
    double prevOpen = 50, prevClose = 50;
    int direction = 0;
    for (int i = 0; i < count; ++i) {
        double o = prevClose * (1 + kGaps[rng() % 11]);
        const unsigned how = rng() % 12;
        if (how == 0) o = prevOpen;
        if (how >= 8) o = prevOpen + (prevClose - prevOpen) * kInside[rng() % 3];  // inside the body before
        if (rng() % 2) direction = static_cast<int>(rng() % 7);  // 0-2 yang, 3-5 yin, 6 doji; else as before
        const double body = direction == 6 ? 0 : o * kBodies[rng() % 6];
        const double c = direction < 3 ? o + body : o - body;
        const double unit = direction == 6 ? o * 0.004 : body;
        const double up = unit * kShadows[rng() % 5], down = unit * kShadows[rng() % 5];
        bars.push_back(Bar(o, std::max(o, c) + up, std::min(o, c) - down, c));
        prevOpen = o;
        prevClose = c;
    }
    return bars;
}

// Made by hand where the random bars seldom show the pattern: 90 needs a big yin gapped far above a big yang.
std::vector<BARRECORD> HandWitness(int number)
{
    std::vector<BARRECORD> bars;
    if (number == 90) {
        for (int i = 0; i < 17; ++i) bars.push_back(Bar(50, 50.5, 49.5, 50 + (i % 2) * 0.2));
        bars.push_back(Body(50, 56));
        bars.push_back(Body(61.6, 55.44));
        bars.push_back(Body(53, 55));
    }
    return bars;
}

// Bars whose newest bar completes the pattern by its rule alone, or empty.
std::vector<BARRECORD> FindWitness(const KLinePatternRow& row, int tries)
{
    std::vector<BARRECORD> hand = HandWitness(row.number);
    if (!hand.empty()) return hand;
    std::mt19937 rng(static_cast<unsigned>(row.number) * 7919u);
    constexpr int kWitnessBars = 20;
    for (int t = 0; t < tries; ++t) {
        std::vector<BARRECORD> bars = RandomKLineBars(rng, kWitnessBars);
        double lowest = 1e9, highest = 0;
        for (const BARRECORD& b : bars) {
            lowest = std::min(lowest, static_cast<double>(b.low));
            highest = std::max(highest, static_cast<double>(b.high));
        }
        if (lowest <= 0 || highest > 2 * lowest) continue;
        if (row.rule(KLineBars(bars.data(), kWitnessBars, kSchemeKLineEngine), kWitnessBars - 1) == kWitnessBars - 1)
            return bars;
    }
    return {};
}

TEST(KLinePatternTable, EveryPatternCompletesAtYAndNotOneBarLater)
{
    KLineEngineCalc engine;
    int matched = 0;
    for (int g = 0; g < kKLinePatternGroups; ++g) {
        int rows = 0;
        const KLinePatternRow* r = KLinePatternGroup(g, &rows);
        for (int i = 0; i < rows; ++i) {
            const KLinePatternRow& row = r[i];
            SCOPED_TRACE(row.number);
            const std::vector<BARRECORD> witness = FindWitness(row, 400000);
            if (witness.empty()) {
                ADD_FAILURE() << "no bars found for pattern " << row.number;
                continue;
            }
            const int code = g * 100 + i;
            const int plan = row.position;
            int start = 0;
            std::vector<BARRECORD> bars = PlaceAtPosition(witness, plan, &start);
            const int y = start + static_cast<int>(witness.size()) - 1;
            const int n = static_cast<int>(bars.size());
            // One neutral bar after the pattern: it then completes one bar before the evaluated one.
            std::vector<BARRECORD> later = witness;
            const double last = witness.back().close;
            later.push_back(Bar(last, last * 1.01, last * 0.99, last));
            std::vector<BARRECORD> shifted = PlaceAtPosition(later, plan);
            const int m = static_cast<int>(shifted.size());
            for (const KLineEngine* e : {&kSchemeKLineEngine, &kSmartKLineEngine}) {
                ASSERT_EQ(PositionHolds(bars.data(), n, plan, engine.Calc(), *e), plan);
                ASSERT_EQ(PositionHolds(shifted.data(), m, plan, engine.Calc(), *e), plan);
                EXPECT_TRUE(MatchKLinePattern(bars.data(), n, y, code, engine.Calc(), *e));
                EXPECT_FALSE(MatchKLinePattern(shifted.data(), m, y + 1, code, engine.Calc(), *e));
                // The rule alone: it designates y, and nothing on the shifted bars at y + 1.
                EXPECT_EQ(row.rule(KLineBars(bars.data(), n, *e), y), y);
                EXPECT_NE(row.rule(KLineBars(shifted.data(), m, *e), y + 1), y + 1);
            }
            ++matched;
            int first = 0;
            const int found = MatchAllKLinePatterns(bars.data(), n, y, &first, 1, engine.Calc(), kSchemeKLineEngine);
            EXPECT_GE(found, 1);
        }
    }
    // Every pattern, the six of position codes 25 and 26 (10-12, 77-79) too.
    EXPECT_EQ(matched, kKLinePatternCount);
}

TEST(KLinePatternTable, TooFewBarsOrAnEarlyBarNeverMatch)
{
    KLineEngineCalc engine;
    const KLinePatternRow* row = KLinePatternByNumber(38);
    const std::vector<BARRECORD> witness = FindWitness(*row, 400000);
    ASSERT_FALSE(witness.empty());
    std::vector<BARRECORD> bars = PlaceAtPosition(witness, 1);
    const int y = 41 + static_cast<int>(witness.size()) - 1;
    const int code = 100;  // group 1, entry 0: pattern 38
    EXPECT_TRUE(MatchKLinePattern(bars.data(), static_cast<int>(bars.size()), y, code, engine.Calc()));
    // 29 bars ending in the same pattern: the position test refuses.
    std::vector<BARRECORD> few(bars.begin() + (y - 28), bars.begin() + y + 1);
    EXPECT_FALSE(MatchKLinePattern(few.data(), 29, 28, code, engine.Calc()));
    EXPECT_FALSE(MatchKLinePattern(bars.data(), static_cast<int>(bars.size()), 13, code, engine.Calc()));
    EXPECT_FALSE(MatchKLinePattern(bars.data(), static_cast<int>(bars.size()), y, 431, engine.Calc()));
}

TEST(KLinePatternTable, AllPatternsListTheNewestCompletingBarFirst)
{
    KLineEngineCalc engine;
    // Pattern 40 (two gap-up opens) and pattern 38 (a gap-up big bar) complete at the same bar.
    const KLinePatternRow* row = KLinePatternByNumber(40);
    std::vector<BARRECORD> witness = FindWitness(*row, 400000);
    ASSERT_FALSE(witness.empty());
    std::vector<BARRECORD> bars = PlaceAtPosition(witness, 1);
    const int y = 41 + static_cast<int>(witness.size()) - 1;
    int out[130] = {};
    const int found = MatchAllKLinePatterns(bars.data(), static_cast<int>(bars.size()), y, out, 130, engine.Calc());
    ASSERT_GE(found, 1);
    EXPECT_NE(std::find(out, out + found, 40), out + found);
    // Table order among equal bars: ascending numbers within the high-position group.
    for (int i = 1; i < found; ++i) EXPECT_LT(out[i - 1], out[i]);
    int one = 0;
    EXPECT_EQ(MatchAllKLinePatterns(bars.data(), static_cast<int>(bars.size()), y, &one, 1, engine.Calc()), found);
    EXPECT_EQ(one, out[0]);
}

}  // namespace
