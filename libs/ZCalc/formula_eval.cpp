// Column operations of the formula evaluator.
#include "libs/ZCalc/formula_eval.h"

#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zcalc {
namespace {

// Inside the evaluator a missing value is NaN, which passes through plain arithmetic by itself.
// WriteOutput turns it into the client's no-value marker.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Windows up to this length are scanned bar by bar (no branch on the data); longer ones keep a deque.
constexpr int kScanWindow = 16;

// NaN is the only value that differs from itself.
inline bool Missing(double v) { return v != v; }

inline double Bool(bool b) { return b ? 1.0 : 0.0; }

// Window length from a scalar argument: truncated; negative or absurd lengths give -1.
inline int Length(double v) {
    // The upper limit keeps the cast within int. 5.9 gives 5 and 0 stays 0, which several
    // operations take as all bars so far; the -1 makes them answer NaN.
    if (Missing(v) || v < 0 || v > 1e9) return -1;
    return static_cast<int>(v);
}

void Fill(double* d, int begin, int end, double v) { std::fill(d + begin, d + end, v); }

// The sum of the last len values times scale (len 0: the sum from the first value on). The state is
// worked on in locals: the stores into d could otherwise alias it.
void MovingSum(const double* x, double* d, int begin, int end, int len, double scale, bool& started, double& total,
               int& missingCount) {
    // started, total and missingCount carry the state from one block to the next, so blocks must
    // come in order and without gaps.
    if (len < 0) return Fill(d, begin, end, kNaN);
    double sum = total;
    if (len == 0) {   // from the first value on
        bool on = started;
        for (int i = begin; i < end; ++i) {
            if (!Missing(x[i])) {
                sum += x[i];
                on = true;
                d[i] = sum;
            } else {
                // A missing value after the start repeats the sum so far; before the first value
                // there is nothing to show.
                d[i] = on ? sum : kNaN;
            }
        }
        started = on;
        total = sum;
        return;
    }
    int missing = missingCount;
    for (int i = begin; i < end; ++i) {
        double v = x[i];
        // Missing values are counted, not added: one NaN in the running sum would never leave it
        // again. This way the result comes back as soon as the missing bar has left the window.
        if (Missing(v)) ++missing; else sum += v;
        if (i >= len) {
            double old = x[i - len];
            if (Missing(old)) --missing; else sum -= old;
        }
        // With x = 2, 4, 6, 8, len 3 and scale 1/3 the first two bars are NaN, the third is 12 / 3
        // = 4, and the fourth is (12 + 8 - 2) / 3 = 6.
        d[i] = (i + 1 >= len && missing == 0) ? sum * scale : kNaN;
    }
    total = sum;
    missingCount = missing;
}

// Y = (w * X + (1 - w) * Y'), starting at the first value; a missing X gives NaN and keeps Y.
void Smooth(const double* x, double* d, int begin, int end, double w, bool& started, double& y) {
    const double rest = 1.0 - w;
    int i = begin;
    // This loop only looks for the first value. When the block ends before one is found, started
    // stays false and the next block goes on looking.
    for (; i < end && !started; ++i) {
        if (Missing(x[i])) {
            d[i] = kNaN;
        } else {
            y = x[i];
            started = true;
            d[i] = y;
        }
    }
    double acc = y;
    for (; i < end; ++i) {
        double v = x[i];
        if (Missing(v)) {
            d[i] = kNaN;
            continue;
        }
        // With w = 0.5 the values 10, 12, 12 give 10, 11, 11.5.
        acc = w * v + rest * acc;
        d[i] = acc;
    }
    y = acc;
}

// The extreme of one window ending at x[i], scanned newest first so that of equal values the
// newest is taken; missing values are passed over, a window without values is NaN.
template <bool kHighest>
double WindowExtreme(const double* x, int i, int len) {
    const double* w = x + i;
    double best = kHighest ? -kInf : kInf;
    for (int k = 0; k < len; ++k) {
        double v = w[-k];
        // A comparison with NaN is false, so a missing v leaves best as it is.
        best = kHighest ? (v > best ? v : best) : (v < best ? v : best);
    }
    // best still at its starting value means either that the window is all missing or that it
    // really holds that infinity; only the first case becomes NaN.
    if (best == (kHighest ? -kInf : kInf)) {   // rare: only the starting value, or no value at all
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
void ScanExtreme(const double* x, double* d, int begin, int end, int len) {
    int i = begin;
    // Bars whose window would reach back before bar 0. With len 5 these are bars 0 to 3, so the
    // loops below never read in front of x.
    for (; i < end && i + 1 < len; ++i) d[i] = kNaN;
#if defined(__SSE2__)
    const __m128d start = _mm_set1_pd(kHighest ? -kInf : kInf);
    for (; i + 4 <= end; i += 4) {
        __m128d lo = start, hi = start;
        for (int k = 0; k < len; ++k) {
            // a holds the values k bars back from bars i and i + 1, b those for bars i + 2 and i +
            // 3.
            __m128d a = _mm_loadu_pd(x + i - k), b = _mm_loadu_pd(x + i + 2 - k);
            // The order of the arguments matters: the packed operation returns its second one when
            // either is NaN. With the running value second, a missing value is passed over;
            // swapped, it would take the lane.
            lo = kHighest ? _mm_max_pd(a, lo) : _mm_min_pd(a, lo);
            hi = kHighest ? _mm_max_pd(b, hi) : _mm_min_pd(b, hi);
        }
        _mm_storeu_pd(d + i, lo);
        _mm_storeu_pd(d + i + 2, hi);
        // A lane still at the starting infinity needs the closer look of WindowExtreme, so the
        // four bars are done again one by one.
        if (_mm_movemask_pd(_mm_cmpeq_pd(lo, start)) | _mm_movemask_pd(_mm_cmpeq_pd(hi, start))) {
            for (int j = i; j < i + 4; ++j) d[j] = WindowExtreme<kHighest>(x, j, len);
        }
    }
#endif
    // Takes the up to three bars left after the groups of four, or all of them where SSE2 is not
    // available.
    for (; i < end; ++i) d[i] = WindowExtreme<kHighest>(x, i, len);
}

// Sliding extreme over len bars (0: all bars so far), missing values ignored; warm-up NaN.
template <bool kHighest>
void MovingExtreme(const double* x, double* d, int begin, int end, int len, double& best, int* dq, int& head,
                   int& tail) {
    auto better = [](double a, double b) { return kHighest ? a > b : a < b; };
    if (len < 0) return Fill(d, begin, end, kNaN);
    if (len == 0) {
        double b = best;
        for (int i = begin; i < end; ++i) {
            // b is NaN until the first value arrives; a comparison alone would never replace it.
            if (!Missing(x[i]) && (Missing(b) || better(x[i], b))) b = x[i];
            d[i] = b;
        }
        best = b;
        return;
    }
    // len is the same for every block of a run, so the choice between scan and deque does not
    // change midway and the deque state stays consistent.
    if (len <= kScanWindow) return ScanExtreme<kHighest>(x, d, begin, end, len);
    int h = head, t = tail;   // dq[h, t): indices of candidates, best first
    for (int i = begin; i < end; ++i) {
        // The window of bar i starts at i - len + 1. Just one index falls out per bar, so a single
        // step is enough.
        if (h < t && dq[h] <= i - len) ++h;
        if (!Missing(x[i])) {
            while (h < t && !better(x[dq[t - 1]], x[i])) --t;
            // Older candidates that are no better than x[i] have just been dropped, since they can
            // never win again while x[i] is in the window. For the highest, 5, 3, 4 leaves the
            // bars of 5 and 4. Each bar is added at most once, so n entries are enough for a
            // deque.
            dq[t++] = i;
        }
        d[i] = (i + 1 >= len && h < t) ? x[dq[h]] : kNaN;
    }
    head = h;
    tail = t;
}

// Counts bars with a non-zero value over len bars (0: all so far); returns the count per bar, warm-up NaN.
void MovingCount(const double* x, double* d, int begin, int end, int len, int& total) {
    if (len < 0) return Fill(d, begin, end, kNaN);
    int count = total;
    for (int i = begin; i < end; ++i) {
        // A missing value counts as not true, here and where it leaves the window, so both sides
        // of the count match.
        if (!Missing(x[i]) && x[i] != 0) ++count;
        if (len > 0 && i >= len && !Missing(x[i - len]) && x[i - len] != 0) --count;
        // With len 3 the values 1, 0, 1, 1 give NaN, NaN, 2, 2.
        d[i] = (len == 0 || i + 1 >= len) ? count : kNaN;
    }
    total = count;
}

}  // namespace

void Evaluator::SetInput(const CALCBAR* bars, int count, double capital) {
    m_bars = bars;
    // Null bars or a count below 1 give zero bars, and Run then answers -1.
    m_n = bars && count > 0 ? count : 0;
    m_capital = capital;
    // The converted columns belong to the previous bars. Clearing the bits makes the next run
    // convert again, while the memory of the columns is kept.
    m_converted = 0;
}

// Bit s of which selects input s. The columns must already have room up to end, since nothing is
// resized here.
void Evaluator::ConvertInputs(uint32_t which, int begin, int end) {
    const CALCBAR* b = m_bars;
    for (int s = 0; s < IN_COUNT; ++s) {
        if (!((which >> s) & 1u)) continue;
        double* d = m_input[s].data();
        switch (s) {
        case IN_OPEN: for (int i = begin; i < end; ++i) d[i] = b[i].open; break;
        case IN_HIGH: for (int i = begin; i < end; ++i) d[i] = b[i].high; break;
        case IN_LOW: for (int i = begin; i < end; ++i) d[i] = b[i].low; break;
        case IN_CLOSE: for (int i = begin; i < end; ++i) d[i] = b[i].close; break;
        case IN_VOL: for (int i = begin; i < end; ++i) d[i] = b[i].volume; break;
        case IN_AMOUNT: for (int i = begin; i < end; ++i) d[i] = b[i].amount; break;
        // An unknown capital becomes missing, so that what a formula derives from it by arithmetic
        // is missing too instead of a number based on 0.
        case IN_CAPITAL: Fill(d, begin, end, m_capital > 0 ? m_capital : kNaN); break;
        }
    }
}

void Evaluator::PrepareInputs(uint32_t used) {
    // Inputs converted earlier for the same bars are left out, so several formulas over one input
    // share the work.
    uint32_t need = used & ~m_converted;
    if (!need) return;
    for (int s = 0; s < IN_COUNT; ++s)
        if (((need >> s) & 1u) && m_input[s].size() < static_cast<size_t>(m_n)) m_input[s].resize(static_cast<size_t>(m_n));
    ConvertInputs(need, 0, m_n);
    m_converted |= need;
}

// Sizes the buffers, works out the scalars, then takes the bars block by block: each block is
// converted, run through the series instructions in program order and written out. The buffers
// only grow and are used again by later runs. params must cover every parameter index the program
// names, and an output needs 6 x bar count + 1 floats.
int Evaluator::Run(const Program& prog, const double* params, float* const* out, int outCount) {
    if (m_n < 1) return -1;
    const int n = m_n;
    // SAR runs over all bars at once on the first block: its inputs are converted whole beforehand.
    const uint32_t sarInputs = (1u << IN_HIGH) | (1u << IN_LOW) | (1u << IN_CLOSE);
    for (const Instr& in : prog.code)
        if (in.op == Op::Sar) PrepareInputs(sarInputs);
    // The other inputs are converted block by block along the run.
    const uint32_t need = prog.inputsUsed & ~m_converted;
    for (int s = 0; s < IN_COUNT; ++s)
        if (((need >> s) & 1u) && m_input[s].size() < static_cast<size_t>(n)) m_input[s].resize(static_cast<size_t>(n));
    // The input columns have their own storage in m_input, so the work area holds just the
    // remaining columns, n values each.
    size_t workSize = static_cast<size_t>(prog.columnCount - IN_COUNT) * static_cast<size_t>(n);
    if (m_work.size() < workSize) m_work.resize(workSize);
    if (m_scalars.size() < static_cast<size_t>(prog.scalarCount)) m_scalars.resize(static_cast<size_t>(prog.scalarCount));
    for (const ScalarInit& s : prog.scalarInits)
        m_scalars[static_cast<size_t>(s.index)] = s.isParam ? params[s.param] : s.value;
    // Operations on scalars only depend on scalars: all of them first, once.
    for (const Instr& in : prog.code)
        if (in.scalarResult) ExecuteScalar(in);
    // Every sliding extreme with a deque gets its own.
    size_t deques = 0;
    // Short windows are scanned and leave their deque unused, but the room is set aside for them
    // as well.
    for (const Instr& in : prog.code)
        if (!in.scalarResult && (in.op == Op::Hhv || in.op == Op::Llv)) ++deques;
    if (m_deque.size() < deques * static_cast<size_t>(n)) m_deque.resize(deques * static_cast<size_t>(n));
    if (m_states.size() < prog.code.size()) m_states.resize(prog.code.size());
    // Taken after the resize, which may move the data.
    int* nextDeque = m_deque.data();
    for (size_t k = 0; k < prog.code.size(); ++k) {
        SeriesState& st = m_states[k];
        // Every run starts afresh. The NaN stands for no extreme yet in MovingExtreme, and the -1
        // at the end for no bar found yet in BarsLast and BarsCount.
        st = SeriesState{kNaN, 0.0, false, 0, 0, 0, nullptr, -1};
        const Instr& in = prog.code[k];
        if (!in.scalarResult && (in.op == Op::Hhv || in.op == Op::Llv)) {
            st.deque = nextDeque;
            nextDeque += n;
        }
    }
    const int lines = std::min<int>(outCount, static_cast<int>(prog.outputs.size()));
    // Without a block size the whole input is one block. With 1000 bars and blocks of 256 the last
    // one covers bars 768 to 999.
    const int block = m_block > 0 ? m_block : n;
    for (int begin = 0; begin < n; begin += block) {
        const int end = std::min(n, begin + block);
        if (need) ConvertInputs(need, begin, end);
        // Instruction by instruction within the block: an operand must be computed by an earlier
        // instruction. Operations that look back read the columns of blocks already finished,
        // which is why work columns have full length.
        for (size_t k = 0; k < prog.code.size(); ++k)
            if (!prog.code[k].scalarResult) Execute(prog.code[k], m_states[k], begin, end);
        for (int k = 0; k < lines; ++k)
            if (out[k]) WriteOutput(prog.outputs[static_cast<size_t>(k)], out[k], begin, end);
    }
    // The bits are set only now, when the last block is converted; set earlier, they would vouch
    // for columns that are partly filled.
    m_converted |= need;
    // The code goes behind the six blocks for an ordinary line too, so even then the array must
    // reach index 6 x n.
    for (int k = 0; k < lines; ++k)
        if (out[k]) out[k][static_cast<size_t>(n) * 6] = static_cast<float>(prog.outputs[static_cast<size_t>(k)].drawCode);
    return 0;
}

void Evaluator::WriteOutput(const OutputLine& line, float* out, int begin, int end) {
    const float nodata = CalcNoData();
    const size_t n = static_cast<size_t>(m_n);
    auto store = [&](const Operand& o, float* d) {
        if (o.scalar) {
            double v = m_scalars[static_cast<size_t>(o.index)];
            std::fill(d + begin, d + end, Missing(v) ? nodata : static_cast<float>(v));
            return;
        }
        const double* x = Column(o.index);
        for (int i = begin; i < end; ++i) d[i] = Missing(x[i]) ? nodata : static_cast<float>(x[i]);
    };
    // An ordinary line fills only the first n floats; the rest up to the drawing code is not
    // touched.
    if (line.drawCode == 0) return store(line.value, out);
    for (int k = 0; k < 6; ++k) {
        // Block k starts at k x n: with 100 bars, bar 5 of block 2 lies at 205. Blocks the drawing
        // does not use are filled with the marker.
        float* d = out + static_cast<size_t>(k) * n;
        if (k < line.blockCount) store(line.blocks[k], d);
        else std::fill(d + begin, d + end, nodata);
    }
}

namespace {

// The element-by-element operations, as functions of their operands.
struct AddF { double operator()(double x, double y) const { return x + y; } };
struct SubF { double operator()(double x, double y) const { return x - y; } };
struct MulF { double operator()(double x, double y) const { return x * y; } };
// A zero divisor gives a missing value, not an infinity.
struct DivF { double operator()(double x, double y) const { return y != 0 ? x / y : kNaN; } };
// Wraps a predicate so that a missing operand gives a missing result. Without the check NaN would
// compare as false, or as true for NeP, and look like a real answer.
template <class P>
struct CmpF {
    double operator()(double x, double y) const { return (Missing(x) || Missing(y)) ? kNaN : Bool(P()(x, y)); }
};
struct GtP { bool operator()(double x, double y) const { return x > y; } };
struct LtP { bool operator()(double x, double y) const { return x < y; } };
struct GeP { bool operator()(double x, double y) const { return x >= y; } };
struct LeP { bool operator()(double x, double y) const { return x <= y; } };
struct EqP { bool operator()(double x, double y) const { return x == y; } };
struct NeP { bool operator()(double x, double y) const { return x != y; } };
// Through CmpF a missing operand makes the result missing even when the other one is 0.
struct AndP { bool operator()(double x, double y) const { return x != 0 && y != 0; } };
struct OrP { bool operator()(double x, double y) const { return x != 0 || y != 0; } };
// Without the check the result of std::max would depend on which operand is the missing one.
struct MaxF {
    double operator()(double x, double y) const { return (Missing(x) || Missing(y)) ? kNaN : std::max(x, y); }
};
struct MinF {
    double operator()(double x, double y) const { return (Missing(x) || Missing(y)) ? kNaN : std::min(x, y); }
};
struct PowF {
    double operator()(double x, double y) const {
        double r = std::pow(x, y);
        // Overflow, as for 10 to the power 400, and undefined cases such as a root of a negative
        // number become missing.
        return std::isfinite(r) ? r : kNaN;
    }
};
struct NegF { double operator()(double x) const { return -x; } };
struct NotF { double operator()(double x) const { return Missing(x) ? kNaN : Bool(x == 0); } };
struct AbsF { double operator()(double x) const { return std::fabs(x); } };
// NaN fails the comparison too, so a missing x stays missing; the same holds for LnF.
struct SqrtF { double operator()(double x) const { return x >= 0 ? std::sqrt(x) : kNaN; } };
struct LnF { double operator()(double x) const { return x > 0 ? std::log(x) : kNaN; } };
// Only the chosen branch matters: a missing value in the other one does no harm.
inline double Pick(double c, double a, double b) { return Missing(c) ? kNaN : (c != 0 ? a : b); }

// Calls f with the function object of an element-by-element operation; false for other operations.
template <class Visit>
bool VisitBinary(Op op, Visit&& f) {
    // The operation is picked here once per call. f gets a function object of its own type, so a
    // loop inside f is compiled for that operation and does not choose again at each bar.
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
bool VisitUnary(Op op, Visit&& f) {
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

// Works on m_scalars alone. Run calls it in program order before any block, so an instruction can
// use the scalar results of those before it.
void Evaluator::ExecuteScalar(const Instr& in) {
    auto S = [&](const Operand& o) { return m_scalars[static_cast<size_t>(o.index)]; };
    double& d = m_scalars[static_cast<size_t>(in.dst)];
    if (VisitBinary(in.op, [&](auto f) { d = f(S(in.a), S(in.b)); })) return;
    if (VisitUnary(in.op, [&](auto f) { d = f(S(in.a)); })) return;
    if (in.op == Op::If) d = Pick(S(in.a), S(in.b), S(in.c));
}

// Computes bars [begin, end) of one instruction into its work column. Element-by-element
// operations need no state; st is passed on for those that look back.
void Evaluator::Execute(const Instr& in, SeriesState& st, int begin, int end) {
    auto S = [&](const Operand& o) { return m_scalars[static_cast<size_t>(o.index)]; };
    double* d = WorkColumn(in.dst);
    auto binary = [&](auto f) {
        // At least one operand has to be a column, as the second case reads b as one without
        // asking. Operations on scalars only go through ExecuteScalar.
        if (!in.a.scalar && !in.b.scalar) {
            const double* x = Column(in.a.index);
            const double* y = Column(in.b.index);
            for (int i = begin; i < end; ++i) d[i] = f(x[i], y[i]);
        } else if (in.a.scalar) {
            double x = S(in.a);
            const double* y = Column(in.b.index);
            for (int i = begin; i < end; ++i) d[i] = f(x, y[i]);
        } else {
            const double* x = Column(in.a.index);
            double y = S(in.b);
            for (int i = begin; i < end; ++i) d[i] = f(x[i], y);
        }
    };
    if (VisitBinary(in.op, binary)) return;
    if (VisitUnary(in.op, [&](auto f) {
            const double* x = Column(in.a.index);
            for (int i = begin; i < end; ++i) d[i] = f(x[i]);
        }))
        return;
    switch (in.op) {
    case Op::If: {
        const Operand* ops[3] = {&in.a, &in.b, &in.c};
        const double* cols[3];
        double sc[3];
        for (int k = 0; k < 3; ++k) {
            // A null column pointer marks a scalar operand, whose value is then taken from sc for
            // each bar.
            cols[k] = ops[k]->scalar ? nullptr : Column(ops[k]->index);
            sc[k] = ops[k]->scalar ? S(*ops[k]) : 0;
        }
        for (int i = begin; i < end; ++i) {
            double c = cols[0] ? cols[0][i] : sc[0];
            double a = cols[1] ? cols[1][i] : sc[1];
            double b = cols[2] ? cols[2][i] : sc[2];
            d[i] = Pick(c, a, b);
        }
        return;
    }
    // Spreads a scalar over a column, so that operations that read their first operand as a column
    // can work on it.
    case Op::Broadcast: return Fill(d, begin, end, S(in.a));
    default: return ExecuteSeries(in, st, begin, end);
    }
}

void Evaluator::ExecuteSeries(const Instr& in, SeriesState& st, int begin, int end) {
    auto S = [&](const Operand& o) { return m_scalars[static_cast<size_t>(o.index)]; };
    double* d = WorkColumn(in.dst);
    // The first operand of Sar is its length, a scalar, so there is no column to fetch.
    const double* x = in.op == Op::Sar ? nullptr : Column(in.a.index);
    switch (in.op) {
    case Op::Ref: {
        int len = Length(S(in.b));
        // len 0 gives the bar itself, and len 2 gives bar 3 the value of bar 1. An unusable length
        // gives NaN throughout.
        for (int i = begin; i < end; ++i) d[i] = (len >= 0 && i >= len) ? x[i - len] : kNaN;
        return;
    }
    case Op::Ma: {
        int len = Length(S(in.b));
        // Length 0 must stop here: MovingSum would take it as the sum from the first value on, and
        // 1.0 / len would divide by zero.
        if (len < 1) return Fill(d, begin, end, kNaN);
        return MovingSum(x, d, begin, end, len, 1.0 / len, st.started, st.sum, st.count);
    }
    case Op::Sum: return MovingSum(x, d, begin, end, Length(S(in.b)), 1.0, st.started, st.sum, st.count);
    case Op::Ema: {
        int len = Length(S(in.b));
        if (len < 1) return Fill(d, begin, end, kNaN);
        // Length 9 gives the weight 2 / 10 = 0.2 for the new value.
        return Smooth(x, d, begin, end, 2.0 / (len + 1), st.started, st.y);
    }
    case Op::Sma: {
        double len = S(in.b), w = S(in.c);
        // The length is not truncated here. w may not exceed it, which keeps the weight w / len at
        // 1 or below; length 3 and w 1 give 1/3.
        if (Missing(len) || Missing(w) || len <= 0 || w <= 0 || w > len) return Fill(d, begin, end, kNaN);
        return Smooth(x, d, begin, end, w / len, st.started, st.y);
    }
    case Op::Dma: {
        const double* wc = in.b.scalar ? nullptr : Column(in.b.index);
        double ws = in.b.scalar ? S(in.b) : 0;
        double y = st.y;
        bool started = st.started;
        for (int i = begin; i < end; ++i) {
            double v = x[i];
            double w = wc ? wc[i] : ws;
            // Either part missing leaves y unchanged for the next bar. The first bar that has both
            // starts y with its own value, whatever its weight.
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
        return;
    }
    case Op::Wma: {
        int len = Length(S(in.b));
        if (len < 1) return Fill(d, begin, end, kNaN);
        // The sum of the weights 1 to len. For len 3 it is 6, and the values 1, 2, 3 give (3 x 3 +
        // 2 x 2 + 1 x 1) / 6 = 14 / 6.
        double weight = len * (len + 1) / 2.0;
        for (int i = begin; i < end; ++i) {
            if (i + 1 < len) {
                d[i] = kNaN;
                continue;
            }
            double s = 0;
            // Each window is summed anew, so a missing value spoils only the windows that contain
            // it.
            for (int k = 0; k < len; ++k) s += x[i - k] * (len - k);
            d[i] = s / weight;
        }
        return;
    }
    case Op::Hhv:
        return MovingExtreme<true>(x, d, begin, end, Length(S(in.b)), st.y, st.deque, st.head, st.tail);
    case Op::Llv:
        return MovingExtreme<false>(x, d, begin, end, Length(S(in.b)), st.y, st.deque, st.head, st.tail);
    case Op::Count: return MovingCount(x, d, begin, end, Length(S(in.b)), st.count);
    case Op::Every:
    case Op::Exist: {
        int len = Length(S(in.b));
        // The counts go into d first and are replaced there by 1 or 0 below; the NaN of the
        // warm-up stays.
        MovingCount(x, d, begin, end, len, st.count);
        for (int i = begin; i < end; ++i) {
            if (Missing(d[i])) continue;
            // With length 0 the window is all i + 1 bars so far. A missing bar is not counted as
            // true: 1, missing, 1 over 3 bars counts 2, so Every gives 0 and Exist gives 1.
            int window = len == 0 ? i + 1 : len;
            d[i] = in.op == Op::Every ? Bool(d[i] >= window) : Bool(d[i] > 0);
        }
        return;
    }
    case Op::Cross: {
        const double* y = Column(in.b.index);
        for (int i = begin; i < end; ++i) {
            if (Missing(x[i]) || Missing(y[i])) {
                d[i] = kNaN;
            } else if (i == 0 || Missing(x[i - 1]) || Missing(y[i - 1])) {
                // Without a usable bar before it there can be no crossing, so the answer is 0, not
                // missing.
                d[i] = 0;
            } else {
                // Equality on the bar before still counts as not above: x = 10, 11 against y = 10,
                // 10 crosses on the second bar.
                d[i] = Bool(x[i] > y[i] && x[i - 1] <= y[i - 1]);
            }
        }
        return;
    }
    case Op::Std:
    case Op::AveDev:
    case Op::Slope: {
        int len = Length(S(in.b));
        for (int i = begin; i < end; ++i) {
            // A window of one bar is enough for AveDev only: Std would divide by len - 1 = 0, and
            // Slope by a zero den.
            if (len < 1 || i + 1 < len || (in.op != Op::AveDev && len < 2)) {
                d[i] = kNaN;
                continue;
            }
            // w[0] is the oldest bar of the window, so rising values give a positive slope.
            const double* w = x + i + 1 - len;
            double mean = 0;
            for (int k = 0; k < len; ++k) mean += w[k];
            mean /= len;
            double acc = 0;
            if (in.op == Op::Std) {
                for (int k = 0; k < len; ++k) acc += (w[k] - mean) * (w[k] - mean);
                d[i] = std::sqrt(acc / (len - 1));
            } else if (in.op == Op::AveDev) {
                for (int k = 0; k < len; ++k) acc += std::fabs(w[k] - mean);
                d[i] = acc / len;
            } else {
                double xm = (len - 1) / 2.0, den = 0;
                for (int k = 0; k < len; ++k) {
                    acc += (k - xm) * (w[k] - mean);
                    den += (k - xm) * (k - xm);
                }
                // The least-squares slope per bar. For 1, 3, 5 the middle xm is 1 and the mean 3,
                // so acc = 2 + 0 + 2 = 4, den = 2 and the slope is 2.
                d[i] = acc / den;
            }
        }
        return;
    }
    case Op::BarsLast: {
        int last = st.mark;
        for (int i = begin; i < end; ++i) {
            if (!Missing(x[i]) && x[i] != 0) last = i;
            // 0 on the bar that is true itself, 1 on the next; missing until a first true bar is
            // found.
            d[i] = last < 0 ? kNaN : i - last;
        }
        st.mark = last;
        return;
    }
    case Op::BarsCount: {
        int first = st.mark;
        for (int i = begin; i < end; ++i) {
            if (first < 0 && !Missing(x[i])) first = i;
            // The first bar with a value counts as 1. Missing values after it do not stop the
            // count.
            d[i] = first < 0 ? kNaN : i - first + 1;
        }
        st.mark = first;
        return;
    }
    case Op::Sar:
        // The first call fills the column for all bars, so later blocks find their part done.
        if (begin == 0) Sar(in, d);
        return;
    default:
        Fill(d, begin, end, kNaN);
    }
}

// Parabolic stop and reverse over all bars at once (its inputs are whole before the first block).
void Evaluator::Sar(const Instr& in, double* d) {
    auto S = [&](const Operand& o) { return m_scalars[static_cast<size_t>(o.index)]; };
    const int n = m_n;
    const double* h = Column(IN_HIGH);
    const double* l = Column(IN_LOW);
    const double* c = Column(IN_CLOSE);
    int len = Length(S(in.a));
    // Both come in percent: 2 becomes 0.02.
    double step = S(in.b) / 100.0, maxStep = S(in.c) / 100.0;
    // More starting bars than there are bars, or a step that is not positive, leaves the whole
    // line missing.
    if (len < 1 || len > n || Missing(step) || Missing(maxStep) || step <= 0) return Fill(d, 0, n, kNaN);
    Fill(d, 0, len - 1, kNaN);
    // The first len bars set the start: a last close not below the first means rising. The stop
    // then begins at their lowest low and the extreme point at their highest high, and the other
    // way round when falling.
    bool up = c[len - 1] >= c[0];
    double hi = h[0], lo = l[0];
    for (int k = 1; k < len; ++k) {
        hi = std::max(hi, h[k]);
        lo = std::min(lo, l[k]);
    }
    double sar = up ? lo : hi;
    double ep = up ? hi : lo;
    double af = step;
    d[len - 1] = sar;
    for (int i = len; i < n; ++i) {
        // The stop moves towards the extreme point reached before this bar: from 10 with the
        // extreme at 12 and af 0.02 it goes to 10.04.
        sar += af * (ep - sar);
        if (up) {
            // A rising stop may not lie above the lows of the two bars before. With len 1 the loop
            // starts at bar 1, which has just one bar before it.
            sar = std::min(sar, std::min(l[i - 1], i >= 2 ? l[i - 2] : l[i - 1]));
            // The low has gone through the stop, so the direction turns: the stop jumps to the old
            // extreme point, this bar's low becomes the new one, and af starts over.
            if (l[i] < sar) {
                up = false;
                sar = ep;
                ep = l[i];
                af = step;
            } else if (h[i] > ep) {
                ep = h[i];
                // Each new extreme speeds the stop up by one step until maxStep is reached.
                af = std::min(af + step, maxStep);
            }
        } else {
            // The mirror image for falling: the stop may not lie below the highs of the two bars
            // before.
            sar = std::max(sar, std::max(h[i - 1], i >= 2 ? h[i - 2] : h[i - 1]));
            if (h[i] > sar) {
                up = true;
                sar = ep;
                ep = h[i];
                af = step;
            } else if (l[i] < ep) {
                ep = l[i];
                af = std::min(af + step, maxStep);
            }
        }
        d[i] = sar;
    }
}

}  // namespace zcalc
