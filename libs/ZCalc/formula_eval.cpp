// Column operations of the formula evaluator.
#include "libs/ZCalc/formula_eval.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zcalc {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

inline bool Missing(double v) { return v != v; }

inline double Bool(bool b) { return b ? 1.0 : 0.0; }

// Window length from a scalar argument: truncated; negative or absurd lengths give -1.
inline int Length(double v) {
    if (Missing(v) || v < 0 || v > 1e9) return -1;
    return static_cast<int>(v);
}

void Fill(double* d, int n, double v) { std::fill(d, d + n, v); }

// The sum of the last len values times scale (len 0: the sum from the first value on).
void MovingSum(const double* x, double* d, int n, int len, double scale = 1.0) {
    if (len < 0) return Fill(d, n, kNaN);
    if (len == 0) {   // from the first value on
        double sum = 0;
        bool started = false;
        for (int i = 0; i < n; ++i) {
            if (!Missing(x[i])) {
                sum += x[i];
                started = true;
                d[i] = sum;
            } else {
                d[i] = started ? sum : kNaN;
            }
        }
        return;
    }
    double sum = 0;
    int missing = 0;
    for (int i = 0; i < n; ++i) {
        double v = x[i];
        if (Missing(v)) ++missing; else sum += v;
        if (i >= len) {
            double old = x[i - len];
            if (Missing(old)) --missing; else sum -= old;
        }
        d[i] = (i + 1 >= len && missing == 0) ? sum * scale : kNaN;
    }
}

// out[i] = the mean of the last len values; missing inside the window or before len bars: NaN.
void MovingAverage(const double* x, double* d, int n, int len) {
    if (len < 1) return Fill(d, n, kNaN);
    MovingSum(x, d, n, len, 1.0 / len);
}

// Y = (w * X + (1 - w) * Y'), starting at the first value; a missing X gives NaN and keeps Y.
void Smooth(const double* x, double* d, int n, double w) {
    double y = 0;
    bool started = false;
    double rest = 1.0 - w;
    for (int i = 0; i < n; ++i) {
        double v = x[i];
        if (Missing(v)) {
            d[i] = kNaN;
            continue;
        }
        y = started ? w * v + rest * y : v;
        started = true;
        d[i] = y;
    }
}

// Sliding extreme over len bars (0: all bars so far), missing values ignored; warm-up NaN.
template <class Better>
void MovingExtreme(const double* x, double* d, int n, int len, int* dq, Better better) {
    if (len < 0) return Fill(d, n, kNaN);
    if (len == 0) {
        double best = kNaN;
        for (int i = 0; i < n; ++i) {
            if (!Missing(x[i]) && (Missing(best) || better(x[i], best))) best = x[i];
            d[i] = best;
        }
        return;
    }
    int head = 0, tail = 0;   // indices of candidates, best first
    for (int i = 0; i < n; ++i) {
        if (head < tail && dq[head] <= i - len) ++head;
        if (!Missing(x[i])) {
            while (head < tail && !better(x[dq[tail - 1]], x[i])) --tail;
            dq[tail++] = i;
        }
        d[i] = (i + 1 >= len && head < tail) ? x[dq[head]] : kNaN;
    }
}

// Counts bars with a non-zero value over len bars (0: all so far); returns the count per bar, warm-up NaN.
void MovingCount(const double* x, double* d, int n, int len) {
    if (len < 0) return Fill(d, n, kNaN);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (!Missing(x[i]) && x[i] != 0) ++count;
        if (len > 0 && i >= len && !Missing(x[i - len]) && x[i - len] != 0) --count;
        d[i] = (len == 0 || i + 1 >= len) ? count : kNaN;
    }
}

}  // namespace

void Evaluator::SetInput(const CALCBAR* bars, int count, double capital) {
    m_bars = bars;
    m_n = bars && count > 0 ? count : 0;
    m_capital = capital;
    m_converted = 0;
}

void Evaluator::PrepareInputs(uint32_t used) {
    uint32_t need = used & ~m_converted;
    if (!need) return;
    for (int s = 0; s < IN_COUNT; ++s) {
        if (!((need >> s) & 1u)) continue;
        std::vector<double>& col = m_input[s];
        if (col.size() < static_cast<size_t>(m_n)) col.resize(static_cast<size_t>(m_n));
        double* d = col.data();
        const CALCBAR* b = m_bars;
        int n = m_n;
        switch (s) {
        case IN_OPEN: for (int i = 0; i < n; ++i) d[i] = b[i].open; break;
        case IN_HIGH: for (int i = 0; i < n; ++i) d[i] = b[i].high; break;
        case IN_LOW: for (int i = 0; i < n; ++i) d[i] = b[i].low; break;
        case IN_CLOSE: for (int i = 0; i < n; ++i) d[i] = b[i].close; break;
        case IN_VOL: for (int i = 0; i < n; ++i) d[i] = b[i].volume; break;
        case IN_AMOUNT: for (int i = 0; i < n; ++i) d[i] = b[i].amount; break;
        case IN_CAPITAL: Fill(d, n, m_capital > 0 ? m_capital : kNaN); break;
        }
    }
    m_converted |= need;
}

int Evaluator::Run(const Program& prog, const double* params, float* const* out, int outCount) {
    if (m_n < 1) return -1;
    PrepareInputs(prog.inputsUsed);
    size_t workSize = static_cast<size_t>(prog.columnCount - IN_COUNT) * static_cast<size_t>(m_n);
    if (m_work.size() < workSize) m_work.resize(workSize);
    if (m_scalars.size() < static_cast<size_t>(prog.scalarCount)) m_scalars.resize(static_cast<size_t>(prog.scalarCount));
    if (m_deque.size() < static_cast<size_t>(m_n)) m_deque.resize(static_cast<size_t>(m_n));
    for (const ScalarInit& s : prog.scalarInits)
        m_scalars[static_cast<size_t>(s.index)] = s.isParam ? params[s.param] : s.value;
    for (const Instr& in : prog.code) Execute(in);
    int lines = std::min<int>(outCount, static_cast<int>(prog.outputs.size()));
    for (int k = 0; k < lines; ++k)
        if (out[k]) WriteOutput(prog.outputs[static_cast<size_t>(k)], out[k]);
    return 0;
}

void Evaluator::WriteOutput(const OutputLine& line, float* out) {
    const float nodata = CalcNoData();
    int n = m_n;
    auto store = [&](const Operand& o, float* d) {
        if (o.scalar) {
            double v = m_scalars[static_cast<size_t>(o.index)];
            std::fill(d, d + n, Missing(v) ? nodata : static_cast<float>(v));
            return;
        }
        const double* x = Column(o.index);
        for (int i = 0; i < n; ++i) d[i] = Missing(x[i]) ? nodata : static_cast<float>(x[i]);
    };
    if (line.drawCode == 0) {
        store(line.value, out);
        out[static_cast<size_t>(n) * 6] = 0.0f;
        return;
    }
    for (int k = 0; k < 6; ++k) {
        float* d = out + static_cast<size_t>(k) * n;
        if (k < line.blockCount) store(line.blocks[k], d);
        else std::fill(d, d + n, nodata);
    }
    out[static_cast<size_t>(n) * 6] = static_cast<float>(line.drawCode);
}

namespace {

template <class F>
void Map1(const double* a, double* d, int n, F f) {
    for (int i = 0; i < n; ++i) d[i] = f(a[i]);
}

}  // namespace

void Evaluator::Execute(const Instr& in) {
    auto S = [&](const Operand& o) { return m_scalars[static_cast<size_t>(o.index)]; };
    int n = m_n;
    auto binary = [&](auto f) {
        if (in.scalarResult) {
            m_scalars[static_cast<size_t>(in.dst)] = f(S(in.a), S(in.b));
            return;
        }
        double* d = WorkColumn(in.dst);
        if (!in.a.scalar && !in.b.scalar) {
            const double* x = Column(in.a.index);
            const double* y = Column(in.b.index);
            for (int i = 0; i < n; ++i) d[i] = f(x[i], y[i]);
        } else if (in.a.scalar) {
            double x = S(in.a);
            const double* y = Column(in.b.index);
            for (int i = 0; i < n; ++i) d[i] = f(x, y[i]);
        } else {
            const double* x = Column(in.a.index);
            double y = S(in.b);
            for (int i = 0; i < n; ++i) d[i] = f(x[i], y);
        }
    };
    auto unary = [&](auto f) {
        if (in.scalarResult) {
            m_scalars[static_cast<size_t>(in.dst)] = f(S(in.a));
            return;
        }
        Map1(Column(in.a.index), WorkColumn(in.dst), n, f);
    };
    auto cmp = [](auto pred) {
        return [pred](double x, double y) { return (Missing(x) || Missing(y)) ? kNaN : Bool(pred(x, y)); };
    };
    switch (in.op) {
    case Op::Add: return binary([](double x, double y) { return x + y; });
    case Op::Sub: return binary([](double x, double y) { return x - y; });
    case Op::Mul: return binary([](double x, double y) { return x * y; });
    case Op::Div: return binary([](double x, double y) { return y != 0 ? x / y : kNaN; });
    case Op::Gt: return binary(cmp([](double x, double y) { return x > y; }));
    case Op::Lt: return binary(cmp([](double x, double y) { return x < y; }));
    case Op::Ge: return binary(cmp([](double x, double y) { return x >= y; }));
    case Op::Le: return binary(cmp([](double x, double y) { return x <= y; }));
    case Op::Eq: return binary(cmp([](double x, double y) { return x == y; }));
    case Op::Ne: return binary(cmp([](double x, double y) { return x != y; }));
    case Op::And: return binary(cmp([](double x, double y) { return x != 0 && y != 0; }));
    case Op::Or: return binary(cmp([](double x, double y) { return x != 0 || y != 0; }));
    case Op::Max: return binary([](double x, double y) { return (Missing(x) || Missing(y)) ? kNaN : std::max(x, y); });
    case Op::Min: return binary([](double x, double y) { return (Missing(x) || Missing(y)) ? kNaN : std::min(x, y); });
    case Op::Pow: return binary([](double x, double y) {
        double r = std::pow(x, y);
        return std::isfinite(r) ? r : kNaN;
    });
    case Op::Neg: return unary([](double x) { return -x; });
    case Op::Not: return unary([](double x) { return Missing(x) ? kNaN : Bool(x == 0); });
    case Op::Abs: return unary([](double x) { return std::fabs(x); });
    case Op::Sqrt: return unary([](double x) { return x >= 0 ? std::sqrt(x) : kNaN; });
    case Op::Ln: return unary([](double x) { return x > 0 ? std::log(x) : kNaN; });
    case Op::If: {
        auto pick = [](double c, double a, double b) { return Missing(c) ? kNaN : (c != 0 ? a : b); };
        if (in.scalarResult) {
            m_scalars[static_cast<size_t>(in.dst)] = pick(S(in.a), S(in.b), S(in.c));
            return;
        }
        double* d = WorkColumn(in.dst);
        const Operand* ops[3] = {&in.a, &in.b, &in.c};
        const double* cols[3];
        double sc[3];
        for (int k = 0; k < 3; ++k) {
            cols[k] = ops[k]->scalar ? nullptr : Column(ops[k]->index);
            sc[k] = ops[k]->scalar ? S(*ops[k]) : 0;
        }
        for (int i = 0; i < n; ++i) {
            double c = cols[0] ? cols[0][i] : sc[0];
            double a = cols[1] ? cols[1][i] : sc[1];
            double b = cols[2] ? cols[2][i] : sc[2];
            d[i] = pick(c, a, b);
        }
        return;
    }
    case Op::Broadcast: return Fill(WorkColumn(in.dst), n, S(in.a));
    default: return ExecuteSeries(in, WorkColumn(in.dst));
    }
}

void Evaluator::ExecuteSeries(const Instr& in, double* d) {
    auto S = [&](const Operand& o) { return m_scalars[static_cast<size_t>(o.index)]; };
    int n = m_n;
    const double* x = in.op == Op::Sar ? nullptr : Column(in.a.index);
    switch (in.op) {
    case Op::Ref: {
        int len = Length(S(in.b));
        for (int i = 0; i < n; ++i) d[i] = (len >= 0 && i >= len) ? x[i - len] : kNaN;
        return;
    }
    case Op::Ma: return MovingAverage(x, d, n, Length(S(in.b)));
    case Op::Sum: return MovingSum(x, d, n, Length(S(in.b)));
    case Op::Ema: {
        int len = Length(S(in.b));
        if (len < 1) return Fill(d, n, kNaN);
        return Smooth(x, d, n, 2.0 / (len + 1));
    }
    case Op::Sma: {
        double len = S(in.b), w = S(in.c);
        if (Missing(len) || Missing(w) || len <= 0 || w <= 0 || w > len) return Fill(d, n, kNaN);
        return Smooth(x, d, n, w / len);
    }
    case Op::Dma: {
        double y = 0;
        bool started = false;
        const double* wc = in.b.scalar ? nullptr : Column(in.b.index);
        double ws = in.b.scalar ? S(in.b) : 0;
        for (int i = 0; i < n; ++i) {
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
        return;
    }
    case Op::Wma: {
        int len = Length(S(in.b));
        if (len < 1) return Fill(d, n, kNaN);
        double weight = len * (len + 1) / 2.0;
        for (int i = 0; i < n; ++i) {
            if (i + 1 < len) {
                d[i] = kNaN;
                continue;
            }
            double s = 0;
            for (int k = 0; k < len; ++k) s += x[i - k] * (len - k);
            d[i] = s / weight;
        }
        return;
    }
    case Op::Hhv: return MovingExtreme(x, d, n, Length(S(in.b)), m_deque.data(), [](double a, double b) { return a > b; });
    case Op::Llv: return MovingExtreme(x, d, n, Length(S(in.b)), m_deque.data(), [](double a, double b) { return a < b; });
    case Op::Count: return MovingCount(x, d, n, Length(S(in.b)));
    case Op::Every:
    case Op::Exist: {
        int len = Length(S(in.b));
        MovingCount(x, d, n, len);
        for (int i = 0; i < n; ++i) {
            if (Missing(d[i])) continue;
            int window = len == 0 ? i + 1 : len;
            d[i] = in.op == Op::Every ? Bool(d[i] >= window) : Bool(d[i] > 0);
        }
        return;
    }
    case Op::Cross: {
        const double* y = Column(in.b.index);
        for (int i = 0; i < n; ++i) {
            if (Missing(x[i]) || Missing(y[i])) {
                d[i] = kNaN;
            } else if (i == 0 || Missing(x[i - 1]) || Missing(y[i - 1])) {
                d[i] = 0;
            } else {
                d[i] = Bool(x[i] > y[i] && x[i - 1] <= y[i - 1]);
            }
        }
        return;
    }
    case Op::Std:
    case Op::AveDev:
    case Op::Slope: {
        int len = Length(S(in.b));
        for (int i = 0; i < n; ++i) {
            if (len < 1 || i + 1 < len || (in.op != Op::AveDev && len < 2)) {
                d[i] = kNaN;
                continue;
            }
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
                d[i] = acc / den;
            }
        }
        return;
    }
    case Op::BarsLast: {
        int last = -1;
        for (int i = 0; i < n; ++i) {
            if (!Missing(x[i]) && x[i] != 0) last = i;
            d[i] = last < 0 ? kNaN : i - last;
        }
        return;
    }
    case Op::BarsCount: {
        int first = -1;
        for (int i = 0; i < n; ++i) {
            if (first < 0 && !Missing(x[i])) first = i;
            d[i] = first < 0 ? kNaN : i - first + 1;
        }
        return;
    }
    case Op::Sar: {
        PrepareInputs((1u << IN_HIGH) | (1u << IN_LOW) | (1u << IN_CLOSE));
        const double* h = Column(IN_HIGH);
        const double* l = Column(IN_LOW);
        const double* c = Column(IN_CLOSE);
        int len = Length(S(in.a));
        double step = S(in.b) / 100.0, maxStep = S(in.c) / 100.0;
        if (len < 1 || len > n || Missing(step) || Missing(maxStep) || step <= 0) return Fill(d, n, kNaN);
        Fill(d, len - 1, kNaN);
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
            sar += af * (ep - sar);
            if (up) {
                sar = std::min(sar, std::min(l[i - 1], i >= 2 ? l[i - 2] : l[i - 1]));
                if (l[i] < sar) {
                    up = false;
                    sar = ep;
                    ep = l[i];
                    af = step;
                } else if (h[i] > ep) {
                    ep = h[i];
                    af = std::min(af + step, maxStep);
                }
            } else {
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
        return;
    }
    default:
        Fill(d, n, kNaN);
    }
}

}  // namespace zcalc
