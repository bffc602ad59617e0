// The formula language compiled to a program of whole-column operations.
//
// Source: statements ending in ';'. "NAME:expr" is an output line, "NAME:=expr" an intermediate,
// a bare "expr" an unnamed output. After an output's expression come its attributes, separated
// by commas: COLORSTICK VOLSTICK STICK LINESTICK POINTDOT CROSSDOT CIRCLEDOT NODRAW, COLORRED ...
// or COLORrrggbb, LINETHICK1..9. DRAWKLINE, STICKLINE, DRAWICON and DRAWTEXT make drawing outputs.
// Comments are {...} and // to the end of the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zcalc {

enum class Op : uint8_t {
    // element by element
    Add,
    Sub,
    Mul,
    Div,
    Gt,
    Lt,
    Ge,
    Le,
    Eq,
    Ne,
    And,
    Or,
    Neg,
    Not,
    Abs,
    Max,
    Min,
    If,
    Sqrt,
    Pow,
    Ln,
    Broadcast,
    // along the series
    Ref,
    Ma,
    Ema,
    Sma,
    Wma,
    Dma,
    Hhv,
    Llv,
    Sum,
    Count,
    Cross,
    Std,
    AveDev,
    Slope,
    BarsLast,
    BarsCount,
    Every,
    Exist,
    Sar,
    StdP,
    Var,
};

// Input series, in this order, are the program's first columns.
enum InputSeries { IN_OPEN, IN_HIGH, IN_LOW, IN_CLOSE, IN_VOL, IN_AMOUNT, IN_CAPITAL, IN_COUNT };

// An operand: a column (index into the column table) or a scalar (index into the scalar table).
struct Operand {
    bool scalar = false;
    int index = -1;
};

// How the evaluator may run an operation together with others (planned once after compiling).
enum class Fuse : uint8_t {
    None,
    Smoothed,    // first of EMA(X)-EMA(X') smoothed again (and its difference, scaled): one pass
    Inner,       // run inside the pass of the group's first operation before it
    Strength,    // first of REF(X,L); X-REF; SMA(MAX(X-REF,F)); SMA(ABS(X-REF)); their ratio scaled: one pass
    Bands,       // first of MA(X,N); STD(X,M); P*STD; MA+P*STD and MA-P*STD: one pass
    Stochastic,  // first of LLV; X-LLV; HHV; HHV-LLV; their ratio scaled, smoothed, smoothed again, and
                 // a*K-b*D: the extremes by themselves, the rest in one pass
    Crossing,    // first of two moving sums of one series and the CROSS of the two: one pass
};

struct Instr {
    Op op;
    bool scalarResult;  // all operands scalar: computed once per run
    int dst;            // column or scalar index by scalarResult
    Operand a, b, c;
    // The plan: an input series as the first operand read from the bars themselves; the output
    // line (-1 none) whose values this operation writes in its own pass; the operations run with it.
    bool direct = false;
    int line = -1;
    Fuse fuse = Fuse::None;
    int fused = 0;     // the first of a group: how many operations after it are Inner
    bool kept = true;  // the column is read outside the operation's pass (or by a line other than line)
    int pair = -1;     // the operation this one runs beside in one pass (the earlier one waits for the later)
};

struct OutputLine {
    std::string name;
    int style = 0;
    uint32_t color = 0xFFFFFFFFu;
    int width = 1;
    int drawCode = 0;   // 0 line, 1 candles, 2 stick band, 3 icons, 4 text
    Operand value;      // plain lines
    Operand blocks[6];  // drawing outputs
    int blockCount = 0;
};

struct ScalarInit {
    int index;
    bool isParam;
    int param;
    double value;
};

struct Program {
    std::vector<Instr> code;
    std::vector<ScalarInit> scalarInits;
    int scalarCount = 0;
    int columnCount = IN_COUNT;
    uint32_t inputsUsed = 0;       // bit per InputSeries
    uint32_t inputsConverted = 0;  // the inputs still read as columns when the plan is followed
    std::vector<OutputLine> outputs;
};

struct CompileError {
    int line = 0;    // 1-based
    int column = 0;  // 1-based, characters (a GBK double-byte character counts once)
    std::string message;
};

// Plans how the evaluator runs the program: which operations read the bars straight, write their
// output line in their own pass, or run together in one pass. Results are the same either way.
void PlanFusion(Program& prog);

// Compiles the source against the parameter names (at most 6). False with err filled on failure.
bool CompileFormula(const std::string& source, const std::vector<std::string>& paramNames, Program& out,
                    CompileError& err);

}  // namespace zcalc
