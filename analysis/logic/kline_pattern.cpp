// The candlestick-pattern recogniser.
#include "analysis/logic/kline_pattern.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Recognises candlestick patterns in an array of daily bars. Each pattern is a table row that
// pairs a position code with a rule: MeasureKLinePosition works out where the price stands and how
// it has been moving, PositionCodeHolds tests the row's code against that, and the rule then
// examines the bars around y through KLineBars. The rules are built from the shapes in Shape,
// searched for and counted by Find and Candles. The KLineEngine passed through the calls supplies
// the doji width and the bounds of the high and low zones. MatchAllKLinePatterns measures the
// position once for all rows.
const KLineEngine kSchemeKLineEngine = {0.00001, 0.75, 0.25};
// The two engines run the same rules, so the same bars can match under one and fail under the
// other: a position of 0.78 is above the first one's high bound of 0.75 but not above 0.8.
const KLineEngine kSmartKLineEngine = {0.0001, 0.8, 0.3};

namespace {

constexpr double kKlinePriceTolerance = 0.00001;  // two prices closer than this are equal
// Compared with shadow-to-body ratios, and also used as the smallest divisor and the smallest
// price range that count as nonzero.
constexpr double kKlineRatioTolerance = 0.0001;

// Above and below demand more than the tolerance, so 10.000005 against 10 is neither; it is equal.
bool KlineAbove(double a, double b) { return a > b + kKlinePriceTolerance; }
bool KlineBelow(double a, double b) { return a < b - kKlinePriceTolerance; }
bool KlineEqual(double a, double b) { return std::fabs(a - b) < kKlinePriceTolerance; }

}  // namespace

// Tests shape s on bar i and the bar before it; shapes 35 and 36 also read bar i - 2. Shapes 14,
// 17, 20, 27 and 34 are unions that call other shape numbers, none of which is itself a union, so
// the recursion ends after one level. An unknown number or a bar without a predecessor gives
// false.
bool KLineBars::Shape(int i, int s) const
{
    if (i < 1 || i >= m_count) return false;
    const int p = i - 1;
    const double po = O(p), pc = C(p), co = O(i), cc = C(i);
    switch (s) {
    // With po 10 and pc 11, a bar with co 10.5 and cc 11.5 fits. Shape 2 mirrors this downwards.
    case 1: return Yang(p) && Yang(i) && KlineBelow(po, co) && KlineBelow(co, pc) && KlineAbove(cc, pc);
    case 2: return Yin(p) && Yin(i) && KlineBelow(pc, co) && KlineBelow(co, po) && KlineBelow(cc, pc);
    // The test is "not yin" instead of "yang", so a doji may stand on either side of the gap. Rows
    // such as 43, which want a cross doji at y, depend on it. Shape 4 does the same downwards.
    case 3: return !Yin(p) && !Yin(i) && KlineAbove(co, pc);
    case 4: return !Yang(p) && !Yang(i) && KlineBelow(co, pc);
    case 5: return Yang(p) && Yin(i) && KlineAbove(co, po);
    case 6: return Big(p) && Yin(p) && Yang(i) && KlineBelow(cc, pc);
    case 7:
        return (Yang(p) && Yang(i) && KlineAbove(co, pc) && Small(i)) ||
               (Yin(p) && Yin(i) && KlineBelow(co, pc) && Small(i));
    // The newer bar starts beyond the earlier one and ends inside its body: po 10, pc 11, then co
    // 11.2 and cc 10.4. Shape 9 is the mirror image.
    case 8: return Big(p) && Yang(p) && Yin(i) && KlineAbove(co, pc) && KlineBelow(po, cc) && KlineBelow(cc, pc);
    case 9: return Big(p) && Yin(p) && Yang(i) && KlineBelow(co, pc) && KlineBelow(pc, cc) && KlineBelow(cc, po);
    case 10: return Yin(p) && Yang(i) && KlineBelow(pc, co) && KlineBelow(co, po) && KlineAbove(cc, po);
    case 11: return Yang(p) && Yin(i) && KlineBelow(po, co) && KlineBelow(co, pc);
    case 12: return Yin(p) && Yang(i) && KlineEqual(co, po);
    case 13: return Yang(p) && Yin(i) && KlineEqual(co, po);
    case 14: return Shape(i, 15) || Shape(i, 16);
    // The colour stays yang while both co and cc are lower than the bar before. Shape 16 mirrors
    // it for yin.
    case 15: return Yang(p) && Yang(i) && KlineBelow(co, po) && KlineBelow(cc, pc);
    case 16: return Yin(p) && Yin(i) && KlineAbove(co, po) && KlineAbove(cc, pc);
    case 17: return Shape(i, 18) || Shape(i, 19);
    case 18: return Yang(p) && Yang(i) && Parallel(p, i);
    case 19: return Yin(p) && Yin(i) && Parallel(p, i);
    case 20:
        for (int t = 21; t <= 26; ++t)
            if (Shape(i, t)) return true;
        return false;
    // Shapes 21-26 pass the newer bar first to Engulfs. Shapes 28-33 swap the arguments, which
    // swaps the roles of the two bars.
    case 21: return Yang(i) && Yang(p) && Engulfs(i, p);
    case 22: return Yang(i) && Yin(p) && Engulfs(i, p);
    case 23: return Yang(i) && CrossDoji(p) && Engulfs(i, p);
    case 24: return Yin(i) && Yang(p) && Engulfs(i, p);
    case 25: return Yin(i) && Yin(p) && Engulfs(i, p);
    case 26: return Yin(i) && CrossDoji(p) && Engulfs(i, p);
    case 27:
        for (int t = 28; t <= 33; ++t)
            if (Shape(i, t)) return true;
        return false;
    case 28: return Yang(p) && Yang(i) && Engulfs(p, i);
    case 29: return Yang(p) && Yin(i) && Engulfs(p, i);
    case 30: return Yang(p) && CrossDoji(i) && Engulfs(p, i);
    case 31: return Yin(p) && Yang(i) && Engulfs(p, i);
    case 32: return Yin(p) && Yin(i) && Engulfs(p, i);
    case 33: return Yin(p) && CrossDoji(i) && Engulfs(p, i);
    case 34: return Shape(i, 35) || Shape(i, 36);
    case 35:
        // The i >= 2 test must come first, since the rest reads bar i - 2. The last two
        // comparisons place C(i - 2) above po and no higher than pc, with the tolerance allowed at
        // the upper end.
        return i >= 2 && Yin(i - 2) && Yang(p) && Yin(i) && !Small(i - 2) && !Small(p) && !Small(i) &&
               KlineBelow(po, C(i - 2)) && !KlineAbove(C(i - 2), pc);
    case 36:
        // Colours and body ends are swapped against shape 35, so the middle bar is yin and its
        // range runs from pc up to po.
        return i >= 2 && Yang(i - 2) && Yin(p) && Yang(i) && !Small(i - 2) && !Small(p) && !Small(i) &&
               KlineBelow(pc, C(i - 2)) && !KlineAbove(C(i - 2), po);
    case 37: return Yang(p) && Yin(i) && KlineAbove(co, pc) && KlineBelow(co, po);
    // The conditions of shape 9 without the demand for a big earlier bar; row 22 asks for a big
    // newest bar instead.
    case 38: return Yin(p) && Yang(i) && KlineBelow(co, pc) && KlineBelow(pc, cc) && KlineBelow(cc, po);
    default: return false;
    }
}

// Searches the n bars ending at i, newest first, for k bars of shape s. The result is the newest
// bar of the group found, not the bar that completed the count: with i 20, n 5, k 2 and matches at
// 18 and 17 it returns 18. It returns -1 when there are too few.
int KLineBars::Find(int n, int i, int s, int k, int run) const
{
    if (i >= m_count) return -1;
    // Bar 0 is left out even when n reaches beyond the start, because a shape needs a predecessor.
    const int last = std::max(i - n, 0);
    int matched = 0, first = -1;
    for (int bar = i; bar > last; --bar) {
        if (Shape(bar, s)) {
            if (matched == 0) first = bar;
            if (++matched >= k) return first;
        } else if (run) {
            // With run set the matches must be adjacent, so a miss restarts the count and the next
            // match becomes the new group's newest bar. Without run, misses are skipped.
            matched = 0;
        }
    }
    return -1;
}

// The same backward search as Find, on single candles instead of shapes. A direction, size or
// shadow code of 0 accepts any value, so a rule can ask for three small yang without caring about
// their shadows.
int KLineBars::Candles(int n, int i, int direction, int size, int shadows, int k, int run) const
{
    if (i >= m_count) return -1;
    const int last = std::max(i - n, 0);
    int matched = 0, first = -1;
    for (int bar = i; bar > last; --bar) {
        const bool match = (direction == 0 || Dir(bar) == direction) && (size == 0 || Size(bar) == size) &&
                           (shadows == 0 || Shadow(bar) == shadows);
        if (match) {
            if (matched == 0) first = bar;
            if (++matched >= k) return first;
        } else if (run) {
            matched = 0;
        }
    }
    return -1;
}

int CandleDirection(const BARRECORD* bars, int i, const KLineEngine& engine)
{
    const double o = bars[i].open, c = bars[i].close;
    // The doji test must come before the sign, and it compares an absolute price difference, not a
    // share of the price.
    if (std::fabs(c - o) < engine.doji) return kCandleDoji;
    return c > o ? kCandleYang : kCandleYin;
}

int CandleBodySize(const BARRECORD* bars, int i)
{
    const double o = bars[i].open, c = bars[i].close;
    // The body is measured against the close: from 10 to 10.5 is about 0.048, a medium body, and
    // from 10 to 11 about 0.091, a big one. A close at or near zero gives 0 and so a small body,
    // which avoids the division.
    const double r = c > kKlineRatioTolerance ? std::fabs(c - o) / c : 0;
    if (r > 0.08) return kCandleBig;
    if (r >= 0.02) return kCandleMedium;
    return kCandleSmall;
}

// Reduces a candle to a code from 1 to 8 by comparing its upper and lower shadows with the body.
// The order of the tests matters, because later ones rely on the cases already taken out.
int ClassifyCandle(const BARRECORD* bars, int i)
{
    const double o = bars[i].open, h = bars[i].high, l = bars[i].low, c = bars[i].close;
    const double body = std::fabs(c - o);
    const double upperLength = h - std::max(o, c), lowerLength = std::min(o, c) - l;
    // Only an exactly zero body comes here, since it can't serve as divisor below. A tiny nonzero
    // body goes through the ratios even if CandleDirection calls it a doji.
    if (body <= 0) {
        const bool upper = upperLength > kKlinePriceTolerance, lower = lowerLength > kKlinePriceTolerance;
        if (upper && lower) return 8;
        if (upper) return 3;
        return lower ? 2 : 1;
    }
    const double u = upperLength / body, w = lowerLength / body;
    if (u < kKlineRatioTolerance && w < kKlineRatioTolerance) return 1;
    if (u < kKlineRatioTolerance && w > kKlineRatioTolerance) return 2;
    if (u > kKlineRatioTolerance && w < kKlineRatioTolerance) return 3;
    if (std::fabs(u - w) < kKlineRatioTolerance) return 8;
    // From here on both ratios are at least the tolerance, so neither division is by zero.
    if (w > 0 && u > 3.0 && u / w > 3.0) return 4;
    // Open 10, close 10.1, high 10.12 and low 9.5 give u about 0.2 and w about 5, so the lower
    // shadow exceeds three bodies and three upper shadows: code 5.
    if (u > 0 && w > 3.0 && w / u > 3.0) return 5;
    // u 2 and w 1 give 6. With u 1 and w 0.05 the lower shadow is too short for it and the result
    // is 7, which also takes the longer lower shadows that missed code 5.
    if (w > 0 && u / w > 1.0 && w > 0.1) return 6;
    return 7;
}

int ShapeAt(const BARRECORD* bars, int count, int i, int s, const KLineEngine& engine)
{
    // The shape number itself signals success, so 0 means no match.
    return KLineBars(bars, count, engine).Shape(i, s) ? s : 0;
}

int FindCandles(const BARRECORD* bars, int count, int n, int i, int direction, int size, int shadows, int k, int run,
                const KLineEngine& engine)
{
    return KLineBars(bars, count, engine).Candles(n, i, direction, size, shadows, k, run);
}

int FindShapes(const BARRECORD* bars, int count, int n, int i, int s, int k, int run, const KLineEngine& engine)
{
    return KLineBars(bars, count, engine).Find(n, i, s, k, run);
}

// ----- Position -----

CALCBAR DayCalcBar(const BARRECORD& b)
{
    CALCBAR c{};
    // Splits yyyymmdd by decimal places: 20240315 becomes 2024, 3 and 15. The fields not set here
    // stay zero from the initialiser.
    c.time.year = static_cast<uint16_t>(b.date / 10000);
    c.time.month = static_cast<uint8_t>(b.date / 100 % 100);
    c.time.day = static_cast<uint8_t>(b.date % 100);
    c.open = b.open;
    c.high = b.high;
    c.low = b.low;
    c.close = b.close;
    c.amount = b.amount;
    c.volume = b.volume;
    return c;
}

// Derives level, slope, drift and segment count from the closes of the whole array, not from those
// up to a pattern's bar. known is set only at the very end, so an early return leaves a result
// that PositionCodeHolds turns down for each code.
KLinePosition MeasureKLinePosition(const BARRECORD* bars, int count, IKLineTurnCalc& calc)
{
    KLinePosition out;
    out.bars = count;
    // The patterns accept 15 bars, but the position needs 30, so with fewer than 30 no pattern can
    // match.
    if (count < 30 || !bars) return out;
    std::vector<CALCBAR> input(static_cast<size_t>(count), CALCBAR{});
    for (int i = 0; i < count; ++i) input[static_cast<size_t>(i)] = DayCalcBar(bars[i]);
    const float* z = calc.TurnLine(input.data(), count);
    if (!z) return out;
    auto close = [&](int i) { return static_cast<double>(bars[i].close); };
    double lowest = close(0), highest = close(0);
    for (int i = 1; i < count; ++i) {
        lowest = std::min(lowest, close(i));
        highest = std::max(highest, close(i));
    }
    // A flat series has no position.
    if (highest - lowest <= kKlineRatioTolerance) return out;
    double recent = 0;
    for (int i = count - 5; i < count; ++i) recent += close(i);
    // The mean of the last five closes on a scale from the lowest close (0) to the highest (1):
    // with closes between 10 and 20 and a recent mean of 18, p is 0.8. Averaging keeps one odd bar
    // from deciding the level.
    out.p = (recent / 5 - lowest) / (highest - lowest);

    // Segments from the newest bar back: a turning point at least two bars before the current end starts one.
    int end = count - 1;
    bool newest = true;
    // Counts each segment but measures just the first one passed in, which is the newest because
    // the loop below runs backwards. a is the older end and b the newer.
    auto segment = [&](int a, int b) {
        ++out.segments;
        if (!newest) return;
        newest = false;
        const int length = b - a + 1;
        out.length0 = length;
        // The slope is the rise per bar as a share of the starting close, divided by the number of
        // bars and not of steps: 10 to 11 over 5 bars gives 1 / 50 = 0.02.
        const double base = length * close(a);
        out.slope0 = base > kKlineRatioTolerance ? (close(b) - close(a)) / base : 0;
        double drift = 0;
        if (close(b) > kKlineRatioTolerance)
            for (int k = a; k <= b; ++k) drift += (close(k) - close(a)) / close(b);
        out.drift0 = drift;
    };
    for (int i = count - 2; i >= 1; --i) {
        const float v = z[i];
        // Values below 0.05 in size don't count as turns. A turn directly beside the current end
        // is passed over, so no segment closed in this loop has fewer than three bars.
        if (!IsCalcNoData(v) && std::fabs(v) >= 0.05f && i <= end - 2) {
            segment(i, end);
            // The turning bar ends the older segment as well, so neighbouring segments share it.
            end = i;
        }
    }
    // Closes the oldest segment at bar 0. If no turn was found, this makes the whole series the
    // newest segment, so slope0 and drift0 are set in either case.
    segment(0, end);
    out.known = true;
    return out;
}

// Returns the code itself when it holds and 0 otherwise, so callers can treat the result as a
// flag.
int PositionCodeHolds(const KLinePosition& pos, int code, const KLineEngine& engine)
{
    if (!pos.known) return 0;
    const double p = pos.p, hi = engine.high, lo = engine.low;
    // The bounds belong to the middle zone, while codes 1 and 2 use strict comparisons; a p equal
    // to high is therefore middle and not code 1.
    const bool middle = p >= lo && p <= hi;
    // Either the newest segment is at least 5 bars long or turns are rare: in 100 bars, fewer than
    // 15 segments.
    const bool longRun = pos.length0 >= 5 || pos.segments < 0.15 * pos.bars;
    // Frequent turns, more than 15 segments in 100 bars, or a drift close to zero count as
    // sideways.
    const bool sideways = pos.segments > 0.15 * pos.bars || (pos.drift0 > -0.0001 && pos.drift0 < 0.0001);
    bool holds = false;
    switch (code) {
    case 1: holds = p > hi; break;
    case 2: holds = p < lo; break;
    // Slope or drift alone may show the rise, so one of them can be flat. Code 6 is the same test
    // downwards.
    case 5: holds = middle && (pos.slope0 > 0.0001 || pos.drift0 > 0.0001) && longRun; break;
    case 6: holds = middle && (pos.slope0 < -0.0001 || pos.drift0 < -0.0001) && longRun; break;
    case 8:
    case 10: holds = p <= lo && sideways; break;
    // Codes 11 and 12 look at the slope alone; 27 and 32 add the level to the same limits.
    case 11: holds = pos.slope0 > 0.03; break;
    case 12: holds = pos.slope0 < -0.03; break;
    // The patterns of code 25 (高档盘整末: the end of a consolidation at a high level) and 26 (低档横盘末期: the
    // end of a sideways stretch at a low level) name their positions: the sideways test of code 10 at the
    // high or at the low level.
    case 25: holds = p >= hi && sideways; break;
    case 26: holds = p <= lo && sideways; break;
    case 27: holds = p >= hi && pos.slope0 > 0.03; break;
    case 32: holds = p <= lo && pos.slope0 < -0.03; break;
    // A mild decline at the low level: the slope, or else the drift, lies between -0.025 and
    // -0.0001. A slope of -0.03 fails its half, but the drift may still satisfy the other.
    case 34:
        holds =
            p <= lo && ((pos.slope0 > -0.025 && pos.slope0 < -0.0001) || (pos.drift0 > -0.025 && pos.drift0 < -0.0001));
        break;
    default: holds = false;  // the codes no pattern uses
    }
    return holds ? code : 0;
}

// Measures the position anew on each call, including a run of the calculator; to test several
// codes on the same bars, measure once and use PositionCodeHolds.
int PositionHolds(const BARRECORD* bars, int count, int code, IKLineTurnCalc& calc, const KLineEngine& engine)
{
    return PositionCodeHolds(MeasureKLinePosition(bars, count, calc), code, engine);
}

// ----- Patterns -----

namespace {

using KB = KLineBars;
// Gives a rule's yes or no the form that the match functions expect: the completing bar y, or -1.
int KlineIf(bool holds, int y) { return holds ? y : -1; }
int KlineAtWith(const KB& k, int y, int s, bool extra) { return KlineIf(extra && k.At(y, s) == y, y); }

// Three consecutive bars of one direction ending at y.
bool KlineThree(const KB& k, int y, int direction)
{
    // y must be at least 3, which keeps the oldest of the three bars at index 1 or later.
    return y >= 3 && k.Dir(y) == direction && k.Dir(y - 1) == direction && k.Dir(y - 2) == direction;
}

// 35 and 104: a pair of shape `pair` at b and b - 1, shape `shot` at b + 2 = y as the newest within 15 bars,
// and an earlier `shot` between y - 17 and b - 3.
int KlineSecondShot(const KB& k, int y, int pair, int shot)
{
    // The adjacent pair must end exactly two bars before y. For y = 40 the pair is bars 38 and 37,
    // and the earlier shot is looked for from bar 23 to bar 35.
    const int b = k.Find(15, y, pair, 2, 1);
    if (b < 0 || b + 2 != y || k.Find(15, b + 2, shot, 1, 0) != y) return -1;
    for (int j = std::max(y - 17, 1); j <= b - 3; ++j)
        if (k.Shape(j, shot)) return y;
    return -1;
}

// A gap bar of the first shape followed by the second: the completing bar is y.
int KlineGapThen(const KB& k, int y, int gap, bool gapBar, int then)
{
    // The gap belongs to bar y - 1 and the second shape to y, so three bars are read in all: y -
    // 2, y - 1 and y.
    return KlineIf(k.Shape(y - 1, gap) && gapBar && k.Shape(y, then), y);
}

int KlineAbandoned(const KB& k, int y, bool star)
{
    // Shape 3 at y - 1 is the gap up into the star; the yin at y must then start below the star's
    // body. The caller decides what counts as a star.
    return KlineIf(star && k.Shape(y - 1, 3) && k.Yin(y) && KlineBelow(k.O(y), k.Bottom(y - 1)), y);
}

// The bounds are inclusive and tested in rising order: 51 falls in group 3, 53 in group 4 and 104
// in group 7. A new pattern number gets its group from here without any change to its row.
constexpr int KlineDisplayGroup(int number)
{
    return number <= 9     ? 0
           : number <= 14  ? 1
           : number <= 35  ? 2
           : number <= 51  ? 3
           : number <= 65  ? 4
           : number <= 75  ? 5
           : number <= 82  ? 6
           : number <= 104 ? 7
           : number <= 121 ? 8
                           : 9;
}

// The body is pasted into a lambda without captures, so a row can store it as a plain function
// pointer. A comma in the body must stand inside parentheses, or the preprocessor would take it
// for another macro argument.
#define KLINE_ROW(no, name, pos, body)                                                                                 \
    {                                                                                                                  \
        name, no, pos, KlineDisplayGroup(no), [](const KB& k, int y) -> int { body }                                   \
    }

// A row's index is part of its code, so inserting or reordering rows changes the codes of those
// after it. The printed numbers have gaps and differ from the index: number 16 is entry 11 because
// 15 isn't in the table. The match functions pass y of 14 or more, which lets rules read a few
// bars back without testing for the start.
const KLinePatternRow kKlineLowEntry[] = {
    KLINE_ROW(4, "低档多条并列阳线", 2, return k.Run(y, 18, 2);),
    KLINE_ROW(5, "低档多条并列阴线", 2, return k.Run(y, 19, 2);),
    KLINE_ROW(6, "低档横盘中剑形线", 10, return KlineIf(k.Candles(5, y, 0, kCandleSmall, 5, 1, 1) == y, y);),
    KLINE_ROW(7, "低档横盘中弓形线", 10, return KlineIf(k.Candles(5, y, 0, kCandleSmall, 4, 1, 1) == y, y);),
    // A small yin, then a big yang that opens below its close.
    KLINE_ROW(
        8, "低档横盘下跳大阳线", 10,
        return KlineIf(k.Big(y) && k.Yang(y) && k.Small(y - 1) && k.Yin(y - 1) && KlineBelow(k.O(y), k.C(y - 1)), y);),
    // A small yang, then a big yin that opens above its close.
    KLINE_ROW(
        9, "低档横盘上跳大阴线", 10,
        return KlineIf(k.Big(y) && k.Yin(y) && k.Small(y - 1) && k.Yang(y - 1) && KlineAbove(k.O(y), k.C(y - 1)), y);),
    KLINE_ROW(10, "低档横盘末期弓形线", 26, return KlineIf(k.SmallWith(y, 4), y);),
    KLINE_ROW(11, "低档横盘该期剑形线", 26, return KlineIf(k.SmallWith(y, 5), y);),
    KLINE_ROW(12, "低档横盘末大阳突破", 26, return KlineIf(k.Big(y) && k.Yang(y), y);),
    KLINE_ROW(13, "小幅盘落后大阳向上", 34,
              return KlineIf(k.Big(y) && k.Yang(y) && k.Find(5, y, 2, 3, 0) == y - 1, y);),
    KLINE_ROW(14, "低档横盘末期红三兵", 10,
              return KlineIf(k.Candles(5, y, kCandleYang, kCandleSmall, 0, 3, 1) == y, y);),
    KLINE_ROW(16, "低档急跌三大阴", 32,
              return KlineIf(k.Run(y, 2, 3) == y && !k.Small(y - 2) && !k.Small(y - 1) && !k.Small(y), y);),
    KLINE_ROW(17, "三空阴线", 32, return KlineIf(k.Run(y, 4, 2) == y && k.Big(y) && k.Big(y - 1) && k.Big(y - 2), y);),
    KLINE_ROW(18, "低档急跌下跳十字星", 32, return KlineAtWith(k, y, 4, k.CrossDoji(y));),
    KLINE_ROW(19, "低档急跌下跳剑形线", 32, return KlineAtWith(k, y, 4, k.SmallWith(y, 5));),
    KLINE_ROW(20, "低档急跌下跳弓形线", 32, return KlineAtWith(k, y, 4, k.SmallWith(y, 4));),
    KLINE_ROW(21, "低档急跌后尽头阴线", 32, return KlineAtWith(k, y, 4, KlineAbove(k.C(y), k.L(y - 1)));),
    KLINE_ROW(22, "低档急跌后独阳线", 32, return KlineAtWith(k, y, 38, k.Big(y));),
    KLINE_ROW(23, "低档急跌后独阴线", 32, return KlineAtWith(k, y, 2, k.Big(y));),
    KLINE_ROW(24, "低档急跌后阳包阴", 32, return k.At(y, 22);),
    KLINE_ROW(25, "低档急跌后包容阴线", 32, return k.At(y, 24);),
    KLINE_ROW(26, "低档急跌后阴孕阳", 32, return k.At(y, 31);),
    KLINE_ROW(27, "低档急跌后阴孕阴", 32, return k.At(y, 32);),
    KLINE_ROW(28, "低档急跌阴孕十字星", 32, return k.At(y, 33);),
    KLINE_ROW(29, "低档急跌阴孕弓形线", 32, return KlineAtWith(k, y, 31, k.SmallWith(y, 4));),
    KLINE_ROW(30, "低档急跌阴孕剑形线", 32, return KlineAtWith(k, y, 31, k.SmallWith(y, 5));),
    KLINE_ROW(31, "低档急跌后切入线", 32, return k.At(y, 9);),
    KLINE_ROW(32, "低档急跌后阴夹阳", 32, return k.At(y, 35);),
    KLINE_ROW(33, "低档急跌后上拉线", 32, return KlineAtWith(k, y, 10, k.Big(y - 1));),
    KLINE_ROW(34, "低档急跌连拉剑形线", 32,
              return KlineIf(k.Candles(5, y, kCandleYin, kCandleSmall, 5, 2, 1) == y, y);),
    KLINE_ROW(35, "低档二次狙击性阳线", 2, return KlineSecondShot(k, y, 1, 2);),
};

// Rows 57 to 59 first find a run of two shapes and demand that it ends at y - 1. With y = 30 in
// row 57, q is 29 and O(27) is compared with C(30). The tests q > 1 and r > 2 reject the -1 of a
// failed search and keep q - 2 and r - 3 inside the array, so they must stay ahead of those reads.
const KLinePatternRow kKlineHighEntry[] = {
    KLINE_ROW(38, "上档盘整后大阳突破", 1, return KlineAtWith(k, y, 3, k.Big(y));),
    KLINE_ROW(39, "跳高一字线后不补缺", 1, return KlineAtWith(k, y, 3, k.Small(y) && k.Doji(y) && k.Shadow(y) == 1);),
    KLINE_ROW(40, "二次高开阳线", 1, return k.Run(y, 3, 2);),
    // A gap-up bar, then a climbing yang.
    KLINE_ROW(41, "跳空攀援线", 1, return KlineGapThen(k, y, 3, true, 1);),
    KLINE_ROW(42, "渐大三连阳", 5,
              return KlineIf(KlineThree(k, y, kCandleYang) && k.Body(y - 1) > k.Body(y - 2) + 0.0001 &&
                                 k.Body(y) > k.Body(y - 1) + 0.0001,
                             y);),
    KLINE_ROW(43, "上升中跳高十字星", 5, return KlineAtWith(k, y, 3, k.CrossDoji(y));),
    KLINE_ROW(44, "上升中跳高剑形线", 5, return KlineAtWith(k, y, 3, k.SmallWith(y, 5));),
    KLINE_ROW(45, "上升中跳高弓形线", 5, return KlineAtWith(k, y, 3, k.SmallWith(y, 4));),
    KLINE_ROW(46, "上升中小压迫线", 5, return KlineAtWith(k, y, 5, k.Small(y));),
    KLINE_ROW(47, "上升中伪阴线", 5, return k.At(y, 16);),
    KLINE_ROW(48, "上升中阳包阴", 5, return k.At(y, 22);),
    KLINE_ROW(49, "上升中归顺线", 5, return k.At(y, 12);),
    KLINE_ROW(50, "上升中上拉线", 5, return k.At(y, 10);),
    KLINE_ROW(51, "上升中阳孕阴", 5, return k.At(y, 29);),
    KLINE_ROW(53, "上升中切入线", 5, return k.At(y, 9);),
    KLINE_ROW(54, "上升中阳孕阳", 5, return k.At(y, 28);),
    KLINE_ROW(55, "上升中并阳线", 5, return k.At(y, 18);),
    KLINE_ROW(56, "上升中滑行线", 5, return k.At(y, 2);),
    KLINE_ROW(57, "上升三连击", 5, const int q = k.Find(5, y, 1, 2, 1);
              return KlineIf(q > 1 && q + 1 == y && k.Yin(y) && KlineAbove(k.O(q - 2), k.C(y)), y);),
    KLINE_ROW(58, "上升三法", 5, const int r = k.Find(5, y, 2, 2, 1);
              return KlineIf(r > 2 && r + 1 == y && k.Yang(r - 3) && k.Yang(y) && KlineAbove(k.C(y), k.O(r - 2)), y);),
    KLINE_ROW(59, "上升跳空三法", 5, const int g = k.Find(5, y, 1, 2, 1);
              return KlineIf(g >= 0 && k.Find(5, y, 11, 1, 1) == g + 1 && g + 1 == y, y);),
    KLINE_ROW(
        60, "超越覆盖压迫线", 5,
        return KlineIf(k.Shape(y, 1) && k.Find(5, y - 1, 2, 2, 1) == y - 2 && KlineAbove(k.C(y), k.O(y - 4)), y);),
    KLINE_ROW(61, "上升中途受阻红三兵", 5,
              return KlineIf(
                  KlineThree(k, y, kCandleYang) && k.Body(y - 2) > k.Body(y - 1) && k.Body(y - 1) > k.Body(y), y);),
    KLINE_ROW(62, "上升中途思考红三兵", 5,
              return KlineIf(KlineThree(k, y, kCandleYang) && k.Small(y - 2) && k.Big(y - 1) && k.Small(y), y);),
    KLINE_ROW(63, "上升中途阴夹阳", 5, return k.At(y, 35);),
    KLINE_ROW(64, "上升中途阳包阳", 5, return k.At(y, 21);),
    KLINE_ROW(65, "上升中途伪阳线", 5, return k.At(y, 15);),
};

// In row 82 shape 2 fills y and y - 1, and the pair of shape 1 must lie within the same five bars,
// so v is y - 2 or y - 3; y > 10 makes the -1 of a failed search fail v > y - 10. In row 90 a yang
// from 10 to 11 at y - 2 sets the floor for C(y - 1) at 11 - 0.2 = 10.8.
const KLinePatternRow kKlineHighExit[] = {
    KLINE_ROW(68, "高档多条并列阳线", 1, return k.Run(y, 18, 2);),
    KLINE_ROW(69, "高档多根并列阴线", 1, return k.Run(y, 19, 2);),
    // A covering bar, then a sliding yin.
    KLINE_ROW(70, "反击滑行线", 1, return KlineGapThen(k, y, 8, true, 2);),
    KLINE_ROW(
        71, "高档横盘上跳大阴线", 1,
        return KlineIf(k.Big(y) && k.Yin(y) && k.Small(y - 1) && k.Yang(y - 1) && KlineAbove(k.O(y), k.C(y - 1)), y);),
    KLINE_ROW(72, "高档横盘中弓形线", 1, return KlineIf(k.SmallWith(y, 4), y);),
    KLINE_ROW(73, "高档横盘中剑形线", 1, return KlineIf(k.SmallWith(y, 5), y);),
    KLINE_ROW(74, "滑行线接滑行线", 1, const int f = k.Find(5, y, 2, 1, 0);
              return KlineIf(f == y && f >= 4 && k.Find(5, f - 2, 2, 1, 0) == f - 3 && k.Yang(f - 2), y);),
    // A false yin (shape 16), then a sliding yin at the newest bar.
    KLINE_ROW(75, "见顶三鸦", 1, return KlineIf(k.Shape(y - 1, 16) && k.Shape(y, 2), y);),
    KLINE_ROW(77, "高档盘整末剑形线", 25, return KlineIf(k.SmallWith(y, 5), y);),
    KLINE_ROW(78, "高档盘整末大阴", 25, return KlineIf(k.Big(y) && k.Yin(y), y);),
    KLINE_ROW(79, "高档盘整末黑三兵", 25, return k.Run(y, 2, 2);),
    KLINE_ROW(80, "小幅盘升后大阴", 1,
              return KlineIf(k.Big(y) && k.Yin(y) && y > 5 && KlineBelow(k.C(y), k.Bottom(y - 6)), y);),
    KLINE_ROW(81, "暴跌三鸦", 1, return k.Run(y, 2, 2);),
    KLINE_ROW(82, "炮楼顶", 1, const int v = k.Find(5, y, 1, 2, 1);
              return KlineIf(k.Find(5, y, 2, 2, 1) == y && y > 10 && v > y - 10 && v < y, y);),
    KLINE_ROW(84, "高档急升三大阳", 27,
              return KlineIf(k.Run(y, 1, 3) == y && !k.Small(y - 2) && !k.Small(y - 1) && !k.Small(y), y);),
    KLINE_ROW(85, "三空阳线", 27, return k.Run(y, 3, 3);),
    // A star gapped up (a cross doji, a bow or a hanging line), then a yin opening below the star's body.
    KLINE_ROW(86, "高档弃十字星", 1, return KlineAbandoned(k, y, k.CrossDoji(y - 1));),
    KLINE_ROW(87, "高档弃弓形线", 1, return KlineAbandoned(k, y, k.SmallWith(y - 1, 4));),
    KLINE_ROW(88, "高档弃吊劲线", 27, return KlineAbandoned(k, y, k.SmallWith(y - 1, 5));),
    KLINE_ROW(89, "高档尽头阳线", 1,
              return KlineIf(k.Yang(y - 1) && !k.Small(y - 1) && k.Yang(y) && KlineAbove(k.O(y), k.C(y - 1)) &&
                                 KlineBelow(k.C(y), k.H(y - 1)),
                             y);),
    KLINE_ROW(90, "绝顶独阴线", 1,
              return KlineIf(k.Big(y - 1) && k.Yin(y - 1) && k.Yang(y - 2) && KlineAbove(k.O(y - 1), k.C(y - 2)) &&
                                 KlineAbove(k.C(y - 1), k.C(y - 2) - 0.2 * (k.C(y - 2) - k.O(y - 2))) && k.Yang(y) &&
                                 KlineAbove(k.C(y - 1), k.C(y)),
                             y);),
    KLINE_ROW(91, "绝顶独阳线", 1,
              return KlineIf(k.Big(y - 1) && k.Yang(y - 1) && k.Yang(y - 2) && KlineAbove(k.O(y - 1), k.Top(y - 2)) &&
                                 KlineBelow(k.Top(y), k.O(y - 1)),
                             y);),
    KLINE_ROW(92, "高档跳空滑行线", 1, return KlineAtWith(k, y, 2, KlineBelow(k.Top(y - 2), k.C(y - 1)));),
    KLINE_ROW(93, "高档阴包阳", 1, return k.At(y, 24);),
    KLINE_ROW(94, "高档最后包容阳线", 1, return k.At(y, 22);),
    KLINE_ROW(95, "高档阴包阴", 1, return k.At(y, 25);),
    KLINE_ROW(96, "高档阴包剑形线", 1, return KlineIf((k.Shape(y, 25) || k.Shape(y, 24)) && k.SmallWith(y - 1, 5), y);),
    KLINE_ROW(97, "高档阳孕阴", 1, return k.At(y, 29);),
    KLINE_ROW(98, "高档阳孕阳", 1, return k.At(y, 28);),
    KLINE_ROW(99, "高档阳孕十字星", 1, return k.At(y, 30);),
    KLINE_ROW(100, "高档阳孕吊颈线", 1, return KlineAtWith(k, y, 29, k.Shadow(y) == 5);),
    KLINE_ROW(101, "高档覆盖线", 1, return k.At(y, 8);),
    KLINE_ROW(102, "高档阳夹阴", 1, return k.At(y, 35);),
    KLINE_ROW(103, "高档下拖线", 1, return k.At(y, 11);),
    KLINE_ROW(104, "高档二次狙击阴线", 1, return KlineSecondShot(k, y, 2, 1);),
};

// Row 111 needs a > 1 before it reads bar a - 2; for y = 30 it compares bars 27 to 30. Row 113
// accepts shadow codes 4 to 8 on both small bars. Row 130 takes shape 9 at y, or shape 6 when the
// last five bars hold no shape 9.
const KLinePatternRow kKlineLowExit[] = {
    // The gap down must come with a big yin at y; the bar before it is not one.
    KLINE_ROW(108, "下档盘整大阴突破", 10,
              return KlineAtWith(k, y, 4, k.Big(y) && k.Yin(y) && !(k.Big(y - 1) && k.Yin(y - 1)));),
    KLINE_ROW(109, "跳水一字线后不补缺", 10, return KlineAtWith(k, y, 4, k.Doji(y) && k.Shadow(y) == 1);),
    KLINE_ROW(110, "二次跳空阴线", 6, return k.Run(y, 4, 2);),
    KLINE_ROW(111, "跳空滑行线", 6, const int a = y - 1;
              return KlineIf(k.Find(5, y, 4, 1, 0) == a && a > 1 && KlineBelow(k.C(a - 2), k.O(a - 1)) &&
                                 KlineBelow(k.O(a - 1), k.O(a - 2)) && KlineBelow(k.C(a - 1), k.C(a - 2)) &&
                                 KlineBelow(k.C(a), k.O(y)) && KlineBelow(k.O(y), k.O(a)) && KlineBelow(k.C(y), k.C(a)),
                             y);),
    KLINE_ROW(
        112, "渐大三连阴", 6,
        return KlineIf(KlineThree(k, y, kCandleYin) && k.Body(y) > k.Body(y - 1) && k.Body(y - 1) > k.Body(y - 2), y);),
    KLINE_ROW(113, "下跌中跳水十字星", 6,
              return KlineIf(k.Small(y - 1) && k.Small(y) && k.Shadow(y - 1) > 3 && k.Shadow(y) > 3 &&
                                 KlineAbove(k.Bottom(y - 2), k.Top(y - 1)) && KlineAbove(k.Bottom(y - 1), k.Top(y)),
                             y);),
    KLINE_ROW(114, "下跌中跳水弓形线", 6, return KlineAtWith(k, y, 4, k.Shadow(y) == 6);),
    KLINE_ROW(115, "下跌中跳水剑形线", 6, return KlineAtWith(k, y, 4, k.Shadow(y) == 5);),
    KLINE_ROW(116, "下跌中小奉承线", 6, return k.At(y, 6);),
    KLINE_ROW(117, "下跌中伪阳线", 6, return k.At(y, 15);),
    KLINE_ROW(118, "下跌中阴包阳", 6, return k.At(y, 24);),
    KLINE_ROW(119, "下跌中反叛线", 6, return k.At(y, 13);),
    KLINE_ROW(120, "下跌中下拖线", 6, return k.At(y, 11);),
    KLINE_ROW(121, "下跌中阴孕阳", 6, return k.At(y, 31);),
    KLINE_ROW(122, "下跌中覆盖线", 6, return k.At(y, 8);),
    KLINE_ROW(123, "下跌中阴孕阴", 6, return k.At(y, 32);),
    KLINE_ROW(124, "下跌中并阳线", 6, return k.At(y, 18);),
    KLINE_ROW(125, "下跌中并阴线", 6, return k.At(y, 19);),
    KLINE_ROW(126, "下跌中攀援线", 6, return k.At(y, 1);),
    KLINE_ROW(127, "下降三连击", 6, const int w = k.Find(5, y, 2, 2, 1);
              return KlineIf(w > 1 && w + 1 == y && k.Yang(y) && KlineAbove(k.C(y), k.O(w - 2)), y);),
    KLINE_ROW(128, "下降三法", 6, const int x = k.Find(5, y, 1, 2, 1);
              return KlineIf(x > 2 && x + 1 == y && k.Yin(x - 3) && k.Yin(y) && KlineAbove(k.O(x - 2), k.C(y)), y);),
    // Two falling yin, then a yang that opens inside the second and closes above its open.
    KLINE_ROW(129, "下降跳空三法", 6, const int g = k.Find(5, y, 2, 2, 1);
              return KlineIf(g >= 0 && g + 1 == y && k.Shape(y, 10), y);),
    KLINE_ROW(130, "超越切入奉承线", 6,
              return KlineIf(k.Shape(y, 9) || (k.Find(5, y, 9, 1, 0) < 0 && k.Shape(y, 6)), y);),
    KLINE_ROW(
        131, "下跌中受阻黑三兵", 6,
        return KlineIf(KlineThree(k, y, kCandleYin) && k.Body(y) < k.Body(y - 1) && k.Body(y - 1) < k.Body(y - 2), y);),
    KLINE_ROW(132, "下跌中思考黑三兵", 6,
              return KlineIf(KlineThree(k, y, kCandleYin) && k.Small(y - 2) && k.Big(y - 1) && k.Small(y), y);),
    KLINE_ROW(133, "下跌中阳夹阴", 6, return k.At(y, 36);),
    KLINE_ROW(134, "下跌中阴包阴", 6, return k.At(y, 25);),
    KLINE_ROW(135, "下跌中伪阴线", 6, return k.At(y, 16);),
};

#undef KLINE_ROW

// Ties a table to its name and length. The count is computed from the array's size, so it follows
// when rows are added.
struct KlineGroup {
    const char* name;
    const KLinePatternRow* rows;
    int count;
};
// The order here supplies the hundreds of a pattern code: codes from 0 are in the first table,
// from 100 in the second, and so on.
const KlineGroup kKlineGroups[kKLinePatternGroups] = {
    {"低进定式", kKlineLowEntry, static_cast<int>(sizeof(kKlineLowEntry) / sizeof(kKlineLowEntry[0]))},
    {"高进定式", kKlineHighEntry, static_cast<int>(sizeof(kKlineHighEntry) / sizeof(kKlineHighEntry[0]))},
    {"高出定式", kKlineHighExit, static_cast<int>(sizeof(kKlineHighExit) / sizeof(kKlineHighExit[0]))},
    {"低出定式", kKlineLowExit, static_cast<int>(sizeof(kKlineLowExit) / sizeof(kKlineLowExit[0]))},
};

}  // namespace

const KLinePatternRow* KLinePatternGroup(int group, int* rows)
{
    // A bad group also sets the row count to 0, so a caller looping over the count does nothing.
    if (group < 0 || group >= kKLinePatternGroups) {
        if (rows) *rows = 0;
        return nullptr;
    }
    if (rows) *rows = kKlineGroups[group].count;
    return kKlineGroups[group].rows;
}

const char* KLinePatternGroupName(int group)
{
    return group >= 0 && group < kKLinePatternGroups ? kKlineGroups[group].name : "";
}

const KLinePatternRow* KLinePatternByCode(int code)
{
    // Needed before the split: -5 / 100 is 0 and -5 % 100 is -5, which would pass the upper bounds
    // and index before the table.
    if (code < 0) return nullptr;
    // Code 205 is entry 5 of the third table, which is pattern number 73.
    const int group = code / 100, entry = code % 100;
    if (group >= kKLinePatternGroups || entry >= kKlineGroups[group].count) return nullptr;
    return &kKlineGroups[group].rows[entry];
}

// Searches by printed number, not by code. Numbers left out of the tables, such as 15 or 52, give
// a null pointer.
const KLinePatternRow* KLinePatternByNumber(int number)
{
    for (const KlineGroup& g : kKlineGroups)
        for (int i = 0; i < g.count; ++i)
            if (g.rows[i].number == number) return &g.rows[i];
    return nullptr;
}

// The caller supplies the position, which must have been measured on the same bars; this saves
// measuring again when several codes are tested.
bool MatchKLinePatternAt(const BARRECORD* bars, int count, int y, int code, const KLinePosition& position,
                         const KLineEngine& engine)
{
    const KLinePatternRow* row = KLinePatternByCode(code);
    if (!row || !bars || count < 15 || y < 14 || y >= count) return false;
    if (PositionCodeHolds(position, row->position, engine) == 0) return false;
    // Any other result, -1 or an older bar, is no match at y.
    return row->rule(KLineBars(bars, count, engine), y) == y;
}

bool MatchKLinePattern(const BARRECORD* bars, int count, int y, int code, IKLineTurnCalc& calc,
                       const KLineEngine& engine)
{
    // The arguments are checked here as well, so that a bad code or a short series doesn't cost a
    // run of the calculator.
    if (!KLinePatternByCode(code) || !bars || count < 15 || y < 14 || y >= count) return false;
    return MatchKLinePatternAt(bars, count, y, code, MeasureKLinePosition(bars, count, calc), engine);
}

// Returns how many patterns were found, which can exceed m; out receives the first m numbers at
// most. A null out or an m of 0 just counts.
int MatchAllKLinePatterns(const BARRECORD* bars, int count, int y, int* out, int m, IKLineTurnCalc& calc,
                          const KLineEngine& engine)
{
    if (!bars || count < 15 || y < 14 || y >= count) return 0;
    const KLinePosition position = MeasureKLinePosition(bars, count, calc);
    bool holds[35] = {};
    // The position codes are evaluated once and shared by the rows. Index 0 stays unused so that a
    // code can serve directly as the index.
    for (int code = 1; code <= 34; ++code) holds[code] = PositionCodeHolds(position, code, engine) != 0;
    const KLineBars k(bars, count, engine);
    std::vector<std::pair<int, int>> found;  // (completing bar, number), newest bar first, stable
    for (const KlineGroup& g : kKlineGroups)
        for (int i = 0; i < g.count; ++i) {
            const KLinePatternRow& row = g.rows[i];
            if (row.position < 1 || row.position > 34 || !holds[row.position]) continue;
            const int bar = row.rule(k, y);
            // Any bar that a rule reports is accepted here, whereas MatchKLinePatternAt insists on
            // y.
            if (bar < 0) continue;
            auto at =
                std::find_if(found.begin(), found.end(), [bar](const std::pair<int, int>& e) { return e.first < bar; });
            // Inserting ahead of the first older bar puts a pattern behind those already found for
            // the same bar, so ties keep the order of the tables.
            found.insert(at, {bar, row.number});
        }
    for (int i = 0; i < m && out && i < static_cast<int>(found.size()); ++i)
        out[i] = found[static_cast<size_t>(i)].second;
    return static_cast<int>(found.size());
}
