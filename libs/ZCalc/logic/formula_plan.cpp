// The evaluator's plan of a compiled program: which operations read the bars straight, which write
// their output line in their own pass, and which run together in one pass.
#include "libs/ZCalc/logic/formula_program.h"

#include <vector>

namespace zcalc {
namespace {

bool Smoothing(Op op) { return op == Op::Ema || op == Op::Sma; }

// Operations that read their first operand bar after bar, so the bars can serve instead of a column.
bool ReadsInOrder(Op op)
{
    return op == Op::Ma || op == Op::Sum || Smoothing(op) || op == Op::Std || op == Op::StdP || op == Op::Var;
}

bool IsMovingSum(Op op) { return op == Op::Ma || op == Op::Sum; }

bool IsColumn(const Operand& o, int index) { return !o.scalar && o.index >= 0 && o.index == index; }

// EMA(X,a)-EMA(X,b) smoothed once more, as in "DIF:EMA(C,S)-EMA(C,L); DEA:EMA(DIF,M); (DIF-DEA)*2":
// how many operations after code[k] run in its pass (0: not this shape).
int SmoothedDifference(const std::vector<Instr>& code, size_t k)
{
    if (k + 3 >= code.size()) return 0;
    const Instr& a = code[k];
    const Instr& b = code[k + 1];
    const Instr& d = code[k + 2];
    const Instr& e = code[k + 3];
    for (size_t j = k; j <= k + 3; ++j)
        if (code[j].scalarResult) return 0;
    if (!Smoothing(a.op) || !Smoothing(b.op) || !Smoothing(e.op) || a.a.scalar || b.a.scalar ||
        a.a.index != b.a.index || a.direct != b.direct)
        return 0;
    if (d.op != Op::Sub || !IsColumn(d.a, a.dst) || !IsColumn(d.b, b.dst) || !IsColumn(e.a, d.dst)) return 0;
    if (k + 5 >= code.size()) return 3;
    const Instr& f = code[k + 4];
    const Instr& g = code[k + 5];
    bool difference = !f.scalarResult && f.op == Op::Sub && IsColumn(f.a, d.dst) && IsColumn(f.b, e.dst);
    bool scaled = !g.scalarResult && g.op == Op::Mul &&
                  ((IsColumn(g.a, f.dst) && g.b.scalar) || (g.a.scalar && IsColumn(g.b, f.dst)));
    return difference && scaled ? 5 : 3;
}

bool IsScalar(const Operand& o) { return o.scalar && o.index >= 0; }

// Relative strength, as in "LC:=REF(C,1); SMA(MAX(C-LC,0),N,1)/SMA(ABS(C-LC),N,1)*100": how many
// operations after code[k] run in its pass (0: not this shape).
int Strength(const std::vector<Instr>& code, size_t k)
{
    if (k + 7 >= code.size()) return 0;
    for (size_t j = k; j <= k + 7; ++j)
        if (code[j].scalarResult) return 0;
    const Instr* in = &code[k];
    const Operand& x = in[0].a;
    if (in[0].op != Op::Ref || x.scalar || x.index < 0 || !IsScalar(in[0].b)) return 0;
    if (in[1].op != Op::Sub || !IsColumn(in[1].a, x.index) || !IsColumn(in[1].b, in[0].dst)) return 0;
    if (in[2].op != Op::Max || !IsColumn(in[2].a, in[1].dst) || !IsScalar(in[2].b)) return 0;
    if (!Smoothing(in[3].op) || !IsColumn(in[3].a, in[2].dst)) return 0;
    if (in[4].op != Op::Abs || !IsColumn(in[4].a, in[1].dst)) return 0;
    if (!Smoothing(in[5].op) || !IsColumn(in[5].a, in[4].dst)) return 0;
    if (in[6].op != Op::Div || !IsColumn(in[6].a, in[3].dst) || !IsColumn(in[6].b, in[5].dst)) return 0;
    const Instr& g = in[7];
    const bool scaled =
        g.op == Op::Mul && ((IsColumn(g.a, in[6].dst) && IsScalar(g.b)) || (IsScalar(g.a) && IsColumn(g.b, in[6].dst)));
    return scaled ? 7 : 0;
}

// Bands around an average, as in "MID:MA(C,N); UP:MID+P*STD(C,N); DN:MID-P*STD(C,N)": how many
// operations after code[k] run in its pass (0: not this shape).
int Bands(const std::vector<Instr>& code, size_t k)
{
    if (k + 4 >= code.size()) return 0;
    for (size_t j = k; j <= k + 4; ++j)
        if (code[j].scalarResult) return 0;
    const Instr* in = &code[k];
    if (in[0].op != Op::Ma || in[0].a.scalar || !IsScalar(in[0].b)) return 0;
    const bool moments = in[1].op == Op::Std || in[1].op == Op::StdP || in[1].op == Op::Var;
    if (!moments || !IsColumn(in[1].a, in[0].a.index) || !IsScalar(in[1].b) || in[0].direct != in[1].direct) return 0;
    const Instr& w = in[2];
    if (w.op != Op::Mul ||
        !((IsColumn(w.a, in[1].dst) && IsScalar(w.b)) || (IsScalar(w.a) && IsColumn(w.b, in[1].dst))))
        return 0;
    const int mid = in[0].dst, width = w.dst;
    for (int j = 3; j <= 4; ++j) {
        const Instr& band = in[j];
        const bool sum = band.op == Op::Add && ((IsColumn(band.a, mid) && IsColumn(band.b, width)) ||
                                                (IsColumn(band.a, width) && IsColumn(band.b, mid)));
        const bool difference = band.op == Op::Sub && IsColumn(band.a, mid) && IsColumn(band.b, width);
        if (!sum && !difference) return 0;
    }
    return 4;
}

bool ScaledBy(const Instr& in, int column)
{
    return in.op == Op::Mul &&
           ((IsColumn(in.a, column) && IsScalar(in.b)) || (IsScalar(in.a) && IsColumn(in.b, column)));
}

// The stochastic oscillator, as in "RSV:=(C-LLV(L,N))/(HHV(H,N)-LLV(L,N))*100; K:SMA(RSV,M1,1);
// D:SMA(K,M2,1); J:3*K-2*D": how many operations after code[k] run in its pass (0: not this shape).
int Stochastic(const std::vector<Instr>& code, size_t k)
{
    if (k + 10 >= code.size()) return 0;
    for (size_t j = k; j <= k + 10; ++j)
        if (code[j].scalarResult) return 0;
    const Instr* in = &code[k];
    if (in[0].op != Op::Llv || in[0].a.scalar || !IsScalar(in[0].b)) return 0;
    if (in[1].op != Op::Sub || in[1].a.scalar || in[1].a.index < 0 || !IsColumn(in[1].b, in[0].dst)) return 0;
    if (in[2].op != Op::Hhv || in[2].a.scalar || !IsScalar(in[2].b)) return 0;
    if (in[3].op != Op::Sub || !IsColumn(in[3].a, in[2].dst) || !IsColumn(in[3].b, in[0].dst)) return 0;
    if (in[4].op != Op::Div || !IsColumn(in[4].a, in[1].dst) || !IsColumn(in[4].b, in[3].dst)) return 0;
    if (!ScaledBy(in[5], in[4].dst)) return 0;
    if (!Smoothing(in[6].op) || !IsColumn(in[6].a, in[5].dst)) return 0;
    if (!Smoothing(in[7].op) || !IsColumn(in[7].a, in[6].dst)) return 0;
    if (!ScaledBy(in[8], in[6].dst) || !ScaledBy(in[9], in[7].dst)) return 0;
    if (in[10].op != Op::Sub || !IsColumn(in[10].a, in[8].dst) || !IsColumn(in[10].b, in[9].dst)) return 0;
    return 10;
}

// Two moving averages (or sums) of one series crossing, as in "CROSS(MA(CLOSE,S),MA(CLOSE,L))": how many
// operations after code[k] run in its pass (0: not this shape).
int Crossing(const std::vector<Instr>& code, size_t k)
{
    if (k + 2 >= code.size()) return 0;
    for (size_t j = k; j <= k + 2; ++j)
        if (code[j].scalarResult) return 0;
    const Instr* in = &code[k];
    if (!IsMovingSum(in[0].op) || !IsMovingSum(in[1].op) || in[0].a.scalar || in[0].a.index < 0 ||
        !IsColumn(in[1].a, in[0].a.index) || in[0].direct != in[1].direct || !IsScalar(in[0].b) || !IsScalar(in[1].b))
        return 0;
    const Instr& c = in[2];
    const bool crossing = c.op == Op::Cross && ((IsColumn(c.a, in[0].dst) && IsColumn(c.b, in[1].dst)) ||
                                                (IsColumn(c.a, in[1].dst) && IsColumn(c.b, in[0].dst)));
    return crossing ? 2 : 0;
}

}  // namespace

void PlanFusion(Program& prog)
{
    std::vector<Instr>& code = prog.code;
    uint32_t columns = 0;
    auto read = [&](const Operand& o) {
        if (!o.scalar && o.index >= 0 && o.index < IN_COUNT) columns |= 1u << o.index;
    };
    for (Instr& in : code) {
        in.direct = false;
        in.line = -1;
        in.fuse = Fuse::None;
        in.fused = 0;
        in.pair = -1;
        if (in.scalarResult) continue;
        in.direct = ReadsInOrder(in.op) && IsColumn(in.a, in.a.index) && in.a.index < IN_CAPITAL;
    }
    // Groups run in one pass. A relative strength of an input series reads the bars straight (its
    // first two operations read the series, the rest only what the group makes).
    for (size_t k = 0; k < code.size(); ++k) {
        Fuse kind = Fuse::Smoothed;
        int inner = SmoothedDifference(code, k);
        if (!inner && (inner = Strength(code, k)) != 0) {
            kind = Fuse::Strength;
            code[k].direct = code[k].a.index < IN_CAPITAL;
        }
        if (!inner && (inner = Bands(code, k)) != 0) kind = Fuse::Bands;
        if (!inner && (inner = Stochastic(code, k)) != 0) kind = Fuse::Stochastic;
        if (!inner && (inner = Crossing(code, k)) != 0) kind = Fuse::Crossing;
        if (!inner) continue;
        code[k].fuse = kind;
        code[k].fused = inner;
        for (int j = 1; j <= inner; ++j) code[k + static_cast<size_t>(j)].fuse = Fuse::Inner;
        k += static_cast<size_t>(inner);
    }
    for (size_t k = 0; k < code.size(); ++k) {
        const Instr& in = code[k];
        if (in.scalarResult) continue;
        if (in.op == Op::Sar) columns |= (1u << IN_HIGH) | (1u << IN_LOW) | (1u << IN_CLOSE);
        // A relative strength's shift and the subtraction after it read the series from the bars.
        const bool fromBars = k > 0 && code[k - 1].fuse == Fuse::Strength && code[k - 1].direct;
        if (!in.direct && !fromBars) read(in.a);
        read(in.b);
        read(in.c);
    }
    for (const OutputLine& line : prog.outputs) {
        if (line.drawCode == 0) read(line.value);
        for (int k = 0; k < line.blockCount; ++k) read(line.blocks[k]);
    }
    prog.inputsConverted = columns;
    // A plain line is written by the operation that makes its column (the first such line only).
    for (size_t k = 0; k < prog.outputs.size(); ++k) {
        const OutputLine& line = prog.outputs[k];
        if (line.drawCode != 0 || line.value.scalar || line.value.index < IN_COUNT) continue;
        for (Instr& in : code) {
            if (in.scalarResult || in.dst != line.value.index) continue;
            if (in.line < 0) in.line = static_cast<int>(k);
            break;
        }
    }
    // Two operations that read bar after bar and do not wait for each other run in one pass (the two
    // smoothings of RSI, an average beside its deviation), and so does a smoothing of the other's value
    // (KDJ's D of K): their chains of arithmetic overlap. The earlier
    // waits for the later, so nothing between them may read it.
    auto pairable = [&](const Instr& in) {
        return !in.scalarResult && in.fuse == Fuse::None && in.pair < 0 && ReadsInOrder(in.op) && !in.a.scalar;
    };
    for (size_t k = 0; k < code.size(); ++k) {
        if (!pairable(code[k])) continue;
        const int made = code[k].dst;
        for (size_t j = k + 1; j < code.size() && j <= k + 8; ++j) {
            const Instr& in = code[j];
            const bool reads = IsColumn(in.a, made) || IsColumn(in.b, made) || IsColumn(in.c, made);
            // Two plain moving sums gain nothing: each is one addition a bar, faster alone.
            const bool sums = IsMovingSum(code[k].op) && IsMovingSum(in.op);
            if (pairable(in) && !sums &&
                (!reads ||
                 (Smoothing(in.op) && IsColumn(in.a, made) && !IsColumn(in.b, made) && !IsColumn(in.c, made)))) {
                code[k].pair = static_cast<int>(j);
                code[j].pair = static_cast<int>(k);
                break;
            }
            if (reads || in.fuse != Fuse::None) break;
        }
    }
    // Which columns are read after their pass, other than by the line it writes: the others need not be
    // stored when the line is written. One walk over the code: each operand marks the operation that
    // made its column (columns are made by one operation each, in order).
    std::vector<int> group(code.size());
    for (size_t k = 0, g = 0; k < code.size(); ++k)
        group[k] = code[k].fuse == Fuse::Inner ? group[k - 1] : static_cast<int>(++g);
    std::vector<int> maker(static_cast<size_t>(prog.columnCount > IN_COUNT ? prog.columnCount : IN_COUNT), -1);
    for (size_t k = 0; k < code.size(); ++k) {
        Instr& made = code[k];
        if (made.scalarResult) continue;
        made.kept = false;
        if (made.dst >= 0 && made.dst < static_cast<int>(maker.size()))
            maker[static_cast<size_t>(made.dst)] = static_cast<int>(k);
    }
    auto keep = [&](const Operand& o, int readerGroup) {
        if (o.scalar || o.index < IN_COUNT || o.index >= static_cast<int>(maker.size())) return;
        int k = maker[static_cast<size_t>(o.index)];
        if (k >= 0 && group[static_cast<size_t>(k)] != readerGroup) code[static_cast<size_t>(k)].kept = true;
    };
    for (size_t j = 0; j < code.size(); ++j) {
        const Instr& in = code[j];
        keep(in.a, group[j]);
        keep(in.b, group[j]);
        keep(in.c, group[j]);
    }
    for (size_t k2 = 0; k2 < prog.outputs.size(); ++k2) {
        const OutputLine& line = prog.outputs[k2];
        if (!line.value.scalar && line.value.index >= IN_COUNT && line.value.index < static_cast<int>(maker.size())) {
            int k = maker[static_cast<size_t>(line.value.index)];
            if (k >= 0 && code[static_cast<size_t>(k)].line != static_cast<int>(k2))
                code[static_cast<size_t>(k)].kept = true;
        }
        for (int b = 0; b < line.blockCount; ++b) keep(line.blocks[b], -1);
    }
}

}  // namespace zcalc
