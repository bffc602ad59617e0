// The candlestick-pattern recogniser (K线形态): 121 named patterns, each a position of the stock's recent
// history (judged through the turn-point formula "ZXNH") and a rule on its last few daily bars, built from
// three per-bar codes and 38 two- and three-bar shapes. The scheme screening tests one pattern at a chosen
// bar; the smart selection tests all of them at the newest bar. Both run this code; they differ only in the
// constants of KLineEngine. Windows-free: the formula comes in through IKLineTurnCalc.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/records.h"
#include "libs/ZCalc/calc_records.h"

// The constants that tell the scheme screening's recogniser from the smart selection's.
struct KLineEngine {
    double doji;  // |close - open| below it: a doji
    double high;  // position p above it: high
    double low;   // position p below it: low
};
extern const KLineEngine kSchemeKLineEngine;  // 0.00001, 0.75, 0.25
extern const KLineEngine kSmartKLineEngine;   // 0.0001, 0.8, 0.3

// Per-bar codes.
enum KLineCode {
    kCandleYang = 9,
    kCandleYin = 10,
    kCandleDoji = 11,
    kCandleBig = 12,
    kCandleMedium = 16,
    kCandleSmall = 3,
};

int CandleDirection(const BARRECORD* bars, int i, const KLineEngine& engine = kSchemeKLineEngine);
int CandleBodySize(const BARRECORD* bars, int i);
// The shadow code 1-8.
int ClassifyCandle(const BARRECORD* bars, int i);

// Bar i (1 <= i < count) shows shape s (1-38): s, else 0.
int ShapeAt(const BARRECORD* bars, int count, int i, int s, const KLineEngine& engine = kSchemeKLineEngine);

// Scans bars i, i - 1, ... down to the bar after max(i - n, 0) (never bar 0). A bar matches when each code
// is 0 or equals the bar's; with run 1 a bar that does not match sets the count back. The newest bar of the
// first group of k matches, or -1.
int FindCandles(const BARRECORD* bars, int count, int n, int i, int direction, int size, int shadows, int k, int run,
                const KLineEngine& engine = kSchemeKLineEngine);
// The same with ShapeAt(bar, s) == s as the match.
int FindShapes(const BARRECORD* bars, int count, int n, int i, int s, int k, int run,
               const KLineEngine& engine = kSchemeKLineEngine);

// A day bar as the formula engine takes it: its date, prices, amount and volume (nothing else).
CALCBAR DayCalcBar(const BARRECORD& b);

// Line 0 of the kind-0 formula "ZXNH" (1 at a local high of the close, -1 at a local low) over the bars:
// count values, or null when the formula is missing or failed.
class IKLineTurnCalc {
public:
    virtual const float* TurnLine(const CALCBAR* bars, int count) = 0;

protected:
    ~IKLineTurnCalc() = default;
};

// What the position test reads from a stock's history, computed once per stock and bar series.
struct KLinePosition {
    bool known = false;  // 30 bars or more, the formula ran and the closes are not all equal
    int bars = 0;
    double p = 0;      // (mean of the last 5 closes - lowest) / (highest - lowest)
    int segments = 0;  // S
    int length0 = 0;   // L of the newest segment
    double slope0 = 0;
    double drift0 = 0;
};
KLinePosition MeasureKLinePosition(const BARRECORD* bars, int count, IKLineTurnCalc& calc);
// Whether position code `code` holds: the code, else 0.
int PositionCodeHolds(const KLinePosition& position, int code, const KLineEngine& engine = kSchemeKLineEngine);
int PositionHolds(const BARRECORD* bars, int count, int code, IKLineTurnCalc& calc,
                  const KLineEngine& engine = kSchemeKLineEngine);

// The bars a rule reads, with the per-bar codes and shapes of one engine.
class KLineBars {
public:
    KLineBars(const BARRECORD* bars, int count, const KLineEngine& engine)
        : m_bars(bars), m_count(count), m_engine(engine)
    {}

    int Count() const { return m_count; }
    bool Valid(int i) const { return i >= 0 && i < m_count; }
    double O(int i) const { return Valid(i) ? static_cast<double>(m_bars[i].open) : 0; }
    double H(int i) const { return Valid(i) ? static_cast<double>(m_bars[i].high) : 0; }
    double L(int i) const { return Valid(i) ? static_cast<double>(m_bars[i].low) : 0; }
    double C(int i) const { return Valid(i) ? static_cast<double>(m_bars[i].close) : 0; }
    double Top(int i) const { return std::max(O(i), C(i)); }
    double Bottom(int i) const { return std::min(O(i), C(i)); }
    double Body(int i) const { return std::fabs(C(i) - O(i)); }

    int Dir(int i) const
    {
        if (std::fabs(C(i) - O(i)) < m_engine.doji) return kCandleDoji;
        return C(i) > O(i) ? kCandleYang : kCandleYin;
    }
    bool Yang(int i) const { return Valid(i) && Dir(i) == kCandleYang; }
    bool Yin(int i) const { return Valid(i) && Dir(i) == kCandleYin; }
    bool Doji(int i) const { return Valid(i) && Dir(i) == kCandleDoji; }
    int Size(int i) const { return CandleBodySize(m_bars, i); }
    bool Small(int i) const { return Valid(i) && Size(i) == kCandleSmall; }
    bool Big(int i) const { return Valid(i) && Size(i) == kCandleBig; }
    int Shadow(int i) const { return Valid(i) ? ClassifyCandle(m_bars, i) : 0; }
    // A doji with both shadows or an unbalanced pair: shadow code not 1, 2 or 3.
    bool CrossDoji(int i) const { return Doji(i) && Shadow(i) > 3; }
    bool SmallWith(int i, int shadow) const { return Small(i) && Shadow(i) == shadow; }

    bool Shape(int i, int s) const;
    int Find(int n, int i, int s, int k, int run) const;
    int Candles(int n, int i, int direction, int size, int shadows, int k, int run) const;
    // S s at y: bar y shows shape s; S s xk at y: the k bars ending at y do.
    int At(int y, int s) const { return Find(5, y, s, 1, 1) == y ? y : -1; }
    int Run(int y, int s, int k) const { return Find(5, y, s, k, 1) == y ? y : -1; }

private:
    static constexpr double kRatioTolerance = 0.0001;
    bool Engulfs(int outer, int inner) const
    {
        return Top(outer) >= Top(inner) + kRatioTolerance && Bottom(outer) <= Bottom(inner) - kRatioTolerance;
    }
    bool Parallel(int p, int c) const
    {
        const double bp = Body(p), bc = Body(c);
        const double m = std::min(bp, bc);
        if (bc <= 0) return false;
        const double ratio = bp / bc;
        return std::fabs(O(p) - O(c)) < 0.6 * m && std::fabs(C(p) - C(c)) < 0.6 * m && ratio > 0.7 && ratio < 1.3;
    }

    const BARRECORD* m_bars;
    int m_count;
    const KLineEngine& m_engine;
};

struct KLinePatternRow {
    const char* name;  // GBK
    int number;
    int position;  // position code
    int display;   // display group 0-9
    // The bar that completes the pattern when it is found looking back from bar y (y at least 14), else -1.
    int (*rule)(const KLineBars& bars, int y);
};
constexpr int kKLinePatternGroups = 4;
constexpr int kKLinePatternCount = 121;
// The rows of a group (0 "低进定式", 1 "高进定式", 2 "高出定式", 3 "低出定式") and their number.
const KLinePatternRow* KLinePatternGroup(int group, int* rows);
const char* KLinePatternGroupName(int group);
// The row of a pattern code group * 100 + entry, null when there is none.
const KLinePatternRow* KLinePatternByCode(int code);
const KLinePatternRow* KLinePatternByNumber(int number);

// Pattern code (group * 100 + entry) occurs with its last bar at y (the screening's question). bars are
// the stock's daily bars, oldest first, forward-adjusted; all of them are read by the position test.
bool MatchKLinePattern(const BARRECORD* bars, int count, int y, int code, IKLineTurnCalc& calc,
                       const KLineEngine& engine = kSchemeKLineEngine);
// The same with the position measured beforehand.
bool MatchKLinePatternAt(const BARRECORD* bars, int count, int y, int code, const KLinePosition& position,
                         const KLineEngine& engine = kSchemeKLineEngine);

// Every pattern found at the newest bar y (the smart selection's question): the numbers, newest completing
// bar first (a later success with an equal bar after the earlier ones). The first m go to out; the number
// of successes is returned.
int MatchAllKLinePatterns(const BARRECORD* bars, int count, int y, int* out, int m, IKLineTurnCalc& calc,
                          const KLineEngine& engine = kSmartKLineEngine);
