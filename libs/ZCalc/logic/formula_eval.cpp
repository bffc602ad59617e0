// Column operations of the formula evaluator.
#include "libs/ZCalc/logic/formula_eval.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zcalc {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Windows up to this length are scanned bar by bar (no branch on the data); longer ones keep a deque.
constexpr int kScanWindow = 16;

inline bool Missing(double v) { return v != v; }

// The per-bar steps of the passes are inlined into their loops; their rare parts are not.
#if defined(__GNUC__)
#define ZCALC_STEP inline __attribute__((always_inline))
#define ZCALC_RARE __attribute__((noinline))
#else
#define ZCALC_STEP inline
#define ZCALC_RARE
#endif

inline double Bool(bool b) { return b ? 1.0 : 0.0; }

// std::max and std::min as values: they return references, and a build optimised one step less keeps
// what they choose between in memory then, a store and a load in a pass's bar (a running peak kept so
// doubled the time of a moving sum's pass). The same choice: the first unless the second is strictly
// larger (smaller).
inline double Larger(double a, double b) { return a < b ? b : a; }
inline double Smaller(double a, double b) { return b < a ? b : a; }

// A value as an output line holds it: no value for NaN. A value beyond the float range becomes an
// infinity here (IEEE), which NoInfinities turns into no value once the lines are written: a test
// for it in every pass costs the recurrences more than one look over the lines.
inline float OutputValue(double v, float nodata) { return Missing(v) ? nodata : static_cast<float>(v); }

// Infinities in an output line become no value. Lines hold none but after an overflow: a quick look
// (four floats at a time for an exponent of all ones), then the rare change.
void NoInfinities(float* line, size_t count, float nodata)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    __m128i seen = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
        seen = _mm_or_si128(seen, _mm_cmpeq_epi32(_mm_and_si128(v, exponent), exponent));
    }
    if (_mm_movemask_epi8(seen)) i = 0;
#endif
    for (; i < count; ++i)
        if (std::isinf(line[i])) line[i] = nodata;
}

// Window length from a scalar argument: truncated; negative or absurd lengths give -1.
inline int Length(double v)
{
    if (Missing(v) || v < 0 || v > 1e9) return -1;
    return static_cast<int>(v);
}

void Fill(double* d, int begin, int end, double v) { std::fill(d + begin, d + end, v); }

// Where a column operation reads its first operand: a column, or one field of the bars themselves
// (the same values the converted column would hold).
struct ColumnSource {
    const double* x;
    double operator[](int i) const { return x[i]; }
    void Prefetch(int i) const { __builtin_prefetch(x + i); }
};
template <class T>
struct FieldSource {
    const unsigned char* p;  // the field in the first bar
    double operator[](int i) const
    {
        T v;
        std::memcpy(&v, p + static_cast<size_t>(i) * sizeof(CALCBAR), sizeof v);
        return static_cast<double>(v);
    }
    void Prefetch(int i) const { __builtin_prefetch(p + static_cast<size_t>(i) * sizeof(CALCBAR)); }
};

// Where an operation's values go: its column, and with an output line that line's floats as well.
// Raw stores a value known to be a number (no question for the missing value).
struct ColumnSink {
    double* d;
    void operator()(int i, double v) const { d[i] = v; }
    void Raw(int i, double v) const { d[i] = v; }
};
struct FloatSink {
    float* f;
    float nodata;
    void operator()(int i, double v) const { f[i] = OutputValue(v, nodata); }
    void Raw(int i, double v) const { f[i] = static_cast<float>(v); }
};
struct LineSink {
    double* d;
    float* f;
    float nodata;
    void operator()(int i, double v) const
    {
        d[i] = v;
        f[i] = OutputValue(v, nodata);
    }
    void Raw(int i, double v) const
    {
        d[i] = v;
        f[i] = static_cast<float>(v);
    }
};

// a + b into the sum, and the rounding error of that addition into err (exact: err stays 0 for the
// sums of prices in doubles, so compensated sums give the plain sum's bits wherever it was exact).
inline void AddCompensated(double& sum, double& err, double v)
{
    const double t = sum + v;
    const double bp = t - sum;
    err += (sum - (t - bp)) + (v - bp);
    sum = t;
}

inline bool Unusable(double v) { return !(std::fabs(v) <= std::numeric_limits<double>::max()); }

// The largest float: a pass that saw no value beyond it wrote no infinity into its lines (NaN values
// pass the peak by, and become no value or stay NaN, never an infinity).
constexpr double kFloatPeak = std::numeric_limits<float>::max();
inline double Peak(double peak, double v) { return Larger(peak, std::fabs(v)); }

// The operations that read their operand bar after bar, one bar at a time: a lane carries its state
// in itself (a local copy during a pass), so that one pass can run one lane or two side by side with
// the same arithmetic.

// The sum of the last len values times scale (len 0: the sum from the first value on, which carries its
// rounding errors apart so that a long series does not drift). A moving sum adds the value coming in
// and takes off the one leaving: for prices (floats in doubles) both stay exact, and other series
// lose no more than the rounding of a few additions of the window's size.
struct SumLane {
    int len;
    double scale;
    double sum, err;
    bool started;
    int missing;

    template <class Source>
    ZCALC_STEP double Step(const Source& x, int i)
    {
        const double v = x[i];
        if (len == 0) {
            if (!Missing(v)) {
                AddCompensated(sum, err, v);
                started = true;
            }
            return started ? sum + err : kNaN;
        }
        if (Missing(v))
            ++missing;
        else
            sum += v;
        if (i >= len) {
            const double old = x[i - len];
            if (Missing(old))
                --missing;
            else
                sum -= old;
        }
        return (i + 1 >= len && missing == 0) ? sum * scale : kNaN;
    }
};

// Which deviation a moving-moments operation gives.
enum class Moment { SampleDeviation, PopulationDeviation, SampleVariance };

// The deviation (or variance) of the last len values, from running sums of (x - shift) and its squares.
// The shift is a value of the window, taken again every max(len, 64) bars with both sums added up
// afresh over the window: the squares stay small beside the spread (prices near 1e5 moving by cents
// keep their digits), and what the sums lost to rounding is dropped at each fresh start. For prices
// (floats) the shifted values and their squares are exact in doubles, so the sums are exact. A window
// holding one value all through gives exactly 0, as the two-pass deviation does.
struct MomentLane {
    int len;
    int refresh;
    Moment kind;
    double perBar, perDivisor;  // 1 / len and 1 / (len - 1) or 1 / len
    double shift, s1, s2, last;
    int missing, shiftAt, run;

    template <class Source>
    ZCALC_STEP double Step(const Source& x, int i)
    {
        const double v = x[i];
        const bool bad = Unusable(v);
        run = bad ? 0 : (v == last ? run + 1 : 1);
        last = bad ? kNaN : v;
        if (bad) {
            ++missing;
        } else if (Missing(shift) || i - shiftAt >= refresh) {
            Shift(x, i, v);
        } else {
            const double e = v - shift;
            s1 += e;
            s2 += e * e;
        }
        if (i >= len) {
            const double old = x[i - len];
            if (Unusable(old)) {
                --missing;
            } else if (shiftAt < i) {  // in the sums (a fresh start leaves out the value leaving with it)
                const double e = old - shift;
                s1 -= e;
                s2 -= e * e;
            }
        }
        if (i + 1 < len || missing) return kNaN;
        double m2 = run >= len ? 0.0 : s2 - s1 * s1 * perBar;
        if (m2 < 0) m2 = 0;
        const double var = m2 * perDivisor;
        return kind == Moment::SampleVariance ? var : std::sqrt(var);
    }
    // A fresh shift: the value at bar i; both sums over the window again.
    template <class Source>
    ZCALC_RARE void Shift(const Source& x, int i, double v)
    {
        shift = v;
        shiftAt = i;
        s1 = s2 = 0;
        for (int j = i - len + 1 > 0 ? i - len + 1 : 0; j < i; ++j) {
            const double w = x[j];
            if (Unusable(w)) continue;
            s1 += w - shift;
            s2 += (w - shift) * (w - shift);
        }
    }
};

// Y = (w * X + (1 - w) * Y'), starting at the first value; a missing X gives NaN and keeps Y.
struct SmoothLane {
    double w, rest;
    double y;
    bool started;

    template <class Source>
    ZCALC_STEP double Step(const Source& x, int i)
    {
        return Next(x[i]);
    }
    ZCALC_STEP double Next(double v)
    {
        if (Missing(v)) return kNaN;
        if (!started) {
            started = true;
            y = v;
            return y;
        }
        y = w * v + rest * y;
        return y;
    }
};

// One lane over [begin, end).
template <class Lane, class Source, class Sink>
void RunLane(Lane& state, const Source& x, const Sink& put, int begin, int end)
{
    Lane lane = state;
    for (int i = begin; i < end; ++i) put(i, lane.Step(x, i));
    state = lane;
}

// Both lanes of a band pass one bar on, out of the pass's loop: the rare bars.
template <class Source>
ZCALC_RARE void StepBoth(SumLane& s, MomentLane& m, const Source& x, int i, double& average, double& deviation)
{
    average = s.Step(x, i);
    deviation = m.Step(x, i);
}

// A moving sum's pass, its state in locals (the stores of the values could otherwise alias it): the
// same arithmetic as SumLane::Step.
// true when every value stored was within the float range (the line's floats hold no infinity).
template <class Source, class Sink>
bool RunSum(SumLane& state, const Source& x, const Sink& put, int begin, int end)
{
    if (state.len == 0) {
        RunLane(state, x, put, begin, end);
        return false;
    }
    const int len = state.len;
    const double scale = state.scale;
    double sum = state.sum;
    int missing = state.missing;
    double peak = 0;
    for (int i = begin; i < end;) {
        // A full window without missing values: 256 bars without asking per bar. A missing value coming
        // in turns the sum into NaN for good, and those bars are done again the careful way below: a sum
        // that is a number at the end of the run was one all along, and so was every value stored.
        if (missing == 0 && i >= len) {
            const int stop = std::min(end, i + 256);
            double s = sum, top = peak;
            for (int j = i; j < stop; ++j) {
                s += x[j];
                s -= x[j - len];
                const double v = s * scale;
                top = Peak(top, v);
                put.Raw(j, v);
            }
            if (!Missing(s)) {
                sum = s;
                peak = top;
                i = stop;
                continue;
            }
        }
        const int stop = std::min(end, i + 256);
        for (; i < stop; ++i) {
            const double v = x[i];
            if (Missing(v))
                ++missing;
            else
                sum += v;
            if (i >= len) {
                const double old = x[i - len];
                if (Missing(old))
                    --missing;
                else
                    sum -= old;
            }
            const double value = (i + 1 >= len && missing == 0) ? sum * scale : kNaN;
            peak = Peak(peak, value);
            put(i, value);
        }
    }
    state.sum = sum;
    state.missing = missing;
    return peak <= kFloatPeak;
}

// Smoothing once started needs no question per bar but the missing value, and 256 bars at a time not
// even that: a missing value coming in turns the smoothing into NaN for good (so does an infinity met
// by its opposite), and those bars are done again the careful way below; a smoothing that is a number
// at the end of the run was one all along and took every value.
template <class Source, class Sink>
void RunSmooth(SmoothLane& state, const Source& x, const Sink& put, int begin, int end)
{
    SmoothLane lane = state;
    int i = begin;
    for (; i < end && !lane.started; ++i) put(i, lane.Next(x[i]));
    double acc = lane.y;
    const double w = lane.w, rest = lane.rest;
    while (i < end) {
        const int stop = std::min(end, i + 256);
        double q = acc;
        for (int j = i; j < stop; ++j) {
            q = w * x[j] + rest * q;
            put.Raw(j, q);
        }
        if (!Missing(q)) {
            acc = q;
            i = stop;
            continue;
        }
        for (; i < stop; ++i) {
            const double v = x[i];
            if (Missing(v)) {
                put(i, kNaN);
                continue;
            }
            acc = w * v + rest * acc;
            put(i, acc);
        }
    }
    lane.y = acc;
    state = lane;
}

// One step of Smooth: the value at a bar, the state carried (kStarted: known to have started).
template <bool kStarted>
inline double SmoothStep(double v, double w, double rest, bool& started, double& y)
{
    if (Missing(v)) return kNaN;
    if (!kStarted && !started) {
        started = true;
        y = v;
        return y;
    }
    y = w * v + rest * y;
    return y;
}

// The started part of the usual MACD shape (two EMAs of one series, their difference D, D smoothed
// into E, (D - E) times a scalar), when only D, E and the scaled gap are wanted, as lines, and no
// column is kept: the same arithmetic as SmoothStep in the same order, without asking per bar what
// to store. The smoothings' states are carried in y.
//
// 256 bars at a time the steps run without a question: a smoothing that once is not a number (a missing
// or infinite value, or the difference of two infinities) stays so, and three smoothings that are numbers
// at the end of the run were numbers all along: no value was missing, and the careful steps would have
// taken the same ones. The values also stay within the float range, and no gap is NaN, when the largest of
// the states at the start and of the values read is small enough: each smoothing stays within the larger
// of its start and the values it takes (weights between 0 and 1), D within twice that, E within the larger
// of its start and D, the gap within (D + E) times the scalar. Otherwise the run is done again the careful
// way from where it started. true when no value written is beyond the float range.
template <class Source>
bool SmoothedDifferenceLines(const Source& x, int i, int end, const double (&w)[3], const double (&rest)[3],
                             double (&y)[3], double scale, float* dif, float* dea, float* gap, float nodata)
{
    double ya = y[0], yb = y[1], ye = y[2];
    const double wa = w[0], wb = w[1], we = w[2], ra = rest[0], rb = rest[1], re = rest[2];
    auto out = [nodata](double v) { return OutputValue(v, nodata); };
    const bool quick = std::isfinite(scale);
    // The bound above with room for the rounding of 256 steps.
    const double limit = kFloatPeak / (4.5 * std::max(1.0, std::fabs(scale)));
    double peak = 0;  // of the values the careful way wrote
    while (i < end) {
        const int stop = std::min(end, i + 256);
        if (quick) {
            double qa = ya, qb = yb, qe = ye, top = 0;
            for (int j = i; j < stop; ++j) {
                const double v = x[j];
                top = Peak(top, v);
                qa = wa * v + ra * qa;
                qb = wb * v + rb * qb;
                const double d = qa - qb;
                qe = we * d + re * qe;
                dif[j] = static_cast<float>(d);
                dea[j] = static_cast<float>(qe);
                gap[j] = static_cast<float>((d - qe) * scale);
            }
            top = Peak(Peak(Peak(top, ya), yb), ye);
            if (std::isfinite(qa) && std::isfinite(qb) && std::isfinite(qe) && top <= limit) {
                ya = qa;
                yb = qb;
                ye = qe;
                i = stop;
                continue;
            }
        }
        for (; i < stop; ++i) {
            const double v = x[i];
            double a = kNaN, b = kNaN;
            if (!Missing(v)) {
                ya = wa * v + ra * ya;
                yb = wb * v + rb * yb;
                a = ya;
                b = yb;
            }
            const double d = a - b;
            double e = kNaN;
            if (!Missing(d)) {
                ye = we * d + re * ye;
                e = ye;
            }
            const double g = (d - e) * scale;
            peak = Peak(Peak(Peak(peak, d), e), g);
            dif[i] = out(d);
            dea[i] = out(e);
            gap[i] = out(g);
        }
    }
    y[0] = ya;
    y[1] = yb;
    y[2] = ye;
    return peak <= kFloatPeak;
}

// The extreme of one window ending at x[i], scanned newest first so that of equal values the
// newest is taken; missing values are passed over, a window without values is NaN.
template <bool kHighest>
double WindowExtreme(const double* x, int i, int len)
{
    const double* w = x + i;
    double best = kHighest ? -kInf : kInf;
    for (int k = 0; k < len; ++k) {
        double v = w[-k];
        best = kHighest ? (v > best ? v : best) : (v < best ? v : best);
    }
    if (best == (kHighest ? -kInf : kInf)) {  // rare: only the starting value, or no value at all
        bool any = false;
        for (int k = 0; k < len; ++k) any = any || !Missing(w[-k]);
        if (!any) best = kNaN;
    }
    return best;
}

// WindowExtreme for each bar of [begin, end): four neighbouring windows at a time, each lane
// comparing exactly as the single window does (the packed maximum takes the new value only when
// it is greater, so missing values and later equal values leave the lane alone).
template <bool kHighest>
void ScanExtreme(const double* x, double* d, int begin, int end, int len)
{
    int i = begin;
    for (; i < end && i + 1 < len; ++i) d[i] = kNaN;
#if defined(__SSE2__)
    const __m128d start = _mm_set1_pd(kHighest ? -kInf : kInf);
    for (; i + 4 <= end; i += 4) {
        __m128d lo = start, hi = start;
        for (int k = 0; k < len; ++k) {
            __m128d a = _mm_loadu_pd(x + i - k), b = _mm_loadu_pd(x + i + 2 - k);
            lo = kHighest ? _mm_max_pd(a, lo) : _mm_min_pd(a, lo);
            hi = kHighest ? _mm_max_pd(b, hi) : _mm_min_pd(b, hi);
        }
        _mm_storeu_pd(d + i, lo);
        _mm_storeu_pd(d + i + 2, hi);
        if (_mm_movemask_pd(_mm_cmpeq_pd(lo, start)) | _mm_movemask_pd(_mm_cmpeq_pd(hi, start))) {
            for (int j = i; j < i + 4; ++j) d[j] = WindowExtreme<kHighest>(x, j, len);
        }
    }
#endif
    for (; i < end; ++i) d[i] = WindowExtreme<kHighest>(x, i, len);
}

// Sliding extreme over len bars (0: all bars so far), missing values ignored; warm-up NaN.
template <bool kHighest>
void MovingExtreme(const double* x, double* d, int begin, int end, int len, double& best, int* dq, int& head, int& tail)
{
    auto better = [](double a, double b) { return kHighest ? a > b : a < b; };
    if (len < 0) return Fill(d, begin, end, kNaN);
    if (len == 0) {
        double b = best;
        for (int i = begin; i < end; ++i) {
            if (!Missing(x[i]) && (Missing(b) || better(x[i], b))) b = x[i];
            d[i] = b;
        }
        best = b;
        return;
    }
    if (len <= kScanWindow) return ScanExtreme<kHighest>(x, d, begin, end, len);
    int h = head, t = tail;  // dq[h, t): indices of candidates, best first
    for (int i = begin; i < end; ++i) {
        if (h < t && dq[h] <= i - len) ++h;
        if (!Missing(x[i])) {
            while (h < t && !better(x[dq[t - 1]], x[i])) --t;
            dq[t++] = i;
        }
        d[i] = (i + 1 >= len && h < t) ? x[dq[h]] : kNaN;
    }
    head = h;
    tail = t;
}

// Counts bars with a non-zero value over len bars (0: all so far); returns the count per bar, warm-up NaN.
void MovingCount(const double* x, double* d, int begin, int end, int len, int& total)
{
    if (len < 0) return Fill(d, begin, end, kNaN);
    int count = total;
    for (int i = begin; i < end; ++i) {
        if (!Missing(x[i]) && x[i] != 0) ++count;
        if (len > 0 && i >= len && !Missing(x[i - len]) && x[i - len] != 0) --count;
        d[i] = (len == 0 || i + 1 >= len) ? count : kNaN;
    }
    total = count;
}

}  // namespace

void Evaluator::SetInput(const CALCBAR* bars, int count, double capital)
{
    m_bars = bars;
    m_n = bars && count > 0 ? count : 0;
    m_capital = capital;
    m_converted = 0;
}

const unsigned char* Evaluator::BarField(int series) const
{
    static const size_t offsets[] = {offsetof(CALCBAR, open),  offsetof(CALCBAR, high),   offsetof(CALCBAR, low),
                                     offsetof(CALCBAR, close), offsetof(CALCBAR, volume), offsetof(CALCBAR, amount)};
    return reinterpret_cast<const unsigned char*>(m_bars) + offsets[series];
}

void Evaluator::ConvertInputs(uint32_t which, int begin, int end)
{
    const CALCBAR* b = m_bars;
    for (int s = 0; s < IN_COUNT; ++s) {
        if (!((which >> s) & 1u)) continue;
        double* d = m_input[s].data();
        switch (s) {
        case IN_OPEN:
            for (int i = begin; i < end; ++i) d[i] = b[i].open;
            break;
        case IN_HIGH:
            for (int i = begin; i < end; ++i) d[i] = b[i].high;
            break;
        case IN_LOW:
            for (int i = begin; i < end; ++i) d[i] = b[i].low;
            break;
        case IN_CLOSE:
            for (int i = begin; i < end; ++i) d[i] = b[i].close;
            break;
        case IN_VOL:
            for (int i = begin; i < end; ++i) d[i] = b[i].volume;
            break;
        case IN_AMOUNT:
            for (int i = begin; i < end; ++i) d[i] = b[i].amount;
            break;
        case IN_CAPITAL: Fill(d, begin, end, m_capital > 0 ? m_capital : kNaN); break;
        }
    }
}

void Evaluator::PrepareInputs(uint32_t used)
{
    uint32_t need = used & ~m_converted;
    if (!need) return;
    for (int s = 0; s < IN_COUNT; ++s)
        if (((need >> s) & 1u) && m_input[s].size() < static_cast<size_t>(m_n))
            m_input[s].resize(static_cast<size_t>(m_n));
    ConvertInputs(need, 0, m_n);
    m_converted |= need;
}

size_t Evaluator::WorkBytes(const Program& prog, int count)
{
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    size_t deques = 0;
    for (const Instr& in : prog.code)
        if (!in.scalarResult && (in.op == Op::Hhv || in.op == Op::Llv)) ++deques;
    const size_t columns = static_cast<size_t>(prog.columnCount > 0 ? prog.columnCount : 0);  // inputs included
    return n * (columns * sizeof(double) + deques * sizeof(int));
}

int Evaluator::Run(const Program& prog, const double* params, float* const* out, int outCount) noexcept
{
    m_error.clear();
    int rc = -1;
    const char* why = nullptr;
    if (m_n > 0 && WorkBytes(prog, m_n) > kWorkLimit) {
        why = "公式计算所需内存超过256MB, 未计算";
    } else {
        try {
            rc = RunChecked(prog, params, out, outCount);
        } catch (const std::bad_alloc&) {
            why = "内存不足, 公式未计算";
        } catch (...) {
            why = "公式计算失败";
        }
    }
    if (why) {
        try {
            m_error = why;
        } catch (...) {}
        const float nodata = CalcNoData();
        const int lines = std::min<int>(outCount, static_cast<int>(prog.outputs.size()));
        for (int k = 0; k < lines; ++k)
            if (out[k]) std::fill(out[k], out[k] + OutputRoom(m_n) - 1, nodata);
        rc = -1;
    }
    return rc;
}

int Evaluator::RunChecked(const Program& prog, const double* params, float* const* out, int outCount)
{
    if (m_n < 1) return -1;
    const int n = m_n;
    const bool fusion = m_fusion;
    // SAR runs over all bars at once on the first block: its inputs are converted whole beforehand.
    const uint32_t sarInputs = (1u << IN_HIGH) | (1u << IN_LOW) | (1u << IN_CLOSE);
    for (const Instr& in : prog.code)
        if (in.op == Op::Sar) PrepareInputs(sarInputs);
    // The other inputs are converted block by block along the run (by the plan, only those some
    // operation reads as a column).
    const uint32_t need = (fusion ? prog.inputsConverted : prog.inputsUsed) & ~m_converted;
    for (int s = 0; s < IN_COUNT; ++s)
        if (((need >> s) & 1u) && m_input[s].size() < static_cast<size_t>(n)) m_input[s].resize(static_cast<size_t>(n));
    size_t workSize = static_cast<size_t>(prog.columnCount - IN_COUNT) * static_cast<size_t>(n);
    if (m_work.size() < workSize) m_work.resize(workSize);
    if (m_scalars.size() < static_cast<size_t>(prog.scalarCount))
        m_scalars.resize(static_cast<size_t>(prog.scalarCount));
    for (const ScalarInit& s : prog.scalarInits)
        m_scalars[static_cast<size_t>(s.index)] = s.isParam ? params[s.param] : s.value;
    // Operations on scalars only depend on scalars: all of them first, once.
    for (const Instr& in : prog.code)
        if (in.scalarResult) ExecuteScalar(in);
    // Every sliding extreme with a deque gets its own.
    size_t deques = 0;
    for (const Instr& in : prog.code)
        if (!in.scalarResult && (in.op == Op::Hhv || in.op == Op::Llv)) ++deques;
    if (m_deque.size() < deques * static_cast<size_t>(n)) m_deque.resize(deques * static_cast<size_t>(n));
    if (m_states.size() < prog.code.size()) m_states.resize(prog.code.size());
    int* nextDeque = m_deque.data();
    for (size_t k = 0; k < prog.code.size(); ++k) {
        SeriesState& st = m_states[k];
        st = SeriesState{kNaN, 0.0, false, 0, 0, 0, nullptr, -1, 0.0, kNaN, 0.0, 0, 0, kNaN};
        const Instr& in = prog.code[k];
        if (!in.scalarResult && (in.op == Op::Hhv || in.op == Op::Llv)) {
            st.deque = nextDeque;
            nextDeque += n;
        }
    }
    const int lines = std::min<int>(outCount, static_cast<int>(prog.outputs.size()));
    const int block = m_block > 0 ? m_block : n;
    const size_t count = prog.code.size();
    uint32_t unchecked = 0;  // lines that may hold an infinity from some block
    for (int begin = 0; begin < n; begin += block) {
        const int end = std::min(n, begin + block);
        if (need) ConvertInputs(need, begin, end);
        m_checkedLines = 0;
        uint32_t written = 0;  // lines the operations wrote in their own passes
        size_t alone = 0;      // up to here a group runs one by one: every column stored, lines after
        for (size_t k = 0; k < count; ++k) {
            const Instr& in = prog.code[k];
            if (in.scalarResult) continue;
            if (fusion && in.fuse != Fuse::None && in.fuse != Fuse::Inner) {
                bool ran = false;
                switch (in.fuse) {
                case Fuse::Smoothed: ran = RunSmoothedDifference(prog, k, begin, end, out, lines, written); break;
                case Fuse::Strength: ran = RunStrength(prog, k, begin, end, out, lines, written); break;
                case Fuse::Bands: ran = RunBands(prog, k, begin, end, out, lines, written); break;
                case Fuse::Crossing: ran = RunCrossing(prog, k, begin, end, out, lines, written); break;
                default: ran = RunStochastic(prog, k, begin, end, out, lines, written); break;
                }
                if (ran) {
                    k += static_cast<size_t>(in.fused);
                    continue;
                }
                alone = k + static_cast<size_t>(in.fused) + 1;
                // One by one, the relative strength's shift and subtraction read the series as a column.
                if (in.fuse == Fuse::Strength && in.direct) PrepareInputs(1u << in.a.index);
            }
            auto lineOf = [&](size_t at) -> float* {
                const Instr& op = prog.code[at];
                return fusion && at >= alone && op.line >= 0 && op.line < lines ? out[op.line] : nullptr;
            };
            if (fusion && in.pair >= 0) {
                const size_t other = static_cast<size_t>(in.pair);
                if (other > k) continue;  // runs beside the later one
                float* first = lineOf(other);
                float* second = lineOf(k);
                if (RunPair(prog.code[other], in, m_states[other], m_states[k], begin, end, first, second)) {
                    if (first) written |= 1u << prog.code[other].line;
                    if (second) written |= 1u << in.line;
                    continue;
                }
                if (Execute(prog.code[other], m_states[other], begin, end, first))
                    written |= 1u << prog.code[other].line;
            }
            float* line = lineOf(k);
            if (Execute(in, m_states[k], begin, end, line)) written |= 1u << in.line;
        }
        for (int k = 0; k < lines; ++k)
            if (out[k] && !((written >> k) & 1u)) WriteOutput(prog.outputs[static_cast<size_t>(k)], out[k], begin, end);
        unchecked |= ~(m_checkedLines & written);
    }
    m_converted |= need;
    for (int k = 0; k < lines; ++k) {
        if (!out[k]) continue;
        const int drawCode = prog.outputs[static_cast<size_t>(k)].drawCode;
        if (drawCode || ((unchecked >> k) & 1u))
            NoInfinities(out[k], static_cast<size_t>(n) * (drawCode ? 6 : 1), CalcNoData());
        out[k][static_cast<size_t>(n) * 6] = static_cast<float>(drawCode);
    }
    return 0;
}

// EMA(X,a) and EMA(X,b), their difference D, D smoothed into E, and (D - E) times a scalar, in one
// pass over the bars: each value computed exactly as its own operation would.
bool Evaluator::RunSmoothedDifference(const Program& prog, size_t k, int begin, int end, float* const* out, int lines,
                                      uint32_t& written)
{
    const Instr* in = &prog.code[k];
    const int inner = in->fused;
    double wa, wb, we;
    if (!SmoothWeight(in[0], wa) || !SmoothWeight(in[1], wb) || !SmoothWeight(in[3], we)) return false;
    const double ra = 1.0 - wa, rb = 1.0 - wb, re = 1.0 - we;
    SeriesState* st = &m_states[k];
    double* col[6] = {};
    float* line[6] = {};
    for (int j = 0; j <= inner; ++j) {
        col[j] = in[j].kept ? WorkColumn(in[j].dst) : nullptr;
        if (in[j].line >= 0 && in[j].line < lines && out[in[j].line]) {
            line[j] = out[in[j].line];
            written |= 1u << in[j].line;
        }
    }
    const float nodata = CalcNoData();
    // The usual MACD: the difference, its smoothing and the scaled gap as lines, nothing else stored.
    const bool linesOnly = inner == 5 && line[2] && line[3] && line[5] && !line[0] && !line[1] && !line[4] && !col[0] &&
                           !col[1] && !col[2] && !col[3] && !col[4] && !col[5];
    bool sa = st[0].started, sb = st[1].started, se = st[3].started;
    double ya = st[0].y, yb = st[1].y, ye = st[3].y;
    auto pass = [&](const auto& x) {
        double* const c0 = col[0];
        double* const c1 = col[1];
        double* const c2 = col[2];
        double* const c3 = col[3];
        double* const c4 = col[4];
        double* const c5 = col[5];
        float* const l0 = line[0];
        float* const l1 = line[1];
        float* const l2 = line[2];
        float* const l3 = line[3];
        float* const l4 = line[4];
        float* const l5 = line[5];
        auto put = [nodata](double* c, float* l, int i, double v) {
            if (c) c[i] = v;
            if (l) l[i] = OutputValue(v, nodata);
        };
        const bool scalarFirst = inner == 5 && in[5].a.scalar;
        const double scale =
            inner == 5 ? m_scalars[static_cast<size_t>(scalarFirst ? in[5].a.index : in[5].b.index)] : 0.0;
        // One bar; once every smoothing has started, the loop runs without asking again.
        auto bar = [&](int i, auto started) {
            constexpr bool kStarted = decltype(started)::value;
            double v = x[i];
            double a = SmoothStep<kStarted>(v, wa, ra, sa, ya);
            double b = SmoothStep<kStarted>(v, wb, rb, sb, yb);
            double d = a - b;
            double e = SmoothStep<kStarted>(d, we, re, se, ye);
            put(c0, l0, i, a);
            put(c1, l1, i, b);
            put(c2, l2, i, d);
            put(c3, l3, i, e);
            if (inner == 5) {
                double f = d - e;
                put(c4, l4, i, f);
                put(c5, l5, i, scalarFirst ? scale * f : f * scale);
            }
        };
        int i = begin;
        for (; i < end && !(sa && sb && se); ++i) bar(i, std::false_type());
        if (linesOnly && !scalarFirst) {
            const double w[3] = {wa, wb, we}, rest[3] = {ra, rb, re};
            double y[3] = {ya, yb, ye};
            // The bars before every smoothing started are looked over here, the rest by their peak.
            for (float* l : {l2, l3, l5}) NoInfinities(l + begin, static_cast<size_t>(i - begin), nodata);
            if (SmoothedDifferenceLines(x, i, end, w, rest, y, scale, l2, l3, l5, nodata))
                m_checkedLines |= (1u << in[2].line) | (1u << in[3].line) | (1u << in[5].line);
            ya = y[0];
            yb = y[1];
            ye = y[2];
            return;
        }
        for (; i < end; ++i) bar(i, std::true_type());
    };
    if (!in->direct)
        pass(ColumnSource{Column(in->a.index)});
    else if (in->a.index == IN_VOL)
        pass(FieldSource<uint32_t>{BarField(IN_VOL)});
    else
        pass(FieldSource<float>{BarField(in->a.index)});
    st[0].started = sa;
    st[1].started = sb;
    st[3].started = se;
    st[0].y = ya;
    st[1].y = yb;
    st[3].y = ye;
    return true;
}

void Evaluator::WriteOutput(const OutputLine& line, float* out, int begin, int end)
{
    const float nodata = CalcNoData();
    const size_t n = static_cast<size_t>(m_n);
    auto store = [&](const Operand& o, float* d) {
        if (o.scalar) {
            double v = m_scalars[static_cast<size_t>(o.index)];
            std::fill(d + begin, d + end, OutputValue(v, nodata));
            return;
        }
        const double* x = Column(o.index);
        for (int i = begin; i < end; ++i) d[i] = OutputValue(x[i], nodata);
    };
    if (line.drawCode == 0) return store(line.value, out);
    for (int k = 0; k < 6; ++k) {
        float* d = out + static_cast<size_t>(k) * n;
        if (k < line.blockCount)
            store(line.blocks[k], d);
        else
            std::fill(d + begin, d + end, nodata);
    }
}

namespace {

// The element-by-element operations, as functions of their operands.
struct AddF {
    double operator()(double x, double y) const { return x + y; }
};
struct SubF {
    double operator()(double x, double y) const { return x - y; }
};
struct MulF {
    double operator()(double x, double y) const { return x * y; }
};
struct DivF {
    double operator()(double x, double y) const { return y != 0 ? x / y : kNaN; }
};
template <class P>
struct CmpF {
    double operator()(double x, double y) const { return (Missing(x) || Missing(y)) ? kNaN : Bool(P()(x, y)); }
};
struct GtP {
    bool operator()(double x, double y) const { return x > y; }
};
struct LtP {
    bool operator()(double x, double y) const { return x < y; }
};
struct GeP {
    bool operator()(double x, double y) const { return x >= y; }
};
struct LeP {
    bool operator()(double x, double y) const { return x <= y; }
};
struct EqP {
    bool operator()(double x, double y) const { return x == y; }
};
struct NeP {
    bool operator()(double x, double y) const { return x != y; }
};
struct AndP {
    bool operator()(double x, double y) const { return x != 0 && y != 0; }
};
struct OrP {
    bool operator()(double x, double y) const { return x != 0 || y != 0; }
};
struct MaxF {
    double operator()(double x, double y) const { return (Missing(x) || Missing(y)) ? kNaN : Larger(x, y); }
};
struct MinF {
    double operator()(double x, double y) const { return (Missing(x) || Missing(y)) ? kNaN : Smaller(x, y); }
};
struct PowF {
    double operator()(double x, double y) const
    {
        double r = std::pow(x, y);
        return std::isfinite(r) ? r : kNaN;
    }
};
struct NegF {
    double operator()(double x) const { return -x; }
};
struct NotF {
    double operator()(double x) const { return Missing(x) ? kNaN : Bool(x == 0); }
};
struct AbsF {
    double operator()(double x) const { return std::fabs(x); }
};
struct SqrtF {
    double operator()(double x) const { return x >= 0 ? std::sqrt(x) : kNaN; }
};
struct LnF {
    double operator()(double x) const { return x > 0 ? std::log(x) : kNaN; }
};
inline double Pick(double c, double a, double b) { return Missing(c) ? kNaN : (c != 0 ? a : b); }

// Calls f with the function object of an element-by-element operation; false for other operations.
template <class Visit>
bool VisitBinary(Op op, Visit&& f)
{
    switch (op) {
    case Op::Add: f(AddF()); return true;
    case Op::Sub: f(SubF()); return true;
    case Op::Mul: f(MulF()); return true;
    case Op::Div: f(DivF()); return true;
    case Op::Gt: f(CmpF<GtP>()); return true;
    case Op::Lt: f(CmpF<LtP>()); return true;
    case Op::Ge: f(CmpF<GeP>()); return true;
    case Op::Le: f(CmpF<LeP>()); return true;
    case Op::Eq: f(CmpF<EqP>()); return true;
    case Op::Ne: f(CmpF<NeP>()); return true;
    case Op::And: f(CmpF<AndP>()); return true;
    case Op::Or: f(CmpF<OrP>()); return true;
    case Op::Max: f(MaxF()); return true;
    case Op::Min: f(MinF()); return true;
    case Op::Pow: f(PowF()); return true;
    default: return false;
    }
}

template <class Visit>
bool VisitUnary(Op op, Visit&& f)
{
    switch (op) {
    case Op::Neg: f(NegF()); return true;
    case Op::Not: f(NotF()); return true;
    case Op::Abs: f(AbsF()); return true;
    case Op::Sqrt: f(SqrtF()); return true;
    case Op::Ln: f(LnF()); return true;
    default: return false;
    }
}

}  // namespace

void Evaluator::ExecuteScalar(const Instr& in)
{
    auto S = [&](const Operand& o) { return m_scalars[static_cast<size_t>(o.index)]; };
    double& d = m_scalars[static_cast<size_t>(in.dst)];
    if (VisitBinary(in.op, [&](auto f) { d = f(S(in.a), S(in.b)); })) return;
    if (VisitUnary(in.op, [&](auto f) { d = f(S(in.a)); })) return;
    if (in.op == Op::If) d = Pick(S(in.a), S(in.b), S(in.c));
}

bool Evaluator::Execute(const Instr& in, SeriesState& st, int begin, int end, float* out)
{
    auto S = [&](const Operand& o) { return m_scalars[static_cast<size_t>(o.index)]; };
    double* d = WorkColumn(in.dst);
    auto binary = [&](auto f) {
        auto loop = [&](const auto& put) {
            if (!in.a.scalar && !in.b.scalar) {
                const double* x = Column(in.a.index);
                const double* y = Column(in.b.index);
                for (int i = begin; i < end; ++i) put(i, f(x[i], y[i]));
            } else if (in.a.scalar) {
                double x = S(in.a);
                const double* y = Column(in.b.index);
                for (int i = begin; i < end; ++i) put(i, f(x, y[i]));
            } else {
                const double* x = Column(in.a.index);
                double y = S(in.b);
                for (int i = begin; i < end; ++i) put(i, f(x[i], y));
            }
        };
        if (!out)
            loop(ColumnSink{d});
        else if (in.kept)
            loop(LineSink{d, out, CalcNoData()});
        else
            loop(FloatSink{out, CalcNoData()});
    };
    if (VisitBinary(in.op, binary)) return out != nullptr;
    if (VisitUnary(in.op, [&](auto f) {
            const double* x = Column(in.a.index);
            for (int i = begin; i < end; ++i) d[i] = f(x[i]);
        }))
        return false;
    switch (in.op) {
    case Op::If: {
        const Operand* ops[3] = {&in.a, &in.b, &in.c};
        const double* cols[3];
        double sc[3];
        for (int k = 0; k < 3; ++k) {
            cols[k] = ops[k]->scalar ? nullptr : Column(ops[k]->index);
            sc[k] = ops[k]->scalar ? S(*ops[k]) : 0;
        }
        for (int i = begin; i < end; ++i) {
            double c = cols[0] ? cols[0][i] : sc[0];
            double a = cols[1] ? cols[1][i] : sc[1];
            double b = cols[2] ? cols[2][i] : sc[2];
            d[i] = Pick(c, a, b);
        }
        return false;
    }
    case Op::Broadcast: Fill(d, begin, end, S(in.a)); return false;
    default: return ExecuteSeries(in, st, begin, end, out);
    }
}

bool Evaluator::SmoothWeight(const Instr& in, double& w) const
{
    auto S = [&](const Operand& o) { return m_scalars[static_cast<size_t>(o.index)]; };
    if (in.op == Op::Ema) {
        int len = Length(S(in.b));
        if (len < 1) return false;
        w = 2.0 / (len + 1);
        return true;
    }
    double len = S(in.b), m = S(in.c);
    if (Missing(len) || Missing(m) || len <= 0 || m <= 0 || m > len) return false;
    w = m / len;
    return true;
}

// A lane of any of the three kinds, for passes that run two operations side by side.
struct AnyLane {
    enum Kind { None, Sum, Moments, Smooth } kind = None;
    SumLane sum{};
    MomentLane moments{};
    SmoothLane smooth{};
};

namespace {

// Where a paired lane reads: a column, or a field of the bars.
struct AnySource {
    const double* column;
    const unsigned char* field;
    bool volume;
    double operator[](int i) const
    {
        if (column) return column[i];
        if (volume) return FieldSource<uint32_t>{field}[i];
        return FieldSource<float>{field}[i];
    }
};

template <class Source>
inline double StepLane(AnyLane& lane, const Source& x, int i)
{
    switch (lane.kind) {
    case AnyLane::Sum: return lane.sum.Step(x, i);
    case AnyLane::Moments: return lane.moments.Step(x, i);
    default: return lane.smooth.Step(x, i);
    }
}

}  // namespace

bool Evaluator::LoadLane(const Instr& in, const SeriesState& st, AnyLane& lane) const
{
    const bool smoothing = in.op == Op::Ema || in.op == Op::Sma;
    const bool moments = in.op == Op::Std || in.op == Op::StdP || in.op == Op::Var;
    const int len = smoothing ? 0 : Length(m_scalars[static_cast<size_t>(in.b.index)]);
    if (smoothing) {
        double w = 0;
        if (!SmoothWeight(in, w)) return false;
        lane.kind = AnyLane::Smooth;
        lane.smooth = SmoothLane{w, 1.0 - w, st.y, st.started};
        return true;
    }
    if (moments) {
        const Moment kind = in.op == Op::Std    ? Moment::SampleDeviation
                            : in.op == Op::StdP ? Moment::PopulationDeviation
                                                : Moment::SampleVariance;
        if (len < (kind == Moment::PopulationDeviation ? 1 : 2)) return false;
        lane.kind = AnyLane::Moments;
        lane.moments = MomentLane{len,
                                  len > 64 ? len : 64,
                                  kind,
                                  1.0 / len,
                                  1.0 / (kind == Moment::PopulationDeviation ? static_cast<double>(len) : len - 1.0),
                                  st.shift,
                                  st.sum,
                                  st.sumSq,
                                  st.last,
                                  st.count,
                                  st.shiftAt,
                                  st.run};
        return true;
    }
    if (len < (in.op == Op::Ma ? 1 : 0)) return false;
    lane.kind = AnyLane::Sum;
    lane.sum = SumLane{len, in.op == Op::Ma ? 1.0 / len : 1.0, st.sum, st.carry, st.started, st.count};
    return true;
}

void Evaluator::StoreLane(const AnyLane& lane, SeriesState& st)
{
    switch (lane.kind) {
    case AnyLane::Sum:
        st.sum = lane.sum.sum;
        st.carry = lane.sum.err;
        st.started = lane.sum.started;
        st.count = lane.sum.missing;
        break;
    case AnyLane::Moments:
        st.shift = lane.moments.shift;
        st.sum = lane.moments.s1;
        st.sumSq = lane.moments.s2;
        st.last = lane.moments.last;
        st.count = lane.moments.missing;
        st.shiftAt = lane.moments.shiftAt;
        st.run = lane.moments.run;
        break;
    case AnyLane::Smooth:
        st.y = lane.smooth.y;
        st.started = lane.smooth.started;
        break;
    default: break;
    }
}

// MA, SUM, EMA, SMA and the moving deviations: they read their first operand bar after bar.
template <class Source>
bool Evaluator::ExecuteInOrder(const Instr& in, const Source& x, SeriesState& st, int begin, int end, float* out)
{
    double* d = WorkColumn(in.dst);
    AnyLane lane;
    if (!LoadLane(in, st, lane)) {
        Fill(d, begin, end, kNaN);
        return false;
    }
    bool checked = false;  // the line holds no infinity
    auto run = [&](const auto& put) {
        switch (lane.kind) {
        case AnyLane::Smooth: RunSmooth(lane.smooth, x, put, begin, end); break;
        case AnyLane::Moments: RunLane(lane.moments, x, put, begin, end); break;
        default: checked = RunSum(lane.sum, x, put, begin, end); break;
        }
    };
    if (!out)
        run(ColumnSink{d});
    else if (in.kept)
        run(LineSink{d, out, CalcNoData()});
    else
        run(FloatSink{out, CalcNoData()});
    StoreLane(lane, st);
    if (out && checked) m_checkedLines |= 1u << in.line;
    return out != nullptr;
}

// Two operations that read bar after bar, in one pass: the second either reads its own operand or
// smooths the first one's value of the same bar. Each value is computed exactly as its own pass would.
// false when one of them has no valid length or weight (they then run one by one).
bool Evaluator::RunPair(const Instr& first, const Instr& second, SeriesState& st1, SeriesState& st2, int begin, int end,
                        float* line1, float* line2)
{
    AnyLane a, b;
    if (!LoadLane(first, st1, a) || !LoadLane(second, st2, b)) return false;
    const bool chained = !second.a.scalar && second.a.index == first.dst;
    if (chained && b.kind != AnyLane::Smooth) return false;
    auto source = [&](const Instr& in) {
        AnySource s{nullptr, nullptr, false};
        if (!in.direct)
            s.column = Column(in.a.index);
        else {
            s.field = BarField(in.a.index);
            s.volume = in.a.index == IN_VOL;
        }
        return s;
    };
    const AnySource xa = source(first);
    const AnySource xb = chained ? xa : source(second);
    double* const ca = !line1 || first.kept ? WorkColumn(first.dst) : nullptr;
    double* const cb = !line2 || second.kept ? WorkColumn(second.dst) : nullptr;
    const float nodata = CalcNoData();
    auto put = [nodata](double* c, float* l, int i, double v) {
        if (c) c[i] = v;
        if (l) l[i] = OutputValue(v, nodata);
    };
    // Both operands columns, or both floats of the bars, read without asking which per bar.
    const bool columns = xa.column && xb.column;
    const bool fields = !xa.column && !xb.column && !xa.volume && !xb.volume;
    auto pass = [&](auto& stateA, auto& stateB) {
        auto loop = [&](const auto& sa, const auto& sb) {
            auto la = stateA;
            auto lb = stateB;
            for (int i = begin; i < end; ++i) {
                const double va = la.Step(sa, i);
                put(ca, line1, i, va);
                double vb;
                if constexpr (std::is_same<std::decay_t<decltype(lb)>, SmoothLane>::value)
                    vb = chained ? lb.Next(va) : lb.Step(sb, i);
                else
                    vb = lb.Step(sb, i);
                put(cb, line2, i, vb);
            }
            stateA = la;
            stateB = lb;
        };
        if (columns)
            loop(ColumnSource{xa.column}, ColumnSource{xb.column});
        else if (fields)
            loop(FieldSource<float>{xa.field}, FieldSource<float>{xb.field});
        else
            loop(xa, xb);
    };
    auto withSecond = [&](auto& la) {
        switch (b.kind) {
        case AnyLane::Sum: pass(la, b.sum); break;
        case AnyLane::Moments: pass(la, b.moments); break;
        default: pass(la, b.smooth); break;
        }
    };
    switch (a.kind) {
    case AnyLane::Sum: withSecond(a.sum); break;
    case AnyLane::Moments: withSecond(a.moments); break;
    default: withSecond(a.smooth); break;
    }
    StoreLane(a, st1);
    StoreLane(b, st2);
    return true;
}

bool Evaluator::ExecuteSeries(const Instr& in, SeriesState& st, int begin, int end, float* out)
{
    auto S = [&](const Operand& o) { return m_scalars[static_cast<size_t>(o.index)]; };
    double* d = WorkColumn(in.dst);
    if (in.op == Op::Ma || in.op == Op::Sum || in.op == Op::Ema || in.op == Op::Sma || in.op == Op::Std ||
        in.op == Op::StdP || in.op == Op::Var) {
        if (!m_fusion || !in.direct) return ExecuteInOrder(in, ColumnSource{Column(in.a.index)}, st, begin, end, out);
        if (in.a.index == IN_VOL)
            return ExecuteInOrder(in, FieldSource<uint32_t>{BarField(IN_VOL)}, st, begin, end, out);
        return ExecuteInOrder(in, FieldSource<float>{BarField(in.a.index)}, st, begin, end, out);
    }
    const double* x = in.op == Op::Sar ? nullptr : Column(in.a.index);
    switch (in.op) {
    case Op::Ref: {
        int len = Length(S(in.b));
        for (int i = begin; i < end; ++i) d[i] = (len >= 0 && i >= len) ? x[i - len] : kNaN;
        return false;
    }
    case Op::Dma: {
        const double* wc = in.b.scalar ? nullptr : Column(in.b.index);
        double ws = in.b.scalar ? S(in.b) : 0;
        double y = st.y;
        bool started = st.started;
        for (int i = begin; i < end; ++i) {
            double v = x[i];
            double w = wc ? wc[i] : ws;
            if (Missing(v) || Missing(w)) {
                d[i] = kNaN;
                continue;
            }
            y = started ? w * v + (1 - w) * y : v;
            started = true;
            d[i] = y;
        }
        st.y = y;
        st.started = started;
        return false;
    }
    case Op::Wma: {
        int len = Length(S(in.b));
        if (len < 1) {
            Fill(d, begin, end, kNaN);
            return false;
        }
        const double weight = 0.5 * len * (len + 1.0);
        for (int i = begin; i < end; ++i) {
            if (i + 1 < len) {
                d[i] = kNaN;
                continue;
            }
            double s = 0;
            for (int k = 0; k < len; ++k) s += x[i - k] * (len - k);
            d[i] = s / weight;
        }
        return false;
    }
    case Op::Hhv:
        MovingExtreme<true>(x, d, begin, end, Length(S(in.b)), st.y, st.deque, st.head, st.tail);
        return false;
    case Op::Llv:
        MovingExtreme<false>(x, d, begin, end, Length(S(in.b)), st.y, st.deque, st.head, st.tail);
        return false;
    case Op::Count: MovingCount(x, d, begin, end, Length(S(in.b)), st.count); return false;
    case Op::Every:
    case Op::Exist: {
        int len = Length(S(in.b));
        MovingCount(x, d, begin, end, len, st.count);
        for (int i = begin; i < end; ++i) {
            if (Missing(d[i])) continue;
            int window = len == 0 ? i + 1 : len;
            d[i] = in.op == Op::Every ? Bool(d[i] >= window) : Bool(d[i] > 0);
        }
        return false;
    }
    case Op::Cross: {
        const double* y = Column(in.b.index);
        auto loop = [&](const auto& put) {
            for (int i = begin; i < end; ++i) {
                if (Missing(x[i]) || Missing(y[i]))
                    put(i, kNaN);
                else if (i == 0 || Missing(x[i - 1]) || Missing(y[i - 1]))
                    put(i, 0.0);
                else
                    put(i, Bool(x[i] > y[i] && x[i - 1] <= y[i - 1]));
            }
        };
        if (!out) {
            loop(ColumnSink{d});
            return false;
        }
        if (in.kept)
            loop(LineSink{d, out, CalcNoData()});
        else
            loop(FloatSink{out, CalcNoData()});
        return true;
    }
    case Op::AveDev:
    case Op::Slope: {
        int len = Length(S(in.b));
        for (int i = begin; i < end; ++i) {
            if (len < 1 || i + 1 < len || (in.op == Op::Slope && len < 2)) {
                d[i] = kNaN;
                continue;
            }
            const double* w = x + i + 1 - len;
            double mean = 0;
            for (int k = 0; k < len; ++k) mean += w[k];
            mean /= len;
            double acc = 0;
            if (in.op == Op::AveDev) {
                for (int k = 0; k < len; ++k) acc += std::fabs(w[k] - mean);
                d[i] = acc / len;
            } else {
                double xm = (len - 1) / 2.0, den = 0;
                for (int k = 0; k < len; ++k) {
                    acc += (k - xm) * (w[k] - mean);
                    den += (k - xm) * (k - xm);
                }
                d[i] = acc / den;
            }
        }
        return false;
    }
    case Op::BarsLast: {
        int last = st.mark;
        for (int i = begin; i < end; ++i) {
            if (!Missing(x[i]) && x[i] != 0) last = i;
            d[i] = last < 0 ? kNaN : i - last;
        }
        st.mark = last;
        return false;
    }
    case Op::BarsCount: {
        int first = st.mark;
        for (int i = begin; i < end; ++i) {
            if (first < 0 && !Missing(x[i])) first = i;
            d[i] = first < 0 ? kNaN : i - first + 1;
        }
        st.mark = first;
        return false;
    }
    case Op::Sar:
        if (begin == 0) Sar(in, d);
        return false;
    default: Fill(d, begin, end, kNaN); return false;
    }
}

void Evaluator::GroupTargets(const Instr* in, int count, float* const* out, int lines, uint32_t& written, double** col,
                             float** line)
{
    for (int j = 0; j < count; ++j) {
        col[j] = in[j].kept ? WorkColumn(in[j].dst) : nullptr;
        line[j] = nullptr;
        if (in[j].line >= 0 && in[j].line < lines && out[in[j].line]) {
            line[j] = out[in[j].line];
            written |= 1u << in[j].line;
        }
    }
}

// REF(X,L), X-REF, MAX(X-REF,F) smoothed, ABS(X-REF) smoothed, their ratio and its scaled value, in one
// pass over the bars: each value computed exactly as its own operation would.
bool Evaluator::RunStrength(const Program& prog, size_t k, int begin, int end, float* const* out, int lines,
                            uint32_t& written)
{
    const Instr* in = &prog.code[k];
    auto S = [&](const Operand& o) { return m_scalars[static_cast<size_t>(o.index)]; };
    double wu, wa;
    if (!SmoothWeight(in[3], wu) || !SmoothWeight(in[5], wa)) return false;
    const double ru = 1.0 - wu, ra = 1.0 - wa;
    const int lag = Length(S(in[0].b));
    const double floor = S(in[2].b);
    const double scale = in[7].a.scalar ? S(in[7].a) : S(in[7].b);
    double* col[8];
    float* line[8];
    GroupTargets(in, 8, out, lines, written, col, line);
    // The usual use: the scaled ratio as a line, nothing else stored or drawn.
    bool lastOnly = true;
    for (int j = 0; j < 7; ++j) lastOnly = lastOnly && !col[j] && !line[j];
    lastOnly = lastOnly && !col[7];
    SeriesState& su = m_states[k + 3];
    SeriesState& sa = m_states[k + 5];
    bool startedU = su.started, startedA = sa.started;
    double yu = su.y, ya = sa.y;
    const float nodata = CalcNoData();
    auto pass = [&](const auto& x) {
        auto put = [nodata](double* c, float* l, int i, double v) {
            if (c) c[i] = v;
            if (l) l[i] = OutputValue(v, nodata);
        };
        auto bar = [&](int i, auto started, auto onlyLast) {
            constexpr bool kStarted = decltype(started)::value;
            const double v = x[i];
            const double ref = lag >= 0 && i >= lag ? x[i - lag] : kNaN;
            const double move = v - ref;
            const double gain = MaxF()(move, floor);
            const double u = SmoothStep<kStarted>(gain, wu, ru, startedU, yu);
            const double size = std::fabs(move);
            const double a = SmoothStep<kStarted>(size, wa, ra, startedA, ya);
            const double ratio = DivF()(u, a);
            const double r = ratio * scale;
            if (decltype(onlyLast)::value) {
                line[7][i] = OutputValue(r, nodata);
                return;
            }
            put(col[0], line[0], i, ref);
            put(col[1], line[1], i, move);
            put(col[2], line[2], i, gain);
            put(col[3], line[3], i, u);
            put(col[4], line[4], i, size);
            put(col[5], line[5], i, a);
            put(col[6], line[6], i, ratio);
            put(col[7], line[7], i, r);
        };
        int i = begin;
        for (; i < end && !(startedU && startedA); ++i) bar(i, std::false_type(), std::false_type());
        if (lastOnly && line[7] && !Missing(floor) && !Missing(scale)) {
            // Both smoothings have started, so the shift is in range (they start at the first shifted
            // value). A missing move leaves both as they are and gives no value; else the same steps
            // as above without asking again.
            float* const l = line[7];
            double u = yu, a = ya;
            for (; i < end; ++i) {
                const double move = x[i] - x[i - lag];
                if (Missing(move)) {
                    l[i] = nodata;
                    continue;
                }
                u = wu * Larger(move, floor) + ru * u;
                a = wa * std::fabs(move) + ra * a;
                const double r = (a != 0 ? u / a : kNaN) * scale;
                l[i] = OutputValue(r, nodata);
            }
            yu = u;
            ya = a;
        } else if (lastOnly && line[7]) {
            for (; i < end; ++i) bar(i, std::true_type(), std::true_type());
        } else {
            for (; i < end; ++i) bar(i, std::true_type(), std::false_type());
        }
    };
    if (!in->direct)
        pass(ColumnSource{Column(in->a.index)});
    else if (in->a.index == IN_VOL)
        pass(FieldSource<uint32_t>{BarField(IN_VOL)});
    else
        pass(FieldSource<float>{BarField(in->a.index)});
    su.started = startedU;
    sa.started = startedA;
    su.y = yu;
    sa.y = ya;
    return true;
}

// MA(X,N) and a moving deviation of X, the deviation scaled, and the average plus and minus it, in one
// pass over the bars: each value computed exactly as its own operation would.
bool Evaluator::RunBands(const Program& prog, size_t k, int begin, int end, float* const* out, int lines,
                         uint32_t& written)
{
    const Instr* in = &prog.code[k];
    AnyLane mid, dev;
    if (!LoadLane(in[0], m_states[k], mid) || !LoadLane(in[1], m_states[k + 1], dev)) return false;
    const double p = m_scalars[static_cast<size_t>(in[2].a.scalar ? in[2].a.index : in[2].b.index)];
    const bool firstAdds = in[3].op == Op::Add, secondAdds = in[4].op == Op::Add;
    double* col[5];
    float* line[5];
    GroupTargets(in, 5, out, lines, written, col, line);
    SumLane sum = mid.sum;
    MomentLane moments = dev.moments;
    const float nodata = CalcNoData();
    // The usual use: the average and both bands drawn, nothing stored.
    const bool usual = !Missing(p) && line[0] && !line[1] && !line[2] && line[3] && line[4] && !col[0] && !col[1] &&
                       !col[2] && !col[3] && !col[4];
    auto pass = [&](const auto& x) {
        auto put = [nodata](double* c, float* l, int i, double v) {
            if (c) c[i] = v;
            if (l) l[i] = OutputValue(v, nodata);
        };
        SumLane s = sum;
        MomentLane m = moments;
        const int len = s.len;
        const bool sameWindow = m.len == len;
        const double scale = s.scale, perBar = m.perBar, perDivisor = m.perDivisor;
        const bool variance = m.kind == Moment::SampleVariance;
        // The running values of the quick steps in locals (the lanes live in memory across their rare
        // steps, which would put a load and a store into every bar's chain of additions).
        double total = s.sum, s1 = m.s1, s2 = m.s2, last = m.last, shift = m.shift;
        int run = m.run, shiftAt = m.shiftAt, missing = s.missing + m.missing;
        for (int i = begin; i < end; ++i) {
            if (usual && sameWindow && i >= len && missing == 0 && i - shiftAt < m.refresh) {
                // Up to 256 bars before the next fresh shift, the quick steps below without asking per bar.
                // A value coming in or leaving that is not usable makes the average's sum no number for
                // good (an infinity leaving takes itself off as NaN): a sum that is a number at the end
                // saw usable values only, so every bar was a quick one, and those bars stand.
                const int stop = std::min(std::min(end, i + 256), shiftAt + m.refresh);
                double qt = total, q1 = s1, q2 = s2, ql = last;
                int qr = run;
                float* const mid = line[0];
                float* const upper = line[3];
                float* const lower = line[4];
                for (int j = i; j < stop; ++j) {
                    const double v = x[j];
                    const double old = x[j - len];
                    qt += v;
                    qt -= old;
                    const double average = qt * scale;
                    qr = v == ql ? qr + 1 : 1;
                    ql = v;
                    const double e = v - shift;
                    q1 += e;
                    q2 += e * e;
                    const double f = old - shift;
                    q1 -= f;
                    q2 -= f * f;
                    double m2 = qr >= len ? 0.0 : q2 - q1 * q1 * perBar;
                    if (m2 < 0) m2 = 0;
                    const double var = m2 * perDivisor;
                    const double width = (variance ? var : std::sqrt(var)) * p;
                    mid[j] = static_cast<float>(average);
                    upper[j] = static_cast<float>(firstAdds ? average + width : average - width);
                    lower[j] = static_cast<float>(secondAdds ? average + width : average - width);
                }
                if (std::isfinite(qt)) {
                    total = qt;
                    s1 = q1;
                    s2 = q2;
                    last = ql;
                    run = qr;
                    i = stop - 1;
                    continue;
                }
            }
            double average, deviation;
            const double v = x[i];
            const double old = i >= len ? x[i - len] : kNaN;
            // A full window of usable values both ways, no fresh shift due: the steps of SumLane and
            // MomentLane without their questions for the rare cases.
            const bool quick =
                sameWindow && i >= len && missing == 0 && !Unusable(v) && !Unusable(old) && i - shiftAt < m.refresh;
            if (quick) {
                total += v;
                total -= old;
                average = total * scale;
                run = v == last ? run + 1 : 1;
                last = v;
                const double e = v - shift;
                s1 += e;
                s2 += e * e;
                const double f = old - shift;
                s1 -= f;
                s2 -= f * f;
                double m2 = run >= len ? 0.0 : s2 - s1 * s1 * perBar;
                if (m2 < 0) m2 = 0;
                const double var = m2 * perDivisor;
                deviation = variance ? var : std::sqrt(var);
            } else {
                s.sum = total;
                m.s1 = s1;
                m.s2 = s2;
                m.last = last;
                m.shift = shift;
                m.run = run;
                m.shiftAt = shiftAt;
                StepBoth(s, m, x, i, average, deviation);
                total = s.sum;
                s1 = m.s1;
                s2 = m.s2;
                last = m.last;
                shift = m.shift;
                run = m.run;
                shiftAt = m.shiftAt;
                missing = s.missing + m.missing;
            }
            const double width = deviation * p;
            const double first = firstAdds ? average + width : average - width;
            const double second = secondAdds ? average + width : average - width;
            if (usual && quick && !Missing(average)) {
                // The deviation's sums hold usable values only, and the factor is a number: with an
                // average no value can be missing (the average's sum is NaN for good once an infinity
                // has come and gone).
                line[0][i] = static_cast<float>(average);
                line[3][i] = static_cast<float>(first);
                line[4][i] = static_cast<float>(second);
                continue;
            }
            put(col[0], line[0], i, average);
            put(col[1], line[1], i, deviation);
            put(col[2], line[2], i, width);
            put(col[3], line[3], i, first);
            put(col[4], line[4], i, second);
        }
        s.sum = total;
        m.s1 = s1;
        m.s2 = s2;
        m.last = last;
        m.shift = shift;
        m.run = run;
        m.shiftAt = shiftAt;
        sum = s;
        moments = m;
    };
    if (!in->direct)
        pass(ColumnSource{Column(in->a.index)});
    else if (in->a.index == IN_VOL)
        pass(FieldSource<uint32_t>{BarField(IN_VOL)});
    else
        pass(FieldSource<float>{BarField(in->a.index)});
    mid.sum = sum;
    dev.moments = moments;
    StoreLane(mid, m_states[k]);
    StoreLane(dev, m_states[k + 1]);
    return true;
}

// LLV(L,N) and HHV(H,N) as their own passes; then X-LLV, HHV-LLV, their ratio scaled, smoothed into K,
// K smoothed into D, and a*K-b*D in one pass: each value computed exactly as its own operation would.
bool Evaluator::RunStochastic(const Program& prog, size_t k, int begin, int end, float* const* out, int lines,
                              uint32_t& written)
{
    const Instr* in = &prog.code[k];
    auto S = [&](const Operand& o) { return m_scalars[static_cast<size_t>(o.index)]; };
    auto scalarOf = [&](const Instr& mul) { return mul.a.scalar ? S(mul.a) : S(mul.b); };
    double wk, wd;
    if (!SmoothWeight(in[6], wk) || !SmoothWeight(in[7], wd)) return false;
    const double rk = 1.0 - wk, rd = 1.0 - wd;
    const double scale = scalarOf(in[5]), kScale = scalarOf(in[8]), dScale = scalarOf(in[9]);
    double* col[11];
    float* line[11];
    GroupTargets(in, 11, out, lines, written, col, line);
    // The extremes are read from their columns.
    ExecuteSeries(in[0], m_states[k], begin, end, nullptr);
    ExecuteSeries(in[2], m_states[k + 2], begin, end, nullptr);
    const double* low = WorkColumn(in[0].dst);
    const double* high = WorkColumn(in[2].dst);
    const double* x = Column(in[1].a.index);
    SeriesState& sk = m_states[k + 6];
    SeriesState& sd = m_states[k + 7];
    bool startedK = sk.started, startedD = sd.started;
    double yk = sk.y, yd = sd.y;
    const float nodata = CalcNoData();
    auto put = [nodata](double* c, float* l, int i, double v) {
        if (c) c[i] = v;
        if (l) l[i] = OutputValue(v, nodata);
    };
    auto bar = [&](int i, auto started) {
        constexpr bool kStarted = decltype(started)::value;
        const double lo = low[i];
        const double above = x[i] - lo;
        const double range = high[i] - lo;
        const double ratio = DivF()(above, range);
        const double rsv = ratio * scale;
        const double kv = SmoothStep<kStarted>(rsv, wk, rk, startedK, yk);
        const double dv = SmoothStep<kStarted>(kv, wd, rd, startedD, yd);
        const double ka = kv * kScale;
        const double db = dv * dScale;
        put(col[1], line[1], i, above);
        put(col[3], line[3], i, range);
        put(col[4], line[4], i, ratio);
        put(col[5], line[5], i, rsv);
        put(col[6], line[6], i, kv);
        put(col[7], line[7], i, dv);
        put(col[8], line[8], i, ka);
        put(col[9], line[9], i, db);
        put(col[10], line[10], i, ka - db);
    };
    int i = begin;
    for (; i < end && !(startedK && startedD); ++i) bar(i, std::false_type());
    // The usual use: K, D and J drawn, nothing else stored or drawn. 256 bars at a time without a question
    // per bar: a ratio that is no number or infinite (a range of 0, a window without values) makes K no
    // number for good, so K and D that are numbers at the end of the run were numbers all along and took
    // the same steps as the careful way; otherwise the run is done again that way.
    bool usual = line[6] && line[7] && line[10] && std::isfinite(scale);
    for (int j = 0; j < 11; ++j) usual = usual && !col[j] && (j == 6 || j == 7 || j == 10 || !line[j]);
    while (i < end) {
        const int stop = std::min(end, i + 256);
        if (usual) {
            double qk = yk, qd = yd;
            float* const lk = line[6];
            float* const ld = line[7];
            float* const lj = line[10];
            for (int j = i; j < stop; ++j) {
                const double lo = low[j];
                const double ratio = (x[j] - lo) / (high[j] - lo);
                qk = wk * (ratio * scale) + rk * qk;
                qd = wd * qk + rd * qd;
                lk[j] = static_cast<float>(qk);
                ld[j] = static_cast<float>(qd);
                lj[j] = OutputValue(qk * kScale - qd * dScale, nodata);
            }
            if (std::isfinite(qk) && std::isfinite(qd)) {
                yk = qk;
                yd = qd;
                i = stop;
                continue;
            }
        }
        for (; i < stop; ++i) bar(i, std::true_type());
    }
    sk.started = startedK;
    sd.started = startedD;
    sk.y = yk;
    sd.y = yd;
    // The extremes' lines, when they are drawn, as their own passes would have written them.
    for (int j : {0, 2})
        if (line[j])
            for (int b = begin; b < end; ++b) line[j][b] = OutputValue(WorkColumn(in[j].dst)[b], nodata);
    return true;
}

// MA(X,a) and MA(X,b) (or moving sums) and the CROSS of the two, in one pass over the bars: each value
// computed exactly as its own operation would. The cross's operands at the bar before are carried from one
// block into the next in its state (y and last; NaN before the first bar, as the first bar has none).
bool Evaluator::RunCrossing(const Program& prog, size_t k, int begin, int end, float* const* out, int lines,
                            uint32_t& written)
{
    const Instr* in = &prog.code[k];
    AnyLane first, second;
    if (!LoadLane(in[0], m_states[k], first) || !LoadLane(in[1], m_states[k + 1], second)) return false;
    // CROSS(u, w): u is the first sum unless the cross takes the two the other way round.
    const bool swapped = in[2].a.index == in[1].dst;
    double* col[3];
    float* line[3];
    GroupTargets(in, 3, out, lines, written, col, line);
    SeriesState& sc = m_states[k + 2];
    SumLane sa = first.sum, sb = second.sum;
    double pu = sc.y, pw = sc.last;
    const float nodata = CalcNoData();
    // The usual use, a condition: the cross as the line, nothing else stored or drawn.
    const bool crossOnly = line[2] && !line[0] && !line[1] && !col[0] && !col[1] && !col[2];
    auto pass = [&](const auto& x) {
        auto put = [nodata](double* c, float* l, int i, double v) {
            if (c) c[i] = v;
            if (l) l[i] = OutputValue(v, nodata);
        };
        // One bar the careful way: the steps of SumLane, then those of the CROSS operation.
        auto bar = [&](int i) {
            const double a = sa.Step(x, i);
            const double b = sb.Step(x, i);
            put(col[0], line[0], i, a);
            put(col[1], line[1], i, b);
            const double u = swapped ? b : a, w = swapped ? a : b;
            double c;
            if (Missing(u) || Missing(w))
                c = kNaN;
            else if (Missing(pu) || Missing(pw))
                c = 0.0;
            else
                c = Bool(u > w && pu <= pw);
            put(col[2], line[2], i, c);
            pu = u;
            pw = w;
        };
        const int lenA = sa.len, lenB = sb.len;
        const int full = std::max(lenA, lenB);
        for (int i = begin; i < end;) {
            // Until both windows are full the careful way, then 256 bars at a time.
            const int stop = std::min(end, i < full ? full : i + 256);
            if (crossOnly && lenA > 0 && lenB > 0 && sa.missing == 0 && sb.missing == 0 && i >= full) {
                // Both windows full, no value missing: 256 bars without asking per bar, the sums' steps
                // as RunSum takes them. A missing value coming in turns a sum into NaN for good, and those
                // bars are done again the careful way below (a sum that stays a number met none).
                float* const l = line[2];
                const double scaleA = sa.scale, scaleB = sb.scale;
                double s1 = sa.sum, s2 = sb.sum, u0 = pu, w0 = pw;
                for (int j = i; j < stop; ++j) {
                    x.Prefetch(j + 64);
                    const double v = x[j];
                    s1 += v;
                    s1 -= x[j - lenA];
                    s2 += v;
                    s2 -= x[j - lenB];
                    const double a = s1 * scaleA, b = s2 * scaleB;
                    const double u = swapped ? b : a, w = swapped ? a : b;
                    l[j] = static_cast<float>((u > w) & (u0 <= w0));
                    u0 = u;
                    w0 = w;
                }
                if (!Missing(s1) && !Missing(s2)) {
                    sa.sum = s1;
                    sb.sum = s2;
                    pu = u0;
                    pw = w0;
                    i = stop;
                    continue;
                }
            }
            for (; i < stop; ++i) bar(i);
        }
    };
    if (!in->direct)
        pass(ColumnSource{Column(in->a.index)});
    else if (in->a.index == IN_VOL)
        pass(FieldSource<uint32_t>{BarField(IN_VOL)});
    else
        pass(FieldSource<float>{BarField(in->a.index)});
    first.sum = sa;
    second.sum = sb;
    StoreLane(first, m_states[k]);
    StoreLane(second, m_states[k + 1]);
    sc.y = pu;
    sc.last = pw;
    return true;
}

// Parabolic stop and reverse over all bars at once (its inputs are whole before the first block).
void Evaluator::Sar(const Instr& in, double* d)
{
    auto S = [&](const Operand& o) { return m_scalars[static_cast<size_t>(o.index)]; };
    const int n = m_n;
    const double* h = Column(IN_HIGH);
    const double* l = Column(IN_LOW);
    const double* c = Column(IN_CLOSE);
    int len = Length(S(in.a));
    double step = S(in.b) / 100.0, maxStep = S(in.c) / 100.0;
    if (len < 1 || len > n || Missing(step) || Missing(maxStep) || step <= 0) return Fill(d, 0, n, kNaN);
    Fill(d, 0, len - 1, kNaN);
    bool up = c[len - 1] >= c[0];
    double hi = h[0], lo = l[0];
    for (int k = 1; k < len; ++k) {
        hi = Larger(hi, h[k]);
        lo = Smaller(lo, l[k]);
    }
    double sar = up ? lo : hi;
    double ep = up ? hi : lo;
    double af = step;
    d[len - 1] = sar;
    for (int i = len; i < n; ++i) {
        sar += af * (ep - sar);
        if (up) {
            sar = Smaller(sar, Smaller(l[i - 1], i >= 2 ? l[i - 2] : l[i - 1]));
            if (l[i] < sar) {
                up = false;
                sar = ep;
                ep = l[i];
                af = step;
            } else if (h[i] > ep) {
                ep = h[i];
                af = Smaller(af + step, maxStep);
            }
        } else {
            sar = Larger(sar, Larger(h[i - 1], i >= 2 ? h[i - 2] : h[i - 1]));
            if (h[i] > sar) {
                up = true;
                sar = ep;
                ep = h[i];
                af = step;
            } else if (l[i] < ep) {
                ep = l[i];
                af = Smaller(af + step, maxStep);
            }
        }
        d[i] = sar;
    }
}

}  // namespace zcalc
